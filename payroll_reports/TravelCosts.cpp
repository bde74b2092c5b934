/*
 * Reads travel allowance runs from the yearly tables and lays them out as three printed forms: a
 * recapitulation of one run, a yearly specification per person and a tax return for one run.
 * Reading, computing and layout are separate steps: the readers return plain lines, one function
 * turns a group and the constants into a row of the tax return, and the layout functions take only
 * such ready data. Queries on the yearly tables run while the year is attached. Each layout
 * returns its report in one object with the rows it prints, which the report merely points to.
 */
#include "payroll_reports/TravelCosts.h"

#include "payroll/PayrollDM.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

using core::Currency;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// Null amounts count as zero.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }
// Gives the name under which a table of the attached year is reached; it goes into the SQL text,
// so the statement must run through selectWithYear.
QString year(const char* table) { return payroll::YearAttached::Table(table); }

// The firm's statement over the attached year.
QList<db::Row> selectWithYear(TPodaciF& podaci, const QString& sql, const db::Params& params = {})
{
    // Must stay a named local: the year is attached for the life of this object, and the rows are
    // fetched before it is destroyed at the return. A temporary would be gone before the select
    // runs.
    payroll::YearAttached attached(podaci);
    return podaci.Firma->select(sql, params);
}

// A run is identified by number and kind together, so statements that name a run have to filter on
// both.
db::Params runParams(const TravelRun& run)
{
    return {{QStringLiteral("run"), run.number}, {QStringLiteral("kind"), run.kind}};
}

// Amounts as the columns print them, to the para.
Currency printed(Currency c) { return core::RoundTo(c, -2); }
QString number(double v) { return core::formatNumber(QStringLiteral("0.00"), v); }

// The width of an upright A4 page, 210 mm, less 20 mm for the margins, in report units; the next
// one does the same for the page on its side, 297 mm wide.
constexpr double kPortrait = (210 - 20) * kUnitsPerMm;
constexpr double kLandscape = (297 - 20) * kUnitsPerMm;

// Placed from the right edge, so one function serves any page width: the caption takes 150 units
// and the time the last 180, hence the start at width - 330.
Band pageHeader(double width)
{
    Band h = band(BandKind::PageHeader, QStringLiteral("PageHeader"), 16);
    h.add(label(u("Datum i vreme štampanja")).at(width - 330, 0, 150, 14).font(7));
    h.add(expr([](const Context& c) { return core::formatDateTime(c.printedAt()); }).at(width - 180, 0, 180, 14).font(7).right());
    return h;
}

} // namespace

// Returns one line per stored entry, not per person, so someone entered twice in the run appears
// twice. The inner join keeps only employees whose status is permanent; other entries of the run
// don't show up and don't count in the totals.
std::vector<TravelRecapLine> ReadTravelRecap(TPodaciF& podaci, const TravelRun& run)
{
    std::vector<TravelRecapLine> out;
    // each line under its own run: the kind and the run's number
    for (const db::Row& r : selectWithYear(
             podaci,
             QStringLiteral("select z.\"Prezime\", z.\"Ime\", z.\"JMBG\", s.\"Iznsaporez\", s.\"Obrporez\", s.\"Iznnak\" "
                            "from %1 s join %2 g on s.\"VrstaNaknade\" = g.\"VrstaNaknade\" and s.\"BrojObracuna\" = g.\"BrojObracuna\" "
                            "join Zaposleni z on z.\"Sifra\" = s.\"Sifrazaposlenog\" and z.\"Status\" = 'stalno zaposlen' "
                            "where g.\"BrojObracuna\" = :run and g.\"VrstaNaknade\" = :kind "
                            "order by z.\"Prezime\" collate serbian, z.\"Ime\" collate serbian, s.\"Record\"")
                 .arg(year("NaknadeStavke"), year("NakandeGl")),
             runParams(run)))
        out.push_back({r[0].toString() + u' ' + r[1].toString(), r[2].toString(), money(r[3]), money(r[4]), money(r[5])});
    return out;
}

