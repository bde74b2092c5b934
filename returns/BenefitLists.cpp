/*
 * Builds the printed forms and lists of a benefit run (OZ, two pay lists, PP OD-1, PP OPJ with its
 * specification, one bank's payout and a recapitulation) as report layouts over the benefit data
 * module's datasets. MakeBenefitList picks one builder, which binds the run to a query where it
 * uses one, lays out the bands and attaches a data source. Expressions and beforePrint handlers
 * fill in much of the content later, while printing, and share the row counter and sums kept in
 * Lists. The Lists object therefore has to stay alive until printing is over. PreviewBenefitList
 * holds it for just as long as the preview runs.
 */
#include "returns/BenefitLists.h"

#include "hr/BenefitDM.h"
#include "payroll_reports/OD1.h"
#include "payroll_reports/Sheets.h"
#include "platform/core/Exact.h"
#include "platform/core/Locale.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/report/Show.h"
#include "shell/PodaciF.h"

namespace returns {

using namespace report;
using payroll_reports::FirmHeader;

namespace {

// Captions hold letters such as č and š, two bytes each in UTF-8, which fromLatin1 would turn into
// two wrong characters apiece. Below, fromLatin1 is used for ASCII names of fields, reports and
// elements.
QString u(const char* t) { return QString::fromUtf8(t); }

// The hours on the OZ form use this format as well as the amounts, so hours print with two
// decimals too.
const QString kMoney = QStringLiteral("#,##0.00");
const QString kWhole = QStringLiteral("#");
// Usable widths of an A4 page: 210 - 20 = 190 mm upright and 297 - 20 = 277 mm on its side,
// converted to the units of element positions. A layout built on kLandscape must also set the page
// orientation. Columns measured from the width follow a change here; positions written as plain
// numbers do not.
constexpr double kPortrait = (210 - 20) * kUnitsPerMm;
constexpr double kLandscape = (297 - 20) * kUnitsPerMm;

// Gives the builders a reference they need not test: a null data module becomes db::Refused with a
// message for the user. Each builder calls this before it adds a report or touches a query, so a
// refusal leaves no query half set up.
hr::TBenefitDM& dm(TPodaciF& podaci)
{
    (void)podaci;
    hr::TBenefitDM* m = hr::BenefitDM();
    if (!m)
        throw db::Refused(u("Obračun naknada nije dostupan."));
    return *m;
}

// The run condition, with the work unit's permanent staff in work-unit mode.
void bindRun(db::Query& q, const BenefitListRun& run)
{
    // The same query object serves one run after another and may still be open from the last, so
    // it is closed before its SQL and parameters change.
    q.close();
    // The whole where line is replaced, not added to, so a work-unit condition from an earlier run
    // cannot linger. Without a work unit the line holds one placeholder, :Glava; with one it also
    // holds :RadJed.
    QString line = QStringLiteral("where s.\"IntRecord_Glava\" = :Glava");
    if (run.workUnit)
        line += QStringLiteral(" and s.\"StrSifra_Zaposlenog\" in (select w.\"Sifra\" from Zaposleni w where "
                               "w.\"Status\" = 'stalno zaposlen' and w.\"Sifra radne jedinice\" = :RadJed)");
    q.setSqlLine(hr::TBenefitDM::kBenefitReportRunLine, line);
    // Parameters follow the SQL line that introduces them. :RadJed is bound under the same test
    // that put it into the text; if the two tests drifted apart, there would be a placeholder
    // without a value or a value without a placeholder.
    q.setParam(QStringLiteral("Glava"), run.record);
    if (run.workUnit)
        q.setParam(QStringLiteral("RadJed"), *run.workUnit);
    // Opened last, with the text and all its parameters in place. Callers that change other lines
    // of the same query must do so before bindRun.
    q.open();
}

// The string is fixed when the layout is built. Anything that differs from row to row needs field
// or expr, which take their value at print time.
Element text(const QString& t, double x, double y, double w, double h = 14, double size = 8, bool bold = false)
{
    return label(t).at(x, y, w, h).font(size, bold);
}

// The list's layouts and their data, kept while shown.
struct Lists : BenefitListReport {
    // Held by pointer so that each Report keeps its address when the vector grows: reports has
    // plain pointers to them, and makeOpj still uses its first report after adding the second.
    std::vector<std::unique_ptr<Report>> owned;
    std::vector<std::unique_ptr<DataSource>> sources;
    // Belongs to the data module; it is held here just to be closed at the end. It stays null for
    // the OZ form, which prints from the module's tables and leaves them as they are.
    db::Query* query = nullptr;
    // The body runs before the members are destroyed, so the query is closed while the sources
    // that wrap it still exist. This also covers a builder that throws after setting query.
    ~Lists() override
    {
        if (query)
            query->close();
    }
    // The new report goes into owned, which frees it, and into reports, which is what gets
    // previewed. The order of the calls is therefore the order of the layouts in the preview.
    Report& add(const char* name)
    {
        owned.push_back(std::make_unique<Report>(QString::fromLatin1(name)));
        reports.push_back(owned.back().get());
        return *owned.back();
    }
    // The source refers to the dataset without owning it, and the returned pointer is valid for as
    // long as this object lives.
    DataSource* source(db::Dataset& ds)
    {
        sources.push_back(std::make_unique<DatasetSource>(ds));
        return sources.back().get();
    }
    // The running counter and sums of the lists that number their rows.
    int row = 0;
    // The pay list uses all four, in the order of its amount columns; the bank list uses sums[0]
    // alone. Both clear what they use when their title band prints.
    core::Currency sums[4];
};

Band title(const FirmHeader& f, double width, const QString& heading, const QString& period, const BenefitListRun& run,
           bool unitLabel)
{
    // The unit label takes up 94 to 110, hence a height of 116 with it; without it the last line
    // ends at 92 and 100 is enough. Callers that add lines below must raise the height themselves,
    // as makeBanks and makeRecap do.
    Band t = band(BandKind::Title, QStringLiteral("QRBand26"), unitLabel ? 116 : 100);
    payroll_reports::addFirmBlock(t, f, width);
    t.add(label(heading).at(0, 54, width, 20).font(12, true).center().named(QStringLiteral("QRLabelNaslov")));
    t.add(label(period).at(0, 76, width, 16).font(9).center().named(QStringLiteral("QRLabelPeriod")));
    // The label is added even when the run has no work unit, with empty text, so the band has the
    // same elements and height in both cases.
    if (unitLabel)
        t.add(label(run.workUnit ? u("za radnu jedinicu: ") + run.workUnitName : QString())
                  .at(0, 94, width, 16)
                  .font(9)
                  .center()
                  .named(QStringLiteral("QRLabelRJ")));
    return t;
}

// ---- OZ: one page per line of the run

void makeOz(Lists& l, TPodaciF& podaci, const BenefitListRun& run, const FirmHeader& f)
{
    hr::TBenefitDM& m = dm(podaci);
    // This form reads the module's table as it stands. Neither run.record nor run.workUnit is
    // applied here, so the caller must already have the wanted lines in the table. Expressions
    // below keep a reference to it, so it must outlive the report.
    db::Table& lines = *m.tabObracunNaknadaStavke;
    Report& r = l.add("ObrOZ");
    r.title = u("Obracun sredstava za isplatu zarada i drugih primanja zaposlenih");
    r.page.orientation = QPageLayout::Landscape;
    const double w = kLandscape;
    // Compared with the exact text of the kind; any other value, a different spelling included,
    // gives the sick-leave form of the layout.
    const bool maternity = run.kind == QLatin1String("Porodiljsko bolovanja");

    Band h = band(BandKind::PageHeader, QStringLiteral("PageHeaderBand1"), 134);
    h.add(label(f.naziv).at(0, 0, 500, 16).font(10, true).underline());
    h.add(expr(payroll_reports::printedAtText).at(w - 400, 0, 400, 14).font(7).right());
    h.add(text(u("Adresa: ") + f.adresa + QStringLiteral(", ") + f.mesto, 0, 18, 500));
    h.add(text(u("Telefoni: ") + f.telefoni, 0, 32, 500));
    h.add(text(u("Šifra delatnosti: ") + f.delatnost, 0, 46, 500));
    h.add(text(u("PIB: ") + f.pib, 520, 18, 300));
    h.add(text(u("Maticni broj: ") + f.maticni, 520, 32, 300));
    h.add(text(u("Racun poslodavca: ") + f.racun, 520, 46, 300));
    h.add(text(u("Obrazac OZ"), 0, 66, w, 18, 11, true).center());
    h.add(text(u("Obracun sredstava za isplatu naknada"), 0, 84, w, 16, 10, true).center());
    h.add(text(u("Isplata za mesec ") + run.period, 0, 100, w, 14, 8).center());
    h.add(text(u("Datum isplate: ") + run.paymentDate, 0, 114, w, 14, 8).center());
    r.add(std::move(h));

    // The height starts at 0 and is set from y once the rows are placed. forceNewPage is what puts
    // each employee's line on a page of its own.
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 0);
    d.forceNewPage = true;
    double y = 0;
    d.add(text(u("Podaci o zaposlenom:"), 0, y, 300, 14, 9, true));
    y += 16;
    // Places a caption and its value at the current y without advancing it, so two calls with x 0
    // and 500 fill one row. A name given here also names the caption: "CenaRada" yields
    // "CenaRadaCaption". The beforePrint handler below finds the elements by these names, so both
    // places must change together.
    const auto pair = [&](const char* caption, Element value, double x, const char* name = nullptr) {
        Element c = text(u(caption), x, y, 130);
        if (name)
            c.named(QString::fromLatin1(name) + QStringLiteral("Caption"));
        d.add(std::move(c));
        value.at(x + 130, y, 200, 14).font(8, true);
        if (name)
            value.named(QString::fromLatin1(name));
        d.add(std::move(value));
    };
    pair("Ime (ime oca) prezime:", field(QStringLiteral("KomNaz1")), 0);
    pair("JMBG:", field(QStringLiteral("JMBG")), 500);
    y += 15;
    pair("Radno mesto:", field(QStringLiteral("Naziv rad mesta")), 0);
    pair("Cena rada:", field(QStringLiteral("CurNajniza_osnovica"), kMoney), 500, "CenaRada");
    y += 15;
    pair("Minuli rad:", expr([](const Context& c) { return c.text(QStringLiteral("staz_godina")) + u(" god."); }), 0);
    pair("Koeficijent:", field(QStringLiteral("Koeficijent r.m.")), 500, "Koeficijent");
    y += 22;
    d.add(text(u("Redni broj:"), 0, y, 70, 14, 8, true));
    d.add(text(u("Elementi:"), 70, y, 500, 14, 8, true));
    d.add(text(u("Casovi:"), 600, y, 120, 14, 8, true).right());
    d.add(text(u("Iznos:"), 760, y, 150, 14, 8, true).right());
    y += 16;
    // Adds one numbered row and moves y down by 13. Hours go into the column from 600 to 720,
    // amounts into the one from 760 to 910, both right-aligned under their headings. A null
    // fieldName leaves a row with its caption alone.
    const auto item = [&](const char* no, const char* caption, const char* fieldName, bool hours, bool bold = false) {
        d.add(text(u(no), 0, y, 70, 13, 7, bold));
        d.add(text(u(caption), 70, y, 520, 13, 7, bold));
        if (fieldName)
            d.add(field(QString::fromLatin1(fieldName), kMoney).at(hours ? 600 : 760, y, hours ? 120 : 150, 13).font(7, bold).right());
        y += 13;
    };
    item("1.", "Moguci broj easova", "FltMoguci_Broj_Sati", true);
    item("", "1.1. Easovi za koje zaposleni prima naknadu na teret           drugog isplatioca", nullptr, true);
    item("", "1.1.1. Bolovanje preko 30 dana", "FltSati_Bolovanje_65", true);
    item("", "1.1.2. Bolovanje preko 30 dana (100 % naknade)", "FltSati_Bolovanje_100", true);
    item("", "1.1.3. Porodiljsko odsustvo", "FltSati_Porodiljsko", true);
    d.add(text(u("Obraeun zarade"), 70, y, 300, 13, 7, true));
    d.add(text(u("Iznos:"), 760, y, 150, 13, 7, true).right());
    y += 13;
    item("2.", "Cena rada", "CurCena_Rada", false);
    item("", "2.1. Cena rada po casu (red.br.2 : red.br.1)", "CurCena_Rada_Po_Casu", false);
    item("2a.", "Sopstveni izvori (po broju časova nankade)", "SopsVal_cur", false);
    item("", "Sopstveni izvori %", "SopsProc_flt", false);
    item("3.", "Naknada za bolovanje preko 30 dana", "Cur_Bolovanje_65", false);
    item("4.", "Naknada za bolovanje preko 30 dana sa 100% naknade", "Cur_Bolovanje_100", false);
    item("5.", "Porodiljsko bolovanje", "Cur_Porodiljsko", false);
    item("6.", "Dodatak za minuli rad", "CurDodatak_za_minuli_rad", false);
    item("7.", "Ukupna naknada zapolsenom", "Bruto", false, true);
    item("KF", "Korektivni faktor", "KorOsn", false);
    item("2.1.1", "Osnovica za doprinose (ukoliko je veća od najniže)", "OsnovicaDoprinosi", false);
    item("2.1.2", "Osnovica za porez", "OsnovicaPorez", false);
    item("8.", "Porez", "Porez", false);
    item("9.", "Doprinosi za socijalno osiguranje", "Doprinosi", false);
    item("", "za penzijsko i invalidsko osiguranje", "PIO", false);
    item("", "za zdravstveno osiguranje", "Zdrav", false);
    item("", "za osiguranje za slucaj nezaposlenosti", "Zapo", false);
    item("10.", "Zarada zaposlenog umanjena za porez i doprinose", "Neto_bez_odbitaka", false);
    // Here y is 396: the top part and headings take 84, five hour rows 65, the heading between 13
    // and eighteen amount rows 234. Taking it from y keeps the band in step when rows are added or
    // removed.
    d.height = y;
    // price of work and coefficient only for sick leave
    d.beforePrint = [maternity](Context& c) {
        for (const char* n : {"CenaRada", "CenaRadaCaption", "Koeficijent", "KoeficijentCaption"})
            c.band()->element(QString::fromLatin1(n))->visible = !maternity;
        return true;
    };
    r.add(std::move(d));

