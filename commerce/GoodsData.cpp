// The goods documents' datasets (GoodsData.h).
#include "commerce/GoodsData.h"

#include "commerce/ArticleRules.h"
#include "commerce/GoodsQueries.h"
#include "commerce/GoodsRules.h"

#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace commerce {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// The object name matters beyond debugging: the constructor registers the tables under it. The
// owner becomes the parent, which TGoodsDM::Of relies on.
db::Table* table(QObject* owner, db::Database* db, const QString& name, const QString& tableName)
{
    auto* t = new db::Table(db, tableName, owner);
    t->setObjectName(name);
    return t;
}

db::DataSource* source(db::Dataset* ds, const QString& name, QObject* owner)
{
    auto* s = new db::DataSource(ds, owner);
    s->setObjectName(name);
    return s;
}

// Ties t to the current row of master. The index is one of t's own and supplies the linked
// columns, while masterFields names columns of the master; "RG" with "Record" therefore shows the
// rows whose RG key equals the master's Record.
void detailOf(db::Table& t, const QString& index, db::DataSource* master, const QString& masterFields)
{
    t.setIndexName(index);
    t.setMasterSource(master);
    t.setMasterFields(masterFields);
}

// Adds a field showing code and name together, such as "0012 Brasno". For an article, a code of
// 25, a space and a name of 200 make 226 characters, which fit in 230. The handler is assigned,
// not added, so a table with further calculated fields needs one handler that fills them all.
void codeAndName(db::Dataset& ds, const QString& field, const QString& code, const QString& name)
{
    ds.addCalculated(field, db::FieldType::Alpha, 230);
    ds.onCalcFields = [field, code, name](db::Dataset& d) {
        d[field].setValue(d[code].asString() + QLatin1Char(' ') + d[name].asString());
    };
}

// Organisational units of the given kinds.
db::Table* warehouses(TPodaciF& podaci, QObject* owner, const QString& name, const QStringList& kinds)
{
    db::Table* t = table(owner, podaci.Firma, name, u("RadJed"));
    QStringList terms;
    QVariantMap values;
    // Two kinds give ([Vrsta red jed]=:k0) or ([Vrsta red jed]=:k1), with both texts passed as
    // values. Binding them keeps a quote or bracket in a kind's text from being read as part of
    // the filter.
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        terms << u("([Vrsta red jed]=:k%1)").arg(i);
        values.insert(u("k%1").arg(i), kinds.at(i));
    }
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    t->setFilter(terms.join(u(" or ")), values);
    t->setFiltered(true);
    codeAndName(*t, u("KomNaz"), u("Sifra"), u("Naziv"));
    return t;
}

// Headers of one kind (all headers when kindText is empty).
db::Table* headers(TPodaciF& podaci, QObject* owner, const QString& name, const QString& kindText, bool unitPartner)
{
    db::Table* t = table(owner, podaci.Godina, name, u("MatRobGlava"));
    // Without a kind the table stays unfiltered, as the report views and the reversed header need:
    // their rows may be of different kinds.
    if (!kindText.isEmpty()) {
        t->setFilterOptions(db::FilterOption::CaseInsensitive);
        t->setFilter(u("[Vrsta dokumenta]=:v"), {{u("v"), kindText}});
        t->setFiltered(true);
    }
    // Sifra partnera holds a code from one of two lists. In internal documents it is another
    // organisational unit, elsewhere a firm, so the lookup must be given the matching list or it
    // would show an unrelated name for the same code.
    db::Dataset* partners = unitPartner ? podaci.DataSet(u("RadJed")) : podaci.DataSet(u("ImeFirme"));
    if (partners)
        t->addLookup(u("Naziv partnera"), db::FieldType::Alpha, 200, partners, u("Sifra partnera"), u("Sifra"),
                     u("Naziv"));
    t->addCalculated(u("KomNaz"), db::FieldType::Alpha, 120);
    t->onCalcFields = [](db::Dataset& d) {
        d[u("KomNaz")].setValue(d[u("Vrsta dokumenta")].asString() + QLatin1Char(' ') + d[u("Broj")].asString());
    };
    return t;
}

