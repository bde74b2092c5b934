#pragma once
// Errors that end an operation, never the program. QtCore only.
#include <exception>
#include <QString>

namespace shell {

// Writes "Greska: " + text to the log and shows text as a plain error message.
void ReportError(const QString& text);
void ReportError(const std::exception& e);

// Makes ReportError the reporter of guarded commands and of the event loop
// (ui::guarded, ui::Application).
void InstallErrorReporting();

} // namespace shell
