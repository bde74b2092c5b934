// The export window over the register: its list by kind, source and filter,
// the reset of a row from the popup, and the batch-parameters dialog showing
// the fields a writer asks for (screenshots under RULENDO_SCREENSHOT_DIR).
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include "budget_export/IsibSeries.h"
#include "budget_export/windows/XmlExportIsibF.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "tests/budget_export/IsibTest.h"

using namespace budget_export;

namespace {

// The tests work on the widgets directly and never call show() on the export window. Questions and
// messages are answered by replies queued beforehand through ask(), so a reply has to be queued
// before the call that raises the question.
class ExportWindow : public IsibTest {
protected:
    void shot(QWidget* w, const char* name)
    {
        // With the variable unset nothing is grabbed, so an ordinary run leaves no pictures
        // behind.
        if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT_DIR"))
            w->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT_DIR") + QLatin1Char('/') + QLatin1String(name));
    }
};

} // namespace

TEST_F(ExportWindow, ListsItsKindAndSourceByFilterAndResetsARow)
{
    shell::RequestSource s;
    s.moduleType = 1;
    s.year = 2024;
    s.month = 4;
    s.part = 1;
    s.parts = 2;
    // One call adds two register rows, a commitment and a payment. Only this first pair of ids is
    // kept; the expected id further down is worked out from it.
    const shell::RequestIds a = shell::AddRequests(godina(), s);
    s.part = 2;
    shell::AddRequests(godina(), s);
    s = {};
    s.moduleType = 5;
    s.moduleSubType = 7;
    s.year = 2024;
    s.month = 4;
    s.part = 1;
    s.parts = 1;
    shell::AddRequests(godina(), s);
    // With part 1 generated, the salary commitments split into one row waiting (part 2) and one
    // done (part 1). The benefit pair must show up in neither list.
    MarkGenerated(godina(), {{a.commitment, QStringLiteral("000003"), QStringLiteral("2024-03-15"), {QStringLiteral("000003")}}},
                  Commitment, QStringLiteral("C:\\Isib\\x.XML"), 1, today);

    TfrmXmlExportIsib w;
    w.resize(1100, 400);
    w.Configure(Commitment, Salaries, QStringLiteral("Isib: Obracun licnih dohodaka - Eksport u XML zahteva za preuzimanje obaveze"));
    ASSERT_EQ(w.clXmlExports->count(), 1);
    // Pairs take consecutive ids: if part 1's commitment is 1, its payment is 2 and part 2's
    // commitment is 3, hence the + 2.
    EXPECT_EQ(w.clXmlExports->item(0)->text(),
              QStringLiteral("ID=%1, Obracun zarade za godinu: 2024, mesec: 4, deo: 2, Isplata iz 2 dela").arg(a.commitment + 2));
    // This filter lists the generated rows. Such a row is shown checked but locked, and generating
    // is switched off.
    w.RadioButton2->setChecked(true);
    ASSERT_EQ(w.clXmlExports->count(), 1);
    EXPECT_TRUE(w.clXmlExports->isChecked(0));
    EXPECT_FALSE(w.clXmlExports->isLineEnabled(0));
    EXPECT_FALSE(w.btnGenerateXml->isEnabled());
    EXPECT_TRUE(w.clXmlExports->item(0)->text().endsWith(
        QStringLiteral(" |  Xml info -  Batch Id: 000003, Eksterni Id: 000003, Datum: 2024-03-15, Fajl: C:\\Isib\\x.XML")));
    // The window is not on screen, so isVisible() would be false for every button. isVisibleTo()
    // asks only whether the button itself was hidden.
    EXPECT_TRUE(w.btnExcelCom->isVisibleTo(&w));
    EXPECT_FALSE(w.btnExcelPay->isVisibleTo(&w));
    EXPECT_FALSE(w.BitBtn2->isVisibleTo(&w));
    shot(&w, "isib-window.png");
    // nothing highlighted, then the row reset: it is listed to be processed again
    ask().button(ui::Ok);
    w.ObrisiXmlFajl1Click();
    w.clXmlExports->setCurrentRow(0);
    w.ObrisiXmlFajl1Click();
    // The filter still stands on generated rows, so a row that has been reset drops out of the
    // list. The next filter shows both salary commitments whatever their state.
    EXPECT_EQ(w.clXmlExports->count(), 0);
    w.RadioButton3->setChecked(true);
    EXPECT_EQ(w.clXmlExports->count(), 2);
    // nothing checked: the writer says so
    w.RadioButton1->setChecked(true);
    ask().button(ui::Ok);
    w.GenerateSelected();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Niste selektovali nijednu stavku"));

    // a benefit of an unknown kind has an empty word
    w.Configure(Commitment, Benefits, QStringLiteral("x"));
    ASSERT_EQ(w.clXmlExports->count(), 1);
    // Subtype 7 has no word of its own, which leaves two spaces between "Obracun" and "za".
    EXPECT_TRUE(w.clXmlExports->item(0)->text().contains(QStringLiteral(", Obracun  za godinu: 2024")));
}

TEST_F(ExportWindow, TheDialogShowsTheWritersFieldsAndKeepsWhatWasTyped)
{
    TfrmXmlEksportIsibGen d;
    BatchRequest r;
    r.shown.batch = r.shown.date = r.shown.program = r.shown.project = r.shown.financing = true;
    r.batch = QStringLiteral("42");
    r.presetFinancing = true;
    std::optional<BatchValues> v;
    // Run blocks until the dialog closes. The second function works on the open dialog and has to
    // end by pressing a button.
    ASSERT_TRUE(ui::testing::runModal([&] { v = d.Run(r); }, [&](QWidget* m) {
        EXPECT_EQ(m, &d);
        EXPECT_TRUE(d.Edit1->isVisible());
        EXPECT_FALSE(d.Edit2->isVisible());   // BOP
        EXPECT_EQ(d.Edit6->text(), QStringLiteral("01"));
        EXPECT_EQ(d.DateTimePicker1->date(), QDate::currentDate());
        d.Edit3->setText(QStringLiteral("0101"));
        shot(&d, "isib-dialog.png");
        d.BitBtn1->click();
    }));
    ASSERT_TRUE(v);
    // The batch field was not touched, so the value passed in comes back.
    EXPECT_EQ(v->batch, QStringLiteral("42"));
    EXPECT_EQ(v->program, QStringLiteral("0101"));
    // Run has returned and the dialog is closed, so the test again asks for the field's own state.
    EXPECT_FALSE(d.Edit6->isVisibleTo(&d));   // the financing fields hide again
    BatchRequest pay;
    pay.shown.date = pay.shown.bop = true;
    // The same dialog object runs a second time, which is how text typed earlier can still be
    // there.
    ASSERT_TRUE(ui::testing::runModal([&] { v = d.Run(pay); }, [&](QWidget*) {
        EXPECT_FALSE(d.Edit1->isVisible());
        EXPECT_EQ(d.Edit3->text(), QStringLiteral("0101"));   // kept, though hidden
        d.BitBtn2->click();
    }));
    // v held the first run's values, so an empty v shows that the cancelled run returned nothing.
    EXPECT_FALSE(v);
}
