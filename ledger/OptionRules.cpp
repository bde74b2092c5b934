/*
 * Ties each posting account field to a lookup in the year database, run when its rule is called
 * with the record and the field.
 */
#include "ledger/OptionRules.h"

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace ledger {

std::optional<bool> IsAnalyticAccount(db::Database& godina, const QString& account)
{
    if (!godina.isConnected() || !godina.tableExists(QStringLiteral("Konta")))
        return std::nullopt;
    const QVariant n = godina.scalar(
        QStringLiteral("SELECT COUNT(*) FROM Konta K WHERE K.\"Konto\" = :konto AND K.\"Tip konta\" = 'analiticki'"),
        {{QStringLiteral("konto"), account}});
    return n.toLongLong() > 0;
}

QList<shell::OptionRule> PostingAccountRules()
{
    QList<shell::OptionRule> rules;
    for (int i = 1; i <= 43; ++i)
        rules.append({QStringLiteral("Konto%1").arg(i), [](TPodaciF& podaci, db::Field& f) {
                          if (f.isNull())
                              return;
                          // An empty answer (no connection or no chart table) keeps the value.
                          // Only a definite no clears it, which includes an account the chart does
                          // not list.
                          const std::optional<bool> analytic = IsAnalyticAccount(*podaci.Godina, f.asString());
                          if (analytic && !*analytic)
                              f.clear();
                      }});
    return rules;
}

} // namespace ledger
