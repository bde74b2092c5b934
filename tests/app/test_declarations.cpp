// Every table of the program is declared once: a second, different declaration
// of a table (two subsystems, or the shell and a subsystem) would be refused at
// start-up and leave one of them without its layout.
#include <gtest/gtest.h>
#include "app/Subsystems.h"
#include "platform/db/Schema.h"
#include "shell/Subsystem.h"
#include "shell/Tables.h"

TEST(Declarations, EveryTableIsDeclaredOnce)
{
    {
        db::DeclaringOwner shellOwns(QStringLiteral("Shell"));
        shell::RegisterShellTables();
    }
    shell::DeclareTables(app::Subsystems());
    shell::DeclareTables(app::Subsystems());   // declaring again changes nothing
    EXPECT_TRUE(db::declarationConflicts().isEmpty()) << db::declarationConflicts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(db::declaredTables(db::DatabaseKind::Godina).isEmpty());
}

// Each table has its owner: the shell or the subsystem that declares it (the
// voucher drafts are the ledger's).
TEST(Declarations, EveryTableHasItsOwner)
{
    shell::DeclareTables(app::Subsystems());
    EXPECT_EQ(db::tableOwner(db::DatabaseKind::Godina, QStringLiteral("temglava")), QStringLiteral("Finansijsko"));
    EXPECT_EQ(db::tableOwner(db::DatabaseKind::Godina, QStringLiteral("temstavke")), QStringLiteral("Finansijsko"));
    EXPECT_EQ(db::tableOwner(db::DatabaseKind::Root, QStringLiteral("Kompon")), QStringLiteral("Shell"));
    for (db::DatabaseKind kind : {db::DatabaseKind::Root, db::DatabaseKind::Stalni, db::DatabaseKind::Firma,
                                  db::DatabaseKind::Godina})
        for (const db::TableDef& t : db::declaredTables(kind))
            EXPECT_FALSE(db::tableOwner(kind, t.name).isEmpty()) << t.name.toStdString();
}
