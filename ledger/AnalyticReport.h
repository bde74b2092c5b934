#pragma once
// The analytic report of the journal: for one kind of analytics and a period
// the lines that carry it (all analytics of the kind or one), line by line,
// summed per analytic and account, or summed per account; and the open items
// by analytics. Rows are read with bound values, laid out in `AnalIzv` and
// written to a workbook.
#include <QDate>
#include <QList>
#include <QString>
#include "ledger/IzvFinF.h"
#include "platform/core/Currency.h"

namespace db { class Database; }
namespace workbook { class Workbook; }

namespace ledger {

using core::Currency;

// A kind of analytics as the report reads it (a row of "Vrste analitika").
struct AnalyticKind {
    QString sifra, naziv;
    QString tabela;       // source table of the values, empty for projects
    QString konstante;    // filter inside the source table
};

enum class AnalyticMode { All = 0, One = 1, PerAccount = 2 };

struct AnalyticReportParams {
    AnalyticKind kind;
    AnalyticMode mode = AnalyticMode::All;
    bool zbirno = false;  // summed; always with PerAccount
    QString analytic;     // the chosen analytic's code (mode One)
    QDate from;           // included
    QDate to;             // excluded
};

// The layout the parameters give.
enum class AnalyticLayout { Lines, PerAnalytic, PerAccount };
AnalyticLayout LayoutOf(const AnalyticReportParams& p);

// A row of the statement `AnalIzvAutori` with its calculated fields. A summed
// row has no date (the original marked it with 1 January 1800).
struct AnalIzvRow {
    QDate datum;
    qint64 record = 0;
    Currency dug, potrazivanje;
    QString sifraKonta, tabela, filteri, sifproj, opis;
    QString nazivKonta;   // the account's name in the chart
    QString komNaz;       // code and name of the row's analytic
    QString opis1;        // a line: "A | " + KomNaz + " | " + opis; a summed row: the account's name
    QString kontoDispl;   // account code, a blank, the account's name
    bool summed() const { return !datum.isValid(); }
};

// The statement: lines of entries dated from..to (to excluded) by the kind and
// mode, or their sums per analytic and account or per account. The values of
// a kind (projects, work units, partners, persons, shared code lists) are read
// from the firm's and the permanent databases.
QList<AnalIzvRow> AnalIzvAutori(db::Database& godina, db::Database* firma, db::Database* stalni,
                                const AnalyticReportParams& p);

// A row of the statement `AnalIzvAutori1`: the sums of the lines of one
// analytic, debit and credit each at the line's rate.
struct AnalIzvAutori1Row {
    QString sifproj, tabela, filteri;
    Currency dug, potrazivanje;   // sums of Dug × Kurs and Potrazivanje × Kurs
    QString nazProj;              // `zaposleni` of the person under contract with the code sifproj
    QString komNaz;               // code and name of the analytic through the kind's table and constants
    QString opis1;                // komNaz
};

// The lines of the kind `kind` dated from..to (to excluded; an invalid date
// bounds nothing) summed per analytic, source table and filter. A line without
// a rate counts at 1, as the ledger posts it.
QList<AnalIzvAutori1Row> AnalIzvAutori1(db::Database& godina, const AnalyticKind& kind, const QDate& from,
                                        const QDate& to);

// The calculated fields of a row (its analytic's name through the analytic's
// source, the account's name from the chart).
void AnalIzvCalcFields(AnalIzvRow& row, const QString& nazivKonta);

// A row of the open items by analytics.
struct AnalyticOpenItemRow {
    QString nazivAnalitike;   // code and name of the analytic
    QString sifraKonta;
    QString vezniDokument;
    Currency dug, potrazivanje;
};

// What the header of `AnalIzv` shows.
struct AnalIzvHeader {
    QString title = QStringLiteral("Analiticki izveštaj");
    QString kind;             // the kind's name
    QString analytic;         // the chosen analytic's name; empty: the line is not printed
    QString period;           // "za period od ... do ..."; empty: not printed
};

// The analytic report in `AnalIzv`: the columns of the layout, the row
// balance (debit minus credit of the row) and "Ukupno:" with the sums of the
// rows printed.
LedgerReport AnalIzvReport(const QList<AnalIzvRow>& rows, AnalyticLayout layout, const AnalIzvHeader& h,
                           const FirmBlock& firm);
// The open items in the same layout: per linked document, or summed per analytic.
LedgerReport AnalIzvOpenItemsReport(const QList<AnalyticOpenItemRow>& rows, bool summed, const AnalIzvHeader& h,
                                    const FirmBlock& firm);

// "za period od 01.01.2024 do 30.06.2024".
QString AnalyticPeriodText(const QDate& from, const QDate& to);

// The workbook of the analytic report: the firm, title, kind, analytic (mode
// One only) and period in rows 1 to 10, the headings in row 12, the rows from
// row 14 and "Ukupno:" two rows below the last.
struct AnalyticWorkbookFirm {
    QString naziv, adresa, mesto, telefoni;
};
void FillAnalyticWorkbook(workbook::Workbook& wb, const QList<AnalIzvRow>& rows, AnalyticLayout layout,
                          const AnalIzvHeader& h, const AnalyticWorkbookFirm& firm);

} // namespace ledger
