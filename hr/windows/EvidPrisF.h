#pragma once
// The attendance, service and union-membership window: for one permanent
// employee after another, the attendance of a payroll month, the earlier
// employments with the service totals, or the union memberships. One class
// serves the three commands; the caption is its identity and SetMode its mode.
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TEvidPrisF : public QWidget {
    Q_OBJECT
public:
    explicit TEvidPrisF(QWidget* parent = nullptr);

    enum Mode { Attendance = 0, Service = 1, Unions = 2 };
    // The opening command's set-up: the page, the detail dataset, the panels,
    // the search field reset to its first entry; attendance applies the month.
    void SetMode(Mode mode);
    Mode mode() const { return m_mode; }

    void Edit1Change();       // search text
    void ComboBox1Change();   // search field
    void ComboBox2Change();   // month
    void BitBtn1Click();      // Novi
    void BitBtn2Click();      // Izmeni
    void BitBtn3Click();      // Prihvati
    void BitBtn4Click();      // Obriši
    void BitBtn5Click();      // Odustani
    void BitBtn6Click();      // Povratak
    void UniverSourceStateChange();
    void UniverSourceDataChange();
    void SpeedButton5Click();   // union picker

    ui::DataSource* ZaposleniStalS;
    ui::DataSource* UniverSource;
    QComboBox* ComboBox1;   // search field
    QLineEdit* Edit1;       // search text
    QLabel* Label20;        // the search text kept while the window is inactive (hidden)
    ui::Panel* Panel4;      // month
    QComboBox* ComboBox2;
    ui::Panel* Panel5;      // service totals
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;    // employees
    ui::DBGrid* DBGrid2;    // detail rows
    ui::Notebook* Notebook1;
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;
    ui::PushButton* BitBtn3;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn5;
    ui::PushButton* BitBtn6;
    ui::DBNavigator* DBNavigator1;
    // attendance page
    QLabel* KomNaz0;
    ui::DBComboBox* DBComboBox1;   // Vrsta
    ui::DBEdit* DBEdit6;           // hours
    ui::DBEdit* DBEdit5;           // days
    QLineEdit* DBEdit2;            // month name (NazMesec of the row, shown)
    QLabel* Label3;                // "Obracun:"
    ui::DBComboBox* DBComboBox2;   // part of pay
    ui::DBCheckBox* DBCheckBox2;   // hours from the week
    // service page
    QLabel* KomNaz1;
    ui::DBEdit* DBEdit7;           // Radna organizacija
    ui::DBEdit* DBEdit8;           // Pocetak
    ui::DBEdit* DBEdit9;           // Kraj
    ui::DBEdit* DBEdit10;          // Beneficirani staz
    ui::DBEdit* DBEdit17;          // Procenat
    ui::DBCheckBox* DBCheckBox1;   // Povezani radni staz
    // union page
    QLabel* KomNaz2;
    ui::DBEdit* DBEdit24;          // Sifra_sindikata
    ui::DBEdit* DBEdit25;          // Naziv_sindikata
    ui::SpeedButton* SpeedButton5;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void applySearch();
    void saveSearch();
    void showEmployee();
    void focusFirst();
    db::Dataset* detail() const;

    Mode m_mode = Attendance;
    bool m_watching = false;
    QList<QLabel*> m_totals;
};
