/*
 * Collects an employee's payroll rows and benefit lines for one year into lines of 18 hour and 26
 * amount columns, numbered (1)-(44), and puts them on paper or into a workbook. ReadPayCard does
 * the reading and ordering; PayCardLayout and ExportPayCardWorkbook both start from its lines and
 * do not depend on each other. The printed totals come from PayCardTotal, the workbook's from SUM
 * formulas. The column numbers tie everything together: the array positions, the legend, the table
 * split and the workbook columns rely on the same order, so a column cannot be moved in one place
 * alone.
 */
#include "payroll_reports/PayCard.h"

#include <algorithm>
#include "platform/core/Exact.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include <QFileInfo>
#include "platform/core/Paths.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"

namespace payroll_reports {

using core::Currency;
using core::Num;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The hour columns (1)-(18) of the payroll row; a benefit line has (1) and (14)-(16).
const char* const kHours[kPayCardHours] = {"1s",  "11s",  "111s", "112s", "121s", "122s", "122as", "123s", "124s",
                                           "131s", "132s", "141s", "131as", "142s", "143s", "144s", "2s",  "3s"};
// The stored amount columns (19)-(29).
const char* const kEarnings[] = {"8", "9", "10", "11", "14", "19", "18a", "20", "17", "18", "12"};
// The places of the computed amounts among (19)-(44).
enum Amount {
    // Positions count from 0 while the card's columns count from (1), with the hours first, so an
    // amount at position k is column k + 19: kOsnovica at 11 is (30) and kIsplata at 25 is (44).
    // The 11 stored amounts of kEarnings take positions 0 to 10.
    kOsnovica = 11, kBol30, kBol100, kPoro, kDrugi, kPorez, kPioZarada, kPioDo30, kPioPreko30, kPoroPio, kZdrav, kZapo,
    kNeto, kOdbitci, kIsplata
};

Num num(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }
Currency cur(const Num& v) { return v.toCurrency(); }

QString quoted(const char* c) { return QLatin1Char('"') + QString::fromLatin1(c) + QLatin1Char('"'); }

// The payroll row's pension contribution split: on sick leave up to 30 days
// in proportion to its pay, the rest on the salary; all of it on sick leave
// when the row has no gross with years of service.
void splitPension(PayCardLine& l, const Num& pio, const Num& minRad22, const Num& sick)
{
    // Also guards the division below: without a gross there is no proportion to take.
    if (minRad22.isZero()) {
        l.amounts[kPioDo30] = cur(pio);
        l.amounts[kPioZarada] = Currency();
        return;
    }
    // Only the sick leave share is rounded, and the salary gets the remainder, so the two add up
    // to the contribution. With pio 1000, a gross of 30000 and sick pay of 10000, the share is
    // 333.33, rounded to 333, and 667 stays on the salary.
    const Num toSick = (pio / minRad22 * sick).roundWhole();
    l.amounts[kPioDo30] = cur(toSick);
    l.amounts[kPioZarada] = cur(pio - toSick);
}

} // namespace

// Month 0 holds a December entered under the following year, so it prints as month 12 of the year
// before: year 2021, month 0 gives "12 - 2020". This form is for the printed card.
QString PayCardLine::mesGod() const
{
    return month == 0 ? QStringLiteral("12 - %1").arg(year - 1) : QStringLiteral("%1 - %2").arg(month).arg(year);
}

// The same rule as mesGod in the workbook's spelling: "12/2020" for month 0 of 2021.
QString PayCardLine::komNaz() const
{
    return month == 0 ? QStringLiteral("12/%1").arg(year - 1) : QStringLiteral("%1/%2").arg(month).arg(year);
}

