// The contract voucher drafts: an author-fee calculation with two cost
// groups, the kinds' health lines, the refusals, two workstations, a failure
// half-way, the release by the ledger, and the drafts on the trial balance.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/ContractDrafts.h"

using namespace vouchers;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
}

// Fixture for the drafts made from a contract calculation. Constants and employees are in the
// company database; calculations, chart and drafts are in that of the year. A test seeds a header
// and its lines, calls MakeContractDraft or ContractDraftLines, and compares the lines, the header
// and the link kept in the calculation. RecFin links the draft of the calculation and RecFin2 that
// of its payment, and each is made, refused or released on its own.
class ContractDrafts : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        if (HasFatalFailure())
            return;
        // the contract constants: author fees' accounts in Racun15, Naziv,
        // Sifra_zaposlenog, Sifra_sindikata, Racun16; service contracts' in
        // Racun17, 8, 9, 11, 18; engagement contracts' in Racun19, 12, 13, 14, 20
        firma().exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Racun15\", \"Naziv\", \"Sifra_zaposlenog\", "
                       "\"Sifra_sindikata\", \"Racun16\", \"Racun17\", \"Racun8\", \"Racun9\", \"Racun11\", \"Racun18\", "
                       "\"Racun19\", \"Racun12\", \"Racun13\", \"Racun14\", \"Racun20\") values ('Konstante', 'autor', "
                       "'291111', '231211', '231311', '231411', '231511', '292111', '232211', '232311', '232411', '232511', "
                       "'293111', '233211', '233311', '233411', '233511')"));
        // This row ties the analytic kind 005X3 to the table RadJed, the name expected later in
        // the cost lines of the payment draft.
        firma().exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Tabela\", \"Konstante\") values "
                       "('Vrste analitika', '005X3', 'Radne jedinice', 'RadJed', 'rj')"));
        // A01 and A02 count as persons under contract. S01 is added below without that status, for
        // the test of the refusal.
        for (const char* a : {"A01", "A02"})
            addEmployee(s(a), s("autor"));
        addEmployee(s("S01"));
        // Besides the accounts of the constants, the chart needs 254111, which takes the
        // deductions, and 423511 and 423599, which the contract lines name themselves.
        for (const char* k : {"291111", "231211", "231311", "231411", "231511", "254111", "423511", "423599", "292111",
                              "232211", "232311", "232411", "232511", "293111", "233211", "233311", "233411", "233511"})
            godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Konto', 'analiticki')"),
                          {{s("k"), s(k)}});
    }
    qint64 calculation(const char* kind, int number)
    {
        godina().exec(s("insert into ugovoriGl (\"Broj obracuna\", \"VrstaUgovora\", \"DatumObracuna\", \"Datum isplate\", "
                        "\"SifraIzvoraFinan\", \"SifraPodizvoraFinan\") values (:n, :k, :d, :p, '01', '02')"),
                      {{s("n"), number}, {s("k"), s(kind)}, {s("d"), QDate(2024, 3, 10)}, {s("p"), QDate(2024, 3, 15)}});
        // The id has to be read before any other insert on this connection. It identifies the
        // calculation in the draft calls and in link().
        return godina().lastInsertRowId();
    }
    // A contract line: person, account, analytic, gross, net, deduction, tax, PIO, health, service tax.
    void contractLine(const char* kind, int number, const char* person, const char* konto, const char* analytic,
                      double bruto, double neto, double odbitak, double porez, double pio, double zdravlje, double usluge)
    {
        // A line finds its calculation by number and kind, not by the id that calculation()
        // returns, so both must be passed alike. Nothing here checks the amounts: the caller has
        // to make gross equal to net, deduction, taxes and contributions together wherever a
        // balanced draft is expected.
        godina().exec(s("insert into ugovoriStavke (\"Broj Dokumenta\", \"Sifra zaposlenog\", \"Broj ugovora\", \"Iznos\", "
                        "\"Broj obracuna\", \"VrstaUgovora\", \"Konto\", \"SifraVrstaAnalitike\", \"SifraAnalitika\", "
                        "\"SifraPodekonomKlas\", \"Bruto\", \"Neto\", \"DblOdbitak\", \"Porez dohodak\", \"Doprinos PIO\", "
                        "\"Porez fond zarada\", \"PorezUsluge\") values (1, :p, '1', 0, :n, :k, :konto, '005X3', :a, "
                        "'4235', :b, :ne, :o, :t, :pio, :z, :u)"),
                      {{s("p"), s(person)}, {s("n"), number}, {s("k"), s(kind)}, {s("konto"), s(konto)}, {s("a"), s(analytic)},
                       {s("b"), bruto}, {s("ne"), neto}, {s("o"), odbitak}, {s("t"), porez}, {s("pio"), pio},
                       {s("z"), zdravlje}, {s("u"), usluge}});
    }
    qint64 authorCalculation()
    {
        const qint64 c = calculation("autor", 5);
        contractLine("autor", 5, "A01", "423511", "01", 10000, 7000, 500, 1000, 1200, 0, 300);
        contractLine("autor", 5, "A02", "423599", "02", 5000, 3500, 0, 500, 700, 0, 300);
        return c;
    }
    QStringList linesOf(qint64 header)
    {
        QStringList out;
        // Sorting by "Record" makes the order of writing part of what the tests compare. Nulls
        // become empty text, which explains the runs of spaces in the expected lines: four empty
        // fields still leave their separators.
        for (const db::Row& r : godina().select(
                 s("select \"Sifra konta\", \"Dug\", \"Potrazivanje\", \"Vrsta stavke\", coalesce(\"SifVrstaAnalitike\", ''), "
                   "coalesce(\"SifProj\", ''), coalesce(\"Tabela\", ''), coalesce(\"VezniDokument\", ''), coalesce(\"Opis\", '') "
                   "from temstavke where \"RecGla\" = :g order by \"Record\""),
                 {{s("g"), header}}))
            out << s("%1 %2 %3 %4 %5 %6 %7 %8 | %9")
                       .arg(r.value(0).toString(), QString::number(r.value(1).toDouble(), 'f', 2),
                            QString::number(r.value(2).toDouble(), 'f', 2), r.value(3).toString(), r.value(4).toString(),
                            r.value(5).toString(), r.value(6).toString(), r.value(7).toString(), r.value(8).toString());
        return out;
    }
    qint64 link(qint64 calc, const char* field)
    {
        // Gives the id of the linked draft, with 0 for none. The column name is put into the text
        // because SQL parameters can stand only for values.
        return godina().scalar(s("select coalesce(\"%1\", 0) from ugovoriGl where \"Record\" = :r").arg(QLatin1String(field)),
                               {{s("r"), calc}}).toLongLong();
    }
};

