/*
 * Holds a workbook in memory and carries out the edits on its cells, styles, rows, columns and
 * sheets. Setters reach a cell through cellFor, which finds or creates its record in the row's
 * sorted vector. Records carry ids into the workbook's text pool and style table, so a Sheet
 * resolves them through its WorkbookData, and an id means nothing in another workbook. A style is
 * changed by copying it, changing the copy and asking styleId for its id, because other cells may
 * share the entry. When sheets are added or removed, Workbook also adjusts the active sheet and
 * the sheet-bound names in the kept XML.
 */
#include "platform/workbook/Internal.h"
#include "platform/core/Locale.h"
#include <algorithm>
#include <cmath>

namespace workbook {

// ---------------------------------------------------------------- strings

namespace {
// Each byte is XORed in before the multiplication, in the manner of FNV-1a. intern and grow must
// both use this hash, or a text already stored would be looked for in the wrong slots. Reading
// bytes as unsigned keeps those above 0x7F from spreading their sign into the upper bits.
std::uint64_t hashBytes(std::string_view s)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) { h ^= c; h *= 1099511628211ull; }
    return h;
}
} // namespace

// Probes slot by slot from the hash until it meets the same text or an empty slot. Texts are never
// removed, so an empty slot proves that the text is new. Adding one may move the arena: a
// string_view got from view() must not be kept across a call.
std::uint32_t StringPool::intern(std::string_view s)
{
    // Growing first keeps the table at most half full, so the probe below meets an empty slot and
    // ends. With 64 slots, 32 texts fit and the 33rd doubles the table. The mask has to be taken
    // afterwards, since the size may have changed.
    if ((size() + 1) * 2 > m_slots.size()) grow();
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hashBytes(s) & mask;
    while (m_slots[i]) {
        const std::uint32_t id = m_slots[i] - 1;
        if (view(id) == s) return id;
        i = (i + 1) & mask;
    }
    const auto id = std::uint32_t(size());
    m_arena.append(s.data(), s.size());
    // The end of this text is the start of the next one. The list begins with a 0, so view can
    // read entry id + 1 even for the last text.
    m_offsets.push_back(std::uint32_t(m_arena.size()));
    m_slots[i] = id + 1;
    return id;
}

std::uint32_t StringPool::intern(const QString& s)
{
    // A short ASCII text (most cells) is its own UTF-8: no conversion buffer.
    char buf[128];
    if (s.size() <= qsizetype(sizeof buf)) {
        qsizetype i = 0;
        for (; i < s.size(); ++i) {
            const char16_t u = s[i].unicode();
            if (u >= 0x80) break;
            buf[i] = char(u);
        }
        // True only if the loop met no character from 0x80 up. Otherwise the partly filled buffer
        // is dropped and the whole text is converted.
        if (i == s.size()) return intern(std::string_view(buf, std::size_t(i)));
    }
    const QByteArray u = s.toUtf8();
    return intern(std::string_view(u.constData(), std::size_t(u.size())));
}

// Rebuilds the slots from the stored texts; ids and arena stay as they are. The size goes 64, 128,
// 256 and so on, a power of two, which the masking relies on. Pooled texts are distinct, so
// placing them needs no comparison.
void StringPool::grow()
{
    std::vector<std::uint32_t> table(std::max<std::size_t>(64, m_slots.size() * 2), 0);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t id = 0; id < size(); ++id) {
        std::size_t i = hashBytes(view(id)) & mask;
        while (table[i]) i = (i + 1) & mask;
        table[i] = id + 1;
    }
    m_slots.swap(table);
}

// ---------------------------------------------------------------- styles

std::size_t hashStyle(const Style& s)
{
    // Only some of the fields go into the hash. Styles that differ just in a border colour, the
    // indent or the locked flag share a bucket, and styleId tells them apart with ==. A field
    // mixed in here must also take part in ==, or equal styles could get different ids.
    std::size_t h = qHash(s.numberFormat) ^ (qHash(s.font.name) << 1);
    auto mix = [&h](std::uint64_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::uint64_t(s.font.size * 100));
    mix(s.font.bold | s.font.italic << 1 | s.font.underline << 2 | s.font.strike << 3);
    mix(s.font.color.value);
    mix(qHash(s.fill.pattern));
    mix(s.fill.foreground.value);
    mix(std::uint64_t(s.border.left.style) | std::uint64_t(s.border.right.style) << 8
        | std::uint64_t(s.border.top.style) << 16 | std::uint64_t(s.border.bottom.style) << 24);
    mix(std::uint64_t(s.alignment.horizontal) | std::uint64_t(s.alignment.vertical) << 8 | std::uint64_t(s.alignment.wrap) << 16);
    mix(s.quotePrefix);
    return h;
}

QString fromLocalFormat(const QString& code)
{
    // Separators are exchanged in a single pass, character by character. Two whole-string
    // replacements would not do: with comma for decimals and point for thousands, the second would
    // also convert the results of the first.
    const QChar dec = core::locale().decimalSeparator, th = core::locale().thousandSeparator;
    QString out;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') quoted = !quoted;
        // An escaped character is literal text, so it is copied with its backslash and not taken
        // for a separator or the start of a quoted part.
        if (!quoted && c == u'\\' && i + 1 < code.size()) { out += c; out += code[++i]; continue; }
        if (!quoted && c == dec) out += u'.';
        else if (!quoted && c == th) out += u',';
        else out += c;
    }
    return out;
}

QString localeDateFormat()
{
    // The locale's pattern writes months with a capital M, the format code with a small one:
    // "dd.MM.yyyy" becomes "dd.mm.yyyy".
    QString f = core::locale().shortDateFormat;
    f.replace(QLatin1Char('M'), QLatin1Char('m'));
    return f;
}

WorkbookData::WorkbookData()
{
    // The default must sit at index 0, which defaultStyle returns when neither row nor column has
    // a style. Entering it in the index as well makes styleId(Style{}) give 0 instead of adding a
    // second copy.
    styles.push_back(Style{});
    styleIndex[hashStyle(styles[0])].push_back(0);
}

// Returns the id of an equal style or appends a new one. Appending may move the vector, so a
// reference into styles must not be used after this call; callers work on a copy. Ids stay valid,
// since entries are neither removed nor reordered here.
std::uint32_t WorkbookData::styleId(const Style& s)
{
    auto& bucket = styleIndex[hashStyle(s)];
    for (std::uint32_t id : bucket)
        if (styles[id] == s) return id;
    styles.push_back(s);
    bucket.push_back(std::uint32_t(styles.size() - 1));
    return bucket.back();
}

// The style a cell gets when it is first created. A row's style wins over a column's, and a row
// beyond those stored falls through to the column.
std::uint32_t WorkbookData::defaultStyle(int row, int col, const SheetData& sd) const
{
    if (row >= 1 && row <= int(sd.rows.size()) && sd.rows[row - 1].hasStyle) return sd.rows[row - 1].style;
    auto it = sd.cols.find(col);
    if (it != sd.cols.end() && it->second.hasStyle) return it->second.style;
    return 0;
}

