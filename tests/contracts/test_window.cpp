// The contract entry window by keyboard: a contract and its lines keyed field
// by field with Enter, the totals following line edits and deletes, the
// checks of the header, the number field, two kinds open at once, the
// pickers writing their codes into the line or the header, Ctrl+U, the
// refused edit of a booked contract and the search.
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include "codelists/windows/Univer1F.h"
#include "contracts/windows/UnosAutoriF.h"
#include "shell/windows/HelperUnosF.h"
#include "platform/db/testing/Workstations.h"
#include "shell/Messages.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "tests/contracts/ContractTest.h"

using contracts::TUnosAutoriF;
using core::Currency;

namespace {

// Opens the real entry window inside the main window and drives it through widget names, then
// compares focus, button states and displayed text with the shared tables and the database behind
// them. The author fee window is opened before each test; a test that needs another kind opens a
// second window beside it. Both work on the same header and line tables, so a test activates a
// window before using it again. Messages are answered in advance, and modal dialogs are handled by
// a callback while they are open. A separate fixture at the end does the same for posting scheme
// lines, without the author window.
class ContractWindow : public ContractRules {
protected:
    // A fatal assertion in the base SetUp returns from that function alone, so the check for it
    // keeps the window from being opened on a half-prepared program.
    void SetUp() override
    {
        ContractRules::SetUp();
        if (HasFatalFailure())
            return;
        w = openKind("Ugovori", "autor", "Generisanjeautorskoghonorara1");
        ASSERT_NE(w, nullptr);
    }
    // ASSERT_ macros need a void function, so failure comes back as nullptr instead, both when the
    // menu item does not run and when the active child is a different window. Callers must check
    // the result before using it.
    TUnosAutoriF* openKind(const char* menu, const char* kind, const char* item)
    {
        main->SwitchModule(nullptr, s(menu));
        // The chosen kind is shared by the whole main window and is set before the menu item runs.
        // It stays at the last kind opened, which the tests with two windows rely on.
        main->State<contracts::ChosenContractKind>().kind = s(kind);
        if (!run(item))
            return nullptr;
        return qobject_cast<TUnosAutoriF*>(main->ActiveChild());
    }
    // The form sits inside an MDI subwindow, its parent widget, and that is what can be activated.
    // Events are processed at once so that the handlers of the switch have run before the next
    // step looks at the tables or grids.
    void activate(TUnosAutoriF* x)
    {
        main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(x->parentWidget()));
        ui::testing::processEvents();
    }
    // Setting the text from code does not emit textActivated, which Qt sends for a user's choice,
    // so the signal is emitted by hand. Without it, handlers waiting for a user's choice would not
    // run.
    static void choose(QComboBox* c, const char* text)
    {
        c->setFocus();
        c->setCurrentText(s(text));
        emit c->textActivated(s(text));
    }
    // A header keyed as a clerk does: dates with Enter, the method, Prihvati.
    void keyHeader(TUnosAutoriF* x, const char* method, const char* percent)
    {
        // Each "\n" in a typed text is the Enter key. After the calculation date it must move the
        // focus to the payment date, which is checked before that field is typed.
        ASSERT_TRUE(ui::testing::click(x, "buttonNovi"));
        ASSERT_TRUE(ui::testing::type(x, "DBEditDatumObracuna", QStringLiteral("10.03.%1\n").arg(kYear)));
        EXPECT_EQ(QApplication::focusWidget(), x->Frame221->DBEditDatumIsplate);
        ASSERT_TRUE(ui::testing::type(x, "DBEditDatumIsplate", QStringLiteral("15.03.%1\n").arg(kYear)));
        // Where the kind of contract fixes the method the box is disabled, and the step is skipped
        // as a clerk would have to skip it.
        if (x->Frame221->DBComboVrstaObracuna->isEnabled())
            choose(x->Frame221->DBComboVrstaObracuna, method);
        // Null means the percentage is left alone. Service contracts need this, because their
        // field is disabled and already holds 20.
        if (percent) {
            ASSERT_TRUE(ui::testing::type(x, "DBEditProcenat", s(percent)));
        }
        ASSERT_TRUE(ui::testing::click(x, "BitBtnPrihvatiGl"));
    }
    // A line keyed field by field, Enter on the last field stores it.
    void keyLine(TUnosAutoriF* x, const char* person, const char* amount, const char* mode)
    {
        ASSERT_TRUE(ui::testing::click(x, "BitBtnNovi"));
        EXPECT_EQ(QApplication::focusWidget(), x->Frame221->DBEditSifra);
        ASSERT_TRUE(ui::testing::type(x, "DBEditSifra", s(person) + QStringLiteral("\n")));
        EXPECT_EQ(QApplication::focusWidget(), x->Frame221->DBEditKonto);
        choose(x->Frame221->DBComboVrstaIsplate, mode);
        ASSERT_TRUE(ui::testing::type(x, "DBEditIznos", s(amount)));
        ASSERT_TRUE(ui::testing::type(x, "DBEditBrUgovora", QStringLiteral("U-") + s(person)));
        ASSERT_TRUE(ui::testing::type(x, "DBEditPodekonom", QStringLiteral("01\n")));   // the last field: stored
    }
    // Finds the total by the field name kept as a property on the edit, and returns the text as
    // displayed. An unknown field gives "?", which fails the comparison readably. It looks in the
    // author window, not in whichever window is active.
    QString shown(const char* field)
    {
        for (ui::DBEdit* e : w->Frame221->totals)
            if (e->property("field").toString() == s(field))
                return e->text();
        return QStringLiteral("?");
    }
    // Set by SetUp and not changed afterwards, so it still means the author fee window when
    // another kind has been opened on top.
    TUnosAutoriF* w = nullptr;
};

} // namespace

