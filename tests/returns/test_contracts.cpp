// The PPP-PD fill of the contracts and the list of contracts for payment,
// against contract calculations of several kinds with figures worked out by hand.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include "platform/db/Errors.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppPdContracts.h"
#include "shell/windows/Help.h"
#include "shell/windows/HelperUnosF.h"
#include "tests/returns/ReturnsTest.h"

using returns::ContractPeriod;

namespace {

// Checks how contract calculations become PPP-PD rows of kind 2 and a list for payment. The
// fixture writes headers and their lines into the year's database, fill() runs on them for a date
// or a month, and the results are read back through pppPd(2) or from the workbooks; the last two
// tests go through the menu. The elements are those of author, service and engagement contracts,
// in this order. The 102 should not appear as an element in a row, because the fixture's service
// contract has its own, 203.
const returns::ContractElements kElements{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("303")};

} // namespace

// Paid on 15 March: an author fee (two persons, one of them not in the register,
// and a line of no gross), a service contract with its own receipt-kind element,
// another payment on an individual return; an engagement contract paid in April;
// a header of the payroll.
class ContractFill : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("A01", "1111111111111", "Petar", "Perić", {{"StrPPP_VrstaPrimaocaSifra", "02"}}, "autor");
        person("A03", "3333333333333", "Iva", "D'Arko", {{"StrPPP_VrstaPrimaocaSifra", "03"}, {"IntVrstaIdentifikatora", 3}},
               "autor");
        person("A01", "9999999999999", "Stalni", "Isti");   // the same code on the staff
        // In each header the payment date and the payment month agree, so both ways of picking a
        // period find the same ones: four for March, of which the payroll header must be left out,
        // and one for April.
        header("autor", 1, QDate(kYear, 3, 15), 3, 8000);
        header("delo", 1, QDate(kYear, 3, 15), 3, 2400, "203");
        header("ppp", 1, QDate(kYear, 3, 15), 3, 800);
        header("angazovanje", 2, QDate(kYear, 4, 1), 4, 3200);
        header("plate", 1, QDate(kYear, 3, 15), 3, 50000);
        // Of 8,000 taxable, 20% tax is 1,600, 25% PIO is 2,000 and 10.3% health is 824. The other
        // lines with a gross keep these rates, but from the service contract on the whole gross is
        // taxable.
        line("autor", 1, "A01", 10000, 8000, 1600, 2000, 824);
        line("autor", 1, "A02", 5000, 4000, 800, 1000, 412);
        line("autor", 1, "A01", 0, 0, 0, 0, 0);
        line("delo", 1, "A01", 3000, 3000, 600, 750, 309);
        line("ppp", 1, "A03", 1000, 1000, 200, 250, 103);
        line("angazovanje", 2, "A01", 4000, 4000, 800, 1000, 412);
    }
    // Without an ovp the column is left out of the insert, so the header has no element of its own
    // and the fill has to take one from the constants, or none for a kind they do not cover.
    void header(const char* kind, int number, const QDate& paid, int month, double neto, const char* ovp = nullptr)
    {
        QVariantMap v{{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Datum isplate", paid},
                      {"DatumObracuna", QDate(kYear, 3, 10)}, {"IntMesePlacanja", month}, {"Neto", neto}};
        if (ovp)
            v.insert(QStringLiteral("StrPPP_OVP"), QString::fromUtf8(ovp));
        insert(godina(), "ugovoriGl", v);
    }
    // Kind and calculation number tie a line to its header. The health amount goes into
    // PorezUsluge and comes out of the fill as DblZdr.
    void line(const char* kind, int number, const char* person, double bruto, double taxable, double tax, double pio,
              double health)
    {
        insert(godina(), "ugovoriStavke",
               {{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Broj Dokumenta", 1},
                {"Broj ugovora", "U-1"}, {"Iznos", bruto}, {"Sifra zaposlenog", QString::fromUtf8(person)},
                {"Bruto", bruto}, {"Oporezivi prihod", taxable}, {"Porez dohodak", tax}, {"Doprinos PIO", pio},
                {"PorezUsluge", health}});
    }
    // Returns the number of rows put in. The payment date stays 15 March even when a month is
    // asked for, so fill(true, 4) also shows that the month wins over the date.
    int fill(bool byMonth, int month = 3)
    {
        ContractPeriod p;
        p.month = month;
        p.byMonth = byMonth;
        p.paymentDate = QDate(kYear, 3, 15);
        p.year = kYear;
        return returns::FillPppPdContracts(data(), p, kElements);
    }
};

TEST_F(ContractFill, TheLinesPaidOnTheDateReplaceTheWholeTable)
{
    // Rows of the other kinds, 1 and 7, must go as well: the fill clears more than its own kind 2.
    godina().exec(QStringLiteral("insert into PPP_PD (\"StrIdentifikacijaLica\", \"IntVrsta\") values ('S', 1), ('PO', 7)"));
    // Five contract lines were paid on the date; the one of no gross is left out, which makes
    // four.
    EXPECT_EQ(fill(false), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" <> 2")), 0);
    const QList<QVariantMap> rows = pppPd(2);
    // The checks by index depend on the order pppPd gives: the row without identification first,
    // then 1111111111111 with element 101 before 203, then 3333333333333.
    ASSERT_EQ(rows.size(), 4);
    // A02: not in the register, so no names and no recipient kind
    EXPECT_EQ(rows[0].value("StrIdentifikacijaLica").toString(), QString());
    EXPECT_EQ(rows[0].value("IntVrstaIdentifikatora").toInt(), 1);
    // The code is 1 + recipient kind + element + 000. Without a kind it shortens to 1101000; A01
    // with kind 02 gives 102101000, and A03 with kind 03 but no element gives 103000.
    EXPECT_EQ(rows[0].value("StrSifraVrstaPrimanja").toString(), QStringLiteral("1101000"));
    EXPECT_EQ(rows[0].value("DblBruto").toDouble(), 5000);
    // A01's author fee (the element of the constants) and service contract (the header's own)
    const QVariantMap& author = rows[1];
    // Perić, not Isti: the person is looked up among the authors, although the staff has the same
    // code A01.
    EXPECT_EQ(author.value("StrPrezime").toString(), QStringLiteral("Perić"));
    EXPECT_EQ(author.value("IntVrstaIdentifikatora").toInt(), 1);
    EXPECT_EQ(author.value("StrSifraVrstaPrimanja").toString(), QStringLiteral("102101000"));
    for (const auto& [column, value] : {std::pair{"DblBruto", 10000.0}, {"DblOsnPorez", 8000.0}, {"DblPorez", 1600.0},
                                        {"DblOsnDopr", 8000.0}, {"DblPIO", 2000.0}, {"DblZdr", 824.0}, {"DblZapo", 0.0},
                                        {"IntBrojDana", 0.0}, {"IntBrojSati", 0.0}, {"Mfp10", 0.0}, {"IntNajnizaOsnovica", 0.0}})
        EXPECT_EQ(author.value(QString::fromLatin1(column)).toDouble(), value) << column;
    EXPECT_EQ(rows[2].value("StrSifraVrstaPrimanja").toString(), QStringLiteral("102203000"));
    // another payment: no element for its kind
    EXPECT_EQ(rows[3].value("StrPrezime").toString(), QStringLiteral("D'Arko"));
    EXPECT_EQ(rows[3].value("IntVrstaIdentifikatora").toInt(), 3);
    EXPECT_EQ(rows[3].value("StrSifraVrstaPrimanja").toString(), QStringLiteral("103000"));
}

