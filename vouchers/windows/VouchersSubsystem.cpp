#include "commerce/WorkOrders.h"
#include "vouchers/VouchersSubsystem.h"

#include "commerce/GoodsTables.h"
#include "shell/windows/GlavnaF.h"
#include "vouchers/ContractDrafts.h"
#include "vouchers/windows/PlatTemF.h"
#include "vouchers/windows/UgovoriTemF.h"

namespace vouchers {

void VouchersSubsystem::installMenus(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    // The cost-centre balance a work order's cost line takes its amount from.
    commerce::SetCostCentreChooser([](const QList<commerce::CostCentreRow>& rows) {
        TUgovoriTemF w;
        return w.ChooseCostCentre(rows);
    });
    // the voucher commands of the payroll and benefits menus
    m->SetCommand(QStringLiteral("Pravljenjetemeljnica1"), [m] { OpenPayrollDrafts(*m); });
    m->SetCommand(QStringLiteral("Pravljenjetemeljnicaporodiljkoibolovanjepreko30dana1"), [m] { OpenBenefitDrafts(*m); });
    // the drafts of the contract calculations, in the menus of the three kinds
    const std::tuple<const char*, ContractKind, bool> contracts[] = {
        {"Pravljenjeprednalogaautorskihonorari1", ContractKind::Author, false},
        {"Pravljenjeprednalogazaisplatuautorskihonorari1", ContractKind::Author, true},
        {"MenuItem12", ContractKind::Service, false},
        {"Pravljenjeprednalogazaisplatuugovoriodelu1", ContractKind::Service, true},
        {"MenuItem35", ContractKind::Engagement, false},
        {"Pravljenjeprednalogazaisplatu1", ContractKind::Engagement, true},
    };
    for (const auto& [item, kind, payment] : contracts)
        m->SetCommand(QString::fromLatin1(item), [m, kind = kind, payment = payment] { OpenContractDrafts(*m, kind, payment); });
    // the incoming invoices and their daily orders, in the invoicing menu
    m->SetCommand(QStringLiteral("Pravljenjeprednalogaulaznefakture1"), [m] { OpenIncomingInvoiceDrafts(*m); });
    m->SetCommand(QStringLiteral("Pravljenjednevnogprednalogazaulazneracune1"), [m] { OpenDailyOrderDrafts(*m); });
    // the goods documents' drafts, in the goods menu's "Prednalozi"
    using commerce::GoodsKind;
    const std::pair<const char*, GoodsKind> goods[] = {
        {"Pravljenjeprednalogaulaznekalkulacije1", GoodsKind::KalkulacijaUlaza},
        {"Pravljenjeprednalogaotpremnice1", GoodsKind::OtpremnicaKupcu},
        {"Pravljenjeprednalogatrebovanja1", GoodsKind::Trebovanje},
        {"Pravljenjeprednalogamedjumagacinskinalog1", GoodsKind::MedjumagacinskiNalog},
        {"Pravljenjeprednalogainternaotpremnica1", GoodsKind::InternaOtpremnica},
        {"Pravljenjeprednalogainternaprijemnica1", GoodsKind::InternaPrijemnica},
    };
    for (const auto& [item, kind] : goods)
        m->SetCommand(QString::fromLatin1(item), [m, kind = kind] { OpenGoodsDrafts(*m, kind); });
    m->SetCommand(QStringLiteral("Pravljenjeprednalogaizlaznefakture2"), [m] { OpenRetailDischargeDrafts(*m); });
    m->SetCommand(QStringLiteral("Prenosveleprodajnihracunaufinansijskoknjigovodstvo1"), [m] { OpenOutgoingInvoiceDrafts(*m); });
    m->SetCommand(QStringLiteral("Pravljenjeprednalogaizlaznefakture1"), [m] { OpenInvoicePaymentDrafts(*m); });
    // the batch depreciation and revaluation runs, in the fixed-asset menu (hidden there)
    m->SetCommand(QStringLiteral("Amortizacijaosnovnogsredstva1"), [m] { OpenAssetRuns(*m, false); });
    m->SetCommand(QStringLiteral("Revalorizacijaosnovnogsredstva1"), [m] { OpenAssetRuns(*m, true); });
}

} // namespace vouchers
