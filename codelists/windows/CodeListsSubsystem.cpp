/*
 * Connects the code lists to the shell: declares their tables, creates their data modules,
 * installs commands and describes the menu, button, shortcuts and rights that belong to them.
 * Behaviour is attached in installMenus, which first has the code-list menu built and then adds
 * the tool windows, the code picker and the backup hook. The remaining methods mostly return plain
 * descriptions. These are tied together by strings, so a component, dataset or menu name must read
 * the same in each place that mentions it.
 */
#include "codelists/CodeListsSubsystem.h"
#include "codelists/DorvDataModule.h"
#include "codelists/windows/BackUpF.h"
#include "codelists/CodeListTables.h"
#include "codelists/windows/KlaseF.h"
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "shell/Program.h"
#include "shell/windows/FirIGodF.h"
#include "codelists/windows/DirektBazaF.h"
#include "codelists/windows/OpcijeF.h"
#include "codelists/windows/PregledLogaF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"

namespace codelists {

// Runs a backup without the user pressing anything: opens the archive window, triggers its button
// handler and closes it. The close follows as soon as BitBtn1Click returns, so the job must not
// depend on the window staying open after that.
void RunBackupNow(TGlavnaF& main)
{
    auto* w = main.OpenChildForm<TBackUpF>(QStringLiteral("Arhiviranje podataka"));
    if (!w)
        return;
    w->BitBtn1Click();
    w->close();
}

void CodeListsSubsystem::declareTables() { DeclareCodeListTables(); }

std::vector<std::unique_ptr<QObject>> CodeListsSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    // Ownership passes to the caller with the returned vector. Dataset names elsewhere carry this
    // module's name as a prefix, as in "TdmDorvDataModule.OrgKlas".
    modules.push_back(std::make_unique<TdmDorvDataModule>(podaci));
    modules.push_back(std::make_unique<TSifrarniciDM>(podaci));
    return modules;
}

// Opens the classification window for goods or for services, told apart by the caption alone.
// Returns null when no window was opened, so a caller has to check before using the result.
TKlaseF* OpenClasses(TGlavnaF& main, const QString& caption)
{
    auto* w = main.OpenChildForm<TKlaseF>(caption);
    if (!w)
        return nullptr;
    const bool articles = caption == QStringLiteral("Klasifikacija materijala i proizvoda");
    w->BindDataSource(PodaciF()->DataSet(articles ? QStringLiteral("KlasGlava") : QStringLiteral("KlasGlava1")));
    // Called by hand once the dataset is bound, since no typing has triggered it for the new data.
    w->Edit1Change();
    shell::SetHelpContext(w, articles ? 96 : 97);
    return w;
}

void CodeListsSubsystem::installMenus(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    InstallCodeListMenu(main);
    // The pickers of the firm-and-year window.
    shell::CurrentProgram().pickCode = [](const QString& caption, const QString& page, const QString& dataset,
                         const QString& mode) -> std::optional<QString> {
        auto picker = NewPicker(caption);
        picker->ShowPage(page, PodaciF()->DataSet(dataset));
        picker->SetSearchChoices({QStringLiteral("Sifra"), QStringLiteral("Naziv")});
        // Both firm code picks use page "2", so neither shows these two rows. A row the picker
        // does not have is skipped by the null test.
        if (page == QLatin1String("2")) {
            for (const char* f : {"Sifra Suf", "Srk naziv"})
                if (UniverRow* r = picker->Row(QString::fromLatin1(f)))
                    r->setVisible(false);
        }
        // An empty result is passed on as nullopt, so the caller can tell "nothing picked" from a
        // picked code.
        const auto picked = RunPicker(*picker, mode);
        if (!picked)
            return std::nullopt;
        return picked->code;
    };
    main.SetCommand(QStringLiteral("Opcije1"), [m] {
        QWidget* w = m->OpenChildForm<TOpcijeF>(QStringLiteral("Opcije..."));
        shell::SetHelpContext(w, 16);
    });
    main.SetCommand(QStringLiteral("PregledLogfajla1"), [m] {
        if (auto* w = m->OpenChildForm<TPregledLogaF>(QStringLiteral("Pregled Log fajla")))
            w->FormActivate();
    });
    main.SetCommand(QStringLiteral("Pakovanjepodataka1"), [m] {
        QWidget* w = m->OpenChildForm<TBackUpF>(QStringLiteral("Pakovanje podataka"));
        shell::SetHelpContext(w, 18);
    });
    main.SetCommand(QStringLiteral("raspakivanjepodataka1"), [m] {
        m->OpenChildForm<TBackUpF>(QStringLiteral("Raspakivanje podataka"));
    });
    // Direct access bypasses every rule of the program: it is for the
    // supervisor sign-in only.
    main.SetCommand(QStringLiteral("Direktanpristupbazama1"), [m] {
        // The right is tested when the command runs, not when it is installed, so the user signed
        // in at that moment decides.
        if (!shell::CurrentUser().supervisor) {
            shell::ShowNumberedMessage(2050, QStringLiteral("Greska"), 1);
            return;
        }
        m->OpenChildForm<TDirektBazaF>(QStringLiteral("Direktan pristup bazama"));
        shell::SetHelpContext(m, 21);
    });
    main.onRunBackup = [m] { RunBackupNow(*m); };
}

