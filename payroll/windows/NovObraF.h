#pragma once
// The new payroll calculation dialog ("Obracun zarada"): the payroll month and
// the period of it that this calculation pays, proposed from the calculations
// already made; the payment date, the hours of public holidays, the own-source
// share and an optional date for years of service. One dialog for the whole run
// (NovObraF()); its values stay between uses, the own-source fields are reset
// each time it is shown.
#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {
class DatePicker;
}

class TNovObraF : public QDialog {
    Q_OBJECT
public:
    explicit TNovObraF(QWidget* parent = nullptr);

    // The month logic: the last calculated end of the chosen month, a month paid
    // in full refused (message 2060, the next month chosen), the proposed start
    // and the period-end choices. Run on every pick of a month and by the payroll
    // window's commands before they read the proposed period.
    void ComboBox1Change();
    void FormShow();
    void BitBtn1Click();   // Prihvati
    void BitBtn2Click();   // Odustani
    // Shows the dialog modally (own-source fields reset); true on "Prihvati".
    bool Execute();

    // Set by the commands that repeat or correct a calculation: the month logic
    // neither refuses a fully paid month nor narrows the choices; it clears it.
    bool AllowExistingMonth = false;
    // The first day of the chosen payroll month (written by the month logic).
    QDate MonthStart;

    // The values read after "Prihvati".
    int month() const;
    QDate periodStart() const;                 // "...od:"
    QString periodEndText() const;             // the chosen end, or "Akontacija"
    QDate periodEnd(int entry) const;          // an entry of the end list as a date (invalid for "Akontacija")
    int holidayHours() const;                  // "121s"; "121d" = hours / 8
    double ownSourcePercent() const;
    double ownSourceAmount() const;

    QLineEdit* MaskEdit1;       // Sopstveni izvori (procenat)
    QLineEdit* Edit1;           // Sopstveni izvori (iznos)
    QLineEdit* Edit2;           // Broj sati drz. ili ver. praznika
    QComboBox* ComboBox1;       // Mesec
    ui::DatePicker* DateTimePicker1;   // Datum isplate
    QCheckBox* CheckBox1;       // Datum MR
    ui::DatePicker* DateTimePicker2;
    QLineEdit* Edit3;           // ...od:
    QComboBox* ComboBox2;       // ...do (neukljucujuci i ovaj dan):
    QCheckBox* CheckBox2;       // korekcija (hidden)
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    bool m_inMonthLogic = false;
};

// The dialog of the run (made on first use, over the main window when there is one).
TNovObraF* NovObraF();
