#pragma once
// The price list "Cenovnik artikala i usluga": per warehouse the articles of
// one kind with their stock and prices, the planned (and retail) selling price
// edited on the warehouse's stock card; and, opened modally, the article
// picker of the windows that enter article lines.
#include <optional>
#include <QStringList>
#include <QWidget>
#include "commerce/PriceList.h"

class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QTabWidget;
class TGlavnaF;

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class Panel;
class PushButton;
class SpeedButton;
}

class TCeneF : public QWidget {
    Q_OBJECT
public:
    explicit TCeneF(QWidget* parent = nullptr);
    ~TCeneF() override;

    // The retail price and its label, shown when the options ask for retail prices.
    void ShowRetailPrice(bool on);
    // Picker set-up: the mode, the kind list's entries (the selected one by
    // index) and, when given, the warehouse (the warehouse list then disabled).
    void MakePicker(const QString& mode, const QStringList& kinds, int selected, const QString& warehouse = {});
    // Shows the picker modally; the answer of "Prenos", none otherwise.
    std::optional<commerce::ArticlePick> ShowModal();

    void ComboBox2Change();   // kind
    void Edit1Change();       // search (also the class list)
    void BitBtn1Click();      // Izmeni
    void BitBtn2Click();      // Prihvati
    void BitBtn3Click();      // Odustani
    void BitBtn6Click();      // Povratak
    void BitBtn8Click();      // Prenos
    void SpeedButton3Click(); // article card
    void DBGrid1DblClick();
    void CardStateChange();

    db::DataSource* CenSS;
    db::DataSource* CenMatRobuslS;
    db::DataSource* UniverSource;   // the card (CenD)
    ui::Panel* Panel1;              // search panel
    QComboBox* ComboBox2;           // kind
    QComboBox* ComboBox3;           // class
    QComboBox* ComboBox1;           // search field
    QLineEdit* Edit1;
    QLabel* Label16;                // search text kept while the window is inactive
    ui::Panel* Panel2;              // buttons
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn6, *BitBtn8;
    ui::DBNavigator* DBNavigator1;
    ui::DBGrid* DBGrid2;            // warehouses
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;            // articles
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;   // code, name, unit, EAN13, catalogue no.
    ui::DBEdit *DBEdit6, *DBEdit7;  // planned price (card), average purchase price (card)
    ui::DBEdit *DBEdit8, *DBEdit9, *DBEdit11, *DBEdit12;   // tax, margin, price with VAT, rate
    ui::DBEdit* DBEdit10;           // retail price (card)
    QLabel* Label13;                // "Maloprodajna cena:"
    QLabel *LabelPlanned, *LabelAverage;
    ui::SpeedButton* SpeedButton3;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    commerce::TCeneDM* dm() const;
    const commerce::ArticleKind& kind() const;
    void applySearch(const QString& text);
    QString m_mode;
    bool m_warehouseFixed = false;
    QString m_parked;
    std::optional<commerce::ArticlePick> m_answer;
    QEventLoop* m_loop = nullptr;
};

namespace commerce {

// What a window that enters article lines asks of the picker.
struct ArticlePickRequest {
    QString caption;              // "Popis repro-materijala, gotovih proizvoda i usluga"
    QString mode;                 // "art u matrob", "art u radnal", "art u fakt", "art u racun"
    QStringList kinds;            // kind list entries in order
    int selected = 0;             // the entry selected first
    QString warehouse;            // the warehouse, empty: the list's current one, changeable
};
std::optional<ArticlePick> PickArticle(const ArticlePickRequest& request);

// The menu command and the key F3.
void OpenPriceList(TGlavnaF& main);

} // namespace commerce
