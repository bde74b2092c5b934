#pragma once
// The datasets of the goods documents: for every kind its warehouse list,
// headers and lines (with their data sources "<prefix>MS", "DS", "SS"), the
// stock card and movement log cursors, the availability cursors, the report
// and year-wide views, and the article views of lines and the price list.
// The rules of the kinds are installed on these datasets (GoodsRules.h).
#include <QObject>
#include <array>
#include <memory>
#include <vector>

#include "commerce/GoodsTables.h"
#include "shell/Declarations.h"

class TPodaciF;
namespace db {
class DataSource;
class Dataset;
class Table;
} // namespace db

namespace commerce {

struct GoodsKindSets {
    db::Table* warehouses = nullptr;   // RadJed of the kind's warehouse kinds
    db::Table* headers = nullptr;      // MatRobGlava of the kind, detail of the warehouse (Sm)
    db::Table* lines = nullptr;        // MatRobStavke, detail of the header (RG)
    db::DataSource* warehousesS = nullptr;
    db::DataSource* headersS = nullptr;
    db::DataSource* linesS = nullptr;
};

// The rules of one kind, kept by the module (GoodsRules.cpp).
class GoodsKindRules {
public:
    virtual ~GoodsKindRules() = default;
};

class TGoodsDM : public QObject {
    Q_OBJECT
public:
    explicit TGoodsDM(TPodaciF& podaci);
    ~TGoodsDM() override;

    // The goods module of a central data module; nullptr when none was made.
    static TGoodsDM* Of(const TPodaciF& podaci);
    // Its datasets' places in the activation of a firm and year.
    static QList<shell::ActivatedDataset> Places();

    TPodaciF& podaci() const { return m_podaci; }
    GoodsKindSets& sets(GoodsKind k) { return m_kinds[static_cast<size_t>(k)]; }
    const GoodsKindSets& sets(GoodsKind k) const { return m_kinds[static_cast<size_t>(k)]; }
    // The kind whose header or line dataset ds is (MND1, MNS1: the order; STD1: the reversal).
    const GoodsKindInfo* KindOf(const db::Dataset& ds) const;

    // The incoming half of an inter-warehouse order and its lines, and the
    // header a reversal reverses.
    db::Table* MND1;
    db::Table* MNS1;
    db::Table* STD1;
    db::DataSource* MND1S;
    db::DataSource* MNS1S;
    db::DataSource* STD1S;

    db::Table* MRStanje;     // stock cards, the engine's cursor
    db::Table* MatRobInfo;   // the card beside a line in the goods window
    db::Table* CenD;         // the price list's cards (index Sk)
    db::Table* CenD1;
    db::Table* NivStavke;    // the movement log
    db::Table* KolD;         // all headers, and KOLS their lines (RG)
    db::Table* KOLS;
    db::Table* DM;           // the report views: warehouses, headers, lines
    db::Table* DD;
    db::Table* DS;
    db::Table* MatRobG;      // the year's headers and their lines
    db::Table* MR;
    db::Table* MatRobUsl;    // every article and service, for the lines' lookups
    db::Table* CenMatRobusl; // every article and service, the price list's

    // Every warehouse list of the goods, the price list and the work orders read again.
    void RefreshWarehouseLists();

    // True while a header's deletion takes its lines with it: their own checks are skipped.
    bool CascadeDeleting = false;
    void KeepRules(GoodsKindRules* rules) { m_rules.emplace_back(rules); }

private:
    void installReportFields();   // GoodsReportFields.cpp
    TPodaciF& m_podaci;
    std::vector<std::unique_ptr<GoodsKindRules>> m_rules;
    std::array<GoodsKindSets, 13> m_kinds;
};

} // namespace commerce
