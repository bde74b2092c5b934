// Work orders, their lines and recipes (WorkOrders.h).
#include "commerce/WorkOrders.h"

#include <QMap>

#include "commerce/GoodsData.h"
#include "commerce/GoodsDocuments.h"
#include "commerce/GoodsTables.h"
#include "commerce/StockEngine.h"
#include "ledger/Analytics.h"
#include "platform/core/Rounding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/db/Values.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Services.h"

namespace commerce {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// The two article statuses the rules here test for. They are compared with == and !=, so the
// stored Status must match letter for letter. An article of another status counts as neither.
const QString kProduct = u("gotov proizvod");
const QString kService = u("usluga");

// An internal document of the work order w (alias of RadNalGlava), not
// reversed: linked by the work order's Record, or (written before the link)
// by its number in the warehouse the document may be in.
QString linkedDocument(const QString& kind, const QString& warehouses)
{
    // The warehouses argument is SQL text, a list of columns of w, not a value to bind. The second
    // EXISTS takes only documents whose RecGla is null or 0, so a document linked to another work
    // order is not claimed by an equal number. IS NOT keeps documents whose Vrsta veznog dokumenta
    // is null, which <> would drop.
    return u("(EXISTS (SELECT 1 FROM MatRobGlava d WHERE d.\"RecGla\" = w.\"Record\" AND d.\"Vrsta dokumenta\" = '%1' "
             "AND d.\"Stornirano\" = 'Ne') OR EXISTS (SELECT 1 FROM MatRobGlava d WHERE d.\"Sifra magacina\" IN (%2) "
             "AND d.\"Vrsta dokumenta\" = '%1' AND coalesce(d.\"RecGla\", 0) = 0 AND d.\"Broj dokumenta\" = w.\"Broj\" "
             "AND d.\"Stornirano\" = 'Ne' AND d.\"Vrsta veznog dokumenta\" IS NOT 'maloprodaja'))")
        .arg(kind, warehouses);
}

// Gives one row of two columns, the issue first and the receipt second; FlagsOf reads them by
// position, so the order must stay. The issue is sought in the materials warehouse alone, the
// receipt in that one or the finished goods warehouse. The text is put together on the first call
// and kept.
const QString& flagsSql()
{
    static const QString sql =
        u("SELECT ") + linkedDocument(u("Interna otpremnica"), u("w.\"Magacin materijala\"")) + u(", ") +
        linkedDocument(u("Interna prijemnica"), u("w.\"Magacin materijala\", w.\"Magacin gotovih proizvoda\"")) +
        u(" FROM RadNalGlava w WHERE w.\"Record\" = :r");
    return sql;
}

// Gives an empty string for an empty code and for a unit that does not exist. Callers compare the
// result with the kind they expect, so an unknown code fails the test just as a unit of the wrong
// kind does.
QString unitKind(db::Database& firma, const QString& code)
{
    if (code.isEmpty())
        return {};
    return firma.scalar(u("SELECT \"Vrsta red jed\" FROM RadJed WHERE \"Sifra\" = :s LIMIT 1"), {{u("s"), code}})
        .toString();
}

// The article's status, or no value when the code names no article.
std::optional<QString> articleStatus(db::Database& firma, const QString& code)
{
    // An article with an empty Naziv counts as no article. A value holding an empty string is
    // something else: the article exists but has no status, so it is neither product nor service.
    const QList<db::Row> r =
        firma.select(u("SELECT \"Naziv\", \"Status\" FROM MatRob WHERE \"Sifra\" = :s LIMIT 1"), {{u("s"), code}});
    if (r.isEmpty() || r.first().at(0).toString().isEmpty())
        return std::nullopt;
    return r.first().at(1).toString();
}

// Lets a handler be hung on a field whether or not the table has it already. The type and size
// count only when the field is added here.
db::Field& field(db::Dataset& ds, const QString& name, db::FieldType type, int size = 0)
{
    if (db::Field* f = ds.findField(name))
        return *f;
    return ds.addField(name, type, size);
}

// A view of RadJed narrowed to one kind of unit. The kind is bound as a value, and owner becomes
// the parent of the table.
db::Table* unitsOfKind(TPodaciF& p, QObject* owner, const QString& name, const QString& kind)
{
    auto* t = new db::Table(p.Firma, u("RadJed"), owner);
    t->setObjectName(name);
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    t->setFilter(u("[Vrsta red jed]=:k"), {{u("k"), kind}});
    t->setFiltered(true);
    return t;
}

// The refusal used in the whileWriting handlers: the text travels in the exception and no message
// is opened here. The checks made before the write use showLocked instead.
[[noreturn]] void refuseLocked()
{
    throw db::Refused(WorkOrderLockedText());
}

// The refusal used in beforePost and beforeDelete: the user sees the message first, then the abort
// stops the operation. The message number is the one WorkOrderLockedText uses, so both ways of
// refusing speak with the same text.
void showLocked()
{
    shell::ShowNumberedMessage(2039, u("Greska"), 1);
    db::abort();
}

qint64 recordOf(const db::Dataset& ds)
{
    return ds[u("Record")].asInteger();
}

// The single slot that SetCostCentreChooser fills and CostCentreChooserInstalled reads. As a local
// static it is made on first use, so it does not depend on the order in which other globals are
// set up.
CostCentreChooser& chooser()
{
    static CostCentreChooser c;
    return c;
}

} // namespace

// Work orders and their lines go into the year's database, recipes into the firm's. That is why
// AddRecipeLines reads from one database and writes to the other.
void RegisterWorkOrderTables()
{
    // Magacin gotovih proizvoda may stay empty because it applies only to an article with the
    // product status; beforePost clears it for other known articles and demands it for a product.
    // The unique index on unit and number is the last guard against a number taken twice.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(u("RadNalGlava"))
                          .autoInc()
                          .alpha(u("Sifra proizvodne jedinice"), 20, true)
                          .date(u("Datum"), true)
                          .integer(u("Broj"), true)
                          .alpha(u("Magacin materijala"), 20, true)
                          .alpha(u("Magacin gotovih proizvoda"), 20)
                          .alpha(u("Sifra artikla"), 20, true)
                          .number(u("Kolicina"), true)
                          .money(u("Prodajna cena"), true)
                          .memo(u("Opis"))
                          .index(u("Mag"), {u("Sifra proizvodne jedinice")})
                          // a number is the unit's own: two workstations never share one
                          .index(u("Broj"), {u("Sifra proizvodne jedinice"), u("Broj")}, true)
                          .index(u("Artikl"), {u("Sifra artikla")}));
    // Three kinds of line share this table and are told apart by Vrsta. Materials and services use
    // the article, costs use the analytics, Konto, Procenat and Opis. They share Kolicina and
    // Nabavna cena, so that CostOf can add up price times quantity without asking for the kind.
    db::registerTable(db::DatabaseKind::Godina,
                      db::TableDef::named(u("RadNalArtikli"))
                          .autoInc()
                          .integer(u("RecGla"))
                          .alpha(u("Vrsta"), 20)
                          .alpha(u("Sifra artikla"), 20)
                          .number(u("Kolicina"))
                          .money(u("Nabavna cena"))
                          .alpha(u("Opis"), 250)
                          .alpha(u("SifVrstaAnalitike"), 20)
                          .alpha(u("SifAnalitika"), 20)
                          .number(u("Procenat"))
                          .alpha(u("Konto"), 20)
                          .index(u("RG"), {u("RecGla")})
                          .index(u("Artikl"), {u("Sifra artikla")}));
    db::registerTable(db::DatabaseKind::Firma, db::TableDef::named(u("ReceptGlava"))
                                                   .autoInc()
                                                   .alpha(u("Sifra artikla"), 20)
                                                   .memo(u("Recept")));
    // RecGla holds the Record of the ReceptGlava row, and Kolicina is the amount for one unit of
    // the product: AddRecipeLines multiplies it by the quantity of the work order.
    db::registerTable(db::DatabaseKind::Firma, db::TableDef::named(u("ReceptStavke"))
                                                   .autoInc()
                                                   .integer(u("RecGla"))
                                                   .alpha(u("Sifra artikla"), 20)
                                                   .number(u("Kolicina"))
                                                   .index(u("RG"), {u("RecGla")}));
}

