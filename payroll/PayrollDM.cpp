#include "payroll/PayrollDM.h"

#include <array>
#include <iterator>
#include <utility>
#include <vector>
#include "hr/HrData.h"
#include "payroll/AttendanceHours.h"
#include "payroll/CorrectionRules.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Services.h"

namespace payroll {

namespace {

const QString kAdvance = QStringLiteral("Akontacija");
const QString kSalary = QStringLiteral("Obracun zarada");

// The columns a constants copy takes from the month's row.
const char* const kKonstCopied[] = {
    "Sifrarnik", "Prosecna zarada", "Prosecna zarada u priv", "Rad za praz", "Rad nocu", "Rad duzi od rv",
    "Dod teren", "Dod minuli", "Bolovanje", "Porez na dohodak", "Porez na fon zarada", "PIO", "Zdravstvo",
    "Zaposljavanje", "Mesec", "Cena rada za nejjedn rad", "Godina", "Bene PIO 2", "Bene PIO 3", "Bene PIO 4",
    "Bene PIO 6", "Kom Bgd", "Kom Srb", "Kom Yu", "Bol30 PIO", "Bol30 Zapos", "Poro PIO", "Poro zdrav",
    "Poro zapos", "Inval zdrav", "Porodiljsko", "Bolovanje preko 30 dana", "Sindikat", "Korektivni faktor",
    "Bol30 Zdr", "ProcAkontacije", "DPN", "PRN", "PRDP", "PRDPN", "HR_NeoporeziviIznos", "NetoCenaRada", "DP_bln",
    "DPN_bln", "N_bln", "PR_bln", "PRN_bln", "PRDP_bln", "PRDPN_bln", "T_bln", "MR_bln", "BOLDO3060_bln",
    "BOLPREKO3060_bln", "BOLDO30100_bln", "BOLPREKO30100_bln", "POR_bln", "PO_bln", "DRNAK_bln", "GO_bln",
    "PrekoNorme_bln", "Staresinstvo_bln", "GOKor_bln", "DrzVerKor_bln", "Bol30Kor_bln", "POKor_bln", "MRKor_bln",
    "OstDod_bln",
};

} // namespace

// The fields of a dataset by name, resolved once (a dataset's own look-up
// compares every name); rebuilt when the dataset's fields were made anew.
class FieldCache {
public:
    db::Field* find(const db::Dataset& ds, const QString& name)
    {
        settle(ds);
        return m_map.value(NameKey{name});
    }
    // The dataset's fields in its order, as slots of the values of its records.
    const std::shared_ptr<const ValueLayout>& layout(const db::Dataset& ds)
    {
        settle(ds);
        return m_layout;
    }
    // The field of a slot of values made with layout(ds).
    db::Field* at(const db::Dataset& ds, const Values& v, int slot)
    {
        settle(ds);
        return v.layout() == m_layout.get() ? ds.fields().at(slot) : find(ds, v.layout()->name(slot));
    }
    db::Field& get(const db::Dataset& ds, const QString& name)
    {
        if (db::Field* f = find(ds, name))
            return *f;
        return ds.fieldByName(name);   // throws the layer's error
    }

private:
    void settle(const db::Dataset& ds)
    {
        const QList<db::Field*>& fields = ds.fields();
        if (&ds == m_ds && fields.size() == m_count &&
            (m_count == 0 || (fields.first() == m_first && fields.last() == m_last)))
            return;
        m_ds = &ds;
        m_count = int(fields.size());
        m_first = m_count > 0 ? fields.first() : nullptr;
        m_last = m_count > 0 ? fields.last() : nullptr;
        m_map.clear();
        m_map.reserve(m_count);
        QStringList names;
        names.reserve(m_count);
        for (db::Field* f : fields) {
            m_map.insert(NameKey{f->fieldName()}, f);
            names.append(f->fieldName());
        }
        m_layout = std::make_shared<const ValueLayout>(names);
    }

    std::shared_ptr<const ValueLayout> m_layout;
    const db::Dataset* m_ds = nullptr;
    int m_count = -1;
    db::Field* m_first = nullptr;
    db::Field* m_last = nullptr;
    QHash<NameKey, db::Field*> m_map;
};

// The sums of a month paid before and of the month's first part, as read.
struct MonthSums {
    double earnings, hours, ownSource;
};
using FirstPartSums = std::array<double, 32>;

// What ReadRunInputs keeps for a run, by employee code.
struct TPayrollDM::RunInputs {
    int month = 0, year = 0, part = 0;
    bool withFirstPart = false;   // the run's rows read a first part (not the first half of a month in two)
    bool loanTable = false;       // Kadr_Zapo_Kred is there
    int activeYear = 0;           // the options a calculation reads
    Values options;
    QHash<QString, QList<hr::AttendanceRow>> attendance;   // unchecked (hr::CheckAttendance when taken)
    QHash<QString, Values> earlier;   // the hours of the first row of an earlier part of the month
    // (sums kept as read, made exact when taken: a tenth of the memory)
    // newest first: the twelve months before of the employees paid twelve
    // months within the year before and this one (the others read their own)
    QHash<QString, std::vector<MonthSums>> history;
    QHash<QString, FirstPartSums> firstPart[2];   // the rows', the twins': only employees with a first part
    QHash<QString, Num> earlierGross[2];
};

namespace {

// Reads every data field of the current record; a null one is left out (a
// name not set reads as null).
void loadField(Values& v, int i, const db::Field* f)
{
    if (f->isNull())
        return;
    switch (f->dataType()) {
    case db::FieldType::Money: v.loadAt(i, Num::fromCurrency(f->asCurrency())); break;
    case db::FieldType::Number: v.loadAt(i, Num::fromDouble(f->asFloat())); break;
    case db::FieldType::Long:
    case db::FieldType::Short:
    case db::FieldType::AutoInc: v.loadAt(i, Num(static_cast<long long>(f->asInteger()))); break;
    case db::FieldType::Logical: v.loadAt(i, Num(f->asBoolean() ? 1 : 0)); break;
    case db::FieldType::Date: v.loadDateAt(i, f->asDate()); break;
    case db::FieldType::Alpha:
    case db::FieldType::Memo: v.loadTextAt(i, f->value().toString()); break;
    default: break;
    }
}

Values readFields(const db::Dataset& ds, FieldCache& cache)
{
    Values v(cache.layout(ds));
    const QList<db::Field*>& fields = ds.fields();
    for (int i = 0; i < fields.size(); ++i)
        loadField(v, i, fields.at(i));
    return v;
}

// Only the named fields of the current record, as readFields reads them (the
// key of a row, before the rules write the rest of it).
Values readSomeFields(const db::Dataset& ds, FieldCache& cache, std::initializer_list<const char*> names)
{
    Values v(cache.layout(ds));
    const QList<db::Field*>& fields = ds.fields();
    for (const char* n : names)
        if (const int i = v.layout()->slotOf(QString::fromLatin1(n)); i >= 0)
            loadField(v, i, fields.at(i));
    return v;
}

// The declared types of the columns a select reads, looked up once for its
// statement (a declaration's look-up by name walks its columns).
std::vector<db::FieldType> typesOf(const db::TableDef& def, const QStringList& columns)
{
    std::vector<db::FieldType> types;
    types.reserve(size_t(columns.size()));
    for (const QString& n : columns) {
        const db::FieldDef* f = def.field(n);
        types.push_back(f ? f->type : db::FieldType::Alpha);
    }
    return types;
}

// Values of a select's row by the columns it read and their declared types
// (the first of them at `at`).
Values fromRow(const QStringList& columns, const std::vector<db::FieldType>& types, const db::Row& r, int at = 0)
{
    Values v;
    v.reserve(columns.size());
    v.setLoading(true);
    for (int i = 0; i < columns.size() && at + i < r.size() && size_t(i) < types.size(); ++i) {
        const QString& n = columns.at(i);
        const QVariant& x = r.at(at + i);
        if (x.isNull()) {
            v.setNull(n);
            continue;
        }
        switch (types[size_t(i)]) {
        case db::FieldType::Money:
        case db::FieldType::Number: v.set(n, Num::fromDouble(x.toDouble())); break;
        case db::FieldType::Long:
        case db::FieldType::Short:
        case db::FieldType::AutoInc: v.set(n, Num(x.toLongLong())); break;
        case db::FieldType::Logical: v.setFlag(n, x.toBool()); break;
        case db::FieldType::Date: v.setDate(n, QDate::fromString(x.toString(), Qt::ISODate)); break;
        default: v.setText(n, x.toString()); break;
        }
    }
    v.setLoading(false);
    return v;
}

QString columnList(const QStringList& columns, const QString& alias = {})
{
    QStringList q;
    for (const QString& c : columns)
        q.append(alias + QLatin1Char('"') + c + QLatin1Char('"'));
    return q.join(QStringLiteral(", "));
}

QStringList declaredColumns(const db::TableDef& def)
{
    QStringList l;
    for (const db::FieldDef& f : def.fields)
        l.append(f.name);
    return l;
}

// The register's stored columns (Zaposleni), their declared types and the
// layout an employee's values keep them in.
struct StoredColumns {
    QStringList names;
    std::vector<db::FieldType> types;
    std::shared_ptr<const ValueLayout> layout;
};
const StoredColumns& storedColumns(const db::TableDef& zap)
{
    static const StoredColumns c{declaredColumns(zap), typesOf(zap, declaredColumns(zap)),
                                 std::make_shared<const ValueLayout>(declaredColumns(zap))};
    return c;
}

// An employee's stored values from a select of the register's columns (the
// first at `at`), as fromRow reads them, kept by slot.
Values employeeFromRow(const StoredColumns& c, const db::Row& r, int at = 0)
{
    Values v(c.layout);
    for (int i = 0; i < c.names.size() && at + i < r.size(); ++i) {
        const QVariant& x = r.at(at + i);
        if (x.isNull())
            continue;   // a null column reads as one never set
        switch (c.types[size_t(i)]) {
        case db::FieldType::Money:
        case db::FieldType::Number: v.loadAt(i, Num::fromDouble(x.toDouble())); break;
        case db::FieldType::Long:
        case db::FieldType::Short:
        case db::FieldType::AutoInc: v.loadAt(i, Num(x.toLongLong())); break;
        case db::FieldType::Logical: v.loadAt(i, Num(x.toBool() ? 1 : 0)); break;
        case db::FieldType::Date: v.loadDateAt(i, QDate::fromString(x.toString(), Qt::ISODate)); break;
        default: v.loadTextAt(i, x.toString()); break;
        }
    }
    return v;
}

// Writes the values set by a calculation into the record, with the field
// events of the percentage pairs and the calculated fields held back.
void writeFields(db::Dataset& ds, const Values& row, FieldCache& fields)
{
    std::vector<std::pair<db::Field*, db::Field::Event>> held;
    for (const char* n : {"6", "7", "6a", "7a"})
        if (db::Field* f = ds.findField(QString::fromLatin1(n))) {
            held.emplace_back(f, f->onChange);
            f->onChange = nullptr;
        }
    auto calc = ds.onCalcFields;
    ds.onCalcFields = nullptr;
    struct Restore {
        std::vector<std::pair<db::Field*, db::Field::Event>>& held;
        db::Dataset& ds;
        db::Dataset::Event& calc;
        ~Restore()
        {
            for (auto& [f, e] : held)
                f->onChange = e;
            ds.onCalcFields = calc;
        }
    } restore{held, ds, calc};
    const QStringList& names = row.changed();
    const std::vector<int>& places = row.changedSlots();
    for (qsizetype k = 0; k < names.size(); ++k) {
        const QString& n = names.at(k);
        const int at = places[size_t(k)];
        db::Field* f = at >= 0 ? fields.at(ds, row, at) : fields.find(ds, n);
        if (!f || f->isCalculated() || f->isLookup() || f->dataType() == db::FieldType::AutoInc)
            continue;
        const db::FieldType type = f->dataType();
        const bool numeric = type == db::FieldType::Money || type == db::FieldType::Number;
        if (at >= 0 ? row.isNullAt(at) : (numeric ? !row.numIfSet(n) : row.isNull(n))) {
            if (!f->isNull())
                f->clear();
            continue;
        }
        const Num* value = !numeric ? nullptr : at >= 0 ? &row.numAt(at) : row.numIfSet(n);
        // a value the field already holds is not written again
        switch (type) {
        case db::FieldType::Money: {
            const core::Currency c = value->toCurrency();
            if (f->isNull() || f->asCurrency() != c)
                f->setAsCurrency(c);
            break;
        }
        case db::FieldType::Number: {
            const double d = value->toDouble();
            if (f->isNull() || f->asFloat() != d)
                f->setAsFloat(d);
            break;
        }
        case db::FieldType::Long:
        case db::FieldType::Short: {
            const int i = at >= 0 ? int(row.numAt(at).roundWhole().numerator()) : row.integer(n);
            if (f->isNull() || f->asInteger() != i)
                f->setAsInteger(i);
            break;
        }
        case db::FieldType::Logical: {
            const bool b = at >= 0 ? !row.numAt(at).isZero() : row.flag(n);
            if (f->isNull() || f->asBoolean() != b)
                f->setAsBoolean(b);
            break;
        }
        case db::FieldType::Date: {
            const QDate d = at >= 0 ? row.dateAt(at) : row.date(n);
            if (f->asDate() != d)
                f->setAsDate(d);
            break;
        }
        default: {
            const QString t = at >= 0 ? row.textAt(at) : row.text(n);
            if (f->isNull() || f->value().toString() != t)
                f->setValue(t);
            break;
        }
        }
    }
}

// A new record's values as its dataset's fields would keep them, without the
// record: each value given is converted by the field's own rule
// (db::Field::coerce, what setting the field stores), read as readFields and
// numOf read a field, and written from a calculation's values as writeFields
// writes them.
class RecordImage {
public:
    RecordImage(const db::Dataset& ds, const std::shared_ptr<const ValueLayout>& layout)
        : m_fields(ds.fields()), m_layout(layout), m_values(size_t(m_fields.size()))
    {
    }
    int slot(const char* name) const
    {
        const int i = m_layout->slotOf(QString::fromLatin1(name));
        if (i < 0)
            throw db::EngineError(QStringLiteral("Field '%1' not found").arg(QString::fromLatin1(name)));
        return i;
    }
    const db::Field& field(int i) const { return *m_fields.at(i); }
    const QVariant& value(int i) const { return m_values[size_t(i)]; }
    bool isNull(int i) const { return m_values[size_t(i)].isNull(); }
    void set(int i, const QVariant& v)
    {
        const db::Field& f = field(i);
        m_values[size_t(i)] = db::Field::coerce(v, f.dataType(), f.size(), f.fieldName());
    }
    void set(const char* name, const QVariant& v) { set(slot(name), v); }
    void setInteger(int i, qint64 v) { set(i, QVariant::fromValue(v)); }
    // numOf and setNum of the field
    Num num(int i) const
    {
        if (isNull(i))
            return Num();
        return field(i).dataType() == db::FieldType::Money ? Num::fromCurrency(currency(i)) : Num::fromDouble(number(i));
    }
    void setNum(int i, const Num& v)
    {
        if (field(i).dataType() == db::FieldType::Money)
            set(i, QVariant::fromValue(v.toCurrency()));
        else
            set(i, v.toDouble());
    }
    // what readFields reads of the record
    Values values() const
    {
        Values v(m_layout);
        for (int i = 0; i < int(m_values.size()); ++i) {
            const QVariant& x = m_values[size_t(i)];
            if (x.isNull())
                continue;
            switch (field(i).dataType()) {
            case db::FieldType::Money: v.loadAt(i, Num::fromCurrency(currency(i))); break;
            case db::FieldType::Number: v.loadAt(i, Num::fromDouble(number(i))); break;
            case db::FieldType::Long:
            case db::FieldType::Short:
            case db::FieldType::AutoInc: v.loadAt(i, Num(static_cast<long long>(x.toLongLong()))); break;
            case db::FieldType::Logical: v.loadAt(i, Num(x.toBool() ? 1 : 0)); break;
            case db::FieldType::Date: v.loadDateAt(i, x.toDate()); break;
            case db::FieldType::Alpha:
            case db::FieldType::Memo: v.loadTextAt(i, x.toString()); break;
            default: break;
            }
        }
        return v;
    }
    // writeFields of the values a calculation set
    void write(const Values& row)
    {
        const QStringList& names = row.changed();
        const std::vector<int>& places = row.changedSlots();
        for (qsizetype k = 0; k < names.size(); ++k) {
            const int at = row.layout() == m_layout.get() ? places[size_t(k)] : m_layout->slotOf(names.at(k));
            if (at < 0)
                continue;
            const db::Field& f = field(at);
            if (f.isCalculated() || f.isLookup() || f.dataType() == db::FieldType::AutoInc)
                continue;
            const bool own = row.layout() == m_layout.get();
            const QString& n = names.at(k);
            const db::FieldType type = f.dataType();
            const bool numeric = type == db::FieldType::Money || type == db::FieldType::Number;
            if (own ? row.isNullAt(at) : (numeric ? !row.numIfSet(n) : row.isNull(n))) {
                m_values[size_t(at)] = QVariant();
                continue;
            }
            const Num value = own ? row.numAt(at) : row.num(n);
            switch (type) {
            case db::FieldType::Money: set(at, QVariant::fromValue(value.toCurrency())); break;
            case db::FieldType::Number: set(at, value.toDouble()); break;
            case db::FieldType::Long:
            case db::FieldType::Short:
                setInteger(at, own ? int(value.roundWhole().numerator()) : row.integer(n));
                break;
            case db::FieldType::Logical: set(at, own ? !value.isZero() : row.flag(n)); break;
            case db::FieldType::Date: set(at, own ? row.dateAt(at) : row.date(n)); break;
            default: set(at, own ? row.textAt(at) : row.text(n)); break;
            }
        }
    }

private:
    // a kept value as Field::asCurrency and Field::asFloat read it
    core::Currency currency(int i) const
    {
        const QVariant& v = m_values[size_t(i)];
        if (v.metaType() == QMetaType::fromType<core::Currency>())
            return v.value<core::Currency>();
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            return core::Currency::fromUnits(v.toLongLong());
        return core::Currency::fromDouble(number(i));
    }
    double number(int i) const { return m_values[size_t(i)].toDouble(); }

