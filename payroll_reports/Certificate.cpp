/*
 * Turns an employee's payroll rows into a written statement of average earnings.
 * ComputeCertificate asks LatestClosedMonth where to start, lets CertificateMonths list the months
 * back from there, sums them in one query and writes the finished sentences. CertificateLayout
 * then only places those sentences and the firm's data on the page and reads nothing from the
 * database.
 */
#include "payroll_reports/Certificate.h"

#include "codelists/NumberToText.h"
#include "platform/core/Exact.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Currency;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QString inWords(int n)
{
    codelists::TNumberToText t;
    t.SetLanguage(codelists::NumberLanguage::SerbianFont);
    t.Separator = QStringLiteral(" ");
    t.Number = n;
    return t.GetText();
}

} // namespace

// Sorting on the year before the month puts 2/2004 ahead of 11/2003. "St" is trimmed and cast
// because it has to be compared with the part as a number.
PeriodEnd LatestClosedMonth(db::Database& firma, const QString& employee)
{
    const auto rows = firma.select(
        QStringLiteral("select \"Mesec\", \"Godina\" from ObraunStal where \"Sif zaposlenog\" = :s and \"Mesec\" >= 0 "
                       "and \"Deo\" = cast(trim(\"St\") as integer) order by \"Godina\" desc, \"Mesec\" desc limit 1"),
        {{QStringLiteral("s"), employee}});
    if (rows.empty())
        return {};
    return {rows[0].value(0).toInt(), rows[0].value(1).toInt()};
}

// Counts down from end.month and borrows a year once the number falls below 0: five months back
// from 2/2004 are 2, 1 and 0 of 2004, then 11 and 10 of 2003.
std::vector<std::pair<int, int>> CertificateMonths(const PeriodEnd& end, int n)
{
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < n; ++i) {
        int m = end.month - i, y = end.year;
        // A loop and not a single test, because n may span more than a year: month 2 less 15 is
        // -13, which takes two rounds to become 11.
        while (m < 0) {
            m += 12;
            --y;
        }
        out.emplace_back(m, y);
    }
    return out;
}

std::optional<Certificate> ComputeCertificate(db::Database& firma, const CertificateInput& in)
{
    // Zero months would divide by zero in the average and leave the query's bracketed month list
    // empty.
    if (in.months <= 0)
        return std::nullopt;
    const std::vector<std::pair<int, int>> months =
        CertificateMonths(LatestClosedMonth(firma, in.employee), in.months);
    db::Params p{{QStringLiteral("s"), in.employee}};
    QStringList any;
    for (std::size_t i = 0; i < months.size(); ++i) {
        // Each month is tied to its own year; separate lists of months and years would also match
        // pairs nobody asked for.
        any << QStringLiteral("(\"Mesec\" = :m%1 and \"Godina\" = :g%1)").arg(i);
        p.insert(QStringLiteral("m%1").arg(i), months[i].first);
        p.insert(QStringLiteral("g%1").arg(i), months[i].second);
    }
    // The brackets round the or-list are needed: "and" binds tighter than "or", so without them
    // the employee test would cover the first month only.
    const QVariant sum = firma.scalar(QStringLiteral("select money_sum(\"25\") from ObraunStal where "
                                                     "\"Sif zaposlenog\" = :s and (")
                                          + any.join(QStringLiteral(" or ")) + QLatin1Char(')'),
                                      p);
    Certificate c;
    c.total = Currency::fromDouble(sum.toDouble());
    // 60,000 earned in two of three requested months gives 20,000.
    c.average = (core::Num::fromCurrency(c.total) / in.months).toCurrency();
    const QChar q = QLatin1Char('"');
    // The count appears as typed and again in words from the integer. Nothing here compares the
    // two, so the caller must fill both from the same input.
    c.text = u("Na zahtev, koji je podneo ") + in.employeeName + u(", potvrdjujemo da je isti u proteklih ")
             + in.monthsTyped + u(" (") + inWords(in.months) + u(") mesec(a/i) bio zaposlen u firmi ") + q
             + in.firmName + q + u(" na radnom mestu ") + q + in.workPlace + q
             + u(", i da je u istom periodu ostvarivao prosečni mesečni lični dohodak od ")
             + core::formatMoney(c.average) + u(", odnosno ") + core::formatMoney(c.total) + u(" za ceo period.");
    c.purpose = u("Potvrda se izdaje na lični zahtev imenovanom, a radi ostaviranja prava na ") + in.purpose
                + u(" i u druge svrhe se ne može koristiti.");
    return c;
}

