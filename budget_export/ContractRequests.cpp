/*
 * Turns the selected register rows for payments to natural persons into one XML request and
 * collects the markings for those rows. WriteContractRequests settles the kind of document and
 * runs the dialogs, then does the rest inside the callback it gives to SaveAndMark. There a Run
 * opens the batch, reads each row's calculation as net payments followed by levies, writes one XML
 * element for each and closes the batch. The external id counter, the element number and the total
 * run on across all rows. Payment elements find their commitments by counting up from a stored
 * number, so both requests must list the elements in the same order.
 */
#include "budget_export/ContractRequests.h"

#include "budget_export/InvoiceDialect.h"
#include "budget_export/IsibText.h"
#include "budget_export/PayrollRequests.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/Interaction.h"

namespace budget_export {

using core::Currency;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// A null sum counts as zero, which the amount checks in readCalculation then drop.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

using Doc = Dialect;

// A tax or contribution withheld on the contract lines. The column pointer also serves as the
// levy's identity: readCalculation compares addresses, not texts, so the levies it walks through
// must be copies of the constants below.
struct Levy {
    const char* column;
    const char* description;
    const char* payable;
};
const Levy kIncomeTax{"Porez dohodak", "Porez", "237411"};
const Levy kPension{"Doprinos PIO", "Doprinos PIO", "237511"};
// kServices and kWageFund share a description and a payable code but are summed from separate
// columns, so they stay two elements with an amount each.
const Levy kServices{"PorezUsluge", "Doprinos za zdravstvo", "237611"};
const Levy kWageFund{"Porez fond zarada", "Doprinos za zdravstvo", "237611"};

// One element of a calculation: a net payment to a person or a levy.
struct Element {
    // Decides the payment code and the receiver's tag: a personal identification number when true,
    // a tax number when false.
    bool net = true;
    QDate date;                  // the line's Datum
    QString economic, subEconomic;
    Currency amount;
    // The name reaches only the combined request; the commitment and payment elements do not write
    // it.
    QString description, payable, receiver, contact, name;   // receiver: JMBG or the tax receiver's PIB
};

// The head values that the elements of one calculation share, and the elements in the order in
// which they are written and numbered.
struct Calculation {
    QString docNumber;
    QDate paymentDate;
    QString source, subSource;
    QList<Element> elements;
};

// Gives the text stored in VrstaUgovora for a row's subtype. A null or unknown subtype gives
// nullptr, on which readCalculation returns nothing.
const char* kindOf(const QVariant& subType)
{
    switch (subType.toInt()) {
    case 1: return "autor";
    case 2: return "delo";
    case 3: return "angazovanje";
    default: return nullptr;
    }
}

// Reads the head from ugovoriGl, then goes over ugovoriStavke twice, first for the nets and then
// for the levies. An unknown subtype or a missing head gives nothing, while a head without
// positive amounts gives a calculation with an empty list. The document kind matters only for the
// order of the levies.
std::optional<Calculation> readCalculation(const ExportContext& c, const RegisterRow& row, Doc doc)
{
    const char* kind = kindOf(row.subType);
    if (!kind)
        return std::nullopt;
    const QList<db::Row> head = c.godina->select(QStringLiteral("select \"Broj obracuna\", \"Datum isplate\", "
                                                                "\"SifraIzvoraFinan\", \"SifraPodizvoraFinan\" from "
                                                                "ugovoriGl where \"Record\" = :r"),
                                                 {{u("r"), row.refId}});
    if (head.isEmpty())
        return std::nullopt;
    Calculation calc;
    const QString number = head.first().value(0).toString();
    // The last branch can only be subtype 3, because kindOf has already turned away other values.
    // Calculation 17 of subtype 2 becomes "Obr.Ug.o delu br: 17".
    const QString prefix = row.subType.toInt() == 1   ? u("Obr.Autos.hon.br: ")
                           : row.subType.toInt() == 2 ? u("Obr.Ug.o delu br: ")
                                                      : u("Obr.Ug. o ang.br: ");
    calc.docNumber = prefix + number;
    calc.paymentDate = head.first().value(1).toDate();
    calc.source = head.first().value(2).toString();
    // Source 01 goes out without a sub-source, whatever the head holds.
    calc.subSource = calc.source == QLatin1String("01") ? QString() : head.first().value(3).toString();
    // Both passes share these parameters. The calculation number is bound as the value read from
    // the head, not as the text made for docNumber.
    const db::Params lines{{u("v"), QString::fromLatin1(kind)}, {u("b"), head.first().value(0)}};
    // Lines that agree in date, person, contract, Konto and sub-class merge into one element: nets
    // of 3000 and 2000 give one of 5000. The ordering covers the whole group key, so unchanged
    // data comes back in the same order on a later run, and the commitment references of a payment
    // request depend on that.
    c.godina->forEachRow(
        QStringLiteral("select \"Datum\", \"Sifra zaposlenog\", \"Broj ugovora\", \"Konto\", \"SifraPodekonomKlas\", "
                       "money_sum(\"Neto\") from ugovoriStavke where \"VrstaUgovora\" = :v and \"Broj obracuna\" = :b "
                       "group by 1, 2, 3, 4, 5 order by 1, 2, 3, 4, 5"),
        lines, [&](const db::Row& r) {
            Element e;
            e.amount = money(r.value(5));
            // A sum of zero or less makes no element and so uses up no external id.
            if (e.amount <= Currency())
                return;
            e.date = r.value(0).toDate();
            e.economic = r.value(3).toString();
            e.subEconomic = r.value(4).toString();
            e.description = u("Neto");
            e.payable = u("237311");
            // The person is sought under the status autor for all three kinds of contract; when
            // several rows match, the lowest Record wins.
            const QList<db::Row> person = c.firma->select(
                QStringLiteral("select \"JMBG\", \"Tekuci racun\", \"Ime\", \"Prezime\" from Zaposleni where \"Sifra\" = :s "
                               "and sr_lower(\"Status\") = 'autor' order by \"Record\" limit 1"),
                {{u("s"), r.value(1)}});
            // A person who is not found leaves receiver and contact empty, but the net payment is
            // still added.
            if (!person.isEmpty()) {
                e.receiver = person.first().value(0).toString();
                e.contact = person.first().value(1).toString();
            }
            e.name = (person.isEmpty() ? QString() : FoldToAscii(person.first().value(2).toString())) + QLatin1Char(' ') +
                     (person.isEmpty() ? QString() : FoldToAscii(person.first().value(3).toString()));
            calc.elements.append(e);
        });
    // The combined request puts the pension contribution last, while the commitment and payment
    // requests share one order. That shared order lets the nth payment element point to the nth
    // commitment element, so it must not be changed for one of them alone.
    const QList<Levy> order = doc == Doc::Combined ? QList<Levy>{kIncomeTax, kServices, kWageFund, kPension}
                                                   : QList<Levy>{kIncomeTax, kPension, kServices, kWageFund};
    // Levies are summed over all persons with the same date, Konto and sub-class, so one result
    // row gives up to four elements. In a payment request the sums 500, 0, 120 and 80 give three:
    // income tax 500, then 120 for kServices and 80 for kWageFund.
    c.godina->forEachRow(QStringLiteral("select \"Datum\", \"Konto\", \"SifraPodekonomKlas\", money_sum(\"Porez dohodak\"), "
                                        "money_sum(\"Doprinos PIO\"), money_sum(\"PorezUsluge\"), "
                                        "money_sum(\"Porez fond zarada\") from ugovoriStavke where \"VrstaUgovora\" = :v "
                                        "and \"Broj obracuna\" = :b group by 1, 2, 3 order by 1, 2, 3"),
                         lines, [&](const db::Row& r) {
                             for (const Levy& l : order) {
                                 // The levies are visited in the document's order, not the
                                 // select's, so the result column is looked up from the levy.
                                 // Copies in the list keep the pointers of the constants, which is
                                 // why comparing addresses works.
                                 const int column = l.column == kIncomeTax.column ? 3
                                                    : l.column == kPension.column ? 4
                                                    : l.column == kServices.column ? 5
                                                                                   : 6;
                                 Element e;
                                 e.amount = money(r.value(column));
                                 if (e.amount <= Currency())
                                     continue;
                                 e.net = false;
                                 e.date = r.value(0).toDate();
                                 e.economic = r.value(1).toString();
                                 e.subEconomic = r.value(2).toString();
                                 e.description = u(l.description);
                                 e.payable = u(l.payable);
                                 // A levy has no person behind it: receiver and account come from
                                 // the context and are the same for all levies.
                                 e.receiver = c.taxReceiverPib;
                                 e.contact = c.contractConstantsAccount;
                                 e.name = e.description;
                                 calc.elements.append(e);
                             }
                         });
    return calc;
}

// The commitment a payment request of the calculation points to: its
// commitment row's BatchId, or nothing when there is none.
std::optional<qint64> commitmentNumber(db::Database& godina, const RegisterRow& row)
{
    // When several commitment rows share the RefId, the one with the lowest Id counts.
    const QList<db::Row> r = godina.select(QStringLiteral("select coalesce(\"BatchId\", '') from XmlExportIsib where "
                                                          "\"DocType\" = 1 and \"ModuleType\" = 20 and \"RefId\" = :r "
                                                          "order by \"Id\" limit 1"),
                                           {{u("r"), row.refId}});
    if (r.isEmpty())
        return std::nullopt;
    // A null BatchId arrives as an empty text and fails the conversion, so a commitment row that
    // has no number yet gives the same result as no row at all.
    bool ok = false;
    const qint64 n = r.first().value(0).toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// The state of one run over the selected rows. Here x and number are references into this object's
// own batch, so batch must be declared before them, and a copy of a Run would go on writing into
// the batch of the original. The context is held by reference too and must outlive the run.
struct Run {
    Run(const ExportContext& context, Doc kind, const BatchValues& values)
        : c(context), doc(kind), v(values), batch(context, kind, QStringLiteral("Ugovor"))
    {
    }
    const ExportContext& c;
    Doc doc;
    BatchValues v;
    DialectBatch batch;
    XmlLines& x = batch.x;
    qint64 counter = 0;   // external ids
    // Starts at 1 in each file, while counter goes on from the first external id of the run.
    int& number = batch.count;   // element numbers
    QList<Marking> rows;

    // The values follow the member order of CommitmentElement, so a change there must be repeated
    // here. The date from the dialog becomes the document's date, the calculation's payment date
    // the expected date of its line.
    void commitment(const Calculation& calc, const Element& e, const QString& id)
    {
        WriteCommitmentElement(c, v, x,
                               {id, calc.docNumber, QStringLiteral("4"), IsoDate(v.date), AmountText(e.amount), e.description,
                                !e.net, e.receiver, e.contact, number, IsoDate(calc.paymentDate), e.economic, calc.source,
                                calc.subSource, e.payable});
    }

    // Here id is the payment's own number and commitmentId that of the commitment element it pays.
    // Receiver, contact and payable code are not repeated, since the commitment element carries
    // them.
    void payment(const Calculation& calc, const Element& e, const QString& id, const QString& commitmentId)
    {
        x.open(3, u("PAYMENT"));
        x.element(7, u("PAY_EXTERNAL_ID"), id);
        x.element(7, u("DUE_DATE"), IsoDate(calc.paymentDate));
        x.element(7, u("URGENT"), u("0"));
        x.element(7, u("PAYMENT_CODE"), e.net ? u("249") : u("254"));
        x.element(7, u("MOD_REF_CREDIT_NUMBER"), u("97"));
        x.element(7, u("REF_CREDIT_NUMBER"), v.bop);
        x.element(7, u("PURPOSE"), QString());
        x.element(7, u("COM_EXTERNAL_ID"), commitmentId);
        x.open(7, u("LINES"));
        x.open(11, u("LINE"));
        x.element(15, u("CL_EXTERNAL_ID"), QString::number(number));
        x.element(15, u("ECONOMIC_CODE"), e.economic);
        x.element(15, u("SUB_ECONOMIC_CODE"), e.subEconomic);
        x.element(15, u("FUNCTION_CODE"), c.functionCode);
        x.element(15, u("SOURCE_CODE"), calc.source);
        x.element(15, u("SUB_SOURCE_CODE"), calc.subSource);
        x.element(15, u("PROGRAM_CODE"), v.program);
        x.element(15, u("PROJECT_CODE"), v.project);
        x.element(15, u("AMOUNT"), AmountText(e.amount));
        x.element(15, u("BEN_REGISTER_UNIT"), v.evid);
        x.close(11, u("LINE"));
        x.close(7, u("LINES"));
        x.close(3, u("PAYMENT"));
    }

    // Commitment and payment travel in one element, so no reference to an earlier request is
    // needed; the same id names the commitment, the payment and its line.
    void combined(const Calculation& calc, const Element& e, const QString& id)
    {
        const QString amount = AmountText(e.amount), due = IsoDate(calc.paymentDate);
        x.open(7, u("COM"));
        x.element(11, u("COM_EXTERNAL_ID"), id);
        x.open(11, u("DOCUMENT"));
        x.element(15, u("DOC_NUMBER"), calc.docNumber);
        x.element(15, u("DOC_TYPE"), u("4"));
        x.element(15, u("DOC_FINAL"), u("1"));
        x.element(15, u("DOC_PETTY_CASH"), u("0"));
        x.element(15, u("DOC_REGISTRATION_DATE"), IsoDate(v.date));
        x.element(15, u("DOC_ISSUER"), c.firmName);
        x.element(15, u("DOC_DUE_DATE"), due);
        x.element(15, u("DOC_AMOUNT"), amount);
        x.element(15, u("DOC_CURRENCY"), u("RSD"));
        x.element(15, u("DOC_DESCRIPTION"), e.description);
        x.open(15, u("FUND_RECEIVER"));
        if (e.net)
            x.element(19, u("IDENTIFICATION_NUMBER"), e.receiver);
        else
            x.element(20, u("TAX_IDENTIFICATION_NUMBER"), e.receiver);
        x.close(15, u("FUND_RECEIVER"));
        x.element(15, u("PAYMENT_CONTACT"), e.contact);
        x.close(11, u("DOCUMENT"));
        x.element(11, u("DESCRIPTION"), e.name);
        x.open(11, u("PAYMENT"));
        x.element(15, u("PAY_EXTERNAL_ID"), id);
        x.element(15, u("DUE_DATE"), due);
        x.element(15, u("URGENT"), u("0"));
        x.element(15, u("PAYMENT_CODE"), e.net ? u("249") : u("254"));
        x.element(15, u("MOD_REF_CREDIT_NUMBER"), u("97"));
        x.element(15, u("REF_CREDIT_NUMBER"), v.bop);
        x.element(15, u("PURPOSE"), e.name);
        x.open(15, u("LINES"));
        x.open(19, u("LINE"));
        x.element(23, u("CL_EXTERNAL_ID"), id);
        x.element(23, u("ECONOMIC_CODE"), e.economic);
        x.emptyElement(23, u("SUB_ECONOMIC_CODE"));
        x.element(23, u("FUNCTION_CODE"), c.functionCode);
        x.element(23, u("SOURCE_CODE"), calc.source);
        x.emptyElement(23, u("SUB_SOURCE_CODE"));
        x.element(23, u("PROGRAM_CODE"), v.program);
        x.element(23, u("PROJECT_CODE"), v.project);
        x.element(23, u("PAYABLE_ECONOMIC_CODE"), e.payable);
        x.element(23, u("AMOUNT"), amount);
        x.element(23, u("BEN_REGISTER_UNIT"), v.evid);
        x.close(19, u("LINE"));
        x.close(15, u("LINES"));
        x.close(11, u("PAYMENT"));
        x.close(7, u("COM"));
    }

    // The elements of one calculation; the row is marked at its first element.
    void calculation(const RegisterRow& row)
    {
        const std::optional<Calculation> calc = readCalculation(c, row, doc);
        std::optional<qint64> linked;
        // This check comes before the one for a missing calculation, so a payment run is refused
        // for want of a commitment even where the row would otherwise be skipped. The exception
        // leaves the loop over the rows, not just this row.
        if (doc == Doc::Payment) {
            linked = commitmentNumber(*c.godina, row);
            if (!linked)
                throw db::Refused(u(kContractCommitmentMissing));
        }
        if (!calc)
            return;
        Marking m;
        m.rowId = row.id;
        for (const Element& e : calc->elements) {
            ++number;
            const QString six = ZeroPad(counter, 6);
            // With year 2024 and counter 41 a combined element gets 202400000041, the other kinds
            // 000041.
            const QString id = doc == Doc::Combined ? ZeroPad(c.year, 4) + u("00") + six : six;
            switch (doc) {
            case Doc::Commitment: commitment(*calc, e, id); break;
            // The reference moves on with each element: a BatchId of 000038 gives 000038, 000039
            // and 000040 for three elements. This fits because a commitment run numbers the
            // elements of a calculation without gaps and stores the first number as the row's
            // BatchId.
            case Doc::Payment: payment(*calc, e, id, ZeroPad((*linked)++, 6)); break;
            case Doc::Combined: combined(*calc, e, id); break;
            }
            // The first element settles the row's batch number and due date. Taking the last six
            // characters drops the year prefix of a combined id, so markings hold the short form
            // for each kind of document.
            if (m.externalIds.isEmpty()) {
                m.batchId = id.right(6);
                m.dueDate = doc == Doc::Commitment ? IsoDate(v.date) : IsoDate(calc->paymentDate);
            }
            m.externalIds << id.right(6);
            batch.total += e.amount;
            ++counter;
        }
        // A calculation without elements yields no marking for its row.
        if (!m.externalIds.isEmpty())
            rows.append(m);
    }
};

} // namespace

// Both dialogs come before SaveAndMark, so leaving either of them ends the call before that step.
// The combined flag outranks docType in the choice of the document.
void WriteContractRequests(const ExportContext& c, int docType, const QStringList& selectedLines, bool combined)
{
    if (selectedLines.isEmpty()) {
        ui::interaction().information(u(kNoneSelected));
        return;
    }
    const Doc doc = combined ? Doc::Combined : docType == Payment ? Doc::Payment : Doc::Commitment;
    const std::optional<DialectRun> started = StartDialectRun(c, docType, doc, true);
    if (!started)
        return;
    SaveAndMark(c, docType, started->path, [&] {
        Run run(c, doc, started->values);
        // Read inside the write because the series may have moved on while the dialogs were open.
        run.counter = FirstExternalId(c, docType, doc, *started);
        run.batch.open();
        for (const qint64 id : IdsOfLines(selectedLines)) {
            const std::optional<RegisterRow> row = ReadRow(*c.godina, id);
            if (!row)
                continue;
            // A row generated in the meantime stops the whole run, whereas one that can no longer
            // be read is merely passed over.
            if (row->generated)
                throw db::Refused(u(kProcessedMeanwhile));
            run.calculation(*row);
        }
        // Closing puts the count and the total into the header, so the bytes may be taken only
        // afterwards.
        run.batch.close();
        Generated g;
        g.bytes = run.x.bytes();
        g.rows = run.rows;
        // Asked for again here; the number in the proposed file name dates from before the
        // dialogs.
        g.dateNumber = NextDateNumber(*c.godina, docType, false, c.today);
        return g;
    });
}

} // namespace budget_export
