/*
 * Keeps one busy flag and mirrors it to the override cursor; without a QGuiApplication only the
 * flag changes.
 */
#include "platform/ui/core/BusyCursor.h"
#include <QCursor>
#include <QGuiApplication>

namespace ui {

namespace {
bool g_busy = false;
}

void setBusyCursor()
{
    if (g_busy)
        return;
    g_busy = true;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void resetCursor()
{
    if (!g_busy)
        return;
    g_busy = false;
    // Empties the whole override stack, cursors pushed by other code included, so none of them
    // hides the arrow.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

bool isBusyCursor() { return g_busy; }

} // namespace ui
