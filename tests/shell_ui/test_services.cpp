// File, backup, reference and password services.
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "platform/core/Paths.h"
#include "shell/Passwords.h"
#include "shell/Services.h"

namespace {

// Creates the file or replaces its content; the folder must exist already. The file is closed, and
// so fully written, on return. A failed assertion leaves only this helper, and the calling test
// goes on.
void touch(const QString& path, const QByteArray& content = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// Remainder of a long digit string modulo 97.
int mod97(const QString& digits)
{
    // Works digit by digit, so the length of the text does not matter: the remainder stays below
    // 97 and the next value is at most 96 * 10 + 9 = 969. For 271500 the steps are 2, 27, 77, 96,
    // 87, 94. The text must hold digits only.
    int r = 0;
    for (QChar c : digits)
        r = (r * 10 + (c.unicode() - '0')) % 97;
    return r;
}

} // namespace

TEST(Mod97, CheckDigits)
{
    // Letters count from A = 10, so RF becomes 2715, and two zeros hold the place of the check
    // digits. 271500 leaves 94, and 98 - 94 = 4 is written as 04. A text with nothing to count
    // leaves 0 and gives 98; small letters and punctuation are skipped.
    struct Case { QString text; QString digits; };
    const Case cases[] = {
        {QString(), QStringLiteral("98")},
        {QStringLiteral("abc -/."), QStringLiteral("98")},
        {QStringLiteral("RF"), QStringLiteral("%1").arg(98 - mod97(QStringLiteral("271500")), 2, 10, QLatin1Char('0'))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shell::Mod97CheckDigits(c.text), c.digits) << c.text.toStdString();
    // A personal number reference: digits followed by the control digits are 1 mod 97.
    for (const QString& jmbg : {QStringLiteral("0101990710006"), QStringLiteral("3112985505123"),
                               QStringLiteral("1507968800011")}) {
        const QString ref = QStringLiteral("601") + jmbg;
        const QString cd = shell::Mod97CheckDigits(ref);
        // Both places are needed: the check below relies on the reference being shifted by exactly
        // 100.
        ASSERT_EQ(cd.size(), 2);
        // If the reference followed by 00 leaves m, the check digits are 98 - m, and the sum
        // leaves 98 mod 97 = 1.
        EXPECT_EQ(mod97(ref + cd), 1) << ref.toStdString();
    }
    // The largest remainder with the largest digit: 969 leaves 96, still in range for the next
    // step.
    EXPECT_EQ(shell::DivideBy97Step(96, 9), (96 * 10 + 9) % 97);
}

TEST(CopyByMask, EmptyMissingAndMatching)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src"), dst = tmp.path() + QStringLiteral("/dst");
    QDir().mkpath(src);
    QDir().mkpath(dst);
    // An empty existing folder with "*.*" is a success that copies nothing.
    EXPECT_TRUE(shell::CopyFilesByMask(src, dst, QStringLiteral("*.*")));
    EXPECT_TRUE(QDir(dst).isEmpty());
    // A missing source folder fails even with the mask that accepts an empty one.
    EXPECT_FALSE(shell::CopyFilesByMask(tmp.path() + QStringLiteral("/none"), dst, QStringLiteral("*.*")));
    // A narrower mask that finds nothing is a failure, unlike "*.*" above.
    EXPECT_FALSE(shell::CopyFilesByMask(src, dst, QStringLiteral("Konta.*")));

    // One file to overwrite, one matching only without regard to case, one that does not match,
    // and a folder whose name matches but which is no file.
    touch(src + QStringLiteral("/Konta.DB"), "new");
    touch(src + QStringLiteral("/konta.px"));
    touch(src + QStringLiteral("/Other.DB"));
    QDir().mkpath(src + QStringLiteral("/Konta.sub"));
    touch(dst + QStringLiteral("/Konta.DB"), "old");
    EXPECT_TRUE(shell::CopyFilesByMask(src, dst, QStringLiteral("Konta.*")));
    QFile copied(dst + QStringLiteral("/Konta.DB"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    // An existing target file is replaced, not skipped.
    EXPECT_EQ(copied.readAll(), QByteArray("new"));
    EXPECT_TRUE(QFileInfo::exists(dst + QStringLiteral("/konta.px")));
    EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("/Other.DB")));
    EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("/Konta.sub")));
    // A target that cannot take the files is a failure.
    EXPECT_FALSE(shell::CopyFilesByMask(src, tmp.path() + QStringLiteral("/no/such"), QStringLiteral("*.*")));
}

