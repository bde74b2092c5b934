// The payroll and benefit voucher drafts: hand figures of both blocks, the
// advance settlement, the refusals, two workstations, a failure half-way,
// and the drafts posted by the ledger onto the trial balance.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/PostingSettings.h"

using namespace vouchers;

namespace {

// Builds the test account for posting setting n, a 9 followed by five digits, so k(30) is
// "900030". The same numbering has to be behind the KontoN options, since the expected lines are
// compared as text.
QString k(int n) { return QStringLiteral("9%1").arg(n, 5, 10, QLatin1Char('0')); }
// Builds an expected line in the format of draftLines(): account, debit, credit, then
// source/sub-source.
QString line(int n, const char* dug, const char* pot, const char* src = "01/01")
{
    return QStringLiteral("%1 %2 %3 %4").arg(k(n), QLatin1String(dug), QLatin1String(pot), QLatin1String(src));
}

} // namespace

// Fixture with two permanent employees. marchRun() stores the rows, march() is the key that finds
// them, and press() acts like one click on the button: each call makes whichever draft is due
// next, first the accrual and then the payment.
class PayrollDrafts : public VoucherTest {
protected:
    void SetUp() override
    {
        VoucherTest::SetUp();
        if (HasFatalFailure())
            return;
        addEmployee(QStringLiteral("001"));
        addEmployee(QStringLiteral("002"));
    }
    // March, part 1: one employee paid from both sources, one from the budget
    // alone; the salary carries half a para (rounded to the even para).
    void marchRun()
    {
        // The arguments after the employee are month, part, ST and the advance flag. Amounts for
        // the budget and for own funds sit in separate columns, and each source gets its own block
        // of lines. Columns 151 and 7a are shared: 7a is the own percentage on top of 100, so 1200
        // splits into 1200 x 100 / 120 = 1000 and 1200 x 20 / 120 = 200.
        addPayrollRow(QStringLiteral("001"), 3, 1, QStringLiteral("1"), 0,
                      {{"ZarKorB", 30000.005}, {"ZarKorSO", 10000}, {"9B", 1000}, {"9SO", 200}, {"12B", 2000},
                       {"12SO", 400}, {"151", 1200}, {"7a", 20}, {"Budzet_Porez_cur", 3000}, {"Sopst_Porez_cur", 1000},
                       {"PIO_B", 4000}, {"PIO_SO", 1400}, {"Zdrav_B", 1575}, {"Zdrav_SO", 515}, {"Zapo_B", 225},
                       {"Zapo_SO", 75}, {"DblPIO_BPosl", 3000}, {"DblPIO_SPosl", 1000}, {"131_Zdrav", 100},
                       {"261", 500}, {"Sin", 300}});
        addPayrollRow(QStringLiteral("002"), 3, 1, QStringLiteral("1"), 0,
                      {{"ZarKorB", 20000}, {"GOKorB", 3000}, {"Budzet_Porez_cur", 2000}, {"PIO_B", 3000},
                       {"Zdrav_B", 1000}, {"Zapo_B", 150}, {"DblPIO_BPosl", 2000}});
    }
    // Month, part, year and ST; month, part and ST must match the values passed to addPayrollRow,
    // or the run has no rows.
    PayrollRunKey march() const { return {3, 1, kYear, QStringLiteral("1")}; }
    // The sub-source answer has to be queued before the call, because the question is asked while
    // the draft is being made.
    DraftResult press(const QString& subSource = QStringLiteral("01"))
    {
        ask().text(subSource);
        return MakeNextPayrollDraft(podaci(), march());
    }
};

