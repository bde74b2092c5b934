/*
 * Holds the program's shared databases and datasets, connects them to their folders and opens
 * their tables. The constructor builds the sessions, databases, tables and rules, and connects
 * Root; OpenRootTables then makes the options readable. The options give the data folder, which
 * LocateDataFolder can ask the user for, and ActivatePermanentData connects Stalni below it and
 * opens its tables. Datasets are found through a registry keyed by lower-case name, whose Opening
 * value decides which step opens them. Failures come back as false, with the reason shown by
 * OpenDataSet or kept by ConnectTo for ConnectProblem.
 */
#include "shell/PodaciF.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include "platform/core/Paths.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/Opcije.h"
#include "shell/Program.h"
#include "shell/Services.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {
// A folder counts as the data folder when it holds this file; DataFolderFound and LocateDataFolder
// both test for it.
const QString kMarker = QStringLiteral("Rulendo3.kon");
}

// Null after the registered instance is destroyed, because the destructor clears the pointer.
TPodaciF* PodaciF() { return shell::CurrentProgram().podaci; }

TPodaciF::TPodaciF(QObject* parent) : QObject(parent), m_program(&shell::CurrentProgram())
{
    setObjectName(QStringLiteral("PodaciF"));
    shell::RegisterShellTables();
    // Two sessions keep the password apart: Root alone runs in Sifrirana, which receives the
    // password below, while Stalni, Firma and Godina share Radna.
    Radna = new db::Session(QStringLiteral("Radna"), this);
    Sifrirana = new db::Session(QStringLiteral("Sifrirana"), this);
    Root = new db::Database(QStringLiteral("Root"), db::DatabaseKind::Root, Sifrirana);
    Stalni = new db::Database(QStringLiteral("Stalni"), db::DatabaseKind::Stalni, Radna);
    Firma = new db::Database(QStringLiteral("Firma"), db::DatabaseKind::Firma, Radna);
    Godina = new db::Database(QStringLiteral("Godina"), db::DatabaseKind::Godina, Radna);

    // Protected tables and the firm and year lists are opened by their owners.
    Korisnici = MakeTable(Root, QStringLiteral("Korisnici"), QStringLiteral("Korisnici"), QStringLiteral("Korisnici.DB"),
                          Opening::ByOwner);
    Opcije = MakeTable(Root, QStringLiteral("Opcije"), QStringLiteral("Opcije"), QStringLiteral("Opcije.DB"),
                       Opening::ByOwner);
    Kompon = MakeTable(Root, QStringLiteral("Kompon"), QStringLiteral("Kompon"), QStringLiteral("Kompon.db"),
                       Opening::ByOwner);
    PPris = MakeTable(Root, QStringLiteral("PPris"), QStringLiteral("Korisnici1"), QStringLiteral("Korisnici1.DB"),
                      Opening::ByOwner);
    // PPris and PPris1 are two datasets over the same table, Korisnici1, so each has its own
    // current row.
    PPris1 = MakeTable(Root, QStringLiteral("PPris1"), QStringLiteral("Korisnici1"), QStringLiteral("Korisnici1.DB"),
                       Opening::ByOwner);
    KorisniciS = new db::DataSource(Korisnici, this);
    OpcijeS = new db::DataSource(Opcije, this);
    KomponS = new db::DataSource(Kompon, this);
    for (db::Table* t : {Korisnici, Kompon})
        t->setFilterOptions(db::FilterOption::CaseInsensitive);
    // Both are details of Korisnici: index RG is matched with the Record field of the current
    // user, so moving in Korisnici changes the rows they show.
    for (db::Table* t : {PPris, PPris1}) {
        t->setIndexName(QStringLiteral("RG"));
        t->setMasterSource(KorisniciS);
        t->setMasterFields(QStringLiteral("Record"));
    }

    // Permanent data.
    AktFirma = MakeTable(Stalni, QStringLiteral("AktFirma"), QStringLiteral("Firme"), QStringLiteral("Firme.DB"),
                         Opening::ByOwner);
    AktFirmaS = new db::DataSource(AktFirma, this);
    AktGodina = MakeTable(Stalni, QStringLiteral("AktGodina"), QStringLiteral("Godine"), QStringLiteral("Godine.DB"),
                          Opening::ByOwner);
    AktGodinaS = new db::DataSource(AktGodina, this);
    // The years are a detail of the firm: index RF is matched with Record of the current AktFirma
    // row, so AktGodina lists the years of that firm.
    AktGodina->setIndexName(QStringLiteral("RF"));
    AktGodina->setMasterSource(AktFirmaS);
    AktGodina->setMasterFields(QStringLiteral("Record"));

    Valute = MakeCodeList(Stalni, QStringLiteral("Valute"), QStringLiteral("Valute"));
    VrsKurs = MakeCodeList(Stalni, QStringLiteral("VrsKurs"), QStringLiteral("Vrste kurseva"));
    Tekstovi = MakeCodeList(Stalni, QStringLiteral("Tekstovi"), QStringLiteral("Tekstovi"));
    NacPlacanja = MakeCodeList(Stalni, QStringLiteral("NacPlacanja"), QStringLiteral("Nacini placanja"));
    ImeFirme = MakeTable(Stalni, QStringLiteral("ImeFirme"), QStringLiteral("ImenikFirme"), QStringLiteral("ImenikFirme.DB"));
    ImeFirme->setFilterOptions(db::FilterOption::CaseInsensitive);
    StrucSprem = MakeCodeList(Stalni, QStringLiteral("StrucSprem"), QStringLiteral("Strucne spreme"));
    KursnaLista = MakeCodeList(Stalni, QStringLiteral("KursnaLista"), QStringLiteral("Kursna lista"));
    KursnaLista->setIndexName(QStringLiteral("Dat"));
    Opstina = MakeCodeList(Stalni, QStringLiteral("Opstina"), QStringLiteral("Opstine"));
    MesZajed = MakeCodeList(Stalni, QStringLiteral("MesZajed"), QStringLiteral("Mesne zajednice"));
    Sindi = MakeCodeList(Stalni, QStringLiteral("Sindi"), QStringLiteral("Sindikati"));
    Banke = MakeCodeList(Stalni, QStringLiteral("Banke"), QStringLiteral("Banke"));
    JedMere = MakeCodeList(Stalni, QStringLiteral("JedMere"), QStringLiteral("Jedinice mera"));
    Porezi = MakeCodeList(Stalni, QStringLiteral("Porezi"), QStringLiteral("Porezi"));
    ValuteS = new db::DataSource(Valute, this);
    VrsKursS = new db::DataSource(VrsKurs, this);
    StavG = new db::Query(Stalni, this);
    StavG->setObjectName(QStringLiteral("StavG"));
    StavG->setSqlText(QStringLiteral("select * from ImenikFirme"));
    StavG->setReadOnly(true);
    // Registered as ByOwner, so the query can be found by name but ListedDataSet passes over it
    // and activation does not run it.
    RegisterDataset(QStringLiteral("StavG"), StavG, Opening::ByOwner);

    shell::CodeListTable* pozBr = MakeCodeList(Firma, QStringLiteral("PozBr"), QString());
    pozBr->restrictTo({{QStringLiteral("Sifra"), QStringLiteral("-2")}});

    // Year.
    OpcijeGod = MakeTable(Godina, QStringLiteral("OpcijeGod"), QStringLiteral("opcije"), QStringLiteral("opcije.db"));
    OpcijeGodS = new db::DataSource(OpcijeGod, this);

    InstallRootRules();
    InstallFirmRules();
    InstallCodeListEvents();
    InstallPartnerRules();

    // Creation: the protected session gets the installation's password, then Root
    // (the program folder) connects.
    Sifrirana->setPassword(shell::ProtectedTablePassword());
    // The password and this requirement are set before ConnectTo, since they have to be in place
    // when the connection to Root is made. A failure does not stop construction; its text stays
    // available through ConnectProblem.
    Root->setRequirePassword(true);
    ConnectTo(Root, core::programFolder());
    AnalyticAccountsOnly = true;
    // The first instance becomes the program's data module. A later one leaves that pointer alone,
    // and the destructor clears it only when it points to the instance being destroyed.
    if (!m_program->podaci)
        m_program->podaci = this;
}

