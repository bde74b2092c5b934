#include "shell/Errors.h"

#include <QElapsedTimer>
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"

namespace shell {

namespace {
// An error raised again and again by the same event (a window repainting over a
// locked table) would bring up one box after another: while a message is shown,
// and for a moment after it was closed with no key or click since, the same
// error is only logged. The user who tries again sees it again.
struct LastShown {
    QString text;
    QElapsedTimer closed;
    quint64 input = 0;
    bool showing = false;
};
LastShown& last()
{
    static LastShown l;
    return l;
}
constexpr qint64 kRepeatMs = 2000;
} // namespace

void ReportError(const QString& text)
{
    WriteLog(QStringLiteral("Greska: ") + text);
    LastShown& l = last();
    if (l.showing || (text == l.text && l.closed.isValid() && l.closed.elapsed() < kRepeatMs
                      && ui::inputCount() == l.input))
        return;
    l.showing = true;
    l.text = text;
    ui::resetCursor();
    try {
        ui::interaction().message(ui::MessageKind::Error, QStringLiteral("Greska"), text);
    } catch (...) {
        l.showing = false;
        l.closed.start();
        l.input = ui::inputCount();
        throw;
    }
    l.showing = false;
    l.closed.start();
    l.input = ui::inputCount();
}

void ReportError(const std::exception& e) { ReportError(ui::errorText(e)); }

void InstallErrorReporting()
{
    last() = {};
    ui::setErrorReporter([](const QString& text) { ReportError(text); });
}

} // namespace shell
