/*
 * Binds Qt input controls to fields of a dataset. A bound control has a FieldLink, which listens
 * to a DataSource and calls the control's readField() when the record, its state or its data
 * changes. User input first passes beginEdit(), which puts the dataset into edit. Typed text is
 * marked dirty and written by commit(), on leaving the control or when the dataset emits
 * updateRecord; check boxes, radio groups, lookups and date edits write at once. Entering edit can
 * itself re-read the field, so m_dirty and m_reading separate the user's changes from the
 * program's. DBNavigator drives the same dataset with buttons.
 */
#include "platform/ui/DataAware.h"
#include <cmath>
#include <QApplication>
#include <QButtonGroup>
#include <QHash>
#include <QIcon>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/FieldCaption.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"

namespace ui {

// ------------------------------------------------------------ text and fields

namespace {
// Drops trailing zeros and puts in the locale's decimal separator. "123.4500" with at least 2
// decimals stops at "123.45"; "5.000" with 0 loses its zeros and then the point itself, giving
// "5". Missing decimals are not added, and text without a point is returned as it is.
QString trimmedDecimal(QString s, int minDecimals)
{
    // s is "123.4500"-like; keeps at least minDecimals decimals.
    const int dot = int(s.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        int end = int(s.size());
        while (end > dot + 1 + minDecimals && s.at(end - 1) == QLatin1Char('0'))
            --end;
        // No decimals are left, so the point goes as well.
        if (end == dot + 1)
            --end;
        s.truncate(end);
        s.replace(QLatin1Char('.'), core::locale().decimalSeparator);
    }
    return s;
}
} // namespace

// The form of a value for keying, in contrast to the field's displayText(). Its counterpart is
// setFieldFromText(), which parses what the user made of it. A null field gives an empty text.
QString fieldEditText(const db::Field& f)
{
    if (f.isNull())
        return QString();
    switch (f.dataType()) {
    case db::FieldType::Money:
        return trimmedDecimal(f.asCurrency().toPlainString(), 2);
    case db::FieldType::Number: {
        const double v = f.asFloat();
        // Infinity and NaN have no form that could be keyed, so they show as empty.
        if (!std::isfinite(v))
            return QString();
        // Fixed notation avoids an exponent; the value is rounded to ten decimals and the zeros at
        // its end are cut, so 2.5 shows as 2 and 5 around the separator.
        return trimmedDecimal(QString::number(v, 'f', 10), 0);
    }
    case db::FieldType::Date:
        return core::formatDate(f.asDate());
    case db::FieldType::DateTime:
        return core::formatDateTime(f.asDateTime());
    case db::FieldType::Time:
        return core::formatTime(f.asTime());
    default:
        return f.asString();
    }
}

// Converts typed text to the field's type and stores it. False means that the value was refused:
// the user has seen a message, unless a field check aborted silently. The callers here see to it
// that the dataset is in edit before they call.
bool setFieldFromText(db::Field& f, const QString& text)
{
    const QString t = text.trimmed();
    QVariant v;
    std::optional<core::Currency> money;
    if (t.isEmpty()) {
        // Blank text stores null, for text fields too.
        v = QVariant();
    } else {
        switch (f.dataType()) {
        case db::FieldType::Money: {
            money = core::parseMoney(t);
            if (!money && core::parseNumber(t)) {
                v = t;   // a number beyond any amount: the field refuses it by its range, naming itself
                break;
            }
            if (!money) {
                interaction().error(QStringLiteral("'%1' nije ispravan broj.").arg(text));
                return false;
            }
            break;
        }
        case db::FieldType::Number:
        case db::FieldType::Long:
        case db::FieldType::Short:
        case db::FieldType::AutoInc: {
            const auto n = core::parseNumber(t);
            if (!n) {
                interaction().error(QStringLiteral("'%1' nije ispravan broj.").arg(text));
                return false;
            }
            // Whole-number fields refuse a fraction instead of rounding it: 3.5 truncates to 3,
            // which differs, while 3.0 passes.
            if (f.dataType() != db::FieldType::Number && std::trunc(*n) != *n) {
                interaction().error(QStringLiteral("'%1' nije ispravan ceo broj.").arg(text));
                return false;
            }
            v = f.dataType() == db::FieldType::Number ? QVariant(*n) : QVariant(qint64(*n));
            break;
        }
        case db::FieldType::Date: {
            const auto d = core::parseDate(t);
            if (!d) {
                interaction().error(QStringLiteral("'%1' nije ispravan datum.").arg(text));
                return false;
            }
            v = *d;
            break;
        }
        default:
            // Other types get the text as typed; the trimmed copy served only to detect blank
            // input.
            v = text;
            break;
        }
    }
    try {
        // An amount takes its own setter as Currency, so it does not pass through a double or a
        // QVariant.
        if (money)
            f.setAsCurrency(*money);
        else
            f.setValue(v);
        return true;
    } catch (const db::Abort&) {
        return false;   // a field check refused the value silently
    } catch (const db::Error& e) {
        // the field's own refusal names its column: the user sees its caption
        interaction().error(withCaption(db::userMessage(e), f));
        return false;
    }
}

// ------------------------------------------------------------------ FieldLink

FieldLink::FieldLink(QWidget* control, std::function<void()> read, std::function<void()> commit)
    : QObject(control), m_read(std::move(read)), m_commit(std::move(commit))
{
}

// Moves the updateRecord connection to the current dataset. Controls that write at once pass no
// commit function and get no connection.
void FieldLink::watchDataset()
{
    disconnect(m_updateConn);
    if (db::Dataset* ds = dataset(); ds && m_commit)
        m_updateConn = connect(ds, &db::Dataset::updateRecord, this, [this] { m_commit(); });
}

// Used by the updateRecord handlers of the text controls. Outside of edit a failed commit is
// merely returned, since there is no pending record to protect.
bool FieldLink::requireCommitted(bool ok)
{
    // Text that does not convert stops the post: the message was shown and the
    // record stays in edit with the user's text in the control.
    if (!ok && dataset() && dataset()->isEditing())
        throw db::Abort();
    return ok;
}

// Ties the control to a source and field and shows the value at once. Binding again is allowed:
// the old connections are cut first, or the control would go on reacting to the former source.
void FieldLink::bind(DataSource* source, const QString& fieldName)
{
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_source = source;
    m_fieldName = fieldName;
    if (source) {
        m_conns << connect(source, &DataSource::stateChanged, this, [this] { read(); });
        // A signal without a field concerns the record as a whole; otherwise the control re-reads
        // only for its own field.
        m_conns << connect(source, &DataSource::dataChanged, this, [this](db::Field* f) {
            if (!f || f == field())
                read();
        });
        m_conns << connect(source, &DataSource::scrolled, this, [this] { read(); });
        m_conns << connect(source, &DataSource::rowsReset, this, [this] { read(); });
        // The source may be given another dataset while bound, so the updateRecord connection has
        // to follow it before the field is read.
        m_conns << connect(source, &DataSource::datasetChanged, this, [this] {
            watchDataset();
            read();
        });
        m_conns << connect(source, &QObject::destroyed, this, [this] { read(); });
    }
    watchDataset();
    read();
}

db::Dataset* FieldLink::dataset() const { return m_source ? m_source->dataset() : nullptr; }

// Looked up anew at each call, so no pointer to a field of a replaced dataset is kept. A field
// that is found implies a dataset, which is why the controls use dataset() unchecked after testing
// field().
db::Field* FieldLink::field() const
{
    db::Dataset* ds = dataset();
    return ds && !m_fieldName.isEmpty() ? ds->findField(m_fieldName) : nullptr;
}

bool FieldLink::editing() const
{
    db::Dataset* ds = dataset();
    return ds && ds->isEditing();
}

// Tells whether the user may change the field at all, not whether the dataset is in edit now;
// beginEdit() takes care of that.
bool FieldLink::canModify() const
{
    db::Dataset* ds = dataset();
    db::Field* f = field();
    return ds && f && ds->active() && m_source->enabled() && !ds->readOnly() && !f->readOnly()
        && !f->isCalculated();
}

// Called before a user's change is accepted. A dataset already in edit is enough; otherwise the
// source must allow automatic editing. On false the caller restores the field's value or leaves
// the control as it was.
bool FieldLink::beginEdit()
{
    if (!canModify())
        return false;
    db::Dataset* ds = dataset();
    if (ds->isEditing())
        return true;
    if (!m_source->autoEdit())
        return false;
    try {
        // An empty dataset has no record to edit, so typing into it starts a new one.
        if (ds->isEmpty())
            ds->append();
        else
            ds->edit();
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        interaction().error(db::userMessage(e));
        return false;
    }
    // The state is asked again instead of assuming that append() or edit() led to editing.
    return ds->isEditing();
}

// --------------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(this, [this] { readField(); }, [this] { m_link.requireCommitted(commit()); })
{
    // textEdited comes from the user's typing and not from setText(), so the corrections below do
    // not call this handler again.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Taken before beginEdit(), because the re-read there replaces the text and moves the
        // cursor.
        const int pos = cursorPosition();
        if (!m_link.editing()) {
            // Entering edit re-reads the field: the typed text is put back after.
            if (!m_link.beginEdit()) {
                readField();
                return;
            }
        }
        QString c = t;
        if (m_case == CharCase::Upper)
            c = t.toUpper();
        else if (m_case == CharCase::Lower)
            c = t.toLower();
        // A character takes at least one UTF-16 unit, so a text of no more than m_chars units
        // needs no counting. With a width of 10, ten characters outside the basic plane are 20
        // units and stay whole; an eleventh is cut.
        if (m_chars > 0 && c.size() > m_chars && core::charCount(c) > m_chars)
            c = core::leftChars(c, m_chars);
        if (c != text()) {
            setText(c);
            setCursorPosition(pos);
        }
        // Set last, since readField(), run while entering edit, clears it.
        m_dirty = true;
    });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
}

