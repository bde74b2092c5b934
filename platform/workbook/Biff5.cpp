// The Excel 5.0/95 workbook: a BIFF5 "Book" stream of records inside a compound file.
// Texts are Windows-1250. Written: sheets, typed cells, number formats, fonts, borders,
// alignment, column widths and column formats, row heights. Not in this format's writer:
// merges (BIFF8 and later), colours and fills, formulas (their saved results are written).
#include "platform/workbook/Internal.h"
#include "platform/core/Encoding.h"
#include <cmath>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace workbook {

namespace {

// Turns a workbook into an Excel 5.0 file in memory, then saves it. saveBiff5 checks the sheet
// names, has Biff5Io::book produce the record stream, wraps it with compoundFile and writes the
// result. Inside book the styles in use are numbered first, since column, row and cell records
// refer to those numbers. Building the style records fills the font and format lists that go
// before them in the stream. Sheets are appended last, and their positions are patched into the
// sheet list written earlier. Cells and texts beyond the format's limits are left out or cut, and
// counted in the report.
constexpr int Biff5Rows = 16384;
constexpr int Biff5Cols = 256;
constexpr int Biff5Text = 255;

// Collects bytes with the low byte first, whatever the machine's own order: u16(0x0809) appends 09
// 08. The wider writers are built on u8, so the order is decided in one place.
struct Buffer {
    std::string b;
    void u8(unsigned v) { b += char(v & 0xFF); }
    void u16(unsigned v) { u8(v); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void f64(double v) { std::uint64_t u; std::memcpy(&u, &v, 8); u32(std::uint32_t(u)); u32(std::uint32_t(u >> 32)); }
    void bytes(const QByteArray& a) { b.append(a.constData(), std::size_t(a.size())); }
    // A record is its id, the length of its body and the body. The length has 16 bits, so callers
    // keep bodies short; cell texts are cut to 255 characters before they get here.
    void record(unsigned id, const Buffer& body) { u16(id); u16(unsigned(body.b.size())); b += body.b; }
};

// The result must fit three bits, because the style records pack the edges side by side. Styles
// the format lacks take a near one: SlantDashDot becomes 2, the same as Medium.
unsigned lineStyle(LineStyle s)
{
    switch (s) {
    case LineStyle::None: return 0;
    case LineStyle::Thin: return 1;
    case LineStyle::Medium: case LineStyle::MediumDashDot: case LineStyle::MediumDashDotDot: case LineStyle::SlantDashDot: return 2;
    case LineStyle::Dashed: case LineStyle::MediumDashed: case LineStyle::DashDot: case LineStyle::DashDotDot: return 3;
    case LineStyle::Dotted: return 4;
    case LineStyle::Thick: return 5;
    case LineStyle::Double: return 6;
    case LineStyle::Hair: return 7;
    }
    // Reached by a value outside the listed styles, which is then drawn as a thin line.
    return 1;
}

// Codes must match exactly, letter case included. 0xFFFF means "not built in" and tells
// formatIndex to give the code a number of its own.
unsigned builtinFormatIndex(const QString& code)
{
    static const std::pair<const char*, unsigned> builtins[] = {
        {"General", 0}, {"0", 1}, {"0.00", 2}, {"#,##0", 3}, {"#,##0.00", 4}, {"0%", 9}, {"0.00%", 10}, {"0.00E+00", 11}, {"@", 49}};
    for (const auto& [c, i] : builtins)
        if (code == QLatin1String(c)) return i;
    return 0xFFFF;
}

// A compound file of one stream named "Book", in 512-byte sectors.
std::string compoundFile(std::string stream)
{
    constexpr std::uint32_t Free = 0xFFFFFFFF, End = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC;
    // Streams under 4096 bytes would belong in the mini stream; padding keeps one kind of storage.
    if (stream.size() < 4096) stream.resize(4096, '\0');
    // Taken after the padding to 4096 but before the rounding to whole sectors, so the directory
    // holds the stream's length and not its space. A stream of 5000 bytes is recorded as 5000 and
    // fills 10 sectors, 5120 bytes.
    const std::uint32_t streamSize = std::uint32_t(stream.size());
    stream.resize((stream.size() + 511) / 512 * 512, '\0');
    const std::uint32_t n = std::uint32_t(stream.size() / 512);
    // The allocation table also lists its own sectors, so its size depends on itself and is
    // repeated until it settles. With n = 127 the first total is 129, which needs 2 table sectors;
    // the total then becomes 130, still 2, and the loop ends.
    std::uint32_t fat = 1, difat = 0;
    while (true) {
        const std::uint32_t total = n + 1 + fat + difat;
        const std::uint32_t needFat = (total + 127) / 128;
        // The header has room for 109 table sectors. Each extra list sector holds 127 more and a
        // link to the next, so 110 table sectors need one and 237 need two.
        const std::uint32_t needDifat = needFat > 109 ? (needFat - 109 + 126) / 127 : 0;
        if (needFat == fat && needDifat == difat) break;
        fat = needFat;
        difat = needDifat;
    }
    // Sectors are numbered from 0 after the header: stream, directory, allocation table, extra
    // list. The parts must be appended to out in this same order, or these numbers point at the
    // wrong sectors.
    const std::uint32_t dirSector = n, firstFat = n + 1, firstDifat = n + 1 + fat;

    Buffer out;
    // Header.
    for (unsigned c : {0xD0u, 0xCFu, 0x11u, 0xE0u, 0xA1u, 0xB1u, 0x1Au, 0xE1u}) out.u8(c);
    for (int i = 0; i < 16; ++i) out.u8(0);
    // The 9 gives the sector size as a power of two, 2^9 = 512, and must agree with the 512 used
    // above.
    out.u16(0x003E); out.u16(0x0003); out.u16(0xFFFE); out.u16(9); out.u16(6);
    for (int i = 0; i < 6; ++i) out.u8(0);
    // The 4096 is the limit below which a stream would belong in the mini stream, the same number
    // the padding uses. The End and 0 that follow say there is no mini stream table.
    out.u32(0); out.u32(fat); out.u32(dirSector); out.u32(0); out.u32(4096);
    out.u32(End); out.u32(0);
    out.u32(difat ? firstDifat : End); out.u32(difat);
    for (std::uint32_t i = 0; i < 109; ++i) out.u32(i < fat ? firstFat + i : Free);
    // The stream, then the directory.
    out.b += stream;
    // Writes one directory entry of 128 bytes, so the four calls below fill exactly one sector.
    // The name length is in bytes and counts the closing zero: "Book" gives (4 + 1) * 2 = 10. Free
    // in the sibling and child fields means "none".
    auto entry = [&](const char16_t* name, unsigned type, std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        std::size_t len = 0;
        while (name && name[len]) ++len;
        for (std::size_t i = 0; i < 32; ++i) out.u16(i < len ? name[i] : 0);
        out.u16(name ? unsigned((len + 1) * 2) : 0);
        out.u8(type); out.u8(name ? 1 : 0);
        out.u32(Free); out.u32(Free); out.u32(child);
        for (int i = 0; i < 16 + 4 + 16; ++i) out.u8(0);
        out.u32(start); out.u32(size); out.u32(0);
    };
    // Child 1 is the position of the Book entry, written next; changing the order of the entries
    // breaks this link.
    entry(u"Root Entry", 5, 1, End, 0);
    entry(u"Book", 2, Free, 0, streamSize);
    // Empty entries fill the rest of the directory sector.
    entry(nullptr, 0, Free, 0, 0);
    entry(nullptr, 0, Free, 0, 0);
    // The sector allocation table.
    std::vector<std::uint32_t> table(std::size_t(fat) * 128, Free);
    // Each stream sector names the one after it, and the last is marked End. The padding makes n
    // at least 8, so n - 1 is a valid index.
    for (std::uint32_t i = 0; i + 1 < n; ++i) table[i] = i + 1;
    table[n - 1] = End;
    table[dirSector] = End;
    for (std::uint32_t i = 0; i < fat; ++i) table[firstFat + i] = FatSect;
    for (std::uint32_t i = 0; i < difat; ++i) table[firstDifat + i] = DifSect;
    for (std::uint32_t v : table) out.u32(v);
    // FAT sectors beyond the 109 the header lists.
    for (std::uint32_t d = 0; d < difat; ++d) {
        // The 127 places and the link make 128 numbers, one full sector. Sector d starts at table
        // sector 109 + 127 * d, so the second one starts at 236.
        for (std::uint32_t k = 0; k < 127; ++k) {
            const std::uint32_t idx = 109 + d * 127 + k;
            out.u32(idx < fat ? firstFat + idx : Free);
        }
        out.u32(d + 1 < difat ? firstDifat + d + 1 : End);
    }
    return out.b;
}

} // namespace

struct Biff5Io {
    static std::string book(const Workbook& wb, Biff5Report& report);
};

// Returns the finished record stream. The counters in report are added to and not reset, so the
// caller passes a new one.
std::string Biff5Io::book(const Workbook& book, Biff5Report& report)
{
    const WorkbookData& wb = *book.d;
    // Styles in use, each its own XF after the 16 every workbook has.
    std::vector<int> xfOf(wb.styles.size(), -1);
    std::vector<std::uint32_t> usedStyles;
    // Style 0 gets no record of its own, because cells with it use the default record 15. Other
    // styles are numbered in order of first use from 16 on, and usedStyles keeps that order for
    // writing the records.
    auto use = [&](std::uint32_t s) {
        if (s == 0 || s >= wb.styles.size()) return;
        if (xfOf[s] < 0) { xfOf[s] = 16 + int(usedStyles.size()); usedStyles.push_back(s); }
    };
    // Must run through columns, rows and cells before xf is called: a style not collected here
    // would fall back to 15 and lose its look.
    for (const auto& sheet : wb.sheets) {
        for (const auto& [c, cr] : sheet->d->cols) if (cr.hasStyle) use(cr.style);
        for (const auto& row : sheet->d->rows) {
            if (row.hasStyle) use(row.style);
            for (const auto& c : row.cells) use(c.style);
        }
    }
    if (16 + usedStyles.size() > 4050) throw Error(QStringLiteral("Radna sveska ima previše različitih oblika ćelija za format Excel 5.0"));
    auto xf = [&](std::uint32_t s) { return unsigned(s && s < xfOf.size() && xfOf[s] >= 0 ? xfOf[s] : 15); };

    // Fonts: the default four, then one per distinct font (index 4 is never used).
    std::vector<Font> fonts{wb.styles[0].font};
    // Four copies of the default font take 0 to 3 and 4 is skipped, so fonts[1] is number 5. A
    // font equal to the default gives 0.
    auto fontIndex = [&](const Font& f) {
        for (std::size_t i = 0; i < fonts.size(); ++i) if (fonts[i] == f) return unsigned(i == 0 ? 0 : i + 4);
        fonts.push_back(f);
        return unsigned(fonts.size() - 1 + 4);
    };
    // Formats: built-in codes by index, others written from 164 on.
    std::vector<std::pair<unsigned, QString>> formats{{49, QStringLiteral("@")}};
    // The list starts with one entry, so the first new code gets 164 + 2 - 1 - 1 = 164 and the
    // next 165.
    auto formatIndex = [&](const QString& code) {
        const unsigned b = builtinFormatIndex(code);
        if (b != 0xFFFF) return b;
        for (const auto& [i, c] : formats) if (c == code) return i;
        formats.emplace_back(unsigned(164 + formats.size() - 1), code);
        return formats.back().first;
    };
    // Kept apart from the globals because making these records adds fonts and formats, which have
    // to be written before them.
    Buffer xfs;
    auto xfRecord = [&](unsigned font, unsigned fmt, unsigned type, unsigned align, std::uint32_t b1, std::uint32_t b2) {
        Buffer r;
        r.u16(font); r.u16(fmt); r.u16(type); r.u16(align); r.u32(b1); r.u32(b2);
        xfs.record(0x00E0, r);
    };
    for (int i = 0; i < 15; ++i) xfRecord(0, 0, 0xFFF5, 0x0020, 0x000020C0, 0);
    // This is record 15, the one xf falls back to. The fifteen before it are needed to give it
    // that number.
    xfRecord(0, 0, 0x0001, 0x0020, 0x000020C0, 0);
    for (std::uint32_t s : usedStyles) {
        const Style& st = wb.styles[s];
        const unsigned font = fontIndex(st.font), fmt = formatIndex(st.numberFormat);
        // Both tables are indexed by the integer value of the alignment enums, so a change in the
        // enumerators' order must be made here too.
        static const unsigned h[] = {0, 1, 2, 3, 4, 5, 6, 5};
        static const unsigned v[] = {2, 0, 1, 3, 3};
        // Horizontal alignment sits in the lowest bits, wrapping in bit 3, vertical from bit 4.
        // Horizontal value 2 with wrapping and vertical value 2 gives 0x02 | 0x08 | 0x20 = 0x2A
        // under the fixed high bits.
        const unsigned align = h[int(st.alignment.horizontal)] | (st.alignment.wrap ? 0x08 : 0) | (v[int(st.alignment.vertical)] << 4) | 0xFC00;
        const Border& b = st.border;
        const unsigned black = 8;
        // Without a bottom edge this comes to 0x20C0, the same value the default records carry.
        const std::uint32_t b1 = 0x40 | (0x41 << 7) | (lineStyle(b.bottom.style) << 22) | (b.bottom.style != LineStyle::None ? black << 25 : 0);
        // Top, left and right take three bits each, from bits 0, 3 and 6; three thin edges give 1
        // + 8 + 64 = 73. A colour is set just for edges that are drawn.
        const std::uint32_t b2 = lineStyle(b.top.style) | (lineStyle(b.left.style) << 3) | (lineStyle(b.right.style) << 6)
                               | (b.top.style != LineStyle::None ? black << 9 : 0) | (b.left.style != LineStyle::None ? black << 16 : 0)
                               | (b.right.style != LineStyle::None ? std::uint32_t(black) << 23 : 0);
        xfRecord(font, fmt, (st.locked ? 1 : 0) | (st.hidden ? 2 : 0), align, b1, b2);
    }

    // Workbook globals.
    Buffer g;
    auto bof = [](Buffer& out, unsigned type) { Buffer r; r.u16(0x0500); r.u16(type); r.u16(0x0DBB); r.u16(0x07CC); out.record(0x0809, r); };
    bof(g, 0x0005);
    { Buffer r; r.u16(1250); g.record(0x0042, r); }
    { Buffer r; r.u16(0); r.u16(0); r.u16(0x3A5C); r.u16(0x2490); r.u16(0x0038); r.u16(unsigned(wb.active)); r.u16(0); r.u16(1); r.u16(600); g.record(0x003D, r); }
    auto fontRecord = [&](const Font& f) {
        Buffer r;
        // Size is in twentieths of a point: 11 points become 220.
        r.u16(unsigned(std::lround(f.size * 20)));
        r.u16((f.italic ? 0x02 : 0) | (f.strike ? 0x08 : 0));
        r.u16(0x7FFF);
        r.u16(f.bold ? 700 : 400);
        r.u16(0);
        r.u8(f.underline ? 1 : 0);
        r.u8(0);
        r.u8(238);                               // Central European character set
        r.u8(0);
        const QByteArray name = core::toCp1250(f.name.left(31));
        r.u8(unsigned(name.size()));
        r.bytes(name);
        g.record(0x0031, r);
    };
    for (int i = 0; i < 4; ++i) fontRecord(fonts[0]);
    for (std::size_t i = 1; i < fonts.size(); ++i) fontRecord(fonts[i]);
    for (const auto& [i, code] : formats) {
        Buffer r;
        r.u16(i);
        const QByteArray c = core::toCp1250(code.left(255));
        r.u8(unsigned(c.size()));
        r.bytes(c);
        g.record(0x041E, r);
    }
    g.b += xfs.b;
    { Buffer r; r.u16(0x8000); r.u8(0); r.u8(0xFF); g.record(0x0293, r); }   // the built-in style Normal
    std::vector<std::size_t> offsetAt;
    for (const auto& sheet : wb.sheets) {
        Buffer r;
        // Remembers where the sheet's position goes: 4 skips the record's id and length. The zero
        // written there is replaced once the sheet's start is known.
        offsetAt.push_back(g.b.size() + 4);
        r.u32(0);
        r.u16(0);
        const QByteArray name = core::toCp1250(sheet->d->name);
        r.u8(unsigned(name.size()));
        r.bytes(name);
        g.record(0x0085, r);
    }
    { Buffer r; g.record(0x000A, r); }

    // Sheets.
    for (std::size_t si = 0; si < wb.sheets.size(); ++si) {
        const SheetData& sd = *wb.sheets[si]->d;
        // The sheet is appended to g next, so the present size is where it starts. Offsets are
        // kept instead of pointers because g's memory may move as it grows.
        const std::uint32_t pos = std::uint32_t(g.b.size());
        std::memcpy(g.b.data() + offsetAt[si], &pos, 4);         // little-endian machines only, as the format
        Buffer s;
        bof(s, 0x0010);
        // Rows and columns are 1-based here, and firstRow 0 means that no cell has been found.
        // firstCol starts at the right edge so that the first cell lowers it.
        int lastRow = 0, lastCol = 0, firstRow = 0, firstCol = Biff5Cols;
        for (std::size_t r = 0; r < sd.rows.size(); ++r)
            for (const auto& c : sd.rows[r].cells) {
                if (c.kind == CellKind::Empty && !c.style) continue;
                if (int(r) >= Biff5Rows) { if (c.kind != CellKind::Empty) ++report.rowsDropped; break; }
                // Goes on to the next cell, so what is counted is cells with content, not distinct
                // columns.
                if (c.col > Biff5Cols) { if (c.kind != CellKind::Empty) ++report.columnsDropped; continue; }
                if (!firstRow) firstRow = int(r) + 1;
                lastRow = int(r) + 1;
                firstCol = std::min<int>(firstCol, c.col);
                lastCol = std::max<int>(lastCol, c.col);
            }
        // Stopping at the first column past the limit relies on cols being in ascending order.
        for (auto it = sd.cols.begin(); it != sd.cols.end(); ++it) {
            if (it->first > Biff5Cols) break;
            const ColRec& cr = it->second;
            if (cr == ColRec{}) continue;
            Buffer r;
            r.u16(unsigned(it->first - 1)); r.u16(unsigned(it->first - 1));
            const double chars = cr.width > 0 ? cr.width : 8.43;
            // Width is in 1/256 of a character: the default 8.43 gives 9.1409375 * 256, rounded to
            // 2340.
            r.u16(unsigned(std::lround((chars + 0.7109375) * 256)));
            r.u16(cr.hasStyle ? xf(cr.style) : 15);
            r.u16(cr.hidden ? 1 : 0);
            r.u16(0);
            s.record(0x007D, r);
        }
        {
            Buffer r;
            // The first row and column are 0-based, the last ones one past the end, which equals
            // the 1-based number. Cells in B3:D7 give rows 2 and 7, columns 1 and 4; an empty
            // sheet gives zeros.
            r.u16(firstRow ? unsigned(firstRow - 1) : 0); r.u16(unsigned(lastRow));
            r.u16(firstRow ? unsigned(firstCol - 1) : 0); r.u16(unsigned(lastCol));
            r.u16(0);
            s.record(0x0200, r);
        }
        for (std::size_t ri = 0; ri < sd.rows.size() && ri < std::size_t(Biff5Rows); ++ri) {
            const RowRec& row = sd.rows[ri];
            if (!(row.height > 0) && !row.hidden && !row.hasStyle) continue;
            Buffer r;
            // The last number is one past the row's last cell, taken from the end of the list, so
            // cells must be sorted by column.
            r.u16(unsigned(ri)); r.u16(0); r.u16(row.cells.empty() ? 0 : std::min<unsigned>(row.cells.back().col, Biff5Cols));
            r.u16(row.height > 0 ? unsigned(std::lround(row.height * 20)) : 255);
            r.u16(0); r.u16(0);
            r.u16(0x0100 | (row.height > 0 ? 0x40 : 0) | (row.hidden ? 0x20 : 0) | (row.hasStyle ? 0x80 : 0));
            r.u16(row.hasStyle ? xf(row.style) : 15);
            s.record(0x0208, r);
        }
        for (std::size_t ri = 0; ri < sd.rows.size() && ri < std::size_t(Biff5Rows); ++ri)
            for (const auto& c : sd.rows[ri].cells) {
                if (c.col > Biff5Cols) break;
                Buffer r;
                // Row, column and style open each kind of cell record. The lambdas below add the
                // value to this same buffer, so each may be called once per cell.
                r.u16(unsigned(ri)); r.u16(unsigned(c.col - 1)); r.u16(xf(c.style));
                auto number = [&](double v) {
                    const double t = std::trunc(v);
                    // Whole numbers that fit 30 signed bits go in the short form, shifted left by
                    // two with 2 marking an integer: 5 is written as 22. The rest take eight
                    // bytes.
                    if (t == v && v >= -536870912.0 && v < 536870912.0) {
                        r.u32((std::uint32_t(std::int32_t(v)) << 2) | 2);
                        s.record(0x027E, r);
                    } else {
                        r.f64(v);
                        s.record(0x0203, r);
                    }
                };
                auto label = [&](std::string_view utf8) {
                    QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
                    if (core::charCount(text) > Biff5Text) { text = core::leftChars(text, Biff5Text); ++report.textsCut; }
                    const QByteArray bytes = core::toCp1250(text);
                    r.u16(unsigned(bytes.size()));
                    r.bytes(bytes);
                    s.record(0x0204, r);
                };
                switch (c.kind) {
                case CellKind::Empty:
                    if (c.style) s.record(0x0201, r);                  // BLANK: a formatted empty cell
                    break;
                case CellKind::Text: label(wb.strings.view(c.text)); break;
                case CellKind::Number:
                case CellKind::Date: number(c.number); break;
                case CellKind::Currency: number(core::Currency::fromRaw(c.currency).toDouble()); break;
                case CellKind::Bool: r.u8(c.number != 0 ? 1 : 0); r.u8(0); s.record(0x0205, r); break;
                // The second byte tells an error from a boolean, which has 0 there. Each error
                // cell gets the same code, whatever its text was.
                case CellKind::Error: r.u8(0x2A); r.u8(1); s.record(0x0205, r); break;    // #N/A
                case CellKind::Formula:
                    ++report.formulasAsValues;
                    // A formula with no saved result becomes a formatted blank, though it is still
                    // counted in the report.
                    if (c.f.cached == StringPool::None) { s.record(0x0201, r); break; }
                    // A saved boolean goes out as a number too, so "1" becomes 1.
                    if (c.flags & (CachedNumber | CachedBool)) number(QString::fromUtf8(wb.strings.view(c.f.cached).data()).toDouble());
                    else label(wb.strings.view(c.f.cached));
                    break;
                }
            }
        {
            Buffer r;
            r.u16(0x00B6 | (int(si) == wb.active ? 0x0600 : 0));
            r.u16(0); r.u16(0); r.u32(0);
            s.record(0x023E, r);
        }
        { Buffer r; s.record(0x000A, r); }
        g.b += s.b;
    }
    return g.b;
}

// Throws Error when a check, the style limit or the writing fails. The stream is complete in
// memory before the disk is touched, so a failure while building it leaves an existing file as it
// was.
Biff5Report Workbook::saveBiff5(const QString& path) const
{
    checkNotTemplate(*d, path);
    // A name that changes on the way to code page 1250 and back has a character the page lacks,
    // and it stops the save.
    for (const auto& s : d->sheets)
        if (core::fromCp1250(core::toCp1250(s->d->name)) != s->d->name)
            throw Error(QStringLiteral("Naziv lista \"%1\" ima znak koji kodna strana 1250 nema").arg(s->d->name));
    Biff5Report report;
    const std::string file = compoundFile(Biff5Io::book(*this, report));
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // QSaveFile puts the data in a temporary file and replaces the target on commit. A failed or
    // short write ends the condition before commit, so the old file stays.
    if (!f.open(QIODevice::WriteOnly) || f.write(file.data(), qint64(file.size())) != qint64(file.size()) || !f.commit())
        throw Error(QStringLiteral("Radna sveska \"%1\" ne može da se zapiše: %2").arg(path, f.errorString()));
    return report;
}

} // namespace workbook
