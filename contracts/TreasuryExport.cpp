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
    "\"Record\", \"Datum\", \"strPrimalacNaziv\", \"strPrimalacMesto\", \"Racun\", \"BrojModelaZad\", "
    "\"Poziv na broj zaduz\", \"BrojModela\", \"Poziv na broj odobr\", \"Svrha\", \"Svrha placanja\", \"Iznos\"";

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

QString jsonAmount(qint64 p)
{
    return QStringLiteral("%1.%2").arg(p / 100).arg(p % 100, 2, 10, QLatin1Char('0'));
}

// A JSON string: quotes, backslashes and control characters escaped, and every
// character past ASCII written as \u, so the file reads the same whatever
// encoding the receiver assumes.
QString jsonString(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('"'))
            out += QStringLiteral("\\\"");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (u < 0x20 || u >= 0x7f)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString jsonNumber(const QString& digits) { return QString::number(digits.isEmpty() ? 0 : digits.toLongLong()); }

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
    r += o.date.toString(QStringLiteral("yyMMdd")).toLatin1();
    r += " 1\r\n";
    return r;
}

QString jsonObject(const TreasuryOrder& o, const Checked& c, const QString& payerAccount)
{
    QStringList keys;
    const auto add = [&keys](const char* key, const QString& value) {
        keys << QStringLiteral("    \"%1\": %2").arg(QLatin1String(key), value);
    };
    add("PaymentBasis", jsonString(AsciiLatin(o.purpose).left(150)));
    add("PaymentCode", jsonNumber(c.paymentCode));
    add("Amount", jsonAmount(c.paras));
    add("DebtorBankAccount", jsonString(payerAccount));
    if (c.debitModel.size() >= 2)
        add("DebtorCodeModel", jsonNumber(c.debitModel));
    add("DebtorCode", jsonString(c.debitReference.left(23)));
    add("CreditorName", jsonString(AsciiLatin(o.creditorName).left(100)));
    add("CreditorAddress", jsonString(AsciiLatin(o.creditorPlace).left(200)));
    add("CreditorBankAccount", jsonString(noDashes(o.creditorAccount).left(18)));
    if (c.creditModel.size() >= 2)
        add("CreditorCodeModel", jsonNumber(c.creditModel));
    add("CreditorCode", jsonString(c.creditReference.left(23)));
    add("UrgentPayment", QStringLiteral("false"));
    add("ExpectedPaymentDate", jsonString(o.date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00")));
    return QStringLiteral("  {\r\n") + keys.join(QStringLiteral(",\r\n")) + QStringLiteral("\r\n");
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
    QString json = QStringLiteral("[\r\n");
    qint64 total = 0;
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const TreasuryOrder& o = orders[i];
        const Checked c = check(o);
        records += orderRecord(o, c);
        json += jsonObject(o, c, payerAccount);
        json += i + 1 < orders.size() ? QStringLiteral("  },\r\n") : QStringLiteral("  }\r\n");
        total += c.paras;
    }
    json += QStringLiteral("]\r\n");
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
    files.json = json.toLatin1();   // ASCII only: everything else is escaped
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
    int row = 3;
    for (const TreasuryOrder& o : orders) {
        for (int c : {1, 5, 10})
            s.format(workbook::Range{row, c, row, c}).numberFormat(QStringLiteral("@"));
        const QString values[] = {o.creditorAccount, o.creditorName, o.creditorPlace, o.debitModel, o.debitReference,
                                  o.purpose, o.paymentCode, core::formatNumber(QStringLiteral("0.00"), o.amount),
                                  o.creditModel, o.creditReference, core::formatDate(o.date)};
        for (int c = 0; c < 11; ++c)
            s.setText(row, c + 1, values[c]);
        s.format(workbook::Range{row, 1, row, 11}).border(workbook::Edge::Each);
        ++row;
    }
    s.autoFitColumns(1, 11);
    return wb;
}

QString TreasuryJsonPath(const QString& textPath)
{
    const QFileInfo f(textPath);
    const QString base = f.suffix().isEmpty() ? f.fileName() : f.completeBaseName();
    return f.dir().filePath(base + QStringLiteral(".json"));
}

TreasuryExportResult ExportTreasuryPayments(db::Database& godina, const QList<qint64>& records,
                                            const TreasuryPayer& payer, const QDate& today, const QString& textPath)
{
    TreasuryExportResult result;
    result.textPath = textPath;
    result.jsonPath = TreasuryJsonPath(textPath);
    db::Transaction tx(godina);
    // The marks first: the write lock then keeps every other workstation from
    // exporting the same orders until these files stand or nothing is kept.
    QList<TreasuryOrder> orders;
    orders.reserve(records.size());
    const QString read = QStringLiteral("SELECT %1 FROM virmaniStavke WHERE \"Record\" = :r").arg(QLatin1String(kColumns));
    for (qint64 record : records) {
        const db::Params key{{QStringLiteral("r"), record}};
        if (godina.exec(QStringLiteral("UPDATE virmaniStavke SET \"BlnEksport\" = 1 "
                                       "WHERE \"Record\" = :r AND \"BlnEksport\" IS NOT TRUE"),
                        key)
            != 1)
            continue;   // gone, or exported meanwhile
        const QList<db::Row> rows = godina.select(read, key);
        if (!rows.isEmpty())
            orders.append(orderOf(rows.first()));
    }
    const TreasuryFiles files = BuildTreasuryFiles(orders, payer, today);
    WriteExportFiles({{result.textPath, files.text}, {result.jsonPath, files.json}});
    workbook::Workbook sheet = TreasurySheet(orders);
    const QFileInfo text(textPath);
    result.workbookPath = workbook::freePath(text.absolutePath(), text.completeBaseName() + QStringLiteral(".xlsx"));
    sheet.save(result.workbookPath);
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
