/*
 * Converts between cell addresses as text and row and column numbers counted from 1, and rewrites
 * the references inside formulas. Small readers for a column and a row part are shared by address
 * parsing and by the formula scanner. The formula functions copy everything that is not a
 * reference unchanged, quoted texts included. References that leave the sheet become #REF! when a
 * formula is shifted, but raise an Error when it is converted from R1C1.
 */
#include "platform/workbook/Address.h"

namespace workbook {

namespace {

bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
// Any character above 127 counts as part of a name, so letters like Š before "A1" keep it from
// being taken for a cell.
bool isNameChar(QChar c) { return isLetter(c) || isDigit(c) || c == u'_' || c == u'.' || c.unicode() > 127; }

// Reads an optional '$', then letters or digits; returns the count consumed (0 if none).
struct Part { bool absolute = false; int value = 0; int length = 0; };

// Reads at most three letters after an optional '$'. The length includes the '$', and a length of
// 0 means no column, also when the letters lie beyond MaxCols.
Part readColumn(QStringView s, int i)
{
    Part p;
    int j = i;
    if (j < s.size() && s[j] == u'$') { p.absolute = true; ++j; }
    const int start = j;
    while (j < s.size() && isLetter(s[j]) && j - start < 3) ++j;
    if (j == start) return {};
    p.value = columnIndex(s.mid(start, j - start));
    if (p.value == 0) return {};
    p.length = j - i;
    return p;
}

// Same contract as readColumn(). Stopping after eight digits keeps the number small; row 0 and
// rows beyond MaxRows count as no row.
Part readRow(QStringView s, int i)
{
    Part p;
    int j = i;
    if (j < s.size() && s[j] == u'$') { p.absolute = true; ++j; }
    const int start = j;
    qint64 v = 0;
    while (j < s.size() && isDigit(s[j]) && j - start < 8) { v = v * 10 + (s[j].unicode() - '0'); ++j; }
    if (j == start || v < 1 || v > MaxRows) return {};
    p.value = int(v);
    p.length = j - i;
    return p;
}

// Copies a quoted text ("..." or '...') unchanged; returns the index after it.
int copyQuoted(QStringView s, int i, QString& out)
{
    const QChar q = s[i];
    int j = i + 1;
    while (j < s.size()) {
        if (s[j] == q) {
            // A doubled quote is an escaped one and does not end the text. A text without a
            // closing quote runs to the end of the formula.
            if (j + 1 < s.size() && s[j + 1] == q) { j += 2; continue; }
            ++j;
            break;
        }
        ++j;
    }
    out += s.mid(i, j - i);
    return j;
}

} // namespace

// Base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28. Returns 0 for anything that is
// not a column.
int columnIndex(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 3) return 0;
    int v = 0;
    for (QChar c : letters) {
        if (!isLetter(c)) return 0;
        v = v * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return v <= MaxCols ? v : 0;
}

QString columnName(int col)
{
    QString s;
    while (col > 0) {
        // Subtracting 1 makes up for the missing zero digit: 28 gives B, then 27 / 26 = 1 gives A,
        // so "AB"; 26 gives Z and stops.
        const int m = (col - 1) % 26;
        s.prepend(QChar(u'A' + m));
        col = (col - 1) / 26;
    }
    return s;
}

QString toA1(int row, int col) { return columnName(col) + QString::number(row); }

std::optional<CellRef> parseA1(QStringView text)
{
    text = text.trimmed();
    const Part c = readColumn(text, 0);
    if (!c.length) return std::nullopt;
    const Part r = readRow(text, c.length);
    // The two parts must use up the whole text, so "A1x" is refused. Any '$' is accepted and
    // dropped.
    if (!r.length || c.length + r.length != text.size()) return std::nullopt;
    return CellRef{r.value, c.value};
}

Range Range::parse(QStringView text)
{
    const QStringView t = text.trimmed();
    const qsizetype colon = t.indexOf(u':');
    const QStringView a = colon < 0 ? t : t.left(colon);
    const QStringView b = colon < 0 ? t : t.mid(colon + 1);
    Range r;
    if (auto p = parseA1(a)) {
        auto q = parseA1(b);
        // Once the first corner is a cell the second must be one too; "A1:C" is an error.
        if (!q) throw Error(QStringLiteral("Neispravan opseg \"%1\"").arg(text));
        // Corners may come in any order: "C5:A2" becomes rows 2 to 5, columns 1 to 3.
        r = {std::min(p->row, q->row), std::min(p->col, q->col), std::max(p->row, q->row), std::max(p->col, q->col)};
        return r;
    }
    if (colon >= 0) {
        // Whole columns "A:C" or whole rows "3:5".
        const Part ca = readColumn(a, 0), cb = readColumn(b, 0);
        // The lengths are also checked against 0, since an empty side, as in ":", would otherwise
        // match its own size of 0.
        if (ca.length == a.size() && cb.length == b.size() && ca.length && cb.length)
            return {1, std::min(ca.value, cb.value), MaxRows, std::max(ca.value, cb.value)};
        const Part ra = readRow(a, 0), rb = readRow(b, 0);
        if (ra.length == a.size() && rb.length == b.size() && ra.length && rb.length)
            return {std::min(ra.value, rb.value), 1, std::max(ra.value, rb.value), MaxCols};
    }
    throw Error(QStringLiteral("Neispravan opseg \"%1\"").arg(text));
}

QString Range::toA1() const
{
    if (isSingleCell()) return workbook::toA1(top, left);
    // Columns are tested before rows, so a range over the whole sheet is written as columns.
    if (top == 1 && bottom == MaxRows) return columnName(left) + u':' + columnName(right);
    if (left == 1 && right == MaxCols) return QString::number(top) + u':' + QString::number(bottom);
    return workbook::toA1(top, left) + u':' + workbook::toA1(bottom, right);
}

// row and col are the cell that holds the formula. At row 5, column 3, "R[-1]C" becomes "C4" and
// "R2C3" becomes "$C$2".
QString r1c1ToA1(QStringView f, int row, int col)
{
    QString out;
    out.reserve(f.size() + 8);
    int i = 0;
    // Reads what follows R or C: "[n]" is an offset, bare digits are an absolute number, and
    // nothing at all means offset 0. False means malformed brackets, and j is then left where it
    // was.
    auto readOffset = [&](int& j, bool& relative, int& value) {
        relative = true;
        value = 0;
        if (j < f.size() && f[j] == u'[') {
            int k = j + 1;
            bool neg = false;
            if (k < f.size() && (f[k] == u'-' || f[k] == u'+')) { neg = f[k] == u'-'; ++k; }
            const int start = k;
            while (k < f.size() && isDigit(f[k])) { value = value * 10 + (f[k].unicode() - '0'); ++k; }
            if (k == start || k >= f.size() || f[k] != u']') return false;
            if (neg) value = -value;
            j = k + 1;
        } else if (j < f.size() && isDigit(f[j])) {
            relative = false;
            while (j < f.size() && isDigit(f[j])) { value = value * 10 + (f[j].unicode() - '0'); ++j; }
        }
        return true;
    };
    while (i < f.size()) {
        const QChar ch = f[i];
        if (ch == u'"' || ch == u'\'') { i = copyQuoted(f, i, out); continue; }
        if (ch == u'R' && (i == 0 || !isNameChar(f[i - 1]))) {
            int j = i + 1;
            bool rRel, cRel;
            int rv, cv;
            if (readOffset(j, rRel, rv) && j < f.size() && f[j] == u'C') {
                ++j;
                // A name character or '(' straight after means this is a longer name or a
                // function, which is copied as it stands.
                if (readOffset(j, cRel, cv) && (j >= f.size() || (!isNameChar(f[j]) && f[j] != u'('))) {
                    const int r = rRel ? row + rv : rv;
                    const int c = cRel ? col + cv : cv;
                    if (r < 1 || r > MaxRows || c < 1 || c > MaxCols)
                        throw Error(QStringLiteral("Referenca izvan lista u formuli \"%1\"").arg(f));
                    out += (cRel ? QString() : QStringLiteral("$")) + columnName(c)
                         + (rRel ? QString() : QStringLiteral("$")) + QString::number(r);
                    i = j;
                    continue;
                }
            }
        }
        // Copy a whole name at once so that a reference is only found at a name's start.
        if (isNameChar(ch)) {
            int j = i;
            while (j < f.size() && isNameChar(f[j])) ++j;
            out += f.mid(i, j - i);
            i = j;
            continue;
        }
        out += ch;
        ++i;
    }
    return out;
}

namespace {

// The A1 references of a formula, outside quoted texts; a name that only looks like a
// reference because a parenthesis follows (LOG10() is no cell.
struct Ref { int start = 0, end = 0; Part c, r; bool otherSheet = false; };

// The result is in text order without overlaps, which the callers rely on when they copy the text
// between references.
std::vector<Ref> findRefs(QStringView f)
{
    std::vector<Ref> refs;
    int i = 0;
    QString skip;
    while (i < f.size()) {
        const QChar ch = f[i];
        if (ch == u'"' || ch == u'\'') { skip.clear(); i = copyQuoted(f, i, skip); continue; }
        if ((isLetter(ch) || ch == u'$') && (i == 0 || !isNameChar(f[i - 1]) || f[i - 1] == u'$')) {
            const Part c = readColumn(f, i);
            if (c.length) {
                const Part r = readRow(f, i + c.length);
                const int end = i + c.length + r.length;
                if (r.length && (end >= f.size() || (!isNameChar(f[end]) && f[end] != u'('))) {
                    // Only the corner directly after '!' gets the flag; in "X!A1:B2" the second
                    // corner has none.
                    refs.push_back({i, end, c, r, i > 0 && f[i - 1] == u'!'});
                    i = end;
                    continue;
                }
            }
        }
        // Skips the rest of the name, so that the "A1" in "TAX_A1" is not found.
        if (isNameChar(ch)) {
            while (i < f.size() && isNameChar(f[i])) ++i;
            continue;
        }
        ++i;
    }
    return refs;
}

QString refText(const Part& c, int col, const Part& r, int row)
{
    return (c.absolute ? QStringLiteral("$") : QString()) + columnName(col) + (r.absolute ? QStringLiteral("$") : QString()) + QString::number(row);
}

} // namespace

// Moves the parts without '$' only: one row down and one column right turns "A1+$B$2+C$3" into
// "B2+$B$2+D$3".
QString shiftFormula(QStringView f, int dRows, int dCols)
{
    if (dRows == 0 && dCols == 0) return f.toString();
    QString out;
    int at = 0;
    for (const Ref& ref : findRefs(f)) {
        out += f.mid(at, ref.start - at);
        const int nc = ref.c.absolute ? ref.c.value : ref.c.value + dCols;
        const int nr = ref.r.absolute ? ref.r.value : ref.r.value + dRows;
        out += nc < 1 || nc > MaxCols || nr < 1 || nr > MaxRows ? QStringLiteral("#REF!") : refText(ref.c, nc, ref.r, nr);
        at = ref.end;
    }
    out += f.mid(at);
    return out;
}

// Adjusts references to the sheet that lost the rows first to last. Unlike in shiftFormula(), a
// '$' does not hold a row still, because the cell itself has moved.
QString formulaAfterRowsDeleted(QStringView f, int first, int count)
{
    const int last = first + count - 1;
    const std::vector<Ref> refs = findRefs(f);
    QString out;
    int at = 0;
    for (std::size_t k = 0; k < refs.size(); ++k) {
        const Ref& a = refs[k];
        // Two references joined by ':' are treated as one range. Both are consumed together, and
        // the sheet flag of the first covers the second.
        const bool range = k + 1 < refs.size() && refs[k + 1].start == a.end + 1 && f[a.end] == u':';
        const Ref& b = range ? refs[k + 1] : a;
        out += f.mid(at, a.start - at);
        at = b.end;
        if (range) ++k;
        if (a.otherSheet) { out += f.mid(a.start, b.end - a.start); continue; }
        const int top = std::min(a.r.value, b.r.value), bottom = std::max(a.r.value, b.r.value);
        if (bottom < first) { out += f.mid(a.start, b.end - a.start); continue; }
        if (top >= first && bottom <= last) { out += QStringLiteral("#REF!"); continue; }
        // With rows 3 and 4 deleted, A6 becomes A4, A2:A8 becomes A2:A6 and A4:A8 becomes A3:A6,
        // as its top falls on the first row that moved up.
        const int nt = top < first ? top : (top > last ? top - count : first);
        // A bottom inside the deleted rows ends just above them: A2:A4 becomes A2:A2. Here top is
        // less than first, so the result is never row 0.
        const int nb = bottom > last ? bottom - count : first - 1;
        if (!range) { out += refText(a.c, a.c.value, a.r, nt); continue; }
        out += refText(a.c, a.c.value, a.r, nt) + u':' + refText(b.c, b.c.value, b.r, nb);
    }
    out += f.mid(at);
    return out;
}

} // namespace workbook
