/*
 * Starts the application for a test as a signed-in administrator, without a sign-in dialog, and
 * gives the tests short ways to its main window, data and employee register. SetUp runs the
 * start-up first, then writes the code lists straight into the two databases and refreshes the
 * datasets that show them. The accessors go through the running Startup object, so they work
 * between a successful SetUp and TearDown.
 */
#pragma once
// Fixture of the employee-records tests: the real start-up over a demo data root
// with a small set of HR code lists (a work place of 8 hours Monday to Friday,
// a qualification, a municipality, a work unit, a bank, a local community and a
// union), all coded "001".
#include <QAction>
#include "app/Subsystems.h"
#include "platform/ui/Components.h"
#include "hr/HrData.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Rights.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

class HrTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        ShellDataTest::SetUp();
        start = std::make_unique<shell::Startup>(app::Subsystems());
        // Replaced before Run, which would otherwise have to ask for a user.
        start->signIn = [] {
            shell::SetCurrentUser({true, false, true, 1, QStringLiteral("Administrator")});
            return true;
        };
        ASSERT_TRUE(start->Run());
        TPodaciF& p = data();
        // Code lists share the table Sifrarnici and are told apart by the text in "Sifrarnik".
        // This row refers to qualification 001, which is stored below in the other database,
        // Stalni.
        p.Firma->exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
            "\"Cet\", \"Pet\", \"Sub\", \"Ned\", \"Koeficijent r.m.\", \"UkKoefStari\", \"Sifra struc spreme\") VALUES "
            "('Radna mesta', 1, '001', 'Referent', 8, 8, 8, 8, 8, 0, 0, 1.5, 1.2, '001')"));
        p.Firma->exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES ('001', 'Uprava')"));
        p.Stalni->exec(QStringLiteral(
            "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", \"Srk naziv\", \"Racun1\", "
            "\"Procenat\", \"Najmanja osnovica\") VALUES "
            "('Strucne spreme', 1, '001', 'Visoka', 'VSS', NULL, NULL, 30000), "
            "('Opstine', 1, '001', 'Sever', NULL, NULL, NULL, NULL), "
            "('Banke', 1, '001', 'Prva banka', NULL, '160-1-11', NULL, NULL), "
            "('Mesne zajednice', 1, '001', 'Centar', NULL, '840-1', 2, NULL), "
            "('Sindikati', 1, '001', 'Sindikat obrazovanja', NULL, '840-9', 1, NULL)"));
        // The rows were inserted with SQL, past the datasets opened at start-up, which would not
        // show them without a refresh.
        for (const char* n : {"RadMesta", "RadJed", "StrucSprem", "Opstina", "Banke", "MesZajed", "Sindi"})
            ds(n).refresh();
    }
    void TearDown() override
    {
        // The application goes first, while the data prepared by the base class still exists. The
        // current user is global and would otherwise carry over into the next test.
        start.reset();
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    TGlavnaF& main() { return *start->MainWindow(); }
    // Triggers a main-menu item (enabled) and returns the window it made active.
    QWidget* openItem(const char* item)
    {
        auto* a = ui::findComponent<QAction>(&main(), QString::fromLatin1(item));
        EXPECT_NE(a, nullptr) << item;
        // EXPECT records the failure but does not stop the function, so a missing item has to
        // leave here before it is used.
        if (!a)
            return nullptr;
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        // Pending events are handled first, so that the window is up before the active child is
        // asked for.
        ui::testing::processEvents();
        return main().ActiveChild();
    }
    TPodaciF& data() { return *start->Podaci(); }
    hr::TZaposleniDM& hr() { return *hr::ZaposleniDM(); }
    db::Dataset& ds(const char* name)
    {
        db::Dataset* d = data().DataSet(QString::fromLatin1(name));
        EXPECT_NE(d, nullptr) << name;
        return *d;
    }
    db::Dataset& stal() { return *hr().ZaposleniStal; }
    // A permanent employee with every required value, stored through the register.
    void employee(const char* ime, const char* prezime, const QDate& start = QDate(2020, 1, 1))
    {
        db::Dataset& s = stal();
        s.append();
        s[QStringLiteral("Ime")] = QString::fromUtf8(ime);
        s[QStringLiteral("Prezime")] = QString::fromUtf8(prezime);
        // The codes match the rows inserted in SetUp; a test that needs another code has to add
        // its row first.
        for (const char* f : {"Sifra struc spreme", "Sifra radno mesto", "Sifra opstine", "Sifra radne jedinice",
                              "Sifra banke"})
            s[QString::fromLatin1(f)] = QStringLiteral("001");
        s[QStringLiteral("Pocetak radnog odnosa")].setValue(start);
        s.post();
    }
    static constexpr int kYear = ShellDataTest::kYear;
    // Owns the running application; references taken from main() or data() end with its reset in
    // TearDown.
    std::unique_ptr<shell::Startup> start;
};
