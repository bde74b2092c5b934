/*
 * Turns the payroll rows of a month into one statement per employee: SQL adds up the rows of
 * ObraunStal, and the resulting sheets are then laid out as bands of a report. The name tables at
 * the top tie both stages together: they generate the select list, drive the unpacking of each
 * result row by position and give the value names the layout prints. ReadSummedSheets has to run
 * before ObrOz2DelaReport, because the sums, the amount already paid and the difference are put on
 * the sheets there. The report then takes the sheets over.
 */
#include "payroll_reports/ObrOZ2Dela.h"

#include "payroll_reports/OzLines.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using namespace report;
using namespace ozlines;

namespace {

// Captions pass through u() because letters such as ž take two bytes in UTF-8 and would come out
// as two wrong characters from fromLatin1. Column and value names are plain ASCII, so l1() is
// enough for them.
QString u(const char* s) { return QString::fromUtf8(s); }
QString l1(const char* s) { return QString::fromLatin1(s); }

// The sums of `ObracStal2Dela`: the final part's alone (the column times
// "Int1DeoAkontacija", 0 on a first part), both parts', and the means of the
// prices of the two rows.
struct Sum { const char* name; const char* column; };
// The order here is the order of the result columns, and the reader walks the same table, so a new
// entry is selected and read without further changes. The names keep hours and amounts apart:
// "s11" holds the hours of "11s", "s11_1" the amount of "11".
const Sum kFinalPart[] = {
    {"s1", "1s"}, {"s11", "11s"}, {"s111", "111s"}, {"s112", "112s"}, {"s121", "121s"}, {"s122", "122s"},
    {"s122a", "122as"}, {"s123", "123s"}, {"s123_1", "124s"}, {"s131", "131s"}, {"s131a", "131as"},
    {"s132", "132s"}, {"s141", "141s"}, {"s142", "142s"}, {"s143", "143s"}, {"s144", "144s"}, {"s2", "2s"},
    {"s3", "3s"}, {"s4", "4s"}, {"s5", "5"}, {"s6", "6"}, {"s6a", "6a"}, {"s7", "7"}, {"s7a", "7a"},
    {"s8", "8"}, {"s9", "9"}, {"s10", "10"}, {"s11_1", "11"}, {"s12", "12"}, {"s12_1", "12"}, {"s14", "14"},
    {"s151", "151"}, {"s152", "152"}, {"s17", "17"}, {"s18", "18"}, {"s18a", "18a"}, {"s19", "19"},
    {"s20", "20"}, {"s21", "21"}, {"s22", "22"}};
// No factor is applied to these, so both rows count: tax of 3,000 on the first part and 5,000 on
// the final one gives 8,000 under "SUM OF 23". The layout looks the names up as they stand, spaces
// included.
const Sum kBothParts[] = {
    {"osndopr", "OsnovicaDoprinosi"}, {"osnpor", "OsnovicaPorez"}, {"SUM OF 23", "23"}, {"SUM OF 24", "24"},
    {"SUM OF 25", "25"}, {"SUM OF sin", "Sin"}, {"SUM OF 27", "27"}, {"SUM OF Minrad22", "MinRad22"},
    {"SUM OF Samodoprinos", "Samodoprinos"}, {"obustave", "261"}, {"PIO", "PIO"}, {"Zdrav", "Zdrav"},
    {"Zapo", "Zapo"}};
// Hourly prices cannot be added like amounts: rows with 300.00 and 320.00 give 310.00, not 620.00.
const Sum kMeans[] = {{"cenaRada", "51"}, {"CenaRadaDodaci", "DblCenaRadaDodaci"}, {"cenaRadaProsek", "Prosek3Mes"}};

// The quotes are essential: an unquoted 151 would be the number 151 in SQL, and 11s or 6a would
// not parse as a column name.
QString q(const char* name) { return QLatin1Char('"') + l1(name) + QLatin1Char('"'); }

QString summedSql()
{
    QStringList cols{QStringLiteral("\"Sif zaposlenog\"")};
    for (const Sum& s : kFinalPart)
        cols << QStringLiteral("money_sum(%1 * \"Int1DeoAkontacija\")").arg(q(s.column));
    // In SQL null plus a number is null, so without coalesce a row with "151" empty and 500 in
    // "152" would lose the 500.
    cols << QStringLiteral("money_sum((coalesce(\"151\", 0) + coalesce(\"152\", 0)) * \"Int1DeoAkontacija\")");
    for (const Sum& s : kBothParts)
        cols << QStringLiteral("money_sum(%1)").arg(q(s.column));
    // divided by 2, not by the number of rows: the means of a two-part month
    for (const Sum& s : kMeans)
        cols << QStringLiteral("total(%1) / 2").arg(q(s.column));
    // the net of the part-1 row, the advance already paid
    cols << QStringLiteral("money_sum(case when \"Deo\" = 1 then \"27\" end)");
    // the row the form prints its texts from (the final part) and the first row
    cols << QStringLiteral("(select o2.\"Record\" from ObraunStal o2 where o2.\"Sif zaposlenog\" = s.\"Sif zaposlenog\" "
                           "and o2.\"Mesec\" = :m and o2.\"Godina\" = :g order by o2.\"Deo\" desc, o2.\"Record\" limit 1)");
    // The two record numbers must stay last, since the reader finds them at n - 2 and n - 1. The
    // first row is the one with the lowest "Record", whatever its part.
    cols << QStringLiteral("min(\"Record\")");
    // Only %1 is filled here; %2 stays in the text for the caller's filter on one employee. As the
    // where clause fixes the month and year, the grouping yields one row per employee.
    return QStringLiteral("select %1 from ObraunStal s where s.\"Mesec\" = :m and s.\"Godina\" = :g%2 "
                          "group by s.\"Sif zaposlenog\", s.\"Mesec\"")
        .arg(cols.join(QStringLiteral(", ")));
}

} // namespace

