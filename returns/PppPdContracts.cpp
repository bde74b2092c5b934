/*
 * Fills the PPP-PD work table from the contracts of a period and, separately, lists the contracts
 * of a period in a workbook. Both choose their contracts by the same condition, either the payment
 * month or the payment date. The fill works over the firm's connection with the year attached,
 * because it joins the year's contract lines with the firm's register of persons; the list needs
 * the year alone. The fill empties the table and writes it again in one transaction, so emptying
 * and inserting belong together.
 */
#include "returns/PppPdContracts.h"

#include "payroll/PayrollDM.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppPdTable.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

using core::Currency;

Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// A value the row copies as it stands from the contract line: a line without it
// stops the fill, naming the line and the field.
Currency required(const db::Row& r, int col, const char* caption, const char* column)
{
    // Columns 0, 13 and 14 are the contract kind, the calculation number and the person's code in
    // the fill's query; moving them there means changing these indexes too.
    if (r[col].isNull())
        throw db::Refused(QStringLiteral("Stavka ugovora (%1, obračun %2) lica \"%3\" nema vrednost polja \"%4\" (%5). "
                                         "PPP-PD nije popunjen.")
                              .arg(r[0].toString(), r[13].toString(), r[14].toString(), QString::fromUtf8(caption),
                                   QString::fromLatin1(column)));
    return money(r[col]);
}

// The headers of the period: by payment month or by payment date.
QString periodCondition(const ContractPeriod& p)
{
    // The condition names the header by the alias h, so a query that uses it must give ugovoriGl
    // that alias.
    return p.byMonth ? QStringLiteral("h.\"IntMesePlacanja\" = :mm") : QStringLiteral("h.\"Datum isplate\" = :d");
}

db::Params periodParams(const ContractPeriod& p)
{
    // Both values are supplied whichever way the period is chosen; the condition refers to just
    // one of them.
    return {{QStringLiteral("mm"), p.month}, {QStringLiteral("d"), p.paymentDate}};
}

} // namespace

QString ContractElements::of(const QString& kind) const
{
    if (kind == QLatin1String("autor"))
        return author;
    if (kind == QLatin1String("delo"))
        return work;
    if (kind == QLatin1String("angazovanje"))
        return engagement;
    // A kind other than these three has no default element, so the fill then passes an empty one
    // to ReceiptKindCode.
    return {};
}

int FillPppPdContracts(TPodaciF& podaci, const ContractPeriod& period, const ContractElements& elements)
{
    db::Database& firma = *podaci.Firma;
    // Declared before the transaction, so the attachment is there when it starts and lasts until
    // it has ended.
    payroll::YearAttached year(podaci);   // the contracts and the work table live in the year
    const QString sql =
        QStringLiteral("select h.\"VrstaUgovora\", h.\"StrPPP_OVP\", l.\"Bruto\", l.\"Oporezivi prihod\", "
                       "l.\"Porez dohodak\", l.\"Doprinos PIO\", l.\"PorezUsluge\", z.\"JMBG\", z.\"Ime\", z.\"Prezime\", "
                       "z.\"IntVrstaIdentifikatora\", z.\"Sifra opstine\", z.\"StrPPP_VrstaPrimaocaSifra\", h.\"Broj obracuna\", "
                       "l.\"Sifra zaposlenog\" "
                       "from %1 l join %2 h on h.\"Broj obracuna\" = l.\"Broj obracuna\" and h.\"VrstaUgovora\" = l.\"VrstaUgovora\" "
                       "left join Zaposleni z on z.\"Sifra\" = l.\"Sifra zaposlenog\" and z.\"Status\" = 'autor' "
                       "where %3 order by h.\"VrstaUgovora\", h.\"Broj obracuna\", l.\"Record\"")
            .arg(payroll::YearAttached::Table("ugovoriStavke"), payroll::YearAttached::Table("ugovoriGl"),
                 periodCondition(period));
    return db::inTransaction(firma, [&] {
        PppPdWriter out(firma, payroll::YearAttached::Table("PPP_PD"));
        out.emptyTable();
        for (const db::Row& r : firma.select(sql, periodParams(period))) {
            const Currency bruto = money(r[2]);
            // Lines with a zero or empty gross are left out before the required fields are looked
            // at, so a gap in such a line does not stop the fill.
            if (bruto == Currency())
                continue;
            QString element = r[1].toString().trimmed();
            // The element written on the contract itself wins; the one set for the kind of
            // contract serves only when that is blank.
            if (element.isEmpty())
                element = elements.of(r[0].toString());
            PppPdRow row;
            const qint64 kind = r[10].toLongLong();
            // An empty identifier kind reads as 0, so both empty and 0 become 1; other values are
            // passed on as they are.
            row.identifierKind = kind == 0 ? 1 : int(kind);
            row.identification = r[7].toString();
            row.name = r[8].toString();
            row.surname = r[9].toString();
            row.municipality = r[11].toString();
            row.receiptKind = ReceiptKindCode(r[12].toString().trimmed(), element);
            row.bruto = bruto;
            row.taxBase = required(r, 3, "Oporezivi prihod", "Oporezivi prihod");
            row.tax = required(r, 4, "Porez", "Porez dohodak");
            // Contributions are reckoned on the same base as the tax, so the taxable income fills
            // both fields.
            row.contributionBase = row.taxBase;
            row.pio = required(r, 5, "Doprinos PIO", "Doprinos PIO");
            row.health = required(r, 6, "Doprinos za zdravstvo", "PorezUsluge");
            row.set = kSetContracts;
            out.insert(row);
        }
        return out.inserted();
    });
}

