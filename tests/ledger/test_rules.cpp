// The rules of the chart of accounts and of the journal on the shared datasets.
#include <gtest/gtest.h>
#include <QDate>
#include "ledger/Analytics.h"
#include "ledger/LedgerTables.h"
#include "ledger/VoucherDrafts.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/Workstations.h"
#include "shell/Messages.h"
#include "shell/Services.h"
#include "tests/ledger/LedgerTest.h"

namespace {

using C = core::Currency;

// Begins with an empty chart; the tests add the accounts they need, and the row count in the first
// one relies on that.
class ChartRules : public LedgerTest {};
class JournalRules : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        chart();
        addKind(QStringLiteral("001"), QStringLiteral("Izvodi"));
        addKind(QStringLiteral("002"), QStringLiteral("Plate"));
    }
    // Stores a header with just a date and a kind and leaves both numbers to the rules of
    // FinDokum. The new entry stays current, so line() called next adds to it. The default date is
    // the same for all, which avoids the warning about an earlier date.
    qint64 newEntry(const QString& kind, const QDate& d = QDate(2024, 3, 1))
    {
        db::Query& h = *dm->FinDokum;
        h.append();
        h[QStringLiteral("Datum")].setValue(d);
        h[QStringLiteral("Sifra dokumenta")] = kind;
        h.post();
        return h[QStringLiteral("Record")].asInteger();
    }
    // Adds one line to the current entry; RecGla is not set here but comes from the header.
    // Amounts are texts with a decimal comma. When post() throws, the line is still being edited
    // and the caller has to cancel it.
    void line(const QString& konto, const QString& dug, const QString& pot)
    {
        db::Table& s = *dm->FinStavke;
        s.append();
        s[QStringLiteral("Sifra konta")] = konto;
        if (!dug.isEmpty())
            s[QStringLiteral("Dug")].setAsString(dug);
        if (!pot.isEmpty())
            s[QStringLiteral("Potrazivanje")].setAsString(pot);
        s.post();
    }
};

} // namespace

TEST_F(ChartRules, ParentsTypesAndDeletion)
{
    db::Table& k = *dm->Konta;
    struct Case { const char* konto; const char* tip; int refused; };
    // The order counts, as later cases build on the accounts stored before them. 411 is tried
    // three times: without a parent, then as an analytic account of three characters, then as a
    // synthetic one, which is accepted.
    const Case cases[] = {
        {"4", "sinteticki", 0},        // a class needs no parent
        {"411", "analiticki", 2016},   // no 41 yet
        {"41", "sinteticki", 0},
        {"411", "analiticki", 2019},   // shorter than four characters
        {"411", "sinteticki", 0},
        {"4111", "analiticki", 0},
        {"41111", "analiticki", 2016}, // 4111 is analytic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.konto);
        k.append();
        k[QStringLiteral("Konto")] = QString::fromLatin1(c.konto);
        k[QStringLiteral("Naziv")] = QStringLiteral("Konto ") + QString::fromLatin1(c.konto);
        k[QStringLiteral("Tip konta")] = QString::fromLatin1(c.tip);
        if (c.refused)
            ask().button(1);
        if (c.refused) {
            EXPECT_THROW(k.post(), db::Abort);
            ASSERT_FALSE(ask().asked().isEmpty());
            EXPECT_TRUE(ask().asked().last().title.contains(QString::number(c.refused)));
            // The refused record stays open for editing; it is dropped so that the next append()
            // starts afresh.
            k.cancel();
        } else {
            EXPECT_NO_THROW(k.post());
        }
    }
    // Deleting 41 with 411 below it: 2018 titled "Gerska"; deleting a used account: 2052.
    ASSERT_TRUE(k.locate(QStringLiteral("Konto"), QStringLiteral("41")));
    ask().button(1);
    EXPECT_THROW(k.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Gerska (kod: 2018)"));
    godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\") "
                                 "VALUES (1, '4111', 1, 0)"));
    ASSERT_TRUE(k.locate(QStringLiteral("Konto"), QStringLiteral("4111")));
    ask().button(1);
    EXPECT_THROW(k.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2052)"));
    // The four accepted accounts, 4, 41, 411 and 4111, are still there, so neither the refused
    // inserts nor the refused deletes left a trace.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM Konta")).toInt(), 4);
}

