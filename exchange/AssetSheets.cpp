// The fixed-asset workbook "osnovna_sredstva.xls": the inventory list by place and
// asset, the asset register, the small inventory and the fixed-asset code lists.
// All but the inventory list are sheets of "sifarnici.xls" too.
#include "exchange/AreaExport.h"
#include "exchange/Sheets.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace exchange {

namespace {

// Fills the fixed-asset workbook in two parts: an inventory list read by one joined statement,
// then five code-list sheets walked from shared datasets. Both parts run inside a single workbook
// call, so the file is saved only when all six sheets are filled. The column tables and the values
// written under them are matched by position alone, so adding or moving a column means changing
// both places.
constexpr int W = 30;

const ExportColumn kInventoryList[] = {
    {"Inventurni broj", W, true}, {"Naziv", W}, {"Šifra popisnog mesta", W, true}, {"Količina", W, true},
    {"Nabavna vrednost", W}, {"Ispravka vrednosti", W}, {"Datum aktivacije", W}, {"Šifra osnovnog sredstva", W, true},
};
const ExportColumn kAssets[] = {
    {"Šifra", W, true}, {"Naziv", W}, {"Inventurni broj", W, true}, {"Šifra tipa osnovnog sredstva", W, true},
    {"Šifra amortizacione grupe", W, true}, {"Šifra izvora finansiranja", W, true}, {"Šifra popisnog mesta", W, true},
};
const ExportColumn kSmallInventory[] = {{"Šifra", W, true}, {"Naziv", W}, {"Šifra popisnog mesta", W, true}};
const ExportColumn kAssetTypes[] = {
    {"Šifra", W, true},
    {"Naziv", W},
    {"Konto osnovnih sredstava u pripremi", W, true},
    {"Konto osnovnih sredstava u funkciji", W, true},
    {"Konto ispravke vrednosti osnovnih sredstava", W, true},
    {"Konto izvora sredstava", W, true},
    {"Konto troškova za izgradnju osnovnih sredstava", W, true},
    {"Konto troškova za kupovinu osnovnih sredstava", W, true},
    {"Konto kapitalnog održavanja", W, true},
};
const ExportColumn kDepreciationGroups[] = {
    {"Šifra", W, true}, {"Naziv", W}, {"Grupa", W}, {"Podgrupa", W}, {"Stopa amortizacije", W}};
const ExportColumn kInventoryPlaces[] = {{"Šifra", W, true}, {"Naziv", W}, {"Šifra radna jedinice", W, true}};

// The literals hold letters such as "š" and "č", so they must be decoded as UTF-8.
QString u(const char* s) { return QString::fromUtf8(s); }

// The year's fixed-asset lines summed per inventory place and asset, every line
// whatever its booking date, with the asset's state of the year (none: empty);
// ordered by the place's work unit, the place and the inventory number.
const QString kInventoryListSql = QStringLiteral(
    "SELECT os.\"InvBroj\", os.\"Naziv\", os.\"SifraPopisnoMesto\", st.\"Kolicina\", st.\"Nabavna_vrednost\", "
    "st.\"Otpisana_vrednost\", st.\"Datum_aktivacije\", os.\"Sifra\" "
    "FROM OSStavke s JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" JOIN exfirma.OS os ON os.\"Sifra\" = s.\"SifraOS\" "
    "LEFT JOIN exstalni.Sifrarnici pm ON pm.\"Sifrarnik\" = 'Popisna mesta' AND pm.\"Sifra\" = os.\"SifraPopisnoMesto\" "
    "LEFT JOIN OSStanje st ON st.\"Sifra_osnovnog_sredstva\" = os.\"Sifra\" "
    "GROUP BY pm.\"Sifra kursa\", os.\"SifraPopisnoMesto\", os.\"InvBroj\", os.\"Sifra\", s.\"Sifra_popisnog_mesta\" "
    "ORDER BY pm.\"Sifra kursa\", os.\"SifraPopisnoMesto\", os.\"InvBroj\" LIMIT :n");

// The statement starts from the year's lines, so an asset without a line does not appear, while
// the left joins keep assets that have no place entry or no state. Quantity and values come from
// the asset's row in OSStanje; the lines only decide which rows there are.
void inventoryListSheet(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Popisna lista"), kInventoryList);
    TPodaciF& p = run.podaci();
    db::Query q(p.Godina);
    q.setSqlText(kInventoryListSql);
    // One more than the 16,383 records that fit under the title row, so that a longer list still
    // makes row meet a full sheet and note the cut.
    q.setParam(QStringLiteral("n"), ExcelExport::kMaxRows);
    {
        // Both folders must be attached before open, because the statement names their aliases.
        // The block releases them before the walk, which works from what open has read.
        const AttachedFolder firm(*p.Godina, QStringLiteral("exfirma"), p.Firma->folder());
        const AttachedFolder permanent(*p.Godina, QStringLiteral("exstalni"), p.Stalni->folder());
        q.open();
    }
    // Fields are taken by their place in the select list: 3 to 6 come from OSStanje, 7 is the
    // asset's code. WholeOf rounds the quantity, so 2.5 is written as 2.
    run.walk(x, q, [](db::Dataset& ds, std::vector<ExportValue>& v) {
        v.emplace_back(TextForm(ds.field(0)));
        v.emplace_back(TextForm(ds.field(1)));
        v.emplace_back(TextForm(ds.field(2)));
        v.emplace_back(WholeOf(ds.field(3)));
        v.emplace_back(ds.field(4).asCurrency());
        v.emplace_back(ds.field(5).asCurrency());
        v.emplace_back(TextForm(ds.field(6)));
        v.emplace_back(TextForm(ds.field(7)));
        return true;
    });
}

} // namespace

