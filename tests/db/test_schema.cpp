#include <gtest/gtest.h>
#include <type_traits>

#include <QTemporaryDir>
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"

using namespace db;

TEST(Schema, FieldsAndTablesMatchWithoutRegardToCase)
{
    TableDef t = TableDef::named(QStringLiteral("SchemaProbe"));
    t.autoInc().alpha(QStringLiteral("Sif zapos."), 10, true).money(QStringLiteral("Iznos"));
    registerTable(DatabaseKind::Stalni, t);
    ASSERT_NE(declaredTable(DatabaseKind::Stalni, QStringLiteral("schemaprobe")), nullptr);
    const TableDef* d = declaredTable(DatabaseKind::Stalni, QStringLiteral("SCHEMAPROBE"));
    ASSERT_NE(d->field(QStringLiteral("sif ZAPOS.")), nullptr);
    EXPECT_EQ(d->field(QStringLiteral("sif zapos."))->size, 10);
    EXPECT_TRUE(d->field(QStringLiteral("Sif zapos."))->required);
    EXPECT_EQ(d->field(QStringLiteral("nope")), nullptr);
    EXPECT_EQ(declaredTable(DatabaseKind::Firma, QStringLiteral("SchemaProbe")), nullptr);
}

TEST(Errors, MessagesLetCallersTellKindsApart)
{
    EXPECT_TRUE(KeyViolation().message().contains(QStringLiteral("Key violation")));
    EXPECT_TRUE(RequiredFieldMissing(QStringLiteral("Naziv")).message().contains(QStringLiteral("must have a value")));
    EXPECT_EQ(RequiredFieldMissing(QStringLiteral("Naziv")).fieldName(), QStringLiteral("Naziv"));
}

// A table is declared once: the same declaration again changes nothing, another
// one is refused with a warning and listed, and pointers to declarations stay
// valid however many tables are declared after them.
TEST(Schema, SecondDeclarationIsRefusedAndDeclarationsStayPut)
{
    const TableDef first = TableDef::named(QStringLiteral("DeclaredTwice")).alpha(QStringLiteral("Naziv"), 10);
    registerTable(DatabaseKind::Godina, first);
    const TableDef* kept = declaredTable(DatabaseKind::Godina, QStringLiteral("DeclaredTwice"));
    ASSERT_NE(kept, nullptr);
    const int conflictsBefore = int(declarationConflicts().size());

    registerTable(DatabaseKind::Godina, first);   // registration run twice
    EXPECT_EQ(declarationConflicts().size(), conflictsBefore);

    registerTable(DatabaseKind::Godina, TableDef::named(QStringLiteral("declaredtwice")).alpha(QStringLiteral("Naziv"), 99));
    ASSERT_EQ(declarationConflicts().size(), conflictsBefore + 1);
    EXPECT_TRUE(declarationConflicts().last().contains(QLatin1String("declaredtwice"))) << declarationConflicts().last().toStdString();
    EXPECT_EQ(declaredTable(DatabaseKind::Godina, QStringLiteral("DeclaredTwice"))->field(QStringLiteral("Naziv"))->size, 10);

    for (int i = 0; i < 500; ++i)
        registerTable(DatabaseKind::Godina, TableDef::named(QStringLiteral("Grows%1").arg(i)).integer(QStringLiteral("A")));
    EXPECT_EQ(declaredTable(DatabaseKind::Godina, QStringLiteral("DeclaredTwice")), kept);
    EXPECT_EQ(kept->name, QStringLiteral("DeclaredTwice"));
    EXPECT_EQ(kept->field(QStringLiteral("Naziv"))->size, 10);
}

// A silent abort is not an engine error: a handler written for failures lets it pass.
TEST(Errors, AbortIsNotAnEngineError)
{
    bool caughtAsError = false, caughtAsAbort = false;
    try {
        try {
            db::abort();
        } catch (const Error&) {
            caughtAsError = true;
        }
    } catch (const Abort&) {
        caughtAsAbort = true;
    }
    EXPECT_FALSE(caughtAsError);
    EXPECT_TRUE(caughtAsAbort);
    EXPECT_FALSE((std::is_base_of_v<Error, Abort>));
    EXPECT_TRUE((std::is_base_of_v<Error, EngineError>));
    EXPECT_TRUE((std::is_base_of_v<Error, KeyViolation>));
}

// A table is its owner's: the owner may declare it again, another owner may
// not (refused and listed, the first declaration stays); a declaration made
// outside any owner takes none and refuses no one.
TEST(Schema, ATableIsDeclaredByItsOwnerAlone)
{
    TableDef t = TableDef::named(QStringLiteral("OwnedProbe"));
    t.autoInc().alpha(QStringLiteral("Naziv"), 20);
    const int before = int(declarationConflicts().size());
    {
        DeclaringOwner owner(QStringLiteral("Prvi"));
        registerTable(DatabaseKind::Godina, t);
        registerTable(DatabaseKind::Godina, t);
        {
            DeclaringOwner inner(QStringLiteral("Drugi"));
            registerTable(DatabaseKind::Godina, t);
        }
        registerTable(DatabaseKind::Godina, t);   // the outer owner again
    }
    registerTable(DatabaseKind::Godina, t);       // no owner
    EXPECT_EQ(tableOwner(DatabaseKind::Godina, QStringLiteral("ownedprobe")), QStringLiteral("Prvi"));
    EXPECT_EQ(tableOwner(DatabaseKind::Firma, QStringLiteral("OwnedProbe")), QString());
    ASSERT_EQ(declarationConflicts().size(), before + 1);
    EXPECT_EQ(declarationConflicts().last(),
              QStringLiteral("Godina: table OwnedProbe of Prvi declared again by Drugi; the first declaration stays"));
}

