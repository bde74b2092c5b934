#pragma once
// The levelling orders "Nalog za nivelaciju": per warehouse its orders with
// the movement rows each collected; "Novi" asks for the closing date and the
// description (TNivelNovF), "Obriši" frees the rows and deletes the order with
// its goods document.
#include <QDialog>
#include <QWidget>

class TGlavnaF;
namespace db {
class DataSource;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBNavigator;
class Panel;
class PushButton;
}

// "Novi nalog za nivelaciju": the closing date and the description of the
// order being inserted.
class TNivelNovF : public QDialog {
    Q_OBJECT
public:
    explicit TNivelNovF(db::DataSource* orders, QWidget* parent = nullptr);
    void BitBtn1Click();   // Prihvati
    void BitBtn2Click();   // Odustani
    ui::DBDateEdit* DBEdit1;
    ui::DBEdit* DBEdit2;
    ui::PushButton *BitBtn1, *BitBtn2;

private:
    db::DataSource* m_orders;
};

class TNivelF : public QWidget {
    Q_OBJECT
public:
    explicit TNivelF(QWidget* parent = nullptr);
    void BitBtn1Click();   // Novi
    void BitBtn2Click();   // Obriši
    void BitBtn3Click();   // Povratak

    db::DataSource *NIMS, *NIDS, *NISS;
    ui::DBGrid *DBGrid1, *DBGrid2, *DBGrid3;   // warehouses, orders, collected rows
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3;
    ui::DBNavigator* DBNavigator1;
};

namespace commerce {
// "C. Nalozi za nivelaciju".
void OpenLevellingOrders(TGlavnaF& main);
}
