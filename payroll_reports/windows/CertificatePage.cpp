/*
 * Builds page 38 of the report window and turns its fields, with the register's current employee,
 * into a previewed certificate. The menu command opens the window and has the page built; the
 * button then runs PrintCertificate, which gathers the input, lets ComputeCertificate work out the
 * figures and CertificateLayout lay them out. The choice of employee is simply the current row of
 * the shared dataset ZaposleniStal, which the grid moves. Widgets are found again by object name,
 * so a name set while building must match the one looked up while printing.
 */
#include "payroll_reports/windows/CertificatePage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/Certificate.h"
#include "payroll_reports/windows/RunList.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/Grid.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
const char* const kCaption = "Potvrda o prosecnoj NETO plati";

db::Dataset* staff() { return TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal")); }

void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("38"));
    // The button marks a page already built. The command comes here at each opening, and a second
    // pass would put a second set of widgets on the page.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn41")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u("Izveštaj: Potvrda o prosecnoj NETO plati"), p);
    heading->setObjectName(QStringLiteral("Label150"));
    auto* employees = EmployeeGrid(p, "DBGrid29");
    auto* titleLabel = new QLabel(u("Naslov:"), p);
    auto* title = new QLineEdit(u("Potvrda o prosečnoj NETO plati"), p);
    title->setObjectName(QStringLiteral("Edit44"));
    auto* monthsLabel = new QLabel(u("za proteklih:"), p);
    auto* months = new QSpinBox(p);
    months->setObjectName(QStringLiteral("Edit45"));
    // A new spin box stands at 0, so printing before a number is entered asks for zero months.
    months->setRange(0, 100);
    auto* monthsUnit = new QLabel(u("meseci"), p);
    auto* purposeLabel = new QLabel(u("Potvrda se izdaje radi ostvarivanja prava na"), p);
    auto* purpose = new QLineEdit(u("podizanje kedita"), p);
    purpose->setObjectName(QStringLiteral("Edit46"));
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn41"));
    print->setDefault(true);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(employees, 1, 0, 1, 3);
    grid->addWidget(titleLabel, 2, 0);
    grid->addWidget(title, 2, 1, 1, 2);
    grid->addWidget(monthsLabel, 3, 0);
    grid->addWidget(months, 3, 1);
    grid->addWidget(monthsUnit, 3, 2);
    grid->addWidget(purposeLabel, 4, 0, 1, 3);
    grid->addWidget(purpose, 5, 0, 1, 3);
    grid->addWidget(print, 6, 2);
    grid->setRowStretch(1, 1);
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintCertificate(w); }); });
}

// Empty text stands for a missing firm row as well as for a missing column, so the layout gets a
// plain string either way.
QString firmField(const char* name)
{
    TPodaciF* p = PodaciF();
    if (!p || !p->AktFirma || !p->AktFirma->active() || p->AktFirma->isEmpty())
        return {};
    db::Field* f = p->AktFirma->findField(QString::fromLatin1(name));
    return f ? QString(f->asString()) : QString();
}

} // namespace

void PrintCertificate(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    db::Dataset* stal = staff();
    if (!p || !stal || !stal->active() || stal->isEmpty())
        return;
    auto* months = w.findChild<QSpinBox*>(QStringLiteral("Edit45"));
    CertificateInput in;
    in.employee = QString(stal->fieldByName(QStringLiteral("Sifra")).asString());
    in.employeeName = QString(stal->fieldByName(QStringLiteral("KomNaz1")).asString());
    // This column may be absent from the register; workPlace then keeps its initial value.
    if (db::Field* f = stal->findField(QStringLiteral("Naziv rad mesta")))
        in.workPlace = QString(f->asString());
    in.months = months->value();
    // The number serves the calculation, and the text carries the same entry as shown in the box.
    in.monthsTyped = months->text();
    in.purpose = w.findChild<QLineEdit*>(QStringLiteral("Edit46"))->text();
    CertificateFirm firm;
    firm.header = ProgramFirmHeader();
    in.firmName = firm.header.naziv;
    firm.ziroRacun = firm.header.racun;
    firm.web = firmField("Web strana");
    firm.email = firmField("Email");
    firm.seat = firmField("Mesto sedista");
    std::unique_ptr<CertificateReport> rep;
    {
        // The inner block ends the busy cursor before the preview opens; rep stands outside it to
        // outlive the block.
        ui::BusyCursor busy;
        const std::optional<Certificate> c = ComputeCertificate(*p->Firma, in);
        if (!c)
            return;   // no months: nothing to certify
        rep = CertificateLayout(*c, firm, w.findChild<QLineEdit*>(QStringLiteral("Edit44"))->text());
    }
    // The callback borrows rep by reference, so it has to run before this function returns.
    w.ShowPreview([&] { report::preview(*rep->report); });
}

void InstallCertificateCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Platnispisak2"), [&main] {
        if (TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCaption), QStringLiteral("38"), 108))
            buildPage(*w);
    });
}

} // namespace payroll_reports
