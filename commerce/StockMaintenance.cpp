// The stock rebuild, the goods opening balance and the price reset.
#include "commerce/StockMaintenance.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <vector>
#include "commerce/GoodsTables.h"
#include "commerce/StockArithmetic.h"
#include "commerce/Levelling.h"
#include "platform/core/Paths.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/PodaciF.h"

namespace commerce {

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
// Serves in OpenGoodsOpeningBalance as the document kind, the description text and the key of the
// check for an existing opening. Changing the text would make that check miss the openings already
// stored.
const QString kOpeningKind = QStringLiteral("Pocetno stanje");

// The columns of a stock card, in the order mrstold keeps them.
const QStringList& cardColumns()
{
    // RebuildStock uses this one list on both sides of its insert into mrstold, so each value
    // lands in the column of the same name. A name added here must exist in both MatRobStanje and
    // mrstold, or the insert fails.
    static const QStringList c = {u("Sifra magacina"), u("Sifra artikla"), u("Kolicina"), u("Prosecna nabavna cena"),
                                  u("Prosecna prodajna cena"), u("Stvarna prodajna cena"), u("Planirana prodajna cena"),
                                  u("Upozorenje na kolicinu"), u("Minimalna kolicina u mag"), u("MaloprodajnaCena")};
    return c;
}

QString quotedList(const QStringList& names)
{
    QStringList q;
    for (const QString& n : names)
        q << db::quoteIdent(n);
    return q.join(u(", "));
}

void refresh(TPodaciF& podaci, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (db::Dataset* ds = podaci.DataSet(QString::fromLatin1(n)); ds && ds->active())
            ds->refresh();
}

// A folder inside the data root, never one a link leads out of it to.
bool insideRoot(const QString& folder, const QString& root)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString base = QFileInfo(root).canonicalFilePath();
    // The added slash makes the prefix end at a folder boundary: with a root of /data/firms, the
    // folder /data/firms2 becomes /data/firms2/ and does not start with /data/firms/.
    // canonicalFilePath gives an empty string for a path that does not exist, and such a path is
    // refused.
    return !real.isEmpty() && !base.isEmpty() && (real + u("/")).startsWith(base + u("/"));
}
}

void RegisterStockMaintenanceTables()
{
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(u("mrstold"))
                          .autoInc()
                          .alpha(u("Sifra magacina"), 20)
                          .alpha(u("Sifra artikla"), 20)
                          .number(u("Kolicina"))
                          .money(u("Prosecna nabavna cena"))
                          .money(u("Prosecna prodajna cena"))
                          .money(u("Stvarna prodajna cena"))
                          .money(u("Planirana prodajna cena"))
                          .alpha(u("Upozorenje na kolicinu"), 2)
                          .number(u("Minimalna kolicina u mag"))
                          .money(u("MaloprodajnaCena")));
}

QString PreviousYearFolder(TPodaciF& podaci)
{
    const int firm = podaci.Option(u("Tren akt fir br")).toInt();
    const int year = podaci.Option(u("Tren akt god")).toInt();
    const QString root = podaci.DataRoot();
    // The folder with the NK suffix wins when both exist. In an active year of 2024 the loop tries
    // 2023 with NK, then 2023 without. A candidate that is not a folder, or that resolves to a
    // place outside the root, is passed over without ending the search.
    for (const QString& suffix : {u("NK"), QString()}) {
        const QString folder =
            core::resolvePath(core::joinPath(root, core::firmFolderName(firm), core::yearFolderName(year - 1, suffix)));
        if (QFileInfo(folder).isDir() && insideRoot(folder, root))
            return folder;
    }
    return {};
}

