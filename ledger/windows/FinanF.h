#pragma once
// The general-ledger journal window: browse and search the entries of the
// year, key an entry's header and its lines, lock, delete or reverse entries.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class DataSource;
class Dataset;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class KeyPreview;
class Notebook;
class Panel;
class PushButton;
class SpeedButton;
}

class TFinanF : public QWidget {
    Q_OBJECT
public:
    explicit TFinanF(QWidget* parent = nullptr);
    ~TFinanF() override;

    // Set up by the menu command after the window is created.
    void Prepare();

    void EnableBrowseControls(bool on);
    void EnableHeaderControls(bool on);
    void EnableLineControls(bool on);
    void ArrangeLockButtons();
    // Reverses the current (locked) entry by a new entry dated `date`; all or
    // nothing. False when it was refused.
    bool ReverseEntry(const QDate& date);

    void ComboBox1Change();
    void Edit1Change();
    void ComboBox2Change();
    void CheckBox1Click();
    void BitBtn1Click();    // Novi
    void BitBtn2Click();    // Izmeni
    void BitBtn4Click();    // Obriši / Storno
    void Button2Click();    // Zakljucaj nalog
    void BitBtn7Click();    // header Prihvati
    void BitBtn9Click();    // header Odustani
    void BitBtn11Click();   // line Novi
    void BitBtn12Click();   // line Obriši
    void BitBtn13Click();   // line Prihvati
    void BitBtn14Click();   // line Odustani
    void BitBtn15Click();   // line Povratak
    void GoreSDataChange();

    db::DataSource* GoreS;
    db::DataSource* DoleS;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QComboBox* ComboBox2;
    QCheckBox* CheckBox1;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn4, *Button2, *BitBtn6;
    ui::DBNavigator* DBNavigator1;
    ui::Notebook* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::Panel* Panel2;
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4;
    QLabel* NazivDokumenta;
    ui::PushButton *BitBtn7, *BitBtn9;
    ui::Panel* Panel3;
    ui::DBEdit *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10, *DBEdit11, *DBEdit12, *DBEdit13,
        *DBEdit14, *DBEdit18;
    QLabel *NazivKonta, *NazivVrste, *NazivAnalitike, *NazivIzvora, *NazivPodizvora, *NazivPodekonomske;
    QGroupBox* GroupBox1;
    ui::DBEdit *DBEdit15, *DBEdit16, *DBEdit17;
    ui::DBNavigator* DBNavigator2;
    ui::SpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton5, *SpeedButton6, *SpeedButton7,
        *SpeedButton8;
    void SpeedButton1Click();   // account
    void SpeedButton2Click();   // kind of entry
    void SpeedButton3Click();   // analytic, by the line's kind
    void SpeedButton4Click();   // analytic card of the linked document
    ui::SpeedButton* SpeedButton4;
    void SpeedButton5Click();   // kind of analytics
    void SpeedButton6Click();   // financing source
    void SpeedButton7Click();   // financing sub-source
    void SpeedButton8Click();   // sub-economic classification
    ui::PushButton *BitBtn11, *BitBtn12, *BitBtn13, *BitBtn14, *BitBtn15;
    QPushButton *Button1, *BitBtn3, *BitBtn5;   // Uvoz podataka, Import, Import plata
    void Button1Click();
    void BitBtn3Click();
    void BitBtn5Click();
    void ArrangeImportButtons();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void relocate(qint64 record);
    void clearUnbalanced();
    void focusBrowse();
    void showNames();
    void fieldExit(QObject* field);
    void runImport(int format);
    bool pick(const QString& caption, const QString& mode, db::Dataset& target, const QString& field);
    QList<QString> m_kinds;
    QList<QWidget*> m_headerOrder, m_lineOrder;
    QString m_savedSearch;
    ui::KeyPreview* m_keys = nullptr;
};
