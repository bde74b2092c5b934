// The account list of the ledger cards: the accounts of the chart that have at least one
// journal line with a non-zero amount. The card pages show it and print the card of its
// current row; the range cards put their condition into its fourth line.
#include "ledger/FinDM.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

namespace ledger {

void TFinDM::installCardAccounts()
{
    IzvKarGlKnji = new db::Query(podaci.Godina, this);
    IzvKarGlKnji->setObjectName(QStringLiteral("IzvKarGlKnji"));
    IzvKarGlKnji->setSql({
        QStringLiteral("select kon.\"Konto\", kon.\"Naziv\", kon.\"Tip konta\" from Konta kon"),
        // An index probe per account: the first line with an amount decides.
        QStringLiteral("where exists (select 1 from FinStavke fs where fs.\"Sifra konta\" = kon.\"Konto\""),
        QStringLiteral("and ((fs.\"Potrazivanje\" <> 0) or (fs.\"Dug\" <> 0)))"),
        QString(),
        QStringLiteral("order by kon.\"Konto\""),
    });
    // The search filters it without regard to case; filtering stays on, the search only
    // sets and clears the expression.
    IzvKarGlKnji->setFilterOptions(db::FilterOption::CaseInsensitive);
    IzvKarGlKnji->setFiltered(true);
    IzvKarGlKnji->addCalculated(QStringLiteral("KomNaz1"), db::FieldType::Alpha, 200)
        .setDisplayLabel(QStringLiteral("Konto"));
    IzvKarGlKnji->onCalcFields = [this](db::Dataset& ds) {
        const bool six = podaci.Option(QStringLiteral("Sestocifreno")).toBool();
        ds[QStringLiteral("KomNaz1")] =
            AccountText(ds[QStringLiteral("Konto")].asString(), ds[QStringLiteral("Naziv")].asString(),
                        ds[QStringLiteral("Tip konta")].asString() == QLatin1String("sinteticki"), six, false);
    };
}

} // namespace ledger
