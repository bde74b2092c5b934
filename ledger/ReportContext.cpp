#include "ledger/ReportContext.h"

#include <QHash>
#include <memory>
#include "platform/db/Database.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// A name read by a bound statement, kept per code for the rest of the print.
std::function<QString(const QString&)> cachedName(db::Database* database, const QString& sql,
                                                  db::Params fixed = {})
{
    auto cache = std::make_shared<QHash<QString, QString>>();
    return [database, sql, fixed, cache](const QString& code) {
        const auto it = cache->constFind(code);
        if (it != cache->cend())
            return *it;
        QString name;
        if (database && database->isConnected()) {
            db::Params p = fixed;
            p.insert(QStringLiteral("sifra"), code);
            name = database->scalar(sql, p).toString();
        }
        cache->insert(code, name);
        return name;
    };
}

} // namespace

CardNames ActiveCardNames()
{
    CardNames n;
    TPodaciF* p = PodaciF();
    if (!p)
        return n;
    n.partner = cachedName(p->Stalni, QStringLiteral("select \"Naziv\" from ImenikFirme where \"Sifra\" = :sifra"));
    n.project = cachedName(p->Firma, QStringLiteral("select \"Naziv projekta\" from proj where \"Sifra\" = :sifra"));
    // The document kind as the journal shows it: its code with its name.
    n.documentKind = cachedName(p->Firma,
                                QStringLiteral("select \"Sifra\" || ' ' || \"Naziv\" from Sifrarnici where \"Sifrarnik\" = :s "
                                               "and \"Sifra\" = :sifra"),
                                {{"s", QStringLiteral("Dokument glavna knjige")}});
    return n;
}

} // namespace ledger
