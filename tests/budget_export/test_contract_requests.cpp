// The requests for payments to natural persons on an author-fee calculation of
// two persons and one levy group: the commitment and the combined request byte
// for byte, the payment request pointing each payment to its commitment, the
// register rows marked at the first element, and the checks that stop a run.
#include "budget_export/ContractRequests.h"
#include "budget_export/IsibSeries.h"
#include "budget_export/PayrollRequests.h"
#include "tests/budget_export/IsibTest.h"

using namespace budget_export;

namespace {

// Builds one calculation whose payments come to five elements, two persons and three levies, along
// with near misses the export has to leave out.
class ContractRequests : public IsibTest {
protected:
    void SetUp() override
    {
        // The base comes first: the inserts need its open databases, and it would overwrite the
        // evid set at the end.
        IsibTest::SetUp();
        // Code A2 occurs twice, so a person has to be found by status and code together; by code
        // alone the export could pick the employee with account 999.
        firma().exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                    "\"Tekuci racun\") values ('autor', 'A1', 'Žarko', 'Čolić', '0101990710011', '205-1-1'), "
                                    "('autor', 'A2', 'Ivana', 'Ilić', '0202990710022', '205-2-2'), "
                                    "('stalno zaposlen', 'A2', 'Neko', 'Drugi', '999', '999')"));
        firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Konstante\", \"Racun1\") "
                                    "values ('Konstante', 'A', 'autor', '840-7-7')"));
        // The payment date of 20 March differs from the typed 15 March and the run's 16 March, so
        // each date can be recognised in the results.
        godina().exec(QStringLiteral("insert into ugovoriGl (\"Broj obracuna\", \"VrstaUgovora\", \"Datum isplate\", "
                                     "\"SifraIzvoraFinan\", \"SifraPodizvoraFinan\") values (7, 'autor', '2024-03-20', '01', '05')"));
        // Read at once, since the insert of the lines would replace it; the requests refer to the
        // calculation by this id.
        const qint64 header = godina().lastInsertRowId();
        // The third line has the same calculation number but another contract type. Its 99999 must
        // not reach the file, so lines are chosen by number and type together.
        godina().exec(QStringLiteral("insert into ugovoriStavke (\"Broj Dokumenta\", \"VrstaUgovora\", \"Broj obracuna\", "
                                     "\"Datum\", \"Sifra zaposlenog\", \"Broj ugovora\", \"Iznos\", \"Neto\", \"Konto\", "
                                     "\"SifraPodekonomKlas\", \"Porez dohodak\", \"Doprinos PIO\", \"PorezUsluge\", "
                                     "\"Porez fond zarada\") values "
                                     "(1, 'autor', 7, '2024-03-10', 'A2', 'U-2', 0, 20000, '423599', '1', 2000, 5200, 2060, 0), "
                                     "(2, 'autor', 7, '2024-03-10', 'A1', 'U-1', 0, 30000, '423599', '1', 3000, 7800, 3090, 0), "
                                     "(3, 'delo', 7, '2024-03-10', 'A1', 'U-9', 0, 99999, '423599', '1', 9, 9, 9, 9)"));
        shell::RequestSource s;
        s.moduleType = 20;
        s.moduleSubType = 1;
        s.refId = header;
        s.description = QStringLiteral("Autorski honorar broj: 7");
        ids = shell::AddRequests(godina(), s);
        // earlier files used the commitment ids up to 40 and the payment ids up to 11
        shell::RequestSource old;
        old.moduleType = 10;
        old.refId = 99;
        const shell::RequestIds o = shell::AddRequests(godina(), old);
        // DocType 1 holds commitment ids and 2 payment ids, two separate series. 000009 is entered
        // after 000040, so the next number has to follow the highest id, 41, and not the latest
        // one.
        godina().exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"DocType\", \"ExternalId\", \"XmlExportIsibId\") "
                                     "values (1, '000040', :c), (2, '000011', :p), (1, '000009', :c)"),
                      {{QStringLiteral("c"), o.commitment}, {QStringLiteral("p"), o.payment}});
        // Differs from the 123450100 that the payment request proposes, so the file shows which of
        // the two was used.
        values.evid = QStringLiteral("12345EV");
    }
    budget_export::ExportContext contractContext()
    {
        budget_export::ExportContext c = context();
        // The ampersand has to be escaped in the XML, which a plain namespace would not test.
        c.schemaNamespace = QStringLiteral("urn:isib&x");
        c.taxReceiverPib = QStringLiteral("123456789");
        return c;
    }
    // The writers are handed a text that begins with ID= and the row's id, and act on that row.
    QStringList line(qint64 id) const { return {QStringLiteral("ID=%1, Autorski honorar broj: 7").arg(id)}; }
    shell::RequestIds ids;
};

} // namespace

