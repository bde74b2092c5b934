// The contract's writes checked again inside themselves: a line of a contract
// deleted on another workstation, a contract booked there before its delete, a
// copy of one kind among others of the same number, a new contract stored only
// with its two requests, and header totals beyond the money range.
#include <gtest/gtest.h>
#include "platform/db/testing/Workstations.h"
#include "tests/contracts/ContractTest.h"

namespace {

// Keys a gross contract line for employee 001 on contract U-9 and returns without posting it, so
// the table is still editing. The caller chooses when the write happens and must end the edit
// itself with post() or cancel(). The reference is the module's own UgovoriStavkeTable, not a
// copy.
db::Table& keyedLine(contracts::TUgovoriDM& d, double amount)
{
    db::Table& l = *d.UgovoriStavkeTable;
    l.append();
    l[s("Sifra zaposlenog")].setValue(s("001"));
    l[s("Broj ugovora")].setValue(s("U-9"));
    l[s("Iznos")].setAsCurrency(c(amount));
    l[s("Vrsta isplate")].setValue(s(contracts::kModeGross));
    l[s("SifraPodekonomKlas")].setValue(s("01"));
    return l;
}

} // namespace

TEST_F(ContractRules, ALineOfAContractDeletedOnAnotherWorkstationIsRefused)
{
    header("autor", "normirani", 20);
    // Taken now and captured by value, so the delete below names the stored contract whatever the
    // table does later.
    const qint64 rec = (*d->ugovoriGlTable)[s("Record")].asInteger();
    db::testing::OtherWorkstation other(godina());
    db::Table& l = keyedLine(*d, 1000);
    // Armed only after the line is keyed, so the next write is the one made by l.post(). The
    // contract is therefore still there when the line is begun and gone once its write has
    // started; a check made only at append would miss it.
    other.atNextWriteOf(godina(), [rec](db::Database& g) {
        g.exec(s("delete from ugovoriGl where \"Record\" = :r"), {{s("r"), rec}});
    });
    // Caught by hand because the wording matters too: the refusal must say that the contract was
    // deleted meanwhile, not just fail.
    try {
        l.post();
        ADD_FAILURE() << "a line without its contract was stored";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(s("u medjuvremenu obrisan"))) << e.message().toStdString();
    }
    // A refused post leaves the line open with what was typed, and nothing in the table; cancel()
    // then ends the edit.
    EXPECT_TRUE(l.isEditing());
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 0);
    l.cancel();
}

TEST_F(ContractRules, AContractBookedOnAnotherWorkstationIsNotDeleted)
{
    db::Table& h = *d->ugovoriGlTable;
    header("autor", "normirani", 20);
    line("001", 1000, contracts::kModeGross);
    db::testing::OtherWorkstation other(godina());
    // Only the stored row changes; h was loaded before and has not been read again. The delete
    // must therefore look at the database, since the row in memory shows no booking.
    other.changeRowOf(h, {{s("RecFin"), 7}});   // its voucher draft made there
    EXPECT_THROW(h.deleteRecord(), db::Refused);
    // The refusal has to leave everything in place: the contract, its line and the two requests
    // stored with it. A delete that removed the lines or requests before checking the contract
    // would show here.
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), 1);
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 1);
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib")), 2);
}

