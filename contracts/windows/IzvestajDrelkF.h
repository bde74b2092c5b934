#pragma once
// The custom report window of the contracts: a notebook whose page "1" makes
// the daily pre-order of incoming invoices or exports general-ledger vouchers
// as text, and page "2" exports payment orders for the Treasury. Its caption is its identity; the commands that open it
// pick the page and set it up. It has no panels, so the year lock leaves its
// buttons working.
#include <QWidget>

class QAction;
class QCheckBox;
class QLabel;
class TGlavnaF;
namespace ui {
class CheckList;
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

private:
    void BitBtn3Click();
    void CheckBox2Click();
    void CheckBox3Click();
    void VratiustanjeNeeksportovan1Click();
};

// The finance menu's two export commands ("Eksport naloga iz glavne knjige",
// "Ekport virmana za potrebe trezora") and the invoicing menu's daily
// pre-order ("Formiranje dokumenta dnevnog prednaloga").
void InstallExportCommands(TGlavnaF& main);

} // namespace contracts
