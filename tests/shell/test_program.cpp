// Two programs in one process, as two workstations on one data root: each
// keeps its own schema, signed-in user and rights, firm and year, year lock,
// code-list picker mode and data module.
#include <gtest/gtest.h>
#include <QPointer>
#include "codelists/Univer.h"
#include "platform/db/Database.h"
#include "shell/CodeListRules.h"
#include "shell/Program.h"
#include "shell/Rights.h"
#include "shell/Services.h"
#include "tests/shell/ShellDataTest.h"

class ProgramState : public ShellDataTest {};

TEST_F(ProgramState, TwoProgramsInOneProcessKeepTheirOwnState)
{
    makeYear(1, kYear + 1);
    TPodaciF& first = activated();   // the fixture's program: the demo year
    ASSERT_EQ(&first.Program(), &workstation());
    shell::SetCurrentUser({true, false, true, 7, QStringLiteral("ana")});
    shell::SetCurrentRights({{QStringLiteral("TForm"), QStringLiteral("FinanF"), false, true}});
    first.SetYearClosed(true);
    codelists::UniverMode() = QStringLiteral("kon u gk");
    codelists::UniverFilter() = QStringLiteral("[Vrsta]='M'");

    shell::Program second;   // current from now on
    EXPECT_EQ(&shell::CurrentProgram(), &second);
    EXPECT_EQ(PodaciF(), nullptr);
    EXPECT_EQ(dmDorvDataModule(), nullptr);
    EXPECT_FALSE(shell::CurrentUser().signedIn);
    EXPECT_FALSE(shell::FormRights(QStringLiteral("FinanF")).unos);
    EXPECT_TRUE(codelists::UniverMode().isEmpty());
    EXPECT_TRUE(codelists::UniverFilter().isEmpty());
    // A table the second program declares is its own.
    EXPECT_EQ(&db::Schema::current(), &second.schema());
    db::registerTable(db::DatabaseKind::Godina, db::TableDef::named("SamoDruga").integer("Broj"));
    EXPECT_NE(second.schema().declaredTable(db::DatabaseKind::Godina, QStringLiteral("SamoDruga")), nullptr);
    EXPECT_EQ(workstation().schema().declaredTable(db::DatabaseKind::Godina, QStringLiteral("SamoDruga")), nullptr);
    EXPECT_NE(workstation().schema().declaredTable(db::DatabaseKind::Stalni, QStringLiteral("Firme")), nullptr);
    {
        TPodaciF other;
        ASSERT_EQ(&other.Program(), &second);
        EXPECT_EQ(PodaciF(), &other);
        TdmDorvDataModule otherDorv(other);
        EXPECT_EQ(dmDorvDataModule(), &otherDorv);
        EXPECT_EQ(other.ActivatedFirm(), 0);
        EXPECT_FALSE(other.YearClosed());
        ASSERT_TRUE(other.OpenRootTables());
        ASSERT_TRUE(other.ActivatePermanentData());
        ASSERT_TRUE(other.ActivateFirmYear(1, kYear + 1, QString()));
        EXPECT_EQ(other.ActivatedYear(), kYear + 1);
        EXPECT_TRUE(other.Godina->tableExists(QStringLiteral("SamoDruga")));   // made by its connection
        EXPECT_FALSE(first.Godina->tableDef(QStringLiteral("SamoDruga")).has_value());
        shell::SetCurrentUser({true, true, false, 0, QStringLiteral("supervisor")});
        other.SetYearClosed(false);

        // The first workstation saw none of it.
        EXPECT_EQ(first.ActivatedYear(), kYear);
        EXPECT_TRUE(first.YearClosed());
        {
            shell::Program::Use use(workstation());
            EXPECT_EQ(&db::Schema::current(), &workstation().schema());
            EXPECT_EQ(PodaciF(), &first);
            EXPECT_EQ(dmDorvDataModule(), &dorv());
            EXPECT_EQ(shell::CurrentUser().name, QStringLiteral("ana"));
            EXPECT_FALSE(shell::CurrentUser().supervisor);
            EXPECT_TRUE(shell::FormRights(QStringLiteral("FinanF")).unos);
            EXPECT_EQ(codelists::UniverMode(), QStringLiteral("kon u gk"));
        }
        EXPECT_EQ(PodaciF(), &other);   // the second again once the use ends
        EXPECT_TRUE(shell::CurrentUser().supervisor);
    }
    EXPECT_EQ(PodaciF(), nullptr);   // its data module went with it
}

TEST_F(ProgramState, WithoutAProgramTheProcessDefaultSchemaIsCurrent)
{
    EXPECT_EQ(&db::Schema::current(), &workstation().schema());
    EXPECT_NE(&workstation().schema(), &db::Schema::processDefault());
    {
        shell::Program other;
        EXPECT_EQ(&db::Schema::current(), &other.schema());
    }
    EXPECT_EQ(&db::Schema::current(), &workstation().schema());
}