// Shows the field's value and drops typed text that was not committed. Runs on each change the
// link reports, and also to take back a refused or abandoned edit.
void DBEdit::readField()
{
    db::Field* f = m_link.field();
    m_dirty = false;
    db::Dataset* ds = m_link.dataset();
    // The plain form is for keying: a field that cannot be changed keeps its display form.
    const bool keyed = m_link.canModify() && (hasFocus() || ds->isEditing());
    setText(f && ds && ds->active() ? (keyed ? fieldEditText(*f) : f->displayText()) : QString());
    // Worked out at each read, because the dataset or its source can become writable or locked
    // while the control is bound.
    setReadOnly(m_keptReadOnly || !m_link.canModify());
    if (f && f->size() > 0 && inputMask().isEmpty()) {
        // The width counts characters: a character outside the basic plane is
        // two UTF-16 units, which the edit's own limit counts twice; typed text
        // beyond the width is cut by characters (textEdited).
        setMaxLength(2 * f->size());
        m_chars = f->size();
    } else {
        m_chars = 0;
    }
}

// Keeps the control read-only even where the field could be changed; commit() then writes nothing.
void DBEdit::setKeptReadOnly(bool on)
{
    m_keptReadOnly = on;
    readField();
}

// Writes the typed text to the field. True also when there was nothing to write; false when the
// dataset is no longer in edit or the text was refused.
bool DBEdit::commit()
{
    if (!m_dirty || m_keptReadOnly)
        return true;
    db::Field* f = m_link.field();
    if (!f || !m_link.editing())
        return false;
    const QString typed = text();
    QString value = typed;
    // With an input mask, a display of nothing but blanks counts as no input and is stored as
    // null.
    if (!inputMask().isEmpty() && displayText().trimmed().isEmpty())
        value.clear();
    if (!setFieldFromText(*f, value)) {
        setText(typed);   // the user's text is kept for correction
        return false;
    }
    m_dirty = false;
    // Reading back shows the value as the field took it, which may differ from what was typed.
    readField();
    return true;
}

void DBEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    if (!m_dirty) {
        // Editing shows the plain form (no thousands grouping).
        const int len = int(text().size());
        readField();
        // A changed length shows that the form changed, as from "1.234,50" to "1234,50", 8
        // characters to 7. Replacing the text dropped the selection, so it is made again.
        if (text().size() != len)
            selectAll();
    }
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    // Qt has already moved the focus, so this is the widget that receives it. If givesUpEditing()
    // holds for it, the typed text is not written.
    if (!givesUpEditing(QApplication::focusWidget()))
        commit();
    QLineEdit::focusOutEvent(e);
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    // Escape while the text was changed puts the field's value back.
    if (e->key() == Qt::Key_Escape && m_dirty) {
        readField();
        // Accepted, so this Escape does not travel on to the window; one pressed with nothing
        // changed takes the normal way.
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// --------------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(this, [this] { readField(); }, [this] { m_link.requireCommitted(commit()); })
{
    // textChanged, unlike textEdited of a line edit, is also emitted when the program sets the
    // text; m_reading filters that out.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_reading)
            return;
        if (!m_link.beginEdit()) {
            readField();
            return;
        }
        m_dirty = true;
    });
}

// The flag must be up before setPlainText(), or reading a record would look like typing and put
// the dataset into edit.
void DBMemo::readField()
{
    m_reading = true;
    db::Field* f = m_link.field();
    setPlainText(f && m_link.dataset()->active() ? f->asString() : QString());
    setReadOnly(!m_link.canModify());
    m_dirty = false;
    m_reading = false;
}

