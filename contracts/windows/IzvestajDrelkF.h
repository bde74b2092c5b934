#pragma once
// The custom report window of the contracts: a notebook whose page "0" prints
// the forms and recapitulations of one contract calculation, page "1" makes
// the daily pre-order of incoming invoices or exports general-ledger vouchers
// as text, and page "2" exports payment orders for the Treasury. Its caption is its identity; the commands that open it
// pick the page and set it up. It has no panels, so the year lock leaves its
// buttons working.
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TGlavnaF;
namespace db {
class DataSource;
}
namespace ui {
class CheckList;
class DBGrid;
class DatePicker;
class Notebook;
class PushButton;
}

namespace contracts {

class TIzvestajDrelkF : public QWidget {
    Q_OBJECT
public:
    explicit TIzvestajDrelkF(QWidget* parent = nullptr);

    // Set by the two export commands; page 1's button then exports vouchers
    // instead of making a day order.
    bool ExportMode = false;

    void RefreshVoucherList(bool all);
    void RefreshPaymentOrderList();
    void ExportLedgerVouchers();
    void ExportTreasuryPayments();
    // The invoices due on the chosen day, all checked; the day order of the checked ones.
    void DateTimePicker1Change();
    void MakeDayOrder();

    ui::Notebook* Notebook1;
    // page "0"
    QLabel* Label1;
    db::DataSource* univerDS;
    db::DataSource* StatusS;
    ui::DBGrid* DBGrid1;
    QLabel* Label3;
    ui::DBGrid* DBGrid2;
    QLabel* Label2;
    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    ui::PushButton* BitBtn1;
    QCheckBox* CheckBox1;
    // page "1"
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    ui::DatePicker* DateTimePicker1;
    ui::CheckList* CheckListBox1;
    ui::PushButton* BitBtn3;
    QCheckBox* CheckBox2;
    // page "2"
    QLabel* Label7;
    ui::CheckList* CheckListBox2;
    QAction* VratiustanjeNeeksportovan1;
    QCheckBox* CheckBox3;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn6;

    // Print: the layout of the main window's report command, for the
    // calculation under the cursor and the status under the status grid's.
    void BitBtn1Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void BitBtn3Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void VratiustanjeNeeksportovan1Click();
};

// The page-0 commands of the three contract menus (forms and recapitulations).
void InstallContractFormCommands(TGlavnaF& main);
// The period recapitulations of the three menus, on page "3" of the report
// window (PeriodRecapPage.cpp).
void InstallPeriodRecapCommands(TGlavnaF& main);

// The finance menu's two export commands ("Eksport naloga iz glavne knjige",
// "Ekport virmana za potrebe trezora") and the invoicing menu's daily
// pre-order ("Formiranje dokumenta dnevnog prednaloga").
void InstallExportCommands(TGlavnaF& main);

} // namespace contracts
