/*
 * Reads the payroll deductions that carry a bank code and prints them in two ways. For one run,
 * RunLoans gathers the rows into a LoanBank per bank and account, and RunLoansLayout flattens them
 * again into table rows with a group key, one group to a page. For one employee, EmployeeLoans
 * lets the database do the summing and EmployeeLoansLayout prints a numbered list with a grand
 * total. In both layouts the report only points at its table rows, so LoansReport owns the two
 * together.
 */
#include "payroll_reports/Loans.h"

#include "payroll_reports/PayrollReportsDM.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Currency;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// A null amount reads as 0, since a null QVariant converts to 0.0.
Currency money(const QVariant& v) { return Currency::fromDouble(v.toDouble()); }

} // namespace

// Added up afresh on each call, so it follows any change to the lines; a bank without lines gives
// the default Currency.
Currency LoanBank::total() const
{
    Currency t;
    for (const LoanLine& l : lines)
        t += l.iznos;
    return t;
}

std::vector<LoanBank> RunLoans(db::Database& firma, int year, int month, int part, const CodeName& bankName,
                               const CodeName& employeeName)
{
    std::vector<LoanBank> banks;
    // The grouping below rests on this order: bank code, then the account (the 2 is the second
    // selected column), then employee and record. Coalescing the account makes null and blank the
    // same one, and the same test on the bank code drops deductions where it is null or blank.
    const auto rows = firma.select(
        QStringLiteral("select o.\"Banka_Sifra_str\", coalesce(o.\"Banka_Uplatni_Racun_str\", ''), s.\"Sif zaposlenog\", "
                       "o.\"Opis\", o.\"Iznos\" from ObraunStalOdb o join ObraunStal s on o.\"RecGla\" = s.\"Record\" "
                       "where s.\"Mesec\" = :m and s.\"Godina\" = :g and s.\"Deo\" = :d and "
                       "coalesce(o.\"Banka_Sifra_str\", '') <> '' "
                       "order by o.\"Banka_Sifra_str\", 2, s.\"Sif zaposlenog\", o.\"Record\""),
        {{QStringLiteral("m"), month}, {QStringLiteral("g"), year}, {QStringLiteral("d"), part}});
    for (const db::Row& r : rows) {
        const QString code = r.value(0).toString(), account = r.value(1).toString();
        // Only the last bank is compared, which is enough because the rows arrive sorted. Rows
        // A/1, A/1, A/2, B/1 give three entries, the two accounts of bank A standing apart.
        if (banks.empty() || banks.back().code != code || banks.back().account != account)
            banks.push_back({code, bankName ? bankName(code) : QString(), account, {}});
        const QString employee = r.value(2).toString();
        // Both name lookups are optional: an empty std::function throws when called, so it is
        // tested first and the name stays blank.
        banks.back().lines.push_back({employee, employeeName ? employeeName(employee) : QString(),
                                      r.value(3).toString(), money(r.value(4))});
    }
    return banks;
}

std::vector<EmployeeLoan> EmployeeLoans(db::Database& firma, const QString& employee, const CodeName& bankName)
{
    std::vector<EmployeeLoan> out;
    // The account takes part in the grouping though it is not selected: instalments with the same
    // description, bank and run that go to two accounts come out as two lines.
    const auto rows = firma.select(
        QStringLiteral("select o.\"Opis\", o.\"Banka_Sifra_str\", s.\"Mesec\", s.\"Godina\", s.\"Deo\", "
                       "money_sum(o.\"Iznos\") from ObraunStalOdb o join ObraunStal s on o.\"RecGla\" = s.\"Record\" "
                       "where s.\"Sif zaposlenog\" = :s and coalesce(o.\"Banka_Sifra_str\", '') <> '' "
                       "group by o.\"Opis\", o.\"Banka_Sifra_str\", s.\"Mesec\", s.\"Godina\", s.\"Deo\", "
                       "o.\"Banka_Uplatni_Racun_str\" "
                       "order by s.\"Godina\" desc, s.\"Mesec\" desc, s.\"Deo\" desc, o.\"Opis\""),
        {{QStringLiteral("s"), employee}});
    for (const db::Row& r : rows) {
        const QString code = r.value(1).toString();
        EmployeeLoan l;
        l.opis = r.value(0).toString();
        // The code follows the name in brackets, so the bank can still be told when no name is
        // found.
        l.bank = (bankName ? bankName(code) : QString()) + QStringLiteral(" (") + code + QLatin1Char(')');
        // The columns are taken out of order, as month, part, year: month 3, part 2 of 2004 prints
        // as the month's name followed by "(2. deo) 2004".
        l.period = MonthName(r.value(2).toInt()) + QStringLiteral(" (") + r.value(4).toString() + u(". deo) ")
                   + r.value(3).toString();
        l.iznos = money(r.value(5));
        out.push_back(l);
    }
    return out;
}

