// Text files from outside, read within bounds in Windows-1250.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include "platform/core/ImportText.h"

namespace {

// Puts the bytes on disk exactly as given: without QIODevice::Text no line ending is translated,
// which the CR and CRLF cases rely on. The file is closed when f goes out of scope, so its content
// is complete before the caller reads it.
QString write(const QTemporaryDir& dir, const char* name, const QByteArray& bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

} // namespace

TEST(ImportText, ATextOfAnotherCodePageIsRefusedNamingItsLine)
{
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;   // empty: read
        const char* text;
    };
    const QList<Case> cases{
        // "Šćepan Đorđević" in Windows-1250, and in UTF-8 on the third line, with a byte order mark alone
        {"cp.txt", "a\r\n\x8A\xE6" "epan \xD0or\xF0" "evi\xE6\n", "", "a\r\nŠćepan Đorđević\n"},
        {"utf8.txt", "a\r\nb\r\n\xC5\xA0\xC4\x87" "epan\r\n",
         "Datoteka \"utf8.txt\" je zapisana u kodnom rasporedu UTF-8 (prvi takav znak u redu 3), a datoteka za uvoz u "
         "Windows-1250; slova bi bila upisana pogrešno. Ništa nije uvezeno.", ""},
        {"bom.txt", "\xEF\xBB\xBF" "241111~~~\r\n",
         "Datoteka \"bom.txt\" je zapisana u kodnom rasporedu UTF-8 (prvi takav znak u redu 1), a datoteka za uvoz u "
         "Windows-1250; slova bi bila upisana pogrešno. Ništa nije uvezeno.", ""},
        // bytes that only look like UTF-8 (a cut sequence, an overlong form) are Windows-1250
        {"cut.txt", "x\xC5", "", "xĹ"},
        {"overlong.txt", "\xE0\x80\xAF", "", "ŕ€Ż"},
        {"lines.txt", "123456789012345\r\n1234567890123456\n",
         "Red 2 datoteke \"lines.txt\" ima 16 znakova, a red za uvoz najviše 15; ništa nije uvezeno.", ""},
        {"cr.txt", "1\r2\r\n3\r1234567890123456",
         "Red 4 datoteke \"cr.txt\" ima 16 znakova, a red za uvoz najviše 15; ništa nije uvezeno.", ""},
        {"nul.txt", QByteArray("1\r\n2\r\n\0", 7), "Red 3 datoteke \"nul.txt\" sadrži znak NUL: to nije tekst za uvoz; ništa nije uvezeno.", ""},
        {"empty.txt", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Limits of 1024 bytes for the file and 15 characters for a line: in lines.txt the first
        // line has exactly 15 and passes, the second has 16 and is refused.
        const core::ImportText t = core::readImportText(write(dir, c.name, c.bytes), 1024, 15);
        // Error and text are both compared in every case, so a refused file must also give no
        // text, and an empty file is read without an error.
        EXPECT_EQ(t.error, QString::fromUtf8(c.error));
        EXPECT_EQ(t.text, QString::fromUtf8(c.text));
    }
}

TEST(ImportText, AHugeFileIsRefusedUnread)
{
    QTemporaryDir dir;
    // 2 GB, sparse: nothing is written, and nothing may be read.
    const QString huge = write(dir, "veliki.txt", "a\r\n");
    // The cast comes before the shift because 2 << 30 does not fit in a 32-bit int. The result is
    // 2,147,483,648 bytes, the 2048 MB named in the message; the limit of 64 << 20 is its 64 MB.
    ASSERT_TRUE(QFile::resize(huge, qint64(2) << 30));
    EXPECT_EQ(core::readImportText(huge, 64 << 20, 4096).error,
              QStringLiteral("Datoteka \"veliki.txt\" ima 2048 MB, a datoteka za uvoz najviše 64 MB; ništa nije uvezeno."));
    // A folder and a missing file are told apart, each with its own message.
    EXPECT_TRUE(core::readImportText(dir.path(), 1024, 5).error.contains(QStringLiteral("nije datoteka")));
    EXPECT_TRUE(core::readImportText(dir.filePath(QStringLiteral("nema.txt")), 1024, 5).error.contains(QStringLiteral("ne postoji")));
}
