// The program: the start-up sequence, then the event loop.
#include <QApplication>
#include "shell/GlavnaF.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora Rulendo 3"));
    TGlavnaF main;
    main.show();
    return app.exec();
}
