#pragma once
// The period dialog of the batch depreciation and revaluation runs: the end
// date, the kind of run and the code range. One is kept per main window
// (MainWindowDialog), so the check box and the range keep their last values.
#include <optional>
#include <QDialog>
#include "assets/Runs.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class TAmorRevF : public QDialog {
    Q_OBJECT
public:
    explicit TAmorRevF(QWidget* parent = nullptr);
    // The heading set, the dates 1 January and 31 December of the year, the
    // final run chosen; the period after "Prihvati", none after "Odustani".
    std::optional<assets::RunPeriod> Execute(const QString& heading, int year);
    void BitBtn1Click();   // "Prihvati": checked, then OK

    QLabel *Label1, *Label2, *Label3;
    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;
    QGroupBox* RadioGroup1;
    QRadioButton *Privremeni, *Konacni;
    QCheckBox* CheckBox1;
    QGroupBox* Panel1;
    QLineEdit *Edit1, *Edit2;
    QPushButton *BitBtn1, *BitBtn2;
};
