#pragma once
// The price correction of the warehouses (Kor): per warehouse the purchase
// value of the stock cards at their average purchase prices less that of the
// snapshot taken before the last rebuild of the cards, over the goods
// module's Korekcija, and their sum.
#include <memory>
#include "commerce_reports/LayoutFrame.h"

class TPodaciF;
namespace db { class Dataset; }

namespace commerce_reports {

// Kor (portrait, no page footer): "Naziv firme:", "Adresa:", "Mesto:", the
// heading "Korekcija nabavne cene u magacinima", a row per warehouse and the
// sum of the rows as printed. The page's title and date are not used.
std::unique_ptr<GoodsLayout> CorrectionLayout(db::Dataset& rows, PrintHeading h = PrintHeading::fromProgram());
void PrintCorrection(TPodaciF& p);

} // namespace commerce_reports