// Reads both sources with the same parameters and tags each line with its source and record
// number, which serve the sorting and are then dropped. An employee without rows gives an empty
// vector.
std::vector<PayCardLine> ReadPayCard(db::Database& firma, int year, const QString& employee)
{
    // The card of 2020 takes months 1 to 12 of 2020 and month 0 of 2021. Month 0 of 2020 itself is
    // left out, since it belongs to the card of 2019.
    const db::Params p{{QStringLiteral("g"), year}, {QStringLiteral("n"), year + 1}, {QStringLiteral("s"), employee}};
    struct Keyed {
        int source;
        qint64 record;
        PayCardLine line;
    };
    std::vector<Keyed> all;
    // payroll rows
    QStringList cols;
    // The column names are digits, mixed case or contain spaces, so they need quoting to be read
    // as names; an unquoted 8 would be a number.
    for (const char* c : kHours)
        cols << quoted(c);
    for (const char* c : kEarnings)
        cols << quoted(c);
    for (const char* c : {"OsnovicaDoprinosi", "Bol30 Naknada", "Bol30_100 Naknada", "Poro Naknada", "23", "Proc_porez",
                          "PIO", "Bol30 PIO", "Bol30_100 PIO", "Poro PIO", "Zdrav", "Bol30 Zdr", "Bol30_100 Zdrav",
                          "Poro Zdrav", "Zapo", "Bol30 Zapo", "Bol30_100 Zapo", "Poro Zapo", "25", "261", "Sin",
                          "Samodoprinos", "27", "MinRad22", "DblPIOPosl", "KorOsn", "Godina", "Mesec", "StrVrsta",
                          "Record"})
        cols << quoted(c);
    const QString where = QStringLiteral(
        " where \"Sif zaposlenog\" = :s and ((\"Godina\" = :g and \"Mesec\" between 1 and 12) or "
        "(\"Godina\" = :n and \"Mesec\" = 0))");
    for (const db::Row& r : firma.select(QStringLiteral("select ") + cols.join(QStringLiteral(", "))
                                             + QStringLiteral(" from ObraunStal") + where, p)) {
        // Values are taken by position, so the reads below must follow the order of the column
        // list: hours, earnings, then the named columns. A column added to the list without a read
        // in the same place shifts everything after it.
        int i = 0;
        const auto next = [&r, &i] { return r.value(i++); };
        PayCardLine l;
        for (double& h : l.hours)
            h = next().toDouble();
        for (std::size_t k = 0; k < std::size(kEarnings); ++k)
            l.amounts[k] = cur(num(next()));
        const Num osnovica = num(next()), bol30 = num(next()), bol100 = num(next()), poro = num(next());
        const Num tax = num(next()), rate = num(next());
        const Num pio = num(next()), bol30Pio = num(next()), bol100Pio = num(next()), poroPio = num(next());
        // The compiler may evaluate the operands of a sum in any order, which is harmless here
        // because the four values are simply added. Separate variables in a declaration are
        // initialised from left to right, so they get their own columns.
        const Num zdrav = num(next()) + num(next()) + num(next()) + num(next());
        const Num zapo = num(next()) + num(next()) + num(next()) + num(next());
        const Num neto = num(next()), odbitci = num(next()) + num(next()) + num(next()), isplata = num(next());
        const Num minRad22 = num(next()), pioPosl = num(next()), korOsn = num(next());
        l.year = next().toInt();
        l.month = next().toInt();
        l.kind = next().toString();
        const qint64 record = next().toLongLong();
        l.amounts[kOsnovica] = cur(osnovica);
        l.amounts[kBol30] = cur(bol30);
        l.amounts[kBol100] = cur(bol100);
        l.amounts[kPoro] = cur(poro);
        // The stored tax covers the salary; the tax on the three compensations is added at the
        // row's rate. With a tax of 5000, compensations of 20000 in total and a rate of 10, the
        // column shows 7000.
        l.amounts[kPorez] = cur(tax + (bol30 + bol100 + poro) * rate / 100);
        // "19" and "18a": the pay of sick leave up to 30 days
        splitPension(l, pio, minRad22, Num::fromCurrency(l.amounts[5]) + Num::fromCurrency(l.amounts[6]));
        l.amounts[kPioPreko30] = cur(bol30Pio + bol100Pio);
        l.amounts[kPoroPio] = cur(poroPio);
        l.amounts[kZdrav] = cur(zdrav);
        l.amounts[kZapo] = cur(zapo);
        l.amounts[kNeto] = cur(neto);
        l.amounts[kOdbitci] = cur(odbitci);
        l.amounts[kIsplata] = cur(isplata);
        l.pioPosl = cur(pioPosl);
        // The first earnings amount, column (19), less KorOsn. Like pioPosl it is outside the
        // numbered columns (1)-(44): the printed tables leave it out, and the workbook has it at
        // its right end.
        l.brutoBezKF = cur(Num::fromCurrency(l.amounts[0]) - korOsn);
        all.push_back({0, record, l});
    }
    // benefit lines
    const QString benefits = QStringLiteral(
        "select g.\"IntGodina\", g.\"IntMesec\", g.\"StrVrsta\", s.\"FltMoguci_Broj_Sati\", s.\"FltSati_Bolovanje_65\", "
        "s.\"FltSati_Bolovanje_100\", s.\"FltSati_Porodiljsko\", s.\"Cur_Bolovanje_65\", s.\"Cur_Bolovanje_100\", "
        "s.\"Cur_Porodiljsko\", s.\"Porez\", s.\"PIO\", s.\"Zdrav\", s.\"Zapo\", s.\"Record\" "
        "from ObracunPrimanjaNaknadeGlavna g join ObracunPrimanjaNaknadeStavke s on s.\"IntRecord_Glava\" = g.\"Record\" "
        "where s.\"StrSifra_Zaposlenog\" = :s and ((g.\"IntGodina\" = :g and g.\"IntMesec\" between 1 and 12) or "
        "(g.\"IntGodina\" = :n and g.\"IntMesec\" = 0))");
    // Benefit lines fill only the columns for which they have data and leave the rest as a new
    // line has them. Contributions and tax are stored here as final amounts, so there is nothing
    // to split or to add.
    for (const db::Row& r : firma.select(benefits, p)) {
        PayCardLine l;
        l.year = r.value(0).toInt();
        l.month = r.value(1).toInt();
        l.kind = r.value(2).toString();
        l.hours[0] = r.value(3).toDouble();
        l.hours[13] = r.value(4).toDouble();
        l.hours[14] = r.value(5).toDouble();
        l.hours[15] = r.value(6).toDouble();
        l.amounts[kBol30] = cur(num(r.value(7)));
        l.amounts[kBol100] = cur(num(r.value(8)));
        l.amounts[kPoro] = cur(num(r.value(9)));
        l.amounts[kPorez] = cur(num(r.value(10)));
        // the benefit's pension contribution is shown on both sick leave and maternity
        l.amounts[kPioPreko30] = l.amounts[kPoroPio] = cur(num(r.value(11)));
        l.amounts[kZdrav] = cur(num(r.value(12)));
        l.amounts[kZapo] = cur(num(r.value(13)));
        all.push_back({1, r.value(14).toLongLong(), l});
    }
    // by year and month (month 0 of the next year is this year's December),
    // the payroll rows before the benefit lines, each in the order entered
    std::stable_sort(all.begin(), all.end(), [](const Keyed& a, const Keyed& b) {
        // Comparing the year first puts month 0 of the next year after month 12: (2020, 12) comes
        // before (2021, 0). The source decides within a month, because record numbers come from
        // two tables and say nothing about each other.
        return std::tie(a.line.year, a.line.month, a.source, a.record)
               < std::tie(b.line.year, b.line.month, b.source, b.record);
    });
    std::vector<PayCardLine> out;
    out.reserve(all.size());
    for (Keyed& k : all)
        out.push_back(std::move(k.line));
    return out;
}