TEST_F(ChartRules, DependentFieldsAndDisplayTexts)
{
    addAccount(QStringLiteral("0"), QStringLiteral("Klasa"), QStringLiteral("sinteticki"));
    addAccount(QStringLiteral("01"), QStringLiteral("Grupa"), QStringLiteral("sinteticki"));
    db::Table& k = *dm->Konta;
    k.append();
    EXPECT_EQ(k[QStringLiteral("Tip konta")].asString(), QStringLiteral("analiticki"));
    EXPECT_FALSE(k[QStringLiteral("Prihod")].isNull());
    k[QStringLiteral("Konto")] = QStringLiteral("012");
    k[QStringLiteral("Naziv")] = QStringLiteral("Oprema");
    // Prihod and Rashod exclude each other and the one set last wins, tried in both directions.
    k[QStringLiteral("Prihod")].setAsBoolean(true);
    k[QStringLiteral("Rashod")].setAsBoolean(true);
    EXPECT_FALSE(k[QStringLiteral("Prihod")].asBoolean());
    k[QStringLiteral("Prihod")].setAsBoolean(true);
    EXPECT_FALSE(k[QStringLiteral("Rashod")].asBoolean());
    k[QStringLiteral("Devizni konto")].setAsBoolean(true);
    k[QStringLiteral("Sifra valute")] = QStringLiteral("NEMA");   // not a currency: cleared
    EXPECT_TRUE(k[QStringLiteral("Sifra valute")].isNull());
    // Turning synthetic clears the flags set while the account was analytic. It is also what lets
    // 012 be posted, as an analytic code needs four characters.
    k[QStringLiteral("Tip konta")] = QStringLiteral("sinteticki");
    EXPECT_FALSE(k[QStringLiteral("Prihod")].asBoolean());
    EXPECT_FALSE(k[QStringLiteral("Devizni konto")].asBoolean());
    k.post();
    // KomNaz indents by two spaces for each character after the first, (3 - 1) x 2 = 4 for 012,
    // and puts the name in capitals; KomNaz1 does neither.
    EXPECT_EQ(k[QStringLiteral("KomNaz")].asString(), QStringLiteral("    012 OPREMA"));
    EXPECT_EQ(k[QStringLiteral("KomNaz1")].asString(), QStringLiteral("012 Oprema"));
    // The option pads the displayed code with zeros to six digits, and refresh() has the texts
    // built again. The stored code is unchanged, so locate() still takes 012 and the indent stays
    // at 4 instead of growing to 10.
    podaci().SetOption(QStringLiteral("Sestocifreno"), true);
    k.refresh();
    ASSERT_TRUE(k.locate(QStringLiteral("Konto"), QStringLiteral("012")));
    EXPECT_EQ(k[QStringLiteral("KomNaz")].asString(), QStringLiteral("    012000 OPREMA"));
    EXPECT_EQ(k[QStringLiteral("KomNaz1")].asString(), QStringLiteral("012000 Oprema"));
    ASSERT_TRUE(k.locate(QStringLiteral("Konto"), QStringLiteral("0")));
    EXPECT_EQ(k[QStringLiteral("KomNaz")].asString(), QStringLiteral("000000 KLASA"));
}

