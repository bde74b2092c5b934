/*
 * Serves the contract calculations as a header table with its lines as detail, and hangs the rules
 * on their events. A line is calculated before its post from its own fields, its header and the
 * rates; the same write stores the header's new totals, and afterwards the header shown is brought
 * up to date. A new header is stored together with its requests, and a deleted one takes its lines
 * and requests along. Refusals depend on the stored rows, read inside the write, because several
 * workstations share the data. The line rules read the header's current row, so the header table
 * must stand on the line's header.
 */
#include "contracts/ContractsDM.h"
#include "shell/IsibRegister.h"

#include <utility>
#include <QDate>
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "ledger/Analytics.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace contracts {

namespace {

using core::Currency;

// Texts with letters such as "č" and "š" must come through here; fromLatin1 would garble them.
QString u(const char* s) { return QString::fromUtf8(s); }

// A missing column gives empty text, so the caller can't tell it from an empty value.
QString str(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromUtf8(f));
    return x ? QString(x->asString()) : QString();
}

// A missing column and a null both give zero. Where null means something else, as with "Troskovi"
// in the totals, the caller must test isNull itself.
Currency money(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromUtf8(f));
    return x && !x->isNull() ? x->asCurrency() : Currency();
}

// Reads the row the dataset stands on. A missing, closed or empty dataset gives a zero rate
// instead of an error.
Currency rate(const db::Dataset* ds, const char* f)
{
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    db::Field* x = ds->findField(QString::fromUtf8(f));
    return x && !x->isNull() ? Currency::fromDouble(x->asFloat()) : Currency();
}

// A missing column counts as false.
bool flag(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromUtf8(f));
    return x && x->asBoolean();
}

// Type and size count only when the field has to be added; a field already there is returned as it
// is, whatever the arguments say.
db::Field& field(db::Dataset& ds, const char* name, db::FieldType type, int size = 0)
{
    const QString n = QString::fromUtf8(name);
    if (db::Field* f = ds.findField(n))
        return *f;
    return ds.addField(n, type, size);
}

// Request subtype and description of a kind (none for "ppp").
std::pair<QVariant, QVariant> requestOf(const QString& kind, qint64 number)
{
    if (kind == QLatin1String(kKindAuthor))
        return {1, u("Autorski honorar broj: ") + QString::number(number)};
    if (kind == QLatin1String(kKindService))
        return {2, u("Ugovor o delu broj: ") + QString::number(number)};
    if (kind == QLatin1String(kKindEngagement))
        return {3, u("Ugovor o angazovanju broj: ") + QString::number(number)};
    // Both values are then invalid variants, and registerRequests passes them on in that state.
    return {};
}

// The header's totals: column, the sum's name, the caption a refusal names.
const char* const kTotals[][3] = {
    {"BrutoDelo", "sumBrutoDelo", "Bruto (delo)"},
    {"PorezUsluge", "sumPorezUsluge", "Ukupno za obračun: Zdravstvo"},
    {"Bruto", "sumBruto", "Ukupno za obračun: Bruto"},
    {"Iznos norm troskova", "sumINT", "Ukupno za obračun: Norm. troskovi"},
    {"Oporezivi prihod", "sumOP", "Ukupno za obračun: Oporezivo"},
    {"Porez dohodak", "sumPD", "Ukupno za obračun: Porez"},
    {"Doprinos PIO", "sumPIO", "Ukupno za obračun: PIO"},
    {"Porez fond zarada", "sumPFZ", "Porez fond zarada"},
    {"Neto", "sumNeto", "Ukupno za obračun: Neto"},
};

// Works on a header and on a line alike, since both carry the two columns. The names :k and :b
// must match the queries that use it.
const db::Params kindNumber(const db::Dataset& ds)
{
    return {{QStringLiteral("k"), ds[QStringLiteral("VrstaUgovora")].value()},
            {QStringLiteral("b"), ds[QStringLiteral("Broj obracuna")].value()}};
}

} // namespace

// The cast isn't checked: whatever is registered as "UgovoriDM" must be a TUgovoriDM, as the
// constructor sees to.
TUgovoriDM* UgovoriDM()
{
    return static_cast<TUgovoriDM*>(shell::CurrentProgram().Module(QStringLiteral("UgovoriDM")));
}

