/*
 * Builds the folders and databases the program starts from and writes their first rows.
 * MakeDataRoot has to run before MakeDemoFirm, which opens the Stalne database and copies the two
 * templates. MakeProgramFolder stores the data root's path, the firm and the year in the program
 * folder's own database, then passes that connection to UpdateComponentCatalogue. Rows are
 * inserted only after a lookup or count finds them missing, so the functions can be run again over
 * existing data. The Make functions turn a db::Error into false or 0 with its text in error, while
 * UpdateComponentCatalogue lets it through.
 */
#include "shell/DataRoot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/Opcije.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace shell {

namespace {

// The result is false in every case, so a failing step can set the text and leave in one return
// statement. A null error just drops the text.
bool setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Creates the folder and its database with every declared table of its kind.
bool makeDatabase(const QString& folder, db::DatabaseKind kind, QString* error)
{
    // mkpath also succeeds when the folder is already there, so a repeated run gets past this
    // step.
    if (!QDir().mkpath(folder))
        return setError(error, QStringLiteral("Cannot create folder %1").arg(folder));
    db::Database d(QStringLiteral("Make"), kind);
    d.setFolder(folder);
    if (!d.connect(db::OpenMode::Create))
        return setError(error, d.lastError());
    return true;
}

// Owner and group may read and write, others nothing: the settings file holds
// the protected-table password, the program folder's database the users.
constexpr QFileDevice::Permissions kOwnerAndGroup = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                    QFileDevice::ReadGroup | QFileDevice::WriteGroup;

// A missing file is first made empty, so its permissions are set before anything is written into
// it. An existing file keeps its content.
bool restrictToOwnerAndGroup(const QString& file, QString* error)
{
    if (!QFileInfo::exists(file)) {
        // Opening with WriteOnly truncates, hence the check for existence above. The file is
        // closed again at the end of this block, before the permissions are set.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return setError(error, QStringLiteral("Cannot create %1: %2").arg(file, f.errorString()));
    }
    if (!QFile::setPermissions(file, kOwnerAndGroup))
        return setError(error, QStringLiteral("Cannot set the permissions of %1").arg(file));
    return true;
}

// An existing target counts as success and is left untouched, so a firm's or year's data is not
// replaced by the template. The folder is made first because QFile::copy does not create folders.
bool copyDatabase(const QString& fromFolder, const QString& toFolder, QString* error)
{
    const QString target = core::joinPath(toFolder, db::Database::fileName());
    if (QFileInfo::exists(target))
        return true;
    if (!QDir().mkpath(toFolder) || !QFile::copy(core::joinPath(fromFolder, db::Database::fileName()), target))
        return setError(error, QStringLiteral("Cannot copy %1 to %2").arg(fromFolder, toFolder));
    return true;
}

} // namespace

bool MakeDataRoot(const QString& dataRoot, QString* error)
{
    // The declarations must be registered before the first makeDatabase, which creates its tables
    // from them.
    RegisterShellTables();
    if (!QDir().mkpath(dataRoot))
        return setError(error, QStringLiteral("Cannot create folder %1").arg(dataRoot));
    QFile marker(core::joinPath(dataRoot, QStringLiteral("Rulendo3.kon")));
    if (!marker.exists()) {
        if (!marker.open(QIODevice::WriteOnly))
            return setError(error, marker.errorString());
        marker.write("Velmora Rulendo 3\r\n");
        marker.close();
    }
    QDir().mkpath(core::joinPath(dataRoot, QStringLiteral("Temp")));
    // This also makes PraznaFirma itself; makeDatabase below then puts the database into the
    // folder it finds.
    QDir().mkpath(core::joinPath(dataRoot, QStringLiteral("PraznaFirma"), QStringLiteral("Konta")));
    // The chain stops at the first failure, so error holds the text of the step that failed.
    if (!makeDatabase(core::joinPath(dataRoot, QStringLiteral("Stalne")), db::DatabaseKind::Stalni, error) ||
        !makeDatabase(core::joinPath(dataRoot, QStringLiteral("PraznaFirma")), db::DatabaseKind::Firma, error) ||
        !makeDatabase(core::joinPath(dataRoot, QStringLiteral("PraznaGodina")), db::DatabaseKind::Godina, error))
        return false;
    // Every year folder holds one row of year options.
    try {
        db::Database y(QStringLiteral("Godina"), db::DatabaseKind::Godina);
        y.setFolder(core::joinPath(dataRoot, QStringLiteral("PraznaGodina")));
        y.open();
        // The count keeps the template at one row however often this runs. MakeDemoFirm copies
        // this database, so the year folder it makes starts with the row.
        if (y.scalar(QStringLiteral("SELECT COUNT(*) FROM opcije")).toLongLong() == 0)
            y.exec(QStringLiteral("INSERT INTO opcije (\"FinPoceStanje\", \"DatumFin\", \"RavnotezaFin\", \"IzvFin\") "
                                  "VALUES (0, 0, 0, 0)"));
    } catch (const db::Error& e) {
        return setError(error, e.message());
    }
    return true;
}

