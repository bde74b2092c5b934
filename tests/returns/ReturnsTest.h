/*
 * Starts the whole application for one test and takes it down again, and gives tests derived from
 * it short helpers to store and read rows. The write helpers build a column map and pass it to
 * insert, which runs one bound statement against the company or the year database. A benefit run
 * has to be stored before its lines, because a line carries the row id of its run. Rows written
 * this way go past data sets that are already open, so a test that looks through such a data set
 * refreshes it first.
 */
#pragma once
// Fixture of the returns' tests: the real start-up over a demo data root, with
// helpers that store the rows the PPP-PD fills read (persons, payroll rows,
// attendance, benefit runs, contracts) by statement, so that each case states
// its figures by hand, and read back what a fill left in PPP_PD.
#include <QDate>
#include <QMdiArea>
#include <QVariantMap>
#include "app/Subsystems.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

class ReturnsTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        // Tables are declared before the base set-up and the start-up, so both run with the
        // declarations of the subsystems in place.
        for (shell::Subsystem* s : app::Subsystems())
            s->declareTables();
        ShellDataTest::SetUp();
        start = std::make_unique<shell::Startup>(app::Subsystems());
        // Replaces the sign-in step: the user is set directly and true lets Run go on. The current
        // user is global, which is why TearDown sets it back to an empty one.
        start->signIn = [] {
            shell::SetCurrentUser({true, false, true, 1, QStringLiteral("Administrator")});
            return true;
        };
        // A failed ASSERT leaves only this function, so a derived SetUp must check HasFatalFailure
        // before it touches main() or data().
        ASSERT_TRUE(start->Run());
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when start or its main window may be null.
        if (start && start->MainWindow())
            start->MainWindow()->mdiArea()->closeAllSubWindows();
        // Events left by the closed windows are handled while the main window still exists; reset
        // destroys the start-up next.
        ui::testing::processEvents();
        start.reset();
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    TGlavnaF& main() { return *start->MainWindow(); }
    TPodaciF& data() { return *start->Podaci(); }
    db::Database& firma() { return *data().Firma; }
    db::Database& godina() { return *data().Godina; }

    // Inserts one row of `table` with the named values.
    static void insert(db::Database& db, const char* table, const QVariantMap& values)
    {
        // Values are bound as v0, v1 and so on, since column names such as "Sif zaposlenog" hold
        // spaces and cannot serve as parameter names. The map {Mesec: 3, Sifra: "001"} gives
        // columns "Mesec","Sifra" and values :v0,:v1. Table and column names go into the text as
        // they are, so they must not contain a double quote.
        QStringList cols, marks;
        db::Params p;
        int i = 0;
        for (auto it = values.begin(); it != values.end(); ++it, ++i) {
            cols << u'"' + it.key() + u'"';
            marks << QStringLiteral(":v%1").arg(i);
            p.insert(QStringLiteral("v%1").arg(i), it.value());
        }
        db.exec(QStringLiteral("insert into \"%1\" (%2) values (%3)")
                    .arg(QLatin1String(table), cols.join(u','), marks.join(u',')),
                p);
    }
    void person(const char* code, const char* jmbg, const char* ime, const char* prezime, const QVariantMap& more = {},
                const char* status = "stalno zaposlen")
    {
        QVariantMap v{{"Status", QString::fromUtf8(status)}, {"Sifra", QString::fromUtf8(code)},
                      {"JMBG", QString::fromUtf8(jmbg)},     {"Ime", QString::fromUtf8(ime)},
                      {"Prezime", QString::fromUtf8(prezime)}, {"Sifra opstine", QStringLiteral("70106")}};
        // Entries of `more` replace the defaults above, so a caller can give another "Sifra
        // opstine" than 70106.
        v.insert(more);
        insert(firma(), "Zaposleni", v);
    }
    // A payroll row of the active year.
    void pay(const char* code, int month, int deo, const char* st, const QVariantMap& amounts)
    {
        QVariantMap v{{"Sif zaposlenog", QString::fromUtf8(code)}, {"Godina", kYear}, {"Mesec", month},
                      {"Deo", deo}, {"St", QString::fromUtf8(st)}};
        v.insert(amounts);
        insert(firma(), "ObraunStal", v);
    }
    void attendance(const char* code, int month, const char* kind, double days, double hours)
    {
        insert(godina(), "Prisustvo",
               {{"Sifra Zaposlenog", QString::fromUtf8(code)}, {"Mesec", month}, {"Vrsta", QString::fromUtf8(kind)},
                {"Pocetak", QDate(kYear, 1, 1)}, {"Kraj", QDate(kYear, 1, 2)}, {"Broj radnih dana U", days},
                {"Broj radnih sati U", hours}});
    }
    qint64 benefitRun(const char* kind, int month, int year = kYear)
    {
        insert(firma(), "ObracunPrimanjaNaknadeGlavna",
               {{"StrVrsta", QString::fromUtf8(kind)}, {"IntMesec", month}, {"IntGodina", year}});
        // Must be read before the next insert into this database, which would change it.
        return firma().lastInsertRowId();
    }
    void benefitLine(qint64 run, const char* code, const QVariantMap& values)
    {
        QVariantMap v{{"IntRecord_Glava", run}, {"StrSifra_Zaposlenog", QString::fromUtf8(code)}};
        v.insert(values);
        insert(firma(), "ObracunPrimanjaNaknadeStavke", v);
    }
    // The rows of a set as "column=value" maps, in the order of the JMBG, the
    // receipt kind and the row id.
    QList<QVariantMap> pppPd(int set)
    {
        QList<QVariantMap> out;
        const QStringList cols = godina().columnNames(QStringLiteral("PPP_PD"));
        for (const db::Row& r : godina().select(QStringLiteral("select * from PPP_PD where \"IntVrsta\" = :v order by "
                                                               "\"StrIdentifikacijaLica\", \"StrSifraVrstaPrimanja\", rowid"),
                                                {{QStringLiteral("v"), set}})) {
            QVariantMap m;
            // Cells are named by position, which relies on select * returning the columns in the
            // order of columnNames.
            for (int i = 0; i < cols.size(); ++i)
                m.insert(cols.at(i), r.at(i));
            out << m;
        }
        return out;
    }
    qint64 count(const QString& sql) { return godina().scalar(sql).toLongLong(); }

    std::unique_ptr<shell::Startup> start;
};
