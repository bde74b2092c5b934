#include "returns/windows/Obrazac4Commands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <optional>
#include "platform/db/Errors.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Workbook.h"
#include "contracts/ContractsDM.h"
#include "platform/db/Dataset.h"
#include "returns/Obrazac4Benefits.h"
#include "returns/Obrazac4Contracts.h"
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

// The layout in a copy of the template (of `rows` when given, else of what the
// table holds); a failure told, the table untouched.
void layOut(Obrazac4Layout layout, const std::optional<QList<QVariantList>>& rows = std::nullopt)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    ui::BusyCursor busy;
    const QString kept = rows ? u("\nPopunjeni podaci za Obrazac 4 su sačuvani.") : QString();
    try {
        if (rows)
            ExportObrazac4Workbook(*p, layout, DefaultObrazac4Places(), *rows);
        else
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
    layOut(layout);
}

namespace {

// The dialog's answer: the place in the month list and in the part list.
struct MonthAnswer {
    int month = 0;   // 0 "januar" .. 12 "decembar (prosla godina)"
    int part = -1;   // 0 "Prvi deo", 1 "Drugi deo", 2 "Oba dela ili plata iz jednog dela"
    bool with199 = false;
};

// The shared dialog as the form 4 period dialog: today's month, the part list
// only for the salaries, "ukljuci 199" unticked when asked; afterwards the
// part list and its label shown again and the rest put back. None when
// cancelled, or when there is no data module or template (told).
std::optional<MonthAnswer> askMonth(const char* title, bool withPart, bool ask199)
{
    if (!PodaciF())
        return std::nullopt;
    // the workbook ends the fill: without its template nothing is filled
    if (const QString missing = Obrazac4TemplateMissing(DefaultObrazac4Places()); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return std::nullopt;
    }
    TfrmHelperUnos& d = *frmHelperUnos();
    const QString mode = d.Mode, box = d.CheckBox1->text(), caption = d.windowTitle();
    const bool dateShown = !d.Panel1->isHidden();
    d.setWindowTitle(u(title));
    for (QWidget* w : {static_cast<QWidget*>(d.Panel3), static_cast<QWidget*>(d.Label2), static_cast<QWidget*>(d.ComboBox1)})
        w->setVisible(true);
    d.Label3->setVisible(withPart);
    d.ComboBox2->setVisible(withPart);
    d.Panel1->setVisible(false);
    d.ComboBox1->setCurrentIndex(QDate::currentDate().month() - 1);
    d.CheckBox1->setText(u("ukljuci 199"));
    d.CheckBox1->setChecked(false);
    d.CheckBox1->setVisible(ask199);
    d.Mode.clear();
    const bool accepted = d.Execute();
    MonthAnswer a;
    a.with199 = ask199 && d.CheckBox1->isChecked();
    d.CheckBox1->setVisible(false);
    d.CheckBox1->setChecked(false);
    d.CheckBox1->setText(box);
    d.Label3->setVisible(true);
    d.ComboBox2->setVisible(true);
    d.setWindowTitle(caption);
    d.Panel1->setVisible(dateShown);
    d.Mode = mode;
    if (!accepted)
        return std::nullopt;
    a.month = d.ComboBox1->currentIndex();
    a.part = d.ComboBox2->currentIndex();
    return a;
}

PppPdPeriod periodOf(const MonthAnswer& a)
{
    PppPdPeriod period;
    period.month = a.month >= 12 ? 12 : a.month + 1;
    period.previousDecember = a.month >= 12;
    period.year = PodaciF()->ActivatedYear();
    return period;
}

// The fill, then the per-person workbook of the rows it wrote (read in the
// fill's own write, so another workstation's fill cannot take their place); a
// failed fill told, the table as it was.
void fillAndLayOut(const std::function<void()>& fill)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    QList<QVariantList> rows;
    try {
        ui::BusyCursor busy;
        rows = FillObrazac4AndRead(*p, Obrazac4Layout::PerPerson, fill);
    } catch (const db::Error& e) {
        fillFailed(db::userMessage(e));
        return;
    }
    layOut(Obrazac4Layout::PerPerson, rows);
}

