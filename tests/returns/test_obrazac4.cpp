// The form 4 fill from salaries against a month of payroll rows with figures
// worked out by hand.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "platform/db/Transaction.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "shell/windows/HelperUnosF.h"
#include "returns/Obrazac4Salaries.h"
#include "returns/Obrazac4Table.h"
#include "returns/Obrazac4Workbook.h"
#include "tests/returns/ReturnsTest.h"
#include "tests/workbook/Support.h"

using returns::Obrazac4Part;

// April of the active year:
//  001 a month in one part ("1"); unemployment 750.125 rounds to 750.12; a negative 6a;
//  002 a month in two parts ("2"): part 2 holds the month's totals of the earnings;
//  004 not in the register, contributions alone, no earnings;
//  001 also has a row of March, which no April fill takes.
class Obrazac4Fills : public ReturnsTest {
protected:
    // ReturnsTest::SetUp has to run first, because the rows below go into the databases it
    // prepares. A fatal assertion in it ends that function alone, hence the check before any row
    // is added. The tests expect exact counts and amounts, so a new person or payroll row here
    // changes the figures of almost every test below.
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("001", "0101990715011", "Ana", "Anić");
        person("002", "0202985710022", "Petar", "O'Nil");
        person("004", "4444444444444", "Autor", "Drugi", {}, "autor");
        // The zero under "10" must give no row. 750.125 has an exact binary form, so it is a true
        // tie and rounding halves up would show as 750.13. "6a" gives no row either, yet it still
        // counts in 199: 98000 + 5000 + 1500 + 800 + 500 + 175 - 400 = 105575.
        pay("001", 4, 1, "1",
            {{"DblPIOPosl", 11000}, {"Zdrav", 5150}, {"DblZapoPosl", 750.125}, {"8", 100000}, {"KorOsn", 2000},
             {"9", 5000}, {"10", 0}, {"11", 1500}, {"14", 800}, {"19", 300}, {"18a", 200}, {"17", 100}, {"18", 50},
             {"20", 25}, {"6a", -400}});
        pay("002", 4, 1, "2",
            {{"DblPIOPosl", 4000}, {"Zdrav", 2000}, {"DblZapoPosl", 300}, {"8", 40000}, {"KorOsn", 500}, {"9", 1000}});
        // The two kinds of column behave differently here. The 100000 under "8" already includes
        // the 40000 of part 1, while the 6000 under "DblPIOPosl" is part 2's own. A fill of both
        // parts therefore adds 4000 + 6000 for code 201 but must not add 40000 to 100000.
        pay("002", 4, 2, "2",
            {{"DblPIOPosl", 6000}, {"Zdrav", 3000}, {"DblZapoPosl", 0}, {"8", 100000}, {"KorOsn", 1000}, {"9", 1000},
             {"11", 700}});
        // The missing person shows in the expected rows as three empty fields before code 201.
        // With "8" at zero this row adds nothing to the earnings.
        pay("004", 4, 1, "1", {{"DblPIOPosl", 1000}, {"8", 0}});
        pay("001", 3, 1, "1", {{"DblPIOPosl", 7}, {"8", 7}});
    }
    // Returns the number of rows the fill reports, which the tests compare with the table itself.
    // The year stays the active one even for the previous December; only the flag tells that month
    // from December of the active year.
    int fill(Obrazac4Part part, bool with199, int month = 4, bool previousDecember = false)
    {
        returns::PppPdPeriod p;
        p.month = month;
        p.previousDecember = previousDecember;
        p.year = kYear;
        return returns::FillObrazac4Salaries(data(), p, part, with199);
    }
    // "JMBG name surname code amount" per row, in the order written.
    QStringList rows()
    {
        // Ordering by rowid gives the order of insertion, so the expected lists check the sequence
        // of writing as well as the figures. Two decimals are enough to tell 750.12 from 750.13.
        QStringList out;
        for (const db::Row& r : godina().select(QStringLiteral(
                 "select \"StrIdentifikacija\", \"StrIme\", \"StrPrezime\", \"StrOP\", \"DblIznos\" from primanjaTrezor "
                 "order by rowid")))
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString())
                       .arg(r[4].toDouble(), 0, 'f', 2);
        return out;
    }
    // The columns every row of a fill shares, as "source header JBKJS FK IF MMobr GGobr MMtr GGtr".
    QStringList shared()
    {
        // The select is distinct, so a list of one string proves that all rows of the fill agree
        // in these nine columns. A single row that differs would add a second string. The brackets
        // make an empty column visible.
        QStringList out;
        for (const db::Row& r : godina().select(QStringLiteral(
                 "select distinct \"StrVrstaPrimanja\", \"RecGla\", \"StrJBKJS\", \"StrFK\", \"StrIF\", \"StrMesecObr\", "
                 "\"StrGodObr\", \"StrMesecTrezor\", \"StrGodTrezor\" from primanjaTrezor")))
            out << QStringLiteral("%1 %2 [%3] [%4] [%5] %6 %7 %8 %9")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                            r[5].toString(), r[6].toString(), r[7].toString(), r[8].toString());
        return out;
    }
    const QString y = QString::number(kYear), py = QString::number(kYear - 1);
};