// Works in two stages: the rows in Firme and Godine first, then the folders. If a copy fails the
// rows stay, and the next call finds them and makes only the copies still missing.
int MakeDemoFirm(const QString& dataRoot, int year, QString* error)
{
    RegisterShellTables();
    try {
        db::Database s(QStringLiteral("Stalni"), db::DatabaseKind::Stalni);
        s.setFolder(core::joinPath(dataRoot, QStringLiteral("Stalne")));
        s.open();
        QVariant rec = s.scalar(QStringLiteral("SELECT \"Record\" FROM Firme WHERE \"Broj\" = 1"));
        if (rec.isNull()) {
            // The number is taken and used in the same transaction, and the commit comes only
            // after the new row's id has been read.
            db::Transaction t(s);
            const qint64 broj = s.nextKey(QStringLiteral("Firme"), QStringLiteral("Broj"));
            s.exec(QStringLiteral("INSERT INTO Firme (\"Broj\", \"Naziv firme\", \"Mesto sedista\", \"Vrsta firme\", "
                                  "\"PDV_obveznik\") VALUES (:broj, :naziv, :mesto, :vrsta, 1)"),
                   {{QStringLiteral("broj"), broj},
                    {QStringLiteral("naziv"), QStringLiteral("Demo budzetski korisnik")},
                    {QStringLiteral("mesto"), QStringLiteral("Beograd")},
                    {QStringLiteral("vrsta"), QStringLiteral("Budzetska organizacija")}});
            // The new row's id serves as its "Record", which the Godine row below refers to
            // through "Rec Fir". It has to be read before another insert on this connection
            // replaces it.
            rec = s.lastInsertRowId();
            t.commit();
        }
        // Firm and year are checked together: calls with 2024 and then 2025 give one firm with two
        // Godine rows, and a second call with 2025 adds nothing.
        if (s.scalar(QStringLiteral("SELECT COUNT(*) FROM Godine WHERE \"Rec Fir\" = :rec AND \"Godina\" = :g"),
                     {{QStringLiteral("rec"), rec}, {QStringLiteral("g"), year}})
                .toLongLong() == 0)
            s.exec(QStringLiteral("INSERT INTO Godine (\"Godina\", \"Rec Fir\") VALUES (:g, :rec)"),
                   {{QStringLiteral("g"), year}, {QStringLiteral("rec"), rec}});
    } catch (const db::Error& e) {
        setError(error, e.message());
        return 0;
    }
    const QString firm = core::joinPath(dataRoot, core::firmFolderName(1));
    // The year folder lies inside the firm folder, and each gets its own copy of the matching
    // template database.
    if (!copyDatabase(core::joinPath(dataRoot, QStringLiteral("PraznaFirma")), firm, error) ||
        !copyDatabase(core::joinPath(dataRoot, QStringLiteral("PraznaGodina")),
                      core::joinPath(firm, core::yearFolderName(year)), error))
        return 0;
    return 1;
}

bool MakeProgramFolder(const QString& programFolder, const QString& dataRoot, int firm, int year,
                       const QList<KomponRow>& components, QString* error, const QVariantMap& empty)
{
    RegisterShellTables();
    if (!QDir().mkpath(programFolder))
        return setError(error, QStringLiteral("Cannot create folder %1").arg(programFolder));
    // The settings functions work on the current program folder, which is shared by the whole
    // process. It is switched only for them and put back on both ways out, so the caller's folder
    // stays in force.
    const QString oldProgram = core::programFolder();
    core::setProgramFolder(programFolder);
    // The settings file is closed to others before the password goes in.
    if (!restrictToOwnerAndGroup(SettingsFilePath(), error)) {
        core::setProgramFolder(oldProgram);
        return false;
    }
    SetLocalShareSetting(true);
    // Fetched while the new folder is current and kept in a local, because the session below needs
    // it after the old folder is back.
    const QString password = EnsureProtectedTablePassword();
    core::setProgramFolder(oldProgram);
    try {
        // Declared before the database, which holds a pointer to it, so that it is destroyed after
        // the database. The password must be set before open.
        db::Session session(QStringLiteral("Sifrirana"));
        session.setPassword(password);
        db::Database r(QStringLiteral("Root"), db::DatabaseKind::Root, &session);
        r.setRequirePassword(true);
        r.setFolder(programFolder);
        r.open(db::OpenMode::Create);   // the program folder's database is made here
        // Closed to others before any user is written (the journal takes the
        // file's permissions).
        if (!restrictToOwnerAndGroup(core::joinPath(programFolder, db::Database::fileName()), error))
            return false;
        db::Transaction t(r);
        // Stored as an absolute path, so the options do not depend on the working directory of a
        // later start.
        const QString root = QDir(dataRoot).absolutePath();
        if (r.scalar(QStringLiteral("SELECT COUNT(*) FROM Opcije")).toLongLong() == 0) {
            QVariantMap values = DefaultOptions();
            QStringList cols, params;
            db::Params bound;
            int i = 0;
            // Columns, placeholders and bound values are built in step: for keys A and B this
            // gives "A","B" with :p0,:p1. The parameters are numbered because option columns can
            // have spaces in their names.
            for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
                cols << QLatin1Char('"') + it.key() + QLatin1Char('"');
                params << QStringLiteral(":p%1").arg(i);
                bound.insert(QStringLiteral("p%1").arg(i), it.value());
            }
            r.exec(QStringLiteral("INSERT INTO Opcije (") + cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                       params.join(QLatin1Char(',')) + QLatin1Char(')'),
                   bound);
        }
        // Runs for an existing options record as well, so calling again with another root, firm or
        // year redirects the program folder and clears the year suffix.
        r.exec(QStringLiteral("UPDATE Opcije SET \"Put do podataka\" = :root, \"Tren akt fir br\" = :f, "
                              "\"Tren akt god\" = :g, \"StrTrenAktGodSuf\" = NULL"),
               {{QStringLiteral("root"), root}, {QStringLiteral("f"), firm}, {QStringLiteral("g"), year}});
        // coalesce keeps a value the record already holds, and 0 counts as one; only NULL is
        // filled. A column name cannot be bound as a parameter, so the keys of empty must be names
        // of existing columns of Opcije.
        for (auto it = empty.cbegin(); it != empty.cend(); ++it)
            r.exec(QStringLiteral("UPDATE Opcije SET \"%1\" = coalesce(\"%1\", :v)").arg(it.key()),
                   {{QStringLiteral("v"), it.value()}});
        if (r.scalar(QStringLiteral("SELECT COUNT(*) FROM Korisnici")).toLongLong() == 0)
            r.exec(QStringLiteral("INSERT INTO Korisnici (\"Korisnicko ime\", \"Ime i prezime korisnika\", "
                                  "\"Administrator\") VALUES ('Administrator', 'Administrator programa', 1)"));
        // Committed before the catalogue update, which opens a transaction of its own on the same
        // connection.
        t.commit();
        UpdateComponentCatalogue(r, components);
    } catch (const db::Error& e) {
        return setError(error, e.message());
    }
    return true;
}

