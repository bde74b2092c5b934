// The monthly payroll run as the payroll window starts it (one transaction:
// rows, deductions, twins, the constants copy and the two requests of the
// register) against its bare twin: the engine's own pure calculation of the
// same rows (hours, regular and old-rules calculation, from inputs read before)
// and their writes with the SQLite C API in one transaction into tables with
// the program's columns and indexes; the delete of that run against deleting
// the same rows bare by key. Processor time of the thread, interleaved pairs
// (each side in turn first), the median of RULENDO_BENCH_PAIRS (5) ratios, at
// RULENDO_PAYROLL_EMPLOYEES (1,000 and 10,000 unless set).
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include "bench/Bare.h"
#include "bench/OffscreenMain.h"
#include "bench/Pairs.h"
#include "bench/PayrollProgram.h"
#include "shell/IsibRegister.h"
#include "hr/HrData.h"
#include "hr/HrSubsystem.h"
#include "payroll/AttendanceHours.h"
#include "payroll/PayrollCalc.h"
#include "payroll/windows/NovObraF.h"
#include "payroll/windows/ObracunF.h"
#include "payroll/PayrollDM.h"
#include "payroll/PayrollRun.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace {

// Builds a payroll program with a chosen number of employees and times April of kYear on it in
// three ways. The first benchmark reads the calculation's inputs once, then has the program and a
// separate SQLite file compute, store and delete the same rows in alternating order. The second
// drives the payroll window through its modal dialog and compares that with the direct run; the
// third counts how often an open loan list is read again. A delete takes the latest run, so it has
// to follow the run it belongs to, and sums of stored rows are read between the two.
constexpr int kYear = bench::kPayrollYear;

struct RunProgram : bench::PayrollProgram {
    explicit RunProgram(int employees) : bench::PayrollProgram(shell::RegisterIsibTables)
    {
        // The staff is added during construction, so this work stays outside the timed sections.
        addStaffForApril(employees);
    }
};

// Wall time, used by the window and loan benchmarks; the paired benchmark measures with
// bare::cpuSeconds instead, so the two kinds of figures are not comparable.
double seconds(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

payroll::RunParams aprilWhole()
{
    const payroll::PeriodProposal pr = payroll::ProposePeriod(4, kYear);
    payroll::RunParams r;
    r.month = 4;
    r.paymentDate = QDate(kYear, 5, 5);
    r.start = pr.start;
    r.ends = pr.ends;
    // Entry 2 of the proposed ends has to agree with index 2, which the window benchmark picks in
    // ComboBox2; otherwise the window and the direct run would calculate different periods.
    r.chosenEnd = pr.ends.value(2);
    return r;
}

// ---- the bare twin: the pure engine over inputs read before, and C API writes

using payroll::Num;
using payroll::Values;

// The named values of a row of the C API statement, typed by the table's declaration.
Values valuesOf(const db::TableDef& def, sqlite3_stmt* st)
{
    Values v;
    v.setLoading(true);
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const QString n = QString::fromUtf8(sqlite3_column_name(st, c));
        // Null is tested before the typed reads because SQLite turns it into 0 for a number and a
        // null pointer for text; here it stays distinct from a stored 0.
        if (sqlite3_column_type(st, c) == SQLITE_NULL) {
            v.setNull(n);
            continue;
        }
        // A column the table does not declare, which can happen with an alias in the SELECT, has
        // no FieldDef and is read as text.
        const db::FieldDef* f = def.field(n);
        switch (f ? f->type : db::FieldType::Alpha) {
        case db::FieldType::Money:
        case db::FieldType::Number: v.set(n, Num::fromDouble(sqlite3_column_double(st, c))); break;
        case db::FieldType::Long:
        case db::FieldType::Short:
        // Whole numbers are read as 64-bit integers, so large record numbers do not lose digits by
        // passing through a double.
        case db::FieldType::AutoInc: v.set(n, Num(static_cast<long long>(sqlite3_column_int64(st, c)))); break;
        case db::FieldType::Logical: v.setFlag(n, sqlite3_column_int(st, c) != 0); break;
        case db::FieldType::Date:
            // Dates are stored as ISO text such as 2005-01-01; text that does not parse gives an
            // invalid QDate.
            v.setDate(n, QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))),
                                           Qt::ISODate));
            break;
        default: v.setText(n, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)))); break;
        }
    }
    v.setLoading(false);
    return v;
}

