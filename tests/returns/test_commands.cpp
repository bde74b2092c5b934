// The PPP-PD commands as a user runs them: the menu item, the period dialog, the
// fill and the workbook left in the day's folder; refusals and failures told.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "shell/windows/HelperUnosF.h"
#include "tests/returns/ReturnsTest.h"

// Drives the PPP-PD salary and benefit menu items over one small payroll: SetUp writes an employee
// with an April salary and a maternity benefit, runFill triggers an item and answers the period
// dialog, and the tests then read the PPP_PD table and the workbook that output() points to.
// Messages that are expected get their answer through ask() beforehand and are counted afterwards.
// The dialog frmHelperUnos() is shared between callers, so what one sets on it has to be given
// back.
class PppPdCommands : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        // A fatal failure in the base SetUp leaves that function alone, so it is checked here
        // before anything is built on it.
        if (HasFatalFailure())
            return;
        const QString obrasci = core::joinPath(program(), QStringLiteral("Obrasci"));
        QDir().mkpath(obrasci);
        ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/PPP_PD.xlsx"),
                                obrasci + QStringLiteral("/PPP_PD.xlsx")));
        person("001", "0101990715011", "Ana", "Anić");
        pay("001", 4, 1, "1", {{"1s", 176}, {"MinRad22", 100000}, {"OsnovicaPorez", 75000}, {"23", 7500},
                               {"Osn", 100000}, {"PIO", 14000}, {"DblPIOPosl", 10000}});
        attendance("001", 4, "Porodiljsko odsustvo", 5, 40);
        benefitLine(benefitRun("Porodiljsko bolovanja", 4), "001", {{"Bruto", 20000}, {"OsnovicaPorez", 20000}, {"Porez", 2000},
                                                                          {"OsnovicaDoprinosi", 20000}, {"FltSati_Porodiljsko", 40}});
        // April and May get different elements: a fill that took May's constants would give
        // 101999000 instead of 101101000 for the salary row.
        insert(firma(), "Sifrarnici",
               {{"Sifrarnik", "Konstante"}, {"Sifra Gla", 104}, {"Sifra", "104"}, {"Mesec", 4}, {"Godina", kYear},
                {"StrOVPZarada", "101"}, {"StrOVPPor", "111"}, {"StrOVPBolPeko30", "112"}});
        insert(firma(), "Sifrarnici", {{"Sifrarnik", "Konstante"}, {"Sifra Gla", 105}, {"Sifra", "105"}, {"Mesec", 5},
                                       {"Godina", kYear}, {"StrOVPZarada", "999"}});
        // The constants above went straight into the table, so the dataset is read again before a
        // command uses it.
        data().DataSet(QStringLiteral("Konst"))->refresh();
    }
    // Runs the menu item and answers its dialog: April, the part, 10 May.
    void runFill(const char* item, int part, bool benefits = true, QImage* shot = nullptr)
    {
        auto* a = qobject_cast<QAction*>(main().OwnComponent(QString::fromLatin1(item)));
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        // The dialog blocks inside trigger(), so its answers are given in the second callback
        // while the first is still running. A failed ASSERT in there leaves the callback, not the
        // test.
        ASSERT_TRUE(ui::testing::runModal([a] { a->trigger(); }, [&](QWidget* m) {
            auto* d = qobject_cast<TfrmHelperUnos*>(m);
            ASSERT_NE(d, nullptr);
            // Combo indexes count from 0, so 3 is April. For the part, 0 is the first part and 2
            // is both.
            d->ComboBox1->setCurrentIndex(3);
            d->ComboBox2->setCurrentIndex(part);
            d->DateTimePicker1->setValue(QDate(kYear, 5, 10));
            d->CheckBox1->setChecked(benefits);
            if (shot)
                *shot = d->grab().toImage();
            ui::testing::click(m, QStringLiteral("BitBtn1"));
        }));
        ui::testing::processEvents();
    }
    QString output(const char* set = "1") const
    {
        const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        // %1 is today's date, used for the folder and again at the end of the file name; %2 is the
        // set. The payment date is written out, so it must change together with the date runFill
        // enters and with kYear.
        return core::joinPath(program(), QStringLiteral("PPP_PD/%1/za_datum_placanja_10-05-2024_%2_%1.xlsx")
                                             .arg(day, QString::fromLatin1(set)));
    }
};

