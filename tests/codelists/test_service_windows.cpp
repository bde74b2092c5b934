// The service windows over a demo data root: backups and restores, the options
// window, the log viewer and direct table access.
#include <algorithm>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include "codelists/windows/BackUpF.h"
#include "codelists/windows/DirektBazaF.h"
#include "codelists/windows/OpcijeF.h"
#include "codelists/windows/PregledLogaF.h"
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/Widgets.h"
#include "shell/Passwords.h"
#include "shell/windows/PromSifreF.h"
#include "shell/Rights.h"
#include "shell/Settings.h"
#include "tests/shell/ShellDataTest.h"

namespace {

// Folder of the demo firm's year database; the archive tests also use it to work out where that
// file lies after unpacking.
QString yearFolder(const QString& root) { return root + QStringLiteral("/Firma1/godina2024"); }

// Reads one year option through a connection of its own, so the test sees what is stored in the
// file and not what a window or the data module has in memory. The column is put into the SQL text
// because SQLite cannot bind an identifier.
int yearOption(const QString& root, const QString& column)
{
    db::Database y(QStringLiteral("Check"), db::DatabaseKind::Godina);
    y.setFolder(yearFolder(root));
    y.open();
    return y.scalar(QStringLiteral("SELECT \"%1\" FROM opcije").arg(column)).toInt();
}

void setYearOption(const QString& root, const QString& column, int value)
{
    db::Database y(QStringLiteral("Check"), db::DatabaseKind::Godina);
    y.setFolder(yearFolder(root));
    y.open();
    y.exec(QStringLiteral("UPDATE opcije SET \"%1\" = :v").arg(column), {{"v", value}});
}

// Text twin of yearOption: a null column comes back as an empty string.
QString yearText(const QString& root, const QString& column)
{
    db::Database y(QStringLiteral("Check"), db::DatabaseKind::Godina);
    y.setFolder(yearFolder(root));
    y.open();
    return y.scalar(QStringLiteral("SELECT \"%1\" FROM opcije").arg(column)).toString();
}

void setYearText(const QString& root, const QString& column, const QString& value)
{
    db::Database y(QStringLiteral("Check"), db::DatabaseKind::Godina);
    y.setFolder(yearFolder(root));
    y.open();
    y.exec(QStringLiteral("UPDATE opcije SET \"%1\" = :v").arg(column), {{"v", value}});
}

QStringList listed(const TBackUpF& w)
{
    QStringList out;
    for (int i = 0; i < w.FileListBox1->count(); ++i)
        out << w.FileListBox1->item(i)->text();
    return out;
}

// The date as archive names carry it: 1 March 2024 gives 010324, and that day's first archive is
// rl3bu010324_1.rlk.
QString today() { return QDate::currentDate().toString(QStringLiteral("ddMMyy")); }

} // namespace

// Points the backup option at a folder under the test's base folder before any window is made,
// because TBackUpF takes its folder from the option when it is constructed. A test that moves the
// folder sets both the member and the option, then creates its window.
class ServiceWindowTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        ShellDataTest::SetUp();
        activated();
        backups = base() + QStringLiteral("/Arhive/nove");
        podaci().SetOption(QStringLiteral("Put do BackUp-a"), backups);
    }
    void TearDown() override
    {
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    QString backups;
};

