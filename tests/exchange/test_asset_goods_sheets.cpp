// The fixed-asset, goods and code-list workbooks of the export by area: each
// sheet's columns, widths and text columns, its rows from a small hand-made
// fixture, and the files as LibreOffice reads them.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QUrl>
#include "tests/exchange/ExchangeTest.h"
#include "tests/workbook/Support.h"

namespace {

using Rows = QList<QStringList>;

// Seeds the permanent, company and year databases with a handful of rows before each test. A test
// then exports one area and compares whole sheets with values worked out from those rows. The
// seeds are chosen so that a wrong sort, source column or conversion changes an expected cell. The
// code-list workbook repeats sheets of the other two, so changing one seed row can affect several
// tests.
class AssetGoodsSheets : public ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before data() is used.
        if (HasFatalFailure())
            return;
        TPodaciF& p = data();
        // The two places cross their codes with their work units: place 01 has unit 002 and place
        // 02 has unit 001. Sorting by unit therefore gives a different order from sorting by code.
        // Racun2, Racun4 and Racun6 of the tax are null, to show that gaps between accounts stay
        // empty cells.
        p.Stalni->exec(QStringLiteral(
            "insert into Sifrarnici (Sifrarnik, Sifra, Naziv, \"Srk naziv\", \"Sifra kursa\", Procenat, Racun1, Racun2, Racun3, "
            "Racun4, Racun5, Racun6, Racun7, Racun8) values "
            "('Popisna mesta', '01', 'Magacin', null, '002', null, null, null, null, null, null, null, null, null), "
            "('Popisna mesta', '02', 'Kancelarija', null, '001', null, null, null, null, null, null, null, null, null), "
            "('Tipovi OS', '1', 'Oprema', null, null, null, '0151', '0231', '0291', '3111', '0151', '5122', '4251', null), "
            "('Amortizacione grupe', '01', 'Računari', null, null, 12.5, 'I', '2', null, null, null, null, null, null), "
            "('Amortizacione grupe', '02', 'Bez stope', null, null, null, null, null, null, null, null, null, null, null), "
            "('Porezi', '01', 'Opšta stopa', null, null, 20, '2700', null, '2703', null, '4700', null, '4707', '4708'), "
            "('Jedinice mera', 'kg', 'Kilogram', 'kg', null, null, null, null, null, null, null, null, null, null)"));
        // IsPublicSector is null while PDV is 1, which separates a flag never set from a true one.
        // The postal code, account, numbers and tax number all begin with zero, so the cells show
        // which columns keep it.
        p.Stalni->exec(QStringLiteral(
            "insert into ImenikFirme (\"Sifra Gla\", Sifra, Naziv, IsPublicSector, PublicSectorCode, \"Kon Adresa\", "
            "\"Kon PTT broj\", \"Kon Grad\", \"Kon Drzava\", \"Ziro racun\", \"Maticni broj\", \"Sifra delatnosti\", PDV, PIB, "
            "Ostalo) values (7, '007', 'Dobavljač', null, null, 'Glavna 1', '011000', 'Beograd', '688', '0160-12-34', "
            "'07012345', '0111', 1, '012345678', 'napomena')"));
        // The inventory numbers differ in length on purpose: as text 00123 comes before 0099, as
        // numbers 99 would come before 123.
        p.Firma->exec(QStringLiteral(
            "insert into OS (Sifra, Naziv, InvBroj, SifraTipa, SifraAmGrupe, SifraIzF, SifraPopisnoMesto) values "
            "('0001', 'Sto', '00123', '1', '01', '01', '02'), ('0002', 'Računar', '00045', '1', '01', '01', '01'), "
            "('0003', 'Stolica', '0099', '1', '02', '01', '02')"));
        p.Firma->exec(QStringLiteral(
            "insert into Sifrarnici (Sifrarnik, \"Sifra Gla\", Sifra, Naziv, Sifra_Zanimanja_str, Konto, Racun1, Racun2) values "
            "('Inventar', 1, '001', 'Lopata', '01', null, null, null), "
            "('NamUlFakt', 1, '01', 'Usluge', null, '2511', '1511', '4321')"));
        // One item of each status: the first two belong to the goods sheet, and the service 003
        // must appear only under Usluge.
        p.Firma->exec(QStringLiteral(
            "insert into MatRob (Sifra, Naziv, Status, \"Sifra jed mere\", \"EAN13 kod\", \"Kataloski broj\", \"Sifra klase\", "
            "\"Sifra proizvodjaca\", \"Sifra uvozinka\", \"Opis (sastav)\") values "
            "('001', 'Brašno', 'repro-materijal', 'kg', '0860001234567', 'K-1', '01', '05', '06', 'pšenica, tip 500'), "
            "('002', 'Hleb', 'gotov proizvod', 'kg', null, null, '01', null, null, null), "
            "('003', 'Prevoz', 'usluga', 'kg', null, 'K-3', '02', null, null, 'gradski')"));
        p.Firma->exec(QStringLiteral(
            "insert into KlasGlava (Sifra, Naziv, Vrsta, \"Akcizni proizvod\", Sifra_poreza) values "
            "('01', 'Namirnice', 'Artikli', 1, '01'), ('02', 'Prevoz', 'Usluge', 0, null), ('03', 'Ostalo', 'Artikli', 0, null)"));
        p.Firma->exec(QStringLiteral("insert into RadJed (Sifra, Naziv, \"Vrsta red jed\") values "
                                     "('M1', 'Magacin', 'magacin repro-materijala'), ('M2', 'Prodavnica', 'maloprodaja')"));
        p.Godina->exec(QStringLiteral(
            "insert into OSGla (Record, DatumKnjizenja, BrojKnjizenja, Broj) values (1, '2024-01-10', 1, 1), "
            "(2, '2024-12-31', 2, 2)"));
        // Asset 0002 is booked under both headers, yet the inventory list must show it once. The
        // quantities and values here differ from those in OSStanje for 0001 (1 and 1000 against
        // 2.5 and 1000.5), so the list reveals which table it reads.
        p.Godina->exec(QStringLiteral(
            "insert into OSStavke (RecGla, SifraOS, Kolicina, NabVr, OtpVr, Sifra_popisnog_mesta) values "
            "(1, '0001', 1, 1000, 100, '02'), (1, '0002', 1, 500, 0, '01'), (2, '0002', 1, 500, 0, '01'), "
            "(1, '0003', 1, 10, 0, '02')"));
        p.Godina->exec(QStringLiteral(
            "insert into OSStanje (Sifra_osnovnog_sredstva, Kolicina, Sifra_popisnog_mesta, Nabavna_vrednost, "
            "Otpisana_vrednost, Datum_aktivacije) values ('0001', 2.5, '02', 1000.5, 100.25, '2024-01-10'), "
            "('0002', 3.5, '01', 1000, 0, '2023-05-01')"));
        // The three prices of a row differ so that a mixed-up column shows: Vrednost robe expects
        // the average ones (10.25 and 12 for 001 in M1), Cenovnik the actual selling price (13.5).
        p.Godina->exec(QStringLiteral(
            "insert into MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", Kolicina, \"Prosecna nabavna cena\", "
            "\"Prosecna prodajna cena\", \"Stvarna prodajna cena\") values "
            "('M1', '001', 12.5, 10.25, 12, 13.5), ('M1', '002', 13.5, 20, 25, 26), ('M2', '001', 0.4, null, 5, 6)"));
        // The inserts went past the datasets, so those already open are reloaded to see the new
        // rows. A name without a dataset, or one that is closed, is skipped.
        for (const char* n : {"TOSF.OsnovnaSredstva", "TOSF.Inventar", "TOSF.TipOS", "TOSF.AmorGrupe", "TOSF.PopisnaMesta",
                              "MatRob", "Usluge", "KlasGlava", "CenS", "Porezi", "JedMere", "ImeFirme",
                              "TdmDorvDataModule.VrUlFakt"})
            if (db::Dataset* d = p.DataSet(QString::fromLatin1(n)); d && d->active())
                d->refresh();
    }
    // The titles of a sheet, its widened and its text columns (1-based).
    struct Layout {
        // Taken from the first row as it stands, so each title carries the "t:" mark of a text
        // cell.
        QStringList titles;
        QList<int> widened;
        QList<int> text;
    };
    Layout layoutOf(const QString& file, const QString& name)
    {
        // An empty sheet gives an empty title list, because value(0) does not fail on a missing
        // row. The loop runs over the widths and reads textColumns at the same index, so that list
        // must be at least as long.
        const SheetCopy& s = sheet(file, name);
        Layout l{s.rows.value(0), {}, {}};
        for (int c = 0; c < s.widths.size(); ++c) {
            // Only a width of exactly 30 counts as widened; a column of another width is left out
            // of the list. The index is zero-based, hence the + 1.
            if (s.widths[c] == 30)
                l.widened << c + 1;
            if (s.textColumns[c])
                l.text << c + 1;
        }
        return l;
    }
    // Drops the title row; a sheet with titles alone gives an empty list.
    Rows records(const QString& file, const QString& name) { return rowsOf(file, name).mid(1); }
};

