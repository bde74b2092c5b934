// The real start-up on damaged program folders and data roots: every case ends
// with a message that names its cause, leaves the damaged file as it was, and
// never crashes.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <sstream>
#include <unistd.h>
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

namespace {

// Runs the start-up against program data damaged in one chosen place and way, and checks that it
// ends in an orderly refusal. Each Case pairs a Place with a Damage; the fixture applies the
// damage, the test queues the answers to the expected message boxes, and only then runs Startup.
// Afterwards the titles, the texts, the log and a hash of the damaged file are compared with what
// the case predicts. The read-only flags and the lock outlive the test body and are undone in
// TearDown, so the file is still in its damaged state when it is hashed again.
enum class Damage { Missing, Empty, Garbage, ReadOnly, Locked };

// The text becomes part of the test's name, so two kinds of damage must not share one.
const char* damageName(Damage d)
{
    switch (d) {
    case Damage::Missing: return "missing";
    case Damage::Empty: return "empty";
    case Damage::Garbage: return "garbage";
    case Damage::ReadOnly: return "read-only";
    case Damage::Locked: return "locked";
    }
    return "";
}

// A missing file gives a fixed word and an empty one the hash of no bytes, so the two never
// compare equal. For a missing file, an unchanged result therefore also means that the start-up
// did not create it.
QByteArray fingerprint(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return "<none>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Read-only for every user: without write permission, and for the superuser,
// whom permissions do not stop, immutable too.
void setReadOnly(const QString& path, bool on)
{
    // On the way back the immutable flag has to go first, because an immutable file refuses a
    // change of its permissions.
    const QFileInfo fi(path);
    if (geteuid() == 0)
        QProcess::execute(QStringLiteral("chattr"), {on ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    // A folder keeps its execute bits beside the read bits; without them the files inside could
    // not be reached at all, which would be a different damage.
    QFileDevice::Permissions p = fi.isDir() ? QFileDevice::Permissions(0x5555) : QFileDevice::Permissions(0x4444);
    if (!on)
        p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    QFile::setPermissions(path, p);
}

} // namespace

// The order matters: operator<< uses the value as an index into its array of names.
enum class Place { Settings, Root, Stalne, Firm, Year };

struct Case {
    Place place;
    Damage damage;
    bool askedAboutFirmAndYear;   // message 1004 (answered No) before 2002
    bool needsLayer;              // the data layer must refuse the file
};

// Used twice: by gtest when it prints a failing parameter, and by the name generator at the end of
// the file.
std::ostream& operator<<(std::ostream& os, const Case& c)
{
    // Same order and length as Place; a new place needs its name here at the same position.
    const char* places[] = {"settings", "root", "stalne", "firm", "year"};
    return os << places[int(c.place)] << "_" << damageName(c.damage);
}

class BrokenEnvironment : public ShellDataTest, public ::testing::WithParamInterface<Case> {
protected:
    // Write permission returns and the lock is released before the base class tears down, so its
    // work does not meet files that this fixture still holds.
    void TearDown() override
    {
        for (const QString& p : m_readOnly)
            setReadOnly(p, false);
        m_lock.reset();
        ShellDataTest::TearDown();
    }
    // Returns void because the ASSERT macros leave the function with a plain return.
    void damage(const QString& file, Damage d)
    {
        switch (d) {
        case Damage::Missing:
            ASSERT_TRUE(QFile::remove(file)) << file.toStdString();
            break;
        case Damage::Empty:
        // Both cut the file to zero bytes; garbage then fills it with 8192 bytes that form no
        // database and no settings. The file is closed at the end of the block, before anyone
        // reads it.
        case Damage::Garbage: {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (d == Damage::Garbage)
                f.write(QByteArray(8192, 'x'));
            break;
        }
        case Damage::ReadOnly:
            // The folder is closed to writing as well, so no new file can appear beside the
            // protected one. Prepending puts the folder before the file, and TearDown thus undoes
            // the steps in reverse.
            for (const QString& p : {file, QFileInfo(file).absolutePath()}) {
                setReadOnly(p, true);
                m_readOnly.prepend(p);
            }
            break;
        case Damage::Locked:
            // Another workstation in the middle of a long write.
            m_lock = std::make_unique<db::Database>(QStringLiteral("Drugi"), db::DatabaseKind::Godina);
            // The second connection opens the very file under test, through its folder, since the
            // database file name is the same everywhere.
            m_lock->setFolder(QFileInfo(file).absolutePath());
            ASSERT_TRUE(m_lock->connect()) << m_lock->lastError().toStdString();
            // The transaction is neither committed nor rolled back here; it stays open for as long
            // as m_lock lives.
            m_lock->exec(QStringLiteral("BEGIN EXCLUSIVE"));
            break;
        }
    }
    // Whether the data layer refuses a database file that is missing or empty
    // (instead of making a new empty database in its place).
    bool layerRefusesEmptyFiles()
    {
        // The probe works in a temporary folder of its own, so the data under test is not touched
        // by the question.
        QTemporaryDir d;
        // Opening for writing creates the file with zero bytes, and the temporary object closes it
        // at the end of the statement. Only this empty file is tried; its answer decides for the
        // missing cases too.
        QFile(d.filePath(db::Database::fileName())).open(QIODevice::WriteOnly);
        db::Database probe(QStringLiteral("Probe"), db::DatabaseKind::Godina);
        probe.setFolder(d.path());
        return !probe.connect();
    }

private:
    // Paths to make writable again, the last one protected standing first.
    QStringList m_readOnly;
    // Set only in the Locked cases; destroying it ends the other connection.
    std::unique_ptr<db::Database> m_lock;
};

TEST_P(BrokenEnvironment, EndsWithItsCauseAndLeavesTheFileIntact)
{
    const Case c = GetParam();
    // Asked before any damage is done, so a skipped case leaves the data as it was set up.
    if (c.needsLayer && !layerRefusesEmptyFiles())
        GTEST_SKIP() << "the data layer still makes a new database in place of a missing or empty file";
    const QString db = db::Database::fileName();
    // The settings are the one place that is not a database; the others differ only in the folder
    // that holds a file of the same name.
    const QString file = c.place == Place::Settings ? shell::SettingsFilePath()
                         : c.place == Place::Root   ? core::joinPath(program(), db)
                         : c.place == Place::Stalne ? core::joinPath(root(), QStringLiteral("Stalne"), db)
                         : c.place == Place::Firm   ? core::joinPath(root(), QStringLiteral("Firma1"), db)
                                                    : core::joinPath(root(), QStringLiteral("Firma1"), QStringLiteral("godina2024"), db);
    damage(file, c.damage);
    // Taken after the damage, since it is the damaged state that must survive the start-up.
    const QByteArray before = fingerprint(file);
    QStringList expected;
    if (c.askedAboutFirmAndYear) {
        // Answers are queued in the order in which the boxes will appear: 1004 first, then 2002,
        // then the warning about the log.
        ask().button(7);
        expected << QStringLiteral("Upozorenje (kod: 1004)");
    }
    ask().button(1);
    expected << QStringLiteral("Greska (kod: 2002)");
    // A program folder that cannot be written cannot take the log either.
    const bool logWritable = !(c.place == Place::Root && c.damage == Damage::ReadOnly);
    if (!logWritable) {
        ask().button(1);
        expected << QStringLiteral("Upozorenje");
    }
    bool signedIn = false;
    // Starts as true, so the check below passes only if Run really returned false; an exception
    // would leave it true.
    bool ok = true;
    {
        // The inner block destroys Startup before the messages, the log and the file are examined.
        shell::Startup s;
        s.signIn = [&] { signedIn = true; return true; };
        EXPECT_NO_THROW(ok = s.Run());
    }
    EXPECT_FALSE(ok);
    EXPECT_FALSE(signedIn);
    QStringList titles;
    for (const auto& a : ask().asked())
        titles << a.title;
    // Compares number and order at once: an extra, missing or swapped box fails here, before the
    // texts are looked at.
    ASSERT_EQ(titles, expected);
    // Each message names the file on its second line, with the reason after it.
    for (const auto& a : ask().asked()) {
        // The warning about the log carries no code and does not follow the two-line form, so it
        // is passed over.
        if (!a.title.contains(QLatin1String("(kod: ")))
            continue;
        const QStringList lines = a.text.split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << a.text.toStdString();
        EXPECT_EQ(lines[0], shell::NumberedMessageText(a.title.contains(QLatin1String("1004")) ? 1004 : 2002));
        EXPECT_TRUE(lines[1].startsWith(QFileInfo(file).absoluteFilePath() + QStringLiteral(": "))) << lines[1].toStdString();
        // Two of the four characters are the colon and the space, so the reason must have at least
        // three characters.
        EXPECT_GT(lines[1].size(), QFileInfo(file).absoluteFilePath().size() + 4) << lines[1].toStdString();
    }
    // The log holds both lines of the last message.
    if (logWritable) {
        // The log keeps a message on one line: the line break appears there as a backslash
        // followed by the letter n, not as a real break.
        EXPECT_TRUE(logText().contains(QStringLiteral("Greska (kod: 2002) : ") + shell::NumberedMessageText(2002) +
                                   QStringLiteral("\\n") + QFileInfo(file).absoluteFilePath() + QStringLiteral(": ")))
            << logText().toStdString();
    }
    EXPECT_EQ(fingerprint(file), before);
}

// The missing and empty databases are the cases marked as needing the data layer; missing or empty
// settings are not, as no database is involved. The questions before 2002 are expected only for
// firm and year. Place and damage alone make the name, so a pair may be listed once only.
INSTANTIATE_TEST_SUITE_P(
    Damages, BrokenEnvironment,
    ::testing::Values(Case{Place::Settings, Damage::Missing, false, false}, Case{Place::Settings, Damage::Empty, false, false},
                      Case{Place::Settings, Damage::Garbage, false, false},
                      Case{Place::Root, Damage::Missing, false, true}, Case{Place::Root, Damage::Empty, false, true},
                      Case{Place::Root, Damage::Garbage, false, false}, Case{Place::Root, Damage::ReadOnly, false, false},
                      Case{Place::Root, Damage::Locked, false, false},
                      Case{Place::Stalne, Damage::Missing, false, true}, Case{Place::Stalne, Damage::Empty, false, true},
                      Case{Place::Stalne, Damage::Garbage, false, false}, Case{Place::Stalne, Damage::ReadOnly, false, false},
                      Case{Place::Stalne, Damage::Locked, false, false},
                      Case{Place::Firm, Damage::Garbage, true, false}, Case{Place::Firm, Damage::Locked, true, false},
                      Case{Place::Year, Damage::Missing, true, true}, Case{Place::Year, Damage::Empty, true, true},
                      Case{Place::Year, Damage::Garbage, true, false}, Case{Place::Year, Damage::ReadOnly, true, false},
                      Case{Place::Year, Damage::Locked, true, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // gtest accepts only letters, digits and underscores in a test name, so "root_read-only"
        // becomes "root_read_only".
        std::ostringstream os;
        os << info.param;
        std::string n = os.str();
        for (char& ch : n)
            if (ch == '-')
                ch = '_';
        return n;
    });
