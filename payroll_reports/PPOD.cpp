/*
 * Computes and lays out the three-page PP OD contribution return for one payroll run.
 * `ComputePpOd` queries the payroll rows three times through `section` (up to the run's part,
 * before it, and that part alone), adds the head counts from `OdCounts`, and turns the figures
 * into text rows grouped by page in an `OdForm`. `PpOdReport` then prints those rows without
 * further arithmetic, one report per page. The two steps meet in the form's strings: an empty
 * `aop` marks a section row, and a caption ending in a bracket shifts the underline.
 */
#include "payroll_reports/PPOD.h"

#include "platform/core/Rounding.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Num;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A null sum, as SQL gives over no rows, becomes zero, so an empty selection still yields a full
// set of figures.
Num num(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }
Num R(const Num& v) { return v.roundWhole(); }

// A total of whole numbers, printed as it is.
QString totalCell(const Num& v) { return QString::number(qint64(v.toDouble())); }
// A whole number that prints "0" too (row 14).
QString wholeOrZero(const Num& v)
{
    return QString::number(qint64(core::RoundHalfUp(v.toDouble(), 0)));
}

// The rows of a statement: the run's year and month, the part condition,
// permanent staff not invalid; by work unit the unit's staff.
QString rowsOf(const OdRun& run, OdPart part, db::Params& p)
{
    // Besides returning text, this fills `p` with the values the text refers to, so both must go
    // to the same select. The text ends inside its where clause with a trailing space, which lets
    // the caller append a further "and" condition.
    p.insert(QStringLiteral("g"), run.year);
    p.insert(QStringLiteral("m"), run.month);
    p.insert(QStringLiteral("d"), run.part);
    QString sql = QStringLiteral("from ObraunStal s ");
    QString where = QStringLiteral("where ");
    // With a unit the staff table is joined in to reach the unit code; without one the subquery
    // below does the staff filtering by itself. That subquery stays in both forms, so the invalid
    // are left out by unit as well.
    if (run.unit) {
        sql = QStringLiteral("from ObraunStal s, Zaposleni z ");
        where = QStringLiteral("where s.\"Sif zaposlenog\" = z.\"Sifra\" and z.\"Status\" = 'stalno zaposlen' and "
                               "z.\"Sifra radne jedinice\" = :u and ");
        p.insert(QStringLiteral("u"), *run.unit);
    }
    // For a run of part 2, `UpTo` takes parts 1 and 2, `Before` takes part 1 and the remaining
    // case takes part 2. For part 1, `Before` matches no part numbered from 1, and the
    // earlier-paid section comes out as zeros.
    const char* op = part == OdPart::UpTo ? "<=" : part == OdPart::Before ? "<" : "=";
    return sql + where
           + QStringLiteral("s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" %1 :d and s.\"Sif zaposlenog\" in "
                            "(select \"Sifra\" from Zaposleni where \"Invalid\" = 0 and \"Status\" = 'stalno zaposlen') ")
                 .arg(QString::fromLatin1(op));
}

// Totals of one section, built in `section` from amounts already rounded to whole numbers. That is
// why `totalCell` may cut to an integer without losing anything, and why sums and differences of
// them agree with the printed figures.
struct Totals {
    Num pio, zdr, zap;            // the employees' share
    Num pioPosl, zdrPosl, zapPosl;   // the employer's
    Num employees() const { return pio + zdr + zap; }
    Num employer() const { return pioPosl + zdrPosl + zapPosl; }
    Num all() const { return employees() + employer(); }
};
// One selection of rows summed four ways: `u` over all of them, `s`, `n` and `v` over those whose
// base column holds 1, 0 and 2. In the printed rows `s` fills the `paid` column, `n` the `lowest`
// and `v` the `highest`.
struct Section {
    OdSums u, s, n, v;
    Totals t;
};

// Runs four statements over the same rows, differing in the base class alone. The contribution
// totals come from the three classes and not from `u`, so a row whose base column holds some other
// value counts in `u` but not in `t`.
Section section(db::Database& firma, const OdRun& run, OdPart part, const QString& base)
{
    Section x;
    x.u = OdStatement(firma, run, part, -1, base);
    x.s = OdStatement(firma, run, part, 1, base);
    x.n = OdStatement(firma, run, part, 0, base);
    x.v = OdStatement(firma, run, part, 2, base);
    // Each class is rounded before adding, so that the total equals the sum of the three printed
    // cells. Three classes of 100.4 give 100 + 100 + 100 = 300, where rounding the sum 301.2 would
    // give 301 and disagree with the columns.
    x.t.pio = R(x.s.pio) + R(x.n.pio) + R(x.v.pio);
    x.t.zdr = R(x.s.zdr) + R(x.n.zdr) + R(x.v.zdr);
    x.t.zap = R(x.s.zap) + R(x.n.zap) + R(x.v.zap);
    x.t.pioPosl = R(x.s.pioPosl) + R(x.n.pioPosl) + R(x.v.pioPosl);
    // Class 1 has its own employer health amount, while the other two classes take the employees'
    // figure. `OdStatement` makes the same choice in `zbirPosl` and `contributionRows` in its
    // employer health cells; the three places must change together or the row and its subtotal
    // part ways.
    x.t.zdrPosl = R(x.s.zdrPosl) + R(x.n.zdr) + R(x.v.zdr);
    // Employer and employees carry the same unemployment amount, so one sum serves both sides.
    x.t.zapPosl = x.t.zap;
    return x;
}

