#pragma once
// The dialogs that ask a voucher-draft generator for what the settings do not
// hold: "Konto rashoda" (an account with an optional analytics kind and code),
// "Trebovanje" (the accounts, analytics and financing of a requisition,
// remembered per warehouse in trebovanja.ini) and "Pravljenje prednaloga..."
// (a range of payment dates).
#include <QDate>
#include <QDialog>
#include <optional>
#include "vouchers/InvoiceDrafts.h"
#include "vouchers/PostingSettings.h"

class QDateTimeEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace vouchers {
// The name of an account of the year's chart (empty when not there).
QString AccountName(const QString& konto);
// The name of a kind of the firm's list "Vrste analitika".
QString AnalyticsKindName(const QString& kind);
} // namespace vouchers

// The fields both account dialogs have: the account (Edit1, its name in
// Edit2), the analytics kind (Edit3, its name in Edit4) and the analytic
// code (Edit5), each with its picker, and "Prihvati" and "Odustani".
class TAccountFieldsDialog : public QDialog {
    Q_OBJECT
public:
    explicit TAccountFieldsDialog(QWidget* parent, const QString& caption);
    // Every control takes part (the analytics are disabled in the design).
    virtual void EnableAll();
    void Edit1Exit();   // the account's name
    void Edit3Exit();   // the kind's name; the analytic emptied
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    QPushButton *BitBtn1, *BitBtn2;

protected:
    QGridLayout* m_grid;
    // The buttons below the fields, at `row` of the grid.
    void placeButtons(int row);
};

class TfrmKonRashoda : public TAccountFieldsDialog {
    Q_OBJECT
public:
    explicit TfrmKonRashoda(QWidget* parent = nullptr);
    // Shows the dialog; the choice after "Prihvati", none after "Odustani".
    std::optional<vouchers::AccountChoice> Execute();
    void BitBtn1Click();   // "Prihvati": only for an account of the chart
};

class TfrmKontoTrebovanja : public TAccountFieldsDialog {
    Q_OBJECT
public:
    explicit TfrmKontoTrebovanja(QWidget* parent = nullptr);
    void EnableAll() override;
    void Edit7Exit();
    void BitBtn1Click();   // "Prihvati": with VAT, the two accounts must be analytic accounts of the chart

    // True when the accounts were enabled (a requisition with VAT).
    bool vatPath = false;
    QLabel *Label4, *Label5, *Label6;
    QLineEdit *Edit7, *Edit8, *Edit9, *Edit10;
    QToolButton* SpeedButton4;
};

class TfrmPravPred : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPravPred(QWidget* parent = nullptr);
    // Both pickers on `now`; the range after "OK", none after "Odustani".
    std::optional<std::pair<QDate, QDate>> Execute(const QDate& now);

    QLabel *Label1, *Label2;
    QDateTimeEdit *DateTimePicker1, *DateTimePicker2;
    QPushButton *BitBtn3, *BitBtn4;
};

namespace vouchers {
// The requisition's accounts as the requisition draft asks for them: the
// section of the warehouse (VAT or not), the dialog with the file's values,
// "04" and "00"; after "Prihvati" the four keys written back to the file.
// None after "Odustani" (the file untouched).
std::optional<RequisitionChoice> AskRequisitionAccounts(const QString& warehouse, bool withoutVat);
} // namespace vouchers