// Same contract as DBEdit::commit(); a refused text stays in the memo and stays marked as changed.
bool DBMemo::commit()
{
    if (!m_dirty)
        return true;
    db::Field* f = m_link.field();
    if (!f || !m_link.editing())
        return false;
    if (!setFieldFromText(*f, toPlainText()))
        return false;
    m_dirty = false;
    return true;
}

void DBMemo::focusOutEvent(QFocusEvent* e)
{
    if (!givesUpEditing(QApplication::focusWidget()))
        commit();
    QPlainTextEdit::focusOutEvent(e);
}

// ----------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), m_link(this, [this] { readField(); })
{
    // The third state stands for null, whether or not the user may choose it.
    setTristate(true);
}

// No field, an inactive dataset and a null value all show as the grayed state.
void DBCheckBox::readField()
{
    db::Field* f = m_link.field();
    const bool on = f && m_link.dataset()->active();
    setCheckState(!on || f->isNull() ? Qt::PartiallyChecked : f->asBoolean() ? Qt::Checked : Qt::Unchecked);
}

// Qt calls this on a click to advance the state. Here the click changes the field and the box
// follows by readField(), so a refused value leaves the box at the field's state.
void DBCheckBox::nextCheckState()
{
    db::Field* f = m_link.field();
    if (!f || !m_link.beginEdit())
        return;
    QVariant v;
    // With m_allowGrayed the clicks go checked, null, unchecked, checked; without it checked goes
    // straight to unchecked, and a null from the record turns into false first.
    if (checkState() == Qt::Checked)
        v = m_allowGrayed ? QVariant() : QVariant(false);
    else if (checkState() == Qt::PartiallyChecked)
        v = false;
    else
        v = true;
    try {
        f->setValue(v);
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        interaction().error(db::userMessage(e));
    }
    readField();
}

// ----------------------------------------------------------------- DBComboBox

