// The stock rebuild: cards and log booked again from the documents, the old
// cards kept aside, what is kept on a card by hand kept, the levelling orders
// collected again; killed mid-way it leaves the old cards.
#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <QElapsedTimer>
#include <QProcess>
#include "commerce/GoodsData.h"
#include "commerce/Levelling.h"
#include "commerce/StockMaintenance.h"
#include "platform/db/Field.h"
#include "platform/ui/core/Progress.h"
#include "tests/goods/PriceListTest.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
// Carries the test's base folder to the child process. Its presence is also what turns a run of
// this program into the other workstation.
const char* const kRootVar = "RULENDO_KILLED_REBUILD_ROOT";

// The other workstation: opens the year the test made, rebuilds the stock and
// waits, inside the rebuild's write, to be killed.
class KilledRebuildWorkstation : public ::testing::Environment {
public:
    void SetUp() override
    {
        const QString base = qEnvironmentVariable(kRootVar);
        if (base.isEmpty())
            return;
        // The exit codes tell the cases apart: 2 for an exception, 3 when the start fails, 0 for a
        // rebuild that ran to its end, 5 when no kill came. The parent accepts none of them, only
        // death by a signal.
        int rc = 2;
        try {
            ui::testing::ensureApplication();
            core::setProgramFolder(QDir(base).filePath(u("prog")));
            for (shell::Subsystem* s : app::Subsystems())
                s->declareTables();
            shell::Startup start(app::Subsystems());
            // Signing in is answered without a dialog, as nobody sits at the child.
            start.signIn = [] { return true; };
            if (!start.Run())
                _exit(3);
            // Waits where the rebuild shows its progress: cards and log emptied, lines booked.
            struct Waiting : ui::ProgressView {
                void setTotal(int) override {}
                void step(int) override {}
                void setPosition(int done) override
                {
                    // 1536 is more than the 1200 lines the test inserts, so the stop is reached
                    // only if the position goes on counting after them. With too little work the
                    // rebuild would finish, exit with 0 and fail the test.
                    if (done < 1536)   // the rows being written
                        return;
                    // Standard output is a pipe here and therefore buffered in full. Without the
                    // flush the parent would not see the marker while this process sleeps.
                    std::fputs("\nKILLED-REBUILD-INSIDE\n", stdout);
                    std::fflush(stdout);
                    // 1200 waits of 100 ms make two minutes, as long as the parent looks for the
                    // marker. After that the child ends by itself and does not linger if the
                    // parent is gone.
                    for (int i = 0; i < 1200; ++i)
                        usleep(100 * 1000);
                    _exit(5);
                }
                void setText(const QString&) override {}
                bool stopRequested() const override { return false; }
                QProgressBar* bar() const override { return nullptr; }
            };
            // Replaces the progress views before the rebuild starts, so that its progress calls
            // arrive in Waiting, on the rebuild's own call stack and inside its write.
            ui::setProgressViews({[](int, QProgressBar*, const QString&, bool) { return std::make_unique<Waiting>(); },
                                  {}});
            commerce::RebuildStock(*start.Podaci());
            rc = 0;
        } catch (...) {
        }
        // _exit does not flush stdio, so pending output would be lost without this.
        std::fflush(stdout);
        _exit(rc);
    }
};
::testing::Environment* const g_child = ::testing::AddGlobalTestEnvironment(new KilledRebuildWorkstation);
} // namespace

