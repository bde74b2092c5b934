/*
 * Locks a window by cancelling edits on its data sources when their state changes and disabling
 * the push buttons placed directly on its panels, apart from Povratak; anything inside an embedded
 * Frame is left alone.
 */
#include "platform/ui/YearLock.h"
#include <QPushButton>
#include "platform/db/DataSource.h"
#include "platform/ui/Widgets.h"

namespace ui {

namespace {
// True when o belongs to window itself: no embedded frame lies between them.
bool ownedByWindow(const QObject* o, const QObject* window)
{
    for (const QObject* p = o->parent(); p; p = p->parent()) {
        // The window is tested before the Frame check, so a window that is itself a Frame still
        // owns its controls.
        if (p == window)
            return true;
        if (qobject_cast<const Frame*>(p))
            return false;
    }
    return false;
}

QString plainCaption(const QString& text)
{
    QString s = text;
    // Double ampersands are set aside first, so only the mnemonic marks go: "A && &B" becomes "A &
    // B".
    s.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    s.remove(QLatin1Char('&'));
    s.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return s;
}
} // namespace

void yearLockStateChange(db::DataSource& source)
{
    db::Dataset* ds = source.dataset();
    if (ds && ds->isEditing())
        ds->cancel();
}

void applyYearLock(QWidget* window)
{
    for (db::DataSource* src : window->findChildren<db::DataSource*>())
        if (ownedByWindow(src, window))
            src->onStateChange = &yearLockStateChange;
    for (Panel* panel : window->findChildren<Panel*>()) {
        if (!ownedByWindow(panel, window))
            continue;
        for (QPushButton* b : panel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
            if (plainCaption(b->text()) != QLatin1String("Povratak"))
                b->setEnabled(false);
    }
}

} // namespace ui
