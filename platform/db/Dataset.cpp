#include "platform/db/Dataset.h"

#include <optional>
#include <utility>

#include "platform/db/DataSource.h"
#include "platform/db/DatasetPrivate.h"
#include "platform/db/Errors.h"
#include "platform/db/RowSource.h"
#include "platform/db/Sources.h"
#include "platform/db/Transaction.h"

namespace db {

QStringList splitFieldList(const QString& fields)
{
    // one name, as most searches give: no list to split
    if (!fields.contains(QLatin1Char(';'))) {
        const QString t = fields.trimmed();
        return t.isEmpty() ? QStringList() : QStringList{t};
    }
    QStringList out;
    for (const QString& p : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

namespace {
// Puts the dataset into the calculating state for the duration of a scope.
struct CalcScope {
    DataSetState& state;
    DataSetState saved;
    const QVariantList*& data;
    const QVariantList* savedData;
    QVariantList*& calcVals;
    QVariantList* savedCalcVals;
    CalcScope(DataSetState& s, const QVariantList*& d, QVariantList*& sl, const QVariantList* nd, QVariantList* ns)
        : state(s), saved(s), data(d), savedData(d), calcVals(sl), savedCalcVals(sl)
    {
        state = DataSetState::CalcFields;
        data = nd;
        calcVals = ns;
    }
    ~CalcScope()
    {
        state = saved;
        data = savedData;
        calcVals = savedCalcVals;
    }
};

QVariantList nulls(int n)
{
    QVariantList l;
    l.reserve(n);
    for (int i = 0; i < n; ++i)
        l << QVariant();
    return l;
}
} // namespace

Dataset::Dataset(Database* db, QObject* parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->m_database = db;
    if (db)
        db->registerDataset(this);
}

Dataset::~Dataset()
{
    if (d->m_database)
        d->m_database->unregisterDataset(this);
}

void Dataset::connectNotify(const QMetaMethod&) { d->m_listened = true; }

bool Dataset::active() const { return d->m_state != DataSetState::Inactive; }
DataSetState Dataset::state() const { return d->m_state; }
bool Dataset::isEditing() const { return d->m_state == DataSetState::Edit || d->m_state == DataSetState::Insert; }
bool Dataset::modified() const { return d->m_modified; }
bool Dataset::readOnly() const { return d->m_readOnly; }
void Dataset::setReadOnly(bool r) { d->m_readOnly = r; }
int Dataset::tag() const { return d->m_tag; }
void Dataset::setTag(int t) { d->m_tag = t; }
bool Dataset::bof() const { return d->m_bof; }
bool Dataset::eof() const { return d->m_eof; }
int Dataset::currentRow() const
{
    settleRows();
    return d->m_row;
}
int Dataset::insertPosition() const { return d->m_state == DataSetState::Insert ? d->m_insertRow : -1; }
const QList<Field*>& Dataset::fields() const { return d->m_fieldList; }
int Dataset::fieldCount() const { return int(d->m_fieldList.size()); }
Field& Dataset::field(int index) const { return *d->m_fieldList.at(index); }
QString Dataset::filter() const { return d->m_filter; }
const Params& Dataset::filterValues() const { return d->m_filterValues; }
bool Dataset::filtered() const { return d->m_filtered; }
FilterOptions Dataset::filterOptions() const { return d->m_filterOptions; }
int Dataset::controlsDisabled() const { return d->m_controlsDisabled; }
bool Dataset::controlsDisabledNow() const { return d->m_controlsDisabled > 0; }
Database* Dataset::database() const { return d->m_database; }
RowSource* Dataset::source() const { return d->m_source.get(); }

void Dataset::setDatabase(Database* db)
{
    if (db == d->m_database)
        return;
    close();
    if (d->m_database)
        d->m_database->unregisterDataset(this);
    d->m_database = db;
    if (db)
        db->registerDataset(this);
}

QString Dataset::extraCondition(QVariantList&) const { return {}; }
QString Dataset::orderBy() const { return QStringLiteral("rowid"); }
void Dataset::initNewRecord() {}
void Dataset::beforeReload() {}

// ---------------- notifications ----------------

void Dataset::notifyState()
{
    if (d->m_controlsDisabled > 0) { d->m_pendingNotify = true; return; }
    if (d->m_listened)
        emit stateChanged(d->m_state);
}

void Dataset::notifyData(Field* f)
{
    if (d->m_controlsDisabled > 0) { d->m_pendingNotify = true; return; }
    if (d->m_listened)
        emit dataChanged(f);
}

void Dataset::notifyScroll()
{
    if (!d->m_calcCache.isEmpty())
        d->m_calcCache.clear();
    if (d->m_controlsDisabled > 0) { d->m_pendingNotify = true; return; }
    if (d->m_listened)
        emit scrolled(d->m_row);
}

void Dataset::notifyReset()
{
    d->m_calcCache.clear();
    if (d->m_controlsDisabled > 0) { d->m_pendingNotify = true; return; }
    emit rowsReset();
}

void Dataset::disableControls() { ++d->m_controlsDisabled; }

void Dataset::enableControls()
{
    if (d->m_controlsDisabled == 0)
        return;
    if (--d->m_controlsDisabled == 0 && d->m_pendingNotify) {
        d->m_pendingNotify = false;
        emit rowsReset();
        emit stateChanged(d->m_state);
        emit scrolled(d->m_row);
        emit dataChanged(nullptr);
    }
}

// ---------------- fields ----------------

Field* Dataset::findField(const QString& name) const
{
    // Rules name fields by text thousands of times per second (an import):
    // a hash, not a walk over every field.
    if (d->m_fieldIndex.isEmpty() && !d->m_fieldList.isEmpty())
        for (Field* f : std::as_const(d->m_fieldList)) {
            const QString key = f->m_name.toCaseFolded();
            if (!d->m_fieldIndex.contains(key)) {   // the first of a name, as the walk found
                d->m_fieldIndex.insert(key, f);
                d->m_fieldNames.insert(f->m_name, f);
            }
        }
    if (Field* f = d->m_fieldNames.value(name))   // the name as declared: nothing to fold
        return f;
    if (Field* f = d->m_fieldIndex.value(name.toCaseFolded()))
        return f;
    if (d->m_state == DataSetState::Inactive)
        for (Field* f : d->m_declared)
            if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return f;
    return nullptr;
}

Field& Dataset::fieldByName(const QString& name) const
{
    Field* f = findField(name);
    if (!f)
        throw EngineError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), name));
    return *f;
}

