// The bank's file pair of a date and payer account: byte for byte against a
// pair made by hand from the layout (folding, normalisation, fits, the day of
// a leap year); one rule for the list, the count and the total; a day number
// never reused; a failure at any stage leaving no stamp and no file; codes
// that are not digits refused; another workstation's stamp found inside the write.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include "payments/ElectronicPayment.h"
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/payments/PaymentOrdersTest.h"

namespace {

using core::Currency;

// 1 March of a leap year is day 31 + 29 + 1 = 61 of the year and not 60, so a day count that
// missed 29 February would show.
const QDate kDay(2024, 3, 1);
const QString kPayer = QStringLiteral("840-111-11");

// Reads without text mode, so the CR LF line ends stay as they are. A file that cannot be opened
// gives empty bytes and no failure here; it is the caller's comparison that has to notice.
QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(RULENDO_TEST_FIXTURES "/payments/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Seeds orders that differ in one respect each, so that exactly two, first and hand, may go into
// the files of kDay and kPayer. The others fail by account, by an earlier stamp, by the date of
// their batch or by its payer account. The helpers list, write and count through the same
// database, and an order counts as unsent while its intRB_Dan is NULL.
class ElectronicPaymentTest : public PaymentOrdersFixture {
protected:
    void SetUp() override
    {
        PaymentOrdersFixture::SetUp();
        if (HasFatalFailure())
            return;
        db::Database& g = *p->Godina;
        // Returns the key of the new head, which order() stores as RecGla. A null QVariant as the
        // date gives a batch without one.
        const auto batch = [&g](const QVariant& date, const QString& payer) {
            g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Datum\", \"Racun_Duznik\") VALUES ('stalno zaposleni', :d, :a)"),
                   {{QStringLiteral("d"), date}, {QStringLiteral("a"), payer}});
            return g.lastInsertRowId();
        };
        const qint64 b1 = batch(kDay, kPayer);
        const qint64 other = batch(QDate(2024, 3, 2), kPayer);
        const qint64 undated = batch(QVariant(), kPayer);
        const qint64 otherAccount = batch(kDay, QStringLiteral("840-222-22"));
        const QString longName = QStringLiteral("Preduzece za izgradnju puteva i mostova ").repeated(3).left(120);
        // The line breaks inside the name and purpose and the letters with diacritics are there
        // because a record has to stay on one line and its letters are folded.
        first = order(b1, QString::fromUtf8("Đorđe Šćekić Žarko\r\nKneza Miloša 5 Beograd"), QString::fromUtf8("Čačak"),
                      QStringLiteral("160-12345-67"), QString::fromUtf8("Uplata plata\r\npo bankama š"), QStringLiteral("240"),
                      QStringLiteral("97"), QStringLiteral("12-12345-411111-00-01-912"), QStringLiteral("97"),
                      QStringLiteral("CR-1"), 1234.50);
        // An account of 0 keeps this order off the list, although its batch has the right date and
        // payer.
        order(b1, QStringLiteral("Bez racuna"), {}, QStringLiteral("0"), {}, {}, {}, {}, {}, {}, 5);
        // Stamped with day number 3, so it is not listed again, and the next free number of the
        // day becomes 4.
        order(b1, QStringLiteral("Poslat"), {}, QStringLiteral("160-1-1"), {}, {}, {}, {}, {}, {}, 6, 3);
        // order() writes kDay into the order itself, also here, where the batch is of 2 March. The
        // order is still not listed for kDay: for an order in a batch it is the batch's date that
        // counts.
        order(other, QStringLiteral("Drugi dan"), {}, QStringLiteral("160-1-1"), {}, {}, {}, {}, {}, {}, 7);
        undatedOrder = order(undated, QStringLiteral("Bez datuma"), {}, QStringLiteral("160-1-1"), {}, {}, {}, {}, {}, {}, 8);
        order(otherAccount, QStringLiteral("Drugi racun"), {}, QStringLiteral("160-1-1"), {}, {}, {}, {}, {}, {}, 9);
        // a hand order of the date under the same payer account
        g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"Vrsta\", \"Datum\", \"Filter\", \"strPrimalacNaziv\", "
                              "\"strPrimalacMesto\", \"Racun\", \"Svrha\", \"Iznos\") VALUES ('razno', :d, :a, :n, 'Beograd', "
                              "'205-200-20', :s, 65.5)"),
               {{QStringLiteral("d"), kDay}, {QStringLiteral("a"), kPayer}, {QStringLiteral("n"), longName},
                {QStringLiteral("s"), QStringLiteral("Rekao je \"da\" \\ ne")}});
        hand = g.lastInsertRowId();
        header = {kPayer, QStringLiteral("OS Vuk"), QStringLiteral("Beograd"), kPayer, QStringLiteral("OS Vuk"),
                  QStringLiteral("Beograd")};
    }
    void TearDown() override
    {
        // The hook is a variable outside the fixture, so one left set by a test that ended early
        // would go on failing writes in the tests after it.
        payments::PaymentFileStepForTests = nullptr;
        PaymentOrdersFixture::TearDown();
    }
    // With day left out, the null QVariant is stored as NULL, which means not sent yet.
    qint64 order(qint64 batch, const QString& naziv, const QString& mesto, const QString& racun, const QString& svrha,
                 const QString& code, const QString& mz, const QString& pz, const QString& mo, const QString& po,
                 double iznos, QVariant day = {})
    {
        p->Godina->exec(
            QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Datum\", \"strPrimalacNaziv\", \"strPrimalacMesto\", "
                           "\"Racun\", \"Svrha\", \"Svrha placanja\", \"BrojModelaZad\", \"Poziv na broj zaduz\", "
                           "\"BrojModela\", \"Poziv na broj odobr\", \"Iznos\", \"intRB_Dan\") VALUES (:b, :d, :n, :m, :r, "
                           ":s, :c, :mz, :pz, :mo, :po, :i, :dan)"),
            {{QStringLiteral("b"), batch}, {QStringLiteral("d"), kDay},     {QStringLiteral("n"), naziv},
             {QStringLiteral("m"), mesto}, {QStringLiteral("r"), racun},    {QStringLiteral("s"), svrha},
             {QStringLiteral("c"), code},  {QStringLiteral("mz"), mz},      {QStringLiteral("pz"), pz},
             {QStringLiteral("mo"), mo},   {QStringLiteral("po"), po},      {QStringLiteral("i"), iznos},
             {QStringLiteral("dan"), day}});
        return p->Godina->lastInsertRowId();
    }
    QList<qint64> listed()
    {
        QList<qint64> out;
        for (const payments::PaymentFileOrder& o : payments::PaymentFileOrders(*p->Godina, kDay, kPayer))
            out << o.record;
        return out;
    }
    // The list is read anew at each call, so the write takes whatever is unsent at that moment. A
    // test that needs an older or different choice calls WritePaymentFiles itself.
    payments::PaymentFilePair write(const QString& day = QStringLiteral("7"))
    {
        return payments::WritePaymentFiles(*p->Godina, kDay, kPayer, day, header, listed());
    }
    qint64 stamped(int day)
    {
        return count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniStavke WHERE \"intRB_Dan\" = :n"),
                     {{QStringLiteral("n"), day}});
    }
    // Hidden files are included, so that a leftover with a leading dot would be seen too. A folder
    // that does not exist gives an empty list, and names come sorted, json before txt.
    QStringList filesOfTheDay() { return QDir(payments::PaymentFileFolder(kDay)).entryList(QDir::Files | QDir::Hidden); }
    qint64 first = 0, hand = 0, undatedOrder = 0;
    payments::PaymentFileHeader header;
};

} // namespace

