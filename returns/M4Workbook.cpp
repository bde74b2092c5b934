/*
 * Fills the M4 form for one employee and the M4K form for many from the same yearly figures.
 * M4Rows reads the figures through a query object shared with other callers, the Zaposleni
 * register supplies the person and the dates of employment, and both are written into a workbook
 * opened from a template and then saved. The amounts and the insurance period go through the same
 * two conversions in both forms, so a change there shows in each.
 */
#include "returns/M4Workbook.h"

#include <QHash>
#include "platform/core/Paths.h"
#include "platform/core/Rounding.h"
#include "payroll_reports/ReturnQueries.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/core/Progress.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

using core::Currency;
using workbook::BoxAlign;
using workbook::Sheet;

// A month of 30 days: the day of `d` within the 360 days of its year.
int dayOf360(const QDate& d) { return (d.month() - 1) * 30 + std::min(d.day(), 30); }

int column(const char* letters) { return workbook::columnIndex(QString::fromLatin1(letters)); }

// The permanent employee of a code: the register's first row of it.
struct Employee {
    QString jmbg, surname, name, unit;
    QDate start, end;
};

// The condition is appended to the where clause, so it must be empty or begin with " and".
// employeeOf reads the columns by position, so their order here must match its indexes.
QString personSql(const QString& condition)
{
    return QStringLiteral("select \"Sifra\", \"JMBG\", \"Prezime\", \"Ime\", \"Pocetak radnog odnosa\", \"Kraj radnog odnosa\", "
                          "\"Sifra radne jedinice\" from Zaposleni where \"Status\" = :staff%1 order by \"Record\"")
        .arg(condition);
}

Employee employeeOf(const db::Row& r)
{
    return {r[1].toString(), r[2].toString(), r[3].toString(), r[6].toString(), r[4].toDate(), r[5].toDate()};
}

const db::Params& staff()
{
    static const db::Params p{{QStringLiteral("staff"), QStringLiteral("stalno zaposlen")}};
    return p;
}

QHash<QString, Employee> permanentStaff(TPodaciF& podaci)
{
    QHash<QString, Employee> out;
    // Rows come in order of Record, and a code already held is not inserted again; a plain insert
    // would let the last row replace the first.
    for (const db::Row& r : podaci.Firma->select(personSql(QString()), staff()))
        if (const QString code = r[0].toString(); !out.contains(code))
            out.insert(code, employeeOf(r));
    return out;
}

// Pads with a zero, 3 to "03", so that both boxes of the month or day count are filled.
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

workbook::Workbook openCopy(const PppPdPlaces& places, const char* file)
{
    if (const QString missing = M4TemplateMissing(places, file); !missing.isEmpty())
        throw workbook::Error(missing);
    return workbook::Workbook::openTemplate(core::resolvePath(core::joinPath(places.templates, QString::fromLatin1(file))));
}

QString handOver(workbook::Workbook& wb, const PppPdPlaces& places, const char* file)
{
    return SaveReturnWorkbook(wb, places.output, QString::fromLatin1(file));
}

} // namespace

// Both dates become positions on a scale of 0 to 360 and are subtracted. A missing start, or one
// up to 1 January, counts as 0; a missing end, or one from 31 December, as 360. Employed since
// before the year and leaving on 20 May: 4 * 30 + 20 = 140 days, which gives 4 months and 20 days.
InsurancePeriod M4InsurancePeriod(const QDate& start, const QDate& end, int year)
{
    const QDate first(year, 1, 1), last(year, 12, 31);
    const int from = !start.isValid() || start <= first ? 0 : start > last ? 360 : dayOf360(start);
    const int to = !end.isValid() || end >= last ? 360 : end < first ? 0 : dayOf360(end);
    // Employment wholly outside the year gives 0 or less, as does an end before the start; the
    // floor keeps months and days from going negative.
    const int days = std::max(0, to - from);
    return {days / 30, days % 30};
}

// The amount in para as bare digits, since the form has one box per digit and no separator:
// 1234.50 has the raw value 12345000 and becomes "123450". An amount that rounds to zero gives an
// empty string, not "0".
QString M4AmountDigits(Currency amount)
{
    const Currency para = core::RoundTo(amount, -2);
    const qint64 units = para.raw() / 100;   // four decimals kept: two below the para
    return units == 0 ? QString() : QString::number(units);
}

