// The summed form OZ of a month paid in two parts and the compact pay sheets,
// from page 30 of the report window, read back from the preview's text.
#include <QCheckBox>
#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/ObrOZ2Dela.h"
#include "payroll_reports/PlatniList.h"
#include "platform/core/Locale.h"
#include "platform/report/Render.h"
#include "tests/payroll_reports/PayrollReportsTest.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// Takes a value, not a column name, because many expected figures here are sums or means of two
// rows.
QString money(double v) { return core::formatMoney(core::Currency::fromDouble(v)); }

// Works like a user on page 30, but with the menu item and the button as parameters: the summed
// and the simple form open from different items, and one button prints a single employee while the
// other prints all.
class SummedOz : public PayrollReportsTest {
protected:
    void SetUp() override
    {
        PayrollReportsTest::SetUp();
        main().resize(1200, 800);
        main().show();
    }
    ledger::TIzvestaji1F* open(const char* item)
    {
        return qobject_cast<ledger::TIzvestaji1F*>(openItem(item));
    }
    // Clicks a button of the page with the employee's row current; the preview's text.
    QString click(ledger::TIzvestaji1F* w, const char* button, const char* code, int month, int deo)
    {
        // Both tables are positioned before the click, also for the buttons that print everyone,
        // since the current payroll row gives the month to print.
        EXPECT_TRUE(stal().locate(QStringLiteral("Sifra"), QString::fromLatin1(code)));
        EXPECT_TRUE(dm->ObracStal->locate(QStringLiteral("Record"), record(code, month, deo)));
        const int before = int(ask().asked().size());
        EXPECT_TRUE(ui::testing::click(w, QString::fromLatin1(button)));
        // Anything but one new entry gives an empty text, so a second click in a test can't be
        // answered with the first one's preview.
        if (int(ask().asked().size()) != before + 1)
            return {};
        return ask().asked().last().text;
    }
    // The expected figure of a summed line: the advance and the final part of employee 001 for
    // May, added before rounding to money.
    double both(const char* c) { return column("001", 5, 1, c) + column("001", 5, 2, c); }
};

// For forms built from sheets filled in by the test, where the figures have to be chosen freely.
class SummedLayout : public ui::testing::WindowTest {};

} // namespace

TEST_F(SummedOz, SumsBothPartsAndTakesTheHoursAndBuildUpOfTheFinalPart)
{
    auto* w = open("ObrazacOZsumiran1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Obrazac OZ (sumiran)"));
    // the page offers the second parts of the year
    EXPECT_EQ(dm->ObracStal->filter(), QStringLiteral("(deo=2) and ([godina]=%1)").arg(kYear));
    const QString t = click(w, "BitBtn31", "001", 5, 2);
    // Guards the hours check below. If the advance had no hours, a form that wrongly added both
    // parts would print the same number as one that takes the final part alone.
    ASSERT_GT(column("001", 5, 1, "1s"), 0);
    for (const QString& line :
         {u("Isplata za mesec | maj"), u("Ime (ime oca) prezime: | Ana Anic"),
          u("Moguci broj casova | ") + money(column("001", 5, 2, "1s")),
          u("5. | Cena rada | ") + money(column("001", 5, 2, "5")),
          u("22. | Porez | ") + money(both("23")),
          u("23. | Doprinosi za socijalno osiguranje | ") + money(both("24")),
          u("21s. | Zarada zaposlenog + minuli rad | ") + money(both("MinRad22")),
          u("27. | Ukupna NETO zarada zaposlenog: | ") + money(both("27")),
          u("28. | Isplacena akontacija: | ") + money(column("001", 5, 1, "27")),
          u("29. | Razlika - Neto za isplatu zaposlenom | ") + money(column("001", 5, 2, "27")),
          u("Bruto cena rada: | ") + money(column("001", 5, 1, "CenaRada")),
          u("Odgovorno lice"), u("Podnozje izvestaja")})
        EXPECT_TRUE(t.contains(line)) << line.toStdString() << "\n" << t.toStdString();
    // the mean of the two rows' prices of an hour
    EXPECT_TRUE(t.contains(u("5.1. Cena rada po casu (red.br.5 : red.br.1) | ")
                           + money((column("001", 5, 1, "51") + column("001", 5, 2, "51")) / 2)));
    EXPECT_EQ(data().ReferenceDate, QDate::currentDate());
}

