// Benefit lines: the hours of a period, the average of earlier pay, the base of
// a new line and the amounts of an existing one with worked figures, the period
// proposed for a new run and the month's constants row.
#include "hr/BenefitRules.h"
#include <map>
#include "tests/hr/HrTest.h"

using core::Num;
using hr::BenefitKind;

namespace {

Num n(double v) { return Num::fromDouble(v); }
#define EXPECT_NUM(actual, expected) EXPECT_EQ((actual).toString(), n(expected).toString()) << #actual

hr::WeekHours week(double sat = 0, double sun = 0)
{
    return {8, 8, 8, 8, 8, sat, sun};
}

hr::BenefitKonst konst()
{
    hr::BenefitKonst k;
    k.cenaRada = 3000;
    k.porodiljsko = 100;
    k.bolovanje30 = 65;
    k.dodMinuli = n(0.4);
    k.porez = 10;
    k.pio = 14;
    k.zdravstvo = n(5.15);
    k.zaposljavanje = n(0.75);
    k.neoporezivi = 1000;
    k.bol30Pio = 14;
    k.bol30PioPosl = 12;
    k.bol30Zdr = n(5.15);
    k.bol30Zapos = n(0.75);
    k.poroPio = 14;
    k.poroPioPosl = 11;
    k.poroZdrav = n(10.3);
    k.poroZapos = 0;
    return k;
}

hr::BenefitEmployee employee()
{
    hr::BenefitEmployee e;
    e.week = week();
    e.ukKoef = n(1.5);
    e.pengod = 10;
    e.samodoprinosProcenat = 1;
    return e;
}

hr::EarlierPayRow pay(int year, int month, double pay8, double pay16 = 0, double own7a = 0, double hours = 168,
                      bool advance = false)
{
    return {year, month, n(pay8), n(pay16), n(own7a), n(hours), advance};
}

} // namespace

TEST(BenefitRules, KindsByTheirTexts)
{
    EXPECT_EQ(hr::BenefitKindNumber(QStringLiteral("Bolovanja preko 30 dana")), 1);
    EXPECT_EQ(hr::BenefitKindNumber(QStringLiteral("Bolovanja preko 30 dana (grad)")), 2);
    EXPECT_EQ(hr::BenefitKindNumber(QStringLiteral("Bolovanja preko 30 dana sa 100% naknade")), 3);
    EXPECT_EQ(hr::BenefitKindNumber(QStringLiteral("Porodiljsko bolovanja")), 4);
    EXPECT_EQ(hr::BenefitKindNumber(QStringLiteral("bolovanja preko 30 dana")), 4);   // exact text only
    EXPECT_FALSE(hr::BenefitKindOf(QStringLiteral("Nesto drugo")).has_value());
    EXPECT_EQ(hr::BenefitKindText(BenefitKind::SickOver30City), QStringLiteral("Bolovanja preko 30 dana (grad)"));
}

TEST(BenefitRules, ScheduledHoursAgainstFullTimeHours)
{
    // January 2026: 22 weekdays, 5 Saturdays, 4 Sundays; days 1-15 hold 11 weekdays and 2 Saturdays
    struct Case {
        double sat, sun;
        QDate from, to;
        double month, fullTime, period;
    } cases[] = {
        {0, 0, {2026, 1, 1}, {2026, 1, 16}, 176, 176, 88},
        {4, 0, {2026, 1, 1}, {2026, 1, 16}, 196, 176, 96},
        {4, 2, {2026, 1, 16}, {2026, 2, 1}, 204, 176, 104},
        {0, 0, {2026, 1, 1}, {2026, 2, 1}, 176, 176, 176},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " sat " + std::to_string(c.sat));
        const hr::PeriodHours h = hr::BenefitPeriodHours(c.from, c.to, week(c.sat, c.sun));
        EXPECT_NUM(h.month, c.month);
        EXPECT_NUM(h.fullTime, c.fullTime);
        EXPECT_NUM(h.period, c.period);
    }
}

