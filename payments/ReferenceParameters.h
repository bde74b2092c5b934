#pragma once
// The saved parameters of the payer-account dialog's reference generator: the
// one row of the firm's code-list table with Sifra "-2", Racun1..Racun8 the
// organisational, economic, sub-economic, financing-source and functional
// codes and the economic codes of the employer's pension, health and
// unemployment contributions.
#include <array>
#include <optional>
#include <QString>

namespace db {
class Database;
}

namespace payments {

using ReferenceParameters = std::array<QString, 8>;

// The saved row's values, none when the firm has no such row.
std::optional<ReferenceParameters> LoadReferenceParameters(db::Database& firma);
// Edits the first such row, or inserts it when there is none, in one write
// (the row's absence checked again there): a firm keeps exactly one.
void SaveReferenceParameters(db::Database& firma, const ReferenceParameters& values);

} // namespace payments