TEST_F(ServiceWindowTest, BackupsOfADayAreNumberedAndListedAndDeleted)
{
    TBackUpF w;
    w.setWindowTitle(QStringLiteral("Pakovanje podataka"));
    EXPECT_TRUE(QFileInfo(backups).isDir());   // made on opening
    EXPECT_EQ(w.Label2->text(), backups);
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn3->isEnabled());
    EXPECT_FALSE(w.GroupBox2->isVisibleTo(&w));
    EXPECT_EQ(w.Edit1->text(), program() + QStringLiteral("/Restore"));

    // The progress window of the run shows while it packs, and goes.
    TPrenosAnim* anim = ui::PrenosAnim();
    QStringList seen;
    // The progress window is not a part of w, so it is watched from outside. Titles are noted only
    // while it is visible and has progress, which proves that it was on screen during the run.
    QObject::connect(anim->ProgressBar1, &QProgressBar::valueChanged, anim, [&](int v) {
        if (v > 0 && anim->isVisible())
            seen << anim->windowTitle();
    });
    QList<int> bar;
    QObject::connect(w.ProgressBar1, &QProgressBar::valueChanged, &w, [&](int v) { bar << v; });
    ASSERT_TRUE(w.BitBtn1Click());
    // The slots write to local lists by reference, so they are cut off before the second backup
    // can add to the lists and before the lists go out of scope.
    QObject::disconnect(anim->ProgressBar1, nullptr, anim, nullptr);
    QObject::disconnect(w.ProgressBar1, nullptr, &w, nullptr);
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.first(), QStringLiteral("Pakovanje podataka u toku ..."));
    EXPECT_FALSE(anim->isVisible());
    // The bar moves with the bytes packed and stays full at the end, and the window
    // and the status line say where the archive is and how big.
    ASSERT_FALSE(bar.isEmpty());
    // A value strictly between 0 and 100 is asked for, since a bar that jumps from empty to full
    // would also end at 100.
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](int v) { return v > 0 && v < 100; }))
        << "the bar moved only " << bar.size() << " times";
    EXPECT_EQ(w.ProgressBar1->value(), 100);
    const QString made = QDir::toNativeSeparators(backups + QStringLiteral("/rl3bu%1_1.rlk").arg(today()));
    EXPECT_TRUE(w.Label7->text().startsWith(QStringLiteral("Arhiva je napravljena: ") + made + QStringLiteral(" ("))) << w.Label7->text().toStdString();
    EXPECT_TRUE(w.Label7->text().endsWith(QStringLiteral(" KB)"))) << w.Label7->text().toStdString();
    EXPECT_TRUE(ui::lastAnnouncement().startsWith(QStringLiteral("Snimljeno: ") + made)) << ui::lastAnnouncement().toStdString();
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT"))   // for a look at the finished backup
        w.grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT"));
    ASSERT_TRUE(w.BitBtn1Click());
    const QString first = QStringLiteral("rl3bu%1_1.rlk").arg(today()), second = QStringLiteral("rl3bu%1_2.rlk").arg(today());
    EXPECT_EQ(listed(w), (QStringList{first, second}));
    EXPECT_EQ(w.FileListBox1->currentRow(), 0);
    EXPECT_EQ(w.Label5->text(), core::formatDate(QDate::currentDate()));
    EXPECT_EQ(w.Label6->text().size(), 8);

    // Deletes the selected archive, which is number 1. Number 2 remains, so number 1 is free again
    // for ArchiveName.
    w.BitBtn4Click();
    EXPECT_EQ(listed(w), QStringList{second});
    EXPECT_FALSE(QFileInfo::exists(backups + "/" + first));
    // The next number is the smallest free one.
    EXPECT_EQ(QFileInfo(TBackUpF::ArchiveName(backups, QDate::currentDate())).fileName(), first);

    // An empty list: the fields keep their text, delete acts on nothing.
    w.BitBtn4Click();
    EXPECT_TRUE(listed(w).isEmpty());
    EXPECT_EQ(w.Label5->text(), core::formatDate(QDate::currentDate()));
    w.BitBtn4Click();
}

TEST_F(ServiceWindowTest, ABackupFolderInsideTheDataRootPacksOlderArchivesButNotTheNewOne)
{
    backups = root() + QStringLiteral("/BackUp");
    podaci().SetOption(QStringLiteral("Put do BackUp-a"), backups);
    TBackUpF w;
    ASSERT_TRUE(w.BitBtn1Click());
    // When the second archive is packed, the first is an ordinary file under the data root and
    // goes in. The one being written lies there too and has to be skipped, or it would pack
    // itself.
    ASSERT_TRUE(w.BitBtn1Click());

    codelists::TBackupFile reader;
    // With RestoreFullPath an entry's whole path is put under the target folder, so files of the
    // data root and of the program folder stay apart.
    reader.RestoreFullPath = true;
    const QString out = base() + QStringLiteral("/Pogled");
    ASSERT_TRUE(reader.Restore(backups + QStringLiteral("/rl3bu%1_2.rlk").arg(today()), out));
    // Paths come out of an archive in lower case, so the expected path has to be folded too:
    // "/BackUp" becomes "/backup". The path starts with a slash, so plain joining is enough.
    const QString packed = out + codelists::LowerAZ(backups);
    EXPECT_TRUE(QFileInfo::exists(packed + QStringLiteral("/rl3bu%1_1.rlk").arg(today())));
    EXPECT_FALSE(QFileInfo::exists(packed + QStringLiteral("/rl3bu%1_2.rlk").arg(today())));
    // The program folder's database came along.
    EXPECT_TRUE(QFileInfo::exists(out + codelists::LowerAZ(program()) + QStringLiteral("/rulendo.sqlite")));
}