    const QList<db::Field*>& m_fields;
    std::shared_ptr<const ValueLayout> m_layout;
    std::vector<QVariant> m_values;
};

// Runs f with the change event of field held back.
template <typename F>
void without(db::Field& field, F&& f)
{
    auto saved = field.onChange;
    field.onChange = nullptr;
    try {
        f();
    } catch (...) {
        field.onChange = saved;
        throw;
    }
    field.onChange = saved;
}

Num numOf(const db::Field& f)
{
    if (f.isNull())
        return Num();
    return f.dataType() == db::FieldType::Money ? Num::fromCurrency(f.asCurrency()) : Num::fromDouble(f.asFloat());
}

void setNum(db::Field& f, const Num& v)
{
    if (f.dataType() == db::FieldType::Money)
        f.setAsCurrency(v.toCurrency());
    else
        f.setAsFloat(v.toDouble());
}

// The statements of a calculation's inputs, read for one employee or, for a
// run, for all of them at once (ordered by employee, its code first).

// The twelve months before the row's: earnings, hours, own sources.
const QString kHistoryColumns = QStringLiteral(
    "money_sum((s.\"8\"+s.\"16\"+s.\"12\")-s.\"6a\"), "
    "money_sum(s.\"11s\"+s.\"2s\"+s.\"2as\"+s.\"2bs\"+s.\"2cs\"), s.\"Godina\", s.\"Mesec\", money_sum(s.\"6a\")");
const QString kHistoryWhere = QStringLiteral("s.\"Godina\" <= :y and not (s.\"Godina\" = :y and s.\"Mesec\" = :m) and "
                                             "s.\"Int1DeoAkontacija\" <> 0");

MonthSums monthSumsOf(const db::Row& r, int at)
{
    return {r.value(at).toDouble(), r.value(at + 1).toDouble(), r.value(at + 4).toDouble()};
}

MonthEarnings monthEarningsOf(const MonthSums& m)
{
    return {Num::fromDouble(m.earnings), Num::fromDouble(m.hours), Num::fromDouble(m.ownSource)};
}

// The sums of the month's first part (Deo 1, St "2").
const QString kFirstPartColumns = QStringLiteral(
    "money_sum(s.\"24\"), money_sum(s.\"141s\"*s.\"Int1DeoAkontacija\"), "
    "money_sum(s.\"142s\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"131s\"*s.\"Int1DeoAkontacija\"), "
    "money_sum(s.\"141as\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"143s\"*s.\"Int1DeoAkontacija\"), "
    "money_sum(s.\"144s\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"131as\"*s.\"Int1DeoAkontacija\"), "
    "money_sum(s.\"132s\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"151\"*s.\"Int1DeoAkontacija\"), "
    "money_sum(s.\"Osn\"), money_sum(s.\"23\"), "
    "money_sum(s.\"8B\"+s.\"9B\"+s.\"9aB\"+s.\"9bB\"+s.\"9cB\"+s.\"10B\"+s.\"11B\"+s.\"12B\"+s.\"14B\"+"
    "s.\"15B\"+s.\"17B\"+s.\"18B\"+s.\"19B\"+s.\"20B\"+s.\"10aB\"+s.\"StaresinstvoB\"+s.\"PrekoNormeB\"+"
    "coalesce(s.\"152B\", 0)), "
    "money_sum(s.\"OsnovicaDoprinosi\"), money_sum(s.\"OsnovicaPorez\"), money_sum(s.\"KorOsn\"), "
    "money_sum(s.\"15SO\"), money_sum(s.\"Sopst_Neto_cur\"), money_sum(s.\"261\"), money_sum(s.\"Sin\"), "
    "money_sum(s.\"Samodoprinos\"), money_sum(s.\"Budzet_Porez_cur\"), money_sum(s.\"Budzet_Dopr_cur\"), "
    "money_sum(s.\"Sopst_Porez_cur\"), money_sum(s.\"Sopst_Dopr_cur\"), money_sum(s.\"KorOsnB\"), "
    "money_sum(s.\"KorOsnSO\"), money_sum(s.\"PIO\"), money_sum(s.\"Zdrav\"), money_sum(s.\"Zapo\"), "
    "money_sum(s.\"DblPIOPosl\"), money_sum(s.\"DblZapoPosl\")");
const QString kFirstPartWhere =
    QStringLiteral("s.\"Mesec\" = :m and s.\"Godina\" = :y and s.\"Deo\" = 1 and s.\"St\" = '2'");

FirstPartSums firstPartSumsOf(const db::Row& r, int at)
{
    FirstPartSums v{};
    for (int i = 0; i < int(v.size()); ++i)
        v[size_t(i)] = r.value(at + i).toDouble();
    return v;
}

FirstPart firstPartOf(const FirstPartSums& v)
{
    FirstPart f;
    size_t i = 0;
    for (Num* n : {&f.contributions, &f.abs141, &f.abs142, &f.abs131, &f.abs141a, &f.abs143, &f.abs144, &f.abs131a,
                   &f.abs132, &f.corrective, &f.base, &f.tax, &f.budgetParts, &f.contributionBase, &f.taxBase,
                   &f.relief, &f.own15, &f.ownNet, &f.deductions, &f.unionDues, &f.selfContribution, &f.budgetTax,
                   &f.budgetContributions, &f.ownTax, &f.ownContributions, &f.reliefB, &f.reliefSO, &f.pio, &f.zdrav,
                   &f.zapo, &f.pioEmployer, &f.zapoEmployer})
        *n = Num::fromDouble(v[i++]);
    return f;
}

// MinRad22 of the earlier parts of the month.
const QString kEarlierGrossWhere = QStringLiteral("o.\"Mesec\" = :m and o.\"Godina\" = :y and o.\"Deo\" < :d");

// The hour columns of the earlier part of the month counted before (kinds
// other than the two of the payroll window), and its rows.
const QStringList& earlierHourColumns()
{
    static const QStringList l = [] {
        QStringList l{QStringLiteral("1s"), QStringLiteral("1d")};
        for (const char* h : {"111s", "112s", "122s", "123s", "124s", "131s", "132s", "141s", "142s", "143s", "2s",
                              "3s", "122as", "141as", "131as", "112as", "2as", "2bs", "2cs"}) {
            const QString s = QString::fromLatin1(h);
            l << s << s.left(s.size() - 1) + QLatin1Char('d');
        }
        return l;
    }();
    return l;
}
const QString kEarlierHoursWhere =
    QStringLiteral("s.\"Mesec\" = :m and s.\"Godina\" = :y and s.\"Deo\" < :d and s.\"StrVrsta\" not in "
                   "('Akontacija', 'Obracun zarada')");

// The columns a twin copies from its regular row.
const char* const kCopiedFromRegular[] = {"7", "7a", "121s", "121d", "144s", "144d", "152", "Prosek3Mes"};

// The regular row a twin takes its inputs from: the first of the twin's
// year, month, part and employee. Hands each of kCopiedFromRegular to put
// (its place in the list, the value) and returns the row's Record, 0 when
// there is none.
qint64 readRegularOfTwin(db::Database& firma, int year, int month, int part, const QString& code,
                         const std::function<void(int, const Num&)>& put)
{
    static const QString sql = [] {
        QStringList cols{QStringLiteral("\"Record\"")};
        for (const char* c : kCopiedFromRegular)
            cols << QLatin1Char('"') + QString::fromLatin1(c) + QLatin1Char('"');
        return QStringLiteral("select %1 from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m and \"Deo\" = :d "
                              "and \"Sif zaposlenog\" = :c order by \"Record\" limit 1")
            .arg(cols.join(QStringLiteral(", ")));
    }();
    const QList<db::Row> reg = firma.select(sql, {{QStringLiteral("g"), year},
                                                  {QStringLiteral("m"), month},
                                                  {QStringLiteral("d"), part},
                                                  {QStringLiteral("c"), code}});
    if (reg.isEmpty())
        return 0;
    const db::Row& r = reg.first();
    for (int k = 0; k < int(std::size(kCopiedFromRegular)); ++k)
        put(k, Num::fromDouble(r.at(k + 1).toDouble()));
    return r.at(0).toLongLong();
}

db::Params P(std::initializer_list<std::pair<const char*, QVariant>> list)
{
    db::Params p;
    for (const auto& [k, v] : list)
        p.insert(QString::fromLatin1(k), v);
    return p;
}

} // namespace

YearAttached::YearAttached(TPodaciF& podaci)
{
    db::Database* firma = podaci.Firma;
    if (!firma || !firma->isConnected() || !podaci.Godina || !podaci.Godina->isConnected() || IsAttached(*firma))
        return;
    // SQLite refuses ATTACH inside a transaction: a write begun without the
    // year would read its checks outside the year's lock
    if (firma->inTransaction())
        throw db::Refused(AttachFirstText());
    firma->attach(Alias(), podaci.Godina->folder());
    m_firma = firma;
}

YearAttached::~YearAttached()
{
    if (!m_firma)   // not attached here, or the connection is gone
        return;
    // kept attached for the next row's write (a detach would have every
    // statement of the firm's connection prepared again); any other write of
    // the firm detaches it before it begins, so it locks the year no longer
    m_firma->release(Alias());
}

QString YearAttached::AttachFirstText()
{
    return QStringLiteral("Greska u programu: poslovna godina se prikljucuje bazi firme pre nego sto transakcija "
                          "upisa pocne (YearAttached pre db::Transaction). Upis je prekinut.");
}

const QString& YearAttached::Alias()
{
    static const QString alias = QStringLiteral("isibgod");
    return alias;
}

QString YearAttached::Table(const char* table)
{
    return Alias() + QStringLiteral(".\"") + QLatin1String(table) + QLatin1Char('"');
}

bool YearAttached::IsAttached(const db::Database& firma)
{
    return firma.attachedAliases().contains(Alias(), Qt::CaseInsensitive);
}

TPayrollDM* PayrollDM()
{
    return static_cast<TPayrollDM*>(shell::CurrentProgram().Module(QStringLiteral("PayrollDM")));
}

QDate PayrollMonthStart(int month, int year) { return month == 0 ? QDate(year - 1, 12, 1) : QDate(year, month, 1); }

QDate PayrollNextMonthStart(int month, int year)
{
    return month >= 12 ? QDate(year + 1, 1, 1) : (month == 0 ? QDate(year, 1, 1) : QDate(year, month + 1, 1));
}

int MonthWorkingHours(int month, int year)
{
    int hours = 0;
    for (QDate d = PayrollMonthStart(month, year), end = PayrollNextMonthStart(month, year); d < end; d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            hours += 8;
    return hours;
}

QString HolidayHoursRefusal(int month, int year, double hours, const QString& caption)
{
    const int most = MonthWorkingHours(month, year);
    if (hours >= 0 && hours <= most)
        return {};
    return QStringLiteral("Polje \"%1\" ne moze imati %2 sati: mesec ima %3 radnih sati (osam sati od ponedeljka do "
                          "petka). Operacija nije izvrsena!")
        .arg(caption, shell::NumberText(hours))
        .arg(most);
}

TPayrollDM::TPayrollDM(TPodaciF& podaci) : m_podaci(podaci), m_firma(podaci.Firma)
{
    setObjectName(QStringLiteral("PayrollDM"));
    db::Dataset* zaposleni = podaci.DataSet(QStringLiteral("ZaposleniStal"));
    auto* zaposleniS = zaposleni ? new db::DataSource(zaposleni, this) : nullptr;
    auto detail = [&](const QString& name, const QString& table) {
        auto* t = new db::Table(m_firma, table, this);
        t->setObjectName(name);
        t->setIndexName(QStringLiteral("SZ"));
        t->setFilterOptions(db::FilterOption::CaseInsensitive);
        if (zaposleniS) {
            t->setMasterSource(zaposleniS);
            t->setMasterFields(QStringLiteral("Sifra"));
        }
        return t;
    };
    ObracStal = detail(QStringLiteral("ObracStal"), QStringLiteral("ObraunStal"));
    ObracStalS = new db::DataSource(ObracStal, this);
    tblObracStalPoStarom = detail(QStringLiteral("tblObracStalPoStarom"), QStringLiteral("ObraunStalPoStarom"));
    ObraunStalOdb = new db::Table(m_firma, QStringLiteral("ObraunStalOdb"), this);
    ObraunStalOdb->setObjectName(QStringLiteral("ObraunStalOdb"));
    ObraunStalOdb->setIndexName(QStringLiteral("RG"));
    ObraunStalOdb->setMasterSource(ObracStalS);
    ObraunStalOdb->setMasterFields(QStringLiteral("Record"));
    ObraunStalOdb->setFilter(QStringLiteral("[sindikat] <> true"));
    ObraunStalOdb->setFiltered(true);
    if (podaci.Banke)
        ObraunStalOdb->addLookup(QStringLiteral("Banka_Naziv_str"), db::FieldType::Alpha, 200, podaci.Banke,
                                 QStringLiteral("Banka_Sifra_str"), QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    installRowRules();
    installTwinRules();
    installDeductionRules();
    CorrectionRules::Install(*this);
    // A row stored before is written only while its month and part have no
    // payroll voucher draft: read again inside the row's own write (the year
    // attached before it began), where no other workstation can make the draft
    // until it commits.
    ObracStal->whileWriting = [this, correction = ObracStal->whileWriting](db::Dataset& ds) {
        if (ds.state() == db::DataSetState::Edit &&
            PayrollDraftExists(ds[QStringLiteral("Mesec")].value(), ds[QStringLiteral("Deo")].value(),
                               ds[QStringLiteral("Godina")].value()))
            throw db::Refused(shell::NumberedMessageText(2064));
        writeFirstPartMark(ds, false);
        if (correction)
            correction(ds);
    };
    hr::InstallDeductionRules(*ObraunStalOdb);   // the loan side of a deduction
    // a year closed or changed lets go of the year a refused write still holds
    if (podaci.Godina)
        connect(podaci.Godina, &db::Database::connectedChanged, this, [this](bool) {
            if (!m_firma->inTransaction()) {
                m_writeYear.reset();
                try {
                    m_firma->detachReleased();   // nor the year kept for the next write
                } catch (const db::Error&) {
                }
            }
        });
    podaci.RegisterDataset(QStringLiteral("ObracStal"), ObracStal);
    podaci.RegisterDataset(QStringLiteral("tblObracStalPoStarom"), tblObracStalPoStarom);
    podaci.RegisterDataset(QStringLiteral("ObraunStalOdb"), ObraunStalOdb);
    m_podaci.Program().SetModule(QStringLiteral("PayrollDM"), this);
}

TPayrollDM::~TPayrollDM()
{
    if (TPodaciF* p = PodaciF()) {
        p->RegisterDataset(QStringLiteral("ObracStal"), nullptr);
        p->RegisterDataset(QStringLiteral("tblObracStalPoStarom"), nullptr);
        p->RegisterDataset(QStringLiteral("ObraunStalOdb"), nullptr);
    }
}

// ---------------------------------------------------------------- rules

void TPayrollDM::installRowRules()
{
    db::Table& t = *ObracStal;
    for (const char* n : {"komnazmesec"}) t.addCalculated(QString::fromLatin1(n), db::FieldType::Alpha, 50);
    t.addCalculated(QStringLiteral("komnaz"), db::FieldType::Alpha, 200).setDisplayLabel(QStringLiteral("Plata za..."));
    t.addCalculated(QStringLiteral("KomNaz2"), db::FieldType::Alpha, 100);
    t.addCalculated(QStringLiteral("Mesec kroz deo"), db::FieldType::Alpha, 10);
    t.addCalculated(QStringLiteral("knj2"), db::FieldType::Alpha, 10);
    for (const char* n : {"RanijeIsplaceno", "ukupno", "BrutoNaknade", "NaknadePorBol", "PoreziNaknade",
                          "NakandeSocijalno", "netoNaknade", "ukSaNaknPorBol"})
        t.addCalculated(QString::fromLatin1(n), db::FieldType::Money);
    for (const char* n : {"dblDoprPosl", "dblDoprPosl_B", "dblDoprPosl_S"})
        t.addCalculated(QString::fromLatin1(n), db::FieldType::Number);
    t.onCalcFields = [this](db::Dataset& ds) { calcFields(ds); };
    t.afterInsert = [this](db::Dataset& ds) {
        for (const char* n : {"144s", "144d", "121s", "121d", "7", "7a"})
            ds[QString::fromLatin1(n)].setAsInteger(0);
        ds[QStringLiteral("Godina")].setValue(m_podaci.Option(QStringLiteral("Tren akt god")));
        RebuildPayrollDeductions = true;
    };
    t.afterEdit = [this](db::Dataset& ds) {
        // a month and part with a payroll voucher draft is not changed any more
        // (read again inside the row's write)
        if (PayrollDraftExists(ds[QStringLiteral("Mesec")].value(), ds[QStringLiteral("Deo")].value(),
                               ds[QStringLiteral("Godina")].value())) {
            ds.cancel();
            shell::ShowNumberedMessage(2064, QStringLiteral("Greska"), 0);
        }
    };
    t.beforePost = [this](db::Dataset& ds) {
        // holiday hours typed into the sheet: no more than the month has
        if (const QString refused = HolidayHoursRefusal(int(ds[QStringLiteral("Mesec")].asInteger()),
                                                        int(ds[QStringLiteral("Godina")].asInteger()),
                                                        ds[QStringLiteral("121s")].asFloat(),
                                                        QStringLiteral("Državni i verski praznici"));
            !refused.isEmpty())
            throw db::Refused(refused);
        if (!m_firma->inTransaction()) {
            // A bare post (a grid, a command of its own): the row, its constants
            // copy and its deduction rebuild go in as PostPayroll writes them, in
            // one transaction with the year attached. That post stores the record,
            // so the one that called this ends with it.
            PostPayroll(false);
            return;
        }
        m_firstPartMark.reset();
        holdYearForWrite();
        if (PayrollCorrection) {
            if (!CalculatePayrollCorrection)
                throw db::Refused(QStringLiteral("Korektivni obracun nije dostupan."));
            CalculatePayrollCorrection(ds);
            return;
        }
        CalculatePayroll();
    };
    t.afterPost = [this](db::Dataset&) {
        if (RebuildPayrollDeductions) {
            RebuildPayrollDeductions = false;
            RebuildDeductions();
        }
        releaseYearForWrite();
    };
    t.afterCancel = [this](db::Dataset&) { releaseYearForWrite(); };
    t.beforeDelete = [this](db::Dataset& ds) {
        // the row's deductions go through their dataset (a loan instalment goes back
        // to its loan), union dues and the twin by statement
        const QVariant rec = ds[QStringLiteral("Record")].value();
        if (rec.isNull())
            return;
        ObraunStalOdb->first();
        while (!ObraunStalOdb->isEmpty())
            ObraunStalOdb->deleteRecord();
        m_firma->exec(QStringLiteral("delete from ObraunStalOdb where \"RecGla\" = :r"), P({{"r", rec}}));
        m_firma->exec(QStringLiteral("delete from ObraunStalPoStarom where \"Godina\" = :g and \"Mesec\" = :m and "
                                     "\"Deo\" = :d and \"Sif zaposlenog\" = :c"),
                      P({{"g", ds[QStringLiteral("Godina")].value()},
                         {"m", ds[QStringLiteral("Mesec")].value()},
                         {"d", ds[QStringLiteral("Deo")].value()},
                         {"c", ds[QStringLiteral("Sif zaposlenog")].value()}}));
    };
    t.afterDelete = [this](db::Dataset&) {
        if (tblObracStalPoStarom->active())
            tblObracStalPoStarom->refresh();
    };
    // the percentage pairs
    db::Field& f6 = t.addField(QStringLiteral("6"), db::FieldType::Money);
    db::Field& f7 = t.addField(QStringLiteral("7"), db::FieldType::Money);
    db::Field& f6a = t.addField(QStringLiteral("6a"), db::FieldType::Money);
    db::Field& f7a = t.addField(QStringLiteral("7a"), db::FieldType::Money);
    db::Dataset* ds = &t;
    f6.onChange = [ds](db::Field& f) {
        db::Field& f7 = (*ds)[QStringLiteral("7")];
        without(f7, [&] { setNum(f7, PercentOfBase(numOf(f), numOf((*ds)[QStringLiteral("5")]))); });
    };
    f7.onChange = [ds](db::Field& f) {
        db::Field& f6 = (*ds)[QStringLiteral("6")];
        without(f6, [&] { setNum(f6, AmountOfPercent(numOf((*ds)[QStringLiteral("5")]), numOf(f))); });
    };
    f6a.onChange = [ds](db::Field& f) {
        db::Field& f7a = (*ds)[QStringLiteral("7a")];
        without(f7a, [&] { setNum(f7a, OwnPercent(numOf(f), numOf((*ds)[QStringLiteral("8a")]))); });
    };
    f7a.onChange = [ds](db::Field& f) {
        db::Field& f6a = (*ds)[QStringLiteral("6a")];
        without(f6a, [&] { setNum(f6a, OwnAmount(numOf((*ds)[QStringLiteral("8a")]), numOf(f))); });
        if (f.isNull())
            without(f, [&] { f.setAsInteger(0); });
    };
}

void TPayrollDM::installTwinRules()
{
    db::Table& t = *tblObracStalPoStarom;
    t.afterInsert = [this](db::Dataset& ds) {
        for (const char* n : {"144s", "144d", "121s", "121d", "7", "7a"})
            ds[QString::fromLatin1(n)].setAsInteger(0);
        ds[QStringLiteral("Godina")].setValue(m_podaci.Option(QStringLiteral("Tren akt god")));
        RebuildPayrollDeductions = true;
    };
    t.beforePost = [this](db::Dataset&) {
        m_firstPartMark.reset();
        CalculatePayrollOldRules();
    };
    t.whileWriting = [this](db::Dataset& ds) { writeFirstPartMark(ds, true); };
    db::Field& f7 = t.addField(QStringLiteral("7"), db::FieldType::Money);
    db::Field& f7a = t.addField(QStringLiteral("7a"), db::FieldType::Money);
    db::Dataset* ds = &t;
    f7.onChange = [ds](db::Field& f) {
        db::Field& f6 = (*ds)[QStringLiteral("6")];
        without(f6, [&] { setNum(f6, AmountOfPercent(numOf((*ds)[QStringLiteral("5")]), numOf(f))); });
    };
    f7a.onChange = [ds](db::Field& f) {
        db::Field& f6a = (*ds)[QStringLiteral("6a")];
        without(f6a, [&] { setNum(f6a, OwnAmount(numOf((*ds)[QStringLiteral("8a")]), numOf(f))); });
        if (f.isNull())
            without(f, [&] { f.setAsInteger(0); });
    };
}

void TPayrollDM::installDeductionRules()
{
    // a deduction belongs to a stored payroll row: never to one being inserted
    ObraunStalOdb->beforeInsert = [this](db::Dataset&) {
        if (ObracStal->state() == db::DataSetState::Insert || ObracStal->isEmpty() ||
            ObracStal->fieldByName(QStringLiteral("Record")).isNull())
            throw db::Refused(QStringLiteral("Odbitak se moze uneti samo za upisan obracun zarade."));
    };
    // A deduction entered by hand goes only to a row being edited ("Izmeni"),
    // and never to one with payment orders or a voucher draft: checked inside
    // the deduction's own write, where no other workstation can generate the
    // orders or the draft until it commits (the year is attached before that
    // write begins, so the draft is read under the year file's lock too).
    ObraunStalOdb->beforePost = [this](db::Dataset& ds) {
        if (ds[QStringLiteral("blnRucno")].asBoolean())
            holdYearForWrite();
    };
    // A deduction deleted while its payroll row is being corrected ("Obrisi" of
    // the sheet) is refused the same way inside the delete's write.
    ObraunStalOdb->beforeDelete = [this](db::Dataset&) {
        if (ObracStal->state() == db::DataSetState::Edit)
            holdYearForWrite();
    };
    ObraunStalOdb->afterDelete = [this](db::Dataset&) { releaseYearForWrite(); };
    ObraunStalOdb->whileWriting = [this](db::Dataset& ds) {
        if (!ds.isEditing()) {
            if (ObracStal->state() == db::DataSetState::Edit)
                CheckRowOpen(ds[QStringLiteral("RecGla")].value());
            return;
        }
        if (!ds[QStringLiteral("blnRucno")].asBoolean())
            return;
        if (ds.state() == db::DataSetState::Insert && ObracStal->state() != db::DataSetState::Edit)
            throw db::Refused(QStringLiteral("Rucna obustava se unosi samo dok se obracun zarade menja (\"Izmeni\")."));
        CheckRowOpen(ds[QStringLiteral("RecGla")].value());
    };
    ObraunStalOdb->afterPost = [this](db::Dataset&) { releaseYearForWrite(); };
    ObraunStalOdb->afterCancel = [this](db::Dataset&) { releaseYearForWrite(); };
}

void TPayrollDM::holdYearForWrite()
{
    if (m_firma->inTransaction()) {
        YearAttached attachedBefore(m_podaci);   // the caller attached the year before it began, or this refuses
        return;
    }
    m_writeYear.reset();   // one left by a write that failed: attached again, to the year open now
    if (!YearAttached::IsAttached(*m_firma))
        m_writeYear = std::make_unique<YearAttached>(m_podaci);
}

void TPayrollDM::releaseYearForWrite()
{
    if (m_writeYear && !m_firma->inTransaction())
        m_writeYear.reset();
}

bool TPayrollDM::PayrollDraftExists(const QVariant& month, const QVariant& part, const QVariant& year) const
{
    if (!m_podaci.Godina || !m_podaci.Godina->isConnected() || !m_podaci.Godina->tableExists(QStringLiteral("temglava")))
        return false;
    const bool attached = YearAttached::IsAttached(*m_firma);
    db::Database& on = attached ? *m_firma : *m_podaci.Godina;
    return on.scalar(QStringLiteral("select count(*) from %1 t where t.\"Vrsta\" in ('Obracun zarada', 'Isplata zarada') "
                                    "and t.\"Mesec\" = :m and t.\"Deo\" = :d and t.\"Godina\" = :g")
                         .arg(attached ? YearAttached::Table("temglava") : QStringLiteral("temglava")),
                     P({{"m", month}, {"d", part}, {"g", year}}))
               .toLongLong() > 0;
}

void TPayrollDM::writeFirstPartMark(db::Dataset& ds, bool oldRules)
{
    writeFirstPartMark(ds.fieldByName(QStringLiteral("Sif zaposlenog")).value().toString(),
                       ds.fieldByName(QStringLiteral("Mesec")).asInteger(),
                       ds.fieldByName(QStringLiteral("Godina")).asInteger(), oldRules);
}

void TPayrollDM::writeFirstPartMark(const QString& code, qint64 month, qint64 year, bool oldRules)
{
    // the first part's mark goes in with the second part, inside its write
    const std::optional<FirstPartMark> mark = std::exchange(m_firstPartMark, std::nullopt);
    if (!mark || mark->oldRules != oldRules || code != mark->code || month != mark->month || year != mark->year)
        return;
    // a run that writes no first part knows the employees that have one
    if (const RunInputs* run = m_runInputs ? runInputs(int(month), int(year), m_runInputs->part) : nullptr;
        run && run->withFirstPart && !run->firstPart[oldRules ? 1 : 0].contains(code))
        return;
    m_firma->exec(QStringLiteral("update %1 set \"Osn2\" = :o where \"Sif zaposlenog\" = :c and \"Mesec\" = :m and "
                                 "\"Godina\" = :y and \"Deo\" = 1 and \"St\" = '2'")
                      .arg(oldRules ? QStringLiteral("ObraunStalPoStarom") : QStringLiteral("ObraunStal")),
                  P({{"o", mark->osn2}, {"c", mark->code}, {"m", mark->month}, {"y", mark->year}}));
}

void TPayrollDM::CheckRowOpen(const QVariant& record)
{
    const QList<db::Row> r = m_firma->select(QStringLiteral("select \"virmani\", \"Mesec\", \"Deo\", \"Godina\" from "
                                                            "ObraunStal where \"Record\" = :r"),
                                             P({{"r", record}}));
    if (r.isEmpty())
        throw db::Refused(QStringLiteral("Obracun zarade vise ne postoji."));
    if (r.first().at(0).toBool())
        throw db::Refused(shell::NumberedMessageText(2066));
    if (PayrollDraftExists(r.first().at(1), r.first().at(2), r.first().at(3)))
        throw db::Refused(shell::NumberedMessageText(2064));
}

// ---------------------------------------------------------------- inputs

void TPayrollDM::completeEmployee(Values& e) const
{
    e.setLoading(true);   // inputs: nothing of them is written back
    e.reserve(16);        // the names added here
    // the work place's schedule and shares
    const db::TableDef* sif = db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("Sifrarnici"));
    const QString place = e.text(QStringLiteral("Sifra radno mesto"));
    if (sif && !place.isEmpty()) {
        static const QStringList wp{QStringLiteral("Pon"), QStringLiteral("Uto"), QStringLiteral("Sre"),
                                    QStringLiteral("Cet"), QStringLiteral("Pet"), QStringLiteral("Sub"),
                                    QStringLiteral("Ned"), QStringLiteral("Beneficirani staz"),
                                    QStringLiteral("Dod teren"), QStringLiteral("PrekoNorme_flt")};
        static const std::vector<db::FieldType> placeTypes = typesOf(*sif, wp);
        static const QString placeSql =
            QStringLiteral("select %1 from Sifrarnici where \"Sifrarnik\" = 'Radna mesta' and \"Sifra\" = :s")
                .arg(columnList(wp));
        // a work place is read once while the file stays as it is (a run's employees share a few)
        auto pl = m_placeCache.constFind(place);
        if (pl == m_placeCache.constEnd()) {
            const QList<db::Row> w = m_firma->select(placeSql, P({{"s", place}}));
            pl = m_placeCache.insert(place, w.isEmpty() ? std::optional<Values>()
                                                        : std::optional<Values>(fromRow(wp, placeTypes, w.first())));
        }
        if (const std::optional<Values>& v = *pl) {
            for (const char* d : {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned", "Beneficirani staz"})
                e.set(QString::fromLatin1(d), v->num(QString::fromLatin1(d)));
            e.set(QStringLiteral("ProcNepRV"), v->num(QStringLiteral("Dod teren")));
            e.set(QStringLiteral("PrekoNormeProc"), v->num(QStringLiteral("PrekoNorme_flt")));
        }
    }
    e.set(QStringLiteral("UkKoef"), e.num(QStringLiteral("OsnKoef_flt")) + e.num(QStringLiteral("UkDod_flt")));
    e.setLoading(false);
}

Values TPayrollDM::employeeValues(const QString& code) const
{
    Values e;
    checkCache();
    if (auto it = m_employeeCache.constFind(code); it != m_employeeCache.constEnd()) {
        e = *it;
    } else if (const db::TableDef* zap = db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("Zaposleni"))) {
        const StoredColumns& c = storedColumns(*zap);
        static const QString sql =
            QStringLiteral("select %1 from Zaposleni where \"Sifra\" = :c and \"Status\" = 'stalno zaposlen'")
                .arg(columnList(c.names));
        const QList<db::Row> rows = m_firma->select(sql, P({{"c", code}}));
        if (!rows.isEmpty())
            e = employeeFromRow(c, rows.first());
        completeEmployee(e);
        m_employeeCache.insert(code, e);
    }
    // the register's own fields where it has them (coefficient and years of service
    // as of the reference date, looked-up schedule)
    static const QStringList registerFields{
        QStringLiteral("Pon"),       QStringLiteral("Uto"),       QStringLiteral("Sre"),
        QStringLiteral("Cet"),       QStringLiteral("Pet"),       QStringLiteral("Sub"),
        QStringLiteral("Ned"),       QStringLiteral("ProcNepRV"), QStringLiteral("PrekoNormeProc"),
        QStringLiteral("Beneficirani staz"), QStringLiteral("UkKoef"), QStringLiteral("radgod"),
        QStringLiteral("Samodoprinos Procenat")};
    db::Dataset* stal = m_podaci.DataSet(QStringLiteral("ZaposleniStal"));
    if (stal && stal->active() && !stal->isEmpty() &&
        stal->fieldByName(QStringLiteral("Sifra")).value().toString() == code) {
        std::vector<std::optional<Num>> fields;
        fields.reserve(size_t(registerFields.size()));
        for (const QString& n : registerFields) {
            const db::Field* f = stal->findField(n);
            fields.push_back(f ? std::optional<Num>(numOf(*f)) : std::nullopt);
        }
        // the same employee with the same register values: the values made for it before
        if (m_registerOverlay && m_registerOverlay->code == code && m_registerOverlay->fields == fields) {
            e = m_registerOverlay->merged;
        } else {
            e.setLoading(true);
            for (size_t i = 0; i < fields.size(); ++i)
                if (fields[i])
                    e.set(registerFields.at(qsizetype(i)), *fields[i]);
            e.setLoading(false);
            m_registerOverlay = RegisterOverlay{code, std::move(fields), e};
        }
    }
    if (employeeOverride)
        employeeOverride(code, e);
    return e;
}

FieldCache& TPayrollDM::fieldsOf(const db::Dataset& ds) const
{
    auto it = m_fieldCaches.find(&ds);
    if (it == m_fieldCaches.end())
        it = m_fieldCaches.emplace(&ds, std::make_unique<FieldCache>()).first;
    return *it->second;
}

void TPayrollDM::checkCache() const
{
    // what the file holds is read again once anything was committed to it
    const auto stamp = m_firma->changeStamp();
    if (stamp == m_cacheStamp)
        return;
    // Inside a run's write, read there, only the run's own rows changed since:
    // it holds the file's write lock (no one else commits) and writes none of
    // what is kept (a constants copy is a new row, the employees and their
    // work places stay, its rows are of one part, later than the parts paid before).
    const bool inRun = NewRowsRun && m_firma->inTransaction();
    if (inRun && m_cacheInRun && stamp.first == m_cacheStamp.first) {
        m_cacheStamp = stamp;
        return;
    }
    // Inside a post of one row (PostKeepsCache), only its own rules wrote since
    // unless another workstation committed: the row, its deductions (union
    // dues by the memberships, not the memberships) and loans,
    // its twin, the first part's mark and a constants copy (a new row, marked as
    // a copy), none of what is kept but what was paid earlier in the month, which the
    // post lets go of when it ends.
    if (m_cacheInPost && stamp.first == m_cacheStamp.first) {
        m_cacheStamp = stamp;
        return;
    }
    m_cacheStamp = stamp;
    m_cacheInRun = inRun;
    clearCaches();
}

void TPayrollDM::clearCaches() const
{
    m_konstCache.clear();
    m_monthKonstCache.clear();
    m_employeeCache.clear();
    m_placeCache.clear();
    m_unionsCache.clear();
    m_registerOverlay.reset();
    m_earlierPaid.clear();
    m_runInputs.reset();
}

void TPayrollDM::ReadRunInputs(int month, int year, int part, const QString& st)
{
    m_runInputs.reset();
    if (!NewRowsRun || !m_firma->inTransaction() || RunInputsPerEmployee)
        return;
    // everything kept is read again here, inside the run's write: the file as it holds it
    m_cacheStamp = m_firma->changeStamp();
    m_cacheInRun = true;
    clearCaches();
    auto run = std::make_unique<RunInputs>();
    run->month = month;
    run->year = year;
    run->part = part;
    run->withFirstPart = !(part == 1 && st.trimmed() == QLatin1String("2"));
    run->loanTable = m_firma->tableExists(QStringLiteral("Kadr_Zapo_Kred"));
    run->activeYear = m_podaci.Option(QStringLiteral("Tren akt god")).toInt();
    run->options = calcOptions();
    const db::Params key = P({{"m", month}, {"y", year}, {"d", part}});
    // the register's stored values (a code has one row of the permanent staff:
    // Sifra and Status are unique together) and the union memberships
    if (const db::TableDef* zap = db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("Zaposleni"))) {
        const StoredColumns& c = storedColumns(*zap);
        static const QString sql = QStringLiteral("select %1 from Zaposleni where \"Status\" = 'stalno zaposlen' and "
                                                  "\"Sifra\" is not null order by \"Sifra\"")
                                       .arg(columnList(c.names));
        const int codeAt = int(c.names.indexOf(QStringLiteral("Sifra")));
        std::vector<std::pair<QString, Values>> read;
        m_firma->forEachRow(sql, {}, [&](const db::Row& r) {
            read.emplace_back(r.value(codeAt).toString(), employeeFromRow(c, r));
        });
        m_employeeCache.reserve(qsizetype(read.size()));
        for (auto& [code, e] : read) {
            completeEmployee(e);   // the work places by statement, once each
            if (!m_employeeCache.contains(code))
                m_employeeCache.insert(code, e);
            m_unionsCache.insert(code, {});
        }
    }
    m_firma->forEachRow(QStringLiteral("select \"Sifra_zaposlenog\", \"Sifra_sindikata\" from Sifrarnici where "
                                       "\"Sifra_zaposlenog\" is not null and \"Sifra_sindikata\" is not null "
                                       "order by \"Sifra_zaposlenog\", \"Record\""),
                        {}, [&](const db::Row& r) { m_unionsCache[r.at(0).toString()].append(r.at(1).toString()); });
    run->attendance = hr::ReadMonthAttendance(month);
    if (const db::TableDef* def = db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("ObraunStal"))) {
        const QStringList& hourCols = earlierHourColumns();
        static const std::vector<db::FieldType> hourTypes = typesOf(*def, hourCols);
        static const QString sql = QStringLiteral("select s.\"Sif zaposlenog\", %1 from ObraunStal s where %2 and "
                                                  "s.\"Sif zaposlenog\" is not null order by s.\"Sif zaposlenog\", s.\"Record\"")
                                       .arg(columnList(hourCols, QStringLiteral("s.")), kEarlierHoursWhere);
        m_firma->forEachRow(sql, key, [&](const db::Row& r) {
            const QString code = r.at(0).toString();
            if (!run->earlier.contains(code))   // the first row of an earlier part
                run->earlier.insert(code, fromRow(hourCols, hourTypes, r, 1));
        });
    }
    if (PayrollRunActive) {
        // Only the year before and this one are read, so that a run's time does
        // not grow with the years the file keeps: every month there is later
        // than any before it, so twelve found there are the employee's twelve;
        // an employee with fewer reads his own when his row takes them.
        static const QString sql =
            QStringLiteral("select s.\"Sif zaposlenog\", %1 from ObraunStal s where s.\"Sif zaposlenog\" is not null and "
                           "s.\"Godina\" >= :from and %2 group by s.\"Sif zaposlenog\", s.\"Godina\", s.\"Mesec\" "
                           "order by s.\"Sif zaposlenog\", s.\"Godina\" desc, s.\"Mesec\" desc")
                .arg(kHistoryColumns, kHistoryWhere);
        db::Params within = key;
        within.insert(QStringLiteral("from"), year - 1);
        std::vector<MonthSums>* months = nullptr;
        QString code;
        m_firma->forEachRow(sql, within, [&](const db::Row& r) {
            if (!months || r.at(0).toString() != code) {
                code = r.at(0).toString();
                months = &run->history[code];
            }
            if (months->size() < 12)
                months->push_back(monthSumsOf(r, 1));
        });
        run->history.removeIf([](const auto& h) { return h.value().size() < 12; });
    }
    if (run->withFirstPart) {
        const QString tables[2] = {QStringLiteral("ObraunStal"), QStringLiteral("ObraunStalPoStarom")};
        for (int t = 0; t < 2; ++t) {
            m_firma->forEachRow(QStringLiteral("select s.\"Sif zaposlenog\", %1 from %2 s where %3 and s.\"Sif zaposlenog\" "
                                               "is not null group by s.\"Sif zaposlenog\"")
                                    .arg(kFirstPartColumns, tables[t], kFirstPartWhere),
                                key, [&](const db::Row& r) { run->firstPart[t].insert(r.at(0).toString(), firstPartSumsOf(r, 1)); });
            m_firma->forEachRow(QStringLiteral("select o.\"Sif zaposlenog\", money_sum(o.\"MinRad22\") from %1 o where %2 "
                                               "and o.\"Sif zaposlenog\" is not null group by o.\"Sif zaposlenog\"")
                                    .arg(tables[t], kEarlierGrossWhere),
                                key, [&](const db::Row& r) {
                                    run->earlierGross[t].insert(r.at(0).toString(), Num::fromDouble(r.at(1).toDouble()));
                                });
        }
    }
    m_runInputs = std::move(run);
}

void TPayrollDM::ForgetRunInputs() { m_runInputs.reset(); }

const TPayrollDM::RunInputs* TPayrollDM::runInputs(int month, int year, int part) const
{
    if (!m_runInputs || !NewRowsRun || !m_firma->inTransaction())
        return nullptr;
    checkCache();   // a change from outside lets them go
    const RunInputs* run = m_runInputs.get();
    return run && run->month == month && run->year == year && run->part == part ? run : nullptr;
}

qint64 TPayrollDM::requiredMonthKonst(int month, int year) const
{
    const qint64 record = MonthKonstRecord(month, year);
    if (record == 0)
        throw db::Refused(shell::NumberedMessageText(2062));
    return record;
}

CalcResult TPayrollDM::calculateWith(Values& row, CalcInput in, qint64 konstRecord)
{
    in.konst = konstValues(konstRecord);
    m_lastKonst = in.konst;
    try {
        return Calculate(row, in);
    } catch (const ArithmeticError& e) {
        throw db::Refused(QString::fromUtf8(e.what()));
    }
}

Values TPayrollDM::konstValues(qint64 record) const
{
    const db::TableDef* sif = db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("Sifrarnici"));
    if (!sif)
        return Values();
    checkCache();
    if (auto it = m_konstCache.constFind(record); it != m_konstCache.constEnd())
        return *it;
    static const QStringList cols = declaredColumns(*sif);
    static const std::vector<db::FieldType> types = typesOf(*sif, cols);
    static const QString sql =
        QStringLiteral("select %1 from Sifrarnici where \"Record\" = :r").arg(columnList(cols));
    const QList<db::Row> rows = m_firma->select(sql, P({{"r", record}}));
    if (rows.isEmpty())
        return Values();
    const Values v = fromRow(cols, types, rows.first());
    m_konstCache.insert(record, v);
    return v;
}

