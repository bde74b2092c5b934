#include "payments/ElectronicPayment.h"

#include <algorithm>
#include <cstring>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QRegularExpression>
#include "payments/OrderWriter.h"
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/RowReader.h"
#include "platform/db/Transaction.h"

namespace payments {

std::function<void(const QString& stage)> PaymentFileStepForTests;

namespace {

using core::Currency;

const QString kCrLf = QStringLiteral("\r\n");

bool digitsOnly(const QString& s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString dayText(int dayNumber)
{
    const QString n = QString::number(dayNumber);
    return n.size() == 1 ? QLatin1Char('0') + n : n;
}

const char* const kColumns =
    "s.\"Record\", s.\"Datum\", s.\"Racun\", s.\"Primalac\", s.\"strPrimalacNaziv\", s.\"strPrimalacMesto\", s.\"Svrha\", "
    "s.\"Svrha placanja\", s.\"BrojModelaZad\", s.\"Poziv na broj zaduz\", s.\"BrojModela\", s.\"Poziv na broj odobr\", "
    "s.\"Iznos\", s.\"intRB_Dan\", s.\"BlnEksport\"";

const char* const kHasAccount = "coalesce(s.\"Racun\", '') NOT IN ('', '0')";

PaymentFileOrder orderOf(const db::RowReader& r)
{
    PaymentFileOrder o;
    o.payer = r.text(0);
    o.record = r.integer(1);
    o.datum = r.date(2);
    o.racun = r.text(3);
    o.primalac = r.text(4);
    o.primalacNaziv = r.text(5);
    o.primalacMesto = r.text(6);
    o.svrha = r.text(7);
    o.sifraPlacanja = r.text(8);
    o.modelZaduz = r.text(9);
    o.pozivZaduz = r.text(10);
    o.modelOdobr = r.text(11);
    o.pozivOdobr = r.text(12);
    o.iznos = r.money(13);
    o.dayNumber = r.value(14);
    o.eksport = r.integer(15) != 0;
    return o;
}

// The orders a statement of kColumns lists, in its order.
QList<PaymentFileOrder> ordersOf(db::Database& year, const QString& sql, const db::Params& params)
{
    QList<PaymentFileOrder> out;
    db::RowReader r(year, sql, params);
    while (r.next())
        out << orderOf(r);
    return out;
}

// A column's text into a string kept from order to order, whose room serves
// again (the same text QString::fromUtf8 makes of it).
void textInto(const db::RowReader& r, int col, QString& into)
{
    const QByteArrayView b = r.utf8(col);
    into.resize(b.size());   // never more UTF-16 units than UTF-8 bytes
    QChar* const start = into.data();
    for (qsizetype i = 0; i < b.size(); ++i) {
        if (uchar(b[i]) >= 0x80) {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            into.resize(utf8.appendToBuffer(start, b) - start);
            return;
        }
        start[i] = QLatin1Char(b[i]);
    }
}

// What a file writes of the order of a row of kColumns, into o and its texts' room.
void readOrder(const db::RowReader& r, PaymentFileOrder& o)
{
    o.record = r.integer(1);
    textInto(r, 3, o.racun);
    textInto(r, 4, o.primalac);
    textInto(r, 5, o.primalacNaziv);
    textInto(r, 6, o.primalacMesto);
    textInto(r, 7, o.svrha);
    textInto(r, 8, o.sifraPlacanja);
    textInto(r, 9, o.modelZaduz);
    textInto(r, 10, o.pozivZaduz);
    textInto(r, 11, o.modelOdobr);
    textInto(r, 12, o.pozivOdobr);
    o.iznos = r.money(13);
}

// The orders of a date: of a batch of that date, or dated so themselves.
const char* const kOfDate =
    "(s.\"Datum\" = :d OR s.\"RecGla\" IN (SELECT g.\"Record\" FROM virmaniGl g WHERE g.\"Datum\" = :d))";

// Day numbers of the date's files already in its folder.
QList<int> fileDayNumbers(const QDate& date)
{
    QList<int> out;
    const QDir dir(PaymentFileFolder(date));
    const QRegularExpression name(QStringLiteral("^EXTDAT_%1_(\\d+)\\.(txt|json)$").arg(date.toString(QStringLiteral("yyyyMMdd"))),
                                  QRegularExpression::CaseInsensitiveOption);
    for (const QString& f : dir.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QRegularExpressionMatch m = name.match(f);
        if (m.hasMatch())
            out << m.captured(1).toInt();
    }
    return out;
}

// The folder of the date, made when missing; a piece that is a link (which
// could lead the files out of the program folder) is refused.
QString ensureFolder(const QDate& date)
{
    const QString base = core::joinPath(core::programFolder(), QStringLiteral("Elektronsko placanje"));
    const QString folder = PaymentFileFolder(date);
    for (const QString& f : {base, folder}) {
        const QFileInfo info(f);
        if (info.isSymLink())
            throw db::Refused(QStringLiteral("Fascikla \"%1\" je veza ka drugoj fascikli. Fajlovi nisu napravljeni.").arg(f));
        if (!info.exists() && !QDir().mkdir(f))
            throw db::Refused(QStringLiteral("Fascikla \"%1\" ne moze da se napravi. Fajlovi nisu napravljeni.").arg(f));
        if (!QFileInfo(f).isDir())
            throw db::Refused(QStringLiteral("\"%1\" nije fascikla. Fajlovi nisu napravljeni.").arg(f));
    }
    return folder;
}

void step(const char* stage)
{
    if (PaymentFileStepForTests)
        PaymentFileStepForTests(QString::fromLatin1(stage));
}

// A file written whole under a temporary name of its folder.
QString writeTemporary(const QString& folder, const QString& name, QByteArrayView bytes)
{
    const QString tmp = core::joinPath(folder, QLatin1Char('.') + name + QStringLiteral(".tmp"));
    QFile::remove(tmp);
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes.data(), bytes.size()) != bytes.size() || !f.flush()) {
        const QString why = f.errorString();
        f.close();
        QFile::remove(tmp);
        throw db::Refused(QStringLiteral("Fajl \"%1\" ne moze da se upise: %2. Fajlovi nisu napravljeni.").arg(tmp, why));
    }
    f.close();
    return tmp;
}

// Removes the files named unless disarmed: what a failed write leaves goes.
class Leftovers {
public:
    ~Leftovers()
    {
        for (const QString& f : files)
            QFile::remove(f);
    }
    QStringList files;
};

} // namespace

