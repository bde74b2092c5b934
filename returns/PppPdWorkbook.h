#pragma once
// The PPP-PD workbook: one set of PPP_PD laid out in a copy of our template
// Obrasci/PPP_PD.xlsx, saved in a folder of the day inside the program's
// folder PPP_PD and opened for the user. The header holds the period, the
// payment date, the payer and two counts; one row per person and receipt kind
// from row 17 down.
#include <array>
#include <functional>
#include <vector>
#include <QDate>
#include <QString>
#include "platform/core/Currency.h"
#include <QVariantList>

class TPodaciF;
namespace db {
class Database;
}
namespace workbook {
class Workbook;
}

namespace returns {

inline constexpr const char* kPppPdTemplate = "PPP_PD.xlsx";

// Where the template is read and the workbooks are left.
struct PppPdPlaces {
    QString templates;   // the program's Obrasci
    QString output;      // the program's PPP_PD: a folder yyyymmdd of the day inside it
};
PppPdPlaces DefaultPppPdPlaces();

// What a fill hands the workbook.
struct PppPdLayout {
    int month = 1;               // the month of the period (and of the file name by month)
    int year = 0;                // the year of the period
    bool byMonth = false;        // a contract fill by payment month
    QDate paymentDate;
    int set = 1;                 // IntVrsta laid out
    bool finalPayment = false;   // "K" in the header
};

// The folder of the day inside the output folder: yyyymmdd.
QString PppPdDayFolder(const PppPdPlaces& places, const QDate& today);

// The message naming the template when it is not there; empty when it is.
QString PppPdTemplateMissing(const PppPdPlaces& places);
// The same for the template `file` of the form `form` ("PPP-PD", "4", "M4").
QString ReturnTemplateMissing(const PppPdPlaces& places, const char* file, const char* form);

// Saves a filled copy under a free name in `folder` (made when missing) and
// opens it for the user; returns its path.
QString SaveReturnWorkbook(workbook::Workbook& wb, const QString& folder, const QString& fileName);

// A text of the active firm's record (empty without one).
QString FirmText(TPodaciF& podaci, const char* column);

// The file name of the layout made on `today`.
QString PppPdFileName(const PppPdLayout& layout, const QDate& today);

// One row of the workbook: a person and receipt kind, the set's rows of it
// summed (money exactly, as money_sum adds).
struct PppPdGroup {
    QVariantList keys;                             // identifier kind, JMBG, surname, name, municipality, code
    std::array<qint64, 3> counts{};                // days, hours, fund
    std::array<core::Currency, 20> amounts{};      // DblBruto .. DblPIOBenef, Mfp01 .. Mfp12
};

// What the workbook lays out of one set.
struct PppPdSetRows {
    qint64 lowest = 0;                 // rows with the lowest base
    qint64 persons = 0;                // distinct identifications
    std::vector<PppPdGroup> groups;    // in the order of the names
};

// Reads set `set` of `table` in `db` (PPP_PD, or alias."PPP_PD" of a year
// attached to another connection).
PppPdSetRows ReadPppPdSet(db::Database& db, const QString& table, int set);

// Runs `fill` and then `read` (given the firm's connection, the year attached
// as payroll::YearAttached) in one write transaction of the firm: what `read`
// reads is what the fill wrote, since no other workstation can write the work
// table between the two. Throws the error that stopped either; then nothing of
// the fill is stored.
void FillThenRead(TPodaciF& podaci, const std::function<void()>& fill, const std::function<void(db::Database&)>& read);

// The fill of a set and the rows of that set read back in one write
// (FillThenRead): what the workbook of the fill lays out.
PppPdSetRows FillPppPdAndRead(TPodaciF& podaci, int set, const std::function<void()>& fill);

// Copies the template into the day's folder under the layout's name (replacing
// a file of that name), fills it with `rows`, saves it and opens it for the
// user; returns its path. Throws the error that stopped it (workbook::Error).
QString ExportPppPdWorkbook(TPodaciF& podaci, const PppPdLayout& layout, const PppPdPlaces& places,
                            const PppPdSetRows& rows, const QDate& today = QDate::currentDate());
// The same for the set as the year's PPP_PD holds it now. Throws the error
// that stopped it (workbook::Error, db::Error).
QString ExportPppPdWorkbook(TPodaciF& podaci, const PppPdLayout& layout, const PppPdPlaces& places,
                            const QDate& today = QDate::currentDate());

} // namespace returns
