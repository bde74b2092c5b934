/*
 * Sets up the datasets for two books, fixed assets and small inventory, and hangs their booking
 * rules on dataset events; it also posts whole batches by statement. Code lists come from
 * podaci.Stalni, registers from podaci.Firma, and documents, lines and states from podaci.Godina.
 * A line keyed by hand is filled by field rules, checked with a message before the post, checked
 * again inside the write, and then applied to the state through ChangeBook. The batch methods skip
 * those events and make the same checks themselves in one transaction. Both paths end in
 * refreshAfterWrite, so that open state tables show the stored values.
 */
#include "assets/Osf.h"

#include "assets/CountImport.h"

#include <utility>
#include <QDir>
#include <QFileInfo>
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Services.h"

using assets::AssetState;
using assets::Book;
using assets::BookedHeader;
using assets::BookedLine;
using assets::ChangeBook;
using assets::Verdict;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A field the dataset lacks reads as an empty text, the same as an empty value. The calculated
// fields count on this for lookups that are added under a condition, such as "Komitent" on the
// headers.
QString str(const db::Dataset& ds, const QString& f)
{
    const db::Field* x = ds.findField(f);
    return x ? QString(x->asString()) : QString();
}

// Type and size count only when the field has to be added; for a field that exists they are
// ignored. Asking twice for one name therefore gives the same field, and rules set through
// separate calls add up on it.
db::Field& field(db::Dataset& ds, const QString& name, db::FieldType type, int size = 0)
{
    if (db::Field* f = ds.findField(name))
        return *f;
    return ds.addField(name, type, size);
}

// The dataset is registered under "TOSF." plus the name, so "TipOS" is found as "TOSF.TipOS". The
// list argument names the code list itself and can differ from the dataset name, as "Tipovi OS"
// does.
shell::CodeListTable* makeList(TPodaciF& podaci, QObject* owner, db::Database* db, const QString& name,
                               const QString& list, int komNaz, const QString& konstante = {})
{
    auto* t = new shell::CodeListTable(db, name, list, owner, konstante);
    podaci.RegisterDataset(QStringLiteral("TOSF.") + name, t);
    shell::InstallCodeListRules(*t, komNaz);
    return t;
}

// One stored table may be opened several times under different names, each with its own filter,
// master and rules: OSStavke, AmorRevStavke and RevStavke all stand on the table OSStavke. The
// object name has to equal the registered name, because releaseDatasets rebuilds the registry key
// from it and sourceOf derives its own name from it.
db::Table* makeTable(TPodaciF& podaci, QObject* owner, db::Database* db, const QString& table, const QString& name,
                     TPodaciF::Opening opening = TPodaciF::Opening::Listed)
{
    auto* t = new db::Table(db, table, owner);
    t->setObjectName(name);
    podaci.RegisterDataset(QStringLiteral("TOSF.") + name, t, opening);
    return t;
}

// The name is the table's object name plus S, so OSGla gives OSGlaS. The table must therefore have
// its name before this is called, which makeTable sees to.
db::DataSource* sourceOf(db::Table* t, QObject* owner)
{
    auto* s = new db::DataSource(t, owner);
    s->setObjectName(t->objectName() + QLatin1Char('S'));
    return s;
}

// Closes the module's datasets and takes them out of the central registry.
void releaseDatasets(QObject* module, const QString& prefix)
{
    // Registering nullptr under a key takes the entry out, and the key is put together again from
    // the object name: prefix "TOSF" and object "OSGla" give "TOSF.OSGla". If PodaciF() gives
    // null, this step is left out and the datasets are just closed.
    if (TPodaciF* p = PodaciF())
        for (db::Dataset* ds : module->findChildren<db::Dataset*>())
            p->RegisterDataset(prefix + QLatin1Char('.') + ds->objectName(), nullptr);
    for (db::Dataset* ds : module->findChildren<db::Dataset*>())
        ds->close();
}

bool inserting(const db::Dataset& ds) { return ds.state() == db::DataSetState::Insert; }

// Gives the record number that a numbering query leaves out. A row still being inserted has no
// stored number, so -1 stands in for it.
qint64 ownRecord(const db::Dataset& ds)
{
    return inserting(ds) ? -1 : ds.fieldByName(QStringLiteral("Record")).asInteger();
}

void refuseWith(int message, bool show)
{
    if (show)
        shell::ShowNumberedMessage(message, QStringLiteral("Greska"), 0);
    db::abort();
}

// A run's document books into the register (its lines carry the run's factor
// K), a change document into the state: each is deleted by its own rules only.
const char* const kRunDocumentText =
    "Dokument je napravio obračun amortizacije ili revalorizacije i knjižen je u registru osnovnih sredstava, pa se "
    "briše u prozoru \"Amortizacija osnovnih sredstava\" ili \"Revalorizacija osnovnih sredstava\".";
const char* const kChangeDocumentText =
    "Dokument nije napravio obračun amortizacije ili revalorizacije, pa se briše u prozoru \"Knjizenje promena na "
    "osnovnim sredstvima\".";

// Whether the document holds a line of a run (run) or a line of a change document (!run).
bool holdsLinesOf(db::Database& year, qint64 recGla, bool run)
{
    // The placeholder turns the test into "K" IS NOT NULL for a run and "K" IS NULL for a change
    // document. A header without lines gives false both ways, so neither kind of window refuses to
    // delete it on this ground.
    return year
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM OSStavke WHERE \"RecGla\" = :r AND \"K\" IS %1 NULL)")
                    .arg(run ? QStringLiteral("NOT") : QString()),
                {{QStringLiteral("r"), recGla}})
        .toBool();
}

// Takes the values from the dataset's current row, which need not be what is stored. For a new row
// the record number is not final yet, so afterWriting puts the row id in its place.
BookedLine lineOf(const db::Dataset& ds)
{
    BookedLine l;
    l.record = ds.fieldByName(QStringLiteral("Record")).asInteger();
    l.recGla = ds.fieldByName(QStringLiteral("RecGla")).asInteger();
    l.code = str(ds, QStringLiteral("SifraOS"));
    l.change.kolicina = ds.fieldByName(QStringLiteral("Kolicina")).asFloat();
    l.change.nabVr = ds.fieldByName(QStringLiteral("NabVr")).asCurrency();
    l.change.otpVr = ds.fieldByName(QStringLiteral("OtpVr")).asCurrency();
    l.place = str(ds, QStringLiteral("Sifra_popisnog_mesta"));
    l.newPlace = str(ds, QStringLiteral("Sifra_novog_popisnog_mes"));
    l.activates = ds.fieldByName(QStringLiteral("BlnSredstvo_se_aktivira")).asBoolean();
    l.activationDate = ds.fieldByName(QStringLiteral("DatDatumAktivacije")).asDate();
    return l;
}

// Position of a book in the arrays m_refreshQueued and m_verdict: 0 for fixed assets, 1 for small
// inventory.
int idx(Book b) { return b == Book::FixedAssets ? 0 : 1; }

} // namespace

// The cast is not checked at run time, so nothing but a TOSF may be set under the key "TOSF". The
// constructor sets it as its last step, when the datasets are in place.
TOSF* OSF() { return static_cast<TOSF*>(shell::CurrentProgram().Module(QStringLiteral("TOSF"))); }

QString TOSF::YearLockedText()
{
    return u("Poslovna godina je zakljucana (zavrsna knjizenja su napravljena). Promena nije upisana.");
}

// The order of the calls matters. Registers look up names in the code lists, and documents use
// both the lists and the registers' tables and data sources as lookups and masters, so each step
// needs the pointers the earlier ones have set.
TOSF::TOSF(TPodaciF& p, QObject* parent) : QObject(parent), podaci(p)
{
    setObjectName(QStringLiteral("OSF"));
    installCodeLists();
    installRegisters();
    installDocuments(Book::FixedAssets);
    installDocuments(Book::SmallInventory);
    installRuns();
    assets::InstallCountViews(*this);
    installReviews();
    podaci.Program().SetModule(QStringLiteral("TOSF"), this);
}

// The program forgets the module first, so that OSF() is not led to an object that is going away.
// The datasets are children of this object, and QObject deletes children after this body has run,
// so they can still be found, unregistered and closed here.
TOSF::~TOSF()
{
    shell::Program::Forget(this);
    releaseDatasets(this, QStringLiteral("TOSF"));
}

int TOSF::ActiveYear() const { return podaci.ActivatedYear(); }

// Makes a new ChangeBook over the year's database at each call. It dereferences podaci.Godina,
// which must not be null.
ChangeBook TOSF::Changes(Book book) const { return ChangeBook(*podaci.Godina, book); }

// The pointers behind Headers and Lines are set by installDocuments, so both methods can be used
// only after it has run for the book asked for.
db::Table& TOSF::Headers(Book book) const { return book == Book::FixedAssets ? *OSGla : *SIGla; }
db::Table& TOSF::Lines(Book book) const { return book == Book::FixedAssets ? *OSStavke : *SIStavke; }

// The query selects the constant 1, so a null result means that no row has this code. It asks the
// stored register, not the open dataset, and so does not depend on a filter or on the current row
// there.
bool TOSF::InRegister(Book book, const QString& code) const
{
    static const QString fixed = QStringLiteral("SELECT 1 FROM OS WHERE \"Sifra\" = :s LIMIT 1");
    static const QString small = QStringLiteral("SELECT 1 FROM SI WHERE \"Sifra\" = :s LIMIT 1");
    return !podaci.Firma->scalar(book == Book::FixedAssets ? fixed : small, {{QStringLiteral("s"), code}}).isNull();
}