// Budget gross 30000 + 1000 + 2000 + 1000 (line 15: 1200 x 100 / 120) + 23000
// = 57000; budget total 57000 + 5000 (employer's PIO) + 2675 (health 2575 with
// 100 of unpaid leave) = 64675; own gross 10000 + 200 + 400 + 200 = 10800,
// own total 10800 + 1000 + 515 = 12315.
TEST_F(PayrollDrafts, AccrualAndPaymentOfBothBlocksBalanceAndPostOntoTheTrialBalance)
{
    marchRun();
    // Sub-source "03" differs from the default "01", so the expected lines show that the typed
    // value is used.
    const DraftResult accrual = press(QStringLiteral("03"));
    ASSERT_EQ(accrual.outcome, DraftOutcome::Made);
    EXPECT_EQ(accrual.kind, kPayrollAccrual);
    EXPECT_EQ(header(accrual.record, "Vrsta").toString(), kPayrollAccrual);
    EXPECT_EQ(header(accrual.record, "Sifra dokumenta").toString(), QStringLiteral("000A"));
    EXPECT_EQ(header(accrual.record, "Opis").toString(), QStringLiteral("Knjizenje zarada za mesec mart (1. deo)"));
    // Month, part and year in the header identify the run, and together with the kind they are how
    // a later call finds that this draft exists.
    EXPECT_EQ(header(accrual.record, "Mesec").toInt(), 3);
    EXPECT_EQ(header(accrual.record, "Deo").toInt(), 1);
    EXPECT_EQ(header(accrual.record, "Godina").toInt(), kYear);
    EXPECT_TRUE(header(accrual.record, "DatumKnj").isNull());
    // In the budget block the tax 3000 + 2000 and the employer's PIO 3000 + 2000 both come to
    // 5000, on accounts 13 and 20. The net on 25 is 57000 - 5000 - 7000 - 2575 - 375 = 42050; the
    // 100 for unpaid leave raises account 15 to 2675 but does not lower the net. The own block
    // keeps 04/00 whatever sub-source was typed, with a net of 10800 - 1000 - 1400 - 515 - 75 =
    // 7810. The last two pairs, 500 and 300, balance by themselves.
    EXPECT_EQ(draftLines(accrual.record),
              (QStringList{line(30, "64675.00", "0.00", "01/03"), line(13, "0.00", "5000.00", "01/03"),
                           line(14, "0.00", "7000.00", "01/03"), line(15, "0.00", "2675.00", "01/03"),
                           line(16, "0.00", "375.00", "01/03"), line(25, "0.00", "42050.00", "01/03"),
                           line(20, "0.00", "5000.00", "01/03"), line(22, "0.00", "2575.00", "01/03"),
                           // row 9 (employer's unemployment) is zero and left out
                           line(30, "12315.00", "0.00", "04/00"), line(13, "0.00", "1000.00", "04/00"),
                           line(14, "0.00", "1400.00", "04/00"), line(15, "0.00", "515.00", "04/00"),
                           line(16, "0.00", "75.00", "04/00"), line(25, "0.00", "7810.00", "04/00"),
                           line(20, "0.00", "1000.00", "04/00"), line(22, "0.00", "515.00", "04/00"),
                           line(28, "500.00", "0.00", "01/03"), line(29, "0.00", "500.00", "01/03"),
                           line(26, "300.00", "0.00", "01/03"), line(27, "0.00", "300.00", "01/03")}));

    // The sub-source is asked again for each draft, so this one is booked on 01/01 although the
    // accrual used 01/03.
    const DraftResult payment = press();
    ASSERT_EQ(payment.outcome, DraftOutcome::Made);
    EXPECT_EQ(header(payment.record, "Sifra dokumenta").toString(), QStringLiteral("014X3"));
    EXPECT_EQ(header(payment.record, "Opis").toString(), QStringLiteral("Knjizenje isplate zarada za mesec mart (1. deo)"));
    // Account 30 is credited with the amounts the accrual debited, 64675 and 12315. The budget
    // debits split the gross, 50000 + 1000 + 2000 + 1000 + 3000 = 57000, and add 5000 + 2675 for
    // the employer.
    EXPECT_EQ(draftLines(payment.record),
              (QStringList{line(30, "0.00", "64675.00"), line(1, "50000.00", "0.00"), line(2, "1000.00", "0.00"),
                           line(5, "2000.00", "0.00"), line(8, "1000.00", "0.00"), line(9, "3000.00", "0.00"),
                           line(19, "5000.00", "0.00"), line(21, "2675.00", "0.00"),
                           line(30, "0.00", "12315.00", "04/00"), line(1, "10000.00", "0.00", "04/00"),
                           line(2, "200.00", "0.00", "04/00"), line(5, "400.00", "0.00", "04/00"),
                           line(8, "200.00", "0.00", "04/00"), line(19, "1000.00", "0.00", "04/00"),
                           line(21, "515.00", "0.00", "04/00")}));

    // a third press: nothing, not even a question
    ask().clear();
    // With both drafts present the call ends before the sub-source question, so no answer is
    // queued.
    EXPECT_EQ(MakeNextPayrollDraft(podaci(), march()).outcome, DraftOutcome::NothingDue);
    EXPECT_TRUE(ask().asked().isEmpty());
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 2);

    // posted by the ledger, both drafts reach the trial balance
    EXPECT_GT(post(accrual.record), 0);
    EXPECT_GT(post(payment.record), 0);
    // 64675 + 12315 = 76990, debited by the accrual and credited by the payment, so account 30
    // closes.
    EXPECT_EQ(balance(30), (std::pair{QStringLiteral("76990.00"), QStringLiteral("76990.00")}));
    EXPECT_EQ(balance(1), (std::pair{QStringLiteral("60000.00"), QStringLiteral("0.00")}));
    // The two nets, 42050 + 7810, stay open on the credit side, since no payment line touches
    // account 25.
    EXPECT_EQ(balance(25), (std::pair{QStringLiteral("0.00"), QStringLiteral("49860.00")}));
    EXPECT_EQ(balance(28), (std::pair{QStringLiteral("500.00"), QStringLiteral("0.00")}));
}

