#pragma once
// Errors that end an operation, never the program. QtCore only.
#include <exception>
#include <QString>

namespace shell {

// Writes "Greska: " + text to the log and shows text as a plain error message.
// The same error raised again while its message is up, or within two seconds
// after it was closed with no key or click since (a window repainting over a
// locked table), is only logged.
void ReportError(const QString& text);
void ReportError(const std::exception& e);

// Makes ReportError the reporter of guarded commands and of the event loop
// (ui::guarded, ui::Application), with no error shown so far.
void InstallErrorReporting();

} // namespace shell