QStringList TPayrollDM::unionsOf(const QString& code) const
{
    checkCache();
    if (auto it = m_unionsCache.constFind(code); it != m_unionsCache.constEnd())
        return *it;
    QStringList unions;
    for (const db::Row& r : m_firma->select(QStringLiteral("select \"Sifra_sindikata\" from Sifrarnici where "
                                                           "\"Sifra_zaposlenog\" = :c and \"Sifra_sindikata\" is not null"),
                                            P({{"c", code}})))
        unions.append(r.at(0).toString());
    m_unionsCache.insert(code, unions);
    return unions;
}

qint64 TPayrollDM::MonthKonstRecord(int month, int year) const
{
    if (!m_firma || !m_firma->isConnected())
        return 0;
    checkCache();
    const qint64 key = qint64(month) * 10000 + year;
    if (auto it = m_monthKonstCache.constFind(key); it != m_monthKonstCache.constEnd())
        return *it;
    const qint64 record =
        m_firma
            ->scalar(QStringLiteral("select min(\"Record\") from Sifrarnici where \"Sifrarnik\" = 'Konstante' and "
                                    "coalesce(\"Konstante\", '') = '' and \"Mesec\" = :m and \"Godina\" = :g and "
                                    "\"BlnKopija\" is not true"),
                     P({{"m", month}, {"g", year}}))
            .toLongLong();
    m_monthKonstCache.insert(key, record);
    return record;
}

