// The special recalculations of a payroll row: a twelve-month average typed
// in by hand (row and twin), a second part without own sources (row only), the
// guard both share, made again inside the post's write.
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include "payroll/windows/NovObraF.h"
#include "payroll/windows/ObracunF.h"
#include "payroll/SpecialRecalc.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/testing/TestSupport.h"
#include <QDir>
#include "tests/payroll/PayrollTest.h"

using payroll::Num;

namespace {

class SpecialRecalcTest : public PayrollTest {
protected:
    std::string twinStored(const char* column)
    {
        return Num::fromDouble(firma()
                                   .scalar(QStringLiteral("select \"%1\" from ObraunStalPoStarom where \"Deo\" = :d")
                                               .arg(QString::fromLatin1(column)),
                                           {{QStringLiteral("d"), dm->ObracStal->fieldByName(QStringLiteral("Deo")).value()}})
                                   .toDouble())
            .round2()
            .toString()
            .toStdString();
    }
    // A month in two parts for employee 001 with an own-source share of 10%.
    void twoPartsWithOwnSources()
    {
        for (int deo : {1, 2}) {
            newRow(QStringLiteral("001"), 4, deo == 1 ? QDate(kYear, 4, 1) : QDate(kYear, 4, 16),
                   deo == 1 ? QDate(kYear, 4, 16) : QDate(kYear, 5, 1), deo, QStringLiteral("2"));
            dm->ObracStal->edit();
            dm->ObracStal->fieldByName(QStringLiteral("7a")).setAsFloat(10);
            dm->PostPayroll();
        }
    }
    bool flagsClear()
    {
        return !dm->UseManualTwelveMonthAverage && !dm->PayrollRunActive && !dm->SecondPartWithoutOwnSources &&
               !dm->RefreshPayrollInputs && !dm->RebuildPayrollDeductions && !dm->PayrollCorrection &&
               podaci().ReferenceDate == QDate::currentDate();
    }
};

} // namespace

TEST_F(SpecialRecalcTest, AnAverageTypedInTheLocalesFormIsStoredOnTheRowAndItsTwin)
{
    aprilRow();
    const std::string net = col("27");
    firma().exec(QStringLiteral("update ObraunStal set \"G\" = 2024, \"M\" = 3, \"D\" = 31"));
    dm->ObracStal->refresh();
    ui::ScriptedInteraction s;
    ui::ScopedInteraction scoped(s);
    s.text(QStringLiteral("987,50"));
    dm->PayrollCorrection = true;   // the command runs the regular calculation
    ASSERT_TRUE(payroll::RecalculateWithManualAverage(*dm));
    ASSERT_EQ(s.asked().size(), 1);
    EXPECT_EQ(s.asked().first().title, QStringLiteral("Unesite dvanaestomesecni prosek"));
    EXPECT_EQ(col("Prosek3Mes"), "987.5");
    EXPECT_EQ(twinStored("Prosek3Mes"), "987.5");
    EXPECT_EQ(col("27"), net);   // no compensations priced at the average this month
    EXPECT_TRUE(flagsClear());

    // a cancelled box recalculates with the row's own average
    s.clear();
    s.cancel();
    ASSERT_TRUE(payroll::RecalculateWithManualAverage(*dm));
    EXPECT_EQ(s.asked().first().text, QStringLiteral("Unesite dvanaestomesecni prosek"));
    EXPECT_EQ(col("Prosek3Mes"), "987.5");
    EXPECT_TRUE(flagsClear());

    // text that is not a number in the locale's form changes nothing
    for (const char* bad : {"abc", "987.50", "1,2,3"}) {
        s.clear();
        s.text(QString::fromLatin1(bad)).button(1);
        EXPECT_FALSE(payroll::RecalculateWithManualAverage(*dm)) << bad;
        ASSERT_EQ(s.asked().size(), 2) << bad;
        EXPECT_EQ(s.asked().at(1).text, QStringLiteral("Nije dobar format dvanaestomesecnog proseka.")) << bad;
        EXPECT_EQ(col("Prosek3Mes"), "987.5");
        EXPECT_TRUE(flagsClear());
    }
}

TEST_F(SpecialRecalcTest, ASecondPartRecalculatedWithoutOwnSourcesLeavesItsTwinAlone)
{
    twoPartsWithOwnSources();
    ASSERT_EQ(dm->ObracStal->fieldByName(QStringLiteral("Deo")).asInteger(), 2);
    ASSERT_NE(col("Sopst_Dopr_cur"), "0");
    const std::string ownDopr = col("Sopst_Dopr_cur");
    firma().exec(QStringLiteral("update ObraunStalPoStarom set \"27\" = 1 where \"Deo\" = 2"));
    ui::ScriptedInteraction s;
    ui::ScopedInteraction scoped(s);
    // No to message 1022: nothing changes, correction mode included
    dm->PayrollCorrection = true;
    s.button(7);
    EXPECT_FALSE(payroll::RecalculateSecondPartWithoutOwnSources(*dm));
    EXPECT_TRUE(s.asked().first().title.contains(QStringLiteral("1022")));
    EXPECT_TRUE(dm->PayrollCorrection);
    EXPECT_EQ(col("Sopst_Dopr_cur"), ownDopr);
    // Yes: the second part's tax and contributions are all budget ones
    s.clear();
    s.button(6);
    ASSERT_TRUE(payroll::RecalculateSecondPartWithoutOwnSources(*dm));
    EXPECT_EQ(col("Sopst_Dopr_cur"), "0");
    EXPECT_EQ(col("Sopst_Porez_cur"), "0");
    EXPECT_EQ(twinStored("27"), "1");   // the twin is not recalculated
    EXPECT_TRUE(flagsClear());
}