// Adds its sheets to the workbook the caller is filling and neither starts nor saves a file, which
// lets more than one workbook use it.
void WriteFixedAssetCodeListSheets(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Osnovna sredstva"), kAssets);
    run.walkTexts(x, run.dataset(u("TOSF.OsnovnaSredstva")),
                  {"Sifra", "Naziv", "InvBroj", "SifraTipa", "SifraAmGrupe", "SifraIzF", "SifraPopisnoMesto"});
    run.sheet(x, u("Inventar"), kSmallInventory);
    // The third column, titled as the inventory place, is read from Sifra_Zanimanja_str.
    run.walkTexts(x, run.dataset(u("TOSF.Inventar")), {"Sifra", "Naziv", "Sifra_Zanimanja_str"});
    run.sheet(x, u("Tipovi osnovnih sredstava"), kAssetTypes);
    run.walkTexts(x, run.dataset(u("TOSF.TipOS")),
                  {"Sifra", "Naziv", "Racun1", "Racun2", "Racun3", "Racun4", "Racun5", "Racun6", "Racun7"});
    run.sheet(x, u("Amortizacione grupe"), kDepreciationGroups);
    // Not walkTexts, because Procenat has to reach the sheet as a real number in full precision
    // and not as a text of at most 15 digits.
    run.walk(x, run.dataset(u("TOSF.AmorGrupe")), [](db::Dataset& ds, std::vector<ExportValue>& v) {
        for (const char* f : {"Sifra", "Naziv", "Racun1", "Racun2"})
            v.emplace_back(TextForm(ds.fieldByName(u(f))));
        v.emplace_back(ds.fieldByName(u("Procenat")).asFloat());
        return true;
    });
    run.sheet(x, u("Popisna mesta"), kInventoryPlaces);
    // "Sifra kursa" supplies the work unit's code here; it is also the first sort key of the
    // inventory list.
    run.walkTexts(x, run.dataset(u("TOSF.PopisnaMesta")), {"Sifra", "Naziv", "Sifra kursa"});
}

void ExportFixedAssetsToExcel(AreaRun& run)
{
    // The inventory list has to come first, as its sheet call is the one that starts the workbook.
    run.workbook(QStringLiteral("osnovna_sredstva.xls"), [&](ExcelExport& x) {
        inventoryListSheet(run, x);
        WriteFixedAssetCodeListSheets(run, x);
    });
}

} // namespace exchange
