#pragma once
// Section III of the yearly PPP form: the persons paid under contracts in the
// business year (calculations paid up to 31 December), per person the taxable
// income, the income tax, the PIO and the health contribution in whole
// dinars (ties to even); printed, as a workbook (a copy of our template
// Obrasci/PPPUgovori.xlsx, one four-row block per person) and as the
// ";"-separated file in Windows-1250 with CR LF line ends.
#include <QByteArray>
#include <QList>
#include <QString>
#include "payroll_reports/ReturnQueries.h"
#include "platform/core/Currency.h"

class TPodaciF;

namespace returns {

inline constexpr const char* kPppContractsTemplate = "PPPUgovori.xlsx";

// One person of the section, in the order of the list (first name, surname).
struct PppContractRow {
    QString surname, name, jmbg, address, municipality;
    core::Currency taxable, tax, pio, health;
};
QList<PppContractRow> PppContractRows(TPodaciF& podaci, int year, payroll_reports::Residents residents);
// The taxable income of every contract line paid up to 31 December, whoever it paid.
core::Currency PppContractsTotal(TPodaciF& podaci, int year);

// The message naming the template when it is not there; empty when it is.
QString PppContractsTemplateMissing(const QString& templates);
// Fills a copy of the template and saves it under a free name in `folder` for
// the user; returns its path. Throws the error that stopped it.
QString ExportPppContractsWorkbook(TPodaciF& podaci, int year, payroll_reports::Residents residents,
                                   const QString& templates, const QString& folder);
// The file's bytes: PIB; ; registration number; year; persons + 1; the total
// taxable income; then a line per person.
QByteArray PppContractsCsv(TPodaciF& podaci, int year, payroll_reports::Residents residents);

} // namespace returns
