/*
 * Runs the general ledger of a business year: chart of accounts, journal entries with their lines,
 * open items and document kinds. The constructor creates the datasets, and the install methods
 * hang the booking rules on their events, which fire as a window or an import edits rows.
 * Important checks come twice: before the write, where the user can be told, and again in
 * whileWriting, inside the transaction. Accounts and entry totals are answered from caches that
 * are dropped when the file or its change stamp differs. After a line changes, LinesChanged
 * forgets the entry's total and refreshes the lists built on it.
 */
#include "ledger/FinDM.h"

#include <QDate>
#include "ledger/VoucherDrafts.h"
#include "platform/core/Invariant.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "codelists/DorvDataModule.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "ledger/Analytics.h"
#include "ledger/DatasetEvents.h"
#include "ledger/LedgerTables.h"
#include "ledger/RowValues.h"
#include "ledger/VoucherDrafts.h"
#include "shell/Services.h"
#include "shell/Program.h"

namespace ledger {

namespace {


// Does not return: both paths end in db::abort(), which throws and so gives up the write being
// checked. Callers depend on this; the chart's beforePost reads rows.first() right after refusing
// an empty result.
void refuse(int number, const char* caption, const QString& detail = {})
{
    // Inside a long write (an import) the message waits until it is rolled back.
    if (TFinDM* m = FinDM(); m && m->QuietRefusals) {
        // Just the number is kept for the import to report; caption and detail are dropped in this
        // mode.
        m->QuietRefusal = number;
        db::abort();
    }
    shell::ShowNumberedMessage(number, QString::fromUtf8(caption), 1, detail);
    db::abort();
}

// A data field of a dataset not yet open, declared so its rules can be set.
db::Field& field(db::Dataset& ds, const char* name, db::FieldType type, int size = 0)
{
    const QString n = QString::fromUtf8(name);
    // A field declared earlier is returned as it is, so type and size count for a new one alone.
    if (db::Field* f = ds.findField(n))
        return *f;
    return ds.addField(n, type, size);
}

} // namespace

// The cast is unchecked, so the name must be held by a TFinDM. The constructor registers the
// module as its last step, so a rule that runs earlier has to expect null, as refuse() does.
TFinDM* FinDM()
{
    return static_cast<TFinDM*>(shell::CurrentProgram().Module(QStringLiteral("FinDM")));
}

// With sixDigits a short code is filled with zeros on the right, so 421 becomes 421000. With
// indent the text moves two spaces for each character of the unpadded code after the first, four
// for 421, and a synthetic account's name is put in capitals. An empty code gets no indent, since
// the count is held at zero.
QString TFinDM::AccountText(const QString& konto, const QString& naziv, bool synthetic, bool sixDigits, bool indent)
{
    QString code = konto;
    if (sixDigits)
        while (code.size() < 6)
            code += QLatin1Char('0');
    QString text = code + QLatin1Char(' ') + (indent && synthetic ? naziv.toUpper() : naziv);
    if (indent)
        text.prepend(QString(2 * std::max<qsizetype>(konto.size() - 1, 0), QLatin1Char(' ')));
    return text;
}

// Datasets have to exist before the install method that puts rules on them, and before they are
// registered. OtvoreneStavke, OtvStavkeSum and Analitike are made in installOpenItems, so their
// registration stands after that call.
TFinDM::TFinDM(TPodaciF& p) : podaci(p)
{
    setObjectName(QStringLiteral("FinDM"));

    Konta = new db::Table(podaci.Godina, QStringLiteral("Konta"), this);
    Konta->setObjectName(QStringLiteral("Konta"));
    Konta->setFilterOptions(db::FilterOption::CaseInsensitive);
    podaci.RegisterDataset(QStringLiteral("Konta"), Konta);

    Proj = new db::Table(podaci.Firma, QStringLiteral("proj"), this);
    Proj->setObjectName(QStringLiteral("Proj"));
    Proj->setFilterOptions(db::FilterOption::CaseInsensitive);
    shell::InstallCodeParts(*Proj);
    Proj->afterInsert = [this](db::Dataset&) { shell::AssignNextCode(*Proj); };
    shell::InstallNextCode(*Proj);
    Proj->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 250).setDisplayLabel(QStringLiteral("Naziv projekta"));
    Proj->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")] = str(ds, "Sifra") + QLatin1Char(' ') + str(ds, "Naziv projekta");
    };
    podaci.RegisterDataset(QStringLiteral("Proj"), Proj);

    FinDokum = new db::Query(podaci.Godina, this);
    FinDokum->setObjectName(QStringLiteral("FinDokum"));
    FinDokum->setSql({QStringLiteral("select * from FinGlava fg"), QString()});
    // The journal's headers are edited through this query; its changes are written to finglava.
    FinDokum->setRequestLive(true);
    FinDokum->setUpdateTable(QStringLiteral("finglava"));
    FinDokum->setFilterOptions(db::FilterOption::CaseInsensitive);
    FinDokumS = new db::DataSource(FinDokum, this);
    FinDokumS->setObjectName(QStringLiteral("FinDokumS"));

    FinStavke = new db::Table(podaci.Godina, QStringLiteral("finstavke"), this);
    FinStavke->setObjectName(QStringLiteral("FinStavke"));
    // The lines are a detail of the header query: the header's Record is matched through the index
    // RG, so the table shows the lines of the current entry.
    FinStavke->setIndexName(QStringLiteral("RG"));
    FinStavke->setMasterSource(FinDokumS);
    FinStavke->setMasterFields(QStringLiteral("Record"));
    // the window shows a few lines of an entry: a large one's are read as they are shown
    FinStavke->setRowsReadWithValues(512);

    // A second pair of header and lines over the same tables, with cursors of its own, so rows can
    // be reached without moving the journal on the screen. installHeaderRules and installLineRules
    // put their rules on the first pair, so code that writes through this one has to keep those
    // rules itself.
    FinDokumTemp = new db::Table(podaci.Godina, QStringLiteral("finglava"), this);
    FinDokumTemp->setObjectName(QStringLiteral("FinDokumTemp"));
    FinDokumTempS = new db::DataSource(FinDokumTemp, this);
    FinStavkeTemp = new db::Table(podaci.Godina, QStringLiteral("finstavke"), this);
    FinStavkeTemp->setObjectName(QStringLiteral("FinStavkeTemp"));
    FinStavkeTemp->setIndexName(QStringLiteral("RG"));
    FinStavkeTemp->setMasterSource(FinDokumTempS);
    FinStavkeTemp->setMasterFields(QStringLiteral("Record"));
    FinStavkeTemp->afterInsert = [](db::Dataset& ds) { ds[QStringLiteral("Vrsta stavke")] = QStringLiteral("Finansijska"); };

    installChartRules();
    installHeaderRules();
    installLineRules();
    installDocumentKindRules();
    installOpenItems();
    installAnalyticsRules();
    installCardAccounts();

    // Opened by the journal's windows (OpenJournal), not by the activation.
    podaci.RegisterDataset(QStringLiteral("FinDokum"), FinDokum, TPodaciF::Opening::ByOwner);
    podaci.RegisterDataset(QStringLiteral("FinStavke"), FinStavke, TPodaciF::Opening::ByOwner);
    podaci.RegisterDataset(QStringLiteral("TFinDM.FinDokumTemp"), FinDokumTemp, TPodaciF::Opening::ByOwner);
    podaci.RegisterDataset(QStringLiteral("TFinDM.FinStavkeTemp"), FinStavkeTemp, TPodaciF::Opening::ByOwner);
    // Opened by the windows and reports that show them: over a large year
    // their grouping is not run at every activation.
    podaci.RegisterDataset(QStringLiteral("OtvoreneStavke"), OtvoreneStavke, TPodaciF::Opening::ByOwner);
    podaci.RegisterDataset(QStringLiteral("TFinDM.OtvStavkeSum"), OtvStavkeSum, TPodaciF::Opening::ByOwner);
    podaci.RegisterDataset(QStringLiteral("Analitike"), Analitike, TPodaciF::Opening::ByOwner);

    UpKon1 = new db::Query(podaci.Godina, this);
    UpKon1->setObjectName(QStringLiteral("UpKon1"));
    UpKon1->setSql({QStringLiteral("select * from konta k1 order by k1.\"Konto\"")});
    UpKon1->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 255).setDisplayLabel(QStringLiteral("Konto"));
    // The option is read at each calculation, so a change of it shows when the rows are calculated
    // again.
    UpKon1->onCalcFields = [this](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")] =
            AccountText(str(ds, "Konto"), str(ds, "Naziv"), str(ds, "Tip konta") == QLatin1String("sinteticki"),
                        podaci.Option(QStringLiteral("Sestocifreno")).toBool(), true);
    };
    // Opened by the report page that shows it (TPodaciF::OpenWhileShown).
    podaci.RegisterDataset(QStringLiteral("UpKon1"), UpKon1, TPodaciF::Opening::ByOwner);
    // Opened by the card pages that show it: each account's probe of the lines
    // read a large year's pages at every activation.
    podaci.RegisterDataset(QStringLiteral("IzvKarGlKnji"), IzvKarGlKnji, TPodaciF::Opening::ByOwner);
    podaci.Program().SetModule(QStringLiteral("FinDM"), this);
}

