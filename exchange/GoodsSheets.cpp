// The goods workbook "robno_materijalno.xls" (stock value, articles, services,
// classes, price list, taxes, units of measure), the code-list workbook
// "sifarnici.xls" with the directory of legal persons and the purposes of
// incoming invoices, and the goods sheets both of them hold.
#include "exchange/AreaExport.h"
#include "exchange/Sheets.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace exchange {

namespace {

// The width the tables below give to the columns they widen. A column entry that leaves it out, or
// holds 0 in its place, keeps its ordinary width, as the later columns of kFirmDirectory do.
constexpr int W = 30;

// Titles and values meet by position alone. This order has to match the values appended in
// stockValueSheet, which in turn follow the SELECT list of kStockValueSql; a column inserted here
// alone puts later values under the wrong titles.
const ExportColumn kStockValue[] = {
    {"Šifra artikla", W, true}, {"Šifra magacina", W, true}, {"Količina", W}, {"Prosečna nabavna cena", W},
    {"Prosečna prodajna cena", W},
};
// Ten titles for the ten field names that WriteGoodsCodeListSheets reads from "MatRob". The two
// lists have to change together.
const ExportColumn kArticles[] = {
    {"Šifra", W, true},
    {"Naziv", W},
    {"Vrsta artikla", W},
    {"Šifra jedinice mere", W, true},
    {"EAN13 kod", W},
    {"Kataloški kod", W},
    {"Šifra klasifikacije materijala i proizvoda", W, true},
    {"Šifra proizvođača", W, true},
    {"Šifra uvoznika", W, true},
    {"Ostali podaci", W},
};
const ExportColumn kServices[] = {
    {"Šifra", W, true}, {"Naziv", W}, {"Šifra jedinice mere", W, true}, {"Kataloški kod", W},
    {"Šifra klasifikacije usluga", W, true}, {"Ostali podaci", W},
};
const ExportColumn kClassifications[] = {
    {"Šifra", W, true}, {"Naziv", W}, {"Osl. prometa bez prava na odbitak prethodnih poreza", W}, {"Šifra poreza", W, true}};
const ExportColumn kPriceList[] = {{"Šifra", W, true}, {"Prodajna cena (bez PDV-a)", W}};
const ExportColumn kTaxes[] = {
    {"Šifra", W, true},
    {"Naziv", W},
    {"Procenat", W},
    {"Konto PDV u primarnim fakturama", W, true},
    {"Konto PDV u izdatim fakturama", W, true},
    {"Konto PDV u datim avansima", W, true},
    {"Konto PDV u primljenim avansima", W, true},
    {"Konto PDV plaćen pri uvozu dobara", W, true},
    {"Konto PDV po osnovu sopstvene potrešnje", W, true},
    {"Konto PDV obračunat na usluge inostranih lica", W, true},
    {"Konto PDV na osnovu prodaje za gotovinu", W, true},
};
const ExportColumn kUnits[] = {{"Šifra", W, true}, {"Naziv", W}, {"Skraćeni naziv", W}};
const ExportColumn kInvoicePurposes[] = {
    {"Šifra", W, true}, {"Naziv", W}, {"Konto avansa", W}, {"Konto plaćenih avansa", W},
    {"Konto jedinice kod ulaznih faktura", W},
};
// Only the first three columns are widened.
const ExportColumn kFirmDirectory[] = {
    {"Šifra", W, true},
    {"Naziv", W},
    {"Budžetski korisnik", W},
    {"Šifra budđetskog korisnika"},
    {"Adresa"},
    {"Opština"},
    {"Mesto"},
    {"PTT broj"},
    {"Država", 0, true},
    {"Vrsta države"},
    {"Telefoni"},
    {"Elektronsa pošta"},
    {"Internet prezentacija"},
    {"Račun 1", 0, true},
    {"Račun 2", 0, true},
    {"Račun 3", 0, true},
    {"Matični broj", 0, true},
    {"Šifra delatnosti", 0, true},
    {"Obveznik PDV-a"},
    {"PIB", 0, true},
    {"Ostali podaci"},
};

// The literals hold letters such as "Š" and "đ" in UTF-8, so they are decoded as such; Latin-1
// decoding would split them into two characters.
QString u(const char* s) { return QString::fromUtf8(s); }

// Every stock row of the year, every warehouse, by article.
const QString kStockValueSql = QStringLiteral(
    "SELECT \"Sifra artikla\", \"Sifra magacina\", \"Kolicina\", \"Prosecna nabavna cena\", \"Prosecna prodajna cena\" "
    "FROM MatRobStanje ORDER BY \"Sifra artikla\", \"Record\" LIMIT :n");
// The stock rows of one warehouse, in the order of the price list's cards.
const QString kPriceListSql = QStringLiteral(
    "SELECT \"Sifra artikla\", \"Stvarna prodajna cena\" FROM MatRobStanje WHERE \"Sifra magacina\" = :m "
    "ORDER BY \"Sifra artikla\", \"Record\" LIMIT :n");

// A statement of the year's database walked as a dataset, its fields typed by their columns.
void walkStatement(AreaRun& run, ExcelExport& x, const QString& sql, db::Params params,
                   const std::function<bool(db::Dataset&, std::vector<ExportValue>&)>& values)
{
    // The statement runs against Godina. The query is local, so its records can be read just until
    // this function returns, which is after the walk.
    db::Query q(run.podaci().Godina);
    q.setSqlText(sql);
    // The caller's statement must contain :n, since it is bound here for both users of this
    // function. It caps the result at ExcelExport::kMaxRows in the database itself. The map was
    // taken by value, so the added entry stays local.
    params.insert(QStringLiteral("n"), ExcelExport::kMaxRows);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.setParam(it.key(), it.value());
    // Opening comes after the binding, because the result depends on :n and, for the price list,
    // on :m.
    q.open();
    run.walk(x, q, values);
}

void stockValueSheet(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Vrednost robe"), kStockValue);
    // Fields are read by their position in the SELECT list, so reordering kStockValueSql changes
    // what lands in each column.
    walkStatement(run, x, kStockValueSql, {}, [](db::Dataset& ds, std::vector<ExportValue>& v) {
        v.emplace_back(TextForm(ds.field(0)));
        v.emplace_back(TextForm(ds.field(1)));
        // The quantity passes through WholeOf, while the two average prices below stay
        // floating-point numbers.
        v.emplace_back(WholeOf(ds.field(2)));
        v.emplace_back(ds.field(3).asFloat());
        v.emplace_back(ds.field(4).asFloat());
        return true;
    });
}

// The stock rows of the warehouse current in the price list's shared list of
// warehouses; none when it has none.
void priceListSheet(AreaRun& run, ExcelExport& x)
{
    // The sheet is started before the warehouse check. With no warehouse the workbook still holds
    // "Cenovnik", and the sheets after it keep their places.
    run.sheet(x, u("Cenovnik"), kPriceList);
    // The current record of this dataset picks the warehouse. Code that moves its cursor before
    // this point changes which prices are exported.
    db::Dataset& warehouses = run.dataset(u("CenS"));
    if (warehouses.isEmpty())
        return;
    // The warehouse code is bound as the field's own value, not as text put into the SQL, so
    // quoting plays no part.
    walkStatement(run, x, kPriceListSql, {{QStringLiteral("m"), warehouses.fieldByName(u("Sifra")).value()}},
                  [](db::Dataset& ds, std::vector<ExportValue>& v) {
                      v.emplace_back(TextForm(ds.field(0)));
                      v.emplace_back(ds.field(1).asFloat());
                      return true;
                  });
}

} // namespace

