#pragma once
// The year's general ledger as workbooks: the export ("Izvoz glavne knjige"), every voucher
// with its lines in blocks, and the journal ("Dnevnik glavne knjige"), one row per line.
#include <functional>
#include <QString>
#include "ledger/BalanceQueries.h"
#include "platform/workbook/Address.h"
#include "platform/workbook/Workbook.h"

namespace db { class Database; }

namespace ledger {

// Called with the vouchers done and their number while a workbook is filled.
using ExportProgress = std::function<void(int done, int total)>;

// Every voucher of the year whose document kind is in the firm's list of ledger document
// kinds, in posting-number order, with its lines on accounts of the chart. What one sheet
// cannot hold (rowsPerSheet, the format's limit) goes on on further sheets ("... (2)"),
// never splitting a voucher.
workbook::Workbook LedgerExportWorkbook(db::Database& godina, db::Database& firma,
                                        const ExportProgress& progress = {}, int rowsPerSheet = workbook::MaxRows);

// Which lines the journal holds: all accounts or one, and the financing codes (bound).
struct JournalFilter {
    bool allAccounts = true;
    QString konto;
    FinancingFilter financing;
};
// Further sheets, each with the heading row, take what one sheet cannot hold.
workbook::Workbook JournalWorkbook(db::Database& godina, db::Database& firma, const JournalFilter& filter,
                                   const ExportProgress& progress = {}, int rowsPerSheet = workbook::MaxRows);

} // namespace ledger
