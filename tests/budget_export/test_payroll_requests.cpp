// The payroll dialect's requests on a small month of two employees: the
// salary commitment and payment files byte for byte against files written by
// hand, read back by a real XML parser; the register rows they complete; the
// checks that stop a writer; a failed write leaving nothing; and two
// workstations generating at once.
#include <QDir>
#include "budget_export/IsibSeries.h"
#include "budget_export/IsibText.h"
#include "budget_export/PayrollRequests.h"
#include "platform/db/testing/Workstations.h"
#include "tests/budget_export/IsibTest.h"

using namespace budget_export;

namespace {

// Every test starts from one salary run, April 2024 part 1, with two employees, their deductions
// and one register pair in ids. The writers go through a fixed path: checks with a message, the
// batch dialog (recorded in asked), the save dialog (answered through ask()), then the file and
// the register. The tests stop that path at different points and look at what was left behind.
class PayrollRequests : public IsibTest {
protected:
    void SetUp() override
    {
        IsibTest::SetUp();
        // Both employees use bank B1. Their names have letters outside ASCII, so the encoding of
        // the files is tested along with the amounts.
        const auto person = [this](const char* code, const char* first, const char* last, const char* bank) {
            firma().exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", "
                                        "\"Sifra banke\") values ('Stalno zaposlen', :s, :i, :p, :b)"),
                         {{QStringLiteral("s"), QString::fromUtf8(code)}, {QStringLiteral("i"), QString::fromUtf8(first)},
                          {QStringLiteral("p"), QString::fromUtf8(last)}, {QStringLiteral("b"), QString::fromUtf8(bank)}});
        };
        person("001", "Ana", "Anić", "B1");
        person("002", "Đorđe", "Šarić", "B1");
        // Only bank B1 and union S1 exist in the lists. The "&" in the bank's name has to come out
        // escaped in the XML.
        stalni().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Racun2\") "
                                     "values ('Banke', 'B1', 'Banka Š&K', '160-1-11', ''), "
                                     "('Sindikati', 'S1', 'Sindikat', '', '97-1234')"));
        // The constants row is stored for month 4 of 2024, the same month as the run.
        firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Mesec\", \"Godina\", \"Racun1\") "
                                    "values ('Konstante', '104', 4, 2024, '840-4848-37')"));
        const auto row = [this](const char* code, const QString& values) {
            // The amounts are pasted in as SQL text in the order of the columns, from "ZarKorB" to
            // "Budzet_Neto_cur"; a changed column list needs both calls changed with it.
            firma().exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", "
                                        "\"Int1DeoAkontacija\", \"ZarKorB\", \"12B\", \"GOKorB\", \"Budzet_Porez_cur\", "
                                        "\"PIO_B\", \"Zdrav_B\", \"Zapo_B\", \"DblPIO_BPosl\", \"DblZapo_SPosl\", "
                                        "\"Budzet_Neto_cur\") values (:s, 2024, 4, 1, 1, %1)")
                             .arg(values),
                         {{QStringLiteral("s"), QString::fromLatin1(code)}});
            // The deductions point to this row through "RecGla", so its id is returned before
            // anything else is inserted.
            return firma().lastInsertRowId();
        };
        // 1000.005 and 100.125 have more than two decimals, so the expected files also depend on
        // how and when amounts are rounded.
        const qint64 ana = row("001", QStringLiteral("1000.005, 100, 50, 100.125, 140, 51.5, 7.5, 100, 5, 600"));
        const qint64 djordje = row("002", QStringLiteral("2000, 0, 0, 200, 280, 103, 15, 200, 0, 1400"));
        // A deduction belongs to a calculation row, not to the employee: "RecGla" takes the id
        // returned by row.
        const auto deduction = [this](qint64 rec, const QString& values) {
            firma().exec(QStringLiteral("insert into ObraunStalOdb (\"RecGla\", \"Iznos\", \"Opis\", \"sindikat\", "
                                        "\"blnMereVlade\", \"Banka_Sifra_str\", \"Banka_Uplatni_Racun_str\", "
                                        "\"Banka_Broj_kredita\", \"Sindikat_Sifra_str\") values (:r, %1)")
                             .arg(values),
                         {{QStringLiteral("r"), rec}});
        };
        deduction(ana, QStringLiteral("10, 'Sindikat & Co', 1, 0, '', '200-1-1', '', 'S1'"));
        // A loan at bank B9, which has no entry in the bank list, with a null flag where the other
        // rows have 0 or 1.
        deduction(djordje, QStringLiteral("55.555, 'Kredit', 0, null, 'B9', '300-2-2', 'K-77', ''"));
        // The only deduction with "blnMereVlade" set. It sits on the same employee as the loan, so
        // the two must be told apart by the flag.
        deduction(djordje, QStringLiteral("99, 'Mera', 0, 1, 'B1', '300-2-2', 'M', ''"));
        shell::RequestSource s;
        s.moduleType = 1;
        s.year = 2024;
        s.month = 4;
        s.part = 1;
        s.parts = 1;
        // Added last, but the register row has no link to the rows above: the request names its
        // run by year, month and part.
        ids = shell::AddRequests(godina(), s);
    }
    QStringList line(qint64 id) const { return {QStringLiteral("ID=%1, Obracun zarade").arg(id)}; }
    shell::RequestIds ids;
};

} // namespace