// The part that settles an advance takes its gross from every row of the
// month, the advanced row (flag 1) counting once and the advance (flag 0)
// against it; taxes and contributions from its own part.
TEST_F(PayrollDrafts, TheSettlementOfAnAdvanceWeighsTheMonthsGross)
{
    // The 9999 of PIO belongs to the advance's part and must not turn up in the settlement, which
    // takes contributions from part 2 alone.
    addPayrollRow(QStringLiteral("001"), 4, 1, QStringLiteral("1"), 0, {{"ZarKorB", 20000}, {"PIO_B", 9999}});
    // Flag 1 marks the row that had an advance, so its 50000 is weighed against the 20000 paid in
    // part 1.
    addPayrollRow(QStringLiteral("001"), 4, 2, QStringLiteral("2"), 1,
                  {{"ZarKorB", 50000}, {"151", 1210}, {"7a", 10}, {"Budzet_Porez_cur", 3000}, {"PIO_B", 4000},
                   {"Zdrav_B", 1500}, {"Zapo_B", 200}, {"DblPIO_BPosl", 3000}});
    // line 151 alone, own share cut to a whole number: 1210 x 10 / 110 = 110
    const PayrollRunKey settle{4, 2, kYear, QStringLiteral("2")};
    // Computes the lines without storing a draft; the final true asks for the payment lines, false
    // would give the accrual.
    const QList<ledger::DraftLine> lines = PayrollDraftLines(firma(), settle, PostingAccounts(podaci()), QStringLiteral("01"), true);
    QStringList got;
    for (const ledger::DraftLine& l : lines)
        got << QStringLiteral("%1 %2 %3").arg(l.konto, QString::number(l.dug.toDouble(), 'f', 2), QString::number(l.pot.toDouble(), 'f', 2));
    // Gross is 50000 - 20000 = 30000 and the budget share of column 151 is 1210 x 100 / 110 =
    // 1100. With 3000 and 1500 for the employer the budget total is 35600. The own block holds
    // nothing but the 110.
    EXPECT_EQ(got, (QStringList{k(30) + QStringLiteral(" 0.00 35600.00"), k(1) + QStringLiteral(" 30000.00 0.00"),
                                k(8) + QStringLiteral(" 1100.00 0.00"), k(19) + QStringLiteral(" 3000.00 0.00"),
                                k(21) + QStringLiteral(" 1500.00 0.00"), k(30) + QStringLiteral(" 0.00 110.00"),
                                k(8) + QStringLiteral(" 110.00 0.00")}));
    // the same run part read as a regular one (ST 1) takes its own rows alone
    const PayrollRunKey regular{4, 2, kYear, QStringLiteral("1")};
    // Index 1 is the gross line after the total. It is the full 50000 here, with no advance taken
    // off. value() gives a default line when the list is too short, so a failure shows as a
    // mismatch and not as a crash.
    EXPECT_EQ(PayrollDraftLines(firma(), regular, PostingAccounts(podaci()), QStringLiteral("01"), true).value(1).dug,
              core::Currency::fromUnits(50000));
    // a part 1 of ST 2 is regular too
    EXPECT_FALSE((PayrollRunKey{4, 1, kYear, QStringLiteral("2")}).settlesAdvance());
}