TEST_F(PppPdCommands, TheSalaryItemFillsTheMonthAndLeavesTheWorkbookInTheDaysFolder)
{
    QImage shot;
    runFill("PPPPDPlate1", 2, true, &shot);   // the staff menu's item: both parts
    EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().value(0).text.toStdString();
    shot.save(QDir::tempPath() + QStringLiteral("/pppd-salary-dialog.png"));
    const QList<QVariantMap> rows = pppPd(1);
    ASSERT_EQ(rows.size(), 2);
    // The code reads as 1 + 01 + element + 000: the salary's 101 gives 101101000, the maternity's
    // 111 gives 101111000.
    EXPECT_EQ(rows[0].value("StrSifraVrstaPrimanja").toString(), QStringLiteral("101101000"));   // April's constants
    EXPECT_EQ(rows[1].value("StrSifraVrstaPrimanja").toString(), QStringLiteral("101111000"));
    ASSERT_TRUE(QFile::exists(output())) << output().toStdString();
    workbook::Workbook wb = workbook::Workbook::open(output());
    EXPECT_EQ(wb.sheet(1).cell(4, 3).text, QStringLiteral("2024-04"));
    EXPECT_EQ(wb.sheet(1).cell(4, 4).text, QStringLiteral("K"));
    EXPECT_EQ(wb.sheet(1).cell(17, 8).text, QStringLiteral("101101000"));
    EXPECT_EQ(wb.sheet(1).cell(18, 8).text, QStringLiteral("101111000"));
    // the dialog is given back as the next caller expects it
    EXPECT_FALSE(frmHelperUnos()->CheckBox1->isVisibleTo(frmHelperUnos()));
    EXPECT_EQ(frmHelperUnos()->CheckBox1->text(), QStringLiteral("ukljuci 199"));

    // the returns menu's maternity item: the maternity row alone, final
    runFill("PPPPDPorodiljskoodsustvo3", 2);
    ASSERT_EQ(pppPd(1).size(), 1);
    // its part choices fill nothing and say nothing
    runFill("PPPPDBolovanjepreko30dana3", 0);
    // The row is still that of the maternity run: choosing a part here does not empty the table
    // either.
    EXPECT_EQ(pppPd(1).size(), 1);
    EXPECT_TRUE(ask().asked().isEmpty());
    // part 1 is not the final payment
    runFill("PPPPDPlate2", 0);
    EXPECT_TRUE(pppPd(1).isEmpty());   // no first part of a month in two parts
    // The file name holds neither the item nor the part, so this is the path that held "K" after
    // the first run; the empty cell shows that the workbook was written again.
    EXPECT_TRUE(workbook::Workbook::open(output()).sheet(1).cell(4, 4).isEmpty());
}

TEST_F(PppPdCommands, AMissingTemplateOrAFailingFillIsToldAndTheWorkTableKept)
{
    runFill("PPPPDPlate1", 2);
    ASSERT_EQ(pppPd(1).size(), 2);
    // The trigger refuses inserts but not deletes, so a table cleared before the first insert has
    // to come back when the fill fails.
    godina().exec(QStringLiteral("create trigger refuse before insert on PPP_PD begin select raise(abort, 'disk'); end"));
    ask().button(1);
    // The benefits are left out here: a fill that went through would leave the salary row alone,
    // so two rows prove the old table.
    runFill("PPPPDPlate1", 2, false);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().at(0).text.startsWith(QStringLiteral("Doslo je do greske. Kontaktirajte podrsku.")));
    EXPECT_TRUE(ask().asked().at(0).text.contains(QStringLiteral("ostali kakvi su bili"))) << ask().asked().at(0).text.toStdString();
    EXPECT_EQ(pppPd(1).size(), 2);
    godina().exec(QStringLiteral("drop trigger refuse"));
    ask().clear();
    QFile::remove(core::joinPath(program(), QStringLiteral("Obrasci/PPP_PD.xlsx")));
    ask().button(1);
    runFill("PPPPDPlate1", 2, false);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().at(0).text.contains(QStringLiteral("PPP_PD.xlsx"))) << ask().asked().at(0).text.toStdString();
    EXPECT_EQ(pppPd(1).size(), 2);   // not filled: the benefit rows would be gone
}

// In the mode "ppp" that the returns register, the small entry dialog wants the
// return's number; in no mode an empty number is accepted. The mode stays.
TEST_F(ReturnsTest, TheEntryDialogWantsTheReturnsNumberInItsModePpp)
{
    TfrmHelperUnos& d = *frmHelperUnos();
    struct Case {
        const char* mode;
        bool refusedFirst;
    };
    for (const Case& c : {Case{"ppp", true}, Case{"", false}}) {
        d.Mode = QString::fromLatin1(c.mode);
        d.Panel1->setVisible(true);
        d.Edit1->clear();
        ask().clear();
        if (c.refusedFirst)
            ask().button(1);
        bool accepted = false, openAfterFirst = false;
        // The first click comes with the number empty. In mode "ppp" the dialog must stay open
        // with a message, and 12 is then entered and accepted; with no mode the first click closes
        // it.
        ASSERT_TRUE(ui::testing::runModal([&] { accepted = d.Execute(); }, [&](QWidget* m) {
            ui::testing::click(m, QStringLiteral("BitBtn1"));
            openAfterFirst = m->isVisible();
            if (openAfterFirst) {
                d.Edit1->setText(QStringLiteral("12"));
                ui::testing::click(m, QStringLiteral("BitBtn1"));
            }
        }));
        EXPECT_TRUE(accepted) << c.mode;
        EXPECT_EQ(openAfterFirst, c.refusedFirst) << c.mode;
        EXPECT_EQ(ask().asked().isEmpty(), !c.refusedFirst) << c.mode;
        if (c.refusedFirst) {
            EXPECT_EQ(ask().asked().at(0).text, QStringLiteral("Morate uneti broj."));
        }
        EXPECT_EQ(d.Mode, QString::fromLatin1(c.mode));   // kept for the next caller
    }
    d.Mode.clear();
}