// Covers the whole attached year, all kinds and runs together, with one line per person. People
// are told apart by name, JMBG, address and place, not by employee code. The income is the sum of
// "Ukneopizn" less "Iznbezporez", and a null in either counts as zero so that it can't blank out
// the difference.
std::vector<TravelPppLine> ReadTravelPpp(TPodaciF& podaci)
{
    std::vector<TravelPppLine> out;
    for (const db::Row& r : selectWithYear(
             podaci,
             QStringLiteral("select z.\"Ime\", z.\"Prezime\", z.\"JMBG\", z.\"Kucna adresa\", z.\"MestoSt\", "
                            "money_sum(coalesce(s.\"Ukneopizn\", 0) - coalesce(s.\"Iznbezporez\", 0)) "
                            "from %1 s join Zaposleni z on z.\"Sifra\" = s.\"Sifrazaposlenog\" and z.\"Status\" = 'stalno zaposlen' "
                            "group by z.\"Ime\", z.\"Prezime\", z.\"JMBG\", z.\"Kucna adresa\", z.\"MestoSt\" "
                            "order by z.\"Prezime\" collate serbian, z.\"Ime\" collate serbian, z.\"JMBG\"")
                 .arg(year("NaknadeStavke")))) {
        // Street and place are joined by a comma only when both are there; with one of them empty
        // the other stands alone, without a stray separator.
        QString residence = r[3].toString();
        if (!r[4].toString().isEmpty())
            residence += (residence.isEmpty() ? QString() : QStringLiteral(", ")) + r[4].toString();
        out.push_back({r[0].toString() + u' ' + r[1].toString(), r[2].toString(), residence, money(r[5])});
    }
    return out;
}

// Entries with the same days, kilometres, earlier payment, amount and tax form one group, and the
// employees in it are counted once each. Only the first group is returned. The sort covers all the
// grouping columns, so the same data gives the same group each time. A run without entries gives
// no value.
std::optional<TravelOpjGroup> ReadTravelOpj(TPodaciF& podaci, const TravelRun& run)
{
    db::Params p = runParams(run);
    // The run's month is also compared with the month stored in its header, so a date from another
    // month finds nothing.
    p.insert(QStringLiteral("month"), run.date.month());
    const QList<db::Row> rows = selectWithYear(
        podaci,
        QStringLiteral("select count(distinct s.\"Sifrazaposlenog\"), s.\"Brdana\", s.\"Brkm\", s.\"Pretispl\", s.\"Iznnak\", "
                       "s.\"Obrporez\" from %1 s join %2 g on s.\"VrstaNaknade\" = g.\"VrstaNaknade\" and "
                       "s.\"BrojObracuna\" = g.\"BrojObracuna\" "
                       "where g.\"Mesec\" = :month and g.\"VrstaNaknade\" = :kind and g.\"BrojObracuna\" = :run "
                       "group by s.\"Brdana\", s.\"Brkm\", s.\"Pretispl\", s.\"Iznnak\", s.\"Obrporez\" "
                       "order by 2, 3, 4, 5, 6")
            .arg(year("NaknadeStavke"), year("NakandeGl")),
        p);
    if (rows.isEmpty())
        return std::nullopt;
    const db::Row& r = rows.first();
    return TravelOpjGroup{r[0].toInt(), r[1].toDouble(), r[2].toDouble(), money(r[3]), money(r[4]), money(r[5])};
}

