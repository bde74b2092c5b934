/*
 * Writes the year's PPP_PD rows of the yearly return to a workbook, one line per person, address,
 * receipt kind and set. The SQL does the summing; the export copies its columns by position, so
 * the select list, the titles and the column constants must change together.
 */
#include "returns/PppPoExport.h"

#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppPoFill.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

// Five text columns, ten sums and the kind of income: 5 + 10 + 1 = 16.
constexpr int kColumns = 16;   // A .. P
constexpr int kSums = 10;      // F .. O

// In the order of the select list: title c - 1 heads column c.
const char* const kTitles[kColumns] = {"JMBG",      "Ime",     "Prezime",   "Adresa",   "SVP",       "Bruto prihod",
                                       "Poreska olaksica", "Poreska osnovica", "Porez", "PIO Zap", "Zdr Zap",
                                       "Nezap Zap", "PIO Posl", "Zdr Posl", "Nezap Posl", "Vrsta"};

} // namespace

QString DefaultPppPoFolder() { return core::joinPath(core::programFolder(), QStringLiteral("PPP_PO")); }

// Since address and set are grouping keys, a person with two addresses, or with one code in sets 6
// and 7, gets separate rows.
QString PppPoExportSql()
{
    // only the sets of the yearly return: a PPP-PD fill's salaries (set 1) are no
    // income outside employment
    return QStringLiteral(
        "select \"StrIdentifikacijaLica\", \"StrIme\", \"StrPrezime\", \"StrPrebivaliste\", \"StrSifraVrstaPrimanja\", "
        "money_sum(\"DblBruto\"), money_sum(\"DblPorOlaksice\"), money_sum(\"DblOsnPorez\"), money_sum(\"DblPorez\"), "
        "money_sum(\"DblPIO\"), money_sum(\"DblZdr\"), money_sum(\"DblZapo\"), money_sum(\"DblPIOPosl\"), "
        "money_sum(\"DblZdrPosl\"), money_sum(\"DblZapoPosl\"), \"IntVrsta\" from PPP_PD "
        "where \"IntVrsta\" in (2, 3, 6, 7) "
        "group by \"StrIdentifikacijaLica\", \"StrPrezime\", \"StrIme\", \"StrPrebivaliste\", \"StrSifraVrstaPrimanja\", "
        "\"IntVrsta\" order by \"StrPrezime\", \"StrIme\", \"StrSifraVrstaPrimanja\", \"IntVrsta\"");
}

QString ExportPppPoWorkbook(TPodaciF& podaci, const QString& folder)
{
    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    // identification numbers and codes keep their leading zeros
    for (int c = 1; c <= 5; ++c)
        s.setColumnNumberFormat(c, QStringLiteral("@"));
    for (int c = 1; c <= kColumns; ++c) {
        s.setColumnWidth(c, 20);
        s.setText(1, c, QString::fromUtf8(kTitles[c - 1]));
    }
    s.format(workbook::Range{1, 1, 1, kColumns}).border(workbook::Edge::Each);
    s.format(QStringLiteral("A1:P1")).bold();
    // Row 1 holds the titles and row 2 stays blank.
    int r = 3;
    for (const db::Row& row : podaci.Godina->select(PppPoExportSql())) {
        for (int c = 0; c < 5; ++c)
            s.setText(r, c + 1, row[c].toString());
        // Result columns 5 to 14 go to sheet columns 6 to 15 (F to O); a null sum is written as 0,
        // not left blank.
        for (int c = 5; c < 5 + kSums; ++c)
            s.setNumber(r, c + 1, row[c].isNull() ? 0.0 : row[c].toDouble());
        // The set number itself is not shown: P holds 1 for employment, otherwise 2.
        s.setInteger(r, kColumns, PppPoEmployment(row[15].toInt()) ? 1 : 2);
        s.format(workbook::Range{r, 1, r, kColumns}).border(workbook::Edge::Each);
        ++r;
    }
    return workbook::saveForUser(wb, folder, QStringLiteral("PPP_PO.xlsx")).path;
}

} // namespace returns
