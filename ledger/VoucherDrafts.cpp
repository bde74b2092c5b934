/*
 * Keeps voucher drafts as one temglava header with its temstavke lines, and ties each draft to the
 * source documents it was made from. StoreDraft writes a header through the TemG dataset, so the
 * dataset's rules number it, and then inserts the lines with plain SQL under the header's Record.
 * The TTemDM constructor links TemS to TemG as detail to master and installs the rules that both
 * datasets run on insert, display, write and delete. Deleting a draft frees the source rows that
 * point at it, removes its lines and recomputes the year lock. RecFin ties the rules together: a
 * value above zero means the draft is posted, and its lines and its deletion are then refused.
 */
#include "ledger/VoucherDrafts.h"

#include "ledger/Analytics.h"
#include "ledger/RowValues.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace ledger {

namespace {

using db::DatabaseKind;
using db::TableDef;


// Lines belong to a header through RecGla, which holds the header's Record. The RG index on that
// column is the one TemS uses to follow the current header. Posting copies columns by name into
// finstavke, so a renamed column here must match the journal's.
TableDef temstavke()
{
    return TableDef::named(QStringLiteral("temstavke"))
        .autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Sifra konta"), 10)
        .alpha(QStringLiteral("Sifra partnera"), 20)
        .alpha(QStringLiteral("Vrsta stavke"), 25)
        .money(QStringLiteral("Dug"))
        .money(QStringLiteral("Potrazivanje"))
        .alpha(QStringLiteral("Opis"), 250)
        .number(QStringLiteral("Kurs"))
        .alpha(QStringLiteral("Vrsta dokumenta za zatv."), 150)
        .integer(QStringLiteral("Rec zatv trans"))
        .alpha(QStringLiteral("SifProj"), 25)
        .alpha(QStringLiteral("SifVrstaAnalitike"), 30)
        .alpha(QStringLiteral("Tabela"), 25)
        .alpha(QStringLiteral("Filteri"), 25)
        .alpha(QStringLiteral("VezniDokument"), 50)
        .alpha(QStringLiteral("Sifra_izvora_finan"), 25)
        .alpha(QStringLiteral("Sifra_podizvora_finan"), 25)
        .alpha(QStringLiteral("Sifra_podekonomske_klas"), 25)
        .alpha(QStringLiteral("Sif proj"), 25)
        .date(QStringLiteral("Datum_Stari"))
        .alpha(QStringLiteral("Konto_Stari"), 20)
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
}

// Kinds whose deletion releases one link column of one source table: the
// table, the column, and whether every row holding the key is released.
struct Release {
    const char* table;
    const char* column;
    // False frees only the holding row with the lowest Record; true frees all rows that hold the
    // key.
    bool every;
};

// The keys are compared with the draft's stored Vrsta text exactly, case included. A kind spelled
// differently by the code that stores the draft would release nothing on deletion.
const QHash<QString, QList<Release>>& releases()
{
    // Built on the first call and kept for the life of the program, so the returned reference and
    // iterators into it stay valid.
    static const QHash<QString, QList<Release>> map = [] {
        QHash<QString, QList<Release>> m;
        m.insert(QStringLiteral("Knjizenje blagajnickog poslovanja"), {{"blagglava", "FinRec", false}});
        m.insert(QStringLiteral("Izlazni racun - knjizenje placanja"), {{"RacPlacanja", "FinRec", false}});
        for (const char* k : {"Autorski honorar", "Ugovor o delu", "Ugovor o angazovanju"})
            m.insert(QString::fromLatin1(k), {{"ugovoriGl", "RecFin", false}});
        // Payouts use RecFin2 while the contract drafts above use RecFin of the same ugovoriGl
        // row, so deleting one draft leaves the other's link in place.
        for (const char* k : {"Isplata autorskog honorara", "Isplata ugovora o delu", "Isplata ugovora o angazovanju"})
            m.insert(QString::fromLatin1(k), {{"ugovoriGl", "RecFin2", false}});
        for (const char* k : {"Kalkulacija ulaza", "Otpremnica kupcu", "Trebovanja", "Interna otpremnica",
                              "Maloprodaja - knjizenje zaduzenja", "Interna prijemnica", "Medjumagacinski nalog"})
            m.insert(QString::fromLatin1(k), {{"MatRobGlava", "RecFin", false}});
        m.insert(QStringLiteral("Maloprodaja - knjizenje razduzenja"), {{"MpRac", "RecFin", false}});
        m.insert(QStringLiteral("Ulazni racun"), {{"UlazRacGla", "RecFin_rac", false}});
        // Same column as the single invoice above, but here every invoice holding the key is
        // freed, not just the first.
        m.insert(QStringLiteral("Ulazni racun (od-do)"), {{"UlazRacGla", "RecFin_rac", true}});
        for (const char* k : {"Ulazni racun - knjizenje placanja", "Ulazni racun (za date avanse) - knjizenje placanja"})
            m.insert(QString::fromLatin1(k), {{"UlazRacGla", "RecFin_pla", false}});
        for (const char* k : {"Izlazni racun (avans)", "Izlazni racun"})
            m.insert(QString::fromLatin1(k), {{"RacGlava", "RecFin", false}});
        // an invoice drafted with its delivery note, final or advance: both links go
        for (const char* k : {"Izlazni racun - otpremnica", "Izlazni racun (avans) - otpremnica"})
            m.insert(QString::fromLatin1(k), {{"MatRobGlava", "RecFin", false}, {"RacGlava", "RecFin", false}});
        return m;
    }();
    return map;
}

// The datasets of other modules that show the source tables.
const char* const kSourceDatasets[] = {
    "TdmVrenk.DNalog",       "BlagGlava", "TdmDorvDataModule.KnjiPlacUR", "ugovoriGlTable", "MatRobG",
    "TdmDorvDataModule.MpRac", "TdmDorvDataModule.KnjiUlazRac", "TdmDorvDataModule.KnjiRac",
};

// Voucher-draft headers of the year; the year lock counts their kinds.
TableDef temglava()
{
    // RecFin stays empty or zero until posting writes the journal entry's Record into it. The two
    // indexes cover the columns by which HoldsClosingDraft and IsClosingEntry search.
    TableDef t = TableDef::named(QStringLiteral("temglava"));
    t.autoInc()
        .integer(QStringLiteral("Broj"))
        .alpha(QStringLiteral("Opis"), 250)
        .alpha(QStringLiteral("Vrsta"), 250)
        .alpha(QStringLiteral("Sifra dokumenta"), 25)
        .date(QStringLiteral("DatumKnj"))
        .integer(QStringLiteral("FinKnj"))
        .integer(QStringLiteral("RecFin"))
        .date(QStringLiteral("Od"))
        .date(QStringLiteral("Do"))
        .integer(QStringLiteral("Deo"))
        .integer(QStringLiteral("Mesec"))
        .integer(QStringLiteral("Godina"))
        .index(QStringLiteral("Vrsta"), {QStringLiteral("Vrsta")})
        .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")});
    return t;
}

} // namespace