// Follows one contract from an empty form through two refusals to a stored header, then through
// adding, changing, deleting and abandoning lines. The steps build on each other, so an amount
// changed early shifts the totals expected later.
TEST_F(ContractWindow, AContractAndItsLinesAreKeyedByKeyboardAndTheTotalsFollow)
{
    EXPECT_EQ(w->windowTitle(), s("Obracun autorskih honorara"));
    EXPECT_TRUE(!w->Frame221->DBEditBroj->isEnabled());
    ASSERT_TRUE(ui::testing::click(w, "buttonNovi"));
    db::Table& h = *d->ugovoriGlTable;
    EXPECT_EQ(h.state(), db::DataSetState::Insert);
    EXPECT_FALSE(!w->Frame221->DBEditBroj->isEnabled());   // typed only while new
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    // The financing source is filled in by default. The later refusal therefore needs its
    // sub-source to be emptied on purpose.
    EXPECT_EQ(h[s("SifraIzvoraFinan")].asString(), s("01"));
    EXPECT_FALSE(w->buttonNovi->isEnabled());
    // A line needs a stored header to belong to, so its button stays disabled while the header is
    // being keyed.
    EXPECT_FALSE(w->Frame221->BitBtnNovi->isEnabled());
    // Normalized costs without a percentage are refused, the header stays keyed.
    ASSERT_TRUE(ui::testing::type(w, "DBEditDatumIsplate", QStringLiteral("15.03.%1").arg(kYear)));
    choose(w->Frame221->DBComboVrstaObracuna, "normirani");
    EXPECT_TRUE(w->Frame221->DBEditProcenat->isVisibleTo(w));
    EXPECT_FALSE(w->Frame221->DBEditTroskovi->isVisibleTo(w));
    // The answer is set before the click, because the message comes up and is answered while the
    // click is still being handled.
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPrihvatiGl"));
    EXPECT_EQ(ask().asked().last().text, s("Morate popuniti i procenat normiranih troskova"));
    EXPECT_EQ(h.state(), db::DataSetState::Insert);
    ASSERT_TRUE(ui::testing::type(w, "DBEditProcenat", s("20")));
    // A sub-source cleared is refused too.
    ASSERT_TRUE(ui::testing::type(w, "DBEditPodizvor", QString()));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPrihvatiGl"));
    EXPECT_EQ(ask().asked().last().text, s("Morate popuniti i izvor i podizvor finansiranja"));
    ASSERT_TRUE(ui::testing::type(w, "DBEditPodizvor", s("01")));
    // With the percentage and the sub-source both filled in, the same button now stores the
    // header. The earlier refusals kept the keyed values, so the payment date and the method need
    // not be entered again.
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPrihvatiGl"));
    EXPECT_EQ(h.state(), db::DataSetState::Browse);
    EXPECT_EQ(h[s("Broj obracuna")].asInteger(), 1);
    EXPECT_TRUE(!w->Frame221->DBEditBroj->isEnabled());
    EXPECT_FALSE(w->Frame221->BitBtnPrihvatiGl->isEnabled());
    EXPECT_TRUE(w->Frame221->BitBtnNovi->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->Frame221->BitBtnNovi);

    // Each line is calculated when stored and the header's totals follow.
    keyLine(w, "001", "10000", contracts::kModeGross);
    db::Table& l = *d->UgovoriStavkeTable;
    EXPECT_EQ(l.state(), db::DataSetState::Browse);
    // Gross 10000 with 20 % costs leaves 8000 taxable. Tax takes 1600 and the pension contribution
    // 800, so the net is 7600.
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(7600));
    EXPECT_EQ(w->Frame221->LabelZaposleni->text(), s("Petar (Marko) Petrović"));
    EXPECT_EQ(QApplication::focusWidget(), w->Frame221->BitBtnNovi);   // Enter goes on with a new line
    keyLine(w, "002", "7600", contracts::kModeNetWithPio);
    // The amount 7600 in this mode is net with the contribution still inside, so the gross is 7600
    // / 0.84 = 9047.62. Added to the first line's 10000 this gives 19047.62, and the nets 7600 and
    // 6876.19 give 14476.19.
    EXPECT_EQ(hdr("Bruto"), c(19047.62));
    EXPECT_EQ(hdr("Neto"), c(14476.19));
    // The stored totals were compared as amounts; these compare the text on screen, with a dot
    // between thousands and a comma before the decimals. They fail if the window is not refreshed
    // even though the table is right.
    EXPECT_EQ(shown("Bruto"), s("19.047,62"));
    EXPECT_EQ(shown("Neto"), s("14.476,19"));
    const QList<QStringList> rows = ui::testing::gridRows(w, "gridStavke");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1].contains(s("9.047,62")));   // the second line's gross, beside its net
    EXPECT_TRUE(rows[1].contains(s("6.876,19")));

    // An edit of the first line and a delete of the second.
    l.first();
    // No edit button is pressed first: typing into the field puts the stored line into edit. The
    // disabled buttons checked next show that the window noticed it.
    ASSERT_TRUE(ui::testing::type(w, "DBEditIznos", s("20000")));
    EXPECT_FALSE(w->Frame221->BitBtnNovi->isEnabled());
    EXPECT_FALSE(w->buttonPovratak->isEnabled());
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPrihvati"));
    // The first line's gross went from 10000 to 20000 while the second kept 9047.62, so the sum is
    // 29047.62.
    EXPECT_EQ(hdr("Bruto"), c(29047.62));
    l.last();
    ASSERT_TRUE(ui::testing::click(w, "BitBtnObrisi"));   // at once, no question
    EXPECT_EQ(l.recordCount(), 1);
    EXPECT_EQ(hdr("Bruto"), c(20000));
    // One line of 20000 is left: 3200 tax and 1600 contribution are taken off, which gives 15200.
    EXPECT_EQ(hdr("Neto"), c(15200));
    EXPECT_EQ(shown("Neto"), s("15.200,00"));

    // A line being keyed holds the lines' Povratak: its buttons turn red.
    ASSERT_TRUE(ui::testing::click(w, "BitBtnNovi"));
    // Returning to the list is refused while the line is unfinished. The line has to be accepted
    // or given up first, and giving it up takes the red colour off again.
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    EXPECT_TRUE(ui::isCaptionRed(w->Frame221->BitBtnPrihvati));
    ASSERT_TRUE(ui::testing::click(w, "BitBtnOdustani"));
    EXPECT_FALSE(ui::isCaptionRed(w->Frame221->BitBtnPrihvati));
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    EXPECT_TRUE(w->buttonNovi->isEnabled());
    EXPECT_TRUE(w->Frame241->gridMaster->isEnabled());
    EXPECT_FALSE(w->Frame221->BitBtnNovi->isEnabled());
    // The line started and given up left no row behind; the one counted is the edited first line.
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke")), 1);
}

