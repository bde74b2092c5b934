// The price list's datasets and rules (the window is commerce/windows/CeneF).
#include "commerce/PriceList.h"

#include "platform/core/Rounding.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace commerce {

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

const QList<ArticleKind>& ArticleKinds()
{
    // Entry and status differ for the first kind: the list shows "gotovih proizvod" while articles
    // store "gotov proizvod". The first element is also the fallback of KindOfEntry, so reordering
    // changes what an unknown entry means.
    static const QList<ArticleKind> kinds = {
        {u("gotovih proizvod"), u("gotov proizvod"), true},
        {u("usluga"), u("usluga"), true},
        {u("repro-materijal"), u("repro-materijal"), false},
    };
    return kinds;
}

const ArticleKind& KindOfEntry(const QString& entry)
{
    for (const ArticleKind& k : ArticleKinds())
        if (k.entry == entry)
            return k;
    // The reference points into the static list, so it stays valid after the call.
    return ArticleKinds().front();
}

const QStringList& PriceListSearchFields()
{
    // These are column names as well as choices. FilterArticles puts them into the filter text
    // itself, so each must be a real field of the articles.
    static const QStringList fields = {u("Sifra"), u("Naziv"), u("EAN13 kod"), u("Kataloski broj")};
    return fields;
}

const QStringList& PriceListWarehouseKinds()
{
    static const QStringList kinds = {u("magacin gotovih proizvoda (magacin robe)"), u("magacin repro-materijala"),
                                      u("maloprodaja"), u("konsignacija"), u("proizvodna jedinica")};
    return kinds;
}

QStringList ClassesOfStatus(db::Database& firma, const QString& status)
{
    // The "in" subquery yields a class once, however many of its articles have the status. The
    // "serbian" collation is not built into SQLite, so the connection must have it registered.
    QStringList names;
    firma.forEachRow(u("select k.\"Naziv\" from KlasGlava k where k.\"Sifra\" in "
                       "(select t.\"Sifra klase\" from MatRob t where t.\"Status\" = :s) "
                       "order by k.\"Naziv\" collate serbian"),
                     {{u("s"), status}}, [&](const db::Row& r) { names.append(r.at(0).toString()); });
    return names;
}

QString ClassCode(db::Database& firma, const QString& className)
{
    // When several classes share a name, the one with the lowest Record wins. An unknown name
    // gives an empty code, which FilterArticles reads as no condition on the class.
    return firma.scalar(u("select \"Sifra\" from KlasGlava where \"Naziv\" = :n order by \"Record\" limit 1"),
                        {{u("n"), className}})
        .toString();
}

// Builds the filter from one to three terms. Status "usluga", class "K1" and the text "vi" in
// "Naziv" give ([Naziv]=:q*) and ([Status]=:st) and ([Sifra klase]=:kl), with the three values
// bound.
void FilterArticles(db::Dataset& articles, const QString& status, const QString& classCode,
                    const QString& searchField, const QString& text)
{
    QString filter = u("([Status]=:st)");
    db::Params values{{u("st"), status}};
    if (!classCode.isEmpty()) {
        filter += u(" and ([Sifra klase]=:kl)");
        values.insert(u("kl"), classCode);
    }
    if (!text.isEmpty()) {
        // A field name cannot be bound like a value, so only names from the fixed list reach the
        // filter text.
        const QString field = PriceListSearchFields().contains(searchField) ? searchField : u("Sifra");
        filter = u("([") + field + u("]=:q*) and ") + filter;
        values.insert(u("q"), text);
    }
    articles.setFilterOptions(db::FilterOption::CaseInsensitive);
    articles.setFilter(filter, values);
    articles.setFiltered(true);
}

PriceFigures PriceFiguresOf(core::Currency planned, double rate, core::Currency averagePurchase)
{
    PriceFigures f;
    // round(T x P) to whole units, ties to even, as hundredths of the price.
    const auto hundredths = static_cast<std::int64_t>(core::RoundTo(rate * planned.toDouble(), 0));
    // Scale / 100 is the number of raw units in one hundredth, which is exact only while Scale is
    // a multiple of 100. A negative rate or price ends here as zero tax.
    f.tax = hundredths > 0 ? core::Currency::fromRaw(hundredths * (core::Currency::Scale / 100)) : core::Currency();
    // The margin leaves the tax out and may be negative: a planned price of 0 against a purchase
    // price of 80 gives -80.
    f.margin = planned - averagePurchase;
    f.withVat = planned + f.tax;
    return f;
}

