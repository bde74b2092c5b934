// The contracts' export files over 10,000 lines: the Treasury export of 10,000
// payment orders (text, JSON and sheet, the marks in one transaction) and the
// ledger voucher export of 10,000 journal lines (1,000 vouchers), and the
// M-UN/K forms of 1,000 persons (67 pages of boxes) laid out and written as
// PDF against bare QPdfWriter drawing of the same boxes and texts; each against
// its bare twin: the SQLite C API marking and reading the same rows in one
// transaction and writing the same bytes (made once beforehand) to temporary
// files renamed into place, with stdio. The Treasury's sheet is a real xlsx on
// the bare side too: the XML of each package entry (made once beforehand)
// deflated with zlib at the levels our writer uses (the fastest from 64 KB on)
// into a zip written with stdio, as a plain C program writes one. The
// Treasury's text and JSON files alone (their records formatted, without the
// sheet) are a pair of their own.
#include <sqlite3.h>
#include <zip.h>
#include <zlib.h>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>
#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include "Pairs.h"
#include "contracts/ContractForms.h"
#include "platform/report/Render.h"
#include "contracts/TreasuryExport.h"
#include "contracts/VoucherExport.h"
#include "ledger/LedgerTables.h"
#include "payments/PaymentOrders.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/workbook/Workbook.h"

namespace {

constexpr int kOrders = 10000;
// Together 10,000 journal lines, the count BM_VoucherExport expects back from the export.
constexpr int kVouchers = 1000, kLinesPerVoucher = 10;
// A fixed day instead of the current one, so the bytes captured at the start don't depend on when
// the benchmark runs.
const QDate kToday(2024, 3, 5);

// The data both sides of the pairs share. The order of members matters: the folder is declared
// first and so removed last, after the database in it, and the session comes before the database
// that is given its address.
struct Env {
    QTemporaryDir dir;
    db::Session session{QStringLiteral("Radna")};
    db::Database godina{QStringLiteral("Godina"), db::DatabaseKind::Godina, &session};
    // A second connection to the same database file, used by the bare side only; the exports and
    // reset() go through godina.
    sqlite3* raw = nullptr;
    // Record numbers in the order of insertion. Both sides of a pair walk the same list, so they
    // mark and read the same rows.
    QList<qint64> orders, vouchers;
    contracts::TreasuryPayer payer{QStringLiteral("840-0000001234567-89"), QStringLiteral("Škola Đorđe Čučić"),
                                   QStringLiteral("Niš")};
    QByteArray text, json, voucherFile;
    std::vector<std::pair<std::string, std::string>> sheetEntries;   // the xlsx's entries, in its order

