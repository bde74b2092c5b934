// The partner reports' statements over a year of 50,000 outgoing invoices of
// three lines each to 1,000 customers and 200,000 journal lines, of which
// 5,000 are customers' payments: the open items and the balances of domestic
// customers from the saved query files of the year folder, and the card of
// one customer; each beside its bare twin, the same statement read with the
// SQLite C API (goal 1.5x).
#include <benchmark/benchmark.h>
#include "bench/Bare.h"
#include "bench/Pairs.h"
#include <QCoreApplication>
#include <QFile>
#include "PartnerYear.h"
#include "ledger/PartnerQueries.h"

namespace {

// Grouping by header folds an invoice's lines into one amount, so the header columns are those of
// that one invoice. An invoice with no lines drops out through the inner join. The aliases brIF,
// datumIF and iznosIF are what the outer select of SavedOpenItemsBare reads.
const QByteArray kInvoices =
    "select g.\"Sifra partnera\", g.Broj as brIF, g.Datum as datumIF,\n"
    "  money_sum(s.Kolicina * s.\"Prodajna cena\") as iznosIF\n"
    "from RacGlava g join RacStavke s on s.RecGla = g.Record group by g.Record";
// One row for each journal line, not grouped: joined to the invoices by partner, a customer with
// 50 invoices and 5 payments gives 250 rows.
const QByteArray kPayments =
    "select s.SifProj as sifproj, s.VezniDokument as brKnj, g.Datum as datumKnj, s.Potrazivanje as iznosKnj\n"
    "from finstavke s join finglava g on g.Record = s.RecGla\n"
    "where s.SifVrstaAnalitike = '006X3' and s.Potrazivanje <> 0";
// The same amount expression as kInvoices, but grouped by partner, so a customer gives one row
// however many invoices it has.
const QByteArray kInvoiced =
    "select g.\"Sifra partnera\", money_sum(s.Kolicina * s.\"Prodajna cena\") as iznosIF\n"
    "from RacGlava g join RacStavke s on s.RecGla = g.Record group by g.\"Sifra partnera\"";
// Also one row a partner. The header table isn't joined as no date is asked for, and zero amounts
// needn't be filtered out of a sum.
const QByteArray kPaid =
    "select s.SifProj as sifproj, money_sum(s.Potrazivanje) as iznosKnj from finstavke s\n"
    "where s.SifVrstaAnalitike = '006X3' group by s.SifProj";

struct Year : partneryear::Year {
    // Puts one query text into the year folder, replacing a file of that name; the QFile's
    // destructor closes it, so the text is flushed when this returns.
    void file(const char* name, const QByteArray& text)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(text);
    }
    // 2,000 partners (even ones customers) in 50 places, 200,000 lines over
    // 10,000 vouchers, 50,000 invoices.
    Year() : partneryear::Year({200000, 10000, 2000, 50000})
    {
        // Partner 60, for example, gets the place 'Grad 10', since 60 % 50 is 10.
        partners(QStringLiteral("Naziv, Tip, \"Kon Grad\""), QStringLiteral("'Partner ' || i, 'domaca', 'Grad ' || (i % 50)"));
        // Every fortieth line a customer's payment naming one of its invoices.
        fill({},
             {{QStringLiteral("Tabela"), QStringLiteral("case when i % 40 = 0 then 'ImenikFirme' end")},
              {QStringLiteral("SifVrstaAnalitike"), QStringLiteral("case when i % 40 = 0 then '006X3' end")},
              {QStringLiteral("SifProj"), sized(QStringLiteral("case when i % 40 = 0 then printf('P%04d', 2 * ((i / 40) % ($P / 2))) end"))},
              {QStringLiteral("VezniDokument"), sized(QStringLiteral("case when i % 40 = 0 then cast(1 + (i / 40) % $I as text) end"))}},
             {QStringLiteral("update finstavke set Potrazivanje = 10, Dug = 0 where SifVrstaAnalitike = '006X3'")});
        // These constants also make up the statements of the bare twins, so a change to one
        // reaches both sides of its pair. The first two files give single invoices and payments,
        // the last two the sums by partner.
        file("dugKupDom.sql", kInvoices);
        file("uplKupDom.sql", kPayments);
        file("saldodugkupdom.sql", kInvoiced);
        file("saldouplkupdom.sql", kPaid);
    }
};

// Builds the data on the first call and returns the same object afterwards. The benchmarks call it
// inside their timed loops, which is cheap only once it has been built.
Year& year()
{
    static Year y;
    return y;
}

// Wraps the two statements as the common table expressions d (invoiced) and u (paid) and appends
// the tail, which must therefore select from those two names.
QString joined(const QByteArray& d, const QByteArray& u, const char* tail)
{
    return QStringLiteral("with d as (\n") + QString::fromUtf8(d) + QStringLiteral("\n), u as (\n") +
           QString::fromUtf8(u) + QStringLiteral("\n) ") + QString::fromLatin1(tail);
}

const QString Busy = QStringLiteral("P0000");