    // the line's deductions but union dues, then the rest of the form
    Band odb = band(BandKind::SubDetail, QStringLiteral("QRSubDetail99"), 13);
    // Deductions have their own dataset, so their number can vary from line to line. The closing
    // rows follow in a separate band, because their position depends on how many deductions were
    // printed.
    odb.data = l.source(*m.tabObracunNaknadaOdb);
    odb.add(field(QStringLiteral("StrOpis")).at(70, 0, 520, 13).font(7));
    odb.add(field(QStringLiteral("CurIznos"), kMoney).at(760, 0, 150, 13).font(7).right());
    // Returning false drops the row. Union dues are left out here because the tail prints them as
    // item 12.
    odb.beforePrint = [](Context& c) { return !c.value(QStringLiteral("BlnSindikat")).toBool(); };
    r.add(std::move(odb));

    // A sub-detail band prints once per row of its source, so this one gets a made-up source of
    // exactly one row. The column "x" and its value 1 are not read anywhere; they just make the
    // tail print once for each line, also when there are no deductions.
    Band tail = band(BandKind::SubDetail, QStringLiteral("QRSubDetailKraj"), 92);
    l.sources.push_back(std::make_unique<TableSource>(QStringList{QStringLiteral("x")}));
    static_cast<TableSource*>(l.sources.back().get())->addRow({1});
    tail.data = l.sources.back().get();
    // The tail's own source is the one-row dummy, so its values come straight from the current row
    // of lines instead of through the context. The column name is copied into the expression,
    // which runs after this function has returned.
    const auto lineValue = [&lines](const char* f) {
        return expr([&lines, name = QString::fromLatin1(f)](const Context&) {
            return core::formatNumber(QStringLiteral("#,##0.00"), lines[name].value().toDouble());
        });
    };
    double t = 0;
    // Only the first entry spells out std::tuple; the others take their type from it, so each must
    // have the same four parts: number, caption, column and bold.
    for (const auto& [no, caption, column, bold] :
         {std::tuple{"11.", "Obustave iz zarade", "Sum_odbitci", true}, {"12.", "Sindikat", "Sindikat", false},
          {"13.", "Samodorpinos za mesnu zajednicu", "Samodoprinos", false}, {"14.", "Za isplatu zaposlenom", "Neto", true}}) {
        tail.add(text(u(no), 0, t, 70, 13, 7, bold));
        tail.add(text(u(caption), 70, t, 520, 13, 7, bold));
        tail.add(lineValue(column).at(760, t, 150, 13).font(7, bold).right());
        t += 13;
    }
    tail.add(expr([&lines](const Context&) { return lines[QStringLiteral("isplata")].value().toString(); })
                 .at(70, t + 2, 700, 13)
                 .font(7));
    tail.add(text(u("Odgovorno lice"), 760, t + 24, 150, 13).center());
    tail.add(hline().at(760, t + 22, 150, 1));
    r.add(std::move(tail));
    r.add(payroll_reports::footerBand(f, w));
    r.data = l.source(lines);
}

// ---- the pay lists

void makePayList(Lists& l, TPodaciF& podaci, const BenefitListRun& run, const FirmHeader& f, bool variant2)
{
    hr::TBenefitDM& m = dm(podaci);
    db::Query& q = *m.PlatniSpisakNakanada;
    // Binding opens the query at once. It is then handed to l.query so that it stays open for
    // printing and is closed together with the Lists.
    bindRun(q, run);
    l.query = &q;
    const double w = kLandscape;
    const QString period = u("za mesec ") + run.period;
    // The second variant prints a framed block per row, with no numbering and no totals, so it
    // returns before the counter and sums come into play.
    if (variant2) {
        Report& r = l.add("PlatSpisak1");
        r.title = u("Platni spisak (var. 2)");
        r.page.orientation = QPageLayout::Landscape;
        Band t = band(BandKind::Title, QStringLiteral("TitleBand1"), 56);
        payroll_reports::addFirmBlock(t, f, w);
        r.add(std::move(t));
        Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 80);
        d.add(frame().at(0, 0, w, 76));
        d.add(field(QStringLiteral("KomNaz")).at(6, 4, 500, 16).font(9, true).underline());
        d.add(text(u("JMBG:"), 6, 22, 80));
        d.add(field(QStringLiteral("JMBG")).at(90, 22, 200, 14).font(8));
        d.add(text(u("Neto plata:"), 320, 22, 90));
        d.add(field(QStringLiteral("Neto"), kMoney).at(410, 22, 120, 14).font(8, true).right());
        d.add(text(u("Banka:"), 6, 38, 80));
        d.add(field(QStringLiteral("Naziv banke")).at(90, 38, 400, 14).font(8));
        d.add(text(u("Plata za:"), 6, 54, 80));
        d.add(text(period, 90, 54, 400).named(QStringLiteral("QRLabelPeriod")));
        d.add(field(QStringLiteral("Partija")).at(520, 54, 300, 14).font(8));
        r.add(std::move(d));
        r.add(payroll_reports::footerBand(f, w));
        r.data = l.source(q);
        return;
    }
    Report& r = l.add("PlatSpisak");
    r.title = u("Platni spisak");
    r.page.orientation = QPageLayout::Landscape;
    Band t = title(f, w, u("Platni spisak za ") + run.kind.toLower(), period, run, true);
    // Counter and sums live outside the report and would carry over. Clearing them as the title
    // prints makes a second pass over the same report start at row 1 and zero totals again.
    t.beforePrint = [&l](Context&) {
        l.row = 0;
        for (core::Currency& s : l.sums)
            s = {};
        return true;
    };
    r.add(std::move(t));
    // Left edges of the seven columns. A heading is as wide as the gap to the next edge less 4, so
    // the name column gets 360 - 50 - 4 = 306; the last one runs to the page width.
    const double cols[] = {0, 50, 360, 500, 640, 780, 900};
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    const char* heads[] = {"Red broj", "Ime (ime oca) prezime zaposlenog:", "Bruto naknada:", "Porezi i doprinosi:",
                           "Obustave i sindikat:", "Za isplatu:", "Potpis:"};
    for (int i = 0; i < 7; ++i)
        h.add(text(u(heads[i]), cols[i], 2, (i < 6 ? cols[i + 1] : w) - cols[i] - 4, 14, 7, true));
    h.add(hline().at(0, 18, w, 1));
    r.add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("QRSubDetail5"), 17);
    d.add(expr([&l](const Context&) { return QString::number(l.row) + QLatin1Char('.'); }).at(0, 1, 46, 14).font(8));
    d.add(field(QStringLiteral("KomNaz")).at(cols[1], 1, 300, 14).font(8));
    // Field i prints at cols[2 + i] and is added to sums[i], and the summary puts sums[i] at the
    // same edge. The order here must match the headings from "Bruto naknada:" to "Za isplatu:".
    const char* amounts[] = {"Bruto", "PorDopr", "Odbitci", "Neto"};
    for (int i = 0; i < 4; ++i)
        d.add(field(QString::fromLatin1(amounts[i]), kMoney).at(cols[2 + i], 1, 130, 14).font(8).right());
    d.add(hline().at(cols[6], 15, w - cols[6], 1));
    // The array is captured by value, since the local one is gone by the time rows print. Counting
    // here, ahead of the number expression, turns the 0 set by the title into "1." on the first
    // row.
    d.beforePrint = [&l, amounts](Context& c) {
        ++l.row;
        for (int i = 0; i < 4; ++i)
            l.sums[i] += c.money(QString::fromLatin1(amounts[i]));
        return true;
    };
    r.add(std::move(d));
    Band s = band(BandKind::Summary, QStringLiteral("QRBand42"), 90);
    s.add(hline().at(0, 0, w, 1));
    s.add(text(u("Ukupno:"), cols[1], 4, 200, 14, 8, true));
    // Evaluated when the summary prints, after the detail rows have been added up. A fixed label
    // would show the sums as they were when the layout was built.
    for (int i = 0; i < 4; ++i)
        s.add(expr([&l, i](const Context&) { return core::formatMoney(l.sums[i]); }).at(cols[2 + i], 4, 130, 14).font(8, true).right());
    s.add(text(u("Sef racunovodstva"), 0, 60, 250).center());
    s.add(text(u("Obracunski radnik"), 330, 60, 250).center());
    s.add(text(u("Odobrava"), 660, 60, 250).center());
    r.add(std::move(s));
    r.add(payroll_reports::footerBand(f, w));
    r.data = l.source(q);
}

