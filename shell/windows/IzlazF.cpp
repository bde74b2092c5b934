/*
 * Asks how to leave the program and turns the three buttons into the result codes Yes, No and
 * Cancel. Two buttons only close the dialog with their code and leave the action to the caller of
 * Execute(). The middle one does its work here: it runs the sign-in while exec() is still on the
 * stack, and ends the program when nobody signs in.
 */
#include "shell/windows/IzlazF.h"
#include <QHBoxLayout>
#include <QPushButton>
#include "platform/ui/core/Interaction.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/Messages.h"

TIzlazF::TIzlazF(TGlavnaF* main) : QDialog(main), m_main(main)
{
    setObjectName(QStringLiteral("IzlazF"));
    setWindowTitle(QStringLiteral("Velmora Rulendo 3"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    BitBtn1 = new QPushButton(QStringLiteral("Povratak u program"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Povratak u program"));
    BitBtn2 = new QPushButton(QStringLiteral("Povratak na identifikaciju"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Povratak na identifikaciju korisnika (program trazi novu identifikaciju)"));
    BitBtn3 = new QPushButton(QStringLiteral("Izlaz iz programa"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setToolTip(QStringLiteral("Kraj rada sa programom."));
    BitBtn3->setDefault(true);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setMinimumSize(170, 36);
        b->setStatusTip(b->toolTip());
    }
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(ui::Cancel); });
    connect(BitBtn2, &QPushButton::clicked, this, &TIzlazF::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(ui::Yes); });
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(BitBtn1);
    layout->addWidget(BitBtn2);
    layout->addWidget(BitBtn3);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

int TIzlazF::Execute()
{
    const int r = exec();
    // Escape closes the dialog with 0, which is none of the three codes, so everything except Yes
    // and No is turned into Cancel.
    return r == ui::Yes || r == ui::No ? r : int(ui::Cancel);
}

void TIzlazF::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The focus is set again at every showing, or a reused dialog would keep it on the button
    // pressed last.
    BitBtn3->setFocus();
}

void TIzlazF::BitBtn2Click()
{
    shell::WriteLog(QStringLiteral("Povratak na identifikacionu formu."));
    // Hiding takes the dialog off the screen during the sign-in and asks the exec() loop to stop.
    // exec() can return only after this handler does, so the done() below still sets its result in
    // time.
    hide();
    const bool signedIn = m_main->signIn()->Run();
    done(ui::No);
    // The result is No whether or not the sign-in succeeded; a refused sign-in is acted on here,
    // after the dialog has closed.
    if (!signedIn)
        m_main->EndProgram();
}
