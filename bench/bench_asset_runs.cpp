// The batch depreciation run over a register of 50,000 assets, each with an
// opening item of the year: the run (selection, items, header, a line and a
// register update per asset, in one write of the year's and the firm's files)
// against the same statements with the SQLite C API in one transaction.
#include <cstdio>
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QHash>
#include "AssetProgram.h"
#include "Bare.h"
#include "Pairs.h"
#include "assets/Osf.h"
#include "assets/Runs.h"
#include "platform/db/Database.h"
#include "shell/PodaciF.h"

namespace {

// Also the number of lines the run must report, as each asset has exactly one item.
constexpr int kAssets = 50000;

using benchassets::Program;
using benchassets::code;
Program* g_program = nullptr;


void prepare()
{
    g_program = new Program;
    TPodaciF& p = *g_program->podaci;
    sqlite3* f = bare::handleOf(*p.Firma);
    sqlite3* s = bare::handleOf(*p.Stalni);
    sqlite3* g = bare::handleOf(*p.Godina);
    // The rates are percentages, read again by the twin in each iteration: 10 for G10 and 20 for
    // G20.
    bare::exec(s, "INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\") VALUES "
                  "('Amortizacione grupe', 'G10', 'Oprema', 10), ('Amortizacione grupe', 'G20', 'Racunari', 20)");
    bare::exec(f, "BEGIN");
    {
        // Each asset is active, marked for depreciation, and has a book value equal to its
        // purchase value with nothing written off. These are the columns the twin's selection
        // tests, so all 50,000 are chosen.
        bare::Statement os(f, QStringLiteral("INSERT INTO OS (\"Sifra\", \"Sifra Gla\", \"Naziv\", \"SifraAmGrupe\", \"Stanje\", "
                                             "\"NabVr\", \"OtpVr\", \"SadVr\", \"DatumAktiviranja\", \"ObrAmor\") VALUES "
                                             "(?, ?, ?, ?, 'Aktivan', ?, 0, ?, '2020-01-15', 1)"));
        for (int i = 0; i < kAssets; ++i) {
            os.bindText(1, code(i));
            os.bindInt(2, i + 1);
            os.bindText(3, QStringLiteral("Sredstvo %1").arg(i + 1));
            os.bindText(4, i % 2 ? QStringLiteral("G20") : QStringLiteral("G10"));
            os.bindDouble(5, 1000.0 + i % 977);
            os.bindDouble(6, 1000.0 + i % 977);
            os.run();
        }
    }
    bare::exec(f, "COMMIT");
    bare::exec(g, "BEGIN");
    {
        // The opening document is of kind 007A, which is among the kinds the twin's item query
        // accepts.
        bare::exec(g, "INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                      "VALUES ('2024-01-01', 1, '007A', 1)");
        // Read before the lines go in, because each of them changes the connection's last rowid.
        const qint64 rec = sqlite3_last_insert_rowid(g);
        bare::Statement l(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                            "\"Sifra_popisnog_mesta\") VALUES (?, ?, 1, ?, 0, 'P1')"));
        for (int i = 0; i < kAssets; ++i) {
            l.bindInt(1, rec);
            l.bindText(2, code(i));
            // The same formula as in the register, so the item's purchase value equals the
            // asset's, for example 1001 for asset 1.
            l.bindDouble(3, 1000.0 + i % 977);
            l.run();
        }
    }
    bare::exec(g, "COMMIT");
}

// Outside the timing: the run document and its effect on the register go again.
void undo()
{
    TPodaciF& p = *g_program->podaci;
    sqlite3* g = bare::handleOf(*p.Godina);
    // Lines go before their headers: the subquery finds them through the headers of kind 018, and
    // with those deleted first it would match nothing.
    bare::exec(g, "BEGIN");
    bare::exec(g, "DELETE FROM OSStavke WHERE \"RecGla\" IN (SELECT \"Record\" FROM OSGla WHERE \"SifraVrstaPromene\" = '018')");
    bare::exec(g, "DELETE FROM OSGla WHERE \"SifraVrstaPromene\" = '018'");
    bare::exec(g, "COMMIT");
    // Puts back what prepare() wrote, nothing written off and the full book value. Without this
    // the next iteration would start from the last one's result, asset 0 with 900 left where it
    // should have 1000. NabVr needs no reset after the twin, which writes it back unchanged.
    bare::exec(bare::handleOf(*p.Firma), "UPDATE OS SET \"OtpVr\" = 0, \"SadVr\" = \"NabVr\", \"DatumAmort\" = NULL, \"Kon\" = NULL");
    // the run's firm file stays attached, let go of, until the next write: the twin attaches its own
    p.Godina->detachReleased();
}

void BM_DepreciationRun(benchmark::State& state)
{
    // Just the end of the period is set, the same day the twin writes into its header.
    assets::RunPeriod period;
    period.end = QDate(2024, 12, 31);
    for (auto _ : state) {
        const assets::RunResult r = assets::RunDepreciation(*g_program->podaci, period);
        // A run that succeeds but writes fewer or more lines than there are assets is reported as
        // an error, since its time would not compare with the twin's.
        if (!r.ok() || r.lines != kAssets)
            state.SkipWithError(qPrintable(r.error));
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
}

// The text SQLite returns is valid until the next step on the statement, and fromUtf8 copies it,
// so the string can be kept. An SQL NULL gives a null QString.
QString text(sqlite3_stmt* st, int col) { return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col))); }