void RegisterVoucherDraftTables()
{
    // Once per schema: the same declarations again are passed over.
    db::registerTable(DatabaseKind::Godina, temglava());
    // Passed over when temstavke is already declared for the year database, so an earlier
    // declaration stands.
    if (!db::declaredTable(DatabaseKind::Godina, QStringLiteral("temstavke")))
        db::registerTable(DatabaseKind::Godina, temstavke());
}

// Shorthand for a draft without a payroll period: deo, mesec and godina stay empty, so the full
// overload leaves those columns unset.
qint64 StoreDraft(TPodaciF& p, const QString& vrsta, const QString& opis, const QString& sifraDokumenta,
                  const QDate& datumKnj, const QList<DraftLine>& lines)
{
    DraftHeader h;
    h.vrsta = vrsta;
    h.opis = opis;
    h.sifraDokumenta = sifraDokumenta;
    h.datumKnj = datumKnj;
    return StoreDraft(p, h, lines);
}

// Plain sums of the line amounts, debit first; kurs is not applied. Lines of 100 debit, 60 credit
// and 40 credit give {100, 100}, and an empty list gives two zeros.
std::pair<core::Currency, core::Currency> DraftTotals(const QList<DraftLine>& lines)
{
    core::Currency dug, pot;
    for (const DraftLine& l : lines) {
        dug += l.dug;
        pot += l.pot;
    }
    return {dug, pot};
}