namespace {

// Width for the run's report, on a page 210 mm wide; EmployeeLoansLayout works out its own from
// 297 mm because it turns the page.
constexpr double kWidth = (210 - 20) * kUnitsPerMm;

} // namespace

std::unique_ptr<LoansReport> RunLoansLayout(const std::vector<LoanBank>& banks, const FirmHeader& firm,
                                            const QString& title, const QString& period, const QString& paid)
{
    auto out = std::make_unique<LoansReport>();
    out->rows = std::make_unique<TableSource>(
        QStringList{u("key"), u("banka"), u("racun"), u("ime"), u("opis"), u("iznos"), u("ukupno")});
    // The group key is the position in the list and not the bank code, so two accounts of one
    // bank, next to each other as 0 and 1, still break into separate groups.
    for (std::size_t i = 0; i < banks.size(); ++i) {
        const LoanBank& b = banks[i];
        // The bank's total is repeated in each of its rows, which lets the group footer print it
        // as an ordinary field without adding anything up.
        const QString total = core::formatMoney(b.total());
        for (const LoanLine& l : b.lines)
            out->rows->addRow({int(i), b.name, b.account, l.name, l.opis, core::formatMoney(l.iznos), total});
    }
    auto r = std::make_unique<Report>(QStringLiteral("PregKred"));
    r->title = title;
    // A plain pointer to the rows owned by out. Moving or returning out does not move the table
    // itself, but the report must not be used after the rows are gone.
    r->data = out->rows.get();
    // a run without instalments to banks: the title and a total of 0,00
    if (banks.empty()) {
        Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 130);
        addFirmBlock(t, firm, kWidth);
        t.add(label(title).at(0, 50, kWidth, 18).font(11, true).underline().center());
        t.add(label(period).at(0, 72, kWidth, 14).font(8, true));
        t.add(label(paid).at(0, 86, kWidth, 14).font(8));
        t.add(label(u("Ukupno:")).at(300, 108, 100, 14).font(9, true));
        t.add(label(core::formatMoney(Currency())).at(kWidth - 150, 108, 150, 14).font(9, true).right());
        r->add(std::move(t));
    } else {
        // each bank on its own page under the letterhead, with its own total
        Band g = band(BandKind::GroupHeader, QStringLiteral("Banka"), 152);
        g.groupField = u("key");
        // Names the footer band added further down; the two names must match for the total to
        // belong to this group.
        g.footer = QStringLiteral("BankaUkupno");
        g.forceNewPage = true;
        g.keepTogether = true;
        addFirmBlock(g, firm, kWidth);
        g.add(label(title).at(0, 50, kWidth, 18).font(11, true).underline().center());
        g.add(label(period).at(0, 72, kWidth, 14).font(8, true).named(QStringLiteral("QRLabel4")));
        g.add(label(paid).at(0, 86, kWidth, 14).font(8).named(QStringLiteral("QRLabel5")));
        g.add(field(u("banka")).at(0, 108, 330, 14).font(9, true).underline());
        g.add(label(u("Uplatni racun:")).at(kWidth - 330, 108, 100, 14).font(8));
        g.add(field(u("racun")).at(kWidth - 230, 108, 230, 14).font(8).right());
        g.add(label(u("Ime i prezime duznika:")).at(0, 132, 250, 14).font(8, true));
        g.add(label(u("Opis:")).at(300, 132, 200, 14).font(8, true));
        g.add(label(u("Iznos:")).at(kWidth - 150, 132, 150, 14).font(8, true).right());
        g.add(hline().at(0, 148, kWidth, 1));
        r->add(std::move(g));
        // The offsets 0, 300 and kWidth - 150 repeat those of the headings in the group header, so
        // a column has to be moved in both bands.
        Band d = band(BandKind::Detail, QStringLiteral("Rata"), 16);
        d.add(field(u("ime")).at(0, 1, 290, 14).font(8));
        d.add(field(u("opis")).at(300, 1, 300, 14).font(8));
        d.add(field(u("iznos")).at(kWidth - 150, 1, 150, 14).font(8).right());
        r->add(std::move(d));
        Band f = band(BandKind::GroupFooter, QStringLiteral("BankaUkupno"), 80);
        f.add(hline().at(0, 0, kWidth, 1));
        f.add(label(u("Ukupno:")).at(300, 4, 100, 14).font(9, true));
        f.add(field(u("ukupno")).at(kWidth - 150, 4, 150, 14).font(9, true).right());
        f.add(frame().at(kWidth - 220, 26, 220, 34));
        f.add(label(u("Overava")).at(kWidth - 220, 62, 220, 14).font(8).center());
        r->add(std::move(f));
    }
    r->add(footerBand(firm, kWidth));
    out->report = std::move(r);
    return out;
}