int WorkbookData::indexOf(const Sheet* s) const
{
    // Counts from 1, with 0 for a sheet that is not in the workbook. Code that compares with the
    // XML's localSheetId, which counts from 0, subtracts one.
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i].get() == s) return int(i) + 1;
    return 0;
}

void WorkbookData::checkName(const QString& name, const Sheet* self) const
{
    if (name.trimmed().isEmpty()) throw Error(QStringLiteral("Naziv lista ne može biti prazan"));
    if (name.size() > 31) throw Error(QStringLiteral("Naziv lista \"%1\" je duži od 31 znaka").arg(name));
    static const QString bad = QStringLiteral(":\\/?*[]");
    for (QChar c : name)
        if (bad.contains(c)) throw Error(QStringLiteral("Naziv lista \"%1\" sadrži nedozvoljen znak %2").arg(name, c));
    if (name.startsWith(u'\'') || name.endsWith(u'\''))
        throw Error(QStringLiteral("Naziv lista \"%1\" ne može početi ni završiti apostrofom").arg(name));
    // The sheet being renamed is passed over, so it may change just the capitals of its own name.
    // addSheet passes null and so is checked against all of them.
    for (const auto& s : sheets)
        if (s.get() != self && s->d->name.compare(name, Qt::CaseInsensitive) == 0)
            throw Error(QStringLiteral("List \"%1\" već postoji").arg(name));
}

QString validSheetName(const QString& name, int maxLength)
{
    // Each forbidden character becomes one underscore, so "1/2" gives "1_2" and the length changes
    // only through the cut. Emptiness, apostrophes and duplicates remain for checkName to refuse.
    QString s = name;
    for (QChar& c : s)
        if (QStringLiteral(":\\/?*[]").contains(c)) c = u'_';
    return s.left(maxLength);
}

// ---------------------------------------------------------------- dates

double toSerial(const QDate& d)
{
    // Serial 60 is the 29th of February 1900 the 1900 system counts; days after it are one more.
    const qint64 days = QDate(1899, 12, 31).daysTo(d);
    // The 28th of February 1900 is 59 days after the base and stays 59; the 1st of March is 60
    // days after it and becomes 61.
    return double(days >= 60 ? days + 1 : days);
}

double toSerial(const QDateTime& dt)
{
    const QTime t = dt.time();
    // The time is the fraction of the day: 18:00 is 64800000 of 86400000 ms, which adds 0.75.
    return toSerial(dt.date()) + (t.msecsSinceStartOfDay() / 86400000.0);
}

QDate fromSerial(double serial)
{
    // floor drops the time of day, and for a negative serial it goes to the earlier day. Serial 61
    // is reduced to 60 days and gives the 1st of March 1900; serial 60, which has no real date,
    // gives the same day.
    qint64 days = qint64(std::floor(serial));
    if (days >= 61) --days;
    return QDate(1899, 12, 31).addDays(days);
}

QDate CellValue::date() const { return fromSerial(number); }

QDateTime CellValue::dateTime() const
{
    // The fraction is a binary approximation, so it is rounded to the nearest millisecond. Cutting
    // it off could show a time one millisecond early.
    const double frac = number - std::floor(number);
    return QDateTime(date(), QTime::fromMSecsSinceStartOfDay(int(std::llround(frac * 86400000.0)) % 86400000));
}

// ---------------------------------------------------------------- sheet storage

const CellRec* SheetData::find(int row, int col) const
{
    // Rows past the stored ones simply have no cells. Within a row the binary search depends on
    // the cells being sorted by column. The pointer returned holds until a cell is inserted into
    // that row or the row list grows.
    if (row < 1 || row > int(rows.size())) return nullptr;
    const auto& cells = rows[row - 1].cells;
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const CellRec& c, int v) { return c.col < v; });
    return it != cells.end() && it->col == col ? &*it : nullptr;
}

CellRec* SheetData::find(int row, int col)
{
    return const_cast<CellRec*>(static_cast<const SheetData*>(this)->find(row, col));
}

// Finds the cell or creates it empty with initialStyle; an existing cell keeps its own style. The
// reference becomes invalid once another cell is inserted into the row or rows are added, so
// callers finish with one cell before asking for the next.
CellRec& SheetData::at(int row, int col, std::uint32_t initialStyle)
{
    if (row < 1 || row > MaxRows || col < 1 || col > MaxCols)
        throw Error(QStringLiteral("Ćelija (%1, %2) je izvan lista").arg(row).arg(col));
    if (row > int(rows.size())) rows.resize(row);
    auto& cells = rows[row - 1].cells;
    // Filling a row from left to right ends here: the new cell goes at the end without a search
    // and without shifting others.
    if (cells.empty() || cells.back().col < col) {
        cells.emplace_back();
        cells.back().col = std::uint16_t(col);
        cells.back().style = initialStyle;
        return cells.back();
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), col, [](const CellRec& c, int v) { return c.col < v; });
    if (it != cells.end() && it->col == col) return *it;
    // Inserting at the lower bound keeps the order: with columns 1 and 3 present, column 2 goes in
    // front of 3.
    it = cells.insert(it, CellRec{});
    it->col = std::uint16_t(col);
    it->style = initialStyle;
    return *it;
}

// ---------------------------------------------------------------- Sheet

Sheet::Sheet(WorkbookData* wb) : m_wb(wb), d(std::make_unique<SheetData>()) {}
Sheet::~Sheet() = default;

int Sheet::index() const { return m_wb->indexOf(this); }
QString Sheet::name() const { return d->name; }

void Sheet::setName(const QString& name)
{
    m_wb->checkName(name, this);
    d->name = name;
}

namespace {
// The way setters reach a cell. The row's or column's style is looked up on each call but has an
// effect only when the cell is new.
CellRec& cellFor(WorkbookData* wb, SheetData* sd, int row, int col)
{
    return sd->at(row, col, wb->defaultStyle(row, col, *sd));
}
} // namespace

CellKind Sheet::kind(int row, int col) const
{
    const CellRec* c = d->find(row, col);
    return c ? c->kind : CellKind::Empty;
}

