#include "payroll/PayrollRun.h"
#include <algorithm>
#include <vector>
#include "shell/IsibRegister.h"

#include "hr/HrData.h"
#include "payroll/PayrollDM.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace payroll {

namespace {

const QString kAdvance = QStringLiteral("Akontacija");
const QString kPayroll = QStringLiteral("Obracun zarada");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kHolidayHoursCaption = QStringLiteral("Broj sati drz. ili ver. praznika");

TPayrollDM& module()
{
    TPayrollDM* dm = PayrollDM();
    if (!dm)
        throw db::Refused(QStringLiteral("Modul obracuna zarada nije otvoren."));
    return *dm;
}

int activeYear(TPodaciF& p) { return p.Option(QStringLiteral("Tren akt god")).toInt(); }

[[noreturn]] void refuse(int number) { throw RunRefused(number, shell::NumberedMessageText(number)); }

// A run and a delete write the request register of the year through the
// firm's connection, the year attached (YearAttached).
TPodaciF& withYear(TPodaciF& p)
{
    if (!p.Godina || !p.Godina->isConnected())
        throw db::Refused(QStringLiteral("Poslovna godina nije otvorena."));
    return p;
}

QString yearTable(const char* table) { return YearAttached::Table(table); }

// Clears what a run or delete set on the payroll module and the register, whatever way it ends.
struct RunFlags {
    TPayrollDM& dm;
    ~RunFlags()
    {
        dm.PayrollRunActive = false;
        dm.NewRowsRun = false;
        dm.RunKonstRecord = 0;
        dm.RebuildPayrollDeductions = false;
        dm.RefreshPayrollInputs = false;
        dm.DialogOwnAmount = 0;
        dm.ForgetRunInputs();
        for (db::Dataset* ds : {static_cast<db::Dataset*>(dm.ObracStal), static_cast<db::Dataset*>(dm.tblObracStalPoStarom)})
            if (ds->isEditing())
                try {
                    ds->cancel();
                } catch (...) {
                }
        if (TPodaciF* p = &dm.podaci())
            p->ReferenceDate = QDate::currentDate();
    }
};

// The register's own details (attendance, earlier employments, unions) and
// the payroll rows and twins of its employee do not follow its cursor while a
// run walks it: the run reads none of them (a new row takes its employee's
// code from the register's current record, its inputs by statement), and they
// follow once when it ends, however it ends.
struct RegisterDetailsHeld {
    std::vector<db::DataSource*> sources;
    explicit RegisterDetailsHeld(TPayrollDM& dm)
    {
        std::vector<db::DataSource*> all;
        if (hr::TZaposleniDM* hrDm = hr::ZaposleniDM())
            all.push_back(hrDm->ZaposleniStalS);
        all.push_back(dm.ObracStal->masterSource());
        all.push_back(dm.tblObracStalPoStarom->masterSource());
        for (db::DataSource* s : all)
            if (s && s->enabled() && std::find(sources.begin(), sources.end(), s) == sources.end()) {
                s->setEnabled(false);
                sources.push_back(s);
            }
    }
    ~RegisterDetailsHeld()
    {
        for (auto it = sources.rbegin(); it != sources.rend(); ++it)
            try {
                (*it)->setEnabled(true);
            } catch (...) {   // a detail that cannot be read again shows nothing
            }
    }
    RegisterDetailsHeld(const RegisterDetailsHeld&) = delete;
    RegisterDetailsHeld& operator=(const RegisterDetailsHeld&) = delete;
};

// The run's rows, twins and deductions tell no window or detail of each value
// and move while they are written: the deductions are read for each row by
// its rebuild, and everything shown follows once when the run ends.
struct ControlsHeld {
    std::vector<db::Dataset*> sets;
    explicit ControlsHeld(std::vector<db::Dataset*> s) : sets(std::move(s))
    {
        for (db::Dataset* d : sets)
            d->disableControls();
    }
    ~ControlsHeld()
    {
        for (auto it = sets.rbegin(); it != sets.rend(); ++it)
            try {
                (*it)->enableControls();
            } catch (...) {   // a window that cannot be shown its rows shows nothing
            }
    }
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;
};

void setReferenceDate(TPayrollDM& dm, const QDate& d)
{
    dm.podaci().ReferenceDate = d;   // the register counts service to it
}

// Rows of a calculation of the period [s, e) of the month: its part (1 when it
// starts on the 1st, else 2), or rows whose own period meets it. A row's Od is
// the later of the period's start and the employee's, so it cannot tell the run.
// A row with Od = Do (employed from the period's end) is no calculation.
qint64 calculatedRows(db::Database& firma, int year, int month, int deo, const QDate& s, const QDate& e)
{
    return firma
        .scalar(QStringLiteral("select count(*) from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m and "
                               "\"Od\" <> \"Do\" and (\"Deo\" = :p or (\"Od\" < :e and \"Do\" > :s))"),
                {{QStringLiteral("g"), year},
                 {QStringLiteral("m"), month},
                 {QStringLiteral("p"), deo},
                 {QStringLiteral("s"), s},
                 {QStringLiteral("e"), e}})
        .toLongLong();
}

} // namespace

