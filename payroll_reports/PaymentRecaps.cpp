/*
 * Turns the stored payroll rows of one run into payment lists and lays them out as printable
 * reports. The net and tax queries share `rowsOf` for joins, filters and bound values, and put
 * their own key columns and amount term in front of it. Their result is a `PaymentForm` whose
 * amounts are already rounded for print, so the lines and the total agree on paper. A layout
 * method then picks columns by the form's grouping and hands them to `layOutForm`. The
 * unpaid-leave recap takes a shorter path: one aggregate row, printed as fixed labels.
 */
#include "payroll_reports/PaymentRecaps.h"

#include "hr/HrData.h"
#include "payroll_reports/Recap.h"
#include "platform/core/Locale.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Currency;
using namespace report;

namespace {

// Literals with letters such as š, ž or ć go through here, so the source must stay in UTF-8.
QString u(const char* s) { return QString::fromUtf8(s); }

// The run's rows of the permanent staff, with their employee `z` and work unit
// `r`; the part only where `withPart`. Every value bound.
QString rowsOf(const PaymentRun& run, bool withPart, db::Params& p)
{
    // The inner join drops a payroll row without an employee; the left join keeps an employee
    // whose work unit has no `RadJed` row, with `r."Naziv"` null.
    QString sql = QStringLiteral(" from ObraunStal s join Zaposleni z on s.\"Sif zaposlenog\" = z.\"Sifra\" "
                                 "left join RadJed r on r.\"Sifra\" = z.\"Sifra radne jedinice\" "
                                 "where z.\"Status\" = :st and s.\"Mesec\" = :m and s.\"Godina\" = :g");
    // Fills the caller's `p` as a side effect, so this must run before the select is executed. The
    // names `st`, `m`, `g` and `d` are taken here; callers that add conditions use others (`b`,
    // `n`, `rj`).
    p.insert(QStringLiteral("st"), u(hr::kPermanent));
    p.insert(QStringLiteral("m"), run.month);
    p.insert(QStringLiteral("g"), run.year);
    if (withPart) {
        sql += QStringLiteral(" and s.\"Deo\" = :d");
        p.insert(QStringLiteral("d"), run.part);
    }
    return sql;
}

// The part-amount rule of the stored split: what is paid for the run of a
// row's net `x`. The second part of a split month pays the closing rows' full
// month less the first part (over both parts); the first part its own rows;
// a month in one run its closing rows.
struct PartAmount {
    // SQL expression for one row, not yet summed; it refers to the alias `s` from `rowsOf`.
    QString term;
    // Whether `rowsOf` must filter on `"Deo"`. It has to match `term`: a term that nets one part
    // against the other needs the rows of both parts.
    bool withPart = false;
    bool perEmployee = false;   // the specification sums the employee's rows
};
PartAmount partAmount(const PaymentRun& run)
{
    // `i` works as a switch inside the arithmetic, which spares a CASE in the SQL: the three
    // formulas below turn its values 0 and 1 into a sign or a filter.
    const QString x = run.budget ? QStringLiteral("s.\"Budzet_Neto_cur\"") : QStringLiteral("s.\"Sopst_Neto_cur\"");
    const QString i = QStringLiteral("s.\"Int1DeoAkontacija\"");
    // The factor is 1 for `i` = 1 and -1 for `i` = 0. An employee with a closing row of 50000 and
    // a first-part row of 20000 gets 50000 - 20000 = 30000, which is right only once both rows are
    // summed, hence no part filter and `perEmployee`.
    if (run.part == 2 && run.st == 2)
        return {QStringLiteral("%1 * ((2 * %2) - 1)").arg(x, i), false, true};
    // With `i` = 0 the factor is 1, so the row counts in full. The part filter is needed here, or
    // the other part's rows would be added.
    if (run.st != 1)
        return {QStringLiteral("%1 * (%2 + 1)").arg(x, i), true, false};
    // With `i` = 0 the row yields zero instead of being filtered out, so it still reaches the
    // result set and can make a line of 0.
    return {QStringLiteral("%1 * %2").arg(x, i), false, false};
}

// The legacy own-sources net of a row: its own salary less the own shares of
// its tax and contributions.
QString legacyOwnNet()
{
    // The five-argument `arg` fills the placeholders in one pass, so text inside an inserted
    // formula is not scanned again. The outer parentheses matter: `legacyNet` subtracts this whole
    // expression.
    return QStringLiteral("(%1 - %2 - %3 - %4 - %5)")
        .arg(LegacyOwnSalary(), LegacyOwnShareOf("Zdrav"), LegacyOwnShareOf("Zapo"), LegacyOwnShareOf("23"),
             LegacyOwnShareOf("PIO"));
}
QString legacyNet(bool budget)
{
    // The budget net is what remains after the own net, so the two sources together always give
    // `"25" - "261" - "Sin"` for a row.
    return budget ? QStringLiteral("(s.\"25\" - s.\"261\" - s.\"Sin\" - %1)").arg(legacyOwnNet()) : legacyOwnNet();
}

// An amount as the line prints it: to the hundredth (ties to even, as the
// running total takes it), or to the dinar as the whole-amount mask shows it.
Currency shown(const QVariant& v, bool wholeDinars)
{
    // A null sum converts to 0.0 and prints as zero. With `wholeDinars`, 1234.50 becomes 1235;
    // without it, 0.125 becomes 0.12.
    const Currency c = Currency::fromDouble(v.toDouble());
    return wholeDinars ? core::RoundHalfUp(c, 0) : core::RoundTo(c, -2);
}

PaymentForm head(const PaymentRun& run)
{
    // `title` and `account` stay empty here, yet `layOutForm` prints both, so they have to be set
    // on the form before it is laid out.
    PaymentForm f;
    f.period = RecapPeriod(run.monthName, run.year, run.part, false);
    return f;
}

// Calling an empty `std::function` throws, so a lookup that was not supplied gives an empty text
// instead.
QString call(const CodeLookup& f, const QString& code) { return f ? f(code) : QString(); }

} // namespace

