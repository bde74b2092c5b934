#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

class FilterTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Sifra, Prezime, sindikat, godina, Vrsta, Iznos, Sif zapos.
        addRow("E1", "Petrovic", true, 2024, "budzet", 123.45, "A1");
        addRow("E2", "Perić", false, 2024, "privreda", 10, "A2");
        addRow("E3", "Šarić", {}, 2023, {}, 0, "B1");
        addRow("E4", "Čolić", {}, 2024, "budzet", 123.4, {});
        addRow("E5", "ĐURIĆ", true, 2023, "BUDZET", -5, "b2");
        db->exec(QStringLiteral("UPDATE Zaposleni SET deo = 2, Datum = '2024-03-05' WHERE Sifra IN ('E1','E3')"));
        db->exec(QStringLiteral("UPDATE Zaposleni SET Datum = '2024-01-31' WHERE Sifra = 'E2'"));
    }
    QStringList keys(const QString& filter, FilterOptions opts = {})
    {
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setFilter(filter);
        t.setFilterOptions(opts);
        t.setFiltered(true);
        t.open();
        return column(t, QStringLiteral("Sifra"));
    }
};

TEST_F(FilterTest, OriginalSyntaxCases)
{
    struct Case { const char* filter; QStringList expected; };
    const Case cases[] = {
        {"[Vrsta]='budzet'", {"E1", "E4"}},
        {"([godina]=2024)", {"E1", "E2", "E4"}},
        {"([Prezime]='Pe*')", {"E1", "E2"}},
        {"deo=2", {"E1", "E3"}},
        {"Vrsta=''", {"E3"}},
        {"Vrsta<>''", {"E1", "E2", "E4", "E5"}},
        {"[Sif zapos.]='A1'", {"E1"}},
        {"[Sif zapos.] = 'A1' or [Sif zapos.]='B1'", {"E1", "E3"}},
        {"([Iznos]='123.45')", {"E1"}},
        {"([Iznos]='123,4')", {"E4"}},
        {"[Iznos]>0", {"E1", "E2", "E4"}},
        {"[Iznos] < 0", {"E5"}},
        {"[Datum]='05.03.2024'", {"E1", "E3"}},
        {"([Datum]>='01.02.2024') and ([Datum]<='31.12.2024')", {"E1", "E3"}},
        {"[sindikat] <> true", {"E2", "E3", "E4"}},
        {"[sindikat] = false", {"E2"}},
        {"[sindikat]=true", {"E1", "E5"}},
        {"not ([godina]=2024)", {"E3", "E5"}},
        {"not ([sindikat]=true)", {"E2", "E3", "E4"}},
        {"([Vrsta]='budzet') and(([godina]=2024)or([deo]=2))", {"E1", "E4"}},
        {"([Prezime]='Pe*') and ([sindikat]<>true)", {"E2"}},
        {"[Prezime]='A''B'", {}},
        {"[deo]<>2", {"E2", "E4", "E5"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(QString::fromUtf8(c.filter)), c.expected) << c.filter;
}

TEST_F(FilterTest, CaseInsensitiveOptionFoldsSerbianLetters)
{
    struct Case { const char* filter; QStringList expected; };
    const Case cases[] = {
        {"[Vrsta]='budzet'", {"E1", "E4", "E5"}},
        {"[Prezime]='šarić'", {"E3"}},
        {"[Prezime]='ČOLIĆ'", {"E4"}},
        {"[Prezime]='đurić'", {"E5"}},
        {"[Prezime]='pe*'", {"E1", "E2"}},
        {"[Prezime]='PERIĆ'", {"E2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(QString::fromUtf8(c.filter), FilterOption::CaseInsensitive), c.expected) << c.filter;
    // without the option the letters must match exactly
    EXPECT_EQ(keys(QStringLiteral("[Prezime]='šarić'")), QStringList{});
}

TEST_F(FilterTest, MissingFieldAndBadSyntaxRaise)
{
    for (const char* f : {"([Naziv]='x')", "Mesec=-1", "[godina]=", "([godina]=2024", "[Datum]='32.13.2024'", "[godina]='abc'"}) {
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setFilter(QString::fromLatin1(f));
        t.setFiltered(true);
        EXPECT_THROW(t.open(), EngineError) << f;
        EXPECT_FALSE(t.active());
    }
    // setting a bad filter on an open dataset raises and keeps the old one
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setFilter(QStringLiteral("[godina]=2023"));
    t.setFiltered(true);
    t.open();
    EXPECT_THROW(t.setFilter(QStringLiteral("[Naziv]='x'")), EngineError);
    EXPECT_EQ(t.filter(), QStringLiteral("[godina]=2023"));
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(FilterTest, ValuesAreBoundNeverPasted)
{
    const CompiledFilter cf = compileFilter(QStringLiteral("[Prezime]='x'' or 1=1 --'"), [](const QString&) {
        return std::optional<FilterField>(FilterField{FieldType::Alpha, QStringLiteral("\"Prezime\"")});
    });
    EXPECT_FALSE(cf.sql.contains(QLatin1String("1=1")));
    ASSERT_EQ(cf.values.size(), 1);
    EXPECT_EQ(cf.values.first().toString(), QStringLiteral("x' or 1=1 --"));
}

TEST_F(FilterTest, TypedTextStaysOneValue)
{
    addRow("E9", "O'Brien' or 'x", {}, 2024);
    EXPECT_EQ(keys(QStringLiteral("[Prezime]=") + filterQuote(QStringLiteral("O'Brien' or 'x"))), QStringList{"E9"});
    EXPECT_EQ(keys(QStringLiteral("[Prezime]=") + filterQuote(QStringLiteral("O'B")).chopped(1) + QStringLiteral("*'")),
              QStringList{"E9"});
}

TEST_F(FilterTest, FiltersApplyToQueryResultsAndAreSharedStateOfTheDataset)
{
    Query q(db.get());
    q.setSql({QStringLiteral("select z.Sifra, z.Prezime, z.Iznos*2 as Dupl, z.sindikat"),
              QStringLiteral("from Zaposleni z"), QStringLiteral("order by z.Sifra desc")});
    q.setFilter(QStringLiteral("([Dupl] > 20) and [sindikat]<>true"));
    q.setFiltered(true);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E4"}));
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 5);
    q.setFilter(QStringLiteral("[Prezime]='P*'"));
    q.setFiltered(true);
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E2", "E1"}));
    EXPECT_THROW(q.setFilter(QStringLiteral("[Vrsta]='x'")), EngineError);
}
