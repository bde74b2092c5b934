// The inventory-list workbook of a register of 50,000 assets (a purchase and a
// depreciation line each, one asset in ten moved) over 20 places of 5 work
// units: the whole export (the scratch copy made again, its rows read, the
// workbook filled and saved) against the same cells written with the workbook
// layer alone into a copy of the same template and saved to the same folder.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include "AssetProgram.h"
#include "Bare.h"
#include "Pairs.h"
#include "assets/InventoryWorkbook.h"
#include "assets/ReportParts.h"
#include "codelists/CodeListTables.h"
#include "platform/core/Locale.h"

namespace {

using benchassets::code;

// The place and unit counts are used as divisors below, so they must stay above zero. With 20
// places over 5 units, each unit gets 4 places, and each place 2,500 assets before any moves.
constexpr int kAssets = 50000, kPlaces = 20, kUnits = 5;
// Later than the three booking dates that prepare enters, so purchase, depreciation and move all
// fall before the day of the list.
const QDate kDay(2024, 12, 31);
// The macro has to be a string literal: it is joined with the folder name at compile time, before
// QStringLiteral sees it.
const QString kTemplates = QStringLiteral(RULENDO_SOURCE_DIR "/data/Obrasci");

// A plain pointer that prepare fills and main deletes by hand, while the application object still
// exists.
benchassets::Program* g_program = nullptr;
QString g_out;

// Keeps the unit and the place beside the printed figures, because the twin starts a new sheet or
// heading when one of them changes.
struct Row {
    QString unit, place, placeName;
    assets::InventoryListRow r;
};
std::vector<Row> g_rows;               // what the twin writes: the rows the export reads
// Unit code to unit name, for the sheet names. A code that is not in it yields an empty string.
QHash<QString, QString> g_units;

void prepare()
{
    codelists::DeclareCodeListTables();   // the work units
    g_program = new benchassets::Program;
    TPodaciF& p = *g_program->podaci;
    g_out = g_program->dir.filePath(QStringLiteral("out"));
    sqlite3* f = bare::handleOf(*p.Firma);
    sqlite3* s = bare::handleOf(*p.Stalni);
    sqlite3* g = bare::handleOf(g_program->godina());
    bare::exec(s, "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                  "('Amortizacione grupe', 'G10', 'Oprema', 10), ('Amortizacione grupe', 'G20', 'Racunari', 20)");
    // The block between BEGIN and COMMIT ends the life of the prepared statement first, since
    // SQLite refuses to commit while a write is still in progress. The two later fills are built
    // the same way.
    bare::exec(s, "BEGIN");
    {
        bare::Statement pm(s, QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Sifra kursa\") "
                                             "VALUES ('Popisna mesta', ?, ?, ?)"));
        for (int i = 1; i <= kPlaces; ++i) {
            pm.bindText(1, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')));
            pm.bindText(2, QStringLiteral("Kancelarija %1").arg(i));
            // Deals the places out to the units in turn: P01 goes to U1, P05 to U5, P06 to U1
            // again and P20 to U5.
            pm.bindText(3, QStringLiteral("U%1").arg((i - 1) % kUnits + 1));
            pm.run();
        }
    }
    bare::exec(s, "COMMIT");
    bare::exec(f, "BEGIN");
    {
        bare::Statement rj(f, QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES (?, ?)"));
        for (int i = 1; i <= kUnits; ++i) {
            rj.bindText(1, QStringLiteral("U%1").arg(i));
            rj.bindText(2, QStringLiteral("Radna jedinica %1").arg(i));
            rj.run();
        }
        bare::Statement os(f, QStringLiteral("INSERT INTO OS (\"Sifra\", \"Sifra Gla\", \"Naziv\", \"SifraAmGrupe\", \"InvBroj\") "
                                             "VALUES (?, ?, ?, ?, ?)"));
        // The asset's code comes from code(i) here and in the lines and stock rows below, which
        // ties the three tables together. Even numbers fall in group G10 and odd ones in G20.
        for (int i = 0; i < kAssets; ++i) {
            os.bindText(1, code(i));
            os.bindInt(2, i + 1);
            os.bindText(3, QStringLiteral("Sredstvo %1").arg(i + 1));
            os.bindText(4, i % 2 ? QStringLiteral("G20") : QStringLiteral("G10"));
            os.bindText(5, QStringLiteral("INV-%1").arg(i + 1, 6, 10, QLatin1Char('0')));
            os.run();
        }
    }
    bare::exec(f, "COMMIT");
    bare::exec(g, "BEGIN");
    {
        // The lines below refer to these headers as 1, 2 and 3 in this order, so the table is
        // expected to be empty beforehand.
        bare::exec(g, "INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") VALUES "
                      "('2024-01-01', 1, '007', 1), ('2024-06-30', 2, '018', 1), ('2024-09-01', 3, '021', 1)");
        bare::Statement l(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                            "\"Sifra_popisnog_mesta\", \"Sifra_novog_popisnog_mes\") VALUES (?, ?, ?, ?, ?, ?, ?)"));
        bare::Statement st(g, QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", "
                                             "\"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", \"Otpisana_vrednost\") "
                                             "VALUES (?, 1, ?, ?, ?)"));
        // Adds one line to header rec. All seven parameters are set in each call, because SQLite
        // keeps the earlier bindings of a statement that is run again.
        const auto line = [&](int rec, int i, double kol, double nab, double otp, const QString& place, const QString& to) {
            l.bindInt(1, rec);
            l.bindText(2, code(i));
            l.bindDouble(3, kol);
            l.bindDouble(4, nab);
            l.bindDouble(5, otp);
            l.bindText(6, place);
            // The null must be bound explicitly. Otherwise the target place left by the last move
            // would carry over into the following purchase lines.
            if (to.isEmpty())
                sqlite3_bind_null(l.get(), 7);
            else
                l.bindText(7, to);
            l.run();
        };
        for (int i = 0; i < kAssets; ++i) {
            const QString place = QStringLiteral("P%1").arg(i % kPlaces + 1, 2, 10, QLatin1Char('0'));
            // Values run from 1000 to 1976 and then repeat; the depreciation line and the stock
            // row write off a tenth, such as 100 of 1000.
            const double nab = 1000.0 + i % 977;
            line(1, i, 1, nab, 0, place, {});
            line(2, i, 0, 0, nab / 10, place, {});
            // The target lies 7 places further on, counted round the 20, so it always differs from
            // the source. Asset 0 goes from P01 to P08 and asset 10 from P11 to P18, which also
            // changes the unit from U1 to U3.
            if (i % 10 == 0)
                line(3, i, 0, 0, 0, place, QStringLiteral("P%1").arg((i + 7) % kPlaces + 1, 2, 10, QLatin1Char('0')));
            st.bindText(1, code(i));
            st.bindText(2, place);
            st.bindDouble(3, nab);
            st.bindDouble(4, nab / 10);
            st.run();
        }
    }
    bare::exec(g, "COMMIT");