CellValue Sheet::cell(int row, int col) const
{
    CellValue v;
    const CellRec* c = d->find(row, col);
    if (!c) return v;
    v.kind = c->kind;
    switch (c->kind) {
    case CellKind::Empty: break;
    case CellKind::Text:
    case CellKind::Error: v.text = m_wb->strings.qstring(c->text); break;
    case CellKind::Number:
    case CellKind::Date:
    case CellKind::Bool: v.number = c->number; break;
    // The exact amount is in currency; number carries the same value as a double for callers that
    // treat all numeric kinds alike.
    case CellKind::Currency: v.currency = core::Currency::fromRaw(c->currency); v.number = v.currency.toDouble(); break;
    case CellKind::Formula:
        v.formula = u'=' + m_wb->strings.qstring(c->f.formula);
        // A formula's known result is kept as text in the pool, and the flags say how to read it:
        // "12.5" with CachedNumber gives the number 12.5. Without a number or bool flag it is
        // returned as text. None means no result is stored, as after setFormula.
        if (c->f.cached != StringPool::None) {
            const QString cached = m_wb->strings.qstring(c->f.cached);
            if (c->flags & CachedNumber) { v.number = cached.toDouble(); v.hasCachedNumber = true; }
            else if (c->flags & CachedBool) { v.number = cached.toDouble(); v.hasCachedNumber = true; }
            else v.text = cached;
        }
        break;
    }
    return v;
}

CellValue Sheet::cell(QStringView a1) const
{
    auto r = parseA1(a1);
    if (!r) throw Error(QStringLiteral("Neispravna adresa ćelije \"%1\"").arg(a1));
    return cell(r->row, r->col);
}

void Sheet::setText(int row, int col, const QString& text)
{
    // Empty text is not stored as a Text cell: the cell is emptied and keeps its style. Other
    // texts go in unparsed, so "007" remains three characters.
    if (text.isEmpty()) { clear(row, col); return; }
    CellRec& c = cellFor(m_wb, d.get(), row, col);
    c.kind = CellKind::Text;
    c.flags = 0;
    c.text = m_wb->strings.intern(text);
}

void Sheet::setBoxes(int row, int firstCol, int count, const QString& text, BoxAlign align)
{
    const int n = int(text.size());
    for (int k = 0; k < count; ++k) {
        // The position in the text that box k shows. With "123" in 5 boxes aligned right it runs
        // from -2 to 2, so two empty boxes come before the digits. With "12345" in 3 boxes it
        // starts at 2 and shows "345"; aligned left, the end would be lost instead. Positions
        // outside the text clear their box, which removes what an earlier, longer text left there.
        const int at = align == BoxAlign::Left ? k : n - count + k;
        setText(row, firstCol + k, at >= 0 && at < n ? QString(text.at(at)) : QString());
    }
}

void Sheet::setNumber(int row, int col, double value)
{
    CellRec& c = cellFor(m_wb, d.get(), row, col);
    // NaN and the infinities cannot stand as a number in a cell, so they become an error value
    // whose text lies in the pool.
    if (!std::isfinite(value)) {
        c.kind = CellKind::Error;
        c.text = m_wb->strings.intern(QStringLiteral("#NUM!"));
        return;
    }
    c.kind = CellKind::Number;
    c.flags = 0;
    c.number = value;
}

void Sheet::setCurrency(int row, int col, core::Currency value)
{
    CellRec& c = cellFor(m_wb, d.get(), row, col);
    c.kind = CellKind::Currency;
    c.flags = 0;
    c.currency = value.raw();
    // Only the General format is replaced; a format chosen for the cell, row or column stays. The
    // amount itself is stored in ten-thousandths: 12.5 is 125000.
    if (m_wb->styles[c.style].numberFormat == QLatin1String("General")) {
        Style s = m_wb->styles[c.style];
        s.numberFormat = QStringLiteral("#,##0.00");
        c.style = m_wb->styleId(s);
    }
}

void Sheet::setDate(int row, int col, const QDate& date)
{
    if (!date.isValid()) { clear(row, col); return; }
    CellRec& c = cellFor(m_wb, d.get(), row, col);
    c.kind = CellKind::Date;
    c.flags = 0;
    c.number = toSerial(date);
    // A date is stored as a plain serial number, so under a format such as "0.00" it would appear
    // as a number. A date format already present is kept.
    if (!isDateFormat(m_wb->styles[c.style].numberFormat)) {
        Style s = m_wb->styles[c.style];
        s.numberFormat = localeDateFormat();
        c.style = m_wb->styleId(s);
    }
}

void Sheet::setDateTime(int row, int col, const QDateTime& dt)
{
    if (!dt.isValid()) { clear(row, col); return; }
    CellRec& c = cellFor(m_wb, d.get(), row, col);
    c.kind = CellKind::Date;
    c.flags = 0;
    c.number = toSerial(dt);
    // A cell that already has a date format keeps it, even one without a time part; the time is
    // then stored but not shown.
    if (!isDateFormat(m_wb->styles[c.style].numberFormat)) {
        Style s = m_wb->styles[c.style];
        s.numberFormat = localeDateFormat() + QStringLiteral(" hh:mm:ss");
        c.style = m_wb->styleId(s);
    }
}

void Sheet::setBool(int row, int col, bool value)
{
    CellRec& c = cellFor(m_wb, d.get(), row, col);
    c.kind = CellKind::Bool;
    c.flags = 0;
    c.number = value ? 1 : 0;
}

void Sheet::setFormula(int row, int col, const QString& formula)
{
    QStringView f(formula);
    // The pool keeps formulas without the equals sign, which cell() puts back. "=" alone, or with
    // just spaces after it, empties the cell.
    if (f.startsWith(u'=')) f = f.mid(1);
    if (f.trimmed().isEmpty()) { clear(row, col); return; }
    CellRec& c = cellFor(m_wb, d.get(), row, col);
    c.kind = CellKind::Formula;
    c.flags = 0;
    c.f.formula = m_wb->strings.intern(f.toString());
    c.f.cached = StringPool::None;
}

void Sheet::setFormulaR1C1(int row, int col, const QString& formula)
{
    // Relative R1C1 references count from the cell that holds the formula, so the conversion needs
    // its row and column.
    setFormula(row, col, r1c1ToA1(formula, row, col));
}

// Interprets a typed entry in a fixed order: text format, apostrophe, formula, date, number, and
// finally plain text. The first that applies decides, so in a cell formatted "@" even "=A1" or a
// number is kept as typed.
void Sheet::enter(int row, int col, const QString& typed)
{
    if (typed.isEmpty()) { clear(row, col); return; }
    const CellRec* existing = d->find(row, col);
    // Uses the style the cell would get if it were created, so a text format set on the row or
    // column already counts for a cell that does not exist yet.
    const std::uint32_t styleId = existing ? existing->style : m_wb->defaultStyle(row, col, *d);
    const QString& fmt = m_wb->styles[styleId].numberFormat;
    if (fmt == QLatin1String("@")) { setText(row, col, typed); return; }
    // The apostrophe forces text and is not stored in it: "'007" gives the text "007". The
    // quotePrefix of the style records that it was typed.
    if (typed.startsWith(u'\'')) {
        setText(row, col, typed.mid(1));
        CellRec& c = cellFor(m_wb, d.get(), row, col);
        Style s = m_wb->styles[c.style];
        s.quotePrefix = true;
        c.style = m_wb->styleId(s);
        return;
    }
    // A lone "=" is not passed on, because setFormula would empty the cell.
    if (typed.size() > 1 && typed.startsWith(u'=')) { setFormula(row, col, typed); return; }
    // The separator is the first character in the locale's date pattern that is not a letter, "."
    // for "dd.MM.yyyy". An entry without it is not tried as a date, so a plain number goes on to
    // parseNumber.
    QChar dateSep = u'.';
    for (QChar ch : core::locale().shortDateFormat) if (!ch.isLetter()) { dateSep = ch; break; }
    if (typed.contains(dateSep)) {
        if (auto date = core::parseDate(typed)) { setDate(row, col, *date); return; }
    }
    if (auto n = core::parseNumber(typed)) { setNumber(row, col, *n); return; }
    setText(row, col, typed);
}