OdRow row(const char* no, const char* aop, const char* text)
{
    OdRow r;
    r.no = u(no);
    r.aop = u(aop);
    r.text = u(text);
    return r;
}
// The total arrives as finished text because callers differ in how they show zero: `totalCell`
// prints "0", `WholeCell` leaves the cell blank. The three base columns always go through
// `WholeCell` here, so a zero in them is blank.
OdRow row(const char* no, const char* aop, const char* text, const QString& total, const Num& paid, const Num& lowest,
          const Num& highest, const QString& account = {})
{
    OdRow r = row(no, aop, text);
    r.total = total;
    r.paid = WholeCell(paid);
    r.lowest = WholeCell(lowest);
    r.highest = WholeCell(highest);
    r.account = account;
    return r;
}

// The contribution rows of a section: 4. to 4.2.3. (or 8. to 8.2.3.).
void contributionRows(std::vector<OdRow>& first, std::vector<OdRow>& second, const Section& x, bool paidEarlier,
                      const std::array<QString, 6>& acc)
{
    const auto t = [](const Num& v) { return totalCell(v); };
    const Totals& T = x.t;
    if (!paidEarlier) {
        first.push_back(row("4.", "11", "Ukupno obracunati doprinosi (red. br. 4.1. plus red. br. 4.2)", t(T.all()),
                            x.s.doprinos2, x.n.doprinos2, x.v.doprinos2));
        first.push_back(row("4.1.", "12", "Na teret zaposlenih/primalaca naknade (red. br. 4.1.1. do red. br. 4.1.3.)",
                            t(T.employees()), x.s.zbir, x.n.zbir, x.v.zbir));
        // The accounts follow the order of the detail rows: 0 to 2 for the employees' pension,
        // health and unemployment rows, 3 to 5 for the employer's. Subtotal rows carry no account.
        // The same indexes are used for section III in `ComputePpOd`.
        first.push_back(row("4.1.1.", "13", "Za PIO", t(T.pio), x.s.pio, x.n.pio, x.v.pio, acc[0]));
        first.push_back(row("4.1.2.", "14", "Za zdravstveno osiguranje", t(T.zdr), x.s.zdr, x.n.zdr, x.v.zdr, acc[1]));
        first.push_back(row("4.1.3.", "15", "Za osiguranje za slucaj nezaposlenosti", t(T.zap), x.s.zap, x.n.zap,
                            x.v.zap, acc[2]));
        second.push_back(row("4.2.", "16", "Na teret poslodavca (red.br. 4.2.1. do 4.2.3.)", t(T.employer()),
                             x.s.zbirPosl, x.n.zbirPosl, x.v.zbirPosl));
        second.push_back(row("4.2.1.", "17", "Za PIO", t(T.pioPosl), x.s.pioPosl, x.n.pioPosl, x.v.pioPosl, acc[3]));
        second.push_back(row("4.2.2.", "18", "Za zdravstveno osiguranje", t(T.zdrPosl), x.s.zdrPosl, x.n.zdr, x.v.zdr,
                             acc[4]));
        second.push_back(row("4.2.3.", "19", "Za osiguranje za slucaj nezaposlenosti", t(T.zapPosl), x.s.zap, x.n.zap,
                             x.v.zap, acc[5]));
        return;
    }
    // The earlier-paid rows mirror rows 4. to 4.2.3. cell by cell, since section III subtracts
    // these totals from those. A change to how one set is filled has to be made in the other too.
    second.push_back(row("8.", "23", "Ukupno placeni doprinosi (red.br. 8.1. plus red.br. 8.2.)", t(T.all()),
                         x.s.doprinos2, x.n.doprinos2, x.v.doprinos2));
    second.push_back(row("8.1.", "24", "Na teret zaposlenih/primalaca naknade (red.br. 8.1.1 do 8.1.3.)",
                         t(T.employees()), x.s.zbir, x.n.zbir, x.v.zbir));
    second.push_back(row("8.1.1", "25", "Za PIO", t(T.pio), x.s.pio, x.n.pio, x.v.pio, acc[0]));
    second.push_back(row("8.1.2.", "26", "Za zdravstveno osiguranje", t(T.zdr), x.s.zdr, x.n.zdr, x.v.zdr, acc[1]));
    second.push_back(row("8.1.3.", "27", "Za osiguranje za slucaj nezaposlenosti", t(T.zap), x.s.zap, x.n.zap, x.v.zap,
                         acc[2]));
    second.push_back(row("8.2.", "28", "Na teret poslodavca (red.br. 8.2.1. do 8.2.3.)", t(T.employer()), x.s.zbirPosl,
                         x.n.zbirPosl, x.v.zbirPosl));
    second.push_back(row("8.2.1.", "29", "Za PIO", t(T.pioPosl), x.s.pioPosl, x.n.pioPosl, x.v.pioPosl, acc[3]));
    second.push_back(row("8.2.2.", "30", "Za zdravstveno osiguranje", t(T.zdrPosl), x.s.zdrPosl, x.n.zdr, x.v.zdr,
                         acc[4]));
    second.push_back(row("8.2.3.", "31", "Za osiguranje za slucaj nezaposlenosti", t(T.zapPosl), x.s.zap, x.n.zap,
                         x.v.zap, acc[5]));
}

} // namespace

// The zero test comes after rounding, so an amount such as 0.4 also prints blank, while 0.5 rounds
// up and prints "1".
QString WholeCell(const Num& v)
{
    const qint64 w = qint64(core::RoundHalfUp(v.toDouble(), 0));
    return w == 0 ? QString() : QString::number(w);
}