    // the twin's input: the rows the export reads, read once
    db::Database& y = g_program->godina();
    // Has to come before the read below, which takes its rows from the refreshed scratch copy.
    assets::RefreshInventoryScratch(y, p.Firma->folder());
    assets::parts::eachRow({&y, p.Firma->folder(), p.Stalni->folder()}, assets::InventoryListSql(false),
                           {{QStringLiteral("datum"), kDay}}, [](const db::Row& r) {
                               Row& x = g_rows.emplace_back();
                               x.unit = r[0].toString();
                               x.place = r[1].toString();
                               x.placeName = r[2].toString();
                               // The values are assigned by position, so their order must match
                               // the row type. r[7] serves as both booked and counted quantity,
                               // which makes the difference columns zero, and the percentage
                               // becomes a fraction: 20 turns into 0.2.
                               x.r = {r[3].toString(), r[5].toString(), r[6].toString(), r[7].toDouble(), r[7].toDouble(),
                                      assets::parts::moneyOf(r[8]), assets::parts::moneyOf(r[9]), r[10].toDouble() / 100};
                           });
    p.Firma->forEachRow(QStringLiteral("SELECT \"Sifra\", \"Naziv\" FROM RadJed"), {},
                        [](const db::Row& r) { g_units.insert(r[0].toString(), r[1].toString()); });
    // One row per asset is expected. A different count is only reported; the run goes on, and the
    // export is then compared with the count actually read.
    if (g_rows.size() != size_t(kAssets))
        std::fprintf(stderr, "rows: %zu\n", g_rows.size());
}

void BM_InventoryWorkbook(benchmark::State& state)
{
    for (auto _ : state) {
        const assets::InventoryListResult r = assets::ExportInventoryList(*g_program->podaci, assets::InventoryListKind::Full, kDay,
                                                                          kTemplates, g_out);
        // A failed export, or one with a different number of rows than the twin writes, is
        // reported as an error and not as a time.
        if (r.failed || r.rows != int(g_rows.size()))
            state.SkipWithError(r.message.toStdString().c_str());
        QFile::remove(r.path);
    }
}

