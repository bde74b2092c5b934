// Workbook and RTF exports of the page model.
#include "platform/report/Export.h"
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include "platform/core/Locale.h"
#include "platform/workbook/Workbook.h"

namespace report {

namespace {

// Turns the texts of a document into a workbook and into RTF. Both exports take their lines from
// linesOf, page by page, so they agree on what makes a line and in which order its texts stand.
// toWorkbook walks the pages twice, first to find the columns and then to fill the cells; toRtf
// writes the colour table first, because the runs after it refer to colours by index. A line holds
// pointers into the document's pages, so the document must stay unchanged while lines are in use.
struct Line {
    std::vector<const Item*> items;   // left to right
};

// The printed lines of a page, as Document::pageLines groups them; page bands only on page 1.
std::vector<Line> linesOf(const Document& doc, int page)
{
    std::vector<const Item*> texts;
    // Shapes, ruled lines and images drop out here, so a page without texts yields no lines at
    // all.
    for (const Item& it : doc.pages[std::size_t(page)].items)
        if ((it.kind == ItemKind::Text || it.kind == ItemKind::RichText) && !(page > 0 && (it.flags & ItemPageBand)))
            texts.push_back(&it);
    // Stable, so texts at the same height keep the order of the page's item list.
    std::stable_sort(texts.begin(), texts.end(), [](const Item* a, const Item* b) { return a->y < b->y; });
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < texts.size()) {
        std::size_t j = i + 1;
        // The distance is taken from the first text of the line, not from the previous one, so a
        // line cannot creep downwards: heights 100, 101.5 and 103 give two lines, as 103 is 3
        // below the first.
        while (j < texts.size() && texts[j]->y - texts[i]->y <= 2.0f)
            ++j;
        Line l;
        l.items.assign(texts.begin() + long(i), texts.begin() + long(j));
        std::stable_sort(l.items.begin(), l.items.end(), [](const Item* a, const Item* b) { return a->x < b->x; });
        lines.push_back(std::move(l));
        i = j;
    }
    return lines;
}

} // namespace

workbook::Workbook toWorkbook(const Document& doc)
{
    // Columns: the positions where texts start, those closer than 6 units taken as one.
    std::vector<float> lefts;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const Line& l : linesOf(doc, p))
            for (const Item* it : l.items)
                lefts.push_back(it->x);
    std::sort(lefts.begin(), lefts.end());
    std::vector<float> cols;
    // The distance counts from the start of the column, not from the previous text: starts 10, 15
    // and 17 leave the columns 10 and 17.
    for (float x : lefts)
        if (cols.empty() || x - cols.back() > 6.0f)
            cols.push_back(x);
    // Counts the column starts up to x + 6, which is already the 1-based column number: with
    // starts 10 and 100, x = 15 gives column 1 and x = 100 gives column 2.
    auto columnOf = [&](float x) {
        auto it = std::upper_bound(cols.begin(), cols.end(), x + 6.0f);
        return int(std::max<long>(1, it - cols.begin()));
    };

    // A decimal comma is required, with dots between thousands or none: 1.234,50 and 1234,5 are
    // amounts, while 1234 and 1.234 stay text.
    static const QRegularExpression amount(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d+$|^-?\\d+,\\d+$"));
    static const QRegularExpression date(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}\\.?$"));
    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    // Columns count from 1, so index 0 stays unused; the last slot is a spare for a text pushed
    // one column past the last start.
    std::vector<double> widths(cols.size() + 2, 0);
    int row = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        for (const Line& l : linesOf(doc, p)) {
            ++row;
            int lastCol = 0;
            for (const Item* it : l.items) {
                int c = std::max(columnOf(it->x), lastCol + 1);   // two texts never share a cell
                lastCol = c;
                const QString t = doc.itemText(*it).replace(QLatin1Char('\n'), QLatin1Char(' '));
                const QString trimmed = t.trimmed();
                if (amount.match(trimmed).hasMatch()) {
                    if (auto v = core::parseNumber(trimmed)) {
                        s.setNumber(row, c, *v);
                        // Counts the digits after the comma: 1.234,50 has 8 characters with the
                        // comma at index 5, so 8 - 5 - 1 = 2 and both decimals are always shown.
                        const int decimals = int(trimmed.size() - trimmed.lastIndexOf(QLatin1Char(',')) - 1);
                        s.format(workbook::Range{row, c, row, c})
                            .numberFormat(decimals == 2 ? QStringLiteral("#,##0.00") : QStringLiteral("#,##0.####"));
                    } else {
                        s.setText(row, c, t);
                    }
                } else if (date.match(trimmed).hasMatch() && core::parseDate(trimmed)) {
                    // The pattern checks only the shape; a text for which parseDate returns no
                    // value falls through to plain text.
                    s.setDate(row, c, *core::parseDate(trimmed));
                } else {
                    s.setText(row, c, t);
                }
                const TextStyle& st = doc.style(*it);
                if (st.font.bold)
                    s.format(workbook::Range{row, c, row, c}).bold();
                // Texts pushed further right than the spare column still get their cell but do not
                // count for widths.
                if (std::size_t(c) < widths.size())
                    widths[std::size_t(c)] = std::max(widths[std::size_t(c)], std::min(60.0, double(t.size()) + 1));
            }
        }
    }
    // Widths end up between 6 and 60: a longest text of 3 characters asks for 4 and gets 6, one of
    // 100 gets 60. Columns left empty keep their default width.
    for (std::size_t c = 1; c < widths.size(); ++c)
        if (widths[c] > 0)
            s.setColumnWidth(int(c), std::max(6.0, widths[c]));
    return wb;
}