TEST(CopyByMask, MaskMatchesWholeNamesWithoutRegardToCase)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src");
    QDir().mkpath(src);
    // The names hold near misses: a.kon.bak and xa.kon~ contain .kon but do not end in it, and
    // StaraKonta.db only ends like Konta.db.
    for (const char* n : {"a.kon", "B.KON", "a.kon.bak", "xa.kon~", "Konta.db", "StaraKonta.db", "Konta.db.old"})
        touch(src + QLatin1Char('/') + QString::fromLatin1(n));
    struct Case { const char* mask; QStringList copied; };
    // Capitals sort before small letters in the listing, so B.KON stands before a.kon in the
    // expected lists.
    const Case cases[] = {
        {"*.kon", {QStringLiteral("B.KON"), QStringLiteral("a.kon")}},
        {"Konta.*", {QStringLiteral("Konta.db"), QStringLiteral("Konta.db.old")}},
        {"konta.db", {QStringLiteral("Konta.db")}},
        {"?.kon", {QStringLiteral("B.KON"), QStringLiteral("a.kon")}},
        {"*.*", {QStringLiteral("B.KON"), QStringLiteral("Konta.db"), QStringLiteral("Konta.db.old"),
                 QStringLiteral("StaraKonta.db"), QStringLiteral("a.kon"), QStringLiteral("a.kon.bak"),
                 QStringLiteral("xa.kon~")}},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each mask gets a new target folder, so the listing shows the copies of that mask alone.
        const QString dst = tmp.path() + QStringLiteral("/dst%1").arg(i++);
        QDir().mkpath(dst);
        EXPECT_TRUE(shell::CopyFilesByMask(src, dst, QString::fromLatin1(c.mask))) << c.mask;
        EXPECT_EQ(QDir(dst).entryList(QDir::Files, QDir::Name), c.copied) << c.mask;
    }
}