TEST_F(ContractRequests, TheCommitmentThenThePaymentEachElementPointingToItsCommitment)
{
    // the payment before its commitment: refused, nothing written
    ask().text(out(QStringLiteral("early.XML")));
    // A payment quotes the COM_EXTERNAL_ID of its commitment, and those ids are given out when the
    // commitment is written, so at this point there is nothing to point to.
    EXPECT_THROW(WriteContractRequests(contractContext(), Payment, line(ids.payment), false), db::Refused);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("early.XML"))));

    const QString com = out(QStringLiteral("com.XML"));
    // The answer to the file question is scripted before the writer runs. It checks the proposed
    // name, then returns the test's own path.
    ask().then([&](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_TRUE(a.text.contains(QStringLiteral("COM20240316_12345_0001.XML"))) << a.text.toStdString();
        return com;
    });
    // Drops whatever the refused run may have asked, so the count below belongs to this run.
    asked.clear();
    WriteContractRequests(contractContext(), Commitment, line(ids.commitment), false);
    ASSERT_EQ(asked.size(), 1);
    // A commitment asks for date and program but shows neither bop nor a batch number.
    EXPECT_TRUE(asked[0].shown.date && asked[0].shown.program && !asked[0].shown.bop && !asked[0].shown.batch);
    const QByteArray bytes = read(com);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, fixture(QStringLiteral("contract_com.xml")));
    // Adds nothing when the bytes agree; when they differ, it shows the difference element by
    // element.
    EXPECT_EQ(parsed(bytes), parsed(fixture(QStringLiteral("contract_com.xml"))));
    // The row keeps the id of the first element, 40 + 1, and the date typed in the dialog.
    EXPECT_EQ(godina().scalar(QStringLiteral("select \"BatchId\" || '/' || \"DueDate\" from XmlExportIsib where \"Id\" = :i"),
                              {{QStringLiteral("i"), ids.commitment}}).toString(),
              QStringLiteral("000041/2024-03-15"));
    // One id per element, 000041 to 000045: two persons and three levies.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsibExternalIds where \"DocType\" = 1 and "
                                    "\"XmlExportIsibId\" = %1").arg(ids.commitment)),
              5);

    const QString pay = out(QStringLiteral("pay.XML"));
    ask().then([&](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_TRUE(a.text.contains(QStringLiteral("PSO20240316_12345_0001.XML"))) << a.text.toStdString();
        return pay;
    });
    asked.clear();
    WriteContractRequests(contractContext(), Payment, line(ids.payment), false);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].evid.value_or(QString()), QStringLiteral("123450100"));
    const QString p = parsed(read(pay));
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/VERSION=1.0compay\n/BATCH/NAME=Batch name\n")));
    // The persons' 20000 + 30000 and the levies 5000 + 13000 + 5150 add up to 73150; the line of
    // the other contract type is not in it.
    EXPECT_TRUE(p.contains(QStringLiteral("/BATCH/BATCH_AMOUNT=73150\n/BATCH/COUNT_TRN=5\n")));
    QStringList links;
    // Reduces the file to three values per payment, in file order: its own id, the payment code
    // and the commitment's id.
    for (const QString& l : p.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("/BATCH/PAYMENTS/PAYMENT/PAY_EXTERNAL_ID=")) ||
            l.startsWith(QStringLiteral("/BATCH/PAYMENTS/PAYMENT/COM_EXTERNAL_ID=")) ||
            l.startsWith(QStringLiteral("/BATCH/PAYMENTS/PAYMENT/PAYMENT_CODE=")))
            links << l.section(QLatin1Char('='), 1);
    // Payment ids continue after 11 and run beside commitment ids 41 to 45. Code 249 marks the two
    // persons and 254 the three levies, so a shifted pairing would show.
    EXPECT_EQ(links, (QStringList{"000012", "249", "000041", "000013", "249", "000042", "000014", "254", "000043",
                                  "000015", "254", "000044", "000016", "254", "000045"}));
    EXPECT_TRUE(p.contains(QStringLiteral("/LINE/SUB_ECONOMIC_CODE=1\n")));
    EXPECT_TRUE(p.contains(QStringLiteral("/LINE/BEN_REGISTER_UNIT=123450100\n")));
    // Here the due date is the calculation's payment date, 20 March, and not the typed one as for
    // the commitment.
    EXPECT_EQ(godina().scalar(QStringLiteral("select \"BatchId\" || '/' || \"DueDate\" from XmlExportIsib where \"Id\" = :i"),
                              {{QStringLiteral("i"), ids.payment}}).toString(),
              QStringLiteral("000012/2024-03-20"));
}

