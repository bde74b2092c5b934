/*
 * Computes the payroll recapitulation and contributions forms of a month and lays them out as
 * reports. A statement sums the selected payroll rows in one wide select, reads the result back by
 * position into named RecapValues, and derives further figures from them. The Compute functions
 * pick values by name for the form's lines or sections, and the layout functions put those into a
 * table that the report prints. Names link select, derived fields and form lines, so a renamed
 * figure has to be changed in all of them. The legacy functions split own sources from budget by
 * formula instead of reading stored split columns.
 */
#include "payroll_reports/Recap.h"

#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Num;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString l(const char* s) { return QString::fromLatin1(s); }
// Column names such as 8SO start with a digit and mix upper and lower case, so SQL needs them in
// double quotes. The names passed in are constants of this file.
QString q(const QString& column) { return QLatin1Char('"') + column + QLatin1Char('"'); }

// One line item: its own-sources and budget columns, the names of its total,
// own and budget sums.
struct Item {
    QString u, s, b;
    QStringList so, bu;
    bool weighted = true;     // in the weighted statement
};

QStringList cols(std::initializer_list<const char*> c)
{
    QStringList out;
    for (const char* x : c)
        out << l(x);
    return out;
}

// Built once and then shared; its order is the order of the select columns. An item gives three
// figures: for 10 these are U10, S10 and B10, read from the columns 10SO and 10B.
const std::vector<Item>& items()
{
    static const std::vector<Item> all = [] {
        std::vector<Item> v;
        v.push_back({u("U8"), u("S8"), u("B8"), cols({"8SO"}), cols({"8B"})});
        v.push_back({u("UZarKor"), u("SZarKor"), u("BZarKor"), cols({"ZarKorSO"}), cols({"ZarKorB"})});
        v.push_back({u("U9"), u("S9"), u("B9"), cols({"9SO", "9aSO", "9bSO", "9cSO"}), cols({"9B", "9aB", "9bB", "9cB"})});
        static const char* const suffixed[] = {"10", "10a", "Staresinstvo", "PrekoNorme", "11", "12", "14", "152",
                                               "17", "GOKor", "18", "DrzVerKor", "19", "Bol30Kor", "20", "POKor"};
        for (const char* x : suffixed)
            v.push_back({u("U") + l(x), u("S") + l(x), u("B") + l(x), {l(x) + u("SO")}, {l(x) + u("B")}});
        // Outside the loop because name and column differ: the item is 151, the columns are 15SO
        // and 15B.
        v.push_back({u("U151"), u("S151"), u("B151"), cols({"15SO"}), cols({"15B"})});
        v.push_back({u("U23"), u("S23"), u("B23"), cols({"Sopst_Porez_cur"}), cols({"Budzet_Porez_cur"})});
        // The total is spelled UPio but the sides SPIO and BPIO; the form lines must use exactly
        // these names.
        v.push_back({u("UPio"), u("SPIO"), u("BPIO"), cols({"PIO_SO"}), cols({"PIO_B"})});
        // Left out of the weighted statement, so form lines that show the employer's shares have
        // to read the plain one.
        v.push_back({u("UPioPosl"), u("SPIOPosl"), u("BPIOPosl"), cols({"DblPIO_SPosl"}), cols({"DblPIO_BPosl"}), false});
        v.push_back({u("UZapo"), u("SZapo"), u("BZapo"), cols({"Zapo_SO"}), cols({"Zapo_B"})});
        v.push_back({u("UZapoPosl"), u("SZapoPosl"), u("BZapoPosl"), cols({"DblZapo_SPosl"}), cols({"DblZapo_BPosl"}), false});
        v.push_back({u("UZdrav"), u("SZdrav"), u("BZdrav"), cols({"Zdrav_SO"}), cols({"Zdrav_B"})});
        return v;
    }();
    return all;
}

// The bases: the total is the stored total column, not the sum of the parts.
struct Base {
    const char* u;
    const char* column;
};
const Base kBases[] = {{"OsnPor", "OsnovicaPorez"}, {"OsnDopr", "OsnovicaDoprinosi"}, {"KorOsn", "KorOsn"}};
const char* const kBaseSuffix[][2] = {{"OsnPorSO", "OsnovicaPorezSO"}, {"OsnPorB", "OsnovicaPorezB"},
                                      {"OsnDoprSO", "OsnovicaDoprinosiSO"}, {"OsnDoprB", "OsnovicaDoprinosiB"},
                                      {"KorOsnSO", "KorOsnSO"}, {"KorOsnB", "KorOsnB"}};

QString joined(const QStringList& c)
{
    // The first two columns of item 9 become s."9SO"+s."9aSO". In SQL a null in one of the columns
    // makes the sum null for that row.
    QStringList quoted;
    for (const QString& x : c)
        quoted << QStringLiteral("s.") + q(x);
    return quoted.join(QLatin1Char('+'));
}

// The select list of a statement and the names of its columns, in order.
struct SelectList {
    // Both lists grow together through add(). The result row is read by position, so expression i
    // must belong to name i.
    QStringList exprs, names;
    void add(const QString& name, const QString& expr)
    {
        names << name;
        exprs << expr;
    }
};

