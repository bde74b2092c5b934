/*
 * Gives the report pages their common grids of runs and employees and reads back what is chosen in
 * them. The grids are bound to the shared datasets `OD` and `ZaposleniStal`, so moving in a grid
 * moves the dataset's current row, and `CurrentRun` and `CurrentEmployee` read that row. Pages
 * bound to the same dataset therefore share one choice.
 */
#include "payroll_reports/windows/RunList.h"

#include "ledger/windows/Izvestaji1F.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"
#include "shell/PodaciF.h"

namespace payroll_reports {

using ledger::TIzvestaji1F;

// A copy of the row at the time of the call, unaffected by later moves in the list. Empty when the
// list is closed or has no rows, which callers must test.
std::optional<Run> CurrentRun()
{
    db::Dataset* od = TIzvestaji1F::Shared(QStringLiteral("OD"));
    if (!od || !od->active() || od->isEmpty())
        return std::nullopt;
    Run r;
    r.year = int(od->fieldByName(QStringLiteral("godina")).asInteger());
    r.month = int(od->fieldByName(QStringLiteral("mesec")).asInteger());
    r.part = int(od->fieldByName(QStringLiteral("deo")).asInteger());
    // `ST` is read as text, so spaces are trimmed before converting: " 2 " gives 2, while an empty
    // or non-numeric text gives 0.
    r.st = QString(od->fieldByName(QStringLiteral("ST")).asString()).trimmed().toInt();
    r.monthName = MonthName(r.month);
    return r;
}

// `name` is how the pages find the grid again. Without the shared dataset the grid is still
// returned, but with neither source nor columns.
ui::DBGrid* RunGrid(QWidget* p, const char* name)
{
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    auto* g = new ui::DBGrid(p);
    g->setObjectName(QString::fromLatin1(name));
    g->setReadOnly(true);
    if (db::Dataset* od = TIzvestaji1F::Shared(QStringLiteral("OD"))) {
        g->setDataSource(new db::DataSource(od, g));
        g->setColumns({{QStringLiteral("strVrsta"), u("Vrsta obracuna"), 110},
                       {QStringLiteral("Raz"), u("Knj.obr."), 50},
                       {QStringLiteral("Raz1"), u("Knj.isp."), 50},
                       {QStringLiteral("datum isplate"), u("Datum isplate"), 80},
                       {QStringLiteral("deo"), u("Deo"), 30},
                       {QStringLiteral("komnazmesec"), u("Mesec"), 80},
                       {QStringLiteral("godina"), u("Godina"), 50}});
    }
    return g;
}

ui::DBGrid* EmployeeGrid(QWidget* p, const char* name)
{
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    auto* g = new ui::DBGrid(p);
    g->setObjectName(QString::fromLatin1(name));
    g->setReadOnly(true);
    if (db::Dataset* stal = TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal"))) {
        g->setDataSource(new db::DataSource(stal, g));
        g->setColumns({{QStringLiteral("Sifra"), u("Šifra"), 50},
                       {QStringLiteral("KomNaz1"), u("Ime (ime oca) prezime"), 240}});
    }
    return g;
}

std::optional<std::pair<QString, QString>> CurrentEmployee()
{
    db::Dataset* stal = TIzvestaji1F::Shared(QStringLiteral("ZaposleniStal"));
    if (!stal || !stal->active() || stal->isEmpty())
        return std::nullopt;
    // The code comes first and the display name second.
    return std::pair{QString(stal->fieldByName(QStringLiteral("Sifra")).asString()),
                     QString(stal->fieldByName(QStringLiteral("KomNaz1")).asString())};
}

// An option that is not a number gives 0. `PodaciF()` must already exist.
int ActiveYear() { return PodaciF()->Option(QStringLiteral("Tren akt god")).toInt(); }

std::array<QString, 6> ContributionAccounts()
{
    std::array<QString, 6> a;
    TPodaciF* p = PodaciF();
    if (!p || !p->AktFirma || !p->AktFirma->active() || p->AktFirma->isEmpty())
        return a;
    for (int i = 0; i < 6; ++i)
        if (db::Field* f = p->AktFirma->findField(QStringLiteral("Racun%1").arg(i + 3)))
            a[std::size_t(i)] = QString(f->asString());
    return a;
}

} // namespace payroll_reports