// Empties the value but leaves the record in place with its style. A stored cell may therefore be
// of kind Empty, and code that looks for content has to test the kind and not just whether a
// record exists.
void Sheet::clear(int row, int col)
{
    CellRec* c = d->find(row, col);
    if (!c) return;
    c->kind = CellKind::Empty;
    c->flags = 0;
    c->number = 0;
}

void Sheet::clearRange(const Range& r)
{
    // Visits stored cells only, so clearing a very large range creates nothing. The range must
    // start at row 1 or later, because the row is used as an index.
    for (int row = r.top; row <= std::min(r.bottom, int(d->rows.size())); ++row)
        for (auto& c : d->rows[row - 1].cells)
            if (c.col >= r.left && c.col <= r.right) { c.kind = CellKind::Empty; c.flags = 0; c.number = 0; }
}

QString Sheet::displayText(QStringView a1) const
{
    auto r = parseA1(a1);
    if (!r) throw Error(QStringLiteral("Neispravna adresa ćelije \"%1\"").arg(a1));
    return displayText(r->row, r->col);
}

Style Sheet::style(int row, int col) const
{
    const CellRec* c = d->find(row, col);
    // A cell that does not exist reports the style it would be created with.
    return m_wb->styles[c ? c->style : m_wb->defaultStyle(row, col, *d)];
}

void Sheet::setStyle(int row, int col, const Style& s)
{
    cellFor(m_wb, d.get(), row, col).style = m_wb->styleId(s);
}

double Sheet::columnWidth(int col) const
{
    auto it = d->cols.find(col);
    return it == d->cols.end() ? 0 : it->second.width;
}

void Sheet::setColumnWidth(int col, double chars) { setColumnWidth(col, col, chars); }

void Sheet::setColumnWidth(int first, int last, double chars)
{
    if (first < 1 || last > MaxCols || first > last) throw Error(QStringLiteral("Neispravan opseg kolona"));
    if (chars < 0 || chars > 255) throw Error(QStringLiteral("Širina kolone mora biti između 0 i 255"));
    for (int c = first; c <= last; ++c) d->cols[c].width = chars;
}

double Sheet::defaultColumnWidth() const
{
    if (d->xml) {
        auto fmt = d->xml->child("worksheet").child("sheetFormatPr");
        // Missing elements give empty pugixml handles, so the chain needs no checks. A stored
        // default of 9.140625 gives 8.4296875 after the subtraction; baseColWidth is taken
        // unchanged.
        if (auto a = fmt.attribute("defaultColWidth")) return a.as_double() - 0.7109375;
        if (auto a = fmt.attribute("baseColWidth")) return a.as_double();
    }
    return 8.43;
}

namespace {
// The longest line of a UTF-8 text in UTF-16 units, as QString::size counts
// them: a byte that starts a character is one, one of four bytes two.
qsizetype longestLine(std::string_view utf8)
{
    qsizetype longest = 0, line = 0;
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\n') { longest = std::max(longest, line); line = 0; }
        else if ((b & 0xC0) != 0x80) line += b >= 0xF0 ? 2 : 1;
    }
    // The last line has no line feed after it, so it is compared here: "ab" and "abcd" on two
    // lines give 4.
    return std::max(longest, line);
}
} // namespace

// Measures the cells in one pass over the rows and then sets the widths. Texts shown unchanged are
// measured in the pool; other values are formatted through displayText and split into lines. A
// column without a measured value keeps its width.
void Sheet::autoFitColumns(int first, int last)
{
    if (first < 1 || last > MaxCols || first > last) throw Error(QStringLiteral("Neispravan opseg kolona"));
    std::vector<double> widths(std::size_t(last - first + 1), -1);   // -1: no value in the column
    // Per style: whether a text shows as it is, so its longest line is counted
    // in the pool's bytes instead of being formatted first.
    std::map<std::uint32_t, bool> asIs;
    for (std::size_t r = 0; r < d->rows.size(); ++r)
        for (const auto& c : d->rows[r].cells) {
            if (c.col < first || c.col > last || c.kind == CellKind::Empty) continue;
            // A merged cell's text spreads over several columns, so it must not widen the first
            // one.
            if (!d->merges.empty() && mergeAt(int(r) + 1, c.col)) continue;
            const Style& style = m_wb->styles[c.style];
            // Width is estimated from the character count, with 10 points as the unit. Bold 12
            // points gives 1.2 * 1.1 = 1.32, so ten characters need 10 * 1.32 + 1 = 14.2.
            const double scale = style.font.size / 10.0 * (style.font.bold ? 1.1 : 1.0);
            double& w = widths[std::size_t(c.col - first)];
            if (c.kind == CellKind::Text) {
                auto it = asIs.find(c.style);
                if (it == asIs.end()) it = asIs.emplace(c.style, showsTextAsIs(style.numberFormat)).first;
                if (it->second) {
                    w = std::max(w, longestLine(m_wb->strings.view(c.text)) * scale + 1.0);
                    continue;
                }
            }
            for (const QString& line : displayText(int(r) + 1, c.col).split(u'\n'))
                w = std::max(w, line.size() * scale + 1.0);
        }
    for (int col = first; col <= last; ++col)
        if (const double w = widths[std::size_t(col - first)]; w >= 0)
            d->cols[col].width = std::min(255.0, std::round(w * 100) / 100);
}

Style Sheet::columnStyle(int col) const
{
    auto it = d->cols.find(col);
    return m_wb->styles[it != d->cols.end() && it->second.hasStyle ? it->second.style : 0];
}

// Applies the change to the column's own style, which later cells inherit, and to each stored cell
// separately, so a cell keeps its other properties. The callback runs many times with different
// styles and should do nothing but edit the style it is given.
void Sheet::setColumnStyle(int col, const std::function<void(Style&)>& change)
{
    if (col < 1 || col > MaxCols) throw Error(QStringLiteral("Neispravna kolona %1").arg(col));
    ColRec& cr = d->cols[col];
    Style s = m_wb->styles[cr.hasStyle ? cr.style : 0];
    change(s);
    cr.style = m_wb->styleId(s);
    cr.hasStyle = true;
    for (auto& row : d->rows)
        for (auto& c : row.cells)
            if (c.col == col) {
                Style cs = m_wb->styles[c.style];
                change(cs);
                c.style = m_wb->styleId(cs);
            }
}

