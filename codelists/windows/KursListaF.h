#pragma once
// The exchange-rate list: for a chosen currency and rate kind, the rate valid
// from each date.
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

class QTabWidget;

class TKursListaF : public QWidget {
    Q_OBJECT
public:
    explicit TKursListaF(QWidget* parent = nullptr);

    void BitBtn1Click();   // Novi
    void BitBtn2Click();   // Izmeni
    void BitBtn3Click();   // Prihvati
    void BitBtn4Click();   // Obriši
    void BitBtn5Click();   // Odustani
    void BitBtn6Click();   // Povratak
    void StateChange();

    ui::DataSource* ValuteS;
    ui::DataSource* VrsKursS;
    ui::DataSource* KursnaListaS;
    ui::DBGrid* DBGrid1;   // currencies
    ui::DBGrid* DBGrid2;   // rate kinds
    ui::DBGrid* DBGrid3;   // rates
    QTabWidget* PageControl1;
    ui::DBEdit* DBEdit1;   // Datum
    ui::DBEdit* DBEdit2;   // Kurs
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
