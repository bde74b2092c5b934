/*
 * Plugs the payments part into the shell: it registers tables, creates the data modules and names
 * the datasets and forms the shell is to handle. The two modules are handed over as owned objects,
 * while the activation hook reaches the cash desk module through its global accessor.
 */
#include "payments/PaymentsSubsystem.h"

#include "payments/PaymentOrderModule.h"
#include "payments/PaymentOrders.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

namespace payments {

void PaymentsSubsystem::declareTables()
{
    RegisterCashDeskLinkTables();
    RegisterPaymentOrderTables();
}

std::vector<std::unique_ptr<QObject>> PaymentsSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TBlagajnaDM>(podaci));
    modules.push_back(std::make_unique<TVirmaniDM>(podaci));
    return modules;
}

// Its datasets opened with every firm and year, at their places; the cheques
// under an item are those of the year being activated.
QList<shell::ActivatedDataset> PaymentsSubsystem::datasets() const
{
    return {{QStringLiteral("BlagGlava"), 1230},
            {QStringLiteral("BlagStavke"), 1240},
            {QStringLiteral("Svicekovi"), 1370},
            {QStringLiteral("Neplacenicek"), 1380},
            {QStringLiteral("Cekuplata"), 1390, [](TPodaciF& p, db::Dataset& ds) {
                 // The filter takes the year from ActivatedYear() at the moment the function is
                 // called, so it follows each activation instead of keeping an earlier year.
                 ds.setFilter(QStringLiteral("[Godina]=:g"), {{QStringLiteral("g"), QString::number(p.ActivatedYear())}});
                 ds.setFiltered(true);
             }}};
}

void PaymentsSubsystem::firmYearActivated(TPodaciF&)
{
    // Setting the kind to its present value applies it again after the firm or year has changed.
    // The module may be absent, hence the test.
    if (TBlagajnaDM* dm = BlagajnaDM())
        dm->SetKind(dm->Kind);
}

QList<shell::FormInfo> PaymentsSubsystem::forms() const
{
    return {{QStringLiteral("BlagF"), QStringLiteral("Blagajnicki dnevnik - uplatnice i isplatnice"), QStringLiteral("Blaga")}};
}

} // namespace payments
