// The employee register: numbering per population (also from two workstations),
// required values and the bank rule, code fields, names, the payment text, the
// delete with its details in one transaction, the work places.
#include <QDir>
#include "platform/db/testing/Workstations.h"
#include "shell/Messages.h"
#include "tests/hr/HrTest.h"

namespace {

// Looks a field up by name on the dataset's current row, so the caller must have the right row
// selected. The name goes through Latin-1, which is why the tests pass only plain ASCII field
// names here and build texts with Serbian letters through fromUtf8.
QString s(const db::Dataset& ds, const char* f)
{
    return QString(ds.fieldByName(QString::fromLatin1(f)).asString());
}

} // namespace

// The number runs per Status. With an 'autor' row already holding 001, the first permanent
// employee must still get 001 and not 002. The name and payment texts are then followed through
// two edits of that one row.
TEST_F(HrTest, PermanentStaffAreNumberedApartFromContractPersonsAndNamedAsTheProgramNamesThem)
{
    // Written by plain SQL, so the register's dataset neither numbers nor checks this row.
    data().Firma->exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\") "
                                      "VALUES ('autor', 1, '001', 'Autor')"));
    employee("Petar", "Petrovic");
    db::Dataset& z = stal();
    EXPECT_EQ(s(z, "Sifra"), QStringLiteral("001"));
    // KomNaz is code, first name and surname. KomNaz2 turns the name round and leaves the code
    // out.
    EXPECT_EQ(s(z, "KomNaz"), QStringLiteral("001 Petar Petrovic"));
    EXPECT_EQ(s(z, "KomNaz2"), QStringLiteral("Petrovic Petar"));
    EXPECT_EQ(s(z, "Nacin isplate"), QStringLiteral("preko tekuceg racuna"));
    EXPECT_TRUE(z[QStringLiteral("Rezident")].asBoolean());
    z.edit();
    z[QStringLiteral("Ime oca")] = QStringLiteral("Marko");
    z[QStringLiteral("Sifra Suf")] = QStringLiteral("A");
    z[QStringLiteral("Tekuci racun")] = QStringLiteral("160-55-12");
    z.post();
    // The suffix joins the code without a space, 001 and A giving 001A, and the father's name goes
    // in brackets between first name and surname. KomNaz1 is the same text without the code.
    EXPECT_EQ(s(z, "KomNaz"), QStringLiteral("001A Petar (Marko) Petrovic"));
    EXPECT_EQ(s(z, "KomNaz1"), QStringLiteral("Petar (Marko) Petrovic"));
    EXPECT_EQ(s(z, "Isplata"), QString::fromUtf8("Isplatu izvršite preko tekućeg računa broj 160-55-12 (Prva banka)"));
    z.edit();
    // The row is not posted before the next check, so the payment text has to follow the method at
    // the assignment itself.
    z[QStringLiteral("Nacin isplate")] = QStringLiteral("preko žiro-racuna");
    EXPECT_EQ(s(z, "Isplata"), QString::fromUtf8("Isplatu izvršite preko žiro-raučna"));
    // Choosing cash empties the bank code at once, and the post further down must go through with
    // that code null.
    z[QStringLiteral("Nacin isplate")] = QString::fromUtf8("keš na ruke");
    EXPECT_TRUE(z[QStringLiteral("Sifra banke")].isNull());   // cash needs no bank
    EXPECT_EQ(s(z, "Isplata"), QString::fromUtf8("Isplatau izvršite preko blagajne"));
    z.post();
    EXPECT_EQ(z[QStringLiteral("UkKoef")].asFloat(), 0.0);
}