// Its datasets opened with every firm and year, at their places.
QList<shell::ActivatedDataset> CodeListsSubsystem::datasets() const
{
    // KlasGlava and KlasGlava1 are the datasets OpenClasses binds by name; a rename must reach
    // both places.
    return {{QStringLiteral("TdmDorvDataModule.VrUlFakt"), 60},
            {QStringLiteral("KlasGlava"), 360},
            {QStringLiteral("KlasGlava1"), 380},
            {QStringLiteral("RadJed"), 410}};
}

// The firm's budget classification codes, picked in the firm-and-year window.
QList<shell::FirmCodePick> CodeListsSubsystem::firmCodePicks() const
{
    // After the field name, the values follow the order of pickCode's parameters: caption, page,
    // dataset and mode.
    return {{QStringLiteral("Sifra_org_klas"), QStringLiteral("Organizacione klasifikacije"), QStringLiteral("2"),
             QStringLiteral("TdmDorvDataModule.OrgKlas"), QStringLiteral("sifra")},
            {QStringLiteral("Sifra_funkc_klas"), QStringLiteral("Funkcionalne klasifikacije"), QStringLiteral("2"),
             QStringLiteral("TdmDorvDataModule.FunkcKlas"), QStringLiteral("sifra")}};
}

// The second data module is re-read by the refresh of all datasets, with the
// datasets other subsystems keep in it.
QStringList CodeListsSubsystem::refreshedModules() const { return {QStringLiteral("TdmDorvDataModule")}; }

QList<shell::MainMenu> CodeListsSubsystem::mainMenus() const
{
    return {
        {QStringLiteral("Sifrarnici"), QString(), 10},
    };
}

QList<shell::ModuleButton> CodeListsSubsystem::moduleButtons() const
{
    return {
        {QStringLiteral("BitBtn2"), QStringLiteral("Šifrarnici"), 120, QStringLiteral("Sifrarnici"), 11},
    };
}

QList<shell::Shortcut> CodeListsSubsystem::shortcuts() const
{
    // The third value names what the key triggers: Ctrl+S the button BitBtn2 from moduleButtons,
    // F2 the command PosPartn. Where a fourth is given, it is the name of an item in the code-list
    // menu.
    return {
        {QStringLiteral("sifrar"), QStringLiteral("Ctrl+S"), QStringLiteral("BitBtn2")},
        {QStringLiteral("PosPartn"), QStringLiteral("F2"), QStringLiteral("PosPartn"), QStringLiteral("Pravnalicafirme1")},
        {QStringLiteral("Cenovnik"), QStringLiteral("F3"), QStringLiteral("Cenovnik"),
         QStringLiteral("Cenovnikartikalaiusluga1")},
    };
}

QList<shell::RightsModule> CodeListsSubsystem::rightsModules() const
{
    return {
        {QStringLiteral("Sifrarnici"), QStringLiteral("Sifrarnici"), 90},
    };
}

} // namespace codelists
