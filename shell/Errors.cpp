#include "shell/Errors.h"

#include "platform/ui/Application.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Interaction.h"
#include "shell/Messages.h"

namespace shell {

void ReportError(const QString& text)
{
    WriteLog(QStringLiteral("Greska: ") + text);
    ui::resetCursor();
    ui::interaction().message(ui::MessageKind::Error, QStringLiteral("Greska"), text);
}

void ReportError(const std::exception& e) { ReportError(ui::errorText(e)); }

void InstallErrorReporting()
{
    ui::setErrorReporter([](const QString& text) { ReportError(text); });
}

} // namespace shell
