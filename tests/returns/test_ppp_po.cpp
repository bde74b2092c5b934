// The PPP-PO data of a year: the fill from salaries, benefits, contracts and
// other payments with figures worked out by hand, its failures, its commands
// and the workbook export.
#include <gtest/gtest.h>
#include <QAction>
#include "platform/db/Errors.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppPoExport.h"
#include "returns/PppPoFill.h"
#include "tests/returns/PppPoTest.h"

class PppPoFill : public PppPoTest {};

TEST_F(PppPoFill, WritesEverySourceOfTheYearWithTheFiguresWorkedOutByHand)
{
    const returns::PppPoCounts n = fill();
    EXPECT_EQ(n.salaries, 2);
    EXPECT_EQ(n.benefits, 2);
    EXPECT_EQ(n.contracts, 2);
    EXPECT_EQ(n.pppContracts, 1);
    EXPECT_EQ(n.otherPayments, 1);

    // set 7: the salary of January and June summed, the employer's unemployment
    // taken from the employee's when the payroll has none; maternity and sick
    // leave with the codes of the year's January constants
    const QList<QVariantMap> staff = pppPd(7);
    ASSERT_EQ(staff.size(), 4);
    // 002 is no longer on the staff: written without a name (first by the JMBG)
    EXPECT_TRUE(staff.at(0)["StrIdentifikacijaLica"].isNull());
    EXPECT_TRUE(staff.at(0)["StrPrezime"].isNull());
    EXPECT_DOUBLE_EQ(staff.at(0)["DblBruto"].toDouble(), 400);
    const QVariantMap& s = staff.at(1);
    EXPECT_EQ(s["StrIdentifikacijaLica"], "0101990715011");
    EXPECT_EQ(s["StrPrezime"], QStringLiteral("Anić"));
    EXPECT_EQ(s["StrPrebivaliste"], "70106");
    EXPECT_EQ(s["StrSifraVrstaPrimanja"], "101101000");
    EXPECT_DOUBLE_EQ(s["DblBruto"].toDouble(), 3000);
    EXPECT_DOUBLE_EQ(s["DblOsnPorez"].toDouble(), 2700);
    EXPECT_DOUBLE_EQ(s["DblPorez"].toDouble(), 270);
    EXPECT_DOUBLE_EQ(s["DblPIO"].toDouble(), 420);
    EXPECT_DOUBLE_EQ(s["DblZdr"].toDouble(), 154.5);
    EXPECT_DOUBLE_EQ(s["DblZdrPosl"].toDouble(), 154.5);
    EXPECT_DOUBLE_EQ(s["DblZapo"].toDouble(), 22.5);
    EXPECT_DOUBLE_EQ(s["DblZapoPosl"].toDouble(), 22.5);
    EXPECT_DOUBLE_EQ(s["DblPIOPosl"].toDouble(), 330);
    EXPECT_DOUBLE_EQ(s["DblPorOlaksice"].toDouble(), 300);
    EXPECT_TRUE(s["IntVrstaIdentifikatora"].isNull());   // not of the short set
    EXPECT_TRUE(s["DblOsnDopr"].isNull());
    EXPECT_EQ(staff.at(2)["StrSifraVrstaPrimanja"], "101105000");   // maternity
    EXPECT_DOUBLE_EQ(staff.at(2)["DblBruto"].toDouble(), 500);
    EXPECT_DOUBLE_EQ(staff.at(2)["DblPorOlaksice"].toDouble(), 50);
    EXPECT_DOUBLE_EQ(staff.at(2)["DblZdrPosl"].toDouble(), 25.75);
    EXPECT_DOUBLE_EQ(staff.at(2)["DblZapoPosl"].toDouble(), 3.75);
    EXPECT_EQ(staff.at(3)["StrSifraVrstaPrimanja"], "101106000");   // sick leave over 30 days
    EXPECT_DOUBLE_EQ(staff.at(3)["DblBruto"].toDouble(), 300);

    // set 3: the author fee of 31 December with the constants' element, the
    // service contract's gross of work with its own element
    const QList<QVariantMap> contracts = pppPd(3);
    ASSERT_EQ(contracts.size(), 2);
    EXPECT_EQ(contracts.at(0)["StrSifraVrstaPrimanja"], "102101000");
    EXPECT_EQ(contracts.at(0)["IntVrstaIdentifikatora"], 1);
    EXPECT_DOUBLE_EQ(contracts.at(0)["DblBruto"].toDouble(), 10000);
    EXPECT_DOUBLE_EQ(contracts.at(0)["DblOsnDopr"].toDouble(), 8000);
    EXPECT_DOUBLE_EQ(contracts.at(0)["DblZdr"].toDouble(), 824);
    EXPECT_DOUBLE_EQ(contracts.at(0)["DblPorOlaksice"].toDouble(), 2000);
    EXPECT_DOUBLE_EQ(contracts.at(0)["DblZapoPosl"].toDouble(), 0);
    EXPECT_EQ(contracts.at(0)["IntBrojSati"], 0);
    EXPECT_EQ(contracts.at(1)["StrSifraVrstaPrimanja"], "102203000");
    EXPECT_DOUBLE_EQ(contracts.at(1)["DblBruto"].toDouble(), 500);
    EXPECT_DOUBLE_EQ(contracts.at(1)["DblPorOlaksice"].toDouble(), 100);

    // set 2: the "ppp" line of another year with its own code; the one of no gross left out
    const QList<QVariantMap> ppp = pppPd(2);
    ASSERT_EQ(ppp.size(), 1);
    EXPECT_EQ(ppp.at(0)["StrSifraVrstaPrimanja"], "104999000");
    EXPECT_DOUBLE_EQ(ppp.at(0)["DblPorOlaksice"].toDouble(), 140);

    // set 6: the other payment, the recognised costs as the relief
    const QList<QVariantMap> other = pppPd(6);
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other.at(0)["StrSifraVrstaPrimanja"], "101110000");
    EXPECT_DOUBLE_EQ(other.at(0)["DblBruto"].toDouble(), 1200);
    EXPECT_DOUBLE_EQ(other.at(0)["DblOsnPorez"].toDouble(), 1000);
    EXPECT_DOUBLE_EQ(other.at(0)["DblPorOlaksice"].toDouble(), 200);
    EXPECT_DOUBLE_EQ(other.at(0)["DblZdrPosl"].toDouble(), 51.5);
}

