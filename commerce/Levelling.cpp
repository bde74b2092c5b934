// Price levelling orders and their goods documents.
#include "commerce/Levelling.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace commerce {

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
// RepostAll compares a unit's "Vrsta red jed" with this list by exact text, so a unit whose kind
// is spelled differently, even by one letter, is passed over and its orders are not posted again.
const QStringList& levellingWarehouseKinds()
{
    static const QStringList kinds = {u("magacin gotovih proizvoda (magacin robe)"), u("magacin repro-materijala"),
                                      u("maloprodaja"), u("konsignacija")};
    return kinds;
}
}

void RegisterLevellingTables()
{
    // RecRob holds the Record of the order's goods document and is the only way from an order to
    // that document. RecFin above 0 makes the order show as "Da" in Knj. The index name SM is used
    // again by NID, so renaming it here means renaming it there.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(u("nivglava"))
                          .date(u("Zakljucno sa"))
                          .integer(u("Broj"))
                          .autoInc()
                          .alpha(u("Opis"), 250)
                          .integer(u("RecRob"))
                          .alpha(u("Sifra magacina"), 20)
                          .integer(u("RecFin"))
                          .index(u("SM"), {u("Sifra magacina")}));
}

void ReleaseLevellingOrder(db::Database& godina, qint64 orderRecord)
{
    // One transaction holds the freeing of the rows and both deletes, so a failure cannot leave a
    // document whose rows are already free for another order.
    db::inTransaction(godina, [&] {
        // The link is read from the order's row, so this must run while that row still exists. A
        // missing order or a null RecRob reads as 0 and skips the document part.
        const QVariant doc = godina.scalar(u("select \"RecRob\" from nivglava where \"Record\" = :r"), {{u("r"), orderRecord}});
        // RecGla 0 is the mark of a free row, the one WriteLevellingDocument looks for. A freed
        // row can therefore be collected by the next order of the same warehouse whose closing
        // date reaches it.
        godina.exec(u("update NivStavke set \"RecGla\" = 0 where \"RecGla\" = :r"), {{u("r"), orderRecord}});
        // The document is found by its Record and its kind, so a stale link
        // never deletes a document of another kind.
        if (doc.toLongLong() > 0 &&
            godina.scalar(u("select 1 from MatRobGlava where \"Record\" = :d and \"Vrsta dokumenta\" = :k"),
                          {{u("d"), doc}, {u("k"), kLevellingKind}}).isValid()) {
            godina.exec(u("delete from MatRobStavke where \"RecGla\" = :d"), {{u("d"), doc}});
            godina.exec(u("delete from MatRobGlava where \"Record\" = :d"), {{u("d"), doc}});
        }
    });
}