// What the calculation of one employee starts from, read before the timing.
struct EmployeeInput {
    QString code;
    // When pureRun clips the period, an invalid date means no limit on that side, so the month's
    // own start or end is used.
    QDate start, end;
    Values employee;
};

// Filled once per program and passed on as const, so the pairs calculate from the same values and
// the twin's time includes no reading of inputs.
struct PureInputs {
    Values konst, options;
    int activeYear = 0;
    std::vector<EmployeeInput> employees;
};

// The inputs of the April run as the run reads them: the register's stored and
// calculated values as of the reference date, the work place's schedule, the
// month's constants and the options.
PureInputs readInputs(RunProgram& p)
{
    PureInputs in;
    db::Database& f = *p.podaci->Firma;
    sqlite3* h = bare::handleOf(f);
    in.activeYear = p.podaci->Option(QStringLiteral("Tren akt god")).toInt();
    // The twin's calculation sees just the four options set here and below. If the engine comes to
    // depend on another one, it has to be added, or the two sides will calculate from different
    // settings.
    for (const char* n : {"NajnizaOsnovica", "NajvisaOsnovica"})
        in.options.set(QString::fromLatin1(n), Num::fromDouble(p.podaci->Option(QString::fromLatin1(n)).toDouble()));
    for (const char* n : {"Naknade_prosek", "blnKorBrutoNeto"})
        in.options.setFlag(QString::fromLatin1(n), p.podaci->Option(QString::fromLatin1(n)).toBool());
    const db::TableDef& sif = *db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("Sifrarnici"));
    {
        bare::Statement k(h, QStringLiteral("SELECT * FROM Sifrarnici WHERE \"Record\" = ?"));
        // The key comes from the program's own lookup for month 4. If no such record is found,
        // konst stays empty.
        k.bindInt(1, payroll::PayrollDM()->MonthKonstRecord(4, kYear));
        if (k.next())
            in.konst = valuesOf(sif, k.get());
        while (k.next()) {}
    }
    const db::TableDef& zap = *db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("Zaposleni"));
    // Both statements are prepared once and bound again for each employee in the loop below.
    bare::Statement e(h, QStringLiteral("SELECT * FROM Zaposleni WHERE \"Sifra\" = ? AND \"Status\" = 'stalno zaposlen'"));
    // The aliases give two columns the names under which the loop below copies them into the
    // employee: "Dod teren" arrives as "ProcNepRV", "PrekoNorme_flt" as "PrekoNormeProc".
    bare::Statement w(h, QStringLiteral("SELECT \"Pon\", \"Uto\", \"Sre\", \"Cet\", \"Pet\", \"Sub\", \"Ned\", "
                                        "\"Beneficirani staz\", \"Dod teren\" AS \"ProcNepRV\", \"PrekoNorme_flt\" AS "
                                        "\"PrekoNormeProc\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Radna mesta' AND \"Sifra\" = ?"));
    db::Table& stal = *qobject_cast<db::Table*>(p.podaci->DataSet(QStringLiteral("ZaposleniStal")));
    // The date has to be set before the refresh, because the register's values are wanted as of 1
    // May, the day after the period.
    p.podaci->ReferenceDate = QDate(kYear, 5, 1);
    stal.refresh();
    for (stal.first(); !stal.eof(); stal.next()) {
        EmployeeInput x;
        x.code = stal.fieldByName(QStringLiteral("Sifra")).value().toString();
        e.bindText(1, x.code);
        if (e.next())
            x.employee = valuesOf(zap, e.get());
        // Steps the SELECT to its end. SQLite refuses new bindings on a statement that still
        // stands on a row, and the next employee binds this one again.
        while (e.next()) {}
        w.bindText(1, x.employee.text(QStringLiteral("Sifra radno mesto")));
        if (w.next()) {
            const Values place = valuesOf(sif, w.get());
            // The work place's values are copied over the employee's under the same names; an
            // employee whose work place is not found keeps what the Zaposleni row gave.
            for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned", "Beneficirani staz", "ProcNepRV", "PrekoNormeProc"})
                x.employee.set(QString::fromLatin1(d), place.num(QString::fromLatin1(d)));
        }
        while (w.next()) {}
        // The sum of the two stored coefficients, so 8 and 0.5 give 8.5. It stands only if the
        // register has no UkKoef field, since the loop below overwrites it otherwise.
        x.employee.set(QStringLiteral("UkKoef"),
                       x.employee.num(QStringLiteral("OsnKoef_flt")) + x.employee.num(QStringLiteral("UkDod_flt")));
        // The register's value has the last word for these names, with null turned into zero. A
        // field the register lacks leaves the value set above untouched, so this loop must stay
        // after the copies.
        for (const char* n : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned", "ProcNepRV", "PrekoNormeProc",
                              "Beneficirani staz", "UkKoef", "radgod", "Samodoprinos Procenat"})
            if (const db::Field* fd = stal.findField(QString::fromLatin1(n)))
                x.employee.set(QString::fromLatin1(n), fd->isNull() ? Num() : Num::fromDouble(fd->asFloat()));
        x.start = x.employee.date(QStringLiteral("Pocetak radnog odnosa"));
        x.end = x.employee.date(QStringLiteral("Kraj radnog odnosa"));
        in.employees.push_back(std::move(x));
    }
    // The reference date is shared by the whole program, so it is moved to today and the register
    // read again before a timed run starts.
    p.podaci->ReferenceDate = QDate::currentDate();
    stal.refresh();
    return in;
}