// The column names don't tell what the values are used for here; this mapping is the only link, so
// follow the assignments. Without an open, filled dataset the constants keep their initial values.
TravelConstants ReadTravelConstants(TPodaciF& podaci)
{
    TravelConstants k;
    db::Dataset* ds = podaci.DataSet(QStringLiteral("KonstTroskovi"));
    if (!ds || !ds->active() || ds->isEmpty())
        return k;
    // A missing column reads as 0 instead of failing.
    const auto f = [ds](const char* name) {
        const db::Field* field = ds->findField(QString::fromLatin1(name));
        return field ? field->asFloat() : 0.0;
    };
    k.taxRate = f("Zaposljavanje");
    k.commuteLimit = f("Bene PIO 2");
    k.mealPerDay = f("Bene PIO 3");
    k.perKm = f("PIO");
    return k;
}

// The kind picks the line of the form and the way the untaxed limit is found: a fixed amount for
// commuting, days times the daily amount for lodging, kilometres times the rate for a car. Three
// days at 1000 give a limit of 3000. Any other kind has no line, and the caller gets no value.
std::optional<TravelOpjRow> ComputeTravelOpj(const QString& kind, const TravelOpjGroup& g, const TravelConstants& k)
{
    TravelOpjRow r;
    double limit = 0;
    bool commuting = false;
    if (kind == u("posao")) {
        r.row = 1;
        limit = k.commuteLimit;
        commuting = true;
    } else if (kind == u("smestaj")) {
        r.row = 3;
        limit = g.days * k.mealPerDay;
    } else if (kind == u("automobil")) {
        r.row = 7;
        limit = g.km * k.perKm;
    } else {
        return std::nullopt;
    }
    // From here the limit is compared and subtracted as money, so the comparison and the
    // difference work on the same value.
    const Currency L = Currency::fromDouble(limit);
    const QString zero = core::formatMoney(Currency());
    // The head count and the earlier payments are given for commuting alone; the other kinds show
    // zero there. These eight texts are in the order of the form's columns 3 to 10, which
    // TravelOpjLayout relies on.
    r.columns[0] = commuting ? QString::number(g.employees) : QStringLiteral("0");
    r.columns[1] = number(limit);
    r.columns[2] = commuting ? core::formatMoney(g.previous) : zero;
    r.columns[3] = core::formatMoney(g.paid);
    r.columns[4] = core::formatMoney(g.previous + g.paid);
    // For commuting with a limit of 2000, a payment of 2400 and tax of 50, the excess is 400 and
    // the next column 450. A payment equal to the limit takes the second branch and shows an
    // excess of zero.
    if (g.paid < L) {
        r.columns[5] = zero;
        r.columns[6] = zero;
    } else {
        r.columns[5] = core::formatMoney(g.paid - L);
        r.columns[6] = core::formatMoney(commuting ? g.tax + (g.paid - L) : g.tax + g.paid);
    }
    r.columns[7] = core::formatMoney(g.tax);
    return r;
}