// The flags are not stored but worked out from the documents at each call, so reversing a document
// opens the work order again. A record that does not exist gives both flags false, the same as a
// work order without documents.
WorkOrderFlags FlagsOf(db::Database& godina, qint64 workOrder)
{
    const QList<db::Row> r = godina.select(flagsSql(), {{u("r"), workOrder}});
    if (r.isEmpty())
        return {};
    return {r.first().at(0).toInt() != 0, r.first().at(1).toInt() != 0};
}

// Adds up the materials, services and costs of the work order together. With lines worth 1000 and
// a quantity of 3, total is 1000 and unit 333.33. The quantity is passed in rather than read, so a
// value still being edited can be used.
WorkOrderCost CostOf(db::Database& godina, qint64 workOrder, double quantity)
{
    const QList<db::Row> r = godina.select(
        u("SELECT money_sum(\"Nabavna cena\" * \"Kolicina\"), count(*) FROM RadNalArtikli WHERE \"RecGla\" = :r"),
        {{u("r"), workOrder}});
    WorkOrderCost c;
    // The count tells a work order without lines from one whose lines add up to 0. Only the first
    // leaves hasLines false, and the quantity checks depend on that.
    if (r.isEmpty() || r.first().at(1).toLongLong() == 0)
        return c;
    c.hasLines = true;
    c.total = core::Currency::fromDouble(r.first().at(0).toDouble());
    // A unit cost needs a quantity: none is shown for 0 (and such a work order is not stored).
    if (quantity > 0)
        c.unit = core::Currency::fromDouble(core::RoundTo(c.total.toDouble() / quantity, -2));
    return c;
}

// Finds the work order of an internal issue or receipt; documents of other kinds and those linked
// to retail have none. It must follow the same rules as linkedDocument, which asks the question
// from the side of the work order, or the locks and the document headers would disagree.
std::optional<qint64> LinkedWorkOrder(db::Database& godina, const GoodsHeader& h)
{
    const bool receipt = h.kind.compare(KindInfo(GoodsKind::InternaPrijemnica).text, Qt::CaseInsensitive) == 0;
    const bool issue = h.kind.compare(KindInfo(GoodsKind::InternaOtpremnica).text, Qt::CaseInsensitive) == 0;
    if ((!receipt && !issue) || h.link == u("maloprodaja"))
        return std::nullopt;
    // A stored link decides alone. If the work order it names is gone the answer is none, with no
    // second try by number, which could hit an unrelated work order.
    if (h.recGla > 0) {
        const QVariant r = godina.scalar(u("SELECT \"Record\" FROM RadNalGlava WHERE \"Record\" = :r"), {{u("r"), h.recGla}});
        return r.isNull() ? std::nullopt : std::optional<qint64>(r.toLongLong());
    }
    if (h.documentNo == 0)
        return std::nullopt;
    // Numbers count within a production unit, so two units can both have a work order 5 that uses
    // the same warehouse. The one with the lowest Record is then taken. A receipt may stand in
    // either warehouse of the work order, an issue only in the materials warehouse.
    const QVariant r = godina.scalar(
        receipt ? u("SELECT \"Record\" FROM RadNalGlava WHERE \"Broj\" = :b AND (\"Magacin materijala\" = :m "
                    "OR \"Magacin gotovih proizvoda\" = :m) ORDER BY \"Record\" LIMIT 1")
                : u("SELECT \"Record\" FROM RadNalGlava WHERE \"Broj\" = :b AND \"Magacin materijala\" = :m "
                    "ORDER BY \"Record\" LIMIT 1"),
        {{u("b"), h.documentNo}, {u("m"), h.warehouse}});
    return r.isNull() ? std::nullopt : std::optional<qint64>(r.toLongLong());
}

// Lists the work orders that a new document with this number and warehouse could belong to, in
// order of Record. LinkedWorkOrder settles on the first match; here several may come back, and
// those whose state does not suit the document are left out.
QList<qint64> AdmissibleWorkOrders(db::Database& godina, qint64 number, const QString& warehouse, bool receipt)
{
    QList<qint64> found;
    godina.forEachRow(
        receipt ? u("SELECT \"Record\" FROM RadNalGlava WHERE \"Broj\" = :b AND (\"Magacin materijala\" = :m "
                    "OR \"Magacin gotovih proizvoda\" = :m) ORDER BY \"Record\"")
                : u("SELECT \"Record\" FROM RadNalGlava WHERE \"Broj\" = :b AND \"Magacin materijala\" = :m "
                    "ORDER BY \"Record\""),
        {{u("b"), number}, {u("m"), warehouse}}, [&](const db::Row& r) {
            const qint64 w = r.at(0).toLongLong();
            const WorkOrderFlags f = FlagsOf(godina, w);
            // The materials go out before the product comes in. A receipt needs a work order that
            // is issued and not yet received; an issue needs one that is neither. One already
            // received suits no further document.
            if (receipt ? (!f.received && f.issued) : (!f.issued && !f.received))
                found.append(w);
        });
    return found;
}

QString WorkOrderLockedText()
{
    return shell::NumberedMessageText(2039);
}

// The range is half open: to is the first day left out, so May runs from 1 May to 1 June. The
// balance is debit less credit, at the rate of the line or 1 when it has none: debit 100 and
// credit 20 at rate 117 give 9360.
QList<CostCentreRow> CostCentreBalances(db::Database& godina, const QString& kind, const QString& analytic, QDate from,
                                        QDate to)
{
    QList<CostCentreRow> rows;
    godina.forEachRow(u("SELECT s.\"Sifra konta\", money_sum((s.\"Dug\" - s.\"Potrazivanje\") * coalesce(s.\"Kurs\", 1)) "
                        "FROM finstavke s JOIN finglava g ON g.\"Record\" = s.\"RecGla\" "
                        "WHERE s.\"SifVrstaAnalitike\" = :k AND s.\"SifProj\" = :a AND g.\"Datum\" >= :od "
                        "AND g.\"Datum\" < :do GROUP BY s.\"Sifra konta\" ORDER BY s.\"Sifra konta\""),
                      {{u("k"), kind}, {u("a"), analytic}, {u("od"), from}, {u("do"), to}}, [&](const db::Row& r) {
                          rows.append({r.at(0).toString(), QString(), core::Currency::fromDouble(r.at(1).toDouble())});
                      });
    // The names are filled in after the balances have been read to the end, one query for an
    // account. An account that Konta does not know keeps its row with an empty name.
    for (CostCentreRow& row : rows)
        row.accountName = godina.scalar(u("SELECT \"Naziv\" FROM Konta WHERE \"Konto\" = :k LIMIT 1"),
                                        {{u("k"), row.account}})
                              .toString();
    return rows;
}

