#include "contracts/TreasuryExport.h"

#include <QDir>
#include <QFileInfo>
#include "contracts/ExportFiles.h"
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"

namespace contracts {

namespace {

using core::Currency;

const char* const kColumns =
    "s.\"Record\", s.\"Datum\", s.\"strPrimalacNaziv\", s.\"strPrimalacMesto\", s.\"Racun\", s.\"BrojModelaZad\", "
    "s.\"Poziv na broj zaduz\", s.\"BrojModela\", s.\"Poziv na broj odobr\", s.\"Svrha\", s.\"Svrha placanja\", "
    "s.\"Iznos\"";

TreasuryOrder orderOf(const db::Row& r)
{
    TreasuryOrder o;
    o.record = r[0].toLongLong();
    o.date = r[1].toDate();
    o.creditorName = r[2].toString();
    o.creditorPlace = r[3].toString();
    o.creditorAccount = r[4].toString();
    o.debitModel = r[5].toString();
    o.debitReference = r[6].toString();
    o.creditModel = r[7].toString();
    o.creditReference = r[8].toString();
    o.purpose = r[9].toString();
    o.paymentCode = r[10].toString();
    o.amount = r[11].isNull() ? Currency() : Currency::fromDouble(r[11].toDouble());
    return o;
}

QString noDashes(QString s) { return s.remove(QLatin1Char('-')); }

// Two digits of a date part, as "yyMMdd" and the like write them.
void twoDigits(QByteArray& out, int v)
{
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}

// Fixed-width fields in Windows-1250, one byte a character.
QByteArray textField(const QString& value, int width)
{
    QByteArray b = core::toCp1250(AsciiLatin(value)).left(width);
    return b + QByteArray(width - b.size(), ' ');
}

QByteArray zeroPadded(const QByteArray& digits, int width)
{
    return QByteArray(qMax(0, width - int(digits.size())), '0') + digits;
}

// An account: "-" removed, its first 18 characters, zeros in front.
QByteArray accountField(const QString& account) { return zeroPadded(core::toCp1250(noDashes(account)).left(18), 18); }

[[noreturn]] void refuse(const TreasuryOrder& o, const char* caption, const QString& why)
{
    throw db::Refused(QStringLiteral("Virman %1: polje \"%2\" %3. Eksport nije urađen.")
                          .arg(RecordName(o.record), QString::fromUtf8(caption), why));
}

bool allDigits(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A code written as a number in the JSON file and in a field of `width` digits.
QString checkedCode(const TreasuryOrder& o, const QString& code, int width, const char* caption)
{
    const QString c = code.trimmed();
    if (!allDigits(c))
        refuse(o, caption, QStringLiteral("mora da sadrži samo cifre (\"%1\")").arg(code));
    if (c.size() > width)
        refuse(o, caption, QStringLiteral("ima više od %1 cifre (\"%2\")").arg(width).arg(code));
    return c;
}

QString checkedReference(const TreasuryOrder& o, const QString& reference, const char* caption)
{
    const QString r = noDashes(reference);
    if (core::charCount(r) > 22)
        refuse(o, caption, QStringLiteral("ima više od 22 znaka bez crtica (\"%1\")").arg(reference));
    return r;
}

// Paras of an amount (two decimals, halves to even).
qint64 paras(Currency amount) { return core::RoundTo(amount, -2).raw() / 100; }

QByteArray amountField(qint64 p, int width) { return zeroPadded(QByteArray::number(p), width); }

void jsonAmount(QByteArray& out, qint64 p)
{
    out += QByteArray::number(p / 100);
    out += '.';
    const int cents = int(p % 100);
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
}

// A JSON string: quotes, backslashes and control characters escaped, and every
// character past ASCII written as \u, so the file reads the same whatever
// encoding the receiver assumes.
void jsonString(QByteArray& out, const QString& s)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '"' || u == '\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || u >= 0x7f) {
            out += "\\u";
            out += hex[(u >> 12) & 15];
            out += hex[(u >> 8) & 15];
            out += hex[(u >> 4) & 15];
            out += hex[u & 15];
        } else {
            out += char(u);
        }
    }
    out += '"';
}

