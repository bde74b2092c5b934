/*
 * Builds the datasets behind outgoing invoices, advance invoices, their lines, deducted advances
 * and payments, and hangs the business rules on them as callbacks. A field's change fills in the
 * values that depend on it, the rules before a post or edit tell the user why something is
 * refused, and the rules inside the write read the file again and throw db::Refused if another
 * workstation got there first. Totals come from Figures, which sums the stored rows, so calculated
 * fields, payment guards and booking figures agree. Store, AddLines, CopyDispatchLines and
 * DeleteCurrent run these rules within a transaction. The two re-entry flags and the remembered
 * payment amount are shared by the callbacks.
 */
#include "commerce/Invoices.h"

#include <cmath>
#include "platform/core/Rounding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Declarations.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Services.h"

namespace commerce {

namespace {

using core::Currency;
using db::DataSetState;

QString s(const char* text) { return QString::fromUtf8(text); }

// A field that does not exist reads as an empty text. The lookups are only added when their source
// dataset is registered, so rules that read them go through here rather than through ds[...].
QString str(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(s(f));
    return x ? QString(x->asString()) : QString();
}

// Gives the existing field, or adds it, so that a rule or format can be attached either way. The
// type and size count only when the field has to be added.
db::Field& field(db::Dataset& ds, const char* name, db::FieldType type, int size = 0)
{
    if (db::Field* f = ds.findField(s(name)))
        return *f;
    return ds.addField(s(name), type, size);
}

// A null value becomes zero, which is what the sum over an invoice without lines or payments has
// to give.
Currency money(const QVariant& v) { return Currency::fromDouble(v.toDouble()); }

// A row of a booked header (its RecFin set) is neither changed nor deleted.
void refuseBookedHeader(const db::Table& header)
{
    // A closed or empty header lets the row pass here; the check inside the write still looks at
    // the stored header.
    if (header.active() && !header.isEmpty() && header.fieldByName(s("RecFin")).asInteger() >= 1) {
        shell::ShowNumberedMessage(2042, s("Greska"), 0);
        // The message comes first because the abort itself carries no text: Store and
        // DeleteCurrent catch it and just return false.
        db::abort();
    }
}

// Inside the write of a header's row: the header as the file holds it now.
// Deleted on another workstation it takes no new row; booked meanwhile it
// takes no change.
void checkHeaderInWrite(db::Database& year, const db::Dataset& row, const char* what)
{
    const QList<db::Row> head =
        year.select(s("select \"RecFin\" from RacGlava where \"Record\" = :r"), {{s("r"), row[s("RecGla")].value()}});
    // isEditing is true for an insert or a change and false for a delete. With the header gone a
    // post is refused, while deleting a leftover row may go on.
    if (head.isEmpty() && row.isEditing())
        throw db::Refused(s("Racun je u medjuvremenu obrisan (na drugoj radnoj stanici). %1").arg(s(what)));
    // A booked header refuses both posts and deletes, whatever the dataset on the screen still
    // shows in RecFin.
    if (!head.isEmpty() && head.first().value(0).toLongLong() >= 1)
        throw db::Refused(shell::NumberedMessageText(2042));
}

// A row being inserted has no stored Record yet and gets -1. In a condition such as "Record" <> :r
// this excludes no stored row, and the tests for rec > 0 skip the reading of a stored version.
qint64 ownRecord(const db::Dataset& ds)
{
    return ds.state() == DataSetState::Insert ? -1 : ds[s("Record")].asInteger();
}

// "Da" once a voucher draft booked the row.
QString bookedMark(const db::Dataset& ds, const char* link)
{
    return ds[s(link)].asInteger() >= 1 ? s("Da") : s("Ne");
}

// Without the source dataset no field is added at all, so the rules must be ready for a missing
// lookup: they use str or findField.
void lookup(db::Dataset& ds, TPodaciF& p, const char* name, db::FieldType type, int size, const char* dataset,
            const char* key, const char* lookupKey, const char* result)
{
    if (db::Dataset* from = p.DataSet(s(dataset)))
        ds.addLookup(s(name), type, size, from, s(key), s(lookupKey), s(result));
}

// The invoice's totals with this line, as the file holds its other lines now:
// past the money range no total of the invoice could be shown, printed or booked.
void refuseTotalPastTheRange(db::Database& year, const db::Dataset& line)
{
    // The line's own stored version is left out, because its new amount is added below. If the
    // others make 100 and this line is 3 x 20, the total tested is 160, not 160 plus the old
    // amount of the line.
    const QList<db::Row> others = year.select(
        s("select coalesce(sum(\"Kolicina\" * \"Prodajna cena\"), 0), coalesce(sum(\"Kolicina\" * "
          "\"Prodajna_cena_sa_PDV\"), 0) from RacStavke where \"RecGla\" = :g and \"Record\" <> :r"),
        {{s("g"), line[s("RecGla")].value()}, {s("r"), ownRecord(line)}});
    const double kol = line[s("Kolicina")].asFloat();
    const char* prices[] = {"Prodajna cena", "Prodajna_cena_sa_PDV"};
    for (int i = 0; i < 2; ++i) {
        const double total = others.first().value(i).toDouble() + kol * line[s(prices[i])].asFloat();
        // Written as a negated "less than" so that a result that is not a number is refused too; a
        // plain "greater or equal" would let it through.
        if (!(std::fabs(total) < db::kMoneyLimit))
            throw db::Refused(s("Zbir stavki racuna (\"%1\" x \"%2\") bi sa ovom stavkom bio izvan opsega iznosa "
                                "(najvise 549.755.813.887,9999); stavka nije upisana.")
                                  .arg(ui::fieldCaption(line[s("Kolicina")]), ui::fieldCaption(line[s(prices[i])])));
    }
}

const char kOverpaid1[] = "Iznos koji ste uneli prelazi potrebnu cifru za potpuno izmirenje obaveza po ovom racunu.";
const char kOverpaid2[] = "Program nije u mogucnosti da zapamti ovaj zapis.";
const char kOverpaid3[] = "U polje iznos bice uneta najveca moguca cifra.";

} // namespace

// An empty type counts as domestic. The third test looks for a part of the text; that part is ten
// characters long, the size of the "Tip drzave" lookup, so a name cut to that size is still
// recognised.
bool IsForeignType(const QString& tip)
{
    return tip == QLatin1String("strana") || tip == QLatin1String("Crna Gora") || tip.contains(s("Kosovo i M"));
}

// The cast is unchecked, so the name "RacuniDM" must be held only by an object of this class; the
// constructor registers it under that name as its last step.
TRacuniDM* RacuniDM()
{
    return static_cast<TRacuniDM*>(shell::CurrentProgram().Module(s("RacuniDM")));
}

// The order matters: tables and sources first, then the rules, then the registration. The rules
// copy table pointers when they are installed (the lines for the refresh after a delete, the
// header for the line rules, EvidPlacRac for the lookups of KnjiPlacUR), so a table made later
// would not be there to copy.
TRacuniDM::TRacuniDM(TPodaciF& p) : podaci(p)
{
    setObjectName(s("RacuniDM"));
    const auto table = [&](const char* name, const char* file) {
        auto* t = new db::Table(p.Godina, s(file), this);
        t->setObjectName(s(name));
        return t;
    };
    const auto source = [&](db::Dataset* ds, const char* name) {
        auto* src = new db::DataSource(ds, this);
        src->setObjectName(s(name));
        return src;
    };
    // A detail table shows only the rows of the master's current Record. "RG" is the index on the
    // column that holds the header's Record (RecGla, or RecRac for payments), so the link works
    // only with that index selected.
    const auto detail = [&](const char* name, const char* file, db::DataSource* master) {
        db::Table* t = table(name, file);
        t->setIndexName(s("RG"));
        t->setMasterSource(master);
        t->setMasterFields(s("Record"));
        return t;
    };
    // RacD and ProfD are two views of the same RacGlava, kept apart by the filter on Vrsta_racuna.
    // The kind written in afterInsert must match the filter, or a new header would drop out of its
    // own view.
    RacD = table("RacD", "RacGlava");
    RacD->setFilterOptions(db::FilterOption::CaseInsensitive);
    RacD->setFilter(s("[Vrsta_racuna]='racun'"));
    RacD->setFiltered(true);
    RacDS = source(RacD, "RacDS");
    RacS = detail("RacS", "RacStavke", RacDS);
    RacSS = source(RacS, "RacSS");
    RacAvans = detail("RacAvans", "RacAvans", RacDS);
    RacAvansS = source(RacAvans, "RacAvansS");

    ProfD = table("ProfD", "RacGlava");
    ProfD->setFilterOptions(db::FilterOption::CaseInsensitive);
    ProfD->setFilter(s("[Vrsta_racuna]='avans'"));
    ProfD->setFiltered(true);
    ProfDS = source(ProfD, "ProfDS");
    ProfS = detail("ProfS", "RacStavke", ProfDS);
    ProfSS = source(ProfS, "ProfSS");

    const auto vatQuery = [&](const char* name, db::DataSource* master) {
        auto* q = new db::Query(p.Godina, this);
        q->setObjectName(s(name));
        // One row for each rate: two lines at 20 percent, 2 x 100 and 1 x 50, give 40 + 10 = 50 of
        // VAT in the row of that rate. Only stored lines are counted.
        q->setSqlText(s("select \"PDV_stopa\", money_sum(\"Kolicina\" * \"Prodajna cena\" * \"PDV_stopa\" / 100) "
                        "as \"Iznos\" from RacStavke where \"RecGla\" = :Record group by \"PDV_stopa\" "
                        "order by \"PDV_stopa\""));
        q->setDataSource(master);
        // The header's Record; no rows while the header is not open yet.
        q->beforeOpen = [master](db::Dataset& ds) {
            auto& query = static_cast<db::Query&>(ds);
            // Parameters are cleared at each open, so a 0 set while the header was closed does not
            // stay behind once there is a current header.
            query.clearParams();
            if (!master->dataset()->active())
                query.setParam(s("Record"), 0);
        };
        q->addCalculated(s("KomNaz"), db::FieldType::Alpha, 80);
        q->addCalculated(s("Iznos PDV"), db::FieldType::Money);
        db::Dataset* header = master->dataset();
        q->onCalcFields = [header](db::Dataset& ds) {
            ds[s("KomNaz")] = s("Porez na dodatu vrednost po stopi od ") + QString(ds[s("PDV_stopa")].asString()) +
                              s("%:");
            // A foreign buyer's invoice carries no VAT: the summary agrees with its header.
            const bool foreign = header->findField(s("Tip drzave")) && IsForeignType(str(*header, "Tip drzave"));
            ds[s("Iznos PDV")].setAsCurrency(foreign ? Currency() : ds[s("Iznos")].asCurrency());
        };
        return q;
    };
    RacPorSQL = vatQuery("RacPorSQL", RacDS);
    ProfPorSQL = vatQuery("ProfPorSQL", ProfDS);

    // These tables have no filter on the kind, so booking and payments see invoices and advance
    // invoices together. They are separate from RacD and ProfD, so moving through them does not
    // move the current row there.
    KnjiRac = table("KnjiRac", "RacGlava");
    EvidPlacRac = table("EvidPlacRac", "RacGlava");
    EvidPlacRacS = source(EvidPlacRac, "EvidPlacRacS");
    EvidPlacRacSta = table("EvidPlacRacSta", "RacPlacanja");
    EvidPlacRacSta->setIndexName(s("RG"));
    EvidPlacRacSta->setMasterSource(EvidPlacRacS);
    EvidPlacRacSta->setMasterFields(s("Record"));
    EvidPlacRacSta->setObjectName(s("EvidPlacRacSta"));
    EvidPlacRacStaS = source(EvidPlacRacSta, "DoleS");
    KnjiPlacUR = table("KnjiPlacUR", "RacPlacanja");

    installHeaderRules(*RacD, false);
    installHeaderRules(*ProfD, true);
    installLineRules(*RacS, false);
    installLineRules(*ProfS, true);
    installAdvanceRules();
    installPaymentRules();
    installBookingFigures();

    for (db::Dataset* ds : {static_cast<db::Dataset*>(RacD), static_cast<db::Dataset*>(RacS),
                            static_cast<db::Dataset*>(RacAvans), static_cast<db::Dataset*>(RacPorSQL),
                            static_cast<db::Dataset*>(ProfPorSQL), static_cast<db::Dataset*>(ProfD),
                            static_cast<db::Dataset*>(ProfS)})
        p.RegisterDataset(ds->objectName(), ds);
    // The prefix is part of the registered name: Places and the destructor have to spell these
    // names the same way.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(KnjiRac), static_cast<db::Dataset*>(EvidPlacRac),
                            static_cast<db::Dataset*>(EvidPlacRacSta), static_cast<db::Dataset*>(KnjiPlacUR)})
        p.RegisterDataset(s("TdmDorvDataModule.") + ds->objectName(), ds);
    p.Program().SetModule(s("RacuniDM"), this);
}

