/*
 * Keeps the incoming invoices of a year, final and advance, with their VAT lines and the links by
 * which a final invoice settles advances. Three header datasets stand on the one table UlazRacGla,
 * and the line and link datasets follow them by Record. Field events shape the record being
 * edited, while the whileWriting rules read the stored rows again inside the write, so a booking
 * or link made elsewhere meanwhile is noticed. Displayed totals come from SumsOf, which sees
 * stored rows, so headers are refreshed after a line or link changes. A payment date on a booked
 * invoice goes through RecordPayment or ClearPayment, and MakePaymentOrder turns the total into a
 * payment order.
 */
#include "commerce/IncomingInvoices.h"

#include <cmath>
#include <QScopeGuard>
#include "shell/IsibRegister.h"
#include "payments/OrderWriter.h"
#include "platform/core/Encoding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/FieldCaption.h"
#include "shell/Declarations.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace commerce {

namespace {

using core::Currency;
using db::Dataset;
using db::FieldType;
using db::TableDef;

QString str(const Dataset& ds, const char* f) { return QString(ds.fieldByName(QString::fromLatin1(f)).asString()); }

// A null amount counts as zero, so missing rows in a sum do not need a case of their own.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// Null and 0 both mean not booked; a test for null alone would take a stored 0 for a booking.
bool linked(const QVariant& link) { return !link.isNull() && link.toLongLong() != 0; }

void setCalc(Dataset& ds, const char* f, const QVariant& v) { ds.fieldByName(QString::fromLatin1(f)).setValue(v); }

// A column's field declared before the table opens, for its rules.
db::Field& column(db::Table& t, const char* name, FieldType type, int size = 0)
{
    const QString n = QString::fromLatin1(name);
    // The field may already exist because another rule added it. It is then reused as it stands,
    // and the type and size passed in count just for a new field.
    if (db::Field* f = t.findField(n))
        return *f;
    return t.addField(n, type, size);
}

// A lookup of a code list by Sifra, when the list exists in this build.
void lookup(db::Table& t, TPodaciF& p, const char* name, int size, const char* dataset, const char* key,
            const char* result, const char* lookupKey = "Sifra")
{
    // Without the code list no field is created at all. Code that reads such a name must therefore
    // ask findField first, as the calculated fields below do.
    if (Dataset* ds = p.DataSet(QString::fromLatin1(dataset)))
        t.addLookup(QString::fromLatin1(name), FieldType::Alpha, size, ds, QString::fromLatin1(key),
                    QString::fromLatin1(lookupKey), QString::fromLatin1(result));
}

// A code whose name lookup finds nothing is emptied; the required check then
// refuses the post.
void clearUnknown(db::Table& t, const char* code, const char* name)
{
    // When the list was absent, lookup() made no name field. Installing the check then would have
    // nothing to compare with, so codes are accepted as typed.
    if (!t.findField(QString::fromLatin1(name)))
        return;
    const QString n = QString::fromLatin1(name);
    db::Field* f0 = t.findField(QString::fromLatin1(code));
    if (!f0)
        return;
    // The name is captured by value because the handler outlives this call. Clearing the code may
    // raise the change event again; the null test in the handler ends that second round.
    f0->onChange = [n](db::Field& f) {
        if (!f.isNull() && f.dataset().fieldByName(n).isNull())
            f.clear();
    };
}

// `found` keeps a deleted invoice apart from one not yet booked, since both would show two null
// links.
struct StoredHeader {
    bool found = false;
    QVariant recFinRac, recFinPla;
};

// Reads the booking links from the database and not from a dataset's buffer, which may have been
// loaded before another workstation booked the invoice.
StoredHeader storedHeader(db::Database& year, const QVariant& record)
{
    StoredHeader h;
    const QList<db::Row> rows = year.select(
        QStringLiteral("SELECT \"RecFin_rac\", \"RecFin_pla\" FROM UlazRacGla WHERE \"Record\" = :r"),
        {{QStringLiteral("r"), record}});
    if (!rows.isEmpty()) {
        h.found = true;
        h.recFinRac = rows.first().value(0);
        h.recFinPla = rows.first().value(1);
    }
    return h;
}

const QString kBooked = QStringLiteral(
    "Racun je proknjizen (napravljen je prednalog racuna ili placanja), pa njegova izmena, odnosno brisanje nije "
    "dozvoljeno. Operacija nije izvrsena.");

// A line or link may be written only while its invoice is there and not booked.
void refuseUnlessHeaderOpen(db::Database& year, const QVariant& recGla)
{
    // One booking link is enough to refuse: an invoice with its invoice order booked and its
    // payment still open accepts no line or link. The exception is thrown inside the write and
    // stops it. Deleting a line or link passes through here too.
    const StoredHeader h = storedHeader(year, recGla);
    if (!h.found)
        throw db::Refused(QStringLiteral("Racun kome stavka pripada je u medjuvremenu obrisan. Stavka nije upisana."));
    if (linked(h.recFinRac) || linked(h.recFinPla))
        throw db::Refused(kBooked);
}

// The advance invoices a number may name for the final invoice of that
// supplier, kind and sub-kind of supply: those not named by another link.
qint64 admissibleAdvances(db::Database& year, const QVariant& supplier, const QVariant& kind, const QVariant& subKind,
                          const QVariant& number, const QVariant& linkRecord)
{
    // IS is used for supplier and kinds so that two nulls match, which "=" would not allow. The
    // link being written is left out by its Record, so saving it again does not collide with
    // itself. For a new link that Record is null, "IS NOT null" holds for all stored links, and
    // any of them naming the number blocks it. The result is a count; 0 means the number cannot be
    // used.
    return year
        .scalar(QStringLiteral(
                    "SELECT count(*) FROM UlazRacGla g WHERE g.\"Vrsta\" = 'avans' COLLATE NOCASE "
                    "AND g.\"Sifra_dobavljaca\" IS :s AND g.\"Vrsta_prometa\" IS :vp AND g.\"Podvrsta_promata\" IS :pp "
                    "AND g.\"Broj_ulaznog_racuna\" = :b AND NOT EXISTS (SELECT 1 FROM UlazRacAvs a WHERE "
                    "a.\"Broj_avansnog_racuna\" = g.\"Broj_ulaznog_racuna\" AND a.\"Record\" IS NOT :l)"),
                {{QStringLiteral("s"), supplier},
                 {QStringLiteral("vp"), kind},
                 {QStringLiteral("pp"), subKind},
                 {QStringLiteral("b"), number},
                 {QStringLiteral("l"), linkRecord}})
        .toLongLong();
}

// The settled advances of the invoice h: advance invoices of its supplier
// whose numbers its links name.
const char* const kAdvancesOfH =
    "a.\"Vrsta\" = 'avans' COLLATE NOCASE AND a.\"Sifra_dobavljaca\" IS h.\"Sifra_dobavljaca\" AND "
    "a.\"Broj_ulaznog_racuna\" IN (SELECT l.\"Broj_avansnog_racuna\" FROM UlazRacAvs l WHERE l.\"RecGla\" = h.\"Record\")";

// Module type and record identify the requests of one invoice, so adding and removing must build
// them alike. The description is left unset for a null number, which is what the removal passes.
shell::RequestSource requestSource(bool advance, const QVariant& record, const QString& number)
{
    shell::RequestSource s;
    s.moduleType = advance ? 11 : 10;
    s.refId = record;
    if (!number.isNull())
        s.description = (advance ? QStringLiteral("Avansni racun broj: ") : QStringLiteral("Ulazni racun broj: ")) + number;
    return s;
}

} // namespace