TEST_F(ContractFill, ByPaymentMonthAndAFailureHalfWayKeepsTheTable)
{
    EXPECT_EQ(fill(true, 4), 1);
    const QList<QVariantMap> rows = pppPd(2);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("StrSifraVrstaPrimanja").toString(), QStringLiteral("102303000"));
    EXPECT_EQ(fill(true, 13), 0);   // "decembar (prosla godina)" by month finds nothing
    EXPECT_EQ(fill(true, 3), 4);
    // Fires on the service contract's code alone, so other rows are already in when the fill
    // fails. Four rows afterwards mean that both the clearing and those inserts were undone;
    // without one transaction the author fee's two would be left.
    godina().exec(QStringLiteral("create trigger refuse before insert on PPP_PD when new.\"StrSifraVrstaPrimanja\" = "
                                 "'102203000' begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(fill(false), db::Error);   // the author fee's rows go in before the service contract fails
    EXPECT_EQ(pppPd(2).size(), 4);
    godina().exec(QStringLiteral("drop trigger refuse"));
    // An empty contribution must stop the fill rather than count as 0, and the message has to lead
    // the user to the contract kind, the calculation, the person and the field.
    godina().exec(QStringLiteral("update ugovoriStavke set \"Doprinos PIO\" = null where \"Sifra zaposlenog\" = 'A03'"));
    try {
        fill(false);
        ADD_FAILURE() << "filled without the contribution";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Stavka ugovora (ppp, obračun 1) lica \"A03\" nema vrednost polja "
                                              "\"Doprinos PIO\" (Doprinos PIO). PPP-PD nije popunjen."));
    }
    EXPECT_EQ(pppPd(2).size(), 4);
}

