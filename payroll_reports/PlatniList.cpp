/*
 * Lays out the compact pay sheet, three columns to a page with each employee on a new page. The
 * lines are separate subdetail bands that read the current sheet, added in the order they appear
 * on paper. The first line of a sheet makes it current and opens the page, the header reads the
 * current sheet, and the last line copies the totals that the footer prints. A line put before the
 * first or after the last therefore has to take over its role. Sources, report and totals live
 * together in one PaySheetReport, into which the handlers point.
 */
#include "payroll_reports/PlatniList.h"

#include <cmath>
#include "platform/core/Locale.h"

namespace payroll_reports {

using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString l1(const char* s) { return QString::fromLatin1(s); }

const QString kMoney = QStringLiteral("#,##0.00");
// A4 portrait, three columns of 231 units with 3 mm between them.
constexpr double kPage = 718, kColumn = 231;
// Caption, hours and amount end at 124, 162 and 230, inside the column of 231. At 718 units to 190
// mm, three columns and two gaps of 3 mm take about 716, so there is no room for wider columns.
constexpr double kCapW = 124, kHoursX = 126, kHoursW = 36, kAmountX = 164, kAmountW = 66;
constexpr double kLine = 12;

QString wholeOrDecimals(double v)
{
    // Hours without a fraction print whole: 48 stays 48, while 48.5 gets two decimals.
    return core::formatNumber(v == std::floor(v) ? QStringLiteral("0") : QStringLiteral("0.00"), v);
}

struct Builder {
    PaySheetReport& ps;
    Report& r;
    int n = 0;
    // A line of the sheet: caption, hours (a column or a computed text) and
    // amount; `positive` shows it only while the amount is above zero.
    Band& line(const QString& caption, const QString& hours, const QString& amount, bool positive,
               Expression hoursText = {})
    {
        Band b = band(BandKind::SubDetail, QStringLiteral("P") + QString::number(++n), kLine);
        b.data = ps.line.get();
        // A zero or negative amount drops the whole line, caption and hours too.
        if (positive)
            b.beforePrint = [amount](Context& c) { return c.money(amount) > core::Currency(); };
        // The caption is element 0, and callers that replace it or make it bold rely on that.
        // Hours and amount are added only when asked for, so the index of the amount varies.
        b.add(label(caption).at(0, 0, kCapW, 11).font(6.5).wrap());
        if (hoursText)
            b.add(expr(std::move(hoursText)).at(kHoursX, 0, kHoursW, 11).font(6.5).right());
        else if (!hours.isEmpty())
            b.add(field(hours, kMoney).at(kHoursX, 0, kHoursW, 11).font(6.5).right());
        if (!amount.isEmpty())
            b.add(field(amount, kMoney).at(kAmountX, 0, kAmountW, 11).font(6.5).right());
        // Returns the band as stored in the report, so that a caller can still change its height,
        // elements or handlers. The callers do this before they add the next line.
        return r.add(std::move(b));
    }
    // A line under a rule.
    Band& ruled(const QString& caption, const QString& amount, bool bold = false)
    {
        Band& b = line(caption, {}, amount, false);
        b.height = kLine + 3;
        // The texts move down to 3 to make room for the rule at 1. The rule is added after the
        // loop so that it is not moved with them.
        for (Element& e : b.elements) {
            e.rect.moveTop(3);
            e.style.font.bold = bold;
        }
        b.add(hline().at(0, 1, kColumn, 1));
        return b;
    }
};

} // namespace

QList<Sheet> ReadPaySheets(db::Database& firma, const QList<EmployeeFields>& staff, int year, int month, int part,
                           const std::function<void()>& step)
{
    QList<Sheet> out;
    // Sheets with an empty row are dropped, so staff without a payroll row get no page; the others
    // keep their order.
    for (Sheet& s : ReadMonthSheets(firma, staff, year, month, part, step))
        if (!s.row.isEmpty())
            out.append(std::move(s));
    return out;
}