TFinDM::~TFinDM()
{
    shell::Program::Forget(this);
    // A dataset registered in the constructor under a new name has to be added to this list as
    // well, or podaci would keep a pointer to a destroyed object.
    if (TPodaciF* p = PodaciF()) {
        for (const char* n : {"IzvKarGlKnji", "OtvoreneStavke", "TFinDM.OtvStavkeSum", "Analitike", "Konta", "Proj", "FinDokum", "FinStavke", "TFinDM.FinDokumTemp", "TFinDM.FinStavkeTemp", "knj", "UpKon1"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
    }
    // Details are closed before their masters: FinStavkeTemp before FinDokumTemp, and FinStavke
    // before FinDokum.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(IzvKarGlKnji), static_cast<db::Dataset*>(OtvoreneStavke), static_cast<db::Dataset*>(OtvStavkeSum),
                            static_cast<db::Dataset*>(Analitike), static_cast<db::Dataset*>(FinStavkeTemp), static_cast<db::Dataset*>(FinDokumTemp),
                            static_cast<db::Dataset*>(FinStavke), static_cast<db::Dataset*>(FinDokum),
                            static_cast<db::Dataset*>(Konta), static_cast<db::Dataset*>(Proj), static_cast<db::Dataset*>(UpKon1)})
        ds->close();
    if (knj)
        knj->close();
}

// ---- services ----

bool TFinDM::OpenJournal(QObject* shownIn)
{
    if (!podaci.Godina->isConnected())
        return false;
    // Headers are opened before the lines that follow them, and when the headers do not open the
    // lines are not tried.
    if (shownIn)
        return podaci.OpenWhileShown(*FinDokum, shownIn) && podaci.OpenWhileShown(*FinStavke, shownIn);
    // Without a window, datasets that are already active stay as they are.
    return (FinDokum->active() || podaci.OpenDataSet(*FinDokum)) && (FinStavke->active() || podaci.OpenDataSet(*FinStavke));
}

// Called by account() and totals() ahead of their lookups. The caches belong to one file and one
// change stamp: lookups under stamp (5, 10) share them, and the first lookup under (5, 11), or in
// another year's file, starts with empty ones.
void TFinDM::dropStaleCaches()
{
    // The file name is forgotten too, so the same file opened again is taken as new.
    if (!podaci.Godina->isConnected()) {
        m_accounts.clear();
        m_totals.clear();
        m_cacheFile.clear();
        return;
    }
    const QString file = podaci.Godina->filePath();
    // During an import the second half of the stamp is taken as unchanged, while a different first
    // half still empties the caches. The remembered stamp is not updated meanwhile, so the first
    // lookup after the import sees the real one and starts afresh.
    std::pair<qint64, qint64> stamp = podaci.Godina->changeStamp();
    // An import writes only lines, inside its own transaction (no other
    // connection commits meanwhile); their totals are forgotten line by line.
    if (DeferLineRefresh && podaci.Godina->inTransaction() && file == m_cacheFile && stamp.first == m_cacheStamp.first)
        stamp.second = m_cacheStamp.second;
    if (file != m_cacheFile || stamp != m_cacheStamp) {
        m_accounts.clear();
        m_totals.clear();
        m_cacheFile = file;
        m_cacheStamp = stamp;
    }
}

// An unknown account is cached as well, as an empty optional, so a wrong code repeated over many
// lines is looked up in the file once. An empty code is answered without a lookup.
std::optional<Account> TFinDM::account(const QString& konto)
{
    if (konto.isEmpty())
        return std::nullopt;
    dropStaleCaches();
    auto it = m_accounts.constFind(konto);
    if (it != m_accounts.constEnd())
        return *it;
    std::optional<Account> a;
    if (podaci.Godina->isConnected()) {
        const QList<db::Row> rows = podaci.Godina->select(
            QStringLiteral("SELECT \"Naziv\", \"Tip konta\", \"Prihod\", \"Rashod\", \"Kurs valute\", \"Sifra valute\" "
                           "FROM Konta WHERE \"Konto\" = :k"),
            {{QStringLiteral("k"), konto}});
        if (!rows.isEmpty()) {
            const db::Row& r = rows.first();
            a = Account{r.value(0).toString(), r.value(1).toString(), r.value(2).toBool(), r.value(3).toBool(),
                        r.value(4), r.value(5).toString()};
        }
    }
    // Bounds the memory used: beyond 4096 accounts the cache is emptied and fills again as
    // accounts are asked for.
    if (m_accounts.size() > 4096)
        m_accounts.clear();
    m_accounts.insert(konto, a);
    return a;
}

// Amounts are multiplied by the rate of their line, a null rate counting as 1: a debit of 100 at
// rate 117.5 adds 11750. An entry without lines gives zero on both sides. The result is cached
// until invalidateTotals or a new stamp removes it.
EntryTotals TFinDM::totals(qint64 record)
{
    dropStaleCaches();
    auto it = m_totals.constFind(record);
    if (it != m_totals.constEnd())
        return *it;
    EntryTotals t;
    if (podaci.Godina->isConnected()) {
        const QList<db::Row> rows = podaci.Godina->select(
            QStringLiteral("SELECT money_sum(s.\"Dug\" * coalesce(s.\"Kurs\", 1)), "
                           "money_sum(s.\"Potrazivanje\" * coalesce(s.\"Kurs\", 1)) "
                           "FROM finstavke s WHERE s.\"RecGla\" = :r"),
            {{QStringLiteral("r"), record}});
        if (!rows.isEmpty()) {
            t.dug = core::Currency::fromDouble(rows.first().value(0).toDouble());
            t.potrazivanje = core::Currency::fromDouble(rows.first().value(1).toDouble());
        }
    }
    if (m_totals.size() > 4096)
        m_totals.clear();
    m_totals.insert(record, t);
    return t;
}

// A negative record stands for an entry that is not known and drops the whole cache; the delete
// handler of the lines passes -1 when no header is current.
void TFinDM::invalidateTotals(qint64 record)
{
    if (record < 0)
        m_totals.clear();
    else
        m_totals.remove(record);
}

bool TFinDM::DeleteCurrentEntry()
{
    if (!FinDokum->active() || FinDokum->isEmpty())
        return false;
    // Read before the delete, because afterwards the cursor no longer stands on this entry.
    const qint64 record = FinDokum->fieldByName(QStringLiteral("Record")).asInteger();
    try {
        // One transaction covers the header and the work of its beforeDelete handler, which
        // unposts the draft and removes the lines. An Abort thrown by a rule leaves the
        // transaction as an exception and ends in false.
        db::inTransaction(*podaci.Godina, [&] { FinDokum->deleteRecord(); });
    } catch (const db::Abort&) {
        return false;
    }
    invalidateTotals(record);
    // The draft's link was cleared by SQL, past its dataset, so an open list of drafts has to be
    // read again to show it as unposted.
    if (TTemDM* tem = TemDM(); tem && tem->TemG->active())
        tem->TemG->refresh();
    return true;
}

// The result is empty when the dataset is not a code list, its database is not connected or the
// code is not found. The currency rule of the chart and the financing rules of the lines take an
// empty name as the sign of an unknown code.
QString TFinDM::codeListName(db::Dataset* list, const QString& code)
{
    // The names are kept for the length of an import; the first call outside one clears them, so a
    // name edited later is read anew.
    if (!DeferLineRefresh)
        m_importCodeNames.clear();
    auto* cl = qobject_cast<shell::CodeListTable*>(list);
    if (!cl || !cl->database() || !cl->database()->isConnected())
        return {};
    const std::pair<const db::Dataset*, QString> key{list, code};
    // The key holds the list as well as the code, because the same code can stand in several
    // lists.
    if (DeferLineRefresh) {
        const auto known = m_importCodeNames.constFind(key);
        if (known != m_importCodeNames.constEnd())
            return *known;
    }
    const QString name =
        cl->database()
            ->scalar(QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = :l AND \"Sifra\" = :s"),
                     {{QStringLiteral("l"), cl->list()}, {QStringLiteral("s"), code}})
            .toString();
    if (DeferLineRefresh)
        m_importCodeNames.insert(key, name);
    return name;
}

// ---- chart of accounts ----