// The module is registered under its name last, when its tables, rules, reports and travel costs
// are in place, so a lookup by name doesn't meet it half built.
TUgovoriDM::TUgovoriDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("UgovoriDM"));
    ugovoriGlTable = new db::Table(p.Godina, QStringLiteral("ugovoriGl"), this);
    ugovoriGlTable->setObjectName(QStringLiteral("ugovoriGlTable"));
    ugovoriGlTable->setFilterOptions(db::FilterOption::CaseInsensitive);
    UgovoriGlDS = new db::DataSource(ugovoriGlTable, this);
    UgovoriGlDS->setObjectName(QStringLiteral("UgovoriGlDS"));

    UgovoriStavkeTable = new db::Table(p.Godina, QStringLiteral("ugovoriStavke"), this);
    UgovoriStavkeTable->setObjectName(QStringLiteral("UgovoriStavkeTable"));
    // The index begins with the two master fields and continues with "Broj Dokumenta", so the
    // lines of the current header appear in document order.
    UgovoriStavkeTable->setIndexName(QStringLiteral("BOVrsta"));
    UgovoriStavkeTable->setMasterSource(UgovoriGlDS);
    UgovoriStavkeTable->setMasterFields(QStringLiteral("Broj obracuna;VrstaUgovora"));
    UgovoriStavkeDS = new db::DataSource(UgovoriStavkeTable, this);
    UgovoriStavkeDS->setObjectName(QStringLiteral("UgovoriStavkeDS"));

    UgStavkeSum = new db::Query(p.Godina, this);
    UgStavkeSum->setObjectName(QStringLiteral("UgStavkeSum"));
    // The group by matters: a calculation without lines gives no row at all, and UpdateTotals
    // takes an empty result as "no lines". Without it the sums would come back as one row. The sum
    // names are the ones kTotals refers to.
    UgStavkeSum->setSqlText(QStringLiteral(
        "select \"Broj obracuna\", \"VrstaUgovora\", count(*) as \"Linija\", money_sum(\"Bruto\") as sumBruto, "
        "money_sum(\"Neto\") as sumNeto, money_sum(\"Iznos norm troskova\") as sumINT, "
        "money_sum(\"Oporezivi prihod\") as sumOP, money_sum(\"Porez dohodak\") as sumPD, "
        "money_sum(\"Porez fond zarada\") as sumPFZ, money_sum(\"Doprinos PIO\") as sumPIO, "
        "money_sum(\"Troskovi\") as sumTroskovi, money_sum(\"BrutoDelo\") as sumBrutoDelo, "
        "money_sum(\"PorezUsluge\") as sumPorezUsluge from ugovoriStavke "
        "where \"Broj obracuna\" = :b and \"VrstaUgovora\" = :k group by \"Broj obracuna\", \"VrstaUgovora\""));
    UgStavkeSum->setReadOnly(true);

    installHeaderRules();
    installLineRules();
    installPersonRules();
    makeReports();
    makeTravelCosts();

    p.RegisterDataset(QStringLiteral("ugovoriGlTable"), ugovoriGlTable);
    p.RegisterDataset(QStringLiteral("UgovoriStavkeTable"), UgovoriStavkeTable);
    // Opened by its owner, since it needs its two parameters first; UpdateTotals sets them, opens
    // it and closes it again.
    p.RegisterDataset(QStringLiteral("UgStavkeSum"), UgStavkeSum, TPodaciF::Opening::ByOwner);
    podaci.Program().SetModule(QStringLiteral("UgovoriDM"), this);
}

// Takes back every name under which the datasets were registered, so that none leads to a deleted
// object. PodaciF() is asked anew each time because the reference podaci can't tell whether its
// object still exists. A dataset added to the constructor's registrations needs its name here too.
TUgovoriDM::~TUgovoriDM()
{
    shell::Program::Forget(this);
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"ugovoriGlTable", "UgovoriStavkeTable", "UgStavkeSum"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
    if (TPodaciF* p = PodaciF())
        for (db::Query* q : m_reports)
            p->RegisterDataset(q->objectName(), nullptr);
    if (TPodaciF* p = PodaciF())
        for (const QString& n : m_travel)
            p->RegisterDataset(n, nullptr);
}

// One function for the whole program, empty until somebody assigns it; CurrentKind tests for that
// before calling.
std::function<QString()> TUgovoriDM::ChosenKind;

// The kind given to InsertHeader comes first, then the one ChosenKind returns, then the kind of
// the last SetKind. An empty answer at one step passes the question to the next.
QString TUgovoriDM::CurrentKind() const
{
    if (!m_insertKind.isEmpty())
        return m_insertKind;
    if (ChosenKind)
        if (const QString kind = ChosenKind(); !kind.isEmpty())
            return kind;
    return m_kind;
}

// Replaces the whole filter, so a search made by SearchHeaders ends here. The kind is also kept as
// the base condition of later searches.
void TUgovoriDM::SetKind(const QString& kind)
{
    m_kind = kind;
    ugovoriGlTable->setFilter(QStringLiteral("[VrstaUgovora]=:k"), {{QStringLiteral("k"), kind}});
    ugovoriGlTable->setFiltered(true);
}

// append() runs the afterInsert handler, which asks CurrentKind, so the kind must be set before
// it. It is cleared on failure as well; otherwise every later insert would take this kind,
// whatever the window shows.
void TUgovoriDM::InsertHeader(const QString& kind)
{
    m_insertKind = kind;
    try {
        ugovoriGlTable->append();
    } catch (...) {
        m_insertKind.clear();
        throw;
    }
    m_insertKind.clear();
}