TPodaciF::~TPodaciF()
{
    if (m_program->podaci == this)
        m_program->podaci = nullptr;
    // Datasets first: they are registered with their databases.
    const QList<db::Dataset*> all = findChildren<db::Dataset*>();
    // Closing comes before any deletion, so master, detail and data source objects all still exist
    // while the datasets close.
    for (db::Dataset* ds : all)
        ds->close();
    for (db::DataSource* s : findChildren<db::DataSource*>())
        delete s;
    // Direct children only: a dataset nested under another object is deleted by its own parent,
    // and deleting it from this list as well would free it twice.
    qDeleteAll(findChildren<db::Dataset*>(Qt::FindDirectChildrenOnly));
    // Databases go after the datasets that use them and before the sessions, which are children of
    // this object and are deleted by QObject's destructor after this body ends.
    for (db::Database* d : {Root, Stalni, Firma, Godina}) {
        d->disconnect();
        delete d;
    }
}

// ---- registry ----

void TPodaciF::DeclareCodeLists(const QList<shell::CodeList>& lists)
{
    QList<shell::ActivatedDataset> places;
    for (const shell::CodeList& c : lists) {
        // The name is the identity, ignoring case, so declaring the same list again neither
        // creates a second table nor adds a second place.
        if (DataSet(c.name))
            continue;   // declared already
        shell::CodeListTable* t = MakeCodeList(c.permanent ? Stalni : Firma, c.name, c.list, c.konstante);
        t->setNumbering(c.numbering);
        shell::InstallCodeListRules(*t, 0);
        places.append({c.name, c.place});
    }
    // Holds just the lists created by this call, and runs once they are all registered.
    DeclareDatasets(places);
}

