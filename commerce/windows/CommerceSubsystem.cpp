#include "commerce/CommerceSubsystem.h"
#include "commerce/GoodsData.h"
#include "commerce/IncomingInvoices.h"
#include "commerce/RetailReports.h"

namespace commerce {

void CommerceSubsystem::declareTables()
{
    RegisterDocumentLinkTables();
    RegisterArticleTables();
}

std::vector<std::unique_ptr<QObject>> CommerceSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TMatRobDM>(podaci));
    modules.push_back(std::make_unique<TGoodsDM>(podaci));
    modules.push_back(std::make_unique<TUlazRacDM>(podaci));
    modules.push_back(std::make_unique<TMpRacDM>(podaci));
    return modules;
}

// Its datasets opened with every firm and year, at their places.
QList<shell::ActivatedDataset> CommerceSubsystem::datasets() const
{
    QList<shell::ActivatedDataset> places = {{QStringLiteral("MatRobUsl"), 385},
                                             {QStringLiteral("MatRob"), 390},
                                             {QStringLiteral("Usluge"), 400}};
    places.append(TGoodsDM::Places());
    places.append(TUlazRacDM::Places());
    places.append(TMpRacDM::Places());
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
