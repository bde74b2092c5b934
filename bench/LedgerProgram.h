/*
 * Sets up a signed-in ledger program on a temporary data root and takes it down again. The
 * constructor declares the tables, makes the root, firm and program folder, builds the modules on
 * podaci and finally activates firm 1 for 2024, so godina() can be used as soon as the object
 * exists.
 */
#pragma once
// The ledger's benchmarks run over a fresh data root with one demo firm and year 2024,
// its data modules made as the start-up makes them.
#include <cstdio>
#include <memory>
#include <vector>
#include <QTemporaryDir>
#include "ledger/LedgerSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "assets/AssetsSubsystem.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"

struct LedgerProgram {
    // Outlives the members below, which are destroyed before it, so the folder is deleted last.
    QTemporaryDir dir;
    ledger::LedgerSubsystem ledger;
    std::unique_ptr<TPodaciF> podaci;
    std::unique_ptr<TdmDorvDataModule> dorv;
    std::unique_ptr<TOSF> osf;
    std::vector<std::unique_ptr<QObject>> modules;

    LedgerProgram()
    {
        ledger.declareTables();
        // A temporary is enough here, as only its table declarations are wanted.
        assets::AssetsSubsystem().declareTables();   // the tables of TOSF's datasets
        const QString program = dir.filePath(QStringLiteral("prog")), root = dir.filePath(QStringLiteral("data"));
        core::setProgramFolder(program);
        QString error;
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        podaci = std::make_unique<TPodaciF>();
        dorv = std::make_unique<TdmDorvDataModule>(*podaci);
        osf = std::make_unique<TOSF>(*podaci);
        podaci->OpenRootTables();
        modules = shell::CreateDataModules(*podaci, {&ledger});
        // Activation follows the creation of the modules, with the permanent data before the
        // firm's year.
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, 2024, QString());
    }
    ~LedgerProgram()
    {
        // The modules refer to podaci, so they are released before it.
        modules.clear();
        osf.reset();
        dorv.reset();
        podaci.reset();
    }
    db::Database& godina() { return *podaci->Godina; }
};