// The rows are created in the returned object first, because the report keeps a bare pointer to
// them; rows and report have to live and go together.
std::unique_ptr<TravelReport> TravelRecapLayout(const std::vector<TravelRecapLine>& lines, const FirmHeader& firm,
                                                const QString& title, const TravelRun& run)
{
    auto out = std::make_unique<TravelReport>();
    out->rows = std::make_unique<TableSource>(QStringList{u("rb"), u("ime"), u("jmbg"), u("bruto"), u("porez"), u("neto")});
    Currency gross, tax, net;
    int n = 0;
    for (const TravelRecapLine& l : lines) {
        // Rounded before adding, so that the totals match the printed column. Two lines of 10.004
        // print as 10.00 each and add up to 20.00, whereas the raw sum 20.008 would round to
        // 20.01.
        const Currency g = printed(l.gross), t = printed(l.tax), x = printed(l.net);
        out->rows->addRow({QString::number(++n) + u'.', l.name, l.jmbg, core::formatMoney(g), core::formatMoney(t),
                           core::formatMoney(x)});
        gross += g;
        tax += t;
        net += x;
    }
    const double w = kPortrait;
    auto r = std::make_unique<Report>(QStringLiteral("QuickRep1"));
    r->title = title;
    r->data = out->rows.get();
    r->add(pageHeader(w));
    // The firm's block ends at 45, so the title can start at 54 and the run's number and date
    // follow below it.
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 120);
    addFirmBlock(t, firm, w);
    t.add(label(title).at(0, 54, w, 18).font(11, true).center().named(QStringLiteral("QRLabel1")));
    t.add(label(u("Redni broj isplate za mesec:")).at(0, 80, 170, 14).font(8));
    t.add(label(QString::number(run.number)).at(172, 80, 100, 14).font(8, true));
    t.add(label(u("Datum isplate:")).at(0, 96, 170, 14).font(8));
    t.add(label(core::formatDate(run.date)).at(172, 96, 100, 14).font(8, true));
    r->add(std::move(t));
    // Seven edges for six columns. Each cell runs from its edge to the next less a gap of 4, so
    // the JMBG column is 330 - 230 - 4 = 96 wide. Headings, details and totals all use these
    // edges, and moving one here shifts them together.
    const double x[] = {0, 40, 230, 330, 450, 570, w};
    const char* const heads[] = {"Red. br", "Prezime i ime", "JMBG", "Buto iznos sa obracunatim porezom",
                                 "Obracunati porez na zarade", "Neto iznos za isplatu"};
    Band h = band(BandKind::ColumnHeader, QStringLiteral("Zaglavlje"), 32);
    for (int i = 0; i < 6; ++i)
        h.add(label(u(heads[i])).at(x[i], 2, x[i + 1] - x[i] - 4, 28).font(7, true).wrap(false));
    h.add(hline().at(0, 31, w, 1));
    r->add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("QRSubDetail1"), 16);
    // These names must match the ones given to the table source above, since the fields find their
    // values by name.
    const char* const cols[] = {"rb", "ime", "jmbg", "bruto", "porez", "neto"};
    for (int i = 0; i < 6; ++i) {
        Element e = field(u(cols[i])).at(x[i], 1, x[i + 1] - x[i] - 4, 14).font(8);
        if (i >= 3)
            e.right();
        d.add(std::move(e));
    }
    r->add(std::move(d));
    Band s = band(BandKind::Summary, QStringLiteral("Summary"), 110);
    s.add(hline().at(0, 0, w, 1));
    s.add(label(u("Ukupno:")).at(x[1], 4, 150, 14).font(8, true));
    const Currency totals[] = {gross, tax, net};
    // The three totals belong under the last three columns, hence the shift by 3 into the edges.
    for (int i = 0; i < 3; ++i)
        s.add(label(core::formatMoney(totals[i])).at(x[i + 3], 4, x[i + 4] - x[i + 3] - 4, 14).font(8, true).right());
    // The place is copied into the function, because it runs when the report is printed and the
    // firm passed in by reference may be gone by then.
    s.add(expr([mesto = firm.mesto](const Context& c) {
              return u("U ") + mesto + u(", datum ") + core::formatDate(c.printedAt().date());
          }).at(0, 36, 300, 14).font(8));
    s.add(label(u("Obracunao:")).at(0, 70, 200, 14).font(8));
    s.add(hline().at(0, 100, 200, 1));
    s.add(label(u("Odobrava:")).at(w - 200, 70, 200, 14).font(8));
    s.add(hline().at(w - 200, 100, 200, 1));
    r->add(std::move(s));
    r->add(footerBand(firm, w));
    out->report = std::move(r);
    return out;
}