namespace {

[[gnu::always_inline]] inline QChar folded(QChar c)
{
    if (c.unicode() < 0x106)
        return c;
    switch (c.unicode()) {
    case 0x160: return QLatin1Char('S');   // Š
    case 0x17D: return QLatin1Char('Z');   // Ž
    case 0x161: return QLatin1Char('s');   // š
    case 0x17E: return QLatin1Char('z');   // ž
    case 0x106:                            // Ć
    case 0x10C: return QLatin1Char('C');   // Č
    case 0x110: return QLatin1Char('D');   // Đ
    case 0x107:                            // ć
    case 0x10D: return QLatin1Char('c');   // č
    case 0x111: return QLatin1Char('d');   // đ
    default: return c;
    }
}

enum Clean { Plain = 0, Fold = 1, OneLine = 2, NoDash = 4, CrLfBlank = 8 };

// The bytes of a file in the making, Windows-1250, one a UTF-16 unit (a
// surrogate is a '?'), so a record is as wide in bytes as in units; the fields
// below write into it or into a QString alike.
class Cp1250Text {
public:
    explicit Cp1250Text(qsizetype reserve) { grow(std::max<qsizetype>(reserve, 64)); }
    qsizetype size() const { return m_size; }
    void resize(qsizetype n, QLatin1Char fill)
    {
        if (n > m_size) {
            room(n - m_size);
            std::memset(m_data + m_size, fill.toLatin1(), size_t(n - m_size));
        }
        m_size = n;
    }
    void truncate(qsizetype n)
    {
        if (n < m_size)
            m_size = n;
    }
    void append(QStringView v)
    {
        room(v.size());
        char* p = m_data + m_size;
        for (QChar c : v)
            *p++ = m_code(c);
        m_size += v.size();
    }
    // v over the bytes from `at` (one a unit), which the text holds already
    void overwrite(qsizetype at, QStringView v)
    {
        char* p = m_data + at;
        for (QChar c : v)
            *p++ = m_code(c);
    }
    void append(QByteArrayView cp1250) { append(QLatin1String(cp1250.data(), cp1250.size())); }
    void append(QLatin1String ascii)
    {
        room(ascii.size());
        std::memcpy(m_data + m_size, ascii.data(), size_t(ascii.size()));
        m_size += ascii.size();
    }
    [[gnu::always_inline]] Cp1250Text& operator+=(QChar c)
    {
        put(m_code(c));
        return *this;
    }
    Cp1250Text& operator+=(QLatin1Char c)
    {
        put(c.toLatin1());
        return *this;
    }
    Cp1250Text& operator+=(QLatin1String ascii)
    {
        append(ascii);
        return *this;
    }
    Cp1250Text& operator+=(const QString& s)
    {
        append(QStringView(s));
        return *this;
    }
    QByteArrayView bytes() const { return QByteArrayView(m_data, m_size); }

private:
    // a byte at a time, as the fields are cleaned: the room is there nearly always
    [[gnu::always_inline]] void put(char b)
    {
        if (m_size == m_capacity) [[unlikely]]
            grow(m_capacity * 2);
        m_data[m_size++] = b;
    }
    void room(qsizetype n)
    {
        if (m_size + n > m_capacity) [[unlikely]]
            grow(std::max(m_capacity * 2, m_size + n));
    }
    void grow(qsizetype capacity)
    {
        m_bytes.resize(capacity);
        m_data = m_bytes.data();
        m_capacity = capacity;
    }
    core::Cp1250Bytes m_code;
    QByteArray m_bytes;          // the first m_size bytes are the text
    char* m_data = nullptr;      // m_bytes' own, never shared
    qsizetype m_size = 0, m_capacity = 0;
};

// The characters of v as a field takes them: without "-" (NoDash), CR LF as
// one blank (OneLine, CrLfBlank), another control character a blank
// (OneLine), folded (Fold), one outside the basic plane a '?'; at most `most`
// of them, each handed to put.
template <class Put>
[[gnu::always_inline]] inline void cleaned(QStringView v, int clean, qsizetype most, Put put)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < v.size() && n < most; ++i) {
        QChar c = v[i];
        if ((clean & NoDash) && c == QLatin1Char('-'))
            continue;
        if ((clean & (OneLine | CrLfBlank)) && c == QLatin1Char('\r') && i + 1 < v.size() && v[i + 1] == QLatin1Char('\n')) {
            ++i;
            c = QLatin1Char(' ');
        }
        if ((clean & OneLine) && (c.unicode() < 0x20 || c.unicode() == 0x7f))
            c = QLatin1Char(' ');
        if (c.isSurrogate()) {
            // a character outside the basic plane is one character of the
            // field, and the code page has none: one '?'
            if (c.isHighSurrogate() && i + 1 < v.size() && v[i + 1].isLowSurrogate())
                ++i;
            c = QLatin1Char('?');
        }
        put((clean & Fold) ? folded(c) : c);
        ++n;
    }
}

