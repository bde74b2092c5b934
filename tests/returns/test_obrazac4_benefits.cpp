// The form 4 fills from the maternity and sick-leave benefits against benefit
// runs with figures worked out by hand.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include "platform/db/Errors.h"
#include "platform/ui/testing/TestSupport.h"
#include "returns/Obrazac4Benefits.h"
#include "returns/Obrazac4Workbook.h"
#include "shell/windows/HelperUnosF.h"
#include "tests/returns/ReturnsTest.h"

using returns::Obrazac4Benefit;

// April of the active year:
//  001 two maternity lines (two sets of rows); the second with a zero base;
//  002 sick leave of both kinds (one set, summed), unemployment 10.005 + 0.01;
//  003 not in the register; a line of the city's sick leave, which no fill takes;
//  a maternity run of May and one of month 0 (December of last year).
class Obrazac4Benefits : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("001", "0101990715011", "Ana", "Anić");
        person("002", "0202985710022", "Petar", "O'Nil");
        const qint64 mat = benefitRun("Porodiljsko bolovanja", 4);
        benefitLine(mat, "001", {{"OsnovicaDoprinosi", 50000}, {"PIOPoslo", 5500}, {"Zdrav", 2575}, {"ZapoPoslo", 375.125}});
        benefitLine(mat, "001", {{"OsnovicaDoprinosi", 0}, {"PIOPoslo", 10}, {"Zdrav", 0}, {"ZapoPoslo", 0}});
        const qint64 sick = benefitRun("Bolovanja preko 30 dana", 4);
        benefitLine(sick, "002", {{"OsnovicaDoprinosi", 30000}, {"PIOPoslo", 3300}, {"Zdrav", 1545}, {"ZapoPoslo", 10.005}});
        benefitLine(sick, "003", {{"OsnovicaDoprinosi", 7000}});
        const qint64 full = benefitRun("Bolovanja preko 30 dana sa 100% naknade", 4);
        benefitLine(full, "002", {{"OsnovicaDoprinosi", 1000}, {"PIOPoslo", 110}, {"Zdrav", 51.5}, {"ZapoPoslo", 0.01}});
        benefitLine(benefitRun("Bolovanja preko 30 dana (grad)", 4), "002", {{"OsnovicaDoprinosi", 999}});
        benefitLine(benefitRun("Porodiljsko bolovanja", 5), "001", {{"OsnovicaDoprinosi", 1}});
        benefitLine(benefitRun("Porodiljsko bolovanja", 0), "002", {{"OsnovicaDoprinosi", 40000}, {"Zdrav", 2060}});
    }
    int fill(Obrazac4Benefit kind, int month = 4, bool previousDecember = false)
    {
        returns::PppPdPeriod p;
        p.month = month;
        p.previousDecember = previousDecember;
        p.year = kYear;
        return returns::FillObrazac4Benefits(data(), p, kind);
    }
    // "JMBG surname code amount MMobr GGobr MMtr GGtr source header" per row, in the order written.
    QStringList rows()
    {
        QStringList out;
        for (const db::Row& r : godina().select(QStringLiteral(
                 "select \"StrIdentifikacija\", \"StrPrezime\", \"StrOP\", \"DblIznos\", \"StrMesecObr\", \"StrGodObr\", "
                 "\"StrMesecTrezor\", \"StrGodTrezor\", \"StrVrstaPrimanja\", \"RecGla\" from primanjaTrezor order by rowid")))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString())
                       .arg(r[3].toDouble(), 0, 'f', 2)
                       .arg(r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString(),
                            r[9].toString());
        return out;
    }
    const QString y = QString::number(kYear), py = QString::number(kYear - 1);
};

