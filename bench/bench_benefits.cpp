// Benefit runs: a run of sick leave over 30 days for 1,000 and 10,000 employees
// (each line worked out as its posts store it and written once, two union
// dues and a loan instalment each, the constants copy and the two requests,
// one transaction, the new run shown after it) against its
// twin: the engine's own rules of the same lines over inputs read before, and
// the same header, lines, deductions, loans and requests written with the
// SQLite C API in one transaction into tables of the same columns and indexes,
// in interleaved pairs (RULENDO_BENCH_PAIRS, 5); and the
// average of earlier pay of every one of 10,000 employees over a year of
// their payroll rows against the bare grouped statement of the same rows.
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <QTemporaryDir>
#include "bench/OffscreenMain.h"
#include "bench/Pairs.h"
#include "bench/PayrollProgram.h"
#include "shell/IsibRegister.h"
#include "hr/BenefitDM.h"
#include "hr/BenefitRunCache.h"
#include "hr/HrSubsystem.h"
#include "payroll/PayrollSubsystem.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "assets/Osf.h"
#include "codelists/DorvDataModule.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Subsystem.h"

namespace {

// The constants row, the attendance dates and the run parameters below are written out for 2024,
// so this year and those literals have to change together.
constexpr int kYear = bench::kPayrollYear;

// Pads to five digits, so 7 becomes "00007" and 10000 stays as it is. With equal lengths, the text
// order of the codes is their number order, which the queries ordered by code rely on for a stable
// line order.
QString code(int i) { return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')); }

// Fills the program's three databases with employees numbered from 1 and what one sick leave line
// needs: a work post, the month's constants, two union memberships, a loan and an attendance row.
// With 0 employees the loops add nothing and just the shared rows are written, which is how the
// average benchmark uses it.
struct Program : bench::PayrollProgram {
    explicit Program(int employees) : bench::PayrollProgram(shell::RegisterIsibTables)
    {
        db::Database& f = *podaci->Firma;
        db::Database& g = *podaci->Godina;
        // One transaction round the whole fill; otherwise each insert would be a commit of its
        // own, and 10,000 employees would mean some 30,000 commits here.
        db::inTransaction(f, [&] {
            f.exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
                                  "\"Cet\", \"Pet\", \"Sub\", \"Ned\") values ('Radna mesta', '001', 'Referent', 8, 8, 8, 8, 8, 0, 0)"));
            // Month 3 and year 2024 are the key by which readInputs looks up the constants. It
            // dereferences the result, so this row has to exist before any inputs are read.
            f.exec(QStringLiteral(
                "insert into Sifrarnici (\"Sifrarnik\", \"Mesec\", \"Godina\", \"Cena rada za nejjedn rad\", "
                "\"Bolovanje preko 30 dana\", \"Porodiljsko\", \"Dod minuli\", \"Porez na dohodak\", \"PIO\", \"Zdravstvo\", "
                "\"Zaposljavanje\", \"HR_NeoporeziviIznos\", \"Bol30 PIO\", \"PIO_Bol30Posl\", \"Bol30 Zdr\", \"Bol30 Zapos\") "
                "values ('Konstante', 3, 2024, 3000, 65, 100, 0.4, 10, 14, 5.15, 0.75, 19300, 14, 10, 5.15, 0.75)"));
            for (int i = 1; i <= employees; ++i) {
                // The coefficient runs from 8 to 20.48 (96 * 0.13 above 8) and repeats after 97
                // employees, so neighbouring lines give different amounts. Employee 1 gets 8.13.
                const db::Params c{{QStringLiteral("s"), code(i)}, {QStringLiteral("k"), 8 + (i % 97) * 0.13}};
                f.exec(QStringLiteral("insert into Zaposleni (\"Status\", \"Sifra\", \"Ime\", \"Prezime\", \"Sifra radno mesto\", "
                                      "\"Pocetak radnog odnosa\", \"OsnKoef_flt\", \"UkDod_flt\") values ('stalno zaposlen', :s, "
                                      "'Ime', 'Prezime', '001', '2005-01-01', :k, 0)"),
                       c);
                // The named parameter :s is used twice, so one statement writes both memberships.
                // The codes 001 and 002 have to match the two unions put into the shared code
                // lists below.
                f.exec(QStringLiteral("insert into Sifrarnici (\"Sifra_zaposlenog\", \"Sifra_sindikata\") values (:s, '001'), (:s, '002')"),
                       c);
                // With 20000 left in 20 remaining instalments the line takes 1000. A rate of 0
                // means no conversion, the start date lies before the run's first day, and the
                // source text has to equal what BenefitLoanSource gives for kKind, or the loan is
                // not selected.
                f.exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", \"Uplatni_racun_kred_str\", "
                                      "\"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", "
                                      "\"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") "
                                      "values (:s, '001', '160-5', 'K', 24000, 20000, 0, 24, 20, 'oba dela', '2024-01-01', "
                                      "'Naknada na racun drugih isplatioca (Bolovanje preko 30 dana)')"),
                       c);
            }
        });
        // The percentages are taken from net pay before deductions: a net of 50000 gives dues of
        // 500 and 250. The bank has no percentage, hence the NULL.
        podaci->Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\", \"Procenat\") values "
                                            "('Sindikati', '001', 'Prvi sindikat', '840-1', 1), "
                                            "('Sindikati', '002', 'Drugi sindikat', '840-2', 0.5), "
                                            "('Banke', '001', 'Prva banka', '160-1', NULL)"));
        db::inTransaction(g, [&] {
            // One attendance row per employee, lying wholly inside the run's dates, so the number
            // of lines equals the number of employees. The kind text has to match the one
            // BenefitAttendanceKind gives for kKind.
            for (int i = 1; i <= employees; ++i)
                g.exec(QStringLiteral("insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
                                      "\"Broj radnih sati U\", \"Broj radnih dana U\") values (:s, 3, 'Bolovanje preko 30 dana', "
                                      "'2024-03-04', '2024-03-14', 80, 10)"),
                       {{QStringLiteral("s"), code(i)}});
        });
        // Comes last because a refresh before the inserts could not pick up the rows just written.
        refresh({"RadMesta", "ZaposleniStal", "Konst", "Sindi", "Banke"});
    }
};

