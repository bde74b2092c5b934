/*
 * Declares a window with a master and a detail side: two data sources, two grids, two navigators
 * and two groups of edit fields. The header record and its lines have separate handlers for new,
 * accept, cancel and delete, and separate switches that enable their controls. Tables are handed
 * out by reference through two private accessors.
 */
#pragma once
// "Evidenija dnevnih izvestaja maloprodaje (Z-izvestaja)": the daily retail
// reports of the year with their VAT by tax.
#include <QWidget>

// Pointers and references need no complete type, so these declarations keep the widget and
// database headers out of files that include this one.
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TGlavnaF;
namespace db {
class DataSource;
class Table;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class Panel;
}
namespace commerce {
class TMpRacDM;
}

class TfrmZIzvestaj : public QWidget {
    Q_OBJECT
public:
    explicit TfrmZIzvestaj(QWidget* parent = nullptr);

    // These are plain member functions outside a slots section, so connect them by member pointer;
    // the string form with SLOT() would not find them.
    void NoviClick();
    void IzmeniClick();
    void ObrisiClick();
    void PrihvatiClick();
    void OdustaniClick();
    void LineNoviClick();
    void LinePrihvatiClick();
    void LineOdustaniClick();
    void LineObrisiClick();
    void LinesPovratakClick();

    void SetBrowseMode(bool on);
    void EnableHeaderControls(bool on);
    void EnableLineControls(bool on);

    db::DataSource *GoreSource, *DoleSource;
    ui::Panel* Panel1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;
    ui::DBNavigator *DBNavigator1, *DBNavigator2;
    QTabWidget *PageControl1, *PageControl2;
    ui::DBGrid *DBGrid1, *DBGrid2;
    QWidget *HeaderGroup, *LineGroup;
    ui::DBEdit *EditKasa, *EditDatum, *EditBroj, *EditObjekat, *EditNazivObjekta, *EditVrednost;
    ui::DBEdit *EditPorez, *EditNazivPoreza, *EditIznos;
    QToolButton *SpeedObjekat, *SpeedPorez;
    QPushButton *BitBtnPrihvati, *BitBtnOdustani, *LineNovi, *LineObrisi, *LinePrihvati, *LineOdustani, *BitBtnPovratakLines;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    db::Table& reports() const;
    db::Table& lines() const;
    void followLines();
    void resetColours();
    commerce::TMpRacDM* m_dm;
};

namespace commerce {
void OpenRetailReports(TGlavnaF& main);
}
