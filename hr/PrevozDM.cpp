/*
 * Calculates the transport allowance of a month and stores it as one header with a line per
 * person. The module builds four linked datasets and puts the rules in their events: the header's
 * insert takes a number, its write registers the requests, and its delete removes lines and
 * requests. CalculateTransport reads the constants and the persons, then posts the header and its
 * lines through those datasets inside one transaction of the year database, so the event rules
 * apply there too. The flag NewHeaderInserted carries the fact of a new header from the insert to
 * the write. The module has to exist before a calculation is made or deleted.
 */
#include "hr/PrevozDM.h"
#include "shell/IsibRegister.h"

#include "hr/HrData.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace hr {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Entry 0 is blank so that the month number itself is the index.
const char* const kMonthNames[] = {"", "Januar", "Februar", "Mart", "April", "Maj", "Jun",
                                   "Jul", "Avgust", "Septembar", "Oktobar", "Novembar", "Decembar"};

QString rateText()
{
    return u("Porez (%) mora biti najmanje 0 i manji od 99,5: stopa koja zaokruzena iznosi 100 % ili vise "
             "ne moze da se primeni na neto iznos.");
}

} // namespace

// The rounding falls on the fraction, so the tax works with whole percents: 12.5 gives 0.125 and
// then 0.12.
core::Num TransportRate(double porezProc)
{
    return (core::Num::fromDouble(porezProc) / 100).round2();
}

// Expects the rate already rounded by TransportRate: 99.4 arrives as 0.99 and passes, 99.5 arrives
// as 1.00 and fails.
bool TransportRateUsable(const core::Num& p)
{
    return !(p < 0) && p < 1;
}

// The rate must have passed TransportRateUsable, as a rate of 1 would divide by zero. With net
// 5000, non-taxable 3000 and rate 0.10, the excess 2000 / 0.90 is 2222.22 and the tax 222.22,
// which is 10 percent of the gross 5222.22 less 3000. Only the final product is rounded to two
// decimals.
core::Num TransportTax(const core::Num& net, const core::Num& nonTaxable, const core::Num& p)
{
    if (!(net > nonTaxable))
        return core::Num();
    return (p * ((net - nonTaxable) / (1 - p))).round2();
}

// The cast relies on the constructor having registered the module under this same name.
TPrevozDM* PrevozDM()
{
    return static_cast<TPrevozDM*>(shell::CurrentProgram().Module(QStringLiteral("PrevozDM")));
}

