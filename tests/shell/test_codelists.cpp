// Codes, numbering and the rules of the shared code lists.
#include <gtest/gtest.h>
#include "app/Subsystems.h"
#include "platform/db/Database.h"
#include "platform/db/testing/Workstations.h"
#include "shell/Messages.h"
#include "shell/CodeListRules.h"
#include "shell/Services.h"
#include "tests/shell/ShellDataTest.h"

// Checks how the shared code lists build their codes, number new rows and refuse changes that
// would break references. Most tests store rows with plain SQL, refresh the datasets so that these
// rows are seen, and then act through the datasets as a user would. Answers to message boxes are
// queued before the call that raises them, and the titles are read afterwards. Tests about refused
// deletes first declare where the subsystems use the codes, because the search for uses works from
// those declarations. Other workstations and other firms are played by further database
// connections to the same folders.
TEST(ComposeCode, PadsTheMainPartToTheWidthAndAddsTheSuffix)
{
    // An invalid QVariant stands for a main part that is not filled in.
    struct Case { QVariant gla; const char* suf; int width; const char* code; };
    // The width is a minimum for the main part alone: 7 with width 3 gives "007" and the suffix
    // follows as a fourth character, while 1234 is not cut. A main part without a value counts as
    // zero, hence "000B".
    const Case cases[] = {
        {7, "A", 3, "007A"}, {1234, "", 3, "1234"}, {QVariant(), "B", 3, "000B"}, {12, "", 5, "00012"},
        {1, "", 2, "01"},    {123, "A", 2, "123A"}, {42, "", 3, "042"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::ComposeCode(c.gla, QString::fromLatin1(c.suf), c.width), QString::fromLatin1(c.code))
            << c.gla.toString().toStdString() << "/" << c.suf << "/" << c.width;
}

class CodeListTest : public ShellDataTest {
protected:
    // Set in the constructor because gtest builds the fixture before it calls SetUp, so the owners
    // are known by the time the data is prepared.
    CodeListTest() { codeListOwners = app::Subsystems(); }
    // Firm 2 "Druga" with its year 2023 in the firm list; the year's folder,
    // whose tables of `tables` ({"FinStavke", "(\"Sifra partnera\" TEXT)"})
    // replace whatever the template holds.
    QString secondFirmsYear(const QList<std::pair<const char*, const char*>>& tables)
    {
        TPodaciF& p = podaci();
        const QString y = makeYear(2, 2023);
        p.Stalni->exec(QStringLiteral("INSERT INTO Firme (\"Broj\", \"Naziv firme\") VALUES (2, 'Druga')"));
        // A year points to its firm by the firm's "Record" value, not by its number, so the value
        // has to be read back after the insert.
        const QVariant rec = p.Stalni->scalar(QStringLiteral("SELECT \"Record\" FROM Firme WHERE \"Broj\" = 2"));
        p.Stalni->exec(QStringLiteral("INSERT INTO Godine (\"Godina\", \"Rec Fir\") VALUES (2023, :r)"), {{QStringLiteral("r"), rec}});
        // A connection for this function only; it closes on return, and the caller gets just the
        // folder.
        db::Database other(QStringLiteral("Druga"), db::DatabaseKind::Godina);
        other.setFolder(y);
        other.open();
        for (const auto& [table, columns] : tables) {
            // The old table is dropped first so that its columns are exactly the ones given. For
            // FinStavke the second statement reads CREATE TABLE FinStavke ("Sifra partnera" TEXT).
            other.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QLatin1String(table)));
            other.exec(QStringLiteral("CREATE TABLE %1 %2").arg(QLatin1String(table), QLatin1String(columns)));
        }
        return y;
    }
};

// The uses of the shell's codes that the program's subsystems declare (the
// chart of accounts, invoices, goods, the journal).
static void declareTheProgramsCodeUses(TPodaciF& p)
{
    // Each subsystem adds its own uses to the same data module, so this runs before the first
    // delete that should be checked against them.
    for (shell::Subsystem* s : app::Subsystems())
        p.DeclareCodeUses(s->codeUses());
}

