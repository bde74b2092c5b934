// The search of the contract list: the base condition of the kind, and one
// column equal to the text typed. The column is one of the list's search
// columns and the text is bound; number columns take digits only and compare
// as numbers.
#include "contracts/ContractsDM.h"

#include "platform/db/Dataset.h"

namespace contracts {

QStringList TUgovoriDM::SearchColumns()
{
    return {QStringLiteral("Broj obracuna"), QStringLiteral("Proc norm troskova")};
}

bool TUgovoriDM::SearchHeaders(const QString& column, const QString& text)
{
    db::Table& h = *ugovoriGlTable;
    const db::Params base{{QStringLiteral("k"), m_kind}};
    const QString kindOnly = QStringLiteral("[VrstaUgovora]=:k");
    const QString typed = text.trimmed();
    if (typed.isEmpty() || !SearchColumns().contains(column)) {
        h.setFilter(kindOnly, base);
        h.setFiltered(true);
        return typed.isEmpty();
    }
    bool digits = typed.size() <= 9;
    for (QChar ch : typed)
        digits = digits && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (!digits) {
        h.setFilter(kindOnly, base);
        h.setFiltered(true);
        return false;
    }
    db::Params p = base;
    p.insert(QStringLiteral("v"), typed.toLongLong());
    h.setFilter(kindOnly + QStringLiteral(" and ([") + column + QStringLiteral("]=:v)"), p);
    h.setFiltered(true);
    return true;
}

} // namespace contracts
