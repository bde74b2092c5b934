// Editing against other workstations, and queries that follow a master's editing.
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

namespace {

// Another workstation: a second connection to the same folder.
class OtherWorkstationTest : public DbTest {
protected:
    // The base set-up comes first because it provides db, session and dir. The second connection
    // opens the same folder, so both see the two rows.
    void SetUp() override
    {
        DbTest::SetUp();
        addRow("E1", "Prvi");
        addRow("E2", "Drugi");
        other = std::make_unique<Database>(QStringLiteral("Godina"), DatabaseKind::Godina, &session);
        other->setFolder(dir.path());
        other->open();
    }
    // Deletes through the other connection, so the datasets opened on db aren't told and still
    // show the row.
    void deleteThere(const char* sifra)
    {
        other->exec(QStringLiteral("DELETE FROM Zaposleni WHERE Sifra = :s"), {{QStringLiteral("s"), QString::fromLatin1(sifra)}});
    }
    // A member of the derived class, so it is destroyed before the session it was given.
    std::unique_ptr<Database> other;
};

TEST_F(OtherWorkstationTest, EditingARowDeletedElsewhereReportsTheDeletedRecord)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    Query live(db.get());
    live.setSqlText(QStringLiteral("select * from Zaposleni order by Sifra"));
    live.setRequestLive(true);
    t.open();
    live.open();
    deleteThere("E1");
    // Both datasets were opened before the delete and still stand on E1. A table and a live query
    // must refuse the edit in the same way.
    for (Dataset* ds : std::initializer_list<Dataset*>{&t, &live}) {
        ASSERT_EQ(ds->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("E1"));
        try {
            ds->edit();
            ADD_FAILURE() << "edit of a deleted row went through";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.message().toStdString(), "Record/Key deleted.");
        } catch (const Error& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        EXPECT_EQ(ds->state(), DataSetState::Browse);
    }
    // deleted while the user edits: the post reports it and the record stays in edit
    t.next();
    // E2 still exists here, so the edit succeeds and the loss shows only at the post.
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("izmenjen");
    deleteThere("E2");
    try {
        t.post();
        ADD_FAILURE() << "post of a deleted row went through";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.message().toStdString(), "Record/Key deleted.");
    }
    // Staying in edit keeps the typed text; the user has to cancel before the refresh shows the
    // empty table.
    EXPECT_EQ(t.state(), DataSetState::Edit);
    t.cancel();
    t.refresh();
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(DbTest, AQueryWithAMasterFollowsTheMastersInsertPostAndCancel)
{
    addRow("E1", "Prvi", {}, 2024);
    addRow("E2", "Drugi", {}, 2023);
    addRow("E3", "Treci", {}, 2024);
    Table master(db.get(), QStringLiteral("Zaposleni"));
    DataSource ms(&master);
    Query q(db.get());
    // :godina is filled from the master's field of that name through the data source, and the
    // query runs again when the master's record changes.
    q.setSqlText(QStringLiteral("select count(*) as n from Zaposleni where godina = :godina"));
    q.setDataSource(&ms);
    master.open();
    q.open();
    auto n = [&] { return q[QStringLiteral("n")].asInteger(); };
    EXPECT_EQ(n(), 2);
    master.append();                     // a new master record: no year yet
    // An empty year is passed as null, and no row equals null in SQL. The count still returns one
    // row, holding 0.
    EXPECT_EQ(n(), 0);
    master[QStringLiteral("Sifra")] = QStringLiteral("E4");
    master[QStringLiteral("godina")] = 2023;
    master.post();
    EXPECT_EQ(n(), 2);                   // E2 and the new row
    master.edit();
    master[QStringLiteral("godina")] = 2024;
    master.cancel();                     // back to what is stored
    EXPECT_EQ(n(), 2);
    master.edit();
    master[QStringLiteral("godina")] = 2024;
    master.post();
    // E4 now has 2024 and joins E1 and E3.
    EXPECT_EQ(n(), 3);
    master.insert();
    EXPECT_EQ(n(), 0);
    master.cancel();                     // back on E4 (2024)
    EXPECT_EQ(n(), 3);
    master.first();
    // The first row is E1. Once it is deleted the cursor stands on E2, the only row left with
    // 2023.
    master.deleteRecord();               // on E2 (2023)
    EXPECT_EQ(n(), 1);
}

} // namespace
