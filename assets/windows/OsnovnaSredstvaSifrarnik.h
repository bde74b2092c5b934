#pragma once
// The asset register window "Spisak osnovnih sredstava" and its small-inventory
// twin "Spisak inventara": browse, search, new, edit and delete the register's
// rows, with the current asset's state of the year on the card; also the
// modal picker of an asset or item for the change documents.
#include <optional>
#include <QWidget>
#include "assets/ChangeRules.h"

class QCloseEvent;
class QComboBox;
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
class Frame;
class Panel;
class PushButton;
class SpeedButton;
}

// The card of the current asset (Pojedinacni prikaz).
class TfreOsnovnaSredstvaSifrarnik : public QWidget {
    Q_OBJECT
public:
    TfreOsnovnaSredstvaSifrarnik(db::DataSource* register_, db::DataSource* state, assets::Book book, QWidget* parent);
    ui::DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *edNaziv, *edTip, *edGrupa, *edInvBroj, *edIzvor;
    ui::SpeedButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
};

class TfrmOsnovnaSredstvaSifrarnik : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOsnovnaSredstvaSifrarnik(QWidget* parent = nullptr);
    ~TfrmOsnovnaSredstvaSifrarnik() override;

    // The register window run as a modal picker: the code of the row chosen
    // with "Prenos", nothing when left.
    static std::optional<QString> Pick(assets::Book book, QWidget* parent = nullptr);

    ui::Panel *pnlSearch, *Panel1;
    QComboBox* cmbSearch;
    QLineEdit* edSearch;
    ui::PushButton *btnNovi, *btnIzmeni, *btnPrihvati, *btnObrisi, *btnOdustani, *btnPovratak, *btnPrenos;
    ui::DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    TfreOsnovnaSredstvaSifrarnik* freOsnovnaSredstvaSifrarnik1;
    db::DataSource *UniverSource, *StanjeS;

    void btnNoviClick();
    void btnIzmeniClick();
    void btnPrihvatiClick();
    void btnObrisiClick();
    void btnOdustaniClick();
    void btnPrenosClick();
    void DBGrid1DblClick();
    void edSearchChange();

protected:
    TfrmOsnovnaSredstvaSifrarnik(assets::Book book, QWidget* parent);
    void closeEvent(QCloseEvent* e) override;

private:
    void build();
    void stateChange();
    void pick(const QString& caption, const QString& mode, const QString& field);
    db::Table* registar() const;

    assets::Book m_book;
    bool m_picking = false;
    QString m_picked;
};

class TfrmSitanInventarSifrarnik : public TfrmOsnovnaSredstvaSifrarnik {
    Q_OBJECT
public:
    explicit TfrmSitanInventarSifrarnik(QWidget* parent = nullptr);
};
