/*
 * Declares the tables for work units and classes in the Firma database, and builds the datasets
 * through which the program edits them. The constructor opens one dataset on RadJed and two on
 * KlasGlava, the latter pair split by the value of Vrsta. Each gets defaults for new rows, code
 * numbering and a calculated KomNaz, and is registered by name with TPodaciF. Tax lookups are
 * joined in only if the Porezi dataset is already registered when the constructor runs. The
 * destructor takes the names out of that registry again.
 */
#include "codelists/CodeListTables.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace codelists {

void DeclareCodeListTables()
{
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("RadJed"))
                          .autoInc()
                          .integer(QStringLiteral("Sifra Gla"))
                          .alpha(QStringLiteral("Sifra Suf"), 5)
                          .alpha(QStringLiteral("Sifra"), 25)
                          .alpha(QStringLiteral("Naziv"), 200, true)
                          .alpha(QStringLiteral("Adresa"), 200)
                          .alpha(QStringLiteral("Mesto"), 100)
                          .alpha(QStringLiteral("Ptt broj"), 10)
                          .alpha(QStringLiteral("Telefoni"), 100)
                          .alpha(QStringLiteral("Vrsta red jed"), 50)
                          .alpha(QStringLiteral("SifraVrsteMagacina"), 25)
                          .alpha(QStringLiteral("konto0"), 10)
                          .alpha(QStringLiteral("Konto0ispr1"), 10)
                          .alpha(QStringLiteral("Konto0ispr2"), 10)
                          .alpha(QStringLiteral("Sifra_opstine"), 25)
                          .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")}));
    // One table holds both kinds of class; Vrsta tells them apart, and classes() filters on it.
    // Sifra_poreza holds the code of a row in Porezi, from which the tax name and percentage are
    // looked up.
    db::registerTable(db::DatabaseKind::Firma,
                      db::TableDef::named(QStringLiteral("KlasGlava"))
                          .autoInc()
                          .integer(QStringLiteral("Sifra Gla"))
                          .alpha(QStringLiteral("Sifra Suf"), 5)
                          .alpha(QStringLiteral("Sifra"), 20)
                          .alpha(QStringLiteral("Naziv"), 200, true)
                          .alpha(QStringLiteral("Vrsta"), 30)
                          .logical(QStringLiteral("Akcizni proizvod"))
                          .alpha(QStringLiteral("Sifra_poreza"), 25)
                          .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")}));
}

