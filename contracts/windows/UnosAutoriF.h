#pragma once
// The universal entry window of the contracts: a list of contract headers with
// their lines (TFrame24), and the editor of the mode: a contract calculation of
// one kind (TFrame22) or an other contract for the PPP form (TFrame30). The
// caption is the mode; each window keeps its own kind of contract, so windows
// of two kinds open at once never show or write each other's contracts.
#include <functional>
#include <QList>
#include <QString>
#include <QWidget>
#include "platform/ui/Widgets.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class TGlavnaF;

namespace db {
class DataSource;
class Dataset;
}
namespace ui {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBNavigator;
class KeyPreview;
class Notebook;
class Panel;
class PushButton;
class SpeedButton;
}

namespace contracts {

// The header list (top) and the lines of the current header (below).
class TFrame24 : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrame24(QWidget* parent = nullptr);
    ui::DBGrid* gridMaster;
    ui::DBGrid* gridChild;
};

// The line fields shared by the two editors: an edit with its name beside it
// and, where the code comes from a list, a picker button.
struct LineFieldRow {
    QLabel* label = nullptr;
    QWidget* editor = nullptr;
    ui::SpeedButton* button = nullptr;
    QLabel* name = nullptr;
};

// The editor of a contract calculation ("Unos Autori").
class TFrame22 : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrame22(QWidget* parent = nullptr);
    void Bind(db::DataSource* header, db::DataSource* lines);
    void ShowNames();

    // Header.
    QGroupBox* GroupBoxGl;
    ui::DBEdit *DBEditBroj, *DBEditDatumObracuna, *DBEditProcenat, *DBEditDatumIsplate, *DBEditOVP, *DBEditIzvor,
        *DBEditPodizvor;
    ui::DBComboBox* DBComboVrstaObracuna;
    QLabel *LabelProcenat, *LabelIzvor, *LabelPodizvor;
    ui::SpeedButton *SpeedButtonIzvor, *SpeedButtonPodizvor;
    ui::PushButton *BitBtnPrihvatiGl, *BitBtnOdustaniGl;
    // Totals of the calculation.
    QGroupBox* GroupBoxUkupno;
    QList<ui::DBEdit*> totals;
    // Line.
    QGroupBox* GroupBoxSt;
    ui::DBEdit *DBEditBrDok, *DBEditSifra, *DBEditKonto, *DBEditVrAnal, *DBEditAnalitika, *DBEditIznos,
        *DBEditBrUgovora, *DBEditPodekonom, *DBEditTroskovi;
    ui::DBComboBox* DBComboVrstaIsplate;
    ui::DBCheckBox *DBCheckPIO, *DBCheckUsluge;
    QLabel *LabelZaposleni, *LabelKonto, *LabelVrAnal, *LabelAnalitika, *LabelPodekonom, *LabelTroskovi;
    ui::SpeedButton *SpeedButtonSifra, *SpeedButtonKonto, *SpeedButtonVrAnal, *SpeedButtonAnalitika,
        *SpeedButtonPodekonom;
    ui::PushButton *BitBtnNovi, *BitBtnObrisi, *BitBtnPrihvati, *BitBtnOdustani, *BitBtnPovratak;
    ui::DBNavigator* DBNavigatorSt;
    // What each line came to, every line of the calculation at once.
    ui::DBGrid* gridStavke;
    QList<QWidget*> headerOrder, lineOrder;

private:
    db::DataSource* m_lines = nullptr;
};

// The editor of an other contract for the PPP form (page "5").
class TFrame30 : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrame30(QWidget* parent = nullptr);
    void Bind(db::DataSource* header, db::DataSource* lines);
    void ShowNames();

    QGroupBox* GroupBoxGl;
    ui::DBEdit *DBEditBroj, *DBEditDatumIsplate, *DBEditOpis;
    ui::PushButton *BitBtnPrihvatiGl, *BitBtnOdustaniGl;
    QGroupBox* GroupBoxSt;
    ui::DBEdit *DBEditBrDok, *DBEditSifra, *DBEditBrUgovora, *DBEditSVP, *DBEditBruto, *DBEditTroskovi,
        *DBEditOsnovica, *DBEditPorez, *DBEditPIO, *DBEditZdravstvo, *DBEditNeto;
    QLabel* LabelZaposleni;
    ui::SpeedButton* SpeedButtonSifra;
    ui::PushButton *BitBtnNovi, *BitBtnObrisi, *BitBtnPrihvati, *BitBtnOdustani, *BitBtnPovratak;
    ui::DBNavigator* DBNavigatorSt;
    ui::DBGrid* gridStavke;
    QList<QWidget*> headerOrder, lineOrder;

private:
    db::DataSource* m_lines = nullptr;
};