TEST_F(PayrollRequests, TheSalaryCommitmentIsWrittenByteForByteAndCompletesItsRow)
{
    const QString path = out(QStringLiteral("com.XML"));
    // The function runs when the save dialog opens. It checks the proposed name and then answers
    // with another path, so the test also shows that the chosen path wins.
    ask().then([&](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_TRUE(a.text.contains(QStringLiteral("12345_BE_COM_20240315_000001_01.XML"))) << a.text.toStdString();
        return path;
    });
    WritePayrollCommitment(context(), Salaries, line(ids.commitment));
    ASSERT_EQ(asked.size(), 1);
    // The register is still empty of numbers, so the dialog proposes 1; it is padded to 000001
    // only in the file and the register.
    EXPECT_EQ(asked[0].batch.value_or(QString()), QStringLiteral("1"));
    EXPECT_TRUE(asked[0].shown.financing && asked[0].shown.batch && !asked[0].shown.bop);
    const QByteArray bytes = read(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, fixture(QStringLiteral("salary_com.xml")));
    EXPECT_EQ(parsed(bytes), parsed(fixture(QStringLiteral("salary_com.xml"))));
    // For salaries both the file name and the folder carry the date of the dialog, 15 March. The
    // transport and benefit requests use today's date instead.
    EXPECT_TRUE(QDir(program()).exists(QStringLiteral("Isib/Obaveze/20240315")));
    const QList<db::Row> r = godina().select(QStringLiteral("select \"BatchId\", \"Generated\", \"DueDate\", \"DateNumber\", "
                                                            "\"DateCreated\", \"FilePath\" from XmlExportIsib where \"Id\" = :i"),
                                             {{QStringLiteral("i"), ids.commitment}});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].value(0).toString(), QStringLiteral("000001"));
    EXPECT_TRUE(r[0].value(1).toBool());
    EXPECT_EQ(r[0].value(2).toString(), QStringLiteral("2024-03-15"));
    // The number of the file within its day, which appears as the _01 at the end of the proposed
    // name.
    EXPECT_EQ(r[0].value(3).toInt(), 1);
    // The creation date is today, while "DueDate" above is the date from the dialog. Mixing them
    // up would count the day number on the wrong day.
    EXPECT_EQ(r[0].value(4).toDate(), today);
    // The register keeps the path with the separators of the platform, so it is converted before
    // comparing.
    EXPECT_EQ(r[0].value(5).toString(), QDir::toNativeSeparators(path));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsibExternalIds where \"ExternalId\" = '000001' and "
                                    "\"DocType\" = 1")),
              1);
    // the next proposal follows, and the payment of the same run can now be written
    EXPECT_EQ(NextBatchId(godina(), Commitment), 2);
    EXPECT_EQ(NextDateNumber(godina(), Commitment, true, today), 2);
}

