/*
 * Reads one payroll run's amounts from the database, lays them out as the numbered rows of the
 * form with its list by municipality, and builds a printable page for each. ComputePpOpj runs
 * three queries, through OpjStatement, OpjCount and OpjMunicipalityList, and returns an OpjForm of
 * finished texts and amounts; PpOpjReport then draws that form and never touches the database. The
 * variant picks which payroll columns feed the form, and the run picks the month, part and work
 * unit. The queries build their conditions separately from the same OpjRun, so a change to what a
 * run covers concerns formRows, OpjCount and OpjMunicipalityList alike.
 */
#include "payroll_reports/PPOPJ.h"

#include "payroll_reports/PPOD.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Num;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// SQL gives null for a sum over no rows; it becomes zero here, and WholeCell later prints that as
// a blank cell. Other values pass through double on their way to the exact number.
Num num(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }

// The payroll column of a variant's compensation (none for the ordinary form).
const char* compensation(OpjVariant v)
{
    // There is no default case, so a compiler that checks enum switches can point here when a
    // variant is added. Ordinary falls out to the null below, which callers take as the sign to
    // use the salary columns.
    switch (v) {
    case OpjVariant::Maternity: return "Poro Naknada";
    case OpjVariant::SickLeave: return "Bol30 Naknada";
    case OpjVariant::SickLeave100: return "Bol30_100 Naknada";
    case OpjVariant::Ordinary: break;
    }
    return nullptr;
}

// The run's rows of the form: by work unit the unit's permanent staff, the part always D.
QString formRows(const OpjRun& run, db::Params& p, bool& joined)
{
    // Parameters are bound in step with the text: g and m in both shapes of the query, u with a
    // unit, d with a single part. The result is a from and where clause on alias s, to which the
    // caller puts the select list in front.
    p.insert(QStringLiteral("g"), run.year);
    p.insert(QStringLiteral("m"), run.month);
    QString sql = QStringLiteral("from ObraunStal s where ");
    joined = bool(run.unit);
    if (run.unit) {
        sql = QStringLiteral("from ObraunStal s, Zaposleni z where s.\"Sif zaposlenog\" = z.\"Sifra\" and "
                             "z.\"Status\" = 'stalno zaposlen' and z.\"Sifra radne jedinice\" = :u and ");
        p.insert(QStringLiteral("u"), *run.unit);
    }
    sql += QStringLiteral("s.\"Godina\" = :g and s.\"Mesec\" = :m ");
    // With bothParts and no unit there is no condition on the part, so the whole month is summed.
    // A unit brings the condition back even when bothParts is set; ComputePpOpj and
    // OpjMunicipalityList make the same choice.
    if (!run.bothParts || run.unit) {
        sql += QStringLiteral("and s.\"Deo\" = :d ");
        p.insert(QStringLiteral("d"), run.part);
    }
    return sql;
}

} // namespace

// Labels are compared whole and exactly, accents included, so a reworded report label ends in
// nullopt and not in the ordinary form.
std::optional<OpjVariant> OpjVariantOf(const QString& label)
{
    if (label == u("Izveštaj: Obrazac PP OPJ"))
        return OpjVariant::Ordinary;
    if (label == u("Izveštaj: Obrazac PP OPJ Por"))
        return OpjVariant::Maternity;
    if (label == u("Izveštaj: Obrazac PP OPJ Bol"))
        return OpjVariant::SickLeave;
    if (label == u("Izveštaj: Obrazac PP OPJ 30Bol100"))
        return OpjVariant::SickLeave100;
    return std::nullopt;
}