// The latest line is the one with the highest Record, not the latest date, and it is sought across
// all kinds. A person without lines gives empty text.
QString TUgovoriDM::LastContractNumber(const QString& person) const
{
    return podaci.Godina
        ->scalar(QStringLiteral("select \"Broj ugovora\" from ugovoriStavke where \"Sifra zaposlenog\" = :s "
                                "order by \"Record\" desc limit 1"),
                 {{QStringLiteral("s"), person}})
        .toString();
}

// ---------------------------------------------------------------- headers

void TUgovoriDM::installHeaderRules()
{
    db::Table& g = *ugovoriGlTable;
    field(g, "Datum isplate", db::FieldType::Date).setRequired(true);
    field(g, "Vrsta obracuna", db::FieldType::Alpha, 50).setRequired(true);
    // Keeps the payment month in step with the date: 15 March gives 3, a cleared or invalid date
    // gives 0.
    field(g, "Datum isplate", db::FieldType::Date).onChange = [](db::Field& f) {
        const QDate d = f.asDate();
        f.dataset()[QStringLiteral("IntMesePlacanja")].setValue(d.isValid() ? d.month() : 0);
    };
    g.addCalculated(QStringLiteral("knji"), db::FieldType::Alpha, 10);
    g.addCalculated(QStringLiteral("knji1"), db::FieldType::Alpha, 10);
    g.addCalculated(QStringLiteral("knji2"), db::FieldType::Alpha, 10).setDisplayLabel(QStringLiteral("Virmani"));
    // The three columns show "Da" or "Ne": a RecFin of 12 gives "Da" in knji, 0 gives "Ne". They
    // are worked out from the row and never stored by hand.
    g.onCalcFields = [](db::Dataset& ds) {
        const auto yes = [](bool b) { return b ? QStringLiteral("Da") : QStringLiteral("Ne"); };
        ds[QStringLiteral("knji")].setValue(yes(ds[QStringLiteral("RecFin")].asInteger() > 0));
        ds[QStringLiteral("knji1")].setValue(yes(ds[QStringLiteral("RecFin2")].asInteger() > 0));
        ds[QStringLiteral("knji2")].setValue(yes(ds[QStringLiteral("Virmani")].asBoolean()));
    };

    // The kind is settled first because the cost percent, the method, the number and the constant
    // copied below all depend on it.
    g.afterInsert = [this](db::Dataset& ds) {
        const QString kind = CurrentKind();
        ds[QStringLiteral("VrstaUgovora")].setValue(kind);
        if (kind == QLatin1String(kKindService) || kind == QLatin1String(kKindEngagement))
            ds[QStringLiteral("Proc norm troskova")].setValue(20);
        // "Vrsta obracuna" is required on a header. Only an engagement contract gets it here; for
        // the other kinds it has to be entered before the post.
        if (kind == QLatin1String(kKindEngagement))
            ds[QStringLiteral("Vrsta obracuna")].setValue(u(kMethodNormalized));
        // Numbered within the kind; taken again inside the insert's write.
        ds[QStringLiteral("Broj obracuna")].assignNextKey(QStringLiteral("where T.\"VrstaUgovora\" = :k"),
                                                         {{QStringLiteral("k"), kind}});
        // A kind without a column of its own, such as "ppp", gives a null pointer, and
        // "StrPPP_OVP" is then left unset.
        const char* ovp = kind == QLatin1String(kKindAuthor)        ? "StrOVPAutor"
                          : kind == QLatin1String(kKindService)     ? "StrOVPDelo"
                          : kind == QLatin1String(kKindEngagement) ? "StrOVPAngazovanje"
                                                                    : nullptr;
        db::Dataset* k = podaci.DataSet(QStringLiteral("KonstAutori"));
        if (ovp && k && k->active() && !k->isEmpty())
            ds[QStringLiteral("StrPPP_OVP")].setValue(k->fieldByName(QString::fromLatin1(ovp)).value());
        // Marks the row as new for the handlers of the write and of the post that follow.
        m_newHeader = true;
    };
    // Without this a cancelled insert would leave the mark set for whatever is posted next.
    g.afterCancel = [this](db::Dataset&) { m_newHeader = false; };
    // A new contract and its two requests are one write.
    g.afterWriting = [this](db::Dataset& ds, qint64 record) {
        // An edit passes by without new requests. The mark isn't cleared here: if the write fails
        // and the user posts again, the requests must be registered again too.
        if (ds.state() != db::DataSetState::Insert || !m_newHeader)
            return;
        // The number is read from the row at this point because it may have been taken anew in
        // this write, and the request's description contains it.
        registerRequests(record, str(ds, "VrstaUgovora"), ds[QStringLiteral("Broj obracuna")].asInteger());
    };
    g.afterPost = [this](db::Dataset&) {
        // Reads the mark and clears it in one step, so the refresh follows a new header only and
        // not its later edits.
        if (!std::exchange(m_newHeader, false))
            return;
        if (db::Dataset* t = podaci.DataSet(QStringLiteral("tabXmlExportIsib")); t && t->active())
            t->refresh();
    };
    // Answers at once from the row shown, before a write begins. That row may be out of date, so
    // whileWriting repeats both checks on the stored one.
    g.beforeDelete = [](db::Dataset& ds) {
        if (ds[QStringLiteral("Virmani")].asBoolean()) {
            shell::ShowNumberedMessage(2066, QStringLiteral("Greska"), 0);
            db::abort();
        }
        if (ds[QStringLiteral("RecFin")].asInteger() > 0) {
            shell::ShowNumberedMessage(2064, QStringLiteral("Greska"), 0);
            db::abort();
        }
    };
    // Inside the delete's transaction: the checks again on the stored row, then
    // the lines of the header's own kind and its request rows, all or nothing.
    g.whileWriting = [this](db::Dataset& ds) {
        db::Database& y = *podaci.Godina;
        const db::Params rec{{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}};
        // Refused only if the draft appeared during the edit: an old RecFin of 0 with 7 now stored
        // is refused, while an edit that began with 7 goes on. AllowLockedEdit turns the check
        // off.
        if (ds.state() == db::DataSetState::Edit) {
            // A voucher draft made from the contract on another workstation
            // since this edit began: the contract takes no more changes.
            if (!AllowLockedEdit && ds[QStringLiteral("RecFin")].oldValue().toLongLong() <= 0 &&
                y.scalar(QStringLiteral("select \"RecFin\" from ugovoriGl where \"Record\" = :r"), rec).toLongLong() > 0)
                throw db::Refused(shell::NumberedMessageText(2042));
            return;
        }
        // A delete arrives here in Browse state; an insert leaves at this point.
        if (ds.state() != db::DataSetState::Browse)
            return;
        const QList<db::Row> stored =
            y.select(QStringLiteral("select \"Virmani\", \"RecFin\", \"VrstaUgovora\", \"Broj obracuna\" "
                                    "from ugovoriGl where \"Record\" = :r"),
                     rec);
        // The header is already gone from the store, so its number and kind can't be read and
        // nothing more is removed.
        if (stored.isEmpty())
            return;
        if (stored[0].value(0).toBool())
            throw db::Refused(shell::NumberedMessageText(2066));
        if (stored[0].value(1).toLongLong() > 0)
            throw db::Refused(shell::NumberedMessageText(2064));
        // Number and kind come from the stored row. The number alone would also delete the lines
        // of other kinds that have the same number.
        y.exec(QStringLiteral("delete from ugovoriStavke where \"Broj obracuna\" = :b and \"VrstaUgovora\" = :k"),
               {{QStringLiteral("b"), stored[0].value(3)}, {QStringLiteral("k"), stored[0].value(2)}});
        // Module type and Record must be the ones registerRequests used, or the requests would
        // stay behind.
        shell::RequestSource source;
        source.moduleType = 20;
        source.refId = ds[QStringLiteral("Record")].value();
        shell::RemoveRequests(y, source);
    };
    // The lines were deleted by a direct statement which the open line table knows nothing about,
    // so it must be read again.
    g.afterDelete = [this](db::Dataset&) {
        if (UgovoriStavkeTable->active())
            UgovoriStavkeTable->refresh();
    };
}