std::unique_ptr<LoansReport> EmployeeLoansLayout(const std::vector<EmployeeLoan>& lines, const FirmHeader& firm,
                                                 const QString& title, const QString& employeeName)
{
    auto out = std::make_unique<LoansReport>();
    out->rows = std::make_unique<TableSource>(QStringList{u("no"), u("opis"), u("banka"), u("period"), u("iznos")});
    Currency total;
    int n = 0;
    // The total grows in the same pass that fills the table, so it covers exactly the lines
    // listed. It is known before any band is built and can go into the summary as fixed text.
    for (const EmployeeLoan& l : lines) {
        out->rows->addRow({QString::number(++n), l.opis, l.bank, l.period, core::formatMoney(l.iznos)});
        total += l.iznos;
    }
    const double width = (297 - 20) * kUnitsPerMm;
    auto r = std::make_unique<Report>(QStringLiteral("PregKredZap"));
    r->title = title;
    r->page.orientation = QPageLayout::Landscape;
    r->data = out->rows.get();
    Band t = band(BandKind::Title, QStringLiteral("TitleBand"), 100);
    t.add(label(u("PIB:")).at(0, 0, 40, 14).font(8));
    t.add(label(firm.pib).at(42, 0, 200, 14).font(8, true));
    addFirmBlock(t, firm, width, 16);
    t.add(label(title).at(0, 62, width, 18).font(11, true).underline().center());
    t.add(label(u("Ime i prezime zaposlenog:")).at(0, 84, 160, 14).font(8));
    t.add(label(employeeName).at(162, 84, 400, 14).font(8, true));
    r->add(std::move(t));
    // Six edges for five columns: column i runs from x[i] to x[i + 1] less a gap of 4, so the
    // description starts at 60 and is 296 wide. Headings, rows and total all use these edges.
    const double x[] = {0, 60, 360, 620, 820, width};
    Band h = band(BandKind::ColumnHeader, QStringLiteral("Zaglavlje"), 20);
    const char* const heads[] = {"Red.broj:", "Opis:", "Banka:", "Period:", "Iznos:"};
    for (int i = 0; i < 5; ++i) {
        Element e = label(u(heads[i])).at(x[i], 2, x[i + 1] - x[i] - 4, 14).font(8, true);
        if (i == 4)
            e.right();
        h.add(std::move(e));
    }
    h.add(hline().at(0, 18, width, 1));
    r->add(std::move(h));
    Band d = band(BandKind::Detail, QStringLiteral("Red"), 16);
    // These must be the column names given to the TableSource above, in the order of the headings.
    const char* const cols[] = {"no", "opis", "banka", "period", "iznos"};
    for (int i = 0; i < 5; ++i) {
        Element e = field(u(cols[i])).at(x[i], 1, x[i + 1] - x[i] - 4, 14).font(8);
        if (i == 0)
            e.center();
        if (i == 4)
            e.right();
        d.add(std::move(e));
    }
    r->add(std::move(d));
    Band s = band(BandKind::Summary, QStringLiteral("Ukupno"), 70);
    s.add(hline().at(0, 0, width, 1));
    // Caption and amount take the edges of the last two columns, which sets the total under the
    // amounts it adds up.
    s.add(label(u("Ukupno:")).at(x[3], 4, 100, 14).font(8, true));
    s.add(label(core::formatMoney(total)).at(x[4], 4, x[5] - x[4] - 4, 14).font(8, true).right());
    s.add(hline().at(width - 260, 50, 260, 1));
    s.add(label(u("(potpis ovlašcenog lica)")).at(width - 260, 53, 260, 14).font(8).center());
    r->add(std::move(s));
    r->add(footerBand(firm, width));
    out->report = std::move(r);
    return out;
}

} // namespace payroll_reports