void SetCostCentreChooser(CostCentreChooser c)
{
    chooser() = std::move(c);
}

// Returns a reference to the slot itself, so a caller who keeps it will see a chooser installed
// later.
const CostCentreChooser& CostCentreChooserInstalled()
{
    return chooser();
}

// ---- the module ----

TRadNalDM* RadNalDM()
{
    // The cast is not checked, so nothing but a TRadNalDM may be set under this name. The
    // constructor sets it as its last step, so code that runs during construction cannot count on
    // this function.
    return static_cast<TRadNalDM*>(shell::CurrentProgram().Module(u("RadNalDM")));
}

// Builds two chains of master and detail: production unit, work order, and its three sets of
// lines; and recipe with its lines. A master and its data source must exist before the detail that
// is tied to them, and the rules come after the tables because their handlers reach across them.
TRadNalDM::TRadNalDM(TPodaciF& p) : m_podaci(p)
{
    setObjectName(u("RadNalDM"));
    RadNalM = unitsOfKind(p, this, u("RadNalM"), unit_kind::Production);
    RadNalMS = new db::DataSource(RadNalM, this);
    RadNalMS->setObjectName(u("RadNalMS"));
    UtrM = unitsOfKind(p, this, u("UtrM"), unit_kind::Materials);
    UtrM->addCalculated(u("KomNaz"), db::FieldType::Alpha, 200);
    // The name is followed by the place in brackets when there is one, so a unit without Mesto
    // shows no empty pair.
    UtrM->onCalcFields = [](db::Dataset& d) {
        const QString place = d[u("Mesto")].asString();
        d[u("KomNaz")].setValue(d[u("Naziv")].asString() + (place.isEmpty() ? QString() : u(" (") + place + u(")")));
    };

    // The work orders shown are those of the current unit. The index Mag and the master field go
    // together: the index is on Sifra proizvodne jedinice, which is matched with Sifra of the
    // unit.
    RadNalD = new db::Table(p.Godina, u("RadNalGlava"), this);
    RadNalD->setObjectName(u("RadNalD"));
    RadNalD->setIndexName(u("Mag"));
    RadNalD->setMasterSource(RadNalMS);
    RadNalD->setMasterFields(u("Sifra"));
    RadNalDS = new db::DataSource(RadNalD, this);
    RadNalDS->setObjectName(u("RadNalDS"));

    // Opens RadNalArtikli once for a kind, filtered by Vrsta and tied to the current work order
    // through the index on RecGla. A line whose Vrsta is not set would therefore show in none of
    // the three sets; afterInsert sees to it.
    const auto lines = [&](const char* name, const QString& kind) {
        auto* t = new db::Table(p.Godina, u("RadNalArtikli"), this);
        t->setObjectName(QString::fromLatin1(name));
        t->setFilter(u("[Vrsta]=:v"), {{u("v"), kind}});
        t->setFiltered(true);
        t->setIndexName(u("RG"));
        t->setMasterSource(RadNalDS);
        t->setMasterFields(u("Record"));
        return t;
    };
    RadNalMat = lines("RadNalMat", kLineMaterial);
    RadNalUsl = lines("RadNalUsl", kLineService);
    RadNalTros = lines("RadNalTros", kLineCost);
    RadNalMatS = new db::DataSource(RadNalMat, this);
    RadNalUslS = new db::DataSource(RadNalUsl, this);
    RadNalTrosS = new db::DataSource(RadNalTros, this);

    RecG = new db::Table(p.Firma, u("ReceptGlava"), this);
    RecG->setObjectName(u("RecG"));
    RecGS = new db::DataSource(RecG, this);
    RecGS->setObjectName(u("RecGS"));
    RecS = new db::Table(p.Firma, u("ReceptStavke"), this);
    RecS->setObjectName(u("RecS"));
    RecS->setIndexName(u("RG"));
    RecS->setMasterSource(RecGS);
    RecS->setMasterFields(u("Record"));
    RecSS = new db::DataSource(RecS, this);

    // The rules use sets found by name in the data module, and the lookups are left out where such
    // a set is not there. installDocumentFields needs the goods module as well and does nothing
    // without it, so that module has to be made before this one.
    installHeaderRules();
    installLineRules(*RadNalMat, kLineMaterial);
    installLineRules(*RadNalUsl, kLineService);
    installLineRules(*RadNalTros, kLineCost);
    installRecipeRules();
    installDocumentFields();

    // The sets become reachable by name only now, with their rules in place, and the module itself
    // after them. Nobody who finds one by name gets a table that accepts rows unchecked.
    for (db::Table* t : {RadNalM, RadNalD, RadNalMat, RadNalUsl, RadNalTros, UtrM, RecG, RecS})
        p.RegisterDataset(t->objectName(), t);
    p.Program().SetModule(u("RadNalDM"), this);
}

TRadNalDM::~TRadNalDM()
{
    shell::Program::Forget(this);
}

QList<shell::ActivatedDataset> TRadNalDM::Places()
{
    // The names must be the object names given in the constructor. The numbers put a master ahead
    // of its details, as RecG 590 before RecS 600, or RadNalM 610 before RadNalD 620 and its lines
    // at 630 to 650.
    return {{u("RecG"), 590},      {u("RecS"), 600},       {u("RadNalM"), 610},    {u("RadNalD"), 620},
            {u("RadNalMat"), 630}, {u("RadNalUsl"), 640}, {u("RadNalTros"), 650}, {u("UtrM"), 1100}};
}

