/*
 * Lays out two further OZ statements from ready sheets: the salary with net and gross columns, and
 * the compensation for maternity and long sick leave. Each builder takes the sheets over, then
 * adds the common header, the hours, the amounts and the footer, in the order they print. Most
 * figures are fetched by value name from the current sheet; a few are calculated while printing.
 * The header and hoursLines serve both forms, so a change to either shows on both.
 */
#include "payroll_reports/ObrOZCustom.h"

#include "payroll_reports/OzLines.h"

#include <array>

#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"

namespace payroll_reports {

using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString l1(const char* s) { return QString::fromLatin1(s); }

using namespace ozlines;

// For amounts calculated in an expression, which have no field mask to format them; going through
// Currency gives them the same money format.
QString money(double v) { return core::formatMoney(core::Currency::fromDouble(v)); }

// The header both layouts share: print time, firm, title, period, employee.
void header(Report& r, const FirmHeader& firm, const QString& title, bool pbo)
{
    // As a detail band that forces a new page, the header makes each sheet start its own page. The
    // positions inside are absolute, so a new row needs the rows below it moved and the height of
    // 214 raised.
    Band h = band(BandKind::Detail, QStringLiteral("OZHeader"), 214);
    h.forceNewPage = true;
    h.add(expr(printedAtText).at(0, 0, kColumn, 12).font(7));
    h.add(label(u("Obrazac OZ")).at(0, 12, kColumn, 14).font(9, true));
    h.add(label(firm.naziv).at(0, 28, kColumn, 16).font(10, true).underline());
    h.add(label(u("Adresa: ") + firm.adresa + QStringLiteral(", ") + firm.mesto).at(0, 46, kColumn, 13).font(7));
    h.add(label(u("Telefoni: ") + firm.telefoni).at(0, 60, kColumn, 13).font(7));
    h.add(label(u("Šifra delatnosti: ") + firm.delatnost).at(0, 74, kColumn, 13).font(7));
    h.add(label(title).at(0, 92, kColumn, 28).font(9, true).underline().wrap(false).named(QStringLiteral("QRLabelNaslov")));
    const auto value = [&h](const QString& caption, const QString& col, double x, double y, const QString& mask = {}) {
        h.add(label(caption).at(x, y, 110, 13).font(7));
        // Each value element is named after its column, which is how the print condition below
        // finds "CenaRada".
        h.add(field(col, mask).at(x + 112, y, 260, 13).font(7, true).named(col));
    };
    value(u("Isplata za mesec"), QStringLiteral("komnaz"), 0, 124);
    h.add(label(u("Podaci o zaposlenom:")).at(0, 142, 200, 13).font(8, true));
    value(u("Ime (ime oca) prezime:"), QStringLiteral("KomNaz1"), 0, 156);
    value(u("JMBG:"), QStringLiteral("JMBG"), 0, 170);
    value(u("Radno mesto:"), QStringLiteral("Naziv rad mesta"), 270, 170);
    value(u("Cena rada:"), QStringLiteral("CenaRada"), 0, 184, kMoney);
    // It occupies exactly the place of the "CenaRada" field and starts hidden, so one of the two
    // can be shown without a gap or an overprint.
    h.add(field(QStringLiteral("K:Cena rada za nejjedn rad"), kMoney).at(112, 184, 260, 13).font(7, true)
              .named(QStringLiteral("CenaRadaKonst")).hidden());
    value(u("Koeficijent:"), QStringLiteral("UkKoef"), 270, 184, QStringLiteral("#,##0.00"));
    // PBO shares the row of the service years at 198, so leaving it out does not change the height
    // of the header.
    if (pbo)
        value(u("PBO:"), QStringLiteral("Najniza osnovica"), 270, 198, kMoney);
    h.add(label(u("Minuli rad:")).at(0, 198, 110, 13).font(7));
    const char* const service[][2] = {{"radgod", "god."}, {"radmes", "mes."}, {"raddan", "dana"}};
    for (int i = 0; i < 3; ++i) {
        h.add(field(l1(service[i][0])).at(112 + i * 52, 198, 22, 13).font(7, true).right());
        h.add(label(l1(service[i][1])).at(136 + i * 52, 198, 26, 13).font(7));
    }
    // Both flags are set on each run because the band is used again for the next sheet; setting
    // one alone would carry an employee's state over to the next. Only a null price counts as
    // empty, so a price of 0 is printed as it is. The header itself prints in either case.
    h.beforePrint = [](Context& c) {
        // the constants' price of work stands in for an empty one
        const bool empty = c.value(QStringLiteral("CenaRada")).isNull();
        c.band()->element(QStringLiteral("CenaRada"))->visible = !empty;
        c.band()->element(QStringLiteral("CenaRadaKonst"))->visible = empty;
        return true;
    };
    r.add(std::move(h));
}

} // namespace

