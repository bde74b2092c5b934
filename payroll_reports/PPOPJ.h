#pragma once
// Form PP OPJ, the monthly return of the tax withheld from salaries, with its
// list by municipality, for one payroll run: the ordinary form and
// the forms of the compensations paid for other payers (maternity leave, sick
// leave over 30 days, the same at 100 %).
#include <functional>
#include <memory>
#include <optional>
#include <vector>
#include "payroll_reports/Sheets.h"
#include "platform/core/Exact.h"

namespace payroll_reports {

enum class OpjVariant { Ordinary, Maternity, SickLeave, SickLeave100 };
// The variant of a report label ("Izveštaj: Obrazac PP OPJ Por" ...); none for another label.
std::optional<OpjVariant> OpjVariantOf(const QString& reportLabel);

struct OpjRun {
    int year = 0, month = 0, part = 1;
    bool bothParts = false;       // "za oba dela": the form and its municipality list sum both parts
    std::optional<QString> unit;
};

struct OpjSums {
    core::Num zarada, porZarada, bol30Zarada, bol100Zarada, porez, porPorez, bol30Porez, bol100Porez, zaisp, pf,
        osnPor, osnDopr, korOsn;
    core::Num porOsl() const { return osnDopr - osnPor; }
};
OpjSums OpjStatement(db::Database& firma, const OpjRun& run);
// Distinct employees of the run's parts (1, or 1 and 2 for part 2) with the variant's amount above zero.
qint64 OpjCount(db::Database& firma, const OpjRun& run, OpjVariant v);

struct OpjMunicipalityRow {
    QString number, sifra, naziv;
    core::Num porez;
};
// The municipalities of the employees with their tax of the variant, those
// above zero numbered in order; the rest left out.
std::vector<OpjMunicipalityRow> OpjMunicipalityList(db::Database& firma, const OpjRun& run, OpjVariant v,
                                         const std::function<QString(const QString&)>& municipalityName);

struct OpjRow {
    QString no, text, count, amount;
};
struct OpjForm {
    QString caption;
    std::vector<OpjRow> rows;
    std::vector<OpjMunicipalityRow> municipalities;
    QString municipalityTotal;   // the sum of the municipality list's rows as printed
};
OpjForm ComputePpOpj(db::Database& firma, const OpjRun& run, OpjVariant v, const QString& monthName, int activeYear,
                     const QString& unitName, const std::function<QString(const QString&)>& municipalityName);

// Whole dinars with thousands separators followed by ",00".
QString DinarsCell(const core::Num& v);

struct OpjReport {
    std::vector<std::unique_ptr<report::TableSource>> rows;
    std::vector<std::unique_ptr<report::Report>> pages;
    std::vector<report::Report*> all() const;
};
std::unique_ptr<OpjReport> PpOpjReport(const OpjForm& form, const FirmHeader& firm, const QString& place);

} // namespace payroll_reports