Field& Dataset::addField(const QString& name, FieldType type, int size)
{
    if (Field* f = findField(name); f && f->m_declared)
        return *f;
    auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Data);
    f->m_declared = true;
    Field* p = f.get();
    d->m_fieldStore.push_back(std::move(f));
    d->m_declared.push_back(p);
    d->m_declaredTypes.insert(p, {type, size});
    if (active())
        bindFields();
    return *p;
}

Field& Dataset::addCalculated(const QString& name, FieldType type, int size)
{
    auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Calculated);
    f->m_declared = true;
    Field* p = f.get();
    d->m_fieldStore.push_back(std::move(f));
    d->m_declared.push_back(p);
    if (active())
        bindFields();
    return *p;
}

Field& Dataset::addLookup(const QString& name, FieldType type, int size, Dataset* lookupDataset,
                          const QString& keyFields, const QString& lookupKeyFields, const QString& lookupResultField)
{
    auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Lookup);
    f->m_declared = true;
    f->setLookup(lookupDataset, keyFields, lookupKeyFields, lookupResultField);
    Field* p = f.get();
    d->m_fieldStore.push_back(std::move(f));
    d->m_declared.push_back(p);
    if (active())
        bindFields();
    return *p;
}

QList<Field*> Dataset::declaredDataFields() const
{
    QList<Field*> out;
    for (Field* f : d->m_declared)
        if (f->m_kind == FieldKind::Data)
            out << f;
    return out;
}

void Dataset::bindFields()
{
    const QList<ColumnInfo>& cols = d->m_source->columns();
    d->m_types.clear();   // the columns' types are taken again at the next read
    QList<Field*> list;
    QList<bool> bound(cols.size(), false);
    int slot = 0;
    for (Field* f : d->m_declared) {
        if (f->m_kind == FieldKind::Data) {
            const int c = d->m_source->columnIndex(f->m_name);
            if (c < 0)
                throw EngineError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), f->m_name));
            f->m_column = c;
            // An expression's column has no type of its own: a type the field declares
            // (money for a sum) holds; an undeclared one is settled from the values.
            const auto declared = d->m_declaredTypes.value(f, {FieldType::Alpha, 0});
            if (!cols.at(c).untyped || declared.first == FieldType::Alpha) {
                f->m_type = cols.at(c).type;
                f->m_size = cols.at(c).size;
            } else {
                f->m_type = declared.first;
                f->m_size = declared.second;
            }
            if (cols.at(c).required)
                f->m_required = true;
            bound[c] = true;
        } else {
            f->m_column = slot++;
        }
        list << f;
    }
    for (int c = 0; c < cols.size(); ++c) {
        if (bound.at(c))
            continue;
        Field* f = nullptr;
        for (auto& s : d->m_fieldStore)
            if (!s->m_declared && s->m_name.compare(cols.at(c).name, Qt::CaseInsensitive) == 0) { f = s.get(); break; }
        if (!f) {
            auto nf = std::make_unique<Field>(this, cols.at(c).name, cols.at(c).type, cols.at(c).size, FieldKind::Data);
            f = nf.get();
            d->m_fieldStore.push_back(std::move(nf));
        }
        f->m_column = c;
        f->m_type = cols.at(c).type;
        f->m_size = cols.at(c).size;
        f->m_required = cols.at(c).required;
        list << f;
    }
    for (int i = 0; i < list.size(); ++i)
        list[i]->m_index = i;
    d->m_fieldList = list;
    d->m_fieldIndex.clear();
    d->m_fieldNames.clear();
    d->m_calcCount = slot;
    d->m_findKeys.clear();
    d->m_findFields.clear();
}

QVariant Dataset::fieldValue(const Field& f) const
{
    return d->valueOf(f.m_column, f.m_kind);
}

QVariant Dataset::lookupValue(const Field& f, const QVariantList& data, std::vector<FoundRow>* found) const
{
    const Field::Rare& rare = f.rare();
    Dataset* ds = rare.lookupDs;
    if (!ds || !ds->active())
        return {};
    QVariantList keys;
    for (const QString& k : splitFieldList(rare.keyFields)) {
        Field* kf = findField(k);
        if (!kf || kf->m_kind != FieldKind::Data)
            return {};
        keys << (&data == &d->m_buffer ? d->recordValue(kf->m_column) : data.value(kf->m_column));
    }
    for (const QVariant& k : keys)
        if (k.isNull())
            return {};
    try {
        const QVariant key = keys.size() == 1 ? keys.first() : QVariant(keys);
        if (!found)
            return ds->lookup(rare.lookupKeyFields, key, rare.lookupResult);
        // the lookups of one record into the same dataset by the same key
        // (a work place's schedule, day by day) find its row once
        int r = -1;
        bool known = false;
        for (const FoundRow& x : *found)
            if (x.ds == ds && *x.keyFields == rare.lookupKeyFields && x.key == key) {
                r = x.row;
                known = true;
                break;
            }
        if (!known) {
            r = ds->findRow(rare.lookupKeyFields, key, {});
            found->push_back({ds, &rare.lookupKeyFields, key, r});
        }
        if (r < 0)
            return {};
        const QStringList names = splitFieldList(rare.lookupResult);
        if (names.size() == 1)
            return ds->valueAt(r, ds->fieldByName(names.first()).m_index);
        QVariantList out;
        for (const QString& n : names)
            out << ds->valueAt(r, ds->fieldByName(n).m_index);
        return out;
    } catch (const Abort&) {   // a lookup that cannot be read shows nothing
        return {};
    } catch (const Error&) {
        return {};
    }
}

void Dataset::disableCalcFields() { ++d->m_calcDisabled; }

void Dataset::enableCalcFields()
{
    if (d->m_calcDisabled == 0 || --d->m_calcDisabled > 0)
        return;
    d->m_calcCache.clear();
    if (active() && d->m_state != DataSetState::CalcFields)
        computeCalc(d->m_calc, d->m_buffer);
}

