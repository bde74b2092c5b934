/*
 * One ordered list of column names ties the work table to the rows written into it: the writer
 * builds its insert statement from the list once, then binds each row's values by walking the same
 * list. A caller constructs the writer, clears a set or the whole table and inserts row by row,
 * all inside its own transaction.
 */
#include "returns/PppPdTable.h"

#include <QStringList>
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace returns {

namespace {

// The 31 columns a PPP-PD fill writes, in the order of PppPdRow.
const QStringList& rowColumns()
{
    // Built once, on first use: 17 fixed names, the 12 from Mfp01 to Mfp12 and the last two.
    static const QStringList c = [] {
        QStringList l{QStringLiteral("IntVrstaIdentifikatora"), QStringLiteral("StrIdentifikacijaLica"),
                      QStringLiteral("StrPrezime"),             QStringLiteral("StrIme"),
                      QStringLiteral("StrPrebivaliste"),        QStringLiteral("StrSifraVrstaPrimanja"),
                      QStringLiteral("IntBrojDana"),            QStringLiteral("IntBrojSati"),
                      QStringLiteral("IntFondSati"),            QStringLiteral("DblBruto"),
                      QStringLiteral("DblOsnPorez"),            QStringLiteral("DblPorez"),
                      QStringLiteral("DblOsnDopr"),             QStringLiteral("DblPIO"),
                      QStringLiteral("DblZdr"),                 QStringLiteral("DblZapo"),
                      QStringLiteral("DblPIOBenef")};
        for (int i = 1; i <= 12; ++i)
            l << QStringLiteral("Mfp%1").arg(i, 2, 10, QLatin1Char('0'));
        l << QStringLiteral("IntNajnizaOsnovica") << QStringLiteral("IntVrsta");
        return l;
    }();
    return c;
}

} // namespace

db::TableDef PppPdTable()
{
    db::TableDef t = db::TableDef::named(QStringLiteral("PPP_PD"));
    t.integer(QStringLiteral("IntVrstaIdentifikatora"))
        .alpha(QStringLiteral("StrIdentifikacijaLica"), 30)
        .alpha(QStringLiteral("StrPrezime"), 30)
        .alpha(QStringLiteral("StrIme"), 30)
        .alpha(QStringLiteral("StrPrebivaliste"), 10)
        .alpha(QStringLiteral("StrSifraVrstaPrimanja"), 10)
        .integer(QStringLiteral("IntBrojDana"))
        .integer(QStringLiteral("IntBrojSati"))
        .integer(QStringLiteral("IntFondSati"));
    for (const char* n : {"DblBruto", "DblOsnPorez", "DblPorez", "DblOsnDopr", "DblPIO", "DblZdr", "DblZapo", "DblPIOBenef"})
        t.number(QString::fromLatin1(n));
    for (int i = 1; i <= 12; ++i)
        t.number(QStringLiteral("Mfp%1").arg(i, 2, 10, QLatin1Char('0')));
    t.integer(QStringLiteral("IntNajnizaOsnovica")).integer(QStringLiteral("IntVrsta"));
    // These four are not in rowColumns, so insert neither names them nor binds a value for them.
    for (const char* n : {"DblPIOPosl", "DblZdrPosl", "DblZapoPosl", "DblPorOlaksice"})
        t.number(QString::fromLatin1(n));
    // Serves the work done by set: deleteSet finds its rows through IntVrsta.
    t.index(QStringLiteral("Vrsta"), {QStringLiteral("IntVrsta")});
    return t;
}

QString ReceiptKindCode(const QString& recipientKind, const QString& element)
{
    // Recipient kind 01 with an element 101 gives 101101000. The lengths are not checked, so an
    // empty element yields a shorter code.
    return QStringLiteral("1") + recipientKind + element + QStringLiteral("000");
}

PppPdWriter::PppPdWriter(db::Database& db, QString table) : m_db(db), m_table(std::move(table))
{
    QStringList names, marks;
    for (const QString& c : rowColumns()) {
        // Columns are quoted, the table name is not, because it may arrive with an alias and
        // quotes of its own.
        names << u'"' + c + u'"';
        marks << u':' + c;
    }
    m_insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(m_table, names.join(u','), marks.join(u','));
}

void PppPdWriter::deleteSet(int set)
{
    m_db.exec(QStringLiteral("delete from %1 where \"IntVrsta\" = :v").arg(m_table), {{QStringLiteral("v"), set}});
}

void PppPdWriter::emptyTable()
{
    m_db.exec(QStringLiteral("delete from %1").arg(m_table));
}

void PppPdWriter::insert(const PppPdRow& r)
{
    const QStringList& c = rowColumns();
    db::Params p;
    int i = 0;
    // Each call takes the next column name, so the calls below must follow rowColumns exactly; two
    // swapped ones would store values in the wrong columns without an error.
    const auto put = [&](const QVariant& v) { p.insert(c.at(i++), v); };
    // An empty text is stored as null, not as a text of no length.
    const auto text = [&](const QString& s) { put(s.isEmpty() ? QVariant() : QVariant(s)); };
    const auto money = [&](core::Currency v) { put(v.toDouble()); };
    put(r.identifierKind);
    text(r.identification);
    text(r.surname);
    text(r.name);
    text(r.municipality);
    text(r.receiptKind);
    put(r.days);
    put(r.hours);
    put(r.fund);
    for (core::Currency v : {r.bruto, r.taxBase, r.tax, r.contributionBase, r.pio, r.health, r.unemployment, r.pioBenef})
        money(v);
    for (core::Currency v : r.mfp)
        money(v);
    put(r.lowestBase);
    put(r.set);
    m_db.exec(m_insert, p);
    // Reached only if exec did not throw; deletions do not lower the count.
    ++m_inserted;
}

} // namespace returns
