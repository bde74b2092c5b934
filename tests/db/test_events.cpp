/*
 * Checks when a dataset runs its handlers and what they may do from inside. The tests attach
 * lambdas to a Table, a field or a DataSource, run edits, posts, deletes and moves, then compare
 * the handler calls, the dataset's state and the stored rows. A before handler can stop its
 * operation by throwing Abort, and handlers may themselves edit, post, cancel, delete or refresh
 * the dataset that called them. DataSource listeners hear of changes separately and can be held
 * back, while the dataset's own handlers still run.
 */
#include "DbFixture.h"

using namespace db;
using dbtest::DbTest;

TEST_F(DbTest, EventsRunInTheOriginalOrder)
{
    Table t(db.get(), QStringLiteral("Zaposleni"));
    QStringList log;
    // Each recorder holds log by reference and the name by pointer, which is fine because the
    // names are string literals.
    auto rec = [&](const char* n) { return [&log, n](Dataset&) { log << QString::fromLatin1(n); }; };
    t.beforeOpen = rec("beforeOpen");   t.afterOpen = rec("afterOpen");
    t.beforeInsert = rec("beforeInsert"); t.onNewRecord = rec("newRecord"); t.afterInsert = rec("afterInsert");
    t.beforePost = rec("beforePost");   t.afterPost = rec("afterPost");
    t.beforeEdit = rec("beforeEdit");   t.afterEdit = rec("afterEdit");
    t.beforeCancel = rec("beforeCancel"); t.afterCancel = rec("afterCancel");
    t.beforeDelete = rec("beforeDelete"); t.afterDelete = rec("afterDelete");
    t.beforeClose = rec("beforeClose"); t.afterClose = rec("afterClose");
    t.beforeRefresh = rec("beforeRefresh"); t.afterRefresh = rec("afterRefresh");
    t.open();
    t.append();
    t[QStringLiteral("Sifra")] = QStringLiteral("E1");
    t.post();
    t.edit();
    t.cancel();
    t.refresh();
    t.deleteRecord();
    // Closed by hand so that the two close events are in the log before it is compared.
    t.close();
    // newRecord falls between beforeInsert and afterInsert, so default values set there are in
    // place when afterInsert runs. The refresh adds only its own pair, with no close or open
    // inside it.
    EXPECT_EQ(log, (QStringList{"beforeOpen", "afterOpen", "beforeInsert", "newRecord", "afterInsert",
                                "beforePost", "afterPost", "beforeEdit", "afterEdit", "beforeCancel",
                                "afterCancel", "beforeRefresh", "afterRefresh", "beforeDelete", "afterDelete",
                                "beforeClose", "afterClose"}));
}

TEST_F(DbTest, AbortInBeforePostKeepsTheEditAndErrorKindsDiffer)
{
    addRow("E1", "Antic");
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.beforePost = [](Dataset& ds) {
        // The state test limits the rule to edits. Without it the record appended below, which has
        // no year, would be aborted as well.
        if (ds.state() == DataSetState::Edit && ds[QStringLiteral("godina")].asInteger() < 2000) db::abort();
    };
    t.edit();
    t[QStringLiteral("godina")] = 1999;
    EXPECT_THROW(t.post(), Abort);
    EXPECT_EQ(t.state(), DataSetState::Edit);
    EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), 1999);   // the user's change stays
    // The database still holds the year addRow gave the row, as the aborted post wrote nothing.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT godina FROM Zaposleni")).toInt(), 2024);
    t.cancel();

    // One new record goes through three posts: Sifra missing, then a duplicate E1, then E2. Each
    // refusal throws its own type and leaves the record in insert, so it can be corrected and
    // posted again without a new append.
    t.append();   // required Sifra missing
    try {
        t.post();
        FAIL();
    } catch (const RequiredFieldMissing& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("must have a value")));
        EXPECT_EQ(e.fieldName(), QStringLiteral("Sifra"));
    }
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t[QStringLiteral("Sifra")] = QStringLiteral("E1");   // unique index SifraIdx
    try {
        t.post();
        FAIL();
    } catch (const KeyViolation& e) {
        EXPECT_TRUE(e.message().contains(QLatin1String("Key violation")));
    }
    EXPECT_EQ(t.state(), DataSetState::Insert);
    t[QStringLiteral("Sifra")] = QStringLiteral("E2");
    t.post();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_THROW(db->exec(QStringLiteral("select * from nema")), EngineError);
}