TEST_F(PppPoFill, EmptiesTheTableAndGivesTheSameTableWhenRunAgain)
{
    godina().exec(QStringLiteral("insert into PPP_PD (\"IntVrsta\", \"DblBruto\") values (1, 5)"));   // a PPP-PD row
    fill();
    const QList<db::Row> first = table();
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" = 1")), 0);
    fill();
    EXPECT_EQ(table(), first);

    // a year without payments keeps only the lines of kind "ppp", whatever their date
    EXPECT_EQ(returns::FillPppPo(data(), kYear + 5, kElements).total(), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" <> 2")), 0);
    godina().exec(QStringLiteral("delete from ugovoriStavke where \"VrstaUgovora\" = 'ppp'"));
    EXPECT_EQ(returns::FillPppPo(data(), kYear + 5, kElements).total(), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD")), 0);
}

TEST_F(PppPoFill, TakesTheBenefitCodesFromTheYearsConstantsWithoutMovingTheSharedDataset)
{
    db::Dataset& konst = *data().DataSet(QStringLiteral("Konst"));
    konst.refresh();
    ASSERT_TRUE(konst.locate(QStringLiteral("Godina"), 2014));
    const qint64 stood = konst[QStringLiteral("Record")].asInteger();
    fill();
    EXPECT_EQ(konst[QStringLiteral("Record")].asInteger(), stood);
    EXPECT_EQ(row(7, 2)["StrSifraVrstaPrimanja"], "101105000");

    // without January, the year's first month that has a row
    firma().exec(QStringLiteral("delete from Sifrarnici where \"Sifrarnik\" = 'Konstante' and \"Mesec\" = 1 and \"Godina\" = :g"),
                 {{QStringLiteral("g"), kYear}});
    fill();
    EXPECT_EQ(row(7, 2)["StrSifraVrstaPrimanja"], "101115000");
    EXPECT_EQ(row(7, 3)["StrSifraVrstaPrimanja"], "101116000");

    // a year with benefits and no constants: refused, nothing changed
    const QList<db::Row> before = table();
    firma().exec(QStringLiteral("delete from Sifrarnici where \"Sifrarnik\" = 'Konstante' and \"Godina\" = :g"),
                 {{QStringLiteral("g"), kYear}});
    try {
        fill();
        ADD_FAILURE() << "filled without constants";
    } catch (const db::Error& e) {
        EXPECT_TRUE(db::userMessage(e).contains(QStringLiteral("nisu unete konstante"))) << db::userMessage(e).toStdString();
    }
    EXPECT_EQ(table(), before);
}

