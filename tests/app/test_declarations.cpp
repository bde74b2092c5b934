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
    shell::RegisterShellTables();
    shell::DeclareTables(app::Subsystems());
    shell::DeclareTables(app::Subsystems());   // declaring again changes nothing
    EXPECT_TRUE(db::declarationConflicts().isEmpty()) << db::declarationConflicts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(db::declaredTables(db::DatabaseKind::Godina).isEmpty());
}