std::unique_ptr<CertificateReport> CertificateLayout(const Certificate& c, const CertificateFirm& firm,
                                                     const QString& title)
{
    auto out = std::make_unique<CertificateReport>();
    auto r = std::make_unique<Report>(QStringLiteral("ProsNETO"));
    r->title = title;
    r->page.size = QPageSize::A5;
    r->page.orientation = QPageLayout::Landscape;
    r->page.lastPageFooter = true;
    const double width = (210 - 20) * kUnitsPerMm;
    const FirmHeader& f = firm.header;
    Band d = band(BandKind::Detail, QStringLiteral("DetailBand"), 200);
    d.add(label(f.naziv).at(0, 0, width * 0.6, 20).font(12, true).underline());
    d.add(expr(printedAtText).at(width * 0.6, 0, width * 0.4, 14).font(7).right());
    // Holds d by reference, so it can serve only until d is moved into the report.
    const auto pair = [&d](const char* caption, const QString& value, double y, bool bold = false) {
        d.add(label(u(caption)).at(0, y, 110, 13).font(8));
        d.add(label(value).at(112, y, 400, 13).font(8, bold));
    };
    pair("Žiro račun:", firm.ziroRacun, 24, true);
    pair("Matični broj firme:", f.maticni, 38);
    pair("Šifra delatnosti:", f.delatnost, 52);
    pair("Adresa:", f.adresa, 66);
    d.add(label(f.mesto).at(112, 80, 400, 13).font(8));
    pair("Telefoni:", f.telefoni, 94);
    d.add(hline().at(0, 110, width, 1));
    // a firm without a web page or e-mail prints neither caption nor value
    if (!firm.web.isEmpty()) {
        d.add(label(u("Web strana:")).at(0, 114, 70, 13).font(8));
        d.add(label(firm.web).at(72, 114, 250, 13).font(8));
    }
    // Starts at half the width, so it keeps its place when the web page is left out.
    if (!firm.email.isEmpty()) {
        d.add(label(u("e-mail:")).at(width / 2, 114, 50, 13).font(8));
        d.add(label(firm.email).at(width / 2 + 52, 114, 250, 13).font(8));
    }
    d.add(label(title).at(0, 138, width, 20).font(12, true).underline().center().named(QStringLiteral("Naslov")));
    d.add(label(c.text).at(0, 168, width, 14).font(9).wrap().named(QStringLiteral("QRLabel16")));
    r->add(std::move(d));
    // Tied to the detail band by name, so "DetailBand" must stay the same in both places.
    Band purpose = band(BandKind::Child, QStringLiteral("Svrha"), 30);
    purpose.parent = QStringLiteral("DetailBand");
    purpose.add(label(c.purpose).at(0, 8, width, 14).font(9).wrap().named(QStringLiteral("QRLabel21")));
    r->add(std::move(purpose));
    Band s = band(BandKind::Summary, QStringLiteral("Potpis"), 80);
    s.add(label(firm.seat).at(0, 20, 250, 14).font(9));
    // Here c is the print context, not the certificate: the date is that of printing.
    s.add(expr([](const Context& c) { return core::formatDate(c.printedAt().date()); }).at(0, 36, 250, 14).font(9));
    s.add(frame().at(width - 220, 10, 220, 40));
    s.add(label(u("Odgovorno lice")).at(width - 220, 54, 220, 14).font(9).center());
    r->add(std::move(s));
    r->add(footerBand(f, width));
    out->report = std::move(r);
    return out;
}

} // namespace payroll_reports
