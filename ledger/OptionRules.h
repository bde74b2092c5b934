#pragma once
// The ledger's rules on the options record: the posting accounts Konto1..Konto43
// accept only analytic accounts of the active year's chart of accounts.
#include <optional>
#include <QList>
#include <QString>
#include "shell/Declarations.h"

namespace db {
class Database;
}

namespace ledger {

// True when the account is an analytic account of the chart of accounts of the
// year database; empty optional when the year has no chart to check against.
std::optional<bool> IsAnalyticAccount(db::Database& godina, const QString& account);

// A posting account that is not an analytic account of the chart is cleared;
// kept while the year has no chart.
QList<shell::OptionRule> PostingAccountRules();

} // namespace ledger