TEST_F(Obrazac4Fills, Part1WritesTheContributionsThenTheEarningsAboveZeroAndTheTotalOn199)
{
    // Seven contribution rows come first, for all three persons, then seven earnings rows for Ana
    // and three for Petar, each person's 199 last: 7 + 7 + 3 = 17. The person without earnings
    // gets no 199 row, so leaving 199 out drops two rows and gives 15.
    EXPECT_EQ(fill(Obrazac4Part::Part1, true), 17);
    EXPECT_EQ(rows(), (QStringList{
                          "0101990715011 Ana Anić 201 11000.00", "0101990715011 Ana Anić 204 5150.00",
                          "0101990715011 Ana Anić 206 750.12",   "0202985710022 Petar O'Nil 201 4000.00",
                          "0202985710022 Petar O'Nil 204 2000.00", "0202985710022 Petar O'Nil 206 300.00",
                          "   201 1000.00",
                          // 111 = 100000 - 2000; 118 = 300 + 200; 119 = 100 + 50 + 25; the negative 126 lowers 199
                          "0101990715011 Ana Anić 111 98000.00", "0101990715011 Ana Anić 112 5000.00",
                          "0101990715011 Ana Anić 114 1500.00",  "0101990715011 Ana Anić 117 800.00",
                          "0101990715011 Ana Anić 118 500.00",   "0101990715011 Ana Anić 119 175.00",
                          "0101990715011 Ana Anić 199 105575.00", "0202985710022 Petar O'Nil 111 39500.00",
                          "0202985710022 Petar O'Nil 112 1000.00", "0202985710022 Petar O'Nil 199 40500.00"}));
    EXPECT_EQ(shared(), QStringList{QStringLiteral("plate 0 [] [] [] 04 %1 04 %1").arg(y)});
    EXPECT_EQ(fill(Obrazac4Part::Part1, false), 15);   // 199 only on request
}

TEST_F(Obrazac4Fills, Part2SubtractsThePersonsPart1AndBothPartsSumTheContributions)
{
    // 111 = (100000 - 1000) - 40000 (the part-1 KorOsn not counted); 112 = 1000 - 1000 writes nothing
    EXPECT_EQ(fill(Obrazac4Part::Part2, true), 5);
    // The zero "DblZapoPosl" of part 2 leaves out code 206, and the zero difference leaves out
    // 112. The total follows from what remains: 59000 + 700 = 59700. Ana and the third person have
    // no part 2 in April and so give no rows.
    EXPECT_EQ(rows(), (QStringList{"0202985710022 Petar O'Nil 201 6000.00", "0202985710022 Petar O'Nil 204 3000.00",
                                   "0202985710022 Petar O'Nil 111 59000.00", "0202985710022 Petar O'Nil 114 700.00",
                                   "0202985710022 Petar O'Nil 199 59700.00"}));
    // both parts: the contributions summed over the parts, the earnings of the rows marked with their own part
    EXPECT_EQ(fill(Obrazac4Part::BothParts, false), 16);
    const QStringList both = rows();
    // Petar's contributions are 4000 + 6000, 2000 + 3000 and 300 + 0. These seven rows again come
    // before all earnings.
    EXPECT_EQ(both.mid(0, 7), (QStringList{"0101990715011 Ana Anić 201 11000.00", "0101990715011 Ana Anić 204 5150.00",
                                           "0101990715011 Ana Anić 206 750.12", "0202985710022 Petar O'Nil 201 10000.00",
                                           "0202985710022 Petar O'Nil 204 5000.00", "0202985710022 Petar O'Nil 206 300.00",
                                           "   201 1000.00"}));
    // Rows 7 to 12 are Ana's six earnings, the same as in the part 1 fill, so Petar's start at 13.
    // His 111 is 100000 - 1000 = 99000 from the part 2 row alone, and 112 is now written because
    // part 1's 1000 is no longer subtracted.
    EXPECT_EQ(both.mid(13), (QStringList{"0202985710022 Petar O'Nil 111 99000.00", "0202985710022 Petar O'Nil 112 1000.00",
                                         "0202985710022 Petar O'Nil 114 700.00"}))
        << both.join(u'\n').toStdString();
}

