#pragma once
// A program with every subsystem plugged in, signed in to firm 1 of a fresh demo
// data root in 2024: the ground of the benchmarks that need the datasets of all
// modules (the employee register, the export by area), each filling it with rows
// of its own.
#include <cstdio>
#include <memory>
#include <vector>
#include <QObject>
#include <QTemporaryDir>
#include "app/Subsystems.h"
#include "platform/core/Paths.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace bench {

struct WholeProgram {
    QTemporaryDir dir;
    std::unique_ptr<TPodaciF> podaci;
    std::vector<std::unique_ptr<QObject>> modules;

    WholeProgram()
    {
        shell::DeclareTables(app::Subsystems());
        const QString program = dir.filePath(QStringLiteral("prog")), root = dir.filePath(QStringLiteral("data"));
        core::setProgramFolder(program);
        QString error;
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        podaci = std::make_unique<TPodaciF>();
        podaci->OpenRootTables();
        modules = shell::CreateDataModules(*podaci, app::Subsystems());
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, 2024, QString());
    }
    ~WholeProgram()
    {
        modules.clear();
        podaci.reset();
    }
    WholeProgram(const WholeProgram&) = delete;
    WholeProgram& operator=(const WholeProgram&) = delete;
};

} // namespace bench