// ---- PP OD-1: the run's contributions, in column 4 (3 for maternity leave)

void makeOd1(Lists& l, TPodaciF& podaci, const BenefitListRun& run, const FirmHeader& f)
{
    hr::TBenefitDM& m = dm(podaci);
    db::Query& q = *m.OD1;
    bindRun(q, run);
    l.query = &q;
    const bool maternity = run.kind == QLatin1String("Porodiljsko bolovanja");
    Report& r = l.add("OD1");
    r.title = u("Obrazac PP OD-1");
    const double w = kPortrait;
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 0);
    double y = 0;
    // Writes at the current y and leaves it unchanged, so that two calls can fill the left and
    // right halves of a line; the caller advances y. It refers to the band d and cannot be used
    // once d has been moved into the report.
    const auto t = [&](const QString& s, double x, double width, double size = 8, bool bold = false, double h = 14) {
        d.add(text(s, x, y, width, h, size, bold).wrap(false));
    };
    t(u("Isplatilac: ") + f.naziv, 0, 400);
    t(u("REPUBLIKA SRBIJA"), 420, w - 420, 8, true);
    y += 15;
    t(u("Sedište isplatiooca: ") + f.adresa + QStringLiteral(", ") + f.mesto, 0, 400);
    t(u("MINISTARSTVO FINANSIJA I PRIVREDE"), 420, w - 420, 8, true);
    y += 15;
    t(u("PIB: ") + f.pib, 0, 400);
    t(u("- PORESKA UPRAVA - "), 420, w - 420, 8, true);
    y += 15;
    t(u("Maticni broj: ") + f.maticni, 0, 400);
    t(u("Organizaciona jedinica"), 420, w - 420);
    y += 15;
    t(u("Šifra delatnosti isplatioca: ") + f.delatnost, 0, 400);
    t(u("Potvrda o prijemu:"), 420, w - 420);
    y += 24;
    t(u("PP OD-1"), 0, w, 12, true);
    y += 20;
    t(u("PORESKA PRIJAVA O OBRACUNATIM I PLACENIM DOPRINOSIMA ZA OBAVEZNO SOCIJALNO OSIGURANJE NA NAKNADE ZARADA NA "
        "TERET DRUGIH ISPLATIOCA"),
      0, w, 9, true, 30);
    y += 32;
    d.add(text(run.period1, 0, y, w, 14, 9, true).center().named(QStringLiteral("QRLabelZaMesec")));
    y += 20;
    t(u("Isplatilac je: (zaokružiti samo jedan od ponudjenih rednih brojeva)"), 0, w);
    y += 15;
    for (const char* c : {"1. Pravno lice koje se ne finansira iz budžeta", "2. Pravno lice koje se finansira iz budžeta",
                          "3. Strano predstavništvo", "4. Preduzetnik", "5. Fizicko lice"}) {
        t(u(c), 20, w - 20);
        y += 14;
    }
    t(u("Obracun i placanja doprinosa vrci se na isplatu:"), 0, w);
    y += 15;
    for (const char* c : {"1. Naknada zarada zaposlenima",
                          "2. Naknade zarada osnivacima i clanovima preduzeca zaposlenim u svom preduzecu"}) {
        t(u(c), 20, w - 20);
        y += 14;
    }
    t(u("Datum isplate: ____________"), 0, w);
    y += 22;
    // After 40 for the number and 300 for the description, the three amount columns share the rest
    // equally, so the five columns fill the page width exactly.
    const double c1 = 40, c2 = 300, cw = (w - c1 - c2) / 3;
    const double colX[] = {0, c1, c1 + c2, c1 + c2 + cw, c1 + c2 + 2 * cw};
    const char* heads[] = {"1 Red. br.", "2 Opis",
                           "3 Naknada zarade za porodiljsko odsustvo, odsustvo zbog nege deteta i zbog posebne nege deteta",
                           "4 Naknada zarade zbog prevremene sprecenosti za rad (bolovanje preko 30 dana)",
                           "5 Naknada zarade po osnovu invalidnosti (II i III kategorije)"};
    for (int i = 0; i < 5; ++i) {
        const double x = colX[i], cwid = i < 4 ? colX[i + 1] - x : w - x;
        d.add(frame().at(x, y, cwid, 60));
        d.add(text(u(heads[i]), x + 2, y + 2, cwid - 4, 56, 7, true).center().wrap(false));
    }
    y += 60;
    d.add(frame().at(0, y, w, 16));
    t(u("I  IZNOS NAKNADE ZARADE, OSNOVICA DOPRINOSA I OBRACUN DOPRINOSA"), 4, w - 8, 8, true);
    y += 16;
    // the values: whole numbers; the contributions of 3.1 and 3.2 each rounded before added
    const auto num = [](const Context& c, const char* n) { return core::Num::fromDouble(c.value(QString::fromLatin1(n)).toDouble()); };
    // Rounds only the printed text. The Num passed in stays as it is, so sums made from the same
    // fields do not depend on this format.
    const auto whole = [](const core::Num& n) { return core::formatNumber(QStringLiteral("#"), n.toDouble()); };
    struct Row { const char* no; const char* caption; Expression value; };
    // Returns an expression that copies its helpers and the field name pointer. The names passed
    // in are string literals, which outlive this function, so the pointer remains valid at print
    // time.
    const auto fieldValue = [whole, num](const char* n) { return Expression([=](const Context& c) { return whole(num(c, n)); }); };
    // Row 3 takes the query's own UkupnoDopr and is not added up here. Rows 3.1 and 3.2 are worked
    // out from their parts by the payroll_reports functions, which keeps the rounding of these
    // subtotals in one place.
    const std::vector<Row> rows = {
        {"1.", "Broj zaposlenih", fieldValue("Broj")},
        {"2.", "Iznos naknade zarade - osnovica doprinosa", fieldValue("OsnDopr")},
        {"3.", "Ukupno obracunati doprinosi za uplatu (red.br.3.1. plus red.br.3.2)", fieldValue("UkupnoDopr")},
        {"3.1.", "Na teret zaposlenih - primalaca naknade zarade (red.br.3.1.1 do 3.1.3.)",
         [=](const Context& c) { return whole(payroll_reports::DoprinosiZaokr(num(c, "PIO"), num(c, "Zdrav"), num(c, "Zapo"))); }},
        {"3.1.1.", "Za PIO", fieldValue("PIO")},
        {"3.1.2.", "Za zdravstveno osiguranje", fieldValue("Zdrav")},
        {"3.1.3.", "Za osiguranje za slucaj nezaposlenosti", fieldValue("Zapo")},
        {"3.2.", "Na teret isplatioca naknade zarade (red.br. 3.2.1. do 3.2.3.)",
         [=](const Context& c) { return whole(payroll_reports::DoprinosiPosl(num(c, "PIOPosl"), num(c, "Zdrav"), num(c, "Zapo"))); }},
        {"3.2.1.", "Za PIO", fieldValue("PIOPosl")},
        {"3.2.2.", "Za zdravstveno osiguranje", fieldValue("Zdrav")},
        {"3.2.3.", "Za osiguranje za slucaj nezaposlenosti", fieldValue("Zapo")},
    };
    // An index into colX counted from 0: 2 is the column headed "3" and 3 the one headed "4". The
    // frames of all five columns are drawn in each row, but only this one gets values.
    const int column = maternity ? 2 : 3;
    for (const Row& row : rows) {
        for (int i = 0; i < 5; ++i)
            d.add(frame().at(colX[i], y, (i < 4 ? colX[i + 1] : w) - colX[i], 16));
        t(u(row.no), 2, c1 - 4);
        t(u(row.caption), c1 + 2, c2 - 4);
        d.add(expr(row.value).at(colX[column] + 2, y + 1, cw - 6, 14).font(8, true).right());
        y += 16;
    }
    y += 10;
    d.add(text(u("*) Ako se naknada zarade isplacuje u delovima, unosi se broj dela isplate naknade zarade koja se isplacuje "
                 "za mesec; ako je deo naknade zarade koji se isplacuje i konacan obracun za mesec treba podvuci rec "
                 "konacna isplata"),
               0, y, w, 30, 7)
              .wrap(false));
    y += 34;
    t(u("Da su iskazani podaci u ovoj poreskoj prijavi tacni, tvrdi i overava:"), 0, w);
    y += 24;
    t(u("PORESKU PRIJAVU POPUNIO"), 0, 220);
    t(u("(M.P.)"), 260, 80);
    t(u("ODGOVORNO LICE ISPLATIOCA"), 420, w - 420);
    y += 24;
    t(u("Poresku prijavu u Poreskoj upravi kontrolisali:"), 0, w);
    y += 15;
    t(u("1."), 0, 200);
    y += 15;
    t(u("2."), 0, 200);
    y += 20;
    t(u("U ______________, dana ________ 200__. godine"), 0, w);
    y += 16;
    // All parts of the form are in this one band, so its height is known only after the last line
    // has been placed.
    d.height = y;
    r.add(std::move(d));
    r.add(payroll_reports::footerBand(f, w));
    r.data = l.source(q);
}

