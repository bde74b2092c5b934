#pragma once
// The central data module: the two sessions, the four databases (program folder,
// permanent data, active firm, active business year), the protected tables, the
// firm and year lists, the shared code lists, the next-number service and the
// activation of the data root, the permanent data and a firm and year.
// Every dataset of every data module is registered here by its qualified name
// ("Valute", "TdmDorvDataModule.OrgKlas"), so activation can open them in order.
#include <functional>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include "platform/db/Values.h"
#include "shell/Declarations.h"

namespace db {
class Database;
class DataSource;
class Dataset;
class Field;
class Query;
class Session;
class Table;
}

namespace shell {
class CodeListTable;
class Program;
}

class TPodaciF : public QObject {
    Q_OBJECT
public:
    // DataModuleCreate: creates the sessions, databases and datasets and connects
    // Root (the program folder). A Root that does not connect is reported by the
    // opening of its tables.
    explicit TPodaciF(QObject* parent = nullptr);
    // DataModuleDestroy: frees the datasets, then Root, Stalni, Firma and Godina.
    ~TPodaciF() override;

    // ---- sessions and databases ----
    db::Session* Radna;
    db::Session* Sifrirana;
    db::Database* Root;
    db::Database* Stalni;
    db::Database* Firma;
    db::Database* Godina;
    // Network control and private folders of the working session.
    QString RadnaNetDir;
    QString RadnaPrivateDir;

    // ---- private state ----
    bool AnalyticAccountsOnly = true;

    // ---- protected tables (Root) ----
    db::Table* Korisnici;
    db::Table* Opcije;
    db::Table* Kompon;
    db::Table* PPris;
    db::Table* PPris1;
    db::DataSource* KorisniciS;
    db::DataSource* OpcijeS;
    db::DataSource* KomponS;

    // ---- permanent data (Stalni) ----
    db::Table* AktFirma;
    db::Table* AktGodina;
    db::DataSource* AktFirmaS;
    db::DataSource* AktGodinaS;
    shell::CodeListTable* Valute;
    shell::CodeListTable* VrsKurs;
    shell::CodeListTable* KursnaLista;
    shell::CodeListTable* Porezi;
    shell::CodeListTable* Banke;
    shell::CodeListTable* Opstina;
    shell::CodeListTable* Tekstovi;
    shell::CodeListTable* NacPlacanja;
    shell::CodeListTable* StrucSprem;
    shell::CodeListTable* MesZajed;
    shell::CodeListTable* Sindi;
    shell::CodeListTable* JedMere;
    db::Table* ImeFirme;
    db::Query* StavG;
    db::DataSource* ValuteS;
    db::DataSource* VrsKursS;

    // ---- firm and year ----
    db::Table* OpcijeGod;
    db::DataSource* OpcijeGodS;

    // ---- services ----
    // Opens one dataset; on failure shows the error (tables only) and returns false.
    bool OpenDataSet(db::Dataset& ds);
    // Opens Korisnici, Opcije, Kompon, PPris and PPris1, all of them; true when all opened.
    bool OpenRootTables();
    // MAX(field)+1 of the dataset's table, 1 when no row matches. extraWhere is a
    // complete where clause with named parameters bound from params.
    static qint64 NextKey(const db::Table& table, const QString& fieldName, const QString& extraWhere = {},
                          const db::Params& params = {});
    // Sifra := "Sifra Gla" padded with "0" to 3 (or width) characters + "Sifra Suf".
    static void ComposeSifra(db::Dataset& ds);
    static void ComposeSifraWidth(db::Dataset& ds, int width);
    // Change event of "Sifra Gla" and "Sifra Suf" of the code lists.
    static void ValuteSifralaChange(db::Field& sender);

