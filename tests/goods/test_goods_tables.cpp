// The goods tables of a fresh year and the datasets of every kind.
#include <gtest/gtest.h>
#include "platform/db/DataSource.h"
#include "tests/goods/GoodsTest.h"

using namespace commerce;

// Checks the goods data from the bottom up: the tables and indexes of a fresh year, the datasets
// opened for every document kind, and what those datasets show. Expected columns are listed by
// hand, while the kinds and their dataset names come from GoodsKinds(), so a new kind is checked
// without a new case. The last test writes its documents by SQL, past the open datasets, and
// therefore has to call refreshAll() before it reads them.
TEST_F(GoodsTest, AFreshYearHasTheGoodsTablesWithTheirColumnsAndIndexes)
{
    struct Case {
        const char* table;
        QStringList columns;
        QStringList indexes;
    } cases[] = {
        {"MatRobGlava",
         {u("Record"), u("Vrsta dokumenta"), u("Broj"), u("Broj kjnizenja"), u("BrKnjiS"), u("S"), u("Datum"),
          u("Sifra magacina"), u("Sifra partnera"), u("Vrsta promene"), u("Stornirano"), u("Transakciju izvrsio"),
          u("Opis"), u("Broj dokumenta"), u("Vrsta veznog dokumenta"), u("Auto"), u("RecFin"), u("RecGla"), u("Market")},
         {u("Sm"), u("RG")}},
        {"MatRobStavke",
         {u("Record"), u("RecGla"), u("Sifra artikla"), u("Kolicina"), u("Nabavna cena"), u("Prodajna cena"),
          u("MnRecGla"), u("PDV_stopa"), u("Prodajna_cena_sa_PDV"), u("fNabCen_RNMat"), u("fProdCen_RNMat"),
          u("MalProdCena")},
         {u("RG")}},
        {"MatRobStanje",
         {u("Record"), u("Sifra magacina"), u("Sifra artikla"), u("Kolicina"), u("Prosecna nabavna cena"),
          u("Prosecna prodajna cena"), u("Stvarna prodajna cena"), u("Planirana prodajna cena"),
          u("Upozorenje na kolicinu"), u("Minimalna kolicina u mag"), u("MaloprodajnaCena")},
         {u("Sk")}},
        {"NivStavke",
         {u("Record"), u("RecRob"), u("RecGla"), u("Sifra magacina"), u("Sif artikla"), u("Kolicina"), u("Stara cena"),
          u("Nova cena"), u("Tip"), u("Datum"), u("S"), u("BrKnji")},
         {u("RG")}},
    };
    for (const Case& c : cases) {
        const QString t = QString::fromLatin1(c.table);
        QStringList columns;
        godina().forEachRow(u("SELECT name FROM pragma_table_info(:t)"), {{u("t"), t}},
                            [&](const db::Row& r) { columns << r.value(0).toString(); });
        EXPECT_EQ(columns, c.columns) << c.table;
        // Index names are unique within an SQLite database, so each one is prefixed with its
        // table: MatRobGlava$RG and MatRobStavke$RG can then stand side by side.
        for (const QString& i : c.indexes)
            EXPECT_EQ(count(godina(), u("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = :n"),
                            {{u("n"), t + u("$") + i}}),
                      1)
                << c.table << " " << i.toStdString();
    }
    EXPECT_TRUE(firma().tableExists(u("MatRob")));
}