TEST_F(JournalRules, NumberingPerYearAndPerKind)
{
    EXPECT_EQ(newEntry(QStringLiteral("001")), 1);
    db::Query& h = *dm->FinDokum;
    // Broj knjizenja runs through all entries of the year, while Broj starts at 1 in each kind.
    // The third entry, the first of kind 002, therefore gets 3 and 1.
    EXPECT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 1);
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 1);
    newEntry(QStringLiteral("001"));
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 2);
    newEntry(QStringLiteral("002"));
    EXPECT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 3);
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 1);
    // Changing the kind renumbers within the new kind; an unknown kind is quoted back and cleared,
    // and a header without a kind is not stored.
    h.edit();
    h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
    // Kind 001 already has 1 and 2, so the entry gets 3 at once, on the assignment and before any
    // post.
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 3);
    ask().button(1);
    h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("999");
    EXPECT_TRUE(h[QStringLiteral("Sifra dokumenta")].isNull());
    EXPECT_EQ(ask().asked().last().text,
              QString::fromUtf8("Vrsta promene „999“ ne postoji u šifrarniku „Vrste promena u glavnoj knjizi“."));
    EXPECT_THROW(h.post(), db::RequiredFieldMissing);
    // The failed post leaves the header in edit mode, and cancel() drops the changed kind, so the
    // stored one is still 002.
    EXPECT_TRUE(h.isEditing());
    h.cancel();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Sifra dokumenta\" FROM finglava WHERE \"Record\" = 3")).toString(),
              QStringLiteral("002"));
    // An earlier date on a new entry warns and posts.
    ask().button(1);
    newEntry(QStringLiteral("001"), QDate(2024, 1, 5));
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("Upozorenje: Datum knjizenja")));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 4);
    // Only a later entry warns, one written by plain SQL (another workstation) too.
    const auto warned = [&](const QDate& d) {
        ask().clear();
        ask().button(1);
        newEntry(QStringLiteral("001"), d);
        return !ask().asked().isEmpty();
    };
    EXPECT_FALSE(warned(QDate(2024, 3, 1)));   // the day of the latest
    EXPECT_FALSE(warned(QDate(2024, 3, 2)));
    // FinDokum is not told of this change, so the check must look up the latest date in the
    // database: 29 September now warns, 30 September does not.
    godina().exec(QStringLiteral("UPDATE finglava SET \"Datum\" = '2024-09-30' WHERE \"Record\" = 1"));
    EXPECT_TRUE(warned(QDate(2024, 9, 29)));
    EXPECT_FALSE(warned(QDate(2024, 9, 30)));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 8);
    ask().clear();
}

TEST_F(JournalRules, LineFieldRules)
{
    newEntry(QStringLiteral("001"));
    db::Table& s = *dm->FinStavke;
    s.append();
    EXPECT_EQ(s[QStringLiteral("Vrsta stavke")].asString(), QStringLiteral("Finansijska"));
    s[QStringLiteral("Sifra konta")] = QStringLiteral("411");       // synthetic
    EXPECT_TRUE(s[QStringLiteral("Sifra konta")].isNull());
    s[QStringLiteral("Sifra konta")] = QStringLiteral("999999");    // not in the chart
    EXPECT_TRUE(s[QStringLiteral("Sifra konta")].isNull());
    s[QStringLiteral("Sifra konta")] = QStringLiteral("012112");
    // The rate follows the account: 012112 brings the 117.25 of its currency, and changing to
    // 012111 sets it back to 1.
    EXPECT_DOUBLE_EQ(s[QStringLiteral("Kurs")].asFloat(), 117.25);
    s[QStringLiteral("Sifra konta")] = QStringLiteral("012111");
    EXPECT_DOUBLE_EQ(s[QStringLiteral("Kurs")].asFloat(), 1.0);
    s[QStringLiteral("Potrazivanje")].setAsString(QStringLiteral("10"));
    s[QStringLiteral("Dug")].setAsString(QStringLiteral("5"));
    EXPECT_EQ(s[QStringLiteral("Potrazivanje")].asCurrency(), C());
    s[QStringLiteral("Vrsta stavke")] = QString::fromUtf8("Knjiženje kupaca");
    // The closing document type is derived from the kind of line and the side that holds the
    // amount. Customers give "Uplata dužnika" for a debit and "Dugovanje" for a credit; a credit
    // with the supplier kind gives "Isplata poveriocu". Changing either one works it out again.
    EXPECT_EQ(s[QStringLiteral("Vrsta dokumenta za zatv.")].asString(), QString::fromUtf8("Uplata dužnika"));
    s[QStringLiteral("Dug")].setAsString(QStringLiteral("0"));
    s[QStringLiteral("Potrazivanje")].setAsString(QStringLiteral("5"));
    EXPECT_EQ(s[QStringLiteral("Vrsta dokumenta za zatv.")].asString(), QStringLiteral("Dugovanje"));
    s[QStringLiteral("Vrsta stavke")] = QString::fromUtf8("Knjiženje dobavljaca");
    EXPECT_EQ(s[QStringLiteral("Vrsta dokumenta za zatv.")].asString(), QStringLiteral("Isplata poveriocu"));
    s[QStringLiteral("Sifra partnera")] = QStringLiteral("NEMA");
    EXPECT_TRUE(s[QStringLiteral("Sifra partnera")].isNull());
    s[QStringLiteral("VezniDokument")] = QStringLiteral("IZ-7");
    s.post();
    EXPECT_EQ(s[QStringLiteral("Opis")].asString(), QStringLiteral("Vez.Dokument : IZ-7"));
    EXPECT_EQ(s[QStringLiteral("KomNaz")].asString(), QStringLiteral("012111 Oprema"));
}

