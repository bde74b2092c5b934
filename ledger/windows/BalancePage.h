#pragma once
// Page "10" of the report window: the trial balances (on a day, over a period and
// ranges of accounts, per analytic, every level, the seventh level), the ledger
// cards of the ranges, the budget execution statement (form 5) and the yearly
// list of the persons paid under contracts. The window's caption
// chooses what "Ispis" prints.
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class TGlavnaF;
namespace ui { class DatePicker; class Panel; }

namespace ledger {

class TIzvestaji1F;

class BalancePage : public QWidget {
    Q_OBJECT
public:
    explicit BalancePage(TIzvestaji1F& window, QWidget* page);

    QLabel* Label36;                      // "Izveštaj: ..."
    QLineEdit* Edit10;                    // title
    QLabel* Label34;
    ui::DatePicker* DateTimePicker10;     // the day, or the start of the period
    QLabel* Label97;
    ui::DatePicker* DateTimePicker29;     // the end of the period
    QLabel* Label114;                     // "Zakljucno sa "
    QLineEdit* Edit32;                    // N: up to N-digit accounts
    QLabel* Label115;
    QSpinBox* UpDown1;
    QLabel* Label215;                     // "Suma na"
    QLineEdit* Edit63;                    // S: subtotals by the first S characters
    QLabel* Label216;
    QSpinBox* UpDown3;
    QCheckBox* CheckBox12;                // "saldo (dug - potr)"
    QCheckBox* CheckBox11;                // "sa analitikama"
    QLabel* Label246;
    QLineEdit* Edit73;                    // financing source
    QLineEdit* Edit74;                    // sub-source
    QLabel* Label248;
    QLineEdit* Edit75;                    // sub-economic classification
    QLabel* Label96;
    QLabel* RangeFrom[3];                 // "Konto od:"
    QLabel* RangeTo[3];                   // "do"
    QLineEdit* Edit65; QLineEdit* Edit66; QLineEdit* Edit67;   // from
    QLineEdit* Edit68; QLineEdit* Edit69; QLineEdit* Edit70;   // to
    QLabel* Label116;
    ui::Panel* Panel11;                   // "Generisanje izveštaja:"
    QProgressBar* ProgressBar1;
    QProgressBar* ProgressBar2;
    QPushButton* BitBtn11;                // "Ispis"
    QPushButton* BitBtn60;                // "Stampa kartica"

    // The ranges: each with both ends or neither, digits only; otherwise says
    // why, puts the focus on the edit and returns false.
    bool CheckAccountRanges();
    void BitBtn11Click();
    void BitBtn60Click();
    void CheckBox11Click();
    void ExportStatement5();

    // Shows or hides the range edits with their labels.
    void showRanges(bool on);
    // The start and end of a period limit each other (a single day is not limited).
    void linkPeriod();

private:
    bool number(QLineEdit* edit, int& value);
    void printTrialBalance(bool range, bool perAnalytic);
    void printAllLevels();
    void printSeventhLevel();
    void printAuthors();
    TIzvestaji1F& m_w;
    bool m_linked = false;
};

// The page of the window, built on first use.
BalancePage* Page10(TIzvestaji1F& w);

// Opens the report window on page "10" for one of its captions, with the
// opener's settings of that caption.
TIzvestaji1F* OpenBalancePage(TGlavnaF& main, const QString& caption);

// The commands of the finance menu's balances and form 5, and of the contract
// menus' yearly payments list.
void InstallBalanceCommands(TGlavnaF& main);

} // namespace ledger
