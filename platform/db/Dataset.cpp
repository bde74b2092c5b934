#include "platform/db/Dataset.h"

#include <optional>

#include "platform/db/DataSource.h"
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

Dataset::Dataset(Database* db, QObject* parent) : QObject(parent), m_database(db)
{
    if (db)
        db->registerDataset(this);
}

Dataset::~Dataset()
{
    if (m_database)
        m_database->unregisterDataset(this);
}

void Dataset::setDatabase(Database* db)
{
    if (db == m_database)
        return;
    close();
    if (m_database)
        m_database->unregisterDataset(this);
    m_database = db;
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
    if (m_controlsDisabled > 0) { m_pendingNotify = true; return; }
    emit stateChanged(m_state);
}

void Dataset::notifyData(Field* f)
{
    if (m_controlsDisabled > 0) { m_pendingNotify = true; return; }
    emit dataChanged(f);
}

void Dataset::notifyScroll()
{
    m_calcCache.clear();
    if (m_controlsDisabled > 0) { m_pendingNotify = true; return; }
    emit scrolled(m_row);
}

void Dataset::notifyReset()
{
    m_calcCache.clear();
    if (m_controlsDisabled > 0) { m_pendingNotify = true; return; }
    emit rowsReset();
}

void Dataset::disableControls() { ++m_controlsDisabled; }

void Dataset::enableControls()
{
    if (m_controlsDisabled == 0)
        return;
    if (--m_controlsDisabled == 0 && m_pendingNotify) {
        m_pendingNotify = false;
        emit rowsReset();
        emit stateChanged(m_state);
        emit scrolled(m_row);
        emit dataChanged(nullptr);
    }
}

// ---------------- fields ----------------