TEST_F(JournalRules, RevenueAndExpenseOnlyAccountsAndTotals)
{
    const qint64 rec = newEntry(QStringLiteral("001"));
    // Account 611111 takes credits and 411111 takes debits. The wrong side is refused on post,
    // with 2044 for revenue and 2045 for expense.
    line(QStringLiteral("611111"), {}, QStringLiteral("100,10"));   // credit on revenue posts
    ask().button(1);
    EXPECT_THROW(line(QStringLiteral("611111"), QStringLiteral("5"), {}), db::Abort);
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2044")));
    dm->FinStavke->cancel();
    ask().button(1);
    EXPECT_THROW(line(QStringLiteral("411111"), {}, QStringLiteral("5")), db::Abort);
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2045")));
    dm->FinStavke->cancel();
    line(QStringLiteral("411111"), QStringLiteral("100,0999"), {});
    db::Query& h = *dm->FinDokum;
    ASSERT_TRUE(h.locate(QStringLiteral("Record"), rec));
    // Currency holds ten-thousandths: 100,0999 is raw 1000999 and 100,10 is 1001000. Razlika is
    // debit minus credit, so the smallest possible gap shows as -1 and is not rounded away.
    EXPECT_EQ(h[QStringLiteral("PromDug")].asCurrency(), C::fromRaw(1000999));
    EXPECT_EQ(h[QStringLiteral("PromPotr")].asCurrency(), C::fromRaw(1001000));
    EXPECT_EQ(h[QStringLiteral("Razlika")].asCurrency(), C::fromRaw(-1));
}

// An entry's totals weigh each line by its rate: a line on a foreign-currency
// account counts at the chart's rate, the others at 1.
TEST_F(JournalRules, EntryTotalsWeighEachLineByItsRate)
{
    const qint64 rec = newEntry(QStringLiteral("001"));
    line(QStringLiteral("012112"), QStringLiteral("2"), {});      // 2 x 117.25
    line(QStringLiteral("012112"), QStringLiteral("0,01"), {});   // 0.01 x 117.25
    // The two debits make 234.50 + 1.1725 = 235.6725, the same as this credit at rate 1.
    // Unweighted, the debit would be 2.01 and the entry would seem out of balance.
    line(QStringLiteral("012111"), {}, QStringLiteral("235,6725"));
    // line() sets no rate, so finding 117.25 on both rows shows that it came from the account and
    // was stored with the line.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :r AND \"Kurs\" = 117.25"),
                              {{QStringLiteral("r"), rec}}).toInt(), 2);
    db::Query& h = *dm->FinDokum;
    ASSERT_TRUE(h.locate(QStringLiteral("Record"), rec));
    EXPECT_EQ(h[QStringLiteral("PromDug")].asCurrency(), C::fromRaw(2356725));
    EXPECT_EQ(h[QStringLiteral("PromPotr")].asCurrency(), C::fromRaw(2356725));
    EXPECT_EQ(h[QStringLiteral("Razlika")].asCurrency(), C());
    EXPECT_EQ(dm->totals(rec).dug, C::fromRaw(2356725));
}

