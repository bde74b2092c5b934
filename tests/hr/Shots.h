#pragma once
// A look at a window: with RULENDO_SHOTS naming a folder, the window is saved
// there as <name>.png (run under xvfb-run with QT_QPA_PLATFORM=xcb).
#include <QDir>
#include <QWidget>
#include "platform/ui/testing/TestSupport.h"

inline void shot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("RULENDO_SHOTS");
    if (dir.isEmpty() || !w)
        return;
    ui::testing::processEvents();
    QWidget* top = w->parentWidget() ? w->parentWidget() : w;
    top->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
