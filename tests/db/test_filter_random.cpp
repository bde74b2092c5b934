// Random filters against the compiler: every condition built of comparisons
// must select exactly the rows that its comparisons select, combined by set
// algebra (comparisons are two-valued); mangled input must either compile to
// SQL that SQLite runs or raise the filter's own errors.
#include <QRandomGenerator>
#include <QSet>
#include "DbFixture.h"
#include "platform/core/Currency.h"
#include "platform/db/Filter.h"

using namespace db;
using dbtest::DbTest;

namespace {

// A name already in `to` would be overwritten. Conditions can still be joined freely, because
// param() gives each value of one Generator a name of its own.
void merge(Params& to, const Params& from)
{
    for (auto it = from.constBegin(); it != from.constEnd(); ++it)
        to.insert(it.key(), it.value());
}

// One comparison and the parameter values its text names; `values` stays empty when the comparison
// is written with a literal.
struct Leaf {
    QString text;
    Params values;
};

// Writes random comparisons from a seed, so a failing condition comes up again on the next run of
// the same build. One instance should serve a whole condition, since parameter names are unique
// only within it.
class Generator {
public:
    explicit Generator(quint32 seed) : m_rng(seed) {}

    // Gives 0 to n - 1, so n must be positive and a list handed to oneOf() must not be empty.
    int pick(int n) { return int(m_rng.bounded(n)); }
    bool chance(int percent) { return pick(100) < percent; }
    template <typename T>
    const T& oneOf(const QList<T>& l) { return l.at(pick(int(l.size()))); }

