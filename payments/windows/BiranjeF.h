#pragma once
// The payer-account dialog "Izaberite ziro racun isplatioca": the payer's
// accounts, the payment date with "Ostavi prazno", a free credit reference
// and the model 97 reference generator with its saved parameters. One
// dialog per main window (MainWindowDialog), so its texts stay between uses;
// each caller shows the parts it needs (the Ask* set-ups) and reads the
// fields after "Prihvati".
#include <optional>
#include <QDialog>
#include "payments/BenefitOrders.h"
#include "payments/ContractOrders.h"
#include "payments/PayrollOrders.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
namespace ui {
class DatePicker;
}

class TBiranjeF : public QDialog {
    Q_OBJECT
public:
    explicit TBiranjeF(QWidget* parent = nullptr);

    // When set, "Prihvati" insists on a generated reference (firms other
    // than "Preduzece ili zadruga", while the organisational code is shown).
    bool RequireControlNumber = true;

    // The payroll orders' set-up: the credit reference, the date with
    // "Ostavi prazno", the sub-economic code ("00") and "UOINO"; the accounts
    // preset from the firm. None when cancelled.
    std::optional<payments::PayrollOrderChoice> AskPayrollOrders(const payments::PayrollOrderChoice& preset);
    // The benefit orders' set-up: the payer's account (proposed), the credit
    // reference, the date with "Ostavi prazno"; no reference generator.
    std::optional<payments::BenefitOrderChoice> AskBenefitOrders(const QString& payerAccount);
    // The contract orders' set-up for a calculation: the payer's account taken
    // from its financing source (not shown), the credit reference, the
    // reference generator with the firm's codes and the source (hidden for a
    // firm of kind "Preduzece ili zadruga"), "UOINO" for service contracts.
    // None when cancelled.
    std::optional<payments::ContractOrderChoice> AskContractOrders(const payments::ContractCalculation& calc);
    // The reference generator alone (the order windows); the generated
    // reference, none when cancelled. hideAccounts hides the account group
    // while it is used.
    std::optional<QString> AskReference(bool hideAccounts);

    // The payment recapitulations' set-up: the budget account ("Budzet:") and
    // the own-sources account, nothing else, no reference required; the
    // dialog is put back into its single-account form afterwards, whether
    // accepted or not. None when cancelled.
    struct RecapAccounts {
        QString budget, own;
    };
    std::optional<RecapAccounts> AskRecapAccounts();
    // The accounts last entered, for the prints that do not show the dialog.
    RecapAccounts LastRecapAccounts() const;
    // The single-account form the payment-order generators expect: the
    // own-sources account hidden, "Žiro racun isplatioca:", a reference required.
    void PutBackSingleAccount();

    // Shows the dialog modally; true on "Prihvati". Closing shows the three
    // groups again and hides the contribution group, as the dialog does.
    bool Execute();

    void BitBtn1Click();   // Prihvati
    void BitBtn3Click();   // Generiši broj
    void BitBtn4Click();   // Brisanje polja
    void BitBtn5Click();   // Ucitaj
    void BitBtn6Click();   // Zapamti
    void PickAccount(QLineEdit* target);

    QGroupBox* GroupBox1;  // reference generator
    QGroupBox* GroupBox2;  // accounts
    QGroupBox* GroupBox3;  // payment date
    QGroupBox* GroupBox4;  // economic codes of the employer's contributions
    QLabel *Label1, *Label9, *Label14, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label11,
        *Label12, *Label13;
    QLineEdit *Edit1, *Edit10, *Edit15, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit12, *Edit13,
        *Edit14;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    ui::DatePicker* DateTimePicker1;
    QCheckBox* CheckBox1;   // UOINO
    QCheckBox* CheckBox2;   // Ostavi prazno
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;

private:
    void showGenerator(bool all);
    void hideEvent(QHideEvent* e) override;
};