// Writes the header first, because the lines need its Record, then one INSERT per line. An
// exception anywhere before the commit leaves neither header nor lines behind.
qint64 StoreDraft(TPodaciF& p, const DraftHeader& head, const QList<DraftLine>& lines)
{
    db::Database& g = *p.Godina;
    db::Transaction tx(g);
    TTemDM* drafts = TemDM();
    if (!drafts)
        throw db::EngineError(QStringLiteral("The voucher drafts are not there."));
    db::Table& h = *drafts->TemG;
    // A window may not have opened the headers yet, and a row can only be appended to an open
    // dataset.
    if (!h.active())
        p.OpenDataSet(h);
    // Appending fires TemG's afterInsert rule, which assigns Broj; no number is set here.
    h.append();
    h[QStringLiteral("Vrsta")] = head.vrsta;
    h[QStringLiteral("Opis")] = head.opis;
    h[QStringLiteral("Sifra dokumenta")] = head.sifraDokumenta;
    // An invalid date is left out, so DatumKnj stays unset.
    if (head.datumKnj.isValid())
        h[QStringLiteral("DatumKnj")].setValue(head.datumKnj);
    // The test is for presence, not for a nonzero value: deo = 0 is written, an empty mesec is
    // skipped.
    for (const auto& [field, value] : {std::pair{"Deo", head.deo}, std::pair{"Mesec", head.mesec},
                                       std::pair{"Godina", head.godina}})
        if (value)
            h[QString::fromLatin1(field)].setValue(*value);
    h.post();
    // Read only after the post, once the row is stored; it becomes RecGla of every line below.
    const qint64 header = h[QStringLiteral("Record")].asInteger();
    // Empty texts are stored as NULL rather than as empty strings; str() in RowValues.h turns NULL
    // back into an empty text on reading.
    const auto text = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    for (const DraftLine& l : lines) {
        // Goes straight to the table, so the TemS rules do not run: the defaults of its
        // afterInsert come from DraftLine instead (kurs = 1), and the posted-draft check is not
        // repeated per line. The amounts pass through moneyToStore with the column title the user
        // knows.
        g.exec(QStringLiteral("INSERT INTO temstavke (\"RecGla\", \"Sifra konta\", \"Vrsta stavke\", \"Dug\", "
                              "\"Potrazivanje\", \"Opis\", \"Kurs\", \"SifProj\", \"SifVrstaAnalitike\", \"Tabela\", "
                              "\"Filteri\", \"Sifra_izvora_finan\", \"Sifra_podizvora_finan\", "
                              "\"Sifra_podekonomske_klas\", \"VezniDokument\") VALUES (:g, :konto, :vrsta, :dug, :pot, :opis, :kurs, "
                              ":proj, :van, :tab, :fil, :izv, :podizv, :podek, :vez)"),
               {{QStringLiteral("g"), header},
                {QStringLiteral("konto"), text(l.konto)},
                {QStringLiteral("vrsta"), text(l.vrsta)},
                {QStringLiteral("dug"), db::moneyToStore(l.dug, QStringLiteral("Duguje"))},
                {QStringLiteral("pot"), db::moneyToStore(l.pot, QStringLiteral("Potražuje"))},
                {QStringLiteral("opis"), text(l.opis)},
                {QStringLiteral("kurs"), l.kurs},
                {QStringLiteral("proj"), text(l.proj)},
                {QStringLiteral("van"), text(l.vrstaAnalitike)},
                {QStringLiteral("tab"), text(l.tabela)},
                {QStringLiteral("fil"), text(l.filteri)},
                {QStringLiteral("izv"), text(l.izvor)},
                {QStringLiteral("podizv"), text(l.podizvor)},
                {QStringLiteral("podek"), text(l.podek)},
                {QStringLiteral("vez"), text(l.vezni)}});
        // The index is the distance of l from the start of the list, so the third line gives 2.
        // This holds only while l is a reference into the list; a copy would break it.
        if (head.afterLine)
            head.afterLine(int(&l - lines.constData()));
    }
    tx.commit();
    return header;
}

