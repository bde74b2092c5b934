#include "returns/Obrazac4Table.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace returns {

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

Obrazac4Writer::Obrazac4Writer(db::Database& db, QString table) : m_db(db), m_table(std::move(table)) {}

void Obrazac4Writer::emptyTable()
{
    m_db.exec(QStringLiteral("delete from %1").arg(m_table));
}

void Obrazac4Writer::insert(const Obrazac4Row& r)
{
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
    ++m_inserted;
}

} // namespace returns
