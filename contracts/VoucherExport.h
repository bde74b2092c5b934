#pragma once
// The export of general-ledger vouchers as text: the vouchers of the year
// whose document kind is in the firm's list "Dokument glavna knjige", listed
// (all, or only those not exported), the lines of the checked ones written one
// per line with 19 fields joined by "~", and each written voucher marked.
#include <QByteArray>
#include <QList>
#include <QString>

class TPodaciF;
namespace db {
class Database;
}

namespace contracts {

// "ID=<record>, Datum: ..., Nalog za knjiženje br. ..., Promena: <kind>".
struct VoucherEntry {
    qint64 record = 0;
    QString text;
};
// By posting number. The firm's code list is read through the firm's folder
// attached to the year's database.
QList<VoucherEntry> VoucherList(TPodaciF& podaci, bool all);

// The export lines of one voucher, in the order of its lines (Windows-1250,
// CR LF each). Refuses (db::Refused naming the voucher and the field) a
// value holding "~", which would split its line.
QByteArray VoucherLines(db::Database& godina, qint64 record);

// Exports the vouchers of `records` (list order) in one transaction of the
// year: the file is written to a temporary name and renamed into place, then
// the marks are committed; a refusal or a write failure leaves none marked.
// A voucher that is gone is skipped. Returns the number of lines written.
int ExportLedgerVouchers(db::Database& godina, const QList<qint64>& records, const QString& path);

} // namespace contracts
