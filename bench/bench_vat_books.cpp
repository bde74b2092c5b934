// The VAT book fields over a year of 50,000 incoming invoices with 400,000
// VAT lines and 50,000 outgoing invoices with 400,000 lines (RULENDO_BENCH_SIZE
// sets the number of lines; eight a document), of 1,000 partners, against the
// bare SQL of the same figures: the same statement on a connection of the C
// API of its own (money_sum as Bare.h gives it), each partner read once by a
// prepared statement, and the same rounding of the bases. Goal 1.5x.
// The printed book of issued invoices of the year (its 50,000 rows) laid out
// and written as PDF against its texts drawn straight onto a QPdfWriter (goal
// 3x), and its workbook (the cells of the rows and totals into a copy of
// KIF.xlsx, saved) against the same cells written by the workbook layer bare
// (goal 1.5x).
#include <benchmark/benchmark.h>
#include <unordered_map>
#include "bench/Bare.h"
#include "bench/Pairs.h"
#include "bench/PdfFloor.h"
#include <QDir>
#include <QGuiApplication>
#include "commerce/CommerceSubsystem.h"
#include "commerce_reports/VatBookWorkbooks.h"
#include "commerce_reports/VatBooks.h"
#include "platform/core/Locale.h"
#include "platform/report/Render.h"
#include "platform/workbook/Workbook.h"
#include "commerce/IncomingInvoices.h"
#include "commerce/RetailReports.h"
#include "commerce/VatBookFields.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "shell/Tables.h"

