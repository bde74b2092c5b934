/*
 * Shows one shared, modeless progress dialog for batch work, with a drawn copy animation above the
 * bar. The dialog's own events drive the animation: activation starts a timer, each tick advances
 * a frame and asks for a repaint, and deactivation or hiding stops it. Showing the dialog centres
 * it and returns the bar to zero; from then on the caller moves the bar. Ticks and repaints arrive
 * through the event loop, so a long loop has to process events for the sheet to move.
 */
#include "platform/ui/PrenosAnim.h"

#include <QApplication>
#include <QBasicTimer>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int kFrames = 24;
constexpr int kFrameMs = 60;

QPointer<TPrenosAnim>& instance()
{
    // The pointer turns null when the dialog is destroyed, for instance together with its owner,
    // so PrenosAnim() then builds a new one.
    static QPointer<TPrenosAnim> w;
    return w;
}

void folder(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + r.height() * 0.18);
    path.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.18);
    path.lineTo(r.left() + r.width() * 0.46, r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(c);
    p.drawPath(path);
}

} // namespace

CopyAnimation::CopyAnimation(QWidget* parent) : QWidget(parent), m_timer(new QBasicTimer)
{
    setObjectName(QStringLiteral("Animate1"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

CopyAnimation::~CopyAnimation() { delete m_timer; }

QSize CopyAnimation::sizeHint() const { return {272, 60}; }

void CopyAnimation::start()
{
    if (!m_timer->isActive())
        m_timer->start(kFrameMs, this);
}

void CopyAnimation::stop() { m_timer->stop(); }

bool CopyAnimation::running() const { return m_timer->isActive(); }

void CopyAnimation::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != m_timer->timerId())
        return QWidget::timerEvent(e);
    // Frames run from 0 to 23 and wrap, so one flight takes 24 * 60 = 1440 ms.
    m_frame = (m_frame + 1) % kFrames;
    update();
}

void CopyAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor yellow(234, 196, 88);
    const qreal h = height() - 8;
    const QRectF from(8, 4 + h * 0.3, h * 0.9, h * 0.7);
    const QRectF to(width() - 8 - h * 0.9, 4 + h * 0.3, h * 0.9, h * 0.7);
    folder(p, from, yellow);
    folder(p, to, yellow);
    // The sheet travels on an arc from the first folder into the second.
    const qreal t = qreal(m_frame) / (kFrames - 1);
    const qreal x0 = from.center().x(), x1 = to.center().x();
    const qreal x = x0 + (x1 - x0) * t;
    const qreal base = from.top() + h * 0.15;
    // The factor 4t(1 - t) is 0 at both ends and near 1 halfway, which gives the arc. With h = 52,
    // base is 27.4 and y rises to about 16.4, which puts the sheet's top edge about 6 pixels below
    // the widget's.
    const qreal y = base - (base - 6 - h * 0.2) * 4 * t * (1 - t);
    const QRectF sheet(x - h * 0.16, y - h * 0.2, h * 0.32, h * 0.4);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(120, 140, 200), 1));
    for (int i = 1; i <= 3; ++i) {
        const qreal ly = sheet.top() + sheet.height() * i / 4.0;
        p.drawLine(QPointF(sheet.left() + 2, ly), QPointF(sheet.right() - 2, ly));
    }
}

TPrenosAnim* PrenosAnim()
{
    if (!instance())
        instance() = new TPrenosAnim(nullptr);
    return instance();
}

void CreatePrenosAnim(QWidget* owner)
{
    if (instance() && instance()->parentWidget() == owner)
        return;
    // A window made earlier for another owner, or without one, is replaced, so pointers taken from
    // PrenosAnim() before this call must not be kept.
    delete instance().data();
    instance() = new TPrenosAnim(owner);
}

} // namespace ui

TPrenosAnim::TPrenosAnim(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      Animate1(new ui::CopyAnimation(this)), ProgressBar1(new QProgressBar(this)), m_caption(new QLabel(this))
{
    setObjectName(QStringLiteral("PrenosAnim"));
    // The label has to exist already: changing the title reaches event() at once, which writes to
    // m_caption.
    setWindowTitle(QStringLiteral("Pakovanje podataka u toku ..."));
    setModal(false);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, kDefaultMaximum);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // The caption is repeated inside: the text stays in sight also where the
    // window system draws no title bar.
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setText(windowTitle());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_caption);
    lay->addWidget(Animate1);
    lay->addWidget(ProgressBar1);
    // As large as its content: a long caption widens it.
    lay->setSizeConstraint(QLayout::SetFixedSize);
    Animate1->setMinimumWidth(320);
}

void TPrenosAnim::FormShow() { ProgressBar1->setValue(0); }

void TPrenosAnim::FormActivate() { Animate1->start(); }

void TPrenosAnim::FormDeactivate() { Animate1->stop(); }

void TPrenosAnim::showEvent(QShowEvent* e)
{
    // Centred on the owner, or on the screen without one.
    const QRect area = parentWidget() ? parentWidget()->window()->frameGeometry()
                       : screen()     ? screen()->availableGeometry()
                                      : QRect();
    // With the area's centre at (960, 540) and a dialog of 340 x 120, whose own centre is (169,
    // 59), the window moves to (791, 481).
    if (area.isValid())
        move(area.center() - rect().center());
    // A bar value set before the window is shown is lost here, so it has to be set after show().
    FormShow();
    QDialog::showEvent(e);
}

// Hide is handled like deactivation, so the timer does not go on ticking for a hidden window.
bool TPrenosAnim::event(QEvent* e)
{
    const bool r = QDialog::event(e);
    if (e->type() == QEvent::WindowTitleChange)
        m_caption->setText(windowTitle());
    else if (e->type() == QEvent::WindowActivate)
        FormActivate();
    else if (e->type() == QEvent::WindowDeactivate || e->type() == QEvent::Hide)
        FormDeactivate();
    return r;
}

// A spontaneous event comes from the window system, such as a close command of the window manager;
// close() called in the program is not spontaneous and goes through.
void TPrenosAnim::closeEvent(QCloseEvent* e)
{
    // Only its caller hides it.
    if (e->spontaneous())
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void TPrenosAnim::keyPressEvent(QKeyEvent* e)
{
    // Escape would hide it in the middle of the work.
    if (e->key() == Qt::Key_Escape)
        e->accept();
    else
        QDialog::keyPressEvent(e);
}
