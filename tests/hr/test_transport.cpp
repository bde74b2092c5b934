// The transport allowance: the gross-up and its rounding, the numbers of the
// year's calculations (a number freed by deleting the last is used again, two
// workstations never share one), the requests of a calculation, refusals
// without constants or with a rate the gross-up cannot use, and the windows.
#include <QAction>
#include <QComboBox>
#include "hr/PrevozDM.h"
#include "hr/windows/PrevozF.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/Components.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/hr/HrTest.h"
#include "tests/hr/Shots.h"

namespace {

using core::Num;

// Prepares three persons whose net amounts lie above, at and below the non-taxable 2000, so one
// calculation covers each branch of the tax rule. The helpers go to the year's database directly,
// past the rules of the datasets.
class Transport : public HrTest {
protected:
    void SetUp() override
    {
        // Must come first: adding employees and filling tables need the databases that the base
        // fixture sets up.
        HrTest::SetUp();
        employee("Ana", "Antic");   // 001
        employee("Bora", "Boric");  // 002
        employee("Ceca", "Cvetic"); // 003
        data().Firma->exec(QStringLiteral("update Zaposleni set \"PrevozNeto\" = case \"Sifra\" when '001' then 3000 "
                                          "when '002' then 2000 else 1500 end"));
        konst(10, 2000);
    }
    db::Database& godina() { return *data().Godina; }
    // Deletes before inserting, so there is one row of constants at a time. Being plain SQL, it
    // can store a rate such as 100 that the constants' own rule would refuse.
    void konst(QVariant rate, double nonTaxable)
    {
        godina().exec(QStringLiteral("delete from prevozKonst"));
        godina().exec(QStringLiteral("insert into prevozKonst (\"PorezProc\", \"NeoporIznos\", \"Racun\") values (:p, :n, '840-1')"),
                      {{"p", rate}, {"n", nonTaxable}});
    }
    qint64 count(const char* sql) { return godina().scalar(QString::fromLatin1(sql)).toLongLong(); }
    // Expects the calculation to stop with the given text and to leave header, lines and requests
    // empty. It suits only a test that has stored no calculation before, because the tables must
    // hold nothing at all.
    void expectRefused(const char* contains)
    {
        try {
            hr::CalculateTransport(3, QDate(2024, 3, 10));
            // Reached only if no exception came. One of another type than Refused is not caught
            // here and fails the test too.
            ADD_FAILURE() << "calculated";
        } catch (const db::Refused& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(contains))) << e.what();
        }
        EXPECT_EQ(count("select count(*) from prevozGla"), 0);
        EXPECT_EQ(count("select count(*) from prevozStavke"), 0);
        EXPECT_EQ(count("select count(*) from XmlExportIsib"), 0);
    }
};

} // namespace