// Both kinds of invoice share this table, told apart by Vrsta. Iznos_za_uplatu is the base without
// VAT, whatever its name suggests: SumsOf reads it as the base and takes the VAT from UlazRacPor.
// A non-zero RecFin_rac or RecFin_pla marks the invoice or its payment as booked and closes the
// record.
TableDef UlazRacGlaTable()
{
    return TableDef::named(QStringLiteral("UlazRacGla"))
        .autoInc()
        .integer(QStringLiteral("Broj"), true)
        .alpha(QStringLiteral("Vrsta"), 50)
        .alpha(QStringLiteral("Broj_ulaznog_racuna"), 50, true)
        .date(QStringLiteral("Datum_racuna"), true)
        .date(QStringLiteral("Datum_dospeca"), true)
        .date(QStringLiteral("Datum_placanja"))
        .alpha(QStringLiteral("Sifra_dobavljaca"), 25, true)
        .alpha(QStringLiteral("Vrsta_prometa"), 150)
        .alpha(QStringLiteral("Podvrsta_promata"), 150)
        .alpha(QStringLiteral("Namena_fakture"), 150)
        .alpha(QStringLiteral("Sifra_namene_fakture"), 25)
        .money(QStringLiteral("Iznos_za_uplatu"), true)
        .integer(QStringLiteral("Broj_kalkulacije_ulaza"))
        .alpha(QStringLiteral("Opis"), 255)
        .alpha(QStringLiteral("Sifra_izvora_finansiranja"), 25, true)
        .alpha(QStringLiteral("Sifra_podizvora_finan"), 25, true)
        .alpha(QStringLiteral("Ek4"), 20)
        .alpha(QStringLiteral("Ek2"), 20)
        .integer(QStringLiteral("RecFin_rac"))
        .integer(QStringLiteral("RecFin_pla"))
        .integer(QStringLiteral("DnNal"))
        .index(QStringLiteral("ISort"), {QStringLiteral("Broj")})
        .index(QStringLiteral("Datum"), {QStringLiteral("Datum_racuna")})
        .index(QStringLiteral("Broj_ulaznog_racuna"), {QStringLiteral("Broj_ulaznog_racuna")})
        .index(QStringLiteral("RecFin_rac"), {QStringLiteral("RecFin_rac")})
        .index(QStringLiteral("RecFin_pla"), {QStringLiteral("RecFin_pla")})
        .index(QStringLiteral("DnNal"), {QStringLiteral("DnNal")});
}