DBComboBox::DBComboBox(QWidget* parent)
    : QComboBox(parent), m_link(this, [this] { readField(); }, [this] { m_link.requireCommitted(commit()); })
{
    // textActivated is emitted for a choice by the user, not for an index set by code.
    connect(this, &QComboBox::textActivated, this, &DBComboBox::userChose);
    // Handles keyed text in an editable box. Requiring focus in the line edit leaves out changes
    // made while the user is elsewhere.
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& t) {
        if (m_reading || !isEditable() || !lineEdit()->hasFocus())
            return;
        if (!m_link.editing()) {
            const int pos = lineEdit()->cursorPosition();
            if (!m_link.beginEdit()) {
                readField();
                return;
            }
            // Entering edit may have put the old value back, so the typed text and the cursor are
            // restored, guarded so that this does not count as another edit.
            m_reading = true;
            setEditText(t);
            lineEdit()->setCursorPosition(pos);
            m_reading = false;
        }
        m_dirty = true;
    });
}

// Writes keyed text only; a choice from the list was already stored by userChose() and leaves
// nothing dirty.
bool DBComboBox::commit()
{
    if (!m_dirty)
        return true;
    db::Field* f = m_link.field();
    if (!f || !m_link.editing())
        return false;
    if (!setFieldFromText(*f, currentText()))
        return false;
    m_dirty = false;
    return true;
}

void DBComboBox::focusOutEvent(QFocusEvent* e)
{
    if (!givesUpEditing(QApplication::focusWidget()))
        commit();
    QComboBox::focusOutEvent(e);
}

// Clearing and filling change the current item, which the flag hides from the handlers; the
// field's value is then looked up in the new list.
void DBComboBox::setItems(const QStringList& items)
{
    m_reading = true;
    clear();
    addItems(items);
    m_reading = false;
    readField();
}

void DBComboBox::readField()
{
    m_reading = true;
    m_dirty = false;
    db::Field* f = m_link.field();
    const QString v = f && m_link.dataset()->active() ? f->asString() : QString();
    // A value missing from the list gives -1: a fixed list then shows nothing, while an editable
    // box shows the value anyway.
    const int i = findText(v, Qt::MatchExactly);
    if (isEditable())
        setEditText(v);
    else
        setCurrentIndex(i);
    m_reading = false;
}

// Whether the choice is stored or refused, the box ends up showing what the field holds.
void DBComboBox::userChose(const QString& text)
{
    if (m_reading)
        return;
    db::Field* f = m_link.field();
    if (f && m_link.beginEdit())
        setFieldFromText(*f, text);
    readField();
}

// --------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), m_link(this, [this] { readField(); }), m_group(new QButtonGroup(this))
{
    new QVBoxLayout(this);
    m_group->setExclusive(false);   // "none checked" must be possible for NULL
    connect(m_group, &QButtonGroup::idClicked, this, &DBRadioGroup::userChose);
}

// Replaces the buttons. A caption without a value of its own stands for itself: captions "Da",
// "Ne" with the single value "1" give the values "1", "Ne".
void DBRadioGroup::setItems(const QStringList& captions, const QStringList& values)
{
    for (QAbstractButton* b : m_group->buttons()) {
        m_group->removeButton(b);
        delete b;
    }
    m_values = values;
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], this);
        // Radio buttons under one parent exclude each other by default, which would keep one of
        // them checked even for null.
        b->setAutoExclusive(false);
        layout()->addWidget(b);
        m_group->addButton(b, i);
        if (m_values.size() <= i)
            m_values << captions[i];
    }
    readField();
}

QRadioButton* DBRadioGroup::button(int i) const { return qobject_cast<QRadioButton*>(m_group->button(i)); }

// Worked out from the field, not from the buttons: -1 for null, for no active field and for a
// value that is not among m_values.
int DBRadioGroup::itemIndex() const
{
    db::Field* f = m_link.field();
    if (!f || !m_link.dataset()->active() || f->isNull())
        return -1;
    return int(m_values.indexOf(f->asString()));
}

// Button ids are the positions in m_values and start at 0, so an index of -1 unchecks them all.
void DBRadioGroup::readField()
{
    m_reading = true;
    const int idx = itemIndex();
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(m_group->id(b) == idx);
    m_reading = false;
}

