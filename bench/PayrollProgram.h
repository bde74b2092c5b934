#pragma once
// A program with the employee register and payroll plugged in, signed in to
// firm 1 of a fresh demo data root in kPayrollYear: the ground every payroll
// benchmark fills with its own employees, constants and rows.
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>
#include <QObject>
#include <QTemporaryDir>
#include "hr/HrSubsystem.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "assets/AssetTables.h"
#include "assets/Osf.h"
#include "codelists/CodeListTables.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace bench {

constexpr int kPayrollYear = 2024;

struct PayrollProgram {
    QTemporaryDir dir;
    hr::HrSubsystem hr;
    payroll::PayrollSubsystem payroll;
    std::unique_ptr<TPodaciF> podaci;
    std::unique_ptr<TdmDorvDataModule> dorv;
    std::unique_ptr<TOSF> osf;
    std::vector<std::unique_ptr<QObject>> modules;

    // declareMore declares further tables (the request register) before the
    // data root is made.
    explicit PayrollProgram(const std::function<void()>& declareMore = {})
    {
        hr.declareTables();
        payroll.declareTables();
        assets::RegisterAssetTables();   // the fixed-asset module's datasets open with the year
        codelists::DeclareCodeListTables();   // the work units and the other firm lists
        if (declareMore)
            declareMore();
        const QString program = dir.filePath(QStringLiteral("prog")), root = dir.filePath(QStringLiteral("data"));
        core::setProgramFolder(program);
        QString error;
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, kPayrollYear, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, kPayrollYear, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        podaci = std::make_unique<TPodaciF>();
        dorv = std::make_unique<TdmDorvDataModule>(*podaci);
        osf = std::make_unique<TOSF>(*podaci);
        podaci->OpenRootTables();
        modules = shell::CreateDataModules(*podaci, {&hr, &payroll});
        podaci->ActivatePermanentData();
        podaci->ActivateFirmYear(1, kPayrollYear, QString());
    }
    ~PayrollProgram()
    {
        modules.clear();
        osf.reset();
        dorv.reset();
        podaci.reset();
    }
    PayrollProgram(const PayrollProgram&) = delete;
    PayrollProgram& operator=(const PayrollProgram&) = delete;

    // A month's run as the calculation sees it: the lowest and highest bases,
    // the work place '001' of eight hours a weekday, April's constants and
    // `employees` permanent staff coded 00001 ... with their coefficients.
    void addStaffForApril(int employees)
    {
        podaci->SetOption(QStringLiteral("NajnizaOsnovica"), 25000.0);
        podaci->SetOption(QStringLiteral("NajvisaOsnovica"), 200000.0);
        podaci->SetOption(QStringLiteral("blnKorBrutoNeto"), true);
        db::Database& f = *podaci->Firma;
        db::inTransaction(f, [&] {
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
                                  "\"Cet\", \"Pet\", \"Sub\", \"Ned\", \"Koeficijent r.m.\") values ('Radna mesta', '001', "
                                  "'Referent', 8, 8, 8, 8, 8, 0, 0, 1)"));
            f.exec(QStringLiteral(
                "insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Mesec\", \"Godina\", "
                "\"Cena rada za nejjedn rad\", \"NetoCenaRada\", \"DblNetoStari\", \"DblBrutoStari\", \"Dod minuli\", "
                "\"Porez na dohodak\", \"PIO\", \"Zdravstvo\", \"Zaposljavanje\", \"PIO_Posl\", \"Zaposljavanje_Posl\", "
                "\"HR_NeoporeziviIznos\", \"ProcAkontacije\", \"Bolovanje\") values ('Konstante', 104, '104', 4, 2024, "
                "3000, 2100, 2100, 3000, 0.4, 10, 14, 5.15, 0.75, 10, 0, 15000, 50, 65)"));
            for (int i = 1; i <= employees; ++i)
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                      "\"Sifra radno mesto\", \"Pocetak radnog odnosa\", \"OsnKoef_flt\", \"UkDod_flt\") "
                                      "values ('stalno zaposlen', :s, 'Ime', 'Prezime', '0101990710011', '001', "
                                      "'2005-01-01', :k, 0)"),
                       {{QStringLiteral("s"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))},
                        {QStringLiteral("k"), 8 + (i % 97) * 0.13}});
        });
        refresh({"RadMesta", "ZaposleniStal", "Konst"});
    }

    void refresh(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            if (db::Dataset* ds = podaci->DataSet(QString::fromLatin1(n)))
                ds->refresh();
    }
};

} // namespace bench