TEST_F(PppPoFill, AFailureHalfWayOrABlankAmountLeavesThePreviousTable)
{
    fill();
    const QList<db::Row> before = table();
    // the contracts fail after the salaries and benefits went in
    godina().exec(QStringLiteral("create trigger refuse before insert on PPP_PD when new.\"IntVrsta\" = 3 "
                                 "begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(fill(), db::Error);
    EXPECT_EQ(table(), before);
    godina().exec(QStringLiteral("drop trigger refuse"));

    // a salary group without the employer's PIO stops the fill naming the person
    firma().exec(QStringLiteral("update ObraunStal set \"DblPIOPosl\" = null where \"Sif zaposlenog\" = '002'"));
    try {
        fill();
        ADD_FAILURE() << "filled with a blank amount";
    } catch (const db::Error& e) {
        const QString m = db::userMessage(e);
        EXPECT_TRUE(m.contains(QStringLiteral("\"002\"")) && m.contains(QStringLiteral("PIO poslodavca"))) << m.toStdString();
    }
    EXPECT_EQ(table(), before);
}

TEST_F(PppPoFill, TheCommandTellsSuccessOnlyOnSuccess)
{
    auto* a = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("Inicijalnopunjenjepodatakaprekreiranjaizvestaja7")));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    ask().button(1);
    a->trigger();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().at(0).text, QStringLiteral("Operacija uspresno zavrsena"));
    EXPECT_EQ(pppPd(7).size(), 4);

    ask().clear();
    godina().exec(QStringLiteral("create trigger refuse before insert on PPP_PD begin select raise(abort, 'disk'); end"));
    ask().button(1);
    a->trigger();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().at(0).text.startsWith(QStringLiteral("Doslo je do greske. Kontaktirajte podrsku.")));
    EXPECT_TRUE(ask().asked().at(0).text.contains(QStringLiteral("ostali kakvi su bili")));
    EXPECT_EQ(pppPd(7).size(), 4);
}

TEST_F(PppPoFill, TheWorkbookSumsPerPersonCodeAndSetAndLeavesOutThePppPdSalaries)
{
    fill();
    // a second author fee of the same code sums with the first; a PPP-PD salary row is no PPP-PO row
    contract("autor", 4, QDate(kYear, 11, 1));
    contractLine("autor", 4, "A01", 1000, {}, 800, 160, 200, 82.4);
    fill();
    godina().exec(QStringLiteral("insert into PPP_PD (\"IntVrsta\", \"StrPrezime\", \"DblBruto\") values (1, 'Aaa', 5)"));
    const QString path = returns::ExportPppPoWorkbook(data(), core::joinPath(program(), QStringLiteral("PPP_PO")));
    workbook::Workbook wb = workbook::Workbook::open(path);
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.cell(1, 1).text, "JMBG");
    EXPECT_EQ(s.cell(1, 16).text, "Vrsta");
    EXPECT_TRUE(s.cell(2, 1).isEmpty());
    // rows by surname: the former employee without a name first, Anić, then Perić
    QStringList rows;
    for (int r = 3; !s.cell(r, 5).isEmpty(); ++r)
        rows << s.cell(r, 3).text + u'|' + s.cell(r, 5).text + u'|' + s.displayText(r, 6) + u'|' + s.displayText(r, 16);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("|101101000|400|1"), QStringLiteral("Anić|101101000|3000|1"),
                                 QStringLiteral("Anić|101105000|500|1"), QStringLiteral("Anić|101106000|300|1"),
                                 QStringLiteral("Anić|101110000|1200|1"), QStringLiteral("Perić|102101000|11000|2"),
                                 QStringLiteral("Perić|102203000|500|2"), QStringLiteral("Perić|104999000|700|2")}));
    EXPECT_EQ(s.cell(4, 1).text, "0101990715011");   // the leading 0 kept
}