// As the group is not exclusive, a click merely toggles its button. Reading the field again
// unchecks the former choice, and checks a button that was clicked while already chosen.
void DBRadioGroup::userChose(int i)
{
    if (m_reading)
        return;
    db::Field* f = m_link.field();
    if (f && m_link.beginEdit() && i >= 0 && i < m_values.size())
        setFieldFromText(*f, m_values[i]);
    readField();
}

// ----------------------------------------------------------- DBLookupComboBox

DBLookupComboBox::DBLookupComboBox(QWidget* parent) : QComboBox(parent), m_link(this, [this] { readField(); })
{
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::userChose);
}

// Sets where the choices come from: keyField is what gets stored, listField what is shown. This
// source is separate from the one m_link is bound to.
void DBLookupComboBox::setListSource(DataSource* list, const QString& keyField, const QString& listField)
{
    for (const auto& c : m_listConns)
        disconnect(c);
    m_listConns.clear();
    m_list = list;
    m_keyField = keyField;
    m_listField = listField;
    if (list) {
        m_listConns << connect(list, &DataSource::rowsReset, this, &DBLookupComboBox::reload);
        m_listConns << connect(list, &DataSource::rowInserted, this, &DBLookupComboBox::reload);
        m_listConns << connect(list, &DataSource::rowRemoved, this, &DBLookupComboBox::reload);
        m_listConns << connect(list, &DataSource::datasetChanged, this, &DBLookupComboBox::reload);
    }
    reload();
}

// Rebuilds the list from all rows. m_keys and the items are filled in the same loop, so item i
// belongs to key i; a missing field or an inactive dataset leaves both empty.
void DBLookupComboBox::reload()
{
    m_reading = true;
    clear();
    m_keys.clear();
    db::Dataset* ds = m_list ? m_list->dataset() : nullptr;
    db::Field* key = ds ? ds->findField(m_keyField) : nullptr;
    db::Field* shown = ds ? ds->findField(m_listField) : nullptr;
    if (ds && ds->active() && key && shown) {
        const int n = ds->recordCount();
        for (int r = 0; r < n; ++r) {
            m_keys << ds->rowValue(r, key->index());
            addItem(ds->rowValue(r, shown->index()).toString());
        }
    }
    m_reading = false;
    // The keys may have moved to other positions, so the bound field's item is looked up again.
    readField();
}

// An invalid QVariant when nothing is chosen.
QVariant DBLookupComboBox::keyValue() const
{
    const int i = currentIndex();
    return i >= 0 && i < m_keys.size() ? m_keys[i] : QVariant();
}

void DBLookupComboBox::readField()
{
    m_reading = true;
    db::Field* f = m_link.field();
    int idx = -1;
    if (f && m_link.dataset()->active() && !f->isNull()) {
        const QVariant v = f->value();
        // Keys are compared as text, so a number 5 in the list matches a "5" in the field. With
        // duplicate keys the first one is shown.
        for (int i = 0; i < m_keys.size(); ++i)
            if (m_keys[i].toString() == v.toString()) {
                idx = i;
                break;
            }
    }
    setCurrentIndex(idx);
    m_reading = false;
}

// i is the user's choice as passed in; currentIndex() would not do after beginEdit(), whose
// re-read may have set the box back to the old value.
void DBLookupComboBox::userChose(int i)
{
    if (m_reading)
        return;
    db::Field* f = m_link.field();
    if (f && i >= 0 && i < m_keys.size() && m_link.beginEdit()) {
        try {
            f->setValue(m_keys[i]);
        } catch (const db::Abort&) {
        } catch (const db::Error& e) {
            interaction().error(db::userMessage(e));
        }
    }
    readField();
}

// ----------------------------------------------------------------- DatePicker