TEST_F(HrTest, ABankIsRequiredUnlessPaidInCashAndUnknownCodesAreCleared)
{
    db::Dataset& z = stal();
    z.append();
    z[QStringLiteral("Ime")] = QStringLiteral("Ana");
    // These codes are filled so that the bank is what the first post lacks. Otherwise a missing
    // required value could be the reason for the refusal.
    for (const char* f : {"Sifra struc spreme", "Sifra radno mesto", "Sifra opstine", "Sifra radne jedinice"})
        z[QString::fromLatin1(f)] = QStringLiteral("001");
    // The answer is set before the post because the message comes up inside it. Without an answer
    // ready the refusal could not run through.
    ask().button(1);
    EXPECT_THROW(z.post(), db::Abort);
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Greska (kod: 2015)"));
    // The refused row stays in edit with its values, and the steps below go on with this same row.
    EXPECT_TRUE(z.isEditing());
    // An unknown code goes at once, a known one stays; a known local community
    // ticks the self-contribution, unticking clears it.
    z[QStringLiteral("Sifra banke")] = QStringLiteral("999");
    EXPECT_TRUE(z[QStringLiteral("Sifra banke")].isNull());
    z[QStringLiteral("Sifra radno mesto")] = QStringLiteral("777");
    EXPECT_TRUE(z[QStringLiteral("Sifra radno mesto")].isNull());
    z[QStringLiteral("Sifra radno mesto")] = QStringLiteral("001");
    // A known work place brings its own figures along: the name, the norm of 100 and the lowest
    // base of 30000 are read here without a post.
    EXPECT_EQ(s(z, "Naziv rad mesta"), QStringLiteral("Referent"));
    EXPECT_DOUBLE_EQ(z[QStringLiteral("Norma")].asFloat(), 100.0);
    EXPECT_DOUBLE_EQ(z[QStringLiteral("Najmanja osnovica")].asFloat(), 30000.0);
    // Ticking by hand does not invent a community. The link runs from the code to the tick and
    // from unticking back to the code.
    z[QStringLiteral("Samodorpinos")] = true;
    EXPECT_TRUE(z[QStringLiteral("Sifra mesne zajednice")].isNull());
    // Set back to false first, so that the true found after the code is entered can only come from
    // the code.
    z[QStringLiteral("Samodorpinos")] = false;
    z[QStringLiteral("Sifra mesne zajednice")] = QStringLiteral("001");
    EXPECT_TRUE(z[QStringLiteral("Samodorpinos")].asBoolean());
    z[QStringLiteral("Samodorpinos")] = false;
    EXPECT_TRUE(z[QStringLiteral("Sifra mesne zajednice")].isNull());
    // The unknown bank 999 was cleared above, so cash is what lets this post pass the bank rule.
    z[QStringLiteral("Nacin isplate")] = QString::fromUtf8("keš na ruke");
    z.post();
    // The refused post used up no number: the row is still the first of its population.
    EXPECT_EQ(s(z, "Sifra"), QStringLiteral("001"));
    // A required value left empty is refused by the data layer.
    z.append();
    // Cash keeps the bank rule out of the way, so the empty name and codes are what stops this
    // post. The exception is RequiredFieldMissing, not the Abort that follows a message.
    z[QStringLiteral("Nacin isplate")] = QString::fromUtf8("keš na ruke");
    EXPECT_THROW(z.post(), db::RequiredFieldMissing);
    z.cancel();
}