void Sheet::setColumnNumberFormat(int col, const QString& code)
{
    setColumnStyle(col, [&code](Style& s) { s.numberFormat = code; });
}

bool Sheet::columnHidden(int col) const
{
    auto it = d->cols.find(col);
    return it != d->cols.end() && it->second.hidden;
}

void Sheet::setColumnHidden(int col, bool hidden) { d->cols[col].hidden = hidden; }

double Sheet::rowHeight(int row) const
{
    return row >= 1 && row <= int(d->rows.size()) ? d->rows[row - 1].height : 0;
}

void Sheet::setRowHeight(int row, double points)
{
    if (row < 1 || row > MaxRows) throw Error(QStringLiteral("Neispravan red %1").arg(row));
    if (points < 0 || points > 409) throw Error(QStringLiteral("Visina reda mora biti između 0 i 409"));
    // Rows are stored without gaps from row 1, so giving a height to row 500 also creates the
    // empty rows before it.
    if (row > int(d->rows.size())) d->rows.resize(row);
    d->rows[row - 1].height = float(points);
}

bool Sheet::rowHidden(int row) const
{
    return row >= 1 && row <= int(d->rows.size()) && d->rows[row - 1].hidden;
}

void Sheet::setRowHidden(int row, bool hidden)
{
    if (row < 1 || row > MaxRows) throw Error(QStringLiteral("Neispravan red %1").arg(row));
    if (row > int(d->rows.size())) d->rows.resize(row);
    d->rows[row - 1].hidden = hidden;
}

void Sheet::merge(const Range& r)
{
    if (r.top < 1 || r.left < 1 || r.bottom > MaxRows || r.right > MaxCols) throw Error(QStringLiteral("Opseg je izvan lista"));
    // Existing merges that touch the range go first, which keeps merges from overlapping. A single
    // cell is not recorded, so merging one only dissolves the merge it lies in. Cell contents stay
    // untouched.
    unmerge(r);
    if (!r.isSingleCell()) d->merges.push_back(r);
}

void Sheet::unmerge(const Range& r)
{
    // Sharing one cell with the range is enough for a merge to be removed as a whole.
    std::erase_if(d->merges, [&r](const Range& m) { return m.intersects(r); });
}

const std::vector<Range>& Sheet::merges() const { return d->merges; }

std::optional<Range> Sheet::mergeAt(int row, int col) const
{
    for (const auto& m : d->merges)
        if (m.contains(row, col)) return m;
    return std::nullopt;
}

int Sheet::lastRow() const
{
    // Records that are emptied or only formatted do not count, so the result can be smaller than
    // the number of stored rows.
    for (int r = int(d->rows.size()); r >= 1; --r)
        for (const auto& c : d->rows[r - 1].cells)
            if (c.kind != CellKind::Empty) return r;
    return 0;
}

int Sheet::lastColumn() const
{
    int last = 0;
    // Cells are sorted by column, so the first non-empty one from the right settles the row.
    for (const auto& row : d->rows)
        for (auto it = row.cells.rbegin(); it != row.cells.rend(); ++it)
            if (it->kind != CellKind::Empty) { last = std::max(last, int(it->col)); break; }
    return last;
}

int Sheet::lastRowOfColumn(int col) const
{
    for (int r = int(d->rows.size()); r >= 1; --r) {
        const CellRec* c = d->find(r, col);
        if (c && c->kind != CellKind::Empty) return r;
    }
    return 0;
}

// Replaces in Text cells, ignoring case, and returns how many cells changed. Cells share pool ids,
// so each distinct text is worked out once and remembered. The old text stays in the pool, as
// other sheets may use it.
int Sheet::replaceText(const QString& from, const QString& to)
{
    if (from.isEmpty()) return 0;
    int changed = 0;
    std::unordered_map<std::uint32_t, std::uint32_t> done;   // pool id -> replaced id
    for (auto& row : d->rows)
        for (auto& c : row.cells) {
            if (c.kind != CellKind::Text) continue;
            auto it = done.find(c.text);
            if (it == done.end()) {
                QString s = m_wb->strings.qstring(c.text);
                std::uint32_t id = c.text;
                if (s.contains(from, Qt::CaseInsensitive)) id = m_wb->strings.intern(s.replace(from, to, Qt::CaseInsensitive));
                it = done.emplace(c.text, id).first;
            }
            // Ids are equal exactly when the texts are, so a replacement that gives back the same
            // text is not counted.
            if (it->second != c.text) {
                c.text = it->second;
                // A text replaced down to nothing becomes an Empty cell, as setText would leave
                // it.
                if (m_wb->strings.view(c.text).empty()) c.kind = CellKind::Empty;
                ++changed;
            }
        }
    return changed;
}