TEST(PaymentFilePieces, AccountsFoldingFitsAndPara)
{
    struct Account {
        const char* in;
        bool w18;
        const char* out;
    };
    // The middle part is filled with zeros to 13 digits, or cut to its first 13, and the outer
    // parts are joined on unchanged: 160, 0000000000001 and 1 make 17 digits. With w18 the result
    // is also brought to 18, by zeros in front (016000000000000011) or by a cut at the end, as
    // 9999, 1234567890123 and 9999 keep only the first 9 of the last part. Without w18 the length
    // may differ from 18.
    for (const Account& c : {Account{"160-12345-67", true, "160000000001234567"},
                             Account{"160-12345-67", false, "160000000001234567"},
                             Account{"160-12345678901234-67", false, "160123456789012367"},   // partija cut to 13
                             Account{"160-1-1", false, "16000000000000011"},
                             Account{"160-1-1", true, "016000000000000011"},
                             Account{"1234567", false, "00000000000001234567"},               // no "-": all goes to the end
                             Account{"160-55", false, "160000000000000055"},
                             Account{"", true, "000000000000000000"},
                             Account{"9999-1234567890123-9999", true, "999912345678901239"}})
        EXPECT_EQ(payments::NormaliseAccount(QString::fromLatin1(c.in), c.w18), QString::fromLatin1(c.out)) << c.in;
    // Đ becomes a single D, so folding keeps the length of the text. Letters outside the folded
    // set, such as Ő and é, pass through unchanged.
    EXPECT_EQ(payments::FoldLetters(QString::fromUtf8("ŠŽšžĆČĐćčđ Ő é")), QString::fromUtf8("SZszCCDccd Ő é"));
    EXPECT_EQ(payments::FitText(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(payments::FitText(QStringLiteral("abcdef"), 5), QStringLiteral("abcde"));
    EXPECT_EQ(payments::FitDigits(QStringLiteral("97"), 5), QStringLiteral("00097"));
    // The cut keeps the leading digits, so a number that is too long would turn into a smaller one
    // without notice. That is why the total and the count are checked before they reach the
    // summary record.
    EXPECT_EQ(payments::FitDigits(QStringLiteral("123456"), 5), QStringLiteral("12345"));
    EXPECT_EQ(payments::Para(Currency::fromDouble(12345.60)), QStringLiteral("1234560"));
    EXPECT_EQ(payments::Para(Currency::fromDouble(100)), QStringLiteral("10000"));
    // Half a para gives 0; it is not rounded up to 1.
    EXPECT_EQ(payments::Para(Currency::fromDouble(0.005)), QStringLiteral("0"));
}

TEST_F(ElectronicPaymentTest, ThePairIsTheHandMadePairByteForByteAndStampsItsOrders)
{
    EXPECT_EQ(listed(), (QList<qint64>{first, hand}));
    EXPECT_EQ(payments::PayerAccounts(*p->Godina, kDay), (QStringList{kPayer, QStringLiteral("840-222-22")}));
    // The number after the highest used one is offered, not the lowest gap: once 7 is taken the
    // answer is 8, although 4 to 6 are free.
    EXPECT_EQ(payments::NextDayNumber(*p->Godina, kDay), 4);   // 3 is stamped on an order of the date
    const payments::PaymentFilePair pair = write();
    EXPECT_TRUE(pair.txt.endsWith(QStringLiteral("/Elektronsko placanje/2024 03 01/EXTDAT_20240301_07.txt")))
        << pair.txt.toStdString();
    EXPECT_EQ(pair.count, 2);
    EXPECT_EQ(fileBytes(pair.txt), fixture("EXTDAT_20240301_07.txt"));
    EXPECT_EQ(fileBytes(pair.json), fixture("EXTDAT_20240301_07.json"));
    QJsonParseError error;
    // The file is in Windows-1250 and QJsonDocument reads UTF-8, so the bytes are converted before
    // parsing.
    const QJsonDocument doc = QJsonDocument::fromJson(core::fromCp1250(fileBytes(pair.json)).toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(doc.array().size(), 2);
    EXPECT_EQ(filesOfTheDay(), (QStringList{QStringLiteral("EXTDAT_20240301_07.json"), QStringLiteral("EXTDAT_20240301_07.txt")}));
    EXPECT_EQ(stamped(7), 2);
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(payments::NextDayNumber(*p->Godina, kDay), 8);
    // the orders of day number 7, cleared, can go again under a new number
    EXPECT_EQ(payments::PaymentFileOrders(*p->Godina, kDay, kPayer, 7).size(), 2);
    EXPECT_EQ(payments::ClearDayNumber(*p->Godina, 7, {first, hand}), 2);
    EXPECT_EQ(listed(), (QList<qint64>{first, hand}));
    // Clearing removes the stamps from the orders but not the pair from the folder. The number
    // therefore stays taken, and the write under 7 is refused although no order carries it any
    // more.
    EXPECT_EQ(payments::NextDayNumber(*p->Godina, kDay), 8);   // the files of 7 stay
    EXPECT_THROW(write(), db::Refused);
    EXPECT_EQ(write(QStringLiteral("8")).count, 2);
}

TEST_F(ElectronicPaymentTest, ADayNumberOfTheWrongFormOrAlreadyUsedIsRefused)
{
    // The number must be whole and fit two places: 0 and 100 lie just outside 1 to 99, and 7a
    // shows that leading digits are not enough.
    for (const char* bad : {"", "x", "100", "0", "-1", "7a"}) {
        // A try block instead of EXPECT_THROW, because the message is checked as well. An
        // exception of another type is not caught and fails the test.
        try {
            write(QString::fromLatin1(bad));
            ADD_FAILURE() << "wrote under " << bad;
        } catch (const db::Refused& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8("Nije dobar format polja [Sledeći redni broj u toku dana]")) << bad;
        }
    }
    try {
        write(QStringLiteral("3"));
        ADD_FAILURE() << "reused day number 3";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Sledeci slobodan redni broj je 4."))) << e.message().toStdString();
    }
    // The one stamp is that of the seeded order; the refused write added none.
    EXPECT_EQ(stamped(3), 1);
    EXPECT_TRUE(filesOfTheDay().isEmpty());
}

TEST_F(ElectronicPaymentTest, AFailureAtAnyStageLeavesNoStampAndNoFile)
{
    // At the last stage the files already have their final names, so undoing has to remove those
    // as well as temporary ones. Each round uses number 7 again, which works only if the round
    // before left neither stamp nor file: otherwise the write would throw Refused and not the
    // hook's EngineError.
    for (const char* stage : {"text written", "json written", "renamed"}) {
        payments::PaymentFileStepForTests = [stage](const QString& s) {
            if (s == QLatin1String(stage))
                throw db::EngineError(QStringLiteral("disk pun"));
        };
        EXPECT_THROW(write(), db::EngineError) << stage;
        EXPECT_EQ(stamped(7), 0) << stage;
        EXPECT_TRUE(filesOfTheDay().isEmpty()) << stage << ": " << filesOfTheDay().join(QLatin1Char(' ')).toStdString();
    }
    payments::PaymentFileStepForTests = nullptr;
    EXPECT_EQ(write().count, 2);
}

TEST_F(ElectronicPaymentTest, AnOrderWhoseCodeOrModelIsNotDigitsIsRefusedBeforeWriting)
{
    for (const char* column : {"Svrha placanja", "BrojModelaZad", "BrojModela"}) {
        // A column name cannot be bound as a parameter, so it is put into the SQL text. The value
        // 2 4 has only digits and a space, and the space is enough for a refusal.
        p->Godina->exec(QStringLiteral("UPDATE virmaniStavke SET \"%1\" = '2 4' WHERE \"Record\" = :r").arg(QLatin1String(column)),
                        {{QStringLiteral("r"), hand}});
        try {
            write();
            ADD_FAILURE() << column;
        } catch (const db::Refused& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("nije broj"))) << e.message().toStdString();
        }
        // Put back to NULL so that the next round has one bad column only.
        p->Godina->exec(QStringLiteral("UPDATE virmaniStavke SET \"%1\" = NULL WHERE \"Record\" = :r").arg(QLatin1String(column)),
                        {{QStringLiteral("r"), hand}});
        EXPECT_EQ(stamped(7), 0);
        EXPECT_TRUE(filesOfTheDay().isEmpty());
    }
}