void TPodaciF::RegisterDataset(const QString& qualifiedName, db::Dataset* ds, Opening opening)
{
    // Lookups ignore case: "Valute" and "VALUTE" reach the same entry. A null dataset removes the
    // entry together with its place in the order.
    const QString key = qualifiedName.toLower();
    if (!ds) {
        m_datasets.remove(key);
        m_registrationOrder.removeAll(key);
        return;
    }
    // Registering a known name again replaces its dataset, shown name and opening but keeps its
    // first position in the order.
    if (!m_datasets.contains(key))
        m_registrationOrder.append(key);
    m_datasets.insert(key, {qualifiedName, ds, opening});
}

db::Dataset* TPodaciF::DataSet(const QString& qualifiedName) const
{
    const auto it = m_datasets.constFind(qualifiedName.toLower());
    return it == m_datasets.constEnd() ? nullptr : it->ds.data();
}

db::Dataset* TPodaciF::ListedDataSet(const QString& name) const
{
    // A dataset its owner opens stays closed at its place in the order too: a query over
    // the whole year (the open items by analytics) is read when a window shows it.
    const auto it = m_datasets.constFind(name.toLower());
    return it == m_datasets.constEnd() || it->opening == Opening::ByOwner ? nullptr : it->ds.data();
}

QList<QPair<QString, db::Dataset*>> TPodaciF::RegisteredDatasets() const
{
    QList<QPair<QString, db::Dataset*>> out;
    for (const QString& key : m_registrationOrder) {
        const Registered& r = m_datasets[key];
        // Entries whose dataset pointer is null are left out, so callers can use the returned
        // pointers without testing them.
        if (r.ds)
            out.append({r.name, r.ds.data()});
    }
    return out;
}

// Returns the Listed datasets that neither the permanent order nor the firm and year order names.
// Those orders are compared in lower case, and the result keeps the registered spelling and the
// order of registration.
QStringList TPodaciF::UnlistedDatasets() const
{
    QSet<QString> known;
    for (const QStringList& order : {PermanentDatasetOrder(), FirmYearOrder()})
        for (const QString& n : order)
            known.insert(n.toLower());
    QStringList out;
    for (const QString& key : m_registrationOrder) {
        const Registered& r = m_datasets[key];
        if (r.ds && r.opening == Opening::Listed && !known.contains(key))
            out.append(r.name);
    }
    return out;
}

bool TPodaciF::OpenAppended(Opening opening)
{
    bool ok = true;
    for (const QString& key : std::as_const(m_registrationOrder)) {
        const Registered r = m_datasets.value(key);
        // The call stands left of && so that it runs even after an earlier failure: with three
        // datasets and the second failing, the third is still opened and the result is false.
        if (r.ds && r.opening == opening)
            ok = OpenDataSet(*r.ds) && ok;
    }
    return ok;
}

db::Table* TPodaciF::MakeTable(db::Database* db, const QString& name, const QString& table, const QString& fileName,
                               Opening opening)
{
    auto* t = new db::Table(db, table, this);
    t->setObjectName(name);
    // OpenDataSet reads this property back to name the file in its error message.
    t->setProperty("fileName", fileName);
    RegisterDataset(name, t, opening);
    return t;
}

shell::CodeListTable* TPodaciF::MakeCodeList(db::Database* db, const QString& name, const QString& list,
                                             const QString& konstante)
{
    auto* t = new shell::CodeListTable(db, name, list, this, konstante);
    RegisterDataset(name, t);
    return t;
}