// Two schemas in one process: declarations go to the current one, and a
// database applies the schema that was current when it was made, whichever is
// current when it connects.
TEST(Schema, ADatabaseAppliesTheSchemaCurrentWhenItWasMade)
{
    QTemporaryDir dirA, dirB;
    ASSERT_TRUE(dirA.isValid() && dirB.isValid());
    Schema a, b;
    Schema::setCurrent(&a);
    registerTable(DatabaseKind::Godina, TableDef::named(QStringLiteral("SamoA")).integer(QStringLiteral("X")));
    Database inA(QStringLiteral("Godina"), DatabaseKind::Godina);
    Schema::setCurrent(&b);
    registerTable(DatabaseKind::Godina, TableDef::named(QStringLiteral("SamoB")).integer(QStringLiteral("X")));
    EXPECT_EQ(declaredTable(DatabaseKind::Godina, QStringLiteral("SamoA")), nullptr);
    EXPECT_NE(a.declaredTable(DatabaseKind::Godina, QStringLiteral("SamoA")), nullptr);
    EXPECT_EQ(Schema::processDefault().declaredTable(DatabaseKind::Godina, QStringLiteral("SamoB")), nullptr);
    inA.setFolder(dirA.path());
    inA.connect(OpenMode::Create);
    Database inB(QStringLiteral("Godina"), DatabaseKind::Godina);
    inB.setFolder(dirB.path());
    inB.connect(OpenMode::Create);
    Schema::setCurrent(nullptr);
    EXPECT_EQ(&Schema::current(), &Schema::processDefault());
    EXPECT_TRUE(inA.tableExists(QStringLiteral("SamoA")));
    EXPECT_FALSE(inA.tableExists(QStringLiteral("SamoB")));
    EXPECT_TRUE(inB.tableExists(QStringLiteral("SamoB")));
    EXPECT_FALSE(inB.tableExists(QStringLiteral("SamoA")));
}

TEST(Schema, APartialIndexIsMadeWithItsConditionAndServesOnlyStatementsNamingIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Schema before, after;
    const auto table = [] {
        return TableDef::named(QStringLiteral("Dani")).autoInc().date(QStringLiteral("Datum")).integer(QStringLiteral("X"));
    };
    Schema::setCurrent(&before);
    registerTable(DatabaseKind::Godina, table());
    {
        Database old(QStringLiteral("Godina"), DatabaseKind::Godina);
        old.setFolder(dir.path());
        old.connect(OpenMode::Create);
        old.exec(QStringLiteral("INSERT INTO Dani (Datum, X) VALUES ('2024-01-02', 1), ('', 2), (NULL, 3)"));
    }
    // a file made before the index was declared gets it when opened
    Schema::setCurrent(&after);
    registerTable(DatabaseKind::Godina,
                  table().index(QStringLiteral("D"), {QStringLiteral("Datum")}).partial(QStringLiteral("\"Datum\" <> ''")));
    Database g(QStringLiteral("Godina"), DatabaseKind::Godina);
    g.setFolder(dir.path());
    g.connect(OpenMode::Existing);
    Schema::setCurrent(nullptr);
    EXPECT_EQ(g.scalar(QStringLiteral("SELECT partial FROM pragma_index_list('Dani') WHERE name LIKE '%D'")).toInt(), 1);
    const auto plan = [&](const QString& where) {
        QStringList steps;
        for (const Row& r : g.select(QStringLiteral("EXPLAIN QUERY PLAN SELECT X FROM Dani WHERE ") + where,
                                     {{QStringLiteral("d"), QStringLiteral("2024-01-01")}}))
            steps << r.value(3).toString();
        return steps.join(QLatin1Char(';'));
    };
    EXPECT_TRUE(plan(QStringLiteral("Datum > :d AND Datum <> ''")).contains(QStringLiteral("INDEX")));
    EXPECT_FALSE(plan(QStringLiteral("Datum > :d")).contains(QStringLiteral("INDEX")));
    EXPECT_EQ(g.scalar(QStringLiteral("SELECT group_concat(X) FROM Dani WHERE Datum > :d AND Datum <> ''"),
                       {{QStringLiteral("d"), QStringLiteral("2024-01-01")}})
                  .toString(),
              QStringLiteral("1"));
}

