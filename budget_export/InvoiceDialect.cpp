/*
 * Writes the frame and the commitment element shared by the invoice and contract requests, and
 * prepares their runs. StartDialectRun collects the proposals, the dialog values and the path;
 * FirstExternalId then settles the starting number once the write has begun. Between open() and
 * close() the caller adds its elements and keeps count and total up to date, because the header
 * comes first in the text and gets both figures only at the end.
 */
#include "budget_export/InvoiceDialect.h"

#include "platform/db/Database.h"

namespace budget_export {

namespace {
QString u(const char* s) { return QString::fromUtf8(s); }
}

// BATCHAMOUNT, COUNTCOM and COUNTTRN are placeholders that close() replaces. They lack the
// underscore of the tags around them, so the replacement leaves the tags alone.
void DialectBatch::open()
{
    x.declaration(u("utf-8"));
    x.open(0, u("BATCH"),
           QStringLiteral("xmlns=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"")
               .arg(XmlEscaped(c.schemaNamespace, true)));
    const int i = doc == Dialect::Combined ? 3 : 0;
    x.element(i, u("VERSION"), doc == Dialect::Payment ? u("1.0compay") : u("1.0com"));
    x.element(i, u("NAME"), doc == Dialect::Combined ? combinedName : u("Batch name"));
    x.element(i, u("ORG_CODE"), c.orgCode);
    x.element(i, u("CURRENCY"), u("RSD"));
    // A commitment request has no amount in its header, so its total is summed but has no place in
    // the file.
    if (doc != Dialect::Commitment)
        x.element(i, u("BATCH_AMOUNT"), u("BATCHAMOUNT"));
    if (doc == Dialect::Commitment)
        x.element(i, u("COUNT_COM"), u("COUNTCOM"));
    else
        x.element(i, u("COUNT_TRN"), doc == Dialect::Payment ? u("COUNTTRN") : u("COUNTCOM"));
    x.open(i, doc == Dialect::Payment ? u("PAYMENTS") : u("COMS"));
}

void DialectBatch::close()
{
    x.close(doc == Dialect::Combined ? 5 : 0, doc == Dialect::Payment ? u("PAYMENTS") : u("COMS"));
    x.close(0, u("BATCH"));
    x.replace(u("BATCHAMOUNT"), AmountText(total));
    // The placeholder must be chosen as in open(): the combined request has the tag COUNT_TRN but
    // the placeholder COUNTCOM.
    x.replace(doc == Dialect::Payment ? u("COUNTTRN") : u("COUNTCOM"), QString::number(count));
}

// Writes one commitment with a single line, so the same amount stands in the document and in the
// line. It leaves the batch's count and total alone; the caller raises both.
void WriteCommitmentElement(const ExportContext& c, const BatchValues& v, XmlLines& x, const CommitmentElement& e)
{
    x.open(0, u("COM"));
    x.element(7, u("COM_EXTERNAL_ID"), e.id);
    x.open(7, u("DOCUMENT"));
    x.element(13, u("DOC_NUMBER"), e.docNumber);
    x.element(13, u("DOC_TYPE"), e.docType);
    x.element(13, u("DOC_SUBTYPE"), QString());
    x.element(13, u("DOC_FINAL"), u("1"));
    x.element(13, u("DOC_PETTY_CASH"), u("0"));
    x.element(13, u("DOC_REGISTRATION_DATE"), e.date);
    x.element(13, u("DOC_ISSUER"), QString());
    // The document's due date repeats its registration date; the date of the payment goes into
    // EXPECTED_DATE below.
    x.element(13, u("DOC_DUE_DATE"), e.date);
    x.element(13, u("DOC_AMOUNT"), e.amount);
    x.element(13, u("DOC_CURRENCY"), u("RSD"));
    x.element(13, u("DOC_DESCRIPTION"), e.docDescription);
    x.open(13, u("FUND_RECEIVER"));
    x.blank();
    x.element(20, e.taxNumber ? u("TAX_IDENTIFICATION_NUMBER") : u("IDENTIFICATION_NUMBER"), e.receiver);
    x.blank();
    x.close(13, u("FUND_RECEIVER"));
    x.element(13, u("PAYMENT_CONTACT"), e.contact);
    x.close(7, u("DOCUMENT"));
    x.element(7, u("DESCRIPTION"), QString());
    x.open(7, u("COM_LINES"));
    x.open(13, u("COM_LINE"));
    x.element(20, u("CL_EXTERNAL_ID"), QString::number(e.line));
    x.element(20, u("EXPECTED_DATE"), e.expectedDate);
    x.element(20, u("URGENT"), u("0"));
    x.element(20, u("ECONOMIC_CODE"), e.economic);
    x.element(20, u("SUB_ECONOMIC_CODE"), QString());
    x.element(20, u("FUNCTION_CODE"), c.functionCode);
    x.element(20, u("SOURCE_CODE"), e.source);
    x.element(20, u("SUB_SOURCE_CODE"), e.subSource);
    x.element(20, u("PROGRAM_CODE"), v.program);
    x.element(20, u("PROJECT_CODE"), v.project);
    x.element(20, u("PAYABLE_ECONOMIC_CODE"), e.payable);
    x.element(20, u("AMOUNT"), e.amount);
    x.close(13, u("COM_LINE"));
    x.close(7, u("COM_LINES"));
    x.close(0, u("COM"));
}

// The dialog shows only the fields its document writes: a commitment has a date but no evid or
// bop, a payment has evid and bop but no date, and a combined request has date, evid and the first
// external id.
std::optional<DialectRun> StartDialectRun(const ExportContext& c, int docType, Dialect doc, bool withBop)
{
    DialectRun run;
    run.proposal = NextExternalId(*c.godina, docType);
    const qint64 day = NextDateNumber(*c.godina, docType, false, c.today);
    const QString folder = RequestFolder(c, docType, c.today);
    BatchRequest req;
    req.shown.program = req.shown.project = true;
    req.shown.date = doc != Dialect::Payment;
    req.shown.evid = doc != Dialect::Commitment;
    req.shown.bop = doc == Dialect::Payment || (doc == Dialect::Combined && withBop);
    if (doc == Dialect::Combined) {
        req.shown.batch = true;
        req.shown.batchLabel = u("Sledeci COM_EXTERNAL_ID");
        req.batch = QString::number(run.proposal);
    }
    if (doc == Dialect::Payment)
        req.evid = c.orgCode + u("0100");
    const std::optional<BatchValues> v = c.dialog(req);
    if (!v)
        return std::nullopt;
    run.values = *v;
    if (doc == Dialect::Combined)
        WholeNumber(v->batch);   // a text that is no number stops the run here
    const QString prefix = doc == Dialect::Commitment ? u("COM") : doc == Dialect::Payment ? u("PSO") : u("PBO");
    // Day number 7 ends the name in 0007 for a commitment or a payment and in 000007 for a
    // combined request.
    run.path = AskSavePath(folder, prefix + CompactDate(c.today) + u("_") + c.orgCode + u("_") +
                                       ZeroPad(day, doc == Dialect::Combined ? 6 : 4) + u(".XML"));
    if (run.path.isEmpty())
        return std::nullopt;
    return run;
}

// If 41 was proposed and the series now stands at 43, a combined request left at 41 starts at 43,
// while a typed 60 is kept. The other documents take the current number.
qint64 FirstExternalId(const ExportContext& c, int docType, Dialect doc, const DialectRun& run)
{
    const qint64 now = NextExternalId(*c.godina, docType);
    return doc == Dialect::Combined ? NumberToUse(run.values.batch, run.proposal, now) : now;
}

} // namespace budget_export
