/*
 * Builds the contract PPP page inside the shared report window and runs its three outputs. The
 * menu command opens the window on page "56" and adds the panel if it is not there yet. Each
 * button then reads the year and the chosen residents afresh and passes them to the row, workbook
 * or CSV routines, so the combo box on the page is the only state kept between clicks.
 */
#include "returns/windows/ContractPppPage.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "contracts/ContractForms.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/core/Paths.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "returns/PppAnnual.h"
#include "returns/PppContracts.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace returns {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kCaption = "PPP-obrazac";

payroll_reports::Residents residentsOf(TIzvestaji1F& w)
{
    // The combo box is found by object name, since the window's class does not know it; the name
    // must match the one given in buildPage. Without it an empty text is passed on.
    auto* c = w.findChild<QComboBox*>(QStringLiteral("ComboBox29"));
    return PppResidents(c ? c->currentText() : QString());
}

int yearOf(TPodaciF& p) { return p.ActivatedYear(); }

QPushButton* button(QWidget* parent, const char* name, const char* text, TIzvestaji1F& w, void (*f)(TIzvestaji1F&))
{
    auto* b = new QPushButton(u(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    // The window is the context object, so Qt drops the connection when it is destroyed and the
    // captured reference is not used afterwards.
    QObject::connect(b, &QPushButton::clicked, &w, [&w, f] { ui::guarded([&w, f] { f(w); }); });
    return b;
}

void buildPage(TIzvestaji1F& w)
{
    QWidget* page = w.Page(QStringLiteral("56"));
    // The panel's name marks a page already built; without this test, opening the command on the
    // same window again would add a second panel.
    if (!page || page->findChild<QWidget*>(QStringLiteral("PanelPPPUgovori")))
        return;
    auto* panel = new QWidget(page);
    panel->setObjectName(QStringLiteral("PanelPPPUgovori"));
    auto* grid = new QGridLayout(panel);
    auto* heading = new QLabel(u("Izveštaj: PPP-obrazac"), panel);
    heading->setObjectName(QStringLiteral("Label230"));
    auto* residents = new QComboBox(panel);
    residents->setObjectName(QStringLiteral("ComboBox29"));
    residents->addItems({u("sva lica"), u("rezidenti"), u("nerezidenti")});
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(new QLabel(u("Lica:"), panel), 1, 0);
    grid->addWidget(residents, 1, 1, 1, 2);
    grid->addWidget(button(panel, "BitBtn64", "Ispis", w, &PrintContractPpp), 2, 0);
    grid->addWidget(button(panel, "BitBtn25", "Excel", w, &ExportContractPppWorkbook), 2, 1);
    grid->addWidget(button(panel, "BitBtn65", "Elektronski oblik PPP obrasca", w, &WriteContractPppFile), 2, 2);
    grid->setRowStretch(3, 1);
    // A widget can hold one layout, so an existing one is reused and a new one is made only when
    // there is none.
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    if (!layout)
        layout = new QVBoxLayout(page);
    layout->addWidget(panel);
}

void open(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCaption), QStringLiteral("56"), 144);
    if (w)
        buildPage(*w);
}

} // namespace

void PrintContractPpp(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // The layout is given a pointer to these rows, so they are declared before it and outlive it.
    // The values added below follow the order of these column names.
    report::TableSource rows({u("KomNaz"), u("Kucna adresa"), u("Opstina"), u("JMBG"), u("sumOP"), u("sumPD"),
                              u("sumPIO"), u("sumPFZ")});
    std::unique_ptr<report::Report> layout;
    {
        ui::BusyCursor busy;
        for (const PppContractRow& r : PppContractRows(*p, yearOf(*p), residentsOf(w)))
            rows.addRow({r.surname + u' ' + r.name, r.address, r.municipality, r.jmbg, r.taxable.toDouble(),
                         r.tax.toDouble(), r.pio.toDouble(), r.health.toDouble()});
        layout = contracts::PppUgovoriLayout(&rows);
    }
    // By now the inner block has ended the busy cursor, so it does not stay on during the preview.
    w.ShowPreview([&] { report::preview(*layout); });
}

void ExportContractPppWorkbook(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const QString templates = workbook::templatesFolder();
    if (const QString missing = PppContractsTemplateMissing(templates); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return;
    }
    ui::BusyCursor busy;
    ExportPppContractsWorkbook(*p, yearOf(*p), residentsOf(w), templates,
                               core::joinPath(core::programFolder(), QStringLiteral("PPP")));
}

void WriteContractPppFile(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const QString path = ui::interaction().saveFile(
        {u("Snimanje"), QDir::homePath(), QStringLiteral("Deo3.csv"), QStringLiteral("*.csv"), QStringLiteral("csv"), true});
    // An empty path means that no file was chosen; nothing is read or written then.
    if (path.isEmpty())
        return;
    ui::BusyCursor busy;
    WritePppCsv(path, PppContractsCsv(*p, yearOf(*p), residentsOf(w)));
    ui::announceSaved(path);
}

void InstallContractPppCommand(TGlavnaF& main)
{
    // The command keeps a reference to the main window, which must therefore outlive it.
    main.SetCommand(QStringLiteral("PPPobrazac1"), [&main] { open(main); });
}

} // namespace returns
