#pragma once
// The Treasury export of payment orders: the orders of the year listed with
// their exported mark, the checked ones written as a fixed-width text file
// (180-character records), a JSON file beside it and a sheet, and the mark
// set on each written order once the files stand; the mark taken back one
// order at a time.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"

namespace db {
class Database;
}
namespace workbook {
class Workbook;
}

namespace contracts {

// Windows-1250 text with Š, Ž, š, ž, Ć, Č, Đ, ć, č, đ written as S, Z, s, z,
// C, C, D, c, c, d; every other character unchanged.
QString AsciiLatin(const QString& text);

// One line of the export list: "ID=<record>, Datum: ..., Primalac: ...,
// Svrha: ..., Iznos: ...", checked when the order is marked exported.
struct PaymentOrderEntry {
    qint64 record = 0;
    QString text;
    bool exported = false;
};
// The orders of virmaniStavke in table order: all, or only those not
// exported yet (a mark that is empty counts as not exported).
QList<PaymentOrderEntry> PaymentOrderList(db::Database& godina, bool all);

// The columns of an order that the export writes.
struct TreasuryOrder {
    qint64 record = 0;
    QDate date;                       // Datum
    QString creditorName, creditorPlace, creditorAccount;
    QString debitModel, debitReference, creditModel, creditReference;
    QString purpose, paymentCode;     // Svrha, Svrha placanja
    core::Currency amount;
};

// The orders of `records` not exported yet, in list order (gone ones left out).
QList<TreasuryOrder> PaymentOrdersToExport(db::Database& godina, const QList<qint64>& records);

struct TreasuryPayer {
    QString account;                  // as typed or the firm's, "-" kept
    QString name, place;
};

struct TreasuryFiles {
    QByteArray text;                  // records 1 and 2, then one per order
    QByteArray json;
    int orders = 0;
    core::Currency total;
};

// The two files of the orders, in order. Refuses (db::Refused, naming the
// order and the field by its caption) an order that its record cannot hold: a
// payment code or model that is not all digits or is too long, a reference of
// more than 22 characters without "-", a negative amount or one past 15
// digits, an order without a date, and totals past their fields.
TreasuryFiles BuildTreasuryFiles(const QList<TreasuryOrder>& orders, const TreasuryPayer& payer, const QDate& today);
// The sheet of the export: headings in row 1, one order a row from row 3.
workbook::Workbook TreasurySheet(const QList<TreasuryOrder>& orders);

// The JSON file beside a text file: its path with the extension ".json".
QString TreasuryJsonPath(const QString& textPath);

struct TreasuryExportResult {
    int orders = 0;
    core::Currency total;
    QString textPath, jsonPath, workbookPath;
};
// Exports the orders of `records` (list order) that are still not exported:
// inside one transaction of the year their marks are set, the text and JSON
// files written to temporary names and renamed into place and the sheet saved
// beside them (same name, ".xlsx", never replacing a file); the marks are
// committed only when all of it is written, and any failure leaves no order
// marked. An order deleted or exported meanwhile (by another workstation too)
// is skipped. Throws db::Refused or std::runtime_error with the message.
TreasuryExportResult ExportTreasuryPayments(db::Database& godina, const QList<qint64>& records,
                                            const TreasuryPayer& payer, const QDate& today, const QString& textPath);

// Takes the exported mark of one order back; false when the order is gone.
bool UnmarkPaymentOrder(db::Database& godina, qint64 record);

} // namespace contracts