void Dataset::computeCalc(QVariantList& calcVals, const QVariantList& data) const
{
    if (d->m_calcCount == 0 && calcVals.isEmpty())   // nothing to compute (most datasets)
        return;
    if (d->m_calcDisabled > 0) {
        calcVals = nulls(d->m_calcCount);
        return;
    }
    if (d->m_calcCount == 0) {
        calcVals.clear();
        return;
    }
    auto* self = const_cast<Dataset*>(this);
    calcVals = nulls(d->m_calcCount);
    CalcScope scope(self->d->m_state, self->d->m_calcData, self->d->m_calcSlots, &data, &calcVals);
    std::vector<FoundRow> found;
    for (Field* f : std::as_const(d->m_fieldList))
        if (f->m_kind == FieldKind::Lookup)
            calcVals[f->m_column] = lookupValue(*f, data, &found);
    if (onCalcFields)
        onCalcFields(*self);
}

void Dataset::storeFieldValue(Field& f, const QVariant& v)
{
    // A stored field of a record being edited, with nothing to run or follow
    // (no handler, no calculated field): only the value changes.
    Private& p = *d;
    if ((p.m_state == DataSetState::Insert || p.m_state == DataSetState::Edit) && f.m_kind == FieldKind::Data &&
        !f.m_readOnly && f.m_column >= 0 && !f.onValidate && !f.onChange &&
        (p.m_calcCount == 0 || p.m_calcDisabled > 0)) {
        if (p.m_fromCells) {   // a new record kept as cells
            // A column given a text, a blob or another value once already
            // makes the record values (its bytes are not used again).
            RowCells& own = p.m_rec.fresh();
            Cell& c = own.cells[size_t(f.m_column)];
            if (c.kind > Cell::Real) {
                p.makeAll();
            } else {
                Field::coerceCell(v, f.m_type, f.m_size, f.m_name, c, own);
                p.m_made[size_t(f.m_column)] = 0;   // made from its cell when read
            }
        }
        if (!p.m_fromCells) {
            // the record's own list (it is after a blank or an edit's read) is written in place
            QVariant& slot = p.m_buffer.isDetached() ? const_cast<QVariant&>(p.m_buffer.at(f.m_column)) : p.m_buffer[f.m_column];
            Field::coerceInto(v, f.m_type, f.m_size, f.m_name, slot);
        }
        f.m_nextKey = false;
        p.m_modified = true;
        if (p.m_controlsDisabled > 0 || p.m_listened)
            notifyData(&f);
        return;
    }
    storeFieldValueChecked(f, v);
}

// Every other assignment: the checks, the handlers and what follows the value.
void Dataset::storeFieldValueChecked(Field& f, const QVariant& v)
{
    if (d->m_fromCells && isEditing())   // what follows reads and restores the record's values
        d->makeAll();
    if (d->m_state == DataSetState::CalcFields) {
        if (f.m_kind == FieldKind::Data || !d->m_calcSlots)
            throw EngineError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
        (*d->m_calcSlots)[f.m_column] = Field::coerce(v, f.m_type, f.m_size, f.m_name);
        return;
    }
    if (!isEditing())
        throw EngineError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (f.m_readOnly)
        throw EngineError(QStringLiteral("Field '%1' cannot be modified").arg(f.m_name));
    if (f.m_column < 0)
        throw EngineError(QStringLiteral("Field '%1' is not bound").arg(f.m_name));
    QVariant nv = Field::coerce(v, f.m_type, f.m_size, f.m_name);
    f.m_nextKey = false;
    if (f.m_kind != FieldKind::Data) {
        d->m_calc[f.m_column] = std::move(nv);
        d->m_modified = true;
        if (f.onChange) f.onChange(f);
        notifyData(&f);
        return;
    }
    if (f.onValidate) {
        const QVariant old = d->m_buffer.value(f.m_column);
        d->m_buffer[f.m_column] = std::move(nv);
        try {
            f.onValidate(f);
        } catch (...) {
            if (f.m_column < d->m_buffer.size())
                d->m_buffer[f.m_column] = old;
            throw;
        }
    } else {
        d->m_buffer[f.m_column] = std::move(nv);
    }
    d->m_modified = true;
    // calculated and lookup fields follow the edited record
    QList<Field*> changedLookups;
    if (d->m_calcCount > 0 && d->m_calcDisabled == 0) {
        const QVariantList before = d->m_calc;
        computeCalc(d->m_calc, d->m_buffer);
        for (Field* lf : std::as_const(d->m_fieldList))
            if (lf->m_kind == FieldKind::Lookup && before.value(lf->m_column) != d->m_calc.value(lf->m_column))
                changedLookups << lf;
    }
    if (f.onChange)
        f.onChange(f);
    notifyData(&f);
    // as const: a range over an empty list that may change allocates one
    for (Field* lf : std::as_const(changedLookups)) {
        if (lf->onChange)
            lf->onChange(*lf);
        notifyData(lf);
    }
}

QVariant Dataset::rowValue(int row, int field) const
{
    settleRows();
    return valueAt(row, field);
}

// rowValue of a row as the source numbers it (a provisional number too).
QVariant Dataset::valueAt(int row, int field) const
{
    if (!d->m_source || field < 0 || field >= d->m_fieldList.size() || row < 0 || row >= d->m_source->count())
        return {};
    const Field* f = d->m_fieldList.at(field);
    if (row == d->m_row && d->m_state != DataSetState::Insert && d->m_state != DataSetState::CalcFields)
        return fieldValue(*f);
    if (f->m_kind == FieldKind::Data)
        return d->m_source->value(row, f->m_column);
    if (d->m_state == DataSetState::CalcFields)
        return {};
    const qint64 id = d->m_source->rowId(row);
    auto it = d->m_calcCache.constFind(id);
    if (it == d->m_calcCache.constEnd()) {
        QVariantList calcVals;
        const QVariantList data = d->m_source->values(row);
        try {
            computeCalc(calcVals, data);
        } catch (...) {
            calcVals = nulls(d->m_calcCount);
        }
        if (d->m_calcCache.size() > 4096)
            d->m_calcCache.clear();
        it = d->m_calcCache.insert(id, calcVals);
    }
    return it->value(f->m_column);
}

// ---------------- open / close ----------------

// A table's opening and loading run only statements that read (a query's
// statement may write: it runs on its own, as it always did).
static Database* readScopeOf(const Dataset& ds, Database* db)
{
    return qobject_cast<const Table*>(&ds) ? db : nullptr;
}