    // May be empty, so it must not be the only thing between two words.
    QString ws() { return oneOf(QList<QString>{QString(), QStringLiteral(" "), QStringLiteral("  "), QStringLiteral("\t")}); }
    QString kw(const char* k)
    {
        QString s = QString::fromLatin1(k);
        return chance(30) ? s.toUpper() : s;
    }
    QString field(const char* name)
    {
        const QString n = QString::fromUtf8(name);
        // A name with a space or a dot, such as "Sif zapos.", is put in brackets without a draw.
        // Other names go bare about 30 times in 100.
        return !n.contains(QLatin1Char(' ')) && !n.contains(QLatin1Char('.')) && chance(30) ? n : QLatin1Char('[') + n + QLatin1Char(']');
    }
    QString op(bool equalityOnly)
    {
        static const QList<QString> eq{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!=")};
        static const QList<QString> all{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"), QStringLiteral(">"),
                                        QStringLiteral("<="), QStringLiteral(">=")};
        // The two lists overlap on purpose of weight: "=" comes up 1/2 * 1/3 + 1/2 * 1/6 = 1/4 of
        // the time, "<" only 1/2 * 1/6 = 1/12. "!=" is in the first list alone.
        return equalityOnly || chance(50) ? oneOf(eq) : oneOf(all);
    }
    // Stores v under the bare name and returns the name as the condition writes it: the key "p3"
    // goes with ":p3", or with ":p3*" when star is set. The star is never part of the key.
    QString param(Params& values, const QVariant& v, bool star = false)
    {
        const QString name = QStringLiteral("p%1").arg(m_param++);
        values.insert(name, v);
        return QLatin1Char(':') + name + (star ? QStringLiteral("*") : QString());
    }

    // One comparison, written in one of the ways the syntax allows.
    Leaf leaf()
    {
        // Many of these texts meet values planted by SetUp(), among them stars, a quote, letters
        // that differ only in case, and characters that take two UTF-16 units.
        static const QList<QString> texts{
            QStringLiteral("Pe"), QStringLiteral("Pe*"), QStringLiteral("Petrovic"), QStringLiteral("A**"), QStringLiteral("A*"),
            QStringLiteral("*"), QString::fromUtf8("Š"), QString::fromUtf8("šarić"), QString::fromUtf8("𝔸"), QString::fromUtf8("𝔸𝔹c"),
            QStringLiteral("x'y"), QStringLiteral("budzet"), QStringLiteral("BUDZET"), QStringLiteral("E1"), QStringLiteral("E1*"),
            QString(), QStringLiteral("a\"b"), QString::fromUtf8("Čo")};
        Leaf l;
        QString o;
        // Three of the nine draws are text comparisons; each other kind gets one, with 8 falling
        // to the default.
        switch (pick(9)) {
        case 0: case 1: case 2: {   // text
            static const char* const fields[] = {"Sifra", "Prezime", "Vrsta", "Sif zapos.", "Opis (sastav)"};
            const QString f = field(fields[pick(5)]);
            const QString v = oneOf(texts);
            o = op(false);
            QString lit;
            switch (pick(4)) {
            case 0: lit = filterQuote(v); break;
            // Takes off the closing quote and puts it back after a star, so that the star lands
            // inside the literal.
            case 1: lit = filterQuote(v).chopped(1) + QStringLiteral("*'"); break;
            // The star is tried only with "=" and "<>"; a parameter after "!=" or an ordering
            // operator is written without it.
            case 2: lit = param(l.values, v, (o == QLatin1String("=") || o == QLatin1String("<>")) && chance(40)); break;
            // Quotes by hand, doubling only the quote: x'y becomes 'x''y', and a star in the value
            // stays as it is, unlike a text passed through filterQuote().
            default: { QString q = v; q.replace(QLatin1Char('\''), QStringLiteral("''")); lit = QLatin1Char('\'') + q + QLatin1Char('\''); }
            }
            // With the literal in front the operator has to be turned round to keep the meaning:
            // Prezime < 'Pe' is written 'Pe' > Prezime.
            l.text = chance(15) ? lit + ws() + mirror(o) + ws() + f : f + ws() + o + ws() + lit;
            break;
        }
        case 3: {   // whole numbers
            const QString f = field(chance(50) ? "godina" : "deo");
            static const QList<QString> nums{QStringLiteral("2024"), QStringLiteral("2023"), QStringLiteral("2"), QStringLiteral("-1"),
                                             QStringLiteral("0"), QStringLiteral("2023.5"), QStringLiteral("'2024'"), QStringLiteral("+2")};
            o = op(false);
            // The list is a temporary that lives to the end of this statement; param() has copied
            // the chosen value into l.values by then. A null QVariant is among the choices.
            l.text = f + ws() + o + ws() + (chance(25) ? param(l.values, oneOf(QList<QVariant>{2024, 2, 2023.5, QVariant()})) : oneOf(nums));
            break;
        }
        case 4: {   // money and numbers
            const QString f = field(chance(50) ? "Iznos" : "Koef");
            static const QList<QString> nums{QStringLiteral("123.45"), QStringLiteral("'123,4'"), QStringLiteral("0"), QStringLiteral("-5"),
                                             QStringLiteral("10"), QStringLiteral("'1.234,5'"), QStringLiteral(".5"), QStringLiteral("-.5")};
            QString v = oneOf(nums);
            if (v == QLatin1String(".5")) v = QStringLiteral("0.5");   // a bare ".5" is a name
            o = op(false);
            l.text = f + ws() + o + ws() +
                     (chance(25) ? param(l.values, oneOf(QList<QVariant>{123.45, QVariant::fromValue(core::Currency::fromDouble(-5)),
                                                                         QStringLiteral("123,4"), 0.5}))
                                 : v);
            break;
        }
        case 5: {   // dates
            static const QList<QString> dates{QStringLiteral("'05.03.2024'"), QStringLiteral("'2024-01-31'"), QStringLiteral("'01.02.2024'"),
                                              QStringLiteral("''")};
            o = op(false);
            l.text = field("Datum") + ws() + o + ws() +
                     (chance(30) ? param(l.values, oneOf(QList<QVariant>{QDate(2024, 3, 5), QStringLiteral("31.01.2024"), QVariant()}))
                                 : oneOf(dates));
            break;
        }
        case 6: {   // logicals
            // Logical fields are compared for equality only, so no ordering operator is drawn.
            o = op(true);
            l.text = field("sindikat") + ws() + o + ws() +
                     (chance(30) ? param(l.values, chance(50)) : kw(chance(50) ? "true" : "false"));
            break;
        }
        case 7: {   // null tests and field against field
            if (chance(50)) {
                static const char* const fields[] = {"Vrsta", "sindikat", "Datum", "Prezime"};
                // Fixed spaces instead of ws(), whose empty result would run the field name and
                // the keywords together.
                l.text = field(fields[pick(4)]) + QLatin1Char(' ') + kw("is") + (chance(50) ? QLatin1Char(' ') + kw("not") : QString()) +
                         QLatin1Char(' ') + kw("null");
            } else {
                l.text = field("godina") + ws() + op(false) + ws() + field(chance(50) ? "deo" : "Iznos");
            }
            break;
        }
        default: {   // blank values
            static const char* const fields[] = {"Vrsta", "Prezime", "Sif zapos."};
            l.text = field(fields[pick(3)]) + ws() + op(false) + ws() + QStringLiteral("''");
            break;
        }
        }
        return l;
    }

    // Swaps the sides of a comparison; it does not negate it. "<" becomes ">", not ">=", and the
    // equality operators come back unchanged.
    static QString mirror(const QString& op)
    {
        if (op == QLatin1String("<")) return QStringLiteral(">");
        if (op == QLatin1String(">")) return QStringLiteral("<");
        if (op == QLatin1String("<=")) return QStringLiteral(">=");
        if (op == QLatin1String(">=")) return QStringLiteral("<=");
        return op;
    }

private:
    QRandomGenerator m_rng;
    // Only ever counts up, also across conditions, which is what keeps the names apart when
    // merge() joins values.
    int m_param = 0;
};

// A condition and the rows it must select.
struct Expr {
    // Written without outer parentheses; whoever puts it inside a larger condition must add them.
    QString text;
    Params values;
    QSet<QString> rows;
};

class FilterRandomTest : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as the rows below are written through the fixture's
        // database.
        DbTest::SetUp();
        addRow("E1", "Petrovic", true, 2024, "budzet", 123.45, "A1");
        addRow("E2", QString::fromUtf8("Perić"), false, 2024, "privreda", 10, "A2");
        addRow("E3", QString::fromUtf8("Šarić"), {}, 2023, {}, 0, "B1");
        addRow("E4", QString::fromUtf8("Čolić"), {}, 2024, "budzet", 123.4, {});
        addRow("E5", QString::fromUtf8("ĐURIĆ"), true, 2023, "BUDZET", -5, "b2");
        addRow("E6", QStringLiteral("A*"), false, 2, "A**", 1234.5, "A*");
        addRow("E7", QStringLiteral("A**"), {}, -1, "*", 0.5, "*");
        addRow("E8", QString::fromUtf8("𝔸𝔹c"), true, 0, QString::fromUtf8("𝔸"), 0, "x'y");
        addRow("E9", QStringLiteral("x'y"), false, 2023, "a\"b", 123.4, {});
        addRow("E10", QStringLiteral("Pe*"), {}, 2024, "E1*", 10, "E1");
        // These updates plant values that the literals in leaf() can hit: 2 for deo, 0.5 and -5
        // for Koef, and the dates 2024-03-05 and 2024-01-31.
        db->exec(QStringLiteral("UPDATE Zaposleni SET deo = 2, Datum = '2024-03-05', Koef = 0.5 WHERE Sifra IN ('E1','E3','E8')"));
        db->exec(QStringLiteral("UPDATE Zaposleni SET deo = 1, Datum = '2024-01-31', Koef = -5, \"Opis (sastav)\" = 'Pe' WHERE Sifra IN ('E2','E6')"));
        db->exec(QStringLiteral("UPDATE Zaposleni SET \"Opis (sastav)\" = 'budzet' WHERE Sifra = 'E9'"));
        table = std::make_unique<Table>(db.get(), QStringLiteral("Zaposleni"));
        table->open();
        // The codes are collected before filtering is turned on, so `all` holds the whole table.
        // expr() needs that for its complements.
        for (table->first(); !table->eof(); table->next())
            all << (*table)[QStringLiteral("Sifra")].asString();
        table->setFiltered(true);
    }
    void TearDown() override
    {
        // The table was given a plain pointer to the database, so it goes before the base class
        // tears its own things down.
        table.reset();
        DbTest::TearDown();
    }