    // Fills the year, runs each export once to capture its files for the bare side, then clears
    // the marks. It runs before g_env is set, so nothing called from here may use that pointer.
    Env()
    {
        // The tables are declared before the database is created, since the inserts below rely on
        // their being there.
        payments::RegisterPaymentOrderTables();
        ledger::RegisterLedgerTables();
        godina.setFolder(dir.path());
        godina.open(db::OpenMode::Create);
        // One transaction for all 21,000 inserts (10,000 orders, 1,000 vouchers, 10,000 lines); a
        // commit for each would make the preparation far slower.
        db::inTransaction(godina, [&] {
            for (int i = 0; i < kOrders; ++i) {
                // The day runs from 1 to 28 and starts over, so it stays a valid date in March.
                // Amounts grow by a quarter: order 4 is 1001.
                godina.exec(QStringLiteral(
                                "INSERT INTO virmaniStavke (\"Datum\", \"Primalac\", \"strPrimalacNaziv\", \"strPrimalacMesto\", "
                                "\"Racun\", \"BrojModelaZad\", \"Poziv na broj zaduz\", \"BrojModela\", \"Poziv na broj odobr\", "
                                "\"Svrha\", \"Svrha placanja\", \"Iznos\") VALUES (:d, :n, :n, 'Beograd', '160-0000000012345-67', "
                                "'97', :z, '97', '50-1234-12', 'Autorski honorar – mart', '240', :i)"),
                            {{QStringLiteral("d"), QDate(2024, 3, 1 + i % 28)},
                             {QStringLiteral("n"), QStringLiteral("Petar Petrović %1").arg(i)},
                             {QStringLiteral("z"), QStringLiteral("12-345-%1").arg(i)},
                             {QStringLiteral("i"), 1000 + i * 0.25}});
                orders.append(godina.lastInsertRowId());
            }
            for (int v = 0; v < kVouchers; ++v) {
                // The number v + 1 goes into both number columns through the one parameter :n.
                // Voucher 11 falls in December, voucher 12 in January again.
                godina.exec(QStringLiteral("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                                           "VALUES (:d, :n, :n, '01')"),
                            {{QStringLiteral("d"), QDate(2024, 1 + v % 12, 1)}, {QStringLiteral("n"), v + 1}});
                // Kept in a variable because the inserts of the lines below change what
                // lastInsertRowId() returns.
                const qint64 g = godina.lastInsertRowId();
                vouchers.append(g);
                for (int l = 0; l < kLinesPerVoucher; ++l)
                    godina.exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Sifra partnera\", "
                                               "\"Vrsta stavke\", \"Dug\", \"Potrazivanje\", \"Opis\", \"Kurs\", \"SifProj\", "
                                               "\"Sifra_izvora_finan\", \"Datum_Stari\") VALUES (:g, '411111', 'P-7', 'Nalog', "
                                               ":dug, 0, 'Plate za mart', 1, 'A1', '01', '2024-01-31')"),
                                {{QStringLiteral("g"), g}, {QStringLiteral("dug"), 1234.5 + l}});
            }
        });
        const QByteArray path = godina.filePath().toUtf8();
        // Opened once the rows are committed, so this connection sees them. NOMUTEX leaves out
        // SQLite's own locking of the connection, so it must not be used from two threads at once.
        sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        // When the other connection holds the lock, a statement here waits up to ten seconds
        // before it fails as busy.
        sqlite3_busy_timeout(raw, 10000);
        // The bytes the bare side writes: those the export writes.
        const contracts::TreasuryExportResult r =
            contracts::ExportTreasuryPayments(godina, orders, payer, kToday, file("Eksport.txt"));
        text = read(r.textPath);
        json = read(r.jsonPath);
        // The workbook has to be unpacked and checked before reset() below, which deletes it.
        sheetEntries = entriesOf(r.workbookPath);
        checkBareSheet(r.workbookPath);
        contracts::ExportLedgerVouchers(godina, vouchers, file("Nalozi.csv"));
        voucherFile = read(file("Nalozi.csv"));
        // The two exports above have marked their rows; the first timed run must find them
        // unmarked, like the later ones.
        reset();
    }
    // The destructor's body runs before the members go, so the raw connection is closed while the
    // folder with its file still exists.
    ~Env() { sqlite3_close(raw); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void checkBareSheet(const QString& ours) const;
    // Unpacks a package into pairs of name and inflated content, in the order of the archive,
    // which bareXlsx then keeps. A package that can't be opened gives an empty list.
    static std::vector<std::pair<std::string, std::string>> entriesOf(const QString& path)
    {
        std::vector<std::pair<std::string, std::string>> entries;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, nullptr);
        for (zip_int64_t i = 0; z && i < zip_get_num_entries(z, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(z, zip_uint64_t(i), 0, &st);
            // st.size is the uncompressed size, and zip_fread delivers inflated bytes, so the
            // buffer holds the whole entry.
            std::string data(size_t(st.size), '\0');
            zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
            zip_fread(f, data.data(), st.size);
            zip_fclose(f);
            entries.emplace_back(st.name, std::move(data));
        }
        if (z)
            zip_close(z);
        return entries;
    }
    // Sets the rows back to unmarked between runs. The bare marking of the orders passes over rows
    // already true, so without this its second run would update nothing. It writes through godina,
    // so a transaction on the raw connection must be committed first.
    void reset()
    {
        godina.exec(QStringLiteral("UPDATE virmaniStavke SET \"BlnEksport\" = NULL"));
        godina.exec(QStringLiteral("UPDATE finglava SET \"blnEksport\" = NULL"));
        QFile::remove(file("Eksport.xlsx"));
    }
};

// The benchmark functions receive nothing but their State, so they reach the data through this; it
// points to the Env in main, which owns it.
Env* g_env = nullptr;

void bareExec(const char* sql)
{
    if (sqlite3_exec(g_env->raw, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(g_env->raw));
}

// The rename comes after fclose, so the final name appears only once the content has been handed
// over. BM_TreasuryFiles writes through this too, which leaves the formatting as the difference in
// its pair.
void bareWrite(const QString& path, const QByteArray& bytes)
{
    const QByteArray tmp = (path + QStringLiteral(".tmp")).toLocal8Bit();
    FILE* f = std::fopen(tmp.constData(), "wb");
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fclose(f);
    std::rename(tmp.constData(), path.toLocal8Bit().constData());
}

// Low byte first, the byte order of zip fields: 0x21 is written as 21 00.
void put16(std::string& out, unsigned v)
{
    out += char(v & 0xff);
    out += char(v >> 8 & 0xff);
}
// Low half first, so the signature 0x04034b50 comes out as the bytes 50 4b 03 04.
void put32(std::string& out, unsigned long v)
{
    put16(out, unsigned(v & 0xffff));
    put16(out, unsigned(v >> 16 & 0xffff));
}

// The entries as a zip package: each deflated raw with zlib (the fastest level
// from 64 KB on, the usual one below), its local header, the central directory,
// written to a temporary file renamed into place.
void bareXlsx(const QString& path, const std::vector<std::pair<std::string, std::string>>& entries)
{
    const QByteArray tmp = (path + QStringLiteral(".tmp")).toLocal8Bit();
    FILE* f = std::fopen(tmp.constData(), "wb");
    // The directory records are collected here while the entries go out, because in a zip the
    // directory follows the last entry.
    std::string central, out;
    unsigned long offset = 0;
    for (const auto& [name, data] : entries) {
        z_stream zs{};
        // The negative window size asks for raw deflate without zlib's header and checksum, as zip
        // requires. An entry of 65,536 bytes gets level 1, one of 65,535 level 6.
        deflateInit2(&zs, data.size() >= (64u << 10) ? 1 : 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        // With room for the worst case, a single deflate call with Z_FINISH takes in the whole
        // entry.
        out.resize(deflateBound(&zs, uLong(data.size())));
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        zs.avail_in = uInt(data.size());
        zs.next_out = reinterpret_cast<Bytef*>(out.data());
        zs.avail_out = uInt(out.size());
        deflate(&zs, Z_FINISH);
        // Cut to the real length before the headers are made: they take the compressed size from
        // out.size(), and the same length is written and added to the offset.
        out.resize(zs.total_out);
        deflateEnd(&zs);
        // The checksum is that of the uncompressed content.
        const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size()));
        std::string head;
        // The run of fields that the local header and the directory record have in common, from
        // the version needed to the length of the extra field. It reads crc, out and data by
        // reference, so it may be called only after compression is finished.
        const auto fields = [&](std::string& h) {
            put16(h, 20);          // version needed
            put16(h, 0);           // flags
            put16(h, 8);           // deflated
            put16(h, 0);           // time
            put16(h, 0x21);        // date: 1980-01-01
            put32(h, crc);
            put32(h, out.size());
            put32(h, data.size());
            put16(h, unsigned(name.size()));
            put16(h, 0);           // extra
        };
        put32(head, 0x04034b50);
        fields(head);
        head += name;
        // The directory record repeats the shared fields between some of its own, and the name
        // comes last, after the fixed part.
        put32(central, 0x02014b50);
        put16(central, 20);        // made by
        fields(central);
        put16(central, 0);         // comment
        put16(central, 0);         // disk
        put16(central, 0);         // internal attributes
        put32(central, 0);         // external attributes
        // Where this entry's local header starts, so it has to be recorded before offset moves on
        // below.
        put32(central, offset);
        central += name;
        std::fwrite(head.data(), 1, head.size(), f);
        std::fwrite(out.data(), 1, out.size(), f);
        // The local header is 30 bytes and the name: with a name of 19 characters and 500
        // compressed bytes the next entry starts 549 further on.
        offset += head.size() + out.size();
    }
    std::string end;
    // The closing record: two disk numbers, the number of entries on this disk and in all, the
    // directory's size and its start, and an empty comment. After the loop, offset is the end of
    // the last entry, which is where the directory begins.
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, unsigned(entries.size()));
    put16(end, unsigned(entries.size()));
    put32(end, central.size());
    put32(end, offset);
    put16(end, 0);
    std::fwrite(central.data(), 1, central.size(), f);
    std::fwrite(end.data(), 1, end.size(), f);
    std::fclose(f);
    std::rename(tmp.constData(), path.toLocal8Bit().constData());
}

