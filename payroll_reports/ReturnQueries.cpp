/*
 * Builds the datasets behind the returns, registers them with the program's data module and offers
 * two readers, a person search and the yearly PPP list. Statements are kept as numbered lines, so
 * a reader replaces a line by index, sets the parameters and opens the query. Sums that come from
 * other tables are filled in by calculated-field handlers, mostly from lookups that are read at
 * the first row and dropped before the next opening or refresh. Inserting or removing a statement
 * line therefore shifts the indexes that readers depend on.
 */
#include "payroll_reports/ReturnQueries.h"

#include <memory>
#include <optional>
#include <vector>
#include <QDate>
#include <QHash>
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Values.h"
#include "payroll_reports/ReturnFields.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace payroll_reports {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const QString kPersonsSelect =
    QStringLiteral("select distinct \"JMBG\" as \"jmbg\", \"Prezime\" as \"prezime\", \"Ime\" as \"ime\", "
                   "\"Kucna adresa\", \"PB\", \"MestoSt\" from Zaposleni");
const QString kPersonsStatus = QStringLiteral("where \"Status\" in ('autor', 'stalno zaposlen')");
const QString kPersonsOrder = QStringLiteral("order by \"prezime\", \"ime\", \"jmbg\"");

QString text(const db::Dataset& ds, const char* field) { return ds[u(field)].value().toString(); }

core::Currency money(const QVariant& v) { return v.isNull() ? core::Currency() : core::Currency::fromDouble(v.toDouble()); }

using FT = db::FieldType;

// The employee lines and the payroll join the certificate and the PPP list share (lines 0-13).
QStringList staffSumsHead()
{
    return {QStringLiteral("select"),
            QStringLiteral("z.\"Prezime\", z.\"Sifra\" as \"sifra\","),
            QStringLiteral("z.\"Ime\","),
            QStringLiteral("z.\"JMBG\","),
            QStringLiteral("z.\"Kucna adresa\","),
            QStringLiteral("money_sum(o.\"OsnovicaPorez\") as \"BrutoZar\","),
            QStringLiteral("money_sum(o.\"23\") as \"PorezZar\","),
            QStringLiteral("money_sum(o.\"PIO\") as \"PIOZar\","),
            QStringLiteral("money_sum(o.\"Zdrav\") as \"ZdravZar\","),
            QStringLiteral("money_sum(o.\"Zapo\") as \"ZapoZar\""),
            QStringLiteral("from Zaposleni z"),
            QStringLiteral("left join ObraunStal o"),
            QStringLiteral("on ("),
            QStringLiteral("o.\"Sif zaposlenog\" = z.\"Sifra\"")};
}

const char* const kStaffSums[] = {"BrutoZar", "PorezZar", "PIOZar", "ZdravZar", "ZapoZar"};

void addCalculated(db::Query& q, std::initializer_list<const char*> names, FT type)
{
    for (const char* n : names)
        q.addCalculated(u(n), type);
}

// Names are paired with the sums by position: bruto, porez, pio, zdrav, zapo. The reference to an
// array of five makes the compiler reject a list of another length.
void setSums(db::Dataset& ds, const char* const (&names)[5], const ReturnSums& v)
{
    const core::Currency* c[] = {&v.bruto, &v.porez, &v.pio, &v.zdrav, &v.zapo};
    for (int i = 0; i < 5; ++i)
        ds[u(names[i])].setAsCurrency(*c[i]);
}

// The same pairing as setSums, for calculated fields declared as FT::Number instead of FT::Money.
void setFloats(db::Dataset& ds, const char* const (&names)[5], const ReturnSums& v)
{
    const core::Currency* c[] = {&v.bruto, &v.porez, &v.pio, &v.zdrav, &v.zapo};
    for (int i = 0; i < 5; ++i)
        ds[u(names[i])].setAsFloat(c[i]->toDouble());
}

const char* const kOst[] = {"BrutoOst", "PorezOst", "PIOOst", "ZdravOst", "ZapoOst"};
const char* const kNak[] = {"BrutoNak", "PorezNak", "PIONak", "ZdravNak", "ZapoNak"};

int intParam(const db::Dataset& ds, const char* name)
{
    // The cast is unchecked, so ds must really be a db::Query; that holds in the handlers below,
    // which are set on queries.
    return int(static_cast<const db::Query&>(ds).param(u(name)).toLongLong());
}

