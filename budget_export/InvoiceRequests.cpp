/*
 * Turns the selected register rows for incoming invoices, final or advance, into one XML request
 * with a single element per invoice. WriteInvoiceRequests picks the document, lets StartDialectRun
 * ask for values and path, and builds the file in the callback given to SaveAndMark. For each row
 * it checks the state, finds the earlier commitment if this is a payment request, reads the
 * invoice with its supplier, then writes the element and records a marking. The counter, the
 * batch's count and its total move together, only for invoices that were written.
 */
#include "budget_export/InvoiceRequests.h"

#include "budget_export/ContractRequests.h"
#include "budget_export/InvoiceDialect.h"
#include "budget_export/PayrollRequests.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/Interaction.h"

namespace budget_export {

using core::Currency;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// An incoming invoice joined with its supplier's data; the codes already have their defaults
// filled in.
struct Invoice {
    QString supplier, number, description, source, subSource, economic, payable;
    QDate due, payment;
    Currency amount;
    QString pib, account, name;   // the supplier's
};

// Combines the invoice head from the godina database with the supplier's entry from stalni. Only a
// missing head gives nothing; a supplier without an entry leaves pib, account and name empty and
// the invoice is still returned.
std::optional<Invoice> readInvoice(const ExportContext& c, const QVariant& record)
{
    const QList<db::Row> r = c.godina->select(
        QStringLiteral("select \"Sifra_dobavljaca\", \"Datum_dospeca\", \"Datum_placanja\", \"Iznos_za_uplatu\", \"Opis\", "
                       "\"Sifra_izvora_finansiranja\", \"Sifra_podizvora_finan\", \"Ek4\", \"Ek2\", \"Broj_ulaznog_racuna\" "
                       "from UlazRacGla where \"Record\" = :r"),
        {{u("r"), record}});
    if (r.isEmpty())
        return std::nullopt;
    const db::Row& v = r.first();
    Invoice i;
    i.supplier = v.value(0).toString();
    i.due = v.value(1).toDate();
    i.payment = v.value(2).toDate();
    // A null amount is taken as zero.
    i.amount = v.value(3).isNull() ? Currency() : Currency::fromDouble(v.value(3).toDouble());
    i.description = v.value(4).toString();
    i.source = v.value(5).toString();
    // As in the contract requests, source 01 carries no sub-source.
    i.subSource = i.source == QLatin1String("01") ? QString() : v.value(6).toString();
    // Null and empty codes both fall back to a fixed one: an invoice without Ek4 and Ek2 goes out
    // with 423321 and 252111.
    i.economic = v.value(7).toString().isEmpty() ? u("423321") : v.value(7).toString();
    i.payable = v.value(8).toString().isEmpty() ? u("252111") : v.value(8).toString();
    i.number = v.value(9).toString();
    // When the supplier's code occurs more than once, the entry with the lowest Record is used.
    const QList<db::Row> s = c.stalni->select(QStringLiteral("select \"PIB\", \"Ziro racun\", \"Naziv\" from ImenikFirme where "
                                                             "\"Sifra\" = :s order by \"Record\" limit 1"),
                                              {{u("s"), i.supplier}});
    if (!s.isEmpty()) {
        i.pib = s.first().value(0).toString();
        i.account = s.first().value(1).toString();
        i.name = s.first().value(2).toString();
    }
    return i;
}

} // namespace