// Compares how the kinds limit the choice of method and percentage, and which cost field is
// visible for each method. The cancelled service contract is checked to leave no row, so the count
// for engagement contracts starts from an empty table.
TEST_F(ContractWindow, MethodsOfEachKindAndTheCostFields)
{
    // Service contracts: the percentage stays 20 and disabled, the method swaps the fields.
    TUnosAutoriF* delo = openKind("UgovorDelo", "delo", "MenuItem13");
    ASSERT_NE(delo, nullptr);
    ASSERT_TRUE(ui::testing::click(delo, "buttonNovi"));
    EXPECT_FALSE(delo->Frame221->DBEditProcenat->isEnabled());
    EXPECT_EQ(delo->Frame221->DBEditProcenat->text(), s("20"));
    choose(delo->Frame221->DBComboVrstaObracuna, "stvarni");
    EXPECT_FALSE(delo->Frame221->DBEditProcenat->isVisibleTo(delo));
    EXPECT_TRUE(delo->Frame221->DBEditTroskovi->isVisibleTo(delo));
    choose(delo->Frame221->DBComboVrstaObracuna, "normirani");
    EXPECT_TRUE(delo->Frame221->DBEditProcenat->isVisibleTo(delo));
    ASSERT_TRUE(ui::testing::click(delo, "BitBtnOdustaniGl"));
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), 0);

    // Engagement contracts: normalized 20 %, neither field can change, one method listed.
    TUnosAutoriF* ang = openKind("ugovorAngazovanje", "angazovanje", "MenuItem30");
    ASSERT_NE(ang, nullptr);
    ASSERT_TRUE(ui::testing::click(ang, "buttonNovi"));
    EXPECT_FALSE(ang->Frame221->DBComboVrstaObracuna->isEnabled());
    EXPECT_EQ(ang->Frame221->DBComboVrstaObracuna->count(), 1);
    EXPECT_EQ(ang->Frame221->DBComboVrstaObracuna->currentText(), s("normirani"));
    EXPECT_FALSE(ang->Frame221->DBEditProcenat->isEnabled());
    ASSERT_TRUE(ui::testing::type(ang, "DBEditDatumIsplate", QStringLiteral("15.03.%1").arg(kYear)));
    ASSERT_TRUE(ui::testing::click(ang, "BitBtnPrihvatiGl"));
    // The method and percentage were never keyed here, so the query proves that the defaults
    // reached the database and not just the disabled fields.
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"VrstaUgovora\" = 'angazovanje' and "
                      "\"Proc norm troskova\" = 20 and \"Vrsta obracuna\" = 'normirani'")),
              1);
    ASSERT_TRUE(ui::testing::click(ang, "BitBtnPovratak"));

    // An author fee with actual costs needs no percentage; without a method the
    // required field stops the post (2015) and the header stays keyed.
    activate(w);
    ASSERT_TRUE(ui::testing::click(w, "buttonNovi"));
    ASSERT_TRUE(ui::testing::type(w, "DBEditDatumIsplate", QStringLiteral("15.03.%1").arg(kYear)));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPrihvatiGl"));
    EXPECT_EQ(ask().asked().last().title, s("Greska (kod: 2015)"));
    EXPECT_EQ(d->ugovoriGlTable->state(), db::DataSetState::Insert);
    // Choosing actual costs on the header that was just refused is enough to store it. The
    // percentage is still empty at this point, which shows that it is demanded for normalized
    // costs and not for this method.
    choose(w->Frame221->DBComboVrstaObracuna, "stvarni");
    EXPECT_TRUE(w->Frame221->DBEditTroskovi->isVisibleTo(w));
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPrihvatiGl"));
    EXPECT_EQ(d->ugovoriGlTable->state(), db::DataSetState::Browse);
    EXPECT_EQ((*d->ugovoriGlTable)[s("VrstaUgovora")].asString(), s("autor"));
}

// Keys contracts alternately in two windows over the same tables. Both kinds get a contract
// numbered 1, so a lookup by number alone would mix their lines.
TEST_F(ContractWindow, TwoKindsOpenAtOnceNeverMixContractsOrLines)
{
    keyHeader(w, "normirani", "20");
    keyLine(w, "001", "10000", contracts::kModeGross);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));

    TUnosAutoriF* delo = openKind("UgovorDelo", "delo", "MenuItem13");
    ASSERT_NE(delo, nullptr);
    EXPECT_NE(delo, w);
    // The percentage is passed as null because a service contract's field is fixed at 20.
    keyHeader(delo, "normirani", nullptr);
    keyLine(delo, "002", "5000", contracts::kModeGross);
    ASSERT_TRUE(ui::testing::click(delo, "BitBtnPovratak"));
    EXPECT_EQ(ui::testing::gridRows(delo, "gridMaster").size(), 1);

    // The main window still says "delo"; the author window keys author fees.
    activate(w);
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 1);
    keyHeader(w, "normirani", "20");
    EXPECT_EQ((*d->ugovoriGlTable)[s("VrstaUgovora")].asString(), s("autor"));
    // Number 2 follows the first author fee. The service contract stored in between has its own
    // sequence and does not push this one to 3.
    EXPECT_EQ((*d->ugovoriGlTable)[s("Broj obracuna")].asInteger(), 2);
    keyLine(w, "002", "1000", contracts::kModeGross);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 2);
    activate(delo);
    EXPECT_EQ(ui::testing::gridRows(delo, "gridMaster").size(), 1);
    // The author window added a contract and a line meanwhile. The service window must still list
    // its single contract with its single line.
    EXPECT_EQ(ui::testing::gridRows(delo, "gridChild").size(), 1);

    // Every line belongs to a header of its own kind, calculated by its rules.
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke s where not exists (select 1 from ugovoriGl g where "
                      "g.\"Broj obracuna\" = s.\"Broj obracuna\" and g.\"VrstaUgovora\" = s.\"VrstaUgovora\")")),
              0);
    // BrutoDelo is written for service contracts, so a value of 5000 shows that the line was
    // calculated by the rules of its own kind.
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke where \"VrstaUgovora\" = 'delo' and \"BrutoDelo\" = 5000")), 1);
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke where \"VrstaUgovora\" = 'autor'")), 2);
}

