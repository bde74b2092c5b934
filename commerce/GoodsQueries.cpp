// The goods reports' queries and their computed values (GoodsQueries.h).
#include "commerce/GoodsQueries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>
#include <QHash>

#include "commerce/StockArithmetic.h"
#include "platform/core/Currency.h"
#include "platform/core/Encoding.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/RowReader.h"
#include "shell/PodaciF.h"

namespace commerce {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Builds a query over the year's database, gives it the owner as its parent and registers it under
// the name it also carries as object name. The statement is kept as a list of lines, and the blank
// ones in the lists below are places for a report's conditions. Two of the rules read such places
// back by index through sqlLine, so adding or removing a line above a place shifts what they read.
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
    // The report's parameters and the row's own go into one set, because the statement holds the
    // conditions of both. A name in `own`, such as vmMag, must therefore not be one the report's
    // conditions use.
    db::Params params = q.params();
    for (auto it = own.begin(); it != own.end(); ++it)
        params.insert(it.key(), it.value());
    // The conditions are the text that filters the receipts in the report's own statement, so they
    // must be written over the same aliases, s and g. IS NOT keeps a header whose kind is null,
    // which <> would drop.
    const QList<db::Row> r = p.Godina->select(
        u("SELECT money_sum(s.\"Kolicina\" * s.\"Nabavna cena\"), money_sum(s.\"Kolicina\" * s.\"Prodajna cena\"), "
          "total(s.\"Kolicina\") FROM MatRobStavke s JOIN MatRobGlava g ON g.\"Record\" = s.\"RecGla\" "
          "WHERE g.\"Vrsta promene\" = 'Izlaz' AND g.\"Vrsta dokumenta\" IS NOT 'Nalog za nivelaciju' AND ") +
            where + QLatin1Char(' ') + conditions.join(QLatin1Char(' ')),
        params);
    // An aggregate without GROUP BY gives one row even when no line matches, so there is a first
    // row to return.
    return r.first();
}

