/*
 * Supplies the column names under which each month's revaluation coefficient is kept, one fixed
 * list for each of the three sets.
 */
#include "payroll/RevaluationRates.h"

namespace payroll {

const std::array<const char*, 12>& RevaluationMonthlyColumns()
{
    // The position is the month: month m reads element m - 1, so June takes "Bene PIO 6" at index
    // 5. Reordering would pair coefficients with other months.
    static const std::array<const char*, 12> c = {"Porez na fon zarada", "PIO", "Zdravstvo", "Zaposljavanje",
                                                  "Bene PIO 4", "Bene PIO 6", "Bol30 PIO", "Bol30 Zapos",
                                                  "Poro PIO", "Poro zdrav", "Poro zapos", "Inval zdrav"};
    return c;
}

const std::array<const char*, 12>& RevaluationToMonthEndColumns()
{
    static const std::array<const char*, 12> c = {"Koeficijent r.m.", "Beneficirani staz", "Porodiljsko", "Sindikat",
                                                  "Bolovanje preko 30 dana", "Rad za praz", "Rad nocu", "Rad duzi od rv",
                                                  "Dod teren", "Dod minuli", "Bolovanje", "Porez na dohodak"};
    return c;
}

const std::array<const char*, 12>& RevaluationToPeriodEndColumns()
{
    // Weekday names carry months here: "Pon" is January and "Ned", at index 6, is July.
    static const std::array<const char*, 12> c = {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub",
                                                  "Ned", "Bene PIO 2", "Bene PIO 3", "AutoriPD", "AutoriPFZ", "AutoriPIO"};
    return c;
}

} // namespace payroll