namespace {

// Builds one view of KlasGlava limited to the given kind. The name serves as both object name and
// registry key, so it must differ between views of the same table. inUse is the number of the
// message shown when a delete is refused. The owner is handed to the table, while podaci is
// captured by pointer in the delete check and must outlive it.
db::Table* classes(TPodaciF& podaci, QObject* owner, const QString& name, const QString& kind, int inUse)
{
    auto* t = new db::Table(podaci.Firma, QStringLiteral("KlasGlava"), owner);
    t->setObjectName(name);
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    // The kind is bound as a parameter, not pasted into the expression. With "Artikli", a row
    // whose Vrsta is "Usluge" does not appear in this view.
    t->setFilter(QStringLiteral("[Vrsta]=:v"), {{QStringLiteral("v"), kind}});
    t->setFiltered(true);
    shell::InstallCodeParts(*t);
    // Both kinds share one numbering over the whole table.
    t->afterInsert = [t, kind](db::Dataset& ds) {
        // A new row must carry the view's own kind, or it would not match the filter above and
        // would be missing from the view that created it.
        ds[QStringLiteral("Vrsta")].setValue(kind);
        ds[QStringLiteral("Akcizni proizvod")].setAsBoolean(false);
        shell::AssignNextCode(*t);
    };
    shell::InstallNextCode(*t);
    // Without Porezi the view still works, but has neither of the two tax fields, so code reading
    // them must allow for their absence.
    if (db::Dataset* porezi = podaci.DataSet(QStringLiteral("Porezi"))) {
        t->addLookup(QStringLiteral("Naziv_poreza"), db::FieldType::Alpha, 200, porezi, QStringLiteral("Sifra_poreza"),
                     QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        t->addLookup(QStringLiteral("Por opterecenje"), db::FieldType::Number, 0, porezi, QStringLiteral("Sifra_poreza"),
                     QStringLiteral("Sifra"), QStringLiteral("Procenat"));
    }
    // Any kind other than exactly "Artikli" is handled as services, both for the Akciza field and
    // in the delete check.
    const bool articles = kind == QLatin1String("Artikli");
    // 230 characters hold the longest result: 20 for Sifra, one space and 200 for Naziv make 221.
    t->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 230);
    if (articles)
        t->addCalculated(QStringLiteral("Akciza"), db::FieldType::Alpha, 2);
    t->onCalcFields = [articles](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(ds[QStringLiteral("Sifra")].asString() + QLatin1Char(' ') +
                                             ds[QStringLiteral("Naziv")].asString());
        if (articles)
            ds[QStringLiteral("Akciza")].setValue(ds[QStringLiteral("Akcizni proizvod")].asBoolean() ? QStringLiteral("Da")
                                                                                                    : QStringLiteral("Ne"));
    };
    // A class that articles of its kind still use stays.
    TPodaciF* p = &podaci;
    t->beforeDelete = [p, articles, inUse](db::Dataset& ds) {
        // With no MatRob table in the database nothing can refer to the class, and querying it
        // would fail, so the delete goes ahead.
        if (!p->Firma->tableExists(QStringLiteral("MatRob")))
            return;
        // Only these fixed literals are joined into the SQL text; the class code, which users can
        // edit, is bound as :k. An item with status 'usluga' therefore does not block deleting an
        // article class, even if it carries the same code.
        const QString statuses = articles ? QStringLiteral("('gotov proizvod', 'repro-materijal')")
                                          : QStringLiteral("('usluga')");
        const QVariant used = p->Firma->scalar(
            QStringLiteral("select 1 from MatRob where \"Sifra klase\" = :k and \"Status\" in ") + statuses +
                QStringLiteral(" limit 1"),
            {{QStringLiteral("k"), ds[QStringLiteral("Sifra")].value()}});
        // One matching row is enough: it yields the value 1, which is valid. No match leaves the
        // variant invalid and the delete continues.
        if (used.isValid()) {
            shell::ShowNumberedMessage(inUse, QStringLiteral("Greska"), 1);
            db::abort();
        }
    };
    podaci.RegisterDataset(name, t);
    return t;
}

} // namespace

TSifrarniciDM::TSifrarniciDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("SifrarniciDM"));
    RadJed = new db::Table(podaci.Firma, QStringLiteral("RadJed"), this);
    RadJed->setObjectName(QStringLiteral("RadJed"));
    RadJed->setFilterOptions(db::FilterOption::CaseInsensitive);
    shell::InstallCodeParts(*RadJed);
    RadJed->afterInsert = [this](db::Dataset& ds) {
        ds[QStringLiteral("Vrsta red jed")].setValue(QStringLiteral("magacin gotovih proizvoda (magacin robe)"));
        shell::AssignNextCode(*RadJed);
    };
    shell::InstallNextCode(*RadJed);
    // Here Sifra may take 25 characters, so the longest text is 25 + 1 + 200 = 226, still within
    // 230.
    RadJed->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 230);
    RadJed->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(ds[QStringLiteral("Sifra")].asString() + QLatin1Char(' ') +
                                             ds[QStringLiteral("Naziv")].asString());
    };
    podaci.RegisterDataset(QStringLiteral("RadJed"), RadJed);
    KlasGlava = classes(podaci, this, QStringLiteral("KlasGlava"), QStringLiteral("Artikli"), 2024);
    KlasGlava1 = classes(podaci, this, QStringLiteral("KlasGlava1"), QStringLiteral("Usluge"), 2033);
    // The work unit of an inventory location.
    if (db::Dataset* mesta = podaci.DataSet(QStringLiteral("TOSF.PopisnaMesta")))
        if (!mesta->findField(QStringLiteral("NazivRJ")))
            mesta->addLookup(QStringLiteral("NazivRJ"), db::FieldType::Alpha, 200, RadJed, QStringLiteral("Sifra kursa"),
                             QStringLiteral("Sifra"), QStringLiteral("Naziv"));
}

// The names are cleared in the destructor body because the tables are owned by this object and go
// away after it; otherwise the registry would keep pointers to deleted datasets. PodaciF() is
// tested first, since it can be null by then.
TSifrarniciDM::~TSifrarniciDM()
{
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"RadJed", "KlasGlava", "KlasGlava1"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

} // namespace codelists
