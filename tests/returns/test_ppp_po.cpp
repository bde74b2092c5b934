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
#include "tests/returns/ReturnsTest.h"

namespace {

const returns::ContractElements kElements{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("303")};

} // namespace

// Ana (001) of the staff: salaries paid in January (December of the year
// before), in June and, not counted, in January of the next year; a maternity
// run, a sick-leave run of the city and one paid the next year; another
// payment in July. Petar (A01) under contract: an author fee paid on
// 31 December, a service contract with its own element and no gross, an
// author fee paid the next year, two lines of kind "ppp" of another year.
// 002 is paid a salary but is no longer on the staff.
class PppPoFill : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("001", "0101990715011", "Ana", "Anić");
        person("A01", "1111111111111", "Petar", "Perić", {{"StrPPP_VrstaPrimaocaSifra", "02"}}, "autor");
        person("002", "2222222222222", "Bivši", "Radnik", {}, "autor");
        salary("001", 0, QDate(kYear, 1, 10), 1000, 900, 90, 140, 51.5, 7.5, 110);
        salary("001", 5, QDate(kYear, 6, 10), 2000, 1800, 180, 280, 103, 15, 220);
        salary("001", 12, QDate(kYear + 1, 1, 10), 5000, 4500, 450, 700, 257.5, 37.5, 550);
        salary("002", 5, QDate(kYear, 6, 10), 400, 400, 40, 56, 20.6, 3, 44);
        benefit("Porodiljsko bolovanja", QDate(kYear, 3, 15), "001", 500, 450, 45, 70, 25.75, 3.75, 55, 3.75);
        benefit("Bolovanja preko 30 dana (grad)", QDate(kYear, 4, 15), "001", 300, 270, 27, 42, 15.45, 2.25, 33, 2.25);
        benefit("Bolovanja preko 30 dana", QDate(kYear + 1, 1, 15), "001", 999, 999, 99, 99, 99, 99, 99, 99);
        insert(firma(), "OstalaPrimanjaStalnoZaposlenih",
               {{"StrSifra_Zaposlenog", "001"}, {"DatDatum_isplate", QDate(kYear, 7, 20)}, {"CurBruto_prihod", 1200},
                {"CurPriznati_troskovi", 200}, {"CurBruto", 1000}, {"CurPorez", 100}, {"CurPIO", 140}, {"CurZdr", 51.5},
                {"CurZapo", 7.5}, {"CurPIOPosl", 110}, {"CurZdrPosl", 51.5}, {"CurZapoPosl", 7.5}, {"StrSVP", "101110000"}});
        contract("autor", 1, QDate(kYear, 12, 31));
        contract("delo", 2, QDate(kYear, 6, 1), "203");
        contract("autor", 3, QDate(kYear + 1, 1, 1));
        contract("ppp", 1, QDate(kYear - 1, 5, 5));
        contractLine("autor", 1, "A01", 10000, {}, 8000, 1600, 2000, 824);
        contractLine("delo", 2, "A01", 0, 500, 400, 80, 100, 41.2);
        contractLine("autor", 3, "A01", 7000, {}, 5600, 1120, 1400, 576.8);
        contractLine("ppp", 1, "A01", 700, {}, 560, 112, 140, 57.68, "104999000");
        contractLine("ppp", 1, "A01", 0, 500, 0, 0, 0, 0, "104999000");
        constants(2014, 1, "905", "906");
        constants(kYear, 2, "115", "116");
        constants(kYear, 1, "105", "106");
    }

    void salary(const char* code, int month, const QDate& paid, double base, double taxBase, double tax, double pio,
                double zdrav, double zapo, double pioPosl)
    {
        insert(firma(), "ObraunStal",
               {{"Sif zaposlenog", QString::fromUtf8(code)}, {"Godina", kYear}, {"Mesec", month},
                {"Deo", 1}, {"St", "1"}, {"Datum isplate", paid}, {"OsnovicaDoprinosi", base}, {"OsnovicaPorez", taxBase},
                {"23", tax}, {"PIO", pio}, {"Zdrav", zdrav}, {"Zapo", zapo}, {"DblPIOPosl", pioPosl}});
    }
    void benefit(const char* kind, const QDate& paid, const char* code, double base, double taxBase, double tax, double pio,
                 double zdrav, double zapo, double pioPosl, double zapoPosl)
    {
        insert(firma(), "ObracunPrimanjaNaknadeGlavna",
               {{"StrVrsta", QString::fromUtf8(kind)}, {"IntMesec", paid.month()}, {"IntGodina", paid.year()},
                {"DatDatum_Isplate", paid}});
        benefitLine(firma().lastInsertRowId(), code,
                    {{"OsnovicaDoprinosi", base}, {"OsnovicaPorez", taxBase}, {"Porez", tax}, {"PIO", pio},
                     {"Zdrav", zdrav}, {"Zapo", zapo}, {"PIOPoslo", pioPosl}, {"ZapoPoslo", zapoPosl}});
    }
    void contract(const char* kind, int number, const QDate& paid, const char* ovp = nullptr)
    {
        QVariantMap v{{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Datum isplate", paid}};
        if (ovp)
            v.insert(QStringLiteral("StrPPP_OVP"), QString::fromUtf8(ovp));
        insert(godina(), "ugovoriGl", v);
    }
    void contractLine(const char* kind, int number, const char* code, double bruto, const QVariant& brutoDelo,
                      double taxable, double tax, double pio, double health, const char* svp = nullptr)
    {
        insert(godina(), "ugovoriStavke",
               {{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Broj Dokumenta", 1},
                {"Broj ugovora", "U-1"}, {"Iznos", bruto}, {"Sifra zaposlenog", QString::fromUtf8(code)},
                {"Bruto", bruto}, {"BrutoDelo", brutoDelo}, {"Oporezivi prihod", taxable}, {"Porez dohodak", tax},
                {"Doprinos PIO", pio}, {"PorezUsluge", health}, {"StrSVP", svp ? QVariant(QString::fromUtf8(svp)) : QVariant()}});
    }
    void constants(int year, int month, const char* maternity, const char* sick)
    {
        insert(firma(), "Sifrarnici",
               {{"Sifrarnik", "Konstante"}, {"Sifra Gla", year % 1000 * 100 + month}, {"Mesec", month}, {"Godina", year},
                {"StrOVPPor", QString::fromUtf8(maternity)}, {"StrOVPBolPeko30", QString::fromUtf8(sick)}});
    }
    returns::PppPoCounts fill() { return returns::FillPppPo(data(), kYear, kElements); }
    QVariantMap row(int set, int i) { return pppPd(set).value(i); }
    // The whole table, row by row, for comparing two fills.
    QList<db::Row> table() { return godina().select(QStringLiteral("select * from PPP_PD order by rowid")); }
};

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