// The tables of the twin's file, as the program's are declared in its firm file.
struct TwinTables {
    bare::File file;
    // Column names and types are parallel lists: position i means the same column in the names,
    // the types, the layout's slots and the parameters of the insert. Reordering one of them alone
    // would store values in the wrong columns.
    QStringList rowColumns, twinColumns;
    std::vector<db::FieldType> rowTypes, twinTypes;
    // the engine's values of a row kept by column, as the program keeps a record's
    std::shared_ptr<const payroll::ValueLayout> rowLayout, twinLayout;
    // The tables are cloned from the open firm file. The layouts are built last because they need
    // the filled column lists.
    explicit TwinTables(db::Database& firma)
    {
        for (const char* t : {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb"})
            file.cloneTable(bare::handleOf(firma), QString::fromLatin1(t));
        columnsOf(QStringLiteral("ObraunStal"), rowColumns, rowTypes);
        columnsOf(QStringLiteral("ObraunStalPoStarom"), twinColumns, twinTypes);
        rowLayout = std::make_shared<const payroll::ValueLayout>(rowColumns);
        twinLayout = std::make_shared<const payroll::ValueLayout>(twinColumns);
    }
    // Appends the columns in the order of the declaration, which becomes the slot order of the
    // calculated rows.
    static void columnsOf(const QString& table, QStringList& cols, std::vector<db::FieldType>& types)
    {
        for (const db::FieldDef& c : db::declaredTable(db::DatabaseKind::Firma, table)->fields) {
            cols << c.name;
            types.push_back(c.type);
        }
    }
    // Called before each bare run. pureRun numbers its records from 1 again, so rows left from an
    // earlier pair would carry the same numbers.
    void empty()
    {
        for (const char* t : {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb"})
            file.empty(QString::fromLatin1(t));
    }
};

// Binds the columns of a calculated row as the program stores them, by the
// row's slots (its layout is the table's columns).
void bindRow(bare::Statement& st, const std::vector<db::FieldType>& types, const Values& row, qint64 record)
{
    for (int i = 0; i < int(types.size()); ++i) {
        // Slots count from 0 and SQLite parameters from 1, so slot 0 goes to parameter 1.
        const int k = i + 1;
        // Checked ahead of the null test, so the key comes from the caller whatever the row holds
        // in this slot.
        if (types[size_t(i)] == db::FieldType::AutoInc) {
            st.bindInt(k, record);
            continue;
        }
        if (row.isNullAt(i)) {
            st.bindNull(k);
            continue;
        }
        switch (types[size_t(i)]) {
        // Money is brought to currency precision before it becomes a double; a Number column keeps
        // the calculated value without that step.
        case db::FieldType::Money: st.bindDouble(k, row.numAt(i).toCurrency().toDouble()); break;
        case db::FieldType::Number: st.bindDouble(k, row.numAt(i).toDouble()); break;
        case db::FieldType::Long:
        case db::FieldType::Short:
        // After rounding to a whole number the numerator is the value itself, so 12 is bound as
        // the integer 12. Logical columns take the same path and are stored as integers.
        case db::FieldType::Logical: st.bindInt(k, static_cast<qint64>(row.numAt(i).roundWhole().numerator())); break;
        case db::FieldType::Date: st.bindDate(k, row.dateAt(i)); break;
        default: st.bindText(k, row.textAt(i)); break;
        }
    }
}

// The run's rows computed by the pure engine and written with the C API in one
// transaction; the sum of "27" of the regular rows, to hold against the program's.
double pureRun(const PureInputs& in, TwinTables& t, qint64 konstCopy)
{
    // The period end is the first day of the next month, so a full April has 1 April in "Od" and 1
    // May in "Do".
    const QDate s(kYear, 4, 1), e(kYear, 5, 1);
    double total27 = 0;
    sqlite3* h = t.file.handle();
    // Takes the write lock at once instead of at the first insert, and holds the rows in one
    // transaction, so there is one commit for the whole run.
    bare::exec(h, "BEGIN IMMEDIATE");
    {
        // The statements live in an inner block and go out of scope before the COMMIT.
        bare::Statement row(h, bare::insertOf(QStringLiteral("ObraunStal"), t.rowColumns));
        bare::Statement twin(h, bare::insertOf(QStringLiteral("ObraunStalPoStarom"), t.twinColumns));
        // Goes up only when a regular row is stored, so skipped employees leave no gaps. The
        // old-rules row uses the same number.
        qint64 record = 0;
        for (const EmployeeInput& x : in.employees) {
            if (!payroll::IncludedInRun(x.start, x.end, s, e))
                continue;
            // The layout gives the row one slot per table column in table order, which is what
            // lets bindRow work by position.
            Values r(t.rowLayout);
            for (const char* n : {"144s", "144d", "121s", "121d", "7", "7a"})
                r.set(QString::fromLatin1(n), Num(0));
            r.set(QStringLiteral("Godina"), Num(kYear));
            r.setText(QStringLiteral("Sif zaposlenog"), x.code);
            r.set(QStringLiteral("Mesec"), Num(4));
            // Clips the period to the employment: a start on 10 April gives "Od" 10 April, while a
            // start in 2005 or an invalid one gives 1 April. The end is clipped the same way
            // against 1 May.
            r.setDate(QStringLiteral("Od"), x.start.isValid() && s < x.start ? x.start : s);
            r.setDate(QStringLiteral("Do"), x.end.isValid() && x.end < e ? x.end : e);
            r.setText(QStringLiteral("StrVrsta"), QStringLiteral("Obracun zarada"));
            r.set(QStringLiteral("Int1DeoAkontacija"), Num(1));
            r.set(QStringLiteral("Deo"), Num(1));
            r.setText(QStringLiteral("St"), QStringLiteral("1"));
            r.setDate(QStringLiteral("Datum isplate"), QDate(kYear, 5, 5));
            // Only the number is stored here; the twin writes no constants row of its own.
            r.set(QStringLiteral("IntRecKoeficijent"), Num(static_cast<long long>(konstCopy)));
            payroll::HoursInput hi;
            hi.employmentStart = x.start;
            hi.employmentEnd = x.end;
            // The order matters: index 0 of the weekday hours is "Pon" and index 6 is "Ned".
            static const char* const days[] = {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"};
            for (int i = 0; i < 7; ++i)
                hi.weekday[i] = x.employee.num(QString::fromLatin1(days[i]));
            // Taken from the row after clipping, so the hours cover only the employed part of the
            // month.
            hi.periodStart = r.date(QStringLiteral("Od"));
            hi.periodEnd = r.date(QStringLiteral("Do"));
            // Hours come before the calculation. A false result leaves the employee with neither a
            // regular nor an old-rules row.
            if (!payroll::AttendanceHours(r, hi))
                continue;
            payroll::CalcInput ci;
            ci.activeYear = in.activeYear;
            ci.employee = x.employee;
            ci.konst = in.konst;
            ci.options = in.options;
            ci.newPayrollRun = true;
            payroll::Calculate(r, ci);
            bindRow(row, t.rowTypes, r, ++record);
            row.run();
            // Only regular rows are added, because the program's figure is summed from ObraunStal
            // alone.
            total27 += r.num(QStringLiteral("27")).toDouble();
            // the old-rules twin, from its regular row
            Values o(t.twinLayout);
            // These zeros are replaced by the regular row's values a few lines below, where the
            // same six names are copied.
            for (const char* n : {"144s", "144d", "121s", "121d", "7", "7a"})
                o.set(QString::fromLatin1(n), Num(0));
            o.set(QStringLiteral("Godina"), Num(kYear));
            for (const char* n : {"Sif zaposlenog", "StrVrsta", "St"})
                o.setText(QString::fromLatin1(n), r.text(QString::fromLatin1(n)));
            // Copied by name, not by slot, since the two tables have their own column lists. The
            // copy follows Calculate, so it takes what the regular row holds at that point.
            for (const char* n : {"Mesec", "7a", "Deo", "Int1DeoAkontacija", "7", "121s", "121d", "144s", "144d", "152",
                                  "Prosek3Mes"})
                o.set(QString::fromLatin1(n), r.num(QString::fromLatin1(n)));
            for (const char* n : {"Od", "Do", "Datum isplate"})
                o.setDate(QString::fromLatin1(n), r.date(QString::fromLatin1(n)));
            // The same hours input is used again, so both rows rest on the same period and
            // schedule. If this fails, the regular row already written stays without a twin.
            if (!payroll::AttendanceHours(o, hi))
                continue;
            o.set(QStringLiteral("IntRecKoeficijent"), Num(static_cast<long long>(konstCopy)));
            // Starts from the regular input, so employee, constants and options are identical and
            // only the two flags differ.
            payroll::CalcInput co = ci;
            co.oldRules = true;
            co.newPayrollRun = false;
            payroll::Calculate(o, co);
            bindRow(twin, t.twinTypes, o, record);
            twin.run();
        }
    }
    bare::exec(h, "COMMIT");
    return total27;
}

// The bare delete: each row's deductions, its twin and the row by key, in one transaction.
void pureDelete(TwinTables& t)
{
    sqlite3* h = t.file.handle();
    // The keys are collected first, so no SELECT is still walking ObraunStal while its rows are
    // being deleted.
    std::vector<std::pair<qint64, QString>> keys;
    {
        bare::Statement k(h, QStringLiteral("SELECT \"Record\", \"Sif zaposlenog\" FROM ObraunStal"));
        while (k.next())
            keys.emplace_back(sqlite3_column_int64(k.get(), 0),
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(k.get(), 1))));
    }
    bare::exec(h, "BEGIN IMMEDIATE");
    {
        // pureRun stores nothing in ObraunStalOdb, so this delete matches no rows here; its lookup
        // for each key still counts in the bare time.
        bare::Statement odb(h, QStringLiteral("DELETE FROM ObraunStalOdb WHERE \"RecGla\" = ?"));
        // The old-rules row is found by year, month, part and employee, not by its record number.
        bare::Statement twin(h, QStringLiteral("DELETE FROM ObraunStalPoStarom WHERE \"Godina\" = ? AND \"Mesec\" = 4 AND "
                                               "\"Deo\" = 1 AND \"Sif zaposlenog\" = ?"));
        bare::Statement row(h, QStringLiteral("DELETE FROM ObraunStal WHERE \"Record\" = ?"));
        for (const auto& [rec, code] : keys) {
            odb.bindInt(1, rec);
            odb.run();
            twin.bindInt(1, kYear);
            twin.bindText(2, code);
            twin.run();
            row.bindInt(1, rec);
            row.run();
        }
    }
    bare::exec(h, "COMMIT");
}

// The run and its delete against their twins, in interleaved pairs on one program.
void BM_MonthlyRunAndItsDelete(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<double> runRatio, delRatio, runs, pures, dels, bareDels;
    double diff27 = 0;
    for (auto _ : state) {
        // One program serves all pairs. Each pair deletes the run it made, so the next one can run
        // April again.
        RunProgram p(n);
        db::Database& f = *p.podaci->Firma;
        const PureInputs in = readInputs(p);
        TwinTables twin(f);
        for (int k = 0; k < benchpairs::PairsWanted(); ++k) {
            // Declared outside the two lambdas because the comparison below needs results from
            // both sides, whichever ran first.
            double run = 0, pure = 0, del = 0, bareDel = 0, sum27 = 0, stored = 0;
            const auto ours = [&] {
                run = bare::cpuSeconds([&] { payroll::RunMonthlyPayroll(aprilWhole()); });
                // Has to be read between the run and its delete, since the rows are gone
                // afterwards. It stands outside both timed sections.
                stored = f.scalar(QStringLiteral("select money_sum(\"27\") from ObraunStal")).toDouble();
                del = bare::cpuSeconds([&] { payroll::DeletePayrollRun(*payroll::LatestRun()); });
            };
            const auto theirs = [&] {
                twin.empty();
                // One above the highest Record in Sifrarnici, looked up before the clock starts.
                const qint64 konstCopy = f.scalar(QStringLiteral("select max(\"Record\") from Sifrarnici")).toLongLong() + 1;
                pure = bare::cpuSeconds([&] { sum27 = pureRun(in, twin, konstCopy); });
                bareDel = bare::cpuSeconds([&] { pureDelete(twin); });
            };
            benchpairs::InTurn(k, ours, theirs);
            // Keeps the largest gap of any pair, so one pair that disagrees cannot be hidden by
            // others that agree: gaps of 0, 0.25 and 0 report 0.25.
            diff27 = std::max(diff27, std::abs(stored - sum27));
            runs.push_back(run);
            pures.push_back(pure);
            dels.push_back(del);
            bareDels.push_back(bareDel);
            // The ratio is taken within a pair and the median over the ratios. Runs of 3, 4 and 10
            // against 1, 2 and 2 give ratios 3, 2 and 5, median 3, while dividing the medians
            // would give 2.
            runRatio.push_back(run / pure);
            delRatio.push_back(del / bareDel);
        }
    }
    state.counters["run_cpu_s"] = benchpairs::Median(runs);
    state.counters["pure_cpu_s"] = benchpairs::Median(pures);
    state.counters["run_ratio"] = benchpairs::Median(runRatio);
    // Dereferences the result of max_element, so at least one pair must have run.
    state.counters["run_ratio_max"] = *std::max_element(runRatio.begin(), runRatio.end());
    state.counters["delete_cpu_s"] = benchpairs::Median(dels);
    state.counters["bare_delete_cpu_s"] = benchpairs::Median(bareDels);
    state.counters["delete_ratio"] = benchpairs::Median(delRatio);
    state.counters["sum27_diff"] = diff27;
    // Seconds to milliseconds, then per employee: a median of 2 s for 1,000 employees is 2 ms.
    state.counters["run_ms_per_employee"] = benchpairs::Median(runs) * 1000 / n;
}
// linear: the same ratio at 1,000 and 10,000 employees (one size when RULENDO_PAYROLL_EMPLOYEES is set)
BENCHMARK(BM_MonthlyRunAndItsDelete)
    ->Apply([](benchmark::internal::Benchmark* b) {
        // The Qt call gives 0 for a variable that is unset or not a number, and both cases fall
        // through to the two default sizes.
        if (qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES") > 0)
            b->Arg(qEnvironmentVariableIntValue("RULENDO_PAYROLL_EMPLOYEES"));
        else
            b->Arg(1000)->Arg(10000);
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// "Novi" of the payroll window, shown, with its progress: against the run alone.
void BM_RunFromTheWindow(benchmark::State& state)
{
    const int n = int(state.range(0));
    double windowTime = 0, runTime = 0;
    for (auto _ : state) {
        RunProgram p(n);
        {
            // The window lives in its own block, so it is gone before the direct run is timed and
            // cannot add to that time.
            payroll::TObracunF w;
            w.resize(667, 720);
            w.show();
            QTimer answer;   // the dialog: April, the whole month
            answer.setInterval(5);
            // BitBtn1Click does not return while the dialog is open, so the answer has to come
            // from a timer that fires inside the dialog's own event loop. It must be started
            // before the click.
            QObject::connect(&answer, &QTimer::timeout, [&] {
                // Until the dialog is the active modal widget the cast gives null and the timer
                // simply tries again 5 ms later; that wait is part of the window's time.
                if (auto* d = qobject_cast<TNovObraF*>(QApplication::activeModalWidget())) {
                    answer.stop();
                    d->ComboBox1->setCurrentIndex(4);
                    // Called before index 2 is chosen in ComboBox2, so nothing the month's handler
                    // does to that list can undo the choice.
                    d->ComboBox1Change();
                    d->ComboBox2->setCurrentIndex(2);
                    d->BitBtn1->click();
                }
            });
            answer.start();
            windowTime = seconds([&] { w.BitBtn1Click(); });
        }
        // The window's run is removed first, so the direct run below has the same April still to
        // calculate.
        payroll::DeletePayrollRun(*payroll::LatestRun());
        runTime = seconds([&] { payroll::RunMonthlyPayroll(aprilWhole()); });
    }
    state.counters["window_s"] = windowTime;
    state.counters["run_s"] = runTime;
    state.counters["window_ratio"] = windowTime / runTime;
}
BENCHMARK(BM_RunFromTheWindow)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// The run and its delete with a loan for every employee while the loan
// window's list is open: the list is read again once per write, not once
// per instalment stored or given back.
void BM_RunWithALoanEachAndTheLoanListOpen(benchmark::State& state)
{
    const int n = int(state.range(0));
    double runTime = 0, delTime = 0;
    int reads = 0;
    for (auto _ : state) {
        RunProgram p(n);
        db::Database& f = *p.podaci->Firma;
        db::inTransaction(f, [&] {
            // The employee code is the number padded to five digits, so 7 becomes 00007. Each loan
            // starts with the full 1,200 owed and 12 of 12 instalments left.
            for (int i = 1; i <= n; ++i)
                f.exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
                                      "\"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", "
                                      "\"Trenutni_kurs_cur\", \"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", "
                                      "\"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values (:c, 'B1', 'K', 1200, "
                                      "1200, 1, 12, 12, 'oba dela', '2024-01-01', 'Neto zarada')"),
                       {{QStringLiteral("c"), QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'))}});
        });
        db::Table& loans = *hr::ZaposleniDM()->Kadr_Zapo_Kred;
        // Opened after the loans are stored and before the counter is attached, so the first read
        // of the list is not counted.
        if (!loans.active())
            loans.open();
        loans.afterRefresh = [&reads](db::Dataset&) { ++reads; };
        runTime = seconds([&] { payroll::RunMonthlyPayroll(aprilWhole()); });
        delTime = seconds([&] { payroll::DeletePayrollRun(*payroll::LatestRun()); });
        // The hook refers to the local counter, so it must not stay on the dataset after this
        // function ends.
        loans.afterRefresh = nullptr;
    }
    state.counters["run_s"] = runTime;
    state.counters["delete_s"] = delTime;
    // Run and delete are counted together in one figure.
    state.counters["loan_list_reads"] = reads;
}
BENCHMARK(BM_RunWithALoanEachAndTheLoanListOpen)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

// The BENCHMARK lines register themselves during static initialisation, before main starts.
int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] {});
}
