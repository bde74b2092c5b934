#pragma once
// The goods-document window: one class for every kind of goods document, the
// kind chosen by the menu command through the caption ("Kalkulacija ulaza",
// "Otpremnica kupcu", ...). Warehouses of the kind, its headers and lines, a
// single-document page with the stock card of the article being entered, the
// header search, the article and partner pickers, the date order of lines,
// and the document's workbook. Also the picker of customer dispatches.
#include <optional>
#include <QWidget>
#include "commerce/GoodsWindow.h"

class QEventLoop;

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TGlavnaF;

namespace db {
class DataSource;
class Dataset;
class Table;
}
namespace ui {
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBNavigator;
class Panel;
class PushButton;
class SpeedButton;
}

class TMatRobFaktF : public QWidget {
    Q_OBJECT
public:
    explicit TMatRobFaktF(QWidget* parent = nullptr);
    ~TMatRobFaktF() override;

    // The menu command's set-up for the caption's kind (the table of modes).
    void Configure(const commerce::GoodsWindowMode& mode);
    const commerce::GoodsWindowMode* Mode() const { return m_mode; }

    void EnableBrowseControls(bool enable);
    void EnableHeaderControls(bool enable);
    void EnableItemControls(bool enable);
    void BindHeaderSource(db::DataSource* source);
    void BindItemsSource(db::DataSource* source);
    // The stock card group follows the current line's article in the current warehouse.
    void DBEdit10Change();

    void Edit1Change();        // search
    void BitBtn1Click();       // Novi
    void BitBtn2Click();       // Izmeni
    void BitBtn4Click();       // Obriši (delete or reverse)
    void BitBtn6Click();       // Povratak
    void BitBtn7Click();       // header Prihvati
    void BitBtn9Click();       // header Odustani
    void BitBtn11Click();      // line Novi
    void BitBtn12Click();      // line Obriši
    void BitBtn13Click();      // line Prihvati
    void BitBtn14Click();      // line Odustani
    void BitBtn15Click();      // line Povratak
    void SpeedButton1Click();  // article picker
    void SpeedButton3Click();  // partner (other warehouse, retail object) picker
    void SpeedButton2Click();  // the linked work order of an internal issue or receipt
    void BitBtn10Click();      // the lines loaded from the linked work order
    // The picker of customer dispatches for the outgoing invoice: "Prenos"
    // shown, "Povratak" in the place of "Obriši"; the chosen dispatch, none
    // when closed otherwise or the list is empty.
    std::optional<commerce::DispatchPick> PickDispatch();
    void BitBtn8Click();       // Prenos
    // "Izvoz u Excel (pregled)": the current document's workbook, handed to the user.
    QString ExportWorkbook();

    db::DataSource* goresource;   // the header source
    db::DataSource* DoleSource;   // the line source
    db::DataSource* DataSource1;  // the header source again (linked-document fields)
    db::DataSource* MatRobInfoS;  // the stock card

    ui::Panel* Panel3;            // search
    QComboBox* ComboBox1;         // "Broj dok.", "Broj knji."
    QLineEdit* Edit1;
    QLabel* Label18;              // search text kept while the window is inactive
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn4, *BitBtn6, *BitBtn8;
    ui::DBNavigator* DBNavigator1;
    ui::Panel* Panel4;
    ui::DBGrid* DBGrid2;          // warehouses
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;          // headers
    ui::DBGrid* DBGrid3;          // lines
    // header
    ui::DBDateEdit* DBEdit1;      // Datum
    ui::DBEdit *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;   // Broj kjnizenja, Broj, Vrsta dokumenta, Opis
    QLabel* Label5;               // "Partner:"
    ui::DBEdit *DBEdit6, *DBEdit7;                       // Sifra partnera, Naziv partnera
    ui::SpeedButton* SpeedButton3;
    QLabel* Label19;              // "Broj "veznog" dokumenta:"
    ui::DBEdit *DBEdit8, *DBEdit9;                       // Broj dokumenta, Datum dokumenta
    ui::SpeedButton* SpeedButton2;                       // the work-order picker
    ui::PushButton* BitBtn10;                            // load the work order's lines
    ui::DBComboBox* DBComboBox1;  // Vrsta veznog dokumenta
    ui::PushButton *BitBtn7, *BitBtn9;
    // lines
    ui::DBEdit *DBEdit10, *DBEdit11, *DBEdit17, *DBEdit13, *DBEdit12, *DBEdit14;   // article, name, quantity, unit, purchase, selling
    QLabel *Label14, *Label15, *Label16;   // selling price, VAT rate, price with VAT
    ui::DBEdit *DBEdit15, *DBEdit16;       // PDV_Stopa, Prodajna_cena_sa_PDV
    ui::SpeedButton* SpeedButton1;
    ui::DBNavigator* DBNavigator2;
    ui::PushButton *BitBtn11, *BitBtn12, *BitBtn13, *BitBtn14, *BitBtn15;
    // stock card
    QGroupBox* GroupBox1;
    ui::DBEdit *DBEdit18, *DBEdit19, *DBEdit20;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    db::Dataset* headers() const;
    db::Dataset* lines() const;
    db::Dataset* warehouses() const;
    QString warehouse() const;
    QString linkedKind() const;
    void applyVisibility();
    void linkedKindChanged();
    void lineDataChanged();
    void lineStateChanged();
    void headerStateChanged();
    const commerce::GoodsWindowMode* m_mode = nullptr;
    db::DataSource* m_warehousesS = nullptr;
    bool m_browse = true, m_header = false, m_items = false;
    bool m_linkedDocChanged = false;
    QEventLoop* m_loop = nullptr;
    std::optional<commerce::DispatchPick> m_picked;
};

namespace commerce {
// The goods-document window as the modal picker of customer dispatches
// ("Otpremnica kupcu", mode "otp").
std::optional<DispatchPick> PickCustomerDispatch();
// F10 of the goods-document and levelling windows: the report views DM and DD
// stood on the warehouse and the document, and the report window's print of
// it opened (kPrintGoodsDocumentCommand); false when either is not there.
bool PrintGoodsDocument(const QString& warehouse, qint64 document);
// The goods menu's twelve document commands.
void InstallGoodsDocumentCommands(TGlavnaF& main);
// Opens (or brings to the front) the window of the mode and sets it up.
TMatRobFaktF* OpenGoodsDocuments(TGlavnaF& main, const GoodsWindowMode& mode);
}