// Totals for the printed tables, with the hours and the amounts rounded line by line before
// adding. No lines give the totals as PayCardTotals starts them.
PayCardTotals PayCardTotal(const std::vector<PayCardLine>& lines)
{
    PayCardTotals t;
    for (const PayCardLine& l : lines) {
        // Hours are brought to whole hours before they are added, so two lines of 7.6 give 16 and
        // not 15. The sum is kept as an integer and printed without decimals.
        for (int i = 0; i < kPayCardHours; ++i)
            t.hours[std::size_t(i)] += qint64(Num::fromDouble(l.hours[std::size_t(i)]).roundWhole().toDouble());
        // each amount as its line prints it, so that the printed column adds up
        for (int i = 0; i < kPayCardAmounts; ++i)
            t.amounts[std::size_t(i)] += core::RoundHalfUp(l.amounts[std::size_t(i)], -2);
        // These two are summed under the same rounding as the numbered amounts: lines of 10.004
        // and 10.004 print as 10.00 each and total 20.00, where the exact sum would round to
        // 20.01.
        t.pioPosl += core::RoundHalfUp(l.pioPosl, -2);
        t.brutoBezKF += core::RoundHalfUp(l.brutoBezKF, -2);
    }
    return t;
}

// The caption at position i explains column (i + 1): 18 for the hours, then 26 for the amounts.
// The order has to follow kHours, kEarnings and the Amount places. The array is static, so the
// returned reference stays valid.
const std::array<const char*, kPayCardHours + kPayCardAmounts>& PayCardLegend()
{
    static const std::array<const char*, kPayCardHours + kPayCardAmounts> legend = {
        "Moguci broj casova", "Vreme provedeno na radu", "Nocni rad", "Rad na dane državnih i verskih praznika",
        "Sati naknade za državne i verske praznike", "Bolovanje do 30 dana 65 %", "Bolovanje do 30 dana 100 %",
        "Placeno odsustvo - 100%", "Godišnji odmor", "Rad duži od punog radnog vremena", "Terenski dodatak",
        "Neplaceno odsustvo bez zdravstvenog osiguranja", "Neplaceno odsustvo sa zdravstvenim osiguranjem",
        "Bolovanje preko 30 dana - 65%", "Bolovanje preko 30 dana - 100%", "Porodiljsko odsustvo",
        "Naknada na teret vojnih i drugih organa", "Ostali slucajevi naknade na teret drugih isplatioca",
        "Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada",
        "Dodatak za rad duži od punog radnog vremena", "Dodatak za rad na dan državnog i verskog praznika",
        "Dodatak za rad nocu", "Terenski dodatak", "Naknada za bolovanje do 30 dana - 65%",
        "Naknada za bolovanje do 30 dana - 100 %", "Naknada za placeno odsustvo", "Naknada zarade za godišnji odmor",
        "Naknada zarade za dane državnog i verskog praznika", "Dodatak za vreme provedeno na radu ( minuli rad )",
        "Ukupna bruto zarada zaposlenog", "Naknada za bolovanje preko 30 dana - 65% ( sa minulim radom)",
        "Naknada za bolovanje preko 30 dana - 100% ( sa minulim radom)",
        "Naknada za porodiljsko odsustvo (sa minulim radom)",
        "Naknada na teret vojnih i drugih organa (sa minulim radom)", "Porez na zarade", "Doprinos za PIO na zaradu",
        "Doprinos za PIO na bolovanja do 30 dana", "Doprinos za PIO na bolovanja preko 30 dana",
        "Doprinos za PIO na porodiljsko odsustvo", "Doprinos za zdravstveno osiguranje",
        "Doprinos za osiguranje od nezaposlenosti", "Neto zarada", "Obustave iz zarada", "Neto zarada za isplatu"};
    return legend;
}

