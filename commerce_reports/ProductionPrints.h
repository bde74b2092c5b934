#pragma once
// The production prints: the work order current in the production module
// with its materials, services and other costs and its totals (`RNal`), and
// the recipe current or every recipe, each on its own pages (`Recept`).
#include <memory>
#include "commerce_reports/LayoutFrame.h"

namespace commerce { class TRadNalDM; }

namespace commerce_reports {

// The work order on which RadNalD stands, in the unit on which RadNalM stands.
std::unique_ptr<GoodsLayout> RNal(commerce::TRadNalDM& dm, const PrintHeading& firm, const QString& title);
// The recipe on which RecG stands, or with `all` every recipe in table order.
std::unique_ptr<GoodsLayout> Recept(commerce::TRadNalDM& dm, bool all, const PrintHeading& firm, const QString& title);

} // namespace commerce_reports