// Pairs of the earlier pay benchmark alone; the benefit run takes its number from
// benchpairs::PairsWanted. Being odd, it lets our side go first three times and the bare side
// twice.
constexpr int kPairs = 5;

// ---- the bare twin of a run: the engine's own rules of a line over inputs read
// before, and the same rows written with the C API in one transaction

using core::Num;
// Both sides take their kind from here: the run as text in its parameters, the twin in each rule
// it calls. The attendance and loan rows of Program spell the same kind out as text, so another
// kind needs other rows too.
const hr::BenefitKind kKind = hr::BenefitKind::SickOver30;

// What one employee's line needs, gathered before the clock starts, so that the twin's time holds
// the rules and the writes but no reading.
struct LineInput {
    QString code;
    Num hours;
    hr::BenefitRunCache::Employee employee;
    QList<hr::BenefitRunCache::Union> unions;
    struct Loan {
        qint64 record = 0;
        QString number, account, bank, bankName;
        // Instalment counts. The number of the instalment now taken is total - remaining + 1, so
        // 24 and 20 give the fifth. A remaining count of 0 makes the whole amount left fall due at
        // once.
        qint64 total = 0, remaining = 0;
        // The amount left is in the loan's own currency; a rate of 0 means that it needs no
        // conversion.
        Num left, rate;
    };
    std::vector<Loan> loans;
};

// Read once per program and shared unchanged by its pairs, which is why pureRun takes it as const.
struct PureInputs {
    hr::BenefitRunCache::Konst konst;
    bool correction = false;
    std::vector<LineInput> lines;
    // Owned here and empty until readInputs fills it; pureRun dereferences it without a check.
    std::unique_ptr<bare::Rows> konstRow;   // the constants row the run copies
};