std::vector<report::Report*> PayCardReport::all() const
{
    std::vector<report::Report*> r;
    for (const auto& p : pages)
        r.push_back(p.get());
    return r;
}

namespace {

// The long side of an A4 sheet less 20 mm, in report units; it goes with the landscape orientation
// that PayCardLayout sets on its pages.
constexpr double kWidth = (297 - 20) * kUnitsPerMm;

QString hoursText(double h) { return core::formatNumber(QStringLiteral("0.##"), h); }
QString moneyText(Currency c) { return core::formatMoney(c); }

// The card's columns of a table: (first)..(first + count - 1) of (1)-(44).
struct Table {
    int first, count;
    bool kind;     // the first table also prints the kind of calculation
};
// The tables cover (1)-(18), (19)-(27), (28)-(36) and (37)-(44) with no gap or overlap. A change
// to the number of columns needs these ranges adjusted, since they are not derived from the
// constants.
const Table kTables[] = {{1, 18, true}, {19, 9, false}, {28, 9, false}, {37, 8, false}};

QString cellOf(const PayCardLine& l, int column)
{
    // Turns a card column into an array position: (5) is hours[4] and (30) is amounts[11]. totalOf
    // uses the same arithmetic, which keeps a total under its own column.
    return column <= kPayCardHours ? hoursText(l.hours[std::size_t(column - 1)])
                                   : moneyText(l.amounts[std::size_t(column - kPayCardHours - 1)]);
}
QString totalOf(const PayCardTotals& t, int column)
{
    return column <= kPayCardHours ? QString::number(t.hours[std::size_t(column - 1)])
                                   : moneyText(t.amounts[std::size_t(column - kPayCardHours - 1)]);
}

} // namespace