// Adds the rounded line amounts, not the raw sums. In whole dinars two lines of 100.50 print as
// 101 each and total 202, where rounding the raw sum would print 201 under them.
Currency PaymentForm::total() const
{
    Currency t;
    for (const PaymentLine& l : lines)
        t += l.amount;
    return t;
}

// For cash the bank name is ignored even when the employee also has a bank code.
QString PaymentWayName(const QString& mode, const QString& bankName)
{
    return mode == u(hr::kCash) ? QStringLiteral("Blagajna") : bankName;
}

// One grouped query gives one line per key combination. All three groupings select four key
// columns, with blanks for the unused ones, so the amount stays at index 4 and the positional
// GROUP BY and ORDER BY serve them all.
PaymentForm NetByPaymentMethod(db::Database& firma, const PaymentRun& run, PaymentGrouping g, bool legacy,
                               const PaymentLookups& look)
{
    PaymentForm f = head(run);
    f.grouping = g;
    // whole amounts where an own-sources percentage is present: legacy always,
    // the stored split by work units
    f.wholeDinars = (legacy || g != PaymentGrouping::Whole) && OwnSourcesPresent(firma, run.year, run.month, run.part);
    // The legacy term is taken from the run's own part in every case; the netting of a second part
    // against the first applies to the stored split only.
    const PartAmount a = legacy ? PartAmount{legacyNet(run.budget), true, false} : partAmount(run);
    QString keys;
    switch (g) {
    case PaymentGrouping::Whole: keys = QStringLiteral("'', '', z.\"Sifra banke\", z.\"Nacin isplate\""); break;
    case PaymentGrouping::BankAndUnit:
        keys = QStringLiteral("z.\"Sifra radne jedinice\", r.\"Naziv\", z.\"Sifra banke\", z.\"Nacin isplate\"");
        break;
    case PaymentGrouping::Unit: keys = QStringLiteral("z.\"Sifra radne jedinice\", r.\"Naziv\", '', ''"); break;
    }
    db::Params p;
    // `rowsOf` fills `p` while the text is being built, so `p` is complete by the time `select`
    // runs. The order is work unit, then payment mode, then bank, which keeps cash and bank lines
    // of a unit apart.
    const QString sql = QStringLiteral("select %1, money_sum(%2)").arg(keys, a.term) + rowsOf(run, a.withPart, p)
                        + QStringLiteral(" group by 1, 2, 3, 4 order by 1, 4, 3");
    for (const db::Row& r : firma.select(sql, p)) {
        PaymentLine l;
        l.unit = r.value(0).toString();
        l.unitName = r.value(1).toString();
        l.code = r.value(2).toString();
        l.mode = r.value(3).toString();
        // Per work unit the bank and mode columns are blank constants, so there is nothing to look
        // up and `name` and `account` stay empty.
        if (g != PaymentGrouping::Unit) {
            l.name = PaymentWayName(l.mode, call(look.bankName, l.code));
            l.account = call(look.bankAccount, l.code);
        }
        // Rounding comes after `money_sum`, once per printed line, so the employees' fractions
        // inside a group are not lost.
        l.amount = shown(r.value(4), f.wholeDinars);
        f.lines.push_back(l);
    }
    return f;
}