// The cast is unchecked, so only a TTemDM may be registered under this name. Callers must test for
// null, as StoreDraft does.
TTemDM* TemDM()
{
    return static_cast<TTemDM*>(shell::CurrentProgram().Module(QStringLiteral("TemDM")));
}

// Builds the tables with this object as their parent, then the rules, and only then publishes the
// datasets and the module by name, so whoever finds them by name gets them with their rules in
// place.
TTemDM::TTemDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("TemDM"));
    TemG = new db::Table(podaci.Godina, QStringLiteral("temglava"), this);
    TemG->setObjectName(QStringLiteral("TemG"));
    TemG->setFilterOptions(db::FilterOption::CaseInsensitive);
    TemG->setProperty("fileName", QStringLiteral("temglava.db"));
    TemGS = new db::DataSource(TemG, this);
    TemGS->setObjectName(QStringLiteral("TemGS"));
    TemS = new db::Table(podaci.Godina, QStringLiteral("temstavke"), this);
    TemS->setObjectName(QStringLiteral("TemS"));
    // The RG index, the master source and the master field work together: TemS shows the lines
    // whose RecGla equals Record of the current TemG row, and moving in TemG changes them.
    TemS->setIndexName(QStringLiteral("RG"));
    TemS->setMasterSource(TemGS);
    TemS->setMasterFields(QStringLiteral("Record"));
    // the window shows a few lines of a draft: a large one's are read as they are shown
    TemS->setRowsReadWithValues(512);
    installHeaderRules();
    installLineRules();
    podaci.RegisterDataset(QStringLiteral("TemG"), TemG);
    podaci.RegisterDataset(QStringLiteral("TemS"), TemS);
    podaci.Program().SetModule(QStringLiteral("TemDM"), this);
}

TTemDM::~TTemDM()
{
    // The names are withdrawn while the tables still exist, since Qt deletes child objects only
    // after this body has run.
    shell::Program::Forget(this);
    // Asks for the current PodaciF instead of using the podaci member, and skips the withdrawal
    // when there is none.
    if (TPodaciF* p = PodaciF()) {
        p->RegisterDataset(QStringLiteral("TemS"), nullptr);
        p->RegisterDataset(QStringLiteral("TemG"), nullptr);
    }
}

