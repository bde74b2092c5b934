#include "platform/ui/Widgets.h"
#include <QPixmap>
#include <QPainter>
#include <QIcon>
#include <QGuiApplication>
#include <QScreen>
#include <QProxyStyle>

namespace ui {

QIcon programIcon()
{
    static const QIcon icon = [] {
        QIcon i;
        for (const int size : {16, 24, 32, 48, 64}) {
            QPixmap p(size, size);
            p.fill(Qt::transparent);
            QPainter g(&p);
            g.setRenderHint(QPainter::Antialiasing);
            g.setPen(Qt::NoPen);
            g.setBrush(QColor(0x1f, 0x5f, 0xa8));
            g.drawRoundedRect(QRectF(0, 0, size, size), size / 6.0, size / 6.0);
            QFont f;
            f.setBold(true);
            f.setPixelSize(int(size * 0.52));
            g.setFont(f);
            g.setPen(Qt::white);
            g.drawText(QRect(0, 0, size, size), Qt::AlignCenter, QStringLiteral("R3"));
            g.end();
            i.addPixmap(p);
        }
        return i;
    }();
    return icon;
}


Panel::Panel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
}

SpeedButton::SpeedButton(const QString& caption, QWidget* parent) : QToolButton(parent)
{
    setText(caption);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

Frame::Frame(QWidget* parent) : QFrame(parent) {}

Notebook::Notebook(QWidget* parent) : QStackedWidget(parent) {}

QWidget* Notebook::addPage(const QString& name, QWidget* page)
{
    if (!page)
        page = new QWidget(this);
    page->setProperty("rulendoPage", name);
    // Only the active page counts for the notebook's size: a wide page never
    // makes a narrow one scroll.
    if (count() > 0)
        page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    addWidget(page);
    return page;
}

QWidget* Notebook::page(const QString& name) const
{
    for (int i = 0; i < count(); ++i)
        if (widget(i)->property("rulendoPage").toString() == name)
            return widget(i);
    return nullptr;
}

bool Notebook::setActivePage(const QString& name)
{
    QWidget* p = page(name);
    if (!p)
        return false;
    if (QWidget* old = currentWidget(); old && old != p)
        old->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    p->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setCurrentWidget(p);
    updateGeometry();
    return true;
}

QString Notebook::activePage() const
{
    return currentWidget() ? currentWidget()->property("rulendoPage").toString() : QString();
}

namespace {
class QuestionMarkEcho : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '?';
        if (hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};
} // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent)
{
    auto* style = new QuestionMarkEcho;
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}

void wipeLineEdit(QLineEdit* edit)
{
    if (!edit)
        return;
    QString typed = edit->text();   // shares the edit's buffer
    wipeText(typed);
    // setText, unlike clear(), drops the undo history.
    edit->setText(QString());
}

void setCaptionRed(QWidget* button, bool red)
{
    QPalette p = button->palette();
    const QPalette base = button->parentWidget() ? button->parentWidget()->palette() : QPalette();
    // Red only where the button can be used; a disabled button keeps the
    // disabled colour of its surroundings, red or not.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
        for (QPalette::ColorRole r : {QPalette::ButtonText, QPalette::WindowText})
            p.setColor(g, r, red ? colors::refusedText() : base.color(g, r));
    for (QPalette::ColorRole r : {QPalette::ButtonText, QPalette::WindowText})
        p.setColor(QPalette::Disabled, r, base.color(QPalette::Disabled, r));
    button->setPalette(p);
    button->setProperty("rulendoRed", red);
}

bool isCaptionRed(const QWidget* button) { return button->property("rulendoRed").toBool(); }

void setRefusedBackground(QWidget* w, bool refused)
{
    QPalette p = w->palette();
    const QPalette base = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    p.setColor(QPalette::Base, refused ? colors::refused() : base.color(QPalette::Base));
    w->setPalette(p);
    w->setProperty("rulendoRefused", refused);
}

void setReadOnlyBackground(QWidget* w, bool on)
{
    QPalette p = w->palette();
    const QPalette base = w->parentWidget() ? w->parentWidget()->palette() : QPalette();
    p.setColor(QPalette::Base, on ? colors::readOnly() : base.color(QPalette::Base));
    w->setPalette(p);
}

} // namespace ui

namespace ui {

void centreOnScreen(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->adjustSize();
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace ui
