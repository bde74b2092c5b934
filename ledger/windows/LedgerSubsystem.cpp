#include "ledger/LedgerSubsystem.h"

#include "ledger/Analytics.h"
#include "ledger/CardDatasets.h"
#include "ledger/windows/CodeListPrintPages.h"
#include "ledger/FinDM.h"
#include "ledger/LedgerTables.h"
#include "ledger/OptionRules.h"
#include "ledger/windows/OtvaranjeGodineF.h"
#include "ledger/VoucherDrafts.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace ledger {

void LedgerSubsystem::declareTables()
{
    RegisterLedgerTables();
    RegisterVoucherDraftTables();
}

std::vector<std::unique_ptr<QObject>> LedgerSubsystem::createDataModules(TPodaciF& podaci)
{
    // The year dialog of the firm-and-year window.
    podaci.Program().askNewYear = &ledger::AskNewYear;
    // F10 of the code-list window prints through the report window's pages.
    InstallCodeListPrint();
    std::vector<std::unique_ptr<QObject>> modules;
    auto fin = std::make_unique<TFinDM>(podaci);
    auto cards = std::make_unique<TKarticeDM>(podaci, *fin);
    modules.push_back(std::move(fin));
    modules.push_back(std::move(cards));
    modules.push_back(std::make_unique<TTemDM>(podaci));
    return modules;
}

QList<shell::ActivatedDataset> LedgerSubsystem::datasets() const
{
    // The year lock follows the closing draft of the year, right after the
    // drafts open (an inactive draft table leaves the lock as it was).
    const auto yearLock = [](TPodaciF& p, db::Dataset&) {
        if (TTemDM* tem = TemDM(); tem && tem->TemG->active())
            p.SetYearClosed(YearHoldsClosingDraft(p));
    };
    // The posting schemes of the firm's kind: budget or business.
    const auto schemesOfTheFirm = [](TPodaciF& p, db::Dataset& knj) {
        if (!knj.active())
            return;
        const QVariant kind = p.AktFirma->active()
                                  ? p.AktFirma->lookup(QStringLiteral("Broj"), p.ActivatedFirm(), QStringLiteral("Vrsta firme"))
                                  : QVariant();
        knj.setFilter(kind.toString() == QLatin1String("Budzetska organizacija") ? QStringLiteral("[Vrsta]='budzet'")
                                                                                  : QStringLiteral("[Vrsta]='privreda'"));
        knj.setFiltered(true);
    };
    return {{QStringLiteral("Konta"), 20},
            {QStringLiteral("TemG"), 30},
            {QStringLiteral("TemS"), 40, yearLock},
            {QStringLiteral("Proj"), 350},
            {QStringLiteral("knj"), 1500, schemesOfTheFirm},
            {QStringLiteral("Analitike"), 1520},
            {QStringLiteral("OtvoreneStavke"), 1530}};
}

QList<shell::CodeUse> LedgerSubsystem::codeUses() const
{
    return {{QStringLiteral("Valute"), QStringLiteral("Konta"), {QStringLiteral("Sifra valute")}, true, 2013, 10},
            {QStringLiteral("ImeFirme"), QStringLiteral("finstavke"), {QStringLiteral("Sifra partnera")}, true, 2054, 30}};
}

QStringList LedgerSubsystem::newYearEmptiedTables() const
{
    return {QStringLiteral("finglava"), QStringLiteral("finstavke")};
}

// A new year takes the chart of accounts from the chart chosen for it.
QStringList LedgerSubsystem::chartTables() const { return {QStringLiteral("Konta")}; }

QList<shell::OptionRule> LedgerSubsystem::optionRules() const { return PostingAccountRules(); }

void LedgerSubsystem::firmYearActivated(TPodaciF& podaci)
{
    // Entries posted from the ledger's own drafts before their lines carried
    // their kind's table and filter get them, so their analytic names show.
    if (!podaci.Godina || !podaci.Firma)
        return;
    try {
        RepairLedgerDraftCopies(*podaci.Godina, *podaci.Firma);
    } catch (const db::Error& e) {
        // A year opened read-only or held by another workstation: the names
        // stay blank until the next opening; the lines themselves are whole.
        qWarning("ledger: analytic copies not filled: %s", e.what());
    }
}

QList<shell::FormInfo> LedgerSubsystem::forms() const
{
    return {{QStringLiteral("FinanF"), QStringLiteral("Glavna knjiga"), QStringLiteral("Finans")},
            {QStringLiteral("TemeljniceF"), QStringLiteral("Popis temeljnica"), QStringLiteral("Finans")}};
}

} // namespace ledger