// Appends v, cleaned, cut to `width` characters or padded: blanks on the right
// (text) or "0" on the left (digits).
template <class Out>
void appendFit(Out& out, QStringView v, int width, int clean = Plain, bool digits = false)
{
    const qsizetype start = out.size();
    if (digits) {
        const qsizetype n = std::min<qsizetype>(v.size(), width);
        out.resize(start + width - n, QLatin1Char('0'));
        out.append(v.first(n));
        return;
    }
    cleaned(v, clean, width, [&out](QChar c) __attribute__((always_inline)) { out += c; });
    out.resize(start + width, QLatin1Char(' '));
}

// The decimal digits of a number (a '-' first when negative) at the end of
// buf, which holds 24; returns where they start.
char* decimal(qint64 value, char* end)
{
    quint64 u = value < 0 ? 0 - quint64(value) : quint64(value);
    char* p = end;
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u);
    if (value < 0)
        *--p = '-';
    return p;
}

// A whole number cut to its first `width` digits or padded with "0" on the left.
template <class Out>
void appendNumber(Out& out, qint64 value, int width)
{
    char buf[24];
    const char* p = decimal(value, buf + sizeof buf);
    const int n = int(buf + sizeof buf - p);
    const int kept = std::min(n, width);
    out.resize(out.size() + width - kept, QLatin1Char('0'));
    out.append(QLatin1String(p, kept));
}

