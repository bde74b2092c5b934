// The payroll and benefit voucher window in the running program, from the
// payroll and benefits menus.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>
#include "hr/BenefitDM.h"
#include "payments/windows/GenerisanjeVirmanaF.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Grid.h"
#include "tests/hr/Shots.h"
#include "tests/ledger/LedgerTest.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/windows/PlatTemF.h"

namespace {
// Opens the voucher window through the program's own menus, in its payroll and its benefit mode,
// and checks what each press of the making button changes. SetUp fills the firm's database first:
// one employee, two payroll rows for month 3 (parts 1 and 2) and one benefit. A test then gets the
// window from open(), gives ask() its answer before each press, and reads the marks of the current
// grid row through cell().
QString s(const char* t) { return QString::fromUtf8(t); }
}

class VoucherWindow : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        enterPostingAccounts(p());
        db::Database& firma = *p().Firma;
        addEmployee(firma, s("001"));
        // Both rows are of one employee and month and differ in the part, which gives the payroll
        // grid two rows whose marks can be told apart.
        addPayrollRow(firma, s("001"), 3, 1, s("1"), 0,
                      {{"ZarKorB", 1000}, {"Budzet_Porez_cur", 100}, {"PIO_B", 140}, {"DblPIO_BPosl", 100}});
        addPayrollRow(firma, s("001"), 3, 2, s("1"), 0, {{"ZarKorB", 2000}, {"Budzet_Porez_cur", 200}});
        calc = addBenefit(firma, s("Porodiljsko bolovanja"), 3, 1, {{"Cur_Porodiljsko", 5000}, {"PIO", 700}});
    }
    TPlatTemF* open(const char* module, const char* item)
    {
        // The module comes first because the item is looked for in its menu. A failed command and
        // an active child of another class both come back as null, so callers assert before using
        // the result.
        main->SwitchModule(nullptr, QString::fromLatin1(module));
        return run(item) ? qobject_cast<TPlatTemF*>(main->ActiveChild()) : nullptr;
    }
    // Reads the record the dataset stands on, so moving the dataset changes the answer; w must not
    // be null.
    QString cell(TPlatTemF* w, const char* field) { return w->DBGrid37->dataSource()->dataset()->fieldByName(s(field)).asString(); }
    qint64 calc = 0;
};

TEST_F(VoucherWindow, ThePayrollModeMakesTheRunsDraftsOneAPress)
{
    TPlatTemF* w = open("Kadrovska", "Pravljenjetemeljnica1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), vouchers::kPayrollDraftsCaption);
    // isVisibleTo asks whether the button would show once w does, so the answer does not depend on
    // w itself being on screen.
    EXPECT_TRUE(w->BitBtn8->isVisibleTo(w));
    EXPECT_FALSE(w->BitBtn1->isVisibleTo(w));
    EXPECT_EQ(w->PageControl1->tabText(0), s("Isplaceni licni dohodci"));
    shot(w, s("platem-zarada-pre"));
    EXPECT_EQ(cell(w, "Raz"), s("Ne"));
    EXPECT_EQ(cell(w, "komnazmesec"), s("mart"));
    ask().text(s("01"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    EXPECT_EQ(cell(w, "Raz"), s("Da"));
    // The first press must leave the second mark alone; only the next press, with an answer of its
    // own, turns it.
    EXPECT_EQ(cell(w, "Raz1"), s("Ne"));
    ask().text(s("01"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    EXPECT_EQ(cell(w, "Raz1"), s("Da"));
    shot(w, s("platem-zarada-posle"));
    // the second part of the month has its own marks
    w->OD->next();
    EXPECT_EQ(cell(w, "deo"), s("2"));
    EXPECT_EQ(cell(w, "Raz"), s("Ne"));
    // Two presses on part 1 leave two heads, one for each press.
    EXPECT_EQ(godina().scalar(s("select count(*) from temglava where \"Mesec\" = 3 and \"Deo\" = 1")).toInt(), 2);
    // Escape closes the window
    ASSERT_TRUE(ui::testing::click(w, "BitBtn6"));
}

TEST_F(VoucherWindow, TheBenefitModeIsAWindowOfItsOwnBesideThePaymentOrdersOfTheSameCaption)
{
    TPlatTemF* w = open("Naknade", "Pravljenjetemeljnicaporodiljkoibolovanjepreko30dana1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), vouchers::kBenefitDraftsCaption);
    EXPECT_TRUE(w->BitBtn1->isVisibleTo(w));
    EXPECT_FALSE(w->BitBtn8->isVisibleTo(w));
    EXPECT_EQ(cell(w, "Knji. Obr."), s("Ne"));
    ask().text(s("01"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn1"));
    EXPECT_EQ(cell(w, "Knji. Obr."), s("Da"));
    EXPECT_EQ(cell(w, "Knji. Isp."), s("Ne"));
    shot(w, s("platem-naknade"));
    // the payment orders of benefits open their own window under the same caption
    main->SwitchModule(nullptr, s("Naknade"));
    ASSERT_TRUE(run("Generisanjevirmana3"));
    // The caption cannot tell the two windows apart, so the class is checked.
    EXPECT_NE(qobject_cast<TfrmGenerisanjeVirmana*>(main->ActiveChild()), nullptr);
    // and the voucher command brings its own back
    ASSERT_TRUE(run("Pravljenjetemeljnicaporodiljkoibolovanjepreko30dana1"));
    // Comparing pointers shows that the first window was kept and activated, not built anew.
    EXPECT_EQ(main->ActiveChild(), w);
}