void askBenefitFill(const char* title, Obrazac4Benefit kind)
{
    if (const std::optional<MonthAnswer> a = askMonth(title, false, false))
        fillAndLayOut([&] { FillObrazac4Benefits(*PodaciF(), periodOf(*a), kind); });
}

} // namespace

void AskObrazac4SalaryFill()
{
    const std::optional<MonthAnswer> a = askMonth("Automatsko popunjvanje plata", true, true);
    if (!a)
        return;
    if (a->part < 0) {
        ui::interaction().information(u("Morate izabrati deo za koji je obracunata plata"));
        return;
    }
    const Obrazac4Part part = a->part == 0 ? Obrazac4Part::Part1 : a->part == 1 ? Obrazac4Part::Part2 : Obrazac4Part::BothParts;
    fillAndLayOut([&] { FillObrazac4Salaries(*PodaciF(), periodOf(*a), part, a->with199); });
}

void AskObrazac4MaternityFill()
{
    askBenefitFill("Automatsko popunjvanje porodiljsko odsustvo", Obrazac4Benefit::Maternity);
}

void AskObrazac4SickLeaveFill()
{
    askBenefitFill("Automatsko popunjvanje bolovanja preko 30 dana", Obrazac4Benefit::SickLeave);
}

void AskObrazac4ContractFill()
{
    // the month list's place: "decembar (prosla godina)" is 13, which no payment month is
    if (const std::optional<MonthAnswer> a = askMonth("Automatsko popunjavanje ugovora", false, false))
        fillAndLayOut([&] { FillObrazac4Contracts(*PodaciF(), a->month + 1); });
}

void FillContractPaymentDatesCommand()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    if (p->YearClosed()) {
        ui::interaction().error(u("Poslovna godina je zakljucana (zavrsna knjizenja su napravljena). "
                                  "Datumi obracuna ugovora nisu menjani."));
        return;
    }
    // the headers of the contract kind the list shows, every header when it shows all
    contracts::TUgovoriDM* dm = contracts::UgovoriDM();
    const QString kind = dm && dm->ugovoriGlTable->filtered() ? dm->Kind() : QString();
    try {
        ui::BusyCursor busy;
        FillContractPaymentDates(*p, kind);
    } catch (const db::Error& e) {
        ui::interaction().error(u("Doslo je do greske. Kontaktirajte podrsku.\n") + db::userMessage(e));
        return;
    }
    if (dm && dm->ugovoriGlTable->active())
        dm->ugovoriGlTable->refresh();
    ui::interaction().information(u("Operacija uspesno zavrsena."));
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
    shell::SetCommands(main, {"Automatskopopunjvanjeporodiljskoodsustvo2", "Automatskopopunjvanjeporodiljskoodsustvo3"},
                       [] { AskObrazac4MaternityFill(); });
    shell::SetCommands(main, {"Automatskopopunjvanjebolovanjapreko30dana2", "Automatskopopunjvanjebolovanjapreko30dana3"},
                       [] { AskObrazac4SickLeaveFill(); });
    shell::SetCommands(main,
                       {"Automatskopopunjavanjeugovora2", "Automatskopopunjavanjeugovora3", "Automatskopopunjavanjeugovora4",
                        "Automatskopopunjavanjeugovora5"},
                       [] { AskObrazac4ContractFill(); });
    shell::SetCommands(main,
                       {"Inicijalnopopunjavanjedatumaplacanjakodugovora2", "Inicijalnopopunjavanjedatumaplacanjakodugovora3",
                        "Inicijalnopopunjavanjedatumaplacanjakodugovora4", "Inicijalnopopunjavanjedatumaplacanjakodugovora5"},
                       [] { FillContractPaymentDatesCommand(); });
}

} // namespace returns