TPrevozDM::TPrevozDM(TPodaciF& p) : m_podaci(p)
{
    setObjectName(QStringLiteral("PrevozDM"));
    m_podaci.Program().SetModule(QStringLiteral("PrevozDM"), this);
    using FT = db::FieldType;

    tabPrevozKonst = new db::Table(p.Godina, QStringLiteral("prevozKonst"), this);
    tabPrevozKonst->setObjectName(QStringLiteral("tabPrevozKonst"));
    // every writer of the constants: a rate the gross-up cannot use is not stored
    tabPrevozKonst->beforePost = [](db::Dataset& ds) {
        // An empty rate may be stored. A typed one is tested in its rounded form, exactly as the
        // calculation tests it.
        const db::Field& f = ds[QStringLiteral("PorezProc")];
        if (!f.isNull() && !TransportRateUsable(TransportRate(f.asFloat())))
            throw db::Refused(rateText() + u(" Podaci nisu zapamceni."));
    };
    p.RegisterDataset(QStringLiteral("tabPrevozKonst"), tabPrevozKonst, TPodaciF::Opening::ByOwner);

    // A dataset of its own over Zaposleni, without a filter on Status, so persons of every
    // population appear in it.
    tabPrevozKonf = new db::Table(p.Firma, QStringLiteral("Zaposleni"), this);
    tabPrevozKonf->setObjectName(QStringLiteral("tabPrevozKonf"));
    tabPrevozKonf->addField(QStringLiteral("PrevozNeto"), FT::Money).setDisplayLabel(u("Prevoz NETO"));
    tabPrevozKonf->addCalculated(QStringLiteral("ImeIPrezime"), FT::Alpha, 100).setDisplayLabel(u("Ime i prezime"));
    tabPrevozKonf->onCalcFields = [](db::Dataset& ds) {
        const auto text = [&ds](const char* f) { return ds[QString::fromLatin1(f)].value().toString(); };
        ds[QStringLiteral("ImeIPrezime")].setValue(text("Sifra") + QLatin1Char(' ') +
                                                   EmployeeDisplayName(text("Ime"), text("Ime oca"), text("Prezime")));
    };
    p.RegisterDataset(QStringLiteral("tabPrevozKonf"), tabPrevozKonf, TPodaciF::Opening::ByOwner);

    tabPrevozGla = new db::Table(p.Godina, QStringLiteral("prevozGla"), this);
    tabPrevozGla->setObjectName(QStringLiteral("tabPrevozGla"));
    tabPrevozGla->addField(QStringLiteral("BrojObracuna"), FT::Long).setDisplayLabel(u("Broj obracuna"));
    tabPrevozGla->addCalculated(QStringLiteral("MesecDispl"), FT::Alpha, 20).setDisplayLabel(u("Mesec"));
    tabPrevozGla->onCalcFields = [](db::Dataset& ds) {
        const qint64 m = ds[QStringLiteral("Mesec")].asInteger();
        // The bounds keep the index inside kMonthNames; an empty month or index 0 shows as blank
        // text.
        ds[QStringLiteral("MesecDispl")].setValue(m >= 1 && m <= 12 && !ds[QStringLiteral("Mesec")].isNull()
                                                      ? QString::fromLatin1(kMonthNames[m])
                                                      : QString());
    };
    tabPrevozGla->afterInsert = [this](db::Dataset& ds) {
        // MAX+1 of the year, taken again inside the insert's write transaction
        ds[QStringLiteral("BrojObracuna")].assignNextKey();
        // Stays set until the post or the cancel, and registerRequests reads it in between.
        // Clearing it on cancel keeps an abandoned insert from marking a later write as new.
        NewHeaderInserted = true;
    };
    // a new calculation and its two requests are one write
    tabPrevozGla->afterWriting = [this](db::Dataset& ds, qint64 record) { registerRequests(ds, record); };
    tabPrevozGla->afterPost = [this](db::Dataset&) { NewHeaderInserted = false; };
    tabPrevozGla->afterCancel = [this](db::Dataset&) { NewHeaderInserted = false; };
    // its lines and its requests go in the delete's own transaction
    tabPrevozGla->whileWriting = [this](db::Dataset& ds) {
        // A post arrives here with the dataset still editing and must keep its lines, so only a
        // delete goes further.
        if (ds.isEditing())
            return;
        db::Database& g = *m_podaci.Godina;
        const db::Params r{{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}};
        g.exec(QStringLiteral("delete from prevozStavke where \"RecGla\" = :r"), r);
        shell::RequestSource source;
        // The module type and the record have to match what registerRequests stored, or the
        // requests of the deleted header would not be found.
        source.moduleType = 6;
        source.refId = ds[QStringLiteral("Record")].value();
        shell::RemoveRequests(g, source);
    };
    tabPrevozGla->afterDelete = [this](db::Dataset&) {
        // The lines were deleted by a direct statement, which this dataset does not see, so it is
        // read again.
        if (tabPrevozStavke->active())
            tabPrevozStavke->refresh();
    };
    dsPrevozGla = new db::DataSource(tabPrevozGla, this);
    dsPrevozGla->setObjectName(QStringLiteral("dsPrevozGla"));
    p.RegisterDataset(QStringLiteral("tabPrevozGla"), tabPrevozGla, TPodaciF::Opening::ByOwner);

    tabPrevozStavke = new db::Table(p.Godina, QStringLiteral("prevozStavke"), this);
    tabPrevozStavke->setObjectName(QStringLiteral("tabPrevozStavke"));
    tabPrevozStavke->setIndexName(QStringLiteral("IdxRecGla"));
    tabPrevozStavke->setMasterSource(dsPrevozGla);
    tabPrevozStavke->setMasterFields(QStringLiteral("Record"));
    // Needs tabPrevozKonf to exist already, since the person's name comes from its calculated
    // field ImeIPrezime.
    tabPrevozStavke->addLookup(QStringLiteral("Zaposleni"), FT::Alpha, 100, tabPrevozKonf, QStringLiteral("ZaposleniSifra"),
                               QStringLiteral("Sifra"), QStringLiteral("ImeIPrezime"));
    p.RegisterDataset(QStringLiteral("tabPrevozStavke"), tabPrevozStavke, TPodaciF::Opening::ByOwner);
}

TPrevozDM::~TPrevozDM()
{
    shell::Program::Forget(this);
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"tabPrevozKonst", "tabPrevozKonf", "tabPrevozGla", "tabPrevozStavke"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
}

void TPrevozDM::registerRequests(db::Dataset& ds, qint64 record)
{
    if (!NewHeaderInserted || ds.state() != db::DataSetState::Insert)
        return;   // a later edit of a header registers nothing
    shell::RequestSource source;
    source.moduleType = 6;
    source.refId = record;
    source.description = QStringLiteral("Prevoz broj: %1").arg(ds[QStringLiteral("BrojObracuna")].asInteger());
    source.month = ds[QStringLiteral("Mesec")].value();
    source.year = m_podaci.Option(QStringLiteral("Tren akt god"));
    // Goes to the year database that also holds the header, so both can share one transaction.
    shell::AddRequests(*m_podaci.Godina, source);
}

