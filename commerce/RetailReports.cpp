/*
 * Declares the two tables of a year's daily retail reports and builds the module that edits them:
 * MpRac with the reports and MpPor with the VAT lines of the current one. The datasets' handlers
 * carry the rules. They read a report's RecFin link from the database rather than from the loaded
 * row, so a booking made meanwhile still blocks a change. Writes to a line check its report first
 * and then refresh it, because the report's VAT is calculated from the lines and not stored. The
 * tables must be registered for the year before they are opened, and the module publishes its
 * datasets by name and withdraws them when it is destroyed.
 */
#include "commerce/RetailReports.h"

#include <cmath>
#include "commerce/IncomingInvoices.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/core/FieldCaption.h"
#include "shell/Declarations.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace commerce {

namespace {

using db::Dataset;
using db::FieldType;
using db::TableDef;

QString str(const Dataset& ds, const char* f) { return QString(ds.fieldByName(QString::fromLatin1(f)).asString()); }

// A column's field declared before the table opens, for its rules.
db::Field& column(db::Table& t, const char* name, FieldType type, int size = 0)
{
    const QString n = QString::fromLatin1(name);
    // A field already declared under this name is returned as it is, so type and size count only
    // for a field added here.
    if (db::Field* f = t.findField(n))
        return *f;
    return t.addField(n, type, size);
}

// Shared by every refusal over a booking: editing or deleting a report, and writing or deleting
// one of its VAT lines.
const QString kReportBooked = QStringLiteral(
    "Na osnovu ovog dnevnog izvestaja je napravljen prednalog, tako da je njegova izmena, odnosno brisanje "
    "zabranjeno. Ako zelite da obrisete (izmenite) izvestaj prvo obrisite prednalog. Operacija nije izvrsena.");

// The stored link of a report: none when the report is gone.
QVariant storedLink(db::Database& year, const QVariant& report, bool* found)
{
    // A missing report and a report with an empty RecFin both give a null link; found tells them
    // apart, which the line's write rule needs.
    const QList<db::Row> rows =
        year.select(QStringLiteral("SELECT \"RecFin\" FROM MpRac WHERE \"Record\" = :r"), {{QStringLiteral("r"), report}});
    *found = !rows.isEmpty();
    return rows.isEmpty() ? QVariant() : rows.first().value(0);
}

// Null and 0 both mean not booked; a link of 17, say, means booked.
bool booked(const QVariant& link) { return !link.isNull() && link.toLongLong() != 0; }

// The report's VAT ("Porez", the sum of its lines) with this line, as the file
// holds the other lines now: past the money range the report's VAT could no
// longer be shown, printed or booked.
void refuseVatPastTheRange(db::Database& year, const db::Dataset& report, const db::Dataset& line)
{
    // The line's own stored amount is left out, so an edit doesn't count it twice: with lines of
    // 100 and 50, changing the 50 to 70 gives 100 + 70 = 170. IS NOT also works when the line has
    // no Record yet, where <> against null would drop every row and the sum with them.
    const QVariant others = year.scalar(
        QStringLiteral("SELECT money_sum(\"Iznos\") FROM MpPor WHERE \"RecGla\" = :g AND \"Record\" IS NOT :r"),
        {{QStringLiteral("g"), line[QStringLiteral("RecGla")].value()}, {QStringLiteral("r"), line[QStringLiteral("Record")].value()}});
    const double total = others.toDouble() + line[QStringLiteral("Iznos")].asFloat();
    // The negated comparison also refuses a total that isn't a number, and fabs applies the limit
    // to negative totals too.
    if (!(std::fabs(total) < db::kMoneyLimit))
        throw db::Refused(QStringLiteral("Porez dnevnog izvestaja (\"%1\", zbir polja \"%2\" njegovih stavki) bi sa ovim "
                                         "iznosom bio izvan opsega iznosa (najvise 549.755.813.887,9999); stavka nije upisana.")
                              .arg(ui::fieldCaption(report[QStringLiteral("Porez")]),
                                   ui::fieldCaption(line[QStringLiteral("Iznos")])));
}

} // namespace