PickedPrice PriceOfMode(const QString& mode)
{
    if (mode == u("art u racun") || mode == u("art u radnal") || mode == u("art u matrob"))
        return PickedPrice::AveragePurchase;
    if (mode == u("art u fakt"))
        return PickedPrice::PlannedSelling;
    // Modes are compared by exact text; any other one, the empty one included, ends here and makes
    // Pick return nothing.
    return PickedPrice::None;
}

// The cast is unchecked, so the module "CeneDM" must be a TCeneDM; the constructor sets it last,
// when the datasets and handlers are ready.
TCeneDM* CeneDM() { return static_cast<TCeneDM*>(shell::CurrentProgram().Module(u("CeneDM"))); }

TCeneDM::TCeneDM(TPodaciF& podaci) : m_podaci(podaci)
{
    setObjectName(u("CeneDM"));
    CenS = new db::Table(podaci.Firma, u("RadJed"), this);
    CenS->setObjectName(u("CenS"));
    {
        QString filter;
        db::Params values;
        // Makes one term per warehouse kind, ([Vrsta red jed]=:v0) or ([Vrsta red jed]=:v1) and so
        // on. The kinds are bound because their text has brackets and spaces of its own.
        for (int i = 0; i < PriceListWarehouseKinds().size(); ++i) {
            const QString name = u("v") + QString::number(i);
            filter += (i ? u(" or ") : QString()) + u("([Vrsta red jed]=:") + name + u(")");
            values.insert(name, PriceListWarehouseKinds().at(i));
        }
        CenS->setFilter(filter, values);
        CenS->setFiltered(true);
    }
    CenS->addCalculated(u("KomNaz"), db::FieldType::Alpha, 230);
    CenS->onCalcFields = [](db::Dataset& ds) {
        ds[u("KomNaz")].setValue(ds[u("Sifra")].asString() + QLatin1Char(' ') + ds[u("Naziv")].asString());
    };
    CenSS = new db::DataSource(CenS, this);

    // The articles and cards are the goods module's; the price list's rules go on them.
    const auto shared = [&podaci](const char* name) {
        // The goods module must have registered these tables first; a missing one gives null,
        // which the assert catches in debug builds.
        auto* t = qobject_cast<db::Table*>(podaci.DataSet(QString::fromLatin1(name)));
        Q_ASSERT(t);
        return t;
    };
    CenMatRobusl = shared("CenMatRobusl");
    CenD = shared("CenD");
    CenD1 = shared("CenD1");
    using FT = db::FieldType;
    // None of these columns is stored with the article. The handler below fills them from the card
    // of the current warehouse and the rate of the article's class.
    CenMatRobusl->addCalculated(u("Kolicina"), FT::Number);
    CenMatRobusl->addCalculated(u("Planirana prodajna cena"), FT::Money);
    CenMatRobusl->addCalculated(u("Prosecna nabavna cena"), FT::Money);
    CenMatRobusl->addCalculated(u("StvarnaProdajnaCena"), FT::Money);
    CenMatRobusl->addCalculated(u("Por opterecenje"), FT::Number);
    CenMatRobusl->addCalculated(u("Porez"), FT::Money);
    CenMatRobusl->addCalculated(u("Marza"), FT::Money);
    CenMatRobusl->addCalculated(u("Prodajana cena sa PDV"), FT::Money);
    if (db::Dataset* jm = podaci.DataSet(u("JedMere")))
        CenMatRobusl->addLookup(u("Naziv jed mere"), FT::Alpha, 200, jm, u("Sifra jed mere"), u("Sifra"), u("Naziv"));
    // The handler already on the table is copied into the capture before it is replaced, and it
    // runs first, so fields calculated by the goods module keep working.
    CenMatRobusl->onCalcFields = [this, named = CenMatRobusl->onCalcFields](db::Dataset& ds) {
        if (named)
            named(ds);
        const QString code = ds[u("Sifra")].asString();
        // Card and rate come from the hashes in memory, so showing a row costs no query. It also
        // means the columns are only as fresh as the last ReloadCards.
        const CardFigures c = Card(code);
        // A class without a known rate gives 0, so the tax is 0 and the price with VAT equals the
        // planned price.
        const double rate = m_rates.value(ds[u("Sifra klase")].asString());
        const PriceFigures f = PriceFiguresOf(c.plannedSelling, rate, c.averagePurchase);
        ds[u("Kolicina")].setValue(c.quantity);
        ds[u("Planirana prodajna cena")].setAsCurrency(c.plannedSelling);
        ds[u("Prosecna nabavna cena")].setAsCurrency(c.averagePurchase);
        ds[u("StvarnaProdajnaCena")].setAsCurrency(c.actualSelling);
        ds[u("Por opterecenje")].setValue(rate);
        ds[u("Porez")].setAsCurrency(f.tax);
        ds[u("Marza")].setAsCurrency(f.margin);
        ds[u("Prodajana cena sa PDV")].setAsCurrency(f.withVat);
    };

    // No warehouse chosen yet: no card (a code no card holds).
    CenD->setFilter(u("([Sifra magacina]=:m) and ([Sifra artikla]=:a)"), {{u("m"), u("\x01")}, {u("a"), u("\x01")}});
    CenD->setFiltered(true);
    CenD1->setFilter(u("[Sifra magacina]=:m"), {{u("m"), u("\x01")}});
    CenD1->setFiltered(true);
    // A card first written from the price list.
    CenD->afterInsert = [this](db::Dataset& ds) {
        ds[u("Sifra artikla")].setValue(CenMatRobusl->active() && !CenMatRobusl->isEmpty()
                                            ? CenMatRobusl->fieldByName(u("Sifra")).value()
                                            : QVariant());
        ds[u("Sifra magacina")].setValue(Warehouse());
        ds[u("Prosecna prodajna cena")].setAsCurrency(core::Currency());
        ds[u("Planirana prodajna cena")].setAsCurrency(core::Currency());
        // A service gets only the average selling and planned prices set to zero. Its quantity,
        // purchase price and stock warning are left unset, as the block below is skipped.
        const bool service =
            CenMatRobusl->active() && CenMatRobusl->fieldByName(u("Status")).asString() == u("usluga");
        if (!service) {
            ds[u("Stvarna prodajna cena")].setAsCurrency(core::Currency());
            ds[u("Prosecna nabavna cena")].setAsCurrency(core::Currency());
            ds[u("Kolicina")].setValue(0.0);
            ds[u("Upozorenje na kolicinu")].setValue(u("Ne"));
            ds[u("Minimalna kolicina u mag")].setValue(0.0);
        }
    };
    CenD->afterPost = [this](db::Dataset&) {
        // The cards come first: the article's calculated columns read m_cards, so refreshing the
        // record before this would show the figures from before the post.
        ReloadCards();
        if (CenD1->active())
            CenD1->refresh();
        if (CenMatRobusl->active())
            CenMatRobusl->refreshRecord();
    };
    // A new warehouse changes the figures of every article, so the cards are read first, then
    // CenD1 and CenD are moved to the warehouse, and the article list is refreshed last.
    CenS->afterScroll = [this](db::Dataset&) {
        ReloadCards();
        CenD1->setFilter(u("[Sifra magacina]=:m"), {{u("m"), Warehouse().isEmpty() ? u("\x01") : Warehouse()}});
        CenD1->setFiltered(true);
        FollowArticle();
        if (CenMatRobusl->active())
            CenMatRobusl->refresh();
    };
    // Moving to another article needs no new read of the cards, since m_cards holds those of the
    // whole warehouse; only CenD has to follow.
    CenMatRobusl->afterScroll = [this](db::Dataset&) { FollowArticle(); };
    CenMatRobusl->afterOpen = [this](db::Dataset&) { ReloadCards(); };
    CenMatRobusl->afterRefresh = [this](db::Dataset&) { ReloadCards(); };

    podaci.RegisterDataset(u("CenS"), CenS);
    podaci.Program().SetModule(u("CeneDM"), this);
}