// Lines of the header source's document, with the article's name, unit and status.
db::Table* lines(TPodaciF& podaci, QObject* owner, const QString& name, db::DataSource* header, db::Table* articles)
{
    // Lines follow the header's Record through index RG; a null header source leaves them
    // unlinked. The article fields are looked up from the articles table given, which therefore
    // has to exist before any lines are built.
    db::Table* t = table(owner, podaci.Godina, name, u("MatRobStavke"));
    if (header)
        detailOf(*t, u("RG"), header, u("Record"));
    t->addLookup(u("Naziv artikla"), db::FieldType::Alpha, 200, articles, u("Sifra artikla"), u("Sifra"), u("Naziv"));
    t->addLookup(u("Status artikla"), db::FieldType::Alpha, 50, articles, u("Sifra artikla"), u("Sifra"), u("Status"));
    t->addLookup(u("Sifra jed mere"), db::FieldType::Alpha, 20, articles, u("Sifra artikla"), u("Sifra"),
                 u("Sifra jed mere"));
    t->addCalculated(u("KomNaz"), db::FieldType::Alpha, 230);
    t->addCalculated(u("Naziv jed mere"), db::FieldType::Alpha, 50);
    db::Dataset* units = podaci.DataSet(u("JedMere"));
    // Reads the looked-up fields Naziv artikla and Sifra jed mere, so those lookups have to stay
    // defined under these names. The units pointer is fetched once and captured by value, and may
    // be null when JedMere is not registered.
    t->onCalcFields = [units](db::Dataset& d) {
        d[u("KomNaz")].setValue(d[u("Sifra artikla")].asString() + QLatin1Char(' ') + d[u("Naziv artikla")].asString());
        const QString unit = d[u("Sifra jed mere")].asString();
        // The short name is asked for only when the list is present, open and the article has a
        // unit; otherwise the field is set to null and the line is still shown.
        d[u("Naziv jed mere")].setValue(units && !unit.isEmpty() && units->active()
                                           ? units->lookup(u("Sifra"), unit, u("Srk naziv"))
                                           : QVariant());
    };
    return t;
}

// Unlike the two lists of TMatRobDM, this view is not restricted by status: a document line may
// name a material, a product or a service, and all must be found by the lookups.
db::Table* articles(TPodaciF& podaci, QObject* owner, const QString& name)
{
    db::Table* t = table(owner, podaci.Firma, name, u("MatRob"));
    t->setFilterOptions(db::FilterOption::CaseInsensitive);
    codeAndName(*t, u("KomNaz"), u("Sifra"), u("Naziv"));
    // The unit's short name, as the article lists print it.
    if (db::Dataset* units = podaci.DataSet(u("JedMere")))
        t->addLookup(u("Skr naz jed mere"), db::FieldType::Alpha, 50, units, u("Sifra jed mere"), u("Sifra"),
                     u("Srk naziv"));
    return t;
}

db::Table* cards(TPodaciF& podaci, QObject* owner, const QString& name)
{
    db::Table* t = table(owner, podaci.Godina, name, u("MatRobStanje"));
    t->setIndexName(u("Sk"));
    return t;
}

// For these three kinds the other side of the document is a unit of the firm; headers() then takes
// the partner's name from RadJed.
bool unitPartner(GoodsKind k)
{
    return k == GoodsKind::InternaPrijemnica || k == GoodsKind::InternaOtpremnica ||
           k == GoodsKind::MedjumagacinskiNalog;
}

} // namespace

