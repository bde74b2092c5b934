#pragma once
// The change-document window "Knjizenje promena na osnovnim sredstvima": the
// headers of the year and their lines, a header frame whose panels follow the
// change kind, and an item frame chosen by the kind; from a new header it
// starts the opening balance ("007A") and the depreciation of all assets
// ("018").
#include <QWidget>
#include "assets/ChangeRules.h"

class QCloseEvent;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
namespace db {
class DataSource;
class Table;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class Panel;
class PushButton;
class SpeedButton;
}

// The header: linked document, basic data, financing source and partner.
class TfreOsnovnaSredstvaDokumentGla : public QWidget {
    Q_OBJECT
public:
    TfreOsnovnaSredstvaDokumentGla(db::DataSource* headers, QWidget* parent);
    ui::Panel *pnlVezni, *pnlOsnovni, *pnlIzvor, *pnlKomitent;
    ui::DBEdit *edBrojDokumenta, *edOpis, *edPromena, *edDatum, *edBrojKnjizenja, *edBroj, *edIzvor, *edKomitent;
    ui::PushButton *btnPrihvati, *btnOdustani;
    ui::SpeedButton *btnIzvor, *btnKomitent;
    // Shows the panels of the kind and fits the height to them.
    void ShowPanelsOf(assets::Book book, const QString& kind);
};

// An item frame (1 to 9) over the lines; the small inventory's frames leave
// out what its book does not keep.
class TfreOsnovnaSredstvaDokumentiStavke : public QWidget {
    Q_OBJECT
public:
    TfreOsnovnaSredstvaDokumentiStavke(int number, assets::Book book, db::DataSource* lines, QWidget* parent);
    int number() const { return m_number; }
    ui::SpeedButton *btnSredstvo = nullptr, *btnMesto = nullptr;
    // The visibility rules of the place and of the activation date.
    void Refresh();

private:
    int m_number;
    assets::Book m_book;
    db::DataSource* m_lines;
    QList<QWidget*> m_placeCode, m_date;
};

class TfrmOsnovnaSredstvaDokumenti : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOsnovnaSredstvaDokumenti(QWidget* parent = nullptr);
    ~TfrmOsnovnaSredstvaDokumenti() override;

    // The frame number of a change kind's lines (0: no frame for the kind).
    static int FrameOf(assets::Book book, const QString& kind);

    void EnableBrowseControls(bool enable);
    void EnableHeaderControls(bool enable);
    void EnableItemControls(bool enable);
    void CreateItemFrame(int kind);
    void ChooseItemFrame();

    void btnNoviClick();
    void btnIzmeniClick();
    void btnObrisiClick();
    void HeaderPrihvatiClick();
    void HeaderOdustaniClick();
    void ItemNoviClick();
    void ItemObrisiClick();
    void ItemPrihvatiClick();
    void ItemOdustaniClick();
    void ItemPovratakClick();
    void AssetPickerClick();
    void PlacePickerClick();
    void SearchChange();

    ui::Panel *pnlSearch, *pnlBrowse, *pnlItemButtons;
    QComboBox* cmbSearch;
    QLineEdit* edSearch;
    ui::PushButton *btnNovi, *btnIzmeni, *btnObrisi, *btnPovratak, *btnPrenos;
    ui::PushButton *btnStavkaNovi, *btnStavkaObrisi, *btnStavkaPrihvati, *btnStavkaOdustani, *btnStavkaPovratak;
    ui::DBNavigator *DBNavigator1, *DBNavigator2;
    QTabWidget* PageControl1;
    ui::DBGrid *DBGrid1, *DBGrid2;
    TfreOsnovnaSredstvaDokumentGla* freOsnovnaSredstvaDokumentGla1;
    QWidget* pnlItems;
    TfreOsnovnaSredstvaDokumentiStavke* freRadni = nullptr;
    db::DataSource *GlaS, *StavkeS;

protected:
    TfrmOsnovnaSredstvaDokumenti(assets::Book book, QWidget* parent);
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void itemStateChange();
    void pickHeader(const QString& caption, const QString& mode, const QString& field);
    void openingBalance(qint64 header);
    void depreciateAll(qint64 header);
    db::Table& headers() const;
    db::Table& lines() const;

    assets::Book m_book;
    bool m_itemEditing = false;
    bool m_browsing = true;
};

// The small inventory's change documents ("Knjizenje promena inventara").
class TfrmSIDokument : public TfrmOsnovnaSredstvaDokumenti {
    Q_OBJECT
public:
    explicit TfrmSIDokument(QWidget* parent = nullptr);
};