TEST_F(ElectronicPaymentTest, OrdersOfABatchWithoutADateAreListedApart)
{
    // This order carries kDay itself, but its batch has no date, so it belongs to no day and must
    // not slip into the files of kDay.
    const QList<payments::PaymentFileOrder> undated = payments::UndatedOrders(*p->Godina, kPayer);
    ASSERT_EQ(undated.size(), 1);
    EXPECT_EQ(undated[0].record, undatedOrder);
    EXPECT_FALSE(listed().contains(undatedOrder));
}

TEST_F(ElectronicPaymentTest, AnOrderSentByAnotherWorkstationMeanwhileIsRefused)
{
    // Taken before the other workstation acts, so the choice still holds first when the write
    // begins.
    const QList<qint64> chosen = listed();
    db::testing::OtherWorkstation other(*p->Godina);
    // The other stamp lands when this database next writes, after the choice was made. Only a
    // check repeated within the write can find it; one made beforehand would still see first as
    // unsent.
    other.atNextWriteOf(*p->Godina, [this](db::Database& g) {
        g.exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = 5 WHERE \"Record\" = :r"), {{QStringLiteral("r"), first}});
    });
    try {
        payments::WritePaymentFiles(*p->Godina, kDay, kPayer, QStringLiteral("7"), header, chosen);
        ADD_FAILURE() << "wrote an order sent meanwhile";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("vise nije medju neposlatim"))) << e.message().toStdString();
    }
    EXPECT_EQ(stamped(7), 0);
    EXPECT_TRUE(filesOfTheDay().isEmpty());
}

