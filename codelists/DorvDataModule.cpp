/*
 * Builds five classification lists in the permanent data and one list in the firm's data, and
 * enters each in the central registry under the module's name. The constructor creates and
 * registers the lists, gives them their fields, then ties two of them to the active firm's record,
 * so the lists must exist before the firm's lookups. It publishes the module last; the destructor
 * undoes both registrations while the datasets still exist.
 */
#include "codelists/DorvDataModule.h"

#include "platform/db/Dataset.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace {

// The owner becomes the table's parent, so the registry merely refers to it. The five permanent
// lists don't come through here because they are registered with their own opening mode.
shell::CodeListTable* makeList(TPodaciF& podaci, QObject* owner, const QString& module, db::Database* db,
                               const QString& name, const QString& list)
{
    auto* t = new shell::CodeListTable(db, name, list, owner);
    podaci.RegisterDataset(module + QLatin1Char('.') + name, t);
    return t;
}

// Closes the module's datasets and takes them out of the central registry.
void releaseDatasets(QObject* module, const QString& prefix)
{
    // Registering nullptr under a dataset's key withdraws it. Without a central registry there is
    // nothing to withdraw, and the datasets are just closed.
    if (TPodaciF* p = PodaciF())
        for (db::Dataset* ds : module->findChildren<db::Dataset*>())
            p->RegisterDataset(prefix + QLatin1Char('.') + ds->objectName(), nullptr);
    for (db::Dataset* ds : module->findChildren<db::Dataset*>())
        ds->close();
}
} // namespace

TdmDorvDataModule* dmDorvDataModule()
{
    // The cast is unchecked, so only a TdmDorvDataModule may be stored under this name.
    return static_cast<TdmDorvDataModule*>(shell::CurrentProgram().Module(QStringLiteral("TdmDorvDataModule")));
}

TdmDorvDataModule::TdmDorvDataModule(TPodaciF& podaci, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmDorvDataModule"));
    const QString m = QStringLiteral("TdmDorvDataModule");
    // ds points at the member pointer itself, so that one loop can create the tables and fill the
    // members.
    struct Budget {
        shell::CodeListTable** ds;
        const char* name;
        const char* list;
        int width;
        const char* label;
    };
    const Budget lists[] = {
        {&OrgKlas, "OrgKlas", "Organizacione klasifikacije", 5, "Organizaciona klasifikacija"},
        {&FunkcKlas, "FunkcKlas", "Funkcionalne klasifikacije", 3, "Funkconalna klasifikacija"},
        {&IzvFinan, "IzvFinan", "Izvor finansiranja", 2, "Izvori finansiranja"},
        {&PodizvFinan, "PodizvFinan", "Podizvor finansiranja", 2, "Podizvori finansiranja"},
        {&PodEkoKlas, "PodEkoKlas", "Podekonomska klasifikacija", 2, "Podekonomska klasifikacija"},
    };
    // Creation is separate from registration because the opening order differs from the table:
    // FunkcKlas is opened first, OrgKlas second.
    for (const Budget& b : lists) {
        *b.ds = new shell::CodeListTable(podaci.Stalni, QString::fromLatin1(b.name), QString::fromLatin1(b.list), this);
        (*b.ds)->setCodeWidth(b.width);
    }
    // Opened with the permanent data, after the shell's lists, in this order.
    for (shell::CodeListTable* t : {FunkcKlas, OrgKlas, IzvFinan, PodizvFinan, PodEkoKlas})
        podaci.RegisterDataset(m + QLatin1Char('.') + t->objectName(), t, TPodaciF::Opening::Permanent);
    VrUlFakt = makeList(podaci, this, m, podaci.Firma, QStringLiteral("VrUlFakt"), QStringLiteral("NamUlFakt"));
    for (const Budget& b : lists) {
        // KomNaz is not added in this constructor but is looked up right afterwards, so the rules
        // stay ahead of fieldByName.
        shell::InstallCodeListRules(**b.ds, 200);
        (*b.ds)->addField(QStringLiteral("Naziv"), db::FieldType::Alpha, 200).setRequired(true);
        (*b.ds)->fieldByName(QStringLiteral("KomNaz")).setDisplayLabel(QString::fromLatin1(b.label));
        (*b.ds)->fieldByName(QStringLiteral("KomNaz")).setDisplayWidth(55);
    }
    shell::InstallCodeListRules(*VrUlFakt, 200);
    VrUlFakt->fieldByName(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Namena ulazne fakture"));
    VrUlFakt->fieldByName(QStringLiteral("KomNaz")).setDisplayWidth(55);
    VrUlFakt->addField(QStringLiteral("Naziv"), db::FieldType::Alpha, 200).setRequired(true);
    VrUlFakt->addField(QStringLiteral("Sifra"), db::FieldType::Alpha, 25).setRequired(true);
    VrUlFakt->addField(QStringLiteral("Konto"), db::FieldType::Alpha, 25).setRequired(true);

    // The firm's classification names, and codes that are not in their lists are cleared.
    db::Table& f = *podaci.AktFirma;
    f.addLookup(QStringLiteral("Naziv_org_klas"), db::FieldType::Alpha, 200, OrgKlas, QStringLiteral("Sifra_org_klas"),
                QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    f.addLookup(QStringLiteral("Naziv_funkc_klas"), db::FieldType::Alpha, 200, FunkcKlas,
                QStringLiteral("Sifra_funkc_klas"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    // The handler keeps a copy of the list pointer, since it runs long after the constructor has
    // returned.
    const auto clearUnknown = [](shell::CodeListTable* list) {
        return [list](db::Field& code) {
            // An empty code is allowed. This return also ends the chain if clearing the field
            // fires onChange again.
            if (code.isNull())
                return;
            // The test is on the name found, so a code whose list row has an empty Naziv is
            // cleared like one with no row.
            if (list->lookup(QStringLiteral("Sifra"), code.value(), QStringLiteral("Naziv")).toString().isEmpty())
                code.clear();
        };
    };
    f.addField(QStringLiteral("Sifra_org_klas"), db::FieldType::Alpha, 25).onChange = clearUnknown(OrgKlas);
    f.addField(QStringLiteral("Sifra_funkc_klas"), db::FieldType::Alpha, 25).onChange = clearUnknown(FunkcKlas);
    podaci.Program().SetModule(QStringLiteral("TdmDorvDataModule"), this);
}

TdmDorvDataModule::~TdmDorvDataModule()
{
    // Both steps run before the QObject base deletes the children, so releaseDatasets can still
    // find them.
    shell::Program::Forget(this);
    releaseDatasets(this, QStringLiteral("TdmDorvDataModule"));
}
