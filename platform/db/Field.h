#pragma once
// A field of a dataset: a column of the current record, a calculated value or a
// value looked up in another dataset. Field objects belong to their dataset and
// live as long as it does (across close and open), so pointers may be kept.
#include <functional>
#include <memory>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include "platform/core/Currency.h"
#include "platform/db/Schema.h"
#include "platform/db/Values.h"

namespace db {

class Dataset;
struct Cell;
struct RowCells;

enum class FieldKind { Data, Calculated, Lookup };

class Field {
public:
    using Event = std::function<void(Field&)>;

    Field(Dataset* owner, const QString& name, FieldType type, int size, FieldKind kind);
    // A field is part of its dataset and never copied; assigning one field to
    // another assigns its value (`ds["Naziv"] = ds["Vrsta"];`).
    Field(const Field&) = delete;
    Field(Field&&) = delete;
    Field& operator=(const Field& other) { setValue(other.value()); return *this; }

    Dataset& dataset() const { return *m_owner; }
    QString fieldName() const { return m_name; }
    // Component name of a persistent field: dataset object name + field name
    // without blanks ("Opcije" + "Put do podataka" -> "OpcijePutdopodataka").
    QString componentName() const;
    FieldType dataType() const { return m_type; }
    FieldKind kind() const { return m_kind; }
    bool isCalculated() const { return m_kind == FieldKind::Calculated; }
    bool isLookup() const { return m_kind == FieldKind::Lookup; }
    int size() const { return m_size; }          // alpha(n): n; 0 otherwise
    int index() const { return m_index; }        // position in Dataset::fields()

    // Presentation, read by data-aware widgets.
    QString displayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void setDisplayLabel(const QString& l) { m_label = l; }
    bool visible() const { return m_visible; }
    void setVisible(bool v);
    int displayWidth() const { return m_displayWidth; }   // characters; 0: from the type
    void setDisplayWidth(int w) { m_displayWidth = w; }
    QString editMask() const { return rare().editMask; }
    void setEditMask(const QString& m) { rareToSet().editMask = m; }
    QString displayFormat() const { return rare().displayFormat; }   // "#,##0.00"; empty: default
    void setDisplayFormat(const QString& f) { rareToSet().displayFormat = f; }
    bool required() const { return m_required; }
    void setRequired(bool r) { m_required = r; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool r) { m_readOnly = r; }

    // Value of the current record (in edit or insert: the edited value).
    QVariant value() const;
    QVariant oldValue() const;        // value as stored, before the running edit (null when inserting)
    bool isNull() const;
    // null -> ""; dates in the locale's short form, numbers with the decimal
    // comma; logicals "True"/"False". For display: statements take value().
    FieldText asString() const;
    qint64 asInteger() const;         // null -> 0; text parsed, floats truncated
    double asFloat() const;           // null -> 0
    core::Currency asCurrency() const;// null -> 0
    QDate asDate() const;             // null -> invalid date
    QTime asTime() const;
    QDateTime asDateTime() const;
    bool asBoolean() const;           // null -> false (use isNull for the third state)
    // Display text as a grid shows it (display format, locale dates).
    QString displayText() const;

    // Assigning needs edit or insert state (calculated fields: also while the
    // dataset computes them). Blank text becomes null; alpha(n) text is cut to n;
    // text is converted to the field's type (locale dates and numbers). Runs
    // onValidate (which may throw to refuse), then stores, then onChange.
    void setValue(const QVariant& v);
    void setAsString(const QString& s);
    void setAsInteger(qint64 v) { setValue(QVariant::fromValue(v)); }
    void setAsFloat(double v) { setValue(v); }
    void setAsCurrency(core::Currency v);
    void setAsDate(const QDate& d) { setValue(d); }
    void setAsBoolean(bool b) { setValue(b); }
    void clear() { setValue(QVariant()); }
    Field& operator=(const QVariant& v) { setValue(v); return *this; }

    // Number for a new record that two workstations must never share: sets
    // MAX(field)+1 now (for display) and takes it again inside the write
    // transaction when the inserted record is posted; a number that changed
    // there fires the field's onChange. Assigning the field a value of its own
    // ends this. extraWhere as for Database::nextKey. Only on table datasets in
    // insert state.
    void assignNextKey(const QString& extraWhere = {}, const Params& params = {});

    // Lookup definition: value := lookupDataset.lookup(lookupKeyFields,
    // values of keyFields of this record, lookupResultField). Field lists are
    // separated by ';'.
    void setLookup(Dataset* lookupDataset, const QString& keyFields,
                   const QString& lookupKeyFields, const QString& lookupResultField);
    Dataset* lookupDataset() const { return rare().lookupDs; }
    QString keyFields() const { return rare().keyFields; }
    QString lookupKeyFields() const { return rare().lookupKeyFields; }
    QString lookupResultField() const { return rare().lookupResult; }

    Event onChange;     // after a new value was stored
    Event onValidate;   // before a new value is stored; throw (db::abort()) to refuse

    // Converts v to the storage form of type (blank text -> null, alpha cut,
    // dates to QDate...). Throws EngineError when text does not convert.
    static QVariant coerce(const QVariant& v, FieldType type, int size, const QString& fieldName);
    // The same into a value kept (the record's): out is left as it was when v is refused.
    static void coerceInto(const QVariant& v, FieldType type, int size, const QString& fieldName, QVariant& out);
    // The same as the cell the value is written as (what cellOfValue makes of
    // the coerced value), its bytes or value added to the row's.
    static void coerceCell(const QVariant& v, FieldType type, int size, const QString& fieldName, Cell& c, RowCells& row);

private:
    friend class Dataset;
    QString localeText(const QVariant& v) const;
    Dataset* m_owner;
    QString m_name;
    FieldType m_type;
    int m_size;
    FieldKind m_kind;
    int m_index = -1;        // in Dataset::fields()
    int m_column = -1;       // column of the row source (data fields); slot for calc/lookup
    QString m_label;
    int m_displayWidth = 0;
    bool m_visible = true, m_required = false, m_readOnly = false;
    bool m_declared = false; // added by code before open (persistent)
    bool m_nextKey = false;
    // What few fields have (a mask or format, a lookup, a next number), apart
    // and made when first set: the 6,000 fields a year's activation opens
    // hold 1 MB less.
    struct Rare {
        QString editMask, displayFormat;
        Dataset* lookupDs = nullptr;
        QString keyFields, lookupKeyFields, lookupResult;
        QString nextKeyWhere;
        Params nextKeyParams;
    };
    std::unique_ptr<Rare> m_rare;
    const Rare& rare() const
    {
        static const Rare none;
        return m_rare ? *m_rare : none;
    }
    Rare& rareToSet()
    {
        if (!m_rare)
            m_rare = std::make_unique<Rare>();
        return *m_rare;
    }
};

// Money is stored as a double: amounts below 2^39 units (549.755.813.888) keep
// their fourth decimal exactly; a money field holds at most
// ±549.755.813.887,9999, and an amount whose size reaches kMoneyLimit is refused.
inline constexpr double kMoneyLimit = 549755813888.0;

// An amount a statement writes into a money column (a total, a generated line),
// checked as a money field checks what is keyed: beyond ±549.755.813.887,9999
// it is refused with db::Refused ("Vrednost ... je izvan opsega polja "caption"
// ..."), naming the column by its caption. Returns the double to bind.
double moneyToStore(const core::Currency& amount, const QString& caption);

} // namespace db