TRacuniDM::~TRacuniDM()
{
    // The datasets were created with this object as their parent and go away with it, so the
    // program and the data module must first drop their pointers. If PodaciF() is already null
    // there is no register to clear. A dataset newly registered in the constructor needs its name
    // added to this list.
    shell::Program::Forget(this);
    if (TPodaciF* p = PodaciF()) {
        for (const char* n : {"RacD", "RacS", "RacAvans", "RacPorSQL", "ProfPorSQL", "ProfD",
                              "ProfS", "TdmDorvDataModule.KnjiRac", "TdmDorvDataModule.EvidPlacRac",
                              "TdmDorvDataModule.EvidPlacRacSta", "TdmDorvDataModule.KnjiPlacUR"})
            p->RegisterDataset(s(n), nullptr);
    }
}

// ------------------------------------------------------------------ figures

InvoiceFigures TRacuniDM::Figures(qint64 record) const
{
    // Each sum is a subselect of its own. Joining lines, advances and payments in one query would
    // multiply the rows: with three lines and two payments each payment would be counted three
    // times. The select gives a row even for a Record that does not exist, and its nulls then
    // become zero figures.
    InvoiceFigures f;
    const QList<db::Row> rows = podaci.Godina->select(
        s("select (select money_sum(\"Kolicina\" * \"Prodajna cena\") from RacStavke where \"RecGla\" = :r), "
          "(select money_sum(\"Kolicina\" * \"Prodajna_cena_sa_PDV\") from RacStavke where \"RecGla\" = :r), "
          "(select money_sum(\"Kolicina\" * \"Prodajna cena\" * \"PDV_stopa\" / 100) from RacStavke "
          "where \"RecGla\" = :r), "
          "(select money_sum(\"Ukupna_naknada\") from RacAvans where \"RecGla\" = :r), "
          "(select money_sum(\"Avans_bez_PDV\") from RacAvans where \"RecGla\" = :r), "
          "(select money_sum(\"Iznos\") from RacPlacanja where \"RecRac\" = :r), "
          "(select \"Sifra partnera\" from RacGlava where \"Record\" = :r)"),
        {{s("r"), record}});
    if (rows.isEmpty())
        return f;
    const db::Row& r = rows.first();
    f.base = money(r.value(0));
    f.withVat = money(r.value(1));
    f.vatByRate = money(r.value(2));
    f.advances = money(r.value(3));
    f.advancesBase = money(r.value(4));
    f.payments = money(r.value(5));
    const QString partner = r.value(6).toString();
    // The buyer's type is kept in another database (Stalni), so it takes a second query. Without a
    // buyer the invoice keeps the default of InvoiceFigures.
    if (!partner.isEmpty())
        f.foreign = IsForeignType(
            podaci.Stalni->scalar(s("select \"Tip\" from ImenikFirme where \"Sifra\" = :s"), {{s("s"), partner}})
                .toString());
    return f;
}

QList<shell::ActivatedDataset> TRacuniDM::Places()
{
    // The names must be those given to RegisterDataset in the constructor. ProfPorSQL stands ahead
    // of its master ProfD (470 against 480), which the query allows for: its beforeOpen gives no
    // rows while the header is closed.
    return {{s("TdmDorvDataModule.KnjiRac"), 420}, {s("RacD"), 430}, {s("RacS"), 440}, {s("RacAvans"), 450},
            {s("RacPorSQL"), 460}, {s("ProfPorSQL"), 470}, {s("ProfD"), 480}, {s("ProfS"), 490},
            {s("TdmDorvDataModule.EvidPlacRac"), 510}, {s("TdmDorvDataModule.EvidPlacRacSta"), 520},
            {s("TdmDorvDataModule.KnjiPlacUR"), 530}};
}