// Writes documents straight into the tables, past the posting rules, so that cards and log know
// nothing of them until a rebuild books them.
class StockRebuildTest : public PriceListTest {
protected:
    // The next booking number serves as the document number too. A reversal gets its own booking
    // number but takes the stock booking number of the document it reverses, together with a link
    // to it and the mark in S. As the fourth document reversing the third, it has number 4 and
    // stock booking 3.
    qint64 document(const QString& kind, const QString& direction, const QString& warehouse, QDate date,
                    const QList<std::tuple<const char*, double, double, double>>& lines, qint64 reverses = 0)
    {
        const qint64 booking = one(u("select coalesce(max(\"Broj kjnizenja\"), 0) + 1 from MatRobGlava")).toLongLong();
        const qint64 stockBooking = reverses ? one(u("select \"Broj kjnizenja\" from MatRobGlava where \"Record\" = :r"),
                                                   {{u("r"), reverses}}).toLongLong()
                                             : booking;
        godina().exec(u("insert into MatRobGlava (\"Vrsta dokumenta\", \"Vrsta promene\", \"Sifra magacina\", \"Broj\", "
                        "\"Broj kjnizenja\", \"BrKnjiS\", \"Datum\", \"Stornirano\", \"Auto\", \"RecGla\", \"S\") "
                        "values (:k, :p, :m, :n, :n, :b, :d, 'Ne', 0, :rg, :s)"),
                      {{u("k"), kind}, {u("p"), direction}, {u("m"), warehouse}, {u("n"), booking}, {u("b"), stockBooking},
                       {u("d"), date}, {u("rg"), reverses ? QVariant(reverses) : QVariant()},
                       {u("s"), reverses ? QVariant(u("s")) : QVariant()}});
        // Has to be read before the first line is inserted, because each insert changes
        // last_insert_rowid().
        const qint64 h = one(u("select last_insert_rowid()")).toLongLong();
        for (const auto& [a, q, pn, pp] : lines)
            godina().exec(u("insert into MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                            "\"Prodajna cena\") values (:h, :a, :q, :pn, :pp)"),
                          {{u("h"), h}, {u("a"), u(a)}, {u("q"), q}, {u("pn"), pn}, {u("pp"), pp}});
        return h;
    }
    QList<db::Row> card(const char* m, const char* a)
    {
        return godina().select(u("select \"Kolicina\", \"Prosecna nabavna cena\", \"MaloprodajnaCena\", "
                                 "\"Minimalna kolicina u mag\", \"Upozorenje na kolicinu\" from MatRobStanje where "
                                 "\"Sifra magacina\" = :m and \"Sifra artikla\" = :a"),
                               {{u("m"), u(m)}, {u("a"), u(a)}});
    }
    // The answer is queued first, because the shortcut asks its question before it does anything.
    void rebuild(int answer = ui::Yes)
    {
        ask().button(answer);   // message 1024 of the key
        main->RunShortcut(u("niv"));
    }
};

TEST_F(StockRebuildTest, TheDocumentsAreBookedAgainAndTheOldCardsKeptAside)
{
    // The card the fixture wrote (10 at 80) is what the documents no longer say;
    // its retail price and minimum are kept by hand.
    godina().exec(u("update MatRobStanje set \"MaloprodajnaCena\" = 150, \"Minimalna kolicina u mag\" = 3, "
                    "\"Upozorenje na kolicinu\" = 'Da'"));
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), day(3, 1), {{"120", 10, 80, 90}, {"121", 4, 10, 12}});
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), day(3, 2), {{"120", 10, 100, 110}});
    const qint64 dispatch = document(u("Otpremnica kupcu"), u("Izlaz"), u("M01"), day(3, 3), {{"120", 5, 90, 110}});
    // An issue of -5 puts back what the dispatch took: 20 - 5 + 5 = 20.
    document(u("Storno dokument"), u("Izlaz"), u("M01"), day(3, 3), {{"120", -5, 90, 110}}, dispatch);
    rebuild(ui::No);
    EXPECT_EQ(count(u("mrstold")), 0);   // No: nothing done
    rebuild();
    EXPECT_EQ(count(u("mrstold")), 1);
    // Quantity and average come from the documents, (10 * 80 + 10 * 100) / 20 = 90, and the
    // fixture's 10 at 80 is not added in. The last three values are the ones set by hand above.
    EXPECT_EQ(card("M01", "120"), (QList<db::Row>{{20.0, 90.0, 150.0, 3.0, u("Da")}}));
    // Article 121 had no card before the rebuild, so there is nothing to carry over: no retail
    // price, a minimum of 0 and the warning off.
    EXPECT_EQ(card("M01", "121"), (QList<db::Row>{{4.0, 10.0, QVariant(), 0.0, u("Ne")}}));
    // One row for each document line: two and one for the receipts, one for the dispatch, one for
    // its reversal.
    EXPECT_EQ(count(u("NivStavke")), 5);
    // The price changes of the receipts are levelling rows, free until an order takes them.
    EXPECT_EQ(count(u("NivStavke"), u("\"Tip\" = 'Ulaz' and \"Stara cena\" <> \"Nova cena\"")), 3);
}