TEST_F(ServiceWindowTest, UnpackingIntoAFolderPutsTheWholePathUnderIt)
{
    TBackUpF w;
    // The caption chooses the mode: with this title packing is disabled, and the restore button
    // and its box are available.
    w.setWindowTitle(QStringLiteral("Raspakivanje podataka"));
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_TRUE(w.BitBtn3->isEnabled());
    EXPECT_TRUE(w.GroupBox2->isVisibleTo(&w));
    EXPECT_TRUE(w.RadioButton2->isChecked());
    ASSERT_TRUE(w.BitBtn1Click());

    const QString target = base() + QStringLiteral("/Vracanje/ovde");
    w.Edit1->setText(target);
    w.BitBtn3Click();
    EXPECT_TRUE(QFileInfo::exists(target + codelists::LowerAZ(yearFolder(root())) + QStringLiteral("/rulendo.sqlite")));
    EXPECT_TRUE(QFileInfo::exists(target + codelists::LowerAZ(root()) + QStringLiteral("/rulendo3.kon")));

    // A folder that cannot be made: message 2007, nothing restored.
    w.Edit1->setText(QStringLiteral("/proc/nije/moguce"));
    // /proc takes no new directories, so making the target fails; the answer queued here closes
    // the message about it.
    ask().button(ui::Ok);
    w.BitBtn3Click();
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2007)"));

    // An archive without a readable header: the archiver's text, the window goes on.
    QFile::remove(w.SelectedArchive());
    // The good archive was removed just before, so this file is the one the list selects. Two
    // bytes are too few even for the length of the first string in an archive.
    QFile bad(backups + QStringLiteral("/aaa.rlk"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("xx");
    bad.close();
    w.RefreshList();
    w.Edit1->setText(target);
    ask().button(ui::Ok);
    w.BitBtn3Click();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Cannot read archive"));
    EXPECT_EQ(w.ProgressBar1->value(), 0);
}

TEST_F(ServiceWindowTest, RestoringOverTheLiveDataRestoresTheSelectedArchiveAfterASafetyBackup)
{
    setYearText(root(), QStringLiteral("KontoAH"), QStringLiteral("prvi"));
    TBackUpF w;
    w.setWindowTitle(QStringLiteral("Raspakivanje podataka"));
    int disconnected = 0, ended = 0;
    // The restore replaces the database files, so the hook has to close the modules' connections
    // as the program would. The counters show how often each hook ran.
    w.disconnectDatabases = [&] {
        ++disconnected;
        dropModules();   // the program lets go of its files
    };
    w.endProgram = [&] { ++ended; };
    ASSERT_TRUE(w.BitBtn1Click());                                       // _1: "prvi"
    // Each archive gets a different KontoAH, so the value found after a restore tells which
    // archive it came from.
    setYearText(root(), QStringLiteral("KontoAH"), QStringLiteral("drugi"));
    w.RadioButton1->setChecked(true);

    // No at the first warning: nothing happens.
    ask().button(ui::No);
    w.BitBtn3Click();
    EXPECT_EQ(listed(w).size(), 1);

    // No at the last warning: the safety archive exists, nothing was restored.
    ask().button(ui::Yes).button(ui::No);
    // The safety backup is made between the two warnings, so a No at the second one leaves an
    // extra archive but unchanged data.
    w.BitBtn3Click();                                                    // _2: "drugi"
    EXPECT_EQ(listed(w).size(), 2);
    EXPECT_EQ(yearText(root(), QStringLiteral("KontoAH")), QStringLiteral("drugi"));

    // The archive selected when the command started (not the first one) is
    // restored, although the safety archive made before it resets the selection.
    setYearText(root(), QStringLiteral("KontoAH"), QStringLiteral("treci"));
    // Row 1 is archive _2 with "drugi". The live data now holds "treci", so neither the present
    // value nor the first archive can pass for the right result.
    w.FileListBox1->setCurrentRow(1);
    ask().button(ui::Yes).then([&](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_EQ(a.title, QStringLiteral("Upozorenje (kod: 1008)"));
        // This runs while the question is open, the moment to see that the safety archive is made
        // and the selection has jumped to row 0. The restore must therefore have remembered the
        // chosen archive before packing.
        EXPECT_EQ(listed(w).size(), 3);                                  // _3: "treci"
        EXPECT_EQ(w.FileListBox1->currentRow(), 0);
        return QStringLiteral("6");
    });
    // Before the program ends, the user is told what came back.
    ask().then([&](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_EQ(ended, 0);
        EXPECT_TRUE(a.text.startsWith(QStringLiteral("Podaci su vraceni: "))) << a.text.toStdString();
        EXPECT_TRUE(a.text.contains(QStringLiteral(" fajlova iz arhive rl3bu"))) << a.text.toStdString();
        EXPECT_TRUE(a.text.contains(QStringLiteral("Program ce sada biti zatvoren"))) << a.text.toStdString();
        return QStringLiteral("1");
    });
    w.BitBtn3Click();
    EXPECT_EQ(disconnected, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(yearText(root(), QStringLiteral("KontoAH")), QStringLiteral("drugi"));
    // Questions count over all three runs: 0 from the first, 1 and 2 from the second, 3 to 5 from
    // the last, so 3 is its opening warning.
    EXPECT_EQ(ask().asked().at(3).title, QStringLiteral("Upozorenje (kod: 1007)"));
    QDir r(root());
    EXPECT_TRUE(r.entryList({QStringLiteral(".rlk-restore-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

TEST_F(ServiceWindowTest, AHostileArchiveOrAFailedSafetyBackupLeavesTheLiveDataAlone)
{
    setYearOption(root(), QStringLiteral("DatumFin"), 1);
    TBackUpF w;
    w.setWindowTitle(QStringLiteral("Raspakivanje podataka"));
    w.disconnectDatabases = [&] { dropModules(); };
    w.endProgram = [] {};
    w.RadioButton1->setChecked(true);

    // An archive that writes outside the data root and the program folder.
    const QString victim = base() + QStringLiteral("/drugo/fajl.txt");
    {
        // Builds the archive by hand with two entries: the first names the live year database, a
        // place the restore may write to, the second a file outside both folders. Since the bad
        // entry comes last, a restore that checked paths one at a time while writing would already
        // have replaced the database.
        QByteArray a;
        // Appends a 32-bit number with its lowest byte first: 3 becomes 03 00 00 00. The cast to
        // unsigned makes the shift work on the plain bits of a negative number.
        auto i32 = [&](qint32 v) { for (int k = 0; k < 4; ++k) a.append(char((quint32(v) >> (8 * k)) & 0xff)); };
        auto str = [&](const QByteArray& s) { i32(qint32(s.size())); a += s; };
        str("t"); i32(3); i32(2);
        str((codelists::LowerAZ(yearFolder(root())) + QStringLiteral("/rulendo.sqlite")).toUtf8());
        i32(0); a += QByteArray("EC2\0", 4); i32(-3); a += "bad"; i32(0);
        str(codelists::LowerAZ(victim).toUtf8());
        i32(0); a += QByteArray("EC2\0", 4); i32(-3); a += "owned"; i32(0);
        i32(0);
        // The name "aaa" sorts before the "rl3bu" names, so the list selects this file, which the
        // assertion below confirms.
        QFile f(backups + QStringLiteral("/aaa.rlk"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(a);
    }
    w.RefreshList();
    ASSERT_EQ(w.FileListBox1->currentItem()->text(), QStringLiteral("aaa.rlk"));
    // The whole file is kept for comparison, since one option could have the same value in a
    // replaced database. The lambda's file object is gone before the restore starts.
    const QByteArray yearBefore = [&] { QFile f(yearFolder(root()) + "/rulendo.sqlite"); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    ask().button(ui::Yes).button(ui::Yes).button(ui::Ok);
    w.BitBtn3Click();
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("File name points outside the restore folder")));
    EXPECT_FALSE(QFileInfo::exists(victim));
    QFile year(yearFolder(root()) + "/rulendo.sqlite");
    ASSERT_TRUE(year.open(QIODevice::ReadOnly));
    // The first entry's target is allowed, yet it must be untouched too: one bad path stops the
    // restore before this file is written.
    EXPECT_EQ(year.readAll(), yearBefore);
    EXPECT_EQ(yearOption(root(), QStringLiteral("DatumFin")), 1);
}

TEST_F(ServiceWindowTest, NothingIsOverwrittenWhenTheSafetyBackupFails)
{
    TBackUpF w;
    w.setWindowTitle(QStringLiteral("Raspakivanje podataka"));
    bool restored = false;
    // This hook runs when the program has to let go of its databases for the restore, so the flag
    // staying false shows that the run stopped earlier.
    w.disconnectDatabases = [&] { restored = true; };
    w.endProgram = [] {};
    ASSERT_TRUE(w.BitBtn1Click());
    w.RadioButton1->setChecked(true);
    // The backup folder turns into a place no archive can be written to.
    QDir(backups).removeRecursively();
    // A plain file now has the folder's name, so no archive can be created under that path,
    // whatever the user's permissions are.
    QFile blocker(backups);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    w.FileListBox1->clear();
    // The folder is gone, so the list is filled by hand to give the restore a selected archive.
    // The name needs no file behind it, because the safety backup fails first.
    w.FileListBox1->addItem(QStringLiteral("x.rlk"));
    w.FileListBox1->setCurrentRow(0);
    ask().button(ui::Yes).button(ui::Ok).button(ui::Ok);
    w.BitBtn3Click();
    EXPECT_FALSE(restored);
    // Question 0 is the first warning; then comes the archiver's own text, and message 2081 ends
    // the run.
    EXPECT_TRUE(ask().asked().at(1).text.startsWith(QStringLiteral("Cannot write to archive")));
    EXPECT_EQ(ask().asked().at(2).title, QStringLiteral("Greska (kod: 2081)"));
}

TEST_F(ServiceWindowTest, OptionsAreEditedInACopyThatOnlyAcceptStores)
{
    TPodaciF& p = podaci();
    p.SetOption(QStringLiteral("Broj dana backup"), 7);
    {
        // The block destroys the window before the options are checked, so whatever it might store
        // on closing has been stored by then.
        TOpcijeF w;
        w.show();
        EXPECT_EQ(w.PageControl1->currentIndex(), 0);
        // The window has a dataset of its own in edit state, so SetOption can write the same
        // record below while typing is in progress.
        EXPECT_EQ(w.Opcije->state(), db::DataSetState::Edit);
        EXPECT_EQ(p.Opcije->state(), db::DataSetState::Browse);   // the shared record is never half-edited
        ASSERT_TRUE(ui::testing::type(&w, QStringLiteral("DBEdit2"), QStringLiteral("30")));
        w.DBCheckBox3->click();   // a year option
        // Another writer of the options record posts its own change only.
        p.SetOption(QStringLiteral("Kratki saveti"), true);
        ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn2")));   // "Odustani"
    }
    EXPECT_EQ(p.Option(QStringLiteral("Broj dana backup")).toInt(), 7);
    // The other writer's change stays: giving up drops the window's two edits and does not put the
    // old record back.
    EXPECT_TRUE(p.Option(QStringLiteral("Kratki saveti")).toBool());
    EXPECT_EQ(yearOption(root(), QStringLiteral("DatumFin")), 0);

    {   // closed by its border icon: the same
        TOpcijeF w;
        w.show();
        w.DBCheckBox3->click();
        ASSERT_TRUE(ui::testing::type(&w, QStringLiteral("DBEdit2"), QStringLiteral("40")));
        w.close();
    }
    EXPECT_EQ(p.Option(QStringLiteral("Broj dana backup")).toInt(), 7);
    EXPECT_EQ(yearOption(root(), QStringLiteral("DatumFin")), 0);

    {
        TOpcijeF w;
        w.show();
        ASSERT_TRUE(ui::testing::type(&w, QStringLiteral("DBEdit2"), QStringLiteral("30")));
        w.DBCheckBox3->click();
        ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));   // "Prihvati"
    }
    EXPECT_EQ(p.Option(QStringLiteral("Broj dana backup")).toInt(), 30);   // the reminder's next check sees it
    EXPECT_TRUE(p.Option(QStringLiteral("Kratki saveti")).toBool());
    EXPECT_EQ(yearOption(root(), QStringLiteral("DatumFin")), 1);
    // Read through the shared year dataset, which must show the accepted value and not one from
    // before the window.
    EXPECT_EQ(p.OpcijeGod->fieldByName(QStringLiteral("DatumFin")).asBoolean(), true);
}

TEST_F(ServiceWindowTest, TheSupervisorPasswordIsStoredOnlyAsAHash)
{
    TPodaciF& p = podaci();
    p.SetOption(QStringLiteral("US"), shell::HashPassword(QStringLiteral("stara")).value());
    TOpcijeF w;
    w.show();
    // Runs one password change. Button1Click blocks in a modal dialog, so the second lambda is
    // what fills it in and accepts it; the new password goes into two fields, as the dialog has
    // one for the repeat.
    auto change = [&](const QString& current, const QString& fresh) {
        ui::testing::runModal([&] { w.Button1Click(); }, [&](QWidget* d) {
            auto* dlg = qobject_cast<TPromSifreF*>(d);
            ASSERT_NE(dlg, nullptr);
            EXPECT_EQ(dlg->Edit1->text(), QStringLiteral("Supervisor"));
            dlg->Edit2->setText(current);
            dlg->Edit3->setText(fresh);
            dlg->Edit4->setText(fresh);
            dlg->BitBtn1->click();
        });
    };
    // The answer to the coming message is queued first. After a wrong current password the stored
    // hash must still match the old one.
    ask().button(ui::Ok);
    change(QStringLiteral("pogresna"), QStringLiteral("nova1"));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2009)"));
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("stara"), p.Option(QStringLiteral("US")).toString()));

    ask().button(ui::Ok);
    change(QStringLiteral("stara"), QStringLiteral("nova1"));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1009)"));
    const QString stored = p.Option(QStringLiteral("US")).toString();
    // The stored text must not contain the new password and yet must match it when checked, so the
    // change was made and went in as a hash.
    EXPECT_FALSE(stored.contains(QStringLiteral("nova1")));
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("nova1"), stored));
    // Accepting the window afterwards does not bring the old password back.
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("nova1"), p.Option(QStringLiteral("US")).toString()));
}

