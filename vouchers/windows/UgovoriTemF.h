#pragma once
// The voucher batch window: one class that many commands open, each with a
// caption of its own, which is its mode. The command binds the grid to the
// mode's source documents and names the main button; the main button
// ("Pravljenje prednaloga", BitBtn8Click) runs the mode's job on the grid's
// current row. Built modes: the six of the contract calculations, the
// incoming invoices (with the payment-date range in the main button's popup
// menu), the daily orders of incoming invoices, the goods documents, the
// outgoing invoices and their payments, the daily retail reports and the
// batch depreciation and revaluation runs of the fixed assets.
#include <QWidget>
#include <optional>

#include "commerce/WorkOrders.h"

class QAction;
class QEventLoop;
class QLabel;
class QPushButton;
class QTabWidget;
class TGlavnaF;
namespace db {
class DataSource;
class Query;
class Table;
}
namespace ui {
class DBGrid;
struct GridColumn;
class Panel;
}
namespace vouchers {
enum class ContractKind;
}
namespace commerce {
enum class GoodsKind;
}

class TUgovoriTemF : public QWidget {
    Q_OBJECT
public:
    explicit TUgovoriTemF(QWidget* parent = nullptr);

    // The contract calculations of the kind, with the marks of both drafts.
    void ShowContractCalculations(vouchers::ContractKind kind, bool payment);
    // The incoming invoices (commerce's KnjiUlazRac), the range command in
    // the main button's popup menu.
    void ShowIncomingInvoices();
    // The daily orders, with "Brisanje".
    void ShowDailyOrders();
    // The warehouses of the goods kind (upper grid) and their documents.
    void ShowGoodsDocuments(commerce::GoodsKind kind);
    // The daily retail reports (commerce's MpRac).
    void ShowRetailReports();
    // The outgoing invoices and advance invoices (commerce's KnjiRac).
    void ShowOutgoingInvoices();
    // The payments of outgoing invoices (commerce's KnjiPlacUR).
    void ShowInvoicePayments();
    // The run documents of the depreciation or the revaluation runs, "Novi"
    // running one and "Obrisi" deleting the current one.
    void ShowRuns(bool revaluation);
    void RunDepreciation();
    void RunRevaluation();
    void BitBtn8Click();   // the dispatcher: the caption's job on the current row
    void BitBtn1Click();   // "Brisanje" of the current daily order while it has no draft, "Obrisi" of a run
    void Pravljenjetemeljnicezaracuneoddo1Click();
    void Refresh();        // the grid's rows read again, the current one kept
    // "Analitika mesta troska": the cost-centre balance of a work order's cost
    // line by account, shown modally; "Prenos" chooses the current row.
    std::optional<commerce::CostCentreRow> ChooseCostCentre(const QList<commerce::CostCentreRow>& rows);

    db::Query* Obracuni;   // the calculations of the mode's kind
    db::DataSource* ObracuniS;
    db::Query* DNalog;     // the daily orders of incoming invoices
    db::DataSource* DNds;
    db::Query* Dokumenti;   // the goods documents of the warehouse current in DBGrid1
    db::DataSource* DokumentiS;
    QAction* Pravljenjetemeljnicezaracuneoddo1;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid37;
    QLabel* Label1;
    ui::DBGrid* DBGrid1;
    ui::Panel *Panel1, *Panel3, *Panel4;
    QPushButton *BitBtn8, *BitBtn6, *BitBtn1;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void makeContractDraft(vouchers::ContractKind kind, bool payment);
    // The table opened (or read again) in the grid through a source of this window's own, under the tab's title.
    void showTable(const QString& tab, db::Table* table, const QString& sourceName, const QList<ui::GridColumn>& columns);
    void run(bool revaluation);
    QEventLoop* m_loop = nullptr;
    QList<commerce::CostCentreRow> m_costCentreRows;
    std::optional<commerce::CostCentreRow> m_costCentre;
};

namespace vouchers {
// "Pravljenje prednaloga - autorski honorari (za obracun)" and its five siblings.
QString ContractDraftsCaption(ContractKind kind, bool payment);
void OpenContractDrafts(TGlavnaF& main, ContractKind kind, bool payment);
inline const QString kIncomingInvoicesCaption = QStringLiteral("Pravljenje prednaloga - ulazne fakture");
inline const QString kDailyOrdersCaption = QStringLiteral("Pravljenje dnevnog naloga za ulazne racune");
void OpenIncomingInvoiceDrafts(TGlavnaF& main);
void OpenDailyOrderDrafts(TGlavnaF& main);
// "Pravljenje prednaloga - ulazne kalkulacije" and the other goods modes.
QString GoodsDraftsCaption(commerce::GoodsKind kind);
void OpenGoodsDrafts(TGlavnaF& main, commerce::GoodsKind kind);
inline const QString kCostCentreCaption = QStringLiteral("Analitika mesta troska");
inline const QString kRetailDischargeCaption = QStringLiteral("Pravljenje prednaloga (razduzenje maloprodaje)");
void OpenRetailDischargeDrafts(TGlavnaF& main);
// "Pravljenje prednaloga - racuni veleprodaje".
void OpenOutgoingInvoiceDrafts(TGlavnaF& main);
// "Pravljenje prednaloga - uplate po racunima veleprodaje".
void OpenInvoicePaymentDrafts(TGlavnaF& main);
inline const QString kDepreciationRunsCaption = QStringLiteral("Amortizacija osnovnih sredstava");
inline const QString kRevaluationRunsCaption = QStringLiteral("Revalorizacija osnovnih sredstava");
void OpenAssetRuns(TGlavnaF& main, bool revaluation);
} // namespace vouchers