// Opens the pickers from the buttons beside the fields and takes a row, checking both the stored
// code and the name shown next to it. It also covers a missing precondition, a dependent field
// being emptied and a cancelled picker.
TEST_F(ContractWindow, PickersWriteTheirCodesIntoTheLineAndTheHeader)
{
    p().Firma->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra Suf\", \"Sifra\", \"Naziv\") "
                      "VALUES ('Vrste analitika', 50, 'X3', '050X3', 'Projekti')"));
    // P1 belongs to the kind 050X3 and P2 to 051X3, a code that differs in one digit. A picker
    // limited to the line's kind must therefore offer exactly one of the two.
    p().Firma->exec(s("INSERT INTO proj (\"Sifra\", \"Naziv projekta\", \"Sif zapos.\") VALUES "
                      "('P1', 'Most', '050X3'), ('P2', 'Put', '051X3')"));
    p().Stalni->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") VALUES "
                       "('Izvor finansiranja', 4, '04', 'Sopstveni prihodi')"));
    // The rows were inserted with SQL, behind datasets that are already open, so these must be
    // read again before the pickers can offer them.
    for (const char* n : {"VrAnal", "Proj", "TdmDorvDataModule.IzvFinan"})
        p().DataSet(s(n))->refresh();
    // Accepts the row the picker stands on, without searching. That is enough where the test has
    // left a single suitable row in the list.
    const auto take = [](QWidget* m) {
        auto* picker = qobject_cast<TUniver1F*>(m);
        ASSERT_NE(picker, nullptr);
        picker->BitBtn8->click();   // Prenos
    };
    keyHeader(w, "normirani", "20");
    // The header's source, from its list, into a stored header (it goes into edit).
    db::Table& h = *d->ugovoriGlTable;
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    ASSERT_TRUE(ui::testing::click(w, "buttonIzmeni"));
    // The click blocks until the dialog closes, so the work inside the dialog is done in the
    // second function, which gets the open picker. It must end by pressing a button that closes
    // the picker.
    ASSERT_TRUE(ui::testing::runModal([&] { w->Frame221->SpeedButtonIzvor->click(); }, [&](QWidget* m) {
        auto* picker = qobject_cast<TUniver1F*>(m);
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(picker->Dataset()->locate(s("Sifra"), s("04")));
        picker->BitBtn8->click();
    }));
    EXPECT_EQ(h[s("SifraIzvoraFinan")].asString(), s("04"));
    EXPECT_EQ(w->Frame221->LabelIzvor->text(), s("Sopstveni prihodi"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPrihvatiGl"));

    ASSERT_TRUE(ui::testing::click(w, "BitBtnNovi"));
    db::Table& l = *d->UgovoriStavkeTable;
    ASSERT_TRUE(ui::testing::runModal([&] { w->Frame221->SpeedButtonSifra->click(); }, [&](QWidget* m) {
        auto* picker = qobject_cast<TUniver1F*>(m);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->ComboBox1->currentText(), s("Prezime"));
        ASSERT_TRUE(picker->Dataset()->locate(s("Sifra"), s("002")));
        picker->BitBtn8->click();
    }));
    EXPECT_EQ(l[s("Sifra zaposlenog")].asString(), s("002"));
    EXPECT_EQ(w->Frame221->LabelZaposleni->text(), s("Ana (Jovan) Anić"));
    // The analytic needs a kind first (2065); a kind chosen empties the analytic.
    ask().button(1);
    w->Frame221->SpeedButtonAnalitika->click();
    EXPECT_EQ(ask().asked().last().title, s("greska (kod: 2065)"));
    // A leftover analytic is planted first, because an empty field could not show that choosing a
    // kind clears it. Code and kind belong together, so the old code must not survive a new kind.
    l[s("SifraAnalitika")].setValue(s("STARO"));
    ASSERT_TRUE(ui::testing::runModal([&] { w->Frame221->SpeedButtonVrAnal->click(); }, take));
    EXPECT_EQ(l[s("SifraVrstaAnalitike")].asString(), s("050X3"));
    EXPECT_TRUE(l[s("SifraAnalitika")].isNull());
    db::Dataset& proj = *p().DataSet(s("Proj"));
    ASSERT_TRUE(ui::testing::runModal([&] { w->Frame221->SpeedButtonAnalitika->click(); }, [&](QWidget* m) {
        EXPECT_EQ(proj.recordCount(), 1);   // only the analytics of the line's kind
        take(m);
    }));
    // The picker narrows the shared dataset while it is open. Both projects must be back
    // afterwards, or other users of that dataset would see a shortened list.
    EXPECT_EQ(proj.recordCount(), 2);
    EXPECT_EQ(l[s("SifraAnalitika")].asString(), s("P1"));
    EXPECT_EQ(w->Frame221->LabelAnalitika->text(), s("P1 Most"));
    EXPECT_EQ(w->Frame221->LabelVrAnal->text(), s("Projekti"));
    // A cancelled picker changes nothing.
    ASSERT_TRUE(ui::testing::runModal([&] { w->Frame221->SpeedButtonSifra->click(); }, [&](QWidget* m) {
        qobject_cast<TUniver1F*>(m)->BitBtn6->click();   // Povratak
    }));
    EXPECT_EQ(l[s("Sifra zaposlenog")].asString(), s("002"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtnOdustani"));
}

// The shortcut looks up the contract number last used for the person on the line. Three cases are
// covered: no person keyed, a person with two earlier lines, and a person with none.
TEST_F(ContractWindow, CtrlUTakesThePersonsLastContractNumber)
{
    keyHeader(w, "normirani", "20");
    keyLine(w, "001", "1000", contracts::kModeGross);
    db::Table& l = *d->UgovoriStavkeTable;
    l.edit();
    // Both lines were keyed with the same number "U-001". Giving them AH-1 and AH-2 makes it
    // visible which one the shortcut takes.
    l[s("Broj ugovora")].setValue(s("AH-1"));
    l.post();
    keyLine(w, "001", "2000", contracts::kModeGross);
    l.edit();
    l[s("Broj ugovora")].setValue(s("AH-2"));
    l.post();
    ASSERT_TRUE(ui::testing::click(w, "BitBtnNovi"));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "Action3"));   // no person yet
    EXPECT_EQ(ask().asked().last().text, s("Morate da fokusirate pravo polje, ili nije popunjeno vazno polje za prenos"));
    ASSERT_TRUE(ui::testing::type(w, "DBEditSifra", s("001")));
    ASSERT_TRUE(ui::testing::click(w, "Action3"));
    EXPECT_EQ(l[s("Broj ugovora")].asString(), s("AH-2"));   // the more recently added line
    ASSERT_TRUE(ui::testing::type(w, "DBEditSifra", s("002")));
    ASSERT_TRUE(ui::testing::click(w, "Action3"));
    // The field held AH-2 from the previous person. It must be emptied rather than kept, or the
    // line would carry another person's contract number.
    EXPECT_TRUE(l[s("Broj ugovora")].isNull());               // a person without lines
    ASSERT_TRUE(ui::testing::click(w, "BitBtnOdustani"));
}

