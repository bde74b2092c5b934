// The transport and benefit requests of the payroll dialect: the transport
// payment's threshold split (241 up to the non-taxable amount, 240 beyond it)
// byte for byte, the commitment lines, the benefit calculation chosen by the
// register row and its month's constants; and the workbook previews read back.
#include <QDir>
#include "budget_export/IsibText.h"
#include "budget_export/PayrollRequests.h"
#include "budget_export/Previews.h"
#include "platform/workbook/Workbook.h"
#include "tests/budget_export/IsibTest.h"
#include "tests/workbook/Support.h"

using namespace budget_export;

namespace {

// The base data is one transport calculation with three people, whose register pair is in
// transport; benefit() adds further calculations with pairs of their own. The numbers are small
// enough to follow by hand: gross 3300 + 5500 = 8800, tax 0.3 + 0.1 = 0.4, and a third person with
// zeros. The threshold is 4000, so one net lies below it and the other above.
class TransportAndBenefits : public IsibTest {
protected:
    void SetUp() override
    {
        IsibTest::SetUp();
        // The three differ in what transport looks at: 001 has an account of her own, 002 has
        // empty account fields, and 003 has another status.
        firma().exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"Sifra banke\", "
                                    "\"Racun_prevoz\", \"Racun_naziv_prevoz\") values "
                                    "('stalno zaposlen', '001', 'Ana', 'Anić', 'B1', '111-1', 'Ana Anić'), "
                                    "('stalno zaposlen', '002', 'Đorđe', 'Šarić', 'B1', '', ''), "
                                    "('autor', '003', 'Vera', 'Vukić', 'B1', '333-3', 'Vera')"));
        stalni().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") "
                                     "values ('Banke', 'B1', 'Banka Š&K', '160-1-11')"));
        // Two months of constants with different accounts, so a lookup that ignores the month can
        // be noticed.
        firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Mesec\", \"Godina\", \"Racun1\") "
                                    "values ('Konstante', '104', 4, 2024, '840-april'), "
                                    "('Konstante', '105', 5, 2024, '840-maj')"));
        godina().exec(QStringLiteral("insert into prevozKonst (\"Konto4Bruto\", \"Konto2Neto\", \"Konto2Porez\", \"Racun\", "
                                     "\"NeoporIznos\") values ('4631', '2311', '2312', '840-1', 4000)"));
        godina().exec(QStringLiteral("insert into prevozGla (\"BrojObracuna\", \"Mesec\") values (1, 4)"));
        const qint64 header = godina().lastInsertRowId();
        // Nets of 3000 and 5200.5 lie on either side of the 4000 threshold. The third row is all
        // zeros and must add nothing to the files.
        godina().exec(QStringLiteral("insert into prevozStavke (\"RecGla\", \"ZaposleniSifra\", \"Bruto\", \"Neto\", \"Porez\") "
                                     "values (:h, '001', 3300, 3000, 0.3), (:h, '002', 5500, 5200.5, 0.1), "
                                     "(:h, '003', 0, 0, 0)"),
                      {{QStringLiteral("h"), header}});
        shell::RequestSource t;
        t.moduleType = 6;
        // The request points to the header row by id; the transport lines are reached through that
        // header.
        t.refId = header;
        t.year = 2024;
        t.month = 4;
        t.description = QStringLiteral("Prevoz broj: 1");
        transport = shell::AddRequests(godina(), t);
    }
    QStringList line(qint64 id) const { return {QStringLiteral("ID=%1, Obracun prevoza").arg(id)}; }
    // A benefit calculation of April part 1 with one line; its register pair.
    shell::RequestIds benefit(int subType, const QString& line)
    {
        // The calculation is entered for month 5 of 2024, and the request below has the same
        // month, so the May constants apply. All calls share year, month and part, and only the
        // row id tells the calculations apart.
        firma().exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"IntGodina\", \"IntMesec\", \"IntDeo\", "
                                    "\"IntBrojDelova\", \"StrVrsta\") values (2024, 5, 1, 1, 'x')"));
        const qint64 header = firma().lastInsertRowId();
        // The ten values of line follow the column order from "Cur_Porodiljsko" to "Neto".
        firma().exec(QStringLiteral("insert into ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", \"StrSifra_Zaposlenog\", "
                                    "\"Cur_Porodiljsko\", \"Cur_Bolovanje_65\", \"KorOsn\", \"Porez\", \"PIO\", \"Zdrav\", "
                                    "\"Zapo\", \"PIOPoslo\", \"ZapoPoslo\", \"Neto\") values (:h, '001', %1)")
                         .arg(line),
                     {{QStringLiteral("h"), header}});
        shell::RequestSource s;
        s.moduleType = 5;
        // The kind of benefit is told by the subtype in the register; the header gets the same 'x'
        // for every kind.
        s.moduleSubType = subType;
        s.refId = header;
        s.year = 2024;
        s.month = 5;
        s.part = 1;
        s.parts = 1;
        return shell::AddRequests(godina(), s);
    }
    shell::RequestIds transport;
};

} // namespace