SelectList selectList(bool weighted)
{
    // The weight is +1 for a flag of 1 and -1 for a flag of 0. With 1000 in a row flagged 1 and
    // 300 in a row flagged 0, the weighted sum is 700 where the plain one gives 1300.
    const QString w = weighted ? QStringLiteral(" * (2 * s.\"Int1DeoAkontacija\" - 1)") : QString();
    // The inner brackets keep the weight on the whole expression; without them it would apply just
    // to the last column of a sum.
    const auto sum = [&w](const QString& e, bool weigh = true) {
        return QStringLiteral("money_sum((%1)%2)").arg(e, weigh ? w : QString());
    };
    SelectList l;
    for (const Item& i : items()) {
        if (weighted && !i.weighted)
            continue;
        l.add(i.u, sum(joined(i.so) + QLatin1Char('+') + joined(i.bu)));
        l.add(i.s, sum(joined(i.so)));
        l.add(i.b, sum(joined(i.bu)));
    }
    for (const Base& b : kBases)
        l.add(u(b.u), sum(QStringLiteral("s.") + q(u(b.column))));
    for (const auto& b : kBaseSuffix)
        l.add(u(b[0]), sum(QStringLiteral("s.") + q(u(b[1]))));
    l.add(QStringLiteral("SUM OF Osn"), sum(QStringLiteral("s.\"Osn\"")));
    // the deductions are never weighted
    const QString own = QStringLiteral("cast(s.\"Samodoprinos\" * s.\"7a\" / (100 + s.\"7a\") as integer)");
    l.add(QStringLiteral("Sin"), sum(QStringLiteral("s.\"Sin\""), false));
    l.add(QStringLiteral("ObustZar"), sum(QStringLiteral("s.\"261\""), false));
    l.add(QStringLiteral("Samodoprinos"), sum(QStringLiteral("s.\"Samodoprinos\""), false));
    // Own sources get 7a / (100 + 7a) of the amount as a whole number and the budget gets the
    // rest, so the two add up: with 7a = 25, 1000 splits into 200 and 800.
    l.add(QStringLiteral("SSamodoprinos"), sum(own, false));
    l.add(QStringLiteral("BSamodoprinos"), sum(QStringLiteral("s.\"Samodoprinos\" - ") + own, false));
    l.add(QStringLiteral("SUM OF 131_Zdrav"), sum(QStringLiteral("s.\"131_Zdrav\""), false));
    l.add(QStringLiteral("Zarad"), sum(QStringLiteral("s.\"MinRad22\""), false));
    l.add(QStringLiteral("U25"), sum(QStringLiteral("s.\"25\""), false));
    l.add(QStringLiteral("U27"), sum(QStringLiteral("s.\"27\""), false));
    return l;
}

QString table(const RecapSelect& s) { return s.oldRules ? QStringLiteral("ObraunStalPoStarom") : QStringLiteral("ObraunStal"); }

// "from ... where ..." of a selection, its values bound.
QString rowsOf(const RecapSelect& s, db::Params& p)
{
    // The table name goes into the text, since SQL cannot bind one; it is one of two constants.
    // Unit, month, year and part are bound through the params the caller passes on to select.
    QString sql = QStringLiteral(" from %1 s").arg(table(s));
    if (s.unit) {
        // Choosing a unit also narrows the rows to permanently employed staff through the inner
        // join. Without a unit there is no join, and rows count whatever the employee's status.
        sql += QStringLiteral(" join Zaposleni z on s.\"Sif zaposlenog\" = z.\"Sifra\" and z.\"Status\" = 'stalno zaposlen' "
                              "and z.\"Sifra radne jedinice\" = :u");
        p.insert(QStringLiteral("u"), *s.unit);
    }
    sql += QStringLiteral(" where s.\"Mesec\" = :m and s.\"Godina\" = :g");
    p.insert(QStringLiteral("m"), s.month);
    p.insert(QStringLiteral("g"), s.year);
    if (s.part) {
        sql += QStringLiteral(" and s.\"Deo\" = :d");
        p.insert(QStringLiteral("d"), *s.part);
    }
    return sql;
}

RecapValues run(db::Database& firma, const RecapSelect& s, bool weighted)
{
    const SelectList l = selectList(weighted);
    db::Params p;
    const QString sql = QStringLiteral("select ") + l.exprs.join(QStringLiteral(", ")) + rowsOf(s, p);
    const db::Row r = firma.select(sql, p).value(0);
    RecapValues v;
    for (int i = 0; i < l.names.size(); ++i) {
        // A null sum is kept as no value instead of zero, and money() later prints it as a blank
        // cell.
        const QVariant x = r.value(i);
        v.set(l.names[i], x.isNull() ? std::nullopt : std::optional<Num>(Num::fromDouble(x.toDouble())));
    }
    return v;
}

// The gross and posting gross of a side ("B" or "S").
void grossFields(RecapValues& v)
{
    // The items that make up gross pay. The side is put in front of the name, so 8 reads B8 and
    // then S8; both must already be in v.
    static const char* const gross[] = {"8", "9", "10", "11", "12", "14", "151", "17", "18", "19", "20", "10a",
                                        "Staresinstvo", "PrekoNorme", "152"};
    for (const char* side : {"B", "S"}) {
        Num g, k;
        for (const char* x : gross) {
            const QString item = l(x);
            g += v.num(l(side) + item);
            // the corrected columns take the places of 8, 17, 18, 19 and 20
            static const QHash<QString, QString> corrected = {{u("8"), u("ZarKor")}, {u("17"), u("GOKor")},
                                                              {u("18"), u("DrzVerKor")}, {u("19"), u("Bol30Kor")},
                                                              {u("20"), u("POKor")}};
            // The posting gross takes the corrected column where there is one: for side B, item 17
            // adds B17 to g and BGOKor to k, while item 9 adds B9 to both.
            k += v.num(l(side) + corrected.value(item, item));
        }
        v.set(l(side) + u("ZaradaCalc"), g);
        v.set(l(side) + u("ZaradaKorCalc"), k);
    }
    v.set(u("UZaradaCalc"), v.num(u("SZaradaCalc")) + v.num(u("BZaradaCalc")));
}