// The tax is rate x (net - non-taxable) / (1 - rate), and zero when the net is not above the
// non-taxable amount. The percentage is first turned into a fraction of two decimals, so its
// rounding can change the tax.
TEST(TransportRules, GrossUpAndItsRounding)
{
    struct Case {
        double rate, nonTaxable, net, tax;
    } cases[] = {
        {10, 2000, 3000, 111.11},       // 0.10 x 1000 / 0.90 = 111.111
        {10, 2000, 2000, 0},            // not above the non-taxable amount
        {10, 2000, 1500, 0},
        {12.345, 2000, 3000, 136.36},   // the rate is 0.12: 120 / 0.88 = 136.3636
        {12.5, 0, 1000, 136.36},        // 0.125 rounds to 0.12 (ties to even)
        {13.5, 0, 1000, 162.79},        // 0.135 rounds to 0.14: 140 / 0.86 = 162.7907
        {0, 2000, 3000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const Num p = hr::TransportRate(c.rate);
        // A rate of 1 would make the divisor 1 - rate zero, so the rate is tested before any tax
        // is worked out with it.
        ASSERT_TRUE(hr::TransportRateUsable(p));
        const Num tax = hr::TransportTax(Num::fromDouble(c.net), Num::fromDouble(c.nonTaxable), p);
        EXPECT_EQ(tax.toDouble(), c.tax);
        // the tax is the rate of the gross above the non-taxable amount, to the cent
        if (c.net > c.nonTaxable) {
            // Checks the result backwards: for the first case 0.10 x (3111.11 - 2000) = 111.111,
            // which is within a cent of the 111.11 charged.
            const Num gross = Num::fromDouble(c.net) + tax;
            EXPECT_LE(std::abs((p * (gross - Num::fromDouble(c.nonTaxable)) - tax).toDouble()), 0.01);
        }
    }
    EXPECT_EQ(hr::TransportRate(12.345).toDouble(), 0.12);
    // 99.5 % becomes 0.995 and rounds to 1, so it is as unusable as 100. A negative rate is
    // refused as well.
    for (double bad : {100.0, 150.0, 99.5, -1.0})
        EXPECT_FALSE(hr::TransportRateUsable(hr::TransportRate(bad))) << bad;
    // The highest side of the limit: 99.4 % rounds down to 0.99 and leaves a divisor of 0.01.
    EXPECT_TRUE(hr::TransportRateUsable(hr::TransportRate(99.4)));
}

// Follows one calculation from its result into the tables: a header, one line for each person and
// two linked requests. A second one for month 0 then shows how the previous December is kept.
TEST_F(Transport, ACalculationGrossesUpEveryPersonAndRegistersItsRequests)
{
    const hr::TransportResult r = hr::CalculateTransport(3, QDate(2024, 3, 10));
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.lines, 3);
    const QList<db::Row> lines = godina().select(QStringLiteral(
        "select \"ZaposleniSifra\", \"Neto\", \"Porez\", \"Bruto\", \"RecGla\" from prevozStavke order by \"ZaposleniSifra\""));
    ASSERT_EQ(lines.size(), 3);
    // Net, tax and gross by employee code. Only the first person is above 2000, so only there does
    // the gross differ from the net.
    const double expected[3][3] = {{3000, 111.11, 3111.11}, {2000, 0, 2000}, {1500, 0, 1500}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[i].value(0).toString(), QStringLiteral("00%1").arg(i + 1));
        for (int j = 0; j < 3; ++j)
            EXPECT_DOUBLE_EQ(lines[i].value(j + 1).toDouble(), expected[i][j]) << i << "," << j;
        // Every line must point to the header's key, which is not the same thing as the
        // calculation's number.
        EXPECT_EQ(lines[i].value(4).toLongLong(), r.header);
    }
    const QList<db::Row> req = godina().select(QStringLiteral(
        "select \"DocType\", \"ModuleType\", \"RefId\", \"Description\", \"RefSalM\", \"RefSalY\", \"ComId\", \"Id\", "
        "\"ModuleSubType\" from XmlExportIsib order by \"Id\""));
    // Two requests belong to each calculation, with document types 1 and 2. Both carry the header,
    // the month and the year.
    ASSERT_EQ(req.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(req[i].value(0).toInt(), i + 1);
        EXPECT_EQ(req[i].value(1).toInt(), 6);
        EXPECT_EQ(req[i].value(2).toLongLong(), r.header);
        EXPECT_EQ(req[i].value(3).toString(), QStringLiteral("Prevoz broj: 1"));
        EXPECT_EQ(req[i].value(4).toInt(), 3);
        EXPECT_EQ(req[i].value(5).toInt(), 2024);
        EXPECT_TRUE(req[i].value(8).isNull());
    }
    EXPECT_TRUE(req[0].value(6).isNull());
    // The second request refers to the first by its Id, while the first refers to none. They must
    // therefore be stored in this order.
    EXPECT_EQ(req[1].value(6).toLongLong(), req[0].value(7).toLongLong());
    // December of the year before: month 0, no month name
    hr::CalculateTransport(0, QDate(2024, 1, 5));
    db::Table& gla = *hr::PrevozDM()->tabPrevozGla;
    // The calculations were stored outside this open table, so it has to be read again before the
    // new headers can be found.
    gla.refresh();
    ASSERT_TRUE(gla.locate(QStringLiteral("BrojObracuna"), 2));
    EXPECT_EQ(gla[QStringLiteral("Mesec")].asInteger(), 0);
    EXPECT_EQ(gla[QStringLiteral("MesecDispl")].value().toString(), QString());
    ASSERT_TRUE(gla.locate(QStringLiteral("BrojObracuna"), 1));
    EXPECT_EQ(gla[QStringLiteral("MesecDispl")].value().toString(), QStringLiteral("Mart"));
    // Month 0 is stored as 0 in the requests too, and is not turned into 12.
    EXPECT_EQ(count("select count(*) from XmlExportIsib where \"RefSalM\" = 0 and \"Description\" = 'Prevoz broj: 2'"), 2);
}