PeriodProposal ProposePeriod(int month, int year, bool allowExistingMonth)
{
    TPayrollDM& dm = module();
    db::Database& firma = *dm.podaci().Firma;
    PeriodProposal pr;
    pr.month = month;
    const QDate lastEnd =
        firma
            .scalar(QStringLiteral("select max(\"Do\") from ObraunStal where \"St\" = '2' and \"Godina\" = :g and "
                                   "\"Mesec\" = :m"),
                    {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}})
            .toDate();
    if (lastEnd.isValid() && lastEnd == PayrollNextMonthStart(month, year) && !allowExistingMonth) {
        pr.refusedMonth = true;
        pr.month = month == 12 ? 1 : month + 1;
    }
    pr.monthStart = PayrollMonthStart(pr.month, year);
    pr.start = lastEnd.isValid() && lastEnd > pr.monthStart ? lastEnd : pr.monthStart;
    const QDate next = PayrollNextMonthStart(pr.month, year);
    if (pr.start >= pr.monthStart.addDays(15) && !allowExistingMonth)
        pr.ends = {next.toString(kDateFormat)};
    else
        pr.ends = {kAdvance, pr.monthStart.addDays(15).toString(kDateFormat), next.toString(kDateFormat)};
    return pr;
}

bool IncludedInRun(const QDate& b, const QDate& k, const QDate& s, const QDate& e)
{
    if (k.isValid() && k < s && !(k.year() == s.year() && k.month() == s.month()))
        return false;
    if (b.isValid() && b > e)
        return false;
    return true;
}

