#pragma once
// The bank's electronic payment files: for one payment date and payer
// account, the pair EXTDAT_<yyyymmdd>_<nn>.txt (fixed-width records of 250
// characters: label, summary, one per order) and .json (one object per
// order), Windows-1250 without a byte-order mark, CR LF after every line.
// Writing a pair stamps the day number into every order it holds.
#include <functional>
#include <optional>
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include "platform/core/Currency.h"

namespace db {
class Database;
}

namespace payments {

// ---- the pieces of the records
// The ten Serbian letters replaced by their plain letters (Š -> S, ...).
QString FoldLetters(const QString& text);
// Bank code, partija padded or cut to 13 and control digits, joined; with
// width18 padded with "0" on the left or cut to 18.
QString NormaliseAccount(const QString& account, bool width18);
// Cut to width, or padded with blanks on the right (text) or "0" on the left (digits).
QString FitText(const QString& value, int width);
QString FitDigits(const QString& value, int width);
// An amount in para: two decimals written without a separator (12345.60 -> "1234560").
QString Para(core::Currency amount);

// One order as the file takes it.
struct PaymentFileOrder {
    qint64 record = 0;
    QString payer;                // racun_duznik: the batch's payer account, or Filter of a hand order
    QDate datum;
    QString racun, primalac, primalacNaziv, primalacMesto, svrha, sifraPlacanja;
    QString modelZaduz, pozivZaduz, modelOdobr, pozivOdobr;
    core::Currency iznos;
    QVariant dayNumber;           // intRB_Dan, null while not sent
    bool eksport = false;
};

// The fields of the label and summary records that the user may change.
struct PaymentFileHeader {
    QString labelAccount, labelName, labelPlace;        // Edit1, Edit2, Edit4
    QString summaryAccount, summaryName, summaryPlace;  // Edit10, Edit9, Edit8
};

QString LabelRecord(const PaymentFileHeader& h, const QDate& date, int dayNumber, int count, core::Currency total);
QString SummaryRecord(const PaymentFileHeader& h, const QDate& date, int count, core::Currency total);
QString OrderRecord(const PaymentFileOrder& o, const QDate& date);
// The lines of an order's object, the closing brace with a comma unless last.
QStringList OrderJson(const PaymentFileOrder& o, const QString& debtorAccount, const QDate& date, bool last);
// Why an order cannot go into a file (a payment code or model that is not
// digits, a negative amount), or empty.
QString OrderProblem(const PaymentFileOrder& o);

// ---- the orders of a date and payer account
// The distinct payer accounts of the date: of the batches dated so and of the
// hand orders dated so.
QStringList PayerAccounts(db::Database& year, const QDate& date);
// The orders of the date and account: an order of a batch by the batch's date
// and payer account, a hand order by its own date and Filter; with a recipient
// account neither empty nor "0"; unsent (no day number) or, when given, of
// that day number. The same rule serves the list, the count and the total.
// The statement of that list (":d" the date, ":a" the account, ":n" the day
// number when dayNumber): the payer account first as racun_duznik.
QString PaymentFileOrdersStatement(bool dayNumber);
QList<PaymentFileOrder> PaymentFileOrders(db::Database& year, const QDate& date, const QString& account,
                                          std::optional<int> dayNumber = std::nullopt);
// Unsent orders with an account whose batch has no date (made with the date
// left empty): no file of any date holds them until their batch gets a date.
QList<PaymentFileOrder> UndatedOrders(db::Database& year, const QString& account);
// The folder of a date's files under the program folder, and a pair's base name.
QString PaymentFileFolder(const QDate& date);
QString PaymentFileName(const QDate& date, int dayNumber);   // without extension
// True when the day number of the date was stamped on an order of the date or
// a file of that name exists.
bool DayNumberUsed(db::Database& year, const QDate& date, int dayNumber);
// The highest day number used for the date (orders and files) plus one.
int NextDayNumber(db::Database& year, const QDate& date);

struct PaymentFilePair {
    QString txt, json;
    int count = 0;
    core::Currency total;
};
// Writes the pair of the chosen orders (records, in this order) under the day
// number typed (a whole number of one or two digits): both files to temporary
// names, renamed when complete, and the orders stamped in the same
// transaction, in which the day number's freedom and each order's being
// unsent are checked again. Refused (db::Refused) with a message: a day number
// not of that form or already used (naming the next free one), an order no
// longer unsent or not of the date and account, an order with a problem. A
// failure leaves no order stamped and no file.
PaymentFilePair WritePaymentFiles(db::Database& year, const QDate& date, const QString& account,
                                  const QString& dayNumberText, const PaymentFileHeader& header,
                                  const QList<qint64>& records);
// Tests: called at each stage of the write ("text written", "json written",
// "renamed"); a throw there stands for a failure at that point.
extern std::function<void(const QString& stage)> PaymentFileStepForTests;
// Clears the day number of the orders (to be written again); returns how many.
// Only orders that still carry `dayNumber` are cleared, checked inside the
// write: one sent again meanwhile under another number refuses them all.
int ClearDayNumber(db::Database& year, int dayNumber, const QList<qint64>& records);

} // namespace payments