// Gives TemG its display fields and its insert and delete rules. A delete passes through
// beforeDelete (check, release, lines), whileWriting (check against the file) and afterDelete
// (lock and lines view), in that order.
void TTemDM::installHeaderRules()
{
    TemG->addCalculated(QStringLiteral("Knji."), db::FieldType::Alpha, 4);
    // The three lookups exist only when the document kinds dataset is registered. All match Sifra
    // dokumenta to Sifra; the first two show the same name under different field names.
    if (db::Dataset* kinds = podaci.DataSet(QStringLiteral("GlKnjDok"))) {
        TemG->addLookup(QStringLiteral("Naziv dokumenta"), db::FieldType::Alpha, 200, kinds,
                        QStringLiteral("Sifra dokumenta"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        TemG->addLookup(QStringLiteral("dok"), db::FieldType::Alpha, 200, kinds, QStringLiteral("Sifra dokumenta"),
                        QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        TemG->addLookup(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200, kinds, QStringLiteral("Sifra dokumenta"),
                        QStringLiteral("Sifra"), QStringLiteral("KomNaz"))
            .setDisplayLabel(QStringLiteral("Dokument"));
    }
    // The number is taken again inside the insert's transaction, so two
    // workstations never store the same one.
    TemG->afterInsert = [](db::Dataset& ds) { ds[QStringLiteral("Broj")].assignNextKey(); };
    TemG->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("Knji.")] =
            ds[QStringLiteral("RecFin")].asInteger() > 0 ? QStringLiteral("Da") : QStringLiteral("Ne");
    };
    TemG->beforeDelete = [this](db::Dataset& ds) {
        // Checks the row as the dataset holds it, which answers the user early; whileWriting below
        // asks the file. The abort surfaces in DeleteCurrentDraft as a false result.
        if (ds[QStringLiteral("RecFin")].asInteger() > 0) {
            shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 0);
            db::abort();
        }
        const qint64 key = ds[QStringLiteral("Record")].asInteger();
        // The key and the kind are taken from the row before it goes, since both are needed to
        // find the source documents.
        releaseBackLinks(key, str(ds, "Vrsta"));
        // Deletes by key in one statement, whatever lines TemS is showing, and without running the
        // line rules row by row.
        podaci.Godina->exec(QStringLiteral("DELETE FROM temstavke WHERE \"RecGla\" = :k"),
                            {{QStringLiteral("k"), key}});
    };
    // Inside the delete's transaction: a draft posted meanwhile elsewhere stays.
    TemG->whileWriting = [this](db::Dataset& ds) {
        // Inserts and edits pass unchecked; only a delete goes on to read the file.
        if (ds.isEditing())
            return;
        const QString refusal = DraftPostingRefusal(ds[QStringLiteral("Record")].asInteger());
        // Refused is not an Abort, so DeleteCurrentDraft lets it through to its caller with the
        // text to show.
        if (!refusal.isEmpty())
            throw db::Refused(refusal + QStringLiteral(" Temeljnica nije obrisana."));
    };
    TemG->afterDelete = [this](db::Dataset&) {
        // The deleted draft may have been the closing one that locked the year, so the lock is
        // worked out anew.
        RecomputeYearLock();
        if (TemS->active())
            TemS->refresh();
    };
}