DatePicker::DatePicker(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    // Month and day names in a long format are Serbian Latin, as the program's texts.
    setLocale(QLocale(QLocale::Serbian, QLocale::LatinScript, QLocale::Serbia));
    setDisplayFormat(core::locale().shortDateFormat);
    setDate(QDate::currentDate());
}

// Shows a date even outside the present range by widening the limit it breaks, as QDateEdit keeps
// its date within them. An invalid date is ignored.
void DatePicker::setValue(const QDate& d)
{
    if (!d.isValid())
        return;
    if (d < minimumDate())
        setMinimumDate(d);
    if (d > maximumDate())
        setMaximumDate(d);
    setDate(d);
}

// Keeps the start no later than the end: each picker's date is a limit of the other. A start set
// by setValue() beyond the end widens its own maximum and pushes the end along.
void linkDateRange(DatePicker* from, DatePicker* to)
{
    QObject::connect(from, &QDateEdit::dateChanged, to, [to](const QDate& d) {
        // The end may already be before the new start: it moves with its minimum.
        to->setMinimumDate(d);
    });
    QObject::connect(to, &QDateEdit::dateChanged, from, [from](const QDate& d) { from->setMaximumDate(d); });
    if (to->date() < from->date())
        to->setDate(from->date());
    // Set explicitly too, because dateChanged is not emitted for dates that already stood in the
    // pickers.
    to->setMinimumDate(from->date());
    from->setMaximumDate(to->date());
}

// ----------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent) : DatePicker(parent), m_link(this, [this] { readField(); })
{
    // Also emitted when readField() sets the date, which must not write back to the field; hence
    // the flag. The final re-read undoes a date that was refused.
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (m_reading)
            return;
        db::Field* f = m_link.field();
        if (f && m_link.beginEdit()) {
            try {
                f->setAsDate(d);
            } catch (const db::Abort&) {
            } catch (const db::Error& e) {
                interaction().error(db::userMessage(e));
            }
        }
        readField();
    });
}

// A null field leaves the date shown as it was. setValue() may widen the range for stored dates
// outside it.
void DBDateEdit::readField()
{
    m_reading = true;
    db::Field* f = m_link.field();
    if (f && m_link.dataset()->active() && !f->isNull())
        setValue(f->asDate());
    setReadOnly(!m_link.canModify());
    m_reading = false;
}

// ---------------------------------------------------------------- DBNavigator

DBNavigator* DBNavigator::moves(QWidget* parent, DataSource* source, const QStringList& hints)
{
    auto* n = new DBNavigator(parent);
    n->setObjectName(QStringLiteral("DBNavigator1"));
    n->setDataSource(source);
    // Comes before the hints, which setHints() hands out to the buttons not hidden.
    n->setVisibleButtons({First, Prior, Next, Last});
    if (!hints.isEmpty())
        n->setHints(hints);
    return n;
}

namespace {
// The pictures of the navigators' buttons, made once for every navigator of a
// style: each standard icon made holds pixmaps of its own, about 0.27 MB a
// navigator (a window has one or two). Kept for the program's life.
QIcon navigatorIcon(const QStyle* style, QStyle::StandardPixmap which)
{
    static auto* made = new QHash<QString, QIcon>;
    const QString key = style->name() + QLatin1Char('/') + QString::number(int(which));
    auto it = made->find(key);
    if (it == made->end())
        it = made->insert(key, style->standardIcon(which));
    return *it;
}
} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // In the order of the Button values from First to Refresh, since the loop takes icons[b];
    // m_buttons is filled in that order too and is indexed the same way elsewhere.
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward, QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DialogApplyButton, QStyle::SP_DialogCancelButton, QStyle::SP_BrowserReload};
    for (int b = First; b <= Refresh; ++b) {
        auto* tb = new QToolButton(this);
        tb->setIcon(navigatorIcon(style(), icons[b]));
        // A click leaves the focus in the field's control, so pressing a button does not trigger
        // the commit made on losing focus.
        tb->setFocusPolicy(Qt::NoFocus);
        tb->setAutoRaise(false);
        lay->addWidget(tb);
        connect(tb, &QToolButton::clicked, this, [this, b] { press(Button(b)); });
        m_buttons << tb;
    }
    setVisibleButtons({First, Prior, Next, Last});
}

