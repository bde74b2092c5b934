/*
 * Builds the datasets of the employee register and attaches the rules of the records to them as
 * event handlers. The register of permanent employees comes first, because attendance, earlier
 * employments and union memberships follow its current row through ZaposleniStalS. Sums of earlier
 * service are kept in m_all and m_linked; a change in Staz reloads them, and the register's
 * calculated fields read them from there. The free functions read and check attendance for the
 * payroll and keep a loan's balance in step with the deductions made for it. Handlers that must
 * succeed or fail together with a row's write run in whileWriting, inside the transaction of that
 * write.
 */
#include "hr/HrData.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <QPointer>
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/Program.h"

namespace hr {

// An empty father's name leaves out the parentheses as well: "Marko (Petar) Marković", but "Marko
// Marković". Nothing is trimmed, so an empty first name leaves a space in front.
QString EmployeeDisplayName(const QString& ime, const QString& otac, const QString& prezime)
{
    return otac.isEmpty() ? ime + QLatin1Char(' ') + prezime
                          : ime + QStringLiteral(" (") + otac + QStringLiteral(") ") + prezime;
}

namespace {

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

QString text(const db::Dataset& ds, const char* f)
{
    return QString(ds.fieldByName(u(f)).asString());
}

// A handler run before the one already set.
void chain(db::Dataset::Event& slot, db::Dataset::Event next)
{
    // The present handler is copied before the slot is overwritten; the new closure would
    // otherwise call itself.
    db::Dataset::Event before = slot;
    slot = [before, next](db::Dataset& ds) {
        // The handler that was in the slot runs first, then next, which therefore sees the values
        // the first one set. If the first one throws, next does not run. An empty slot is allowed.
        if (before)
            before(ds);
        next(ds);
    };
}

// A code typed into a code field whose looked-up name stays empty is cleared.
void clearUnknownCode(db::Dataset& ds, const char* code, const char* lookup, std::function<void()> found = {})
{
    db::Field* f = ds.findField(u(code));
    db::Field* l = ds.findField(u(lookup));
    // Without the list behind it a lookup field is not created, and then no rule is installed: a
    // typed code is kept unchecked rather than always cleared.
    if (!f || !l)
        return;
    // The two names are captured as bare pointers, so callers must pass string literals or other
    // text that outlives the dataset.
    f->onChange = [&ds, code, lookup, found](db::Field& field) {
        // Emptying the field is allowed. The test also ends a second round, since clear() below
        // leaves the field null.
        if (field.isNull())
            return;
        // This relies on the lookup already following the new code when onChange runs. A list row
        // that exists but has no name counts as unknown too.
        if (ds.fieldByName(u(lookup)).isNull())
            field.clear();
        else if (found)
            found();
    };
}

} // namespace

const QStringList& AttendanceKinds()
{
    // Built once, on the first call. Attendance rows store the text itself in "Vrsta", so these
    // strings are data: changing a spelling, even adding a missing diacritic, would separate the
    // list from rows saved earlier.
    static const QStringList kinds = [] {
        QStringList l;
        for (const char* k : {"Bolovanje do 30 dana", "Bolovanje do 30 dana (100% naknada)", "Bolovanje preko 30 dana",
                              "Bolovanje preko 30 dana (100% naknada)", "Godišnji odmor",
                              "Naknada na teret vojnih i drugih organa", "Neopravdani izostanaci",
                              "Neplaceno odsustvo", "Neplaceno odsustvo sa zdravstvenim osiguranjem", "Nocni rad",
                              "Placeno odsustvo", "Porodiljsko odsustvo", "Rad duži od punog radnog vremena",
                              "Rad na dane državnih i verskih praznika", "Terenski dodatak",
                              "Nocni rad na drzavni praznik", "Prekovremeni nocni rad",
                              "Prekovremeni dnevni rad na drzavni praznik", "Prekovremeni nocni rad na drzavni praznik"})
            l << u(k);
        return l;
    }();
    return kinds;
}

const QStringList& LoanSources()
{
    // As with the attendance kinds, the loan stores the chosen text in "Obracun_iz", so the
    // wording must stay as it is. The last entry is a shared constant, so that code comparing with
    // it uses the same text.
    static const QStringList sources = [] {
        QStringList l;
        for (const char* k : {"Neto zarada", "Naknada na racun drugih isplatioca (Bolovanje preko 30 dana)",
                              "Naknada na racun drugih isplatioca (Porodiljsko bolovanje)",
                              "Ovaj kredit ne utice na neto primanja", kPercentOfGross})
            l << u(k);
        return l;
    }();
    return sources;
}

TZaposleniDM* ZaposleniDM()
{
    // The cast is unchecked: it holds because the constructor registers this class under this
    // name. Callers must be ready for null, as ChangeLoan is.
    return static_cast<TZaposleniDM*>(shell::CurrentProgram().Module(QStringLiteral("ZaposleniDM")));
}

TZaposleniDM::TZaposleniDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("ZaposleniDM"));
    podaci.Program().SetModule(QStringLiteral("ZaposleniDM"), this);
    // The register has to come first. The next three steps use ZaposleniStalS as their master, and
    // loans and other payments look up the employee's name in ZaposleniStal.
    makeRegister();
    makeAttendance();
    makeServicePeriods();
    makeUnions();
    makeCodeLists();
    makeLoans();
    makeOtherPayments();
    installKonst();
}