TEST_F(JournalRules, DeletingAnEntryTakesItsLinesAndUnpostsItsDraft)
{
    const qint64 rec = newEntry(QStringLiteral("001"));
    line(QStringLiteral("012111"), QStringLiteral("10"), {});
    line(QStringLiteral("411111"), QStringLiteral("10"), {});
    const qint64 other = newEntry(QStringLiteral("002"));
    line(QStringLiteral("012111"), QStringLiteral("3"), {});
    godina().exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"RecFin\") VALUES (1, :r)"), {{QStringLiteral("r"), rec}});
    // The draft list filtered so the draft is not visible: the link is cleared all the same.
    ledger::TemDM()->TemG->setFilter(QStringLiteral("[Broj]=99"));
    ledger::TemDM()->TemG->setFiltered(true);
    db::Query& h = *dm->FinDokum;
    // DeleteCurrentEntry() acts on the entry FinDokum stands on, which is still the second one
    // until this move.
    ASSERT_TRUE(h.locate(QStringLiteral("Record"), rec));
    EXPECT_TRUE(dm->DeleteCurrentEntry());
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}}).toInt(), 0);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), other}}).toInt(), 1);
    // The draft loses its link but is not deleted; the UPDATE below still finds it.
    EXPECT_TRUE(godina().scalar(QStringLiteral("SELECT \"RecFin\" FROM temglava")).isNull());

    // A failure after the lines went rolls the whole delete back.
    ASSERT_TRUE(h.locate(QStringLiteral("Record"), other));
    godina().exec(QStringLiteral("UPDATE temglava SET \"RecFin\" = :r"), {{QStringLiteral("r"), other}});
    // The hook is copied, because the replacement calls the real one and the original has to be
    // put back afterwards.
    auto saved = h.beforeDelete;
    h.beforeDelete = [saved](db::Dataset& ds) {
        saved(ds);
        throw db::EngineError(QStringLiteral("disk gone"));
    };
    EXPECT_THROW(dm->DeleteCurrentEntry(), db::EngineError);
    h.beforeDelete = saved;
    // The line, the draft's link and the header are all back. The header count is 1 because the
    // first entry was deleted for good earlier.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), other}}).toInt(), 1);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"RecFin\" FROM temglava")).toLongLong(), other);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 1);
}