TEST_F(ServiceWindowTest, TheLogViewerShowsTheLogOfTheMomentAndDeletesIt)
{
    QFile::remove(shell::LogFilePath());
    TPregledLogaF w;
    // Activation loads the log for this caption, so it has to be set before FormActivate.
    w.setWindowTitle(QStringLiteral("Pregled Log fajla"));
    w.FormActivate();
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    shell::WriteLog(QStringLiteral("Prvi red sa šđčćž"));
    w.FormActivate();
    EXPECT_TRUE(w.RichEdit1->toPlainText().contains(QStringLiteral(") | Prvi red sa šđčćž")));
    shell::WriteLog(QStringLiteral("Drugi red"));
    w.FormActivate();
    // The view is replaced on activation, not added to: appending would give three lines, the
    // first one twice.
    EXPECT_EQ(w.RichEdit1->toPlainText().split('\n', Qt::SkipEmptyParts).size(), 2);

    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_FALSE(QFileInfo::exists(shell::LogFilePath()));
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));   // no file: the view is emptied all the same
    shell::WriteLog(QStringLiteral("Posle brisanja"));
    EXPECT_TRUE(QFileInfo::exists(shell::LogFilePath()));

    // Another caption: activation loads nothing.
    w.setWindowTitle(QStringLiteral("Drugo"));
    w.FormActivate();
    // The log holds a line by now, so an empty view shows that nothing was read.
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
}

