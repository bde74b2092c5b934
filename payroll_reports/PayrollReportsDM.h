#pragma once
// The datasets of the payroll report pages: the run list `OD`, one row per
// payroll run (kind, month, part, year, payment date, payment orders, parts of
// the month) with its voucher marks; the banks and payment modes of the
// permanent staff `novrekap2p`, the chooser of the net-pay specification.
#include <QObject>
#include <QString>

class TPodaciF;
namespace db { class Database; class Query; }

namespace payroll_reports {

// "januar" ... "decembar" for the month index 1..12; 0 (December of the year
// before) and 12 are both "decembar"; anything else is empty.
QString MonthName(int month);

// Whether the year holds a voucher draft of `kind` ("Obracun zarada",
// "Isplata zarada", "Obracun naknada", "Isplata naknada") for the run.
bool RunHasDraft(db::Database& godina, const QString& kind, int month, int part, int year);

class TPayrollReportsDM : public QObject {
    Q_OBJECT
public:
    explicit TPayrollReportsDM(TPodaciF& podaci);
    ~TPayrollReportsDM() override;
    db::Query* OD;
    // One row per pair of "Sifra banke" and "Nacin isplate" of the permanent
    // staff; `KomNaz` the bank's name ("Blagajna" for cash), `Racun` its
    // account. Line 0 selects (a work unit's staff: `RestrictBankModes`),
    // line 1 groups.
    db::Query* novrekap2p;
    void RestrictBankModes(const QString& unit);
    void UnrestrictBankModes();

private:
    TPodaciF& m_podaci;
};

TPayrollReportsDM* PayrollReportsDM();

} // namespace payroll_reports