TZaposleniDM::~TZaposleniDM()
{
    // The module and its datasets are taken out of the shared registries while they still exist;
    // the tables are children of this object and are deleted after this body, so a name left
    // registered would point to a deleted table.
    shell::Program::Forget(this);
    // PodaciF may be gone already when the program closes. A dataset that this class registers
    // under a new name must be added to this list.
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"ZaposleniStal", "ZaposleniPP", "ZaposleniAutori", "EvidPris", "Staz", "StazSQL",
                              "StazSQLNovi", "Kadr_Zapo_Kred", "HR_Krediti_Zap",
                              "TdmDorvDataModule.tabOstalaPrimanjaStalnoZaposlenih"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

// ---- the register ----

namespace {

db::Table* population(TPodaciF& podaci, QObject* owner, const QString& name, const QString& status)
{
    // The three populations are three tables over the same "Zaposleni" file, kept apart by the
    // filter on "Status".
    auto* t = new db::Table(podaci.Firma, QStringLiteral("Zaposleni"), owner);
    t->setObjectName(name);
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    t->setFilter(QStringLiteral("[Status]=:st"), {{QStringLiteral("st"), status}});
    t->setFiltered(true);
    shell::InstallCodeParts(*t);
    // The numbering gets the same condition as the filter, so codes are counted within one
    // population. This is why queries for a permanent employee test "Status" besides the code.
    const QString where = QStringLiteral("where \"Status\" = :st");
    const db::Params params{{QStringLiteral("st"), status}};
    t->afterInsert = [t, status, where, params](db::Dataset& ds) {
        // The status is set first: a new row without it would fall outside the filter of its own
        // table.
        ds[QStringLiteral("Status")].setValue(status);
        shell::AssignNextCode(*t, where, params);
    };
    shell::InstallNextCode(*t, where, params);
    podaci.RegisterDataset(name, t);
    return t;
}

QString displayName(const db::Dataset& ds)
{
    return EmployeeDisplayName(text(ds, "Ime"), text(ds, "Ime oca"), text(ds, "Prezime"));
}

QString paymentText(const db::Dataset& ds)
{
    const QString way = text(ds, "Nacin isplate");
    const QString bank = text(ds, "Naziv banke");
    // Cash needs neither bank nor account, so it is decided before they are looked at.
    if (way == u(kCash))
        return u("Isplatau izvršite preko blagajne");
    if (way == u("preko žiro-racuna")) {
        const QString acc = text(ds, "Ziro racun");
        return acc.isEmpty() ? u("Isplatu izvršite preko žiro-raučna")
                             : u("Isplatu izvršite preko žiro-raučna broj ") + acc + QStringLiteral(" (") + bank +
                                   QLatin1Char(')');
    }
    // Any other way of payment, also an empty one, is worded as payment to the current account.
    // The account's number and the bank in parentheses are added only when a number is entered.
    const QString acc = text(ds, "Tekuci racun");
    return acc.isEmpty() ? u("Isplatu izvršite preko tekućeg računa")
                         : u("Isplatu izvršite preko tekućeg računa broj ") + acc + QStringLiteral(" (") + bank +
                               QLatin1Char(')');
}

double num(const db::Dataset& ds, const char* f)
{
    return ds.fieldByName(u(f)).asFloat();
}

} // namespace

void TZaposleniDM::makeRegister()
{
    ZaposleniStal = population(podaci, this, QStringLiteral("ZaposleniStal"), u(kPermanent));
    ZaposleniPP = population(podaci, this, QStringLiteral("ZaposleniPP"), u(kTemporary));
    ZaposleniAutori = population(podaci, this, QStringLiteral("ZaposleniAutori"), u(kAuthor));
    // The link between master and details: the tables that use this source show the rows of the
    // employee on which the register stands.
    ZaposleniStalS = new db::DataSource(ZaposleniStal, this);
    ZaposleniStalS->setObjectName(QStringLiteral("ZaposleniStalS"));

    // The persons under contract keep their own rules (contracts); the name only.
    ZaposleniAutori->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200);
    ZaposleniAutori->addCalculated(QStringLiteral("KomNaz1"), db::FieldType::Alpha, 200);
    // Surname first here, unlike in the other two populations. The trim removes the space that
    // remains when one of the names is empty.
    ZaposleniAutori->onCalcFields = [](db::Dataset& ds) {
        const QString name = (text(ds, "Prezime") + QLatin1Char(' ') + text(ds, "Ime")).trimmed();
        ds[QStringLiteral("KomNaz")].setValue(text(ds, "Sifra") + QLatin1Char(' ') + name);
        ds[QStringLiteral("KomNaz1")].setValue(name);
    };

    // Required values of each population.
    using FT = db::FieldType;
    // Adding the fields here lets them be marked as required; a permanent employee cannot be saved
    // without these five values, a temporary one without the five of the next list.
    for (const auto& [f, type, size] : {std::tuple{"Sifra struc spreme", FT::Alpha, 20}, {"Sifra radno mesto", FT::Alpha, 20},
                                        {"Pocetak radnog odnosa", FT::Date, 0}, {"Sifra opstine", FT::Alpha, 25},
                                        {"Sifra radne jedinice", FT::Alpha, 25}})
        ZaposleniStal->addField(u(f), type, size).setRequired(true);
    for (const auto& [f, type, size] : {std::tuple{"Priv i povr status", FT::Alpha, 50}, {"Ime", FT::Alpha, 50},
                                        {"Prezime", FT::Alpha, 100}, {"Priv i povr iznos", FT::Money, 0},
                                        {"Priv i povr NetoBruto", FT::Alpha, 50}})
        ZaposleniPP->addField(u(f), type, size).setRequired(true);

    db::Table* s = ZaposleniStal;
    // A list that is not registered is passed over, and its lookup fields then do not exist. Code
    // that reads them has to ask findField first, as the Norma calculation below does.
    const auto lookup = [s](const char* name, FT type, int size, const char* list, const char* key, const char* value) {
        if (db::Dataset* l = PodaciF()->DataSet(u(list)))
            s->addLookup(u(name), type, size, l, u(key), QStringLiteral("Sifra"), u(value));
    };
    lookup("Naziv rad mesta", FT::Alpha, 200, "RadMesta", "Sifra radno mesto", "Naziv");
    // The employee has no hours of their own. The seven days, the coefficient and the increased
    // service come from the work place, so a change there is seen by its whole staff.
    for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned", "Koeficijent r.m.", "Beneficirani staz"})
        lookup(d, FT::Number, 0, "RadMesta", "Sifra radno mesto", d);
    // The name in the register differs from the one in the list: this field and the next read "Dod
    // teren" and "PrekoNorme_flt" of the work place.
    lookup("ProcNepRV", FT::Number, 0, "RadMesta", "Sifra radno mesto", "Dod teren");
    lookup("PrekoNormeProc", FT::Number, 0, "RadMesta", "Sifra radno mesto", "PrekoNorme_flt");
    // The qualification that the work place asks for, kept beside the employee's own in "Sifra
    // struc spreme". The lowest base is looked up by this one.
    lookup("Sifra struc spreme RM", FT::Alpha, 20, "RadMesta", "Sifra radno mesto", "Sifra struc spreme");
    lookup("Naz struc spreme", FT::Alpha, 200, "StrucSprem", "Sifra struc spreme", "Naziv");
    lookup("StrSpremaSkr", FT::Alpha, 50, "StrucSprem", "Sifra struc spreme", "Srk naziv");
    lookup("Naziv opstine", FT::Alpha, 100, "Opstina", "Sifra opstine", "Naziv");
    lookup("Naziv radne jedinice", FT::Alpha, 100, "RadJed", "Sifra radne jedinice", "Naziv");
    lookup("Naziv banke", FT::Alpha, 100, "Banke", "Sifra banke", "Naziv");
    lookup("Naziv mesne zajednice", FT::Alpha, 200, "MesZajed", "Sifra mesne zajednice", "Naziv");
    lookup("Samodoprinos Procenat", FT::Number, 0, "MesZajed", "Sifra mesne zajednice", "Procenat");
    lookup("Status_str", FT::Alpha, 200, "HR_StatusiZap", "SifraStatus_str", "Naziv");
    lookup("Zanimanje_str", FT::Alpha, 200, "HR_Zanimanja", "SifraZanimanja_str", "Naziv");

    for (const char* c : {"KomNaz", "KomNaz1", "KomNaz2"})
        s->addCalculated(u(c), FT::Alpha, 200);
    s->addCalculated(QStringLiteral("Isplata"), FT::Alpha, 250);
    // The sums of earlier periods are decimal numbers, because a period counted at 50 percent can
    // give half a month. The finished totals in the next list are whole days, months and years.
    for (const char* c : {"UkKoef", "Norma", "Najmanja osnovica", "rdan", "rmes", "rgod", "pdan", "pmes", "pgod",
                          "rdan_novi", "rmes_novi", "rgod_novi", "pdan_novi", "pmes_novi", "pgod_novi"})
        s->addCalculated(u(c), FT::Number);
    for (const char* c : {"raddan", "radmes", "radgod", "pendan", "penmes", "pengod", "raddan_stari", "radmes_stari",
                          "radgod_stari", "raddan_novi", "radmes_novi", "radgod_novi"})
        s->addCalculated(u(c), FT::Long);

    // The day up to which service runs for those still employed. It is fixed at opening, so the
    // rows of the register and AllServiceTotals count to the same day until the table is opened
    // again.
    s->beforeOpen = [this](db::Dataset&) { podaci.ReferenceDate = QDate::currentDate(); };
    // Runs for a row whenever its calculated fields are needed, so the service sums come from the
    // prepared hashes and not from a query per row.
    s->onCalcFields = [this](db::Dataset& ds) {
        const QString sifra = text(ds, "Sifra");
        const QString name = displayName(ds);
        ds[QStringLiteral("KomNaz")].setValue(sifra + QLatin1Char(' ') + name);
        ds[QStringLiteral("KomNaz1")].setValue(name);
        ds[QStringLiteral("KomNaz2")].setValue(text(ds, "Prezime") + QLatin1Char(' ') + text(ds, "Ime"));
        ds[QStringLiteral("Isplata")].setValue(paymentText(ds));
        ds[QStringLiteral("UkKoef")].setValue(num(ds, "OsnKoef_flt") + num(ds, "UkDod_flt"));
        // The day fields exist only with the list of work places. 40 hours are 100 percent: five
        // days of 7.5 hours make 37.5 and give 93.75.
        if (ds.findField(QStringLiteral("Pon"))) {
            double week = 0;
            for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"})
                week += num(ds, d);
            ds[QStringLiteral("Norma")].setValue(core::RoundTo(week / 40 * 100, -2));
        }
        // The list may be absent or still closed, and then the field is left alone. An empty code
        // gives an empty base rather than a search for a blank code.
        if (db::Dataset* ss = PodaciF()->DataSet(QStringLiteral("StrucSprem")); ss && ss->active()) {
            const QString code = text(ds, "Sifra struc spreme RM");
            ds[QStringLiteral("Najmanja osnovica")].setValue(
                code.isEmpty() ? QVariant() : ss->lookup(QStringLiteral("Sifra"), code, QStringLiteral("Najmanja osnovica")));
        }
        // Both sets are needed: the fields ending in "_stari" count all earlier periods, the
        // current totals only the linked ones.
        const Sums all = ServiceSumsOf(sifra, false);
        const Sums linked = ServiceSumsOf(sifra, true);
        const auto put = [&ds](const char* d, const char* m, const char* y, const ServiceSums& v) {
            ds[u(d)].setValue(v.days);
            ds[u(m)].setValue(v.months);
            ds[u(y)].setValue(v.years);
        };
        put("rdan", "rmes", "rgod", all.work);
        put("rdan_novi", "rmes_novi", "rgod_novi", linked.work);
        put("pdan_novi", "pmes_novi", "pgod_novi", linked.pension);
        const QDate start = ds[QStringLiteral("Pocetak radnog odnosa")].asDate();
        const QDate endField = ds[QStringLiteral("Kraj radnog odnosa")].asDate();
        // An employment without an end is still running and is counted to the reference day.
        const QDate end = endField.isValid() ? endField : podaci.ReferenceDate;
        const auto total = [&ds](const char* d, const char* m, const char* y, const Service& v) {
            ds[u(d)].setValue(v.days);
            ds[u(m)].setValue(v.months);
            ds[u(y)].setValue(v.years);
        };
        // The sums of earlier periods go into RegisterService together with the present
        // employment, so days and months are carried over once, on the total, and not separately
        // for each part.
        total("raddan_stari", "radmes_stari", "radgod_stari", RegisterService(start, end, all.work));
        const Service work = RegisterService(start, end, linked.work);
        total("raddan", "radmes", "radgod", work);
        // Two names for the same total: "raddan" and "raddan_novi" both hold the service with
        // linked periods.
        total("raddan_novi", "radmes_novi", "radgod_novi", work);
        const Service pension = RegisterService(start, end, linked.pension);
        total("pendan", "penmes", "pengod", pension);
        // The pension totals take the place of the looked-up pension sums.
        ds[QStringLiteral("pdan")].setValue(double(pension.days));
        ds[QStringLiteral("pmes")].setValue(double(pension.months));
        ds[QStringLiteral("pgod")].setValue(double(pension.years));
    };

    // The handler from population() is captured before it is replaced and runs first, since it
    // sets the status and the code.
    s->afterInsert = [s, prev = s->afterInsert](db::Dataset& ds) {
        prev(ds);
        ds[QStringLiteral("Nacin isplate")].setValue(QStringLiteral("preko tekuceg racuna"));
        ds[QStringLiteral("Pocetak radnog odnosa")].setValue(QDate::currentDate());
        ds[QStringLiteral("Invalid")].setValue(false);
        ds[QStringLiteral("Sindikat")].setValue(false);
        ds[QStringLiteral("Cena_Rada_Por")].setValue(0.0);
        ds[QStringLiteral("Rezident")].setValue(true);
        (void)s;
    };
    // New temporary employees are paid in cash by default, so no bank or account is expected of
    // them at once.
    ZaposleniPP->afterInsert = [prev = ZaposleniPP->afterInsert](db::Dataset& ds) {
        prev(ds);
        ds[QStringLiteral("Priv i povr status")].setValue(QStringLiteral("zaposlen"));
        ds[QStringLiteral("Priv i povr NetoBruto")].setValue(QStringLiteral("Bruto"));
        ds[QStringLiteral("Nacin isplate")].setValue(u(kCash));
        ds[QStringLiteral("Priv i povr iznos")].setValue(0.0);
    };
    ZaposleniPP->addCalculated(QStringLiteral("KomNaz"), FT::Alpha, 200);
    ZaposleniPP->addCalculated(QStringLiteral("KomNaz1"), FT::Alpha, 200);
    ZaposleniPP->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(text(ds, "Sifra") + QLatin1Char(' ') + displayName(ds));
        ds[QStringLiteral("KomNaz1")].setValue(displayName(ds));
    };

    // Code fields: a code no row has is cleared; a known local community ticks
    // the self-contribution.
    s->addField(QStringLiteral("Sifra banke"), FT::Alpha, 25);
    s->addField(QStringLiteral("Sifra mesne zajednice"), FT::Alpha, 20);
    s->addField(QStringLiteral("Samodorpinos"), FT::Logical);
    s->addField(QStringLiteral("Nacin isplate"), FT::Alpha, 20);
    // These come after the lookups and fields above: clearUnknownCode looks for both names now and
    // installs nothing when one does not exist yet.
    clearUnknownCode(*s, "Sifra struc spreme", "Naz struc spreme");
    clearUnknownCode(*s, "Sifra radno mesto", "Naziv rad mesta");
    clearUnknownCode(*s, "Sifra opstine", "Naziv opstine");
    clearUnknownCode(*s, "Sifra banke", "Naziv banke");
    clearUnknownCode(*s, "Sifra radne jedinice", "Naziv radne jedinice");
    clearUnknownCode(*s, "Sifra mesne zajednice", "Naziv mesne zajednice", [s] {
        // Written only when it changes, so an existing tick causes no further change event.
        if (!s->fieldByName(QStringLiteral("Samodorpinos")).asBoolean())
            s->fieldByName(QStringLiteral("Samodorpinos")).setValue(true);
    });
    // The opposite direction: removing the tick removes the community. The two handlers do not
    // call each other in a circle, because a cleared community returns at the null test and a set
    // tick does not pass this condition.
    s->fieldByName(QStringLiteral("Samodorpinos")).onChange = [s](db::Field& f) {
        if (!f.isNull() && !f.asBoolean() && !s->fieldByName(QStringLiteral("Sifra mesne zajednice")).isNull())
            s->fieldByName(QStringLiteral("Sifra mesne zajednice")).clear();
    };
    // A bank has no meaning for cash. Clearing it here keeps an earlier choice from being saved
    // with the row.
    s->fieldByName(QStringLiteral("Nacin isplate")).onChange = [s](db::Field& f) {
        if (QString(f.asString()) == u(kCash) && !s->fieldByName(QStringLiteral("Sifra banke")).isNull())
            s->fieldByName(QStringLiteral("Sifra banke")).clear();
    };
    s->beforePost = [](db::Dataset& ds) {
        // The bank depends on the way of payment, so it cannot simply be a required field; the
        // condition is checked when the row is posted.
        if (text(ds, "Nacin isplate") != u(kCash) && text(ds, "Sifra banke").isEmpty()) {
            shell::ShowNumberedMessage(2015, QStringLiteral("Greska"), 1,
                                       shell::MissingValuesText(ds, {ui::fieldCaption(ds[QStringLiteral("Sifra banke")])}));
            db::abort();
        }
    };

    // Deleting a permanent employee takes their attendance of the year and their
    // earlier employments with them, in the transaction of the delete itself:
    // the year's file is attached to the firm's for it, so SQLite commits both
    // files or neither.
    s->beforeDelete = [this](db::Dataset&) {
        db::Database& firma = *podaci.Firma;
        // Attached only when no transaction is open. If the delete is part of a caller's
        // transaction, the alias is left out and whileWriting below uses the year's own
        // connection.
        if (!firma.inTransaction() && podaci.Godina->isConnected() &&
            podaci.Godina->tableExists(QStringLiteral("Prisustvo")))
            firma.attach(QStringLiteral("hrgod"), podaci.Godina->folder());
    };
    s->whileWriting = [this](db::Dataset& ds) {
        // The event also comes for inserted and changed rows; those are in an editing state, and
        // nothing may be deleted for them.
        if (ds.isEditing())
            return;
        const db::Params sif{{QStringLiteral("s"), ds[QStringLiteral("Sifra")].value()}};
        const QString del = QStringLiteral("delete from %1 where \"Sifra Zaposlenog\" = :s");
        // The alias tells whether beforeDelete could attach the year. Through it the attendance is
        // deleted on the firm's connection, in the same transaction as the employee.
        if (podaci.Firma->attachedAliases().contains(QStringLiteral("hrgod"), Qt::CaseInsensitive))
            podaci.Firma->exec(del.arg(QStringLiteral("hrgod.Prisustvo")), sif);
        else if (podaci.Godina->isConnected() && podaci.Godina->tableExists(QStringLiteral("Prisustvo")))
            podaci.Godina->exec(del.arg(QStringLiteral("Prisustvo")), sif);   // inside a caller's transaction
        // Staz is in the firm's own file, so it needs no alias.
        podaci.Firma->exec(QStringLiteral("delete from Staz where \"Sifra zaposlenog\" = :s"), sif);
    };
    s->afterDelete = [this](db::Dataset&) {
        // The year is released first, once the delete is finished. Then the detail tables drop the
        // deleted rows, and the sums are read again without the employee's periods.
        detachYear();
        for (db::Dataset* d : {static_cast<db::Dataset*>(EvidPris), static_cast<db::Dataset*>(Staz)})
            if (d->active())
                d->refresh();
        ReloadServiceSums();
    };
}