// Names the column that classifies a row by contribution base. Kind 2 with part 1 reads `Osn1`;
// any other combination reads `Osn2`. `OdStatement` and `OdCounts` both follow this choice for a
// run, which keeps the amounts and the head counts in the same columns of the form.
QString OdBaseColumn(const OdRun& run) { return run.st == 2 && run.part == 1 ? QStringLiteral("Osn1") : QStringLiteral("Osn2"); }

// Sums one selection of payroll rows and derives the rounded subtotals. A `baseClass` of 0, 1 or 2
// narrows the rows to that class, and a negative one takes them all, in which case `baseColumn`
// has no effect. The amounts themselves stay unrounded in the result; the three derived sums at
// the end are whole numbers.
OdSums OdStatement(db::Database& firma, const OdRun& run, OdPart part, int baseClass, const QString& baseColumn)
{
    db::Params p;
    QString sql = QStringLiteral(
                      "select money_sum(s.\"24\"), money_sum(s.\"MinRad22\"), money_sum(s.\"PIO\"), money_sum(s.\"Zdrav\"), "
                      "money_sum(s.\"BenPio\"), money_sum(s.\"Osn\"), money_sum(s.\"Zapo\"), "
                      "money_sum(s.\"OsnovicaDoprinosi\"), money_sum(s.\"DblPIOPosl\"), "
                      "money_sum(coalesce(s.\"Zdrav\", 0) + coalesce(s.\"131_Zdrav\", 0)) ")
                  + rowsOf(run, part, p);
    // A column name cannot be bound as a parameter, so it goes into the text. Comparing against
    // one name and falling back to the other keeps the caller's string itself out of the SQL.
    if (baseClass >= 0) {
        // the base column is one of two fixed names, the class a bound value
        sql += QStringLiteral("and s.\"%1\" = :c").arg(baseColumn == QLatin1String("Osn1") ? QStringLiteral("Osn1")
                                                                                          : QStringLiteral("Osn2"));
        p.insert(QStringLiteral("c"), baseClass);
    }
    // An aggregate without grouping returns one row even when nothing matches. The fields are read
    // by position, so the order of the select list and of the reads below must stay the same.
    const db::Row r = firma.select(sql, p).value(0);
    OdSums x;
    x.doprinos = num(r.value(0));
    x.zarada = num(r.value(1));
    x.pio = num(r.value(2));
    x.zdr = num(r.value(3));
    x.benpio = num(r.value(4));
    x.osn = num(r.value(5));
    x.zap = num(r.value(6));
    x.bruto = num(r.value(7));
    x.pioPosl = num(r.value(8));
    x.zdrPosl = num(r.value(9));
    // Rounded part by part, so that the subtotal equals the sum of the detail cells printed
    // beneath it.
    x.zbir = R(x.zap) + R(x.zdr) + R(x.pio);
    // In class 1 the employer's health amount is `zdrPosl`, which adds `131_Zdrav` to `Zdrav`.
    // With unemployment 10, health 100, pension 200, employer health 120 and employer pension 210,
    // `zbir` is 310, `zbirPosl` is 340 and `doprinos2` is 650.
    x.zbirPosl = R(x.zap) + R(baseClass == 1 ? x.zdrPosl : x.zdr) + R(x.pioPosl);
    // Over all classes together the employees' sum is simply doubled; the employer's own amounts
    // enter when a single class is asked for.
    x.doprinos2 = baseClass < 0 ? x.zbir * Num(2) : x.zbir + x.zbirPosl;
    return x;
}

// Returns the head counts for rows 2. and 2.1. in the order all, class 1, class 0, class 2, which
// `ComputePpOd` maps to total, paid, lowest and highest. Rows count when their column `22` is
// above zero, whatever their contributions are.
std::array<qint64, 4> OdCounts(db::Database& firma, const OdRun& run, bool partTime)
{
    // (c, d, t) of the run's kind
    const QString c = OdBaseColumn(run);
    // One part is matched by equality here, unlike the ranges of `rowsOf`. An employee with a row
    // in part 1 and another in part 2 is therefore counted once and not twice.
    const int d = run.st == 2 && run.part == 2 ? 2 : 1;
    const QString t = run.st == 1 ? QStringLiteral("1") : QStringLiteral("2");
    db::Params p{{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}, {QStringLiteral("d"), d},
                 {QStringLiteral("t"), t}};
    QString from = QStringLiteral("from ObraunStal s ");
    QString where = QStringLiteral("where ");
    // Part-time is decided by the job post, not by the employee's own row: the post's five day
    // columns must add up to less than 40. Five days of 8 make exactly 40 and stay out, five days
    // of 4 make 20 and count. `coalesce` turns an empty day into 0, as a single null would
    // otherwise make the whole sum null and drop the row.
    if (partTime) {
        from += QStringLiteral(", Zaposleni z, Sifrarnici rm ");
        where += QStringLiteral("s.\"Sif zaposlenog\" = z.\"Sifra\" and z.\"Status\" = 'stalno zaposlen' and "
                                "z.\"Sifra radno mesto\" = rm.\"Sifra\" and rm.\"Sifrarnik\" = 'Radna mesta' and "
                                "coalesce(rm.\"Pon\", 0) + coalesce(rm.\"Uto\", 0) + coalesce(rm.\"Sre\", 0) + "
                                "coalesce(rm.\"Cet\", 0) + coalesce(rm.\"Pet\", 0) < 40 and ");
        // the part-time employees of the unit whose employees row 2 counts
        if (run.unit) {
            where += QStringLiteral("z.\"Sifra radne jedinice\" = :u and ");
            p.insert(QStringLiteral("u"), *run.unit);
        }
    } else if (run.unit) {
        // The staff table is joined just for the unit filter, so without a unit the row 2. count
        // puts no condition on the employee's status.
        from += QStringLiteral(", Zaposleni z ");
        where += QStringLiteral("s.\"Sif zaposlenog\" = z.\"Sifra\" and z.\"Status\" = 'stalno zaposlen' and "
                                "z.\"Sifra radne jedinice\" = :u and ");
        p.insert(QStringLiteral("u"), *run.unit);
    }
    where += QStringLiteral("s.\"Mesec\" = :m and s.\"Godina\" = :g and s.\"Deo\" = :d and trim(s.\"St\") = :t and "
                            "s.\"22\" > 0 ");
    const QString column = c == QLatin1String("Osn1") ? QStringLiteral("Osn1") : QStringLiteral("Osn2");
    // `count` skips nulls, and a `case` without an else gives null when the class does not match.
    // One pass over the rows thus yields all four counts. A row with a null or unlisted class adds
    // to the first count alone.
    const QString sql = QStringLiteral("select count(s.\"Sif zaposlenog\"), "
                                       "count(case when s.\"%1\" = 1 then 1 end), "
                                       "count(case when s.\"%1\" = 0 then 1 end), "
                                       "count(case when s.\"%1\" = 2 then 1 end) ").arg(column)
                        + from + where;
    const db::Row r = firma.select(sql, p).value(0);
    return {r.value(0).toLongLong(), r.value(1).toLongLong(), r.value(2).toLongLong(), r.value(3).toLongLong()};
}

