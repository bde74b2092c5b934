#pragma once
// The entries of the posting order of the general ledger with their lines, as
// page 7 of the report window prints them.
#include <functional>
#include <optional>
#include "ledger/IzvFinF.h"

namespace db { class Database; }

namespace ledger {

// Names the posting order prints beside codes; unset: empty names.
struct PostingNames {
    std::function<QString(const QString& code)> documentKind;
    std::function<QString(const QString& kind, const QString& code)> analytic;
};
// The program's names: document kinds of the firm, analytics by their kind.
PostingNames ProgramPostingNames();

// The entry `record` with its lines, or (none given) every entry of the year
// in posting-number order, then date; lines in the order they were entered.
QList<PostingEntry> PostingEntries(db::Database& godina, std::optional<qint64> record,
                                   const PostingNames& names = {});

} // namespace ledger