void OpenGoodsOpeningBalance(TPodaciF& podaci)
{
    ui::Interaction& ask = ui::interaction();
    if (!ask.question(u("Da li zelite da otvorite pocetno stanje za tekucu godinu (robno)")))
        return;
    ui::BusyCursor busy;
    const QString folder = PreviousYearFolder(podaci);
    const QString file = folder.isEmpty() ? QString() : core::resolvePath(core::joinPath(folder, db::Database::fileName()));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        throw db::Refused(u("Nema podataka prethodne godine (") +
                          QDir::toNativeSeparators(folder.isEmpty() ? podaci.DataRoot() : folder) +
                          u("). Pocetno stanje nije otvoreno."));

    // The previous year's stock, read before anything is written.
    struct Carried {
        QString warehouse, article;
        double averagePurchase;
        double quantity;
    };
    QStringList warehouses;
    QList<Carried> rows;
    {
        // The inner block ends the life of this connection before the write begins, and only the
        // two lists outlive it. It is opened read-only, as the previous year is a source here and
        // must not change.
        db::Database prev(u("PrethodnaGodina"), db::DatabaseKind::Godina);
        prev.setFolder(folder);
        prev.open(db::OpenMode::ReadOnly);
        if (!prev.tableExists(u("MatRobStanje")))
            throw db::Refused(u("U prethodnoj godini nema tabele stanja robe (MatRobStanje). Pocetno stanje nije otvoreno."));
        // Warehouses come in the order of their first card with stock, which becomes the order of
        // their opening documents. A quantity of zero or null fails the condition, while a
        // negative one passes and is carried over.
        prev.forEachRow(u("select \"Sifra magacina\" from MatRobStanje where \"Kolicina\" <> 0 "
                          "group by \"Sifra magacina\" order by min(\"Record\")"),
                        {}, [&](const db::Row& r) { warehouses.append(r.at(0).toString()); });
        // Cards of one article and warehouse merge into a row only when all four prices agree, so
        // different prices give separate opening lines. The zero test is made per card, before the
        // sum: cards of 5 and -5 at the same prices still yield a row with quantity 0.
        prev.forEachRow(u("select \"Sifra magacina\", \"Sifra artikla\", \"Prosecna nabavna cena\", sum(\"Kolicina\") "
                          "from MatRobStanje where \"Kolicina\" <> 0 "
                          "group by \"Sifra artikla\", \"Prosecna nabavna cena\", \"Prosecna prodajna cena\", "
                          "\"Planirana prodajna cena\", \"Stvarna prodajna cena\", \"Sifra magacina\" "
                          "order by min(\"Record\")"),
                        {}, [&](const db::Row& r) {
                            rows.append({r.at(0).toString(), r.at(1).toString(), r.at(2).toDouble(), r.at(3).toDouble()});
                        });
    }

    db::Database& godina = *podaci.Godina;
    const QDate opening(podaci.Option(u("Tren akt god")).toInt(), 1, 1);
    bool already = false;
    db::inTransaction(godina, [&] {
        // Checked inside the write: another workstation may have opened it meanwhile.
        if (godina.scalar(u("select 1 from MatRobGlava where \"Vrsta dokumenta\" = :k limit 1"),
                          {{u("k"), kOpeningKind}}).isValid()) {
            already = true;
            return;
        }
        for (const QString& w : warehouses) {
            // Subquery n takes the next booking number once, and the row stores it in both booking
            // columns. With a highest number of 41 the first warehouse gets 42 and the next 43, as
            // the second insert already sees the first; an empty table starts at 1. Broj counts
            // separately, per warehouse and within this document kind.
            godina.exec(
                u("insert into MatRobGlava (\"Datum\", \"Sifra magacina\", \"Opis\", \"Vrsta dokumenta\", "
                  "\"Broj kjnizenja\", \"BrKnjiS\", \"Stornirano\", \"Vrsta promene\", \"Auto\", \"Broj\", "
                  "\"Transakciju izvrsio\") "
                  "select :d, :m, :k, :k, n.b, n.b, 'Ne', 'Ulaz', 0, "
                  "(select coalesce(max(\"Broj\"), 0) + 1 from MatRobGlava where \"Sifra magacina\" = :m "
                  "and \"Vrsta dokumenta\" = :k), :u "
                  "from (select coalesce(max(\"Broj kjnizenja\"), 0) + 1 as b from MatRobGlava) n"),
                {{u("d"), opening}, {u("m"), w}, {u("k"), kOpeningKind},
                 {u("u"), podaci.Option(u("Trenutno aktivni korisnik"))}});
            // Must be read before the first line is inserted, since that insert would replace the
            // value with the line's own row id.
            const qint64 header = godina.scalar(u("select last_insert_rowid()")).toLongLong();
            for (const Carried& c : rows) {
                if (c.warehouse != w)
                    continue;
                const QVariant price = db::moneyToStore(core::Currency::fromDouble(c.averagePurchase),
                                                        u("Prosecna nabavna cena"));
                godina.exec(u("insert into MatRobStavke (\"Sifra artikla\", \"Nabavna cena\", \"Prodajna cena\", "
                              "\"Kolicina\", \"RecGla\") values (:a, :p, :p, :q, :h)"),
                            {{u("a"), c.article}, {u("p"), price}, {u("q"), c.quantity}, {u("h"), header}});
                const db::Params card{{u("a"), c.article}, {u("m"), w}, {u("p"), price}, {u("q"), c.quantity}};
                // The update aims at the lowest Record, so one card is touched even if the pair
                // has several. An article carried in two rows meets the same card again:
                // quantities of 10 and 4 add 14 to it. Only when no row was updated is a card
                // inserted, with no retail price, a warning of 'Ne' and a minimum of 0.
                if (godina.exec(u("update MatRobStanje set \"Kolicina\" = coalesce(\"Kolicina\", 0) + :q, "
                                  "\"Prosecna nabavna cena\" = :p, \"Prosecna prodajna cena\" = :p, "
                                  "\"Planirana prodajna cena\" = :p, \"Stvarna prodajna cena\" = :p "
                                  "where \"Record\" = (select min(\"Record\") from MatRobStanje "
                                  "where \"Sifra artikla\" = :a and \"Sifra magacina\" = :m)"),
                                card) == 0)
                    godina.exec(u("insert into MatRobStanje (\"Sifra artikla\", \"Sifra magacina\", \"Kolicina\", "
                                  "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Planirana prodajna cena\", "
                                  "\"Stvarna prodajna cena\", \"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\") "
                                  "values (:a, :m, :q, :p, :p, :p, :p, 'Ne', 0)"),
                                card);
            }
        }
    });
    if (already) {
        ask.information(u("Pocetno stanje za ovu godinu je vec otvoreno"));
        return;
    }
    refresh(podaci, {"MR", "MatRobG", "MRStanje", "PSM", "PSD", "PSS", "CenD", "CenD1"});
    ask.information(u("Pocetno stanje uspesno otvoreno"));
}

