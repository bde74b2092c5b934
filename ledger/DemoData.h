#pragma once
// What the demo data root holds beyond the empty templates, so that a first voucher
// can be booked and every ledger report shows figures at once: a small chart of
// accounts of the budget classes, sources and sub-sources of financing, document
// kinds and a month of balanced vouchers, and the same chart as a template that a
// new firm's chart chooser offers.
#include <QString>

namespace db {
class Database;
}

namespace ledger {

// The text the chart chooser shows for the demo chart (first line of its .kon file).
QString DemoChartName();   // "Budzetski kontni plan (primer)"

// The demo chart's accounts into a year database's Konta (accounts already there are
// kept). Returns the number of accounts written.
int WriteDemoChart(db::Database& godina);

// Fills firm `firm` and its business year `year` of the data root (made by
// shell::MakeDataRoot and shell::MakeDemoFirm) and adds the chart template
// PraznaFirma/Konta/Budzetski. Each part is written only where it is still empty,
// so running it again changes nothing. False with *error when a database fails.
bool FillDemoData(const QString& dataRoot, int firm, int year, QString* error = nullptr);

} // namespace ledger