void netFields(RecapValues& v, const RecapValues& base, bool fromGross)
{
    // The net of a side is a starting amount less tax and three contributions, all read from base.
    // Starting from gross, 1000 with a correction of 50 and deductions of 100, 110, 50 and 10
    // leaves 1000 - 50 - 270 = 680. Otherwise the start is the side's OsnDopr.
    for (const char* side : {"B", "S"}) {
        const QString s = l(side);
        // The names of the bases end in SO or B while the other names start with S or B, so the
        // side is translated here.
        const QString so = s == u("S") ? u("SO") : u("B");
        const Num start = fromGross ? base.num(s + u("ZaradaCalc")) - base.num(u("KorOsn") + so)
                                    : base.num(u("OsnDopr") + so);
        v.set(s + u("Neto"), start - base.num(s + u("23")) - base.num(s + u("PIO")) - base.num(s + u("Zdrav"))
                                 - base.num(s + u("Zapo")));
    }
    v.set(u("UNeto"), v.num(u("SNeto")) + v.num(u("BNeto")));
    // These deductions come off the total and not off the sides, as Sin and ObustZar have no split
    // by source.
    v.set(u("UNetoBezObust"),
          v.num(u("UNeto")) - base.num(u("Samodoprinos")) - base.num(u("Sin")) - base.num(u("ObustZar")));
}

QString money(const std::optional<Num>& v) { return v ? core::formatMoney(v->toCurrency()) : QString(); }

} // namespace

RecapValues RecapStatement(db::Database& firma, const RecapSelect& s)
{
    RecapValues v = run(firma, s, false);
    // Gross has to come before net, because netFields starts from the ZaradaCalc values stored
    // here. Passing v as both target and source works, since the figures netFields takes from its
    // source are not among those it writes.
    grossFields(v);
    netFields(v, v, true);
    return v;
}

RecapValues WeightedRecapStatement(db::Database& firma, const RecapSelect& s, const RecapValues& plain)
{
    RecapValues v = run(firma, s, true);
    grossFields(v);
    // The net is worked out from the plain statement, starting from OsnDopr, so the weights do not
    // reach it.
    netFields(v, plain, false);
    return v;
}

Num BudgetSplitSum(db::Database& firma, int year, int month, int part)
{
    return Num::fromDouble(firma
                               .scalar(QStringLiteral("select coalesce(money_sum(\"8B\"), 0) from ObraunStal where "
                                                      "\"Godina\" = :g and \"Mesec\" = :m and \"Deo\" = :d"),
                                       {{QStringLiteral("g"), year}, {QStringLiteral("m"), month},
                                        {QStringLiteral("d"), part}})
                               .toDouble());
}

QString RecapPeriod(const QString& monthName, int year, int part, bool bothParts)
{
    // A run over both parts leaves out the part number; a single part 2 adds "(deo 2.)" after the
    // month.
    if (bothParts)
        return u("za mesec ") + monthName + u(". ") + QString::number(year) + u(" godine");
    return u("za mesec ") + monthName + u(" (deo ") + QString::number(part) + u(".) ") + QString::number(year)
           + u(" godine");
}