// The levelling differences, (Nova cena - Stara cena) x Kolicina, of the log
// under the query's own conditions (written over g, the log's alias here).
double levelling(TPodaciF& p, const db::Query& q, const QString& where, const QStringList& conditions,
                 const db::Params& own)
{
    // The conditions come from a statement where g is MatRobGlava, while here g is NivStavke. A
    // condition used for both may name just the columns the two tables share, and nothing of s,
    // which this statement doesn't have. As an example, 10 pieces levelled from 100 to 120 add 200
    // to the selling value.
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
    // Must run before an opening: the kept pointers belong to the columns of the opening before
    // it, and a changed statement would leave them pointing at fields that may be gone.
    void reset() { m_found.clear(); }
    db::Field& operator()(db::Dataset& d, const char* name)
    {
        // Compares addresses, not text. The same name written at two places may have two
        // addresses, which costs one more entry for the same field and nothing else. A name built
        // in a reused buffer would find the field of an earlier name, so callers must pass
        // literals down to here.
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
    // Brings back the first state whole: with m_all left set, codes would no longer be read at
    // all, and with the units left, a changed unit name would not be seen.
    void reset()
    {
        m_entries.clear();
        m_units.clear();
        m_all = false;
        m_misses = 0;
    }
    // The reference points into the hash, and a later call may insert and move the entries. Use it
    // before asking for the next code, as fillArticle does.
    const Entry& of(const QString& code)
    {
        if (auto it = m_entries.constFind(code); it != m_entries.constEnd())
            return *it;
        // The units come before any article, since add() turns an article's unit code into its
        // short name at the moment it stores the entry.
        if (m_units.isEmpty())
            m_p.Stalni->forEachRow(u("SELECT \"Sifra\", \"Srk naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Jedinice mera'"),
                                   {}, [&](const db::Row& r) { m_units.insert(r.at(0).toString(), r.at(1).toString()); });
        // The first 32 codes not found in the cache are read one at a time and the 33rd reads the
        // whole table. After that m_all stops further reading, and a code still missing falls
        // through to the entry made at the end.
        if (!m_all && ++m_misses > 32) {
            m_all = true;
            // With records running downwards, the lowest record of a shared code is stored last
            // and replaces the others. That is the same article the single read picks with ORDER
            // BY and LIMIT 1, so the name doesn't depend on how long the report is.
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
        // An unknown code is stored too, so its next row costs no read. Its name and unit are
        // empty and its komNaz is the code with a space after it: "K12" gives "K12 ".
        return m_entries.insert(code, Entry{QString(), code + QLatin1Char(' '), QString()}).value();
    }

private:
    // Inserting over an existing code replaces it, which the descending read in of() relies on. A
    // unit code that isn't in the list gives an empty short name.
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
    // Held jointly by the two handlers, beforeOpen here and the onCalcFields the caller sets with
    // the returned pointer, so it lives as long as either of them. Each query has its own set, as
    // the fields belong to one dataset.
    auto fields = std::make_shared<RuleFields>();
    // The ArticleNames object is shared by several report queries, so opening one empties the
    // names for the others as well; they just read them again. Assigning another beforeOpen to
    // such a query would replace this handler and leave stale names and field pointers.
    q.beforeOpen = [names, fields](db::Dataset&) {
        names->reset();
        fields->reset();
    };
    return fields;
}
// `code` is the field holding the article's code and `name` the calculated field that
// articleFields added for this query. Both must be literals, since RuleFields tells names by their
// address.
void fillArticle(ArticleNames* names, RuleFields& f, db::Dataset& d, const char* code, const char* name, bool komNaz)
{
    const ArticleNames::Entry& e = names->of(f(d, code).asString());
    f(d, name).setValue(komNaz ? e.komNaz : e.name);
    f(d, "Skr naz jed mere").setValue(e.unit);
}


// The names a goods card's lines show and their cards' average prices, each
// read once per opening: a card's lines name few of them.
class CardNames {
public:
    explicit CardNames(TPodaciF& p) : m_p(p) {}
    void reset()
    {
        m_partners.clear();
        m_units.clear();
        m_averages.clear();
    }
    const QString& partnerName(const QString& partner)
    {
        return cached(m_partners, partner, [&] {
            return m_p.Stalni->scalar(u("SELECT \"Naziv\" FROM ImenikFirme WHERE \"Sifra\" = :s LIMIT 1"), {{u("s"), partner}})
                .toString();
        });
    }
    // Looks the partner code up among the RadJed units: on an inter-warehouse order the partner
    // field holds the other warehouse's code, not a firm's.
    const QString& unitName(const QString& partner)
    {
        return cached(m_units, partner, [&] {
            return m_p.Firma->scalar(u("SELECT \"Naziv\" FROM RadJed WHERE \"Sifra\" = :s LIMIT 1"), {{u("s"), partner}})
                .toString();
        });
    }
    // The issue price: the average purchase price of the article's card in the warehouse.
    double average(const QString& warehouse, const QString& article)
    {
        // The null character keeps the two codes apart in the key. Without it warehouse "1" with
        // article "23" and warehouse "12" with article "3" would share the key "123" and so one
        // price.
        const QString key = warehouse + QChar(0) + article;
        auto it = m_averages.constFind(key);
        // This is the average the card holds when it is read, not the one at the date of a
        // document, so one value serves all lines of the same warehouse and article. An article
        // without a card there gives 0, which is kept as well.
        if (it == m_averages.constEnd())
            it = m_averages.insert(
                key, m_p.Godina
                         ->scalar(u("SELECT \"Prosecna nabavna cena\" FROM MatRobStanje WHERE \"Sifra artikla\" = :a "
                                    "AND \"Sifra magacina\" = :m ORDER BY \"Record\" LIMIT 1"),
                                  {{u("a"), article}, {u("m"), warehouse}})
                         .toDouble());
        return *it;
    }

private:
    template <class Read>
    static const QString& cached(QHash<QString, QString>& cache, const QString& key, const Read& read)
    {
        // An empty code gives this one shared empty text without a read. It is static because the
        // function returns a reference.
        static const QString none;
        if (key.isEmpty())
            return none;
        auto it = cache.constFind(key);
        // A code with no row is stored as an empty text and not asked for again. The reference
        // lasts until the next insert into the same cache; partners and units have separate
        // caches, so reading one doesn't disturb a text from the other.
        return it != cache.constEnd() ? *it : *cache.insert(key, read());
    }
    TPodaciF& m_p;
    QHash<QString, QString> m_partners, m_units;
    QHash<QString, double> m_averages;
};

// A card line's document: its kind and number, then the partner's code and
// name, or, for an inter-warehouse order, the other warehouse (mag2).
struct CardDocument {
    // komNaz1 is the kind and number alone, komNaz2 adds the other party in brackets. mag2 is
    // filled whenever the partner's code is also a unit's code, whether or not the document is an
    // order, while komNaz2 uses it just for orders.
    QString komNaz1, komNaz2, mag2;
    bool order = false;
};
CardDocument cardDocument(const QString& kind, const QString& number, const QString& partner, CardNames& names)
{
    CardDocument c;
    c.komNaz1 = kind + QLatin1Char(' ') + number;
    const QString& unitName = names.unitName(partner);
    c.mag2 = unitName.isEmpty() ? QString() : partner + QLatin1Char(' ') + unitName;
    // The kind's first letters decide which register explains the partner code: RadJed for a kind
    // beginning with "Medj", ImenikFirme for the rest.
    c.order = kind.startsWith(QLatin1String("Medj"));
    c.komNaz2 = c.komNaz1;
    if (c.order && !c.mag2.isEmpty()) {
        c.komNaz2 += QLatin1String(" (") + c.mag2 + QLatin1Char(')');
    } else if (!c.order) {
        // Kind "Otpremnica kupcu", number 15 and partner 0042 named "Primer" give "Otpremnica
        // kupcu 15 (0042 Primer)". When the code isn't found, the brackets are left out altogether
        // and komNaz2 stays equal to komNaz1.
        const QString& partnerName = names.partnerName(partner);
        if (!partnerName.isEmpty())
            c.komNaz2 += QLatin1String(" (") + partner + QLatin1Char(' ') + partnerName + QLatin1Char(')');
    }
    return c;
}

// A stock card's value at one of its average prices, the price first brought to two decimals.
double stockValue(double quantity, double price)
{
    // The order matters: 3 pieces at 2.346 give 3 x 2.35 = 7.05, where rounding the product would
    // give 7.04. The dataset's rule and ReadStockValue both go through here, so that the screen
    // and the print agree.
    return quantity * stock::Round2(price);
}

// --- the rows of a print, read without the dataset

// Values as fields of their types hold them (Field::coerce), what a long read
// passes taken in place: a text as an alpha field of `size` (null when blank,
// cut to the width), a number or an amount within the field's range (one
// beyond it refused as the field refuses it, naming the field).
QVariant alpha(const QString& t, int size)
{
    if (t.isEmpty())
        return {};
    // size() counts UTF-16 units, which are at least as many as the characters, so a text short
    // enough by it needs no slower count. A text with characters outside the basic plane can
    // exceed the width in units and still fit in characters.
    if (t.size() > size && core::charCount(t) > size)
        return core::leftChars(t, size);
    return t;
}
double number(double v, const char* field)
{
    // The usual value passes without building a QVariant. NaN fails this comparison too and so
    // goes to the field's own coercion along with the numbers that are too large.
    if (std::fabs(v) < 1e14)
        return v;
    return db::Field::coerce(v, db::FieldType::Number, 0, u(field)).toDouble();
}
double money(double v, const char* field)
{
    // The way through Currency and back leaves the amount with the precision Currency holds, so a
    // printed row carries the value the money field would.
    if (std::fabs(v) < 5e11)   // below the limit of a money field
        return core::Currency::fromDouble(v).toDouble();
    return db::Field::coerce(v, db::FieldType::Money, 0, u(field)).toDouble();
}

// The is_transparent mark, together with std::equal_to<>, lets the map below be searched by a
// string_view, so looking up a unit code doesn't build a std::string for each article.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
template <class T>
using ByText = std::unordered_map<std::string, T, TextHash, std::equal_to<>>;
// Borrows the bytes without copying them. What has to outlast the reader's current row must be
// copied, as the reading functions do when they put the codes into their vectors of strings.
std::string_view view(QByteArrayView b) { return {b.data(), size_t(b.size())}; }

// A text as an alpha field of `size` holds it, without a QVariant: a null
// text when blank, cut to the width.
QString alphaText(QString t, int size)
{
    if (t.isEmpty())
        return {};
    if (t.size() > size && core::charCount(t) > size)
        return core::leftChars(t, size);
    return t;
}

// The rows wanted, grouped by their codes (each group's rows in their order),
// a group found by its code in an open-addressed table: matching the firm's
// articles to the rows costs a hash and a comparison each.
class CodeGroups {
public:
    // `code` is a view into the vector given to the constructor, so that vector must outlive the
    // groups and stay unchanged. The full hash is kept to avoid comparing texts that merely share
    // a slot. `given` is mutable because articleTexts marks groups it reaches through const
    // access.
    struct Group {
        std::string_view code;
        size_t hash;
        quint32 first, last;   // rows, linked through next
        mutable bool given = false;
    };
    CodeGroups(const std::vector<std::string>& codes, const std::vector<bool>& wanted) : m_next(codes.size(), kNone)
    {
        // The size is a power of two, so that a mask can replace the division, and at least twice
        // the number of rows. The table is thus at most half full, and a search for an absent code
        // is certain to end at an empty slot. For 20 rows it grows 16, 32, 64 and stops, as 64 is
        // the first not below 40.
        size_t n = 16;
        while (n < 2 * codes.size())
            n *= 2;
        m_slots.assign(n, kNone);
        for (quint32 r = 0; r < codes.size(); ++r) {
            // An unwanted row joins no group: it isn't counted, causes no article read and is
            // never passed to set().
            if (!wanted[r])
                continue;
            ++m_rows;
            const std::string_view code = codes[r];
            const size_t h = hash(code);
            size_t i = h & (n - 1);
            // Steps from slot to slot, wrapping at the end, until it meets the same code or an
            // empty slot. After the break the slot is occupied, so the test below the loop makes a
            // new group just when the search ended at an empty one.
            for (; m_slots[i] != kNone; i = (i + 1) & (n - 1)) {
                Group& g = m_groups[m_slots[i]];
                if (g.hash == h && g.code == code) {
                    // The row goes to the end of the chain, which keeps the rows in their order.
                    // Codes A, B, A give group A with first 0 and last 2, linked by m_next[0] = 2,
                    // and group B with row 1 alone.
                    m_next[g.last] = r;
                    g.last = r;
                    break;
                }
            }
            if (m_slots[i] == kNone) {
                m_slots[i] = quint32(m_groups.size());
                m_groups.push_back({code, h, r, r});
            }
        }
    }
    // Counts the wanted rows, not the different codes among them.
    size_t rows() const { return m_rows; }
    const std::vector<Group>& groups() const { return m_groups; }
    // Null when the code belongs to none of the wanted rows, which is the usual answer while the
    // firm's whole article table is being matched.
    const Group* find(std::string_view code) const
    {
        const size_t h = hash(code), mask = m_slots.size() - 1;
        for (size_t i = h & mask; m_slots[i] != kNone; i = (i + 1) & mask) {
            const Group& g = m_groups[m_slots[i]];
            if (g.hash == h && g.code == code)
                return &g;
        }
        return nullptr;
    }
    template <class F>
    void forEachRow(const Group& g, const F& f) const
    {
        for (quint32 r = g.first; r != kNone; r = m_next[r])
            f(r);
    }

private:
    static constexpr quint32 kNone = ~quint32(0);
    static size_t hash(std::string_view s) { return std::hash<std::string_view>{}(s); }
    std::vector<Group> m_groups;
    // A slot holds an index into m_groups, and m_next holds, for each row, the next row of the
    // same code. kNone marks an empty slot in the one and the end of a chain in the other.
    std::vector<quint32> m_slots, m_next;
    size_t m_rows = 0;
};

// The articles' texts and units' short names for the rows of one read, as
// ArticleNames finds them: each code on its own for a few rows, all the firm's
// articles in one statement for more (each matched to the rows by the rows'
// codes, the article of the lowest record where several share a code).
// `komNaz`: the text is the code and the name ("KomNaz"), else the name; an
// article no longer there has its code alone (or no name) and no unit; a
// blank text is null. set(row, text, unit) for each row `wanted` names; the
// rows of one article share its texts.
template <class Set>
void articleTexts(TPodaciF& p, const std::vector<std::string>& codes, const std::vector<bool>& wanted, bool komNaz,
                  const Set& set)
{
    // The units must be complete before the first give(), which looks each article's unit up here.
    // When a unit code occurs twice, the later row wins.
    ByText<QString> units;
    db::RowReader unitRows(*p.Stalni,
                           u("SELECT \"Sifra\", \"Srk naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Jedinice mera'"));
    while (unitRows.next())
        units.insert_or_assign(std::string(view(unitRows.utf8(0))), alphaText(unitRows.text(1), 50));
    const CodeGroups groups(codes, wanted);
    std::string text;   // (its room used again)
    // Writes an article's texts to all rows of its group. It can run more than once for one group
    // when articles share a code, so set() must overwrite what it wrote before and not add to it.
    const auto give = [&](const CodeGroups::Group& g, QByteArrayView name, std::string_view unit) {
        QString t;
        if (komNaz) {
            text.assign(g.code).append(1, ' ').append(view(name));
            t = alphaText(QString::fromUtf8(text.data(), qsizetype(text.size())), 230);
        } else {
            t = alphaText(QString::fromUtf8(name), 230);
        }
        const auto it = units.find(unit);
        const QString none;
        const QString& un = it == units.end() ? none : it->second;
        groups.forEachRow(g, [&](quint32 r) { set(r, t, un); });
        g.given = true;
    };
    // The limit counts rows, while the reading goes by groups: 30 rows of one article cost one
    // statement. ArticleNames counts different codes instead, so the two may choose different ways
    // for the same report, but both settle on the article with the lowest record.
    if (groups.rows() <= 32) {
        for (const CodeGroups::Group& g : groups.groups()) {
            db::RowReader one(*p.Firma,
                              u("SELECT \"Naziv\", \"Sifra jed mere\" FROM MatRob WHERE \"Sifra\" = :s ORDER BY \"Record\" LIMIT 1"),
                              {{u("s"), QString::fromUtf8(g.code.data(), qsizetype(g.code.size()))}});
            if (one.next())
                give(g, one.utf8(0), view(one.utf8(1)));
        }
    } else {
        // the articles from the highest record down: a lower one of the same code gives its texts last
        db::RowReader all(*p.Firma, u("SELECT \"Sifra\", \"Naziv\", \"Sifra jed mere\" FROM MatRob ORDER BY \"Record\" DESC"));
        while (all.next())
            if (const CodeGroups::Group* g = groups.find(view(all.utf8(0))))
                give(*g, all.utf8(1), view(all.utf8(2)));
    }
    // What neither way of reading found still needs its text. `given` tells such a group from an
    // article that exists with a blank name, which has already been handed out.
    for (const CodeGroups::Group& g : groups.groups()) {
        if (g.given)
            continue;
        const QString t = komNaz ? alphaText(QString::fromUtf8(g.code.data(), qsizetype(g.code.size())) + QLatin1Char(' '), 230)
                                 : QString();
        groups.forEachRow(g, [&](quint32 r) { set(r, t, QString()); });
    }
}
} // namespace

TGoodsQueries::TGoodsQueries(TPodaciF& p, QObject* parent) : QObject(parent)
{
    setObjectName(u("GoodsQueries"));
    // The rules below keep this pointer and run whenever their queries compute a row, so the
    // TPodaciF must outlive these queries.
    TPodaciF* pp = &p;
    auto* names = new ArticleNames(p, this);
    db::Dataset* units = p.DataSet(u("RadJed"));
    db::Dataset* articles = p.DataSet(u("MatRobUsl"));

    // The statement sums the receipts, and the rule below takes the issues off. Since the rows are
    // grouped from receipts, a warehouse without a receipt under the conditions has no row. The
    // blank line, index 6, takes the report's conditions, which must begin with AND.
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

    // The same reckoning by article instead of by warehouse, with the quantity as well. It has
    // three blank lines, at 7, 8 and 9, and the rule below addresses two of them by index.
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
        // The prices are derived from the net value and quantity: 500 over 20 pieces gives 25.
        // When the quantity nets to zero the price is set to 0, as there is nothing to divide by.
        d[u("Nabavna cena")].setValue(kol == 0 ? 0 : nab / kol);
        d[u("Prodajna cena")].setValue(kol == 0 ? 0 : prod / kol);
    };

    // ReadGoodsCard reads these columns by position, from 0 for "Datum" to 10 for "Prodajna cena",
    // so their order is fixed. The "g " aliases keep the stored columns apart from the calculated
    // fields of the same names. WHERE 1 = 1 lets each condition begin with AND, and "Record"
    // orders the lines of one day.
    RobKar = query(p, this, u("RobKar"),
                   {u("SELECT g.\"Datum\", g.\"Vrsta dokumenta\", g.\"Broj\" AS \"g Broj\", "
                      "g.\"Vrsta promene\" AS \"g Vrsta promene\", g.\"Opis\" AS \"g Opis\", "
                      "g.\"Sifra partnera\" AS \"g Sifra partnera\", g.\"Sifra magacina\" AS \"g Sifra magacina\", "
                      "s.\"Sifra artikla\", s.\"Kolicina\", s.\"Nabavna cena\", s.\"Prodajna cena\" FROM MatRobStavke s"),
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
    auto cardNames = std::make_shared<CardNames>(p);
    auto cardFields = std::make_shared<RuleFields>();
    RobKar->beforeOpen = [cardNames, cardFields](db::Dataset&) {
        cardNames->reset();
        cardFields->reset();
    };
    RobKar->onCalcFields = [cardNames, cardFields](db::Dataset& d) {
        RuleFields& f = *cardFields;
        const QString partner = f(d, "g Sifra partnera").asString();
        const CardDocument doc = cardDocument(f(d, "Vrsta dokumenta").asString(), f(d, "g Broj").asString(), partner, *cardNames);
        const double prosnab = cardNames->average(f(d, "g Sifra magacina").asString(), f(d, "Sifra artikla").asString());
        db::Field& purchase = f(d, "Nabavna cena");
        const double qty = f(d, "Kolicina").asFloat();
        const QString direction = f(d, "g Vrsta promene").asString();
        f(d, "KomNaz1").setValue(doc.komNaz1);
        f(d, "KomNaz2").setValue(doc.komNaz2);
        f(d, "Vrsta promene").setValue(direction);
        f(d, "Opis").setValue(f(d, "g Opis").value());
        f(d, "Sifra partnera").setValue(partner);
        f(d, "Naziv partnera").setValue(doc.order ? cardNames->unitName(partner) : cardNames->partnerName(partner));
        f(d, "Mag2").setValue(doc.mag2);
        f(d, "prosnab").setValue(prosnab);
        // Whatever isn't 'Ulaz' goes to the issue side, and the other side is cleared to null
        // instead of being set to 0. A receipt shows its own purchase price, an issue the card's
        // average.
        if (direction != QLatin1String("Ulaz")) {
            f(d, "Ulaz").clear();
            f(d, "Izlaz").setValue(qty);
            f(d, "cena").setValue(prosnab);
        } else {
            f(d, "Ulaz").setValue(qty);
            f(d, "Izlaz").clear();
            f(d, "cena").setValue(purchase.value());
        }
        // Both values come from the line's own prices, also for an issue. With 4 pieces at a line
        // price of 10 and an average of 10.50, "cena" shows 10.50 and the purchase value is 40.
        f(d, "Nabavnavrednost").setValue(round4(purchase.asFloat() * qty));
        f(d, "Prodajnavrednost").setValue(round4(f(d, "Prodajna cena").asFloat() * qty));
    };

    // ReadStockValue takes the code, the two prices and the quantity by position, so a changed
    // statement must keep these four columns first and in this order.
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
        f(d, "ukNab").setValue(stockValue(kol, f(d, "nabCena").asFloat()));
        f(d, "ukProd").setValue(stockValue(kol, f(d, "prodCena").asFloat()));
        // Has to come before the next line, which copies into "jm" the unit this call has just
        // set.
        fillArticle(names, f, d, "sifraArtikla", "KomNaz", true);
        f(d, "jm").setValue(f(d, "Skr naz jed mere").value());
    };

    // ReadStockList reads the article code, ulkol and izkol as columns 0, 1 and 2 and subtracts as
    // the rule below does. A statement put in place of this one must keep them first.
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

    // With WHERE 1 = 0 the query gives no rows until that line is replaced by a real condition.
    // The articles' names and units are filled in once it is.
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
    // One pass builds and registers each of the two queries from the shared lines. The blank line
    // stands straight after WHERE and before another condition, so a condition placed there must
    // end with AND, not begin with it.
    for (db::Query** q : {&ProdRob, &TrebRob}) {
        *q = query(p, this, q == &ProdRob ? u("ProdRob") : u("TrebRob"), byKind);
        const auto kindFields = articleFields(names, **q, u("KomNaz"));
        (*q)->addCalculated(u("Datum"), db::FieldType::Date);
        (*q)->onCalcFields = [pp, names, kindFields](db::Dataset& d) {
            RuleFields& f = *kindFields;
            fillArticle(names, f, d, "Sifra artikla", "KomNaz", true);
            const qint64 rcd = f(d, "rcd").asInteger();
            // The statement as built selects 0 for rcd, since a row summed over many documents has
            // no single date, and the date is then null. A statement that gives a header's record
            // there costs one more read for each row.
            f(d, "Datum").setValue(rcd == 0 ? QVariant()
                                            : pp->Godina->scalar(u("SELECT \"Datum\" FROM MatRobGlava WHERE \"Record\" = :r"),
                                                                 {{u("r"), rcd}}));
        };
    }

    // The blank line stands inside the subquery, between its WHERE and 1 = 1, so conditions on the
    // work order's header r must end with AND. With none, the 1 = 1 keeps the statement valid.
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

    // Compares the current cards with those in mrstold, which must exist when the query is opened.
    // The inner join leaves out a card present in just one of the two. The difference is current
    // less old: 10 pieces at 12 against 10 at 11.50 give 5.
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

// ------------------------------------------------------------------ the rows of a print

std::vector<StockListRow> ReadStockList(TPodaciF& p, const db::Query& q)
{
    // Runs the query's statement and parameters through a reader of its own, without opening the
    // dataset. codes, named and rows grow together, so one index means the same row in all three,
    // and the texts are fetched after the loop, when the codes no longer move in memory.
    std::vector<std::string> codes;
    std::vector<bool> named;   // a row netting to nothing prints nothing: its name is not needed
    std::vector<StockListRow> rows;
    db::RowReader r(*p.Godina, q.sqlText(), q.params());
    while (r.next()) {
        codes.emplace_back(view(r.utf8(0)));
        StockListRow& x = rows.emplace_back();
        x.quantity = number(r.number(1) - r.number(2), "kolicina");
        // A row at zero stays in the result with empty name and unit, so whoever prints the rows
        // must leave it out by its quantity.
        named.push_back(x.quantity != 0);
    }
    articleTexts(p, codes, named, false, [&rows](size_t i, const QString& text, const QString& unit) {
        rows[i].name = text;
        rows[i].unit = unit;
    });
    return rows;
}

std::vector<StockValueRow> ReadStockValue(TPodaciF& p, const db::Query& q)
{
    std::vector<std::string> codes;
    std::vector<StockValueRow> rows;
    db::RowReader r(*p.Godina, q.sqlText(), q.params());
    while (r.next()) {
        codes.emplace_back(view(r.utf8(0)));
        StockValueRow& x = rows.emplace_back();
        const std::optional<double> purchase = r.optionalNumber(1), selling = r.optionalNumber(2),
                                    quantity = r.optionalNumber(3);
        // The flags keep a missing price or quantity apart from a real 0, while the value counts
        // it as 0. A card without a purchase price thus has the purchase value 0 with
        // hasPurchasePrice false.
        x.hasPurchasePrice = purchase.has_value();
        x.hasSellingPrice = selling.has_value();
        x.hasQuantity = quantity.has_value();
        x.purchasePrice = purchase.value_or(0);
        x.sellingPrice = selling.value_or(0);
        x.quantity = quantity.value_or(0);
        x.purchaseValue = number(stockValue(x.quantity, x.purchasePrice), "ukNab");
        x.sellingValue = number(stockValue(x.quantity, x.sellingPrice), "ukProd");
    }
    articleTexts(p, codes, std::vector<bool>(codes.size(), true), true,
                 [&rows](size_t i, const QString& text, const QString& unit) {
                     rows[i].komNaz = text;
                     rows[i].unit = unit;
                 });
    return rows;
}

std::vector<GoodsCardRow> ReadGoodsCard(TPodaciF& p, const db::Query& q)
{
    // A fresh cache for each read takes the place of the reset that RobKar does before opening.
    CardNames names(p);
    std::vector<GoodsCardRow> rows;
    db::RowReader r(*p.Godina, q.sqlText(), q.params());
    QString kind;
    QByteArray kindBytes;
    while (r.next()) {
        GoodsCardRow& x = rows.emplace_back();
        // "Datum" as a date field reads it: the day of a stored text, else the text; a value of another kind as it is
        if (!r.isNull(0)) {
            // Tried from the cheapest reading to the broadest: the reader's own date, then the
            // first ten characters of a text as an ISO date, then the stored value unchanged. A
            // null leaves x.date as the row was made.
            const QDate day = r.date(0);
            if (day.isValid()) {
                x.date = day;
            } else {
                const QVariant v = r.value(0);
                if (v.typeId() != QMetaType::QString) {
                    x.date = v;
                } else {
                    const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
                    x.date = d.isValid() ? QVariant(d) : v;
                }
            }
        }
        // the kinds of a card's documents are few: each made text once
        if (r.utf8(1) != QByteArrayView(kindBytes)) {
            kindBytes = r.utf8(1).toByteArray();
            kind = QString::fromUtf8(kindBytes);
        }
        // "g Broj" as an integer field reads it
        char digits[24];
        // A 64-bit number takes at most 20 characters with its sign, so 24 leave room for the
        // closing zero. A null number gives length 0, and the document's text then ends with the
        // space after the kind.
        const int n = r.isNull(2) ? 0 : std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(r.integer(2)));
        // Gives the same text cardDocument would, since an empty partner code has neither a unit's
        // nor a firm's name, but builds it in one allocation and without the lookups.
        if (r.isNull(5) || r.utf8(5).isEmpty()) {   // no partner: the kind and number alone
            x.document.reserve(kind.size() + 1 + n);
            x.document.append(kind).append(QLatin1Char(' ')).append(QLatin1String(digits, n));
        } else {
            x.document = cardDocument(kind, QString::fromLatin1(digits, n), r.text(5), names).komNaz2;
        }
        // 250 is the width of the "KomNaz2" field in RobKar, so a long partner name is cut in the
        // print where the dataset cuts it.
        if (x.document.size() > 250)
            x.document = alpha(x.document, 250).toString();
        x.quantity = number(r.number(8), "Ulaz");
        // True for exactly 'Ulaz', the same test by which RobKar chooses between its two quantity
        // columns. The quantity itself is held in one member for both directions.
        x.in = r.utf8(3) == QByteArrayView("Ulaz");
        x.hasPurchasePrice = !r.isNull(9);
        x.hasSellingPrice = !r.isNull(10);
        x.purchasePrice = r.number(9);
        x.sellingPrice = r.number(10);
        // Rounded first and then passed through money(), the same two steps as in RobKar's rule,
        // where setting the money field does the second one.
        x.purchaseValue = money(round4(x.purchasePrice * x.quantity), "Nabavnavrednost");
        x.sellingValue = money(round4(x.sellingPrice * x.quantity), "Prodajnavrednost");
    }
    return rows;
}

} // namespace commerce