// ---- core services ----

bool TPodaciF::ConnectTo(db::Database* db, const QString& folder)
{
    // The old connection is dropped before the folder changes, and the old problem is forgotten,
    // so after a successful reconnect ConnectProblem returns an empty text.
    db->disconnect();
    db->setFolder(folder);
    m_connectProblems.remove(db);
    if (!db->connect()) {
        m_connectProblems.insert(db, db->filePath() + QStringLiteral(": ") + db->lastError());
        return false;
    }
    // what the upgrade of its schema could not do (the database is used all the same)
    for (const QString& w : db->schemaWarnings())
        shell::WriteLog(db->filePath() + QStringLiteral(": ") + w);
    // A database that cannot be written (no write permission to its file or to
    // its folder, which takes the journal) would fail at the first entry: it is
    // not used at all.
    const QFileInfo file(db->filePath());
    const QFileInfo dir(db->folder());
    // Both the file and its folder must be writable. When neither is, the message names the file,
    // because the file is tested first when the text is chosen.
    if (!file.isWritable() || !dir.isWritable()) {
        db->disconnect();
        m_connectProblems.insert(db, db->filePath() + QStringLiteral(": ") +
                                         (file.isWritable() ? QStringLiteral("u folder baze ne moze da se upisuje")
                                                            : QStringLiteral("u bazu ne moze da se upisuje")));
        return false;
    }
    return true;
}

QString TPodaciF::ConnectProblem(const db::Database* db) const
{
    return m_connectProblems.value(db);
}

// Opens one dataset and turns exceptions derived from std::exception, db::Error and db::Abort into
// false, so that a caller can go on with the next dataset.
bool TPodaciF::OpenDataSet(db::Dataset& ds)
{
    QString message;
    try {
        ds.open();
        return true;
    } catch (const db::Abort&) {
        // An aborted open is reported by the return value alone, with no message box.
        return false;
    } catch (const db::Error& e) {
        message = e.message();
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    }
    // The box is shown for tables; any other dataset, such as the query StavG, fails with false
    // and no message.
    if (auto* t = qobject_cast<db::Table*>(&ds)) {
        const QString dbName = t->database() ? t->database()->name() : QString();
        QString file = t->property("fileName").toString();
        // Without the property the name is built from the table: a table called Porezi is reported
        // as Porezi.DB.
        if (file.isEmpty())
            file = t->tableName() + QStringLiteral(".DB");
        ui::interaction().message(ui::MessageKind::None, QString(),
                                  QStringLiteral("Error:\rTable: [") + dbName + QStringLiteral(" (") + ds.objectName() +
                                      QStringLiteral(")] ") + file + QLatin1Char('\r') + message);
    }
    return false;
}

bool TPodaciF::OpenRootTables()
{
    bool ok = true;
    // Korisnici is opened before PPris and PPris1, which take their rows from its current record.
    // One failure does not keep the remaining tables closed.
    for (db::Table* t : {Korisnici, Opcije, Kompon, PPris, PPris1})
        ok = OpenDataSet(*t) && ok;
    return ok;
}

qint64 TPodaciF::NextKey(const db::Table& table, const QString& fieldName, const QString& extraWhere,
                         const db::Params& params)
{
    // A table without a database cannot supply a key, so this throws instead of returning a number
    // a caller might store.
    db::Database* d = table.database();
    if (!d)
        throw db::EngineError(QStringLiteral("Table '%1' has no database").arg(table.tableName()));
    return d->nextKey(table.tableName(), fieldName, extraWhere, params);
}

void TPodaciF::ComposeSifra(db::Dataset& ds) { ComposeSifraWidth(ds, 3); }

void TPodaciF::ComposeSifraWidth(db::Dataset& ds, int width)
{
    // Sifra is derived from "Sifra Gla" and "Sifra Suf", so it has to be composed again when
    // either part changes. ComposeSifra does the same with width 3.
    ds[QStringLiteral("Sifra")].setValue(shell::ComposeCode(ds[QStringLiteral("Sifra Gla")].value(),
                                                            ds[QStringLiteral("Sifra Suf")].asString(), width));
}

void TPodaciF::ValuteSifralaChange(db::Field& sender) { ComposeSifra(sender.dataset()); }

// ---- options ----

QVariant TPodaciF::Option(const QString& column) const
{
    // With the record closed or absent the result is an invalid QVariant, which callers see as an
    // empty text or zero after conversion.
    if (!Opcije->active() || Opcije->isEmpty())
        return {};
    return Opcije->fieldByName(column).value();
}