// Runs the plain statement, decides whether the tagged lines read a weighted one instead, then
// writes the form line by line in print order, which the layout keeps.
RecapForm ComputeRecap(db::Database& firma, const RecapRun& run)
{
    RecapForm f;
    f.title = run.title + (run.oldRules ? u(" (bez umanjenja)") : QString());
    f.period = RecapPeriod(run.monthName, run.year, run.part, run.bothParts);
    f.unitLabel = run.unit ? run.unitName : u("za sve radne jedinice");

    RecapSelect plainSel{run.oldRules, run.year, run.month, std::nullopt, run.unit};
    // The copy is taken before a part is set, so the two selections differ. For a single part, the
    // plain statement covers that part and the weighted one the whole month; for both parts, the
    // plain one covers the month and the weighted one just part 2.
    RecapSelect weightedSel = plainSel;
    if (!run.bothParts)
        plainSel.part = run.part;
    else
        weightedSel.part = 2;
    const RecapValues plain = RecapStatement(firma, plainSel);
    // Which statement the part-tagged cells print from; none: tag 2 prints nothing.
    enum class Tagged { Plain, Weighted, Empty } tagged = Tagged::Plain;
    if (!run.bothParts) {
        // an earlier part of the month (of any employee) switches the tagged cells
        const qint64 earlier =
            firma
                .scalar(QStringLiteral("select count(*) from %1 where \"Mesec\" = :m and \"Godina\" = :g and "
                                       "\"Deo\" < :d").arg(table(plainSel)),
                        {{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year},
                         {QStringLiteral("d"), run.part}})
                .toLongLong();
        // Without an earlier part the tagged cells stay with the plain statement, and no weighted
        // query is run.
        if (earlier > 0)
            tagged = Tagged::Weighted;
    } else {
        // For both parts the choice hangs on run.st alone: 1 blanks the line with tag 2, other
        // values read the weighted statement.
        tagged = run.st != 1 ? Tagged::Weighted : Tagged::Empty;
    }
    const RecapValues weighted = tagged == Tagged::Weighted ? WeightedRecapStatement(firma, weightedSel, plain)
                                                            : RecapValues();
    // Tag 0 always reads the plain statement. Tags 1 and 2 read the weighted one when it was
    // computed. When tagged is Empty, tag 1 falls back to the plain statement and tag 2 gets a
    // null pointer, so its line prints a caption without figures.
    const auto from = [&](int tag) -> const RecapValues* {
        if (tag == 0)
            return &plain;
        if (tagged == Tagged::Weighted)
            return &weighted;
        if (tagged == Tagged::Empty && tag == 2)
            return nullptr;
        return &plain;
    };
    // A line of B, S, U cells (and the posting pair), read from the statement of its tag.
    const auto line = [&](const char* caption, int tag, const char* b, const char* s, const char* t,
                          const char* kb = nullptr, const char* ks = nullptr, bool bold = false) {
        RecapLine r;
        r.caption = u(caption);
        r.bold = bold;
        if (const RecapValues* v = from(tag)) {
            const auto cell = [v](const char* n) { return n ? money(v->get(l(n))) : QString(); };
            // The cells follow the column order of RecapLayout, with the posting figure before
            // each side, and not the order of the parameters.
            r.cells = {cell(kb), cell(b), cell(ks), cell(s), cell(t)};
        }
        f.lines.push_back(r);
    };
    const auto heading = [&](const char* caption) {
        RecapLine r;
        r.caption = u(caption);
        r.bold = r.heading = true;
        f.lines.push_back(r);
    };
    line("Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada", 1, "B8", "S8", "U8", "BZarKor",
         "SZarKor");
    // The one line with tag 2: it stays without figures when both parts are run with st equal to
    // 1.
    line("Korektivni faktor", 2, "B151", "S151", "U151");
    line("Dodatak za rad duži od punog radnog vremena", 1, "B9", "S9", "U9");
    line("Dodatak za rad na dan državnog i verskog praznika", 1, "B10", "S10", "U10");
    line("Dodatak za nocni rad na državni praznik", 1, "B10a", "S10a", "U10a");
    line("Dodatak za rad nocu", 1, "B11", "S11", "U11");
    line("Dodatak za vreme provedeno na radu - \"minuli rad\" ", 1, "B12", "S12", "U12");
    line("Dodatak za starešinstvo", 1, "BStaresinstvo", "SStaresinstvo", "UStaresinstvo");
    line("Dodatak za rad preko norme", 1, "BPrekoNorme", "SPrekoNorme", "UPrekoNorme");
    line("Ostali dodaci u skladu sa kolekt.ug.", 1, "B152", "S152", "U152");
    line("Terenski dodatak", 1, "B14", "S14", "U14");
    line("Naknada za korišcenje godišnjeg odmora", 1, "B17", "S17", "U17", "BGOKor", "SGOKor");
    line("Naknada za dane drž. i ver. praznika", 1, "B18", "S18", "U18", "BDrzVerKor", "SDrzVerKor");
    line("Naknada za bolovanje do 30 dana", 1, "B19", "S19", "U19", "BBol30Kor", "SBol30Kor");
    line("Placeno odsustvo", 1, "B20", "S20", "U20", "BPOKor", "SPOKor");
    line("Obracunska bruto zarada", 1, "BZaradaCalc", "SZaradaCalc", "UZaradaCalc", "BZaradaKorCalc",
         "SZaradaKorCalc", true);
    line("Korektivni faktor", 0, "KorOsnB", "KorOsnSO", "KorOsn", nullptr, nullptr, true);
    line("Bruto zarada", 0, "OsnDoprB", "OsnDoprSO", "OsnDopr", nullptr, nullptr, true);
    line("Osnovica na koju su placeni doprinosi", 0, nullptr, nullptr, "SUM OF Osn", nullptr, nullptr, true);
    line("Osnovica na koju je placen porez", 0, "OsnPorB", "OsnPorSO", "OsnPor", nullptr, nullptr, true);
    heading("Iz zarada zaposlenih:");
    line("Porez", 0, "B23", "S23", "U23");
    heading("Doprinosi iz zarada zaposlenih");
    line("Za PIO", 0, "BPIO", "SPIO", "UPio");
    line("Za zdravstvo", 0, "BZdrav", "SZdrav", "UZdrav");
    line("Za zapošljavanje", 0, "BZapo", "SZapo", "UZapo");
    // Read from the weighted statement, this net starts from OsnDopr instead of gross less KorOsn,
    // so the source of the line also changes how it is reckoned.
    line("Zarada umanjena za porez i doprinose:", 1, "BNeto", "SNeto", "UNeto", nullptr, nullptr, true);
    line("Samodorpinos za mesnu zajednicu:", 0, "BSamodoprinos", "SSamodoprinos", "Samodoprinos");
    line("Sindikat", 0, nullptr, nullptr, "Sin");
    line("Ostali odbitci", 0, nullptr, nullptr, "ObustZar");
    line("Za isplatu:", 1, nullptr, nullptr, "UNetoBezObust", nullptr, nullptr, true);
    heading("Na teret poslodavca:");
    heading("Doprinosi na teret poslodavca");
    line("Za PIO", 0, "BPIOPosl", "SPIOPosl", "UPioPosl");
    // Prints the same figures as the employees' health line above; the select has no separate
    // employer column for health.
    line("Za zdravstvo", 0, "BZdrav", "SZdrav", "UZdrav");
    line("Za zapošljavanje", 0, "BZapoPosl", "SZapoPosl", "UZapoPosl");
    line("Za zdravstvo (neplaceno odstustvo)", 1, "SUM OF 131_Zdrav", nullptr, "SUM OF 131_Zdrav");
    return f;
}

namespace {

// The title, period, account and layout of a contributions form.
ContributionForm contributionHead(const ContributionRun& run)
{
    ContributionForm f;
    f.title = run.title + (run.budget ? u(" (iz budzetskih izvora)") : u(" (iz sopstvenih izvora)"));
    f.period = RecapPeriod(run.monthName, run.year, run.part, false);
    f.account = run.account;
    f.byUnits = run.byUnits;
    return f;
}

} // namespace

