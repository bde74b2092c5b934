#pragma once
// The work orders "Popis radnih naloga": the production units beside their
// work orders, a work order on its own page with its warehouses, product,
// quantity and prices, and the lines window of its materials, services and
// costs (TRadNalDF). Also the picker of the work order an internal issue or
// receipt names ("radnal u matrob").
#include <QDialog>
#include <QWidget>
#include <optional>

class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class TGlavnaF;
namespace db {
class DataSource;
class Dataset;
}
namespace ui {
class DatePicker;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class Panel;
class PushButton;
class SpeedButton;
}

// The lines of one kind of the current work order ("Potreban materijal",
// "Usluge", "Troskovi"), modal.
class TRadNalDF : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Materials, Services, Costs };
    explicit TRadNalDF(Kind kind, QWidget* parent = nullptr);
    ~TRadNalDF() override;

    void BitBtn1Click();       // Novi
    void BitBtn2Click();       // Izmeni
    void BitBtn3Click();       // Prihvati
    void BitBtn4Click();       // Odustani
    void BitBtn5Click();       // Obriši
    void BitBtn6Click();       // Povratak
    void SpeedButton1Click();  // article or service picker
    void SpeedButton2Click();  // kind of analytics
    void SpeedButton3Click();  // analytic
    void BitBtn7Click();       // cost-centre balance

    db::DataSource* Lines;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    QStackedWidget* Pages;     // the article page, the cost page
    QLabel* Label1;            // "Artikl:" / "Usluga:"
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;   // code, name, quantity, unit, price
    ui::SpeedButton* SpeedButton1;
    ui::DBEdit *DBEdit6, *DBEdit7;            // Opis, Iznos
    ui::DBEdit *DBEdit8, *DBEdit9;            // kind of analytics and its name
    ui::DBEdit *DBEdit10, *DBEdit11;          // analytic and its name
    ui::DBEdit *DBEdit12, *DBEdit13;          // Procenat, Konto
    ui::SpeedButton *SpeedButton2, *SpeedButton3;
    ui::DatePicker *DateTimePicker1, *DateTimePicker2;
    ui::PushButton* BitBtn7;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    ui::DBNavigator* DBNavigator1;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    db::Dataset* lines() const;
    void stateChanged();
    Kind m_kind;
};

class TRadNalF : public QWidget {
    Q_OBJECT
public:
    explicit TRadNalF(QWidget* parent = nullptr);
    ~TRadNalF() override;

    void EnableBrowseControls(bool enable);
    void EnableEditControls(bool enable);

    void Edit1Change();         // search
    void BitBtn1Click();        // Novi
    void BitBtn2Click();        // Izmeni
    void BitBtn3Click();        // Obriši
    void BitBtn4Click();        // Povratak
    void BitBtn5Click();        // Prenos
    void BitBtn6Click();        // Prihvati
    void BitBtn7Click();        // Odustani
    void SpeedButton1Click();   // materials warehouse
    void SpeedButton2Click();   // finished-goods warehouse
    void SpeedButton3Click();   // product
    // "Potreban materijal", "Usluge", "Troškovi".
    void OpenLines(TRadNalDF::Kind kind);
    void Action1Execute();      // F10: the report window on the work order

    // As the picker of an internal document's work order: "Prenos" shown, the
    // list filtered by filter; the chosen work order's Record and number, none
    // when closed otherwise.
    struct Picked {
        qint64 record = 0;
        qint64 number = 0;
    };
    std::optional<Picked> Pick(const QString& filter);

    db::DataSource *RadNalMS, *RadNalDS;
    ui::DBGrid* DBGrid1;          // production units
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid2;          // work orders
    ui::Panel* Panel3;            // search
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLabel* Label18;              // the search text kept while the window is inactive
    ui::DBDateEdit* DBEdit1;      // Datum
    ui::DBEdit* DBEdit2;          // Broj
    ui::DBEdit *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6;   // warehouses and their names
    ui::DBMemo* DBMemo1;          // Opis posla
    ui::DBEdit *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10, *DBEdit11, *DBEdit12;   // product, name, quantity, cost, price, unit
    ui::SpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn7;
    ui::PushButton *BitBtn8, *BitBtn9, *BitBtn10;   // lines
    ui::DBNavigator* DBNavigator1;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    db::Dataset* orders() const;
    void pickUnit(const QString& kind, const QString& field);
    bool m_browse = true;
    bool m_picking = false;
    QEventLoop* m_loop = nullptr;
    std::optional<Picked> m_picked;
};

namespace commerce {
// "Proizvodnja" / "Popis radnih naloga".
TRadNalF* OpenWorkOrders(TGlavnaF& main);
// The linked-document picker of an internal issue (receipt) of the warehouse.
std::optional<TRadNalF::Picked> PickWorkOrder(const QString& warehouse, bool receipt);
}