// Gives TemS its lookups, display texts, starting values and the write rule that freezes the lines
// of a posted draft.
void TTemDM::installLineRules()
{
    if (db::Dataset* konta = podaci.DataSet(QStringLiteral("Konta")))
        TemS->addLookup(QStringLiteral("Naziv konta"), db::FieldType::Alpha, 200, konta, QStringLiteral("Sifra konta"),
                        QStringLiteral("Konto"), QStringLiteral("Naziv"));
    if (db::Dataset* kinds = podaci.DataSet(QStringLiteral("VrAnal"))) {
        // These two lookups feed onCalcFields below, which tests whether they exist, because the
        // VrAnal dataset may not be registered.
        TemS->addLookup(QStringLiteral("vrAnalTabela"), db::FieldType::Alpha, 25, kinds,
                        QStringLiteral("SifVrstaAnalitike"), QStringLiteral("Sifra"), QStringLiteral("Tabela"));
        TemS->addLookup(QStringLiteral("vrAnalFilter"), db::FieldType::Alpha, 20, kinds,
                        QStringLiteral("SifVrstaAnalitike"), QStringLiteral("Sifra"), QStringLiteral("Konstante"));
    }
    TemS->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Konto"));
    TemS->addCalculated(QStringLiteral("Naziv analitike"), db::FieldType::Alpha, 100);
    TemS->addCalculated(QStringLiteral("Opis1"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Opis"));
    TemS->afterInsert = [](db::Dataset& ds) {
        // A rate of 1 leaves amounts unchanged where posting weighs them by Kurs.
        ds[QStringLiteral("Kurs")].setValue(1);
        ds[QStringLiteral("Potrazivanje")].setValue(0);
        ds[QStringLiteral("Dug")].setValue(0);
    };
    // A draft holds exactly the lines it was posted with: once posted (here or
    // elsewhere) its lines are neither added, changed nor deleted, read from
    // the file inside the line's own write.
    TemS->whileWriting = [this](db::Dataset& ds) {
        // A line without a header key has no draft whose state could be read.
        if (ds[QStringLiteral("RecGla")].isNull())
            return;
        const QString refusal = DraftPostingRefusal(ds[QStringLiteral("RecGla")].asInteger());
        if (!refusal.isEmpty())
            throw db::Refused(refusal + (ds.isEditing() ? QStringLiteral(" Stavka nije upisana.")
                                                        : QStringLiteral(" Stavka nije obrisana.")));
    };
    TemS->onCalcFields = [](db::Dataset& ds) {
        // Account 2040 named Kupci shows as "2040 Kupci"; without the name lookup only the code
        // and the space remain.
        ds[QStringLiteral("KomNaz")] = str(ds, "Sifra konta") + QLatin1Char(' ') +
                                       (ds.findField(QStringLiteral("Naziv konta")) ? str(ds, "Naziv konta") : QString());
        const QString code = str(ds, "SifProj");
        QString naziv;
        if (!code.isEmpty()) {
            // Without the VrAnal lookups the name is still searched, with an empty table and
            // filter.
            const bool lookups = ds.findField(QStringLiteral("vrAnalTabela")) != nullptr;
            naziv = LookupAnalyticName(lookups ? str(ds, "vrAnalTabela") : QString(),
                                       lookups ? str(ds, "vrAnalFilter") : QString(), false, code);
        }
        ds[QStringLiteral("Naziv analitike")] = naziv;
        const QString opis = str(ds, "Opis");
        // Code P7 named Most with the text Avans shows as "[P7 Most] Avans"; when no name is found
        // the text stands alone.
        ds[QStringLiteral("Opis1")] =
            naziv.isEmpty() ? opis : QLatin1Char('[') + code + QLatin1Char(' ') + naziv + QStringLiteral("] ") + opis;
    };
}

// Each source row is found by the key alone, whatever filter a window holds
// on the dataset that shows it.
void TTemDM::releaseBackLinks(qint64 key, const QString& vrsta)
{
    db::Database& g = *podaci.Godina;
    const db::Params k{{QStringLiteral("k"), key}};
    // Here the invoices hang on the order, not on the draft, so the order's Record must be read
    // before its RecFin is cleared. With orders 12 and 15 both holding the key, only 12 is freed,
    // along with the invoices whose DnNal is 12.
    if (vrsta == QLatin1String("Dnevni nalog za ulazni racun")) {
        const QVariant order =
            g.scalar(QStringLiteral("SELECT min(\"Record\") FROM DnNal WHERE \"RecFin\" = :k"), k);
        // min over no rows gives NULL: no order holds the key, so there is nothing to free.
        if (order.isNull())
            return;
        g.exec(QStringLiteral("UPDATE DnNal SET \"RecFin\" = NULL WHERE \"Record\" = :r"),
               {{QStringLiteral("r"), order}});
        g.exec(QStringLiteral("UPDATE UlazRacGla SET \"RecFin_rac\" = NULL WHERE \"DnNal\" = :r"),
               {{QStringLiteral("r"), order}});
        return;
    }
    const auto it = releases().constFind(vrsta);
    // Kinds without an entry, such as the ledger's own closings, have no source rows to free.
    if (it == releases().constEnd())
        return;
    // If rows 3 and 9 hold the key, an "every" release clears both and the other form clears only
    // row 3. When no row holds it the subquery is NULL, the comparison matches nothing and the
    // update does no harm. Only the fixed names from releases() are put into the SQL text; the key
    // is bound.
    for (const Release& r : *it) {
        const QString table = QString::fromLatin1(r.table);
        const QString column = QString::fromLatin1(r.column);
        if (r.every)
            g.exec(QStringLiteral("UPDATE %1 SET \"%2\" = NULL WHERE \"%2\" = :k").arg(table, column), k);
        else
            g.exec(QStringLiteral("UPDATE %1 SET \"%2\" = NULL WHERE \"Record\" = "
                                  "(SELECT min(\"Record\") FROM %1 WHERE \"%2\" = :k)")
                       .arg(table, column),
                   k);
    }
}

// The dataset's delete rules do the work; this adds the surrounding transaction and turns an abort
// into false. Other exceptions, such as a Refused from the file check, reach the caller.
bool TTemDM::DeleteCurrentDraft()
{
    if (!TemG->active() || TemG->isEmpty())
        return false;
    try {
        db::inTransaction(*podaci.Godina, [&] { TemG->deleteRecord(); });
    } catch (const db::Abort&) {
        return false;
    }
    // Comes after the transaction, so open windows read the released links.
    RefreshSources();
    return true;
}

// Can also unlock the year, unlike YearLockedNow, which only ever sets the lock. The remembered
// answer is dropped first so that a later call does not rely on it.
void TTemDM::RecomputeYearLock()
{
    ForgetYearLock();
    podaci.SetYearClosed(YearHoldsClosingDraft(podaci));
}

bool YearHoldsClosingDraft(const TPodaciF& podaci) { return HoldsClosingDraft(*podaci.Godina, QStringLiteral("temglava")); }

// The table name becomes part of the SQL text, which allows a qualified name but means it must
// come from the program itself. Only the exact kind kClosing5689 counts; the other two closing
// kinds do not lock the year.
bool HoldsClosingDraft(db::Database& on, const QString& temglava)
{
    return on.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"Vrsta\" = :v").arg(temglava),
                     {{QStringLiteral("v"), kClosing5689}})
               .toLongLong() > 0;
}