Values TPayrollDM::calcOptions() const
{
    Values o;
    for (const char* n : {"NajnizaOsnovica", "NajvisaOsnovica"})
        o.set(QString::fromLatin1(n), Num::fromDouble(m_podaci.Option(QString::fromLatin1(n)).toDouble()));
    for (const char* n : {"Naknade_prosek", "blnKorBrutoNeto"})
        o.setFlag(QString::fromLatin1(n), m_podaci.Option(QString::fromLatin1(n)).toBool());
    return o;
}

CalcInput TPayrollDM::inputsFor(const Values& row, bool oldRules, qint64 record, qint64 regularRecord,
                                const Values* employee) const
{
    CalcInput in;
    in.oldRules = oldRules;
    const QString code = row.text(QStringLiteral("Sif zaposlenog"));
    const int month = row.integer(QStringLiteral("Mesec"));
    const int year = row.integer(QStringLiteral("Godina"));
    const int part = row.integer(QStringLiteral("Deo"));
    // a row of the run takes its employee's share of what the run read (the
    // twelve months before and the earlier parts of the month are not its own)
    const RunInputs* run = runInputs(month, year, part);
    in.employee = employee ? *employee : employeeValues(code);
    if (run) {
        in.activeYear = run->activeYear;
        in.options = run->options;
    } else {
        in.activeYear = m_podaci.Option(QStringLiteral("Tren akt god")).toInt();
        in.options = calcOptions();
    }
    if (!oldRules) {
        in.newPayrollRun = PayrollRunActive;
        in.manualAverageSet = UseManualTwelveMonthAverage;
        in.manualAverage = Num::fromDouble(ManualTwelveMonthAverage);
        in.secondPartWithoutOwnSources = SecondPartWithoutOwnSources;
    }
    in.dialogOwnAmount = Num::fromDouble(DialogOwnAmount);
    if (in.newPayrollRun) {
        // (in a run, an employee with fewer than twelve months paid within the
        // year before and this one reads his own)
        const std::vector<MonthSums>* kept = nullptr;
        if (run)
            if (auto h = run->history.constFind(code); h != run->history.constEnd())
                kept = &*h;
        if (kept) {
            for (const MonthSums& m : *kept)
                in.history.push_back(monthEarningsOf(m));
        } else {
            static const QString sql =
                QStringLiteral("select %1 from ObraunStal s where s.\"Sif zaposlenog\" = :c and %2 group by s.\"Godina\", "
                               "s.\"Mesec\" order by s.\"Godina\" desc, s.\"Mesec\" desc limit 12")
                    .arg(kHistoryColumns, kHistoryWhere);
            for (const db::Row& r : m_firma->select(sql, P({{"c", code}, {"y", year}, {"m", month}})))
                in.history.push_back(monthEarningsOf(monthSumsOf(r, 0)));
        }
    }
    const bool firstPart = part == 1 && row.text(QStringLiteral("St")).trimmed() == QLatin1String("2");
    if (!firstPart) {
        const int t = oldRules ? 1 : 0;
        if (run && run->withFirstPart) {
            // (no first part: what the sums of no rows give)
            in.firstPart = firstPartOf(run->firstPart[t].value(code, FirstPartSums{}));
            in.earlierGross = run->earlierGross[t].value(code, Num::fromDouble(0));
        } else {
            static const auto firstPartSqlOf = [](const QString& table) {
                return QStringLiteral("select %1 from %2 s where s.\"Sif zaposlenog\" = :c and %3")
                    .arg(kFirstPartColumns, table, kFirstPartWhere);
            };
            static const QString firstPartSql[2] = {firstPartSqlOf(QStringLiteral("ObraunStal")),
                                                    firstPartSqlOf(QStringLiteral("ObraunStalPoStarom"))};
            const QList<db::Row> fp = m_firma->select(firstPartSql[t], P({{"c", code}, {"m", month}, {"y", year}}));
            if (!fp.isEmpty())
                in.firstPart = firstPartOf(firstPartSumsOf(fp.first(), 0));
            static const auto earlierGrossSqlOf = [](const QString& table) {
                return QStringLiteral("select money_sum(o.\"MinRad22\") from %1 o where o.\"Sif zaposlenog\" = :c and "
                                      "%2 and (:r is null or o.\"Record\" <> :r)")
                    .arg(table, kEarlierGrossWhere);
            };
            static const QString earlierGrossSql[2] = {earlierGrossSqlOf(QStringLiteral("ObraunStal")),
                                                       earlierGrossSqlOf(QStringLiteral("ObraunStalPoStarom"))};
            in.earlierGross = Num::fromDouble(
                m_firma
                    ->scalar(earlierGrossSql[t], P({{"c", code}, {"m", month}, {"y", year}, {"d", part},
                                                    {"r", record > 0 ? QVariant(record) : QVariant()}}))
                    .toDouble());
        }
    }
    // the deductions are those of the regular row, also for its twin
    const qint64 owner = oldRules ? regularRecord : record;
    if (owner > 0) {
        const QList<db::Row> d = m_firma->select(
            QStringLiteral("select money_sum(case when o.\"Sindikat\" is true then null else o.\"Iznos\" end), "
                           "money_sum(case when o.\"Sindikat\" is true then o.\"Iznos\" end) from ObraunStalOdb o "
                           "where o.\"RecGla\" = :r"),
            P({{"r", owner}}));
        if (!d.isEmpty()) {
            in.deductions = Num::fromDouble(d.first().at(0).toDouble());
            in.unionDues = Num::fromDouble(d.first().at(1).toDouble());
        }
    }
    return in;
}