void SavedOpenItems(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::otvStavkeKup2(year().godina, year().stalni).size());
}
void SavedOpenItemsBare(benchmark::State& st)
{
    // Put together before the loop, so that only the reading is timed. The left join keeps
    // customers without payments, with nulls in the columns of u.
    const QString sql = joined(kInvoices, kPayments,
                               "select d.\"Sifra partnera\", d.brIF, d.datumIF, d.iznosIF, u.sifproj, u.brKnj, "
                               "u.datumKnj, u.iznosKnj from d left join u on d.\"Sifra partnera\" = u.sifproj "
                               "order by d.\"Sifra partnera\", d.brIF");
    for (auto _ : st) {
        // The partner directory lies in the other database, so it is read by a statement of its
        // own instead of being joined.
        benchmark::DoNotOptimize(bare::selectAll(year().stalni, QStringLiteral("select Sifra, Naziv, Tip, \"Kon Adresa\", "
                                                                               "\"Kon PTT broj\", \"Kon Grad\", \"Ziro racun\" from ImenikFirme")));
        benchmark::DoNotOptimize(bare::selectAll(year().godina, sql));
    }
}
void SavedBalances(benchmark::State& st)
{
    for (auto _ : st)
        benchmark::DoNotOptimize(
            ledger::SaldoKup2(year().godina, year().stalni, ledger::SavedOpenItems::DomesticCustomers).size());
}
void SavedBalancesBare(benchmark::State& st)
{
    // Both sides are summed before they are joined, so a partner has at most one row in each.
    // Joining first would count every invoice once for each payment.
    const QString sql = joined(kInvoiced, kPaid,
                               "select d.\"Sifra partnera\", d.iznosIF, u.sifproj, u.iznosKnj "
                               "from d left join u on d.\"Sifra partnera\" = u.sifproj order by d.\"Sifra partnera\"");
    for (auto _ : st) {
        benchmark::DoNotOptimize(bare::selectAll(year().stalni, QStringLiteral("select Sifra, Naziv, Tip, \"Kon Adresa\", "
                                                                               "\"Kon PTT broj\", \"Kon Grad\", \"Ziro racun\" from ImenikFirme")));
        benchmark::DoNotOptimize(bare::selectAll(year().godina, sql));
    }
}
void CustomerCard(benchmark::State& st)
{
    // The period is half-open, as in the bare statement: 1 January 2025 itself is left out.
    for (auto _ : st)
        benchmark::DoNotOptimize(ledger::KarKup(year().godina, Busy, QDate(2024, 1, 1), QDate(2025, 1, 1)).size());
}
void CustomerCardBare(benchmark::State& st)
{
    // Each name is given once, though the statement uses :p, :od and :do in both halves of its
    // union.
    const db::Params params{{QStringLiteral("p"), Busy}, {QStringLiteral("od"), QDate(2024, 1, 1)},
                            {QStringLiteral("do"), QDate(2025, 1, 1)}};
    // Payments and invoices are united and sorted by date, and on one day 'dug' comes before
    // 'upl'. An invoice line of 2 pieces at 100 with a 10 percent discount and 20 percent tax
    // counts (200 - 20) * 120 / 100 = 216. The taxes are summed in a subquery, so a line with
    // several of them is still counted once.
    const QString sql = QStringLiteral(
        "select datum, upl, record, veznidokument, iznos from ("
        "select g.Datum as datum, 'upl' as upl, g.Record as record, s.VezniDokument as veznidokument, "
        "s.Potrazivanje as iznos, s.Record as ord from finstavke s join finglava g on g.Record = s.RecGla "
        "where lower(s.Tabela) = 'imenikfirme' and s.SifVrstaAnalitike in ('006X3', '008X3') and s.Potrazivanje <> 0 "
        "and s.SifProj = :p and g.Datum >= :od and g.Datum < :do "
        "union all select g.Datum, 'dug', g.Broj, '', sum((s.Kolicina * s.\"Prodajna cena\" - s.Kolicina * "
        "s.\"Prodajna cena\" * coalesce(s.Rabat, 0) / 100) * (100 + coalesce((select sum(p.Procenat - p.Procenat * "
        "coalesce(p.Oslobodjenje, 0)) from racporezi p where p.RecSta = s.Record), 0)) / 100), g.Record "
        "from RacGlava g join RacStavke s on s.RecGla = g.Record where g.\"Sifra partnera\" = :p "
        "and g.Datum >= :od and g.Datum < :do group by g.Datum, g.Broj, g.\"Sifra partnera\", g.Record"
        ") order by datum, upl, ord");
    for (auto _ : st)
        benchmark::DoNotOptimize(bare::selectAll(year().godina, sql, params));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Built here, before the pairs run; otherwise the first benchmark to call year() would have
    // the filling of the tables in its time.
    year();
    benchpairs::Run({{"SavedOpenItems", SavedOpenItems, "SavedOpenItemsBare", SavedOpenItemsBare, 1.5, 1},
                     {"SavedBalances", SavedBalances, "SavedBalancesBare", SavedBalancesBare, 1.5, 3},
                     {"CustomerCard", CustomerCard, "CustomerCardBare", CustomerCardBare, 1.5, 10}});
    benchmark::Shutdown();
    return 0;
}
