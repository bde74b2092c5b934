/*
 * Builds a throwaway firm on disk and fills it with a year of stock movements that comes out the
 * same on each run. Program supplies the databases: fillFirm writes to the firm's through a
 * TPodaciF, and fillYear writes to a year database such as the one godina() returns. fillYear
 * posts each line to a stock card held in memory, inserts the line with its movement, and writes
 * the cards out as stock rows only after the last document. Both fills take their codes from
 * warehouse() and article(), so the codes agree.
 */
#pragma once
// A busy goods year for the benchmarks: 200,000 lines of receipts and
// dispatches over 2,000 articles in 5 warehouses (10,000 documents of 20
// lines), their stock cards and movement log as the engine writes them, over
// a fresh data root whose code lists' and goods' modules are made as the
// start-up makes them.
#include <cstdio>
#include <functional>
#include <random>
#include <QTemporaryDir>
#include "assets/AssetsSubsystem.h"
#include "assets/Osf.h"
#include "codelists/CodeListTables.h"
#include "codelists/CodeListsSubsystem.h"
#include "codelists/DorvDataModule.h"
#include "commerce/CommerceSubsystem.h"
#include "commerce/GoodsData.h"
#include "commerce/GoodsTables.h"
#include "commerce/StockArithmetic.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Transaction.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"

