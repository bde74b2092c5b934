/*
 * Builds the window that starts an Excel export and runs the chosen area from it. The constructor
 * lays out the controls with the period fields hidden, and Configure then ties the window to an
 * AreaCommand and shows those fields if the command asks for a period. The export button reads
 * that command and the typed texts, runs the area through an AreaRun and reports the result. Until
 * Configure has been called, the button does nothing.
 */
#include "exchange/windows/EksportPodatakaF.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include "platform/ui/Application.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace exchange {

namespace {

// Returns the pointer it was given, with its type kept, so a widget can be created, named and
// assigned in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

TfrmEksportPodataka::TfrmEksportPodataka(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmEksportPodataka"));
    Notebook1 = named(new ui::Notebook(this), "Notebook1");
    QWidget* page = Notebook1->addPage(QStringLiteral("Excel"));
    Label37 = named(new QLabel(page), "Label37");
    Label37->setStyleSheet(QStringLiteral("font-weight: bold; text-decoration: underline"));
    Label44 = named(new QLabel(QStringLiteral("Zarade zakljucno sa godinom: "), page), "Label44");
    Edit7 = named(new QLineEdit(page), "Edit7");
    Label45 = named(new QLabel(QStringLiteral("Zarade zakljucno sa mesecom: "), page), "Label45");
    Edit8 = named(new QLineEdit(page), "Edit8");
    Label44->setBuddy(Edit7);
    Label45->setBuddy(Edit8);
    btnIzvoz1 = named(new ui::PushButton(QStringLiteral("Izvoz"), page), "btnIzvoz1");
    // Hidden until Configure knows whether the command needs a period.
    for (QWidget* w : {static_cast<QWidget*>(Label44), static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Label45),
                       static_cast<QWidget*>(Edit8)})
        w->hide();
    auto* g = new QGridLayout(page);
    g->addWidget(Label37, 0, 0, 1, 3);
    g->addWidget(Label44, 1, 0);
    g->addWidget(Edit7, 1, 1);
    g->addWidget(Label45, 2, 0);
    g->addWidget(Edit8, 2, 1);
    g->addWidget(btnIzvoz1, 3, 1);
    g->setColumnStretch(2, 1);
    g->setRowStretch(4, 1);

    auto* panel = named(new ui::Panel(this), "Panel1");
    btnPovratak = named(new ui::PushButton(QStringLiteral("Povratak"), panel), "btnPovratak");
    auto* p = new QHBoxLayout(panel);
    p->addStretch();
    p->addWidget(btnPovratak);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Notebook1, 1);
    l->addWidget(panel);
    resize(520, 220);

    ui::setDefaultButton(this, btnIzvoz1);
    ui::setCancelButton(this, btnPovratak);
    ui::onClickGuarded(btnIzvoz1, this, &TfrmEksportPodataka::btnIzvoz1Click);
    connect(btnPovratak, &QPushButton::clicked, this, &QWidget::close);
}

void TfrmEksportPodataka::Configure(const AreaCommand& command, int activeYear)
{
    // Keeps the address, not a copy, so the command has to outlive its use by this window.
    m_command = &command;
    Notebook1->setActivePage(QStringLiteral("Excel"));
    for (QWidget* w : {static_cast<QWidget*>(Label44), static_cast<QWidget*>(Edit7), static_cast<QWidget*>(Label45),
                       static_cast<QWidget*>(Edit8)})
        w->setVisible(command.asksPeriod);
    // Just the year is proposed. The month field keeps whatever it holds, which at first is
    // nothing, so the user has to fill it in.
    Edit7->setText(QString::number(activeYear));
    // The heading copies the window title, so the title must be set before this call.
    Label37->setText(windowTitle());
}

void TfrmEksportPodataka::btnIzvoz1Click()
{
    if (!m_command)
        return;
    // Catches fields left empty; a text of blanks passes here, since nothing is trimmed. Commands
    // without a period skip the check, as their fields are hidden.
    if (m_command->asksPeriod && (Edit7->text().isEmpty() || Edit8->text().isEmpty())) {
        ui::interaction().information(QStringLiteral("Morate popuniti polja Zarade zakljucno sa godinom i mesecom"));
        return;
    }
    QString done;
    {
        AreaRun run(*PodaciF());   // its progress window goes before the message
        RunArea(run, m_command->area, Edit7->text(), Edit8->text());
        // The text is copied out while run still exists, because the message is shown after the
        // block has ended. An exception from RunArea skips both this line and the message.
        done = run.completionText();
    }
    ui::interaction().information(done);
}

} // namespace exchange