void writeXlsx(const Document& doc, const QString& path)
{
    toWorkbook(doc).save(path);
}

QByteArray toRtf(const Document& doc)
{
    // Keyed by colour without alpha, so styles that differ only in transparency share one entry.
    std::map<QRgb, int> colours;
    for (const TextStyle& st : doc.styles)
        colours.emplace(st.color & 0xFFFFFF, 0);
    QByteArray out;
    out += "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss DejaVu Sans;}}{\\colortbl;";
    int n = 1;
    // Numbering starts at 1 because the lone semicolon after \colortbl is entry 0, the reader's
    // default colour. The order here must match the order written.
    for (auto& [rgb, index] : colours) {
        index = n++;
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb)) + "\\blue"
               + QByteArray::number(qBlue(rgb)) + ";";
    }
    out += "}\n";
    if (!doc.pages.empty()) {
        const Page& pg = doc.pages.front();
        const QSizeF size = pg.sizeUnits();
        // RTF measures in twips, 1440 to the inch, so a unit of 1/96 inch is 15 twips: a width of
        // 794 units becomes 11910. The paper size is written once, from the first page.
        out += "\\paperw" + QByteArray::number(qRound(size.width() * 15)) + "\\paperh"
               + QByteArray::number(qRound(size.height() * 15)) + "\\margl567\\margr567\\margt567\\margb567";
        if (pg.orientation == QPageLayout::Landscape)
            out += "\\landscape";
        out += "\n";
    }
    auto escape = [](const QString& t) {
        QByteArray b;
        for (QChar ch : t) {
            const ushort u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}') {
                b += '\\';
                b += char(u);
            } else if (u == '\n') {
                b += "\\line ";
            } else if (u < 128) {
                b += char(u);
            } else {
                b += "\\u" + QByteArray::number(qint16(u)) + "?";
            }
        }
        return b;
    };
    const double left = 567.0 / 15;   // the RTF margin, in units
    for (int p = 0; p < doc.pageCount(); ++p) {
        if (p > 0)
            out += "\\page\n";
        for (const Line& l : linesOf(doc, p)) {
            // Clears the tab stops and character formatting of the previous line, which would
            // otherwise carry over.
            out += "\\pard\\plain";
            for (const Item* it : l.items) {
                const TextStyle& st = doc.style(*it);
                const bool right = st.align & Qt::AlignRight;
                // Tab stops count from the left margin, so the margin is taken off first. A
                // right-aligned text gets a right tab at its right edge, so it ends there whatever
                // its width in the reader's font.
                const double at = std::max(0.0, (right ? it->x + it->w : it->x) - left) * 15;
                if (at > 0)
                    out += (right ? "\\tqr\\tx" : "\\tx") + QByteArray::number(qRound(at));
            }
            out += " ";
            for (const Item* it : l.items) {
                const TextStyle& st = doc.style(*it);
                const bool right = st.align & Qt::AlignRight;
                const double at = (right ? it->x + it->w : it->x) - left;
                // A text at the margin, or within half a unit of it, starts the line without a
                // tab.
                if (at > 0.5)
                    out += "\\tab";
                // \fs counts half points, so 10.5 pt is written as 21. The braces keep size,
                // colour, bold and italic from reaching the next text.
                out += "{\\f0\\fs" + QByteArray::number(qRound(st.font.size * 2)) + "\\cf"
                       + QByteArray::number(colours[st.color & 0xFFFFFF]) + (st.font.bold ? "\\b" : "")
                       + (st.font.italic ? "\\i" : "") + " " + escape(doc.itemText(*it)) + "}";
            }
            out += "\\par\n";
        }
    }
    out += "}\n";
    return out;
}

void writeRtf(const Document& doc, const QString& path)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // before that leaves an existing file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(toRtf(doc)) < 0 || !f.commit())
        throw std::runtime_error(QStringLiteral("Datoteka %1 ne može da se zapiše.").arg(path).toStdString());
}

} // namespace report