// Builds from master to detail: articles, then for each kind its warehouses, headers and lines,
// each linked through a data source made just before. RadJed, ImeFirme and JedMere are taken from
// the registry on the way, so they have to be registered earlier. Registration comes after all
// tables exist, and the rules are installed last, when sets() is complete.
TGoodsDM::TGoodsDM(TPodaciF& podaci) : m_podaci(podaci)
{
    setObjectName(u("GoodsDM"));
    MatRobUsl = articles(podaci, this, u("MatRobUsl"));
    CenMatRobusl = articles(podaci, this, u("CenMatRobusl"));
    MRStanje = table(this, podaci.Godina, u("MRStanje"), u("MatRobStanje"));
    MatRobInfo = table(this, podaci.Godina, u("MatRobInfo"), u("MatRobStanje"));
    CenD = cards(podaci, this, u("CenD"));
    CenD1 = cards(podaci, this, u("CenD1"));
    NivStavke = table(this, podaci.Godina, u("NivStavke"), u("NivStavke"));

    for (const GoodsKindInfo& k : GoodsKinds()) {
        GoodsKindSets& s = sets(k.kind);
        s.warehouses = warehouses(podaci, this, k.warehouses, k.unitKinds);
        s.warehousesS = source(s.warehouses, k.warehouses + u("S"), this);
        s.headers = headers(podaci, this, k.headers, k.text, unitPartner(k.kind));
        detailOf(*s.headers, u("Sm"), s.warehousesS, u("Sifra"));
        // Source names use the first two letters of the headers' name: PSD gives PSDS here and
        // PSSS for the lines. A name such as NID1 gives NIDS, without its digit.
        s.headersS = source(s.headers, k.headers.left(2) + u("DS"), this);
        if (k.kind == GoodsKind::NalogZaNivelaciju) {
            // Levelling lines live in the movement log.
            s.lines = table(this, podaci.Godina, k.lines, u("NivStavke"));
            detailOf(*s.lines, u("RG"), s.headersS, u("Record"));
        } else {
            s.lines = lines(podaci, this, k.lines, s.headersS, MatRobUsl);
        }
        s.linesS = source(s.lines, k.headers.left(2) + u("SS"), this);
    }
    // The incoming half of an order: detail of the outgoing half by RecGla.
    MND1 = headers(podaci, this, u("MND1"), KindInfo(GoodsKind::MedjumagacinskiNalog).text, true);
    // MND1S is the master of MNS1, so moving to another outgoing order moves MND1 first and,
    // through it, the lines of the incoming half.
    MND1S = source(MND1, u("MND1S"), this);
    detailOf(*MND1, u("RG"), sets(GoodsKind::MedjumagacinskiNalog).headersS, u("Record"));
    MNS1 = lines(podaci, this, u("MNS1"), MND1S, MatRobUsl);
    MNS1S = source(MNS1, u("MNS1S"), this);
    // The header a reversal reverses, found by its Record.
    STD1 = headers(podaci, this, u("STD1"), QString(), false);
    STD1S = source(STD1, u("STD1S"), this);
    // The link runs the opposite way to the other details: the reversal's RecGla is matched with
    // Record here, so at most one header is found.
    STD1->setIndexFieldNames(u("Record"));
    STD1->setMasterSource(sets(GoodsKind::StornoDokument).headersS);
    STD1->setMasterFields(u("RecGla"));

    // KolD has no master and no filter and thus reaches every header of the year; its lines follow
    // whichever row it stands on. Of() also finds this module through KolD, so the name and the
    // parent must both be kept.
    KolD = headers(podaci, this, u("KolD"), QString(), false);
    KOLS = lines(podaci, this, u("KOLS"), source(KolD, u("KolDS"), this), MatRobUsl);
    DM = warehouses(podaci, this, u("DM"), KindInfo(GoodsKind::KalkulacijaUlaza).unitKinds);
    DD = headers(podaci, this, u("DD"), QString(), false);
    detailOf(*DD, u("Sm"), source(DM, u("DMS"), this), u("Sifra"));
    DS = lines(podaci, this, u("DS"), source(DD, u("DDS"), this), MatRobUsl);
    MatRobG = headers(podaci, this, u("MatRobG"), QString(), false);
    MR = lines(podaci, this, u("MR"), source(MatRobG, u("MatRobGS"), this), MatRobUsl);

    // A table added to the module has to be put in this list too, or a search by name will not
    // find it. The tables of the kinds are registered by the loop that follows.
    for (db::Table* t : {MatRobUsl, CenMatRobusl, MRStanje, MatRobInfo, CenD, CenD1, NivStavke, MND1, MNS1, STD1, KolD, KOLS, DM, DD, DS,
                         MatRobG, MR})
        podaci.RegisterDataset(t->objectName(), t);
    for (const GoodsKindInfo& k : GoodsKinds())
        for (db::Table* t : {sets(k.kind).warehouses, sets(k.kind).headers, sets(k.kind).lines})
            podaci.RegisterDataset(t->objectName(), t);
    InstallGoodsRules(*this);
    InstallArticleRules(*this);
    installReportFields();
    new TGoodsQueries(podaci, this);
}

