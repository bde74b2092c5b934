#pragma once
// The dialogs of the cash desk: the financing codes a sheet's voucher carries
// ("Finansiranje", one for the whole run, its codes kept from one use to the
// next) and the chooser of unpaid cheques a payout hands over.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
namespace ui {
class DBGrid;
class SpeedButton;
}

namespace payments {

class TFinansiranje : public QDialog {
    Q_OBJECT
public:
    explicit TFinansiranje(QWidget* parent = nullptr);
    QLineEdit* Edit1;   // financing source
    QLineEdit* Edit2;   // financing sub-source
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    QPushButton* BitBtn1;   // Prihvati
    void BitBtn1Click();

protected:
    void reject() override {}   // no way out but "Prihvati"
};
// The dialog of the run, made on first use.
TFinansiranje& Finansiranje();

// "Neisplaceni cekovi": the unpaid cheques with their search; each "Prenos"
// hands the selected cheque over on the current payout.
class TNeisplaceniCekoviF : public QDialog {
    Q_OBJECT
public:
    explicit TNeisplaceniCekoviF(QWidget* parent = nullptr);
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    ui::DBGrid* DBGrid1;
    QPushButton* BitBtn8;   // Prenos
    QPushButton* BitBtn6;   // Povratak
    void Edit1Change();
    void BitBtn8Click();
};

} // namespace payments
