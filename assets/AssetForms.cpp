// The older fixed-asset layouts: the posting document, the depreciation and
// revaluation documents, the forms REV-3, REV-4 and REV-5 and the revaluation
// by account, over bound statements.
#include "assets/AssetForms.h"

#include <array>
#include "assets/ReportParts.h"
#include "platform/core/Locale.h"
#include "shell/CodeListRules.h"

namespace assets {

using namespace parts;
using core::Currency;
using report::Band;
using report::BandKind;
using report::Context;
using report::Element;
using report::expr;
using report::field;
using report::hline;
using report::label;

namespace {

// Decodes as UTF-8 because captions such as "Broj knjiženja:" hold letters outside ASCII.
QString u(const char* s) { return QString::fromUtf8(s); }

// The left joins keep a line whose asset or asset type is not in the code lists, and coalesce
// keeps a missing name from turning the joined text into NULL. The account stays NULL for a line
// without an activation date. PostingDocumentReport reads the columns by position, so a change of
// their order must be made there too.
const char* const kPostingSql =
    "SELECT s.\"SifraOS\" || ' ' || coalesce(os.\"Naziv\", ''), s.\"DatumAkt\", CASE WHEN s.\"DatumAkt\" IS NOT NULL THEN "
    "tip.\"Racun2\" END, s.\"Kolicina\", s.\"NabVr\", s.\"OtpVr\" FROM OSStavke s LEFT JOIN osfirma.OS os ON os.\"Sifra\" = "
    "s.\"SifraOS\" LEFT JOIN osstalni.Sifrarnici tip ON tip.\"Sifrarnik\" = 'Tipovi OS' AND tip.\"Sifra\" = os.\"SifraTipa\" "
    "WHERE s.\"RecGla\" = :Rec ORDER BY s.\"Record\"";

// Per asset of the depreciation document: its base values as the run wrote
// them and the balance of the documents before it, for lines without them.
const char* const kDepreciationSql =
    "WITH doc AS (SELECT \"DatumKnjizenja\" AS dat, \"BrojKnjizenja\" AS broj FROM OSGla WHERE \"Record\" = :Rec), "
    "d AS (SELECT s.\"SifraOS\" AS k, money_sum(s.\"NabVrStvarna\") AS nab, money_sum(s.\"SadVrStvarna\") AS sad, "
    "money_sum(s.\"OtpVr\") AS otp FROM OSStavke s WHERE s.\"RecGla\" = :Rec GROUP BY s.\"SifraOS\"), "
    "pre AS (SELECT s.\"SifraOS\" AS k, money_sum(s.\"NabVr\") AS nab, money_sum(s.\"OtpVr\") AS otp FROM OSStavke s "
    "JOIN OSGla h ON h.\"Record\" = s.\"RecGla\", doc WHERE (h.\"DatumKnjizenja\" < doc.dat OR (h.\"DatumKnjizenja\" = doc.dat "
    "AND h.\"BrojKnjizenja\" < doc.broj)) AND coalesce(h.\"SifraVrstaPromene\", '') NOT IN ('021', '000') AND s.\"SifraOS\" "
    "IN (SELECT k FROM d) GROUP BY s.\"SifraOS\") "
    "SELECT d.k, os.\"Naziv\", d.nab, d.sad, d.otp, coalesce(pre.nab, 0), coalesce(pre.otp, 0) FROM d LEFT JOIN pre ON "
    "pre.k = d.k LEFT JOIN osfirma.OS os ON os.\"Sifra\" = d.k ORDER BY d.k";

// Per asset of the revaluation document: the base purchase value, the
// revaluation of purchase and written-off value, and the asset's depreciation
// lines of the year (kind "018").
const char* const kRevaluationSql =
    "WITH r AS (SELECT s.\"SifraOS\" AS k, money_sum(s.\"NabVrStvarna\") AS nabvr, money_sum(s.\"NabVr\") AS nv, "
    "money_sum(s.\"OtpVr\") AS otp FROM OSStavke s WHERE s.\"RecGla\" = :Rec GROUP BY s.\"SifraOS\"), "
    "dep AS (SELECT s.\"SifraOS\" AS k, money_sum(s.\"NabVrStvarna\") AS dnab, money_sum(s.\"SadVrStvarna\") AS dsad, "
    "money_sum(s.\"OtpVr\") AS amort FROM OSStavke s JOIN OSGla h ON h.\"Record\" = s.\"RecGla\" WHERE "
    "h.\"SifraVrstaPromene\" = '018' AND s.\"SifraOS\" IN (SELECT k FROM r) GROUP BY s.\"SifraOS\") "
    "SELECT r.k, os.\"Naziv\", r.nabvr, r.nv, r.otp, dep.k IS NOT NULL, dep.dnab, dep.dsad, dep.amort FROM r LEFT JOIN dep "
    "ON dep.k = r.k LEFT JOIN osfirma.OS os ON os.\"Sifra\" = r.k ORDER BY r.k";

// Selects by asset and not by document, so the 'rev3' lines of one asset come from whatever
// documents hold them, in Record order. Rev3Report makes one block of the form from each row.
const char* const kRev3Sql =
    "SELECT s.\"SifraOS\" || ' ' || coalesce(os.\"Naziv\", ''), os.\"DatumAktiviranja\", os.\"DatumOtudjenja\", s.\"Mes\", "
    "s.\"K\", s.\"NabVrStvarna\", s.\"SadVrStvarna\", s.\"NabVr\", s.\"OtpVr\" FROM OSStavke s LEFT JOIN osfirma.OS os ON "
    "os.\"Sifra\" = s.\"SifraOS\" WHERE s.\"Reval\" = 'rev3' AND s.\"SifraOS\" = :Sifra_OS ORDER BY s.\"Record\"";

// Grouping by month and K gives two rows for a month that has two coefficients. Rev4Report adds
// their amounts together and keeps the K of the later row, so the sort on K decides which
// coefficient is printed.
const char* const kRev4Sql =
    "SELECT money_sum(s.\"NabVrStvarna\") AS zbir, s.\"Mes\", s.\"K\", money_sum(s.\"NabVr\") AS zbir1 FROM OSStavke s "
    "WHERE s.\"Reval\" = 'rev4' AND s.\"SifraOS\" = :Sifra_OS GROUP BY s.\"Mes\", s.\"K\" ORDER BY s.\"Mes\", s.\"K\"";

// Read apart from the month sums, so the heading can still show the asset's name and date when it
// has no 'rev4' lines.
const char* const kRev4AssetSql =
    "SELECT os.\"Sifra\" || ' ' || coalesce(os.\"Naziv\", ''), os.\"DatumAktiviranja\" FROM osfirma.OS os WHERE "
    "os.\"Sifra\" = :Sifra_OS";

// In use: activated by the end of the year and active; in preparation:
// activated after it or inactive (an empty date or state is neither).
const char* const kInUse = "os.\"Stanje\" = 'Aktivan' AND os.\"DatumAktiviranja\" <= :KrajGodine";
// The outer parentheses are needed because the text is pasted after an AND. Without them the OR
// would split the whole WHERE, and lines of inactive assets would pass whatever their document.
const char* const kInPreparation = "(os.\"DatumAktiviranja\" > :KrajGodine OR os.\"Stanje\" = 'Neaktivan')";

// Builds the REV-5 statement for assets in use or in preparation; both forms need :Rec and
// :KrajGodine bound. The last column, RevalOtpVr less OtpVr, is there for rows with K 0, where
// Rev5Report cannot divide to get the purchase value.
QString rev5Sql(bool inUse)
{
    // An asset type carries two accounts: Racun2 is taken for assets in use and Racun1 for those
    // in preparation. With no matching type the account is NULL.
    const QString account = inUse ? QStringLiteral("tip.\"Racun2\"") : QStringLiteral("tip.\"Racun1\"");
    // %1 stands in the select list, GROUP BY and ORDER BY, and arg replaces each occurrence, so
    // the three cannot differ. Passing both texts in one arg call also keeps the inserted text
    // from being searched for markers again.
    return QStringLiteral(
               "SELECT %1, s.\"SifraOS\" || ' ' || coalesce(os.\"Naziv\", ''), s.\"Datum\", s.\"Mes\", s.\"K\", "
               "money_sum(s.\"NabVr\"), money_sum(s.\"OtpVr\"), money_sum(s.\"RevalOtpVr\") - money_sum(s.\"OtpVr\") FROM "
               "OSStavke s JOIN osfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\" LEFT JOIN osstalni.Sifrarnici tip ON "
               "tip.\"Sifrarnik\" = 'Tipovi OS' AND tip.\"Sifra\" = os.\"SifraTipa\" WHERE s.\"Reval\" = 'rev5' AND "
               "s.\"RecGla\" = :Rec AND %2 GROUP BY %1, s.\"SifraOS\", s.\"Datum\", s.\"Mes\", s.\"K\" ORDER BY %1, "
               "s.\"SifraOS\", s.\"Datum\"")
        .arg(account, u(inUse ? kInUse : kInPreparation));
}

// Sums the revaluation document by account in three steps: "a" gives each chosen asset its
// account, "r" adds up the document's lines, and "dep" adds up the '018' lines of the same assets.
// "dep" is not limited to :Rec, since those lines belong to other documents than the one printed
// when its kind is not '018'.
QString byAccountSql(bool inUse)
{
    const QString account = inUse ? QStringLiteral("tip.\"Racun2\"") : QStringLiteral("tip.\"Racun1\"");
    // "a" is grouped to one row per asset because it is joined back to OSStavke; an asset with two
    // lines would otherwise have its amounts counted twice. The final join uses IS and not =, so
    // that assets without an account, where konto is NULL on both sides, still find their
    // depreciation sums.
    return QStringLiteral(
               "WITH a AS (SELECT s.\"SifraOS\" AS k, %1 AS konto FROM OSStavke s JOIN osfirma.OS os ON os.\"Sifra\" = "
               "s.\"SifraOS\" LEFT JOIN osstalni.Sifrarnici tip ON tip.\"Sifrarnik\" = 'Tipovi OS' AND tip.\"Sifra\" = "
               "os.\"SifraTipa\" WHERE s.\"RecGla\" = :Rec AND %2 GROUP BY s.\"SifraOS\"), "
               "r AS (SELECT a.konto, money_sum(s.\"NabVrStvarna\") AS nab, money_sum(s.\"NabVr\") AS rnv, "
               "money_sum(s.\"OtpVr\") AS otp FROM OSStavke s JOIN a ON a.k = s.\"SifraOS\" WHERE s.\"RecGla\" = :Rec "
               "GROUP BY a.konto), "
               "dep AS (SELECT a.konto, money_sum(s.\"NabVrStvarna\") AS dnab, money_sum(s.\"SadVrStvarna\") AS dsad, "
               "money_sum(s.\"OtpVr\") AS amort FROM OSStavke s JOIN OSGla h ON h.\"Record\" = s.\"RecGla\" JOIN a ON "
               "a.k = s.\"SifraOS\" WHERE h.\"SifraVrstaPromene\" = '018' GROUP BY a.konto) "
               "SELECT r.konto, r.nab, r.rnv, r.otp, coalesce(dep.dnab, 0), coalesce(dep.dsad, 0), coalesce(dep.amort, 0) "
               "FROM r LEFT JOIN dep ON dep.konto IS r.konto ORDER BY r.konto")
        .arg(account, u(inUse ? kInUse : kInPreparation));
}

// The value for :KrajGodine: for 2024 it is 31 December 2024, and an asset activated on that very
// day still counts as in use if its state is 'Aktivan'.
QDate yearEnd(int year) { return QDate(year, 12, 31); }

// The factor goes in unrounded and just the product is passed through amountOf and Printed.
// Rounding k beforehand would shift large amounts.
Currency times(Currency a, double k) { return Printed(amountOf(a.toDouble() * k)); }

} // namespace

// ------------------------------------------------------------------ posting document

AssetReport PostingDocumentReport(const ReportSources& s, const Heading& h, const PostingHeading& d)
{
    // Lists the lines of one posting document under a block with its heading data, and closes with
    // two totals and a place for a signature. The document's fields come ready in d; the statement
    // supplies the lines alone.
    AssetReport a = makeReport(QStringLiteral("Nalog"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    // The names are what the detail fields and sums refer to, and their order must match the
    // values given to addRow. The beforePrint callback below keeps a reference to this source, so
    // it has to live as long as the report.
    report::TableSource& rows = addData(a, {QStringLiteral("Rbr"), QStringLiteral("Naziv"), QStringLiteral("DatumAkt"),
                                            QStringLiteral("Konto"), QStringLiteral("Kolicina"), QStringLiteral("NabVr"),
                                            QStringLiteral("OtpVr")});
    // The running number is stored in the rows while they are loaded, so printing the report again
    // shows the same numbers.
    int n = 0;
    // The two amounts go through printedValue before they are stored, so the detail lines and the
    // totals work from the same figures. The quantity is stored as read and is formatted by the
    // field's kQuantity pattern.
    for (const db::Row& row : rowsOf(s, u(kPostingSql), {{QStringLiteral("Rec"), d.record}}))
        rows.addRow({++n, row[0], dateOf(row[1]), row[2], row[3], printedValue(row[4]), printedValue(row[5])});
    r.data = &rows;
    // The height of 190 covers the seven caption lines below: the last starts at 172 and ends at
    // 186. Another line at the same 14 spacing would need a higher band.
    Band t = title(h, w, 190);
    // Writes into t by reference, so the calls must come before t is moved into the report.
    const auto line = [&t](double y, const QString& caption, const QString& value) {
        t.add(label(caption).at(0, y, 130, 14).font(8));
        t.add(label(value).at(132, y, 600, 14).font(8, true));
    };
    line(88, QStringLiteral("Vrsta promene:"), d.kind);
    line(102, QStringLiteral("Opis:"), d.opis);
    line(116, QStringLiteral("Popisno mesto:"), d.place);
    line(130, QStringLiteral("Novo popisno mesto:"), d.newPlace);
    line(144, QStringLiteral("Datum:"), d.datum);
    line(158, u("Broj knjiženja:"), d.brojKnjizenja);
    line(172, QStringLiteral("Broj dokumenta:"), d.broj);
    r.add(std::move(t));
    // Left edges shared by the headings, detail fields and totals, so a column moves as a whole.
    // The last column takes what is left, w - kOtp, and therefore needs a page width above 890.
    constexpr double kNo = 0, kName = 60, kDate = 440, kKonto = 530, kQty = 660, kNab = 740, kOtp = 890;
    headings(r, w, {head(QStringLiteral("Redni broj:"), kNo, 55), head(QStringLiteral("Naziv:"), kName, 370),
                    head(QStringLiteral("Datum aktiviranja:"), kDate, 85), head(QStringLiteral("Konto za sredstva u funkciji"), kKonto, 125),
                    head(QStringLiteral("Kolicina:"), kQty, 70, true), head(QStringLiteral("Nabavna vrednost:"), kNab, 140, true),
                    head(QStringLiteral("Otpisana vrednost:"), kOtp, w - kOtp, true)});
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("Rbr")).at(kNo, 1, 40, 14).font(8).right());
    det.add(field(QStringLiteral("Naziv")).at(kName, 1, 370, 14).font(8));
    det.add(field(QStringLiteral("DatumAkt")).at(kDate, 1, 85, 14).font(8));
    det.add(field(QStringLiteral("Konto")).at(kKonto, 1, 125, 14).font(8));
    det.add(field(QStringLiteral("Kolicina"), kQuantity).at(kQty, 1, 70, 14).font(8).right());
    det.add(money(QStringLiteral("NabVr"), kNab, 140));
    det.add(money(QStringLiteral("OtpVr"), kOtp, w - kOtp));
    // Keeps a document without lines from printing one blank detail row.
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    // The first name identifies the sum and must be the one given to totalOf below; the last is
    // the column added up. Here they differ, "nab" for the column "NabVr".
    addPrintedSum(r, QStringLiteral("nab"), QStringLiteral("Detail"), QStringLiteral("NabVr"));
    addPrintedSum(r, QStringLiteral("otp"), QStringLiteral("Detail"), QStringLiteral("OtpVr"));
    // Higher than a plain total line because the signature shares the band: its caption starts at
    // 30 and the rule to sign on lies at 62.
    Band sum = summaryLine(w, 70);
    sum.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
    sum.add(totalOf(QStringLiteral("nab"), kNab, 140));
    sum.add(totalOf(QStringLiteral("otp"), kOtp, w - kOtp));
    sum.add(label(QStringLiteral("Odgovorno lice")).at(w - 260, 30, 260, 14).font(8).center());
    sum.add(hline().at(w - 260, 62, 260, 1));
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// ------------------------------------------------------------------ depreciation document

AssetReport DepreciationDocumentReport(const ReportSources& s, const Heading& h, qint64 record)
{
    // Shows for each asset the written-off value before the document, the depreciation it adds,
    // and the new written-off value. The earlier figure is not stored as such: it is worked back
    // from the base values, or taken from the balance of earlier documents.
    AssetReport a = makeReport(QStringLiteral("Amortizacija"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows = addData(a, {QStringLiteral("SifraOS"), QStringLiteral("Naziv"), QStringLiteral("NabVr"),
                                            QStringLiteral("PretOtpVr"), QStringLiteral("Amortizacija"), QStringLiteral("NovaOtpVr")});
    for (const db::Row& row : rowsOf(s, u(kDepreciationSql), {{QStringLiteral("Rec"), record}})) {
        // the base values of a run's lines, or the balance before the document
        const Currency dep = Printed(moneyOf(row[4]));
        // A purchase base of zero is the sign that the lines carry no base values; the row then
        // uses the "pre" sums in columns 5 and 6. Assets with and without base values can stand in
        // one document, as the choice is made row by row.
        const bool base = !moneyOf(row[2]).isZero();
        const Currency nab = Printed(base ? moneyOf(row[2]) : moneyOf(row[5]));
        // With base 1000, present value 700 and depreciation 100, the written-off value is 1000 -
        // 700 = 300 including this document, so 300 - 100 = 200 came before it. Without a base, an
        // earlier balance of 250 is taken as it is, and the new value becomes 350.
        const Currency pret = base ? Printed(moneyOf(row[2]) - moneyOf(row[3])) - dep : Printed(moneyOf(row[6]));
        // The new value is added up from the two amounts already prepared for printing, so the
        // three columns agree on paper in each row.
        rows.addRow({row[0], row[1], nab.toDouble(), pret.toDouble(), dep.toDouble(), (pret + dep).toDouble()});
    }
    r.data = &rows;
    // The date is read separately so that it does not depend on the document having lines. If the
    // record is not found, the heading prints an empty date.
    const QList<db::Row> doc = rowsOf(s, QStringLiteral("SELECT \"DatumKnjizenja\" FROM OSGla WHERE \"Record\" = :Rec"),
                                      {{QStringLiteral("Rec"), record}});
    Band t = title(h, w, 108);
    t.add(label(QStringLiteral("Datum knjizenja:")).at(0, 88, 110, 14).font(8));
    t.add(label(doc.isEmpty() ? QString() : core::formatDate(dateOf(doc.first()[0]))).at(112, 88, 200, 14).font(8, true));
    r.add(std::move(t));
    constexpr double kNo = 0, kCode = 40, kName = 140, kNab = 520, kPre = 650, kDep = 780, kNew = 910;
    // Defined once and copied into two heading bands, so the first page and the later ones keep
    // the same columns apart from the one caption changed below.
    std::vector<Element> heads = {head(QStringLiteral("Rbr:"), kNo, 35), head(QStringLiteral("Sifra"), kCode, 95),
                                  head(QStringLiteral("Naziv osnovnog sredstva"), kName, 370),
                                  head(QStringLiteral("Nabavna vrednost"), kNab, 125, true),
                                  head(QStringLiteral("Prethodna otpisana vrednost"), kPre, 125, true),
                                  head(QStringLiteral("Amortizacija"), kDep, 125, true),
                                  head(QStringLiteral("Nova otpisana vrednost"), kNew, w - kNew, true)};
    // "Sifra" on the first page, "Sifra os" at the top of the others; no present value here
    Band first = report::band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 34);
    // This band is barred from the first page by notOnFirstPage, while the other one prints on
    // page 1 alone through its beforePrint. The two conditions must stay opposites, or a page
    // would get two heading rows or none.
    Band later = report::band(BandKind::PageHeader, QStringLiteral("PageHeader"), 34);
    later.notOnFirstPage = true;
    // The loop takes each element by value. The first band gets its copy before the caption is
    // changed, so the order of the two add calls matters: only the later pages read "Sifra os".
    for (Element e : heads) {
        first.add(e);
        if (e.text == QLatin1String("Sifra"))
            e.text = QStringLiteral("Sifra os");
        later.add(std::move(e));
    }
    first.add(hline().at(0, 32, w, 1));
    later.add(hline().at(0, 32, w, 1));
    first.beforePrint = [](Context& c) { return c.pageNumber() == 1; };
    r.add(std::move(later));
    r.add(std::move(first));
    // The counter is shared by three callbacks that run after this function has returned, so it
    // lives on the heap under a shared pointer; a captured local variable would be gone by then.
    auto row = std::make_shared<int>(0);
    // Sets numbering back to zero at each start, so a report that is run twice does not go on
    // counting from the first run.
    r.onStart = [row](report::Report&) { *row = 0; };
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(expr([row](const Context&) { return QString::number(*row); }).at(kNo, 1, 30, 14).font(8).right());
    det.add(field(QStringLiteral("SifraOS")).at(kCode, 1, 95, 14).font(8));
    det.add(field(QStringLiteral("Naziv")).at(kName, 1, 370, 14).font(8));
    det.add(money(QStringLiteral("NabVr"), kNab, 125));
    det.add(money(QStringLiteral("PretOtpVr"), kPre, 125));
    det.add(money(QStringLiteral("Amortizacija"), kDep, 125));
    det.add(money(QStringLiteral("NovaOtpVr"), kNew, w - kNew));
    // Raises the counter before the band's number expression is read, which makes the first asset
    // number 1 and not 0.
    det.beforePrint = [&rows, row](Context&) {
        ++*row;
        return rows.count() > 0;
    };
    r.add(std::move(det));
    // Here a sum bears the name of its column, so the totalOf calls below use the column names. As
    // each row adds up, the total of "NovaOtpVr" equals the totals of "PretOtpVr" and
    // "Amortizacija" together.
    for (const char* c : {"NabVr", "PretOtpVr", "Amortizacija", "NovaOtpVr"})
        addPrintedSum(r, u(c), QStringLiteral("Detail"), u(c));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
    sum.add(totalOf(QStringLiteral("NabVr"), kNab, 125));
    sum.add(totalOf(QStringLiteral("PretOtpVr"), kPre, 125));
    sum.add(totalOf(QStringLiteral("Amortizacija"), kDep, 125));
    sum.add(totalOf(QStringLiteral("NovaOtpVr"), kNew, w - kNew));
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// ------------------------------------------------------------------ revaluation document

AssetReport RevaluationDocumentReport(const ReportSources& s, const Heading& h, qint64 record)
{
    // Splits an asset's revaluation of written-off value into the part due to earlier write-offs
    // and the part due to the year's depreciation. The document stores just their sum, so the
    // split is derived from the asset's '018' lines.
    AssetReport a = makeReport(QStringLiteral("DokumReval"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    // Three fixed columns and K1 to K9, whose numbers are those printed in the headings. The
    // twelve values of addRow below must keep this order.
    QStringList columns{QStringLiteral("Rbr"), QStringLiteral("SifraOS"), QStringLiteral("Naziv")};
    for (int i = 1; i <= 9; ++i)
        columns << QStringLiteral("K%1").arg(i);
    report::TableSource& rows = addData(a, columns);
    int n = 0;
    for (const db::Row& row : rowsOf(s, u(kRevaluationSql), {{QStringLiteral("Rec"), record}})) {
        const Currency nabvr = Printed(moneyOf(row[2])), nv = Printed(moneyOf(row[3])), otp = Printed(moneyOf(row[4]));
        // True when the asset has depreciation lines at all, even if their sums are zero. Without
        // them the depreciation, the earlier and the new written-off value are all set to zero.
        const bool hasDep = row[5].toBool();
        // Purchase base less present value gives the written-off value after depreciation; taking
        // off the depreciation then gives the earlier one. With 1000, 700 and 100 this is 300 and
        // 200.
        const Currency nova = hasDep ? Printed(moneyOf(row[6]) - moneyOf(row[7])) : Currency();
        const Currency amort = hasDep ? Printed(moneyOf(row[8])) : Currency();
        const Currency pret = hasDep ? nova - amort : Currency();
        // k: the revaluation of purchase value over the depreciated base, 0 without one
        const double dnab = hasDep ? row[6].toDouble() : 0;
        // The test for zero guards the division. With k 0, column 7 becomes 0 and the whole
        // revaluation of written-off value falls to column 6.
        const double k = dnab != 0 ? moneyOf(row[3]).toDouble() / dnab : 0;
        // Column 6 is the remainder and not a second product, so 6 and 7 together give the stored
        // amount whatever the rounding. A revaluation of 50 on a base of 1000 gives k 0.05; on an
        // earlier write-off of 200 that is 10 in column 7, and of a stored 20 the other 10 go to
        // column 6.
        const Currency c7 = times(pret, k), c6 = otp - c7;
        // Columns 8 and 9 are sums of columns in the same row. With a new written-off value of 300
        // and the parts 10 and 10, column 9 is 320; a purchase value of 1000 revalued by 50 gives
        // 1050 in column 8.
        rows.addRow({++n, row[0], row[1], nabvr.toDouble(), pret.toDouble(), amort.toDouble(), nova.toDouble(), nv.toDouble(),
                     c6.toDouble(), c7.toDouble(), (nabvr + nv).toDouble(), (nova + c6 + c7).toDouble()});
    }
    r.data = &rows;
    const QList<db::Row> doc = rowsOf(s, QStringLiteral("SELECT \"DatumKnjizenja\" FROM OSGla WHERE \"Record\" = :Rec"),
                                      {{QStringLiteral("Rec"), record}});
    Band t = title(h, w, 108);
    t.add(label(QStringLiteral("Dokument revalorizacije")).at(0, 88, 200, 14).font(8, true));
    t.add(label(QStringLiteral("Datum knjizenja:")).at(220, 88, 100, 14).font(8));
    t.add(label(doc.isEmpty() ? QString() : core::formatDate(dateOf(doc.first()[0]))).at(322, 88, 200, 14).font(8, true));
    r.add(std::move(t));
    constexpr double kNo = 0, kCode = 28, kName = 90, kCol = 300;
    // Nine equal columns share the width to the right of 300, so they follow the page width. Cells
    // are drawn 2 narrower than cw to keep neighbouring amounts apart.
    const double cw = (w - kCol) / 9;
    // Entry i heads column K(i+1). The formulas in brackets describe the calculation above, so a
    // change there must be carried into these texts.
    static const char* const kHeads[] = {"1 Prethodna nabavna vrednost", "2 Prethodna otpisana vrednostna vrednost", "3 Amortiza-cija",
                                         "4 (2+3) Nova otpisana vrednost", "5 Nabavne vrednosti", "6 Amortiza-cije",
                                         "7 Otpisane vrednosti", "8 (1+5) Revalorizovana nabavna vrednost",
                                         "9 (4+6+7) Revalorizovana otpisana vrednost"};
    std::vector<Element> heads = {head(QStringLiteral("R.br"), kNo, 26), head(QStringLiteral("Sifra os"), kCode, 60),
                                  head(QStringLiteral("Naziv osnovnog sredstva"), kName, 205)};
    // Spans columns 5 to 7, the three revaluation amounts: it starts four widths in and is three
    // wide. The column captions begin at 14 to leave it room above them.
    heads.push_back(label(QStringLiteral("R E V A L O R I Z A C I J A")).at(kCol + 4 * cw, 2, 3 * cw, 12).font(7, true).center());
    for (int i = 0; i < 9; ++i) {
        Element e = label(u(kHeads[i])).at(kCol + i * cw, 14, cw - 2, 40).font(6, true).wrap(false).right();
        heads.push_back(std::move(e));
    }
    headings(r, w, heads, 58);
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("Rbr")).at(kNo, 1, 24, 14).font(7).right());
    det.add(field(QStringLiteral("SifraOS")).at(kCode, 1, 60, 14).font(7));
    det.add(field(QStringLiteral("Naziv")).at(kName, 1, 205, 14).font(7));
    for (int i = 0; i < 9; ++i)
        det.add(money(QStringLiteral("K%1").arg(i + 1), kCol + i * cw, cw - 2).font(7));
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kName, 3, 200, 14).font(8, true));
    // Totals start at column 4; the first three columns have none. The counter is the column
    // number here, not an index from zero, hence i - 1 in the position.
    for (int i = 4; i <= 9; ++i) {
        addPrintedSum(r, QStringLiteral("K%1").arg(i), QStringLiteral("Detail"), QStringLiteral("K%1").arg(i));
        sum.add(totalOf(QStringLiteral("K%1").arg(i), kCol + (i - 1) * cw, cw - 2).font(7, true));
    }
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// ------------------------------------------------------------------ REV-3, REV-4, REV-5

AssetReport Rev3Report(const ReportSources& s, const Heading& h, const QString& asset)
{
    // Prints the REV-3 form as one tall detail band per 'rev3' line of the asset, with eight
    // numbered lines in a frame. An asset with several such lines gets several blocks, one after
    // another.
    AssetReport a = makeReport(QStringLiteral("Rev3"), false, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    QStringList columns{QStringLiteral("Naziv"), QStringLiteral("DatumAkt"), QStringLiteral("DatumOtudj")};
    // L1 to L8 are the form's numbered lines. They hold finished text because a month count, a
    // coefficient with three decimals and money stand under one another and are drawn by the same
    // loop.
    for (int i = 1; i <= 8; ++i)
        columns << QStringLiteral("L%1").arg(i);
    report::TableSource& rows = addData(a, columns);
    for (const db::Row& row : rowsOf(s, u(kRev3Sql), {{QStringLiteral("Sifra_OS"), asset}})) {
        const Currency nab = Printed(moneyOf(row[5])), otp = Printed(moneyOf(row[6])), rnab = Printed(moneyOf(row[7])),
                       rotp = Printed(moneyOf(row[8]));
        rows.addRow({row[0], core::formatDate(dateOf(row[1])), core::formatDate(dateOf(row[2])), row[3].toString(),
                     core::formatNumber(QStringLiteral("0.000"), row[4].toDouble()), core::formatMoney(nab), core::formatMoney(otp),
                     core::formatMoney(rnab), core::formatMoney(rotp), core::formatMoney(rnab - rotp),
                     core::formatMoney(nab + rnab - otp - rotp)});
    }
    r.data = &rows;
    r.add(title(h, w, 90));
    static const char* const kLines[] = {"Broj meseci koriscenja u tekucoj poslovnoj godini", "Koeficijent revalorizacije na tri decimale",
                                         "Nabavna vrednost", "Ispravka vrednosti", "Revalorizacija nabavne vrednosti",
                                         "Revalorizacija ispravke vrednosti", "Rezultat revalorizacije za knjizenje",
                                         "Sadasnja vrednost"};
    // 60 for the three information lines, the last of which ends at 50, and eight framed lines of
    // 20 each, 220 in all. A ninth line would need the count changed here, in both loops and in
    // the captions.
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 60 + 8 * 20);
    // The last argument must be the name of a column of the source, as the field is looked up by
    // it when the band prints.
    const auto info = [&det](double y, const char* caption, const char* f) {
        det.add(label(u(caption)).at(0, y, 160, 14).font(9));
        det.add(field(u(f)).at(165, y, 400, 14).font(9, true));
    };
    info(4, "Naziv osnovnog sredstva:", "Naziv");
    info(20, "Datum aktiviranja:", "DatumAkt");
    info(36, "Datum otudjenja:", "DatumOtudj");
    // Caption i, number i + 1 and field L(i + 1) belong together, so the order of the captions has
    // to follow the order of values in addRow.
    for (int i = 0; i < 8; ++i) {
        const double y = 60 + i * 20;
        det.add(report::frame().at(0, y, w, 20));
        det.add(label(QStringLiteral("%1. ").arg(i + 1) + u(kLines[i])).at(6, y + 3, 460, 14).font(9));
        det.add(field(QStringLiteral("L%1").arg(i + 1)).at(w - 200, y + 3, 194, 14).font(9).right());
    }
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

AssetReport Rev4Report(const ReportSources& s, const Heading& h, const QString& asset)
{
    AssetReport a = makeReport(QStringLiteral("REV4"), false, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    // line 1 "Prethodne godine" for month "0", lines 2 to 13 for "1" to "12"; other months fill nothing
    std::array<Currency, 13> value{}, revaluation{};
    std::array<QString, 13> k{};
    // Tells a month without rows from one whose coefficient is 0: the first prints an empty K, the
    // second prints its number.
    std::array<bool, 13> filled{};
    for (const db::Row& row : rowsOf(s, u(kRev4Sql), {{QStringLiteral("Sifra_OS"), asset}})) {
        bool ok = false;
        // The month is text and is accepted only in its plain form. " 3 " is trimmed and taken as
        // 3, but "03" is passed over because it differs from "3", as are "13", empty text and
        // words.
        const int m = row[1].toString().trimmed().toInt(&ok);
        if (!ok || m < 0 || m > 12 || row[1].toString().trimmed() != QString::number(m))
            continue;
        // Adds and does not assign, because a month can come in several rows with different K.
        // With 100 at K 0.1 and 200 at K 0.2 in month 3, the value is 300 and the coefficient
        // shown is 0.2, from the last row.
        value[m] += Printed(moneyOf(row[0]));
        revaluation[m] += Printed(moneyOf(row[3]));
        k[m] = shell::NumberText(row[2].toDouble());
        filled[m] = true;
    }
    report::TableSource& rows = addData(a, {QStringLiteral("Rbr"), QStringLiteral("Mesec"), QStringLiteral("Vrednost"),
                                            QStringLiteral("K"), QStringLiteral("Iznos")});
    static const char* const kMonths[] = {"Prethodne godine", "Januar", "Februar", "Mart", "April", "Maj", "Jun",
                                          "Jul", "Avgust", "Septembar", "Oktobar", "Novembar", "Decembar"};
    Currency totalValue, totalRevaluation;
    for (int m = 0; m <= 12; ++m) {
        totalValue += value[m];
        totalRevaluation += revaluation[m];
        rows.addRow({QStringLiteral("%1.").arg(m + 1), u(kMonths[m]), shell::NumberText(value[m].toDouble()), filled[m] ? k[m] : QString(),
                     shell::NumberText(revaluation[m].toDouble())});
    }
    // The total is an ordinary data row, so it is framed like the others and the report needs no
    // summary band. It has no coefficient, since the months may differ in theirs.
    rows.addRow({QStringLiteral("14."), QStringLiteral("Svega(1 do 13)"), shell::NumberText(totalValue.toDouble()), QString(),
                 shell::NumberText(totalRevaluation.toDouble())});
    r.data = &rows;
    QString name, activated;
    // An asset missing from the code list leaves both texts empty and the form still prints.
    if (const QList<db::Row> info = rowsOf(s, u(kRev4AssetSql), {{QStringLiteral("Sifra_OS"), asset}}); !info.isEmpty()) {
        name = info.first()[0].toString();
        activated = core::formatDate(dateOf(info.first()[1]));
    }
    Band t = title(h, w, 136);
    t.add(label(QStringLiteral("REV-4")).at(w - 80, 20, 80, 16).font(10, true).right());
    t.add(label(QStringLiteral("Osnovno sredstvo")).at(0, 92, 120, 14).font(9));
    t.add(label(name).at(125, 92, w - 125, 14).font(9, true));
    t.add(label(QStringLiteral("Datum aktiviranja")).at(0, 108, 120, 14).font(9));
    t.add(label(activated).at(125, 108, 200, 14).font(9, true));
    r.add(std::move(t));
    constexpr double kNo = 0, kMonth = 30, kVal = 200, kK = 380, kAmt = 520;
    headings(r, w, {head(QStringLiteral("Mesec ulaganja"), kMonth, 160), head(QStringLiteral("Vrednost ulaganja"), kVal, 170, true),
                    head(QStringLiteral("Koeficijent revalorizacije"), kK, 130, true),
                    head(QStringLiteral("Iznos revalorizacije"), kAmt, w - kAmt, true)});
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 20);
    det.add(report::frame().at(0, 0, w, 20));
    det.add(field(QStringLiteral("Rbr")).at(kNo + 2, 3, 26, 14).font(9));
    det.add(field(QStringLiteral("Mesec")).at(kMonth, 3, 160, 14).font(9));
    det.add(field(QStringLiteral("Vrednost")).at(kVal, 3, 170, 14).font(9).right());
    det.add(field(QStringLiteral("K")).at(kK, 3, 130, 14).font(9).right());
    det.add(field(QStringLiteral("Iznos")).at(kAmt, 3, w - kAmt - 4, 14).font(9).right());
    r.add(std::move(det));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// Lists the document's 'rev5' lines by account and asset, either for assets in use or for those in
// preparation. The statement holds revaluation amounts, and the base values in the first two
// amount columns are calculated back from them.
AssetReport Rev5Report(const ReportSources& s, const Heading& h, qint64 record, int year, bool inUse)
{
    AssetReport a = makeReport(QStringLiteral("REV5"), true, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows =
        addData(a, {QStringLiteral("Racun"), QStringLiteral("Sredstvo"), QStringLiteral("Datum"), QStringLiteral("NabVr"),
                    QStringLiteral("Ispravka"), QStringLiteral("Mes"), QStringLiteral("K"), QStringLiteral("RevNab"),
                    QStringLiteral("RevIsp"), QStringLiteral("Razlika")});
    // The year matters only for sorting assets into the two kinds, through the activation date;
    // the lines themselves are chosen by document.
    for (const db::Row& row : rowsOf(s, rev5Sql(inUse), {{QStringLiteral("Rec"), record}, {QStringLiteral("KrajGodine"), yearEnd(year)}})) {
        const double k = row[4].toDouble();
        const Currency rnab = Printed(moneyOf(row[5])), risp = Printed(moneyOf(row[6]));
        // the base values are the revaluations divided by K; with K 0 the value correction, negated
        const Currency nab = k != 0 ? Printed(amountOf(row[5].toDouble() / k)) : -Printed(moneyOf(row[7]));
        // With K 0.05, revaluations of 50 and 15 lead back to a purchase value of 1000 and a
        // correction of 300, with a net effect of 35. With K 0 there is nothing to divide by, and
        // the correction is shown as zero.
        const Currency isp = k != 0 ? Printed(amountOf(row[6].toDouble() / k)) : Currency();
        rows.addRow({row[0], row[1], dateOf(row[2]), nab.toDouble(), isp.toDouble(), row[3], k, rnab.toDouble(), risp.toDouble(),
                     (rnab - risp).toDouble()});
    }
    r.data = &rows;
    Band t = title(h, w, 90);
    t.add(label(QStringLiteral("REV-5")).at(w - 80, 20, 80, 16).font(10, true).right());
    r.add(std::move(t));
    constexpr double kAcc = 0, kAsset = 70, kDate = 330, kNab = 410, kIsp = 510, kMes = 610, kK = 670, kRNab = 740, kRIsp = 840,
                     kNet = 940;
    headings(r, w, {head(QStringLiteral("Racun"), kAcc, 65), head(QStringLiteral("Osnovno sredstvo"), kAsset, 255),
                    head(QStringLiteral("Datum ulaganja"), kDate, 75), head(QStringLiteral("Nabavna vrednost"), kNab, 95, true),
                    head(QStringLiteral("Ispravka vrednosti"), kIsp, 95, true), head(QStringLiteral("Broj meseci angazovanja"), kMes, 55, true),
                    head(QStringLiteral("Koeficijent revalorizacije"), kK, 65, true), head(QStringLiteral("Rev.nabavne vrednosti"), kRNab, 95, true),
                    head(QStringLiteral("Rev. ispravke vrednosti"), kRIsp, 95, true),
                    head(QStringLiteral("Neto efekat revalorizacije"), kNet, w - kNet, true)},
             44);
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("Racun")).at(kAcc, 1, 65, 14).font(7));
    det.add(field(QStringLiteral("Sredstvo")).at(kAsset, 1, 255, 14).font(7));
    det.add(field(QStringLiteral("Datum")).at(kDate, 1, 75, 14).font(7));
    det.add(money(QStringLiteral("NabVr"), kNab, 95).font(7));
    det.add(money(QStringLiteral("Ispravka"), kIsp, 95).font(7));
    det.add(field(QStringLiteral("Mes")).at(kMes, 1, 55, 14).font(7).right());
    det.add(field(QStringLiteral("K"), QStringLiteral("0.000")).at(kK, 1, 65, 14).font(7).right());
    det.add(money(QStringLiteral("RevNab"), kRNab, 95).font(7));
    det.add(money(QStringLiteral("RevIsp"), kRIsp, 95).font(7));
    det.add(money(QStringLiteral("Razlika"), kNet, w - kNet).font(7));
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kAsset, 3, 200, 14).font(8, true));
    // The first entry names std::tuple and so fixes the type for the others, which are bare
    // braces. Its width must stay 95.0: a plain 95 would make the element an int and cut the
    // fraction off w - kNet. Months and coefficient are left out, as their sums mean nothing.
    for (const auto& [c, x, cw] : {std::tuple{"NabVr", kNab, 95.0}, {"Ispravka", kIsp, 95.0}, {"RevNab", kRNab, 95.0},
                                   {"RevIsp", kRIsp, 95.0}, {"Razlika", kNet, w - kNet}}) {
        addPrintedSum(r, u(c), QStringLiteral("Detail"), u(c));
        sum.add(totalOf(u(c), x, cw).font(7, true));
    }
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// Gives the revaluation document's amounts in one row per account. For assets in use it applies
// the same split as RevaluationDocumentReport, but to the account's sums.
AssetReport RevaluationByAccountReport(const ReportSources& s, const Heading& h, qint64 record, int year, bool inUse)
{
    AssetReport a = makeReport(QStringLiteral("Revalorizacija"), false, h.title);
    report::Report& r = *a.report;
    const double w = widthOf(r);
    report::TableSource& rows = addData(a, {QStringLiteral("Konto"), QStringLiteral("Rnv"), QStringLiteral("RevAmort"),
                                            QStringLiteral("RevOtp"), QStringLiteral("UkNab"), QStringLiteral("UkOtp")});
    for (const db::Row& row : rowsOf(s, byAccountSql(inUse), {{QStringLiteral("Rec"), record}, {QStringLiteral("KrajGodine"), yearEnd(year)}})) {
        const Currency nab = Printed(moneyOf(row[1])), rnv = Printed(moneyOf(row[2])), otp = Printed(moneyOf(row[3]));
        // Assets in preparation get no split: the whole amount goes under "RevOtp", and the
        // depreciation part and total written-off value are zero. The "dep" columns of the
        // statement are not used for them.
        if (!inUse) {
            rows.addRow({row[0], rnv.toDouble(), 0.0, otp.toDouble(), (nab + rnv).toDouble(), 0.0});
            continue;
        }
        // The same steps as for a single asset: base 1000 less present value 700 gives 300 written
        // off, and less depreciation 100 leaves 200 from before.
        const Currency nova = Printed(moneyOf(row[4]) - moneyOf(row[5])), pret = nova - Printed(moneyOf(row[6]));
        const double dnab = row[4].toDouble();
        // One ratio serves the whole account. Where its assets were revalued at different rates,
        // the split can differ from the sum of the splits made asset by asset.
        const double k = dnab != 0 ? moneyOf(row[2]).toDouble() / dnab : 0;
        const Currency revOtp = times(pret, k);
        // The depreciation part is again the remainder. With a stored 20, a ratio of 0.05 and 200
        // from before, "RevOtp" is 10, "RevAmort" is 10 and "UkOtp" is 20 + 300 = 320.
        rows.addRow({row[0], rnv.toDouble(), (otp - revOtp).toDouble(), revOtp.toDouble(), (nab + rnv).toDouble(), (otp + nova).toDouble()});
    }
    r.data = &rows;
    r.add(title(h, w, 90));
    constexpr double kKonto = 0, kW = 118;
    // Five columns 118 apart, at 110, 228, 346, 464 and 582; the last ends at 696, so the page
    // must be at least that wide. x, kCols and kHeads are read with one index and must keep the
    // same order.
    const double x[] = {110, 110 + kW, 110 + 2 * kW, 110 + 3 * kW, 110 + 4 * kW};
    static const char* const kCols[] = {"Rnv", "RevAmort", "RevOtp", "UkNab", "UkOtp"};
    static const char* const kHeads[] = {"Revaloriza-cija nab vr", "Revalo-rizacija amortizacije",
                                         "Revalo-rizacija otpisane vrednosti", "Ukupna nabavna vrednost",
                                         "Ukupna otpisana vrednost"};
    std::vector<Element> heads = {head(QStringLiteral("Konto"), kKonto, 100)};
    for (int i = 0; i < 5; ++i)
        heads.push_back(head(u(kHeads[i]), x[i], kW - 4, true));
    headings(r, w, heads, 36);
    Band det = report::band(BandKind::Detail, QStringLiteral("Detail"), 16);
    det.add(field(QStringLiteral("Konto")).at(kKonto, 1, 100, 14).font(8));
    for (int i = 0; i < 5; ++i)
        det.add(money(u(kCols[i]), x[i], kW - 4));
    det.beforePrint = [&rows](Context&) { return rows.count() > 0; };
    r.add(std::move(det));
    Band sum = summaryLine(w);
    sum.add(label(QStringLiteral("Ukupno:")).at(kKonto, 3, 100, 14).font(8, true));
    // Each column gets its sum and the total that prints it in one step, so a column added to the
    // arrays needs the loop bounds changed but no further total.
    for (int i = 0; i < 5; ++i) {
        addPrintedSum(r, u(kCols[i]), QStringLiteral("Detail"), u(kCols[i]));
        sum.add(totalOf(u(kCols[i]), x[i], kW - 4));
    }
    r.add(std::move(sum));
    r.add(ledger::pageFooter(h.firm, w));
    return a;
}

// Hands out the statement texts under names, from the same constants and builders the reports use,
// so the two cannot drift apart. REV-5 and the revaluation by account appear twice, once for
// assets in use and once for those in preparation.
QList<ReportStatement> FormStatements()
{
    return {{QStringLiteral("Nalog"), u(kPostingSql)},
            {QStringLiteral("Amortizacija"), u(kDepreciationSql)},
            {QStringLiteral("Revalorizacija"), u(kRevaluationSql)},
            {QStringLiteral("REV3"), u(kRev3Sql)},
            {QStringLiteral("REV4"), u(kRev4Sql)},
            {QStringLiteral("REV5funkcija"), rev5Sql(true)},
            {QStringLiteral("REV5priprema"), rev5Sql(false)},
            {QStringLiteral("RevalorizacijaKonta"), byAccountSql(true)},
            {QStringLiteral("RKontaPriprema"), byAccountSql(false)}};
}

} // namespace assets
