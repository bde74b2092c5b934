#include "shell/windows/Startup.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QStandardPaths>
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/report/windows/Preview.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Translation.h"
#include "shell/DataRoot.h"
#include "shell/DataModules.h"
#include "shell/DbShellData.h"
#include "shell/Errors.h"
#include "shell/windows/FirIGodF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/SubsystemMenus.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/Messages.h"
#include "shell/windows/NajavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"
#include "shell/Tables.h"
#include "shell/Program.h"
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace shell {

namespace {
const QString kGreska = QStringLiteral("Greska");
const QString kUpozorenje = QStringLiteral("Upozorenje");
}

bool CheckLocalShare()
{
    if (LocalShareSetting())
        return true;
    if (ShowNumberedMessage(1001, kUpozorenje, 2) == 6)
        SetLocalShareSetting(true);
    return false;
}

QString PrivateWorkFolder()
{
    const QString base = QDir::tempPath();
#ifdef Q_OS_UNIX
    return core::joinPath(base, QStringLiteral("rulendo3-%1").arg(getuid()));
#else
    return core::joinPath(base, QStringLiteral("rulendo3"));
#endif
}

Startup::Startup(SubsystemList subsystems)
    : m_subsystems(std::move(subsystems)), m_program(std::make_unique<shell::Program>())
{
    report::installPreviewWindow();   // report::preview() shows its documents in the preview window
}

void Startup::ShowFirmYearWindow()
{
    if (!m_firIGod)
        m_firIGod = std::make_unique<TFirIGodF>();
    m_firIGod->exec();
}

Startup::~Startup()
{
    if (m_cursor)
        QApplication::restoreOverrideCursor();
    // Windows first, then the data modules in the reverse order of their creation.
    m_firIGod.reset();
    m_splash.reset();
    if (m_main)
        m_main->setShellData(nullptr);
    m_main.reset();
    while (!m_modules.empty())
        m_modules.pop_back();
    m_vrenk.reset();
    m_podaci.reset();
    m_data.reset();
}

void Startup::status(const QString& text)
{
    m_statuses.append(text);
    if (m_splash)
        m_splash->SetStatus(text);
}

void Startup::advance(int by)
{
    m_progress += by;
    if (m_splash)
        m_splash->Advance(by);
}

bool Startup::fail(const QString& detail)
{
    ShowNumberedMessage(2002, kGreska, 0, detail);
    m_splash.reset();
    return false;
}

bool Startup::Run()
{
    // An error that escapes a stage ends the start-up as a failed stage does,
    // after its message; nothing is left half-written by it.
    try {
        return run();
    } catch (const db::Abort&) {
    } catch (const ui::UnscriptedQuestion&) {
        throw;
    } catch (const std::exception& e) {
        ReportError(e);
    }
    return fail();
}

// Kompon.db follows the menus and windows as built, so that every item can be
// restricted. A program folder that cannot be written keeps its catalogue.
void Startup::updateComponents()
{
    try {
        if (UpdateComponentCatalogue(*m_podaci->Root, ComponentRows(*m_main, m_subsystems)) > 0
            && m_podaci->Kompon->active())
            m_podaci->Kompon->refresh();
    } catch (const db::Abort&) {   // a refresh whose pending post a check refused
    } catch (const db::Error& e) {
        WriteLog(QStringLiteral("Katalog komponenti (Kompon) nije azuriran: ") + e.message());
    }
}

bool Startup::run()
{
    // 1. The application, the splash.
    // The application's name only: a display name would be appended to every
    // window title by the window system integration.
    QApplication::setApplicationName(QStringLiteral("Velmora Rulendo 3"));
    // Qt's own dialogs and buttons in Serbian.
    ui::installSerbianTexts();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_cursor = true;
    InstallErrorReporting();
    DeclareTables(m_subsystems);
    m_splash = std::make_unique<TNajavnaF>();
    m_splash->ProgressBar1()->setMaximum(105);
    m_splash->show();
    QApplication::processEvents();

    // 2. The main window and the long-lived windows that exist so far.
    status(QStringLiteral("ucitavanje glavne forme i menija..."));
    m_main = std::make_unique<TGlavnaF>();
    InstallMenus(*m_main, m_subsystems);
    advance(10);

    // 3. The other long-lived dialogs; the firm-and-year window marks start-up unfinished.
    status(QStringLiteral("ucitavanje ostalih formi..."));
    ui::CreatePrenosAnim(m_main.get());
    advance(20);
    m_program->startupFinished = false;
    advance(5);

    // 4. Local sharing.
    status(QStringLiteral("provera sistemskih podesavanja..."));
    // Without its settings file the program folder cannot open: say so, rather
    // than ask about local sharing.
    if (const QString problem = SettingsProblem(); !problem.isEmpty())
        return fail(SettingsFilePath() + QStringLiteral(": ") + problem);
    CheckLocalShare();
    advance(5);

    // 5. The data modules.
    status(QStringLiteral("ucitavam baze podataka..."));
    m_podaci = std::make_unique<TPodaciF>();
    advance(15);
    m_vrenk = std::make_unique<TdmVrenk>(*m_podaci);
    m_modules = CreateDataModules(*m_podaci, m_subsystems);
    for (const QString& name : m_podaci->UnlistedDatasets()) {
        const QString text = QStringLiteral("Skup podataka %1 nije u redosledu aktiviranja i nece biti otvoren.").arg(name);
        qWarning("%s", qPrintable(text));
        WriteLog(text);
    }
    advance(15);

    // 6. The protected tables.
    status(QStringLiteral("aktiviranje neophodnih baza..."));
    // A program folder whose database does not open names the file and the
    // engine's reason once, instead of one error per table.
    if (!m_podaci->Root->isConnected())
        return fail(m_podaci->ConnectProblem(m_podaci->Root));
    if (!m_podaci->OpenRootTables())
        return fail();
    updateComponents();
    m_data = std::make_unique<DbShellData>(*m_podaci);
    m_main->setShellData(m_data.get());
    m_main->onSyncFirmYear = [this] { m_data->syncFirmYear(); };
    if (!m_main->onFirmYearWindow)
        m_main->onFirmYearWindow = [this] { ShowFirmYearWindow(); };
    m_podaci->onYearClosed = [this](bool closed) { m_main->setYearClosed(closed); };
    advance(15);

    // 7.
    m_main->setWindowTitle(QStringLiteral("Rulendo 3 - brindal edition (verzija 6.67)"));
    status(QStringLiteral("provera putanja..."));

    // 8. Working folders of the working session.
    const QString root = m_podaci->DataRoot();
    if (!root.isEmpty()) {
        m_podaci->RadnaNetDir = core::joinPath(root, QStringLiteral("Temp"));
        QDir().mkpath(m_podaci->RadnaNetDir);
    }
    m_podaci->RadnaPrivateDir = PrivateWorkFolder();
    QDir().mkpath(m_podaci->RadnaPrivateDir);

    // 9. The data root.
    // A data root whose permanent database does not open cannot be mended by
    // choosing a folder: its file and the engine's reason end the start-up.
    const auto stalneBroken = [this] {
        return m_podaci->DataFolderFound() && !m_podaci->Stalni->isConnected();
    };
    const auto stalneReason = [this] { return m_podaci->ConnectProblem(m_podaci->Stalni); };
    bool ok = m_podaci->ActivatePermanentData();
    while (!(m_podaci->DataFolderFound() && ok)) {
        if (stalneBroken())
            return fail(stalneReason());
        if (ShowNumberedMessage(1003, kGreska, 2) != 6)
            break;
        m_podaci->LocateDataFolder();
        ok = m_podaci->ActivatePermanentData();
    }
    if (stalneBroken())
        return fail(stalneReason());
    if (!m_podaci->DataFolderFound() || !ok)
        return fail();

    // 10. The firm and year.
    advance(5);
    status(QStringLiteral("aktiviranje radnih baza podataka..."));
    while (!m_podaci->ActivateFirmYear(m_podaci->Option(QStringLiteral("Tren akt fir br")).toInt(),
                                       m_podaci->Option(QStringLiteral("Tren akt god")).toInt(),
                                       m_podaci->Option(QStringLiteral("StrTrenAktGodSuf")).toString())) {
        // A firm or year database that does not open is named in a second line.
        if (ShowNumberedMessage(1004, kUpozorenje, 2, m_podaci->LastActivationError()) != 6 || !firmYearWindow)
            return fail(m_podaci->LastActivationError());
        firmYearWindow();
    }
    m_main->setYearClosed(m_podaci->YearClosed());   // also when no year-lock count ran
    m_data->syncFirmYear();

    // 11. Amounts without a currency symbol for the whole run.
    m_program->startupFinished = true;
    advance(30);
    core::LocaleSettings loc = core::locale();
    loc.currencySymbol.clear();
    core::setLocale(loc);
    QApplication::restoreOverrideCursor();
    m_cursor = false;
    m_splash.reset();
    for (Subsystem* sub : m_subsystems)
        sub->started(*m_main, *m_podaci);
    // The pages the start-up read (a year's lines among them) are not held for the session.
    for (db::Database* d : {m_podaci->Root, m_podaci->Firma, m_podaci->Godina})
        if (d && d->isConnected())
            d->releaseCachedPages();

    // 12. The sign-in.
    if (signIn)
        return signIn();
    return m_main->signIn()->Run();
}

} // namespace shell
