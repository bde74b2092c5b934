// The Excel 5.0/95 writer: the compound file around the stream, Windows-1250 texts, the
// format's limits. LibreOffice reads these files back in test_libreoffice.cpp.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "platform/core/Encoding.h"
#include "platform/workbook/Workbook.h"
#include "tests/workbook/Support.h"

using namespace workbook;

namespace {
// Saves workbooks with saveBiff5 and checks the result from two sides: the raw bytes of the file,
// and the report of what the format could not hold. The first test reads the file whole and
// follows the compound file's header to its directory and stream through u32 and u16. The second
// goes past each limit by a known amount and compares the counts, then tries names and paths that
// must throw.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// memcpy reads at any alignment but in the machine's byte order, so a little-endian host is needed
// to match the file. Nothing checks the range: at + 4 must lie within b.
quint32 u32(const QByteArray& b, int at) { quint32 v; std::memcpy(&v, b.constData() + at, 4); return v; }
quint16 u16(const QByteArray& b, int at) { quint16 v; std::memcpy(&v, b.constData() + at, 2); return v; }
} // namespace

TEST(WorkbookBiff5, CompoundFileWithTheBookStream)
{
    QTemporaryDir dir;
    Workbook wb;
    wb.sheet(1).setName(QStringLiteral("Šifarnik"));
    wb.sheet(1).setText(1, 1, QStringLiteral("Čačak, Đurđevdan, Žabalj"));
    // The subfolder does not exist in the fresh temporary folder, so the save has to create it.
    const QString path = dir.filePath(QStringLiteral("Izvoz podataka/sifarnici.xls"));
    EXPECT_TRUE(wb.saveBiff5(path).complete());
    const QByteArray f = readFile(path);
    // Stops here on a short file, or on the empty array of an unreadable one, before the fixed
    // offsets below are read.
    ASSERT_GE(f.size(), 512 * 10);
    EXPECT_EQ(f.left(8), QByteArray::fromHex("D0CF11E0A1B11AE1"));
    EXPECT_EQ(f.size() % 512, 0);
    const quint32 dirSector = u32(f, 48);
    // Sector 0 begins after the 512-byte header, so sector 9, say, would be at 512 + 9 * 512 =
    // 5120.
    const int dirAt = 512 + int(dirSector) * 512;
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(f.constData() + dirAt), 10), "Root Entry");
    // Directory entries are 128 bytes long, with UTF-16 names at their start.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(f.constData() + dirAt + 128), 4), "Book");
    // The stream opens with a BIFF5 beginning of the workbook globals, and the code page 1250.
    EXPECT_EQ(u16(f, 512), 0x0809);
    // A record's id and length take two bytes each, so its data begins at offset 4.
    EXPECT_EQ(u16(f, 512 + 4), 0x0500);
    EXPECT_EQ(u16(f, 512 + 6), 0x0005);
    // Record 0x0042, length 2, value 0x04E2 = 1250, all low byte first.
    EXPECT_TRUE(f.contains(QByteArray::fromHex("42000200E204")));   // CODEPAGE 1250
    EXPECT_TRUE(f.contains(core::toCp1250(QStringLiteral("Čačak, Đurđevdan, Žabalj"))));
    EXPECT_TRUE(f.contains(core::toCp1250(QStringLiteral("Šifarnik"))));

    // A second export replaces the file without asking.
    wb.sheet(1).setText(1, 1, QStringLiteral("drugi put"));
    wb.saveBiff5(path);
    EXPECT_TRUE(readFile(path).contains("drugi put"));
}

TEST(WorkbookBiff5, WhatTheFormatCannotHoldIsReported)
{
    QTemporaryDir dir;
    Workbook wb;
    Sheet& s = wb.sheet(1);
    // The format holds 255 characters in a cell, 16384 rows and 256 columns; each line here goes
    // past one of these.
    s.setText(1, 1, QString(300, u'x'));
    s.setNumber(16385, 1, 1);
    s.setNumber(16386, 1, 1);
    s.setNumber(1, 257, 1);
    s.setFormula(2, 1, QStringLiteral("=1+1"));
    const Biff5Report r = wb.saveBiff5(dir.filePath(QStringLiteral("a.xls")));
    EXPECT_EQ(r.textsCut, 1);
    EXPECT_EQ(r.rowsDropped, 2);
    EXPECT_EQ(r.columnsDropped, 1);
    EXPECT_EQ(r.formulasAsValues, 1);
    EXPECT_FALSE(r.complete());
    wb.sheet(1).setName(QStringLiteral("Ωmega"));
    // Windows-1250 has no Ω; a sheet name that cannot be written throws, while a long text is only
    // cut and counted.
    EXPECT_THROW(wb.saveBiff5(dir.filePath(QStringLiteral("b.xls"))), Error);
    // a.xls was saved above as a file, so it cannot serve as a folder.
    EXPECT_THROW(Workbook().saveBiff5(dir.filePath(QStringLiteral("a.xls/x.xls"))), Error);
}