// An entry of the kind stored on another workstation at the moment of the
// kind's delete: refused inside the delete's write.
TEST_F(JournalRules, AKindTakenByAnEntryAtTheMomentOfItsDeleteIsKept)
{
    db::Dataset& k = *podaci().DataSet(QStringLiteral("GlKnjDok"));
    ASSERT_TRUE(k.locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // Kinds are kept in Firma and entries in the year's database, so the other workstation needs a
    // connection to each.
    db::testing::OtherWorkstation year(godina());
    db::testing::OtherWorkstation firm(*podaci().Firma);
    // Runs when the delete starts to write to Firma. A check made before that point would find
    // kind 002 unused, so the delete has to look again inside its own write.
    firm.atNextWriteOf(*podaci().Firma, [&year](db::Database&) {
        year.exec(QStringLiteral("INSERT INTO finglava (\"Sifra dokumenta\", \"Broj\", \"Datum\") VALUES ('002', 99, '2024-03-01')"));
    });
    try {
        k.deleteRecord();
        ADD_FAILURE() << "a kind in use was deleted";
    } catch (const db::Refused& e) {
        // Here the refusal arrives as db::Refused with the text of message 2053, where a kind
        // already in use beforehand gives the message and db::Abort.
        EXPECT_EQ(e.message(), shell::NumberedMessageText(2053));
    }
    EXPECT_TRUE(k.locate(QStringLiteral("Sifra"), QStringLiteral("002")));
}

TEST_F(JournalRules, DocumentKinds)
{
    newEntry(QStringLiteral("001"));
    db::Dataset& k = *podaci().DataSet(QStringLiteral("GlKnjDok"));
    ASSERT_TRUE(k.locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    EXPECT_EQ(k[QStringLiteral("KomNaz")].asString(), QStringLiteral("001 Izvodi"));
    ask().button(1);
    EXPECT_THROW(k.deleteRecord(), db::Abort);
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2053")));
    ASSERT_TRUE(k.locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    EXPECT_NO_THROW(k.deleteRecord());
    // A kind stored with this flag is protected: edit() leaves the dataset in Browse without an
    // exception, and deleting is refused though no entry uses the kind.
    addKind(QStringLiteral("003"), QStringLiteral("Auto"), true);
    ASSERT_TRUE(k.locate(QStringLiteral("Sifra"), QStringLiteral("003")));
    k.edit();
    EXPECT_EQ(k.state(), db::DataSetState::Browse);
    EXPECT_THROW(k.deleteRecord(), db::Abort);
    EXPECT_TRUE(k.locate(QStringLiteral("Sifra"), QStringLiteral("003")));
}

TEST_F(ChartRules, AnalyticNamesBySourceTableAndFilter)
{
    TPodaciF& p = podaci();
    p.Firma->exec(QStringLiteral("INSERT INTO proj (\"Sifra\", \"Naziv projekta\", \"Sif zapos.\") VALUES ('P1', 'Most', '050X3')"));
    p.Firma->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Zaposleni (\"Sifra\" TEXT, \"Status\" TEXT, \"Ime\" TEXT, "
                                 "\"Ime oca\" TEXT, \"Prezime\" TEXT)"));
    p.Firma->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS RadJed (\"Sifra\" TEXT, \"Naziv\" TEXT)"));
    p.Firma->exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Status\", \"Ime\", \"Ime oca\", \"Prezime\") VALUES ('7', 'autor', 'A', 'B', 'C')"));
    p.Firma->exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES ('R1', 'Racunovodstvo')"));
    p.Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\") VALUES ('F1', 'Firma d.o.o.')"));
    p.Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Opstine', '011', 'Beograd')"));
    // Sifrarnici exists in both Stalni and Firma. Each gets a different list, so a lookup in the
    // wrong database finds nothing.
    p.Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Konstante', 'K1', 'Konst')"));
    struct Case { const char* tabela; const char* filteri; const char* code; bool withCode; const char* name; };
    // An empty table name means proj, and its filter is ignored. For sifrarnici and sifrarnicifir
    // the filter names the list, the first in Stalni and the second in Firma; for zaposleni it is
    // the status. An unknown source or code gives an empty name, and withCode puts the code in
    // front.
    const Case cases[] = {
        {"", "ignored", "P1", false, "Most"},
        {"", "", "P1", true, "P1 Most"},
        {"RadJed", "", "R1", false, "Racunovodstvo"},
        {"ImenikFirme", "", "F1", false, "Firma d.o.o."},
        {"imenikfirme", "x", "F1", false, ""},          // a filter: no source
        {"zaposleni", "autor", "7", false, "A  (B) C"},
        {"Zaposleni", "autor", "7", true, "7 A  (B) C"},
        {"zaposleni", "stalno zaposlen", "7", false, ""}, // another status
        {"sifrarnici", "Opstine", "011", false, "Beograd"},
        {"sifrarnici", "Banke", "011", false, ""},      // another list
        {"sifrarnicifir", "Konstante", "K1", false, "Konst"},
        {"Sifrarnici", "Opstine", "011", false, ""},     // exactly lower case
        {"", "", "it's", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tabela) + "/" + c.filteri + "/" + c.code);
        // The code "it's" must reach the query as a value: its quote would otherwise end an SQL
        // literal.
        EXPECT_EQ(ledger::LookupAnalyticName(QString::fromUtf8(c.tabela), QString::fromUtf8(c.filteri), c.withCode,
                                             QString::fromUtf8(c.code)),
                  QString::fromUtf8(c.name));
    }
}

