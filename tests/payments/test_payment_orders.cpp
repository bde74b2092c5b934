// The payment-order tables of the year and the name an order shows: read only
// from the employee table or the code lists, with its values bound, and a
// whole model 97 reference kept in every reference column.
#include <gtest/gtest.h>
#include "app/Subsystems.h"
#include "payments/PaymentOrders.h"
#include "payments/PaymentReference.h"
#include "platform/db/Database.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"

namespace {

// Checks the name shown for a payment order and the room the order tables give to references, on
// data the fixture fills in itself. Set-up puts employees into Firma and code lists into Stalni,
// with codes repeated on purpose, and the first test asks for names through one helper. The second
// test works on Godina: it reads the declared column sizes, then writes a batch with its order and
// reads both back. The base set-up must have succeeded before p is used.
class PaymentOrdersTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        for (shell::Subsystem* s : app::Subsystems())
            s->declareTables();
        ShellDataTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so this one has to
        // stop by itself before it calls activated() or inserts anything.
        if (HasFatalFailure())
            return;
        p = &activated();
        // Code 7 exists under two statuses, so a lookup that ignored the status could return Petar
        // for Marko. Employee 8 has a NULL father's name, which in plain SQL concatenation would
        // turn the whole name NULL.
        p->Firma->exec(QStringLiteral(
            "INSERT INTO Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Ime oca\", \"Prezime\") VALUES "
            "('autor', '7', 'Petar', 'Jovan', 'Petrovic'), ('autor', '8', 'Ana', NULL, 'Anic'), "
            "('stalno', '7', 'Marko', 'Ilija', 'Maric')"));
        // Code 160 stands in two lists for the same reason, and the doubled quote stores the code
        // x'y.
        p->Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES "
                                       "('Banke', '160', 'Banka Intesa'), ('Opstine', '160', 'Stari grad'), "
                                       "('Banke', 'x''y', 'Navodnik')"));
    }
    QString name(const char* podvrsta, const char* tabela, const char* filter, const char* sifra)
    {
        return payments::OrderDisplayName(p->Firma, p->Stalni, QString::fromUtf8(podvrsta), QString::fromUtf8(tabela),
                                          QString::fromUtf8(filter), QString::fromUtf8(sifra));
    }
    // Not owned: it points at the object activated() returns by reference, and stays null if the
    // base set-up fails.
    TPodaciF* p = nullptr;
};

} // namespace

TEST_F(PaymentOrdersTest, DisplayNameReadsOnlyTheNamedTablesWithItsValuesBound)
{
    struct Case {
        const char* podvrsta;
        const char* tabela;
        const char* filter;
        const char* sifra;
        const char* name;
    };
    // An empty expectation means the kind is one that is looked up, but nothing was found or no
    // permitted table was named. An expectation equal to the code means the kind is not looked up
    // at all: 'Po bankama' with 205 gives 205. The table name, unlike the kind, may differ in
    // case, as zaposleni and Zaposleni show.
    const Case cases[] = {
        {"po autoru", "zaposleni", "autor", "7", "Petar  (Jovan) Petrovic"},
        {"po angazovanom licu", "Zaposleni", "stalno", "7", "Marko  (Ilija) Maric"},
        {"po autoru", "zaposleni", "autor", "8", "Ana  () Anic"},      // no father's name: the name still shows
        {"po autoru", "zaposleni", "autor", "9", ""},                 // no such employee
        {"po bankama", "sifrarnici", "Banke", "160", "Banka Intesa"},
        {"po opstini", "sifrarnici", "Opstine", "160", "Stari grad"},
        {"doprinos PIO", "sifrarnici", "PIO", "160", ""},
        {"po bankama", "sifrarnici", "Banke", "x'y", "Navodnik"},     // a quote is a value, not SQL
        {"po bankama", "sifrarnici", "Banke' OR '1'='1", "160", ""},
        {"po bankama", "", "Banke", "160", ""},                       // no table: no lookup
        // only the employee table and the code lists are read
        {"po bankama", "Korisnici", "Banke", "160", ""},
        {"po bankama", "Sifrarnici s; DROP TABLE Sifrarnici; --", "Banke", "160", ""},
        {"po autoru", "sifrarnici", "Banke", "160", ""},              // the code list is no employee table
        {"po bankama", "zaposleni", "autor", "7", ""},
        // other kinds show the partner code; the comparison is exact
        {"(zarada) po bankama - budzet", "sifrarnici", "Banke", "160", "160"},
        {"Po bankama", "sifrarnici", "Banke", "205", "205"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(name(c.podvrsta, c.tabela, c.filter, c.sifra), QString::fromUtf8(c.name))
            << c.podvrsta << " / " << c.tabela << " / " << c.sifra;
    EXPECT_TRUE(p->Stalni->tableExists(QStringLiteral("Sifrarnici")));
}

TEST_F(PaymentOrdersTest, AWholeModel97ReferenceIsStoredInEveryReferenceColumn)
{
    const QString ref = payments::MakeReferenceNumber(QStringLiteral("12345"), QStringLiteral("421111"),
                                                      QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("160"));
    // Two control digits, codes of 5, 6, 2, 2 and 3 digits and five hyphens: 20 + 5 = 25.
    ASSERT_EQ(ref.size(), 25);
    const QString longer = ref + QStringLiteral("-0123456789");   // a hand reference longer still
    db::Database& g = *p->Godina;
    for (const char* table : {"virmaniGl", "virmaniStavke"})
        for (const char* column : {"Poziv na broj zaduz", "Poziv na broj odobr"}) {
            const std::optional<db::TableDef> def = g.tableDef(QString::fromLatin1(table));
            ASSERT_TRUE(def.has_value()) << table;
            for (const db::FieldDef& f : def->fields) {
                if (f.name == QLatin1String(column)) {
                    // The size must hold the longer text, 25 + 11 = 36 characters, not just the 25
                    // of a made reference.
                    EXPECT_GE(f.size, longer.size()) << table << "." << column;
                }
            }
        }
    g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Gen\", \"Vrsta\", \"Poziv na broj zaduz\", \"Poziv na broj odobr\") "
                          "VALUES (1, 'ugovor o delu', :z, :o)"),
           {{QStringLiteral("z"), ref}, {QStringLiteral("o"), longer}});
    // Read before the next insert, which would change it; it is the batch's Record, to which
    // RecGla of its orders refers.
    const qint64 batch = g.lastInsertRowId();
    g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Iznos\", \"Poziv na broj zaduz\", "
                          "\"Poziv na broj odobr\") VALUES (:b, 10.5, :z, :o)"),
           {{QStringLiteral("b"), batch}, {QStringLiteral("z"), ref}, {QStringLiteral("o"), longer}});
    // an order entered by hand has no batch
    g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"Vrsta\", \"Iznos\") VALUES ('razno', 1)"));
    // The inner join drops the order without a batch, so one row comes back, with the batch's two
    // references first and the order's two after them.
    const QList<db::Row> rows = g.select(QStringLiteral(
        "SELECT g.\"Poziv na broj zaduz\", g.\"Poziv na broj odobr\", s.\"Poziv na broj zaduz\", "
        "s.\"Poziv na broj odobr\" FROM virmaniStavke s JOIN virmaniGl g ON g.\"Record\" = s.\"RecGla\""));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(0).toString(), ref);
    EXPECT_EQ(rows[0].value(1).toString(), longer);
    EXPECT_EQ(rows[0].value(2).toString(), ref);
    EXPECT_EQ(rows[0].value(3).toString(), longer);
    EXPECT_EQ(g.scalar(QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"RecGla\" IS NULL")).toInt(), 1);
}
