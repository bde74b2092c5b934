#pragma once
// Production: work orders (RadNalGlava) with their materials, services and
// costs (RadNalArtikli), and recipes (ReceptGlava, ReceptStavke). A work
// order's internal issue ("Interna otpremnica") takes its materials out and
// its internal receipt ("Interna prijemnica") brings its product in; the two
// lock it. A document names its work order by the work order's Record
// (RecGla of the goods header); a document written before that link by its
// number and warehouse. Rules only (QtCore).
#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/core/Currency.h"
#include "shell/Declarations.h"

class TPodaciF;
namespace db {
class Database;
class DataSource;
class Dataset;
class Table;
} // namespace db

namespace commerce {

class TGoodsDM;
enum class GoodsKind;
struct GoodsHeader;

inline const QString kLineMaterial = QStringLiteral("materijal");
inline const QString kLineService = QStringLiteral("usluge");
inline const QString kLineCost = QStringLiteral("trosak");

// RadNalGlava, RadNalArtikli (Godina), ReceptGlava, ReceptStavke (Firma).
void RegisterWorkOrderTables();

// Zad. and Raz.: an internal issue, an internal receipt of the work order that
// is not reversed.
struct WorkOrderFlags {
    bool issued = false;     // "Zad."
    bool received = false;   // "Raz."
};
WorkOrderFlags FlagsOf(db::Database& godina, qint64 workOrder);

// The total of the lines (price x quantity, materials, services and costs)
// and the cost of one unit of product (0 without lines or for quantity 0).
struct WorkOrderCost {
    core::Currency total;
    core::Currency unit;
    bool hasLines = false;
};
WorkOrderCost CostOf(db::Database& godina, qint64 workOrder, double quantity);

// The work order a goods header of an internal issue or receipt names.
std::optional<qint64> LinkedWorkOrder(db::Database& godina, const GoodsHeader& h);
// The work orders numbered `number` that an internal issue (receipt) of the
// warehouse may name: its materials warehouse (or finished-goods warehouse),
// and for an issue neither flag set, for a receipt issued but not received.
QList<qint64> AdmissibleWorkOrders(db::Database& godina, qint64 number, const QString& warehouse, bool receipt);

// What a refusal of the work-order rules says (message 2039).
QString WorkOrderLockedText();

// The cost-centre balance of a cost line: one row per account of the
// journal lines of the kind of analytics and the analytic dated in the
// period (the end excluded), Σ (Dug − Potrazivanje) × Kurs.
struct CostCentreRow {
    QString account;
    QString accountName;
    core::Currency amount;
};
QList<CostCentreRow> CostCentreBalances(db::Database& godina, const QString& kind, const QString& analytic, QDate from,
                                        QDate to);
// The window that lets the user choose one of those rows ("Analitika mesta
// troska"); installed by the subsystem that owns it, empty until then.
using CostCentreChooser = std::function<std::optional<CostCentreRow>(const QList<CostCentreRow>&)>;
void SetCostCentreChooser(CostCentreChooser chooser);
const CostCentreChooser& CostCentreChooserInstalled();

// The production datasets: units (RadNalM), their work orders (RadNalD), the
// three views of the current work order's lines, the materials warehouses of
// the consumption report (UtrM), the recipes (RecG) and their lines (RecS).
class TRadNalDM : public QObject {
    Q_OBJECT
public:
    explicit TRadNalDM(TPodaciF& podaci);
    ~TRadNalDM() override;
    static QList<shell::ActivatedDataset> Places();

    db::Table* RadNalM;
    db::Table* RadNalD;
    db::Table* RadNalMat;
    db::Table* RadNalUsl;
    db::Table* RadNalTros;
    db::Table* UtrM;
    db::Table* RecG;
    db::Table* RecS;
    db::DataSource* RadNalMS;
    db::DataSource* RadNalDS;
    db::DataSource* RadNalMatS;
    db::DataSource* RadNalUslS;
    db::DataSource* RadNalTrosS;
    db::DataSource* RecGS;
    db::DataSource* RecSS;

    // The search: a whole number filters the work orders to that number (with
    // the picker's filter); any other text lists none; empty: the picker's
    // filter alone.
    void Search(const QString& text);
    // The picker's condition (a filter text of the caller), "" for none.
    QString RadNalFilter;
    // The recipes whose product's "Sifra", "Naziv", "EAN13 kod" or "Kataloski
    // broj" begins with the text (letter case aside); all for an empty text.
    void SearchRecipes(const QString& field, const QString& text);

    // While the work order is edited or inserted and its selling price is 0,
    // it takes the unit cost (when that is not 0).
    void ProposeSellingPrice();
    // "Odustani" of an inserted work order: lines left without a work order go.
    void DropOrphanLines();

    // The current work order's locks as stored.
    WorkOrderFlags CurrentFlags() const;

    // A new work order (inserted, not posted) for the current recipe's product:
    // the current production unit, today, its next number, quantity 1.
    bool InsertFromRecipe();
    // After the work order from the recipe posted: its material lines, the
    // recipe's quantities times the work order's, priced from the materials
    // warehouse, in one transaction. False when the work order is not stored.
    bool AddRecipeLines(qint64 recipe);

    // Lines of the current internal issue or receipt of the goods module loaded
    // from its work order: the receipt one line of the product, the issue one
    // line per material (each checked for stock first). False, with the
    // message shown, when nothing was loaded.
    bool LoadDocumentLines(TGoodsDM& goods, GoodsKind kind);

    // The work-order list read again (after an internal document was written).
    void Refresh();

private:
    void installHeaderRules();
    void installLineRules(db::Table& lines, const QString& kind);
    void installRecipeRules();
    void installDocumentFields();
    TPodaciF& m_podaci;
};

TRadNalDM* RadNalDM();

} // namespace commerce
