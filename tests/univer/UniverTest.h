#pragma once
// Fixture of the code-list window tests: the real start-up with every subsystem
// over a fresh demo data root, signed in as the demo administrator.
#include <QComboBox>
#include <QLineEdit>
#include "app/Subsystems.h"
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/db/Database.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Rights.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

class UniverTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        ShellDataTest::SetUp();
        start = std::make_unique<shell::Startup>(app::Subsystems());
        start->signIn = [] {
            shell::SetCurrentUser({true, false, true, 1, QStringLiteral("Administrator")});
            return true;
        };
        ASSERT_TRUE(start->Run());
    }
    void TearDown() override
    {
        start.reset();
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    TGlavnaF& main() { return *start->MainWindow(); }
    TPodaciF& data() { return *start->Podaci(); }
    db::Dataset& ds(const QString& name)
    {
        db::Dataset* d = data().DataSet(name);
        EXPECT_NE(d, nullptr) << name.toStdString();
        return *d;
    }
    TUniver1F* open(const QString& caption) { return codelists::OpenCatalogueList(main(), caption); }
    // Appends a row with the given values and posts it.
    void addRow(const QString& dataset, const QList<QPair<QString, QVariant>>& values)
    {
        db::Dataset& d = ds(dataset);
        d.append();
        for (const auto& [f, v] : values)
            d.fieldByName(f).setValue(v);
        d.post();
    }
    // A permanent employee written as stored rows are (the register refuses a
    // row without its required values and bank).
    void addEmployee(const QString& ime)
    {
        db::Dataset& d = ds(QStringLiteral("ZaposleniStal"));
        d.database()->exec(QStringLiteral("INSERT INTO Zaposleni (\"Status\", \"Sifra Gla\", \"Sifra\", \"Ime\", "
                                          "\"Nacin isplate\") VALUES ('stalno zaposlen', 1, '001', :i, :n)"),
                           {{QStringLiteral("i"), ime}, {QStringLiteral("n"), QStringLiteral("keš na ruke")}});
        d.refresh();
    }
    // An item of the cash desk: on a sheet of its own when there is none yet.
    void addCashItem(const QList<QPair<QString, QVariant>>& values)
    {
        db::Dataset& sheets = ds(QStringLiteral("BlagGlava"));
        if (sheets.isEmpty()) {
            data().Godina->exec(QStringLiteral("INSERT INTO blagglava (\"Sif dokumenta\", \"Broj dnevnika\", \"Od\", "
                                               "\"Do\", \"Vrsta\") VALUES ('B', 1, :d, :d, NULL)"),
                                {{QStringLiteral("d"), QDate(kYear, 1, 1)}});
            sheets.refresh();
            sheets.first();
        }
        addRow(QStringLiteral("BlagStavke"), values);
    }
    std::unique_ptr<shell::Startup> start;
};