// Works on one kind of invoice at a time: moduleType decides the document type and the name of a
// combined batch for all selected lines. As with the contracts, combined outranks docType.
void WriteInvoiceRequests(const ExportContext& c, int docType, int moduleType, const QStringList& selectedLines,
                          bool combined)
{
    if (selectedLines.isEmpty()) {
        ui::interaction().information(u(kNoneSelected));
        return;
    }
    const Dialect doc = combined ? Dialect::Combined : docType == Payment ? Dialect::Payment : Dialect::Commitment;
    // The last argument leaves the BOP field out of a combined request's dialog; that request
    // refers to the supplier's invoice number instead.
    const std::optional<DialectRun> started = StartDialectRun(c, docType, doc, false);
    if (!started)
        return;
    // A reference into started, which lives until the function returns and so outlasts the
    // callback that uses it.
    const BatchValues& v = started->values;
    const bool advance = moduleType == AdvanceInvoices;
    SaveAndMark(c, docType, started->path, [&] {
        DialectBatch b(c, doc, advance ? u("Avans") : u("Faktura"));
        XmlLines& x = b.x;
        b.open();
        // Taken inside the callback, so that numbers used up while the dialogs were open are not
        // proposed again.
        qint64 counter = FirstExternalId(c, docType, doc, *started);
        Generated g;
        for (const qint64 id : IdsOfLines(selectedLines)) {
            const std::optional<RegisterRow> row = ReadRow(*c.godina, id);
            if (!row)
                continue;
            // One row generated in the meantime refuses the entire selection, not only that row.
            if (row->generated)
                throw db::Refused(u(kProcessedMeanwhile));
            // The register row's Description serves as the document number and, in the commitment
            // and combined requests, also as the document's description.
            const QString docNumber = c.godina->scalar(QStringLiteral("select \"Description\" from XmlExportIsib where "
                                                                      "\"Id\" = :i"),
                                                       {{u("i"), id}})
                                          .toString();
            QString reference;
            // A payment request must name the commitment made earlier for the same invoice. The
            // search uses the row's own module type along with its RefId, so a final and an
            // advance invoice with equal RefId are kept apart.
            if (doc == Dialect::Payment) {
                const QList<db::Row> com = c.godina->select(
                    QStringLiteral("select coalesce(\"BatchId\", '') from XmlExportIsib where \"DocType\" = 1 and "
                                   "\"ModuleType\" = :m and \"RefId\" = :r order by \"Id\" limit 1"),
                    {{u("m"), row->moduleType}, {u("r"), row->refId}});
                bool ok = false;
                const qint64 n = com.isEmpty() ? 0 : com.first().value(0).toString().trimmed().toLongLong(&ok);
                // Without a commitment row ok keeps its initial false, so a missing row and a
                // BatchId that is empty or no number are refused alike.
                if (!ok)
                    throw db::Refused(u(kContractCommitmentMissing));
                // An invoice has one commitment element, so the stored number is used as it
                // stands, without the counting up that contracts need: 57 becomes 000057.
                reference = ZeroPad(n, 6);
            }
            // Follows the commitment check, so a payment request can be refused even for a row
            // whose invoice is gone. In the other documents such a row is skipped without using up
            // a number.
            const std::optional<Invoice> inv = readInvoice(c, row->refId);
            if (!inv)
                continue;
            const QString amount = AmountText(inv->amount);
            const QString kind = advance ? u("2") : u("3");
            // Raised before the element is written because the commitment and payment lines carry
            // this number, starting at 1, as their CL_EXTERNAL_ID.
            ++b.count;
            const QString six = ZeroPad(counter, 6);
            Marking m;
            m.rowId = id;
            if (doc == Dialect::Commitment) {
                const QString d = IsoDate(v.date);
                // The supplier is a legal person, hence the fixed true for the tax number tag. An
                // invoice without a valid payment date is expected on the date entered in the
                // dialog.
                WriteCommitmentElement(c, v, x,
                                       {six, docNumber, kind, d, amount, docNumber, true, inv->pib, inv->account, b.count,
                                        IsoDate(inv->payment.isValid() ? inv->payment : v.date), inv->economic, inv->source,
                                        inv->subSource, inv->payable});
                // The marking lists the row, its batch number, the date and the external ids. The
                // number stored here is the one a later payment request looks up as its reference.
                m = {id, six, d, {six}};
            } else if (doc == Dialect::Combined) {
                // an invoice without a payment date is paid on its due date
                const QString due = IsoDate(inv->payment.isValid() ? inv->payment : inv->due);
                // Year 2024 and counter 41 give 202400000041, used for the commitment, the payment
                // and the line alike. The marking below keeps only the short form 000041.
                const QString ident = ZeroPad(c.year, 4) + u("00") + six;
                x.open(7, u("COM"));
                x.element(11, u("COM_EXTERNAL_ID"), ident);
                x.open(11, u("DOCUMENT"));
                x.element(15, u("DOC_NUMBER"), docNumber);
                x.element(15, u("DOC_TYPE"), kind);
                x.element(15, u("DOC_FINAL"), u("1"));
                x.element(15, u("DOC_PETTY_CASH"), u("0"));
                x.element(15, u("DOC_REGISTRATION_DATE"), IsoDate(v.date));
                x.element(15, u("DOC_ISSUER"), c.firmName);
                x.element(15, u("DOC_DUE_DATE"), due);
                x.element(15, u("DOC_AMOUNT"), amount);
                x.element(15, u("DOC_CURRENCY"), u("RSD"));
                x.element(15, u("DOC_DESCRIPTION"), docNumber);
                x.open(15, u("FUND_RECEIVER"));
                x.element(20, u("TAX_IDENTIFICATION_NUMBER"), inv->pib);
                x.close(15, u("FUND_RECEIVER"));
                x.element(15, u("PAYMENT_CONTACT"), inv->account);
                x.close(11, u("DOCUMENT"));
                x.element(11, u("DESCRIPTION"), FoldToAscii(inv->name));
                x.open(11, u("PAYMENT"));
                x.element(15, u("PAY_EXTERNAL_ID"), ident);
                x.element(15, u("DUE_DATE"), due);
                x.element(15, u("URGENT"), u("0"));
                x.element(15, u("PAYMENT_CODE"), u("221"));
                x.element(15, u("MOD_REF_CREDIT_NUMBER"), QString());
                // Name, invoice number and description are folded to ASCII for this request, while
                // docNumber is written as the register holds it.
                x.element(15, u("REF_CREDIT_NUMBER"), FoldToAscii(inv->number));
                x.element(15, u("PURPOSE"), FoldToAscii(inv->description));
                x.open(15, u("LINES"));
                x.open(19, u("LINE"));
                x.element(23, u("CL_EXTERNAL_ID"), ident);
                x.element(23, u("ECONOMIC_CODE"), inv->economic);
                x.emptyElement(23, u("SUB_ECONOMIC_CODE"));
                x.element(23, u("FUNCTION_CODE"), c.functionCode);
                x.element(23, u("SOURCE_CODE"), inv->source);
                x.element(23, u("SUB_SOURCE_CODE"), inv->subSource);
                x.element(23, u("PROGRAM_CODE"), v.program);
                x.element(23, u("PROJECT_CODE"), v.project);
                x.element(23, u("PAYABLE_ECONOMIC_CODE"), inv->payable);
                x.element(23, u("AMOUNT"), amount);
                x.element(23, u("BEN_REGISTER_UNIT"), v.evid);
                x.close(19, u("LINE"));
                x.close(15, u("LINES"));
                x.close(11, u("PAYMENT"));
                x.close(7, u("COM"));
                m = {id, six, due, {six}};
            } else {
                x.open(0, u("PAYMENT"));
                x.element(7, u("PAY_EXTERNAL_ID"), six);
                x.element(7, u("DUE_DATE"), IsoDate(inv->due));
                x.element(7, u("URGENT"), u("0"));
                x.element(7, u("PAYMENT_CODE"), u("221"));
                x.element(7, u("MOD_REF_CREDIT_NUMBER"), u("97"));
                x.element(7, u("REF_CREDIT_NUMBER"), v.bop);
                x.element(7, u("PURPOSE"), QString());
                // Links the payment to its commitment; supplier, account and payable code are not
                // repeated in a payment element.
                x.element(7, u("COM_EXTERNAL_ID"), reference);
                x.open(7, u("LINES"));
                x.open(7, u("LINE"));
                x.element(15, u("CL_EXTERNAL_ID"), QString::number(b.count));
                x.element(15, u("ECONOMIC_CODE"), inv->economic);
                x.element(15, u("SUB_ECONOMIC_CODE"), QString());
                x.element(15, u("FUNCTION_CODE"), c.functionCode);
                x.element(15, u("SOURCE_CODE"), inv->source);
                x.element(15, u("SUB_SOURCE_CODE"), inv->subSource);
                x.element(15, u("PROGRAM_CODE"), v.program);
                x.element(15, u("PROJECT_CODE"), v.project);
                x.element(15, u("AMOUNT"), amount);
                x.element(15, u("BEN_REGISTER_UNIT"), v.evid);
                x.close(7, u("LINE"));
                x.close(7, u("LINES"));
                x.close(0, u("PAYMENT"));
                // Unlike the other two documents, a payment stores the number of its commitment as
                // the batch number, and its own number only among the external ids.
                m = {id, reference, IsoDate(inv->due), {six}};
            }
            // Reached only for invoices that were written, so skipped rows get no marking, add
            // nothing to the total and leave no gap in the numbers.
            g.rows.append(m);
            b.total += inv->amount;
            ++counter;
        }
        // The header's count and total are filled in here, so this has to come before bytes().
        b.close();
        g.bytes = x.bytes();
        // Read again rather than taken from the file name, whose number was proposed before the
        // dialogs.
        g.dateNumber = NextDateNumber(*c.godina, docType, false, c.today);
        return g;
    });
}

} // namespace budget_export