// Lists employees instead of groups. Normally each payroll row makes a line; for the second part
// of a split month the employee's rows are first summed into one. `wholeDinars` keeps its default
// of false, in step with the rounding to the hundredth below.
PaymentForm NetSpecification(db::Database& firma, const PaymentRun& run, const QString& bank, const QString& mode,
                             const std::optional<QString>& unit, bool legacy, const PaymentLookups& look)
{
    PaymentForm f = head(run);
    f.bankName = PaymentWayName(mode, call(look.bankName, bank));
    f.bankAccount = call(look.bankAccount, bank);
    QString amount;
    bool withPart = true, perEmployee = false;
    if (legacy) {
        // Takes the budget part out of an amount that includes the percentage `"7a"` on top. With
        // `"27"` = 50000 and `"7a"` = 25 the factor is 100 / 125 = 0.8: budget 40000, own sources
        // 10000. The literal `100.0` keeps the division fractional when the column is an integer.
        const QString budgetPart = QStringLiteral("s.\"27\" * (100.0 / (100 + s.\"7a\"))");
        amount = run.budget ? budgetPart : QStringLiteral("s.\"27\" - ") + budgetPart;
    } else {
        const PartAmount a = partAmount(run);
        // Summing and grouping go together: `perEmployee` decides both this aggregate and the
        // GROUP BY further down, and changing one alone makes the statement invalid.
        amount = a.perEmployee ? QStringLiteral("money_sum(%1)").arg(a.term) : a.term;
        withPart = a.withPart;
        perEmployee = a.perEmployee;
    }
    db::Params p;
    // An empty or null `"Partija"` falls back to the current account. The bank and mode filters
    // turn null into an empty text just as `BankModes` does, so a pair picked there with a blank
    // bank or mode finds its employees again; a plain `=` would never match null.
    QString sql = QStringLiteral("select z.\"Sifra\", coalesce(nullif(z.\"Partija\", ''), z.\"Tekuci racun\"), %1")
                      .arg(amount)
                  + rowsOf(run, withPart, p)
                  + QStringLiteral(" and coalesce(z.\"Sifra banke\", '') = :b and coalesce(z.\"Nacin isplate\", '') = :n");
    p.insert(QStringLiteral("b"), bank);
    p.insert(QStringLiteral("n"), mode);
    // No value means all work units, while an empty string is bound as a real code.
    if (unit) {
        sql += QStringLiteral(" and z.\"Sifra radne jedinice\" = :rj");
        p.insert(QStringLiteral("rj"), *unit);
    }
    // Year and month are fixed by the WHERE clause, so they do not split the groups. Ungrouped
    // rows are ordered by part and record as well, which keeps an employee's several rows in a
    // stable order.
    sql += perEmployee ? QStringLiteral(" group by z.\"Sifra\", s.\"Godina\", s.\"Mesec\" order by z.\"Sifra\"")
                       : QStringLiteral(" order by z.\"Sifra\", s.\"Deo\", s.\"Record\"");
    for (const db::Row& r : firma.select(sql, p)) {
        PaymentLine l;
        l.code = r.value(0).toString();
        l.name = call(look.employeeName, l.code);
        l.account = r.value(1).toString();
        l.amount = shown(r.value(2), false);
        f.lines.push_back(l);
    }
    return f;
}