// A log of years is shown by its last lines: at most the last 2 MB, from the
// beginning of a line, under a line saying that the older lines are left out.
TEST_F(ServiceWindowTest, TheLogViewerShowsOfAHugeLogOnlyItsLastLines)
{
    // Where the shown part begins: the whole log within the limit, else the
    // lines that begin within the last bytes.
    const auto writeLog = [](const QByteArray& bytes) {
        // Writes raw bytes without text mode, because the offsets and the CR LF line ends are part
        // of what is checked.
        QFile f(shell::LogFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    };
    writeLog("aa\r\nbb\r\ncc\r\n");   // 12 bytes: lines at 0, 4 and 8
    // Both sizes are rounded up to whole megabytes, which is why even 12 bytes read as 1 MB.
    const QString notice = QStringLiteral("(Stariji redovi log fajla nisu prikazani: prikazano je poslednjih 1 MB od 1 MB.)\n");
    struct Case { qint64 max; QString shown; };
    // With a limit of 8 the tail starts at offset 4, the beginning of "bb", so that line is whole
    // and stays. With 7 it starts at 5, inside "bb", and the first whole line is "cc". With 2 just
    // CR LF is left, no line begins there and the notice stands alone.
    for (const Case& c : {Case{12, QStringLiteral("aa\nbb\ncc\n")}, Case{100, QStringLiteral("aa\nbb\ncc\n")},
                          Case{8, notice + QStringLiteral("bb\ncc\n")}, Case{7, notice + QStringLiteral("cc\n")},
                          Case{2, notice}}) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(shell::LogTail(c.max), c.shown);
    }
    // A last line longer than the limit: its end is shown, not nothing.
    writeLog("aa\r\n(01.03.2024-10:00:00) | dugacak red\r\n");
    // The last 8 bytes are "ak red" and the line end. No line begins within them, so the cut line
    // is shown after three dots; with 2 bytes there is no text left to show.
    for (const Case& c : {Case{8, notice + QStringLiteral("...ak red\n")}, Case{2, notice}}) {
        SCOPED_TRACE(c.max);
        EXPECT_EQ(shell::LogTail(c.max), c.shown);
    }

    // 24 MB of lines, the last with letters of the log's code page: the window
    // shows the last 2 MB of them and never the line the limit cuts.
    QByteArray big;
    big.reserve(25 << 20);
    int lines = 0;
    while (big.size() < (24 << 20))
        big += "(01.03.2024-10:00:00) | Red " + QByteArray::number(++lines) + " log fajla koji raste godinama\r\n";
    // The log stores one byte for a letter, in code page 1250. Read as UTF-8, this line would come
    // out damaged.
    big += core::toCp1250(QStringLiteral("(01.03.2024-10:00:01) | Poslednji red šđčćž\r\n"));
    writeLog(big);
    TPregledLogaF w;
    w.setWindowTitle(QStringLiteral("Pregled Log fajla"));
    w.FormActivate();
    const QString shown = w.RichEdit1->toPlainText();
    // The 200 leaves room for the notice line. A line of about 66 bytes loses one to its line end,
    // so nine tenths is a wide lower limit.
    EXPECT_LE(shown.size(), (2 << 20) + 200);
    EXPECT_GT(shown.size(), (2 << 20) * 9 / 10);   // the line ends shown as one character
    const QStringList got = shown.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(got.size(), 2);
    // The file is 24 MB and a little more, so rounding up gives 25.
    EXPECT_EQ(got.first(), QStringLiteral("(Stariji redovi log fajla nisu prikazani: prikazano je poslednjih 2 MB od 25 MB.)"));
    EXPECT_TRUE(got[1].startsWith(QStringLiteral("(01.03.2024-10:00:00) | Red "))) << got[1].toStdString();
    EXPECT_TRUE(got[1].endsWith(QStringLiteral(" log fajla koji raste godinama"))) << got[1].toStdString();
    EXPECT_EQ(got[got.size() - 2], QStringLiteral("(01.03.2024-10:00:00) | Red %1 log fajla koji raste godinama").arg(lines));
    EXPECT_EQ(got.last(), QStringLiteral("(01.03.2024-10:00:01) | Poslednji red šđčćž"));
    // What has the log's name but is no file shows nothing.
    ASSERT_TRUE(QFile::remove(shell::LogFilePath()));
    ASSERT_TRUE(QDir().mkdir(shell::LogFilePath()));
    w.FormActivate();
    EXPECT_TRUE(w.RichEdit1->toPlainText().isEmpty());
    ASSERT_TRUE(QDir().rmdir(shell::LogFilePath()));
}