void Dataset::applyFilterAndLoad()
{
    const ReadScope reads(readScopeOf(*this, d->m_source ? d->m_source->database() : d->m_database));
    beforeReload();
    QVariantList values;
    QString cond = extraCondition(values);
    if (d->m_filtered && !d->m_filter.trimmed().isEmpty()) {
        const CompiledFilter cf = compiledFilter(*d->m_source, d->m_filter, d->m_filterOptions, d->m_filterValues);
        if (!cf.sql.isEmpty()) {
            cond = cond.isEmpty() ? cf.sql : QStringLiteral("(%1) AND %2").arg(cond, cf.sql);
            values += cf.values;
        }
    }
    d->m_source->load(cond, values);
}

void Dataset::clearRecord()
{
    d->m_fromCells = false;
    d->m_rec.drop();
    const int n = d->m_source ? int(d->m_source->columns().size()) : 0;
    // a record read last shares its row's list: the list kept aside is blanked instead
    if (!d->m_buffer.isDetached() && d->m_spareBuffer.isDetached() && d->m_spareBuffer.size() == n)
        d->m_buffer.swap(d->m_spareBuffer);
    if (d->m_buffer.isDetached() && d->m_buffer.size() == n) {
        QVariant* v = d->m_buffer.data();
        for (int c = 0; c < n; ++c)   // in place: only the values held go
            if (v[c].isValid())
                v[c].clear();
    } else {
        d->m_buffer.fill(QVariant(), n);
    }
    if (d->m_calcCount > 0 || !d->m_calc.isEmpty())
        d->m_calc.fill(QVariant(), d->m_calcCount);
}

void Dataset::Private::setSource(std::unique_ptr<RowSource> source)
{
    m_source = std::move(source);
    m_table = dynamic_cast<TableSource*>(m_source.get());
}

template <class Source>
[[gnu::always_inline]] inline void Dataset::Private::readRecord(Source& src, int row)
{
    if (src.viewCells(row, m_rec)) {
        // values are made from the row's cells as fields read them
        const size_t n = m_rec.view ? size_t(m_rec.viewed) : m_rec.own.cells.size();
        if (m_buffer.size() != qsizetype(n))
            m_buffer.resize(qsizetype(n));
        if (m_types.size() != n) {
            m_types.clear();
            for (const ColumnInfo& c : src.columns())
                m_types.push_back(c.type);
            m_types.resize(n, FieldType::Alpha);
        }
        newRecord(n);
        m_fromCells = true;
    } else {
        m_fromCells = false;
        src.readInto(row, m_buffer);
    }
}

void Dataset::loadCurrent()
{
    Private& p = *d;
    RowSource* src = p.m_source.get();
    const int row = p.m_row;
    if (!src || row < 0 || row >= src->count()) {
        clearRecord();
        return;
    }
    try {
        if (p.m_table)
            p.readRecord(*p.m_table, row);
        else
            p.readRecord(*src, row);
    } catch (...) {
        // a row that could not be read (an error of the file, a lock held
        // too long) shows nothing, never the values of a row read before
        if (!isEditing())
            clearRecord();
        throw;
    }
    if (p.m_fromCells && (p.m_state == DataSetState::Edit || p.m_state == DataSetState::Insert))
        p.makeAll();
    if (p.m_calcCount > 0 || !p.m_calc.isEmpty())   // (most datasets calculate nothing)
        computeCalc(p.m_calc, p.m_buffer);
}

// A move of a quiet dataset (Private::quiet, no scroll handler) to a row the
// source holds: what doScrollTo and loadCurrent do for it, the record read and
// nothing more.
[[gnu::always_inline]] inline void Dataset::moveQuietly(int row)
{
    Private& p = *d;
    p.m_row = row;
    try {
        if (TableSource* t = p.m_table) {
            if (row < t->count())
                return p.readRecord(*t, row);
        } else if (row < p.m_source->count()) {
            return p.readRecord(*p.m_source, row);
        }
    } catch (...) {
        clearRecord();   // (as loadCurrent: a row not read shows nothing)
        throw;
    }
    clearRecord();
}

void Dataset::open()
{
    if (active())
        return;
    if (!d->m_database)
        throw EngineError(QStringLiteral("%1: no database").arg(objectName()));
    if (beforeOpen)
        beforeOpen(*this);
    try {
        {
            const ReadScope reads(readScopeOf(*this, d->m_database));
            d->setSource(createSource());
            applyFilterAndLoad();
        }
        bindFields();
        d->m_state = DataSetState::Browse;
        d->m_modified = false;
        d->m_row = d->m_source->count() > 0 ? 0 : -1;
        d->m_bof = true;
        d->m_eof = d->m_source->count() == 0;
        loadCurrent();
    } catch (...) {
        d->setSource(nullptr);
        d->m_state = DataSetState::Inactive;
        d->m_row = -1;
        throw;
    }
    if (afterOpen)
        afterOpen(*this);
    if (d->m_row >= 0 && afterScroll)
        afterScroll(*this);
    if (d->m_controlsDisabled > 0) {
        d->m_pendingNotify = true;
    } else {
        emit opened();
        emit stateChanged(d->m_state);
        emit rowsReset();
        emit scrolled(d->m_row);
    }
}

void Dataset::close()
{
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    d->m_rec.drop();
    d->setSource(nullptr);
    d->m_state = DataSetState::Inactive;
    d->m_row = -1;
    d->m_bof = d->m_eof = true;
    d->m_modified = false;
    d->m_fromCells = false;
    d->m_types.clear();
    d->m_buffer.clear();
    d->m_spareBuffer.clear();
    d->m_oldBuffer.clear();
    d->m_calc.clear();
    d->m_calcCache.clear();
    if (afterClose)
        afterClose(*this);
    if (d->m_controlsDisabled > 0) {
        d->m_pendingNotify = true;
    } else {
        emit closed();
        emit stateChanged(d->m_state);
        emit rowsReset();
    }
}

void Dataset::reopenKeepingPosition()
{
    if (!active())
        return;
    checkBrowseMode();
    const qint64 id = (d->m_row >= 0) ? d->m_source->rowId(d->m_row) : -1;
    d->setSource(createSource());
    applyFilterAndLoad();
    bindFields();
    const int r = id >= 0 ? d->m_source->rowOf(id) : -1;
    d->m_row = r >= 0 ? r : (d->m_source->count() > 0 ? 0 : -1);
    d->m_bof = d->m_row <= 0;
    d->m_eof = d->m_source->count() == 0;
    loadCurrent();
    notifyReset();
    notifyScroll();
}

