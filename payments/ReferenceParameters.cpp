/*
 * Keeps the reference generator's eight codes in one row of Sifrarnici, the one with Sifra '-2'
 * and the lowest Record. Loading and saving pick the row by that same rule, so a load reads the
 * row the last save wrote.
 */
#include "payments/ReferenceParameters.h"

#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

namespace payments {

namespace {
// The order matters: values[0] is Racun1 and values[7] is Racun8, and the SELECT, the INSERT's :r1
// to :r8 and both loops rely on it.
const char* const kColumns = "\"Racun1\", \"Racun2\", \"Racun3\", \"Racun4\", \"Racun5\", \"Racun6\", \"Racun7\", \"Racun8\"";
}

std::optional<ReferenceParameters> LoadReferenceParameters(db::Database& firma)
{
    const QList<db::Row> rows = firma.select(
        QStringLiteral("SELECT %1 FROM Sifrarnici WHERE \"Sifra\" = '-2' ORDER BY \"Record\" LIMIT 1").arg(QLatin1String(kColumns)));
    if (rows.isEmpty())
        return std::nullopt;
    ReferenceParameters v;
    for (int i = 0; i < 8; ++i)
        v[size_t(i)] = rows.first().value(i).toString();
    return v;
}

void SaveReferenceParameters(db::Database& firma, const ReferenceParameters& values)
{
    db::Params params;
    // Text beyond 20 characters is cut off before it is bound.
    for (int i = 0; i < 8; ++i)
        params.insert(QStringLiteral("r%1").arg(i + 1), values[size_t(i)].left(20));
    db::Transaction t(firma);
    const QVariant first = firma.scalar(QStringLiteral("SELECT min(\"Record\") FROM Sifrarnici WHERE \"Sifra\" = '-2'"));
    if (first.isNull()) {
        firma.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifra\", %1) VALUES ('-2', :r1, :r2, :r3, :r4, :r5, :r6, :r7, :r8)")
                       .arg(QLatin1String(kColumns)),
                   params);
    } else {
        // Added only in this branch, as the INSERT has no :k placeholder.
        params.insert(QStringLiteral("k"), first);
        firma.exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun1\" = :r1, \"Racun2\" = :r2, \"Racun3\" = :r3, \"Racun4\" = :r4, "
                                  "\"Racun5\" = :r5, \"Racun6\" = :r6, \"Racun7\" = :r7, \"Racun8\" = :r8 WHERE \"Record\" = :k"),
                   params);
    }
    t.commit();
}

} // namespace payments
