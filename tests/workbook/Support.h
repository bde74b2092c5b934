#pragma once
// Helpers of the workbook tests: the fixtures folder and the outside readers
// (LibreOffice headless and python3-openpyxl) that check our files.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <ostream>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace wbtest {

inline QString fixture(const QString& name) { return QStringLiteral(RULENDO_TEST_FIXTURES "/workbook/") + name; }

inline QString readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

inline QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }
inline QString python() { return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3") : QString(); }

// Runs a program; returns its standard output, or sets `error`.
inline QString run(const QString& program, const QStringList& args, QString* error,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), int timeoutMs = 120000)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) { p.kill(); p.waitForFinished(); if (error) *error = program + QStringLiteral(" timed out"); return {}; }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error) *error = program + QStringLiteral(" failed: ") + QString::fromUtf8(p.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Converts files with LibreOffice in one call, into outDir. `filter` as soffice's --convert-to.
// Serbian Latin locale, so that LibreOffice shows numbers and dates as the program does. The C
// library knows no such locale and falls back to ASCII, so the paths must be ASCII (blanks are fine).
inline bool convert(const QStringList& files, const QString& filter, const QString& outDir, const QString& profile, QString* error)
{
    for (const QString& path : QStringList{profile, outDir} + files) {
        for (const QChar c : path) {
            if (c.unicode() > 0x7F) {
                *error = QStringLiteral("LibreOffice would hang on a path that is not ASCII under this locale: ") + path;
                return false;
            }
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("sr-Latn-RS"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("sr-Latn-RS"));
    // The profile is given as a URL: a path with blanks or non-ASCII letters must be encoded.
    QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded), QStringLiteral("--headless"),
                     QStringLiteral("--norestore"), QStringLiteral("--convert-to"), filter, QStringLiteral("--outdir"), outDir};
    args += files;
    run(soffice(), args, error, env, 240000);
    return error->isEmpty();
}

// A CSV file as LibreOffice writes it (',' between fields, '"' around fields that need it).
inline QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, any = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') { field += c; ++i; }
            else if (c == u'"') quoted = false;
            else field += c;
            continue;
        }
        if (c == u'"') { quoted = true; any = true; }
        else if (c == u',') { row << field; field.clear(); any = true; }
        else if (c == u'\n') { row << field; rows << row; row.clear(); field.clear(); any = false; }
        else if (c != u'\r') { field += c; any = true; }
    }
    if (any) { row << field; rows << row; }
    return rows;
}

inline QString csvCell(const QList<QStringList>& rows, int row, int col)
{
    return row <= rows.size() && col <= rows[row - 1].size() ? rows[row - 1][col - 1] : QString();
}

} // namespace wbtest

// Readable failures: QStrings printed as text (the window tests' fixture has its own).
#ifndef RULENDO_QSTRING_PRINTTO
#define RULENDO_QSTRING_PRINTTO
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
#endif