// The code is put together while the row is being edited: setting either part changes "Sifra" at
// once, without a post.
TEST_F(CodeListTest, ComposeSifraOnARecord)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    p.Valute->append();
    p.Valute->fieldByName(QStringLiteral("Sifra Gla")).setValue(7);
    p.Valute->fieldByName(QStringLiteral("Sifra Suf")).setValue(QStringLiteral("A"));
    EXPECT_EQ(p.Valute->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("007A"));
    // Both parts change here, so the expected text shows that the old suffix is gone and that four
    // digits pass the width of three.
    p.Valute->fieldByName(QStringLiteral("Sifra Suf")).clear();
    p.Valute->fieldByName(QStringLiteral("Sifra Gla")).setValue(1234);
    EXPECT_EQ(p.Valute->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("1234"));
    // Nothing was posted, so the list stays as it was.
    p.Valute->cancel();
}

// The next key is the highest stored value plus one, and 1 where no row counts.
TEST_F(CodeListTest, NextKeyCases)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    EXPECT_EQ(TPodaciF::NextKey(*p.Banke, QStringLiteral("Sifra Gla")), 1);
    p.Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\") VALUES ('Banke', 41)"));
    // The row with 41 came in through SQL and Banke was not refreshed, yet the answer is 42: the
    // key is taken from the stored data, not from the rows the dataset has loaded.
    EXPECT_EQ(TPodaciF::NextKey(*p.Banke, QStringLiteral("Sifra Gla")), 42);
    // The caller can narrow the rows with a condition and bound parameters. No list is called
    // 'nema', so the count starts again at 1 although 41 is stored.
    EXPECT_EQ(TPodaciF::NextKey(*p.Banke, QStringLiteral("Sifra Gla"), QStringLiteral("where \"Sifrarnik\" = :s"),
                                {{QStringLiteral("s"), QStringLiteral("nema")}}),
              1);
}

// The lists share one table and are told apart by "Sifrarnik". With 4 stored for Valute and 90 for
// Porezi, a new currency must get 5 and not 91.
TEST_F(CodeListTest, NewRowsAreNumberedWithinTheirList)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    p.Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") "
                                  "VALUES ('Valute', 4, '004', 'X'), ('Porezi', 90, '090', 'Y')"));
    // The rows were stored behind the dataset's back, so it has to read them again.
    p.Valute->refresh();
    p.Valute->append();
    // Append itself fills in the list's name, the number and the code; the user has only the name
    // left to enter.
    EXPECT_EQ(p.Valute->fieldByName(QStringLiteral("Sifrarnik")).asString(), QStringLiteral("Valute"));
    EXPECT_EQ(p.Valute->fieldByName(QStringLiteral("Sifra Gla")).asInteger(), 5);
    EXPECT_EQ(p.Valute->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("005"));
    p.Valute->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("EUR"));
    p.Valute->post();
    // The display name is checked after the post and joins the code and the name with a space.
    EXPECT_EQ(p.Valute->fieldByName(QStringLiteral("KomNaz")).asString(), QStringLiteral("005 EUR"));

    // Banke has no rows of its own, so it starts at 1 whatever the other lists hold.
    p.Banke->append();
    EXPECT_EQ(p.Banke->fieldByName(QStringLiteral("Sifra Gla")).asInteger(), 1);
    p.Banke->cancel();
    // Two lists of the shared file never see each other's rows.
    p.Porezi->refresh();
    // The stored 004 and the posted 005 make two currencies; Porezi still shows only its 090.
    EXPECT_EQ(p.Valute->recordCount(), 2);
    EXPECT_EQ(p.Porezi->recordCount(), 1);
}