namespace goodsyear {

inline QString u(const char* t) { return QString::fromUtf8(t); }

// Documents go round the warehouses in turn, so each warehouse gets 2,000 of the 10,000.
constexpr int kWarehouses = 5, kArticles = 2000, kDocuments = 10000, kLines = 20;

inline QString warehouse(int w) { return u("M%1").arg(w + 1); }
// Zero-padded to four digits, so 7 gives A0007; codes keep one length for up to 10,000 articles.
inline QString article(int a) { return u("A%1").arg(a, 4, 10, QLatin1Char('0')); }

// A fresh data root with the demo firm and year 2024, the code lists' and the
// goods' modules made as the start-up makes them. The tables declared are the
// code lists', the assets' and the goods', or those `declareTables` declares.
struct Program {
    // Declared first and so destroyed last: QTemporaryDir deletes the folder when it goes, after
    // the members that work on files inside it.
    QTemporaryDir dir;
    codelists::CodeListsSubsystem codeLists;
    assets::AssetsSubsystem assets;
    commerce::CommerceSubsystem commerce;
    std::unique_ptr<TPodaciF> podaci;
    std::unique_ptr<TdmDorvDataModule> dorv;
    std::unique_ptr<TOSF> osf;
    std::unique_ptr<codelists::TSifrarniciDM> sifrarnici;
    std::vector<std::unique_ptr<QObject>> modules;
    explicit Program(const std::function<void()>& declareTables = {})
    {
        // A function passed in replaces all three declarations and does not add to them.
        if (declareTables) {
            declareTables();
        } else {
            codeLists.declareTables();
            assets.declareTables();
            commerce.declareTables();
        }
        const QString program = dir.filePath(u("prog")), root = dir.filePath(u("data"));
        core::setProgramFolder(program);
        QString error;
        // The steps run left to right and stop at the first that fails, whose message is printed.
        // The demo firm has to get number 1, because the program folder is then made for firm 1.
        if (!shell::MakeDataRoot(root, &error) || shell::MakeDemoFirm(root, 2024, &error) != 1 ||
            !shell::MakeProgramFolder(program, root, 1, 2024, {}, &error))
            std::fprintf(stderr, "data root: %s\n", qPrintable(error));
        // TPodaciF is given no path, so the program folder is set and made before it.
        podaci = std::make_unique<TPodaciF>();
        podaci->DeclareDatasets(codeLists.datasets());
        podaci->DeclareDatasets(assets.datasets());
        podaci->DeclareCodeLists(commerce.codeLists());
        dorv = std::make_unique<TdmDorvDataModule>(*podaci);
        osf = std::make_unique<TOSF>(*podaci);
        // The datasets and code lists are declared before the root tables open; the code-list
        // module and the data modules are made after.
        podaci->OpenRootTables();
        sifrarnici = std::make_unique<codelists::TSifrarniciDM>(*podaci);
        modules = shell::CreateDataModules(*podaci, {&commerce});
    }
    ~Program()
    {
        // Takes things down in reverse order of creation. The modules were built on *podaci, so
        // podaci goes last.
        modules.clear();
        sifrarnici.reset();
        osf.reset();
        dorv.reset();
        podaci.reset();
    }
    db::Database& godina() { return *podaci->Godina; }
};
// The year: documents alternating between receipts (10 of an article) and
// dispatches (3), their stock worked out by the engine's arithmetic and
// written as the engine would have written it.
inline void fillYear(db::Database& g)
{
    // A fixed seed and a plain remainder in place of a library distribution give the same articles
    // on each run, which keeps timings comparable.
    std::mt19937 rnd(7);
    // One card per warehouse and article, 10,000 in all, at index w * kArticles + a: warehouse M3
    // (w = 2) with article 5 is card 4005.
    std::vector<commerce::stock::Card> cards(size_t(kWarehouses * kArticles));
    // A single transaction spans the year, so the 400,000 and more inserts are not committed one
    // by one.
    db::Transaction tx(g);
    qint64 lineRecord = 0;
    for (int d = 0; d < kDocuments; ++d) {
        const int w = d % kWarehouses;
        // d / kWarehouses counts rounds of one document per warehouse. Two rounds of receipts
        // precede each round of dispatches: documents 0 to 9 are receipts and 10 to 14 dispatches,
        // so a warehouse has stock before its first dispatch.
        const bool receipt = (d / kWarehouses) % 3 != 2;
        // Integer division spreads the documents over days 0 to 359 in rising order, about 28 a
        // day; the last falls on 25 December.
        const QDate date = QDate(2024, 1, 1).addDays(d * 360 / kDocuments);
        g.exec(u("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Broj kjnizenja\", \"BrKnjiS\", \"Datum\", "
                 "\"Sifra magacina\", \"Vrsta promene\", \"Stornirano\") VALUES (:k, :b, :n, :n, :d, :m, :v, 'Ne')"),
               {{u("k"), receipt ? u("Kalkulacija ulaza") : u("Otpremnica kupcu")},
                {u("b"), d / kWarehouses + 1},
                {u("n"), d + 1},
                {u("d"), date},
                {u("m"), warehouse(w)},
                {u("v"), receipt ? u("Ulaz") : u("Izlaz")}});
        const qint64 header = g.lastInsertRowId();
        for (int i = 0; i < kLines; ++i) {
            int a = int(rnd() % kArticles);
            commerce::stock::Card* c = &cards[size_t(w * kArticles + a)];
            if (!receipt)
                for (int tries = 0; tries < 50 && c->quantity < 3; ++tries) {
                    // A dispatch draws again until the card holds the 3 pieces it takes. After 50
                    // redraws the last article drawn is used as it is.
                    a = int(rnd() % kArticles);
                    c = &cards[size_t(w * kArticles + a)];
                }
            // The price depends on the article alone, from 100 to 149: article 1234 costs 134 on
            // each of its lines.
            const double qty = receipt ? 10 : 3, price = 100 + a % 50;
            g.exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                     "\"Prodajna cena\") VALUES (:r, :a, :k, :p, :p)"),
                   {{u("r"), header}, {u("a"), article(a)}, {u("k"), qty}, {u("p"), price}});
            // Read before the movement is inserted, since that insert would change the last row
            // id. The posting and the movement both refer to the line by it.
            lineRecord = g.lastInsertRowId();
            const commerce::stock::Movement m =
                receipt ? commerce::stock::PostInput(*c, lineRecord, date, d + 1, {qty, price, price})
                        : commerce::stock::PostOutput(*c, lineRecord, date, d + 1, {qty, price, price});
            g.exec(u("INSERT INTO NivStavke (\"RecRob\", \"RecGla\", \"Sifra magacina\", \"Sif artikla\", \"Kolicina\", "
                     "\"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\", \"BrKnji\") "
                     "VALUES (:l, 0, :m, :a, :k, :s, :n, :t, :d, :b)"),
                   {{u("l"), lineRecord},
                    {u("m"), warehouse(w)},
                    {u("a"), article(a)},
                    {u("k"), m.quantity},
                    {u("s"), m.oldPrice},
                    {u("n"), m.newPrice},
                    {u("t"), receipt ? u("Ulaz") : u("Izlaz")},
                    {u("d"), date},
                    {u("b"), d + 1}});
        }
    }
    for (int w = 0; w < kWarehouses; ++w)
        for (int a = 0; a < kArticles; ++a) {
            const commerce::stock::Card& c = cards[size_t(w * kArticles + a)];
            // Articles that never moved in this warehouse get no stock row.
            if (!c.exists)
                continue;
            g.exec(u("INSERT INTO MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                     "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Stvarna prodajna cena\", "
                     "\"Planirana prodajna cena\", \"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\") "
                     "VALUES (:m, :a, :k, :n, :n, :s, :l, 'Ne', 0)"),
                   {{u("m"), warehouse(w)},
                    {u("a"), article(a)},
                    {u("k"), c.quantity},
                    {u("n"), c.averagePurchase},
                    {u("s"), c.actualSelling},
                    {u("l"), c.plannedSelling}});
        }
    tx.commit();
}

// The warehouses M1..M5 and the articles A0000..A1999 of the firm.
inline void fillFirm(TPodaciF& p)
{
    // Goes to the firm's database, not the year's, so it needs a transaction of its own.
    db::Database& f = *p.Firma;
    db::Transaction tx(f);
    for (int w = 0; w < kWarehouses; ++w)
        f.exec(u("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\") VALUES (:s, :s, :k)"),
               {{u("s"), warehouse(w)}, {u("k"), commerce::unit_kind::Goods}});
    for (int a = 0; a < kArticles; ++a)
        f.exec(u("INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra jed mere\") "
                 "VALUES (:s, :n, 'gotov proizvod', 'kom')"),
               {{u("s"), article(a)}, {u("n"), u("Artikl ") + article(a)}});
    tx.commit();
}

} // namespace goodsyear
