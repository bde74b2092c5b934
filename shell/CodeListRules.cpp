/*
 * Gives code lists their numbering, composed codes and row filter. CodeListTable shows one list
 * out of the common table Sifrarnici, and InstallCodeListRules hooks it up so that a new row gets
 * its list name and next number, and a change of either code part rebuilds the code. The functions
 * at the end offer the same composing and numbering for a plain db::Table.
 */
#include "shell/CodeListRules.h"

#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Filter.h"
#include "shell/Services.h"

namespace shell {

// Pads the main part with zeros on the left: 7 with suffix A and width 3 gives 007A. A longer
// number is not cut, and a null main part gives zeros alone.
QString ComposeCode(const QVariant& mainPart, const QString& suffix, int width)
{
    QString t = mainPart.isNull() ? QString() : mainPart.toString();
    while (t.size() < width)
        t.prepend(QLatin1Char('0'));
    return t + suffix;
}

// Fifteen significant digits hide binary rounding noise, so 0.1 stays 0.1. QString::number writes
// a point whatever the locale, hence the replacement: 12.5 becomes 12,5 where the separator is a
// comma.
QString NumberText(double value)
{
    QString t = QString::number(value, 'g', 15);
    t.replace(QLatin1Char('.'), core::locale().decimalSeparator);
    return t;
}

CodeListTable::CodeListTable(db::Database* db, const QString& objectName, const QString& list,
                             QObject* parent, const QString& konstante)
    : db::Table(db, QStringLiteral("Sifrarnici"), parent), m_list(list), m_konstante(konstante)
{
    setObjectName(objectName);
    setProperty("fileName", QStringLiteral("Sifrarnici.DB"));
    setFilterOptions(db::FilterOption::CaseInsensitive);
    m_restriction.append({QStringLiteral("Sifrarnik"), list});
    if (!konstante.isEmpty())
        m_restriction.append({QStringLiteral("Konstante"), konstante});
}

// Replaces the whole restriction, including the list's own Sifrarnik pair. New rows and per-list
// numbering still use m_list.
void CodeListTable::restrictTo(const QList<QPair<QString, QString>>& columnValues)
{
    m_restriction = columnValues;
}

QString CodeListTable::extraCondition(QVariantList& values) const
{
    // The placeholders are positional, so the base class's values must come first and each value
    // be appended in the order of its condition.
    QString cond = db::Table::extraCondition(values);
    for (const auto& [column, value] : m_restriction) {
        if (!cond.isEmpty())
            cond += QStringLiteral(" AND ");
        cond += db::quoteIdent(column) + QStringLiteral(" = ? COLLATE NOCASE");
        values.append(value);
    }
    return cond;
}

QString CodeListTable::numberCondition(db::Params& params) const
{
    // Leaves the row's own record out of the search. IS NOT also works with a null record, as on a
    // row not stored yet, where <> would match no row at all.
    QString where = QStringLiteral("where \"Record\" IS NOT :rec");
    const db::Field* rec = findField(QStringLiteral("Record"));
    params.insert(QStringLiteral("rec"), rec ? rec->value() : QVariant());
    // Under any other numbering the search spans all lists in the table. Konstante does not narrow
    // it in either case.
    if (m_numbering == CodeNumbering::PerList) {
        where += QStringLiteral(" and \"Sifrarnik\" = :lst COLLATE NOCASE");
        params.insert(QStringLiteral("lst"), m_list);
    }
    return where;
}

QString CodeListTable::numberField() const
{
    const db::Field* f = findField(QStringLiteral("Sifra Gla"));
    return f ? f->fieldName() : QStringLiteral("Sifra Gla");
}

qint64 CodeListTable::nextNumber() const
{
    db::Params params;
    const QString where = numberCondition(params);
    return database()->nextKey(tableName(), numberField(), where, params);
}

void CodeListTable::assignNewRowValues()
{
    // Setting the list name keeps the new row inside the restriction the constructor made.
    fieldByName(QStringLiteral("Sifrarnik")).setValue(m_list);
    if (!m_konstante.isEmpty())
        fieldByName(QStringLiteral("Konstante")).setValue(m_konstante);
    if (m_numbering != CodeNumbering::None) {
        // Shown now, taken again when the row is stored.
        db::Params params;
        const QString where = numberCondition(params);
        fieldByName(numberField()).assignNextKey(where, params);
    }
}

void CodeListTable::composeCode()
{
    fieldByName(QStringLiteral("Sifra")).setValue(
        ComposeCode(fieldByName(QStringLiteral("Sifra Gla")).value(),
                    fieldByName(QStringLiteral("Sifra Suf")).asString(), m_width));
}

void InstallCodeListRules(CodeListTable& list, int komNazSize)
{
    list.afterInsert = [&list](db::Dataset&) { list.assignNewRowValues(); };
    // The same routine serves the insert and the later renumbering, so it must bear being run
    // twice on one row.
    SetNextNumbers(&list, [&list](db::Dataset&) { list.assignNewRowValues(); });
    const auto compose = [&list](db::Field&) { list.composeCode(); };
    list.addField(QStringLiteral("Sifra Gla"), db::FieldType::Long).onChange = compose;
    list.addField(QStringLiteral("Sifra Suf"), db::FieldType::Alpha, 5).onChange = compose;
    // A size of zero or less leaves KomNaz out. Otherwise it joins code and name with a space, as
    // in 007A Naziv.
    if (komNazSize > 0) {
        list.addCalculated(QStringLiteral("KomNaz"), db::FieldType::Alpha, komNazSize);
        list.onCalcFields = [](db::Dataset& ds) {
            ds[QStringLiteral("KomNaz")].setValue(ds[QStringLiteral("Sifra")].asString() + QLatin1Char(' ') +
                                                 ds[QStringLiteral("Naziv")].asString());
        };
    }
}

} // namespace shell

namespace shell {

void InstallCodeParts(db::Table& table, int width)
{
    // The width is copied because the handler outlives this call; the table is held by reference
    // and must outlive its handlers.
    const auto compose = [&table, width](db::Field&) {
        table.fieldByName(QStringLiteral("Sifra"))
            .setValue(ComposeCode(table.fieldByName(QStringLiteral("Sifra Gla")).value(),
                                  table.fieldByName(QStringLiteral("Sifra Suf")).asString(), width));
    };
    table.addField(QStringLiteral("Sifra Gla"), db::FieldType::Long).onChange = compose;
    table.addField(QStringLiteral("Sifra Suf"), db::FieldType::Alpha, 5).onChange = compose;
}

void AssignNextCode(db::Table& table, const QString& extraWhere, const db::Params& params)
{
    table.fieldByName(QStringLiteral("Sifra Gla")).assignNextKey(extraWhere, params);
}

void InstallNextCode(db::Table& table, const QString& extraWhere, const db::Params& params)
{
    // The condition and its parameters are copied, since the handler runs after this call has
    // returned. Their values are therefore fixed at installation.
    SetNextNumbers(&table, [&table, extraWhere, params](db::Dataset&) { AssignNextCode(table, extraWhere, params); });
}

} // namespace shell