TEST_F(PayrollRequests, TheSalaryPaymentFollowsItsCommitmentByteForByte)
{
    // before the commitment is generated the payment is refused
    ask().button(ui::Ok);
    // Here the refusal is a message and a plain return, without an exception, and it comes before
    // the batch dialog: asked stays empty.
    WritePayrollPayment(context(), Salaries, line(ids.payment));
    EXPECT_EQ(ask().asked().last().text, QString::fromUtf8(kCommitmentMissing));
    EXPECT_TRUE(asked.isEmpty());

    ask().text(out(QStringLiteral("com.XML")));
    // The commitment has to be written first, since the payment takes its batch number from it.
    WritePayrollCommitment(context(), Salaries, line(ids.commitment));
    const QString path = out(QStringLiteral("pay.XML"));
    ask().then([&](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_TRUE(a.text.contains(QStringLiteral("12345_BE_PAY_20240315_000001_01.XML"))) << a.text.toStdString();
        return path;
    });
    WritePayrollPayment(context(), Salaries, line(ids.payment));
    const QByteArray bytes = read(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes, fixture(QStringLiteral("salary_pay.xml")));
    EXPECT_EQ(parsed(bytes), parsed(fixture(QStringLiteral("salary_pay.xml"))));
    // The payment shares the batch number 000001 with its commitment; it does not take the next
    // one.
    EXPECT_EQ(godina().scalar(QStringLiteral("select \"BatchId\" from XmlExportIsib where \"Id\" = :i"),
                              {{QStringLiteral("i"), ids.payment}}).toString(),
              QStringLiteral("000001"));
    // One external id is stored for the whole payment, however many payment lines the file has.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsibExternalIds where \"DocType\" = 2")), 1);

    // a payment row generated: its commitment cannot be reset, the payment can, then the commitment
    EXPECT_FALSE(ResetRequest(godina(), ids.commitment));
    EXPECT_TRUE(ResetRequest(godina(), ids.payment));
    EXPECT_TRUE(ResetRequest(godina(), ids.commitment));
    // A reset also gives back the external ids, so both numbers are free again.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsibExternalIds")), 0);
    // The whole row returns to its first state: not generated, day number 0 and a null batch
    // number.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsib where \"Generated\" is true or "
                                    "\"DateNumber\" <> 0 or \"BatchId\" is not null")),
              0);
}

TEST_F(PayrollRequests, ChecksStopAWriterBeforeAnythingIsWritten)
{
    // Each case should stop at a different check, and the message tells which one it was. The
    // lines hold just "ID=n,", the part that is parsed.
    const struct {
        const char* why;
        QStringList lines;
        const char* account;   // emptied before the run
        const char* message;
    } cases[] = {
        {"nothing selected", {}, nullptr, kNoneSelected},
        {"two runs", {QStringLiteral("ID=1,"), QStringLiteral("ID=3,")}, nullptr, kOneRunOnly},
        {"an account missing", {QStringLiteral("ID=1,")}, "Konto30", kAccountsMissing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The account is not put back after its case, so Konto30 is still empty when the loop
        // ends.
        if (c.account)
            podaci().SetOption(QString::fromLatin1(c.account), QString());
        ask().button(ui::Ok);
        WritePayrollCommitment(context(), Salaries, c.lines);
        EXPECT_EQ(ask().asked().last().text, QString::fromUtf8(c.message));
    }
    // No case got as far as the batch dialog, so these checks all come before it.
    EXPECT_TRUE(asked.isEmpty());
    // Konto17 and Konto18 are not required
    for (int i : {17, 18, 30})
        podaci().SetOption(QStringLiteral("Konto%1").arg(i), i == 30 ? QStringLiteral("4130") : QString());
    cancelDialog = true;
    // The batch dialog is cancelled and no reply is queued for a save dialog, because the writer
    // must stop before it.
    WritePayrollCommitment(context(), Salaries, line(ids.commitment));
    EXPECT_EQ(asked.size(), 1);
    // the dialog and the save dialog cancelled: no file, no change
    cancelDialog = false;
    // This time the batch dialog is accepted and the save dialog is cancelled, the last point
    // where the user can still turn back.
    ask().cancel();
    WritePayrollCommitment(context(), Salaries, line(ids.commitment));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsib where \"Generated\" is true")), 0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsibExternalIds")), 0);
}

