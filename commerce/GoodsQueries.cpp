// The goods reports' queries and their computed values (GoodsQueries.h).
#include "commerce/GoodsQueries.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>
#include <QHash>

#include "commerce/StockArithmetic.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace commerce {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

db::Query* query(TPodaciF& p, QObject* owner, const QString& name, const QStringList& sql)
{
    auto* q = new db::Query(p.Godina, owner);
    q->setObjectName(name);
    q->setSql(sql);
    p.RegisterDataset(name, q, TPodaciF::Opening::ByOwner);
    return q;
}

// The issues' purchase and selling values (and quantity) of the lines under
// the query's own conditions, with `where` naming the row.
db::Row issues(TPodaciF& p, const db::Query& q, const QString& where, const QStringList& conditions,
               const db::Params& own)
{
    db::Params params = q.params();
    for (auto it = own.begin(); it != own.end(); ++it)
        params.insert(it.key(), it.value());
    const QList<db::Row> r = p.Godina->select(
        u("SELECT money_sum(s.\"Kolicina\" * s.\"Nabavna cena\"), money_sum(s.\"Kolicina\" * s.\"Prodajna cena\"), "
          "total(s.\"Kolicina\") FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\" "
          "WHERE g.\"Vrsta promene\" = 'Izlaz' AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju' AND ") +
            where + QLatin1Char(' ') + conditions.join(QLatin1Char(' ')),
        params);
    return r.first();
}

// The levelling differences, (Nova cena - Stara cena) x Kolicina, of the log
// under the query's own conditions (written over g, the log's alias here).
double levelling(TPodaciF& p, const db::Query& q, const QString& where, const QStringList& conditions,
                 const db::Params& own)
{
    db::Params params = q.params();
    for (auto it = own.begin(); it != own.end(); ++it)
        params.insert(it.key(), it.value());
    return p.Godina
        ->scalar(u("SELECT money_sum((g.\"Nova cena\" - g.\"Stara cena\") * g.\"Kolicina\") FROM NivStavke g WHERE ") +
                     where + QLatin1Char(' ') + conditions.join(QLatin1Char(' ')),
                 params)
        .toDouble();
}

double round4(double x)
{
    return core::RoundTo(x, -4);
}

// The fields a query's rule reads and writes, found by name at their first use
// in each opening (the statement, and with it its columns, may change between
// openings): a rule over thousands of rows names no field by text per row.
// Each name is a literal, told by its address.
class RuleFields {
public:
    void reset() { m_found.clear(); }
    db::Field& operator()(db::Dataset& d, const char* name)
    {
        for (const auto& [n, f] : m_found)
            if (n == name)
                return *f;
        db::Field& f = d[u(name)];
        m_found.emplace_back(name, &f);
        return f;
    }

private:
    std::vector<std::pair<const char*, db::Field*>> m_found;
};

