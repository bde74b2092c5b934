#pragma once
// The rules of the goods document kinds on the goods module's datasets:
// defaults and numbers of a new header, its stock booking number, the checks
// and cascades of its deletion, its displayed fields; on the lines the article
// checks, price defaults, VAT price pair, the availability checks and the
// stock engine, whose effect is written in the line's own write transaction
// (the availability checked again there). The inter-warehouse order keeps its
// incoming half in step; a reversal books under the reversed document's
// number. The "Obrisi" command of the goods window is DeleteOrReverse.
#include <functional>

#include "commerce/GoodsTables.h"

namespace commerce {

class TGoodsDM;

// Installs every kind's rules on the module's datasets (its constructor does).
void InstallGoodsRules(TGoodsDM& dm);

// What the choice of "Obrisi" answers: "Brisanje dokumenta",
// "Storniranje dokumenta", "Odustajanje".
enum class DeleteChoice { Delete, Reverse, Cancel };

// "Obrisi" on the current header of the kind's header dataset: the checks,
// the choice (asked through `choose`), the confirmation, and the deletion or
// the reversal. True when a document was deleted or reversed.
bool DeleteOrReverse(TGoodsDM& dm, GoodsKind kind, const std::function<DeleteChoice()>& choose);

// Reverses the current header of the kind (and an outgoing order's incoming
// half); on a refusal nothing stays reversed and message 2027 follows the
// detail of the line that could not be taken back. True when reversed.
bool ReverseCurrent(TGoodsDM& dm, GoodsKind kind);

} // namespace commerce
