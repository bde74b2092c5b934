#pragma once
// The small entry dialog shared by the returns, the contract reports and the
// journal: a payroll month and part, or a date with a report number and a
// signatory. Callers show, hide and preset what they need, run it modally and
// read its controls after "Prihvati"; one dialog for the whole run keeps its
// settings and texts between uses (frmHelperUnos()).
#include <functional>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
class Panel;
}

class TfrmHelperUnos : public QDialog {
    Q_OBJECT
public:
    explicit TfrmHelperUnos(QWidget* parent = nullptr);

    // Set by callers only, never reset here: in a mode a subsystem registered
    // (RegisterMode) "Prihvati" first runs its check.
    QString Mode;
    // What "Prihvati" checks in a mode before the dialog closes (false keeps
    // it open), for every dialog of the run; a mode registered again takes the
    // new check.
    static void RegisterMode(const QString& mode, std::function<bool(TfrmHelperUnos&)> check);

    // Shows the dialog modally; true on "Prihvati".
    bool Execute();
    void BitBtn1Click();   // Prihvati
    void BitBtn2Click();   // Odustani
    void CheckBox2Click(); // mesecni
    bool CheckReportNumber();

    // A caller that asks for one date only: the date panel with its caption,
    // nothing else shown; the date preset.
    void ShowDateOnly(const QString& caption, const QString& label, const QDate& date);

    ui::Panel* Panel3;        // month and part
    QLabel* Label2;           // "Mesec:"
    QComboBox* ComboBox1;
    QLabel* Label3;           // "Deo:"
    QComboBox* ComboBox2;
    QCheckBox* CheckBox1;     // "ukljuci 199"
    QCheckBox* CheckBox2;     // "mesecni"
    ui::Panel* Panel1;        // date, number, signatory
    QLabel* Label1;           // "Datum:"
    ui::DatePicker* DateTimePicker1;
    QLabel* Label4;           // "Broj prijave:"
    QLineEdit* Edit1;
    QLabel* Label5;           // "Potpis:"
    QLineEdit* Edit2;
    QCheckBox* CheckBox3;     // "posle"
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

// The dialog of the run (made on first use, over the main window when there is one).
TfrmHelperUnos* frmHelperUnos();