// Needed after units change, because the lists are separate cursors on RadJed. A closed list is
// left closed; it reads current rows when it is opened.
void TGoodsDM::RefreshWarehouseLists()
{
    QList<db::Dataset*> lists = {DM};
    for (const GoodsKindInfo& k : GoodsKinds())
        lists << sets(k.kind).warehouses;
    // These two are not made here, so they are sought by name and skipped when nobody has
    // registered them.
    for (const char* n : {"CenS", "RadNalM"})
        if (db::Dataset* ds = m_podaci.DataSet(u(n)))
            lists << ds;
    for (db::Dataset* ds : lists)
        if (ds->active())
            ds->refresh();
}

TGoodsDM::~TGoodsDM() = default;   // the registry's entries follow the datasets

// Goes from the registered KolD to its parent. The cast gives nullptr when the parent is some
// other object, so callers need to test the result.
TGoodsDM* TGoodsDM::Of(const TPodaciF& podaci)
{
    db::Dataset* ds = podaci.DataSet(u("KolD"));
    return ds ? qobject_cast<TGoodsDM*>(ds->parent()) : nullptr;
}

// Compares addresses, not names or row contents. MND1, MNS1 and STD1 stand outside the sets and
// are tested first; views of mixed kinds such as KolD, DD or MR match nothing and give nullptr.
const GoodsKindInfo* TGoodsDM::KindOf(const db::Dataset& ds) const
{
    if (&ds == MND1 || &ds == MNS1)
        return &KindInfo(GoodsKind::MedjumagacinskiNalog);
    if (&ds == STD1)
        return &KindInfo(GoodsKind::StornoDokument);
    for (const GoodsKindInfo& k : GoodsKinds()) {
        const GoodsKindSets& s = sets(k.kind);
        if (&ds == s.headers || &ds == s.lines || &ds == s.warehouses)
            return &k;
    }
    return nullptr;
}

// The order is part of the data links: within a kind the warehouses come before the headers and
// the headers before the lines, and MND1 and STD1 follow the tables they depend on.
QList<shell::ActivatedDataset> TGoodsDM::Places()
{
    QList<shell::ActivatedDataset> places = {{u("CenD1"), 560}, {u("CenD"), 570}, {u("CenMatRobusl"), 580},
                                             {u("KolD"), 660},  {u("KOLS"), 670}, {u("NivStavke"), 680},
                                             {u("MRStanje"), 690}, {u("MatRobInfo"), 700}};
    // 710 on, 10 apart: PSM PSD PSS KUM ... in the activation's order of the kinds.
    const QStringList order = {u("PSM"), u("PSD"), u("PSS"), u("KUM"), u("KUD"), u("KUS"), u("IvM"), u("IvD"),
                               u("IVS"), u("OTM"), u("OTD"), u("OTS"), u("IMM"), u("IMD"), u("IMS"), u("PKM"),
                               u("PKD"), u("PKS"), u("PDM"), u("PDD"), u("PDS"), u("STM"), u("STD"), u("STD1"),
                               u("STS"), u("TRM"), u("TRD"), u("TRS"), u("MNM"), u("MND"), u("MNS"), u("MND1"),
                               u("MNS1"), u("IOM"), u("IOD"), u("IOS"), u("IPM"), u("IPD"), u("IPS")};
    // The place comes from the position: PSM at index 0 gets 710, STD1 at index 23 gets 940 and
    // the last, IPS at index 38, gets 1090. Inserting a name moves all later ones by 10, and the
    // list has room for one more before DM at 1110.
    for (qsizetype i = 0; i < order.size(); ++i)
        places.append({order.at(i), int(710 + 10 * i)});
    places.append({{u("DM"), 1110}, {u("DD"), 1120}, {u("DS"), 1130}, {u("NIM"), 1140}, {u("NID1"), 1160},
                   {u("NIS"), 1170}, {u("MR"), 1250}, {u("MatRobG"), 1870}});
    return places;
}

} // namespace commerce