    // Runs a filter and returns the codes it lets through. Filtering is already on, so setting the
    // text is enough, and it stays set until the next call. Errors pass to the caller, which the
    // mangled input test relies on. Being a set, the result shows neither the order of rows nor a
    // row met twice.
    QSet<QString> select(const QString& text, const Params& values)
    {
        table->setFilter(text, values);
        QSet<QString> out;
        for (table->first(); !table->eof(); table->next())
            out << (*table)[QStringLiteral("Sifra")].asString();
        return out;
    }

    // The expected rows of a single comparison are what the filter selects for it alone. The tests
    // therefore judge how comparisons combine, not whether one comparison is right by itself.
    Expr leafExpr(Generator& g)
    {
        const Leaf l = g.leaf();
        Expr e{l.text, l.values, {}};
        auto it = cache.constFind(l.text);
        // Only comparisons without parameters are reused: a text such as "deo = :p4" does not tell
        // which value it was run with.
        if (it != cache.constEnd() && l.values.isEmpty())
            e.rows = *it;
        else
            e.rows = select(l.text, l.values);
        if (l.values.isEmpty())
            cache.insert(l.text, e.rows);
        return e;
    }

    // Builds text and expected rows side by side, going one level down per call until depth is 0
    // or a 25 in 100 draw ends it early with a leaf.
    Expr expr(Generator& g, int depth)
    {
        if (depth == 0 || g.chance(25))
            return leafExpr(g);
        const int kind = g.pick(5);
        if (kind == 0) {
            Expr inner = expr(g, depth - 1);
            Expr e;
            e.text = g.kw("not") + QStringLiteral(" (") + inner.text + QLatin1Char(')');
            e.values = inner.values;
            // A plain complement is right only because a comparison is either true or false, also
            // on a null. If the inner condition selects three of the ten rows, this expects the
            // other seven.
            e.rows = all - inner.rows;
            return e;
        }
        // After 0 is taken by "not", 1 and 3 give "or", 2 and 4 give "and".
        const bool isOr = kind % 2;
        // mostly short runs, now and then a long one (an IN list, a split chain)
        const int n = g.chance(5) ? 40 + g.pick(300) : 2 + g.pick(3);
        Expr e;
        // Start from the set that changes nothing: no rows for a union, all rows for an
        // intersection.
        e.rows = isOr ? QSet<QString>() : all;
        for (int i = 0; i < n; ++i) {
            // Long runs take leaves only; recursing under hundreds of terms at each level would
            // make the condition explode in size.
            Expr k = n > 10 ? leafExpr(g) : expr(g, depth - 1);
            if (i > 0)
                e.text += g.ws() + QLatin1Char(' ') + g.kw(isOr ? "or" : "and") + QLatin1Char(' ') + g.ws();
            // The parentheses keep each term whole, so that the text groups as the sets do
            // whatever the precedence of "and" and "or".
            e.text += QLatin1Char('(') + k.text + QLatin1Char(')');
            merge(e.values, k.values);
            if (isOr) e.rows |= k.rows;
            else e.rows &= k.rows;
        }
        return e;
    }