TEST_F(ServiceWindowTest, DirectAccessListsTheTablesOfAFolderByTitleAndEditsThem)
{
    // Titles are found without regard to the case of the table name and lead back to the
    // lower-case name; a text that is no known title is taken as a table name itself.
    EXPECT_EQ(TDirektBazaF::TitleOf(QStringLiteral("MatRob")), QStringLiteral("Popis artikala i materijala"));
    EXPECT_EQ(TDirektBazaF::TableOf(QStringLiteral("Popis artikala i materijala")), QStringLiteral("matrob"));
    EXPECT_EQ(TDirektBazaF::TableOf(QStringLiteral("temglava")), QStringLiteral("temglava"));

    // A table of another subsystem, without a title of its own: listed by its name.
    podaci().Godina->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS temglava (\"Record\" INTEGER PRIMARY KEY)"));
    TDirektBazaF w;
    EXPECT_TRUE(logText().contains(QStringLiteral("Ulaz u opciju: \"Direktan pristup bazama\"!!!")));
    w.SetFolder(yearFolder(root()));
    EXPECT_EQ(w.Label3->text(), yearFolder(root()));
    QStringList titles;
    for (int i = 0; i < w.ListBox1->count(); ++i)
        titles << w.ListBox1->item(i)->text();
    EXPECT_TRUE(titles.contains(QStringLiteral("Programske opcije")));
    EXPECT_TRUE(titles.contains(QStringLiteral("temglava")));
    EXPECT_EQ(w.ListBox1->currentRow(), 0);

    w.ListBox1->setCurrentItem(w.ListBox1->findItems(QStringLiteral("Programske opcije"), Qt::MatchExactly).value(0));
    EXPECT_EQ(w.Label4->text(), yearFolder(root()) + QStringLiteral("/opcije"));
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));   // year options are not protected
    ASSERT_TRUE(w.Table1->active());
    EXPECT_EQ(w.Table1->recordCount(), 1);
    w.Table1->edit();
    // Nothing posts this edit, so close() has to do it.
    w.Table1->fieldByName(QStringLiteral("DatumFin")).setValue(true);
    w.close();   // a pending edit is kept
    EXPECT_EQ(yearOption(root(), QStringLiteral("DatumFin")), 1);

    // An edit the table refuses keeps the window open with the typed value.
    const QString own = base() + QStringLiteral("/vlastita");
    QDir().mkpath(own);
    {
        db::Database d(QStringLiteral("Own"), db::DatabaseKind::Firma);
        // Without the program's schema the file holds table t alone, which is why the list below
        // has one row.
        d.setApplySchemaOnConnect(false);
        d.setFolder(own);
        d.open(db::OpenMode::Create);
        d.exec(QStringLiteral("CREATE TABLE t (a INTEGER UNIQUE)"));
        d.exec(QStringLiteral("INSERT INTO t VALUES (1), (2)"));
    }
    w.show();
    w.SetFolder(own);
    ASSERT_EQ(w.ListBox1->count(), 1);
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    w.Table1->last();
    w.Table1->edit();
    // The cursor is on the row with 2, so 1 breaks the UNIQUE rule and the post inside close()
    // fails.
    w.Table1->fieldByName(QStringLiteral("a")).setValue(1);
    ask().button(ui::Ok);
    EXPECT_FALSE(w.close());
    EXPECT_EQ(w.Table1->state(), db::DataSetState::Edit);
    EXPECT_EQ(w.Table1->fieldByName(QStringLiteral("a")).asInteger(), 1);
    w.Table1->cancel();
    EXPECT_TRUE(w.close());

    // A folder without a database lists nothing and gets no database made.
    const QString empty = base() + QStringLiteral("/prazno");
    QDir().mkpath(empty);
    w.SetFolder(empty);
    EXPECT_EQ(w.ListBox1->count(), 0);
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_FALSE(QFileInfo::exists(empty + QStringLiteral("/rulendo.sqlite")));
    EXPECT_FALSE(w.Table1->active());
}