// Makes five reports: one with the title and legend, then one for each entry of kTables, listing
// the same lines with different columns. Hence the row number and period are repeated at the left
// of each table, to match a line across them.
std::unique_ptr<PayCardReport> PayCardLayout(const std::vector<PayCardLine>& lines, const FirmHeader& firm,
                                             const QString& title, const QString& employeeName)
{
    auto out = std::make_unique<PayCardReport>();
    const PayCardTotals totals = PayCardTotal(lines);
    const auto landscape = [](Report& r) {
        r.page.orientation = QPageLayout::Landscape;
    };
    // the title and the legend
    auto r0 = std::make_unique<Report>(QStringLiteral("KarRadnika0"));
    r0->title = title;
    landscape(*r0);
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 100);
    addFirmBlock(t, firm, kWidth);
    t.add(label(title).at(0, 52, kWidth, 18).font(11, true).underline().center().named(QStringLiteral("QRLabelNaslov")));
    t.add(label(u("za radnika:")).at(0, 78, 80, 14).font(8));
    t.add(label(employeeName).at(82, 78, 400, 14).font(8, true).named(QStringLiteral("Radnik")));
    r0->add(std::move(t));
    Band legend = band(BandKind::Child, QStringLiteral("Legenda"), 0);
    // The link is by name, so it has to equal the name given to the title band above.
    legend.parent = QStringLiteral("TitleBand");
    legend.add(label(u("Legenda:")).at(0, 0, 200, 14).font(8, true));
    legend.add(label(u("Sati:")).at(0, 16, 200, 13).font(7, true));
    legend.add(label(u("Iznosi:")).at(kWidth / 2, 16, 200, 13).font(7, true));
    const auto& captions = PayCardLegend();
    // Hours and amounts run down side by side, each with its own position. With 18 and 26 captions
    // of 12 units the columns end at 246 and 342; the longer one sets the height, which is why the
    // band starts at 0 and gets its height after the loop.
    double yh = 30, ya = 30;
    for (int i = 0; i < kPayCardHours + kPayCardAmounts; ++i) {
        const bool hours = i < kPayCardHours;
        double& y = hours ? yh : ya;
        legend.add(label(QStringLiteral("(%1) ").arg(i + 1) + u(captions[std::size_t(i)]))
                       .at(hours ? 0 : kWidth / 2, y, kWidth / 2 - 10, 12).font(7));
        y += 12;
    }
    legend.height = std::max(yh, ya) + 4;
    r0->add(std::move(legend));
    r0->add(footerBand(firm, kWidth));
    out->pages.push_back(std::move(r0));

    for (const Table& tab : kTables) {
        // Columns are named after the card's numbers ("c19" for (19)), and the detail fields below
        // look them up under the same names. The kind of calculation is in each source, but only
        // the first table has a field for it.
        QStringList columns{u("no"), u("mesgod"), u("vrsta")};
        for (int c = 0; c < tab.count; ++c)
            columns << QStringLiteral("c%1").arg(tab.first + c);
        auto data = std::make_unique<TableSource>(columns);
        int no = 0;
        for (const PayCardLine& l : lines) {
            QVariantList row{QString::number(++no), l.mesGod(), l.kind};
            for (int c = 0; c < tab.count; ++c)
                row << cellOf(l, tab.first + c);
            data->addRow(row);
        }
        // The distance of tab from the start of kTables gives the names KarRadnika1 to
        // KarRadnika4. This works because the loop takes the entries by reference; a copy would
        // have an unrelated address.
        auto r = std::make_unique<Report>(QStringLiteral("KarRadnika%1").arg(&tab - kTables + 1));
        r->title = title;
        landscape(*r);
        r->data = data.get();
        const double lead = tab.kind ? 150 : 110;
        // The space right of the lead columns is shared equally, so the first table's 18 hour
        // columns are narrower than the 8 or 9 of the amount tables. Headings, cells and totals
        // use the same w to line up.
        const double w = (kWidth - lead) / tab.count;
        Band h = band(BandKind::ColumnHeader, QStringLiteral("Zaglavlje"), 32);
        h.add(frame().at(0, 0, kWidth, 32));
        h.add(label(u("Redni broj")).at(2, 2, 50, 13).font(7, true));
        h.add(label(u("Obracun za:")).at(2, 16, 60, 13).font(7, true));
        for (int c = 0; c < tab.count; ++c)
            h.add(label(QStringLiteral("(%1)").arg(tab.first + c)).at(lead + c * w, 9, w - 2, 13).font(7, true).right());
        r->add(std::move(h));
        Band d = band(BandKind::Detail, QStringLiteral("Red"), 28);
        d.add(field(u("no")).at(2, 1, 40, 12).font(7));
        d.add(field(u("mesgod")).at(2, 14, 70, 12).font(7));
        if (tab.kind)
            d.add(field(u("vrsta")).at(44, 1, lead - 46, 12).font(7));
        for (int c = 0; c < tab.count; ++c)
            d.add(field(QStringLiteral("c%1").arg(tab.first + c)).at(lead + c * w, 1, w - 2, 12).font(7).right());
        d.add(hline().at(0, 27, kWidth, 1));
        // The colour is set for odd and even rows alike, since the band's elements serve one row
        // after another and would keep the last colour.
        d.beforePrint = [](Context& c) {
            // odd rows black, even dark grey
            const QRgb colour = c.text(u("no")).toInt() % 2 ? 0x000000 : 0x5A5A5A;
            for (Element& e : c.band()->elements)
                e.color(colour);
            return true;
        };
        r->add(std::move(d));
        Band s = band(BandKind::Summary, QStringLiteral("Ukupno"), 18);
        s.add(hline().at(0, 0, kWidth, 2));
        s.add(label(u("Ukupno:")).at(2, 3, 60, 13).font(7, true));
        for (int c = 0; c < tab.count; ++c)
            s.add(label(totalOf(totals, tab.first + c)).at(lead + c * w, 3, w - 2, 13).font(7, true).right());
        r->add(std::move(s));
        r->add(footerBand(firm, kWidth));
        // The report holds a plain pointer to this source, so out must keep the source alive as
        // long as the pages are used. Moving the unique_ptr does not move the object.
        out->data.push_back(std::move(data));
        out->pages.push_back(std::move(r));
    }
    return out;
}