// Works in a fixed order: drop the earlier document, collect free rows, write the header, copy the
// rows into lines, link the order to the header. Rows the order already holds stay with it on a
// repost, since only rows with RecGla 0 are collected, and the lines are copied from old and new
// rows alike.
qint64 WriteLevellingDocument(db::Database& godina, const LevellingOrder& order, const QString& user)
{
    return db::inTransaction(godina, [&]() -> qint64 {
        // A repost writes the order's document anew instead of leaving the
        // earlier one beside it with the same lines.
        const QVariant earlier =
            godina.scalar(u("select \"RecRob\" from nivglava where \"Record\" = :r"), {{u("r"), order.record}});
        // The same test as in ReleaseLevellingOrder: 0 or null means a first post, and a Record
        // that belongs to another kind of document is left alone.
        if (earlier.toLongLong() > 0 &&
            godina.scalar(u("select 1 from MatRobGlava where \"Record\" = :d and \"Vrsta dokumenta\" = :k"),
                          {{u("d"), earlier}, {u("k"), kLevellingKind}}).isValid()) {
            godina.exec(u("delete from MatRobStavke where \"RecGla\" = :d"), {{u("d"), earlier}});
            // The delete comes before the new numbers are computed, so they can be reused. If the
            // earlier document held the highest "Broj kjnizenja", say 42, the maximum falls to 41
            // and the new document gets 42 again in both numbering columns. "Broj" is counted
            // apart, per warehouse and kind, and starts at 1 when there is none.
            godina.exec(u("delete from MatRobGlava where \"Record\" = :d"), {{u("d"), earlier}});
        }
        // (Stara - Nova) x Kolicina <> 0 said without the product of doubles.
        godina.exec(u("update NivStavke set \"RecGla\" = :r where \"RecGla\" = 0 and \"Sifra magacina\" = :m "
                      "and \"Datum\" <= :d and \"Stara cena\" <> \"Nova cena\" and \"Kolicina\" <> 0"),
                    {{u("r"), order.record}, {u("m"), order.warehouse}, {u("d"), order.closing}});
        // Both numbers are taken here, inside the write.
        godina.exec(
            u("insert into MatRobGlava (\"Datum\", \"Vrsta dokumenta\", \"Transakciju izvrsio\", \"Broj kjnizenja\", "
              "\"BrKnjiS\", \"Broj\", \"Vrsta promene\", \"Stornirano\", \"Auto\", \"Sifra magacina\", \"Opis\") "
              "select :d, :k, :u, n.b, n.b, "
              "(select coalesce(max(\"Broj\"), 0) + 1 from MatRobGlava where \"Sifra magacina\" = :m "
              "and \"Vrsta dokumenta\" = :k), 'Ulaz', 'Ne', 0, :m, :o "
              "from (select coalesce(max(\"Broj kjnizenja\"), 0) + 1 as b from MatRobGlava) n"),
            {{u("d"), order.closing}, {u("k"), kLevellingKind}, {u("u"), user}, {u("m"), order.warehouse},
             {u("o"), order.description.isEmpty() ? QVariant() : QVariant(order.description)}});
        // last_insert_rowid() names the latest insert on this connection, so it has to be read
        // before the lines go in; after them it would give the Record of a line instead of the
        // header.
        const qint64 doc = godina.scalar(u("select last_insert_rowid()")).toLongLong();
        // The old price goes into "Nabavna cena" and the new one into "Prodajna cena". Ten pieces
        // moved from 100 to 120 give one line with 10, 100 and 120. An order that collected no row
        // still gets its header, without lines.
        godina.exec(u("insert into MatRobStavke (\"RecGla\", \"Kolicina\", \"Sifra artikla\", \"Nabavna cena\", "
                      "\"Prodajna cena\") select :doc, \"Kolicina\", \"Sif artikla\", \"Stara cena\", \"Nova cena\" "
                      "from NivStavke where \"RecGla\" = :r order by \"Record\""),
                    {{u("doc"), doc}, {u("r"), order.record}});
        // This link lets the next repost and ReleaseLevellingOrder find the document. It is
        // written by SQL, past the NID dataset, which is why NID's afterPost reads the record
        // again.
        godina.exec(u("update nivglava set \"RecRob\" = :doc where \"Record\" = :r"), {{u("doc"), doc}, {u("r"), order.record}});
        return doc;
    });
}

// The cast is unchecked, so nothing but a TNivelDM may be set as the module "NivelDM"; the
// constructor does this as its last step.
TNivelDM* NivelDM() { return static_cast<TNivelDM*>(shell::CurrentProgram().Module(u("NivelDM"))); }

TNivelDM::TNivelDM(TPodaciF& podaci) : m_podaci(podaci)
{
    setObjectName(u("NivelDM"));
    // The warehouses, the goods documents of the kind and the movement log
    // are the goods module's; the orders are this module's.
    const auto shared = [&podaci](const char* name) {
        // A dataset that is not registered, or is not a db::Table, gives null here. The assert
        // acts in debug builds, so the goods module must have registered all three tables before
        // this constructor runs.
        auto* t = qobject_cast<db::Table*>(podaci.DataSet(QString::fromLatin1(name)));
        Q_ASSERT(t);
        return t;
    };
    NIM = shared("NIM");
    NID1 = shared("NID1");
    NIS = shared("NIS");
    NIMS = new db::DataSource(NIM, this);
    NID = new db::Table(podaci.Godina, u("nivglava"), this);
    NID->setObjectName(u("NID"));
    // The index covers "Sifra magacina", the column by which the orders are tied to the current
    // warehouse further down.
    NID->setIndexName(u("SM"));
    NID->addCalculated(u("Knj"), db::FieldType::Alpha, 2);
    NID->addLookup(u("Naziv magacina"), db::FieldType::Alpha, 200, NIM, u("Sifra magacina"), u("Sifra"), u("Naziv"));
    NID->onCalcFields = [](db::Dataset& ds) {
        ds[u("Knj")].setValue(ds[u("RecFin")].asInteger() > 0 ? u("Da") : u("Ne"));
    };
    NID->afterInsert = [this](db::Dataset& ds) {
        // Empty when the warehouse list is closed or has no rows.
        ds[u("Sifra magacina")].setValue(Warehouse());
        ds[u("Broj")].assignNextKey();   // one sequence over all warehouses, taken again in the write
        ds[u("Zakljucno sa")].setValue(QDate::currentDate());
    };
    // The rows and the document go with the order's row, in its write.
    NID->afterWriting = [this](db::Dataset& ds, qint64 rowId) {
        // The order's Record is taken from rowId, not from the dataset's field. The SQL in
        // WriteLevellingDocument finds the order by this number to read and set RecRob.
        LevellingOrder o{rowId, ds[u("Sifra magacina")].asString(), ds[u("Zakljucno sa")].asDate(),
                         ds[u("Opis")].asString()};
        WriteLevellingDocument(*m_podaci.Godina, o, m_podaci.Option(u("Trenutno aktivni korisnik")).toString());
    };
    NID->afterPost = [this](db::Dataset&) {
        // The write changed three places by SQL alone: RecRob in the order, RecGla in the
        // collected rows and the goods document itself. Each dataset is read again to show it, the
        // last two only when open.
        NID->refreshRecord();
        if (NIS->active())
            NIS->refresh();
        if (NID1->active())
            NID1->refresh();
    };
    NIDS = new db::DataSource(NID, this);

    // The rows an order collected point to the order, not to its document.
    NIS->setMasterSource(NIDS);
    NIS->setMasterFields(u("Record"));
    NISS = new db::DataSource(NIS, this);
    // NIS is not created here and may already carry these fields, so they are added once. The
    // handler captures nothing and can stay on the table after this module is gone. Code "A12"
    // with the name "Vijak" gives "A12 Vijak".
    if (!NIS->findField(u("KomNaz"))) {
        NIS->addCalculated(u("KomNaz"), db::FieldType::Alpha, 230);
        if (db::Dataset* articles = podaci.DataSet(u("MatRobUsl")))
            NIS->addLookup(u("Naziv artikla"), db::FieldType::Alpha, 200, articles, u("Sif artikla"), u("Sifra"), u("Naziv"));
        NIS->onCalcFields = [](db::Dataset& ds) {
            ds[u("KomNaz")].setValue(ds[u("Sif artikla")].asString() + QLatin1Char(' ') + ds[u("Naziv artikla")].asString());
        };
    }

    // The orders of the current warehouse.
    NID->setMasterSource(NIMS);
    NID->setMasterFields(u("Sifra"));

    podaci.RegisterDataset(u("NID"), NID);
    podaci.Program().SetModule(u("NivelDM"), this);
}

