#pragma once
// The loans of permanent employees repaid by deductions from pay ("Popis
// odobrenih kredita"): search by code, creditor account or loan number, the
// repaid loans shown on request, one loan edited at a time.
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TfrmKadrZapoKred : public QWidget {
    Q_OBJECT
public:
    explicit TfrmKadrZapoKred(QWidget* parent = nullptr);

    void FormActivate();
    void FormDeactivate();
    void cmbFilterChange();
    void edFilterChange();
    void chbFilterClick();
    void btnNoviClick();
    void btnIzmeniClick();
    void btnObrisiClick();
    void btnPrihvatiClick();
    void btnOdustaniClick();
    void btnPovratakClick();
    void btnKredClick();        // creditor picker
    void btnValClick();         // currency picker
    void SpeedButton3Click();   // debtor picker
    void DBComboBox1Change();   // source of instalments
    void dsGoreSourceStateChange();

    ui::DataSource* dsGoreSource;
    QComboBox* cmbFilter;
    QLineEdit* edFilter;
    QCheckBox* chbFilter;
    ui::PushButton* btnNovi;
    ui::PushButton* btnIzmeni;
    ui::PushButton* btnObrisi;
    ui::PushButton* btnPovratak;
    ui::PushButton* btnPrihvati;
    ui::PushButton* btnOdustani;
    ui::DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::Panel* pnlFilter;
    ui::DBEdit* edZaposleni;
    ui::DBEdit* edKreditor;
    ui::DBEdit* edValuta;
    ui::DBEdit* edUkupno;
    ui::DBEdit* edKurs;
    ui::DBEdit* edRata;
    ui::DBEdit* edOstalo;
    ui::DBEdit* edPreostaloRata;
    ui::DBComboBox* DBComboBox1;   // Obracun_iz
    ui::DBComboBox* cbDeo;
    QLabel* lblUkupno;
    QList<QWidget*> instalmentRows;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    bool pick(const QString& caption, const QString& mode, const QString& field);
    QString m_savedFilter;
    bool m_watching = false;
};