// Most rules are checked twice. The before handlers answer early, with a message to the user;
// whileWriting asks again inside the write, because another workstation may have added a document
// or lines in the meantime. A change to one check usually belongs in the other too.
void TRadNalDM::installHeaderRules()
{
    db::Table& d = *RadNalD;
    TPodaciF* p = &m_podaci;
    db::Dataset* units = p->DataSet(u("RadJed"));
    db::Dataset* articles = p->DataSet(u("MatRobUsl"));
    if (units) {
        d.addLookup(u("Naziv proizvodne jedinice"), db::FieldType::Alpha, 200, units, u("Sifra proizvodne jedinice"),
                    u("Sifra"), u("Naziv"));
        d.addLookup(u("Naziv mag materijala"), db::FieldType::Alpha, 200, units, u("Magacin materijala"), u("Sifra"),
                    u("Naziv"));
        d.addLookup(u("Naziv mag gotovih"), db::FieldType::Alpha, 200, units, u("Magacin gotovih proizvoda"), u("Sifra"),
                    u("Naziv"));
    }
    if (articles) {
        d.addLookup(u("Naziv"), db::FieldType::Alpha, 200, articles, u("Sifra artikla"), u("Sifra"), u("Naziv"));
        d.addLookup(u("Skr naz jed mere"), db::FieldType::Alpha, 20, articles, u("Sifra artikla"), u("Sifra"),
                    u("Sifra jed mere"));
        d.addLookup(u("Status"), db::FieldType::Alpha, 50, articles, u("Sifra artikla"), u("Sifra"), u("Status"));
    }
    d.addCalculated(u("KomNaz"), db::FieldType::Alpha, 230).setDisplayLabel(u("(Polu)proizvod"));
    d.addCalculated(u("Zad."), db::FieldType::Alpha, 2);
    d.addCalculated(u("Raz."), db::FieldType::Alpha, 2);
    d.addCalculated(u("Nabavna cena"), db::FieldType::Money);
    d.addCalculated(u("Ukupan iznos"), db::FieldType::Money);
    d.addCalculated(u("KomNaz mag mater"), db::FieldType::Alpha, 250);
    d.addCalculated(u("KomNaz mag gotov"), db::FieldType::Alpha, 250);
    // Runs queries for the flags and the cost of the row it fills, so the figures follow the
    // documents and lines as stored. A work order not yet stored has no positive Record: it shows
    // Ne twice and zero amounts without asking the database.
    d.onCalcFields = [p](db::Dataset& ds) {
        const QString article = ds[u("Sifra artikla")].asString();
        ds[u("KomNaz")].setValue(article + QLatin1Char(' ') +
                                 (ds.findField(u("Naziv")) ? ds[u("Naziv")].asString() : QString()));
        const qint64 r = recordOf(ds);
        const WorkOrderFlags f = r > 0 ? FlagsOf(*p->Godina, r) : WorkOrderFlags{};
        ds[u("Zad.")].setValue(f.issued ? u("Da") : u("Ne"));
        ds[u("Raz.")].setValue(f.received ? u("Da") : u("Ne"));
        const WorkOrderCost c = r > 0 ? CostOf(*p->Godina, r, ds[u("Kolicina")].asFloat()) : WorkOrderCost{};
        ds[u("Nabavna cena")].setValue(c.unit.toDouble());
        ds[u("Ukupan iznos")].setValue(c.total.toDouble());
        // Joins code and name, and gives an empty text rather than a lone space when no warehouse
        // is chosen. The name is left out when the lookup could not be added.
        const auto named = [&ds](const char* code, const char* name) {
            const QString c = ds[u(code)].asString();
            return c.isEmpty() ? QString() : c + QLatin1Char(' ') + (ds.findField(u(name)) ? ds[u(name)].asString() : QString());
        };
        ds[u("KomNaz mag mater")].setValue(named("Magacin materijala", "Naziv mag materijala"));
        ds[u("KomNaz mag gotov")].setValue(named("Magacin gotovih proizvoda", "Naziv mag gotovih"));
    };

    // Numbers count within the production unit; taken again inside the write.
    const auto numbers = [](db::Dataset& ds) {
        ds[u("Broj")].assignNextKey(u("where T.\"Sifra proizvodne jedinice\" = :j"),
                                    {{u("j"), ds[u("Sifra proizvodne jedinice")].value()}});
    };
    // The price of 0 stands for "not set yet": ProposeSellingPrice replaces only a 0. The number
    // given here is provisional, since numbers is also handed to SetNextNumbers.
    d.afterInsert = [numbers](db::Dataset& ds) {
        ds[u("Datum")].setValue(QDate::currentDate());
        ds[u("Prodajna cena")].setValue(0);
        numbers(ds);
    };
    shell::SetNextNumbers(&d, numbers);
    d.afterEdit = [this](db::Dataset&) { ProposeSellingPrice(); };

    // Only a production unit is accepted; another code is wiped at once. The null test at the top
    // also ends the matter if clearing the field calls this handler again.
    field(d, u("Sifra proizvodne jedinice"), db::FieldType::Alpha, 20).onChange = [p, numbers](db::Field& f) {
        if (f.isNull())
            return;
        if (unitKind(*p->Firma, f.asString()) != unit_kind::Production) {
            f.clear();
            return;
        }
        // Another unit: the work order takes that unit's next number.
        db::Dataset& ds = f.dataset();
        // A new work order simply draws a number in the new unit. An edited one leaves its own
        // stored row out of the count, so moving it to another unit and back within one edit does
        // not treat its own number as taken by somebody else.
        if (ds.state() == db::DataSetState::Insert)
            numbers(ds);
        else if (ds.state() == db::DataSetState::Edit)
            ds[u("Broj")].setValue(p->Godina->nextKey(u("RadNalGlava"), u("Broj"),
                                                      u("where T.\"Sifra proizvodne jedinice\" = :j and T.\"Record\" <> :r"),
                                                      {{u("j"), f.value()}, {u("r"), ds[u("Record")].value()}}));
    };
    // Makes a handler that wipes a code whose unit is not of the given kind. The kind is captured
    // by value because the handler outlives this call.
    const auto keptForKind = [p](const QString& kind) {
        return [p, kind](db::Field& f) {
            if (!f.isNull() && unitKind(*p->Firma, f.asString()) != kind)
                f.clear();
        };
    };
    field(d, u("Magacin materijala"), db::FieldType::Alpha, 20).onChange = keptForKind(unit_kind::Materials);
    field(d, u("Magacin gotovih proizvoda"), db::FieldType::Alpha, 20).onChange = keptForKind(unit_kind::Goods);
    // An unknown article is wiped. For a product the selling price is then taken from its stock
    // card in the finished goods warehouse, which must already be chosen; choosing the warehouse
    // later checks only its kind and leaves the price alone.
    field(d, u("Sifra artikla"), db::FieldType::Alpha, 20).onChange = [p](db::Field& f) {
        if (f.isNull())
            return;
        const std::optional<QString> status = articleStatus(*p->Firma, f.asString());
        if (!status) {
            f.clear();
            return;
        }
        db::Dataset& ds = f.dataset();
        if (*status != kProduct || ds[u("Magacin gotovih proizvoda")].isNull())
            return;
        const stock::Card card =
            StockEngine(*p->Godina).ReadCard(f.asString(), ds[u("Magacin gotovih proizvoda")].asString());
        if (card.exists)
            ds[u("Prodajna cena")].setValue(card.plannedSelling);
    };

    d.beforePost = [p](db::Dataset& ds) {
        const qint64 r = recordOf(ds);
        // Only a receipt locks the header for editing; after the issue alone it can still be
        // changed. Deleting is stricter: there either document is enough to stop it.
        if (ds.state() == db::DataSetState::Edit && FlagsOf(*p->Godina, r).received)
            showLocked();
        const std::optional<QString> status = articleStatus(*p->Firma, ds[u("Sifra artikla")].asString());
        // An article that is not a product has no finished goods warehouse, so one left over from
        // an earlier choice is dropped. A product without one is refused. An unknown article has
        // no status and passes both tests.
        if (status && *status != kProduct)
            ds[u("Magacin gotovih proizvoda")].clear();
        else if (status && ds[u("Magacin gotovih proizvoda")].isNull()) {
            shell::ShowNumberedMessage(2015, u("Greska"), 1);
            db::abort();
        }
        const double q = ds[u("Kolicina")].asFloat();
        // A negative quantity is refused at any time, 0 only once there are lines whose cost would
        // have to be divided by it. So a work order with quantity 0 and no lines passes, and the
        // same one with a single line does not.
        if (!ds[u("Kolicina")].isNull() && (q < 0 || (q == 0 && CostOf(*p->Godina, r, q).hasLines))) {
            ui::interaction().information(u("Polje \"Kolicina\" mora biti vece od nule: cena jedinice proizvoda se "
                                            "racuna deljenjem troskova kolicinom. Radni nalog nije upisan."));
            db::abort();
        }
    };
    // The state tells what is being written: Browse means the row is being deleted, Edit that it
    // is changed. An insert matches neither branch and needs no check here, having no documents or
    // lines of its own yet.
    d.whileWriting = [p](db::Dataset& ds) {
        db::Database& g = *p->Godina;
        const qint64 r = recordOf(ds);
        if (ds.state() == db::DataSetState::Browse) {
            // Deleting: the locks as stored now, then the lines go with the work order.
            const WorkOrderFlags f = FlagsOf(g, r);
            if (f.issued || f.received)
                refuseLocked();
            g.exec(u("DELETE FROM RadNalArtikli WHERE \"RecGla\" = :r"), {{u("r"), r}});
            return;
        }
        if (ds.state() == db::DataSetState::Edit) {
            if (FlagsOf(g, r).received)
                refuseLocked();
            // Compares with the unit as stored, not as first shown. When it has changed, the
            // number is drawn anew inside the write, because the one proposed on screen may have
            // been used by another workstation since.
            const QVariant unit = g.scalar(u("SELECT \"Sifra proizvodne jedinice\" FROM RadNalGlava WHERE \"Record\" = :r"),
                                           {{u("r"), r}});
            if (unit.toString() != ds[u("Sifra proizvodne jedinice")].asString())
                ds[u("Broj")].setValue(g.nextKey(u("RadNalGlava"), u("Broj"),
                                                 u("where T.\"Sifra proizvodne jedinice\" = :j and T.\"Record\" <> :r"),
                                                 {{u("j"), ds[u("Sifra proizvodne jedinice")].value()}, {u("r"), r}}));
            // Only hasLines matters here, so 0 is passed as the quantity and no unit cost is
            // worked out. Lines may have been added elsewhere after beforePost looked.
            if (ds[u("Kolicina")].asFloat() <= 0 && CostOf(g, r, 0).hasLines)
                throw db::Refused(u("Polje \"Kolicina\" mora biti vece od nule. Radni nalog nije upisan."));
        }
    };
    d.beforeDelete = [p](db::Dataset& ds) {
        const WorkOrderFlags f = FlagsOf(*p->Godina, recordOf(ds));
        if (f.issued || f.received)
            showLocked();
    };
}