// The rate is stored with the line, so a later change in the tax list does not by itself alter an
// invoice already entered. The Por columns are 0 or 1 and derived: beforePost in installLineRules
// rewrites them from the rate, the deductible mark and the class, so values set by hand are lost
// on the next post.
TableDef UlazRacPorTable()
{
    return TableDef::named(QStringLiteral("UlazRacPor"))
        .autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Sifra_poreza"), 25, true)
        .money(QStringLiteral("Iznos"), true)
        .number(QStringLiteral("PDV_Stopa"))
        .logical(QStringLiteral("Moze_se_odbiti"))
        .alpha(QStringLiteral("Sifra_ekonomske_klas"), 25)
        .integer(QStringLiteral("PorOpsta"))
        .integer(QStringLiteral("PorPosebna"))
        .integer(QStringLiteral("PorPoljop"))
        .integer(QStringLiteral("PorCl29"))
        .integer(QStringLiteral("PorCl30Sa"))
        .integer(QStringLiteral("PorCl30Bez"))
        .integer(QStringLiteral("PorCl30SaIBez"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
}

// The link names its advance by invoice number, not by Record. A number alone does not tell
// suppliers apart, which is why the queries that follow a link also compare the supplier.
TableDef UlazRacAvsTable()
{
    return TableDef::named(QStringLiteral("UlazRacAvs"))
        .autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Broj_avansnog_racuna"), 50, true)
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")})
        .index(QStringLiteral("Broj"), {QStringLiteral("Broj_avansnog_racuna")});
}

void RegisterIncomingInvoiceTables()
{
    // A table already declared under the same name is kept as it is, so a repeated call adds
    // nothing.
    for (const TableDef& t : {UlazRacGlaTable(), UlazRacPorTable(), UlazRacAvsTable()})
        if (!db::declaredTable(db::DatabaseKind::Godina, t.name))
            db::registerTable(db::DatabaseKind::Godina, t);
}

// The rate marks are exact comparisons, which work because these whole numbers have exact double
// values; a rate of 12 sets none of the three. The other marks do not depend on the rate: 20, not
// deductible and "91" gives opsta, cl29 and cl30Sa together.
VatLineMarkers MarkersOf(double rate, bool deductible, const QString& podEkoKlas)
{
    VatLineMarkers m;
    m.opsta = rate == 18 || rate == 20;
    m.posebna = rate == 8 || rate == 10;
    m.poljop = rate == 5;
    m.cl29 = !deductible;
    m.cl30Sa = podEkoKlas == QLatin1String("91");
    m.cl30Bez = podEkoKlas == QLatin1String("92");
    m.cl30SaIBez = podEkoKlas == QLatin1String("93");
    return m;
}

// The invoice's total ("Svega": its base and its VAT lines) with this line, as the
// file holds the rest now: past the money range the invoice could no longer be
// shown, printed or booked.
void refuseTotalPastTheRange(db::Database& year, const db::Dataset& line)
{
    // The line's stored version is left out by its Record and its new amount is added afterwards,
    // so an edit is not counted twice. With a base of 100, other lines of 15 and this line changed
    // from 20 to 25, the total tested is 115 + 25 = 140. A new line has a null Record, so no
    // stored line is left out.
    const QList<db::Row> rows = year.select(
        QStringLiteral("SELECT coalesce((SELECT \"Iznos_za_uplatu\" FROM UlazRacGla WHERE \"Record\" = :g), 0) + "
                       "coalesce((SELECT sum(\"Iznos\") FROM UlazRacPor WHERE \"RecGla\" = :g AND \"Record\" IS NOT :r), 0)"),
        {{QStringLiteral("g"), line[QStringLiteral("RecGla")].value()}, {QStringLiteral("r"), line[QStringLiteral("Record")].value()}});
    const double total = rows.value(0).value(0).toDouble() + line[QStringLiteral("Iznos")].asFloat();
    // Written as "not below the limit" so that a NaN is refused as well; fabs applies the same
    // limit to negative totals.
    if (!(std::fabs(total) < db::kMoneyLimit))
        throw db::Refused(QStringLiteral("Ukupna naknada sa PDV racuna bi sa ovim iznosom (\"%1\") bila izvan opsega iznosa "
                                         "(najvise 549.755.813.887,9999); stavka nije upisana.")
                              .arg(ui::fieldCaption(line[QStringLiteral("Iznos")])));
}

// Gathers an invoice's base and VAT, and for a final invoice also the base and VAT of the advances
// it settles. A line whose Moze_se_odbiti is null counts in the whole VAT but in neither the
// deductible nor the non-deductible part, because the query asks for exactly 1 and exactly 0.
InvoiceSums SumsOf(db::Database& year, qint64 record)
{
    InvoiceSums s;
    // Built once. The one arg() call fills all three %1 places with the same advance condition,
    // which relies on the aliases a for the advance and h for the invoice; renaming either breaks
    // the query.
    static const QString sql = QStringLiteral(
        "SELECT h.\"Vrsta\", h.\"Iznos_za_uplatu\", "
        "(SELECT money_sum(p.\"Iznos\") FROM UlazRacPor p WHERE p.\"RecGla\" = h.\"Record\"), "
        "(SELECT money_sum(p.\"Iznos\") FROM UlazRacPor p WHERE p.\"RecGla\" = h.\"Record\" AND p.\"Moze_se_odbiti\" = 1), "
        "(SELECT money_sum(p.\"Iznos\") FROM UlazRacPor p WHERE p.\"RecGla\" = h.\"Record\" AND p.\"Moze_se_odbiti\" = 0), "
        "(SELECT money_sum(a.\"Iznos_za_uplatu\") FROM UlazRacGla a WHERE %1), "
        "(SELECT money_sum(p.\"Iznos\") FROM UlazRacGla a JOIN UlazRacPor p ON p.\"RecGla\" = a.\"Record\" "
        "WHERE p.\"Moze_se_odbiti\" = 1 AND %1), "
        "(SELECT money_sum(p.\"Iznos\") FROM UlazRacGla a JOIN UlazRacPor p ON p.\"RecGla\" = a.\"Record\" "
        "WHERE p.\"Moze_se_odbiti\" = 0 AND %1) "
        "FROM UlazRacGla h WHERE h.\"Record\" = :r").arg(QLatin1String(kAdvancesOfH));
    const QList<db::Row> rows = year.select(sql,
        {{QStringLiteral("r"), record}});
    // An invoice not yet stored has no row and yields the sums as constructed. The header's
    // onCalcFields counts on this when it adds the base from the edit buffer.
    if (rows.isEmpty())
        return s;
    const db::Row& r = rows.first();
    s.advance = r.value(0).toString().compare(kAdvanceInvoice, Qt::CaseInsensitive) == 0;
    s.base = money(r.value(1));
    s.t = money(r.value(2));
    s.d = money(r.value(3));
    s.n = money(r.value(4));
    // The query looks for linked advances whatever the kind, but an advance settles none, so those
    // columns are taken over for final invoices alone.
    if (!s.advance) {
        s.ab = money(r.value(5));
        s.ad = money(r.value(6));
        s.an = money(r.value(7));
    }
    return s;
}

// Works back from VAT to base. VAT of 33.33 at 18 is 333300 ten-thousandths; divided by 18 this is
// 18516.67, cut to 18516 hundredths, a base of 185.16. Rounding before the first cast keeps a
// double lying just under a whole number from losing a unit. Lines with a null, zero or negative
// rate add nothing. The cut falls on each line, not on the sum, so the result may differ slightly
// from the entered base.
Currency ImpliedBase(db::Database& year, qint64 record)
{
    // Each line's base in hundredths, cut: amount in ten-thousandths / rate.
    const QVariant cents = year.scalar(
        QStringLiteral("SELECT sum(CASE WHEN \"PDV_Stopa\" > 0 THEN CAST(CAST(round(\"Iznos\" * 10000) AS INTEGER) / "
                       "\"PDV_Stopa\" AS INTEGER) ELSE 0 END) FROM UlazRacPor WHERE \"RecGla\" = :r"),
        {{QStringLiteral("r"), record}});
    // Hundredths times 100 give the ten-thousandths of Currency's raw value: 18516 becomes
    // 1851600. With no lines the sum is null, which converts to 0.
    return Currency::fromRaw(cents.toLongLong() * 100);
}

QString BookedMark(const QVariant& link) { return linked(link) ? QStringLiteral("Da") : QStringLiteral("Ne"); }

// The cast is unchecked and rests on the constructor having registered a TUlazRacDM under exactly
// this name.
TUlazRacDM* UlazRacDM()
{
    return static_cast<TUlazRacDM*>(shell::CurrentProgram().Module(QStringLiteral("UlazRacDM")));
}

namespace {

// These are the object names given in the constructor. Registration finds the tables by them and
// the destructor withdraws the same list, so a new dataset has to be added here, with the same
// spelling, and in Places().
const char* const kDatasets[] = {"UlazRacGla", "AvsUlazRacGla", "KnjiUlazRac", "UlazRacPor", "AvsUlazRacPor",
                                 "IzvUlazRacPor", "UlazRacAvs", "IzvUlazRacAvs"};

// The registered names carry the prefix TdmDorvDataModule, not this class's name; whoever asks
// TPodaciF for one of these datasets needs the prefixed form.
QString qualified(const char* name) { return QStringLiteral("TdmDorvDataModule.") + QString::fromLatin1(name); }

} // namespace

// Builds headers first, then their data sources, then the details that follow those sources, then
// the rules, and registers last. The rule handlers reach the tables through the members of this
// object, so they see the finished set when they run.
TUlazRacDM::TUlazRacDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("UlazRacDM"));
    const auto header = [&](const char* name, const QString& filter) {
        auto* t = new db::Table(p.Godina, QStringLiteral("UlazRacGla"), this);
        t->setObjectName(QString::fromLatin1(name));
        t->setIndexName(QStringLiteral("ISort"));
        t->setFilterOptions(db::FilterOption::CaseInsensitive);
        if (!filter.isEmpty()) {
            // The filter ignores letter case, matching the NOCASE comparison of Vrsta in the SQL
            // above. Without it a differently cased "Avans" would count as an advance in the sums
            // yet be absent from the list.
            t->setFilter(filter);
            t->setFiltered(true);
        }
        return t;
    };
    UlazRacGla = header("UlazRacGla", QStringLiteral("Vrsta='konacan'"));
    AvsUlazRacGla = header("AvsUlazRacGla", QStringLiteral("Vrsta='avans'"));
    // No filter: this dataset shows final and advance invoices together, so its rules must tell
    // them apart record by record.
    KnjiUlazRac = header("KnjiUlazRac", QString());
    UlazRacGlaS = new db::DataSource(UlazRacGla, this);
    UlazRacGlaS->setObjectName(QStringLiteral("UlazRacGlaS"));
    AvsUlazRacGlaS = new db::DataSource(AvsUlazRacGla, this);
    AvsUlazRacGlaS->setObjectName(QStringLiteral("AvsUlazRacGlaS"));
    KnjiUlazRacS = new db::DataSource(KnjiUlazRac, this);
    KnjiUlazRacS->setObjectName(QStringLiteral("KnjiUlazRacS"));

    // A detail shows the rows whose RecGla, the column of index RG, equals the master's Record.
    // Changing the index without the master field would break that pairing.
    const auto detail = [&](const char* name, const char* table, db::DataSource* master) {
        auto* t = new db::Table(p.Godina, QString::fromLatin1(table), this);
        t->setObjectName(QString::fromLatin1(name));
        t->setIndexName(QStringLiteral("RG"));
        t->setMasterSource(master);
        t->setMasterFields(QStringLiteral("Record"));
        return t;
    };
    UlazRacPor = detail("UlazRacPor", "UlazRacPor", UlazRacGlaS);
    AvsUlazRacPor = detail("AvsUlazRacPor", "UlazRacPor", AvsUlazRacGlaS);
    IzvUlazRacPor = detail("IzvUlazRacPor", "UlazRacPor", KnjiUlazRacS);
    UlazRacAvs = detail("UlazRacAvs", "UlazRacAvs", UlazRacGlaS);
    IzvUlazRacAvs = detail("IzvUlazRacAvs", "UlazRacAvs", UlazRacGlaS);

    // Header rules come before link rules, because the links look up "moze se odbiti", "nemoze se
    // odbiti" and "Svega" in AvsUlazRacGla, and those calculated fields exist only once its header
    // rules are installed.
    installHeaderRules(*UlazRacGla, false);
    installHeaderRules(*AvsUlazRacGla, true);
    installKnjiRules(*KnjiUlazRac);
    installLineRules(*UlazRacPor, false);
    installLineRules(*AvsUlazRacPor, true);
    installLinkRules(*UlazRacAvs);
    installLinkRules(*IzvUlazRacAvs);
    // Reports read these lines as stored; only the tax's name is shown.
    lookup(*IzvUlazRacPor, p, "Naziv_poreza", 200, "Porezi", "Sifra_poreza", "Naziv");

    for (const char* n : kDatasets)
        p.RegisterDataset(qualified(n), findChild<db::Table*>(QString::fromLatin1(n), Qt::FindDirectChildrenOnly));
    // Done last, so that UlazRacDM() hands out a module whose datasets and rules are complete.
    p.Program().SetModule(QStringLiteral("UlazRacDM"), this);
}

