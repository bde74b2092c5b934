#pragma once
// The budget plan per account: planned amounts of the accounts of one level of
// classes 4 and 7 for one financing source and sub-source, and the comparison
// of the plan with what the journal realised up to a date.
#include <QDate>
#include <QWidget>
#include "platform/core/Currency.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
namespace ui {
class StringGrid;
}
namespace workbook {
class Workbook;
}

namespace ledger {

struct PlanRow {
    QString konto;
    core::Currency saldo, planirano, preostalo;
};

// The accounts of a level (code length) of classes 4 and 7, in code order.
QStringList PlanAccounts(int level);
// The planned amount of an account under a source and sub-source (empty: none); null when none.
QVariant PlannedAmount(const QString& konto, const QString& izvor, const QString& podizvor);
// Replaces the plan of the source and sub-source by the amounts given (konto -> amount), in one transaction.
void SavePlan(const QString& izvor, const QString& podizvor, const QList<QPair<QString, core::Currency>>& amounts);
// The comparison rows of the export.
QList<PlanRow> PlanComparison(int level, const QDate& date, const QString& izvor, const QString& podizvor,
                              bool plannedOnly);
// The export workbook.
void FillPlanWorkbook(workbook::Workbook& wb, int level, const QDate& date, const QString& izvor,
                      const QString& podizvor, const QList<PlanRow>& rows);

} // namespace ledger

class TfrmFin_KontoPlan : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFin_KontoPlan(QWidget* parent = nullptr);
    void ResetDate();
    void FillPlanGrid();
    void SavePlan();
    void BitBtn1Click();   // Eksport u excel
    QSpinBox* UpDown1;
    QDateEdit* DateTimePicker1;
    QLineEdit* Edit2;      // financing source
    QLineEdit* Edit3;      // sub-source
    QCheckBox* CheckBox1;
    QPushButton *BitBtn1, *Button1, *Button2, *BitBtn2;
    ui::StringGrid* StringGrid1;
};