TEST_F(ContractDrafts, AnAuthorFeeCalculationAndItsPaymentBalanceAndPost)
{
    const qint64 calc = authorCalculation();
    const DraftResult made = MakeContractDraft(podaci(), ContractKind::Author, calc, false);
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    // The calculation keeps the id of its draft; this link is what makes the repeated call below
    // find nothing due.
    EXPECT_EQ(link(calc, "RecFin"), made.record);
    EXPECT_EQ(header(made.record, "Vrsta").toString(), s("Autorski honorar"));
    EXPECT_EQ(header(made.record, "Sifra dokumenta").toString(), s("001AH"));
    EXPECT_EQ(header(made.record, "Opis").toString(), s("Knjizenje autorskih honorara po obracunu 5"));
    // The draft is dated by the calculation, 10 March; the payment draft further down takes the
    // payment date, 15 March.
    EXPECT_EQ(header(made.record, "DatumKnj").toDate(), QDate(2024, 3, 10));
    const QString cost = s("Obr.br: 5, aut.honorar - mesto troska"), other = s("Obr.br: 5, aut.honorar");
    // A01 is credited 7000 + 500 = 7500, then 500 is debited again and moved to 254111. The
    // closing lines add up both persons: tax 1000 + 500, PIO 1200 + 700, service tax 300 + 300.
    // Debits of 15000 + 500 equal credits of 7500 + 500 + 3500 + 1500 + 1900 + 600, both 15500.
    EXPECT_EQ(linesOf(made.record),
              (QStringList{s("291111 10000.00 0.00 Izvod     | ") + cost, s("291111 5000.00 0.00 Izvod     | ") + cost,
                           s("231511 0.00 7500.00 Izvod 001X3 A01 zaposleni 5 | ") + other,
                           s("231511 500.00 0.00 Izvod 001X3 A01 zaposleni 5 | ") + other,
                           s("254111 0.00 500.00 Izvod 001X3 A01 zaposleni 5 | ") + other,
                           s("231511 0.00 3500.00 Izvod 001X3 A02 zaposleni 5 | ") + other,
                           s("231211 0.00 1500.00 Finansijska     | "), s("231311 0.00 1900.00 Finansijska     | "),
                           s("231411 0.00 600.00 Finansijska     | ")}));
    // Counts the lines that break the rule, so 0 is expected: the sources 01 and 02 of the
    // calculation go to the draft lines, and the class 4235 to the lines on 291111.
    EXPECT_EQ(godina().scalar(s("select count(*) from temstavke where \"RecGla\" = :g and (\"Sifra_izvora_finan\" <> '01' or "
                                "\"Sifra_podizvora_finan\" <> '02' or (\"Sifra konta\" = '291111' and \"Sifra_podekonomske_klas\" <> '4235'))"),
                              {{s("g"), made.record}}).toInt(), 0);
    // a second press does nothing
    EXPECT_EQ(MakeContractDraft(podaci(), ContractKind::Author, calc, false).outcome, DraftOutcome::NothingDue);

    // The payment draft is still due although the calculation has its own draft, because it is
    // tracked by RecFin2.
    const DraftResult paid = MakeContractDraft(podaci(), ContractKind::Author, calc, true);
    ASSERT_EQ(paid.outcome, DraftOutcome::Made);
    EXPECT_EQ(link(calc, "RecFin2"), paid.record);
    EXPECT_EQ(header(paid.record, "Sifra dokumenta").toString(), s("001AHI"));
    EXPECT_EQ(header(paid.record, "DatumKnj").toDate(), QDate(2024, 3, 15));
    // Each cost group gives a pair: 291111 is credited with what the first draft debited, and the
    // account of the contract line takes the cost with its analytic.
    EXPECT_EQ(linesOf(paid.record),
              (QStringList{s("291111 0.00 10000.00 Isplata     | ") + cost, s("423511 10000.00 0.00 Izvod 005X3 01 RadJed 5 | ") + other,
                           s("291111 0.00 5000.00 Isplata     | ") + cost, s("423599 5000.00 0.00 Izvod 005X3 02 RadJed 5 | ") + other}));
    EXPECT_GT(post(made.record), 0);
    EXPECT_GT(post(paid.record), 0);
    // Both drafts are posted, so 291111 closes with 15000 on each side. Only the deduction of 500
    // remains open on 254111.
    EXPECT_EQ(trialBalance({s("291111"), s("254111")}), (QStringList{s("254111 0.00 500.00"), s("291111 15000.00 15000.00")}));
}

