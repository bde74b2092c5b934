/*
 * Supplies the shell with the firm's goods: table declarations, the data module with the article
 * and service lists, the places at which those lists are opened, and the uses that keep a
 * partner's code from being deleted. The declarations describe MatRob, and the module then puts
 * two cursors on it, told apart by a filter on Status. Both cursors draw their codes from one
 * numbering. They are found through the registry of TPodaciF by name, so the names registered by
 * the module and those given in datasets() have to agree.
 */
#include "commerce/CommerceSubsystem.h"

#include "platform/db/Schema.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace commerce {

// Registers the year's document tables through RegisterDocumentLinkTables, then the firm's MatRob,
// which lives in another database kind.
void CommerceSubsystem::declareTables()
{
    RegisterDocumentLinkTables();
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("MatRob"))
                          .autoInc()
                          .integer(QStringLiteral("Sifra Gla"))
                          .alpha(QStringLiteral("Sifra Suf"), 5)
                          .alpha(QStringLiteral("Sifra"), 25)
                          .alpha(QStringLiteral("Naziv"), 200, true)
                          .alpha(QStringLiteral("Status"), 30)
                          .alpha(QStringLiteral("Sifra jed mere"), 25)
                          .alpha(QStringLiteral("Sifra klase"), 25)
                          .alpha(QStringLiteral("Sifra proizvodjaca"), 25)
                          .alpha(QStringLiteral("Sifra uvozinka"), 25)
                          .alpha(QStringLiteral("EAN13 kod"), 13)
                          .alpha(QStringLiteral("Kataloski broj"), 50)
                          .memo(QStringLiteral("Opis (sastav)"))
                          .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")}));
}

namespace {

// Makes a cursor whose object name and registry name are the same, while the table behind it is
// MatRob whatever name says. The owner deletes it.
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
        // A service added through Usluge gets 'usluga' here and so stays visible under that list's
        // filter; without it the row would match neither list.
        ds[QStringLiteral("Status")].setValue(newStatus);
        shell::AssignNextCode(*t);
    };
    shell::InstallNextCode(*t);
    if (db::Dataset* jm = podaci.DataSet(QStringLiteral("JedMere")))
        t->addLookup(QStringLiteral("Naziv jed mere"), db::FieldType::Alpha, 200, jm, QStringLiteral("Sifra jed mere"),
                     QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    podaci.RegisterDataset(name, t);
    return t;
}

} // namespace

// JedMere has to be in the registry before this runs, because articles() asks for it once and does
// not come back to it later.
TMatRobDM::TMatRobDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("MatRobDM"));
    MatRob = articles(podaci, this, QStringLiteral("MatRob"),
                      QStringLiteral("(([Status]='repro-materijal') or ([Status]='gotov proizvod'))"),
                      QStringLiteral("gotov proizvod"));
    Usluge = articles(podaci, this, QStringLiteral("Usluge"), QStringLiteral("([Status]='usluga')"),
                      QStringLiteral("usluga"));
}

TMatRobDM::~TMatRobDM()
{
    // Clears both names before the base class destroys the tables, so that a later search by name
    // cannot return a deleted dataset.
    if (TPodaciF* p = PodaciF()) {
        p->RegisterDataset(QStringLiteral("MatRob"), nullptr);
        p->RegisterDataset(QStringLiteral("Usluge"), nullptr);
    }
}

std::vector<std::unique_ptr<QObject>> CommerceSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    // The module enters its lists in podaci while it is being constructed; the returned vector
    // owns it, and dropping the vector takes the entries out again.
    modules.push_back(std::make_unique<TMatRobDM>(podaci));
    return modules;
}

// Its datasets opened with every firm and year, at their places.
QList<shell::ActivatedDataset> CommerceSubsystem::datasets() const
{
    return {{QStringLiteral("MatRob"), 390},
            {QStringLiteral("Usluge"), 400}};
}

// A partner is kept while an invoice or a product names it.
QList<shell::CodeUse> CommerceSubsystem::codeUses() const
{
    // The second entry names two fields of one table: a partner counts as used when a product
    // carries the code as importer or as producer.
    return {{QStringLiteral("ImeFirme"), QStringLiteral("racglava"), {QStringLiteral("Sifra partnera")}, true, 2055, 10},
            {QStringLiteral("ImeFirme"), QStringLiteral("MatRob"),
             {QStringLiteral("Sifra uvozinka"), QStringLiteral("Sifra proizvodjaca")}, false, 2025, 20}};
}

} // namespace commerce
