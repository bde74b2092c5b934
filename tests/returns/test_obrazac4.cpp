// The form 4 fill from salaries against a month of payroll rows with figures
// worked out by hand.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "returns/Obrazac4Salaries.h"
#include "tests/returns/ReturnsTest.h"

using returns::Obrazac4Part;

// April of the active year:
//  001 a month in one part ("1"); unemployment 750.125 rounds to 750.12; a negative 6a;
//  002 a month in two parts ("2"): part 2 holds the month's totals of the earnings;
//  004 not in the register, contributions alone, no earnings;
//  001 also has a row of March, which no April fill takes.
class Obrazac4Fills : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("001", "0101990715011", "Ana", "Anić");
        person("002", "0202985710022", "Petar", "O'Nil");
        person("004", "4444444444444", "Autor", "Drugi", {}, "autor");
        pay("001", 4, 1, "1",
            {{"DblPIOPosl", 11000}, {"Zdrav", 5150}, {"DblZapoPosl", 750.125}, {"8", 100000}, {"KorOsn", 2000},
             {"9", 5000}, {"10", 0}, {"11", 1500}, {"14", 800}, {"19", 300}, {"18a", 200}, {"17", 100}, {"18", 50},
             {"20", 25}, {"6a", -400}});
        pay("002", 4, 1, "2",
            {{"DblPIOPosl", 4000}, {"Zdrav", 2000}, {"DblZapoPosl", 300}, {"8", 40000}, {"KorOsn", 500}, {"9", 1000}});
        pay("002", 4, 2, "2",
            {{"DblPIOPosl", 6000}, {"Zdrav", 3000}, {"DblZapoPosl", 0}, {"8", 100000}, {"KorOsn", 1000}, {"9", 1000},
             {"11", 700}});
        pay("004", 4, 1, "1", {{"DblPIOPosl", 1000}, {"8", 0}});
        pay("001", 3, 1, "1", {{"DblPIOPosl", 7}, {"8", 7}});
    }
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
    EXPECT_EQ(rows(), (QStringList{"0202985710022 Petar O'Nil 201 6000.00", "0202985710022 Petar O'Nil 204 3000.00",
                                   "0202985710022 Petar O'Nil 111 59000.00", "0202985710022 Petar O'Nil 114 700.00",
                                   "0202985710022 Petar O'Nil 199 59700.00"}));
    // both parts: the contributions summed over the parts, the earnings of the rows marked with their own part
    EXPECT_EQ(fill(Obrazac4Part::BothParts, false), 16);
    const QStringList both = rows();
    EXPECT_EQ(both.mid(0, 7), (QStringList{"0101990715011 Ana Anić 201 11000.00", "0101990715011 Ana Anić 204 5150.00",
                                           "0101990715011 Ana Anić 206 750.12", "0202985710022 Petar O'Nil 201 10000.00",
                                           "0202985710022 Petar O'Nil 204 5000.00", "0202985710022 Petar O'Nil 206 300.00",
                                           "   201 1000.00"}));
    EXPECT_EQ(both.mid(13), (QStringList{"0202985710022 Petar O'Nil 111 99000.00", "0202985710022 Petar O'Nil 112 1000.00",
                                         "0202985710022 Petar O'Nil 114 700.00"}))
        << both.join(u'\n').toStdString();
}

TEST_F(Obrazac4Fills, DecemberOfThePreviousYearReadsMonthZeroAndNamesThePreviousYear)
{
    pay("002", 0, 1, "2", {{"8", 30000}, {"9", 50}});
    pay("002", 0, 2, "2", {{"DblPIOPosl", 1}, {"8", 70000}, {"9", 80}});
    pay("002", 12, 1, "2", {{"8", 1}});   // December of the active year
    EXPECT_EQ(fill(Obrazac4Part::Part2, false, 12, true), 3);
    EXPECT_EQ(rows(), (QStringList{"0202985710022 Petar O'Nil 201 1.00", "0202985710022 Petar O'Nil 111 40000.00",
                                   "0202985710022 Petar O'Nil 112 30.00"}));
    EXPECT_EQ(shared(), QStringList{QStringLiteral("plate 0 [] [] [] 12 %1 12 %2").arg(py, y)});
    // a month with part 1 alone: part 2 empties the table and writes nothing
    EXPECT_EQ(fill(Obrazac4Part::Part2, true, 3), 0);
    EXPECT_EQ(rows(), QStringList{});
}

TEST_F(Obrazac4Fills, AFillThatFailsHalfWayLeavesThePreviousRows)
{
    EXPECT_EQ(fill(Obrazac4Part::Part1, false), 15);
    godina().exec(QStringLiteral("create trigger refuse before insert on primanjaTrezor when new.\"StrOP\" = '111' "
                                 "begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(fill(Obrazac4Part::BothParts, true), db::Error);   // the contributions are written before it fails
    EXPECT_EQ(rows().size(), 15);
    EXPECT_EQ(rows().at(3), QStringLiteral("0202985710022 Petar O'Nil 201 4000.00"));
}

TEST_F(Obrazac4Fills, AnotherWorkstationsFillCommittedMeanwhileLeavesOnlyThisFillsRows)
{
    db::testing::OtherWorkstation other(godina());
    other.atNextWriteOf(firma(), [](db::Database& g) {
        g.exec(QStringLiteral("delete from primanjaTrezor"));
        g.exec(QStringLiteral("insert into primanjaTrezor (\"StrOP\") values ('X')"));
    });
    EXPECT_EQ(fill(Obrazac4Part::Part2, false), 4);
    EXPECT_EQ(rows().size(), 4);
}