TCeneDM::~TCeneDM()
{
    shell::Program::Forget(this);
    // PodaciF() may be null at this point, so it is asked again and m_podaci is not touched.
    if (TPodaciF* p = PodaciF())
        p->RegisterDataset(u("CenS"), nullptr);
}

QString TCeneDM::Warehouse() const
{
    return CenS->active() && !CenS->isEmpty() ? CenS->fieldByName(u("Sifra")).asString() : QString();
}

// An article without a card gives a default CardFigures, all zeros, which callers cannot tell from
// a card holding zeros.
CardFigures TCeneDM::Card(const QString& article) const { return m_cards.value(article); }

void TCeneDM::ReloadCards()
{
    // Rates do not depend on the warehouse, so they are read even when the checks below stop the
    // reading of cards.
    reloadRates();
    // Cleared before the checks, so with no warehouse, no connection or no MatRobStanje the list
    // shows zeros and not the figures of the warehouse before.
    m_cards.clear();
    m_cardsOf = Warehouse();
    if (m_cardsOf.isEmpty() || !m_podaci.Godina->isConnected() || !m_podaci.Godina->tableExists(u("MatRobStanje")))
        return;
    m_podaci.Godina->forEachRow(
        u("select \"Sifra artikla\", \"Kolicina\", \"Prosecna nabavna cena\", \"Planirana prodajna cena\", "
          "\"Stvarna prodajna cena\" from MatRobStanje where \"Sifra magacina\" = :m order by \"Record\""),
        {{u("m"), m_cardsOf}}, [this](const db::Row& r) {
            const QString article = r.at(0).toString();
            // QHash::insert replaces an existing value, so without this test the last card would
            // win instead of the one with the lowest Record.
            if (m_cards.contains(article))   // the first card of the article counts
                return;
            // The values are matched to CardFigures by position: quantity, average purchase,
            // planned, actual selling. The column order of the select and the member order of the
            // struct must change together. A null column reads as 0.
            m_cards.insert(article, {r.at(1).toDouble(), core::Currency::fromDouble(r.at(2).toDouble()),
                                     core::Currency::fromDouble(r.at(3).toDouble()),
                                     core::Currency::fromDouble(r.at(4).toDouble())});
        });
}

