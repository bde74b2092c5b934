// The windows of the personnel module, worked as a user works them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QLineEdit>
#include "hr/windows/EvidPrisF.h"
#include "hr/windows/KadrZapoKredF.h"
#include "shell/windows/Help.h"
#include "platform/ui/Components.h"
#include "tests/hr/HrTest.h"
#include "tests/hr/Shots.h"

namespace {

// The main window is sized and shown before each test because QWidget::isVisible is true only
// while the ancestors are shown too. The tests read it to tell a refused close from an accepted
// one.
class HrWindows : public HrTest {
protected:
    void SetUp() override
    {
        HrTest::SetUp();
        main().resize(1200, 800);
        main().show();
    }
};

} // namespace

TEST_F(HrWindows, AttendanceIsKeyedForTheMonthAndTheSearchBelongsToTheWindow)
{
    employee("Petar", "Petrovic");
    employee("Pera", "Peric");
    employee("Ana", "Anic");
    // The month is chosen before the window opens, since the new row takes it. Month 0 gives a row
    // with Mesec 0 that starts on 1 December of the year before kYear.
    main().State<hr::ChosenPayrollMonth>().month = 0;
    auto* w = qobject_cast<TEvidPrisF*>(openItem("Evidencijaprisustvastalnozaposlenih1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Evidencija prisustva stalno zaposlenih"));
    EXPECT_EQ(shell::HelpContext(w), 53);
    EXPECT_FALSE(w->DBComboBox2->isVisibleTo(w));
    // Search by surname: the register shows permanent staff starting with "Pe".
    w->ComboBox1->setCurrentIndex(2);
    // The text is keyed in lower case and still finds Petrovic and Peric, so the search ignores
    // case. Anic drops out, which leaves 2 of the 3 employees.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit1"), QStringLiteral("pe")));
    EXPECT_EQ(stal().recordCount(), 2);
    // A text with a quote is a value, not a filter.
    w->Edit1->setText(QStringLiteral("O'N"));
    // No surname matches, so the register is left empty. The click that follows depends on this:
    // with no current employee it must not open a row.
    EXPECT_EQ(stal().recordCount(), 0);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));   // no employee: nothing happens
    EXPECT_FALSE(hr().EvidPris->isEditing());
    w->Edit1->setText(QStringLiteral("Pe"));
    // A new row of month 0 before any typing.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    // The window edits this same dataset of the personnel module, so its state and fields can be
    // checked here while the controls are being typed into.
    db::Dataset& e = *hr().EvidPris;
    ASSERT_EQ(e.state(), db::DataSetState::Insert);
    EXPECT_EQ(e[QStringLiteral("Mesec")].asInteger(), 0);
    EXPECT_EQ(e[QStringLiteral("Pocetak")].asDate(), QDate(kYear - 1, 12, 1));
    // The box is locked while a row is being keyed and is free again once the row is accepted, as
    // checked further down.
    EXPECT_FALSE(w->ComboBox2->isEnabled());
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit5"), QStringLiteral("3")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit6"), QStringLiteral("24")));
    shot(w, QStringLiteral("evidpris-record"));
    // It cannot close while the row is being keyed.
    w->close();
    // Pending events are run first, so that a close that had been accepted would have taken effect
    // before visibility is read.
    ui::testing::processEvents();
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));   // Prihvati
    EXPECT_FALSE(e.isEditing());
    // The end date was never typed as a date. After 3 and 24 were keyed, the row that starts on 1
    // December ends on the 4th, three days later.
    EXPECT_EQ(e[QStringLiteral("Kraj")].asDate(), QDate(kYear - 1, 12, 4));
    EXPECT_TRUE(w->ComboBox2->isEnabled());
    w->PageControl1->setCurrentIndex(0);
    shot(w, QStringLiteral("evidpris-table"));
    // Another window sees the whole register; coming back restores the search.
    auto* s = qobject_cast<TEvidPrisF*>(openItem("Evidencijaradnogstazastalnozaposlenih1"));
    ASSERT_NE(s, nullptr);
    // Both menu items open the same class, so the cast alone would not show that a second window
    // was made. The pointers must differ.
    ASSERT_NE(s, w);
    // The first window still holds "Pe", yet all 3 employees are listed. The register dataset is
    // shared, so each window has to put its own search on it when it becomes the active one.
    EXPECT_EQ(stal().recordCount(), 3);
    EXPECT_TRUE(s->Panel5->isVisibleTo(s));
    EXPECT_EQ(shell::HelpContext(s), 51);
    shot(s, QStringLiteral("evidpris-service"));
    s->close();
    ui::testing::processEvents();
    // The result is not needed: the same menu item brings back the window already open, and the
    // old pointer is used to check that its text and its filter, 2 of 3 rows, are in force again.
    openItem("Evidencijaprisustvastalnozaposlenih1");
    EXPECT_EQ(w->Edit1->text(), QStringLiteral("Pe"));
    EXPECT_EQ(stal().recordCount(), 2);
    // Deleting asks first.
    ask().button(ui::No);
    // The answer is set before the click because the question is asked and answered inside it.
    // With No the one attendance row stays.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn4")));
    // Index 0 is the first question of the whole test, so this also shows that neither the click
    // without an employee nor the refused close asked anything.
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Upozorenje (kod: 1006)"));
    EXPECT_EQ(e.recordCount(), 1);
    w->close();
    ui::testing::processEvents();
    // Closing the window also takes its search off the shared register, or the next user of the
    // dataset would see only 2 employees.
    EXPECT_EQ(stal().recordCount(), 3);
}