// A file opened by direct access runs its schema untrusted: a view or trigger
// of the file that calls a function that is not innocuous is refused, while
// views over the program's own functions and triggers as the program's own
// (sums kept by plain expressions) work as ever.
TEST_F(ServiceWindowTest, DirectAccessRunsTheFilesSchemaUntrusted)
{
    const QString folder = base() + QStringLiteral("/tudja");
    QDir().mkpath(folder);
    {
        db::Database d(QStringLiteral("Tudja"), db::DatabaseKind::Firma);
        d.setApplySchemaOnConnect(false);
        d.setFolder(folder);
        d.open(db::OpenMode::Create);
        // SumDug4 keeps its sum in ten-thousandths, so 100000 stands for 10. One trigger adjusts
        // it with plain expressions, the other writes to trag through json_array; the view zbir
        // uses the program's functions and tudji uses json_array. So there is a pair to be
        // accepted and a pair to be refused.
        for (const char* sql :
             {"CREATE TABLE stavke (\"Record\" INTEGER PRIMARY KEY, \"RecGla\" INTEGER, \"Dug\" REAL, \"Naziv\" TEXT)",
              "CREATE TABLE glava (\"Record\" INTEGER PRIMARY KEY, \"SumDug4\" INTEGER)",
              "INSERT INTO glava VALUES (1, 100000)", "INSERT INTO stavke VALUES (1, 1, 10, 'Šđ'), (2, 1, 2.5, 'ab')",
              "CREATE TRIGGER stavke$upd AFTER UPDATE OF \"Dug\" ON stavke BEGIN UPDATE glava SET \"SumDug4\" = "
              "coalesce(\"SumDug4\", 0) - CAST(round(coalesce(OLD.\"Dug\", 0) * 10000) AS INTEGER) + "
              "CAST(round(coalesce(NEW.\"Dug\", 0) * 10000) AS INTEGER) WHERE \"Record\" = NEW.\"RecGla\"; END",
              "CREATE TABLE trag (x TEXT)",
              "CREATE TRIGGER stavke$naziv AFTER UPDATE OF \"Naziv\" ON stavke BEGIN "
              "INSERT INTO trag VALUES (json_array(NEW.\"Naziv\")); END",
              "CREATE VIEW zbir AS SELECT money_sum(\"Dug\") AS dug, sr_upper(min(\"Naziv\")) AS naziv FROM stavke",
              "CREATE VIEW tudji AS SELECT json_array(\"Naziv\") AS x FROM stavke"})
            d.exec(QString::fromUtf8(sql));
        // to the program's own connections the file's schema is trusted
        EXPECT_EQ(d.scalar(QStringLiteral("SELECT count(*) FROM tudji")).toInt(), 2);
    }
    TDirektBazaF w;
    w.SetFolder(folder);
    const auto open = [&](const char* table) {
        w.ListBox1->setCurrentItem(w.ListBox1->findItems(QString::fromLatin1(table), Qt::MatchExactly).value(0));
        ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    };
    ask().button(ui::Ok);
    open("tudji");
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2010)"));
    EXPECT_FALSE(w.Table1->active());
    // The refusal comes from this setting: the connection made for direct access has
    // trusted_schema off, while the one above could read the same view.
    EXPECT_EQ(w.DirektBaza->scalar(QStringLiteral("PRAGMA trusted_schema")).toInt(), 0);

    // 10 + 2.5 = 12.5. min() compares bytes, where "ab" sorts before "Šđ", so the name comes out
    // as "AB".
    open("zbir");
    ASSERT_TRUE(w.Table1->active());
    EXPECT_DOUBLE_EQ(w.Table1->fieldByName(QStringLiteral("dug")).asFloat(), 12.5);
    EXPECT_EQ(w.Table1->fieldByName(QStringLiteral("naziv")).asString(), QStringLiteral("AB"));

    open("stavke");
    ASSERT_TRUE(w.Table1->active());
    w.Table1->first();
    w.Table1->edit();
    // The trigger computes 100000 - 100000 + 200000 = 200000.
    w.Table1->fieldByName(QStringLiteral("Dug")).setAsFloat(20);
    w.Table1->post();
    EXPECT_EQ(w.DirektBaza->scalar(QStringLiteral("SELECT \"SumDug4\" FROM glava")).toLongLong(), 200000);
    w.Table1->edit();
    // This column fires the other trigger. Its json_array call fails the whole UPDATE, so neither
    // the name nor a row in trag may be left.
    w.Table1->fieldByName(QStringLiteral("Naziv")).setAsString(QStringLiteral("x"));
    EXPECT_THROW(w.Table1->post(), db::Error);
    w.Table1->cancel();
    EXPECT_EQ(w.DirektBaza->scalar(QStringLiteral("SELECT count(*) FROM trag")).toInt(), 0);
    EXPECT_EQ(w.DirektBaza->scalar(QStringLiteral("SELECT \"Naziv\" FROM stavke WHERE \"Record\" = 1")).toString(),
              QStringLiteral("Šđ"));
    w.Table1->close();
}