// The first code of each list shows its width: five digits for OrgKlas, three for FunkcKlas, two
// for the rest.
TEST_F(CodeListTest, BudgetListsHaveTheirOwnWidths)
{
    TdmDorvDataModule& d = dorv();
    ASSERT_TRUE(podaci().ActivatePermanentData());
    struct Case { shell::CodeListTable* list; const char* first; };
    // IzvFinan is posted before PodizvFinan, and the latter still begins at 01, so their numbers
    // are kept apart.
    for (const Case& c : {Case{d.OrgKlas, "00001"}, Case{d.IzvFinan, "01"}, Case{d.FunkcKlas, "001"},
                          Case{d.PodizvFinan, "01"}, Case{d.PodEkoKlas, "01"}}) {
        c.list->append();
        EXPECT_EQ(c.list->fieldByName(QStringLiteral("Sifra")).asString(), QString::fromLatin1(c.first))
            << c.list->objectName().toStdString();
        c.list->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Prvi"));
        c.list->post();
    }
    // A sub-source does not take the next number of the sources.
    d.PodizvFinan->append();
    // One row is stored in each of the two lists; counted together the next number would be 3.
    EXPECT_EQ(d.PodizvFinan->fieldByName(QStringLiteral("Sifra Gla")).asInteger(), 2);
    d.PodizvFinan->cancel();
    d.IzvFinan->append();
    // A number wider than the list's two digits is kept whole, and a suffix goes after it: 123,
    // then 123A.
    d.IzvFinan->fieldByName(QStringLiteral("Sifra Gla")).setValue(123);
    EXPECT_EQ(d.IzvFinan->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("123"));
    d.IzvFinan->fieldByName(QStringLiteral("Sifra Suf")).setValue(QStringLiteral("A"));
    EXPECT_EQ(d.IzvFinan->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("123A"));
    d.IzvFinan->cancel();
    // OrgKlas was not moved since its post, so its current row is still the one stored in the
    // loop.
    EXPECT_EQ(d.OrgKlas->fieldByName(QStringLiteral("KomNaz")).asString(), QStringLiteral("00001 Prvi"));
}

// The required account is enforced at the post, not when the row is started or filled.
TEST_F(CodeListTest, PurposeOfIncomingInvoicesNeedsItsAdvanceAccount)
{
    TdmDorvDataModule& d = dorv();
    activated();
    d.VrUlFakt->append();
    d.VrUlFakt->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Avansi"));
    // The refused post leaves the new row open with its name, so the account can be added and the
    // same row posted without another append.
    EXPECT_THROW(d.VrUlFakt->post(), db::RequiredFieldMissing);
    d.VrUlFakt->fieldByName(QStringLiteral("Konto")).setValue(QStringLiteral("123"));
    d.VrUlFakt->post();
    // One row, so the refused attempt stored nothing of its own.
    EXPECT_EQ(d.VrUlFakt->recordCount(), 1);
}

// The rate is shown as a whole number with a percent sign, after the code and the name: 001, PDV
// and 20 give "001 PDV (20%)".
TEST_F(CodeListTest, TaxNameShowsTheRate)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    p.Porezi->append();
    p.Porezi->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("PDV"));
    p.Porezi->fieldByName(QStringLiteral("Procenat")).setValue(20);
    p.Porezi->post();
    EXPECT_EQ(p.Porezi->fieldByName(QStringLiteral("KomNaz")).asString(), QStringLiteral("001 PDV (20%)"));
}

// The rate list follows the current rows of two other lists: "Sifra valute" ties a rate to its
// currency and "Sifra kursa" to its kind. Moving to another currency is enough to change which
// rates are seen; the test does not refresh the rates after a move.
TEST_F(CodeListTest, RatesFollowTheCurrentCurrencyAndKind)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    // Two rates belong to 978 and one to 840, all of kind 002. The numbers run against the dates
    // on purpose: rate 003 is a day older than 001.
    p.Stalni->exec(QStringLiteral(
        "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Sifra kursa\", \"Sifra valute\", \"Datum\") "
        "VALUES ('Valute', 978, '978', 'EUR', NULL, NULL, NULL), ('Valute', 840, '840', 'USD', NULL, NULL, NULL), "
        "('Vrste kurseva', 2, '002', 'Srednji', NULL, NULL, NULL), "
        "('Kursna lista', 1, '001', NULL, '002', '978', '2024-01-05'), "
        "('Kursna lista', 2, '002', NULL, '002', '840', '2024-01-05'), "
        "('Kursna lista', 3, '003', NULL, '002', '978', '2024-01-04')"));
    for (db::Dataset* ds : {static_cast<db::Dataset*>(p.KursnaLista), static_cast<db::Dataset*>(p.VrsKurs),
                            static_cast<db::Dataset*>(p.Valute)})
        ds->refresh();
    ASSERT_TRUE(p.Valute->locate(QStringLiteral("Sifra"), QStringLiteral("978")));
    // Rates 001 and 003 match; 002 belongs to the other currency.
    EXPECT_EQ(p.KursnaLista->recordCount(), 2);
    p.KursnaLista->first();
    // Ordered by number, the first would be 001.
    EXPECT_EQ(p.KursnaLista->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("003"));   // by date
    ASSERT_TRUE(p.Valute->locate(QStringLiteral("Sifra"), QStringLiteral("840")));
    EXPECT_EQ(p.KursnaLista->recordCount(), 1);
}

