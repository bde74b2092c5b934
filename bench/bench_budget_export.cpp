// The budget export over a salary run of 10,000 employees (20 banks, union
// dues for every employee, a loan for every tenth): the salary payment request
// written and its row marked, against its bare twin, the SQLite C API running
// the same grouped statements and marking the row in one transaction, then
// writing the same bytes (made once beforehand) to a temporary file renamed
// into place; and the salary commitment and payment previews against the same
// grouped statements bare (the recap's with the engine's sum) and the workbook
// layer writing the same cells.
#include <sqlite3.h>
#include <cstdio>
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include "Pairs.h"
#include "assets/AssetsSubsystem.h"
#include "ledger/LedgerSubsystem.h"
#include "PayrollProgram.h"
#include "budget_export/IsibSeries.h"
#include "budget_export/IsibText.h"
#include "budget_export/PayrollRequests.h"
#include "budget_export/Previews.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "shell/IsibRegister.h"

namespace {

// Employees are numbered from 0 here, so the codes run from 00000 to 09999.
constexpr int kEmployees = 10000;
using namespace budget_export;

// One data set for the six benchmarks of this program, built once because the fill is slow. It
// holds the program's databases, bare connections to the same files, and the bytes and cells the
// bare sides write, prepared beforehand. The benchmarks leave the payment request as they found
// it, unwritten, so that they can follow one another.
struct Env {
    bench::PayrollProgram program{[] {
        shell::RegisterIsibTables();
        ledger::LedgerSubsystem().declareTables();   // the posting accounts of the options
        assets::AssetsSubsystem().declareTables();
    }};
    shell::RequestIds ids;
    // Connections of the bare side, apart from the program's own, so its statements do not pass
    // through the program's database layer.
    sqlite3* firma = nullptr;
    sqlite3* godina = nullptr;
    QByteArray bytes;
    QList<QStringList> payRows, comRows;
    BatchValues values;

