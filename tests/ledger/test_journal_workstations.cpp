// Two workstations on one year: what the other one stores or deletes between
// this one's keystrokes. The other workstation writes through a connection of
// its own to the same year database.
#include <gtest/gtest.h>
#include <QDate>
#include "platform/db/Errors.h"
#include "tests/ledger/LedgerTest.h"

namespace {

class Workstations : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        chart();
        addKind(QStringLiteral("001"), QStringLiteral("Izvodi"));
        other = std::make_unique<db::Database>(QStringLiteral("Godina"), godina().kind(), godina().session());
        other->setFolder(godina().folder());
        other->connect();
    }
    void TearDown() override
    {
        other.reset();
        LedgerTest::TearDown();
    }
    qint64 entry(const QString& kind)
    {
        db::Query& h = *dm->FinDokum;
        h.append();
        h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 1));
        h[QStringLiteral("Sifra dokumenta")] = kind;
        h.post();
        return h[QStringLiteral("Record")].asInteger();
    }
    // The other workstation stores a whole entry with the given numbers.
    void otherStores(int brojKnj, int broj, const QString& kind)
    {
        other->exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                                   "VALUES ('2024-03-01', :n, :b, :k)"),
                    {{QStringLiteral("n"), brojKnj}, {QStringLiteral("b"), broj}, {QStringLiteral("k"), kind}});
    }
    int count(const QString& sql) { return godina().scalar(sql).toInt(); }
    std::unique_ptr<db::Database> other;
};

} // namespace

TEST_F(Workstations, EntriesStartedAtTheSameMomentGetNumbersOfTheirOwn)
{
    entry(QStringLiteral("001"));
    db::Query& h = *dm->FinDokum;
    // Both press "Novi": both are shown number 2 of the year and 2 of the kind.
    h.append();
    h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 2));
    h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
    EXPECT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 2);
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 2);
    otherStores(2, 2, QStringLiteral("001"));   // the other one accepts first
    h.post();
    EXPECT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 3);
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT \"Broj knjizenja\") FROM finglava")), 3);

    // A number the user typed is kept as typed.
    h.append();
    h[QStringLiteral("Sifra dokumenta")] = QStringLiteral("001");
    h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 3));
    h[QStringLiteral("Broj knjizenja")].setAsInteger(40);
    otherStores(4, 4, QStringLiteral("001"));
    h.post();
    EXPECT_EQ(h[QStringLiteral("Broj knjizenja")].asInteger(), 40);
    EXPECT_EQ(h[QStringLiteral("Broj")].asInteger(), 5);   // given, and taken meanwhile
}

TEST_F(Workstations, ALineKeyedIntoAnEntryTheOtherDeletedIsRefusedAndNothingIsOrphaned)
{
    const qint64 rec = entry(QStringLiteral("001"));
    db::Table& s = *dm->FinStavke;
    s.append();
    s[QStringLiteral("Sifra konta")] = QStringLiteral("012111");
    s[QStringLiteral("Dug")].setAsString(QStringLiteral("100,00"));
    s.post();
    // The other workstation deletes the entry while this one keys its next line.
    s.append();
    s[QStringLiteral("Sifra konta")] = QStringLiteral("012111");
    s[QStringLiteral("Dug")].setAsString(QStringLiteral("50,00"));
    other->exec(QStringLiteral("DELETE FROM finstavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}});
    other->exec(QStringLiteral("DELETE FROM finglava WHERE \"Record\" = :r"), {{QStringLiteral("r"), rec}});
    ask().button(1);
    EXPECT_THROW(s.post(), db::Abort);
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Nalog je u medjuvremenu obrisan (na drugom racunaru). "
                                                        "Stavka nije upisana."));
    EXPECT_TRUE(s.isEditing());   // the user's values stay in the window
    s.cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finstavke")), 0);

    // Its header changed here after the delete there: refused in the same words.
    const qint64 second = entry(QStringLiteral("001"));
    db::Query& h = *dm->FinDokum;
    h.edit();
    h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 5));
    other->exec(QStringLiteral("DELETE FROM finglava WHERE \"Record\" = :r"), {{QStringLiteral("r"), second}});
    ask().button(1);
    EXPECT_THROW(h.post(), db::Abort);
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Nalog je u medjuvremenu obrisan (na drugom racunaru)."));
    h.cancel();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM finglava")), 0);
}