// Reads the staff table alone, without regard to a run, so a pair offered here can still give a
// specification with no lines. GROUP BY serves as DISTINCT and merges null with empty codes
// through the `coalesce`.
std::vector<BankMode> BankModes(db::Database& firma, const std::optional<QString>& unit)
{
    db::Params p{{QStringLiteral("st"), u(hr::kPermanent)}};
    QString sql = QStringLiteral("select coalesce(\"Sifra banke\", ''), coalesce(\"Nacin isplate\", '') from Zaposleni "
                                 "where \"Status\" = :st");
    if (unit) {
        sql += QStringLiteral(" and \"Sifra radne jedinice\" = :rj");
        p.insert(QStringLiteral("rj"), *unit);
    }
    std::vector<BankMode> out;
    for (const db::Row& r : firma.select(sql + QStringLiteral(" group by 1, 2 order by 1, 2"), p))
        out.push_back({r.value(0).toString(), r.value(1).toString()});
    return out;
}

// Built like `NetByPaymentMethod`, but with three key columns, since tax has no payment mode; the
// amount is therefore at index 3.
PaymentForm TaxByMunicipality(db::Database& firma, const PaymentRun& run, PaymentGrouping g, bool legacy,
                              const PaymentLookups& look)
{
    PaymentForm f = head(run);
    f.grouping = g;
    // Unlike the net recap, the stored split is printed to the hundredth in every grouping; only
    // the legacy reckoning can switch to whole dinars.
    f.wholeDinars = legacy && OwnSourcesPresent(firma, run.year, run.month, run.part);
    const QString own = LegacyOwnShareOf("23");
    // In the legacy case the budget tax is `"23"` less the own share, so the two sources add up to
    // the full column.
    const QString tax = !legacy ? (run.budget ? QStringLiteral("s.\"Budzet_Porez_cur\"") : QStringLiteral("s.\"Sopst_Porez_cur\""))
                                : (run.budget ? QStringLiteral("s.\"23\" - ") + own : own);
    QString keys;
    switch (g) {
    case PaymentGrouping::Whole: keys = QStringLiteral("'', '', z.\"Sifra opstine\""); break;
    case PaymentGrouping::BankAndUnit:
        keys = QStringLiteral("z.\"Sifra radne jedinice\", r.\"Naziv\", z.\"Sifra opstine\"");
        break;
    case PaymentGrouping::Unit: keys = QStringLiteral("z.\"Sifra radne jedinice\", r.\"Naziv\", ''"); break;
    }
    db::Params p;
    // the tax is always that of the run's own part
    const QString sql = QStringLiteral("select %1, money_sum(%2)").arg(keys, tax) + rowsOf(run, true, p)
                        + QStringLiteral(" group by 1, 2, 3 order by 1, 3");
    for (const db::Row& r : firma.select(sql, p)) {
        PaymentLine l;
        l.unit = r.value(0).toString();
        l.unitName = r.value(1).toString();
        l.code = r.value(2).toString();
        if (g != PaymentGrouping::Unit) {
            l.name = call(look.municipalityName, l.code);
            l.account = call(look.municipalityAccount, l.code);
        }
        l.amount = shown(r.value(3), f.wholeDinars);
        f.lines.push_back(l);
    }
    return f;
}