// One query fetches the salary and the compensation sums together, whatever the variant;
// ComputePpOpj picks the ones it needs. Without a group by, the aggregates give a single row even
// when no payroll row matches, and its nulls turn into zeros.
OpjSums OpjStatement(db::Database& firma, const OpjRun& run)
{
    db::Params p;
    bool joined = false;
    const QString from = formRows(run, p, joined);
    // The compensation taxes are not stored but worked out from the row's own Proc_porez, and cast
    // to a whole number row by row before the sum. The total can therefore differ from the rate
    // applied to the summed compensation.
    const QString sql = QStringLiteral(
        "select money_sum(s.\"MinRad22\"), money_sum(s.\"Poro Naknada\"), money_sum(s.\"Bol30 Naknada\"), "
        "money_sum(s.\"Bol30_100 Naknada\"), money_sum(s.\"23\"), "
        "sum(cast((s.\"Poro Naknada\" * s.\"Proc_porez\" / 100) as integer)), "
        "sum(cast((s.\"Bol30 Naknada\" * s.\"Proc_porez\" / 100) as integer)), "
        "sum(cast((s.\"Bol30_100 Naknada\" * s.\"Proc_porez\" / 100) as integer)), money_sum(s.\"25\"), "
        "money_sum(s.\"PorNaFond\"), money_sum(s.\"OsnovicaPorez\"), money_sum(s.\"OsnovicaDoprinosi\"), "
        "money_sum(s.\"KorOsn\") ") + from;
    const db::Row r = firma.select(sql, p).value(0);
    OpjSums s;
    // The pointers stand in the order of the select list, and the loop copies by position. A
    // column added to or moved in the query needs the same change here and in the loop's count of
    // 13; a mismatch would compile and put amounts under wrong names.
    Num* const fields[] = {&s.zarada, &s.porZarada, &s.bol30Zarada, &s.bol100Zarada, &s.porez, &s.porPorez,
                           &s.bol30Porez, &s.bol100Porez, &s.zaisp, &s.pf, &s.osnPor, &s.osnDopr, &s.korOsn};
    for (int i = 0; i < 13; ++i)
        *fields[i] = num(r.value(i));
    return s;
}

// An employee has a row for each part paid, so the count is of distinct codes: someone paid in
// parts 1 and 2 counts once. The parts follow run.part alone, not bothParts.
qint64 OpjCount(db::Database& firma, const OpjRun& run, OpjVariant v)
{
    db::Params p{{QStringLiteral("g"), run.year}, {QStringLiteral("m"), run.month}};
    QString sql = QStringLiteral("select count(distinct s.\"Sif zaposlenog\") from ObraunStal s ");
    QString where = QStringLiteral("where ");
    if (run.unit) {
        sql += QStringLiteral(", Zaposleni z ");
        where += QStringLiteral("s.\"Sif zaposlenog\" = z.\"Sifra\" and z.\"Sifra radne jedinice\" = :u and ");
        p.insert(QStringLiteral("u"), *run.unit);
    }
    where += run.part == 2 ? QStringLiteral("s.\"Deo\" in (1, 2) ") : QStringLiteral("s.\"Deo\" = 1 ");
    // Null stands for the ordinary form, which counts the employees with MinRad22 above zero; the
    // other variants count those with their own compensation above zero.
    const char* c = compensation(v);
    where += QStringLiteral("and s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"%1\" > 0")
                 .arg(c ? QString::fromLatin1(c) : QStringLiteral("MinRad22"));
    return firma.scalar(sql + where, p).toLongLong();
}