void SetStockPricesToPurchasePrice(TPodaciF& podaci)
{
    ui::BusyCursor busy;
    db::Database& godina = *podaci.Godina;
    db::inTransaction(godina, [&] {
        // The cards are collected first and updated afterwards, so the table is not changed while
        // the query is still walking through it.
        QList<std::pair<qint64, double>> cards;
        godina.forEachRow(u("select \"Record\", \"Prosecna nabavna cena\" from MatRobStanje"), {},
                          [&](const db::Row& r) { cards.append({r.at(0).toLongLong(), r.at(1).toDouble()}); });
        for (const auto& [record, average] : cards) {
            // A place of -2 means two decimals: an average of 12.347 becomes 12.35. The rounded
            // value also replaces the average itself, so the finer digits are gone afterwards. A
            // null average reads as 0 and sets the prices to 0. Quantity and retail price stay as
            // they are.
            const QVariant p = db::moneyToStore(core::Currency::fromDouble(core::RoundTo(average, -2)),
                                                u("Prosecna nabavna cena"));
            godina.exec(u("update MatRobStanje set \"Prosecna nabavna cena\" = :p, \"Prosecna prodajna cena\" = :p, "
                          "\"Stvarna prodajna cena\" = :p, \"Planirana prodajna cena\" = :p where \"Record\" = :r"),
                        {{u("p"), p}, {u("r"), record}});
        }
    });
    refresh(podaci, {"MRStanje", "CenD", "CenD1", "MatRobInfo"});
    ui::interaction().information(u("Operacija uspesno okoncana"));
}

