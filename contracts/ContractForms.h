#pragma once
// The printed forms of one contract calculation (the layouts of the contracts'
// layout form): the recapitulations by person, the calculation sheets per
// line, the contribution forms M-UN (one person), M-UN/K (15 persons a page)
// and its list of persons, the tax returns PP OPJ-2 and PP OPJ-6 and the OPJ-6
// list of tax by municipality; and the print of the report window's page
// "0", which picks the layout by the command chosen last.
#include <memory>
#include <optional>
#include <QDate>
#include <QString>
#include <QStringList>
#include "platform/core/Currency.h"
#include "platform/report/Report.h"

class TPodaciF;

namespace contracts {

// What the layouts print besides their rows: the firm, the calculation, the
// contract constants and the kind.
struct FormContext {
    QString firm, address, place, phones, footer;   // the firm block and the options' footer
    QString pib, regBroj, maticni, seat, account, activity, komNaz;
    int businessYear = 0;
    qint64 calculation = 0;
    QDate paymentDate, calculationDate;
    QString normPercent;                             // "Proc norm troskova" as shown
    QString ratePD, ratePIO, rateHealth, ratePFZ;    // AutoriPD, AutoriPIO, Porodiljsko, AutoriPFZ
    QStringList accounts;                            // Racun1..Racun7 at 1..7
    QString kind;                                    // "autor", "delo", "angazovanje"
    QDate today;
    QString payeeAccount(int i) const { return accounts.value(i); }
    // From the running program: the active firm, the options, the current
    // calculation of ugovoriGlTable and the contract constants.
    static FormContext fromProgram(TPodaciF& podaci, const QString& kind);
};

// One printed box a character: the text right-aligned in `n` boxes (blanks in
// front, a longer text keeps its first n characters); empty stays empty.
QString BoxText(const QString& text, int n);
// An amount in para without separators ("1.234,50" -> "123450"), right-aligned.
QString BoxAmount(const QVariant& amount, int n);
// A date as ddmmyyyy; empty for none.
QString BoxDate(const QDate& date);
// The box of the insured person's category: contribution forms (0 none, 1 a,
// 2 b, 3 v) and tax forms (0 none, 1, 2, 3).
int ContributionCategory(const QString& status);
int TaxCategory(const QString& status);

// A period's recapitulation (`period` set: from, included, and to, excluded)
// has one row per person: no contract number, the period in the title band.
std::unique_ptr<report::Report> RecapitulationLayout(const FormContext& c, report::DataSource* rows, bool service,
                                                     const QString& title, const QString& grossCaption,
                                                     const std::optional<std::pair<QDate, QDate>>& period = {});
std::unique_ptr<report::Report> CalculationSheetLayout(const FormContext& c, report::DataSource* rows, bool service,
                                                       const QString& title, const QString& grossCaption);
std::unique_ptr<report::Report> MunLayout(const FormContext& c, report::DataSource* rows);
std::unique_ptr<report::Report> MunkLayout(const FormContext& c, report::DataSource* rows);
std::unique_ptr<report::Report> MunkSpecificationLayout(const FormContext& c, report::DataSource* rows,
                                                        const QString& title);
std::unique_ptr<report::Report> Opj2Layout(const FormContext& c, report::DataSource* rows);
std::unique_ptr<report::Report> Opj6Layout(const FormContext& c, report::DataSource* rows, const QString& serviceTitle);
std::unique_ptr<report::Report> Opj6SpecificationLayout(const FormContext& c, report::DataSource* rows,
                                                        const QString& groupLabel);

// Section III of the yearly PPP form ("PPP", A4 landscape): a block per person
// of `rows` ("KomNaz", "Kucna adresa", "Opstina", "JMBG", "sumOP", "sumPD",
// "sumPIO", "sumPFZ"), the JMBG in 13 boxes and each amount in 9 as whole
// dinars (ties to even, as the workbook and the file); the unemployment
// contribution's boxes stay empty.
std::unique_ptr<report::Report> PppUgovoriLayout(report::DataSource* rows);
// The nine boxes of such an amount; empty for none.
QString PppBoxAmount(const QVariant& amount);

// What Print of page "0" is given at the moment it is pressed.
struct FormRequest {
    QString command;          // the main window's report command
    QString kind;             // the contract kind installed
    std::optional<qint64> calculation;   // the calculation under the cursor; none on an empty list
    bool hasLines = false;    // the calculation has lines
    QString status, statusText;          // the PIO status under the status grid's cursor
    QString title;            // the window's title edit
    bool split = true;        // the OPJ forms by PIO status
};
// Opens the command's data and shows its layout in the preview; false when
// the command prints nothing. A calculation without lines (or none) is refused
// with db::Refused, naming it.
bool PrintContractForm(TPodaciF& podaci, const FormRequest& request);

// The recapitulation of every calculation of the kind paid from `from`
// (included) to `to` (excluded), by the command of the report window's page
// "3"; false (nothing printed) for another command.
struct PeriodRecapRequest {
    QString command, kind;
    QDate from, to;
};
bool PrintPeriodRecapitulation(TPodaciF& podaci, const PeriodRecapRequest& request);

} // namespace contracts