TEST_F(Obrazac4Fills, DecemberOfThePreviousYearReadsMonthZeroAndNamesThePreviousYear)
{
    // The previous December is stored under month 0 of the active year's data. The part 2 rule
    // holds there too: 70000 - 30000 = 40000 for 111 and 80 - 50 = 30 for 112. The row of month 12
    // below would disturb these figures if it were read.
    pay("002", 0, 1, "2", {{"8", 30000}, {"9", 50}});
    pay("002", 0, 2, "2", {{"DblPIOPosl", 1}, {"8", 70000}, {"9", 80}});
    pay("002", 12, 1, "2", {{"8", 1}});   // December of the active year
    EXPECT_EQ(fill(Obrazac4Part::Part2, false, 12, true), 3);
    EXPECT_EQ(rows(), (QStringList{"0202985710022 Petar O'Nil 201 1.00", "0202985710022 Petar O'Nil 111 40000.00",
                                   "0202985710022 Petar O'Nil 112 30.00"}));
    // The two years part here: the month the pay is for carries the previous year, while the other
    // month and year pair keeps 12 with the active year.
    EXPECT_EQ(shared(), QStringList{QStringLiteral("plate 0 [] [] [] 12 %1 12 %2").arg(py, y)});
    // a month with part 1 alone: part 2 empties the table and writes nothing
    EXPECT_EQ(fill(Obrazac4Part::Part2, true, 3), 0);
    EXPECT_EQ(rows(), QStringList{});
}

