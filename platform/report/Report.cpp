// Layout building blocks and data sources.
#include "platform/report/Report.h"
#include <stdexcept>
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace report {

// --- data sources

void DatasetSource::open()
{
    // A dataset that is opened here stays open after close(), which restores only the cursor and
    // the controls.
    if (!m_ds.active())
        m_ds.open();
    m_savedRow = m_ds.currentRow();
    // Undone by enableControls() in close(), so each open() needs its matching close().
    m_ds.disableControls();
}

int DatasetSource::count() const { return m_ds.active() ? m_ds.recordCount() : 0; }

// Reads the current row through its field object and another row by column index, leaving the
// cursor alone, so a group break can look at the next row.
QVariant DatasetSource::value(int row, const QString& fieldName) const
{
    if (row == m_ds.currentRow()) {
        db::Field* f = m_ds.findField(fieldName);
        return f ? f->value() : QVariant();
    }
    int index = -1;
    for (const auto& [n, i] : m_fieldIndex)
        if (n == fieldName) { index = i; break; }
    if (index < 0) {
        const auto& list = m_ds.fields();
        for (int i = 0; i < int(list.size()); ++i)
            if (list[i]->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0) { index = i; break; }
        if (index < 0)
            return QVariant();
        // Kept under the spelling asked for, so "Konto" and "KONTO" get an entry each for the same
        // column. Unknown names are not kept and are searched again on the next call. The
        // dataset's field order must not change while this source is in use.
        m_fieldIndex.emplace_back(fieldName, index);
    }
    return m_ds.rowValue(row, index);
}

void DatasetSource::setCurrent(int row)
{
    // Rows count from 0 and record numbers from 1, so row 4 becomes record 5. The cursor is left
    // alone when it is already there.
    if (row >= 0 && row != m_ds.currentRow())
        m_ds.setRecNo(row + 1);
}

void DatasetSource::close()
{
    // The saved row may be gone by now: with row 7 saved and 5 records left, the cursor stays
    // where printing ended.
    if (m_ds.active() && m_savedRow >= 0 && m_savedRow < m_ds.recordCount())
        m_ds.setRecNo(m_savedRow + 1);
    m_ds.enableControls();
}

// Column names match by exact case here, unlike in DatasetSource. A row shorter than the column
// list gives null for the columns it lacks.
QVariant TableSource::value(int row, const QString& fieldName) const
{
    if (row < 0 || row >= count())
        return QVariant();
    const int c = int(m_columns.indexOf(fieldName));
    const QVariantList& r = m_rows[std::size_t(row)];
    return c >= 0 && c < r.size() ? r[c] : QVariant();
}

// --- elements and bands

Element label(const QString& text)
{
    Element e;
    e.kind = ElementKind::Label;
    e.text = text;
    return e;
}
Element field(const QString& fieldName, const QString& mask)
{
    Element e;
    e.kind = ElementKind::Field;
    e.text = fieldName;
    e.mask = mask;
    return e;
}
Element expr(Expression x)
{
    Element e;
    e.kind = ElementKind::Expression;
    e.expression = std::move(x);
    return e;
}
Element sys(SystemData what, const QString& pattern)
{
    Element e;
    e.kind = ElementKind::System;
    e.system = what;
    e.text = pattern;
    return e;
}
Element hline()
{
    Element e;
    e.kind = ElementKind::Line;
    e.shape = Shape::HorizontalLine;
    return e;
}
Element vline()
{
    Element e;
    e.kind = ElementKind::Line;
    e.shape = Shape::VerticalLine;
    return e;
}
Element frame()
{
    Element e;
    e.kind = ElementKind::Frame;
    return e;
}
Element shape(Shape s)
{
    Element e;
    e.kind = ElementKind::Shape;
    e.shape = s;
    return e;
}
Element picture(const QImage& img)
{
    Element e;
    e.kind = ElementKind::Image;
    e.image = img;
    return e;
}
Element richText(const QString& html)
{
    Element e;
    e.kind = ElementKind::RichText;
    e.text = html;
    return e;
}

Band band(BandKind kind, const QString& name, double height)
{
    Band b;
    b.kind = kind;
    b.name = name;
    b.height = height;
    return b;
}

// The first match wins. The pointer goes into the elements vector, so a later add() to this band
// may invalidate it.
Element* Band::element(const QString& n)
{
    for (Element& e : elements)
        if (e.name == n)
            return &e;
    return nullptr;
}

Band* Report::band(const QString& n)
{
    for (Band& b : bands)
        if (b.name == n)
            return &b;
    return nullptr;
}

// Searches the bands in order, so a name used in two bands finds the element of the earlier one.
Element& Report::element(const QString& n)
{
    for (Band& b : bands)
        if (Element* e = b.element(n))
            return *e;
    throw std::logic_error("report " + m_name.toStdString() + " has no element " + n.toStdString());
}

void Report::addTotal(const QString& name, const QString& on, Amount value, const QString& resetAt)
{
    // Total keeps resetAt before value, the reverse of the parameters.
    m_totals.push_back({name, on, resetAt, std::move(value)});
}

void Report::addSum(const QString& name, const QString& on, const QString& fieldName, const QString& resetAt)
{
    // The field name is captured by value because the lambda is kept in m_totals and outlives this
    // call.
    addTotal(name, on, [fieldName](const Context& c) { return c.money(fieldName); }, resetAt);
}

void Report::addCounter(const QString& name, const QString& on, const QString& resetAt)
{
    // The empty Amount is what marks this total as a counter.
    m_totals.push_back({name, on, resetAt, {}});
}

} // namespace report
