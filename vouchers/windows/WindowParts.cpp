/*
 * Builds widgets under the Qt parent the caller passes, which then owns them, and rereads a
 * dataset around a saved bookmark.
 */
#include "vouchers/windows/WindowParts.h"

#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

namespace vouchers {

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new ui::PushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QTabWidget* GridPage(QWidget* parent, ui::DBGrid*& grid, const QString& caption)
{
    auto* pages = new QTabWidget(parent);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    // Sets the caller's own pointer, so the window can reach the grid while the page owns it.
    grid = new ui::DBGrid(page);
    grid->setObjectName(QStringLiteral("DBGrid37"));
    grid->setReadOnly(true);
    grid->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grid);
    pages->addTab(page, caption);
    return pages;
}

void RefreshKeepingRow(db::Dataset& ds)
{
    if (!ds.active()) {
        ds.open();
        return;
    }
    // Must be taken before the refresh, which may move the cursor.
    const db::Bookmark at = ds.bookmark();
    ds.refresh();
    // If the row did not survive the reread, the cursor stays where the refresh left it.
    if (ds.bookmarkValid(at))
        ds.gotoBookmark(at);
}

} // namespace vouchers
