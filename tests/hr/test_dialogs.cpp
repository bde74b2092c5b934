// The new-payroll dialog's month and holiday-hour rules, the shared month
// dialog, the coefficient transfer, the manual coefficients and the other
// payments window.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include "hr/windows/CoefficientTransfer.h"
#include "hr/windows/GridF.h"
#include "hr/windows/ObracunNaknadaF.h"
#include "hr/windows/PrevozF.h"
#include "shell/windows/HelperUnosF.h"
#include "payroll/windows/NovObraF.h"
#include "hr/windows/UnosPodZaPPPStalZaposF.h"
#include "platform/ui/DataAware.h"
#include "shell/Program.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/IzborComboF.h"
#include "tests/hr/HrTest.h"
#include "tests/hr/Shots.h"

namespace {

// Writes straight to ObraunStal by SQL, with UkKoef fixed at 1, so a row that still reads 1 later
// was not touched by a transfer. An invalid `to` is bound as a null QVariant, which gives a row
// without an end date.
void payrollRow(TPodaciF& p, int month, const char* st, const QDate& od, const QDate& to, const char* sifra = "001",
                int year = 2024)
{
    p.Firma->exec(QStringLiteral("INSERT INTO ObraunStal (\"Sif zaposlenog\", \"Mesec\", \"Godina\", \"St\", \"Od\", \"Do\", "
                                 "\"UkKoef\") VALUES (:s, :m, :g, :st, :od, :do, 1)"),
                  {{QStringLiteral("s"), QString::fromLatin1(sifra)}, {QStringLiteral("m"), month},
                   {QStringLiteral("g"), year}, {QStringLiteral("st"), QString::fromLatin1(st)},
                   {QStringLiteral("od"), od}, {QStringLiteral("do"), to.isValid() ? QVariant(to) : QVariant()}});
}

// Keeps the combo's own order, so comparing the list checks the sequence of the proposed ends as
// well as their texts, and last() is the latest end.
QStringList ends(TNovObraF& d)
{
    QStringList l;
    for (int i = 0; i < d.ComboBox2->count(); ++i)
        l << d.ComboBox2->itemText(i);
    return l;
}

} // namespace

TEST_F(HrTest, TheNewPayrollDialogProposesThePeriodFromTheCalculationsMade)
{
    // One dialog serves all the steps below, so each step starts from the state the step before
    // left in it.
    TNovObraF& d = *NovObraF();
    const int y = kYear;
    // A month with no calculation: its 1st, and the three ends.
    d.ComboBox1->setCurrentIndex(3);
    // The handler is called directly, so the result does not depend on which combo signal the
    // dialog listens to. The index is the month number, with 0 kept for December of the previous
    // year.
    d.ComboBox1Change();
    EXPECT_EQ(d.Edit3->text(), QStringLiteral("01.03.%1").arg(y));
    EXPECT_EQ(ends(d), (QStringList{QStringLiteral("Akontacija"), QStringLiteral("16.03.%1").arg(y),
                                    QStringLiteral("01.04.%1").arg(y)}));
    EXPECT_EQ(d.MonthStart, QDate(y, 3, 1));
    // The first part up to the 16th: the rest alone.
    payrollRow(data(), 3, "2", {y, 3, 1}, {y, 3, 16});
    d.ComboBox1Change();
    // The end of one part is the start of the next: a row from 01.03 to 16.03 makes the proposal
    // begin on 16.03, not on the 17th. The advance and the 16th then drop out of the ends, and
    // only 01.04 is left.
    EXPECT_EQ(d.Edit3->text(), QStringLiteral("16.03.%1").arg(y));
    EXPECT_EQ(ends(d), QStringList{QStringLiteral("01.04.%1").arg(y)});
    // Both parts made: message 2060 and the next month.
    payrollRow(data(), 3, "2", {y, 3, 16}, {y, 4, 1});
    // The answer has to be queued before the call, because the message is raised inside
    // ComboBox1Change.
    ask().button(1);
    d.ComboBox1Change();
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Greska (kod: 2060)"));
    // The handler moves the combo itself, from 3 to 4, and start and ends follow the new month: 1
    // April and, as the last end, 1 May.
    EXPECT_EQ(d.ComboBox1->currentIndex(), 4);
    EXPECT_EQ(d.MonthStart, QDate(y, 4, 1));
    EXPECT_EQ(ends(d).last(), QStringLiteral("01.05.%1").arg(y));
    // Allowed by a repeat: silent, three ends, and the flag is cleared.
    d.ComboBox1->setCurrentIndex(3);
    // The flag lets one call through: with both March parts stored, the month stays at 3 and all
    // three ends return. The handler then lowers it, so it must be raised again for each repeat.
    d.AllowExistingMonth = true;
    d.ComboBox1Change();
    EXPECT_EQ(d.ComboBox1->currentIndex(), 3);
    EXPECT_EQ(ends(d).size(), 3);
    EXPECT_FALSE(d.AllowExistingMonth);
    // A month paid in one part is not looked at; another year's rows neither.
    payrollRow(data(), 5, "1", {y, 5, 1}, {y, 6, 1});
    payrollRow(data(), 6, "2", {y - 1, 6, 1}, {y - 1, 7, 1}, "001", y - 1);
    for (int m : {5, 6}) {
        d.ComboBox1->setCurrentIndex(m);
        d.ComboBox1Change();
        // The month is padded to two digits, so 5 is compared as "01.05." and not "01.5.".
        EXPECT_EQ(d.Edit3->text(), QStringLiteral("01.%1.%2").arg(m, 2, 10, QLatin1Char('0')).arg(y));
    }
    // December of the previous year.
    d.ComboBox1->setCurrentIndex(0);
    d.ComboBox1Change();
    EXPECT_EQ(d.Edit3->text(), QStringLiteral("01.12.%1").arg(y - 1));
    EXPECT_EQ(ends(d).last(), QStringLiteral("01.01.%1").arg(y));
    // Counts the messages of the whole test: only the fully calculated March asked, so the repeat,
    // May, June and December were silent.
    EXPECT_EQ(ask().asked().size(), 1);
}

