/*
 * Holds what the form 4 fills share: the definition of the work table, the SQL pieces that find a
 * person, and the writer. A fill starts from a base row with the period, copies it with the
 * person's data for each record read, sets code and amount, and passes it to the writer. The
 * writer opens no transaction, so the caller must hold one around emptying and inserting.
 */
#include "returns/Obrazac4Table.h"

#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"
#include "returns/PppPdSalaries.h"

namespace returns {

// The column names are repeated in the insert statement of Obrazac4Writer, so a renamed column
// must change in both places.
db::TableDef Obrazac4Table()
{
    db::TableDef t = db::TableDef::named(QStringLiteral("primanjaTrezor"));
    t.autoInc()
        .alpha(QStringLiteral("StrVrstaPrimanja"), 30)
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("StrJBKJS"), 20)
        .alpha(QStringLiteral("StrFK"), 20)
        .alpha(QStringLiteral("StrIdentifikacija"), 20)
        .alpha(QStringLiteral("StrIme"), 20)
        .alpha(QStringLiteral("StrPrezime"), 20)
        .alpha(QStringLiteral("StrIF"), 20)
        .alpha(QStringLiteral("StrOP"), 20)
        .number(QStringLiteral("DblIznos"))
        .alpha(QStringLiteral("StrMesecObr"), 10)
        .alpha(QStringLiteral("StrGodObr"), 10)
        .alpha(QStringLiteral("StrMesecTrezor"), 10)
        .alpha(QStringLiteral("StrGodTrezor"), 10);
    return t;
}

namespace {
// Texts are written empty, never left without a value.
QVariant text(const QString& s) { return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s); }
} // namespace

// Month and treasury month are equal here, but the years are taken separately, from periodYear()
// and from the period's year, and may differ.
Obrazac4Row Obrazac4PayrollRow(const PppPdPeriod& period)
{
    Obrazac4Row base;
    base.month = base.treasuryMonth = period.monthText();
    base.year = QString::number(period.periodYear());
    base.treasuryYear = QString::number(period.year);
    return base;
}

// Obrazac4WithPerson reads these three by position, so their order is fixed; z is the alias given
// in Obrazac4PersonJoin.
QString Obrazac4PersonColumns() { return QStringLiteral("z.\"JMBG\", z.\"Ime\", z.\"Prezime\""); }

QString Obrazac4PersonJoin(const QString& codeExpression)
{
    // Joining on the smallest Record yields at most one person, so a code entered twice does not
    // double the amounts. The caller binds :staff and passes a column qualified by its table
    // alias, since a bare name could resolve to Zaposleni inside the subquery.
    return QStringLiteral("left join Zaposleni z on z.\"Record\" = (select min(\"Record\") from Zaposleni "
                          "where \"Sifra\" = %1 and \"Status\" = :staff) ")
        .arg(codeExpression);
}

// Needs three values from `at` on; a person not found leaves nulls, which become empty texts.
Obrazac4Row Obrazac4WithPerson(const Obrazac4Row& base, const QVariantList& r, int at)
{
    Obrazac4Row row = base;
    row.identification = r[at].toString();
    row.name = r[at + 1].toString();
    row.surname = r[at + 2].toString();
    return row;
}

core::Currency Obrazac4Money(const QVariant& v) { return v.isNull() ? core::Currency() : core::Currency::fromDouble(v.toDouble()); }

Obrazac4Writer::Obrazac4Writer(db::Database& db, QString table) : m_db(db), m_table(std::move(table)) {}

// Removes all rows, whichever fill wrote them, so it has to run before the first insert. The
// counter is not touched.
void Obrazac4Writer::emptyTable()
{
    m_db.exec(QStringLiteral("delete from %1").arg(m_table));
}

void Obrazac4Writer::insert(const Obrazac4Row& r)
{
    // StrJBKJS and StrFK are written as empty texts, as the row has no value for them.
    static const QString columns = QStringLiteral(
        "(\"StrVrstaPrimanja\", \"RecGla\", \"StrJBKJS\", \"StrFK\", \"StrIdentifikacija\", \"StrIme\", \"StrPrezime\", "
        "\"StrIF\", \"StrOP\", \"DblIznos\", \"StrMesecObr\", \"StrGodObr\", \"StrMesecTrezor\", \"StrGodTrezor\") "
        "values (:src, :rec, '', '', :id, :ime, :prezime, :if, :op, :iznos, :mo, :go, :mt, :gt)");
    m_db.exec(QStringLiteral("insert into %1 ").arg(m_table) + columns,
              {{QStringLiteral("src"), text(r.source)},
               {QStringLiteral("rec"), r.header},
               {QStringLiteral("id"), text(r.identification)},
               {QStringLiteral("ime"), text(r.name)},
               {QStringLiteral("prezime"), text(r.surname)},
               {QStringLiteral("if"), text(r.financing)},
               {QStringLiteral("op"), text(r.code)},
               {QStringLiteral("iznos"), r.amount.toDouble()},
               {QStringLiteral("mo"), text(r.month)},
               {QStringLiteral("go"), text(r.year)},
               {QStringLiteral("mt"), text(r.treasuryMonth)},
               {QStringLiteral("gt"), text(r.treasuryYear)}});
    // Counted only after the statement succeeded; an error leaves the count unchanged.
    ++m_inserted;
}

// The row comes by value, so code and amount are changed on a copy and the caller's row keeps its
// own.
void Obrazac4Writer::insertContributions(Obrazac4Row row, core::Currency pio, core::Currency health,
                                         core::Currency unemployment)
{
    // Unemployment is rounded before the test, so an amount that rounds to zero gives no 206 row;
    // the other two are written as they come.
    for (const auto& [code, amount] : {std::pair{"201", pio}, {"204", health}, {"206", core::RoundTo(unemployment, -2)}})
        if (amount > core::Currency()) {
            row.code = QString::fromLatin1(code);
            row.amount = amount;
            insert(row);
        }
}

} // namespace returns
