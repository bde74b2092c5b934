/*
 * Offers the list of job positions for print from two places that end in one path. The menu
 * command opens page 35 and builds it on first use, and its button refreshes the shared dataset
 * RadMesta and passes it with the typed title to codelists::PrintWorkPlaces. The print handler of
 * the code-list window is wrapped so that the list of this name runs the same menu command.
 */
#include "payroll_reports/windows/JobListPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "codelists/IzvSifF.h"
#include "codelists/windows/Univer1F.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/windows/GlavnaF.h"

namespace payroll_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("35"));
    // An existing button means the page stands already, so a title the user typed survives a
    // second opening.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn36")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u("Izveštaj: Popis radnih mesta"), p);
    heading->setObjectName(QStringLiteral("Label136"));
    auto* title = new QLineEdit(u("Popis radnih mesta"), p);
    title->setObjectName(QStringLiteral("Edit40"));
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn36"));
    print->setDefault(true);
    grid->addWidget(heading, 0, 0, 1, 2);
    grid->addWidget(new QLabel(u("Naslov:"), p), 1, 0);
    grid->addWidget(title, 1, 1);
    grid->addWidget(print, 2, 1, Qt::AlignRight);
    grid->setRowStretch(3, 1);
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintJobList(w); }); });
}

} // namespace

void PrintJobList(TIzvestaji1F& w)
{
    db::Dataset* radMesta = TIzvestaji1F::Shared(QStringLiteral("RadMesta"));
    if (!radMesta || !radMesta->active())
        return;
    ui::BusyCursor busy;
    radMesta->refresh();   // the holders of each place as of now
    auto* title = w.findChild<QLineEdit*>(QStringLiteral("Edit40"));
    // An absent title field gives an empty title, and the print goes on.
    const QString t = title ? title->text() : QString();
    w.ShowPreview([&] { codelists::PrintWorkPlaces(*radMesta, t); });
}

void InstallJobListCommand(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Popisradnihmesta2"), [&main] {
        if (TIzvestaji1F* w = TIzvestaji1F::Open(main, u("Ispis popisa radnih mesta"), QStringLiteral("35"), 71))
            buildPage(*w);
    });
}

void InstallJobListPrint()
{
    // The earlier handler is copied into the closure, so handlers form a chain and the one
    // installed last is asked first. Installing this twice would only add a link that passes other
    // lists on.
    auto before = TUniver1F::printHandler;
    TUniver1F::printHandler = [before](TUniver1F& list) {
        // The window title tells the lists apart, so it must match this text letter for letter.
        if (list.windowTitle() != u("Popis radnih mesta")) {
            if (before)
                before(list);
            return;
        }
        if (TGlavnaF* main = TGlavnaF::instance())
            main->RunCommand(QStringLiteral("Popisradnihmesta2"));
    };
}

} // namespace payroll_reports