TEST_F(PayrollDrafts, AMissingAccountOrABadSubSourceWritesNothing)
{
    marchRun();
    podaci().SetOption(QStringLiteral("Konto30"), QString());
    // Two buttons and no text: the accounts are checked before the sub-source is asked, and the
    // missing one is reported in two messages.
    ask().button(1).button(1);
    EXPECT_EQ(MakeNextPayrollDraft(podaci(), march()).outcome, DraftOutcome::Declined);
    ASSERT_EQ(ask().asked().size(), 2);
    EXPECT_TRUE(ask().asked().first().title.contains(QStringLiteral("2063")));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("\"Konstante za obracun zarada\"")));   // and where
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("na strani \"Kontiranje licnih dohodaka\".")))
        << ask().asked().last().text.toStdString();
    // The account is restored so that the loop below gets as far as the sub-source question.
    podaci().SetOption(QStringLiteral("Konto30"), k(30));
    ask().clear();

    // Each value gets the typed answer and then a button for the error message. A refused value
    // stores nothing, so the accrual is still due on every round.
    for (const char* bad : {"7", "0", "x", "", "1.5"}) {
        ask().text(QString::fromLatin1(bad)).button(1);
        EXPECT_EQ(MakeNextPayrollDraft(podaci(), march()).outcome, DraftOutcome::Declined) << bad;
        EXPECT_EQ(ask().asked().last().text, kBadSubSource) << bad;
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 0);
    // Cancel keeps "01"
    ask().cancel();
    const DraftResult made = MakeNextPayrollDraft(podaci(), march());
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    // Looks only at lines of source '01', because the own block has source 04 with sub-source 00
    // and would otherwise be counted as wrong.
    EXPECT_EQ(count(QStringLiteral("select count(*) from temstavke where \"RecGla\" = :g and \"Sifra_izvora_finan\" = '01' "
                                   "and \"Sifra_podizvora_finan\" <> '01'"),
                    {{QStringLiteral("g"), made.record}}),
              0);
}

// Konto44 without Konto45 would leave the self-contribution's debit alone:
// refused before anything is written, with both totals and the difference.
TEST_F(PayrollDrafts, ADraftThatDoesNotBalanceIsRefusedWithItsDifference)
{
    addPayrollRow(QStringLiteral("001"), 3, 1, QStringLiteral("1"), 0,
                  {{"ZarKorB", 1000}, {"Budzet_Porez_cur", 100}, {"Samodoprinos", 12.34}});
    // An empty Konto45 is not reported as a missing account the way Konto30 is; it drops its line,
    // and the balance check is what stops the draft.
    podaci().SetOption(QStringLiteral("Konto45"), QString());
    ask().text(QStringLiteral("01"));
    // Caught by hand, not with EXPECT_THROW, because the message has to be read. The difference is
    // the whole self-contribution of 12.34, shown with a decimal comma.
    try {
        MakeNextPayrollDraft(podaci(), march());
        ADD_FAILURE() << "not refused";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("razlika 12,34"))) << e.message().toStdString();
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 0);
    // with both accounts empty the pair is left out and the draft is made
    podaci().SetOption(QStringLiteral("Konto44"), QString());
    // The failed attempt left no draft, so the same run is still due its accrual.
    EXPECT_EQ(press().outcome, DraftOutcome::Made);
}