// A currency and a kind of rate take their rates with them when deleted, but must go by the list's
// name as well as by the code.
TEST_F(CodeListTest, DeletingACurrencyRemovesOnlyItsRates)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    // An inventory location keeps its work unit in "Sifra kursa", the same column
    // the rates use for their kind.
    p.Stalni->exec(QStringLiteral(
        "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Sifra kursa\", \"Sifra valute\") "
        "VALUES ('Valute', 978, '978', 'EUR', NULL, NULL), ('Vrste kurseva', 2, '002', 'Srednji', NULL, NULL), "
        "('Kursna lista', 1, '001', NULL, '002', '978'), ('Popisna mesta', 1, '001', 'Magacin', '002', '978')"));
    p.VrsKurs->refresh();
    p.Valute->refresh();
    ASSERT_TRUE(p.Valute->locate(QStringLiteral("Sifra"), QStringLiteral("978")));
    p.Valute->deleteRecord();
    // Counted with SQL on the shared table, because a dataset shows only its own list and could
    // not tell whether another list lost a row.
    EXPECT_EQ(p.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = 'Kursna lista'")).toInt(), 0);
    EXPECT_EQ(p.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = 'Popisna mesta'")).toInt(), 1);
    // The same trap from the other side: deleting kind 002 matches the location's "Sifra kursa"
    // and must still leave it.
    p.VrsKurs->first();
    p.VrsKurs->deleteRecord();
    EXPECT_EQ(p.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = 'Popisna mesta'")).toInt(), 1);
}

// The chart of accounts lives in the year's database while the currencies are in the permanent
// one, so the refusal rests on a search across two databases.
TEST_F(CodeListTest, ACurrencyUsedByTheChartIsKept)
{
    TPodaciF& p = activated();
    declareTheProgramsCodeUses(p);
    p.Godina->exec(QStringLiteral("DROP TABLE IF EXISTS Konta"));   // whatever the template holds
    // The declared uses look for tables by name and columns, so the test builds a small one with a
    // single account in currency 978.
    p.Godina->exec(QStringLiteral("CREATE TABLE Konta (\"Konto\" TEXT, \"Tip konta\" TEXT, \"Sifra valute\" TEXT)"));
    p.Godina->exec(QStringLiteral("INSERT INTO Konta VALUES ('4350', 'analiticki', '978')"));
    p.Stalni->exec(QStringLiteral(
        "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Sifra valute\") "
        "VALUES ('Valute', 978, '978', 'EUR', NULL), ('Kursna lista', 1, '001', NULL, '978')"));
    p.Valute->refresh();
    ASSERT_TRUE(p.Valute->locate(QStringLiteral("Sifra"), QStringLiteral("978")));
    ask().button(1);
    // The message is shown first and Abort is thrown afterwards; the answer has to be waiting
    // before the call.
    EXPECT_THROW(p.Valute->deleteRecord(), db::Abort);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked()[0].title, QStringLiteral("Greska (kod: 2013)"));
    EXPECT_EQ(p.Valute->recordCount(), 1);
    // The rate has to survive too: a refused delete must not leave the currency without its rates.
    EXPECT_EQ(p.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = 'Kursna lista'")).toInt(), 1);
}

// Follows one partner from its defaults through two refused deletes to a refused post, so each
// step relies on the row the step before it left current.
TEST_F(CodeListTest, PartnerRules)
{
    TPodaciF& p = activated();
    declareTheProgramsCodeUses(p);
    p.ImeFirme->append();
    // Code and type are filled in by append, before anything is entered.
    EXPECT_EQ(p.ImeFirme->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("001"));
    EXPECT_EQ(p.ImeFirme->fieldByName(QStringLiteral("Tip")).asString(), QStringLiteral("domaca"));
    p.ImeFirme->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Partner"));
    p.ImeFirme->fieldByName(QStringLiteral("Kon Drzava")).setValue(QStringLiteral("Srbija"));
    p.ImeFirme->fieldByName(QStringLiteral("Kon Grad")).setValue(QStringLiteral("Novi Sad"));
    p.ImeFirme->post();
    // KomNaz begins with the code, KomNaz2 leaves it out; both end with the town.
    EXPECT_EQ(p.ImeFirme->fieldByName(QStringLiteral("KomNaz")).asString(), QStringLiteral("001 Partner, Novi Sad"));
    EXPECT_EQ(p.ImeFirme->fieldByName(QStringLiteral("KomNaz2")).asString(), QStringLiteral("Partner, Novi Sad"));

    // An outgoing invoice and a ledger line use it: the invoice check comes first.
    p.Godina->exec(QStringLiteral("DROP TABLE IF EXISTS racglava"));   // whatever the template holds
    // Only the column that names the partner is needed. Unquoted table names are matched without
    // regard to case, so the lower-case spelling is the same table as FinStavke elsewhere.
    p.Godina->exec(QStringLiteral("CREATE TABLE racglava (\"Sifra partnera\" TEXT)"));
    p.Godina->exec(QStringLiteral("DROP TABLE IF EXISTS finstavke"));   // whatever the template holds
    p.Godina->exec(QStringLiteral("CREATE TABLE finstavke (\"Sifra partnera\" TEXT)"));
    p.Godina->exec(QStringLiteral("INSERT INTO racglava VALUES ('001')"));
    p.Godina->exec(QStringLiteral("INSERT INTO finstavke VALUES ('001')"));
    ask().button(1);
    EXPECT_THROW(p.ImeFirme->deleteRecord(), db::Abort);
    // Both tables name partner 001 at this point, so the title shows which check is reported: 2055
    // for the invoice hides 2054 for the ledger.
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2055)"));
    // With the invoice gone the ledger line is the only use left, and the same delete now stops
    // with 2054.
    p.Godina->exec(QStringLiteral("DELETE FROM racglava"));
    ask().button(1);
    EXPECT_THROW(p.ImeFirme->deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2054)"));

    // A protected partner cannot be saved.
    p.ImeFirme->edit();
    // The flag is set in the same edit that is then posted, so the check looks at the new value of
    // the row.
    p.ImeFirme->fieldByName(QStringLiteral("Auto")).setAsBoolean(true);
    ask().button(1);
    EXPECT_THROW(p.ImeFirme->post(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2042)"));
    // A refused post does not throw away the user's changes; the row stays in edit until it is
    // cancelled here.
    EXPECT_TRUE(p.ImeFirme->isEditing());
    p.ImeFirme->cancel();
}

// The year that uses the code is neither the firm nor the year that is open, so the delete has to
// visit the other firms' years listed in the permanent data.
TEST_F(CodeListTest, APartnerUsedByAnotherFirmIsKept)
{
    TPodaciF& p = activated();
    declareTheProgramsCodeUses(p);
    // Firm 2 with its year 2023, whose ledger names the partner.
    const QString y = secondFirmsYear({{"FinStavke", "(\"Sifra partnera\" TEXT)"}});
    {
        // A connection of its own, closed at the end of the block, so nothing of it is left open
        // when the delete looks into that year.
        db::Database other(QStringLiteral("Druga"), db::DatabaseKind::Godina);
        other.setFolder(y);
        other.open();
        other.exec(QStringLiteral("INSERT INTO FinStavke VALUES ('001')"));
    }
    // Two partners, of which only 001 is named in the other ledger; 002 is there to show that an
    // unused one can still go.
    p.Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"SIfra Gla\", \"Sifra\", \"Naziv\", \"Kon Drzava\") "
                                  "VALUES (1, '001', 'Partner', 'Srbija'), (2, '002', 'Drugi', 'Srbija')"));
    p.ImeFirme->refresh();
    ASSERT_TRUE(p.ImeFirme->locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    ask().button(1);
    EXPECT_THROW(p.ImeFirme->deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2054)"));
    ASSERT_TRUE(p.ImeFirme->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // No answer is queued for this delete, as no message is expected.
    p.ImeFirme->deleteRecord();
    EXPECT_EQ(p.ImeFirme->recordCount(), 1);
}

// Several datasets stand over the one Sifrarnici table of the firm, and each has its own rule for
// the next number and its own values to put into a new row.
TEST_F(CodeListTest, FirmListsNumberAsTheirKindsSay)
{
    TPodaciF& p = activated();
    p.Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Konstante\") "
                                 "VALUES ('Radna mesta', 8, NULL), ('Konstante', 3, 'autor')"));
    // All five are read again because the two rows were stored through SQL.
    for (const char* n : {"ZapoSin", "KonstAutori", "Konst", "RadMesta", "GlKnjDok"})
        p.DataSet(QString::fromLatin1(n))->refresh();
    struct Case { const char* dataset; QVariant number; const char* list; const char* konstante; };
    // The stored 8 and 3 decide the numbers. ZapoSin has no rows but counts over the whole table
    // and gets 9; RadMesta gets 9 from its own 8; GlKnjDok counts only its own rows and gets 1;
    // KonstAutori leaves the number empty.
    const Case cases[] = {
        {"ZapoSin", 9, "sindikat", ""},           // over the whole table
        {"KonstAutori", QVariant(), "Konstante", "autor"},   // no number
        {"RadMesta", 9, "Radna mesta", ""},
        {"GlKnjDok", 1, "Dokument glavna knjige", ""},
    };
    for (const Case& c : cases) {
        db::Dataset& ds = *p.DataSet(QString::fromLatin1(c.dataset));
        ds.append();
        EXPECT_EQ(ds[QStringLiteral("Sifra Gla")].value().toLongLong(), c.number.toLongLong()) << c.dataset;
        // An empty value converts to 0, so the comparison above could not tell "no number" from a
        // zero.
        EXPECT_EQ(ds[QStringLiteral("Sifra Gla")].isNull(), c.number.isNull()) << c.dataset;
        EXPECT_EQ(ds[QStringLiteral("Sifrarnik")].asString(), QString::fromLatin1(c.list));
        EXPECT_EQ(ds[QStringLiteral("Konstante")].asString(), QString::fromLatin1(c.konstante));
        // Each new row is dropped, so that one case does not raise the number the next one
        // expects.
        ds.cancel();
    }
    // The one stored row of the constants is seen both by the narrower list of authors and by the
    // full list.
    EXPECT_EQ(p.DataSet(QStringLiteral("KonstAutori"))->recordCount(), 1);
    EXPECT_EQ(p.DataSet(QStringLiteral("Konst"))->recordCount(), 1);
}