// Sums straight over `ObraunStal` without joining the employees, so the rows are not limited to
// permanent staff as in the other recaps, and `run.budget` has no effect.
UnpaidLeaveRecap ComputeUnpaidLeave(db::Database& firma, const PaymentRun& run)
{
    UnpaidLeaveRecap out;
    out.period = RecapPeriod(run.monthName, run.year, run.part, false);
    db::Params p{{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}};
    QString sql = QStringLiteral("select money_sum(\"131_Zdrav\"), money_sum(\"131_Osnovica\") from ObraunStal "
                                 "where \"Mesec\" = :m and \"Godina\" = :g");
    if (run.st != 1) {   // a split month: the run's part only
        sql += QStringLiteral(" and \"Deo\" = :d");
        p.insert(QStringLiteral("d"), run.part);
    }
    // An aggregate without GROUP BY yields a single row even when nothing matches; a null sum in
    // it converts to zero.
    const db::Row r = firma.select(sql, p).value(0);
    out.contribution = Currency::fromDouble(r.value(0).toDouble());
    out.base = Currency::fromDouble(r.value(1).toDouble());
    return out;
}

// --- layouts

namespace {

// 190 mm in report units; the last column of each table takes whatever this leaves.
constexpr double kWidth = (210 - 20) * kUnitsPerMm;
// Carries no alpha bits; the detail band adds them when it sets the colour.
constexpr QRgb kGrey = 0x5A5A5A;   // every second row

struct Column {
    const char* caption;
    // Must be one of the names given to the `TableSource` in `layOutForm`; it also becomes the
    // name of the printed element.
    const char* field;
    // In report units from the left edge. `layOutForm` insets the text by 2 on both sides, so
    // adjoining columns do not touch.
    double x, w;
    bool right = false;
};

struct Layout {
    QString name;
    // Must not be empty, and the amount has to come last: the total is placed under
    // `columns.back()`.
    std::vector<Column> columns;
    std::vector<QString> extras;   // title-band lines under the period
    bool shade = false, signature = false;
};

QString amountText(const PaymentForm& f, const Currency& c)
{
    return f.wholeDinars ? core::formatNumber(QStringLiteral("#,##0"), c) + QStringLiteral(",00") : core::formatMoney(c);
}

// Builds the bands from top to bottom for the forms that have lines. Every amount is turned into
// text here, so the report holds no link to `f` afterwards.
std::unique_ptr<PaymentReport> layOutForm(const PaymentForm& f, const FirmHeader& firm, const Layout& lay)
{
    auto out = std::make_unique<PaymentReport>();
    out->rows = std::make_unique<TableSource>(
        QStringList{u("no"), u("unit"), u("name"), u("account"), u("amount")});
    int n = 0;
    for (const PaymentLine& l : f.lines)
        out->rows->addRow({++n, l.unitName, l.name, l.account, amountText(f, l.amount)});
    auto r = std::make_unique<Report>(lay.name);
    r->title = f.title;
    r->page.lastPageFooter = true;
    // A plain pointer into `out->rows`, so the two must stay together in the `PaymentReport`.
    // There `report` is declared after `rows` and is destroyed first, which means the pointer
    // never outlives its table.
    r->data = out->rows.get();
    // Each extra line adds 16 units to the title band. Three extras sit at 98, 114 and 130 and
    // make the band 98 + 48 + 4 = 150 high.
    const double extrasTop = 98;
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), extrasTop + 16 * double(lay.extras.size()) + 4);
    addFirmBlock(t, firm, kWidth);
    t.add(label(u("Racun: ") + f.account).at(0, 45, kWidth, 14).font(8).named(QStringLiteral("QRLabelRacun")));
    t.add(label(f.title).at(0, 62, kWidth, 18).font(11, true).underline().center().named(QStringLiteral("QRLabelNaslov")));
    t.add(label(f.period).at(0, 82, kWidth, 14).font(8, true).named(QStringLiteral("QRLabelPeriod")));
    for (std::size_t i = 0; i < lay.extras.size(); ++i)
        t.add(label(lay.extras[i]).at(0, extrasTop + 16 * double(i), kWidth, 14).font(8));
    r->add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 26);
    h.add(frame().at(0, 0, kWidth, 18));
    for (const Column& c : lay.columns) {
        Element e = label(u(c.caption)).at(c.x + 2, 2, c.w - 4, 14).font(8, true);
        if (c.right)
            e.right();
        h.add(std::move(e));
    }
    r->add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand"), 16);
    for (const Column& c : lay.columns) {
        Element e = field(u(c.field)).at(c.x + 2, 1, c.w - 4, 14).font(8).named(u(c.field));
        if (c.right)
            e.right();
        else
            e.wrap();
        d.add(std::move(e));
    }
    // Copied out because the callback runs at print time, when the caller's `lay` is gone;
    // capturing the reference would leave it dangling.
    const bool shade = lay.shade;
    d.beforePrint = [shade](Context& c) {
        // The same band object serves row after row, so colour and height are set anew each time;
        // otherwise a tall or grey row would pass its look on to the next. The OR with 0xFF000000
        // makes the colour opaque.
        Band& b = *c.band();
        // even rows black, odd grey; a name that wraps stretches the row
        for (Element& e : b.elements)
            e.style.color = (shade && c.row() % 2 ? kGrey : 0) | 0xFF000000;
        // 16 is the minimum; a name measuring 28 gives 1 + 28 + 1 = 30. A layout without a `name`
        // column finds no such element and keeps 16.
        double height = 16;
        if (Element* name = b.element(QStringLiteral("name")); name && name->visible)
            height = std::max(height, 1 + c.textHeight(*name) + 1);
        b.height = height;
        return true;
    };
    r->add(std::move(d));
    // The taller band makes room for the signature frame, which ends at 42 + 24 = 66.
    Band s = band(BandKind::Summary, QStringLiteral("SummaryBand"), lay.signature ? 70 : 22);
    s.add(hline().at(0, 0, kWidth, 1));
    const Column& last = lay.columns.back();
    s.add(label(u("Ukupno:")).at(last.x - 100, 3, 96, 14).font(8, true).right());
    s.add(label(amountText(f, f.total())).at(last.x + 2, 3, last.w - 4, 14).font(8, true).right()
              .named(QStringLiteral("QRLabelUkupno")));
    if (lay.signature) {
        s.add(label(u("Ovlašceno lice")).at(kWidth - 200, 26, 200, 14).font(8).center());
        s.add(frame().at(kWidth - 200, 42, 200, 24));
    }
    r->add(std::move(s));
    r->add(footerBand(firm, kWidth));
    out->report = std::move(r);
    return out;
}

} // namespace