// An abort is no engine error: a handler written for engine errors
// (catch (const db::Error&)) lets it pass on to the caller, which stays silent.
TEST_F(DbTest, AnAbortPassesAHandlerOfEngineErrors)
{
    addRow("E1", "Antic");
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.beforePost = [](Dataset&) { db::abort(); };
    t.beforeDelete = [](Dataset&) { db::abort(); };
    // Abort is raised from a post, from a delete and directly, since each reaches the caller by a
    // different path.
    const std::function<void()> ops[] = {
        [&] { t.edit(); t[QStringLiteral("godina")] = 1999; t.post(); },
        [&] { t.deleteRecord(); },
        [] { db::abort(); },
    };
    for (const auto& op : ops) {
        QString caught;
        try {
            // The inner try stands for a handler of engine errors, the outer for the caller. Were
            // Abort derived from Error, the inner one would catch it and the text would begin with
            // "engine error".
            try {
                op();
            } catch (const Error& e) {
                caught = QStringLiteral("engine error: ") + e.message();
            }
        } catch (const Abort&) {
            caught = QStringLiteral("abort");
        }
        EXPECT_EQ(caught.toStdString(), "abort");
        // The aborted post leaves the table in edit, which has to end before the next operation.
        if (t.isEditing())
            t.cancel();
    }
    EXPECT_EQ(t.recordCount(), 1);
    // still an exception of the standard library, so a last-resort handler sees it
    try {
        db::abort();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Operation aborted");
    }
}

TEST_F(DbTest, AfterPostEditsAndPostsTheSameRowAgain)
{
    addRow("E1", "Antic");
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    int passes = 0;
    t.afterPost = [&](Dataset& ds) {
        // The post inside the handler calls the handler again, and the counter ends the recursion.
        // Pass 1 stores deo = 1, pass 2 stores deo = 2, and pass 3 does nothing, so the row is
        // posted three times and keeps 2.
        if (++passes < 3) {   // a row posted three times, as the benefit lines are
            ds.edit();
            ds[QStringLiteral("deo")] = passes;
            ds.post();
        }
    };
    t.edit();
    t[QStringLiteral("godina")] = 2025;
    t.post();
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(t[QStringLiteral("deo")].asInteger(), 2);
    // Read past the table, to show that the nested posts reached the database and didn't undo the
    // year from the outer one.
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT deo FROM Zaposleni")).toInt(), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT godina FROM Zaposleni")).toInt(), 2025);
    EXPECT_EQ(t.recordCount(), 1);
}

TEST_F(DbTest, BeforePostDeletesItsOwnRowAndAbortsSilently)
{
    addRow("E1", "Antic");
    addRow("E2", "Bozic");
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.beforePost = [](Dataset& ds) {
        if (ds.state() == DataSetState::Edit && ds[QStringLiteral("godina")].asInteger() == 0) {
            // The order matters: cancel leaves the edit, the delete then removes the stored row,
            // and the abort keeps the outer post from going on to write a row that is gone.
            ds.cancel();
            ds.deleteRecord();
            db::abort();
        }
    };
    t.edit();
    t[QStringLiteral("godina")] = 0;
    EXPECT_THROW(t.post(), Abort);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    EXPECT_EQ(t.recordCount(), 1);
    // The cursor moves to the row that followed the deleted one.
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E2"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM Zaposleni")).toInt(), 1);
}

TEST_F(DbTest, HandlersChangeOtherRowsDuringAPostThenRefresh)
{
    addRow("E1", "Antic", {}, 2024);
    addRow("E2", "Bozic", {}, 2024);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.beforePost = [&](Dataset& ds) {
        // The update goes straight to the database and skips the row being posted, whose own deo
        // comes from the edit. The table doesn't know of the change to E2.
        db->exec(QStringLiteral("UPDATE Zaposleni SET deo = 7 WHERE Sifra <> :s"),
                 {{QStringLiteral("s"), ds[QStringLiteral("Sifra")].value()}});
    };
    // Reads the rows again after the post, so that the step to E2 finds the 7; the cursor stays on
    // E1.
    t.afterPost = [](Dataset& ds) { ds.refresh(); };
    t.edit();
    t[QStringLiteral("deo")] = 1;
    t.post();
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("E1"));
    EXPECT_EQ(t[QStringLiteral("deo")].asInteger(), 1);
    t.next();
    EXPECT_EQ(t[QStringLiteral("deo")].asInteger(), 7);
}

TEST_F(DbTest, DetachedHandlersAreRestored)
{
    addRow("E1", "Antic");
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    int edits = 0;
    // Counting before the abort shows that the handler ran, even though the edit never began.
    t.beforeEdit = [&](Dataset&) { ++edits; db::abort(); };
    EXPECT_THROW(t.edit(), Abort);
    EXPECT_EQ(t.state(), DataSetState::Browse);
    auto saved = t.beforeEdit;
    // An empty handler is simply not called, so this edit goes through and the count stays at 2:
    // one call before the detachment and one after the copy is put back.
    t.beforeEdit = nullptr;
    t.edit();
    t.cancel();
    t.beforeEdit = saved;
    EXPECT_THROW(t.edit(), Abort);
    EXPECT_EQ(edits, 2);
}