// Called inside the insert's write with the new Record, so the requests are stored or dropped
// together with the header. The Record is what a later delete finds them by.
void TUgovoriDM::registerRequests(qint64 record, const QString& kind, qint64 number)
{
    const auto [subType, description] = requestOf(kind, number);
    db::Database& y = *podaci.Godina;
    shell::RequestSource source;
    source.moduleType = 20;
    source.refId = record;
    source.moduleSubType = subType;
    source.description = description;
    shell::AddRequests(y, source);
}

// ---------------------------------------------------------------- lines

LineInput TUgovoriDM::InputOf(const db::Dataset& line) const
{
    // Method and cost percent come from the row the header table stands on, not from a search by
    // the line's number.
    const db::Dataset& h = *ugovoriGlTable;
    LineInput in;
    // The header's stored kind, never the window's.
    const QString kind = str(line, "VrstaUgovora").isEmpty() ? str(h, "VrstaUgovora") : str(line, "VrstaUgovora");
    in.kind = kindOf(kind);
    in.mode = str(line, "Vrsta isplate");
    in.method = str(h, "Vrsta obracuna");
    in.costPercent = int(h[QStringLiteral("Proc norm troskova")].asInteger());
    in.amount = money(line, "Iznos");
    in.costs = money(line, "Troskovi");
    in.pioFund = flag(line, "PIO fond");
    in.health = flag(line, "Usluge");
    // The earlier net and reduction are inputs too. Both are written back after the calculation,
    // so a second post of the same line reads what the first one left.
    in.storedNet = money(line, "Neto");
    in.storedReduction = money(line, "DblOdbitak");
    const QString person = str(line, "Sifra zaposlenog");
    // The person is looked up in the Firma database among those with status 'autor'; if several
    // share the code, the lowest Record decides. No match means not exempt.
    if (!person.isEmpty())
        in.exempt = podaci.Firma
                        ->scalar(QStringLiteral("select \"BlnMereVladeIzuzetak\" from Zaposleni where \"Sifra\" = :s "
                                                "and sr_lower(\"Status\") = 'autor' order by \"Record\" limit 1"),
                                 {{QStringLiteral("s"), person}})
                        .toBool();
    // If the constants are missing, closed or empty, the three rates are zero and the measures are
    // off; the line is still calculated.
    const db::Dataset* k = podaci.DataSet(QStringLiteral("KonstAutori"));
    in.taxRate = rate(k, "AutoriPD");
    in.pioRate = rate(k, "AutoriPIO");
    // The column holding the health rate depends on the kind; every kind other than Author and
    // Service reads "AutoriPFZ".
    in.healthRate = rate(k, in.kind == Kind::Author    ? "Porodiljsko"
                            : in.kind == Kind::Service ? "Korektivni faktor"
                                                       : "AutoriPFZ");
    in.measures = k && k->active() && !k->isEmpty() && k->fieldByName(QStringLiteral("BlnMV")).asBoolean();
    return in;
}

