#pragma once
// The total turnover of a month or quarter ("Izveštaj o ukupno ostvarenom
// prometu", layout PDVIzv): the advances received and the invoiced amount
// less the advances deducted, both without VAT, and the turnover booked on
// the accounts marked for turnover records, all optionally of one
// sub-economic classification (91, 92, 93 or 99).
#include <memory>
#include <QList>
#include <QString>
#include <QStringList>
#include "codelists/IzvSifF.h"
#include "commerce_reports/VatBooks.h"
#include "ledger/PartnerQueries.h"
#include "platform/core/Currency.h"
#include "platform/report/Report.h"

namespace db { class Database; }

namespace commerce_reports {

// The entries of the classification chooser (ComboBox23), its code ("" for
// the first: any) and the line the layout prints under its title ("" none).
const QStringList& ClassificationEntries();
QString ClassificationCode(int index);
QString ClassificationLine(int index);

struct TurnoverFigures {
    core::Currency advances;   // quantity x price without VAT of the advance invoices of the period
    core::Currency invoices;   // the same of the final invoices, less the advances they deduct
};
// `klas` empty: every invoice; else those of that sub-economic classification.
TurnoverFigures TurnoverFiguresOf(db::Database& year, const VatPeriod& period, const QString& klas);

struct TurnoverReport {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> report;
};
std::unique_ptr<TurnoverReport> TurnoverLayout(const QList<ledger::TurnoverRow>& accounts, const TurnoverFigures& f,
                                               const codelists::PrintHeading& firm, const VatPeriod& period,
                                               const QString& classificationLine);

} // namespace commerce_reports