void Dataset::reapply()
{
    if (!active())
        return;
    checkBrowseMode();
    applyFilterAndLoad();
    d->m_row = -1;
    notifyReset();
    if (d->m_source->count() > 0) {
        first();
    } else {
        d->m_bof = d->m_eof = true;
        loadCurrent();
        notifyScroll();
    }
}

// ---------------- navigation ----------------

// A table opened as a whole numbers the rows it has read provisionally
// (RowSource::provisional): what needs their positions (a move, a count, the
// record number, an insert) reads the order first, and the current row is
// found again by its id.
void Dataset::settleRows() const
{
    RowSource* src = d->m_source.get();
    if (!src || !src->provisional())
        return;
    const qint64 id = d->m_row >= 0 && d->m_row < src->count() ? src->rowId(d->m_row) : -1;
    src->settle(id);
    if (id >= 0)
        d->m_row = src->rowOf(id);
    else if (d->m_row >= src->count())
        d->m_row = src->count() - 1;
}

int Dataset::recordCount() const
{
    settleRows();
    return d->m_source ? d->m_source->count() : 0;
}

int Dataset::recNo() const
{
    settleRows();
    if (!d->m_source || d->m_row < 0 || d->m_state == DataSetState::Insert)
        return 0;
    return d->m_row + 1;
}

void Dataset::doScrollTo(int row)
{
    if (beforeScroll) {
        // A provisional number stands for its row: a handler that reads the
        // order (a count, the record number) leaves positions, where the row
        // is found again by its id.
        const RowSource* src = d->m_source.get();
        const qint64 id = src && src->provisional() && row >= 0 && row < src->count() ? src->rowId(row) : -1;
        beforeScroll(*this);
        if (id >= 0 && (d->m_source.get() != src || !d->m_source->provisional())) {
            const int r = d->m_source->rowOf(id);
            if (r >= 0)
                row = r;
        }
    }
    d->m_row = row;
    loadCurrent();
    if (afterScroll)
        afterScroll(*this);
    // (a walk with nothing listening, nothing cached and nothing held back passes by)
    if (!d->m_calcCache.isEmpty() || d->m_controlsDisabled > 0 || d->m_listened)
        notifyScroll();
}

static void requireActive(const Dataset& ds)
{
    if (!ds.active())
        throw EngineError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(ds.objectName()));
}

// Moves to the first or the last row; an empty dataset is at BOF and EOF at once.
void Dataset::scrollToEnd(bool toLast)
{
    requireActive(*this);
    checkBrowseMode();
    // a whole table not yet in order reads its order as the walk from here goes
    const int from = d->m_source->provisional() ? d->m_source->walkFrom(toLast) : -2;
    if (from >= 0) {
        doScrollTo(from);
        d->m_bof = !toLast;
        d->m_eof = toLast;
        return;
    }
    if (recordCount() == 0) {
        d->m_row = -1;
        d->m_bof = d->m_eof = true;
        clearRecord();
        return;
    }
    doScrollTo(toLast ? recordCount() - 1 : 0);
    d->m_bof = !toLast;
    d->m_eof = toLast;
}

void Dataset::first() { scrollToEnd(false); }

void Dataset::last() { scrollToEnd(true); }

// Whether the row next to the current one that way exists, when the source
// reads its order as a walk goes: 1 it does, 0 the walk is at its end, -1 the
// source does not know (the rows are settled). A table's source is called
// directly.
static int walkOn(RowSource* src, TableSource* table, int row, int way)
{
    return table ? table->walkStep(row, way) : src->walkStep(row, way);
}

void Dataset::next()
{
    Private& p = *d;
    // a quiet browse (most walks) only reads each record; a dataset with
    // anything to run at a move takes the whole path
    const bool quiet = p.quiet() && !beforeScroll && !afterScroll;
    if (!quiet) {
        requireActive(*this);
        if (isEditing())
            checkBrowseMode();
    }
    RowSource* src = p.m_source.get();
    if (const int w = walkOn(src, p.m_table, p.m_row, 1); w >= 0) {
        if (w > 0) {
            if (quiet)
                moveQuietly(p.m_row + 1);
            else
                doScrollTo(p.m_row + 1);
            p.m_bof = false;
        }
        p.m_eof = w == 0;
        return;
    }
    if (src->provisional())
        settleRows();
    if (p.m_row + 1 < src->count()) {
        if (quiet)
            moveQuietly(p.m_row + 1);
        else
            doScrollTo(p.m_row + 1);
        p.m_bof = false;
        p.m_eof = false;
    } else {
        p.m_eof = true;
        if (recordCount() == 0)
            p.m_bof = true;
    }
}

void Dataset::prior()
{
    Private& p = *d;
    const bool quiet = p.quiet() && !beforeScroll && !afterScroll;   // as in next
    if (!quiet) {
        requireActive(*this);
        if (isEditing())
            checkBrowseMode();
    }
    RowSource* src = p.m_source.get();
    if (const int w = walkOn(src, p.m_table, p.m_row, -1); w >= 0) {
        if (w > 0) {
            if (quiet)
                moveQuietly(p.m_row - 1);
            else
                doScrollTo(p.m_row - 1);
            p.m_eof = false;
        }
        p.m_bof = w == 0;
        return;
    }
    if (src->provisional())
        settleRows();
    if (p.m_row > 0) {
        if (quiet)
            moveQuietly(p.m_row - 1);
        else
            doScrollTo(p.m_row - 1);
        p.m_bof = false;
        p.m_eof = false;
    } else {
        d->m_bof = true;
        if (recordCount() == 0)
            d->m_eof = true;
    }
}

int Dataset::moveBy(int distance)
{
    requireActive(*this);
    checkBrowseMode();
    const int n = recordCount();
    if (n == 0 || distance == 0)
        return 0;
    const int target = qBound(0, d->m_row + distance, n - 1);
    const int moved = target - d->m_row;
    if (moved != 0)
        doScrollTo(target);
    d->m_bof = distance < 0 && d->m_row + 0 == target && target == 0 && moved != distance;
    d->m_eof = distance > 0 && target == n - 1 && moved != distance;
    return moved;
}

void Dataset::setRecNo(int recNo)
{
    requireActive(*this);
    checkBrowseMode();
    const int n = recordCount();
    if (n == 0)
        return;
    const int target = qBound(0, recNo - 1, n - 1);
    if (target != d->m_row)
        doScrollTo(target);
    d->m_bof = d->m_eof = false;
}