TEST_F(StockRebuildTest, LevellingOrdersCollectTheRebuiltRowsIntoNewDocuments)
{
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), day(3, 1), {{"120", 10, 80, 90}});
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), day(3, 5), {{"120", 10, 90, 100}});
    // The documents were written by SQL and have no log rows yet. This first rebuild makes the
    // rows that the levelling order then collects.
    rebuild();
    commerce::TNivelDM* d = commerce::NivelDM();
    // The order belongs to the warehouse the master dataset stands on, so this has to come before
    // the append.
    ASSERT_TRUE(d->NIM->locate(u("Sifra"), u("M01")));
    d->NID->append();
    d->NID->fieldByName(u("Zakljucno sa")).setValue(day(3, 31));
    d->NID->post();
    const qint64 first = one(u("select \"RecRob\" from nivglava")).toLongLong();
    // The first receipt met an empty card (nothing on hand to revalue); the second 10 at 80.
    EXPECT_EQ(count(u("MatRobStavke"), u("\"RecGla\" = :d"), {{u("d"), first}}), 1);
    ask().clear();
    rebuild();
    const qint64 again = one(u("select \"RecRob\" from nivglava")).toLongLong();
    // The rebuild makes the levelling document anew under another record, and the order must point
    // to the new one. The count below shows that the old document is not left beside it.
    EXPECT_NE(again, first);
    EXPECT_EQ(count(u("MatRobGlava"), u("\"Vrsta dokumenta\" = 'Nalog za nivelaciju'")), 1);
    EXPECT_EQ(count(u("MatRobStavke"), u("\"RecGla\" = :d"), {{u("d"), again}}), 1);
    EXPECT_EQ(count(u("NivStavke"), u("\"RecGla\" = (select \"Record\" from nivglava)")), 1);
}

TEST_F(StockRebuildTest, ARebuildKilledMidwayLeavesTheOldCards)
{
    QList<std::tuple<const char*, double, double, double>> many;
    // The purchase price cycles through 10 to 14, so neighbouring lines never carry the same one.
    for (int i = 0; i < 1200; ++i)
        many.append({"121", 1, 10 + i % 5, 12});
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), day(3, 1), many);
    const QList<db::Row> before = godina().select(u("select * from MatRobStanje order by \"Record\""));
    const qint64 log = count(u("NivStavke"));
    // The window belongs to startup, so the pointer is cleared before its owner goes. From here
    // until the restart below the year must not be used through this fixture.
    main = nullptr;
    startup.reset();   // this workstation lets the year go
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kRootVar), base());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // GoogleTest sets up its environments only when at least one test is selected, so the filter
    // has to match something even though the child runs no test.
    child.start(QCoreApplication::applicationFilePath(), {u("--gtest_filter=StockRebuildTest.*")});
    ASSERT_TRUE(child.waitForStarted(60000));
    QByteArray out;
    QElapsedTimer t;
    t.start();
    // Ends on the marker, on the child's own exit or after two minutes. The checks after the kill
    // tell which of these it was.
    while (!out.contains("KILLED-REBUILD-INSIDE") && child.state() == QProcess::Running && t.elapsed() < 120000) {
        child.waitForReadyRead(200);
        out += child.readAll();
    }
    if (child.state() == QProcess::Running)
        ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(60000);
    // An exit by signal shows that the child did not finish by itself. The marker is checked as
    // well, since a child killed after the time limit would also pass this line.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << out.toStdString();
    ASSERT_TRUE(out.contains("KILLED-REBUILD-INSIDE")) << out.toStdString();
    startup = std::make_unique<shell::Startup>(app::Subsystems());
    startup->signIn = [] { return true; };
    ASSERT_TRUE(startup->Run());
    main = startup->MainWindow();
    EXPECT_EQ(godina().scalar(u("PRAGMA integrity_check")).toString(), u("ok"));
    EXPECT_EQ(godina().select(u("select * from MatRobStanje order by \"Record\"")), before);
    EXPECT_EQ(count(u("NivStavke")), log);
    // The copy of the old cards is part of the same write, so it is gone too.
    EXPECT_EQ(count(u("mrstold")), 0);
}