TEST_F(Obrazac4Fills, AFillThatFailsHalfWayLeavesThePreviousRows)
{
    EXPECT_EQ(fill(Obrazac4Part::Part1, false), 15);
    // Contributions are written before earnings, so refusing code 111 stops the fill after it has
    // emptied the table and inserted new rows. Only a rollback of the whole transaction can bring
    // the old rows back.
    godina().exec(QStringLiteral("create trigger refuse before insert on primanjaTrezor when new.\"StrOP\" = '111' "
                                 "begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(fill(Obrazac4Part::BothParts, true), db::Error);   // the contributions are written before it fails
    EXPECT_EQ(rows().size(), 15);
    // The count alone would not show whose rows these are. Row 3 does: the old part 1 fill has
    // 4000.00 there, while the failed fill of both parts would have 10000.00.
    EXPECT_EQ(rows().at(3), QStringLiteral("0202985710022 Petar O'Nil 201 4000.00"));
}

TEST_F(Obrazac4Fills, AnotherWorkstationsFillCommittedMeanwhileLeavesOnlyThisFillsRows)
{
    db::testing::OtherWorkstation other(godina());
    // The callback commits from the other connection while the fill below is under way, leaving a
    // stray row with code X. If the fill did not clear that row along with the older ones, the
    // table would hold five rows instead of the four it reports.
    other.atNextWriteOf(firma(), [](db::Database& g) {
        g.exec(QStringLiteral("delete from primanjaTrezor"));
        g.exec(QStringLiteral("insert into primanjaTrezor (\"StrOP\") values ('X')"));
    });
    EXPECT_EQ(fill(Obrazac4Part::Part2, false), 4);
    EXPECT_EQ(rows().size(), 4);
}

// The three workbooks of what the part-1 fill left, with two more rows of Ana's
// 111: one of the same month (summed per person) and one of March (a line of its own).
class Obrazac4Workbooks : public Obrazac4Fills {
protected:
    void SetUp() override
    {
        Obrazac4Fills::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(out.isValid());
        places.templates = core::joinPath(program(), QStringLiteral("Obrasci"));
        places.output = out.filePath(QStringLiteral("Obrazac4"));
        // QFile::copy does not create folders, so the template folder must exist before the copy.
        // The output folder is deliberately not made here; the missing template test relies on its
        // absence.
        QDir().mkpath(places.templates);
        ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/3_13_Obrazac_ZapFinansije.xlsx"),
                                templatePath()));
        // The 17 rows of the fill and the two inserted below make 19. The later counts rest on
        // this: 19 lines in detail and 18 per person, where the two April rows of 111 merge.
        ASSERT_EQ(fill(Obrazac4Part::Part1, true), 17);
        db::inTransaction(godina(), [&] {
            returns::Obrazac4Writer w(godina(), QStringLiteral("primanjaTrezor"));
            returns::Obrazac4Row r;
            r.identification = QStringLiteral("0101990715011");
            r.name = QStringLiteral("Ana");
            r.surname = QStringLiteral("Anić");
            r.code = QStringLiteral("111");
            r.year = y;
            r.month = QStringLiteral("04");
            // Added to Ana's April 98000, this gives 100000.00 on one per-person line. The 5 of
            // March below must stay apart from it. Neither amount enters the stored 199 rows,
            // which keep the totals of the fill.
            r.amount = core::Currency::fromUnits(2000);
            w.insert(r);
            r.month = QStringLiteral("03");
            r.amount = core::Currency::fromUnits(5);
            w.insert(r);
        });
    }
    QString templatePath() const { return core::joinPath(places.templates, QString::fromLatin1(returns::kObrazac4Template)); }
    // B..K of the data rows as "B|C|...|K", the amount with two decimals.
    static QStringList lines(const QString& path)
    {
        // Reading stops at the first row with an empty column H, the code, so the number of lines
        // also shows where the data ends. An amount that was written as text comes out as "?" and
        // fails the comparison, even if it looks like the right number.
        workbook::Workbook wb = workbook::Workbook::open(path);
        workbook::Sheet& s = wb.sheet(1);
        QStringList out;
        for (int r = returns::kObrazac4FirstRow; !s.cell(r, 8).isEmpty(); ++r) {
            QStringList c;
            for (int col = 2; col <= 11; ++col)
                c << (col == 9 ? (s.cell(r, col).kind == workbook::CellKind::Number ? QString::number(s.cell(r, col).number, 'f', 2) : QStringLiteral("?")) : s.cell(r, col).text);
            out << c.join(u'|');
        }
        return out;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir out;
    returns::PppPdPlaces places;
};

TEST_F(Obrazac4Workbooks, EachLayoutFillsACopyFromRow13AndLeavesTheTemplate)
{
    const QByteArray before = bytes(templatePath());
    const QString perPerson = returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::PerPerson, places);
    const QStringList p = lines(perPerson);
    // Lines are sorted by person, then code, then month, with codes compared as text. Index 0 is
    // the row without a person, 1 to 11 are Ana's and 12 to 17 Petar's.
    ASSERT_EQ(p.size(), 18);
    EXPECT_EQ(p[0], QStringLiteral("||||||201|1000.00|04|%1").arg(y));   // no person: empty names sort first
    EXPECT_EQ(p[1], QStringLiteral("||0101990715011|Ana|Anić||111|5.00|03|%1").arg(y));
    EXPECT_EQ(p[2], QStringLiteral("||0101990715011|Ana|Anić||111|100000.00|04|%1").arg(y));
    EXPECT_EQ(p[8], QStringLiteral("||0101990715011|Ana|Anić||199|105575.00|04|%1").arg(y));   // "199" before "201"
    EXPECT_EQ(p[17], QStringLiteral("||0202985710022|Petar|O'Nil||206|300.00|04|%1").arg(y));

    const QStringList d = lines(returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::Detail, places));
    ASSERT_EQ(d.size(), 19);
    // Detail keeps both April rows of 111 apart, in the order they were inserted, after the row of
    // March.
    EXPECT_EQ(d.mid(1, 3), (QStringList{QStringLiteral("||0101990715011|Ana|Anić||111|5.00|03|%1").arg(y),
                                        QStringLiteral("||0101990715011|Ana|Anić||111|98000.00|04|%1").arg(y),
                                        QStringLiteral("||0101990715011|Ana|Anić||111|2000.00|04|%1").arg(y)}));

    const QStringList r = lines(returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::Recap, places));
    // The recap adds up each code over all persons and months and leaves the person, month and
    // year columns blank. For 111 that is 98000 + 2000 + 5 + 39500 = 139505, and for 201 it is
    // 11000 + 4000 + 1000 = 16000.
    EXPECT_EQ(r, (QStringList{"||||||111|139505.00||", "||||||112|6000.00||", "||||||114|1500.00||",
                              "||||||117|800.00||", "||||||118|500.00||", "||||||119|175.00||",
                              "||||||199|146075.00||", "||||||201|16000.00||", "||||||204|7150.00||",
                              "||||||206|1050.12||"}));

    // copies under free names beside each other; the template as it was
    EXPECT_EQ(QDir(places.output).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(bytes(templatePath()), before);
    // the layout of an emptied table: D5..D7 cleared, no data rows
    godina().exec(QStringLiteral("delete from primanjaTrezor"));
    // H13 is the first data row and D5 the first of the header cells. I12, the column heading just
    // above the data, must survive the clearing.
    workbook::Workbook empty = workbook::Workbook::open(returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::PerPerson, places));
    EXPECT_TRUE(empty.sheet(1).cell(13, 8).isEmpty());
    EXPECT_TRUE(empty.sheet(1).cell(5, 4).text.isEmpty());
    EXPECT_EQ(empty.sheet(1).cell(12, 9).text, QStringLiteral("Iznos"));
}