void jsonNumber(QByteArray& out, const QString& digits)
{
    out += QByteArray::number(digits.isEmpty() ? 0 : digits.toLongLong());
}

struct Checked {
    QString debitModel, creditModel, paymentCode, debitReference, creditReference;
    qint64 paras = 0;
};

Checked check(const TreasuryOrder& o)
{
    Checked c;
    if (!o.date.isValid())
        refuse(o, "Datum", QStringLiteral("je prazno"));
    c.debitModel = checkedCode(o, o.debitModel, 2, "Model zaduženja");
    c.creditModel = checkedCode(o, o.creditModel, 2, "Model odobrenja");
    c.paymentCode = checkedCode(o, o.paymentCode, 3, "Šifra plaćanja");
    c.debitReference = checkedReference(o, o.debitReference, "Poziv na broj zaduženja");
    c.creditReference = checkedReference(o, o.creditReference, "Poziv na broj odobrenja");
    if (o.amount < Currency())
        refuse(o, "Iznos", QStringLiteral("je negativno"));
    c.paras = paras(o.amount);
    if (QByteArray::number(c.paras).size() > 15)
        refuse(o, "Iznos", QStringLiteral("ima više od 15 cifara"));
    return c;
}

QByteArray orderRecord(const TreasuryOrder& o, const Checked& c)
{
    QByteArray r;
    r.reserve(182);
    r += accountField(o.creditorAccount);
    r += textField(o.creditorName, 35);
    r += textField(o.creditorPlace, 10);
    r += '0';
    r += zeroPadded(c.debitModel.toLatin1(), 2);
    r += textField(c.debitReference, 22);
    r += textField(o.purpose, 36);
    r += QByteArray(6, ' ');
    r += zeroPadded(c.paymentCode.toLatin1(), 3);
    r += amountField(c.paras, 15);
    r += zeroPadded(c.creditModel.toLatin1(), 2);
    r += textField(c.creditReference, 22);
    twoDigits(r, o.date.year() % 100);
    twoDigits(r, o.date.month());
    twoDigits(r, o.date.day());
    r += " 1\r\n";
    return r;
}

// One object of the JSON list, up to its closing line.
void jsonObject(QByteArray& out, const TreasuryOrder& o, const Checked& c, const QString& payerAccount)
{
    bool first = true;
    const auto key = [&out, &first](const char* name) {
        out += first ? "  {\r\n    \"" : ",\r\n    \"";
        first = false;
        out += name;
        out += "\": ";
    };
    key("PaymentBasis");
    jsonString(out, AsciiLatin(o.purpose).left(150));
    key("PaymentCode");
    jsonNumber(out, c.paymentCode);
    key("Amount");
    jsonAmount(out, c.paras);
    key("DebtorBankAccount");
    jsonString(out, payerAccount);
    if (c.debitModel.size() >= 2) {
        key("DebtorCodeModel");
        jsonNumber(out, c.debitModel);
    }
    key("DebtorCode");
    jsonString(out, c.debitReference.left(23));
    key("CreditorName");
    jsonString(out, AsciiLatin(o.creditorName).left(100));
    key("CreditorAddress");
    jsonString(out, AsciiLatin(o.creditorPlace).left(200));
    key("CreditorBankAccount");
    jsonString(out, noDashes(o.creditorAccount).left(18));
    if (c.creditModel.size() >= 2) {
        key("CreditorCodeModel");
        jsonNumber(out, c.creditModel);
    }
    key("CreditorCode");
    jsonString(out, c.creditReference.left(23));
    key("UrgentPayment");
    out += "false";
    key("ExpectedPaymentDate");
    out += '"';
    out += QByteArray::number(o.date.year());
    out += '-';
    twoDigits(out, o.date.month());
    out += '-';
    twoDigits(out, o.date.day());
    out += "T00:00:00\"";
    out += "\r\n";
}