Bookmark Dataset::bookmark() const
{
    if (!d->m_source || d->m_row < 0)
        return {};
    return Bookmark{d->m_source->rowId(d->m_row)};
}

bool Dataset::bookmarkValid(const Bookmark& b) const
{
    if (d->m_source && d->m_source->walking())   // known only as far as the walk went
        settleRows();
    if (d->m_source && d->m_source->provisional())
        d->m_source->keepRow(d->m_row);
    return d->m_source && b.isValid() && d->m_source->rowOf(b.id) >= 0;
}

void Dataset::gotoBookmark(const Bookmark& b)
{
    requireActive(*this);
    checkBrowseMode();
    if (d->m_source->walking())
        settleRows();
    if (d->m_source->provisional())
        d->m_source->keepRow(d->m_row);
    const int r = b.isValid() ? d->m_source->rowOf(b.id) : -1;
    if (r < 0)
        throw EngineError(QStringLiteral("%1: Record not found").arg(objectName()));
    doScrollTo(r);
    d->m_bof = d->m_eof = false;
}

int Dataset::findRow(const QString& keyFields, const QVariant& values, LocateOptions options) const
{
    requireActive(*this);
    // the same key fields as the last search (lookups repeat them row after row):
    // their fields are known
    const bool known = !d->m_findFields.isEmpty() && keyFields == d->m_findKeys;
    const QStringList names = known ? QStringList() : splitFieldList(keyFields);
    const qsizetype count = known ? d->m_findFields.size() : names.size();
    const bool one = count == 1;
    const QVariantList many = one ? QVariantList() : values.toList();
    if ((one ? 1 : many.size()) != count)
        throw EngineError(QStringLiteral("%1: Locate needs one value per field").arg(objectName()));
    if (!known) {
        QList<Field*> fields;
        for (const QString& name : names) {
            Field& f = fieldByName(name);
            if (f.m_kind != FieldKind::Data)
                throw EngineError(QStringLiteral("%1: Field '%2' cannot be searched").arg(objectName(), name));
            fields << &f;
        }
        d->m_findFields = fields;
        d->m_findKeys = keyFields;
    }
    QList<int>& cols = d->m_findColumns;
    QVariantList& conv = d->m_findValues;
    cols.clear();
    conv.clear();
    for (qsizetype i = 0; i < count; ++i) {
        const Field& f = *d->m_findFields.at(i);
        cols << f.m_column;
        const QVariant& v = one ? values : many.at(i);
        if (options.testFlag(LocateOption::PartialKey) && (f.m_type == FieldType::Alpha || f.m_type == FieldType::Memo))
            conv << (v.isNull() ? QVariant() : QVariant(v.toString()));
        else
            conv << Field::coerce(v, f.m_type, 0, f.m_name);
    }
    const bool ci = options.testFlag(LocateOption::CaseInsensitive), partial = options.testFlag(LocateOption::PartialKey);
    if (d->m_source->provisional())
        d->m_source->keepRow(d->m_row);
    const int r = d->m_source->findFirst(cols, conv, ci, partial);
    if (r != -2)
        return r;
    // the first of several matches in the dataset's order: the order is read
    settleRows();
    return d->m_source->findFirst(cols, conv, ci, partial);
}

bool Dataset::locate(const QString& keyFields, const QVariant& values, LocateOptions options)
{
    checkBrowseMode();
    const int r = findRow(keyFields, values, options);
    if (r < 0)
        return false;
    doScrollTo(r);
    d->m_bof = d->m_eof = false;
    return true;
}

QVariant Dataset::lookup(const QString& keyFields, const QVariant& values, const QString& resultFields)
{
    const int r = findRow(keyFields, values, {});
    if (r < 0)
        return {};
    const QStringList names = splitFieldList(resultFields);
    QVariantList out;
    for (const QString& n : names) {
        Field& f = fieldByName(n);
        out << valueAt(r, f.m_index);
    }
    if (out.size() == 1)
        return out.first();
    return out;
}

// ---------------- editing ----------------

static void requireModifiable(const Dataset& ds, const RowSource* src)
{
    if (ds.readOnly() || !src || !src->canModify())
        throw EngineError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(ds.objectName()));
}

void Dataset::edit()
{
    requireActive(*this);
    if (isEditing())
        return;
    if (d->m_source->count() == 0) {   // a provisional table holds a row when it has one
        insert();
        return;
    }
    requireModifiable(*this, d->m_source.get());
    if (beforeEdit)
        beforeEdit(*this);
    // edit the stored row as it is now (another workstation may have changed or deleted it)
    if (!d->m_source->refetch(d->m_row))
        throw EngineError(QStringLiteral("Record/Key deleted."));
    loadCurrent();
    d->makeAll();
    d->m_oldBuffer = d->m_buffer;
    d->m_state = DataSetState::Edit;
    d->m_modified = false;
    notifyState();
    if (afterEdit)
        afterEdit(*this);
}