    // A QSet has no dependable order; sorted lists make a mismatch readable. The order is that of
    // text, so E10 comes before E2.
    static QStringList sorted(const QSet<QString>& s)
    {
        QStringList l(s.begin(), s.end());
        l.sort();
        return l;
    }

    std::unique_ptr<Table> table;
    QSet<QString> all;
    // Rows by comparison text, good only for the filter options in force when they were selected.
    QHash<QString, QSet<QString>> cache;
};

// Knows the filter's errors by their wording, so a changed message must be changed here too. An
// error of SQLite's own that gets through matches none of these and fails the test.
bool isFilterError(const QString& m)
{
    return m.startsWith(QLatin1String("Filter expression incorrectly formed (")) ||
           m.startsWith(QLatin1String("Filter expression nested too deeply")) ||
           m.startsWith(QLatin1String("Filter parameter ':")) || m.startsWith(QLatin1String("Field '")) ||
           (m.startsWith(QLatin1Char('\'')) && m.contains(QLatin1String("' is not a valid value for field '")));
}

} // namespace

TEST_F(FilterRandomTest, ConditionsSelectWhatTheirComparisonsSelect)
{
    for (const FilterOptions opts : {FilterOptions(), FilterOptions(FilterOption::CaseInsensitive)}) {
        table->setFilterOptions(opts);
        // The same text may select other rows once case is ignored, so nothing is carried over
        // between the options.
        cache.clear();
        Generator g(opts ? 7 : 11);
        for (int i = 0; i < 200; ++i) {
            const Expr e = expr(g, 4);
            // The whole condition is compiled and run once here, against rows worked out from its
            // parts. The text is cut in the report because long runs make it very long.
            EXPECT_EQ(sorted(select(e.text, e.values)), sorted(e.rows)) << e.text.left(2000).toStdString();
        }
    }
}