// The health line of the kinds: service and engagement contracts book their
// health contribution (with it the cost), or the service tax when there is
// none; author fees the service tax. A person with net 0 and a deduction of
// 500 gets the deduction's pair alone.
TEST_F(ContractDrafts, TheKindsBookTheirHealthLineAndADeductionAlone)
{
    const qint64 service = calculation("delo", 7);
    contractLine("delo", 7, "A01", "423511", "01", 1000, 0, 500, 100, 280, 0, 120);
    // The lines are requested directly, which allows checking the amounts without making a draft.
    const QList<ledger::DraftLine> a = ContractDraftLines(podaci(), ContractKind::Service, service, false);
    QStringList got;
    for (const ledger::DraftLine& l : a)
        got << l.konto + QLatin1Char(' ') + QString::number(l.dug.toDouble(), 'f', 2) + QLatin1Char(' ') +
                   QString::number(l.pot.toDouble(), 'f', 2);
    // The net of 0 gives no line of its own, so 232511 gets just the 500 in and out. With no
    // health contribution, the last line is the service tax of 120. Debits of 1000 + 500 equal
    // credits of 500 + 500 + 100 + 280 + 120.
    EXPECT_EQ(got, (QStringList{s("292111 1000.00 0.00"), s("232511 0.00 500.00"), s("232511 500.00 0.00"),
                                s("254111 0.00 500.00"), s("232211 0.00 100.00"), s("232311 0.00 280.00"),
                                s("232411 0.00 120.00")}));
    const qint64 engagement = calculation("angazovanje", 8);
    contractLine("angazovanje", 8, "A02", "423511", "01", 1000, 620, 0, 100, 280, 100, 50);
    got.clear();
    for (const ledger::DraftLine& l : ContractDraftLines(podaci(), ContractKind::Engagement, engagement, false))
        got << l.konto + QLatin1Char(' ') + QString::number(l.dug.toDouble(), 'f', 2) + QLatin1Char(' ') +
                   QString::number(l.pot.toDouble(), 'f', 2);
    // Health of 100 is booked on top of the gross, so the cost is 1000 + 100 = 1100, matched by
    // 620 + 100 + 280 + 100. The service tax of 50 is left out because there is a health
    // contribution.
    EXPECT_EQ(got, (QStringList{s("293111 1100.00 0.00"), s("233511 0.00 620.00"), s("233211 0.00 100.00"),
                                s("233311 0.00 280.00"), s("233411 0.00 100.00")}));
    // The payment draft does not wait for the draft of the calculation, which was never made here.
    EXPECT_EQ(MakeContractDraft(podaci(), ContractKind::Engagement, engagement, true).outcome, DraftOutcome::Made);
}