OdForm ComputePpOd(db::Database& firma, const OdRun& run, const QString& monthName, int activeYear,
                   const QString& unitName, const std::array<QString, 6>& acc)
{
    OdForm f;
    f.caption = u("ZA MESEC ") + monthName + u(" (konačna isplata/deo* ") + QString::number(run.part)
                + u(".) ") + QString::number(activeYear) + u(" GODINE");
    // The closing bracket doubles as a signal: `PpOdReport` looks for it at the end of the caption
    // to place the underline.
    if (run.unit)
        f.caption += QStringLiteral("   (") + unitName + QLatin1Char(')');
    // True for kind 1 and for part 2 of any kind; it decides whether the line under the caption is
    // visible.
    f.underline = run.st == 1 || run.part == 2;
    const QString base = OdBaseColumn(run);
    const Section I = section(firma, run, OdPart::UpTo, base);
    const Section II = section(firma, run, OdPart::Before, QStringLiteral("Osn1"));
    const Section III = section(firma, run, OdPart::Equal, base);
    const auto count = [](qint64 n) { return n == 0 ? QString() : QString::number(n); };

    std::vector<OdRow>& p1 = f.page1;
    p1.push_back(row("I", "", "OBRACUNATE ZARADE/NAKNADE, OSNOVICE ZA OBRACUN DOPRINOSA I OBRACUN DOPRINOSA"));
    OdRow r1 = row("1.", "01", "Obracunate zarade/naknade");
    r1.total = WholeCell(I.u.bruto);
    p1.push_back(r1);
    // Both passes fill the same four cells: first the full count for row 2., then the part-time
    // subset for row 2.1.
    for (const bool partTime : {false, true}) {
        const std::array<qint64, 4> n = OdCounts(firma, run, partTime);
        OdRow r = partTime ? row("2.1.", "03", "Zaposleni sa nepunim radnim vremenom (sadržani u red. br. 2)")
                           : row("2.", "02", "Broj zaposlenih/primalaca naknada");
        r.total = count(n[0]);
        r.paid = count(n[1]);
        r.lowest = count(n[2]);
        r.highest = count(n[3]);
        p1.push_back(r);
    }
    // Rows built from texts alone keep their amount cells empty; they are printed so that the
    // numbering and the `aop` codes of the form stay complete.
    p1.push_back(row("2.2.", "04", "Zaposleni za koje se ostvaruje oslobodjenje od placanja doprinosa(sadržani u red. br. 2)"));
    p1.push_back(row("2.2.1", "05", "Zaposleni po clanu 45 stav 1. Zakona (sadržani u red br.2)"));
    p1.push_back(row("2.2.2", "06", "Zaposleni po clanu 45 stav 2. Zakona (sadržani u red br.2)"));
    p1.push_back(row("2.2.3", "07", "Zaposleni po clanu 45a stav 1. Zakona (sadržani u red br.2)"));
    p1.push_back(row("2.2.4", "08", "Zaposleni po clanu 45a stav 2. Zakona (sadržani u red br.2)"));
    p1.push_back(row("2.2.5", "09", "Zaposleni po clanu 45b stav 1. Zakona (sadržani u red br.2)"));
    OdRow r3 = row("3.", "10", "Osnovica za obracun doprinosa", WholeCell(I.u.osn), I.s.osn, I.n.osn, I.v.osn);
    p1.push_back(r3);
    std::vector<OdRow>& p2 = f.page2;
    contributionRows(p1, p2, I, false, acc);
    p2.push_back(row("5.", "20", "Broj zaposlenih za koje se placa doprinos za staž osiguranja sa uvecanim trajanjem - "
                                 "beneficirani staž (sadržan u rednom broju 2)"));
    p2.push_back(row("6.", "21", "Doprinos za PIO za beneficirani staž"));
    p2.push_back(row("II", "", "RANIJE ISPLACENI DEO ZARADE/NAKNADE I PLACENI DOPRINOSI"));
    OdRow r7 = row("7.", "22", "Ranije isplaceni deo zarade/naknade");
    r7.total = WholeCell(II.u.osn);
    p2.push_back(r7);
    contributionRows(p2, p2, II, true, acc);
    p2.push_back(row("9.", "32", "Placeni doprinosi za PIO za beneficirani staž"));
    p2.push_back(row("III", "", "ZARADA ZA ISPLATU I DOPRINOSI ZA UPLATU"));
    OdRow r10 = row("10.", "33", "Zarada za isplatu (red.br. 1. minus red.br. 7.) veci od 0");
    r10.total = WholeCell(III.u.osn);
    p2.push_back(r10);

    // Section III: the differences of the totals printed above; N and V of the chosen part.
    struct Diff { const char* no; const char* aop; const char* text; Num total; Num n, v; int account; };
    // The differences use the rounded totals, so row 11. equals row 4. minus row 8. exactly as
    // printed. The lowest and highest columns come from section III itself, that is from the rows
    // of the run's own part.
    const Totals& A = I.t;
    const Totals& B = II.t;
    const Diff diffs[] = {
        {"11.", "34", "Doprinosi za uplatu (red.br.4. minus red.br. 8) veci od 0", A.all() - B.all(), III.n.doprinos2,
         III.v.doprinos2, -1},
        {"11.1.", "35", "Na teret zaposlenih/primalaca naknade (red.br.. 4.1. minus red.br. 8.1.)",
         A.employees() - B.employees(), III.n.zbir, III.v.zbir, -1},
        {"11.1.1.", "36", "Za PIO (red.br.4.1.1. minus red.br. 8.1.1.)", A.pio - B.pio, III.n.pio, III.v.pio, 0},
        {"11.1.2.", "37", "Za zdravstveno osiguranje (red.br.4.1.2. minus red.br. 8.1.2)", A.zdr - B.zdr, III.n.zdr,
         III.v.zdr, 1},
        {"11.1.3.", "38", "Za osiguranje za slucaj nezaposlenosti (red.br. 4.1.3 minus red.br. 8.1.3)", A.zap - B.zap,
         III.n.zap, III.v.zap, 2},
        {"11.2.", "39", "Na teret poslodavca (red.br. 4.2. minus red.br. 8.2.)", A.employer() - B.employer(),
         III.n.zbirPosl, III.v.zbirPosl, -1},
        {"11.2.1.", "40", "Za PIO (red.br.4.2.1. minus red.br. 8.2.1.)", A.pioPosl - B.pioPosl, III.n.pioPosl,
         III.v.pioPosl, 3},
        {"11.2.2.", "41", "Za zdravstveno osiguranje (red.br.4.2.2. minus red.br. 8.2.2)", A.zdrPosl - B.zdrPosl,
         III.n.zdr, III.v.zdr, 4},
        {"11.2.3.", "42", "Za osiguranje za slucaj nezaposlenosti (red.br. 4.2.3 minus red.br. 8.2.3)",
         A.zapPosl - B.zapPosl, III.n.zap, III.v.zap, 5},
    };
    // The paid column is what remains of the total once the other two are taken off. With 5000 in
    // row 4. and 3000 in row 8. the total is 2000; with 300 in lowest and 200 in highest, paid
    // becomes 1500. A negative account index marks a subtotal, which gets no account.
    for (const Diff& d : diffs)
        p2.push_back(row(d.no, d.aop, d.text, totalCell(d.total), d.total - d.n - d.v, d.n, d.v,
                         d.account >= 0 ? acc[std::size_t(d.account)] : QString()));
    p2.push_back(row("12.", "43", "Doprinos za uplatu - PIO za beneficirani staž (red.br. 6 minus red.br. 9.)"));

    std::vector<OdRow>& p3 = f.page3;
    p3.push_back(row("IV", "", "VIŠE PLACENI DOPRINOSI"));
    const char* const over[][3] = {
        {"13.", "44", "Više placeni doprinosi (red.br. 13.1. plus red.br. 13.2.)"},
        {"13.1.", "45", "Na teret zaposlenih/primalaca naknade (red.br. 8.1 minus  red.br. 4.1.)"},
        {"13.1.1.", "46", "Za PIO (red.br.8.1.1. minus red.br. 4.1.1.)"},
        {"13.1.2.", "47", "Za zdravstveno osiguranje (red.br.8.1.2. minus red.br. 4.1.2)"},
        {"13.1.3.", "48", "Za osiguranje za slucaj nezaposlenosti (red.br. 8.1.3 minus red.br. 4.1.3)"},
        {"13.2.", "49", "Na teret poslodavca (red.br. 8.2. do 4.2.)"},
        {"13.2.1.", "50", "Za PIO (red.br.8.2.1. minus red.br. 4.2.1.)"},
        {"13.2.2.", "51", "Za zdravstveno osiguranje (red.br.8.2.2. minus red.br. 4.2.2)"},
        {"13.2.3.", "52", "Za osiguranje za slucaj nezaposlenosti (red.br. 8.2.3 minus red.br. 4.2.3)"}};
    // The rows of section IV are printed with their captions and codes and with empty amount
    // cells.
    for (const auto& o : over)
        p3.push_back(row(o[0], o[1], o[2]));
    p3.push_back(row("V", "", "IZNOS DOPRINOSA ZA UPLATU PO UMANJENJU ZA VIŠE PLACENE DOPRINOSE"));
    const char* const pay[][3] = {
        {"14.", "53", "Doprinosi za uplatu (red.br. 11. minus red.br. 13. iz PP OD po konacnom obracunu za prethodni mesec)"},
        {"14.1.", "54", "Na teret zaposlenih/primalaca naknade (red.br. 11.1. minus red.br. 13.1. iz PP OD po konacnom obracunu za pret mesec)"},
        {"14.1.1.", "55", "Za PIO (red.br.11.1.1. minus red.br. 13.1.1. iz PP OD po konacnom obracunu za prethodni mesec)"},
        {"14.1.2.", "56", "Za zdravstveno osiguranje (red.br.11.1.2. minus red.br. 13.1.2 iz PP OD po konacnom obracunu za prethodni mesec)"},
        {"14.1.3.", "57", "Za osiguranje za slucaj nezaposlenosti (red.br. 11.1.3 minus red.br. 13.1.3 iz PP OD po konacnom obracunu za pret mesec)"},
        {"14.2.", "58", "Na teret poslodavca (red.br. 11.2. minus red.br. 13.2. iz PP OD po konacnom obracunu za prethodni mesec)"},
        {"14.2.1.", "59", "Za PIO (red.br.11.2.1. minus red.br. 13.2.1. iz PP OD po konacnom obracunu za prethodni mesec)"},
        {"14.2.2.", "60", "Za zdravstveno osiguranje (red.br.11.2.2. minus red.br. 13.2.2 iz PP OD po konacnom obracunu za prethodni mesec)"},
        {"14.2.3.", "61", "Za osiguranje za slucaj nezaposlenosti (red.br. 11.2.3 minus red.br. 13.2.3 iz PP OD po konacnom obracunu za pret mesec)"}};
    // Row 14. and its details take their amounts from the row 11. entry at the same index. `pay`
    // and `diffs` must therefore keep the same length and order; a row inserted in one of them
    // alone would shift amounts to the wrong caption or read past the end.
    for (std::size_t i = 0; i < std::size(pay); ++i) {
        const Diff& d = diffs[i];
        OdRow r = row(pay[i][0], pay[i][1], pay[i][2]);
        r.total = totalCell(d.total);
        r.paid = WholeCell(d.total - d.n - d.v);
        // These two cells print "0" where row 11. leaves a blank; the paid cell still goes blank
        // on zero.
        r.lowest = wholeOrZero(d.n);
        r.highest = wholeOrZero(d.v);
        p3.push_back(r);
    }
    return f;
}