TEST_F(TransportAndBenefits, TheTransportPaymentSplitsAtTheThresholdByteForByte)
{
    // Marks the commitment as generated by hand, without writing its file, because the payment
    // needs only its mark and its number 000007.
    godina().exec(QStringLiteral("update XmlExportIsib set \"BatchId\" = '000007', \"Generated\" = 1 where \"Id\" = :i"),
                  {{QStringLiteral("i"), transport.commitment}});
    const QString path = out(QStringLiteral("pay.XML"));
    ask().then([&](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_TRUE(a.text.contains(QStringLiteral("12345_BE_PAY_20240316_000007_01.XML"))) << a.text.toStdString();
        return path;
    });
    // At the threshold of 4000 the net 3000 goes whole under 241, while 5200.5 is split into 4000
    // under 241 and 1200.5 under 240. The tax follows as one line of 0.4 under 254.
    WritePayrollPayment(context(), Transport, line(transport.payment));
    const QByteArray bytes = read(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, fixture(QStringLiteral("transport_pay.xml")));
    EXPECT_EQ(parsed(bytes), parsed(fixture(QStringLiteral("transport_pay.xml"))));
    // the folder is today's, not the dialog's
    EXPECT_TRUE(QDir(program()).exists(QStringLiteral("Isib/Placanja/20240316")));

    // with the threshold 0 every net is paid as 0 under 241 and whole under 240
    godina().exec(QStringLiteral("update prevozKonst set \"NeoporIznos\" = 0"));
    // The lines are built straight from the register row, without dialog or file, so only the
    // split itself is tested.
    std::optional<RegisterRow> row = ReadRow(godina(), transport.payment);
    ASSERT_TRUE(row);
    QStringList codes;
    for (const PaymentLine& p : PayrollPayments(context(), *row, QString()))
        codes << p.code + QLatin1Char(':') + AmountText(p.amount);
    // The 241 line is written even when its amount is 0, but 240 appears only when something
    // exceeds the threshold: the fixture's 3000 gives no 240 line at 4000.
    EXPECT_EQ(codes, (QStringList{"241:0", "240:3000", "241:0", "240:5200.5", "254:0.4"}));
}

TEST_F(TransportAndBenefits, TheTransportCommitmentHasOneNetLineAPersonWithANet)
{
    const QString path = out(QStringLiteral("com.XML"));
    ask().text(path);
    WritePayrollCommitment(context(), Transport, line(transport.commitment));
    const QString xml = parsed(read(path));
    // The document is named by year and month; the number of the calculation, 1, does not appear
    // in it.
    EXPECT_TRUE(xml.contains(QStringLiteral("/BATCH/COM/DOCUMENT/DOC_SUBTYPE=Prevoz br.: 2024/4\n")));
    // The commitment is made for the gross, 3300 + 5500.
    EXPECT_TRUE(xml.contains(QStringLiteral("/BATCH/BATCH_AMOUNT=8800\n")));
    // Two nets and one joint tax line. The person with zeros gets no line.
    EXPECT_EQ(xml.count(QStringLiteral("/LINE_LIABILITY/AMOUNT=")), 3);
    EXPECT_TRUE(xml.contains(QStringLiteral("/LINE_LIABILITY/AMOUNT=0.4\n")));
    // The gross line and the three liability lines each carry the source code.
    EXPECT_EQ(xml.count(QStringLiteral("/SOURCE_CODE=01\n")), 4);
    // Unlike the salary commitment, this one does not ask for the financing fields.
    EXPECT_TRUE(asked.value(0).shown.batch && !asked.value(0).shown.financing);
}