// A PPP-PO query of PPP_PD (lines 0-6); its readers put the kinds in line 3
// and the person in line 4.
db::Query* pppPoQuery(TPodaciF& podaci, QObject* parent, const char* name)
{
    auto* q = new db::Query(podaci.Godina, parent);
    q->setObjectName(u(name));
    // Grouping includes "strSifraVrstaPrimanja", so a person with two kinds of income gets two
    // rows.
    q->setSql({QStringLiteral("select \"StrIdentifikacijaLica\", \"strPrezime\", \"strIme\", \"strPrebivaliste\", "
                              "\"strSifraVrstaPrimanja\","),
               QStringLiteral("money_sum(\"DblBruto\") as \"SUM OF DblBruto\", money_sum(\"DblOsnPorez\") as \"SUM OF DblOsnPorez\", "
                              "money_sum(\"DblPorez\") as \"SUM OF DblPorez\", money_sum(\"DblPIO\") as \"SUM OF DblPIO\", "
                              "money_sum(\"DblZdr\") as \"SUM OF DblZdr\", money_sum(\"DblZapo\") as \"SUM OF DblZapo\","),
               QStringLiteral("money_sum(\"DblPIOPosl\") as \"SUM OF DblPIOPosl\", money_sum(\"DblZdrPosl\") as \"SUM OF DblZdrPosl\", "
                              "money_sum(\"DblZapoPosl\") as \"SUM OF DblZapoPosl\", "
                              "money_sum(\"DblPorOlaksice\") as \"SUM OF DblPorOlaksice\""),
               QStringLiteral("from PPP_PD where \"IntVrsta\" = 0"),
               QStringLiteral("and \"StrIdentifikacijaLica\" = ''"),
               QStringLiteral("group by \"IntVrstaIdentifikatora\", \"StrIdentifikacijaLica\", \"strPrezime\", \"strIme\", "
                              "\"strPrebivaliste\", \"strSifraVrstaPrimanja\" "
                              "order by \"strPrezime\", \"strIme\", \"strSifraVrstaPrimanja\""),
               QString()});
    addCalculated(*q, {"dblDoprZap", "dblDoprPosl"}, FT::Number);
    // the fields of the two totals, resolved at the first row after each opening
    auto fields = std::make_shared<std::vector<db::Field*>>();
    // Pointers from an earlier opening must not be used after the fields are built again, so the
    // list is emptied first.
    q->beforeOpen = [fields](db::Dataset&) { fields->clear(); };
    q->onCalcFields = [fields](db::Dataset& ds) {
        if (fields->empty())
            for (const char* n : {"SUM OF DblPIO", "SUM OF DblZdr", "SUM OF DblZapo", "SUM OF DblPIOPosl",
                                  "SUM OF DblZdrPosl", "SUM OF DblZapoPosl", "dblDoprZap", "dblDoprPosl"})
                fields->push_back(&ds.fieldByName(u(n)));
        // Positions follow the name list above: 0 to 2 are summed into 6 (dblDoprZap), 3 to 5 into
        // 7 (dblDoprPosl). The addition is done in Currency and converted once, so 10.10 + 5.20 +
        // 0.30 does not gather binary rounding errors on the way.
        const std::vector<db::Field*>& f = *fields;
        f[6]->setAsFloat((f[0]->asCurrency() + f[1]->asCurrency() + f[2]->asCurrency()).toDouble());
        f[7]->setAsFloat((f[3]->asCurrency() + f[4]->asCurrency() + f[5]->asCurrency()).toDouble());
    };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.") + u(name), q, TPodaciF::Opening::ByOwner);
    return q;
}

} // namespace

QString M4YearLine()
{
    // For 2024 this takes month -1 and months 1 to 12 of 2024, and month 0 of 2025. The
    // certificate differs: it counts month 0 in its own year and moves month 12 to the next.
    return QStringLiteral("where ((o.\"Godina\" = :Godina and o.\"Mesec\" <> 0) or "
                          "(o.\"Mesec\" = 0 and o.\"Godina\" = :Godina + 1))");
}

// What the calculated fields read of other tables, once per opening of their
// query (each reset when it opens or refreshes): per employee code.
struct TReturnQueriesDM::Lookups {
    // The member order matches the string list of firstRows, from which the authors lookup fills
    // it by position.
    struct Person { QString jmbg, ime, prezime, adresa, opstina; };
    std::optional<QHash<QString, QString>> municipality;                       // PPPSql
    std::optional<QHash<QString, ReturnSums>> pppOther;                        // PPPSql
    // The first amount is the benefit base, the second the PIO on it.
    std::optional<QHash<QString, std::pair<core::Currency, core::Currency>>> m4Benefits;   // M4
    std::optional<QHash<QString, Person>> authors;                             // qPPP_PO_VRO_Neto
};

