#pragma once
// The cash-desk window: the sheets of a cash desk in the upper half, the
// receipts and payouts of the current sheet in the lower half, each with its
// buttons, grid and single-record page; the analytics prompt of an item, its
// cheques in the cheque cash desk, the running balance of the sheet, the
// sheet's voucher draft and the printouts (F10). The caption is the mode:
// "Blagajnicki dnevnik - uplatnice i isplatnice" or "Blagajna cekova".
#include <QWidget>
#include "platform/core/Currency.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class TGlavnaF;

namespace db {
class DataSource;
class Dataset;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class DBRadioGroup;
class KeyPreview;
class Notebook;
class Panel;
class PushButton;
class SpeedButton;
}

namespace payments {

class TBlagajnaDM;

class TBlagF : public QWidget {
    Q_OBJECT
public:
    explicit TBlagF(QWidget* parent = nullptr);
    ~TBlagF() override;

    // Set up by the menu command: the cheque cash desk or the main one.
    void Prepare(bool cheques);
    bool Cheques() const { return m_cheques; }

    // ---- sheet commands
    void BitBtn1Click();    // Novi
    void BitBtn2Click();    // Izmeni
    void BitBtn3Click();    // Prihvati
    void BitBtn4Click();    // Obriši
    void BitBtn5Click();    // Odustani
    void BitBtn6Click();    // Povratak
    void SpeedButton1Click();   // the cash desk
    void Edit2Change();     // sheet search
    // ---- item commands
    void BitBtn7Click();    // Novi
    void BitBtn8Click();    // Izmeni
    void BitBtn9Click();    // Prihvati
    void BitBtn10Click();   // Obriši
    void BitBtn11Click();   // Odustani
    void SpeedButton4Click();   // the change kind
    void SpeedButton2Click();   // the analytics prompt's kind
    void SpeedButton3Click();   // the analytics prompt's analytic
    void SpeedButton6Click();   // the item's cheques
    void Edit1Change();     // item search
    void ComboBox1Change();
    // ---- other
    void BitBtn12Click();   // Pregled analitike
    void BitBtn13Click();   // Pravljenje temeljnice
    void F10();

    // The analytics prompt (the slot it is on, -1 when released).
    void PromptNextAnalytic();
    int PromptSlot() const { return m_slot; }
    bool AnalyticsComplete() const { return m_complete; }
    // The balance shown: before the sheet, receipts, payouts, balance now,
    // with the item being keyed counted as typed.
    struct Balance {
        core::Currency opening, receipts, payouts, closing;
    };
    Balance ShownBalance() const;

    db::DataSource* BlagGlavaS;
    db::DataSource* blagstavkes;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    ui::DBNavigator* DBNavigator1;
    QComboBox* ComboBox2;
    QLineEdit* Edit2;
    ui::Notebook* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6;
    ui::SpeedButton* SpeedButton1;
    ui::Panel* Panel2;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLabel* Label20;        // the item search text kept while the window is inactive
    ui::PushButton *BitBtn7, *BitBtn8, *BitBtn9, *BitBtn10, *BitBtn11;
    ui::DBNavigator* DBNavigator2;
    ui::Notebook* PageControl2;
    ui::DBGrid* DBGrid2;
    ui::DBRadioGroup* DBRadioGroup1;
    ui::DBEdit *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit17, *DBEdit18, *DBEdit19;
    QLabel* Label12;        // "Dinarska protivvrednost:" / "Unos cekova"
    QLabel* LabelSrk;       // currency short name
    ui::SpeedButton *SpeedButton4, *SpeedButton6;
    // The analytics prompt.
    QLabel* Label13;        // red bold caption
    QLabel *Label14, *Label15;   // "Vrsta analitike:", "Analitika:"
    ui::DBEdit *DBEdit13, *DBEdit14, *DBEdit15, *DBEdit16, *DBEdit20;
    ui::SpeedButton *SpeedButton2, *SpeedButton3;
    // The balance of the sheet.
    QLabel *LabelPrethodni, *LabelUplate, *LabelIsplate, *LabelSaldo;
    ui::PushButton *BitBtn12, *BitBtn13;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TBlagajnaDM& dm() const;
    void updateStates();
    void sheetMoved();
    void showBalance();
    void bindPrompt(int slot);
    void hidePrompt();
    void releasePrompt();
    void clearAnalytics(bool onlyFilled);
    bool refuseWhileEditing(bool itemOnly);
    void activate();
    void deactivate();
    bool m_cheques = false;
    int m_slot = -1;
    bool m_complete = false;
    bool m_active = false;
    bool m_newItem = false;
    QMdiArea* m_area = nullptr;
    ui::KeyPreview* m_keys = nullptr;
};

// The cash-desk menu commands of the window.
void OpenCashDesk(TGlavnaF& main, bool cheques);

} // namespace payments
