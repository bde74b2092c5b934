// The program: the start-up sequence, then the event loop.
#include <QApplication>
#include "shell/GlavnaF.h"
#include "shell/Startup.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int code = 1;
    {
        shell::Startup startup;
        if (startup.Run()) {
            if (!startup.MainWindow()->isVisible())
                startup.MainWindow()->showMaximized();
            code = app.exec();
        }
    }
    return code;
}