// The articles' names and their units' short names for one opening of a
// report query: each code read once, and after the first few all of them in
// one statement, so that a long report reads the firm's articles once.
class ArticleNames : public QObject {
public:
    struct Entry {
        QString name, komNaz, unit;
    };
    ArticleNames(TPodaciF& p, QObject* parent) : QObject(parent), m_p(p) {}
    void reset()
    {
        m_entries.clear();
        m_units.clear();
        m_all = false;
        m_misses = 0;
    }
    const Entry& of(const QString& code)
    {
        if (auto it = m_entries.constFind(code); it != m_entries.constEnd())
            return *it;
        if (m_units.isEmpty())
            m_p.Stalni->forEachRow(u("SELECT \"Sifra\", \"Srk naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Jedinice mera'"),
                                   {}, [&](const db::Row& r) { m_units.insert(r.at(0).toString(), r.at(1).toString()); });
        if (!m_all && ++m_misses > 32) {
            m_all = true;
            m_p.Firma->forEachRow(u("SELECT \"Sifra\", \"Naziv\", \"Sifra jed mere\" FROM MatRob ORDER BY \"Record\" DESC"),
                                  {}, [&](const db::Row& r) { add(r.at(0).toString(), r.at(1).toString(), r.at(2).toString()); });
        } else if (!m_all) {
            const QList<db::Row> r = m_p.Firma->select(
                u("SELECT \"Naziv\", \"Sifra jed mere\" FROM MatRob WHERE \"Sifra\" = :s ORDER BY \"Record\" LIMIT 1"),
                {{u("s"), code}});
            if (!r.isEmpty())
                add(code, r.first().at(0).toString(), r.first().at(1).toString());
        }
        if (auto it = m_entries.constFind(code); it != m_entries.constEnd())
            return *it;
        return m_entries.insert(code, Entry{QString(), code + QLatin1Char(' '), QString()}).value();
    }

private:
    void add(const QString& code, const QString& name, const QString& unit)
    {
        m_entries.insert(code, Entry{name, code + QLatin1Char(' ') + name, m_units.value(unit)});
    }
    TPodaciF& m_p;
    QHash<QString, Entry> m_entries;
    QHash<QString, QString> m_units;
    bool m_all = false;
    int m_misses = 0;
};

// The query's row names its article by `code`: its name (as `name`, the
// article's "Naziv" or, with `komNaz`, code and name) and the unit's short
// name as "Skr naz jed mere", read afresh for every opening.
std::shared_ptr<RuleFields> articleFields(ArticleNames* names, db::Query& q, const QString& name)
{
    q.addCalculated(name, db::FieldType::Alpha, 230);
    q.addCalculated(u("Skr naz jed mere"), db::FieldType::Alpha, 50);
    auto fields = std::make_shared<RuleFields>();
    q.beforeOpen = [names, fields](db::Dataset&) {
        names->reset();
        fields->reset();
    };
    return fields;
}
void fillArticle(ArticleNames* names, RuleFields& f, db::Dataset& d, const char* code, const char* name, bool komNaz)
{
    const ArticleNames::Entry& e = names->of(f(d, code).asString());
    f(d, name).setValue(komNaz ? e.komNaz : e.name);
    f(d, "Skr naz jed mere").setValue(e.unit);
}

} // namespace

