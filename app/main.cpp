// The program: the start-up sequence, then the event loop.
#include "app/Subsystems.h"
#include "platform/ui/Application.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"

int main(int argc, char** argv)
{
    ui::Application app(argc, argv);
    // Remains 1 when start-up returns false, so the process reports failure without entering the
    // event loop.
    int code = 1;
    {
        shell::Startup startup(app::Subsystems());
        startup.firmYearWindow = [&startup] { startup.ShowFirmYearWindow(); };
        if (startup.Run()) {
            // A window that start-up already made visible keeps its current state.
            if (!startup.MainWindow()->isVisible())
                startup.MainWindow()->showMaximized();
            code = app.exec();
        }
    }
    return code;
}