template <class Out>
void appendAccount(Out& out, QStringView account, bool width18)
{
    QStringView bank, partija, control;
    const qsizetype first = account.indexOf(QLatin1Char('-'));
    const QStringView rest = first < 0 ? account : account.sliced(first + 1);
    if (first >= 0)
        bank = account.first(first);
    const qsizetype second = rest.indexOf(QLatin1Char('-'));
    if (second >= 0) {
        partija = rest.first(second);
        control = rest.sliced(second + 1);
    } else {
        control = rest;
    }
    const qsizetype start = out.size();
    const qsizetype joined = bank.size() + 13 + control.size();
    if (width18 && joined < 18)
        out.resize(start + 18 - joined, QLatin1Char('0'));
    out.append(bank);
    appendFit(out, partija, 13, Plain, true);
    out.append(control);
    if (width18 && joined > 18)
        out.truncate(start + 18);
}

// A JSON string of v, cleaned and cut to `most` characters before escaping.
template <class Out>
void appendJsonString(Out& out, QStringView v, int clean = Plain, qsizetype most = -1)
{
    out += QLatin1Char('"');
    cleaned(v, clean, most < 0 ? v.size() : most, [&out](QChar c) __attribute__((always_inline)) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    });
    out += QLatin1Char('"');
}

// Digits as a JSON number: without leading zeros.
template <class Out>
void appendJsonNumber(Out& out, QStringView digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == QLatin1Char('0'))
        ++i;
    if (digits.isEmpty())
        out += QLatin1Char('0');
    else
        out.append(digits.sliced(i));
}

qint64 paraOf(Currency amount) { return RoundHalfEven2(amount).raw() / 100; }

template <class Out>
void appendOrderRecord(Out& out, const PaymentFileOrder& o, const QString& yymmdd)
{
    appendAccount(out, o.racun, true);
    appendFit(out, o.primalacNaziv, 35, Fold | OneLine);
    appendFit(out, o.primalacMesto, 10, Fold | OneLine);
    out += QLatin1Char('0');
    appendFit(out, o.modelZaduz, 2, Plain, true);
    appendFit(out, o.pozivZaduz, 23, NoDash | OneLine);
    appendFit(out, o.svrha, 105, Fold | OneLine);
    out += QLatin1String("      ");
    appendFit(out, o.sifraPlacanja, 3, Plain, true);
    appendNumber(out, paraOf(o.iznos), 15);
    appendFit(out, o.modelOdobr, 2, Plain, true);
    appendFit(out, o.pozivOdobr, 23, NoDash | OneLine);
    out += yymmdd;
    out += QLatin1Char('1');
}

// The lines of an order's object but its closing brace, each ended by CR LF; debtor is the payer's
// account as the file writes it (NormaliseAccount, not to 18 places).
template <class Out>
void appendOrderJson(Out& out, const PaymentFileOrder& o, const QString& debtor, const QString& expected, QString& scratch)
{
    const qint64 para = paraOf(o.iznos);
    const qint64 whole = std::abs(para);
    const auto key = [&out](const char* name) {
        out += QLatin1String("    \"");
        out += QLatin1String(name);
        out += QLatin1String("\": ");
    };
    const auto endLine = [&out] { out += QLatin1String(",\r\n"); };
    out += QLatin1String("  {\r\n");
    key("PaymentBasis");
    appendJsonString(out, o.svrha, Fold, 150);
    endLine();
    key("PaymentCode");
    appendJsonNumber(out, o.sifraPlacanja);
    endLine();
    key("Amount");
    char amount[28];
    char* const cents = amount + sizeof amount - 3;
    cents[0] = '.';
    cents[1] = char('0' + whole % 100 / 10);
    cents[2] = char('0' + whole % 10);
    char* p = decimal(qint64(whole / 100), cents);
    if (para < 0)
        *--p = '-';
    out += QLatin1String(p, amount + sizeof amount);
    endLine();
    key("DebtorBankAccount");
    appendJsonString(out, debtor);
    endLine();
    if (o.modelZaduz.size() >= 2) {
        key("DebtorCodeModel");
        appendJsonNumber(out, o.modelZaduz);
        endLine();
    }
    key("DebtorCode");
    appendJsonString(out, o.pozivZaduz, NoDash, 23);
    endLine();
    key("CreditorName");
    appendJsonString(out, o.primalacNaziv, CrLfBlank | Fold, 100);
    endLine();
    key("CreditorAddress");
    appendJsonString(out, o.primalacMesto, Fold, 200);
    endLine();
    key("CreditorBankAccount");
    scratch.resize(0);   // keeps its room for the next order
    appendAccount(scratch, o.racun, true);
    appendJsonString(out, scratch);
    endLine();
    if (o.modelOdobr.size() >= 2) {
        key("CreditorCodeModel");
        appendJsonNumber(out, o.modelOdobr);
        endLine();
    }
    key("CreditorCode");
    appendJsonString(out, o.pozivOdobr, NoDash, 23);
    endLine();
    key("UrgentPayment");
    out += QLatin1String("false");
    endLine();
    key("ExpectedPaymentDate");
    appendJsonString(out, expected);
    out += QLatin1String("\r\n");
}