// Both ends are included: range(1, 3) is 1, 2, 3. It is empty when from is greater than to.
QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

// Expected cells carry their kind in front: t: for text, c: for currency with four decimals, d:
// for an ISO date. A number has no mark, and an empty cell is an empty string.
TEST_F(AssetGoodsSheets, TheFixedAssetWorkbook)
{
    exportArea(exchange::Area::FixedAssets);
    const QString f = QStringLiteral("osnovna_sredstva.xls");
    EXPECT_EQ(sheetNames(f), (QStringList{"Popisna lista", "Osnovna sredstva", "Inventar", "Tipovi osnovnih sredstava",
                                          "Amortizacione grupe", "Popisna mesta"}));
    const Layout list = layoutOf(f, QStringLiteral("Popisna lista"));
    EXPECT_EQ(list.titles, (QStringList{"t:Inventurni broj", "t:Naziv", "t:Šifra popisnog mesta", "t:Količina",
                                        "t:Nabavna vrednost", "t:Ispravka vrednosti", "t:Datum aktivacije",
                                        "t:Šifra osnovnog sredstva"}));
    EXPECT_EQ(list.widened, range(1, 8));
    // Column 4, the quantity, is a text column too, yet its cells below are numbers: the column's
    // format does not turn a numeric value into text.
    EXPECT_EQ(list.text, (QList<int>{1, 3, 4, 8}));
    // By the place's work unit (02 is unit 001), then the inventory number kept as
    // text; a booking of the year's end counts; 2.5 is 2 and 3.5 is 4; the values
    // are currency amounts; the date's text becomes a date in the general column;
    // an asset without a state row has zeros and no date.
    EXPECT_EQ(records(f, QStringLiteral("Popisna lista")),
              (Rows{{"t:00123", "t:Sto", "t:02", "2", "c:1000.5000", "c:100.2500", "d:2024-01-10", "t:0001"},
                    {"t:0099", "t:Stolica", "t:02", "0", "c:0.0000", "c:0.0000", "", "t:0003"},
                    {"t:00045", "t:Računar", "t:01", "4", "c:1000.0000", "c:0.0000", "d:2023-05-01", "t:0002"}}));
    EXPECT_EQ(records(f, QStringLiteral("Osnovna sredstva")).value(0),
              (QStringList{"t:0001", "t:Sto", "t:00123", "t:1", "t:01", "t:01", "t:02"}));
    EXPECT_EQ(layoutOf(f, QStringLiteral("Osnovna sredstva")).text, (QList<int>{1, 3, 4, 5, 6, 7}));
    EXPECT_EQ(records(f, QStringLiteral("Inventar")), (Rows{{"t:001", "t:Lopata", "t:01"}}));
    EXPECT_EQ(records(f, QStringLiteral("Tipovi osnovnih sredstava")),
              (Rows{{"t:1", "t:Oprema", "t:0151", "t:0231", "t:0291", "t:3111", "t:0151", "t:5122", "t:4251"}}));
    EXPECT_EQ(layoutOf(f, QStringLiteral("Tipovi osnovnih sredstava")).widened, range(1, 9));
    // A rate of 12.5 stays 12.5, an empty one is 0; the group columns are general.
    EXPECT_EQ(records(f, QStringLiteral("Amortizacione grupe")),
              (Rows{{"t:01", "t:Računari", "t:I", "2", "12.5"}, {"t:02", "t:Bez stope", "", "", "0"}}));
    EXPECT_EQ(layoutOf(f, QStringLiteral("Amortizacione grupe")).text, (QList<int>{1}));
    // Here the places go by their own code, 01 before 02, the reverse of their order in Popisna
    // lista.
    EXPECT_EQ(records(f, QStringLiteral("Popisna mesta")),
              (Rows{{"t:01", "t:Magacin", "t:002"}, {"t:02", "t:Kancelarija", "t:001"}}));
}

