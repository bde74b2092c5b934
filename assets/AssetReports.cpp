// The fixed-asset and small-inventory reports: their statements (every code,
// place and date a bound value) and their banded layouts.
#include "assets/AssetReports.h"
#include "assets/ReportParts.h"

#include <cmath>
#include <QSet>
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace assets {

using report::Band;
using report::BandKind;
using report::Context;
using report::Element;
using report::expr;
using report::field;
using report::hline;
using report::label;
using report::frame;
using core::Currency;
using namespace parts;

namespace {

// Literals that hold letters such as the ž in "Broj knjiženja:" must be decoded as UTF-8, or they
// would print as wrong characters. The same helper turns the const char* statements below into
// QString.
QString u(const char* s) { return QString::fromUtf8(s); }

// ------------------------------------------------------------------ statements

// The lines of documents booked on or before :Datum of the assets not
// disposed of that day, with their register row (os), their state row (st)
// and the list row (g) the register's column names; %4 is the use condition.
QString stateLines(const char* list, const char* column, const QString& use)
{
    // An asset without a state row or a register row drops out through the inner joins, while one
    // whose code is not in the list stays, with null g columns. Disposal on the day itself already
    // excludes the asset: with :Datum 31 December, one disposed of on 31 December is left out and
    // one disposed of on 1 January is still counted. The condition passed in is statement text,
    // but its date remains the bound :Datum.
    return QStringLiteral(
               " FROM OSStavke s JOIN OSGla h ON h.\"Record\" = s.\"RecGla\""
               " JOIN OSStanje st ON st.\"Sifra_osnovnog_sredstva\" = s.\"SifraOS\""
               " JOIN osfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\""
               " LEFT JOIN osstalni.Sifrarnici g ON g.\"Sifrarnik\" = '%1' AND g.\"Sifra\" = os.\"%2\""
               " WHERE h.\"DatumKnjizenja\" <= :Datum AND (st.\"Datum_otudjenja\" IS NULL OR st.\"Datum_otudjenja\" > :Datum)"
               " AND %3")
        .arg(u(list), u(column), use);
}

// A null activation date makes this comparison unknown, so assets that were not activated drop out
// without a separate test.
const char* const kInUse = "st.\"Datum_aktivacije\" <= :Datum";
// This matches a missing activation date, not a later one. An asset activated after :Datum
// satisfies neither of the two constants and so appears in neither form of the overview.
const char* const kNotInUse = "st.\"Datum_aktivacije\" IS NULL";

// One row per asset of a state overview: group, its name, asset, name,
// activation date, the two sums.
QString overviewSql(Grouping g, bool inUse)
{
    // The grouping decides three things together: the key expression, the caption shown for it,
    // and the list and register column that stateLines joins as g. They have to be changed as a
    // set, because key and name may refer to g's columns.
    const QString use = u(inUse ? kInUse : kNotInUse);
    QString key, name, list, column;
    switch (g) {
    case Grouping::Account:
        // Assets in use are grouped by the type's Racun2 and the others by its Racun1. Two types
        // that carry the same account therefore fall into one group, and an asset whose type is
        // not in the list gets a null account.
        key = inUse ? QStringLiteral("g.\"Racun2\"") : QStringLiteral("g.\"Racun1\"");
        name = key;
        list = QStringLiteral("Tipovi OS");
        column = QStringLiteral("SifraTipa");
        break;
    case Grouping::Source:
        key = QStringLiteral("os.\"SifraIzF\"");
        // The coalesce keeps the code visible when the list has no name for it: without it the
        // whole concatenation would be null and the group would lose its caption.
        name = QStringLiteral("os.\"SifraIzF\" || ' : ' || coalesce(g.\"Naziv\", '')");
        list = QStringLiteral("Izvori OS");
        column = QStringLiteral("SifraIzF");
        break;
    case Grouping::Type:
        key = QStringLiteral("os.\"SifraTipa\"");
        name = QStringLiteral("os.\"SifraTipa\" || ' : ' || coalesce(g.\"Naziv\", '')");
        list = QStringLiteral("Tipovi OS");
        column = QStringLiteral("SifraTipa");
        break;
    }
    // The arg call applies to this first literal alone, before the parts are joined, so the text
    // from stateLines is not scanned again for placeholders. The lines are added up per key and
    // asset. Sorting by the key first keeps a group's assets next to one another, which the group
    // band of OverviewReport relies on when it watches for a change of Konto.
    return QStringLiteral("SELECT %1, %2, os.\"Sifra\", os.\"Naziv\", st.\"Datum_aktivacije\", money_sum(s.\"NabVr\"), "
                          "money_sum(s.\"OtpVr\")")
               .arg(key, name) +
           stateLines(list.toUtf8().constData(), column.toUtf8().constData(), use) +
           QStringLiteral(" GROUP BY %1, os.\"Sifra\" ORDER BY %1, os.\"Sifra\"").arg(key);
}

// The result starts with AND because listSql appends it to an existing WHERE. A row with a null
// activation date fails both comparisons, so it appears only under Use::All, which adds no
// condition.
QString useCondition(Use use)
{
    switch (use) {
    case Use::InUse: return QStringLiteral(" AND st.\"Datum_aktivacije\" <= :Datum");
    case Use::NotInUse: return QStringLiteral(" AND st.\"Datum_aktivacije\" > :Datum");
    case Use::All: break;
    }
    return QString();
}

// The inventory list of the state: place, its name, code with inventory
// number, name, activation date, quantity, purchase and written-off value.
QString listSql(Book book, const ListOptions& o)
{
    // Quantities and values come straight from the stored state row and are not added up from
    // document lines. :Datum therefore filters by disposal and activation but does not take the
    // amounts back to that day. The callers read the columns by position, with the bare asset code
    // last at index 8, so a new column belongs at the end.
    const bool fa = book == Book::FixedAssets;
    QString sql = QStringLiteral(
                      "SELECT st.\"Sifra_popisnog_mesta\", st.\"Sifra_popisnog_mesta\" || ' ' || coalesce(pm.\"Naziv\", ''), "
                      "st.\"Sifra_osnovnog_sredstva\" || ' (' || coalesce(r.\"InvBroj\", '') || ')', r.\"Naziv\", "
                      "st.\"Datum_aktivacije\", st.\"Kolicina\", st.\"Nabavna_vrednost\", st.\"Otpisana_vrednost\", "
                      "st.\"Sifra_osnovnog_sredstva\" FROM %1 st LEFT JOIN osfirma.%2 r ON r.\"Sifra\" = "
                      "st.\"Sifra_osnovnog_sredstva\" LEFT JOIN osstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = 'Popisna mesta' "
                      "AND pm.\"Sifra\" = st.\"Sifra_popisnog_mesta\" WHERE (st.\"Datum_otudjenja\" IS NULL OR "
                      "st.\"Datum_otudjenja\" > :Datum)")
                      .arg(fa ? QStringLiteral("OSStanje") : QStringLiteral("SIStanje"),
                           fa ? QStringLiteral("OS") : QStringLiteral("SI"));
    // The :Mesto placeholder exists in this scope alone, and listReport binds it under the same
    // test. The two conditions have to change together.
    if (o.scope == PlaceScope::OnePlace)
        sql += QStringLiteral(" AND st.\"Sifra_popisnog_mesta\" = :Mesto");
    if (fa)
        sql += useCondition(o.use);
    // Listing by places leaves out rows whose place code is missing from 'Popisna mesta' and sorts
    // by place first, so that the rows of one section arrive together. The other scopes form a
    // single section and sort by asset code.
    if (o.scope == PlaceScope::ByPlaces)
        sql += QStringLiteral(" AND pm.\"Sifra\" IS NOT NULL ORDER BY st.\"Sifra_popisnog_mesta\", st.\"Sifra_osnovnog_sredstva\"");
    else
        sql += QStringLiteral(" ORDER BY st.\"Sifra_osnovnog_sredstva\"");
    return sql;
}

QString documentSql(Book book)
{
    // Both books return the same eight columns. The small inventory has no depreciation rate or
    // account, so it selects NULL in their positions and DocumentReport can read row[6] and row[7]
    // without asking which book it prints. The place list is joined twice, as pm for the present
    // place and npm for the new one.
    const bool fa = book == Book::FixedAssets;
    return QStringLiteral(
               "SELECT s.\"SifraOS\" || ' ' || coalesce(r.\"Naziv\", ''), pm.\"Naziv\", s.\"Kolicina\", s.\"NabVr\", "
               "s.\"OtpVr\", npm.\"Naziv\", %3, %4 FROM %1 s LEFT JOIN osfirma.%2 r ON r.\"Sifra\" = s.\"SifraOS\" "
               "LEFT JOIN osstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = 'Popisna mesta' AND pm.\"Sifra\" = "
               "s.\"Sifra_popisnog_mesta\" LEFT JOIN osstalni.Sifrarnici npm ON npm.\"Sifrarnik\" = 'Popisna mesta' AND "
               "npm.\"Sifra\" = s.\"Sifra_novog_popisnog_mes\"%5 WHERE s.\"RecGla\" = :Rec ORDER BY s.\"Record\"")
        .arg(fa ? QStringLiteral("OSStavke") : QStringLiteral("SIStavke"), fa ? QStringLiteral("OS") : QStringLiteral("SI"),
             fa ? QStringLiteral("ag.\"Procenat\"") : QStringLiteral("NULL"),
             fa ? QStringLiteral("tip.\"Racun2\"") : QStringLiteral("NULL"),
             fa ? QStringLiteral(" LEFT JOIN osstalni.Sifrarnici ag ON ag.\"Sifrarnik\" = 'Amortizacione grupe' AND "
                                 "ag.\"Sifra\" = r.\"SifraAmGrupe\" LEFT JOIN osstalni.Sifrarnici tip ON tip.\"Sifrarnik\" "
                                 "= 'Tipovi OS' AND tip.\"Sifra\" = r.\"SifraTipa\"")
                : QString());
}

// The sort order is part of the result: CardReport adds up its running balances row by row, so
// lines have to arrive by date, then document number, then line record. The kind's name is
// coalesced so that a kind missing from the list still shows its code.
const char* const kCardSql =
    "SELECT h.\"DatumKnjizenja\", h.\"BrojKnjizenja\", h.\"SifraVrstaPromene\" || ' ' || coalesce(k.\"Naziv\", ''), "
    "s.\"Kolicina\", s.\"NabVr\", s.\"OtpVr\" FROM OSStavke s JOIN OSGla h ON h.\"Record\" = s.\"RecGla\" "
    "LEFT JOIN osstalni.Sifrarnici k ON k.\"Sifrarnik\" = 'Vrste promena OS' AND k.\"Sifra\" = h.\"SifraVrstaPromene\" "
    "WHERE s.\"SifraOS\" = :Sifra_OS AND h.\"DatumKnjizenja\" <= :Datum "
    "ORDER BY h.\"DatumKnjizenja\", h.\"BrojKnjizenja\", s.\"Record\"";

// No date is used here, so the place and the activation date are those in the state row now, even
// on a card printed for an earlier day. The left joins return the asset even if it has no state
// row, place or depreciation group.
const char* const kCardAssetSql =
    "SELECT os.\"Sifra\" || ' ' || coalesce(os.\"Naziv\", ''), st.\"Datum_aktivacije\", pm.\"Naziv\", ag.\"Naziv\", "
    "ag.\"Procenat\" FROM osfirma.OS os LEFT JOIN OSStanje st ON st.\"Sifra_osnovnog_sredstva\" = os.\"Sifra\" "
    "LEFT JOIN osstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = 'Popisna mesta' AND pm.\"Sifra\" = st.\"Sifra_popisnog_mesta\" "
    "LEFT JOIN osstalni.Sifrarnici ag ON ag.\"Sifrarnik\" = 'Amortizacione grupe' AND ag.\"Sifra\" = os.\"SifraAmGrupe\" "
    "WHERE os.\"Sifra\" = :Sifra_OS";

// The asset's lines of the documents before the depreciation document and on
// it, without the moves between places and the kind "000".
const char* const kDepreciationByAssetSql =
    "WITH dep AS (SELECT s.\"SifraOS\" AS k, money_sum(s.\"OtpVr\") AS otp FROM OSStavke s JOIN OSGla h ON "
    "h.\"Record\" = s.\"RecGla\" WHERE h.\"BrojKnjizenja\" = :BrojKnj AND coalesce(h.\"SifraVrstaPromene\", '') NOT IN "
    "('021', '000') GROUP BY s.\"SifraOS\"), "
    "pre AS (SELECT s.\"SifraOS\" AS k, money_sum(s.\"NabVr\") AS nab, money_sum(s.\"OtpVr\") AS otp FROM OSStavke s "
    "JOIN OSGla h ON h.\"Record\" = s.\"RecGla\" WHERE (h.\"DatumKnjizenja\" < :Datum OR (h.\"DatumKnjizenja\" = :Datum "
    "AND h.\"BrojKnjizenja\" < :BrojKnj)) AND coalesce(h.\"SifraVrstaPromene\", '') NOT IN ('021', '000') AND "
    "s.\"SifraOS\" IN (SELECT k FROM dep) GROUP BY s.\"SifraOS\") "
    "SELECT dep.k, os.\"Naziv\", coalesce(pre.nab, 0), coalesce(pre.otp, 0), dep.otp FROM dep LEFT JOIN pre ON "
    "pre.k = dep.k LEFT JOIN osfirma.OS os ON os.\"Sifra\" = dep.k ORDER BY dep.k";

// The document is found by its number, not by its record. The coalesce matters for a null kind:
// NULL <> '021' is unknown and would drop the line, whereas '' <> '021' keeps it. Lines whose type
// has no account are summed in one row with a null account.
const char* const kDepreciationByAccountSql =
    "SELECT tip.\"Racun3\", money_sum(s.\"OtpVr\") FROM OSStavke s JOIN OSGla h ON h.\"Record\" = s.\"RecGla\" "
    "JOIN osfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\" LEFT JOIN osstalni.Sifrarnici tip ON tip.\"Sifrarnik\" = "
    "'Tipovi OS' AND tip.\"Sifra\" = os.\"SifraTipa\" WHERE h.\"BrojKnjizenja\" = :BrojKnj AND "
    "coalesce(h.\"SifraVrstaPromene\", '') <> '021' GROUP BY tip.\"Racun3\" ORDER BY 1";

// Grouping uses the place stored on the document line, not the one in the asset's state row. An
// asset moved afterwards still counts at the place where the line recorded it.
const char* const kDepreciationByPlaceSql =
    "SELECT s.\"Sifra_popisnog_mesta\" || ' ' || coalesce(pm.\"Naziv\", ''), money_sum(s.\"OtpVr\") FROM OSStavke s "
    "JOIN OSGla h ON h.\"Record\" = s.\"RecGla\" LEFT JOIN osstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = 'Popisna mesta' "
    "AND pm.\"Sifra\" = s.\"Sifra_popisnog_mesta\" WHERE h.\"BrojKnjizenja\" = :BrojKnj AND "
    "coalesce(h.\"SifraVrstaPromene\", '') <> '021' GROUP BY s.\"Sifra_popisnog_mesta\" ORDER BY s.\"Sifra_popisnog_mesta\"";

// With :Sve = 1 the first half of the condition is true for the whole table and the place is
// ignored; with 0 the place decides. Both values have to be bound in either case. Rows keep the
// order of their records.
const char* const kCountListSql =
    "SELECT p.\"Sifra\", os.\"Naziv\", p.\"DatAkt\", p.\"FltKolicina\", p.\"NabVr\", p.\"OtpVr\" FROM POPISNALISTA p "
    "LEFT JOIN osfirma.OS os ON os.\"Sifra\" = p.\"Sifra\" WHERE (:Sve = 1 OR p.\"SifraPopMesto\" = :Mesto) "
    "ORDER BY p.\"Record\"";

// These items live in the firm's own code list, osfirma.Sifrarnici, unlike the other list joins
// here, which read osstalni. The column Sifra_Zanimanja_str is compared with the place code,
// whatever its name suggests.
const char* const kPlaceInventorySql =
    "SELECT i.\"Sifra\", i.\"Naziv\" FROM osfirma.Sifrarnici i WHERE i.\"Sifrarnik\" = 'Inventar' AND "
    "i.\"Sifra_Zanimanja_str\" = :Mesto ORDER BY i.\"Sifra\"";

// There is no date and no test for disposal: the sums run over the state rows as they stand.
// Because the joins are inner, a type without assets gets no row, and an asset whose type is not
// in the list is not counted.
const char* const kStateByTypeSql =
    "SELECT tip.\"Sifra\", tip.\"Naziv\", money_sum(st.\"Nabavna_vrednost\"), money_sum(st.\"Otpisana_vrednost\") "
    "FROM OSStanje st JOIN osfirma.OS os ON os.\"Sifra\" = st.\"Sifra_osnovnog_sredstva\" JOIN osstalni.Sifrarnici tip "
    "ON tip.\"Sifrarnik\" = 'Tipovi OS' AND tip.\"Sifra\" = os.\"SifraTipa\" GROUP BY tip.\"Sifra\" ORDER BY tip.\"Sifra\"";

// The caption is built as in listSql, code, space and name, so a place without rows is headed in
// the same form as one that has them.
const char* const kPlacesSql =
    "SELECT pm.\"Sifra\", pm.\"Sifra\" || ' ' || coalesce(pm.\"Naziv\", '') FROM osstalni.Sifrarnici pm WHERE "
    "pm.\"Sifrarnik\" = 'Popisna mesta' ORDER BY pm.\"Sifra\"";

// The headings are taken by value, so moving them into the band empties this copy and not the
// caller's vector, which listReport goes on using. With the default height of 34 the rule lies at
// 32, clear of a heading that ends at 30.
Band columnHeader(const QString& name, double width, std::vector<Element> heads, double height = 34)
{
    Band b = report::band(BandKind::ColumnHeader, name, height);
    for (Element& e : heads)
        b.add(std::move(e));
    b.add(hline().at(0, height - 2, width, 1));
    return b;
}

// The signature block of an inventory list: "Popisna komisija" with three
// boxes and "Racunopolagac" with one.
void addSignatures(Band& b, double top)
{
    // The boxes start at top + 18, + 44 and + 70 and are 22 high, so the block reaches 92 below
    // top. The band that receives it has to allow for that height.
    b.add(label(QStringLiteral("Popisna komisija")).at(0, top, 200, 14).font(8, true));
    for (int i = 0; i < 3; ++i)
        b.add(frame().at(0, top + 18 + i * 26, 200, 22));
    b.add(label(QStringLiteral("Racunopolagac")).at(420, top, 200, 14).font(8, true));
    b.add(frame().at(420, top + 18, 200, 22));
}

} // namespace

// Rounds to two decimals, halves away from zero. One cent is 100 raw units, and integer division
// cuts toward zero, so 50 is added or subtracted according to the sign first. Raw 12350 becomes
// 12400 / 100 = 124 cents, and -12350 becomes -124; raw 12349 gives 123. Totals are built from
// these rounded amounts, so that a printed column adds up to its printed sum.
Currency Printed(Currency c)
{
    const std::int64_t raw = c.raw();
    const std::int64_t cents = (raw >= 0 ? raw + 50 : raw - 50) / 100;
    return Currency::fromRaw(cents * 100);
}

// Takes the year and the two data folders from the running program. Without a PodaciF object the
// defaults are returned, and a database that is not connected leaves its folder at the default
// instead of passing on a stale path.
ReportSources ReportSources::fromProgram()
{
    ReportSources s;
    if (TPodaciF* p = PodaciF()) {
        s.year = p->Godina;
        if (p->Firma->isConnected())
            s.firmFolder = p->Firma->folder();
        if (p->Stalni->isConnected())
            s.permanentFolder = p->Stalni->folder();
    }
    return s;
}

// ------------------------------------------------------------------ change documents

DocumentColumns ColumnsOf(Book book, const QString& kind)
{
    // The defaults are the full layout, and the code below switches parts off according to the
    // change kind. DocumentReport uses the result twice, for the header lines and for the columns,
    // so headings, values and totals follow one decision.
    DocumentColumns c;
    // Small inventory is settled here and returns early, because the sets of kinds further down
    // apply to fixed assets. A document of this book has no linked document, source or partner
    // line, and its move between places, "021", shows the new place.
    if (book == Book::SmallInventory) {
        c.linkedDocument = c.source = c.partner = false;
        if (kind == QLatin1String("021")) {
            c.quantityHeading = false;
            c.purchase = false;
            c.newPlace = true;
        }
        return c;
    }
    static const QSet<QString> acquisitions = {u("001"), u("002"), u("003"), u("004"), u("005"), u("006")};
    static const QSet<QString> increases = {u("008"), u("009"), u("010")};
    static const QSet<QString> writeOffs = {u("013"), u("017"), u("018")};
    // This first choice sets the value columns. Where rightIsPurchase is set, the separate
    // purchase column is off and the right-hand column shows the purchase value: "001" prints one
    // amount, NabVr, on the right. "013" also prints one, but there it is OtpVr. A kind in none of
    // the sets, such as "007", keeps both columns.
    if (acquisitions.contains(kind)) {
        c.purchase = false;
        c.quantityHeading = false;
        c.rightIsPurchase = true;
    } else if (increases.contains(kind)) {
        c.purchase = false;
        c.rightIsPurchase = true;
    } else if (writeOffs.contains(kind)) {
        c.purchase = false;
    } else if (kind == QLatin1String("021")) {
        c.quantityHeading = c.purchase = c.writeOff = false;
        c.newPlace = true;
    }
    static const QSet<QString> noLinks = {u("007"), u("007A"), u("012"), u("015"), u("016"),
                                          u("018"), u("019"), u("020"), u("021")};
    // The header lines are chosen independently of the columns, so one kind can be affected by
    // both choices: "018" loses the purchase column above and the three link lines here. "013" and
    // "017" lose just the source line.
    if (noLinks.contains(kind))
        c.linkedDocument = c.source = c.partner = false;
    else if (kind == QLatin1String("013") || kind == QLatin1String("017"))
        c.source = false;
    return c;
}

// Builds the printed document in three steps: ColumnsOf decides the layout, the rows are loaded
// from documentSql, and the bands are then added to match. Detail fields and sums find their
// values by the column names given to addData, while addRow fills them by position, so both lists
// must keep the same order.
AssetReport DocumentReport(const ReportSources& s, Book book, const Heading& h, const DocumentHeading& d)
{
    const bool fa = book == Book::FixedAssets;
    AssetReport a = makeReport(fa ? QStringLiteral("DokumentOS") : QStringLiteral("DokumentSI"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    const DocumentColumns c = ColumnsOf(book, d.kind);
    report::TableSource& rows = addData(a, {QStringLiteral("Rbr"), QStringLiteral("KomNaz"), QStringLiteral("Naziv_popisnog_mesta"),
                                            QStringLiteral("Kolicina"), QStringLiteral("NabVr"), QStringLiteral("OtpVr"),
                                            QStringLiteral("Naziv_novog_popisnog_mes"), QStringLiteral("Stopa"),
                                            QStringLiteral("KontoUFunkc"), QStringLiteral("Desno")});
    int n = 0;
    for (const db::Row& row : rowsOf(s, documentSql(book), {{QStringLiteral("Rec"), d.record}})) {
        // a quantity prints when it is not 0 once rounded to a whole number (ties to even)
        const double qty = row[2].toDouble();
        // The test uses the rounded quantity but the row keeps the exact one. 0.5 rounds to 0 and
        // prints blank, while 0.6 rounds to 1 and is passed on as 0.6. An empty QVariant leaves
        // the cell blank.
        const QVariant quantity = std::nearbyint(qty) != 0 ? QVariant(qty) : QVariant();
        const QVariant nab = printedValue(row[3]), otp = printedValue(row[4]);
        // Desno repeats whichever amount the right-hand column shows for this kind. The detail
        // field and its total can then read one column, and just the heading text has to ask which
        // amount it is.
        rows.addRow({++n, row[0], row[1], quantity, nab, otp, row[5], row[6], row[7], c.rightIsPurchase ? nab : otp});
    }
    r.data = &rows;

    Band t = title(h, w, fa ? 170 : 130);
    double y = 88;
    // Each shown line moves y down by 14 and a hidden one leaves y alone, so the block closes up
    // without gaps. The order of the calls below is the order on paper.
    const auto line = [&](const QString& caption, const QString& value, bool shown) {
        if (!shown)
            return;
        t.add(label(caption).at(0, y, 150, 14).font(8));
        t.add(label(value).at(155, y, w - 155, 14).font(8, true));
        y += 14;
    };
    line(u("Broj knjiženja:"), d.brojKnjizenja, true);
    line(QStringLiteral("Datum:"), d.datum, true);
    line(QStringLiteral("Opis:"), d.opis, true);
    line(QStringLiteral("Broj veznog dokumenta:"), d.brojDokumenta, c.linkedDocument);
    line(QStringLiteral("Izvor finansiranja:"), d.izvor, c.source);
    line(QStringLiteral("Komitent:"), d.komitent, c.partner);
    // The height given to title() was provisional; the real one follows from the lines shown.
    // Three lines end at 88 + 42 = 130 and give 134, six end at 172 and give 176.
    t.height = y + 4;
    r.add(std::move(t));

    // columns: number, name over place, quantity, purchase change, right-hand change, new place
    constexpr double kNo = 0, kName = 40, kQty = 480, kNab = 560, kRight = 700, kNew = 850;
    std::vector<Element> heads = {head(QStringLiteral("Redni broj:"), kNo, 40),
                                  head(QStringLiteral("Naziv osnovnog sredstva:"), kName, 430)};
    // The name heading is cut to 14 so that the place caption, added next at 16, fits beneath it.
    // This has to happen while the name heading is still the last element of the vector.
    heads.back().rect.setHeight(14);
    heads.push_back(label(QStringLiteral("Popisno mesto u kojem se osnovno sredstvo nalazi:")).at(kName, 16, 430, 14).font(8));
    // This flag governs the heading alone: the Kolicina field is added to the detail band in any
    // case, so a quantity that is not blank prints even where the heading is off.
    if (c.quantityHeading)
        heads.push_back(head(QStringLiteral("Kolicina:"), kQty, 70, true));
    if (c.purchase)
        heads.push_back(head(QStringLiteral("Promena nabavna vrednost:"), kNab, 130, true));
    if (c.writeOff)
        heads.push_back(head(c.rightIsPurchase ? QStringLiteral("Promena nabavna vrednost:")
                                               : QStringLiteral("Promena otpisana vrednost:"),
                             kRight, 140, true));
    if (c.newPlace)
        heads.push_back(head(QStringLiteral("Popisno mesto u koje se osnovno sredstvo premesta:"), kNew, w - kNew));
    headings(r, w, heads);

    // Fixed assets need the taller band for a third line, the rate and the account, which starts
    // at 30 and ends at 44. The small inventory's two lines end at 30.
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), fa ? 46 : 32);
    det.add(field(QStringLiteral("Rbr")).at(kNo, 1, 36, 14).font(8).right());
    det.add(field(QStringLiteral("KomNaz")).at(kName, 1, 430, 14).font(8, true));
    det.add(field(QStringLiteral("Naziv_popisnog_mesta")).at(kName, 16, 430, 14).font(8));
    det.add(field(QStringLiteral("Kolicina"), kQuantity).at(kQty, 1, 70, 14).font(8).right());
    if (c.purchase)
        det.add(money(QStringLiteral("NabVr"), kNab, 130));
    if (c.writeOff)
        det.add(money(QStringLiteral("Desno"), kRight, 140));
    if (c.newPlace)
        det.add(field(QStringLiteral("Naziv_novog_popisnog_mes")).at(kNew, 1, w - kNew, 14).font(8));
    if (fa) {
        det.add(label(QStringLiteral("Amortizaciona stopa:")).at(kName, 30, 110, 14).font(7));
        det.add(field(QStringLiteral("Stopa"), QStringLiteral("#,##0.##")).at(kName + 112, 30, 60, 14).font(7));
        det.add(label(QStringLiteral("Konto osn. sredstva u funkciji:")).at(kName + 190, 30, 160, 14).font(7));
        det.add(field(QStringLiteral("KontoUFunkc")).at(kName + 352, 30, 100, 14).font(7));
    }
    // With no rows the detail band is held back, so an empty document shows no blank line. The
    // callback, like r.data, refers to the table after this function has returned, so the table
    // has to stay at its address for as long as the report is used.
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));

    // Both sums are registered whatever the layout, and the summary below prints just those whose
    // column is shown. Total and detail share their x and width constants so that the figures line
    // up; the names "nab" and "desno" tie a sum to its totalOf.
    addPrintedSum(r, QStringLiteral("nab"), QStringLiteral("Detail"), QStringLiteral("NabVr"));
    addPrintedSum(r, QStringLiteral("desno"), QStringLiteral("Detail"), QStringLiteral("Desno"));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
    if (c.purchase)
        sum.add(totalOf(QStringLiteral("nab"), kNab, 130));
    if (c.writeOff)
        sum.add(totalOf(QStringLiteral("desno"), kRight, 140));
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// ------------------------------------------------------------------ asset card

