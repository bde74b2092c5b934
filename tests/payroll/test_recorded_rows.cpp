// Rows drawn from a seed across the kinds of rows (one part, first and second
// part, advance), employments, schedules, hours, stored inputs, switches of
// the constants and options and first parts, calculated by the regular, the
// old-rules and the correction calculation and compared column by column with
// results recorded from the calculation (tests/fixtures/payroll/recorded_rows.txt).
// A deliberate change of the rules records the file again
// (RULENDO_RECORD_ROWS=1 test_payroll --gtest_filter='RecordedRows.*'); its
// diff names the rows the change moved.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include <QMap>
#include <QTextStream>
#include <algorithm>
#include <random>
#include "payroll/Correction.h"
#include "tests/payroll/CalcFixture.h"

using namespace payroll;
using namespace payroll::testing;

namespace {

// Rows per generator function, so the file holds twice as many lines; another value fails the size
// check until the file is recorded again.
constexpr int kRows = 300;
const char* const kFile = RULENDO_TEST_FIXTURES "/payroll/recorded_rows.txt";

// Draws from a generator whose output the standard fixes (no distribution
// objects: their results differ between libraries).
struct Draw {
    std::mt19937 g;
    explicit Draw(unsigned seed) : g(seed) {}
    // A number in 0..n-1 from one step of the generator; n must be positive, since 0 would divide
    // by zero.
    int pick(int n) { return int(g() % unsigned(n)); }
    // Both ends are included: between(3, 5) is 3 + pick(3).
    int between(int lo, int hi) { return lo + pick(hi - lo + 1); }
    bool chance(int percent) { return pick(100) < percent; }
    // a decimal amount between lo and hi with the given number of decimals
    Num amount(int lo, int hi, int decimals = 2)
    {
        int scale = 1;
        for (int i = 0; i < decimals; ++i)
            scale *= 10;
        // Draws a whole number of the smallest units, so the amount is exact: amount(3, 60) takes
        // 300 + pick(5701), which is 3.00 to 60.00. The range times the scale must fit an int.
        return Num::fraction(Num::Int(lo) * scale + pick((hi - lo) * scale + 1), scale);
    }
};

// The loops draw in the order of this list, so adding, removing or moving a name shifts the later
// draws of a row and changes the recorded results. The same holds for the two lists below.
const char* const kAbsences[] = {"121s", "122s", "122as", "123s", "124s", "131s", "131as",
                                 "132s", "141s", "141as", "142s", "143s", "144s"};
const char* const kExtraHours[] = {"2s", "2as", "2bs", "2cs", "112s", "112as", "111s", "3s"};
const char* const kKonstFlags[] = {"PR_bln",     "PRN_bln",    "PRDP_bln",         "PRDPN_bln",      "DP_bln",
                                   "DPN_bln",    "N_bln",      "T_bln",            "PRSI_bln",       "Staresinstvo_bln",
                                   "PrekoNorme_bln", "OstDod_bln", "GO_bln",       "DRNAK_bln",      "BOLDO3060_bln",
                                   "PO_bln",     "TPB_bln",    "BlnMR_IZVAN_TP",   "GOKor_bln",      "DrzVerKor_bln",
                                   "Bol30Kor_bln", "POKor_bln"};

// Unmatched has the dates and Deo of a second part but the St of a one-part row.
enum class Kind { OnePart, FirstPart, SecondPart, Advance, Unmatched };

struct Period {
    Kind kind;
    int month;   // 0: December of the year before
    // Half-open: nextMonth is the first day after the month.
    QDate monthStart, nextMonth;
};

Period drawPeriod(Draw& d)
{
    Period p;
    const int k = d.pick(20);
    // Of 20 equally likely values, 8 give one part, 4 a first part, 5 a second part, 2 an advance
    // and 1 an unmatched row.
    p.kind = k < 8 ? Kind::OnePart : k < 12 ? Kind::FirstPart : k < 17 ? Kind::SecondPart : k < 19 ? Kind::Advance
                                                                                                 : Kind::Unmatched;
    p.month = d.chance(5) ? 0 : d.between(1, 12);
    p.monthStart = p.month == 0 ? QDate(2023, 12, 1) : QDate(2024, p.month, 1);
    p.nextMonth = p.monthStart.addMonths(1);
    return p;
}

Values rowOf(const Period& p)
{
    Values r;
    const QDate sixteenth(p.monthStart.year(), p.monthStart.month(), 16);
    r.set(QStringLiteral("Mesec"), p.month);
    // Stays 2024 for month 0 too, whose dates lie in December 2023.
    r.set(QStringLiteral("Godina"), 2024);
    r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Obracun zarada"));
    r.set(QStringLiteral("1d"), 22);
    int deo = 1;
    QString st = QStringLiteral("1");
    // Do is the day after the last one, so a first half ends on the 16th and a second half begins
    // on it.
    QDate od = p.monthStart, doo = p.nextMonth;
    switch (p.kind) {
    case Kind::OnePart: break;
    case Kind::FirstPart: st = QStringLiteral("2"), doo = sixteenth; break;
    case Kind::SecondPart: deo = 2, st = QStringLiteral("2"), od = sixteenth; break;
    case Kind::Advance:
        st = QStringLiteral("2"), doo = sixteenth;
        r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Akontacija"));
        break;
    case Kind::Unmatched: deo = 2, od = sixteenth; break;
    }
    r.set(QStringLiteral("Deo"), deo);
    r.setText(QStringLiteral("St"), st);
    r.setDate(QStringLiteral("Od"), od);
    r.setDate(QStringLiteral("Do"), doo);
    // 1 for rows that run to the end of the month, whose Do falls on the 1st; 0 for a first part
    // and an advance, which end on the 16th.
    r.set(QStringLiteral("Int1DeoAkontacija"), doo.day() == 1 && p.kind != Kind::Advance ? 1 : 0);
    return r;
}

// The employee, constants and options every calculation reads.
void drawCommon(Draw& d, const Period& p, Values& e, Values& k, Values& o)
{
    // The worked example supplies the starting values, so a key not drawn below keeps the
    // example's value.
    const CalcInput w = WorkedExampleInput();
    e = w.employee;
    k = w.konst;
    o = w.options;
    // One row in 20 starts work inside the month, on its 2nd to 28th day, and one in 20 only after
    // it; the others get a date from 1985 to 2023. Days stop at 28 so that the date exists in any
    // month.
    const int start = d.pick(20);
    if (start == 0)
        e.setDate(QStringLiteral("Pocetak radnog odnosa"), p.monthStart.addDays(d.between(1, 27)));
    else if (start == 1)
        e.setDate(QStringLiteral("Pocetak radnog odnosa"), p.nextMonth.addDays(d.between(0, 20)));
    else
        e.setDate(QStringLiteral("Pocetak radnog odnosa"), QDate(d.between(1985, 2023), d.between(1, 12), d.between(1, 28)));
    // Drawn independently of the start, so employment may end before it begins. 0 ends inside the
    // month, 1 after it, 2 before it; the other 17 values leave the example's end.
    const int end = d.pick(20);
    if (end == 0)
        e.setDate(QStringLiteral("Kraj radnog odnosa"), p.monthStart.addDays(d.between(1, 27)));
    else if (end == 1)
        e.setDate(QStringLiteral("Kraj radnog odnosa"), p.nextMonth.addDays(d.between(0, 40)));
    else if (end == 2)
        e.setDate(QStringLiteral("Kraj radnog odnosa"), p.monthStart.addDays(-d.between(1, 40)));
    const int schedule = d.pick(10);
    if (schedule == 0) {   // part time
        for (const char* day : {"Pon", "Uto", "Sre", "Cet", "Pet"})
            e.set(QString::fromLatin1(day), 6);
        // Five days of 6 hours are 30 of a 40-hour week, hence 75.
        e.set(QStringLiteral("ProcNepRV"), 75);
    } else if (schedule == 1) {   // a Saturday too
        e.set(QStringLiteral("Sub"), 4);
    } else if (schedule == 2) {   // a short Friday
        e.set(QStringLiteral("Pet"), 4);
        e.set(QStringLiteral("ProcNepRV"), 90);
    }
    e.set(QStringLiteral("UkKoef"), d.amount(3, 60));
    e.set(QStringLiteral("radgod"), d.between(0, 40));
    if (d.chance(10))
        e.set(QStringLiteral("Ugovorena plata"), d.amount(30000, 200000));
    if (d.chance(15))
        e.set(QStringLiteral("Staresinstvo_flt"), d.amount(0, 1));
    if (d.chance(10))
        e.set(QStringLiteral("PrekoNormeProc"), d.between(5, 20));
    if (d.chance(10)) {
        const int degrees[] = {2, 3, 4, 6};
        e.set(QStringLiteral("Beneficirani staz"), degrees[d.pick(4)]);
        // Rates are set for all four degrees, not just for the one the employee was given.
        for (int g : degrees)
            k.set(QStringLiteral("Bene PIO %1").arg(g), d.amount(1, 6));
    }
    if (d.chance(10)) {
        e.setFlag(QStringLiteral("Samodorpinos"), true);
        e.set(QStringLiteral("Samodoprinos Procenat"), d.amount(1, 3));
    }

    const Num price = d.amount(2500, 3500);
    k.set(QStringLiteral("Cena rada za nejjedn rad"), price);
    // The old price equals the current one in about 70 % of rows and is drawn separately in the
    // rest; the net price below follows the same pattern.
    k.set(QStringLiteral("DblBrutoStari"), d.chance(30) ? d.amount(2500, 3500) : price);
    const Num net = d.amount(1700, 2500);
    k.set(QStringLiteral("NetoCenaRada"), net);
    k.set(QStringLiteral("DblNetoStari"), d.chance(30) ? d.amount(1700, 2500) : net);
    if (d.chance(15))
        k.set(QStringLiteral("DblNetoGranica"), d.amount(15000, 60000));
    if (d.chance(8))
        k.set(QStringLiteral("DblMinNetoCas"), d.amount(150, 300));
    k.set(QStringLiteral("Dod minuli"), d.chance(50) ? N("0.4") : N("0.5"));
    k.set(QStringLiteral("HR_NeoporeziviIznos"), d.chance(10) ? d.amount(40000, 90000) : d.amount(15000, 25000));
    if (d.chance(35))
        k.set(QStringLiteral("Korektivni faktor"), d.amount(0, 1));
    // Includes both extremes, no advance at all and the full 100 %.
    const int advance[] = {50, 60, 0, 100};
    k.set(QStringLiteral("ProcAkontacije"), advance[d.pick(4)]);
    k.set(QStringLiteral("PIO_Posl"), d.amount(10, 12));
    if (d.chance(30))
        k.set(QStringLiteral("Zaposljavanje_Posl"), N("0.5"));
    for (const char* c : {"Rad duzi od rv", "PRN", "PRDP", "PRDPN", "Rad nocu", "DPN"})
        k.set(QString::fromLatin1(c), d.between(20, 60));
    k.set(QStringLiteral("Rad za praz"), d.between(100, 150));
    k.set(QStringLiteral("Dod teren"), d.between(1, 5));
    k.set(QStringLiteral("Prosecna zarada u priv"), d.amount(60000, 90000));
    k.set(QStringLiteral("Prosecna zarada"), d.amount(60000, 90000));
    k.set(QStringLiteral("Bolovanje preko 30 dana"), 65);
    k.set(QStringLiteral("Porodiljsko"), 100);
    k.set(QStringLiteral("Porez na fon zarada"), d.pick(3));
    // Each flag is written whichever way the draw falls, so none of these keeps the example's
    // value.
    for (const char* f : kKonstFlags)
        k.setFlag(QString::fromLatin1(f), d.chance(30));

    o.setFlag(QStringLiteral("blnKorBrutoNeto"), d.chance(80));
    o.setFlag(QStringLiteral("Naknade_prosek"), d.chance(30));
    o.set(QStringLiteral("NajnizaOsnovica"), d.amount(25000, 45000));
    // The low range starts at 40000 while the lowest base reaches 45000, so a few rows can have a
    // highest base below the lowest one.
    o.set(QStringLiteral("NajvisaOsnovica"), d.chance(15) ? d.amount(40000, 90000) : d.amount(200000, 400000));
}

// Hours and stored inputs of a row; a second part is given the month's hours
// and its first part a share of them.
void drawHours(Draw& d, Values& row, Values* firstHalf)
{
    // For a second part, each absence drawn costs one more draw, which decides whether the first
    // half gets about half of the hours: 24 gives it 12. With a null firstHalf that draw is not
    // made.
    for (const char* h : kAbsences)
        if (d.chance(12)) {
            // Mostly whole days, 8 to 40 hours; otherwise tenths of an hour from 1.0 to 30.0.
            const Num hours = d.chance(80) ? Num(8 * d.between(1, 5)) : d.amount(1, 30, 1);
            row.set(QString::fromLatin1(h), hours);
            if (firstHalf && d.chance(60))
                firstHalf->set(QString::fromLatin1(h), (hours / 2).roundWhole());
        }
    for (const char* h : kExtraHours)
        if (d.chance(10))
            row.set(QString::fromLatin1(h), d.between(1, 24));
    if (d.chance(10))
        row.set(QStringLiteral("6"), d.amount(0, 3000));
    if (d.chance(15))
        row.set(QStringLiteral("6a"), d.amount(0, 5000));
    if (d.chance(10))
        row.set(QStringLiteral("7"), d.between(0, 20));
    // Written in every row, unlike the other inputs here, which are left unset when their draw
    // fails.
    row.set(QStringLiteral("7a"), d.chance(25) ? Num(d.between(0, 30)) : Num());
    if (d.chance(10))
        row.set(QStringLiteral("13"), d.amount(0, 5000));
    if (d.chance(10))
        row.set(QStringLiteral("152"), d.amount(0, 8000));
    if (d.chance(50))
        row.set(QStringLiteral("Prosek3Mes"), d.amount(150, 400));
}

// Column names are canonical in lower case; each changed column as name=value,
// numbers exact (numerator/denominator), texts and dates as they are.
QString canonical(const Values& row)
{
    // The map sorts by name, so the order in which the calculation wrote the columns does not
    // affect the digest.
    QMap<QString, QString> out;
    for (const QString& n : row.changed()) {
        QString v;
        // The null test comes first, then text, then date; whatever is left, including a column
        // with an empty text, is written as a number.
        if (row.isNull(n))
            v = QStringLiteral("~");
        else if (!row.text(n).isEmpty())
            v = QLatin1Char('"') + row.text(n) + QLatin1Char('"');
        else if (row.date(n).isValid())
            v = row.date(n).toString(Qt::ISODate);
        else
            v = row.num(n).toString();
        out.insert(n.toLower(), v);
    }
    QStringList parts;
    for (auto it = out.cbegin(); it != out.cend(); ++it)
        parts << it.key() + QLatin1Char('=') + it.value();
    return parts.join(QLatin1Char(';'));
}

// One recorded line: the kind and number of the row, a digest of every changed
// column and, to read, the figures a user checks first.
QString line(const char* what, int i, const Values& row, const QString& outcome)
{
    // The outcome is hashed together with the columns, so a kept and a refused row differ even
    // when their columns agree. 24 hex digits keep 96 bits of the hash.
    const QByteArray digest =
        QCryptographicHash::hash((outcome + canonical(row)).toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    // Digest and outcome go into one arg call, which replaces both places at once, so a percent
    // sign in an error text is not taken for a placeholder.
    QString s = QStringLiteral("%1 %2 %3 %4").arg(QString::fromLatin1(what)).arg(i).arg(QString::fromLatin1(digest), outcome);
    // Shown rounded to two decimals, while the digest covers exact values; a line can therefore
    // differ in its digest alone.
    for (const char* c : {"1s", "MinRad22", "OsnovicaPorez", "23", "24", "27"})
        if (row.changed().contains(QString::fromLatin1(c), Qt::CaseInsensitive))
            s += QStringLiteral(" %1=%2").arg(QString::fromLatin1(c), row.num(QString::fromLatin1(c)).round2().toString());
    return s;
}

// The first half of a second part's month: its share of the absences and the
// named inputs of the row.
Values firstHalfOf(const Period& p, const Values& firstHalf, const Values& row,
                   std::initializer_list<const char*> inputs)
{
    // A copy of the period with another kind, so rowOf gives the same month ending on the 16th.
    Period first = p;
    first.kind = Kind::FirstPart;
    Values fr = rowOf(first);
    for (const char* h : kAbsences)
        if (firstHalf.has(QString::fromLatin1(h)))
            fr.set(QString::fromLatin1(h), firstHalf.num(QString::fromLatin1(h)));
    // Inputs are copied whole, not shared out like the absences. The regular calculation names six
    // of them, the correction none.
    for (const char* c : inputs)
        if (row.has(QString::fromLatin1(c)))
            fr.set(QString::fromLatin1(c), row.num(QString::fromLatin1(c)));
    return fr;
}

// What a calculation did: calculated (and the first part's mark), kept, or refused and why.
template <typename F>
QString outcomeOf(F&& calculate)
{
    // Works for both calculations because each result has calculated and firstPartOsn2. An
    // exception other than ArithmeticError passes through and fails the test.
    try {
        const auto r = calculate();
        QString outcome = r.calculated ? QStringLiteral("calculated") : QStringLiteral("kept");
        if (r.firstPartOsn2)
            outcome += QStringLiteral("/osn2=%1").arg(*r.firstPartOsn2);
        return outcome;
    } catch (const ArithmeticError& e) {
        // Runs of white space become single underscores, so the reason stays one word on one line;
        // a line break in it would split the record when the file is read back.
        return QStringLiteral("refused:") +
               QString::fromUtf8(e.what()).simplified().replace(QLatin1Char(' '), QLatin1Char('_'));
    }
}

QString regularRow(int i)
{
    // Each row has its own seed, so it can be drawn alone and does not depend on the rows before
    // it. Within a row the order of draws is part of the record: a new draw in the middle changes
    // what follows.
    Draw d(41000u + unsigned(i));
    const Period p = drawPeriod(d);
    Values row = rowOf(p);
    CalcInput in;
    in.activeYear = 2024;
    drawCommon(d, p, in.employee, in.konst, in.options);
    Values firstHalf;
    drawHours(d, row, p.kind == Kind::SecondPart ? &firstHalf : nullptr);
    in.oldRules = d.chance(25);
    if (d.chance(40)) {
        in.newPayrollRun = true;
        const int months = d.between(0, 14);
        // Zero months is possible, which gives a new run with an empty history.
        for (int m = 0; m < months; ++m)
            in.history.push_back({d.amount(20000, 150000), Num(d.between(120, 184)), d.chance(20) ? d.amount(0, 5000) : Num()});
    }
    if (d.chance(5)) {
        in.manualAverageSet = true;
        in.manualAverage = d.amount(150, 400);
    }
    if (d.chance(10))
        in.dialogOwnAmount = d.amount(1000, 20000);
    if (d.chance(30)) {
        in.deductions = d.amount(0, 15000);
        in.unionDues = d.amount(0, 1000);
    }
    if (p.kind == Kind::SecondPart) {
        in.secondPartWithoutOwnSources = d.chance(15);
        // the first half calculated before, as the month's earlier part
        Values fr = firstHalfOf(p, firstHalf, row, {"6", "6a", "7", "7a", "13", "152"});
        // Copied before firstPart and earlierGross are set, so the first half is calculated
        // without an earlier part but with the same employee, constants, deductions and rules.
        CalcInput fin = in;
        fin.secondPartWithoutOwnSources = false;
        // A first half that is kept or refused leaves firstPart unset, and the second part is then
        // calculated without it; the refusal itself is not recorded.
        try {
            if (Calculate(fr, fin).calculated) {
                in.firstPart = FirstPartOf(fr);
                in.earlierGross = StoredNum(fr, "MinRad22");
            }
        } catch (const ArithmeticError&) {
        }
    }
    // Clears the marks left by the drawn inputs, so that canonical sees the columns the
    // calculation writes.
    row.clearChanged();
    // The calculation changes row in place, so it has to run before line reads the row. After a
    // refusal the columns already changed still enter the digest.
    const QString outcome = outcomeOf([&] { return Calculate(row, in); });
    return line(in.oldRules ? "old" : "regular", i, row, outcome);
}

QString correctionRow(int i)
{
    Draw d(52000u + unsigned(i));
    const Period p = drawPeriod(d);
    Values row = rowOf(p);
    CorrectionInput in;
    in.activeYear = 2024;
    // A fixed day keeps the record independent of the date on which the test runs.
    in.today = QDate(2024, 6, 15);
    drawCommon(d, p, in.employee, in.konst, in.options);
    Values firstHalf;
    drawHours(d, row, p.kind == Kind::SecondPart ? &firstHalf : nullptr);
    // About 30 % of the months get no rate, so the correction also meets months missing from the
    // map.
    for (const auto& key : CorrectionPastWorkMonths(p.month, 2024))
        if (d.chance(70))
            in.pastWorkRates[key] = d.chance(50) ? N("0.4") : N("0.5");
    if (d.chance(40)) {
        in.runActive = true;
        const int months = d.between(0, 4);
        for (int m = 0; m < months; ++m)
            in.history.push_back({d.amount(20000, 150000), Num(d.between(120, 184))});
    }
    if (d.chance(10))
        in.dialogOwnAmount = d.amount(1000, 20000);
    if (d.chance(30)) {
        in.deductions = d.amount(0, 15000);
        in.unionDues = d.amount(0, 1000);
    }
    if (p.kind == Kind::SecondPart) {
        // The first half gets just its dates and its share of the absences.
        Values fr = firstHalfOf(p, firstHalf, row, {});
        try {
            // Passes in itself without a copy: firstPart is still unset here and is filled after
            // the call returns.
            if (CalculateCorrection(fr, in).calculated) {
                in.firstPart = CorrectionFirstPartOf(fr);
                in.earlierGross = StoredNum(fr, "MinRad22");
            }
        } catch (const ArithmeticError&) {
        }
    }
    row.clearChanged();
    const QString outcome = outcomeOf([&] { return CalculateCorrection(row, in); });
    return line("correction", i, row, outcome);
}

QStringList allRows()
{
    // Lines are compared by position, so the regular rows must stay ahead of the corrections and
    // in the order of their numbers.
    QStringList lines;
    for (int i = 0; i < kRows; ++i)
        lines << regularRow(i);
    for (int i = 0; i < kRows; ++i)
        lines << correctionRow(i);
    return lines;
}

} // namespace

TEST(RecordedRows, EveryColumnOfEveryRowIsAsRecorded)
{
    const QStringList now = allRows();
    // The variable counts when it is set at all, whatever its value. Recording overwrites the file
    // and ends as skipped, because nothing was compared.
    if (qEnvironmentVariableIsSet("RULENDO_RECORD_ROWS")) {
        QFile f(QString::fromLatin1(kFile));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
        // The temporary stream writes out its buffer when it is destroyed at the end of this
        // statement.
        QTextStream(&f) << now.join(QLatin1Char('\n')) << '\n';
        GTEST_SKIP() << "recorded " << now.size() << " rows";
    }
    QFile f(QString::fromLatin1(kFile));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << kFile;
    // Skipping empty parts drops the one after the final line break, which would otherwise make
    // the sizes differ by one.
    const QStringList recorded = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Must stop the test on a mismatch, since the loop below indexes both lists up to the size of
    // now.
    ASSERT_EQ(recorded.size(), now.size());
    int differing = 0;
    // The counter rises for each differing line, but only the first ten are printed: with 25
    // differences, ten pairs appear and the last check reports 25.
    for (qsizetype i = 0; i < now.size(); ++i)
        if (now[i] != recorded[i] && ++differing <= 10)
            ADD_FAILURE() << "recorded: " << recorded[i].toStdString() << "\nnow:      " << now[i].toStdString();
    EXPECT_EQ(differing, 0);
}
