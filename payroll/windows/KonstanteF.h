#pragma once
// The window of the calculation constants: the payroll constants of a month
// with the posting accounts of the options record (payroll mode), the contract
// constants row (contract mode), or one stored copy of the constants shown
// read-only (viewing mode); the copy of the previous month's row.
#include <QWidget>

class QComboBox;
class QTabWidget;
class TGlavnaF;
namespace db {
class DataSource;
class Dataset;
}
namespace ui {
class DBCheckBox;
class DBEdit;
class Frame;
class Notebook;
class Panel;
class PushButton;
}
class QLabel;

namespace payroll {

class TKonstanteF : public QWidget {
    Q_OBJECT
public:
    explicit TKonstanteF(QWidget* parent = nullptr);

    static constexpr const char* kPayrollCaption = "Konstante za obracun zarada";
    static constexpr const char* kContractCaption = "Konstante za obracun autorskih honorara";
    static constexpr const char* kRevaluationCaption = "Stope revalorizacija za osnovna sredstva";

    void SetPayrollMode();
    void SetContractMode();
    // The fixed assets' revaluation coefficients of the active year (the row
    // "Konstante" "rev" of the firm, made when a value is first typed).
    void SetRevaluationMode(db::Dataset& rates);
    // Read-only over the current row of Konst (the caller has located it).
    void SetViewingMode();

    void ComboBox1Change();
    void BitBtn1Click();    // "Prepis iz prethodnog meseca"
    void BitBtn7Click();    // "Prihvati"
    void BitBtn8Click();    // "Obriši"
    void BitBtn9Click();    // "Odustani"
    void Frame161Button1Click();   // "Izracunaj bruto"
    void Frame161DBCheckBox9Click();
    // An account lookup button (component name "SpeedButtonN") of a posting tab.
    void AccountLookup(const QString& button, bool contract);

    bool readOnly() const { return m_readOnly; }
    // Shows the window as a modal dialog until it closes.
    void ShowModal();

    db::DataSource* UniverSource;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn7, *BitBtn8, *BitBtn9, *BitBtn10, *BitBtn11;
    ui::Panel* Panel2;
    QComboBox* ComboBox1;
    ui::Panel* Panel3;
    ui::PushButton* BitBtn1;
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
    ui::Notebook* Notebook1;
    ui::Frame* Frame161;
    ui::Frame* Frame211;
    ui::Frame* Frame191;
    ui::Frame* Frame51;
    ui::Frame* Frame291;
    ui::Frame* FrameRev;
    ui::PushButton* Frame161Button1;
    ui::DBCheckBox* Frame161DBCheckBox9;
    QLabel* LabelMereVlade;
    ui::DBEdit* EditMereVlade;
    QWidget* GroupBox9;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildPayrollFrame();
    void buildContractFrame();
    void buildPostingTabs();
    void buildRevaluationFrame();
    void bindFrame(ui::Frame* frame, db::DataSource* source);
    void stateChange();
    void captionsNormal();
    db::Dataset* modeDataset() const;
    bool payroll() const;

    bool m_readOnly = false;
    db::DataSource* m_opcijeS = nullptr;
    int m_edits = 0;
    class QEventLoop* m_loop = nullptr;
};

// The menu commands: the payroll mode and the contract mode.
void OpenKonstanteZarada(TGlavnaF& main);
void OpenKonstanteAutori(TGlavnaF& main);
// The revaluation coefficients of fixed assets ("Stope revalorizacija za
// osnovna sredstva"), over the fixed assets' dataset of them.
void OpenRevaluationRates(TGlavnaF& main);
// The viewing mode on the stored copy konstRecord of a calculation; message 2083 when it is gone.
void ShowStoredKonstante(qint64 konstRecord);

} // namespace payroll