TEST_F(PayrollDrafts, ARunWithoutPermanentStaffWritesNothingAndSaysSo)
{
    // Only the employee's type differs from the other tests. The run has a payroll row, yet none
    // that counts towards the draft.
    addEmployee(QStringLiteral("003"), QStringLiteral("autor"));
    addPayrollRow(QStringLiteral("003"), 3, 1, QStringLiteral("1"), 0, {{"ZarKorB", 1000}});
    ask().text(QStringLiteral("01"));
    EXPECT_THROW(MakeNextPayrollDraft(podaci(), march()), db::Refused);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 0);
}

// Both workstations see no accrual; the other stores its draft the moment this
// one takes the write lock: this one's check inside the write refuses.
TEST_F(PayrollDrafts, TwoWorkstationsMakeOneDraftAndOneRefusal)
{
    marchRun();
    db::testing::OtherWorkstation other(godina());
    // The callback is held until this workstation's next write to godina(), after it has looked
    // for an accrual and found none.
    other.atNextWriteOf(godina(), [](db::Database& g) {
        // The text must equal kPayrollAccrual, and the month, part and year those of march(), or
        // the stored header would not count as the same draft. No lines are added.
        g.exec(QStringLiteral("insert into temglava (\"Broj\", \"Vrsta\", \"Mesec\", \"Deo\", \"Godina\") values (1, "
                              "'Obracun zarada', 3, 1, :g)"),
               {{QStringLiteral("g"), kYear}});
    });
    // The text answers the sub-source question, the button the message that the draft was made
    // meanwhile.
    ask().text(QStringLiteral("01")).button(1);
    EXPECT_EQ(MakeNextPayrollDraft(podaci(), march()).outcome, DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava where \"Vrsta\" = 'Obracun zarada'")), 1);
    // The other workstation stored a bare header, so any line found here would have come from the
    // refused draft.
    EXPECT_EQ(count(QStringLiteral("select count(*) from temstavke")), 0);
}