// Draws the form code, the payer's box on the left and the tax office's box on the right into the
// top of a title band. Widths, font size and the seat and ministry wording come in through `h`, so
// that the caller decides how the boxes share the page width.
void addTaxFormHead(report::Band& t, const FirmHeader& firm, double width, const TaxFormHead& h)
{
    t.add(label(h.code).at(width - 120, 0, 120, 16).font(11, true).right());
    std::vector<std::pair<QString, QString>> lines = {{u("Isplatilac:"), firm.naziv},
                                                      {h.seat, firm.adresa + QStringLiteral(", ") + firm.mesto},
                                                      {u("PIB:"), firm.pib},
                                                      {u("Maticni broj:"), firm.maticni},
                                                      {u("Šifra delatnosti isplatioca:"), firm.delatnost}};
    if (h.paymentAccount)
        lines.push_back({u("Uplatni racun poreza na zarade:"), QString()});
    // Both boxes take their height from the number of payer lines. Five lines give 6 + 5 * 17 =
    // 91, so the frames end at 109; the payment account line makes it 108 and the end 126.
    // Whatever the caller puts below has to start lower than that.
    const double height = 6 + double(lines.size()) * 17;
    t.add(frame().at(0, 18, h.payerWidth, height));
    for (std::size_t k = 0; k < lines.size(); ++k) {
        t.add(label(lines[k].first).at(4, 22 + double(k) * 17, 150, 14).font(h.fontSize));
        t.add(label(lines[k].second).at(156, 22 + double(k) * 17, h.payerWidth - 160, 14).font(h.fontSize, true));
    }
    t.add(frame().at(width - h.officeWidth, 18, h.officeWidth, height));
    const QString office[] = {u("REPUBLIKA SRBIJA"), h.ministry, u("- PORESKA UPRAVA - "), u("Organizaciona jedinica"),
                              u("Potvrda o prijemu:")};
    for (int k = 0; k < 5; ++k)
        t.add(label(office[k]).at(width - h.officeWidth + 4, 22 + k * 17, h.officeWidth - 8, 14).font(h.fontSize, k < 3).center());
}