// The bare side's package is a workbook that reads back as ours.
void Env::checkBareSheet(const QString& ours) const
{
    const QString path = file("bare.xlsx");
    bareXlsx(path, sheetEntries);
    workbook::Workbook a = workbook::Workbook::open(ours), b = workbook::Workbook::open(path);
    const workbook::Sheet& x = a.sheet(1);
    const workbook::Sheet& y = b.sheet(1);
    // The sheet must hold two rows more than there are orders, on both sides. Without the fixed
    // count, two equally short sheets would pass.
    bool same = x.lastRow() == kOrders + 2 && y.lastRow() == x.lastRow();
    // Rows and columns count from 1. The displayed text is compared, and the first row that
    // differs ends the loop.
    for (int r = 1; same && r <= x.lastRow(); ++r)
        for (int c = 1; c <= 11; ++c)
            same = same && x.displayText(r, c) == y.displayText(r, c);
    // Stops the whole program, since times against a package that differs from the export's would
    // mean nothing.
    if (!same) {
        std::fprintf(stderr, "the bare xlsx does not read back as the export's\n");
        std::exit(1);
    }
}

// Marks each row and reads its columns, as the export does.
void bareMarkAndRead(const char* mark, const char* read, const QList<qint64>& records)
{
    sqlite3_stmt* m = nullptr;
    sqlite3_stmt* r = nullptr;
    // Both statements are prepared once and bound anew for each record, as a plain C program would
    // do it.
    sqlite3_prepare_v2(g_env->raw, mark, -1, &m, nullptr);
    sqlite3_prepare_v2(g_env->raw, read, -1, &r, nullptr);
    long long bytes = 0;
    for (qint64 record : records) {
        sqlite3_bind_int64(m, 1, record);
        sqlite3_step(m);
        // A statement has to be reset before it can be bound and stepped again.
        sqlite3_reset(m);
        sqlite3_bind_int64(r, 1, record);
        // An order gives one row here, a voucher its ten lines. Asking for the size of each column
        // makes SQLite really fetch the values.
        while (sqlite3_step(r) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(r); ++c)
                bytes += sqlite3_column_bytes(r, c) + (sqlite3_column_type(r, c) == SQLITE_FLOAT ? 8 : 0);
        sqlite3_reset(r);
    }
    // Uses the sum, so the compiler can't drop the reading that produced it.
    benchmark::DoNotOptimize(bytes);
    sqlite3_finalize(m);
    sqlite3_finalize(r);
}

