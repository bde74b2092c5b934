#pragma once
// Filters in the program's syntax, compiled to an SQL condition with bound values.
//   [Vrsta]='budzet'   ([godina]=2024)   ([Naziv]='Pe*')   deo=2   Vrsta=''
//   [Sif zapos.]='E1' and not ([Mesec]=-1 or [Iznos]>='123.45')
// Names in brackets may hold blanks and dots; bare names end at an operator or a
// blank. A quoted value ending in one '*' is a prefix match ('**' is one star of
// the value). Placeholders bind values: [Naziv] = :naziv (exact), [Naziv] = :naziv*
// (a prefix). Values are converted to
// the type of the field they are compared with (locale dates, numbers, logicals
// true/false). Comparisons are two-valued: a null field is unequal to every value,
// so "[x] <> true" keeps rows whose x is null, and "not (...)" keeps them too.
// Numbers written in the filter are digits with at most one decimal point
// ("1.2.3" is an error, never 0); a quoted or bound text compared with a numeric
// field is read as the field reads it (Field::coerce: '1.234,5', '12.500' is
// 12500, '0.125' is refused), so a text means one thing in a field, a filter
// and a locate.
// Input nested deeper than 256 parentheses or "not", or alternating "and" and
// "or" more than 20 levels deep, is refused; long chains are fine ("x = a or
// x = b ..." becomes one IN list), up to SQLite's 32,766 values a statement.
#include <functional>
#include <optional>
#include <QFlags>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include "platform/db/Schema.h"

namespace db {

enum class FilterOption { CaseInsensitive = 1, NoPartialCompare = 2 };
Q_DECLARE_FLAGS(FilterOptions, FilterOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(FilterOptions)

struct CompiledFilter {
    QString sql;           // WHERE condition with '?' placeholders, e.g. ("Vrsta" IS ?)
    QVariantList values;   // bound in order
};

// How the compiler sees the fields: type and the SQL expression that reads it
// (a quoted column name). Empty optional: no such field (compile throws).
struct FilterField {
    FieldType type = FieldType::Alpha;
    QString sqlExpr;
    bool untyped = false;   // an expression column of a query: numbers stay numbers
};
using FilterFieldResolver = std::function<std::optional<FilterField>(const QString& name)>;

// Throws EngineError on a syntax error, a field that does not exist or a
// placeholder without a value. An empty (or blank) filter compiles to an empty
// condition. `values` hold the placeholders' values by name (any case).
CompiledFilter compileFilter(const QString& filter, const FilterFieldResolver& fields,
                             FilterOptions options = {}, const QVariantMap& values = {});

// Quotes an identifier for SQLite: Sif zapos. -> "Sif zapos."
QString quoteIdent(const QString& name);

// A value as a filter literal that matches exactly that value: quotes doubled
// ("O'Brien" -> 'O''Brien') and trailing stars doubled ("A*" -> 'A**'), so a
// star never turns the comparison into a prefix. The compiled filter binds it.
// Prefer a placeholder (Dataset::setFilter(text, values)); this is the only
// other way to put outside text into a filter.
QString filterQuote(const QString& value);

} // namespace db
