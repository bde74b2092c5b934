#pragma once
// Inputs of the payroll calculation for tests: a full-time employee, the
// constants and options of the worked month, and readers of the results.
#include <QDate>
#include "payroll/PayrollCalc.h"

namespace payroll::testing {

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
    r.setDate(QStringLiteral("Do"), QDate(year, month, 1).addMonths(1));
    r.set(QStringLiteral("Deo"), 1);
    r.setText(QStringLiteral("St"), QStringLiteral("1"));
    r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Obracun zarada"));
    r.set(QStringLiteral("Int1DeoAkontacija"), 1);
    r.set(QStringLiteral("1d"), 22);
    return r;
}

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
    k.set(QStringLiteral("DblNetoStari"), 2100);
    k.set(QStringLiteral("DblBrutoStari"), 3000);
    k.set(QStringLiteral("DblNetoGranica"), 0);
    k.set(QStringLiteral("DblMinNetoCas"), 0);
    k.set(QStringLiteral("Dod minuli"), N("0.4"));
    k.set(QStringLiteral("Porez na dohodak"), 10);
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

inline std::string Text(const Values& row, const char* column)
{
    return row.num(QString::fromLatin1(column)).round2().toString().toStdString();
}

} // namespace payroll::testing
