#pragma once
// The form 4 fills from the benefits paid on behalf of other payers: the
// maternity benefits (each line on its own, base code 301) and the sick leave
// over 30 days (summed per employee, base code 302), with the contributions
// 201, 204 and 206. Each replaces primanjaTrezor in one write transaction: the
// old rows stay when anything fails.
#include <QString>
#include "platform/db/Values.h"
#include "returns/PppPdSalaries.h"

class TPodaciF;

namespace returns {

enum class Obrazac4Benefit {
    Maternity,   // "Automatsko popunjvanje porodiljsko odsustvo"
    SickLeave,   // "Automatsko popunjvanje bolovanja preko 30 dana"
};

// The benefit kind of the sick leave paid in full.
inline constexpr const char* kSickBenefitFull = "Bolovanja preko 30 dana sa 100% naknade";

// Empties primanjaTrezor and writes the rows of the benefits of the period (its
// month, the December-of-last-year flag and the active year); returns how many.
// Throws the error that stopped it, and then nothing of it is stored.
int FillObrazac4Benefits(TPodaciF& podaci, const PppPdPeriod& period, Obrazac4Benefit kind);

// The statement the fill reads and its values; apart for the benchmark's twin.
QString Obrazac4BenefitSql(Obrazac4Benefit kind);
db::Params Obrazac4BenefitParams(const PppPdPeriod& period);

} // namespace returns