// Called once for each of the three sets of lines. The kind is captured by value in the handlers
// and decides which fields exist, which articles are allowed and which document locks the line.
void TRadNalDM::installLineRules(db::Table& t, const QString& kind)
{
    TPodaciF* p = &m_podaci;
    db::Dataset* articles = p->DataSet(u("MatRobUsl"));
    const bool material = kind == kLineMaterial;
    if (articles && kind != kLineCost) {
        t.addLookup(u("Naziv artikla"), db::FieldType::Alpha, 200, articles, u("Sifra artikla"), u("Sifra"), u("Naziv"));
        t.addLookup(u("Status artikla"), db::FieldType::Alpha, 50, articles, u("Sifra artikla"), u("Sifra"), u("Status"));
        t.addLookup(u("Sifra jed mere"), db::FieldType::Alpha, 20, articles, u("Sifra artikla"), u("Sifra"),
                    u("Sifra jed mere"));
        t.addCalculated(u("KomNaz"), db::FieldType::Alpha, 230).setDisplayLabel(material ? u("Materijali") : u("Usluge"));
        t.addCalculated(u("Naziv jed mere"), db::FieldType::Alpha, 50).setDisplayLabel(u("Jed.mere"));
    }
    if (kind != kLineCost)
        t.addCalculated(u("Iznos"), db::FieldType::Money);
    db::Dataset* vrAnal = p->DataSet(u("VrAnal"));
    if (kind == kLineCost) {
        if (vrAnal)
            t.addLookup(u("NazivVrstaAnalitike"), db::FieldType::Alpha, 200, vrAnal, u("SifVrstaAnalitike"), u("Sifra"),
                        u("Naziv"));
        t.addCalculated(u("NazivAnalitika"), db::FieldType::Alpha, 200);
        t.addCalculated(u("KomNaz2"), db::FieldType::Alpha, 100);
    }
    db::Dataset* units = p->DataSet(u("JedMere"));
    t.onCalcFields = [kind, units](db::Dataset& d) {
        if (kind != kLineCost) {
            d[u("KomNaz")].setValue(d[u("Sifra artikla")].asString() + QLatin1Char(' ') + d[u("Naziv artikla")].asString());
            const QString unit = d[u("Sifra jed mere")].asString();
            d[u("Naziv jed mere")].setValue(units && !unit.isEmpty() && units->active()
                                               ? units->lookup(u("Sifra"), unit, u("Srk naziv"))
                                               : QVariant());
            // Fields are calculated while rows are being shown, so an amount out of range must not
            // escape as an error here. A price of 12.50 and a quantity of 4 give 50.
            try {
                d[u("Iznos")].setValue(
                    (d[u("Nabavna cena")].asCurrency() * core::Currency::fromDouble(d[u("Kolicina")].asFloat())).toDouble());
            } catch (const core::MoneyOverflow&) {
                d[u("Iznos")].clear();   // no amount: the line is refused when it is written
            }
            return;
        }
        const auto text = [&d](const char* n) { return d.findField(u(n)) ? d[u(n)].asString() : QString(); };
        // The name of the analytic depends on its kind and its code together, so it is asked of
        // the ledger rather than looked up in one table. KomNaz2 then reads Konto | kind | name.
        const QString name = d[u("SifAnalitika")].isNull()
                                 ? QString()
                                 : ledger::AnalyticName(d[u("SifVrstaAnalitike")].asString(),
                                                        d[u("SifAnalitika")].asString(), false);
        d[u("NazivAnalitika")].setValue(name);
        d[u("KomNaz2")].setValue(d[u("Konto")].asString() + u(" | ") + text("NazivVrstaAnalitike") + u(" | ") + name);
    };
    // Vrsta comes first of all, as it keeps the line in its own set. A cost starts with quantity
    // 1, so that its Nabavna cena enters the total of the work order as it stands: 500 counts as
    // 500. A service gets no starting values.
    t.afterInsert = [kind](db::Dataset& d) {
        d[u("Vrsta")].setValue(kind);
        if (kind == kLineService)
            return;
        d[u("Kolicina")].setValue(1);
        if (kind == kLineMaterial)
            d[u("Nabavna cena")].setValue(0);
        else
            d[u("Procenat")].setValue(100);
    };
    if (kind != kLineCost)
        field(t, u("Sifra artikla"), db::FieldType::Alpha, 20).onChange = [this, p, material](db::Field& f) {
            if (f.isNull())
                return;
            // Any known article may be a material, but a service line takes only articles with the
            // service status. A refused code is wiped before a price is looked for.
            const std::optional<QString> status = articleStatus(*p->Firma, f.asString());
            if (!status || (!material && *status != kService)) {
                f.clear();
                return;
            }
            // Materials are valued at the materials warehouse's average purchase
            // price, services at the production unit's planned price.
            const QString store =
                RadNalD->active()
                    ? RadNalD->fieldByName(material ? u("Magacin materijala") : u("Sifra proizvodne jedinice")).asString()
                    : QString();
            // The warehouse is read from the current work order. When there is no card for the
            // article there, the price stays as it was and the user enters it.
            const stock::Card card = StockEngine(*p->Godina).ReadCard(f.asString(), store);
            if (card.exists)
                f.dataset()[u("Nabavna cena")].setValue(material ? card.averagePurchase : card.plannedSelling);
        };
    // Materials are locked once issued, services and costs once the product is received.
    const auto locked = [p, material](qint64 workOrder) {
        const WorkOrderFlags f = FlagsOf(*p->Godina, workOrder);
        return material ? f.issued : f.received;
    };
    t.beforePost = [locked, kind](db::Dataset& d) {
        if (locked(d[u("RecGla")].asInteger()))
            showLocked();
        // A cost line names no article, so its Opis is what says what the cost was for; the line
        // is refused without it.
        if (kind == kLineCost && d[u("Opis")].isNull()) {
            shell::ShowNumberedMessage(2015, u("Greska"), 1);
            db::abort();
        }
    };
    t.beforeDelete = [locked](db::Dataset& d) {
        if (locked(d[u("RecGla")].asInteger()))
            showLocked();
    };
    // Repeats the lock inside the write and adds two checks that need the stored data: the work
    // order still exists, and its total still fits an amount. A line being deleted can only lower
    // the number of lines, so it leaves before the check of the total.
    t.whileWriting = [p, locked](db::Dataset& d) {
        const qint64 w = d[u("RecGla")].asInteger();
        // The work order may have been deleted on another workstation while the line was being
        // typed. Written all the same, the line would carry a RecGla that names nothing.
        if (p->Godina->scalar(u("SELECT 1 FROM RadNalGlava WHERE \"Record\" = :r"), {{u("r"), w}}).isNull())
            throw db::Refused(u("Radni nalog ove stavke je u medjuvremenu obrisan. Stavka nije upisana."));
        if (locked(w))
            refuseLocked();
        if (d.state() == db::DataSetState::Browse)
            return;
        // The work order's total must stay an amount: its other lines and this one.
        const QVariant others = p->Godina->scalar(
            u("SELECT money_sum(\"Nabavna cena\" * \"Kolicina\") FROM RadNalArtikli WHERE \"RecGla\" = :r AND \"Record\" IS NOT :l"),
            {{u("r"), w}, {u("l"), d[u("Record")].value()}});
        // The query above leaves out the stored copy of this line, so it is not counted twice:
        // with 300 and 200 stored, changing the 200 to 250 tests 550. IS NOT also works for a new
        // line without a Record, where <> with null would drop the other lines from the sum.
        try {
            const core::Currency line =
                d[u("Nabavna cena")].asCurrency() * core::Currency::fromDouble(d[u("Kolicina")].asFloat());
            // Called for its check alone. The total is not stored anywhere; CostOf adds it up
            // again when it is needed.
            db::moneyToStore(core::Currency::fromDouble(others.toDouble()) + line, u("Ukupan iznos"));
        } catch (const core::MoneyOverflow&) {
            throw db::Refused(u("Iznos stavke (\"Cena\" puta \"Kolicina\") je izvan opsega iznosa. Stavka nije upisana."));
        }
    };
}