TEST_F(ContractRules, ACopyTakesTheStoredLinesOfItsOwnKindOnly)
{
    db::Table& h = *d->ugovoriGlTable;
    header("delo", "normirani", 20);   // number 1 of another kind, with a line
    line("001", 3000, contracts::kModeGross);
    header("autor", "normirani", 20);
    line("001", 1000, contracts::kModeGross);
    line("002", 2000, contracts::kModeGross);
    db::testing::OtherWorkstation other(godina());
    // Changes the line last stored, 002, from 2000 to 2500 behind the table's back. The copy must
    // then hold 2500, which proves that it reads the stored lines and not those in memory.
    other.changeRowOf(*d->UgovoriStavkeTable, {{s("Iznos"), 2500}});   // corrected there meanwhile
    // Numbers run within a kind: "autor" has only number 1 so far, so the copy gets 2, although
    // two contracts are stored in all.
    EXPECT_EQ(d->Duplicate(), 2);
    EXPECT_EQ(h[s("VrstaUgovora")].asString(), s("autor"));
    // Ordered by amount so that the positions checked below are fixed. The "delo" line of 3000
    // also belongs to a number 1, and would make a third row if the copy went by number alone.
    const QList<db::Row> copied = godina().select(
        s("select \"Iznos\" from ugovoriStavke where \"VrstaUgovora\" = 'autor' and \"Broj obracuna\" = 2 order by \"Iznos\""));
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied[0].value(0).toDouble(), 1000);
    EXPECT_EQ(copied[1].value(0).toDouble(), 2500);
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke where \"VrstaUgovora\" = 'delo'")), 1);
    // Three contracts with two requests each: "delo" 1, "autor" 1 and the copy, "autor" 2.
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib")), 6);
    // the source deleted there before the copy: nothing is written
    other.deleteRowOf(h);
    EXPECT_THROW(d->Duplicate(), db::Refused);
    // Three contracts less the one deleted there leaves two; a copy written in spite of the
    // refusal would make it three.
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), 2);
}

TEST_F(ContractRules, ANewContractIsStoredOnlyWithItsTwoRequests)
{
    // Makes every insert of a request fail, while the contract's own insert still works. The
    // failure thus comes midway through the post, where a contract without its requests could be
    // left behind.
    godina().exec(s("create trigger fail_isib before insert on XmlExportIsib begin select raise(abort, 'pukao disk'); end"));
    // The kind comes from this shared choice, set before append(); the test never writes it into
    // the row.
    main->State<contracts::ChosenContractKind>().kind = s("autor");
    db::Table& h = *d->ugovoriGlTable;
    h.append();
    h[s("Vrsta obracuna")].setValue(s("normirani"));
    h[s("Datum isplate")].setValue(QDate(kYear, 3, 15));
    EXPECT_THROW(h.post(), db::Error);
    // The failed post takes back the contract row as well, yet the record stays in Insert with its
    // values, so that the second post() below can store it without keying it again.
    EXPECT_EQ(h.state(), db::DataSetState::Insert);
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), 0);
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib")), 0);
    godina().exec(s("drop trigger fail_isib"));
    h.post();   // the same record, once the register takes rows again
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), 1);
    // Requests point to their contract through RefId, which holds its Record. Exactly two also
    // shows that the failed attempt left none behind.
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib where \"RefId\" = :r"), {{s("r"), h[s("Record")].value()}}), 2);
    // an edit adds none
    h.edit();
    h[s("Opis")].setValue(s("izmena"));
    h.post();
    EXPECT_EQ(count(s("select count(*) from XmlExportIsib")), 2);
}

TEST_F(ContractRules, HeaderTotalsBeyondTheMoneyRangeAreRefusedNamingTheTotal)
{
    header("autor", "normirani", 20);
    line("001", 300000000000.0, contracts::kModeGross);
    struct Case { double second; bool stored; };
    // Both amounts are added to the stored 300,000,000,000. The first gives 550,000,000,000 and is
    // refused; the second gives 549,755,813,887.99 and is stored. Each line is smaller than the
    // one already stored, so only the total can be the cause. The refused case runs first, so the
    // second also shows that a refusal leaves the total intact.
    for (const Case& k : {Case{250000000000.0, false}, Case{249755813887.99, true}}) {
        db::Table& l = keyedLine(*d, k.second);
        if (k.stored) {
            EXPECT_NO_THROW(l.post());
            EXPECT_EQ(hdr("Bruto"), c(549755813887.99));
            continue;
        }
        try {
            l.post();
            ADD_FAILURE() << "a total beyond the money range was stored";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(s("\"Ukupno za obračun: Bruto\""))) << e.message().toStdString();
        }
        // Neither the line nor the new total may remain: the header is back at the first line's
        // amount even before the cancel.
        EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 1);
        EXPECT_EQ(hdr("Bruto"), c(300000000000.0));
        // Ends the refused edit so that the next round can append its own line.
        l.cancel();
    }
}