namespace {

// Without a connected Stalni database the result is empty, and the municipality names then come
// out blank instead of the query failing.
QHash<QString, QString> municipalityNames(TPodaciF& podaci)
{
    QHash<QString, QString> names;
    if (podaci.Stalni && podaci.Stalni->isConnected())
        for (const db::Row& r : podaci.Stalni->select(
                 QStringLiteral("select \"Sifra\", \"Naziv\" from Sifrarnici where \"Sifrarnik\" = 'Opstine'")))
            names.insert(r[0].toString(), r[1].toString());
    return names;
}

// The municipality of each person of a status, from the first register row of the code.
QHash<QString, QStringList> firstRows(TPodaciF& podaci, const QString& status)
{
    const QHash<QString, QString> names = municipalityNames(podaci);
    QHash<QString, QStringList> out;
    for (const db::Row& r : podaci.Firma->select(
             QStringLiteral("select \"Sifra\", \"JMBG\", \"Ime\", \"Prezime\", \"Kucna adresa\", \"Sifra opstine\" "
                            "from Zaposleni where \"Status\" = :st order by \"Record\""),
             {{QStringLiteral("st"), status}}))
        if (!out.contains(r[0].toString()))
            out.insert(r[0].toString(), {r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                                         names.value(r[5].toString())});
    return out;
}

} // namespace

// Looks in the current program and can return null, unlike ReturnQueriesOf, which looks in the
// program of the given module and throws.
TReturnQueriesDM* ReturnQueriesDM()
{
    return static_cast<TReturnQueriesDM*>(shell::CurrentProgram().Module(QStringLiteral("ReturnQueriesDM")));
}

TReturnQueriesDM& ReturnQueriesOf(TPodaciF& podaci)
{
    auto* dm = static_cast<TReturnQueriesDM*>(podaci.Program().Module(QStringLiteral("ReturnQueriesDM")));
    if (!dm)
        throw db::Refused(QStringLiteral("Modul podataka poreskih prijava nije otvoren."));
    return *dm;
}