void TZaposleniDM::detachYear()
{
    // Does nothing when the alias is not attached or a transaction is still open, so it may be
    // called at any time; SQLite refuses to detach a database in the middle of a transaction.
    if (podaci.Firma->isConnected() && !podaci.Firma->inTransaction() &&
        podaci.Firma->attachedAliases().contains(QStringLiteral("hrgod"), Qt::CaseInsensitive))
        podaci.Firma->detach(QStringLiteral("hrgod"));
}

TZaposleniDM::Sums TZaposleniDM::ServiceSumsOf(const QString& sifra, bool linkedOnly) const
{
    // An employee without earlier periods has no entry and gets a default Sums.
    const QHash<QString, Sums>& h = linkedOnly ? m_linked : m_all;
    return h.value(sifra);
}

namespace {

// Per employee: the component sums of all periods (work), and of the linked
// ones (work and pension), as the register's totals take them.
const QString& serviceSumsColumns()
{
    // Years, months and days are subtracted separately and may be negative: from 15 November 2010
    // to 10 February 2012 they give 2 years, -9 months and -5 days. RegisterService receives these
    // raw sums together with the present employment.
    static const QString cols = [] {
        const QString y = QStringLiteral("(year(s.Kraj) - year(s.Pocetak))");
        const QString m = QStringLiteral("(month(s.Kraj) - month(s.Pocetak))");
        const QString d = QStringLiteral("(day(s.Kraj) - day(s.Pocetak))");
        // The share of the period that counts: at 50, two years enter the sum as one.
        const QString p = QStringLiteral(" * s.Procenat / 100");
        // The increase is given in months per year: 3 makes the factor 1.25, so four years count
        // as five. The 12.0 forces a decimal division; 3 / 12 in whole numbers would be 0.
        const QString f = QStringLiteral(" * (1 + s.\"Beneficirani staz\" / 12.0)");
        // A period that is not linked gives null, which sum() leaves out. If none is linked the
        // sum itself is null, and the readers turn it into 0.
        const QString linked = QStringLiteral("case when s.\"BlnPovezan\" = 1 then %1 end");
        QStringList c;
        // The nine columns have a fixed order that the readers take by position: work of all
        // periods, work of the linked ones, pension of the linked ones, and in each group years,
        // months, days.
        for (const QString& x : {y, m, d})
            c << QStringLiteral("sum(") + x + p + QLatin1Char(')');
        for (const QString& x : {y, m, d})
            c << QStringLiteral("sum(") + linked.arg(x + p) + QLatin1Char(')');
        for (const QString& x : {y, m, d})
            c << QStringLiteral("sum(") + linked.arg(x + f + p) + QLatin1Char(')');
        return c.join(QStringLiteral(", "));
    }();
    return cols;
}

} // namespace

QString TZaposleniDM::ServiceSumsStatement()
{
    // Three columns of the employee stand before the nine sums, so the sums begin at index 3. The
    // left join keeps employees without earlier periods, and grouping by "Record" keeps two rows
    // with the same code apart. The caller binds :st.
    return QStringLiteral("select z.\"Sifra\", z.\"Pocetak radnog odnosa\", z.\"Kraj radnog odnosa\", ") +
           serviceSumsColumns() +
           QStringLiteral(" from Zaposleni z left join Staz s on s.\"Sifra zaposlenog\" = z.\"Sifra\" "
                          "where z.\"Status\" = :st group by z.\"Record\"");
}

void TZaposleniDM::ReloadServiceSums()
{
    // Emptied before the connection is tested, so that sums of a firm that has been closed are not
    // shown for the next one.
    m_all.clear();
    m_linked.clear();
    db::Database& firma = *podaci.Firma;
    if (firma.isConnected() && firma.tableExists(QStringLiteral("Staz"))) {
        // One query reads the periods of all employees. It starts with the code alone, so the nine
        // sums are at 1 to 9: the first three go to m_all, the other six to m_linked.
        for (const db::Row& r : firma.select(QStringLiteral("select s.\"Sifra zaposlenog\", ") + serviceSumsColumns() +
                                             QStringLiteral(" from Staz s group by s.\"Sifra zaposlenog\""))) {
            Sums all;
            all.work = {r.value(1).toDouble(), r.value(2).toDouble(), r.value(3).toDouble()};
            m_all.insert(r.value(0).toString(), all);
            Sums linked;
            linked.work = {r.value(4).toDouble(), r.value(5).toDouble(), r.value(6).toDouble()};
            linked.pension = {r.value(7).toDouble(), r.value(8).toDouble(), r.value(9).toDouble()};
            m_linked.insert(r.value(0).toString(), linked);
        }
    }
    // The refresh makes the register calculate its fields again with the new sums. While a row is
    // being edited it is left out, because it would disturb the values being typed.
    if (ZaposleniStal->active() && !ZaposleniStal->isEditing())
        ZaposleniStal->refresh();
}