TEST_F(FilterRandomTest, MangledInputRaisesOnlyFilterErrors)
{
    static const QList<QString> pieces{
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral(" not "), QStringLiteral(" and "), QStringLiteral(" or "),
        QStringLiteral("'"), QStringLiteral("\""), QStringLiteral("["), QStringLiteral("]"), QStringLiteral(":"), QStringLiteral(":p0"),
        QStringLiteral(":x*"), QStringLiteral("*"), QStringLiteral("1.2.3"), QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."),
        QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("!"), QStringLiteral(" is "), QStringLiteral(" null"),
        QString::fromUtf8("𝔸"), QString(QChar(0xD800)), QString(QChar(0)), QStringLiteral("?"), QStringLiteral("--"), QStringLiteral(";"),
        QStringLiteral("\"x\""), QStringLiteral("[Prezime]"), QStringLiteral("true"), QStringLiteral("1e5"), QStringLiteral("٣")};
    Generator g(3);
    int compiled = 0, refused = 0;
    for (int i = 0; i < 6000; ++i) {
        const Leaf a = g.leaf(), b = g.leaf();
        // Starts from a well-formed condition, so that one or two small changes often leave
        // something that nearly compiles.
        QString text = QLatin1Char('(') + a.text + QStringLiteral(") and not (") + b.text + QLatin1Char(')');
        Params values = a.values;
        merge(values, b.values);
        for (int m = 1 + g.pick(2); m > 0; --m) {
            // One past the last index is allowed, so a piece can also be added at the very end; a
            // removal there does nothing.
            const int at = g.pick(int(text.size()) + 1);
            switch (g.pick(3)) {
            case 0: text.insert(at, g.oneOf(pieces)); break;
            // Removes 1 to 3 UTF-16 units, which can split a surrogate pair, a quoted text or a
            // parameter name.
            case 1: text.remove(at, 1 + g.pick(3)); break;
            default: text.insert(at, QChar(char16_t(g.pick(0x250))));
            }
        }
        // Only EngineError counts as a refusal; an exception of another type leaves the loop and
        // fails the test.
        try {
            select(text, values);
            ++compiled;
        } catch (const EngineError& e) {
            ++refused;
            EXPECT_TRUE(isFilterError(e.message())) << text.toStdString() << "\n -> " << e.message().toStdString();
            // Bounds the message by the input: for a text of 50 units it must stay under 250.
            EXPECT_LT(e.message().size(), text.size() + 200) << e.message().toStdString();
        }
    }
    // Guards against a test that proves nothing: of the 6000 rounds, both outcomes must turn up
    // often enough.
    EXPECT_GT(compiled, 200);
    EXPECT_GT(refused, 300);
}
