#pragma once
// The recapitulations of the travel-cost payments (commuting "posao", meals
// "ishrana" and lodging "smestaj" on business trips, one's own car
// "automobil"): a run's lines per employee, the year's schedule per employee that goes
// with form PPP-1, and the tax return PP OPJ-1 of a run. The runs and their
// lines are the year's tables NakandeGl and NaknadeStavke of the contracts'
// travel-cost module, read through the firm's connection with the year
// attached; every run number and kind is a bound value.
#include <memory>
#include <optional>
#include <vector>
#include <QDate>
#include <QString>
#include "payroll_reports/Sheets.h"
#include "platform/core/Currency.h"

class TPodaciF;

namespace payroll_reports {

// A run of one kind: NakandeGl's BrojObracuna, Datum, Mesec.
struct TravelRun {
    QString kind;
    int number = 0;
    QDate date;
    int month = 0;
};

// One line of a run, of a permanent employee: "Iznsaporez", "Obrporez", "Iznnak".
struct TravelRecapLine {
    QString name, jmbg;   // "Prezime Ime"
    core::Currency gross, tax, net;
};
// The lines of the run in the order of the employees' names.
std::vector<TravelRecapLine> ReadTravelRecap(TPodaciF& podaci, const TravelRun& run);

// Per permanent employee, the taxable income of every run of the year
// ("Ukneopizn" less "Iznbezporez").
struct TravelPppLine {
    QString name, jmbg, residence;
    core::Currency income;
};
std::vector<TravelPppLine> ReadTravelPpp(TPodaciF& podaci);

// The first group of equal line values of a run (in the month of its date):
// the count of employees, days, kilometres, previous payments, amount paid, tax.
struct TravelOpjGroup {
    int employees = 0;
    double days = 0, km = 0;
    core::Currency previous, paid, tax;
};
std::optional<TravelOpjGroup> ReadTravelOpj(TPodaciF& podaci, const TravelRun& run);

// The cost constants (KonstTroskovi, the row it stands on).
struct TravelConstants {
    double taxRate = 0;        // "Stopa poreza na zarade:" (Zaposljavanje)
    double commuteLimit = 0;   // non-taxable commuting (Bene PIO 2)
    double mealPerDay = 0;     // non-taxable meals a day (Bene PIO 3)
    double perKm = 0;          // a kilometre (PIO)
};
TravelConstants ReadTravelConstants(TPodaciF& podaci);

// The row of PP OPJ-1 that a kind fills (1 commuting, 3 lodging, 7 car; none
// for meals) and its columns 3 to 10 as printed.
struct TravelOpjRow {
    int row = 0;
    QString columns[8];
};
std::optional<TravelOpjRow> ComputeTravelOpj(const QString& kind, const TravelOpjGroup& g, const TravelConstants& k);

struct TravelReport {
    std::unique_ptr<report::TableSource> rows;
    std::unique_ptr<report::Report> report;
};
// QuickRep1: the run's lines with the totals of the amounts as printed.
std::unique_ptr<TravelReport> TravelRecapLayout(const std::vector<TravelRecapLine>& lines, const FirmHeader& firm,
                                                const QString& title, const TravelRun& run);
// PPP1: the year's schedule per employee, the tax at the constants' rate.
std::unique_ptr<TravelReport> TravelPppLayout(const std::vector<TravelPppLine>& lines, const FirmHeader& firm, int year,
                                              double taxRate);
// PPOPJ1: the return, one page; `runLabel` "Za obracun br: ...".
std::unique_ptr<TravelReport> TravelOpjLayout(const FirmHeader& firm, const std::optional<TravelOpjRow>& row,
                                              const QString& runLabel);

} // namespace payroll_reports