TGoodsQueries::TGoodsQueries(TPodaciF& p, QObject* parent) : QObject(parent)
{
    setObjectName(u("GoodsQueries"));
    TPodaciF* pp = &p;
    auto* names = new ArticleNames(p, this);
    db::Dataset* units = p.DataSet(u("RadJed"));
    db::Dataset* articles = p.DataSet(u("MatRobUsl"));

    VredMag = query(p, this, u("VredMag"),
                    {u("SELECT g.\"Sifra magacina\" AS \"sifra magacina\","),
                     u("  money_sum(s.\"Kolicina\" * s.\"Nabavna cena\") AS ulnab,"),
                     u("  money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") AS ulprod"),
                     u("FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\""),
                     u("WHERE g.\"Vrsta promene\" = 'Ulaz'"),
                     u("  AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju'"),
                     QString(),
                     u("GROUP BY g.\"Sifra magacina\"")});
    VredMag->addCalculated(u("ukunab"), db::FieldType::Money);
    VredMag->addCalculated(u("ukuprod"), db::FieldType::Money);
    if (units)
        VredMag->addLookup(u("KomNaz"), db::FieldType::Alpha, 230, units, u("sifra magacina"), u("Sifra"), u("KomNaz"));
    db::Query* vm = VredMag;
    VredMag->onCalcFields = [pp, vm](db::Dataset& d) {
        const db::Params own = {{u("vmMag"), d[u("sifra magacina")].value()}};
        const QStringList line6 = {vm->sqlLine(6)};
        const db::Row out = issues(*pp, *vm, u("g.\"Sifra magacina\" = :vmMag"), line6, own);
        d[u("ukunab")].setValue(round4(d[u("ulnab")].asFloat() - out.at(0).toDouble()));
        d[u("ukuprod")].setValue(round4(d[u("ulprod")].asFloat() - out.at(1).toDouble() +
                                        levelling(*pp, *vm, u("g.\"Sifra magacina\" = :vmMag"), line6, own)));
    };

    VredMag1 = query(p, this, u("VredMag1"),
                     {u("SELECT s.\"Sifra artikla\" AS \"sifra artikla\","),
                      u("  money_sum(s.\"Kolicina\" * s.\"Nabavna cena\") AS ulnab,"),
                      u("  money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") AS ulprod,"),
                      u("  total(s.\"Kolicina\") AS ulkol"),
                      u("FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\""),
                      u("WHERE g.\"Vrsta promene\" = 'Ulaz'"),
                      u("  AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju'"),
                      QString(),
                      QString(),
                      QString(),
                      u("GROUP BY s.\"Sifra artikla\"")});
    for (const char* n : {"ukunab", "ukuprod", "Nabavna cena", "Prodajna cena"})
        VredMag1->addCalculated(u(n), db::FieldType::Money);
    VredMag1->addCalculated(u("ukukol"), db::FieldType::Number);
    if (articles) {
        VredMag1->addLookup(u("KomNaz"), db::FieldType::Alpha, 230, articles, u("sifra artikla"), u("Sifra"),
                            u("KomNaz"));
        VredMag1->addLookup(u("Skr naz jed mere"), db::FieldType::Alpha, 50, articles, u("sifra artikla"), u("Sifra"),
                            u("Skr naz jed mere"));
    }
    db::Query* vm1 = VredMag1;
    VredMag1->onCalcFields = [pp, vm1](db::Dataset& d) {
        const QStringList lines = {vm1->sqlLine(7), vm1->sqlLine(9)};
        const db::Params own = {{u("vmArt"), d[u("sifra artikla")].value()}};
        const db::Row out = issues(*pp, *vm1, u("s.\"Sifra artikla\" = :vmArt"), lines, own);
        const double nab = round4(d[u("ulnab")].asFloat() - out.at(0).toDouble());
        const double prod = round4(d[u("ulprod")].asFloat() - out.at(1).toDouble() +
                                   levelling(*pp, *vm1, u("g.\"Sif artikla\" = :vmArt"), lines, own));
        const double kol = d[u("ulkol")].asFloat() - out.at(2).toDouble();
        d[u("ukunab")].setValue(nab);
        d[u("ukuprod")].setValue(prod);
        d[u("ukukol")].setValue(kol);
        d[u("Nabavna cena")].setValue(kol == 0 ? 0 : nab / kol);
        d[u("Prodajna cena")].setValue(kol == 0 ? 0 : prod / kol);
    };

    RobKar = query(p, this, u("RobKar"),
                   {u("SELECT g.\"Datum\", g.\"Vrsta dokumenta\", g.\"Broj\" AS \"g Broj\", "
                      "g.\"Vrsta promene\" AS \"g Vrsta promene\", g.\"Opis\" AS \"g Opis\", "
                      "g.\"Sifra partnera\" AS \"g Sifra partnera\", g.\"Sifra magacina\" AS \"g Sifra magacina\", "
                      "s.* FROM MatRobStavke s"),
                    u("JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\" WHERE 1 = 1"),
                    QString(),
                    QString(),
                    QString(),
                    u("ORDER BY g.\"Datum\", s.\"Record\"")});
    for (const char* n : {"KomNaz1", "KomNaz2", "Vrsta promene", "Opis", "Sifra partnera", "Naziv partnera", "Mag2"})
        RobKar->addCalculated(u(n), db::FieldType::Alpha, 250);
    RobKar->addCalculated(u("Ulaz"), db::FieldType::Number);
    RobKar->addCalculated(u("Izlaz"), db::FieldType::Number);
    for (const char* n : {"prosnab", "cena", "Nabavnavrednost", "Prodajnavrednost"})
        RobKar->addCalculated(u(n), db::FieldType::Money);
    // The names of partners and warehouses and the cards' average prices, each
    // read once per opening: a card's lines name few of them.
    struct CardNames {
        QHash<QString, QString> partners, units;
        QHash<QString, double> averages;
    };
    auto cardNames = std::make_shared<CardNames>();
    auto cardFields = std::make_shared<RuleFields>();
    RobKar->beforeOpen = [cardNames, cardFields](db::Dataset&) {
        *cardNames = CardNames();
        cardFields->reset();
    };
    RobKar->onCalcFields = [pp, cardNames, cardFields](db::Dataset& d) {
        RuleFields& f = *cardFields;
        const QString kind = f(d, "Vrsta dokumenta").asString(), partner = f(d, "g Sifra partnera").asString();
        const QString komNaz1 = kind + QLatin1Char(' ') + f(d, "g Broj").asString();
        auto cached = [](QHash<QString, QString>& cache, const QString& key, const auto& read) {
            auto it = cache.constFind(key);
            return it != cache.constEnd() ? *it : *cache.insert(key, read());
        };
        const QString partnerName =
            partner.isEmpty() ? QString() : cached(cardNames->partners, partner, [&] {
                return pp->Stalni->scalar(u("SELECT \"Naziv\" FROM ImenikFirme WHERE \"Sifra\" = :s LIMIT 1"),
                                          {{u("s"), partner}})
                    .toString();
            });
        const QString unitName =
            partner.isEmpty() ? QString() : cached(cardNames->units, partner, [&] {
                return pp->Firma->scalar(u("SELECT \"Naziv\" FROM RadJed WHERE \"Sifra\" = :s LIMIT 1"), {{u("s"), partner}})
                    .toString();
            });
        const QString mag2 = unitName.isEmpty() ? QString() : partner + QLatin1Char(' ') + unitName;
        const bool order = kind.startsWith(QLatin1String("Medj"));
        QString komNaz2 = komNaz1;
        if (order && !mag2.isEmpty())
            komNaz2 += QLatin1String(" (") + mag2 + QLatin1Char(')');
        else if (!order && !partnerName.isEmpty())
            komNaz2 += QLatin1String(" (") + partner + QLatin1Char(' ') + partnerName + QLatin1Char(')');
        // The issue price is the average purchase price of the article's card in this warehouse.
        const QString article = f(d, "Sifra artikla").asString(), warehouse = f(d, "g Sifra magacina").asString();
        const QString cardKey = warehouse + QChar(0) + article;
        auto avg = cardNames->averages.constFind(cardKey);
        if (avg == cardNames->averages.constEnd())
            avg = cardNames->averages.insert(
                cardKey, pp->Godina
                             ->scalar(u("SELECT \"Prosecna nabavna cena\" FROM MatRobStanje WHERE \"Sifra artikla\" = :a "
                                        "AND \"Sifra magacina\" = :m ORDER BY \"Record\" LIMIT 1"),
                                      {{u("a"), article}, {u("m"), warehouse}})
                             .toDouble());
        const double prosnab = *avg;
        db::Field& purchase = f(d, "Nabavna cena");
        const double qty = f(d, "Kolicina").asFloat();
        const QString direction = f(d, "g Vrsta promene").asString();
        f(d, "KomNaz1").setValue(komNaz1);
        f(d, "KomNaz2").setValue(komNaz2);
        f(d, "Vrsta promene").setValue(direction);
        f(d, "Opis").setValue(f(d, "g Opis").value());
        f(d, "Sifra partnera").setValue(partner);
        f(d, "Naziv partnera").setValue(order ? unitName : partnerName);
        f(d, "Mag2").setValue(mag2);
        f(d, "prosnab").setValue(prosnab);
        if (direction != QLatin1String("Ulaz")) {
            f(d, "Ulaz").clear();
            f(d, "Izlaz").setValue(qty);
            f(d, "cena").setValue(prosnab);
        } else {
            f(d, "Ulaz").setValue(qty);
            f(d, "Izlaz").clear();
            f(d, "cena").setValue(purchase.value());
        }
        f(d, "Nabavnavrednost").setValue(round4(purchase.asFloat() * qty));
        f(d, "Prodajnavrednost").setValue(round4(f(d, "Prodajna cena").asFloat() * qty));
    };

    qVredMag1 = query(p, this, u("qVredMag1"),
                      {u("SELECT \"Sifra artikla\" AS sifraArtikla, \"Prosecna nabavna cena\" AS nabCena,"),
                       u("  \"Prosecna prodajna cena\" AS prodCena, \"Kolicina\" AS kol"),
                       u("FROM MatRobStanje g"),
                       u("WHERE 1 = 1"),
                       QString(),
                       QString(),
                       QString(),
                       u("ORDER BY \"Sifra artikla\"")});
    qVredMag1->addCalculated(u("ukNab"), db::FieldType::Number);
    qVredMag1->addCalculated(u("ukProd"), db::FieldType::Number);
    const auto valueFields = articleFields(names, *qVredMag1, u("KomNaz"));
    qVredMag1->addCalculated(u("jm"), db::FieldType::Alpha, 50);
    qVredMag1->onCalcFields = [names, valueFields](db::Dataset& d) {
        RuleFields& f = *valueFields;
        const double kol = f(d, "kol").asFloat();
        f(d, "ukNab").setValue(kol * stock::Round2(f(d, "nabCena").asFloat()));
        f(d, "ukProd").setValue(kol * stock::Round2(f(d, "prodCena").asFloat()));
        fillArticle(names, f, d, "sifraArtikla", "KomNaz", true);
        f(d, "jm").setValue(f(d, "Skr naz jed mere").value());
    };

    LagerListaSQL = query(p, this, u("LagerListaSQL"),
                          {u("SELECT s.\"Sifra artikla\" AS \"Sifra artikla\","),
                           u("  total(s.\"Kolicina\") AS ulkol, 0 AS izkol, '' AS datum, '' AS sifmag, '' AS sifklas"),
                           u("FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\""),
                           u("WHERE s.\"Sifra artikla\" IN"),
                           u("  (SELECT m.\"Sifra\" FROM"),
                           u("  MatRob m"),
                           u("  WHERE m.\"Status\" = 'gotov proizvod'"),
                           QString(),
                           QString(),
                           u("  )"),
                           u("AND"),
                           u("  g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju'"),
                           u("  AND g.\"Vrsta promene\" IN ('Ulaz', 'Izlaz')"),
                           QString(),
                           QString(),
                           QString(),
                           u("GROUP BY s.\"Sifra artikla\""),
                           QString()});
    LagerListaSQL->addCalculated(u("kolicina"), db::FieldType::Number);
    const auto stockFields = articleFields(names, *LagerListaSQL, u("Naziv arktikla"));
    LagerListaSQL->onCalcFields = [names, stockFields](db::Dataset& d) {
        RuleFields& f = *stockFields;
        f(d, "kolicina").setValue(f(d, "ulkol").asFloat() - f(d, "izkol").asFloat());
        fillArticle(names, f, d, "Sifra artikla", "Naziv arktikla", false);
    };

    Cenovnik = query(p, this, u("Cenovnik"),
                     {u("SELECT g.* FROM MatRobStanje g"), u("WHERE 1 = 0"), u("ORDER BY g.\"Sifra artikla\"")});
    const auto priceFields = articleFields(names, *Cenovnik, u("KomNaz"));
    Cenovnik->onCalcFields = [names, priceFields](db::Dataset& d) {
        fillArticle(names, *priceFields, d, "Sifra artikla", "KomNaz", true);
    };

    // Sold or purchased goods, requisitioned goods: one statement layout.
    const QStringList byKind = {u("SELECT s.\"Sifra artikla\" AS \"Sifra artikla\", 0 AS rcd,"),
                                u("  total(s.\"Kolicina\") AS \"Kol\","),
                                u("  money_sum(s.\"Kolicina\" * s.\"Nabavna cena\") AS \"NabVred\","),
                                u("  money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") AS \"ProdVred\""),
                                u("FROM MatRobStavke s"),
                                u("WHERE"),
                                QString(),
                                u("  s.\"RecGla\" IN (SELECT g.\"Record\" FROM MatRobGlava g WHERE"),
                                u("  1 = 1"),
                                u("  AND g.\"Vrsta dokumenta\" = 'Otpremnica kupcu')"),
                                u("GROUP BY s.\"Sifra artikla\"")};
    for (db::Query** q : {&ProdRob, &TrebRob}) {
        *q = query(p, this, q == &ProdRob ? u("ProdRob") : u("TrebRob"), byKind);
        const auto kindFields = articleFields(names, **q, u("KomNaz"));
        (*q)->addCalculated(u("Datum"), db::FieldType::Date);
        (*q)->onCalcFields = [pp, names, kindFields](db::Dataset& d) {
            RuleFields& f = *kindFields;
            fillArticle(names, f, d, "Sifra artikla", "KomNaz", true);
            const qint64 rcd = f(d, "rcd").asInteger();
            f(d, "Datum").setValue(rcd == 0 ? QVariant()
                                            : pp->Godina->scalar(u("SELECT \"Datum\" FROM MatRobGlava WHERE \"Record\" = :r"),
                                                                 {{u("r"), rcd}}));
        };
    }

    UtrMat = query(p, this, u("UtrMat"),
                   {u("SELECT a.\"Sifra artikla\" AS \"Sifra artikla\","),
                    u("  total(a.\"Kolicina\") AS \"Kolicina\","),
                    u("  money_sum(a.\"Kolicina\" * a.\"Nabavna cena\") AS \"Vrednost\""),
                    u("FROM RadNalArtikli a"),
                    u("WHERE a.\"Vrsta\" = 'materijal'"),
                    u("  AND a.\"RecGla\" IN (SELECT r.\"Record\" FROM RadNalGlava r WHERE"),
                    QString(),
                    u("  1 = 1)"),
                    u("GROUP BY a.\"Sifra artikla\"")});
    const auto usedFields = articleFields(names, *UtrMat, u("KomNaz"));
    UtrMat->onCalcFields = [names, usedFields](db::Dataset& d) {
        fillArticle(names, *usedFields, d, "Sifra artikla", "KomNaz", true);
    };

    Korekcija = query(p, this, u("Korekcija"),
                      {u("SELECT c.\"Sifra magacina\" AS \"Sifra magacina\","),
                       u("  money_sum(c.\"Prosecna nabavna cena\" * c.\"Kolicina\")"),
                       u("    - money_sum(o.\"Prosecna nabavna cena\" * o.\"Kolicina\") AS razlika"),
                       u("FROM MatRobStanje c JOIN mrstold o"),
                       u("  ON o.\"Sifra magacina\" = c.\"Sifra magacina\" AND o.\"Sifra artikla\" = c.\"Sifra artikla\""),
                       u("GROUP BY c.\"Sifra magacina\" ORDER BY c.\"Sifra magacina\"")});
    Korekcija->addCalculated(u("naziv"), db::FieldType::Alpha, 200);
    Korekcija->onCalcFields = [pp](db::Dataset& d) {
        d[u("naziv")].setValue(pp->Firma->scalar(u("SELECT \"Naziv\" FROM RadJed WHERE \"Sifra\" = :s LIMIT 1"),
                                                 {{u("s"), d[u("Sifra magacina")].value()}}));
    };
}

} // namespace commerce