void TCeneDM::reloadRates()
{
    m_rates.clear();
    if (!m_podaci.Firma->isConnected() || !m_podaci.Stalni->isConnected())
        return;
    // Joins two databases by hand: Stalni gives the percent of each tax code, Firma the tax code
    // of each class. A tax "P1" of 20 and a class "K3" that names "P1" give m_rates["K3"] = 20; a
    // class with an unknown tax code gets 0.
    QHash<QString, double> taxes;
    m_podaci.Stalni->forEachRow(u("select \"Sifra\", \"Procenat\" from Sifrarnici where \"Sifrarnik\" = 'Porezi'"), {},
                                [&](const db::Row& r) { taxes.insert(r.at(0).toString(), r.at(1).toDouble()); });
    m_podaci.Firma->forEachRow(u("select \"Sifra\", \"Sifra_poreza\" from KlasGlava"), {}, [&](const db::Row& r) {
        m_rates.insert(r.at(0).toString(), taxes.value(r.at(1).toString()));
    });
}

void TCeneDM::FollowArticle()
{
    if (!CenD->active() && !CenMatRobusl->active())
        return;
    const QString article =
        CenMatRobusl->active() && !CenMatRobusl->isEmpty() ? CenMatRobusl->fieldByName(u("Sifra")).asString() : QString();
    // A card being edited keeps its filter, so scrolling the articles cannot move CenD to another
    // record in the middle of an entry.
    if (CenD->isEditing())
        return;
    // A placeholder that no card holds keeps the card empty when there is no article.
    CenD->setFilter(u("([Sifra magacina]=:m) and ([Sifra artikla]=:a)"),
                    {{u("m"), Warehouse().isEmpty() ? u("\x01") : Warehouse()},
                     {u("a"), article.isEmpty() ? u("\x01") : article}});
    CenD->setFiltered(true);
    // The first call opens CenD, after the filter is set, so it starts on the right card. Later
    // calls only change the filter.
    if (!CenD->active() && m_podaci.Godina->isConnected())
        CenD->open();
}

std::optional<ArticlePick> TCeneDM::Pick(const QString& mode) const
{
    const PickedPrice kind = PriceOfMode(mode);
    // An empty answer means there is nothing to hand over: a mode without a price, a closed list
    // or a list with no article.
    if (kind == PickedPrice::None || !CenMatRobusl->active() || CenMatRobusl->isEmpty())
        return std::nullopt;
    ArticlePick pick;
    pick.code = CenMatRobusl->fieldByName(u("Sifra")).asString();
    const CardFigures c = Card(pick.code);
    // None was turned away above, so whatever is not PlannedSelling is AveragePurchase here. A new
    // PickedPrice value would fall into the average purchase price unless it gets its own case.
    pick.price = kind == PickedPrice::PlannedSelling ? c.plannedSelling : c.averagePurchase;
    return pick;
}

} // namespace commerce