// The emoji takes two QChars in a QString but must give one question mark, or the name would be a
// place longer than its single character. The letter ñ is neither folded nor in the code page, so
// it becomes a question mark too, while Š and ć are folded to S and c.
TEST_F(ElectronicPaymentTest, ACharacterTheCodePageLacksIsOneQuestionMarkAndEveryRecordKeepsItsWidth)
{
    // a name with a letter outside Windows-1250 and one outside the basic plane
    p->Godina->exec(QStringLiteral("UPDATE virmaniStavke SET \"strPrimalacNaziv\" = :n WHERE \"Record\" = :r"),
                    {{QStringLiteral("n"), QString::fromUtf8("Niño \xF0\x9F\x98\x80 Šarić")}, {QStringLiteral("r"), first}});
    const payments::PaymentFilePair pair = write();
    const QByteArray txt = fileBytes(pair.txt);
    const QList<QByteArray> lines = txt.split('\n');
    ASSERT_EQ(lines.size(), 5);   // label, summary, two orders, and the end after the last CR LF
    // 250 characters and the CR; the LF went with the split. The fifth piece is the empty one
    // after the last line end.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].size(), 251) << i;   // the record and its CR
    EXPECT_TRUE(lines[2].contains("Ni?o ? Saric")) << lines[2].constData();
    // 0x1A is the substitute that some converters write for a character they lack; here it must be
    // a question mark.
    EXPECT_FALSE(txt.contains('\x1a'));
    const QByteArray json = fileBytes(pair.json);
    EXPECT_TRUE(json.contains("\"Ni?o ? Saric\"")) << json.constData();
    EXPECT_FALSE(json.contains('\x1a'));
}

