#pragma once
// The goods of one document kind over a period, per article (or per article
// and document): sold to customers ("Otpremnica kupcu"), purchased from
// suppliers ("Kalkulacija ulaza") and requisitioned ("Trebovanje"), optionally
// of one class, one warehouse and one partner; layouts ProdKupRob and TrebRob.
// The materials the work orders of one materials warehouse used (UtrRob).
#include <memory>
#include <QDate>
#include <QString>
#include "commerce_reports/LayoutFrame.h"

class TPodaciF;
namespace db { class Dataset; class Query; }

namespace commerce_reports {

struct MovementChoice {
    QString kind;                          // the document kind
    QDate from, to;                        // the end not included
    QString classCode, className;          // empty: every class (and services)
    QString warehouseCode, warehouseName;  // empty: the whole firm
    QString partnerCode, partnerName;      // empty: every partner
    bool summed = true;                    // "Zbirno": one row per article
    QString title;
};

// Sets the numbered lines of ProdRob or TrebRob for the choice, bound, and opens it.
void PrepareMovement(TPodaciF& p, db::Query& q, PrintSession& s, const MovementChoice& c);
// ProdKupRob or TrebRob over the rows; "Ukupno:" adds the lines as they print.
std::unique_ptr<GoodsLayout> MovementLayout(db::Dataset& rows, const MovementChoice& c, const QString& layout,
                                            PrintHeading h = PrintHeading::fromProgram());
// The whole print: ProdKupRob for sales and purchases, TrebRob for requisitions.
void PrintMovement(TPodaciF& p, const MovementChoice& c);

struct UsedMaterialsChoice {
    QString warehouseCode, warehouseName;  // the name followed by its place in parentheses
    QDate from, to;                        // the work orders' dates, the end not included
    QString title;
};
// Sets the numbered lines of UtrMat for the choice, bound, and opens it.
void PrepareUsedMaterials(db::Query& q, PrintSession& s, const UsedMaterialsChoice& c);
// UtrRob: per article its name, unit, quantity and value; no totals.
std::unique_ptr<GoodsLayout> UsedMaterialsLayout(db::Dataset& rows, const UsedMaterialsChoice& c,
                                                 PrintHeading h = PrintHeading::fromProgram());
void PrintUsedMaterials(TPodaciF& p, const UsedMaterialsChoice& c);

} // namespace commerce_reports