TEST_F(Obrazac4Workbooks, AFillsWorkbookHoldsItsOwnRowsThoughAnotherWorkstationFillsRightAfter)
{
    db::Database::setBusyTimeoutMsForTests(200);   // the other's write gives up soon while this one holds the lock
    db::testing::OtherWorkstation other(godina());
    db::Database::setBusyTimeoutMsForTests(0);
    QString othersFill;
    // The fill and the read of its rows have to share one lock. The callback runs between the two,
    // so the other workstation's attempt falls exactly where its row could slip into this
    // workbook. Its error is caught and kept as text, since the refusal is the expected outcome.
    const QList<QVariantList> filled = returns::FillObrazac4AndRead(data(), returns::Obrazac4Layout::PerPerson, [&] {
        fill(Obrazac4Part::Part2, false);
        try {   // the other workstation's fill, between this fill and the read of its workbook
            db::inTransaction(other.db(), [&] {
                other.exec(QStringLiteral("delete from primanjaTrezor"));
                other.exec(QStringLiteral("insert into primanjaTrezor (\"StrIme\", \"StrOP\", \"DblIznos\") values ('X', '111', 9)"));
            });
        } catch (const db::Error& e) {
            othersFill = db::userMessage(e);
        }
    });
    EXPECT_FALSE(othersFill.isEmpty()) << "the other workstation wrote between the fill and its read";
    // Passing the rows already read makes the export use them instead of reading the table again.
    // The lines come out sorted by code, 111 and 114 before 201 and 204, although the fill writes
    // the contributions first.
    const QString path = returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::PerPerson, places, filled);
    EXPECT_EQ(lines(path), (QStringList{QStringLiteral("||0202985710022|Petar|O'Nil||111|59000.00|04|%1").arg(y),
                                        QStringLiteral("||0202985710022|Petar|O'Nil||114|700.00|04|%1").arg(y),
                                        QStringLiteral("||0202985710022|Petar|O'Nil||201|6000.00|04|%1").arg(y),
                                        QStringLiteral("||0202985710022|Petar|O'Nil||204|3000.00|04|%1").arg(y)}));
    // byte for byte the workbook of the table laid out afterwards
    EXPECT_EQ(bytes(path), bytes(returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::PerPerson, places)));
}

