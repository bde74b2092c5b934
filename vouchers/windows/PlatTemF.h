#pragma once
// "Pravljenje temeljnica (zarada)": the payroll runs and their voucher
// drafts; "Pravljenje temeljnica (porodiljko i bolovanje preko 30 dana)":
// the benefit calculations and theirs (the window's caption is its mode).
#include <QWidget>

class QPushButton;
class QTabWidget;
class TGlavnaF;
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
class Panel;
}

class TPlatTemF : public QWidget {
    Q_OBJECT
public:
    explicit TPlatTemF(QWidget* parent = nullptr);

    // The grid over the payroll runs (payroll mode) or the benefit calculations.
    void ShowPayrollRuns();
    void ShowBenefitCalculations();
    bool BenefitMode() const;

    void BitBtn8Click();   // the payroll run's next draft
    void BitBtn1Click();   // the benefit calculation's next draft
    void FormActivate();   // the marks as the drafts stand now

    db::Query* OD;         // the payroll runs with their voucher marks
    db::DataSource* ODS;
    db::DataSource* dsObracunNaknadaGlavna;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid37;
    ui::Panel* Panel1;
    QPushButton *BitBtn8, *BitBtn1, *BitBtn6;
};

namespace vouchers {
inline const QString kPayrollDraftsCaption = QStringLiteral("Pravljenje temeljnica (zarada)");
inline const QString kBenefitDraftsCaption =
    QStringLiteral("Pravljenje temeljnica (porodiljko i bolovanje preko 30 dana)");
void OpenPayrollDrafts(TGlavnaF& main);
void OpenBenefitDrafts(TGlavnaF& main);
} // namespace vouchers