QHash<QString, TZaposleniDM::Totals> TZaposleniDM::AllServiceTotals() const
{
    // The same totals as in the register's rows, but for all permanent employees in one query,
    // read from the file and not from m_all and m_linked. The result is empty when the firm is not
    // connected.
    QHash<QString, Totals> out;
    db::Database& firma = *podaci.Firma;
    if (!firma.isConnected())
        return out;
    const QList<db::Row> rows = firma.select(ServiceSumsStatement(), {{QStringLiteral("st"), u(kPermanent)}});
    out.reserve(rows.size());
    for (const db::Row& r : rows) {
        // The dates arrive as ISO text. An empty end becomes an invalid date and is replaced by
        // the reference day, as in the register.
        const QDate start = QDate::fromString(r.value(1).toString(), Qt::ISODate);
        const QDate endField = QDate::fromString(r.value(2).toString(), Qt::ISODate);
        const QDate end = endField.isValid() ? endField : podaci.ReferenceDate;
        Totals t;
        // Columns 3 to 5 hold all periods, 6 to 8 the linked ones and 9 to 11 their pension part,
        // in the order of serviceSumsColumns().
        t.workAll = RegisterService(start, end, {r.value(3).toDouble(), r.value(4).toDouble(), r.value(5).toDouble()});
        t.work = RegisterService(start, end, {r.value(6).toDouble(), r.value(7).toDouble(), r.value(8).toDouble()});
        t.pension = RegisterService(start, end, {r.value(9).toDouble(), r.value(10).toDouble(), r.value(11).toDouble()});
        out.insert(r.value(0).toString(), t);
    }
    return out;
}

// ---- attendance ----

void TZaposleniDM::makeAttendance()
{
    // Attendance is in the year's database while its master, the register, is in the firm's. The
    // link by code therefore joins tables of two files.
    EvidPris = new db::Table(podaci.Godina, QStringLiteral("Prisustvo"), this);
    EvidPris->setObjectName(QStringLiteral("EvidPris"));
    EvidPris->setFilterOptions(db::FilterOption::CaseInsensitive);
    EvidPris->setIndexName(QStringLiteral("SifZap"));
    EvidPris->setMasterSource(ZaposleniStalS);
    EvidPris->setMasterFields(QStringLiteral("Sifra"));
    db::Table* e = EvidPris;
    using FT = db::FieldType;
    e->addField(QStringLiteral("Pocetak"), FT::Date);
    e->addField(QStringLiteral("Kraj"), FT::Date);
    e->addField(QStringLiteral("Br radnih iz rv"), FT::Logical);
    e->addField(QStringLiteral("IsplataUzDeo"), FT::Alpha, 50);
    e->addCalculated(QStringLiteral("NazMesec"), FT::Alpha, 100);
    e->onCalcFields = [this](db::Dataset& ds) {
        const db::Field& m = ds[QStringLiteral("Mesec")];
        QString name = m.isNull() ? QString() : PayrollMonthName(int(m.asInteger()));
        // The part of pay is added to the month's name unless this option is on, which separates
        // the two parts of one month in the list.
        if (!podaci.Option(QStringLiteral("Zarade_Akont")).toBool())
            name += QStringLiteral(" - ") + text(ds, "IsplataUzDeo");
        ds[QStringLiteral("NazMesec")].setValue(name);
    };

    // Hours and days from the work place's week while the row says so.
    const auto schedule = [this, e](db::Field&) {
        // Hours typed by hand stay untouched while the tick is off. The handler serves three
        // fields, so ticking the box also calculates at once.
        if (!e->isEditing() || !e->fieldByName(QStringLiteral("Br radnih iz rv")).asBoolean())
            return;
        // Index 0 is Monday. The hours come from the register's current row, which is the employee
        // these attendance rows belong to; without a list of work places the week is all zeros.
        WeekHours week{};
        int i = 0;
        for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"}) {
            const db::Field* f = ZaposleniStal->findField(u(d));
            week[size_t(i++)] = f ? f->asFloat() : 0;
        }
        const ScheduledTime t = ScheduleHours(e->fieldByName(QStringLiteral("Pocetak")).asDate(),
                                              e->fieldByName(QStringLiteral("Kraj")).asDate(), week);
        e->fieldByName(QStringLiteral("Broj radnih sati U")).setValue(t.hours);
        e->fieldByName(QStringLiteral("Broj radnih dana U")).setValue(double(t.days));
    };
    for (const char* f : {"Pocetak", "Kraj", "Br radnih iz rv"})
        e->fieldByName(u(f)).onChange = schedule;

    // The part of pay moves the period within the month of its start; a period
    // that no longer fits the month is refused before the part changes.
    e->fieldByName(QStringLiteral("IsplataUzDeo")).onValidate = [e](db::Field& f) {
        // Without a start there is no month to move the period in, so any part is accepted.
        const QDate from = e->fieldByName(QStringLiteral("Pocetak")).asDate();
        if (!from.isValid())
            return;
        // A half goes to the even number: 2.5 days count as 2 and 3.5 as 4. The onChange handler
        // below must round in the same way, or it could set a period other than the one checked
        // here.
        const int days = int(core::RoundBankers(e->fieldByName(QStringLiteral("Broj radnih dana U")).asFloat()));
        const int day = QString(f.asString()) == QStringLiteral("2. deo") ? 16 : 1;
        const QDate start(from.year(), from.month(), day);
        const QDate nextMonth = QDate(from.year(), from.month(), 1).addMonths(1);
        // The end is the day after the last day, so it may be the first of the next month. In a
        // month of 30 days the second part, from the 16th, takes 15 days; 16 are refused.
        if (start.addDays(days) > nextMonth) {
            ui::interaction().information(
                u("Period od %1 dana ne može da počne %2. i da ostane u mesecu: smanjite broj dana.")
                    .arg(days)
                    .arg(day));
            db::abort();
        }
    };
    e->fieldByName(QStringLiteral("IsplataUzDeo")).onChange = [e](db::Field& f) {
        const QDate from = e->fieldByName(QStringLiteral("Pocetak")).asDate();
        if (!from.isValid())
            return;
        // The number of days is read before the dates are set. With the schedule ticked, setting
        // "Pocetak" calculates it anew with the old end, and the moved period would get a wrong
        // length.
        const int days = int(core::RoundBankers(e->fieldByName(QStringLiteral("Broj radnih dana U")).asFloat()));
        const QDate start(from.year(), from.month(), QString(f.asString()) == QStringLiteral("2. deo") ? 16 : 1);
        e->fieldByName(QStringLiteral("Pocetak")).setValue(start);
        // Set after the start, so that the last schedule calculation sees both new dates.
        e->fieldByName(QStringLiteral("Kraj")).setValue(start.addDays(days));
    };

    e->afterInsert = [this](db::Dataset& ds) {
        // A new row takes the fixed starting month in the active year and that whole month as its
        // period, with no hours or days. The dates are set before the schedule tick, which is
        // still empty then, so they do not start a calculation.
        const int year = podaci.Option(QStringLiteral("Tren akt god")).toInt();
        ds[QStringLiteral("Mesec")].setValue(NewAttendanceMonth);
        ds[QStringLiteral("Pocetak")].setValue(PayrollMonthStart(NewAttendanceMonth, year));
        ds[QStringLiteral("Kraj")].setValue(PayrollMonthEnd(NewAttendanceMonth, year));
        ds[QStringLiteral("Br radnih iz rv")].setValue(false);
        ds[QStringLiteral("Broj radnih sati U")].setValue(0.0);
        ds[QStringLiteral("Broj radnih dana U")].setValue(0.0);
        ds[QStringLiteral("IsplataUzDeo")].setValue(QStringLiteral("1. deo"));
        ds[QStringLiteral("Vrsta")].setValue(QStringLiteral("Bolovanje do 30 dana"));
    };
    e->beforePost = [this](db::Dataset& ds) {
        db::Field& start = ds[QStringLiteral("Pocetak")];
        const QDate employed = ZaposleniStal->fieldByName(QStringLiteral("Pocetak radnog odnosa")).asDate();
        // Attendance cannot begin before the employment does. Such a start is moved silently to
        // the first day of work, before the end is derived from it.
        if (start.asDate().isValid() && employed.isValid() && start.asDate() < employed)
            start.setValue(employed);
        // Read after the start may have been moved, because with the schedule ticked that move
        // changes the number of days.
        const double days = ds[QStringLiteral("Broj radnih dana U")].asFloat();
        // The end is always derived from the days and replaces a typed one. Only whole days count:
        // from the 10th, 3.9 days end on the 13th.
        if (start.asDate().isValid())
            ds[QStringLiteral("Kraj")].setValue(start.asDate().addDays(qint64(std::trunc(days))));
        const int year = podaci.Option(QStringLiteral("Tren akt god")).toInt();
        const int month = int(ds[QStringLiteral("Mesec")].asInteger());
        const QDate from = start.asDate();
        const QDate to = ds[QStringLiteral("Kraj")].asDate();
        // Both dates must lie within the payroll month of "Mesec" in the active year. A negative
        // number of days puts the end before the start and is refused here as well.
        if (!from.isValid() || !to.isValid() || to < from || from < PayrollMonthStart(month, year) ||
            to > PayrollMonthEnd(month, year)) {
            shell::ShowNumberedMessage(2017, QStringLiteral("Greska"), 1);
            db::abort();
        }
        // Tested last, since the limit depends on the final period. A row with 0 days can be saved
        // only with 0 hours.
        if (const QString refused = AttendanceHoursRefusal(ds[QStringLiteral("Broj radnih sati U")].asFloat(), from, to);
            !refused.isEmpty()) {
            ui::interaction().information(refused);
            db::abort();
        }
    };
    podaci.RegisterDataset(QStringLiteral("EvidPris"), EvidPris);
}