ContributionForm ComputeContributions(db::Database& firma, const ContributionRun& run,
                                      const std::function<QString(const QString&)>& unitName)
{
    ContributionForm f = contributionHead(run);
    const char* const side = run.budget ? "B" : "S";
    const auto section = [&](const RecapValues& v, const QString& name) {
        ContributionSection c;
        c.unitName = name;
        c.pio = v.num(l(side) + u("PIO"));
        c.zdrav = v.num(l(side) + u("Zdrav"));
        c.zapo = v.num(l(side) + u("Zapo"));
        c.pioPosl = v.num(l(side) + u("PIOPosl"));
        c.zapoPosl = v.num(l(side) + u("ZapoPosl"));
        return c;
    };
    if (!run.byUnits) {
        // The whole institution goes through RecapStatement without a unit, so employees of any
        // status count. This path gives one section even when no payroll row matches.
        f.sections.push_back(section(RecapStatement(firma, {false, run.year, run.month, run.part, std::nullopt}),
                                     QString()));
        return f;
    }
    // Per work unit: the run's rows (every employee's, as for the whole
    // institution) by the employee's work unit.
    const QString so = run.budget ? u("B") : u("SO");
    const QString posl = run.budget ? u("BPosl") : u("SPosl");
    // The left join keeps payroll rows whose employee is not in Zaposleni; they fall into the
    // group without a unit code. An inner join would lose them, and the units would no longer add
    // up to the whole.
    const QString sql =
        QStringLiteral("select z.\"Sifra radne jedinice\", money_sum(s.\"PIO_%1\"), money_sum(s.\"Zdrav_%1\"), "
                       "money_sum(s.\"Zapo_%1\"), money_sum(s.\"DblPIO_%2\"), money_sum(s.\"DblZapo_%2\") "
                       "from ObraunStal s left join Zaposleni z on s.\"Sif zaposlenog\" = z.\"Sifra\" "
                       "where s.\"Mesec\" = :m and s.\"Godina\" = :g and s.\"Deo\" = :d "
                       "group by z.\"Sifra radne jedinice\" order by z.\"Sifra radne jedinice\"")
            .arg(so, posl);
    for (const db::Row& r : firma.select(sql, {{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year},
                                               {QStringLiteral("d"), run.part}})) {
        ContributionSection c;
        const QString code = r.value(0).toString();
        // An empty unit code is not looked up, and without a lookup function the code itself
        // serves as the name.
        c.unitName = code.isEmpty() || !unitName ? code : unitName(code);
        Num* const v[] = {&c.pio, &c.zdrav, &c.zapo, &c.pioPosl, &c.zapoPosl};
        for (int i = 0; i < 5; ++i)
            *v[i] = Num::fromDouble(r.value(i + 1).toDouble());
        f.sections.push_back(c);
    }
    return f;
}

namespace {

// The own share as a fraction: with 7a = 25 it is 25 / 125 = 0.2, with 7a = 0 it is 0. Writing
// 100.0 keeps the division from being done in whole numbers.
const char* const kP = "(s.\"7a\" / (100.0 + s.\"7a\"))";

} // namespace

// The own share of a row's tax or contribution: in proportion to its salary
// with years of service; none on a row without one.
QString LegacyOwnShareOf(const char* column)
{
    // The product is cast once per row. With 7a = 25, a column value of 1000, FltProcNaknadaProsek
    // of 0.1 and 22 + 12 equal to MinRad22, it gives 1000 * 0.9 * 1 * 0.2 = 180. The case keeps a
    // MinRad22 of zero from being divided by.
    return QStringLiteral("(case when s.\"MinRad22\" = 0 then 0 else cast(s.\"%1\" * (1 - s.\"FltProcNaknadaProsek\") * "
                          "((s.\"22\" + s.\"12\") / s.\"MinRad22\") * %2 as integer) end)")
        .arg(QString::fromLatin1(column), QString::fromLatin1(kP));
}

// The row's own-sources salary: the whole parts of its own shares.
QString LegacyOwnSalary()
{
    const QString p = QString::fromLatin1(kP);
    // The parts are cast one by one before adding, so 10.6 and 10.6 make 20 and not 21. 6a is
    // taken without the share, and 12 is the one part also reduced by FltProcNaknadaProsek.
    return QStringLiteral("(cast(s.\"6a\" as integer) + cast(s.\"14\" * %1 as integer) + "
                          "cast(s.\"12\" * %1 * (1 - s.\"FltProcNaknadaProsek\") as integer) + "
                          "cast(s.\"11\" * %1 as integer) + cast(s.\"10\" * %1 as integer) + "
                          "cast(s.\"9\" * %1 as integer))").arg(p);
}

