/*
 * Computes the figures of the total turnover report and lays them out as a one-source report page.
 * The classification index becomes a code that narrows the invoice headers and a line printed
 * under the title. TurnoverFiguresOf sums the year database into two amounts, which TurnoverLayout
 * prints in the title band, while the account rows it is given become the detail lines. The layout
 * runs no query itself, so figures and accounts must be fetched beforehand, for the same period
 * and classification.
 */
#include "commerce_reports/TotalTurnover.h"

#include "commerce_reports/VatReportFrame.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace commerce_reports {

using namespace report;
using core::Currency;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// SQL gives null for a sum over no rows, so a period without invoices comes out as zero here.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

} // namespace

const QStringList& ClassificationEntries()
{
    static const QStringList e{u("bez obzira na podekonomsku klasifikaciju"), u("sa podekonomskom klasifikacijom 91"),
                               u("sa podekonomskom klasifikacijom 92"), u("sa podekonomskom klasifikacijom 93"),
                               u("sa podekonomskom klasifikacijom 99")};
    return e;
}

QString ClassificationCode(int index)
{
    // The positions must match ClassificationEntries: index 2 shows classification 92 and gives
    // "92". Index 0 and anything outside 1 to 4, such as -1 for no selection, give an empty code,
    // which means no filter.
    static const char* const codes[] = {"", "91", "92", "93", "99"};
    return index > 0 && index < 5 ? u(codes[index]) : QString();
}

QString ClassificationLine(int index)
{
    const QString code = ClassificationCode(index);
    return code.isEmpty() ? QString() : u("svrstanog pod podekonomsku klasifikaciju ") + code;
}

TurnoverFigures TurnoverFiguresOf(db::Database& year, const VatPeriod& period, const QString& klas)
{
    db::Params params{{QStringLiteral("od"), period.from}, {QStringLiteral("do"), period.to}};
    // This header selection is reused as the subquery of all three sums, so they cover the same
    // dates (both ends included) and classification. Only :v, the kind of invoice, differs and is
    // bound for each sum.
    QString headers = u("SELECT g.\"Record\" FROM RacGlava g WHERE g.\"Vrsta_racuna\" = :v AND g.\"Datum\" >= :od "
                        "AND g.\"Datum\" <= :do");
    if (!klas.isEmpty()) {
        headers += u(" AND g.\"Sifra_podekonomske_klas\" = :k");
        params.insert(QStringLiteral("k"), klas);
    }
    // Each call works on its own copy of the parameters, so the kind bound for one sum doesn't
    // reach the next. The header text is captured by reference and must be complete before the
    // first call.
    const auto lines = [&](const char* kind) {
        db::Params p = params;
        p.insert(QStringLiteral("v"), u(kind));
        return money(year.scalar(u("SELECT money_sum(s.\"Kolicina\" * s.\"Prodajna cena\") FROM RacStavke s "
                                   "WHERE s.\"RecGla\" IN (") + headers + u(")"),
                                 p));
    };
    TurnoverFigures f;
    f.advances = lines("avans");
    db::Params p = params;
    p.insert(QStringLiteral("v"), u("racun"));
    // Deductions are picked by the date of the final invoice that carries them, not of the
    // advance. With 300.00 invoiced and 50.00 deducted, the invoices figure is 250.00.
    const Currency deducted =
        money(year.scalar(u("SELECT money_sum(a.\"Avans_bez_PDV\") FROM RacAvans a WHERE a.\"RecGla\" IN (") + headers + u(")"), p));
    f.invoices = lines("racun") - deducted;
    return f;
}

std::unique_ptr<TurnoverReport> TurnoverLayout(const QList<ledger::TurnoverRow>& accounts, const TurnoverFigures& f,
                                               const codelists::PrintHeading& firm, const VatPeriod& period,
                                               const QString& classificationLine)
{
    auto out = std::make_unique<TurnoverReport>();
    out->rows = std::make_unique<TableSource>(QStringList{u("KomNaz"), u("PotrSaldo")});
    for (const ledger::TurnoverRow& r : accounts)
        out->rows->addRow({r.komNaz, r.potrSaldo.toDouble()});
    out->report = std::make_unique<Report>(QStringLiteral("PDVIzv"));
    Report& r = *out->report;
    r.title = u("Izveštaj o ukupno ostvarenom prometu");
    r.page.orientation = QPageLayout::Portrait;
    // The report gets only a plain pointer; the rows stay owned by the returned struct, which has
    // to outlive any printing. There rows is declared before report, so it is destroyed after it.
    r.data = out->rows.get();
    const double width = (210 - 20) * kUnitsPerMm;

    Band t = band(BandKind::Title, QStringLiteral("TitleBand1"), 0);
    double y = AddFirmBlock(t, firm, width);
    t.add(label(u("Pregled ostavernog prometa od ") + core::formatDate(period.from) + u(" do ") +
                core::formatDate(period.to))
              .at(0, y + 4, width, 20).font(12, true).underline().named(QStringLiteral("QRLabelNaslov")));
    y += 28;
    // y is the running height of the band, so without a classification line the blocks below move
    // up by 18 units and leave no gap.
    if (!classificationLine.isEmpty()) {
        t.add(label(classificationLine).at(0, y, width, 14).font(8).named(QStringLiteral("QRLabelKlasifikacija")));
        y += 18;
    }
    y += 4;
    const double amountWidth = 150;
    t.add(label(u("Iznos primljenih avansa u periodu (bez PDV):")).at(0, y, width - amountWidth, 14).font(8, true));
    t.add(label(core::formatMoney(f.advances)).at(width - amountWidth, y, amountWidth, 14).font(8).right()
              .named(QStringLiteral("QRLabelAvansi")));
    y += 18;
    t.add(label(u("Iznos po izlaznim fakturama (umanjeno za avanse) bez PDV:")).at(0, y, width - amountWidth, 14).font(8, true));
    t.add(label(core::formatMoney(f.invoices)).at(width - amountWidth, y, amountWidth, 14).font(8).right()
              .named(QStringLiteral("QRLabelFakture")));
    y += 24;
    t.add(label(u("Promet na kontima")).at(0, y, width, 14).font(8, true));
    t.add(hline().at(0, y + 16, width, 1));
    // The height is set last because it depends on the firm block and on the optional line.
    t.height = y + 20;
    r.add(std::move(t));

    Band d = band(BandKind::Detail, QStringLiteral("DetailBand1"), 16);
    d.add(field(u("KomNaz")).at(0, 1, width - amountWidth - 10, 14).font(8));
    d.add(field(u("PotrSaldo"), u("#,##0.00")).at(width - amountWidth, 1, amountWidth, 14).font(8).right());
    r.add(std::move(d));

    Band pf = band(BandKind::PageFooter, QStringLiteral("PageFooterBand1"), 20);
    pf.add(hline().at(0, 0, width, 1));
    pf.add(label(u("Velmora Rulendo 3 · izveštaji o prometu i PDV-u")).at(0, 4, width - 120, 14).font(7));
    pf.add(sys(SystemData::PageNumber, u("Strana %1")).at(width - 110, 4, 110, 14).font(7).right());
    r.add(std::move(pf));
    return out;
}

} // namespace commerce_reports