namespace {

// Partner codes run from P0000 to P0999. The documents pick theirs by i % Partners, so each code
// they name exists.
constexpr int Partners = 1000;
constexpr int LinesPerDocument = 8;

// The floor of 8000 lines gives 1000 documents, just enough for every partner to appear on an
// invoice even at the smallest size.
long long Lines() { return qMax<long long>(benchpairs::Size() * 4, 8000); }   // 400,000 at the default size
long long Documents() { return Lines() / LinesPerDocument; }

// Puts the sizes into the SQL: $D documents, $L lines, $P partners, $K lines per document. The
// text is taken by value because replace() changes it in place.
QString sized(QString sql)
{
    return sql.replace(QLatin1String("$D"), QString::number(Documents()))
        .replace(QLatin1String("$L"), QString::number(Lines()))
        .replace(QLatin1String("$P"), QString::number(Partners))
        .replace(QLatin1String("$K"), QString::number(LinesPerDocument));
}

// Builds the year and partner databases in temporary folders. The folders and the session are
// declared before the databases that use them, so on destruction the databases go first, then the
// session, then the files.
struct Year {
    QTemporaryDir dir, stalniDir;
    db::Session session{QStringLiteral("Radna")};
    db::Database godina{QStringLiteral("Godina"), db::DatabaseKind::Godina, &session};
    db::Database stalni{QStringLiteral("Stalni"), db::DatabaseKind::Stalni, &session};
    Year()
    {
        // Registration must precede the two connects: the inserts below count on the newly created
        // databases already having these tables.
        shell::RegisterShellTables();
        commerce::RegisterIncomingInvoiceTables();
        commerce::RegisterRetailReportTables();
        commerce::RegisterInvoiceTables();
        godina.setFolder(dir.path());
        godina.connect(db::OpenMode::Create);
        stalni.setFolder(stalniDir.path());
        stalni.connect(db::OpenMode::Create);
        db::inTransaction(stalni, [&] {
            // The recursive query n counts 0 to 999 and yields one partner per number. Every tenth
            // (9, 19, ...) is foreign, and every seventh (0, 7, 14, ...) is outside the VAT
            // system, which sends its invoices down the other branch of the received book.
            stalni.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < $P - 1) "
                "insert into ImenikFirme (Sifra, Naziv, \"Kon Grad\", \"Kon Drzava\", Tip, PIB, PDV) "
                "select printf('P%04d', i), 'Partner ' || i, 'Grad ' || (i % 50), 'Srbija', "
                "case when i % 10 = 9 then 'strana' else 'domaca' end, printf('1%08d', i), i % 7 <> 0 from n")));
        });
        // Rates 20, 10, 18, 8, 5, 0 in turn; every fifth line not deductible.
        db::inTransaction(godina, [&] {
            // Record runs from 1 without gaps, which the lines below rely on. Dates cycle through
            // 365 days from 1 January, and as 2024 is a leap year the last is 30 December, still
            // inside From and To. One document in twenty is an advance, so at the default size the
            // book of final invoices has 47,500 rows.
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < $D) "
                "insert into UlazRacGla (Record, Broj, Vrsta, Broj_ulaznog_racuna, Datum_racuna, Datum_dospeca, "
                "Sifra_dobavljaca, Iznos_za_uplatu, Sifra_izvora_finansiranja, Sifra_podizvora_finan) "
                "select i, i, case when i % 20 = 0 then 'avans' else 'konacan' end, 'F-' || i, "
                "date('2024-01-01', '+' || (i % 365) || ' days'), date('2024-01-01', '+' || (i % 365) || ' days'), "
                "printf('P%04d', i % $P), 1000 + (i % 997) * 1.25, '01', '01' from n")));
            // Integer division assigns the lines: 0 to 7 go to document 1, 8 to 15 to document 2.
            // The rates repeat every six lines and documents every eight, so the mix of rates
            // shifts from one document to the next. The farmers' mark falls on the 5% lines,
            // article 29 on the lines that are not deductible, and exactly one of the three
            // article 30 marks is set on each line.
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < $L - 1) "
                "insert into UlazRacPor (RecGla, Sifra_poreza, Iznos, PDV_Stopa, Moze_se_odbiti, Sifra_ekonomske_klas, "
                "PorOpsta, PorPosebna, PorPoljop, PorCl29, PorCl30Sa, PorCl30Bez, PorCl30SaIBez) "
                "select i / $K + 1, 'P', 10 + (i % 113) * 0.37, "
                "case i % 6 when 0 then 20 when 1 then 10 when 2 then 18 when 3 then 8 when 4 then 5 else 0 end, "
                "i % 5 <> 0, '91', 0, 0, i % 6 = 4, i % 5 = 0, i % 3 = 0, i % 3 = 1, i % 3 = 2 from n")));
            // One invoice in ten is foreign. The timed book asks for the domestic ones, 45,000 of
            // the 50,000 at the default size; the printed book takes both.
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < $D) "
                "insert into RacGlava (Record, Vrsta_racuna, Podvrsta_racuna, Broj, Datum, \"Sifra partnera\") "
                "select i, 'racun', case when i % 10 = 0 then 'strana' else 'domaca' end, i, "
                "date('2024-01-01', '+' || (i % 365) || ' days'), printf('P%04d', i % $P) from n")));
            // Clan25 is set where i % 12 = 5, which implies i % 6 = 5, so it falls on zero-rate
            // lines only and marks half of them. That gives both zero-rate sums of the issued book
            // something to add.
            godina.exec(sized(QStringLiteral(
                "with recursive n(i) as (select 0 union all select i + 1 from n where i < $L - 1) "
                "insert into RacStavke (RecGla, \"Sifra artikla\", Kolicina, \"Prodajna cena\", Prodajna_cena_sa_PDV, "
                "PDV_stopa, Clan25) select i / $K + 1, 'A', 1 + i % 4, 50 + (i % 89) * 0.5, (50 + (i % 89) * 0.5) * 1.2, "
                "case i % 6 when 0 then 20 when 1 then 10 when 2 then 18 when 3 then 8 when 4 then 5 else 0 end, "
                "i % 12 = 5 from n")));
            // One retail receipt a day for 365 days, a fixed number that does not grow with
            // RULENDO_BENCH_SIZE.
            godina.exec(QStringLiteral(
                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 365) "
                "insert into MpRac (Datum, Broj_dnevnog_isecka, Broj_kase, Sifra_maloprodajnog_obj, Iznos_maloprodajna_cena, "
                "Iznos_nabavna_cena) select date('2024-01-01', '+' || (i - 1) || ' days'), i, 'K1', 'M1', 1200, 0 from n"));
            // Two VAT amounts per receipt: 200 at 20% stands for a base of 1000, and 50 at 10% for
            // a base of 500.
            godina.exec(QStringLiteral("insert into MpPor (RecGla, Sifra_poreza, Iznos, PDV_Stopa) "
                                       "select Record, 'P', 200, 20 from MpRac union all select Record, 'P', 50, 10 from MpRac"));
        });
    }
};