    Env()
    {
        TPodaciF& p = *program.podaci;
        // Gives the 39 posting account options distinct values, from "411" for the first to "4139"
        // for the last.
        for (int i = 1; i <= 39; ++i)
            p.SetOption(QStringLiteral("Konto%1").arg(i), QStringLiteral("41%1").arg(i));
        db::Database& f = *p.Firma;
        db::inTransaction(f, [&] {
            for (int b = 0; b < 20; ++b)
                p.Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") values "
                                              "('Banke', :s, :n, '160-1-11')"),
                               {{QStringLiteral("s"), QStringLiteral("B%1").arg(b)},
                                {QStringLiteral("n"), QStringLiteral("Banka Šabac %1").arg(b)}});
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Mesec\", \"Godina\", \"Racun1\") values "
                                  "('Konstante', '104', 4, 2024, '840-4848-37')"));
            // Spread over the 20 banks by i % 20, so each bank has 500 employees. The amounts are
            // the same for everybody: a net of 58000.5 + 700 makes 58700.5 each.
            for (int i = 0; i < kEmployees; ++i) {
                const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"Sifra banke\") "
                                      "values ('stalno zaposlen', :s, :i, :p, :b)"),
                       {{QStringLiteral("s"), code}, {QStringLiteral("i"), QStringLiteral("Đorđe %1").arg(i)},
                        {QStringLiteral("p"), QStringLiteral("Petrović")}, {QStringLiteral("b"), QStringLiteral("B%1").arg(i % 20)}});
                f.exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", "
                                      "\"Int1DeoAkontacija\", \"ZarKorB\", \"ZarKorSO\", \"12B\", \"Budzet_Porez_cur\", \"PIO_B\", "
                                      "\"Zdrav_B\", \"Zapo_B\", \"DblPIO_BPosl\", \"DblZapo_BPosl\", \"Budzet_Neto_cur\", "
                                      "\"Sopst_Neto_cur\") values (:s, 2024, 4, 1, 1, 80000.125, 1000, 4000, 6500, 11200, 4120, "
                                      "600, 8000, 600, 58000.5, 700)"),
                       {{QStringLiteral("s"), code}});
                // Read before the deductions are inserted, since those inserts would replace the
                // last row number they need to refer to.
                const qint64 rec = f.lastInsertRowId();
                // Name, account and union code are the same in each row, so the grouped statement
                // folds 10,000 dues of 500 into one payment of 5,000,000.
                f.exec(QStringLiteral("insert into ObraunStalOdb (\"RecGla\", \"Iznos\", \"Opis\", \"sindikat\", "
                                      "\"Banka_Uplatni_Racun_str\", \"Sindikat_Sifra_str\") values (:r, 500, 'Sindikat', 1, "
                                      "'200-1-1', 'S1')"),
                       {{QStringLiteral("r"), rec}});
                // Employees 0, 10, 20 and so on get a loan, 1,000 in total. Each has its own loan
                // number, so grouping by number does not merge them.
                if (i % 10 == 0)
                    f.exec(QStringLiteral("insert into ObraunStalOdb (\"RecGla\", \"Iznos\", \"Opis\", \"sindikat\", "
                                          "\"blnMereVlade\", \"Banka_Sifra_str\", \"Banka_Uplatni_Racun_str\", "
                                          "\"Banka_Broj_kredita\") values (:r, 3000, 'Kredit', 0, 0, 'B3', '300-2-2', :k)"),
                           {{QStringLiteral("r"), rec}, {QStringLiteral("k"), QStringLiteral("K-%1").arg(i)}});
            }
        });
        // Year, month and part have to agree with the payroll rows above and with the figures
        // written into the bare statements.
        shell::RequestSource s;
        s.moduleType = 1;
        s.year = 2024;
        s.month = 4;
        s.part = 1;
        s.parts = 1;
        // The bare statements name the commitment as Id 1 and the payment as Id 2, so these have
        // to be the first two rows of the register.
        ids = shell::AddRequests(*p.Godina, s);
        // The commitment counts as written, under batch 000001, before any payment is made. The
        // bare side reads this batch number, and the prepared payment cells begin with it.
        p.Godina->exec(QStringLiteral("update XmlExportIsib set \"BatchId\" = '000001', \"Generated\" = 1 where \"Id\" = :i"),
                       {{QStringLiteral("i"), ids.commitment}});
        values.date = QDate(2024, 3, 15);
        values.bop = QStringLiteral("97-1234");
        values.source = QStringLiteral("01");
        values.batch = QStringLiteral("2");
        // Opened for reading and writing but without the create flag, so a wrong path fails
        // instead of making an empty file. SQLite expects the path in UTF-8. Without its mutex a
        // connection must stay with one thread at a time.
        sqlite3_open_v2(p.Firma->filePath().toUtf8().constData(), &firma, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_open_v2(p.Godina->filePath().toUtf8().constData(), &godina, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // The year's file is the one the bare side writes to, and the program has it open as well,
        // so a lock is waited for up to ten seconds instead of failing at once.
        sqlite3_busy_timeout(godina, 10000);
        // what the bare side writes: the layer's file and the previews' cells
        writePayment(file("made.XML"));
        bytes = read(file("made.XML"));
        // Writing the file marked the payment as done; this takes the mark back, so the first
        // measured pass starts from an unwritten request.
        reset();
        const ExportContext c = context();
        const RegisterRow row = *ReadRow(*p.Godina, ids.payment);
        int n = 0;
        for (const PaymentLine& l : PayrollPayments(c, row, values.bop))
            payRows << QStringList{QStringLiteral("000001"), QString::number(++n), c.orgCode, c.functionCode, l.expense,
                                   l.liability, values.source, values.subSource, AmountText(l.amount), l.previewPayee,
                                   l.account, l.code, l.previewModel, l.reference, QStringLiteral("15.03.2024")};
        const RegisterRow com = *ReadRow(*p.Godina, ids.commitment);
        // Line numbers start again at 1 for the commitment's rows.
        n = 0;
        // An amount goes into one of two neighbouring columns and leaves the other empty: the
        // second if the line is a liability, the first if not.
        for (const CommitmentLine& l : PayrollCommitmentLines(c, com).lines)
            comRows << QStringList{QStringLiteral("000002"), QString::number(++n), c.orgCode, c.functionCode, values.source,
                                   values.subSource, values.program, values.project, l.account,
                                   l.liability ? QString() : AmountText(l.amount), l.liability ? AmountText(l.amount) : QString(),
                                   QStringLiteral("15.03.2024")};
        std::fprintf(stderr, "payment request: %d payments, %lld bytes\n", int(payRows.size()), (long long)bytes.size());
    }
    // The body runs before the members are destroyed, so the bare connections are closed while the
    // program and its temporary directory still exist.
    ~Env()
    {
        sqlite3_close(firma);
        sqlite3_close(godina);
    }
    // The callback answers the question for batch values with the prepared ones, so nobody has to
    // be asked. The fixed day makes the result independent of when the benchmark runs, and the
    // bare side searches for the same date.
    ExportContext context()
    {
        ExportContext c = ContextOf(*program.podaci, [this](const BatchRequest&) { return std::optional<BatchValues>(values); });
        c.today = QDate(2024, 3, 16);
        return c;
    }
    QString file(const char* name) const { return program.dir.filePath(QString::fromLatin1(name)); }
    // Gives an empty array if the file cannot be opened, which shows as 0 bytes in the line the
    // constructor prints.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writePayment(const QString& path)
    {
        ui::ScriptedInteraction s;
        ui::ScopedInteraction scope(s);
        // The answer has to be queued before the export starts, as it stands in for the user
        // giving the file's name. The scripted interaction is in force until this method returns.
        s.text(path);
        WritePayrollPayment(context(), Salaries, {QStringLiteral("ID=%1, x").arg(ids.payment)});
    }
    void reset() { ResetRequest(*program.podaci->Godina, ids.payment); }
};