TEST_F(ContractFill, TheListForPaymentShowsEveryHeaderOfThePeriodButThePayroll)
{
    ContractPeriod p;
    p.paymentDate = QDate(kYear, 3, 15);
    p.year = kYear;
    const QString path = returns::ExportContractsForPayment(data(), p, base() + QStringLiteral("/out"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/out/Popis ugovora za placanje.xlsx"))) << path.toStdString();
    workbook::Workbook wb = workbook::Workbook::open(path);
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("Popis ugovora za placanje za datum 15.03.2024"));
    EXPECT_TRUE(s.style(1, 1).font.bold);
    EXPECT_EQ(s.cell(3, 4).text, QStringLiteral("Datum obracuna"));
    EXPECT_EQ(s.style(3, 1).border.top.style, workbook::LineStyle::Thin);
    EXPECT_EQ(s.columnWidth(7), 20);
    EXPECT_EQ(s.columnStyle(2).numberFormat, QStringLiteral("@"));
    QStringList kinds;
    // Data starts at row 5, below the titles in row 3, and ends at the first empty cell of column
    // 1. The payroll header of the same date must be missing.
    for (int r = 5; !s.cell(r, 1).isEmpty(); ++r)
        kinds << s.cell(r, 1).text;
    EXPECT_EQ(kinds, (QStringList{"autor", "delo", "ppp"}));
    EXPECT_EQ(s.cell(5, 2).kind, workbook::CellKind::Text);   // the number as the field's text
    EXPECT_EQ(s.cell(5, 2).text, QStringLiteral("1"));
    EXPECT_EQ(s.cell(5, 4).text, QStringLiteral("15.03.2024"));   // "Datum obracuna" over the payment date
    EXPECT_EQ(s.cell(5, 5).text, QStringLiteral("10.03.2024"));
    EXPECT_EQ(s.cell(6, 7).text, QStringLiteral("203"));
    EXPECT_EQ(s.style(7, 7).border.bottom.style, workbook::LineStyle::Thin);
    // The payment date is still set in p, but title and rows must now follow the month, which
    // leaves the engagement contract in row 5 and nothing in row 6.
    p.byMonth = true;
    p.month = 4;
    workbook::Workbook m = workbook::Workbook::open(returns::ExportContractsForPayment(data(), p, base() + QStringLiteral("/out")));
    EXPECT_EQ(m.sheet(1).cell(1, 1).text, QStringLiteral("Popis ugovora za placanje za mesec 04, 2024"));
    EXPECT_EQ(m.sheet(1).cell(5, 1).text, QStringLiteral("angazovanje"));
    EXPECT_TRUE(m.sheet(1).cell(6, 1).isEmpty());
}

TEST_F(ContractFill, TheContractItemFillsAndLeavesBothWorkbooks)
{
    const QString obrasci = core::joinPath(program(), QStringLiteral("Obrasci"));
    QDir().mkpath(obrasci);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/PPP_PD.xlsx"),
                            obrasci + QStringLiteral("/PPP_PD.xlsx")));
    // The author constants may or may not be there already: an update that hits no row does
    // nothing, and the insert below then adds the row.
    firma().exec(QStringLiteral("update Sifrarnici set \"StrOVPAutor\" = '101', \"StrOVPDelo\" = '102' "
                                "where \"Sifrarnik\" = 'Konstante' and \"Konstante\" = 'autor'"));
    if (firma().scalar(QStringLiteral("select count(*) from Sifrarnici where \"Konstante\" = 'autor'")).toInt() == 0)
        insert(firma(), "Sifrarnici", {{"Sifrarnik", "Konstante"}, {"Konstante", "autor"}, {"StrOVPAutor", "101"}});
    data().DataSet(QStringLiteral("KonstAutori"))->refresh();
    auto* a = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("PPPPDUgovori2")));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    ASSERT_TRUE(ui::testing::runModal([a] { a->trigger(); }, [&](QWidget* m) {
        auto* d = qobject_cast<TfrmHelperUnos*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->CheckBox2->isVisible());
        EXPECT_FALSE(d->ComboBox1->isVisible());   // the month only with "mesecni"
        EXPECT_FALSE(d->ComboBox2->isVisible());
        d->DateTimePicker1->setValue(QDate(kYear, 3, 15));
        d->grab().save(QDir::tempPath() + QStringLiteral("/pppd-contract-dialog.png"));
        d->CheckBox2->setChecked(true);   // "mesecni" shows the month, and again hides it
        EXPECT_TRUE(d->ComboBox1->isVisible());
        d->grab().save(QDir::tempPath() + QStringLiteral("/pppd-contract-dialog-month.png"));
        // Left unchecked for the click on BitBtn1, so the fill runs by the payment date and gives
        // the same four rows as fill(false).
        d->CheckBox2->setChecked(false);
        EXPECT_FALSE(d->ComboBox1->isVisible());
        ui::testing::click(m, QStringLiteral("BitBtn1"));
    }));
    ui::testing::processEvents();
    EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().value(0).text.toStdString();
    EXPECT_EQ(pppPd(2).size(), 4);
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    const QString folder = core::joinPath(program(), QStringLiteral("PPP_PD/") + day);
    // entryList sorts by name, so comparing the whole list also shows that no third file was left.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QStringLiteral("Popis ugovora za placanje.xlsx"),
                           QStringLiteral("za_datum_placanja_15-03-2024_2_%1.xlsx").arg(day)}));
    workbook::Workbook wb = workbook::Workbook::open(folder + QStringLiteral("/za_datum_placanja_15-03-2024_2_%1.xlsx").arg(day));
    // No month was chosen, so the period takes today's month, padded to two digits, in the year
    // 2024: 2024-07 in July, not the payment date's 2024-03.
    EXPECT_EQ(wb.sheet(1).cell(4, 3).text, QStringLiteral("2024-%1").arg(QDate::currentDate().month(), 2, 10, QLatin1Char('0')));
    // isVisibleTo tells whether a child would show if the dialog were open; isVisible would be
    // false for every child of the closed dialog.
    EXPECT_TRUE(frmHelperUnos()->ComboBox2->isVisibleTo(frmHelperUnos()));   // given back
    EXPECT_FALSE(frmHelperUnos()->CheckBox2->isVisibleTo(frmHelperUnos()));
}

TEST_F(ContractFill, TheRecipientKindListOpensInTheCodeListWindow)
{
    auto* a = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("PPPPDVrsteprimaoca1")));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    // This window does not block as the period dialog does, so a plain trigger is enough; pending
    // events are handled before ActiveChild is asked.
    a->trigger();
    ui::testing::processEvents();
    QWidget* w = main().ActiveChild();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("PPP_PD Vrste primaoca"));
    EXPECT_EQ(shell::HelpContext(w), 78);
}