// Groups the tax by the municipality code of the employee's record, in order of the code. The tax
// is the stored column 23 for the ordinary form, otherwise the compensation times the rate, cast
// row by row just as in OpjStatement, so that the two agree on rounding.
std::vector<OpjMunicipalityRow> OpjMunicipalityList(db::Database& firma, const OpjRun& run, OpjVariant v,
                                         const std::function<QString(const QString&)>& municipalityName)
{
    const char* c = compensation(v);
    const QString tax = c ? QStringLiteral("sum(cast((obrac.\"%1\" * obrac.\"Proc_porez\" / 100) as integer))")
                                .arg(QString::fromLatin1(c))
                          : QStringLiteral("money_sum(obrac.\"23\")");
    db::Params p{{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}, {QStringLiteral("d"), run.part}};
    QString sql = QStringLiteral("select zapo.\"Sifra opstine\", %1 from Zaposleni zapo, ObraunStal obrac where "
                                 "zapo.\"Sifra\" = obrac.\"Sif zaposlenog\" and ").arg(tax);
    if (run.unit) {
        sql += QStringLiteral("zapo.\"Sifra radne jedinice\" = :u and ");
        p.insert(QStringLiteral("u"), *run.unit);
    }
    // With both parts the municipality list covers the parts the form sums.
    sql += run.bothParts && !run.unit ? QStringLiteral("obrac.\"Deo\" <= 2 ") : QStringLiteral("obrac.\"Deo\" = :d ");
    // The text above has no :d in this case, so its value is taken out again to keep the bound
    // parameters matched to the placeholders.
    if (run.bothParts && !run.unit)
        p.remove(QStringLiteral("d"));
    sql += QStringLiteral("and obrac.\"Mesec\" = :m and obrac.\"Godina\" = :g and zapo.\"Status\" = 'stalno zaposlen' "
                          "group by zapo.\"Sifra opstine\" order by zapo.\"Sifra opstine\"");
    std::vector<OpjMunicipalityRow> out;
    int n = 0;
    for (const db::Row& r : firma.select(sql, p)) {
        const Num tax = num(r.value(1));
        // Skipping comes before the numbering, so the printed numbers have no gaps: with taxes
        // 500, 0 and 300 the rows are 1. and 2.
        if (!(tax > Num()))
            continue;
        OpjMunicipalityRow s;
        s.number = QString::number(++n) + QLatin1Char('.');
        s.sifra = r.value(0).toString();
        // The lookup may be an empty function, and calling one would throw; the name then stays
        // blank and the code still prints.
        s.naziv = municipalityName ? municipalityName(s.sifra) : QString();
        s.porez = tax;
        out.push_back(s);
    }
    return out;
}

// The decimals are fixed text added after rounding: 1234.5 becomes 1235, gets its thousands
// separator, and then ",00". Unlike WholeCell, the result is not empty for zero.
QString DinarsCell(const Num& v)
{
    return core::formatNumber(QStringLiteral("#,##0"), core::RoundHalfUp(v.toDouble(), 0)) + QStringLiteral(",00");
}