// Benchmark functions receive nothing but their state, so they reach the shared data through this
// pointer. It does not own it; main sets it before the runs and clears it afterwards.
Env* g_env = nullptr;

void BM_SalaryPayment(benchmark::State& state)
{
    for (auto _ : state) {
        g_env->writePayment(g_env->file("pay.XML"));
        // The reset is needed, or the next pass would meet a request already marked as written,
        // but it is not part of the export and so is not timed.
        state.PauseTiming();
        g_env->reset();
        state.ResumeTiming();
    }
}

// Steps a statement to its end, reading every column of every row.
void stepAll(sqlite3* h, const char* sql, const std::function<void(sqlite3_stmt*)>& bind = {})
{
    // If the statement does not prepare, st stays null: the message goes to stderr, the loop reads
    // no rows and finalizing null does nothing.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(h));
    if (bind)
        bind(st);
    // Asking for each column as text makes SQLite produce the value, and DoNotOptimize keeps the
    // compiler from dropping the read, so the cost of fetching is included.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            benchmark::DoNotOptimize(sqlite3_column_text(st, i));
    sqlite3_finalize(st);
}

// The grouped statements of the salary payments, bare (the payment request
// and its preview both run them).
void paymentStatementsBare()
{
    // The first statement gives 10,000 groups, as the first names are distinct. coalesce keeps a
    // missing part of the net from turning the whole sum into NULL.
    sqlite3* f = g_env->firma;
    stepAll(f, "select z.\"Sifra banke\", z.\"Ime\", z.\"Prezime\", sum((coalesce(s.\"Budzet_Neto_cur\", 0) + "
               "coalesce(s.\"Sopst_Neto_cur\", 0)) * s.\"Int1DeoAkontacija\") from ObraunStal s join Zaposleni z on "
               "z.\"Sifra\" = s.\"Sif zaposlenog\" where s.\"Godina\" = 2024 and s.\"Mesec\" = 4 and "
               "lower(z.\"Status\") = 'stalno zaposlen' group by 1, 2, 3 order by 1, 2, 3");
    for (int b = 0; b < 20; ++b)
        stepAll(g_env->godina == nullptr ? f : f, "select \"Naziv\", \"Racun1\" from Sifrarnici where \"Sifrarnik\" = 'Banke' "
                                                  "and \"Sifra\" = ?", [b](sqlite3_stmt* st) {
            const QByteArray code = QByteArray("B") + QByteArray::number(b);
            // The code lives only until this lambda returns, which is before the statement is
            // stepped, so SQLite is told to make its own copy.
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
        });
    stepAll(f, "select sum(\"Budzet_Porez_cur\"), sum(\"PIO_B\"), sum(\"Zdrav_B\"), sum(\"Zapo_B\"), sum(\"DblPIO_BPosl\"), "
               "sum(\"DblZapo_BPosl\") from ObraunStal where \"Godina\" = 2024 and \"Mesec\" = 4 and \"Deo\" = 1");
    stepAll(f, "select \"Racun1\" from Sifrarnici where \"Sifrarnik\" = 'Konstante' and \"Mesec\" = 4 and \"Godina\" = 2024");
    stepAll(f, "select o.\"Opis\", o.\"Banka_Uplatni_Racun_str\", o.\"Sindikat_Sifra_str\", sum(o.\"Iznos\") from "
               "ObraunStalOdb o where o.\"sindikat\" = 1 and o.\"RecGla\" in (select \"Record\" from ObraunStal where "
               "\"Godina\" = 2024 and \"Mesec\" = 4 and \"Deo\" = 1) group by 1, 2, 3 order by 1, 2, 3");
    // "is not 1" keeps rows with NULL as well as those with 0; a plain <> 1 would drop the NULL
    // ones.
    stepAll(f, "select o.\"Banka_Sifra_str\", o.\"Banka_Uplatni_Racun_str\", o.\"Banka_Broj_kredita\", sum(o.\"Iznos\") "
               "from ObraunStalOdb o where o.\"sindikat\" is not 1 and o.\"blnMereVlade\" is not 1 and o.\"RecGla\" in "
               "(select \"Record\" from ObraunStal where \"Godina\" = 2024 and \"Mesec\" = 4 and \"Deo\" = 1) "
               "group by 1, 2, 3 order by 1, 2, 3");
}