void BM_TreasuryExport(benchmark::State& state)
{
    for (auto _ : state) {
        const contracts::TreasuryExportResult r = contracts::ExportTreasuryPayments(
            g_env->godina, g_env->orders, g_env->payer, kToday, g_env->file("Eksport.txt"));
        state.PauseTiming();
        // A run that exported fewer orders would be timed over less work, so it is reported as an
        // error instead of a fast result.
        if (r.orders != kOrders)
            state.SkipWithError("not every order exported");
        g_env->reset();
        state.ResumeTiming();
    }
}

void BM_TreasuryExportBare(benchmark::State& state)
{
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at once instead of at the first update.
        bareExec("BEGIN IMMEDIATE");
        // IS NOT TRUE also matches NULL, the value reset() leaves; a comparison with 0 would match
        // none of those rows.
        bareMarkAndRead("UPDATE virmaniStavke SET BlnEksport = 1 WHERE Record = ? AND BlnEksport IS NOT TRUE",
                        "SELECT Record, Datum, strPrimalacNaziv, strPrimalacMesto, Racun, BrojModelaZad, "
                        "\"Poziv na broj zaduz\", BrojModela, \"Poziv na broj odobr\", Svrha, \"Svrha placanja\", Iznos "
                        "FROM virmaniStavke WHERE Record = ?",
                        g_env->orders);
        bareWrite(g_env->file("Eksport.txt"), g_env->text);
        bareWrite(g_env->file("Eksport.json"), g_env->json);
        bareXlsx(g_env->file("Eksport.xlsx"), g_env->sheetEntries);
        // Committed after the files are written, so the transaction spans them, and before
        // reset(), whose updates on the other connection would meet this one's lock.
        bareExec("COMMIT");
        state.PauseTiming();
        g_env->reset();
        state.ResumeTiming();
    }
}

// The text and JSON files alone (no sheet, no marks) against writing their bytes.
void BM_TreasuryFiles(benchmark::State& state)
{
    // Read once, outside the loop, so the database has no part in the time.
    const QList<contracts::TreasuryOrder> orders = contracts::PaymentOrdersToExport(g_env->godina, g_env->orders);
    for (auto _ : state) {
        const contracts::TreasuryFiles f = contracts::BuildTreasuryFiles(orders, g_env->payer, kToday);
        bareWrite(g_env->file("Eksport.txt"), f.text);
        bareWrite(g_env->file("Eksport.json"), f.json);
    }
}