RunResult RunMonthlyPayroll(const RunParams& prm, const std::function<void(int, int)>& progress)
{
    TPayrollDM& dm = module();
    TPodaciF& p = dm.podaci();
    db::Database& firma = *p.Firma;
    const int year = activeYear(p);

    // the period: only an end the dialog offered
    const int chosen = prm.ends.indexOf(prm.chosenEnd);
    if (chosen < 0 || !prm.start.isValid())
        throw RunRefused(0, QStringLiteral("Kraj perioda mora biti jedan od ponudjenih.\nOperacija nije izvrsena!"));
    const bool advance = prm.chosenEnd == kAdvance;
    if (advance && prm.ends.size() < 2)
        throw RunRefused(0, QStringLiteral("Kraj perioda mora biti jedan od ponudjenih.\nOperacija nije izvrsena!"));
    const QDate e = QDate::fromString(advance ? prm.ends.at(1) : prm.chosenEnd, kDateFormat);
    if (!e.isValid() || e <= prm.start)
        throw RunRefused(0, QStringLiteral("Kraj perioda mora biti jedan od ponudjenih.\nOperacija nije izvrsena!"));
    if (prm.holidayHours < 0 || prm.holidayHours % 8 != 0)
        throw RunRefused(0, QStringLiteral("Broj sati mora biti deljiv sa osam"));
    if (const QString refused = HolidayHoursRefusal(prm.month, year, prm.holidayHours, kHolidayHoursCaption);
        !refused.isEmpty())
        throw RunRefused(0, refused);
    const bool threeEnds = prm.ends.size() == 3;
    const bool sixteenth = threeEnds && chosen == 1;
    const bool wholeEnd = threeEnds && chosen == 2;
    const QDate s = prm.start;
    const QDate monthStart = PayrollMonthStart(prm.month, year);
    const QDate sixteenthOfMonth = monthStart.addDays(15);
    const int deo = s.day() == 1 ? 1 : 2;
    const QString st = s.day() == 1 && e.day() == 1 ? QStringLiteral("1") : QStringLiteral("2");

    if (dm.MonthKonstRecord(prm.month, year) == 0)
        refuse(2062);
    if (calculatedRows(firma, year, prm.month, deo, s, e) > 0)
        refuse(2082);

    db::Table* stalT = qobject_cast<db::Table*>(p.DataSet(QStringLiteral("ZaposleniStal")));
    if (!stalT || !stalT->active())
        throw db::Refused(QStringLiteral("Spisak stalno zaposlenih nije otvoren."));
    db::Table& stal = *stalT;
    db::Table& rows = *dm.ObracStal;

    RunFlags flags{dm};
    RegisterDetailsHeld details(dm);
    YearAttached attached(withYear(p));
    RunResult result;
    const QDate refDate = prm.mrDate ? *prm.mrDate : e;
    {
        db::Transaction tx(firma);
        // the checks again, under the write lock: another workstation may have run the period meanwhile
        const qint64 konst = dm.MonthKonstRecord(prm.month, year);
        if (konst == 0)
            refuse(2062);
        if (calculatedRows(firma, year, prm.month, deo, s, e) > 0)
            refuse(2082);
        dm.PayrollRunActive = true;
        dm.NewRowsRun = true;
        dm.DialogOwnAmount = prm.ownAmount;
        dm.RunKonstRecord = dm.DuplicateKonst(konst);
        // every employee's inputs, each kind by one statement, read under the write lock
        dm.ReadRunInputs(prm.month, year, deo, st);

        CalculatedFieldsHeld held(dm);   // the rows' names and sums follow once, after the run
        ControlsHeld quiet({dm.ObracStal, dm.tblObracStalPoStarom, dm.ObraunStalOdb});
        const int total = stal.recordCount();
        int done = 0;
        // the service of every employee as of the reference date: the register's
        // calculated fields are computed again once, not per employee
        setReferenceDate(dm, refDate);
        stal.refresh();
        for (stal.first(); !stal.eof() && !stal.isEmpty(); stal.next()) {
            ++done;
            if (stal.fieldByName(QStringLiteral("BlnNijeAktivan")).asBoolean()) {
                if (progress)
                    progress(done, total);
                continue;
            }
            const QDate b = stal.fieldByName(QStringLiteral("Pocetak radnog odnosa")).asDate();
            const QDate k = stal.fieldByName(QStringLiteral("Kraj radnog odnosa")).asDate();
            if (!IncludedInRun(b, k, s, e)) {
                if (progress)
                    progress(done, total);
                continue;
            }
            QDate od = s;
            if (b.isValid() && s < b)
                od = b;
            else if (!wholeEnd && k.isValid() && k < sixteenthOfMonth)
                od = monthStart;
            QDate doo = e;
            if (k.isValid() && k < e)
                doo = k;
            rows.append();
            rows[QStringLiteral("Mesec")].setAsInteger(prm.month);
            rows[QStringLiteral("7a")].setAsFloat(prm.ownPercent);
            rows[QStringLiteral("Od")].setAsDate(od);
            rows[QStringLiteral("Do")].setAsDate(doo);
            rows[QStringLiteral("StrVrsta")].setValue(advance ? kAdvance : kPayroll);
            rows[QStringLiteral("Int1DeoAkontacija")].setAsInteger(advance || sixteenth ? 0 : 1);
            rows[QStringLiteral("Deo")].setAsInteger(deo);
            rows[QStringLiteral("St")].setValue(st);
            if (prm.paymentDate.isValid())
                rows[QStringLiteral("Datum isplate")].setAsDate(prm.paymentDate);
            rows[QStringLiteral("121s")].setAsInteger(prm.holidayHours);
            rows[QStringLiteral("121d")].setAsInteger(prm.holidayHours / 8);
            if (prm.mrDate) {
                rows[QStringLiteral("G")].setAsInteger(prm.mrDate->year());
                rows[QStringLiteral("M")].setAsInteger(prm.mrDate->month());
                rows[QStringLiteral("D")].setAsInteger(prm.mrDate->day());
            }
            try {
                dm.PostPayroll();   // the row, its deductions and its old-rules twin
            } catch (const db::Error& err) {
                // the whole run is undone; the user learns whose calculation stopped it
                const QString code = stal.fieldByName(QStringLiteral("Sifra")).value().toString();
                const QString name = stal.fieldByName(QStringLiteral("KomNaz1")).value().toString();
                throw RunStopped(code, QStringLiteral("Obracun je zaustavljen kod zaposlenog %1 %2:\n%3")
                                           .arg(code, name.trimmed(), err.message()));
            }
            ++result.rows;
            if (progress)
                progress(done, total);
        }
        if (result.rows > 0) {
            shell::RequestSource source;
            source.moduleType = 1;
            source.year = year;
            source.month = prm.month;
            source.part = deo;
            source.parts = st.toInt();
            const shell::RequestIds ids = shell::AddRequests(firma, source, YearAttached::Alias());
            result.commitmentId = ids.commitment;
            result.paymentId = ids.payment;
        }
        tx.commit();
    }
    setReferenceDate(dm, QDate::currentDate());
    stal.refresh();
    return result;
}