TEST(BenefitRules, AverageOfEarlierPayTakesTheRightMonths)
{
    const std::vector<hr::EarlierPayRow> rows = {
        pay(2026, 3, 99999),                      // the run's own month: never counted
        pay(2027, 1, 99999),                      // a later year: never counted
        pay(2026, 5, 1000, 250, 25, 100),         // a later month of the year, newest: 1250 x 100/125 = 1000
        pay(2026, 2, 600, 0, 0, 80),              // a month in two parts: summed
        pay(2026, 2, 400, 0, 0, 88),
        pay(2026, 1, 5000, 0, 0, 160, true),      // an advance row: skipped
        pay(2025, 12, 0, 0, 0, 160),              // no budget pay: skipped
        pay(2025, 11, 1000.005, 0, 0, 0),         // no hours: the month does not count
        pay(2025, 10, 2000.005, 0, 0, 10.125),    // R2 of the month's sums, ties to even
    };
    const hr::EarlierPay maternity = hr::EarlierPayAverage(rows, 2026, 3, BenefitKind::Maternity);
    EXPECT_EQ(maternity.counted, 1);
    EXPECT_NUM(maternity.amount, 1000);
    EXPECT_NUM(maternity.hours, 100);

    const hr::EarlierPay sick = hr::EarlierPayAverage(rows, 2026, 3, BenefitKind::SickOver30City);
    EXPECT_EQ(sick.counted, 3);
    EXPECT_NUM(sick.amount, 1000 + 1000 + 2000);
    EXPECT_NUM(sick.hours, 100 + 168 + 10.12);

    // twelve qualifying months at most, the newest ones
    std::vector<hr::EarlierPayRow> year;
    for (int m = 1; m <= 14; ++m)
        year.push_back(pay(m <= 12 ? 2025 : 2026, m <= 12 ? m : m - 12, 100 * m, 0, 0, 10));
    const hr::EarlierPay twelve = hr::EarlierPayAverage(year, 2026, 6, BenefitKind::SickOver30);
    EXPECT_EQ(twelve.counted, 12);
    EXPECT_NUM(twelve.amount, 100 * (14 * 15 / 2 - 1 - 2));   // months 3 .. 14
    EXPECT_NUM(twelve.hours, 120);
    EXPECT_EQ(hr::EarlierPayAverage({}, 2026, 6, BenefitKind::SickOver30).counted, 0);
}

TEST(BenefitRules, BaseOfANewLine)
{
    const QDate from(2026, 1, 1), half(2026, 1, 16);
    hr::BenefitEmployee e = employee();
    // the constants' price of work for the month: 3000 x 176/176, then x 1.5 x 88/176
    hr::BenefitBase b = hr::BenefitLineBase(BenefitKind::SickOver30, from, half, e, konst(), false, {});
    EXPECT_NUM(b.najnizaOsnovica, 3000);
    EXPECT_NUM(b.cenaRada, 2250);
    EXPECT_NUM(b.moguciBrojSati, 88);
    EXPECT_NUM(b.brojSatiMaxMax, 176);

    // Saturday hours: 3000 x 196/176 = 3340.909.. -> 3340.91; x 1.5 x 96/196 = 2454.55
    e.week = week(4);
    b = hr::BenefitLineBase(BenefitKind::SickOver30, from, half, e, konst(), false, {});
    EXPECT_NUM(b.najnizaOsnovica, 3340.91);
    EXPECT_NUM(b.cenaRada, 2454.55);
    EXPECT_NUM(b.brojSatiMaxMax, 176);

    // from earlier pay: 120000 / 2000 x 176 / 1.5 = 7040; without any: 0
    e.week = week();
    b = hr::BenefitLineBase(BenefitKind::SickOver30, from, half, e, konst(), true, {120000, 2000, 12});
    EXPECT_NUM(b.najnizaOsnovica, 7040);
    EXPECT_NUM(b.cenaRada, 5280);
    b = hr::BenefitLineBase(BenefitKind::SickOver30, from, half, e, konst(), true, {});
    EXPECT_NUM(b.najnizaOsnovica, 0);
    EXPECT_NUM(b.cenaRada, 0);

    // maternity with its own price of work: 88/176 x 50000; 0 keeps the general one
    e.cenaRadaPor = Num(50000);
    EXPECT_NUM(hr::BenefitLineBase(BenefitKind::Maternity, from, half, e, konst(), false, {}).cenaRada, 25000);
    EXPECT_NUM(hr::BenefitLineBase(BenefitKind::SickOver30, from, half, e, konst(), false, {}).cenaRada, 2250);
    e.cenaRadaPor = Num(0);
    EXPECT_NUM(hr::BenefitLineBase(BenefitKind::Maternity, from, half, e, konst(), false, {}).cenaRada, 2250);
}