// Stores two contracts, books the second directly in the database and tries to edit it, then uses
// the pair to check the search by number.
TEST_F(ContractWindow, ABookedContractIsNotEditedAndTheSearchIsANumber)
{
    keyHeader(w, "normirani", "20");
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    keyHeader(w, "normirani", "20");
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    // A value in RecFin marks the contract as booked. It is written behind the open table, so the
    // table is refreshed and put on contract 2 before the edit is tried.
    godina().exec(s("update ugovoriGl set \"RecFin\" = 77 where \"Broj obracuna\" = 2"));
    d->ugovoriGlTable->refresh();
    ASSERT_TRUE(d->ugovoriGlTable->locate(s("Broj obracuna"), 2));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, "buttonIzmeni"));
    EXPECT_EQ(ask().asked().last().title, s("Greska (kod: 2042)"));
    EXPECT_EQ(d->ugovoriGlTable->state(), db::DataSetState::Browse);
    // The refused edit leaves the window in list mode, so a new contract can be started right
    // away.
    EXPECT_TRUE(w->buttonNovi->isEnabled());

    // Search: exactly the number typed; letters are refused and show every contract of the kind.
    ASSERT_TRUE(ui::testing::type(w, "editFilter", s("1")));
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 1);
    // The text begins with a valid number but is not one as a whole. It must not be cut down to 1,
    // which would list one row, nor be read as a condition; both contracts are shown instead.
    ASSERT_TRUE(ui::testing::type(w, "editFilter", s("1' or '1'='1")));
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 2);
    ASSERT_TRUE(ui::testing::type(w, "editFilter", s("2")));
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 1);
    w->comboFilter->setCurrentIndex(1);   // another column clears the text and the filter
    EXPECT_TRUE(w->editFilter->text().isEmpty());
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 2);
}


