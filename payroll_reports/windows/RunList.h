#pragma once
// The run list of the payroll report pages: its grid on a page and the run
// it stands on.
#include <array>
#include <optional>
#include <utility>
#include <QString>

class QWidget;
namespace ui { class DBGrid; }

namespace payroll_reports {

// The chosen run: the current row of the run list `OD`.
struct Run {
    int year = 0, month = 0, part = 1, st = 1;
    QString monthName;
};
std::optional<Run> CurrentRun();

// A read-only grid of the run list, named `name`.
ui::DBGrid* RunGrid(QWidget* parent, const char* name);

// A read-only grid of the permanent staff (`ZaposleniStal`: code and name), named `name`.
ui::DBGrid* EmployeeGrid(QWidget* parent, const char* name);
// The employee that grid stands on: code and display name ("KomNaz1"); none without one.
std::optional<std::pair<QString, QString>> CurrentEmployee();

// The program's active business year ("Tren akt god").
int ActiveYear();

// The active firm's accounts of the six contributions ("Racun3" .. "Racun8").
std::array<QString, 6> ContributionAccounts();

} // namespace payroll_reports