// The rate is found in two steps, because the asset lies in podaci.Firma and the group list in
// podaci.Stalni: first the asset's group, then the group's Procenat. An unknown asset, an asset
// without a group and a group missing from the list all give 0, the same as a group whose rate is
// 0.
double TOSF::RateOf(const QString& assetCode) const
{
    const QString group = podaci.Firma
                              ->scalar(QStringLiteral("SELECT \"SifraAmGrupe\" FROM OS WHERE \"Sifra\" = :s"),
                                       {{QStringLiteral("s"), assetCode}})
                              .toString();
    if (group.isEmpty())
        return 0;
    return podaci.Stalni
        ->scalar(QStringLiteral("SELECT \"Procenat\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Amortizacione grupe' "
                                "AND \"Sifra\" = :g"),
                 {{QStringLiteral("g"), group}})
        .toDouble();
}

// ------------------------------------------------------------------ code lists

void TOSF::installCodeLists()
{
    // The second text is the name of the list, which the queries in this module compare with the
    // Sifrarnik column: RateOf asks for 'Amortizacione grupe', and others for 'Popisna mesta' and
    // 'Tipovi OS'. A list renamed here has to be renamed in those queries as well. These lists
    // must exist before the registers and documents are installed.
    PopisnaMesta = makeList(podaci, this, podaci.Stalni, QStringLiteral("PopisnaMesta"), QStringLiteral("Popisna mesta"), 54);
    AmorGrupe = makeList(podaci, this, podaci.Stalni, QStringLiteral("AmorGrupe"), QStringLiteral("Amortizacione grupe"), 32);
    TipOS = makeList(podaci, this, podaci.Stalni, QStringLiteral("TipOS"), QStringLiteral("Tipovi OS"), 52);
    IzvorOS = makeList(podaci, this, podaci.Stalni, QStringLiteral("IzvorOS"), QStringLiteral("Izvori OS"), 52);
    VrstePrOS = makeList(podaci, this, podaci.Stalni, QStringLiteral("VrstePrOS"), QStringLiteral("Vrste promena OS"), 52);
    VrstePrSI = makeList(podaci, this, podaci.Stalni, QStringLiteral("VrstePrSI"), QStringLiteral("Vrste promena SI"), 52);
    Inventar = makeList(podaci, this, podaci.Firma, QStringLiteral("Inventar"), QStringLiteral("Inventar"), 100);
    RevStope = makeList(podaci, this, podaci.Firma, QStringLiteral("RevStope"), QStringLiteral("Konstante"), 0,
                        QStringLiteral("rev"));
    PopisnaMesta->fieldByName(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Popisno mesto"));
    for (shell::CodeListTable* t : {AmorGrupe, Inventar})
        t->fieldByName(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Naziv"));
    TipOS->fieldByName(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Tipovi osn.sred."));
    IzvorOS->fieldByName(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Izvor"));
    for (shell::CodeListTable* t : {VrstePrOS, VrstePrSI})
        t->fieldByName(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Vrsta promene"));
    // The dataset RadJed is registered elsewhere. When it is not there, the lookup NazivRJ is not
    // added, and the list of places works without it.
    if (db::Dataset* rj = podaci.DataSet(QStringLiteral("RadJed")))
        PopisnaMesta->addLookup(QStringLiteral("NazivRJ"), db::FieldType::Alpha, 200, rj, QStringLiteral("Sifra kursa"),
                                QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    // The code lists share their columns, and what a column means depends on the list. Racun1 and
    // Racun2 are the group and subgroup here, while in TipOS the column Racun2 feeds the
    // KontoUFunkc lookup of the register.
    field(*AmorGrupe, QStringLiteral("Racun1"), db::FieldType::Alpha, 25).setDisplayLabel(QStringLiteral("Grupa"));
    field(*AmorGrupe, QStringLiteral("Racun2"), db::FieldType::Alpha, 100).setDisplayLabel(QStringLiteral("Podgrupa"));

    // An item's place must be one of the list.
    Inventar->addLookup(QStringLiteral("NazivPopisnogMesta"), db::FieldType::Alpha, 200, PopisnaMesta,
                        QStringLiteral("Sifra_Zanimanja_str"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    field(*Inventar, QStringLiteral("Sifra_Zanimanja_str"), db::FieldType::Alpha, 20).onChange = [this](db::Field& f) {
        // A place that is not in the stored list is cleared at once, so a wrong code does not stay
        // in the row. An empty value passes without a query, which also covers the field after it
        // has been cleared here.
        const QString place = f.asString();
        if (!place.isEmpty() &&
            podaci.Stalni
                ->scalar(QStringLiteral("SELECT 1 FROM Sifrarnici WHERE \"Sifrarnik\" = 'Popisna mesta' AND \"Sifra\" = :s"),
                         {{QStringLiteral("s"), place}})
                .isNull())
            f.clear();
    };
    // A coefficient row belongs to the active year; it is numbered over every
    // constant of the firm.
    RevStope->afterInsert = [this](db::Dataset&) {
        RevStope->assignNewRowValues();
        RevStope->fieldByName(QStringLiteral("Godina")).setValue(ActiveYear());
    };
}

// ------------------------------------------------------------------ registers

void TOSF::installRegisters()
{
    OsnovnaSredstva = makeTable(podaci, this, podaci.Firma, QStringLiteral("OS"), QStringLiteral("OsnovnaSredstva"));
    OsnovnaSredstvaS = sourceOf(OsnovnaSredstva, this);
    SI = makeTable(podaci, this, podaci.Firma, QStringLiteral("SI"), QStringLiteral("SI"));
    SIS = sourceOf(SI, this);

    db::Table& os = *OsnovnaSredstva;
    shell::InstallCodeParts(os);
    shell::InstallNextCode(os);
    // The lookups below are more than display columns: onCalcFields builds its texts from
    // NazivPopisnogMesta, NazivAmorGrupe and Stopa. If one is renamed, the name read there must
    // change too, since str gives an empty text for a missing field and reports nothing.
    os.addLookup(QStringLiteral("TipOSNaziv"), db::FieldType::Alpha, 200, TipOS, QStringLiteral("SifraTipa"),
                 QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    os.addLookup(QStringLiteral("KontoUFunkc"), db::FieldType::Alpha, 12, TipOS, QStringLiteral("SifraTipa"),
                 QStringLiteral("Sifra"), QStringLiteral("Racun2"));
    os.addLookup(QStringLiteral("Grupa"), db::FieldType::Alpha, 25, AmorGrupe, QStringLiteral("SifraAmGrupe"),
                 QStringLiteral("Sifra"), QStringLiteral("Racun1"));
    os.addLookup(QStringLiteral("Podgrupa"), db::FieldType::Alpha, 100, AmorGrupe, QStringLiteral("SifraAmGrupe"),
                 QStringLiteral("Sifra"), QStringLiteral("Racun2"));
    os.addLookup(QStringLiteral("NazivAmorGrupe"), db::FieldType::Alpha, 200, AmorGrupe, QStringLiteral("SifraAmGrupe"),
                 QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    os.addLookup(QStringLiteral("Stopa"), db::FieldType::Number, 0, AmorGrupe, QStringLiteral("SifraAmGrupe"),
                 QStringLiteral("Sifra"), QStringLiteral("Procenat"));
    os.addLookup(QStringLiteral("NazivPopisnogMesta"), db::FieldType::Alpha, 200, PopisnaMesta,
                 QStringLiteral("SifraPopisnoMesto"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    os.addLookup(QStringLiteral("IzFDispl"), db::FieldType::Alpha, 200, IzvorOS, QStringLiteral("SifraIzF"),
                 QStringLiteral("Sifra"), QStringLiteral("Naziv"))
        .setDisplayLabel(QStringLiteral("Izvor finansiranja"));
    os.addCalculated(QStringLiteral("KomNazPopis"), db::FieldType::Alpha, 54);
    os.addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 150).setDisplayLabel(QStringLiteral("Naziv osnovnog sredstva"));
    os.addCalculated(QStringLiteral("KomNazGrupa"), db::FieldType::Alpha, 100);
    field(os, QStringLiteral("InvBroj"), db::FieldType::Alpha, 20).setDisplayLabel(QStringLiteral("Inventurni broj:"));
    // Joins code and name for display: code 12 and name Sto give "12 Sto". An asset without a
    // place gets an empty KomNazPopis, not a lone space. A group named Masine whose rate text is
    // 10 gives "Masine (Stopa: 10 %)".
    os.onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")] = str(ds, QStringLiteral("Sifra")) + QLatin1Char(' ') + str(ds, QStringLiteral("Naziv"));
        const QString place = str(ds, QStringLiteral("SifraPopisnoMesto"));
        ds[QStringLiteral("KomNazPopis")] =
            place.isEmpty() ? QString() : place + QLatin1Char(' ') + str(ds, QStringLiteral("NazivPopisnogMesta"));
        ds[QStringLiteral("KomNazGrupa")] = str(ds, QStringLiteral("NazivAmorGrupe")) + QStringLiteral(" (Stopa: ") +
                                            shell::NumberText(ds[QStringLiteral("Stopa")].asFloat()) +
                                            QStringLiteral(" %)");
    };
    // A new asset starts as "Neaktivan" with both ObrAmor and ObrReval set. The capture of os
    // refers to the table object itself, not to the local name, so it stays valid after this
    // method has returned.
    os.afterInsert = [&os](db::Dataset& ds) {
        ds[QStringLiteral("Stanje")] = QStringLiteral("Neaktivan");
        shell::AssignNextCode(os);
        ds[QStringLiteral("ObrAmor")].setValue(true);
        ds[QStringLiteral("ObrReval")].setValue(true);
    };

    db::Table& si = *SI;
    shell::InstallCodeParts(si);
    shell::InstallNextCode(si);
    si.afterInsert = [&si](db::Dataset&) { shell::AssignNextCode(si); };
    si.addLookup(QStringLiteral("IzFDispl"), db::FieldType::Alpha, 200, IzvorOS, QStringLiteral("SifraIzf"),
                 QStringLiteral("Sifra"), QStringLiteral("Naziv"))
        .setDisplayLabel(QStringLiteral("Izvor finansiranja"));
    si.addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 150).setDisplayLabel(QStringLiteral("Naziv"));
    field(si, QStringLiteral("InvBroj"), db::FieldType::Alpha, 20).setDisplayLabel(QStringLiteral("Inventurni broj:"));
    si.onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")] = str(ds, QStringLiteral("Sifra")) + QLatin1Char(' ') + str(ds, QStringLiteral("Naziv"));
    };

    // An asset or item that the year's state or documents still name stays,
    // and keeps its code (the year's rows find it by the code): checked before
    // the delete or the post, and again inside the write with the year's file
    // held as read until it commits.
    for (const Book book : {Book::FixedAssets, Book::SmallInventory}) {
        db::Table& reg = book == Book::FixedAssets ? os : si;
        const QString text = book == Book::FixedAssets
                                 ? u("Osnovno sredstvo ima promene ili stanje u poslovnoj godini, pa se ne može obrisati.")
                                 : u("Predmet inventara ima promene ili stanje u poslovnoj godini, pa se ne može obrisati.");
        const QString renamed =
            book == Book::FixedAssets
                ? u("Osnovno sredstvo ima promene ili stanje u poslovnoj godini, pa mu se šifra ne može promeniti.")
                : u("Predmet inventara ima promene ili stanje u poslovnoj godini, pa mu se šifra ne može promeniti.");
        // the stored code of a record being edited whose code was changed
        const auto formerCode = [](db::Dataset& ds) {
            // An empty result means there is nothing to check: the row is being inserted or
            // deleted, or its code is as it was. A code changed from 015 to 016 gives 015, the one
            // that the year's rows still hold.
            if (ds.state() != db::DataSetState::Edit)
                return QString();
            const db::Field& f = ds[QStringLiteral("Sifra")];
            const QString before = f.oldValue().toString();
            return before == f.value().toString() ? QString() : before;
        };
        // The database is passed in because the two kinds of check use different handles:
        // podaci.Godina before the action, and the year read through the register's own database
        // inside the write. One row in either the state or the lines is enough to make the code
        // count as used.
        const auto used = [book](db::Database& year, const QString& code) {
            const assets::BookTables& t = assets::TablesOf(book);
            return year.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE \"Sifra_osnovnog_sredstva\" = :s) OR "
                                              "EXISTS (SELECT 1 FROM %2 WHERE \"SifraOS\" = :s)")
                                   .arg(t.stanje, t.stavke),
                               {{QStringLiteral("s"), code}})
                .toBool();
        };
        // This early check lets the user be told before a write begins. With no year connected
        // there is nothing to ask, and the delete goes on.
        reg.beforeDelete = [this, used, text](db::Dataset& ds) {
            if (podaci.Godina->isConnected() && used(*podaci.Godina, str(ds, QStringLiteral("Sifra")))) {
                ui::interaction().information(text);
                db::abort();
            }
        };
        // Only a changed code is of interest here; edits to the other fields of an asset in use go
        // through, as formerCode gives an empty text for them.
        reg.beforePost = [this, used, renamed, formerCode](db::Dataset& ds) {
            const QString before = formerCode(ds);
            if (!before.isEmpty() && podaci.Godina->isConnected() && used(*podaci.Godina, before)) {
                ui::interaction().information(renamed);
                db::abort();
            }
        };
        // Inside a write the Browse state means that the row is being deleted; the other
        // whileWriting handlers here use the same test. A delete is checked by the row's present
        // code and an edit by its former one. An insert gives an empty code and leaves at the next
        // test.
        reg.whileWriting = [this, used, text, renamed, formerCode](db::Dataset& ds) {
            const bool deleting = ds.state() == db::DataSetState::Browse;
            const QString code = deleting ? str(ds, QStringLiteral("Sifra")) : formerCode(ds);
            if (code.isEmpty() || !podaci.Godina->isConnected())
                return;
            // Reading the year through the register's own database ties the hold to the register's
            // transaction, so a line booked from another station cannot slip in between this check
            // and the commit. The refusal is thrown, not shown, since a message box would keep the
            // files held while it waits for the user.
            db::Database* year = ds.database()->readHeldUntilTransactionEnds(podaci.Godina->folder());
            if (year && used(*year, code))
                throw db::Refused(deleting ? text : renamed);
        };
    }

    // The count list takes its names from the asset register, so OsnovnaSredstva has to be made
    // before it.
    Plista = makeTable(podaci, this, podaci.Godina, QStringLiteral("POPISNALISTA"), QStringLiteral("Plista"));
    Plista->addLookup(QStringLiteral("NazivOS"), db::FieldType::Alpha, 250, OsnovnaSredstva, QStringLiteral("Sifra"),
                      QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    Plista->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 250);
    field(*Plista, QStringLiteral("NabVr"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Nabavna vrednost"));
    field(*Plista, QStringLiteral("OtpVr"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Otpisana vrednost"));
    field(*Plista, QStringLiteral("DatAkt"), db::FieldType::Date).setDisplayLabel(QStringLiteral("Datum aktivacije"));
    field(*Plista, QStringLiteral("DatAkt"), db::FieldType::Date).setReadOnly(true);   // shown only
    Plista->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")] = str(ds, QStringLiteral("Sifra")) + QLatin1Char(' ') + str(ds, QStringLiteral("NazivOS"));
    };
    // a count finds no quantity below nothing
    field(*Plista, QStringLiteral("FltKolicina"), db::FieldType::Number).onValidate = [](db::Field& f) {
        // Zero passes, and it has to: NewCount gives 0 as the counted quantity to the rows it
        // makes.
        if (f.asFloat() < 0)
            throw db::Refused(u("Popisana količina ne može biti manja od 0 (polje \"Kolicina\")."));
    };
    // the counted quantities and values typed into the list keep the year lock
    Plista->whileWriting = [this](db::Dataset&) {
        if (podaci.YearClosed())
            throw db::Refused(YearLockedText());
    };
    // A second dataset over the same stored list, with its own position and its own way of being
    // opened. As both show the same rows, NewCount has to refresh the two of them.
    PopLst = makeTable(podaci, this, podaci.Godina, QStringLiteral("POPISNALISTA"), QStringLiteral("PopLst"),
                       TPodaciF::Opening::ByOwner);
}

// ------------------------------------------------------------------ change documents

void TOSF::refreshAfterWrite(Book book)
{
    // Once, when the write that changed the state ends (a batch of many lines
    // reads the state datasets again once).
    bool& queued = m_refreshQueued[idx(book)];
    // The flag is kept per book, so a refresh waiting for fixed assets does not hold back one for
    // small inventory.
    if (queued)
        return;
    queued = true;
    // The flag is lowered first, so a write that comes after this point can queue a refresh again.
    // It is a reference to an element of a member array and stays valid after the method has
    // returned. Tables that are closed or in the middle of an edit are passed over, so a row being
    // typed is not disturbed.
    podaci.Godina->whenTransactionEnds([this, book, &queued] {
        queued = false;
        db::Table* state = book == Book::FixedAssets ? OSStanje : SiStanje;
        db::Table* current = book == Book::FixedAssets ? OSStanjeSifrarnik : SIStanjeSifrarnik;
        for (db::Table* t : {state, current})
            if (t->active() && t->state() == db::DataSetState::Browse)
                t->refresh();
    });
}

// Builds one book's header, lines and state tables and their rules; it runs once per book, and the
// flag fixed marks what applies to fixed assets alone. A keyed line passes through its handlers in
// this order: afterInsert sets defaults, the change of SifraOS fills in values from the state,
// beforePost checks with a message, whileWriting checks against the stored data, and afterWriting
// books the line into the state.
void TOSF::installDocuments(Book book)
{
    const bool fixed = book == Book::FixedAssets;
    const assets::BookTables& t = assets::TablesOf(book);
    const QString prefix = fixed ? QStringLiteral("OS") : QStringLiteral("SI");
    db::Table* gla = makeTable(podaci, this, podaci.Godina, t.gla, prefix + QStringLiteral("Gla"));
    db::DataSource* glaS = sourceOf(gla, this);
    db::Table* lines = makeTable(podaci, this, podaci.Godina, t.stavke, prefix + QStringLiteral("Stavke"));
    // The link from the header's Record through index RG makes the dataset show the lines of the
    // current header. Because of it kindOf below may read the kind from the header's current row.
    lines->setIndexName(QStringLiteral("RG"));
    lines->setMasterSource(glaS);
    lines->setMasterFields(QStringLiteral("Record"));
    db::DataSource* linesS = sourceOf(lines, this);
    // For small inventory the name is spelled SiStanje, unlike the other names, which begin with
    // the prefix SI. That is why it is written out and not put together.
    db::Table* state = makeTable(podaci, this, podaci.Godina, t.stanje, fixed ? QStringLiteral("OSStanje") : QStringLiteral("SiStanje"),
                                 TPodaciF::Opening::FirmYear);
    db::Table* registar = fixed ? OsnovnaSredstva : SI;
    // A second view of the stored state, tied to the register: it follows the asset on which the
    // register stands. The table above has no master, which the place lookup of the lines needs in
    // order to find any asset.
    db::Table* current = makeTable(podaci, this, podaci.Godina, t.stanje, prefix + QStringLiteral("StanjeSifrarnik"));
    current->setIndexName(QStringLiteral("SifraOS"));
    current->setMasterSource(fixed ? OsnovnaSredstvaS : SIS);
    current->setMasterFields(QStringLiteral("Sifra"));
    current->addLookup(QStringLiteral("Naziv_popisnog_mesta"), db::FieldType::Alpha, 200, PopisnaMesta,
                       QStringLiteral("Sifra_popisnog_mesta"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    if (fixed) {
        // The members are set here, before the handlers below are attached, since some of those
        // handlers and refreshAfterWrite go through the members and not through the local
        // pointers.
        OSGla = gla, OSGlaS = glaS, OSStavke = lines, OSStavkeS = linesS, OSStanje = state, OSStanjeSifrarnik = current;
        gla->setIndexName(QStringLiteral("Datum"));
    } else {
        SIGla = gla, SIGlaS = glaS, SIStavke = lines, SIStavkeS = linesS, SiStanje = state, SIStanjeSifrarnik = current;
        gla->setIndexName(QStringLiteral("Datum"));
    }

    // ---- the header
    db::Table* kinds = fixed ? VrstePrOS : VrstePrSI;
    gla->addLookup(QStringLiteral("NazivVrstaPromene"), db::FieldType::Alpha, 50, kinds, QStringLiteral("SifraVrstaPromene"),
                   QStringLiteral("Sifra"), QStringLiteral("Naziv"))
        .setDisplayLabel(QStringLiteral("Vrsta promene"));
    gla->addCalculated(QStringLiteral("KomNazPromena"), db::FieldType::Alpha, 100);
    // The lookup is added when the dataset ImeFirme is registered. Without it, KomNazKomitent
    // shows the code with no name after it.
    if (db::Dataset* firms = podaci.DataSet(QStringLiteral("ImeFirme")))
        gla->addLookup(QStringLiteral("Komitent"), db::FieldType::Alpha, 200, firms, QStringLiteral("SifraKomitent"),
                       QStringLiteral("Sifra"), QStringLiteral("Naziv firme"));
    gla->addCalculated(QStringLiteral("KomNazKomitent"), db::FieldType::Alpha, 100).setDisplayLabel(QStringLiteral("Komitent"));
    gla->addLookup(QStringLiteral("NazivIzvFin"), db::FieldType::Alpha, 50, IzvorOS, QStringLiteral("SifraIzvorFin"),
                   QStringLiteral("Sifra"), QStringLiteral("Naziv"))
        .setDisplayLabel(QStringLiteral("Izvor finansiranja"));
    gla->addLookup(QStringLiteral("PopisnoMesto"), db::FieldType::Alpha, 200, PopisnaMesta, QStringLiteral("SifraPopisnoMesto"),
                   QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    gla->addLookup(QStringLiteral("NazivNPM"), db::FieldType::Alpha, 200, PopisnaMesta, QStringLiteral("SifraNPM"),
                   QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    field(*gla, QStringLiteral("DatumKnjizenja"), db::FieldType::Date).setDisplayLabel(QStringLiteral("Datum"));
    field(*gla, QStringLiteral("BrojKnjizenja"), db::FieldType::Long).setDisplayLabel(QStringLiteral("Broj knjiz."));
    field(*gla, QStringLiteral("Broj"), db::FieldType::Long).setDisplayLabel(QStringLiteral("Broj prom."));
    gla->onCalcFields = [](db::Dataset& ds) {
        const QString kind = str(ds, QStringLiteral("SifraVrstaPromene"));
        ds[QStringLiteral("KomNazPromena")] =
            kind.isEmpty() ? QString() : kind + QLatin1Char(' ') + str(ds, QStringLiteral("NazivVrstaPromene"));
        const QString k = str(ds, QStringLiteral("SifraKomitent"));
        ds[QStringLiteral("KomNazKomitent")] = k.isEmpty() ? QString() : k + QLatin1Char(' ') + str(ds, QStringLiteral("Komitent"));
    };
    // The booking number runs over the whole header table, whatever the kind. The row's own record
    // is left out, so that a stored row which is numbered again does not count the number it
    // already has.
    const auto numberBooking = [](db::Dataset& ds) {
        ds[QStringLiteral("BrojKnjizenja")].assignNextKey(QStringLiteral("where \"Record\" IS NOT :r"),
                                                         {{QStringLiteral("r"), ownRecord(ds)}});
    };
    // Broj runs separately within each kind, again without the row itself: the next number for
    // kind 018 does not depend on how many documents of kind 020 there are. A row being inserted
    // is given its key by assignNextKey, while a stored row gets a number worked out by NextKey
    // and set as a plain value. The cast needs a db::Table, which the header dataset is.
    const auto numberInKind = [](db::Dataset& ds) {
        const QString where = QStringLiteral("where \"SifraVrstaPromene\" = :k and \"Record\" IS NOT :r");
        const db::Params params{{QStringLiteral("k"), ds[QStringLiteral("SifraVrstaPromene")].value()},
                                {QStringLiteral("r"), ownRecord(ds)}};
        if (inserting(ds))
            ds[QStringLiteral("Broj")].assignNextKey(where, params);
        else
            ds[QStringLiteral("Broj")].setValue(
                TPodaciF::NextKey(static_cast<db::Table&>(ds), QStringLiteral("Broj"), where, params));
    };
    gla->afterInsert = [numberBooking](db::Dataset& ds) {
        if (!inserting(ds))
            return;
        ds[QStringLiteral("DatumKnjizenja")].setValue(QDate::currentDate());
        // A placeholder, since the kind is not known yet. For fixed assets the change rule of
        // SifraVrstaPromene puts the next number of the chosen kind in its place. Small inventory
        // has no such rule here and keeps the 1 unless something else sets it.
        ds[QStringLiteral("Broj")].setValue(1);
        numberBooking(ds);
        ds[QStringLiteral("Aktiv")].setValue(false);
    };
    // Renumbers the booking, and for fixed assets with a kind also the number within the kind. A
    // header without a kind keeps its Broj, as there is no series to number it in.
    shell::SetNextNumbers(gla, [numberBooking, numberInKind, fixed](db::Dataset& ds) {
        numberBooking(ds);
        if (fixed && !ds[QStringLiteral("SifraVrstaPromene")].isNull())
            numberInKind(ds);
    });
    // A date outside the active year is brought to its nearer end.
    field(*gla, QStringLiteral("DatumKnjizenja"), db::FieldType::Date).onChange = [this](db::Field& f) {
        // With 2024 as the active year, 10 March 2025 becomes 31 December 2024 and 5 November 2023
        // becomes 1 January 2024. The corrected date lies in the active year, so running the rule
        // on it again changes nothing. An invalid date, or no active year, leaves the field as it
        // is.
        const QDate d = f.asDate();
        const int year = ActiveYear();
        if (!d.isValid() || year <= 0)
            return;
        if (d.year() > year)
            f.setValue(QDate(year, 12, 31));
        else if (d.year() < year)
            f.setValue(QDate(year, 1, 1));
    };
    if (fixed)
        field(*gla, QStringLiteral("SifraVrstaPromene"), db::FieldType::Alpha, 20).onChange =
            [this, numberInKind](db::Field& f) {
                // Kinds 007 and 007A are dated 1 January of the active year, whatever date stood
                // there before; 007A is the kind by which OpeningBalance recognises a transfer
                // already made. Broj is then taken from the series of the new kind.
                const QString kind = f.asString();
                if (kind == QLatin1String("007") || kind == QLatin1String("007A"))
                    f.dataset()[QStringLiteral("DatumKnjizenja")].setValue(QDate(ActiveYear(), 1, 1));
                numberInKind(f.dataset());
            };
    // Tells the user of the two reasons for refusal before the write begins: the document comes
    // from a run, or LaterChangeOfDocument finds a later booking. whileWriting tests both again,
    // because another station can write between this moment and the delete.
    gla->beforeDelete = [this, book, fixed](db::Dataset& ds) {
        if (fixed && holdsLinesOf(*podaci.Godina, ds[QStringLiteral("Record")].asInteger(), true)) {
            ui::interaction().information(u(kRunDocumentText));
            db::abort();
        }
        if (Changes(book).LaterChangeOfDocument(ds[QStringLiteral("Record")].asInteger()))
            refuseWith(2094, true);
    };
    // Inside the header's write: the year lock; for a delete the order of the
    // bookings again, then every line out of the state and gone, with it.
    gla->whileWriting = [this, book, fixed](db::Dataset& ds) {
        // The year lock stands before the test of the state, so it covers inserts and edits of the
        // header as well as deletes. What follows the Browse test applies to a delete alone.
        if (podaci.YearClosed())
            throw db::Refused(YearLockedText());
        if (ds.state() != db::DataSetState::Browse)
            return;
        const qint64 rec = ds[QStringLiteral("Record")].asInteger();
        if (fixed && holdsLinesOf(*podaci.Godina, rec, true))
            throw db::Refused(u(kRunDocumentText));
        const ChangeBook changes = Changes(book);
        if (changes.LaterChangeOfDocument(rec))
            throw db::Refused(shell::NumberedMessageText(2094));
        // The checks above have to come first, since this call changes the state and the lines. It
        // works in the same write as the header's delete, so a refusal there does not leave the
        // state without a document that still exists.
        changes.ReverseDocument(rec);
        refreshAfterWrite(book);
    };
    // The lines were removed by the ChangeBook and not through this dataset, so when it is open it
    // has to be read again.
    gla->afterDelete = [lines](db::Dataset&) {
        if (lines->active())
            lines->refresh();
    };

    // ---- the lines
    lines->addLookup(QStringLiteral("NazivOS"), db::FieldType::Alpha, 100, registar, QStringLiteral("SifraOS"),
                     QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    lines->addLookup(QStringLiteral("Naziv_popisnog_mesta"), db::FieldType::Alpha, 200, PopisnaMesta,
                     QStringLiteral("Sifra_popisnog_mesta"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    lines->addLookup(QStringLiteral("Naziv_novog_popisnog_mes"), db::FieldType::Alpha, 200, PopisnaMesta,
                     QStringLiteral("Sifra_novog_popisnog_mes"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    // Finds the place where the asset stands now by its code in the state table. It is separate
    // from Sifra_popisnog_mesta, which is the place stored in the line.
    lines->addLookup(QStringLiteral("Sifra_popisnog_mesta_Lookup"), db::FieldType::Alpha, 25, state,
                     QStringLiteral("SifraOS"), QStringLiteral("Sifra_osnovnog_sredstva"),
                     QStringLiteral("Sifra_popisnog_mesta"));
    lines->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 51).setDisplayLabel(QStringLiteral("Naziv"));
    if (fixed) {
        lines->addCalculated(QStringLiteral("Stopa"), db::FieldType::Number);
        lines->addCalculated(QStringLiteral("KontoUFunkc"), db::FieldType::Alpha, 12);
    }
    field(*lines, QStringLiteral("Kolicina"), db::FieldType::Number).setDisplayLabel(QStringLiteral("Kol."));
    field(*lines, QStringLiteral("NabVr"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Promena nab. vred."));
    field(*lines, QStringLiteral("OtpVr"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Promena otp. vred."));
    field(*lines, QStringLiteral("Sifra_popisnog_mesta"), db::FieldType::Alpha, 25).setDisplayLabel(QStringLiteral("Popisno mesto"));
    // Rate and account are not stored in the line but looked up when it is calculated. The account
    // takes the asset's SifraTipa from podaci.Firma and then Racun2 of that type from
    // podaci.Stalni, and is empty for an asset without a type. With RateOf this makes up to four
    // queries for a row, so extra work added here is repeated for the rows shown.
    lines->onCalcFields = [this, fixed](db::Dataset& ds) {
        const QString code = str(ds, QStringLiteral("SifraOS"));
        ds[QStringLiteral("KomNaz")] = code + QLatin1Char(' ') + str(ds, QStringLiteral("NazivOS"));
        if (fixed && !code.isEmpty()) {
            ds[QStringLiteral("Stopa")].setValue(RateOf(code));
            const QString type = podaci.Firma
                                     ->scalar(QStringLiteral("SELECT \"SifraTipa\" FROM OS WHERE \"Sifra\" = :s"),
                                              {{QStringLiteral("s"), code}})
                                     .toString();
            ds[QStringLiteral("KontoUFunkc")] =
                type.isEmpty() ? QString()
                               : podaci.Stalni
                                     ->scalar(QStringLiteral("SELECT \"Racun2\" FROM Sifrarnici WHERE \"Sifrarnik\" = "
                                                             "'Tipovi OS' AND \"Sifra\" = :t"),
                                              {{QStringLiteral("t"), type}})
                                     .toString();
        }
    };
    // Reads the kind from the header's current row, for the rules that help while a line is being
    // typed. The checks before and inside the write take it from the header found by RecGla
    // instead.
    const auto kindOf = [gla]() { return str(*gla, QStringLiteral("SifraVrstaPromene")); };
    // The kind of the document decides the starting quantity and whether the line puts the asset
    // in use. Setting BlnSredstvo_se_aktivira goes through its change rule below, which fills in
    // the activation date.
    lines->afterInsert = [book, kindOf](db::Dataset& ds) {
        const assets::LineDefaults d = assets::DefaultsFor(book, kindOf());
        ds[QStringLiteral("Kolicina")].setValue(d.kolicina);
        ds[QStringLiteral("NabVr")].setValue(0);
        ds[QStringLiteral("OtpVr")].setValue(0);
        if (d.inUse)
            ds[QStringLiteral("BlnSredstvo_se_aktivira")].setValue(true);
    };
    field(*lines, QStringLiteral("BlnSredstvo_se_aktivira"), db::FieldType::Logical).onChange = [gla](db::Field& f) {
        // The activation date follows the flag: it takes the header's booking date when the flag
        // is set and is emptied when the flag is taken off, so a line that does not activate
        // carries no date.
        db::Field& date = f.dataset()[QStringLiteral("DatDatumAktivacije")];
        if (f.asBoolean())
            date.setValue(gla->fieldByName(QStringLiteral("DatumKnjizenja")).value());
        else
            date.clear();
    };
    field(*lines, QStringLiteral("SifraOS"), db::FieldType::Alpha, 20).onChange = [this, book, fixed, kindOf](db::Field& f) {
        // A code that the register lacks is cleared at once. For a known one the place comes from
        // the state, and if the asset has no state yet the default values are left alone.
        // Otherwise the kind decides which values are proposed; kinds not named below keep the
        // defaults.
        const QString code = f.asString();
        if (code.isEmpty())
            return;
        if (!InRegister(book, code)) {
            f.clear();
            return;
        }
        db::Dataset& ds = f.dataset();
        const AssetState s = Changes(book).State(code);
        ds[QStringLiteral("Sifra_popisnog_mesta")] = s.place;
        if (!s.exists)
            return;
        const QString kind = kindOf();
        // These kinds propose the whole state with the opposite sign, so that nothing remains
        // after the booking. A state with quantity 2, purchase value 1000 and written-off value
        // 400 gives -2, -1000 and -400. Kinds 012 and 013 do so for fixed assets, 020 in both
        // books.
        const bool takesOut = kind == QLatin1String("020") ||
                              (fixed && (kind == QLatin1String("012") || kind == QLatin1String("013")));
        if (takesOut) {
            ds[QStringLiteral("NabVr")].setAsCurrency(-s.nabVr);
            ds[QStringLiteral("Kolicina")].setValue(-s.kolicina);
            ds[QStringLiteral("OtpVr")].setAsCurrency(-s.otpVr);
        } else if (fixed && kind == QLatin1String("017")) {
            // Kind 017 leaves quantity and purchase value alone and takes back the written-off
            // value: with 400 written off the line proposes -400.
            ds[QStringLiteral("NabVr")].setValue(0);
            ds[QStringLiteral("Kolicina")].setValue(0);
            ds[QStringLiteral("OtpVr")].setAsCurrency(-s.otpVr);
        } else if (fixed && kind == QLatin1String("018")) {
            ds[QStringLiteral("NabVr")].setValue(0);
            ds[QStringLiteral("Kolicina")].setValue(0);
            // Kind 018 proposes the depreciation worked out from the state, the group's rate, the
            // header's date and the active year. When the result says discard, the new line is
            // cancelled, and the handler must return at once because the row it was filling is
            // gone.
            const assets::Depreciation d = assets::Depreciate(
                s, RateOf(code), OSGla->fieldByName(QStringLiteral("DatumKnjizenja")).asDate(), ActiveYear());
            if (d.discard) {
                ds.cancel();
                return;
            }
            ds[QStringLiteral("OtpVr")].setAsCurrency(d.otpVr);
        }
    };
    field(*lines, QStringLiteral("Kolicina"), db::FieldType::Number).onChange = [this, book, kindOf](db::Field& f) {
        // The rule applies to the kinds for which KeepsEmptiedState holds, and waits until the
        // line has a place, which the SifraOS rule fills in. A quantity typed as 3 is turned into
        // -3, and the second pass has the matching values worked out from the asset's state.
        if (!assets::KeepsEmptiedState(kindOf()))
            return;
        db::Dataset& ds = f.dataset();
        if (str(ds, QStringLiteral("Sifra_popisnog_mesta")).isEmpty())
            return;
        const double q = f.asFloat();
        if (q > 0) {
            f.setValue(-q);   // runs this rule again with the reduction
            return;
        }
        core::Currency nab, otp;
        // When no reduction can be worked out, the two values stay as they were.
        if (assets::ProportionalReduction(Changes(book).State(str(ds, QStringLiteral("SifraOS"))), q, nab, otp)) {
            ds[QStringLiteral("OtpVr")].setAsCurrency(otp);
            ds[QStringLiteral("NabVr")].setAsCurrency(nab);
        }
    };
    // A posted line is never changed in place: a change is a deletion and a new line.
    lines->beforeEdit = [](db::Dataset&) { db::abort(); };
    // Checks the typed line against the state and shows the reason, unless the verdict is silent.
    // A discard verdict also cancels the typed row; otherwise the row stays open after the abort
    // and can be corrected. An accepted line goes on to whileWriting, which makes the check that
    // counts.
    lines->beforePost = [this, book](db::Dataset& ds) {
        const ChangeBook changes = Changes(book);
        const BookedHeader h = changes.Header(ds[QStringLiteral("RecGla")].asInteger());
        const BookedLine l = lineOf(ds);
        const Verdict v = assets::CheckLine(book, h.kind, changes.State(l.code), l.change);
        if (v.accepted())
            return;
        if (v.message != 0 && !v.silent)
            shell::ShowNumberedMessage(v.message, QStringLiteral("Greska"), 0);
        if (v.discard)
            ds.cancel();
        db::abort();
    };
    // Inside the line's write: the header and the asset's state as stored now.
    lines->whileWriting = [this, book](db::Dataset& ds) {
        // Runs within the line's transaction, for a new line and for a delete. Refusals are thrown
        // here, so the write fails as a whole and neither line nor state is changed.
        if (podaci.YearClosed())
            throw db::Refused(YearLockedText());
        const ChangeBook changes = Changes(book);
        const BookedLine l = lineOf(ds);
        const BookedHeader h = changes.Header(l.recGla);
        if (!h.exists)
            throw db::Refused(u("Dokument je u međuvremenu obrisan (na drugoj radnoj stanici). Stavka nije upisana."));
        // K is read from the stored row and not from the dataset, whose copy may be old. The order
        // of bookings is tested again for the same reason.
        if (ds.state() == db::DataSetState::Browse) {
            if (book == Book::FixedAssets &&
                !podaci.Godina
                     ->scalar(QStringLiteral("SELECT \"K\" FROM OSStavke WHERE \"Record\" = :r"), {{QStringLiteral("r"), l.record}})
                     .isNull())
                throw db::Refused(u(kRunDocumentText));
            if (changes.LaterChangeOf(l.code, h))
                throw db::Refused(shell::NumberedMessageText(2094));
            // the line as stored: its values are the ones the state holds
            for (const BookedLine& stored : changes.Lines(l.recGla))
                if (stored.record == l.record)
                    changes.Reverse(h, stored);
            // The reversal is done before the line itself goes, so the stored line can still be
            // found by its record among the header's lines. The new-line checks below do not
            // concern a delete.
            refreshAfterWrite(book);
            return;
        }
        // The state may have changed since beforePost, for example through a line posted from
        // another station, so the verdict is formed anew. Message number 0 means the verdict has
        // no numbered text, and a fixed one is used.
        const Verdict v = assets::CheckLine(book, h.kind, changes.State(l.code), l.change);
        if (!v.accepted())
            throw db::Refused(v.message != 0 ? shell::NumberedMessageText(v.message)
                                             : u("Za ovo sredstvo stanje već postoji. Stavka nije upisana."));
        // Handed on to afterWriting, which books the line with the same verdict that let it
        // through. There is one slot per book, so a verdict has to be used before the next line of
        // that book is checked.
        m_verdict[idx(book)] = v;
    };
    // Books the line into the state once it is stored. The row id replaces the record read from
    // the dataset, so that the booking is tied to the stored line; the header is read again by
    // RecGla.
    lines->afterWriting = [this, book](db::Dataset& ds, qint64 rowId) {
        const ChangeBook changes = Changes(book);
        BookedLine l = lineOf(ds);
        l.record = rowId;
        changes.Apply(changes.Header(l.recGla), l, m_verdict[idx(book)]);
        refreshAfterWrite(book);
    };
    // The early form of the delete checks, with a message for the user. K is read from the dataset
    // here; whileWriting reads it from the stored row.
    lines->beforeDelete = [this, book, fixed](db::Dataset& ds) {
        if (fixed && !ds.fieldByName(QStringLiteral("K")).isNull()) {
            ui::interaction().information(u(kRunDocumentText));
            db::abort();
        }
        const ChangeBook changes = Changes(book);
        const BookedLine l = lineOf(ds);
        if (changes.LaterChangeOf(l.code, changes.Header(l.recGla)))
            refuseWith(2094, true);
    };
}

// ------------------------------------------------------------------ depreciation and revaluation runs

void TOSF::installRuns()
{
    // The runs are shown through further datasets over OSGla and OSStavke, because their lines are
    // deleted by other rules than those of change documents. The filter goes by kind, so it also
    // lets in documents of kind 018 made by DepreciateAll, whose lines have no K. The delete
    // handlers below tell the two apart by K and not by the filter.
    AmorRevGl = makeTable(podaci, this, podaci.Godina, QStringLiteral("OSGla"), QStringLiteral("AmorRevGl"));
    AmorRevGl->setFilter(QStringLiteral("[SifraVrstaPromene]='018'"));
    AmorRevGl->setFiltered(true);
    AmorRevGlS = sourceOf(AmorRevGl, this);
    AmorRevStavke = makeTable(podaci, this, podaci.Godina, QStringLiteral("OSStavke"), QStringLiteral("AmorRevStavke"));
    RevGl = makeTable(podaci, this, podaci.Godina, QStringLiteral("OSGla"), QStringLiteral("RevGl"));
    RevGl->setFilter(QStringLiteral("[Opis]='revalorizacija'"));
    RevGl->setFiltered(true);
    RevGlS = sourceOf(RevGl, this);
    RevStavke = makeTable(podaci, this, podaci.Godina, QStringLiteral("OSStavke"), QStringLiteral("RevStavke"));

    // A run books its values in the register; deleting a run's line takes them
    // out of the asset's register row again, in the delete's own write: what
    // the line added (RegOtpVr where the register stopped at the purchase
    // value), not the line's full amount.
    struct Run {
        db::Table *gla, *lines;
        db::DataSource* glaS;
        bool revaluation;
    };
    for (const Run& run : {Run{AmorRevGl, AmorRevStavke, AmorRevGlS, false}, Run{RevGl, RevStavke, RevGlS, true}}) {
        // Gives both runs the same link from header to lines as the change documents have, so
        // deleting or listing lines concerns the header currently selected.
        run.lines->setIndexName(QStringLiteral("RG"));
        run.lines->setMasterSource(run.glaS);
        run.lines->setMasterFields(QStringLiteral("Record"));
        run.gla->afterInsert = [](db::Dataset& ds) {
            ds[QStringLiteral("Broj")].setValue(1);
            ds[QStringLiteral("BrojKnjizenja")].assignNextKey(QStringLiteral("where \"Record\" IS NOT :r"),
                                                             {{QStringLiteral("r"), ownRecord(ds)}});
            ds[QStringLiteral("Aktiv")].setValue(false);
        };
        // Broj is left at its value here, unlike in the change documents; just the booking number
        // is taken anew.
        shell::SetNextNumbers(run.gla, [](db::Dataset& ds) {
            ds[QStringLiteral("BrojKnjizenja")].assignNextKey(QStringLiteral("where \"Record\" IS NOT :r"),
                                                             {{QStringLiteral("r"), ownRecord(ds)}});
        });
        run.lines->afterInsert = [](db::Dataset& ds) {
            // Starts the money fields at 0 instead of null, so that a new line has definite
            // amounts.
            for (const char* m : {"NabVr", "OtpVr", "SadVr", "ProdVr", "NabVrStvarna", "SadVrStvarna", "RevalNabvr", "RevalOtpVr"})
                ds[QString::fromLatin1(m)].setValue(0);
            ds[QStringLiteral("Storno")].setValue(false);
        };
        // Copied out because run refers to a temporary list that is gone after the loop, while the
        // handlers live on. The handler on the header captures the lines pointer by itself for the
        // same reason.
        const bool reval = run.revaluation;
        // Takes the lines of a header (or the one line) out of the register.
        const auto reverse = [this, reval](const QString& where, const db::Params& params) {
            if (podaci.YearClosed())
                throw db::Refused(YearLockedText());
            // The condition comes from fixed texts in this method and the record number goes in as
            // a parameter. RegOtpVr is what the register really took, and OtpVr stands in when it
            // is null: a line with OtpVr 150 and RegOtpVr 100 takes 100 out of the register.
            const QList<db::Row> rows = podaci.Godina->select(
                QStringLiteral("SELECT \"SifraOS\", \"NabVr\", coalesce(\"RegOtpVr\", \"OtpVr\") FROM OSStavke WHERE ") +
                    where,
                params);
            for (const db::Row& r : rows) {
                // Depreciation does not touch the purchase value, so it takes out 0 there; a
                // revaluation takes out the line's NabVr too.
                const core::Currency nab = reval ? core::Currency::fromDouble(r.value(1).toDouble()) : core::Currency();
                const core::Currency otp = core::Currency::fromDouble(r.value(2).toDouble());
                const QList<db::Row> reg = podaci.Firma->select(
                    QStringLiteral("SELECT \"Record\", \"NabVr\", \"OtpVr\" FROM OS WHERE \"Sifra\" = :s"),
                    {{QStringLiteral("s"), r.value(0)}});
                // An asset that is no longer in the register has nothing to correct. The line is
                // passed over and the others are still worked through.
                if (reg.isEmpty())
                    continue;
                // The register row is read anew for each line, so several lines of one asset add
                // up. With purchase value 1000, written-off value 300 and a depreciation line of
                // 100, the row becomes 1000 and 200, and SadVr becomes 800.
                const core::Currency nabVr = core::Currency::fromDouble(reg.first().value(1).toDouble()) - nab;
                const core::Currency otpVr = core::Currency::fromDouble(reg.first().value(2).toDouble()) - otp;
                // SadVr is worked out from the two new values, so the three stay in step. The date
                // of the run, DatReval or DatumAmort, is emptied and not set back to an earlier
                // one.
                podaci.Firma->exec(
                    QStringLiteral("UPDATE OS SET \"NabVr\" = :n, \"OtpVr\" = :o, \"SadVr\" = :sv, %1 = NULL WHERE \"Record\" = :r")
                        .arg(reval ? QStringLiteral("\"DatReval\"") : QStringLiteral("\"DatumAmort\"")),
                    {{QStringLiteral("n"), db::moneyToStore(nabVr, QStringLiteral("Nabavna vrednost"))},
                     {QStringLiteral("o"), db::moneyToStore(otpVr, QStringLiteral("Otpisana vrednost"))},
                     {QStringLiteral("sv"), db::moneyToStore(nabVr - otpVr, QStringLiteral("Sadasnja vrednost"))},
                     {QStringLiteral("r"), reg.first().value(0)}});
            }
        };
        // Both files change together: the register's write inside the year's.
        run.lines->beforeDelete = [](db::Dataset& ds) {
            // The mirror of the rule in installDocuments: a line without K was not made by a run
            // and did not book into the register, so it must not be taken out of it here.
            if (ds.fieldByName(QStringLiteral("K")).isNull()) {
                ui::interaction().information(u(kChangeDocumentText));
                db::abort();
            }
        };
        run.lines->whileWriting = [this, reverse](db::Dataset& ds) {
            if (ds.state() != db::DataSetState::Browse)
                return;
            // This has to run while the line is still stored: both the test of K and reverse read
            // it from the table. A row that is already gone gives null here and is refused as
            // well.
            if (podaci.Godina->scalar(QStringLiteral("SELECT \"K\" FROM OSStavke WHERE \"Record\" = :r"),
                                      {{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}})
                    .isNull())
                throw db::Refused(u(kChangeDocumentText));
            // If reverse throws, the commit is not reached and the exception also fails the delete
            // in the year's database.
            db::Transaction firm(*podaci.Firma);
            reverse(QStringLiteral("\"Record\" = :r"), {{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}});
            firm.commit();
        };
        run.gla->beforeDelete = [this](db::Dataset& ds) {
            // One line without K is enough to refuse the whole header, since deleting the header
            // here would take its lines through the register correction.
            if (holdsLinesOf(*podaci.Godina, ds[QStringLiteral("Record")].asInteger(), false)) {
                ui::interaction().information(u(kChangeDocumentText));
                db::abort();
            }
        };
        run.gla->whileWriting = [this, reverse, lines = run.lines](db::Dataset& ds) {
            if (ds.state() != db::DataSetState::Browse)
                return;
            if (holdsLinesOf(*podaci.Godina, ds[QStringLiteral("Record")].asInteger(), false))
                throw db::Refused(u(kChangeDocumentText));
            const db::Params p{{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}};
            db::Transaction firm(*podaci.Firma);
            // The order is fixed: reverse reads the lines of the header, so they can be deleted
            // only after it. The lines dataset is refreshed when the year's transaction ends,
            // because the rows were removed by statement and it would go on showing them.
            reverse(QStringLiteral("\"RecGla\" = :r"), p);
            podaci.Godina->exec(QStringLiteral("DELETE FROM OSStavke WHERE \"RecGla\" = :r"), p);
            firm.commit();
            podaci.Godina->whenTransactionEnds([lines] {
                if (lines->active())
                    lines->refresh();
            });
        };
    }
}

// ------------------------------------------------------------------ batches

namespace {

// Inserts a line of a change document by statement.
void insertLine(db::Database& year, const QString& table, const BookedLine& l)
{
    // The statement runs past the dataset events, so defaults, checks and the booking into the
    // state are up to the caller. K is not named in it, which leaves the line marked as one of a
    // change document, even when DepreciateAll makes it. The text for small inventory differs only
    // in the table's name, so both tables need these columns.
    static const QString fixed = QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", "
                                                "\"OtpVr\", \"Sifra_popisnog_mesta\", \"Sifra_novog_popisnog_mes\", "
                                                "\"BlnSredstvo_se_aktivira\", \"DatDatumAktivacije\") VALUES "
                                                "(:g, :s, :k, :n, :o, :m, :nm, :a, :d)");
    static const QString small = QString(fixed).replace(QStringLiteral("OSStavke"), QStringLiteral("SIStavke"));
    year.exec(table == QLatin1String("OSStavke") ? fixed : small,
              {{QStringLiteral("g"), l.recGla},
               {QStringLiteral("s"), l.code},
               {QStringLiteral("k"), l.change.kolicina},
               {QStringLiteral("n"), db::moneyToStore(l.change.nabVr, QStringLiteral("Nabavna vrednost"))},
               {QStringLiteral("o"), db::moneyToStore(l.change.otpVr, QStringLiteral("Otpisana vrednost"))},
               {QStringLiteral("m"), l.place.isEmpty() ? QVariant() : QVariant(l.place)},
               {QStringLiteral("nm"), l.newPlace.isEmpty() ? QVariant() : QVariant(l.newPlace)},
               {QStringLiteral("a"), l.activates ? QVariant(true) : QVariant()},
               {QStringLiteral("d"), l.activationDate.isValid() ? QVariant(l.activationDate) : QVariant()}});
}

// Puts the asset's code before the reason, since in a batch the user has no current line to
// connect the message with: code 015 gives "Osnovno sredstvo 015: " and then the numbered text.
QString refusalText(const QString& code, const Verdict& v)
{
    return u("Osnovno sredstvo ") + code + QStringLiteral(": ") + shell::NumberedMessageText(v.message);
}

} // namespace

// Posts the lines to an existing header in one transaction: either the batch goes in, apart from
// the discarded lines, or nothing does. The result counts posted and discarded lines, and a filled
// error means that nothing was stored. progress may be empty; it is called before each line with
// the number already dealt with and the total, so 3 lines give 0, 1 and 2 of 3.
TOSF::BatchResult TOSF::PostLines(Book book, qint64 recGla, const QList<BookedLine>& lines,
                                  const std::function<void(int, int)>& progress)
{
    BatchResult result;
    if (podaci.YearClosed()) {
        result.error = YearLockedText();
        return result;
    }
    const ChangeBook changes = Changes(book);
    try {
        db::inTransaction(*podaci.Godina, [&] {
            const BookedHeader h = changes.Header(recGla);
            if (!h.exists)
                throw db::Refused(u("Dokument ne postoji. Stavke nisu upisane."));
            int done = 0;
            for (BookedLine l : lines) {
                if (progress)
                    progress(done++, int(lines.size()));
                // The lines are copied one by one, so the caller's list stays unchanged and
                // whatever RecGla it held is replaced by the target header.
                l.recGla = recGla;
                if (!InRegister(book, l.code)) {   // as a line keyed with a code the register lacks
                    ++result.discarded;
                    continue;
                }
                if (l.place.isEmpty())
                    throw db::Refused(u("Osnovno sredstvo ") + l.code + u(": nije uneto polje \"Popisno mesto\"."));
                // The state is read for each line, after the earlier ones have been booked, so a
                // second line for the same asset is checked against what the first one left
                // behind.
                AssetState s = changes.State(l.code);
                const Verdict v = assets::CheckLine(book, h.kind, s, l.change);
                // Tested before accepted(), so that a line to be dropped is counted and passed
                // over. Any other refusal throws and undoes the whole batch.
                if (v.discard) {
                    ++result.discarded;
                    continue;
                }
                if (!v.accepted())
                    throw db::Refused(refusalText(l.code, v));
                insertLine(*podaci.Godina, assets::TablesOf(book).stavke, l);
                // Line and state have to be written together, in this transaction. ApplyTo is
                // given the state and the verdict from the check just made.
                changes.ApplyTo(s, h, l, v);
                ++result.posted;
            }
        });
    } catch (const db::Error& e) {
        // The transaction was undone, so the counts gathered so far are no longer true and start
        // again from zero.
        result = BatchResult{};
        result.error = db::userMessage(e);
    }
    refreshAfterWrite(book);
    // The lines were inserted by statement, so an open lines dataset does not know of them until
    // it is read again.
    if (db::Table& l = Lines(book); l.active())
        l.refresh();
    return result;
}

// Writes a depreciation line for the assets in use, into an existing header of kind 018, in one
// transaction. It works like PostLines but makes up the lines itself from state and rate. Assets
// for which Depreciate says discard are counted, and one refused line undoes the whole run.
TOSF::BatchResult TOSF::DepreciateAll(qint64 recGla, const std::function<void(int, int)>& progress)
{
    BatchResult result;
    if (podaci.YearClosed()) {
        result.error = YearLockedText();
        return result;
    }
    const ChangeBook changes = Changes(Book::FixedAssets);
    const int year = ActiveYear();
    // The rates of the groups and the group of every asset, read once.
    QHash<QString, double> rates;
    for (const db::Row& r : podaci.Stalni->select(QStringLiteral(
             "SELECT \"Sifra\", \"Procenat\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Amortizacione grupe'")))
        rates.insert(r.value(0).toString(), r.value(1).toDouble());
    // Joins asset and rate in memory, in place of RateOf's two queries for each asset. An asset
    // whose group is empty or unknown gets 0 and stays in the table, which is different from an
    // asset missing from the register: that one has no entry at all.
    QHash<QString, double> rateOf;
    for (const db::Row& r : podaci.Firma->select(QStringLiteral("SELECT \"Sifra\", \"SifraAmGrupe\" FROM OS")))
        rateOf.insert(r.value(0).toString(), rates.value(r.value(1).toString()));
    try {
        db::inTransaction(*podaci.Godina, [&] {
            const BookedHeader h = changes.Header(recGla);
            if (!h.exists || h.kind != QLatin1String("018"))
                throw db::Refused(u("Dokument amortizacije ne postoji. Amortizacija nije obračunata."));
            // An asset counts from the month after its activation. With a header dated 15 March
            // 2024 the limit is 1 March: an asset activated on 28 February is taken, one activated
            // on 1 March is not. Assets with a disposal date are left out. The codes are read into
            // a list first, as the loop changes the state table.
            const QDate first(h.date.year(), h.date.month(), 1);
            const QList<db::Row> held = podaci.Godina->select(
                QStringLiteral("SELECT \"Sifra_osnovnog_sredstva\" FROM OSStanje WHERE \"Datum_otudjenja\" IS NULL AND "
                               "\"Datum_aktivacije\" IS NOT NULL AND \"Datum_aktivacije\" < :d ORDER BY \"Sifra_osnovnog_sredstva\""),
                {{QStringLiteral("d"), first}});
            int done = 0;
            for (const db::Row& r : held) {
                const QString code = r.value(0).toString();
                if (progress)
                    progress(done++, int(held.size()));
                if (!rateOf.contains(code))
                    continue;   // not in the register: no line
                AssetState s = changes.State(code);
                const assets::Depreciation d = assets::Depreciate(s, rateOf.value(code), h.date, year);
                if (d.discard) {
                    ++result.discarded;
                    continue;
                }
                BookedLine l;
                l.recGla = recGla;
                l.code = code;
                l.place = s.place;
                l.change.otpVr = d.otpVr;
                const Verdict v = assets::CheckLine(Book::FixedAssets, h.kind, s, l.change);
                if (!v.accepted())
                    throw db::Refused(refusalText(code, v));
                // A line needs a place, and here it comes from the state. An asset without one
                // stops the run with its code in the message, as in PostLines.
                if (l.place.isEmpty())
                    throw db::Refused(u("Osnovno sredstvo ") + code + u(": nije uneto polje \"Popisno mesto\"."));
                insertLine(*podaci.Godina, QStringLiteral("OSStavke"), l);
                changes.ApplyTo(s, h, l, v);
                ++result.posted;
            }
            // Brings the progress to its end: with 40 assets the loop reports 0 to 39 of 40, and
            // this call reports 40 of 40. Skipped and discarded assets are counted in it too.
            if (progress)
                progress(done, int(held.size()));
        });
    } catch (const db::Error& e) {
        result = BatchResult{};
        result.error = db::userMessage(e);
    }
    refreshAfterWrite(Book::FixedAssets);
    if (OSStavke->active())
        OSStavke->refresh();
    return result;
}

// Replaces the whole count list with the fixed assets that have no disposal date. The old rows go
// in the same transaction as the new ones come, so after a failure the former list is still there,
// while after a success the quantities entered in it are gone.
TOSF::BatchResult TOSF::NewCount()
{
    BatchResult result;
    if (podaci.YearClosed()) {
        result.error = YearLockedText();
        return result;
    }
    try {
        db::inTransaction(*podaci.Godina, [&] {
            // Asked again inside the transaction, as the year may have been closed between the
            // first test and this point.
            if (podaci.YearClosed())
                throw db::Refused(YearLockedText());
            podaci.Godina->exec(QStringLiteral("DELETE FROM POPISNALISTA"));
            // The number of rows inserted becomes the count of posted lines. Codes and places are
            // turned into text and cut to 20 characters, so a code of 24 characters enters the
            // list as its first 20. Quantities start at 0 and are filled in during the count.
            result.posted = podaci.Godina->exec(QStringLiteral(
                "INSERT INTO POPISNALISTA (\"FltKolicina\", \"Sifra\", \"NabVr\", \"OtpVr\", \"DatAkt\", \"SifraPopMesto\") "
                "SELECT 0, substr(CAST(\"Sifra_osnovnog_sredstva\" AS TEXT), 1, 20), \"Nabavna_vrednost\", "
                "\"Otpisana_vrednost\", \"Datum_aktivacije\", substr(CAST(\"Sifra_popisnog_mesta\" AS TEXT), 1, 20) "
                "FROM OSStanje WHERE \"Datum_otudjenja\" IS NULL ORDER BY \"Sifra_osnovnog_sredstva\""));
        });
    } catch (const db::Error& e) {
        result = BatchResult{};
        result.error = db::userMessage(e);
    }
    for (db::Table* t : {Plista, PopLst})
        if (t->active())
            t->refresh();
    return result;
}

// Carries the previous year's closing state into the given header as its lines. It checks that no
// other transfer exists, finds the earlier year's folder, reads the state from it and leaves the
// writing to PostLines.
TOSF::BatchResult TOSF::OpeningBalance(Book book, qint64 recGla, const std::function<void(int, int)>& progress)
{
    BatchResult result;
    const assets::BookTables& t = assets::TablesOf(book);
    // The header being filled is left out of the search, since it may itself be of kind 007A. Any
    // other header of that kind means the opening state has been brought over already.
    if (podaci.Godina
            ->scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE \"SifraVrstaPromene\" = '007A' AND "
                                    "\"Record\" <> :r)").arg(t.gla),
                     {{QStringLiteral("r"), recGla}})
            .toBool()) {
        result.error = u("Vec je preneto pocetno stanje");
        return result;
    }
    const int firm = podaci.ActivatedFirm();
    // With 2024 active, the folder for 2023 is looked for. The one with "NK" is preferred, and the
    // one without it is used when the first does not exist.
    QString folder = podaci.YearFolder(firm, ActiveYear() - 1, QStringLiteral("NK"));
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = podaci.YearFolder(firm, ActiveYear() - 1, QString());
    // the previous year lies in the firm's own folder, not where a link points
    const QString firmFolder = QFileInfo(podaci.FirmFolder(firm)).canonicalFilePath();
    // canonicalFilePath follows links and gives an empty text for a path that does not exist,
    // which the test below treats as a missing year. The slash added to the firm's folder keeps a
    // folder ending in /1 from matching one ending in /10. The year's database file must be there
    // too.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (folder.isEmpty() || canonical.isEmpty() || firmFolder.isEmpty() ||
        !canonical.startsWith(firmFolder + QLatin1Char('/')) ||
        !QFileInfo::exists(QDir(folder).filePath(QStringLiteral("rulendo.sqlite")))) {
        result.error = u("Prethodna godina ne postoji. Morate sami uneti pocetno stanje");
        return result;
    }
    QList<BookedLine> lines;
    db::Database& y = *podaci.Godina;
    try {
        // The earlier year is attached just for the reading: the rows are fetched into a list and
        // the file is released before PostLines begins its transaction.
        y.attach(QStringLiteral("osprethodna"), folder);
        const QList<db::Row> rows = y.select(QStringLiteral(
            "SELECT \"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", "
            "\"Otpisana_vrednost\", \"Datum_aktivacije\" FROM osprethodna.%1 WHERE \"Datum_otudjenja\" IS NULL "
            "ORDER BY \"Sifra_osnovnog_sredstva\"").arg(t.stanje));
        y.release(QStringLiteral("osprethodna"));
        for (const db::Row& r : rows) {
            BookedLine l;
            l.code = r.value(0).toString();
            // The order is quantity, purchase value, written-off value, which are columns 1, 3 and
            // 4 of the query; column 2 is the place.
            l.change = {r.value(1).toDouble(), core::Currency::fromDouble(r.value(3).toDouble()),
                        core::Currency::fromDouble(r.value(4).toDouble())};
            l.place = r.value(2).toString();
            l.activationDate = r.value(5).toDate();
            // An asset that had an activation date is activated again with that same date, and not
            // with the header's, because the change rule of the flag does not run for lines built
            // here.
            l.activates = l.activationDate.isValid();
            lines << l;
        }
    } catch (const db::Error& e) {
        result.error = u("Početno stanje nije preneto: stanje prethodne godine se ne može pročitati (") + folder + QStringLiteral("): ") +
                       db::userMessage(e);
        return result;
    }
    // The year lock, the checks and the transaction are those of PostLines. An asset since removed
    // from the register is counted as discarded, and one without a place refuses the whole
    // transfer.
    return PostLines(book, recGla, lines, progress);
}