// The number seen at append is only a proposal. It is taken afresh when the row is stored, so a
// number used by another connection in between is skipped.
TEST_F(HrTest, TwoWorkstationsNumberingAtOnceNeverStoreOneCodeTwice)
{
    // The other workstation: its own connection to the same firm folder.
    db::Session other(QStringLiteral("Druga"));
    // Bears the same name as the fixture's database but belongs to the other session, which keeps
    // the two connections apart.
    db::Database firma(QStringLiteral("Firma"), db::DatabaseKind::Firma, &other);
    // Both connections must work on the same folder, or the second could never take a number from
    // the first.
    firma.setFolder(data().Firma->folder());
    ASSERT_TRUE(firma.connect());
    db::Dataset& z = stal();
    z.append();
    EXPECT_EQ(z[QStringLiteral("Sifra Gla")].asInteger(), 1);   // shown at once
    // Meanwhile the other workstation stores number 1.
    firma.exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\") "
                              "VALUES ('stalno zaposlen', 1, '001', 'Druga')"));
    // This row was opened before the other insert and still shows 1. The clash can only be settled
    // at the post.
    z[QStringLiteral("Ime")] = QStringLiteral("Prva");
    for (const char* f : {"Sifra struc spreme", "Sifra radno mesto", "Sifra opstine", "Sifra radne jedinice",
                          "Sifra banke"})
        z[QString::fromLatin1(f)] = QStringLiteral("001");
    z.post();
    EXPECT_EQ(s(z, "Sifra"), QStringLiteral("002"));   // taken again in the insert's transaction
    // A code stored twice in one population is refused by the file itself.
    EXPECT_THROW(firma.exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\") "
                                           "VALUES ('stalno zaposlen', 2, '002')")),
                 db::Error);
    // The same number 2 is accepted under another status, so the file's uniqueness covers status
    // and code together, not the code alone. An exception here would fail the test.
    firma.exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\") VALUES ('autor', 2, '002')"));
    firma.disconnect();
}