// The same statements bare: the rates read, the firm's file attached, then in
// one transaction the assets chosen, their items, the header, and per asset
// its line and the register's update.
void BM_DepreciationRunBare(benchmark::State& state)
{
    TPodaciF& p = *g_program->podaci;
    sqlite3* g = bare::handleOf(*p.Godina);
    // Built once outside the loop, so that it stays out of the timing.
    const QByteArray attach = "ATTACH DATABASE '" + QString(p.Firma->filePath()).toUtf8() + "' AS bf";
    for (auto _ : state) {
        // Read afresh in each iteration, so the lookup of the rates is part of the measured work.
        QHash<QString, double> rates;
        {
            bare::Statement r(bare::handleOf(*p.Stalni),
                              QStringLiteral("SELECT \"Sifra\", \"Procenat\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Amortizacione grupe'"));
            while (r.next())
                rates.insert(text(r.get(), 0), sqlite3_column_double(r.get(), 1));
        }
        bare::exec(g, attach.constData());
        // Takes the write lock at once and not at the first insert. The firm's file is already
        // attached, so the lock covers both files and the changes are committed together.
        bare::exec(g, "BEGIN IMMEDIATE");
        {
            // Holds a copy of the row, so the selection is read to its end before the loop below
            // updates the same table.
            struct A {
                qint64 record;
                QString code;
                double nab, otp, rate;
            };
            QList<A> chosen;
            // IS TRUE leaves out a NULL mark, and coalesce makes a NULL book value count as zero,
            // so such assets are not chosen.
            bare::Statement sel(g, QStringLiteral("SELECT \"Record\", \"Sifra\", \"NabVr\", \"OtpVr\", \"DatumAktiviranja\", "
                                                  "\"DatumOtudjenja\", \"DatumAmort\", \"SifraAmGrupe\" FROM bf.OS WHERE "
                                                  "\"ObrAmor\" IS TRUE AND \"Stanje\" = 'Aktivan' AND coalesce(\"SadVr\", 0) <> 0 "
                                                  "ORDER BY \"Sifra\", \"Record\""));
            // The group code in column 7 is turned into its rate here. A group missing from the
            // hash gives 0.
            while (sel.next())
                chosen.append({sqlite3_column_int64(sel.get(), 0), text(sel.get(), 1), sqlite3_column_double(sel.get(), 2),
                               sqlite3_column_double(sel.get(), 3), rates.value(text(sel.get(), 7))});
            // Items by asset code, each a purchase value with the booking day of its document, in
            // record order.
            QHash<QString, QList<std::pair<double, QString>>> items;
            // Kind 018 is not in the list, so the lines of a depreciation run never become the
            // base of another.
            bare::Statement it(g, QStringLiteral("SELECT s.\"SifraOS\", s.\"DatumAkt\", s.\"NabVr\", s.\"OtpVr\", "
                                                 "g.\"DatumKnjizenja\", g.\"SifraVrstaPromene\" FROM OSStavke s JOIN OSGla g ON "
                                                 "g.\"Record\" = s.\"RecGla\" WHERE g.\"SifraVrstaPromene\" IN ('001','002','003','004','005','006','007','007A','008','009','010','011','012','013','014','015','016','017') "
                                                 "ORDER BY s.\"SifraOS\", s.\"Record\""));
            while (it.next())
                items[text(it.get(), 0)].append({sqlite3_column_double(it.get(), 2), text(it.get(), 4)});
            // Takes the next booking number. With just the opening document booked as 1 this gives
            // 2, and after undo() it is 2 again in the next iteration.
            bare::exec(g, "INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", \"Opis\", "
                          "\"Aktiv\") VALUES ('2024-12-31', (SELECT coalesce(max(\"BrojKnjizenja\"), 0) + 1 FROM OSGla), '018', "
                          "1, 'amortizacija', 0)");
            const qint64 header = sqlite3_last_insert_rowid(g);
            bare::Statement ins(g, QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"K\", \"NabVr\", "
                                                  "\"OtpVr\", \"NabVrStvarna\", \"SadVrStvarna\", \"RevalNabvr\", \"RevalOtpVr\", "
                                                  "\"SadVr\", \"ProdVr\", \"Datum\", \"DatumAkt\", \"Mes\", \"Reval\", \"Storno\") "
                                                  "VALUES (?, ?, 0, ?, 0, ?, ?, ?, 0, 0, 0, 0, ?, '2020-01-15', NULL, NULL, 0)"));
            bare::Statement up(g, QStringLiteral("UPDATE bf.OS SET \"NabVr\" = ?, \"OtpVr\" = ?, \"SadVr\" = ?, \"DatumAmort\" = "
                                                 "'2024-12-31', \"Kon\" = 1 WHERE \"Record\" = ?"));
            for (const A& a : chosen) {
                // Starts from what the register has already written off and grows with each item.
                double otp = a.otp;
                // An asset without items gets no line here, but its register row is still updated
                // below.
                for (const auto& [nab, booked] : items.value(a.code)) {
                    // A twelfth of the yearly rate times twelve, so a rate of 10 gives about 0.1.
                    const double k = a.rate / 100.0 / 12.0 * 12;
                    ins.bindInt(1, header);
                    ins.bindText(2, a.code);
                    ins.bindDouble(3, k);
                    // Write-off, base and what remains. For asset 0 they are 100, 1000 and 900,
                    // for asset 1 at 20 per cent 200.2, 1001 and 800.8.
                    ins.bindDouble(4, nab * k);
                    ins.bindDouble(5, nab);
                    ins.bindDouble(6, nab - nab * k);
                    // The line carries the day its item was booked, 2024-01-01, and not the day of
                    // the run.
                    ins.bindText(7, booked);
                    ins.run();
                    // The write-off stops at the purchase value: with 950 already written off from
                    // 1000, another 100 would give 1000 and not 1050, so the book value below does
                    // not turn negative.
                    otp = std::min(a.nab, otp + nab * k);
                }
                up.bindDouble(1, a.nab);
                up.bindDouble(2, otp);
                up.bindDouble(3, a.nab - otp);
                // The register row is found by its record and not by its code, so exactly the row
                // that was selected is updated.
                up.bindInt(4, a.record);
                up.run();
            }
        }
        bare::exec(g, "COMMIT");
        // SQLite will not detach a file that is still in a transaction, so this waits for COMMIT
        // and for the end of the block that holds the statements. It must happen in each
        // iteration, as the name bf is attached anew in the next.
        bare::exec(g, "DETACH DATABASE bf");
        // The clock stops after the detach, so attaching and detaching count as part of the twin's
        // run.
        state.PauseTiming();
        undo();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Both benchmarks use g_program without a check, so the filling has to come before Run().
    prepare();
    benchpairs::Run({{"BM_DepreciationRun", BM_DepreciationRun, "BM_DepreciationRunBare", BM_DepreciationRunBare, 3.0, 1}});
    benchmark::Shutdown();
    // Deleted while the application object is still alive, since app is destroyed when main()
    // returns.
    delete g_program;
    return 0;
}