TEST_F(TransportAndBenefits, ABenefitRequestReadsItsOwnCalculationAndItsMonthsConstants)
{
    // two calculations of the same month and part: each row reads its own
    const shell::RequestIds other = benefit(1, QStringLiteral("1, 0, 0, 0, 0, 0, 0, 0, 0, 0"));
    // The line adds up: 50000 less 5000, 10000, 5150 and 750 leaves the net 29100.
    const shell::RequestIds maternity = benefit(4, QStringLiteral("50000, 0, 0, 5000, 10000, 5150, 750, 10000, 500, 29100"));
    Q_UNUSED(other);
    const std::optional<RegisterRow> com = ReadRow(godina(), maternity.commitment);
    ASSERT_TRUE(com);
    QStringList lines;
    const CommitmentLines c = PayrollCommitmentLines(context(), *com);
    for (const CommitmentLine& l : c.lines)
        lines << l.account + QLatin1Char(':') + AmountText(l.amount);
    // The first four lines are the cost: the base 50000 and the contributions on top, 10000, 5150
    // and 500. The other eight divide the same sum into the net, the tax and both sets of
    // contributions. Zdrav, 5150, is entered once but counts in both sets.
    EXPECT_EQ(lines, (QStringList{"4138:50000", "4138:10000", "4138:5150", "4138:500", "4139:29100", "4133:5000",
                                  "4135:10000", "4136:5150", "4137:750", "4135:10000", "4136:5150", "4137:500"}));
    // 50000 + 10000 + 5150 + 500. The eight liability lines come to the same sum, so both sides
    // balance.
    EXPECT_EQ(AmountText(c.total), QStringLiteral("65650"));

    const std::optional<RegisterRow> pay = ReadRow(godina(), maternity.payment);
    ASSERT_TRUE(pay);
    const QList<PaymentLine> payments = PayrollPayments(context(), *pay, QStringLiteral("BOP"));
    // One payment for each liability line of the commitment: the net first, then the tax and
    // contributions. The size is asserted because the indexes below rely on it.
    ASSERT_EQ(payments.size(), 8);
    EXPECT_EQ(payments[0].code, QStringLiteral("247"));
    EXPECT_EQ(payments[0].purpose, QStringLiteral("Porodiljsko odsustvo"));
    EXPECT_EQ(payments[0].liability, QStringLiteral("4139"));
    // The net goes to the employee's bank, and the bank's name is folded from Š to S; the & is
    // still plain here, as escaping belongs to the XML.
    EXPECT_EQ(payments[0].payee, QStringLiteral("Banka S&K"));
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(payments[i].account, QStringLiteral("840-maj")) << i;   // May's, not the last constants'
    // its file is named by the month and part, in today's folder
    ask().then([](const ui::ScriptedInteraction::Asked& a) {
        // 000501 is month 05 and part 01 in six digits, so a benefit file is not named by the next
        // number of the series.
        EXPECT_TRUE(a.text.contains(QStringLiteral("12345_BE_COM_20240316_000501_01.XML"))) << a.text.toStdString();
        return QStringLiteral("cancel");
    });
    WritePayrollCommitment(context(), Benefits, {QStringLiteral("ID=%1, Obracun").arg(maternity.commitment)});
}