void BM_SalaryPaymentBare(benchmark::State& state)
{
    const QString path = g_env->file("bare.XML");
    for (auto _ : state) {
        paymentStatementsBare();
        sqlite3* g = g_env->godina;
        // The write lock is taken before the highest number of the day is read, so no other
        // connection can write to the register between that read and the update.
        sqlite3_exec(g, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        stepAll(g, "select max(\"DateNumber\") from XmlExportIsib where \"DocType\" = 2 and \"DateCreated\" = '2024-03-16' "
                   "and \"ModuleType\" in (1, 5, 6)");
        stepAll(g, "select \"BatchId\" from XmlExportIsib where \"Id\" = 1");
        // The temporary file lies beside its target, so the rename stays within one file system
        // and puts the finished file in place in one step.
        const QByteArray tmp = (path + QStringLiteral(".tmp")).toLocal8Bit();
        FILE* out = std::fopen(tmp.constData(), "wb");
        std::fwrite(g_env->bytes.constData(), 1, size_t(g_env->bytes.size()), out);
        std::fclose(out);
        sqlite3_exec(g, "update XmlExportIsib set \"BatchId\" = '000001', \"Generated\" = 1, \"DateNumber\" = 1 where \"Id\" = 2; "
                        "insert into XmlExportIsibExternalIds (\"DocType\", \"ExternalId\", \"XmlExportIsibId\") values "
                        "(2, '000001', 2)",
                     nullptr, nullptr, nullptr);
        // Renamed before the COMMIT, so the request becomes marked for other connections only
        // after the file step.
        std::rename(tmp.constData(), path.toLocal8Bit().constData());
        sqlite3_exec(g, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        // Takes back the mark and the external number outside the measured time, so the next pass
        // inserts and updates the same rows again.
        sqlite3_exec(g, "delete from XmlExportIsibExternalIds where \"XmlExportIsibId\" = 2; update XmlExportIsib set "
                        "\"Generated\" = 0, \"BatchId\" = null where \"Id\" = 2",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
}

void BM_PaymentPreview(benchmark::State& state)
{
    for (auto _ : state)
        PreviewPayment(g_env->context(), Salaries, QStringLiteral("ID=%1, x").arg(g_env->ids.payment));
}

void BM_CommitmentPreview(benchmark::State& state)
{
    for (auto _ : state)
        PreviewCommitment(g_env->context(), Salaries, QStringLiteral("ID=%1, x").arg(g_env->ids.commitment));
}

// Row 1 holds the titles and the data begin in row 2, so rows[0] goes to r + 2 = 2. Rows and
// columns of the sheet count from 1, the lists from 0.
void bareSheet(const QList<QStringList>& rows, const QStringList& titles, const QString& path)
{
    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    s.setName(QStringLiteral("12345_BE_PAY_20240316_000001_01"));
    // "@" is the spreadsheet's text format, which keeps codes with leading zeros and long account
    // numbers as they are written.
    for (int c = 1; c <= 14; ++c)
        s.setColumnNumberFormat(c, QStringLiteral("@"));
    for (int c = 0; c < titles.size(); ++c)
        s.setText(1, c + 1, titles[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            s.setText(r + 2, c + 1, rows[r][c]);
    wb.save(path);
}

void BM_PaymentPreviewBare(benchmark::State& state)
{
    // Fifteen titles in the order of the cells that Env puts into payRows; a column moved in one
    // has to be moved in the other.
    const QStringList titles{"PARAM", "LINIJA", "ORG", "FUNKC", "KONTO", "KONTO1", "IZVOR", "PODIZVOR", "IZNOS", "NAZIV",
                             "ZIRO RACUN", "SIFRA", "MOD", "POZIV", "DATUM"};
    for (auto _ : state) {
        paymentStatementsBare();
        bareSheet(g_env->payRows, titles, g_env->file("pay-bare.xlsx"));
    }
}

void BM_CommitmentPreviewBare(benchmark::State& state)
{
    // Twelve titles, matching the cells of comRows, with the two amount columns next to each
    // other.
    const QStringList titles{"PARAM", "LINIJA", "ORG", "FUNKC", "IZVOR", "PODIZVOR", "PROGRAM", "PROJEKAT", "KONTO",
                             "IZNOS DUGUJE", "IZNOS POTRAZUJE", "DATUM"};
    // the program's recap statement with the engine's own sum and lower
    const QByteArray recap = SalaryRecapStatement(true)
                                 .replace(QStringLiteral("money_sum("), QStringLiteral("sum("))
                                 .replace(QStringLiteral("sr_lower("), QStringLiteral("lower("))
                                 .toUtf8();
    for (auto _ : state) {
        // The text was changed once before the loop, because this connection has no money_sum or
        // sr_lower registered and the statement would not prepare with them.
        stepAll(g_env->firma, recap.constData(), [](sqlite3_stmt* st) {
            // Bound by name, so the order of the parameters in the recap does not matter. The
            // names have to occur in it, though: an unknown name gives index 0, which SQLite
            // rejects, and the real parameter would stay NULL.
            sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":g"), 2024);
            sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":m"), 4);
            sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, ":p"), 1);
        });
        bareSheet(g_env->comRows, titles, g_env->file("com-bare.xlsx"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Set before Env, whose constructor already runs an export, and before the previews, so that
    // no workbook is opened on the screen during the measurement.
    workbook::setOpenForUser(false);
    Env env;
    g_env = &env;
    // Each entry sets a benchmark beside its bare twin, by name and function.
    benchpairs::Run({{"BM_SalaryPayment", BM_SalaryPayment, "BM_SalaryPaymentBare", BM_SalaryPaymentBare, 2.0, 3},
                     {"BM_PaymentPreview", BM_PaymentPreview, "BM_PaymentPreviewBare", BM_PaymentPreviewBare, 1.5, 3},
                     {"BM_CommitmentPreview", BM_CommitmentPreview, "BM_CommitmentPreviewBare", BM_CommitmentPreviewBare,
                      1.5, 3}});
    benchmark::Shutdown();
    // Cleared while env still exists; env itself is destroyed when main returns.
    g_env = nullptr;
    return 0;
}