TEST_F(Workstations, AnEntryTheOtherLockedTakesNoFurtherChangeFromThisOne)
{
    podaci().SetOption(QStringLiteral("BlnStorno"), true);
    const qint64 rec = entry(QStringLiteral("001"));
    db::Table& s = *dm->FinStavke;
    s.append();
    s[QStringLiteral("Sifra konta")] = QStringLiteral("012111");
    s[QStringLiteral("Dug")].setAsString(QStringLiteral("100,00"));
    s.post();
    // The other workstation locks the entry this one still shows open.
    other->exec(QStringLiteral("UPDATE finglava SET \"BlnZavrsen\" = 1 WHERE \"Record\" = :r"), {{QStringLiteral("r"), rec}});
    const QString locked = QStringLiteral("Nalog je u medjuvremenu zakljucan (na drugom racunaru).");

    s.append();   // a new line
    s[QStringLiteral("Sifra konta")] = QStringLiteral("012111");
    s[QStringLiteral("Potrazivanje")].setAsString(QStringLiteral("100,00"));
    ask().button(1);
    EXPECT_THROW(s.post(), db::Abort);
    EXPECT_EQ(ask().asked().last().text, locked + QStringLiteral(" Stavka nije upisana."));
    s.cancel();
    s.first();    // a change of the stored line
    s.edit();
    s[QStringLiteral("Dug")].setAsString(QStringLiteral("90,00"));
    ask().button(1);
    EXPECT_THROW(s.post(), db::Abort);
    s.cancel();
    ask().button(1);   // its deletion
    EXPECT_THROW(s.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().last().text, locked + QStringLiteral(" Stavka nije obrisana."));
    ask().button(1);   // the entry's deletion: it is reversed instead
    EXPECT_FALSE(dm->DeleteCurrentEntry());
    EXPECT_EQ(ask().asked().last().text, locked);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT group_concat(\"Dug\", '/') FROM finstavke")).toString(),
              QStringLiteral("100"));
    // A header change begun before the other workstation locked the entry.
    db::Query& h = *dm->FinDokum;
    const qint64 second = entry(QStringLiteral("001"));
    h.edit();
    h[QStringLiteral("Datum")].setValue(QDate(2024, 3, 9));
    other->exec(QStringLiteral("UPDATE finglava SET \"BlnZavrsen\" = 1 WHERE \"Record\" = :r"), {{QStringLiteral("r"), second}});
    ask().button(1);
    EXPECT_THROW(h.post(), db::Abort);
    EXPECT_EQ(ask().asked().last().text, locked);
    h.cancel();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT group_concat(\"Datum\", '/') FROM finglava")).toString(),
              QStringLiteral("2024-03-01/2024-03-01"));
    h.locate(QStringLiteral("Record"), rec);
    // Once it shows the lock, a line is refused as on any locked entry, without a message.
    h.refresh();
    s.append();
    s[QStringLiteral("Sifra konta")] = QStringLiteral("012111");
    s[QStringLiteral("Dug")].setAsString(QStringLiteral("1,00"));
    EXPECT_THROW(s.post(), db::Abort);
    s.cancel();
}

TEST_F(Workstations, ShownTotalsFollowTheLinesAfterAnotherWorkstationsWriteAndAFirmSwitch)
{
    const qint64 rec = entry(QStringLiteral("001"));
    db::Query& h = *dm->FinDokum;
    const auto shown = [&h] {
        return h.fieldByName(QStringLiteral("PromDug")).asCurrency().toPlainString() + QLatin1Char('/') +
               h.fieldByName(QStringLiteral("PromPotr")).asCurrency().toPlainString();
    };
    other->exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Kurs\") "
                               "VALUES (:r, '411111', 1234567.89, 0, 1)"),
                {{QStringLiteral("r"), rec}});
    h.refresh();
    EXPECT_EQ(shown(), QStringLiteral("1234567.8900/0.0000"));
    // The other workstation changes the line: a refresh shows the new total.
    other->exec(QStringLiteral("UPDATE finstavke SET \"Dug\" = 10, \"Potrazivanje\" = 2.5, \"Kurs\" = 2"));
    h.refresh();
    EXPECT_EQ(shown(), QStringLiteral("20.0000/5.0000"));

    // Another firm whose entry of the same Record has no lines shows zeros.
    other.reset();
    makeYear(2, 2024);
    ASSERT_TRUE(podaci().ActivateFirmYear(2, 2024, QString()));
    godina().exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\", "
                                 "\"Sifra dokumenta\") VALUES (:r, '2024-01-05', 1, 1, '001')"),
                  {{QStringLiteral("r"), rec}});
    if (!h.active())
        podaci().OpenDataSet(h);
    h.refresh();
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(h.fieldByName(QStringLiteral("Record")).asInteger(), rec);
    EXPECT_EQ(shown(), QStringLiteral("0.0000/0.0000"));
}