// ---- PP OPJ and its list of tax by municipality, in one preview

void makeOpj(Lists& l, TPodaciF& podaci, const BenefitListRun& run, const FirmHeader& f)
{
    hr::TBenefitDM& m = dm(podaci);
    db::Query& sums = *m.OPJ1Naknade;
    db::Query& spec = *m.OPJ1NaknadeSpec;
    // The statement reads totals from one query and the specification reads municipalities from
    // another. Both must be bound to the same run, or the two layouts of one preview would not
    // belong together.
    bindRun(sums, run);
    bindRun(spec, run);
    l.query = &sums;
    const double w = kPortrait;
    // the statement's one row of totals, for both layouts
    const core::Currency tax = !sums.isEmpty() ? sums[QStringLiteral("Porez")].asCurrency() : core::Currency();

    Report& a = l.add("OPJstr1");
    a.title = u("Obrazac PP OPJ (sa specifikacijom)");
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 0);
    double y = 0;
    const auto t = [&](const QString& s, double x, double width, double size = 8, bool bold = false) {
        d.add(text(s, x, y, width, 14, size, bold).wrap(false));
    };
    t(u("Isplatilac: ") + f.naziv, 0, 400);
    t(u("REPUBLIKA SRBIJA"), 420, w - 420, 8, true);
    y += 15;
    t(u("Sedište isplatiooca: ") + f.adresa + QStringLiteral(", ") + f.mesto, 0, 400);
    t(u("MINISTARSTVO FINANSIJA I PRIVREDE"), 420, w - 420, 8, true);
    y += 15;
    t(u("PIB: ") + f.pib, 0, 400);
    t(u("- PORESKA UPRAVA - "), 420, w - 420, 8, true);
    y += 15;
    t(u("Maticni broj: ") + f.maticni, 0, 400);
    t(u("Organizaciona jedinica"), 420, w - 420);
    y += 15;
    t(u("Šifra delatnosti isplatioca: ") + f.delatnost, 0, 400);
    t(u("Potvrda o prijemu:"), 420, w - 420);
    y += 15;
    t(u("Uplatni racun poreza na zarade: ") + f.racun, 0, 400);
    y += 24;
    t(u("PP OPJ"), 0, w, 12, true);
    y += 20;
    t(u("Poreska prijava o obračunatom i plaćenom porezu na zarade"), 0, w, 10, true);
    y += 18;
    d.add(text(run.period1, 0, y, w, 14, 9, true).center().named(QStringLiteral("naslov")));
    y += 18;
    t(u("Isplata izvršena: ___________ 20__. godine"), 0, w);
    y += 15;
    t(u("Unose se celi brojevi, bez decimala"), 0, w, 7);
    y += 18;
    // The description column takes whatever the fixed 40, 80 and 110 leave, so the four columns
    // always add up to the page width.
    const double c1 = 40, c3 = 80, c4 = 110, c2 = w - c1 - c3 - c4;
    const double colX[] = {0, c1, c1 + c2, c1 + c2 + c3};
    const char* heads[] = {"Red. br.", "OPIS", "Broj zaposl./ angaž. lica", "Iznos"};
    for (int i = 0; i < 4; ++i) {
        const double cw = (i < 3 ? colX[i + 1] : w) - colX[i];
        d.add(frame().at(colX[i], y, cw, 30));
        d.add(text(u(heads[i]), colX[i] + 2, y + 2, cw - 4, 26, 7, true).center().wrap(false));
    }
    y += 30;
    const auto whole = [](const Context& c, const char* n) {
        return core::formatNumber(QStringLiteral("#"), c.value(QString::fromLatin1(n)).toDouble());
    };
    // Adds a framed row 28 high and moves y past it. A null count or an empty amount, passed as
    // {}, leaves that cell blank; the row is still drawn because the form has a fixed set of rows.
    const auto row = [&](const char* no, const char* caption, const char* count, std::function<QString(const Context&)> amount) {
        const double h = 28;
        for (int i = 0; i < 4; ++i)
            d.add(frame().at(colX[i], y, (i < 3 ? colX[i + 1] : w) - colX[i], h));
        d.add(text(u(no), 2, y + 1, c1 - 4, h - 2, 7));
        d.add(text(u(caption), c1 + 2, y + 1, c2 - 4, h - 2, 7).wrap(false));
        if (count)
            d.add(expr([whole, count](const Context& c) { return whole(c, count); }).at(colX[2] + 2, y + 1, c3 - 6, 14).font(8, true).right());
        if (amount)
            d.add(expr(amount).at(colX[3] + 2, y + 1, c4 - 6, 14).font(8, true).right());
        y += h;
    };
    // Puts a heading bar across the full width and moves y by its 16, so the next row starts right
    // under it.
    const auto section = [&](const char* s, const char* caption) {
        d.add(frame().at(0, y, w, 16));
        d.add(text(u(s) + QStringLiteral("  ") + u(caption), 4, y + 1, w - 8, 14, 8, true));
        y += 16;
    };
    // Formatted once from the totals row already read, or from zero if the query gave no rows.
    // Rows 5, 8 and 15 show this same text, and the specification's total uses the same amount, so
    // the figures agree by construction.
    const QString taxText = core::formatNumber(QStringLiteral("#"), tax);
    const auto taxAmount = [taxText](const Context&) { return taxText; };
    // Turns a field name into an amount callback for row. Both captures are by value because the
    // callback runs at print time.
    const auto of = [whole](const char* n) { return [whole, n](const Context& c) { return whole(c, n); }; };
    section("I", "ZARADA I DRUGA PRIMANJA ZAPOSLENIH");
    row("1.", "Isplaćena zarada zaposlenima-osnovica poreza (član 13. stav 1. Zakona)", "Broj", of("OsnDopr"));
    row("2.", "Iznos zarade oslobodjen plaćanja poreza (2.1 + 2.2 + 2.3)", nullptr, {});
    row("2.1.", "Poresko oslobodjenje od ____ dinara (član 15a stav 2. Zakona)", nullptr, of("PorOsl"));
    row("2.2.", "Premija za dobrovoljno zdravstveno osiguranje, odnosno penzijski doprinos u dobrovoljni penzijski fond (član 21a Zakona)  ", nullptr, {});
    row("2.3.", "Zarada osoba sa invaliditetom zaposlenih u preduzeću za radno osposobljavanje i zapošljavanje  osoba sa invaliditetom (član 21. Zakona) ", nullptr, {});
    row("3.", "Oporezivi iznos zarade - osnovica poreza (1 - 2)", "Broj", of("OsnPor"));
    row("4.", "Ostala primanja zaposlenih  - osnovica poreza (clan 14. do 14b Zakona)", nullptr, {});
    row("5.", "Obračunati porez na zarade zaposlenih (3 + 4) x ___% ", "Broj", taxAmount);
    row("6.", "Umanjenje obračunatog poreza na osnovu novozaposlenih radnika (8.1 + 8.2 + 8.3)", nullptr, {});
    row("6.1.", "Umanjenje obračunatog poreza po osnovu člana 21v zakona", nullptr, {});
    row("6.2.", "Umanjenje obračunatog poreza po osnovu člana 21g zakona", nullptr, {});
    row("6.3.", "Umanjenje obračunatog poreza po osnovu člana 21d zakona", nullptr, {});
    row("7.", "Porez na zarade plaćen u drugoj državi", nullptr, {});
    row("8.", "Plaćeni porez na zarade zaposlenih (5 - 6 - 7)", "Broj", taxAmount);
    section("II", "UGOVORENA NAKNADA I DRUGA PRIMANJA ZA PRIVREMENE I POVREMENE POSLOVE");
    row("9.", "Zarada - ugovorena naknada i druga primanja za privremene i povremene poslove - osnovica poreza (clan 13. stav 2. Zakona)", nullptr, {});
    row("10.", "Obracunati i placeni porez na zarade za privremene i povremene poslove (9 x ___%)", nullptr, {});
    section("III", "LIČNA ZARADA PREDUZETNIKA");
    row("11.", "Isplaćena lična zarada preduzetnika  (član  13. stav 3. Zakona)", nullptr, {});
    row("12.", "Iznos lične zarade oslobodjen plaćanja poreza  (12.1 + 12.2)", nullptr, {});
    row("12.1.", "Poresko oslobodjenje od _______ dinara (član 15a stav 2. Zakona)", nullptr, {});
    row("12.2.", "Premija za dobrovoljno zdravstveno  osiguranje, odnosno  penzijski doprinos u dobrovoljni penzijski fond  (član 21a Zakona)", nullptr, {});
    row("13.", "Oporezivi iznos lične zarade - osnovica poreza  (11 - 12)", nullptr, {});
    row("14.", "Obračunati porez na ličnu zaradu preduzetnika (13 x ____%) ", nullptr, {});
    section("IV", "UKUPNO PLAĆENI POREZ");
    row("15.", "Ukupno plaćeni porez na zarade (8 + 10 + 14)", "Broj", taxAmount);
    y += 10;
    t(u("U ") + f.mesto + u(", dana ________ 20__. godine"), 0, w);
    y += 18;
    t(u("Da su iskazani podaci u ovoj poreskoj prijavi tacni, tvrdi i overava:"), 0, w);
    y += 22;
    t(u("PORESKU PRIJAVU POPUNIO"), 0, 220);
    t(u("(M.P.)"), 260, 80);
    t(u("ODGOVORNO LICE ISPLATIOCA"), 420, w - 420);
    y += 16;
    d.height = y;
    a.add(std::move(d));
    a.add(payroll_reports::footerBand(f, w));
    a.data = l.source(sums);

    // Adding this report may move the pointers inside the vectors, but not the Report objects
    // themselves, so the reference a can still be used on the next line.
    Report& b = l.add("OPJSpec");
    b.title = a.title;
    Band tb = band(BandKind::Title, QStringLiteral("QRBand26"), 110);
    tb.add(text(u("Specifikacija uz poresku prijavu "), 0, 0, w, 16, 10, true).center());
    tb.add(text(u("PP OPJ"), 0, 18, w, 16, 10, true).center());
    tb.add(text(u("(naziv obrasca poreske prijave)"), 0, 36, w, 12, 7).center());
    tb.add(text(u("PIB isplatioca: ") + f.pib, 0, 56, w, 14, 8, true));
    // Only the counter is cleared here. This layout keeps no running sum, since its total is taken
    // from the statement's query.
    tb.beforePrint = [&l](Context&) {
        l.row = 0;
        return true;
    };
    const double s1 = 50, s2 = 120, s4 = 160, s3 = w - s1 - s2 - s4;
    const double sx[] = {0, s1, s1 + s2, s1 + s2 + s3};
    const char* sh[] = {"1 Red. br.", "2 Šifra opštine: (1)", "3 Naziv opštine", "4 Porez na dohodak gradjana"};
    for (int i = 0; i < 4; ++i) {
        const double cw = (i < 3 ? sx[i + 1] : w) - sx[i];
        tb.add(frame().at(sx[i], 76, cw, 30));
        tb.add(text(u(sh[i]), sx[i] + 2, 78, cw - 4, 26, 7, true).center().wrap(false));
    }
    b.add(std::move(tb));
    Band sd = band(BandKind::Detail, QStringLiteral("QRSubDetail1"), 16);
    for (int i = 0; i < 4; ++i)
        sd.add(frame().at(sx[i], 0, (i < 3 ? sx[i + 1] : w) - sx[i], 16));
    sd.add(expr([&l](const Context&) { return QString::number(l.row) + QLatin1Char('.'); }).at(2, 1, s1 - 4, 14).font(8));
    sd.add(field(QStringLiteral("Sifra opstine")).at(sx[1] + 2, 1, s2 - 4, 14).font(8).center());
    sd.add(field(QStringLiteral("Naziv opstina")).at(sx[2] + 2, 1, s3 - 4, 14).font(8));
    sd.add(expr([](const Context& c) { return core::formatNumber(QStringLiteral("#,##0"), c.money(QStringLiteral("Porez"))) + u(",00"); })
               .at(sx[3] + 2, 1, s4 - 6, 14)
               .font(8)
               .right());
    // a municipality of no tax (or less) gets no row, and no number
    sd.beforePrint = [&l](Context& c) {
        // Tested before the counter is raised, so the numbers have no gaps: taxes of 500, 0 and
        // 300 print as rows 1 and 2.
        if (c.money(QStringLiteral("Porez")) <= core::Currency())
            return false;
        ++l.row;
        return true;
    };
    b.add(std::move(sd));
    Band ss = band(BandKind::Summary, QStringLiteral("QRBand27"), 60);
    ss.add(text(u("Ukupno:"), sx[2] + 2, 2, s3 - 4, 14, 8, true).right());
    // A label and not an expression: the total was read when the layouts were built. The ",00" is
    // plain text after a whole number, in the same way as in the rows above.
    ss.add(label(core::formatNumber(QStringLiteral("#,##0"), tax) + u(",00")).at(sx[3] + 2, 2, s4 - 6, 14).font(8, true).right());
    ss.add(text(u("(1) Unosi se šifra opštine na eijoj teritoriji zaposleni, odnosnodrugi primalac prihoda ima prebivalište, "
                  "odnosno boravište, prema kojoj je usmerena uplata poreza na dohodak gra?ana"),
                0, 22, w, 30, 7)
               .wrap(false));
    b.add(std::move(ss));
    b.add(payroll_reports::footerBand(f, w));
    b.data = l.source(spec);
}

