#pragma once
// The windows of outgoing invoices (TRacuniF: "Popis racuna" and the sale of
// fixed assets "Popis racuna osnovnih sredstava") and of advance invoices
// (TProfaktF: "Popis avansnih izlaznih racuna", and the advance picker
// "Popis predracuna"). Both list their headers above the current one's lines,
// and enter a header, then (on invoices) its deducted advances, then its
// lines; the rules are the invoices' data module's.
#include <optional>
#include <QWidget>

class QComboBox;
class QEventLoop;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QTabBar;
class QLineEdit;
class QVBoxLayout;
class TGlavnaF;

namespace db {
class DataSource;
class Table;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class Frame;
class Notebook;
class Panel;
class PushButton;
class SpeedButton;
}

namespace commerce {

class TRacuniDM;

// What the two windows share: the list, the header segment and the lines segment.
class TInvoiceListF : public QWidget {
    Q_OBJECT
public:
    enum class State { Browsing, Header, Advances, Lines };
    State CurrentState() const { return m_state; }

    void BitBtn1Click();    // Novi
    void BitBtn2Click();    // Izmeni
    void BitBtn4Click();    // Obriši
    void BitBtn7Click();    // Evidentiranje placanja
    void Edit1Change();     // search
    void HeaderAccept();    // Prihvati
    void HeaderCancel();    // Odustani
    void LineNew();
    void LineDelete();
    void LineAccept();
    void LineCancel();
    void LinesBack();       // Povratak of the lines

    db::DataSource* GoreSource;     // headers
    db::DataSource* DoleSource;     // lines
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn4, *BitBtn6, *BitBtn8;   // Novi, Izmeni, Obriši, Povratak, Prenos
    ui::DBNavigator* DBNavigator1;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QTabBar* TabBar1;               // the pages of PageControl1, chosen while browsing
    ui::Notebook* PageControl1;
    ui::DBGrid *DBGrid1, *DBGrid2;   // headers, lines of the current header
    // the header segment
    ui::Frame* HeaderFrame;
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5;   // date, number, due date, partner, name
    ui::DBEdit *DBEdit6, *DBEdit7, *DBEdit8;                       // address, PIB, public-sector code
    ui::DBEdit *DBEdit9, *DBEdit10, *DBEdit11;                     // currency, its name, rate
    ui::DBEdit *DBEdit12, *DBEdit13, *DBEdit14;                    // description, sub-economic class and name
    ui::DBEdit *DBEdit15, *DBEdit16, *DBEdit17, *DBEdit18;         // class 4, name, class 2, name
    ui::DBMemo *DBMemo1, *DBMemo2;                                 // texts before and after the lines
    ui::SpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
    ui::PushButton *HeaderPrihvati, *HeaderOdustani;
    // the lines segment
    ui::Frame* LinesFrame;
    ui::DBEdit *LineCode, *LineName, *LineQuantity, *LineUnit, *LinePrice, *LineAmount, *LineNote, *LinePriceVat,
        *LineRate, *LineAmountVat;
    QLabel* LineCodeLabel;
    ui::SpeedButton *LineArticle, *LineTax;   // the article picker; the tax-rate picker of a sale of fixed assets
    ui::PushButton *LinesNovi, *LinesObrisi, *LinesPrihvati, *LinesOdustani, *LinesPovratak;
    ui::DBNavigator* DBNavigator2;
    ui::DBGrid* DBGrid3;
    ui::PushButton* BitBtn7;        // Evidentiranje placanja

protected:
    TInvoiceListF(bool advance, QWidget* parent);
    TRacuniDM& dm() const;
    db::Table& headers() const;
    db::Table& lines() const;
    void setState(State s);
    void showPage(int page);   // 0 the table, 1 one header
    virtual void stateChanged() {}
    virtual void headerAccepted() = 0;
    void headerMoved();
    void closeEvent(QCloseEvent* e) override;
    void redLeaveButtons();
    virtual void resetRedMarks();
    QGridLayout* headerGrid() const { return m_headerGrid; }
    int m_headerRowOfDispatch = 0;       // the row of the header grid kept for the dispatch
    QVBoxLayout* m_segments = nullptr;   // header, advances, lines, top to bottom
    QHBoxLayout* m_linePickers = nullptr;

private:
    void pickPartner();
    void pickArticle();
    void pickClass();
    void pickText(bool before);
    void pickAccount(bool class4);
    bool m_advance;
    State m_state = State::Browsing;
    QGridLayout* m_headerGrid = nullptr;
    QWidget* m_single = nullptr;
    QScrollArea* m_scroll = nullptr;
};

class TRacuniF : public TInvoiceListF {
    Q_OBJECT
public:
    explicit TRacuniF(QWidget* parent = nullptr);
    // Set up by the opener of the sale of fixed assets.
    void MakeFixedAssetSale();
    bool FixedAssetSale() const { return m_assets; }

    void AdvanceNew();
    void AdvanceDelete();
    void AdvanceAccept();
    void AdvanceCancel();
    void AdvanceContinue();   // "Nastavi" / "Povratak"
    void PickAdvance();
    void PickDispatch();      // the customer dispatch the invoice is made from

    db::DataSource* SredinaSource = nullptr;
    ui::Frame* AdvancesFrame = nullptr;
    ui::DBEdit *AdvanceNumber = nullptr, *AdvanceText = nullptr;
    ui::SpeedButton* AdvancePicker = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    ui::PushButton *AdvancesNovi = nullptr, *AdvancesObrisi = nullptr, *AdvancesPrihvati = nullptr,
                   *AdvancesOdustani = nullptr, *AdvancesNastavi = nullptr;
    ui::DBEdit *DBEdit19 = nullptr, *DBEdit20 = nullptr;   // dispatch number and its text
    ui::SpeedButton* DispatchPicker = nullptr;

protected:
    void headerAccepted() override;
    void stateChanged() override;
    void resetRedMarks() override;

private:
    void pickAsset();
    void pickTaxRate();
    ui::SpeedButton* LineAsset = nullptr;
    bool m_assets = false;
};

class TProfaktF : public TInvoiceListF {
    Q_OBJECT
public:
    explicit TProfaktF(QWidget* parent = nullptr);
    // The advance picker of the invoice window: "Prenos" shown; the number of
    // the advance invoice chosen, none when closed otherwise (0 on an empty list).
    std::optional<qint64> PickModal();
    void BitBtn8Click();   // Prenos

protected:
    void headerAccepted() override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QEventLoop* m_loop = nullptr;
    std::optional<qint64> m_picked;
    QString m_keptSearch;
};

// The menu commands of the invoices, the advance invoices and the register.
void InstallOutgoingInvoiceCommands(TGlavnaF& main);

} // namespace commerce