QDate SummedServiceDate(int year, int month)
{
    // Month 0 needs its own branch: QDate(year, 0, 1) is invalid, and adding a month to an invalid
    // date gives an invalid date again.
    if (month <= 0)
        return QDate(year, 1, 1);
    // addMonths carries the year over: month 12 of 2014 gives 1 January 2015, month 8 gives 1
    // September 2014.
    return QDate(year, month, 1).addMonths(1);
}

// The sums of the month are read with one query and then looked up by employee code, so the result
// keeps the order of `staff` and has one sheet per entry. An employee found there costs further
// reads: the sheet of his final part and the header values of his first row.
QList<Sheet> ReadSummedSheets(db::Database& firma, const QList<EmployeeFields>& staff, int year, int month,
                              const std::function<void()>& step)
{
    db::Params params{{QStringLiteral("m"), month}, {QStringLiteral("g"), year}};
    QString sql = summedSql();
    // For one employee the filter goes into the SQL; for several, the whole month is summed and
    // the rows of others are simply not looked up. Both branches have to call arg, or the %2 would
    // remain in the statement, and :s is bound only where the text contains it.
    if (staff.size() == 1) {
        sql = sql.arg(QStringLiteral(" and s.\"Sif zaposlenog\" = :s"));
        params.insert(QStringLiteral("s"), staff.first().value(QStringLiteral("Sifra")));
    } else {
        sql = sql.arg(QString());
    }
    // The key is text on both sides, so a code matches even if one source delivers it as a number
    // and the other as a string.
    QHash<QString, db::Row> sums;
    for (const db::Row& r : firma.select(sql, params))
        sums.insert(r.value(0).toString(), r);
    const QStringList head{QStringLiteral("CenaRada"), QStringLiteral("UkKoef"), QStringLiteral("Najniza osnovica")};
    const QString headSql = QStringLiteral("select \"CenaRada\", \"UkKoef\", \"Najniza osnovica\" from ObraunStal "
                                           "where \"Record\" = :r");
    SheetReader reader(firma);
    QList<Sheet> out;
    out.reserve(staff.size());
    for (const EmployeeFields& e : staff) {
        const auto it = sums.constFind(e.value(QStringLiteral("Sifra")).toString());
        if (it == sums.cend()) {
            // the form prints with empty values
            out.append(reader.withoutRow(e, month, year));
        } else {
            const db::Row& r = *it;
            // The record numbers are addressed from the end of the row, which keeps them right
            // when the tables grow.
            const int n = int(r.size());
            std::optional<Sheet> s = reader.read(r.value(n - 2).toLongLong(), e);
            // If the final part's row cannot be read, the empty sheet still receives the sums
            // below.
            Sheet sheet = s ? std::move(*s) : reader.withoutRow(e, month, year);
            // Column 0 is the employee code, so the values start at 1. From here on `i` moves one
            // column per value, and the loops must follow the order in which summedSql appended
            // the columns.
            int i = 1;
            for (const Sum& f : kFinalPart)
                sheet.values.insert(l1(f.name), r.value(i++));
            sheet.values.insert(QStringLiteral("s16"), r.value(i++));
            for (const Sum& f : kBothParts)
                sheet.values.insert(l1(f.name), r.value(i++));
            for (const Sum& f : kMeans)
                sheet.values.insert(l1(f.name), r.value(i++));
            const core::Currency earlier = core::Currency::fromDouble(r.value(i++).toDouble());
            const core::Currency net = core::Currency::fromDouble(sheet.values.value(QStringLiteral("SUM OF 27")).toDouble());
            sheet.values.insert(QStringLiteral("RanijeIsplaceno"), earlier.toDouble());
            sheet.values.insert(QStringLiteral("ukupno"), (net - earlier).toDouble());
            // These three values replace those the final part's sheet may hold. If the row is not
            // found they become empty, so no figures of the other part remain in the header.
            const QList<db::Row> first = firma.select(headSql, {{QStringLiteral("r"), r.value(n - 1)}});
            for (int k = 0; k < head.size(); ++k)
                sheet.values.insert(head[k], first.isEmpty() ? QVariant() : first.first().value(k));
            out.append(std::move(sheet));
        }
        // the month's name, whether or not the employee has rows
        out.last().values.insert(QStringLiteral("KomNaz"), MonthName(month));
        // The header needs year and month on the sheet to choose the count of service years; toInt
        // would read a missing one as 0.
        out.last().values.insert(QStringLiteral("Godina"), year);
        out.last().values.insert(QStringLiteral("Mesec"), month);
        // Calling an empty std::function throws, and the default argument is an empty one.
        if (step)
            step();
    }
    return out;
}