// The tax isn't read but worked out from the income: 12000 at a rate of 14 gives 1680.00. The rate
// is a percentage, not a fraction.
std::unique_ptr<TravelReport> TravelPppLayout(const std::vector<TravelPppLine>& lines, const FirmHeader& firm, int year,
                                              double taxRate)
{
    auto out = std::make_unique<TravelReport>();
    out->rows = std::make_unique<TableSource>(QStringList{u("rb"), u("ime"), u("jmbg"), u("prebivaliste"), u("opprih"), u("porez")});
    int n = 0;
    for (const TravelPppLine& l : lines)
        out->rows->addRow({QString::number(++n) + u'.', l.name, l.jmbg, l.residence, core::formatMoney(l.income),
                           number(l.income.toDouble() * taxRate / 100)});
    const double w = kLandscape;
    auto r = std::make_unique<Report>(QStringLiteral("PPP1"));
    r->title = u("Specifikacija uz obrazac PPP-1");
    r->page.orientation = QPageLayout::Landscape;
    r->data = out->rows.get();
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 76);
    addFirmBlock(t, firm, w);
    t.add(label(u("Specifikacija za obrazac PPP-1- Podaci o primaocima prihoda iz radnog odnosa - fizickim licima za   ")
                + u(" ") + QString::number(year))
              .at(0, 54, w, 18).font(10, true).center().named(QStringLiteral("QRLabel1")));
    r->add(std::move(t));
    // Ten edges for the nine columns of the heading. The detail band fills the first six, and the
    // three contribution columns are printed with headings only.
    const double x[] = {0, 36, 196, 296, 476, 566, 656, 726, 796, w};
    const char* const heads[] = {"Red. br", "Ime i prezime", "JMBG", "Prebivalište-boravište i adresa", "Oporezivi prihod",
                                 "Porez na dohodak gradjana", "Doprinos za PIO", "Doprinos za zdravstvo",
                                 "Doprinos za nezaposlenost"};
    Band h = band(BandKind::ColumnHeader, QStringLiteral("Zaglavlje"), 58);
    for (int i = 0; i < 9; ++i) {
        h.add(label(u(heads[i])).at(x[i], 2, x[i + 1] - x[i] - 4, 38).font(7, true).wrap(false));
        h.add(label(QString::number(i + 1)).at(x[i], 42, x[i + 1] - x[i] - 4, 14).font(7).center());
    }
    h.add(hline().at(0, 57, w, 1));
    r->add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("QRSubDetail1"), 16);
    const char* const cols[] = {"rb", "ime", "jmbg", "prebivaliste", "opprih", "porez"};
    for (int i = 0; i < 6; ++i) {
        Element e = field(u(cols[i])).at(x[i], 1, x[i + 1] - x[i] - 4, 14).font(8);
        // Only the two amounts are set to the right; the residence before them is text and stays
        // on the left.
        if (i >= 4)
            e.right();
        d.add(std::move(e));
    }
    r->add(std::move(d));
    r->add(footerBand(firm, w));
    out->report = std::move(r);
    return out;
}

