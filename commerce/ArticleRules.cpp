// The rules the goods keep on the code lists they name: articles and
// services, units of measure, organisational units, warehouse kinds, and the
// price list's articles and cards (ArticleRules.h).
#include "commerce/ArticleRules.h"

#include "commerce/GoodsData.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace commerce {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Returns the dataset's field, adding it only when it is missing; `type` and `size` have no effect
// on a field that already exists.
db::Field& field(db::Dataset& ds, const QString& name, db::FieldType type, int size = 0)
{
    if (db::Field* f = ds.findField(name))
        return *f;
    return ds.addField(name, type, size);
}

// Runs `more` after what the event already does.
void chain(db::Dataset::Event& event, db::Dataset::Event more)
{
    // The old handler is copied into the new one before the event is overwritten. It runs first,
    // and if it throws, `more` does not run. Each call adds another layer, so installing the same
    // rule twice runs it twice.
    event = [before = event, more](db::Dataset& ds) {
        if (before)
            before(ds);
        more(ds);
    };
}

// A lookup field added once.
void lookup(db::Dataset& ds, const QString& name, int size, db::Dataset* from, const QString& key,
            const QString& result)
{
    // `key` is the code field in `ds`, matched against "Sifra" in the source list. With no source
    // list the field is left out, and clearUnresolved then leaves the code alone.
    if (from && !ds.findField(name))
        ds.addLookup(name, db::FieldType::Alpha, size, from, key, u("Sifra"), result);
}

// A code whose looked-up name is empty is cleared at once.
void clearUnresolved(db::Dataset& ds, const QString& code, const QString& name)
{
    // Assigned, not chained: this replaces a handler the field already had. The null test also
    // ends the matter if clear() raises the event again. `name` must match the lookup field letter
    // for letter, odd spellings included, since an unknown name means that no code is ever
    // cleared.
    field(ds, code, db::FieldType::Alpha, 20).onChange = [name](db::Field& f) {
        if (f.isNull())
            return;
        db::Field* n = f.dataset().findField(name);
        if (n && n->asString().isEmpty())
            f.clear();
    };
}

// An in-use check of a deletion: the rows of `table` (in the year's or the
// firm's file) whose `condition` names the code (:c).
struct Use {
    // True looks in the year's file (Godina), false in the firm's (Firma).
    bool year;
    QString table;
    QString condition;
    int message;
};

// Checks twice: before the delete, where a message can be shown and the delete aborted, and again
// inside the write, which catches a use added in between. The handlers keep a reference to `p`, so
// it must outlive the dataset's events.
void refuseDeletionInUse(TPodaciF& p, db::Dataset& ds, const QString& codeField, QList<Use> uses)
{
    // Inside the delete's write a file other than the deleted row's is read
    // as held until the delete commits.
    auto used = [&p, uses, codeField](db::Dataset& d, bool inWrite) -> int {
        // The first use found decides the message, so the order of the list counts: an article in
        // both goods lines and invoice lines reports 2028, not 2057. A file that is not connected
        // or a table that does not exist counts as no use.
        for (const Use& use : uses) {
            db::Database* db = use.year ? p.Godina : p.Firma;
            if (!db || !db->isConnected() || !db->tableExists(use.table))
                continue;
            if (inWrite && db != d.database())
                db = d.database()->readHeldUntilTransactionEnds(db->folder());
            // The condition stands alone after WHERE, so one made of several OR terms works
            // without brackets; adding an AND here would need them.
            if (db && db->scalar(u("SELECT count(*) FROM \"%1\" WHERE %2").arg(use.table, use.condition),
                                 {{u("c"), d[codeField].value()}})
                              .toLongLong() > 0)
                return use.message;
        }
        return 0;
    };
    chain(ds.beforeDelete, [used](db::Dataset& d) {
        if (const int m = used(d, false)) {
            shell::ShowNumberedMessage(m, u("Greska"), 1);
            db::abort();
        }
    });
    chain(ds.whileWriting, [used](db::Dataset& d) {
        // Posting a new or changed row passes through this event too; only a write in Browse state
        // is treated as a deletion and checked.
        if (d.state() != db::DataSetState::Browse)
            return;
        // Inside the write the refusal is thrown with the message text instead of opening a
        // message window, which would keep the transaction waiting for the user.
        if (const int m = used(d, true))
            throw db::Refused(shell::NumberedMessageText(m));
    });
}

const Use kGoodsLines{true, u("MatRobStavke"), u("\"Sifra artikla\" = :c"), 2028};
const Use kWorkOrderLines{true, u("RadNalArtikli"), u("\"Sifra artikla\" = :c"), 2029};
const Use kInvoiceLines{true, u("RacStavke"), u("\"Sifra artikla\" = :c"), 2057};