// Of the options, the title and olderServiceCount have an effect on this form. The bands are added
// in the order of the printed lines, so moving a block moves its lines on the paper.
std::unique_ptr<OzReport> ObrOz2DelaReport(QList<Sheet> sheets, const FirmHeader& firm, const OzOptions& o)
{
    auto oz = frameOf(std::move(sheets), QStringLiteral("ObrOZ2Dela"));
    Report& r = *oz->report;
    {
        Band h = band(BandKind::Detail, QStringLiteral("OZHeader"), 244);
        h.forceNewPage = true;
        addOzFirmHead(h, firm, o.title);
        // The caption takes 110 units and the value starts 112 from the caption's left edge. A
        // narrower width is passed where two pairs share a row: the price of work ends at 112 +
        // 150 = 262, before the caption at 270.
        const auto value = [&h](const QString& caption, const QString& col, double x, double y, double w = 160,
                                const QString& mask = {}) {
            h.add(label(caption).at(x, y, 110, 13).font(7));
            h.add(field(col, mask).at(x + 112, y, w, 13).font(7, true));
        };
        value(u("Isplata za mesec"), QStringLiteral("KomNaz"), 0, 136);
        value(u("Datum isplate:"), QStringLiteral("Datum isplate"), 270, 136, 140);
        h.add(label(u("Podaci o zaposlenom:")).at(0, 154, 200, 13).font(8, true));
        value(u("Ime (ime oca) prezime:"), QStringLiteral("KomNaz1"), 0, 168, 400);
        value(u("JMBG:"), QStringLiteral("JMBG"), 0, 182);
        value(u("Radno mesto:"), QStringLiteral("Naziv rad mesta"), 0, 196, 400);
        value(u("Bruto cena rada:"), QStringLiteral("CenaRada"), 0, 210, 150, kMoney);
        value(u("Koeficijent:"), QStringLiteral("UkKoef"), 270, 210, 140, QStringLiteral("#,##0.00"));
        value(u("PBO:"), QStringLiteral("Najniza osnovica"), 270, 224, 140, kMoney);
        h.add(label(u("Minuli rad:")).at(0, 224, 110, 13).font(7));
        const std::pair<const char*, const char*> service[] = {
            {"radgod", "radgod_stari"}, {"radmes", "radmes_stari"}, {"raddan", "raddan_stari"}};
        const char* const units[] = {"god.", "mes.", "dana"};
        for (int i = 0; i < 3; ++i) {
            // The period is a value of the sheet, so the choice is made while printing: August
            // 2014 takes "radgod_stari", September 2014 "radgod". The option and the pair of names
            // are captured by copy, because the lambda outlives this function and its local array.
            h.add(expr([older = o.olderServiceCount, s = service[i]](const Context& c) {
                      const bool old = older && OldServiceYears(c.value(QStringLiteral("Godina")).toInt(),
                                                                c.value(QStringLiteral("Mesec")).toInt(), false);
                      return c.text(l1(old ? s.second : s.first));
                  }).at(112 + i * 52, 224, 22, 13).font(7, true).right());
            h.add(label(l1(units[i])).at(136 + i * 52, 224, 26, 13).font(7));
        }
        r.add(std::move(h));
    }
    Lines l{*oz, r};
    {
        Band& b = l.line();
        b.height = 18;
        b.add(frame().at(0, 0, kColumn, 18));
        b.add(label(u("Redni broj:")).at(2, 3, 60, 13).font(7, true));
        b.add(label(u("Elementi:")).at(kCapX + 40, 3, 200, 13).font(7, true));
        b.add(label(u("Casovi:")).at(kGrossX, 3, kAmountW, 13).font(7, true).right());
    }
    // the hours of the final part, all printed
    const char* const hours[][3] = {
        {"1.", "Moguci broj casova", "s1"},
        {"", "1.1. Casovi provedeni na radu", "s11"},
        {"", "Od toga:", ""},
        {"", "1.1.1. Nocni rad", "s111"},
        {"", "1.1.2. Rad na dane državnih i verskih praznika", "s112"},
        {"", "1.2. Casovi za koje zaposleni prima naknadu", ""},
        {"", "1.2.1. Državni i verski praznici", "s121"},
        {"", "1.2.2. Bolovanje do 30 dana", "s122"},
        {"", "1.2.2.a Bolovanje sa 100% naknade", "s122a"},
        {"", "1.2.3. Casovi odsustva sa rada uz naknadu zarade          (\"placeno odsustvo\")", "s123"},
        {"", "1.2.4. Godišnji odmor", "s123_1"},
        {"", "1.3. Casovi za koje zaposleni ne prima naknadu", ""},
        {"", "1.3.1. Neplaceno odsustvo", "s131"},
        {"", "1.3.1.a.  Neplaceno odsustvo sa placenim zdrav.osiguranjem ", "s131a"},
        {"", "1.3.2. Neopravdani izostanci", "s132"},
        {"", "1.4. Casovi za koje zaposleni prima naknadu na teret           drugog isplatioca", ""},
        {"", "1.4.1. Bolovanje preko 30 dana", "s141"},
        {"", "1.4.2. Porodiljsko odsustvo", "s142"},
        {"", "1.4.3. Naknada na teret vojnih i drugih organa", "s143"},
        {"", "1.4.4. Ostali slucajevi", "s144"},
        {"2.", "Rad duži od punog radnog vremena", "s2"},
        {"3.", "Terenski dodatak", "s3"},
        {"4.", "Ukupan broj casova (red.br.1 + red.br.2)", "s4"}};
    for (const auto& h : hours)
        l.hours(u(h[0]), u(h[1]), l1(h[2]));
    // The form has a single amount column, so no net heading is given and the amounts below pass
    // false for net.
    l.heading("Obracun zarade", nullptr, "Iznos:");
    // `hide` is handed on to Lines::amount. Lines a month may well lack, such as overtime or night
    // work, set it; prices, totals and taxes do not.
    struct Amount { const char* no; const char* caption; const char* col; bool hide; };
    const auto amounts = [&l](std::initializer_list<Amount> lines) {
        for (const Amount& a : lines)
            l.amount(u(a.no), u(a.caption), l1(a.col), false, a.hide);
    };
    amounts({{"5.", "Cena rada", "s5", false},
             {"", "5.1. Cena rada po casu (red.br.5 : red.br.1)", "cenaRada", false},
             {"", "5.1. Cena rada po casu (za dodatke)", "CenaRadaDodaci", false},
             {"", "5.1. Cena rada po casu (za naknade -dvanaestomesecni prosek sa MR)", "cenaRadaProsek", false},
             {"6.", "Uvecanje (+), odnosno umanjenje (-) cene rada po osn. kvaliteta rada", "s6", true},
             {"6. a", "Uvecanje cene rada iz sopstvenih izvora", "s6a", true},
             {"7.", "Kvalitet rada (procenat sa red. br. 6 na red br. 5)", "s7", true},
             {"7. a", "Iz sopstvenih izvora (procenat sa red. br. 6 na red br. 5)", "s7a", true},
             {"8.", "Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada (red.br.5.1*1.1)", "s8",
              false},
             {"9.", "Dodatak za rad duži od punog radnog vremena", "s9", true},
             {"10.", "Dodatak za rad na dan državnog i verskog praznika", "s10", true},
             {"11.", "Dodatak za rad nocu", "s11_1", true},
             {"13.", "Terenski dodatak", "s14", true}});
    {
        Band& b = l.line([](const Context& c) {
            return c.money(QStringLiteral("s151")) != core::Currency() || c.money(QStringLiteral("s152")) != core::Currency();
        });
        b.add(label(u("14.")).at(kNoX, 1, kNoW, 13).font(7));
        b.add(label(u("Ostali dodaci u skladu sa kolektivnim ugovorom")).at(kCapX, 1, kCapW, 13).font(7));
        for (const auto& [no, text, col] : {std::tuple{"14.1.", "151t", "s151"}, std::tuple{"14.2.", "152t", "s152"}}) {
            // The index 1 below relies on amount() adding the line number first and the caption
            // second; a change of that order would replace the wrong element.
            Band& other = l.amount(u(no), QString(), l1(col), false, true);
            // the caption is the row's own text of the supplement
            other.elements[1] = field(l1(text)).at(kCapX, 1, kCapW, 13).font(7).wrap();
        }
    }
    amounts({{"15.", "Dodaci na zaradu (red.br.9 do red.br.14)", "s16", false},
             {"16.", "Naknada za korišcenje godišnjeg odmora", "s17", true},
             {"17.", "Naknada za dane državnih i verskih praznika", "s18", true},
             {"18.", "Naknada za bolovanje do 30 dana", "s19", true}});
    // shown with line 18 only
    l.amount(u("18.a"), u("Naknada za bolovanje sa 100% naknade"), QStringLiteral("s18a"), false, false).beforePrint =
        [](Context& c) { return c.money(QStringLiteral("s19")) != core::Currency(); };
    // The names must match those set by ReadSummedSheets: the "SUM OF" values come from
    // kBothParts, while "RanijeIsplaceno" and "ukupno" are calculated there.
    amounts({{"19.", "Placeno odsustvo", "s20", true},
             {"20.", "Naknade zarade (red.br.16 do red.br.19)", "s21", false},
             {"21.", "Zarada zaposlenog (red.br.8 + red.br.15 + red.br.20)", "s22", false},
             {"21a", "Dodatak za vreme provedeno na radu - \"minuli rad\" ", "s12_1", false},
             {"21s.", "Zarada zaposlenog + minuli rad", "SUM OF Minrad22", false},
             {"21b.", "Bruto ", "osndopr", false},
             {"21p.", "Osnovica za porez", "osnpor", false},
             {"22.", "Porez", "SUM OF 23", false},
             {"23.", "Doprinosi za socijalno osiguranje", "SUM OF 24", false},
             {"", "za penzijsko i invalidsko osiguranje", "PIO", false},
             {"", "za zdravstveno osiguranje", "Zdrav", false},
             {"", "za osiguranje za slucaj nezaposlenosti", "Zapo", false},
             {"24.", "Zarada zaposlenog umanjena za porez i doprinose", "SUM OF 25", false},
             {"25.", "Obustave iz zarade", "obustave", true},
             {"25.1", "Sindikat", "SUM OF sin", true},
             {"25.2", "Samodoprinos za mesnu zajednicu", "SUM OF Samodoprinos", true},
             {"27.", "Ukupna NETO zarada zaposlenog:", "SUM OF 27", false},
             {"28.", "Isplacena akontacija:", "RanijeIsplaceno", false},
             {"29.", "Razlika - Neto za isplatu zaposlenom", "ukupno", false}});
    {
        // Being an ordinary line after the amounts, the closing block follows them in the column
        // instead of standing at a fixed place on the page.
        addPaymentAndSignature(l.line());
    }
    r.add(footerBand(firm, 2 * kColumn + 1));
    return oz;
}

} // namespace payroll_reports
