// The export by area of a firm of 10,000 permanent employees with twelve months of
// payroll and a year of journal lines (RULENDO_BENCH_SIZE: 100k unless set; the goal
// is stated at 1m): the staff workbook (with the twelve-month averages, one statement
// per employee) and the finance workbook (the journal line by line up to the sheet's
// 16,383 records, and summed over every line), each against its bare twin: the SQLite
// C API reading the same rows with the same statements and the workbook layer writing
// the same cells into an Excel 5.0/95 file renamed into place.
#include <sqlite3.h>
#include <cstdio>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include "bench/WholeProgram.h"
#include "bench/Bare.h"
#include "bench/LedgerYear.h"
#include "bench/Pairs.h"
#include "exchange/AreaExport.h"
#include "exchange/ExcelExport.h"
#include "hr/HrData.h"
#include "hr/ServiceYears.h"
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "platform/ui/ApplicationInteraction.h"
#include "platform/workbook/Workbook.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace {

// Twelve payroll rows for each make 120,000 rows in ObraunStal. The codes are written with '%05d',
// so up to 99,999 employees they keep one length.
constexpr int kEmployees = 10000;

// The base class has already opened the firm and the year when this constructor runs, so it only
// adds rows: employees and payroll to the firm's database, the journal to the year's.
struct Program : bench::WholeProgram {
    Program()
    {
        db::Database& f = *podaci->Firma;
        db::Database& g = *podaci->Godina;
        db::inTransaction(f, [&] {
            // The employees below refer to the job '001'. The document kinds matter to the bare
            // journal, which joins each entry to its kind with an inner join: an entry whose code
            // has no row in this list would drop out of the sheet.
            f.exec(QStringLiteral("insert into Sifrarnici (Sifrarnik, \"Sifra Gla\", Sifra, Naziv, Pon, Uto, Sre, Cet, Pet, "
                                  "Sub, Ned, \"Koeficijent r.m.\") values ('Radna mesta', 1, '001', 'Referent', 8, 8, 8, 8, "
                                  "7.5, 0, 0, 1.5), ('Dokument glavna knjige', 1, 'NAL', 'Nalog', null, null, null, null, "
                                  "null, null, null, null)"));
            // Each value is worked out from the counter i, so every run gets the same staff. For i
            // = 150 the code is 00150, the father's name Petar (150 divides by 3), the agreed wage
            // 50001.5, the basic coefficient 10 + 3 / 4.0 = 10.75, and the employee is inactive,
            // as every fiftieth is.
            f.exec(benchyear::counted(1, kEmployees, QStringLiteral(
                "insert into Zaposleni (Status, \"Sifra Gla\", Sifra, Ime, \"Ime oca\", Prezime, JMBG, \"Broj licne karte\", "
                "\"Datum rodjenja\", \"Mesto rodjenja\", Invalid, \"Kucna adresa\", \"Sifra opstine\", Samodorpinos, "
                "\"Kucni telefon\", \"E-mail\", Rezident, \"Sifra radno mesto\", \"Sifra radne jedinice\", "
                "\"Sifra struc spreme\", \"Pocetak radnog odnosa\", \"Ugovorena plata\", \"Nacin isplate\", "
                "\"Tekuci racun\", \"Sifra banke\", Cena_Rada_Por, OsnKoef_flt, UkDod_flt, Staresinstvo_flt, "
                "BlnNijeAktivan, Ostalo) select 'stalno zaposlen', i, printf('%05d', i), 'Đorđe' || i, "
                "case when i % 3 = 0 then 'Petar' end, 'Petrović', printf('0101980%06d', i), printf('%09d', i), "
                "date('1960-01-01', '+' || (i % 12000) || ' days'), 'Čačak', i % 2, 'Ulica ' || i, '001', i % 2, "
                "'011/' || i, 'z' || i || '@x.rs', 1, '001', '001', '001', date('2000-01-01', '+' || (i % 8000) || ' days'), "
                "50000 + i / 100.0, 'preko tekuceg racuna', '160-' || i || '-11', '001', 1234.5, 10 + (i % 7) / 4.0, "
                "0.25, 0, i % 50 = 0, 'beleška o zaposlenom ' || i from n")));
            // The join of Zaposleni and m has no condition on purpose: it gives every employee all
            // twelve months of 2024. Only column "8" changes with the month (60001 in January,
            // 60012 in December), which keeps the averages easy to check by hand.
            f.exec(QStringLiteral(
                "with recursive m(k) as (select 1 union all select k + 1 from m where k < 12) "
                "insert into ObraunStal (\"Sif zaposlenog\", Godina, Mesec, Deo, Int1DeoAkontacija, \"8\", \"16\", \"12\", "
                "\"6a\", \"11s\", \"2s\", \"2as\", \"2bs\", \"2cs\") select z.Sifra, 2024, m.k, 1, 1, 60000 + m.k, 1500, 800, "
                "900, 168, 8, 0, 0, 0 from Zaposleni z, m"));
        });
        const long long lines = benchpairs::Size();
        db::inTransaction(g, [&] {
            benchyear::Chart(g);
            benchyear::Vouchers(g, int(lines / 10));
            benchyear::Lines(g, int(lines), int(lines / 10), benchyear::anyAccount(), QStringLiteral("x"),
                             {{QStringLiteral("Sifra_izvora_finan"), QStringLiteral("printf('%02d', i % 7)")},
                              {QStringLiteral("SifProj"), QStringLiteral("case when i % 5 = 0 then printf('%04d', i % 40) end")}});
        });
        // The rows above went in by plain SQL, past the datasets that were opened earlier, so
        // these four are read again to show them to the export.
        for (const char* n : {"ZaposleniStal", "Konta", "RadMesta", "GlKnjDok"})
            podaci->DataSet(QString::fromLatin1(n))->refresh();
        std::fprintf(stderr, "%d employees, %lld journal lines\n", kEmployees, lines);
    }
};