// Place numbers follow from the order of this list: it starts at 260 and steps by 10, so
// UlazRacPor gets 270 and IzvUlazRacAvs 330. Inserting a name shifts those after it. A master
// stands before its details.
QList<shell::ActivatedDataset> TUlazRacDM::Places()
{
    QList<shell::ActivatedDataset> places;
    int place = 260;
    for (const char* n : {"UlazRacGla", "UlazRacPor", "UlazRacAvs", "AvsUlazRacGla", "AvsUlazRacPor", "KnjiUlazRac",
                          "IzvUlazRacPor", "IzvUlazRacAvs"}) {
        places.append({qualified(n), place});
        place += 10;
    }
    return places;
}

// Withdraws the module and its datasets from the shared registers first. The tables are child
// objects that Qt deletes after this body has run, so pointers left registered would dangle.
// PodaciF() may already be gone at shutdown, hence the test.
TUlazRacDM::~TUlazRacDM()
{
    shell::Program::Forget(this);
    if (TPodaciF* p = PodaciF())
        for (const char* n : kDatasets)
            p->RegisterDataset(qualified(n), nullptr);
}

// Called after a line or link is stored or deleted, because the header totals are computed from
// stored rows and would otherwise show the old sums. A header in edit or insert is left alone so
// that the user's entries are not disturbed, and an empty list has no record to refresh.
void TUlazRacDM::refreshHeaders()
{
    for (db::Table* t : {UlazRacGla, AvsUlazRacGla})
        if (t->active() && t->state() == db::DataSetState::Browse && !t->isEmpty())
            t->refreshRecord(false);
}