QString ExportContractsForPayment(TPodaciF& podaci, const ContractPeriod& period, const QString& folder)
{
    db::Query q(podaci.Godina);
    // The operator "is not" also keeps headers whose kind is null, which an ordinary inequality
    // would drop.
    q.setSqlText(QStringLiteral("select h.\"VrstaUgovora\", h.\"Broj obracuna\", h.\"Neto\", h.\"Datum isplate\", "
                            "h.\"DatumObracuna\", h.\"IntMesePlacanja\", h.\"StrPPP_OVP\" from ugovoriGl h "
                            "where h.\"VrstaUgovora\" is not 'plate' and %1 order by h.\"VrstaUgovora\", h.\"Broj obracuna\"")
                 .arg(periodCondition(period)));
    if (period.byMonth)
        q.setParam(QStringLiteral("mm"), period.month);
    else
        q.setParam(QStringLiteral("d"), period.paymentDate);
    q.open();

    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    for (int c = 1; c <= 7; ++c) {
        // The columns are formatted as text, matching the cells below, which are all written as
        // text.
        s.setColumnNumberFormat(c, QStringLiteral("@"));
        s.setColumnWidth(c, 20);
    }
    // The month is padded to two digits, so 3 appears as 03. The year serves only this title; the
    // condition does not look at it.
    s.setText(1, 1, period.byMonth ? QStringLiteral("Popis ugovora za placanje za mesec %1, %2")
                                         .arg(period.month, 2, 10, QLatin1Char('0'))
                                         .arg(period.year)
                                   : QStringLiteral("Popis ugovora za placanje za datum ") +
                                         period.paymentDate.toString(QStringLiteral("dd.MM.yyyy")));
    s.format(QStringLiteral("A1:G1")).bold();
    const char* heads[] = {"Vrsta ugovora", "Broj obracuna", "Neto", "Datum obracuna", "Datum placanja",
                           "Mesec placanja", "PPP_PD OVP"};
    for (int c = 0; c < 7; ++c)
        s.setText(3, c + 1, QString::fromUtf8(heads[c]));
    s.format(QStringLiteral("A3:G3")).border(workbook::Edge::Each);
    int r = 5;
    // Row 4 stays blank between the headings and the list. When no contract matches, the workbook
    // is still saved with its title and headings.
    for (q.first(); !q.eof(); q.next(), ++r) {
        for (int c = 0; c < 7; ++c)
            s.setText(r, c + 1, QString(q.fields().at(c)->asString()));
        s.format(workbook::Range{r, 1, r, 7}).border(workbook::Edge::Each);
    }
    return workbook::saveForUser(wb, folder, QStringLiteral("Popis ugovora za placanje.xlsx")).path;
}

} // namespace returns