TEST(CopyByMask, FailedCopyKeepsTheOldFile)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src"), dst = tmp.path() + QStringLiteral("/dst");
    QDir().mkpath(src);
    QDir().mkpath(dst);
    // A source entry that cannot be read (a link to nothing) next to one that can.
    ASSERT_TRUE(QFile::link(tmp.path() + QStringLiteral("/gone"), src + QStringLiteral("/Konta.db")));
    // The readable neighbour shows that one failed file does not stop the rest.
    touch(src + QStringLiteral("/Konta.px"), "new");
    touch(dst + QStringLiteral("/Konta.db"), "old");
    touch(dst + QStringLiteral("/Konta.px"), "old");
    // The result is false if any one file fails, even though the others were copied.
    EXPECT_FALSE(shell::CopyFilesByMask(src, dst, QStringLiteral("Konta.*")));
    QFile kept(dst + QStringLiteral("/Konta.db"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    QFile copied(dst + QStringLiteral("/Konta.px"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("new"));
    // No half-made file is left behind.
    EXPECT_EQ(QDir(dst).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Konta.db"), QStringLiteral("Konta.px")}));
}

// A link to a readable file outside the folder is not followed: a template
// folder copied into a new firm or year takes nothing from elsewhere.
TEST(CopyByMask, ALinkOutOfTheFolderIsNotFollowed)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src"), dst = tmp.path() + QStringLiteral("/dst");
    QDir().mkpath(src);
    QDir().mkpath(dst);
    // The target exists and can be read, so the copy below is refused because the entry is a link
    // and not because opening it fails.
    touch(tmp.path() + QStringLiteral("/tajna.db"), "tajna");
    ASSERT_TRUE(QFile::link(tmp.path() + QStringLiteral("/tajna.db"), src + QStringLiteral("/Konta.db")));
    touch(src + QStringLiteral("/Konta.px"), "new");
    EXPECT_FALSE(shell::CopyFilesByMask(src, dst, QStringLiteral("*.*")));
    // The existence check follows links, so it would notice a copied link as well as copied
    // content.
    EXPECT_FALSE(QFileInfo::exists(dst + QStringLiteral("/Konta.db")));
    EXPECT_TRUE(QFileInfo::exists(dst + QStringLiteral("/Konta.px")));
    const QString tree = tmp.path() + QStringLiteral("/tree");
    // The copy of a whole folder keeps the same rule as the copy by mask, here into a target that
    // does not exist yet.
    EXPECT_FALSE(shell::ShellFileOperation(QStringLiteral("Copy"), false, true, true, true, false, src, tree));
    EXPECT_FALSE(QFileInfo::exists(tree + QStringLiteral("/Konta.db")));
}

// The chart templates of a data root: a description, folder or database that
// is a link leads nowhere, and a first line of megabytes is read only in part.
TEST(ChartTemplates, OnlyTheFoldersOwnTemplatesWithinBounds)
{
    // Five candidates are laid out and two are valid. The other three each have one part that is a
    // link: the description of Veza, the folder of Fascikla and the database of Baza.
    QTemporaryDir tmp;
    const QString konta = tmp.path() + QStringLiteral("/PraznaFirma/Konta");
    const QString outside = tmp.path() + QStringLiteral("/drugde");
    QDir().mkpath(outside);
    touch(outside + QStringLiteral("/opis.kon"), "Tudji\r\n");
    touch(outside + QStringLiteral("/rulendo.sqlite"));
    // A template is a pair: a folder and, next to it, a description file of the same name with the
    // ending .kon.
    const auto make = [&](const char* name, const QByteArray& caption) {
        QDir().mkpath(konta + QLatin1Char('/') + QString::fromLatin1(name));
        touch(konta + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".kon"), caption);
    };
    make("Budzetski", "Budzetski kontni plan\r\nopis\r\n");
    // 3 << 20 is 3145728 bytes without a line break, so the end of the first line cannot bound the
    // reading.
    make("Dug", QByteArray(3 << 20, 'x'));
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/opis.kon"), konta + QStringLiteral("/Veza.kon")));
    QDir().mkpath(konta + QStringLiteral("/Veza"));
    touch(konta + QStringLiteral("/Fascikla.kon"), "Fascikla\r\n");
    ASSERT_TRUE(QFile::link(outside, konta + QStringLiteral("/Fascikla")));
    make("Baza", "Baza\r\n");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/rulendo.sqlite"), konta + QStringLiteral("/Baza/rulendo.sqlite")));

    QList<shell::ChartTemplate> found = shell::ChartTemplates(tmp.path());
    // Sorted here so that the checks by position do not depend on the order in which the templates
    // are found.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.folder < b.folder; });
    // Stops the test on a wrong count, since the lines below take elements by position.
    ASSERT_EQ(found.size(), 2);
    // The caption is the first line without its line ending; the second line is not part of it.
    EXPECT_EQ(found.at(0).caption, QStringLiteral("Budzetski kontni plan"));
    EXPECT_EQ(found.at(0).folder, konta + QStringLiteral("/Budzetski"));
    EXPECT_EQ(found.at(1).folder, konta + QStringLiteral("/Dug"));
    // The endless line is cut at the limit and still gives a usable template.
    EXPECT_EQ(found.at(1).caption, QString(shell::kChartCaptionMaxBytes, QLatin1Char('x')));
    // A data root without templates gives an empty list, not an error.
    EXPECT_TRUE(shell::ChartTemplates(tmp.path() + QStringLiteral("/nema")).isEmpty());
}

TEST(ShellOperation, AFailedFolderCopyKeepsTheOldFiles)
{
    QTemporaryDir tmp;
    const QString src = tmp.path() + QStringLiteral("/src"), dst = tmp.path() + QStringLiteral("/dst");
    QDir().mkpath(src);
    QDir().mkpath(dst);
    // A link to nothing makes this entry impossible to copy while a good file of the same name
    // waits in the target.
    ASSERT_TRUE(QFile::link(tmp.path() + QStringLiteral("/gone"), src + QStringLiteral("/Konta.db")));
    touch(dst + QStringLiteral("/Konta.db"), "old");
    EXPECT_FALSE(shell::ShellFileOperation(QStringLiteral("Copy"), false, true, true, true, false, src, dst));
    QFile kept(dst + QStringLiteral("/Konta.db"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // The old content must survive, so the target may not be emptied before the source has been
    // read.
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
}

TEST(ShellOperation, SourceMustBeFolderAndDeleteGoesToTrash)
{
    QTemporaryDir tmp;
    // The desktop trash lies under this folder, so the deletion below stays inside the temporary
    // folder and does not touch the trash of whoever runs the test.
    qputenv("XDG_DATA_HOME", (tmp.path() + QStringLiteral("/share")).toLocal8Bit());
    touch(tmp.path() + QStringLiteral("/file.txt"));
    // The operation works on folders only: a single file is refused and stays where it was.
    EXPECT_FALSE(shell::ShellFileOperation(QStringLiteral("Delete"), false, true, true, true, false,
                                           tmp.path() + QStringLiteral("/file.txt"), QString()));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/file.txt")));
    // An unknown operation name is refused. The known ones are accepted in any case, as COPY and
    // delete below show.
    EXPECT_FALSE(shell::ShellFileOperation(QStringLiteral("Wipe"), false, true, true, true, false,
                                           tmp.path(), QString()));

    const QString firm = tmp.path() + QStringLiteral("/Firma2");
    QDir().mkpath(firm + QStringLiteral("/godina2024"));
    touch(firm + QStringLiteral("/godina2024/a.txt"));
    EXPECT_TRUE(shell::ShellFileOperation(QStringLiteral("COPY"), false, true, true, true, false, firm,
                                          tmp.path() + QStringLiteral("/Kopija")));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/Kopija/godina2024/a.txt")));
    const bool deleted = shell::ShellFileOperation(QStringLiteral("delete"), false, true, true, true,
                                                   false, firm, QString());
    // The folder went to the user's trash, which is set up when missing, and nowhere else.
    EXPECT_TRUE(deleted);
    // Gone from its place and found whole in the trash: the folder was moved there, not erased.
    EXPECT_FALSE(QFileInfo::exists(firm));
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + QStringLiteral("/share/Trash/files/Firma2/godina2024/a.txt")));
    qunsetenv("XDG_DATA_HOME");
}

TEST(Backup, DaysSinceLastBackup)
{
    QTemporaryDir tmp;
    // This setting is shared by the whole process, so it is cleared before the temporary folder
    // goes away.
    core::setProgramFolder(tmp.path());
    QString folder;
    bool changed = false;
    // The folder is passed by reference: an empty one is replaced by the default below the program
    // folder, and the flag tells the caller that the option has changed.
    EXPECT_EQ(shell::DaysSinceLastBackup(folder, &changed), shell::kNoBackup);
    EXPECT_TRUE(changed);
    EXPECT_EQ(folder, tmp.path() + QStringLiteral("/BackUp"));
    EXPECT_FALSE(QFileInfo::exists(folder));   // an empty option creates no folder

    QString custom = tmp.path() + QStringLiteral("/arhive/nove");
    EXPECT_EQ(shell::DaysSinceLastBackup(custom, &changed), shell::kNoBackup);
    // The flag was true from the call before, so this shows that it is set on every call and not
    // only raised.
    EXPECT_FALSE(changed);
    // A folder that was named but is missing is created, together with its parents.
    EXPECT_TRUE(QFileInfo(custom).isDir());
    touch(custom + QStringLiteral("/rl3bu010124_1.rlk"));
    QFile old(custom + QStringLiteral("/rl3bu010124_1.rlk"));
    // The file has to be open for its time to be set; opened this way it keeps its content.
    ASSERT_TRUE(old.open(QIODevice::ReadWrite));
    // 259300 seconds: three full days and 100 seconds over, so the whole days come to 3 with some
    // room. The age is taken from the file time, not from the digits in the name.
    ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addSecs(-(3 * 86400 + 100)),
                                QFileDevice::FileModificationTime));
    old.close();
    EXPECT_EQ(shell::DaysSinceLastBackup(custom, &changed), 3);
    touch(custom + QStringLiteral("/rl3bu050124_2.RLK"));
    // The newest archive counts, and its ending may be in capitals.
    EXPECT_EQ(shell::DaysSinceLastBackup(custom, &changed), 0);

    // A plain file stands where a folder is needed, so the path below it cannot be created.
    touch(tmp.path() + QStringLiteral("/blocker"));
    QString bad = tmp.path() + QStringLiteral("/blocker/sub");
    EXPECT_EQ(shell::DaysSinceLastBackup(bad, &changed), shell::kNoBackup);
    EXPECT_TRUE(changed);
    // The unusable folder is replaced by the default, and the caller's variable with it.
    EXPECT_EQ(bad, tmp.path() + QStringLiteral("/BackUp"));
    core::setProgramFolder(QString());

    // The value for no archive has a text of its own and is not shown as a number of days.
    EXPECT_EQ(shell::BackupReminderText(shell::kNoBackup),
              QStringLiteral("Program nije nasao nijednu arhivu. Da li zelite da arhivirate podatke?"));
    EXPECT_EQ(shell::BackupReminderText(12),
              QStringLiteral("Proslo je tacno: 12 dana od poslednjeg arhiviranja podataka. Da li zelite da arhivirate podatke?"));
}