std::optional<RunKey> LatestRun()
{
    TPayrollDM& dm = module();
    db::Database& firma = *dm.podaci().Firma;
    const int year = activeYear(dm.podaci());
    const QVariant m = firma.scalar(QStringLiteral("select max(\"Mesec\") from ObraunStal where \"Godina\" = :g and \"Mesec\" >= 0"),
                                    {{QStringLiteral("g"), year}});
    if (m.isNull())
        return std::nullopt;
    RunKey k;
    k.month = m.toInt();
    k.part = firma
                 .scalar(QStringLiteral("select max(\"Deo\") from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m"),
                         {{QStringLiteral("g"), year}, {QStringLiteral("m"), k.month}})
                 .toInt();
    return k;
}

namespace {

void checkDeletable(TPodaciF& p, const RunKey& run, bool attached)
{
    db::Database& firma = *p.Firma;
    const int year = activeYear(p);
    const db::Params key{{QStringLiteral("g"), year}, {QStringLiteral("m"), run.month}, {QStringLiteral("d"), run.part}};
    if (firma.scalar(QStringLiteral("select count(*) from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m and "
                                    "\"Deo\" = :d and \"virmani\" <> 0"),
                     key)
            .toLongLong() > 0)
        refuse(2066);
    db::Database& godina = *p.Godina;
    if (!godina.tableExists(QStringLiteral("temglava")))
        return;
    const QString table = attached ? yearTable("temglava") : QStringLiteral("temglava");
    db::Database& on = attached ? firma : godina;
    if (on.scalar(QStringLiteral("select count(*) from %1 t where t.\"Vrsta\" in ('Obracun zarada', 'Isplata zarada') "
                                 "and t.\"Mesec\" = :m and t.\"Deo\" = :d and t.\"Godina\" = :g")
                      .arg(table),
                  key)
            .toLongLong() > 0)
        refuse(2064);
}

} // namespace

void CheckRunDeletable(const RunKey& run)
{
    TPayrollDM& dm = module();
    checkDeletable(dm.podaci(), run, false);
}

int DeletePayrollRun(const RunKey& run, const std::function<void(int, int)>& progress)
{
    TPayrollDM& dm = module();
    TPodaciF& p = dm.podaci();
    db::Database& firma = *p.Firma;
    const int year = activeYear(p);
    checkDeletable(p, run, false);

    db::Table& rows = *dm.ObracStal;
    RunFlags flags{dm};
    YearAttached attached(withYear(p));
    // the rows of the run alone, away from the employee list, for the time of the delete
    db::DataSource* master = rows.masterSource();
    const QString filter = rows.filter();
    const bool filtered = rows.filtered();
    struct Restore {
        db::Table& rows;
        db::DataSource* master;
        QString filter;
        bool filtered;
        ~Restore()
        {
            try {
                rows.setFilter(filter);
                rows.setFiltered(filtered);
                rows.setMasterSource(master);
                rows.setMasterFields(QStringLiteral("Sifra"));
            } catch (...) {
            }
        }
    } restore{rows, master, filter, filtered};
    int deleted = 0;
    {
        db::Transaction tx(firma);
        checkDeletable(p, run, true);   // again under the write lock
        const db::Params key{{QStringLiteral("g"), year}, {QStringLiteral("m"), run.month}, {QStringLiteral("d"), run.part}};
        const QVariant st = firma.scalar(QStringLiteral("select \"St\" from ObraunStal where \"Godina\" = :g and "
                                                        "\"Mesec\" = :m and \"Deo\" = :d order by \"Record\" limit 1"),
                                         key);
        rows.setMasterSource(nullptr);
        rows.setFilter(QStringLiteral("([Godina]=%1) and ([Mesec]=%2) and ([Deo]=%3)").arg(year).arg(run.month).arg(run.part));
        rows.setFiltered(true);
        const int total = rows.recordCount();
        rows.first();
        while (!rows.isEmpty()) {
            rows.deleteRecord();   // its deductions through their dataset (loans given back), dues and twin
            ++deleted;
            if (progress)
                progress(deleted, total);
        }
        firma.exec(QStringLiteral("delete from ObraunStalPoStarom where \"Godina\" = :g and \"Mesec\" = :m and \"Deo\" = :d"), key);
        // the run's own requests: salaries of this year, month, part and number of parts
        shell::RequestSource source;
        source.moduleType = 1;
        source.year = year;
        source.month = run.month;
        source.part = run.part;
        source.parts = st.isNull() ? QVariant() : QVariant(st.toString().trimmed().toInt());
        shell::RemoveRequests(firma, source, YearAttached::Alias());
        tx.commit();
    }
    if (dm.tblObracStalPoStarom->active())
        dm.tblObracStalPoStarom->refresh();
    return deleted;
}

} // namespace payroll
