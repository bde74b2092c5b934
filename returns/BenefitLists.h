#pragma once
// The lists of a benefit run (one header of the benefit calculation with its
// lines): the calculation form OZ per employee, the pay list with totals and
// its variant 2, the contributions return PP OD-1, the income-tax return PP
// OPJ with its list of tax by municipality, the net payout of one bank and
// the recapitulation. Each but the OZ form may be limited to the permanent
// staff of one work unit. Each reads its query of the benefit module with
// the run (and unit, and bank) bound, lays out and previews.
#include <memory>
#include <optional>
#include <vector>
#include <QString>

class TPodaciF;
namespace report { class Report; }

namespace returns {

// The run and the choices of the page.
struct BenefitListRun {
    qint64 record = 0;                 // the header's Record
    QString kind;                      // StrVrsta
    QString period;                    // KomNaz
    QString period1;                   // KomNaz1
    QString paymentDate;               // DatDatum_Isplate as printed
    std::optional<QString> workUnit;   // the unit's code in work-unit mode
    QString workUnitName;
    QString bankCode, bankName, bankAccount;   // the bank specification's bank
};

enum class BenefitList { Oz, PayList, PayList2, Od1, Opj, Banks, Recap };

// A list laid out over its data: the reports (two for PP OPJ) to preview,
// and what they read, kept while they are shown.
class BenefitListReport {
public:
    virtual ~BenefitListReport() = default;
    std::vector<report::Report*> reports;
};

// Reads the list's data and makes its layouts; the queries stay open until
// the result goes. Throws the error that stopped it.
std::unique_ptr<BenefitListReport> MakeBenefitList(TPodaciF& podaci, BenefitList list, const BenefitListRun& run);

// Makes the list and shows its preview.
void PreviewBenefitList(TPodaciF& podaci, BenefitList list, const BenefitListRun& run);

} // namespace returns
