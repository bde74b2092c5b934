// The travel-cost payment runs of the year (business trips, meals, lodging and
// use of one's own car), one header per run of a kind with one line per person,
// read by the cost recapitulations of the payroll reports.
#include "contracts/ContractsDM.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "shell/PodaciF.h"

namespace contracts {

// A run and its lines meet on VrstaNaknade and BrojObracuna together, not on the header's own key,
// so both columns stand in both tables and must keep matching types.
void DeclareTravelCostTables()
{
    db::registerTable(db::DatabaseKind::Godina, db::TableDef::named(QStringLiteral("NakandeGl"))
                                                    .autoInc()
                                                    .alpha(QStringLiteral("VrstaNaknade"), 20)
                                                    .integer(QStringLiteral("BrojObracuna"))
                                                    .date(QStringLiteral("Datum"))
                                                    .integer(QStringLiteral("Mesec"))
                                                    .index(QStringLiteral("Vrsta"), {QStringLiteral("VrstaNaknade"),
                                                                                     QStringLiteral("BrojObracuna")}));
    auto lines = db::TableDef::named(QStringLiteral("NaknadeStavke"))
                     .autoInc()
                     .alpha(QStringLiteral("Sifrazaposlenog"), 20)
                     .alpha(QStringLiteral("VrstaNaknade"), 20)
                     .integer(QStringLiteral("BrojObracuna"));
    for (const char* m : {"Iznsaporez", "Obrporez", "Iznnak", "Ukneopizn", "Iznbezporez", "Pretispl"})
        lines.money(QString::fromLatin1(m));
    // The column order of the Obracun index is the order in which makeTravelCosts names its master
    // fields; change the two together.
    lines.number(QStringLiteral("Brdana"))
        .number(QStringLiteral("Brkm"))
        .index(QStringLiteral("Obracun"), {QStringLiteral("BrojObracuna"), QStringLiteral("VrstaNaknade")})
        .index(QStringLiteral("Sifrazaposlenog"), {QStringLiteral("Sifrazaposlenog")});
    db::registerTable(db::DatabaseKind::Godina, lines);
}

// The runs of each kind and their lines.
void TUgovoriDM::makeTravelCosts()
{
    // The first two names are the object names under which the datasets are registered, not table
    // names: all four pairs read the same two tables and differ by `kind`.
    const struct { const char* header; const char* lines; const char* kind; } kinds[] = {
        {"NakanadeGlSmestaj", "NaknadeSsmestaj", "smestaj"},
        {"NakanadeGlIshrana", "Naknadesishrana", "ishrana"},
        {"NakanadaGlPosao", "Naknadesposao", "posao"},
        {"NakanadeGlAutomobil", "Naknadesautomobil", "automobil"},
    };
    for (const auto& k : kinds) {
        auto* g = new db::Table(podaci.Godina, QStringLiteral("NakandeGl"), this);
        g->setObjectName(QString::fromLatin1(k.header));
        g->setFilter(QStringLiteral("[VrstaNaknade]=:v"), {{QStringLiteral("v"), QString::fromLatin1(k.kind)}});
        g->setFiltered(true);
        const QString kind = QString::fromLatin1(k.kind);
        // The handler runs long after this pass of the loop, so it holds its own copy of the kind.
        // A new row without the kind would not match the filter set above.
        g->afterInsert = [kind](db::Dataset& ds) {
            ds[QStringLiteral("VrstaNaknade")].setValue(kind);
            // Runs are numbered within their kind: with "posao" at 3 and "ishrana" at 1, the next
            // "ishrana" run gets 2. The number alone therefore does not identify a run.
            ds[QStringLiteral("BrojObracuna")].assignNextKey(QStringLiteral("where T.\"VrstaNaknade\" = :v"),
                                                            {{QStringLiteral("v"), kind}});
        };
        auto* src = new db::DataSource(g, this);
        auto* s = new db::Table(podaci.Godina, QStringLiteral("NaknadeStavke"), this);
        s->setObjectName(QString::fromLatin1(k.lines));
        // The detail link needs an index that starts with the linked columns in the same order,
        // BrojObracuna and then VrstaNaknade. The lines thus follow the current header and need no
        // filter or kind of their own.
        s->setIndexName(QStringLiteral("Obracun"));
        s->setMasterSource(src);
        s->setMasterFields(QStringLiteral("BrojObracuna;VrstaNaknade"));
        podaci.RegisterDataset(g->objectName(), g);
        podaci.RegisterDataset(s->objectName(), s);
        // Both names are noted, each header ahead of its lines, after the datasets are registered
        // under them.
        m_travel << g->objectName() << s->objectName();
    }
}

} // namespace contracts