TEST_F(ContractDrafts, AMissingAccountComesBeforeTheMarkAndAPersonNoLongerUnderContractIsNamed)
{
    const qint64 calc = authorCalculation();
    // a line of a person not under contract would have no line of its net: the
    // draft is refused naming the person, not as one out of balance
    contractLine("autor", 5, "S01", "423511", "01", 2000, 1400, 0, 200, 240, 0, 160);
    // Z09 has no employee record at all, while S01 has one with another status; the message has to
    // tell the two cases apart. Both lines balance in themselves, so the amounts give no other
    // reason to refuse.
    contractLine("autor", 5, "Z09", "423511", "01", 100, 70, 0, 10, 12, 0, 8);
    contractLine("autor", 5, "Z10", "423511", "01", 0, 0, 0, 0, 0, 0, 0);   // nothing of it to pay: no matter
    // The exception is caught by hand because its text is compared; ADD_FAILURE covers the case
    // where nothing is thrown.
    try {
        MakeContractDraft(podaci(), ContractKind::Author, calc, false);
        ADD_FAILURE() << "not refused";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), s("Obracun br. 5 ima stavke lica koja nisu medju licima pod ugovorom (u evidenciji zaposlenih "
                                 "bez statusa \"autor\"): \"S01\" Ana Anic (status \"stalno zaposlen\"), \"Z09\" (nema ga u "
                                 "evidenciji zaposlenih). Temeljnica nije napravljena."));
    }
    // The refusal leaves neither a header nor a link, so the calculation can be tried again once
    // the persons are put right.
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    EXPECT_EQ(link(calc, "RecFin"), 0);
    // the payment draft has no person lines and is made as ever
    EXPECT_EQ(MakeContractDraft(podaci(), ContractKind::Author, calc, true).outcome, DraftOutcome::Made);
    // The calculation now looks drafted and, by the next line, lacks an account as well. Declined
    // instead of NothingDue shows that the accounts are checked before the mark. The lines of S01
    // and Z09 are still there, yet no refusal is thrown, so that check comes later too.
    godina().exec(s("update ugovoriGl set \"RecFin\" = 99"));
    firma().exec(s("update Sifrarnici set \"Racun16\" = null where \"Sifrarnik\" = 'Konstante'"));
    // Two answers are queued because two messages follow each other, and both are examined below.
    ask().button(1).button(1);
    EXPECT_EQ(MakeContractDraft(podaci(), ContractKind::Author, calc, false).outcome, DraftOutcome::Declined);
    // The exact count also protects first() and last(), which need a list that is not empty.
    ASSERT_EQ(ask().asked().size(), 2);
    EXPECT_TRUE(ask().asked().first().title.contains(s("2063")));
    EXPECT_TRUE(ask().asked().last().text.contains(s("na strani \"Kontiranje ugovora\""))) << ask().asked().last().text.toStdString();
}