namespace {

// Shared by the two readers below. attendanceRow takes the columns by position, so the list and
// that function must be changed together.
const QString kAttendanceColumns = QStringLiteral(
    "\"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", \"Broj radnih sati U\", \"Broj radnih dana U\", "
    "\"Br radnih iz rv\", \"IsplataUzDeo\"");

// An attendance row from the columns of kAttendanceColumns, the first at `at`.
AttendanceRow attendanceRow(const db::Row& r, int at)
{
    // The offset allows a query to put other columns in front: ReadMonthAttendance has the
    // employee's code at 0 and starts at 1. Empty dates become invalid ones.
    AttendanceRow a;
    a.month = r.value(at).toInt();
    a.kind = r.value(at + 1).toString();
    a.start = QDate::fromString(r.value(at + 2).toString(), Qt::ISODate);
    a.end = QDate::fromString(r.value(at + 3).toString(), Qt::ISODate);
    a.hours = r.value(at + 4).toDouble();
    a.days = r.value(at + 5).toDouble();
    a.fromSchedule = r.value(at + 6).toBool();
    a.part = r.value(at + 7).toString();
    return a;
}

} // namespace

QList<AttendanceRow> ReadAttendance(const QString& sifra, int month)
{
    QList<AttendanceRow> out;
    TPodaciF* p = PodaciF();
    // Without an open year the list is empty, which a caller cannot tell from an employee without
    // absences.
    if (!p || !p->Godina->isConnected())
        return out;
    // "Record" decides between rows with the same start, so repeated reads give the same order.
    static const QString sql = QStringLiteral("select %1 from Prisustvo where \"Sifra Zaposlenog\" = :s and \"Mesec\" = :m "
                                              "order by \"Pocetak\", \"Record\"")
                                   .arg(kAttendanceColumns);
    for (const db::Row& r : p->Godina->select(sql, {{QStringLiteral("s"), sifra}, {QStringLiteral("m"), month}}))
        out << attendanceRow(r, 0);
    // Rows may be in the file without having passed the table's beforePost. One with impossible
    // hours throws db::Refused, so the caller gets a list that passed the check or none.
    CheckAttendance(sifra, out);
    return out;
}

QHash<QString, QList<AttendanceRow>> ReadMonthAttendance(int month)
{
    QHash<QString, QList<AttendanceRow>> out;
    TPodaciF* p = PodaciF();
    // Reads the month for all employees at once, for runs that would otherwise query once per
    // employee. The rows are not checked here; CheckAttendance does that for one employee's list.
    if (!p || !p->Godina->isConnected())
        return out;
    static const QString sql = QStringLiteral("select \"Sifra Zaposlenog\", %1 from Prisustvo where \"Mesec\" = :m and "
                                              "\"Sifra Zaposlenog\" is not null order by \"Sifra Zaposlenog\", "
                                              "\"Pocetak\", \"Record\"")
                                   .arg(kAttendanceColumns);
    // Rows of one employee follow each other because of the sorting, so the hash is searched once
    // per employee. The pointer must be taken again at each new code: an insertion into the hash
    // can move its values.
    QList<AttendanceRow>* rows = nullptr;
    QString code;
    p->Godina->forEachRow(sql, {{QStringLiteral("m"), month}}, [&](const db::Row& r) {
        const QString c = r.value(0).toString();
        // The null test covers the first row, when there is no list to append to yet.
        if (!rows || c != code) {
            code = c;
            rows = &out[code];
        }
        rows->append(attendanceRow(r, 1));
    });
    return out;
}

void CheckAttendance(const QString& sifra, const QList<AttendanceRow>& rows)
{
    // Stops at the first row that fails and names the employee, the kind and the start in the
    // exception, so the user can find the row.
    for (const AttendanceRow& a : rows)
        if (const QString refused = AttendanceHoursRefusal(a.hours, a.start, a.end); !refused.isEmpty())
            throw db::Refused(u("Prisustvo zaposlenog %1 (%2, od %3): %4")
                                  .arg(sifra, a.kind, core::formatDate(a.start), refused));
}

QString AttendanceHoursRefusal(double hours, const QDate& start, const QDate& end)
{
    // The end does not count: from the 1st to the 4th are 3 days. A missing date or an end before
    // the start gives 0 days, and then any positive number of hours is refused.
    const qint64 days = start.isValid() && end.isValid() ? std::max<qint64>(0, start.daysTo(end)) : 0;
    if (hours < 0)
        return u("Polje \"Ukupan broj radnih sati\" ne može biti manje od 0. Podaci nisu zapamćeni.");
    // The limit is the full 24 hours of a day, not the working time: 3 days take up to 72 hours.
    // An empty text returned at the end means that the hours are accepted.
    if (hours > 24.0 * double(days))
        return u("Polje \"Ukupan broj radnih sati\" ne može imati %1 sati: period od %2 dana ima najviše %3 sati. "
                 "Podaci nisu zapamćeni.")
            .arg(shell::NumberText(hours))
            .arg(days)
            .arg(24 * days);
    return {};
}

QString LoanValuesRefusal(double total, double left, qint64 instalments, qint64 remaining)
{
    // The first negative value in this order gives its name to the message, so several wrong
    // values are reported one at a time. Zero is accepted, and then the pointer stays null and the
    // result is empty.
    const char* field = total < 0 ? "Ukupan iznos kredita"
                        : left < 0 ? "Preostalo za naplatu"
                        : instalments < 0 ? "Ukupno rata"
                        : remaining < 0 ? "Preostalo rata za naplatu"
                                        : nullptr;
    if (!field)
        return {};
    return u("Polje \"%1\" ne može biti manje od 0. Podaci nisu zapamćeni.").arg(u(field));
}

// ---- earlier employments ----

void TZaposleniDM::makeServicePeriods()
{
    Staz = new db::Table(podaci.Firma, QStringLiteral("Staz"), this);
    Staz->setObjectName(QStringLiteral("Staz"));
    // The index and the master link both go by the employee's code, so the table shows the periods
    // of the register's current employee.
    Staz->setIndexName(QStringLiteral("SifZap"));
    Staz->setMasterSource(ZaposleniStalS);
    Staz->setMasterFields(QStringLiteral("Sifra"));
    using FT = db::FieldType;
    Staz->addCalculated(QStringLiteral("povezanDispl"), FT::Alpha, 20);
    for (const char* c : {"rdana", "rmeseci", "rgodina", "pdana", "pmeseci", "pgodina"})
        Staz->addCalculated(u(c), FT::Long);
    Staz->onCalcFields = [](db::Dataset& ds) {
        // The pension service is built on the work service, so it already includes the percentage
        // and gets the increase on top. These are values of one period for display; the register's
        // totals use the raw sums.
        const Service w = PeriodWorkService(ds[QStringLiteral("Pocetak")].asDate(), ds[QStringLiteral("Kraj")].asDate(),
                                            num(ds, "Procenat"));
        const Service p = PeriodPensionService(w, num(ds, "Beneficirani staz"));
        ds[QStringLiteral("rdana")].setValue(w.days);
        ds[QStringLiteral("rmeseci")].setValue(w.months);
        ds[QStringLiteral("rgodina")].setValue(w.years);
        ds[QStringLiteral("pdana")].setValue(p.days);
        ds[QStringLiteral("pmeseci")].setValue(p.months);
        ds[QStringLiteral("pgodina")].setValue(p.years);
        ds[QStringLiteral("povezanDispl")].setValue(ds[QStringLiteral("BlnPovezan")].asBoolean() ? u("Povezan")
                                                                                               : u("Nije povezan"));
    };
    // An empty percentage would make the products in the sums null, and the period would drop out
    // of the totals without notice.
    Staz->afterInsert = [](db::Dataset& ds) { ds[QStringLiteral("Procenat")].setValue(100.0); };
    const auto reload = [this](db::Dataset&) {
        // The sum queries hold their result from the time of opening, so they are closed and
        // opened again to see the changed period. Those not in use stay closed.
        for (db::Query* q : {StazSQL, StazSQLNovi})
            if (q->active()) {
                q->close();
                q->open();
            }
        // Opening StazSQL already reloads the sums; this call covers the case when that query is
        // closed.
        ReloadServiceSums();
    };
    Staz->afterPost = reload;
    Staz->afterDelete = reload;
    podaci.RegisterDataset(QStringLiteral("Staz"), Staz);

    // The place %1 takes the condition. Both queries share one text, so the totals of all periods
    // and of the linked ones cannot differ in their formulas, which are the ones in
    // serviceSumsColumns().
    const QString sums = QStringLiteral(
        "select \"Sifra zaposlenog\", sum((year(Kraj) - year(Pocetak)) * Procenat / 100) as radgod, "
        "sum((month(Kraj) - month(Pocetak)) * Procenat / 100) as radmes, "
        "sum((day(Kraj) - day(Pocetak)) * Procenat / 100) as raddan, "
        "sum((year(Kraj) - year(Pocetak)) * (1 + \"Beneficirani staz\" / 12.0) * Procenat / 100) as pengod, "
        "sum((month(Kraj) - month(Pocetak)) * (1 + \"Beneficirani staz\" / 12.0) * Procenat / 100) as penmes, "
        "sum((day(Kraj) - day(Pocetak)) * (1 + \"Beneficirani staz\" / 12.0) * Procenat / 100) as pendan "
        "from Staz %1 group by \"Sifra zaposlenog\"");
    StazSQL = new db::Query(podaci.Firma, this);
    StazSQL->setObjectName(QStringLiteral("StazSQL"));
    StazSQL->setSqlText(sums.arg(QString()));
    StazSQL->setReadOnly(true);
    StazSQLNovi = new db::Query(podaci.Firma, this);
    StazSQLNovi->setObjectName(QStringLiteral("StazSQLNovi"));
    StazSQLNovi->setSqlText(sums.arg(QStringLiteral("where \"BlnPovezan\" = 1")));
    StazSQLNovi->setReadOnly(true);
    // Ties the cache to the query: when StazSQL is opened, the register's sums are filled as well,
    // without waiting for a change in Staz.
    StazSQL->afterOpen = [this](db::Dataset&) { ReloadServiceSums(); };
    podaci.RegisterDataset(QStringLiteral("StazSQL"), StazSQL);
    podaci.RegisterDataset(QStringLiteral("StazSQLNovi"), StazSQLNovi, TPodaciF::Opening::FirmYear);
}