// Covers the commands that change a booked contract's dates and the one that copies a contract.
// They are called directly, first with no contract to act on, then on a booked one with three
// lines.
TEST_F(ContractWindow, DateChangesReachABookedContractAndTheDuplicateCopiesItsLines)
{
    // Nothing to change on an empty list.
    ask().button(1);
    w->Promenidatumisplate1Click();
    EXPECT_EQ(ask().asked().last().text, s("Morate izabrati neki ugovor."));
    ask().button(1);
    w->Kreirajduplikatugovora1Click();
    EXPECT_EQ(ask().asked().last().text, s("Morate izabrati neki ugovor."));
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), 0);

    keyHeader(w, "normirani", "20");
    // Person 001 appears twice on purpose: the copy has to carry over repeated persons as separate
    // lines, three in total.
    for (const char* person : {"001", "002", "001"})
        keyLine(w, person, "1000", contracts::kModeGross);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    godina().exec(s("update ugovoriGl set \"RecFin\" = 77"));
    d->ugovoriGlTable->refresh();
    TfrmHelperUnos* dialog = frmHelperUnos();
    // The dialog is shared with other commands. The state of its month panel is remembered here
    // and compared afterwards, since the date commands hide that panel while they use it.
    const bool monthShown = dialog->Panel3->isVisibleTo(dialog);
    // Builds the handler for one use of the dialog. The date and the choice are captured by value,
    // because the handler runs after this call has returned and its parameters are gone.
    const auto pickDate = [&](const QDate& date, bool accept) {
        return [&, date, accept](QWidget* m) {
            ASSERT_EQ(m, dialog);
            EXPECT_TRUE(dialog->Panel1->isVisibleTo(dialog));
            EXPECT_FALSE(dialog->Panel3->isVisibleTo(dialog));
            // The picker has to start at today on each opening, also after an earlier command left
            // 20 May in it.
            EXPECT_EQ(dialog->DateTimePicker1->date(), QDate::currentDate());
            dialog->DateTimePicker1->setValue(date);
            (accept ? dialog->BitBtn1 : dialog->BitBtn2)->click();
        };
    };
    ASSERT_TRUE(ui::testing::runModal([&] { w->Promenidatumisplate1Click(); }, pickDate(QDate(kYear, 5, 20), true)));
    db::Table& h = *d->ugovoriGlTable;
    EXPECT_EQ(h[s("Datum isplate")].asDate(), QDate(kYear, 5, 20));
    // The payment month is kept in its own field and has to follow the date, here from March to
    // May.
    EXPECT_EQ(h[s("IntMesePlacanja")].asInteger(), 5);
    EXPECT_EQ(h.state(), db::DataSetState::Browse);
    // The permission to edit a booked contract lasts only for the command. Left on, it would let
    // ordinary edits through as well.
    EXPECT_FALSE(d->AllowLockedEdit);
    EXPECT_EQ(dialog->Panel3->isVisibleTo(dialog), monthShown);   // the shared dialog as it was
    ASSERT_TRUE(ui::testing::runModal([&] { w->Promenedatumplacanja1Click(); }, pickDate(QDate(kYear, 5, 21), false)));
    // After the cancelled dialog the calculation date must still be 10 March, as keyed by
    // keyHeader. Nulls are counted too, because a comparison with null would not find an emptied
    // date.
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"DatumObracuna\" is null or \"DatumObracuna\" <> :d"),
                    {{s("d"), QDate(kYear, 3, 10)}}),
              0);
    ASSERT_TRUE(ui::testing::runModal([&] { w->Promenedatumplacanja1Click(); }, pickDate(QDate(kYear, 5, 21), true)));
    EXPECT_EQ(h[s("DatumObracuna")].asDate(), QDate(kYear, 5, 21));

    // The copy: the next number of the kind, the same lines and results, not booked.
    w->Kreirajduplikatugovora1Click();
    EXPECT_EQ(h[s("Broj obracuna")].asInteger(), 2);
    EXPECT_TRUE(h[s("RecFin")].isNull());
    EXPECT_EQ(h[s("knji")].asString(), s("Ne"));
    EXPECT_EQ(h[s("Bruto")].asCurrency(), c(3000));
    EXPECT_EQ(ui::testing::gridRows(w, "gridChild").size(), 3);
    // Each line of 1000 gross has 160 tax and 80 contribution, which leaves 760. Three such lines
    // give the header gross of 3000.
    EXPECT_EQ(count(s("select count(*) from ugovoriStavke where \"Broj obracuna\" = 2 and \"Neto\" = 760")), 3);
    // The copy may be changed in the window; the booked source may not.
    ASSERT_TRUE(ui::testing::click(w, "buttonIzmeni"));
    EXPECT_EQ(h.state(), db::DataSetState::Edit);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnOdustaniGl"));
}

// In this mode the clerk keys gross, base, tax and contributions, and the program derives the
// costs and the net from them. The window uses a different set of fields, whose names begin with
// "Ppp".
TEST_F(ContractWindow, OtherContractsForThePppFormDeriveCostsAndNet)
{
    TUnosAutoriF* ppp = openKind("ppp", "ppp", "Unospodataka1");
    ASSERT_NE(ppp, nullptr);
    EXPECT_EQ(ppp->windowTitle(), s("Unos  ostalih ugovora za PPP-obrazac"));
    EXPECT_FALSE(ppp->Frame241->gridChild->isVisibleTo(ppp));
    EXPECT_FALSE(ppp->editFilter->isEnabled());   // no search in this mode
    EXPECT_FALSE(ppp->ContractMode());            // nor the context menu
    EXPECT_EQ(ppp->NotebookPolja->activePage(), s("5"));
    // A saved header is always normalized costs of 40 %.
    ASSERT_TRUE(ui::testing::click(ppp, "buttonNovi"));
    EXPECT_TRUE(ppp->Frame301->DBEditBroj->isEnabled());
    ASSERT_TRUE(ui::testing::type(ppp, "PppDBEditDatumIsplate", QStringLiteral("20.04.%1\n").arg(kYear)));
    ASSERT_TRUE(ui::testing::type(ppp, "PppDBEditOpis", s("Naknada\n")));   // Enter on the last: accepted
    db::Table& h = *d->ugovoriGlTable;
    EXPECT_EQ(h.state(), db::DataSetState::Browse);
    EXPECT_EQ(h[s("VrstaUgovora")].asString(), s("ppp"));
    EXPECT_EQ(h[s("Vrsta obracuna")].asString(), s("normirani"));
    EXPECT_EQ(h[s("Proc norm troskova")].asInteger(), 40);

    ASSERT_TRUE(ui::testing::click(ppp, "PppBitBtnNovi"));
    // The first element is spelled out as a pair to give the list its type, and the others are
    // converted to it. Fields are typed by name without Enter, so the order follows the form but
    // does not depend on focus.
    for (const auto& [field, text] : {std::pair{"PppDBEditSifra", "001"}, {"PppDBEditBrUgovora", "P-1"},
                                      {"PppDBEditBruto", "10000"}, {"PppDBEditOsnovica", "8000"},
                                      {"PppDBEditPorez", "800"}, {"PppDBEditPIO", "1120"}})
        ASSERT_TRUE(ui::testing::type(ppp, s(field), s(text)));
    // Without the health amount there is no net: refused, the line stays keyed.
    ASSERT_TRUE(ui::testing::type(ppp, "PppDBEditZdravstvo", QString()));
    db::Table& l = *d->UgovoriStavkeTable;
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(ppp, "PppBitBtnPrihvati"));
    EXPECT_EQ(ask().asked().last().title, s("Greska"));
    EXPECT_EQ(l.state(), db::DataSetState::Insert);
    ASSERT_TRUE(ui::testing::type(ppp, "PppDBEditZdravstvo", s("515")));
    ASSERT_TRUE(ui::testing::click(ppp, "PppBitBtnPrihvati"));
    EXPECT_EQ(l.state(), db::DataSetState::Browse);
    // The costs are gross minus base, 10000 - 8000 = 2000. The header's 40 % is not applied to the
    // line; it would have given 4000.
    EXPECT_EQ(l[s("Iznos norm troskova")].asCurrency(), c(2000));
    // The net is the gross less tax, pension and health: 10000 - 800 - 1120 - 515 = 7565. This is
    // why an empty health amount had to be refused.
    EXPECT_EQ(l[s("Neto")].asCurrency(), c(7565));
    EXPECT_EQ(hdr("Neto"), c(7565));
    EXPECT_EQ(hdr("Bruto"), c(10000));
    EXPECT_EQ(ppp->Frame301->DBEditNeto->text(), s("7.565,00"));
    ASSERT_TRUE(ui::testing::click(ppp, "PppBitBtnPovratak"));
    EXPECT_EQ(ui::testing::gridRows(ppp, "gridMaster").size(), 1);
    // The author window beside it still lists its own kind only.
    activate(w);
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 0);
}

