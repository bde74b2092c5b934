/*
 * Writes form 4 rows from the contract lines paid in a month, and separately fills in missing
 * calculation dates on contract headers. The fill works through the main database with the year
 * attached, reads the payment codes once, then turns each line into a row per non-zero amount. The
 * date repair opens its transaction on the year database itself and touches only the headers.
 */
#include "returns/Obrazac4Contracts.h"

#include <QDate>
#include "ledger/VoucherDrafts.h"
#include "payroll/PayrollDM.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "returns/Obrazac4Table.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

using core::Currency;

// The place of the kind's code among the constants' StrOPAutor, StrOPDelo and
// StrOPAngazovanje; -1 for any other kind.
int codeAt(const QString& kind)
{
    // The result indexes the constants row directly, so this order must stay that of the three
    // columns selected in FillObrazac4Contracts.
    if (kind == QLatin1String("autor"))
        return 0;
    if (kind == QLatin1String("delo"))
        return 1;
    if (kind == QLatin1String("angazovanje"))
        return 2;
    return -1;
}

} // namespace

// Lines meet their header on number and kind together, so equal numbers under different kinds do
// not mix. The amounts stand at 4 to 8 and the person starts at 9, the positions the fill reads.
QString Obrazac4ContractSql()
{
    // kind, header, financing, payment date, the four amounts' parts, then the person
    return QStringLiteral(
               "select h.\"VrstaUgovora\", h.\"Record\", h.\"SifraIzvoraFinan\", h.\"Datum isplate\", l.\"Neto\", "
               "l.\"DblOdbitak\", l.\"Porez dohodak\", l.\"Doprinos PIO\", l.\"PorezUsluge\", %1 "
               "from %2 l join %3 h on h.\"Broj obracuna\" = l.\"Broj obracuna\" and h.\"VrstaUgovora\" = l.\"VrstaUgovora\" "
               "%4where h.\"IntMesePlacanja\" = :mm order by h.\"Record\", l.\"Record\"")
        .arg(Obrazac4PersonColumns(), payroll::YearAttached::Table("ugovoriStavke"), payroll::YearAttached::Table("ugovoriGl"),
             Obrazac4PersonJoin(QStringLiteral("l.\"Sifra zaposlenog\"")));
}

int FillObrazac4Contracts(TPodaciF& podaci, int month)
{
    db::Database& firma = *podaci.Firma;
    payroll::YearAttached year(podaci);   // the contracts and the work table live in the year
    return db::inTransaction(firma, [&] {
        // the codes of the first row of the contract constants
        const QList<db::Row> constants = firma.select(
            QStringLiteral("select \"StrOPAutor\", \"StrOPDelo\", \"StrOPAngazovanje\" from Sifrarnici "
                           "where \"Sifrarnik\" = :list and \"Konstante\" = :kind order by \"Record\" limit 1"),
            {{QStringLiteral("list"), QStringLiteral("Konstante")}, {QStringLiteral("kind"), QStringLiteral("autor")}});
        Obrazac4Row base;
        // Source and treasury month are the same for the whole fill; month 3 becomes "03".
        base.source = QString::fromLatin1(kObrazac4FromContracts);
        base.treasuryMonth = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));

        Obrazac4Writer out(firma, payroll::YearAttached::Table("primanjaTrezor"));
        out.emptyTable();
        // The person is looked up with the status "autor" whatever the kind of the contract; a
        // line without such a person still gives rows, with empty names.
        for (const db::Row& r : firma.select(Obrazac4ContractSql(), {{QStringLiteral("mm"), month},
                                                                     {QStringLiteral("staff"), QStringLiteral("autor")}})) {
            const int at = codeAt(r[0].toString());
            // Lines of any other kind are passed over, as no code column belongs to them.
            if (at < 0)
                continue;
            Obrazac4Row row = Obrazac4WithPerson(base, r, 9);
            row.header = r[1].toLongLong();
            row.financing = r[2].toString();
            row.code = constants.isEmpty() ? QString() : constants.first()[at].toString();   // none: empty codes
            // The treasury year follows the payment date while the treasury month comes from the
            // argument. Without a valid date, month and both years stay as in the base, which sets
            // none of them.
            if (const QDate paid = r[3].toDate(); paid.isValid()) {
                row.month = paid.toString(QStringLiteral("MM"));
                row.year = row.treasuryYear = paid.toString(QStringLiteral("yyyy"));
            }
            // Net 800 with deduction 200, tax 100, no pension contribution and service tax -5
            // gives three rows: 1000, 100 and -5.
            const Currency amounts[] = {Obrazac4Money(r[4]) + Obrazac4Money(r[5]), Obrazac4Money(r[6]),
                                        Obrazac4Money(r[7]), Obrazac4Money(r[8])};
            for (const Currency& a : amounts)
                if (a != Currency()) {   // negative amounts are written
                    row.amount = a;
                    out.insert(row);
                }
        }
        return out.inserted();
    });
}

int FillContractPaymentDates(TPodaciF& podaci, const QString& kind)
{
    db::Database& godina = *podaci.Godina;
    return db::inTransaction(godina, [&] {
        // Checked inside the transaction and before the update, so a refusal leaves every header
        // as it was.
        if (ledger::HoldsClosingDraft(godina, QStringLiteral("temglava")))
            throw db::Refused(QStringLiteral("Poslovna godina je zakljucana (zavrsna knjizenja su napravljena). "
                                             "Datumi obracuna ugovora nisu menjani."));
        // Both null tests matter: dates already set are never overwritten, and a second run passes
        // over the headers the first one filled.
        QString sql = QStringLiteral("update ugovoriGl set \"DatumObracuna\" = \"Datum isplate\" "
                                     "where \"IntMesePlacanja\" is null and \"DatumObracuna\" is null");
        db::Params params;
        if (!kind.isEmpty()) {
            sql += QStringLiteral(" and \"VrstaUgovora\" = :k");
            params.insert(QStringLiteral("k"), kind);
        }
        return godina.exec(sql, params);
    });
}

} // namespace returns