// A refused account or line says in a second line what is missing.
TEST_F(ChartRules, RefusalsNameWhatIsMissing)
{
    db::Table& k = *dm->Konta;
    addAccount(QStringLiteral("4"), QStringLiteral("Rashodi"), QStringLiteral("sinteticki"));
    addAccount(QStringLiteral("41"), QStringLiteral("Zaposleni"), QStringLiteral("sinteticki"));
    addAccount(QStringLiteral("4111"), QStringLiteral("Plate"), QStringLiteral("analiticki"));
    struct Case { const char* konto; const char* second; };
    // The parent is the code without its last character: 421 for 4211, which is missing, and 4111
    // for 41111, which exists but is analytic. Both carry the number 2016, so the second line
    // alone tells them apart.
    const Case cases[] = {
        {"4211", "Nedostaje konto 421: unesite ga prvo kao sinteticki."},
        {"41111", "Konto 4111 je analiticki; visi konto mora biti sinteticki."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.konto);
        ask().clear();
        k.append();
        k[QStringLiteral("Konto")] = QString::fromLatin1(c.konto);
        k[QStringLiteral("Naziv")] = QStringLiteral("Konto");
        k[QStringLiteral("Tip konta")] = QStringLiteral("analiticki");
        ask().button(1);
        EXPECT_THROW(k.post(), db::Abort);
        k.cancel();
        ASSERT_EQ(ask().asked().size(), 1);
        EXPECT_EQ(ask().asked().first().title, QStringLiteral("Greska (kod: 2016)"));
        const QStringList lines = ask().asked().first().text.split(u'\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Nepostoji odgovarajuci \"visi\" konto")));
        EXPECT_EQ(lines[1], QString::fromLatin1(c.second));
    }

    // 2015: the required field left empty is named by its label.
    ask().clear();
    k.append();
    k[QStringLiteral("Konto")] = QStringLiteral("42");
    k[QStringLiteral("Tip konta")] = QStringLiteral("sinteticki");
    ask().button(1);
    // 42 has its synthetic parent 4, so the empty Naziv is the one thing wrong. SafePost() answers
    // with the message and false instead of an exception.
    EXPECT_FALSE(shell::SafePost(k));
    k.cancel();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().first().title, QStringLiteral("Greska (kod: 2015)"));
    EXPECT_TRUE(ask().asked().first().text.endsWith(QStringLiteral("\nNije popunjeno polje \"Naziv\".")))
        << ask().asked().first().text.toStdString();
}

// The one list of a journal line's columns is the table's declaration: a
// column added to one and not the other fails here, not in an import, a
// posting or a storno that would leave it out.
TEST_F(JournalRules, TheJournalLineColumnsAreTheTablesColumns)
{
    const db::TableDef* lines = db::declaredTable(db::DatabaseKind::Godina, QStringLiteral("finstavke"));
    ASSERT_NE(lines, nullptr);
    // Record, RecGla and Sif proj are columns of the table that kJournalLineColumns leaves out, so
    // they are added here by hand.
    QStringList declared, listed{QStringLiteral("Record"), QStringLiteral("RecGla"), QStringLiteral("Sif proj")};
    for (const db::FieldDef& f : lines->fields)
        declared << f.name;
    for (const char* c : ledger::kJournalLineColumns)
        listed << QString::fromLatin1(c);
    // Sorted, because the order does not matter; a missing, extra or repeated name still makes the
    // lists differ.
    declared.sort();
    listed.sort();
    EXPECT_EQ(declared, listed);
    // A draft line holds every column a posting copies.
    const db::TableDef* draft = db::declaredTable(db::DatabaseKind::Godina, QStringLiteral("temstavke"));
    ASSERT_NE(draft, nullptr);
    for (const char* c : ledger::kJournalLineColumns) {
        // These two columns are exempt: a draft line need not have them. qstrcmp() gives 0 for
        // equal texts.
        if (qstrcmp(c, "Vrsta dokumenta za zatv.") != 0 && qstrcmp(c, "Rec zatv trans") != 0) {
            EXPECT_NE(draft->field(QString::fromLatin1(c)), nullptr) << c;
        }
    }
}
