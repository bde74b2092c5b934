#pragma once
// The form 4 fill from the payroll of a month: per payroll row the employer's
// contributions (codes 201, 204, 206) and the components of the earnings (111 to
// 126, and on request their total 199). It replaces primanjaTrezor in one write
// transaction: the old rows stay when anything fails.
#include <QString>
#include "platform/db/Values.h"
#include "returns/PppPdSalaries.h"

class TPodaciF;

namespace returns {

enum class Obrazac4Part {
    Part1,       // "Prvi deo"
    Part2,       // "Drugi deo": the earnings less the person's part 1
    BothParts,   // "Oba dela ili plata iz jednog dela"
};

// Empties primanjaTrezor and writes the rows of the period (its month, the
// December-of-last-year flag and the active year); with199 ("ukljuci 199") adds
// the total of the earnings. Returns how many rows it wrote; throws the error
// that stopped it, and then nothing of it is stored.
int FillObrazac4Salaries(TPodaciF& podaci, const PppPdPeriod& period, Obrazac4Part part, bool with199);

// The two statements the fill reads (the contributions, the earnings) and their
// values; apart for the benchmark's twin, which runs them bare.
QString Obrazac4ContributionSql(Obrazac4Part part);
QString Obrazac4EarningsSql(Obrazac4Part part);
db::Params Obrazac4Params(const PppPdPeriod& period);

} // namespace returns
