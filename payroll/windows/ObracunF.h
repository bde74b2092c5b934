#pragma once
// The payroll window of the permanent staff ("Obracun zarada za stalno
// zaposlene"): the employees with their payroll rows of the active year, the
// monthly run ("Novi"), the correction of one row and its recalculation, the
// repeats of the marked calculation, the delete of the latest run, and the
// payroll sheet of the current row with its deductions.
//
// Commands of other parts of the payroll module (workbook exports, special
// recalculations) are given to the window by the component name of their
// pop-up item or key action with SetObracunCommand; an item without a
// command stays disabled.
#include <functional>
#include <QPointer>
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTabWidget;
class TGlavnaF;

namespace payroll {

class TFrame15;
class TObracunF;

using ObracunCommand = std::function<void(TObracunF&)>;
// Gives the window's pop-up item or key action `component` its command (for
// every window of the current program opened afterwards and the open ones).
void SetObracunCommand(const QString& component, ObracunCommand command);
struct ObracunCommands;

class TObracunF : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "Obracun zarada za stalno zaposlene";

    explicit TObracunF(QWidget* parent = nullptr);
    ~TObracunF() override;

    // ---- search, states
    void Edit1Change();
    void ComboBox1Change();
    void FormActivate();
    void FormDeactivate();
    void Frame151DataSource1StateChange();
    void Frame151DataSource1DataChange();
    void EnableDeductionEditing(bool on);

    // ---- commands
    void BitBtn1Click();   // Novi: the monthly run
    void BitBtn2Click();   // Izmeni
    void BitBtn3Click();   // Prihvati
    void BitBtn4Click();   // Obriši: the latest run
    void BitBtn5Click();   // Odustani
    void BitBtn6Click();   // Povratak
    void Ponoviobelezeniobracun1Click();
    void Ponoviobelezeniobracunkorekcija1Click();
    void Unesirucnodvanaestomesecniprosek1Click();
    void Drugideoplatesasopstvenimizvorimamanjimodprvogdelaplate1Click();
    void Action1Execute();   // F10: form OZ of the employee
    void Action2Execute();   // F12: the constants of the row
    // The current row recalculated with fresh hours and constants, its
    // deductions rebuilt and its twin recalculated (inside the caller's transaction).
    void RecalculateCurrentRow();

    // ---- the sheet's deduction buttons
    void Frame151BitBtn1Click();   // Novi
    void Frame151BitBtn3Click();   // Prihvati
    void Frame151BitBtn4Click();   // Obriši
    void Frame151BitBtn5Click();   // Odustani

    // True while the run or a delete is going (the window refuses to close).
    bool busy() const { return m_busy; }
    db::Dataset* Rows() const;        // ObracStal
    db::Dataset* Employees() const;   // ZaposleniStal
    db::Dataset* Deductions() const;  // ObraunStalOdb
    // The pop-up item or action of that component name.
    QAction* Command(const QString& component) const;
    void applyCommands();

    ui::DataSource* ZaposleniStalS;
    ui::DataSource* ObracStalS;
    ui::Panel* Panel3;         // search
    QComboBox* ComboBox1;      // search column
    QLineEdit* Edit1;          // search text
    QLabel* Label2;            // the search text kept while the window is inactive (hidden)
    ui::Panel* Panel1;         // buttons
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    ui::DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    ui::DBGrid* DBGrid1;       // employees
    ui::DBGrid* DBGrid2;       // payroll rows of the employee
    TFrame15* Frame151;        // the sheet
    QProgressBar* ProgressBar1;
    QMenu* PopupMenu1;
    QAction* Action1;          // F10
    QAction* Action2;          // F12

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildPopup();
    void prepareRecalculation(int month);
    void repeat(bool correction);
    void showEmployeeOnSheet();
    bool hasRows() const;
    bool deductionPending() const;

    bool m_busy = false;
    bool m_watching = false;
    QList<QAction*> m_commands;
    QPointer<QObject> m_table;   // the commands of the program it was opened in
    ObracunCommands* table() const;
};

// The menu command: the window for the active year's payroll rows.
void OpenObracunZarada(TGlavnaF& main);

} // namespace payroll