// The rows are chosen by run.year, while the caption prints activeYear; they are separate inputs.
// The unit's name is used in the caption only when the run has a unit.
OpjForm ComputePpOpj(db::Database& firma, const OpjRun& run, OpjVariant v, const QString& monthName, int activeYear,
                     const QString& unitName, const std::function<QString(const QString&)>& municipalityName)
{
    OpjForm f;
    const bool both = run.bothParts && !run.unit;
    f.caption = both ? u("za mesec ") + monthName + u(" ") + QString::number(activeYear) + u(" godine")
                     : u("za mesec ") + monthName + u(" (deo ") + QString::number(run.part) + u(".) ")
                           + QString::number(activeYear) + u(" godine");
    if (run.unit)
        f.caption += QStringLiteral("   (") + unitName + QLatin1Char(')');
    const OpjSums s = OpjStatement(firma, run);
    // Zero employees leave the cell blank, in line with WholeCell, which prints nothing for a zero
    // amount.
    const QString count = [&] {
        const qint64 n = OpjCount(firma, run, v);
        return n == 0 ? QString() : QString::number(n);
    }();
    // base1 goes to row 1 and base3 to row 3. They differ in the ordinary form by the exempt
    // amount of row 2.1: bases of 50000 and 40000 print 10000 there. A compensation is taxed in
    // full, so both bases are the same sum.
    Num base1 = s.osnDopr, base3 = s.osnPor, tax = s.porez;
    switch (v) {
    case OpjVariant::Maternity: base1 = base3 = s.porZarada; tax = s.porPorez; break;
    case OpjVariant::SickLeave: base1 = base3 = s.bol30Zarada; tax = s.bol30Porez; break;
    case OpjVariant::SickLeave100: base1 = base3 = s.bol100Zarada; tax = s.bol100Porez; break;
    case OpjVariant::Ordinary: break;
    }
    // Rows added without a count or an amount keep their printed text and show empty cells. The
    // rows print in the order of these calls, so the order here is the order of the form.
    const auto add = [&f](const char* no, const char* text, const QString& cnt = {}, const QString& amount = {}) {
        f.rows.push_back({u(no), u(text), cnt, amount});
    };
    add("I", "ZARADA I DRUGA PRIMANJA ZAPOSLENIH");
    add("1.", "Isplaćena zarada zaposlenima-osnovica poreza (član 13. stav 1. Zakona)", count, WholeCell(base1));
    add("2.", "Iznos zarade oslobodjen plaćanja poreza (2.1 + 2.2 + 2.3)");
    add("2.1.", "Poresko oslobodjenje od ____________ dinara (član 15a stav 2. Zakona)", {}, WholeCell(s.porOsl()));
    add("2.2.", "Premija za dobrovoljno zdravstveno osiguranje, odnosno penzijski doprinos u dobrovoljni penzijski "
                "fond (član 21a Zakona)  ");
    add("2.3.", "Zarada osoba sa invaliditetom zaposlenih u preduzeću za radno osposobljavanje i zapošljavanje  osoba "
                "sa invaliditetom (član 21. Zakona) ");
    add("3.", "Oporezivi iznos zarade - osnovica poreza (1 - 2)", count, WholeCell(base3));
    add("4.", "Ostala primanja zaposlenih  - osnovica poreza (clan 14. do 14b Zakona)");
    // The same tax stands in rows 5, 8 and 15, because the rows that would change it on the way
    // (4, 6, 7, 10 and 14) are left empty.
    add("5.", "Obračunati porez na zarade zaposlenih (3 + 4) x ___% ", count, WholeCell(tax));
    add("6.", "Umanjenje obračunatog poreza na osnovu novozaposlenih radnika (6.1 + 6.2 + 6.3)");
    add("6.1.", "Umanjenje obračunatog poreza po osnovu člana 21v zakona");
    add("6.2.", "Umanjenje obračunatog poreza po osnovu člana 21g zakona");
    add("6.3.", "Umanjenje obračunatog poreza po osnovu člana 21d zakona");
    add("7.", "Porez na zarade plaćen u drugoj državi");
    add("8.", "Plaćeni porez na zarade zaposlenih (5 - 6 - 7)", count, WholeCell(tax));
    add("II", "UGOVORENA NAKNADA I DRUGA PRIMANJA ZA PRIVREMENE I POVREMENE POSLOVE");
    add("9.", "Zarada - ugovorena naknada i druga primanja za privremene i povremene poslove - osnovica poreza (clan 13. "
              "stav 2. Zakona)");
    add("10.", "Obracunati i placeni porez na zarade za privremene i povremene poslove (9 x ___%)");
    add("III", "LIČNA ZARADA PREDUZETNIKA");
    add("11.", "Isplaćena lična zarada preduzetnika  (član  13. stav 3. Zakona)");
    add("12.", "Iznos lične zarade oslobodjen plaćanja poreza  (12.1 + 12.2)");
    add("12.1.", "Poresko oslobodjenje od _______ dinara (član 15a stav 2. Zakona)");
    add("12.2.", "Premija za dobrovoljno zdravstveno  osiguranje, odnosno  penzijski doprinos u dobrovoljni penzijski "
                 "fond  (član 21a Zakona)");
    add("13.", "Oporezivi iznos lične zarade - osnovica poreza  (11 - 12)");
    add("14.", "Obračunati porez na ličnu zaradu preduzetnika (13 x ____%) ");
    add("IV", "UKUPNO PLAĆENI POREZ");
    add("15.", "Ukupno plaćeni porez na zarade (8 + 10 + 14)", count, WholeCell(tax));
    f.municipalities = OpjMunicipalityList(firma, run, v, municipalityName);
    // The total under the municipality list is the sum of its rows as they print.
    Num total;
    // Rounding each row before adding keeps the list consistent on paper: taxes of 100.5 and 200.5
    // print as 101 and 201, and the total is 302, although the exact sum is 301.
    for (const OpjMunicipalityRow& r : f.municipalities)
        total += Num(qint64(core::RoundHalfUp(r.porez.toDouble(), 0)));
    f.municipalityTotal = DinarsCell(total);
    return f;
}

// The pointers are borrowed and stay valid as long as the OpjReport lives; the form comes first,
// then the municipality list.
std::vector<report::Report*> OpjReport::all() const
{
    std::vector<report::Report*> r;
    for (const auto& p : pages)
        r.push_back(p.get());
    return r;
}

