#pragma once
// The payment-order list "Ispis virmana": the batches of one kind with the
// orders of the current batch; an order corrected, deleted, the amounts of a
// batch rounded to whole dinars, the orders printed on payment-order forms.
#include <QWidget>
#include <QtGlobal>

class QLabel;
class QPushButton;
class QToolButton;
class TGlavnaF;
namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class Panel;
}

class TfrmDorvVirmani : public QWidget {
    Q_OBJECT
public:
    explicit TfrmDorvVirmani(QWidget* parent = nullptr);

    void IzmeniClick();
    void PrihvatiClick();
    void OdustaniClick();
    void ObrisiClick();
    void ZaokruziClick();
    void ReferenceClick(bool debit);
    void Print(bool laser);   // F10 laser form, F9 dot-matrix form

    db::DataSource *VirmaniGlS, *VirmaniS;
    ui::DBGrid* DBGrid1;
    ui::DBNavigator *DBNavigator1, *DBNavigator2;
    ui::Panel* Panel2;   // the order
    ui::DBEdit *Duznik, *Primalac, *SvrhaPlacanja, *Valuta, *Iznos, *RacunDuznik, *BrojModelaZad, *PozivZaduz, *Racun,
        *BrojModela, *PozivOdobr, *Mesto, *PrimalacMesto;
    ui::DBMemo* Svrha;
    QToolButton *SpeedButton1, *SpeedButton2;
    QPushButton *BitBtnIzmeni, *BitBtnPrihvati, *BitBtnOdustani, *BitBtnObrisi, *BitBtnZaokruzi, *BitBtnPovratak;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void followState();
};

namespace payments {
// "Ispis virmana" of the payroll module (the payroll batches) and of the
// benefits module (the three benefit kinds).
void OpenPayrollOrderList(TGlavnaF& main);
void OpenBenefitOrderList(TGlavnaF& main);
// "Ispis virmana" of an incoming invoice: the invoices' batches, positioned
// on the one given, the list of batches editable.
void OpenInvoiceOrderList(TGlavnaF& main, qint64 batch);
}