TEST_F(ElectronicPaymentTest, TheOrdersGoIntoThePairInTheOrderChosenEachOnce)
{
    // the hand order first, given twice: the records and objects of the pair above, swapped
    const payments::PaymentFilePair pair = payments::WritePaymentFiles(*p->Godina, kDay, kPayer, QStringLiteral("7"), header,
                                                                       {hand, first, hand});
    EXPECT_EQ(pair.count, 2);
    QList<QByteArray> lines = fixture("EXTDAT_20240301_07.txt").split('\n');
    ASSERT_EQ(lines.size(), 5);   // label, summary, two orders and the end after the last CR LF
    lines.swapItemsAt(2, 3);
    EXPECT_EQ(fileBytes(pair.txt), lines.join('\n'));
    const QByteArray json = fixture("EXTDAT_20240301_07.json");
    // The first closing brace with a comma ends the first object. ASSERT follows, because a result
    // of -1 would make the cuts below meaningless.
    const qsizetype between = json.indexOf("  },\r\n");
    ASSERT_GT(between, 0);
    // The numbers are byte lengths: 3 for the opening bracket and its CR LF, 6 for the brace,
    // comma and line end between the objects, 8 for the last brace and closing bracket with their
    // line ends. Both objects come out without their closing brace, which the line below adds
    // again in swapped order.
    const QByteArray one = json.mid(3, between - 3), two = json.mid(between + 6, json.size() - 8 - (between + 6));
    EXPECT_EQ(fileBytes(pair.json), "[\r\n" + two + "  },\r\n" + one + "  }\r\n]\r\n");
    EXPECT_EQ(stamped(7), 2);
}