void TFinDM::installChartRules()
{
    Konta->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Konta"));
    Konta->addCalculated(QStringLiteral("KomNaz1"), db::FieldType::Alpha, 200);
    Konta->addCalculated(QStringLiteral("naziv valute"), db::FieldType::Alpha, 200);

    // The flags start as false and not as null, and the account starts as analytic, so the user
    // changes the type for a synthetic one.
    Konta->afterInsert = [](db::Dataset& ds) {
        ds[QStringLiteral("Tip konta")] = QStringLiteral("analiticki");
        for (const char* f : {"Prihod", "Rashod", "Devizni konto", "EvidentiranjePrometa"})
            ds[QString::fromLatin1(f)].setAsBoolean(false);
    };
    Konta->onCalcFields = [this](db::Dataset& ds) {
        const bool six = podaci.Option(QStringLiteral("Sestocifreno")).toBool();
        const QString konto = str(ds, "Konto");
        const QString naziv = str(ds, "Naziv");
        const bool sint = str(ds, "Tip konta") == QLatin1String("sinteticki");
        // KomNaz is the indented form for lists that show the levels, KomNaz1 the flat one. With
        // six-digit codes the synthetic account 421 Stalni troškovi gives four spaces and "421000
        // STALNI TROŠKOVI" in the first, and "421000 Stalni troškovi" in the second.
        ds[QStringLiteral("KomNaz")] = AccountText(konto, naziv, sint, six, true);
        ds[QStringLiteral("KomNaz1")] = AccountText(konto, naziv, sint, six, false);
        const QString valuta = str(ds, "Sifra valute");
        ds[QStringLiteral("naziv valute")] = valuta.isEmpty() ? QString() : codeListName(podaci.Valute, valuta);
    };
    // Income and expense exclude each other, so setting one clears the other. The cleared flag's
    // own handler then finds false and does nothing, which keeps the pair from calling each other
    // in a circle.
    field(*Konta, "Prihod", db::FieldType::Logical).onChange = [](db::Field& f) {
        if (f.asBoolean())
            f.dataset()[QStringLiteral("Rashod")].setAsBoolean(false);
    };
    field(*Konta, "Rashod", db::FieldType::Logical).onChange = [](db::Field& f) {
        if (f.asBoolean())
            f.dataset()[QStringLiteral("Prihod")].setAsBoolean(false);
    };
    // A synthetic account is neither income, expense nor a foreign-currency account. Clearing
    // Devizni konto also runs that field's handler, which empties the currency, its rate and the
    // date.
    field(*Konta, "Tip konta", db::FieldType::Alpha, 20).onChange = [](db::Field& f) {
        if (f.asString() == QLatin1String("sinteticki"))
            for (const char* n : {"Prihod", "Rashod", "Devizni konto"})
                f.dataset()[QString::fromLatin1(n)].setAsBoolean(false);
    };
    auto clearCurrency = [](db::Dataset& ds) {
        for (const char* n : {"Sifra valute", "Kurs valute", "Datum kursa value"})
            ds[QString::fromLatin1(n)].clear();
    };
    field(*Konta, "Devizni konto", db::FieldType::Logical).onChange = [clearCurrency](db::Field& f) {
        if (!f.asBoolean())
            clearCurrency(f.dataset());
    };
    field(*Konta, "Sifra valute", db::FieldType::Alpha, 20).onChange = [this, clearCurrency](db::Field& f) {
        const QString code = f.asString();
        // clearCurrency empties this same field and so leads back into the handler; the return on
        // an empty code ends that round.
        if (code.isEmpty())
            return;
        db::Dataset& ds = f.dataset();
        // An unknown currency is not left in the row: code, rate and date are emptied together.
        if (codeListName(podaci.Valute, code).isEmpty()) {
            clearCurrency(ds);
            return;
        }
        // The currency list moves to the currency and the rate kinds to their
        // first, which filters the rate list; the newest rate is taken.
        QVariant rate;
        if (podaci.Valute->active() && podaci.Valute->locate(QStringLiteral("Sifra"), code)) {
            if (podaci.VrsKurs->active())
                podaci.VrsKurs->first();
            if (podaci.KursnaLista->active() && !podaci.KursnaLista->isEmpty()) {
                podaci.KursnaLista->last();
                rate = podaci.KursnaLista->fieldByName(QStringLiteral("Kurs")).value();
            }
        }
        // Without an open list, or with no rate in it, a null is stored here. beforePost then
        // refuses the foreign-currency account until a rate is keyed in.
        ds[QStringLiteral("Kurs valute")].setValue(rate);
        ds[QStringLiteral("Datum kursa value")].setValue(QDate::currentDate());
    };
    Konta->beforePost = [this](db::Dataset& ds) {
        // A foreign-currency account is stored just with its currency, rate and date of the rate
        // all present.
        const bool devizni = ds[QStringLiteral("Devizni konto")].asBoolean();
        if (devizni && (ds[QStringLiteral("Sifra valute")].isNull() || ds[QStringLiteral("Kurs valute")].isNull() ||
                        ds[QStringLiteral("Datum kursa value")].isNull()))
            refuse(2012, "Greska");
        const QString konto = str(ds, "Konto");
        // The parent is the code without its last character: 421111 needs 42111, which must exist
        // and be synthetic. A code of one character is a top level and has no parent to ask for.
        // The chart is therefore entered from the top down.
        if (konto.size() > 1) {
            const QString parent = konto.left(konto.size() - 1);
            const QList<db::Row> rows = podaci.Godina->select(
                QStringLiteral("SELECT \"Tip konta\" FROM Konta WHERE \"Konto\" = :p"), {{QStringLiteral("p"), parent}});
            if (rows.isEmpty())
                refuse(2016, "Greska", QStringLiteral("Nedostaje konto %1: unesite ga prvo kao sinteticki.").arg(parent));
            if (rows.first().value(0).toString() != QLatin1String("sinteticki"))
                refuse(2016, "Greska", QStringLiteral("Konto %1 je %2; visi konto mora biti sinteticki.")
                                           .arg(parent, rows.first().value(0).toString()));
        }
        // Codes shorter than four characters have to be synthetic: 4211 may be analytic, 421 may
        // not.
        if (konto.size() < 4 && str(ds, "Tip konta") == QLatin1String("analiticki"))
            refuse(2019, "Greska");
        // Currency data left over from an earlier setting is removed, so a domestic account does
        // not pass a rate on to its lines.
        if (!devizni)
            for (const char* n : {"Sifra valute", "Datum kursa value", "Kurs valute"})
                ds[QString::fromLatin1(n)].clear();
    };
    // An account stays while a longer code begins with it or a line is booked on it; for 421 the
    // accounts 4211 and 42111 count as children. Comparing through substr takes the code
    // literally, where a pattern match would give some characters a special meaning.
    Konta->beforeDelete = [this](db::Dataset& ds) {
        const QString konto = str(ds, "Konto");
        const db::Params k{{QStringLiteral("k"), konto}};
        if (podaci.Godina
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM Konta WHERE \"Konto\" <> :k AND "
                                        "substr(\"Konto\", 1, length(:k)) = :k"),
                         k)
                .toInt() > 0)
            refuse(2018, "Gerska");
        if (podaci.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"Sifra konta\" = :k"), k)
                .toInt() > 0)
            refuse(2052, "Greska");
    };
    // Asked again inside the delete's transaction: a line keyed meanwhile on
    // another workstation keeps the account.
    Konta->whileWriting = [this](db::Dataset& ds) {
        // This handler runs for stores too. A row in an editing state is being stored, which these
        // two checks do not concern.
        if (ds.isEditing())
            return;
        // A refusal here is thrown as db::Refused and not shown by refuse(), so no message box
        // waits for the user while the transaction is open.
        const db::Params k{{QStringLiteral("k"), str(ds, "Konto")}};
        if (podaci.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM Konta WHERE \"Konto\" <> :k AND "
                                                 "substr(\"Konto\", 1, length(:k)) = :k"),
                                  k)
                .toInt() > 0)
            throw db::Refused(shell::NumberedMessageText(2018));
        if (podaci.Godina->scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"Sifra konta\" = :k"), k).toInt() > 0)
            throw db::Refused(shell::NumberedMessageText(2052));
    };
    // A change of the chart made here empties the account cache at once, so the line rules work
    // with the new type, flags and rate.
    auto forget = [this](db::Dataset&) { m_accounts.clear(); };
    Konta->afterPost = forget;
    Konta->afterDelete = forget;
    Konta->afterOpen = forget;
    Konta->afterRefresh = forget;
}

// ---- journal headers ----

namespace {
// Beginnings of messages: the callers add what did not happen, such as " Nalog nije obrisan." or "
// Stavka nije upisana."
const char kEntryDeleted[] = "Nalog je u medjuvremenu obrisan (na drugom racunaru).";
const char kEntryLocked[] = "Nalog je u medjuvremenu zakljucan (na drugom racunaru).";
const char kYearLocked[] = "Poslovna godina je zakljucana (zavrsna knjizenja su napravljena).";
}

// Asks the file and not the dataset, whose row may be older than a change made elsewhere. coalesce
// turns a null flag into 0, so a null answer means that the entry was not found.
TFinDM::StoredEntry TFinDM::storedEntry(const QVariant& record) const
{
    // (null: no such entry)
    const QVariant locked = podaci.Godina->scalar(
        QStringLiteral("SELECT coalesce(\"BlnZavrsen\", 0) FROM finglava WHERE \"Record\" = :r"), {{QStringLiteral("r"), record}});
    if (locked.isNull())
        return StoredEntry::Deleted;
    return locked.toBool() ? StoredEntry::Locked : StoredEntry::Open;
}