TEST_F(SummedOz, ForAllEveryActiveEmployeeGetsAFormThoseWithoutRowsWithEmptyValues)
{
    auto* w = open("ObrazacOZsumiran1");
    ASSERT_NE(w, nullptr);
    firma().exec(QStringLiteral("update Zaposleni set \"blnNijeAktivan\" = 1 where \"Sifra\" = '003'"));
    stal().refresh();
    const int shown = stal().recordCount();
    const QString t = click(w, "BitBtn37", "001", 5, 2);
    // Employee 002 has no payroll rows in May, yet is counted here: his form comes out with the
    // month and his name, and with empty values.
    EXPECT_EQ(t.count(u("Isplata za mesec | maj")), 2) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Ime (ime oca) prezime: | Bora Boric")));
    EXPECT_FALSE(t.contains(u("Vesna Vesic")));
    EXPECT_TRUE(t.contains(u("28. | Isplacena akontacija: | ") + money(column("001", 5, 1, "27"))));
    // The pass over all employees must not leave the register narrowed to some of them.
    EXPECT_EQ(stal().recordCount(), shown);
    EXPECT_EQ(data().ReferenceDate, QDate::currentDate());
}

TEST_F(SummedLayout, ServiceDateAndTheBandsThatHideWithTheirLine)
{
    // The date is the first day of the month after the given one, so the whole month counts as
    // service. Month 0 therefore gives 1 January of the same year, and month 12 runs over into the
    // next year.
    EXPECT_EQ(payroll_reports::SummedServiceDate(2024, 0), QDate(2024, 1, 1));
    EXPECT_EQ(payroll_reports::SummedServiceDate(2024, 5), QDate(2024, 6, 1));
    EXPECT_EQ(payroll_reports::SummedServiceDate(2024, 12), QDate(2025, 1, 1));
    payroll_reports::Sheet s;
    // Summed amounts carry an "s" before the column name, while the text "151t" keeps its plain
    // key, as a name can't be added up.
    s.values = {{QStringLiteral("s18a"), 500.0}, {QStringLiteral("s151"), 100.0}, {QStringLiteral("151t"), u("Jubilarna")}};
    QString t = report::layOut(*payroll_reports::ObrOz2DelaReport({s}, {}, {})->report).text();
    EXPECT_FALSE(t.contains(u("18.a"))) << t.toStdString();   // line 18 is zero
    EXPECT_TRUE(t.contains(u("14. | Ostali dodaci u skladu sa kolektivnim ugovorom")));
    EXPECT_TRUE(t.contains(u("14.1. | Jubilarna | 100,00")));
    EXPECT_FALSE(t.contains(u("14.2.")));
    s.values.insert(QStringLiteral("s19"), 800.0);
    t = report::layOut(*payroll_reports::ObrOz2DelaReport({s}, {}, {})->report).text();
    EXPECT_TRUE(t.contains(u("18.a | Naknada za bolovanje sa 100% naknade | 500,00")));
}