// ---- the net payout of one bank

void makeBanks(Lists& l, TPodaciF& podaci, const BenefitListRun& run, const FirmHeader& f)
{
    hr::TBenefitDM& m = dm(podaci);
    db::Query& q = *m.SpecPoBankama;
    // Closed here because the next line changes the SQL before bindRun gets to do its own closing.
    q.close();
    // the bank current in the grid, whatever the employee's payment method
    q.setSqlLine(2, QStringLiteral("and z.\"Sifra banke\" = :Banka order by z.\"Sifra\""));
    // Set after the line that contains :Banka and before bindRun, which opens the query. The value
    // has to survive the close and the second SQL change made there.
    q.setParam(QStringLiteral("Banka"), run.bankCode);
    bindRun(q, run);
    l.query = &q;
    const double w = kPortrait;
    Report& r = l.add("SpecPoBankama");
    r.title = u("Specifikacija isplate NETO naknada");
    // The shared unit label is switched off because this title puts the bank's lines where it
    // would stand; the unit is added further down, at 142. It ends at 156, inside the height of
    // 168 set next.
    Band t = title(f, w, u("Rekapitulacija"), run.period1, run, false);
    t.height = 168;
    t.add(text(u("za banku: ") + run.bankName, 0, 96, w, 14, 9, true));
    t.add(text(u("broj žiro-racuna: ") + run.bankAccount, 0, 112, w, 14, 8));
    t.add(text(u("Racun: ") + f.racun, 0, 126, w / 2, 14, 8));
    t.add(text(u("datum uplate: ________________"), w / 2, 126, w / 2, 14, 8).right());
    t.add(label(run.workUnit ? u("za radnu jedinicu: ") + run.workUnitName : QString()).at(0, 142, w, 14).font(8).named(QStringLiteral("QRLabelRJ")));
    // Starts each pass with row 0 and an empty total. Only sums[0] is cleared, as this list has a
    // single amount column.
    t.beforePrint = [&l](Context&) {
        l.row = 0;
        l.sums[0] = {};
        return true;
    };
    r.add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    const double cols[] = {0, 60, 330, 560};
    const char* heads[] = {"Red broj:", "Nacin isplate:", "Broj partije ili tekuceg racuna racuna:", "Iznos:"};
    for (int i = 0; i < 4; ++i)
        h.add(text(u(heads[i]), cols[i], 2, (i < 3 ? cols[i + 1] : w) - cols[i] - 4, 14, 7, true));
    h.add(hline().at(0, 18, w, 1));
    r.add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("QRSubDetail2"), 16);
    d.add(expr([&l](const Context&) { return QString::number(l.row) + QLatin1Char('.'); }).at(0, 1, 56, 14).font(8));
    d.add(field(QStringLiteral("KomNaz")).at(cols[1], 1, 260, 14).font(8));
    d.add(field(QStringLiteral("KomNaz1")).at(cols[2], 1, 220, 14).font(8));
    d.add(field(QStringLiteral("Neto"), kMoney).at(cols[3], 1, w - cols[3], 14).font(8).right());
    // The counter and the total advance together, once per printed payout, before the number of
    // that row is shown.
    d.beforePrint = [&l](Context& c) {
        ++l.row;
        l.sums[0] += c.money(QStringLiteral("Neto"));
        return true;
    };
    r.add(std::move(d));
    Band s = band(BandKind::Summary, QStringLiteral("QRBand6"), 22);
    s.add(hline().at(0, 0, w, 1));
    s.add(text(u("Ukupno:"), cols[1], 4, 200, 14, 8, true));
    s.add(expr([&l](const Context&) { return core::formatMoney(l.sums[0]); }).at(cols[3], 4, w - cols[3], 14).font(8, true).right());
    r.add(std::move(s));
    r.add(payroll_reports::footerBand(f, w));
    r.data = l.source(q);
}