TEST_F(Obrazac4Workbooks, AMissingTemplateIsNamedAndNothingIsWritten)
{
    QFile::remove(templatePath());
    const QString missing = returns::Obrazac4TemplateMissing(places);
    EXPECT_TRUE(missing.contains(QStringLiteral("3_13_Obrazac_ZapFinansije.xlsx"))) << missing.toStdString();
    EXPECT_THROW(returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::Recap, places), workbook::Error);
    // The output folder was not there before the call, so its absence afterwards shows that the
    // template is checked before anything is created on disk.
    EXPECT_FALSE(QDir(places.output).exists());
}

TEST_F(Obrazac4Workbooks, LibreOfficeReadsTheCodesAsTextsAndTheAmountsAsNumbers)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString path = returns::ExportObrazac4Workbook(data(), returns::Obrazac4Layout::PerPerson, places);
    QTemporaryDir lo(QDir::tempPath() + QStringLiteral("/obrazac4-XXXXXX"));
    ASSERT_TRUE(lo.isValid());
    QString error;
    const QString csv = lo.filePath(QStringLiteral("csv"));
    // The filter options ask for commas, double quotes, UTF-8 and cell contents as shown. The
    // amount is therefore compared in its displayed form, 100.000,00. The separate profile folder
    // keeps the run apart from a LibreOffice the user may have open.
    ASSERT_TRUE(wbtest::convert({path}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false"),
                                csv, lo.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    const QList<QStringList> rows = wbtest::parseCsv(wbtest::readAll(csv + QStringLiteral("/Obrazac4.csv")));
    ASSERT_GE(rows.size(), 15);
    EXPECT_EQ(rows[11].value(8), QStringLiteral("Iznos"));
    // Index 14 is sheet row 15, the third data row: Ana's merged April line for 111. The leading
    // zeros of the identification and of "04" survive only if those cells are texts.
    EXPECT_EQ(rows[14].mid(1, 10), (QStringList{"", "", "0101990715011", "Ana", "Anić", "", "111", "100.000,00", "04", y}));
}

// "Automatsko popunjvanje plata" as a user runs it: the dialog, the fill and
// the per-person workbook in the program's folder Obrazac4.
TEST_F(Obrazac4Workbooks, TheMenuCommandFillsTheTableAndLeavesThePerPersonWorkbook)
{
    // the command reads the template of the program folder
    places = returns::DefaultObrazac4Places();
    QDir().mkpath(places.templates);
    QFile::copy(templatePath(), core::joinPath(places.templates, QString::fromLatin1(returns::kObrazac4Template)));
    auto* a = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("Automatskopopunjvanjeplata2")));
    ASSERT_NE(a, nullptr);
    QImage shot;
    // The trigger does not return until the dialog is closed, so the second function has to check
    // it, fill it in and press the button. An ASSERT in there leaves only that function.
    ASSERT_TRUE(ui::testing::runModal([a] { a->trigger(); }, [&](QWidget* m) {
        auto* d = qobject_cast<TfrmHelperUnos*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->CheckBox1->isChecked());   // "ukljuci 199" unticked every time
        EXPECT_FALSE(d->DateTimePicker1->isVisibleTo(d));
        // The index counts from zero, so 3 is April. Index 1 in the second box is part 2, which
        // the four rows checked below confirm.
        d->ComboBox1->setCurrentIndex(3);
        d->ComboBox2->setCurrentIndex(1);
        shot = d->grab().toImage();
        ui::testing::click(m, QStringLiteral("BitBtn1"));
    }));
    ui::testing::processEvents();
    // The picture is saved only when RULENDO_SHOTS names a folder; otherwise this step does
    // nothing.
    if (const QByteArray png = qgetenv("RULENDO_SHOTS"); !png.isEmpty())
        shot.save(QString::fromLocal8Bit(png) + QStringLiteral("/obrazac4-dialog.png"));
    EXPECT_EQ(rows().size(), 4);   // part 2, without 199
    EXPECT_EQ(lines(core::joinPath(places.output, QStringLiteral("Obrazac4.xlsx"))).size(), 4);
    // The command must hide the 199 box again when it is done. The form is closed by now, so
    // isVisible would be false in any case; isVisibleTo tells whether the box itself is hidden.
    EXPECT_FALSE(frmHelperUnos()->CheckBox1->isVisibleTo(frmHelperUnos()));
}