// The handlers set here keep plain pointers to podaci and to the lookups, so podaci must outlive
// any use of these queries. The queries have this module as parent.
TReturnQueriesDM::TReturnQueriesDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("ReturnQueriesDM"));
    podaci.Program().SetModule(QStringLiteral("ReturnQueriesDM"), this);
    qSvaLica = new db::Query(podaci.Firma, this);
    qSvaLica->setObjectName(QStringLiteral("qSvaLica"));
    // Three lines, so that SearchPersons can supply the middle one again with a further condition.
    qSvaLica->setSql({kPersonsSelect, kPersonsStatus, kPersonsOrder});
    qSvaLica->addCalculated(QStringLiteral("ImeIPrezDispl"), db::FieldType::Alpha, 200);
    qSvaLica->addCalculated(QStringLiteral("AdresaDispl"), db::FieldType::Alpha, 200);
    // The separators are written even when a part is empty: with no address, PB and MestoSt,
    // AdresaDispl is a comma and two spaces.
    qSvaLica->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("ImeIPrezDispl")].setValue(text(ds, "ime") + u' ' + text(ds, "prezime"));
        ds[QStringLiteral("AdresaDispl")].setValue(text(ds, "Kucna adresa") + QStringLiteral(", ") + text(ds, "PB") + u' ' +
                                                   text(ds, "MestoSt"));
    };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.qSvaLica"), qSvaLica, TPodaciF::Opening::ByOwner);

    m_lookups = std::make_unique<Lookups>();
    // The handlers take the raw pointer; the object stays at the same address as long as the
    // module keeps m_lookups.
    Lookups* lk = m_lookups.get();
    TPodaciF* p = &podaci;

    // the annual tax certificate of one permanent employee
    PoreskaPotvrda = new db::Query(podaci.Firma, this);
    PoreskaPotvrda->setObjectName(QStringLiteral("PoreskaPotvrda"));
    {
        QStringList l = staffSumsHead();
        l << QStringLiteral("and ") + CertificateYearCondition() << QStringLiteral(")")
          << QStringLiteral("where z.\"Status\" = 'stalno zaposlen' and z.\"Sifra\" = :SifraZaposlenog")
          << QStringLiteral("group by z.\"Prezime\",") << QStringLiteral("z.\"Sifra\",") << QStringLiteral("z.\"Ime\",")
          << QStringLiteral("z.\"JMBG\", z.\"Kucna adresa\"") << QString();
        PoreskaPotvrda->setSql(l);
    }
    // Field types go with the setters in the handler: Long with setAsInteger, Money with
    // setAsCurrency, Number with setAsFloat.
    addCalculated(*PoreskaPotvrda, {"OstvareniPrihodi", "PriznatiTroskovi", "Osnovica", "Porez", "PIO", "Zdrav", "Zapo"},
                  FT::Long);
    addCalculated(*PoreskaPotvrda, {"BrutoOst", "PriznatiTroskoviOst", "PorezOst", "PIOOst", "ZdravOst", "ZapoOst"},
                  FT::Money);
    addCalculated(*PoreskaPotvrda, {"BrutoNak", "PorezNak", "PIONak", "ZdravNak", "ZapoNak"}, FT::Number);
    // The salary sums come from the row itself, and only benefits and other payments are read from
    // the database. Those reads run for each calculated row, which is bearable because the
    // statement is limited to one employee code. The totals come after both, since they add up all
    // three sources.
    PoreskaPotvrda->onCalcFields = [p](db::Dataset& ds) {
        TaxCertificateFigures f;
        f.salary = {ds[u("BrutoZar")].asCurrency(), ds[u("PorezZar")].asCurrency(), ds[u("PIOZar")].asCurrency(),
                    ds[u("ZdravZar")].asCurrency(), ds[u("ZapoZar")].asCurrency()};
        ReadCertificateBenefitsAndOther(*p->Firma, intParam(ds, "Godina"), text(ds, "sifra"), f);
        CertificateTotals(f);
        setSums(ds, kOst, f.other);
        ds[u("PriznatiTroskoviOst")].setAsCurrency(f.otherCosts);
        setFloats(ds, kNak, f.benefits);
        const std::pair<const char*, qint64> totals[] = {
            {"OstvareniPrihodi", f.ostvareniPrihodi}, {"PriznatiTroskovi", f.priznatiTroskovi}, {"Osnovica", f.osnovica},
            {"Porez", f.porez}, {"PIO", f.pio}, {"Zdrav", f.zdrav}, {"Zapo", f.zapo}};
        for (const auto& [name, v] : totals)
            ds[u(name)].setAsInteger(v);
    };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.PoreskaPotvrda"), PoreskaPotvrda, TPodaciF::Opening::ByOwner);

    // the yearly PPP list of the permanent staff
    PPPSql = new db::Query(podaci.Firma, this);
    PPPSql->setObjectName(QStringLiteral("PPPSql"));
    {
        QStringList l = staffSumsHead();
        // the hand-entered M4 rows (month -1) are no payments
        l << QStringLiteral("and o.\"Datum isplate\" >= :Od and o.\"Datum isplate\" < :Do and o.\"Mesec\" >= 0")
          << QStringLiteral(")") << QStringLiteral("where z.\"Status\" = 'stalno zaposlen'")
          << QStringLiteral("group by z.\"Prezime\", z.\"Ime\", z.\"JMBG\", z.\"Kucna adresa\", z.\"Sifra\"")
          << QStringLiteral("order by z.\"Ime\", z.\"Prezime\"");
        PPPSql->setSql(l);
    }
    PPPSql->addCalculated(QStringLiteral("Naziv opstine"), FT::Alpha, 150);
    addCalculated(*PPPSql, {"BrutoOst", "PorezOst", "PIOOst", "ZdravOst", "ZapoOst"}, FT::Money);
    addCalculated(*PPPSql, {"BrutoNak", "PorezNak", "PIONak", "ZdravNak", "ZapoNak"}, FT::Number);
    PPPSql->onCalcFields = [p, lk](db::Dataset& ds) {
        const QString code = text(ds, "sifra");
        // The first calculated row loads the municipalities of the whole staff, and later rows
        // only look up their code.
        if (!lk->municipality) {
            lk->municipality.emplace();
            const QHash<QString, QStringList> staff = firstRows(*p, QStringLiteral("stalno zaposlen"));
            for (auto i = staff.cbegin(); i != staff.cend(); ++i)
                lk->municipality->insert(i.key(), i.value().at(4));
        }
        // A code missing from the hash gives an empty name.
        ds[u("Naziv opstine")].setValue(lk->municipality->value(code));
        // One grouped statement serves all rows. It is read for the active year; :Od and :Do limit
        // only the payroll sums.
        if (!lk->pppOther)
            lk->pppOther = ReadPppOtherPaymentsByEmployee(*p->Firma, p->ActivatedYear());
        // An employee without other payments gets zero sums from the default value.
        setSums(ds, kOst, lk->pppOther->value(code));
        // the benefits of the PPP period are not part of the list
        setFloats(ds, kNak, ReturnSums{});
    };
    // Both events need the reset: a refresh calculates the rows again without a new opening, and
    // would otherwise show the old payments and municipalities.
    PPPSql->beforeOpen = PPPSql->beforeRefresh = [lk](db::Dataset&) {
        lk->municipality.reset();
        lk->pppOther.reset();
    };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.PPPSql"), PPPSql, TPodaciF::Opening::ByOwner);

    // the pension bases and contributions of the year
    M4 = new db::Query(podaci.Firma, this);
    M4->setObjectName(QStringLiteral("M4"));
    M4->setSql({QStringLiteral("select"), QStringLiteral("o.\"Sif zaposlenog\","),
                QStringLiteral("money_sum(coalesce(o.\"Osn\", 0) - coalesce(o.\"19\", 0)) as \"Osnovica\","),
                QStringLiteral("money_sum(o.\"19\") as \"OsnovicaNaknade\","),
                QStringLiteral("money_sum(coalesce(o.\"PIO\", 0) + coalesce(o.\"DblPIOPosl\", 0)) as \"PIO2\","),
                // a row without its two rates adds nothing to the PIO on benefits
                QStringLiteral("money_sum((o.\"DblPIOProcZ\" + o.\"DblPIOProcP\") / 100.0 * o.\"19\") as \"PIONaknade\""),
                QStringLiteral("from ObraunStal o"), M4YearLine(), QString(), QStringLiteral("group by o.\"Sif zaposlenog\""),
                QString(), QString(), QString(), QString(), QString(), QString()});
    addCalculated(*M4, {"PIONaknadeKonacan", "OsnovicaNaknadeKonacan"}, FT::Money);
    M4->addCalculated(QStringLiteral("PIO"), FT::Number);
    M4->onCalcFields = [p, lk](db::Dataset& ds) {
        // Loaded at the first row for all employees, over the same months as M4YearLine, so
        // payroll and benefits cover one period.
        if (!lk->m4Benefits) {
            // the benefit lines of the year and of month 0 of the next (December paid in January), each year once
            lk->m4Benefits.emplace();
            // The year is taken from the query's own :Godina, which must be set before opening.
            const int g = intParam(ds, "Godina");
            // The second sum doubles the rate: a base of 10000 with "dblPIOKOnst" 12.5 gives 10000
            // * 12.5 / 100 * 2 = 2500. The two year branches need their parentheses and the or,
            // because a line belongs to just one of them.
            for (const db::Row& r : p->Firma->select(
                     QStringLiteral("select l.\"StrSifra_Zaposlenog\", money_sum(l.\"OsnovicaDoprinosi\"), "
                                    "money_sum(l.\"OsnovicaDoprinosi\" * l.\"dblPIOKOnst\" / 100.0 * 2) "
                                    "from ObracunPrimanjaNaknadeStavke l join ObracunPrimanjaNaknadeGlavna h "
                                    "on h.\"Record\" = l.\"IntRecord_Glava\" where (h.\"IntGodina\" = :g and h.\"IntMesec\" <> 0) "
                                    "or (h.\"IntMesec\" = 0 and h.\"IntGodina\" = :gnext) group by l.\"StrSifra_Zaposlenog\""),
                     {{QStringLiteral("g"), g}, {QStringLiteral("gnext"), g + 1}}))
                lk->m4Benefits->insert(r[0].toString(), {money(r[1]), money(r[2])});
        }
        // An employee without benefit lines gets a pair of zero amounts.
        const auto b = lk->m4Benefits->value(text(ds, "Sif zaposlenog"));
        const core::Currency pioNaknade = ds[u("PIONaknade")].asCurrency();
        // "PIO2" includes the contribution on "19", which is taken out here and shown with the
        // benefits instead. With "PIO2" 10000, "PIONaknade" 2000 and 500 from the benefit lines,
        // "PIO" is 8000 and "PIONaknadeKonacan" 2500. The 500 is not subtracted, as it was never
        // in the payroll sum.
        ds[u("PIO")].setAsFloat((ds[u("PIO2")].asCurrency() - pioNaknade).toDouble());
        ds[u("OsnovicaNaknadeKonacan")].setAsCurrency(ds[u("OsnovicaNaknade")].asCurrency() + b.first);
        ds[u("PIONaknadeKonacan")].setAsCurrency(pioNaknade + b.second);
    };
    // A change of :Godina takes effect through this reset; without it the benefits of the year
    // read before would be added to the new payroll rows.
    M4->beforeOpen = M4->beforeRefresh = [lk](db::Dataset&) { lk->m4Benefits.reset(); };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.M4"), M4, TPodaciF::Opening::ByOwner);

    // Two datasets with the same starting statement, so that each can have its own kinds and
    // person set and be open beside the other.
    qPPP_PO_URO = pppPoQuery(podaci, this, "qPPP_PO_URO");
    qPPP_PO_VRO = pppPoQuery(podaci, this, "qPPP_PO_VRO");

    // the persons under contract with a net-pay reduction in the year
    qPPP_PO_VRO_Neto = new db::Query(podaci.Godina, this);
    qPPP_PO_VRO_Neto->setObjectName(QStringLiteral("qPPP_PO_VRO_Neto"));
    // The having clause leaves out persons whose deductions add up to zero or to null.
    qPPP_PO_VRO_Neto->setSql({QStringLiteral("select \"Sifra zaposlenog\", money_sum(\"DblOdbitak\") as \"dblOdbitak\""),
                              QStringLiteral("from UgovoriStavke"), QStringLiteral("group by \"Sifra zaposlenog\""),
                              QStringLiteral("having money_sum(\"DblOdbitak\") > 0"),
                              QStringLiteral("order by \"Sifra zaposlenog\"")});
    for (const char* f : {"strJMBG", "strIme", "strPrezime", "strAdresa", "strOpstina"})
        qPPP_PO_VRO_Neto->addCalculated(u(f), FT::Alpha, 150);
    addCalculated(*qPPP_PO_VRO_Neto, {"strImeIPrezimeDispl", "strPrebiuvaliste"}, FT::Alpha);
    // The statement gives only the code and the deduction; the personal data is looked up in the
    // register of podaci.Firma by that code, among persons with status "autor".
    qPPP_PO_VRO_Neto->onCalcFields = [p, lk](db::Dataset& ds) {
        if (!lk->authors) {
            lk->authors.emplace();
            const QHash<QString, QStringList> rows = firstRows(*p, QStringLiteral("autor"));
            // Positions 0 to 4 of the list go into Person in its member order.
            for (auto i = rows.cbegin(); i != rows.cend(); ++i)
                lk->authors->insert(i.key(), {i.value()[0], i.value()[1], i.value()[2], i.value()[3], i.value()[4]});
        }
        // A code without a register row gives empty strings, and the two joined display fields
        // then hold a single space.
        const Lookups::Person a = lk->authors->value(text(ds, "Sifra zaposlenog"));
        ds[u("strJMBG")].setValue(a.jmbg);
        ds[u("strIme")].setValue(a.ime);
        ds[u("strPrezime")].setValue(a.prezime);
        ds[u("strAdresa")].setValue(a.adresa);
        ds[u("strOpstina")].setValue(a.opstina);
        ds[u("strImeIPrezimeDispl")].setValue(a.ime + u' ' + a.prezime);
        ds[u("strPrebiuvaliste")].setValue(a.adresa + u' ' + a.opstina);
    };
    // Dropping the persons here makes a change in the register visible at the next opening or
    // refresh.
    qPPP_PO_VRO_Neto->beforeOpen = qPPP_PO_VRO_Neto->beforeRefresh = [lk](db::Dataset&) { lk->authors.reset(); };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.qPPP_PO_VRO_Neto"), qPPP_PO_VRO_Neto,
                           TPodaciF::Opening::ByOwner);
}