// A number is the highest one in use plus one. Deleting the last calculation frees its number,
// whereas deleting an earlier one leaves a gap.
TEST_F(Transport, NumbersAfterADeleteAndTheDeleteTakesLinesAndRequests)
{
    // The header's key is kept for the later delete, which goes by key and not by number.
    const qint64 first = hr::CalculateTransport(3, QDate(2024, 3, 10)).header;
    const hr::TransportResult second = hr::CalculateTransport(4, QDate(2024, 4, 10));
    EXPECT_EQ(second.number, 2);
    // Gives each request of the second calculation an external id, so that the delete has a
    // further level of rows to clear.
    godina().exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"XmlExportIsibId\", \"ExternalId\") "
                                 "select \"Id\", 'X' from XmlExportIsib where \"RefId\" = :r"),
                  {{"r", second.header}});
    hr::DeleteTransport(second.header);
    EXPECT_EQ(count("select count(*) from prevozGla"), 1);
    // Three lines and two requests are what the first calculation owns; those of the second are
    // gone.
    EXPECT_EQ(count("select count(*) from prevozStavke"), 3);
    EXPECT_EQ(count("select count(*) from XmlExportIsib"), 2);
    EXPECT_EQ(count("select count(*) from XmlExportIsibExternalIds"), 0);
    EXPECT_EQ(hr::CalculateTransport(4, QDate(2024, 4, 10)).number, 2);   // the freed number again
    hr::DeleteTransport(first);
    // Number 1 is free now, but 2 is still in use, so the next is 3.
    EXPECT_EQ(hr::CalculateTransport(5, QDate(2024, 5, 10)).number, 3);
}

// Tries the refusal at both ends: when calculating with constants already stored, and when storing
// them through the table.
TEST_F(Transport, NoConstantsOrARateOfAHundredPercentIsRefused)
{
    godina().exec(QStringLiteral("delete from prevozKonst"));
    expectRefused("Nisu unete konstante");
    // Goes in by plain SQL, so the refusal here comes from the calculation and not from the
    // constants' rule.
    konst(100, 2000);
    expectRefused("manji od 99,5");
    konst(99.5, 2000);   // rounds to a rate of 1
    expectRefused("manji od 99,5");
    // the constants' rule refuses such a rate from every writer
    db::Table& k = *hr::PrevozDM()->tabPrevozKonst;
    k.open();
    k.first();
    k.edit();
    k[QStringLiteral("PorezProc")].setAsFloat(120);
    EXPECT_THROW(k.post(), db::Refused);
    // The refused post left the row in edit, so it is corrected and posted without a new edit.
    k[QStringLiteral("PorezProc")].setAsFloat(20);
    k.post();
    EXPECT_DOUBLE_EQ(godina().scalar(QStringLiteral("select \"PorezProc\" from prevozKonst")).toDouble(), 20);
}