// The result is the share of the gross that tax and contributions take, not the share that is
// left: with "MinRad22" 100,000, "23" 8,000 and "24" 20,000 it is 28,000 / 100,000 = 0.28. Callers
// subtract it from 1 to get the net.
double NetFactor(const QHash<QString, QVariant>& v)
{
    // An empty or zero gross returns 0 before the division, which would otherwise give infinity or
    // not-a-number and spoil the printed amount.
    const double gross = v.value(QStringLiteral("MinRad22")).toDouble();
    if (gross == 0)
        return 0;
    return (v.value(QStringLiteral("23")).toDouble() + v.value(QStringLiteral("24")).toDouble()) / gross;
}

// The hours lines of a form, printed whatever their values: the possible
// hours and those at work, the lines `middle` lists, the hours paid by
// another payer, overtime, field work and the total.
void hoursLines(Lines& l, std::initializer_list<std::array<const char*, 3>> middle,
                std::initializer_list<std::array<const char*, 3>> otherPayer)
{
    // The two lists are slots in a fixed sequence: `middle` goes between 1.1 and 1.4, `otherPayer`
    // directly under the caption of 1.4. An empty `middle` makes 1.4 follow 1.1 at once, as on the
    // compensation form.
    l.heading("Elementi:", nullptr, "Casovi:");
    l.hours(u("1."), u("Moguci broj casova"), QStringLiteral("1s"));
    l.hours({}, u("1.1. Casovi provedeni na radu"), QStringLiteral("11s"));
    for (const auto& h : middle)
        l.hours(u(h[0]), u(h[1]), l1(h[2]));
    l.hours({}, u("1.4. Casovi za koje zaposleni prima naknadu na teret           drugog isplatioca"), {});
    for (const auto& h : otherPayer)
        l.hours(u(h[0]), u(h[1]), l1(h[2]));
    const char* const rest[][3] = {{"", "1.4.2. Porodiljsko odsustvo", "142s"},
                                   {"", "1.4.3. Naknada na teret vojnih i drugih organa", "143s"},
                                   {"", "1.4.4. Ostali slucajevi", "144s"},
                                   {"2.", "Rad duži od punog radnog vremena", "2s"},
                                   {"3.", "Terenski dodatak", "3s"},
                                   {"4.", "Ukupan broj casova (red.br.1 + red.br.2)", "4s"}};
    for (const auto& h : rest)
        l.hours(u(h[0]), u(h[1]), l1(h[2]));
}