// Inside the write of a line (its post or its delete): the totals of the
// line's own header from its other stored lines and this line's new values
// (none when it is deleted), so that the line and its header's totals are
// stored together or not at all.
void TUgovoriDM::writeTotals(const db::Dataset& line, bool deleting)
{
    db::Database& y = *podaci.Godina;
    // The order of this select is relied on below: the nine totals stand at positions 0 to 8,
    // "Troskovi" at 9 and the count at 10. A new entry in kTotals moves the last two by itself.
    QStringList sums;
    for (const auto& [col, sum, caption] : kTotals)
        sums << QStringLiteral("money_sum(\"%1\")").arg(QString::fromLatin1(col));
    sums << QStringLiteral("money_sum(\"Troskovi\")") << QStringLiteral("count(*)");
    db::Params key = kindNumber(line);
    // The line's own stored row is left out because its old amounts must not be counted beside the
    // new ones. The query uses "is not" since "<>" against a null Record would drop all the other
    // lines.
    key.insert(QStringLiteral("r"), line[QStringLiteral("Record")].value());
    const QList<db::Row> others =
        y.select(QStringLiteral("select %1 from ugovoriStavke where \"Broj obracuna\" = :b and \"VrstaUgovora\" = :k "
                                "and \"Record\" is not :r")
                     .arg(sums.join(QStringLiteral(", "))),
                 key);
    // Sums without a group by always give one row, so first() holds even when there are no other
    // lines; a null sum is then read as zero.
    const db::Row& o = others.first();
    const auto sumOf = [&](int i, const char* col) {
        // With other lines of 1000.00 and this one at 250.00 the total is 1250.00; when this line
        // is being deleted it stays at 1000.00.
        Currency c = o.value(i).isNull() ? Currency() : Currency::fromDouble(o.value(i).toDouble());
        if (!deleting)
            c = c + money(line, col);
        return c;
    };
    // True only when the last line of the calculation is deleted; the totals are then set to zero.
    const bool none = o.value(int(std::size(kTotals)) + 1).toLongLong() == 0 && deleting;
    QStringList sets;
    db::Params values = kindNumber(line);
    // Serves as the position in the select and as the parameter's number, t0 to t8. After the loop
    // it stands at 9, the position of "Troskovi", which the code below relies on.
    int i = 0;
    for (const auto& [col, sum, caption] : kTotals) {
        const QString p = QStringLiteral("t%1").arg(i);
        sets << QStringLiteral("\"%1\" = :%2").arg(QString::fromLatin1(col), p);
        values.insert(p, none ? 0.0 : db::moneyToStore(sumOf(i, col), u(caption)));
        ++i;
    }
    // Actual costs only when a line has them; with no line left, none.
    const bool costs = !o.value(i).isNull() || (!deleting && !line[QStringLiteral("Troskovi")].isNull());
    // There are three outcomes: zero when no line is left, the sum when some line has costs, and
    // otherwise the column isn't in the update and keeps its stored value.
    if (none || costs) {
        sets << QStringLiteral("\"Troskovi\" = :tr");
        values.insert(QStringLiteral("tr"), none ? 0.0 : db::moneyToStore(sumOf(i, "Troskovi"), u("Ukupno za obračun: Troškovi")));
    }
    // Goes straight to the store; the header table still shows the old totals until UpdateTotals
    // runs.
    y.exec(QStringLiteral("update ugovoriGl set %1 where \"Broj obracuna\" = :b and \"VrstaUgovora\" = :k")
               .arg(sets.join(QStringLiteral(", "))),
           values);
}