    // ---- data root and activation ----
    // The option "Put do podataka" as a folder of this system.
    QString DataRoot() const;
    bool DataFolderFound();
    bool LocateDataFolder();
    bool ActivatePermanentData();
    bool ActivateFirmYear(int firmNumber, int year, const QString& suffix);
    // Why the database did not connect at its last connection here: its file,
    // ": " and the engine's reason; "" when it connected.
    QString ConnectProblem(const db::Database* db) const;
    // The file and the engine's reason when the last activation found the firm
    // and year folders but a database did not open there; "" otherwise.
    QString LastActivationError() const { return m_activationError; }
    // Folders of a firm and of its business year under the data root; empty when
    // there is no data root, the firm number is not positive, the year is not a
    // year, the suffix is neither empty nor "NK", or the folder would lie outside
    // the data root.
    QString FirmFolder(int firmNumber) const;
    QString YearFolder(int firmNumber, int year, const QString& suffix) const;
    static bool ValidYearSuffix(const QString& suffix);
    // The program this module belongs to: the current one when it was made.
    // Its firm and year, year lock and signed-in user are this module's.
    shell::Program& Program() const { return *m_program; }
    // The firm and year of the last activation (also while it runs); 0 before any.
    int ActivatedFirm() const;
    int ActivatedYear() const;
    // Holds when the active year is locked after the year-end closing.
    bool YearClosed() const;
    // Sets the year lock and tells onYearClosed: called by the owner of the
    // lock's source (the ledger's year-closing draft) when its dataset opens.
    void SetYearClosed(bool closed);
    // Told the new value whenever an activation sets the year lock (the main
    // window applies it to new child windows).
    std::function<void(bool)> onYearClosed;
    // The date the refresh of all datasets was last run with; the date as of
    // which the service totals of the employees are counted (today whenever the
    // register opens; the payroll and report commands set it for their run).
    QDate ReferenceDate = QDate::currentDate();
    // Payroll run state: the next post of a payroll row stores it as edited,
    // without the calculation (cleared by that post); the run is a correction.
    bool SkipPayrollCalculation = false;
    bool PayrollCorrection = false;

    // ---- options record ----
    QVariant Option(const QString& column) const;
    // Puts the record in edit state (a first row when there is none), sets the value, posts.
    void SetOption(const QString& column, const QVariant& value);

    // ---- dataset registry ----
    // How the activation opens a registered dataset.
    enum class Opening {
        Listed,     // at its place in PermanentDatasetOrder() or FirmYearDatasetOrder()
        Permanent,  // with the permanent data, after the listed ones, in the order registered
        FirmYear,   // with every firm and year, after the listed ones, in the order registered
        ByOwner,    // never by the activation: its owner opens it
    };
    // qualifiedName: "Valute" for this module, "TOSF.TipOS" for the others. An
    // entry follows its dataset's lifetime: once the dataset is destroyed the name
    // has none. A null ds removes the name.
    void RegisterDataset(const QString& qualifiedName, db::Dataset* ds, Opening opening = Opening::Listed);
    db::Dataset* DataSet(const QString& qualifiedName) const;
    // The registered datasets that still exist, with their qualified names, in
    // the order of their first registration.
    QList<QPair<QString, db::Dataset*>> RegisteredDatasets() const;
    // Datasets registered as Listed whose names neither order knows: the
    // activation would never open them. Start-up warns about each.
    QStringList UnlistedDatasets() const;
    // Order in which the shell's own permanent and firm-and-year datasets are opened.
    static const QStringList& PermanentDatasetOrder();
    static const QStringList& FirmYearDatasetOrder();
    // What the subsystems declare (shell::Subsystem; shell::CreateDataModules
    // passes it on): their datasets' places in the activation of a firm and
    // year, the uses of the shell's codes in their tables, and the tables of
    // theirs that a new year made from another year's copy starts without.
    void DeclareDatasets(const QList<shell::ActivatedDataset>& datasets);
    // Makes the subsystems' code-list datasets and places them in the activation.
    void DeclareCodeLists(const QList<shell::CodeList>& lists);
    void DeclareCodeUses(const QList<shell::CodeUse>& uses);
    void DeclareNewYearEmptiedTables(const QStringList& tables);
    void DeclareChartTables(const QStringList& tables);
    void DeclareOptionRules(const QList<shell::OptionRule>& rules);
    void DeclareFirmCodePicks(const QList<shell::FirmCodePick>& picks);
    void DeclareRefreshedModules(const QStringList& modules);
    // Every dataset the activation of a firm and year opens at its place, the
    // shell's and the declared, in opening order.
    QStringList FirmYearOrder() const;
    const QStringList& NewYearEmptiedTables() const { return m_newYearEmptied; }
    // The tables of the year copied from the chart a new year is made with.
    const QStringList& ChartTables() const { return m_chartTables; }
    // Runs the declared rules on a field of the options record that changed.
    void OptionChanged(db::Field& f);
    // The modules whose datasets the refresh of all datasets re-reads after this
    // module's own, in the order declared.
    const QStringList& RefreshedModules() const { return m_refreshedModules; }
    // The declared pick of a column of the firm record; nullptr without one.
    const shell::FirmCodePick* FirmCodePick(const QString& field) const;
    // True when the code of the list must be kept: a declared use names it
    // (its message shown), or a firm or year could not be checked.
    bool DeclaredCodeInUse(const QString& codeList, const QString& code) const;
    // The same again inside the delete's write (no question there): the text
    // of the refusal, or empty. The files of other firms and years read stay
    // as read until the delete commits (Database::readHeldUntilTransactionEnds).
    QString DeclaredCodeUseRefusal(const QString& codeList, const QString& code) const;
    // Opens a dataset that its owner opens (Opening::ByOwner) for a window
    // that shows it: while the window lives, every later activation of a firm
    // and year opens it again (after the datasets it opens itself, in the
    // order first asked, before afterFirmYearActivated). False when it did
    // not open (the message was shown).
    bool OpenWhileShown(db::Dataset& ds, QObject* window);
    // Run after every successful activation of a firm and year, in order.
    QList<std::function<void()>> afterFirmYearActivated;