// ---------------------------------------------------------------- calculation

bool TPayrollDM::ReadAttendanceHours(db::Dataset& ds, const QString& code, int month, const QDate& periodStart,
                                     const QDate& periodEnd, int part)
{
    return readAttendanceHours(ds, employeeValues(code), code, month, periodStart, periodEnd, part);
}

bool TPayrollDM::readAttendanceHours(db::Dataset& ds, const Values& e, const QString& code, int month,
                                     const QDate& periodStart, const QDate& periodEnd, int part)
{
    const bool twin = &ds == tblObracStalPoStarom;
    const QVariant record = twin ? QVariant() : ds.fieldByName(QStringLiteral("Record")).value();
    Values row(fieldsOf(ds).layout(ds));
    const bool left = hoursOf(row, e, code, month, ds.fieldByName(QStringLiteral("Godina")).value(), record,
                              periodStart, periodEnd, part);
    writeFields(ds, row, fieldsOf(ds));
    if (!left && ds.state() == db::DataSetState::Edit) {
        // nothing is left to pay in the period: the row goes, with its deductions and its
        // twin, unless its month and part have a payroll voucher draft
        if (!twin && PayrollDraftExists(ds.fieldByName(QStringLiteral("Mesec")).value(),
                                        ds.fieldByName(QStringLiteral("Deo")).value(),
                                        ds.fieldByName(QStringLiteral("Godina")).value()))
            throw db::Refused(shell::NumberedMessageText(2064));
        ds.cancel();
        if (!twin)
            DeletePayrollRow();
        else
            ds.deleteRecord();
        m_rowDeleted = true;
        return false;
    }
    return true;
}