void Sheet::copyRange(const Range& src, Sheet& dest, int row, int col) const
{
    // The distance each cell moves. Copying a range that starts at row 5 to row 20 gives dr = 15,
    // which is added to rows, merges and row heights and passed on for the references in formulas.
    const int dr = row - src.top, dc = col - src.left;
    if (src.bottom + dr > MaxRows || src.right + dc > MaxCols || row < 1 || col < 1)
        throw Error(QStringLiteral("Odredište kopiranja je izvan lista"));
    // Within one workbook, text and style ids can be copied as they are. For another workbook the
    // texts and styles themselves are carried over and given new ids there.
    const bool sameBook = dest.m_wb == m_wb;
    // Read the source first: it may overlap the destination.
    struct Item { int r, c; CellRec rec; QString text, formula, cached; Style style; };
    std::vector<Item> items;
    for (int r = src.top; r <= std::min(src.bottom, int(d->rows.size())); ++r)
        for (const auto& c : d->rows[r - 1].cells) {
            if (c.col < src.left || c.col > src.right) continue;
            Item it{r, c.col, c, {}, {}, {}, {}};
            if (c.kind == CellKind::Formula) {
                it.formula = shiftFormula(m_wb->strings.qstring(c.f.formula), dr, dc);
                if (c.f.cached != StringPool::None) it.cached = m_wb->strings.qstring(c.f.cached);
            } else if (!sameBook && (c.kind == CellKind::Text || c.kind == CellKind::Error)) {
                it.text = m_wb->strings.qstring(c.text);
            }
            if (!sameBook) it.style = m_wb->styles[c.style];
            items.push_back(std::move(it));
        }
    std::vector<std::pair<int, float>> heights;
    for (int r = src.top; r <= std::min(src.bottom, int(d->rows.size())); ++r)
        if (d->rows[r - 1].height > 0) heights.emplace_back(r, d->rows[r - 1].height);
    std::vector<Range> merges;
    // Only merges lying wholly inside the source are copied; one that reaches beyond it is left
    // out.
    for (const auto& m : d->merges)
        if (src.contains(m.top, m.left) && src.contains(m.bottom, m.right))
            merges.push_back({m.top + dr, m.left + dc, m.bottom + dr, m.right + dc});

    const Range target{src.top + dr, src.left + dc, src.bottom + dr, src.right + dc};
    // Removes values that have no counterpart in the source. Cells the source does not store keep
    // their style in the target.
    dest.clearRange(target);
    for (auto& it : items) {
        CellRec& c = dest.d->at(it.r + dr, it.c + dc, 0);
        // Copying the record also overwrites its column. Without putting the destination's column
        // back, the row would no longer be sorted and find would miss cells.
        const std::uint16_t keepCol = c.col;
        c = it.rec;
        c.col = keepCol;
        if (!sameBook) {
            c.style = dest.m_wb->styleId(it.style);
            if (c.kind == CellKind::Text || c.kind == CellKind::Error) c.text = dest.m_wb->strings.intern(it.text);
        }
        if (c.kind == CellKind::Formula) {
            c.f.formula = dest.m_wb->strings.intern(it.formula);
            // A null string means that no result was stored; an empty one would still be a result.
            // The flags that tell how to read it came along with the record.
            c.f.cached = it.cached.isNull() ? StringPool::None : dest.m_wb->strings.intern(it.cached);
        }
    }
    for (auto [r, h] : heights) dest.setRowHeight(r + dr, h);
    // The source's merges do not overlap each other: only dest's merges in the
    // target need a look.
    std::erase_if(dest.d->merges, [&](const Range& m) {
        return m.intersects(target) && std::any_of(merges.begin(), merges.end(), [&](const Range& n) { return n.intersects(m); });
    });
    dest.d->merges.insert(dest.d->merges.end(), merges.begin(), merges.end());
}

// Removes the rows and then brings what refers to row numbers into line: merges, formulas and page
// breaks. Rows below the stored ones need no erasing, but merges and breaks there still move up.
void Sheet::deleteRows(int first, int count)
{
    if (first < 1 || count < 1) return;
    if (first <= int(d->rows.size()))
        d->rows.erase(d->rows.begin() + (first - 1), d->rows.begin() + std::min<int>(first - 1 + count, int(d->rows.size())));
    const int last = first + count - 1;
    std::vector<Range> kept;
    for (Range m : d->merges) {
        if (m.bottom < first) { kept.push_back(m); continue; }
        if (m.top > last) { m.top -= count; m.bottom -= count; kept.push_back(m); continue; }
        // A merge cut by the deletion keeps what remains of it.
        const int top = m.top < first ? m.top : first;
        // Deleting rows 5 to 7 turns a merge over rows 3 to 10 into 3 to 7, and one over 6 to 9
        // into 5 to 6. A merge over 5 to 7 gets bottom 4, above its top 5, and disappears. One
        // reduced to a single cell is dropped too.
        const int bottom = m.bottom > last ? m.bottom - count : first - 1;
        if (bottom >= top) { m.top = top; m.bottom = bottom; if (!m.isSingleCell()) kept.push_back(m); }
    }
    d->merges.swap(kept);
    // Formulas follow the cells they name.
    for (auto& row : d->rows)
        for (auto& c : row.cells)
            if (c.kind == CellKind::Formula) {
                const QString f = m_wb->strings.qstring(c.f.formula);
                const QString moved = formulaAfterRowsDeleted(f, first, count);
                if (moved != f) c.f.formula = m_wb->strings.intern(moved);
            }
    // Page breaks go with their rows; one after a deleted row goes with it.
    if (const QList<int> breaks = rowBreaks(); !breaks.isEmpty()) {
        QList<int> kept;
        // With breaks after rows 4, 6 and 9 and rows 5 to 7 deleted, 4 stays, 6 goes and 9 becomes
        // 6.
        for (int b : breaks)
            if (b < first) kept.append(b);
            else if (b > last) kept.append(b - count);
        setRowBreaks(kept);
    }
}

QList<int> Sheet::rowBreaks() const
{
    QList<int> out;
    // Once set, the list takes precedence even when it is empty, which is how all breaks of the
    // file are removed. Until then the manual breaks in the kept XML count.
    if (d->rowBreaks) {
        for (int r : *d->rowBreaks) out.append(r);
        return out;
    }
    if (d->xml)
        for (auto b : d->xml->child("worksheet").child("rowBreaks").children("brk"))
            if (b.attribute("man").as_bool(false) && b.attribute("id").as_int() > 0) out.append(b.attribute("id").as_int());
    std::sort(out.begin(), out.end());
    return out;
}

void Sheet::setRowBreaks(const QList<int>& afterRows)
{
    std::vector<int> v;
    // A break after the last possible row would have no page to start, so it is left out.
    for (int r : afterRows)
        if (r >= 1 && r < MaxRows) v.push_back(r);
    // Sorting has to come first, as unique drops only equal neighbours.
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    d->rowBreaks = std::move(v);
}

// Also visits records that are Empty and merely formatted. The callback must not add cells or rows
// to this sheet, since that could move the vectors being walked.
void Sheet::forEachCell(const std::function<void(int, int)>& f) const
{
    for (std::size_t r = 0; r < d->rows.size(); ++r)
        for (const auto& c : d->rows[r].cells) f(int(r) + 1, c.col);
}

// ---------------------------------------------------------------- RangeFormat

RangeFormat& RangeFormat::apply(const std::function<void(Style&)>& f)
{
    WorkbookData* wb = m_sheet.m_wb;
    SheetData* sd = m_sheet.d.get();
    // Whole columns and whole rows store the style once for the column or row and restyle the
    // cells that exist. Creating a record for each cell, as the general case does, would take over
    // a whole sheet's worth of memory.
    if (m_range.top == 1 && m_range.bottom == MaxRows) {
        // Whole columns: the columns' own style, and their cells that exist.
        for (int c = m_range.left; c <= m_range.right; ++c) m_sheet.setColumnStyle(c, f);
        return *this;
    }
    if (m_range.left == 1 && m_range.right == MaxCols) {
        for (int r = m_range.top; r <= m_range.bottom; ++r) {
            // Unlike a column, a row carries its style in its own record, so rows not yet stored
            // are created here.
            if (r > int(sd->rows.size())) sd->rows.resize(r);
            RowRec& row = sd->rows[r - 1];
            Style s = wb->styles[row.hasStyle ? row.style : 0];
            f(s);
            row.style = wb->styleId(s);
            row.hasStyle = true;
            for (auto& c : row.cells) { Style cs = wb->styles[c.style]; f(cs); c.style = wb->styleId(cs); }
        }
        return *this;
    }
    // Every cell in the range gets a record below, so the size is limited. The product is taken in
    // 64 bits, because rows times columns can exceed an int.
    if (std::int64_t(m_range.rows()) * m_range.cols() > 50'000'000)
        throw Error(QStringLiteral("Opseg %1 je prevelik za oblikovanje").arg(m_range.toA1()));
    // The change runs once for each distinct style and its result is reused, so a large uniform
    // range costs one style lookup. It must therefore depend on the given style alone and not on
    // which cell it is.
    std::unordered_map<std::uint32_t, std::uint32_t> memo;   // old style -> new style
    auto restyle = [&](std::uint32_t id) {
        auto it = memo.find(id);
        if (it != memo.end()) return it->second;
        Style s = wb->styles[id];
        f(s);
        const std::uint32_t nid = wb->styleId(s);
        memo.emplace(id, nid);
        return nid;
    };
    for (int r = m_range.top; r <= m_range.bottom; ++r)
        for (int c = m_range.left; c <= m_range.right; ++c) {
            CellRec& rec = cellFor(wb, sd, r, c);
            rec.style = restyle(rec.style);
        }
    return *this;
}