// The same cells with the workbook layer alone.
void BM_InventoryWorkbookBare(benchmark::State& state)
{
    using workbook::Sheet;
    for (auto _ : state) {
        workbook::Workbook wb = workbook::Workbook::openTemplate(kTemplates + QStringLiteral("/PopisOS-2017.xlsx"));
        // The higher sheet goes first: removing sheet 2 would move sheet 3 down to its number.
        wb.removeSheet(3);
        wb.removeSheet(2);
        // The placeholders are filled in on the template sheet before it is copied, so each unit's
        // sheet inherits the text.
        wb.sheet(1).replaceText(QStringLiteral("#firma#"), QStringLiteral("Demo"));
        wb.sheet(1).replaceText(QStringLiteral("#datum#"), core::formatDate(kDay));
        Sheet* s = nullptr;
        int row = 0, number = 0;
        QString unit, place;
        bool first = true;
        for (const Row& x : g_rows) {
            // A sheet is started whenever the unit changes, so the rows must arrive grouped by
            // unit and, within it, by place. The first flag covers a first row whose unit is
            // empty: it equals the initial value, and without the flag s would stay null.
            if (first || x.unit != unit) {
                unit = x.unit;
                s = &wb.copySheet(1, wb.sheetCount(), workbook::validSheetName(g_units.value(unit), 30));
                row = 8;
                number = 1;
            }
            if (first || x.place != place) {
                place = x.place;
                s->setText(row, 2, x.placeName);
                // The place heading takes a whole row but no number, so the numbering runs on
                // through the places of a unit.
                s->merge(workbook::Range{row, 2, row, 3});
                ++row;
            }
            first = false;
            s->setInteger(row, 1, number++);
            s->setText(row, 2, x.r.invBroj);
            s->setText(row, 3, x.r.naziv);
            s->setText(row, 4, x.r.mesto);
            s->setNumber(row, 5, x.r.knjizenaKolicina);
            s->setNumber(row, 6, x.r.popisanaKolicina);
            // Columns 7 and 8 split the difference between counted (6) and booked (5) quantity
            // into surplus and shortage, neither below zero. With 5 booked and 3 counted, column 7
            // is 0 and column 8 is 2.
            s->setFormulaR1C1(row, 7, QStringLiteral("=IF(RC[-1]-RC[-2]>0,RC[-1]-RC[-2],0)"));
            s->setFormulaR1C1(row, 8, QStringLiteral("=IF(RC[-3]-RC[-2]>0,RC[-3]-RC[-2],0)"));
            s->setCurrency(row, 9, x.r.nabavna);
            s->setCurrency(row, 10, x.r.otpisana);
            // Column 11 is cost less written-off value, so 1000 and 100 give 900. Columns 12 and
            // 13 divide it by the booked quantity, with a guard against zero, and multiply by
            // surplus and shortage. Column 14 adds the first and subtracts the second; with equal
            // quantities it stays 900.
            s->setFormulaR1C1(row, 11, QStringLiteral("=IF(RC[-2]-RC[-1]>0,RC[-2]-RC[-1],0)"));
            s->setFormulaR1C1(row, 12, QStringLiteral("=IF(RC[-7]=0,0,(RC[-1]/RC[-7])*RC[-5])"));
            s->setFormulaR1C1(row, 13, QStringLiteral("=IF(RC[-8]=0,0,(RC[-2]/RC[-8])*RC[-5])"));
            s->setFormulaR1C1(row, 14, QStringLiteral("=RC[-3]+RC[-2]-RC[-1]"));
            s->setNumber(row, 15, x.r.stopa);
            ++row;
        }
        // The template sheet can go only now, after the last copy has been taken from it.
        wb.removeSheet(1);
        const QString path = workbook::freePath(g_out, QStringLiteral("Popisna lista osnovnih sredstava.xlsx"));
        wb.save(path);
        QFile::remove(path);
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Runs before the pair is measured, so filling the databases is in neither figure.
    prepare();
    benchpairs::Run({{"BM_InventoryWorkbook", BM_InventoryWorkbook, "BM_InventoryWorkbookBare", BM_InventoryWorkbookBare, 1.5, 1}});
    benchmark::Shutdown();
    delete g_program;
    return 0;
}