// An open table is refreshed first so that a header stored since then can be found. Once it is
// located, EvidPlacRacSta follows through the master link and shows its payments. False means
// there is no such header.
bool TRacuniDM::LocatePayments(qint64 record)
{
    if (!EvidPlacRac->active())
        EvidPlacRac->open();
    else
        EvidPlacRac->refresh();
    return EvidPlacRac->locate(s("Record"), record);
}

// The kind is read from the file and decides the figure: the full amount for an advance invoice,
// the amount payable for anything else, which includes a Record that is not found.
Currency TRacuniDM::RegisterAmount(qint64 record) const
{
    const InvoiceFigures f = Figures(record);
    const QString kind =
        podaci.Godina->scalar(s("select \"Vrsta_racuna\" from RacGlava where \"Record\" = :r"), {{s("r"), record}})
            .toString();
    return kind == kAdvance ? f.advanceTotal() : f.payable();
}

// With no firm open the answer is false, and the article rule then gives invoice lines a rate of
// 0.
bool TRacuniDM::VatPayer() const
{
    db::Dataset* firm = podaci.AktFirma;
    return firm && firm->active() && !firm->isEmpty() && firm->fieldByName(s("PDV_obveznik")).asBoolean();
}

TRacuniDM::ArticleClass TRacuniDM::Article(const QString& sifra) const
{
    ArticleClass a;
    if (sifra.isEmpty() || !podaci.Firma->isConnected())
        return a;
    // The left join keeps an article whose class is missing; it is then found, but without a tax
    // code. When a code occurs more than once the lowest Record wins, so the answer does not vary
    // between calls.
    const QList<db::Row> rows = podaci.Firma->select(
        s("select m.\"Naziv\", m.\"Status\", m.\"Sifra klase\", k.\"Sifra_poreza\", k.\"Akcizni proizvod\" "
          "from MatRob m left join KlasGlava k on k.\"Sifra\" = m.\"Sifra klase\" where m.\"Sifra\" = :s "
          "order by m.\"Record\", k.\"Record\" limit 1"),
        {{s("s"), sifra}});
    if (rows.isEmpty())
        return a;
    const db::Row& r = rows.first();
    // An article without a name counts as not found, and the line rule then clears its code.
    a.found = !r.value(0).toString().isEmpty();
    a.naziv = r.value(0).toString();
    a.status = r.value(1).toString();
    a.klasa = r.value(2).toString();
    a.excise = r.value(4).toBool();
    const QString tax = r.value(3).toString();
    if (!tax.isEmpty()) {
        const QVariant rate = podaci.Stalni->scalar(
            s("select \"Procenat\" from Sifrarnici where \"Sifrarnik\" = 'Porezi' and \"Sifra\" = :s"), {{s("s"), tax}});
        // rateFound keeps a real rate of 0 percent apart from a rate that is not in the code list,
        // since both would read as 0. The line rule leaves the rate empty in the second case.
        a.rateFound = !rate.isNull();
        a.rate = rate.toDouble();
    }
    return a;
}

// Gives zero when the year has no MatRobStanje table or no row for the article, so the caller gets
// a price of 0 and no error.
Currency TRacuniDM::PlannedPrice(const QString& sifra) const
{
    if (sifra.isEmpty() || !podaci.Godina->tableExists(s("MatRobStanje")))
        return {};
    return money(podaci.Godina->scalar(
        s("select \"Planirana prodajna cena\" from MatRobStanje where \"Sifra artikla\" = :s order by \"Record\" limit 1"),
        {{s("s"), sifra}}));
}

TRacuniDM::Asset TRacuniDM::FixedAsset(const QString& sifra) const
{
    Asset a;
    // The OS table need not exist in a firm's data; then no asset is found, and the line rule
    // clears the code that was entered.
    if (sifra.isEmpty() || !podaci.Firma->isConnected() || !podaci.Firma->tableExists(s("OS")))
        return a;
    const QList<db::Row> rows = podaci.Firma->select(
        s("select \"Naziv\", \"SifraJM\", \"ProcNabVr\", \"ProcOtpVr\" from OS where \"Sifra\" = :s order by \"Record\" limit 1"),
        {{s("s"), sifra}});
    if (rows.isEmpty())
        return a;
    a.found = true;
    a.naziv = rows.first().value(0).toString();
    a.jm = rows.first().value(1).toString();
    a.nabavna = money(rows.first().value(2));
    a.otpisana = money(rows.first().value(3));
    return a;
}

// ------------------------------------------------------------------ headers

bool TRacuniDM::dispatchTaken(const db::Dataset& ds) const
{
    // The warehouse is compared with IS because an empty one must match an empty one, which "="
    // would not do. The number is compared with "=", so an empty number matches nothing; callers
    // test for it first. The header's own Record is left out so that storing it again does not
    // count as a second use.
    return podaci.Godina
               ->scalar(s("select count(*) from RacGlava where \"Record\" <> :r and \"Otpremnica_broj\" = :b "
                          "and \"Optremnica_magacin\" IS :m"),
                        {{s("r"), ownRecord(ds)}, {s("b"), ds[s("Otpremnica_broj")].value()},
                         {s("m"), ds[s("Optremnica_magacin")].value()}})
               .toLongLong() > 0;
}

// Brings the header in line with its dispatch note, which decides the buyer. Clearing the number
// or setting the buyer fires their change rules, and these lead back here; the flag ends that
// second call at once.
void TRacuniDM::dispatchChanged(db::Dataset& ds)
{
    if (m_inDispatch)
        return;
    m_inDispatch = true;
    // The flag is reset on each way out, the early returns and an exception included. Left set, it
    // would silently switch the dispatch rule off from then on.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inDispatch};
    db::Field& number = ds[s("Otpremnica_broj")];
    if (number.isNull()) {
        ds[s("Optremnica_magacin")].clear();
        return;
    }
    const QList<db::Row> found = podaci.Godina->select(
        s("select \"Sifra partnera\" from MatRobGlava where \"Vrsta dokumenta\" = :v and \"Broj\" = :b "
          "and \"Sifra magacina\" IS :m order by \"Record\" limit 1"),
        {{s("v"), kDispatchKind}, {s("b"), number.value()}, {s("m"), ds[s("Optremnica_magacin")].value()}});
    // An unknown dispatch is not kept: number and warehouse are both emptied, so no header refers
    // to a note that is not in the file.
    if (found.isEmpty()) {
        number.clear();
        ds[s("Optremnica_magacin")].clear();
        return;
    }
    const QString partner = found.first().value(0).toString();
    // Written only when different, so the buyer's change rule does not run for nothing.
    if (partner != str(ds, "Sifra partnera"))
        ds[s("Sifra partnera")] = partner;
}

void TRacuniDM::exemptionText(db::Dataset& ds)
{
    if (!ds.isEditing() || !ds.findField(s("Tip drzave")))
        return;
    const QString tip = str(ds, "Tip drzave");
    // Any type that is filled in and not "domaca" gets the text, which is wider than
    // IsForeignType. It replaces what stood in the field; the comparison avoids writing the same
    // text again.
    if (!tip.isEmpty() && tip != QLatin1String("domaca") && str(ds, "Tekst posle stavki") != kExemptionText)
        ds[s("Tekst posle stavki")] = kExemptionText;
}

