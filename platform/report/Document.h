#pragma once
// The page model: what a laid-out report is, page by page, as positioned texts, lines,
// frames, shapes, images and rich texts. Screen, printer, PDF, xlsx and RTF all render
// from it, and tests read it as text. Coordinates are layout units (1/96 inch) from the
// top-left corner of the paper.
#include <cstdint>
#include <vector>
#include <QColor>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace report {

// Units per millimetre and per point.
constexpr double kUnitsPerMm = 96.0 / 25.4;
constexpr double kUnitsPerPoint = 96.0 / 72.0;

struct Font {
    QString family = QStringLiteral("DejaVu Sans");
    double size = 8;              // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

// How a text is drawn; a document keeps each distinct one once.
struct TextStyle {
    Font font;
    QRgb color = 0xFF000000;
    int align = 0x0001 | 0x0020;  // Qt::AlignLeft | Qt::AlignTop
    bool wordWrap = false;
    bool operator==(const TextStyle&) const = default;
};

enum class ItemKind : std::uint8_t { Text, Line, Rect, Ellipse, RoundedRect, Image, RichText };

// Item flags.
enum : std::uint8_t {
    ItemPageCount = 1,            // the text holds kPageCountMark where the page count goes
    ItemPageBand = 2,             // printed by a page header or footer (left out of exports after page 1)
    ItemFilled = 4,               // a shape filled with its fill colour
};
inline constexpr QChar kPageCountMark = QChar(0xFFFC);

struct Item {
    float x = 0, y = 0, w = 0, h = 0;
    ItemKind kind = ItemKind::Text;
    std::uint8_t flags = 0;
    std::uint16_t style = 0;      // Text: index of the text style
    float pen = 1;                // Line, shapes: pen width in units
    QRgb color = 0xFF000000;      // Line, shapes: pen colour
    QRgb fill = 0xFFFFFFFF;       // shapes with ItemFilled
    QString text;                 // Text; RichText: HTML; Image: unused
    int image = -1;               // Image: index into Document::images
    QRectF rect() const { return QRectF(x, y, w, h); }
};

struct Page {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    std::vector<Item> items;
    QSizeF sizeUnits() const;     // the paper in units, oriented
};

class Document {
public:
    QString title;
    std::vector<Page> pages;
    std::vector<TextStyle> styles;
    std::vector<QImage> images;
    bool complete = true;         // false while a report is still being laid out

    int pageCount() const { return int(pages.size()); }
    std::uint16_t styleIndex(const TextStyle& s);
    const TextStyle& style(const Item& it) const { return styles.at(it.style); }

    // The text an item shows, with the page count filled in.
    QString itemText(const Item& it) const;
    // One page as lines of text: the texts whose tops lie within 2 units of each other form
    // one line, left to right, joined by " | ". Rich text is shown as its plain text.
    QStringList pageLines(int page) const;
    // The whole document: every page's lines, each page opened by "--- Strana N ---".
    QString text() const;
    // The first text item that holds `text` (case ignored), from page `fromPage` and item
    // `fromItem` on; false when none.
    bool find(const QString& text, int& page, int& item, int fromPage = 0, int fromItem = 0) const;
    // Bytes held by the pages, styles and texts (an estimate, for the benchmarks).
    std::size_t memoryUsed() const;
};

} // namespace report