// Shows the columns that the grouping filled in `NetByPaymentMethod`, so the form's `grouping`
// must be the one it was computed with.
std::unique_ptr<PaymentReport> NetRecapLayout(const PaymentForm& f, const FirmHeader& firm)
{
    Layout lay;
    lay.name = QStringLiteral("NovRekap1");
    lay.extras = {u("datum isplate: _______________________")};
    if (f.grouping == PaymentGrouping::Whole) {
        lay.shade = true;
        lay.columns = {{"Nacin isplate:", "name", 0, 300}, {"Broj racuna:", "account", 300, 240},
                       {"Isnos:", "amount", 540, kWidth - 540, true}};
    } else if (f.grouping == PaymentGrouping::BankAndUnit) {
        lay.columns = {{"Radna jedinica:", "unit", 0, 200}, {"Nacin isplate:", "name", 200, 200},
                       {"Broj racuna:", "account", 400, 180}, {"Iznos:", "amount", 580, kWidth - 580, true}};
    } else {   // per work unit: the unit and the amount only
        lay.columns = {{"Radna jedinica:", "unit", 0, 400}, {"Iznos:", "amount", 580, kWidth - 580, true}};
    }
    return layOutForm(f, firm, lay);
}

// The only layout that prints the running number `no` and the signature box. Bank name and account
// belong to the whole form, so they stand in the title band instead of on each line.
std::unique_ptr<PaymentReport> NetSpecificationLayout(const PaymentForm& f, const FirmHeader& firm)
{
    Layout lay;
    lay.name = QStringLiteral("NovRekap2");
    lay.shade = lay.signature = true;
    lay.extras = {u("za banku: ") + f.bankName, u("broj žiro-racuna: ") + f.bankAccount,
                  u("datum uplate: ________________")};
    lay.columns = {{"Red broj:", "no", 0, 60},
                   {"Nacin isplate:", "name", 60, 280},
                   {"Broj partije ili tekuceg racuna racuna:", "account", 340, 220},
                   {"Iznos:", "amount", 560, kWidth - 560, true}};
    return layOutForm(f, firm, lay);
}

