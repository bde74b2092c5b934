/*
 * Turns a file into text ready for import, or into an error message with empty text. The checks
 * run from file information to a bounded read, then to tests on the raw bytes, and end with the
 * line lengths of the decoded text. The NUL and UTF-8 tests come before decoding, because reading
 * UTF-8 as Windows-1250 would already have produced wrong letters. The first failed check returns,
 * so a file is taken whole or not at all.
 */
#include "platform/core/ImportText.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include "platform/core/Encoding.h"

namespace core {

namespace {

// Rounds up, so a file one byte past a limit of 10 MB is reported as 11 MB and not as 10.
QString megabytes(qint64 bytes) { return QString::number((bytes + (1 << 20) - 1) >> 20); }

// The line number of byte `at`, counting line ends as the readers of these files do.
int lineOfByte(const QByteArray& bytes, qsizetype at)
{
    int line = 1;
    for (qsizetype i = 0; i < at; ++i) {
        // A CR directly before an LF is passed over and the LF counted, so CR LF makes one line
        // end.
        if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    return line;
}

} // namespace

ImportText readImportText(const QString& path, qint64 maxBytes, int maxLineChars)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (!info.exists())
        return {{}, QStringLiteral("Datoteka \"%1\" ne postoji.").arg(path)};
    if (!info.isFile())
        return {{}, QStringLiteral("\"%1\" nije datoteka; ništa nije uvezeno.").arg(path)};
    const QString tooLarge = QStringLiteral("Datoteka \"%1\" ima %2 MB, a datoteka za uvoz najviše %3 MB; ništa nije uvezeno.");
    if (info.size() > maxBytes)
        return {{}, tooLarge.arg(name, megabytes(info.size()), megabytes(maxBytes))};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("Datoteka \"%1\" se ne može pročitati: %2").arg(path, f.errorString())};
    // Never more than the limit, whatever the file grows to meanwhile.
    const QByteArray bytes = f.read(maxBytes + 1);
    // The one extra byte asked for shows that the file outgrew the limit after the size check
    // above.
    if (bytes.size() > maxBytes)
        return {{}, tooLarge.arg(name, megabytes(bytes.size()), megabytes(maxBytes))};
    if (f.error() != QFileDevice::NoError)
        return {{}, QStringLiteral("Datoteka \"%1\" se ne može pročitati: %2").arg(path, f.errorString())};
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return {{}, QStringLiteral("Red %1 datoteke \"%2\" sadrži znak NUL: to nije tekst za uvoz; ništa nije uvezeno.")
                        .arg(lineOfByte(bytes, nul))
                        .arg(name)};
    if (qsizetype utf8 = 0; utf8Kind(bytes, &utf8) == Utf8Kind::Utf8)
        return {{}, QStringLiteral("Datoteka \"%1\" je zapisana u kodnom rasporedu UTF-8 (prvi takav znak u redu %2), a "
                                   "datoteka za uvoz u Windows-1250; slova bi bila upisana pogrešno. Ništa nije uvezeno.")
                        .arg(name)
                        .arg(lineOfByte(bytes, utf8))};
    ImportText out{fromCp1250(bytes), {}};
    const qsizetype n = out.text.size();
    int line = 1;
    // Runs one step past the last character, so that a last line without a line end is measured
    // too.
    for (qsizetype start = 0, i = 0; i <= n; ++i) {
        if (i < n && out.text[i] != u'\r' && out.text[i] != u'\n')
            continue;
        if (i - start > maxLineChars)
            return {{}, QStringLiteral("Red %1 datoteke \"%2\" ima %3 znakova, a red za uvoz najviše %4; ništa nije uvezeno.")
                            .arg(line)
                            .arg(name)
                            .arg(i - start)
                            .arg(maxLineChars)};
        // Skips the LF of a CR LF pair, which would otherwise pass as an empty line and shift the
        // later line numbers.
        if (i < n && out.text[i] == u'\r' && i + 1 < n && out.text[i + 1] == u'\n')
            ++i;
        start = i + 1;
        ++line;
    }
    return out;
}

} // namespace core