// Each of these setters changes one aspect through apply and leaves the rest of a cell's style
// alone, except style(), which replaces it entirely. They return the object, so calls can be
// chained.
RangeFormat& RangeFormat::numberFormat(const QString& code) { return apply([&](Style& s) { s.numberFormat = code.isEmpty() ? QStringLiteral("General") : code; }); }
RangeFormat& RangeFormat::fontName(const QString& name) { return apply([&](Style& s) { s.font.name = name; s.font.scheme.clear(); }); }
RangeFormat& RangeFormat::fontSize(double pt) { return apply([&](Style& s) { s.font.size = pt; }); }
RangeFormat& RangeFormat::bold(bool on) { return apply([&](Style& s) { s.font.bold = on; }); }
RangeFormat& RangeFormat::italic(bool on) { return apply([&](Style& s) { s.font.italic = on; }); }
RangeFormat& RangeFormat::underline(bool on) { return apply([&](Style& s) { s.font.underline = on; }); }
RangeFormat& RangeFormat::fontColor(std::uint32_t rgb) { return apply([&](Style& s) { s.font.color = Color::rgb(rgb); }); }
RangeFormat& RangeFormat::fill(std::uint32_t rgb) { return apply([&](Style& s) { s.fill = Fill::solid(rgb); }); }
RangeFormat& RangeFormat::noFill() { return apply([&](Style& s) { s.fill = Fill{}; }); }
RangeFormat& RangeFormat::horizontal(HAlign a) { return apply([&](Style& s) { s.alignment.horizontal = a; }); }
RangeFormat& RangeFormat::vertical(VAlign a) { return apply([&](Style& s) { s.alignment.vertical = a; }); }
RangeFormat& RangeFormat::wrap(bool on) { return apply([&](Style& s) { s.alignment.wrap = on; }); }
RangeFormat& RangeFormat::style(const Style& st) { return apply([&](Style& s) { s = st; }); }

RangeFormat& RangeFormat::border(Edge edge, LineStyle ls, Color color)
{
    const BorderLine line{ls, color};
    const Range r = m_range;
    auto sub = [&](Range part, auto set) {
        // The inside edges of a range one column wide or one row high give an empty part, which is
        // skipped.
        if (part.top > part.bottom || part.left > part.right) return;
        RangeFormat(m_sheet, part).apply([&](Style& s) { set(s.border); });
    };
    switch (edge) {
    case Edge::Left: sub({r.top, r.left, r.bottom, r.left}, [&](Border& b) { b.left = line; }); break;
    case Edge::Right: sub({r.top, r.right, r.bottom, r.right}, [&](Border& b) { b.right = line; }); break;
    case Edge::Top: sub({r.top, r.left, r.top, r.right}, [&](Border& b) { b.top = line; }); break;
    case Edge::Bottom: sub({r.bottom, r.left, r.bottom, r.right}, [&](Border& b) { b.bottom = line; }); break;
    // A line between two cells is set on both of them. For B2:D4, columns B and C get it on the
    // right and C and D on the left; the outer edges stay as they were.
    case Edge::InsideVertical:
        sub({r.top, r.left, r.bottom, r.right - 1}, [&](Border& b) { b.right = line; });
        sub({r.top, r.left + 1, r.bottom, r.right}, [&](Border& b) { b.left = line; });
        break;
    case Edge::InsideHorizontal:
        sub({r.top, r.left, r.bottom - 1, r.right}, [&](Border& b) { b.bottom = line; });
        sub({r.top + 1, r.left, r.bottom, r.right}, [&](Border& b) { b.top = line; });
        break;
    case Edge::Each: sub(r, [&](Border& b) { b.left = b.right = b.top = b.bottom = line; }); break;
    }
    return *this;
}

// ---------------------------------------------------------------- Workbook

Workbook::Workbook() : d(std::make_unique<WorkbookData>())
{
    // A workbook has at least one sheet from the start, and removeSheet refuses to take the last.
    addSheet(QStringLiteral("Sheet1"));
}

// Sheets hold a plain pointer to the WorkbookData. It lives on the heap behind d, so moving the
// Workbook leaves its address and those pointers valid.
Workbook::Workbook(Workbook&&) noexcept = default;
Workbook& Workbook::operator=(Workbook&&) noexcept = default;
Workbook::~Workbook() = default;

Workbook Workbook::openTemplate(const QString& path)
{
    Workbook wb = open(path);
    // With this flag checkNotTemplate refuses the path the workbook was read from.
    wb.d->isTemplate = true;
    return wb;
}

QString Workbook::sourcePath() const { return d->sourcePath; }
int Workbook::sheetCount() const { return int(d->sheets.size()); }

Sheet& Workbook::sheet(int index)
{
    if (index < 1 || index > sheetCount())
        throw Error(QStringLiteral("Radna sveska nema list %1 (ima %2)").arg(index).arg(sheetCount()));
    // Sheets are held by pointer, so a reference to one survives adding, copying or removing
    // others.
    return *d->sheets[index - 1];
}

const Sheet& Workbook::sheet(int index) const { return const_cast<Workbook*>(this)->sheet(index); }

Sheet* Workbook::sheet(const QString& name)
{
    for (auto& s : d->sheets)
        if (s->d->name.compare(name, Qt::CaseInsensitive) == 0) return s.get();
    return nullptr;
}