TEST(BenefitRules, AmountsOfALineByKind)
{
    // price 2250 over 88 hours: 25.57 an hour; 88 benefit hours of 176 full-time hours
    hr::BenefitLineInput in;
    in.cenaRada = 2250;
    in.moguciBrojSati = 88;
    in.brojSatiMaxMax = 176;
    struct Case {
        BenefitKind kind;
        double ben, minuli, bruto, taxBase, porez, pio, pioPoslo, zdrav, zapo, doprinosi, netoBez, samo, neto;
    } cases[] = {
        // 25.57 x 88 x 65 % = 1462.604
        {BenefitKind::SickOver30, 1462.60, 58.50, 1521.10, 1021.10, 102.11, 212.95, 182.53, 78.34, 11.41, 302.70,
         1116.29, 11.16, 1105.13},
        // 35 % whatever the constants say: 787.556
        {BenefitKind::SickOver30City, 787.56, 31.50, 819.06, 319.06, 31.91, 114.67, 98.29, 42.18, 6.14, 162.99,
         624.16, 6.24, 617.92},
        {BenefitKind::SickOver30Full, 2250.16, 90.01, 2340.17, 1840.17, 184.02, 327.62, 280.82, 120.52, 17.55,
         465.69, 1690.46, 16.90, 1673.56},
        // maternity rates of the constants
        {BenefitKind::Maternity, 2250.16, 90.01, 2340.17, 1840.17, 184.02, 327.62, 257.42, 241.04, 0, 568.66,
         1587.49, 15.87, 1571.62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hr::BenefitKindText(c.kind).toStdString());
        hr::BenefitLineInput line = in;
        line.satiBolovanje65 = (c.kind == BenefitKind::SickOver30 || c.kind == BenefitKind::SickOver30City) ? 88 : 0;
        line.satiBolovanje100 = c.kind == BenefitKind::SickOver30Full ? 88 : 0;
        line.satiPorodiljsko = c.kind == BenefitKind::Maternity ? 88 : 0;
        const hr::BenefitAmounts a = hr::BenefitLineAmounts(c.kind, line, employee(), konst(), false);
        EXPECT_NUM(a.cenaRadaPoCasu, 25.57);
        EXPECT_NUM(a.porodiljsko + a.bolovanje65 + a.bolovanje100, c.ben);
        EXPECT_NUM(c.kind == BenefitKind::Maternity ? a.porodiljsko
                   : c.kind == BenefitKind::SickOver30Full ? a.bolovanje100 : a.bolovanje65, c.ben);
        EXPECT_NUM(a.minuliRad, c.minuli);
        EXPECT_NUM(a.bruto, c.bruto);
        EXPECT_NUM(a.korOsn, 0);
        EXPECT_NUM(a.osnovicaDoprinosi, c.bruto);
        EXPECT_NUM(a.osnovicaPorez, c.taxBase);
        EXPECT_NUM(a.porez, c.porez);
        EXPECT_NUM(a.pio, c.pio);
        EXPECT_NUM(a.pioPoslo, c.pioPoslo);
        EXPECT_NUM(a.zdrav, c.zdrav);
        EXPECT_NUM(a.zapo, c.zapo);
        EXPECT_NUM(a.zapoPoslo, 0);
        EXPECT_NUM(a.doprinosi, c.doprinosi);   // the employer's pension is not part of it
        EXPECT_NUM(a.netoBezOdbitaka, c.netoBez);
        EXPECT_NUM(a.samodoprinos, c.samo);
        EXPECT_NUM(a.mereVlade, 0);
        EXPECT_NUM(a.neto, c.neto);
        EXPECT_NUM(a.pioKonst, 14);
    }
}

