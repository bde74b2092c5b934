// The firm's articles and services: the table MatRob and its two lists, the
// module TMatRobDM.
#include "commerce/CommerceSubsystem.h"

#include "platform/db/Schema.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace commerce {

// Declares MatRob once for both lists, since goods and services share the table and differ only in
// Status. The filters, the unit lookup and the new-row handler below name Status, Sifra and Sifra
// jed mere as plain text, so a column renamed here has to be renamed there as well.
void RegisterArticleTables()
{
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("MatRob"))
                          .autoInc()
                          .integer(QStringLiteral("Sifra Gla"))
                          .alpha(QStringLiteral("Sifra Suf"), 5)
                          .alpha(QStringLiteral("Sifra"), 20)
                          .alpha(QStringLiteral("Naziv"), 200, true)
                          .alpha(QStringLiteral("Status"), 50, true)
                          .alpha(QStringLiteral("Sifra jed mere"), 20)
                          .alpha(QStringLiteral("Sifra klase"), 20)
                          .alpha(QStringLiteral("Sifra proizvodjaca"), 20)
                          .alpha(QStringLiteral("Sifra uvozinka"), 20)
                          .alpha(QStringLiteral("EAN13 kod"), 20)
                          .alpha(QStringLiteral("Kataloski broj"), 50)
                          .memo(QStringLiteral("Opis (sastav)"))
                          .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")}));
}

namespace {

// Builds one filtered view of MatRob and enters it in the registry under name. Two calls with
// different filters give two independent cursors over the same rows, each with its own position.
// The filter ignores case, so a Status stored as 'Usluga' still falls in the services list.
db::Table* articles(TPodaciF& podaci, QObject* owner, const QString& name, const QString& filter,
                    const QString& newStatus)
{
    auto* t = new db::Table(podaci.Firma, QStringLiteral("MatRob"), owner);
    t->setObjectName(name);
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    t->setFilter(filter);
    t->setFiltered(true);
    shell::InstallCodeParts(*t);
    // Articles and services share one numbering over the whole table.
    t->afterInsert = [t, newStatus](db::Dataset& ds) {
        // The status has to be one the list's own filter accepts, otherwise the new row would not
        // belong to the list it was added in.
        ds[QStringLiteral("Status")].setValue(newStatus);
        shell::AssignNextCode(*t);
    };
    shell::InstallNextCode(*t);
    // A registry without JedMere yields a list without the unit's name; the lookup field is then
    // missing altogether, not empty.
    if (db::Dataset* jm = podaci.DataSet(QStringLiteral("JedMere")))
        t->addLookup(QStringLiteral("Naziv jed mere"), db::FieldType::Alpha, 200, jm, QStringLiteral("Sifra jed mere"),
                     QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    podaci.RegisterDataset(name, t);
    return t;
}

} // namespace

TMatRobDM::TMatRobDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("MatRobDM"));
    // Two statuses pass this filter, but a row added here starts as 'gotov proizvod'; a raw
    // material has to be given its status afterwards.
    MatRob = articles(podaci, this, QStringLiteral("MatRob"),
                      QStringLiteral("(([Status]='repro-materijal') or ([Status]='gotov proizvod'))"),
                      QStringLiteral("gotov proizvod"));
    Usluge = articles(podaci, this, QStringLiteral("Usluge"), QStringLiteral("([Status]='usluga')"),
                      QStringLiteral("usluga"));
}

TMatRobDM::~TMatRobDM()
{
    // Runs before QObject deletes the two tables as children of this module, so the registry is
    // handed nullptr while the pointers it holds are still valid. PodaciF() is tested because the
    // central module may already be gone.
    if (TPodaciF* p = PodaciF()) {
        p->RegisterDataset(QStringLiteral("MatRob"), nullptr);
        p->RegisterDataset(QStringLiteral("Usluge"), nullptr);
    }
}

} // namespace commerce
