#pragma once
// Dataset handlers of the ledger's data modules, installed one after another.
#include "platform/db/Dataset.h"

namespace ledger {

// Chains a handler after the one already installed.
inline void chain(db::Dataset::Event& slot, db::Dataset::Event next)
{
    db::Dataset::Event before = slot;
    slot = [before, next](db::Dataset& ds) {
        if (before)
            before(ds);
        next(ds);
    };
}

} // namespace ledger