// Every position is counted from `top`, and the lowest line lies 54 below it. The band must be
// tall enough for that: the PP OD summary passes 86 in a band of 150, which puts the last line at
// 140.
void addTaxFormSignatures(Band& s, double top, double right, const QString& controlled)
{
    s.add(hline().at(0, top, 250, 1));
    s.add(label(u("PORESKU PRIJAVU POPUNIO")).at(0, top + 4, 250, 14).font(8).center());
    s.add(hline().at(right, top, 250, 1));
    s.add(label(u("ODGOVORNO LICE ISPLATIOCA")).at(right, top + 4, 250, 14).font(8).center());
    s.add(label(controlled).at(0, top + 26, 400, 14).font(8));
    s.add(label(u("1.")).at(0, top + 42, 20, 14).font(8));
    s.add(hline().at(20, top + 54, 200, 1));
    s.add(label(u("2.")).at(240, top + 42, 20, 14).font(8));
    s.add(hline().at(260, top + 54, 200, 1));
}

// Lends plain pointers in page order. The `OdReport` keeps ownership, so they are valid only while
// it lives.
std::vector<report::Report*> OdReport::all() const
{
    std::vector<report::Report*> r;
    for (const auto& p : pages)
        r.push_back(p.get());
    return r;
}

namespace {

constexpr double kWidth = 1047;
// Columns: Red. br., OPIS, AOP, UKUPNO, the three bases, the account.
constexpr double kX[] = {0, 52, 484, 526, 628, 730, 832, 934, kWidth};

// Draws the column captions over the grid of `kX`, with a strip of column numbers below the line
// at 44. Column `i` spans `kX[i]` to `kX[i + 1]`, which is why the array has one entry more than
// there are columns.
void columnHeader(Report& r)
{
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 58);
    h.add(frame().at(0, 0, kWidth, 58));
    const char* const heads[] = {"Red. br.", "OPIS", "Oznaka za AOP", "UKUPNO", "na isplacenu zaradu/ naknadu",
                                 "na najnižu osnovicu", "na najvišu osnovicu", "Uplatni racun javnih prihoda"};
    for (int i = 0; i < 8; ++i) {
        // Columns 4 to 6 share the heading drawn after the loop, so their own captions start lower
        // to leave room for it.
        const double top = (i >= 4 && i <= 6) ? 16 : 2;
        h.add(label(u(heads[i])).at(kX[i] + 2, top, kX[i + 1] - kX[i] - 4, 26).font(7, true).center().wrap(false));
        // The dividers inside the shared heading begin at 14, under its line, and are 30 long; the
        // others begin at 0 and are 44 long. Both kinds end at 44, where the number strip starts.
        if (i > 0)
            h.add(vline().at(kX[i], i >= 5 && i <= 6 ? 14 : 0, 1, i >= 5 && i <= 6 ? 30 : 44));
        h.add(label(QString::number(i + 1)).at(kX[i], 44, kX[i + 1] - kX[i], 13).font(7).center());
    }
    h.add(label(u("OBRACUN DOPRINOSA")).at(kX[4], 2, kX[7] - kX[4], 12).font(7, true).center());
    h.add(hline().at(kX[4], 14, kX[7] - kX[4], 1));
    h.add(hline().at(0, 44, kWidth, 1));
    r.add(std::move(h));
}

