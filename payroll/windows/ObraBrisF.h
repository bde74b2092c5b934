#pragma once
// The delete dialog of the payroll window ("Brisanje obracuna"): the month and
// the part of the run that "Obriši" is about to delete, shown read-only.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace payroll {

class TObraBrisF : public QDialog {
    Q_OBJECT
public:
    explicit TObraBrisF(QWidget* parent = nullptr);

    void Show(int month, int part);
    void BitBtn1Click();   // Prihvati
    void BitBtn2Click();   // Odustani

    QComboBox* ComboBox1;   // Mesec (disabled)
    QLineEdit* Edit1;       // Deo (read-only)
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
};

} // namespace payroll