[[noreturn]] void refuseTotals(const char* what)
{
    throw db::Refused(QStringLiteral("Eksport nije urađen: %1 ne staje u zapis za Trezor.").arg(QString::fromUtf8(what)));
}

} // namespace

QString AsciiLatin(const QString& text)
{
    static const char16_t from[] = u"ŠŽšžĆČĐćčđ";
    static const char to[] = "SZszCCDccd";
    QString out = text;
    for (QChar& c : out)
        for (int i = 0; i < 10; ++i)
            if (c.unicode() == from[i]) {
                c = QLatin1Char(to[i]);
                break;
            }
    return out;
}

QList<PaymentOrderEntry> PaymentOrderList(db::Database& godina, bool all)
{
    const QList<db::Row> rows = godina.select(
        QStringLiteral("SELECT \"Record\", \"Datum\", \"Primalac\", \"Svrha\", \"Iznos\", \"BlnEksport\" "
                       "FROM virmaniStavke %1 ORDER BY \"Record\"")
            .arg(all ? QString() : QStringLiteral("WHERE \"BlnEksport\" IS NOT TRUE")));
    QList<PaymentOrderEntry> list;
    list.reserve(rows.size());
    for (const db::Row& r : rows) {
        const QString amount = r[4].isNull() ? QString() : core::formatMoney(Currency::fromDouble(r[4].toDouble()));
        list.append({r[0].toLongLong(),
                     QStringLiteral("%1, Datum: %2, Primalac: %3, Svrha: %4, Iznos: %5")
                         .arg(RecordName(r[0].toLongLong()), core::formatDate(r[1].toDate()), r[2].toString(),
                              r[3].toString(), amount),
                     r[5].toBool()});
    }
    return list;
}

TreasuryFiles BuildTreasuryFiles(const QList<TreasuryOrder>& orders, const TreasuryPayer& payer, const QDate& today)
{
    const QString payerAccount = noDashes(payer.account).left(18);
    QByteArray records;
    records.reserve(orders.size() * 182);
    QByteArray json = "[\r\n";
    json.reserve(orders.size() * 520 + 8);
    qint64 total = 0;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const TreasuryOrder& o = orders[i];
        const Checked c = check(o);
        records += orderRecord(o, c);
        jsonObject(json, o, c, payerAccount);
        json += i + 1 < orders.size() ? "  },\r\n" : "  }\r\n";
        total += c.paras;
    }
    json += "]\r\n";
    const QByteArray count = QByteArray::number(orders.size());
    if (count.size() > 5)
        refuseTotals("broj virmana");
    if (QByteArray::number(total).size() > 15)
        refuseTotals("ukupan iznos");

    const QByteArray payerFields = accountField(payer.account) + textField(payer.name, 35) + textField(payer.place, 10);
    QByteArray label = payerFields;
    label += today.toString(QStringLiteral("ddMMyy")).toLatin1();
    label += QByteArray(48, ' ');
    label += "01";
    label += zeroPadded(count, 6);
    label += amountField(total, 18);
    label += QByteArray(36, ' ');
    label += "0\r\n";
    QByteArray summary = payerFields;
    summary += amountField(total, 15);
    summary += zeroPadded(count, 5);
    summary += QByteArray(89, ' ');
    summary += today.toString(QStringLiteral("yy")).toLatin1();
    summary += zeroPadded(QByteArray::number(today.dayOfYear()), 3);
    summary += "139\r\n";

    TreasuryFiles files;
    files.text = label + summary + records;
    files.json = json;   // ASCII only: everything else is escaped
    files.orders = int(orders.size());
    files.total = Currency::fromRaw(total * 100);
    return files;
}