bool TPayrollDM::hoursOf(Values& row, const Values& e, const QString& code, int month, const QVariant& year,
                         const QVariant& record, const QDate& periodStart, const QDate& periodEnd, int part)
{
    RefreshPayrollInputs = false;
    HoursInput in;
    in.employmentStart = e.date(QStringLiteral("Pocetak radnog odnosa"));
    in.employmentEnd = e.date(QStringLiteral("Kraj radnog odnosa"));
    static const char* const days[] = {"Pon", "Uto", "Sre", "Cet", "Pet", "Sub", "Ned"};
    for (int i = 0; i < 7; ++i)
        in.weekday[i] = e.num(QString::fromLatin1(days[i]));
    in.periodStart = periodStart;
    in.periodEnd = periodEnd;
    // a row of the run takes its employee's share of what the run read (the
    // earlier parts of the month are not its own)
    const RunInputs* run = runInputs(month, year.toInt(), part);
    const auto take = [&](const QList<hr::AttendanceRow>& rows) {
        for (const hr::AttendanceRow& a : rows)
            in.rows.push_back({a.start, a.end, a.fromSchedule, Num::fromDouble(a.hours), a.kind});
    };
    if (run) {
        if (auto a = run->attendance.constFind(code); a != run->attendance.constEnd()) {
            hr::CheckAttendance(code, *a);
            take(*a);
        }
        if (auto e = run->earlier.constFind(code); e != run->earlier.constEnd())
            in.earlier = &*e;
        return AttendanceHours(row, in);
    }
    take(hr::ReadAttendance(code, month));
    // the earlier part of the month counted before
    const QStringList& hourCols = earlierHourColumns();
    const db::TableDef* def = db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("ObraunStal"));
    static const QString earlierSql =
        QStringLiteral("select %1 from ObraunStal s where %2 and s.\"Sif zaposlenog\" = :c and "
                       "(:r is null or s.\"Record\" <> :r) order by s.\"Record\" limit 1")
            .arg(columnList(hourCols, QStringLiteral("s.")), kEarlierHoursWhere);
    const QList<db::Row> earlier = m_firma->select(
        earlierSql,
        P({{"m", month}, {"y", year}, {"c", code}, {"d", part}, {"r", record}}));
    Values earlierRow;
    if (!earlier.isEmpty() && def) {
        static const std::vector<db::FieldType> hourTypes = typesOf(*def, hourCols);
        earlierRow = fromRow(hourCols, hourTypes, earlier.first());
        in.earlier = &earlierRow;
    }
    return AttendanceHours(row, in);
}

void TPayrollDM::calculate(db::Table& ds, bool oldRules)
{
    // Also set by the manual-coefficient window through the central module.
    if (SkipPayrollCalculation || m_podaci.SkipPayrollCalculation) {
        SkipPayrollCalculation = false;
        m_podaci.SkipPayrollCalculation = false;
        return;
    }
    m_firstPartMark.reset();
    const bool inserting = ds.state() == db::DataSetState::Insert;
    // the row's key and period; all of it is read once the hours are written
    Values row = readSomeFields(ds, fieldsOf(ds), {"Sif zaposlenog", "Mesec", "Godina", "Deo", "StrVrsta", "Od", "Do", "St"});
    const QString code = row.text(QStringLiteral("Sif zaposlenog"));
    const int month = row.integer(QStringLiteral("Mesec"));
    const int year = row.integer(QStringLiteral("Godina"));
    const int part = row.integer(QStringLiteral("Deo"));
    const bool refresh = RefreshPayrollInputs;
    qint64 regularRecord = 0;
    if (oldRules) {
        // the twin takes its inputs from its own regular row, found by its key
        regularRecord = readRegularOfTwin(*m_firma, year, month, part, code, [&](int k, const Num& v) {
            db::Field& f = ds[QString::fromLatin1(kCopiedFromRegular[k])];
            if (f.dataType() == db::FieldType::Short || f.dataType() == db::FieldType::Long)
                f.setAsInteger(static_cast<qint64>(v.roundWhole().numerator()));
            else
                setNum(f, v);   // "7", "7a" run the twin's rules
        });
    }
    // the employee's values, for the hours and the calculation alike
    const Values employee = employeeValues(code);
    // hours of the period
    if (inserting || refresh) {
        const QString kind = row.text(QStringLiteral("StrVrsta"));
        const QDate od = row.date(QStringLiteral("Od")), doo = row.date(QStringLiteral("Do"));
        QDate from = od, to = doo;
        if (kind == kAdvance)
            to = PayrollNextMonthStart(month, year);
        else if (part == 2 && row.text(QStringLiteral("St")).trimmed() == QLatin1String("2"))
            from = PayrollMonthStart(month, year);
        if (!readAttendanceHours(ds, employee, code, month, from, to, part)) {
            m_pendingNote = QStringLiteral("Obracun zaposlenog %1 je obrisan: u periodu obracuna nema sati rada.").arg(code);
            if (!m_inPost)
                tellPending();
            db::abort();
        }
    }
    row = readFields(ds, fieldsOf(ds));
    // the month's constants
    const qint64 konstRecord = requiredMonthKonst(month, year);
    if (refresh)
        ds[QStringLiteral("IntRecKoeficijent")].setAsInteger(DuplicateKonst(konstRecord));
    else if (inserting && RunKonstRecord > 0)
        ds[QStringLiteral("IntRecKoeficijent")].setAsInteger(RunKonstRecord);
    const qint64 record = inserting ? 0 : ds[QStringLiteral("Record")].asInteger();
    const CalcResult result = calculateWith(row, inputsFor(row, oldRules, record, regularRecord, &employee), konstRecord);
    if (!result.calculated)
        return;
    writeFields(ds, row, fieldsOf(ds));
    if (result.firstPartOsn2)
        m_firstPartMark = FirstPartMark{*result.firstPartOsn2, code, month, year, oldRules};
}

// The twin of a new regular row, as appending it to its dataset, copying the
// regular row's values, its calculation (its before-post) and its write
// (whileWriting, the insert) store it: the same steps over the values its
// fields would keep, without the dataset's record and its events.
void TPayrollDM::insertTwinOf(const db::Dataset& regular)
{
    db::Table& t = *tblObracStalPoStarom;
    FieldCache& fc = fieldsOf(t);
    const std::shared_ptr<const ValueLayout> layout = fc.layout(t);
    RecordImage rec(t, layout);
    const int s5 = rec.slot("5"), s6 = rec.slot("6"), s7 = rec.slot("7"), s6a = rec.slot("6a"), s7a = rec.slot("7a"),
              s8a = rec.slot("8a");
    // the twin's rules of the percentage pairs (installTwinRules)
    const auto rule7 = [&] { rec.setNum(s6, AmountOfPercent(rec.num(s5), rec.num(s7))); };
    const auto rule7a = [&] {
        rec.setNum(s6a, OwnAmount(rec.num(s8a), rec.num(s7a)));
        if (rec.isNull(s7a))
            rec.setInteger(s7a, 0);
    };
    // append: the employee's code (the master link), then afterInsert
    for (const char* n : {"144s", "144d", "121s", "121d", "7", "7a"}) {
        const int i = rec.slot(n);
        rec.setInteger(i, 0);
        if (i == s7)
            rule7();
        else if (i == s7a)
            rule7a();
    }
    rec.set("Godina", m_podaci.Option(QStringLiteral("Tren akt god")));
    RebuildPayrollDeductions = true;
    // PostPayroll's copy of the regular row
    FieldCache& rc = fieldsOf(regular);
    for (const char* n : {"Sif zaposlenog", "Mesec", "7a", "StrVrsta", "Od", "Do", "Deo", "St", "Int1DeoAkontacija",
                          "Datum isplate"}) {
        const int i = rec.slot(n);
        rec.set(i, rc.get(regular, QString::fromLatin1(n)).value());
        if (i == s7a)
            rule7a();
    }
    // its before-post: the old-rules calculation (calculate(twin, true) of a new row)
    m_firstPartMark.reset();
    Values row = rec.values();
    const QString code = row.text(QStringLiteral("Sif zaposlenog"));
    const int month = row.integer(QStringLiteral("Mesec"));
    const int year = row.integer(QStringLiteral("Godina"));
    const int part = row.integer(QStringLiteral("Deo"));
    const qint64 regularRecord = readRegularOfTwin(*m_firma, year, month, part, code, [&](int k, const Num& v) {
        const int i = rec.slot(kCopiedFromRegular[k]);
        const db::FieldType type = rec.field(i).dataType();
        if (type == db::FieldType::Short || type == db::FieldType::Long) {
            rec.setInteger(i, static_cast<qint64>(v.roundWhole().numerator()));
        } else {
            rec.setNum(i, v);
            if (i == s7)
                rule7();
            else if (i == s7a)
                rule7a();
        }
    });
    const Values employee = employeeValues(code);
    {
        // the hours of the period, as a new row's
        const QString kind = row.text(QStringLiteral("StrVrsta"));
        QDate from = row.date(QStringLiteral("Od")), to = row.date(QStringLiteral("Do"));
        if (kind == kAdvance)
            to = PayrollNextMonthStart(month, year);
        else if (part == 2 && row.text(QStringLiteral("St")).trimmed() == QLatin1String("2"))
            from = PayrollMonthStart(month, year);
        Values hours(layout);
        hoursOf(hours, employee, code, month, rec.value(rec.slot("Godina")), QVariant(), from, to, part);
        rec.write(hours);
    }
    row = rec.values();
    const qint64 konstRecord = requiredMonthKonst(month, year);
    if (RunKonstRecord > 0)
        rec.setInteger(rec.slot("IntRecKoeficijent"), RunKonstRecord);
    const CalcResult result = calculateWith(row, inputsFor(row, true, 0, regularRecord, &employee), konstRecord);
    if (result.calculated) {
        rec.write(row);
        if (result.firstPartOsn2)
            m_firstPartMark = FirstPartMark{*result.firstPartOsn2, code, month, year, true};
    }
    // its write: the fields it requires, the first part's mark (whileWriting), the insert
    if (m_twinInsert.layout != layout.get()) {
        // the table's columns as the dataset's fields hold them (the file numbers the row)
        const db::TableDef* def = db::declaredTable(db::DatabaseKind::Firma, QStringLiteral("ObraunStalPoStarom"));
        if (!def)
            throw db::EngineError(QStringLiteral("Table ObraunStalPoStarom is not declared."));
        QStringList cols, marks;
        m_twinInsert.columns.clear();
        for (const db::FieldDef& c : def->fields) {
            const int i = layout->slotOf(c.name);
            if (i < 0 || rec.field(i).kind() != db::FieldKind::Data || rec.field(i).dataType() == db::FieldType::AutoInc)
                continue;
            cols << QLatin1Char('"') + c.name + QLatin1Char('"');
            marks << QStringLiteral("?");
            m_twinInsert.columns.push_back(i);
        }
        m_twinInsert.sql = QStringLiteral("INSERT OR ABORT INTO ObraunStalPoStarom (%1) VALUES (%2)")
                               .arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        m_twinInsert.layout = layout.get();
    }
    QVariantList values;
    values.reserve(qsizetype(m_twinInsert.columns.size()));
    for (const int i : m_twinInsert.columns) {
        if (rec.field(i).required() && rec.isNull(i))
            throw db::RequiredFieldMissing(rec.field(i).fieldName());
        values << rec.value(i);
    }
    writeFirstPartMark(code, rec.value(rec.slot("Mesec")).toLongLong(), rec.value(rec.slot("Godina")).toLongLong(), true);
    if (m_firma->execValues(m_twinInsert.sql, values) == 0)
        throw db::EngineError(QStringLiteral("The row was not stored: a trigger of table ObraunStalPoStarom ignored it."));
}

