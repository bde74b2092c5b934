#pragma once
// Other payments to permanent employees, outside the payroll, that the yearly
// PPP return reads ("Unos ostalih isptala stalno zaposlenima").
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

class QComboBox;
class QLineEdit;
class QTabWidget;

class TfrmUnosPodZaPPPStalZapos : public QWidget {
    Q_OBJECT
public:
    explicit TfrmUnosPodZaPPPStalZapos(QWidget* parent = nullptr);

    void BitBtn1Click();   // Novi
    void BitBtn2Click();   // Izmeni
    void BitBtn3Click();   // Prihvati
    void BitBtn4Click();   // Obriši
    void BitBtn5Click();   // Odustani
    void BitBtn6Click();   // Povratak
    void btnKredClick();   // employee picker
    void Edit1Change();    // search
    void dsGoreSourceStateChange();

    ui::DataSource* dsGoreSource;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::DBEdit* edSifra;
    ui::DBEdit* edOsnov;
    ui::DBEdit* edBrutoPrihod;
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;
    ui::PushButton* BitBtn3;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn5;
    ui::PushButton* BitBtn6;
    ui::DBNavigator* DBNavigator1;

protected:
    void closeEvent(QCloseEvent* e) override;
};
