// Lays out a program folder and a demo data root:
//   rulendo-make-data-root --program <program folder> --demo <data root>
// The data root gets the marker, the permanent data, the firm and year templates
// and firm number 1 with its business year of the current calendar year, filled
// with the demo chart, sources of financing, document kinds and January's vouchers,
// and what a first month of the employee records, payroll, cash desk and
// contracts needs (each subsystem's DemoData.h); the
// program folder gets the protected tables pointing at that data root, with one
// administrator without a password and the protectable components: the main
// window's buttons and menu items and the subsystems' windows. Every subsystem's
// tables are in the templates.
#include <cstdio>
#include <QApplication>
#include <QDate>
#include <QDir>
#include "app/Subsystems.h"
#include "contracts/DemoData.h"
#include "hr/DemoData.h"
#include "ledger/DemoData.h"
#include "payments/DemoData.h"
#include "payroll/DemoData.h"
#include "shell/DemoFill.h"
#include "platform/core/Paths.h"
#include "shell/DataRoot.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/SubsystemMenus.h"
#include "shell/Subsystem.h"
#include "platform/ui/ApplicationInteraction.h"

namespace {
int usage()
{
    std::fprintf(stderr, "usage: rulendo-make-data-root [--program <folder>] [--demo <data root>]\n");
    return 2;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "rulendo-make-data-root: %s\n", qPrintable(text));
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the real dialogs and progress windows
    QString program, demo;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--program") && i + 1 < args.size())
            program = args[++i];
        else if (args[i] == QLatin1String("--demo") && i + 1 < args.size())
            demo = args[++i];
        else
            return usage();
    }
    if (program.isEmpty() && demo.isEmpty())
        return usage();

    shell::DeclareTables(app::Subsystems());
    const int year = QDate::currentDate().year();
    QString error;
    int firm = 1;
    if (!demo.isEmpty()) {
        demo = QDir(demo).absolutePath();
        if (!shell::MakeDataRoot(demo, &error))
            return fail(error);
        firm = shell::MakeDemoFirm(demo, year, &error);
        if (firm == 0)
            return fail(error);
        // Something to work with at once: a chart, sources, document kinds, a month of vouchers.
        if (!ledger::FillDemoData(demo, firm, year, &error))
            return fail(error);
        if (!shell::FillDemo(demo, firm, year,
                             [](shell::DemoFill& d) {
                                 hr::FillDemoData(d);
                                 payroll::FillDemoData(d);
                                 payments::FillDemoData(d);
                                 contracts::FillDemoData(d);
                             },
                             &error))
            return fail(error);
        std::printf("data root: %s (firm %d, year %d)\n", qPrintable(demo), firm, year);
    }
    if (!program.isEmpty()) {
        program = QDir(program).absolutePath();
        // The protectable components come from the main window as the subsystems fill it.
        QList<shell::KomponRow> components;
        core::setProgramFolder(program);
        {
            TGlavnaF main;
            shell::InstallMenus(main, app::Subsystems());
            components = shell::ComponentRows(main, app::Subsystems());
        }
        if (!shell::MakeProgramFolder(program, demo, firm, year, components, &error,
                                      demo.isEmpty() ? QVariantMap() : payroll::DemoOptions()))
            return fail(error);
        std::printf("program folder: %s (%lld components)\n", qPrintable(program),
                    static_cast<long long>(components.size()));
    }
    return 0;
}