// ---- the recapitulation

void makeRecap(Lists& l, TPodaciF& podaci, const BenefitListRun& run, const FirmHeader& f)
{
    hr::TBenefitDM& m = dm(podaci);
    db::Query& q = *m.Rekap;
    bindRun(q, run);
    l.query = &q;
    const double w = kPortrait;
    Report& r = l.add("Rekap");
    r.title = u("Rekapitulacija naknada");
    // The shared title becomes a page header, so the column captions added to it stand above the
    // amounts on each page. Its 116 grows to 136, and the captions sit at 136 - 18 = 118, just
    // below the unit label that ends at 110.
    Band h = title(f, w, u("Rekapitulacija naknada"), run.period1, run, true);
    h.kind = BandKind::PageHeader;
    h.height += 20;
    h.add(text(u("Opis:"), 0, h.height - 18, 300, 14, 8, true));
    h.add(text(u("Iznos:"), w - 160, h.height - 18, 160, 14, 8, true).right());
    r.add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 0);
    double y = 0;
    // Inside this lambda f is a field name and hides the firm header f, which footerBand uses
    // again at the end. A null name gives a heading without an amount; indent shifts the caption
    // but not the amount column.
    const auto row = [&](const char* caption, const char* f, bool bold = false, double indent = 0) {
        d.add(text(u(caption), indent, y, 400, 14, 8, bold));
        if (f)
            d.add(field(QString::fromLatin1(f), kMoney).at(w - 160, y, 160, 14).font(8, bold).right());
        y += 15;
    };
    row("Naknada za bolovanje preko 30 dana sa 100% naknade", "Bol100");
    row("Naknada za bolovanje preko 30 dana", "Bol65");
    row("Porodiljsko bolovanje", "Porodiljsko");
    row("Dodatak za vreme provedeno na radu - \"minuli rad\" ", "MinRad");
    row("Obračunski bruto", "Bruto");
    row("Korektivni faktor", "KorOsn");
    row("Osnovica za doprinose", "OsnDopr");
    row("Osnovica za porez", "OsnPor");
    row("Iz osnovice:", nullptr, true);
    row("Porez", "Porez", false, 20);
    row("Doprinosi iz osnovice:", nullptr, true);
    row("Za PIO", "PIO", false, 20);
    row("Za zdravstvo", "Zdrav", false, 20);
    row("Za zapošljavanje", "Zapo", false, 20);
    row("Naknadaumanjena za porez i doprinose:", "Neto_bez_odbitaka", true);
    row("Samodorpinos za mesnu zajednicu:", "Samodoprinos");
    row("Sindikat", "Sindikat");
    row("Ostali odbitci", "Odbitci");
    row("Za isplatu:", "Neto", true);
    row("Na osnovicu:", nullptr, true);
    row("Doprinosi na osnovicu:", nullptr, true);
    row("Za PIO", "PIOPosl", false, 20);
    row("Za zdravstvo", "Zdrav", false, 20);
    row("Za zapošljavanje", "ZapoPosl", false, 20);
    y += 30;
    d.add(text(u("Ovlašceno lice"), w - 200, y, 200, 14).center());
    d.add(hline().at(w - 200, y - 2, 200, 1));
    // The 24 rows of 15 bring y to 360 and the gap to 390; adding 16 leaves room for the 14-high
    // signature caption.
    d.height = y + 16;
    r.add(std::move(d));
    r.add(payroll_reports::footerBand(f, w));
    r.data = l.source(q);
}

} // namespace