RecapValues LegacyRecapStatement(db::Database& firma, const RecapSelect& sel, int advance)
{
    // The factor on the earnings items is the row's flag plus the advance. With advance 0 a row
    // flagged 0 counts nothing; with advance 1 it counts once.
    const QString f = QStringLiteral("(s.\"Int1DeoAkontacija\" + :a)");
    const QString p = QString::fromLatin1(kP);
    SelectList sl;
    const auto ms = [](const QString& e) { return QStringLiteral("money_sum(%1)").arg(e); };
    // Adds the total, own and budget sums of an item. The budget is total less own within the row,
    // so the two sides add up to the total even where the own part was cast to a whole number.
    const auto trio = [&](const char* item, const QString& total, const QString& own) {
        sl.add(u("U") + l(item), ms(total));
        sl.add(u("S") + l(item), ms(own));
        sl.add(u("B") + l(item), ms(QStringLiteral("(%1) - (%2)").arg(total, own)));
    };
    trio("8", QStringLiteral("s.\"8\" * ") + f, QStringLiteral("cast(s.\"6a\" as integer) * ") + f);
    // The cast covers the amount times the share and the factor comes after it, so the own part is
    // whole before it is multiplied.
    for (const char* x : {"9", "10", "11", "14"})
        trio(x, QStringLiteral("s.\"%1\" * %2").arg(l(x), f),
             QStringLiteral("cast(s.\"%1\" * %2 as integer) * %3").arg(l(x), p, f));
    trio("12", QStringLiteral("s.\"12\" * ") + f,
         QStringLiteral("cast(s.\"12\" * (1 - s.\"FltProcNaknadaProsek\") * %1 as integer) * %2").arg(p, f));
    // These four have no own part, so the budget side carries the full amount.
    for (const char* x : {"17", "18", "19", "20"})
        trio(x, QStringLiteral("s.\"%1\" * %2").arg(l(x), f), QStringLiteral("0"));
    // 151 and 152 go into one line, and the factor is the flag alone, without the advance.
    trio("151", QStringLiteral("(s.\"151\" + s.\"152\") * s.\"Int1DeoAkontacija\""),
         QStringLiteral("(s.\"151\" + s.\"152\") * %1 * s.\"Int1DeoAkontacija\"").arg(p));
    // Gross pay, tax and contributions carry no factor, so the selected rows count in full
    // whatever their flag.
    sl.add(u("Zarad"), ms(QStringLiteral("s.\"MinRad22\"")));
    sl.add(u("SZarad"), ms(LegacyOwnSalary()));
    sl.add(u("BZarad"), ms(QStringLiteral("s.\"MinRad22\" - ") + LegacyOwnSalary()));
    for (const auto& [item, column] : {std::pair{"23", "23"}, std::pair{"PIO", "PIO"}, std::pair{"Zapo", "Zapo"},
                                       std::pair{"Zdrav", "Zdrav"}})
        trio(item, QStringLiteral("s.\"%1\"").arg(l(column)), LegacyOwnShareOf(column));
    trio("Samodoprinos", QStringLiteral("s.\"Samodoprinos\""),
         QStringLiteral("cast(s.\"Samodoprinos\" * %1 as integer)").arg(p));
    sl.add(u("Sin"), ms(QStringLiteral("s.\"Sin\"")));
    sl.add(u("ObustZar"), ms(QStringLiteral("s.\"261\"")));
    sl.add(u("U25"), ms(QStringLiteral("s.\"25\"")));
    sl.add(u("U27"), ms(QStringLiteral("s.\"27\"")));
    sl.add(u("SUM OF 131_Zdrav"), ms(QStringLiteral("s.\"131_Zdrav\"")));
    db::Params params{{QStringLiteral("a"), advance}};
    const QString sql = QStringLiteral("select ") + sl.exprs.join(QStringLiteral(", ")) + rowsOf(sel, params);
    const db::Row r = firma.select(sql, params).value(0);
    RecapValues v;
    for (int i = 0; i < sl.names.size(); ++i) {
        const QVariant x = r.value(i);
        v.set(sl.names[i], x.isNull() ? std::nullopt : std::optional<Num>(Num::fromDouble(x.toDouble())));
    }
    // the "Samodoprinos" trio keeps its statement names
    v.set(u("Samodoprinos"), v.get(u("USamodoprinos")));
    // The net starts from the side's gross sum, not from the items above, because those carry the
    // factor and would not match the tax and contributions.
    for (const char* side : {"S", "B"}) {
        const QString s = l(side);
        v.set(s + u("Neto"), v.num(s + u("Zarad")) - v.num(s + u("23")) - v.num(s + u("PIO")) - v.num(s + u("Zdrav"))
                                 - v.num(s + u("Zapo")));
    }
    v.set(u("UNeto"), v.num(u("SNeto")) + v.num(u("BNeto")));
    return v;
}

bool OwnSourcesPresent(db::Database& firma, int year, int month, int part)
{
    // True when the 7a values of the run do not add up to zero; with no rows, coalesce makes it
    // false.
    return firma
               .scalar(QStringLiteral("select coalesce(sum(\"7a\"), 0) <> 0 from ObraunStal where \"Godina\" = :g and "
                                      "\"Mesec\" = :m and \"Deo\" = :d"),
                       {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}, {QStringLiteral("d"), part}})
        .toBool();
}

RecapForm ComputeLegacyRecap(db::Database& firma, const RecapRun& run, bool advanceRun)
{
    RecapForm f;
    f.title = run.title;
    f.period = RecapPeriod(run.monthName, run.year, run.part, run.bothParts);
    f.unitLabel = u("za sve radne jedinice");
    RecapSelect sel{false, run.year, run.month, std::nullopt, std::nullopt};
    if (!run.bothParts)
        sel.part = run.part;
    // The advance matters for a single part alone; a run over both parts passes 0 whatever
    // advanceRun says.
    const RecapValues v = LegacyRecapStatement(firma, sel, run.bothParts ? 0 : (advanceRun ? 1 : 0));
    const auto line = [&](const char* caption, const char* b, const char* s, const char* t, bool bold = false) {
        RecapLine r;
        r.caption = u(caption);
        r.bold = bold;
        const auto cell = [&v](const char* n) { return n ? money(v.get(l(n))) : QString(); };
        r.cells = {QString(), cell(b), QString(), cell(s), cell(t)};
        f.lines.push_back(r);
    };
    line("Zarada na osnovu cene rada, vremena provedenog na radu i kvaliteta rada", "B8", "S8", "U8");
    line("Korektivni faktor", "B151", "S151", "U151");
    line("Dodatak za rad duži od punog radnog vremena", "B9", "S9", "U9");
    line("Dodatak za rad na dan državnog i verskog praznika", "B10", "S10", "U10");
    line("Dodatak za rad nocu", "B11", "S11", "U11");
    line("Dodatak za vreme provedeno na radu - \"minuli rad\" ", "B12", "S12", "U12");
    line("Terenski dodatak", "B14", "S14", "U14");
    line("Naknada za korišcenje godišnjeg odmora", "B17", "S17", "U17");
    line("Naknada za dane drž. i ver. praznika", "B18", "S18", "U18");
    line("Naknada za bolovanje do 30 dana", "B19", "S19", "U19");
    line("Placeno odsustvo", "B20", "S20", "U20");
    line("Bruto zarada", "BZarad", "SZarad", "Zarad", true);
    line("Porez", "B23", "S23", "U23");
    // Spelled UPIO here, because trio puts U in front of the item name; the other statement calls
    // its total UPio.
    line("Za PIO", "BPIO", "SPIO", "UPIO");
    line("Za zdravstvo", "BZdrav", "SZdrav", "UZdrav");
    line("Za zapošljavanje", "BZapo", "SZapo", "UZapo");
    line("Zarada umanjena za porez i doprinose:", "BNeto", "SNeto", "UNeto", true);
    line("Samodorpinos za mesnu zajednicu:", "BSamodoprinos", "SSamodoprinos", "Samodoprinos");
    line("Sindikat", nullptr, nullptr, "Sin");
    line("Ostali odbitci", nullptr, nullptr, "ObustZar");
    line("Za isplatu:", nullptr, nullptr, "U27", true);
    line("Za zdravstvo (neplaceno odstustvo)", "SUM OF 131_Zdrav", nullptr, "SUM OF 131_Zdrav");
    return f;
}