TEST_F(HrWindows, TheLoanListShowsOpenLoansAndSearchesTheCreditorAccount)
{
    employee("Petar", "Petrovic");
    TPodaciF& p = data();
    // Loans 1 and 4 still have 6000 and 300 to pay, and loan 2 has nothing left. Loan 3 also has a
    // rest of 0, but it is a percentage of gross pay and counts as open, so the list starts with 3
    // rows.
    p.Firma->exec(QStringLiteral(
        "INSERT INTO Kadr_Zapo_Kred (\"Sifra Gla\", \"Sifra\", \"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
        "\"Uplatni_racun_kred_str\", \"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", "
        "\"Trenutni_kurs_cur\", \"Preostali_broj_rata\", \"Ukupan_broj_rata_int\", \"Od_datuma_dat\", \"Obracun_iz\") VALUES "
        "(1, '001', '001', '001', '160-1', 'K-1', 12000, 6000, 1, 6, 12, '2024-01-01', 'Neto zarada'), "
        "(2, '002', '001', '001', '205-9', 'K-2', 5000, 0, 1, 0, 5, '2023-01-01', 'Neto zarada'), "
        "(3, '003', '001', '001', '170-4', 'K-3', 3, 0, 1, 0, 0, '2024-01-01', 'Bruto zarade u procentualnom iznosu'), "
        "(4, '004', '001', '001', '180-1', 'K-4', 900, 300, 1, 3, 9, '2024-01-01', 'Neto zarada')"));
    auto* w = qobject_cast<TfrmKadrZapoKred*>(openItem("Popisobustava1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Popis odobrenih kredita"));
    db::Dataset& k = *hr().Kadr_Zapo_Kred;
    EXPECT_EQ(k.recordCount(), 3);   // the repaid loan is not shown
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edFilter"), QStringLiteral("1")));
    EXPECT_EQ(k.recordCount(), 3);   // 160-1, 170-4 (percent of gross), 180-1
    w->edFilter->setText(QStringLiteral("17"));
    // The single match, 170-4, becomes the current loan. The record page checked next shows that
    // loan, so this narrowing has to come first.
    EXPECT_EQ(k.recordCount(), 1);
    w->PageControl1->setCurrentIndex(1);
    ui::testing::processEvents();
    EXPECT_FALSE(w->edRata->isVisibleTo(w));   // a percent of gross has no instalments
    EXPECT_EQ(w->lblUkupno->text(), QStringLiteral("Procenat bruta"));
    w->edFilter->clear();
    w->chbFilter->setChecked(true);
    // With the search text cleared and the box ticked, the repaid loan 2 is listed as well, which
    // makes 4.
    EXPECT_EQ(k.recordCount(), 4);
    w->PageControl1->setCurrentIndex(0);
    shot(w, QStringLiteral("krediti-table"));
    // A new loan: owed in full, and the window cannot close meanwhile.
    w->chbFilter->setChecked(false);
    // The box was unticked just before, so finding it ticked after this click proves that starting
    // a new loan ticks it.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnNovi")));
    EXPECT_TRUE(w->chbFilter->isChecked());
    EXPECT_FALSE(w->btnPovratak->isEnabled());
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edZaposleni"), QStringLiteral("001")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edKreditor"), QStringLiteral("001")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edBroj"), QStringLiteral("K-5")));
    // The amount is typed in local form, with a dot for thousands and a comma for decimals, and
    // must be read as 12000.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edUkupno"), QStringLiteral("12.000,00")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edRata"), QStringLiteral("12")));
    shot(w, QStringLiteral("krediti-record"));
    w->close();
    ui::testing::processEvents();
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnPrihvati")));
    EXPECT_FALSE(k.isEditing());
    // The account was never typed. It comes with the creditor keyed as 001.
    EXPECT_EQ(k[QStringLiteral("Uplatni_racun_kred_str")].asString(), QStringLiteral("160-1-11"));
    EXPECT_DOUBLE_EQ(k[QStringLiteral("Ostalo_za_naplatu_cur")].asFloat(), 12000.0);
    // The remaining instalments start equal to the 12 keyed as the total, just as the rest to be
    // paid starts at the full 12000.
    EXPECT_EQ(k[QStringLiteral("Preostali_broj_rata")].asInteger(), 12);
    w->close();
    ui::testing::processEvents();
    // The loan dataset is opened for this window and must not stay open after it.
    EXPECT_FALSE(k.active());
}