// Recipe headers and recipe lines share their name, unit and article rules, so one loop serves
// both. Only the lines get the purchase price, and the handler holds a plain flag for that instead
// of the table pointer.
void TRadNalDM::installRecipeRules()
{
    TPodaciF* p = &m_podaci;
    db::Dataset* articles = p->DataSet(u("MatRobUsl"));
    db::Dataset* units = p->DataSet(u("JedMere"));
    for (db::Table* t : {RecG, RecS}) {
        if (articles) {
            t->addLookup(u("Naziv artikla"), db::FieldType::Alpha, 200, articles, u("Sifra artikla"), u("Sifra"), u("Naziv"));
            t->addLookup(u("Sifra jed mere"), db::FieldType::Alpha, 20, articles, u("Sifra artikla"), u("Sifra"),
                         u("Sifra jed mere"));
        }
        t->addCalculated(u("KomNaz"), db::FieldType::Alpha, 230).setDisplayLabel(t == RecG ? u("(Polu)proizvod") : u("Artikl"));
        t->addCalculated(u("Naziv jed mere"), db::FieldType::Alpha, 50).setDisplayLabel(u("Jed.mere"));
        if (t == RecS)
            t->addCalculated(u("ProsNabCena"), db::FieldType::Money);
        const bool lines = t == RecS;
        t->onCalcFields = [p, units, lines](db::Dataset& d) {
            const QString code = d[u("Sifra artikla")].asString();
            d[u("KomNaz")].setValue(code + QLatin1Char(' ') +
                                    (d.findField(u("Naziv artikla")) ? d[u("Naziv artikla")].asString() : QString()));
            const QString unit = d.findField(u("Sifra jed mere")) ? d[u("Sifra jed mere")].asString() : QString();
            d[u("Naziv jed mere")].setValue(units && !unit.isEmpty() && units->active()
                                               ? units->lookup(u("Sifra"), unit, u("Srk naziv"))
                                               : QVariant());
            if (lines)
                // The first card of the material, whatever its warehouse; none: empty.
                d[u("ProsNabCena")].setValue(p->Godina->scalar(
                    u("SELECT \"Prosecna nabavna cena\" FROM MatRobStanje WHERE \"Sifra artikla\" = :a ORDER BY \"Record\" LIMIT 1"),
                    {{u("a"), code}}));
        };
        // Any article the firm knows is accepted in a recipe, whatever its status; only an unknown
        // code is wiped.
        field(*t, u("Sifra artikla"), db::FieldType::Alpha, 20).onChange = [p](db::Field& f) {
            if (!f.isNull() && !articleStatus(*p->Firma, f.asString()))
                f.clear();
        };
    }
    RecS->afterInsert = [](db::Dataset& d) { d[u("Kolicina")].setValue(0); };
    // Browse means the recipe is being deleted. Its lines go inside the same write, so none is
    // left pointing to a recipe that is gone.
    RecG->whileWriting = [p](db::Dataset& d) {
        if (d.state() == db::DataSetState::Browse)
            p->Firma->exec(u("DELETE FROM ReceptStavke WHERE \"RecGla\" = :r"), {{u("r"), recordOf(d)}});
    };
    // The lines were deleted by SQL, which the open set does not notice by itself.
    RecG->afterDelete = [this](db::Dataset&) {
        if (RecS->active())
            RecS->refresh();
    };
}