// Indexes the stored rows by key, compares each wanted component with them, then deletes what is
// left over. With stored records 1 "a", 2 "A" and 3 "b", and wanted "a" with a new caption and
// "c", it updates 1, inserts "c", deletes 2 and 3 and returns 4. An empty rows list therefore
// empties the catalogue.
int UpdateComponentCatalogue(db::Database& root, const QList<KomponRow>& rows)
{
    const auto key = [](const QString& tip, const QString& name) { return (tip + QLatin1Char('|') + name).toLower(); };
    struct Stored {
        qint64 record;
        QString caption;
        QString modul;
    };
    db::Transaction t(root);
    QHash<QString, Stored> stored;
    QList<qint64> duplicates;
    for (const db::Row& r : root.select(
             QStringLiteral("SELECT \"Record\", \"Tip\", \"Name\", \"Caption\", \"Modul\" FROM Kompon ORDER BY \"Record\""))) {
        const QString k = key(r.value(1).toString(), r.value(2).toString());
        // Rows come in ascending "Record", so the oldest row of a key is kept and later ones are
        // marked for deletion.
        if (stored.contains(k))
            duplicates.append(r.value(0).toLongLong());
        else
            stored.insert(k, {r.value(0).toLongLong(), r.value(3).toString(), r.value(4).toString()});
    }
    int changes = 0;
    QSet<QString> wanted;
    for (const KomponRow& c : rows) {
        const QString k = key(c.tip, c.name);
        // When rows names a key twice, the first entry decides and the later one is ignored, even
        // if its caption differs.
        if (wanted.contains(k))
            continue;
        wanted.insert(k);
        // An empty module is stored as NULL. It reads back as an empty string, so the comparison
        // below does not see a change on every run.
        const QVariant modul = c.modul.isEmpty() ? QVariant() : QVariant(c.modul);
        const auto it = stored.constFind(k);
        if (it == stored.constEnd()) {
            root.exec(QStringLiteral("INSERT INTO Kompon (\"Caption\", \"Tip\", \"Name\", \"Modul\") VALUES (:c, :t, :n, :m)"),
                      {{QStringLiteral("c"), c.caption},
                       {QStringLiteral("t"), c.tip},
                       {QStringLiteral("n"), c.name},
                       {QStringLiteral("m"), modul}});
            ++changes;
        } else if (it->caption != c.caption || it->modul != c.modul) {
            root.exec(QStringLiteral("UPDATE Kompon SET \"Caption\" = :c, \"Modul\" = :m WHERE \"Record\" = :rec"),
                      {{QStringLiteral("c"), c.caption}, {QStringLiteral("m"), modul}, {QStringLiteral("rec"), it->record}});
            ++changes;
        }
    }
    // Stored rows that no component asked for join the duplicates, so one loop deletes and counts
    // both.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!wanted.contains(it.key()))
            duplicates.append(it->record);
    for (qint64 rec : std::as_const(duplicates)) {
        root.exec(QStringLiteral("DELETE FROM Kompon WHERE \"Record\" = :rec"), {{QStringLiteral("rec"), rec}});
        ++changes;
    }
    t.commit();
    return changes;
}

} // namespace shell