// Both sides of each pair read this one program. It is made in main after the QApplication and
// released before that goes away.
std::unique_ptr<Program> g_program;

// The AreaRun is made and destroyed within each iteration, so whatever it prepares and cleans up
// counts towards the time. Year and month are passed as text; the twin has the same 2024 and 12
// written into its statement for the averages.
void StaffWorkbook(benchmark::State& state)
{
    for (auto _ : state) {
        exchange::AreaRun run(*g_program->podaci);
        exchange::ExportPayrollToExcel(run, QStringLiteral("2024"), QStringLiteral("12"));
    }
}

void FinanceWorkbook(benchmark::State& state)
{
    for (auto _ : state) {
        exchange::AreaRun run(*g_program->podaci);
        exchange::ExportFinanceToExcel(run);
    }
}

// ---------------------------------------------------------------- the bare twins

// A column as the twin writes it: its title, width and text format, and how the
// value of its statement column becomes a cell: 't' the text, 'd' a stored date in
// the locale's short form, 'b' "True"/"False", 'n' a number in its general form,
// 'r' a real number, 'w' a whole number; 's' one of the register's service totals.
struct Col {
    const char* title;
    // Zero leaves the column at the sheet's own width.
    int width;
    // Used twice: header gives such a column the text format "@", and put writes its values with
    // setText, so that a code like 001 stays text.
    bool text;
    char kind;
};

// The order of the two calls matters: sqlite3_column_text first turns the value into UTF-8, and
// sqlite3_column_bytes then gives the length of that form. A NULL comes back as a null QString,
// which prints the same as an empty text.
QString textOf(sqlite3_stmt* st, int c)
{
    const unsigned char* t = sqlite3_column_text(st, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, c)) : QString();
}

void put(workbook::Sheet& s, int r, int c, const Col& col, const QString& text)
{
    if (col.text)
        s.setText(r, c, text);
    else
        s.enter(r, c, text);
}