// The internal issue and receipt headers show their work order's date,
// warehouses and locks.
void TRadNalDM::installDocumentFields()
{
    TGoodsDM* goods = TGoodsDM::Of(m_podaci);
    if (!goods)
        return;
    TPodaciF* p = &m_podaci;
    for (GoodsKind kind : {GoodsKind::InternaOtpremnica, GoodsKind::InternaPrijemnica}) {
        db::Table& h = *goods->sets(kind).headers;
        h.addCalculated(u("Datum dokumenta"), db::FieldType::Date);
        h.addCalculated(u("Magacin materijala"), db::FieldType::Alpha, 20);
        h.addCalculated(u("Magacin gotovih proizvoda"), db::FieldType::Alpha, 20);
        h.addCalculated(u("Zad"), db::FieldType::Alpha, 2);
        h.addCalculated(u("Raz"), db::FieldType::Alpha, 2);
        // The headers may already have a handler from the goods module. It is kept and run first;
        // simply assigning a new one would lose what it calculates.
        auto base = h.onCalcFields;
        h.onCalcFields = [base, p](db::Dataset& d) {
            if (base)
                base(d);
            // Filled from the row on screen, not read from the database, so a number or warehouse
            // still being typed finds its work order. Only the fields LinkedWorkOrder looks at are
            // set.
            GoodsHeader gh;
            gh.kind = d[u("Vrsta dokumenta")].asString();
            gh.recGla = d[u("RecGla")].asInteger();
            gh.documentNo = d[u("Broj dokumenta")].asInteger();
            gh.warehouse = d[u("Sifra magacina")].asString();
            gh.link = d[u("Vrsta veznog dokumenta")].asString();
            const std::optional<qint64> w = LinkedWorkOrder(*p->Godina, gh);
            QList<db::Row> r;
            if (w)
                r = p->Godina->select(u("SELECT \"Datum\", \"Magacin materijala\", \"Magacin gotovih proizvoda\" "
                                        "FROM RadNalGlava WHERE \"Record\" = :r"),
                                      {{u("r"), *w}});
            const WorkOrderFlags f = w ? FlagsOf(*p->Godina, *w) : WorkOrderFlags{};
            // Without a work order the fields are blank. That differs from Ne, which says there is
            // a work order and the document has not been made.
            d[u("Datum dokumenta")].setValue(r.isEmpty() ? QVariant() : r.first().at(0));
            d[u("Magacin materijala")].setValue(r.isEmpty() ? QVariant() : r.first().at(1));
            d[u("Magacin gotovih proizvoda")].setValue(r.isEmpty() ? QVariant() : r.first().at(2));
            d[u("Zad")].setValue(w ? (f.issued ? u("Da") : u("Ne")) : QVariant());
            d[u("Raz")].setValue(w ? (f.received ? u("Da") : u("Ne")) : QVariant());
        };
    }
}

// Recipes hold only the article code, so the search runs over the articles first and the codes
// found become the filter. An empty text removes the filter and lists the recipes again.
void TRadNalDM::SearchRecipes(const QString& field, const QString& text)
{
    if (text.isEmpty()) {
        RecG->setFiltered(false);
        RecG->setFilter(QString());
        return;
    }
    // The column name goes into the SQL text and cannot be bound, so it must be one of these four;
    // another name falls back to Sifra. The searched text itself is bound.
    static const QStringList columns = {u("Sifra"), u("Naziv"), u("EAN13 kod"), u("Kataloski broj")};
    const QString column = columns.contains(field) ? field : columns.first();
    QStringList terms;
    QVariantMap values;
    m_podaci.Firma->forEachRow(
        u("SELECT \"Sifra\" FROM MatRob WHERE sr_lower(\"%1\") LIKE sr_lower(:p) ESCAPE '\\'").arg(column),
        {{u("p"), db::likePrefix(text)}}, [&](const db::Row& r) {
            // Two matching articles give ([Sifra artikla]=:c0) or ([Sifra artikla]=:c1), with the
            // codes as values c0 and c1. The number of terms so far makes the name unique.
            const QString key = u("c%1").arg(terms.size());
            terms << u("([Sifra artikla]=:") + key + u(")");
            values.insert(key, r.at(0));
        });
    // No product matches: no recipe is listed.
    RecG->setFilter(terms.isEmpty() ? u("([Record]=-1)") : terms.join(u(" or ")), values);
    RecG->setFiltered(true);
}

// Finds work orders by number, within RadNalFilter if one is set. An empty text goes back to
// RadNalFilter alone, and filtering is off when that is empty too.
void TRadNalDM::Search(const QString& text)
{
    const QString trimmed = text.trimmed();
    QString filter = RadNalFilter;
    QVariantMap values;
    if (!trimmed.isEmpty()) {
        bool ok = false;
        const qint64 n = trimmed.toLongLong(&ok);
        // A text that is no whole number lists nothing.
        values.insert(u("broj"), ok ? QVariant(n) : QVariant(-1));
        // RadNalFilter gets brackets of its own, so an "or" inside it cannot let work orders with
        // another number through.
        filter = RadNalFilter.isEmpty() ? u("([Broj]=:broj)") : u("([Broj]=:broj) and (") + RadNalFilter + u(")");
    }
    RadNalD->setFilter(filter, values);
    RadNalD->setFiltered(!filter.isEmpty());
}

// Fills in the unit cost as the selling price, but only while the row is being edited or inserted
// and the price is still 0, so a price somebody entered is kept. Lines worth 1000 and a quantity
// of 4 propose 250.
void TRadNalDM::ProposeSellingPrice()
{
    db::Table& d = *RadNalD;
    if (d.state() != db::DataSetState::Edit && d.state() != db::DataSetState::Insert)
        return;
    const WorkOrderCost c = CostOf(*m_podaci.Godina, recordOf(d), d[u("Kolicina")].asFloat());
    if (d[u("Prodajna cena")].asCurrency() == core::Currency() && c.unit != core::Currency())
        d[u("Prodajna cena")].setValue(c.unit.toDouble());
}

// Removes lines that name no work order, with RecGla null or 0. Lines with another RecGla are not
// touched, even if that work order does not exist.
void TRadNalDM::DropOrphanLines()
{
    m_podaci.Godina->exec(u("DELETE FROM RadNalArtikli WHERE coalesce(\"RecGla\", 0) = 0"));
}

WorkOrderFlags TRadNalDM::CurrentFlags() const
{
    // With no current work order both flags are false, as for one without documents.
    if (!RadNalD->active() || RadNalD->isEmpty())
        return {};
    return FlagsOf(*m_podaci.Godina, recordOf(*RadNalD));
}

void TRadNalDM::Refresh()
{
    // Refreshes only in Browse, so that a work order being typed is not disturbed. A caller in
    // another state gets no refresh and no error.
    if (RadNalD->active() && RadNalD->state() == db::DataSetState::Browse)
        RadNalD->refresh();
}

// Starts a work order for the product of the current recipe and leaves it open in Insert: nothing
// is written yet. It needs a current production unit too, since work orders are the details of
// one. The lines come later through AddRecipeLines, once the header is stored.
bool TRadNalDM::InsertFromRecipe()
{
    if (!RecG->active() || RecG->isEmpty() || !RadNalM->active() || RadNalM->isEmpty())
        return false;
    const QString product = RecG->fieldByName(u("Sifra artikla")).asString();
    RadNalD->insert();
    RadNalD->fieldByName(u("Sifra artikla")).setValue(product);
    RadNalD->fieldByName(u("Kolicina")).setValue(1);
    return true;
}

// Adds the recipe's lines to the current work order as materials. The quantities are scaled by the
// work order: 0.25 in the recipe and a quantity of 40 make 10.
bool TRadNalDM::AddRecipeLines(qint64 recipe)
{
    const qint64 w = recordOf(*RadNalD);
    db::Database& g = *m_podaci.Godina;
    // Lines need the Record of a stored header, so the database is asked; a header still being
    // inserted, or deleted elsewhere, gives false and nothing is added.
    if (w <= 0 || g.scalar(u("SELECT 1 FROM RadNalGlava WHERE \"Record\" = :r"), {{u("r"), w}}).isNull())
        return false;
    const double quantity = RadNalD->fieldByName(u("Kolicina")).asFloat();
    const QList<db::Row> lines = m_podaci.Firma->select(
        u("SELECT \"Sifra artikla\", \"Kolicina\" FROM ReceptStavke WHERE \"RecGla\" = :r ORDER BY \"Record\""),
        {{u("r"), recipe}});
    // Every line or none.
    db::inTransaction(g, [&] {
        for (const db::Row& r : lines) {
            // The lines go through the set and not through SQL, so its rules apply: afterInsert
            // sets Vrsta, the change of article brings the average purchase price, and posting
            // checks the lock and the total. The recipe's quantity then replaces the starting 1.
            RadNalMat->append();
            RadNalMat->fieldByName(u("Sifra artikla")).setValue(r.at(0));
            RadNalMat->fieldByName(u("Kolicina")).setValue(r.at(1).toDouble() * quantity);
            RadNalMat->post();
        }
    });
    return true;
}

