#pragma once
// Installation settings kept in rulendo.ini in the program folder:
//   LocalShare=true               databases are shared with other programs and workstations
//   ProtectedTablePassword=...    password of the protected program-folder tables
// The password is never shown or logged.
#include <QString>

namespace shell {

QString SettingsFilePath();
bool LocalShareSetting();
void SetLocalShareSetting(bool on);
QString ProtectedTablePassword();
// Writes a new random password when the installation has none; returns the one in use.
QString EnsureProtectedTablePassword();

} // namespace shell