AssetReport CardReport(const ReportSources& s, const Heading& h, const QString& asset, const QDate& day)
{
    // The card has two sources: one row about the asset for the title, and its document lines up
    // to the chosen day for the table. There is no summary band, because the balances on the last
    // line are the closing figures.
    AssetReport a = makeReport(QStringLiteral("KarticaOS"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    const db::Params p{{QStringLiteral("Sifra_OS"), asset}, {QStringLiteral("Datum"), day}};
    QString komNaz, activated, place, group;
    {
        const QList<db::Row> info = rowsOf(s, u(kCardAssetSql), p);
        // If the asset is not in the register the four texts stay empty, and the title still
        // prints its captions with blank values.
        if (!info.isEmpty()) {
            const db::Row& i = info.first();
            komNaz = i[0].toString();
            activated = core::formatDate(dateOf(i[1]));
            place = i[2].toString();
            group = i[3].toString() + QStringLiteral(" (Stopa: ") + shell::NumberText(i[4].toDouble()) + QStringLiteral(" %)");
        }
    }
    report::TableSource& rows =
        addData(a, {QStringLiteral("DatumKnjizenja"), QStringLiteral("BrojKnjizenja"), QStringLiteral("KomNaz Promena"),
                    QStringLiteral("Kolicina"), QStringLiteral("NabVr"), QStringLiteral("OtpVr"), QStringLiteral("SaldoNabVr"),
                    QStringLiteral("SaldoOtpVr")});
    Currency nab, otp;
    for (const db::Row& row : rowsOf(s, u(kCardSql), p)) {
        // the balances run over the amounts as printed
        const Currency n = Printed(moneyOf(row[4])), o = Printed(moneyOf(row[5]));
        // Adding the rounded amounts makes each balance agree with the figures above it. Two lines
        // of 1.0050 print as 1.01 and 1.01 with a balance of 2.02, where the exact sum would have
        // printed 2.01.
        nab += n;
        otp += o;
        // Here the quantity is blank at exactly zero; unlike in DocumentReport, 0.4 is shown.
        rows.addRow({dateOf(row[0]), row[1], row[2], row[3].toDouble() != 0 ? row[3] : QVariant(), n.toDouble(),
                     o.toDouble(), nab.toDouble(), otp.toDouble()});
    }
    r.data = &rows;

    Band t = title(h, w, 160);
    const auto line = [&t, w](double y, const QString& caption, const QString& value) {
        t.add(label(caption).at(0, y, 260, 14).font(8));
        t.add(label(value).at(265, y, w - 265, 14).font(8, true));
    };
    line(88, QStringLiteral("Na dan:"), h.date);
    line(102, QStringLiteral("Osnovno sredstvo:"), komNaz);
    line(116, QStringLiteral("Datum aktiviranja:"), activated);
    line(130, QStringLiteral("Osnovno sredstvo se trenutno nalazi u popisnom mestu:"), place);
    line(144, QStringLiteral("Amortizaciona grupa:"), group);
    r.add(std::move(t));

    constexpr double kDate = 0, kNo = 80, kKind = 150, kQty = 470, kNab = 540, kOtp = 660, kSNab = 790, kSOtp = 910;
    std::vector<Element> heads = {head(QStringLiteral("Datum:"), kDate, 75), head(u("Broj knjiz.:"), kNo, 65),
                                  head(QStringLiteral("Vrsta promene:"), kKind, 310), head(QStringLiteral("Kolicina:"), kQty, 65, true)};
    // The headings have two levels: a caption at 2 centred over a pair of columns, and the column
    // names at 16. "Promene:" spans 540 to 780 over columns at 540 and 660, and "Salda:" spans 790
    // to 1030 over 790 and 910. If a column moves, its caption has to move too.
    heads.push_back(label(QStringLiteral("Promene:")).at(kNab, 2, 240, 14).font(8, true).center());
    heads.push_back(label(QStringLiteral("Salda:")).at(kSNab, 2, 240, 14).font(8, true).center());
    for (const auto& [x, text] : {std::pair{kNab, "Nabavna vred.:"}, {kOtp, "Otpisana vred.:"}, {kSNab, "Nabavna vred.:"},
                                  {kSOtp, "Otpisana vred.:"}})
        heads.push_back(label(u(text)).at(x, 16, 115, 14).font(8, true).right());
    headings(r, w, heads);

    Band d = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    d.add(field(QStringLiteral("DatumKnjizenja")).at(kDate, 1, 75, 14).font(8));
    d.add(field(QStringLiteral("BrojKnjizenja")).at(kNo, 1, 60, 14).font(8).right());
    d.add(field(QStringLiteral("KomNaz Promena")).at(kKind, 1, 310, 14).font(8));
    d.add(field(QStringLiteral("Kolicina"), kQuantity).at(kQty, 1, 65, 14).font(8).right());
    d.add(money(QStringLiteral("NabVr"), kNab, 115));
    d.add(money(QStringLiteral("OtpVr"), kOtp, 115));
    d.add(money(QStringLiteral("SaldoNabVr"), kSNab, 115));
    d.add(money(QStringLiteral("SaldoOtpVr"), kSOtp, 115));
    d.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(d));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// ------------------------------------------------------------------ state overviews and the book by account

AssetReport OverviewReport(const ReportSources& s, const Heading& h, Grouping g, bool inUse, const QDate& day, bool book)
{
    // One builder serves the state overview and the book by account. The book flag changes the
    // report's name and headings and adds the activation date; the statement, rows and sums are
    // the same for both.
    AssetReport a = makeReport(book ? QStringLiteral("KnjigaOsnovnihSredstavaPoKontima") : QStringLiteral("PregledOS"), true,
                               h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows =
        addData(a, {QStringLiteral("Konto"), QStringLiteral("KomNaz"), QStringLiteral("GrupaNabVr"), QStringLiteral("GrupaOtpVr"),
                    QStringLiteral("GrupaSadVr"), QStringLiteral("Sifra"), QStringLiteral("Naziv"), QStringLiteral("DatumAktivacije"),
                    QStringLiteral("SaldoNabVr"), QStringLiteral("SaldoOtpVr"), QStringLiteral("SadVr")});
    // the group's sums are those of its asset rows as printed
    struct Line { db::Row row; Currency nab, otp; };
    // Two passes are needed because the group header prints above its assets. The first rounds the
    // amounts and adds them per group, the second writes the finished group sums into every row of
    // that group, so the header has them at the group's first asset.
    QList<Line> lines;
    QHash<QString, std::pair<Currency, Currency>> groups;
    for (const db::Row& row : rowsOf(s, overviewSql(g, inUse), {{QStringLiteral("Datum"), day}})) {
        Line l{row, Printed(moneyOf(row[5])), Printed(moneyOf(row[6]))};
        // The key is the text of the first column, and the second pass looks it up in the same
        // way. A null account becomes the empty string, so assets without an account share one
        // group.
        auto& sums = groups[row[0].toString()];
        sums.first += l.nab;
        sums.second += l.otp;
        lines << l;
    }
    for (const Line& l : lines) {
        const auto& sums = groups[l.row[0].toString()];
        // The present value is the difference of rounded amounts, for the group as for the asset.
        // A reader who subtracts the printed figures gets the printed result.
        rows.addRow({l.row[0].toString(), l.row[1].toString(), sums.first.toDouble(), sums.second.toDouble(),
                     (sums.first - sums.second).toDouble(), l.row[2], l.row[3], dateOf(l.row[4]), l.nab.toDouble(),
                     l.otp.toDouble(), (l.nab - l.otp).toDouble()});
    }
    r.data = &rows;

    Band t = title(h, w, 110);
    t.add(label(QStringLiteral("Na dan:")).at(0, 90, 60, 14).font(8));
    t.add(label(h.date).at(62, 90, 200, 14).font(8, true));
    r.add(std::move(t));

    constexpr double kCode = 0, kName = 110, kDate = 560, kNab = 650, kOtp = 780, kSad = 910;
    const double kW = 125;
    std::vector<Element> heads = {
        head(book ? QStringLiteral("Nabavna vrednost:") : QStringLiteral("Nabavna vrednost:"), kNab, kW, true),
        head(book ? QStringLiteral("Ispravka vrednosti:") : QStringLiteral("Otpisana vrednost:"), kOtp, kW, true),
        head(book ? QStringLiteral("Sadasnja vrednost:") : QStringLiteral("Saldo"), kSad, kW, true)};
    if (book)
        heads.push_back(head(QStringLiteral("Datum aktivacije:"), kDate, 85));
    headings(r, w, heads, 22);

    const QString groupCaption = g == Grouping::Source ? QStringLiteral("Izvor finansiranja")
                                 : g == Grouping::Type ? QStringLiteral("Tip")
                                                       : QStringLiteral("Konto:");
    // The band begins again when Konto changes from one row to the next. It depends on the rows
    // being sorted by that key, as overviewSql does; unsorted rows would repeat a group's header
    // with its full sums.
    Band gh = report::band(BandKind::GroupHeader, QStringLiteral("Grupa"), 20);
    gh.groupField = QStringLiteral("Konto");
    gh.keepTogether = true;
    gh.add(label(groupCaption).at(kCode, 3, 105, 14).font(9, true));
    // For accounts the code is the whole caption. For sources and types KomNaz is used, which
    // holds the code together with the name.
    gh.add(field(g == Grouping::Account ? QStringLiteral("Konto") : QStringLiteral("KomNaz")).at(kName, 3, 440, 14).font(9, true));
    gh.add(money(QStringLiteral("GrupaNabVr"), kNab, kW).font(9, true));
    gh.add(money(QStringLiteral("GrupaOtpVr"), kOtp, kW).font(9, true));
    gh.add(money(QStringLiteral("GrupaSadVr"), kSad, kW).font(9, true));
    // money() takes no vertical position, so the amounts are moved to 3 here to stand on one line
    // with the caption.
    for (Element& e : gh.elements)
        e.rect.moveTop(3);
    gh.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(gh));

    Band d = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    d.add(field(QStringLiteral("Sifra")).at(kCode + 20, 1, 85, 14).font(8));
    // The name gives up width for the date column: from 110 it may run to 555 in the book, where
    // the date starts at 560, and to 640 in the overview, where the amounts start at 650.
    d.add(field(QStringLiteral("Naziv")).at(kName, 1, book ? 445 : 530, 14).font(8));
    if (book)
        d.add(field(QStringLiteral("DatumAktivacije")).at(kDate, 1, 85, 14).font(8));
    d.add(money(QStringLiteral("SaldoNabVr"), kNab, kW));
    d.add(money(QStringLiteral("SaldoOtpVr"), kOtp, kW));
    d.add(money(QStringLiteral("SadVr"), kSad, kW));
    d.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(d));

    // The totals are taken from the detail rows and not from the group headers, so a group's
    // repeated sums are not counted again.
    addPrintedSum(r, QStringLiteral("nab"), QStringLiteral("Detail"), QStringLiteral("SaldoNabVr"));
    addPrintedSum(r, QStringLiteral("otp"), QStringLiteral("Detail"), QStringLiteral("SaldoOtpVr"));
    addPrintedSum(r, QStringLiteral("sad"), QStringLiteral("Detail"), QStringLiteral("SadVr"));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
    sum.add(totalOf(QStringLiteral("nab"), kNab, kW));
    sum.add(totalOf(QStringLiteral("otp"), kOtp, kW));
    sum.add(totalOf(QStringLiteral("sad"), kSad, kW));
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// ------------------------------------------------------------------ inventory lists and the book

namespace {

// Selects among the three layouts that share listReport. The kind also fixes the book of account,
// since both fixed-asset kinds read OSStanje.
enum class ListKind { FixedAssetList, AssetBook, SmallInventoryList };

// Builds the two inventory lists and the asset book from one flow: rows are collected with their
// place, a section band keyed on the place prints title and headings, details follow, and a footer
// closes the section. Scope decides how many sections there are, and kind and o.values decide the
// columns.
AssetReport listReport(const ReportSources& s, const Heading& h, const ListOptions& o, ListKind kind)
{
    const bool fa = kind != ListKind::SmallInventoryList;
    const bool isBook = kind == ListKind::AssetBook;
    AssetReport a = makeReport(isBook ? QStringLiteral("KnjigaOsnovnihSredstava") : QStringLiteral("PopisnaLista"), false, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows =
        addData(a, {QStringLiteral("Mesto"), QStringLiteral("KomNaz"), QStringLiteral("strDispl"),
                    QStringLiteral("Naziv_osnovnog_sredstva"), QStringLiteral("Datum_aktivacije"), QStringLiteral("Kolicina"),
                    QStringLiteral("Nabavna_vrednost"), QStringLiteral("Otpisana_vrednost"), QStringLiteral("SadVr"),
                    QStringLiteral("Sifra_osnovnog_sredstva"), QStringLiteral("Prazno")});
    db::Params p{{QStringLiteral("Datum"), o.day}};
    // The place is bound under the same test that makes listSql write the :Mesto placeholder.
    if (o.scope == PlaceScope::OnePlace)
        p.insert(QStringLiteral("Mesto"), o.place);
    const QString sql = listSql(fa ? Book::FixedAssets : Book::SmallInventory, o);
    // With a null row pointer a marker row is added, carrying the place and Prazno = true. It lets
    // an empty place open a section, while the detail band skips it.
    const auto add = [&rows](const QVariant& place, const QVariant& placeName, const db::Row* row) {
        if (!row) {
            rows.addRow({place, placeName, {}, {}, {}, {}, {}, {}, {}, {}, true});
            return;
        }
        const Currency nab = Printed(moneyOf((*row)[6])), otp = Printed(moneyOf((*row)[7]));
        rows.addRow({place, placeName, (*row)[2], (*row)[3], dateOf((*row)[4]), (*row)[5], nab.toDouble(),
                     otp.toDouble(), (nab - otp).toDouble(), (*row)[8], false});
    };
    if (o.scope == PlaceScope::ByPlaces && !fa) {
        // every place starts a page, also one without small inventory
        const QList<db::Row> found = rowsOf(s, sql, p);
        // The map holds pointers into found, which stays alive and unchanged for the whole block.
        // Within a place the rows keep the statement's order by code.
        QHash<QString, QList<const db::Row*>> byPlace;
        for (const db::Row& row : found)
            byPlace[row[0].toString()] << &row;
        // The list of places drives the loop, not the rows found. A place with three items gives
        // three rows, and one with none gives a single marker row.
        for (const db::Row& place : rowsOf(s, u(kPlacesSql))) {
            const QList<const db::Row*> in = byPlace.value(place[0].toString());
            if (in.isEmpty())
                add(place[0], place[1], nullptr);
            for (const db::Row* row : in)
                add(place[0], place[1], row);
        }
    } else {
        eachRow(s, sql, p, [&](const db::Row& row) {
            // For the whole firm the place is replaced by an empty text. These rows are sorted by
            // asset code, so their places alternate, and leaving the real code in would open a new
            // section at every change.
            add(o.scope == PlaceScope::WholeFirm ? QVariant(QString()) : row[0], row[1], &row);
        });
    }
    r.data = &rows;
    const bool perPlace = o.scope == PlaceScope::ByPlaces;
    const bool showPlace = o.scope != PlaceScope::WholeFirm;

    // headings: code, name, activation date, then the counted box or the values
    constexpr double kCode = 0, kName = 150, kDate = 400;
    // Without the activation date column the small inventory's columns start further left: the
    // quantity at 400 instead of 470 and the box at 420 instead of 490.
    const double kQty = fa ? 470 : 400, kNab = fa ? 520 : 470, kOtp = 620, kBox = fa ? 490 : 420;
    std::vector<Element> heads = {head(fa ? QStringLiteral("Sifra (Inv. broj):") : QStringLiteral("Sifra:"), kCode, 145),
                                  head(QStringLiteral("Naziv:"), kName, 240)};
    if (fa)
        heads.push_back(head(QStringLiteral("Datum aktiviranja:"), kDate, 70));
    // The book shows its three values regardless of o.values. For the lists that option chooses
    // between recorded quantity and value and an empty box.
    if (isBook) {
        heads.push_back(head(QStringLiteral("Nabavna vrednost:"), 470, 80, true));
        heads.push_back(head(QStringLiteral("Ispravka vrednost:"), 555, 80, true));
        heads.push_back(head(QStringLiteral("Sadasnja vrednost:"), 640, w - 640, true));
    } else if (o.values) {
        heads.push_back(head(QStringLiteral("Kol.:"), kQty, 45, true));
        heads.push_back(head(QStringLiteral("Nab. vrednost:"), kNab, 95, true));
        if (fa)
            heads.push_back(head(QStringLiteral("Otp. vrednost:"), kOtp, w - kOtp, true));
    } else {
        heads.push_back(head(QStringLiteral("Evidentirana kolicina / inventurni broj:"), kBox, w - kBox));
    }

    // The section band (a new page each): firm block, title, place, date, headings.
    Band sec = ledger::titleBand(h.firm, h.title, 0, w);
    // The title block is turned into a group header, so firm, title, place and headings are
    // repeated for each section. The names "Sekcija" and "KrajSekcije" tie this band to the
    // section sums and to its footer, so a rename has to be made in all those places.
    sec.kind = BandKind::GroupHeader;
    sec.name = QStringLiteral("Sekcija");
    sec.groupField = QStringLiteral("Mesto");
    sec.forceNewPage = perPlace;
    sec.footer = QStringLiteral("KrajSekcije");
    double y = 88;
    if (showPlace) {
        sec.add(label(QStringLiteral("Za popisno mesto:")).at(0, y, 110, 14).font(8));
        sec.add(field(QStringLiteral("KomNaz")).at(112, y, w - 112, 14).font(8, true));
        y += 14;
    }
    sec.add(label(QStringLiteral("Na dan:")).at(0, y, 110, 14).font(8));
    sec.add(label(h.date).at(112, y, 200, 14).font(8, true));
    y += 18;
    // The headings are copied, not moved, because the page header and the title of an empty list
    // use them again. With a place line y is 120 here, which puts the rule at 150 and the height
    // at 153; without one they are 136 and 139.
    for (Element e : heads) {
        e.rect.moveTop(e.rect.top() + y);
        sec.add(std::move(e));
    }
    sec.add(hline().at(0, y + 30, w, 1));
    sec.height = y + 33;
    // a place without listed assets prints no section (the small inventory's do)
    sec.beforePrint = [&rows, fa](Context& c) { return rows.count() > 0 && (!fa || !c.value(QStringLiteral("Prazno")).toBool()); };
    r.add(std::move(sec));

    // headings again at the top of a page that continues a section
    auto inSection = std::make_shared<bool>(false);
    // inSection links three callbacks: a printed detail sets it, the section's footer clears it,
    // and this band prints when it is set. A page that continues a section thus gets headings,
    // while a page on which a new section opens does not get them twice. It is held by a shared
    // pointer because the callbacks run after this function has returned.
    Band ph = columnHeader(QStringLiteral("PageHeader"), w, heads);
    // columnHeader builds a column header band; the kind is changed so that it is handled as a
    // page header, with the callback deciding page by page.
    ph.kind = BandKind::PageHeader;
    ph.notOnFirstPage = true;
    ph.beforePrint = [inSection](Context&) { return *inSection; };
    r.add(std::move(ph));

    Band d = report::band(BandKind::Detail, QStringLiteral("Detail"), 18);
    d.add(field(fa ? QStringLiteral("strDispl") : QStringLiteral("Sifra_osnovnog_sredstva")).at(kCode, 1, 145, 14).font(8));
    d.add(field(QStringLiteral("Naziv_osnovnog_sredstva")).at(kName, 1, fa ? 245 : 245, 14).font(8));
    if (fa)
        d.add(field(QStringLiteral("Datum_aktivacije")).at(kDate, 1, 70, 14).font(8));
    if (isBook) {
        d.add(money(QStringLiteral("Nabavna_vrednost"), 470, 80));
        d.add(money(QStringLiteral("Otpisana_vrednost"), 555, 80));
        d.add(money(QStringLiteral("SadVr"), 640, w - 640));
    } else if (o.values) {
        d.add(field(QStringLiteral("Kolicina"), kQuantity).at(kQty, 1, 45, 14).font(8).right());
        d.add(money(QStringLiteral("Nabavna_vrednost"), kNab, 95));
        if (fa)
            d.add(money(QStringLiteral("Otpisana_vrednost"), kOtp, w - kOtp));
    } else {
        d.add(frame().at(kBox, 1, w - kBox, 16));
    }
    // Marker rows print no detail. Since the detail is skipped, they also do not count as being
    // inside a section for the page header.
    d.beforePrint = [&rows](Context& c) { return rows.count() > 0 && !c.value(QStringLiteral("Prazno")).toBool(); };
    d.afterPrint = [inSection](Context&) { *inSection = true; };
    r.add(std::move(d));

    // The book needs this sum per section for its footer. The lists keep it over the whole report,
    // because the small inventory's closing band prints it after the last place; a sum per section
    // would show just that place.
    addPrintedSum(r, QStringLiteral("nab"), QStringLiteral("Detail"), QStringLiteral("Nabavna_vrednost"),
                  isBook ? QStringLiteral("Sekcija") : QString());
    addPrintedSum(r, QStringLiteral("otp"), QStringLiteral("Detail"), QStringLiteral("Otpisana_vrednost"), QStringLiteral("Sekcija"));
    addPrintedSum(r, QStringLiteral("sad"), QStringLiteral("Detail"), QStringLiteral("SadVr"), QStringLiteral("Sekcija"));

    // The closing block of a section: the book's sums, the list's signatures.
    Band end = report::band(BandKind::GroupFooter, QStringLiteral("KrajSekcije"), isBook ? 22 : (fa ? 110 : 4));
    end.add(hline().at(0, 1, w, 1));
    if (isBook) {
        end.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
        end.add(totalOf(QStringLiteral("nab"), 470, 80));
        end.add(totalOf(QStringLiteral("otp"), 555, 80));
        end.add(totalOf(QStringLiteral("sad"), 640, w - 640));
    } else if (fa) {
        addSignatures(end, 20);
    }
    // The same condition as on the section header, so that a section's opening and closing print
    // together or not at all.
    end.beforePrint = [&rows, fa](Context& c) { return rows.count() > 0 && (!fa || !c.value(QStringLiteral("Prazno")).toBool()); };
    end.afterPrint = [inSection](Context&) { *inSection = false; };
    r.add(std::move(end));

    if (!fa) {
        // the small inventory's list ends with its sum over all rows and the signatures
        Band sum = report::band(BandKind::Summary, QStringLiteral("Summary"), 130);
        sum.add(hline().at(0, 1, w, 1));
        sum.add(label(QStringLiteral("Ukupno:")).at(kName, 4, 200, 14).font(8, true));
        sum.add(expr([](const Context& c) { return core::formatNumber(QStringLiteral("#,##0.00"), c.total(QStringLiteral("nab"))); })
                    .at(kNab, 4, 95, 14)
                    .font(8, true)
                    .right());
        // From 30 the last signature box ends at 30 + 92 = 122, within the band's height of 130.
        addSignatures(sum, 30);
        r.add(std::move(sum));
    }
    // Without rows the section band holds itself back and would take the title with it. A plain
    // title with the same headings is therefore put in front of the bands already added. A small
    // inventory list by places has marker rows, so it comes here only when there are no places
    // either.
    if (rows.count() == 0) {
        // an empty list still prints its title and headings
        Band t = ledger::titleBand(h.firm, h.title, 0, w);
        double ty = 88;
        t.add(label(QStringLiteral("Na dan:")).at(0, ty, 110, 14).font(8));
        t.add(label(h.date).at(112, ty, 200, 14).font(8, true));
        ty += 18;
        for (Element e : heads) {
            e.rect.moveTop(e.rect.top() + ty);
            t.add(std::move(e));
        }
        t.height = ty + 33;
        r.bands.insert(r.bands.begin(), std::move(t));
    }
    return a;
}

} // namespace

AssetReport InventoryListReport(const ReportSources& s, const Heading& h, const ListOptions& o)
{
    return listReport(s, h, o, ListKind::FixedAssetList);
}

AssetReport AssetBookReport(const ReportSources& s, const Heading& h, const ListOptions& o)
{
    return listReport(s, h, o, ListKind::AssetBook);
}

// o.use has no effect here, because listSql applies it to fixed assets alone. Listed by places,
// this is the one list that also gives a section to a place without items.
AssetReport SmallInventoryListReport(const ReportSources& s, const Heading& h, const ListOptions& o)
{
    return listReport(s, h, o, ListKind::SmallInventoryList);
}

// ------------------------------------------------------------------ depreciation reviews

AssetReport DepreciationByAssetReport(const ReportSources& s, const Heading& h, const DepreciationDocument& d)
{
    AssetReport a = makeReport(QStringLiteral("PregledAmortizacije"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows =
        addData(a, {QStringLiteral("SifraOS"), QStringLiteral("Naziv"), QStringLiteral("PreSaldoNabVr"),
                    QStringLiteral("PreSaldoOtpVr"), QStringLiteral("OtpVr"), QStringLiteral("SaldoOtpVr")});
    // The statement takes the document's lines by number, then adds up what the same assets had
    // before it: earlier dates, or the same date with a lower number. For document 12, number 11
    // of the same day counts as before and 13 does not. Date and number must therefore come from
    // the same document. An asset with nothing earlier gets zeros.
    for (const db::Row& row : rowsOf(s, u(kDepreciationByAssetSql),
                                     {{QStringLiteral("Datum"), d.datum}, {QStringLiteral("BrojKnj"), d.brojKnjizenja}})) {
        // the written-off value after the document is the one before plus the depreciation, as printed
        const Currency nab = Printed(moneyOf(row[2])), pre = Printed(moneyOf(row[3])), dep = Printed(moneyOf(row[4]));
        rows.addRow({row[0], row[1], nab.toDouble(), pre.toDouble(), dep.toDouble(), (pre + dep).toDouble()});
    }
    r.data = &rows;
    Band t = title(h, w, 136);
    const auto line = [&t](double y, const QString& caption, const QString& value) {
        t.add(label(caption).at(0, y, 110, 14).font(8));
        t.add(label(value).at(112, y, 500, 14).font(8, true));
    };
    // Number 0 stands for no number and prints as blank.
    line(88, u("Broj knjiženja:"), d.brojKnjizenja ? QString::number(d.brojKnjizenja) : QString());
    line(102, QStringLiteral("Datum:"), core::formatDate(d.datum));
    line(116, QStringLiteral("Opis:"), d.opis);
    r.add(std::move(t));
    constexpr double kCode = 0, kName = 100, kNab = 500, kPre = 640, kDep = 780, kAfter = 910;
    const double kW = 130;
    headings(r, w,
                      {head(QStringLiteral("Sifra:"), kCode, 95), head(QStringLiteral("Naziv:"), kName, 390),
                       head(QStringLiteral("Nabavna vrednost:"), kNab, kW, true),
                       head(QStringLiteral("Prethodno otpisana vrednost:"), kPre, kW, true),
                       head(QStringLiteral("Amortizacija:"), kDep, kW, true),
                       head(QStringLiteral("Otpisana vrednost:"), kAfter, w - kAfter, true)});
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("SifraOS")).at(kCode, 1, 95, 14).font(8));
    det.add(field(QStringLiteral("Naziv")).at(kName, 1, 390, 14).font(8));
    det.add(money(QStringLiteral("PreSaldoNabVr"), kNab, kW));
    det.add(money(QStringLiteral("PreSaldoOtpVr"), kPre, kW));
    det.add(money(QStringLiteral("OtpVr"), kDep, kW));
    det.add(money(QStringLiteral("SaldoOtpVr"), kAfter, w - kAfter));
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    // Each sum carries the name of the field it adds up, which is why the totals below use the
    // field names. SaldoOtpVr is left out because its total is derived.
    for (const char* c : {"PreSaldoNabVr", "PreSaldoOtpVr", "OtpVr"})
        addPrintedSum(r, u(c), QStringLiteral("Detail"), u(c));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
    sum.add(totalOf(QStringLiteral("PreSaldoNabVr"), kNab, kW));
    sum.add(totalOf(QStringLiteral("PreSaldoOtpVr"), kPre, kW));
    sum.add(totalOf(QStringLiteral("OtpVr"), kDep, kW));
    // Every row's last column is exactly its previous value plus its depreciation, so adding the
    // two totals gives the same figure as adding that column.
    sum.add(expr([](const Context& c) {
                return core::formatMoney(c.total(QStringLiteral("PreSaldoOtpVr")) + c.total(QStringLiteral("OtpVr")));
            }).at(kAfter, 3, w - kAfter, 14).font(8, true).right());
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

namespace {

// Depreciation summed by account or by place: a framed box per row and the sum.
AssetReport depreciationSums(const ReportSources& s, const Heading& h, const DepreciationDocument& d, const char* name,
                             const char* sql, const QString& caption)
{
    // The statement passed in has to return two columns, a caption and a sum, and take :BrojKnj as
    // its one bound value. The column is called Konto in both reports, although by place it holds
    // the place's code and name.
    AssetReport a = makeReport(u(name), false, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows = addData(a, {QStringLiteral("Konto"), QStringLiteral("OtpVr")});
    for (const db::Row& row : rowsOf(s, u(sql), {{QStringLiteral("BrojKnj"), d.brojKnjizenja}}))
        rows.addRow({row[0], Printed(moneyOf(row[1])).toDouble()});
    r.data = &rows;
    Band t = title(h, w, 90);
    r.add(std::move(t));
    headings(r, w,
                      {head(caption, 0, 400), head(QStringLiteral("Amortizacija:"), 420, 180, true)}, 22);
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 20);
    det.add(frame().at(0, 0, 600, 20));
    det.add(field(QStringLiteral("Konto")).at(4, 3, 400, 14).font(8));
    // The amount ends at 596, leaving 4 units inside the frame's right edge at 600, the same
    // margin as the text has on the left. The total below uses the same 176 so that the digits
    // line up. As money() sets its own top, the element is moved to 3 to match the text.
    det.add(money(QStringLiteral("OtpVr"), 420, 176));
    det.elements.back().rect.moveTop(3);
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    addPrintedSum(r, QStringLiteral("otp"), QStringLiteral("Detail"), QStringLiteral("OtpVr"));
    Band sum = report::band(BandKind::Summary, QStringLiteral("Summary"), 22);
    sum.add(label(QStringLiteral("Ukupno:")).at(4, 4, 200, 14).font(8, true));
    sum.add(totalOf(QStringLiteral("otp"), 420, 176));
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

} // namespace

// The account is the type's Racun3, not the Racun1 or Racun2 by which the overview groups assets.
AssetReport DepreciationByAccountReport(const ReportSources& s, const Heading& h, const DepreciationDocument& d)
{
    return depreciationSums(s, h, d, "AmortPoKontima2", kDepreciationByAccountSql, QStringLiteral("Konto:"));
}

// Uses the place written on the document's lines, so the report does not change when assets are
// moved later.
AssetReport DepreciationByPlaceReport(const ReportSources& s, const Heading& h, const DepreciationDocument& d)
{
    return depreciationSums(s, h, d, "AmortizacijePoPopisnimMestima2", kDepreciationByPlaceSql, QStringLiteral("Popisno mesto:"));
}

// ------------------------------------------------------------------ count list, place inventory, state by type

AssetReport CountListReport(const ReportSources& s, const Heading& h, bool allPlaces, const QString& place,
                            const QString& placeText)
{
    // Prints the rows of the POPISNALISTA table as they are stored, so that table has to be filled
    // before this is called. The list has no totals.
    AssetReport a = makeReport(QStringLiteral("Popis"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows = addData(a, {QStringLiteral("Sifra"), QStringLiteral("NazivOS"), QStringLiteral("DatAkt"),
                                            QStringLiteral("FltKolicina"), QStringLiteral("NabVr"), QStringLiteral("OtpVr")});
    // With allPlaces set, place is still bound but has no effect on the selection. The title shows
    // placeText as given, so the caller has to pass a text that fits the choice.
    for (const db::Row& row : rowsOf(s, u(kCountListSql),
                                     {{QStringLiteral("Sve"), allPlaces ? 1 : 0}, {QStringLiteral("Mesto"), place}}))
        rows.addRow({row[0], row[1], dateOf(row[2]), row[3], printedValue(row[4]), printedValue(row[5])});
    r.data = &rows;
    Band t = title(h, w, 108);
    t.add(label(QStringLiteral("Za popisno mesto:")).at(0, 88, 110, 14).font(8));
    t.add(label(placeText).at(112, 88, 600, 14).font(8, true));
    r.add(std::move(t));
    constexpr double kCode = 0, kName = 110, kDate = 560, kQty = 650, kNab = 750, kOtp = 900;
    headings(r, w,
                      {head(QStringLiteral("Sifra:"), kCode, 105), head(QStringLiteral("Naziv:"), kName, 440),
                       head(QStringLiteral("Datum aktiviranja:"), kDate, 85), head(QStringLiteral("Kolicina:"), kQty, 90, true),
                       head(QStringLiteral("Nabavna vrednost:"), kNab, 140, true),
                       head(QStringLiteral("Otpisana vrednost:"), kOtp, w - kOtp, true)});
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("Sifra")).at(kCode, 1, 105, 14).font(8));
    det.add(field(QStringLiteral("NazivOS")).at(kName, 1, 440, 14).font(8));
    det.add(field(QStringLiteral("DatAkt")).at(kDate, 1, 85, 14).font(8));
    det.add(field(QStringLiteral("FltKolicina"), kQuantity).at(kQty, 1, 90, 14).font(8).right());
    det.add(money(QStringLiteral("NabVr"), kNab, 140));
    det.add(money(QStringLiteral("OtpVr"), kOtp, w - kOtp));
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

AssetReport PlaceInventoryReport(const ReportSources& s, const Heading& h, const QString& place, const QString& placeText)
{
    // The title is fixed: h.title is not used here, and h supplies just the firm and the date.
    AssetReport a = makeReport(QStringLiteral("Inventar"), false, QStringLiteral("Inventar"));
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows = addData(a, {QStringLiteral("Sifra"), QStringLiteral("Naziv")});
    for (const db::Row& row : rowsOf(s, u(kPlaceInventorySql), {{QStringLiteral("Mesto"), place}}))
        rows.addRow({row[0], row[1]});
    r.data = &rows;
    // The title band is requested at 122 high to hold the place line at 88 and the date line at
    // 102, which ends at 116.
    Band t = ledger::titleBand(h.firm, QStringLiteral("Inventar"), 122, w);
    t.add(label(QStringLiteral("Za popisno mesto:")).at(0, 88, 110, 14).font(8));
    t.add(label(placeText).at(112, 88, w - 112, 14).font(8, true));
    t.add(label(QStringLiteral("Na dan:")).at(0, 102, 110, 14).font(8));
    t.add(label(h.date).at(112, 102, 200, 14).font(8, true));
    r.add(std::move(t));
    headings(r, w, {head(QStringLiteral("Sifra:"), 0, 145), head(QStringLiteral("Naziv:"), 150, w - 150)},
                      22);
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("Sifra")).at(0, 1, 145, 14).font(8));
    det.add(field(QStringLiteral("Naziv")).at(150, 1, w - 150, 14).font(8));
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

AssetReport StateByTypeReport(const ReportSources& s, const Heading& h)
{
    // Unlike the overview by type, this report takes its figures from the state rows, not from
    // document lines, and has no date, so the two need not agree.
    AssetReport a = makeReport(QStringLiteral("PregledPoTipovima"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows = addData(a, {QStringLiteral("sifra"), QStringLiteral("naziv"), QStringLiteral("NabVr"),
                                            QStringLiteral("OtpVr")});
    // Amounts are rounded before they enter the table, so the sums registered below add up the
    // printed figures.
    for (const db::Row& row : rowsOf(s, u(kStateByTypeSql)))
        rows.addRow({row[0], row[1], printedValue(row[2]), printedValue(row[3])});
    r.data = &rows;
    r.add(title(h, w, 90));
    constexpr double kCode = 0, kName = 110, kNab = 650, kOtp = 830;
    // The first heading is 400 wide because it covers both the code column and the name column,
    // which starts at 110.
    headings(r, w,
                      {head(QStringLiteral("Tip osnovnog sredstva"), kCode, 400), head(u("Nabavna vred.:"), kNab, 170, true),
                       head(u("Otpisana vred.:"), kOtp, 170, true)},
                      22);
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("sifra")).at(kCode, 1, 105, 14).font(8));
    det.add(field(QStringLiteral("naziv")).at(kName, 1, 530, 14).font(8));
    det.add(money(QStringLiteral("NabVr"), kNab, 170));
    det.add(money(QStringLiteral("OtpVr"), kOtp, 170));
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    addPrintedSum(r, QStringLiteral("nab"), QStringLiteral("Detail"), QStringLiteral("NabVr"));
    addPrintedSum(r, QStringLiteral("otp"), QStringLiteral("Detail"), QStringLiteral("OtpVr"));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
    sum.add(totalOf(QStringLiteral("nab"), kNab, 170));
    sum.add(totalOf(QStringLiteral("otp"), kOtp, 170));
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// Collects the statement texts with their placeholders unbound, so whoever runs them has to supply
// :Datum, :Rec, :BrojKnj and the rest. Taking them from the same builders and constants as the
// reports keeps the two from drifting apart.
QList<ReportStatement> ReportStatements()
{
    QList<ReportStatement> list;
    // The in-use form stands for each grouping. The other form differs in its activation condition
    // and, for accounts, in the key column.
    for (const auto& [g, name] : {std::pair{Grouping::Account, "PregledOS_konto"}, {Grouping::Source, "PregledOS_izvor"},
                                  {Grouping::Type, "PregledOS_tip"}})
        list.append({u(name), overviewSql(g, true)});
    // The whole-firm scope is the variant without :Mesto, so both list statements can run without
    // a place being bound.
    ListOptions all;
    all.scope = PlaceScope::WholeFirm;
    list.append({QStringLiteral("PopisnaLista"), listSql(Book::FixedAssets, all)});
    list.append({QStringLiteral("PopisnaListaSI"), listSql(Book::SmallInventory, all)});
    list.append({QStringLiteral("DokumentOS"), documentSql(Book::FixedAssets)});
    list.append({QStringLiteral("KarticaOS"), u(kCardSql)});
    list.append({QStringLiteral("KarticaOS sredstvo"), u(kCardAssetSql)});
    list.append({QStringLiteral("PregledAmortizacije"), u(kDepreciationByAssetSql)});
    list.append({QStringLiteral("AmortPoKontima2"), u(kDepreciationByAccountSql)});
    list.append({QStringLiteral("AmortizacijePoPopisnimMestima2"), u(kDepreciationByPlaceSql)});
    list.append({QStringLiteral("Popis"), u(kCountListSql)});
    list.append({QStringLiteral("PregledPoTipovima"), u(kStateByTypeSql)});
    return list;
}

} // namespace assets
