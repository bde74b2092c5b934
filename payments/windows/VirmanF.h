/*
 * A Qt window for hand-entered payment orders: a record source, a grid, edit fields and buttons,
 * with handlers for the editing steps and printing. The widget members are plain pointers, so the
 * forward declarations above the class are enough for this header.
 */
#pragma once
// "Popis virmana": payment orders entered by hand, one at a time, without a
// batch (Vrsta "razno"), printed on payment-order forms.
#include <QWidget>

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
class Notebook;
}
class QTabWidget;
namespace ui {
}

class TVirmanF : public QWidget {
    Q_OBJECT
public:
    explicit TVirmanF(QWidget* parent = nullptr);
    void NoviClick();
    void IzmeniClick();
    void PrihvatiClick();
    void OdustaniClick();
    void ObrisiClick(bool all);
    void PartnerClick();
    void ReferenceClick(bool debit);
    void Print(bool laser);

    db::DataSource* VirmaniRaznoS;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::DBEdit *Filter, *SifPartnera, *Naziv, *Racun, *PozivZaduz, *PozivOdobr, *Iznos, *Datum, *SvrhaPlacanja, *BrojModelaZad,
        *BrojModela;
    ui::DBMemo* Svrha;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    QPushButton *BitBtnNovi, *BitBtnIzmeni, *BitBtnPrihvati, *BitBtnOdustani, *BitBtnObrisi, *BitBtnSvi, *BitBtnPovratak;

protected:
    // Overrides of the QWidget handlers, so closing the window and key presses reach this class
    // before the default handling.
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void followState();
};

namespace payments {
void OpenHandOrders(TGlavnaF& main);
}