void Dataset::insert()
{
    // (each check's test made here: most inserts pass them all)
    if (d->m_state == DataSetState::Inactive)
        requireActive(*this);
    if (isEditing())
        checkBrowseMode();
    RowSource* src = d->m_source.get();
    if (src && src->provisional())
        settleRows();
    if (d->m_readOnly || !src || !src->canModify())
        requireModifiable(*this, src);
    const bool handlers = beforeInsert || beforeScroll;
    if (beforeInsert)
        beforeInsert(*this);
    if (beforeScroll)
        beforeScroll(*this);
    // a handler may have read the rows again
    d->m_insertRow = d->m_appending ? (handlers ? recordCount() : src->count()) : qMax(d->m_row, 0);
    d->m_appending = false;
    if (d->m_source && d->m_source->takesCells()) {
        d->blankCells(*d->m_source);
        if (d->m_calcCount > 0 || !d->m_calc.isEmpty())
            d->m_calc.fill(QVariant(), d->m_calcCount);
    } else {
        clearRecord();
    }
    if (!d->m_oldBuffer.isEmpty())
        d->m_oldBuffer.clear();   // a new record has no stored values
    d->m_state = DataSetState::Insert;
    initNewRecord();
    if (d->m_calcCount > 0 || !d->m_calc.isEmpty())
        computeCalc(d->m_calc, d->m_buffer);
    if (onNewRecord)
        onNewRecord(*this);
    d->m_modified = false;
    if (d->m_controlsDisabled > 0 || d->m_listened) {
        notifyState();
        notifyData(nullptr);
    }
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::append()
{
    requireActive(*this);
    checkBrowseMode();
    d->m_appending = true;
    try {
        insert();
    } catch (...) {
        d->m_appending = false;
        throw;
    }
}

void Dataset::post()
{
    if (!isEditing())
        return;
    if (d->m_listened)
        emit updateRecord();
    if (beforePost)
        beforePost(*this);
    if (!isEditing())   // the handler cancelled or deleted the record
        return;
    bool nextKeys = false;   // a field takes the next number
    for (Field* f : std::as_const(d->m_fieldList)) {
        // (isNull: a cell not yet made a value is looked at as it is)
        if (f->m_kind == FieldKind::Data && f->m_required && f->m_type != FieldType::AutoInc && f->isNull())
            throw RequiredFieldMissing(f->m_name);
        nextKeys = nextKeys || f->m_nextKey;
    }
    const bool inserting = d->m_state == DataSetState::Insert;
    int row = d->m_row;
    qint64 insertedId = -1;
    bool byCells = false;   // the record was written as its cells
    bool keptCells = false; // and they are the row kept, its new Record in
    std::vector<Cell> cellsBefore;
    {
        // A next number is taken, and the in-write checks are made, inside the
        // write transaction of the row (the caller's, when one is open). A
        // single-statement write needs no transaction of its own.
        Database* wdb = writeDatabase();
        // (the rows of afterWriting go with the row: a savepoint inside the caller's transaction)
        bool needTx = bool(afterWriting);
        if (!wdb->inTransaction())
            needTx = needTx || bool(whileWriting) || (inserting && nextKeys);
        std::optional<Transaction> tx;
        if (needTx)
            tx.emplace(*wdb);
        if (inserting) {
            auto* table = nextKeys ? qobject_cast<Table*>(this) : nullptr;
            if (table)
                d->makeAll();   // the numbers are put in the record's values
            for (Field* f : std::as_const(d->m_fieldList)) {
                if (!table)
                    break;
                if (f->m_nextKey) {
                    const QVariant next = QVariant::fromValue<qint64>(
                        d->m_source->database()->nextKey(table->tableName(), f->m_name, f->rare().nextKeyWhere, f->rare().nextKeyParams));
                    const bool changed = d->m_buffer.at(f->m_column).toLongLong() != next.toLongLong();
                    d->m_buffer[f->m_column] = next;
                    // What depends on the number (a composed code) follows it.
                    if (changed && f->onChange)
                        f->onChange(*f);
                }
            }
            if (whileWriting)
                whileWriting(*this);
            if (d->m_fromCells) {
                // the new Record goes into the cells: their state before, for a commit that fails
                RowCells& own = d->m_rec.fresh();
                if (tx || afterWriting)
                    cellsBefore = own.cells;
                insertedId = d->m_source->insertCells(d->m_insertRow, own, keptCells);
                byCells = true;
            } else {
                insertedId = d->m_source->insertRow(d->m_insertRow, d->m_buffer);
            }
            row = qBound(0, d->m_insertRow, d->m_source->count() - 1);
            // the source let go of a row before it, deleted elsewhere, whose id the file gave the new row
            if (d->m_source->rowId(row) != insertedId) [[unlikely]]
                row = d->m_source->rowOf(insertedId);
        } else {
            QList<bool> changed;
            for (int c = 0; c < d->m_buffer.size(); ++c)
                changed << !(d->m_buffer.at(c) == d->m_oldBuffer.value(c) &&
                             d->m_buffer.at(c).isNull() == d->m_oldBuffer.value(c).isNull());
            if (whileWriting)
                whileWriting(*this);
            d->m_source->updateRow(d->m_row, d->m_buffer, changed);
            row = d->m_row;   // the handler may have read the order: a position now
        }
        if (tx || afterWriting) {
            try {
                if (afterWriting)
                    afterWriting(*this, inserting ? insertedId : d->m_source->rowId(row));
                if (tx)
                    tx->commit();
            } catch (...) {
                if (!cellsBefore.empty())
                    d->m_rec.own.cells = cellsBefore;   // the record as it was
                throw;
            }
        }
    }
    if (nextKeys)
        for (Field* f : std::as_const(d->m_fieldList))
            f->m_nextKey = false;
    d->m_state = DataSetState::Browse;
    d->m_modified = false;
    d->m_insertRow = -1;
    d->m_row = row;
    d->m_bof = d->m_eof = false;
    if (byCells && keptCells) {
        // the record is the row kept: the cells written, with the new Record
        d->newRecord(d->m_rec.own.cells.size());
        if (d->m_calcCount > 0 || !d->m_calc.isEmpty())
            computeCalc(d->m_calc, d->m_buffer);
    } else if (byCells) {
        loadCurrent();   // the row as the file made it
    } else if (inserting && d->m_source->keepsWritten(d->m_buffer, insertedId)) {
        // the row kept is the record as written, with its new Record: nothing to read
        d->m_fromCells = false;
        if (d->m_calcCount > 0 || !d->m_calc.isEmpty())
            computeCalc(d->m_calc, d->m_buffer);
    } else {
        // the new record's own list is kept for the next one
        if (inserting)
            d->m_spareBuffer.swap(d->m_buffer);
        loadCurrent();   // the stored values (the new Record included)
    }
    if (!d->m_calcCache.isEmpty())
        d->m_calcCache.clear();
    if (inserting && d->m_controlsDisabled == 0) {
        if (d->m_listened)
            emit rowInserted(d->m_row);
    }
    else if (inserting)
        d->m_pendingNotify = true;
    if (d->m_controlsDisabled > 0 || d->m_listened) {
        notifyState();
        notifyData(nullptr);
    }
    if (afterPost)
        afterPost(*this);
}

Database* Dataset::writeDatabase() const
{
    Database* db = d->m_source ? d->m_source->database() : d->m_database;
    if (!db)
        throw EngineError(QStringLiteral("%1: no database").arg(objectName()));
    return db;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    d->m_state = DataSetState::Browse;
    d->m_modified = false;
    d->m_insertRow = -1;
    for (Field* f : std::as_const(d->m_fieldList))
        f->m_nextKey = false;
    if (d->m_row >= recordCount())
        d->m_row = recordCount() - 1;
    loadCurrent();
    notifyState();
    notifyData(nullptr);
    if (afterCancel)
        afterCancel(*this);
}

void Dataset::deleteRecord()
{
    requireActive(*this);
    if (d->m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        throw EngineError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    requireModifiable(*this, d->m_source.get());
    if (beforeDelete)
        beforeDelete(*this);
    if (beforeScroll)
        beforeScroll(*this);
    settleRows();   // a handler may have read the table again
    const int row = d->m_row;
    const bool wasLast = row == recordCount() - 1;
    if (whileWriting) {
        Database& wdb = *writeDatabase();
        std::optional<Transaction> tx;
        if (!wdb.inTransaction())
            tx.emplace(wdb);
        whileWriting(*this);
        d->m_source->deleteRow(row);
        if (tx)
            tx->commit();
    } else {
        d->m_source->deleteRow(row);
    }
    d->m_state = DataSetState::Browse;
    d->m_modified = false;
    if (d->m_row >= recordCount())
        d->m_row = recordCount() - 1;
    d->m_eof = wasLast || recordCount() == 0;
    d->m_bof = recordCount() == 0;
    loadCurrent();
    d->m_calcCache.clear();
    if (d->m_controlsDisabled == 0)
        emit rowRemoved(row);
    else
        d->m_pendingNotify = true;
    notifyState();
    notifyScroll();
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (d->m_modified)
        post();
    else
        cancel();
}

void Dataset::emptyTable()
{
    requireActive(*this);
    if (isEditing())
        cancel();
    requireModifiable(*this, d->m_source.get());
    d->m_source->emptyAll();
    d->m_row = -1;
    d->m_bof = d->m_eof = true;
    clearRecord();
    notifyReset();
    notifyScroll();
}

void Dataset::refresh()
{
    requireActive(*this);
    checkBrowseMode();
    if (beforeRefresh)
        beforeRefresh(*this);
    const qint64 id = d->m_row >= 0 ? d->m_source->rowId(d->m_row) : -1;
    const int oldRow = d->m_row;
    applyFilterAndLoad();
    // The row found again may be numbered provisionally: it becomes the
    // current row before anything reads the order (which finds it by its id).
    int r = id >= 0 ? d->m_source->rowOf(id) : -1;
    if (r < 0) {
        d->m_row = -1;
        r = qMin(oldRow, recordCount() - 1);
    }
    d->m_row = d->m_source->count() > 0 ? qMax(r, 0) : -1;
    d->m_bof = d->m_row <= 0;
    d->m_eof = d->m_source->count() == 0;
    loadCurrent();
    notifyReset();
    notifyScroll();
    if (afterRefresh)
        afterRefresh(*this);
}

void Dataset::refreshRecord(bool withDetails)
{
    requireActive(*this);
    checkBrowseMode();
    // a query that is not live reads its rows only by running again
    if (d->m_row < 0 || !d->m_source->canModify() || !d->m_source->refetch(d->m_row)) {
        refresh();
        return;
    }
    loadCurrent();
    d->m_calcCache.clear();
    d->m_ownValuesRefreshed = !withDetails;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{d->m_ownValuesRefreshed};
    notifyData(nullptr);   // controls show the row again, details read their rows again
}

// Rows written inside a rolled-back transaction (or savepoint) are gone and rows
// changed there hold their old values again: the rows are read again whatever
// the state. A record being inserted or edited keeps the user's values; an
// edit's stored values become the file's, so that posting it again writes every
// change the user sees. An edit of a row that is gone ends.
void Dataset::rereadAfterRollback()
{
    if (!active() || !d->m_source || d->m_state == DataSetState::CalcFields)
        return;
    const qint64 id = d->m_row >= 0 && d->m_row < d->m_source->count() ? d->m_source->rowId(d->m_row) : -1;
    const int oldRow = d->m_row;
    applyFilterAndLoad();
    d->m_calcCache.clear();
    if (d->m_state == DataSetState::Insert)   // the new record's place is a position
        d->m_source->settle(-1);
    const int n = d->m_source->count();
    int r = id >= 0 ? d->m_source->rowOf(id) : -1;
    if (d->m_state == DataSetState::Edit && r < 0) {
        d->m_state = DataSetState::Browse;
        d->m_modified = false;
        for (Field* f : std::as_const(d->m_fieldList))
            f->m_nextKey = false;
    }
    if (r < 0)
        r = qMin(oldRow, n - 1);
    d->m_row = n > 0 ? qMax(r, 0) : -1;
    d->m_bof = d->m_row <= 0;
    d->m_eof = n == 0;
    switch (d->m_state) {
    case DataSetState::Insert:
        d->m_insertRow = qBound(0, d->m_insertRow, n);
        break;
    case DataSetState::Edit:
        d->m_oldBuffer = d->m_source->values(d->m_row);
        break;
    default:
        loadCurrent();
        break;
    }
    notifyReset();
    notifyState();
    notifyScroll();
    notifyData(nullptr);
}

// ---------------- filter ----------------

// Re-reads the rows with a changed condition; when the new condition fails (a bad
// filter), restores the old one, reads the rows again and passes the error on.
void Dataset::reapplyOrRestore(const std::function<void()>& restore)
{
    try {
        reapply();
    } catch (...) {
        restore();
        try { reapply(); } catch (...) {}
        throw;
    }
}

void Dataset::setFilter(const QString& filter) { setFilter(filter, {}); }

void Dataset::setFilter(const QString& filter, const Params& values)
{
    if (filter == d->m_filter && values == d->m_filterValues)
        return;
    const QString old = d->m_filter;
    const Params oldValues = d->m_filterValues;
    d->m_filter = filter;
    d->m_filterValues = values;
    if (active() && d->m_filtered)
        reapplyOrRestore([&] { d->m_filter = old; d->m_filterValues = oldValues; });
    if (d->m_controlsDisabled == 0)
        emit filterChanged();
}

void Dataset::setFiltered(bool on)
{
    if (on == d->m_filtered)
        return;
    d->m_filtered = on;
    if (active())
        reapplyOrRestore([&] { d->m_filtered = !on; });
    if (d->m_controlsDisabled == 0)
        emit filterChanged();
}

void Dataset::setFilterOptions(FilterOptions o)
{
    if (o == d->m_filterOptions)
        return;
    const FilterOptions old = d->m_filterOptions;
    d->m_filterOptions = o;
    if (active() && d->m_filtered)
        reapplyOrRestore([&] { d->m_filterOptions = old; });
    if (d->m_controlsDisabled == 0)
        emit filterChanged();
}

} // namespace db