// Runs after a line is posted or deleted. A header at rest only has to be read again; a header
// being edited or inserted gets the sums in its own fields and is posted.
void TUgovoriDM::UpdateTotals()
{
    db::Table& h = *ugovoriGlTable;
    if (!h.active() || h.isEmpty())
        return;
    if (h.state() == db::DataSetState::Browse) {
        // The totals were stored with the line: the header's row shows them,
        // and the user stays on his line.
        db::Table& l = *UgovoriStavkeTable;
        // Stays an invalid variant when there is no line to return to, and the locate below is
        // then skipped.
        const QVariant current = l.active() && !l.isEmpty() ? l[QStringLiteral("Record")].value() : QVariant();
        h.refreshRecord(false);   // its lines, read for the same header, stay
        if (!current.isNull() && l.active())
            l.locate(QStringLiteral("Record"), current);
        return;
    }
    // The edited header holds the totals from before this line in its fields, so the new sums must
    // be set there and not only in the store. The query is closed first so that it runs anew for
    // this header's number and kind.
    UgStavkeSum->close();
    UgStavkeSum->setParam(QStringLiteral("b"), h[QStringLiteral("Broj obracuna")].value());
    UgStavkeSum->setParam(QStringLiteral("k"), h[QStringLiteral("VrstaUgovora")].value());
    UgStavkeSum->open();
    const bool none = UgStavkeSum->isEmpty();
    // The header's post moves its lines to the first: the user stays on his line.
    db::Table& l = *UgovoriStavkeTable;
    const QVariant current = l.active() && !l.isEmpty() ? l[QStringLiteral("Record")].value() : QVariant();
    h.edit();
    try {
        // A calculation without lines gives zeros; otherwise each column takes the sum named
        // beside it in kTotals.
        for (const auto& [col, sum, caption] : kTotals)
            h[QString::fromLatin1(col)].setAsCurrency(none ? Currency() : money(*UgStavkeSum, sum));
        // Follows the rule of writeTotals: no lines means zero costs, and a null sum leaves the
        // header's value alone.
        if (none)
            h[QStringLiteral("Troskovi")].setAsCurrency(Currency());
        else if (!UgStavkeSum->fieldByName(QStringLiteral("sumTroskovi")).isNull())
            h[QStringLiteral("Troskovi")].setAsCurrency(money(*UgStavkeSum, "sumTroskovi"));
        h.post();
    } catch (...) {
        // Closes the query on failure too, so that no old sums stay open, and lets the error reach
        // whoever posted the line.
        UgStavkeSum->close();
        throw;
    }
    UgStavkeSum->close();
    if (!current.isNull() && l.active())
        l.locate(QStringLiteral("Record"), current);
}