void TPayrollDM::CalculatePayroll() { calculate(*ObracStal, false); }

Values TPayrollDM::RowValues(const db::Dataset& ds) const { return readFields(ds, fieldsOf(ds)); }

void TPayrollDM::WriteRowValues(db::Dataset& ds, const Values& row) { writeFields(ds, row, fieldsOf(ds)); }

void TPayrollDM::CalculatePayrollOldRules() { calculate(*tblObracStalPoStarom, true); }

qint64 TPayrollDM::DuplicateKonst(qint64 konstRecord)
{
    auto* konst = qobject_cast<db::Table*>(m_podaci.DataSet(QStringLiteral("Konst")));
    if (!konst)
        throw db::Refused(shell::NumberedMessageText(2062));
    const Values source = konstValues(konstRecord);
    if (!source.has(QStringLiteral("Record")))
        throw db::Refused(shell::NumberedMessageText(2062));
    if (!konst->active())
        konst->open();
    konst->append();
    for (const char* c : kKonstCopied) {
        db::Field& f = (*konst)[QString::fromLatin1(c)];
        const QString n = QString::fromLatin1(c);
        if (source.isNull(n))
            f.clear();
        else if (f.dataType() == db::FieldType::Alpha)
            f.setValue(source.text(n));
        else if (f.dataType() == db::FieldType::Logical)
            f.setAsBoolean(source.flag(n));
        else if (f.dataType() == db::FieldType::Short || f.dataType() == db::FieldType::Long)
            f.setAsInteger(source.integer(n));
        else
            setNum(f, source.num(n));
    }
    (*konst)[QStringLiteral("BlnKopija")].setAsBoolean(true);
    konst->post();
    return (*konst)[QStringLiteral("Record")].asInteger();
}

// ---------------------------------------------------------------- deductions

void TPayrollDM::RebuildDeductions() { rebuildDeductionsOf(*ObracStal); }

