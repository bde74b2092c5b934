// The PPP-PO data of a year of 10,000 employees (twelve payroll rows each, one in
// ten with a maternity line, one in seven with a sick-leave line, one in five
// with another payment) and 2,000 persons under contract (three author-fee
// lines each), in pairs (bench/Pairs.h):
// - the fill (every row of the year into PPP_PD, in one write) against its bare
//   twin: the same grouped statements through the SQLite C API on the same files
//   (the firm's with the year attached, money_sum made for it), every column of
//   every row read, and the same rows inserted with one prepared statement,
//   delete and rows in one transaction;
// - the certificates of the 10,000 employees laid out and written as PDF against
//   drawing the same texts straight onto a QPdfWriter, a page per person;
// - the returns' queries read as their readers read them (the certificates'
//   lines of every person, the yearly PPP list, the M4 figures) against the
//   same sums read with the SQLite C API in one statement each.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include "Pairs.h"
#include "bench/PayrollProgram.h"
#include "contracts/ContractsSubsystem.h"
#include "payroll/PayrollDM.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/ApplicationInteraction.h"
#include "payroll_reports/ReturnQueries.h"
#include "returns/M4Workbook.h"
#include "returns/PppPoCertificates.h"
#include "returns/PppPoFill.h"
#include "returns/ReturnsSubsystem.h"
#include "shell/PodaciF.h"

namespace {

// The data, the fill, the certificates and the M4 figures all take their year from here.
// BM_PppListBare spells its date bounds out as literals for 2024, so another year has to be
// carried into that statement by hand.
constexpr int kYear = bench::kPayrollYear;

// An unset or non-numeric variable reads as 0, and 0 or less gives the full 10,000. The persons
// under contract follow as a fifth of the number, so a value of 500 gives 100 of them.
int employees()
{
    const int n = qEnvironmentVariableIntValue("RULENDO_PPPPO_EMPLOYEES");
    return n > 0 ? n : 10000;
}

// Members are built in the order they stand: the two subsystems come before payroll because the
// lambda handed to payroll calls declareTables on them. Moving payroll up would let the lambda
// reach objects that are not built yet.
struct Program {
    returns::ReturnsSubsystem returns;
    contracts::ContractsSubsystem contracts;
    bench::PayrollProgram payroll{[this] {
        returns.declareTables();
        contracts.declareTables();
    }};
    QTemporaryDir out;