std::unique_ptr<PaySheetReport> PlatniListReport(QList<Sheet> sheets, const FirmHeader& firm)
{
    auto ps = std::make_unique<PaySheetReport>();
    ps->sheets = std::make_unique<SheetSource>(std::move(sheets));
    // Both are built on the SheetSource, so it must exist first. In the holder the report is
    // declared after its sources and is therefore destroyed before them.
    ps->line = std::make_unique<CurrentSheet>(*ps->sheets);
    ps->deductions = std::make_unique<SheetDeductions>(*ps->sheets);
    ps->report = std::make_unique<Report>(QStringLiteral("ObraOZ_ZZPS"));
    Report& r = *ps->report;
    r.title = u("Platni list");
    r.page.columns = 3;
    r.page.columnSpace = 3;
    r.data = ps->sheets.get();
    SheetSource* src = ps->sheets.get();
    PaySheetReport* psp = ps.get();
    // The page header reads the sheet being printed: the first one on page one,
    // then the one whose first line opened the page.
    r.onStart = [src, psp](Report&) {
        // The header of page one needs a current sheet, so the first one is chosen here. The
        // totals are cleared so that a second run does not begin with the amounts and account of
        // the last.
        src->setCurrent(0);
        psp->earnings = psp->taxAndContributions = psp->net = core::Currency();
        psp->account.clear();
    };
    const bool empty = src->count() == 0;
    // Looks the value up at print time, so one header element serves all the sheets. Without a
    // current sheet it yields a null value, which prints as blank.
    const auto cur = [src](const char* name) {
        return [src, name = l1(name)](const Context&) {
            const Sheet* s = src->current();
            return s ? s->value(name) : QVariant();
        };
    };
    const auto text = [cur](const char* name, const QString& mask = {}) {
        return expr([v = cur(name), mask](const Context& c) {
            const QVariant x = v(c);
            // A null prints as blank even when a mask is given; formatted, it would show as zero.
            // Without a mask, dates go through formatDate and other values print as plain text.
            if (mask.isEmpty() || x.isNull())
                return x.typeId() == QMetaType::QDate ? core::formatDate(x.toDate()) : x.toString();
            return core::formatNumber(mask, x.toDouble());
        });
    };
    {
        Band h = band(BandKind::PageHeader, QStringLiteral("PageHeader"), 76);
        h.enabled = !empty;
        h.add(label(firm.naziv).at(0, 0, kPage, 14).font(9, true).underline());
        h.add(label(u("Platni list za:")).at(0, 16, 70, 12).font(7));
        h.add(text("komnaz").at(72, 16, 400, 12).font(7, true));
        h.add(label(u("Datum:")).at(500, 16, 40, 12).font(7));
        h.add(text("Datum isplate").at(542, 16, 120, 12).font(7, true));
        h.add(label(u("Zaposleni:")).at(0, 30, 70, 12).font(7));
        h.add(text("KomNaz1").at(72, 30, 330, 12).font(8, true));
        h.add(label(u("Minuli rad:")).at(420, 30, 60, 12).font(7));
        const char* const service[][2] = {{"radgod", "god."}, {"radmes", "mes."}, {"raddan", "dana"}};
        for (int i = 0; i < 3; ++i) {
            h.add(text(service[i][0]).at(482 + i * 60, 30, 22, 12).font(7, true).right());
            h.add(label(l1(service[i][1])).at(506 + i * 60, 30, 30, 12).font(7));
        }
        const char* const prices[][3] = {{"Cena rada:", "CenaRada", "#,##0.00"},
                                         {"Koeficijent:", "UkKoef", "#,##0.00"},
                                         {"za fond sati:", "1s", "#,##0.00"},
                                         {"Satnica:", "51", "#,##0.00"},
                                         {"Tromesečni prosek:", "Prosek3Mes", "#,##0.00"}};
        double x = 0;
        // Five pairs of 86 + 54 units, 144 apart: the last starts at 576 and ends at 716 of 718.
        for (const auto& p : prices) {
            h.add(label(u(p[0])).at(x, 46, 86, 12).font(7));
            h.add(text(p[1], l1(p[2])).at(x + 86, 46, 54, 12).font(7, true).right());
            x += 144;
        }
        h.add(hline().at(0, 66, kPage, 1));
        r.add(std::move(h));
    }
    Builder b{*ps, r};
    {
        // Printed even when its amount is zero, because this band opens the page and selects the
        // sheet. If it were hidden, the lines below would go on reading the previous employee's
        // sheet.
        Band& first = b.line(u("Redovan rad"), QStringLiteral("11s"), QStringLiteral("8a"), false);
        // each employee starts a new page
        first.forceNewPage = true;
        first.prepare = [src](Context& c) { src->setCurrent(c.row()); };
    }
    struct L { const char* caption; const char* hours; const char* amount; };
    // All of these show only with an amount above zero. An empty hours name leaves the hours cell
    // out.
    for (const L& l : std::initializer_list<L>{
             {"Uvecanje (+), odnosno umanjenje (-) cene rada po osnovu kvaliteta rada", "", "6"},
             {"Uvecanje cene rada iz sopstvenih izvora", "", "6a"},
             {"Kvalitet rada (procenat sa red. br. 6 na red br. 5)", "", "7"},
             {"Iz sopstvenih izvora (procenat sa red. br. 6 na red br. 5)", "", "7a"},
             {"Dod. za prekovr. dnevni rad", "2s", "9"},
             {"Dod. za prekovr. nocni rad", "2as", "9a"},
             {"Dod. za prekovr. dnevni rad na drž. praznik", "2bs", "9_b"},
             {"Dodatak za prekovremeni nocni rad na drž.praznik", "2cs", "9c"},
             {"Dodatak za rad na dan državnog i verskog praznika", "112s", "10"},
             {"Dod. za nocni rad na drž. praznik", "112as", "10a"},
             {"Dodatak za rad nocu", "111s", "11"},
             {"Dodatak za nastavu preko norme", "", "PrekoNorme"},
             {"Dodatak za starešinstvo", "", "Staresinstvo"},
             {"Terenski dodatak", "3s", "14"}})
        b.line(u(l.caption), l1(l.hours), l1(l.amount), true);
    for (const auto& [text, amount] : {std::pair{"151t", "151"}, std::pair{"152t", "152"}}) {
        Band& other = b.line(QString(), {}, l1(amount), true);
        // the caption is the row's own text of the supplement
        other.elements[0] = field(l1(text)).at(0, 0, kCapW, 11).font(6.5).wrap();
    }
    b.line(u("Nakn. za korišcenje god. odmora"), QStringLiteral("124s"), QStringLiteral("17"), true);
    b.line(u("Nakn. za dane drž. i ver. prazn."), QStringLiteral("121s"), QStringLiteral("18"), true);
    // The hours cell adds two columns: 40 and 8 print as 48, while 40 and 8.5 print as 48.5 with
    // two decimals. 122as also appears alone on the next line.
    b.line(u("Nakn. za bol. do 30 dana"), {}, QStringLiteral("19"), true, [](const Context& c) {
        return wholeOrDecimals(c.value(QStringLiteral("122s")).toDouble() + c.value(QStringLiteral("122as")).toDouble());
    });
    b.line(u("Nakn. za bol. sa 100% nakn."), QStringLiteral("122as"), QStringLiteral("18a"), true);
    b.line(u("Placeno odsustvo"), QStringLiteral("123s"), QStringLiteral("20"), true);
    // The hours cell carries a percentage here, radgod times the rate: 10 at 0.4 gives 4 %. The
    // line prints at zero too.
    b.line(u("Minuli rad"), {}, QStringLiteral("12"), false, [](const Context& c) {
        return core::formatMoney(core::Currency::fromDouble(c.value(QStringLiteral("radgod")).toDouble()
                                                            * c.value(QStringLiteral("K:Dod minuli")).toDouble()))
               + QStringLiteral(" %");
    });
    {
        // Not built with ruled(), which has no hours cell; the shift and the rule are repeated
        // here.
        Band& total = b.line(u("Ukupno"), QStringLiteral("1s"), QStringLiteral("CurMinRad22CeoMesec"), false);
        total.height = kLine + 3;
        for (Element& e : total.elements)
            e.rect.moveTop(3);
        total.add(hline().at(0, 1, kColumn, 1));
    }
    b.line(u("Zarada"), {}, QStringLiteral("8"), false);
    b.line(u("Najniža osnovica"), {}, QStringLiteral("Najniza osnovica"), false);
    b.line(u("Osnovica za doprinose"), {}, QStringLiteral("OsnovicaDoprinosi"), false);
    b.ruled(u("Obračunati doprinosi"), QStringLiteral("24"));
    b.ruled(u("DOPRINOSI ZA UPLATU"), QStringLiteral("24"), true);
    b.ruled(u("Obračunat porez"), QStringLiteral("23"));
    b.ruled(u("OSNOVICA POREZA"), QStringLiteral("OsnovicaPorez"), true);
    b.line(u("POREZ ZA UPLATU"), {}, QStringLiteral("23"), false).elements[0].style.font.bold = true;
    // The part from here on begins at the top of a new column, however many of the optional lines
    // above were printed.
    b.line(u("Zarada umanj. za porez i dopr."), {}, QStringLiteral("25"), false).forceNewColumn = true;
    {
        // Uses line() for the band's name and data, then throws away the caption so that just a
        // thin rule of height 3 remains.
        Band& rule = b.line(QString(), {}, {}, false);
        rule.height = 3;
        rule.elements.clear();
        rule.add(hline().at(0, 1, kColumn, 1));
        Band d = band(BandKind::SubDetail, QStringLiteral("Odbici"), kLine);
        // Takes its rows from the deductions of the current sheet and not from the sheet's own
        // row, so the number of lines differs from employee to employee.
        d.data = ps->deductions.get();
        d.add(field(QStringLiteral("Opis")).at(0, 0, kCapW + kHoursW, 11).font(6.5));
        d.add(field(QStringLiteral("Iznos"), kMoney).at(kAmountX, 0, kAmountW, 11).font(6.5).right());
        r.add(std::move(d));
        // one empty line when there is none
        b.line(QString(), {}, {}, false).beforePrint = [src](Context&) {
            return src->current() && src->current()->deductions.isEmpty();
        };
    }
    b.line(u("Sindikat"), {}, QStringLiteral("Sin"), false);
    b.line(u("Samodorpinos za mesnu zajednicu"), {}, QStringLiteral("Samodoprinos"), false);
    {
        Band& last = b.line(u("Obustave:"), {}, QStringLiteral("261"), false);
        last.height = kLine + 3;
        for (Element& e : last.elements)
            e.rect.moveTop(3);
        last.add(hline().at(kAmountX, 1, kAmountW, 1));
        // Has to sit on the last line of a sheet. The footer prints from these copies and not from
        // the current sheet, because the first line of the next employee changes which sheet is
        // current.
        last.afterPrint = [psp, src](Context& c) {
            psp->earnings = c.money(QStringLiteral("MinRad22"));
            psp->taxAndContributions = c.money(QStringLiteral("23")) + c.money(QStringLiteral("24"));
            psp->net = c.money(QStringLiteral("27"));
            const Sheet* s = src->current();
            psp->account = s ? s->value(QStringLiteral("Tekuci racun")).toString() : QString();
        };
    }
    {
        Band f = band(BandKind::PageFooter, QStringLiteral("PageFooter"), 34);
        f.enabled = !empty;
        f.add(hline().at(0, 0, kPage, 1));
        // The member pointer picks the total; its value is read when the footer prints, not while
        // the layout is built.
        const auto amount = [psp](core::Currency PaySheetReport::*v) {
            return expr([psp, v](const Context&) { return core::formatMoney(psp->*v); });
        };
        f.add(label(u("ZARADA:")).at(0, 4, 60, 12).font(7, true));
        f.add(amount(&PaySheetReport::earnings).at(60, 4, 110, 12).font(7, true).right());
        f.add(label(u("POREZ I DOPRINOSI:")).at(190, 4, 100, 12).font(7, true));
        f.add(amount(&PaySheetReport::taxAndContributions).at(290, 4, 110, 12).font(7, true).right());
        f.add(expr([psp](const Context&) { return u("ISPL. NA T.R. ") + psp->account; })
                  .at(420, 4, 180, 12).font(7, true));
        f.add(amount(&PaySheetReport::net).at(600, 4, 118, 12).font(7, true).right());
        f.add(label(firm.footer).at(0, 20, kPage, 12).font(6.5));
        r.add(std::move(f));
    }
    return ps;
}

} // namespace payroll_reports