void articleRules(TPodaciF& p, db::Dataset& ds, bool service)
{
    // The test guards the handler as well as the field, so a second pass does not chain it again.
    // Code "12" with name "Vijak" shows as "12 Vijak".
    if (!ds.findField(u("KomNaz"))) {
        ds.addCalculated(u("KomNaz"), db::FieldType::Alpha, 230);
        chain(ds.onCalcFields, [](db::Dataset& d) {
            d[u("KomNaz")].setValue(d[u("Sifra")].asString() + QLatin1Char(' ') + d[u("Naziv")].asString());
        });
    }
    db::Dataset* units = p.DataSet(u("JedMere"));
    lookup(ds, u("Naziv jed mere"), 200, units, u("Sifra jed mere"), u("Naziv"));
    lookup(ds, u("Skr naz jed mere"), 50, units, u("Sifra jed mere"), u("Srk naziv"));
    lookup(ds, u("Naziv klase"), 200, p.DataSet(service ? u("KlasGlava1") : u("KlasGlava")), u("Sifra klase"),
           u("Naziv"));
    clearUnresolved(ds, u("Sifra jed mere"), u("Naziv jed mere"));
    clearUnresolved(ds, u("Sifra klase"), u("Naziv klase"));
    // Importer and manufacturer apply to articles only; services also take their classes from a
    // list of their own, KlasGlava1.
    if (!service) {
        lookup(ds, u("Naziv uvoznika"), 200, p.ImeFirme, u("Sifra uvozinka"), u("Naziv"));
        lookup(ds, u("Naziv prozvodjaca"), 200, p.ImeFirme, u("Sifra proizvodjaca"), u("Naziv"));
        clearUnresolved(ds, u("Sifra uvozinka"), u("Naziv uvoznika"));
        clearUnresolved(ds, u("Sifra proizvodjaca"), u("Naziv prozvodjaca"));
    }
}

} // namespace

void InstallArticleRules(TGoodsDM& dm)
{
    TPodaciF& p = dm.podaci();
    for (const char* n : {"MatRob", "MatRobUsl"})
        if (db::Dataset* ds = p.DataSet(u(n)))
            articleRules(p, *ds, false);
    // CenMatRobusl gets the deletion check but not the lookups and code clearing above. Datasets
    // that are not there are skipped.
    for (const char* n : {"MatRob", "MatRobUsl", "CenMatRobusl"})
        if (db::Dataset* ds = p.DataSet(u(n)))
            refuseDeletionInUse(p, *ds, u("Sifra"), {kGoodsLines, kWorkOrderLines, kInvoiceLines});
    if (db::Dataset* ds = p.DataSet(u("Usluge"))) {
        articleRules(p, *ds, true);
        refuseDeletionInUse(p, *ds, u("Sifra"), {kGoodsLines, kWorkOrderLines});
    }
    if (db::Dataset* units = p.DataSet(u("JedMere"))) {
        refuseDeletionInUse(p, *units, u("Sifra"),
                            {{false, u("MatRob"), u("\"Sifra jed mere\" = :c"), 2023}});
        // A unit shows its short name after its code and name.
        if (!units->findField(u("KomNaz")))
            units->addCalculated(u("KomNaz"), db::FieldType::Alpha, 260);
        // The short name is added only when there is one: "1", "Kilogram" and "kg" give "1
        // Kilogram (kg)", without "kg" just "1 Kilogram".
        chain(units->onCalcFields, [](db::Dataset& d) {
            const QString shortName = d[u("Srk naziv")].asString();
            d[u("KomNaz")].setValue(d[u("Sifra")].asString() + QLatin1Char(' ') + d[u("Naziv")].asString() +
                                    (shortName.isEmpty() ? QString() : u(" (") + shortName + u(")")));
        });
    }
    if (db::Dataset* units = p.DataSet(u("RadJed"))) {
        // A work order can name a unit in three roles, so the one bound code is compared with all
        // three columns, and a match in any of them refuses the deletion.
        refuseDeletionInUse(
            p, *units, u("Sifra"),
            {{true, u("MatRobGlava"), u("\"Sifra magacina\" = :c"), 2031},
             {true, u("RadNalGlava"),
              u("\"Sifra proizvodne jedinice\" = :c OR \"Magacin gotovih proizvoda\" = :c "
                "OR \"Magacin materijala\" = :c"),
              2034}});
        lookup(*units, u("Naziv_opstine"), 200, p.DataSet(u("Opstina")), u("Sifra_opstine"), u("Naziv"));
        clearUnresolved(*units, u("Sifra_opstine"), u("Naziv_opstine"));
        // A new or changed unit is offered at once in every warehouse list.
        TGoodsDM* d = &dm;
        // Holds a bare pointer to the goods module, which must therefore live as long as the
        // RadJed events can fire.
        db::Dataset::Event refresh = [d](db::Dataset&) { d->RefreshWarehouseLists(); };
        chain(units->afterPost, refresh);
        chain(units->afterDelete, refresh);
    }
    if (db::Dataset* kinds = p.DataSet(u("VrsteMagacina"))) {
        lookup(*kinds, u("Naziv_namena_ulaza"), 200, p.DataSet(u("TdmDorvDataModule.VrUlFakt")),
               u("Sifra_namene_ulaza"), u("Naziv"));
        clearUnresolved(*kinds, u("Sifra_namene_ulaza"), u("Naziv_namena_ulaza"));
    }
}

} // namespace commerce