// Works on one payroll row per sheet, so a month paid in two parts gives a statement for each; the
// lines meant for the second part test "Deo" themselves.
std::unique_ptr<OzReport> ObrOzNetoReport(QList<Sheet> sheets, const FirmHeader& firm, const QString& title)
{
    auto oz = frameOf(std::move(sheets), QStringLiteral("ObrOZ"));
    Report& r = *oz->report;
    header(r, firm, title, true);
    Lines l{*oz, r};
    hoursLines(l,
               {{"", "Od toga:", ""},
                {"", "1.1.1. Nocni rad", "111s"},
                {"", "1.1.2. Rad na dane državnih i verskih praznika", "112s"},
                {"", "1.2. Casovi za koje zaposleni prima naknadu", ""},
                {"", "1.2.1. Državni i verski praznici", "121s"},
                {"", "1.2.2. Bolovanje do 30 dana", "122s"},
                {"", "1.2.3. Casovi odsustva sa rada uz naknadu zarade          (\"placeno odsustvo\")", "123s"},
                {"", "1.2.4. Godišnji odmor", "124s"},
                {"", "1.3. Casovi za koje zaposleni ne prima naknadu", ""},
                {"", "1.3.1. Neplaceno odsustvo", "131s"},
                {"", "1.3.2. Neopravdani izostanci", "132s"}},
               {{"", "1.4.1. Bolovanje preko 30 dana", "141s"}});
    // With both headings given, the net flag of a line decides its column: true places the amount
    // under "Neto:", false under "Bruto:".
    l.heading("Obracun zarade", "Neto:", "Bruto:");
    struct Amount { const char* no; const char* caption; const char* col; bool net; bool hide; };
    const Amount build[] = {
        {"5.", "Cena rada", "5", true, false},
        {"", "5.1. Cena rada po casu (red.br.5 : red.br.1)", "51", true, false},
        {"6.", "Uvecanje (+), odnosno umanjenje (-) cene rada po osnovu kvaliteta rada", "6", true, true},
        {"6. a", "Uvecanje cene rada iz sopstvenih izvora", "6a", true, true},
        {"7.", "Kvalitet rada (procenat)", "7", true, true},
        {"7. a", "Iz sopstvenih izvora (procenat)", "7a", true, true},
        {"8.", "Zarada na osnovu cene rada, vrem prov na radu i kval rada (5.1*1.1)", "8", true, false},
        {"9.", "Dod za rad duži od punog rad vremena", "9", true, true},
        {"10.", "Dodatak za rad na dan drž i ver praz", "10", true, true},
        {"11.", "Dodatak za rad nocu", "11", true, true},
        {"13.", "Terenski dodatak", "14", true, true}};
    for (const Amount& a : build)
        l.amount(u(a.no), u(a.caption), l1(a.col), a.net, a.hide);
    {
        // The group caption has no amount of its own, so it tests both supplements: it stays away
        // when "151" and "152" are both zero and prints when either is not.
        Band& other = l.line([](const Context& c) {
            return c.money(QStringLiteral("151")) != core::Currency() || c.money(QStringLiteral("152")) != core::Currency();
        });
        other.add(label(u("14.")).at(kNoX, 1, kNoW, 13).font(7));
        other.add(label(u("Ostali dodaci u skladu sa kolekt ug")).at(kCapX, 1, kCapW, 13).font(7));
        for (const auto& [no, text, col] : {std::tuple{"14.1.", "151t", "151"}, std::tuple{"14.2.", "152t", "152"}}) {
            // amount() gets an empty caption, and its second element is then replaced by a field
            // with the row's own text. This depends on the number being element 0 and the caption
            // element 1.
            Band& b = l.amount(u(no), QString(), l1(col), true, true);
            b.elements[1] = field(l1(text)).at(kCapX, 1, kCapW, 13).font(7).wrap();
        }
    }
    const Amount rest[] = {
        {"15.", "Dodaci na zaradu (9  - 14)", "16", true, false},
        {"16.", "Naknada za korišcenje god odmora", "17", true, true},
        {"17.", "Naknada za dane drž i ver praznika", "18", true, true},
        {"18.", "Naknada za bolovanje do 30 dana", "19", true, true},
        {"19.", "Placeno odsustvo", "20", true, true},
        {"20.", "Naknade zarade (16 - 19)", "21", true, false},
        {"21.", "Zarada zaposlenog (8 + 15 + 20)", "22", true, false},
        {"21a", "\"Minuli rad\" ", "12", true, false},
        {"21s.", "Zarada zaposlenog + minuli rad", "MinRad22", true, false},
        {"22.", "Porez", "23", false, false},
        {"23.", "Doprinosi za socijalno osiguranje", "24", false, false},
        {"24.", "Zarada zaposlenog umanjena za porez i doprinose", "25", false, false},
        {"25.", "Obustave iz zarade", "261", false, true}};
    for (const Amount& a : rest)
        l.amount(u(a.no), u(a.caption), l1(a.col), a.net, a.hide);
    {
        // union dues and the local contribution stand together, shown with the dues
        Band& b = l.line([](const Context& c) { return c.money(QStringLiteral("Sin")) != core::Currency(); });
        // The band needs twice the line height, since its second row is placed kLine lower and
        // would otherwise run into the next band.
        b.height = 2 * kLine;
        b.add(label(u("25.1")).at(kNoX, 1, kNoW, 13).font(7));
        b.add(label(u("Sindikat")).at(kCapX, 1, kCapW, 13).font(7));
        b.add(field(QStringLiteral("Sin"), kMoney).at(kGrossX, 1, kAmountW, 13).font(7).right());
        b.add(label(u("25.2")).at(kNoX, 1 + kLine, kNoW, 13).font(7));
        b.add(label(u("Samodoprinos")).at(kCapX, 1 + kLine, kCapW, 13).font(7));
        b.add(field(QStringLiteral("Samodoprinos"), kMoney).at(kGrossX, 1 + kLine, kAmountW, 13).font(7).right());
    }
    l.amount(u("26."), u("Ranije isplaceno"), QStringLiteral("RanijeIsplaceno"), false, true);
    l.amount(u("27."), u("Za isplatu zaposlenom (red.br.24 - (red.br.25 + 25.1))"), QStringLiteral("27"), false, false);
    // A missing "Deo" reads as 0, so such a sheet counts as not being a second part.
    const auto secondPart = [](const Context& c) { return c.value(QStringLiteral("Deo")).toInt() == 2; };
    {
        Band& b = l.amount(u("28."), u("Ukupna obracunata primanja zaposlenog (red.br.26 + red.br.27)"),
                           QStringLiteral("ukupno"), false, false);
        // The condition is set on the finished band: amount() is told not to hide the line, and
        // the part number alone decides. A first part has no earlier payment to be added to.
        b.beforePrint = [secondPart](Context& c) { return secondPart(c); };
    }
    {
        // The condition and the figure use different values: "NaknadePorBol" decides whether the
        // line appears, "netoNaknade" is what it prints.
        Band& b = l.line([](const Context& c) { return c.money(QStringLiteral("NaknadePorBol")) != core::Currency(); });
        b.add(label(u("29.")).at(kNoX, 1, kNoW, 13).font(7));
        b.add(label(u("Iznos Neto naknade (porodiljsko, bolovanje preko 30 dana)")).at(kCapX, 1, kCapW, 13).font(7));
        b.add(field(QStringLiteral("netoNaknade"), kMoney).at(kNetX, 1, kAmountW, 13).font(7).right());
    }
    {
        Band& b = l.line();
        b.add(label(u("30.")).at(kNoX, 1, kNoW, 13).font(7, true));
        b.add(label(u("Ukupan Neto za isplatu zaposlenom")).at(kCapX, 1, kCapW, 13).font(7, true));
        b.add(expr([](const Context& c) {
                  const double gross = c.value(QStringLiteral("MinRad22")).toDouble();
                  return money(c.value(QStringLiteral("netoNaknade")).toDouble()
                               + gross * (1 - NetFactor(Lines::currentValues(c))));
              }).at(kNetX, 1, kAmountW, 13).font(7, true).right());
    }
    {
        Band& b = l.line(secondPart);
        b.add(field(QStringLiteral("Isplata")).at(0, 2, kColumn, 13).font(7).wrap());
    }
    r.add(footerBand(firm, 2 * kColumn + 1));
    return oz;
}