// Replaces the lines of the current internal document with those its work order calls for: one
// line of the product on a receipt, the materials on an issue. Returns false, with the old lines
// kept, when there is no work order, the stock does not suffice or the write fails.
bool TRadNalDM::LoadDocumentLines(TGoodsDM& goods, GoodsKind kind)
{
    const bool receipt = kind == GoodsKind::InternaPrijemnica;
    db::Table& h = *goods.sets(kind).headers;
    db::Table& l = *goods.sets(kind).lines;
    db::Database& g = *m_podaci.Godina;
    if (!h.active() || (h.isEmpty() && h.state() == db::DataSetState::Browse))
        return false;
    // The header is read back from the database below, so changes still open on screen have to be
    // stored first.
    if (h.isEditing() && !shell::SafePost(h))
        return false;
    GoodsBook book(g);
    const std::optional<GoodsHeader> header = book.Header(recordOf(h));
    if (!header)
        return false;
    const std::optional<qint64> w = LinkedWorkOrder(g, *header);
    if (!w)
        return false;
    const QList<db::Row> order = g.select(
        u("SELECT \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\" FROM RadNalGlava WHERE \"Record\" = :r"), {{u("r"), *w}});
    if (order.isEmpty())
        return false;
    const QString product = order.first().at(0).toString();
    const double quantity = order.first().at(1).toDouble();
    const WorkOrderCost cost = CostOf(g, *w, quantity);
    QList<db::Row> materials;
    g.forEachRow(u("SELECT \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\" FROM RadNalArtikli "
                   "WHERE \"RecGla\" = :r AND \"Vrsta\" = :v ORDER BY \"Record\""),
                 {{u("r"), *w}, {u("v"), kLineMaterial}}, [&](const db::Row& r) { materials.append(r); });
    // The value of the materials alone, next to the full cost. With materials 600, services 300
    // and costs 100 for 10 pieces, the unit cost is 100 and this is 600; the receipt line carries
    // both.
    const QVariant materialValue = g.scalar(
        u("SELECT money_sum(\"Nabavna cena\" * \"Kolicina\") FROM RadNalArtikli WHERE \"RecGla\" = :r AND \"Vrsta\" = :v"),
        {{u("r"), *w}, {u("v"), kLineMaterial}});

    ui::BusyCursor busy;
    std::optional<GoodsRefusal> refusal;
    try {
        // The old lines go and the new ones come in one transaction: a refusal leaves the old ones.
        db::inTransaction(g, [&] {
            const QList<GoodsLine> old = book.Lines(header->record);
            if (receipt) {
                // Taking back what the old lines brought in needs the goods, less what the new line brings.
                QMap<QString, double> back;
                for (const GoodsLine& x : old)
                    back[x.article] += x.quantity;
                // Only the difference has to be in stock. If the old line brought in 10 and the
                // new one brings 8, then 2 must be there; with 12 the result is -2 and nothing is
                // checked. An old line of a different article needs its whole quantity.
                back[product] -= quantity;
                // Shortfall is asked before any line is taken back. A refusal is kept in the outer
                // variable and the abort leaves the transaction, so the message can be shown after
                // the rollback.
                for (auto it = back.cbegin(); it != back.cend(); ++it)
                    if (it.value() > 0)
                        if ((refusal = book.Shortfall(header->warehouse, it.key(), false, header->stockBooking,
                                                      header->date, it.value())))
                            db::abort();
            }
            // The flag is up only while the old lines go. The handler below lowers it before
            // passing the error on, so a failure does not leave it set for later work in the goods
            // module.
            goods.CascadeDeleting = true;
            try {
                for (const GoodsLine& x : old) {
                    // The line is unbooked first, while its data are at hand, and then deleted by
                    // SQL. Deleting alone would leave the stock as if the line still stood.
                    book.UnbookLine(*header, x);
                    g.exec(u("DELETE FROM MatRobStavke WHERE \"Record\" = :r"), {{u("r"), x.record}});
                }
            } catch (...) {
                goods.CascadeDeleting = false;
                throw;
            }
            goods.CascadeDeleting = false;
            // Brings the set in step with the lines just deleted by SQL, before new ones are
            // appended to it.
            l.refresh();
            // Checked after the old lines are unbooked, so what they had taken out counts as
            // available again. With 5 in stock and 10 on the old line, a new line of 12 passes.
            if (!receipt)
                for (const db::Row& m : materials)
                    if ((refusal = book.Shortfall(header->warehouse, m.at(0).toString(), false, header->stockBooking,
                                                  header->date, m.at(1).toDouble())))
                        db::abort();
            // Leaves the new line open, so the receipt can add its two further fields; posting is
            // up to the caller.
            const auto add = [&l](const QString& article, double q, double purchase, double selling) {
                l.append();
                l.fieldByName(u("Sifra artikla")).setValue(article);
                l.fieldByName(u("Kolicina")).setValue(q);
                l.fieldByName(u("Nabavna cena")).setValue(purchase);
                l.fieldByName(u("Prodajna cena")).setValue(selling);
                return &l;
            };
            if (receipt) {
                add(product, quantity, cost.unit.toDouble(), order.first().at(2).toDouble());
                l.fieldByName(u("fNabCen_RNMat")).setValue(materialValue.toDouble());
                l.fieldByName(u("fProdCen_RNMat")).setValue(materialValue.toDouble());
                l.post();
            } else {
                for (const db::Row& m : materials) {
                    // The same price, rounded to two decimals, goes in as purchase and selling
                    // price, so an internal issue shows no margin: 12.3456 becomes 12.35 in both.
                    const double price = core::RoundTo(m.at(2).toDouble(), -2);
                    add(m.at(0).toString(), m.at(1).toDouble(), price, price);
                    l.post();
                }
            }
        });
    } catch (const db::Abort&) {
        // A line caught half way is still open in the set and has to be cancelled before the
        // refresh below shows the old lines again.
        if (l.isEditing())
            l.cancel();
        // An abort without a refusal came from another rule, such as a handler that has shown its
        // own message, so nothing more is said here.
        if (refusal) {
            if (!refusal->detail.isEmpty())
                ui::interaction().information(refusal->detail);
            shell::ShowNumberedMessage(refusal->message, u("Greska"), 1);
        }
        l.refresh();
        return false;
    } catch (const db::Error&) {
        if (l.isEditing())
            l.cancel();
        l.refresh();
        shell::ShowNumberedMessage(receipt ? 2026 : 2027, u("Greska"), 1);
        return false;
    }
    if (goods.MatRobInfo->active())
        goods.MatRobInfo->refresh();
    // The document now has lines, and the work order list shows flags and costs that are
    // calculated, so it is read again.
    Refresh();
    return true;
}

} // namespace commerce
