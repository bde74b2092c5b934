// The page model and its text form.
#include "platform/report/Document.h"
#include <algorithm>
#include <QTextDocument>

namespace report {

// The size comes in portrait and is turned here: A4 in landscape is 297 x 210 mm, about 1122.5 x
// 793.7 units.
QSizeF Page::sizeUnits() const
{
    QSizeF mm = size.size(QPageSize::Millimeter);
    if (orientation == QPageLayout::Landscape)
        mm.transpose();
    return mm * kUnitsPerMm;
}

// Searches from the end, where the styles added last are. Indexes stay valid because styles are
// appended, and they must fit the 16 bits of Item::style.
std::uint16_t Document::styleIndex(const TextStyle& s)
{
    for (std::size_t i = styles.size(); i-- > 0;)
        if (styles[i] == s)
            return std::uint16_t(i);
    styles.push_back(s);
    return std::uint16_t(styles.size() - 1);
}

QString Document::itemText(const Item& it) const
{
    if (it.kind == ItemKind::RichText) {
        QTextDocument d;
        d.setHtml(it.text);
        return d.toPlainText().simplified();
    }
    // The mark is replaced when the text is read, not stored, so the number is right for the pages
    // the document has at that moment.
    if (!(it.flags & ItemPageCount))
        return it.text;
    QString t = it.text;
    t.replace(kPageCountMark, QString::number(pageCount()));
    return t;
}

QStringList Document::pageLines(int page) const
{
    QStringList lines;
    if (page < 0 || page >= pageCount())
        return lines;
    std::vector<const Item*> texts;
    for (const Item& it : pages[std::size_t(page)].items)
        if (it.kind == ItemKind::Text || it.kind == ItemKind::RichText)
            texts.push_back(&it);
    // Stable, so texts at the same height keep the order they were printed in.
    std::stable_sort(texts.begin(), texts.end(), [](const Item* a, const Item* b) { return a->y < b->y; });
    std::size_t i = 0;
    while (i < texts.size()) {
        std::size_t j = i + 1;
        // Measured from the first text of the line, not from the previous one, so a line cannot
        // creep downwards: tops at 10, 11.5 and 13 give one line with the first two and another
        // with the third.
        while (j < texts.size() && texts[j]->y - texts[i]->y <= 2.0f)
            ++j;
        std::vector<const Item*> line(texts.begin() + long(i), texts.begin() + long(j));
        std::stable_sort(line.begin(), line.end(), [](const Item* a, const Item* b) { return a->x < b->x; });
        QStringList parts;
        for (const Item* it : line) {
            QString t = itemText(*it);
            // A text of several lines must not break the joined line in two.
            t.replace(QLatin1Char('\n'), QLatin1Char(' '));
            parts << t;
        }
        lines << parts.join(QStringLiteral(" | "));
        i = j;
    }
    return lines;
}

QString Document::text() const
{
    QString out;
    for (int p = 0; p < pageCount(); ++p) {
        out += QStringLiteral("--- Strana %1 ---\n").arg(p + 1);
        for (const QString& l : pageLines(p))
            out += l + QLatin1Char('\n');
    }
    return out;
}

// The starting item is itself searched, so going on after a hit means passing its index plus one.
// When nothing is found, page and item keep their values.
bool Document::find(const QString& text, int& page, int& item, int fromPage, int fromItem) const
{
    if (text.isEmpty())
        return false;
    for (int p = std::max(0, fromPage); p < pageCount(); ++p) {
        const auto& items = pages[std::size_t(p)].items;
        // fromItem counts on the starting page; later pages are searched from their first item.
        for (int i = p == fromPage ? std::max(0, fromItem) : 0; i < int(items.size()); ++i) {
            const Item& it = items[std::size_t(i)];
            if ((it.kind == ItemKind::Text || it.kind == ItemKind::RichText)
                && itemText(it).contains(text, Qt::CaseInsensitive)) {
                page = p;
                item = i;
                return true;
            }
        }
    }
    return false;
}

std::size_t Document::memoryUsed() const
{
    std::size_t n = sizeof(*this) + styles.capacity() * sizeof(TextStyle);
    for (const Page& p : pages) {
        n += sizeof(Page) + p.items.capacity() * sizeof(Item);
        for (const Item& it : p.items)
            if (!it.text.isEmpty())
                n += 24 + std::size_t(it.text.capacity()) * 2;   // string header and letters
    }
    for (const QImage& img : images)
        n += std::size_t(img.sizeInBytes());
    return n;
}

} // namespace report