// What the run's lines read, as its own readers read it.
PureInputs readInputs(Program& p, const hr::BenefitRunParams& prm)
{
    PureInputs in;
    db::Database& f = *p.podaci->Firma;
    // One cache serves the whole read and is passed to each lookup below, for the constants,
    // employees, unions and banks alike.
    hr::TBenefitDM::RunCache cache;
    in.konst = *hr::BenefitRunCache::konstOf(&cache, f, prm.month, kYear);
    in.correction = p.podaci->Option(QStringLiteral("blnKorBrutoNeto")).toBool();
    // The record number leads to the complete constants row, read raw, because the twin has to
    // insert a copy with its columns and not just the values the rules use.
    const qint64 konst = *hr::BenefitMonthKonstRecord(f, prm.month, kYear);
    in.konstRow = std::make_unique<bare::Rows>(
        bare::readRows(bare::handleOf(f), QStringLiteral("Sifrarnici"), QStringLiteral("WHERE \"Record\" = %1").arg(konst)));
    // Hours are summed per employee, so several attendance rows make one line. A row counts if it
    // lies wholly within the run's dates, both ends included; one that starts earlier or ends
    // later is left out.
    for (const db::Row& h : p.podaci->Godina->select(
             QStringLiteral("select \"Sifra Zaposlenog\", sum(\"Broj radnih sati U\") from Prisustvo where \"Mesec\" = :m and "
                            "\"Pocetak\" >= :od and \"Kraj\" <= :do and \"Vrsta\" = :v group by \"Sifra Zaposlenog\", "
                            "\"Vrsta\" order by \"Sifra Zaposlenog\""),
             {{QStringLiteral("m"), prm.month},
              {QStringLiteral("od"), prm.start},
              {QStringLiteral("do"), prm.end},
              {QStringLiteral("v"), hr::BenefitAttendanceKind(kKind)}})) {
        LineInput x;
        x.code = h.value(0).toString();
        x.hours = Num::fromDouble(h.value(1).toDouble());
        x.employee = hr::BenefitRunCache::employeeOf(&cache, *p.podaci, x.code);
        x.unions = hr::BenefitRunCache::unionsOf(&cache, *p.podaci, x.code);
        // A loan takes part if something is left to pay, it began by the run's first day and it is
        // collected from this kind of benefit. Ordering by record fixes the order in which
        // instalments are written.
        for (const db::Row& l : f.select(
                 QStringLiteral("select \"Record\", \"Broj_kredita_str\", \"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", "
                                "\"Ostalo_za_naplatu_cur\", \"Uplatni_racun_kred_str\", \"Banka_Sifra_str\", \"Trenutni_kurs_cur\" "
                                "from Kadr_Zapo_Kred where \"Zaposleni_Sifra\" = :c and \"Ostalo_za_naplatu_cur\" > 0 and "
                                "\"Od_datuma_dat\" <= :od and \"Obracun_iz\" = :src order by \"Record\""),
                 {{QStringLiteral("c"), x.code},
                  {QStringLiteral("od"), prm.start},
                  {QStringLiteral("src"), hr::BenefitLoanSource(kKind)}})) {
            LineInput::Loan loan;
            loan.record = l.value(0).toLongLong();
            loan.number = l.value(1).toString();
            loan.total = l.value(2).toLongLong();
            loan.remaining = l.value(3).toLongLong();
            loan.left = Num::fromDouble(l.value(4).toDouble());
            loan.account = l.value(5).toString();
            loan.bank = l.value(6).toString();
            loan.rate = Num::fromDouble(l.value(7).toDouble());
            // Looked up here because the instalment's description contains the bank's name, and
            // pureRun does no lookups.
            loan.bankName = hr::BenefitRunCache::bankName(&cache, *p.podaci, loan.bank);
            x.loans.push_back(loan);
        }
        in.lines.push_back(std::move(x));
    }
    return in;
}

