#pragma once
// The correction calculation as a rule of the payroll rows: TPayrollDM's
// CalculatePayrollCorrection reads the row's inputs from the files, runs
// CalculateCorrection and writes the row; the mark of the month's first part
// ("Osn2") is written inside the post's own write, so a post that fails
// leaves the first part as it was.
#include <optional>
#include <QString>

namespace db {
class Dataset;
}

namespace payroll {

class TPayrollDM;
struct CorrectionInput;
class Values;

class CorrectionRules {
public:
    // Attaches the calculation to dm (its hook and ObracStal's write).
    static void Install(TPayrollDM& dm);

private:
    explicit CorrectionRules(TPayrollDM& dm) : m_dm(dm) {}
    void calculate(db::Dataset& ds);
    void whileWriting(db::Dataset& ds);
    CorrectionInput inputsFor(const Values& row, qint64 record, qint64 konstRecord) const;

    struct Mark {
        int osn2;
        QString code;
        int month, year;
    };
    TPayrollDM& m_dm;
    std::optional<Mark> m_mark;   // the first part's mark waiting for the row's write
};

} // namespace payroll
