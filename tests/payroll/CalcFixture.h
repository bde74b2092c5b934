/*
 * Builds the calculations' inputs in memory and turns a calculated row back into something a test
 * can compare or feed on. A test takes a row and an input, both returned by value, changes what
 * its case needs and calculates into the row. For a month in two parts the first part is
 * calculated first, FirstPartOf or CorrectionFirstPartOf reads its result, and that goes into the
 * input of the second.
 */
#pragma once
// Inputs of the payroll calculation for tests: a full-time employee, the
// constants and options of the worked month, and readers of the results.
#include <QDate>
#include "payroll/Correction.h"
#include "payroll/PayrollCalc.h"

namespace payroll::testing {

// Goes through a double, so digits beyond its precision are lost, and text that is not a number
// gives 0 without an error.
inline Num N(const char* decimal)
{
    return Num::fromDouble(QString::fromLatin1(decimal).toDouble());
}

// A row of April 2024 (22 working days of 8 hours: 176 hours), in one part.
inline Values OnePartRow(int month = 4, int year = 2024)
{
    Values r;
    r.set(QStringLiteral("Mesec"), month);
    r.set(QStringLiteral("Godina"), year);
    r.setDate(QStringLiteral("Od"), QDate(year, month, 1));
    // The end is the first day after the period: 1 May for April, and for December 1 January of
    // the next year.
    r.setDate(QStringLiteral("Do"), QDate(year, month, 1).addMonths(1));
    r.set(QStringLiteral("Deo"), 1);
    r.setText(QStringLiteral("St"), QStringLiteral("1"));
    r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Obracun zarada"));
    r.set(QStringLiteral("Int1DeoAkontacija"), 1);
    r.set(QStringLiteral("1d"), 22);
    return r;
}

// Coefficient 10 at the price 3000 gives a gross of 30000, and 10 years at 0.4 add 4 %, 1200. Less
// the relief of 2139.8 that is a contribution base of 29060.2, between the lowest and highest
// bases, so neither limit applies.
inline CalcInput WorkedExampleInput()
{
    CalcInput in;
    in.activeYear = 2024;
    Values& e = in.employee;
    e.setDate(QStringLiteral("Pocetak radnog odnosa"), QDate(2010, 3, 1));
    for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet"})
        e.set(QString::fromLatin1(d), 8);
    for (const char* d : {"Sub", "Ned"})
        e.set(QString::fromLatin1(d), 0);
    e.set(QStringLiteral("ProcNepRV"), 100);
    e.set(QStringLiteral("UkKoef"), 10);
    e.set(QStringLiteral("radgod"), 10);
    Values& k = in.konst;
    k.set(QStringLiteral("Cena rada za nejjedn rad"), 3000);
    k.set(QStringLiteral("NetoCenaRada"), 2100);
    // Old and current prices are equal and the limit and minimum are 0, so no price rule alters
    // the gross. A DblMinNetoCas of 200 would make it 176 x 200 / 0.701 = 50213.98.
    k.set(QStringLiteral("DblNetoStari"), 2100);
    k.set(QStringLiteral("DblBrutoStari"), 3000);
    k.set(QStringLiteral("DblNetoGranica"), 0);
    k.set(QStringLiteral("DblMinNetoCas"), 0);
    k.set(QStringLiteral("Dod minuli"), N("0.4"));
    k.set(QStringLiteral("Porez na dohodak"), 10);
    // The three employee rates add up to 19.9 %, which on 29060.2 gives 5782.98. With all three at
    // 0 the calculation throws ArithmeticError.
    k.set(QStringLiteral("PIO"), 14);
    k.set(QStringLiteral("Zdravstvo"), N("5.15"));
    k.set(QStringLiteral("Zaposljavanje"), N("0.75"));
    k.set(QStringLiteral("PIO_Posl"), 10);
    k.set(QStringLiteral("Zaposljavanje_Posl"), 0);
    k.set(QStringLiteral("HR_NeoporeziviIznos"), 15000);
    k.set(QStringLiteral("Korektivni faktor"), 0);
    k.set(QStringLiteral("ProcAkontacije"), 50);
    k.set(QStringLiteral("Bolovanje"), 65);
    Values& o = in.options;
    o.setFlag(QStringLiteral("blnKorBrutoNeto"), true);
    o.setFlag(QStringLiteral("Naknade_prosek"), false);
    o.set(QStringLiteral("NajnizaOsnovica"), 25000);
    o.set(QStringLiteral("NajvisaOsnovica"), 200000);
    return in;
}

// The worked example's inputs for the correction calculation.
inline CorrectionInput WorkedCorrectionInput()
{
    const CalcInput w = WorkedExampleInput();
    CorrectionInput in;
    in.activeYear = w.activeYear;
    in.today = QDate(2026, 12, 1);
    in.employee = w.employee;
    in.konst = w.konst;
    in.options = w.options;
    return in;
}

// Ties round to even and trailing zeros are dropped: 1406.025 reads "1406.02" and 2139.80 reads
// "2139.8". A null column reads "0", so test for null separately.
inline std::string Text(const Values& row, const char* column)
{
    return row.num(QString::fromLatin1(column)).round2().toString().toStdString();
}

// A column as its money column stores it (four decimals).
inline Num StoredNum(const Values& row, const char* column)
{
    return Num::fromCurrency(row.num(QString::fromLatin1(column)).toCurrency());
}

// Each column is brought to four decimals before it is added, which can differ from rounding the
// total: three columns of 0.00004 give 0, not 0.0001.
inline Num StoredSum(const Values& row, std::initializer_list<const char*> columns)
{
    Num s;
    for (const char* c : columns)
        s += StoredNum(row, c);
    return s;
}

// The columns both calculations read of a calculated first part (Deo 1, St
// "2") for the month's second part, as their statements sum its stored columns.
template <typename Part>
void ReadFirstPart(Part& f, const Values& r)
{
    // Hours and "151" are multiplied by this, so a first part that holds 0 here passes on none of
    // them, while its amounts below count in full.
    const Num i = r.num(QStringLiteral("Int1DeoAkontacija"));
    auto times = [&](const char* c) { return StoredNum(r, c) * i; };
    f.contributions = StoredNum(r, "24");
    f.abs141 = times("141s"), f.abs142 = times("142s"), f.abs131 = times("131s"), f.abs141a = times("141as");
    f.abs143 = times("143s"), f.abs144 = times("144s"), f.abs131a = times("131as"), f.abs132 = times("132s");
    f.corrective = times("151");
    f.base = StoredNum(r, "Osn");
    f.tax = StoredNum(r, "23");
    f.pio = StoredNum(r, "PIO"), f.zdrav = StoredNum(r, "Zdrav"), f.zapo = StoredNum(r, "Zapo");
    f.contributionBase = StoredNum(r, "OsnovicaDoprinosi");
    f.taxBase = StoredNum(r, "OsnovicaPorez");
    f.deductions = StoredNum(r, "261"), f.unionDues = StoredNum(r, "Sin");
    f.selfContribution = StoredNum(r, "Samodoprinos");
    f.budgetTax = StoredNum(r, "Budzet_Porez_cur"), f.budgetContributions = StoredNum(r, "Budzet_Dopr_cur");
    f.ownTax = StoredNum(r, "Sopst_Porez_cur"), f.ownContributions = StoredNum(r, "Sopst_Dopr_cur");
}

inline FirstPart FirstPartOf(const Values& r)
{
    FirstPart f;
    ReadFirstPart(f, r);
    f.budgetParts = StoredSum(r, {"8B", "9B", "9aB", "9bB", "9cB", "10B", "11B", "12B", "14B", "15B", "17B", "18B",
                                  "19B", "20B", "10aB", "StaresinstvoB", "PrekoNormeB", "152B"});
    f.relief = StoredNum(r, "KorOsn");
    f.own15 = StoredNum(r, "15SO");
    f.ownNet = StoredNum(r, "Sopst_Neto_cur");
    f.pioEmployer = StoredNum(r, "DblPIOPosl"), f.zapoEmployer = StoredNum(r, "DblZapoPosl");
    f.reliefB = StoredNum(r, "KorOsnB"), f.reliefSO = StoredNum(r, "KorOsnSO");
    return f;
}

inline CorrectionFirstPart CorrectionFirstPartOf(const Values& r)
{
    CorrectionFirstPart f;
    ReadFirstPart(f, r);
    f.hours = StoredNum(r, "1s");
    // Without "9aB", "9bB", "9cB" and "152B", which FirstPartOf does sum, so the two lists are not
    // interchangeable.
    f.budgetParts = StoredSum(r, {"8B", "9B", "10B", "11B", "12B", "14B", "15B", "17B", "18B", "19B", "20B", "10aB",
                                  "StaresinstvoB", "PrekoNormeB"});
    return f;
}

} // namespace payroll::testing