// The number shown at append is only a proposal. It can be taken before the post, which then has
// to choose again and write the code to match.
TEST_F(CodeListTest, TwoWorkstationsAddingToOneListStoreTwoCodes)
{
    TPodaciF& p = activated();
    // Opened on the same folder as the program's own permanent data, so both connections work on
    // one file.
    db::Database other(QStringLiteral("Drugi"), db::DatabaseKind::Stalni);
    other.setFolder(p.Stalni->folder());
    other.open();
    // Each list starts a row, another workstation stores the number shown, then
    // the row is posted: it takes the next number and its code follows.
    struct Case { db::Table* list; const char* number; const char* insert; const char* code; };
    const Case cases[] = {
        {p.Valute, "Sifra Gla",
         "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") VALUES ('Valute', 1, '001', 'EUR')",
         "002"},
        {p.ImeFirme, "SIfra Gla",
         "INSERT INTO ImenikFirme (\"SIfra Gla\", \"Sifra\", \"Naziv\", \"Kon Drzava\") VALUES (1, '001', 'Prvi', 'Srbija')",
         "002"},
    };
    for (const Case& c : cases) {
        db::Table& t = *c.list;
        t.append();
        // The number is still free when the row is started, so both stations would propose 1.
        EXPECT_EQ(t[QString::fromLatin1(c.number)].asInteger(), 1) << c.code;
        t[QStringLiteral("Naziv")].setValue(QStringLiteral("Drugi"));
        // Only a list that has a country gets one; the currencies have no such column.
        if (t.findField(QStringLiteral("Kon Drzava")))
            t[QStringLiteral("Kon Drzava")].setValue(QStringLiteral("Srbija"));
        // Stored between append and post, which is the moment that makes the proposal out of date.
        other.exec(QString::fromLatin1(c.insert));
        t.post();
        EXPECT_EQ(t[QString::fromLatin1(c.number)].asInteger(), 2) << t.objectName().toStdString();
        EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QString::fromLatin1(c.code)) << t.objectName().toStdString();
        // Read through the other connection, so it counts what was really stored. Two different
        // codes mean that neither row took the other's.
        EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(DISTINCT \"Sifra\") FROM ") + t.tableName()).toInt(), 2);
    }
}

