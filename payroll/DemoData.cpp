/*
 * Supplies the demo payroll with one constants row for the current month and with the lowest and
 * highest contribution bases as options.
 */
#include "payroll/DemoData.h"

#include <QDate>
#include "shell/DemoFill.h"

namespace payroll {

void FillDemoData(shell::DemoFill& d)
{
    // The month comes from today's date while the year is the demo's own. The code is built from
    // the month as 100 plus its number, so June gives 106 and no two months share one.
    const int month = QDate::currentDate().month();
    const auto col = [](const char* c, const QVariant& v) { return std::pair{QString::fromLatin1(c), v}; };
    // Looked up by month and year; the row the constants window shows for the month.
    shell::DemoFill::codeListRow(
        d.firma(), QStringLiteral("Konstante"),
        {col("Mesec", month), col("Godina", d.year()), col("Sifra Gla", 100 + month),
         col("Sifra", QString::number(100 + month)), col("Cena rada za nejjedn rad", 3400.0),
         col("NetoCenaRada", 2380.0), col("DblNetoStari", 2380.0), col("DblBrutoStari", 3400.0),
         col("DblNetoGranica", 0.0), col("DblMinNetoCas", 0.0), col("Dod minuli", 0.4), col("Porez na dohodak", 10.0),
         col("PIO", 14.0), col("Zdravstvo", 5.15), col("Zaposljavanje", 0.75), col("PIO_Posl", 10.0),
         col("Zaposljavanje_Posl", 0.0), col("HR_NeoporeziviIznos", 25000.0), col("Korektivni faktor", 0.0),
         col("ProcAkontacije", 50.0), col("Bolovanje", 65.0)},
        2);
}

QVariantMap DemoOptions()
{
    // The names must match the options that the calculation looks up, or its lowest and highest
    // bases would not come from here.
    return {{QStringLiteral("NajnizaOsnovica"), 40253.0}, {QStringLiteral("NajvisaOsnovica"), 575050.0}};
}

} // namespace payroll
