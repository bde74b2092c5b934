/*
 * Builds the SQL for the ledger's balances and account cards, runs it on the database passed in
 * and turns the result into lists of rows. Journal lines come from `finstavke`, joined to the
 * voucher headers in `finglava`, which carry the date and the opening-balance flag. Small helpers
 * each return a piece of condition text and put its values into the caller's `Params`, so the text
 * and that same `Params` must reach the query together. The multi-level reports instead read sums
 * per line account and roll them up in memory by code prefix. Typed ranges should pass
 * `CheckAccountRanges` before they are used in a query.
 */
#include "ledger/BalanceQueries.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include "ledger/FinDM.h"
#include "ledger/RowValues.h"
#include "platform/db/Database.h"

namespace ledger {

namespace {

// "(s."Sifra konta" between ... or ...) and", each end bound; empty without ranges.
QString rangeCondition(const std::array<AccountRange, 3>& ranges, db::Params& params)
{
    // Only a range with both ends empty is skipped. One with a single end would still be bound as
    // it stands, so the both-or-neither rule of `CheckAccountRanges` must already hold.
    QStringList parts;
    for (size_t i = 0; i < ranges.size(); ++i) {
        if (ranges[i].from.isEmpty() && ranges[i].to.isEmpty())
            continue;
        // The range's index is part of the placeholder names, so several ranges can share one
        // query without overwriting each other's values.
        const QString a = QStringLiteral("rod%1").arg(i), b = QStringLiteral("rdo%1").arg(i);
        // The ends are bound as text, and text compares character by character: a range from "20"
        // to "20" takes in "20" but not "201", which sorts after it.
        parts << QStringLiteral("(s.\"Sifra konta\" >= :%1 and s.\"Sifra konta\" <= :%2)").arg(a, b);
        params.insert(a, ranges[i].from);
        params.insert(b, ranges[i].to);
    }
    if (parts.isEmpty())
        return {};
    // The outer parentheses keep the "or" parts together, since "and" binds tighter in SQL. The
    // trailing " and " means that the caller has to append another condition.
    return QStringLiteral("(") + parts.join(QStringLiteral(" or ")) + QStringLiteral(") and ");
}

// Joins the given filters with "and"; an empty field adds neither text nor value. Each piece ends
// in exactly " and ", five characters, which `KarGlKnji` relies on when it cuts the last one off.
QString filterCondition(const FinancingFilter& f, db::Params& params)
{
    QString c;
    if (!f.izvor.isEmpty()) {
        c += QStringLiteral("(s.\"Sifra_izvora_finan\" = :izvor) and ");
        params.insert(QStringLiteral("izvor"), f.izvor);
    }
    if (!f.podizvor.isEmpty()) {
        c += QStringLiteral("(s.\"Sifra_podizvora_finan\" = :podizvor) and ");
        params.insert(QStringLiteral("podizvor"), f.podizvor);
    }
    if (!f.podekonomska.isEmpty()) {
        c += QStringLiteral("(s.\"Sifra_podekonomske_klas\" = :podek) and ");
        params.insert(QStringLiteral("podek"), f.podekonomska);
    }
    return c;
}

// The header's date bound: up to the day, or within from..to.
QString dateCondition(const BalanceParams& p, db::Params& params)
{
    // Unlike the other helpers this one returns no trailing " and ", so it has to stand last in
    // the where clause.
    params.insert(QStringLiteral("datumDo"), p.to);
    if (!p.from.isValid())
        return QStringLiteral("(d.\"Datum\" <= :datumDo)");
    params.insert(QStringLiteral("datumOd"), p.from);
    return QStringLiteral("(d.\"Datum\" >= :datumOd and d.\"Datum\" <= :datumDo)");
}

// "is not 1" also holds for a null flag, so such vouchers count as turnover; "<> 1" would drop
// them from both halves. The four sums always come in this order, which the reading loop of
// `BrutBilDrelk` depends on.
const QString kSums = QStringLiteral(
    "money_sum(case when d.\"Pocetno_stanje\" = 1 then s.\"Dug\" end) as dugpocetno, "
    "money_sum(case when d.\"Pocetno_stanje\" = 1 then s.\"Potrazivanje\" end) as potrazivanjepocetno, "
    "money_sum(case when d.\"Pocetno_stanje\" is not 1 then s.\"Dug\" end) as dug, "
    "money_sum(case when d.\"Pocetno_stanje\" is not 1 then s.\"Potrazivanje\" end) as potra ");

// A line counts when either side is non-zero. An account that has only zero lines therefore gives
// no balance row at all.
const QString kNonZero = QStringLiteral("(s.\"Dug\" <> 0 or s.\"Potrazivanje\" <> 0) and ");

} // namespace

// Works in two passes, so a missing end in any range is reported before a wrong character in
// another. Empty ranges pass both.
std::optional<RangeError> CheckAccountRanges(const std::array<AccountRange, 3>& ranges)
{
    for (int i = 0; i < 3; ++i) {
        const auto& r = ranges[size_t(i)];
        // The index reported here is that of the "from" edit, whichever of the two ends is
        // missing.
        if (r.from.isEmpty() != r.to.isEmpty())
            return RangeError{QStringLiteral("Morate uneti konto od - do"), i};
    }
    // e walks the six edits in focus order: e % 3 picks the range and e < 3 the "from" end. For
    // example, e = 4 is the "to" end of the second range.
    for (int e = 0; e < 6; ++e) {
        const auto& r = ranges[size_t(e % 3)];
        const QString& t = e < 3 ? r.from : r.to;
        for (QChar c : t)
            if (c < u'0' || c > u'9')
                return RangeError{QStringLiteral("Unos konta nije pravilan"), e};
    }
    return std::nullopt;
}

// Picks one of three queries, all returning the same nine columns: the account, four analytic
// columns (null when not per analytic) and the four sums. That lets a single loop read any of
// them, so a column added to one query has to be added to all.
QList<BalanceRow> BrutBilDrelk(db::Database& godina, const BalanceParams& p)
{
    db::Params params;
    // The pieces may be evaluated in any order because values are bound by name, but their places
    // in the text matter: the date condition closes the clause.
    const QString where = kNonZero + rangeCondition(p.ranges, params) + filterCondition(p.filter, params) +
                          dateCondition(p, params);
    QString sql;
    if (p.perAnalytic) {
        sql = QStringLiteral("select s.\"Sifra konta\", s.\"SifProj\", s.\"SifVrstaAnalitike\", s.\"Tabela\", "
                             "s.\"Filteri\", ") +
              kSums +
              QStringLiteral("from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" where ") + where +
              QStringLiteral(" group by 1, 2, 3, 4, 5 order by 1, 2, 3, 4, 5");
    } else if (p.length <= 6) {
        // Every line counts on the chart account of exactly N characters that
        // begins it; lines without such an account are not counted.
        // The lines are grouped by their first N characters first, and only the
        // groups are matched with the chart (not every line).
        params.insert(QStringLiteral("n"), p.length);
        // With n = 3, lines on "2010" and "20155" both fall into group "201", which appears only
        // if the chart has an account "201". A line on "20" keeps the group "20", whose length is
        // not 3, so it is left out.
        sql = QStringLiteral("select a.p, null, null, null, null, a.dugpocetno, a.potrazivanjepocetno, a.dug, a.potra "
                             "from (select substr(s.\"Sifra konta\", 1, :n) as p, ") + kSums +
              QStringLiteral("from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" where ") + where +
              QStringLiteral(" group by 1) a join Konta k on k.\"Konto\" = a.p and length(k.\"Konto\") = :n "
                             "order by a.p");
    } else {
        // There is no join with the chart here, so an account missing from `Konta` still gets its
        // row, with an empty name.
        sql = QStringLiteral("select s.\"Sifra konta\", null, null, null, null, ") + kSums +
              QStringLiteral("from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" where ") + where +
              QStringLiteral(" group by s.\"Sifra konta\" order by s.\"Sifra konta\"");
    }
    // The whole chart is read once into a map, which spares a query for each balance row.
    QHash<QString, QString> names;
    for (const db::Row& r : godina.select(QStringLiteral("select \"Konto\", \"Naziv\" from Konta")))
        names.insert(r.value(0).toString(), r.value(1).toString());
    QList<BalanceRow> rows;
    for (const db::Row& r : godina.select(sql, params)) {
        BalanceRow b;
        b.konto = r.value(0).toString();
        b.naziv = names.value(b.konto);
        b.sifProj = r.value(1).toString();
        b.vrstaAnalitike = r.value(2).toString();
        b.tabela = r.value(3).toString();
        b.filteri = r.value(4).toString();
        b.dugPocetno = money(r.value(5));
        b.potrazivanjePocetno = money(r.value(6));
        b.dug = money(r.value(7));
        b.potra = money(r.value(8));
        rows << b;
    }
    return rows;
}

QString PaddedCode(const QString& konto, bool sixDigits)
{
    // Codes of six or more characters stay as they are, and the test also keeps the fill count
    // positive. "201" becomes "201000".
    if (sixDigits && konto.size() < 6)
        return konto + QString(6 - konto.size(), u'0');
    return konto;
}

QString BrutBilDrelkKomNaz1(const BalanceRow& r, bool sixDigits)
{
    if (r.konto.isEmpty())
        return {};
    // The cut applies to the whole caption: a six-character code and the space leave 23 characters
    // for the name.
    return (PaddedCode(r.konto, sixDigits) + u' ' + r.naziv).left(30);
}

QString BrutBilAnDrelkKomNaz1(const BalanceRow& r, bool sixDigits, const QString& analyticName)
{
    if (r.konto.isEmpty())
        return {};
    const QString k = PaddedCode(r.konto, sixDigits);
    // The account name is shortened first so that the analytic still fits. With a six-character
    // code and a four-character `sifProj`, the text before the analytic name takes up to
    // 6+1+4+1+20+3 = 35 characters, leaving at least 25 of the 60.
    QString t;
    if (!analyticName.isEmpty())
        t = k + u' ' + r.sifProj + u' ' + r.naziv.left(20) + QStringLiteral(" - ") + analyticName;
    else
        t = k + QString(8, u' ') + r.naziv.left(17);
    return t.left(60);
}

QString AccountName(db::Database& godina, const QString& konto)
{
    return godina.scalar(QStringLiteral("select \"Naziv\" from Konta where \"Konto\" = :k"), {{"k", konto}})
        .toString();
}

QList<SeventhGroup> SeventhLevel(db::Database& godina, const QDate& day, int fromLength, bool sixDigits)
{
    // Seven-character accounts with their sums, once for the whole year and
    // once up to the day; the groups and prefixes are built from them.
    struct Sums { Currency dug, pot, dugDay, potDay; };
    // A sorted map, so the accounts are walked in code order.
    QMap<QString, Sums> accounts;
    // The left join keeps lines without a header. Their date is null, so they add nothing to the
    // sums up to the day, yet their account still takes part in the grouping below.
    const auto rows = godina.select(QStringLiteral(
        "select s.\"Sifra konta\", money_sum(s.\"Dug\"), money_sum(s.\"Potrazivanje\"), "
        "money_sum(case when d.\"Datum\" <= :dan then s.\"Dug\" end), "
        "money_sum(case when d.\"Datum\" <= :dan then s.\"Potrazivanje\" end) "
        "from finstavke s left join finglava d on d.\"Record\" = s.\"RecGla\" "
        "where length(s.\"Sifra konta\") = 7 group by s.\"Sifra konta\""), {{"dan", day}});
    for (const db::Row& r : rows)
        accounts.insert(r.value(0).toString(),
                        Sums{money(r.value(1)), money(r.value(2)), money(r.value(3)), money(r.value(4))});
    // Only lines whose header is dated up to the day make an account a row.
    QHash<QString, QString> komNaz;
    for (const db::Row& r : godina.select(QStringLiteral("select \"Konto\", \"Naziv\", \"Tip konta\" from Konta")))
        komNaz.insert(r.value(0).toString(),
                      TFinDM::AccountText(r.value(0).toString(), r.value(1).toString(),
                                          r.value(2).toString() == QLatin1String("sinteticki"), sixDigits, true));
    // The sums alone can't tell an account with no lines up to the day from one whose lines add up
    // to zero, so the dated accounts are collected separately.
    const QSet<QString> dated = [&] {
        QSet<QString> s;
        for (const db::Row& r : godina.select(QStringLiteral(
                 "select distinct s.\"Sifra konta\" from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" "
                 "where length(s.\"Sifra konta\") = 7 and d.\"Datum\" <= :dan"), {{"dan", day}}))
            s.insert(r.value(0).toString());
        return s;
    }();
    QList<SeventhGroup> groups;
    // Every digit makes a group, even one without accounts, so the result always has ten entries.
    // An account whose seventh character is not a digit falls into none.
    for (QString digit : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}) {
        SeventhGroup g;
        g.digit = digit;
        QMap<QString, SeventhGroup::Row> byCode;
        // Reading position 6 relies on the query's condition that codes are exactly seven
        // characters long.
        for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
            if (it.key().at(6) != digit.at(0))
                continue;
            // The group's sums are bounded by the day, as its rows are.
            g.hasLines = true;
            // `hasLines` is already set at this point, so a group whose lines are all dated later
            // counts as having lines, with zero sums.
            g.dug += it->dugDay;
            g.potrazivanje += it->potDay;
            // Prefixes come from every line of the group; the account row
            // itself only from the lines dated up to the day.
            if (dated.contains(it.key()))
                byCode.insert(it.key(), {it.key(), komNaz.value(it.key()), it->dugDay, it->potDay});
            // For "2010011" and `fromLength` 4 the loop adds rows "201001", "20100" and "2010".
            // Starting at 6 keeps it off the account's own row, which would otherwise be counted
            // twice.
            if (fromLength >= 1 && fromLength <= 6) {
                for (int k = 6; k >= fromLength; --k) {
                    const QString pre = it.key().left(k);
                    // Creates the row on first use and adds to it afterwards, so accounts with a
                    // common prefix share one row. The map belongs to one digit, so the same
                    // prefix can appear in several groups with different sums.
                    auto& row = byCode[pre];
                    row.sifraKonta = pre;
                    row.komNaz = komNaz.value(pre);
                    row.dug += it->dugDay;
                    row.potrazivanje += it->potDay;
                }
            }
        }
        // The values come out in key order, which puts a prefix before the longer codes that begin
        // with it.
        g.rows = byCode.values();
        groups << g;
    }
    return groups;
}

namespace {

struct LineSums { Currency dugPoc, potrPoc, dug, pot; };

// The opening sums of every line account (opening-balance vouchers, whatever
// their date) and its turnover sums (the other vouchers, within `turnover`).
QMap<QString, LineSums> accountSums(db::Database& godina, const QString& turnover, const db::Params& params)
{
    // `turnover` is pasted into the SQL text twice, so it must be fixed query text with
    // placeholders, and `params` must hold their values. It limits only the turnover columns; the
    // opening columns ignore it.
    QMap<QString, LineSums> accounts;
    for (const db::Row& r : godina.select(QStringLiteral(
             "select s.\"Sifra konta\", "
             "money_sum(case when d.\"Pocetno_stanje\" = 1 then s.\"Dug\" end), "
             "money_sum(case when d.\"Pocetno_stanje\" = 1 then s.\"Potrazivanje\" end), "
             "money_sum(case when d.\"Pocetno_stanje\" is not 1 and ") + turnover + QStringLiteral(" then s.\"Dug\" end), "
             "money_sum(case when d.\"Pocetno_stanje\" is not 1 and ") + turnover + QStringLiteral(" then s.\"Potrazivanje\" end) "
             "from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" group by s.\"Sifra konta\""),
             params))
        accounts.insert(r.value(0).toString(),
                        LineSums{money(r.value(1)), money(r.value(2)), money(r.value(3)), money(r.value(4))});
    return accounts;
}

// One row per chart account (code, name) with the sums of every line account
// that begins with its code; rows whose four amounts are zero are left out.
// markBold: a summary account (the first line account under it is not its
// own code) prints bold. In the order of the padded codes; a short summary
// code stays before the account made of it and zeros.
QList<LevelRow> levelRows(const QMap<QString, LineSums>& accounts, const QList<db::Row>& chart, bool markBold)
{
    QList<LevelRow> out;
    for (const db::Row& r : chart) {
        const QString code = r.value(0).toString();
        // Every string begins with the empty string, so an empty chart code would collect the sums
        // of all accounts.
        if (code.isEmpty())
            continue;
        LevelRow l;
        l.naziv = r.value(1).toString();
        l.level = int(code.size());
        bool first = true;
        // In a sorted map the keys that share a prefix lie next to each other. For code "20" among
        // "199", "20", "2010", "204" and "21", the walk starts at "20" and stops at "21".
        for (auto it = accounts.lowerBound(code); it != accounts.cend() && it.key().startsWith(code); ++it) {
            // The first match is the smallest key, so it equals the code exactly when the account
            // has lines of its own; then the row is not bold, even if longer accounts follow.
            if (first && markBold)
                l.bold = it.key() != code;
            first = false;
            l.dugPoc += it->dugPoc;
            l.potrPoc += it->potrPoc;
            l.dug += it->dug;
            l.potrazivanje += it->pot;
        }
        // Debit and credit are tested separately, so an account whose two sides balance out stays
        // in the list.
        if (l.dug.isZero() && l.potrazivanje.isZero() && l.dugPoc.isZero() && l.potrPoc.isZero())
            continue;
        l.konto = PaddedCode(code, true);
        out << l;
    }
    // Padding can make two codes equal: "20" and "200000" both print as "200000". The level, taken
    // before padding, then puts the shorter one (2) ahead of the longer (6).
    std::stable_sort(out.begin(), out.end(), [](const LevelRow& a, const LevelRow& b) {
        if (a.konto != b.konto)
            return a.konto < b.konto;
        return a.level < b.level;
    });
    return out;
}

} // namespace

QList<LevelRow> AllLevels(db::Database& godina, const QDate& day, int length)
{
    // One pass over the journal: the opening and turnover sums of every line
    // account; each chart row then sums the accounts that begin with its code.
    const QMap<QString, LineSums> accounts =
        accountSums(godina, QStringLiteral("d.\"Datum\" <= :dan"), {{"dan", day}});
    // Below 1 the condition is left out together with its value, so the query never mentions a
    // placeholder that isn't bound.
    const QString lengthCond = length >= 1 ? QStringLiteral(" where length(\"Konto\") between 1 and :n") : QString();
    const QList<db::Row> chart = godina.select(QStringLiteral("select \"Konto\", \"Naziv\" from Konta") + lengthCond +
                                                   QStringLiteral(" order by \"Konto\""),
                                               length >= 1 ? db::Params{{"n", length}} : db::Params{});
    return levelRows(accounts, chart, true);
}

QList<LevelRow> AccountReport(db::Database& godina, const QStringList& marked, const QDate& from, const QDate& to)
{
    // Without marked codes the joined condition would be an empty pair of parentheses, which is
    // not valid SQL.
    if (marked.isEmpty())
        return {};
    // The chart accounts that are marked or begin with a marked code, each once.
    db::Params params;
    QStringList conds;
    for (int i = 0; i < marked.size(); ++i) {
        const QString k = QStringLiteral("k%1").arg(i);
        // Compares the leading characters literally, so a marked code can't act as a pattern as it
        // could with "like". With "20" and "201" both marked, "2011" meets two conditions but is
        // still one chart row.
        conds << QStringLiteral("substr(\"Konto\", 1, length(:%1)) = :%1").arg(k);
        params.insert(k, marked[i]);
    }
    const QList<db::Row> chart = godina.select(QStringLiteral("select \"Konto\", \"Naziv\" from Konta where (") +
                                                   conds.join(QStringLiteral(" or ")) +
                                                   QStringLiteral(") order by \"Konto\""),
                                               params);
    // The end date is exclusive here, unlike in the card queries: to cover March, pass 1 April as
    // `to`.
    const QMap<QString, LineSums> accounts = accountSums(
        godina, QStringLiteral("d.\"Datum\" >= :od and d.\"Datum\" < :do"), {{"od", from}, {"do", to}});
    // A chart account and the longer accounts beneath it can both be rows, and the shorter one
    // already includes their sums. Adding up all rows would count lines more than once.
    return levelRows(accounts, chart, false);
}

// The kind is compared with exact text, and the letter in front shows which branch was taken. A
// customer line with partner "12", name "Pera" and text "uplata" gives "K | 12 Pera | uplata".
QString CardDescription(const QString& vrstaStavke, const QString& sifraPartnera, const QString& nazivPartnera,
                        const QString& sifProj, const QString& nazProj, const QString& opis)
{
    if (vrstaStavke == QStringLiteral("Finansijska"))
        return opis;
    if (vrstaStavke == QStringLiteral("Knjiženje kupaca"))
        return QStringLiteral("K | ") + sifraPartnera + u' ' + nazivPartnera + QStringLiteral(" | ") + opis;
    if (vrstaStavke == QStringLiteral("Ostale analitike"))
        return QStringLiteral("A | ") + sifProj + u' ' + nazProj + QStringLiteral(" | ") + opis;
    // Any kind not matched above ends here, including an empty one.
    return QStringLiteral("D | ") + sifraPartnera + u' ' + nazivPartnera + QStringLiteral(" | ") + opis;
}

namespace {

// " and" the voucher's date from `from` to `to`, both included, for the ends that are valid.
void period(QString& where, db::Params& params, const QDate& from, const QDate& to)
{
    // The text starts with " and", so the query must already have a condition before it. It takes
    // the placeholder names "od" and "do".
    if (from.isValid()) {
        where += QStringLiteral(" and d.\"Datum\" >= :od");
        params.insert(QStringLiteral("od"), from);
    }
    if (to.isValid()) {
        where += QStringLiteral(" and d.\"Datum\" <= :do");
        params.insert(QStringLiteral("do"), to);
    }
}

// The card's lines of one account, restricted further by `extra` (" and ..."
// with its own bound values).
QList<CardLine> cardLines(db::Database& godina, const QString& konto, const QDate& from, const QDate& to,
                          const CardNames& names, const QString& extra, const db::Params& extraParams)
{
    db::Params params{{"konto", konto}};
    // Inserting under an existing name replaces its value, so the extra values must not use
    // "konto", "od" or "do".
    for (auto it = extraParams.constBegin(); it != extraParams.constEnd(); ++it)
        params.insert(it.key(), it.value());
    QString where = extra;
    period(where, params, from, to);
    // The order decides the running balance. The two record numbers at the end settle ties, so
    // that repeated calls on the same data give the same balances.
    const auto rows = godina.select(QStringLiteral(
        "select d.\"Datum\", d.\"Broj knjizenja\", d.\"Broj\", d.\"Sifra dokumenta\", s.\"Vrsta stavke\", "
        "s.\"Sifra partnera\", s.\"SifProj\", s.\"Opis\", s.\"Dug\", s.\"Potrazivanje\", s.\"Datum_Stari\" "
        "from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" "
        "where s.\"Sifra konta\" = :konto and (s.\"Dug\" <> 0 or s.\"Potrazivanje\" <> 0)") + where +
        QStringLiteral(" order by d.\"Datum\", d.\"Broj knjizenja\", d.\"Record\", s.\"Record\""), params);
    QList<CardLine> out;
    out.reserve(rows.size());
    // Starts at zero for each call: lines before `from` are not carried in. A debit of 100
    // followed by a credit of 30 gives balances of 100 and 70.
    Currency saldo;
    for (const db::Row& r : rows) {
        CardLine c;
        c.datum = dateOf(r.value(0));
        c.brojKnjizenja = r.value(1).toLongLong();
        c.broj = r.value(2).toLongLong();
        c.sifraDokumenta = r.value(3).toString();
        c.vrstaStavke = r.value(4).toString();
        c.sifraPartnera = r.value(5).toString();
        c.sifProj = r.value(6).toString();
        c.opis = r.value(7).toString();
        c.dug = money(r.value(8));
        c.potrazivanje = money(r.value(9));
        c.datumStari = dateOf(r.value(10));
        // An unset function is tested before the call, because calling an empty `std::function`
        // throws.
        if (names.documentKind && !c.sifraDokumenta.isEmpty())
            c.dokument = names.documentKind(c.sifraDokumenta);
        saldo += c.dug - c.potrazivanje;
        c.saldo = saldo;
        const QString np = names.partner && !c.sifraPartnera.isEmpty() ? names.partner(c.sifraPartnera) : QString();
        const QString nj = names.project && !c.sifProj.isEmpty() ? names.project(c.sifProj) : QString();
        // Only the printed description is cut to 250 characters, prefix and names included; `opis`
        // keeps the full text.
        c.opis1 = CardDescription(c.vrstaStavke, c.sifraPartnera, np, c.sifProj, nj, c.opis).left(250);
        out << c;
    }
    return out;
}

} // namespace

QList<CardLine> KarGlKnji(db::Database& godina, const QString& konto, const QDate& from, const QDate& to,
                          const CardNames& names, const CardFilter& filter)
{
    db::Params params;
    QString where = filterCondition(filter.financing, params);
    // A null kind and an empty one both count as carrying no analytics.
    if (filter.bezAnalitika)
        where += QStringLiteral("coalesce(s.\"SifVrstaAnalitike\", '') = '' and ");
    // Moves the "and" from the end to the front, as `cardLines` expects: "(x) and " becomes " and
    // (x)". Without filters the text stays empty and nothing is cut.
    if (!where.isEmpty())
        where = QStringLiteral(" and ") + where.chopped(5);
    return cardLines(godina, konto, from, to, names, where, params);
}

QList<CardLine> KarGlKnjiAnalytic(db::Database& godina, const QString& konto, const QString& sifProj,
                                  const QString& vrsta, const QDate& from, const QDate& to, const CardNames& names)
{
    return cardLines(godina, konto, from, to, names,
                     QStringLiteral(" and s.\"SifProj\" = :proj and s.\"SifVrstaAnalitike\" = :vrsta"),
                     {{"proj", sifProj}, {"vrsta", vrsta}});
}

QList<AnalyticSum> KarGlKnjiSum(db::Database& godina, const QString& konto, const QDate& from, const QDate& to,
                                const std::function<void(AnalyticSum&)>& names)
{
    db::Params params{{"konto", konto}};
    QString where;
    period(where, params, from, to);
    QList<AnalyticSum> out;
    // Null and empty kinds fall into the same group. Zero lines are not filtered out here, so a
    // row may have both sums at zero.
    for (const db::Row& r : godina.select(QStringLiteral(
             "select coalesce(s.\"SifVrstaAnalitike\", ''), s.\"SifProj\", money_sum(s.\"Dug\"), "
             "money_sum(s.\"Potrazivanje\") from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" "
             "where s.\"Sifra konta\" = :konto and coalesce(s.\"SifProj\", '') <> ''") + where +
             QStringLiteral(" group by 1, 2 order by 1, 2"), params)) {
        AnalyticSum a;
        a.vrsta = r.value(0).toString();
        a.sifProj = r.value(1).toString();
        a.dug = money(r.value(2));
        a.potrazivanje = money(r.value(3));
        // Runs once the codes and sums are set, so the callback can look the names up by `vrsta`
        // and `sifProj`.
        if (names)
            names(a);
        out << a;
    }
    return out;
}

QStringList CardAccounts(db::Database& godina, const std::array<AccountRange, 3>& ranges)
{
    db::Params params;
    // The range condition refers to the alias "s", so it has to stand inside the subquery. It
    // still limits the chart accounts, because the line's code must equal the chart's.
    const QString where = rangeCondition(ranges, params);
    QStringList out;
    // "exists" lists an account once however many lines it has. A code used in lines but absent
    // from the chart is not listed.
    for (const db::Row& r : godina.select(QStringLiteral(
             "select k.\"Konto\" from Konta k where exists (select 1 from finstavke s "
             "where s.\"Sifra konta\" = k.\"Konto\" and ") + where +
             QStringLiteral("(s.\"Dug\" <> 0 or s.\"Potrazivanje\" <> 0)) order by k.\"Konto\""), params))
        out << r.value(0).toString();
    return out;
}

} // namespace ledger
