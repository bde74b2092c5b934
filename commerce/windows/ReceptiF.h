#pragma once
// The recipes "Normativi (recepture)": a product's materials per unit, and
// the dialog that makes a new work order of the current recipe for a chosen
// quantity (TReNovRadNalF).
#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TGlavnaF;
namespace db {
class DataSource;
class Dataset;
}
namespace ui {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class PushButton;
class SpeedButton;
}

// "Pravljenje novog radnog naloga": the new work order's unit, warehouses and
// quantity; "Prihvati" stores it with its material lines.
class TReNovRadNalF : public QDialog {
    Q_OBJECT
public:
    TReNovRadNalF(qint64 recipe, QWidget* parent = nullptr);
    ~TReNovRadNalF() override;
    void BitBtn1Click();   // Prihvati
    void BitBtn2Click();   // Odustani
    void SpeedButton1Click();   // production unit
    void SpeedButton2Click();   // materials warehouse
    void SpeedButton3Click();   // finished-goods warehouse

    db::DataSource* RadNalDS;
    ui::DBEdit *DBEdit1, *DBEdit2;   // unit and its name
    ui::DBDateEdit* DBEdit3;         // Datum (read-only)
    ui::DBEdit* DBEdit4;             // Broj
    ui::DBEdit *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8;   // warehouses and their names
    ui::DBEdit *DBEdit9, *DBEdit10, *DBEdit11;          // product, quantity, unit
    ui::SpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    ui::PushButton *BitBtn1, *BitBtn2;

protected:
    void reject() override;

private:
    void pick(const QString& kind, const QString& field);
    qint64 m_recipe;
};

class TReceptiF : public QWidget {
    Q_OBJECT
public:
    explicit TReceptiF(QWidget* parent = nullptr);
    ~TReceptiF() override;

    void EnableBrowseControls(bool enable);
    void EnableEditControls(bool enable);
    void EnableLineControls(bool enable);

    void Edit1Change();       // search
    void BitBtn1Click();      // Novi
    void BitBtn2Click();      // Izmeni
    void BitBtn3Click();      // Obriši
    void BitBtn4Click();      // Povratak
    void BitBtn5Click();      // Pravljenje novog radnog naloga
    void BitBtn6Click();      // header Prihvati
    void BitBtn7Click();      // header Odustani
    void BitBtn8Click();      // lines' Novi
    void BitBtn9Click();      // lines' Prihvati
    void BitBtn10Click();     // lines' Obriši
    void BitBtn11Click();     // lines' Odustani
    void BitBtn12Click();     // lines' Povratak
    void SpeedButton1Click(); // product
    void SpeedButton2Click(); // material
    void Action1Execute();    // F10

    db::DataSource *RecGS, *RecSS;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLabel* Label18;
    QTabWidget* PageControl1;
    ui::DBGrid *DBGrid1, *DBGrid2, *DBGrid3;   // recipes, their lines (list), lines (single page)
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3;  // product, name, unit
    ui::DBMemo* DBMemo1;                       // Recept
    ui::DBEdit *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8;   // material, name, quantity, unit, price
    ui::SpeedButton *SpeedButton1, *SpeedButton2;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5;
    ui::PushButton *BitBtn6, *BitBtn7;
    ui::PushButton *BitBtn8, *BitBtn9, *BitBtn10, *BitBtn11, *BitBtn12;
    ui::DBNavigator *DBNavigator1, *DBNavigator2;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    db::Dataset* recipes() const;
    db::Dataset* lines() const;
    void lineStateChanged();
    bool m_browse = true;
};

namespace commerce {
// "Proizvodnja" / "Normativi (recepture)".
TReceptiF* OpenRecipes(TGlavnaF& main);
}
