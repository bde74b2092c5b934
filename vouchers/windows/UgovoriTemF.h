#pragma once
// The voucher batch window: one class that many commands open, each with a
// caption of its own, which is its mode. The command binds the grid to the
// mode's source documents and names the main button; the main button
// ("Pravljenje prednaloga", BitBtn8Click) runs the mode's job on the grid's
// current row. Built modes: the six of the contract calculations.
#include <QWidget>

class QLabel;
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
namespace vouchers {
enum class ContractKind;
}

class TUgovoriTemF : public QWidget {
    Q_OBJECT
public:
    explicit TUgovoriTemF(QWidget* parent = nullptr);

    // The contract calculations of the kind, with the marks of both drafts.
    void ShowContractCalculations(vouchers::ContractKind kind, bool payment);
    void BitBtn8Click();   // the dispatcher: the caption's job on the current row
    void Refresh();        // the grid's rows read again, the current one kept

    db::Query* Obracuni;   // the calculations of the mode's kind
    db::DataSource* ObracuniS;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid37;
    QLabel* Label1;
    ui::DBGrid* DBGrid1;
    ui::Panel *Panel1, *Panel3, *Panel4;
    QPushButton *BitBtn8, *BitBtn6, *BitBtn1;

private:
    void makeContractDraft(vouchers::ContractKind kind, bool payment);
};

namespace vouchers {
// "Pravljenje prednaloga - autorski honorari (za obracun)" and its five siblings.
QString ContractDraftsCaption(ContractKind kind, bool payment);
void OpenContractDrafts(TGlavnaF& main, ContractKind kind, bool payment);
} // namespace vouchers