// ---- union memberships ----

void TZaposleniDM::makeUnions()
{
    // The memberships belong to another owner and are only fitted with rules here. If they are not
    // registered, the rules for the union list are left out too.
    auto* zs = qobject_cast<db::Table*>(podaci.DataSet(QStringLiteral("ZapoSin")));
    if (!zs)
        return;
    // The index field has to correspond to the master field, since the table finds the employee's
    // rows by it.
    zs->setIndexFieldNames(QStringLiteral("Sifra_zaposlenog"));
    zs->setMasterSource(ZaposleniStalS);
    zs->setMasterFields(QStringLiteral("Sifra"));
    zs->addField(QStringLiteral("Sifra_sindikata"), db::FieldType::Alpha, 20).setRequired(true);
    if (db::Dataset* sindi = podaci.DataSet(QStringLiteral("Sindi")))
        zs->addLookup(QStringLiteral("Naziv_sindikata"), db::FieldType::Alpha, 200, sindi,
                      QStringLiteral("Sifra_sindikata"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    zs->beforePost = [this](db::Dataset& ds) {
        // The code is taken from the register's current row at every post, so a membership belongs
        // to the employee on screen even if the field was left empty.
        ds[QStringLiteral("Sifra_zaposlenog")].setValue(ZaposleniStal->fieldByName(QStringLiteral("Sifra")).value());
    };
    if (db::Dataset* sindi = podaci.DataSet(QStringLiteral("Sindi"))) {
        // Account, percentage and name are what the calculation of a benefit line carries for a
        // union, so a union cannot be saved without them.
        sindi->addField(QStringLiteral("Racun1"), db::FieldType::Alpha, 25).setRequired(true);
        sindi->addField(QStringLiteral("Procenat"), db::FieldType::Number).setRequired(true);
        sindi->addField(QStringLiteral("Naziv"), db::FieldType::Alpha, 200).setRequired(true);
    }
}

// ---- HR code lists ----

void TZaposleniDM::makeCodeLists()
{
    if (auto* z = qobject_cast<shell::CodeListTable*>(podaci.DataSet(QStringLiteral("HR_Zanimanja"))))
        z->setCodeWidth(5);
    auto* rm = qobject_cast<shell::CodeListTable*>(podaci.DataSet(QStringLiteral("RadMesta")));
    if (!rm)
        return;
    using FT = db::FieldType;
    rm->addField(QStringLiteral("Sifra struc spreme"), FT::Alpha, 20);
    // The lookups and the rule for unknown codes depend on the list of qualifications. Without it
    // the work places still work, and the calculation below leaves the composed name empty.
    if (db::Dataset* ss = podaci.DataSet(QStringLiteral("StrucSprem"))) {
        rm->addLookup(QStringLiteral("Naziv struc sprema"), FT::Alpha, 200, ss, QStringLiteral("Sifra struc spreme"),
                      QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        rm->addLookup(QStringLiteral("Srk naziv struc spreme"), FT::Alpha, 50, ss, QStringLiteral("Sifra struc spreme"),
                      QStringLiteral("Sifra"), QStringLiteral("Srk naziv"));
        rm->addLookup(QStringLiteral("Najmanja osnovica"), FT::Money, 0, ss, QStringLiteral("Sifra struc spreme"),
                      QStringLiteral("Sifra"), QStringLiteral("Najmanja osnovica"));
        // Placed after the lookups, because it needs the name field to exist.
        clearUnknownCode(*rm, "Sifra struc spreme", "Naziv struc sprema");
    }
    rm->addCalculated(QStringLiteral("KomNaz"), FT::Alpha, 200);
    rm->addCalculated(QStringLiteral("komnaz stucne spreme"), FT::Alpha, 250);
    rm->addCalculated(QStringLiteral("BrIzvrs"), FT::Long);
    rm->addCalculated(QStringLiteral("Norma"), FT::Number);
    rm->onCalcFields = [this](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(text(ds, "Sifra") + QLatin1Char(' ') + text(ds, "Naziv"));
        if (ds.findField(QStringLiteral("Naziv struc sprema")))
            ds[QStringLiteral("komnaz stucne spreme")].setValue(text(ds, "Naziv struc sprema") + QStringLiteral(" (") +
                                                               text(ds, "Srk naziv struc spreme") + QLatin1Char(')'));
        // The same formula as in the register: 40 hours a week give 100.
        double week = 0;
        for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"})
            week += num(ds, d);
        ds[QStringLiteral("Norma")].setValue(core::RoundTo(week / 40 * 100, -2));
        // Counts the permanent employees on this work place with a query for each calculated row,
        // so a long list costs as many queries.
        if (podaci.Firma->isConnected())
            ds[QStringLiteral("BrIzvrs")].setValue(podaci.Firma->scalar(
                QStringLiteral("select count(*) from Zaposleni where \"Status\" = :st and \"Sifra radno mesto\" = :s"),
                {{QStringLiteral("st"), u(kPermanent)}, {QStringLiteral("s"), ds[QStringLiteral("Sifra")].value()}}));
    };
    // Unlike in the register, the list may come without a handler, so the captured one is tested
    // before the call.
    rm->afterInsert = [prev = rm->afterInsert](db::Dataset& ds) {
        if (prev)
            prev(ds);
        ds[QStringLiteral("Koeficijent r.m.")].setValue(1.0);
        ds[QStringLiteral("Beneficirani staz")].setValue(0.0);
        // Full working time, five days of 8 hours, so a new work place starts with a Norma of 100.
        for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet"})
            ds[u(d)].setValue(8.0);
        ds[QStringLiteral("Sub")].setValue(0.0);
        ds[QStringLiteral("Ned")].setValue(0.0);
    };
    const auto takenBy = [this](db::Dataset& ds) {
        // Counts employees of any status, while "BrIzvrs" counts the permanent ones. A place
        // showing 0 there can still be refused for deletion because a temporary employee has it.
        return podaci.Firma
            ->scalar(QStringLiteral("select count(*) from Zaposleni where \"Sifra radno mesto\" = :s"),
                     {{QStringLiteral("s"), ds[QStringLiteral("Sifra")].value()}})
            .toLongLong();
    };
    rm->beforeDelete = [takenBy](db::Dataset& ds) {
        if (takenBy(ds) > 0) {
            shell::ShowNumberedMessage(2014, QStringLiteral("Greska"), 1);
            db::abort();
        }
    };
    // again inside the delete's write: an employee given the work place on
    // another workstation meanwhile keeps it
    chain(rm->whileWriting, [takenBy](db::Dataset& ds) {
        // A post arrives here in an editing state, so Browse marks a delete. It throws instead of
        // showing a message, which would keep the write open until someone answers.
        if (ds.state() == db::DataSetState::Browse && takenBy(ds) > 0)
            throw db::Refused(shell::NumberedMessageText(2014));
    });
}

// ---- loans ----

void TZaposleniDM::makeLoans()
{
    using FT = db::FieldType;
    Kadr_Zapo_Kred = new db::Table(podaci.Firma, QStringLiteral("Kadr_Zapo_Kred"), this);
    Kadr_Zapo_Kred->setObjectName(QStringLiteral("Kadr_Zapo_Kred"));
    Kadr_Zapo_Kred->setFilterOptions(db::FilterOption::CaseInsensitive);
    db::Table* k = Kadr_Zapo_Kred;
    // a refresh waiting for a transaction goes with the connection (LoansChanged)
    connect(podaci.Firma, &db::Database::connectedChanged, this, [this] { m_loansRefreshPending = false; });
    shell::InstallCodeParts(*k);
    shell::InstallNextCode(*k);
    // "KomNaz1" is a calculated field of the register, so makeRegister has to run before this.
    if (db::Dataset* zs = ZaposleniStal)
        k->addLookup(QStringLiteral("Zaposleni_Naziv"), FT::Alpha, 200, zs, QStringLiteral("Zaposleni_Sifra"),
                     QStringLiteral("Sifra"), QStringLiteral("KomNaz1"));
    if (db::Dataset* b = podaci.DataSet(QStringLiteral("Banke")))
        k->addLookup(QStringLiteral("Banka_Naziv_str"), FT::Alpha, 200, b, QStringLiteral("Banka_Sifra_str"),
                     QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    if (db::Dataset* v = podaci.DataSet(QStringLiteral("Valute")))
        k->addLookup(QStringLiteral("Valuta_Sifra_Naziv_str"), FT::Alpha, 200, v, QStringLiteral("Valuta_Sifra_str"),
                     QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    k->afterInsert = [k](db::Dataset& ds) {
        shell::AssignNextCode(*k);
        ds[QStringLiteral("Dinamika_uplata_str")].setValue(QStringLiteral("mesecno"));
        // The zeros have a use: while the remaining amount and the remaining instalments are 0,
        // the handlers below copy the totals into them.
        ds[QStringLiteral("Ukupan_iznos_kred_cur")].setValue(0.0);
        ds[QStringLiteral("Ostalo_za_naplatu_cur")].setValue(0.0);
        ds[QStringLiteral("Preostali_broj_rata")].setValue(0);
        ds[QStringLiteral("Trenutni_kurs_cur")].setValue(1.0);
        ds[QStringLiteral("Od_datuma_dat")].setValue(QDate::currentDate());
    };
    // a negative amount or number of instalments would pay out a negative instalment and grow the loan
    k->beforePost = [](db::Dataset& ds) {
        // The balance and the remaining instalments are checked as well as the totals, since a
        // user can type them. An empty text means that the four values are accepted.
        const QString refused = LoanValuesRefusal(
            ds[QStringLiteral("Ukupan_iznos_kred_cur")].asFloat(), ds[QStringLiteral("Ostalo_za_naplatu_cur")].asFloat(),
            ds[QStringLiteral("Ukupan_broj_rata_int")].asInteger(), ds[QStringLiteral("Preostali_broj_rata")].asInteger());
        if (!refused.isEmpty()) {
            ui::interaction().information(refused);
            db::abort();
        }
    };
    k->addField(QStringLiteral("Ukupan_iznos_kred_cur"), FT::Money).onChange = [k](db::Field& f) {
        // For a new loan the remaining amount follows the first total entered: 120000 typed here
        // puts 120000 there. A remaining amount already given is kept, and in a saved loan a
        // corrected total does not touch the balance, which deductions may have lowered.
        if (k->state() == db::DataSetState::Insert && k->fieldByName(QStringLiteral("Ostalo_za_naplatu_cur")).asCurrency() ==
                                                          core::Currency())
            k->fieldByName(QStringLiteral("Ostalo_za_naplatu_cur")).setValue(f.value());
    };
    k->addField(QStringLiteral("Ukupan_broj_rata_int"), FT::Long).onChange = [k](db::Field& f) {
        // The same for the number of instalments: 24 in a new loan also leaves 24 to be paid.
        if (k->state() == db::DataSetState::Insert && k->fieldByName(QStringLiteral("Preostali_broj_rata")).asInteger() == 0)
            k->fieldByName(QStringLiteral("Preostali_broj_rata")).setValue(f.value());
    };
    k->addField(QStringLiteral("Banka_Sifra_str"), FT::Alpha, 20).onChange = [this, k](db::Field& f) {
        if (f.isNull())
            return;
        const db::Field* name = k->findField(QStringLiteral("Banka_Naziv_str"));
        // A code without a name in the list is cleared and the account is left as it was. Without
        // the list itself no code can be accepted.
        if (!name || name->isNull()) {
            f.clear();
            return;
        }
        // The account is copied into the loan, so a later change in the list of banks does not
        // alter existing loans. Choosing a bank replaces an account typed before.
        const QVariant acc = podaci.Stalni->scalar(
            QStringLiteral("select \"Racun1\" from Sifrarnici where \"Sifrarnik\" = 'Banke' and \"Sifra\" = :s"),
            {{QStringLiteral("s"), f.value()}});
        k->fieldByName(QStringLiteral("Uplatni_racun_kred_str")).setValue(acc);
    };
    k->addField(QStringLiteral("Valuta_Sifra_str"), FT::Alpha, 20).onChange = [this, k](db::Field& f) {
        if (f.isNull())
            return;
        const db::Field* name = k->findField(QStringLiteral("Valuta_Sifra_Naziv_str"));
        if (!name || name->isNull()) {
            f.clear();
            return;
        }
        // Takes the newest row of the exchange list for the currency, going by "Datum".
        const QList<db::Row> rows = podaci.Stalni->select(
            QStringLiteral("select \"Kurs\" from Sifrarnici where \"Sifrarnik\" = 'Kursna lista' and "
                           "\"Sifra valute\" = :v and \"Sifra kursa\" = '000' order by \"Datum\" desc limit 1"),
            {{QStringLiteral("v"), f.value()}});
        // Without a rate, or with a rate of 0, the previous value stays, which is 1 in a new loan.
        // The rate later divides the deductions, so a 0 is not taken over.
        if (!rows.isEmpty() && rows.first().value(0).toDouble() != 0)
            k->fieldByName(QStringLiteral("Trenutni_kurs_cur")).setValue(rows.first().value(0).toDouble());
    };
    k->addField(QStringLiteral("Zaposleni_Sifra"), FT::Alpha, 20).onChange = [this](db::Field& f) {
        if (f.isNull())
            return;
        // Loans are for permanent employees. The status is part of the query because the same code
        // may also belong to a person of another population.
        const qint64 n = podaci.Firma
                             ->scalar(QStringLiteral("select count(*) from Zaposleni where \"Status\" = :st and "
                                                     "\"Sifra\" = :s"),
                                      {{QStringLiteral("st"), u(kPermanent)}, {QStringLiteral("s"), f.value()}})
                             .toLongLong();
        if (n == 0)
            f.clear();
    };
    podaci.RegisterDataset(QStringLiteral("Kadr_Zapo_Kred"), Kadr_Zapo_Kred, TPodaciF::Opening::ByOwner);

    // The deduction history of one employee: line 3 names the employee.
    HR_Krediti_Zap = new db::Query(podaci.Firma, this);
    HR_Krediti_Zap->setObjectName(QStringLiteral("HR_Krediti_Zap"));
    // Deductions without a bank are left out. Rows with the same description, bank and account in
    // one part of a month are added together, so two deductions of 500 appear as one of 1000. The
    // newest period comes first.
    HR_Krediti_Zap->setSql(
        {QStringLiteral("select d.\"Opis\", d.\"Banka_Sifra_str\", d.\"Banka_Uplatni_Racun_str\", s.\"Mesec\" as mesec, "
                        "s.\"Godina\" as godina, s.\"Deo\" as deo, money_sum(d.\"Iznos\") as \"Iznos\""),
         QStringLiteral("from ObraunStalOdb d join ObraunStal s on s.\"Record\" = d.\"RecGla\""),
         QStringLiteral("where coalesce(d.\"Banka_Sifra_str\", '') <> ''"),
         QStringLiteral("and s.\"Sif zaposlenog\" = :sifra"),
         QStringLiteral("group by d.\"Opis\", d.\"Banka_Sifra_str\", d.\"Banka_Uplatni_Racun_str\", s.\"Mesec\", "
                        "s.\"Godina\", s.\"Deo\""),
         QStringLiteral("order by s.\"Godina\" desc, s.\"Mesec\" desc, s.\"Deo\" desc")});
    if (db::Dataset* b = podaci.DataSet(QStringLiteral("Banke")))
        HR_Krediti_Zap->addLookup(QStringLiteral("StrBankaNaziv"), FT::Alpha, 200, b, QStringLiteral("Banka_Sifra_str"),
                                  QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    HR_Krediti_Zap->addCalculated(QStringLiteral("Period"), FT::Alpha, 150);
    HR_Krediti_Zap->addCalculated(QStringLiteral("StrKomNazBanka"), FT::Alpha, 150);
    HR_Krediti_Zap->onCalcFields = [](db::Dataset& ds) {
        // Made of the month, the part and the year: month name, then ",1. deo, 2024".
        ds[QStringLiteral("Period")].setValue(PayrollMonthNameLower(int(ds[QStringLiteral("mesec")].asInteger())) +
                                              QLatin1Char(',') + text(ds, "deo") + QStringLiteral(". deo, ") +
                                              text(ds, "godina"));
        // The lookup exists only if the list of banks is registered; without it the account in
        // parentheses still identifies the payee.
        const db::Field* bank = ds.findField(QStringLiteral("StrBankaNaziv"));
        ds[QStringLiteral("StrKomNazBanka")].setValue((bank ? QString(bank->asString()) : QString()) +
                                                      QStringLiteral(" (") + text(ds, "Banka_Uplatni_Racun_str") +
                                                      QLatin1Char(')'));
    };
    podaci.RegisterDataset(QStringLiteral("HR_Krediti_Zap"), HR_Krediti_Zap, TPodaciF::Opening::ByOwner);
}

bool ChangeLoan(qint64 loanRecord, core::Currency amount, core::Currency remembered, bool newRow, int sign)
{
    TPodaciF* p = PodaciF();
    // Record 0 is what a deduction without a loan carries. The result tells whether a loan was
    // changed.
    if (!p || loanRecord <= 0)
        return false;
    db::Database& firma = *p->Firma;
    const db::Params rec{{QStringLiteral("r"), loanRecord}};
    // Read from the file and not from Kadr_Zapo_Kred, which may be closed or hold older values.
    // Several deductions in one transaction therefore build on each other's result.
    const QList<db::Row> rows = firma.select(
        QStringLiteral("select \"Ostalo_za_naplatu_cur\", \"Preostali_broj_rata\", \"Trenutni_kurs_cur\" "
                       "from Kadr_Zapo_Kred where \"Record\" = :r"),
        rec);
    if (rows.isEmpty())
        return false;   // the loan was deleted meanwhile: nothing to change, nothing to make
    const LoanBalance changed = ChangedLoan({core::Currency::fromDouble(rows.first().value(0).toDouble()),
                                             rows.first().value(1).toLongLong()},
                                            core::Currency::fromDouble(rows.first().value(2).toDouble()), amount,
                                            remembered, newRow, sign);
    // Writes the two changed columns alone, so other values of the loan remain as they are in the
    // file.
    firma.exec(QStringLiteral("update Kadr_Zapo_Kred set \"Ostalo_za_naplatu_cur\" = :o, \"Preostali_broj_rata\" = :n "
                              "where \"Record\" = :r"),
               {{QStringLiteral("o"), db::moneyToStore(changed.left, u("Preostalo za naplatu"))},
                {QStringLiteral("n"), changed.instalments},
                {QStringLiteral("r"), loanRecord}});
    // The update itself needs no module. If it is open, its table is told to show the new balance.
    if (TZaposleniDM* dm = ZaposleniDM())
        dm->LoansChanged();
    return true;
}

LoanBalance ChangedLoan(LoanBalance loan, core::Currency rate, core::Currency amount, core::Currency remembered,
                        bool newRow, int sign)
{
    // The loan is kept in its own currency and the deductions in the local one: 11700 at a rate of
    // 117 is 100. A rate of 0 leaves the amount as it is, which avoids dividing by zero.
    const auto inLoanCurrency = [rate](core::Currency x) {
        return core::RoundTo(rate == core::Currency() ? x : x / rate, -2);
    };
    // A negative sign books a deduction. With 1000 left, a new one of 200 leaves 800 and one
    // instalment fewer. Changing it to 250 takes 250 off and gives the remembered 200 back, which
    // leaves 750, and the number of instalments stays.
    if (sign < 0) {
        if (newRow)
            --loan.instalments;
        loan.left = loan.left - inLoanCurrency(amount) + inLoanCurrency(remembered);
    } else {
        // The deduction was deleted: its amount returns to the loan and the instalment is due
        // again. The remembered amount plays no part here.
        ++loan.instalments;
        loan.left = loan.left + inLoanCurrency(amount);
    }
    return loan;
}

void TZaposleniDM::LoansChanged()
{
    // One refresh serves all the loans changed in a transaction; further calls return while it is
    // waiting. A closed table needs none, as it reads the new values when it is opened.
    if (m_loansRefreshPending || !Kadr_Zapo_Kred->active())
        return;
    // Set before the callback is handed over: if that ran at once, the flag would otherwise remain
    // set after it and block later refreshes.
    m_loansRefreshPending = true;
    // The module may be deleted before the transaction ends, so the callback holds a guarded
    // pointer that becomes null with it.
    podaci.Firma->whenTransactionEnds([self = QPointer<TZaposleniDM>(this)] {
        if (!self)
            return;
        // Reset before the table is tested, so a refresh that is skipped now does not stop the
        // next one.
        self->m_loansRefreshPending = false;
        if (self->Kadr_Zapo_Kred->active() && !self->Kadr_Zapo_Kred->isEditing())
            self->Kadr_Zapo_Kred->refresh();
    });
}

void InstallDeductionRules(db::Dataset& odb)
{
    // The amount already booked against the loan for the current row. The handlers share it
    // through the pointer, which lives as long as they do, and each call of this function creates
    // its own, so two datasets do not mix their amounts.
    auto remembered = std::make_shared<core::Currency>();
    chain(odb.afterInsert, [remembered](db::Dataset& ds) {
        // 0 means that the row belongs to no loan, and whileWriting then leaves the loans alone.
        // The remembered amount also starts at 0, so a new row is booked in full.
        ds[QStringLiteral("Kadr_Zapo_Kred_Id_int")].setValue(0);
        ds[QStringLiteral("blnRucno")].setValue(false);
        *remembered = core::Currency();
    });
    // The amount is taken before the user changes it; the loan is later corrected by the
    // difference between it and the new one.
    chain(odb.afterEdit, [remembered](db::Dataset& ds) { *remembered = ds[QStringLiteral("Iznos")].asCurrency(); });
    // The loan changes inside the transaction of the row's own write: both are
    // stored, or neither.
    chain(odb.whileWriting, [remembered](db::Dataset& ds) {
        // The loan is read from the row at the time of writing, so deductions made by hand without
        // a loan pass through unchanged.
        const qint64 loan = ds[QStringLiteral("Kadr_Zapo_Kred_Id_int")].asInteger();
        if (loan <= 0)
            return;
        // An editing state means a post, and Insert tells a new instalment from a corrected one.
        // Any other state is a delete, which gives the whole amount back.
        if (ds.isEditing())
            ChangeLoan(loan, ds[QStringLiteral("Iznos")].asCurrency(), *remembered,
                       ds.state() == db::DataSetState::Insert, -1);
        else
            ChangeLoan(loan, ds[QStringLiteral("Iznos")].asCurrency(), core::Currency(), false, +1);
    });
    // After the post the stored amount is the booked one, so it becomes the starting point for the
    // next change.
    chain(odb.afterPost, [remembered](db::Dataset& ds) { *remembered = ds[QStringLiteral("Iznos")].asCurrency(); });
}

// ---- other payments ----

void TZaposleniDM::makeOtherPayments()
{
    using FT = db::FieldType;
    auto* t = new db::Table(podaci.Firma, QStringLiteral("OstalaPrimanjaStalnoZaposlenih"), this);
    tabOstalaPrimanjaStalnoZaposlenih = t;
    t->setObjectName(QStringLiteral("tabOstalaPrimanjaStalnoZaposlenih"));
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    // Looks up the calculated name in the register of permanent employees, so people of the other
    // populations are not found here.
    t->addLookup(QStringLiteral("StrNaziv_Zaposlenog"), FT::Alpha, 250, ZaposleniStal,
                 QStringLiteral("StrSifra_Zaposlenog"), QStringLiteral("Sifra"), QStringLiteral("KomNaz1"));
    t->addCalculated(QStringLiteral("KomNazZaposlenog"), FT::Alpha, 250);
    t->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNazZaposlenog")].setValue(text(ds, "StrSifra_Zaposlenog") + QLatin1Char(' ') +
                                                        text(ds, "StrNaziv_Zaposlenog"));
    };
    // One list for the zeros of a new row and for the handlers below. The handlers choose their
    // rule by the name, so a new amount has to follow the ending "Posl" if it is a contribution
    // that may stay empty.
    static const char* const amounts[] = {"CurBruto_prihod", "CurPriznati_troskovi", "CurBruto", "CurPorez",
                                          "CurPIO", "CurZdr", "CurZapo", "CurPIOPosl", "CurZdrPosl", "CurZapoPosl"};
    t->afterInsert = [this](db::Dataset& ds) {
        // A new payment belongs to the active year, while the date of payment is today's; the two
        // can be in different years.
        ds[QStringLiteral("IntGodina")].setValue(podaci.Option(QStringLiteral("Tren akt god")));
        ds[QStringLiteral("DatDatum_isplate")].setValue(QDate::currentDate());
        for (const char* a : amounts)
            ds[u(a)].setValue(0.0);
    };
    for (const char* a : amounts) {
        db::Field& f = t->addField(u(a), FT::Money);
        const QByteArray name(a);
        const bool base = name == "CurBruto_prihod" || name == "CurPriznati_troskovi";
        // the employee's amounts and the base are never empty; the employer's
        // contributions and the two terms of the base may be
        const bool neverEmpty = !base && !name.endsWith("Posl");
        f.onChange = [t, base, neverEmpty](db::Field& field) {
            // An emptied amount is set back to 0. Setting it may call the handler again, but then
            // the field is no longer null and the call ends.
            if (neverEmpty && field.isNull()) {
                field.setValue(0.0);
                return;
            }
            if (!base)
                return;
            // an empty term counts as 0; a base typed by hand is kept while it agrees
            const core::Currency d = t->fieldByName(QStringLiteral("CurBruto_prihod")).asCurrency() -
                                     t->fieldByName(QStringLiteral("CurPriznati_troskovi")).asCurrency();
            // With 1000 of income and 200 of recognised costs the base becomes 800. It is written
            // only when empty or different, so editing a term without changing the difference
            // causes no further event.
            db::Field& bruto = t->fieldByName(QStringLiteral("CurBruto"));
            if (bruto.isNull() || bruto.asCurrency() != d)
                bruto.setValue(d.toDouble());
        };
    }
    t->addField(QStringLiteral("StrSifra_Zaposlenog"), FT::Alpha, 25).onChange = [t](db::Field& f) {
        // The same rule as clearUnknownCode, with the employee's name as the proof that the code
        // exists.
        if (!f.isNull() && t->fieldByName(QStringLiteral("StrNaziv_Zaposlenog")).isNull())
            f.clear();
    };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.tabOstalaPrimanjaStalnoZaposlenih"), t);
}

// ---- constants ----

void KonstAfterInsert(db::Dataset& ds)
{
    TPodaciF* p = PodaciF();
    // The row is stored in a table shared with other lists, and this value makes it one of the
    // constants.
    ds[QStringLiteral("Sifrarnik")].setValue(QStringLiteral("Konstante"));
    // Without the main data module there is no active year to read, and the year stays empty.
    if (p)
        ds[QStringLiteral("Godina")].setValue(p->Option(QStringLiteral("Tren akt god")));
    // Rates that are not entered count as 0 rather than empty. A column that the dataset does not
    // have is passed over, so the list can name more columns than a given table offers.
    for (const char* c : {"Prosecna zarada", "Prosecna zarada u priv", "Cena rada za nejjedn rad", "Rad za praz",
                          "Rad nocu", "Rad duzi od rv", "Dod teren", "Dod minuli", "Bolovanje", "Porez na dohodak",
                          "Porez na fon zarada", "PIO", "Zdravstvo", "Zaposljavanje", "Bene PIO 2", "Bene PIO 3",
                          "Bene PIO 4", "Bene PIO 6", "Kom Bgd", "Kom Srb", "Kom Yu", "Bol30 PIO", "Bol30 Zapos",
                          "Poro PIO", "Poro zdrav", "Poro zapos", "Inval zdrav", "Porodiljsko",
                          "Bolovanje preko 30 dana", "Sindikat"})
        if (db::Field* f = ds.findField(u(c)))
            f->setValue(0.0);
    // The one default that is not 0: an advance of 50 percent.
    if (db::Field* f = ds.findField(QStringLiteral("ProcAkontacije")))
        f->setValue(50.0);
}

// The constants table belongs to another owner, so the handler captures nothing of this module. If
// the table is not registered, nothing is installed.
void TZaposleniDM::installKonst()
{
    // The list's own numbering (next "Sifra Gla" among all constants rows) runs
    // first, then the defaults.
    if (db::Dataset* k = podaci.DataSet(QStringLiteral("Konst")))
        chain(k->afterInsert, [](db::Dataset& ds) { KonstAfterInsert(ds); });
}

} // namespace hr