// Answers from memory where it can: first the program's own flag, then the last stored answer
// while the change stamp is the same. The first call after ForgetYearLock always counts if the
// flag is not set.
bool TTemDM::YearLockedNow()
{
    if (podaci.YearClosed())
        return true;
    // Only another connection's commit can store the closing draft unseen:
    // this program's own closings and deletions set the lock themselves
    // (and forget what was read here).
    const qint64 others = podaci.Godina->changeStamp().first;
    // The stamp was taken before the count, so a commit arriving between the two leaves an older
    // stamp here and the next call reads again.
    if (others != m_lockStamp) {
        m_lockStored = YearHoldsClosingDraft(podaci);
        m_lockStamp = others;
    }
    if (m_lockStored)
        podaci.SetYearClosed(true);   // new windows open locked from now on
    return m_lockStored;
}

void TTemDM::ForgetYearLock()
{
    // Relies on -1 not being a stamp that the database returns.
    m_lockStamp = -1;
}

// Searches for the common beginning of all three closing kinds, so it is wider than the year
// lock's test. A NULL entry equals nothing in SQL and gives false.
bool TTemDM::IsClosingEntry(const QVariant& entry) const
{
    return podaci.Godina
               ->scalar(QStringLiteral("SELECT COUNT(*) FROM temglava WHERE \"RecFin\" = :e AND "
                                       "instr(\"Vrsta\", 'Zatvarnja ') > 0"),
                        {{QStringLiteral("e"), entry}})
               .toLongLong() > 0;
}

// Reads the table itself, not TemG, whose row may be older. The texts end with a full stop because
// callers append their own sentence about what was not done.
QString TTemDM::DraftPostingRefusal(qint64 draft) const
{
    const QList<db::Row> rows = podaci.Godina->select(
        QStringLiteral("SELECT coalesce(\"RecFin\", 0) FROM temglava WHERE \"Record\" = :k"), {{QStringLiteral("k"), draft}});
    // No row at all means the draft was deleted; a NULL or zero RecFin, made equal by the
    // coalesce, means it is still unposted.
    if (rows.isEmpty())
        return QStringLiteral("Temeljnica je u medjuvremenu obrisana (na drugom racunaru).");
    if (rows.first().value(0).toLongLong() > 0)
        return QStringLiteral("Temeljnica je u medjuvremenu proknjizena (na drugom racunaru).");
    return {};
}

void TTemDM::RefreshSources()
{
    // Goes through all the source datasets whatever kind was deleted, and skips those not
    // registered or not open.
    for (const char* name : kSourceDatasets)
        if (db::Dataset* ds = podaci.DataSet(QString::fromLatin1(name)); ds && ds->active())
            ds->refresh();
}

} // namespace ledger