// The contract is still free when the edit begins and gets booked during the save. The check made
// when the edit button is pressed cannot catch this, so the rule has to hold at the write itself.
TEST_F(ContractWindow, AHeaderBookedOnAnotherWorkstationWhileEditedIsNotChanged)
{
    keyHeader(w, "normirani", "20");
    ASSERT_TRUE(ui::testing::click(w, "BitBtnPovratak"));
    ASSERT_TRUE(ui::testing::click(w, "buttonIzmeni"));
    ASSERT_TRUE(ui::testing::type(w, "DBEditOVP", s("199")));
    db::testing::OtherWorkstation other(godina());
    // The booking is set to happen at this program's next write, which is the one started by the
    // accept button below. Done any earlier, it would not test the moment between opening the edit
    // and storing it.
    other.atNextWriteOf(godina(), [](db::Database& g) { g.exec(QStringLiteral("update ugovoriGl set \"RecFin\" = 5")); });
    // The refusal reaches the user as the event loop shows every error.
    try {
        ui::testing::click(w, "BitBtnPrihvatiGl");
        ADD_FAILURE() << "the change was stored";
    } catch (const db::Refused& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), shell::NumberedMessageText(2042));
    }
    db::Table& h = *d->ugovoriGlTable;
    EXPECT_EQ(h.state(), db::DataSetState::Edit);   // the user's values kept, to be given up
    EXPECT_EQ(count(s("select count(*) from ugovoriGl where \"StrPPP_OVP\" = '199'")), 0);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnOdustaniGl"));
    // Giving up the edit drops the keyed 199 and shows the row as it now stands, booked by the
    // other workstation.
    EXPECT_EQ(h[s("knji")].asString(), s("Da"));
}