namespace {

constexpr double kWidth = 718;
// Column edges: column i runs from kX[i] to kX[i + 1], so five edges make four columns. Heading,
// rows and dividers share them, and moving an edge moves all three.
constexpr double kX[] = {0, 44, 520, 610, kWidth};

// The title band of the form. The payer's box (400) and the office's box (300) fit side by side in
// the width of 718; the caption is the one ComputePpOpj made for the run.
Band officeBox(const FirmHeader& firm, const QString& caption)
{
    Band t = band(BandKind::Title, QStringLiteral("Naslov"), 212);
    addTaxFormHead(t, firm, kWidth,
                   {u("PP OPJ"), u("Sedište isplatioca:"), u("MINISTARSTVO FINANSIJA I PRIVREDE"), true, 400, 300, 7});
    t.add(label(u("PORESKA PRIJAVA O OBRAČUNATOM I PLAĆENOM POREZU NA ZARADE")).at(0, 130, kWidth, 16).font(10, true).center());
    t.add(label(caption).at(0, 150, kWidth, 14).font(9, true).center());
    t.add(label(u("Isplata izvršena: ___________ 20__. godine")).at(0, 172, 360, 14).font(8));
    t.add(label(u("Unose se celi brojevi, bez decimala")).at(kWidth - 300, 192, 300, 14).font(7).right());
    return t;
}

} // namespace