// The sheet's row r and column c count from 1, the statement's column i from 0. A NULL becomes an
// empty text in the date, boolean, general number and text columns, but 0 in the real ones, since
// SQLite reads a NULL as 0.0.
void cell(workbook::Sheet& s, int r, int c, const Col& col, sqlite3_stmt* st, int i)
{
    // Asked before any value is read, because reading a column as another type may convert it, and
    // its reported type is not defined after that.
    const bool null = sqlite3_column_type(st, i) == SQLITE_NULL;
    switch (col.kind) {
    case 'r': s.setNumber(r, c, sqlite3_column_double(st, i)); break;
    case 'w': s.setNumber(r, c, std::nearbyint(sqlite3_column_double(st, i))); break;
    case 'd':
        put(s, r, c, col, null ? QString() : core::formatDate(QDate::fromString(textOf(st, i), Qt::ISODate)));
        break;
    case 'b': put(s, r, c, col, null ? QString() : sqlite3_column_int(st, i) ? QStringLiteral("True") : QStringLiteral("False")); break;
    case 'n':
        // Up to 15 significant digits with a decimal comma: the agreed wage of employee 150,
        // 50001.5, is entered as 50001,5.
        put(s, r, c, col, null ? QString() : QString::number(sqlite3_column_double(st, i), 'g', 15).replace(u'.', u','));
        break;
    default: put(s, r, c, col, textOf(st, i)); break;
    }
}

// The titles take row 1, which is why the callers start with r = 1 and raise it before they write
// a record.
void header(workbook::Sheet& s, std::span<const Col> cols)
{
    for (size_t c = 0; c < cols.size(); ++c) {
        if (cols[c].width)
            s.setColumnWidth(int(c) + 1, cols[c].width);
        if (cols[c].text)
            s.setColumnNumberFormat(int(c) + 1, QStringLiteral("@"));
    }
    for (size_t c = 0; c < cols.size(); ++c)
        s.setText(1, int(c) + 1, QString::fromUtf8(cols[c].title));
}

// A sheet of one statement, a cell per column of each row, up to the sheet's rows.
workbook::Sheet& sheetOf(workbook::Workbook& wb, const char* name, std::span<const Col> cols, sqlite3* h,
                         const char* sql, const std::function<void(workbook::Sheet&, int, sqlite3_stmt*)>& more = {})
{
    // A new workbook's single sheet is used up before another is added. Once it has been renamed
    // the test fails, so the second call adds a sheet instead of writing over the first.
    workbook::Sheet& s = wb.sheetCount() == 1 && wb.sheet(1).name() == QLatin1String("Sheet1")
                             ? wb.sheet(1)
                             : wb.addSheet();
    s.setName(QString::fromUtf8(name));
    header(s, cols);
    bare::Statement st(h, QString::fromUtf8(sql));
    int r = 1;
    // The limit is tested before the statement is stepped, so a full sheet ends the loop without
    // fetching a row that has no place. The header counts as a row, so the records are one fewer
    // than kMaxRows.
    while (r < exchange::ExcelExport::kMaxRows && st.next()) {
        ++r;
        // Statement column c belongs to cols[c], so the select list and the column table must keep
        // the same order. An 's' column is passed over, but the statement still needs a
        // placeholder for it or everything to its right would shift.
        for (size_t c = 0; c < cols.size(); ++c)
            if (cols[c].kind != 's')
                cell(s, r, int(c) + 1, cols[c], st.get(), int(c));
        // Called while the statement is still on the row, so the callback can read its key from
        // there.
        if (more)
            more(s, r, st.get());
    }
    return s;
}

// The workbook is written in full under a temporary name first. The old file has to be removed
// before the rename, since QFile::rename does not replace an existing file and would fail from the
// second iteration on.
void save(const workbook::Workbook& wb, const char* name)
{
    const QString path = g_program->dir.filePath(QString::fromLatin1(name));
    wb.saveBiff5(path + QStringLiteral(".tmp"));
    QFile::remove(path);
    QFile::rename(path + QStringLiteral(".tmp"), path);
}

const Col kCodeName[] = {{"Šifra", 50, true, 't'}, {"Naziv", 50, true, 't'}};