TEST_F(PayrollRequests, AFailedWriteLeavesNoFileAndNothingMarked)
{
    // The trigger makes the insert of the external id fail, so the error comes from the database
    // in the middle of the work.
    godina().exec(QStringLiteral("create trigger fail_ext before insert on XmlExportIsibExternalIds "
                                 "begin select raise(abort, 'disk'); end"));
    const QString path = out(QStringLiteral("com.XML"));
    ask().text(path);
    EXPECT_ANY_THROW(WritePayrollCommitment(context(), Salaries, line(ids.commitment)));
    // The file and the register have to succeed or fail together: no file may remain, and neither
    // the mark nor the batch number.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsib where \"Generated\" is true or \"BatchId\" is not null")),
              0);
    // With the trigger gone, the next failure can come only from the folder that does not exist.
    godina().exec(QStringLiteral("drop trigger fail_ext"));
    // a file that cannot be written: the register stays as it was
    ask().text(out(QStringLiteral("no/such/folder/com.XML")));
    EXPECT_ANY_THROW(WritePayrollCommitment(context(), Salaries, line(ids.commitment)));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from XmlExportIsib where \"Generated\" is true")), 0);
}

TEST_F(PayrollRequests, TwoWorkstationsNeverSendTheSameBatchOrDayNumber)
{
    shell::RequestSource s;
    s.moduleType = 1;
    s.year = 2024;
    s.month = 4;
    s.part = 2;
    s.parts = 2;
    // A second run gives the other workstation a commitment of its own, so both compete for the
    // numbers and not for the same row.
    const shell::RequestIds second = shell::AddRequests(godina(), s);
    // the other workstation generates the second run's commitment with the same
    // proposal while this one is in its save dialog
    db::testing::OtherWorkstation other(godina());
    // The function runs once, just before this connection's next write. By then the writer has
    // already proposed batch 1, so the proposal is out of date.
    other.atNextWriteOf(godina(), [&](db::Database& there) {
        // "DateCreated" has to be today, or the day number 1 would belong to another day and would
        // not clash.
        there.exec(QStringLiteral("update XmlExportIsib set \"BatchId\" = '000001', \"Generated\" = 1, \"DateCreated\" = :d, "
                                  "\"DateNumber\" = 1 where \"Id\" = :i"),
                   {{QStringLiteral("d"), today}, {QStringLiteral("i"), second.commitment}});
        there.exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"DocType\", \"ExternalId\", \"XmlExportIsibId\") "
                                  "values (1, '000001', :i)"),
                   {{QStringLiteral("i"), second.commitment}});
    });
    const QString path = out(QStringLiteral("com.XML"));
    ask().text(path);
    WritePayrollCommitment(context(), Salaries, line(ids.commitment));
    // Both numbers are taken again at the time of writing: the proposal 1/1 is used up, so the row
    // gets 000002 and day number 2.
    EXPECT_EQ(godina().scalar(QStringLiteral("select \"BatchId\" || '/' || \"DateNumber\" from XmlExportIsib where \"Id\" = :i"),
                              {{QStringLiteral("i"), ids.commitment}}).toString(),
              QStringLiteral("000002/2"));
    // The file must carry the number that went into the register, not the one first proposed.
    EXPECT_TRUE(read(path).contains("<BATCH_ID>000002</BATCH_ID>"));
    // a row the other workstation generated meanwhile is not written twice
    other.atNextWriteOf(godina(), [&](db::Database& there) {
        there.exec(QStringLiteral("update XmlExportIsib set \"Generated\" = 1, \"BatchId\" = '000001' where \"Id\" = :i"),
                   {{QStringLiteral("i"), ids.payment}});
    });
    ask().text(out(QStringLiteral("pay.XML")));
    EXPECT_THROW(WritePayrollPayment(context(), Salaries, line(ids.payment)), db::Refused);
    EXPECT_FALSE(QFile::exists(out(QStringLiteral("pay.XML"))));
}