// The year is closed just while the window opens and is reopened straight after. The buttons must
// stay disabled all the same, which shows that a window takes this state once, at opening.
TEST_F(ContractWindow, AWindowOpenedInALockedYearChangesNothing)
{
    main->setYearClosed(true);
    TUnosAutoriF* delo = openKind("UgovorDelo", "delo", "MenuItem13");
    main->setYearClosed(false);
    ASSERT_NE(delo, nullptr);
    // The casts give the list one common type, so that the buttons can be checked in a single
    // loop.
    for (QWidget* b : {static_cast<QWidget*>(delo->buttonNovi), static_cast<QWidget*>(delo->buttonIzmeni),
                       static_cast<QWidget*>(delo->buttonObrisi)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(delo->buttonPovratak->isEnabled());
    EXPECT_TRUE(w->buttonNovi->isEnabled());   // a window opened before keeps its state
}

// Both windows share one header table, which can hold a single unfinished contract. Starting or
// deleting a contract in the second window would have to store or drop the first one, so it is
// refused with a message.
TEST_F(ContractWindow, AContractKeyedInOneWindowIsNotStoredOrDroppedFromAnother)
{
    ASSERT_TRUE(ui::testing::click(w, "buttonNovi"));
    ASSERT_TRUE(ui::testing::type(w, "DBEditDatumIsplate", QStringLiteral("15.03.%1").arg(kYear)));
    TUnosAutoriF* delo = openKind("UgovorDelo", "delo", "MenuItem13");
    ASSERT_NE(delo, nullptr);
    for (const char* b : {"buttonNovi", "buttonObrisi"}) {
        ask().button(1);
        ASSERT_TRUE(ui::testing::click(delo, b));
        EXPECT_TRUE(ask().asked().last().text.startsWith(s("U drugom prozoru se upravo unosi ugovor."))) << b;
    }
    EXPECT_EQ(d->ugovoriGlTable->state(), db::DataSetState::Insert);   // the author fee is still being keyed
    EXPECT_EQ((*d->ugovoriGlTable)[s("VrstaUgovora")].asString(), s("autor"));
    EXPECT_EQ(count(s("select count(*) from ugovoriGl")), 0);
    // The unfinished contract is given up in the window where it was started. After that the table
    // is free and the same button in the service window works.
    activate(w);
    ASSERT_TRUE(ui::testing::click(w, "BitBtnOdustaniGl"));
    activate(delo);
    ASSERT_TRUE(ui::testing::click(delo, "buttonNovi"));   // now free
    EXPECT_EQ((*d->ugovoriGlTable)[s("VrstaUgovora")].asString(), s("delo"));
    ASSERT_TRUE(ui::testing::click(delo, "BitBtnOdustaniGl"));
}

// The lines of the posting schemes ("Knjizenja"): the schemes in the list, a
// line keyed by keyboard with the defaults of a new line, stored under its
// scheme with the next number.
namespace {
// Derived straight from the rules fixture, because the window fixture would open the author fee
// window before the test.
class SchemeWindow : public ContractRules {};
} // namespace

// Keys two lines for scheme 002, a debit and a credit, then reads them back from the database and
// the grid. Scheme 001 is used at the end to show that numbering starts again.
TEST_F(SchemeWindow, ASchemeLineIsKeyedWithItsDefaultsAndStored)
{
    p().Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") VALUES "
                                    "('Vrste knjizenja', 1, '001', 'Plate'), ('Vrste knjizenja', 2, '002', 'Ugovori')"));
    p().Godina->exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES "
                                    "('423111', 'Usluge po ugovoru', 'analiticki'), ('241111', 'Dobavljaci', 'analiticki')"));
    // Schemes and accounts were inserted with SQL into two different databases, so the open
    // datasets are read again before the window uses them.
    for (const char* n : {"Konta", "VrsteKnji", "knj"})
        p().DataSet(QString::fromLatin1(n))->refresh();
    main->SwitchModule(nullptr, s("Ugovori"));
    contracts::OpenPostingSchemeEntry(*main);
    ui::testing::processEvents();
    auto* w = qobject_cast<TUnosAutoriF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    // Qt reports a focus widget only for an active window, and the focus checks below depend on
    // it. The window is therefore shown and activated at both levels, application and MDI area.
    w->window()->show();
    QApplication::setActiveWindow(w->window());
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    ui::testing::processEvents();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Knjizenja"));
    EXPECT_FALSE(w->buttonNovi->isEnabled());   // the schemes are kept in their code list
    EXPECT_TRUE(w->buttonIzmeni->isEnabled());
    db::Dataset& schemes = *p().DataSet(QStringLiteral("VrsteKnji"));
    // The lines belong to the scheme the list stands on, so the position is set before the edit
    // button is pressed.
    ASSERT_TRUE(schemes.locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    EXPECT_EQ(ui::testing::gridRows(w, "gridMaster").size(), 2);

    ASSERT_TRUE(ui::testing::click(w, "buttonIzmeni"));
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    // The first pass keys account 423111 closed by 241111 and keeps the default debit side. The
    // second keys 241111 with no closing account and changes the side to credit.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ui::testing::click(w, "KnjBitBtnNovi"));
        EXPECT_EQ(QApplication::focusWidget(), w->FrameKnj1->DBEditKonto);
        db::Dataset& knj = *p().DataSet(QStringLiteral("knj"));
        EXPECT_EQ(knj[QStringLiteral("Stavka")].asString(), QStringLiteral("dug"));
        // The number is given as soon as the line is started: 1 on an empty scheme, then 2 once
        // the first line is stored.
        EXPECT_EQ(knj[QStringLiteral("Broj")].asInteger(), i + 1);
        ASSERT_TRUE(ui::testing::type(w, "KnjDBEditKonto", s(i ? "241111\n" : "423111\n")));
        EXPECT_EQ(QApplication::focusWidget(), w->FrameKnj1->DBEditZatvaranje);
        EXPECT_EQ(w->FrameKnj1->LabelKonto->text(), i ? QStringLiteral("Dobavljaci") : QStringLiteral("Usluge po ugovoru"));
        // In the second pass Enter alone leaves the closing account empty, so the field must let
        // the clerk pass without a value.
        ASSERT_TRUE(ui::testing::type(w, "KnjDBEditZatvaranje", s(i ? "\n" : "241111\n")));
        ASSERT_TRUE(ui::testing::type(w, "KnjDBEditOpis", QStringLiteral("Stavka %1\n").arg(i + 1)));
        EXPECT_EQ(QApplication::focusWidget(), w->FrameKnj1->DBComboStavka);
        if (i) {
            w->FrameKnj1->DBComboStavka->setCurrentText(QStringLiteral("potr"));
            // Setting the text does not count as a user's choice in Qt, so the signal is sent by
            // hand to make the change reach the line.
            emit w->FrameKnj1->DBComboStavka->textActivated(QStringLiteral("potr"));
        }
        ASSERT_TRUE(ui::testing::click(w, "KnjBitBtnPrihvati"));
        EXPECT_NE(knj.state(), db::DataSetState::Insert);
    }
    const QList<db::Row> rows = p().Stalni->select(
        QStringLiteral("SELECT \"Sif vrste knji\", \"Broj\", \"Konto\", \"ZatvaranjeKonto\", \"Opis\", \"Stavka\", \"Vrsta\" "
                       "FROM knjizenja ORDER BY \"Broj\""));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(0).toString(), QStringLiteral("002"));
    EXPECT_EQ(rows[0].value(1).toInt(), 1);
    EXPECT_EQ(rows[0].value(2).toString(), QStringLiteral("423111"));
    EXPECT_EQ(rows[0].value(3).toString(), QStringLiteral("241111"));
    EXPECT_EQ(rows[0].value(4).toString(), QStringLiteral("Stavka 1"));
    EXPECT_EQ(rows[0].value(5).toString(), QStringLiteral("dug"));
    // This column is not keyed anywhere in the test, so a value in it must have been filled in by
    // the program.
    EXPECT_FALSE(rows[0].value(6).toString().isEmpty());
    EXPECT_EQ(rows[1].value(1).toInt(), 2);
    EXPECT_EQ(rows[1].value(5).toString(), QStringLiteral("potr"));
    // The lines grid shows the account in the column of its side.
    const QList<QStringList> lines = ui::testing::gridRows(w, "gridChild");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].mid(0, 3), (QStringList{"1", "423111", ""}));
    EXPECT_EQ(lines[1].mid(0, 3), (QStringList{"2", "", "241111"}));
    // Another scheme has its own numbering.
    ASSERT_TRUE(ui::testing::click(w, "KnjBitBtnPovratak"));
    ASSERT_TRUE(schemes.locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    EXPECT_TRUE(ui::testing::gridRows(w, "gridChild").isEmpty());
    ASSERT_TRUE(ui::testing::click(w, "buttonIzmeni"));
    ASSERT_TRUE(ui::testing::click(w, "KnjBitBtnNovi"));
    EXPECT_EQ((*p().DataSet(QStringLiteral("knj")))[QStringLiteral("Broj")].asInteger(), 1);
    // The trial line is given up and the window returns to its list before it closes, so no
    // unfinished line is left in the shared dataset.
    ASSERT_TRUE(ui::testing::click(w, "KnjBitBtnOdustani"));
    ASSERT_TRUE(ui::testing::click(w, "KnjBitBtnPovratak"));
    w->close();
}