workbook::Workbook TreasurySheet(const QList<TreasuryOrder>& orders)
{
    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    static const char* const headings[] = {
        "Račun primaoca", "Naziv primaoca", "Mesto primaoca", "Model poziva na broj zaduženja",
        "Poziv na broj zaduženja", "Svrha plaćanja", "Šifra plaćanja", "Iznos", "Model poziva na broj odobrenja",
        "Poziv na broj odobrenja", "Datum valute"};
    for (int c = 0; c < 11; ++c)
        s.setText(1, c + 1, QString::fromUtf8(headings[c]));
    s.format(u"A1:K1").bold().vertical(workbook::VAlign::Center).border(workbook::Edge::Each);
    // The account and the two references stay text as stored.
    for (int c : {1, 5, 10})
        s.setColumnNumberFormat(c, QStringLiteral("@"));
    int row = 3;
    for (const TreasuryOrder& o : orders) {
        const QString values[] = {o.creditorAccount, o.creditorName, o.creditorPlace, o.debitModel, o.debitReference,
                                  o.purpose, o.paymentCode, core::formatNumber(QStringLiteral("0.00"), o.amount),
                                  o.creditModel, o.creditReference, core::formatDate(o.date)};
        for (int c = 0; c < 11; ++c)
            s.setText(row, c + 1, values[c]);
        ++row;
    }
    if (row > 3)
        s.format(workbook::Range{3, 1, row - 1, 11}).border(workbook::Edge::Each);
    s.autoFitColumns(1, 11);
    return wb;
}

QString TreasuryJsonPath(const QString& textPath)
{
    const QFileInfo f(textPath);
    const QString base = f.suffix().isEmpty() ? f.fileName() : f.completeBaseName();
    return f.dir().filePath(base + QStringLiteral(".json"));
}

QList<TreasuryOrder> PaymentOrdersToExport(db::Database& godina, const QList<qint64>& records)
{
    QList<TreasuryOrder> orders;
    orders.reserve(records.size());
    for (const db::Row& r :
         godina.select(QStringLiteral("SELECT %1 FROM virmaniStavke s JOIN json_each(:ids) j ON s.\"Record\" = j.value "
                                      "WHERE s.\"BlnEksport\" IS NOT TRUE ORDER BY j.key")
                           .arg(QLatin1String(kColumns)),
                       {{QStringLiteral("ids"), IdList(records)}}))
        orders.append(orderOf(r));
    return orders;
}

TreasuryExportResult ExportTreasuryPayments(db::Database& godina, const QList<qint64>& records,
                                            const TreasuryPayer& payer, const QDate& today, const QString& textPath)
{
    TreasuryExportResult result;
    result.textPath = textPath;
    result.jsonPath = TreasuryJsonPath(textPath);
    // The transaction holds the write lock from its start: no other
    // workstation marks or changes these orders until it ends.
    db::Transaction tx(godina);
    const db::Params ids{{QStringLiteral("ids"), IdList(records)}};
    const QList<TreasuryOrder> orders = PaymentOrdersToExport(godina, records);
    const TreasuryFiles files = BuildTreasuryFiles(orders, payer, today);
    WriteExportFiles({{result.textPath, files.text}, {result.jsonPath, files.json}});
    workbook::Workbook sheet = TreasurySheet(orders);
    const QFileInfo text(textPath);
    result.workbookPath = workbook::freePath(text.absolutePath(), text.completeBaseName() + QStringLiteral(".xlsx"));
    sheet.save(result.workbookPath);
    // Every file stands: now the orders are marked, committed with nothing else.
    godina.exec(QStringLiteral("UPDATE virmaniStavke SET \"BlnEksport\" = 1 WHERE \"Record\" IN "
                               "(SELECT value FROM json_each(:ids)) AND \"BlnEksport\" IS NOT TRUE"),
                ids);
    tx.commit();
    result.orders = files.orders;
    result.total = files.total;
    return result;
}

bool UnmarkPaymentOrder(db::Database& godina, qint64 record)
{
    return godina.exec(QStringLiteral("UPDATE virmaniStavke SET \"BlnEksport\" = 0 WHERE \"Record\" = :r"),
                       {{QStringLiteral("r"), record}})
           > 0;
}

} // namespace contracts