TReturnQueriesDM::~TReturnQueriesDM()
{
    // Clears the entry only while it still points to this object, so another module registered
    // under the name is not removed.
    if (shell::CurrentProgram().Module(QStringLiteral("ReturnQueriesDM")) == this)
        shell::CurrentProgram().SetModule(QStringLiteral("ReturnQueriesDM"), nullptr);
}

// Replaces the whole statement each time, so a search does not build on the condition of the one
// before.
void SearchPersons(db::Query& q, PersonColumn column, const QString& text)
{
    QString where = kPersonsStatus;
    if (!text.isEmpty()) {
        // A column name cannot be a bound parameter, so it is put into the text, but only from
        // these three fixed names. Both sides go through sr_upper, which makes the match ignore
        // letter case, and the escape clause names the backslash as the escape character of the
        // pattern.
        const char* c = column == PersonColumn::Surname ? "Prezime" : column == PersonColumn::Name ? "Ime" : "JMBG";
        where += QStringLiteral(" and sr_upper(\"%1\") like sr_upper(:trazi) escape '\\'").arg(QLatin1String(c));
    }
    q.setSql({kPersonsSelect, where, kPersonsOrder});
    // Removes :trazi of an earlier search, which the statement for an empty text no longer
    // contains.
    q.clearParams();
    if (!text.isEmpty())
        q.setParam(QStringLiteral("trazi"), db::likePrefix(text));
    q.open();
}