std::unique_ptr<OpjReport> PpOpjReport(const OpjForm& form, const FirmHeader& firm, const QString& place)
{
    auto out = std::make_unique<OpjReport>();
    // the form
    auto rows = std::make_unique<TableSource>(QStringList{QStringLiteral("no"), QStringLiteral("text"),
                                                          QStringLiteral("count"), QStringLiteral("amount")});
    for (const OpjRow& r : form.rows)
        rows->addRow({r.no, r.text, r.count, r.amount});
    auto r = std::make_unique<Report>(QStringLiteral("OPJstr1"));
    r->title = u("Obrazac PP OPJ");
    r->add(officeBox(firm, form.caption));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 44);
    h.add(frame().at(0, 0, kWidth, 44));
    const char* const heads[] = {"Red. br.", "OPIS", "Broj zaposl./ angaž. lica", "Iznos"};
    for (int i = 0; i < 4; ++i) {
        h.add(label(u(heads[i])).at(kX[i] + 2, 2, kX[i + 1] - kX[i] - 4, 26).font(7, true).center().wrap(false));
        h.add(label(QString::number(i + 1)).at(kX[i], 30, kX[i + 1] - kX[i], 13).font(7).center());
        if (i > 0)
            h.add(vline().at(kX[i], 0, 1, 44));
    }
    h.add(hline().at(0, 29, kWidth, 1));
    r->add(std::move(h));
    Band line = band(BandKind::SubDetail, QStringLiteral("Redovi"), 24);
    // The band keeps a plain pointer to the source. Moving the unique_ptr into out->rows further
    // down leaves the object where it is, so the pointer stays good; the report must not outlive
    // out.
    line.data = rows.get();
    line.add(frame().at(0, 0, kWidth, 24));
    const char* const cols[] = {"no", "text", "count", "amount"};
    for (int i = 0; i < 4; ++i) {
        Element e = field(QString::fromLatin1(cols[i])).at(kX[i] + 2, 1, kX[i + 1] - kX[i] - 4, 22).font(7).wrap(false);
        if (i >= 2)
            e.right();
        line.add(std::move(e));
        if (i > 0)
            line.add(vline().at(kX[i], 0, 1, 24));
    }
    // Section rows carry a Roman numeral without a dot ("II"), the others end in one ("2.1."), and
    // that is how the headings are told apart. The weight is set both ways on each row, since the
    // band's elements are reused and bold would otherwise carry over.
    line.beforePrint = [](Context& c) {
        const bool section = !c.text(QStringLiteral("no")).contains(QLatin1Char('.'));
        for (Element& e : c.band()->elements)
            e.style.font.bold = section;
        return true;
    };
    r->add(std::move(line));
    Band s = band(BandKind::Summary, QStringLiteral("Zakljucak"), 120);
    s.add(label(u("U ") + place + u(", dana ____________ . godine")).at(0, 10, 340, 14).font(8));
    s.add(label(u("Da su iskazani podaci u ovoj poreskoj privjavi tacni, tvrdi i overava:")).at(360, 10, 358, 14).font(8));
    addTaxFormSignatures(s, 60, kWidth - 250, u("Poresku prijavu u     Poreskoj upravi kontrolisali:"));
    r->add(std::move(s));
    r->add(footerBand(firm, kWidth));
    out->rows.push_back(std::move(rows));
    out->pages.push_back(std::move(r));

    // the municipality list
    auto municipalities = std::make_unique<TableSource>(QStringList{QStringLiteral("number"), QStringLiteral("sifra"),
                                                          QStringLiteral("naziv"), QStringLiteral("porez")});
    // The tax is formatted by DinarsCell, which rounds as the total in ComputePpOpj does; the two
    // have to change together or the column stops adding up.
    for (const OpjMunicipalityRow& x : form.municipalities)
        municipalities->addRow({x.number, x.sifra, x.naziv, DinarsCell(x.porez)});
    auto sp = std::make_unique<Report>(QStringLiteral("OPJSpec"));
    sp->title = u("Specifikacija uz poresku prijavu");
    Band st = band(BandKind::Title, QStringLiteral("SpecNaslov"), 90);
    st.add(label(u("Specifikacija uz poresku prijavu ")).at(0, 0, kWidth, 18).font(11, true).center());
    st.add(label(u("PP OPJ                 ")).at(0, 24, kWidth, 14).font(9, true).underline().center());
    st.add(label(u("(naziv obrasca poreske prijave)")).at(0, 40, kWidth, 12).font(7).center());
    st.add(label(u("PIB isplatioca:")).at(0, 64, 100, 14).font(8));
    st.add(label(firm.pib).at(102, 64, 200, 14).font(8, true));
    sp->add(std::move(st));
    const double sx[] = {0, 60, 200, 520, kWidth};
    Band sh = band(BandKind::ColumnHeader, QStringLiteral("SpecZaglavlje"), 34);
    sh.add(frame().at(0, 0, kWidth, 34));
    const char* const sheads[] = {"Red. br.", "Šifra opštine: (1)", "Naziv opštine", "Porez na dohodak gradjana"};
    for (int i = 0; i < 4; ++i) {
        sh.add(label(u(sheads[i])).at(sx[i] + 2, 2, sx[i + 1] - sx[i] - 4, 16).font(7, true).center());
        sh.add(label(QString::number(i + 1)).at(sx[i], 20, sx[i + 1] - sx[i], 13).font(7).center());
        if (i > 0)
            sh.add(vline().at(sx[i], 0, 1, 34));
    }
    sh.add(hline().at(0, 19, kWidth, 1));
    sp->add(std::move(sh));
    Band sl = band(BandKind::SubDetail, QStringLiteral("SpecRed"), 16);
    sl.data = municipalities.get();
    const char* const scols[] = {"number", "sifra", "naziv", "porez"};
    for (int i = 0; i < 4; ++i) {
        Element e = field(QString::fromLatin1(scols[i])).at(sx[i] + 2, 1, sx[i + 1] - sx[i] - 4, 14).font(8);
        if (i == 3)
            e.right();
        sl.add(std::move(e));
    }
    sl.add(hline().at(0, 15, kWidth, 1));
    sp->add(std::move(sl));
    Band ss = band(BandKind::Summary, QStringLiteral("SpecUkupno"), 60);
    ss.add(label(u("Ukupno:")).at(sx[2] + 2, 2, 200, 14).font(8, true));
    // The total was computed with the form and is printed as it stands, under the tax column
    // between sx[3] and sx[4].
    ss.add(label(form.municipalityTotal).at(sx[3] + 2, 2, sx[4] - sx[3] - 4, 14).font(8, true).right());
    ss.add(label(u("(1) Unosi se šifra opštine na čijoj teritoriji zaposleni, odnosno drugi primalac prihoda ima "
                   "prebivalište, odnosno boravište, prema kojoj je usmerena uplata poreza na dohodak građana"))
               .at(0, 24, kWidth, 30).font(7).wrap(false));
    sp->add(std::move(ss));
    sp->add(footerBand(firm, kWidth));
    out->rows.push_back(std::move(municipalities));
    out->pages.push_back(std::move(sp));
    return out;
}

} // namespace payroll_reports