// Checks whatever can refuse the calculation before the first write, then stores header and lines
// together. Month 0 is accepted and shows without a name. When nobody has an amount above 0, the
// header is still stored and the result reports 0 lines.
TransportResult CalculateTransport(int month, const QDate& date)
{
    TPrevozDM* dm = PrevozDM();
    if (!dm)
        throw db::Refused(u("Modul prevoza nije otvoren."));
    TPodaciF& p = dm->podaci();
    db::Database& g = *p.Godina;
    if (month < 0 || month > 12)
        throw db::Refused(u("Mesec obracuna nije ispravan. Operacija nije izvrsena."));
    const auto constants = [&]() -> std::pair<core::Num, core::Num> {
        const QList<db::Row> k =
            g.select(QStringLiteral("select \"PorezProc\", \"NeoporIznos\" from prevozKonst order by \"Record\" limit 1"));
        if (k.isEmpty())
            throw db::Refused(u("Nisu unete konstante za obracun prevoza (Sifarnici, Konstante). Operacija nije izvrsena."));
        const core::Num rate = TransportRate(k.first().value(0).toDouble());
        if (!TransportRateUsable(rate))
            throw db::Refused(rateText() + u(" Operacija nije izvrsena."));
        return {rate, core::Num::fromCurrency(core::Currency::fromDouble(k.first().value(1).toDouble()))};
    };
    // The values are discarded here; the call only refuses missing or unusable constants before a
    // dataset is opened or a transaction begins.
    constants();
    // the persons and their net amounts, in the register's order
    QList<QPair<QString, core::Currency>> persons;
    // The comparison also leaves out persons whose PrevozNeto is null. This read is of the firm
    // database, outside the transaction of the year database.
    for (const db::Row& r : p.Firma->select(QStringLiteral("select \"Sifra\", \"PrevozNeto\" from Zaposleni where \"PrevozNeto\" > 0 "
                                                           "order by \"Record\"")))
        persons.append({r.value(0).toString(), core::Currency::fromDouble(r.value(1).toDouble())});

    db::Table& gla = *dm->tabPrevozGla;
    db::Table& stavke = *dm->tabPrevozStavke;
    for (db::Table* t : {&gla, &stavke})
        if (!t->active())
            t->open();
    TransportResult result;
    {
        db::Transaction tx(g);
        // The constants may have changed since the first check, so the amounts use the values read
        // here.
        const auto [rate, nonTaxable] = constants();   // again, under the write lock
        gla.append();
        gla[QStringLiteral("Mesec")].setAsInteger(month);
        if (date.isValid())
            gla[QStringLiteral("Datum")].setAsDate(date);
        try {
            gla.post();   // its number and its two requests
        } catch (...) {
            // Cancelling takes the dataset out of insert state and, through afterCancel, clears
            // NewHeaderInserted. The exception then leaves the block before the commit.
            if (gla.isEditing())
                gla.cancel();
            throw;
        }
        // Both values are read after the post, when the record and the final number are settled;
        // the lines need the record as their RecGla.
        result.header = gla[QStringLiteral("Record")].asInteger();
        result.number = int(gla[QStringLiteral("BrojObracuna")].asInteger());
        try {
            for (const auto& [sifra, neto] : persons) {
                const core::Num net = core::Num::fromCurrency(neto);
                const core::Num tax = TransportTax(net, nonTaxable, rate);
                stavke.append();
                stavke[QStringLiteral("RecGla")].setAsInteger(result.header);
                stavke[QStringLiteral("ZaposleniSifra")].setValue(sifra);
                stavke[QStringLiteral("Neto")].setAsCurrency(neto);
                stavke[QStringLiteral("Porez")].setAsCurrency(tax.toCurrency());
                // The gross is the net plus the tax already rounded, so the three stored amounts
                // add up exactly.
                stavke[QStringLiteral("Bruto")].setAsCurrency((net + tax).toCurrency());
                stavke.post();
                ++result.lines;
            }
        } catch (...) {
            // Only the unfinished line is cancelled here. The header and earlier lines are already
            // posted and depend on the transaction, which is left without a commit.
            if (stavke.isEditing())
                stavke.cancel();
            throw;
        }
        tx.commit();
    }
    return result;
}

void DeleteTransport(qint64 header)
{
    TPrevozDM* dm = PrevozDM();
    if (!dm)
        throw db::Refused(u("Modul prevoza nije otvoren."));
    db::Table& gla = *dm->tabPrevozGla;
    if (!gla.active())
        gla.open();
    // The header may have been deleted elsewhere since the caller took its number; without this
    // check another current row could be deleted instead.
    if (!gla.locate(QStringLiteral("Record"), header))
        throw db::Refused(u("Obracun prevoza je u medjuvremenu obrisan."));
    gla.deleteRecord();   // lines and requests in the same transaction
}

} // namespace hr