// The twin's file: the run's tables with the program's columns and indexes,
// and the loans as the program's file holds them before the run.
struct TwinFile {
    bare::File file;
    // A snapshot taken at construction. It has to precede the first run, since a run lowers the
    // amounts and instalment counts in the company file.
    bare::Rows loans;
    TwinFile(db::Database& firma, db::Database& godina)
        : loans(bare::readRows(bare::handleOf(firma), QStringLiteral("Kadr_Zapo_Kred")))
    {
        // the code lists' name index is in the alphabet's order; the run puts
        // one row there (its constants copy), so bytes are compared here
        sqlite3_create_collation(file.handle(), "serbian", SQLITE_UTF8, nullptr,
                                 [](void*, int an, const void* a, int bn, const void* b) {
                                     // Compares the common length first and lets the shorter text
                                     // go first on a tie, so "ab" sorts before "abc". Bytes that
                                     // are not terminated are fine, as the lengths come from
                                     // SQLite.
                                     const int c = std::memcmp(a, b, size_t(std::min(an, bn)));
                                     return c != 0 ? c : an - bn;
                                 });
        // Follows the registration of the collation, because SQLite refuses to create an index
        // whose collation it does not know.
        for (const char* t : {"ObracunPrimanjaNaknadeGlavna", "ObracunPrimanjaNaknadeStavke", "ObracunPrimanjaNaknadeOdbitci",
                              "Sifrarnici", "Kadr_Zapo_Kred"})
            file.cloneTable(bare::handleOf(firma), QString::fromLatin1(t));
        // The requests table comes from the year's file, the others from the company file. In the
        // twin they share one file, so a single transaction covers them.
        file.cloneTable(bare::handleOf(godina), QStringLiteral("XmlExportIsib"));
    }
    void reset()
    {
        // Emptied before each timed pass, so that no pass inserts into tables and indexes already
        // grown by the one before.
        for (const char* t : {"ObracunPrimanjaNaknadeGlavna", "ObracunPrimanjaNaknadeStavke", "ObracunPrimanjaNaknadeOdbitci",
                              "Sifrarnici", "Kadr_Zapo_Kred", "XmlExportIsib"})
            file.empty(QString::fromLatin1(t));
        // The loans have to be back with their record numbers before pureRun, whose updates find
        // them by record; on an empty table those updates would change nothing and cost too
        // little.
        file.insert(QStringLiteral("Kadr_Zapo_Kred"), loans);
    }
};

// Amounts pass through currency before becoming doubles, so the columns and the returned net are
// at currency precision and can be compared with the sum the run stored.
double money(const Num& v) { return v.toCurrency().toDouble(); }