QList<M4Figures> M4Rows(TPodaciF& podaci, int year, const QString& employee)
{
    payroll_reports::TReturnQueriesDM* dm = &payroll_reports::ReturnQueriesOf(podaci);
    db::Query& q = *dm->M4;
    // The query is shared, so it is closed and its parameters cleared before its text is changed;
    // a parameter left from an earlier call for one employee would otherwise remain.
    q.close();
    q.clearParams();
    q.setParam(QStringLiteral("Godina"), year);
    q.setSqlLine(7, payroll_reports::M4YearLine());
    // Written on every call, also as an empty line, because the filter of an earlier call would
    // otherwise stay in the text. A null code means all employees; an empty but non-null one still
    // filters.
    q.setSqlLine(8, employee.isNull() ? QString() : QStringLiteral("and o.\"Sif zaposlenog\" = :SifraZaposlenog"));
    if (!employee.isNull())
        q.setParam(QStringLiteral("SifraZaposlenog"), employee);
    // This order is also the order of the employees on the M4K pages.
    q.setSqlLine(10, QStringLiteral("order by o.\"Sif zaposlenog\""));
    q.open();
    QList<M4Figures> out;
    for (q.first(); !q.eof(); q.next())
        out.append({q[QStringLiteral("Sif zaposlenog")].asString(), q[QStringLiteral("Osnovica")].asCurrency(),
                    q[QStringLiteral("PIO")].asCurrency(),
                    q[QStringLiteral("OsnovicaNaknadeKonacan")].asCurrency(),
                    q[QStringLiteral("PIONaknadeKonacan")].asCurrency()});
    q.close();
    return out;
}

PppPdPlaces DefaultM4Places()
{
    return {workbook::templatesFolder(), core::joinPath(core::programFolder(), QStringLiteral("M4"))};
}

QString M4TemplateMissing(const PppPdPlaces& places, const char* templateName)
{
    // The view compares the characters of the name, where comparing the pointers could fail for
    // equal names.
    return ReturnTemplateMissing(places, templateName,
                                 QByteArrayView(templateName) == kM4KTemplate ? "M4K" : "M4");
}

QString ExportM4Workbook(TPodaciF& podaci, const QString& employee, const PppPdPlaces& places)
{
    const int year = podaci.ActivatedYear();
    const QList<M4Figures> rows = M4Rows(podaci, year, employee);
    const QList<db::Row> person =
        podaci.Firma->select(personSql(QStringLiteral(" and \"Sifra\" = :s")),
                             {{QStringLiteral("staff"), QStringLiteral("stalno zaposlen")}, {QStringLiteral("s"), employee}});
    // Without figures or without a permanent staff row the result is an empty string, and no
    // template has been opened yet.
    if (rows.isEmpty() || person.isEmpty())
        return {};
    const M4Figures* figures = &rows.first();
    const Employee e = employeeOf(person.first());
    workbook::Workbook wb = openCopy(places, kM4Template);
    Sheet& s = wb.sheet(1);
    s.setInteger(5, column("Q"), year);
    s.setBoxes(13, column("AB"), 13, e.jmbg, BoxAlign::Left);
    s.setText(15, column("T"), FirmText(podaci, "KomNaz1"));
    s.setBoxes(19, column("AE"), 10, FirmText(podaci, "RegBroj"), BoxAlign::Left);
    s.setBoxes(22, column("AF"), 9, FirmText(podaci, "PIB"), BoxAlign::Left);
    s.setBoxes(25, column("AI"), 6, FirmText(podaci, "Sifra delatnosti"), BoxAlign::Left);
    s.setBoxes(28, column("U"), 20, e.surname, BoxAlign::Left);
    s.setBoxes(30, column("Z"), 15, e.name, BoxAlign::Left);
    // Amounts are aligned right so that their last two digits, the para, fall in the last boxes.
    s.setBoxes(40, column("AE"), 10, M4AmountDigits(figures->base), BoxAlign::Right);
    s.setBoxes(42, column("AF"), 9, M4AmountDigits(figures->pio), BoxAlign::Right);
    s.setBoxes(47, column("AE"), 10, M4AmountDigits(figures->benefitBase), BoxAlign::Right);
    s.setBoxes(49, column("AF"), 9, M4AmountDigits(figures->benefitPio), BoxAlign::Right);
    const InsurancePeriod period = M4InsurancePeriod(e.start, e.end, year);
    s.setInteger(36, column("S"), period.months);
    s.setInteger(36, column("W"), period.days);
    return handOver(wb, places, kM4Template);
}

