#pragma once
// The daily pre-order of incoming invoices: the final invoices due for payment
// on a day that are in no day order and not posted, and one new day order
// (DnNal) gathering the checked ones, its debit and credit their total.
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"

namespace db {
class Database;
}

namespace contracts {

// "Rac. br. <number> | Dat.rn: <date> | Din: <amount>| Datum dospeca: <date>".
struct IncomingInvoiceEntry {
    qint64 record = 0;
    QString text;
};
// In the order of the invoices' records.
QList<IncomingInvoiceEntry> InvoicesForDayOrder(db::Database& godina, const QDate& paymentDate);

struct DayOrderResult {
    qint64 record = 0;     // of the new DnNal row
    qint64 number = 0;     // its Broj
    int invoices = 0;      // linked to it
    core::Currency total;
};
// Makes the day order of `date` and links the invoices of `records` to it, in
// one transaction of the year; each invoice is checked again inside it (still
// final, in no day order, not posted) and one taken meanwhile is left out. No
// invoice to link (nothing checked, or every one taken meanwhile) is refused
// with db::Refused and nothing is written.
DayOrderResult MakeDayOrder(db::Database& godina, const QDate& date, const QList<qint64>& records);

} // namespace contracts
