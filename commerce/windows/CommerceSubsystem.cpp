#include "commerce/CommerceSubsystem.h"
#include "commerce/GoodsData.h"
#include "commerce/IncomingInvoices.h"
#include "commerce/RetailReports.h"
#include "commerce/Levelling.h"
#include "commerce/PriceList.h"
#include "commerce/StockMaintenance.h"
#include "commerce/Invoices.h"
#include "commerce/WorkOrders.h"

namespace commerce {

void CommerceSubsystem::declareTables()
{
    RegisterDocumentLinkTables();
    RegisterArticleTables();
    RegisterLevellingTables();
    RegisterStockMaintenanceTables();
    RegisterWorkOrderTables();
}

std::vector<std::unique_ptr<QObject>> CommerceSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TMatRobDM>(podaci));
    modules.push_back(std::make_unique<TGoodsDM>(podaci));
    modules.push_back(std::make_unique<TUlazRacDM>(podaci));
    modules.push_back(std::make_unique<TMpRacDM>(podaci));
    // The price list's and the levelling's rules go on the goods datasets.
    modules.push_back(std::make_unique<TCeneDM>(podaci));
    modules.push_back(std::make_unique<TNivelDM>(podaci));
    modules.push_back(std::make_unique<TRadNalDM>(podaci));   // its lines look articles up in MatRobUsl
    modules.push_back(std::make_unique<TRacuniDM>(podaci));   // its lines look articles up in the goods' MatRobUsl
    return modules;
}

// Its datasets opened with every firm and year, at their places.
QList<shell::ActivatedDataset> CommerceSubsystem::datasets() const
{
    QList<shell::ActivatedDataset> places = {{QStringLiteral("MatRobUsl"), 385},
                                             {QStringLiteral("MatRob"), 390},
                                             {QStringLiteral("Usluge"), 400},
                                             {QStringLiteral("CenS"), 500},
                                             {QStringLiteral("NID"), 1150}};
    places.append(TGoodsDM::Places());
    places.append(TUlazRacDM::Places());
    places.append(TMpRacDM::Places());
    places.append(TRacuniDM::Places());
    places.append(TRadNalDM::Places());
    return places;
}

// A partner is kept while an invoice or a product names it.
QList<shell::CodeUse> CommerceSubsystem::codeUses() const
{
    return {{QStringLiteral("ImeFirme"), QStringLiteral("racglava"), {QStringLiteral("Sifra partnera")}, true, 2055, 10},
            {QStringLiteral("ImeFirme"), QStringLiteral("MatRob"),
             {QStringLiteral("Sifra uvozinka"), QStringLiteral("Sifra proizvodjaca")}, false, 2025, 20}};
}

} // namespace commerce
