#include "payments/ElectronicPayment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include "payments/OrderWriter.h"
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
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

// A text of one line: CR LF, and any other control character, as one blank.
QString oneLine(const QString& s)
{
    QString out = s;
    out.replace(kCrLf, QStringLiteral(" "));
    for (QChar& c : out)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return out;
}

QString noDashes(const QString& s)
{
    QString out = s;
    out.remove(QLatin1Char('-'));
    return out;
}

// A JSON string: quotes, backslashes and control characters escaped.
QString jsonString(const QString& s)
{
    QString out = QStringLiteral("\"");
    for (QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QStringLiteral("\\\""); break;
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Digits as a JSON number: without leading zeros ("097" is no number there).
QString jsonNumber(const QString& digits)
{
    QString n = digits;
    while (n.size() > 1 && n.startsWith(QLatin1Char('0')))
        n.remove(0, 1);
    return n.isEmpty() ? QStringLiteral("0") : n;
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

PaymentFileOrder orderOf(const db::Row& r)
{
    PaymentFileOrder o;
    o.payer = r.value(0).toString();
    o.record = r.value(1).toLongLong();
    o.datum = r.value(2).toDate();
    o.racun = r.value(3).toString();
    o.primalac = r.value(4).toString();
    o.primalacNaziv = r.value(5).toString();
    o.primalacMesto = r.value(6).toString();
    o.svrha = r.value(7).toString();
    o.sifraPlacanja = r.value(8).toString();
    o.modelZaduz = r.value(9).toString();
    o.pozivZaduz = r.value(10).toString();
    o.modelOdobr = r.value(11).toString();
    o.pozivOdobr = r.value(12).toString();
    o.iznos = Currency::fromDouble(r.value(13).toDouble());
    o.dayNumber = r.value(14);
    o.eksport = r.value(15).toBool();
    return o;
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
QString writeTemporary(const QString& folder, const QString& name, const QByteArray& bytes)
{
    const QString tmp = core::joinPath(folder, QLatin1Char('.') + name + QStringLiteral(".tmp"));
    QFile::remove(tmp);
    QFile f(tmp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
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

QString FoldLetters(const QString& text)
{
    static const QHash<QChar, QChar> fold{{QChar(0x160), QLatin1Char('S')}, {QChar(0x17D), QLatin1Char('Z')},
                                          {QChar(0x161), QLatin1Char('s')}, {QChar(0x17E), QLatin1Char('z')},
                                          {QChar(0x106), QLatin1Char('C')}, {QChar(0x10C), QLatin1Char('C')},
                                          {QChar(0x110), QLatin1Char('D')}, {QChar(0x107), QLatin1Char('c')},
                                          {QChar(0x10D), QLatin1Char('c')}, {QChar(0x111), QLatin1Char('d')}};
    QString out = text;
    for (QChar& c : out)
        c = fold.value(c, c);
    return out;
}

QString NormaliseAccount(const QString& account, bool width18)
{
    QString bank, partija, control;
    const int first = account.indexOf(QLatin1Char('-'));
    const QString rest = first < 0 ? account : account.mid(first + 1);
    if (first >= 0)
        bank = account.left(first);
    const int second = rest.indexOf(QLatin1Char('-'));
    if (second >= 0) {
        partija = rest.left(second);
        control = rest.mid(second + 1);
    } else {
        control = rest;
    }
    partija = partija.size() >= 13 ? partija.left(13) : partija.rightJustified(13, QLatin1Char('0'));
    const QString joined = bank + partija + control;
    return width18 ? FitDigits(joined, 18) : joined;
}

QString FitText(const QString& value, int width)
{
    return value.size() >= width ? value.left(width) : value.leftJustified(width, QLatin1Char(' '));
}

QString FitDigits(const QString& value, int width)
{
    return value.size() >= width ? value.left(width) : value.rightJustified(width, QLatin1Char('0'));
}

QString Para(Currency amount)
{
    return QString::number(RoundHalfEven2(amount).raw() / 100);
}

QString LabelRecord(const PaymentFileHeader& h, const QDate& date, int dayNumber, int count, Currency total)
{
    return NormaliseAccount(h.labelAccount, true) + FitText(FoldLetters(h.labelName), 35)
           + FitText(FoldLetters(h.labelPlace), 10) + date.toString(QStringLiteral("ddMMyy")) + QString(48, QLatin1Char(' '))
           + dayText(dayNumber) + FitDigits(QString::number(count), 6) + FitDigits(Para(total), 18)
           + QString(106, QLatin1Char('0')) + QLatin1Char('0');
}

QString SummaryRecord(const PaymentFileHeader& h, const QDate& date, int count, Currency total)
{
    return NormaliseAccount(h.summaryAccount, true) + FitText(FoldLetters(h.summaryName), 35)
           + FitText(FoldLetters(h.summaryPlace), 10) + FitDigits(Para(total), 15) + FitDigits(QString::number(count), 5)
           + QString(159, QLatin1Char(' ')) + date.toString(QStringLiteral("yy"))
           + FitDigits(QString::number(date.dayOfYear()), 3) + QStringLiteral("13") + QLatin1Char('9');
}

QString OrderRecord(const PaymentFileOrder& o, const QDate& date)
{
    return NormaliseAccount(o.racun, true) + FitText(FoldLetters(oneLine(o.primalacNaziv)), 35)
           + FitText(FoldLetters(oneLine(o.primalacMesto)), 10) + QLatin1Char('0') + FitDigits(o.modelZaduz, 2)
           + FitText(oneLine(noDashes(o.pozivZaduz)), 23) + FitText(FoldLetters(oneLine(o.svrha)), 105)
           + QString(6, QLatin1Char(' ')) + FitDigits(o.sifraPlacanja, 3) + FitDigits(Para(o.iznos), 15)
           + FitDigits(o.modelOdobr, 2) + FitText(oneLine(noDashes(o.pozivOdobr)), 23)
           + date.toString(QStringLiteral("yyMMdd")) + QLatin1Char('1');
}

QStringList OrderJson(const PaymentFileOrder& o, const QString& debtorAccount, const QDate& date, bool last)
{
    const Currency amount = RoundHalfEven2(o.iznos);
    const qint64 para = amount.raw() / 100;
    const QString sign = para < 0 ? QStringLiteral("-") : QString();
    const qint64 whole = std::abs(para);
    QStringList members{
        QStringLiteral("\"PaymentBasis\": ") + jsonString(FoldLetters(o.svrha).left(150)),
        QStringLiteral("\"PaymentCode\": ") + jsonNumber(o.sifraPlacanja),
        QStringLiteral("\"Amount\": %1%2.%3").arg(sign).arg(whole / 100).arg(whole % 100, 2, 10, QLatin1Char('0')),
        QStringLiteral("\"DebtorBankAccount\": ") + jsonString(NormaliseAccount(debtorAccount, false))};
    if (o.modelZaduz.size() >= 2)
        members << QStringLiteral("\"DebtorCodeModel\": ") + jsonNumber(o.modelZaduz);
    members << QStringLiteral("\"DebtorCode\": ") + jsonString(noDashes(o.pozivZaduz).left(23))
            << QStringLiteral("\"CreditorName\": ") + jsonString(FoldLetters(QString(o.primalacNaziv).replace(kCrLf, QStringLiteral(" "))).left(100))
            << QStringLiteral("\"CreditorAddress\": ") + jsonString(FoldLetters(o.primalacMesto).left(200))
            << QStringLiteral("\"CreditorBankAccount\": ") + jsonString(NormaliseAccount(o.racun, true));
    if (o.modelOdobr.size() >= 2)
        members << QStringLiteral("\"CreditorCodeModel\": ") + jsonNumber(o.modelOdobr);
    members << QStringLiteral("\"CreditorCode\": ") + jsonString(noDashes(o.pozivOdobr).left(23))
            << QStringLiteral("\"UrgentPayment\": false")
            << QStringLiteral("\"ExpectedPaymentDate\": ") + jsonString(date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00"));
    QStringList lines{QStringLiteral("  {")};
    for (int i = 0; i < members.size(); ++i)
        lines << QStringLiteral("    ") + members[i] + (i + 1 < members.size() ? QStringLiteral(",") : QString());
    lines << (last ? QStringLiteral("  }") : QStringLiteral("  },"));
    return lines;
}

QString OrderProblem(const PaymentFileOrder& o)
{
    const QString who = QStringLiteral("Nalog %1 (%2, %3)").arg(o.record).arg(o.primalac, o.racun);
    if (!digitsOnly(o.sifraPlacanja))
        return who + QStringLiteral(": sifra placanja \"%1\" nije broj.").arg(o.sifraPlacanja);
    if (!digitsOnly(o.modelZaduz))
        return who + QStringLiteral(": broj modela (zaduzenje) \"%1\" nije broj.").arg(o.modelZaduz);
    if (!digitsOnly(o.modelOdobr))
        return who + QStringLiteral(": broj modela (odobrenje) \"%1\" nije broj.").arg(o.modelOdobr);
    if (o.iznos < Currency())
        return who + QStringLiteral(": iznos je negativan.");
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

QList<PaymentFileOrder> PaymentFileOrders(db::Database& year, const QDate& date, const QString& account,
                                          std::optional<int> dayNumber)
{
    const QString day = dayNumber ? QStringLiteral("s.\"intRB_Dan\" = :n") : QStringLiteral("s.\"intRB_Dan\" IS NULL");
    db::Params params{{QStringLiteral("d"), date}, {QStringLiteral("a"), account}};
    if (dayNumber)
        params.insert(QStringLiteral("n"), *dayNumber);
    QList<PaymentFileOrder> out;
    for (const db::Row& r : year.select(
             QStringLiteral("SELECT g.\"Racun_Duznik\", %1 FROM virmaniGl g JOIN virmaniStavke s ON s.\"RecGla\" = g.\"Record\" "
                            "WHERE g.\"Datum\" = :d AND g.\"Racun_Duznik\" = :a AND %2 AND %3 "
                            "UNION ALL SELECT s.\"Filter\", %1 FROM virmaniStavke s WHERE s.\"RecGla\" IS NULL AND "
                            "s.\"Datum\" = :d AND s.\"Filter\" = :a AND %2 AND %3 ORDER BY 2")
                 .arg(QLatin1String(kColumns), day, QLatin1String(kHasAccount)),
             params))
        out << orderOf(r);
    return out;
}

QList<PaymentFileOrder> UndatedOrders(db::Database& year, const QString& account)
{
    QList<PaymentFileOrder> out;
    for (const db::Row& r : year.select(
             QStringLiteral("SELECT g.\"Racun_Duznik\", %1 FROM virmaniGl g JOIN virmaniStavke s ON s.\"RecGla\" = g.\"Record\" "
                            "WHERE g.\"Datum\" IS NULL AND g.\"Racun_Duznik\" = :a AND s.\"intRB_Dan\" IS NULL AND %2 "
                            "ORDER BY 2")
                 .arg(QLatin1String(kColumns), QLatin1String(kHasAccount)),
             {{QStringLiteral("a"), account}}))
        out << orderOf(r);
    return out;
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
    QHash<qint64, PaymentFileOrder> unsent;
    for (const PaymentFileOrder& o : PaymentFileOrders(year, date, account))
        unsent.insert(o.record, o);
    QList<PaymentFileOrder> chosen;
    Currency total;
    for (qint64 r : records) {
        const auto it = unsent.constFind(r);
        if (it == unsent.constEnd())
            throw db::Refused(QStringLiteral("Nalog %1 vise nije medju neposlatim nalozima za %2 i racun %3 (u medjuvremenu "
                                             "je poslat, izmenjen ili obrisan). Osvezite spisak.\nFajlovi nisu napravljeni.")
                                  .arg(r)
                                  .arg(date.toString(QStringLiteral("dd.MM.yyyy")), account));
        if (const QString problem = OrderProblem(*it); !problem.isEmpty())
            throw db::Refused(problem + QStringLiteral("\nFajlovi nisu napravljeni."));
        chosen << *it;
        total = total + RoundHalfEven2(it->iznos);
    }
    QStringList text{LabelRecord(header, date, day, int(chosen.size()), total),
                     SummaryRecord(header, date, int(chosen.size()), total)};
    QStringList json{QStringLiteral("[")};
    for (int i = 0; i < chosen.size(); ++i) {
        text << OrderRecord(chosen[i], date);
        json << OrderJson(chosen[i], header.labelAccount, date, i + 1 == chosen.size());
    }
    json << QStringLiteral("]");
    for (const PaymentFileOrder& o : chosen)
        if (year.exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = :n WHERE \"Record\" = :r AND \"intRB_Dan\" IS NULL"),
                      {{QStringLiteral("n"), day}, {QStringLiteral("r"), o.record}})
            != 1)
            throw db::Refused(QStringLiteral("Nalog %1 je u medjuvremenu poslat. Fajlovi nisu napravljeni.").arg(o.record));

    PaymentFilePair pair;
    pair.txt = core::joinPath(folder, name + QStringLiteral(".txt"));
    pair.json = core::joinPath(folder, name + QStringLiteral(".json"));
    pair.count = int(chosen.size());
    pair.total = total;
    Leftovers left;
    left.files << writeTemporary(folder, name + QStringLiteral(".txt"), core::toCp1250(text.join(kCrLf) + kCrLf));
    step("text written");
    left.files << writeTemporary(folder, name + QStringLiteral(".json"), core::toCp1250(json.join(kCrLf) + kCrLf));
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

int ClearDayNumber(db::Database& year, const QList<qint64>& records)
{
    db::Transaction t(year);
    int n = 0;
    for (qint64 r : records)
        n += year.exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = NULL WHERE \"Record\" = :r"),
                       {{QStringLiteral("r"), r}});
    t.commit();
    return n;
}

} // namespace payments