TEST_F(HrWindows, AnEmployeeJoinsAUnionThroughTheMembershipWindow)
{
    employee("Petar", "Petrovic");
    employee("Ana", "Anic");
    auto* w = qobject_cast<TEvidPrisF*>(openItem("Prisustvosindikatima1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Prisustvo sindikatu"));
    EXPECT_FALSE(w->Panel4->isVisibleTo(w));
    // The membership is written for whichever employee is current in the register, so 002 has to
    // be located before the new row is started.
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit24"), QStringLiteral("001")));
    EXPECT_EQ(w->DBEdit25->text(), QStringLiteral("Sindikat obrazovanja"));
    shot(w, QStringLiteral("sindikat-record"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    // Read from the table and not from the window, to prove the row was stored. Memberships share
    // Sifrarnici with other lists and are told apart by the value 'sindikat' in Sifrarnik.
    const QList<db::Row> rows = data().Firma->select(
        QStringLiteral("select \"Sifra_zaposlenog\", \"Sifra_sindikata\", \"Sifra\" from Sifrarnici where \"Sifrarnik\" = 'sindikat'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(0).toString(), QStringLiteral("002"));
    EXPECT_EQ(rows.first().value(1).toString(), QStringLiteral("001"));
    // The other employee has none.
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    // Moving the register to another employee must make the window's dataset follow. If it did
    // not, the row of 002 would still be counted here.
    EXPECT_EQ(w->UniverSource->dataset()->recordCount(), 0);
    // An empty list refuses a delete with 2011.
    ask().button(1);
    // With no row to delete, the message with code 2011 comes in place of the usual question, and
    // one button answers it.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn4")));
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("greska (kod: 2011)"));
}
