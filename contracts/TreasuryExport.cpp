/*
 * Turns payment orders (virmaniStavke) into a fixed-width text file, a JSON file and a workbook,
 * and marks the exported orders. ExportTreasuryPayments drives it in one transaction: it reads the
 * orders, builds text and JSON in memory, writes them, saves the workbook and marks the orders
 * last. Each order passes check() before it is formatted, and both formats take their codes,
 * references and amounts from its result. The append helpers pad but mostly do not cut numbers, so
 * they rely on the limits tested there.
 */
#include "contracts/TreasuryExport.h"

#include <cstring>
#include <string>
#include <string_view>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include "contracts/ExportFiles.h"
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/RowReader.h"
#include "platform/db/Transaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"

namespace contracts {

namespace {

using core::Currency;

// orderOf reads these columns by position, 0 to 11, so a change here needs the same change there.
// The prefix s is the table alias in PaymentOrdersToExport.
const char* const kColumns =
    "s.\"Record\", s.\"Datum\", s.\"strPrimalacNaziv\", s.\"strPrimalacMesto\", s.\"Racun\", s.\"BrojModelaZad\", "
    "s.\"Poziv na broj zaduz\", s.\"BrojModela\", s.\"Poziv na broj odobr\", s.\"Svrha\", s.\"Svrha placanja\", "
    "s.\"Iznos\"";

TreasuryOrder orderOf(const db::RowReader& r)
{
    // "Svrha" holds the purpose text and "Svrha placanja" the payment code, in spite of their
    // similar names.
    TreasuryOrder o;
    o.record = r.integer(0);
    o.date = r.date(1);
    o.creditorName = r.text(2);
    o.creditorPlace = r.text(3);
    o.creditorAccount = r.text(4);
    o.debitModel = r.text(5);
    o.debitReference = r.text(6);
    o.creditModel = r.text(7);
    o.creditReference = r.text(8);
    o.purpose = r.text(9);
    o.paymentCode = r.text(10);
    o.amount = r.money(11);
    return o;
}

QString noDashes(QString s) { return s.remove(QLatin1Char('-')); }

// The files are built in a std::string, whose appends of a character or a
// literal cost next to nothing (10,000 orders make some 7 MB).
using Out = std::string;

void append(Out& out, const QByteArray& bytes) { out.append(bytes.constData(), size_t(bytes.size())); }

// Two digits of a date part, as "yyMMdd" and the like write them.
void twoDigits(Out& out, int v)
{
    // Just the last two digits are kept; a year is reduced with % 100 by the caller all the same.
    out += char('0' + v / 10 % 10);
    out += char('0' + v % 10);
}

// A letter of the Serbian Latin alphabet without its mark (AsciiLatin), any
// other character as it is.
char16_t plainLetter(char16_t u)
{
    // The two tables run in step, one letter for one letter (đ gives d, not dj), so replacing
    // never changes the length of a text that is cut or padded by count.
    static const char16_t from[] = u"ŠŽšžĆČĐćčđ";
    static const char to[] = "SZszCCDccd";
    if (u < 0x80)
        return u;
    for (int i = 0; i < 10; ++i)
        if (u == from[i])
            return char16_t(to[i]);
    return u;
}

bool isAscii(QStringView s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Fixed-width fields in Windows-1250, one byte a character, put together in
// a buffer and appended at once. Plain ASCII (the usual text) is copied as it is.
constexpr int kWidestText = 36;

void appendText(Out& out, const QString& value, int width)
{
    static const core::Cp1250Bytes cp1250;
    Q_ASSERT(width <= kWidestText);
    char buf[kWidestText];
    // The value is cut to the width first and filled with spaces at the end: for width 35, a name
    // of 40 characters keeps 35 and "Ana" gets 32 spaces behind it.
    const qsizetype n = qMin<qsizetype>(value.size(), width);
    const QChar* chars = value.constData();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = plainLetter(chars[i].unicode());
        if (u < 0x80) {
            buf[i] = char(u);
            continue;
        }
        // Another letter takes its byte of the code page; a character past
        // the basic plane is left to the code page's conversion of the whole.
        if (QChar::isSurrogate(u)) {
            // Nothing has been appended yet, so the bytes gathered in buf are simply dropped and
            // the value is converted again from its start. The width is then measured in converted
            // bytes, since their number can differ from the count of QChars.
            const QByteArray whole = core::toCp1250(AsciiLatin(value)).left(width);
            append(out, whole);
            out.append(size_t(width - whole.size()), ' ');
            return;
        }
        buf[i] = cp1250(QChar(u));
    }
    std::memset(buf + n, ' ', size_t(width - n));
    out.append(buf, size_t(width));
}

void appendZeroPadded(Out& out, std::string_view digits, int width)
{
    // Digits longer than the width go out whole and would shift the fields behind them, so callers
    // limit the length beforehand.
    out.append(size_t(qMax(0, width - int(digits.size()))), '0');
    out += digits;
}

// A code checked to be digits (ASCII), zeros in front.
void appendCode(Out& out, const QString& digits, int width)
{
    // Casting each character to char below is right because checkedCode let through only the
    // digits 0 to 9; an empty code becomes all zeros.
    out.append(size_t(qMax(0, width - int(digits.size()))), '0');
    for (QChar c : digits)
        out += char(c.unicode());
}

// An account: "-" removed, its first 18 characters, zeros in front.
void appendAccount(Out& out, const QString& account)
{
    // Text past ASCII has to go through the code page, and the limit of 18 then counts bytes; the
    // usual account takes the quicker loop below.
    if (!isAscii(account)) {
        const QByteArray b = core::toCp1250(noDashes(account)).left(18);
        appendZeroPadded(out, std::string_view(b.constData(), size_t(b.size())), 18);
        return;
    }
    char digits[18];
    int n = 0;
    // A dash is skipped before the count is tested, so it takes none of the 18 places: "12-345"
    // becomes 13 zeros and "12345".
    for (QChar c : account) {
        if (c == QLatin1Char('-'))
            continue;
        if (n == 18)
            break;
        digits[n++] = char(c.unicode());
    }
    appendZeroPadded(out, std::string_view(digits, size_t(n)), 18);
}

[[noreturn]] void refuse(const TreasuryOrder& o, const char* caption, const QString& why)
{
    // The message names the order by its record and the field by its caption, so the user can find
    // and correct it. BuildTreasuryFiles meets this throw before a file is opened.
    throw db::Refused(QStringLiteral("Virman %1: polje \"%2\" %3. Eksport nije urađen.")
                          .arg(RecordName(o.record), QString::fromUtf8(caption), why));
}

bool allDigits(const QString& s)
{
    // An empty text passes, so a missing code is accepted. The test is on '0' to '9' and not on
    // Unicode digits, because the characters are later cast to single bytes.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A code written as a number in the JSON file and in a field of `width` digits.
QString checkedCode(const TreasuryOrder& o, const QString& code, int width, const char* caption)
{
    // Blanks around the code are ignored, but the messages quote it as stored. An empty result is
    // written as zeros in the text file; in the JSON file a model is left out and a payment code
    // becomes 0.
    const QString c = code.trimmed();
    if (!allDigits(c))
        refuse(o, caption, QStringLiteral("mora da sadrži samo cifre (\"%1\")").arg(code));
    if (c.size() > width)
        refuse(o, caption, QStringLiteral("ima više od %1 cifre (\"%2\")").arg(width).arg(code));
    return c;
}

QString checkedReference(const TreasuryOrder& o, const QString& reference, const char* caption)
{
    // Dashes go first, so they do not count towards the 22 characters, which is the width of the
    // reference fields in the text record. Both files use the result.
    const QString r = noDashes(reference);
    if (core::charCount(r) > 22)
        refuse(o, caption, QStringLiteral("ima više od 22 znaka bez crtica (\"%1\")").arg(reference));
    return r;
}

// Paras of an amount (two decimals, halves to even).
qint64 paras(Currency amount) { return core::RoundTo(amount, -2).raw() / 100; }

// A whole number not below zero, zeros in front.
void appendNumber(Out& out, qint64 v, int width)
{
    // Digits are filled in from the right end; 20 places hold the 19 digits a qint64 can have. The
    // loop runs at least once, so 0 is written as "0".
    char buf[20];
    int n = 0;
    do {
        buf[19 - n++] = char('0' + v % 10);
        v /= 10;
    } while (v > 0);
    appendZeroPadded(out, std::string_view(buf + 20 - n, size_t(n)), width);
}

void jsonAmount(Out& out, qint64 p)
{
    // Works on whole paras, so neither floating point nor the locale's separator comes in: 123456
    // gives 1234.56 and 5 gives 0.05.
    appendNumber(out, p / 100, 1);
    out += '.';
    const int cents = int(p % 100);
    out += char('0' + cents / 10);
    out += char('0' + cents % 10);
}

// A JSON string: quotes, backslashes and control characters escaped, and every
// character past ASCII written as \u, so the file reads the same whatever
// encoding the receiver assumes.
// A JSON string of at most `limit` characters of `s`; `plain`: its letters
// without their marks (AsciiLatin), `noDashes`: its "-" left out. Put together
// in a buffer (six bytes a character at most) and appended at once.
void jsonString(Out& out, QStringView s, qsizetype limit = -1, bool plain = false, bool noDashes = false)
{
    static const char hex[] = "0123456789abcdef";
    const qsizetype most = limit >= 0 ? qMin(limit, s.size()) : s.size();
    char stack[6 * 200 + 2];
    std::string heap;
    char* const begin = 6 * most + 2 <= qsizetype(sizeof stack) ? stack : (heap.resize(size_t(6 * most + 2)), heap.data());
    char* p = begin;
    *p++ = '"';
    qsizetype taken = 0;
    // A dropped dash is skipped before it is counted, so the limit applies to the characters
    // written: "12-345" with a limit of 4 gives "1234".
    for (QChar c : s) {
        if (noDashes && c == QLatin1Char('-'))
            continue;
        if (taken++ == most)
            break;
        const char16_t u = plain ? plainLetter(c.unicode()) : c.unicode();
        if (u == '"' || u == '\\') {
            *p++ = '\\';
            *p++ = char(u);
        } else if (u < 0x20 || u >= 0x7f) {
            // The four hex digits are one UTF-16 unit. A character past the basic plane comes as
            // two units and gives two escapes, which is how JSON writes it.
            const char e[] = {'\\', 'u', hex[(u >> 12) & 15], hex[(u >> 8) & 15], hex[(u >> 4) & 15], hex[u & 15]};
            std::memcpy(p, e, sizeof e);
            p += sizeof e;
        } else {
            *p++ = char(u);
        }
    }
    *p++ = '"';
    out.append(begin, size_t(p - begin));
}

// A code checked to be digits, as a JSON number: no zeros in front, 0 when empty.
void jsonNumber(Out& out, const QString& digits)
{
    // JSON does not allow a number with zeros in front, while the text record needs them: "097" is
    // written as 97 here.
    qsizetype i = 0;
    while (i < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    if (i == digits.size())
        out += '0';
    for (; i < digits.size(); ++i)
        out += char(digits[i].unicode());
}

// The values of an order after trimming, removal of dashes and rounding. Both files are written
// from the same instance, so they cannot differ in these fields.
struct Checked {
    QString debitModel, creditModel, paymentCode, debitReference, creditReference;
    qint64 paras = 0;
};

Checked check(const TreasuryOrder& o)
{
    // The first field that fails ends the export, so one bad order refuses the whole list.
    Checked c;
    if (!o.date.isValid())
        refuse(o, "Datum", QStringLiteral("je prazno"));
    c.debitModel = checkedCode(o, o.debitModel, 2, "Model zaduženja");
    c.creditModel = checkedCode(o, o.creditModel, 2, "Model odobrenja");
    c.paymentCode = checkedCode(o, o.paymentCode, 3, "Šifra plaćanja");
    c.debitReference = checkedReference(o, o.debitReference, "Poziv na broj zaduženja");
    c.creditReference = checkedReference(o, o.creditReference, "Poziv na broj odobrenja");
    // appendNumber and jsonAmount take digits with % 10 and % 100, which works only for amounts
    // not below zero.
    if (o.amount < Currency())
        refuse(o, "Iznos", QStringLiteral("je negativno"));
    c.paras = paras(o.amount);
    // 15 digits is the width of the amount field, so the highest amount is 9,999,999,999,999.99.
    // The test comes after the rounding to paras, which is the value written.
    if (c.paras > 999'999'999'999'999LL)
        refuse(o, "Iznos", QStringLiteral("ima više od 15 cifara"));
    return c;
}

void appendOrderRecord(Out& r, const TreasuryOrder& o, const Checked& c)
{
    // The fields add up to 180 characters: 18 + 35 + 10 + 1 + 2 + 22 + 36 + 6 + 3 + 15 + 2 + 22 +
    // 6 and the closing " 1". With the line end that makes the 182 bytes for which
    // BuildTreasuryFiles reserves room.
    appendAccount(r, o.creditorAccount);
    appendText(r, o.creditorName, 35);
    appendText(r, o.creditorPlace, 10);
    r += '0';
    appendCode(r, c.debitModel, 2);
    appendText(r, c.debitReference, 22);
    appendText(r, o.purpose, 36);
    r.append(6, ' ');
    appendCode(r, c.paymentCode, 3);
    appendNumber(r, c.paras, 15);
    appendCode(r, c.creditModel, 2);
    appendText(r, c.creditReference, 22);
    // Year, month and day are written as two digits each, so 7 March 2031 gives 310307.
    int y = 0, m = 0, d = 0;
    o.date.getDate(&y, &m, &d);
    twoDigits(r, y % 100);
    twoDigits(r, m);
    twoDigits(r, d);
    r += " 1\r\n";
}

// One object of the JSON list, up to its closing line.
void jsonObject(Out& out, const TreasuryOrder& o, const Checked& c, const QString& payerAccount)
{
    // The first key opens the object and each later one ends the line before it with a comma. A
    // key can therefore be left out without upsetting the commas.
    bool first = true;
    const auto key = [&out, &first](const char* name) {
        out += first ? "  {\r\n    \"" : ",\r\n    \"";
        first = false;
        out += name;
        out += "\": ";
    };
    key("PaymentBasis");
    jsonString(out, o.purpose, 150, true);
    key("PaymentCode");
    jsonNumber(out, c.paymentCode);
    key("Amount");
    jsonAmount(out, c.paras);
    key("DebtorBankAccount");
    jsonString(out, payerAccount);
    // checkedCode allows two digits at most, so the key is written for exactly two: "97" gives 97,
    // while an empty model or a single digit leaves the key out.
    if (c.debitModel.size() >= 2) {
        key("DebtorCodeModel");
        jsonNumber(out, c.debitModel);
    }
    key("DebtorCode");
    jsonString(out, c.debitReference, 23);
    key("CreditorName");
    jsonString(out, o.creditorName, 100, true);
    key("CreditorAddress");
    jsonString(out, o.creditorPlace, 200, true);
    key("CreditorBankAccount");
    // The same 18 characters without dashes as in the text record, but with no zeros in front.
    jsonString(out, o.creditorAccount, 18, false, true);
    if (c.creditModel.size() >= 2) {
        key("CreditorCodeModel");
        jsonNumber(out, c.creditModel);
    }
    key("CreditorCode");
    jsonString(out, c.creditReference, 23);
    key("UrgentPayment");
    out += "false";
    key("ExpectedPaymentDate");
    int y = 0, m = 0, d = 0;
    o.date.getDate(&y, &m, &d);
    out += '"';
    append(out, QByteArray::number(y));
    out += '-';
    twoDigits(out, m);
    out += '-';
    twoDigits(out, d);
    out += "T00:00:00\"";
    // The last value ends its line without a comma; the closing brace is left to
    // BuildTreasuryFiles, which knows whether another object follows.
    out += "\r\n";
}

[[noreturn]] void refuseTotals(const char* what)
{
    // These limits concern the whole list, so the message names no single order.
    throw db::Refused(QStringLiteral("Eksport nije urađen: %1 ne staje u zapis za Trezor.").arg(QString::fromUtf8(what)));
}

} // namespace

QString AsciiLatin(const QString& text)
{
    // Plain text is returned as it is. Other characters than the ten marked letters are kept, so
    // the result need not be ASCII.
    if (isAscii(text))
        return text;
    QString out = text;
    for (QChar& c : out)
        c = QChar(plainLetter(c.unicode()));
    return out;
}

QList<PaymentOrderEntry> PaymentOrderList(db::Database& godina, bool all)
{
    // IS NOT TRUE takes both 0 and null as not exported; a plain comparison with 0 would miss the
    // rows whose mark was never set.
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
    // The payer's account is cut to 18 characters as in the text file, but the JSON value gets no
    // zeros in front.
    const QString payerAccount = noDashes(payer.account).left(18);
    Out records;
    records.reserve(size_t(orders.size()) * 182);
    Out json = "[\r\n";
    json.reserve(size_t(orders.size()) * 520 + 8);
    qint64 total = 0;
    // The order records are built before the two lines that precede them in the text file, since
    // those lines carry the count and the total.
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const TreasuryOrder& o = orders[i];
        const Checked c = check(o);
        appendOrderRecord(records, o, c);
        jsonObject(json, o, c, payerAccount);
        json += i + 1 < orders.size() ? "  },\r\n" : "  }\r\n";
        total += c.paras;
    }
    json += "]\r\n";
    const QByteArray count = QByteArray::number(orders.size());
    // The summary line gives the count 5 places and the label 6, so the narrower one sets the
    // limit of 99,999 orders.
    if (count.size() > 5)
        refuseTotals("broj virmana");
    // Here too the summary is the narrower: 15 places for the total against 18 in the label.
    if (total > 999'999'999'999'999LL)
        refuseTotals("ukupan iznos");
    const std::string_view countDigits(count.constData(), size_t(count.size()));

    // Account, name and place of the payer, 18 + 35 + 10 = 63 characters, open both the label and
    // the summary.
    Out payerFields;
    appendAccount(payerFields, payer.account);
    appendText(payerFields, payer.name, 35);
    appendText(payerFields, payer.place, 10);
    Out head = payerFields;   // the label
    // After the 63 payer characters come 6 + 48 + 2 + 6 + 18 + 36 + 1, so the label is 180
    // characters long like an order record. A change to one field must be balanced by the blanks.
    append(head, today.toString(QStringLiteral("ddMMyy")).toLatin1());
    head.append(48, ' ');
    head += "01";
    appendZeroPadded(head, countDigits, 6);
    appendNumber(head, total, 18);
    head.append(36, ' ');
    head += "0\r\n";
    head += payerFields;      // the summary
    // The summary reaches 180 as well: 63 + 15 + 5 + 89 + 2 + 3 + 3.
    appendNumber(head, total, 15);
    appendZeroPadded(head, countDigits, 5);
    head.append(89, ' ');
    append(head, today.toString(QStringLiteral("yy")).toLatin1());
    // The day of the year takes three places: 5 February is day 36 and gives 036.
    appendNumber(head, today.dayOfYear(), 3);
    head += "139\r\n";

    TreasuryFiles files;
    files.text.reserve(qsizetype(head.size() + records.size()));
    files.text.append(head.data(), qsizetype(head.size()));
    files.text.append(records.data(), qsizetype(records.size()));
    files.json = QByteArray(json.data(), qsizetype(json.size()));   // ASCII only: everything else is escaped
    files.orders = int(orders.size());
    // Currency counts ten-thousandths and the total is in hundredths, hence the factor 100.
    files.total = Currency::fromRaw(total * 100);
    return files;
}

namespace {

// An amount as core::formatNumber("0.00") shows it (two decimals, halves away
// from zero, the locale's decimal separator), without parsing the mask anew
// for each of 10,000 orders.
QString twoDecimals(Currency amount, QChar decimalSeparator)
{
    const qint64 raw = amount.raw();
    // Negating as an unsigned number is defined even for the lowest qint64. Adding 50 before the
    // division rounds halves up in size: 12350 (1.2350) gives 124 hundredths, 12345 gives 123.
    const quint64 cents = ((raw < 0 ? 0ULL - quint64(raw) : quint64(raw)) + 50) / 100;
    char16_t buf[24];
    char16_t* p = buf + 24;
    *--p = char16_t(u'0' + cents % 10);
    *--p = char16_t(u'0' + cents / 10 % 10);
    *--p = decimalSeparator.unicode();
    quint64 whole = cents / 100;
    do {
        *--p = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    // The sign is written only when something is left after rounding, so -0.0020 shows as 0.00
    // without a minus.
    if (raw < 0 && cents > 0)
        *--p = u'-';
    return QString(reinterpret_cast<const QChar*>(p), buf + 24 - p);
}

} // namespace

workbook::Workbook TreasurySheet(const QList<TreasuryOrder>& orders)
{
    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    static const char* const headings[] = {
        "Račun primaoca", "Naziv primaoca", "Mesto primaoca", "Model poziva na broj zaduženja",
        "Poziv na broj zaduženja", "Svrha plaćanja", "Šifra plaćanja", "Iznos", "Model poziva na broj odobrenja",
        "Poziv na broj odobrenja", "Datum valute"};
    // The headings and the values of each order further down share one column order, A to K; a new
    // column must go into both lists and into the counts of 11.
    for (int c = 0; c < 11; ++c)
        s.setText(1, c + 1, QString::fromUtf8(headings[c]));
    s.format(u"A1:K1").bold().vertical(workbook::VAlign::Center).border(workbook::Edge::Each);
    // The account and the two references stay text as stored.
    for (int c : {1, 5, 10})
        s.setColumnNumberFormat(c, QStringLiteral("@"));
    // Row 2 stays blank between the headings and the orders.
    int row = 3;
    QHash<qint64, QString> dates;   // each date formatted once: the orders share few of them
    const QChar decimalSeparator = core::locale().decimalSeparator;
    for (const TreasuryOrder& o : orders) {
        auto date = dates.constFind(o.date.toJulianDay());
        if (date == dates.constEnd())
            date = dates.insert(o.date.toJulianDay(), core::formatDate(o.date));
        const QString& dateText = *date;
        const QString values[] = {o.creditorAccount, o.creditorName, o.creditorPlace, o.debitModel, o.debitReference,
                                  o.purpose, o.paymentCode, twoDecimals(o.amount, decimalSeparator),
                                  o.creditModel, o.creditReference, dateText};
        for (int c = 0; c < 11; ++c)
            s.setText(row, c + 1, values[c]);
        ++row;
    }
    // Without orders the range would run from row 3 back to row 2, so only the headings get a
    // border.
    if (row > 3)
        s.format(workbook::Range{3, 1, row - 1, 11}).border(workbook::Edge::Each);
    s.autoFitColumns(1, 11);
    return wb;
}

QString TreasuryJsonPath(const QString& textPath)
{
    // Only the last suffix is replaced: "virmani.txt" gives "virmani.json" and "maj.1.txt" gives
    // "maj.1.json". A name without a suffix just gets one added.
    const QFileInfo f(textPath);
    const QString base = f.suffix().isEmpty() ? f.fileName() : f.completeBaseName();
    return f.dir().filePath(base + QStringLiteral(".json"));
}

QList<TreasuryOrder> PaymentOrdersToExport(db::Database& godina, const QList<qint64>& records)
{
    QList<TreasuryOrder> orders;
    orders.reserve(records.size());
    // Orders marked as exported since they were chosen drop out without a message. The others keep
    // the order of `records`, so 3, 1, 2 comes out as 3, 1, 2; an id listed twice gives its order
    // twice.
    db::RowReader r(godina,
                    QStringLiteral("SELECT %1 FROM virmaniStavke s JOIN json_each(:ids) j ON s.\"Record\" = j.value "
                                   "WHERE s.\"BlnEksport\" IS NOT TRUE ORDER BY j.key")
                        .arg(QLatin1String(kColumns)),
                    {{QStringLiteral("ids"), IdList(records)}});
    while (r.next())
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
    // The same id list serves the reading and the marking. Both also test BlnEksport, and within
    // one transaction they meet the same rows.
    const db::Params ids{{QStringLiteral("ids"), IdList(records)}};
    const QList<TreasuryOrder> orders = PaymentOrdersToExport(godina, records);
    // Checks and refusals happen here, while nothing has been written to disk.
    const TreasuryFiles files = BuildTreasuryFiles(orders, payer, today);
    WriteExportFiles({{result.textPath, files.text}, {result.jsonPath, files.json}});
    // If the workbook fails, the text and JSON files are already in place but the orders stay
    // unmarked, so they can be exported again and the two files are replaced.
    workbook::Workbook sheet = TreasurySheet(orders);
    const QFileInfo text(textPath);
    result.workbookPath = workbook::freePath(text.absolutePath(), text.completeBaseName() + QStringLiteral(".xlsx"));
    sheet.save(result.workbookPath);
    // Every file stands: now the orders are marked, committed with nothing else.
    godina.exec(QStringLiteral("UPDATE virmaniStavke SET \"BlnEksport\" = 1 WHERE \"Record\" IN "
                               "(SELECT value FROM json_each(:ids)) AND \"BlnEksport\" IS NOT TRUE"),
                ids);
    tx.commit();
    // Count and total come from the orders actually built, which can be fewer than the records
    // passed in.
    result.orders = files.orders;
    result.total = files.total;
    return result;
}

bool UnmarkPaymentOrder(db::Database& godina, qint64 record)
{
    // The old mark is not tested, so an order that was not exported gives true as well; false
    // means that no such record exists. An unmarked order is offered again by PaymentOrderList.
    return godina.exec(QStringLiteral("UPDATE virmaniStavke SET \"BlnEksport\" = 0 WHERE \"Record\" = :r"),
                       {{QStringLiteral("r"), record}})
           > 0;
}

} // namespace contracts