// Works on the module's shared PPPSql: whatever was open there is closed, and the new where line
// and parameters remain after the return. Throws db::Refused when the module is not there.
QList<PppStaffRow> PppStaffList(TPodaciF& podaci, int year, Residents residents, const QString* workUnit)
{
    db::Query& q = *ReturnQueriesOf(podaci).PPPSql;
    QString where = QStringLiteral("where z.\"Status\" = 'stalno zaposlen'");
    // Only a null pointer means all work units; an empty string is still compared as a code.
    if (workUnit)
        where += QStringLiteral(" and z.\"Sifra radne jedinice\" = :rj");
    // A null "Rezident" satisfies neither comparison, so such an employee appears only with
    // Residents::All.
    if (residents == Residents::Residents)
        where += QStringLiteral(" and z.\"Rezident\" = 1");
    else if (residents == Residents::NonResidents)
        where += QStringLiteral(" and z.\"Rezident\" = 0");
    q.close();
    // Conditions on z belong in this line, since they choose employees. A condition on o here
    // would drop those without payroll rows, whom the left join keeps.
    q.setSqlLine(16, where);
    q.clearParams();
    // The end is exclusive: for 2024 the range runs from 1 January 2024 to before 1 January 2025,
    // so 31 December is included whatever its time part.
    q.setParam(QStringLiteral("Od"), QDate(year, 1, 1));
    q.setParam(QStringLiteral("Do"), QDate(year + 1, 1, 1));
    if (workUnit)
        q.setParam(QStringLiteral("rj"), *workUnit);
    q.open();
    QList<PppStaffRow> out;
    // the fields resolved once, read on every row
    const auto f = [&q](const char* name) { return &q.fieldByName(u(name)); };
    // Resolved after open and used only until the close below. The order of both arrays must match
    // the target arrays t and c in the loop, because values are copied by position.
    db::Field* const texts[] = {f("sifra"), f("Ime"), f("Prezime"), f("JMBG"), f("Kucna adresa"), f("Naziv opstine")};
    db::Field* const sums[] = {f("BrutoZar"), f("PorezZar"), f("PIOZar"), f("ZdravZar"), f("ZapoZar"),
                               f("BrutoOst"), f("PorezOst"), f("PIOOst"), f("ZdravOst"), f("ZapoOst")};
    for (q.first(); !q.eof(); q.next()) {
        PppStaffRow p;
        QString* t[] = {&p.code, &p.name, &p.surname, &p.jmbg, &p.address, &p.municipality};
        for (int i = 0; i < 6; ++i)
            *t[i] = texts[i]->value().toString();
        // Ten targets in the order of sums: five for the payroll, then five for the other
        // payments. A new field needs an entry in both arrays and a higher loop limit.
        core::Currency* c[] = {&p.grossPay, &p.taxPay, &p.pioPay, &p.healthPay, &p.unemploymentPay,
                               &p.grossOther, &p.taxOther, &p.pioOther, &p.healthOther, &p.unemploymentOther};
        for (int i = 0; i < 10; ++i)
            *c[i] = sums[i]->asCurrency();
        out << p;
    }
    // The rows hold their own copies of the values, so the dataset can be closed before they are
    // returned.
    q.close();
    return out;
}

} // namespace payroll_reports