TEST_F(SummedOz, TheSimpleFormOfTheMonthPrintsCompactPaySheetsUnlessOwnSourcesAreShown)
{
    auto* w = open("ObrazacOZ1");
    ASSERT_NE(w, nullptr);
    // The condition takes in every constants row of April, including the copies kept for payroll
    // rows, so the setting is found whichever of them is read.
    firma().exec(QStringLiteral("update Sifrarnici set \"BlnOZJednostavan\" = 1 where \"Sifrarnik\" = 'Konstante' "
                                "and \"Mesec\" = 4"));
    // an inactive employee with a row still gets his pay sheet
    firma().exec(QStringLiteral("update Zaposleni set \"blnNijeAktivan\" = 1 where \"Sifra\" = '003'"));
    stal().refresh();
    const QString t = click(w, "BitBtn37", "001", 4, 1);
    // Three sheets, the inactive 003 among them: pay sheets follow the month's payroll rows,
    // whereas the full form below follows the active employees and comes out twice.
    EXPECT_EQ(t.count(u("Platni list za:")), 3) << t.toStdString();
    for (const char* code : {"001", "002", "003"}) {
        EXPECT_TRUE(t.contains(u("ZARADA: | ") + money(column(code, 4, 1, "MinRad22")))) << code;
        EXPECT_TRUE(t.contains(u("Redovan rad | ") + money(column(code, 4, 1, "11s")) + u(" | ")
                               + money(column(code, 4, 1, "8a"))))
            << code << "\n" << t.toStdString();
    }
    EXPECT_TRUE(t.contains(u("Zaposleni: | Vesna Vesic")));
    // the register's service years at the constants' 0.4 % a year
    const int years = t.section(u("Minuli rad: | "), 1, 1).section(u(" |"), 0, 0).toInt();
    // The years are cut out of the first sheet's text, between "Minuli rad: | " and the next bar.
    // toInt() gives 0 for anything that isn't a number, so this check also catches a changed
    // layout. With 10 years the line below would expect 4,00 %.
    EXPECT_GT(years, 0);
    EXPECT_TRUE(t.contains(u("Minuli rad | ") + money(years * 0.4) + u(" % | "))) << years;
    EXPECT_TRUE(t.contains(u("ISPL. NA T.R. 160-0000000001 | ") + money(column("001", 4, 1, "27"))));
    EXPECT_TRUE(t.contains(u("POREZ ZA UPLATU | ") + money(column("001", 4, 1, "23"))));
    EXPECT_FALSE(t.contains(u("Obracun sredstava za isplatu zarada")));
    // own sources shown: the full form for the active ones
    w->findChild<QCheckBox*>(QStringLiteral("CheckBox13"))->setChecked(true);
    // The same button and row as before; only the box has changed, so it alone outweighs the
    // month's simple-form setting.
    const QString full = click(w, "BitBtn37", "001", 4, 1);
    EXPECT_EQ(full.count(u("Obracun sredstava za isplatu zarada")), 2);
    EXPECT_FALSE(full.contains(u("Platni list za:")));
}

TEST_F(SummedLayout, CompactSheetLinesShowWhenPositiveAndEachEmployeeStartsAPage)
{
    payroll_reports::Sheet a, b;
    // Each value tests one rule: the negative "6" must not print, "9" prints with its hours from
    // "2s", and sick leave adds its two kinds of hours, 16 + 8 = 24, shown without decimals.
    a.values = {{QStringLiteral("komnaz"), u("april")}, {QStringLiteral("KomNaz1"), u("Ana Anic")},
                {QStringLiteral("6"), -300.0}, {QStringLiteral("9"), 120.0}, {QStringLiteral("2s"), 4.0},
                {QStringLiteral("122s"), 16.0}, {QStringLiteral("122as"), 8.0}, {QStringLiteral("19"), 900.0}};
    // Deductions are a list of name and amount beside the values, and each prints under its own
    // name.
    a.deductions = {{u("Kredit"), 1500.0}};
    b.values = {{QStringLiteral("komnaz"), u("april")}, {QStringLiteral("KomNaz1"), u("Bora Boric")}};
    auto ps = payroll_reports::PlatniListReport({a, b}, {});
    const report::Document d = report::layOut(*ps->report);
    // The second sheet has hardly any lines and would fit below the first, so two pages show a
    // break between employees and not an overflow.
    EXPECT_EQ(d.pageCount(), 2);
    const QString t = d.text();
    EXPECT_FALSE(t.contains(u("kvaliteta rada"))) << t.toStdString();   // negative
    EXPECT_TRUE(t.contains(u("Dod. za prekovr. dnevni rad | 4,00 | 120,00")));
    EXPECT_TRUE(t.contains(u("Nakn. za bol. do 30 dana | 24 | 900,00")));
    EXPECT_TRUE(t.contains(u("Kredit | 1.500,00")));
    EXPECT_LT(t.indexOf(u("Zaposleni: | Ana Anic")), t.indexOf(u("Zaposleni: | Bora Boric")));
    // an empty month prints no pay sheet
    EXPECT_FALSE(report::layOut(*payroll_reports::PlatniListReport({}, {})->report).text().contains(u("Platni list")));
}