    // Fills both databases for n employees and n / 5 persons under contract, with values computed
    // from the loop counters alone. Two runs of the same size therefore measure the same rows.
    explicit Program(int n)
    {
        TPodaciF& p = *payroll.podaci;
        db::Database& f = *p.Firma;
        db::Database& g = *p.Godina;
        // One transaction holds all the firm's inserts. Without it SQLite would commit each of the
        // well over 100,000 statements separately and the preparation would take far longer.
        db::inTransaction(f, [&] {
            // The benefit lines further down name these two heads as 1 (maternity) and 2 (sick
            // leave). That rests on the table being empty before and on this order of the two
            // value lists.
            f.exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"StrVrsta\", \"IntMesec\", \"IntGodina\", "
                                  "\"DatDatum_Isplate\") values ('Porodiljsko bolovanja', 4, :g, :d), "
                                  "('Bolovanja preko 30 dana', 4, :g, :d)"),
                   {{QStringLiteral("g"), kYear}, {QStringLiteral("d"), QDate(kYear, 5, 5)}});
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Mesec\", \"Godina\", \"StrOVPPor\", "
                                  "\"StrOVPBolPeko30\") values ('Konstante', 901, 1, :g, '105', '106')"),
                   {{QStringLiteral("g"), kYear}});
            // Every amount is a share of the one bound base :b. A base of 40037.25 gives
            // 2061.918375 in "Zdrav", more decimals than the four that moneySumStep keeps, so
            // rounding is part of the measured work.
            const QString row = QStringLiteral(
                "insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", \"Datum isplate\", "
                "\"OsnovicaDoprinosi\", \"OsnovicaPorez\", \"23\", \"PIO\", \"DblPIOPosl\", \"Zdrav\", \"Zapo\", \"DblZapoPosl\") "
                "values (:s, :g, :m, 1, '1', :d, :b, :b * 0.7, :b * 0.07, :b * 0.14, :b * 0.1, :b * 0.0515, :b * 0.0075, 0)");
            const QString line = QStringLiteral(
                "insert into ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", \"StrSifra_Zaposlenog\", \"Bruto\", "
                "\"OsnovicaPorez\", \"Porez\", \"OsnovicaDoprinosi\", \"PIO\", \"PIOPoslo\", \"Zdrav\", \"Zapo\", \"ZapoPoslo\") "
                "values (:h, :s, 20000, 18000, 1800, 20000, 2800, 2000, 1030, 150, 150)");
            for (int i = 1; i <= n; ++i) {
                // The number is padded to five digits: employee 42 has the code 00042 and the
                // personal number 0101990700042, 13 characters long. Above 99999 both grow by a
                // digit.
                const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                      "\"Sifra opstine\", \"Kucna adresa\", \"PB\", \"MestoSt\") values ('stalno zaposlen', "
                                      ":s, 'Ime', :p, :j, '70106', 'Ulica 1', '11000', 'Beograd')"),
                       {{QStringLiteral("s"), code}, {QStringLiteral("p"), QStringLiteral("Prezime %1").arg(i)},
                        {QStringLiteral("j"), QStringLiteral("01019907%1").arg(i, 5, 10, QLatin1Char('0'))}});
                // All twelve rows of an employee share one base, between 40000.25 and 59999.25.
                // For employee 1000 it is 40000 + 37000 % 20000 + 0.25 = 57000.25. Since 37 and
                // 20000 have no common factor, no base repeats within 20,000 employees.
                for (int m = 1; m <= 12; ++m)
                    f.exec(row, {{QStringLiteral("s"), code}, {QStringLiteral("g"), kYear}, {QStringLiteral("m"), m},
                                 {QStringLiteral("d"), QDate(kYear, m, 10)},
                                 {QStringLiteral("b"), 40000.0 + (i * 37) % 20000 + 0.25}});
                // The three extras overlap: every tenth employee is also a fifth one, and employee
                // 70 gets the maternity line, the sick-leave line and the other payment. The
                // queries thus meet persons with several kinds of income at once.
                if (i % 10 == 0)
                    f.exec(line, {{QStringLiteral("h"), 1}, {QStringLiteral("s"), code}});
                if (i % 7 == 0)
                    f.exec(line, {{QStringLiteral("h"), 2}, {QStringLiteral("s"), code}});
                if (i % 5 == 0)
                    f.exec(QStringLiteral("insert into OstalaPrimanjaStalnoZaposlenih (\"StrSifra_Zaposlenog\", "
                                          "\"DatDatum_isplate\", \"CurBruto_prihod\", \"CurPriznati_troskovi\", \"CurBruto\", "
                                          "\"CurPorez\", \"CurPIO\", \"CurZdr\", \"CurZapo\", \"CurPIOPosl\", \"CurZdrPosl\", "
                                          "\"CurZapoPosl\", \"StrSVP\") values (:s, :d, 1200, 200, 1000, 100, 140, 51.5, 7.5, "
                                          "110, 51.5, 7.5, '101110000')"),
                           {{QStringLiteral("s"), code}, {QStringLiteral("d"), QDate(kYear, 7, 1)}});
            }
            // Persons under contract share the Zaposleni table with the staff and are told apart
            // by the status 'autor', the code prefix A and a personal number starting with 0202.
            // The address columns are left out here, so readers have to cope with what the table
            // holds without them.
            for (int i = 1; i <= n / 5; ++i)
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"JMBG\", "
                                      "\"StrPPP_VrstaPrimaocaSifra\") values ('autor', :s, 'Autor', :p, :j, '02')"),
                       {{QStringLiteral("s"), QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'))},
                        {QStringLiteral("p"), QStringLiteral("Autor %1").arg(i)},
                        {QStringLiteral("j"), QStringLiteral("02029907%1").arg(i, 5, 10, QLatin1Char('0'))}});
        });
        // The contract data goes to the year's database, a separate file with its own transaction.
        // One head per month is written first, numbered 1 to 12 and paid on the 20th, and the
        // lines refer to it by that number.
        db::inTransaction(g, [&] {
            for (int h = 1; h <= 12; ++h)
                g.exec(QStringLiteral("insert into ugovoriGl (\"VrstaUgovora\", \"Broj obracuna\", \"Datum isplate\") "
                                      "values ('autor', :b, :d)"),
                       {{QStringLiteral("b"), h}, {QStringLiteral("d"), QDate(kYear, h, 20)}});
            // The three lines of a person fall into consecutive months that wrap at the year's
            // end: person 10 gets the heads 11, 12 and 1. The document number i * 3 + k never
            // repeats, as person 1 has 3 to 5 and person 2 has 6 to 8.
            for (int i = 1; i <= n / 5; ++i)
                for (int k = 0; k < 3; ++k)
                    g.exec(QStringLiteral("insert into ugovoriStavke (\"VrstaUgovora\", \"Broj obracuna\", \"Broj Dokumenta\", "
                                          "\"Broj ugovora\", \"Iznos\", \"Sifra zaposlenog\", \"Bruto\", \"Oporezivi prihod\", "
                                          "\"Porez dohodak\", \"Doprinos PIO\", \"PorezUsluge\") values ('autor', :b, :n, 'U', "
                                          "10000, :s, 10000, 8000, 1600, 2000, 824)"),
                           {{QStringLiteral("b"), 1 + (i + k) % 12}, {QStringLiteral("n"), i * 3 + k},
                            {QStringLiteral("s"), QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'))}});
        });
        payroll.modules.push_back(std::make_unique<payroll_reports::TReturnQueriesDM>(p));
    }
    TPodaciF& podaci() { return *payroll.podaci; }
};

// Held by pointer because it must be built after the QApplication and released before it ends. The
// benchmarks dereference it unchecked, so prepare has to run before any of them.
std::unique_ptr<Program> g_program;

const returns::ContractElements kElements{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("303")};

// Each round writes the whole year again from unchanged source rows. Passing the row count to
// DoNotOptimize keeps the result in use.
void BM_Fill(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(returns::FillPppPo(g_program->podaci(), kYear, kElements).total());
}

// Adds up in whole ten-thousandths, so a sum of many amounts collects no binary fraction error:
// 0.1 and 0.2 become 1000 and 2000 and give exactly 3000. Nulls are passed over, as SQL's own sum
// does.
void moneySumStep(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (sqlite3_value_type(v[0]) == SQLITE_NULL)
        return;
    // SQLite hands out this block zeroed on the first call for a group and returns the same block
    // on later calls, so neither number needs an initial value. The first is the sum, the second
    // tells that a value was seen.
    auto* acc = static_cast<sqlite3_int64*>(sqlite3_aggregate_context(ctx, 2 * sizeof(sqlite3_int64)));
    // Each value is rounded before it is added, not the total at the end: 2061.918375 counts as
    // 20619184.
    acc[0] += std::llround(sqlite3_value_double(v[0]) * 10000.0);
    acc[1] = 1;
}
void moneySumFinal(sqlite3_context* ctx)
{
    // Size 0 asks for the existing block without making one, so a group whose values were all null
    // yields a null pointer here. Such a group results in null, not in 0.
    auto* acc = static_cast<sqlite3_int64*>(sqlite3_aggregate_context(ctx, 0));
    if (!acc || !acc[1])
        sqlite3_result_null(ctx);
    else
        sqlite3_result_double(ctx, double(acc[0]) / 10000.0);
}

// Carries one text column from a row of the select to a parameter of the insert. A null stays null
// instead of turning into an empty text.
void bindText(sqlite3_stmt* st, int i, sqlite3_stmt* from, int col)
{
    // The column's text belongs to the source statement and lasts only until that statement is
    // stepped or reset. SQLITE_TRANSIENT makes SQLite take its own copy at once.
    if (sqlite3_column_type(from, col) == SQLITE_NULL)
        sqlite3_bind_null(st, i);
    else
        sqlite3_bind_text(st, i, reinterpret_cast<const char*>(sqlite3_column_text(from, col)), -1, SQLITE_TRANSIENT);
}

// Opening, attaching and preparing happen before the loop and are not timed. A round covers the
// transaction with its delete, the five selects and an insert per row read.
void BM_FillBare(benchmark::State& state)
{
    TPodaciF& p = g_program->podaci();
    sqlite3* db = nullptr;
    sqlite3_open_v2(qPrintable(p.Firma->filePath()), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The program keeps its own connections to the same files. The timeout lets this one wait up
    // to ten seconds for a lock instead of failing at once.
    sqlite3_busy_timeout(db, 10000);
    // A function registered with SQLite belongs to one connection, so money_sum has to be made
    // again here. It must exist before the statements are prepared, because a statement naming an
    // unknown function does not compile.
    sqlite3_create_function(db, "money_sum", 1, SQLITE_UTF8, nullptr, nullptr, moneySumStep, moneySumFinal);
    // the year under the alias the fill's statements name
    const QString alias = payroll::YearAttached::Alias();
    // The attach also has to come before the prepares, since table names under the alias are
    // resolved when a statement is compiled.
    sqlite3_exec(db, qPrintable(QStringLiteral("attach database '%1' as %2").arg(p.Godina->filePath(), alias)), nullptr,
                 nullptr, nullptr);
    // The texts come from the functions of the fill's own module, so a change to these queries
    // reaches the twin without an edit here.
    const QList<QByteArray> sqls{returns::PppPoSalarySql().toUtf8(), returns::PppPoBenefitSql().toUtf8(),
                                 returns::PppPoContractSql(false).toUtf8(), returns::PppPoContractSql(true).toUtf8(),
                                 returns::PppPoOtherPaymentSql().toUtf8()};
    std::vector<sqlite3_stmt*> selects;
    for (const QByteArray& s : sqls) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, s.constData(), -1, &st, nullptr);
        selects.push_back(st);
    }
    sqlite3_stmt* insert = nullptr;
    // The alias is the only part put in as text, because a schema name cannot be bound. Sixteen
    // columns stand against sixteen question marks, and the parameter numbers in the loop below
    // follow this column order.
    sqlite3_prepare_v2(db, qPrintable(QStringLiteral("insert into %1.\"PPP_PD\" (\"StrIdentifikacijaLica\", \"StrPrezime\", "
                                                     "\"StrIme\", \"StrPrebivaliste\", \"StrSifraVrstaPrimanja\", \"DblBruto\", "
                                                     "\"DblOsnPorez\", \"DblPorez\", \"DblPIO\", \"DblZdr\", \"DblZapo\", "
                                                     "\"IntVrsta\", \"DblPIOPosl\", \"DblZdrPosl\", \"DblZapoPosl\", "
                                                     "\"DblPorOlaksice\") values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                                          .arg(alias)),
                       -1, &insert, nullptr);
    // A failed prepare leaves its pointer null, so one pass over the list catches a failure in any
    // select or in the insert before anything is timed.
    for (sqlite3_stmt* s : selects)
        if (!s || !insert) {
            // The message is owned by the connection and has to be handed over before the close.
            state.SkipWithError(sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
    // The first day of the year and the first day of the next, as ISO texts: 2024-01-01 and
    // 2025-01-01 for 2024. Both arrays live until the function ends, which is what allows binding
    // them with SQLITE_STATIC, without a copy.
    const QByteArray from = QDate(kYear, 1, 1).toString(Qt::ISODate).toUtf8(),
                     to = QDate(kYear + 1, 1, 1).toString(Qt::ISODate).toUtf8();
    const QByteArray del = QStringLiteral("delete from %1.\"PPP_PD\"").arg(alias).toUtf8();
    for (auto _ : state) {
        // The immediate form takes the write lock at the start instead of at the first change. The
        // delete and all inserts then share one commit, so the round pays for writing to disk
        // once.
        sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
        sqlite3_exec(db, del.constData(), nullptr, nullptr, nullptr);
        int rows = 0;
        for (sqlite3_stmt* s : selects) {
            // A statement that has been stepped refuses new bindings until it is reset, so the
            // reset comes before the binds in every round.
            sqlite3_reset(s);
            // Parameters are numbered from 1, and a name used several times has one number. Any
            // name other than :from receives the end date, so a select with a further parameter
            // would need its own case here.
            for (int i = 1; i <= sqlite3_bind_parameter_count(s); ++i) {
                const char* name = sqlite3_bind_parameter_name(s, i);
                sqlite3_bind_text(s, i, std::strcmp(name, ":from") == 0 ? from.constData() : to.constData(), -1,
                                  SQLITE_STATIC);
            }
            const int n = sqlite3_column_count(s);
            while (sqlite3_step(s) == SQLITE_ROW) {
                // Adding up every column makes SQLite decode the whole row, including columns that
                // the insert does not use.
                double total = 0;
                for (int c = 0; c < n; ++c)
                    total += sqlite3_column_double(s, c);
                benchmark::DoNotOptimize(total);
                // the person's four texts (the last columns) and the code, then eleven numbers
                sqlite3_reset(insert);
                // Columns count from 0 and parameters from 1: in a select of 18 columns, columns
                // 12 to 15 go to parameters 1 to 4. The last two columns are skipped.
                for (int k = 0; k < 4; ++k)
                    bindText(insert, k + 1, s, n - 6 + k);
                sqlite3_bind_text(insert, 5, "101101000", -1, SQLITE_STATIC);
                // The eleven numbers are taken from the leading columns in a circle, only to write
                // as much data as the fill does. With 18 columns, parameter 11 takes column 11 and
                // parameter 12 starts again at column 0. The rows left behind therefore do not
                // hold the fill's figures. The select must have more than six columns, or the
                // remainder has no valid divisor.
                for (int k = 6; k <= 16; ++k)
                    sqlite3_bind_double(insert, k, sqlite3_column_double(s, k % (n - 6)));
                sqlite3_step(insert);
                ++rows;
            }
        }
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(rows);
    }
    // sqlite3_close refuses to close a connection that still has statements, so all six are
    // finalized first.
    for (sqlite3_stmt* s : selects)
        sqlite3_finalize(s);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

returns::CertificateFacts facts() { return {kYear, QStringLiteral("1/2025"), QDate(kYear + 1, 2, 1), QStringLiteral("Potpisnik")}; }

// The persons of the staff with their certificate lines, read once.
std::vector<std::pair<returns::CertificatePerson, returns::CertificateLines>> g_people;

// The persons and their lines were read in prepare, so a round measures only building the report,
// laying it out and writing the PDF. Each round writes over the same file.
void BM_Certificates(benchmark::State& state)
{
    const QString pdf = g_program->out.filePath(QStringLiteral("ppp-po.pdf"));
    for (auto _ : state) {
        // Made anew each round, so that the persons are added to an empty set of certificates
        // every time.
        returns::Certificates c({QStringLiteral("Firma"), QStringLiteral("Beograd, Ulica 1"), QStringLiteral("101"),
                                 QStringLiteral("Beograd")},
                                facts());
        for (const auto& [person, lines] : g_people)
            c.add(person, lines);
        report::writePdf(report::layOut(c.report()), pdf);
    }
}

// The same texts drawn straight onto a PDF writer: the heading, the issuer and
// recipient blocks, the column headings and each line's seven cells.
void BM_CertificatesBare(benchmark::State& state)
{
    const QString pdf = g_program->out.filePath(QStringLiteral("bare.pdf"));
    const QStringList heads{QStringLiteral("3.1 Šifra vrste prihoda isplacena fizickom licu"), QStringLiteral("3.2 Bruto prihod"),
                            QStringLiteral("3.3 Normirani troškovi, poreske olakšice i druga umanjenja"),
                            QStringLiteral("3.4 Poreska osnovica"), QStringLiteral("3.5 Porez"),
                            QStringLiteral("3.6 Doprinosi na teret primaoca prihoda"), QStringLiteral("3.7 Doprinosi na teret isplatioca prihoda")};
    for (auto _ : state) {
        // The writer and the painter live for one round. The painter is declared second and so
        // destroyed first, and the file is finished inside the timed round.
        QPdfWriter w(pdf);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageOrientation(QPageLayout::Landscape);
        // At 96 units to the inch the long side of A4, 297 mm, is about 1122 units, which leaves
        // room for rows 1015 wide.
        w.setResolution(96);
        QPainter painter(&w);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
        bool first = true;
        for (const auto& [person, lines] : g_people) {
            // The writer already has a page when painting begins. Calling newPage for the first
            // person too would leave an empty page in front.
            if (!first)
                w.newPage();
            first = false;
            int y = 20;
            // The lambda holds y by reference, so each call draws at the height reached by then
            // and callers only move y on.
            const auto text = [&](int x, const QString& t) { painter.drawText(QRectF(x, y, 600, 16), Qt::AlignLeft, t); };
            text(0, QStringLiteral("POTVRDA O PLACENIM POREZIMA I DOPRINOSIMA PO ODBITKU ZA %1. godinu   Obrazac PPP-PO").arg(kYear));
            for (const QString& t : {QStringLiteral("1.1 Naziv/ime i prezime isplatioca Firma"), QStringLiteral("1.2 Sedište Beograd"),
                                     QStringLiteral("1.3 PIB 101"), QStringLiteral("1.4 Broj: 1/2025"),
                                     QStringLiteral("1.5 Datum izdavanja: 01.02.2025"), QStringLiteral("2.1 ") + person.nameDisplay,
                                     QStringLiteral("2.2 ") + person.addressDisplay, QStringLiteral("2.3 ") + person.jmbg}) {
                y += 16;
                text(10, t);
            }
            y += 20;
            // Seven headings stand 145 apart and are 140 wide, so the last runs from 870 to 1010.
            // Height 50 gives the long ones room to wrap, and the step of 56 below clears it.
            for (int i = 0; i < heads.size(); ++i)
                painter.drawText(QRectF(i * 145, y, 140, 50), Qt::AlignCenter | Qt::TextWordWrap, heads.at(i));
            y += 56;
            // Both groups get a heading and its 18 units of height even when they hold no line.
            for (const auto* group : {&lines.employment, &lines.outside}) {
                text(0, QStringLiteral("Prihodi iz radnog odnosa"));
                y += 18;
                for (const returns::CertificateLine& l : *group) {
                    painter.drawRect(QRectF(0, y, 1015, 17));
                    text(3, l.code);
                    const core::Currency values[] = {l.bruto, l.relief, l.taxBase, l.tax, l.employee, l.employer};
                    // The code fills the first cell and the six amounts follow from 150 on. The
                    // last cell runs from 875 to 1015, flush with the right edge of the frame.
                    for (int i = 0; i < 6; ++i)
                        painter.drawText(QRectF(150 + i * 145, y, 140, 16), Qt::AlignRight, core::formatMoney(values[i]));
                    y += 17;
                }
            }
            text(700, QStringLiteral("4.1 Potpis odgovornog lica Potpisnik"));
        }
    }
}

// Every row of a statement through the C API on the firm with the year attached.
void bareRead(const char* sql, std::initializer_list<std::pair<const char*, int>> ints)
{
    TPodaciF& p = g_program->podaci();
    sqlite3* db = nullptr;
    // The connection is opened, set up and closed within each call, so the callers' loops time
    // that as well, unlike BM_FillBare, which does it once beforehand.
    sqlite3_open_v2(qPrintable(p.Firma->filePath()), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_create_function(db, "money_sum", 1, SQLITE_UTF8, nullptr, nullptr, moneySumStep, moneySumFinal);
    // The alias is fixed here, so a statement passed in has to name the year's tables as g.
    sqlite3_exec(db, qPrintable(QStringLiteral("attach database '%1' as g").arg(p.Godina->filePath())), nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    // Binding goes by name, and one bind covers every use of that name: the M4 statement writes :g
    // four times and passes it once.
    for (const auto& [name, v] : ints)
        sqlite3_bind_int(st, sqlite3_bind_parameter_index(st, name), v);
    double sum = 0;
    // A text counts with its byte length and the rest with its numeric value, null being 0. The
    // sum has no meaning of its own and only forces every column to be read.
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sum += sqlite3_column_type(st, c) == SQLITE_TEXT ? double(sqlite3_column_bytes(st, c)) : sqlite3_column_double(st, c);
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// The bare fill leaves other rows: both sides read what the fill wrote.
void refill() { returns::FillPppPo(g_program->podaci(), kYear, kElements); }

void BM_CertificateLines(benchmark::State& state)
{
    // Stands before the loop and so outside the timing. The bare fill may have run before this and
    // left its own figures.
    refill();
    std::size_t lines = 0;
    for (auto _ : state) {
        const QHash<QString, returns::CertificateLines> all = returns::ReadCertificateLines(g_program->podaci());
        // Set back in every round, so the counter shows the lines of one reading and not of all
        // rounds together.
        lines = 0;
        for (const returns::CertificateLines& l : all)
            lines += l.employment.size() + l.outside.size();
    }
    state.counters["lines"] = double(lines);
}
void BM_CertificateLinesBare(benchmark::State& state)
{
    refill();
    // One round makes two calls, one per range of "IntVrsta", and each opens its own connection.
    // The text behind qPrintable is a temporary that lives until the call returns, long enough for
    // bareRead.
    for (auto _ : state)
        for (const char* kinds : {"between 6 and 8", "between 2 and 4"})
            bareRead(qPrintable(QStringLiteral(
                         "select \"StrIdentifikacijaLica\", \"strSifraVrstaPrimanja\", money_sum(\"DblBruto\"), "
                         "money_sum(\"DblOsnPorez\"), money_sum(\"DblPorez\"), money_sum(\"DblPIO\") + money_sum(\"DblZdr\") + "
                         "money_sum(\"DblZapo\"), money_sum(\"DblPIOPosl\") + money_sum(\"DblZdrPosl\") + "
                         "money_sum(\"DblZapoPosl\"), money_sum(\"DblPorOlaksice\") from g.PPP_PD where \"IntVrsta\" %1 "
                         "group by \"IntVrstaIdentifikatora\", \"StrIdentifikacijaLica\", \"strPrezime\", \"strIme\", "
                         "\"strPrebivaliste\", \"strSifraVrstaPrimanja\" order by \"strPrezime\", \"strIme\", "
                         "\"strSifraVrstaPrimanja\"").arg(QLatin1String(kinds))),
                     {});
}

void BM_PppList(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            payroll_reports::PppStaffList(g_program->podaci(), kYear, payroll_reports::Residents::All).size());
}
// The payroll rows paid in the year and the other payments of the year per employee, in one statement.
void BM_PppListBare(benchmark::State& state)
{
    // Payroll rows and other payments are each summed per employee before they are joined. Joining
    // the raw rows would repeat the single payment of 1000 for each of the twelve payroll rows and
    // give 12000. The conditions on the payroll rows stand in the join and not in the where, so an
    // employee without rows in the period stays on the list.
    for (auto _ : state)
        bareRead("select p.*, x.* from (select z.\"Sifra\" as sifra, z.\"Ime\", z.\"Prezime\", z.\"JMBG\", z.\"Kucna adresa\", "
                 "money_sum(o.\"OsnovicaPorez\"), money_sum(o.\"23\"), money_sum(o.\"PIO\"), money_sum(o.\"Zdrav\"), "
                 "money_sum(o.\"Zapo\") from Zaposleni z left join ObraunStal o on o.\"Sif zaposlenog\" = z.\"Sifra\" and "
                 "o.\"Datum isplate\" >= '2024-01-01' and o.\"Datum isplate\" < '2025-01-01' and o.\"Mesec\" >= 0 "
                 "where z.\"Status\" = 'stalno zaposlen' group by z.\"Prezime\", z.\"Ime\", z.\"JMBG\", z.\"Kucna adresa\", "
                 "z.\"Sifra\") p left join (select \"StrSifra_Zaposlenog\" as s, money_sum(\"CurBruto\"), money_sum(\"CurPorez\"), "
                 "money_sum(\"CurPIO\"), money_sum(\"CurZdr\"), money_sum(\"CurZapo\") from OstalaPrimanjaStalnoZaposlenih "
                 "where \"DatDatum_isplate\" >= '2024-01-01' and \"DatDatum_isplate\" < '2025-01-01' "
                 "group by \"StrSifra_Zaposlenog\") x on x.s = p.sifra order by p.\"Ime\", p.\"Prezime\"",
                 {});
}

void BM_M4(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(returns::M4Rows(g_program->podaci(), kYear).size());
}
// The year's pension sums per employee with the benefit lines beside them, in one statement.
void BM_M4Bare(benchmark::State& state)
{
    // Month 0 of the following year counts towards this one and month 0 of this year does not; the
    // data made here has months 1 to 12 only. Benefit lines are summed per employee before the
    // join: employee 70 has two of 20000, so nb is 40000. The coalesce calls matter because a null
    // in one part would make the whole expression null, and money_sum would pass over the row.
    for (auto _ : state)
        bareRead("select p.*, b.nb, b.np from (select o.\"Sif zaposlenog\" as s, money_sum(coalesce(o.\"Osn\", 0) - "
                 "coalesce(o.\"19\", 0)), money_sum(o.\"19\"), money_sum(coalesce(o.\"PIO\", 0) + coalesce(o.\"DblPIOPosl\", 0)), "
                 "money_sum((o.\"DblPIOProcZ\" + o.\"DblPIOProcP\") / 100.0 * o.\"19\") from ObraunStal o "
                 "where (o.\"Godina\" = :g and o.\"Mesec\" <> 0) or (o.\"Mesec\" = 0 and o.\"Godina\" = :g + 1) "
                 "group by o.\"Sif zaposlenog\") p left join (select l.\"StrSifra_Zaposlenog\" as s, "
                 "money_sum(l.\"OsnovicaDoprinosi\") as nb, money_sum(l.\"OsnovicaDoprinosi\" * l.\"dblPIOKOnst\" / 100.0 * 2) as np "
                 "from ObracunPrimanjaNaknadeStavke l join ObracunPrimanjaNaknadeGlavna h on h.\"Record\" = l.\"IntRecord_Glava\" "
                 "where (h.\"IntGodina\" = :g and h.\"IntMesec\" <> 0) or (h.\"IntMesec\" = 0 and h.\"IntGodina\" = :g + 1) "
                 "group by l.\"StrSifra_Zaposlenog\") b on b.s = p.s order by p.s",
                 {{":g", kYear}});
}

// The order is fixed: the data first, then the fill that writes PPP_PD, then the certificate lines
// read from it, and last the persons, each matched with the lines by personal number.
void prepare()
{
    g_program = std::make_unique<Program>(employees());
    const returns::PppPoCounts n = returns::FillPppPo(g_program->podaci(), kYear, kElements);
    const QHash<QString, returns::CertificateLines> lines = returns::ReadCertificateLines(g_program->podaci());
    // The personal number pattern is the one Program gives to employees. Sorting is by text, so
    // "Prezime 10" comes before "Prezime 2". The address is put together as "Ulica 1, 11000
    // Beograd"; in SQL a null in any part would make the whole text null.
    for (const db::Row& r : g_program->podaci().Firma->select(
             QStringLiteral("select \"JMBG\", \"Ime\" || ' ' || \"Prezime\", \"Kucna adresa\" || ', ' || \"PB\" || ' ' || "
                            "\"MestoSt\" from Zaposleni where \"Status\" = 'stalno zaposlen' and \"JMBG\" like '0101%' "
                            "order by \"Prezime\"")))
        g_people.emplace_back(returns::CertificatePerson{r[0].toString(), r[1].toString(), r[2].toString()},
                              lines.value(r[0].toString()));
    std::printf("%d employees, %d persons under contract, %d rows of PPP_PD, %zu certificates\n", employees(),
                employees() / 5, n.total(), g_people.size());
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is built, so this has to be set
    // before. The offscreen plugin lets the run do without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();
    benchmark::Initialize(&argc, argv);
    // Comes after the application and the services are in place, and before the pairs, which use
    // g_program and g_people.
    prepare();
    using benchmark::kMillisecond;
    // The fill pair stands first and its bare half leaves substitute figures in PPP_PD. The
    // certificate line pair writes the table again itself, and a new pair reading that table has
    // to call refill too.
    benchpairs::Run({{"BM_Fill", BM_Fill, "BM_FillBare", BM_FillBare, 3, 1, kMillisecond},
                     {"BM_Certificates", BM_Certificates, "BM_CertificatesBare", BM_CertificatesBare, 3, 1, kMillisecond},
                     {"BM_CertificateLines", BM_CertificateLines, "BM_CertificateLinesBare", BM_CertificateLinesBare, 1.5, 5,
                      kMillisecond},
                     {"BM_PppList", BM_PppList, "BM_PppListBare", BM_PppListBare, 1.5, 5, kMillisecond},
                     {"BM_M4", BM_M4, "BM_M4Bare", BM_M4Bare, 1.5, 5, kMillisecond}});
    benchmark::Shutdown();
    // Frees the databases and the temporary folder while the application object still exists. Left
    // to the end of the program, the global would be destroyed only after it.
    g_program.reset();
    return 0;
}
