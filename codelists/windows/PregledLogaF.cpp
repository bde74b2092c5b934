/*
 * Builds a read-only text view with a delete and a return button under it, and refills the view
 * through FormActivate each time the window is activated. Nothing is kept between activations, so
 * lines logged while the window was in the background appear once it is active again. Deleting
 * empties the view by hand, since no reload follows the click.
 */
#include "codelists/windows/PregledLogaF.h"
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include "platform/ui/ChildWindows.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/Messages.h"

TPregledLogaF::TPregledLogaF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PregledLogaF"));
    auto* layout = new QVBoxLayout(this);
    RichEdit1 = new QPlainTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: rgb(255, 244, 206); }"));
    layout->addWidget(RichEdit1, 1);
    auto* panel = new ui::Panel(this);
    auto* pl = new QHBoxLayout(panel);
    BitBtn1 = new ui::PushButton(QStringLiteral("Brisanje Log fajla"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new ui::PushButton(QStringLiteral("Povratak"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    pl->addWidget(BitBtn1);
    pl->addStretch();
    pl->addWidget(BitBtn2);
    layout->addWidget(panel);
    ui::setCancelButton(this, BitBtn2);
    connect(BitBtn1, &QPushButton::clicked, this, &TPregledLogaF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    ui::onActivation(this, [this] { FormActivate(); });
    resize(640, 420);
}

void TPregledLogaF::FormActivate()
{
    // The constructor sets no caption, so an activation loads nothing until the window has been
    // given this exact title.
    if (windowTitle() != QLatin1String("Pregled Log fajla"))
        return;
    // a log of years is shown by its last lines only (shell::LogTail)
    RichEdit1->setPlainText(shell::LogTail());
    // After setPlainText the cursor is at the start, so it is moved to bring the newest lines into
    // view.
    RichEdit1->moveCursor(QTextCursor::End);
}

void TPregledLogaF::BitBtn1Click()
{
    QFile::remove(shell::LogFilePath());   // a file another program holds stays: nothing is said
    RichEdit1->clear();
}