TEST_F(PayrollDrafts, AFailureBetweenLinesLeavesNoDraft)
{
    marchRun();
    DraftHooks hooks;
    // The March accrual has twenty lines, so a failure at index 3 comes after the header and the
    // first lines are written.
    hooks.afterLine = [](int i) {
        if (i == 3)
            throw db::EngineError(QStringLiteral("disk I/O error"));
    };
    // Calls the storing step directly, with kind and sub-source given, so no question needs an
    // answer.
    EXPECT_THROW(StorePayrollDraft(podaci(), march(), kPayrollAccrual, QStringLiteral("01"), hooks), db::EngineError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temstavke")), 0);
    // What is due is worked out from the drafts in godina() alone, so after the rollback the run
    // is back at its first step.
    EXPECT_EQ(DuePayrollDraft(godina(), march()), kPayrollAccrual);
    // deleting the accrual draft in the ledger sends the run back
    const DraftResult made = StorePayrollDraft(podaci(), march(), kPayrollAccrual, QStringLiteral("01"));
    ASSERT_EQ(made.outcome, DraftOutcome::Made);
    EXPECT_EQ(DuePayrollDraft(godina(), march()), kPayrollPayment);
    tem->TemG->refresh();
    // The ledger deletes the row its cursor stands on, so the draft must be located after the
    // refresh.
    ASSERT_TRUE(tem->TemG->locate(QStringLiteral("Record"), made.record));
    ASSERT_TRUE(tem->DeleteCurrentDraft());
    EXPECT_EQ(DuePayrollDraft(godina(), march()), kPayrollAccrual);
}

TEST(SubSource, WholeNumbersFromOneToSixAsTyped)
{
    // The number counts and not its width, so leading zeros are accepted.
    for (const char* ok : {"1", "01", "3", "03", "6", "006"})
        EXPECT_TRUE(SubSourceAccepted(QString::fromLatin1(ok))) << ok;
    // "00" has the right shape but the value 0. " 3" shows that blanks are not trimmed, and "1.0"
    // that a decimal form is refused even when its value is whole.
    for (const char* bad : {"0", "7", "-1", "x", "", " 3", "1.0", "00"})
        EXPECT_FALSE(SubSourceAccepted(QString::fromLatin1(bad))) << bad;
}

// ---------------------------------------------------------------- benefits

class BenefitDrafts : public VoucherTest {
protected:
    // Month 5 and part 1 are fixed in the key, so calculations used with it must be added with the
    // same values.
    DraftResult press(qint64 calc, const QString& kind, const QString& sub = QStringLiteral("02"))
    {
        ask().text(sub);
        return MakeNextBenefitDraft(podaci(), {calc, kind, 5, 1, kYear});
    }
    // Benefits, unlike payroll, keep links to their drafts, and keep them in firma() while the
    // drafts are in godina(). A null link converts to 0.
    qint64 link(qint64 calc, const char* field)
    {
        return firma()
            .scalar(QStringLiteral("select \"%1\" from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r").arg(QLatin1String(field)),
                    {{QStringLiteral("r"), calc}})
            .toLongLong();
    }
};

// T = 60000 + 600 + 7000 + 3000 + 400 = 71000; net 71000 - 8000 - 7000 - 6800.
TEST_F(BenefitDrafts, MaternityLeaveAccrualAndPaymentLinkedAndPosted)
{
    const QString kind = QStringLiteral("Porodiljsko bolovanja");
    // PIO is stored as separate shares, 8000 and 7000, while Zdrav and Zapo are stored once and
    // count for both sides. That is why 3000 and 400 enter the total T and are also taken off the
    // net.
    const qint64 calc = addBenefit(kind, 5, 1,
                                   {{"Cur_Porodiljsko", 60000}, {"CurDodatak_za_minuli_rad", 600}, {"PIO", 8000},
                                    {"PIOPoslo", 7000}, {"Zdrav", 3000}, {"Zapo", 400}});
    const DraftResult accrual = press(calc, kind);
    ASSERT_EQ(accrual.outcome, DraftOutcome::Made);
    // RecTem holds the accrual and RecTemIsp the payment, so each step has its own link.
    EXPECT_EQ(link(calc, "RecTem"), accrual.record);
    EXPECT_EQ(header(accrual.record, "Opis").toString(), QStringLiteral("Knjizenje naknada za mesec 5 (1. deo)"));
    EXPECT_EQ(header(accrual.record, "Vrsta").toString(), kBenefitAccrual);
    // the tax line stays with its zero amount
    EXPECT_EQ(draftLines(accrual.record),
              (QStringList{line(38, "71000.00", "0.00", "01/02"), line(39, "0.00", "49200.00", "01/02"),
                           line(33, "0.00", "0.00", "01/02"), line(35, "0.00", "15000.00", "01/02"),
                           line(36, "0.00", "6000.00", "01/02"), line(37, "0.00", "800.00", "01/02")}));
    const DraftResult payment = press(calc, kind);
    ASSERT_EQ(payment.outcome, DraftOutcome::Made);
    EXPECT_EQ(link(calc, "RecTemIsp"), payment.record);
    // Two pairs of the full 71000: account 38 is closed against 32, and 40 stands against 41.
    EXPECT_EQ(draftLines(payment.record),
              (QStringList{line(38, "0.00", "71000.00", "01/02"), line(32, "71000.00", "0.00", "01/02"),
                           line(40, "71000.00", "0.00", "01/02"), line(41, "0.00", "71000.00", "01/02")}));
    // both made: the sub-source is asked, then nothing happens
    EXPECT_EQ(press(calc, kind).outcome, DraftOutcome::NothingDue);
    EXPECT_GT(post(accrual.record), 0);
    EXPECT_GT(post(payment.record), 0);
    // Account 38 closes at 71000 on both sides, while 40 keeps its debit because only the payment
    // touches it.
    EXPECT_EQ(balance(38), (std::pair{QStringLiteral("71000.00"), QStringLiteral("71000.00")}));
    EXPECT_EQ(balance(40), (std::pair{QStringLiteral("71000.00"), QStringLiteral("0.00")}));
}

TEST_F(BenefitDrafts, SickLeaveBooksOnTheSickLeaveAccounts)
{
    // All three kinds must use the same accounts although their names differ in the ending.
    for (const char* kind : {"Bolovanja preko 30 dana", "Bolovanja preko 30 dana sa 100% naknade", "Bolovanja preko 30 dana (grad)"}) {
        const qint64 calc = addBenefit(QString::fromLatin1(kind), 5, 1, {{"Cur_Bolovanje_65", 1000}, {"Porez", 100}});
        const BenefitCalcKey key{calc, QString::fromLatin1(kind), 5, 1, kYear};
        // Index 1 is the line after the total. Sick leave has account 34 in the accrual and 31 in
        // the payment, where maternity leave has 39 and 32.
        EXPECT_EQ(BenefitDraftLines(firma(), key, PostingAccounts(podaci()), QStringLiteral("01"), false).value(1).konto, k(34)) << kind;
        EXPECT_EQ(BenefitDraftLines(firma(), key, PostingAccounts(podaci()), QStringLiteral("01"), true).value(1).konto, k(31)) << kind;
    }
}

TEST_F(BenefitDrafts, AFailureOrARaceLeavesNoDraftAndNoLink)
{
    const QString kind = QStringLiteral("Porodiljsko bolovanja");
    const qint64 calc = addBenefit(kind, 5, 1, {{"Cur_Porodiljsko", 1000}, {"Porez", 100}, {"PIO", 140}});
    DraftHooks hooks;
    // The accrual of a benefit has six lines, so index 2 falls in the middle of the draft.
    hooks.afterLine = [](int i) {
        if (i == 2)
            throw db::EngineError(QStringLiteral("disk I/O error"));
    };
    EXPECT_THROW(StoreBenefitDraft(podaci(), {calc, kind, 5, 1, kYear}, kBenefitAccrual, QStringLiteral("01"), hooks),
                 db::EngineError);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temstavke")), 0);
    // The link is in another database than the draft, so the rollback of the draft alone would not
    // undo a link already written.
    EXPECT_EQ(link(calc, "RecTem"), 0);

    // the other workstation makes the accrual draft first
    db::testing::OtherWorkstation other(godina());
    // Record 77 is given explicitly so that the link set below can name the draft before it
    // exists. The insert happens only when this workstation next writes to godina().
    other.atNextWriteOf(godina(), [](db::Database& g) {
        g.exec(QStringLiteral("insert into temglava (\"Record\", \"Broj\", \"Vrsta\") values (77, 1, 'Obracun naknada')"));
    });
    const qint64 theirs = 77;
    // This update goes to firma(), while the callback above waits for a write to godina().
    firma().exec(QStringLiteral("update ObracunPrimanjaNaknadeGlavna set \"RecTem\" = :t"), {{QStringLiteral("t"), theirs}});
    // this workstation read the link before the other's draft existed
    ask().button(1);
    // Storing directly skips the look at what is due, so the check inside the write has to notice
    // the other draft.
    EXPECT_EQ(StoreBenefitDraft(podaci(), {calc, kind, 5, 1, kYear}, kBenefitAccrual, QStringLiteral("01")).outcome,
              DraftOutcome::MadeMeanwhile);
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 1);
    EXPECT_EQ(link(calc, "RecTem"), theirs);
}

TEST_F(BenefitDrafts, AMissingBenefitAccountIs2063)
{
    const qint64 calc = addBenefit(QStringLiteral("Porodiljsko bolovanja"), 5, 1, {{"Cur_Porodiljsko", 1000}});
    podaci().SetOption(QStringLiteral("Konto23"), QString());   // a payroll account the benefits require all the same
    // As with payroll, the missing account is reported in two messages before any sub-source is
    // asked, so no text is queued.
    ask().button(1).button(1);
    EXPECT_EQ(MakeNextBenefitDraft(podaci(), {calc, QStringLiteral("Porodiljsko bolovanja"), 5, 1, kYear}).outcome,
              DraftOutcome::Declined);
    ASSERT_EQ(ask().asked().size(), 2);
    EXPECT_TRUE(ask().asked().first().title.contains(QStringLiteral("2063")));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("na strani \"Kontiranje licnih dohodaka\".")))
        << ask().asked().last().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from temglava")), 0);
    // both pages named when accounts of both are missing
    EXPECT_TRUE(MissingAccountsPlace({3, 35}).contains(
        QStringLiteral("na strani \"Kontiranje licnih dohodaka\" i \"Kontiranje naknada\".")));
}
