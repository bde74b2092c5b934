/*
 * Prints the journal lines of a period grouped by account, with a running balance, a sum per
 * account and a grand total. KartKumAccounts reads the chart and the journal into a list of
 * accounts, each holding its lines in print order. KartKumReport takes that list over, flattens it
 * through LineSource into index pairs and defines the bands whose beforePrint handlers turn a pair
 * back into an account and a line. The handlers share one State, so the totals depend on the bands
 * running in print order: title, account header, lines, account sum, summary.
 */
#include "ledger/KartKum.h"

#include <QHash>
#include "ledger/FinDM.h"
#include "ledger/RowValues.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace ledger {

using namespace report;

namespace {

QString amount(Currency c) { return core::formatMoney(c); }

// One row per card line: the account's index ("a") and the line's ("l").
class LineSource : public DataSource {
public:
    explicit LineSource(std::shared_ptr<const QList<KartKumAccount>> accounts) : m_accounts(std::move(accounts))
    {
        // Flattens the accounts in order, then the lines in each: accounts with 2 and 3 lines give
        // (0,0), (0,1), (1,0), (1,1), (1,2). An account without lines gives no row, so neither its
        // header nor its sum is driven by one.
        for (int a = 0; a < m_accounts->size(); ++a)
            for (int l = 0; l < m_accounts->at(a).lines.size(); ++l)
                m_rows.push_back({a, l});
    }
    int count() const override { return int(m_rows.size()); }
    QVariant value(int row, const QString& field) const override
    {
        // An out-of-range row yields an invalid QVariant, whose toInt() is 0. The band handlers
        // therefore test the list for emptiness before they index it with that value.
        if (row < 0 || row >= count())
            return {};
        if (field == QLatin1String("a"))
            return m_rows[size_t(row)].first;
        if (field == QLatin1String("l"))
            return m_rows[size_t(row)].second;
        return {};
    }
private:
    std::shared_ptr<const QList<KartKumAccount>> m_accounts;
    std::vector<std::pair<int, int>> m_rows;
};

} // namespace

// The period is half-open: from is included and end is not. For January, pass 1 January and 1
// February; passing 31 January would drop the lines of that day.
QList<KartKumAccount> KartKumAccounts(db::Database& godina, const QDate& from, const QDate& end, bool sixDigits)
{
    // Caption of each account by its code, built in one read of the chart so that the row loop
    // below needs only a hash lookup, not a query per account.
    QHash<QString, QString> komNaz;
    for (const db::Row& r : godina.select(QStringLiteral("select \"Konto\", \"Naziv\", \"Tip konta\" from Konta")))
        komNaz.insert(r.value(0).toString(),
                      TFinDM::AccountText(r.value(0).toString(), r.value(1).toString(),
                                          r.value(2).toString() == QLatin1String("sinteticki"), sixDigits, false));
    QList<KartKumAccount> out;
    // The vouchers of the period first, each with its lines through their index, then
    // one sort: walking the lines in account order instead would fetch each line and its
    // voucher at random.
    const auto rows = godina.select(QStringLiteral(
        "select s.\"Sifra konta\", d.\"Datum\", d.\"Broj knjizenja\", d.\"Broj\", d.\"Sifra dokumenta\", s.\"Opis\", "
        "s.\"Dug\", s.\"Potrazivanje\" "
        "from finglava d cross join finstavke s on d.\"Record\" = s.\"RecGla\" "
        "where d.\"Datum\" >= :od and d.\"Datum\" < :do and s.\"Sifra konta\" is not null "
        "and (s.\"Dug\" <> 0 or s.\"Potrazivanje\" <> 0) "
        "order by s.\"Sifra konta\", d.\"Datum\", d.\"Broj knjizenja\", d.\"Record\", s.\"Record\""),
        {{"od", from}, {"do", end}});
    // Dates and document kinds repeat: each is read once and shared by its lines.
    QHash<QString, QDate> dates;
    QHash<QString, QString> kinds;
    // A new account starts whenever the code differs from the last one stored. This relies on the
    // query sorting by account first; in another order one account would be split into several
    // groups, each with its own balance.
    for (const db::Row& r : rows) {
        const QString konto = r.value(0).toString();
        // An account missing from the chart has no code-and-name text: its
        // header is empty, as the chart lookup leaves it; the group's sum line
        // still names its code.
        if (out.isEmpty() || out.last().konto != konto)
            out.push_back({konto, komNaz.value(konto), {}});
        KartKumLine l;
        const QString datum = r.value(1).toString();
        auto d = dates.constFind(datum);
        // The key is the text of the date, so dateOf runs once per distinct date, however many
        // lines carry it.
        if (d == dates.cend())
            d = dates.insert(datum, dateOf(r.value(1)));
        l.datum = *d;
        l.brojKnjizenja = r.value(2).toLongLong();
        l.broj = r.value(3).toLongLong();
        const QString kind = r.value(4).toString();
        auto k = kinds.constFind(kind);
        // The map holds each kind under itself. QString shares its characters between copies, so
        // all lines of one kind point to a single buffer instead of one per row.
        if (k == kinds.cend())
            k = kinds.insert(kind, kind);
        l.sifraDokumenta = *k;
        l.opis = r.value(5).toString();
        // A null amount reads as 0 here. The query lets such a line through when its other amount
        // is not zero. Both are converted to Currency before anything is added up.
        l.dug = Currency::fromDouble(r.value(6).toDouble());
        l.potrazivanje = Currency::fromDouble(r.value(7).toDouble());
        out.last().lines.push_back(std::move(l));
    }
    return out;
}

