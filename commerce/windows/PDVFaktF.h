#pragma once
// The incoming-invoice window: final invoices ("Ulazne fakture"), advance
// invoices ("Popis avansnih ulaznih racuna") and, modally, the picker of
// advance invoices ("Popis avansnih racuna"); the header, its VAT lines and
// the advances a final invoice settles, the payment date and the payment
// order. With the two dialogs it uses: the payment date (TfrmEvidPlac) and the
// payer's account (TfrmIzborRacuna).
#include <optional>
#include <QDate>
#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TGlavnaF;
namespace db {
class DataSource;
class Table;
}
namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBNavigator;
class DatePicker;
class Panel;
}
namespace commerce {
class TUlazRacDM;
}

// "Evidencija placanja": the payment date, today unless changed.
class TfrmEvidPlac : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEvidPlac(QWidget* parent = nullptr);
    std::optional<QDate> Execute();
    ui::DatePicker* DateTimePicker1;
    QPushButton *BitBtn1, *BitBtn2;
};

// "Izbor racuna": one of the firm's three accounts.
class TfrmIzborRacuna : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIzborRacuna(QWidget* parent = nullptr);
    // The firm's account for budget funds, own sources and special purposes,
    // in this order, three entries even when one is empty; the first chosen.
    void FillAccounts();
    std::optional<QString> Execute();
    QComboBox* ComboBox1;
    QPushButton *BitBtn1, *BitBtn2;
};

class TPDVFaktF : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Final, Advances, AdvancePicker };
    explicit TPDVFaktF(QWidget* parent = nullptr, Mode mode = Mode::Final);
    ~TPDVFaktF() override;

    // The caption decides the mode of a window the main window opened.
    void SetMode(Mode mode);
    Mode mode() const { return m_mode; }

    void NoviClick();
    void IzmeniClick();
    void ObrisiClick();
    void PrihvatiHeaderClick();
    void OdustaniHeaderClick();
    void LineNoviClick();
    void LinePrihvatiClick();
    void LineOdustaniClick();
    void LineObrisiClick();
    void LinkNoviClick();
    void LinkPrihvatiClick();
    void LinkOdustaniClick();
    void LinkObrisiClick();
    void LinesPovratakClick();
    void PaymentClick();
    void PaymentOrderClick();
    void AdvancePickerClick();
    void PrenosClick();
    void FilterClick();
    void SearchChanged();

    // The control groups.
    void SetBrowseMode(bool on);
    void EnableHeaderControls(bool on);
    void EnableLineControls(bool on);

    db::DataSource *GoreSource, *DoleSource, *DoleSource1;
    ui::Panel *Panel1, *PanelPayment, *PanelSearch;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtnPrenos;
    ui::DBNavigator* DBNavigator1;
    QTabWidget *PageControl1, *PageControl2;
    ui::DBGrid *DBGrid1, *DBGrid2, *DBGrid3;
    QWidget* HeaderGroup;
    ui::DBEdit *EditBroj, *EditDatum, *EditBrojUlaznog, *EditDospece, *EditPlacanje, *EditDobavljac, *EditNazivDob,
        *EditPIB, *EditNamena, *EditNazivNamene, *EditEk4, *EditEk4Naziv, *EditEk2, *EditEk2Naziv, *EditIzvor,
        *EditNazivIzvora, *EditPodizvor, *EditNazivPodizvora, *EditIznos, *EditOpis, *EditSvega;
    QLabel* LabelPlacanje;
    ui::DBComboBox *ComboVrsta, *ComboPodvrsta;
    ui::DBCheckBox* CheckPDV;
    QToolButton *SpeedDobavljac, *SpeedNamena, *SpeedEk4, *SpeedEk2, *SpeedIzvor, *SpeedPodizvor;
    QPushButton *BitBtnPrihvati, *BitBtnOdustani;
    // the VAT lines
    ui::DBEdit *EditPorez, *EditKomNaz, *EditIznosPor, *EditKlas, *EditNazivKlas;
    ui::DBCheckBox* CheckOdbitak;
    QLabel* LabelKlas;
    QToolButton *SpeedPorez, *SpeedKlas;
    ui::DBNavigator* DBNavigator2;
    QPushButton *LineNovi, *LineObrisi, *LinePrihvati, *LineOdustani;
    // the advance links
    QWidget* TabAvansi;
    ui::DBEdit* EditAvans;
    QToolButton* SpeedAvans;
    QPushButton *LinkNovi, *LinkObrisi, *LinkPrihvati, *LinkOdustani;
    QPushButton* BitBtnPovratakLines;
    QCheckBox* CheckBox1;
    QPushButton *BitBtnPlacanje, *BitBtnVirman;
    QComboBox* ComboSearch;
    QLineEdit* EditSearch;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    db::Table& headers() const;
    db::Table& lines() const;
    db::Table& links() const;
    void followHeader();
    void followLines();
    void followLinks();
    void followDeductible();
    void rebuildSubKinds();
    void applyKindFilter();
    QString kind() const;
    void resetColours();
    void pick(const QString& caption, const QString& mode, db::Table& target, const char* field, QWidget* focus = nullptr);
    bool m_lineMode = false;
    Mode m_mode = Mode::Final;
    commerce::TUlazRacDM* m_dm;
    QString m_picked;
};

namespace commerce {
// The menu commands: final invoices, advance invoices.
void OpenIncomingInvoices(TGlavnaF& main);
void OpenIncomingAdvances(TGlavnaF& main);
}
