#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include <QEventLoop>
#include <QPixmap>
#include <QPainter>
#include <QIcon>
#include <QGuiApplication>
#include <QScreen>
#include <QProxyStyle>
#include <QSignalBlocker>
#include <algorithm>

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

namespace {
// Room the text and the undo history of a password field have from the start.
constexpr qsizetype kPasswordRoom = 128;
} // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent)
{
    auto* style = new QuestionMarkEcho;
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
    // Every change adds an undo entry per character removed or inserted, and
    // one each for the selection and the step separating it from the last.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_entries = std::min<qsizetype>(m_entries + m_length + t.size() + 2, maxLength());
        m_length = t.size();
    });
    // Entries for a password from the start: the history never grows into a
    // new buffer while one is typed.
    fillHistory(2 * kPasswordRoom);
}

void PasswordEdit::fillHistory(qsizetype entries)
{
    const QSignalBlocker quiet(this);
    QString room;
    room.reserve(kPasswordRoom);
    // setText empties the history but keeps its buffer: inserting as many
    // characters as it can hold entries writes a harmless entry over each
    // one, and the history is emptied again. The text keeps the reserved room.
    setText(room);
    if (entries > 0) {
        insert(QString(entries, QChar(u'\0')));
        setText(room);
    }
    m_length = 0;
    m_entries = 0;
}

void PasswordEdit::wipe()
{
    QString typed = text();   // shares the field's buffer
    wipeText(typed);
    fillHistory(m_entries);
}

QVariant PasswordEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const QString shown = displayText();
    switch (query) {
    case Qt::ImSurroundingText:
        return shown;
    case Qt::ImTextBeforeCursor:
        return shown.left(cursorPosition());
    case Qt::ImTextAfterCursor:
        return shown.mid(cursorPosition());
    case Qt::ImCurrentSelection:
        return QString(selectionLength(), QLatin1Char('?'));
    default:
        return QLineEdit::inputMethodQuery(query);
    }
}

void wipeLineEdit(QLineEdit* edit)
{
    if (!edit)
        return;
    if (auto* password = qobject_cast<PasswordEdit*>(edit)) {
        password->wipe();
        return;
    }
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

void runAsPicker(QWidget* window, QEventLoop*& loop)
{
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowFlags(Qt::Dialog);
    window->setWindowModality(Qt::ApplicationModal);
    centreOnScreen(window);
    QEventLoop running;
    loop = &running;
    resetCursor();
    window->show();
    running.exec();
    loop = nullptr;
}

} // namespace ui