TEST_F(CodeListTest, ADuplicateCodeIsAKeyViolationThatSafePostMends)
{
    TPodaciF& p = activated();
    p.Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") "
                                  "VALUES ('Banke', 1, '001', 'Prva'), ('Valute', 1, '001', 'EUR')"));
    p.Banke->refresh();
    // The user types the code of a stored row: the post is a key violation.
    p.Banke->append();
    // The number is typed here, not proposed. Unlike an outdated proposal in the test before, it
    // is not replaced silently; the post fails.
    p.Banke->fieldByName(QStringLiteral("Sifra Gla")).setValue(1);
    p.Banke->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Druga"));
    EXPECT_THROW(p.Banke->post(), db::KeyViolation);
    // SafePost below needs this: it posts the same open row once more.
    EXPECT_TRUE(p.Banke->isEditing());
    // Safe posting asks 1005; Yes numbers the row again and stores it.
    ask().button(6);
    // Banke holds 001, so numbering again gives 2 and the code 002; the call reports success once
    // the row is stored.
    EXPECT_TRUE(shell::SafePost(*p.Banke));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozoranje (kod: 1005)"));
    EXPECT_EQ(p.Banke->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("002"));
    // The same number in another list is no duplicate; the firm list keeps its numbers unique too.
    EXPECT_EQ(p.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifra\" = '001'")).toInt(), 2);
    EXPECT_THROW(p.Stalni->exec(QStringLiteral("INSERT INTO Firme (\"Broj\") VALUES (1)")), db::KeyViolation);
    // Both rows are in one statement and clash with each other, so the check does not depend on
    // what is stored already.
    EXPECT_THROW(p.Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\") "
                                               "VALUES ('007', 'A', 'S'), ('007', 'B', 'S')")),
                 db::KeyViolation);
}