Field* Dataset::findField(const QString& name) const
{
    for (Field* f : m_fieldList)
        if (f->m_name.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    if (m_state == DataSetState::Inactive)
        for (Field* f : m_declared)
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
    m_fieldStore.push_back(std::move(f));
    m_declared.push_back(p);
    if (active())
        bindFields();
    return *p;
}

Field& Dataset::addCalculated(const QString& name, FieldType type, int size)
{
    auto f = std::make_unique<Field>(this, name, type, size, FieldKind::Calculated);
    f->m_declared = true;
    Field* p = f.get();
    m_fieldStore.push_back(std::move(f));
    m_declared.push_back(p);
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
    m_fieldStore.push_back(std::move(f));
    m_declared.push_back(p);
    if (active())
        bindFields();
    return *p;
}

QList<Field*> Dataset::declaredDataFields() const
{
    QList<Field*> out;
    for (Field* f : m_declared)
        if (f->m_kind == FieldKind::Data)
            out << f;
    return out;
}

void Dataset::bindFields()
{
    const QList<ColumnInfo>& cols = m_source->columns();
    QList<Field*> list;
    QList<bool> bound(cols.size(), false);
    int slot = 0;
    for (Field* f : m_declared) {
        if (f->m_kind == FieldKind::Data) {
            const int c = m_source->columnIndex(f->m_name);
            if (c < 0)
                throw EngineError(QStringLiteral("%1: Field '%2' not found").arg(objectName(), f->m_name));
            f->m_column = c;
            f->m_type = cols.at(c).type;
            f->m_size = cols.at(c).size;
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
        for (auto& s : m_fieldStore)
            if (!s->m_declared && s->m_name.compare(cols.at(c).name, Qt::CaseInsensitive) == 0) { f = s.get(); break; }
        if (!f) {
            auto nf = std::make_unique<Field>(this, cols.at(c).name, cols.at(c).type, cols.at(c).size, FieldKind::Data);
            f = nf.get();
            m_fieldStore.push_back(std::move(nf));
        }
        f->m_column = c;
        f->m_type = cols.at(c).type;
        f->m_size = cols.at(c).size;
        f->m_required = cols.at(c).required;
        list << f;
    }
    for (int i = 0; i < list.size(); ++i)
        list[i]->m_index = i;
    m_fieldList = list;
    m_calcCount = slot;
}

QVariant Dataset::fieldValue(const Field& f) const
{
    if (f.m_column < 0)
        return {};
    if (f.m_kind == FieldKind::Data) {
        if (m_state == DataSetState::CalcFields && m_calcData)
            return m_calcData->value(f.m_column);
        return m_buffer.value(f.m_column);
    }
    if (m_state == DataSetState::CalcFields && m_calcSlots)
        return m_calcSlots->value(f.m_column);
    return m_calc.value(f.m_column);
}

QVariant Dataset::lookupValue(const Field& f, const QVariantList& data) const
{
    Dataset* ds = f.m_lookupDs;
    if (!ds || !ds->active())
        return {};
    QVariantList keys;
    for (const QString& k : splitFieldList(f.m_keyFields)) {
        Field* kf = findField(k);
        if (!kf || kf->m_kind != FieldKind::Data)
            return {};
        keys << data.value(kf->m_column);
    }
    for (const QVariant& k : keys)
        if (k.isNull())
            return {};
    try {
        return ds->lookup(f.m_lookupKeyFields, keys.size() == 1 ? keys.first() : QVariant(keys), f.m_lookupResult);
    } catch (const Error&) {
        return {};
    }
}

void Dataset::computeCalc(QVariantList& calcVals, const QVariantList& data) const
{
    if (m_calcCount == 0) {
        calcVals.clear();
        return;
    }
    auto* self = const_cast<Dataset*>(this);
    calcVals = nulls(m_calcCount);
    CalcScope scope(self->m_state, self->m_calcData, self->m_calcSlots, &data, &calcVals);
    for (Field* f : m_fieldList)
        if (f->m_kind == FieldKind::Lookup)
            calcVals[f->m_column] = lookupValue(*f, data);
    if (onCalcFields)
        onCalcFields(*self);
}

void Dataset::storeFieldValue(Field& f, const QVariant& v)
{
    if (m_state == DataSetState::CalcFields) {
        if (f.m_kind == FieldKind::Data || !m_calcSlots)
            throw EngineError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
        (*m_calcSlots)[f.m_column] = Field::coerce(v, f.m_type, f.m_size, f.m_name);
        return;
    }
    if (!isEditing())
        throw EngineError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(objectName()));
    if (f.m_readOnly)
        throw EngineError(QStringLiteral("Field '%1' cannot be modified").arg(f.m_name));
    if (f.m_column < 0)
        throw EngineError(QStringLiteral("Field '%1' is not bound").arg(f.m_name));
    const QVariant nv = Field::coerce(v, f.m_type, f.m_size, f.m_name);
    f.m_nextKey = false;
    if (f.m_kind != FieldKind::Data) {
        m_calc[f.m_column] = nv;
        m_modified = true;
        if (f.onChange) f.onChange(f);
        notifyData(&f);
        return;
    }
    const QVariant old = m_buffer.value(f.m_column);
    m_buffer[f.m_column] = nv;
    if (f.onValidate) {
        try {
            f.onValidate(f);
        } catch (...) {
            if (f.m_column < m_buffer.size())
                m_buffer[f.m_column] = old;
            throw;
        }
    }
    m_modified = true;
    // calculated and lookup fields follow the edited record
    QList<Field*> changedLookups;
    if (m_calcCount > 0) {
        const QVariantList before = m_calc;
        computeCalc(m_calc, m_buffer);
        for (Field* lf : m_fieldList)
            if (lf->m_kind == FieldKind::Lookup && before.value(lf->m_column) != m_calc.value(lf->m_column))
                changedLookups << lf;
    }
    if (f.onChange)
        f.onChange(f);
    notifyData(&f);
    for (Field* lf : changedLookups) {
        if (lf->onChange)
            lf->onChange(*lf);
        notifyData(lf);
    }
}

QVariant Dataset::rowValue(int row, int field) const
{
    if (!m_source || field < 0 || field >= m_fieldList.size() || row < 0 || row >= m_source->count())
        return {};
    const Field* f = m_fieldList.at(field);
    if (row == m_row && m_state != DataSetState::Insert && m_state != DataSetState::CalcFields)
        return fieldValue(*f);
    if (f->m_kind == FieldKind::Data)
        return m_source->value(row, f->m_column);
    if (m_state == DataSetState::CalcFields)
        return {};
    const qint64 id = m_source->rowId(row);
    auto it = m_calcCache.constFind(id);
    if (it == m_calcCache.constEnd()) {
        QVariantList calcVals;
        const QVariantList data = m_source->values(row);
        try {
            computeCalc(calcVals, data);
        } catch (...) {
            calcVals = nulls(m_calcCount);
        }
        if (m_calcCache.size() > 4096)
            m_calcCache.clear();
        it = m_calcCache.insert(id, calcVals);
    }
    return it->value(f->m_column);
}

// ---------------- open / close ----------------

void Dataset::applyFilterAndLoad()
{
    beforeReload();
    QVariantList values;
    QString cond = extraCondition(values);
    if (m_filtered && !m_filter.trimmed().isEmpty()) {
        RowSource* src = m_source.get();
        const CompiledFilter cf = compileFilter(m_filter, [src](const QString& name) -> std::optional<FilterField> {
            const int c = src->columnIndex(name);
            if (c < 0)
                return std::nullopt;
            return FilterField{src->columns().at(c).type, src->columnExpr(c), src->columns().at(c).untyped};
        }, m_filterOptions, m_filterValues);
        if (!cf.sql.isEmpty()) {
            cond = cond.isEmpty() ? cf.sql : QStringLiteral("(%1) AND %2").arg(cond, cf.sql);
            values += cf.values;
        }
    }
    m_source->load(cond, values);
}

void Dataset::clearRecord()
{
    const int n = m_source ? int(m_source->columns().size()) : 0;
    m_buffer.fill(QVariant(), n);   // keeps the list's storage when it is not shared
    m_calc.fill(QVariant(), m_calcCount);
}

void Dataset::loadCurrent()
{
    if (!m_source || m_row < 0 || m_row >= m_source->count()) {
        clearRecord();
        return;
    }
    m_source->readInto(m_row, m_buffer);
    computeCalc(m_calc, m_buffer);
}

void Dataset::open()
{
    if (active())
        return;
    if (!m_database)
        throw EngineError(QStringLiteral("%1: no database").arg(objectName()));
    if (beforeOpen)
        beforeOpen(*this);
    try {
        m_source = createSource();
        applyFilterAndLoad();
        bindFields();
        m_state = DataSetState::Browse;
        m_modified = false;
        m_row = m_source->count() > 0 ? 0 : -1;
        m_bof = true;
        m_eof = m_source->count() == 0;
        loadCurrent();
    } catch (...) {
        m_source.reset();
        m_state = DataSetState::Inactive;
        m_row = -1;
        throw;
    }
    if (afterOpen)
        afterOpen(*this);
    if (m_row >= 0 && afterScroll)
        afterScroll(*this);
    if (m_controlsDisabled > 0) {
        m_pendingNotify = true;
    } else {
        emit opened();
        emit stateChanged(m_state);
        emit rowsReset();
        emit scrolled(m_row);
    }
}

void Dataset::close()
{
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    m_source.reset();
    m_state = DataSetState::Inactive;
    m_row = -1;
    m_bof = m_eof = true;
    m_modified = false;
    m_buffer.clear();
    m_oldBuffer.clear();
    m_calc.clear();
    m_calcCache.clear();
    if (afterClose)
        afterClose(*this);
    if (m_controlsDisabled > 0) {
        m_pendingNotify = true;
    } else {
        emit closed();
        emit stateChanged(m_state);
        emit rowsReset();
    }
}

void Dataset::reopenKeepingPosition()
{
    if (!active())
        return;
    checkBrowseMode();
    const qint64 id = (m_row >= 0) ? m_source->rowId(m_row) : -1;
    m_source = createSource();
    applyFilterAndLoad();
    bindFields();
    const int r = id >= 0 ? m_source->rowOf(id) : -1;
    m_row = r >= 0 ? r : (m_source->count() > 0 ? 0 : -1);
    m_bof = m_row <= 0;
    m_eof = m_source->count() == 0;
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
    m_row = -1;
    notifyReset();
    if (m_source->count() > 0) {
        first();
    } else {
        m_bof = m_eof = true;
        loadCurrent();
        notifyScroll();
    }
}

// ---------------- navigation ----------------

int Dataset::recordCount() const { return m_source ? m_source->count() : 0; }

int Dataset::recNo() const
{
    if (!m_source || m_row < 0 || m_state == DataSetState::Insert)
        return 0;
    return m_row + 1;
}

void Dataset::doScrollTo(int row)
{
    if (beforeScroll)
        beforeScroll(*this);
    m_row = row;
    loadCurrent();
    if (afterScroll)
        afterScroll(*this);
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
    if (recordCount() == 0) {
        m_row = -1;
        m_bof = m_eof = true;
        clearRecord();
        return;
    }
    doScrollTo(toLast ? recordCount() - 1 : 0);
    m_bof = !toLast;
    m_eof = toLast;
}

void Dataset::first() { scrollToEnd(false); }

void Dataset::last() { scrollToEnd(true); }

void Dataset::next()
{
    requireActive(*this);
    checkBrowseMode();
    if (m_row + 1 < recordCount()) {
        doScrollTo(m_row + 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_eof = true;
        if (recordCount() == 0)
            m_bof = true;
    }
}

void Dataset::prior()
{
    requireActive(*this);
    checkBrowseMode();
    if (m_row > 0) {
        doScrollTo(m_row - 1);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
        if (recordCount() == 0)
            m_eof = true;
    }
}

int Dataset::moveBy(int distance)
{
    requireActive(*this);
    checkBrowseMode();
    const int n = recordCount();
    if (n == 0 || distance == 0)
        return 0;
    const int target = qBound(0, m_row + distance, n - 1);
    const int moved = target - m_row;
    if (moved != 0)
        doScrollTo(target);
    m_bof = distance < 0 && m_row + 0 == target && target == 0 && moved != distance;
    m_eof = distance > 0 && target == n - 1 && moved != distance;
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
    if (target != m_row)
        doScrollTo(target);
    m_bof = m_eof = false;
}

Bookmark Dataset::bookmark() const
{
    if (!m_source || m_row < 0)
        return {};
    return Bookmark{m_source->rowId(m_row)};
}

bool Dataset::bookmarkValid(const Bookmark& b) const
{
    return m_source && b.isValid() && m_source->rowOf(b.id) >= 0;
}

void Dataset::gotoBookmark(const Bookmark& b)
{
    requireActive(*this);
    checkBrowseMode();
    const int r = b.isValid() ? m_source->rowOf(b.id) : -1;
    if (r < 0)
        throw EngineError(QStringLiteral("%1: Record not found").arg(objectName()));
    doScrollTo(r);
    m_bof = m_eof = false;
}

int Dataset::findRow(const QString& keyFields, const QVariant& values, LocateOptions options) const
{
    requireActive(*this);
    const QStringList names = splitFieldList(keyFields);
    QVariantList vals;
    if (names.size() == 1)
        vals << values;
    else
        vals = values.toList();
    if (vals.size() != names.size())
        throw EngineError(QStringLiteral("%1: Locate needs one value per field").arg(objectName()));
    QList<int> cols;
    QVariantList conv;
    for (int i = 0; i < names.size(); ++i) {
        Field& f = fieldByName(names.at(i));
        if (f.m_kind != FieldKind::Data)
            throw EngineError(QStringLiteral("%1: Field '%2' cannot be searched").arg(objectName(), names.at(i)));
        cols << f.m_column;
        QVariant v = vals.at(i);
        if (options.testFlag(LocateOption::PartialKey) && (f.m_type == FieldType::Alpha || f.m_type == FieldType::Memo))
            conv << (v.isNull() ? QVariant() : QVariant(v.toString()));
        else
            conv << Field::coerce(v, f.m_type, 0, f.m_name);
    }
    return m_source->findFirst(cols, conv, options.testFlag(LocateOption::CaseInsensitive),
                               options.testFlag(LocateOption::PartialKey));
}

bool Dataset::locate(const QString& keyFields, const QVariant& values, LocateOptions options)
{
    checkBrowseMode();
    const int r = findRow(keyFields, values, options);
    if (r < 0)
        return false;
    doScrollTo(r);
    m_bof = m_eof = false;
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
        out << rowValue(r, f.m_index);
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
    if (recordCount() == 0) {
        insert();
        return;
    }
    requireModifiable(*this, m_source.get());
    if (beforeEdit)
        beforeEdit(*this);
    // edit the stored row as it is now (another workstation may have changed or deleted it)
    if (!m_source->refetch(m_row))
        throw EngineError(QStringLiteral("Record/Key deleted."));
    loadCurrent();
    m_oldBuffer = m_buffer;
    m_state = DataSetState::Edit;
    m_modified = false;
    notifyState();
    if (afterEdit)
        afterEdit(*this);
}

void Dataset::insert()
{
    requireActive(*this);
    checkBrowseMode();
    requireModifiable(*this, m_source.get());
    if (beforeInsert)
        beforeInsert(*this);
    if (beforeScroll)
        beforeScroll(*this);
    m_insertRow = m_appending ? recordCount() : qMax(m_row, 0);
    m_appending = false;
    clearRecord();
    m_oldBuffer.clear();   // a new record has no stored values
    m_state = DataSetState::Insert;
    initNewRecord();
    computeCalc(m_calc, m_buffer);
    if (onNewRecord)
        onNewRecord(*this);
    m_modified = false;
    notifyState();
    notifyData(nullptr);
    if (afterInsert)
        afterInsert(*this);
    if (afterScroll)
        afterScroll(*this);
}

void Dataset::append()
{
    requireActive(*this);
    checkBrowseMode();
    m_appending = true;
    try {
        insert();
    } catch (...) {
        m_appending = false;
        throw;
    }
}

void Dataset::post()
{
    if (!isEditing())
        return;
    emit updateRecord();
    if (beforePost)
        beforePost(*this);
    if (!isEditing())   // the handler cancelled or deleted the record
        return;
    for (Field* f : m_fieldList) {
        if (f->m_kind == FieldKind::Data && f->m_required && f->m_type != FieldType::AutoInc &&
            m_buffer.value(f->m_column).isNull())
            throw RequiredFieldMissing(f->m_name);
    }
    const bool inserting = m_state == DataSetState::Insert;
    int row = m_row;
    {
        // A next number is taken inside the write transaction of its insert. A
        // single-statement write needs no transaction of its own.
        Database* wdb = writeDatabase();
        bool needTx = false;
        if (inserting && !wdb->inTransaction())
            for (Field* f : m_fieldList)
                needTx = needTx || f->m_nextKey;
        std::optional<Transaction> tx;
        if (needTx)
            tx.emplace(*wdb);
        if (inserting) {
            auto* table = qobject_cast<Table*>(this);
            for (Field* f : m_fieldList) {
                if (f->m_nextKey && table) {
                    const QVariant next = QVariant::fromValue<qint64>(
                        m_source->database()->nextKey(table->tableName(), f->m_name, f->m_nextKeyWhere, f->m_nextKeyParams));
                    const bool changed = m_buffer.at(f->m_column).toLongLong() != next.toLongLong();
                    m_buffer[f->m_column] = next;
                    // What depends on the number (a composed code) follows it.
                    if (changed && f->onChange)
                        f->onChange(*f);
                }
            }
            m_source->insertRow(m_insertRow, m_buffer);
            row = qBound(0, m_insertRow, m_source->count() - 1);
        } else {
            QList<bool> changed;
            for (int c = 0; c < m_buffer.size(); ++c)
                changed << !(m_buffer.at(c) == m_oldBuffer.value(c) &&
                             m_buffer.at(c).isNull() == m_oldBuffer.value(c).isNull());
            m_source->updateRow(m_row, m_buffer, changed);
        }
        if (tx)
            tx->commit();
    }
    for (Field* f : m_fieldList)
        f->m_nextKey = false;
    m_state = DataSetState::Browse;
    m_modified = false;
    m_insertRow = -1;
    m_row = row;
    m_bof = m_eof = false;
    loadCurrent();   // the stored values (the new Record included)
    m_calcCache.clear();
    if (inserting && m_controlsDisabled == 0)
        emit rowInserted(m_row);
    else if (inserting)
        m_pendingNotify = true;
    notifyState();
    notifyData(nullptr);
    if (afterPost)
        afterPost(*this);
}

Database* Dataset::writeDatabase() const
{
    Database* db = m_source ? m_source->database() : m_database;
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
    m_state = DataSetState::Browse;
    m_modified = false;
    m_insertRow = -1;
    for (Field* f : m_fieldList)
        f->m_nextKey = false;
    if (m_row >= recordCount())
        m_row = recordCount() - 1;
    loadCurrent();
    notifyState();
    notifyData(nullptr);
    if (afterCancel)
        afterCancel(*this);
}

void Dataset::deleteRecord()
{
    requireActive(*this);
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (recordCount() == 0)
        throw EngineError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(objectName()));
    requireModifiable(*this, m_source.get());
    if (beforeDelete)
        beforeDelete(*this);
    if (beforeScroll)
        beforeScroll(*this);
    const int row = m_row;
    const bool wasLast = row == recordCount() - 1;
    m_source->deleteRow(row);
    m_state = DataSetState::Browse;
    m_modified = false;
    if (m_row >= recordCount())
        m_row = recordCount() - 1;
    m_eof = wasLast || recordCount() == 0;
    m_bof = recordCount() == 0;
    loadCurrent();
    m_calcCache.clear();
    if (m_controlsDisabled == 0)
        emit rowRemoved(row);
    else
        m_pendingNotify = true;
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
    if (m_modified)
        post();
    else
        cancel();
}

void Dataset::emptyTable()
{
    requireActive(*this);
    if (isEditing())
        cancel();
    requireModifiable(*this, m_source.get());
    m_source->emptyAll();
    m_row = -1;
    m_bof = m_eof = true;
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
    const qint64 id = m_row >= 0 ? m_source->rowId(m_row) : -1;
    const int oldRow = m_row;
    applyFilterAndLoad();
    int r = id >= 0 ? m_source->rowOf(id) : -1;
    if (r < 0)
        r = qMin(oldRow, recordCount() - 1);
    m_row = recordCount() > 0 ? qMax(r, 0) : -1;
    m_bof = m_row <= 0;
    m_eof = recordCount() == 0;
    loadCurrent();
    notifyReset();
    notifyScroll();
    if (afterRefresh)
        afterRefresh(*this);
}

// Rows written inside a rolled-back transaction (or savepoint) are gone and rows
// changed there hold their old values again: the rows are read again whatever
// the state. A record being inserted or edited keeps the user's values; an
// edit's stored values become the file's, so that posting it again writes every
// change the user sees. An edit of a row that is gone ends.
void Dataset::rereadAfterRollback()
{
    if (!active() || !m_source || m_state == DataSetState::CalcFields)
        return;
    const qint64 id = m_row >= 0 && m_row < m_source->count() ? m_source->rowId(m_row) : -1;
    const int oldRow = m_row;
    applyFilterAndLoad();
    m_calcCache.clear();
    const int n = m_source->count();
    int r = id >= 0 ? m_source->rowOf(id) : -1;
    if (m_state == DataSetState::Edit && r < 0) {
        m_state = DataSetState::Browse;
        m_modified = false;
        for (Field* f : m_fieldList)
            f->m_nextKey = false;
    }
    if (r < 0)
        r = qMin(oldRow, n - 1);
    m_row = n > 0 ? qMax(r, 0) : -1;
    m_bof = m_row <= 0;
    m_eof = n == 0;
    switch (m_state) {
    case DataSetState::Insert:
        m_insertRow = qBound(0, m_insertRow, n);
        break;
    case DataSetState::Edit:
        m_oldBuffer = m_source->values(m_row);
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
    if (filter == m_filter && values == m_filterValues)
        return;
    const QString old = m_filter;
    const Params oldValues = m_filterValues;
    m_filter = filter;
    m_filterValues = values;
    if (active() && m_filtered)
        reapplyOrRestore([&] { m_filter = old; m_filterValues = oldValues; });
    if (m_controlsDisabled == 0)
        emit filterChanged();
}

void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    m_filtered = on;
    if (active())
        reapplyOrRestore([&] { m_filtered = !on; });
    if (m_controlsDisabled == 0)
        emit filterChanged();
}

void Dataset::setFilterOptions(FilterOptions o)
{
    if (o == m_filterOptions)
        return;
    const FilterOptions old = m_filterOptions;
    m_filterOptions = o;
    if (active() && m_filtered)
        reapplyOrRestore([&] { m_filterOptions = old; });
    if (m_controlsDisabled == 0)
        emit filterChanged();
}

} // namespace db
