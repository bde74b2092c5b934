#pragma once
// Installation settings kept in rulendo.ini in the program folder:
//   LocalShare=true               the local-sharing check at start-up asks nothing (the
//                                 databases always use the normal file locks)
//   ProtectedTablePassword=...    password of the protected program-folder tables
// The password is never shown or logged.
#include <QString>

namespace shell {

QString SettingsFilePath();
bool LocalShareSetting();
void SetLocalShareSetting(bool on);
QString ProtectedTablePassword();
// Why the settings file cannot serve this run ("" when it can): missing,
// unreadable, or without the protected-table password.
QString SettingsProblem();
// Writes a new random password when the installation has none; returns the one in use.
QString EnsureProtectedTablePassword();

} // namespace shell