// Writes into a ready template by fixed row and column numbers: the name in row 2, the lines from
// row 10 down. The template's headings must stand where these numbers expect them.
void FillPayCardWorkbook(workbook::Workbook& wb, const std::vector<PayCardLine>& lines, const QString& employeeName)
{
    workbook::Sheet& s = wb.sheet(1);
    wb.setActiveSheet(1);
    s.setText(2, 3, employeeName);
    constexpr int kFirst = 10;
    int r = kFirst;
    for (const PayCardLine& l : lines) {
        const int ordinal = r - kFirst + 1;
        // These columns open the five blocks of the sheet and repeat the line's number, so the
        // data columns have to jump over them. That is why the copying below is cut into five
        // ranges.
        for (const int c : {1, 12, 22, 34, 44})   // A, L, V, AH, AR
            s.setInteger(r, c, ordinal);
        s.setText(r, 2, l.komNaz());
        for (int i = 0; i < 9; ++i)
            s.setNumber(r, 3 + i, l.hours[std::size_t(i)]);            // C-K
        for (int i = 9; i < kPayCardHours; ++i)
            s.setNumber(r, 13 + i - 9, l.hours[std::size_t(i)]);       // M-U
        for (int i = 0; i < 11; ++i)
            s.setCurrency(r, 23 + i, l.amounts[std::size_t(i)]);       // W-AG
        for (int i = 11; i < 20; ++i)
            s.setCurrency(r, 35 + i - 11, l.amounts[std::size_t(i)]);  // AI-AQ
        for (int i = 20; i < kPayCardAmounts; ++i)
            s.setCurrency(r, 45 + i - 20, l.amounts[std::size_t(i)]);  // AS-AX
        s.setCurrency(r, 51, l.pioPosl);                                // AY
        s.setCurrency(r, 52, l.brutoBezKF);                             // AZ
        ++r;
    }
    const int last = r - 1;
    // One row is left free under the last line: 12 lines fill rows 10 to 21 and the totals go into
    // row 23.
    const int total = r + 1;
    s.format(QStringLiteral("A%1:X%1").arg(total)).bold();
    // The ranges match the data columns written above and skip the number columns 12, 22, 34 and
    // 44; the last one reaches 52 to take in pioPosl and brutoBezKF.
    for (const auto& [from, to] : {std::pair{3, 11}, std::pair{13, 21}, std::pair{23, 33}, std::pair{35, 43},
                                   std::pair{45, 52}}) {
        for (int c = from; c <= to; ++c) {
            if (lines.empty()) {
                s.setNumber(total, c, 0);   // nothing to sum: no range running backwards
                continue;
            }
            const QString col = workbook::columnName(c);
            // A formula keeps the total in step when a cell is edited in the workbook. For 12
            // lines column C gets =SUM(C10:C21).
            s.setFormula(total, c, QStringLiteral("=SUM(%1%2:%1%3)").arg(col).arg(kFirst).arg(last));
        }
    }
}

