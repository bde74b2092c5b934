// The ledger's windows as the finance menu opens them in the running program: every
// control of the chosen report or of the entry being keyed is shown at its full
// height, none overlaps another, whichever caption opens first and however small
// the window was left.
#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "app/Subsystems.h"
#include <QPushButton>
#include "ledger/windows/FinanF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "tests/ledger/LedgerTest.h"

using ledger::TIzvestaji1F;

namespace {

class ReportLayout : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        startProgram();
        if (HasFatalFailure())
            return;
        main->resize(1270, 1000);
        main->show();
        main->SwitchModule(nullptr, QStringLiteral("Finans"));
        ui::testing::processEvents();
    }
    // The visible controls of the window that are cut: lower than they need to be
    // (a word-wrapped label at its width), or overlapping a visible sibling.
    static QStringList cut(QWidget* root)
    {
        QStringList bad;
        const QList<QWidget*> all = root->findChildren<QWidget*>();
        QList<QWidget*> controls;
        for (QWidget* w : all) {
            if (!w->isVisibleTo(root) || !w->findChildren<QWidget*>().isEmpty())
                continue;
            if (w->inherits("QScrollBar") || w->inherits("QMenu") || w->width() == 0 || w->objectName().startsWith(QLatin1String("qt_")))
                continue;
            controls << w;
            auto* l = qobject_cast<QLabel*>(w);
            const int need = l && l->wordWrap() ? l->heightForWidth(l->width()) : w->minimumSizeHint().height();
            if (w->height() < need)
                bad << QStringLiteral("%1 (%2) %3 < %4")
                           .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                           .arg(w->height())
                           .arg(need);
        }
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j) {
                QWidget* a = controls[i];
                QWidget* b = controls[j];
                if (a->parentWidget() != b->parentWidget())
                    continue;
                if (a->geometry().intersects(b->geometry()))
                    bad << QStringLiteral("%1 overlaps %2").arg(a->objectName(), b->objectName());
            }
        return bad;
    }
};

} // namespace

TEST_F(ReportLayout, EveryReportOfTheFinanceMenuShowsItsControlsUncut)
{
    const char* const items[] = {
        "BrutobilansDrelk1", "Brutobilansnasvimnivoima1", "Karticeglavneknjigeopseg1", "Izvestajnasedmomnivou1",
        "Obrazacbr5Izvestajoizvrsenjubudzeta1", "Saldakupacadobavljaca1", "Analitickiizvestaj1",
        "Popisotvorenihstavki1", "Uporedjicanjekonta1", "Karticaglavneknjige1", "Karticeglavneknjige1",
        "Svekarticeglavneknjigekojesuimalepromene1",
    };
    for (const char* item : items) {
        TIzvestaji1F* w = open(item);
        ASSERT_NE(w, nullptr) << item;
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(sub, nullptr);
        ui::testing::processEvents();
        EXPECT_EQ(cut(w), QStringList()) << item << " " << sub->width() << "x" << sub->height();
        // Opened again after the user made it small: it grows again.
        sub->resize(200, 150);
        ui::testing::processEvents();
        open(item);
        EXPECT_EQ(cut(w), QStringList()) << item << " opened again";
        sub->close();
        ui::testing::processEvents();
    }
}

TEST_F(ReportLayout, TheJournalWindowShowsTheEntryBeingKeyedUncut)
{
    auto* a = qobject_cast<QAction*>(main->OwnComponent(QStringLiteral("Glavnaknjiga1")));
    ASSERT_NE(a, nullptr);
    a->trigger();
    ui::testing::processEvents();
    auto* w = qobject_cast<TFinanF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(cut(w), QStringList());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));   // "Novi"
    ui::testing::processEvents();
    EXPECT_EQ(cut(w), QStringList());
    ui::testing::click(w, QStringLiteral("BitBtn9"));                // "Odustani"
}