// The form has a fixed number of lines, so it is drawn whole in the title band and gets no data
// source. Without a computed row it still prints complete, with zeros in each line.
std::unique_ptr<TravelReport> TravelOpjLayout(const FirmHeader& firm, const std::optional<TravelOpjRow>& row,
                                              const QString& runLabel)
{
    auto out = std::make_unique<TravelReport>();
    const double w = kLandscape;
    auto r = std::make_unique<Report>(QStringLiteral("PPOPJ1"));
    r->title = u("Obrazac PP OPJ-1");
    r->page.orientation = QPageLayout::Landscape;
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 470);
    t.add(label(u("PP OPJ-1")).at(w - 120, 0, 120, 16).font(10, true).right());
    // Six lines, 14 units apart, end at 83, above the form's heading at 96; there is no room for a
    // seventh.
    const std::pair<const char*, QString> payer[] = {
        {"Isplatilac:", firm.naziv}, {"Sedište isplatioca:", firm.mesto}, {"PIB:", firm.pib},
        {"Maticni broj:", firm.maticni}, {"Šifra delatnosti isplatioca:", firm.delatnost}, {"Racun:", firm.racun}};
    double y = 0;
    for (const auto& [caption, value] : payer) {
        t.add(label(u(caption)).at(0, y, 150, 13).font(7));
        t.add(label(value).at(152, y, 300, 13).font(7, true));
        y += 14;
    }
    t.add(label(u("REPUBLIKA SRBIJA")).at(w - 300, 20, 300, 13).font(7, true).right());
    t.add(label(u("MINISTARSTVO FINANSIJA - PORESKA UPRAVA")).at(w - 300, 34, 300, 13).font(7).right());
    t.add(label(u("Filijala ________________________")).at(w - 300, 48, 300, 13).font(7).right());
    t.add(label(u("PORESKA PRIJAVA O OBRACUNATOM I PLACENOM POREZU NA ZARADE NA PRIMANJA")).at(0, 96, w, 16).font(10, true).center());
    t.add(label(u("IZ CLANA 18. ZAKONA IZNAD NEOPOREZIVOG IZNOSA")).at(0, 112, w, 16).font(10, true).center());
    t.add(label(runLabel).at(0, 130, w, 14).font(8).center().named(QStringLiteral("QRLabel2")));
    // Eleven edges for ten columns, the last edge being the page width.
    const double x[] = {0, 30, 250, 320, 400, 480, 560, 640, 720, 800, w};
    const char* const heads[] = {"Red. br.", "Vrsta primanja", "Broj zaposlenih", "Neoporezivi iznos po Zakonu",
                                 "Prethodno izvrsene isplate", "Iznos koji se isplacuje", "   Svega    5 + 6",
                                 "Neto iznos iznad neoporezivog iznosa", "Iznos uvecan za javne prihode", "Porez na zarade"};
    const double top = 152;
    for (int i = 0; i < 10; ++i) {
        t.add(label(u(heads[i])).at(x[i], top, x[i + 1] - x[i] - 4, 40).font(7, true).wrap(false));
        t.add(label(QString::number(i + 1)).at(x[i], top + 42, x[i + 1] - x[i] - 4, 12).font(7).center());
    }
    t.add(hline().at(0, top + 56, w, 1));
    const char* const kinds[] = {"Troškovi prevoza za dolazak i odlazak sa rada", "Dnevnice za službeno putovanje u zemlji",
                                 "Troškovi smeštaja na službenom putu u zemlji", "Troškovi smeštaja na službenom putu u inostranstvu",
                                 "Solidarna pomoc", "Pokloni deci zaposlenih", "Ostala primanja", "Ukupan porez"};
    for (int k = 0; k < 8; ++k) {
        // Lines are 22 units apart. The eighth starts at 152 + 60 + 154 = 366 and its rule is at
        // 386, inside the band's height of 470; further lines would need that checked again.
        const double ry = top + 60 + 22 * k;
        t.add(label(QString::number(k + 1) + u'.').at(x[0], ry, x[1] - 4, 14).font(7));
        t.add(label(u(kinds[k])).at(x[1], ry, x[2] - x[1] - 4, 20).font(7).wrap(false));
        // Line numbers in the row start at 1 and k at 0, so a car allowance with row 7 fills the
        // line where k is 6. The row is tested for presence first, which also protects the access
        // to its columns below.
        const bool filled = row && row->row == k + 1;
        for (int c = 0; c < 8; ++c) {
            // Lines without data show the form's preset zeros: a whole number for the head count,
            // two decimals for the amounts.
            const QString designed = c == 0 ? QStringLiteral("0") : QStringLiteral("0,00");
            // Shifted by 2 because the number and the kind of payment take the first two columns;
            // the last text, c = 7, ends at the page width.
            t.add(label(filled ? row->columns[c] : designed).at(x[c + 2], ry, x[c + 3] - x[c + 2] - 4, 14).font(7).right());
        }
        t.add(hline().at(0, ry + 20, w, 1));
    }
    r->add(std::move(t));
    r->add(footerBand(firm, w));
    out->report = std::move(r);
    return out;
}

} // namespace payroll_reports