void RebuildStock(TPodaciF& podaci)
{
    ui::BusyCursor busy;
    db::Database& godina = *podaci.Godina;
    // A booked line counts twice on the progress bar, once when read and once when its row is
    // written, so 1000 lines give 2000 steps. Levelling lines are counted too although they are
    // deleted before the booking, which makes the total an upper bound. The cap below keeps it
    // within an int.
    const qint64 lines = godina.scalar(u("select count(*) from MatRobStavke")).toLongLong();
    // Reading and booking the lines, then writing their rows.
    ui::Progress progress(int(std::min<qint64>(2 * lines, 1 << 30)), nullptr, u("Preknjizavanje stanja robe..."));
    db::inTransaction(godina, [&] {
        const QString cols = quotedList(cardColumns());
        godina.exec(u("insert into mrstold (") + cols + u(") select ") + cols + u(" from MatRobStanje"));
        // What is kept on the cards by hand comes back after the rebuild.
        godina.exec(u("create temp table if not exists rebuild_kept (m text, a text, w text, k double, r double)"));
        godina.exec(u("create index if not exists temp.rebuild_kept_ma on rebuild_kept (m, a)"));
        // The temp table lives as long as the connection, so one left by an earlier rebuild may
        // still exist. Emptying it keeps old values from reaching the new cards.
        godina.exec(u("delete from temp.rebuild_kept"));
        // The first card of a warehouse and article (its bare columns are the min row's).
        godina.exec(u("insert into temp.rebuild_kept select m, a, w, k, r from (select \"Sifra magacina\" as m, "
                      "\"Sifra artikla\" as a, \"Upozorenje na kolicinu\" as w, \"Minimalna kolicina u mag\" as k, "
                      "\"MaloprodajnaCena\" as r, min(\"Record\") from MatRobStanje group by 1, 2)"));
        godina.exec(u("delete from MatRobStanje"));
        godina.exec(u("delete from NivStavke"));
        // The lines go before their headers because the subquery finds them through the headers;
        // the other way round they would stay behind without a document.
        godina.exec(u("delete from MatRobStavke where \"RecGla\" in "
                      "(select \"Record\" from MatRobGlava where \"Vrsta dokumenta\" = :k)"),
                    {{u("k"), kLevellingKind}});
        godina.exec(u("delete from MatRobGlava where \"Vrsta dokumenta\" = :k"), {{u("k"), kLevellingKind}});
        // Headers in the order they were entered, each one's lines likewise,
        // booked by the stock engine's arithmetic as their posts book them;
        // the cards are held here and each written once, the movement rows
        // written in the order the posts would write them.
        struct Row {
            QString warehouse, article;
            stock::Movement m;
        };
        std::vector<Row> rows;
        // Indexes are kept instead of pointers because the vectors grow during the reading and may
        // move their elements.
        QHash<QString, qsizetype> cardOf;   // warehouse + article -> index in cards
        std::vector<std::pair<std::pair<QString, QString>, stock::Card>> cards;
        QHash<qint64, qsizetype> rowOfLine;   // a line's first movement row
        const QString reversal = KindInfo(GoodsKind::StornoDokument).text;
        int done = 0;
        // The join leaves out headers without lines. The order follows Record and not the date,
        // and it matters for the result: a posting works on the card as the earlier ones left it.
        godina.forEachRow(
            u("select h.\"Vrsta promene\", h.\"Sifra magacina\", h.\"Datum\", h.\"BrKnjiS\", h.\"Vrsta dokumenta\", "
              "s.\"Record\", s.\"Sifra artikla\", s.\"Kolicina\", s.\"Nabavna cena\", s.\"Prodajna cena\", "
              "s.\"MnRecGla\" from MatRobGlava h join MatRobStavke s on s.\"RecGla\" = h.\"Record\" "
              "order by h.\"Record\", s.\"Record\""),
            {}, [&](const db::Row& r) {
                const QString warehouse = r.at(1).toString(), article = r.at(6).toString();
                // The zero character keeps different pairs apart: without it, warehouse 1 with
                // article 23 and warehouse 12 with article 3 would both give 123.
                const QString key = warehouse + QChar(0) + article;
                auto found = cardOf.constFind(key);
                if (found == cardOf.constEnd()) {
                    found = cardOf.insert(key, qsizetype(cards.size()));
                    cards.push_back({{warehouse, article}, stock::Card{}});
                }
                stock::Card& card = cards[size_t(*found)].second;
                const qint64 line = r.at(5).toLongLong();
                const QDate date = r.at(2).toDate();
                const stock::LineValues v{r.at(7).toDouble(), r.at(8).toDouble(), r.at(9).toDouble()};
                // Any kind of change other than kUlaz is booked as an output. Both functions work
                // on the card held in memory and return the movement for the log.
                Row row{warehouse, article,
                        r.at(0).toString() == kUlaz ? stock::PostInput(card, line, date, r.at(3).toLongLong(), v)
                                                    : stock::PostOutput(card, line, date, r.at(3).toLongLong(), v)};
                // A reversal's row shows the reversed line's movement the other way round.
                const qint64 mirrors = r.at(10).toLongLong();
                // Only the log row is altered; the card keeps the result of the posting above. If
                // the reversed line's row shows 10 pieces from price 5.00 to 6.00, the reversal
                // shows 10 from 6.00 to 5.00. A null MnRecGla reads as 0 and is skipped. A
                // reversed line that has not been read yet, or has another warehouse or article,
                // leaves the computed row as it is.
                if (r.at(4).toString() == reversal && mirrors > 0)
                    if (const auto m = rowOfLine.constFind(mirrors);
                        m != rowOfLine.constEnd() && rows[size_t(*m)].warehouse == warehouse &&
                        rows[size_t(*m)].article == article) {
                        const stock::Movement& was = rows[size_t(*m)].m;
                        row.m.quantity = was.quantity;
                        row.m.oldPrice = was.newPrice;
                        row.m.newPrice = was.oldPrice;
                    }
                if (!rowOfLine.contains(line))
                    rowOfLine.insert(line, qsizetype(rows.size()));
                rows.push_back(std::move(row));
                if (++done % 512 == 0)
                    progress.setPosition(done);
            });
        for (const Row& row : rows) {
            godina.exec(u("insert into NivStavke (\"RecRob\", \"RecGla\", \"Sifra magacina\", \"Sif artikla\", "
                          "\"Kolicina\", \"Stara cena\", \"Nova cena\", \"Tip\", \"Datum\", \"BrKnji\") "
                          "values (:l, 0, :m, :a, :k, :s, :n, :t, :d, :b)"),
                        {{u("l"), row.m.line}, {u("m"), row.warehouse}, {u("a"), row.article}, {u("k"), row.m.quantity},
                         {u("s"), row.m.oldPrice}, {u("n"), row.m.newPrice}, {u("t"), row.m.receipt ? kUlaz : kIzlaz},
                         {u("d"), row.m.date}, {u("b"), row.m.booking}});
            if (++done % 512 == 0)
                progress.setPosition(done);
        }
        // The cards go in by the order in which their pairs first appeared among the lines. The
        // warning 'Ne' and the minimum 0 are defaults that stand unless the update below finds
        // kept values.
        for (const auto& [key, c] : cards)
            godina.exec(u("insert into MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                          "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\", \"Stvarna prodajna cena\", "
                          "\"Planirana prodajna cena\", \"Upozorenje na kolicinu\", \"Minimalna kolicina u mag\") "
                          "values (:m, :a, :k, :n, :p, :s, :l, 'Ne', 0)"),
                        {{u("m"), key.first}, {u("a"), key.second}, {u("k"), c.quantity}, {u("n"), c.averagePurchase},
                         {u("p"), c.averageSelling}, {u("s"), c.actualSelling}, {u("l"), c.plannedSelling}});
        // Has to follow both insert loops, because re-posting can find the cards and movements
        // only in the tables, not in the vectors held here.
        if (TNivelDM* levelling = NivelDM())
            levelling->RepostAll();
        // A card whose pair had none before finds no kept row, and coalesce leaves its present
        // values; a kept null is treated likewise. A pair that had a card but got none in the
        // rebuild is not brought back, since this is only an update. Its old values remain in
        // mrstold.
        godina.exec(u("update MatRobStanje set "
                      "\"Upozorenje na kolicinu\" = coalesce((select w from temp.rebuild_kept k where k.m = "
                      "MatRobStanje.\"Sifra magacina\" and k.a = MatRobStanje.\"Sifra artikla\"), \"Upozorenje na kolicinu\"), "
                      "\"Minimalna kolicina u mag\" = coalesce((select k from temp.rebuild_kept k where k.m = "
                      "MatRobStanje.\"Sifra magacina\" and k.a = MatRobStanje.\"Sifra artikla\"), \"Minimalna kolicina u mag\"), "
                      "\"MaloprodajnaCena\" = coalesce((select r from temp.rebuild_kept k where k.m = "
                      "MatRobStanje.\"Sifra magacina\" and k.a = MatRobStanje.\"Sifra artikla\"), \"MaloprodajnaCena\")"));
        godina.exec(u("delete from temp.rebuild_kept"));
    });
    refresh(podaci, {"MRStanje", "NivStavke", "MatRobInfo", "CenD", "CenD1", "NID", "NID1", "NIS"});
}

} // namespace commerce