    // Creates a table dataset of this module and registers it.
    db::Table* MakeTable(db::Database* db, const QString& name, const QString& table, const QString& fileName,
                         Opening opening = Opening::Listed);
    shell::CodeListTable* MakeCodeList(db::Database* db, const QString& name, const QString& list,
                                       const QString& konstante = {});

private:
    bool ConnectTo(db::Database* db, const QString& folder);
    void PrepareWorkFolders(const QString& root);
    void InstallRootRules();
    void InstallFirmRules();
    void InstallCodeListEvents();
    void InstallPartnerRules();
    void OpcijeKontoChange(db::Field& f);
    void KursnaListaFilter();
    // Rows naming a permanent code in a table of every firm (or of every year of
    // every firm) of the data root; -1 when a firm or year cannot be read
    // (*unchecked: the firm and year, a line end, the reason).
    int CountUse(bool everyYear, const QString& table, const QStringList& columns, const QString& code,
                 QString* unchecked = nullptr) const;
    // True when the code must be kept: it is used (message shown), or a firm or
    // year could not be checked (a message naming them shown and logged).
    bool CodeInUse(bool everyYear, const QString& table, const QStringList& columns, const QString& code,
                   int message) const;
    // Opens the registered datasets of one opening, in the order registered.
    bool OpenAppended(Opening opening);
    // The datasets OpenWhileShown opened, with the windows that show them.
    struct Shown {
        QPointer<db::Dataset> ds;
        QPointer<QObject> window;
    };
    QList<Shown> m_shown;
    bool OpenShown();
    struct Registered {
        QString name;
        QPointer<db::Dataset> ds;
        Opening opening = Opening::Listed;
    };
    // The dataset the activation opens at this name's place in an order (none when its
    // owner opens it).
    db::Dataset* ListedDataSet(const QString& name) const;
    QList<shell::ActivatedDataset> m_activation;   // by place; the shell's and the declared
    QList<shell::CodeUse> m_codeUses;               // by place
    QStringList m_newYearEmptied;
    QStringList m_chartTables;
    QList<shell::OptionRule> m_optionRules;
    QList<shell::FirmCodePick> m_firmCodePicks;
    QStringList m_refreshedModules;
    shell::Program* m_program;
    QString m_activationError;
    QHash<const db::Database*, QString> m_connectProblems;
    QHash<QString, Registered> m_datasets;   // key: lower-case qualified name
    QStringList m_registrationOrder;         // lower-case keys, first registration first
};

// The central data module of the current program (shell::CurrentProgram();
// nullptr before it is created).
TPodaciF* PodaciF();
