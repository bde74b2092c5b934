// The fixed-asset report pages over a register of 50,000 assets with their
// state rows, 450 documents of 1,000 lines, a depreciation document and a
// revaluation document of 50,000 lines each: every page reading its rows
// (statements with the register and the permanent lists attached, the rows
// taken into the report) against the same statements stepped with the SQLite
// C API on a connection of its own with the same files attached.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include "AssetProgram.h"
#include "Bare.h"
#include "Pairs.h"
#include "assets/AssetForms.h"
#include "assets/AssetReports.h"

namespace {

using benchassets::code;

// 450 documents of 1,000 lines make 450,000 purchase lines, so each of the 50,000 assets gets
// nine. The depreciation and revaluation documents add one line per asset each, 550,000 rows in
// OSStavke altogether.
constexpr int kAssets = 50000, kDocuments = 450, kLinesPerDocument = 1000;

// Made by prepare() and deleted at the end of main(). The pages reach their data through it, so no
// benchmark may run before prepare().
benchassets::Program* g_program = nullptr;
sqlite3* g_bare = nullptr;            // the twin's own connection to the year's file
// Filled by prepare() and read when a benchmark body runs. The first three hold rowids of OSGla.
// The last holds a booking number, because the depreciation page is asked for by number and not by
// rowid.
qint64 g_document = 0, g_depreciation = 0, g_revaluation = 0, g_depreciationNumber = 0;

void prepare()
{
    g_program = new benchassets::Program;
    TPodaciF& p = *g_program->podaci;
    sqlite3* f = bare::handleOf(*p.Firma);
    sqlite3* s = bare::handleOf(*p.Stalni);
    sqlite3* g = bare::handleOf(g_program->godina());
    // The codes here are the ones the asset rows below refer to: G10 and G20 for groups, T1 and T2
    // for types, I1 for the source, 001 for the purchase documents. Change a code in both places
    // or the pages lose the match.
    bare::exec(s, "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                  "('Amortizacione grupe', 'G10', 'Oprema', 10), ('Amortizacione grupe', 'G20', 'Racunari', 20), "
                  "('Tipovi OS', 'T1', 'Oprema', NULL), ('Tipovi OS', 'T2', 'Racunari', NULL), "
                  "('Izvori OS', 'I1', 'Budzet', NULL), ('Vrste promena OS', '001', 'Nabavka', NULL)");
    // The type code is appended to Racun2, giving '01211T1' and '01211T2', so the two types differ
    // in that account while Racun1 and Racun3 are the same for both.
    bare::exec(s, "UPDATE Sifrarnici SET \"Racun1\" = '015111', \"Racun2\" = '01211' || \"Sifra\", \"Racun3\" = '019111' "
                  "WHERE \"Sifrarnik\" = 'Tipovi OS'");
    // One transaction around the inserts spares a commit per row. The inner block ends the
    // statement's life before COMMIT, and the two fills below follow the same pattern.
    bare::exec(s, "BEGIN");
    {
        bare::Statement pm(s, QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Popisna mesta', ?, ?)"));
        // Places run from P1 to P20, the same range that i % 20 + 1 yields for the state rows.
        for (int i = 1; i <= 20; ++i) {
            pm.bindText(1, QStringLiteral("P%1").arg(i));
            pm.bindText(2, QStringLiteral("Kancelarija %1").arg(i));
            pm.run();
        }
    }
    bare::exec(s, "COMMIT");
    bare::exec(f, "BEGIN");
    {
        bare::Statement os(f, QStringLiteral("INSERT INTO OS (\"Sifra\", \"Sifra Gla\", \"Naziv\", \"SifraAmGrupe\", \"SifraTipa\", "
                                             "\"SifraIzF\", \"InvBroj\", \"Stanje\", \"DatumAktiviranja\") VALUES (?, ?, ?, ?, ?, 'I1', ?, "
                                             "'Aktivan', '2020-01-15')"));
        for (int i = 0; i < kAssets; ++i) {
            os.bindText(1, code(i));
            os.bindInt(2, i + 1);
            os.bindText(3, QStringLiteral("Sredstvo %1").arg(i + 1));
            // Even assets get G10 with T1 and odd ones G20 with T2, so group and type go together
            // and each half holds 25,000 assets.
            os.bindText(4, i % 2 ? QStringLiteral("G20") : QStringLiteral("G10"));
            os.bindText(5, i % 2 ? QStringLiteral("T2") : QStringLiteral("T1"));
            os.bindText(6, QStringLiteral("INV-%1").arg(i + 1));
            os.run();
        }
    }
    bare::exec(f, "COMMIT");
    bare::exec(g, "BEGIN");
    {
        bare::Statement st(g, QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", "
                                             "\"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", \"Otpisana_vrednost\", "
                                             "\"Datum_aktivacije\") VALUES (?, 1, ?, ?, 0, '2020-01-15')"));
        for (int i = 0; i < kAssets; ++i) {
            st.bindText(1, code(i));
            // Asset 0 goes to P1, asset 19 to P20 and asset 20 to P1 again, which leaves 2,500
            // assets in each place.
            st.bindText(2, QStringLiteral("P%1").arg(i % 20 + 1));
            // Values run from 1000 to 1976 and then repeat: asset 976 gets 1976 and asset 977 gets
            // 1000 again.
            st.bindDouble(3, 1000.0 + i % 977);
            st.run();
        }
        bare::Statement h(g, QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", "
                                            "\"Broj\", \"Opis\") VALUES (?, ?, ?, ?, ?)"));
        // One prepared statement serves the lines of all three document kinds. Quantity, place,
        // months and date are fixed in the text, and the eight placeholders carry what differs.
        bare::Statement l(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                            "\"Sifra_popisnog_mesta\", \"NabVrStvarna\", \"SadVrStvarna\", \"Reval\", \"Mes\", \"K\", "
                                            "\"Datum\") VALUES (?, ?, 0, ?, ?, 'P1', ?, ?, ?, '12', ?, '2024-01-01')"));
        // Writes one OSGla row, with the same number as booking number and document number, and
        // returns its rowid. The rowid has to be read right after the insert, since the next line
        // inserted on this connection replaces it.
        const auto header = [&](const char* date, int number, const char* kind, const char* opis) {
            h.bindText(1, QString::fromLatin1(date));
            h.bindInt(2, number);
            h.bindText(3, QString::fromLatin1(kind));
            h.bindInt(4, number);
            h.bindText(5, QString::fromLatin1(opis));
            h.run();
            return sqlite3_last_insert_rowid(g);
        };
        // Each parameter is bound anew on every call, so no value of the previous line carries
        // over. The record must come from header(), as RecGla ties the line to its document.
        const auto line = [&](qint64 rec, int asset, double nab, double otp, double base, double sad, const char* reval, double k) {
            l.bindInt(1, rec);
            l.bindText(2, code(asset));
            l.bindDouble(3, nab);
            l.bindDouble(4, otp);
            l.bindDouble(5, base);
            l.bindDouble(6, sad);
            l.bindText(7, QString::fromLatin1(reval));
            l.bindDouble(8, k);
            l.run();
        };
        // Documents walk through the register in blocks of 1,000 and wrap round: document index 0
        // covers assets 0 to 999, index 49 ends at asset 49,999, and index 50 starts again at
        // asset 0.
        for (int d = 0; d < kDocuments; ++d) {
            const qint64 rec = header("2024-01-01", d + 1, "001", "");
            // The first purchase document is the one the Document page prints.
            if (d == 0)
                g_document = rec;
            for (int i = 0; i < kLinesPerDocument; ++i)
                line(rec, (d * kLinesPerDocument + i) % kAssets, 1, 0, 0, 0, "", 0);
        }
        // Purchase documents took the numbers 1 to 450, so 1000 and 1001 belong to one document
        // each.
        g_depreciationNumber = 1000;
        // Every line writes off 100, which is the base of 1000 times the rate of 0.1.
        g_depreciation = header("2024-12-31", 1000, "018", "amortizacija");
        for (int i = 0; i < kAssets; ++i)
            line(g_depreciation, i, 0, 100, 1000, 850, "", 0.1);
        // The revaluation lines carry the mark rev5 and add 50 to the purchase value, the base of
        // 1000 times 0.05.
        g_revaluation = header("2024-12-31", 1001, "019", "revalorizacija");
        for (int i = 0; i < kAssets; ++i)
            line(g_revaluation, i, 50, 10, 1000, 850, "rev5", 0.05);
    }
    bare::exec(g, "COMMIT");

    // the twin's connection: the year's file with the firm's and the permanent files attached
    const QByteArray year = g_program->godina().filePath().toUtf8();
    // The flags leave out SQLITE_OPEN_CREATE, so a wrong path fails here and does not quietly give
    // an empty file. The rows are committed by now, which is why a second connection can see them.
    if (sqlite3_open_v2(year.constData(), &g_bare, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        bare::fail(g_bare, "open");
    bare::addMoneySum(g_bare);
    // Attached files belong to one connection, so the twin has to attach them itself under the
    // schema names osfirma and osstalni. Both paths go into a single arg() call, so a per cent
    // sign followed by a digit in the first path is not taken for a placeholder.
    const QByteArray attach = QStringLiteral("ATTACH '%1' AS osfirma; ATTACH '%2' AS osstalni")
                                  .arg(p.Firma->filePath(), p.Stalni->filePath())
                                  .toUtf8();
    bare::exec(g_bare, attach.constData());
}

assets::Heading heading() { return {ledger::FirmBlock{}, QStringLiteral("Izvestaj"), QStringLiteral("31.12.2024")}; }

// Steps the statements to their end and keeps every row, its numbers as
// numbers and its texts as texts, as a bare program printing them would.
void runBare(benchmark::State& state, const QStringList& sqls, const QVariantMap& params)
{
    // Each statement of the page has to give rows. A card with its asset found but no lines would
    // otherwise pass as a very fast result.
    for (const QString& sql : sqls)
        if (bare::keepAll(g_bare, sql, params) == 0)
            state.SkipWithError("no rows");
}

// The page's statements by name ("KarticaOS" and "KarticaOS sredstvo" for the card).
QStringList statement(const char* name)
{
    QStringList found;
    // A name fits when it is equal or goes on after a space. The space keeps out a longer name
    // that merely begins with the same letters.
    for (const auto& list : {assets::ReportStatements(), assets::FormStatements()})
        for (const assets::ReportStatement& s : list)
            if (s.name == QLatin1String(name) || s.name.startsWith(QLatin1String(name) + QLatin1Char(' ')))
                found << s.sql;
    // A misspelt name stops the whole program. With an empty list runBare() would loop over
    // nothing and report a time without an error.
    if (found.isEmpty()) {
        std::fprintf(stderr, "no statement %s\n", name);
        std::abort();
    }
    return found;
}

template <class Make>
void runOurs(benchmark::State& state, const Make& make)
{
    // Building the sources, making the report and destroying it when this function returns all
    // fall within the timed iteration. The check below looks at the first data set of the report,
    // so that list must not be empty.
    const assets::AssetReport a = make(assets::ReportSources::fromProgram());
    if (!a.data.front() || a.data.front()->count() == 0)
        state.SkipWithError("no rows");
    benchmark::DoNotOptimize(a.report.get());
}

// The day on which the depreciation and revaluation documents are booked, shared by the pages and
// the parameters of their twins.
const QDate kDay(2024, 12, 31);

// Makes two functions, for instance BM_AssetCard and BM_AssetCardBare. OURS is an expression over
// the lambda's parameter s. It is evaluated in the loop, so it sees the ids prepare() has stored.
// The twin looks up its statements and builds its parameters in the loop too, so that work counts
// in its time.
#define PAIR(Name, OURS, SQLNAME, PARAMS)                                                                               \
    void BM_##Name(benchmark::State& state)                                                                            \
    {                                                                                                                  \
        for (auto _ : state)                                                                                           \
            runOurs(state, [](const assets::ReportSources& s) { return OURS; });                                       \
    }                                                                                                                  \
    void BM_##Name##Bare(benchmark::State& state)                                                                      \
    {                                                                                                                  \
        for (auto _ : state)                                                                                           \
            runBare(state, statement(SQLNAME), PARAMS);                                                                \
    }

// The kind must be the one prepare() wrote into the header, 001. Called from inside the benchmark,
// when g_document is already set.
assets::DocumentHeading purchase()
{
    assets::DocumentHeading d;
    d.record = g_document;
    d.kind = QStringLiteral("001");
    return d;
}

// No single place is chosen, which is why the twin of the inventory list binds just the day.
assets::ListOptions wholeFirm()
{
    assets::ListOptions o;
    o.scope = assets::PlaceScope::WholeFirm;
    o.day = kDay;
    return o;
}

// In each pair the parameters must ask for the same rows as the page call, or the two times do not
// compare. They stand in parentheses because the commas inside the braces would otherwise split
// the macro's arguments. The card's asset 4321 has eleven lines: nine from purchase documents 5,
// 55 and so on to 405, one depreciation and one revaluation.
PAIR(StateByAccount, assets::OverviewReport(s, heading(), assets::Grouping::Account, true, kDay), "PregledOS_konto",
     (QVariantMap{{QStringLiteral("Datum"), kDay}}))
PAIR(AssetCard, assets::CardReport(s, heading(), code(4321), kDay), "KarticaOS",
     (QVariantMap{{QStringLiteral("Datum"), kDay}, {QStringLiteral("Sifra_OS"), code(4321)}}))
PAIR(InventoryList, assets::InventoryListReport(s, heading(), wholeFirm()), "PopisnaLista",
     (QVariantMap{{QStringLiteral("Datum"), kDay}}))
PAIR(Document, assets::DocumentReport(s, assets::Book::FixedAssets, heading(), purchase()), "DokumentOS",
     (QVariantMap{{QStringLiteral("Rec"), g_document}}))
PAIR(DepreciationByAsset,
     assets::DepreciationByAssetReport(s, heading(), {g_depreciationNumber, kDay, QString()}), "PregledAmortizacije",
     (QVariantMap{{QStringLiteral("Datum"), kDay}, {QStringLiteral("BrojKnj"), g_depreciationNumber}}))
PAIR(StateByType, assets::StateByTypeReport(s, heading()), "PregledPoTipovima", (QVariantMap{}))
PAIR(RevaluationDocument, assets::RevaluationDocumentReport(s, heading(), g_revaluation), "Revalorizacija",
     (QVariantMap{{QStringLiteral("Rec"), g_revaluation}}))
PAIR(Rev5, assets::Rev5Report(s, heading(), g_revaluation, 2024, true), "REV5funkcija",
     (QVariantMap{{QStringLiteral("Rec"), g_revaluation}, {QStringLiteral("KrajGodine"), kDay}}))

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object is made, since Qt reads it when a platform plugin is
    // started. The offscreen plugin needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of the arguments before the long filling begins.
    benchmark::Initialize(&argc, argv);
    prepare();
    // Ours comes first in each entry and its twin second. The names are plain strings, so renaming
    // a PAIR means changing them here by hand.
    benchpairs::Run({{"BM_StateByAccount", BM_StateByAccount, "BM_StateByAccountBare", BM_StateByAccountBare, 1.5, 1},
                     {"BM_AssetCard", BM_AssetCard, "BM_AssetCardBare", BM_AssetCardBare, 1.5, 20},
                     {"BM_InventoryList", BM_InventoryList, "BM_InventoryListBare", BM_InventoryListBare, 1.5, 1},
                     {"BM_Document", BM_Document, "BM_DocumentBare", BM_DocumentBare, 1.5, 10},
                     {"BM_DepreciationByAsset", BM_DepreciationByAsset, "BM_DepreciationByAssetBare",
                      BM_DepreciationByAssetBare, 1.5, 1},
                     {"BM_StateByType", BM_StateByType, "BM_StateByTypeBare", BM_StateByTypeBare, 1.5, 1},
                     {"BM_RevaluationDocument", BM_RevaluationDocument, "BM_RevaluationDocumentBare",
                      BM_RevaluationDocumentBare, 1.5, 1},
                     {"BM_Rev5", BM_Rev5, "BM_Rev5Bare", BM_Rev5Bare, 1.5, 1}});
    benchmark::Shutdown();
    // The twin's connection holds the program's files open, so it is closed before the program
    // goes. SQLite refuses to close a connection that still has unfinalized statements.
    sqlite3_close(g_bare);
    delete g_program;
    return 0;
}