QString expectedDate(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00"); }

} // namespace

QString FoldLetters(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = folded(c);
    return out;
}

QString NormaliseAccount(const QString& account, bool width18)
{
    QString out;
    appendAccount(out, account, width18);
    return out;
}

QString FitText(const QString& value, int width)
{
    QString out;
    appendFit(out, value, width);
    return out;
}

QString FitDigits(const QString& value, int width)
{
    QString out;
    appendFit(out, value, width, Plain, true);
    return out;
}

QString Para(Currency amount)
{
    return QString::number(RoundHalfEven2(amount).raw() / 100);
}

QString LabelRecord(const PaymentFileHeader& h, const QDate& date, int dayNumber, int count, Currency total)
{
    QString out;
    appendAccount(out, h.labelAccount, true);
    appendFit(out, h.labelName, 35, Fold);
    appendFit(out, h.labelPlace, 10, Fold);
    out += date.toString(QStringLiteral("ddMMyy")) + QString(48, QLatin1Char(' ')) + dayText(dayNumber);
    appendFit(out, QString::number(count), 6, Plain, true);
    appendFit(out, Para(total), 18, Plain, true);
    return out + QString(106, QLatin1Char('0')) + QLatin1Char('0');
}

QString SummaryRecord(const PaymentFileHeader& h, const QDate& date, int count, Currency total)
{
    QString out;
    appendAccount(out, h.summaryAccount, true);
    appendFit(out, h.summaryName, 35, Fold);
    appendFit(out, h.summaryPlace, 10, Fold);
    appendFit(out, Para(total), 15, Plain, true);
    appendFit(out, QString::number(count), 5, Plain, true);
    out += QString(159, QLatin1Char(' ')) + date.toString(QStringLiteral("yy"));
    appendFit(out, QString::number(date.dayOfYear()), 3, Plain, true);
    return out + QStringLiteral("13") + QLatin1Char('9');
}

QString OrderRecord(const PaymentFileOrder& o, const QDate& date)
{
    QString out;
    appendOrderRecord(out, o, date.toString(QStringLiteral("yyMMdd")));
    return out;
}

QStringList OrderJson(const PaymentFileOrder& o, const QString& debtorAccount, const QDate& date, bool last)
{
    QString out, scratch;
    appendOrderJson(out, o, NormaliseAccount(debtorAccount, false), expectedDate(date), scratch);
    out += last ? QLatin1String("  }\r\n") : QLatin1String("  },\r\n");
    out.chop(2);
    return out.split(kCrLf);
}

QString OrderProblem(const PaymentFileOrder& o)
{
    const auto who = [&o] { return QStringLiteral("Nalog %1 (%2, %3)").arg(o.record).arg(o.primalac, o.racun); };
    if (!digitsOnly(o.sifraPlacanja))
        return who() + QStringLiteral(": sifra placanja \"%1\" nije broj.").arg(o.sifraPlacanja);
    if (!digitsOnly(o.modelZaduz))
        return who() + QStringLiteral(": broj modela (zaduzenje) \"%1\" nije broj.").arg(o.modelZaduz);
    if (!digitsOnly(o.modelOdobr))
        return who() + QStringLiteral(": broj modela (odobrenje) \"%1\" nije broj.").arg(o.modelOdobr);
    if (o.iznos < Currency())
        return who() + QStringLiteral(": iznos je negativan.");
    return {};
}