TEST_F(StockRebuildTest, TheRebuiltCardsAndLogAreWhatThePostsWrote)
{
    // Documents keyed through the datasets: the rules book each line as it posts.
    p().Stalni->exec(u("insert into ImenikFirme (\"Sifra\", \"Naziv\") values ('P01', 'Dobavljac doo')"));
    // The fixture's card has no document behind it. Left in place, the posts would add to its 10
    // at 80 while the rebuild would not, and the two results could not match.
    godina().exec(u("delete from MatRobStanje"));
    refreshAll();
    commerce::TGoodsDM* g = commerce::TGoodsDM::Of(p());
    // The header is posted before the first line, because the lines hang on it. The ASSERT leaves
    // only this lambda, not the test.
    const auto doc = [&](commerce::GoodsKind kind, QDate date, const QList<std::tuple<const char*, double, double, double>>& lines) {
        auto& s = g->sets(kind);
        ASSERT_TRUE(s.warehouses->locate(u("Sifra"), u("M01")));
        s.headers->append();
        s.headers->fieldByName(u("Datum")).setValue(date);
        s.headers->fieldByName(u("Sifra partnera")).setValue(u("P01"));
        s.headers->post();
        for (const auto& [a, q, pn, pp] : lines) {
            s.lines->append();
            s.lines->fieldByName(u("Sifra artikla")).setValue(u(a));
            s.lines->fieldByName(u("Kolicina")).setValue(q);
            s.lines->fieldByName(u("Nabavna cena")).setValue(pn);
            s.lines->fieldByName(u("Prodajna cena")).setValue(pp);
            s.lines->post();
        }
    };
    using K = commerce::GoodsKind;
    doc(K::KalkulacijaUlaza, day(3, 1), {{"120", 10, 80, 90}, {"121", 3, 1.005, 2}});
    // These prices give averages that do not come out even: 120 stands at (10 * 80 + 7 * 100.01) /
    // 17, about 88.239, so rounding must work the same in both ways of booking.
    doc(K::KalkulacijaUlaza, day(3, 2), {{"120", 7, 100.01, 95}, {"121", 1, 2, 3}});
    // Takes 121 down to 3 + 1 - 4 = 0, so that the receipt on the next day meets an emptied card.
    doc(K::OtpremnicaKupcu, day(3, 3), {{"120", 12, 0, 110}, {"121", 4, 0, 3}});
    doc(K::KalkulacijaUlaza, day(3, 4), {{"121", 2, 5, 6}});
    // Cards are sorted by warehouse and article, as rewritten rows need not come in the old order.
    // Log rows are sorted by Record, so the order of booking is compared too, though the Record
    // values are not.
    const auto snapshot = [&] {
        return std::pair{godina().select(u("select \"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                                           "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Stvarna prodajna cena\", "
                                           "\"Planirana prodajna cena\" from MatRobStanje order by 1, 2")),
                         godina().select(u("select \"RecRob\", \"Sifra magacina\", \"Sif artikla\", \"Kolicina\", "
                                           "\"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\", \"BrKnji\" from NivStavke "
                                           "order by \"Record\""))};
    };
    const auto posted = snapshot();
    ASSERT_EQ(posted.second.size(), 7);
    rebuild();
    EXPECT_EQ(snapshot(), posted);
}