TEST_F(ServiceWindowTest, ProtectedTablesNeedTheSupervisorSignInAndThePassword)
{
    TDirektBazaF w;
    w.SetFolder(program());
    auto select = [&](const QString& title) {
        const auto items = w.ListBox1->findItems(title, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << title.toStdString();
        w.ListBox1->setCurrentItem(items[0]);
    };
    select(QStringLiteral("Spisak korinika programa"));

    // A user named "supervisor" is not the supervisor sign-in.
    shell::SetCurrentUser({true, false, true, 1, QStringLiteral("supervisor")});
    // One answer is queued, for the message: the refusal comes before any password is asked for.
    ask().button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2050)"));
    EXPECT_FALSE(w.Table1->active());

    // Same name with other flags; these are the supervisor sign-in, so now the password is asked
    // for.
    shell::SetCurrentUser({true, true, false, 0, QStringLiteral("supervisor")});
    ask().text(QStringLiteral("pogresna")).button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2010)"));
    EXPECT_FALSE(w.Table1->active());

    // Giving up at the password opens nothing and brings no message, so no further answer is
    // queued.
    ask().cancel();
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_FALSE(w.Table1->active());

    ask().text(shell::ProtectedTablePassword());
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_TRUE(w.Table1->active());
    EXPECT_EQ(ask().asked().last().kind, ui::AskKind::Password);

    // A table that cannot be opened: message 2010, the grid stays empty.
    w.ListBox1->addItem(QStringLiteral("Nepostojeca"));
    // No table has this title. The grid had a table open from the step before, and it must not
    // stay on show.
    select(QStringLiteral("Nepostojeca"));
    ask().button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(&w, QStringLiteral("BitBtn1")));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2010)"));
    EXPECT_FALSE(w.Table1->active());
}