TableDef MpRacTable()
{
    return TableDef::named(QStringLiteral("MpRac"))
        .autoInc()
        .date(QStringLiteral("Datum"), true)
        .integer(QStringLiteral("Broj_dnevnog_isecka"), true)
        .alpha(QStringLiteral("Broj_kase"), 30, true)
        .alpha(QStringLiteral("Sifra_maloprodajnog_obj"), 25, true)
        .money(QStringLiteral("Iznos_maloprodajna_cena"), true)
        .money(QStringLiteral("Iznos_nabavna_cena"), true)
        .integer(QStringLiteral("RecFin"))
        .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")})
        .index(QStringLiteral("Datum"), {QStringLiteral("Datum")});
}

// PDV_Stopa keeps the rate in the line itself, copied when the tax code is chosen, so a later
// change of the tax's percentage leaves stored lines as they were. The index RG is the one the
// detail dataset uses to follow its report.
TableDef MpPorTable()
{
    return TableDef::named(QStringLiteral("MpPor"))
        .autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Sifra_poreza"), 20, true)
        .money(QStringLiteral("Iznos"), true)
        .number(QStringLiteral("PDV_Stopa"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
}

void RegisterRetailReportTables()
{
    // Tables already declared for the year are skipped, so a repeated call registers nothing
    // twice.
    for (const TableDef& t : {MpRacTable(), MpPorTable()})
        if (!db::declaredTable(db::DatabaseKind::Godina, t.name))
            db::registerTable(db::DatabaseKind::Godina, t);
}

core::Currency ReportVat(db::Database& year, qint64 report)
{
    const QVariant v = year.scalar(QStringLiteral("SELECT money_sum(\"Iznos\") FROM MpPor WHERE \"RecGla\" = :r"),
                                   {{QStringLiteral("r"), report}});
    return v.isNull() ? core::Currency() : core::Currency::fromDouble(v.toDouble());
}

// The cast isn't checked: the name must stand for an object of this class, which the constructor
// sets as its last step.
TMpRacDM* MpRacDM() { return static_cast<TMpRacDM*>(shell::CurrentProgram().Module(QStringLiteral("MpRacDM"))); }

TMpRacDM::TMpRacDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("MpRacDM"));
    MpRac = new db::Table(p.Godina, QStringLiteral("MpRac"), this);
    MpRac->setObjectName(QStringLiteral("MpRac"));
    MpRacS = new db::DataSource(MpRac, this);
    MpRacS->setObjectName(QStringLiteral("MpRacS"));
    MpPor = new db::Table(p.Godina, QStringLiteral("MpPor"), this);
    MpPor->setObjectName(QStringLiteral("MpPor"));
    // Together these three settings tie the lines to the report: MpPor shows the rows whose RecGla
    // equals the Record of the current MpRac row, found through the index RG.
    MpPor->setIndexName(QStringLiteral("RG"));
    MpPor->setMasterSource(MpRacS);
    MpPor->setMasterFields(QStringLiteral("Record"));

    db::Table& r = *MpRac;
    r.addCalculated(QStringLiteral("KnjiRac"), FieldType::Alpha, 4).setDisplayLabel(QStringLiteral("K.R."));
    r.addCalculated(QStringLiteral("Porez"), FieldType::Money).setDisplayLabel(QStringLiteral("Porez"));
    // Without RadJed neither lookup exists, and the outlet rule below, which needs the unit's
    // kind, then clears every code that is entered.
    if (Dataset* units = p.DataSet(QStringLiteral("RadJed"))) {
        r.addLookup(QStringLiteral("Naziv_maloprodajnog_obj"), FieldType::Alpha, 200, units,
                    QStringLiteral("Sifra_maloprodajnog_obj"), QStringLiteral("Sifra"), QStringLiteral("Naziv"))
            .setDisplayLabel(QStringLiteral("Maloprodajni objekat"));
        r.addLookup(QStringLiteral("Vrsta red jed"), FieldType::Alpha, 100, units, QStringLiteral("Sifra_maloprodajnog_obj"),
                    QStringLiteral("Sifra"), QStringLiteral("Vrsta red jed"));
    }
    // A new report starts with today's date, zero amounts and the cash register of the report with
    // the highest Record, so entering several for one register needs no retyping.
    r.afterInsert = [this](Dataset& ds) {
        ds[QStringLiteral("Datum")].setValue(QDate::currentDate());
        ds[QStringLiteral("Broj_kase")].setValue(podaci.Godina->scalar(
            QStringLiteral("SELECT \"Broj_kase\" FROM MpRac ORDER BY \"Record\" DESC LIMIT 1")));
        ds[QStringLiteral("Iznos_maloprodajna_cena")].setAsCurrency({});
        ds[QStringLiteral("Iznos_nabavna_cena")].setAsCurrency({});
    };
    // Only an organisational unit of the kind "maloprodaja" is an outlet.
    column(r, "Sifra_maloprodajnog_obj", FieldType::Alpha, 25).onChange = [](db::Field& f) {
        // An empty code is accepted here, which also ends the matter if clearing the field below
        // calls this handler again.
        if (f.isNull())
            return;
        const db::Field* kind = f.dataset().findField(QStringLiteral("Vrsta red jed"));
        if (!kind || QString(kind->asString()).compare(QLatin1String("maloprodaja"), Qt::CaseInsensitive) != 0)
            f.clear();
    };
    r.onCalcFields = [this](Dataset& ds) {
        // The sum is queried anew at each calculation, so the shown VAT follows the lines as
        // stored, not a line still being typed.
        ds[QStringLiteral("Porez")].setAsCurrency(ReportVat(*podaci.Godina, ds[QStringLiteral("Record")].asInteger()));
        ds[QStringLiteral("KnjiRac")] = BookedMark(ds[QStringLiteral("RecFin")].value());
    };
    // A booked report stays as booked; its VAT lines go with it.
    r.beforeEdit = [this](Dataset& ds) {
        bool found = false;
        if (booked(storedLink(*podaci.Godina, ds[QStringLiteral("Record")].value(), &found)))
            throw db::Refused(kReportBooked);
    };
    // The check made at the start of the edit is repeated at the write, since the report may have
    // been booked while it was open. A new report has no stored row to ask about and passes.
    r.whileWriting = [this](Dataset& ds) {
        if (ds.state() == db::DataSetState::Insert)
            return;
        bool found = false;
        const QVariant record = ds[QStringLiteral("Record")].value();
        if (booked(storedLink(*podaci.Godina, record, &found)))
            throw db::Refused(kReportBooked);
        // In this handler the Browse state means a deletion. The lines are removed by SQL, past
        // MpPor's own handlers, so the booking check just above has to cover them as well.
        if (ds.state() == db::DataSetState::Browse)
            podaci.Godina->exec(QStringLiteral("DELETE FROM MpPor WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), record}});
    };
    r.afterDelete = [this](Dataset&) {
        // The lines were deleted behind the dataset's back, so an open MpPor must be read again or
        // it could go on showing them.
        if (MpPor->active())
            MpPor->refresh();
    };

    db::Table& l = *MpPor;
    if (Dataset* taxes = p.DataSet(QStringLiteral("Porezi"))) {
        l.addLookup(QStringLiteral("Naziv_poreza"), FieldType::Alpha, 200, taxes, QStringLiteral("Sifra_poreza"),
                    QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        l.addLookup(QStringLiteral("Procenat"), FieldType::Number, 0, taxes, QStringLiteral("Sifra_poreza"),
                    QStringLiteral("Sifra"), QStringLiteral("Procenat"));
    }
    l.addCalculated(QStringLiteral("KomNaz"), FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Porez"));
    l.afterInsert = [](Dataset& ds) { ds[QStringLiteral("Iznos")].setAsCurrency({}); };
    column(l, "PDV_Stopa", FieldType::Number);
    column(l, "Sifra_poreza", FieldType::Alpha, 20).onChange = [](db::Field& f) {
        Dataset& ds = f.dataset();
        const db::Field* name = ds.findField(QStringLiteral("Naziv_poreza"));
        // A code without a tax name is cleared before the rate is taken, so it ends as null with a
        // rate of 0, while a tax of 20 percent puts 20 in PDV_Stopa.
        if (!f.isNull() && (!name || name->isNull()))
            f.clear();
        const db::Field* rate = ds.findField(QStringLiteral("Procenat"));
        ds[QStringLiteral("PDV_Stopa")].setAsFloat(rate && !f.isNull() ? rate->asFloat() : 0.0);
    };
    l.onCalcFields = [](Dataset& ds) {
        const QString name = ds.findField(QStringLiteral("Naziv_poreza")) ? str(ds, "Naziv_poreza") : QString();
        const db::Field& rate = ds[QStringLiteral("PDV_Stopa")];
        // The text uses the rate kept in the line: a name with rate 20 reads "name (20 %)", and a
        // line without a rate shows the name alone.
        ds[QStringLiteral("KomNaz")] =
            rate.isNull() ? name : name + QStringLiteral(" (") + QString(rate.asString()) + QStringLiteral(" %)");
    };
    l.whileWriting = [this](Dataset& ds) {
        bool found = false;
        // The owner is looked up through the line's RecGla, so a line can't be written under a
        // report that someone has deleted since it was shown.
        const QVariant link = storedLink(*podaci.Godina, ds[QStringLiteral("RecGla")].value(), &found);
        if (!found)
            throw db::Refused(QStringLiteral("Dnevni izvestaj je u medjuvremenu obrisan. Stavka nije upisana."));
        if (booked(link))
            throw db::Refused(kReportBooked);
        if (ds.state() != db::DataSetState::Browse)   // not a delete
            refuseVatPastTheRange(*podaci.Godina, *MpRac, ds);
    };
    // Brings the report's calculated VAT up to date after a line is saved or deleted. The report
    // must be in Browse, so that values being entered in it aren't disturbed by the reread.
    const auto recompute = [this](Dataset&) {
        if (MpRac->active() && MpRac->state() == db::DataSetState::Browse && !MpRac->isEmpty())
            MpRac->refreshRecord(false);
    };
    l.afterPost = recompute;
    l.afterDelete = recompute;

    // The same names are used by Places() and by the destructor; a renamed dataset has to change
    // in all three.
    p.RegisterDataset(QStringLiteral("TdmDorvDataModule.MpRac"), MpRac);
    p.RegisterDataset(QStringLiteral("TdmDorvDataModule.MpPor"), MpPor);
    p.Program().SetModule(QStringLiteral("MpRacDM"), this);
}

QList<shell::ActivatedDataset> TMpRacDM::Places()
{
    return {{QStringLiteral("TdmDorvDataModule.MpRac"), 540}, {QStringLiteral("TdmDorvDataModule.MpPor"), 550}};
}

TMpRacDM::~TMpRacDM()
{
    shell::Program::Forget(this);
    // The data module is asked for again instead of using the stored reference, which couldn't
    // tell whether that object still exists. Setting the names to null keeps later lookups from
    // reaching tables of a destroyed module.
    if (TPodaciF* p = PodaciF()) {
        p->RegisterDataset(QStringLiteral("TdmDorvDataModule.MpRac"), nullptr);
        p->RegisterDataset(QStringLiteral("TdmDorvDataModule.MpPor"), nullptr);
    }
}

bool TMpRacDM::CurrentBooked() const
{
    // A report being inserted has no stored row, so it counts as not booked, as does an empty or
    // closed table.
    if (!MpRac->active() || MpRac->isEmpty() || MpRac->state() == db::DataSetState::Insert)
        return false;
    bool found = false;
    return booked(storedLink(*podaci.Godina, MpRac->fieldByName(QStringLiteral("Record")).value(), &found));
}

} // namespace commerce