// A shared table takes the columns other owners add: after its own, in the
// order added, before or after it is declared; the same again changes nothing,
// a different one is refused; its owner's declaration again is no conflict.
TEST(Schema, ASharedTableTakesTheColumnsOthersAdd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Schema s;
    Schema::setCurrent(&s);
    const TableDef own = TableDef::named(QStringLiteral("Zajednicka")).autoInc().alpha(QStringLiteral("Naziv"), 20);
    s.addColumns(DatabaseKind::Firma, QStringLiteral("zajednicka"), {{QStringLiteral("Prva"), FieldType::Number}});
    {
        DeclaringOwner owner(QStringLiteral("Shell"));
        registerTable(DatabaseKind::Firma, own);
    }
    const TableDef* t = declaredTable(DatabaseKind::Firma, QStringLiteral("Zajednicka"));
    addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Zajednicka")).logical(QStringLiteral("Druga")).money(QStringLiteral("Treca")));
    addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Zajednicka")).logical(QStringLiteral("Druga")));   // again
    {
        DeclaringOwner owner(QStringLiteral("Shell"));
        registerTable(DatabaseKind::Firma, own);   // the owner's registration run twice
    }
    EXPECT_TRUE(s.declarationConflicts().isEmpty()) << s.declarationConflicts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(declaredTable(DatabaseKind::Firma, QStringLiteral("Zajednicka")), t);
    QStringList names;
    for (const FieldDef& f : t->fields)
        names << f.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("Record"), QStringLiteral("Naziv"), QStringLiteral("Prva"),
                                  QStringLiteral("Druga"), QStringLiteral("Treca")}));
    EXPECT_EQ(tableOwner(DatabaseKind::Firma, QStringLiteral("Zajednicka")), QStringLiteral("Shell"));

    addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Zajednicka")).alpha(QStringLiteral("Druga"), 5));
    addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Zajednicka")).integer(QStringLiteral("naziv")));
    ASSERT_EQ(s.declarationConflicts().size(), 2);
    EXPECT_TRUE(s.declarationConflicts().at(0).contains(QLatin1String("column Druga"))) << s.declarationConflicts().at(0).toStdString();
    EXPECT_TRUE(s.declarationConflicts().at(1).contains(QLatin1String("column naziv"))) << s.declarationConflicts().at(1).toStdString();
    EXPECT_EQ(t->field(QStringLiteral("Druga"))->type, FieldType::Logical);
    EXPECT_EQ(t->field(QStringLiteral("Naziv"))->type, FieldType::Alpha);

    // a database makes the merged table
    Database firma(QStringLiteral("Firma"), DatabaseKind::Firma);
    firma.setFolder(dir.path());
    firma.connect(OpenMode::Create);
    firma.exec(QStringLiteral("insert into Zajednicka (\"Naziv\", \"Prva\", \"Druga\", \"Treca\") values ('a', 1.5, 1, 2)"));
    EXPECT_EQ(firma.scalar(QStringLiteral("select \"Prva\" + \"Treca\" from Zajednicka")).toDouble(), 3.5);
    Schema::setCurrent(nullptr);
}

// Added columns at their places: after a column (past those placed after it
// before, also through one of them), before one, at the end when the place is
// missing; whatever the order of the additions and of the declaration.
TEST(Schema, AddedColumnsGoToTheirPlaces)
{
    using Place = ColumnPlace;
    struct Add {
        QStringList columns;
        Place place;
    };
    const QList<Add> adds{
        {{"B1", "B2"}, {"A"}},          // after the owner's A
        {{"P"}, {{}, "C"}},             // before the owner's C
        {{"B3"}, {"A"}},                // after A, past B1 and B2
        {{"D1"}, {"B2"}},               // after an added one: inside the run after A
        {{"E"}, {"X"}},                 // X is missing: at the end
        {{"G"}, {}},                    // no place: at the end
        {{"H"}, {"D1"}},                // after D1, past nothing placed after it
    };
    const QStringList expected{"Record", "A", "B1", "B2", "D1", "H", "B3", "P", "C", "E", "G"};
    for (const bool declaredFirst : {true, false}) {
        Schema s;
        Schema::setCurrent(&s);
        const auto declare = [] {
            registerTable(DatabaseKind::Firma, TableDef::named(QStringLiteral("Deljena")).autoInc().logical(QStringLiteral("A")).logical(QStringLiteral("C")));
        };
        if (declaredFirst)
            declare();
        for (const Add& a : adds) {
            TableDef t = TableDef::named(QStringLiteral("Deljena"));
            for (const QString& c : a.columns)
                t.logical(c);
            addColumns(DatabaseKind::Firma, t, a.place);
        }
        addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Deljena")).logical(QStringLiteral("B1")),
                   {QStringLiteral("C")});   // again, elsewhere: passed over
        if (!declaredFirst)
            declare();
        QStringList names;
        for (const FieldDef& f : declaredTable(DatabaseKind::Firma, QStringLiteral("Deljena"))->fields)
            names << f.name;
        EXPECT_EQ(names, expected) << declaredFirst;
        EXPECT_TRUE(s.declarationConflicts().isEmpty()) << s.declarationConflicts().join(QLatin1Char('\n')).toStdString();
        Schema::setCurrent(nullptr);
    }
}