TEST(BenefitRules, CorrectionDeductionsAndTheOwnSourceSupplement)
{
    hr::BenefitLineInput in;
    in.cenaRada = 2250;
    in.moguciBrojSati = 88;
    in.brojSatiMaxMax = 176;
    in.satiBolovanje65 = 88;
    in.deductions = 1000;
    in.unionDues = 150;
    // correction: 10 % x (1000 x 88/176) / (1 - 29.9 %) = 71.326.. -> 71.33
    hr::BenefitAmounts a = hr::BenefitLineAmounts(BenefitKind::SickOver30, in, employee(), konst(), true);
    EXPECT_NUM(a.korOsn, 71.33);
    EXPECT_NUM(a.osnovicaDoprinosi, 1449.77);
    EXPECT_NUM(a.osnovicaPorez, 949.77);
    EXPECT_NUM(a.porez, 94.98);
    EXPECT_NUM(a.netoBezOdbitaka, 1066.29);
    EXPECT_NUM(a.sumOdbitci, 1000);
    EXPECT_NUM(a.sindikat, 150);
    EXPECT_NUM(a.neto, -94.37);

    // a benefit below its share of the non-taxable amount (500): no tax base, no tax
    in.cenaRada = 100;
    a = hr::BenefitLineAmounts(BenefitKind::SickOver30, in, employee(), konst(), false);
    EXPECT_NUM(a.bruto, 67.82);
    EXPECT_NUM(a.osnovicaPorez, 0);
    EXPECT_NUM(a.porez, 0);

    // an own-source amount enters whole: 2250.16 + 0.015 = 2250.175, a tie, to 2250.18
    in = {};
    in.cenaRada = 2250;
    in.moguciBrojSati = 88;
    in.brojSatiMaxMax = 176;
    in.satiBolovanje100 = 88;
    in.sopsVal = n(0.015);
    a = hr::BenefitLineAmounts(BenefitKind::SickOver30Full, in, employee(), konst(), false);
    EXPECT_NUM(a.bolovanje100, 2250.18);
    EXPECT_NUM(a.sopsProc, 0);   // 0.015 of 2250.16 is 0.0007 %
    EXPECT_NUM(hr::BenefitOwnPercent(n(225.02), n(25.57), 88), 10);   // 225.02 of 2250.16 is 10.0002 %
    EXPECT_NUM(hr::BenefitOwnAmount(10, n(25.57), 88), 225.02);
    EXPECT_NUM(hr::BenefitOwnPercent(100, n(25.57), 0), 0);

    // a text that names no kind gets no benefit amount, only what it is supplemented with
    a = hr::BenefitLineAmounts(std::nullopt, in, employee(), konst(), false);
    EXPECT_NUM(a.bruto, 0);
    EXPECT_NUM(a.sopsProc, 0);
    // no scheduled hours: no hourly price, the supplement alone
    in.moguciBrojSati = 0;
    a = hr::BenefitLineAmounts(BenefitKind::SickOver30Full, in, employee(), konst(), false);
    EXPECT_NUM(a.cenaRadaPoCasu, 0);
    EXPECT_NUM(a.bolovanje100, 0.02);   // 0.015, a tie, to the even 0.02
    // no full-time hours would divide by zero: refused, never stored as inf
    in.brojSatiMaxMax = 0;
    EXPECT_THROW(hr::BenefitLineAmounts(BenefitKind::SickOver30Full, in, employee(), konst(), false),
                 core::ArithmeticError);
}

