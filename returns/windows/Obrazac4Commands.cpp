#include "returns/windows/Obrazac4Commands.h"

#include <QCheckBox>
#include <QComboBox>
#include "platform/db/Errors.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "returns/Obrazac4Salaries.h"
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

} // namespace

void AskObrazac4SalaryFill()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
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
    ui::BusyCursor busy;
    try {
        FillObrazac4Salaries(*p, period,
                             part == 0 ? Obrazac4Part::Part1 : part == 1 ? Obrazac4Part::Part2 : Obrazac4Part::BothParts,
                             with199);
    } catch (const db::Error& e) {
        fillFailed(db::userMessage(e));
    }
}

void InstallObrazac4Commands(TGlavnaF& main)
{
    shell::SetCommands(main, {"Automatskopopunjvanjeplata2", "Automatskopopunjvanjeplata3"}, [] { AskObrazac4SalaryFill(); });
}

} // namespace returns
