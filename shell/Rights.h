#pragma once
// Users, the signed-in identity and the negative access rights of the main
// window. QtCore only.
#include <functional>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include "shell/Declarations.h"

class QObject;

namespace db {
class DataSource;
class Table;
}

namespace shell {

// A row of the users table as sign-in needs it.
struct UserAccount {
    qint64 record = 0;
    QString name;
    QString password;         // stored form (hash), empty when none
    bool administrator = false;
};

// A rights row: the user has no access to component `name` of kind `tip`
// ("TBitBtn", "TMenuItem", "TForm"), or may not enter, change or delete data.
struct RightRow {
    QString tip;
    QString name;
    bool nedostupno = false;
    bool unos = false;
    bool izmena = false;
    bool brisanje = false;
    bool anySet() const { return nedostupno || unos || izmena || brisanje; }
};

// Who is signed in on this workstation, kept by the program (shell::Program)
// for the session: the options record also names the user, but another
// workstation's sign-in must not change what this one may do.
struct SignedInUser {
    bool signedIn = false;
    bool supervisor = false;   // decided by the sign-in itself, never by a name
    bool administrator = false;
    qint64 record = 0;         // users-table row; 0 for the supervisor
    QString name;              // "supervisor" after a supervisor sign-in
};
// The current program's user (shell::CurrentProgram()).
const SignedInUser& CurrentUser();
void SetCurrentUser(const SignedInUser& user);

// The tables and options that sign-in, the main window and the rights read and
// write. The data module supplies the implementation (DbShellData over its
// datasets); tests supply their own.
class ShellData {
public:
    virtual ~ShellData() = default;
    // Users in the order of the sign-in list.
    virtual QList<UserAccount> users() = 0;
    // Stored supervisor password (option "US").
    virtual QString supervisorPassword() = 0;
    // The rights rows of a user.
    virtual QList<RightRow> rightsOf(qint64 userRecord) = 0;
    // A successful sign-in: for a user, today as the last sign-in date; the
    // options record's active user and administrator flag.
    virtual void recordSignIn(const SignedInUser& user) = 0;
    virtual void storeUserPassword(qint64 userRecord, const QString& stored) = 0;
    virtual void storeSupervisorPassword(const QString& stored) = 0;
    // Options record fields by name ("Kratki saveti", "Podsetnih backup",
    // "Broj dana backup", "Put do BackUp-a", "blnVestralaImport").
    virtual bool boolOption(const QString& name) = 0;
    virtual int intOption(const QString& name) = 0;
    virtual QString textOption(const QString& name) = 0;
    virtual void setTextOption(const QString& name, const QString& value) = 0;
    // The main window's top line: firm, place, year and suffix.
    virtual QString topLine() = 0;
    // Refresh of every open dataset of the data modules.
    virtual void refreshAll() = 0;
};

// Password management: own row, an administrator for a non-administrator, or
// anything after a supervisor sign-in.
bool MayChangePassword(const SignedInUser& who, const QString& rowUser, bool rowIsAdministrator);

// Applies rights rows to components found by name (the main window's own
// buttons and menu items, never the controls of its child windows): "TBitBtn"
// buttons and "TMenuItem" actions are enabled exactly when nedostupno is false.
// Other kinds and names that find nothing are skipped. Returns the names that
// were disabled.
QSet<QString> ApplyRights(const std::function<QObject*(const QString& name)>& find, const QList<RightRow>& rows);

// The rights rows of the signed-in user (none after a supervisor sign-in), kept
// for the windows that honour function rights.
void SetCurrentRights(const QList<RightRow>& rows);
// The signed-in user's "TForm" row of the window with that component name (its
// object name, "FinanF"); a row without flags when there is none.
RightRow FormRights(const QString& formName);

// The filter of the rights window's component list for a category (0 modules,
// 1 menus, 2 functions) and module index (-1: all windows of "Funkcije").
QString ComponentFilter(int category, int module);
// The modules of the rights window, by position of its module list: the
// shell's own ("ServisPrograma") and those the subsystems declare
// (shell::Subsystem::rightsModules), by place.
QStringList ModuleKeys();
QStringList ModuleCaptions();
// Adds the subsystems' modules to the current program's list; a key declared
// already keeps its first entry.
void DeclareRightsModules(const QList<RightsModule>& modules);

// Rules of the rights tables: a new rights row takes the current component's
// name and kind with all flags false; a posted row without any flag is
// deleted; a rights row being edited is posted before the component list moves
// and when the current user changes; after the component list moves, ppris
// shows the current user's row for the current component.
void InstallRightsRules(db::Table& ppris, db::Table& kompon, db::DataSource& korisniciS);

} // namespace shell