TEST_F(TransportAndBenefits, ThePreviewsLayTheRequestsOutAndOpenInLibreOffice)
{
    // Sets up the state both previews depend on: the payment takes the number 000007, and the
    // commitment preview proposes the one after it.
    godina().exec(QStringLiteral("update XmlExportIsib set \"BatchId\" = '000007', \"Generated\" = 1 where \"Id\" = :i"),
                  {{QStringLiteral("i"), transport.commitment}});
    ask().button(ui::Ok);
    // With no row highlighted the preview ends in a message, which uses up the one queued reply.
    // The two real previews need no reply, as they save under a fixed name.
    PreviewCommitment(context(), Transport, std::nullopt);
    EXPECT_EQ(ask().asked().last().text, QString::fromUtf8(kNoneHighlighted));
    PreviewCommitment(context(), Transport, line(transport.commitment).first());
    PreviewPayment(context(), Transport, line(transport.payment).first());
    // The commitment preview is named 000008, the next free number, even though the highlighted
    // row already has 000007. The payment keeps 000007.
    const QString com = QDir(program()).filePath(QStringLiteral("Isib/Obaveze/20240316/12345_BE_COM_20240316_000008_01.xlsx"));
    const QString pay = QDir(program()).filePath(QStringLiteral("Isib/Placanja/20240316/12345_BE_PAY_20240316_000007_01.xlsx"));
    ASSERT_TRUE(QFile::exists(com));
    ASSERT_TRUE(QFile::exists(pay));
    // a preview writes nothing into the register
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsib where \"Generated\" is true")), 1);
    workbook::Workbook wb = workbook::Workbook::open(pay);
    EXPECT_EQ(wb.sheet(1).name(), QStringLiteral("12345_BE_PAY_20240316_000007_01"));
    EXPECT_EQ(wb.sheet(1).displayText(1, 9), QStringLiteral("NAZIV"));
    // Row 1 holds the headings, so row 4 is the third payment: 1200.5, the part of 5200.5 above
    // the threshold, under code 240.
    EXPECT_EQ(wb.sheet(1).displayText(4, 8), QStringLiteral("1200.5"));
    EXPECT_EQ(wb.sheet(1).displayText(4, 11), QStringLiteral("240"));
    EXPECT_EQ(wb.sheet(1).displayText(5, 12), QStringLiteral("97"));   // the sheet shows the model the file leaves out
    // a long organisation code still gives a sheet name the workbook takes
    EXPECT_EQ(SheetName(QStringLiteral("1234567890123456789012345_BE_COM_20240316_000008_01")).size(), 31);

    // The skip comes only here, so the checks on the workbook itself run on every machine.
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The converted files go into a temporary folder that is removed at the end of the test.
    QTemporaryDir lo(QDir::tempPath() + QStringLiteral("/isib-XXXXXX"));
    ASSERT_TRUE(lo.isValid());
    QString error;
    const QString csv = lo.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(wbtest::convert({com, pay}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                csv, lo.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    const auto rows = [&csv](const QString& name) { return wbtest::parseCsv(wbtest::readAll(csv + u'/' + name)); };
    // The converted file is named after the workbook and then the sheet. Both have the same name
    // here, so it appears twice.
    const auto c = rows(QStringLiteral("12345_BE_COM_20240316_000008_01-12345_BE_COM_20240316_000008_01.csv"));
    // The headings and four lines: the gross, two nets and the tax.
    ASSERT_EQ(c.size(), 5);
    EXPECT_EQ(c[0], (QStringList{"PARAM", "LINIJA", "ORG", "FUNKC", "IZVOR", "PROGRAM", "PROJEKAT", "KONTO",
                                 "IZNOS DUGUJE", "IZNOS POTRAZUJE", "DATUM"}));
    // The gross is a debit, so the credit column stays empty. The date is the one from the dialog,
    // 15 March, although the file name carries the 16th.
    EXPECT_EQ(c[1], (QStringList{"000008", "1", "12345", "912", "01", "0101", "4001", "4631", "8800", "", "15.03.2024"}));
    // Columns 7 to 9 are account, debit and credit: the tax stands on the credit side.
    EXPECT_EQ(c[4].mid(7, 3), (QStringList{"2312", "", "0.4"}));
    const auto p = rows(QStringLiteral("12345_BE_PAY_20240316_000007_01-12345_BE_PAY_20240316_000007_01.csv"));
    ASSERT_EQ(p.size(), 5);
    // The second payment is the part of 002's net up to the threshold. His own account fields are
    // empty, and the money goes to the account of his bank, B1.
    EXPECT_EQ(p[2], (QStringList{"000007", "2", "12345", "912", "4631", "2311", "01", "4000", "Banka S&K", "160-1-11",
                                 "241", "97", "97-BOP", "15.03.2024"}));
}
