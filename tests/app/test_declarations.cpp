// Every table of the program is declared once: a second, different declaration
// of a table (two subsystems, or the shell and a subsystem) would be refused at
// start-up and leave one of them without its layout.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include "app/Subsystems.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "shell/DataRoot.h"
#include "shell/Program.h"
#include "shell/Settings.h"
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

namespace {

// The columns (name and type) of a table as a database file of the folder holds them.
QStringList fileColumns(const QString& folder, db::DatabaseKind kind, const QString& table, db::Session* session = nullptr)
{
    db::Database d(QStringLiteral("Columns"), kind, session);
    if (session)
        d.setRequirePassword(true);
    d.setFolder(folder);
    d.open(db::OpenMode::ReadOnly);
    QStringList out;
    for (const db::Row& r : d.select(QStringLiteral("select name || ' ' || type from pragma_table_info(:t)"),
                                     {{QStringLiteral("t"), table}}))
        out << r.value(0).toString();
    return out;
}

QStringList fixtureColumns(const char* name)
{
    QFile f(QStringLiteral(RULENDO_TEST_FIXTURES "/schema/") + QString::fromLatin1(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    QStringList out;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            out << line;
    return out;
}

} // namespace

// The shared tables whose columns the subsystems add among the shell's (the
// options, the code lists of the permanent data and of a firm) are made with
// the columns of the files the installations have, in their order, and a
// column added since only after them, where opening an installation's file
// adds it too; a new options record starts with the values it always had.
TEST(Declarations, TheSharedTablesKeepTheirColumnsInFileOrder)
{
    shell::Program program;
    {
        db::DeclaringOwner shellOwns(QStringLiteral("Shell"));
        shell::RegisterShellTables();
    }
    shell::DeclareTables(app::Subsystems());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.filePath(QStringLiteral("data")), prog = dir.filePath(QStringLiteral("program"));
    QString error;
    ASSERT_TRUE(shell::MakeDataRoot(root, &error)) << error.toStdString();
    ASSERT_TRUE(shell::MakeProgramFolder(prog, root, 1, 2026, {}, &error)) << error.toStdString();
    const auto startsWith = [](const QStringList& made, const QStringList& installed) {
        EXPECT_EQ(made.mid(0, installed.size()), installed);
    };
    startsWith(fileColumns(core::joinPath(root, QStringLiteral("Stalne")), db::DatabaseKind::Stalni,
                           QStringLiteral("Sifrarnici")),
               fixtureColumns("Sifrarnici-Stalni.txt"));
    startsWith(fileColumns(core::joinPath(root, QStringLiteral("PraznaFirma")), db::DatabaseKind::Firma,
                           QStringLiteral("Sifrarnici")),
               fixtureColumns("Sifrarnici-Firma.txt"));

    core::setProgramFolder(prog);
    db::Session session(QStringLiteral("Sifrirana"));
    session.setPassword(shell::EnsureProtectedTablePassword());
    startsWith(fileColumns(prog, db::DatabaseKind::Root, QStringLiteral("Opcije"), &session), fixtureColumns("Opcije.txt"));
    db::Database r(QStringLiteral("Opcije"), db::DatabaseKind::Root, &session);
    r.setRequirePassword(true);
    r.setFolder(prog);
    r.open(db::OpenMode::ReadOnly);
    const QList<db::Row> rows = r.select(QStringLiteral("select * from Opcije"));
    ASSERT_EQ(rows.size(), 1);
    QStringList set;
    const QStringList columns = fixtureColumns("Opcije.txt");
    ASSERT_GE(rows.first().size(), columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const QString name = columns.at(i).left(columns.at(i).lastIndexOf(QLatin1Char(' ')));
        const QVariant v = rows.first().at(i);
        if (!v.isNull() && name != QLatin1String("Put do podataka"))
            set << name + QLatin1Char('=') + v.toString();
    }
    EXPECT_EQ(set, (QStringList{"Administator=0", "Tren akt fir br=1", "Tren akt god=2026", "Podsetnih backup=1",
                                "Broj dana backup=7", "Kratki saveti=1", "Sestocifreno=0", "Mal=0",
                                "Naknade_prosek=0", "Zarade_Akont=0", "blnKorBrutoNeto=0", "blnVestralaImport=0",
                                "BlnOvPlate=0", "BlnStorno=0"}));
    core::setProgramFolder(QString());
}
