/*
 * Declares the staff table Zaposleni in the firm database and builds the three datasets that share
 * it. Each dataset is the same table under a filter on Status, so a person belongs to a population
 * through the text in that column alone. One helper gives all three the same rules: a new row
 * takes its status and then its code, and two display names are calculated from the stored ones.
 * The module registers the datasets by name with TPodaciF and withdraws those names when it is
 * destroyed.
 */
#include "hr/HrSubsystem.h"

#include "platform/db/Schema.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace hr {

void HrSubsystem::declareTables()
{
    using db::TableDef;
    TableDef t = TableDef::named(QStringLiteral("Zaposleni"));
    // Datasets address these columns by their exact names, so a rename has to reach the strings
    // that use them: Status selects the population, Sifra, Ime and Prezime build the display
    // names, and the transport calculation reads PrevozNeto.
    t.autoInc()
        .alpha(QStringLiteral("Status"), 50)
        .alpha(QStringLiteral("Sifra"), 20)
        .integer(QStringLiteral("Sifra Gla"))
        .alpha(QStringLiteral("Sifra Suf"), 5)
        .alpha(QStringLiteral("Ime"), 50)
        .alpha(QStringLiteral("Ime oca"), 50)
        .alpha(QStringLiteral("Prezime"), 100)
        .alpha(QStringLiteral("JMBG"), 20)
        .alpha(QStringLiteral("Broj licne karte"), 20)
        .alpha(QStringLiteral("Sifra struc spreme"), 20)
        .alpha(QStringLiteral("Sifra radno mesto"), 20)
        .alpha(QStringLiteral("Tekuci racun"), 50)
        .alpha(QStringLiteral("Ziro racun"), 50)
        .alpha(QStringLiteral("Nacin isplate"), 20)
        .alpha(QStringLiteral("Kucna adresa"), 200)
        .alpha(QStringLiteral("Kucni telefon"), 100)
        .alpha(QStringLiteral("Mob. telefon"), 50)
        .alpha(QStringLiteral("E-mail"), 200)
        .date(QStringLiteral("Datum rodjenja"))
        .alpha(QStringLiteral("Mesto rodjenja"), 200)
        .memo(QStringLiteral("Ostalo"))
        .alpha(QStringLiteral("Priv i povr status"), 50)
        .money(QStringLiteral("Priv i povr iznos"))
        .alpha(QStringLiteral("Priv i povr NetoBruto"), 50)
        .date(QStringLiteral("Pocetak radnog odnosa"))
        .date(QStringLiteral("Kraj radnog odnosa"))
        .money(QStringLiteral("Ugovorena plata"))
        .logical(QStringLiteral("Invalid"))
        .alpha(QStringLiteral("Sifra banke"), 25)
        .alpha(QStringLiteral("Sifra radne jedinice"), 25)
        .alpha(QStringLiteral("Sifra opstine"), 25)
        .alpha(QStringLiteral("Partija"), 100)
        .logical(QStringLiteral("Sindikat"))
        .alpha(QStringLiteral("SifraStatusPIO"), 20)
        .logical(QStringLiteral("Samodorpinos"))
        .alpha(QStringLiteral("Sifra mesne zajednice"), 20)
        .money(QStringLiteral("Cena_Rada_Por"))
        .alpha(QStringLiteral("BrojRadKnj_str"), 50)
        .alpha(QStringLiteral("BrojUg_str"), 50)
        .alpha(QStringLiteral("RegBrojKnj_str"), 50)
        .alpha(QStringLiteral("SifraStatus_str"), 20)
        .alpha(QStringLiteral("SifraZanimanja_str"), 20)
        .number(QStringLiteral("OsnKoef_flt"))
        .number(QStringLiteral("UkDod_flt"))
        .number(QStringLiteral("Staresinstvo_flt"))
        .number(QStringLiteral("UkKoefStari"))
        .alpha(QStringLiteral("PB"), 6)
        .alpha(QStringLiteral("MestoST"), 80)
        .logical(QStringLiteral("Rezident"))
        .integer(QStringLiteral("IntVrstaIdentifikatora"))
        .logical(QStringLiteral("BlnMereVladeIzuzetak"))
        .alpha(QStringLiteral("StrPPP_VrstaPrimaocaSifra"), 20)
        .logical(QStringLiteral("BlnNijeAktivan"))
        .alpha(QStringLiteral("Racun_prevoz"), 30)
        .alpha(QStringLiteral("Racun_naziv_prevoz"), 100)
        .money(QStringLiteral("PrevozNeto"))
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")});
    db::registerTable(db::DatabaseKind::Firma, t);
}

namespace {

// Builds one population as a filtered dataset over the shared table. The name serves as object
// name and as registration name, and the table belongs to the owner, not to the caller.
db::Table* population(TPodaciF& podaci, QObject* owner, const QString& name, const QString& status)
{
    auto* t = new db::Table(podaci.Firma, QStringLiteral("Zaposleni"), owner);
    t->setObjectName(name);
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    t->setFilter(QStringLiteral("[Status]=:st"), {{QStringLiteral("st"), status}});
    t->setFiltered(true);
    shell::InstallCodeParts(*t);
    const QString where = QStringLiteral("where \"Status\" = :st");
    const db::Params params{{QStringLiteral("st"), status}};
    // The status is set before the code is assigned, so the new row already carries the value its
    // population filters on. The condition and its parameters are captured by value because the
    // rule fires after this function has returned.
    t->afterInsert = [t, status, where, params](db::Dataset& ds) {
        ds[QStringLiteral("Status")].setValue(status);
        shell::AssignNextCode(*t, where, params);
    };
    shell::InstallNextCode(*t, where, params);
    t->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200);
    t->addCalculated(QStringLiteral("KomNaz1"), db::FieldType::Alpha, 200);
    t->onCalcFields = [](db::Dataset& ds) {
        // Trimming removes the blank that would remain when Prezime or Ime is empty. With Sifra
        // 12, Prezime B and Ime A, KomNaz1 becomes "B A" and KomNaz "12 B A".
        const QString name = (ds[QStringLiteral("Prezime")].asString() + QLatin1Char(' ') +
                              ds[QStringLiteral("Ime")].asString()).trimmed();
        ds[QStringLiteral("KomNaz")].setValue(ds[QStringLiteral("Sifra")].asString() + QLatin1Char(' ') + name);
        ds[QStringLiteral("KomNaz1")].setValue(name);
    };
    podaci.RegisterDataset(name, t);
    return t;
}

} // namespace

TZaposleniDM::TZaposleniDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("ZaposleniDM"));
    // The three status texts equal kPermanent, kTemporary and kAuthor and have to stay equal to
    // them, since each is both the filter value and what a new row stores.
    ZaposleniStal = population(podaci, this, QStringLiteral("ZaposleniStal"), QStringLiteral("stalno zaposlen"));
    ZaposleniPP = population(podaci, this, QStringLiteral("ZaposleniPP"), QStringLiteral("priv i povr zaposlen"));
    ZaposleniAutori = population(podaci, this, QStringLiteral("ZaposleniAutori"), QStringLiteral("autor"));
}

// The names are withdrawn here, before the QObject base deletes the child tables, so the register
// keeps no pointer to a deleted table. Without a PodaciF there is no register to update.
TZaposleniDM::~TZaposleniDM()
{
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"ZaposleniStal", "ZaposleniPP", "ZaposleniAutori"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

std::vector<std::unique_ptr<QObject>> HrSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TZaposleniDM>(podaci));
    return modules;
}

} // namespace hr
