// Every window of the menus closes with its frame, whichever way the user closes
// it, so that nothing is left open for the commands that need every window closed.
#include <QAbstractButton>
#include <QTest>
#include "tests/catalogue/Catalogue.h"

namespace {
QAbstractButton* povratak(QWidget* w)
{
    for (auto* b : w->findChildren<QAbstractButton*>())
        if (b->text() == QLatin1String("Povratak") && b->isVisibleTo(w) && b->isEnabled())
            return b;
    return nullptr;
}
} // namespace

class Closing : public CatalogueTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Closing, EveryWindowClosesWithItsFrame)
{
    const QString way = QString::fromLatin1(GetParam());
    int closed = 0;
    forEachWindow([&](QAction*, QWidget* w) {
        const QString what = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") +
                             w->windowTitle() + QStringLiteral("\", ") + way;
        ask().clear();
        try {
            if (way == QLatin1String("Povratak")) {
                QAbstractButton* b = povratak(w);
                if (!b)
                    return;
                b->click();
            } else if (way == QLatin1String("Esc")) {
                press(w, Qt::Key_Escape);
            } else if (way == QLatin1String("Ctrl+F4")) {
                press(w, Qt::Key_F4, Qt::ControlModifier);
            } else {
                w->parentWidget()->close();   // the border icon
            }
            ui::testing::processEvents();
        } catch (const ui::UnscriptedQuestion&) {
            ADD_FAILURE() << what.toStdString() << " asked a question";
        }
        ++closed;
        EXPECT_TRUE(area()->subWindowList().isEmpty()) << what.toStdString() << " left a frame";
    });
    EXPECT_GT(windowsSeen(), 50);
    EXPECT_GT(closed, way == QLatin1String("Povratak") ? 30 : 50);

    // With every window closed the year-end commands go on to their own question.
    auto* closing = ui::findComponent<QAction>(&main(), QStringLiteral("Zatvaranjeklase4i71"));
    ASSERT_NE(closing, nullptr);
    ask().button(ui::No);
    closing->trigger();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().first().title, QStringLiteral("Upozorenje (kod: 1018)"));
}

INSTANTIATE_TEST_SUITE_P(Ways, Closing, ::testing::Values("Povratak", "Esc", "Ctrl+F4", "BorderIcon"));