void BM_TreasuryFilesBare(benchmark::State& state)
{
    for (auto _ : state) {
        bareWrite(g_env->file("Eksport.txt"), g_env->text);
        bareWrite(g_env->file("Eksport.json"), g_env->json);
    }
}

void BM_VoucherExport(benchmark::State& state)
{
    for (auto _ : state) {
        const int lines = contracts::ExportLedgerVouchers(g_env->godina, g_env->vouchers, g_env->file("Nalozi.csv"));
        state.PauseTiming();
        // 1,000 vouchers of 10 lines each must give 10,000.
        if (lines != kVouchers * kLinesPerVoucher)
            state.SkipWithError("not every line exported");
        g_env->reset();
        state.ResumeTiming();
    }
}

void BM_VoucherExportBare(benchmark::State& state)
{
    for (auto _ : state) {
        bareExec("BEGIN IMMEDIATE");
        // Here one mark covers a voucher, while the second statement reads its ten lines by
        // RecGla, so the list holds header records, not line records.
        bareMarkAndRead("UPDATE finglava SET blnEksport = 1 WHERE Record = ?",
                        "SELECT \"Sifra konta\", \"Sifra partnera\", \"Vrsta stavke\", Potrazivanje, Dug, Opis, "
                        "\"Vrsta dokumenta za zatv.\", \"Rec zatv trans\", Kurs, SifProj, SifVrstaAnalitike, Tabela, "
                        "Filteri, VezniDokument, Sifra_izvora_finan, Sifra_podizvora_finan, Sifra_podekonomske_klas, "
                        "Datum_Stari, Konto_Stari FROM finstavke WHERE RecGla = ? ORDER BY Record",
                        g_env->vouchers);
        bareWrite(g_env->file("Nalozi.csv"), g_env->voucherFile);
        bareExec("COMMIT");
        state.PauseTiming();
        g_env->reset();
        state.ResumeTiming();
    }
}

// At 15 rows a page this fills 66 pages and leaves 10 persons for the 67th.
constexpr int kPersons = 1000;

report::TableSource munPersons()
{
    // The values of each row below follow the order of these names. The number in the second
    // column has 7 + 6 = 13 digits, one for each of its 13 boxes.
    report::TableSource t({QStringLiteral("zaposleni"), QStringLiteral("JMBG"), QStringLiteral("SifraStatusPIO"),
                           QStringLiteral("sumOP"), QStringLiteral("sumPIO")});
    for (int i = 0; i < kPersons; ++i)
        t.addRow({QStringLiteral("Petrović Ana %1").arg(i), QStringLiteral("0101990%1").arg(710000 + i),
                  QStringLiteral("002X3"), 1234.5 + i, 314.8 + i});
    return t;
}

void BM_MunkPdf(benchmark::State& state)
{
    // Built outside the timing and passed to the layout by address, so it has to outlive every
    // report made in the loop.
    report::TableSource rows = munPersons();
    contracts::FormContext c;
    c.firm = QStringLiteral("Dom zdravlja");
    c.regBroj = QStringLiteral("12345");
    c.pib = QStringLiteral("100200300");
    c.maticni = QStringLiteral("0712");
    c.businessYear = 2024;
    c.paymentDate = QDate(2024, 3, 15);
    c.kind = QStringLiteral("autor");
    c.today = kToday;
    for (auto _ : state) {
        // Building the report, laying it out and writing the PDF are all inside the time, as the
        // bare side also starts from nothing in each run.
        auto r = contracts::MunkLayout(c, &rows);
        report::writePdf(report::layOut(*r), g_env->file("munk.pdf"));
    }
}