ContributionForm ComputeLegacyContributions(db::Database& firma, const ContributionRun& run,
                                            const std::function<QString(const QString&)>& unitName)
{
    ContributionForm f = contributionHead(run);
    // With own sources in the run, the layout rounds the amounts to whole dinars.
    f.wholeDinars = OwnSourcesPresent(firma, run.year, run.month, run.part);
    // every row of the run, by its employee's work unit or all in one, the
    // own share reckoned alike so that the units add up to the whole
    QStringList sums;
    for (const char* c : {"PIO", "Zdrav", "Zapo"}) {
        // For the budget the own share is subtracted row by row, so the own and budget forms of a
        // run add up to the stored contribution.
        const QString own = LegacyOwnShareOf(c);
        sums << (run.budget ? QStringLiteral("money_sum(s.\"%1\" - %2)").arg(l(c), own)
                            : QStringLiteral("money_sum(%1)").arg(own));
    }
    // Without units a constant takes the place of the code, so the same "group by 1" puts all rows
    // into one group.
    const QString unit = run.byUnits ? QStringLiteral("z.\"Sifra radne jedinice\"") : QStringLiteral("''");
    const QString sql = QStringLiteral("select %1, %2 from ObraunStal s left join Zaposleni z on s.\"Sif zaposlenog\" = "
                                       "z.\"Sifra\" where s.\"Mesec\" = :m and s.\"Godina\" = :g and s.\"Deo\" = :d "
                                       "group by 1 order by 1")
                            .arg(unit, sums.join(QStringLiteral(", ")));
    for (const db::Row& r : firma.select(sql, {{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year},
                                               {QStringLiteral("d"), run.part}})) {
        ContributionSection c;
        const QString code = r.value(0).toString();
        c.unitName = code.isEmpty() || !unitName ? code : unitName(code);
        // The select gives one PIO and one Zapo sum, used for both the employee's and the
        // employer's line.
        c.pio = c.pioPosl = Num::fromDouble(r.value(1).toDouble());
        c.zdrav = Num::fromDouble(r.value(2).toDouble());
        c.zapo = c.zapoPosl = Num::fromDouble(r.value(3).toDouble());
        f.sections.push_back(c);
    }
    // A group by over no rows gives no result row at all; the empty section added here keeps the
    // form's lines on the page.
    if (f.sections.empty() && !run.byUnits)
        f.sections.emplace_back();
    return f;
}

namespace {

constexpr double kWidth = 718;
constexpr double kCaption = 288;
constexpr double kCell = 86;
// Five cells of 86 follow the caption: cell 4 starts at 290 + 4 * 86 = 634 and, drawn 84 wide,
// ends at 718.
double cellX(int i) { return kCaption + 2 + i * kCell; }

Band titleBand(const FirmHeader& firm, const QString& title, double height, double top = 50)
{
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), height);
    addFirmBlock(t, firm, kWidth);
    t.add(label(title).at(0, top, kWidth, 18).font(11, true).underline().center().named(QStringLiteral("QRLabelNaslov")));
    return t;
}

} // namespace

std::unique_ptr<RecapReport> RecapLayout(const RecapForm& form, const FirmHeader& firm)
{
    auto out = std::make_unique<RecapReport>();
    out->rows = std::make_unique<TableSource>(
        QStringList{u("caption"), u("kb"), u("b"), u("ks"), u("s"), u("t"), u("bold"), u("heading")});
    for (const RecapLine& x : form.lines)
        out->rows->addRow({x.caption, x.cells[0], x.cells[1], x.cells[2], x.cells[3], x.cells[4], x.bold, x.heading});
    auto r = std::make_unique<Report>(QStringLiteral("Rekap"));
    r->title = form.title;
    r->page.firstPageHeader = true;
    r->page.lastPageFooter = true;
    r->data = out->rows.get();
    Band t = titleBand(firm, form.title, 94);
    t.add(label(form.period).at(0, 74, kWidth / 2, 14).font(8, true).named(QStringLiteral("QRLabelPeriod")));
    t.add(label(form.unitLabel).at(kWidth / 2, 74, kWidth / 2, 14).font(8, true).right()
              .named(QStringLiteral("QRLabelRJ")));
    r->add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 34);
    h.add(hline().at(0, 0, kWidth, 1));
    h.add(label(u("Iz budžeta:")).at(cellX(0), 2, 2 * kCell - 2, 14).font(7, true).center());
    h.add(label(u("Iz sopst. prihoda:")).at(cellX(2), 2, 2 * kCell - 2, 14).font(7, true).center());
    h.add(label(u("Ukupno:")).at(cellX(4), 2, kCell - 2, 14).font(7, true).right());
    h.add(label(u("knjiženje")).at(cellX(0), 17, kCell - 2, 14).font(7).right());
    h.add(label(u("knjiženje")).at(cellX(2), 17, kCell - 2, 14).font(7).right());
    h.add(hline().at(0, 32, kWidth, 1));
    r->add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand"), 16);
    d.add(field(u("caption")).at(0, 1, kCaption, 14).font(7).wrap(false).named(QStringLiteral("Caption")));
    const char* const cells[] = {"kb", "b", "ks", "s", "t"};
    for (int i = 0; i < 5; ++i)
        d.add(field(l(cells[i])).at(cellX(i), 1, kCell - 2, 14).font(7).right());
    // The same elements serve all rows, so bold is switched off as well as on. The height follows
    // the caption: text of 24 gives 1 + 24 + 1 = 26, while a short one stays at 16.
    d.beforePrint = [](Context& c) {
        Band& b = *c.band();
        const bool bold = c.value(u("bold")).toBool();
        for (Element& e : b.elements)
            e.style.font.bold = bold;
        b.height = std::max(16.0, 1 + c.textHeight(*b.element(QStringLiteral("Caption"))) + 1);
        return true;
    };
    r->add(std::move(d));
    Band s = band(BandKind::Summary, QStringLiteral("Potpis"), 70);
    s.add(label(u("Ovlašceno lice")).at(kWidth - 220, 12, 220, 14).font(8).center());
    s.add(frame().at(kWidth - 220, 30, 220, 34));
    r->add(std::move(s));
    r->add(footerBand(firm, kWidth));
    out->report = std::move(r);
    return out;
}

