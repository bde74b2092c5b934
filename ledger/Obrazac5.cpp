/*
 * Fills the template of form no. 5 with a period's turnover. The journal is summed per
 * four-character account, source and sub-source, each sum is rounded to whole thousands, and the
 * two codes choose one of six amount columns. The template decides which accounts appear: its rows
 * are walked and matched to the sums, so an account it does not list is left out. Workbook and
 * database errors come back as a message in the result.
 */
#include "ledger/Obrazac5.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"

namespace ledger {

// Both dates are included. A line on 411100 counts under 4111, and only if 4111 itself is in the
// chart. Missing codes become empty strings, so null and empty fall into one group.
QList<Obr5Row> Obr5(db::Database& godina, const QDate& from, const QDate& to)
{
    // Grouped by the first four characters of the line account, then kept
    // where those are an account of the chart (one pass, no join per line).
    QSet<QString> chart;
    for (const db::Row& r : godina.select(QStringLiteral("select \"Konto\" from Konta where length(\"Konto\") = 4")))
        chart.insert(r.value(0).toString());
    const auto rows = godina.select(QStringLiteral(
        "select substr(s.\"Sifra konta\", 1, 4), coalesce(s.\"Sifra_izvora_finan\", ''), "
        "coalesce(s.\"Sifra_podizvora_finan\", ''), money_sum(s.\"Potrazivanje\"), money_sum(s.\"Dug\") "
        "from finstavke s join finglava d on d.\"Record\" = s.\"RecGla\" "
        "where d.\"Datum\" >= :od and d.\"Datum\" <= :do "
        "and substr(s.\"Sifra konta\", 1, 1) in ('4', '5', '6', '7', '8', '9') "
        "group by 1, 2, 3 order by 1, 2, 3"), {{"od", from}, {"do", to}});
    QList<Obr5Row> out;
    for (const db::Row& r : rows) {
        if (!chart.contains(r.value(0).toString()))
            continue;
        Obr5Row o;
        o.konto = r.value(0).toString();
        o.izvor = r.value(1).toString();
        o.podizvor = r.value(2).toString();
        o.potra = r.value(3).isNull() ? Currency() : Currency::fromDouble(r.value(3).toDouble());
        o.dug = r.value(4).isNull() ? Currency() : Currency::fromDouble(r.value(4).toDouble());
        o.iznos = Obr5Iznos(o.konto, o.dug, o.potra);
        out << o;
    }
    return out;
}

// Accounts starting with 4, 5 or 6 count debit minus credit, the rest credit minus debit; the
// result is in whole thousands. 2500 gives q = 2 with exactly half left and stays 2, 3500 goes
// from 3 to 4, and -3500 from -3 to -4.
Currency Obr5Iznos(const QString& konto, Currency dug, Currency potra)
{
    if (konto.isEmpty())
        return {};
    const QChar c = konto.at(0);
    const bool expenditure = c == u'4' || c == u'5' || c == u'6';
    const std::int64_t raw = (expenditure ? dug - potra : potra - dug).raw();
    // A thousand dinars in ten-thousandths; round half to even.
    constexpr std::int64_t k = 1000LL * 10000LL;
    std::int64_t q = raw / k;
    const std::int64_t r = raw % k;       // same sign as raw
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    if (twice > k || (twice == k && (q % 2 != 0)))
        q += raw < 0 ? -1 : 1;
    return Currency::fromUnits(q);
}

// The result must stay within 6 to 11, as the export subtracts 6 to index an array of six. Codes
// not listed, an empty izvor among them, go to 11.
int Obr5Column(const QString& izvor, const QString& podizvor)
{
    if (izvor == QLatin1String("01")) {
        if (podizvor.isEmpty() || podizvor == QLatin1String("01") || podizvor == QLatin1String("92") ||
            podizvor == QLatin1String("97"))
            return 6;
        if (podizvor == QLatin1String("02"))
            return 7;
        if (podizvor == QLatin1String("03"))
            return 8;
        if (podizvor == QLatin1String("04"))
            return 9;
        return 11;
    }
    if (izvor == QLatin1String("05") || izvor == QLatin1String("06") || izvor == QLatin1String("07") ||
        izvor == QLatin1String("08"))
        return 10;
    return 11;
}

QString Obrazac5TemplateName() { return QStringLiteral("Obrazac_br5_2015.xlsx"); }

Obrazac5Result ExportObrazac5Excel(db::Database& godina, const QDate& from, const QDate& to,
                                   const Obrazac5Firm& firm, const QString& templatesFolder,
                                   const QString& outputFolder, const std::function<void(int, int)>& progress)
{
    Obrazac5Result res;
    const QString templatePath = core::joinPath(templatesFolder, Obrazac5TemplateName());
    if (!QFileInfo(templatePath).isFile()) {
        res.message = QStringLiteral("Ne postoji šablon obrasca br. 5: ") + templatePath;
        return res;
    }
    // Exceptions other than the two kinds caught below pass on to the caller.
    try {
        workbook::Workbook wb = workbook::Workbook::openTemplate(templatePath);
        if (wb.sheetCount() < 2) {
            res.message = QStringLiteral("Šablon obrasca br. 5 nema list sa naslovnom stranom: ") + templatePath;
            return res;
        }
        workbook::Sheet& cover = wb.sheet(2);
        cover.setText(11, 17, firm.naziv);          // Q11
        cover.setText(15, 6, firm.mesto);           // F15
        cover.setText(15, 26, firm.maticniBroj);    // Z15
        cover.setText(17, 4, firm.pib);             // D17
        cover.setText(17, 27, firm.ziroRacun);      // AA17
        cover.setText(25, 18, from.toString(QStringLiteral("dd.MM.yyyy")));   // R25
        cover.setText(25, 26, to.toString(QStringLiteral("dd.MM.yyyy")));     // Z25

        const QList<Obr5Row> rows = Obr5(godina, from, to);
        QHash<QString, QList<int>> byAccount;
        for (int i = 0; i < rows.size(); ++i)
            byAccount[rows[i].konto] << i;
        workbook::Sheet& table = wb.sheet(1);
        int done = 0;
        for (int n = 1;; ++n) {
            QString text = table.displayText(n, 2);
            // Blank cells in the first 400 rows are passed over; from row 401 on, the first blank
            // one ends the walk.
            if (n > 400 && text.isEmpty())
                break;
            if (text.startsWith(u'\''))
                text.remove(0, 1);
            const QString konto = text.left(4);
            const auto it = byAccount.constFind(konto);
            if (konto.isEmpty() || it == byAccount.cend())
                continue;   // no lines in the period: the row stays as the template has it
            Currency sums[6];
            for (int i : *it) {
                // The amounts are already rounded per group: two groups of 600 add up to 2, though
                // 1200 at once would give 1.
                sums[Obr5Column(rows[i].izvor, rows[i].podizvor) - 6] += rows[i].iznos;
                if (progress)
                    progress(++done, int(rows.size()));
            }
            // All six cells are written, so a column without amounts gets 0 in place of what the
            // template had there.
            for (int c = 0; c < 6; ++c)
                table.setNumber(n, 6 + c, sums[c].toDouble());
        }
        // Rows whose account the template lacks are never counted, so done can stop short of the
        // total; this call sets the count back to 0.
        if (progress)
            progress(0, int(rows.size()));
        wb.setActiveSheet(2);
        const workbook::Handed h = workbook::saveForUser(wb, outputFolder, QStringLiteral("Obrazac_br5.xlsx"));
        res.path = h.path;
        // The file is saved by now, so ok is set even when no program opened it, and message then
        // carries only a notice.
        res.ok = true;
        if (h.opened == workbook::Opened::Failed)
            res.message = QStringLiteral("Obrazac br. 5 je sačuvan, ali ga nijedan program nije otvorio: ") + h.path;
    } catch (const workbook::Error& e) {
        res.message = e.message();
    } catch (const db::EngineError& e) {
        res.message = QString::fromUtf8(e.what());
    }
    return res;
}

} // namespace ledger