// One set of rules serves both header tables, and `advance` picks the differences: an advance
// invoice has no dispatch note or deducted advances, and it cannot be deleted while an invoice
// deducts it.
void TRacuniDM::installHeaderRules(db::Table& t, bool advance)
{
    TPodaciF& p = podaci;
    lookup(t, p, "Naziv partnera", db::FieldType::Alpha, 200, "ImeFirme", "Sifra partnera", "Sifra", "Naziv");
    lookup(t, p, "Adresa", db::FieldType::Alpha, 150, "ImeFirme", "Sifra partnera", "Sifra", "Kon Adresa");
    lookup(t, p, "Kon PTT broj", db::FieldType::Alpha, 15, "ImeFirme", "Sifra partnera", "Sifra", "Kon PTT broj");
    lookup(t, p, "Kon Grad", db::FieldType::Alpha, 100, "ImeFirme", "Sifra partnera", "Sifra", "Kon Grad");
    lookup(t, p, "PIB_partner", db::FieldType::Alpha, 30, "ImeFirme", "Sifra partnera", "Sifra", "PIB");
    lookup(t, p, "Tip drzave", db::FieldType::Alpha, 10, "ImeFirme", "Sifra partnera", "Sifra", "Tip");
    if (!advance)
        lookup(t, p, "PodVrsta", db::FieldType::Alpha, 10, "ImeFirme", "Sifra partnera", "Sifra", "Tip");
    lookup(t, p, "IsPublicSector", db::FieldType::Logical, 0, "ImeFirme", "Sifra partnera", "Sifra", "IsPublicSector");
    lookup(t, p, "PublicSectorCode", db::FieldType::Alpha, 20, "ImeFirme", "Sifra partnera", "Sifra",
           "PublicSectorCode");
    // The two tables know the same lookup under different names. The change rule further down
    // reads it by this name, so both places must use podekName.
    const char* podekName = advance ? "Naziv podeko klas" : "Naziv podekonomske klas";
    lookup(t, p, podekName, db::FieldType::Alpha, 200, "TdmDorvDataModule.PodEkoKlas", "Sifra_podekonomske_klas",
           "Sifra", "Naziv");
    lookup(t, p, "Ek4Displ", db::FieldType::Alpha, 200, "Konta", "Ek4", "Konto", "Naziv");
    lookup(t, p, "Ek2Displ", db::FieldType::Alpha, 200, "Konta", "Ek2", "Konto", "Naziv");
    if (!advance)
        lookup(t, p, "KomNaz_Otp_magacin", db::FieldType::Alpha, 200, "RadJed", "Optremnica_magacin", "Sifra", "Naziv");

    t.addCalculated(s("knji"), db::FieldType::Alpha, 2).setDisplayLabel(s("K.R."));
    t.addCalculated(s("Kon KomNaz"), db::FieldType::Alpha, 120);
    t.addCalculated(s("KomNaz Adresa"), db::FieldType::Alpha, 280);
    for (const char* m : {"Poreska osnovica", "PDV"})
        t.addCalculated(s(m), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    if (advance) {
        t.addCalculated(s("Ukupna naknada"), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    } else {
        t.addCalculated(s("Ranije placeno"), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
        t.addCalculated(s("Za uplatu"), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
        t.addCalculated(s("Datum DOP"), db::FieldType::Date);
        t.addCalculated(s("KnjiOtp"), db::FieldType::Alpha, 2).setDisplayLabel(s("K.O."));
        t.addCalculated(s("KomNaz Otp"), db::FieldType::Alpha, 80);
    }
    t.onCalcFields = [this, advance](db::Dataset& ds) {
        ds[s("knji")] = bookedMark(ds, "RecFin");
        const QString kon = str(ds, "Kon PTT broj") + QLatin1Char(' ') + str(ds, "Kon Grad");
        ds[s("Kon KomNaz")] = kon;
        const QString adresa = str(ds, "Adresa");
        // The separator is put in only when both parts exist. With neither postcode nor city, kon
        // is a single space and not empty, hence the comparison with " ".
        ds[s("KomNaz Adresa")] =
            !adresa.isEmpty() && kon != QLatin1String(" ") ? adresa + s(", ") + kon : adresa + kon;
        // A header not yet stored has no lines in the file, so its figures are zero and no query
        // is run.
        const qint64 rec = ds.state() == DataSetState::Insert ? -1 : ds[s("Record")].asInteger();
        InvoiceFigures f = rec > 0 ? Figures(rec) : InvoiceFigures{};
        // The buyer's type comes from the row on the screen and not from the stored one, so VAT
        // and totals follow a changed buyer before the header is posted.
        f.foreign = IsForeignType(str(ds, "Tip drzave"));
        ds[s("Poreska osnovica")].setAsCurrency(f.base);
        if (advance) {
            ds[s("PDV")].setAsCurrency(f.advanceVat());
            ds[s("Ukupna naknada")].setAsCurrency(f.advanceTotal());
            // The fields below were added to the invoice table only; going on for an advance
            // invoice would address fields it does not have.
            return;
        }
        ds[s("PDV")].setAsCurrency(f.invoiceVat());
        ds[s("Ranije placeno")].setAsCurrency(f.advances);
        ds[s("Za uplatu")].setAsCurrency(f.payable());
        QList<db::Row> dispatch;
        if (!ds[s("Otpremnica_broj")].isNull())
            dispatch = podaci.Godina->select(
                s("select \"Datum\", \"RecFin\" from MatRobGlava where \"Vrsta dokumenta\" = :v and \"Broj\" = :b "
                  "and \"Sifra magacina\" IS :m order by \"Record\" limit 1"),
                {{s("v"), kDispatchKind}, {s("b"), ds[s("Otpremnica_broj")].value()},
                 {s("m"), ds[s("Optremnica_magacin")].value()}});
        // A dash means there is no dispatch note to speak of, as against "Ne" for one that exists
        // but is not booked.
        if (dispatch.isEmpty()) {
            ds[s("Datum DOP")].clear();
            ds[s("KnjiOtp")] = s("-");
        } else {
            ds[s("Datum DOP")].setValue(dispatch.first().value(0));
            ds[s("KnjiOtp")] = dispatch.first().value(1).toLongLong() != 0 ? s("Da") : s("Ne");
        }
        // Reads "Datum DOP", so it has to come after that field is set above.
        ds[s("KomNaz Otp")] = ds[s("Otpremnica_broj")].isNull()
                                  ? QString()
                                  : s("Otpremnica broj: ") + str(ds, "Otpremnica_broj") + s(" [") +
                                        str(ds, "Datum DOP") + s("]");
    };

    t.afterInsert = [advance](db::Dataset& ds) {
        ds[s("Datum")].setValue(QDate::currentDate());
        if (!advance)
            ds[s("Datum_dospeca")].setValue(QDate::currentDate());
        ds[s("Broj")].assignNextKey();   // one sequence over invoices and advance invoices
        ds[s("Kurs")].setValue(1);
        ds[s("Vrsta_racuna")] = advance ? kAdvance : kInvoice;
        ds[s("Sifra_podekonomske_klas")] = s("91");
    };
    shell::SetNextNumbers(&t, [](db::Dataset& ds) { ds[s("Broj")].assignNextKey(); });

    // Dates: the due date never ends before the invoice date.
    const auto dates = [advance](db::Field& f) {
        db::Dataset& ds = f.dataset();
        const QDate datum = ds[s("Datum")].asDate();
        db::Field& due = ds[s("Datum_dospeca")];
        // On an invoice a new date always resets the due date to the same day. The due date keyed
        // later is then only raised: with an invoice of 10 March, a due date of 5 March becomes 10
        // March and one of 25 March stays. On an advance invoice a new date moves the due date
        // only if that is empty or earlier.
        if (!advance && f.fieldName().compare(s("Datum"), Qt::CaseInsensitive) == 0) {
            due.setValue(ds[s("Datum")].value());
            return;
        }
        if (datum.isValid() && (due.isNull() || datum > due.asDate()))
            due.setValue(datum);
    };
    field(t, "Datum", db::FieldType::Date).onChange = dates;
    field(t, "Datum_dospeca", db::FieldType::Date).onChange = dates;

    field(t, "Sifra partnera", db::FieldType::Alpha, 20).onChange = [this, advance](db::Field& f) {
        db::Dataset& ds = f.dataset();
        // With a dispatch note the buyer is not free to choose. If the change came from
        // dispatchChanged itself, the call below returns at once through its flag.
        if (!advance && !ds[s("Otpremnica_broj")].isNull()) {
            ds[s("Podvrsta_racuna")] = str(ds, "Tip drzave");
            // A code without a partner name is taken as unknown and cleared. The clearing fires
            // this rule again, with a null value that no longer meets the condition.
            dispatchChanged(ds);   // puts the dispatch's buyer back
        } else if (!f.isNull() && str(ds, "Naziv partnera").isEmpty()) {
            f.clear();
        }
        exemptionText(ds);
    };
    field(t, "Sifra_podekonomske_klas", db::FieldType::Alpha, 20).onChange = [podekName](db::Field& f) {
        // The lookup is tested for first: when it was not added there is nothing to check the code
        // against, and the code stays.
        if (!f.isNull() && f.dataset().findField(s(podekName)) && str(f.dataset(), podekName).isEmpty())
            f.clear();
    };
    if (!advance)
        field(t, "Otpremnica_broj", db::FieldType::Long).onChange = [this](db::Field& f) {
            dispatchChanged(f.dataset());
        };
    if (db::Field* tip = t.findField(s("Tip drzave")))
        tip->onChange = [this](db::Field& f) { exemptionText(f.dataset()); };

    // A booked header stays as it is.
    t.beforeEdit = [](db::Dataset& ds) {
        if (ds[s("RecFin")].asInteger() >= 1) {
            shell::ShowNumberedMessage(2042, s("Greska"), 0);
            db::abort();
        }
    };
    t.beforePost = [this, advance](db::Dataset& ds) {
        ds[s("Podvrsta_racuna")] = str(ds, "Tip drzave");
        exemptionText(ds);
        // The early check, which can talk to the user. It reads the file before the write, so
        // whileWriting repeats it for a header stored meanwhile with the same dispatch note.
        if (!advance && !ds[s("Otpremnica_broj")].isNull() && dispatchTaken(ds)) {
            ui::interaction().information(kDispatchInvoiced);
            db::abort();
        }
    };
    t.beforeDelete = [this, advance](db::Dataset& ds) {
        if (ds[s("RecFin")].asInteger() >= 1) {
            shell::ShowNumberedMessage(2042, s("Greska"), 0);
            db::abort();
        }
        if (advance) {
            // RacAvans refers to the advance invoice by its number and not by its Record, so the
            // search goes by Broj. The join to the header supplies the invoice number that the
            // message names.
            const QVariant on = podaci.Godina->scalar(
                s("select g.\"Broj\" from RacAvans a join RacGlava g on g.\"Record\" = a.\"RecGla\" "
                  "where a.\"Broj_avansnog_racun\" = :b order by g.\"Broj\" limit 1"),
                {{s("b"), ds[s("Broj")].value()}});
            if (!on.isNull()) {
                ui::interaction().information(
                    s("Avansni racun je odbijen na racunu broj %1. Prvo obrisite odbitak avansa. Operacija nije "
                      "izvrsena.")
                        .arg(on.toString()));
                db::abort();
            }
        }
    };
    // Inside the header's write, as the file holds it now: booked or deducted
    // meanwhile on another workstation, it is neither changed nor deleted; a
    // delete takes the header's lines, deductions and payments with it.
    t.whileWriting = [this, advance](db::Dataset& ds) {
        const qint64 rec = ownRecord(ds);
        // A header being inserted has -1 and skips this. A header no longer in the file gives
        // null, which reads as 0 and so as not booked.
        if (rec > 0 && podaci.Godina
                               ->scalar(s("select \"RecFin\" from RacGlava where \"Record\" = :r"), {{s("r"), rec}})
                               .toLongLong() >= 1)
            throw db::Refused(shell::NumberedMessageText(2042));
        // Inserts and changes end here; everything below is for a delete only.
        if (ds.isEditing()) {
            if (!advance && !ds[s("Otpremnica_broj")].isNull() && dispatchTaken(ds))
                throw db::Refused(kDispatchInvoiced);
            return;
        }
        // A booked payment keeps the whole header, since deleting it would leave the payment's
        // voucher without its source. The delete further down takes only payments that are not
        // booked.
        const db::Params key{{s("r"), rec}};
        if (podaci.Godina
                ->scalar(s("select count(*) from RacPlacanja where \"RecRac\" = :r and \"FinRec\" >= 1"), key)
                .toLongLong() > 0)
            throw db::Refused(s("Placanje po ovom racunu je proknjizeno: racun se ne moze obrisati dok postoji "
                                "temeljnica placanja. Operacija nije izvrsena."));
        if (advance) {
            // The number is read from the file, because the row on the screen may hold an older
            // one. Null means the header is already gone and there is nothing to compare.
            const QVariant stored =
                podaci.Godina->scalar(s("select \"Broj\" from RacGlava where \"Record\" = :r"), key);
            if (!stored.isNull() &&
                podaci.Godina
                        ->scalar(s("select count(*) from RacAvans where \"Broj_avansnog_racun\" = :b"),
                                 {{s("b"), stored}})
                        .toLongLong() > 0)
                throw db::Refused(s("Avansni racun je u medjuvremenu odbijen na racunu. Operacija nije izvrsena."));
        }
        // The dependent rows go by SQL within the same write, so the before-rules of the line and
        // payment tables do not run for them; the checks above have to cover those cases.
        podaci.Godina->exec(s("delete from RacStavke where \"RecGla\" = :r"), key);
        if (!advance)
            podaci.Godina->exec(s("delete from RacAvans where \"RecGla\" = :r"), key);
        podaci.Godina->exec(s("delete from RacPlacanja where \"RecRac\" = :r"), key);
        if (afterCascadeForTests)
            afterCascadeForTests();
    };
    db::Table* lines = advance ? ProfS : RacS;
    t.afterDelete = [this, lines, advance](db::Dataset&) {
        // The dependent rows were deleted by SQL, behind the backs of the open datasets, which
        // would go on showing them until refreshed. An advance invoice has no deducted advances,
        // hence the null pointer that the loop skips.
        for (db::Dataset* d : {static_cast<db::Dataset*>(lines), advance ? nullptr : static_cast<db::Dataset*>(RacAvans),
                               static_cast<db::Dataset*>(EvidPlacRac), static_cast<db::Dataset*>(KnjiRac)})
            if (d && d->active())
                d->refresh();
    };
}

// ------------------------------------------------------------------ lines

double TRacuniDM::lineRate(const db::Dataset& line) const
{
    // The header is chosen by the address of the line table: ProfS belongs to ProfD, and any other
    // dataset is treated as a line of RacD.
    const db::Dataset& header = &line == ProfS ? static_cast<const db::Dataset&>(*ProfD) : *RacD;
    if (header.findField(s("Tip drzave")) && IsForeignType(str(header, "Tip drzave")))
        return 0;
    const db::Field& rate = line[s("PDV_stopa")];
    // The 18 serves only to work out the other price while the rate is still empty. It is not
    // written to the line, and the required PDV_stopa refuses the post until a rate is there.
    return rate.isNull() ? 18.0 : rate.asFloat();
}

// Derives one price from the other, rounded to two decimals: at 20 percent a net 100 gives 120,
// and a gross 120 gives 100. The flag stops the derived price from converting back. Without it a
// gross 0.23 at 18 percent would give a net 0.19, and that in turn would change the keyed 0.23 to
// 0.22.
void TRacuniDM::pricePair(db::Field& changed, bool withVat)
{
    if (m_inPair)
        return;
    m_inPair = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inPair};
    db::Dataset& ds = changed.dataset();
    const double r = lineRate(ds);
    if (withVat)
        ds[s("Prodajna cena")].setValue(core::RoundTo(changed.asFloat() / (100 + r) * 100, -2));
    else
        ds[s("Prodajna_cena_sa_PDV")].setValue(core::RoundTo(changed.asFloat() * (100 + r) / 100, -2));
}

void TRacuniDM::installLineRules(db::Table& t, bool advance)
{
    db::Table* header = advance ? ProfD : RacD;
    lookup(t, podaci, "NA", db::FieldType::Alpha, 200, "MatRobUsl", "Sifra artikla", "Sifra", "Naziv");
    lookup(t, podaci, "Status", db::FieldType::Alpha, 30, "MatRobUsl", "Sifra artikla", "Sifra", "Status");
    lookup(t, podaci, "Sifra klase", db::FieldType::Alpha, 25, "MatRobUsl", "Sifra artikla", "Sifra", "Sifra klase");
    lookup(t, podaci, "SifJM", db::FieldType::Alpha, 25, "MatRobUsl", "Sifra artikla", "Sifra", "Sifra jed mere");
    t.addCalculated(s("Naziv artikla"), db::FieldType::Alpha, 250);
    t.addCalculated(s("Skr naz jed mere"), db::FieldType::Alpha, 50);
    t.addCalculated(s("KomNaz"), db::FieldType::Alpha, 280);
    for (const char* m : {"Iznos1", "Iznos2", "Iznos PDV"})
        t.addCalculated(s(m), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    field(t, "Prodajna cena", db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    field(t, "Prodajna_cena_sa_PDV", db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    field(t, "PDV_stopa", db::FieldType::Number).setRequired(true);   // an empty rate is refused, never assumed
    if (advance)
        field(t, "Prodajna_cena_sa_PDV", db::FieldType::Money).setRequired(true);

    t.onCalcFields = [this, header, advance](db::Dataset& ds) {
        const double kol = ds[s("Kolicina")].asFloat();
        const double net = ds[s("Prodajna cena")].asFloat();
        const double gross = ds[s("Prodajna_cena_sa_PDV")].asFloat();
        // An amount outside the money range shows as zero, because a display must not fail while
        // the figures are being keyed. The post of such a line is refused in beforePost.
        const auto amount = [](double v) { return std::fabs(v) < db::kMoneyLimit ? Currency::fromDouble(v) : Currency(); };
        ds[s("Iznos1")].setAsCurrency(amount(kol * net));
        ds[s("Iznos2")].setAsCurrency(amount(kol * gross));
        // VAT is the difference of the two prices times the quantity and not a sum from the rate:
        // 3 x (120 - 100) = 60.
        ds[s("Iznos PDV")].setAsCurrency(amount((gross - net) * kol));
        QString naziv = str(ds, "NA");
        QString jm;
        // In a sale of fixed assets the line's code belongs to the OS table and not to the
        // articles, so name and unit come from there and the article lookups are passed over.
        if (!advance && str(*header, "Namena") == kFixedAssetSale) {
            const Asset a = FixedAsset(str(ds, "Sifra artikla"));
            naziv = a.naziv + s(" proc. nab. vr: ") + QString::number(a.nabavna.toDouble(), 'f', 2) +
                    s(" proc.otp.vr.: ") + QString::number(a.otpisana.toDouble(), 'f', 2);
            jm = a.jm;
        } else if (db::Dataset* units = podaci.DataSet(s("JedMere")); units && units->active() && !str(ds, "SifJM").isEmpty()) {
            jm = units->lookup(s("Sifra"), str(ds, "SifJM"), s("Srk naziv")).toString();
        }
        ds[s("Naziv artikla")] = naziv;
        ds[s("Skr naz jed mere")] = jm;
        ds[s("KomNaz")] = str(ds, "Sifra artikla") + QLatin1Char(' ') + naziv;
    };
    t.afterInsert = [advance](db::Dataset& ds) {
        ds[s("Kolicina")].setValue(1);
        // An invoice line starts at 0 percent and gets its rate from the article. An advance line
        // starts with an empty rate, so it cannot be posted until an article or the user supplies
        // one.
        if (!advance)
            ds[s("PDV_stopa")].setValue(0);
    };
    field(t, "Sifra artikla", db::FieldType::Alpha, 20).onChange = [this, header, advance](db::Field& f) {
        // Clearing an unknown code fires this rule again with null, and it ends here.
        if (f.isNull())
            return;
        db::Dataset& ds = f.dataset();
        const QString code = f.asString();
        if (!advance && str(*header, "Namena") == kFixedAssetSale) {
            if (!FixedAsset(code).found) {
                f.clear();
                return;
            }
            ds[s("Clan25")].setValue(0);
            return;
        }
        const ArticleClass a = Article(code);
        if (!a.found) {
            f.clear();
            return;
        }
        if (advance) {
            // The rate goes in before the price: setting the price derives the gross price from
            // the rate in the line. With 20 percent and a planned price of 100 the gross becomes
            // 120. An unknown rate is left empty, and the post is then refused.
            ds[s("PDV_stopa")].setValue(a.rateFound ? QVariant(a.rate) : QVariant());
            ds[s("Prodajna cena")].setAsCurrency(PlannedPrice(code));
            return;
        }
        // Raw material is not invoiced at all. Without a dispatch note only services are accepted,
        // so goods get onto an invoice only when a note stands behind them.
        if (a.status == QLatin1String("repro-materijal") ||
            (header->fieldByName(s("Otpremnica_broj")).isNull() && a.status != QLatin1String("usluga"))) {
            f.clear();
            return;
        }
        ds[s("Clan25")].setValue(a.excise ? 1 : 0);
        // Three cases: a firm outside VAT gets 0, a VAT payer the rate of the article's class, and
        // a VAT payer whose rate is not found an empty field, which the required rate then
        // refuses.
        ds[s("PDV_stopa")].setValue(VatPayer() ? (a.rateFound ? QVariant(a.rate) : QVariant()) : QVariant(0));
    };
    field(t, "Prodajna cena", db::FieldType::Money).onChange = [this, header, advance](db::Field& f) {
        // In a sale of fixed assets the two prices are not derived from each other here; the rule
        // on the rate sets both from the asset's value.
        if (advance || str(*header, "Namena") != kFixedAssetSale)
            pricePair(f, false);
    };
    field(t, "Prodajna_cena_sa_PDV", db::FieldType::Money).onChange = [this, header, advance](db::Field& f) {
        if (advance || str(*header, "Namena") != kFixedAssetSale)
            pricePair(f, true);
    };
    if (!advance)
        field(t, "PDV_stopa", db::FieldType::Number).onChange = [this, header](db::Field& f) {
            db::Dataset& ds = f.dataset();
            if (str(*header, "Namena") != kFixedAssetSale || ds[s("Sifra artikla")].isNull())
                return;
            const Asset a = FixedAsset(str(ds, "Sifra artikla"));
            // The asset is priced at what is left of its value: bought for 1000 with 400 written
            // off, it gives 600 net and, at 20 percent, 720 gross. A foreign buyer has a rate of
            // 0, and both prices are then 600.
            const Currency present = a.nabavna - a.otpisana;
            m_inPair = true;
            ds[s("Prodajna cena")].setAsCurrency(present);
            ds[s("Prodajna_cena_sa_PDV")].setValue(core::RoundTo(present.toDouble() * (100 + lineRate(ds)) / 100, -2));
            m_inPair = false;
        };

    const auto headerBooked = [header](const db::Dataset&) { refuseBookedHeader(*header); };
    t.beforeEdit = headerBooked;
    t.beforeDelete = headerBooked;
    t.beforePost = [headerBooked](db::Dataset& ds) {
        headerBooked(ds);
        // An amount no money field holds is refused where it is keyed.
        const double kol = ds[s("Kolicina")].asFloat();
        // Tests this line alone, for both prices. The total of the invoice needs the other lines
        // as stored and is therefore tested inside the write.
        for (const char* price : {"Prodajna cena", "Prodajna_cena_sa_PDV"})
            if (std::fabs(kol * ds[s(price)].asFloat()) >= db::kMoneyLimit) {
                ui::interaction().information(
                    s("Iznos stavke (\"%1\" x \"%2\") je izvan opsega iznosa (najvise 549.755.813.887,9999); "
                      "stavka nije upisana.")
                        .arg(ui::fieldCaption(ds[s("Kolicina")]), ui::fieldCaption(ds[s(price)])));
                db::abort();
            }
    };
    // The header as the file holds it now: deleted or booked meanwhile, it takes
    // no line and loses none.
    t.whileWriting = [this](db::Dataset& ds) {
        checkHeaderInWrite(*podaci.Godina, ds, "Stavka nije upisana.");
        // Only a post needs the total; on a delete isEditing is false. It is read inside the write
        // so that lines added on another workstation are counted.
        if (ds.isEditing())
            refuseTotalPastTheRange(*podaci.Godina, ds);
    };
    // The header's totals are read again when the window goes back to the list
    // (a refresh of the header), not after every line.
}

// ------------------------------------------------------------------ deducted advances

void TRacuniDM::installAdvanceRules()
{
    db::Table& a = *RacAvans;
    for (const char* m : {"Avans_bez_PDV", "PDV", "Ukupna_naknada"})
        field(a, m, db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    a.addCalculated(s("Datum prof"), db::FieldType::Date);
    a.addCalculated(s("KomNaz"), db::FieldType::Alpha, 80);
    a.onCalcFields = [this](db::Dataset& ds) {
        // The date is not stored with the deduction; it is looked up by the advance invoice's
        // number, and an empty or unknown number leaves it empty.
        const QVariant datum = ds[s("Broj_avansnog_racun")].isNull()
                                   ? QVariant()
                                   : podaci.Godina->scalar(s("select \"Datum\" from RacGlava where \"Vrsta_racuna\" = "
                                                             "'avans' and \"Broj\" = :b order by \"Record\" limit 1"),
                                                           {{s("b"), ds[s("Broj_avansnog_racun")].value()}});
        ds[s("Datum prof")].setValue(datum);
        ds[s("KomNaz")] = s("Avansni racun broj: ") + str(ds, "Broj_avansnog_racun") + s(" [") + str(ds, "Datum prof") +
                          s("]");
    };
    a.afterInsert = [](db::Dataset& ds) { ds[s("Broj_avansnog_racun")].clear(); };
    field(a, "Broj_avansnog_racun", db::FieldType::Long).onChange = [this](db::Field& f) {
        if (f.isNull())
            return;
        db::Dataset& ds = f.dataset();
        const QList<db::Row> adv = podaci.Godina->select(
            s("select \"Record\", \"Sifra partnera\", \"Datum\" from RacGlava where \"Vrsta_racuna\" = 'avans' and "
              "\"Broj\" = :b order by \"Record\" limit 1"),
            {{s("b"), f.value()}});
        // Puts the amounts back to zero when the number is refused, so the figures of an advance
        // chosen earlier do not stay in the row.
        const auto zero = [&ds] {
            for (const char* m : {"Avans_bez_PDV", "PDV", "Ukupna_naknada"})
                ds[s(m)].setValue(0);
        };
        // The advance invoice must exist, have the same buyer as the current invoice and be dated
        // no later than it. An advance of 12 March cannot be deducted on an invoice of 10 March.
        if (adv.isEmpty() || adv.first().value(1).toString() != str(*RacD, "Sifra partnera") ||
            adv.first().value(2).toDate() > RacD->fieldByName(s("Datum")).asDate()) {
            f.clear();
            zero();
            return;
        }
        // The amounts are copied into the row, and Figures later sums these copies, not the lines
        // of the advance invoice.
        const InvoiceFigures fig = Figures(adv.first().value(0).toLongLong());
        ds[s("Avans_bez_PDV")].setAsCurrency(fig.base);
        ds[s("PDV")].setAsCurrency(fig.advanceVat());
        ds[s("Ukupna_naknada")].setAsCurrency(fig.advanceTotal());
    };
    // Gives the number of the invoice that already deducts this advance, or null. The row's own
    // Record is left out, so changing a stored deduction does not run into itself, while a second
    // row on the same invoice is still found.
    const auto deductedElsewhere = [this](const db::Dataset& ds) {
        return podaci.Godina
            ->scalar(s("select g.\"Broj\" from RacAvans a join RacGlava g on g.\"Record\" = a.\"RecGla\" "
                       "where a.\"Broj_avansnog_racun\" = :b and a.\"Record\" <> :r order by g.\"Broj\" limit 1"),
                     {{s("b"), ds[s("Broj_avansnog_racun")].value()}, {s("r"), ownRecord(ds)}});
    };
    const auto headerBooked = [this](const db::Dataset&) { refuseBookedHeader(*RacD); };
    a.beforeEdit = headerBooked;
    a.beforeDelete = headerBooked;
    // An advance is deducted once: on a second invoice (or twice on one) it would
    // be counted twice.
    a.beforePost = [headerBooked, deductedElsewhere](db::Dataset& ds) {
        headerBooked(ds);
        const QVariant on = deductedElsewhere(ds);
        if (!on.isNull()) {
            ui::interaction().information(s("Avansni racun broj %1 je vec odbijen na racunu broj %2. Operacija nije "
                                            "izvrsena.")
                                              .arg(str(ds, "Broj_avansnog_racun"), on.toString()));
            db::abort();
        }
    };
    a.whileWriting = [this, deductedElsewhere](db::Dataset& ds) {
        checkHeaderInWrite(*podaci.Godina, ds, "Avans nije upisan.");
        // The same question again inside the write, for a deduction stored on another workstation
        // after beforePost had asked.
        if (ds.isEditing() && !deductedElsewhere(ds).isNull())
            throw db::Refused(s("Avansni racun broj %1 je u medjuvremenu odbijen na drugom racunu. Operacija nije "
                                "izvrsena.")
                                  .arg(str(ds, "Broj_avansnog_racun")));
    };
    // Deductions change the amounts shown in the invoice's header, so its row is read again after
    // each post or delete.
    a.afterPost = [this](db::Dataset&) { RacD->refreshRecord(false); };
    a.afterDelete = [this](db::Dataset&) { RacD->refreshRecord(false); };
}

// ------------------------------------------------------------------ payments

void TRacuniDM::installPaymentRules()
{
    db::Table& h = *EvidPlacRac;
    lookup(h, podaci, "Naziv partnera", db::FieldType::Alpha, 200, "ImeFirme", "Sifra partnera", "Sifra", "Naziv");
    h.addCalculated(s("UkupnoZaUplatu"), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    h.onCalcFields = [this](db::Dataset& ds) {
        ds[s("UkupnoZaUplatu")].setAsCurrency(Figures(ds[s("Record")].asInteger()).stillToPay());
    };

    db::Table& p = *EvidPlacRacSta;
    field(p, "Iznos", db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    p.addCalculated(s("KP"), db::FieldType::Alpha, 2).setDisplayLabel(s("K.Pl."));
    p.onCalcFields = [](db::Dataset& ds) { ds[s("KP")] = ds[s("FinRec")].asInteger() != 0 ? s("Da") : s("Ne"); };
    // Summed from the file at each call, so the stored amount of the payment being changed is
    // already taken off the result.
    const auto still = [this] { return Figures(EvidPlacRac->fieldByName(s("Record")).asInteger()).stillToPay(); };
    p.afterInsert = [this, still](db::Dataset& ds) {
        ds[s("Datum")].setValue(QDate::currentDate());
        const Currency rest = still();
        // Proposes the whole remaining debt. On an invoice that is paid in full or overpaid the
        // proposal is zero and not a negative amount.
        ds[s("Iznos")].setAsCurrency(rest > Currency() ? rest : Currency());
        m_paymentOldAmount = Currency();
    };
    const auto booked = [](const db::Dataset& ds) {
        if (ds[s("FinRec")].asInteger() >= 1) {
            shell::ShowNumberedMessage(2042, s("Greska"), 0);
            db::abort();
        }
    };
    p.beforeEdit = [this, booked](db::Dataset& ds) {
        booked(ds);
        // Kept for beforePost, where the field already holds the new amount and the old one could
        // no longer be read from it.
        m_paymentOldAmount = ds[s("Iznos")].asCurrency();
    };
    p.beforeDelete = booked;
    // The overpayment guard: at most what is still to be paid (with the
    // payment's own previous amount).
    p.beforePost = [this, still](db::Dataset& ds) {
        // Of 1000 to pay, 600 is recorded, this payment's 200 included, so the rest is 400.
        // Changing it to 600 gives 400 - 600 + 200 = 0 and passes; 700 gives -100 and is refused.
        const Currency old = ds.state() == DataSetState::Insert ? Currency() : m_paymentOldAmount;
        const Currency rest = still();
        if (rest - ds[s("Iznos")].asCurrency() + old < Currency()) {
            ui::interaction().information(s(kOverpaid1) + s("\r\n") + s(kOverpaid2) + s("\r\n") + s(kOverpaid3));
            // The highest possible amount is put into the field before the abort. The post stops
            // and nothing is stored, so the user can accept the figure or change it.
            ds[s("Iznos")].setAsCurrency(rest + old);
            db::abort();
        }
    };
    // Inside the write, the payments as stored now (another workstation may have
    // recorded one meanwhile), without this payment's own stored amount.
    p.whileWriting = [this](db::Dataset& ds) {
        const qint64 rec = ownRecord(ds);
        const db::Params key{{s("g"), ds[s("RecRac")].value()}, {s("r"), rec}};
        if (rec > 0 && podaci.Godina->scalar(s("select \"FinRec\" from RacPlacanja where \"Record\" = :r"),
                                             {{s("r"), rec}})
                               .toLongLong() >= 1)
            throw db::Refused(shell::NumberedMessageText(2042));
        if (!ds.isEditing())
            return;
        if (podaci.Godina->scalar(s("select count(*) from RacGlava where \"Record\" = :g"), key).toLongLong() == 0)
            throw db::Refused(s("Racun je u medjuvremenu obrisan (na drugoj radnoj stanici). Placanje nije upisano."));
        const InvoiceFigures f = Figures(ds[s("RecRac")].asInteger());
        // A new payment has Record -1, finds no stored row and counts as zero. The stored amount
        // is used and not m_paymentOldAmount, since the row may have changed in the file after the
        // edit began.
        const Currency own = money(
            podaci.Godina->scalar(s("select \"Iznos\" from RacPlacanja where \"Record\" = :r"), {{s("r"), rec}}));
        const Currency rest = f.stillToPay() + own;
        // The second condition accepts an amount no higher than the stored one, even where the
        // invoice is overpaid. With a rest of 100 counting the own 300, a change to 250 passes
        // here and one to 350 is refused.
        if (rest - ds[s("Iznos")].asCurrency() < Currency() && ds[s("Iznos")].asCurrency() > own)
            throw db::Refused(s(kOverpaid1) + s("\r\n") + s(kOverpaid2));
    };
    // UkupnoZaUplatu is calculated from the stored payments, so the header row is read again after
    // each of them.
    p.afterPost = [this](db::Dataset&) { EvidPlacRac->refreshRecord(false); };
    p.afterDelete = [this](db::Dataset&) { EvidPlacRac->refreshRecord(false); };
}

// ------------------------------------------------------------------ figures of the voucher drafts

void TRacuniDM::installBookingFigures()
{
    db::Table& k = *KnjiRac;
    k.addCalculated(s("K.R."), db::FieldType::Alpha, 2);
    k.addCalculated(s("KnjiOtp"), db::FieldType::Alpha, 2).setDisplayLabel(s("K.O."));
    k.addCalculated(s("Svega"), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    k.addCalculated(s("Svega_bez_PDV"), db::FieldType::Money).setDisplayFormat(s("#,##0.00"));
    k.onCalcFields = [this](db::Dataset& ds) {
        ds[s("K.R.")] = bookedMark(ds, "RecFin");
        QVariant otp;
        if (!ds[s("Otpremnica_broj")].isNull())
            otp = podaci.Godina->scalar(
                s("select \"RecFin\" from MatRobGlava where \"Vrsta dokumenta\" = :v and \"Broj\" = :b "
                  "and \"Sifra magacina\" IS :m order by \"Record\" limit 1"),
                {{s("v"), kDispatchKind}, {s("b"), ds[s("Otpremnica_broj")].value()},
                 {s("m"), ds[s("Optremnica_magacin")].value()}});
        ds[s("KnjiOtp")] = otp.toLongLong() != 0 ? s("Da") : s("Ne");
        const InvoiceFigures f = Figures(ds[s("Record")].asInteger());
        // The deducted advances are taken off both totals, with VAT from the one and without it
        // from the other: 1200 with VAT less an advance of 240 gives 960, and 1000 less 200 gives
        // 800.
        ds[s("Svega")].setAsCurrency(f.withVat - f.advances);
        ds[s("Svega_bez_PDV")].setAsCurrency(f.base - f.advancesBase);
    };

    db::Table& u = *KnjiPlacUR;
    // A payment stores only the Record of its invoice. The lookups go to EvidPlacRac, which has no
    // filter on the kind, so payments of advance invoices are matched as well.
    for (auto [name, col] : {std::pair{"Broj racuna", "Broj"}, {"Vrsta_racuna", "Vrsta_racuna"},
                             {"Sifra partnera", "Sifra partnera"}})
        u.addLookup(s(name), db::FieldType::Alpha, 20, EvidPlacRac, s("RecRac"), s("Record"), s(col));
    u.addLookup(s("Datum racuna"), db::FieldType::Date, 0, EvidPlacRac, s("RecRac"), s("Record"), s("Datum"));
    u.addLookup(s("Otpremnica_broj"), db::FieldType::Long, 0, EvidPlacRac, s("RecRac"), s("Record"),
                s("Otpremnica_broj"));
    u.addCalculated(s("KP"), db::FieldType::Alpha, 2).setDisplayLabel(s("K.Pl."));
    u.onCalcFields = [](db::Dataset& ds) { ds[s("KP")] = ds[s("FinRec")].asInteger() != 0 ? s("Da") : s("Ne"); };
}

// ------------------------------------------------------------------ operations

bool TRacuniDM::Store(db::Dataset& ds)
{
    // Nothing is being edited, so nothing has to be stored; callers can treat this as success.
    if (!ds.isEditing())
        return true;
    try {
        db::Transaction tx(*ds.database());
        // Leaving without the commit drops everything the post did. Only db::Abort becomes false
        // here; any other exception goes on to the caller.
        if (!shell::SafePost(ds))
            return false;
        tx.commit();
    } catch (const db::Abort&) {
        return false;   // refused by a rule, which said why
    }
    return true;
}

// Appends all the lines or none: a line that cannot be posted aborts the batch, and the exception
// goes on to the caller after the open row is cancelled. The current header of RacD decides where
// the lines go.
void TRacuniDM::AddLines(const QList<NewLine>& lines)
{
    // The article's rule gives the rate (the class's, 0 outside VAT).
    db::Table& t = *RacS;
    db::Transaction tx(*podaci.Godina);
    t.disableCalcFields();
    // Calculated fields are off during the batch to save a calculation for each line; the
    // destructor turns them on again even when a line throws.
    struct Calc {
        db::Table& t;
        ~Calc() { t.enableCalcFields(); }
    } calc{t};
    try {
        for (const NewLine& l : lines) {
            t.append();
            // The article goes in first because its rule sets the rate, and the price set last
            // derives the gross price from that rate. The other way round the gross price would be
            // worked out with the starting rate of 0.
            t[s("Sifra artikla")] = l.article;
            t[s("Kolicina")].setValue(l.quantity);
            t[s("Prodajna cena")].setAsCurrency(l.price);
            if (!shell::SafePost(t))
                db::abort();
        }
        tx.commit();
    } catch (...) {
        if (t.isEditing())
            t.cancel();   // the lines of the batch go with its transaction
        throw;
    }
}

void TRacuniDM::CopyDispatchLines()
{
    db::Table& r = *RacD;
    if (!r.active() || r.isEmpty() || r[s("Otpremnica_broj")].isNull())
        return;
    QList<NewLine> lines;
    // Rows with the same article and price are joined: 5 and 3 pieces at 100 become one line of 8.
    // The same article at two prices stays two lines. The note is read completely before the old
    // lines are deleted.
    podaci.Godina->forEachRow(
        s("select money_sum(s.\"Kolicina\"), s.\"Prodajna cena\", s.\"Sifra artikla\" from MatRobStavke s "
           "join MatRobGlava g on g.\"Record\" = s.\"RecGla\" where g.\"Vrsta dokumenta\" = :v and g.\"Broj\" = :b "
           "and g.\"Sifra magacina\" IS :m group by s.\"Sifra artikla\", s.\"Prodajna cena\" "
           "order by s.\"Sifra artikla\", s.\"Prodajna cena\""),
        {{s("v"), kDispatchKind}, {s("b"), r[s("Otpremnica_broj")].value()}, {s("m"), r[s("Optremnica_magacin")].value()}},
        [&](const db::Row& row) {
            lines.append({row.value(2).toString(), row.value(0).toDouble(), money(row.value(1))});
        });
    // Covers the delete and the new lines together: if AddLines throws, this transaction is left
    // without a commit and the invoice keeps its previous lines.
    db::Transaction tx(*podaci.Godina);
    podaci.Godina->exec(s("delete from RacStavke where \"RecGla\" = :r"), {{s("r"), r[s("Record")].value()}});
    // The delete went by SQL, so RacS still holds the old rows and has to be refreshed before
    // lines are appended.
    RacS->refresh();
    AddLines(lines);
    tx.commit();
}

bool TRacuniDM::DeleteCurrent(db::Dataset& ds)
{
    if (!ds.active() || ds.isEmpty())
        return false;
    try {
        // Ties the delete of a header to that of its lines, deductions and payments in
        // whileWriting; if a rule refuses, none of them is removed. False means nothing was
        // deleted, because there was no row or a rule aborted.
        db::Transaction tx(*ds.database());
        ds.deleteRecord();
        tx.commit();
    } catch (const db::Abort&) {
        return false;
    }
    return true;
}

} // namespace commerce