void TUgovoriDM::installLineRules()
{
    db::Table& s = *UgovoriStavkeTable;
    field(s, "SifraPodekonomKlas", db::FieldType::Alpha, 20).setRequired(true);
    field(s, "Broj Dokumenta", db::FieldType::Long).setDisplayLabel(QStringLiteral("Br.Dok"));
    field(s, "Vrsta isplate", db::FieldType::Alpha, 50).setDisplayLabel(QStringLiteral("Vr.isplate"));
    // Without the list of persons neither the lookups nor the column "Zaposleni" exist, which is
    // why the calculation below looks for that column first.
    if (db::Dataset* persons = podaci.DataSet(QStringLiteral("ZaposleniAutori"))) {
        for (const auto& [name, type, size, col] :
             {std::tuple{"zaposleniIme", db::FieldType::Alpha, 50, "Ime"},
              {"ZaposleniImeOca", db::FieldType::Alpha, 50, "Ime oca"},
              {"ZaposleniPrezime", db::FieldType::Alpha, 100, "Prezime"},
              {"ZaposleniStatusPIO", db::FieldType::Alpha, 20, "SifraStatusPIO"},
              {"ZaposleniMereVladeIzuzetak", db::FieldType::Logical, 0, "BlnMereVladeIzuzetak"}})
            s.addLookup(QString::fromUtf8(name), type, size, persons, QStringLiteral("Sifra zaposlenog"),
                        QStringLiteral("Sifra"), QString::fromUtf8(col));
        s.addCalculated(QStringLiteral("Zaposleni"), db::FieldType::Alpha, 200);
    }
    // Names of the line's codes, shown beside them by the entry window.
    struct Named {
        const char* name;
        int size;
        const char* dataset;
        // The column of the line; its value is sought in listKey of the list, and result is the
        // list's column that is then shown.
        const char* key;
        const char* listKey;
        const char* result;
    };
    // The two columns taken from "Tabela" and "Konstante" aren't names to show: they tell the
    // calculation below where to look for the analytic's name. A list that isn't registered is
    // passed over without its column.
    for (const Named& n :
         {Named{"naziv konta", 200, "Konta", "Konto", "Konto", "Naziv"},
          Named{"NazivVrstaAnalitike", 200, "VrAnal", "SifraVrstaAnalitike", "Sifra", "Naziv"},
          Named{"vrAnalTabela", 25, "VrAnal", "SifraVrstaAnalitike", "Sifra", "Tabela"},
          Named{"vrAnalFilter", 50, "VrAnal", "SifraVrstaAnalitike", "Sifra", "Konstante"},
          Named{"naziv", 200, "TdmDorvDataModule.PodEkoKlas", "SifraPodekonomKlas", "Sifra", "Naziv"}})
        if (db::Dataset* list = podaci.DataSet(QString::fromLatin1(n.dataset)))
            s.addLookup(QString::fromUtf8(n.name), db::FieldType::Alpha, n.size, list, QString::fromUtf8(n.key),
                        QString::fromUtf8(n.listKey), QString::fromUtf8(n.result));
    s.addCalculated(QStringLiteral("NazivAnalitike"), db::FieldType::Alpha, 250);
    s.onCalcFields = [](db::Dataset& ds) {
        if (ds.findField(QStringLiteral("Zaposleni")))
            ds[QStringLiteral("Zaposleni")].setValue(str(ds, "zaposleniIme") + QStringLiteral(" (") +
                                                     str(ds, "ZaposleniImeOca") + QStringLiteral(") ") +
                                                     str(ds, "ZaposleniPrezime"));
        // The analytic's code has a meaning only within its kind, so if either is empty the name
        // stays empty and no lookup is made.
        const QString code = str(ds, "SifraAnalitika");
        ds[QStringLiteral("NazivAnalitike")].setValue(
            code.isEmpty() || str(ds, "SifraVrstaAnalitike").isEmpty()
                ? QString()
                : ledger::LookupAnalyticName(str(ds, "vrAnalTabela"), str(ds, "vrAnalFilter"), true, code));
    };

    // Number and kind are copied from the header's current row and form the line's only link to
    // it, so they must be set before the line can be numbered within its calculation.
    s.afterInsert = [this](db::Dataset& ds) {
        const db::Dataset& h = *ugovoriGlTable;
        ds[QStringLiteral("Datum")].setValue(QDate::currentDate());
        ds[QStringLiteral("Broj obracuna")].setValue(h[QStringLiteral("Broj obracuna")].value());
        ds[QStringLiteral("VrstaUgovora")].setValue(h[QStringLiteral("VrstaUgovora")].value());
        ds[QStringLiteral("Broj Dokumenta")].assignNextKey(
            QStringLiteral("where T.\"Broj obracuna\" = :b and T.\"VrstaUgovora\" = :k"), kindNumber(h));
        ds[QStringLiteral("PIO fond")].setValue(true);
        ds[QStringLiteral("Usluge")].setValue(false);
        // A "ppp" line begins with the classification "01" and zero amounts. In the other kinds
        // the required "SifraPodekonomKlas" is left open here.
        if (str(h, "VrstaUgovora") == QLatin1String(kKindPpp)) {
            ds[QStringLiteral("SifraPodekonomKlas")].setValue(QStringLiteral("01"));
            for (const char* f : {"Iznos", "Iznos norm troskova", "Bruto", "Porez dohodak", "Doprinos PIO",
                                  "Oporezivi prihod", "PorezUsluge"})
                ds[QString::fromUtf8(f)].setAsCurrency(Currency());
        }
    };
    // Runs before the write, so the totals are built from the finished amounts. Each post
    // calculates again and replaces the calculated columns, even if only another field was
    // changed.
    s.beforePost = [this](db::Dataset& ds) {
        LineResult r;
        try {
            r = calculateLine(InputOf(ds));
        } catch (const DivisionByZero& e) {
            // Passes the failure on as an error of the database layer; the line isn't posted.
            throw db::EngineError(QString::fromLatin1(e.what()));
        }
        if (!r.calculated)
            return;   // kind without a calculation, or nothing to calculate: the line keeps its amounts
        // "BrutoDelo" changes only when the result asks for it and otherwise keeps its value,
        // while "Bruto" gets the gross in both cases.
        if (r.serviceGross)
            ds[QStringLiteral("BrutoDelo")].setAsCurrency(r.gross);
        ds[QStringLiteral("Bruto")].setAsCurrency(r.gross);
        ds[QStringLiteral("Iznos norm troskova")].setAsCurrency(r.costsNormalized);
        ds[QStringLiteral("Oporezivi prihod")].setAsCurrency(r.taxable);
        ds[QStringLiteral("Porez dohodak")].setAsCurrency(r.tax);
        ds[QStringLiteral("PorezUsluge")].setAsCurrency(r.health);
        ds[QStringLiteral("Doprinos PIO")].setAsCurrency(r.pio);
        ds[QStringLiteral("Neto")].setAsCurrency(r.net);
        ds[QStringLiteral("DblOdbitak")].setAsCurrency(r.reduction);
    };
    s.afterPost = [this](db::Dataset&) { UpdateTotals(); };
    // A quick refusal from the header shown; the stored header is checked again inside the write.
    s.beforeDelete = [this](db::Dataset&) {
        if ((*ugovoriGlTable)[QStringLiteral("RecFin")].asInteger() > 0) {
            shell::ShowNumberedMessage(2042, QStringLiteral("Greska"), 0);
            db::abort();
        }
    };
    s.whileWriting = [this](db::Dataset& ds) {
        // In Browse state the row is being deleted; a post comes here in Insert or Edit state.
        const bool deleting = ds.state() == db::DataSetState::Browse;
        // The contract as stored now: deleted on another workstation it takes
        // no line; a voucher draft made from it meanwhile locks its lines.
        const QList<db::Row> header = podaci.Godina->select(
            QStringLiteral("select \"RecFin\" from ugovoriGl where \"Broj obracuna\" = :b and \"VrstaUgovora\" = :k"),
            kindNumber(ds));
        // A line left without its header may still be deleted; the update of the totals then finds
        // no row to change.
        if (header.isEmpty() && !deleting)
            throw db::Refused(u("Ugovor je u medjuvremenu obrisan (na drugoj radnoj stanici). Stavka nije upisana."));
        if (!header.isEmpty() && header.first().value(0).toLongLong() > 0)
            throw db::Refused(shell::NumberedMessageText(2042));
        // Comes after the checks, so a locked header's totals aren't touched.
        writeTotals(ds, deleting);
    };
    s.afterDelete = [this](db::Dataset&) { UpdateTotals(); };
}