// Joins the three parts with hyphens: 12, 3 and "AB" give "12-3-AB".
QString KartKumLine::sifraNaloga() const
{
    return QString::number(brojKnjizenja) + u'-' + QString::number(broj) + u'-' + sifraDokumenta;
}

// The list is moved into shared ownership because the source and the handlers use it after this
// function has returned.
KartKumLayout KartKumReport(QList<KartKumAccount> accounts, const FirmBlock& firm, const KartKumOptions& o)
{
    auto data = std::make_shared<const QList<KartKumAccount>>(std::move(accounts));
    KartKumLayout kl;
    kl.data = std::make_unique<LineSource>(data);
    kl.report = std::make_unique<Report>(QStringLiteral("KartKum"));
    Report& r = *kl.report;
    // The report keeps a plain pointer to the source owned by kl.data, so the source must live as
    // long as the report is laid out. Moving the KartKumLayout is harmless, since the source
    // itself stays where it is on the heap.
    r.data = kl.data.get();
    landscape(r);
    r.title = o.title;
    const double width = pageWidth(r);

    // The running balance of the account, its sums and the grand totals, all from the lines
    // as they print; the title band zeroes them, so printing again starts afresh.
    struct State { Currency saldo, groupDug, groupPot, dug, pot; };
    // Each handler copies this pointer, not the State, so what the detail band adds is what the
    // sum bands read.
    auto st = std::make_shared<State>();

    Band title = titleBand(firm, o.title, 108, width);
    title.add(label(QStringLiteral("od datuma:")).at(0, 88, 60, 14).font(8));
    title.add(label(o.from.isValid() ? core::formatDate(o.from) : QString()).at(66, 88, 80, 14).font(8)
                  .named(QStringLiteral("Od")));
    title.add(label(QStringLiteral("do:")).at(150, 88, 30, 14).font(8));
    title.add(label(o.to.isValid() ? core::formatDate(o.to) : QString()).at(180, 88, 80, 14).font(8)
                  .named(QStringLiteral("Do")));
    title.beforePrint = [st](Context&) { *st = State(); return true; };
    r.add(std::move(title));

    // Left edges and widths of the six columns, used by the headings, the lines and the sums alike
    // so that amounts stay under their captions. Columns from index 3 on are amounts and align
    // right.
    const double xs[] = {0, 150, 230, 640, 740, 840};
    const double ws[] = {148, 78, 408, 98, 98, 98};
    Band ch = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 20);
    const char* caps[] = {"Šifra naloga:", "Datum:", "Opis", "Duguje:", "Potražuje:", "Saldo:"};
    for (int i = 0; i < 6; ++i) {
        Element e = label(QString::fromUtf8(caps[i])).at(xs[i], 2, ws[i], 14).font(8, true);
        if (i >= 3)
            e.right();
        ch.add(e);
    }
    ch.add(hline().at(0, 18, width, 1));
    r.add(std::move(ch));

    Band gh = band(BandKind::GroupHeader, QStringLiteral("Konto"), 20);
    // Groups by the account's index, a field LineSource supplies, and names the footer band;
    // "Suma" must match the name given to that band below.
    gh.groupField = QStringLiteral("a");
    gh.footer = QStringLiteral("Suma");
    gh.keepTogether = true;
    gh.add(label(QString()).at(0, 3, width, 14).font(9, true).named(QStringLiteral("KomNaz")));
    gh.beforePrint = [data, st](Context& c) {
        if (data->isEmpty())
            return false;
        c.band()->element(QStringLiteral("KomNaz"))->text = data->at(c.value(QStringLiteral("a")).toInt()).komNaz;
        // Only the account's own figures restart here; dug and pot run on to the summary.
        st->saldo = Currency();
        st->groupDug = Currency();
        st->groupPot = Currency();
        return true;
    };
    r.add(std::move(gh));

    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 16);
    const char* names[] = {"SifraNaloga", "Datum", "Opis", "Dug", "Potrazivanje", "Saldo"};
    for (int i = 0; i < 6; ++i) {
        Element e = label(QString()).at(xs[i], 1, ws[i], 14).font(8).named(QString::fromLatin1(names[i]));
        if (i >= 3)
            e.right();
        d.add(e);
    }
    d.beforePrint = [data, st](Context& c) {
        if (data->isEmpty())
            return false;             // a period without lines prints no row
        const KartKumLine& l = data->at(c.value(QStringLiteral("a")).toInt()).lines.at(c.value(QStringLiteral("l")).toInt());
        // Debit raises the balance and credit lowers it: 100 debit, then 30 credit, prints 100 and
        // then 70. The figures advance as a side effect of printing, so this handler has to run
        // once per line and in order.
        st->saldo += l.dug - l.potrazivanje;
        st->groupDug += l.dug;
        st->groupPot += l.potrazivanje;
        st->dug += l.dug;
        st->pot += l.potrazivanje;
        Band& b = *c.band();
        b.element(QStringLiteral("SifraNaloga"))->text = l.sifraNaloga();
        b.element(QStringLiteral("Datum"))->text = l.datum.isValid() ? core::formatDate(l.datum) : QString();
        b.element(QStringLiteral("Opis"))->text = l.opis;
        b.element(QStringLiteral("Dug"))->text = amount(l.dug);
        b.element(QStringLiteral("Potrazivanje"))->text = amount(l.potrazivanje);
        b.element(QStringLiteral("Saldo"))->text = amount(st->saldo);
        return true;
    };
    r.add(std::move(d));

    Band gf = band(BandKind::GroupFooter, QStringLiteral("Suma"), 24);
    gf.add(hline().at(xs[3], 1, width - xs[3], 1));
    // The text spans the first three columns, 640 wide less a gap of 10, which leaves room for the
    // account code before the debit sum.
    gf.add(label(QString()).at(0, 4, xs[3] - 10, 14).font(8, true).named(QStringLiteral("SumaText")));
    gf.add(label(QString()).at(xs[3], 4, ws[3], 14).font(8, true).right().named(QStringLiteral("SumaDug")));
    gf.add(label(QString()).at(xs[4], 4, ws[4], 14).font(8, true).right().named(QStringLiteral("SumaPot")));
    gf.beforePrint = [data, st](Context& c) {
        if (data->isEmpty())
            return false;
        Band& b = *c.band();
        b.element(QStringLiteral("SumaText"))->text = QStringLiteral("Suma: Ekonomska klasifikacija <") +
                                                      data->at(c.value(QStringLiteral("a")).toInt()).konto +
                                                      QStringLiteral("> :");
        b.element(QStringLiteral("SumaDug"))->text = amount(st->groupDug);
        b.element(QStringLiteral("SumaPot"))->text = amount(st->groupPot);
        return true;
    };
    r.add(std::move(gf));

    Band s = band(BandKind::Summary, QStringLiteral("Summary"), 26);
    s.add(hline().at(0, 1, width, 1));
    s.add(label(QStringLiteral("Ukupno:")).at(xs[2], 6, ws[2], 14).font(9, true));
    s.add(label(QString()).at(xs[3], 6, ws[3], 14).font(8, true).right().named(QStringLiteral("UkupnoDug")));
    s.add(label(QString()).at(xs[4], 6, ws[4], 14).font(8, true).right().named(QStringLiteral("UkupnoPot")));
    // Needs no test for an empty list, as it reads only the totals; without lines they are still
    // the zeros set by the title band.
    s.beforePrint = [st](Context& c) {
        c.band()->element(QStringLiteral("UkupnoDug"))->text = amount(st->dug);
        c.band()->element(QStringLiteral("UkupnoPot"))->text = amount(st->pot);
        return true;
    };
    r.add(std::move(s));
    r.add(pageFooter(firm, width));
    return kl;
}

} // namespace ledger
