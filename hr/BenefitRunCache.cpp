/*
 * Reads from the databases what a benefit line is calculated from: the month's constants, the
 * employee's data, earlier pay, unions and bank names. Except for the earlier pay, each lookup
 * takes a RunCache pointer: with one, the first request fills the cache and later ones are
 * answered from it; with null, the call goes to the database. Cached values are not read again, so
 * a cache should live no longer than the run it serves. Communities, unions and banks come from
 * p.Stalni, the rest from the firm's database. The lookups fill separate parts of the cache and
 * can be called in any order.
 */
#include "hr/BenefitRunCache.h"

#include <QSet>
#include "hr/HrData.h"
#include "platform/db/Database.h"
#include "shell/PodaciF.h"

namespace hr {

namespace {

// An empty database value becomes Num(), so callers need no test of their own.
Num numOf(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }

// The order is tied to order[] in readKonst: the first 17 names are numbers, and the last is the
// flag read into mvj.
const char* const kKonstColumns[] = {"Cena rada za nejjedn rad", "Porodiljsko", "Bolovanje preko 30 dana", "Dod minuli",
                                     "Porez na dohodak", "PIO", "Zdravstvo", "Zaposljavanje", "HR_NeoporeziviIznos",
                                     "Bol30 PIO", "PIO_Bol30Posl", "Bol30 Zdr", "Bol30 Zapos", "Poro PIO", "PIO_PorPosl",
                                     "Poro zdrav", "Poro zapos", "MVJ_bln"};

// Finds the record for the month, then reads its columns. No value comes back when either step
// finds nothing.
std::optional<BenefitRunCache::Konst> readKonst(db::Database& firma, int month, int year)
{
    const std::optional<qint64> rec = BenefitMonthKonstRecord(firma, month, year);
    if (!rec)
        return std::nullopt;
    QStringList cols;
    for (const char* c : kKonstColumns)
        cols << QLatin1Char('"') + QString::fromLatin1(c) + QLatin1Char('"');
    const QList<db::Row> r = firma.select(
        QStringLiteral("select %1 from Sifrarnici where \"Record\" = :r").arg(cols.join(QStringLiteral(", "))),
        {{QStringLiteral("r"), *rec}});
    if (r.isEmpty())
        return std::nullopt;
    const db::Row& v = r.first();
    BenefitRunCache::Konst k;
    BenefitKonst& b = k.values;
    // Entry i receives column i of kKonstColumns. A name moved in one list but not in the other
    // would put a rate into the wrong field without an error.
    Num* order[] = {&b.cenaRada, &b.porodiljsko, &b.bolovanje30, &b.dodMinuli, &b.porez, &b.pio, &b.zdravstvo,
                    &b.zaposljavanje, &b.neoporezivi, &b.bol30Pio, &b.bol30PioPosl, &b.bol30Zdr, &b.bol30Zapos,
                    &b.poroPio, &b.poroPioPosl, &b.poroZdrav, &b.poroZapos};
    for (int i = 0; i < 17; ++i)
        *order[i] = numOf(v.value(i));
    k.mvj = v.value(17).toBool();
    return k;
}

void readPlaces(TBenefitDM::RunCache& c, TPodaciF& p)
{
    if (c.placesRead)
        return;
    // The flag, and not the content of the lists, says that they were read, so empty lists are not
    // queried again and again.
    c.placesRead = true;
    for (const db::Row& r : p.Firma->select(QStringLiteral("select \"Sifra\", \"Pon\", \"Uto\", \"Sre\", \"Cet\", \"Pet\", "
                                                           "\"Sub\", \"Ned\" from Sifrarnici where \"Sifrarnik\" = 'Radna mesta'"))) {
        WeekHours w{};
        // Day 0 is "Pon"; the + 1 steps over the code in column 0.
        for (int d = 0; d < 7; ++d)
            w[d] = r.value(d + 1).toDouble();
        c.places.insert(r.value(0).toString(), w);
    }
    for (const db::Row& r : p.Stalni->select(
             QStringLiteral("select \"Sifra\", \"Procenat\" from Sifrarnici where \"Sifrarnik\" = 'Mesne zajednice'")))
        c.communities.insert(r.value(0).toString(), numOf(r.value(1)));
}

} // namespace

// Returns a pointer that the caller does not own, or null when the month has no constants. Copy
// the values if they are needed for longer.
const BenefitRunCache::Konst* BenefitRunCache::konstOf(TBenefitDM::RunCache* c, db::Database& firma, int month, int year)
{
    // Holds the result of a call without a cache. The next such call on the same thread overwrites
    // it, so the earlier pointer then shows other values.
    static thread_local std::optional<Konst> single;
    if (!c) {
        single = readKonst(firma, month, year);
        return single ? &*single : nullptr;
    }
    auto it = c->konst.find({month, year});
    // A month without constants is stored too, as an empty optional, so it is not looked up twice.
    if (it == c->konst.end())
        it = c->konst.insert({month, year}, readKonst(firma, month, year));
    return *it ? &**it : nullptr;
}

BenefitRunCache::Employee BenefitRunCache::employeeOf(TBenefitDM::RunCache* c, TPodaciF& p, const QString& code)
{
    if (c)
        if (auto it = c->employees.constFind(code); it != c->employees.constEnd())
            return *it;
    Employee e;
    const QList<db::Row> r = p.Firma->select(
        QStringLiteral("select \"Sifra radno mesto\", \"OsnKoef_flt\", \"UkDod_flt\", \"Cena_Rada_Por\", "
                       "\"Sifra mesne zajednice\", \"Sifra radne jedinice\", \"Pocetak radnog odnosa\", \"Kraj radnog odnosa\" "
                       "from Zaposleni where \"Sifra\" = :c and \"Status\" = 'stalno zaposlen'"),
        {{QStringLiteral("c"), code}});
    // Someone unknown or not "stalno zaposlen" gets the default Employee instead of an error. This
    // result is not cached, so the next call asks again.
    if (r.isEmpty())
        return e;
    const db::Row& v = r.first();
    const QString place = v.value(0).toString();
    const QString community = v.value(4).toString();
    // With a cache the full lists are read once and serve all employees; without one only the rows
    // of this employee are read. In both cases an unknown workplace or community leaves the
    // defaults.
    if (c) {
        readPlaces(*c, p);
        e.inputs.week = c->places.value(place);
        e.inputs.samodoprinosProcenat = c->communities.value(community);
    } else {
        const QList<db::Row> w = p.Firma->select(
            QStringLiteral("select \"Pon\", \"Uto\", \"Sre\", \"Cet\", \"Pet\", \"Sub\", \"Ned\" from Sifrarnici where "
                           "\"Sifrarnik\" = 'Radna mesta' and \"Sifra\" = :s"),
            {{QStringLiteral("s"), place}});
        if (!w.isEmpty())
            for (int d = 0; d < 7; ++d)
                e.inputs.week[d] = w.first().value(d).toDouble();
        if (!community.isEmpty())
            e.inputs.samodoprinosProcenat = numOf(p.Stalni->scalar(
                QStringLiteral("select \"Procenat\" from Sifrarnici where \"Sifrarnik\" = 'Mesne zajednice' and \"Sifra\" = :s"),
                {{QStringLiteral("s"), community}}));
    }
    // An empty part counts as zero: 2.5 and no supplement give 2.5.
    e.inputs.ukKoef = numOf(v.value(1)) + numOf(v.value(2));
    // An empty price leaves cenaRadaPor at its default instead of setting it to zero.
    if (!v.value(3).isNull())
        e.inputs.cenaRadaPor = Num::fromCurrency(core::Currency::fromDouble(v.value(3).toDouble()));
    e.rj = v.value(5).toString();
    // The years of service need the employee module; when it is not open, pengod keeps its
    // default.
    if (TZaposleniDM* hr = ZaposleniDM()) {
        const QDate start = QDate::fromString(v.value(6).toString(), Qt::ISODate);
        const QDate endField = QDate::fromString(v.value(7).toString(), Qt::ISODate);
        // Without a valid end date the service is counted up to the reference date. Whole years
        // are taken from the result.
        const Service pension = RegisterService(start, endField.isValid() ? endField : p.ReferenceDate,
                                                hr->ServiceSumsOf(code, true).pension);
        e.inputs.pengod = Num(pension.years);
    }
    if (c)
        c->employees.insert(code, e);
    return e;
}

// Takes no cache, so each call runs its query; a run calls it once per line, and only when the
// average is asked for.
EarlierPay BenefitRunCache::earlierPay(db::Database& firma, const QString& code, int year, int month,
                                       std::optional<BenefitKind> kind)
{
    // The employee's rows up to the year, never the run's own month, no advance
    // rows, budget pay ("8" + "16") x 100 / (100 + "7a") above 0 (rows with an
    // empty pay or percent have none: a comparison with an empty value is
    // false). Summed per month and own-source percent: the share 100 / (100 +
    // "7a") is common to such rows, so the money sums are exact (money_sum)
    // and the exact rules then take each month as a whole.
    const QList<db::Row> rows = firma.select(
        QStringLiteral("select \"godina\", \"mesec\", \"7a\", money_sum(\"8\"), money_sum(\"16\"), sum(\"11s\") "
                       "from ObraunStal where \"Sif zaposlenog\" = :c and \"godina\" <= :y and "
                       "not (\"godina\" = :y and \"mesec\" = :m) and \"Int1DeoAkontacija\" <> 0 and "
                       "(\"8\" + \"16\") * 100.0 / (100 + \"7a\") > 0 group by \"godina\", \"mesec\", \"7a\""),
        {{QStringLiteral("c"), code}, {QStringLiteral("y"), year}, {QStringLiteral("m"), month}});
    std::vector<EarlierPayRow> in;
    in.reserve(rows.size());
    const auto money = [](const QVariant& v) { return Num::fromCurrency(core::Currency::fromDouble(v.toDouble())); };
    for (const db::Row& r : rows) {
        EarlierPayRow e;
        e.year = r.value(0).toInt();
        e.month = r.value(1).toInt();
        e.own7a = money(r.value(2));
        e.pay8 = money(r.value(3));
        e.pay16 = money(r.value(4));
        e.hours11s = numOf(r.value(5));
        in.push_back(e);
    }
    // The rows can include later months of the same year, so the year and month go along for the
    // averaging.
    return EarlierPayAverage(in, year, month, kind);
}

QList<BenefitRunCache::Union> BenefitRunCache::unionsOf(TBenefitDM::RunCache* c, TPodaciF& p, const QString& code)
{
    QList<Union> out;
    const auto unionOf = [](const db::Row& r) {
        Union un;
        un.percent = numOf(r.value(1));
        un.name = r.value(2).toString();
        un.account = r.value(3).toString();
        return un;
    };
    // Both ways below use this statement, so the dues come in the same order, by record, with or
    // without a cache.
    const QString unionsSql = QStringLiteral("select \"Sifra\", \"Procenat\", \"Naziv\", \"Racun1\", \"Racun2\" from Sifrarnici "
                                             "where \"Sifrarnik\" = 'Sindikati' order by \"Record\"");
    if (c) {
        // Unions and memberships are read together for all employees, so later calls need no
        // query.
        if (!c->unionsRead) {
            c->unionsRead = true;
            for (const db::Row& r : p.Stalni->select(unionsSql))
                c->unions.append({r.value(0).toString(), unionOf(r)});
            for (const db::Row& r : p.Firma->select(QStringLiteral(
                     "select \"Sifra_zaposlenog\", \"Sifra_sindikata\" from Sifrarnici where \"Sifra_zaposlenog\" is not null "
                     "and \"Sifra_sindikata\" is not null")))
                c->memberships.insert(r.value(0).toString(), r.value(1).toString());
        }
        const QList<QString> mine = c->memberships.values(code);
        if (mine.isEmpty())
            return out;
        // The set drops repeated memberships, so someone entered twice in a union is charged once.
        // Going through c->unions, and not the memberships, keeps the order by record.
        const QSet<QString> set(mine.begin(), mine.end());
        for (const auto& [sifra, un] : c->unions)
            if (set.contains(sifra))
                out.append(un);
        return out;
    }
    QSet<QString> set;
    for (const db::Row& r : p.Firma->select(QStringLiteral("select \"Sifra_sindikata\" from Sifrarnici where "
                                                           "\"Sifra_zaposlenog\" = :c and \"Sifra_sindikata\" is not null"),
                                            {{QStringLiteral("c"), code}}))
        set.insert(r.value(0).toString());
    // Without a membership the list of unions is not read at all.
    if (set.isEmpty())
        return out;
    for (const db::Row& r : p.Stalni->select(unionsSql))
        if (set.contains(r.value(0).toString()))
            out.append(unionOf(r));
    return out;
}

// An unknown bank gives an empty name, which is cached like any other, so it is not asked for
// again.
QString BenefitRunCache::bankName(TBenefitDM::RunCache* c, TPodaciF& p, const QString& bank)
{
    if (c)
        if (auto it = c->banks.constFind(bank); it != c->banks.constEnd())
            return *it;
    const QString name = p.Stalni
                             ->scalar(QStringLiteral("select \"Naziv\" from Sifrarnici where \"Sifrarnik\" = 'Banke' and "
                                                     "\"Sifra\" = :s"),
                                      {{QStringLiteral("s"), bank}})
                             .toString();
    if (c)
        c->banks.insert(bank, name);
    return name;
}

} // namespace hr