// Whether the current header of this workstation shows the entry as locked.
bool TFinDM::shownLocked(const QVariant& record) const
{
    // oldValue is the flag as it was read, before an edit in progress. A user who is just
    // switching the lock on does not count as seeing a locked entry, while one who is taking it
    // off does.
    return FinDokum->active() && !FinDokum->isEmpty() &&
           FinDokum->fieldByName(QStringLiteral("Record")).value() == record &&
           FinDokum->fieldByName(QStringLiteral("BlnZavrsen")).oldValue().toBool();
}

// The highest number of the year plus one, with the row itself left out so that an edited entry
// does not count its own. Numbers 1, 2 and 5 give 6, as gaps are not filled, and an empty journal
// gives 1. A new row has a null Record and leaves nothing out.
QVariant TFinDM::nextEntryNumber(const db::Dataset& ds) const
{
    return podaci.Godina->scalar(QStringLiteral("SELECT coalesce(max(\"Broj knjizenja\"), 0) + 1 FROM finglava "
                                                "WHERE :r IS NULL OR \"Record\" <> :r"),
                                 {{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}});
}

// Numbers run separately within each kind. An empty code is passed as null and counts the headers
// without a kind, which a plain comparison with = would not match in SQL.
QVariant TFinDM::nextKindNumber(const db::Dataset& ds) const
{
    const QString code = str(ds, "Sifra dokumenta");
    return podaci.Godina->scalar(
        QStringLiteral("SELECT coalesce(max(\"Broj\"), 0) + 1 FROM finglava WHERE "
                       "(:r IS NULL OR \"Record\" <> :r) AND "
                       "((:s IS NULL AND \"Sifra dokumenta\" IS NULL) OR \"Sifra dokumenta\" = :s)"),
        {{QStringLiteral("r"), ds[QStringLiteral("Record")].value()},
         {QStringLiteral("s"), code.isEmpty() ? QVariant() : QVariant(code)}});
}

// Whether another header holds the row's number of the year (or, byKind, of its kind).
bool TFinDM::numberTaken(const db::Dataset& ds, bool byKind) const
{
    const QString code = str(ds, "Sifra dokumenta");
    // One matching row answers the question, hence LIMIT 1. The row's own Record is left out, so a
    // header does not collide with itself.
    return !podaci.Godina
                ->select(byKind ? QStringLiteral("SELECT 1 FROM finglava WHERE \"Broj\" = :n AND "
                                                 "((:s IS NULL AND \"Sifra dokumenta\" IS NULL) OR \"Sifra dokumenta\" = :s) "
                                                 "AND (:r IS NULL OR \"Record\" <> :r) LIMIT 1")
                                : QStringLiteral("SELECT 1 FROM finglava WHERE \"Broj knjizenja\" = :n "
                                                 "AND (:r IS NULL OR \"Record\" <> :r) LIMIT 1"),
                         {{QStringLiteral("n"), ds[byKind ? QStringLiteral("Broj") : QStringLiteral("Broj knjizenja")].value()},
                          {QStringLiteral("s"), code.isEmpty() ? QVariant() : QVariant(code)},
                          {QStringLiteral("r"), ds[QStringLiteral("Record")].value()}})
                .isEmpty();
}