QAbstractButton* DBNavigator::button(Button b) const { return m_buttons.value(b); }

void DBNavigator::setVisibleButtons(const QList<Button>& buttons)
{
    for (int b = First; b <= Refresh; ++b)
        m_buttons[b]->setVisible(buttons.contains(Button(b)));
}

// Hints go to the shown buttons from left to right; with four buttons shown, a fifth hint is
// unused. isHidden() is asked, as isVisible() is false until the window itself is shown.
void DBNavigator::setHints(const QStringList& hints)
{
    int i = 0;
    for (QAbstractButton* b : m_buttons)
        if (!b->isHidden() && i < hints.size())
            b->setToolTip(hints[i++]);
}

// Switches to another source, or to none with null, which disables the buttons.
void DBNavigator::setDataSource(DataSource* source)
{
    for (const auto& c : m_conns)
        disconnect(c);
    m_conns.clear();
    m_source = source;
    if (source) {
        m_conns << connect(source, &DataSource::stateChanged, this, &DBNavigator::updateButtons);
        m_conns << connect(source, &DataSource::scrolled, this, &DBNavigator::updateButtons);
        m_conns << connect(source, &DataSource::rowsReset, this, &DBNavigator::updateButtons);
        m_conns << connect(source, &DataSource::datasetChanged, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

// Derives the buttons' state from the dataset alone, so it can be called at any time; without an
// active dataset all are disabled.
void DBNavigator::updateButtons()
{
    db::Dataset* ds = m_source ? m_source->dataset() : nullptr;
    const bool active = ds && ds->active();
    const bool editing = active && ds->isEditing();
    const bool empty = !active || ds->isEmpty();
    // Rows count from 0: with 5 records, row 4 is the last and Next is off. During editing the
    // ends do not count, so the moves stay enabled for a record being changed.
    const bool atFirst = empty || (!editing && ds->currentRow() <= 0);
    const bool atLast = empty || (!editing && ds->currentRow() >= ds->recordCount() - 1);
    const bool canModify = active && !ds->readOnly();
    m_buttons[First]->setEnabled(active && !atFirst);
    m_buttons[Prior]->setEnabled(active && !atFirst);
    m_buttons[Next]->setEnabled(active && !atLast);
    m_buttons[Last]->setEnabled(active && !atLast);
    m_buttons[Insert]->setEnabled(canModify && !editing);
    m_buttons[Edit]->setEnabled(canModify && !editing && !empty);
    m_buttons[Post]->setEnabled(editing);
    m_buttons[Cancel]->setEnabled(editing);
    m_buttons[Refresh]->setEnabled(active);
}

// Carries out a button's command on the dataset. A refusal or error inside is handled here, and
// the buttons are then brought up to date.
void DBNavigator::press(Button b)
{
    db::Dataset* ds = m_source ? m_source->dataset() : nullptr;
    if (!ds || !ds->active())
        return;
    try {
        // A false from beforeAction drops the command, and clicked is not emitted for it.
        if (beforeAction && !beforeAction(b))
            return;
        switch (b) {
        case First: ds->first(); break;
        case Prior: ds->prior(); break;
        case Next: ds->next(); break;
        case Last: ds->last(); break;
        case Insert: ds->insert(); break;
        case Edit: ds->edit(); break;
        case Post: ds->post(); break;
        case Cancel: ds->cancel(); break;
        case Refresh: ds->refresh(); break;
        }
    } catch (const db::Abort&) {
        // a handler refused silently
    } catch (const db::Error& e) {
        interaction().error(db::userMessage(e));
    }
    updateButtons();
    // Emitted after a refused or failed command too, so a receiver that needs the outcome has to
    // look at the dataset.
    emit clicked(b);
}

} // namespace ui
