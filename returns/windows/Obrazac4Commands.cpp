#include "returns/windows/Obrazac4Commands.h"

#include <QCheckBox>
#include <QComboBox>
#include "platform/db/Errors.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Workbook.h"
#include "returns/Obrazac4Salaries.h"
#include "returns/Obrazac4Workbook.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/HelperUnosF.h"
#include "shell/windows/MenuTree.h"

namespace returns {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

void fillFailed(const QString& why)
{
    ui::interaction().error(u("Doslo je do greske. Kontaktirajte podrsku.\n") + why +
                            u("\nPodaci za Obrazac 4 su ostali kakvi su bili pre popunjavanja."));
}

// The layout in a copy of the template; a failure told, the table untouched.
void layOut(Obrazac4Layout layout, bool afterFill)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    ui::BusyCursor busy;
    const QString kept = afterFill ? u("\nPopunjeni podaci za Obrazac 4 su sačuvani.") : QString();
    try {
        ExportObrazac4Workbook(*p, layout, DefaultObrazac4Places());
    } catch (const db::Error& e) {
        ui::interaction().error(db::userMessage(e) + kept);
    } catch (const workbook::Error& e) {
        ui::interaction().error(e.message() + kept);
    }
}

} // namespace

void ExportObrazac4(Obrazac4Layout layout)
{
    if (const QString missing = Obrazac4TemplateMissing(DefaultObrazac4Places()); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return;
    }
    layOut(layout, false);
}

void AskObrazac4SalaryFill()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // the workbook ends the fill: without its template nothing is filled
    if (const QString missing = Obrazac4TemplateMissing(DefaultObrazac4Places()); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return;
    }
    TfrmHelperUnos& d = *frmHelperUnos();
    const QString mode = d.Mode, box = d.CheckBox1->text(), title = d.windowTitle();
    const bool dateShown = !d.Panel1->isHidden();
    d.setWindowTitle(u("Automatsko popunjvanje plata"));
    // the month and the part, no date
    for (QWidget* w : {static_cast<QWidget*>(d.Panel3), static_cast<QWidget*>(d.Label2), static_cast<QWidget*>(d.ComboBox1),
                       static_cast<QWidget*>(d.Label3), static_cast<QWidget*>(d.ComboBox2)})
        w->setVisible(true);
    d.Panel1->setVisible(false);
    d.ComboBox1->setCurrentIndex(QDate::currentDate().month() - 1);
    d.CheckBox1->setText(u("ukljuci 199"));
    d.CheckBox1->setChecked(false);
    d.CheckBox1->setVisible(true);
    d.Mode.clear();
    const bool accepted = d.Execute();
    const bool with199 = d.CheckBox1->isChecked();
    d.CheckBox1->setVisible(false);
    d.CheckBox1->setChecked(false);
    d.CheckBox1->setText(box);
    d.setWindowTitle(title);
    d.Panel1->setVisible(dateShown);
    d.Mode = mode;
    if (!accepted)
        return;
    const int month = d.ComboBox1->currentIndex(), part = d.ComboBox2->currentIndex();
    if (part < 0) {
        ui::interaction().information(u("Morate izabrati deo za koji je obracunata plata"));
        return;
    }
    PppPdPeriod period;
    period.month = month >= 12 ? 12 : month + 1;
    period.previousDecember = month >= 12;
    period.year = p->ActivatedYear();
    try {
        ui::BusyCursor busy;
        FillObrazac4Salaries(*p, period,
                             part == 0 ? Obrazac4Part::Part1 : part == 1 ? Obrazac4Part::Part2 : Obrazac4Part::BothParts,
                             with199);
    } catch (const db::Error& e) {
        fillFailed(db::userMessage(e));
        return;
    }
    layOut(Obrazac4Layout::PerPerson, true);
}

void InstallObrazac4Commands(TGlavnaF& main)
{
    shell::SetCommands(main,
                       {"Obrazac4poslednjipopunjeni1", "Obrazac4poslednjipopunjeni2", "Obrazac4poslednjipopunjeni3",
                        "Obrazac4poslednjipopunjeni4", "Obrazac4poslednjipopunjeni5", "Obrazac4poslednjipopunjeni6"},
                       [] { ExportObrazac4(Obrazac4Layout::PerPerson); });
    shell::SetCommands(main,
                       {"Obrazac4bezsumiranjaposlednjipopunjeni1", "Obrazac4bezsumiranjaposlednjipopunjeni2",
                        "Obrazac4bezsumiranjaposlednjipopunjeni3", "Obrazac4bezsumiranjaposlednjipopunjeni4",
                        "Obrazac4bezsumiranjaposlednjipopunjeni5", "Obrazac4bezsumiranjaposlednjipopunjeni6"},
                       [] { ExportObrazac4(Obrazac4Layout::Detail); });
    shell::SetCommands(main,
                       {"Obrazac4rekapitulacijaposlednjipopunjeni1", "Obrazac4rekapitulacijaposlednjipopunjeni2",
                        "Obrazac4rekapitulacijaposlednjipopunjeni3", "Obrazac4rekapitulacijaposlednjipopunjeni4",
                        "Obrazac4rekapitulacijaposlednjipopunjeni5", "Obrazac4rekapitulacijaposlednjipopunjeni6"},
                       [] { ExportObrazac4(Obrazac4Layout::Recap); });
    shell::SetCommands(main, {"Automatskopopunjvanjeplata2", "Automatskopopunjvanjeplata3"}, [] { AskObrazac4SalaryFill(); });
}

} // namespace returns