TEST(IsibTexts, PaddingFoldingAmountsAndLineIds)
{
    EXPECT_EQ(ZeroPad(7, 2), QStringLiteral("07"));
    // Padding never cuts: a number longer than the width stays whole.
    EXPECT_EQ(ZeroPad(123, 2), QStringLiteral("123"));
    EXPECT_EQ(ZeroPad(45, 6), QStringLiteral("000045"));
    // Only the Serbian letters are folded, each to one letter (Đ becomes D, not Dj). Other
    // accented letters pass through unchanged.
    EXPECT_EQ(FoldToAscii(QString::fromUtf8("ŠĐČĆŽ šđčćž äé")), QString::fromUtf8("SDCCZ sdccz äé"));
    const struct {
        qint64 raw;
        // Raw values count ten-thousandths, so 125000 is 12.5. Trailing zeros and a bare decimal
        // point are dropped. The long value, 1234567890123.4567, is shown with 15 significant
        // digits and so ends in .46, while -0.0001 keeps its four decimals.
        const char* text;
    } amounts[] = {{15000000, "1500"}, {125000, "12.5"}, {2500, "0.25"}, {-120700, "-12.07"}, {0, "0"},
                   {12345678901234567LL, "1234567890123.46"}, {-1, "-0.0001"}, {10000, "1"}, {-5000, "-0.5"}};
    for (const auto& a : amounts)
        EXPECT_EQ(AmountText(core::Currency::fromRaw(a.raw)), QString::fromLatin1(a.text)) << a.raw;
    // A half is rounded to the even digit: 1234.5650 goes down to 1234.56, and 1234.5750 goes up
    // to 1234.58.
    EXPECT_EQ(AmountText(R2(core::Currency::fromRaw(12345650))), QStringLiteral("1234.56"));
    EXPECT_EQ(AmountText(R2(core::Currency::fromRaw(12345750))), QStringLiteral("1234.58"));
    EXPECT_EQ(IdOfLine(QStringLiteral("ID=42, Obracun")), 42);
    // Without the comma or the "ID=" there is no id at all, not a zero or a partial number.
    EXPECT_FALSE(IdOfLine(QStringLiteral("ID=42 Obracun")));
    EXPECT_FALSE(IdOfLine(QStringLiteral("42, Obracun")));
    // text XML cannot hold is dropped; markup is escaped
    EXPECT_EQ(XmlEscaped(QString::fromUtf8("a\x01<b>&\"")), QStringLiteral("a&lt;b&gt;&amp;\""));
    EXPECT_EQ(XmlEscaped(QStringLiteral("\"x\""), true), QStringLiteral("&quot;x&quot;"));
    // a document is checked before it is written: lines built with a placeholder and non-ASCII text
    XmlLines x;
    x.declaration();
    x.open(0, QStringLiteral("DOC"));
    x.element(2, QStringLiteral("NAME"), QString::fromUtf8("Đorđe & Šćepan"));
    // A placeholder stands where a value is known only later; replace() fills it in after the
    // document is closed. Its text must not occur anywhere else in the document.
    x.element(2, QStringLiteral("AMOUNT"), QStringLiteral("DOCAMOUNT"));
    x.close(0, QStringLiteral("DOC"));
    x.replace(QStringLiteral("DOCAMOUNT"), QStringLiteral("12.50"));
    const QByteArray doc = x.bytes();
    // Lines end in CR LF, the last one too, and the letters outside ASCII are written as UTF-8.
    EXPECT_EQ(doc, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DOC>\r\n  <NAME>") +
                       QString::fromUtf8("Đorđe &amp; Šćepan").toUtf8() + "</NAME>\r\n  <AMOUNT>12.50</AMOUNT>\r\n</DOC>\r\n");
    EXPECT_NO_THROW(CheckWellFormed(doc));
    // Crossed tags, an unclosed element, two roots, an unfinished attribute value and text without
    // an element.
    for (const char* bad : {"<A><B></A></B>", "<A>", "<A></A><B></B>", "<A b=\"1></A>", "text"})
        EXPECT_THROW(CheckWellFormed(QByteArray(bad)), std::runtime_error) << bad;
}