// ---------------------------------------------------------------- persons

void TUgovoriDM::installPersonRules()
{
    // The persons, statuses and recipient kinds are shared datasets registered elsewhere; each
    // block only adds to them and is skipped when its dataset isn't there.
    if (auto* z = podaci.DataSet(QStringLiteral("ZaposleniAutori"))) {
        z->addCalculated(QStringLiteral("sifraUk"), db::FieldType::Alpha, 30);
        z->addCalculated(QStringLiteral("zaposleni"), db::FieldType::Alpha, 100)
            .setDisplayLabel(QStringLiteral("Ime (ime oca) prezime"));
        if (!z->findField(QStringLiteral("KomNaz")))
            z->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200);
        // The handler already installed is kept and called first; simply assigning a new one would
        // drop the rules set before.
        auto calc = z->onCalcFields;
        z->onCalcFields = [calc](db::Dataset& ds) {
            if (calc)
                calc(ds);
            const db::Field& gla = ds[QStringLiteral("Sifra Gla")];
            // The number is padded to three digits and followed by the suffix: 7 with "A" gives
            // "007A", while 1234 stays whole. A null number leaves just the suffix.
            const QString code = (gla.isNull() ? QString() : QString::asprintf("%.3lld", gla.asInteger())) +
                                 str(ds, "Sifra Suf");
            const QString name = str(ds, "Ime") + QStringLiteral(" (") + str(ds, "Ime oca") + QStringLiteral(") ") +
                                 str(ds, "Prezime");
            ds[QStringLiteral("sifraUk")].setValue(code);
            ds[QStringLiteral("zaposleni")].setValue(code + QStringLiteral("   ") + name);
            ds[QStringLiteral("KomNaz")].setValue(name);
        };
        auto inserted = z->afterInsert;
        // The earlier handler runs first, so the defaults below win wherever both set the same
        // field.
        z->afterInsert = [inserted](db::Dataset& ds) {
            if (inserted)
                inserted(ds);   // status and the number among persons under contract
            ds[QStringLiteral("Nacin isplate")].setValue(u("keš na ruke"));
            ds[QStringLiteral("Pocetak radnog odnosa")].setValue(QDate::currentDate());
            ds[QStringLiteral("Invalid")].setValue(false);
            ds[QStringLiteral("Sindikat")].setValue(false);
            ds[QStringLiteral("Rezident")].setValue(true);
        };
    }
    if (auto* st = podaci.DataSet(QStringLiteral("Status"))) {
        st->addCalculated(QStringLiteral("komNaz"), db::FieldType::Alpha, 200)
            .setDisplayLabel(QStringLiteral("Status osiguranika na PIO"));
        auto calc = st->onCalcFields;
        // Again runs the earlier calculation before adding its own column.
        st->onCalcFields = [calc](db::Dataset& ds) {
            if (calc)
                calc(ds);
            ds[QStringLiteral("komNaz")].setValue(str(ds, "Sifra") + QLatin1Char(' ') + str(ds, "Naziv"));
        };
    }
    // setCodeWidth belongs to CodeListTable, so the cast must succeed; with a missing dataset or
    // one of another type the whole block is skipped.
    if (auto* v = dynamic_cast<shell::CodeListTable*>(podaci.DataSet(QStringLiteral("tabPPP_VrstePrimaoca")))) {
        v->setCodeWidth(2);
        // The column may already have been added elsewhere; it is then used as it stands, without
        // the label given here.
        if (!v->findField(QStringLiteral("KomNaz")))
            v->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200)
                .setDisplayLabel(QStringLiteral("PPP_PD Vrsta primaoca"));
        auto calc = v->onCalcFields;
        v->onCalcFields = [calc](db::Dataset& ds) {
            if (calc)
                calc(ds);
            // Code and name are joined by one space, which stays even when one of them is empty.
            ds[QStringLiteral("KomNaz")].setValue(str(ds, "Sifra") + QLatin1Char(' ') + str(ds, "Naziv"));
        };
    }
}

} // namespace contracts
