/*
 * Lays out a commitment or payment request as a workbook of one sheet, so the user can look at its
 * lines without writing the XML. Both previews take the highlighted register row, ask for the
 * batch values, and turn the shared payroll calculation into rows of text that handOver saves and
 * opens. They read the next numbers but do not mark the row as processed. Columns depend on the
 * module type: salaries have an extra PODIZVOR column, which must be added to the titles and to
 * each row alike.
 */
#include "budget_export/Previews.h"

#include "budget_export/IsibText.h"
#include "budget_export/PayrollRequests.h"
#include "platform/db/Database.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"

namespace budget_export {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString dotted(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// A new workbook of one sheet: the titles in row 1, columns 1 to textColumns
// formatted as text, the rows from row 2, every value a text.
void handOver(const QString& folder, const QString& sheetName, const QStringList& titles,
              const QList<QStringList>& rows, int textColumns)
{
    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    s.setName(SheetName(sheetName));
    // The text format keeps codes as they are written; a batch such as 000007 would lose its zeros
    // as a number.
    for (int c = 1; c <= textColumns; ++c)
        s.setColumnNumberFormat(c, u("@"));
    for (int c = 0; c < titles.size(); ++c)
        s.setText(1, c + 1, titles[c]);
    // Rows count from 0 here and from 1 in the sheet, and row 1 holds the titles, hence r + 2.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            s.setText(r + 2, c + 1, rows[r][c]);
    const workbook::Handed h = workbook::saveForUser(wb, folder, SheetName(sheetName) + u(".xlsx"));
    // The file is already saved at this point, so the message gives its path and the preview does
    // not count as failed.
    if (h.opened == workbook::Opened::Failed)
        ui::interaction().information(u("Radna sveska je snimljena u %1, ali je nijedan program nije otvorio.").arg(h.path));
}

// Only a missing highlight brings a message. A line without an id, or an id no longer in the
// register, ends the preview silently.
std::optional<RegisterRow> highlightedRow(const ExportContext& c, const std::optional<QString>& highlighted)
{
    if (!highlighted) {
        ui::interaction().information(u(kNoneHighlighted));
        return std::nullopt;
    }
    const std::optional<qint64> id = IdOfLine(*highlighted);
    if (!id)
        return std::nullopt;
    return ReadRow(*c.godina, *id);
}

} // namespace

// Excel allows at most 31 characters in a sheet name. The cut takes the end of the name, so the
// day number is lost first. handOver uses the same shortened name for the file.
QString SheetName(const QString& name) { return name.left(31); }

void PreviewCommitment(const ExportContext& c, int moduleType, const std::optional<QString>& highlighted)
{
    const std::optional<RegisterRow> row = highlightedRow(c, highlighted);
    if (!row)
        return;
    const qint64 day = NextDateNumber(*c.godina, Commitment, true, c.today);
    BatchRequest req;
    req.shown.batch = req.shown.date = req.shown.program = req.shown.project = true;
    const bool salaries = moduleType == Salaries;
    // Only salaries ask for a source; for other types the rows below carry the fixed source "01"
    // and no sub-source.
    req.shown.financing = req.presetFinancing = salaries;
    req.batch = QString::number(NextBatchId(*c.godina, Commitment));
    const std::optional<BatchValues> v = c.dialog(req);
    if (!v)
        return;
    const QString batch = ZeroPad(WholeNumber(v->batch), 6);
    // Salaries take the date from the dialog for the sheet name and the folder, other types take
    // today. The DATUM column shows the dialog's date in both cases.
    const QDate fileDate = salaries ? v->date : c.today;
    const QString folder = RequestFolder(c, Commitment, fileDate);
    const QString sheet = c.orgCode + u("_BE_COM_") + CompactDate(fileDate) + u("_") + batch + u("_") + ZeroPad(day, 2);
    QList<QStringList> rows;
    int n = 0;
    for (const CommitmentLine& l : PayrollCommitmentLines(c, *row).lines) {
        QStringList r{batch, QString::number(++n), c.orgCode, c.functionCode, salaries ? v->source : u("01")};
        if (salaries)
            r << v->subSource;
        // An amount stands in one of two columns: expenditure under IZNOS DUGUJE, liability under
        // IZNOS POTRAZUJE. The other cell gets an empty text, so the columns after it stay aligned
        // with the titles.
        r << v->program << v->project << l.account << (l.liability ? QString() : AmountText(l.amount))
          << (l.liability ? AmountText(l.amount) : QString()) << dotted(v->date);
        rows << r;
    }
    QStringList titles{u("PARAM"), u("LINIJA"), u("ORG"), u("FUNKC"), u("IZVOR")};
    if (salaries)
        titles << u("PODIZVOR");
    titles << u("PROGRAM") << u("PROJEKAT") << u("KONTO") << u("IZNOS DUGUJE") << u("IZNOS POTRAZUJE") << u("DATUM");
    handOver(folder, sheet, titles, rows, 14);
}

void PreviewPayment(const ExportContext& c, int moduleType, const std::optional<QString>& highlighted)
{
    // Checked here before the accounts, so a missing highlight is reported first; highlightedRow
    // then finds one present.
    if (!highlighted) {
        ui::interaction().information(u(kNoneHighlighted));
        return;
    }
    const bool salaries = moduleType == Salaries;
    if (salaries && !PayrollAccountsComplete(c.option)) {
        ui::interaction().information(u(kAccountsMissing));
        return;
    }
    const std::optional<RegisterRow> row = highlightedRow(c, highlighted);
    if (!row)
        return;
    const QString comBatch = c.godina->scalar(QStringLiteral("select \"BatchId\" from XmlExportIsib where \"Id\" = :i"),
                                              {{u("i"), row->comId}})
                                 .toString()
                                 .trimmed();
    bool ok = false;
    const qint64 number = comBatch.toLongLong(&ok);
    // A commitment batch that is empty or not a number falls back to 1, so PARAM shows 000001.
    const QString batch = ZeroPad(ok ? number : 1, 6);
    const std::optional<QString> commitment = CommitmentBatchOf(*c.godina, *row);
    // No value means the row needs no commitment, and the preview goes on. An empty BatchId means
    // the commitment row exists but has no batch number yet, and the preview stops.
    if (commitment && commitment->trimmed().isEmpty()) {
        ui::interaction().information(u(kCommitmentMissing));
        return;
    }
    BatchRequest req;
    req.shown.date = req.shown.bop = true;
    req.shown.financing = req.presetFinancing = salaries;
    const std::optional<BatchValues> v = c.dialog(req);
    if (!v)
        return;
    // Salaries count only salary payment rows created today: with 2 as the highest DateNumber the
    // result is 3, and with no rows it is 1. Other types use the common NextDateNumber.
    const qint64 day = salaries ? c.godina->scalar(QStringLiteral("select coalesce(max(\"DateNumber\"), 0) + 1 from "
                                                                  "XmlExportIsib where \"DocType\" = 2 and \"ModuleType\" = 1 "
                                                                  "and \"DateCreated\" = :d"),
                                                   {{u("d"), c.today}})
                                          .toLongLong()
                                : NextDateNumber(*c.godina, Payment, true, c.today);
    // Without a needed commitment the batch part of the name stays empty, leaving two underscores
    // in a row.
    const QString sheet = c.orgCode + u("_BE_PAY_") + CompactDate(c.today) + u("_") + commitment.value_or(QString()) + u("_") +
                          ZeroPad(day, 2);
    QList<QStringList> rows;
    int n = 0;
    for (const PaymentLine& p : PayrollPayments(c, *row, v->bop)) {
        QStringList r{batch, QString::number(++n), c.orgCode, c.functionCode, p.expense, p.liability,
                      salaries ? v->source : u("01")};
        if (salaries)
            r << v->subSource;
        // Payee and model come from the preview fields, which may differ from those meant for the
        // XML.
        r << AmountText(p.amount) << p.previewPayee << p.account << p.code << p.previewModel << p.reference
          << dotted(v->date);
        rows << r;
    }
    QStringList titles{u("PARAM"), u("LINIJA"), u("ORG"), u("FUNKC"), u("KONTO"), u("KONTO1"), u("IZVOR")};
    if (salaries)
        titles << u("PODIZVOR");
    titles << u("IZNOS") << u("NAZIV") << u("ZIRO RACUN") << u("SIFRA") << u("MOD") << u("POZIV") << u("DATUM");
    // the workbook layer hands a saved file over: the payment files' folder of the day holds it
    handOver(RequestFolder(c, Payment, c.today), sheet, titles, rows, 14);
}

} // namespace budget_export
