/*
 * Turns a weekly schedule and dated attendance rows into the hour and day columns of a payroll
 * row. It walks the month day by day, adding the scheduled hours and those of the rows that cover
 * the day, then writes the sums less what an earlier part already holds. One table ties attendance
 * names to columns and drives both the lookup and the final write.
 */
#include "payroll/AttendanceHours.h"

#include <QHash>

namespace payroll {

namespace {

struct Kind {
    const char* name;
    const char* column;   // hours column; the days column ends in "d" instead of "s"
};

const Kind kKinds[] = {
    {"Nocni rad", "111s"},
    {"Rad na dane državnih i verskih praznika", "112s"},
    {"Bolovanje do 30 dana", "122s"},
    {"Placeno odsustvo", "123s"},
    {"Godišnji odmor", "124s"},
    {"Neplaceno odsustvo", "131s"},
    {"Neopravdani izostanaci", "132s"},
    {"Bolovanje preko 30 dana", "141s"},
    {"Porodiljsko odsustvo", "142s"},
    {"Naknada na teret vojnih i drugih organa", "143s"},
    {"Rad duži od punog radnog vremena", "2s"},
    {"Terenski dodatak", "3s"},
    {"Bolovanje do 30 dana (100% naknada)", "122as"},
    {"Bolovanje preko 30 dana (100% naknada)", "141as"},
    {"Neplaceno odsustvo sa zdravstvenim osiguranjem", "131as"},
    {"Nocni rad na drzavni praznik", "112as"},
    {"Prekovremeni nocni rad", "2as"},
    {"Prekovremeni dnevni rad na drzavni praznik", "2bs"},
    {"Prekovremeni nocni rad na drzavni praznik", "2cs"},
};

QString daysColumn(const QString& hours) { return hours.left(hours.size() - 1) + QLatin1Char('d'); }

bool fractionalDays(const QString& days)
{
    return days == QLatin1String("112ad") || days == QLatin1String("2ad") || days == QLatin1String("2bd") ||
           days == QLatin1String("2cd");
}

} // namespace

QString HoursColumnOf(const QString& kind)
{
    for (const Kind& k : kKinds)
        if (kind == QString::fromUtf8(k.name))
            return QString::fromLatin1(k.column);
    return {};
}

bool AttendanceHours(Values& row, const HoursInput& in)
{
    // Counting starts on the 1st even if periodStart is later, because the earlier part is
    // subtracted at the end: a start of 16 May still counts from 1 May. Both end dates are
    // exclusive, so the day of employmentEnd is not counted.
    QDate from(in.periodStart.year(), in.periodStart.month(), 1);
    if (in.employmentStart.isValid() && in.employmentStart > from)
        from = in.employmentStart;
    QDate to = in.periodEnd;
    if (in.employmentEnd.isValid() && in.employmentEnd < to)
        to = in.employmentEnd;

    QHash<QString, Num> hours, days;
    Num scheduled, workDays;
    // the rows of the month with their kind's column and their hours a day
    struct Covering {
        const AttendanceRow* row;
        QString column;
        Num perDay;
    };
    std::vector<Covering> rows;
    for (const AttendanceRow& r : in.rows) {
        const QString column = HoursColumnOf(r.kind);
        if (column.isEmpty() || !r.start.isValid() || !r.end.isValid() || r.end <= r.start)
            continue;   // another kind, or a row that covers no day
        Num perDay;
        // The check above leaves at least one day, so this cannot divide by zero. 35 hours over 7
        // calendar days give 5 a day, weekends included; days outside the window drop out with
        // their share.
        if (!r.fromSchedule)
            perDay = r.hours / Num(static_cast<long long>(r.start.daysTo(r.end)));
        rows.push_back({&r, column, perDay});
    }
    for (QDate day = from; day < to; day = day.addDays(1)) {
        const Num& h = in.weekday[day.dayOfWeek() - 1];
        const bool working = h > 0;
        scheduled += h;
        if (working)
            workDays += 1;
        for (const Covering& c : rows) {
            if (!(c.row->start <= day && c.row->end > day))
                continue;
            // A row that follows the schedule takes that weekday's hours and counts a day only if
            // there are some. Other rows count every covered calendar day. Rows that overlap both
            // add.
            if (c.row->fromSchedule) {
                hours[c.column] += h;
                days[c.column] += working ? 1 : 0;
            } else {
                hours[c.column] += c.perDay;
                days[c.column] += 1;
            }
        }
    }
    auto earlier = [&in](const QString& column) { return in.earlier ? in.earlier->num(column) : Num(); };
    row.set(QStringLiteral("1s"), (scheduled - earlier(QStringLiteral("1s"))).round2());
    row.set(QStringLiteral("1d"), workDays - earlier(QStringLiteral("1d")));
    for (const Kind& k : kKinds) {
        const QString hc = QString::fromLatin1(k.column);
        const QString dc = daysColumn(hc);
        row.set(hc, (hours.value(hc) - earlier(hc)).round2());
        // Turning the last letter of dc back gives hc, so both branches read the same day sum;
        // they differ in rounding the earlier part's days.
        if (fractionalDays(dc))
            row.set(dc, days.value(dc.left(dc.size() - 1) + QLatin1Char('s')) - earlier(dc).roundWhole());
        else
            row.set(dc, days.value(hc) - earlier(dc));
    }
    return scheduled - earlier(QStringLiteral("1s")) > 0;
}

} // namespace payroll
