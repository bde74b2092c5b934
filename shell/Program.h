#pragma once
// The state of one signed-in program: its schema registry (the tables its
// subsystems declare), who is signed in and with what rights, the firm and
// year being worked, the year lock, whether start-up has finished and the
// code-list window's request when it picks a code. The start-up makes one; a test may make another in the same
// process as a second workstation on the same data root, and neither sees the
// other's state. QtCore only.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include "shell/Rights.h"

class TPodaciF;
class QObject;

namespace db {
class Schema;
}

namespace shell {

// A new business year as the ledger's year dialog answers it.
struct NewYear {
    int year = 0;
    QString suffix;
};

class Program {
public:
    // A program made is the current one (see Current()) until it goes, or
    // until another is made or used.
    Program();
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // ---- the tables its subsystems declared ----
    // The current program's schema is the data layer's current one
    // (db::Schema::current()): declarations go there, and the databases made
    // while it is current apply it.
    db::Schema& schema() { return *m_schema; }

    // ---- sign-in ----
    SignedInUser user;
    QList<RightRow> rights;   // the signed-in user's rows (none after a supervisor sign-in)
    // The modules of the rights window its subsystems declared (shell::ModuleKeys()).
    QList<RightsModule> rightsModules;

    // ---- firm and year ----
    // The firm and year of the last activation (also while it runs); 0 before any.
    int firm = 0;
    int year = 0;
    QString yearSuffix;
    // The active year is locked after the year-end closing: data-changing
    // commands refuse, and new child windows open read-only.
    bool yearClosed = false;
    // False from the creation of the firm-and-year window until start-up has
    // activated a firm and year.
    bool startupFinished = false;

    // ---- the code-list window ----
    // The picker's mode, set by every caller before the window shows; "Prenos"
    // answers by it.
    QString pickerMode;
    // Extra condition of the materials and work-unit lists.
    QString pickerFilter;

    // ---- help ----
    // The folders of topics its subsystems supply (Subsystem::helpFolder), in
    // the order of the list; searched after the shell's own topics.
    QStringList helpFolders;

    // ---- what its subsystems install for the shell's windows ----
    // The ledger's year dialog: the proposed year, the answer or none when
    // cancelled.
    std::function<std::optional<NewYear>(int proposed)> askNewYear;
    // The code lists' picker: caption, page, dataset (qualified name), mode;
    // the chosen code or none.
    std::function<std::optional<QString>(const QString& caption, const QString& page, const QString& dataset,
                                         const QString& mode)>
        pickCode;

    // ---- the program's central objects (set by their constructors) ----
    // The central data module of the program: the first one made while this
    // program was current.
    TPodaciF* podaci = nullptr;
    // The main window: the last one made while this program was current.
    QPointer<QObject> mainWindow;
    // The program's data modules by name ("TemDM"): the first one a program
    // makes of each is its own; the name has none once it goes.
    void SetModule(const QString& name, QObject* module);
    QObject* Module(const QString& name) const { return m_modules.value(name).data(); }
    // Called by a module as it goes: no program names it from then on.
    static void Forget(const QObject* module);
    // What a subsystem keeps for the program's whole life by name (a window's
    // command table): Keep hands the object to the program, which deletes it
    // as it goes; a name kept already keeps its first object.
    QObject* Kept(const QString& name) const;
    QObject& Keep(const QString& name, std::unique_ptr<QObject> object);

    // Makes a program current while it lives, in place of the one made last.
    class Use {
    public:
        explicit Use(Program& program);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
    private:
        Program* m_previous;
    };

private:
    friend Program& CurrentProgram();
    // The program of the tools and tests that make none: the data layer's
    // process default schema, as when no program existed.
    struct Fallback {};
    explicit Program(Fallback);
    std::unique_ptr<db::Schema> m_ownSchema;
    db::Schema* m_schema;
    QHash<QString, QPointer<QObject>> m_modules;
    std::map<QString, std::unique_ptr<QObject>> m_kept;
};

// The current program: the one a Use names, else the one made last that still
// lives, else one the process makes on first use (tools and tests that make
// none).
Program& CurrentProgram();

} // namespace shell