// Inserts behind sheet number after, or at the end for 0. Name and position are checked before
// anything changes, so a refused call leaves the workbook as it was.
Sheet& Workbook::addSheet(const QString& name, int after)
{
    QString n = name;
    if (n.isEmpty()) {
        // Starts above the current count and goes on while the name is taken: with two sheets, one
        // of them called "Sheet3", the new one is "Sheet4".
        int i = sheetCount() + 1;
        while (sheet(QStringLiteral("Sheet%1").arg(i))) ++i;
        n = QStringLiteral("Sheet%1").arg(i);
    }
    d->checkName(n, nullptr);
    if (after < 0 || after > sheetCount()) throw Error(QStringLiteral("Radna sveska nema list %1").arg(after));
    auto s = std::unique_ptr<Sheet>(new Sheet(d.get()));
    s->d->name = n;
    Sheet& ref = *s;
    d->sheets.insert(after == 0 ? d->sheets.end() : d->sheets.begin() + after, std::move(s));
    // Names that belong to a sheet follow it when sheets before it move up.
    if (d->workbookXml && after != 0) {
        // localSheetId counts from 0 and the new sheet lands at index after. With after = 1, id 0
        // stays and id 1 becomes 2. The active sheet, also counted from 0, moves by the same rule.
        for (auto dn : d->workbookXml->child("workbook").child("definedNames").children("definedName"))
            if (auto a = dn.attribute("localSheetId"); a && a.as_int() >= after) a.set_value(a.as_int() + 1);
    }
    if (after != 0 && d->active >= after) ++d->active;
    return ref;
}

Sheet& Workbook::copySheet(int index, int after, const QString& name)
{
    const Sheet& src = sheet(index);
    QString n = name;
    if (n.isEmpty()) {
        // Cutting to 24 characters leaves 7 of the 31 allowed, enough for a suffix up to "
        // (9999)".
        const QString base = src.d->name.left(24);
        for (int i = 2; n.isEmpty() || sheet(n); ++i) n = QStringLiteral("%1 (%2)").arg(base).arg(i);
    }
    Sheet& s = addSheet(n, after);
    SheetData& to = *s.d;
    const SheetData& from = *src.d;
    // The records can be copied directly, since both sheets use the same pool and style table.
    // partName is not copied, so the new sheet does not claim the original's part.
    to.rows = from.rows;
    to.cols = from.cols;
    to.merges = from.merges;
    to.rowBreaks = from.rowBreaks;
    if (from.xml) {
        to.xml = std::make_unique<pugi::xml_document>();
        to.xml->reset(*from.xml);
        // The copy is not selected with the original, and shares no drawing or comments.
        for (auto view : to.xml->child("worksheet").child("sheetViews").children("sheetView"))
            view.remove_attribute("tabSelected");
        auto ws = to.xml->child("worksheet");
        for (const char* n2 : {"drawing", "legacyDrawing", "legacyDrawingHF", "picture", "oleObjects", "controls", "tableParts"})
            while (auto e = ws.child(n2)) ws.remove_child(e);
        // This attribute names a relationship, and below all but the hyperlinks are removed.
        if (auto ps = ws.child("pageSetup")) ps.remove_attribute("r:id");
        // Of its relationships only the links go with it; the parts the others name stay the original's.
        if (from.rels) {
            to.rels = std::make_unique<pugi::xml_document>();
            to.rels->reset(*from.rels);
            auto root = to.rels->child("Relationships");
            for (auto r = root.first_child(); r;) {
                // The next node is fetched before the removal, after which r could no longer lead
                // to it.
                auto next = r.next_sibling();
                if (!std::string_view(r.attribute("Type").as_string()).ends_with("/hyperlink")) root.remove_child(r);
                r = next;
            }
        }
    }
    // Print titles and areas of the sheet go with the copy.
    if (d->workbookXml) {
        auto names = d->workbookXml->child("workbook").child("definedNames");
        // Both positions are read after the insertion, which may have moved the original: copying
        // sheet 2 to behind sheet 1 makes the original number 3.
        const int at = s.index() - 1;
        const int srcNow = src.index() - 1;
        // Collected first, so that appending copies to the same parent does not disturb the walk.
        std::vector<pugi::xml_node> add;
        for (auto dn : names.children("definedName"))
            if (auto a = dn.attribute("localSheetId"); a && a.as_int() == srcNow) add.push_back(dn);
        // Inside a quoted sheet name an apostrophe is written twice. Both the quoted and the bare
        // form of the old name are replaced, so Sheet1!$A$1 becomes 'Sheet1 (2)'!$A$1.
        const QString newRef = u'\'' + QString(n).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'!");
        const QString oldQuoted = u'\'' + QString(from.name).replace(u'\'', QStringLiteral("''")) + QStringLiteral("'!");
        for (auto dn : add) {
            auto copy = names.append_copy(dn);
            copy.attribute("localSheetId").set_value(at);
            QString text = QString::fromUtf8(dn.text().get());
            text.replace(oldQuoted, newRef);
            text.replace(from.name + u'!', newRef);
            copy.text().set(text.toUtf8().constData());
        }
    }
    return s;
}

void Workbook::removeSheet(int index)
{
    // Called only for its range check, which throws before anything is removed.
    sheet(index);
    if (sheetCount() == 1) throw Error(QStringLiteral("Radna sveska mora imati bar jedan list"));
    d->sheets.erase(d->sheets.begin() + (index - 1));
    // With sheets A, B, C and C active (2), removing A gives 1, still C. Removing the active sheet
    // itself leaves the number, which then means the next sheet, or the new last one after the
    // clamp.
    if (index - 1 < d->active) --d->active;
    d->active = std::clamp(d->active, 0, sheetCount() - 1);
    if (d->workbookXml) {
        auto names = d->workbookXml->child("workbook").child("definedNames");
        std::vector<pugi::xml_node> drop;
        for (auto dn : names.children("definedName")) {
            auto a = dn.attribute("localSheetId");
            if (!a) continue;
            // Names bound to the removed sheet go with it, and those of later sheets move down by
            // one. Names without the attribute belong to the whole workbook and stay.
            if (a.as_int() == index - 1) drop.push_back(dn);
            else if (a.as_int() > index - 1) a.set_value(a.as_int() - 1);
        }
        for (auto dn : drop) names.remove_child(dn);
    }
}

int Workbook::activeSheet() const { return d->active + 1; }
void Workbook::setActiveSheet(int index) { sheet(index); d->active = index - 1; }

int Workbook::replaceText(const QString& from, const QString& to)
{
    int n = 0;
    for (auto& s : d->sheets) n += s->replaceText(from, to);
    return n;
}

std::size_t Workbook::memoryUsage() const
{
    // An estimate from the capacities of the pool, styles, rows and cells. The kept XML, the file
    // parts, names and merges are not counted.
    std::size_t bytes = sizeof(WorkbookData) + d->strings.memoryUsage() + d->styles.capacity() * sizeof(Style);
    for (const auto& s : d->sheets) {
        bytes += sizeof(Sheet) + sizeof(SheetData) + s->d->rows.capacity() * sizeof(RowRec);
        for (const auto& r : s->d->rows) bytes += r.cells.capacity() * sizeof(CellRec);
    }
    return bytes;
}

} // namespace workbook
