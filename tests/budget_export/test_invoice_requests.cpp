// The requests of incoming invoices on two final invoices: the commitment
// request byte for byte, the payment request refused while one invoice has no
// generated commitment, then written; the combined request numbered from a
// typed number, an invoice without a payment date paid on its due date.
#include "budget_export/InvoiceRequests.h"
#include "budget_export/IsibSeries.h"
#include "budget_export/PayrollRequests.h"
#include "tests/budget_export/IsibTest.h"

using namespace budget_export;

namespace {

// Each test starts with two final invoices and their register pairs, first and second. The
// invoices differ where the writers have to choose: the first has no payment date and no accounts
// of its own, the second has both. The writers are then called with row texts, as the window would
// list them, and the results are read from the file and the register.
class InvoiceRequests : public IsibTest {
protected:
    void SetUp() override
    {
        IsibTest::SetUp();
        stalni().exec(QStringLiteral("insert into ImenikFirme (\"Sifra\", \"Naziv\", \"PIB\", \"Ziro racun\") values "
                                     "('D1', 'Štamparija Čačak', '111222333', '160-9-9'), "
                                     "('D2', 'Dobavljač', '444555666', '170-8-8')"));
        // Inserts one invoice and its register pair. The number comes twice, once inside the SQL
        // values and once for the description of the request.
        const auto invoice = [this](const QString& values, const char* number) {
            godina().exec(QStringLiteral("insert into UlazRacGla (\"Vrsta\", \"Sifra_dobavljaca\", \"Datum_dospeca\", "
                                         "\"Datum_placanja\", \"Iznos_za_uplatu\", \"Opis\", \"Sifra_izvora_finansiranja\", "
                                         "\"Sifra_podizvora_finan\", \"Ek4\", \"Ek2\", \"Broj_ulaznog_racuna\") values "
                                         "('konacan', %1)")
                              .arg(values));
            shell::RequestSource s;
            s.moduleType = 10;
            // The request is tied to the invoice by its row id, so the id has to be read before
            // the register rows are inserted.
            s.refId = godina().lastInsertRowId();
            s.description = QStringLiteral("Ulazni racun broj: ") + QString::fromUtf8(number);
            return shell::AddRequests(godina(), s);
        };
        first = invoice(QStringLiteral("'D1', '2024-04-01', null, 1500, 'Papir', '01', '05', null, null, 'F-1 & 2'"), "F-1 & 2");
        second = invoice(QStringLiteral("'D2', '2024-04-10', '2024-03-25', 12.5, 'Toner', '04', '07', '425111', '252211', 'F-2'"),
                         "F-2");
        // Numbers already used: 40 for commitments (DocType 1) and 11 for payments (DocType 2).
        // The two series run apart, so the tests expect commitments from 000041 and payments from
        // 000012.
        godina().exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"DocType\", \"ExternalId\", \"XmlExportIsibId\") "
                                     "values (1, '000040', 0), (2, '000011', 0)"));
        values.evid = QStringLiteral("12345EV");
    }
    budget_export::ExportContext invoiceContext()
    {
        budget_export::ExportContext c = context();
        // The & in the namespace makes the writer escape this value as well; left raw it would
        // break the XML.
        c.schemaNamespace = QStringLiteral("urn:isib&x");
        return c;
    }
    QStringList lines(std::initializer_list<qint64> ids) const
    {
        QStringList out;
        // The writers find the row by the "ID=n," at the start of the text, so the comma matters
        // and the words after it do not.
        for (qint64 id : ids)
            out << QStringLiteral("ID=%1, Ulazni racun").arg(id);
        return out;
    }
    shell::RequestIds first, second;
};

} // namespace