std::unique_ptr<OzReport> ObrOzNaknadeReport(QList<Sheet> sheets, const FirmHeader& firm)
{
    auto oz = frameOf(std::move(sheets), QStringLiteral("ObrOZNaknade"));
    Report& r = *oz->report;
    header(r, firm, u("Obracun sredstava za isplatu naknade zarada za porodiljsko odsustvo - bolovanje preko 30 dana"),
           false);
    Lines l{*oz, r};
    // The empty list leaves out the hours of night work, holidays and unpaid absence. Long sick
    // leave is split by its rate instead, "141s" for 65% and "141as" for 100%.
    hoursLines(l, {},
               {{"", "1.4.1.a. Bolovanje preko 30 dana (65% naknade)", "141s"},
                {"", "1.4.1.b. Bolovanje preko 30 dana (100% naknade)", "141as"}});
    l.heading("Obracun zarade", "Neto:", "Bruto:");
    const char* const amounts[][3] = {
        {"5.", "Cena rada", "5"},
        {"", "5.1. Cena rada po casu (red.br.5 : red.br.1)", "51"},
        {"7.", "Minuli rad", "MinRadNakn"}};
    // These amounts go to the gross column and are not hidden, so the form keeps the same lines
    // for each employee.
    for (const auto& a : amounts)
        l.amount(u(a[0]), u(a[1]), l1(a[2]), false, false);
    {
        // No column name is passed, because the amount is a sum formed while printing; the
        // expression is placed where amount() would put a gross figure. Empty values count as 0:
        // 40,000 for maternity and no sick leave prints 40,000.
        Band& b = l.amount(u("8."), u("Zarada zaposlenog +  minuli rad (red.br.6 + red.br. 7) "), {}, false, false);
        b.add(expr([](const Context& c) {
                  return money(c.value(QStringLiteral("Poro Naknada")).toDouble()
                               + c.value(QStringLiteral("Bol30 Naknada")).toDouble());
              }).at(kGrossX, 1, kAmountW, 13).font(7).right());
    }
    const char* const rest[][3] = {
        {"9.", "Naknada zarade za porodiljsko odsustvo", "Poro Naknada"},
        {"10.", "Naknade zarade za bolovanje (65% naknade)", "Bol30 Naknada"},
        {"11.", "Naknade zarade za bolovanje (100% naknade)", "Bol30_100 Naknada"},
        {"21.", "Bruto naknada zarade uvecana za minuli rad", "BrutoNaknade"},
        {"22.", "Porez na naknadu zarade", "PoreziNaknade"},
        {"23.", "Doprinosi za socijalno osiguranje", "NakandeSocijalno"},
        {"24.", "Obustave iz neto naknade", ""}};
    for (const auto& a : rest)
        l.amount(u(a[0]), u(a[1]), l1(a[2]), false, false);
    {
        // The dues are a percentage from the constants, marked by "K:", applied to
        // "NaknadePorBol". The result is rounded before formatting, with a half going to the even
        // neighbour: 1% of 45,250 is 452.5 and prints as 452, while 1% of 45,350 is 453.5 and
        // prints as 454.
        Band& b = l.amount({}, u("Sindikat"), {}, false, false);
        b.add(expr([](const Context& c) {
                  const double dues = c.value(QStringLiteral("K:Sindikat")).toDouble()
                                      * c.value(QStringLiteral("NaknadePorBol")).toDouble() / 100;
                  return money(double(core::RoundBankers(dues)));
              }).at(kGrossX, 1, kAmountW, 13).font(7).right());
    }
    // The net is taken from the sheet as it stands and is not derived from the dues calculated
    // above, so a change to that expression does not alter this line.
    l.amount(u("25."), u("Za isplatu neto naknada"), QStringLiteral("netoNaknade"), false, false);
    r.add(footerBand(firm, 2 * kColumn + 1));
    return oz;
}

} // namespace payroll_reports