TEST_F(DbTest, SignalsAreHeldBackWhileControlsAreDisabled)
{
    addRow("E1", "Antic");
    addRow("E2", "Bozic");
    Table t(db.get(), QStringLiteral("Zaposleni"));
    DataSource src(&t);
    int scrolls = 0, resets = 0, states = 0, sourceData = 0;
    QObject::connect(&src, &DataSource::scrolled, [&](int) { ++scrolls; });
    QObject::connect(&src, &DataSource::rowsReset, [&] { ++resets; });
    QObject::connect(&src, &DataSource::stateChanged, [&](DataSetState) { ++states; });
    src.onDataChange = [&](DataSource&, Field*) { ++sourceData; };
    t.open();
    EXPECT_GT(scrolls, 0);
    scrolls = resets = 0;
    // The calls nest: the first enableControls only lowers the count from 2 to 1, and signals
    // resume when it reaches 0.
    t.disableControls();
    t.disableControls();
    EXPECT_EQ(t.controlsDisabled(), 2);
    for (t.first(); !t.eof(); t.next()) {}
    t.enableControls();
    EXPECT_EQ(scrolls, 0);
    t.enableControls();
    EXPECT_EQ(t.controlsDisabled(), 0);
    // However many moves were made meanwhile, listeners get one scroll and one reset at the end.
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(resets, 1);
    const int before = states;
    t.edit();
    EXPECT_EQ(states, before + 1);
    t[QStringLiteral("deo")] = 1;
    EXPECT_GT(sourceData, 0);
    t.post();
}

TEST_F(DbTest, PostingARowThatAnotherWorkstationDeletedFails)
{
    addRow("E1", "Antic");
    Table t(db.get(), QStringLiteral("Zaposleni"));
    t.open();
    t.edit();
    t[QStringLiteral("Prezime")] = QStringLiteral("Antić");
    // Plain SQL removes the row behind the open edit, so the post finds nothing to update. It must
    // throw and keep the edit, not pass as a change of zero rows.
    db->exec(QStringLiteral("DELETE FROM Zaposleni"));
    EXPECT_THROW(t.post(), EngineError);
    EXPECT_EQ(t.state(), DataSetState::Edit);
    t.cancel();
    t.refresh();
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(DbTest, DataSourcesSwitchDatasetsAndCanBeDisabled)
{
    addRow("E1", "Antic");
    addRow("E2", "Bozic");
    Table a(db.get(), QStringLiteral("Zaposleni"));
    Table b(db.get(), QStringLiteral("Zaposleni"));
    DataSource src(&a);
    int changes = 0, switched = 0;
    src.onDataChange = [&](DataSource&, Field*) { ++changes; };
    QObject::connect(&src, &DataSource::datasetChanged, [&](Dataset*) { ++switched; });
    a.open();
    b.open();
    // Cleared because opening the datasets may already have called the handler.
    changes = 0;
    src.setDataset(&b);   // as a window binds its grid to another dataset
    EXPECT_EQ(switched, 1);
    a.next();
    // Neither the switch itself nor a move in the dataset left behind reaches the handler.
    EXPECT_EQ(changes, 0);
    b.next();
    EXPECT_EQ(changes, 1);
    src.setEnabled(false);
    b.prior();
    EXPECT_EQ(changes, 1);
    src.setEnabled(true);
    // Enabling and this move add one call together, so the move made while disabled isn't
    // delivered late.
    b.next();
    EXPECT_EQ(changes, 2);
    // a handler swapped at run time, as the year lock replaces the source's handler
    auto saved = src.onDataChange;
    int other = 0;
    src.onDataChange = [&](DataSource&, Field*) { ++other; };
    b.prior();
    // The saved copy still counts into changes, which goes from 2 to 3; the move before it went to
    // the substitute alone.
    src.onDataChange = saved;
    b.next();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(changes, 3);
}

TEST_F(DbTest, ANumberTakenAgainAtThePostFiresItsChangeEvent)
{
    addRow(QStringLiteral("A"), QStringLiteral("Prvi"), {}, 1);
    Table t(db.get(), QStringLiteral("Zaposleni"));
    int changes = 0;
    // The code is composed from the number, as the code lists do.
    t.addField(QStringLiteral("godina"), FieldType::Long).onChange = [&](Field& f) {
        ++changes;
        // Setting the number also rewrites the code, so the two can't drift apart when the number
        // is taken again.
        f.dataset()[QStringLiteral("Sifra")] = QStringLiteral("K%1").arg(f.asInteger());
    };
    // With 1 as the highest stored number this gives 2, and the change event composes K2 while the
    // append is still running.
    t.afterInsert = [](Dataset& ds) { ds[QStringLiteral("godina")].assignNextKey(); };
    t.open();
    t.append();
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("K2"));
    // Another workstation stores number 2 meanwhile.
    addRow(QStringLiteral("K2"), QStringLiteral("Drugi"), {}, 2);
    changes = 0;
    // Number 2 is taken by now, so the post moves on to 3. Its change event must run before the
    // row is written, or the code would still be K2 and break the unique index.
    t.post();
    EXPECT_EQ(t[QStringLiteral("godina")].asInteger(), 3);
    EXPECT_EQ(t[QStringLiteral("Sifra")].asString(), QStringLiteral("K3"));
    EXPECT_EQ(changes, 1);
    // The same number again fires nothing.
    t.append();
    // Cleared after the append, whose own numbering fires the event; nobody takes this number
    // before the post.
    changes = 0;
    t.post();
    EXPECT_EQ(changes, 0);
}

