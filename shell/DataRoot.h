#pragma once
// Building a data root and a program folder from the table declarations: the
// marker, the permanent data, the firm and year templates, a demo firm with its
// business year, and the protected tables of the program folder.
#include <QList>
#include <QString>
#include <QVariantMap>

namespace db {
class Database;
}

namespace shell {

// A protectable component of the main window (a row of Kompon.db).
struct KomponRow {
    QString caption;
    QString tip;
    QString name;
    QString modul;
};

// The marker Rulendo3.kon, Stalne, Temp and the templates PraznaFirma (with its
// Konta folder) and PraznaGodina; existing tables are kept.
bool MakeDataRoot(const QString& dataRoot, QString* error = nullptr);

// Firm number 1 in the firm list and its business year, with their folders made
// from the templates (kept when they exist). Returns the firm's number.
int MakeDemoFirm(const QString& dataRoot, int year, QString* error = nullptr);

// The protected tables in the program folder and rulendo.ini beside them: the
// options record pointing at dataRoot with the given firm and year, one
// administrator "Administrator" with an empty password (when there is no user),
// and the protectable components. Options of `empty` (column, value) are written
// where the record holds none (the demo's payroll bases).
bool MakeProgramFolder(const QString& programFolder, const QString& dataRoot, int firm, int year,
                       const QList<KomponRow>& components, QString* error = nullptr,
                       const QVariantMap& empty = {});

// Brings Kompon.db of the connected program-folder database up to date with
// rows, in one transaction: rows are matched by kind and name without regard to
// case; new ones are added, changed captions and modules are stored, rows of
// components that no longer exist are removed. Throws db::Error. Returns the
// number of rows added, changed or removed.
int UpdateComponentCatalogue(db::Database& root, const QList<KomponRow>& rows);

} // namespace shell