QString PayCardTemplateName() { return QStringLiteral("NovcaniKartonRadnika.xlsx"); }

// The outcome is returned, not thrown, for a missing template and for workbook errors; other
// exceptions pass through to the caller. The path is set only once the file has been saved.
PayCardExport ExportPayCardWorkbook(const std::vector<PayCardLine>& lines, const QString& employeeName,
                                    const QString& templatesFolder, const QString& outputFolder)
{
    PayCardExport res;
    const QString templatePath = core::joinPath(templatesFolder, PayCardTemplateName());
    if (!QFileInfo(templatePath).isFile()) {
        res.message = u("Ne postoji šablon novčanog kartona radnika: ") + templatePath;
        return res;
    }
    try {
        workbook::Workbook wb = workbook::Workbook::openTemplate(templatePath);
        FillPayCardWorkbook(wb, lines, employeeName);
        const workbook::Handed h = workbook::saveForUser(wb, outputFolder, u("Novcani karton radnika.xlsx"));
        // Saving is what counts as success. If no program opens the file, ok stays true and a
        // message tells the user where it is, so a caller should look at the message even when ok
        // is set.
        res.ok = true;
        res.path = h.path;
        if (h.opened == workbook::Opened::Failed)
            res.message = u("Novčani karton je sačuvan, ali ga nijedan program nije otvorio: ") + h.path;
    } catch (const workbook::Error& e) {
        res.message = e.message();
    }
    return res;
}

} // namespace payroll_reports