TEST_F(GoodsTest, EveryKindHasItsWarehousesHeadersAndLinesOpenAfterActivation)
{
    EXPECT_TRUE(podaci().UnlistedDatasets().isEmpty()) << podaci().UnlistedDatasets().join(u(", ")).toStdString();
    for (const GoodsKindInfo& k : GoodsKinds()) {
        const GoodsKindSets& s = g->sets(k.kind);
        for (const QString& n : {k.warehouses, k.headers, k.lines}) {
            db::Dataset* ds = podaci().DataSet(n);
            ASSERT_NE(ds, nullptr) << n.toStdString();
            EXPECT_TRUE(ds->active()) << n.toStdString();
        }
        // The lookup by name and the one by kind must lead to the same object; with two, users of
        // the same documents could stand on different rows.
        EXPECT_EQ(podaci().DataSet(k.headers), s.headers);
        EXPECT_EQ(s.headersS->dataset(), s.headers);
        EXPECT_EQ(s.linesS->objectName(), k.headers.left(2) + u("SS"));
    }
    for (const char* n : {"MRStanje", "MatRobInfo", "CenD", "CenD1", "NivStavke", "KolD", "KOLS", "DM", "DD", "DS",
                          "MatRobG", "MR", "MatRobUsl", "CenMatRobusl", "MND1", "MNS1", "STD1"}) {
        db::Dataset* ds = podaci().DataSet(QString::fromLatin1(n));
        ASSERT_NE(ds, nullptr) << n;
        EXPECT_TRUE(ds->active()) << n;
    }
}

TEST_F(GoodsTest, AKindsDatasetsShowItsOwnDocumentsOfTheWarehouseAndTheirLines)
{
    unit(u("M1"), unit_kind::Goods);
    unit(u("M2"), unit_kind::Materials);
    unit(u("P1"), unit_kind::Production);
    article(u("001"), u("Brasno"));
    // Writes a bare header straight into the table. The highest Record is the row just written,
    // since nothing else inserts between the two statements.
    auto header = [&](const QString& kind, const QString& mag) {
        godina().exec(u("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"Datum\", "
                        "\"Sifra magacina\") VALUES (:k, 1, 1, '2024-03-01', :m)"),
                      {{u("k"), kind}, {u("m"), mag}});
        return godina().scalar(u("SELECT max(\"Record\") FROM MatRobGlava")).toLongLong();
    };
    // SQLite's own case folding covers ASCII alone, so matching Š with š needs a comparison that
    // knows more letters.
    const qint64 visak = header(u("INVENTURNI VIŠAK"), u("M1"));   // another letter case still matches
    header(u("Inventurni višak"), u("M2"));
    header(u("Kalkulacija ulaza"), u("M1"));
    godina().exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                    "\"Prodajna cena\") VALUES (:r, '001', 2, 10, 10)"),
                  {{u("r"), visak}});
    refreshAll();
    const GoodsKindSets& s = g->sets(GoodsKind::InventurniVisak);
    EXPECT_EQ(s.warehouses->recordCount(), 2) << "a production unit is no warehouse";
    ASSERT_TRUE(s.warehouses->locate(u("Sifra"), u("M1")));
    // Three headers are stored, but one is in M2 and one is of another kind, so a single document
    // is left.
    ASSERT_EQ(s.headers->recordCount(), 1);
    EXPECT_EQ(s.headers->fieldByName(u("Record")).asInteger(), visak);
    EXPECT_EQ(s.headers->fieldByName(u("KomNaz")).asString(), u("INVENTURNI VIŠAK 1"));
    ASSERT_EQ(s.lines->recordCount(), 1);
    EXPECT_EQ(s.lines->fieldByName(u("KomNaz")).asString(), u("001 Brasno"));
    EXPECT_EQ(s.lines->fieldByName(u("Status artikla")).asString(), u("gotov proizvod"));
    // The choice of warehouses differs by kind: here one of M1 and M2 qualifies, for the next kind
    // both do.
    EXPECT_EQ(g->sets(GoodsKind::InternaPrijemnica).warehouses->recordCount(), 1);
    EXPECT_EQ(g->sets(GoodsKind::InternaOtpremnica).warehouses->recordCount(), 2);
    // The year's headers and their lines, whatever the order they opened in.
    EXPECT_EQ(g->MatRobG->recordCount(), 3);
    ASSERT_TRUE(g->MatRobG->locate(u("Record"), visak));
    // MR follows the header located in MatRobG, so it holds the one line inserted above; the other
    // two headers have none.
    EXPECT_EQ(g->MR->recordCount(), 1);
}