// A list of the code-list table of the attached schema ("st." the permanent data).
void codeList(workbook::Workbook& wb, sqlite3* h, const char* sheet, const char* list, const char* schema)
{
    // The schema prefix carries its own dot, "st." or "fi."; an empty one leaves the table name
    // bare, which SQLite resolves to the connection's main database ahead of the attached ones.
    const QByteArray sql = QByteArray("select Sifra, Naziv from ") + schema +
                           "Sifrarnici where Sifrarnik = '" + list + "' order by rowid";
    sheetOf(wb, sheet, kCodeName, h, sql.constData());
}

void StaffWorkbookBare(benchmark::State& state)
{
    sqlite3* h = bare::handleOf(*g_program->podaci->Firma);
    const QByteArray stalni = g_program->podaci->Stalni->filePath().toUtf8();
    for (auto _ : state) {
        // The firm's connection is the main database and the permanent data is attached to it.
        // Attaching is part of each iteration and so of the measured time.
        sqlite3_exec(h, ("attach '" + stalni + "' as st").constData(), nullptr, nullptr, nullptr);
        workbook::Workbook wb;
        // These columns run parallel to the select list further down. The six 's' columns are the
        // sheet's columns 22 to 27, the position the callback writes to, so a column added before
        // them moves that number too.
        static const Col staff[] = {
            {"Šifra", 30, true, 't'}, {"Nija Aktivan", 30, true, 'b'}, {"Ime", 30, false, 't'}, {"Ime oca (majke)", 0, false, 't'},
            {"Prezime", 0, false, 't'}, {"Jmbg", 0, true, 't'}, {"Broj lične karte", 0, true, 't'}, {"Datum rođenja", 0, false, 'd'},
            {"Mesto rođenja", 0, false, 't'}, {"Invalid", 0, false, 'b'}, {"Adresa", 0, false, 't'}, {"Šifra opštine", 0, true, 't'},
            {"Samodoprinos", 0, false, 'b'}, {"Šifra mesne zajednice", 0, true, 't'}, {"Telefon", 0, false, 't'},
            {"Mobilni telefon", 0, false, 't'}, {"Elektronska pošta", 0, false, 't'}, {"Rezident", 0, false, 'b'},
            {"Šifra radnog mesta", 0, true, 't'}, {"Šifra radne jedinice", 0, true, 't'}, {"Šifra stručne spreme", 0, true, 't'},
            {"Radni staž godine", 0, false, 's'}, {"Radni staž meseci", 0, false, 's'}, {"Radni staž dani", 0, false, 's'},
            {"Penzioni staž godine", 0, false, 's'}, {"Penzioni staž meseci", 0, false, 's'}, {"Penzioni staž dani", 0, false, 's'},
            {"Početak radnog odnosa", 0, false, 'd'}, {"Kraj radnog odnosa", 0, false, 'd'}, {"Ugovorena plata", 0, false, 'n'},
            {"Način isplate", 0, false, 't'}, {"Broj tekućeg računa", 0, false, 't'}, {"Šifra banke", 0, true, 't'},
            {"Broj partije", 0, false, 't'}, {"Cena rada", 0, false, 'r'}, {"Radna knjižica", 0, false, 't'},
            {"Brojn ugovora", 0, false, 't'}, {"Radna knjižica (r)", 0, false, 't'}, {"Osnovni koeficijent", 0, false, 'r'},
            {"Ukupni dodatak", 0, false, 'r'}, {"Starešinstvo dodatak", 0, false, 'r'}, {"Prevoz račun", 0, false, 't'},
            {"Prevoz naziv računa", 0, false, 't'}, {"Ostali podaci", 0, false, 't'},
        };
        // the register's service totals: its aggregate of the earlier employments and its arithmetic
        QHash<QString, std::array<int, 6>> service;
        {
            // The statement is the register's own, so its column order is fixed elsewhere: the
            // code, start and end come from 0 to 2, the sums of the two service totals from 6 to 8
            // and from 9 to 11.
            bare::Statement st(h, hr::TZaposleniDM::ServiceSumsStatement());
            st.bindNamed({{QStringLiteral("st"), QStringLiteral("stalno zaposlen")}});
            // Taken once, so that all open employments are counted to the same day even if the run
            // passes midnight. The totals therefore differ from one day to another.
            const QDate today = QDate::currentDate();
            while (st.next()) {
                const QDate start = QDate::fromString(textOf(st.get(), 1), Qt::ISODate);
                const QDate endField = QDate::fromString(textOf(st.get(), 2), Qt::ISODate);
                // An employment with no end date, or with one that cannot be read, counts up to
                // today.
                const QDate end = endField.isValid() ? endField : today;
                const auto sums = [&st](int c) {
                    return hr::ServiceSums{sqlite3_column_double(st.get(), c), sqlite3_column_double(st.get(), c + 1),
                                           sqlite3_column_double(st.get(), c + 2)};
                };
                const hr::Service w = hr::RegisterService(start, end, sums(6));
                const hr::Service p = hr::RegisterService(start, end, sums(9));
                // The order of the six numbers is that of the sheet: years, months and days of
                // "Radni staž", then the same three of "Penzioni staž".
                service.insert(textOf(st.get(), 0), {w.years, w.months, w.days, p.years, p.months, p.days});
            }
        }
        // The six zeros in the select list hold the places of the service columns. The column
        // under "Ukupni dodatak" is the basic coefficient plus the addition, with a NULL counted
        // as 0: for employee 150 it is 10.75 + 0.25 = 11.
        sheetOf(wb, "Stalno zaposleni", staff, h,
                "select Sifra, BlnNijeAktivan, Ime, \"Ime oca\", Prezime, JMBG, \"Broj licne karte\", \"Datum rodjenja\", "
                "\"Mesto rodjenja\", Invalid, \"Kucna adresa\", \"Sifra opstine\", Samodorpinos, \"Sifra mesne zajednice\", "
                "\"Kucni telefon\", \"Mob. telefon\", \"E-mail\", Rezident, \"Sifra radno mesto\", \"Sifra radne jedinice\", "
                "\"Sifra struc spreme\", 0, 0, 0, 0, 0, 0, \"Pocetak radnog odnosa\", \"Kraj radnog odnosa\", "
                "\"Ugovorena plata\", \"Nacin isplate\", \"Tekuci racun\", \"Sifra banke\", Partija, Cena_Rada_Por, "
                "BrojRadKnj_str, BrojUg_str, RegBrojKnj_str, OsnKoef_flt, coalesce(OsnKoef_flt, 0) + coalesce(UkDod_flt, 0), "
                "Staresinstvo_flt, Racun_prevoz, Racun_naziv_prevoz, Ostalo from Zaposleni where Status = 'stalno zaposlen' "
                "order by rowid",
                [&service](workbook::Sheet& s, int r, sqlite3_stmt* st) {
                    // A code missing from the hash yields an array of six zeros, so its service
                    // cells show 0 rather than stay empty.
                    const std::array<int, 6> v = service.value(textOf(st, 0));
                    for (int i = 0; i < 6; ++i)
                        s.setNumber(r, 22 + i, v[size_t(i)]);
                });
        static const Col contract[] = {{"Šifra", 30, true, 't'}, {"Ime", 30, true, 't'}, {"Prezime", 0, false, 't'}};
        // The employees added by Program all have the status 'stalno zaposlen', so none of them is
        // on this sheet.
        sheetOf(wb, "Zaposleni ugovor", contract, h, "select Sifra, Ime, Prezime from Zaposleni where Status = 'autor' order by rowid");
        // the averages: every employee's months in one statement, the first twelve of each
        static const Col averages[] = {{"Šifra", 30, true, 't'}, {"Jmbg", 30, true, 't'}, {"Šifra, Ime i prezime", 30, true, 't'},
                                       {"Prosek Budžet (ukl. MR)", 30, false, 'r'}, {"Prosek Sopstveni izvori", 30, false, 'r'}};
        workbook::Sheet& avg = wb.addSheet(QStringLiteral("Dvanaestomesecni prosek"));
        header(avg, averages);
        {
            // Per employee: a is the pay, h the hours and b the "6a" amounts, each summed over the
            // months taken; months also counts those passed over.
            struct Sums {
                double a = 0, h = 0, b = 0;
                int months = 0;
            };
            QHash<QString, Sums> sums;
            // The group by gives one row per employee and month, whatever number of rows the month
            // has. The newest month comes first, which is what lets the loop take the latest
            // twelve by counting. December 2024, the month the export is called with, is left out.
            bare::Statement st(h, QStringLiteral(
                "select \"Sif zaposlenog\", sum(\"8\" + \"16\" + \"12\" - \"6a\"), sum(\"11s\" + \"2s\" + \"2as\" + \"2bs\" + "
                "\"2cs\"), sum(\"6a\") from ObraunStal where godina <= 2024 and not (godina = 2024 and mesec = 12) and "
                "\"Int1DeoAkontacija\" <> 0 group by \"Sif zaposlenog\", godina, mesec order by \"Sif zaposlenog\", godina desc, "
                "mesec desc"));
            while (st.next()) {
                Sums& s = sums[textOf(st.get(), 0)];
                // From the thirteenth month on the rows are read but not added. The payroll made
                // by Program leaves eleven months for each employee, January to November, so all
                // of those count.
                if (++s.months > 12)
                    continue;
                s.a += sqlite3_column_double(st.get(), 1);
                s.h += sqlite3_column_double(st.get(), 2);
                s.b += sqlite3_column_double(st.get(), 3);
            }
            bare::Statement who(h, QStringLiteral("select Sifra, JMBG, Ime, \"Ime oca\", Prezime, BlnNijeAktivan from Zaposleni "
                                                  "where Status = 'stalno zaposlen' order by rowid"));
            int r = 1;
            while (who.next()) {
                // Skipped before r is raised, so the sheet has no empty rows. Every fiftieth of
                // the added employees is inactive, which leaves 9,800 of 10,000.
                if (sqlite3_column_int(who.get(), 5))
                    continue;
                const QString code = textOf(who.get(), 0);
                // An employee with no payroll gets zero sums here, and the test for zero hours
                // below then writes 0 instead of dividing by zero.
                const Sums s = sums.value(code);
                ++r;
                avg.setText(r, 1, code);
                avg.setText(r, 2, textOf(who.get(), 1));
                const QString parent = textOf(who.get(), 3);
                // The father's name goes in brackets when there is one: "00150 Đorđe150 (Petar)
                // Petrović", but "00007 Đorđe7 Petrović".
                avg.setText(r, 3, code + QLatin1Char(' ') + textOf(who.get(), 2) +
                                      (parent.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" (") + parent + QStringLiteral(") ")) +
                                      textOf(who.get(), 4));
                // Amount per hour, rounded to 0.01. With the made payroll the eleven months give
                // 675,466 over 11 * 176 = 1,936 hours, so 348.897 becomes 348.90; the next column
                // has 9,900 / 1,936 = 5.11.
                avg.setNumber(r, 4, s.h != 0 ? std::nearbyint(s.a / s.h / 0.01) * 0.01 : 0);
                avg.setNumber(r, 5, s.h != 0 ? std::nearbyint(s.b / s.h / 0.01) * 0.01 : 0);
            }
        }
        codeList(wb, h, "Opštine", "Opstine", "st.");
        codeList(wb, h, "Mesne zajednice", "Mesne zajednice", "st.");
        sheetOf(wb, "Radne (organizacione) jedinice", kCodeName, h, "select Sifra, Naziv from RadJed order by rowid");
        codeList(wb, h, "Vrste magacina", "Vrste magacina", "st.");
        codeList(wb, h, "Banke", "Banke", "st.");
        codeList(wb, h, "Stručne spreme", "Strucne spreme", "st.");
        // This list is the firm's own, so it has no prefix; the job 001 'Referent' inserted by
        // Program is read here.
        codeList(wb, h, "Radna mesta", "Radna mesta", "");
        codeList(wb, h, "Status zaposlenja", "HR_StatusiZap", "st.");
        codeList(wb, h, "Zanimanja", "HR_Zanimanja", "st.");
        codeList(wb, h, "Status osiguranika na PIO", "Status PIO", "st.");
        codeList(wb, h, "PPP-PD Vrste primaoca", "PPP_VrstePrimaoca", "st.");
        save(wb, "kadrovsko-bare.xls");
        // The name st must be free again, or the attach at the start of the next iteration would
        // fail.
        sqlite3_exec(h, "detach st", nullptr, nullptr, nullptr);
    }
}