QStringList PayerAccounts(db::Database& year, const QDate& date)
{
    QStringList out;
    for (const db::Row& r : year.select(
             QStringLiteral("SELECT \"Racun_Duznik\" FROM virmaniGl WHERE \"Datum\" = :d UNION SELECT \"Filter\" FROM "
                            "virmaniStavke WHERE \"RecGla\" IS NULL AND \"Datum\" = :d ORDER BY 1"),
             {{QStringLiteral("d"), date}}))
        if (!r.value(0).isNull())
            out << r.value(0).toString();
    return out;
}

QString PaymentFileOrdersStatement(bool dayNumber)
{
    const QString day = dayNumber ? QStringLiteral("s.\"intRB_Dan\" = :n") : QStringLiteral("s.\"intRB_Dan\" IS NULL");
    return QStringLiteral("SELECT g.\"Racun_Duznik\" AS racun_duznik, %1 FROM virmaniGl g JOIN virmaniStavke s ON "
                          "s.\"RecGla\" = g.\"Record\" WHERE g.\"Datum\" = :d AND g.\"Racun_Duznik\" = :a AND %2 AND %3 "
                          "UNION ALL SELECT s.\"Filter\", %1 FROM virmaniStavke s WHERE s.\"RecGla\" IS NULL AND "
                          "s.\"Datum\" = :d AND s.\"Filter\" = :a AND %2 AND %3 ORDER BY 2")
        .arg(QLatin1String(kColumns), day, QLatin1String(kHasAccount));
}

QList<PaymentFileOrder> PaymentFileOrders(db::Database& year, const QDate& date, const QString& account,
                                          std::optional<int> dayNumber)
{
    db::Params params{{QStringLiteral("d"), date}, {QStringLiteral("a"), account}};
    if (dayNumber)
        params.insert(QStringLiteral("n"), *dayNumber);
    return ordersOf(year, PaymentFileOrdersStatement(dayNumber.has_value()), params);
}

QList<PaymentFileOrder> UndatedOrders(db::Database& year, const QString& account)
{
    return ordersOf(year,
                    QStringLiteral("SELECT g.\"Racun_Duznik\", %1 FROM virmaniGl g JOIN virmaniStavke s ON s.\"RecGla\" = g.\"Record\" "
                                   "WHERE g.\"Datum\" IS NULL AND g.\"Racun_Duznik\" = :a AND s.\"intRB_Dan\" IS NULL AND %2 "
                                   "ORDER BY 2")
                        .arg(QLatin1String(kColumns), QLatin1String(kHasAccount)),
                    {{QStringLiteral("a"), account}});
}

QString PaymentFileFolder(const QDate& date)
{
    return core::joinPath(core::programFolder(), QStringLiteral("Elektronsko placanje"),
                          date.toString(QStringLiteral("yyyy MM dd")));
}

QString PaymentFileName(const QDate& date, int dayNumber)
{
    return QStringLiteral("EXTDAT_") + date.toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') + dayText(dayNumber);
}

bool DayNumberUsed(db::Database& year, const QDate& date, int dayNumber)
{
    if (fileDayNumbers(date).contains(dayNumber))
        return true;
    return year.scalar(QStringLiteral("SELECT count(*) FROM virmaniStavke s WHERE %1 AND s.\"intRB_Dan\" = :n")
                           .arg(QLatin1String(kOfDate)),
                       {{QStringLiteral("d"), date}, {QStringLiteral("n"), dayNumber}})
               .toLongLong() > 0;
}

int NextDayNumber(db::Database& year, const QDate& date)
{
    int highest = year.scalar(QStringLiteral("SELECT max(s.\"intRB_Dan\") FROM virmaniStavke s WHERE %1").arg(QLatin1String(kOfDate)),
                              {{QStringLiteral("d"), date}})
                      .toInt();
    for (int n : fileDayNumbers(date))
        highest = std::max(highest, n);
    return std::max(highest, 0) + 1;
}