TEST_F(Obrazac4Benefits, MaternityWritesEachLineOnItsOwnAndSickLeaveOneSetPerPersonWithTheSums)
{
    const QString t = QStringLiteral(" 04 %1 04 %1 plate 0").arg(y);
    EXPECT_EQ(fill(Obrazac4Benefit::Maternity), 5);
    EXPECT_EQ(rows(), (QStringList{"0101990715011 Anić 301 50000.00" + t, "0101990715011 Anić 201 5500.00" + t,
                                   "0101990715011 Anić 204 2575.00" + t, "0101990715011 Anić 206 375.12" + t,
                                   // a zero base still writes its contributions
                                   "0101990715011 Anić 201 10.00" + t}));
    // both kinds of sick leave over 30 days, summed: 10.005 + 0.01 = 10.015 rounds to 10.02 (ties to even);
    // the city's sick leave is not taken; a person not in the register keeps empty names
    EXPECT_EQ(fill(Obrazac4Benefit::SickLeave), 5);
    EXPECT_EQ(rows(), (QStringList{"0202985710022 O'Nil 302 31000.00" + t, "0202985710022 O'Nil 201 3410.00" + t,
                                   "0202985710022 O'Nil 204 1596.50" + t, "0202985710022 O'Nil 206 10.02" + t,
                                   "  302 7000.00" + t}));
}

TEST_F(Obrazac4Benefits, DecemberOfLastYearReadsMonthZeroAndAnEmptyMonthEmptiesTheTable)
{
    EXPECT_EQ(fill(Obrazac4Benefit::Maternity, 12, true), 2);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0202985710022 O'Nil 301 40000.00 12 %1 12 %2 plate 0").arg(py, y),
                                   QStringLiteral("0202985710022 O'Nil 204 2060.00 12 %1 12 %2 plate 0").arg(py, y)}));
    EXPECT_EQ(fill(Obrazac4Benefit::SickLeave, 6), 0);
    EXPECT_EQ(rows(), QStringList{});
}

TEST_F(Obrazac4Benefits, AFillThatFailsHalfWayLeavesThePreviousRows)
{
    ASSERT_EQ(fill(Obrazac4Benefit::Maternity), 5);
    godina().exec(QStringLiteral("create trigger refuse before insert on primanjaTrezor when new.\"StrOP\" = '206' "
                                 "and new.\"DblIznos\" < 100 begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(fill(Obrazac4Benefit::SickLeave), db::Error);   // its 302, 201 and 204 are written before
    const QStringList kept = rows();
    ASSERT_EQ(kept.size(), 5);
    EXPECT_TRUE(kept.at(0).startsWith(QStringLiteral("0101990715011 Anić 301 50000.00")));
}

// The menu command: the month alone (no part list), the fill, the per-person
// workbook; afterwards the part list is shown again for the next user of the dialog.
TEST_F(Obrazac4Benefits, TheMenuCommandAsksTheMonthAloneAndShowsThePartListAgain)
{
    const returns::PppPdPlaces places = returns::DefaultObrazac4Places();
    QDir().mkpath(places.templates);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/3_13_Obrazac_ZapFinansije.xlsx"),
                            core::joinPath(places.templates, QString::fromLatin1(returns::kObrazac4Template))));
    for (const char* item : {"Automatskopopunjvanjebolovanjapreko30dana2", "Automatskopopunjvanjeporodiljskoodsustvo3"}) {
        auto* a = qobject_cast<QAction*>(main().OwnComponent(QString::fromLatin1(item)));
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(ui::testing::runModal([a] { a->trigger(); }, [&](QWidget* m) {
            auto* d = qobject_cast<TfrmHelperUnos*>(m);
            ASSERT_NE(d, nullptr);
            EXPECT_FALSE(d->ComboBox2->isVisibleTo(d));
            EXPECT_FALSE(d->Label3->isVisibleTo(d));
            EXPECT_FALSE(d->CheckBox1->isVisibleTo(d));
            d->ComboBox1->setCurrentIndex(3);
            ui::testing::click(m, QStringLiteral("BitBtn1"));
        }));
        ui::testing::processEvents();
        EXPECT_TRUE(frmHelperUnos()->ComboBox2->isVisibleTo(frmHelperUnos()));
        EXPECT_TRUE(frmHelperUnos()->Label3->isVisibleTo(frmHelperUnos()));
    }
    EXPECT_EQ(rows().size(), 5);   // the maternity fill ran last
    EXPECT_TRUE(QFile::exists(core::joinPath(places.output, QStringLiteral("Obrazac4 (2).xlsx"))));
}