// The same pages drawn straight: per page the header texts and box groups,
// 15 rows of 37 boxes with their characters and the name, the footer.
void BM_MunkPdfBare(benchmark::State& state)
{
    for (auto _ : state) {
        // Writer and painter are made anew for each run. The painter is declared later and so ends
        // first, while the writer it draws on still exists.
        QPdfWriter pdf(g_env->file("munk-bare.pdf"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(QPageLayout::Landscape);
        // At 96 dots an inch a box 14 wide is 14/96 of an inch; all coordinates below are in this
        // unit.
        pdf.setResolution(96);
        QPainter p(&pdf);
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(8);
        p.setFont(f);
        // Draws n boxes side by side with one character in each, the text moved to the right by
        // blanks in front: '12345' in 10 boxes leaves the first five empty. Of a text longer than
        // n only the first n characters are drawn.
        const auto boxes = [&p](double x, double y, const QString& text, int n) {
            const QString t = QString(qMax(0, n - int(text.size())), QLatin1Char(' ')) + text;
            for (int i = 0; i < n; ++i) {
                const QRectF r(x + i * 14, y, 14, 16);
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, t.mid(i, 1));
            }
        };
        // Rounds up: (1000 + 14) / 15 = 67, where plain division would give 66 and lose the last
        // 10 persons.
        const int pages = (kPersons + 14) / 15;
        for (int page = 0; page < pages; ++page) {
            // The writer starts with a page already open, so a new one is asked for only from the
            // second on.
            if (page)
                pdf.newPage();
            p.drawText(QRectF(0, 0, 1000, 14), QStringLiteral("Obrazac M-UNK Dom zdravlja"));
            p.drawText(QRectF(0, 16, 1000, 34), Qt::AlignCenter,
                       QStringLiteral("PRIJAVA PODATAKA O UGOVORENIM NAKNADAMA I UPLAĆENIM DOPRINOSIMA\nISPLAĆENE U 2024. GODINI"));
            boxes(120, 54, QStringLiteral("12345"), 10);
            boxes(330, 54, QStringLiteral("100200300"), 9);
            boxes(570, 54, QStringLiteral("0712"), 8);
            for (int k = 0; k < 3; ++k)
                p.drawText(QRectF(4, 78 + k * 20, 200, 14), QStringLiteral("a) zaposleni"));
            p.drawRect(QRectF(0, 76, 208, 18));
            // Every page gets all 15 rows. On the last page, number 66 counted from 0, row 10
            // gives i = 1000, so from there on the boxes stay empty and only the row number is
            // filled in.
            for (int row = 0; row < 15; ++row) {
                const int i = page * 15 + row;
                const double y = 190 + row * 22;
                boxes(0, y, QString::number(row + 1), 2);
                if (i < kPersons) {
                    boxes(60, y, QStringLiteral("02"), 2);
                    p.drawText(QRectF(104, y + 1, 250, 14), QStringLiteral("Petrović Ana %1").arg(i));
                    boxes(360, y, QStringLiteral("0101990%1").arg(710000 + i), 13);
                    // Amounts in hundredths without a decimal point: person 0 has 123450 for the
                    // 1234.5 of munPersons, and each next person 100 more, which is 1.
                    boxes(560, y, QString::number(123450 + i * 100), 10);
                    boxes(720, y, QString::number(31480 + i * 100), 10);
                } else {
                    // An empty text is padded to blanks, so the boxes are drawn with nothing in
                    // them.
                    boxes(60, y, QString(), 2);
                    boxes(360, y, QString(), 13);
                    boxes(560, y, QString(), 10);
                    boxes(720, y, QString(), 10);
                }
            }
            boxes(300, 700, QStringLiteral("15032024"), 8);
            p.drawText(QRectF(0, 730, 500, 14), QStringLiteral("U Nišu, dana 05.03.2024 god."));
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, which picks its platform then;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);   // fonts for the layouts
    benchmark::Initialize(&argc, argv);
    // Made after the application and so destroyed before it. Its constructor runs the exports
    // once, before any timing begins.
    Env env;
    g_env = &env;
    using benchmark::kMillisecond;
    benchpairs::Run({{"BM_TreasuryExport", BM_TreasuryExport, "BM_TreasuryExportBare", BM_TreasuryExportBare, 2.0, 3},
                     {"BM_TreasuryFiles", BM_TreasuryFiles, "BM_TreasuryFilesBare", BM_TreasuryFilesBare, 0, 5},
                     {"BM_VoucherExport", BM_VoucherExport, "BM_VoucherExportBare", BM_VoucherExportBare, 2.0, 3},
                     {"BM_MunkPdf", BM_MunkPdf, "BM_MunkPdfBare", BM_MunkPdfBare, 3.0, 1}});
    benchmark::Shutdown();
    // Cleared before env is destroyed at the return, so the pointer is never left on a dead
    // object.
    g_env = nullptr;
    return 0;
}
