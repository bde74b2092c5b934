#pragma once
// The figures the statutory returns read for one permanent employee and year:
// the annual tax certificate (salaries, benefits and other payments, the
// totals in whole dinars) and the other payments that the PPP list adds to the
// salaries. Hand-entered M4 rows (month -1) are payroll rows of no salary and
// count in neither.
#include <QHash>
#include <QString>
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace payroll_reports {

struct ReturnSums {
    core::Currency bruto, porez, pio, zdrav, zapo;
};

struct TaxCertificateFigures {
    ReturnSums salary;        // "OsnovicaPorez", "23", "PIO", "Zdrav", "Zapo" of the payroll rows
    ReturnSums benefits;      // "OsnovicaPorez", "Porez", "PIO", "Zdrav", "Zapo" of the benefit lines
    ReturnSums other;         // gross income ("CurBruto_prihod"), "CurPorez", "CurPIO", "CurZdr", "CurZapo"
    core::Currency otherCosts;   // recognised costs of the other payments
    // whole dinars, each truncated towards zero after adding the three sources
    qint64 ostvareniPrihodi = 0, priznatiTroskovi = 0, osnovica = 0, porez = 0, pio = 0, zdrav = 0, zapo = 0;
};

// A December payroll (and a December benefit run) counts in the following
// year: rows of the year other than December, and December of the year before.
TaxCertificateFigures ReadTaxCertificateFigures(db::Database& firma, int year, const QString& employee);

// The payroll rows (alias o) of the certificate's year :Godina, as above: the
// year line of the certificate's statement.
QString CertificateYearCondition();
// The parts of the figures apart: the benefit lines and the other payments of
// the year (into f.benefits, f.other, f.otherCosts), and the whole-dinar
// totals of the three sources.
void ReadCertificateBenefitsAndOther(db::Database& firma, int year, const QString& employee, TaxCertificateFigures& f);
void CertificateTotals(TaxCertificateFigures& f);

// The other payments of the year paid to the employee, as the PPP list adds
// them: the taxable base ("CurBruto") with the tax and the three contributions.
ReturnSums ReadPppOtherPayments(db::Database& firma, int year, const QString& employee);
// The same of every employee with other payments in the year, by code.
QHash<QString, ReturnSums> ReadPppOtherPaymentsByEmployee(db::Database& firma, int year);

// A currency amount truncated towards zero to whole dinars.
qint64 WholeDinars(core::Currency c);

} // namespace payroll_reports