// Prints one band for each row of the given source. Cells are looked up by field name, so the
// column order here may differ from the order in `sourceOf`: the form shows the text before the
// `aop` code.
void rowsBand(Report& r, report::TableSource* rows)
{
    Band b = band(BandKind::SubDetail, QStringLiteral("Redovi"), 20);
    b.data = rows;
    b.add(frame().at(0, 0, kWidth, 20));
    const char* const cols[] = {"no", "text", "aop", "total", "paid", "lowest", "highest", "account"};
    for (int i = 0; i < 8; ++i) {
        Element e = field(QString::fromLatin1(cols[i])).at(kX[i] + 2, 1, kX[i + 1] - kX[i] - 4, 19).font(7).wrap(false);
        if (i >= 3 && i <= 6)
            e.right();
        else if (i == 2)
            e.center();
        b.add(std::move(e));
        if (i > 0)
            b.add(vline().at(kX[i], 0, 1, 20));
    }
    // the section rows stand out
    b.beforePrint = [](Context& c) {
        // The elements belong to the band and are reused from row to row, so bold is set both
        // ways; setting it just for section rows would leave the rows after them bold. Returning
        // true lets the row print.
        const bool section = c.text(QStringLiteral("aop")).isEmpty();
        for (Element& e : c.band()->elements)
            e.style.font.bold = section;
        return true;
    };
    r.add(std::move(b));
}

// The names in the list and the values in `addRow` are matched by position, so a new column has to
// be added at the same place in both.
std::unique_ptr<report::TableSource> sourceOf(const std::vector<OdRow>& rows)
{
    auto t = std::make_unique<TableSource>(QStringList{QStringLiteral("no"), QStringLiteral("aop"), QStringLiteral("text"),
                                                       QStringLiteral("total"), QStringLiteral("paid"),
                                                       QStringLiteral("lowest"), QStringLiteral("highest"),
                                                       QStringLiteral("account")});
    for (const OdRow& r : rows)
        t->addRow({r.no, r.aop, r.text, r.total, r.paid, r.lowest, r.highest, r.account});
    return t;
}

} // namespace