// Without a work unit the employees of all units are listed. Figures whose code is not among the
// permanent staff are left out in either case.
QString ExportM4KWorkbook(TPodaciF& podaci, const std::optional<QString>& workUnit, const PppPdPlaces& places)
{
    const int year = podaci.ActivatedYear();
    const QList<M4Figures> rows = M4Rows(podaci, year);
    const QHash<QString, Employee> people = permanentStaff(podaci);
    workbook::Workbook wb = openCopy(places, kM4KTemplate);
    Sheet& s = wb.sheet(1);

    // the header of the template page, which every page is copied from
    s.setInteger(2, column("CL"), year);
    s.setText(10, column("R"), FirmText(podaci, "Naziv firme"));
    s.setText(14, column("R"), FirmText(podaci, "KomNaz Mesto"));
    s.setBoxes(13, column("BO"), 9, FirmText(podaci, "PIB"), BoxAlign::Left);
    s.setBoxes(13, column("CF"), 10, FirmText(podaci, "RegBroj"), BoxAlign::Left);
    s.setBoxes(13, column("CY"), 6, FirmText(podaci, "Sifra delatnosti"), BoxAlign::Left);
    const workbook::Range page{1, 1, kM4KPageRows, column("DG")};

    // One step more than there are rows, so the bar is not yet full while the pages are moved and
    // the workbook is saved.
    ui::Progress progress(int(rows.size()) + 1, nullptr, QStringLiteral("Izrada Obrasca M4K ..."));
    // Page 1 is the template and counts as full, so the first row already opens page 2.
    int i = kM4KPerPage + 1, j = 1;
    for (const M4Figures& f : rows) {
        if (i == kM4KPerPage + 1) {   // a new page, also when this row is then skipped
            ++j;
            // Copies come from page 1, which never receives an employee, so each new page starts
            // with the header and empty lines.
            s.copyRange(page, s, kM4KPageRows * (j - 1) + 1, 1);
            i = 1;
        }
        const auto e = people.constFind(f.employee);
        // A skipped row does not advance i, so the next employee takes the same place and no gap
        // is left.
        if (e == people.cend() || (workUnit && e->unit != *workUnit)) {
            progress.step();
            continue;
        }
        // Each employee takes four sheet rows, the first at row 26 of the page, with the name one
        // row higher. The third employee of page 2 lands on kM4KPageRows + 8 + 26, which is row 34
        // once the template page is deleted.
        const int n = kM4KPageRows * (j - 1) + 4 * (i - 1) + 26;
        s.setBoxes(n, column("C"), 13, e->jmbg, BoxAlign::Left);
        s.setText(n - 1, column("Q"), e->surname + u' ' + e->name);
        s.setBoxes(n, column("AG"), 10, M4AmountDigits(f.base), BoxAlign::Right);
        s.setBoxes(n, column("AS"), 9, M4AmountDigits(f.pio), BoxAlign::Right);
        s.setBoxes(n, column("BD"), 10, M4AmountDigits(f.benefitBase), BoxAlign::Right);
        s.setBoxes(n, column("BP"), 9, M4AmountDigits(f.benefitPio), BoxAlign::Right);
        const InsurancePeriod period = M4InsurancePeriod(e->start, e->end, year);
        s.setBoxes(n, column("Z"), 2, twoDigits(period.months), BoxAlign::Right);
        s.setBoxes(n, column("AC"), 2, twoDigits(period.days), BoxAlign::Right);
        ++i;
        progress.step();
    }
    // the template page holds no employee: the filled pages move up into its place,
    // each printed on a sheet of its own
    s.deleteRows(1, kM4KPageRows);
    QList<int> breaks;
    // Counted after the deletion, when j - 1 pages remain and the last needs no break: with j = 4
    // there are three pages and breaks after the first two.
    for (int page = 1; page < j - 1; ++page)
        breaks.append(kM4KPageRows * page);
    s.setRowBreaks(breaks);
    return handOver(wb, places, kM4KTemplate);
}

} // namespace returns