TEST_F(ElectronicPaymentTest, ATotalOrCountTheSummaryRecordCannotHoldIsRefused)
{
    // 20 orders of 500 billion: 10^15 para, one digit more than the summary record's 15
    p->Godina->exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = 1 WHERE \"intRB_Dan\" IS NULL"));
    // The seeded orders were stamped just above, so only these 20 are listed. 20 * 500,000,000,000
    // is 10^13, in para 10^15, which has 16 digits.
    p->Godina->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20) "
                                   "INSERT INTO virmaniStavke (\"Vrsta\", \"Datum\", \"Filter\", \"Racun\", \"Iznos\") "
                                   "SELECT 'razno', :d, :a, '205-200-20', 500000000000 FROM n"),
                    {{QStringLiteral("d"), kDay}, {QStringLiteral("a"), kPayer}});
    ASSERT_EQ(listed().size(), 20);
    try {
        write();
        ADD_FAILURE() << "wrote a total the summary record cuts";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Ukupan iznos\""))) << e.message().toStdString();
    }
    EXPECT_EQ(stamped(7), 0);
    EXPECT_TRUE(filesOfTheDay().isEmpty());
    // 19 of them fit: 9.5 * 10^14 para
    const QList<qint64> fit = listed().mid(1);
    EXPECT_EQ(payments::WritePaymentFiles(*p->Godina, kDay, kPayer, QStringLiteral("7"), header, fit).count, 19);
    const QByteArray text = fileBytes(core::joinPath(payments::PaymentFileFolder(kDay), QStringLiteral("EXTDAT_20240301_07.txt")));
    // The label record takes 250 characters and CR LF, 252 bytes, so the total starts at position
    // 63 of the summary record. All 15 places are filled, with no zero in front.
    EXPECT_EQ(text.mid(252 + 63, 15), QByteArray("950000000000000"));

    // 100,000 orders: one more than the summary record's five digits of the count
    p->Godina->exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = 1 WHERE \"intRB_Dan\" IS NULL"));
    // Each order is of 1, so the total is only 10,000,000 para and the count alone can cause the
    // refusal.
    p->Godina->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                                   "INSERT INTO virmaniStavke (\"Vrsta\", \"Datum\", \"Filter\", \"Racun\", \"Iznos\") "
                                   "SELECT 'razno', :d, :a, '205-200-20', 1 FROM n"),
                    {{QStringLiteral("d"), kDay}, {QStringLiteral("a"), kPayer}});
    try {
        write(QStringLiteral("8"));
        ADD_FAILURE() << "wrote a count the summary record cuts";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Ukupan broj naloga\""))) << e.message().toStdString();
    }
    EXPECT_EQ(stamped(8), 0);
    // These two are the pair of number 7 written above; the refused number 8 added nothing.
    EXPECT_EQ(filesOfTheDay().size(), 2);
}

TEST_F(ElectronicPaymentTest, AnOrderSentAgainMeanwhileUnderAnotherNumberKeepsIt)
{
    ASSERT_EQ(write().count, 2);
    // listed under day number 7 here; meanwhile another workstation clears the first
    // and sends it again as number 8
    db::testing::OtherWorkstation other(*p->Godina);
    // Sets 8 directly, the state that clearing and sending again would leave, at the moment
    // ClearDayNumber starts to write.
    other.atNextWriteOf(*p->Godina, [this](db::Database& g) {
        g.exec(QStringLiteral("UPDATE virmaniStavke SET \"intRB_Dan\" = 8 WHERE \"Record\" = :r"), {{QStringLiteral("r"), first}});
    });
    try {
        payments::ClearDayNumber(*p->Godina, 7, {first, hand});
        ADD_FAILURE() << "cleared an order of day number 8";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("vise nema redni broj 7"))) << e.message().toStdString();
    }
    // The clearing is all or nothing. The hand order still had number 7 and could have been
    // cleared, but it keeps its stamp because first no longer matched.
    EXPECT_EQ(stamped(8), 1);
    EXPECT_EQ(stamped(7), 1);   // nothing cleared
    EXPECT_TRUE(listed().isEmpty());
}
