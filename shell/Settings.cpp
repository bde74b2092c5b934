/*
 * Keeps the installation's two settings in rulendo.ini in the program folder. Each call opens its
 * own QSettings on the path from SettingsFilePath, so no value is held between calls.
 * EnsureProtectedTablePassword builds on ProtectedTablePassword and writes only when that returns
 * nothing, so a password once stored stays the same.
 */
#include "shell/Settings.h"

#include <iterator>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include "platform/core/Paths.h"

namespace shell {

namespace {
const QString kLocalShare = QStringLiteral("LocalShare");
const QString kPassword = QStringLiteral("ProtectedTablePassword");
}

QString SettingsFilePath()
{
    return core::joinPath(core::programFolder(), QStringLiteral("rulendo.ini"));
}

bool LocalShareSetting()
{
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    // A missing key reads as an empty string and so as false; "TRUE" counts as true, "1" does not.
    return s.value(kLocalShare).toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void SetLocalShareSetting(bool on)
{
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    s.setValue(kLocalShare, on ? QStringLiteral("true") : QStringLiteral("false"));
}

QString ProtectedTablePassword()
{
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    return s.value(kPassword).toString();
}

QString SettingsProblem()
{
    const QFileInfo file(SettingsFilePath());
    // The file itself is checked first, because QSettings treats a missing file as an empty one
    // and reports no error.
    if (!file.exists())
        return QStringLiteral("fajl ne postoji");
    if (!file.isFile() || !file.isReadable())
        return QStringLiteral("fajl ne moze da se procita");
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    if (s.status() != QSettings::NoError)
        return QStringLiteral("fajl nije ispravan");
    if (s.value(kPassword).toString().isEmpty())
        return QStringLiteral("u fajlu nema lozinke zasticenih tabela (ProtectedTablePassword)");
    return {};
}

QString EnsureProtectedTablePassword()
{
    QString p = ProtectedTablePassword();
    if (!p.isEmpty())
        return p;
    quint32 words[6];
    // Six 32-bit words make 24 random bytes, which Base64 turns into 32 characters of letters,
    // digits, "-" and "_".
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    const QByteArray bytes(reinterpret_cast<const char*>(words), sizeof words);
    p = QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QSettings s(SettingsFilePath(), QSettings::IniFormat);
    s.setValue(kPassword, p);
    return p;
}

} // namespace shell
