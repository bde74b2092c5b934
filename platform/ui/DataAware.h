#pragma once
// Data-aware controls. Each binds to a field of the dataset behind a data
// source; every control on one dataset, in every window, shows the dataset's
// one cursor, filter and edit state. A control that the user changes puts the
// dataset into edit (when the source allows it) and writes the field when the
// focus leaves it; posting stays with the window's handlers.
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include "platform/db/DataSource.h"

class QButtonGroup;
class QRadioButton;

namespace ui {

// The data source of a window: a QObject owned by the window (so the year lock
// finds it), with its state-change and data-change handlers.
using DataSource = db::DataSource;

// Text of a field as an edit shows it: locale dates, decimal comma without
// thousands grouping, money with at least two decimals.
QString fieldEditText(const db::Field& f);
// Converts text typed by the user to the field's type and assigns it. Text
// that is not a number or date of the locale is refused with a message and
// nothing is assigned; so is a value the field's checks refuse. Returns
// whether the value was stored.
bool setFieldFromText(db::Field& f, const QString& text);

// Ties one control to one field of a data source.
class FieldLink : public QObject {
    Q_OBJECT
public:
    // read shows the field in the control; commit (optional) writes the
    // control's pending text into the field when the dataset posts.
    FieldLink(QWidget* control, std::function<void()> read, std::function<void()> commit = {});
    void bind(DataSource* source, const QString& fieldName);
    DataSource* source() const { return m_source; }
    QString fieldName() const { return m_fieldName; }
    db::Dataset* dataset() const;
    db::Field* field() const;           // nullptr while unbound or the field is missing
    bool canModify() const;             // active, not read-only, field editable
    // Puts the dataset into edit for a change the user makes; false when it
    // cannot be changed (read-only, no auto-edit, edit refused).
    bool beginEdit();
    bool editing() const;
    void read() { if (m_read) m_read(); }
    // Called from a post with the result of writing the control's text: a
    // failure throws db::Abort so that the post does not happen.
    bool requireCommitted(bool ok);
private:
    QPointer<DataSource> m_source;
    QString m_fieldName;
    void watchDataset();
    std::function<void()> m_read;
    std::function<void()> m_commit;
    QList<QMetaObject::Connection> m_conns;
    QMetaObject::Connection m_updateConn;
};

enum class CharCase { Normal, Upper, Lower };

// Edit of one field; an input mask makes it a masked edit.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    FieldLink& link() { return m_link; }
    void setCharCase(CharCase c) { m_case = c; }
    CharCase charCase() const { return m_case; }
    // Read-only whatever the field allows (a price a kind takes from elsewhere):
    // the edit's own read-only state follows the field at every read, this stays.
    void setKeptReadOnly(bool on);
    bool keptReadOnly() const { return m_keptReadOnly; }
    // Writes the typed text into the field now (as leaving the edit does).
    bool commit();
protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
private:
    void readField();
    FieldLink m_link;
    CharCase m_case = CharCase::Normal;
    bool m_dirty = false;
    bool m_keptReadOnly = false;
    int m_chars = 0;   // the field's width in characters; 0: none
};

// A memo (multi-line text) of one field.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    FieldLink& link() { return m_link; }
    bool commit();
protected:
    void focusOutEvent(QFocusEvent* e) override;
private:
    void readField();
    FieldLink m_link;
    bool m_dirty = false;
    bool m_reading = false;
};

// A logical field: checked true, unchecked false, grey for NULL (not false).
// With allowGrayed a click cycles through NULL as well.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& caption = QString(), QWidget* parent = nullptr);
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    FieldLink& link() { return m_link; }
    void setAllowGrayed(bool a) { m_allowGrayed = a; }
protected:
    void nextCheckState() override;
private:
    void readField();
    FieldLink m_link;
    bool m_allowGrayed = false;
};

// Drop-down list (or editable combo) whose text is the field's value.
class DBComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBComboBox(QWidget* parent = nullptr);
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    FieldLink& link() { return m_link; }
    // Replaces the entries (the field's value stays as it is).
    void setItems(const QStringList& items);
    // Writes typed text of an editable combo into the field now.
    bool commit();
protected:
    void focusOutEvent(QFocusEvent* e) override;
private:
    void readField();
    void userChose(const QString& text);
    FieldLink m_link;
    bool m_reading = false;
    bool m_dirty = false;
};

// Radio group: the field holds values[i] (or the caption of item i when no
// values are given) for the checked item i.
class DBRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DBRadioGroup(const QString& title = QString(), QWidget* parent = nullptr);
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    FieldLink& link() { return m_link; }
    void setItems(const QStringList& captions, const QStringList& values = {});
    int itemIndex() const;                 // -1 when none matches the field
    QRadioButton* button(int i) const;
private:
    void readField();
    void userChose(int i);
    FieldLink m_link;
    QButtonGroup* m_group;
    QStringList m_values;
    bool m_reading = false;
};

// Lookup combo: the field holds the key of a row of another dataset; the list
// shows that dataset's list field.
class DBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit DBLookupComboBox(QWidget* parent = nullptr);
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    FieldLink& link() { return m_link; }
    void setListSource(DataSource* list, const QString& keyField, const QString& listField);
    QVariant keyValue() const;             // key of the chosen row
    void reload();                         // reads the list again
private:
    void readField();
    void userChose(int i);
    FieldLink m_link;
    QPointer<DataSource> m_list;
    QString m_keyField, m_listField;
    QVariantList m_keys;
    bool m_reading = false;
    QList<QMetaObject::Connection> m_listConns;
};

// Date picker in the locale's short date, with a drop-down calendar.
// setValue() always takes the date, widening the picker's own limits if it must.
class DatePicker : public QDateEdit {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);
    void setValue(const QDate& d);
};

// Links a start and an end picker: a change of the start sets the end's
// minimum to it, a change of the end sets the start's maximum to it. The
// limits hold from the moment of linking.
void linkDateRange(DatePicker* from, DatePicker* to);

// Date field editor bound to a field.
class DBDateEdit : public DatePicker {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    void bind(DataSource* source, const QString& fieldName) { m_link.bind(source, fieldName); }
    FieldLink& link() { return m_link; }
private:
    void readField();
    FieldLink m_link;
    bool m_reading = false;
};

// Record navigator: first, prior, next, last and, when shown, insert,
// edit, post, cancel and refresh.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last, Insert, Edit, Post, Cancel, Refresh };
    explicit DBNavigator(QWidget* parent = nullptr);
    // The usual navigator of an entry window, "DBNavigator1": only the four move buttons, on
    // source, with their hints in the order first, prior, next, last (none when empty).
    static DBNavigator* moves(QWidget* parent, DataSource* source, const QStringList& hints = {});
    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    void setVisibleButtons(const QList<Button>& buttons);
    void setHints(const QStringList& hints);   // in the order of the visible buttons
    QAbstractButton* button(Button b) const;
    // Runs before a button acts; false stops it.
    std::function<bool(Button)> beforeAction;
    void press(Button b);
signals:
    void clicked(ui::DBNavigator::Button b);
private:
    void updateButtons();
    QPointer<DataSource> m_source;
    QList<QAbstractButton*> m_buttons;
    QList<QMetaObject::Connection> m_conns;
};

} // namespace ui