TEST_F(AssetGoodsSheets, TheGoodsWorkbook)
{
    TPodaciF& p = data();
    // Must come before the export: the Cenovnik sheet takes its prices from the warehouse this
    // dataset stands on. On M2 it would have one row for 001 with 6 instead of the two rows of M1.
    p.DataSet(QStringLiteral("CenS"))->first();   // M1
    exportArea(exchange::Area::Goods);
    const QString f = QStringLiteral("robno_materijalno.xls");
    EXPECT_EQ(sheetNames(f), (QStringList{"Vrednost robe", "Materijali i proizvodi", "Usluge", "Klasifikacije", "Cenovnik",
                                          "Porezi", "Jedinice mere"}));
    // Every warehouse by article; 12.5 is 12, 13.5 is 14, 0.4 is 0; an empty price 0.
    EXPECT_EQ(records(f, QStringLiteral("Vrednost robe")),
              (Rows{{"t:001", "t:M1", "12", "10.25", "12"}, {"t:001", "t:M2", "0", "0", "5"},
                    {"t:002", "t:M1", "14", "20", "25"}}));
    EXPECT_EQ(layoutOf(f, QStringLiteral("Vrednost robe")).text, (QList<int>{1, 2}));
    // The EAN13 code and the catalogue code are general: a code of digits is a number there.
    EXPECT_EQ(records(f, QStringLiteral("Materijali i proizvodi")),
              (Rows{{"t:001", "t:Brašno", "t:repro-materijal", "t:kg", "860001234567", "t:K-1", "t:01", "t:05", "t:06",
                     "t:pšenica, tip 500"},
                    {"t:002", "t:Hleb", "t:gotov proizvod", "t:kg", "", "", "t:01"}}));
    EXPECT_EQ(layoutOf(f, QStringLiteral("Materijali i proizvodi")).text, (QList<int>{1, 4, 7, 8, 9}));
    EXPECT_EQ(records(f, QStringLiteral("Usluge")), (Rows{{"t:003", "t:Prevoz", "t:kg", "t:K-3", "t:02", "t:gradski"}}));
    // Class 02 has the kind Usluge and is absent here. A flag stored as 0 is written as False, not
    // left empty, and the row of 03 ends there because it has no tax.
    EXPECT_EQ(records(f, QStringLiteral("Klasifikacije")),
              (Rows{{"t:01", "t:Namirnice", "t:True", "t:01"}, {"t:03", "t:Ostalo", "t:False"}}));
    // Only the warehouse current in the price list's list of warehouses.
    EXPECT_EQ(records(f, QStringLiteral("Cenovnik")), (Rows{{"t:001", "13.5"}, {"t:002", "26"}}));
    EXPECT_EQ(layoutOf(f, QStringLiteral("Cenovnik")).widened, (QList<int>{1, 2}));
    // The accounts do not follow the order of the fields: Racun1 and Racun5 come first (2700,
    // 4700), later Racun3 and Racun7 (2703, 4707), and Racun8 (4708) is last. The null accounts
    // leave their cells empty, so the later ones do not shift left.
    EXPECT_EQ(records(f, QStringLiteral("Porezi")),
              (Rows{{"t:01", "t:Opšta stopa", "20", "t:2700", "t:4700", "", "", "t:2703", "t:4707", "", "t:4708"}}));
    // Column 3, the rate, is left out with the name, so 20 remains a number while the accounts are
    // text.
    EXPECT_EQ(layoutOf(f, QStringLiteral("Porezi")).text, (QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(records(f, QStringLiteral("Jedinice mere")), (Rows{{"t:kg", "t:Kilogram", "t:kg"}}));
}

TEST_F(AssetGoodsSheets, TheCodeListWorkbook)
{
    exportArea(exchange::Area::CodeLists);
    const QString f = QStringLiteral("sifarnici.xls");
    const QStringList names = sheetNames(f);
    // The names are checked in three slices, positions 0-1, 11-18 and 26-32; the total guards the
    // sheets between them against one being added or lost.
    ASSERT_EQ(names.size(), 33);
    EXPECT_EQ(names.mid(0, 2), (QStringList{"Imenik pravnih lica", "Opštine"}));
    EXPECT_EQ(names.mid(11, 8), (QStringList{"PPP-PD Vrste primaoca", "Osnovna sredstva", "Inventar",
                                             "Tipovi osnovnih sredstava", "Amortizacione grupe", "Popisna mesta",
                                             "Namene ulaznih računa", "Vrste promena"}));
    EXPECT_EQ(names.mid(26), (QStringList{"Organizacione klasifikacije", "Materijali i proizvodi", "Usluge",
                                          "Klasifikacije", "Cenovnik", "Porezi", "Jedinice mere"}));
    const Layout directory = layoutOf(f, QStringLiteral("Imenik pravnih lica"));
    EXPECT_EQ(directory.titles.size(), 21);
    EXPECT_EQ(directory.widened, range(1, 3));
    EXPECT_EQ(directory.text, (QList<int>{1, 9, 14, 15, 16, 17, 18, 20}));
    // A flag never set is empty; accounts, numbers and the tax number keep their
    // zeros; the postal code is general.
    EXPECT_EQ(records(f, QStringLiteral("Imenik pravnih lica")),
              (Rows{{"t:007", "t:Dobavljač", "", "", "t:Glavna 1", "", "t:Beograd", "11000", "t:688", "", "", "", "",
                     "t:0160-12-34", "", "", "t:07012345", "t:0111", "t:True", "t:012345678", "t:napomena"}}));
    // Unlike in the tax and asset-type sheets, the accounts here arrive as numbers.
    EXPECT_EQ(records(f, QStringLiteral("Namene ulaznih računa")), (Rows{{"t:01", "t:Usluge", "2511", "1511", "4321"}}));
}

// The saved files as LibreOffice reads them: every sheet to CSV (in a UTF-8
// locale, so that sheets named with Serbian letters get their files), the codes
// of the text columns with their zeros, numbers and dates as numbers and dates.
TEST_F(AssetGoodsSheets, LibreOfficeReadsEverySheet)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // Each test gets a new fixture, so the price list's warehouse has to be chosen again; both the
    // goods and the code-list workbook contain Cenovnik.
    data().DataSet(QStringLiteral("CenS"))->first();
    for (exchange::Area a : {exchange::Area::FixedAssets, exchange::Area::Goods, exchange::Area::CodeLists})
        exportArea(a);
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    QString error;
    // A profile of its own inside the temporary folder keeps the run apart from the user's
    // LibreOffice and its settings. The final -1 of the filter writes every sheet to its own file.
    // Cell contents are not saved as shown, so a currency amount comes out as 1000.5 without its
    // format.
    wbtest::run(wbtest::soffice(),
                {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(out.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
                 QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                 QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
                 QStringLiteral("--outdir"), out.path(), exported(QStringLiteral("osnovna_sredstva.xls")),
                 exported(QStringLiteral("robno_materijalno.xls")), exported(QStringLiteral("sifarnici.xls"))},
                &error, env);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The converter names each file book-sheet.csv. The sheet name goes through fromUtf8 because
    // it can hold Serbian letters.
    const auto csv = [&](const char* book, const char* sheet) {
        return wbtest::parseCsv(wbtest::readAll(out.filePath(QString::fromUtf8(book) + QLatin1Char('-') +
                                                             QString::fromUtf8(sheet) + QStringLiteral(".csv"))));
    };
    // CSV has no cell kinds, so the marks are gone. Dates come out month first: 01/10/2024 is 10
    // January and 05/01/2023 is 1 May.
    EXPECT_EQ(csv("osnovna_sredstva", "Popisna lista"),
              (Rows{{"Inventurni broj", "Naziv", "Šifra popisnog mesta", "Količina", "Nabavna vrednost", "Ispravka vrednosti",
                     "Datum aktivacije", "Šifra osnovnog sredstva"},
                    {"00123", "Sto", "02", "2", "1000.5", "100.25", "01/10/2024", "0001"},
                    {"0099", "Stolica", "02", "0", "0", "0", "", "0003"},
                    {"00045", "Računar", "01", "4", "1000", "0", "05/01/2023", "0002"}}));
    // Row 0 is the titles, so value(1) is the first record; if the row is missing, the comparison
    // fails instead of the program stopping.
    EXPECT_EQ(csv("osnovna_sredstva", "Amortizacione grupe").value(1), (QStringList{"01", "Računari", "I", "2", "12.5"}));
    EXPECT_EQ(csv("robno_materijalno", "Vrednost robe").value(2), (QStringList{"001", "M2", "0", "0", "5"}));
    EXPECT_EQ(csv("robno_materijalno", "Materijali i proizvodi").value(1),
              (QStringList{"001", "Brašno", "repro-materijal", "kg", "860001234567", "K-1", "01", "05", "06", "pšenica, tip 500"}));
    EXPECT_EQ(csv("robno_materijalno", "Klasifikacije").value(1), (QStringList{"01", "Namirnice", "True", "01"}));
    EXPECT_EQ(csv("robno_materijalno", "Porezi").value(1),
              (QStringList{"01", "Opšta stopa", "20", "2700", "4700", "", "", "2703", "4707", "", "4708"}));
    EXPECT_EQ(csv("sifarnici", "Imenik pravnih lica").value(1),
              (QStringList{"007", "Dobavljač", "", "", "Glavna 1", "", "Beograd", "11000", "688", "", "", "", "", "0160-12-34", "",
                           "", "07012345", "0111", "True", "012345678", "napomena"}));
    EXPECT_EQ(csv("sifarnici", "Namene ulaznih računa").value(1), (QStringList{"01", "Usluge", "2511", "1511", "4321"}));
    EXPECT_EQ(csv("sifarnici", "Cenovnik").value(1), (QStringList{"001", "13.5"}));
    // The title row and the two places.
    EXPECT_EQ(csv("sifarnici", "Popisna mesta").size(), 3);
    // One file for each of the 33 sheets; a sheet whose name could not become a file name would be
    // missing from the count.
    EXPECT_EQ(QDir(out.path()).entryList({QStringLiteral("sifarnici-*.csv")}).size(), 33);
}

} // namespace