// Attendance lies in the year's database and service periods in the firm's, so one transaction has
// to span both. The test breaks it at its last step, then lets it run.
TEST_F(HrTest, DeletingAnEmployeeTakesAttendanceAndServiceWithItAllOrNothing)
{
    employee("Petar", "Petrovic");
    employee("Ana", "Anic");
    TPodaciF& p = data();
    // Each employee gets one attendance row and one service period. The totals are 2 before the
    // delete, and Ana's rows show that only those of 001 go.
    for (const char* sif : {"001", "002"}) {
        p.Godina->exec(QStringLiteral("INSERT INTO Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", "
                                      "\"Kraj\", \"Broj radnih sati U\", \"Broj radnih dana U\") VALUES "
                                      "(:s, 3, 'Nocni rad', '2024-03-01', '2024-03-02', 8, 1)"),
                       {{QStringLiteral("s"), QString::fromLatin1(sif)}});
        p.Firma->exec(QStringLiteral("INSERT INTO Staz (\"Sifra zaposlenog\", \"Radna organizacija\", \"Pocetak\", "
                                     "\"Kraj\", \"Beneficirani staz\", \"Procenat\") VALUES "
                                     "(:s, 'Ranije', '2010-01-01', '2015-01-01', 0, 100)"),
                      {{QStringLiteral("s"), QString::fromLatin1(sif)}});
    }
    p.Firma->exec(QStringLiteral("INSERT INTO ObraunStal (\"Sif zaposlenog\", \"Mesec\", \"Godina\") VALUES ('001', 3, 2024)"));
    const auto count = [&p](db::Database* d, const char* sql) { return d->scalar(QString::fromLatin1(sql)).toInt(); };
    db::Dataset& z = stal();
    ASSERT_TRUE(z.locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    // A failure of the last step (the row itself) leaves every detail in place.
    p.Firma->exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON Zaposleni BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // The trigger lets the details be removed and stops the delete of the employee row, so
    // whatever was already removed must come back.
    EXPECT_THROW(z.deleteRecord(), db::Error);
    // Checked in both databases, since a rollback that reached only the firm's would lose the
    // attendance.
    EXPECT_EQ(count(p.Godina, "select count(*) from Prisustvo"), 2);
    EXPECT_EQ(count(p.Firma, "select count(*) from Staz"), 2);
    EXPECT_EQ(count(p.Firma, "select count(*) from Zaposleni"), 2);
    p.Firma->exec(QStringLiteral("DROP TRIGGER refuse"));
    // The row is located again because the failed delete may have left the dataset on another one.
    ASSERT_TRUE(z.locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    z.deleteRecord();
    EXPECT_EQ(count(p.Godina, "select count(*) from Prisustvo where \"Sifra Zaposlenog\" = '001'"), 0);
    EXPECT_EQ(count(p.Firma, "select count(*) from Staz where \"Sifra zaposlenog\" = '001'"), 0);
    EXPECT_EQ(count(p.Godina, "select count(*) from Prisustvo"), 1);
    EXPECT_EQ(count(p.Firma, "select count(*) from ObraunStal"), 1);   // payroll rows stay
    // Nothing attached to the firm's connection for the delete may stay behind afterwards.
    EXPECT_TRUE(p.Firma->attachedAliases().isEmpty());
}

// The refusal comes in two places: a check with a message before the delete, and another inside
// the write for a person added in the meantime.
TEST_F(HrTest, AWorkPlaceGetsItsWeekAndCannotGoWhileAnyonePointsToIt)
{
    db::Dataset& rm = ds("RadMesta");
    rm.append();
    EXPECT_DOUBLE_EQ(rm[QStringLiteral("Koeficijent r.m.")].asFloat(), 1.0);
    EXPECT_DOUBLE_EQ(rm[QStringLiteral("Norma")].asFloat(), 100.0);
    // The norm follows the week's hours at once. Four more hours raise it from 100 to 110, which
    // is the share of 4 in 40.
    rm[QStringLiteral("Sub")].setValue(4.0);
    EXPECT_DOUBLE_EQ(rm[QStringLiteral("Norma")].asFloat(), 110.0);
    rm.cancel();
    // An 'autor' row blocks the delete like any other, although the count of holders below does
    // not include it.
    data().Firma->exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra\", \"Sifra radno mesto\") "
                                      "VALUES ('autor', '005', '001')"));
    ASSERT_TRUE(rm.locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    EXPECT_EQ(rm[QStringLiteral("BrIzvrs")].asInteger(), 0);   // permanent staff only
    ask().button(1);
    EXPECT_THROW(rm.deleteRecord(), db::Abort);
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Greska (kod: 2014)"));
    EXPECT_EQ(rm.recordCount(), 1);
    // taken on another workstation at the moment of the delete: refused inside the write
    data().Firma->exec(QStringLiteral("DELETE FROM Zaposleni WHERE \"Sifra\" = '005'"));
    // With person 005 gone, the check before the delete finds nobody. Only the check inside the
    // write can then see the row that the other workstation adds.
    db::testing::OtherWorkstation other(*data().Firma);
    other.atNextWriteOf(*data().Firma, [](db::Database& f) {
        f.exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra\", \"Sifra radno mesto\") "
                              "VALUES ('stalno zaposlen', '006', '001')"));
    });
    // Caught by hand because the text is compared too: it must be the text of message 2014, the
    // same number that the earlier refusal showed.
    try {
        rm.deleteRecord();
        ADD_FAILURE() << "a work place in use was deleted";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), shell::NumberedMessageText(2014));
    }
    // Work places share the Sifrarnici table with other lists, so the count picks them by the
    // list's name. Read from the database, it shows that the row itself is still there.
    EXPECT_EQ(data().Firma->scalar(QStringLiteral("select count(*) from Sifrarnici where \"Sifrarnik\" = 'Radna mesta'"))
                  .toInt(),
              1);
}

TEST_F(HrTest, ANewConstantsRowHoldsTheDefaults)
{
    db::Dataset& k = ds("Konst");
    k.append();
    EXPECT_EQ(s(k, "Sifra"), QStringLiteral("001"));
    EXPECT_EQ(k[QStringLiteral("Godina")].asInteger(), kYear);
    EXPECT_DOUBLE_EQ(k[QStringLiteral("ProcAkontacije")].asFloat(), 50.0);
    for (const char* f : {"PIO", "Porez na dohodak", "Sindikat", "Prosecna zarada", "Bol30 PIO"}) {
        // Both checks are needed: the field has to hold a zero and not merely be empty.
        EXPECT_FALSE(k[QString::fromLatin1(f)].isNull()) << f;
        EXPECT_EQ(k[QString::fromLatin1(f)].asFloat(), 0.0) << f;
    }
    // The month gets no default, unlike the year and the rates.
    EXPECT_TRUE(k[QStringLiteral("Mesec")].isNull());
    k.cancel();
}