std::unique_ptr<RecapReport> ContributionLayout(const ContributionForm& form, const FirmHeader& firm,
                                                const std::array<QString, 6>& accounts)
{
    auto out = std::make_unique<RecapReport>();
    out->rows = std::make_unique<TableSource>(QStringList{u("unit"), u("caption"), u("account"), u("amount"),
                                                          u("kind")});
    // kind: "unit" a section's heading, "head" column captions, "line", "total", "gap"
    const auto add = [&](const QString& kind, const QString& caption, const QString& account = {},
                         const QString& amount = {}) {
        out->rows->addRow({QString(), caption, account, amount, kind});
    };
    // as whole dinars each line is taken to the dinar it shows, and the totals add those
    const auto shown = [&form](const Num& v) {
        return form.wholeDinars ? Num(qint64(core::RoundHalfUp(v.toDouble(), 0))) : v;
    };
    const auto m = [&form, &shown](const Num& v) {
        // The amount is rounded first and ",00" is appended as text, so whole dinars still look
        // like amounts with two decimals.
        return form.wholeDinars ? core::formatNumber(QStringLiteral("#,##0"), shown(v).toDouble()) + u(",00")
                                : core::formatMoney(v.toCurrency());
    };
    // Adds the amounts as the lines show them, so that the printed column adds up: in whole dinars
    // three lines of 10.4 show 10 each and total 30, not 31.
    const auto sum = [&](std::initializer_list<Num> v) {
        Num t;
        for (const Num& x : v)
            t += shown(x);
        return core::formatMoney(t.toCurrency());
    };
    for (const ContributionSection& c : form.sections) {
        if (form.byUnits)
            add(u("unit"), u("Radna jedinica: ") + c.unitName);
        add(u("title"), u("Doprinosi na teret zaposlenih:"));
        add(u("head"), QString(), u("Uplatni racun:"), u("Iznos:"));
        // Accounts 0 to 2 belong to the employees' contributions and 3 to 5 to the employer's, in
        // both cases in the order PIO, health, unemployment.
        add(u("line"), u("Doprinosi za PIO"), accounts[0], m(c.pio));
        add(u("line"), u("Doprinosi za zdravstvo"), accounts[1], m(c.zdrav));
        add(u("line"), u("Doprinosi za osiguranje od nezaposlenosti"), accounts[2], m(c.zapo));
        add(u("total"), u("Ukupno doprinosi iz zarada:"), QString(), sum({c.pio, c.zdrav, c.zapo}));
        add(u("title"), u("Doprinosi na teret poslodavca:"));
        add(u("head"), QString(), u("Uplatni racun:"), u("Iznos:"));
        add(u("line"), u("Doprinosi za PIO"), accounts[3], m(c.pioPosl));
        add(u("line"), u("Doprinosi za zdravstvo"), accounts[4], m(c.zdrav));
        add(u("line"), u("Doprinosi za osiguranje od nezaposlenosti"), accounts[5], m(c.zapoPosl));
        add(u("total"), u("Ukupno doprinosi na teret poslodavaca:"), QString(), sum({c.pioPosl, c.zdrav, c.zapoPosl}));
        // Health is counted twice because the same amount is printed in both halves of the
        // section.
        add(u("total"), u("Sveukupno doprinosi za uplatu:"), QString(),
            sum({c.pio, c.zdrav, c.zapo, c.pioPosl, c.zdrav, c.zapoPosl}));
        add(u("gap"), QString());
    }
    auto r = std::make_unique<Report>(QStringLiteral("Rekap1"));
    r->title = form.title;
    r->data = out->rows.get();
    // The title sits at 64 instead of the default 50, which leaves room for the account line from
    // 45 to 59 above it.
    Band t = titleBand(firm, form.title, 122, 64);
    t.add(label(u("Racun: ") + form.account).at(0, 45, kWidth, 14).font(8).named(QStringLiteral("QRLabelRacun")));
    t.add(label(form.period).at(0, 86, kWidth, 14).font(8, true).named(QStringLiteral("QRLabelPeriod")));
    t.add(label(form.byUnits ? u("datum uplate: ___________________") : u("datum isplate: ________________"))
              .at(0, 102, kWidth, 14).font(8));
    r->add(std::move(t));
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand"), 16);
    d.add(field(u("caption")).at(0, 1, 330, 14).font(8).named(QStringLiteral("Caption")));
    d.add(field(u("account")).at(340, 1, 220, 14).font(8).named(QStringLiteral("Account")));
    d.add(field(u("amount")).at(570, 1, kWidth - 570, 14).font(8).right().named(QStringLiteral("Amount")));
    d.add(hline().at(0, 0, kWidth, 1).named(QStringLiteral("Rule")));
    // Lines of kind "line" are plain and the rest bold; column captions and totals also get a rule
    // on top, and a gap is 10 high instead of 16. All of this is set again for each row, because
    // the band is reused.
    d.beforePrint = [](Context& c) {
        Band& b = *c.band();
        const QString kind = c.text(u("kind"));
        for (Element& e : b.elements)
            e.style.font.bold = kind != u("line");
        b.element(QStringLiteral("Rule"))->visible = kind == u("head") || kind == u("total");
        b.height = kind == u("gap") ? 10 : 16;
        return true;
    };
    r->add(std::move(d));
    r->add(footerBand(firm, kWidth));
    out->report = std::move(r);
    return out;
}

} // namespace payroll_reports
