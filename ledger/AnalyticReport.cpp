/*
 * Builds the analytic ledger report: it reads single lines or sums from the year's database and
 * lays them out for print or in a workbook sheet. AnalIzvAutori assembles one SQL statement from
 * the mode, kind and period, then adds account and analytic names. AnalIzvReport and
 * AnalIzvOpenItemsReport reduce their rows to text columns plus debit and credit, which analIzv
 * turns into bands; FillAnalyticWorkbook writes the rows straight to cells. The layout passed to
 * the output functions has to be the one the rows were read with, because it decides which fields
 * are filled.
 */
#include "ledger/AnalyticReport.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include "ledger/Analytics.h"
#include "ledger/RowValues.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "platform/workbook/Workbook.h"

namespace ledger {

using namespace report;

namespace {

// Only a is trimmed, so b has to be written without outer spaces; " RadJed " matches "radjed".
bool is(const QString& a, const char* b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The codes of a kind's values, read from the source table the kind names,
// as a JSON array for `json_each`; empty when the kind's table is none the
// report knows (then the report adds no condition).
struct ValueCodes {
    // False means the kind's table was not recognised. True with codes [] is a different case: the
    // source is known but gives no values, so the report finds no lines.
    bool known = false;
    QString codes;
    bool checkSource = false;   // the line must name the kind's table (and filter)
    bool checkFilter = false;
};

// Gives [] when the database is null, not connected or lacks the table, so no query runs against a
// table that is not there. Each code is stored as text: 12 becomes ["12"], and json_each hands
// back text, not a number.
QString jsonCodes(db::Database* d, const char* table, const QString& sql, const db::Params& params)
{
    QJsonArray a;
    if (d && d->isConnected() && d->tableExists(QString::fromLatin1(table)))
        for (const db::Row& r : d->select(sql, params))
            a.append(r.value(0).toString());
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

// Chooses the source by table name and by whether konstante is filled. A blank table means the
// rows of proj tied to k.sifra; radjed and imenikfirme count only without a constant, zaposleni
// and sifrarnici only with one, which then selects by Status or Sifrarnik. Other pairs, such as
// radjed with a constant, leave known false.
ValueCodes valueCodes(db::Database* firma, db::Database* stalni, const AnalyticKind& k)
{
    ValueCodes v;
    const db::Params none;
    if (k.tabela.trimmed().isEmpty()) {
        v.known = true;
        v.codes = jsonCodes(firma, "proj", QStringLiteral("select \"Sifra\" from proj where \"Sif zapos.\" = :k"),
                            {{QStringLiteral("k"), k.sifra}});
    } else if (k.konstante.isEmpty() && is(k.tabela, "radjed")) {
        v = {true, jsonCodes(firma, "RadJed", QStringLiteral("select \"Sifra\" from RadJed"), none), true, false};
    } else if (k.konstante.isEmpty() && is(k.tabela, "imenikfirme")) {
        v = {true, jsonCodes(stalni, "ImenikFirme", QStringLiteral("select \"Sifra\" from ImenikFirme"), none), true, false};
    } else if (!k.konstante.isEmpty() && is(k.tabela, "zaposleni")) {
        v = {true,
             jsonCodes(firma, "Zaposleni", QStringLiteral("select \"Sifra\" from Zaposleni where \"Status\" = :s"),
                       {{QStringLiteral("s"), k.konstante}}),
             true, true};
    } else if (!k.konstante.isEmpty() && is(k.tabela, "sifrarnici")) {
        v = {true,
             jsonCodes(stalni, "Sifrarnici",
                       QStringLiteral("select \"Sifra\" from Sifrarnici where \"Sifrarnik\" = :s"),
                       {{QStringLiteral("s"), k.konstante}}),
             true, true};
    }
    return v;
}

// Whether a kind's values come from a source the single-analytic report knows.
bool knownSource(const AnalyticKind& k)
{
    // The accepted pairs must stay the same as the branches of valueCodes, or one analytic and all
    // analytics of a kind would be chosen by different rules. No database is needed here, as
    // single-analytic mode reads no code list.
    if (k.tabela.trimmed().isEmpty())
        return true;
    if (k.konstante.isEmpty())
        return is(k.tabela, "radjed") || is(k.tabela, "imenikfirme");
    return is(k.tabela, "zaposleni") || is(k.tabela, "sifrarnici");
}

// A blank text of a line is stored as null or as ''; both mean no value.
const char* kBlank = "coalesce(%1, '') = ''";
const char* kNotBlank = "coalesce(%1, '') <> ''";
QString blank(const char* column) { return QString::fromLatin1(kBlank).arg(QString::fromLatin1(column)); }
QString notBlank(const char* column) { return QString::fromLatin1(kNotBlank).arg(QString::fromLatin1(column)); }

} // namespace

// PerAccount mode wins over zbirno; in the other modes zbirno chooses between sums per analytic
// and single lines.
AnalyticLayout LayoutOf(const AnalyticReportParams& p)
{
    if (p.mode == AnalyticMode::PerAccount)
        return AnalyticLayout::PerAccount;
    return p.zbirno ? AnalyticLayout::PerAnalytic : AnalyticLayout::Lines;
}

// The name is looked up from tabela, filteri and sifproj, and the display texts use opis and
// sifraKonta, so all of these must be set before the call. A summed row shows the account name in
// opis1; a line with name Alfa and text Rent shows "A | Alfa | Rent".
void AnalIzvCalcFields(AnalIzvRow& r, const QString& nazivKonta)
{
    r.nazivKonta = nazivKonta;
    r.komNaz.clear();
    if (!r.sifproj.isEmpty()) {
        r.komNaz = LookupAnalyticName(r.tabela, r.filteri, true, r.sifproj);
        if (r.komNaz.isEmpty())
            r.komNaz = r.sifproj;     // an analytic missing from its list still shows its code
    }
    r.opis1 = r.summed() ? nazivKonta : QStringLiteral("A | ") + r.komNaz + QStringLiteral(" | ") + r.opis;
    r.kontoDispl = r.sifraKonta + QLatin1Char(' ') + nazivKonta;
}

// The statement grows in a fixed order: columns, tables and period, analytic condition, then
// either the ordering or the kind condition with its grouping. Each added condition starts with "
// and ", so it can follow the where. All three layouts select nine columns in the same positions,
// which lets one loop read them.
QList<AnalIzvRow> AnalIzvAutori(db::Database& godina, db::Database* firma, db::Database* stalni,
                                const AnalyticReportParams& p)
{
    const AnalyticLayout layout = LayoutOf(p);
    const AnalyticKind& k = p.kind;
    db::Params params;
    const QString sums = QStringLiteral("coalesce(money_sum(s.\"Dug\"), 0), coalesce(money_sum(s.\"Potrazivanje\"), 0), ");
    QString sql;
    switch (layout) {
    case AnalyticLayout::Lines:
        sql = QStringLiteral("select g.\"Datum\", s.\"Record\", s.\"Dug\", s.\"Potrazivanje\", s.\"Sifra konta\", "
                             "s.\"Tabela\", s.\"Filteri\", s.\"SifProj\", s.\"Opis\"");
        break;
    case AnalyticLayout::PerAccount:
        sql = QStringLiteral("select null, 0, ") + sums + QStringLiteral("s.\"Sifra konta\", '', '', '', ''");
        break;
    case AnalyticLayout::PerAnalytic:
        sql = QStringLiteral("select null, 0, ") + sums +
              QStringLiteral("s.\"Sifra konta\", coalesce(s.\"Tabela\", ''), coalesce(s.\"Filteri\", ''), "
                             "s.\"SifProj\", ''");
        break;
    }
    sql += QStringLiteral(" from finglava g, finstavke s where s.\"RecGla\" = g.\"Record\"");
    // The period includes from but not to, so 1 March to 1 April takes March. An invalid date
    // leaves that end open and adds no parameter.
    if (p.from.isValid()) {
        sql += QStringLiteral(" and g.\"Datum\" >= :od");
        params.insert(QStringLiteral("od"), p.from);
    }
    if (p.to.isValid()) {
        sql += QStringLiteral(" and g.\"Datum\" < :do");
        params.insert(QStringLiteral("do"), p.to);
    }
    // Added before it is known which conditions follow; the loop ahead of the query removes those
    // the finished text does not name. One analytic of a known kind in the Lines layout, for
    // instance, uses vrsta and konst but not tabela.
    params.insert(QStringLiteral("vrsta"), k.sifra);
    params.insert(QStringLiteral("konst"), k.konstante);
    params.insert(QStringLiteral("tabela"), k.tabela);

    // The analytic condition.
    // A kind whose table is none the report knows takes the lines of that kind (and analytic),
    // not every line of the period.
    if (p.mode == AnalyticMode::One) {
        params.insert(QStringLiteral("analitika"), p.analytic);
        if (knownSource(k))
            sql += QStringLiteral(" and s.\"SifProj\" = :analitika and coalesce(s.\"Filteri\", '') = :konst "
                                  "and s.\"SifVrstaAnalitike\" = :vrsta");
        else
            sql += QStringLiteral(" and s.\"SifProj\" = :analitika and s.\"SifVrstaAnalitike\" = :vrsta");
    } else if (p.mode == AnalyticMode::All) {
        const ValueCodes v = valueCodes(firma, stalni, k);
        if (!v.known)
            sql += QStringLiteral(" and s.\"SifVrstaAnalitike\" = :vrsta");
        if (v.known) {
            // With codes ["1","7"] only lines carrying one of those two codes pass, and with []
            // none do. The list travels as one bound JSON text, so its length does not change the
            // statement.
            sql += QStringLiteral(" and s.\"SifProj\" in (select value from json_each(:codes))");
            params.insert(QStringLiteral("codes"), v.codes);
            // A kind without a table accepts only lines that name no table; this keeps out a line
            // whose code also occurs in proj but belongs to another source.
            if (!v.checkSource)
                sql += QStringLiteral(" and ") + blank("s.\"Tabela\"");
            else
                sql += QStringLiteral(" and s.\"Tabela\" = :tabela collate nocase and s.\"SifVrstaAnalitike\" = :vrsta");
            if (v.checkFilter)
                sql += QStringLiteral(" and s.\"Filteri\" = :konst collate nocase");
        }
    }

    // The ordering ends the statement, so further conditions for the Lines layout must be added
    // above this point.
    if (layout == AnalyticLayout::Lines) {
        sql += QStringLiteral(" order by g.\"Datum\", s.\"Record\"");
    } else {
        // The kind condition of the sums.
        if (k.tabela.trimmed().isEmpty())
            sql += QStringLiteral(" and s.\"SifVrstaAnalitike\" = :vrsta and ") + notBlank("s.\"SifProj\"") +
                   QStringLiteral(" and ") + blank("s.\"Tabela\"");
        else if (k.konstante.isEmpty())
            sql += QStringLiteral(" and s.\"SifVrstaAnalitike\" = :vrsta and ") + notBlank("s.\"Tabela\"") +
                   QStringLiteral(" and ") + blank("s.\"Filteri\"");
        else
            sql += QStringLiteral(" and s.\"Filteri\" = :konst and s.\"SifVrstaAnalitike\" = :vrsta");
        // Numbers in the order by count the selected columns: 5 is the account, 6 and 7 are the
        // table and filter with null already turned to blank. The plus before the account column
        // is what keeps SQLite from using an index on it for the grouping.
        if (layout == AnalyticLayout::PerAccount)
            // Grouped after the filter (not along the account index, which visits every line of the year).
            sql += QStringLiteral(" group by +s.\"Sifra konta\" order by 5");
        else
            sql += QStringLiteral(" group by s.\"SifProj\", coalesce(s.\"Tabela\", ''), coalesce(s.\"Filteri\", ''), "
                                  "s.\"Sifra konta\" order by s.\"SifProj\", 6, 7, s.\"Sifra konta\"");
    }
    // Only the values the statement names.
    for (const char* n : {"vrsta", "konst", "tabela"})
        if (!sql.contains(QLatin1Char(':') + QString::fromLatin1(n)))
            params.remove(QString::fromLatin1(n));

    // Read once for the whole report; an account missing from Konta gets an empty name.
    QHash<QString, QString> accounts;
    for (const db::Row& a : godina.select(QStringLiteral("select \"Konto\", \"Naziv\" from Konta")))
        accounts.insert(a.value(0).toString(), a.value(1).toString());
    // One name lookup per analytic, however many lines carry it.
    QHash<QString, QString> names;
    QList<AnalIzvRow> rows;
    for (const db::Row& v : godina.select(sql, params)) {
        AnalIzvRow r;
        r.datum = layout == AnalyticLayout::Lines ? v.value(0).toDate() : QDate();
        r.record = v.value(1).toLongLong();
        r.dug = money(v.value(2));
        r.potrazivanje = money(v.value(3));
        r.sifraKonta = v.value(4).toString();
        r.tabela = v.value(5).toString();
        r.filteri = v.value(6).toString();
        r.sifproj = v.value(7).toString();
        r.opis = v.value(8).toString();
        // The zero character keeps the parts apart: table ab with filter c and table a with filter
        // bc give different keys.
        const QString key = r.tabela + QChar(0) + r.filteri + QChar(0) + r.sifproj;
        auto it = names.constFind(key);
        if (it == names.constEnd()) {
            AnalIzvCalcFields(r, accounts.value(r.sifraKonta));
            names.insert(key, r.komNaz);
        } else {
            // A hit saves only the name lookup. The account name and the texts built from it or
            // from opis can differ between rows with the same key, so they are built again here
            // and must match what AnalIzvCalcFields does.
            r.nazivKonta = accounts.value(r.sifraKonta);
            r.komNaz = *it;
            r.opis1 = r.summed() ? r.nazivKonta : QStringLiteral("A | ") + r.komNaz + QStringLiteral(" | ") + r.opis;
            r.kontoDispl = r.sifraKonta + QLatin1Char(' ') + r.nazivKonta;
        }
        rows.push_back(r);
    }
    return rows;
}

// Totals per analytic of one kind, over all accounts. Each amount is multiplied by Kurs before
// summing, and a null rate counts as 1: 10 at rate 117 adds 1170, 10 without a rate adds 10.
// Grouping on the coalesced columns 2 and 3 puts null and blank together.
QList<AnalIzvAutori1Row> AnalIzvAutori1(db::Database& godina, const AnalyticKind& kind, const QDate& from,
                                        const QDate& to)
{
    db::Params params{{QStringLiteral("vrsta"), kind.sifra}};
    QString sql = QStringLiteral(
        "select s.\"SifProj\", coalesce(s.\"Tabela\", ''), coalesce(s.\"Filteri\", ''), "
        "coalesce(money_sum(s.\"Dug\" * coalesce(s.\"Kurs\", 1)), 0), "
        "coalesce(money_sum(s.\"Potrazivanje\" * coalesce(s.\"Kurs\", 1)), 0) "
        "from finglava g, finstavke s where s.\"RecGla\" = g.\"Record\" and s.\"SifVrstaAnalitike\" = :vrsta");
    if (from.isValid()) {
        sql += QStringLiteral(" and g.\"Datum\" >= :od");
        params.insert(QStringLiteral("od"), from);
    }
    if (to.isValid()) {
        sql += QStringLiteral(" and g.\"Datum\" < :do");
        params.insert(QStringLiteral("do"), to);
    }
    sql += QStringLiteral(" group by s.\"SifProj\", 2, 3 order by s.\"SifProj\", 2, 3");

    // Without PodaciF() or with the dataset closed, persons is null; nazProj is then not filled,
    // and the rest of the row still is.
    db::Dataset* persons = PodaciF() ? PodaciF()->DataSet(QStringLiteral("ZaposleniAutori")) : nullptr;
    if (persons && !persons->active())
        persons = nullptr;
    QList<AnalIzvAutori1Row> rows;
    for (const db::Row& v : godina.select(sql, params)) {
        AnalIzvAutori1Row r;
        r.sifproj = v.value(0).toString();
        r.tabela = v.value(1).toString();
        r.filteri = v.value(2).toString();
        r.dug = money(v.value(3));
        r.potrazivanje = money(v.value(4));
        if (persons && !r.sifproj.isEmpty() && persons->findField(QStringLiteral("zaposleni")))
            r.nazProj = persons->lookup(QStringLiteral("Sifra"), r.sifproj, QStringLiteral("zaposleni")).toString();
        // The lookup uses the kind's table and constant, where AnalIzvAutori uses those of the
        // line itself.
        if (!r.sifproj.isEmpty())
            r.komNaz = LookupAnalyticName(kind.tabela, kind.konstante, true, r.sifproj);
        r.opis1 = r.komNaz;
        rows.push_back(r);
    }
    return rows;
}

QString AnalyticPeriodText(const QDate& from, const QDate& to)
{
    return QStringLiteral("za period od ") + core::formatDate(from) + QStringLiteral(" do ") + core::formatDate(to);
}

// ------------------------------------------------------------------ layout

namespace {

constexpr QRgb kGrey = 0x5A5A5A;

// One printed row: the texts of the leading columns, debit and credit.
struct Line {
    QStringList texts;
    Currency dug, pot;
};

struct Column {
    QString heading;
    double x, w;
    bool wrap = false;
};

// Usable width of an A4 page in pixels at 96 dpi: 210 mm less two margins of 10 mm is 190 mm,
// about 718. The margins set in analIzv have to stay at 10 for this to hold.
double portraitWidth() { return (210 - 20) * 96.0 / 25.4; }

// Common to all the printed variants. The data source carries only row numbers; the detail handler
// fetches the Line behind each number from a shared copy, because it runs after this function has
// returned.
LedgerReport analIzv(const QList<Line>& lines, const QList<Column>& columns, const AnalIzvHeader& h,
                     const FirmBlock& firm)
{
    LedgerReport lr;
    lr.data = std::make_unique<TableSource>(QStringList{QStringLiteral("i")});
    lr.report = std::make_unique<Report>(QStringLiteral("AnalIzv"));
    Report& r = *lr.report;
    // The report keeps a plain pointer to the source that lr owns, so the two must stay together
    // in the LedgerReport.
    r.data = lr.data.get();
    r.page.orientation = QPageLayout::Portrait;
    r.page.marginLeft = r.page.marginRight = 10;
    r.title = h.title;
    const double width = portraitWidth();
    auto data = std::make_shared<QList<Line>>(lines);
    for (int i = 0; i < lines.size(); ++i)
        lr.data->addRow({i});
    struct State { int row = 0; Currency dug, pot; };
    auto st = std::make_shared<State>();
    const double amountW = 92;
    // The amount columns are placed from the right edge with gaps of 2, at about 438, 532 and 626.
    // The text columns passed in have to end before the first of them; the callers stop at 430.
    const double xs[] = {width - 3 * amountW - 4, width - 2 * amountW - 2, width - amountW};

    Band t = band(BandKind::Title, QStringLiteral("Title"), 100);
    t.add(label(firm.naziv).at(0, 0, 500, 16).font(10, true).underline().named(QStringLiteral("FirmaNaziv")));
    t.add(label(QStringLiteral("Adresa:")).at(0, 18, 50, 14).font(8));
    t.add(label(firm.adresa).at(52, 18, 300, 14).font(8));
    t.add(label(firm.mesto).at(0, 32, 300, 14).font(8));
    t.add(label(QStringLiteral("Telefoni:")).at(0, 46, 50, 14).font(8));
    t.add(label(firm.telefoni).at(52, 46, 300, 14).font(8));
    t.add(expr([](const Context& c) {
              const QDateTime at = c.printedAt();
              return QStringLiteral("Datum (vreme) štampanja: ") + core::formatDate(at.date()) + QStringLiteral(" (") +
                     core::formatTime(at.time()) + u')';
          }).at(width - 300, 0, 300, 12).font(7).right());
    t.add(label(h.title).at(0, 64, width, 20).font(12, true).underline().center().named(QStringLiteral("Naslov")));
    double y = 90;
    t.add(label(QStringLiteral("Vrsta analitike:")).at(0, y, 100, 14).font(8));
    t.add(label(h.kind).at(102, y, width - 102, 14).font(8, true).named(QStringLiteral("VrstaAnalitike")));
    y += 16;
    // The optional lines push y down and the band height follows: 110 with neither, 142 with both.
    if (!h.analytic.isEmpty()) {
        t.add(label(QStringLiteral("Analitika:")).at(0, y, 100, 14).font(8));
        t.add(label(h.analytic).at(102, y, width - 102, 14).font(8, true).named(QStringLiteral("Analitika")));
        y += 16;
    }
    if (!h.period.isEmpty()) {
        t.add(label(h.period).at(0, y, width, 14).font(8).named(QStringLiteral("Period")));
        y += 16;
    }
    t.height = y + 4;
    // Clears the row counter and the totals when the title prints, so printing the same report
    // again does not add to the earlier sums.
    t.beforePrint = [st](Context&) { *st = State(); return true; };
    r.add(std::move(t));

    // The headings under the header and at the top of every page.
    Band ch = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 20);
    for (const Column& c : columns)
        ch.add(label(c.heading).at(c.x, 2, c.w, 14).font(8, true));
    const char* amounts[] = {"Duguje:", "Potražuje:", "Saldo:"};
    for (int i = 0; i < 3; ++i)
        ch.add(label(QString::fromUtf8(amounts[i])).at(xs[i], 2, amountW, 14).font(8, true).right());
    ch.add(hline().at(0, 18, width, 1));
    r.add(std::move(ch));

    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 16);
    for (int i = 0; i < columns.size(); ++i) {
        Element e = label(QString()).at(columns[i].x, 1, columns[i].w, 14).font(8).named(QStringLiteral("T%1").arg(i));
        if (columns[i].wrap)
            e.wrap();
        d.add(e);
    }
    for (int i = 0; i < 3; ++i)
        d.add(label(QString()).at(xs[i], 1, amountW, 14).font(8).right().named(QStringLiteral("A%1").arg(i)));
    const int n = int(columns.size());
    // Elements are found by name, so T0, A0 and the rest must match the names given above. The
    // totals grow here too, so the summary is right only after the details have passed; a debit of
    // 100 and a credit of 30 show a balance of 70.
    d.beforePrint = [data, st, n](Context& c) {
        const Line& l = data->at(c.value(QStringLiteral("i")).toInt());
        Band& b = *c.band();
        // Odd rows dark grey, even rows black.
        const QRgb colour = (++st->row % 2) ? kGrey : 0x000000;
        for (Element& e : b.elements)
            e.color(colour);
        for (int i = 0; i < n; ++i)
            b.element(QStringLiteral("T%1").arg(i))->text = l.texts.value(i);
        b.element(QStringLiteral("A0"))->text = core::formatMoney(l.dug);
        b.element(QStringLiteral("A1"))->text = core::formatMoney(l.pot);
        b.element(QStringLiteral("A2"))->text = core::formatMoney(l.dug - l.pot);
        st->dug += l.dug;
        st->pot += l.pot;
        return true;
    };
    // With no lines the handler is replaced by one that reads nothing and returns false, so
    // data->at is not called on an empty list.
    if (lines.isEmpty())
        d.beforePrint = [](Context&) { return false; };
    r.add(std::move(d));

    // The totals are the sums of the rows printed above them.
    Band s = band(BandKind::Summary, QStringLiteral("Summary"), 22);
    s.add(hline().at(0, 1, width, 1));
    s.add(label(QStringLiteral("Ukupno:")).at(xs[0] - 110, 4, 100, 14).font(8, true).right());
    for (int i = 0; i < 3; ++i)
        s.add(label(QString()).at(xs[i], 4, amountW, 14).font(8, true).right().named(QStringLiteral("U%1").arg(i)));
    s.beforePrint = [st](Context& c) {
        Band& b = *c.band();
        b.element(QStringLiteral("U0"))->text = core::formatMoney(st->dug);
        b.element(QStringLiteral("U1"))->text = core::formatMoney(st->pot);
        b.element(QStringLiteral("U2"))->text = core::formatMoney(st->dug - st->pot);
        return true;
    };
    r.add(std::move(s));

    Band f = band(BandKind::PageFooter, QStringLiteral("PageFooter"), 18);
    f.add(hline().at(0, 1, width, 1));
    f.add(label(firm.footer).at(0, 3, width - 120, 14).font(7).named(QStringLiteral("Footer")));
    f.add(sys(SystemData::PageNumber, QStringLiteral("Strana %1")).at(width - 110, 3, 110, 14).font(7).right());
    r.add(std::move(f));
    return lr;
}

} // namespace

// Each case must push as many texts as it declares columns, in the same order, since analIzv pairs
// them by index.
LedgerReport AnalIzvReport(const QList<AnalIzvRow>& rows, AnalyticLayout layout, const AnalIzvHeader& h,
                           const FirmBlock& firm)
{
    QList<Line> lines;
    QList<Column> columns;
    switch (layout) {
    case AnalyticLayout::Lines:
        columns = {{QStringLiteral("Datum:"), 0, 68}, {QStringLiteral("Konto:"), 70, 58},
                   {QStringLiteral("Opis:"), 130, 300, true}};
        for (const AnalIzvRow& r : rows)
            lines.push_back({{core::formatDate(r.datum), r.sifraKonta, r.opis1}, r.dug, r.potrazivanje});
        break;
    case AnalyticLayout::PerAnalytic:
        columns = {{QStringLiteral("Analitika"), 0, 360, true}, {QStringLiteral("Konto:"), 362, 68}};
        for (const AnalIzvRow& r : rows)
            lines.push_back({{r.komNaz, r.sifraKonta}, r.dug, r.potrazivanje});
        break;
    case AnalyticLayout::PerAccount:
        columns = {{QStringLiteral("Konto"), 0, 430, true}};
        for (const AnalIzvRow& r : rows)
            lines.push_back({{r.kontoDispl}, r.dug, r.potrazivanje});
        break;
    }
    return analIzv(lines, columns, h, firm);
}

// summed changes only which columns are shown; nothing is added together here, so the rows have to
// arrive already summed.
LedgerReport AnalIzvOpenItemsReport(const QList<AnalyticOpenItemRow>& rows, bool summed, const AnalIzvHeader& h,
                                    const FirmBlock& firm)
{
    QList<Line> lines;
    QList<Column> columns;
    if (summed) {
        columns = {{QStringLiteral("Analitika:"), 0, 430, true}};
        for (const AnalyticOpenItemRow& r : rows)
            lines.push_back({{r.nazivAnalitike}, r.dug, r.potrazivanje});
    } else {
        columns = {{QStringLiteral("Analitika"), 0, 220, true}, {QStringLiteral("Konto:"), 222, 58},
                   {QStringLiteral("Vezni dokument"), 282, 148, true}};
        for (const AnalyticOpenItemRow& r : rows)
            lines.push_back({{r.nazivAnalitike, r.sifraKonta, r.vezniDokument}, r.dug, r.potrazivanje});
    }
    return analIzv(lines, columns, h, firm);
}

// ------------------------------------------------------------------ workbook

void FillAnalyticWorkbook(workbook::Workbook& wb, const QList<AnalIzvRow>& rows, AnalyticLayout layout,
                          const AnalIzvHeader& h, const AnalyticWorkbookFirm& firm)
{
    using workbook::Edge;
    // Writes into the active sheet at fixed rows: firm in 1 to 4, title in 6, kind to period in 8
    // to 10, headings in 12, data from 14. Row 9 is not written when there is no analytic, and the
    // rows below do not move up.
    workbook::Sheet& s = wb.sheet(wb.activeSheet());
    const QString verdana = QStringLiteral("Verdana");
    s.setText(1, 1, firm.naziv);
    s.format(u"A1").fontName(verdana).bold().fontSize(14);
    s.setText(2, 1, QStringLiteral("Adresa: ") + firm.adresa);
    s.setText(3, 1, firm.mesto);
    s.setText(4, 1, QStringLiteral("Telefoni: ") + firm.telefoni);
    s.setText(6, 1, h.title);
    s.format(u"A6").fontName(verdana).bold().fontSize(14);
    s.setText(8, 1, QStringLiteral("Vrsta analitike: ") + h.kind);
    if (!h.analytic.isEmpty())
        s.setText(9, 1, QStringLiteral("Analitika: ") + h.analytic);
    s.setText(10, 1, h.period);

    struct Col { double width; const char* heading; };
    QList<Col> cols;
    switch (layout) {
    case AnalyticLayout::Lines:
        cols = {{10, "Datum"}, {10, "Konto"}, {45, "Opis"}, {15, "Duguje"}, {15, "Potražuje"}, {15, "Saldo"}};
        break;
    case AnalyticLayout::PerAnalytic:
        cols = {{55, "Analitika"}, {10, "Konto"}, {15, "Duguje"}, {15, "Potražuje"}, {15, "Saldo"}};
        break;
    case AnalyticLayout::PerAccount:
        cols = {{65, "Konto"}, {15, "Duguje"}, {15, "Potražuje"}, {15, "Saldo"}};
        break;
    }
    // The last three columns hold the amounts. Lines has six columns, so firstAmount is 4 and the
    // total's label goes in column 3; PerAccount has four, which leaves just column 1 for that
    // label.
    const int last = int(cols.size());        // L
    const int firstAmount = last - 2;
    auto range = [](int r1, int c1, int r2, int c2) { return workbook::Range{r1, c1, r2, c2}; };
    for (int c = 1; c <= last; ++c) {
        s.setColumnWidth(c, cols[c - 1].width);
        s.setText(12, c, QString::fromUtf8(cols[c - 1].heading));
    }
    s.format(range(12, 1, 12, last)).border(Edge::Each).fontName(verdana).bold().fontSize(8);

    // With 3 rows the data fills 14 to 16, the number format reaches the empty row 17, and the
    // totals land on row 18.
    const int n = int(rows.size());
    // Two decimals on the amount columns, down to the empty row above the totals.
    s.format(range(14, firstAmount, 14 + n, last)).numberFormat(QStringLiteral("0.00"));
    int r = 14;
    Currency sumDug, sumPot, sumSaldo;
    for (const AnalIzvRow& row : rows) {
        // After the text cells of the layout c must equal firstAmount, or the amounts would miss
        // their headings.
        int c = 1;
        switch (layout) {
        case AnalyticLayout::Lines:
            s.setText(r, c++, core::formatDate(row.datum));
            s.setText(r, c++, row.sifraKonta);
            s.setText(r, c++, row.opis1);
            break;
        case AnalyticLayout::PerAnalytic:
            s.setText(r, c++, row.komNaz);
            s.setText(r, c++, row.sifraKonta);
            break;
        case AnalyticLayout::PerAccount:
            s.setText(r, c++, row.kontoDispl);
            break;
        }
        // Amounts as numbers: the rows take the columns' two decimals, the total row no format.
        const Currency saldo = row.dug - row.potrazivanje;
        s.setNumber(r, c++, row.dug.toDouble());
        s.setNumber(r, c++, row.potrazivanje.toDouble());
        s.setNumber(r, c, saldo.toDouble());
        // The sums stay in Currency and become double only when written to a cell, so the totals
        // are not added up in floating point.
        sumDug += row.dug;
        sumPot += row.potrazivanje;
        sumSaldo += saldo;
        ++r;
    }
    // The result rows bordered (with no rows, the band the original left over rows 13 and 14).
    s.format(n > 0 ? range(14, 1, 13 + n, last) : range(13, 1, 14, last)).border(Edge::Each);
    // r already stands one past the last data row; this step leaves a blank row before the totals,
    // which land on row 15 when there is no data.
    ++r;
    s.setText(r, firstAmount - 1, QStringLiteral("Ukupno:"));
    s.setNumber(r, firstAmount, sumDug.toDouble());
    s.setNumber(r, firstAmount + 1, sumPot.toDouble());
    s.setNumber(r, firstAmount + 2, sumSaldo.toDouble());
    s.format(range(r, firstAmount - 1, r, last)).border(Edge::Each);
    s.format(range(r, 1, r, last)).fontName(verdana).bold().fontSize(8);
}

} // namespace ledger
