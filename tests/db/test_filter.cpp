/*
 * Checks the filter language of datasets: how a filter text becomes SQL with bound values, and
 * which rows remain. Where just the SQL or the error message matters, compileFilter is called
 * directly with a function that resolves field names; where rows matter, a Table or Query gets the
 * text, options and values. A filter set on a closed dataset is checked when it opens, one set on
 * an open dataset at once. FilterTest supplies five rows, and expected keys are listed in the
 * order the dataset gives them. The last test uses rows of its own and holds fields, filters and
 * locate to one reading of number text.
 */
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

namespace {
// Makes an SQL identifier of a column name, so that the number test can work out its expected rows
// by plain SQL, independently of the filter.
QString quoteFieldForTest(const QString& f) { return QLatin1Char('"') + f + QLatin1Char('"'); }
}

// The rows are chosen so that near misses differ: amounts 123.45 and 123.4, budzet in two letter
// cases, and null next to false in sindikat. Changing one of them alters the expected lists of
// many tests.
class FilterTest : public DbTest {
protected:
    void SetUp() override
    {
        // Has to come first, since adding rows needs the database that the base fixture sets up.
        DbTest::SetUp();
        // Sifra, Prezime, sindikat, godina, Vrsta, Iznos, Sif zapos.
        addRow("E1", "Petrovic", true, 2024, "budzet", 123.45, "A1");
        addRow("E2", "Perić", false, 2024, "privreda", 10, "A2");
        addRow("E3", "Šarić", {}, 2023, {}, 0, "B1");
        addRow("E4", "Čolić", {}, 2024, "budzet", 123.4, {});
        addRow("E5", "ĐURIĆ", true, 2023, "BUDZET", -5, "b2");
        // addRow gets no deo or Datum here, so they are set by SQL, with dates in the stored ISO
        // form. E4 and E5 keep no date, and deo is set for E1 and E3 alone.
        db->exec(QStringLiteral("UPDATE Zaposleni SET deo = 2, Datum = '2024-03-05' WHERE Sifra IN ('E1','E3')"));
        db->exec(QStringLiteral("UPDATE Zaposleni SET Datum = '2024-01-31' WHERE Sifra = 'E2'"));
    }
    // Gives the Sifra values of the rows that pass the filter. A new Table for each call keeps
    // filter state from leaking between cases; a bad filter raises out of open().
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
    // Several cases fix how missing values behave. Vrsta='' finds the null row E3, and both <> and
    // not (...) include null rows, where plain SQL would drop them. In the date range, comparing
    // typed text would wrongly admit E2, as 31.01.2024 sorts between 01.02.2024 and 31.12.2024 as
    // text. Others fix that a trailing star means a prefix and that keywords may touch
    // parentheses.
    const Case cases[] = {
        {"[Vrsta]='budzet'", {"E1", "E4"}},
        {"([godina]=2024)", {"E1", "E2", "E4"}},
        {"([Prezime]='Pe*')", {"E1", "E2"}},
        {"deo=2", {"E1", "E3"}},
        {"Vrsta=''", {"E3"}},
        {"Vrsta<>''", {"E1", "E2", "E4", "E5"}},
        {"[Sif zapos.]='A1'", {"E1"}},
        {"[Sif zapos.] = 'A1' or [Sif zapos.]='B1'", {"E1", "E3"}},
        {"([Iznos]='123,45')", {"E1"}},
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

// SQLite's own case folding covers ASCII letters alone, so matching Š, Č, Ć and Đ without regard
// to case needs support beyond it.
TEST_F(FilterTest, CaseInsensitiveOptionFoldsSerbianLetters)
{
    struct Case { const char* filter; QStringList expected; };
    // Folding must work on both sides: ČOLIĆ in the filter finds the stored Čolić, and đurić finds
    // the stored ĐURIĆ.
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
    // Two unknown fields, a missing value, an unclosed parenthesis, an impossible date and a text
    // that is no number.
    for (const char* f : {"([Naziv]='x')", "Mesec=-1", "[godina]=", "([godina]=2024", "[Datum]='32.13.2024'", "[godina]='abc'"}) {
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setFilter(QString::fromLatin1(f));
        t.setFiltered(true);
        // While the table is closed setFilter() accepts the text; the error comes from open(),
        // which must leave the table inactive.
        EXPECT_THROW(t.open(), EngineError) << f;
        EXPECT_FALSE(t.active());
    }
    // setting a bad filter on an open dataset raises and keeps the old one
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setFilter(QStringLiteral("[godina]=2023"));
    t.setFiltered(true);
    t.open();
    // On an open dataset the new filter is compiled at once. The old text and its two rows, E3 and
    // E5, must survive the failure.
    EXPECT_THROW(t.setFilter(QStringLiteral("[Naziv]='x'")), EngineError);
    EXPECT_EQ(t.filter(), QStringLiteral("[godina]=2023"));
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(FilterTest, ValuesAreBoundNeverPasted)
{
    // The doubled quote is one quote inside the literal, so everything up to the last quote is a
    // single value. The resolver accepts any name, as the field is not the point here.
    const CompiledFilter cf = compileFilter(QStringLiteral("[Prezime]='x'' or 1=1 --'"), [](const QString&) {
        return std::optional<FilterField>(FilterField{FieldType::Alpha, QStringLiteral("\"Prezime\"")});
    });
    EXPECT_FALSE(cf.sql.contains(QLatin1String("1=1")));
    // Asserted rather than expected, because first() in the next check needs a list that is not
    // empty.
    ASSERT_EQ(cf.values.size(), 1);
    EXPECT_EQ(cf.values.first().toString(), QStringLiteral("x' or 1=1 --"));
}

TEST_F(FilterTest, TypedTextStaysOneValue)
{
    addRow("E9", "O'Brien' or 'x", {}, 2024);
    EXPECT_EQ(keys(QStringLiteral("[Prezime]=") + filterQuote(QStringLiteral("O'Brien' or 'x"))), QStringList{"E9"});
    // Builds a prefix filter from quoted text: filterQuote gives 'O''B', chopping the last quote
    // and adding a star and a new quote gives 'O''B*'.
    EXPECT_EQ(keys(QStringLiteral("[Prezime]=") + filterQuote(QStringLiteral("O'B")).chopped(1) + QStringLiteral("*'")),
              QStringList{"E9"});
}

TEST_F(FilterTest, FiltersApplyToQueryResultsAndAreSharedStateOfTheDataset)
{
    Query q(db.get());
    q.setSql({QStringLiteral("select z.Sifra, z.Prezime, z.Iznos*2 as Dupl, z.sindikat"),
              QStringLiteral("from Zaposleni z"), QStringLiteral("order by z.Sifra desc")});
    // Dupl is Iznos*2 and exists only in the result. E2 has exactly 20 and fails the comparison,
    // E1 is excluded by sindikat true, and E4 passes with 246.8 because its null sindikat counts
    // as different from true.
    q.setFilter(QStringLiteral("([Dupl] > 20) and [sindikat]<>true"));
    q.setFiltered(true);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E4"}));
    // Switching the filter on an open query takes effect at once, and all five rows return.
    q.setFiltered(false);
    EXPECT_EQ(q.recordCount(), 5);
    q.setFilter(QStringLiteral("[Prezime]='P*'"));
    q.setFiltered(true);
    // Filtering keeps the query's descending order, hence E2 before E1.
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E2", "E1"}));
    // Vrsta is a column of Zaposleni but was not selected, so a filter on the result cannot use
    // it.
    EXPECT_THROW(q.setFilter(QStringLiteral("[Vrsta]='x'")), EngineError);
}

namespace {

// Every field of the test table as the dataset resolves it, without a database.
std::optional<FilterField> anyField(const QString& name)
{
    // Names are matched without regard to case, and the SQL name returned has its own fixed
    // spelling. An unknown name gives nullopt.
    const QString l = name.toLower();
    if (l == QLatin1String("godina")) return FilterField{FieldType::Long, QStringLiteral("\"godina\"")};
    if (l == QLatin1String("koef")) return FilterField{FieldType::Number, QStringLiteral("\"Koef\"")};
    if (l == QLatin1String("iznos")) return FilterField{FieldType::Money, QStringLiteral("\"Iznos\"")};
    // Stands for the computed column of the queries in these tests, and is the one entry that sets
    // the third member.
    if (l == QLatin1String("dupl")) return FilterField{FieldType::Number, QStringLiteral("\"Dupl\""), true};
    if (l == QLatin1String("sifra")) return FilterField{FieldType::Alpha, QStringLiteral("\"Sifra\"")};
    if (l == QLatin1String("prezime")) return FilterField{FieldType::Alpha, QStringLiteral("\"Prezime\"")};
    return std::nullopt;
}

// The message of the error that compiling `filter` raises; empty when it compiles.
QString compileError(const QString& filter)
{
    // Just EngineError is turned into text; another exception passes through and fails the calling
    // test.
    try {
        compileFilter(filter, anyField);
    } catch (const EngineError& e) {
        return e.message();
    }
    return {};
}

QString repeated(const QString& s, int n)
{
    QString out;
    // Reserving the full size first avoids repeated reallocation when 100000 copies are joined.
    out.reserve(s.size() * n);
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

} // namespace

TEST_F(FilterTest, IncompleteInputNamesThePlaceWithinTheText)
{
    // pos is a zero-based offset into the filter text. In these cases the input stops too early,
    // so it equals the text's length: "([godina]=2024" has 14 characters and the error is at 14,
    // never beyond the end.
    struct Case { const char* filter; const char* what; int pos; };
    const Case cases[] = {
        {"([godina]=2024", "missing )", 14},
        {"((([godina]=2024)", "missing )", 17},
        {"[godina]=2024 and ([Prezime]='x'", "missing )", 32},
        {"(", "value or field expected", 1},
        {"not (", "value or field expected", 5},
        {"[godina]=2024 and", "value or field expected", 17},
        {"[godina]", "operator expected", 8},
        {"[godina] is not", "null expected", 15},
        {"[godina] =", "value or field expected", 10},
    };
    for (const Case& c : cases) {
        const QString f = QString::fromLatin1(c.filter);
        // Compared as std::string so that a failing check prints readable text.
        EXPECT_EQ(compileError(f).toStdString(), QStringLiteral("Filter expression incorrectly formed (%1 at %2): %3")
                                                     .arg(QLatin1String(c.what)).arg(c.pos).arg(f).toStdString())
            << c.filter;
    }
}

TEST_F(FilterTest, TooDeepNestingIsRefusedAndModerateNestingWorks)
{
    // Parentheses, not, and both together can each drive a recursive reader deeper, so each must
    // count towards the limit; without one, 100000 levels could exhaust the stack. The last text
    // is never closed, so the limit has to act before the missing parenthesis is noticed.
    for (const QString& f : {repeated(QStringLiteral("("), 100000) + QStringLiteral("[godina]=2024") + repeated(QStringLiteral(")"), 100000),
                             repeated(QStringLiteral("not "), 100000) + QStringLiteral("[godina]=2024"),
                             repeated(QStringLiteral("not ("), 100000) + QStringLiteral("[godina]=2024"),
                             repeated(QStringLiteral("("), 100000)}) {
        const QString msg = compileError(f);
        EXPECT_TRUE(msg.startsWith(QLatin1String("Filter expression nested too deeply"))) << msg.left(80).toStdString();
        // The filter itself is at least 100000 characters long, so this message must not repeat it
        // whole.
        EXPECT_LT(msg.size(), 200);
    }
    // depths that programs build stay well inside the limit and reach SQLite in a form it parses
    EXPECT_EQ(keys(repeated(QStringLiteral("("), 100) + QStringLiteral("[godina]=2023") + repeated(QStringLiteral(")"), 100)),
              (QStringList{"E3", "E5"}));
    // An odd number of nots negates the condition, leaving the 2023 rows; the 60 in the next check
    // cancel out and leave the 2024 rows.
    EXPECT_EQ(keys(repeated(QStringLiteral("not "), 101) + QStringLiteral("[godina]=2024")), (QStringList{"E3", "E5"}));
    EXPECT_EQ(keys(repeated(QStringLiteral("not ("), 60) + QStringLiteral("[godina]=2024") + repeated(QStringLiteral(")"), 60)),
              (QStringList{"E1", "E2", "E4"}));
    // conditions that alternate "or" and "and" at every level: SQLite parses twenty levels
    auto alternating = [](int levels) {
        // Each pass wraps the text in one "or" and one "and", so twenty levels take ten passes. No
        // row has a Sifra or Prezime Q0, Q1 and so on, which makes the "or" side false and the <>
        // side true; the result is that of the innermost condition, E5.
        QString alt = QStringLiteral("[Sifra]='E5'");
        for (int i = 0; i < levels / 2; ++i)
            alt = QStringLiteral("[Sifra]='Q%1' or ([Prezime]<>'Q%1' and (%2))").arg(i).arg(alt);
        return alt;
    };
    EXPECT_EQ(keys(alternating(20)), (QStringList{"E5"}));
    // The negation has to carry through all twenty levels and give the other four rows.
    EXPECT_EQ(keys(QStringLiteral("not (") + alternating(20) + QLatin1Char(')')), (QStringList{"E1", "E2", "E3", "E4"}));
    Query q(db.get());
    // The query brings nested selects of its own, so the filter must still parse when SQLite meets
    // both nestings together.
    q.setSql({QStringLiteral("select * from (select * from (select * from Zaposleni where Sifra in (select Sifra from Zaposleni)))")});
    q.setFilter(alternating(20));
    q.setFiltered(true);
    q.open();
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E5"}));
    // Two more levels are one more pass of the helper, the smallest step it can make beyond the
    // twenty that work.
    EXPECT_TRUE(compileError(alternating(22)).startsWith(QLatin1String("Filter expression nested too deeply")));
}

// SQLite limits the depth of an expression, by default to 1000. Ten thousand terms joined pair by
// pair would form a tree about that many levels deep, so long chains must be handed over in a
// flatter form.
TEST_F(FilterTest, LongChainsOfTermsReachSqliteFlat)
{
    const int n = 10000;
    auto chain = [&](const QString& term, const QString& op, const QString& last) {
        QStringList parts;
        // The numbers run from 10000 to 19999, so no generated term equals a stored year, code or
        // name.
        for (int i = 0; i < n; ++i)
            parts << term.arg(i + 10000);
        // The term that decides the result sits in the middle, where losing or misgrouping part of
        // the chain would show.
        parts.insert(n / 2, last);
        return parts.join(op);
    };
    const QString codes = chain(QStringLiteral("[Sifra]='Q%1'"), QStringLiteral(" or "), QStringLiteral("[Sifra]='E2'"));
    // A further term at the very end must count as well, so E4 joins E2.
    EXPECT_EQ(keys(codes + QStringLiteral(" or [Sifra]='E4'")), (QStringList{"E2", "E4"}));
    EXPECT_EQ(keys(QStringLiteral("not (") + codes + QLatin1Char(')')), (QStringList{"E1", "E3", "E4", "E5"}));
    EXPECT_EQ(keys(chain(QStringLiteral("[Sifra]<>'Q%1'"), QStringLiteral(" and "), QStringLiteral("[Sifra]<>'E1'"))),
              (QStringList{"E2", "E3", "E4", "E5"}));
    // The bare "or" without blanks stands directly between two parentheses, and the terms are
    // prefix comparisons instead of plain equality.
    EXPECT_EQ(keys(chain(QStringLiteral("([Prezime]='Q%1*')"), QStringLiteral("or"), QStringLiteral("([Prezime]='Šar*')"))),
              (QStringList{"E3"}));
    // Each term tests two fields, so the chain alternates between columns and cannot be treated as
    // a list of values for one of them.
    EXPECT_EQ(keys(chain(QStringLiteral("[godina]=%1 or [Vrsta]='x%1'"), QStringLiteral(" or "), QStringLiteral("[Vrsta]='privreda'"))),
              (QStringList{"E2"}));
    // Ignoring case, <>'budzet' also excludes E5 with BUDZET. E3 stays because its missing Vrsta
    // counts as different.
    EXPECT_EQ(keys(chain(QStringLiteral("[godina]<>%1 and [Vrsta]<>'x%1'"), QStringLiteral(" and "), QStringLiteral("[Vrsta]<>'budzet'")),
                   FilterOption::CaseInsensitive),
              (QStringList{"E2", "E3"}));
    EXPECT_EQ(keys(chain(QStringLiteral("[Prezime]='q%1'"), QStringLiteral(" or "), QStringLiteral("[Prezime]='čolić'")),
                   FilterOption::CaseInsensitive),
              (QStringList{"E4"}));
    // Excluding the prefix P drops Petrovic and Perić, and the generated prefixes exclude nothing.
    EXPECT_EQ(keys(chain(QStringLiteral("[Prezime]<>'Q%1*'"), QStringLiteral(" and "), QStringLiteral("[Prezime]<>'P*'"))),
              (QStringList{"E3", "E4", "E5"}));
}

TEST_F(FilterTest, PrefixCountsCharactersAsSqliteDoes)
{
    // The first two letters take two UTF-16 units each, so this name has 3 characters but 5 units.
    // The next row puts such a letter after one of a single unit.
    addRow("E6", QString::fromUtf8("𝔸𝔹c"));
    addRow("E7", QString::fromUtf8("Ž𝔸x"));
    struct Case { const char* filter; QStringList expected; bool ci; };
    // For '𝔸𝔹*' the prefix is 2 characters; counted as 4 units it would be compared with the whole
    // name and miss E6. A prefix longer than the stored name must find nothing, and the <> form
    // must exclude E6 alone.
    const Case cases[] = {
        {"[Prezime]='𝔸𝔹*'", {"E6"}, false},
        {"[Prezime]='𝔸*'", {"E6"}, false},
        {"[Prezime]='𝔸𝔹c*'", {"E6"}, false},
        {"[Prezime]='𝔸𝔹cd*'", {}, false},
        {"[Prezime]='Ž𝔸*'", {"E7"}, false},
        {"[Prezime]='ž𝔸*'", {}, false},
        {"[Prezime]='ž𝔸*'", {"E7"}, true},
        {"[Prezime]='Čo*'", {"E4"}, false},
        {"[Prezime]='čoli*'", {"E4"}, true},
        {"[Prezime]<>'𝔸𝔹*'", {"E1", "E2", "E3", "E4", "E5", "E7"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keys(QString::fromUtf8(c.filter), c.ci ? FilterOptions(FilterOption::CaseInsensitive) : FilterOptions()),
                  c.expected)
            << c.filter;
}

TEST_F(FilterTest, MalformedNumbersAreRefusedNotReadAsZero)
{
    // The list mixes bare numbers, where the point is the decimal sign, with quoted texts, where
    // the comma is. Broken forms are tried on integer, floating, money and computed columns.
    for (const char* f : {"[godina]=1.2.3", "[Koef]=1.2.3", "[Iznos]=1.2.3", "[godina]=-.", "[Dupl]=-.", "[Dupl]>1.2.3",
                          "[Dupl]=1..2", "[Koef]=+", "[Koef]=2.5.", "[Dupl]=12abc",
                          "[Koef]='1.2.3'", "[Iznos]='1.2.3'", "[godina]='1.2.3'", "[Iznos]='12,5,0'", "[Koef]='-'",
                          "[Iznos]='123.45'"}) {   // a quoted text is read as a field reads it
        const QString msg = compileError(QString::fromLatin1(f));
        EXPECT_FALSE(msg.isEmpty()) << f;
    }
    // The forms at the edge that stay valid: a sign, a trailing point and a missing leading zero.
    for (const char* f : {"[godina]=2024", "[Koef]=-1.5", "[Dupl]>=-10", "[Dupl]=20.", "[Iznos]=+0.25", "[Dupl]=-.5"})
        EXPECT_EQ(compileError(QString::fromLatin1(f)).toStdString(), "") << f;
    Query q(db.get());
    q.setSql({QStringLiteral("select z.Sifra, z.Iznos*2 as Dupl from Zaposleni z order by z.Sifra")});
    q.setFilter(QStringLiteral("[Dupl]=-.5"));
    q.setFiltered(true);
    q.open();
    // -.5 is read as minus one half, which no row has; the negative amount of E5 doubles to -10.
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_THROW(q.setFilter(QStringLiteral("[Dupl]=0.0.0")), EngineError);
    // The filter works again after the refused one; 246.9 is twice the 123.45 of E1.
    q.setFilter(QStringLiteral("[Dupl]=246.9"));
    EXPECT_EQ(column(q, QStringLiteral("Sifra")), (QStringList{"E1"}));
}

TEST_F(FilterTest, PlaceholdersBindValuesOfEveryType)
{
    addRow("E9", "O'Brien' or 'x", {}, 2024);
    // This surname really ends in a star, so a bound value taken as a pattern would also find
    // Petrovic and Perić.
    addRow("E10", "Pe*", {}, 2022);
    struct Case { const char* filter; Params values; QStringList expected; bool ci; };
    // Rows come in the order they were added, so E10 follows E9 and E2. A null parameter finds the
    // rows without a value, where "= NULL" in SQL would find none. Money is given as a double, a
    // Currency and a text with a comma, and each must reach the same stored amount.
    const Case cases[] = {
        {"[Prezime]=:p", {{"p", QStringLiteral("O'Brien' or 'x")}}, {"E9"}, false},
        {"[Prezime] = :p", {{"p", QStringLiteral("Pe*")}}, {"E10"}, false},          // a bound value is never a pattern
        {"[Prezime]<>:p", {{"p", QStringLiteral("Pe*")}}, {"E1", "E2", "E3", "E4", "E5", "E9"}, false},
        {"[Prezime]=:p*", {{"p", QStringLiteral("Pe")}}, {"E1", "E2", "E10"}, false},  // ":p*" is a prefix
        {"[Prezime]=:p*", {{"p", QStringLiteral("O'B")}}, {"E9"}, false},
        {"[Prezime]<>:p*", {{"p", QStringLiteral("P")}}, {"E3", "E4", "E5", "E9"}, false},
        {"[Prezime]=:p*", {{"p", QString::fromUtf8("čol")}}, {"E4"}, true},
        {"[Prezime]=:p", {{"p", QString::fromUtf8("ŠARIĆ")}}, {"E3"}, true},
        {"[godina]=:g and [deo]=:D", {{"G", 2024}, {"d", 2}}, {"E1"}, false},      // names without regard to case
        {"([godina]=:g) or ([Iznos]>:g)", {{"g", 2023}}, {"E3", "E5"}, false},      // one name, one value
        {"[godina]=:g", {{"g", QStringLiteral("2023")}}, {"E3", "E5"}, false},
        {"[Iznos]=:i", {{"i", 123.45}}, {"E1"}, false},
        {"[Iznos]=:i", {{"i", QVariant::fromValue(core::Currency::fromDouble(123.4))}}, {"E4"}, false},
        {"[Iznos]=:i", {{"i", QString::fromUtf8("123,4")}}, {"E4"}, false},
        {"[Datum]=:d", {{"d", QDate(2024, 3, 5)}}, {"E1", "E3"}, false},
        {"[Datum]<:d", {{"d", QStringLiteral("01.02.2024")}}, {"E2"}, false},
        {"[sindikat]=:s", {{"s", true}}, {"E1", "E5"}, false},
        {"[sindikat]<>:s", {{"s", true}}, {"E2", "E3", "E4", "E9", "E10"}, false},
        {"[Vrsta]=:v", {{"v", QVariant()}}, {"E3", "E9", "E10"}, false},            // null and '' are no value
        {"[Vrsta]=:v", {{"v", QString()}}, {"E3", "E9", "E10"}, false},
        {":v=[Vrsta]", {{"v", QStringLiteral("budzet")}}, {"E1", "E4"}, false},
    };
    for (const Case& c : cases) {
        Table t(db.get(), QStringLiteral("Zaposleni"));
        // The table is set up here because keys() takes no values; text and values are handed over
        // in one call.
        t.setFilter(QString::fromUtf8(c.filter), c.values);
        if (c.ci) t.setFilterOptions(FilterOption::CaseInsensitive);
        t.setFiltered(true);
        t.open();
        EXPECT_EQ(column(t, QStringLiteral("Sifra")), c.expected) << c.filter;
    }
}

TEST_F(FilterTest, PlaceholderErrorsAndNewValuesForTheSameText)
{
    // In turn: no value for a name, a text that is no number, a colon without a name, a star on an
    // integer field, and a star with a comparison other than = or <>.
    for (const auto& [f, values] : std::vector<std::pair<const char*, Params>>{
             {"[Prezime]=:p", {}}, {"[godina]=:g", {{"g", QStringLiteral("abc")}}}, {"[godina]=:", {}},
             {"[godina]=:g*", {{"g", 2024}}}, {"[Prezime]>:p*", {{"p", QStringLiteral("P")}}}}) {
        Table t(db.get(), QStringLiteral("Zaposleni"));
        t.setFilter(QString::fromLatin1(f), values);
        t.setFiltered(true);
        EXPECT_THROW(t.open(), EngineError) << f;
    }
    try {
        compileFilter(QStringLiteral("[Prezime]=:naziv"), anyField, {}, {});
        // Reached only when nothing was raised, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message().toStdString(), "Filter parameter ':naziv' has no value: [Prezime]=:naziv");
    }
    // the same text with other values filters again; a failing value keeps the old ones
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.setFilter(QStringLiteral("[godina]=:g"), {{QStringLiteral("g"), 2023}});
    t.setFiltered(true);
    t.open();
    EXPECT_EQ(column(t, QStringLiteral("Sifra")), (QStringList{"E3", "E5"}));
    // The text is unchanged, so comparing the text alone would wrongly skip this refilter.
    t.setFilter(QStringLiteral("[godina]=:g"), {{QStringLiteral("g"), 2024}});
    EXPECT_EQ(column(t, QStringLiteral("Sifra")), (QStringList{"E1", "E2", "E4"}));
    // The text x is no year. The table must keep both the old value 2024 and its three rows, not
    // just one of them.
    EXPECT_THROW(t.setFilter(QStringLiteral("[godina]=:g"), {{QStringLiteral("g"), QStringLiteral("x")}}), EngineError);
    EXPECT_EQ(t.filterValues().value(QStringLiteral("g")).toInt(), 2024);
    EXPECT_EQ(t.recordCount(), 3);
    // text alone drops the values
    t.setFilter(QStringLiteral("[godina]=2023"));
    EXPECT_TRUE(t.filterValues().isEmpty());
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(FilterTest, QuotedValueMatchesOnlyItself)
{
    // every value, stars and quotes included, quoted for an exact match finds its own row alone
    const QStringList values{QStringLiteral("AB*"), QStringLiteral("AB**"), QStringLiteral("*"), QStringLiteral("**"),
                             QStringLiteral("x'*"), QStringLiteral("'"), QStringLiteral("A*B"), QStringLiteral("AB")};
    for (int i = 0; i < values.size(); ++i)
        addRow(QStringLiteral("Q%1").arg(i), values.at(i));
    for (int i = 0; i < values.size(); ++i) {
        // filterQuote has to keep a star at the end from acting as a wildcard: quoted plainly, AB*
        // would also find AB** and AB.
        EXPECT_EQ(keys(QStringLiteral("[Prezime]=") + filterQuote(values.at(i))), QStringList{QStringLiteral("Q%1").arg(i)})
            << values.at(i).toStdString();
        // filterQuote is not told the filter options, so the same quoted text must match exactly
        // with partial comparison switched off too.
        EXPECT_EQ(keys(QStringLiteral("[Prezime]=") + filterQuote(values.at(i)), FilterOption::NoPartialCompare),
                  QStringList{QStringLiteral("Q%1").arg(i)})
            << values.at(i).toStdString();
        // Everything but the one row remains: 5 rows of the fixture plus 8 added here, less 1, is
        // 12.
        EXPECT_EQ(keys(QStringLiteral("[Prezime]<>") + filterQuote(values.at(i))).size(), 5 + values.size() - 1);
    }
    EXPECT_EQ(filterQuote(QStringLiteral("O'B")), QStringLiteral("'O''B'"));
    // written by hand, a trailing star is still a prefix
    EXPECT_EQ(keys(QStringLiteral("[Prezime]='AB*'")), (QStringList{"Q0", "Q1", "Q7"}));
    // Before the final wildcard a doubled star stands for one real star, so this is the prefix
    // AB*. AB* and AB** start with it, AB does not.
    EXPECT_EQ(keys(QStringLiteral("[Prezime]='AB***'")), (QStringList{"Q0", "Q1"}));
}

// A number text means one thing in a field, in a filter (quoted or bound) and
// in a locate: the same value, or the same refusal.
TEST_F(DbTest, NumberTextIsOneValueInFieldFilterAndLocate)
{
    // The amounts are picked so that different readings of one text find different rows: 12.500 is
    // C when the point separates thousands and B when it is a decimal sign.
    db->exec(QStringLiteral("INSERT INTO Zaposleni (Sifra, Iznos, Koef, godina) VALUES "
                            "('A', 0.125, 0.125, 125), ('B', 12.5, 12.5, 12), ('C', 12500, 12500, 12500), "
                            "('D', 1234.5, 1234.5, 1234), ('E', 125, 125, 0)"));
    const char* texts[] = {"0.125", "12.500", "12,500", "1.234,5", "0,125", "12500", "12.5", "1e5", " 12,5 ", "125", "1.234"};
    // The three columns have different types, and each may accept or refuse a text in its own way.
    for (const char* fieldName : {"Iznos", "Koef", "godina"}) {
        const QString field = QString::fromLatin1(fieldName);
        for (const char* raw : texts) {
            const QString text = QString::fromUtf8(raw);
            const std::string where = std::string(fieldName) + " '" + raw + "'";
            // the field, as a window or an import stores the text
            std::optional<double> value;
            {
                Table t(db.get(), QStringLiteral("Zaposleni"));
                t.open();
                t.insert();
                try {
                    // Assignment and reading share the try block, so value is set only if both
                    // succeed.
                    t[field].setAsString(text);
                    value = t[field].asFloat();
                } catch (const EngineError&) {
                }
                // Reached after success and refusal alike, and drops the new row so that it cannot
                // turn up in the searches below.
                t.cancel();
            }
            QStringList want;
            if (value) {
                // The expected rows come from SQL with the number the field arrived at, so the
                // filter under test plays no part in them. They are ordered because the first one
                // is compared with the row that locate stops at.
                const QList<Row> rows = db->select(QStringLiteral("select Sifra from Zaposleni where %1 = :v order by Sifra")
                                                       .arg(quoteFieldForTest(field)), {{QStringLiteral("v"), *value}});
                for (const Row& r : rows) want << r.value(0).toString();
            }
            auto filtered = [&](const QString& filter, const Params& values) {
                Table t(db.get(), QStringLiteral("Zaposleni"));
                t.setFilter(filter, values);
                t.setFiltered(true);
                t.open();
                return column(t, QStringLiteral("Sifra"));
            };
            // The text is put between the quotes as it stands, which works because none of the
            // texts contains a quote.
            const QString quoted = QStringLiteral("[%1] = '%2'").arg(field, text);
            const QString bound = QStringLiteral("[%1] = :v").arg(field);
            Table loc(db.get(), QStringLiteral("Zaposleni"));
            loc.open();
            if (value) {
                EXPECT_EQ(filtered(quoted, {}), want) << where;
                EXPECT_EQ(filtered(bound, {{QStringLiteral("v"), text}}), want) << where;
                // An accepted number that no row holds must give false, not an error.
                EXPECT_EQ(loc.locate(field, text), !want.isEmpty()) << where;
                if (!want.isEmpty()) {
                    EXPECT_EQ(loc[QStringLiteral("Sifra")].asString(), want.first()) << where;
                }
            } else {
                // What the field refuses must raise here too; an empty result would hide the
                // refusal as a search without hits.
                EXPECT_THROW(filtered(quoted, {}), EngineError) << where;
                EXPECT_THROW(filtered(bound, {{QStringLiteral("v"), text}}), EngineError) << where;
                EXPECT_THROW(loc.locate(field, text), EngineError) << where;
            }
        }
    }
}