PaymentFilePair WritePaymentFiles(db::Database& year, const QDate& date, const QString& account,
                                  const QString& dayNumberText, const PaymentFileHeader& header,
                                  const QList<qint64>& records)
{
    bool isNumber = false;
    const QString typed = dayNumberText.trimmed();
    const int day = typed.toInt(&isNumber);
    if (!isNumber || typed.size() >= 3 || day < 1)
        throw db::Refused(QStringLiteral("Nije dobar format polja [Sledeći redni broj u toku dana]"));
    if (!date.isValid())
        throw db::Refused(QStringLiteral("Datum nije ispravan. Fajlovi nisu napravljeni."));
    const QString folder = ensureFolder(date);
    const QString name = PaymentFileName(date, day);

    db::Transaction t(year);
    // checked again where no other workstation can stamp or write meanwhile
    if (DayNumberUsed(year, date, day)) {
        const int next = NextDayNumber(year, date);
        throw db::Refused(QStringLiteral("Redni broj %1 je za %2 vec upotrebljen (fajlovi %3 su vec napravljeni). %4\n"
                                         "Fajlovi nisu napravljeni.")
                              .arg(day)
                              .arg(date.toString(QStringLiteral("dd.MM.yyyy")), name,
                                   next <= 99 ? QStringLiteral("Sledeci slobodan redni broj je %1.").arg(next)
                                              : QStringLiteral("Za taj dan nema slobodnog rednog broja (najvise 99).")));
    }
    // the places of the orders chosen, each once, in the order given
    QHash<qint64, qsizetype> place;
    place.reserve(records.size());
    for (qint64 r : records)
        if (!place.contains(r))
            place.insert(r, place.size());
    const qsizetype count = place.size();
    // the summary record holds the count in five digits
    if (count > 99999)
        throw db::Refused(QStringLiteral("Izabrano je %1 naloga, a polje \"Ukupan broj naloga\" zbirnog sloga prima najvise "
                                         "99999. Izaberite manje naloga.\nFajlovi nisu napravljeni.")
                              .arg(count));
    // Each chosen order is laid out as its row is read, into one order it
    // reuses (no text of its own per cell): its record and its object go to
    // the end of the bytes read so far, and both files are put together in
    // the order chosen once every row is read.
    struct Laid {
        bool met = false;
        qsizetype record = 0, recordSize = 0, object = 0, objectSize = 0;
        QString problem;
    };
    std::vector<Laid> laid(static_cast<size_t>(count));
    const QString yymmdd = date.toString(QStringLiteral("yyMMdd")), expected = expectedDate(date);
    const QString debtor = NormaliseAccount(header.labelAccount, false);
    // The text file's records follow room for its label and summary records,
    // and the objects follow one another as the JSON writes them: when the
    // rows come in the order chosen (the usual case: the list's order), both
    // are the files as they stand.
    const qsizetype headRoom = 2 * 252;
    Cp1250Text body(headRoom + qsizetype(252) * count), objects(qsizetype(600) * count + 16);
    body.resize(headRoom, QLatin1Char(' '));
    objects += QLatin1String("[\r\n");
    PaymentFileOrder o;
    QString scratch;
    Currency total;
    qsizetype laidCount = 0;
    bool inOrder = true;
    {
        db::RowReader r(year, PaymentFileOrdersStatement(false), {{QStringLiteral("d"), date}, {QStringLiteral("a"), account}});
        while (r.next()) {
            const auto it = place.constFind(r.integer(1));
            if (it == place.constEnd())
                continue;
            Laid& l = laid[size_t(*it)];
            l.met = true;
            readOrder(r, o);
            l.problem = OrderProblem(o);
            if (!l.problem.isEmpty())
                continue;
            total = total + RoundHalfEven2(o.iznos);
            l.record = body.size();
            appendOrderRecord(body, o, yymmdd);
            body += kCrLf;
            l.recordSize = body.size() - l.record;
            if (laidCount > 0)
                objects += QLatin1String("  },\r\n");
            l.object = objects.size();
            appendOrderJson(objects, o, debtor, expected, scratch);
            l.objectSize = objects.size() - l.object;
            inOrder = inOrder && *it == laidCount;
            ++laidCount;
        }
    }
    // refused in the order given: the first order no longer unsent or not fit for a file
    QByteArray ids;   // the stamp's list, a JSON array of the records
    ids.reserve(count * 12 + 2);
    ids += '[';
    qsizetype i = 0;
    for (qint64 rec : records) {
        const qsizetype at = place.value(rec);
        const Laid& l = laid[size_t(at)];
        if (!l.met)
            throw db::Refused(QStringLiteral("Nalog %1 vise nije medju neposlatim nalozima za %2 i racun %3 (u medjuvremenu "
                                             "je poslat, izmenjen ili obrisan). Osvezite spisak.\nFajlovi nisu napravljeni.")
                                  .arg(rec)
                                  .arg(date.toString(QStringLiteral("dd.MM.yyyy")), account));
        if (!l.problem.isEmpty())
            throw db::Refused(l.problem + QStringLiteral("\nFajlovi nisu napravljeni."));
        if (at != i)   // a record given again
            continue;
        if (i++ > 0)
            ids += ',';
        ids += QByteArray::number(rec);
    }
    ids += ']';
    // and the total in para in fifteen
    if (const QString para = Para(total); para.size() > 15)
        throw db::Refused(QStringLiteral("Ukupan iznos izabranih naloga (%1 para) ne staje u polje \"Ukupan iznos\" zbirnog "
                                         "sloga (najvise 15 cifara). Izaberite manje naloga.\nFajlovi nisu napravljeni.")
                              .arg(para));
    const QString head = LabelRecord(header, date, day, int(count), total) + kCrLf +
                         SummaryRecord(header, date, int(count), total) + kCrLf;
    Cp1250Text* text = &body;
    Cp1250Text* json = &objects;
    std::optional<Cp1250Text> orderedText, orderedJson;
    if (inOrder && head.size() == headRoom) {
        body.overwrite(0, head);
        objects += count > 0 ? QLatin1String("  }\r\n]\r\n") : QLatin1String("]\r\n");
    } else {
        // put together in the order chosen
        text = &orderedText.emplace(body.size() + 8);
        *text += head;
        json = &orderedJson.emplace(objects.size() + 16);
        *json += QLatin1String("[\r\n");
        const QByteArrayView recordBytes = body.bytes(), objectBytes = objects.bytes();
        i = 0;
        for (qint64 rec : records) {
            const qsizetype at = place.value(rec);
            if (at != i)
                continue;
            const Laid& l = laid[size_t(at)];
            text->append(recordBytes.sliced(l.record, l.recordSize));
            json->append(objectBytes.sliced(l.object, l.objectSize));
            *json += ++i == count ? QLatin1String("  }\r\n") : QLatin1String("  },\r\n");
        }
        *json += QLatin1String("]\r\n");
    }
    if (year.exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = :n WHERE \"intRB_Dan\" IS NULL AND \"Record\" IN "
                                 "(SELECT value FROM json_each(:r))"),
                  {{QStringLiteral("n"), day}, {QStringLiteral("r"), QString::fromLatin1(ids)}})
        != count)
        throw db::Refused(QStringLiteral("Nalozi su u medjuvremenu poslati. Fajlovi nisu napravljeni."));

    PaymentFilePair pair;
    pair.txt = core::joinPath(folder, name + QStringLiteral(".txt"));
    pair.json = core::joinPath(folder, name + QStringLiteral(".json"));
    pair.count = int(count);
    pair.total = total;
    Leftovers left;
    left.files << writeTemporary(folder, name + QStringLiteral(".txt"), text->bytes());
    step("text written");
    left.files << writeTemporary(folder, name + QStringLiteral(".json"), json->bytes());
    step("json written");
    // renamed only when both are whole; a name that exists is never replaced
    const QString targets[2] = {pair.txt, pair.json};
    for (int i = 0; i < 2; ++i) {
        if (!QFile::rename(left.files[i], targets[i]))
            throw db::Refused(QStringLiteral("Fajl \"%1\" ne moze da se napravi. Fajlovi nisu napravljeni.").arg(targets[i]));
        left.files[i] = targets[i];
        step("renamed");
    }
    t.commit();
    left.files.clear();
    return pair;
}

int ClearDayNumber(db::Database& year, int dayNumber, const QList<qint64>& records)
{
    db::Transaction t(year);
    int n = 0;
    for (qint64 r : records) {
        const int cleared = year.exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = NULL WHERE \"Record\" = :r AND "
                                                     "\"intRB_Dan\" = :n"),
                                      {{QStringLiteral("r"), r}, {QStringLiteral("n"), dayNumber}});
        // another workstation cleared it, or sent it again under another number
        if (cleared == 0)
            throw db::Refused(QStringLiteral("Nalog %1 vise nema redni broj %2 (u medjuvremenu je promenjen ili obrisan). "
                                             "Osvezite spisak.\nNijednom nalogu redni broj nije obrisan.")
                                  .arg(r)
                                  .arg(dayNumber));
        n += cleared;
    }
    t.commit();
    return n;
}

} // namespace payments