// A year that cannot be read counts as a possible use: the delete is refused, for fear of leaving
// a reference behind, and the damaged file is left alone.
TEST_F(CodeListTest, ACodeIsKeptWhenAnotherFirmsYearCannotBeChecked)
{
    TPodaciF& p = activated();
    declareTheProgramsCodeUses(p);
    // Firm 2 with its year 2023, whose database is damaged.
    const QString y = makeYear(2, 2023, QStringLiteral("NK"));
    p.Stalni->exec(QStringLiteral("INSERT INTO Firme (\"Broj\", \"Naziv firme\") VALUES (2, 'Druga')"));
    const QVariant rec = p.Stalni->scalar(QStringLiteral("SELECT \"Record\" FROM Firme WHERE \"Broj\" = 2"));
    p.Stalni->exec(QStringLiteral("INSERT INTO Godine (\"Godina\", \"strSufix\", \"Rec Fir\") VALUES (2023, 'NK', :r)"),
                   {{QStringLiteral("r"), rec}});
    QFile damaged(core::joinPath(y, db::Database::fileName()));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write(QByteArray(4096, 'x'));
    // Closing writes out the buffered bytes; the copy taken next would otherwise miss them.
    damaged.close();
    const QByteArray before = [&] { QFile f(damaged.fileName()); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    p.Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"SIfra Gla\", \"Sifra\", \"Naziv\", \"Kon Drzava\") "
                                  "VALUES (1, '001', 'Partner', 'Srbija')"));
    p.Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") "
                                  "VALUES ('Valute', 1, '001', 'EUR')"));
    p.ImeFirme->refresh();
    p.Valute->refresh();
    // A partner and a currency are both tried, as their uses are declared for different tables but
    // have to pass through the same damaged year.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(p.ImeFirme), static_cast<db::Dataset*>(p.Valute)}) {
        // The list of messages starts empty in each round, so exactly one box can be expected
        // below.
        ask().clear();
        ask().button(1);
        EXPECT_THROW(ds->deleteRecord(), db::Abort) << ds->objectName().toStdString();
        EXPECT_EQ(ds->recordCount(), 1);
        ASSERT_EQ(ask().asked().size(), 1);
        // The text has to tell the user which firm and year stopped the delete, that nothing was
        // deleted, and which file is at fault.
        const QString text = ask().asked()[0].text;
        EXPECT_TRUE(text.contains(QStringLiteral("firma 2 (Druga), godina 2023NK"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Brisanje nije izvrseno"))) << text.toStdString();
        EXPECT_TRUE(text.contains(damaged.fileName())) << text.toStdString();
        EXPECT_TRUE(logText().contains(QStringLiteral("firma 2 (Druga), godina 2023NK")));
    }
    QFile after(damaged.fileName());
    // Opening a database can change it, so the bytes are compared with the copy from before the
    // deletes.
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before);
    // A firm whose year folder is gone holds no use.
    QFile::remove(damaged.fileName());
    ask().clear();
    p.ImeFirme->deleteRecord();
    EXPECT_EQ(p.ImeFirme->recordCount(), 0);
}

