#include "platform/ui/Application.h"
#include "platform/ui/Widgets.h"
#include <QFontMetrics>
#include <QMessageBox>
#include <QDialog>

#include "platform/db/Errors.h"
#include "platform/ui/ApplicationInteraction.h"

namespace ui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    setWindowIcon(programIcon());
    installWidgetServices();
}

// A dialog is at least as wide as its title in the frame's bold font, plus room for
// the frame's buttons, so the title is never cut ("Izbor kontnog plana ...").
// Message boxes size themselves (Interaction.cpp).
void fitDialogTitle(QDialog* d)
{
    if (!d || qobject_cast<QMessageBox*>(d) || d->windowTitle().isEmpty())
        return;
    QFont bold = d->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(d->windowTitle()) + 120;
    if (d->width() >= needed || d->maximumWidth() < needed)
        return;
    d->setMinimumWidth(std::max(d->minimumWidth(), needed));
    d->resize(needed, d->height());
}

// As guarded(), without wrapping every event in a function object.
bool Application::notify(QObject* receiver, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        countInput();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::Show && receiver->isWidgetType() && static_cast<QWidget*>(receiver)->isWindow())
        fitDialogTitle(qobject_cast<QDialog*>(receiver));
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::Abort&) {
    } catch (const UnscriptedQuestion&) {
        throw;
    } catch (const std::exception& e) {
        reportError(errorText(e));
    }
    return false;
}

} // namespace ui
