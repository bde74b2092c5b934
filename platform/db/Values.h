#pragma once
// Values handed to statements. A field's asString() is its locale text
// ("05.03.2024", "1234,5"), made for display; stored through a statement it
// would not compare or sum as the column's values do. So the text comes as a
// FieldText, which statement parameters refuse at compile time: bind
// field.value(), or write QString(field.asString()) where the text is meant.
#include <initializer_list>
#include <type_traits>
#include <utility>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace db {

// The locale text of a field value: a QString in every other respect.
class FieldText : public QString {
public:
    FieldText() = default;
    explicit FieldText(const QString& s) : QString(s) {}
    explicit FieldText(QString&& s) : QString(std::move(s)) {}
    using QString::operator=;
};

// Named parameters of a statement, without the colon: {{"Godina", 2024}}.
// Names match without regard to case; a name used twice in a statement is one value.
class Params : public QVariantMap {
public:
    // One parameter's value: anything a QVariant holds, except a field's text.
    class Value {
    public:
        template <class T, std::enable_if_t<!std::is_base_of_v<FieldText, std::decay_t<T>> &&
                                                std::is_constructible_v<QVariant, T&&>, int> = 0>
        Value(T&& v) : m_v(std::forward<T>(v)) {}
        Value(const FieldText&) = delete;   // bind field.value()
        const QVariant& variant() const { return m_v; }
    private:
        QVariant m_v;
    };

    Params() = default;
    Params(const QVariantMap& m) : QVariantMap(m) {}
    Params(std::initializer_list<std::pair<QString, Value>> values)
    {
        for (const auto& p : values)
            QVariantMap::insert(p.first, p.second.variant());
    }
    void insert(const QString& name, const Value& v) { QVariantMap::insert(name, v.variant()); }
};

// The pattern of a LIKE ... ESCAPE '\' that finds the texts beginning with
// `text`: its %, _ and \ stand for themselves.
inline QString likePrefix(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char('%'), QLatin1String("\\%"));
    text.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return text + QLatin1Char('%');
}

} // namespace db
