// Handing a workbook to the user: free names, the templates folder, opening turned off.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include "platform/core/Paths.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "tests/workbook/Support.h"

using namespace workbook;

// Opening is switched by process-wide settings. The test goes through the outcomes in turn, turned
// off, opened and failed, and must put the settings back at the end.
TEST(WorkbookOutput, SavedUnderAFreeNameAndOpened)
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Izvoz"));
    EXPECT_FALSE(openForUser()) << "the test runs turn opening off";
    Workbook wb;
    wb.sheet(1).setText(1, 1, QStringLiteral("prvi"));
    const Handed first = saveForUser(wb, out, QStringLiteral("Dnevnik glavne knjige.xlsx"));
    EXPECT_EQ(first.path, out + QStringLiteral("/Dnevnik glavne knjige.xlsx"));
    EXPECT_EQ(first.opened, Opened::TurnedOff);
    EXPECT_TRUE(ui::lastAnnouncement().startsWith(QStringLiteral("Snimljeno: ") + QDir::toNativeSeparators(first.path)))
        << ui::lastAnnouncement().toStdString();

    // The opener below holds a reference to this list, so it has to be replaced before the list
    // goes out of scope.
    QStringList opened;
    setOpenForUser(true);
    setOpener([&](const QString& p) { opened << p; return true; });
    wb.sheet(1).setText(1, 1, QStringLiteral("drugi"));
    const Handed second = saveForUser(wb, out, QStringLiteral("Dnevnik glavne knjige.xlsx"));
    // The name is taken, so the number goes before the extension and the first file keeps its
    // content.
    EXPECT_EQ(second.path, out + QStringLiteral("/Dnevnik glavne knjige (2).xlsx"));
    EXPECT_EQ(second.opened, Opened::Yes);
    EXPECT_EQ(opened, QStringList{second.path});
    EXPECT_EQ(Workbook::open(first.path).sheet(1).cell(1, 1).text, "prvi");
    EXPECT_EQ(Workbook::open(second.path).sheet(1).cell(1, 1).text, "drugi");
    // Names are compared without regard to letter case, so both files count as taken and 3 is the
    // next number.
    EXPECT_EQ(freePath(out, QStringLiteral("dnevnik GLAVNE knjige.xlsx")), out + QStringLiteral("/dnevnik GLAVNE knjige (3).xlsx"));

    // a workbook saved under its own fixed name is handed over as it is
    const Handed fixed = handOver(first.path);
    EXPECT_EQ(fixed.path, first.path);
    EXPECT_EQ(fixed.opened, Opened::Yes);
    EXPECT_EQ(opened.last(), first.path);

    setOpener([](const QString&) { return false; });
    // A failed opening does not undo the save: the file is there and has content.
    const Handed third = saveForUser(wb, out, QStringLiteral("izvoz.xls"), true);
    EXPECT_EQ(third.opened, Opened::Failed);
    EXPECT_TRUE(wbtest::readAll(third.path).isEmpty() == false);
    // Both settings outlive this test, and others in the same run expect opening to be off.
    setOpener({});
    setOpenForUser(false);
}

// The guard works on the target path, not on how the workbook was opened. It covers both file
// formats, any letter case of the folder's name and its subfolders.
TEST(WorkbookOutput, TemplatesAreNeverWrittenOver)
{
    QTemporaryDir dir;
    // Sets where Obrasci is looked for, for the whole process; it is cleared at the end.
    core::setProgramFolder(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Obrasci"));
    const QString tpl = dir.filePath(QStringLiteral("Obrasci/PopisOS-2017.xlsx"));
    // Works on a copy, so the fixture shared with other tests stays as it is.
    ASSERT_TRUE(QFile::copy(wbtest::fixture(QStringLiteral("obrazac.xlsx")), tpl));
    Workbook wb = Workbook::openTemplate(tpl);
    wb.sheet(1).setText(1, 1, QStringLiteral("izmenjeno"));
    EXPECT_THROW(wb.save(tpl), Error);
    EXPECT_THROW(wb.saveBiff5(tpl), Error);
    Workbook plain = Workbook::open(tpl);                  // read as any workbook, still in Obrasci
    EXPECT_THROW(plain.save(tpl), Error);
    EXPECT_THROW(plain.save(dir.filePath(QStringLiteral("OBRASCI/novi.xlsx"))), Error);
    EXPECT_THROW(saveForUser(wb, dir.filePath(QStringLiteral("obrasci")), QStringLiteral("x.xlsx")), Error);
    EXPECT_THROW(saveForUser(wb, dir.filePath(QStringLiteral("Obrasci/pod")), QStringLiteral("x.xlsx")), Error);
    // A file name that climbs out of the given folder is refused as well.
    EXPECT_THROW(saveForUser(wb, dir.path(), QStringLiteral("../x.xlsx")), Error);
    const Handed h = saveForUser(wb, dir.filePath(QStringLiteral("Popis")), QStringLiteral("PopisOS-2017.xlsx"));
    EXPECT_EQ(Workbook::open(h.path).sheet(1).cell(1, 1).text, "izmenjeno");
    // The placeholder is still there, so none of the refused saves touched the template.
    EXPECT_EQ(Workbook::open(tpl).sheet(1).cell(1, 1).text, "Pregled za #firma#");
    core::setProgramFolder(QString());
}