// The run of the twin: the header, the constants copy, each line's base,
// amounts, union dues and loan instalment (the loan moved), its amounts again
// with its deductions, the two requests. The sum of the lines' net.
double pureRun(const PureInputs& in, TwinFile& t, const hr::BenefitRunParams& prm)
{
    sqlite3* h = t.file.handle();
    double net = 0;
    // Takes the write lock at once instead of at the first insert. The block that follows ends the
    // life of the prepared statements before the COMMIT.
    bare::exec(h, "BEGIN IMMEDIATE");
    {
        bare::Statement header(h, QStringLiteral(
            "INSERT INTO ObracunPrimanjaNaknadeGlavna (\"IntGodina\", \"IntMesec\", \"DatDatum_Isplate\", \"DatDatum_Obracuna\", "
            "\"BlnRefundirano\", \"StrVrsta\", \"DatOd\", \"DatDo\", \"IntDeo\", \"IntBrojDelova\") VALUES (?,?,?,?,0,?,?,?,?,?)"));
        // Part and number of parts, worked out from the dates. The header and both requests store
        // the same pair.
        const auto [deo, delova] = hr::BenefitRunParts(prm.start, prm.end);
        header.bindInt(1, kYear);
        header.bindInt(2, prm.month);
        header.bindDate(3, prm.paymentDate);
        header.bindDate(4, QDate::currentDate());
        header.bindText(5, prm.kindText);
        header.bindDate(6, prm.start);
        header.bindDate(7, prm.end);
        header.bindInt(8, deo);
        header.bindInt(9, delova);
        header.run();
        // Has to be read before the next insert, since the constants copy below replaces the
        // connection's last row number.
        const qint64 headerRecord = sqlite3_last_insert_rowid(h);
        // A transaction is already open, and SQLite refuses a second BEGIN inside it, hence the
        // insert meant for an open transaction.
        t.file.insertInTransaction(QStringLiteral("Sifrarnici"), *in.konstRow);
        const qint64 konstCopy = sqlite3_last_insert_rowid(h);
        // There are 33 columns, bound below by a running index, so the order of the binds is the
        // order of this list. A column added or moved here needs the same change there.
        bare::Statement line(h, QStringLiteral(
            "INSERT INTO ObracunPrimanjaNaknadeStavke (\"StrSifra_RJ\", \"IntRecord_Glava\", \"StrSifra_Zaposlenog\", "
            "\"FltMoguci_Broj_Sati\", \"FltSati_Bolovanje_65\", \"CurCena_Rada\", \"CurCena_Rada_Po_Casu\", \"Cur_Porodiljsko\", "
            "\"Cur_Bolovanje_65\", \"Cur_Bolovanje_100\", \"Porez\", \"PIO\", \"Zdrav\", \"Zapo\", \"Doprinosi\", \"Sindikat\", "
            "\"Samodoprinos\", \"Neto_bez_odbitaka\", \"Sum_odbitci\", \"Neto\", \"Bruto\", \"CurNajniza_osnovica\", "
            "\"CurDodatak_za_minuli_rad\", \"IntRecKoeficijent\", \"SopsProc_flt\", \"OsnovicaDoprinosi\", \"OsnovicaPorez\", "
            "\"KorOsn\", \"BrojSatiMaxMax\", \"dblPIOKOnst\", \"PIOPoslo\", \"DblMereVladeOdbitak\", \"ZapoPoslo\") VALUES "
            "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        // Union dues and loan instalments share one table: dues carry the union flag 1 and loan
        // number 0, instalments the flag 0 and the record of their loan.
        bare::Statement due(h, QStringLiteral(
            "INSERT INTO ObracunPrimanjaNaknadeOdbitci (\"IntRecord_Stavke\", \"StrOpis\", \"CurIznos\", \"IntKadr_Zapo_Kred_Id\", "
            "\"StrBanka_Uplatni_Racun\", \"BlnSindikat\") VALUES (?,?,?,0,?,1)"));
        bare::Statement instalment(h, QStringLiteral(
            "INSERT INTO ObracunPrimanjaNaknadeOdbitci (\"IntRecord_Stavke\", \"BlnSindikat\", \"StrBanka_Sifra\", "
            "\"IntKadr_Zapo_Kred_Id\", \"CurIznos\", \"StrBanka_Uplatni_Racun\", \"StrBanka_Broj_Kredita\", \"StrOpis\") "
            "VALUES (?,0,?,?,?,?,?,?)"));
        bare::Statement loanMoved(h, QStringLiteral(
            "UPDATE Kadr_Zapo_Kred SET \"Ostalo_za_naplatu_cur\" = ?, \"Preostali_broj_rata\" = ? WHERE \"Record\" = ?"));
        // The amounts are worked out twice for a line: union dues are a percentage of net pay
        // before deductions, which is known only after the first pass, and the final net needs the
        // dues and instalments.
        for (const LineInput& x : in.lines) {
            const hr::BenefitBase base =
                hr::BenefitLineBase(kKind, prm.start, prm.end, x.employee.inputs, in.konst.values, false, hr::EarlierPay{});
            hr::BenefitLineInput li;
            li.cenaRada = base.cenaRada;
            li.moguciBrojSati = base.moguciBrojSati;
            li.brojSatiMaxMax = base.brojSatiMaxMax;
            // The deduction fields of li are still at their defaults here, so the first pass gives
            // the amounts before dues and instalments.
            li.satiBolovanje65 = x.hours;
            const hr::BenefitAmounts first = hr::BenefitLineAmounts(kKind, li, x.employee.inputs, in.konst.values, in.correction);
            std::vector<std::pair<const hr::BenefitRunCache::Union*, Num>> dues;
            // Rounded to two decimals per union, and a due that rounds to nothing is left out. At
            // 1 percent, a net of 30000.33 gives 300.0033, so 300.00.
            for (const hr::BenefitRunCache::Union& u : x.unions)
                if (const Num a = (first.netoBezOdbitaka * u.percent / 100).round2(); a > 0) {
                    // Points into the line's own list. The inputs are const and outlive the loop,
                    // so the pointer holds until the due is written below.
                    dues.emplace_back(&u, a);
                    li.unionDues += a;
                }
            std::vector<std::pair<const LineInput::Loan*, Num>> taken;
            for (const LineInput::Loan& l : x.loans) {
                // With no instalments remaining the whole rest is taken, which also avoids a
                // division by zero. Here 20000 / 20 gives 1000.
                Num a = Num::fromCurrency((l.remaining == 0 ? l.left : l.left / Num(l.remaining)).toCurrency());
                // Converts the instalment for a loan with a rate: 10 at a rate of 117 becomes
                // 1170. The product is brought to currency again, so the deduction equals the
                // amount stored.
                if (!l.rate.isZero())
                    a = Num::fromCurrency((a * l.rate).toCurrency());
                taken.emplace_back(&l, a);
                li.deductions += a;
            }
            // Second pass, now with union dues and loan deductions filled in. Its results are the
            // ones stored; the first pass served the dues alone.
            const hr::BenefitAmounts a = hr::BenefitLineAmounts(kKind, li, x.employee.inputs, in.konst.values, in.correction);
            // Raised before each use, so the first bind is number 1, as SQLite counts parameters
            // from 1.
            int k = 0;
            line.bindText(++k, x.employee.rj);
            line.bindInt(++k, headerRecord);
            line.bindText(++k, x.code);
            line.bindDouble(++k, base.moguciBrojSati.toDouble());
            line.bindDouble(++k, x.hours.toDouble());
            line.bindDouble(++k, money(base.cenaRada));
            // Columns 7 to 23, in the order of the statement; the six before them are bound one by
            // one above.
            for (const Num* v : {&a.cenaRadaPoCasu, &a.porodiljsko, &a.bolovanje65, &a.bolovanje100, &a.porez, &a.pio, &a.zdrav,
                                 &a.zapo, &a.doprinosi, &a.sindikat, &a.samodoprinos, &a.netoBezOdbitaka, &a.sumOdbitci,
                                 &a.neto, &a.bruto, &base.najnizaOsnovica, &a.minuliRad})
                line.bindDouble(++k, money(*v));
            // Column 24 ties the line to the copy of the constants made for this run, not to the
            // month's own row.
            line.bindInt(++k, konstCopy);
            // Columns 25 to 30 are percentages, bases and hours stored as plain doubles, without
            // the step through currency that columns 31 to 33 take again.
            for (const Num* v : {&a.sopsProc, &a.osnovicaDoprinosi, &a.osnovicaPorez, &a.korOsn, &base.brojSatiMaxMax,
                                 &in.konst.values.pio})
                line.bindDouble(++k, v->toDouble());
            for (const Num* v : {&a.pioPoslo, &a.mereVlade, &a.zapoPoslo})
                line.bindDouble(++k, money(*v));
            line.run();
            // Read straight after the line's insert, because the deductions below are inserts too
            // and would replace it. Both kinds of deduction refer to the line by this number.
            const qint64 rec = sqlite3_last_insert_rowid(h);
            net += money(a.neto);
            for (const auto& [u, amount] : dues) {
                due.bindInt(1, rec);
                due.bindText(2, u->name);
                due.bindDouble(3, money(amount));
                // A union without an account gets NULL in the column instead of an empty text.
                if (u->account.isEmpty())
                    due.bindNull(4);
                else
                    due.bindText(4, u->account);
                due.run();
            }
            for (const auto& [l, amount] : taken) {
                instalment.bindInt(1, rec);
                instalment.bindText(2, l->bank);
                instalment.bindInt(3, l->record);
                instalment.bindDouble(4, money(amount));
                instalment.bindText(5, l->account);
                instalment.bindText(6, l->number);
                // For the loan of the fixture this gives "Prva banka (kredit br. K) - Rata: 5 od
                // 24", as 24 - 20 + 1 is 5.
                instalment.bindText(7, l->bankName + QStringLiteral(" (kredit br. ") + l->number + QStringLiteral(") - Rata: ") +
                                           QString::number(l->total - l->remaining + 1) + QStringLiteral(" od ") +
                                           QString::number(l->total));
                instalment.run();
                // The balance is kept in the loan's currency, so a converted instalment is divided
                // back: 1170 at 117 lowers it by 10. The fixture's loan has no rate and goes from
                // 20000 to 19000, with 19 instalments remaining.
                const Num inLoan = l->rate.isZero() ? amount : amount / l->rate;
                loanMoved.bindDouble(1, money(l->left - inLoan.round2()));
                loanMoved.bindInt(2, l->remaining - 1);
                loanMoved.bindInt(3, l->record);
                loanMoved.run();
            }
        }
        bare::Statement request(h, QStringLiteral(
            "INSERT INTO XmlExportIsib (\"DocType\", \"ModuleType\", \"ModuleSubType\", \"RefId\", \"RefSalY\", \"RefSalM\", "
            "\"RefSalP\", \"RefSalSt\", \"ComId\") VALUES (?,5,?,?,?,?,?,?,?)"));
        qint64 commitment = 0;
        // The order matters: request 1 is written with no commitment and its new row number is
        // then stored in request 2 as the one it belongs to.
        for (int docType : {1, 2}) {
            request.bindInt(1, docType);
            request.bindInt(2, hr::BenefitKindNumber(prm.kindText));
            request.bindInt(3, headerRecord);
            request.bindInt(4, kYear);
            request.bindInt(5, prm.month);
            request.bindInt(6, deo);
            request.bindInt(7, delova);
            if (commitment > 0)
                request.bindInt(8, commitment);
            else
                request.bindNull(8);
            request.run();
            commitment = sqlite3_last_insert_rowid(h);
        }
    }
    bare::exec(h, "COMMIT");
    return net;
}

// The run as its window starts it (lines posted with their rules, deductions,
// loans moved, constants copy, requests, one transaction) against its twin, in
// interleaved pairs on one program; the run is deleted after each pair, its
// loans given back.
void BM_BenefitRun(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<double> ratios, runs, pures;
    // The largest gap of any pair between the net the run stored and the net of its twin. A fast
    // run with wrong amounts would show up here.
    double netDiff = 0;
    int lines = 0;
    for (auto _ : state) {
        // Built inside the loop, so the benchmark's own time includes the fill and the input
        // reading. The figures to compare are the counters, which come from the timed calls alone.
        Program p(n);
        db::Database& f = *p.podaci->Firma;
        const hr::BenefitRunParams prm{hr::BenefitKindText(kKind), 3, QDate(2024, 3, 1), QDate(2024, 4, 1), QDate(2024, 4, 10)};
        // Inputs and twin are both taken before the first run, while the loans still have their
        // starting balances.
        const PureInputs in = readInputs(p, prm);
        TwinFile twin(f, *p.podaci->Godina);
        for (int k = 0; k < benchpairs::PairsWanted(); ++k) {
            double run = 0, pure = 0, stored = 0, bareNet = 0;
            const auto ours = [&] {
                hr::BenefitRunResult r;
                run = bare::cpuSeconds([&] { r = hr::RunBenefit(prm); });
                lines = r.lines;
                // Sums the whole table, which equals this run's net only because the run before
                // has been deleted. It therefore stands between the run and its deletion, outside
                // the timed part.
                stored = f.scalar(QStringLiteral("select money_sum(\"Neto\") from ObracunPrimanjaNaknadeStavke")).toDouble();
                hr::DeleteBenefitRun(r.header);
            };
            const auto theirs = [&] {
                // The reset is left out of the time, just as the deletion is on our side.
                twin.reset();
                pure = bare::cpuSeconds([&] { bareNet = pureRun(in, twin, prm); });
            };
            benchpairs::InTurn(k, ours, theirs);
            netDiff = std::max(netDiff, std::abs(stored - bareNet));
            runs.push_back(run);
            pures.push_back(pure);
            // The ratio is formed per pair, from passes that ran next to each other, so a machine
            // slowing down over the whole benchmark weighs on both sides.
            ratios.push_back(run / pure);
        }
    }
    state.counters["lines"] = lines;
    state.counters["run_cpu_s"] = benchpairs::Median(runs);
    state.counters["pure_cpu_s"] = benchpairs::Median(pures);
    state.counters["run_ratio"] = benchpairs::Median(ratios);
    // Dereferences the largest element, so at least one pair has to have run.
    state.counters["run_ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    // A median of 2 seconds gives 2 ms per line at 1,000 employees and 0.2 ms at 10,000; a similar
    // figure at both sizes means the cost grows linearly.
    state.counters["run_ms_per_line"] = benchpairs::Median(runs) * 1000 / n;
    state.counters["net_diff"] = netDiff;
}
// linear: the same ratio at 1,000 and 10,000 lines (one size when RULENDO_BENEFIT_LINES is set)
BENCHMARK(BM_BenefitRun)
    ->Apply([](benchmark::internal::Benchmark* b) {
        // An unset variable and one that is not a number both read as 0 and lead to the two
        // default sizes. It is read while the benchmark is registered, before main, so it has to
        // be set when the process starts.
        if (qEnvironmentVariableIntValue("RULENDO_BENEFIT_LINES") > 0)
            b->Arg(qEnvironmentVariableIntValue("RULENDO_BENEFIT_LINES"));
        else
            b->Arg(1000)->Arg(10000);
    })
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// Calls the program's earlier pay rule once per employee and sets it against one prepared
// statement bound anew for each. Both sides read the same rows on the program's own connection,
// and their checksums are compared at the end.
void BM_EarlierPayAverage(benchmark::State& state)
{
    const int n = int(state.range(0));
    double ours = 0, bareTime = 0;
    double checksum = 0, bareChecksum = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        // No employees are needed, since both sides read the payroll rows by code; the loop below
        // supplies those rows.
        Program p(0);
        db::Database& f = *p.podaci->Firma;
        // a year of payroll rows: twelve months (and the two halves of every third month) of every employee
        db::inTransaction(f, [&] {
            // Months 3, 6, 9 and 12 have two parts, so an employee gets 16 rows, 160,000 for
            // 10,000 employees. They belong to 2023 and the question is put for March 2024, so all
            // twelve months lie before it.
            for (int i = 1; i <= n; ++i)
                for (int m = 1; m <= 12; ++m)
                    for (int part = 1; part <= (m % 3 == 0 ? 2 : 1); ++part)
                        f.exec(QStringLiteral("insert into ObraunStal (\"Godina\", \"Mesec\", \"Deo\", \"Sif zaposlenog\", \"8\", "
                                              "\"16\", \"7a\", \"11s\", \"Int1DeoAkontacija\") values (2023, :m, :d, :s, :a, :b, 5, 84, 1)"),
                               {{QStringLiteral("m"), m},
                                {QStringLiteral("d"), part},
                                {QStringLiteral("s"), code(i)},
                                {QStringLiteral("a"), 50000 + (i % 89) * 17.31},
                                {QStringLiteral("b"), 1200 + m}});
        });
        // the same months grouped by the statement alone with the C API, read as they come
        const QString sql = QStringLiteral(
            "select \"godina\", \"mesec\", sum(\"8\" * (100.0 / (100 + \"7a\")) + \"16\" * (100.0 / (100 + \"7a\"))), sum(\"11s\") "
            "from ObraunStal where \"Sif zaposlenog\" = :c and \"godina\" <= 2024 and not (\"godina\" = 2024 and \"mesec\" = 3) "
            "and \"Int1DeoAkontacija\" <> 0 and (\"8\" * (100.0 / (100 + \"7a\")) + \"16\" * (100.0 / (100 + \"7a\"))) > 0 "
            "group by \"godina\", \"mesec\" order by \"godina\" desc, \"mesec\" desc");
        const auto oursSide = [&] {
            // Reset on each pass, so the difference reported at the end compares the last pass of
            // each side.
            checksum = 0;
            ours = bare::cpuSeconds([&] {
                for (int i = 1; i <= n; ++i)
                    checksum += hr::BenefitRunCache::earlierPay(f, code(i), 2024, 3, hr::BenefitKind::SickOver30).amount.toDouble();
            });
        };
        const auto bareSide = [&] {
            bareChecksum = 0;
            bareTime = bare::cpuSeconds([&] {
                // Prepared once inside the timed part and reused for each employee.
                bare::Statement st(bare::handleOf(f), sql);
                for (int i = 1; i <= n; ++i) {
                    int counted = 0;
                    st.bindText(1, code(i));
                    // Months come newest first, so counting up to twelve keeps the latest ones.
                    // Months without pay or hours are skipped and do not use up a place.
                    while (st.next()) {
                        const double amount = sqlite3_column_double(st.get(), 2), hours = sqlite3_column_double(st.get(), 3);
                        if (counted < 12 && amount > 0 && hours > 0) {
                            // Rounded month by month before adding. For employee 1 in January,
                            // (50017.31 + 1201) * 100 / 105 is 48779.342857, so 48779.34 is added.
                            bareChecksum += std::round(amount * 100) / 100;
                            ++counted;
                        }
                    }
                }
            });
        };
        for (int pair = 0; pair < kPairs; ++pair) {
            // The side that goes first changes with each pair, so neither gains regularly from
            // pages the other has just brought into the cache.
            if (pair % 2) {
                bareSide();
                oursSide();
            } else {
                oursSide();
                bareSide();
            }
            ratios.push_back(ours / bareTime);
        }
    }
    state.counters["employees"] = n;
    // This and the bare time below are from the last pair, while the ratio is the median of the
    // pairs, so dividing the two need not give it.
    state.counters["average_s"] = ours;
    state.counters["bare_aggregate_s"] = bareTime;
    state.counters["average_ratio_median"] = benchpairs::Median(ratios);
    // Signed, so it also tells which side is larger; a value near zero means that both sides
    // counted the same months and amounts.
    state.counters["checksum_diff"] = checksum - bareChecksum;
}
BENCHMARK(BM_EarlierPayAverage)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv)
{
    return RunOffscreen(argc, argv, [] {});
}
