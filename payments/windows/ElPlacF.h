#pragma once
// The window "Elektronsko placanje": the unsent payment orders of one date and
// payer account (or those of one day number), the fields of the label and
// summary records, and the writing of the bank's file pair.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGlavnaF;
namespace db {
class Query;
}
namespace db {
class DataSource;
}
namespace ui {
class DatePicker;
class DBGrid;
class DBNavigator;
class Panel;
}

class TfrmFin_ElPlac : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFin_ElPlac(QWidget* parent = nullptr);
    ~TfrmFin_ElPlac() override;

    // The payer accounts of the chosen date; empties the account.
    void FillPayerAccounts();
    // The list of the date, account and day-number filter, and the panels.
    void RefreshOrderList();
    void BitBtn3Click();   // Kreiraj
    void BitBtn2Click();   // Obriši
    void SelectAllRows();  // Selektuj sve

    ui::DatePicker* DateTimePicker3;
    QComboBox* ComboBox1;
    QLineEdit* Edit3;   // day-number filter
    QLineEdit *Edit1, *Edit2, *Edit4, *Edit5, *Edit6, *Edit7;            // label record
    QLineEdit *Edit8, *Edit9, *Edit10, *Edit11, *Edit12, *Edit13, *Edit14;  // summary record
    QLabel* LabelUndated;
    ui::Panel *Panel2, *Panel3;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator* DBNavigator1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    db::Query* qElPlac;
    db::DataSource* qElPlacS;
};

namespace payments {
// The finance menu's "Kreiranje naloga za elektronsko placanje".
void OpenElectronicPayment(TGlavnaF& main);
}