TEST_F(ProgramState, TheProgramMadeLastIsCurrentUntilItGoes)
{
    shell::Program* outer = &shell::CurrentProgram();
    EXPECT_EQ(outer, &workstation());
    {
        shell::Program a;
        shell::Program b;
        EXPECT_EQ(&shell::CurrentProgram(), &b);
        {
            shell::Program::Use use(a);
            EXPECT_EQ(&shell::CurrentProgram(), &a);
        }
        EXPECT_EQ(&shell::CurrentProgram(), &b);
    }
    EXPECT_EQ(&shell::CurrentProgram(), outer);
}

// Two workstations on one data root each renumber their own new row after a key
// violation, and a dataset made where a freed one lived knows no numbering code.
TEST_F(ProgramState, NextNumbersAreEachDatasetsOwn)
{
    TPodaciF& first = activated();
    db::Table& banks = *first.Banke;
    banks.append();
    const qint64 taken = banks[QStringLiteral("Sifra Gla")].asInteger();
    banks[QStringLiteral("Naziv")].setValue(QStringLiteral("Prva banka"));
    ASSERT_TRUE(shell::SafePost(banks));

    shell::Program second;
    {
        TPodaciF other;
        ASSERT_TRUE(other.OpenRootTables());
        ASSERT_TRUE(other.ActivatePermanentData());
        db::Table& otherBanks = *other.Banke;
        otherBanks.append();
        EXPECT_EQ(otherBanks[QStringLiteral("Sifra Gla")].asInteger(), taken + 1);
        // The user types the number the first workstation took: Yes renumbers.
        otherBanks[QStringLiteral("Sifra Gla")].setValue(taken);
        otherBanks[QStringLiteral("Naziv")].setValue(QStringLiteral("Druga banka"));
        ask().button(6);
        ASSERT_TRUE(shell::SafePost(otherBanks));
        EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upoz" "oranje (kod: 1005)"));
        const auto numberOf = [&](const char* name) {
            return other.Stalni
                ->scalar(QStringLiteral("select \"Sifra Gla\" from Sifrarnici where Sifrarnik = 'Banke' and Naziv = :n"),
                         {{QStringLiteral("n"), QString::fromLatin1(name)}})
                .toLongLong();
        };
        EXPECT_EQ(numberOf("Prva banka"), taken);
        EXPECT_EQ(numberOf("Druga banka"), taken + 1);
    }

    // A freed dataset's numbering goes with it: the next table of the same size
    // (made, as a rule, at the same address) does not inherit it.
    shell::Program::Use use(workstation());
    int renumbered = 0;
    auto* gone = new db::Table(first.Stalni, banks.tableName());
    shell::SetNextNumbers(gone, [&](db::Dataset&) { ++renumbered; });
    delete gone;
    std::unique_ptr<db::Table> fresh = std::make_unique<db::Table>(first.Stalni, banks.tableName());
    fresh->open();
    fresh->append();
    (*fresh)[QStringLiteral("Sifrarnik")].setValue(QStringLiteral("Banke"));
    (*fresh)[QStringLiteral("Sifra")].setValue(banks[QStringLiteral("Sifra")].value());
    ask().button(6).button(1);
    EXPECT_FALSE(shell::SafePost(*fresh));
    EXPECT_EQ(renumbered, 0);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2000)"));
    fresh->cancel();
}

// What a subsystem installs for the shell's windows (the year dialog, the code
// picker) is its program's: a second program has none until its own start-up.
TEST_F(ProgramState, HooksInstalledForTheShellsWindowsAreEachProgramsOwn)
{
    workstation().askNewYear = [](int proposed) -> std::optional<shell::NewYear> { return shell::NewYear{proposed, {}}; };
    workstation().pickCode = [](const QString&, const QString&, const QString&, const QString&) {
        return std::optional<QString>(QStringLiteral("1"));
    };
    shell::Program second;
    EXPECT_FALSE(shell::CurrentProgram().askNewYear);
    EXPECT_FALSE(shell::CurrentProgram().pickCode);
    shell::Program::Use use(workstation());
    ASSERT_TRUE(shell::CurrentProgram().askNewYear);
    EXPECT_EQ(shell::CurrentProgram().askNewYear(2031)->year, 2031);
}

TEST_F(ProgramState, WhatAProgramKeepsIsItsOwnAndGoesWithIt)
{
    QPointer<QObject> gone;
    {
        shell::Program first;
        shell::Program second;
        auto* kept = new QObject;
        gone = kept;
        EXPECT_EQ(&first.Keep(QStringLiteral("Table"), std::unique_ptr<QObject>(kept)), kept);
        EXPECT_EQ(first.Kept(QStringLiteral("Table")), kept);
        EXPECT_EQ(second.Kept(QStringLiteral("Table")), nullptr);
        // a name kept already keeps its first object; the later one is deleted
        QPointer<QObject> later = new QObject;
        EXPECT_EQ(&first.Keep(QStringLiteral("Table"), std::unique_ptr<QObject>(later.data())), kept);
        EXPECT_TRUE(later.isNull());
    }
    EXPECT_TRUE(gone.isNull());
}