TEST(BenefitRules, ProposedPeriodAndPartsOfTheMonth)
{
    std::map<int, QDate> ends;
    const auto newest = [&ends](int m) -> std::optional<QDate> {
        const auto it = ends.find(m);
        return it == ends.end() ? std::nullopt : std::optional<QDate>(it->second);
    };
    hr::PeriodProposal p = hr::ProposeBenefitPeriod(3, 2026, newest);
    EXPECT_FALSE(p.alreadyCalculated);
    EXPECT_EQ(p.start, QDate(2026, 3, 1));
    EXPECT_EQ(p.ends, (std::vector<QDate>{{2026, 3, 16}, {2026, 4, 1}}));

    ends[3] = QDate(2026, 3, 16);   // after a first part
    p = hr::ProposeBenefitPeriod(3, 2026, newest);
    EXPECT_EQ(p.start, QDate(2026, 3, 16));
    EXPECT_EQ(p.ends, (std::vector<QDate>{{2026, 4, 1}}));

    ends[3] = QDate(2026, 4, 1);    // fully calculated: on to April, whose first part exists
    ends[4] = QDate(2026, 4, 16);
    p = hr::ProposeBenefitPeriod(3, 2026, newest);
    EXPECT_TRUE(p.alreadyCalculated);
    EXPECT_EQ(p.month, 4);
    EXPECT_EQ(p.start, QDate(2026, 4, 16));
    EXPECT_EQ(p.ends, (std::vector<QDate>{{2026, 5, 1}}));

    ends[12] = QDate(2027, 1, 1);   // December moves to January of the same year
    p = hr::ProposeBenefitPeriod(12, 2026, newest);
    EXPECT_TRUE(p.alreadyCalculated);
    EXPECT_EQ(p.month, 1);
    EXPECT_EQ(p.start, QDate(2026, 1, 1));
    EXPECT_EQ(p.ends, (std::vector<QDate>{{2026, 1, 16}, {2026, 2, 1}}));

    p = hr::ProposeBenefitPeriod(0, 2026, newest);   // December of the previous year
    EXPECT_EQ(p.start, QDate(2025, 12, 1));
    EXPECT_EQ(p.ends, (std::vector<QDate>{{2025, 12, 16}, {2026, 1, 1}}));

    EXPECT_EQ(hr::BenefitRunParts({2026, 3, 1}, {2026, 4, 1}), std::make_pair(1, 1));
    EXPECT_EQ(hr::BenefitRunParts({2026, 3, 1}, {2026, 3, 16}), std::make_pair(1, 2));
    EXPECT_EQ(hr::BenefitRunParts({2026, 3, 16}, {2026, 4, 1}), std::make_pair(2, 2));
}

class BenefitKonstRow : public HrTest {};

TEST_F(BenefitKonstRow, OnlyTheRowOfTheMonthAndYear)
{
    db::Database& firma = *data().Firma;
    const auto add = [&firma](int month, int year, bool copy) {
        firma.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Mesec\", \"Godina\", "
                                  "\"BlnKopija\") values ('Konstante', :s, :m, :g, :c)"),
                   {{QStringLiteral("s"), QString::number(month * 10000 + year)}, {QStringLiteral("m"), month},
                    {QStringLiteral("g"), year}, {QStringLiteral("c"), copy}});
        return firma.scalar(QStringLiteral("select max(\"Record\") from Sifrarnici")).toLongLong();
    };
    const qint64 march = add(3, kYear, false);
    add(4, kYear, false);
    add(3, kYear - 1, false);
    add(5, kYear, true);   // a stored copy is no month's row
    EXPECT_EQ(hr::BenefitMonthKonstRecord(firma, 3, kYear), std::optional<qint64>(march));
    EXPECT_FALSE(hr::BenefitMonthKonstRecord(firma, 5, kYear).has_value());
    EXPECT_FALSE(hr::BenefitMonthKonstRecord(firma, 6, kYear).has_value());
    EXPECT_FALSE(hr::BenefitMonthKonstRecord(firma, 3, kYear + 1).has_value());
}

TEST_F(BenefitKonstRow, TheRunTablesHoldTheirColumnsInOrder)
{
    db::Database& firma = *data().Firma;
    const auto columns = [&firma](const char* table) {
        QStringList names;
        for (const db::Row& r : firma.select(QStringLiteral("select name from pragma_table_info(:t)"),
                                             {{QStringLiteral("t"), QString::fromLatin1(table)}}))
            names << r.value(0).toString();
        return names;
    };
    const QStringList lines = columns("ObracunPrimanjaNaknadeStavke");
    ASSERT_EQ(lines.size(), 37);
    EXPECT_EQ(lines.first(), QStringLiteral("Record"));
    EXPECT_EQ(lines.at(8), QStringLiteral("CurCena_Rada"));
    EXPECT_EQ(lines.at(26), QStringLiteral("IntRecKoeficijent"));
    EXPECT_EQ(lines.last(), QStringLiteral("ZapoPoslo"));
    EXPECT_EQ(columns("ObracunPrimanjaNaknadeGlavna").size(), 14);
    EXPECT_EQ(columns("ObracunPrimanjaNaknadeOdbitci").last(), QStringLiteral("BlnMereVlade"));
}
