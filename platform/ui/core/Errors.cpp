/*
 * Turns exceptions into text for the user and ends them in guarded, which hands that text to the
 * installed reporter or else to the interaction service.
 */
#include "platform/ui/core/Errors.h"

#include "platform/db/Errors.h"
#include "platform/ui/core/Interaction.h"

namespace ui {

namespace {
quint64 g_input = 0;

ErrorReporter& reporter()
{
    static ErrorReporter r;
    return r;
}
} // namespace

QString errorText(const std::exception& e)
{
    if (const auto* d = dynamic_cast<const db::Error*>(&e))
        return db::userMessage(*d);
    return QString::fromUtf8(e.what());
}

quint64 inputCount() { return g_input; }

void countInput() { ++g_input; }

void setErrorReporter(ErrorReporter r) { reporter() = std::move(r); }

void reportError(const QString& text)
{
    if (reporter())
        reporter()(text);
    else
        interaction().message(MessageKind::Error, QString(), text);
}

bool guarded(const std::function<void()>& fn)
{
    // The order of the handlers matters: UnscriptedQuestion is a std::logic_error, so it must be
    // caught and rethrown before the std::exception handler would report it.
    try {
        fn();
        return true;
    } catch (const db::Abort&) {
    } catch (const UnscriptedQuestion&) {
        throw;
    } catch (const std::exception& e) {
        reportError(errorText(e));
    }
    return false;
}

} // namespace ui
