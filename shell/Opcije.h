#pragma once
// Rules of the options record: the payroll year filter follows the active year,
// and the posting accounts Konto1..Konto43 accept only analytic accounts of the
// active year's chart of accounts.
#include <optional>
#include <QString>
#include <QVariant>

class TPodaciF;
namespace db {
class Database;
}

namespace shell {

// Attaches the field events of the options record (dataset Opcije).
void InstallOptionRules(TPodaciF& podaci);

// True when the account is an analytic account of the chart of accounts of the
// year database; empty optional when the year has no chart to check against.
std::optional<bool> IsAnalyticAccount(db::Database& godina, const QString& account);

// The Konto columns that carry the analytic-account check.
bool IsCheckedPostingAccount(const QString& column);

// Values of a new options record (a fresh installation).
QVariantMap DefaultOptions();

} // namespace shell