// A walk with nothing to run at a move only reads each record; what is set in
// the middle of it (a scroll handler, a listener, controls held back) runs
// from the next move on, whatever the source: a whole table reading its order
// as it goes, a filtered table, a query.
TEST_F(DbTest, HandlersAndListenersSetInTheMiddleOfAWalkRunFromTheNextMove)
{
    fillNumbered(300);
    enum Kind { Whole, Filtered, AQuery };
    for (const Kind kind : {Whole, Filtered, AQuery}) {
        for (const bool backwards : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(int(kind)).arg(backwards ? "back" : "on").toStdString());
            std::unique_ptr<Dataset> owned;
            if (kind == AQuery) {
                auto q = std::make_unique<Query>(db.get());
                q->setSqlText(QStringLiteral("select * from Zaposleni order by Sifra"));
                owned = std::move(q);
            } else {
                auto t = std::make_unique<Table>(db.get(), QStringLiteral("Zaposleni"));
                t->setIndexName(QStringLiteral("SifraIdx"));
                if (kind == Filtered) {
                    // All 300 rows pass this filter, so the counts below hold for each kind.
                    t->setFilter(QStringLiteral("godina > 2000"));
                    t->setFiltered(true);
                }
                owned = std::move(t);
            }
            Dataset& ds = *owned;
            ds.open();
            int before = 0, after = 0, scrolls = 0, lastScrolled = -1, moves = 0;
            // Context of the connection made below. It is declared after the dataset and so
            // destroyed first, which cuts the connection.
            QObject listener;
            for (backwards ? ds.last() : ds.first(); !(backwards ? ds.bof() : ds.eof()); backwards ? ds.prior() : ds.next()) {
                // moves is raised only further down, so the first pass expects record 1 going
                // forward and 300 going back.
                const int i = backwards ? 300 - moves : moves + 1;
                ASSERT_EQ(ds[QStringLiteral("Record")].asInteger(), i);
                ASSERT_EQ(QString(ds[QStringLiteral("Sifra")].asString()), sifra(i));
                ASSERT_EQ(ds[QStringLiteral("Prezime")].value(), QVariant(QStringLiteral("P%1").arg(i)));
                ++moves;
                if (moves == 50)
                    ds.afterScroll = [&](Dataset&) { ++after; };
                if (moves == 100)
                    ds.beforeScroll = [&](Dataset&) { ++before; };
                if (moves == 150)
                    QObject::connect(&ds, &Dataset::scrolled, &listener, [&](int row) { ++scrolls; lastScrolled = row; });
                if (moves == 200)
                    ds.disableControls();
                if (moves == 250) {
                    // The listener joined at record 150 and signals stopped at 200, so it heard 50
                    // moves. The dataset's own handlers kept running during the hold.
                    EXPECT_EQ(scrolls, 50);
                    ds.enableControls();   // the moves held back: one notice
                    EXPECT_EQ(scrolls, 51);
                    ds.afterScroll = nullptr;
                    ds.beforeScroll = nullptr;
                }
            }
            EXPECT_EQ(moves, 300);
            // The handler is set on record 50 and removed on record 250, before the loop steps on,
            // so it sees exactly the moves in between.
            EXPECT_EQ(after, 250 - 50);
            EXPECT_EQ(before, 250 - 100);
            // 51 were counted by record 250, and the moves from there to the last record add 50.
            // The final step, which only meets the end, sends no signal.
            EXPECT_EQ(scrolls, 51 + 50);
            EXPECT_EQ(lastScrolled, backwards ? 0 : 299);
        }
    }
}