// The caller owns the result and must keep it while any of its reports is shown. The queries
// belong to the data module, so making another list over the same query in the meantime rebinds
// it, and destroying either one closes it for both.
std::unique_ptr<BenefitListReport> MakeBenefitList(TPodaciF& podaci, BenefitList list, const BenefitListRun& run)
{
    // Created on the heap before a builder runs, because handlers capture its address; returning
    // moves the pointer and leaves the object where it is. If a builder throws, the object is
    // destroyed and closes the query it holds.
    auto l = std::make_unique<Lists>();
    const FirmHeader f = payroll_reports::ProgramFirmHeader();
    // There is no default branch: a value outside these cases would return an object with an empty
    // list of reports.
    switch (list) {
    case BenefitList::Oz: makeOz(*l, podaci, run, f); break;
    case BenefitList::PayList: makePayList(*l, podaci, run, f, false); break;
    case BenefitList::PayList2: makePayList(*l, podaci, run, f, true); break;
    case BenefitList::Od1: makeOd1(*l, podaci, run, f); break;
    case BenefitList::Opj: makeOpj(*l, podaci, run, f); break;
    case BenefitList::Banks: makeBanks(*l, podaci, run, f); break;
    case BenefitList::Recap: makeRecap(*l, podaci, run, f); break;
    }
    return l;
}

void PreviewBenefitList(TPodaciF& podaci, BenefitList list, const BenefitListRun& run)
{
    std::unique_ptr<BenefitListReport> l = MakeBenefitList(podaci, list, run);
    // The reports are destroyed and the held query is closed as soon as this call returns, so the
    // preview must be finished with them by then.
    report::preview(l->reports);
}

} // namespace returns