// The editor of the lines of a posting scheme (page "Knjizenja").
class TFrameKnj : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrameKnj(QWidget* parent = nullptr);
    void Bind(db::DataSource* lines);
    void ShowNames();

    QGroupBox* GroupBoxSt;
    ui::DBEdit *DBEditBroj, *DBEditKonto, *DBEditZatvaranje, *DBEditOpis;
    ui::DBComboBox* DBComboStavka;
    QLabel* LabelKonto;
    ui::SpeedButton* SpeedButtonKonto;
    ui::PushButton *BitBtnNovi, *BitBtnObrisi, *BitBtnPrihvati, *BitBtnOdustani, *BitBtnPovratak;
    ui::DBNavigator* DBNavigatorSt;
    ui::DBGrid* gridStavke;
    QList<QWidget*> lineOrder;

private:
    db::DataSource* m_lines = nullptr;
};

// The editor of a payment-order batch of the contracts and its orders (page "2").
class TFrameVir : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrameVir(QWidget* parent = nullptr);
    void Bind(db::DataSource* batch, db::DataSource* orders);
    void ShowNames();

    QGroupBox* GroupBoxGl;
    ui::DBEdit *DBEditBroj, *DBEditDatum, *DBEditSvrha, *DBEditDuznik, *DBEditRacunDuznik;
    ui::PushButton *BitBtnPrihvatiGl, *BitBtnOdustaniGl;
    QGroupBox* GroupBoxSt;
    ui::DBEdit *DBEditPartner, *DBEditIznos, *DBEditSifraPlacanja, *DBEditRacun, *DBEditPozivZaduz, *DBEditPozivOdobr;
    QLabel* LabelPartner;
    ui::PushButton *BitBtnNovi, *BitBtnObrisi, *BitBtnPrihvati, *BitBtnOdustani, *BitBtnPovratak;
    ui::DBNavigator* DBNavigatorSt;
    ui::DBGrid* gridStavke;
    QList<QWidget*> headerOrder, lineOrder;

private:
    db::DataSource* m_orders = nullptr;
};

// The editor of a fixed-asset change document (page "3"): the header with
// its pickers, the item with its asset and the current values of the asset
// in the register, and the two commands of the document.
class TFrameOS : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrameOS(QWidget* parent = nullptr);
    void Bind(db::DataSource* header, db::DataSource* items);
    void ShowNames();
    // The fields the change kind asks for (kinds "016", "012", "013",
    // "017"; "021"; any other).
    void ShowKind(const QString& kind);

    QGroupBox* GroupBoxGl;
    ui::DBEdit *DBEditDatum, *DBEditBrojKnjizenja, *DBEditBroj, *DBEditVrsta, *DBEditMesto, *DBEditVezni,
        *DBEditKomitent, *DBEditIzvor, *DBEditOpis, *DBEditNPM;
    ui::DBCheckBox* DBCheckAktiv;
    QLabel *LabelMesto, *LabelNPM, *LabelVrstaNaziv, *LabelMestoNaziv, *LabelKomitentNaziv, *LabelIzvorNaziv,
        *LabelNPMNaziv;
    ui::SpeedButton *SpeedButtonVrsta, *SpeedButtonMesto, *SpeedButtonKomitent, *SpeedButtonIzvor, *SpeedButtonNPM;
    ui::PushButton *BitBtnPrihvatiGl, *BitBtnOdustaniGl;
    QGroupBox* GroupBoxSt;
    ui::DBEdit *DBEditSifraOS, *DBEditKolicina, *DBEditNabVr, *DBEditOtpVr, *DBEditDatumAkt, *DBEditProcNabVr,
        *DBEditProcOtpVr, *DBEditProdVr;
    QLabel *LabelNazivOS, *LabelJM, *LabelNabVr, *LabelOtpVr, *LabelDatumAkt, *LabelProcNabVr, *LabelProcOtpVr;
    QGroupBox* GroupBoxTren;
    QLabel *LabelSadVrTren, *LabelNabVrTren, *LabelOtpVrTren;
    ui::SpeedButton* SpeedButtonSifraOS;
    ui::PushButton *BitBtnNovi, *BitBtnObrisi, *BitBtnPrihvati, *BitBtnOdustani, *BitBtnPovratak;
    ui::PushButton *BitBtn22, *BitBtn23;   // "Obracunaj", "Isknjizi"
    ui::DBNavigator* DBNavigatorSt;
    ui::DBGrid* gridStavke;
    QList<QWidget*> headerOrder, lineOrder;

private:
    db::DataSource *m_header = nullptr, *m_items = nullptr;
};

// What the fixed assets (listed after the contracts) give the form's
// fixed-asset mode: the calculation and the write-off of a document (by its
// Record; the text of a refusal, empty when booked) and the print of F10.
struct FixedAssetCommands {
    std::function<QString(qint64 document)> calculate, writeOff;
    std::function<void()> print;
};

class TUnosAutoriF : public QWidget {
    Q_OBJECT
public:
    explicit TUnosAutoriF(QWidget* parent = nullptr);
    ~TUnosAutoriF() override;

    // Set up by the opener for the mode of the caption: "autor", "delo",
    // "angazovanje", "ppp", "knjizenja" (the lines of the posting schemes) or
    // a payment-order mode of a kind ("virmani autor", "virmani delo",
    // "virmani angazovanje": the batches of the kind's contract calculations).
    void Prepare(const QString& kind);
    QString Kind() const { return m_kind; }
    bool ContractMode() const;
    bool PppMode() const;
    bool SchemeMode() const;
    bool OrderMode() const;
    // The batch kind ("Vrsta") of the payment-order mode.
    QString OrderKind() const;
    // The fixed-asset mode ("Knjizenje promena na osnovnim sredstvima"): the
    // change documents OSGla with their items OSStavke.
    void PrepareFixedAssets(const FixedAssetCommands& commands);
    bool FixedAssetMode() const;

