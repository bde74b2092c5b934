#pragma once
// The PPP-PD workbook: one set of PPP_PD laid out in a copy of our template
// Obrasci/PPP_PD.xlsx, saved in a folder of the day inside the program's
// folder PPP_PD and opened for the user. The header holds the period, the
// payment date, the payer and two counts; one row per person and receipt kind
// from row 17 down.
#include <QDate>
#include <QString>

class TPodaciF;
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

// Copies the template into the day's folder under the layout's name (replacing
// a file of that name), fills it, saves it and opens it for the user; returns
// its path. Throws the error that stopped it (workbook::Error, db::Error).
QString ExportPppPdWorkbook(TPodaciF& podaci, const PppPdLayout& layout, const PppPdPlaces& places,
                            const QDate& today = QDate::currentDate());

} // namespace returns