// The same three column sets as the net recap, with the municipality in place of the bank. Any
// grouping other than the first two falls to the per-unit set.
std::unique_ptr<PaymentReport> TaxRecapLayout(const PaymentForm& f, const FirmHeader& firm)
{
    Layout lay;
    lay.name = QStringLiteral("novrekap3");
    lay.extras = {u("datum isplate: _______________________"), u("Porez na dohodak gradjana:")};
    if (f.grouping == PaymentGrouping::Whole) {
        lay.shade = true;
        lay.columns = {{"Opština:", "name", 0, 300}, {"Uplatni racun:", "account", 300, 240},
                       {"Iznos:", "amount", 540, kWidth - 540, true}};
    } else if (f.grouping == PaymentGrouping::BankAndUnit) {
        lay.columns = {{"Radna jedinica:", "unit", 0, 200}, {"Opština:", "name", 200, 200},
                       {"Uplatni racun:", "account", 400, 180}, {"Iznos:", "amount", 580, kWidth - 580, true}};
    } else {
        lay.columns = {{"Radna jedinica:", "unit", 0, 400}, {"Iznos:", "amount", 580, kWidth - 580, true}};
    }
    return layOutForm(f, firm, lay);
}

// There is no list to print, so the amounts go in as fixed labels and `rows` stays null; code
// handling a `PaymentReport` must not assume a table is there.
std::unique_ptr<PaymentReport> UnpaidLeaveLayout(const UnpaidLeaveRecap& x, const FirmHeader& firm)
{
    auto out = std::make_unique<PaymentReport>();
    auto r = std::make_unique<Report>(QStringLiteral("izvRekapNeplSaZdr"));
    const QString title = u("Rekapitulacija neplaćenog odsustva sa zdravstvenim osiguranjem");
    r->title = title;
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 136);
    addFirmBlock(t, firm, kWidth);
    t.add(label(u("Racun: ")).at(0, 45, kWidth, 14).font(8));
    t.add(label(title).at(0, 62, kWidth, 18).font(11, true).underline().center());
    t.add(label(x.period).at(0, 82, kWidth, 14).font(8, true).named(QStringLiteral("QRLabelPeriod")));
    t.add(label(u("datum isplate: ________________")).at(0, 98, kWidth, 14).font(8));
    t.add(label(u("Doprinosi na teret zaposlenih:")).at(0, 116, kWidth, 14).font(8, true));
    r->add(std::move(t));
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand"), 40);
    d.add(frame().at(0, 0, kWidth, 18));
    d.add(label(u("Osnovica:")).at(2, 2, 236, 14).font(8, true));
    d.add(label(u("Uplatni racun:")).at(240, 2, 236, 14).font(8, true));
    d.add(label(u("Iznos:")).at(480, 2, kWidth - 482, 14).font(8, true).right());
    d.add(label(core::formatMoney(x.base)).at(2, 22, 236, 14).font(8).named(QStringLiteral("Osnovica")));
    d.add(label(core::formatMoney(x.contribution)).at(480, 22, kWidth - 482, 14).font(8).right()
              .named(QStringLiteral("Zdrav")));
    r->add(std::move(d));
    // A copy, so the replaced footer text does not reach the caller's header, which the other
    // reports share.
    FirmHeader footer = firm;
    footer.footer = u("Doprinos za zdravstveno osiguranje za vreme neplaćenog odsustva");
    r->add(footerBand(footer, kWidth));
    out->report = std::move(r);
    return out;
}

} // namespace payroll_reports
