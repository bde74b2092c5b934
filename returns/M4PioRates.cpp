/*
 * Carries PIO rates from the monthly payroll constants into the payroll rows of the active year.
 * The year is attached first; then the lock check, the reading of the constants and one update per
 * constants row run in a single transaction, so a refusal at a later month also takes back the
 * months before it.
 */
#include "returns/M4PioRates.h"

#include "ledger/VoucherDrafts.h"
#include "payroll/PayrollDM.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/PodaciF.h"

namespace returns {

int FillM4PioRates(TPodaciF& podaci)
{
    db::Database& firma = *podaci.Firma;
    payroll::YearAttached attached(podaci);   // the year lock is read under the write lock of both files
    const int year = podaci.ActivatedYear();
    return db::inTransaction(firma, [&] {
        if (ledger::HoldsClosingDraft(firma, payroll::YearAttached::Table("temglava")))
            throw db::Refused(QStringLiteral("Poslovna godina je zakljucana (zavrsna knjizenja su napravljena). "
                                             "Obracun zarada nije menjan."));
        // the month's own row of the payroll constants, not a calculation's copy
        const QList<db::Row> constants = firma.select(
            QStringLiteral("select \"Mesec\", \"PIO\", \"PIO_Posl\" from Sifrarnici where \"Sifrarnik\" = :list and "
                           "coalesce(\"Konstante\", '') = '' and \"BlnKopija\" is not true and \"Godina\" = :g and "
                           "\"PIO_Posl\" is not null and \"PIO_Posl\" <> '' order by \"Record\""),
            {{QStringLiteral("list"), QStringLiteral("Konstante")}, {QStringLiteral("g"), year}});
        // a month's update of a big year takes a while
        ui::Progress progress(int(constants.size()), nullptr, QStringLiteral("Popunjavanje podataka za M4 ..."));
        int changed = 0;
        for (const db::Row& k : constants) {
            // The select asks only for a filled employer's rate, so an empty employee's rate can
            // still turn up here.
            if (k[1].isNull() || k[1].toString().isEmpty())
                throw db::Refused(QStringLiteral("Konstante za obracun zarada za %1. mesec %2. godine nemaju vrednost polja "
                                                 "\"Doprinos za PIO Zaposleni (% zarade)\". Obracun zarada nije menjan.")
                                      .arg(k[0].toInt())
                                      .arg(year));
            // The employee's rate alone decides: a row that has one keeps its employer's rate too,
            // whatever that is. If month 3 has two constants rows, the one with the lower Record
            // fills the payroll rows and the second finds none left to change.
            changed += firma.exec(
                QStringLiteral("update ObraunStal set \"DblPIOProcZ\" = :z, \"DblPIOProcP\" = :p where "
                               "(\"DblPIOProcZ\" is null or \"DblPIOProcZ\" = '') and \"Godina\" = :g and \"Mesec\" = :m"),
                {{QStringLiteral("z"), k[1].toDouble()}, {QStringLiteral("p"), k[2].toDouble()},
                 {QStringLiteral("g"), year}, {QStringLiteral("m"), k[0]}});
            progress.step();
        }
        return changed;
    });
}

} // namespace returns