TEST_F(InvoiceRequests, TheCommitmentThenThePaymentOfTwoInvoices)
{
    const QString com = out(QStringLiteral("com.XML"));
    ask().text(com);
    // Each invoice takes a number of its own from the series: the first 000041, the second 000042.
    WriteInvoiceRequests(invoiceContext(), Commitment, FinalInvoices, lines({first.commitment, second.commitment}), false);
    const QByteArray bytes = read(com);
    // Without this check an empty result would count as equal to an empty fixture.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, fixture(QStringLiteral("invoice_com.xml")));
    EXPECT_EQ(parsed(bytes), parsed(fixture(QStringLiteral("invoice_com.xml"))));
    EXPECT_EQ(ReadRow(godina(), second.commitment)->batchId, QStringLiteral("000042"));

    // the payment over an invoice whose commitment is not generated: nothing written
    ResetRequest(godina(), second.commitment);
    ask().text(out(QStringLiteral("pay1.XML")));
    // One unpayable invoice refuses the whole request, so the first invoice's payment must stay
    // unmarked too.
    EXPECT_THROW(WriteInvoiceRequests(invoiceContext(), Payment, FinalInvoices, lines({first.payment, second.payment}), false),
                 db::Refused);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("pay1.XML"))));
    EXPECT_FALSE(ReadRow(godina(), first.payment)->generated);

    const QString pay = out(QStringLiteral("pay.XML"));
    ask().text(pay);
    WriteInvoiceRequests(invoiceContext(), Payment, FinalInvoices, lines({first.payment}), false);
    const QString p = parsed(read(pay));
    // Only the first invoice is in this file, so the total is its 1500 and the count is 1.
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/BATCH_AMOUNT=1500\n/BATCH/COUNT_TRN=1\n")));
    EXPECT_TRUE(p.contains(QStringLiteral("/PAYMENT/PAY_EXTERNAL_ID=000012\n/BATCH/PAYMENTS/PAYMENT/DUE_DATE=2024-04-01\n")));
    EXPECT_TRUE(p.contains(QStringLiteral("/PAYMENT/COM_EXTERNAL_ID=000041\n")));
    EXPECT_TRUE(p.contains(QStringLiteral("/LINE/BEN_REGISTER_UNIT=123450100\n")));   // the proposal of the dialog
    const RegisterRow row = *ReadRow(godina(), first.payment);
    // The payment row takes the batch number of its commitment, while its external id 000012 comes
    // from the payment series.
    EXPECT_EQ(row.batchId, QStringLiteral("000041"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsibExternalIds where \"DocType\" = 2 and "
                                    "\"ExternalId\" = '000012'")),
              1);
}

TEST_F(InvoiceRequests, TheCombinedRequestFromATypedNumber)
{
    // A typed number replaces the proposal: the first invoice gets 7 and the next one 8, although
    // the series stands at 40.
    values.batch = QStringLiteral("7");
    const QString path = out(QStringLiteral("pbo.XML"));
    ask().text(path);
    WriteInvoiceRequests(invoiceContext(), Commitment, FinalInvoices, lines({first.commitment, second.commitment}), true);
    const QString p = parsed(read(path));
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/NAME=Faktura\n")));
    // 1500 + 12.5 over the two invoices.
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/BATCH_AMOUNT=1512.5\n/BATCH/COUNT_TRN=2\n")));
    // In the combined request the external id is 2024 followed by the number in eight digits, so 7
    // becomes 202400000007. The register keeps the six-digit form, 000007.
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/COMS/COM/COM_EXTERNAL_ID=202400000007\n")));
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/COMS/COM/COM_EXTERNAL_ID=202400000008\n")));
    // The supplier's name is folded to plain letters, while the issuer's name below keeps its own
    // letters and its quotes.
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/COMS/COM/DESCRIPTION=Stamparija Cacak\n")));
    EXPECT_TRUE(p.contains(QString::fromUtf8("/BATCH/COMS/COM/DOCUMENT/DOC_ISSUER=Škola \"Đura\"\n")));
    // the first invoice has no payment date: its due date stands in
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/COMS/COM/PAYMENT/DUE_DATE=2024-04-01\n")));
    EXPECT_EQ(ReadRow(godina(), first.commitment)->batchId, QStringLiteral("000007"));
    EXPECT_EQ(ReadRow(godina(), second.commitment)->batchId, QStringLiteral("000008"));
    // The file holds payments as well, but only the commitment rows are marked; the payment row
    // stays as it was.
    EXPECT_FALSE(ReadRow(godina(), first.payment)->generated);
}