TEST(Passwords, HashAndMatch)
{
    const QString h = shell::HashPassword(QStringLiteral("tajna šifra")).value();
    ASSERT_FALSE(h.isEmpty());
    EXPECT_FALSE(h.contains(QStringLiteral("tajna")));
    // The hash has to fit the width kept for the stored password.
    EXPECT_LE(h.size(), shell::kStoredPasswordWidth);
    // The same password gives a different text each time, so stored values must be checked with
    // PasswordMatches and not compared with each other.
    EXPECT_NE(h, *shell::HashPassword(QStringLiteral("tajna šifra")));   // salted
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("tajna šifra"), h));
    // The letter š is not taken for s.
    EXPECT_FALSE(shell::PasswordMatches(QStringLiteral("tajna sifra"), h));
    EXPECT_FALSE(shell::PasswordMatches(QString(), h));
    EXPECT_FALSE(shell::NeedsRehash(h));
    // Empty stored value: only an empty typed password.
    EXPECT_TRUE(shell::PasswordMatches(QString(), QString()));
    EXPECT_FALSE(shell::PasswordMatches(QStringLiteral("x"), QString()));
    // An empty password is stored as an empty text, in step with the rule above; the result still
    // holds a value, so this is not a failed hash.
    EXPECT_TRUE(shell::HashPassword(QString())->isEmpty());
    // A plain value of an older installation.
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("stara"), QStringLiteral("stara")));
    // A plain value still lets its user in, but is reported as due for hashing, so that the caller
    // can replace it.
    EXPECT_TRUE(shell::NeedsRehash(QStringLiteral("stara")));
}