TEST_F(HrTest, HolidayHoursAreWholeEightsAndTheOwnSourcesStartEmpty)
{
    TNovObraF& d = *NovObraF();
    // Called directly to put the starting values in the fields before the dialog is run in the
    // loop.
    d.FormShow();
    EXPECT_EQ(d.MaskEdit1->text(), QStringLiteral("00,00"));
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("0"));
    // The message doubles as the expected outcome: a null one means the dialog must accept, a text
    // means it must refuse with exactly that text. 12 is a number but leaves 4 when divided by 8,
    // while "1,5" and "x" already fail as whole numbers; 16 and 0 both pass.
    struct Case {
        const char* hours;
        const char* message;   // nullptr: accepted
    } cases[] = {{"12", "Broj sati mora biti deljiv sa osam"}, {"1,5", "Nepravilan unos broja sati."},
                 {"x", "Nepravilan unos broja sati."}, {"16", nullptr}, {"0", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hours);
        // Clears the messages of the previous case, so that asked().at(0) below belongs to this
        // one.
        ask().clear();
        d.Edit2->setText(QString::fromLatin1(c.hours));
        d.CheckBox2->setChecked(true);
        // Lowered before each run, so a true value afterwards can only come from this run.
        // CheckBox2 is ticked in every case, yet the flag may rise only when the dialog is
        // accepted.
        data().PayrollCorrection = false;
        bool accepted = false;
        // exec() blocks until the dialog closes, so the clicks are made by the second function
        // while the dialog is open.
        ASSERT_TRUE(ui::testing::runModal([&] { accepted = d.exec() == QDialog::Accepted; }, [&](QWidget* m) {
            if (c.message)
                ask().button(1);
            ui::testing::click(m, QStringLiteral("BitBtn1"));
            // A refused value leaves the dialog open. Without this second click exec() would not
            // return and the test would hang.
            if (m->isVisible())
                ui::testing::click(m, QStringLiteral("BitBtn2"));
        }));
        EXPECT_EQ(accepted, c.message == nullptr);
        if (c.message) {
            ASSERT_FALSE(ask().asked().isEmpty());
            EXPECT_EQ(ask().asked().at(0).text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(data().PayrollCorrection, c.message == nullptr);
    }
    // The dialog still holds the last case, "0", which is read back as the number 0.
    EXPECT_EQ(d.holidayHours(), 0);
}

TEST_F(HrTest, TheMonthDialogShowsTheMonthWhenMonthlyAndADateAlone)
{
    TfrmHelperUnos& d = *frmHelperUnos();
    // "mesecni" shows the month.
    d.CheckBox2->setVisible(true);
    // Ticking first guarantees that the next line is a real change: Qt emits toggled only when the
    // state differs, so unticking an unticked box would run no handler.
    d.CheckBox2->setChecked(true);
    d.CheckBox2->setChecked(false);
    EXPECT_FALSE(d.ComboBox1->isVisibleTo(&d));
    d.CheckBox2->setChecked(true);
    // isVisibleTo tells whether the control would appear if the dialog were shown. The dialog is
    // not shown here, so isVisible would be false for every control.
    EXPECT_TRUE(d.ComboBox1->isVisibleTo(&d));
    // The journal's reversal date: the date alone.
    d.ShowDateOnly(QStringLiteral("Storno"), QStringLiteral("Datum:"), QDate(kYear, 7, 1));
    EXPECT_FALSE(d.Panel3->isVisibleTo(&d));
    EXPECT_FALSE(d.Edit1->isVisibleTo(&d));
    EXPECT_EQ(d.DateTimePicker1->date(), QDate(kYear, 7, 1));
}

TEST_F(HrTest, CoefficientsMoveFromWorkPlacesToEmployeesAndIntoPayrollRowsByTheChangeDate)
{
    employee("Petar", "Petrovic");
    employee("Ana", "Anic");
    TPodaciF& p = data();
    // Ana's work place has no row.
    p.Firma->exec(QStringLiteral("update Zaposleni set \"Sifra radno mesto\" = '077', \"UkDod_flt\" = 0.25, "
                                 "\"UkKoefStari\" = 0.9 where \"Sifra\" = '002'"));
    // The update went straight to the database, so stal() is read again before the transfer runs.
    stal().refresh();
    ASSERT_TRUE(hr::TransferCoefficients(hr::CoefficientOperation::WorkPlaceToEmployees));
    const auto koef = [&p](const char* sifra) {
        return p.Firma->scalar(QStringLiteral("select \"OsnKoef_flt\" from Zaposleni where \"Sifra\" = :s"),
                               {{QStringLiteral("s"), QString::fromLatin1(sifra)}}).toDouble();
    };
    EXPECT_DOUBLE_EQ(koef("001"), 1.5);
    // Petar takes 1.5 from his work place. Ana's code 077 finds no work place, and her base
    // coefficient ends as 0.
    EXPECT_DOUBLE_EQ(koef("002"), 0.0);
    const int y = kYear;
    payrollRow(p, 6, "1", {y, 6, 1}, {y, 6, 30});
    payrollRow(p, 7, "1", {y, 6, 30}, {y, 7, 1});
    // Only the dates are three years back; Godina stays at the helper's default. The row still
    // gets the old coefficient, because it ended before the change date.
    payrollRow(p, 7, "1", {y - 3, 7, 1}, {y - 3, 8, 1});   // another year
    payrollRow(p, 8, "1", {y, 8, 1}, QDate(), "001");       // no end: left alone
    payrollRow(p, 6, "1", {y, 6, 1}, {y, 6, 30}, "002");
    ASSERT_TRUE(hr::TransferCoefficients(hr::CoefficientOperation::PayrollFromWorkPlaces, {y, 7, 1}));
    // Ordering by Record lets the expected lists be written in the order the rows were inserted,
    // so at(1) is the row ending on 1 July.
    const auto rows = [&p](const char* sifra) {
        QList<double> l;
        for (const db::Row& r : p.Firma->select(QStringLiteral("select \"UkKoef\" from ObraunStal where \"Sif zaposlenog\" = :s "
                                                               "order by \"Record\""),
                                                {{QStringLiteral("s"), QString::fromLatin1(sifra)}}))
            l << r.value(0).toDouble();
        return l;
    };
    // The end date decides: a row ending before 1 July gets the old 1.2, one ending on that day or
    // later the new 1.5. The third row ended years earlier and gets 1.2, and the row without an
    // end keeps the 1 it was inserted with.
    EXPECT_EQ(rows("001"), (QList<double>{1.2, 1.5, 1.2, 1}));   // 30 June old, 1 July new
    EXPECT_EQ(rows("002"), (QList<double>{0}));
    // From the employees: the total coefficient (base plus additions).
    ASSERT_TRUE(hr::TransferCoefficients(hr::CoefficientOperation::PayrollFromEmployees, {y, 7, 1}));
    // Ana's row ends on 30 June, before the change date, so it takes her UkKoefStari of 0.9 and
    // not the current 0 + 0.25.
    EXPECT_EQ(rows("002"), (QList<double>{0.9}));
    EXPECT_EQ(rows("001").at(1), 1.5);
}

TEST_F(HrTest, ManualCoefficientsAreStoredAsTypedForOnePost)
{
    employee("Petar", "Petrovic");
    payrollRow(data(), 3, "1", {kYear, 3, 1}, {kYear, 4, 1});
    // Same employee and month as the row above, one year earlier. It must not appear in the
    // window, which is why one record is expected below.
    payrollRow(data(), 3, "1", {kYear - 1, 3, 1}, {kYear - 1, 4, 1}, "001", kYear - 1);
    main().resize(1200, 800);
    main().show();
    ui::testing::click(&main(), QStringLiteral("Rucniprenoskoeficijenata1"));
    // Lets the window opened by the menu click become the active child before it is looked up.
    ui::testing::processEvents();
    auto* w = qobject_cast<TGridF*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Obracun"));
    db::Dataset& rows = *w->Rows();
    EXPECT_EQ(rows.recordCount(), 1);   // the active year only
    // The amount is typed with a decimal comma; the value stored must be the number 1.75.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit1"), QStringLiteral("1,75")));
    shot(w, QStringLiteral("gridf"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    EXPECT_FALSE(rows.isEditing());
    // The flag sits on the shared data module, so it has to be down once this row is saved, or it
    // would still apply to later posts.
    EXPECT_FALSE(data().SkipPayrollCalculation);
    // Read from the database and not from the dataset, which proves that the post arrived with the
    // typed value.
    EXPECT_DOUBLE_EQ(data().Firma->scalar(QStringLiteral("select \"UkKoef\" from ObraunStal where \"Godina\" = :g"),
                                          {{QStringLiteral("g"), kYear}}).toDouble(), 1.75);
}

TEST_F(HrTest, OtherPaymentsAreKeptPerYearAndSearchedByTheEmployeeCode)
{
    employee("Petar", "Petrovic");
    employee("Ana", "Anic");
    main().resize(1200, 800);
    main().show();
    ui::testing::click(&main(), QStringLiteral("Unosostalihisptalastalnozaposlenim1"));
    ui::testing::processEvents();
    auto* w = qobject_cast<TfrmUnosPodZaPPPStalZapos*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    db::Dataset& t = *w->dsGoreSource->dataset();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    EXPECT_EQ(t[QStringLiteral("IntGodina")].asInteger(), kYear);
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSifra"), QStringLiteral("002")));
    // Typing the code alone fills the name from the employee with that code.
    EXPECT_EQ(t[QStringLiteral("StrNaziv_Zaposlenog")].asString(), QStringLiteral("Ana Anic"));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edStrOsnov_isplate"), QStringLiteral("Jubilarna nagrada")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edCurBruto_prihod"), QStringLiteral("50.000,00")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edCurPriznati_troskovi"), QStringLiteral("10.000,00")));
    // The base is gross less recognised costs, worked out while typing and before any post:
    // 50.000,00 - 10.000,00 = 40.000,00.
    EXPECT_DOUBLE_EQ(t[QStringLiteral("CurBruto")].asFloat(), 40000.0);
    t[QStringLiteral("CurPorez")].clear();
    EXPECT_DOUBLE_EQ(t[QStringLiteral("CurPorez")].asFloat(), 0.0);   // an emptied amount is 0
    t[QStringLiteral("CurPIOPosl")].clear();
    EXPECT_TRUE(t[QStringLiteral("CurPIOPosl")].isNull());   // the employer's contributions may stay empty
    t[QStringLiteral("CurPriznati_troskovi")].clear();   // an empty term counts as 0 in the base
    EXPECT_TRUE(t[QStringLiteral("CurPriznati_troskovi")].isNull());
    EXPECT_DOUBLE_EQ(t[QStringLiteral("CurBruto")].asFloat(), 50000.0);
    shot(w, QStringLiteral("ostala-record"));
    w->close();
    ui::testing::processEvents();
    EXPECT_TRUE(w->isVisible());   // not while a row is keyed
    // Saving ends the edit that held the window open, so the close at the end of the test can go
    // through.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    EXPECT_FALSE(t.isEditing());
    // A code without an employee is cleared.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSifra"), QStringLiteral("999")));
    EXPECT_TRUE(t[QStringLiteral("StrSifra_Zaposlenog")].isNull());
    // Gives up the second row, so the search below has only Ana's saved payment to find.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn5")));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit1"), QStringLiteral("00")));
    // "00" finds 002 without being the whole code. "001" finds nothing, since Petar exists as an
    // employee but has no payment row.
    EXPECT_EQ(t.recordCount(), 1);
    w->Edit1->setText(QStringLiteral("001"));
    EXPECT_EQ(t.recordCount(), 0);
    w->PageControl1->setCurrentIndex(0);
    w->close();
    ui::testing::processEvents();
    // The dataset is still used after the window has closed, and its filter must still hold the
    // year condition.
    EXPECT_TRUE(t.filter().contains(QStringLiteral("IntGodina")));
}

// Each main window asks through its own chooser: the coefficient tools of a
// second program's main window show that window's, and "Odustani" there leaves
// the first window's chooser as it was.
TEST_F(HrTest, TheCoefficientToolsAskThroughTheirOwnMainWindowsChooser)
{
    // The order matters: a new Program becomes the current one, so `first` belongs to the program
    // before it and `other` to `second`. Destruction runs in reverse, which takes `other` away
    // before its program.
    TGlavnaF first;
    shell::Program second;
    TGlavnaF other;
    bool asked = false;
    ASSERT_TRUE(ui::testing::runModal([&] { hr::AutomaticCoefficientTransfer(other); }, [&](QWidget* w) {
        asked = true;
        EXPECT_EQ(w, other.comboChooser());
        auto* d = qobject_cast<TIzborComboF*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Operacija:"));
        d->BitBtn2->click();
    }));
    // The checks inside the function count only if it ran, so this line keeps the test from
    // passing when no chooser opened.
    EXPECT_TRUE(asked);
    EXPECT_TRUE(first.comboChooser()->Label1->text().isEmpty());
}

// The new-run dialogs keep their last values per main window: a second
// program's main window has dialogs of its own, and each finds its own again.
TEST_F(HrTest, EachMainWindowKeepsItsOwnNewRunDialogs)
{
    // Kept by reference while it is current, because it is needed again below when the second
    // program has taken its place.
    shell::Program& firstProgram = shell::CurrentProgram();
    TGlavnaF first;
    TfrmNovObracun& benefit = frmNovObracun();
    TfrmPrevozNovObracun& transport = frmPrevozNovObracun();
    EXPECT_EQ(benefit.parent(), &first);
    EXPECT_EQ(transport.parent(), &first);
    // Addresses are compared: a repeated call must hand out the same dialog, otherwise its last
    // values would be lost.
    EXPECT_EQ(&frmNovObracun(), &benefit);
    {
        shell::Program secondProgram;
        TGlavnaF second;
        EXPECT_EQ(frmNovObracun().parent(), &second);
        EXPECT_NE(&frmNovObracun(), &benefit);
        EXPECT_EQ(&frmNovObracun(), &frmNovObracun());
        EXPECT_EQ(frmPrevozNovObracun().parent(), &second);
        {
            // Makes the first program current for this block only, while the second one and its
            // window are still alive. Its dialogs must be the very objects found at the start.
            shell::Program::Use back(firstProgram);
            EXPECT_EQ(&frmNovObracun(), &benefit);
            EXPECT_EQ(&frmPrevozNovObracun(), &transport);
        }
    }
    // The second window and program are gone here, and the first is current again without any
    // explicit switch.
    EXPECT_EQ(&frmNovObracun(), &benefit);
}