TEST_F(SpecialRecalcTest, BothCommandsRefuseAFirstPartWhoseSecondPartExistsAndARowWithPaymentOrders)
{
    addEmployee(QStringLiteral("002"), 10);
    newRow(QStringLiteral("002"), 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    newRow(QStringLiteral("001"), 4, QDate(kYear, 4, 1), QDate(kYear, 4, 16), 1, QStringLiteral("2"));
    newRow(QStringLiteral("002"), 4, QDate(kYear, 4, 16), QDate(kYear, 5, 1), 2, QStringLiteral("2"));
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    ASSERT_EQ(dm->ObracStal->fieldByName(QStringLiteral("Deo")).asInteger(), 1);
    const std::string net = col("27");
    ui::ScriptedInteraction s;
    ui::ScopedInteraction scoped(s);
    s.button(1).button(1);
    EXPECT_FALSE(payroll::RecalculateWithManualAverage(*dm));
    EXPECT_FALSE(payroll::RecalculateSecondPartWithoutOwnSources(*dm));
    ASSERT_EQ(s.asked().size(), 2);
    for (const auto& a : s.asked())
        EXPECT_TRUE(a.text.startsWith(QStringLiteral("Nije dozvoljeno editovanje I dela"))) << a.text.toStdString();
    EXPECT_FALSE(payroll::SpecialRecalcRefusal(*dm).isEmpty());

    // payment orders made from the row
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Deo"), 2));
    firma().exec(QStringLiteral("update ObraunStal set \"virmani\" = 1 where \"Deo\" = 2"));
    dm->ObracStal->refresh();
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Deo"), 2));
    s.clear();
    s.button(1).button(1);
    EXPECT_FALSE(payroll::RecalculateWithManualAverage(*dm));
    EXPECT_FALSE(payroll::RecalculateSecondPartWithoutOwnSources(*dm));
    ASSERT_EQ(s.asked().size(), 2);
    for (const auto& a : s.asked())
        EXPECT_TRUE(a.title.contains(QStringLiteral("2066"))) << a.title.toStdString();
    EXPECT_TRUE(flagsClear());
    EXPECT_EQ(Num::fromDouble(firma()
                                  .scalar(QStringLiteral("select \"27\" from ObraunStal where \"Deo\" = 1 and "
                                                         "\"Sif zaposlenog\" = '001'"))
                                  .toDouble())
                  .round2()
                  .toString()
                  .toStdString(),
              net);
}

TEST_F(SpecialRecalcTest, PaymentOrdersMadeOnAnotherWorkstationMeanwhileRefuseTheWrite)
{
    aprilRow();
    const std::string average = col("Prosek3Mes");
    db::testing::OtherWorkstation other(firma());
    other.atNextWriteOf(firma(), [](db::Database& f) { f.exec(QStringLiteral("update ObraunStal set \"virmani\" = 1")); });
    ui::ScriptedInteraction s;
    ui::ScopedInteraction scoped(s);
    s.text(QStringLiteral("500"));
    EXPECT_THROW(payroll::RecalculateWithManualAverage(*dm), db::Refused);
    EXPECT_EQ(Num::fromDouble(firma().scalar(QStringLiteral("select \"Prosek3Mes\" from ObraunStal")).toDouble())
                  .round2()
                  .toString()
                  .toStdString(),
              average);
    EXPECT_FALSE(dm->ObracStal->isEditing());
    EXPECT_TRUE(flagsClear());
}

TEST_F(SpecialRecalcTest, ThePayrollWindowsPopUpRunsBothCommandsOnItsCurrentRow)
{
    aprilRow();
    payroll::TObracunF w;
    w.resize(667, 720);
    w.show();
    ui::testing::processEvents();
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    QAction* manual = w.Command(QStringLiteral("Unesirucnodvanaestomesecniprosek1"));
    QAction* withoutOwn = w.Command(QStringLiteral("Drugideoplatesasopstvenimizvorimamanjimodprvogdelaplate1"));
    ASSERT_NE(manual, nullptr);
    ASSERT_NE(withoutOwn, nullptr);
    EXPECT_TRUE(manual->isEnabled());
    EXPECT_TRUE(withoutOwn->isEnabled());
    w.PopupMenu1->popup(w.mapToGlobal(QPoint(60, 240)));
    ui::testing::processEvents();
    if (const QString dir = qEnvironmentVariable("RULENDO_SHOTS"); !dir.isEmpty())
        w.PopupMenu1->grab().save(QDir(dir).filePath(QStringLiteral("obracun_popup.png")));
    w.PopupMenu1->hide();
    ui::ScriptedInteraction s;
    ui::ScopedInteraction scoped(s);
    s.text(QStringLiteral("1.234,56"));
    manual->trigger();
    EXPECT_EQ(col("Prosek3Mes"), "1234.56");
    EXPECT_EQ(twinStored("Prosek3Mes"), "1234.56");
    EXPECT_EQ(NovObraF()->ComboBox1->currentIndex(), 4);   // the dialog took the row's month
    EXPECT_TRUE(flagsClear());
    s.clear();
    s.button(7);
    withoutOwn->trigger();
    ASSERT_EQ(s.asked().size(), 1);
    EXPECT_EQ(s.asked().first().title, QStringLiteral("Upozorenje (kod: 1022)"));
    EXPECT_FALSE(dm->ObracStal->isEditing());
}