TNivelDM::~TNivelDM()
{
    shell::Program::Forget(this);
    // PodaciF() is asked instead of using m_podaci, because it can be null by now, and then there
    // is nothing to unregister from.
    if (TPodaciF* p = PodaciF())
        p->RegisterDataset(u("NID"), nullptr);
}

QString TNivelDM::Warehouse() const
{
    return NIM->active() && !NIM->isEmpty() ? NIM->fieldByName(u("Sifra")).asString() : QString();
}

void TNivelDM::DeleteOrder()
{
    if (!NID->active() || NID->isEmpty())
        return;
    // The Record is read before the transaction, while the order is still the current row.
    const qint64 order = NID->fieldByName(u("Record")).asInteger();
    db::inTransaction(*m_podaci.Godina, [&] {
        // Must come before deleteRecord, since it reads RecRob from the order's row. It opens its
        // own inTransaction inside this one, so the two are nested.
        ReleaseLevellingOrder(*m_podaci.Godina, order);
        NID->deleteRecord();
    });
    if (NID1->active())
        NID1->refresh();
}

void TNivelDM::RepostAll()
{
    // Warehouse by warehouse, each one's orders in their order: every post
    // collects what the rebuilt log holds up to its closing date.
    QList<LevellingOrder> orders;
    // Warehouses are in Firma and orders in Godina, so one query cannot join them. The orders are
    // gathered in a list first, and writing starts only when the reading of nivglava is over.
    QStringList warehouses;
    m_podaci.Firma->forEachRow(u("select \"Sifra\", \"Vrsta red jed\" from RadJed order by \"Record\""), {},
                               [&](const db::Row& r) {
                                   if (levellingWarehouseKinds().contains(r.at(1).toString()))
                                       warehouses.append(r.at(0).toString());
                               });
    const QString user = m_podaci.Option(u("Trenutno aktivni korisnik")).toString();
    for (const QString& w : warehouses)
        m_podaci.Godina->forEachRow(
            u("select \"Record\", \"Zakljucno sa\", \"Opis\" from nivglava where \"Sifra magacina\" = :m "
              "order by \"Sifra magacina\", \"Record\""),
            {{u("m"), w}}, [&](const db::Row& r) {
                orders.append({r.at(0).toLongLong(), w, r.at(1).toDate(), r.at(2).toString()});
            });
    // The order of posting decides who gets a row. With orders closing on 31 January and 28
    // February, a row of 15 January goes to the first and one of 10 February to the second; posted
    // the other way round, the February order would take both.
    for (const LevellingOrder& o : orders)
        WriteLevellingDocument(*m_podaci.Godina, o, user);
    for (db::Table* t : {NID, NID1, NIS})
        if (t->active())
            t->refresh();
}

} // namespace commerce
