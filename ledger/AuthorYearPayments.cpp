/*
 * Sums the contract lines of authors up to a date and lays the sums out as a landscape report with
 * one row per author. UgovoriAutoriSum groups the amounts by person code in the year's database
 * and joins them in memory to the persons in the firm's database. RekapAutoriSumReport copies
 * those rows and builds the bands, whose callbacks fill the labels while the report is laid out.
 * The row number and the totals are shared between these callbacks, so the summary depends on the
 * detail rows having run before it.
 */
#include "ledger/AuthorYearPayments.h"

#include <QHash>
#include <QSet>
#include "ledger/RowValues.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"

namespace ledger {

using namespace report;

// The end date is included and there is no lower bound, so everything earlier in the given
// database counts too. `stalni` may be null or closed; it supplies only the municipality names.
QList<AuthorYearRow> UgovoriAutoriSum(db::Database& godina, db::Database& firma, db::Database* stalni,
                                      const QDate& datumDo)
{
    // The sums per person code, then the persons of the firm in name order.
    struct Sums { Currency v[7]; };
    QHash<QString, Sums> sums;
    for (const db::Row& r : godina.select(QStringLiteral(
             "select u.\"Sifra zaposlenog\", money_sum(u.\"Bruto\"), money_sum(u.\"Iznos norm troskova\"), "
             "money_sum(u.\"Oporezivi prihod\"), money_sum(u.\"Porez dohodak\"), money_sum(u.\"Porez fond zarada\"), "
             "money_sum(u.\"Doprinos PIO\"), money_sum(u.\"Neto\") from ugovoriStavke u "
             "where u.\"Datum\" <= :DatumDo group by u.\"Sifra zaposlenog\""),
             {{QStringLiteral("DatumDo"), datumDo}})) {
        Sums s;
        // Column 0 is the person code, so v[i] takes column i + 1: v[2] is column 3, "Oporezivi
        // prihod". The order of the select list and the assignments from s.v further down must
        // change together.
        for (int i = 0; i < 7; ++i)
            s.v[i] = money(r.value(i + 1));
        sums.insert(r.value(0).toString(), s);
    }
    // Read once into a hash so that no query is needed per author. When it stays empty, or a code
    // is not in it, the address ends after " - ".
    QHash<QString, QString> opstine;
    if (stalni && stalni->isConnected() && stalni->tableExists(QStringLiteral("Sifrarnici")))
        for (const db::Row& r : stalni->select(QStringLiteral(
                 "select \"Sifra\", \"Naziv\" from Sifrarnici where \"Sifrarnik\" = 'Opstine'")))
            opstine.insert(r.value(0).toString(), r.value(1).toString());
    QList<AuthorYearRow> out;
    QSet<QString> listed;
    // This list decides who appears and in what order: sums whose code belongs to no person with
    // the status 'autor' do not reach the result.
    for (const db::Row& r : firma.select(QStringLiteral(
             "select \"Sifra\", \"Prezime\", \"Ime oca\", \"Ime\", \"JMBG\", \"Kucna adresa\", \"Sifra opstine\" "
             "from Zaposleni where \"Status\" = 'autor' "
             "order by \"Prezime\" collate serbian, \"Sifra\", \"Ime oca\" collate serbian, \"Ime\" collate serbian"))) {
        const QString sifra = r.value(0).toString();
        // An author without contract lines up to the date has no entry in the sums and is skipped
        // rather than listed with zeros.
        const auto it = sums.constFind(sifra);
        // A code kept twice among the persons is listed once, with its sums once.
        if (it == sums.cend() || listed.contains(sifra))
            continue;
        listed.insert(sifra);
        AuthorYearRow a;
        a.sifra = sifra;
        a.prezime = r.value(1).toString();
        a.imeOca = r.value(2).toString();
        a.ime = r.value(3).toString();
        a.jmbg = r.value(4).toString();
        a.zaposleni = a.ime + QStringLiteral(" (") + a.imeOca + QStringLiteral(") ") + a.prezime;
        a.komAdresa = r.value(5).toString() + QStringLiteral(" - ") + opstine.value(r.value(6).toString());
        const Sums& s = *it;
        // All seven sums are handed on, though the report below prints only sumOP, sumPD and
        // sumPIO.
        a.brutosum = s.v[0];
        a.sumINT = s.v[1];
        a.sumOP = s.v[2];
        a.sumPD = s.v[3];
        a.sumPFZ = s.v[4];
        a.sumPIO = s.v[5];
        a.sumNeto = s.v[6];
        out << a;
    }
    return out;
}

QString RekapAutoriSumTitle(int year)
{
    return QStringLiteral("Specifikacija  o primaocima prihoda van radnog odnosa - svi ugovori (%1.god.)").arg(year);
}

// The returned object owns both the report and its data source. The report keeps a plain pointer
// to the source, so the two must stay together for as long as the report is used.
LedgerReport RekapAutoriSumReport(const QList<AuthorYearRow>& rows, const FirmBlock& firm, const QString& title)
{
    LedgerReport lr;
    lr.data = std::make_unique<TableSource>(QStringList{QStringLiteral("i")});
    lr.report = std::make_unique<Report>(QStringLiteral("RekapAutoriSum"));
    Report& r = *lr.report;
    r.data = lr.data.get();
    r.title = title;
    r.page.orientation = QPageLayout::Landscape;
    // Millimetres of the 297 mm page side turned into units of 1/96 inch. The last column ends at
    // 920 + 108 = 1028, about 272 mm, so side margins of more than 25 mm in total would push it
    // past this width.
    const double width = (297 - r.page.marginLeft - r.page.marginRight) * 96.0 / 25.4;
    // The callbacks outlive this call, so they share a copy of the rows. The source itself holds
    // only the position of each row in that copy.
    auto data = std::make_shared<QList<AuthorYearRow>>(rows);
    for (int i = 0; i < rows.size(); ++i)
        lr.data->addRow({i});

    // Left edges and widths of the seven columns, used by captions, details and totals alike. Each
    // width leaves 2 units before the next column, as in 0 + 38 against 40.
    const double xs[] = {0, 40, 150, 420, 700, 810, 920};
    const double ws[] = {38, 108, 268, 278, 108, 108, 108};
    const char* caps[] = {"Rb.", "JMBG:", "Prezime i ime autora:", "Adresa i mesto:", "Oporezivi prihod:",
                          "Porez:", "PIO:"};

    Band t = band(BandKind::Title, QStringLiteral("Title"), 92);
    t.add(label(firm.naziv).at(0, 0, 500, 20).font(14, true).underline().named(QStringLiteral("FirmaNaziv")));
    t.add(label(QStringLiteral("Adresa:")).at(0, 22, 50, 14).font(8));
    t.add(label(firm.adresa).at(52, 22, 300, 14).font(8));
    t.add(label(firm.mesto).at(0, 36, 300, 14).font(8));
    t.add(label(QStringLiteral("Telefoni:")).at(0, 50, 50, 14).font(8));
    t.add(label(firm.telefoni).at(52, 50, 300, 14).font(8));
    // Worked out while printing, so the time shown is that of the printing and not of building the
    // report.
    t.add(expr([](const Context& c) {
              const QDateTime at = c.printedAt();
              return QStringLiteral("Datum (vreme) štampanja: ") + core::formatDate(at.date()) + QStringLiteral(" (") +
                     core::formatTime(at.time()) + u')';
          }).at(width - 300, 0, 300, 12).font(7).right());
    t.add(label(title).at(0, 68, width, 20).font(12, true).underline().center().named(QStringLiteral("Naslov")));
    r.add(std::move(t));

    // Column captions under the title and at the top of every later page; the
    // row number and the totals start again with each laying out.
    auto rowNo = std::make_shared<int>(0);
    auto totals = std::make_shared<std::array<Currency, 3>>();
    // Without this reset a second pass over 40 rows would begin at number 41 and double the
    // totals.
    r.onStart = [rowNo, totals](Report&) {
        *rowNo = 0;
        *totals = {};
    };
    Band ch = band(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 20);
    for (int i = 0; i < 7; ++i) {
        Element e = label(QString::fromUtf8(caps[i])).at(xs[i], 2, ws[i], 14).font(8, true);
        if (i >= 4)
            e.right();
        ch.add(e);
    }
    ch.add(hline().at(0, 18, width, 1));
    r.add(std::move(ch));

    Band d = band(BandKind::Detail, QStringLiteral("Detail"), 16);
    const char* names[] = {"Rb", "JMBG", "zaposleni", "komAdresa", "sumOP", "sumPD", "sumPIO"};
    for (int i = 0; i < 7; ++i) {
        Element e = label(QString()).at(xs[i], 1, ws[i], 14).font(8).named(QString::fromLatin1(names[i]));
        if (i >= 4 || i == 0)
            e.right();
        d.add(e);
    }
    // The row is found by its position in column "i". An empty list returns first, because at()
    // needs a valid position. The labels are reached through the context, since `d` is moved into
    // the report below.
    d.beforePrint = [data, rowNo, totals](Context& c) {
        if (data->isEmpty())
            return false;
        const AuthorYearRow& a = data->at(c.value(QStringLiteral("i")).toInt());
        Band& b = *c.band();
        // Raised before use, so the first row after the reset is "1.".
        b.element(QStringLiteral("Rb"))->text = QString::number(++*rowNo) + u'.';
        b.element(QStringLiteral("JMBG"))->text = a.jmbg;
        b.element(QStringLiteral("zaposleni"))->text = a.zaposleni;
        b.element(QStringLiteral("komAdresa"))->text = a.komAdresa;
        b.element(QStringLiteral("sumOP"))->text = core::formatMoney(a.sumOP);
        b.element(QStringLiteral("sumPD"))->text = core::formatMoney(a.sumPD);
        b.element(QStringLiteral("sumPIO"))->text = core::formatMoney(a.sumPIO);
        (*totals)[0] += a.sumOP;
        (*totals)[1] += a.sumPD;
        (*totals)[2] += a.sumPIO;
        return true;
    };
    r.add(std::move(d));

    Band s = band(BandKind::Summary, QStringLiteral("Summary"), 110);
    s.add(hline().at(0, 1, width, 1));
    s.add(label(QStringLiteral("Ukupno:")).at(xs[3], 4, ws[3], 14).font(8, true));
    // In the order of `totals` and of the last three columns; a column added to the sums needs its
    // place in all three.
    const char* sumNames[] = {"UkupnoOP", "UkupnoPD", "UkupnoPIO"};
    for (int i = 0; i < 3; ++i)
        s.add(label(QString()).at(xs[4 + i], 4, ws[4 + i], 14).font(8, true).right().named(QString::fromLatin1(sumNames[i])));
    s.add(label(QStringLiteral("U")).at(0, 40, 20, 14).font(8));
    s.add(label(QStringLiteral("_______________________")).at(22, 40, 180, 14).font(8));
    s.add(label(QStringLiteral("Datum")).at(0, 62, 40, 14).font(8));
    s.add(label(QStringLiteral("_______________________")).at(42, 62, 160, 14).font(8));
    s.add(label(QStringLiteral("Obracun sastavio:")).at(420, 40, 200, 14).font(8));
    s.add(label(QStringLiteral("_______________________")).at(420, 80, 200, 14).font(8));
    s.add(label(QStringLiteral("Odobrava:")).at(760, 40, 200, 14).font(8));
    s.add(label(QStringLiteral("_______________________")).at(760, 80, 200, 14).font(8));
    // The sums are read here and not when the band is built, when they are still zero. The array
    // of names is copied into the callback, and the literals it points to live as long as the
    // program.
    s.beforePrint = [totals, sumNames](Context& c) {
        for (int i = 0; i < 3; ++i)
            c.band()->element(QString::fromLatin1(sumNames[i]))->text = core::formatMoney((*totals)[i]);
        return true;
    };
    r.add(std::move(s));

    Band pf = band(BandKind::PageFooter, QStringLiteral("PageFooter"), 18);
    pf.add(hline().at(0, 1, width, 1));
    // The text stops at width - 120 and the page number starts at width - 110, which keeps 10
    // units between them.
    pf.add(label(firm.footer).at(0, 3, width - 120, 14).font(7).named(QStringLiteral("QRLabel495")));
    pf.add(sys(SystemData::PageNumber, QStringLiteral("Strana %1")).at(width - 110, 3, 110, 14).font(7).right());
    r.add(std::move(pf));
    return lr;
}

} // namespace ledger