// Benchmark functions take nothing but the state, so they reach the data through this pointer. The
// object itself lives in main().
Year* g_year = nullptr;
// Both ends are included, as the queries compare with BETWEEN.
const QDate From(2024, 1, 1), To(2024, 12, 31);

// ---- the bare side

struct Bare {
    sqlite3* h = nullptr;
    sqlite3* hs = nullptr;
    explicit Bare(const Year& y)
    {
        sqlite3_open_v2(y.godina.filePath().toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_open_v2(y.stalni.filePath().toUtf8().constData(), &hs, SQLITE_OPEN_READONLY, nullptr);
        // Needed on h alone; the partner lookup on hs uses no aggregate.
        bare::addMoneySum(h);
    }
    // Statements on these handles must be finalized by now, or sqlite3_close refuses. The
    // benchmarks keep theirs local to an iteration, so none is left.
    ~Bare()
    {
        sqlite3_close(h);
        sqlite3_close(hs);
    }
};
Bare* g_bare = nullptr;

struct BarePartner {
    std::string pib, name;
    bool pdv = false;
};

// Each partner the rows name, read once.
class BarePartners {
public:
    // Prepares the lookup once; of() then binds a new code for each partner it has not met.
    explicit BarePartners(sqlite3* h)
        : m_st(h, QStringLiteral("SELECT Naziv, \"Kon Grad\", PIB, PDV FROM ImenikFirme WHERE Sifra = ?"))
    {
    }
    // Returns the partner from the map, or reads and remembers it. A code without a row is
    // remembered too, with empty texts and pdv false, so it is not looked up again. The reference
    // stays valid as the map grows, because std::unordered_map does not move its elements when it
    // rehashes.
    const BarePartner& of(const unsigned char* code, int n)
    {
        // Copies the code, since the caller's pointer belongs to the current row of its statement
        // and is gone after the next step.
        const std::string key(reinterpret_cast<const char*>(code), size_t(n));
        auto it = m_known.find(key);
        if (it != m_known.end())
            return it->second;
        BarePartner p;
        sqlite3_bind_text(m_st.get(), 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        if (m_st.next()) {
            p.name = std::string(reinterpret_cast<const char*>(sqlite3_column_text(m_st.get(), 0))) + ", " +
                     reinterpret_cast<const char*>(sqlite3_column_text(m_st.get(), 1));
            const unsigned char* pib = sqlite3_column_text(m_st.get(), 2);
            // A NULL column comes back as a null pointer, which must not reach std::string.
            p.pib = pib ? reinterpret_cast<const char*>(pib) : "";
            p.pdv = sqlite3_column_int(m_st.get(), 3) != 0;
            // Runs the lookup to its end although one row is wanted, so the statement is not left
            // in the middle of a result when the next code is bound.
            while (m_st.next()) {
            }
        }
        return m_known.emplace(key, std::move(p)).first->second;
    }

private:
    bare::Statement m_st;
    std::unordered_map<std::string, BarePartner> m_known;
};

// amount x mul / div at two decimals, halves to even, in ten-thousandths.
long long round2(long long raw, long long mul, long long div)
{
    // The product is taken in 128 bits so that a large amount times mul cannot overflow. The extra
    // 100 in den makes q count hundredths. VAT of 10.37 at 18% is raw 103700: 10370000 / 1800
    // gives q = 5761 with r = 200, below half, so the base is 57.61.
    const __int128 num = static_cast<__int128>(raw) * mul, den = static_cast<__int128>(div) * 100;
    __int128 q = num / den, r = num % den;
    // C++ division truncates towards zero, so a negative amount leaves a negative remainder and
    // rounding away from zero means lowering q. With mul and div 1, raw -150 gives q = -1 and r =
    // -50, a tie on an odd q, so q becomes -2.
    if (r < 0) {
        r = -r;
        if (2 * r > den || (2 * r == den && q % 2 != 0))
            --q;
    } else if (2 * r > den || (2 * r == den && q % 2 != 0)) {
        // A tie moves only an odd q: with mul and div 1, raw 150 goes from 1 to 2, while raw 250
        // stays at 2.
        ++q;
    }
    // Back from hundredths to ten-thousandths, the unit of raw(), so the result can be added to
    // the other sums.
    return static_cast<long long>(q * 100);
}

// Reads an amount as whole ten-thousandths. Rounding rather than truncating matters because a
// double may hold 10.37 slightly low. A NULL sum, from a CASE that matched no line, reads as 0.
long long raw(sqlite3_stmt* st, int c) { return std::llround(sqlite3_column_double(st, c) * 10000.0); }

// Column positions are used by number below: 6 to 8 are the VAT in total, deductible and not, 9
// the base, 10 to 14 the deductible VAT per rate, 15 to 19 the rest per rate, 20 and 21 the other
// rates. Column 9 is in hundredths, cut off per line before summing: 10.37 at 18% is 103700 / 18,
// so 5761.
const char* const kBareReceived =
    "SELECT g.Record, g.Broj_ulaznog_racuna, g.Datum_racuna, g.Sifra_dobavljaca, g.Vrsta, g.Iznos_za_uplatu, "
    "money_sum(p.Iznos), money_sum(CASE WHEN p.Moze_se_odbiti = 1 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.Moze_se_odbiti = 0 THEN p.Iznos END), "
    "sum(CASE WHEN p.PDV_Stopa > 0 THEN CAST(CAST(round(p.Iznos * 10000) AS INTEGER) / p.PDV_Stopa AS INTEGER) ELSE 0 END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 20 AND p.Moze_se_odbiti = 1 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 18 AND p.Moze_se_odbiti = 1 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 10 AND p.Moze_se_odbiti = 1 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 8 AND p.Moze_se_odbiti = 1 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 5 AND p.Moze_se_odbiti = 1 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 20 AND p.Moze_se_odbiti = 0 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 18 AND p.Moze_se_odbiti = 0 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 10 AND p.Moze_se_odbiti = 0 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 8 AND p.Moze_se_odbiti = 0 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.PDV_Stopa = 5 AND p.Moze_se_odbiti = 0 THEN p.Iznos END), "
    "money_sum(CASE WHEN p.Moze_se_odbiti = 1 AND (p.PDV_Stopa IS NULL OR p.PDV_Stopa NOT IN (0,20,18,10,8,5)) THEN p.Iznos END), "
    "money_sum(CASE WHEN p.Moze_se_odbiti = 0 AND (p.PDV_Stopa IS NULL OR p.PDV_Stopa NOT IN (0,20,18,10,8,5)) THEN p.Iznos END) "
    "FROM UlazRacGla g JOIN UlazRacPor p ON p.RecGla = g.Record "
    "WHERE g.Datum_racuna BETWEEN ?1 AND ?2 AND g.Vrsta = ?3 GROUP BY g.Record ORDER BY g.Datum_racuna, g.Record";

// The order must match the per-rate columns of the SQL, because the loops pair kRates[i] with
// column 10 + i, 15 + i or 7 + i.
const int kRates[] = {20, 18, 10, 8, 5};

// The row count goes out as a counter, as in the bare twin, so it can be seen that both went
// through the same number of documents.
void BM_ReceivedBook(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = commerce::ReceivedInvoicesBook(g_year->godina, g_year->stalni, From, To, QStringLiteral("konacan")).size();
    state.counters["rows"] = double(rows);
}

void BM_ReceivedBookBare(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        // Made anew in each iteration, so the partner reads are part of the time and no iteration
        // profits from the cache of the one before.
        BarePartners partners(g_bare->hs);
        bare::Statement st(g_bare->h, QString::fromLatin1(kBareReceived));
        st.bindDate(1, From);
        st.bindDate(2, To);
        st.bindText(3, QStringLiteral("konacan"));
        // Gathers every figure and text length into one number. It means nothing as an amount; it
        // keeps the compiler from dropping the work.
        long long check = 0;
        rows = 0;
        while (st.next()) {
            sqlite3_stmt* s = st.get();
            const BarePartner& p = partners.of(sqlite3_column_text(s, 3), sqlite3_column_bytes(s, 3));
            // The document's total is the amount due plus its VAT. Column 9 comes in hundredths
            // and is multiplied by 100 to match the ten-thousandths of the others.
            const long long vat = raw(s, 6), total = raw(s, 5) + vat, osn = sqlite3_column_int64(s, 9) * 100;
            // Turns VAT back into its base, amount x 100 / rate: VAT of 200 at 20% gives 1000.
            for (int i = 0; i < 5; ++i)
                check += round2(raw(s, 10 + i), 100, kRates[i]) + round2(raw(s, 15 + i), 100, kRates[i]);
            // For a partner outside the VAT system the whole total moves to this figure and is
            // taken out of the rest.
            const long long nePdv = p.pdv ? 0 : total;
            check += total - nePdv - osn - vat + raw(s, 7) + raw(s, 8) + raw(s, 20) + raw(s, 21) +
                     sqlite3_column_int64(s, 0) + sqlite3_column_bytes(s, 1) + sqlite3_column_bytes(s, 2) +
                     sqlite3_column_bytes(s, 4) + static_cast<long long>(p.pib.size());
            ++rows;
        }
        benchmark::DoNotOptimize(check);
    }
    state.counters["rows"] = double(rows);
}

void BM_IssuedBook(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = commerce::IssuedInvoicesBook(g_year->godina, g_year->stalni,
                                            {From, To, QStringLiteral("racun"), QStringLiteral("domaca"), true})
                   .size();
    state.counters["rows"] = double(rows);
}

// Invoices and daily retail receipts in one result. Both halves need the same 20 columns, so
// invoices fill 15 to 19 with NULL and receipts fill 7 to 13 with zeros. Columns 7 to 11 hold the
// bases of invoices per rate, 15 to 19 the VAT of receipts per rate. ORDER BY 4, 3 counts from one
// and sorts the whole union by document number, then by Podvrsta_racuna.
const char* const kBareIssued =
    "SELECT g.Record, g.Vrsta_racuna, g.Podvrsta_racuna, g.Broj, g.Datum, g.\"Sifra partnera\", "
    "money_sum(s.Kolicina * s.Prodajna_cena_sa_PDV), "
    "money_sum(CASE WHEN s.PDV_stopa = 20 THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "money_sum(CASE WHEN s.PDV_stopa = 18 THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "money_sum(CASE WHEN s.PDV_stopa = 10 THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "money_sum(CASE WHEN s.PDV_stopa = 8 THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "money_sum(CASE WHEN s.PDV_stopa = 5 THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "money_sum(CASE WHEN s.PDV_stopa = 0 AND s.Clan25 IS NOT 1 THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "money_sum(CASE WHEN s.PDV_stopa = 0 AND s.Clan25 = 1 THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "money_sum(CASE WHEN s.PDV_stopa IS NULL OR s.PDV_stopa NOT IN (0,20,18,10,8,5) THEN s.Kolicina * s.\"Prodajna cena\" END), "
    "NULL, NULL, NULL, NULL, NULL "
    "FROM RacGlava g JOIN RacStavke s ON s.RecGla = g.Record "
    "WHERE g.Datum BETWEEN ?1 AND ?2 AND g.Vrsta_racuna = ?3 AND g.Podvrsta_racuna LIKE ?4 GROUP BY g.Record "
    "UNION ALL SELECT m.Record, 'maloprodaja', NULL, m.Broj_dnevnog_isecka, m.Datum, NULL, m.Iznos_maloprodajna_cena, "
    "0, 0, 0, 0, 0, 0, 0, (SELECT money_sum(CASE WHEN p.PDV_Stopa > 0 THEN p.Iznos * 100 / p.PDV_Stopa END) FROM MpPor p "
    "WHERE p.RecGla = m.Record AND p.PDV_Stopa NOT IN (0,20,18,10,8,5)), "
    "(SELECT money_sum(p.Iznos) FROM MpPor p WHERE p.RecGla = m.Record AND p.PDV_Stopa = 20), "
    "(SELECT money_sum(p.Iznos) FROM MpPor p WHERE p.RecGla = m.Record AND p.PDV_Stopa = 18), "
    "(SELECT money_sum(p.Iznos) FROM MpPor p WHERE p.RecGla = m.Record AND p.PDV_Stopa = 10), "
    "(SELECT money_sum(p.Iznos) FROM MpPor p WHERE p.RecGla = m.Record AND p.PDV_Stopa = 8), "
    "(SELECT money_sum(p.Iznos) FROM MpPor p WHERE p.RecGla = m.Record AND p.PDV_Stopa = 5) "
    "FROM MpRac m WHERE m.Datum BETWEEN ?1 AND ?2 ORDER BY 4, 3";

void BM_IssuedBookBare(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        BarePartners partners(g_bare->hs);
        bare::Statement st(g_bare->h, QString::fromLatin1(kBareIssued));
        st.bindDate(1, From);
        st.bindDate(2, To);
        st.bindText(3, QStringLiteral("racun"));
        // Compared with LIKE; without a wildcard it matches just the domestic invoices.
        st.bindText(4, QStringLiteral("domaca"));
        long long check = 0;
        rows = 0;
        while (st.next()) {
            sqlite3_stmt* s = st.get();
            // Receipts have NULL in place of a partner code, while every generated invoice has
            // one. The test also keeps a null pointer away from the partner lookup.
            const bool retail = sqlite3_column_type(s, 5) == SQLITE_NULL;
            if (!retail)
                check += static_cast<long long>(partners.of(sqlite3_column_text(s, 5), sqlite3_column_bytes(s, 5)).name.size());
            long long sums = 0;
            // The two kinds are computed in opposite directions. A receipt has the VAT and needs
            // the base, 200 x 100 / 20 = 1000; an invoice has the base and needs the VAT, 1000 x
            // 20 / 100 = 200.
            for (int i = 0; i < 5; ++i)
                sums += retail ? round2(raw(s, 15 + i), 100, kRates[i]) : round2(raw(s, 7 + i), kRates[i], 100);
            check += sums + raw(s, 6) + raw(s, 12) + raw(s, 13) + raw(s, 14) + sqlite3_column_int64(s, 3) +
                     sqlite3_column_bytes(s, 4) + sqlite3_column_bytes(s, 2);
            ++rows;
        }
        benchmark::DoNotOptimize(check);
    }
    state.counters["rows"] = double(rows);
}

void BM_ReceivedByArticle(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state)
        rows = commerce::ReceivedInvoicesByArticle(g_year->godina, g_year->stalni, From, To, QStringLiteral("konacan")).size();
    state.counters["rows"] = double(rows);
}

// The statement of the view by VAT article: per article its VAT, base, the
// farmers' VAT and base, and its VAT at each rate.
QString bareByArticle()
{
    // The base of one line, put into the statement as text wherever it is needed. Lines at rate
    // zero count as 0 instead of dividing by it.
    const QString base = QStringLiteral("(CASE WHEN p.PDV_Stopa > 0 THEN p.Iznos * 100 / p.PDV_Stopa ELSE 0 END)");
    QString sql = QStringLiteral("SELECT g.Record, g.Broj_ulaznog_racuna, g.Datum_racuna, g.Sifra_dobavljaca, g.Vrsta, "
                                 "g.Iznos_za_uplatu, money_sum(p.Iznos), money_sum(%1)").arg(base);
    // Each mark adds nine columns, four sums and then five rates, so the statement ends with 36
    // columns from position 8 on. The bare loop below depends on that count.
    for (const char* m : {"PorCl29", "PorCl30Sa", "PorCl30Bez", "PorCl30SaIBez"}) {
        // The marks are 0 or 1, so multiplying by one leaves an unmarked line out of the sum.
        // Multiplying by PorPoljop as well narrows it to the farmers' lines.
        sql += QStringLiteral(", money_sum(p.Iznos * p.%1), money_sum(%2 * p.%1), money_sum(p.Iznos * p.%1 * p.PorPoljop), "
                              "money_sum(%2 * p.%1 * p.PorPoljop)").arg(QLatin1String(m), base);
        for (int r : kRates)
            sql += QStringLiteral(", money_sum(CASE WHEN p.PDV_Stopa = %1 AND p.%2 = 1 THEN p.Iznos END)").arg(r).arg(QLatin1String(m));
    }
    return sql + QStringLiteral(" FROM UlazRacGla g JOIN UlazRacPor p ON p.RecGla = g.Record "
                                "WHERE g.Datum_racuna BETWEEN ?1 AND ?2 AND g.Vrsta = ?3 "
                                "GROUP BY g.Record, g.Iznos_za_uplatu ORDER BY g.Datum_racuna, g.Record");
}

void BM_ReceivedByArticleBare(benchmark::State& state)
{
    // Built once and kept, so putting the text together is not part of the timed loop.
    static const QString sql = bareByArticle();
    qint64 rows = 0;
    for (auto _ : state) {
        BarePartners partners(g_bare->hs);
        bare::Statement st(g_bare->h, sql);
        st.bindDate(1, From);
        st.bindDate(2, To);
        st.bindText(3, QStringLiteral("konacan"));
        long long check = 0;
        rows = 0;
        while (st.next()) {
            sqlite3_stmt* s = st.get();
            check += static_cast<long long>(partners.of(sqlite3_column_text(s, 3), sqlite3_column_bytes(s, 3)).pib.size());
            // The same total as in the received book. Column 7 is the base here and already an
            // amount, so raw() reads it without the factor of 100.
            const long long vat = raw(s, 6), total = raw(s, 5) + vat;
            check += total - raw(s, 7) - vat + sqlite3_column_int64(s, 0) + sqlite3_column_bytes(s, 1) +
                     sqlite3_column_bytes(s, 2) + sqlite3_column_bytes(s, 4);
            // Reads columns 8 to 43: four article marks with nine columns each.
            for (int c = 8; c < 8 + 4 * 9; ++c)
                check += raw(s, c);
            ++rows;
        }
        benchmark::DoNotOptimize(check);
    }
    state.counters["rows"] = double(rows);
}

// ---- the printed book and its workbook, over the rows of the year

const QList<commerce::IssuedBookRow>& issuedRows()
{
    // Read on the first call and kept, so the PDF and workbook benchmarks all work on the same
    // rows. g_year must be set by then. The pattern % takes domestic and foreign invoices alike,
    // which gives the full 50,000 rows at the default size.
    static const QList<commerce::IssuedBookRow> rows = commerce::IssuedInvoicesBook(
        g_year->godina, g_year->stalni, {From, To, QStringLiteral("racun"), QStringLiteral("%"), false});
    return rows;
}
QTemporaryDir& out()
{
    // Lives until the program ends, and the files written into it are removed with it.
    static QTemporaryDir d;
    return d;
}

// Times the whole way to the file: building the layout from the rows, breaking it into pages and
// writing the PDF.
void BM_IssuedBookPdf(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        const auto print = commerce_reports::IssuedBookLayout(issuedRows(), QString());
        const report::Document d = report::layOut(print->parts());
        report::writePdf(d, out().filePath(QStringLiteral("kir.pdf")));
        pages = d.pageCount();
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = double(issuedRows().size());
}

// The floor: the texts of the same pages drawn straight onto the PDF.
void BM_IssuedBookPdfBare(benchmark::State& state)
{
    // The layout is made once, before the loop, and is not timed. The loop holds nothing but the
    // drawing, on the same pages the full print produces.
    static const report::Document d = [] {
        const auto print = commerce_reports::IssuedBookLayout(issuedRows(), QString());
        return report::layOut(print->parts());
    }();
    for (auto _ : state)
        bench::DrawTextsToPdf(d, out().filePath(QStringLiteral("floor.pdf")));
    state.counters["pages"] = d.pageCount();
}

QString kifTemplate() { return QStringLiteral(RULENDO_SOURCE_DIR "/data/Obrasci/KIF.xlsx"); }

void BM_IssuedBookWorkbook(benchmark::State& state)
{
    // The bare twin writes the month and year of this request as fixed texts, so a change here has
    // to be repeated there.
    const commerce_reports::VatWorkbookRequest r{commerce_reports::VatWorkbook::Kif, {}, {From, To}, QStringLiteral("Januar"), 2024};
    for (auto _ : state) {
        // The template is opened again for each iteration, here and in the bare twin, so rows of
        // an earlier run cannot remain in the sheet.
        workbook::Workbook wb = workbook::Workbook::openTemplate(kifTemplate());
        commerce_reports::WriteIssuedBook(wb.sheet(1), issuedRows(), r);
        wb.save(out().filePath(QStringLiteral("kif.xlsx")));
    }
    state.counters["rows"] = double(issuedRows().size());
}

// The same cells, typed straight into the template's sheet.
void BM_IssuedBookWorkbookBare(benchmark::State& state)
{
    for (auto _ : state) {
        workbook::Workbook wb = workbook::Workbook::openTemplate(kifTemplate());
        workbook::Sheet& s = wb.sheet(1);
        // The rows of the book start at row 10 of the template; n is the running number of the
        // invoice.
        int r = 10, n = 0;
        // Writes an optional amount and leaves the template's cell alone when there is none. It
        // holds r by reference, so it follows the row as the loop advances.
        const auto put = [&](int c, const commerce::MaybeMoney& m) {
            if (m)
                s.setCurrency(r, c, *m);
        };
        for (const commerce::IssuedBookRow& b : issuedRows()) {
            ++n;
            s.setInteger(r, 1, n);
            s.setText(r, 3, QString::number(b.broj));
            s.setText(r, 4, core::formatDate(b.datum));
            s.setText(r, 5, b.partner.komNaz2);
            s.setText(r, 6, b.partner.pib);
            s.setCurrency(r, 7, b.ukuNak);
            put(8, b.kol8);
            put(9, b.kol9);
            // The running number is written twice, in columns 1 and 10. Column 10 is therefore no
            // amount and is missing from the totals below.
            s.setInteger(r, 10, n);
            put(11, b.kol10);
            put(12, b.kol11);
            put(13, b.kol12);
            put(14, b.kol13);
            put(15, b.kol14);
            put(16, b.kol15);
            s.setCurrency(r, 17, b.kol16);
            s.setCurrency(r, 18, b.kol17);
            ++r;
        }
        // After the loop r is the first free row, so one row stays empty above the totals. With
        // 50,000 invoices the rows are 10 to 50009, r is 50010 and the totals go into row 50011.
        const int t = r + 1;
        s.format(workbook::Range{t, 1, t, 18}).bold();
        // Sums from row 10 to t - 2, the last invoice row. For column 7 and 50,000 invoices that
        // is =SUM(G10:G50009).
        for (int c : {7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18})
            s.setFormula(t, c, QStringLiteral("=SUM(%1%2:%1%3)").arg(workbook::columnName(c)).arg(10).arg(t - 2));
        s.setText(3, 5, QStringLiteral("(za domaci oporezivi promet)"));
        s.setText(3, 13, QStringLiteral("(za domaci oporezivi promet)"));
        s.setText(4, 5, QStringLiteral("za januar 2024. godine"));
        s.setText(4, 13, QStringLiteral("za januar 2024. godine"));
        wb.save(out().filePath(QStringLiteral("kif-bare.xlsx")));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object, which loads the platform plugin. The
    // application itself is needed for the fonts of the PDF.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Year year;
    g_year = &year;
    // Opens the files that year has just filled, so it comes second. As locals are destroyed in
    // reverse, its connections close before year removes the folders.
    Bare b(year);
    g_bare = &b;
    // The number after the functions is the goal for the ratio: 3 for the PDF, whose floor draws
    // nothing but texts, and 1.5 for the others.
    benchpairs::Run({{"BM_ReceivedBook", BM_ReceivedBook, "BM_ReceivedBookBare", BM_ReceivedBookBare, 1.5, 1},
                     {"BM_IssuedBook", BM_IssuedBook, "BM_IssuedBookBare", BM_IssuedBookBare, 1.5, 1},
                     {"BM_ReceivedByArticle", BM_ReceivedByArticle, "BM_ReceivedByArticleBare", BM_ReceivedByArticleBare,
                      1.5, 1},
                     {"BM_IssuedBookPdf", BM_IssuedBookPdf, "BM_IssuedBookPdfBare", BM_IssuedBookPdfBare, 3, 1},
                     {"BM_IssuedBookWorkbook", BM_IssuedBookWorkbook, "BM_IssuedBookWorkbookBare",
                      BM_IssuedBookWorkbookBare, 1.5, 1}});
    benchmark::Shutdown();
    // Cleared once no benchmark runs any more, since both objects end with main().
    g_bare = nullptr;
    g_year = nullptr;
    return 0;
}