// Writes six sheets in a fixed order, which both workbooks rely on: they become sheets 2 to 7
// after the stock value, and 28 to 33 at the end of the code lists.
void WriteGoodsCodeListSheets(AreaRun& run, ExcelExport& x)
{
    run.sheet(x, u("Materijali i proizvodi"), kArticles);
    run.walkTexts(x, run.dataset(u("MatRob")),
                  {"Sifra", "Naziv", "Status", "Sifra jed mere", "EAN13 kod", "Kataloski broj", "Sifra klase",
                   "Sifra proizvodjaca", "Sifra uvozinka", "Opis (sastav)"});
    run.sheet(x, u("Usluge"), kServices);
    run.walkTexts(x, run.dataset(u("Usluge")),
                  {"Sifra", "Naziv", "Sifra jed mere", "Kataloski broj", "Sifra klase", "Opis (sastav)"});
    run.sheet(x, u("Klasifikacije"), kClassifications);
    // Titles and fields pair by position, not by name: the third title, "Osl. prometa bez prava na
    // odbitak prethodnih poreza", is filled from "Akcizni proizvod".
    run.walkTexts(x, run.dataset(u("KlasGlava")), {"Sifra", "Naziv", "Akcizni proizvod", "Sifra_poreza"});
    priceListSheet(run, x);
    run.sheet(x, u("Porezi"), kTaxes);
    // A row function is used here instead of walkTexts because "Procenat" has to enter the sheet
    // as a number, while the other columns are text.
    run.walk(x, run.dataset(u("Porezi")), [](db::Dataset& ds, std::vector<ExportValue>& v) {
        v.emplace_back(TextForm(ds.fieldByName(u("Sifra"))));
        v.emplace_back(TextForm(ds.fieldByName(u("Naziv"))));
        v.emplace_back(ds.fieldByName(u("Procenat")).asFloat());
        // The accounts are not in numeric order: the titles alternate between the first four and
        // the last four. Racun1 goes under primary invoices, Racun5 under issued ones, Racun2
        // under advances given, Racun6 under advances received, and so on to Racun8 under cash
        // sales.
        for (const char* f : {"Racun1", "Racun5", "Racun2", "Racun6", "Racun3", "Racun7", "Racun4", "Racun8"})
            v.emplace_back(TextForm(ds.fieldByName(u(f))));
        return true;
    });
    run.sheet(x, u("Jedinice mere"), kUnits);
    run.walkTexts(x, run.dataset(u("JedMere")), {"Sifra", "Naziv", "Srk naziv"});
}