void FinanceWorkbookBare(benchmark::State& state)
{
    sqlite3* h = bare::handleOf(*g_program->podaci->Godina);
    const QByteArray firma = g_program->podaci->Firma->filePath().toUtf8();
    const QByteArray stalni = g_program->podaci->Stalni->filePath().toUtf8();
    for (auto _ : state) {
        // Here the year is the main database, and both the firm and the permanent data are
        // attached, because the journal takes its document kinds from the first and the sheets of
        // classifications come from the second.
        sqlite3_exec(h, ("attach '" + firma + "' as fi; attach '" + stalni + "' as st").constData(), nullptr, nullptr, nullptr);
        workbook::Workbook wb;
        // The first five columns are filled from the entry and the other ten from its line, so the
        // two loops below depend on this split.
        static const Col journal[] = {
            {"Broj knjiženja", 30, false, 't'}, {"Datum knjiženja", 30, false, 'd'}, {"Broj promene", 30, false, 't'},
            {"Šifra promene", 30, true, 't'}, {"Naziv promene", 30, false, 't'}, {"Konto", 30, true, 't'},
            {"Naziv konta", 30, false, 't'}, {"Potražuje", 30, false, 'r'}, {"Duguje", 30, false, 'r'},
            {"Šifra izvora finansiranja", 30, true, 't'}, {"Šifra podizvora finansiranja", 30, true, 't'},
            {"Šifra podekonomske klasifikacije", 30, true, 't'}, {"Šifra vrste analitike", 30, true, 't'},
            {"Šifra analitike", 30, true, 't'}, {"Opis", 0, false, 't'},
        };
        // the entries in their order, the lines of each while the sheet has room
        {
            workbook::Sheet& js = wb.sheet(1);
            js.setName(QStringLiteral("Dnevnik pojedinačno"));
            header(js, journal);
            // The Record in column 0 is only the key for the lines and is not written. It also
            // settles the order of entries that share a booking number.
            bare::Statement entries(h, QStringLiteral(
                "select g.Record, g.\"Broj knjizenja\", g.Datum, g.Broj, g.\"Sifra dokumenta\", s.Naziv from finglava g "
                "join fi.Sifrarnici s on s.Sifrarnik = 'Dokument glavna knjige' and s.Sifra = g.\"Sifra dokumenta\" "
                "order by g.\"Broj knjizenja\", g.Record"));
            // Prepared once and run again for each entry with another key. The inner join drops a
            // line whose account is not in Konta.
            bare::Statement lines(h, QStringLiteral(
                "select l.\"Sifra konta\", k.Naziv, l.Potrazivanje, l.Dug, l.Sifra_izvora_finan, l.Sifra_podizvora_finan, "
                "l.Sifra_podekonomske_klas, l.SifVrstaAnalitike, l.SifProj, l.Opis from finstavke l join Konta k on "
                "k.Konto = l.\"Sifra konta\" where l.RecGla = ?1 order by l.Record"));
            int r = 1;
            while (r < exchange::ExcelExport::kMaxRows && entries.next()) {
                // SQLite refuses to bind a value to a statement that has been stepped and not
                // reset, so the reset must come before the bind.
                sqlite3_reset(lines.get());
                sqlite3_bind_int64(lines.get(), 1, sqlite3_column_int64(entries.get(), 0));
                // The limit is tested here as well, since the sheet can fill up in the middle of
                // an entry; the outer test then ends the reading of entries.
                while (r < exchange::ExcelExport::kMaxRows && lines.next()) {
                    ++r;
                    // The entry's cells are repeated on each of its lines. Its statement is read
                    // from column 1, past the Record, which happens to match the sheet's column
                    // number.
                    for (int c = 0; c < 5; ++c)
                        cell(js, r, c + 1, journal[c], entries.get(), c + 1);
                    // The line's statement has no key in front, so its column c goes to the
                    // sheet's column c + 6: the account in 0 lands in 6, the description in 9
                    // lands in 15.
                    for (int c = 0; c < 10; ++c)
                        cell(js, r, c + 6, journal[c + 5], lines.get(), c);
                }
            }
        }
        static const Col summary[] = {
            {"Konto", 30, true, 't'}, {"Naziv konta", 30, false, 't'}, {"Potražuje", 30, false, 'r'}, {"Duguje", 30, false, 'r'},
            {"Šifra izvora finansiranja", 30, true, 't'}, {"Šifra podizvora finansiranja", 30, true, 't'},
            {"Šifra podekonomske klasifikacije", 30, true, 't'}, {"Šifra vrste analitike", 30, true, 't'},
            {"Šifra analitike", 30, true, 't'},
        };
        // money_sum is not built into SQLite, so this statement needs a connection on which it is
        // registered, here the program's own handle of the year. Unlike the sheet before it, this
        // one sums over the whole journal; the limit only cuts the groups, not the lines read.
        sheetOf(wb, "Dnevnik sumirano", summary, h,
                "select l.\"Sifra konta\", k.Naziv, money_sum(l.Potrazivanje), money_sum(l.Dug), l.Sifra_izvora_finan, "
                "l.Sifra_podizvora_finan, l.Sifra_podekonomske_klas, l.SifVrstaAnalitike, l.SifProj from finstavke l "
                "join Konta k on k.Konto = l.\"Sifra konta\" group by l.\"Sifra konta\", l.SifProj, l.Sifra_izvora_finan, "
                "l.Sifra_podizvora_finan, l.Sifra_podekonomske_klas, k.Naziv, l.SifVrstaAnalitike limit 16384");
        codeList(wb, h, "Vrste promena", "Dokument glavna knjige", "fi.");
        codeList(wb, h, "Vrste analitike", "Vrste analitika", "fi.");
        // The projects have a table of their own with another name column, so codeList cannot read
        // them.
        sheetOf(wb, "Analitike", kCodeName, h, "select Sifra, \"Naziv projekta\" from fi.proj order by rowid");
        static const Col accounts[] = {{"Šifra", 30, true, 't'}, {"Naziv", 30, false, 't'}, {"Tip konta", 30, false, 't'},
                                       {"Rashod", 30, false, 'b'}, {"Prihod", 30, false, 'b'}, {"Evidencija", 30, false, 'b'}};
        sheetOf(wb, "Konta", accounts, h,
                "select Konto, Naziv, \"Tip konta\", Rashod, Prihod, EvidentiranjePrometa from Konta order by Konto");
        codeList(wb, h, "Izvori finansiranja", "Izvor finansiranja", "st.");
        codeList(wb, h, "Podizvori finansiranja", "Podizvor finansiranja", "st.");
        codeList(wb, h, "Podekonomske klasifikacije", "Podekonomska klasifikacija", "st.");
        codeList(wb, h, "Funkcionalne klasifikacije", "Funkcionalne klasifikacije", "st.");
        codeList(wb, h, "Organizacione klasifikacije", "Organizacione klasifikacije", "st.");
        save(wb, "finansijsko-bare.xls");
        // Both names are released for the next iteration, which attaches them again.
        sqlite3_exec(h, "detach fi; detach st", nullptr, nullptr, nullptr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is made, as that is when Qt chooses its platform; the
    // benchmark then runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installWidgetServices();   // the export's progress window, as the program shows it
    benchmark::Initialize(&argc, argv);
    // Filled before the pairs run, because all four functions use g_program without testing it,
    // and outside the measured time.
    g_program = std::make_unique<Program>();
    benchpairs::Run({{"StaffWorkbook", StaffWorkbook, "StaffWorkbookBare", StaffWorkbookBare, 1.5},
                     {"FinanceWorkbook", FinanceWorkbook, "FinanceWorkbookBare", FinanceWorkbookBare, 1.5}});
    benchmark::Shutdown();
    // Released by hand while the QApplication still exists; left to the end of the process, the
    // datasets and modules would be destroyed after it.
    g_program.reset();
    return 0;
}
