/*
 * Lays out the splash window and keeps it painted while the start-up code works without returning
 * to the event loop. The constructor builds everything and centres the window; the caller then
 * alternates SetStatus() and Advance(). Both process pending events themselves, since nothing else
 * would repaint the window between two stages.
 */
#include "shell/windows/NajavnaF.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>
#include "platform/core/Paths.h"
#include "shell/Jpeg.h"

TNajavnaF::TNajavnaF(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_bar(new QProgressBar(this)), m_status(new QLabel(QStringLiteral("inicijalizacija programa...."), this))
{
    setObjectName(QStringLiteral("NajavnaF"));
    setWindowTitle(QStringLiteral("Hvala na poverenju i srecan rad!"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    const QImage img = shell::LoadJpeg(core::resolvePath(core::joinPath(core::programFolder(), QStringLiteral("Slike"),
                                                                         QStringLiteral("Najava.jpg"))));
    // A picture that cannot be loaded does not stop the start-up; an empty area of 480 by 260
    // keeps the window's shape.
    if (!img.isNull())
        picture->setPixmap(QPixmap::fromImage(img));
    else
        picture->setMinimumSize(480, 260);
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    auto* names = new QHBoxLayout;
    names->setContentsMargins(12, 6, 12, 6);
    auto* product = new QLabel(QStringLiteral("Rulendo"), this);
    product->setObjectName(QStringLiteral("Label1"));
    QFont big = product->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 4);
    product->setFont(big);
    auto* version = new QLabel(QStringLiteral("verzija: 6.67"), this);
    version->setObjectName(QStringLiteral("Label2"));
    names->addWidget(product);
    names->addStretch();
    names->addWidget(version);
    layout->addLayout(names);

    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 105);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setMaximumHeight(14);
    layout->addWidget(m_bar);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* bottom = new QHBoxLayout(panel);
    bottom->setContentsMargins(8, 4, 8, 4);
    auto* footer = new QLabel(QStringLiteral("Velmora Rulendo 3"), panel);
    footer->setObjectName(QStringLiteral("Label3"));
    auto* caption = new QLabel(QStringLiteral("Trenutni status:"), panel);
    caption->setObjectName(QStringLiteral("Label4"));
    // The label is created in the initializer list, before the panel exists, and moves under the
    // panel here.
    m_status->setParent(panel);
    m_status->setObjectName(QStringLiteral("Label5"));
    bottom->addWidget(footer);
    bottom->addStretch();
    bottom->addWidget(caption);
    bottom->addWidget(m_status);
    layout->addWidget(panel);

    // Centring needs the final size, so the window is fitted to its contents first. With a free
    // area of 1920 by 1040 at the origin and a window of 500 by 400, the top left corner lands at
    // 959-249, 519-199, that is 710, 320.
    adjustSize();
    // Without a primary screen the window system chooses the position.
    if (QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TNajavnaF::SetStatus(const QString& text)
{
    m_status->setText(text);
    // repaint() draws the label at once, where setText() alone would only schedule it.
    m_status->repaint();
    // Clicks and keys stay queued during the start-up, so no handler for them runs in the middle
    // of a stage.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TNajavnaF::Advance(int by)
{
    // QProgressBar ignores a value above its maximum, so the sum is capped: at 90 of 105 a step of
    // 30 fills the bar, where an uncapped 120 would leave it at 90.
    m_bar->setValue(qMin(m_bar->maximum(), m_bar->value() + by));
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
