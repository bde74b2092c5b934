#pragma once
// The VAT books and the purchase overviews by VAT article as workbooks: each
// fills a copy of its template of the folder Obrasci (the form's headings
// above the first data row) with one row per row of its book, a totals row of
// formulas one row below the last, and the variant and period headings, and
// hands it to the user from the output folder. The template is never written.
#include <QString>
#include "commerce_reports/VatBooks.h"

namespace db { class Database; }
namespace workbook { class Sheet; }

namespace commerce_reports {

enum class VatWorkbook {
    Kif,          // the book of issued invoices, KIF.xlsx
    Kuf,          // the book of received invoices, KUF.xlsx
    Kuf350,       // the same with the split by VAT article, KUF (3.50).xlsx
    Cl29,         // the purchases with VAT that cannot be deducted, KUFCl29.xlsx
    Cl30Sa,       // ... meant for supply with the right of deduction, KUFCl30Sa.xlsx
    Cl30Bez,      // ... without it, KUFCl30Bez.xlsx
    Cl30SaIBez,   // ... with and without it, KUFCl30SaIBez.xlsx
};
QString TemplateName(VatWorkbook kind);
int FirstDataRow(VatWorkbook kind);   // 10 for the books, 11 for the split and the overviews

struct VatWorkbookRequest {
    VatWorkbook kind = VatWorkbook::Kif;
    QString mode;             // the page's mode label, empty while hidden
    VatPeriod period;
    QString periodEntry;      // the chosen month or quarter ("Februar")
    int year = 0;
};

// The message that names a missing template; empty when it is there.
QString VatTemplateMissing(const QString& templates, VatWorkbook kind);

// Fills the book of the request into a copy of its template and hands it over
// from `folder` (Handed::path the file written). Throws workbook::Error when
// the template is missing or not a workbook, naming it, before anything is filled.
struct VatWorkbookResult {
    QString path;
    bool openFailed = false;  // saved, but no program opened it
    int rows = 0;
};
VatWorkbookResult FillVatWorkbook(db::Database& year, db::Database& permanent, const VatWorkbookRequest& request,
                                  const QString& templates, const QString& folder);

// The rows of the books written into a sheet from the first data row, their
// totals and headings (what FillVatWorkbook does with its template).
int WriteIssuedBook(workbook::Sheet& s, const QList<commerce::IssuedBookRow>& rows, const VatWorkbookRequest& r);
int WriteReceivedBook(workbook::Sheet& s, const QList<commerce::ReceivedBookRow>& rows, const VatWorkbookRequest& r);
int WriteReceivedByArticle(workbook::Sheet& s, const QList<commerce::ReceivedArticlesRow>& rows,
                           const VatWorkbookRequest& r);

} // namespace commerce_reports