void TPodaciF::SetOption(const QString& column, const QVariant& value)
{
    // The options are kept as one record: the first value stored creates it, later ones edit the
    // current row. Opcije must be open by then.
    if (Opcije->isEmpty())
        Opcije->append();
    else
        Opcije->edit();
    try {
        Opcije->fieldByName(column).setValue(value);
        Opcije->post();
    } catch (...) {
        // Covers a refused value as well as a failed post; the exception still reaches the caller
        // after the edit is undone.
        Opcije->cancel();   // the options record stays as it was stored
        throw;
    }
}

// ---- data root ----

QString TPodaciF::DataRoot() const
{
    const QString root = Option(QStringLiteral("Put do podataka")).toString().trimmed();
    // A blank option stays empty and is not resolved, so callers can test isEmpty to learn that no
    // folder is set.
    return root.isEmpty() ? QString() : core::resolvePath(root);
}

bool TPodaciF::DataFolderFound()
{
    // Rereads the record first, so a path changed in the database since the last read is the one
    // tested.
    if (Opcije->active())
        Opcije->refresh();
    const QString root = DataRoot();
    return !root.isEmpty() && QFileInfo(core::resolvePath(core::joinPath(root, kMarker))).isFile();
}

void TPodaciF::PrepareWorkFolders(const QString& root)
{
    RadnaNetDir = core::joinPath(root, QStringLiteral("Temp"));
    QDir().mkpath(RadnaNetDir);
}

bool TPodaciF::LocateDataFolder()
{
    // The user is asked only when the stored path does not lead to the marker.
    if (DataFolderFound()) {
        PrepareWorkFolders(DataRoot());
        return true;
    }
    const QString chosen = ui::interaction().chooseFolder(
        QStringLiteral("Izaberite folder u kojem se nalaze baze podataka..."), QString());
    if (chosen.isEmpty())
        return false;
    // The choice is tested before it is stored, so cancelling or picking a folder without the
    // marker leaves the option as it was.
    if (!QFileInfo(core::resolvePath(core::joinPath(chosen, kMarker))).isFile())
        return false;
    SetOption(QStringLiteral("Put do podataka"), QDir::cleanPath(chosen));
    PrepareWorkFolders(chosen);
    return true;
}

const QStringList& TPodaciF::PermanentDatasetOrder()
{
    static const QStringList order = {
        QStringLiteral("Valute"), QStringLiteral("VrsKurs"), QStringLiteral("Tekstovi"),
        QStringLiteral("NacPlacanja"), QStringLiteral("ImeFirme"), QStringLiteral("StrucSprem"),
        QStringLiteral("KursnaLista"), QStringLiteral("Opstina"), QStringLiteral("MesZajed"),
        QStringLiteral("Sindi"), QStringLiteral("Banke"), QStringLiteral("JedMere"), QStringLiteral("Porezi")};
    return order;
}

bool TPodaciF::ActivatePermanentData()
{
    // This call comes before DataRoot because it refreshes Opcije. The connection is tried even
    // when the marker was not found, but either failure returns false before a table is opened.
    const bool found = DataFolderFound();
    const QString root = DataRoot();
    const bool connected =
        !root.isEmpty() && ConnectTo(Stalni, core::resolvePath(core::joinPath(root, QStringLiteral("Stalne"))));
    if (!found || !connected)
        return false;
    // The firm opens before the year, because AktGodina takes its rows from the current firm.
    bool ok = OpenDataSet(*AktFirma);
    ok = OpenDataSet(*AktGodina) && ok;
    // Looks for the year remembered in the options among the rows of the current firm.
    if (AktGodina->active())
        AktGodina->locate(QStringLiteral("Godina"), Option(QStringLiteral("Tren akt god")));
    for (const QString& name : PermanentDatasetOrder())
        if (db::Dataset* ds = ListedDataSet(name))
            ok = OpenDataSet(*ds) && ok;
    // Datasets registered as Permanent follow those of the fixed order. OpenAppended stands first
    // so that an earlier failure does not skip it.
    return OpenAppended(Opening::Permanent) && ok;
}

// These three read the program's state at each call and keep no copy here, so a change of firm or
// year is seen at once.
bool TPodaciF::YearClosed() const { return m_program->yearClosed; }
int TPodaciF::ActivatedFirm() const { return m_program->firm; }
int TPodaciF::ActivatedYear() const { return m_program->year; }
