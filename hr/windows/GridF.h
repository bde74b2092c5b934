#pragma once
// Manual coefficients ("Obracun"): an employee's coefficient and price of labour
// corrected by hand in the payroll rows of the active year and stored without
// the payroll calculation running again.
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

namespace db {
class Table;
}

class TGridF : public QWidget {
    Q_OBJECT
public:
    explicit TGridF(QWidget* parent = nullptr);

    void BitBtn3Click();   // Prihvati
    void BitBtn5Click();   // Odustani
    db::Dataset* Rows() const;

    ui::DataSource* ZaposleniStalS;
    ui::DataSource* ObracStalS;
    ui::DBGrid* DBGrid1;   // employees
    ui::DBGrid* DBGrid2;   // payroll rows of the year
    ui::DBEdit* DBEdit1;   // UkKoef
    ui::DBEdit* DBEdit2;   // CenaRada
    ui::PushButton* BitBtn3;
    ui::PushButton* BitBtn5;
    ui::PushButton* BitBtn6;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    db::Table* m_own = nullptr;   // the payroll rows when the payroll module has not registered its own
};

// The command: the payroll rows filtered to the active year, the window opened.
void OpenManualCoefficients(class TGlavnaF& main);
