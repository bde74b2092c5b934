/*
 * Fills page 49 of the report window and turns the employee selected there into a pay card, either
 * as a report preview or as a workbook. The menu command opens the window, builds the controls and
 * then reveals the workbook button. Both buttons start from the same reading of the active year's
 * data for the current employee; one lays it out for the preview, the other hands it to the
 * workbook export.
 */
#include "payroll_reports/windows/PayCardPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PayCard.h"
#include "payroll_reports/windows/RunList.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Grid.h"
#include "platform/workbook/Output.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
const char* const kCaption = "Novcani karton radnika";

void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("49"));
    // The print button doubles as the mark that the page is already built, so opening the window
    // again adds no second set of controls. A missing page is left alone.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn53")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u("Izveštaj: Novčani karton radnika"), p);
    heading->setObjectName(QStringLiteral("Label212"));
    auto* employees = EmployeeGrid(p, "DBGrid45");
    auto* titleLabel = new QLabel(u("Naslov:"), p);
    titleLabel->setObjectName(QStringLiteral("Label213"));
    auto* title = new QLineEdit(u("Novčani karton radnika"), p);
    title->setObjectName(QStringLiteral("Edit60"));
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn53"));
    print->setDefault(true);
    auto* excel = new QPushButton(u("Excel"), p);
    excel->setObjectName(QStringLiteral("BitBtn66"));
    excel->hide();
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(employees, 1, 0, 1, 3);
    grid->addWidget(titleLabel, 2, 0);
    grid->addWidget(title, 2, 1, 1, 2);
    grid->addWidget(excel, 3, 1);
    grid->addWidget(print, 3, 2);
    grid->setRowStretch(1, 1);
    // The window is the connection's context object, so the captured reference is not used once
    // the window is destroyed.
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { PrintPayCard(w); }); });
    QObject::connect(excel, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { ExportPayCard(w); }); });
}

} // namespace

void PrintPayCard(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    const auto who = CurrentEmployee();
    if (!p || !who)
        return;
    // Declared outside the block because the preview needs the report after the busy cursor's
    // scope has ended.
    std::unique_ptr<PayCardReport> card;
    {
        ui::BusyCursor busy;
        auto* title = w.findChild<QLineEdit*>(QStringLiteral("Edit60"));
        // The heading is whatever stands in the edit field, even an empty text; the caption serves
        // only if the field does not exist.
        card = PayCardLayout(ReadPayCard(*p->Firma, ActiveYear(), who->first), ProgramFirmHeader(),
                             title ? title->text() : u(kCaption), who->second);
    }
    w.ShowPreview([&] { report::preview(card->all(), u(kCaption)); });
}

void ExportPayCard(TIzvestaji1F&)
{
    TPodaciF* p = PodaciF();
    const auto who = CurrentEmployee();
    if (!p || !who)
        return;
    PayCardExport r;
    {
        ui::BusyCursor busy;
        r = ExportPayCardWorkbook(ReadPayCard(*p->Firma, ActiveYear(), who->first), who->second,
                                  workbook::templatesFolder(),
                                  QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }
    // An empty message means there is nothing to tell the user.
    if (!r.message.isEmpty())
        ui::interaction().information(r.message);
}

void InstallPayCardCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Novcanikartonradnika1"), [&main] {
        TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCaption), QStringLiteral("49"), 115);
        if (!w)
            return;
        buildPage(*w);
        // Has to follow buildPage, which creates this button hidden.
        w->findChild<QWidget*>(QStringLiteral("BitBtn66"))->show();
    });
}

} // namespace payroll_reports