// Builds one landscape report for each page of the form. The title block goes on the first page
// and the explanations with the signatures on the last, while the column header, the rows and the
// footer are on all three. A form with empty pages still gives three reports.
std::unique_ptr<OdReport> PpOdReport(const OdForm& form, const FirmHeader& firm)
{
    auto od = std::make_unique<OdReport>();
    const std::vector<OdRow>* pages[] = {&form.page1, &form.page2, &form.page3};
    const char* const names[] = {"DrelkODStr1", "DrelkOdStr2", "DrelkOdStr3"};
    for (int i = 0; i < 3; ++i) {
        // The band gets a plain pointer to this source, so the source is stored in the result
        // before `rowsBand` asks for it. Each source is held by its own pointer, so growth of the
        // vector does not move it, and it has to live as long as the page that prints it.
        od->rows.push_back(sourceOf(*pages[i]));
        auto r = std::make_unique<Report>(QString::fromLatin1(names[i]));
        r->title = u("Obrazac PP OD");
        r->page.orientation = QPageLayout::Landscape;
        if (i == 0) {
            Band t = band(BandKind::Title, QStringLiteral("Naslov"), 250);
            addTaxFormHead(t, firm, kWidth,
                           {u("PP OD"), u("Sedište isplatiooca:"), u("MINISTARSTVO FINANSIJA I PRIVREDE"), false, 470, 330, 8});
            t.add(label(u("PORESKA PRIJAVA O OBRACUNATIM I PLACENIM DOPRINOSIMA ZA OBAVEZNO SOCIJALNO OSIGURANJE NA "
                          "ZARADE/NAKNADE"))
                      .at(0, 116, kWidth, 16).font(10, true).center());
            t.add(label(form.caption).at(0, 136, kWidth, 16).font(9, true).center().named(QStringLiteral("Caption")));
            Element under = hline().at(287, 152, 123, 1).named(QStringLiteral("Underline"));
            if (!form.underline)
                under.hidden();
            // A caption with the unit's name is longer, and being centred it starts further left
            // or right than the plain one, so the line gets a different position. `moveLeft` keeps
            // the width: the line then runs from 310 to 433 instead of from 287 to 410.
            if (form.caption.endsWith(QLatin1Char(')')))
                under.rect.moveLeft(310);
            t.add(under);
            const char* const payer[] = {"1. Pravno lice koje se ne finansira iz budžeta",
                                         "2. Pravno lice koje se finansira iz budžeta", "3. Strano predstavništvo",
                                         "4. Preduzetnik", "5. Fizicko lice"};
            const char* const onWhat[] = {"1. Zarada zaposlenih", "2. Zarada osnivaca i clanova preduzeca zaposlenih u svom preduzecu",
                                          "3. Razlike zarada izabranih, imenovanih i postavljenih lica",
                                          "4. Naknada za privremene i povremene poslove",
                                          "5. Naknada za privremene i povremene poslove clanu zadruge"};
            t.add(frame().at(0, 158, 340, 88));
            t.add(label(u("Isplatilac je:")).at(4, 160, 330, 12).font(7, true));
            t.add(label(u("(zaokružiti samo jedan od ponudjenih rednih brojeva)")).at(4, 171, 330, 12).font(6));
            for (int k = 0; k < 5; ++k)
                t.add(label(u(payer[k])).at(8, 183 + k * 12, 330, 12).font(7));
            t.add(frame().at(350, 158, 420, 88));
            t.add(label(u("Obracun i placanje vrši se na isplatu:")).at(354, 160, 410, 12).font(7, true));
            t.add(label(u("(zaokružiti samo jedan od ponudjenih rednih brojeva)")).at(354, 171, 410, 12).font(6));
            for (int k = 0; k < 5; ++k)
                t.add(label(u(onWhat[k])).at(358, 183 + k * 12, 410, 12).font(7));
            t.add(frame().at(780, 158, kWidth - 780, 88));
            t.add(label(u("Datum isplate:")).at(786, 162, 200, 12).font(7, true));
            t.add(hline().at(786, 196, 200, 1));
            t.add(label(u("20")).at(990, 184, 20, 12).font(7));
            t.add(label(u(".godine")).at(1000, 198, 46, 12).font(7));
            t.add(label(u("novčani iznosi unose se u dinarima,  zaokruženi na cele brojeve, a broj zaposlenih u celom broju"))
                      .at(786, 212, kWidth - 790, 30).font(6).wrap(false));
            r->add(std::move(t));
        }
        columnHeader(*r);
        rowsBand(*r, od->rows.back().get());
        // The closing block belongs to the last page alone; the loop index and the page order in
        // `pages` tie it to the rows of sections IV and V.
        if (i == 2) {
            Band s = band(BandKind::Summary, QStringLiteral("Zakljucak"), 150);
            s.add(label(u("*) Ako se zarada/naknada isplacuje u delovima, unosi se broj dela isplate koja se isplacuje za "
                          "mesec; ako je deo zarade koji se isplacuje i konacan ")).at(0, 4, kWidth, 12).font(6));
            s.add(label(u("obracun za mesec treba podvuci i rec konacna isplata. KONAČAN OBRAČUN ZA ISPLATU ZARADE MOŽE "
                          "DA SE IZVRŠI SAMO JEDNOM ZA MESEC.")).at(0, 16, kWidth, 12).font(6));
            s.add(label(u("U")).at(0, 40, 20, 14).font(8));
            s.add(hline().at(16, 52, 150, 1));
            s.add(label(u(", dana")).at(170, 40, 40, 14).font(8));
            s.add(hline().at(210, 52, 80, 1));
            s.add(label(u("200")).at(292, 40, 24, 14).font(8));
            s.add(label(u("godine")).at(330, 40, 50, 14).font(8));
            s.add(label(u("Da su iskazani podaci u ovoj poreskoj prijavi tacni, tvrdi i overava:")).at(420, 40, 400, 14).font(8));
            s.add(label(u("(M.P.)")).at(400, 80, 80, 14).font(8).center());
            addTaxFormSignatures(s, 86, 560, u("Poresku prijavu u Poreskoj upravi kontrolisali:"));
            r->add(std::move(s));
        }
        r->add(footerBand(firm, kWidth));
        od->pages.push_back(std::move(r));
    }
    return od;
}

} // namespace payroll_reports