TEST_F(ContractRequests, TheCombinedRequestCarriesEachPaymentAndLeavesThePaymentRow)
{
    values.batch = QStringLiteral("7");   // typed by hand over the proposal 41: taken as typed
    const QString path = out(QStringLiteral("pbo.XML"));
    ask().then([&](const ui::ScriptedInteraction::Asked& a) {
        // The combined file has its own prefix and a six-digit counter, where the separate files
        // use four digits.
        EXPECT_TRUE(a.text.contains(QStringLiteral("PBO20240316_12345_000001.XML"))) << a.text.toStdString();
        return path;
    });
    WriteContractRequests(contractContext(), Commitment, line(ids.commitment), true);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].shown.batchLabel, QStringLiteral("Sledeci COM_EXTERNAL_ID"));
    // The proposal is the highest used commitment id plus one, 40 + 1, offered without leading
    // zeros.
    EXPECT_EQ(asked[0].batch.value_or(QString()), QStringLiteral("41"));
    const QByteArray bytes = read(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, fixture(QStringLiteral("contract_combined.xml")));
    EXPECT_EQ(parsed(bytes), parsed(fixture(QStringLiteral("contract_combined.xml"))));
    // The typed 7 is padded to six digits. The due date is the calculation's 20 March, although
    // the same row gets the typed date in a plain commitment.
    EXPECT_EQ(godina().scalar(QStringLiteral("select \"BatchId\" || '/' || \"DueDate\" from XmlExportIsib where \"Id\" = :i"),
                              {{QStringLiteral("i"), ids.commitment}}).toString(),
              QStringLiteral("000007/2024-03-20"));
    // The combined file already carries the payments, yet the separate payment request must remain
    // unmarked.
    EXPECT_FALSE(ReadRow(godina(), ids.payment)->generated);
    // a text that is no number stops the run before anything is written
    ResetRequest(godina(), ids.commitment);
    values.batch = QStringLiteral("7x");
    // Any exception will do, since what counts is that the row is still unmarked afterwards.
    EXPECT_ANY_THROW(WriteContractRequests(contractContext(), Commitment, line(ids.commitment), true));
    EXPECT_FALSE(ReadRow(godina(), ids.commitment)->generated);
}