TEST_F(ContractDrafts, TwoWorkstationsAFailureHalfWayAndTheLedgersRelease)
{
    const qint64 calc = authorCalculation();
    DraftHooks hooks;
    // The hook fails in the middle of the nine lines this calculation gives, when some lines have
    // already been written.
    hooks.afterLine = [](int i) {
        if (i == 4)
            throw db::EngineError(s("disk I/O error"));
    };
    EXPECT_THROW(MakeContractDraft(podaci(), ContractKind::Author, calc, false, hooks), db::EngineError);
    // The header, the lines and the mark must all be undone together; a leftover of any of them
    // would give a partial draft or block the next attempt.
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    EXPECT_EQ(count(s("select count(*) from temstavke")), 0);
    EXPECT_EQ(link(calc, "RecFin"), 0);

    db::testing::OtherWorkstation other(godina());
    // The other workstation takes the calculation just as this one starts to write, so the
    // calculation still looked free when it was first read. It is set up after the failure test
    // because it acts at the next write, which must be that of the draft below.
    other.atNextWriteOf(godina(), [calc](db::Database& g) {
        g.exec(s("update ugovoriGl set \"RecFin\" = 77 where \"Record\" = :r"), {{s("r"), calc}});
    });
    ask().button(1);
    EXPECT_EQ(MakeContractDraft(podaci(), ContractKind::Author, calc, false).outcome, DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(s("select count(*) from temglava")), 0);
    // The mark 77 of the other workstation stays: the later draft gives way and does not overwrite
    // it.
    EXPECT_EQ(link(calc, "RecFin"), 77);

    // the payment draft deleted in the ledger frees the calculation for a new one
    const DraftResult paid = MakeContractDraft(podaci(), ContractKind::Author, calc, true);
    ASSERT_EQ(paid.outcome, DraftOutcome::Made);
    // The draft was written outside this dataset, so the ledger has to read its rows again before
    // it can find it.
    tem->TemG->refresh();
    // The deletion works on the current row, so the test must stop if the draft is not found;
    // otherwise another draft could be deleted.
    ASSERT_TRUE(tem->TemG->locate(s("Record"), paid.record));
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    // Deleting releases only the link to the deleted draft: RecFin2 goes back to 0, while RecFin
    // keeps 77.
    EXPECT_EQ(link(calc, "RecFin2"), 0);
    EXPECT_EQ(link(calc, "RecFin"), 77);
    // Made instead of NothingDue confirms that the released calculation can be paid by a new
    // draft.
    EXPECT_EQ(MakeContractDraft(podaci(), ContractKind::Author, calc, true).outcome, DraftOutcome::Made);
}
