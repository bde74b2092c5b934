/*
 * Finds the text a user sees beside a bound control and returns it as the caption of a field.
 * findCaption goes through the windows for a FieldLink with the same dataset and field name, and
 * captionOfControl then tries a buddy label, a button's own text and last the layouts around the
 * control. Nothing is cached, so a search reads the widgets as they are at that moment. The search
 * takes effect once installCaptionFinder has registered findCaption.
 */
#include "platform/ui/FieldCaptions.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/FieldCaption.h"

namespace ui {

namespace {

QString clean(QString text)
{
    // The mnemonic mark goes first and the end marks last: "&Name *:" becomes "Name *:", loses ':'
    // and '*' in turn, and the space left behind is trimmed to give "Name".
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text.chop(1);
    return text.trimmed();
}

QString labelText(const QLayoutItem* item)
{
    const auto* l = item ? qobject_cast<const QLabel*>(item->widget()) : nullptr;
    return l ? clean(l->text()) : QString();
}

// The item of layout that is control or holds it in a nested layout; -1 when none.
int itemOf(const QLayout* layout, const QWidget* control)
{
    // The recursion only tests whether a nested layout holds the control; the index returned is
    // that of the direct item, so the caller can look at its neighbours in this layout.
    for (int i = 0; i < layout->count(); ++i)
        if (QLayoutItem* item = layout->itemAt(i);
            item && (item->widget() == control || (item->layout() && itemOf(item->layout(), control) >= 0)))
            return i;
    return -1;
}

// The label the layout that holds control puts before it.
QString fromLayout(const QLayout* layout, const QWidget* control)
{
    const int at = itemOf(layout, control);
    if (at < 0)
        return {};
    if (const auto* g = qobject_cast<const QGridLayout*>(layout)) {
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(at, &r, &c, &rs, &cs);
        // An empty cell and a widget that is no label both give empty text, so the search goes on
        // to the cell above.
        if (c > 0)
            if (QString t = labelText(g->itemAtPosition(r, c - 1)); !t.isEmpty())
                return t;
        if (r > 0)
            return labelText(g->itemAtPosition(r - 1, c));
        return {};
    }
    if (const auto* f = qobject_cast<const QFormLayout*>(layout)) {
        int row = -1;
        QFormLayout::ItemRole role;
        f->getItemPosition(at, &row, &role);
        return role == QFormLayout::FieldRole ? labelText(f->itemAt(row, QFormLayout::LabelRole)) : QString();
    }
    // Spacers and nested layouts have no widget and are passed over. The nearest widget decides:
    // if it is not a label the result is empty, and a label further back is not taken for this
    // control.
    if (qobject_cast<const QBoxLayout*>(layout))
        for (int i = at - 1; i >= 0; --i)
            if (const QLayoutItem* item = layout->itemAt(i); item && item->widget())
                return labelText(item);
    return {};
}

QString findCaption(const db::Field& f)
{
    QList<QWidget*> tops;
    if (QWidget* m = QApplication::activeModalWidget())
        tops << m;
    if (QWidget* a = QApplication::activeWindow())
        tops << a;
    tops += QApplication::topLevelWidgets();
    // the windows on the screen first, then the others (a window being made)
    for (const bool shown : {true, false})
        for (QWidget* top : std::as_const(tops)) {
            if (top->isVisible() != shown)
                continue;
            for (const FieldLink* link : top->findChildren<FieldLink*>()) {
                if (link->dataset() != &f.dataset() ||
                    link->fieldName().compare(f.fieldName(), Qt::CaseInsensitive) != 0)
                    continue;
                if (QString c = captionOfControl(qobject_cast<const QWidget*>(link->parent())); !c.isEmpty())
                    return c;
            }
        }
    return {};
}

} // namespace

QString captionOfControl(const QWidget* control)
{
    if (!control)
        return {};
    const QWidget* window = control->window();
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy() == control)
            return clean(l->text());
    if (const auto* b = qobject_cast<const QAbstractButton*>(control); b && !b->text().isEmpty())
        return clean(b->text());
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return {};
    QList<const QLayout*> layouts;
    if (parent->layout())
        layouts << parent->layout();
    // The parent's own layout is asked before nested ones. With a label in grid cell (2,0) and a
    // box holding the control in (2,1), the grid finds the box's cell and returns that label.
    for (const QLayout* l : parent->findChildren<QLayout*>())
        if (!layouts.contains(l))
            layouts << l;
    for (const QLayout* l : std::as_const(layouts))
        if (QString c = fromLayout(l, control); !c.isEmpty())
            return c;
    return {};
}

void installCaptionFinder() { setCaptionFinder(findCaption); }

} // namespace ui
