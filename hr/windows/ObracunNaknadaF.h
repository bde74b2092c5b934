#pragma once
// The benefit window: the runs of one benefit kind in the active year (the
// kind by the window's caption), a new run from the attendance of a month and
// period, the line of one employee corrected (own-source supplement,
// deductions), a run deleted. The dialog of a new run ("Obracun zarada"):
// month, period proposed from the runs made, payment date.
#include <QDate>
#include <QDialog>
#include <QWidget>
#include "hr/BenefitRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QAction;
namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class DatePicker;
class Frame;
class Panel;
class PushButton;
}

class TfrmNovObracun : public QDialog {
    Q_OBJECT
public:
    explicit TfrmNovObracun(QWidget* parent = nullptr);
    // Proposes the period of the chosen month (message 2060 and the next month
    // when the month is calculated to its end for the kind).
    void ComboBox1Change();
    // The kind of the run being made (BenefitKind of untNovObracun).
    QString BenefitKind;

    QComboBox* ComboBox1;            // Mesec
    ui::DatePicker* DateTimePicker1; // Datum isplate
    QLineEdit* Edit1;                // ...od:
    QComboBox* ComboBox2;            // ...do
    QPushButton* BitBtn1;            // Prihvati
    QPushButton* BitBtn2;            // Odustani
};
// The dialog of the run (made once, kept with its last values).
TfrmNovObracun& frmNovObracun();

class TfrmObracunNaknada : public QWidget {
    Q_OBJECT
public:
    explicit TfrmObracunNaknada(QWidget* parent = nullptr);

    // The runs the window shows: its kind in the active year.
    void SetKind(hr::BenefitKind kind);
    hr::BenefitKind kind() const { return m_kind; }

    void FormActivate();
    void FormDeactivate();
    void BitBtn1Click();   // Novi
    void BitBtn2Click();   // Izmeni
    void BitBtn3Click();   // Prihvati
    void BitBtn4Click();   // Obriši
    void BitBtn5Click();   // Odustani
    void BitBtn6Click();   // Povratak
    void freObracunNaknada1BitBtn1Click();   // Novi (deduction)
    void freObracunNaknada1BitBtn3Click();   // Prihvati (deduction)
    void freObracunNaknada1BitBtn4Click();   // Obriši (deduction)
    void freObracunNaknada1BitBtn5Click();   // Odustani (deduction)
    void Action1Execute();   // F10: the OZ form
    void Action2Execute();   // F12: the constants of the line
    void Edit1Change();      // the search over the employees of the run

    db::DataSource* dsObracunNaknadaGlavna;
    db::DataSource* dsObracunNaknadaStavke;
    db::DataSource* dsObracunNaknadaOdb;
    db::DataSource* GoreS;
    ui::Panel* Panel2;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QLabel* Label1;   // keeps the search text while the window is inactive
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::Frame* freObracunNaknada1;
    QLabel* Label66;
    ui::DBEdit* DBEdit1;   // CurCena_Rada
    ui::DBEdit* DBEdit2;   // SopsVal_cur
    ui::DBEdit* DBEdit3;   // SopsProc_flt
    ui::DBEdit* DBEditOpis;
    ui::PushButton *FBitBtn1, *FBitBtn3, *FBitBtn4, *FBitBtn5;
    ui::DBNavigator* FDBNavigator;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    ui::DBNavigator* DBNavigator1;
    QAction* Action1;
    QAction* Action2;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void endLineEdit();
    void odbStateChange();
    QString headerFilter() const;
    hr::BenefitKind m_kind = hr::BenefitKind::SickOver30;
    bool m_watching = false;
    bool m_editingLine = false;
};
