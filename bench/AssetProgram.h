/*
 * Builds a complete program environment in a temporary folder, which lives as long as the object:
 * tables registered, demo firm created, data modules made, then firm 1 and year 2024 activated.
 */
#pragma once
// A program over a fresh data root with the fixed-asset module on the demo
// firm's year 2024, for the fixed-asset benchmarks to fill.
#include <cstdio>
#include <memory>
#include <QTemporaryDir>
#include "assets/AssetTables.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"

namespace benchassets {

struct Program {
    QTemporaryDir dir;
    std::unique_ptr<TPodaciF> podaci;
    std::unique_ptr<TdmDorvDataModule> dorv;
    std::unique_ptr<TOSF> osf;
    Program()
    {
        assets::RegisterAssetTables();
        const QString program = dir.filePath(QStringLiteral("prog")), root = dir.filePath(QStringLiteral("data"));
        core::setProgramFolder(program);
        QString error;
        // The steps stop at the first failure, which is only printed; construction then continues.
        // The firm must get number 1 because that number is used below.
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        podaci = std::make_unique<TPodaciF>();
        dorv = std::make_unique<TdmDorvDataModule>(*podaci);
        osf = std::make_unique<TOSF>(*podaci);
        podaci->OpenRootTables();
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, 2024, QString());
    }
    ~Program()
    {
        // Both modules were constructed on podaci, so they go first. The folder is the first
        // member and is therefore removed last, after all three are gone.
        osf.reset();
        dorv.reset();
        podaci.reset();
    }
    db::Database& godina() { return *podaci->Godina; }
};

// Asset codes "00001", "00002", ...
inline QString code(int i) { return QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')); }

} // namespace benchassets
