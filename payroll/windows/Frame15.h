#pragma once
// The payroll sheet of one payroll row as the statutory form OZ lays it out:
// the firm and the employee, the hours and days of the month, the earnings
// lines down to the net pay, and the row's deductions at the foot with their
// own buttons. The first data source shows the payroll row, the second its
// deductions; the window that holds the frame binds them.
#include <QList>
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace payroll {

class TFrame15 : public ui::Frame {
    Q_OBJECT
public:
    explicit TFrame15(QWidget* parent = nullptr);

    // Binds the sheet to the payroll rows and the deductions.
    void Bind(db::Dataset* rows, db::Dataset* deductions);
    // The firm's name and activity code in the header.
    void ShowFirm(const QString& name, const QString& activity);
    // Scrolls the sheet down to the deductions block.
    void ScrollToDeductions();

    ui::DataSource* DataSource1;   // the payroll row
    ui::DataSource* DataSource2;   // its deductions
    QScrollArea* ScrollBox1;
    QLabel* LabelFirma;
    QLabel* LabelDelatnost;
    QLabel* LabelMesec;        // komnazmesec
    QLabel* LabelZaposleni;    // KomNaz1 of the employee
    QLabel* LabelRadnoMesto;   // Naziv rad mesta of the employee
    ui::Panel* PanelOdbici;    // the deductions block
    ui::DBEdit* DBEditOpis;
    ui::DBEdit* DBEditIznos;
    ui::DBEdit* DBEditBanka;
    ui::DBEdit* DBEditBankaNaziv;
    ui::DBEdit* DBEditRacun;
    ui::DBEdit* DBEditPoziv;
    ui::DBNavigator* DBNavigator1;
    ui::PushButton* BitBtn1;   // Novi
    ui::PushButton* BitBtn3;   // Prihvati
    ui::PushButton* BitBtn4;   // Obriši
    ui::PushButton* BitBtn5;   // Odustani

    // The edits of the payroll row's columns (for tests and the window's states).
    const QList<ui::DBEdit*>& rowEdits() const { return m_rowEdits; }
    ui::DBEdit* editOf(const QString& field) const;
    // The employee's name and work place, from the register's current row.
    void ShowEmployee(const QString& name, const QString& workPlace);

private:
    void refreshHeader();
    QList<ui::DBEdit*> m_rowEdits;
    QWidget* m_sheet = nullptr;
};

} // namespace payroll