// Another workstation names the code in another firm's year at the moment this
// one deletes it: the check inside the delete's write sees it, and the file
// stays as read until the delete commits.
TEST_F(CodeListTest, ACodeTakenInAnotherFirmsYearAtTheMomentOfItsDeleteIsKept)
{
    TPodaciF& p = activated();
    declareTheProgramsCodeUses(p);
    // Both tables start without rows, so a search made before the write would find no use of
    // either code.
    const QString y = secondFirmsYear(
        {{"FinStavke", "(\"Sifra partnera\" TEXT)"}, {"Konta", "(\"Konto\" TEXT, \"Sifra valute\" TEXT)"}});
    p.Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"SIfra Gla\", \"Sifra\", \"Naziv\", \"Kon Drzava\") "
                                  "VALUES (1, '001', 'Partner', 'Srbija')"));
    p.Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Sifra valute\") "
                                  "VALUES ('Valute', 978, '978', 'EUR', NULL), ('Kursna lista', 1, '001', NULL, '978')"));
    p.ImeFirme->refresh();
    p.Valute->refresh();
    struct Case { db::Dataset* ds; const char* code; const char* use; int message; };
    for (const Case& c : {Case{p.ImeFirme, "001", "INSERT INTO FinStavke VALUES ('001')", 2054},
                          Case{p.Valute, "978", "INSERT INTO Konta VALUES ('4350', '978')", 2013}}) {
        ASSERT_TRUE(c.ds->locate(QStringLiteral("Sifra"), QString::fromLatin1(c.code)));
        // The callback runs at the program's next write to the permanent data, which here is the
        // one made by deleteRecord. It stores the use through a separate connection and closes it
        // before the delete goes on.
        db::testing::OtherWorkstation there(*p.Stalni);
        there.atNextWriteOf(*p.Stalni, [&](db::Database&) {
            db::Database year(QStringLiteral("Druga"), db::DatabaseKind::Godina);
            year.setFolder(y);
            year.open();
            year.exec(QString::fromLatin1(c.use));
        });
        // Written out instead of EXPECT_THROW, because the text of the exception has to be read.
        // This refusal comes as db::Refused with the message inside; no box is answered here,
        // unlike a use found in the earlier tests.
        try {
            c.ds->deleteRecord();
            // Reached only if the delete went through, which would leave the other firm with a
            // code that no longer exists.
            ADD_FAILURE() << c.code << " deleted while in use";
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), shell::NumberedMessageText(c.message));
        }
        // The row must still be found in the list, so the refusal took back whatever the delete
        // had begun.
        EXPECT_TRUE(c.ds->locate(QStringLiteral("Sifra"), QString::fromLatin1(c.code)));
    }
    // the rates of the currency stay with it
    EXPECT_EQ(p.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = 'Kursna lista'")).toInt(), 1);
}
