#pragma once
// The start-up of the program, from the splash to the signed-in user: the main
// window and the long-lived windows, the local-sharing check, the data modules,
// the protected tables, the data root, the firm and year, the sign-in.
#include <functional>
#include <memory>
#include <vector>
#include <QObject>
#include <QStringList>
#include "shell/Subsystem.h"

class TFirIGodF;
class TGlavnaF;
class TNajavnaF;
class TPodaciF;
class TdmVrenk;

namespace shell {

class DbShellData;
class Program;

// The local-sharing check: true when it was already on; otherwise message 1001
// asks to switch it on (Yes stores it) and the result is false.
bool CheckLocalShare();

// Per-user folder in place of the engine's fixed private folder.
QString PrivateWorkFolder();

class Startup {
public:
    // The subsystems plug in at their points of the start-up, in list order.
    explicit Startup(SubsystemList subsystems = {});
    ~Startup();

    // Runs the start-up up to and including the sign-in. False when the program
    // has to end (message 2002 was shown, or the sign-in ended it).
    bool Run();

    // The state of the program this start-up runs (made with it; current
    // while no later program is made).
    shell::Program& Program() const { return *m_program; }
    TGlavnaF* MainWindow() const { return m_main.get(); }
    TPodaciF* Podaci() const { return m_podaci.get(); }
    TNajavnaF* Splash() const { return m_splash.get(); }
    // Status texts in the order the splash showed them, and the bar at the end.
    const QStringList& Statuses() const { return m_statuses; }
    int ProgressReached() const { return m_progress; }

    // The firm-and-business-year window, shown modally after Yes to message 1004.
    // Unset while that window is not part of the program: Yes then ends as No.
    std::function<void()> firmYearWindow;
    // The sign-in; unset runs the main window's sign-in window. False ends the program.
    std::function<bool()> signIn;
    // Shows the firm-and-business-year window modally (made on first use).
    void ShowFirmYearWindow();

private:
    void status(const QString& text);
    void advance(int by);
    // Message 2002 (with a second line naming the file and the reason, when
    // given) and the end of the start-up.
    bool fail(const QString& detail = {});
    bool run();
    void updateComponents();
    SubsystemList m_subsystems;
    std::unique_ptr<shell::Program> m_program;   // first made, last gone
    std::unique_ptr<TNajavnaF> m_splash;
    std::unique_ptr<TGlavnaF> m_main;
    std::unique_ptr<TPodaciF> m_podaci;
    std::unique_ptr<TdmVrenk> m_vrenk;
    std::vector<std::unique_ptr<QObject>> m_modules;   // the subsystems' data modules
    std::unique_ptr<DbShellData> m_data;
    QStringList m_statuses;
    int m_progress = 0;
    bool m_cursor = false;
    std::unique_ptr<TFirIGodF> m_firIGod;   // before the data modules go
};

} // namespace shell