// Shared by final and advance invoices; `advance` drops the purpose of the invoice, which is
// required for final invoices only, and selects the Vrsta of new records. The lookups come first
// because clearUnknown further down needs the supplier's name field to exist.
void TUlazRacDM::installHeaderRules(db::Table& t, bool advance)
{
    TPodaciF& p = podaci;
    lookup(t, p, "Naziv_dobavljaca", 200, "ImeFirme", "Sifra_dobavljaca", "KomNaz3");
    if (Dataset* firms = p.DataSet(QStringLiteral("ImeFirme"))) {
        t.addLookup(QStringLiteral("PIB"), FieldType::Alpha, 50, firms, QStringLiteral("Sifra_dobavljaca"),
                    QStringLiteral("Sifra"), QStringLiteral("PIB"));
        t.addLookup(QStringLiteral("PDV_obveznik"), FieldType::Logical, 0, firms, QStringLiteral("Sifra_dobavljaca"),
                    QStringLiteral("Sifra"), QStringLiteral("PDV"));
    }
    if (!advance)
        lookup(t, p, "Naziv_namene_fakture", 200, "TdmDorvDataModule.VrUlFakt", "Sifra_namene_fakture", "Naziv");
    lookup(t, p, "Naziv_izvora_finansiranja", 200, "TdmDorvDataModule.IzvFinan", "Sifra_izvora_finansiranja", "Naziv");
    lookup(t, p, "Naziv_podizvora_finan", 200, "TdmDorvDataModule.PodizvFinan", "Sifra_podizvora_finan", "Naziv");
    lookup(t, p, "Ek4Displ", 200, "Konta", "Ek4", "Naziv", "Konto");
    lookup(t, p, "Ek2Displ", 200, "Konta", "Ek2", "Naziv", "Konto");
    t.addCalculated(QStringLiteral("moze se odbiti"), FieldType::Money).setDisplayLabel(QStringLiteral("Iznos PDV koji se moze odbiti  "));
    t.addCalculated(QStringLiteral("nemoze se odbiti"), FieldType::Money)
        .setDisplayLabel(QStringLiteral("Iznos PDV koji se nemoze odbiti  "));
    t.addCalculated(QStringLiteral("Svega"), FieldType::Money).setDisplayLabel(QStringLiteral("Ukupna naknada sa PDV"));
    t.addCalculated(QStringLiteral("KnjiRac"), FieldType::Alpha, 4).setDisplayLabel(QStringLiteral("K.R."));
    t.addCalculated(QStringLiteral("KnjiPla"), FieldType::Alpha, 4).setDisplayLabel(QStringLiteral("K.Pl."));
    if (!advance)
        t.addField(QStringLiteral("Sifra_namene_fakture"), FieldType::Alpha, 25).setRequired(true);

    t.afterInsert = [advance](Dataset& ds) {
        ds[QStringLiteral("Broj")].assignNextKey();
        // Setting the date raises the change handler below, which copies it into Datum_dospeca, so
        // both required dates of a new invoice are filled.
        ds[QStringLiteral("Datum_racuna")].setValue(QDate::currentDate());
        ds[QStringLiteral("Iznos_za_uplatu")].setAsCurrency(Currency());
        ds[QStringLiteral("Vrsta_prometa")] = QStringLiteral("promet dobara");
        ds[QStringLiteral("Podvrsta_promata")] = QStringLiteral("domaci oporezivi promet");
        // Must agree with the dataset's filter, or the new record would drop out of its own list
        // once stored.
        ds[QStringLiteral("Vrsta")] = advance ? kAdvanceInvoice : kFinalInvoice;
        if (!advance)
            ds[QStringLiteral("Sifra_namene_fakture")] = QStringLiteral("001");
    };
    // A changed invoice date overwrites the due date, including one entered by hand, so the due
    // date is best entered second. Clearing the invoice date leaves the due date as it was.
    column(t, "Datum_racuna", FieldType::Date).onChange = [](db::Field& f) {
        if (!f.isNull())
            f.dataset()[QStringLiteral("Datum_dospeca")].setValue(f.value());
    };
    // Creates the field if need be, since clearUnknown silently does nothing when the code field
    // is missing.
    column(t, "Sifra_dobavljaca", FieldType::Alpha, 25).setRequired(true);
    clearUnknown(t, "Sifra_dobavljaca", "Naziv_dobavljaca");

    t.onCalcFields = [this](Dataset& ds) {
        // Runs a query each time the fields are calculated, and sees stored rows, not the edit
        // buffer.
        const InvoiceSums s = SumsOf(*podaci.Godina, ds[QStringLiteral("Record")].asInteger());
        setCalc(ds, "moze se odbiti", s.deductible().toDouble());
        setCalc(ds, "nemoze se odbiti", s.nonDeductible().toDouble());
        // A record not yet stored has no lines: its total is its base.
        const Currency base = ds[QStringLiteral("Iznos_za_uplatu")].asCurrency();
        // Replaces the stored base by the one being edited. Stored base 100 with VAT 20 gives a
        // total of 120; typing a base of 150 shows 120 - 100 + 150 = 170 before posting.
        setCalc(ds, "Svega", (s.total() - s.base + base).toDouble());
        const bool adv = str(ds, "Vrsta").compare(kAdvanceInvoice, Qt::CaseInsensitive) == 0;
        // A dash means the mark does not apply: an advance has no invoice booking to show, and an
        // invoice without a payment date has no payment to book. Otherwise the mark is "Da" or
        // "Ne".
        setCalc(ds, "KnjiRac", adv ? QStringLiteral("-") : BookedMark(ds[QStringLiteral("RecFin_rac")].value()));
        setCalc(ds, "KnjiPla", ds[QStringLiteral("Datum_placanja")].isNull()
                                   ? QStringLiteral("-")
                                   : BookedMark(ds[QStringLiteral("RecFin_pla")].value()));
    };

    // A booked invoice is neither changed nor deleted; once only its invoice is
    // booked, its payment date may still be recorded or cleared. Checked inside
    // the write, where no other workstation books it meanwhile.
    t.whileWriting = [this](Dataset& ds) {
        // A new record has no stored row and cannot have been booked yet.
        if (ds.state() == db::DataSetState::Insert)
            return;
        const StoredHeader h = storedHeader(*podaci.Godina, ds[QStringLiteral("Record")].value());
        if (!h.found)
            return;
        // A deletion reaches this handler with the dataset in Browse, an edit with it in Edit. The
        // line and link rules tell the two apart in the same way.
        const bool deleting = ds.state() == db::DataSetState::Browse;
        // With RecFin_rac set and RecFin_pla empty, deletion and an ordinary edit are refused,
        // while a post made by RecordPayment or ClearPayment passes. With RecFin_pla set, all of
        // them are refused.
        if (linked(h.recFinPla) || (linked(h.recFinRac) && (deleting || !m_paymentOnly)))
            throw db::Refused(kBooked);
        if (!deleting)
            return;
        // Its lines, its advance links and its two requests go with it.
        const QVariant record = ds[QStringLiteral("Record")].value();
        // Deletes by SQL inside the header's write, by the invoice's Record, so rows that a window
        // does not show go as well. The booking check above has to stand before this point.
        podaci.Godina->exec(QStringLiteral("DELETE FROM UlazRacPor WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), record}});
        podaci.Godina->exec(QStringLiteral("DELETE FROM UlazRacAvs WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), record}});
        const bool adv = str(ds, "Vrsta").compare(kAdvanceInvoice, Qt::CaseInsensitive) == 0;
        // Module type and record are enough to find the requests, so no number is passed.
        shell::RemoveRequests(*podaci.Godina, requestSource(adv, record, QString()));
    };
    // A new invoice's commitment and payment request are stored with it.
    t.afterWriting = [this](Dataset& ds, qint64 rowId) {
        // Requests are made once, when the invoice is inserted; later edits do not add them again.
        // The new row's id comes as an argument because the key is assigned by the insert itself.
        if (ds.state() != db::DataSetState::Insert)
            return;
        const bool adv = str(ds, "Vrsta").compare(kAdvanceInvoice, Qt::CaseInsensitive) == 0;
        shell::AddRequests(*podaci.Godina, requestSource(adv, rowId, str(ds, "Broj_ulaznog_racuna")));
    };
    // The details were removed by SQL behind the datasets' backs, so open ones are reloaded to
    // drop rows that no longer exist.
    t.afterDelete = [this](Dataset&) {
        for (db::Table* d : {UlazRacPor, AvsUlazRacPor, UlazRacAvs})
            if (d->active())
                d->refresh();
    };
}

// Serves the view of both kinds of invoice with names, settled advances and booking marks. It adds
// lookups, calculated fields and a refresh after posting, not the defaults and write rules of
// installHeaderRules.
void TUlazRacDM::installKnjiRules(db::Table& t)
{
    TPodaciF& p = podaci;
    lookup(t, p, "Naziv_dobavljaca", 200, "ImeFirme", "Sifra_dobavljaca", "KomNaz3");
    if (Dataset* firms = p.DataSet(QStringLiteral("ImeFirme"))) {
        t.addLookup(QStringLiteral("PIB"), FieldType::Alpha, 50, firms, QStringLiteral("Sifra_dobavljaca"),
                    QStringLiteral("Sifra"), QStringLiteral("PIB"));
        t.addLookup(QStringLiteral("PDV_obveznik"), FieldType::Logical, 0, firms, QStringLiteral("Sifra_dobavljaca"),
                    QStringLiteral("Sifra"), QStringLiteral("PDV"));
    }
    lookup(t, p, "Naziv_namene_fakture", 200, "TdmDorvDataModule.VrUlFakt", "Sifra_namene_fakture", "Naziv");
    lookup(t, p, "Konto_namena", 25, "TdmDorvDataModule.VrUlFakt", "Sifra_namene_fakture", "Konto");
    lookup(t, p, "strKontoNam", 25, "TdmDorvDataModule.VrUlFakt", "Sifra_namene_fakture", "Racun2");
    lookup(t, p, "Naziv_izvora_finansiranja", 200, "TdmDorvDataModule.IzvFinan", "Sifra_izvora_finansiranja", "Naziv");
    lookup(t, p, "Naziv_podizvora_finan", 200, "TdmDorvDataModule.PodizvFinan", "Sifra_podizvora_finan", "Naziv");
    for (const char* f : {"UkupnoAvansiSaPor", "UkupnoNaFakt", "Fakturisano", "AvansiNETO", "AvansiPor", "NetoRazlika",
                          "moze se odbiti", "nemoze se odbiti", "Svega"})
        t.addCalculated(QString::fromLatin1(f), FieldType::Money);
    for (const char* f : {"KomNaz_izvor_finan", "KomNaz_Podizvor_finan", "KomNaz_dobavljac"})
        t.addCalculated(QString::fromLatin1(f), FieldType::Alpha, 200);
    t.addCalculated(QStringLiteral("KnjiRac"), FieldType::Alpha, 4).setDisplayLabel(QStringLiteral("K.R."));
    t.addCalculated(QStringLiteral("KnjiPla"), FieldType::Alpha, 4).setDisplayLabel(QStringLiteral("K.P."));

    t.onCalcFields = [this](Dataset& ds) {
        // The total shown here is the stored one. Unlike in the header datasets, a base being
        // edited shows up after posting.
        const InvoiceSums s = SumsOf(*podaci.Godina, ds[QStringLiteral("Record")].asInteger());
        setCalc(ds, "Fakturisano", s.invoiced().toDouble());
        setCalc(ds, "UkupnoNaFakt", s.onInvoice().toDouble());
        setCalc(ds, "AvansiNETO", s.advancesNet().toDouble());
        setCalc(ds, "AvansiPor", s.ad.toDouble());
        setCalc(ds, "UkupnoAvansiSaPor", s.advancesWithVat().toDouble());
        setCalc(ds, "NetoRazlika", s.netDifference().toDouble());
        setCalc(ds, "moze se odbiti", s.deductible().toDouble());
        setCalc(ds, "nemoze se odbiti", s.nonDeductible().toDouble());
        setCalc(ds, "Svega", s.total().toDouble());
        setCalc(ds, "KnjiPla", ds[QStringLiteral("Datum_placanja")].isNull()
                                   ? QStringLiteral("-")
                                   : BookedMark(ds[QStringLiteral("RecFin_pla")].value()));
        setCalc(ds, "KnjiRac", s.advance ? QStringLiteral("-") : BookedMark(ds[QStringLiteral("RecFin_rac")].value()));
        // Joins code and name as "01 - Name", or gives the bare code when the list is absent or
        // holds no name for it. findField is asked first because fieldByName expects the field to
        // exist.
        const auto withName = [&](const char* code, const char* name) {
            const QString n = ds.findField(QString::fromLatin1(name)) ? str(ds, name) : QString();
            return n.isEmpty() ? str(ds, code) : str(ds, code) + QStringLiteral(" - ") + n;
        };
        setCalc(ds, "KomNaz_izvor_finan", withName("Sifra_izvora_finansiranja", "Naziv_izvora_finansiranja"));
        setCalc(ds, "KomNaz_Podizvor_finan", withName("Sifra_podizvora_finan", "Naziv_podizvora_finan"));
        setCalc(ds, "KomNaz_dobavljac",
                str(ds, "Sifra_dobavljaca") + QLatin1Char(' ') +
                    (ds.findField(QStringLiteral("Naziv_dobavljaca")) ? str(ds, "Naziv_dobavljaca") : QString()));
    };
    // The other two header datasets stand on the same table and would go on showing the old
    // record. One that is being edited is skipped, so that its changes are not lost to a reload.
    t.afterPost = [this](Dataset&) {
        for (db::Table* h : {AvsUlazRacGla, UlazRacGla})
            if (h->active() && h->state() == db::DataSetState::Browse)
                h->refresh();
    };
}

// Shared by the lines of final and advance invoices. For final invoices the economic class is
// required and tied to the deductible mark; for advances it is a plain optional column.
void TUlazRacDM::installLineRules(db::Table& t, bool advance)
{
    TPodaciF& p = podaci;
    lookup(t, p, "Naziv_poreza", 200, "Porezi", "Sifra_poreza", "Naziv");
    if (Dataset* taxes = p.DataSet(QStringLiteral("Porezi")))
        t.addLookup(QStringLiteral("Procenat"), FieldType::Number, 0, taxes, QStringLiteral("Sifra_poreza"),
                    QStringLiteral("Sifra"), QStringLiteral("Procenat"));
    lookup(t, p, "Naziv podekonomske klas", 200, "TdmDorvDataModule.PodEkoKlas", "Sifra_ekonomske_klas", "Naziv");
    t.addCalculated(QStringLiteral("KomNaz"), FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Porez"));
    if (!advance)
        t.addField(QStringLiteral("Sifra_ekonomske_klas"), FieldType::Alpha, 25).setRequired(true);

    t.afterInsert = [](Dataset& ds) { ds[QStringLiteral("Moze_se_odbiti")].setAsBoolean(true); };
    column(t, "Sifra_poreza", FieldType::Alpha, 25).setRequired(true);
    // The rate column must be present before the handler on Procenat below writes to it.
    column(t, "PDV_Stopa", FieldType::Number);
    if (advance)
        column(t, "Sifra_ekonomske_klas", FieldType::Alpha, 25);
    clearUnknown(t, "Sifra_poreza", "Naziv_poreza");
    clearUnknown(t, "Sifra_ekonomske_klas", "Naziv podekonomske klas");
    // Choosing a tax copies its rate from the tax list into the line. Equal values are not written
    // again, so a mere recalculation does not mark the line as changed. A tax without a rate
    // empties PDV_Stopa, which beforePost then refuses.
    if (db::Field* rate = t.findField(QStringLiteral("Procenat")))
        rate->onChange = [](db::Field& f) {
            db::Field& stored = f.dataset()[QStringLiteral("PDV_Stopa")];
            if (stored.value() != f.value())
                stored.setValue(f.value());
        };
    // Keeps the class in step with the mark: not deductible sets "00", deductible empties the
    // class so that the required check demands a choice. Since a new line starts as deductible, it
    // starts with no class.
    if (!advance)
        column(t, "Moze_se_odbiti", FieldType::Logical).onChange = [](db::Field& f) {
            db::Field& klas = f.dataset()[QStringLiteral("Sifra_ekonomske_klas")];
            if (f.asBoolean())
                klas.clear();
            else
                klas = QStringLiteral("00");
        };
    t.onCalcFields = [](Dataset& ds) {
        // Shows the name with the rate in brackets, or the name alone while no rate is known.
        const QString name = ds.findField(QStringLiteral("Naziv_poreza")) ? str(ds, "Naziv_poreza") : QString();
        const db::Field& rate = ds[QStringLiteral("PDV_Stopa")];
        setCalc(ds, "KomNaz", rate.isNull() ? name : name + QStringLiteral(" (") + QString(rate.asString()) + QStringLiteral(" %)"));
    };
    // Checks the rate and derives the marker columns just before storing, so they match the final
    // values whatever the order in which the fields were filled. A line with no tax at all is not
    // refused here; the required check on Sifra_poreza deals with that.
    t.beforePost = [](Dataset& ds) {
        // A rate is the line's own; a line without one would count in no column of the books.
        if (ds[QStringLiteral("PDV_Stopa")].isNull() && !ds[QStringLiteral("Sifra_poreza")].isNull())
            throw db::Refused(QStringLiteral("Porez \"%1\" nema stopu u popisu poreza, pa se stavka ne moze upisati. "
                                             "Upisite stopu u popis poreza ili izaberite drugi porez.")
                                  .arg(str(ds, "Sifra_poreza")));
        // The looked-up rate goes first, and the stored one serves when the tax list is absent or
        // gives no rate.
        const db::Field* looked = ds.findField(QStringLiteral("Procenat"));
        const double rate = looked && !looked->isNull() ? looked->asFloat() : ds[QStringLiteral("PDV_Stopa")].asFloat();
        const db::Field& deductible = ds[QStringLiteral("Moze_se_odbiti")];
        // An unset deductible mark counts as deductible. A line at 20, deductible, with class "91"
        // stores 1 in PorOpsta and PorCl30Sa and 0 in the other five.
        const VatLineMarkers m =
            MarkersOf(rate, deductible.isNull() || deductible.asBoolean(), str(ds, "Sifra_ekonomske_klas"));
        ds[QStringLiteral("PorOpsta")].setAsInteger(m.opsta);
        ds[QStringLiteral("PorPosebna")].setAsInteger(m.posebna);
        ds[QStringLiteral("PorPoljop")].setAsInteger(m.poljop);
        ds[QStringLiteral("PorCl29")].setAsInteger(deductible.isNull() ? 0 : m.cl29);
        ds[QStringLiteral("PorCl30Sa")].setAsInteger(m.cl30Sa);
        ds[QStringLiteral("PorCl30Bez")].setAsInteger(m.cl30Bez);
        ds[QStringLiteral("PorCl30SaIBez")].setAsInteger(m.cl30SaIBez);
    };
    // The booking check covers inserts, edits and deletions. The range check is skipped for a
    // deletion, whose amount is leaving the total and must not be added to it.
    t.whileWriting = [this](Dataset& ds) {
        refuseUnlessHeaderOpen(*podaci.Godina, ds[QStringLiteral("RecGla")].value());
        if (ds.state() != db::DataSetState::Browse)
            refuseTotalPastTheRange(*podaci.Godina, ds);
    };
    t.afterPost = [this](Dataset&) { refreshHeaders(); };
    t.afterDelete = [this](Dataset&) { refreshHeaders(); };
}

// Shows an advance's date and amounts beside the link by looking its number up in AvsUlazRacGla.
// That dataset is filtered to advances, so the number of a final invoice finds nothing here.
void TUlazRacDM::installLinkRules(db::Table& t)
{
    const auto advanceField = [&](const char* name, const char* column, FieldType type, const char* label) {
        t.addLookup(QString::fromLatin1(name), type, type == FieldType::Alpha ? 200 : 0, AvsUlazRacGla,
                    QStringLiteral("Broj_avansnog_racuna"), QStringLiteral("Broj_ulaznog_racuna"), QString::fromLatin1(column))
            .setDisplayLabel(QString::fromUtf8(label));
    };
    advanceField("Datum_racuna", "Datum_racuna", FieldType::Date, "Datum");
    advanceField("Iznos_bez_PDV", "Iznos_za_uplatu", FieldType::Money, "Izn. bez PDV");
    advanceField("moze se odbiti", "moze se odbiti", FieldType::Money, "PDV (za odb.)");
    advanceField("nemoze se odbiti", "nemoze se odbiti", FieldType::Money, "PDV (za ne odb.)");
    advanceField("Svega", "Svega", FieldType::Money, "Ukupno uplaaeno");
    column(t, "Broj_avansnog_racuna", FieldType::Alpha, 50).setRequired(true);
    t.fieldByName(QStringLiteral("Broj_avansnog_racuna")).setDisplayLabel(QStringLiteral("Br. avansnog rae."));

    // An advance is settled by one final invoice, of its own supplier and kind of supply.
    t.fieldByName(QStringLiteral("Broj_avansnog_racuna")).onChange = [this](db::Field& f) {
        if (f.isNull())
            return;
        // Compares with the header the user stands on, including values not yet posted. A number
        // that does not qualify is emptied, and the required check then stops the post.
        const db::Table& h = *UlazRacGla;
        if (admissibleAdvances(*podaci.Godina, h[QStringLiteral("Sifra_dobavljaca")].value(),
                               h[QStringLiteral("Vrsta_prometa")].value(), h[QStringLiteral("Podvrsta_promata")].value(),
                               f.value(), f.dataset()[QStringLiteral("Record")].value()) == 0)
            f.clear();
    };
    // Repeats the check made on entry, this time with the stored header and inside the write,
    // because another final invoice may have taken the advance since the number was typed. The
    // header is known to exist at the select, as refuseUnlessHeaderOpen has thrown otherwise.
    // Deleting a link needs just the booking check.
    t.whileWriting = [this](Dataset& ds) {
        refuseUnlessHeaderOpen(*podaci.Godina, ds[QStringLiteral("RecGla")].value());
        if (ds.state() == db::DataSetState::Browse)
            return;
        const QList<db::Row> h = podaci.Godina->select(
            QStringLiteral("SELECT \"Sifra_dobavljaca\", \"Vrsta_prometa\", \"Podvrsta_promata\" FROM UlazRacGla WHERE "
                           "\"Record\" = :r"),
            {{QStringLiteral("r"), ds[QStringLiteral("RecGla")].value()}});
        const db::Row header = h.value(0);
        if (admissibleAdvances(*podaci.Godina, header.value(0), header.value(1), header.value(2),
                               ds[QStringLiteral("Broj_avansnog_racuna")].value(), ds[QStringLiteral("Record")].value()) == 0)
            throw db::Refused(QStringLiteral("Avansni racun broj %1 je u medjuvremenu povezan sa drugim konacnim "
                                             "racunom ili nije racun istog dobavljaca. Stavka nije upisana.")
                                  .arg(str(ds, "Broj_avansnog_racuna")));
    };
    // A link changes which advances count for the final invoice, so the headers are read again as
    // after a line.
    t.afterPost = [this](Dataset&) { refreshHeaders(); };
    t.afterDelete = [this](Dataset&) { refreshHeaders(); };
}

// Raises m_paymentOnly for the length of one post, which lets whileWriting accept an invoice whose
// invoice order is booked. The dataset must stand on the invoice with no other change pending,
// since the flag covers the whole record and not the one field.
void TUlazRacDM::RecordPayment(db::Table& headers, const QDate& paid)
{
    m_paymentOnly = true;
    // Lowers the flag even when post() throws. Left up, it would let later ordinary edits of
    // booked invoices through.
    const auto reset = qScopeGuard([this] { m_paymentOnly = false; });
    headers.edit();
    headers[QStringLiteral("Datum_placanja")].setValue(paid);
    headers.post();
}

// The counterpart of RecordPayment under the same flag and the same conditions. Once the payment
// itself is booked, whileWriting refuses this too.
void TUlazRacDM::ClearPayment(db::Table& headers)
{
    m_paymentOnly = true;
    const auto reset = qScopeGuard([this] { m_paymentOnly = false; });
    headers.edit();
    headers[QStringLiteral("Datum_placanja")].clear();
    headers.post();
}

// Keeps one batch per invoice, found by its kind and the invoice's Broj, and one order in it. A
// second call for the same invoice therefore updates both instead of adding a second payment.
// Returns the Record of the batch.
qint64 TUlazRacDM::MakePaymentOrder(db::Dataset& header, const QString& payerAccount)
{
    db::Database& year = *podaci.Godina;
    const qint64 record = header[QStringLiteral("Record")].asInteger();
    const QString broj = QString::number(header[QStringLiteral("Broj")].asInteger());
    const QString supplier = str(header, "Sifra_dobavljaca");
    // The displayed name is the fallback recipient for a supplier missing from ImenikFirme.
    // Account, place and name then stay null, which matters for the update further down.
    QString primalac = header.findField(QStringLiteral("Naziv_dobavljaca")) ? str(header, "Naziv_dobavljaca") : QString();
    QVariant racun, mesto, naziv;
    const QList<db::Row> partner = podaci.Stalni->select(
        QStringLiteral("SELECT \"Naziv\", \"Kon Adresa\", \"Kon Grad\", \"Ziro racun\" FROM ImenikFirme WHERE \"Sifra\" = :s"),
        {{QStringLiteral("s"), supplier}});
    if (!partner.isEmpty()) {
        const db::Row& r = partner.first();
        primalac = r.value(0).toString() + QStringLiteral("\r\n") + r.value(1).toString() + QStringLiteral(", ") +
                   r.value(2).toString();
        racun = r.value(3);
        mesto = r.value(2);
        naziv = r.value(0);
    }
    const payments::FirmRecord firm = payments::ActiveFirm(podaci);
    const QString duznik = firm.naziv + QStringLiteral("\r\n") + firm.adresa + QStringLiteral(", ") + firm.mesto;

    qint64 batch = 0;
    // Batch and order are written together, so a failure in the order does not leave a batch
    // without one.
    db::inTransaction(year, [&] {
        // The invoice's total is read inside the write, as it stands.
        const double amount = db::moneyToStore(SumsOf(year, record).total(), QStringLiteral("Iznos"));
        // Every batch of the year, whatever a window's filter shows.
        batch = year.scalar(QStringLiteral("SELECT min(\"Record\") FROM virmaniGl WHERE \"Vrsta\" = :v AND \"Podvrsta\" = :p"),
                            {{QStringLiteral("v"), kInvoiceBatchKind}, {QStringLiteral("p"), broj}})
                    .toLongLong();
        // Values are cut to the lengths given here, so an overlong name or address is shortened.
        // One parameter set serves both the insert and the update; b is 0 when a batch is about to
        // be inserted.
        const db::Params batchValues{{QStringLiteral("d"), core::leftChars(duznik, 100)},
                                     {QStringLiteral("a"), core::leftChars(payerAccount, 50)},
                                     {QStringLiteral("m"), core::leftChars(firm.mesto, 100)},
                                     {QStringLiteral("v"), kInvoiceBatchKind},
                                     {QStringLiteral("p"), broj},
                                     {QStringLiteral("b"), batch}};
        // min() over no rows is null, which converts to 0 and means no batch exists yet.
        if (batch == 0) {
            year.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Podvrsta\", \"Duznik\", \"Racun_Duznik\", \"Mesto\") "
                                     "VALUES (:v, :p, :d, :a, :m)"),
                      batchValues);
            // Read straight after the insert, since the next insert on this connection would
            // replace the value.
            batch = year.lastInsertRowId();
        } else {
            year.exec(QStringLiteral("UPDATE virmaniGl SET \"Duznik\" = :d, \"Racun_Duznik\" = :a, \"Mesto\" = :m WHERE "
                                     "\"Record\" = :b AND \"Vrsta\" = :v AND \"Podvrsta\" = :p"),
                      batchValues);
        }
        // Takes the oldest order if the batch holds several; the others are not touched. A batch
        // just created has none, giving 0 and an insert.
        const qint64 order =
            year.scalar(QStringLiteral("SELECT min(\"Record\") FROM virmaniStavke WHERE \"RecGla\" = :b"), {{QStringLiteral("b"), batch}})
                .toLongLong();
        // Account, place and name stay null when unknown, and the update's coalesce then keeps
        // what the order already holds, such as an account entered by hand. An empty text is not
        // null and does overwrite.
        const db::Params orderValues{
            {QStringLiteral("b"), batch},
            {QStringLiteral("o"), order},
            {QStringLiteral("s"), QStringLiteral("Placanje roba i usluga")},
            {QStringLiteral("pr"), core::leftChars(primalac, 100)},
            {QStringLiteral("r"), racun.isNull() ? QVariant() : QVariant(core::leftChars(racun.toString(), 50))},
            {QStringLiteral("pm"), mesto.isNull() ? QVariant() : QVariant(core::leftChars(mesto.toString(), 100))},
            {QStringLiteral("pn"), naziv.isNull() ? QVariant() : QVariant(core::leftChars(naziv.toString(), 100))},
            {QStringLiteral("i"), amount},
            {QStringLiteral("d"), QDate::currentDate()}};
        if (order == 0)
            year.exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Svrha\", \"Primalac\", \"Racun\", "
                                     "\"strPrimalacMesto\", \"strPrimalacNaziv\", \"Iznos\", \"Datum\") "
                                     "VALUES (:b, :s, :pr, :r, :pm, :pn, :i, :d)"),
                      orderValues);
        else
            year.exec(QStringLiteral("UPDATE virmaniStavke SET \"Svrha\" = :s, \"Primalac\" = :pr, \"Racun\" = coalesce(:r, "
                                     "\"Racun\"), \"strPrimalacMesto\" = coalesce(:pm, \"strPrimalacMesto\"), "
                                     "\"strPrimalacNaziv\" = coalesce(:pn, \"strPrimalacNaziv\"), \"Iznos\" = :i, "
                                     "\"Datum\" = :d WHERE \"Record\" = :o AND \"RecGla\" = :b"),
                      orderValues);
    });
    // The rows were written by SQL, so open payment datasets are reloaded, after the transaction
    // has ended.
    for (const char* n : {"VirmaniGl", "Virmani"})
        if (db::Dataset* ds = podaci.DataSet(QString::fromLatin1(n)); ds && ds->active())
            ds->refresh();
    return batch;
}

} // namespace commerce