TEST_F(Transport, ACalculationFailingHalfWayLeavesNothing)
{
    // The trigger stops only the line of person 003; lines for the other two are let through. What
    // was written before the failure has to be rolled back.
    godina().exec(QStringLiteral("create trigger fail_line before insert on prevozStavke when new.\"ZaposleniSifra\" = '003' "
                                 "begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(hr::CalculateTransport(3, QDate(2024, 3, 10)), db::Error);
    EXPECT_EQ(count("select count(*) from prevozGla"), 0);
    EXPECT_EQ(count("select count(*) from prevozStavke"), 0);
    EXPECT_EQ(count("select count(*) from XmlExportIsib"), 0);
    // This flag lives in memory, where a database rollback does not reach, so it has to be reset
    // separately.
    EXPECT_FALSE(hr::PrevozDM()->NewHeaderInserted);
}

// The number has to be read after the write lock is taken. Read earlier, it would be 1 here as
// well, and both workstations would store the same one.
TEST_F(Transport, TwoWorkstationsNumberingAtOnce)
{
    db::testing::OtherWorkstation other(godina());
    // the other workstation stores calculation 1 right before this one takes the lock
    other.atNextWriteOf(godina(), [](db::Database& g) {
        g.exec(QStringLiteral("insert into prevozGla (\"BrojObracuna\", \"Mesec\") values (1, 3)"));
    });
    // Number 1 was taken just before the lock, so this calculation must come out as 2.
    EXPECT_EQ(hr::CalculateTransport(3, QDate(2024, 3, 10)).number, 2);
    EXPECT_EQ(count("select count(distinct \"BrojObracuna\") from prevozGla"), 2);
    // The requests must name the number finally stored, not one worked out before the lock.
    EXPECT_EQ(count("select count(*) from XmlExportIsib where \"Description\" = 'Prevoz broj: 2'"), 2);
}

// Walks through the three windows as a user would, from constants to persons to a calculation. The
// constants typed in the first window are the ones the last window calculates with.
TEST_F(Transport, TheWindowsKeepTheConstantsAndMakeAndDeleteACalculation)
{
    main().resize(1200, 800);
    main().show();
    // Opens a window through its menu action and returns the active child. It uses EXPECT and a
    // plain check of the pointer because an ASSERT cannot be used in a function that returns a
    // value.
    const auto open = [this](const char* item) {
        auto* a = ui::findComponent<QAction>(&main(), QString::fromLatin1(item));
        EXPECT_NE(a, nullptr) << item;
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (a)
            a->trigger();
        ui::testing::processEvents();
        return main().ActiveChild();
    };
    // constants: a rate of 100 % is refused with a message and the row stays in edit
    auto* k = qobject_cast<TfrmPrevozKonst*>(open("Konstante5"));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->windowTitle(), QStringLiteral("Konstante za obracun prevoza"));
    ASSERT_TRUE(ui::testing::type(k, QStringLiteral("DBEdit5"), QStringLiteral("100")));
    // Must be ready before the click, as the message opens while the click is being handled.
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(k, QStringLiteral("BitBtn7")));
    EXPECT_TRUE(hr::PrevozDM()->tabPrevozKonst->isEditing());
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("manji od 99,5")));
    // The window is still open on the same row, so the rate is simply typed over and saved again.
    ASSERT_TRUE(ui::testing::type(k, QStringLiteral("DBEdit5"), QStringLiteral("10")));
    ASSERT_TRUE(ui::testing::click(k, QStringLiteral("BitBtn7")));
    EXPECT_FALSE(hr::PrevozDM()->tabPrevozKonst->isEditing());
    shot(k, QStringLiteral("prevoz-konstante"));
    k->close();
    // Lets the closing finish before the next window is opened and asked for as the active child.
    ui::testing::processEvents();
    // configuration: every person with its net amount
    auto* c = qobject_cast<TfrmPrevozKonf*>(open("Konfiguracija1"));
    ASSERT_NE(c, nullptr);
    const auto rows = ui::testing::gridRows(c, QStringLiteral("DBGrid1"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0).at(0), QStringLiteral("001 Ana Antic"));
    shot(c, QStringLiteral("prevoz-konfiguracija"));
    c->close();
    ui::testing::processEvents();
    // a calculation for March
    auto* w = qobject_cast<TfrmPrevozObracun*>(open("Obracunprevoza1"));
    ASSERT_NE(w, nullptr);
    // The click does not return until the dialog is closed. The second function therefore fills in
    // and confirms the dialog while the first is still waiting.
    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn7->click(); }, [&](QWidget* d) {
        auto* dlg = qobject_cast<TfrmPrevozNovObracun*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Novi obracun prevoza"));
        // Entry 3 is March, because the list begins with month 0, the previous December.
        dlg->ComboBox1->setCurrentIndex(3);
        dlg->BitBtn1->click();
    }));
    const auto calcs = ui::testing::gridRows(w, QStringLiteral("DBGrid1"));
    ASSERT_EQ(calcs.size(), 1);
    EXPECT_EQ(calcs.at(0).at(1), QStringLiteral("Mart"));
    const auto lines = ui::testing::gridRows(w, QStringLiteral("DBGrid2"));
    ASSERT_EQ(lines.size(), 3);
    // The gross of the first person, 3111.11, as the grid shows it: a point between the thousands
    // and a comma before the decimals.
    EXPECT_EQ(lines.at(0).at(1), QStringLiteral("3.111,11"));
    shot(w, QStringLiteral("prevoz-obracun"));
    // The delete asks for confirmation, so the Yes has to be set before its button is clicked.
    ask().button(ui::Yes);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn9")));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 0);
    // Deleting from the window must remove the requests too, not only the rows visible in the
    // grid.
    EXPECT_EQ(count("select count(*) from XmlExportIsib"), 0);
}