void TFinDM::installHeaderRules()
{
    FinDokum->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 250).setDisplayLabel(QStringLiteral("Dokument"));
    FinDokum->addCalculated(QStringLiteral("Naziv dokumenta"), db::FieldType::Alpha, 250);
    FinDokum->addCalculated(QStringLiteral("Vrsta"), db::FieldType::Alpha, 250);
    FinDokum->addCalculated(QStringLiteral("Dokument_pocetno_stanje"), db::FieldType::Logical);
    FinDokum->addCalculated(QStringLiteral("PromDug"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Promet duguje"));
    FinDokum->addCalculated(QStringLiteral("PromPotr"), db::FieldType::Money)
        .setDisplayLabel(QStringLiteral("Promet potrazuje"));
    FinDokum->addCalculated(QStringLiteral("Razlika"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Saldo"));
    FinDokum->addCalculated(QStringLiteral("displZavrsen"), db::FieldType::Alpha, 10).setDisplayLabel(QStringLiteral("Zaklj"));

    FinDokum->onCalcFields = [this](db::Dataset& ds) {
        const QString code = str(ds, "Sifra dokumenta");
        QString naziv, vrsta;
        bool pocetno = false;
        if (!code.isEmpty() && podaci.Firma->isConnected()) {
            const QList<db::Row> rows = podaci.Firma->select(
                QStringLiteral("SELECT \"Naziv\", \"Vrsta dokumenta\", \"Pocetno_stanje\" FROM Sifrarnici "
                               "WHERE \"Sifrarnik\" = 'Dokument glavna knjige' AND \"Sifra\" = :s"),
                {{QStringLiteral("s"), code}});
            if (!rows.isEmpty()) {
                naziv = rows.first().value(0).toString();
                vrsta = rows.first().value(1).toString();
                pocetno = rows.first().value(2).toBool();
            }
        }
        ds[QStringLiteral("Naziv dokumenta")] = naziv;
        // Stays empty for a kind that the firm's list does not hold, where the bare code would
        // look like a valid kind.
        ds[QStringLiteral("KomNaz")] = naziv.isEmpty() ? QString() : code + QLatin1Char(' ') + naziv;
        ds[QStringLiteral("Vrsta")] = vrsta;
        ds[QStringLiteral("Dokument_pocetno_stanje")].setAsBoolean(pocetno);
        // A header not stored yet has no Record and shows zero totals. Razlika is debit less
        // credit, so it is zero for a balanced entry.
        const QVariant rec = ds[QStringLiteral("Record")].value();
        const EntryTotals t = rec.isNull() ? EntryTotals{} : totals(rec.toLongLong());
        ds[QStringLiteral("PromDug")].setAsCurrency(t.dug);
        ds[QStringLiteral("PromPotr")].setAsCurrency(t.potrazivanje);
        ds[QStringLiteral("Razlika")].setAsCurrency(t.dug - t.potrazivanje);
        ds[QStringLiteral("displZavrsen")] =
            ds[QStringLiteral("BlnZavrsen")].asBoolean() ? QStringLiteral("Zaklj") : QString();
    };

    FinDokum->afterInsert = [this](db::Dataset& ds) {
        if (podaci.OpcijeGod->active() && !podaci.OpcijeGod->isEmpty() &&
            podaci.OpcijeGod->fieldByName(QStringLiteral("DatumFin")).asBoolean())
            ds[QStringLiteral("Datum")].setValue(QDate::currentDate());
        ds[QStringLiteral("Broj knjizenja")].setValue(nextEntryNumber(ds));
        // A placeholder until the kind is chosen; the change handler of the kind then sets the
        // next number within it.
        ds[QStringLiteral("Broj")].setAsInteger(1);
        // The proposed numbers are remembered, so that takeNumbersAgain can tell them from numbers
        // the user typed.
        m_givenBrojKnjizenja = ds[QStringLiteral("Broj knjizenja")].value();
        m_givenBroj = ds[QStringLiteral("Broj")].value();
    };
    // Every entry has its document kind: a header is not stored without one.
    db::Field& kind = field(*FinDokum, "Sifra dokumenta", db::FieldType::Alpha, 20);
    kind.setRequired(true);
    kind.onChange = [this](db::Field& f) {
        db::Dataset& ds = f.dataset();
        const QString code = f.asString();
        // Posting a draft skips this look into the firm's list; a kind keyed by hand has to be in
        // it.
        if (!code.isEmpty() && !PostingDraft &&
            podaci.Firma->scalar(QStringLiteral("SELECT COUNT(*) FROM Sifrarnici WHERE \"Sifrarnik\" = "
                                                "'Dokument glavna knjige' AND \"Sifra\" = :s"),
                                 {{QStringLiteral("s"), code}})
                    .toInt() == 0) {
            // Said, not cleared in silence; its own change numbers it among the headers without a code.
            ui::interaction().information(
                QString::fromUtf8("Vrsta promene „%1“ ne postoji u šifrarniku „Vrste promena u glavnoj knjizi“.")
                    .arg(code));
            f.clear();
            return;
        }
        // A change of kind renumbers the entry within the new kind: if kind 001 has reached 7,
        // choosing it gives 8.
        ds[QStringLiteral("Broj")].setValue(nextKindNumber(ds));
        // Remembered for new headers alone, because takeNumbersAgain runs just for inserts.
        if (ds.state() == db::DataSetState::Insert)
            m_givenBroj = ds[QStringLiteral("Broj")].value();
    };
    FinDokum->beforePost = [this](db::Dataset& ds) {
        const QString code = str(ds, "Sifra dokumenta");
        const bool pocetno =
            !code.isEmpty() &&
            podaci.Firma
                ->scalar(QStringLiteral("SELECT \"Pocetno_stanje\" FROM Sifrarnici WHERE \"Sifrarnik\" = "
                                        "'Dokument glavna knjige' AND \"Sifra\" = :s"),
                         {{QStringLiteral("s"), code}})
                .toBool();
        // Copied from the kind at each store, so the flag in the entry follows its kind whatever
        // the row held before.
        ds[QStringLiteral("Pocetno_stanje")].setAsInteger(pocetno ? 1 : 0);
        // A warning and no refusal: the entry is stored all the same. It appears for a new entry
        // when a header with a later date exists; headers with an empty date are left out of the
        // comparison.
        if (ds.state() == db::DataSetState::Insert && !ds[QStringLiteral("Datum")].isNull() &&
            podaci.Godina
                    ->scalar(QStringLiteral("SELECT 1 FROM finglava WHERE \"Datum\" > :d AND \"Datum\" <> '' LIMIT 1"),
                             {{QStringLiteral("d"), ds[QStringLiteral("Datum")].value()}})
                    .isValid())
            ui::interaction().information(QStringLiteral(
                "Upozorenje: Datum knjizenja ne bi trebalo da bude stariji od datuma prethodnog knjizenja!"));
        // The early answer, given before the write begins. An entry locked elsewhere is refused,
        // but one that was already read as locked passes, since otherwise its lock could not be
        // taken off.
        if (ds.state() == db::DataSetState::Edit) {
            const StoredEntry stored = storedEntry(ds[QStringLiteral("Record")].value());
            if (stored == StoredEntry::Deleted || (stored == StoredEntry::Locked &&
                                                   !ds[QStringLiteral("BlnZavrsen")].oldValue().toBool())) {
                ui::interaction().information(
                    QString::fromLatin1(stored == StoredEntry::Deleted ? kEntryDeleted : kEntryLocked));
                db::abort();
            }
        }
    };
    // Inside the write: the numbers shown since "Novi" are taken again, and an
    // entry changed meanwhile elsewhere, or in a year locked meanwhile, is not written.
    FinDokum->whileWriting = [this](db::Dataset& ds) {
        // Inserts, edits and deletes all come through here, and a row outside an editing state is
        // being deleted. A new entry has no stored state to compare, so it is asked for the year
        // lock alone.
        const bool inserting = ds.state() == db::DataSetState::Insert;
        const bool deleting = !ds.isEditing();
        if (inserting)
            takeNumbersAgain(ds);
        const QString refusal =
            inserting ? (yearLockRefuses(QVariant()) ? QString::fromLatin1(kYearLocked) : QString())
                      : entryWriteRefusal(ds[QStringLiteral("Record")].value(), false, true);
        if (!refusal.isEmpty())
            throw db::Refused(refusal + (deleting ? QStringLiteral(" Nalog nije obrisan.") : QStringLiteral(" Nalog nije upisan.")));
    };
    // Numbers given on this path are remembered like those proposed after an insert, so that
    // takeNumbersAgain may replace them too.
    shell::SetNextNumbers(FinDokum, [this](db::Dataset& ds) {
        ds[QStringLiteral("Broj knjizenja")].setValue(nextEntryNumber(ds));
        ds[QStringLiteral("Broj")].setValue(nextKindNumber(ds));
        m_givenBrojKnjizenja = ds[QStringLiteral("Broj knjizenja")].value();
        m_givenBroj = ds[QStringLiteral("Broj")].value();
    });
    // The voucher draft posted into the entry is unposted again and the lines
    // go, by key, in the transaction of the delete (DeleteCurrentEntry).
    FinDokum->beforeDelete = [this](db::Dataset& ds) {
        const db::Params r{{QStringLiteral("r"), ds[QStringLiteral("Record")].value()}};
        // Locked meanwhile on another workstation: under the storno option it is reversed, not deleted.
        if (podaci.Option(QStringLiteral("BlnStorno")).toBool() && !ds[QStringLiteral("BlnZavrsen")].asBoolean() &&
            storedEntry(ds[QStringLiteral("Record")].value()) == StoredEntry::Locked) {
            ui::interaction().information(QString::fromLatin1(kEntryLocked));
            db::abort();
        }
        // The draft is released first, then the lines go, and the header follows by the delete
        // itself. These statements go by SQL past the datasets, which is why open lists are
        // refreshed afterwards.
        podaci.Godina->exec(QStringLiteral("UPDATE temglava SET \"RecFin\" = NULL WHERE \"RecFin\" = :r"), r);
        podaci.Godina->exec(QStringLiteral("DELETE FROM finstavke WHERE \"RecGla\" = :r"), r);
    };
    // The lines were removed by SQL, so an open line table would still show them.
    FinDokum->afterDelete = [this](db::Dataset&) {
        if (FinStavke->active())
            FinStavke->refresh();
    };
    // chain keeps a handler already installed and runs it first; the check then compares the
    // stored entry's totals with its lines.
    RULENDO_DEBUG_ONLY(chain(FinDokum->afterPost, [this](db::Dataset& ds) {
        RULENDO_INVARIANT(EntryTotalsMatchLines(*podaci.Godina, ds[QStringLiteral("Record")].asInteger()),
                          "an entry's kept totals equal its lines");
    });)
}

// The numbers shown since "Novi" are not reserved: one that another
// workstation stored meanwhile is taken anew, unless the user typed it. Run
// inside the insert's write transaction; the unique keys refuse a duplicate
// all the same.
void TFinDM::takeNumbersAgain(db::Dataset& ds)
{
    // If 15 was proposed and another workstation has stored 15 meanwhile, the entry gets 16. If
    // the user typed 15 over a proposed 14, the number is left and the unique key refuses it.
    db::Field& brojKnj = ds[QStringLiteral("Broj knjizenja")];
    if (!brojKnj.isNull() && brojKnj.value() == m_givenBrojKnjizenja && numberTaken(ds, false))
        brojKnj.setValue(nextEntryNumber(ds));
    // The same for the number within the kind, where a header of another kind with the same number
    // does not count.
    db::Field& broj = ds[QStringLiteral("Broj")];
    if (!broj.isNull() && broj.value() == m_givenBroj && numberTaken(ds, true))
        broj.setValue(nextKindNumber(ds));
}

// The year lock read from the file: only entries made from closing drafts are
// written in a locked year.
bool TFinDM::yearLockRefuses(const QVariant& record) const
{
    TTemDM* tem = TemDM();
    // Without the module of drafts, or in a year that is not locked, nothing is refused.
    if (!tem || !tem->YearLockedNow())
        return false;
    // A null record stands for an entry about to be inserted, which is judged by the posting under
    // way; a stored one is judged by whether it came from a closing draft.
    if (record.isNull())
        return !PostingClosingDraft;
    return !tem->IsClosingEntry(record);
}

// Gives the text of the first reason against the write, or an empty string when there is none. The
// order is entry deleted, entry locked elsewhere, year locked. The callers in whileWriting turn a
// text into db::Refused, which ends the write.
QString TFinDM::entryWriteRefusal(const QVariant& record, bool deletingLine, bool header)
{
    if (record.isNull())
        return {};
    const StoredEntry stored = storedEntry(record);
    if (stored == StoredEntry::Deleted && !(deletingLine && !header))   // a line gone with its entry already
        return QString::fromLatin1(kEntryDeleted);
    // An entry that this workstation already shows as locked passes, so that its header can be
    // unlocked. Storing lines under it is stopped in the beforePost handler of FinStavke.
    if (stored == StoredEntry::Locked && !shownLocked(record))
        return QString::fromLatin1(kEntryLocked);
    if (yearLockRefuses(record))
        return QString::fromLatin1(kYearLocked);
    return {};
}

// ---- journal lines ----

// A line of an entry that another workstation deleted or locked since this one
// read it is neither stored nor deleted; the user is told why.
void TFinDM::refuseLineOfGoneEntry(db::Dataset& ds, bool deleting)
{
    // The counterpart of entryWriteRefusal for the time before the write: it may open a message,
    // and it aborts instead of returning a text. The year lock is left to the check inside the
    // write.
    const QVariant rec = ds[QStringLiteral("RecGla")].value();
    if (rec.isNull())
        return;
    const StoredEntry stored = storedEntry(rec);
    if (stored == StoredEntry::Open || (stored == StoredEntry::Locked && shownLocked(rec)) ||
        (deleting && stored == StoredEntry::Deleted))   // gone with its entry already
        return;
    ui::interaction().information(QString::fromLatin1(stored == StoredEntry::Deleted ? kEntryDeleted : kEntryLocked) +
                                  (deleting ? QStringLiteral(" Stavka nije obrisana.") : QStringLiteral(" Stavka nije upisana.")));
    db::abort();
}

// Derives the kind of document for closing open items from the kind of line and the side booked. A
// customer line with a debit gives Uplata dužnika, otherwise Dugovanje; a supplier line with a
// debit gives Potraživanje, otherwise Isplata poveriocu. For other kinds of line the field ends up
// empty.
void TFinDM::closingKind(db::Dataset& ds)
{
    // (run at every amount or kind keyed or imported: the texts are made once)
    static const QString customers = QString::fromUtf8("Knjiženje kupaca"), suppliers = QString::fromUtf8("Knjiženje dobavljaca"),
                         debtorPays = QString::fromUtf8("Uplata dužnika"), claim = QString::fromUtf8("Potraživanje");
    const QString vrsta = ds[QStringLiteral("Vrsta stavke")].asString();
    // Tests for more than zero, so a negative debit is treated like a line without a debit.
    const auto dug = [&ds] { return ds[QStringLiteral("Dug")].asCurrency() > core::Currency(); };
    QString kind;
    if (vrsta == customers)
        kind = dug() ? debtorPays : QStringLiteral("Dugovanje");
    else if (vrsta == suppliers)
        kind = dug() ? claim : QStringLiteral("Isplata poveriocu");
    db::Field& f = ds[QStringLiteral("Vrsta dokumenta za zatv.")];
    // The field's own change handler drops Rec zatv trans, so a line whose amount or kind changes
    // also lets go of the transaction it was to close.
    f.clear();
    if (!kind.isEmpty())
        f.setValue(kind);
}

// Runs after a line is stored or deleted. The cached total has to go first, because the header's
// refresh at the end calculates its sums from totals(). While DeferLineRefresh is set nothing more
// happens, which spares an import from reading the lists again for each line.
void TFinDM::LinesChanged(qint64 recGla)
{
    invalidateTotals(recGla);
    if (DeferLineRefresh)
        return;
    RULENDO_INVARIANT(recGla <= 0 || !podaci.Godina->isConnected() || EntryTotalsMatchLines(*podaci.Godina, recGla),
                      "an entry's kept totals equal its lines");
    // A line left open (refused at the end of an import) would be posted again
    // by re-reading its header: the lists are read when it is given up or stored.
    if (FinStavke->isEditing()) {
        // The entry is noted, and afterCancel calls this method again with it once the open line
        // is given up; a line that is stored comes here through afterPost.
        m_staleEntry = recGla;
        return;
    }
    m_staleEntry.reset();
    // Lists that no window has opened stay closed.
    for (db::Query* q : {Analitike, OtvoreneStavke, OtvStavkeSum})
        if (q->active())
            q->refresh();
    // A header being edited or inserted is left alone, so that a refresh does not disturb the
    // values being typed.
    if (FinDokum->active() && FinDokum->state() == db::DataSetState::Browse)
        FinDokum->refresh();
}

void TFinDM::installLineRules()
{
    FinStavke->addCalculated(QStringLiteral("Naziv konta"), db::FieldType::Alpha, 200);
    FinStavke->addCalculated(QStringLiteral("Tip konta"), db::FieldType::Alpha, 20);
    FinStavke->addCalculated(QStringLiteral("Naziv partnera"), db::FieldType::Alpha, 200);
    FinStavke->addCalculated(QStringLiteral("NazivVrstaAnalitike"), db::FieldType::Alpha, 200);
    FinStavke->addCalculated(QStringLiteral("Naziv_izvora_finan"), db::FieldType::Alpha, 200);
    FinStavke->addCalculated(QStringLiteral("Naziv_podizvora_finan"), db::FieldType::Alpha, 200);
    FinStavke->addCalculated(QStringLiteral("Naziv podekonomske klas"), db::FieldType::Alpha, 200);
    FinStavke->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Konto"));
    FinStavke->addCalculated(QStringLiteral("Opis1"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Opis"));
    FinStavke->addCalculated(QStringLiteral("Naziv analitike"), db::FieldType::Alpha, 100);
    // Columns no control of the journal window shows, by the names a message
    // gives them (an import's refused value): the rate of the account's
    // currency, the open-item transaction the line closes and the date the
    // line carries over from the entry it was copied from. Their fields are
    // made as the lines open.
    FinStavke->afterOpen = [](db::Dataset& ds) {
        for (const auto& [column, caption] : {std::pair{"Kurs", "Kurs valute"},
                                              std::pair{"Rec zatv trans", "Transakcija za zatvaranje"},
                                              std::pair{"Datum_Stari", "Stari datum"}})
            if (db::Field* f = ds.findField(QString::fromLatin1(column)))
                f->setDisplayLabel(QString::fromLatin1(caption));
    };

    // Runs for each line calculated. Accounts come from the cache of account() and code names from
    // codeListName; the partner's name is read from the permanent database and stays empty while
    // that is not connected.
    FinStavke->onCalcFields = [this](db::Dataset& ds) {
        const QString konto = str(ds, "Sifra konta");
        const std::optional<Account> a = account(konto);
        ds[QStringLiteral("Naziv konta")] = a ? a->naziv : QString();
        ds[QStringLiteral("Tip konta")] = a ? a->tip : QString();
        ds[QStringLiteral("KomNaz")] = konto.isEmpty() ? QString() : konto + QLatin1Char(' ') + (a ? a->naziv : QString());
        const QString partner = str(ds, "Sifra partnera");
        ds[QStringLiteral("Naziv partnera")] =
            partner.isEmpty() || !podaci.Stalni->isConnected()
                ? QString()
                : podaci.Stalni
                      ->scalar(QStringLiteral("SELECT \"Naziv\" FROM ImenikFirme WHERE \"Sifra\" = :s"),
                               {{QStringLiteral("s"), partner}})
                      .toString();
        const QString vrsta = str(ds, "SifVrstaAnalitike");
        ds[QStringLiteral("NazivVrstaAnalitike")] = vrsta.isEmpty() ? QString() : codeListName(podaci.DataSet(QStringLiteral("VrAnal")), vrsta);
        // The financing names are filled just when this module exists.
        if (TdmDorvDataModule* dorv = dmDorvDataModule()) {
            const std::pair<const char*, db::Dataset*> lists[] = {
                {"Sifra_izvora_finan", dorv->IzvFinan}, {"Sifra_podizvora_finan", dorv->PodizvFinan},
                {"Sifra_podekonomske_klas", dorv->PodEkoKlas}};
            const char* names[] = {"Naziv_izvora_finan", "Naziv_podizvora_finan", "Naziv podekonomske klas"};
            // Both arrays are read with the same index, so a new pair has to be added at the same
            // place in each and the count raised.
            for (int i = 0; i < 3; ++i) {
                const QString c = str(ds, lists[i].first);
                ds[QString::fromLatin1(names[i])] = c.isEmpty() ? QString() : codeListName(lists[i].second, c);
            }
        }
        const QString sifProj = str(ds, "SifProj");
        const QString analitika = sifProj.isEmpty() ? QString() : AnalyticName(vrsta, sifProj, false);
        ds[QStringLiteral("Naziv analitike")] = analitika;
        ds[QStringLiteral("Opis1")] = LineDescription(sifProj, analitika, str(ds, "Opis"));
    };
    FinStavke->afterInsert = [](db::Dataset& ds) { ds[QStringLiteral("Vrsta stavke")] = QStringLiteral("Finansijska"); };

    field(*FinStavke, "Sifra konta", db::FieldType::Alpha, 10).onChange = [this](db::Field& f) {
        const QString konto = f.asString();
        // An import or other code that sets SkipAccountRule supplies the account as it is: nothing
        // is checked, and Kurs keeps its value.
        if (SkipAccountRule || konto.isEmpty())
            return;
        const std::optional<Account> a = account(konto);
        // An unknown or synthetic account is emptied, which runs this handler again and stops at
        // the test for an empty code.
        if (podaci.AnalyticAccountsOnly && (!a || a->synthetic())) {
            f.clear();
            return;
        }
        // The rate of the account goes into the line; a null, zero or unknown rate becomes 1,
        // which leaves the amounts unchanged when totals() multiplies by it.
        f.dataset()[QStringLiteral("Kurs")].setValue(a && !a->kurs.isNull() && a->kurs.toDouble() != 0
                                                         ? a->kurs.toDouble()
                                                         : 1.0);
    };
    field(*FinStavke, "Sifra partnera", db::FieldType::Alpha, 20).onChange = [this](db::Field& f) {
        const QString code = f.asString();
        if (code.isEmpty())
            return;
        // An unknown partner is emptied. A known one clears the link to the transaction being
        // closed, since that was chosen for the former partner.
        if (podaci.Stalni->scalar(QStringLiteral("SELECT COUNT(*) FROM ImenikFirme WHERE \"Sifra\" = :s"),
                                  {{QStringLiteral("s"), code}})
                .toInt() == 0)
            f.clear();
        else
            f.dataset()[QStringLiteral("Rec zatv trans")].clear();
    };
    // A line has its amount on one side, so a debit other than zero sets the credit to zero. The
    // zero fires the credit's handler, which finds nothing to clear, and the two do not undo each
    // other.
    field(*FinStavke, "Dug", db::FieldType::Money).onChange = [this](db::Field& f) {
        if (f.asCurrency() != core::Currency())
            f.dataset()[QStringLiteral("Potrazivanje")].setAsCurrency(core::Currency());
        closingKind(f.dataset());
    };
    field(*FinStavke, "Potrazivanje", db::FieldType::Money).onChange = [this](db::Field& f) {
        if (f.asCurrency() != core::Currency())
            f.dataset()[QStringLiteral("Dug")].setAsCurrency(core::Currency());
        closingKind(f.dataset());
    };
    field(*FinStavke, "Vrsta stavke", db::FieldType::Alpha, 25).onChange = [this](db::Field& f) { closingKind(f.dataset()); };
    field(*FinStavke, "Vrsta dokumenta za zatv.", db::FieldType::Alpha, 150).onChange = [](db::Field& f) {
        f.dataset()[QStringLiteral("Rec zatv trans")].clear();
    };
    if (TdmDorvDataModule* dorv = dmDorvDataModule()) {
        for (const auto& [field, list] : {std::pair<const char*, db::Dataset*>{"Sifra_izvora_finan", dorv->IzvFinan},
                                          {"Sifra_podizvora_finan", dorv->PodizvFinan}}) {
            // Structured bindings cannot be captured by a lambda before C++20, so plain copies are
            // taken. The binding named field also hides the function of that name, which is why
            // the call below is qualified.
            db::Dataset* l = list;
            const QString name = QString::fromLatin1(field);
            ::ledger::field(*FinStavke, field, db::FieldType::Alpha, 25).onChange = [this, l, name](db::Field& f) {
                if (!f.asString().isEmpty() && codeListName(l, f.asString()).isEmpty()) {
                    // The refused code is kept under its field's name, so it can still be reported
                    // after the field is emptied. The emptying runs this handler again with no
                    // code, which touches neither branch, so the note survives; a known code
                    // entered later removes it.
                    m_unknownCodes.insert(name, f.asString());
                    f.clear();
                } else if (!f.asString().isEmpty()) {
                    m_unknownCodes.remove(name);
                }
            };
        }
    }
    FinStavke->beforePost = [this](db::Dataset& ds) {
        // Income accounts take amounts on the credit side and expense accounts on the debit side.
        // The test is for anything other than zero, so a reversal is booked as a negative amount
        // on the account's own side.
        const std::optional<Account> a = account(ds[QStringLiteral("Sifra konta")].asString());
        if (a && a->prihod && ds[QStringLiteral("Dug")].asCurrency() != core::Currency())
            refuse(2044, "Greska");
        if (a && a->rashod && ds[QStringLiteral("Potrazivanje")].asCurrency() != core::Currency())
            refuse(2045, "Greska");
        // Table and filter of the kind are copied into the line at each store, because
        // OtvStavkeSum groups by these columns and finds names with them. Without a kind, or with
        // one not in the list, both are emptied.
        QString tabela, filteri;
        const QString vrsta = ds[QStringLiteral("SifVrstaAnalitike")].asString();
        if (!vrsta.isEmpty()) {
            const QList<db::Row> rows = podaci.Firma->select(
                QStringLiteral("SELECT \"Tabela\", \"Konstante\" FROM Sifrarnici WHERE \"Sifrarnik\" = "
                               "'Vrste analitika' AND \"Sifra\" = :s"),
                {{QStringLiteral("s"), vrsta}});
            if (!rows.isEmpty()) {
                tabela = rows.first().value(0).toString();
                filteri = rows.first().value(1).toString();
            }
        }
        ds[QStringLiteral("Tabela")] = tabela;
        ds[QStringLiteral("Filteri")] = filteri;
        // Fills a missing description from the linked document: 123 gives "Vez.Dokument : 123". A
        // description that the user wrote is kept.
        if (const QString vezni = ds[QStringLiteral("VezniDokument")].asString();
            !vezni.isEmpty() && ds[QStringLiteral("Opis")].asString().isEmpty())
            ds[QStringLiteral("Opis")] = QStringLiteral("Vez.Dokument : ") + vezni;
        // The entry may have been deleted on another workstation meanwhile
        // (asked again inside the write, where an import asks it only).
        if (!podaci.Godina->inTransaction())
            refuseLineOfGoneEntry(ds, false);
        // A locked entry takes no change of its lines.
        if (FinDokum->active() && !FinDokum->isEmpty() && FinDokum->fieldByName(QStringLiteral("BlnZavrsen")).asBoolean() &&
            FinDokum->fieldByName(QStringLiteral("Record")).value() == ds[QStringLiteral("RecGla")].value())
            db::abort();
    };
    // The same question as for a store, with one difference: a line whose entry is already gone
    // may be deleted.
    FinStavke->beforeDelete = [this](db::Dataset& ds) { refuseLineOfGoneEntry(ds, true); };
    // Inside the write: the entry as the file holds it now, and the year lock.
    FinStavke->whileWriting = [this](db::Dataset& ds) {
        const bool deleting = !ds.isEditing();
        // The arguments say that a line and not a header is written. This check also covers the
        // year lock, which the one before the write leaves out.
        const QString refusal = entryWriteRefusal(ds[QStringLiteral("RecGla")].value(), deleting, false);
        if (!refusal.isEmpty())
            throw db::Refused(refusal + (deleting ? QStringLiteral(" Stavka nije obrisana.") : QStringLiteral(" Stavka nije upisana.")));
    };
    // Catches up on the refresh that LinesChanged put off while the line was open.
    FinStavke->afterCancel = [this](db::Dataset&) {
        if (m_staleEntry)
            LinesChanged(*m_staleEntry);
    };
    FinStavke->afterPost = [this](db::Dataset& ds) { LinesChanged(ds[QStringLiteral("RecGla")].asInteger()); };
    // The deleted line can no longer be asked for its entry, so the current header stands in for
    // it, as the lines shown are its detail. Without a header, -1 drops the totals of all entries.
    FinStavke->afterDelete = [this](db::Dataset&) {
        LinesChanged(FinDokum->active() && !FinDokum->isEmpty()
                         ? FinDokum->fieldByName(QStringLiteral("Record")).asInteger()
                         : -1);
    };
}

// ---- open items ----

void TFinDM::installOpenItems()
{
    OtvoreneStavke = new db::Query(podaci.Godina, this);
    OtvoreneStavke->setObjectName(QStringLiteral("OtvoreneStavke"));
    // One row for each linked document, kind, analytic and account whose sides differ. A document
    // with 100 on the credit side and 60 on the debit side shows razlika 40; when the debits reach
    // 100 it drops out through the having clause.
    OtvoreneStavke->setSql({
        QStringLiteral("select s.\"VezniDokument\" as veznidokument, s.\"SifVrstaAnalitike\" as sifVrstaAnalitike,"),
        QStringLiteral(" s.\"SifProj\" as sifProj, s.\"Sifra konta\" as \"Sifra konta\","),
        QStringLiteral(" coalesce(money_sum(s.\"Dug\"), 0) as sumDug, coalesce(money_sum(s.\"Potrazivanje\"), 0) as sumPotr,"),
        QStringLiteral(" coalesce(money_sum(coalesce(s.\"Potrazivanje\", 0) - coalesce(s.\"Dug\", 0)), 0) as razlika"),
        QStringLiteral("from finstavke s where s.\"VezniDokument\" is not null and s.\"VezniDokument\" <> ''"),
        QStringLiteral("group by s.\"VezniDokument\", s.\"SifVrstaAnalitike\", s.\"SifProj\", s.\"Sifra konta\""),
        QStringLiteral("having coalesce(money_sum(coalesce(s.\"Potrazivanje\", 0) - coalesce(s.\"Dug\", 0)), 0) <> 0"),
        QStringLiteral("order by s.\"VezniDokument\", s.\"Sifra konta\"")});
    OtvoreneStavke->setFilterOptions(db::FilterOption::CaseInsensitive);
    for (const char* f : {"sumDug", "sumPotr", "razlika"})
        OtvoreneStavke->addField(QString::fromLatin1(f), db::FieldType::Money);
    OtvoreneStavke->addCalculated(QStringLiteral("Naziv vrsta analitike"), db::FieldType::Alpha, 200)
        .setDisplayLabel(QStringLiteral("Vrsta analitike"));
    OtvoreneStavke->addCalculated(QStringLiteral("Naziv analitike"), db::FieldType::Alpha, 40)
        .setDisplayLabel(QStringLiteral("Analitika"));
    OtvoreneStavke->addCalculated(QStringLiteral("KomNazKonto"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Konto"));
    OtvoreneStavke->onCalcFields = [this](db::Dataset& ds) {
        const QString kind = str(ds, "sifVrstaAnalitike");
        ds[QStringLiteral("Naziv vrsta analitike")] =
            kind.isEmpty() ? QString() : codeListName(podaci.DataSet(QStringLiteral("VrAnal")), kind);
        ds[QStringLiteral("Naziv analitike")] = AnalyticName(kind, str(ds, "sifProj"), true);
        const QString konto = str(ds, "Sifra konta");
        const std::optional<Account> a = account(konto);
        // An account that is not in the chart still shows its bare code.
        ds[QStringLiteral("KomNazKonto")] =
            a ? AccountText(konto, a->naziv, false, podaci.Option(QStringLiteral("Sestocifreno")).toBool(), false) : konto;
    };

    OtvStavkeSum = new db::Query(podaci.Godina, this);
    OtvStavkeSum->setObjectName(QStringLiteral("OtvStavkeSum"));
    // Sums over documents and accounts for each analytic. razlika is debit less credit here, the
    // opposite of OtvoreneStavke: 60 debit and 100 credit give -40 in this query and 40 in that
    // one.
    OtvStavkeSum->setSql({
        QStringLiteral("select s.\"SifVrstaAnalitike\" as sifVrstaAnalitike, s.\"SifProj\" as sifProj, s.\"Tabela\" as tabela,"),
        QStringLiteral(" s.\"Filteri\" as filteri, coalesce(money_sum(s.\"Dug\"), 0) as sumDug,"),
        QStringLiteral(" coalesce(money_sum(s.\"Potrazivanje\"), 0) as sumPotr,"),
        QStringLiteral(" coalesce(money_sum(coalesce(s.\"Dug\", 0) - coalesce(s.\"Potrazivanje\", 0)), 0) as razlika"),
        QStringLiteral("from finstavke s where s.\"VezniDokument\" is not null and s.\"VezniDokument\" <> ''"),
        QStringLiteral("group by s.\"SifVrstaAnalitike\", s.\"SifProj\", s.\"Tabela\", s.\"Filteri\""),
        QStringLiteral("having razlika <> 0")});
    OtvStavkeSum->setFilterOptions(db::FilterOption::CaseInsensitive);
    for (const char* f : {"sumDug", "sumPotr", "razlika"})
        OtvStavkeSum->addField(QString::fromLatin1(f), db::FieldType::Money);
    OtvStavkeSum->addCalculated(QStringLiteral("Naziv vrsta analitike"), db::FieldType::Alpha, 200);
    OtvStavkeSum->addCalculated(QStringLiteral("Naziv analitike"), db::FieldType::Alpha, 100);
    OtvStavkeSum->onCalcFields = [this](db::Dataset& ds) {
        const QString kind = str(ds, "sifVrstaAnalitike");
        ds[QStringLiteral("Naziv vrsta analitike")] =
            kind.isEmpty() ? QString() : codeListName(podaci.DataSet(QStringLiteral("VrAnal")), kind);
        // Uses the table and filter stored with the lines, not those the kind has now, since the
        // rows are grouped by the stored ones.
        ds[QStringLiteral("Naziv analitike")] =
            LookupAnalyticName(str(ds, "tabela"), str(ds, "filteri"), true, str(ds, "sifProj"));
    };

    Analitike = new db::Query(podaci.Godina, this);
    Analitike->setObjectName(QStringLiteral("Analitike"));
    // The empty line after where 1 = 1 leaves room for a condition beginning with and, without
    // changing the rest of the text.
    Analitike->setSql({
        QStringLiteral("select g.\"Datum\", g.\"Broj knjizenja\", g.\"Broj\", g.\"Sifra dokumenta\", s.\"Sifra konta\","),
        QStringLiteral(" s.\"Potrazivanje\", s.\"Dug\", s.\"SifProj\", s.\"SifVrstaAnalitike\", s.\"VezniDokument\""),
        QStringLiteral("from finstavke s join finglava g on g.\"Record\" = s.\"RecGla\""),
        QStringLiteral("where 1 = 1"),
        QString(),
        QStringLiteral("order by s.\"VezniDokument\", g.\"Datum\"")});
    Analitike->setFilterOptions(db::FilterOption::CaseInsensitive);
    Analitike->addCalculated(QStringLiteral("DugSum"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Ukupno dug."));
    Analitike->addCalculated(QStringLiteral("PotrSum"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Ukupno potr."));
    Analitike->addCalculated(QStringLiteral("razlika"), db::FieldType::Money).setDisplayLabel(QStringLiteral("Saldo"));
    Analitike->addCalculated(QStringLiteral("Naziv dokumenta"), db::FieldType::Alpha, 200);
    Analitike->onCalcFields = [this](db::Dataset& ds) {
        // Sums the lines of the whole year that share document, code and kind, whichever rows the
        // list shows, so rows of one group carry the same three figures. IS is used because = does
        // not match null with null.
        const QList<db::Row> rows = podaci.Godina->select(
            QStringLiteral("SELECT coalesce(money_sum(\"Dug\"), 0), coalesce(money_sum(\"Potrazivanje\"), 0) FROM finstavke "
                           "WHERE \"VezniDokument\" IS :v AND \"SifProj\" IS :p AND \"SifVrstaAnalitike\" IS :k"),
            {{QStringLiteral("v"), ds[QStringLiteral("VezniDokument")].value()},
             {QStringLiteral("p"), ds[QStringLiteral("SifProj")].value()},
             {QStringLiteral("k"), ds[QStringLiteral("SifVrstaAnalitike")].value()}});
        // value(0) on an empty list gives an empty row, so the sums become zero and no index is
        // out of range.
        const core::Currency dug = core::Currency::fromDouble(rows.value(0).value(0).toDouble());
        const core::Currency pot = core::Currency::fromDouble(rows.value(0).value(1).toDouble());
        ds[QStringLiteral("DugSum")].setAsCurrency(dug);
        ds[QStringLiteral("PotrSum")].setAsCurrency(pot);
        ds[QStringLiteral("razlika")].setAsCurrency(dug - pot);
        // The name comes by a query of its own, because the kinds are kept in the firm's database
        // and the entries in the year's.
        ds[QStringLiteral("Naziv dokumenta")] =
            podaci.Firma
                ->scalar(QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Dokument glavna knjige' "
                                        "AND \"Sifra\" = :s"),
                         {{QStringLiteral("s"), ds[QStringLiteral("Sifra dokumenta")].value()}})
                .toString();
    };
}

// ---- document kinds ----

void TFinDM::installDocumentKindRules()
{
    // The list comes from podaci and may have handlers already, so most rules here are chained
    // behind them instead of replacing them. If the list does not exist there is nothing to
    // install.
    db::Dataset* kinds = podaci.DataSet(QStringLiteral("GlKnjDok"));
    if (!kinds)
        return;
    if (!kinds->findField(QStringLiteral("KomNaz")))
        kinds->addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, 200)
            .setDisplayLabel(QStringLiteral("Vrsta promene gl.knjiga"));
    chain(kinds->onCalcFields, [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")] = str(ds, "Sifra") + QLatin1Char(' ') + str(ds, "Naziv");
    });
    chain(kinds->afterInsert, [](db::Dataset& ds) {
        ds[QStringLiteral("Vrsta dokumenta")] = QStringLiteral("Standardni");
        ds[QStringLiteral("Pocetno_stanje")].setAsBoolean(false);
    });
    // A kind marked Auto takes no changes: the edit is cancelled as soon as it has begun.
    chain(kinds->afterEdit, [](db::Dataset& ds) {
        if (ds[QStringLiteral("Auto")].asBoolean())
            ds.cancel();
    });
    // Not done with chain, which would run the earlier handler first; here the refusals have to
    // come before it. An Auto kind is kept without a message, a kind used by an entry with message
    // 2053.
    db::Dataset::Event before = kinds->beforeDelete;
    kinds->beforeDelete = [this, before](db::Dataset& ds) {
        if (ds[QStringLiteral("Auto")].asBoolean())
            db::abort();
        if (podaci.Godina->isConnected() &&
            podaci.Godina
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM finglava WHERE \"Sifra dokumenta\" = :s"),
                             {{QStringLiteral("s"), ds[QStringLiteral("Sifra")].value()}})
                    .toInt() > 0)
            refuse(2053, "Greska");
        if (before)
            before(ds);
    };
    // Again inside the delete's write: the year's file read stays as read
    // until the delete commits, so no entry of the kind goes in meanwhile.
    chain(kinds->whileWriting, [this](db::Dataset& ds) {
        // A delete is written in the browse state, so stores of a kind leave here without being
        // checked.
        if (ds.state() != db::DataSetState::Browse || !podaci.Godina->isConnected())
            return;
        // Kinds and entries lie in different databases, so the year's file is read through the
        // list's own connection and the read lasts as long as the delete's transaction.
        db::Database* year = ds.database()->readHeldUntilTransactionEnds(podaci.Godina->folder());
        if (year && year->scalar(QStringLiteral("SELECT COUNT(*) FROM finglava WHERE \"Sifra dokumenta\" = :s"),
                                 {{QStringLiteral("s"), ds[QStringLiteral("Sifra")].value()}})
                            .toInt() > 0)
            throw db::Refused(shell::NumberedMessageText(2053));
    });
    db::Field& konto = field(*kinds, "Konto", db::FieldType::Alpha, 25);
    // The account of a kind has to be an analytic one from the chart; an unknown or synthetic
    // account is emptied, and the handler then stops at its first test.
    konto.onChange = [this](db::Field& f) {
        if (f.asString().isEmpty())
            return;
        const std::optional<Account> a = account(f.asString());
        if (!a || a->synthetic())
            f.clear();
    };
}

} // namespace ledger