void ExportGoodsToExcel(AreaRun& run)
{
    run.workbook(QStringLiteral("robno_materijalno.xls"), [&](ExcelExport& x) {
        stockValueSheet(run, x);
        WriteGoodsCodeListSheets(run, x);
    });
}

void ExportCodeListsToExcel(AreaRun& run)
{
    // The order of the calls fixes the sheet numbers: the directory is 1, staff lists take 2 to
    // 12, fixed assets 13 to 17, invoice purposes 18, finance 19 to 27 and goods 28 to 33. A sheet
    // added in the middle shifts the rest.
    run.workbook(QStringLiteral("sifarnici.xls"), [&](ExcelExport& x) {
        run.sheet(x, u("Imenik pravnih lica"), kFirmDirectory);
        run.walkTexts(x, run.dataset(u("ImeFirme")),
                      {"Sifra", "Naziv", "IsPublicSector", "PublicSectorCode", "Kon Adresa", "Kon Opsina", "Kon Grad",
                       "Kon PTT broj", "Kon Drzava", "Tip", "Kon Telefon", "Kon Email", "Web prezentacija", "Ziro racun",
                       "Racun 2", "Racun 3", "Maticni broj", "Sifra delatnosti", "PDV", "PIB", "Ostalo"});
        WriteStaffCodeListSheets(run, x);
        WriteFixedAssetCodeListSheets(run, x);
        run.sheet(x, u("Namene ulaznih računa"), kInvoicePurposes);
        // "Konto" fills the advance account, Racun1 the account of paid advances and Racun2 the
        // unit's account on incoming invoices.
        run.walkTexts(x, run.dataset(u("TdmDorvDataModule.VrUlFakt")), {"Sifra", "Naziv", "Konto", "Racun1", "Racun2"});
        WriteFinanceCodeListSheets(run, x);
        WriteGoodsCodeListSheets(run, x);
    });
}

} // namespace exchange