    void EnableBrowseControls(bool enable);
    void EnableMasterControls(bool enable);
    void EnableDetailControls(bool enable);
    void ShowCostFields();

    void buttonNoviClick();
    void buttonIzmeniClick();
    void buttonObrisiClick();
    void comboFilterChange();
    void editFilterChange();
    void goreSDataChange();
    void UniverDSStateChange();
    void Action1Execute();   // F10
    void Action2Execute();   // F9
    void Action3Execute();   // Ctrl+U
    void Action4Execute();   // Ctrl+D
    // The context menu of the header list.
    void Promenedatumplacanja1Click();
    void Promenidatumisplate1Click();
    void Kreirajduplikatugovora1Click();

    // Header and line buttons of the editor of the mode.
    void headerAccept();
    void headerCancel();
    void lineNew();
    void lineDelete();
    void lineAccept();
    void lineCancel();
    void lineBack();

    // Pickers of the contract editor.
    void pickPerson();
    void pickAccount();
    void pickKindOfAnalytics();
    void pickAnalytic();
    void pickSubClassification();
    void pickSource();
    void pickSubSource();

    // The fixed-asset mode: "Obracunaj", "Isknjizi", the items' "Povratak".
    void BitBtn22Click();
    void BitBtn23Click();
    void osLineBack();

    db::DataSource* goreS;
    db::DataSource* UniverDS;
    QLabel* Label1;   // "Trazi:"
    QComboBox* comboFilter;
    QLineEdit* editFilter;
    ui::Panel* PanelTop;
    ui::PushButton *buttonNovi, *buttonIzmeni, *buttonObrisi, *buttonPovratak;
    ui::DBNavigator* navigator;
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    ui::Notebook* NotebookGrid;
    ui::Notebook* NotebookPolja;
    TFrame24* Frame241;
    TFrame22* Frame221;
    TFrame30* Frame301;
    TFrameKnj* FrameKnj1;
    TFrameVir* FrameVir1;
    TFrameOS* FrameOS1;
    ui::SpeedButton* SpeedButtonPretraga;   // the change kind searched for
    QMenu* PopupMenu1;
    QAction *Promenedatumplacanja1, *Promenidatumisplate1, *Kreirajduplikatugovora1;
    QAction *Action1, *Action2, *Action3, *Action4;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    db::Dataset& headers() const;
    db::Dataset& lines() const;
    void changeDate(const QString& column, const QString& caption);
    void applyKind();
    void prepareSchemes();
    void prepareOrders(const QString& kind);
    void applyOrderFilter();
    void printOrders(bool laser);
    ui::PushButton* headerButton(bool accept) const;
    QList<QWidget*> editorHeaderOrder() const;
    QWidget* firstLineEdit() const;
    bool keyedElsewhere() const;
    bool pick(const QString& caption, const QString& mode, db::Dataset& target, const QString& field);
    QList<QWidget*> headerControls() const;
    QList<QWidget*> lineControls() const;
    ui::PushButton* lineButton(int i) const;   // Novi, Obriši, Prihvati, Odustani, Povratak
    QList<QWidget*> headerOrder() const;
    QList<QWidget*> lineOrder() const;
    db::DataSource *m_contractHeads = nullptr, *m_contractLines = nullptr;
    db::DataSource *m_schemeHeads = nullptr, *m_schemeLines = nullptr;
    db::DataSource *m_orderHeads = nullptr, *m_orderLines = nullptr;
    db::DataSource *m_osHeads = nullptr, *m_osLines = nullptr;
    void osSearch(bool leaving);
    void osShowDocument();
    void osPickSearchKind();
    void osPick(const QString& caption, const QString& mode, bool item, const QString& field);
    qint64 osCurrentDocument() const;
    FixedAssetCommands m_osCommands;
    qint64 m_osCalculated = 0;   // the document "Isknjizi" writes off
    QString m_kind;
    bool m_yearLocked = false;   // opened while the year is locked
    bool m_masterOn = false;
    bool m_detailOn = false;
};

// The menu commands of the entry window.
void OpenContractEntry(TGlavnaF& main, const QString& kind);
// The fixed-asset mode, caption "Knjizenje promena na osnovnim sredstvima".
TUnosAutoriF* OpenFixedAssetEntry(TGlavnaF& main, const FixedAssetCommands& commands);
QString EntryCaption(const QString& kind);
// The entry of the lines of the posting schemes ("Knjizenja").
void OpenPostingSchemeEntry(TGlavnaF& main);
// "Virmani" > "Ispis virmana" of a contract menu: the payment orders of the
// contract kind (`kind` "autor", "delo" or "angazovanje").
void OpenContractOrderReview(TGlavnaF& main, const QString& kind);

} // namespace contracts