void TPayrollDM::rebuildDeductionsOf(db::Dataset& row)
{
    const QVariant rec = row[QStringLiteral("Record")].value();
    const QString code = row[QStringLiteral("Sif zaposlenog")].value().toString();
    const Num net = numOf(row[QStringLiteral("25")]);
    const QString st = row[QStringLiteral("St")].value().toString().trimmed();
    const int part = int(row[QStringLiteral("Deo")].asInteger());
    const QVariant month = row[QStringLiteral("Mesec")].value(), year = row[QStringLiteral("Godina")].value();
    const QDate od = row[QStringLiteral("Od")].asDate();
    std::exception_ptr failure;
    try {
        // union dues, by statement
        m_firma->exec(QStringLiteral("delete from ObraunStalOdb where \"Sindikat\" is true and \"RecGla\" = :r"),
                      P({{"r", rec}}));
        const QStringList unions = unionsOf(code);
        if (!unions.isEmpty() && m_podaci.Stalni && m_podaci.Stalni->isConnected()) {
            QStringList marks;
            db::Params params;
            for (int i = 0; i < unions.size(); ++i) {
                marks.append(QStringLiteral(":u%1").arg(i));
                params.insert(QStringLiteral("u%1").arg(i), unions.at(i));
            }
            const QList<db::Row> rows = m_podaci.Stalni->select(
                QStringLiteral("select \"Procenat\", \"Naziv\", \"Sifra\", \"Racun1\", \"Racun2\" from Sifrarnici where "
                               "\"Sifrarnik\" = 'Sindikati' and \"Sifra\" in (%1) order by \"Record\"")
                    .arg(marks.join(QStringLiteral(", "))),
                params);
            for (const db::Row& r : rows)
                m_firma->exec(QStringLiteral("insert into ObraunStalOdb (\"RecGla\", \"Opis\", \"Iznos\", "
                                             "\"Kadr_Zapo_Kred_Id_int\", \"Banka_Uplatni_Racun_str\", \"Banka_Broj_kredita\", "
                                             "\"Sindikat\", \"Sindikat_Sifra_str\", \"blnRucno\", \"BlnMereVlade\") "
                                             "values (:r, :o, :i, 0, :a, :b, 1, :s, 0, 0)"),
                              P({{"r", rec}, {"o", r.at(1)},
                                 {"i", (net * Num::fromDouble(r.at(0).toDouble()) / 100).roundWhole().toDouble()},
                                 {"a", r.at(3)}, {"b", r.at(4)}, {"s", r.at(2)}}));
        }
        // the deductions built before go one by one, so loan instalments go back
        ObraunStalOdb->refresh();
        ObraunStalOdb->first();
        while (!ObraunStalOdb->eof()) {
            if (ObraunStalOdb->fieldByName(QStringLiteral("blnRucno")).asBoolean())
                ObraunStalOdb->next();
            else
                ObraunStalOdb->deleteRecord();
        }
        auto addRow = [this](const QVariantMap& values) {
            ObraunStalOdb->append();
            for (auto it = values.begin(); it != values.end(); ++it)
                (*ObraunStalOdb)[it.key()].setValue(it.value());
            ObraunStalOdb->post();
        };
        auto bankName = [this](const QString& bank) {
            if (!m_podaci.Stalni || !m_podaci.Stalni->isConnected())
                return QString();
            return m_podaci.Stalni
                ->scalar(QStringLiteral("select \"Naziv\" from Sifrarnici where \"Sifrarnik\" = 'Banke' and \"Sifra\" = :s"),
                         P({{"s", bank}}))
                .toString();
        };
        const RunInputs* run = runInputs(month.toInt(), year.toInt(), part);
        if (run ? run->loanTable : m_firma->tableExists(QStringLiteral("Kadr_Zapo_Kred"))) {
            // the loans of the part paid (all of them in a month of one part), by statement texts made once
            const int rule = st == QLatin1String("1") ? 0 : part == 1 ? 1 : 2;
            static const auto loansSql = [](const char* kind, const char* more) {
                static const QString partRules[3] = {
                    QString(), QStringLiteral(" and k.\"Deo_zarade\" in ('prvi', 'oba dela')"),
                    QStringLiteral(" and k.\"Deo_zarade\" in ('drugi (konacni)', 'oba dela')")};
                std::array<QString, 3> out;
                for (int i = 0; i < 3; ++i)
                    out[size_t(i)] =
                        QStringLiteral("select k.\"Record\", k.\"Banka_Sifra_str\", k.\"Broj_kredita_str\", "
                                       "k.\"Ukupan_broj_rata_int\", k.\"Preostali_broj_rata\", k.\"Ostalo_za_naplatu_cur\", "
                                       "k.\"Ukupan_iznos_kred_cur\", k.\"Trenutni_kurs_cur\", k.\"Uplatni_racun_kred_str\", "
                                       "k.\"Deo_zarade\" from Kadr_Zapo_Kred k where k.\"Zaposleni_Sifra\" = :c and %1"
                                       "k.\"Od_datuma_dat\" <= :od and k.\"Obracun_iz\" = '%2'%3 order by k.\"Record\"")
                            .arg(QString::fromLatin1(more), QString::fromLatin1(kind), partRules[i]);
                return out;
            };
            static const std::array<QString, 3> netSql = loansSql("Neto zarada", "k.\"Ostalo_za_naplatu_cur\" > 0 and ");
            static const std::array<QString, 3> grossSql = loansSql("Bruto zarade u procentualnom iznosu", "");
            const QList<db::Row> net = m_firma->select(netSql[size_t(rule)], P({{"c", code}, {"od", od}}));
            for (const db::Row& r : net) {
                if (const QString refused = hr::LoanValuesRefusal(r.at(6).toDouble(), r.at(5).toDouble(),
                                                                  r.at(3).toLongLong(), r.at(4).toLongLong());
                    !refused.isEmpty())
                    throw db::Refused(QStringLiteral("Kredit br. %1: %2").arg(r.at(2).toString(), refused));
                const Num left = Num::fromDouble(r.at(5).toDouble());
                if (left.round2().isZero())
                    continue;
                const Num total = Num::fromDouble(r.at(3).toDouble()), remaining = Num::fromDouble(r.at(4).toDouble());
                const Num rate = Num::fromDouble(r.at(7).toDouble());
                Num amount;
                if (rate != Num(1))
                    amount = total.isZero() ? Num::fromDouble(r.at(6).toDouble())
                                            : (Num::fromDouble(r.at(6).toDouble()) / total).round2();
                else
                    amount = remaining.isZero() ? left : (left / remaining).round2();
                if (!rate.isZero())
                    amount = (amount * rate).toCurrency().raw() == 0 ? Num() : Num::fromCurrency((amount * rate).toCurrency());
                const QString bank = r.at(1).toString();
                addRow({{QStringLiteral("Banka_Sifra_str"), bank},
                        {QStringLiteral("Opis"), bankName(bank) + QStringLiteral(" (kredit br. ") + r.at(2).toString() +
                                                     QStringLiteral(") - Rata: ") +
                                                     (total - remaining + 1).toString() + QStringLiteral(" od ") +
                                                     total.toString()},
                        {QStringLiteral("Kadr_Zapo_Kred_Id_int"), r.at(0)},
                        {QStringLiteral("Iznos"), QVariant::fromValue(amount.toCurrency())},
                        {QStringLiteral("Banka_Uplatni_Racun_str"), r.at(8)},
                        {QStringLiteral("Banka_Broj_kredita"), r.at(2)}});
            }
            const QList<db::Row> gross = m_firma->select(grossSql[size_t(rule)], P({{"c", code}, {"od", od}}));
            for (const db::Row& r : gross) {
                if (const QString refused = hr::LoanValuesRefusal(r.at(6).toDouble(), 0, 0, 0); !refused.isEmpty())
                    throw db::Refused(QStringLiteral("Kredit br. %1: %2").arg(r.at(2).toString(), refused));
                const Num percent = Num::fromDouble(r.at(6).toDouble());
                if (percent.round2().isZero())
                    continue;
                Num base = numOf(row[QStringLiteral("OsnovicaDoprinosi")]);
                if (st == QLatin1String("2") && part == 2 && r.at(9).toString() != QLatin1String("oba dela"))
                    base += Num::fromDouble(
                        m_firma
                            ->scalar(QStringLiteral("select money_sum(\"OsnovicaDoprinosi\") from ObraunStal where "
                                                    "\"Sif zaposlenog\" = :c and \"Godina\" = :y and \"Mesec\" = :m and "
                                                    "\"Deo\" = 1"),
                                     P({{"c", code}, {"y", year}, {"m", month}}))
                            .toDouble());
                Num amount = (base * percent / 100).round2();
                const Num rate = Num::fromDouble(r.at(7).toDouble());
                if (!rate.isZero())
                    amount = Num::fromCurrency((amount * rate).toCurrency());
                const QString bank = r.at(1).toString();
                addRow({{QStringLiteral("Banka_Sifra_str"), bank},
                        {QStringLiteral("Opis"), bankName(bank)},
                        {QStringLiteral("Kadr_Zapo_Kred_Id_int"), r.at(0)},
                        {QStringLiteral("Iznos"), QVariant::fromValue(amount.toCurrency())},
                        {QStringLiteral("Banka_Uplatni_Racun_str"), r.at(8)},
                        {QStringLiteral("Banka_Broj_kredita"), r.at(2)}});
            }
        }
        // the government salary-reduction measure
        if (m_lastKonst.flag(QStringLiteral("MVJ_bln"))) {
            Num base = net;
            if (st == QLatin1String("2") && part == 2)
                base += Num::fromDouble(
                    m_firma
                        ->scalar(QStringLiteral("select money_sum(\"25\") from ObraunStal where \"Sif zaposlenog\" = :c "
                                                "and \"Godina\" = :y and \"Mesec\" = :m and \"Deo\" = 1"),
                                 P({{"c", code}, {"y", year}, {"m", month}}))
                        .toDouble());
            if (const Num amount = MeasuresReduction(base); !amount.isZero()) {
                const QString jmbg = m_firma
                                         ->scalar(QStringLiteral("select \"JMBG\" from Zaposleni where \"Sifra\" = :c and "
                                                                 "\"Status\" = 'stalno zaposlen'"),
                                                  P({{"c", code}}))
                                         .toString();
                const QString ref = QStringLiteral("601") + jmbg;
                addRow({{QStringLiteral("Banka_Sifra_str"), QVariant()},
                        {QStringLiteral("Opis"), QStringLiteral("Mere Vlade RS u javnom sektoru (umanjenje plate)")},
                        {QStringLiteral("Kadr_Zapo_Kred_Id_int"), 0},
                        {QStringLiteral("Iznos"), QVariant::fromValue(amount.toCurrency())},
                        {QStringLiteral("Banka_Uplatni_Racun_str"), m_lastKonst.text(QStringLiteral("StrMereVladeRacun"))},
                        {QStringLiteral("Banka_Broj_kredita"), shell::Mod97CheckDigits(ref) + QLatin1Char('-') + ref},
                        {QStringLiteral("BlnMereVlade"), true}});
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // the row is posted again so that its deductions count in "261", "Sin" and "27"
    // and "8" takes the own-source amount of the first pass; a row whose
    // deductions and own-source amount are those its calculation already used
    // would come out of it unchanged
    RebuildPayrollDeductions = false;
    if (row.state() == db::DataSetState::Browse && !row.isEmpty()) {
        bool same = false;
        if (!failure) {
            const QList<db::Row> d = m_firma->select(
                QStringLiteral("select money_sum(case when o.\"Sindikat\" is true then null else o.\"Iznos\" end), "
                               "money_sum(case when o.\"Sindikat\" is true then o.\"Iznos\" end) from ObraunStalOdb o "
                               "where o.\"RecGla\" = :r"),
                P({{"r", rec}}));
            FieldCache& fc = fieldsOf(row);
            const auto cur = [&](const char* c) { return numOf(fc.get(row, QString::fromLatin1(c))); };
            same = !d.isEmpty() && Num::fromDouble(d.first().at(0).toDouble()) == cur("261") &&
                   Num::fromDouble(d.first().at(1).toDouble()) == cur("Sin") && cur("6a") == cur("8SO");
        }
        if (!same) {
            row.edit();
            row.post();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

// ---------------------------------------------------------------- post and delete

CalculatedFieldsHeld::CalculatedFieldsHeld(TPayrollDM& dm) : m_dm(dm)
{
    m_dm.ObracStal->disableCalcFields();
    m_dm.tblObracStalPoStarom->disableCalcFields();
}

CalculatedFieldsHeld::~CalculatedFieldsHeld()
{
    try {
        m_dm.tblObracStalPoStarom->enableCalcFields();
        m_dm.ObracStal->enableCalcFields();
    } catch (...) {   // a calculated field that cannot be read shows nothing
    }
}

// While a post of one row in its own transaction lives, what checkCache keeps
// stays across the post's own writes; when it ends (posted, refused or
// rolled back alike: it wrote none of it), the caches stand for the file as it
// is then, less what was paid earlier in the month (the grid's sums).
class PostKeepsCache {
public:
    explicit PostKeepsCache(const TPayrollDM& dm) : m_dm(dm)
    {
        if (m_dm.m_firma->inTransaction())
            return;   // a caller's transaction: the caches follow its rules
        m_dm.checkCache();
        m_dm.m_cacheInPost = true;
    }
    ~PostKeepsCache()
    {
        if (!m_dm.m_cacheInPost)
            return;
        try {
            m_dm.checkCache();
        } catch (...) {   // a connection gone: the next check reads everything again
            m_dm.m_cacheStamp = {-1, -1};
        }
        m_dm.m_cacheInPost = false;
        m_dm.m_earlierPaid.clear();
    }
    PostKeepsCache(const PostKeepsCache&) = delete;
    PostKeepsCache& operator=(const PostKeepsCache&) = delete;

private:
    const TPayrollDM& m_dm;
};

void TPayrollDM::PostPayroll(bool withTwin)
{
    {
        CalculatedFieldsHeld held(*this);
        PostKeepsCache keep(*this);   // ends before the calculated fields follow
        YearAttached year(m_podaci);   // the draft check of the row's write, under the year's lock
        db::Transaction tx(*m_firma);
        const bool inserting = ObracStal->state() == db::DataSetState::Insert;
        m_rowDeleted = false;
        m_inPost = true;
        struct Leave {
            bool& flag;
            ~Leave() { flag = false; }
        } leave{m_inPost};
        try {
            ObracStal->post();
        } catch (const db::Abort&) {
            if (!m_rowDeleted)
                throw;
            tx.commit();   // the row left without hours is gone, with its deductions and its twin
            m_inPost = false;
            tellPending();
            throw;
        }
        if (!withTwin) {
            tx.commit();
            m_inPost = false;
            tellPending();
            return;
        }
        const QString code = ObracStal->fieldByName(QStringLiteral("Sif zaposlenog")).value().toString();
        const QVariantList key{ObracStal->fieldByName(QStringLiteral("Godina")).value(),
                               ObracStal->fieldByName(QStringLiteral("Mesec")).value(),
                               ObracStal->fieldByName(QStringLiteral("Deo")).value(), code};
        if (!tblObracStalPoStarom->active())
            tblObracStalPoStarom->open();
        const bool found = !inserting && tblObracStalPoStarom->locate(
                                             QStringLiteral("Godina;Mesec;Deo;Sif zaposlenog"), QVariant(key));
        if (!found && NewRowsRun && !TwinsThroughDataset && !SkipPayrollCalculation &&
            !m_podaci.SkipPayrollCalculation && !tblObracStalPoStarom->isEditing()) {
            // a run's new twin: calculated and stored by statement, as its dataset would store it
            insertTwinOf(*ObracStal);
        } else {
            if (found) {
                tblObracStalPoStarom->edit();
                RefreshPayrollInputs = true;
            } else {
                tblObracStalPoStarom->append();
                for (const char* n : {"Sif zaposlenog", "Mesec", "7a", "StrVrsta", "Od", "Do", "Deo", "St",
                                      "Int1DeoAkontacija", "Datum isplate"})
                    (*tblObracStalPoStarom)[QString::fromLatin1(n)].setValue(
                        ObracStal->fieldByName(QString::fromLatin1(n)).value());
            }
            try {
                tblObracStalPoStarom->post();
            } catch (...) {
                if (tblObracStalPoStarom->isEditing())
                    tblObracStalPoStarom->cancel();
                throw;
            }
        }
        tx.commit();
    }
    tellPending();
}

void TPayrollDM::tellPending()
{
    if (m_pendingNote.isEmpty() || HoldNotes)
        return;
    const QString note = m_pendingNote;
    m_pendingNote.clear();
    ui::interaction().information(note);
}

void TPayrollDM::DeletePayrollRow()
{
    if (ObracStal->isEmpty())
        return;
    ObracStal->deleteRecord();
}

// ---------------------------------------------------------------- calculated fields

void TPayrollDM::calcFields(db::Dataset& ds)
{
    static const char* const months[] = {"decembar", "januar", "februar", "mart",      "april",   "maj",     "jun",
                                         "jul",      "avgust", "septembar", "oktobar", "novembar", "decembar"};
    FieldCache& fc = fieldsOf(ds);
    auto F = [&](const char* c) -> db::Field& { return fc.get(ds, QString::fromLatin1(c)); };
    const int m = int(F("Mesec").asInteger());
    const QString name = (m >= 0 && m <= 12) ? QString::fromLatin1(months[m]) : QString();
    const QString period = QStringLiteral(" (") + QString(F("Od").asString()) + QLatin1Char('-') +
                           QString(F("Do").asString()) + QLatin1Char(')');
    const qint64 year = F("Godina").asInteger();
    F("komnazmesec").setValue(name + period);
    if (m != 0) {
        F("komnaz").setValue(name + period + QLatin1Char(' ') + QString::number(year) + QStringLiteral(". godine"));
        F("KomNaz2").setValue(name + QStringLiteral("  ") + QString::number(year) + QStringLiteral(". godine (Akontacija)"));
    } else {
        F("komnaz").setValue(name + period + QLatin1Char(' ') + QString::number(year - 1) + QStringLiteral(". godine"));
        F("KomNaz2").setValue(name + QLatin1Char(' ') + QString::number(year - 1) + QStringLiteral(". godine (Akontacija)"));
    }
    const qint64 deo = F("Deo").asInteger();
    F("Mesec kroz deo").setValue(QString::number(m) + QLatin1Char('/') + QString::number(deo));
    F("knj2").setValue(F("virmani").asBoolean() ? QStringLiteral("Da") : QStringLiteral("Ne"));
    Num earlier;
    const QString code = F("Sif zaposlenog").value().toString();
    if (m_firma && m_firma->isConnected() && !code.isEmpty()) {
        // one query per employee, month and part while the file stays as it is
        checkCache();
        const QString key = code + QLatin1Char('|') + QString::number(year) + QLatin1Char('|') + QString::number(m) +
                            QLatin1Char('|') + QString::number(deo);
        auto it = m_earlierPaid.constFind(key);
        if (it == m_earlierPaid.constEnd())
            it = m_earlierPaid.insert(
                key, Num::fromDouble(m_firma
                                         ->scalar(QStringLiteral("select money_sum(s.\"27\") from ObraunStal s where "
                                                                 "s.\"Sif zaposlenog\" = :c and s.\"Godina\" = :y and "
                                                                 "s.\"Mesec\" = :m and s.\"Deo\" < :d"),
                                                  P({{"c", code}, {"y", year}, {"m", m}, {"d", deo}}))
                                         .toDouble()));
        earlier = *it;
    }
    auto n = [&](const char* c) { return numOf(F(c)); };
    auto put = [&](const char* c, const Num& v) { setNum(F(c), v); };
    put("RanijeIsplaceno", earlier);
    const Num total = earlier + n("27");
    put("ukupno", total);
    const Num gross = n("Poro Naknada") + n("Bol30 Naknada") + n("Bol30_100 Naknada");
    put("BrutoNaknade", gross);
    const Num tax = (n("Proc_porez") * gross / 100).roundWhole();
    put("PoreziNaknade", tax);
    const Num social = n("Bol30 PIO") + n("Bol30 Zdr") + n("Bol30 Zapo") + n("Bol30_100 PIO") + n("Bol30_100 Zdrav") +
                       n("Bol30_100 Zapo") + n("Poro PIO") + n("Poro Zdrav") + n("Poro Zapo");
    put("NakandeSocijalno", social);
    const Num netBenefits = gross - social - tax;
    put("NaknadePorBol", netBenefits);
    put("netoNaknade", netBenefits - (n("Sin") * (n("KoefPor") + n("KoefBol30") + n("KoefBol30_100"))).roundWhole());
    Num withRow = total + gross;
    if (db::Dataset* konst = m_podaci.DataSet(QStringLiteral("Konst")); konst && konst->active() && !konst->isEmpty()) {
        FieldCache& kc = fieldsOf(*konst);
        for (const char* rate : {"PIO", "Zdravstvo", "Zaposljavanje", "Porez na dohodak"})
            withRow -= (gross * numOf(kc.get(*konst, QString::fromLatin1(rate))) / 100).roundWhole();
    }
    put("ukSaNaknPorBol", withRow);
    put("dblDoprPosl", n("DblPIOPosl") + n("Zdrav") + n("DblZapoPosl"));
    put("dblDoprPosl_B", n("DblPIO_BPosl") + n("Zdrav_B") + n("Zapo_B"));
    put("dblDoprPosl_S", n("DblPIO_SPosl") + n("Zdrav_SO") + n("Zapo_SO"));
}

} // namespace payroll
