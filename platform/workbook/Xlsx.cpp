// xlsx: the zip package read with libzip, its parts with pugixml, the cells of a sheet with a
// scanner of their own (a DOM of a million cells would cost more than the cells). What the
// model does not hold stays in the kept parts and is written back as it was read.
#include "platform/core/Encoding.h"
#include "platform/workbook/Internal.h"
#include "platform/workbook/ZipLibrary.h"
#include "platform/core/Locale.h"
#include <libdeflate.h>
#include <charconv>
#include <ctime>
#include <cmath>
#include <set>
#include <cstdio>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace workbook {

namespace {

// A part from this size on is deflated at the fastest level, a smaller one at the usual one
// (below it the usual level costs less than a millisecond).
constexpr std::size_t kFastDeflateFrom = 64 << 10;
// These are libdeflate compression levels, chosen in deflatePart by the size of the part before
// compression.
constexpr int kFastLevel = 1, kUsualLevel = 6;
// The relationship types below are compared as whole strings in read and write, and the content
// types in write. A part is thus recognised by the exact spelling of its type, not by its name or
// place in the package.
constexpr const char* NsMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* NsRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* RelWorksheet = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
constexpr const char* RelStyles = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
constexpr const char* RelStrings = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings";
constexpr const char* RelCalcChain = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain";
constexpr const char* RelHyperlink = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
constexpr const char* CtSheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* CtStrings = "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* CtStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// Character width of the default font's digits and the padding the spreadsheet adds,
// to turn a width in characters into the file's width and back.
constexpr double WidthPadding = 0.7109375;   // (5 px / 7 px per digit), in 1/256 steps

// Each row is a part name and its text. write() copies all rows into a workbook that was not read
// from a file, and read() takes the row at index 6, xl/styles.xml, for a file without a styles
// relationship, so the order of the rows matters. The styles hold exactly one xf in cellXfs, which
// is why write() sets fileXfCount to 1 for a new workbook. No sheet or shared strings part is
// listed, since write() builds those itself.
const char* const BaseParts[][2] = {
    {"[Content_Types].xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/></Types>)"},
    {"_rels/.rels",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties" Target="docProps/app.xml"/></Relationships>)"},
    {"docProps/app.xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties"><Application>Velmora Rulendo 3</Application></Properties>)"},
    {"docProps/core.xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:creator>Velmora Rulendo 3</dc:creator></cp:coreProperties>)"},
    {"xl/workbook.xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><bookViews><workbookView/></bookViews><sheets/><calcPr calcId="0" fullCalcOnLoad="1"/></workbook>)"},
    {"xl/_rels/workbook.xml.rels",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>)"},
    {"xl/styles.xml",
     R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs><cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles></styleSheet>)"},
};

// Gives the fixed codes of the built-in number format ids, and nullptr for an id that has none
// here. Ids 14 and 22 are left out because formatOfId builds them from the locale. The table is
// used both ways: formatOfId turns an id into a code, and formatId tries the ids upwards to find
// one for a code.
const char* builtinFormat(int id)
{
    switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ?\?/??";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mmss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return nullptr;
    }
}

// A code defined in the file wins over the built-in one of the same id, so the lookup in the map
// comes first. An id known to neither shows as General and does not fail the reading.
QString formatOfId(int id, const std::map<int, QString>& custom)
{
    auto it = custom.find(id);
    if (it != custom.end()) return it->second;
    if (id == 14) return localeDateFormat();                         // the system's short date
    if (id == 22) return localeDateFormat() + QStringLiteral(" h:mm");
    if (const char* f = builtinFormat(id)) return QString::fromLatin1(f);
    return QStringLiteral("General");
}

// ---------------------------------------------------------------- zip

struct Zip {
    // The table of calls is bound before a package is opened, because the destructor needs it.
    // Discarding closes the package without writing, on a normal return as well as when an
    // exception leaves readZip.
    const ZipCalls& calls = zipCalls();
    zip_t* z = nullptr;
    ~Zip() { if (z) calls.zip_discard(z); }
};

// What reading a workbook may take, set from the file's own size: a small file
// never needs gigabytes. Charged with the inflated parts, the parsed XML, the
// rows and the cells; beyond the limit the file is refused, by name.
class ReadBudget {
public:
    // For example, a file of 1 MB may be charged 32 + 64 * 1 = 96 MB in all, and an empty one 32
    // MB.
    static constexpr std::uint64_t Base = 32ull << 20;   // any file may take this much
    static constexpr std::uint64_t PerByte = 64;         // and this much for every byte it has
    // A negative size counts as zero, so the conversion to unsigned cannot turn it into a huge
    // limit. The initialiser of m_limit reads m_fileSize, so m_fileSize must stay declared before
    // it.
    ReadBudget(const QString& path, qint64 fileSize)
        : m_path(path), m_fileSize(std::uint64_t(std::max<qint64>(fileSize, 0))), m_limit(Base + PerByte * m_fileSize) {}
    // Charges add up over the whole reading and are not given back when a buffer is freed, so the
    // limit holds for the sum of what was taken and not for the memory in use at one moment.
    void charge(std::uint64_t bytes)
    {
        m_used += bytes;
        if (m_used > m_limit) refuse();
    }
    // A parsed part: its text and a node for every tag.
    void chargeXml(const std::string& text)
    {
        // Closing tags are counted too, which makes the estimate err on the high side: "<a></a>"
        // is charged 7 + 2 * 64 = 135 bytes.
        charge(text.size() + 64 * std::uint64_t(std::count(text.begin(), text.end(), '<')));
    }
    // The file size is rounded up to whole kB and the limit down to whole MB. A file of 1500 bytes
    // is reported as 2 kB with a limit of 32 MB.
    [[noreturn]] void refuse() const
    {
        throw Error(QStringLiteral("Radna sveska \"%1\" (%2 kB) bi se raspakovala u više od %3 MB, mnogo više nego što "
                                   "datoteka te veličine može da sadrži; nije učitana.")
                        .arg(m_path).arg((m_fileSize + 1023) / 1024).arg(m_limit >> 20));
    }
private:
    QString m_path;
    std::uint64_t m_fileSize;
    std::uint64_t m_limit;
    std::uint64_t m_used = 0;
};

// Inflates the whole package into memory, keyed by part name. read() later takes out the parts
// that the model replaces, and what remains in the map is written back on save.
std::map<std::string, std::string> readZip(const QString& path, ReadBudget& budget)
{
    int err = 0;
    Zip zip;
    const ZipCalls& zc = zip.calls;
    zip.z = zc.zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    // The error code becomes text through a temporary zip_error_t. The text is copied into a
    // QString before zip_error_fini releases what the temporary holds.
    if (!zip.z) {
        zip_error_t ze;
        zc.zip_error_init_with_code(&ze, err);
        const QString why = QString::fromUtf8(zc.zip_error_strerror(&ze));
        zc.zip_error_fini(&ze);
        throw Error(QStringLiteral("Datoteka \"%1\" nije radna sveska (xlsx): %2").arg(path, why));
    }
    std::map<std::string, std::string> parts;
    const zip_int64_t n = zc.zip_get_num_entries(zip.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // An entry that libzip cannot describe is passed over. If the workbook needs that part,
        // the lookup in read() fails later with the name of the part.
        if (zc.zip_stat_index(zip.z, zip_uint64_t(i), 0, &st) != 0) continue;
        std::string name = st.name;
        // Names ending in a slash are directory entries and hold no data.
        if (!name.empty() && name.back() == '/') continue;
        // The limit is 2 GiB for a single part, checked before the buffer of that size is
        // allocated.
        if (st.size > (zip_uint64_t(1) << 31)) throw Error(QStringLiteral("Deo \"%1\" radne sveske \"%2\" je prevelik").arg(QString::fromStdString(name), path));
        budget.charge(st.size);   // before the part is inflated
        std::string data(st.size, '\0');
        zip_file_t* f = zc.zip_fopen_index(zip.z, zip_uint64_t(i), 0);
        if (!f) throw Error(QStringLiteral("Radna sveska \"%1\" je oštećena").arg(path));
        const zip_int64_t got = zc.zip_fread(f, data.data(), st.size);
        // libzip compares the part's checksum when a read reaches its end, so read once more
        char past;
        // At a proper end the extra read returns 0. A checksum mismatch makes it negative, and a
        // short first read sets -1 here without reading again, so one test below covers both. The
        // file is closed before that test, so that the throw does not skip it.
        const zip_int64_t more = got == zip_int64_t(st.size) ? zc.zip_fread(f, &past, 1) : -1;
        zc.zip_fclose(f);
        if (got != zip_int64_t(st.size) || more != 0) throw Error(QStringLiteral("Radna sveska \"%1\" je oštećena").arg(path));
        // emplace does not replace, so when two entries share a name the first one in the package
        // is kept.
        parts.emplace(std::move(name), std::move(data));
    }
    return parts;
}

// ---------------------------------------------------------------- XML helpers

std::unique_ptr<pugi::xml_document> parseXml(const std::string& text, const std::string& part)
{
    auto doc = std::make_unique<pugi::xml_document>();
    // parse_default drops text made of white space alone. The added flag keeps it when it is the
    // sole content of an element, so a shared string such as "<t> </t>" keeps its space.
    // load_buffer works on its own copy, so the caller may change or free the text afterwards.
    const auto r = doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!r) throw Error(QStringLiteral("Deo \"%1\" radne sveske nije ispravan XML: %2").arg(QString::fromStdString(part), QString::fromUtf8(r.description())));
    return doc;
}

std::string toString(const pugi::xml_document& doc)
{
    struct W : pugi::xml_writer {
        std::string s;
        void write(const void* data, size_t size) override { s.append(static_cast<const char*>(data), size); }
    } w;
    // The raw format adds no indentation, which would otherwise put new white space between the
    // elements of a kept part. The parsing above does not keep the XML declaration, and save
    // writes a default one in its place.
    doc.save(w, "", pugi::format_raw, pugi::encoding_utf8);
    // The string is a member of a local object, which a plain return would copy. The move spares
    // that copy, which matters for large parts.
    return std::move(w.s);
}

// "xl/worksheets/sheet1.xml" for target "worksheets/sheet1.xml" of "xl/workbook.xml".
std::string resolveTarget(const std::string& base, const std::string& target)
{
    // A target with a leading slash counts from the root of the package. Part names in the map
    // have no leading slash, so it is cut off.
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::string dir = base.substr(0, base.rfind('/') + 1);
    std::string t = target;
    // Each "../" drops one directory. For base "xl/worksheets/sheet1.xml" and target
    // "../drawings/d1.xml", the directory goes from "xl/worksheets/" to "xl/", and the result is
    // "xl/drawings/d1.xml". Steps above the root leave the directory empty.
    while (t.rfind("../", 0) == 0) {
        t = t.substr(3);
        if (!dir.empty()) dir.pop_back();
        dir = dir.substr(0, dir.rfind('/') + 1);
    }
    return dir + t;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For a name without a slash rfind returns
// npos, npos + 1 wraps to 0, and the result is "_rels/" followed by the name and ".rels".
std::string relsPartOf(const std::string& part)
{
    const auto slash = part.rfind('/');
    return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

// Appends to out without clearing it. Quotes and line feeds need escaping only in an attribute
// value, where a quote would end the value and a parser would turn a raw line feed into a space.
void appendEscaped(std::string& out, std::string_view s, bool attribute = false)
{
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': if (attribute) out += "&quot;"; else out += ch; break;
        case '\n': if (attribute) out += "&#10;"; else out += ch; break;
        case '\t': case '\r': out += ch; break;
        // The test uses the unsigned copy of the byte. As a signed char, the bytes of a UTF-8
        // sequence would be negative and would be taken for control characters. A byte 0x01 is
        // written as "_x0001_", seven characters that fit the buffer with their terminator.
        default:
            // Control characters are not allowed in XML 1.0; the spreadsheet's own escape keeps them.
            if (c < 0x20) { char buf[12]; std::snprintf(buf, sizeof buf, "_x%04X_", c); out += buf; }
            else out += ch;
        }
    }
}

// The longest 64-bit number takes 20 characters with its sign, so to_chars cannot run out of room
// here.
void appendInt(std::string& out, long long v)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// to_chars gives the shortest text that reads back as the same double, with a point as decimal
// sign whatever the locale is. A printf call could write a comma here and spoil the XML.
void appendDouble(std::string& out, double v)
{
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// Decodes the XML escapes of a text as the scanner finds it.
void decodeXml(std::string_view s, std::string& out)
{
    // The result replaces what out held, so a caller can reuse one buffer. The input must
    // therefore not be a view into out.
    out.clear();
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') { out += s[i]; continue; }
        const auto semi = s.find(';', i);
        // An ampersand without a semicolon after it is kept as it stands. An entity with an
        // unknown name is likewise copied whole in the last branch, so no text is lost.
        if (semi == std::string_view::npos) { out += s[i]; continue; }
        const std::string_view e = s.substr(i + 1, semi - i - 1);
        if (e == "amp") out += '&';
        else if (e == "lt") out += '<';
        else if (e == "gt") out += '>';
        else if (e == "quot") out += '"';
        else if (e == "apos") out += '\'';
        else if (!e.empty() && e[0] == '#') {
            unsigned long cp = 0;
            // The digits start after "#x" for a hexadecimal reference and after "#" for a decimal
            // one, which explains the offsets 2 and 1.
            const bool hex = e.size() > 1 && (e[1] == 'x' || e[1] == 'X');
            std::from_chars(e.data() + (hex ? 2 : 1), e.data() + e.size(), cp, hex ? 16 : 10);
            // The code point is written as one to four bytes of UTF-8. For "&#x10D;" the value
            // 0x10D lies below 0x800 and gives 0xC0 | 4 = 0xC4 and 0x80 | 0x0D = 0x8D.
            if (cp < 0x80) out += char(cp);
            else if (cp < 0x800) { out += char(0xC0 | (cp >> 6)); out += char(0x80 | (cp & 0x3F)); }
            else if (cp < 0x10000) { out += char(0xE0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
            else { out += char(0xF0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3F)); out += char(0x80 | ((cp >> 6) & 0x3F)); out += char(0x80 | (cp & 0x3F)); }
        } else { out.append(s.substr(i, semi - i + 1)); }
        // Continues on the semicolon, which the increment of the loop then passes.
        i = semi;
    }
}

// The spreadsheet's escape of characters XML cannot hold: "_x000D_".
std::string decodeXEscapes(std::string s)
{
    // Text without the marker is returned untouched, which spares the copy for ordinary strings.
    if (s.find("_x") == std::string::npos) return s;
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The escape is seven characters long: an underscore, an x, four digits and an underscore.
        // The length test keeps the look at s[i + 6] inside the string.
        if (s[i] == '_' && i + 6 < s.size() && s[i + 1] == 'x' && s[i + 6] == '_') {
            unsigned v = 0;
            auto r = std::from_chars(s.data() + i + 2, s.data() + i + 6, v, 16);
            // from_chars stops at the first character that is not a hexadecimal digit. Requiring
            // it to reach the second underscore means that all four were digits, so "_x00G0_"
            // stays as it is and only its first underscore is copied before the scan goes on.
            if (r.ptr == s.data() + i + 6) {
                if (v < 0x80) out += char(v);
                else if (v < 0x800) { out += char(0xC0 | (v >> 6)); out += char(0x80 | (v & 0x3F)); }
                else { out += char(0xE0 | (v >> 12)); out += char(0x80 | ((v >> 6) & 0x3F)); out += char(0x80 | (v & 0x3F)); }
                // Six steps here and one by the loop pass the whole escape, so its closing
                // underscore cannot open another one.
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::string textOf(pugi::xml_node si)
{
    // A plain <t>, or the runs of a rich text; phonetic hints are not part of the text.
    std::string s;
    for (auto n : si.children()) {
        const std::string_view name = n.name();
        if (name == "t") s += n.text().get();
        else if (name == "r") s += n.child("t").text().get();
    }
    // The runs are joined before the escapes are decoded, in a single pass over the whole text. An
    // element without any text gives an empty string.
    return decodeXEscapes(std::move(s));
}

// ---------------------------------------------------------------- styles

Color readColor(pugi::xml_node n)
{
    // A missing element, or one with none of the three attributes, keeps the default kind of
    // Color. When several are present, rgb goes before theme and theme before indexed. A missing
    // tint reads as 0, the value for which writeColor writes no attribute.
    Color c;
    if (!n) return c;
    if (auto a = n.attribute("rgb")) { c.kind = Color::Rgb; c.value = std::uint32_t(std::strtoul(a.value(), nullptr, 16)); }
    else if (auto a2 = n.attribute("theme")) { c.kind = Color::Theme; c.value = a2.as_uint(); }
    else if (auto a3 = n.attribute("indexed")) { c.kind = Color::Indexed; c.value = a3.as_uint(); }
    c.tint = n.attribute("tint").as_double();
    return c;
}

void writeColor(pugi::xml_node parent, const char* name, const Color& c)
{
    // An automatic colour is expressed by leaving the element out.
    if (c.kind == Color::Auto) return;
    auto n = parent.append_child(name);
    char buf[16];
    switch (c.kind) {
    // The value is padded to eight hexadecimal digits, alpha first, so 0xFF00 becomes "0000FF00".
    case Color::Rgb: std::snprintf(buf, sizeof buf, "%08X", c.value); n.append_attribute("rgb") = buf; break;
    case Color::Theme: n.append_attribute("theme") = c.value; break;
    case Color::Indexed: n.append_attribute("indexed") = c.value; break;
    case Color::Auto: break;
    }
    if (c.tint != 0) n.append_attribute("tint") = c.tint;
}

bool flag(pugi::xml_node n)
{
    // <b/>, <b val="1"/>, <b val="true"/> are on; <b val="0"/> is off.
    if (!n) return false;
    auto v = n.attribute("val");
    return !v || v.as_bool();
}

// Missing elements fall back to Arial at 10 points, the same font as in the styles of a new
// workbook. Each kind of underline except "none" is read as plainly underlined.
Font readFont(pugi::xml_node n)
{
    Font f;
    f.name = QString::fromUtf8(n.child("name").attribute("val").as_string("Arial"));
    f.size = n.child("sz").attribute("val").as_double(10);
    f.bold = flag(n.child("b"));
    f.italic = flag(n.child("i"));
    f.strike = flag(n.child("strike"));
    f.underline = n.child("u") && std::string_view(n.child("u").attribute("val").as_string("single")) != "none";
    f.color = readColor(n.child("color"));
    f.family = n.child("family").attribute("val").as_int(0);
    // 0 is a valid character set, so -1 stands for a missing one. writeFont leaves out negative
    // values.
    f.charset = n.child("charset").attribute("val").as_int(-1);
    f.scheme = QString::fromUtf8(n.child("scheme").attribute("val").as_string());
    return f;
}

// Used for fonts that the model added. The fonts of the file are not written again from Font, so
// details that Font does not hold, such as a double underline, stay in their own XML.
void writeFont(pugi::xml_node n, const Font& f)
{
    if (f.bold) n.append_child("b");
    if (f.italic) n.append_child("i");
    if (f.strike) n.append_child("strike");
    if (f.underline) n.append_child("u");
    n.append_child("sz").append_attribute("val") = f.size;
    writeColor(n, "color", f.color);
    n.append_child("name").append_attribute("val") = f.name.toUtf8().constData();
    if (f.family) n.append_child("family").append_attribute("val") = f.family;
    if (f.charset >= 0) n.append_child("charset").append_attribute("val") = f.charset;
    if (!f.scheme.isEmpty()) n.append_child("scheme").append_attribute("val") = f.scheme.toUtf8().constData();
}

Fill readFill(pugi::xml_node n)
{
    Fill f;
    auto p = n.child("patternFill");
    if (!p) { f.pattern = QStringLiteral("none"); return f; }     // gradients are kept only in the file's own styles
    f.pattern = QString::fromUtf8(p.attribute("patternType").as_string("none"));
    f.foreground = readColor(p.child("fgColor"));
    f.background = readColor(p.child("bgColor"));
    return f;
}

void writeFill(pugi::xml_node n, const Fill& f)
{
    auto p = n.append_child("patternFill");
    p.append_attribute("patternType") = f.pattern.toUtf8().constData();
    writeColor(p, "fgColor", f.foreground);
    writeColor(p, "bgColor", f.background);
}

// The position of a name is the numeric value of its LineStyle, in reading and in writing. The
// order must follow the enumeration, and a new name also needs a higher bound in the loop of
// readLine. The empty first entry stands for no line and is never looked up by name.
const char* const LineNames[] = {"", "thin", "medium", "dashed", "dotted", "thick", "double", "hair",
                                 "mediumDashed", "dashDot", "mediumDashDot", "dashDotDot", "mediumDashDotDot", "slantDashDot"};

BorderLine readLine(pugi::xml_node n)
{
    // A style name that is missing or not in the table leaves the default style of BorderLine.
    BorderLine l;
    const std::string_view st = n.attribute("style").as_string();
    for (int i = 1; i < 14; ++i)
        if (st == LineNames[i]) l.style = LineStyle(i);
    l.color = readColor(n.child("color"));
    return l;
}

Border readBorder(pugi::xml_node n)
{
    Border b;
    b.left = readLine(n.child("left"));
    b.right = readLine(n.child("right"));
    b.top = readLine(n.child("top"));
    b.bottom = readLine(n.child("bottom"));
    return b;
}

void writeBorder(pugi::xml_node n, const Border& b)
{
    // The elements are written in the order the schema asks for: left, right, top, bottom,
    // diagonal. A side without a line still gets its empty element.
    for (auto [name, line] : {std::pair{"left", &b.left}, {"right", &b.right}, {"top", &b.top}, {"bottom", &b.bottom}}) {
        auto e = n.append_child(name);
        if (line->style != LineStyle::None) {
            e.append_attribute("style") = LineNames[int(line->style)];
            writeColor(e, "color", line->color);
        }
    }
    n.append_child("diagonal");
}

// As with the line names, the position in these tables is the value of HAlign or VAlign. The loop
// bounds 8 and 5 in readAlignment are the lengths of the tables.
const char* const HNames[] = {"general", "left", "center", "right", "fill", "justify", "centerContinuous", "distributed"};
const char* const VNames[] = {"bottom", "top", "center", "justify", "distributed"};

Alignment readAlignment(pugi::xml_node n)
{
    Alignment a;
    if (!n) return a;
    // A missing attribute is replaced by the name at position 0, so it is read as general and, for
    // the vertical one, as bottom. An unknown name keeps the default of Alignment.
    const std::string_view h = n.attribute("horizontal").as_string("general");
    for (int i = 0; i < 8; ++i) if (h == HNames[i]) a.horizontal = HAlign(i);
    const std::string_view v = n.attribute("vertical").as_string("bottom");
    for (int i = 0; i < 5; ++i) if (v == VNames[i]) a.vertical = VAlign(i);
    a.wrap = n.attribute("wrapText").as_bool();
    a.shrink = n.attribute("shrinkToFit").as_bool();
    a.indent = n.attribute("indent").as_int();
    a.rotation = n.attribute("textRotation").as_int();
    return a;
}

// Declared ahead because the members of StyleTable call it, while its definition stands further
// down beside the order of the worksheet elements.
pugi::xml_node childOrInsert(pugi::xml_node parent, const char* name, const std::vector<const char*>& order);

// Builds a style table from styles.xml, and appends to it the styles the model added.
struct StyleTable {
    // A handle into the document passed to the constructor, which must outlive the table. Changes
    // made through it go straight into that document.
    pugi::xml_node root;
    std::map<int, QString> customFormats;
    // The position in each of these three vectors is the id used in the file, so fonts[2] is the
    // font of fontId 2. A new item must go into the document and into its vector together, as idOf
    // does, or the ids drift apart.
    std::vector<Font> fonts;
    std::vector<Fill> fills;
    std::vector<Border> borders;

    // Loads the formats, fonts, fills and borders already in the document, so that read can
    // resolve the ids of an xf and append can reuse what is there.
    explicit StyleTable(pugi::xml_document& doc) : root(doc.child("styleSheet"))
    {
        for (auto nf : root.child("numFmts").children("numFmt"))
            customFormats[nf.attribute("numFmtId").as_int()] = QString::fromUtf8(nf.attribute("formatCode").as_string());
        for (auto n : root.child("fonts").children("font")) fonts.push_back(readFont(n));
        for (auto n : root.child("fills").children("fill")) fills.push_back(readFill(n));
        for (auto n : root.child("borders").children("border")) borders.push_back(readBorder(n));
    }

    // Gives one Style for every xf of cellXfs, in file order, so the index of a style is the
    // number that a cell carries in its s attribute.
    std::vector<Style> read()
    {
        std::vector<Style> out;
        for (auto xf : root.child("cellXfs").children("xf")) {
            Style s;
            s.numberFormat = formatOfId(xf.attribute("numFmtId").as_int(), customFormats);
            // An id beyond its table leaves the default font, fill or border and does not fail the
            // reading.
            const auto fi = xf.attribute("fontId").as_uint(), fl = xf.attribute("fillId").as_uint(), bi = xf.attribute("borderId").as_uint();
            if (fi < fonts.size()) s.font = fonts[fi];
            if (fl < fills.size()) s.fill = fills[fl];
            if (bi < borders.size()) s.border = borders[bi];
            s.alignment = readAlignment(xf.child("alignment"));
            s.quotePrefix = xf.attribute("quotePrefix").as_bool();
            // Inside a protection element a missing locked attribute means locked, hence the
            // default of true.
            if (auto p = xf.child("protection")) { s.locked = p.attribute("locked").as_bool(true); s.hidden = p.attribute("hidden").as_bool(); }
            out.push_back(std::move(s));
        }
        // Style 0 must exist, because cells without a style and cells with an invalid number are
        // given index 0.
        if (out.empty()) out.push_back(Style{});
        return out;
    }

    // Looks for an equal item and returns its position; otherwise writes a new element and returns
    // the next one. With three fonts in the list, a new font gets id 3 and the group then says
    // count 4. The callback fills the new element, so one template serves fonts, fills and
    // borders.
    template <class T, class W>
    int idOf(std::vector<T>& list, const T& v, const char* group, const char* item, W write)
    {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == v) return int(i);
        auto g = childOrInsert(root, group, order());
        write(g.append_child(item), v);
        list.push_back(v);
        // The count is removed and set anew, since appending to a group that has one already would
        // give it the attribute twice, which is not valid XML.
        g.remove_attribute("count");
        g.prepend_attribute("count") = list.size();
        return int(list.size() - 1);
    }

    // Finds or creates the id of a number format code. Built-in codes come first, then those the
    // file defines, and last a new definition.
    int formatId(const QString& code)
    {
        if (code == localeDateFormat()) {
            // Our own date code: a custom format, so that it shows as the locale shows it everywhere.
        } else {
            // A built-in id that the file redefines is passed over, because formatOfId would read
            // that id back as the file's own code.
            for (int id = 0; id < 50; ++id)
                if (const char* b = builtinFormat(id); b && code == QLatin1String(b) && !customFormats.count(id)) return id;
        }
        for (const auto& [id, c] : customFormats)
            if (c == code) return id;
        // Custom formats are numbered from 164, as ids below that are reserved for built-in ones.
        // With 164 and 165 taken, the new format gets 166.
        int id = 164;
        while (customFormats.count(id)) ++id;
        customFormats[id] = code;
        auto g = childOrInsert(root, "numFmts", order());
        auto n = g.append_child("numFmt");
        n.append_attribute("numFmtId") = id;
        n.append_attribute("formatCode") = code.toUtf8().constData();
        g.remove_attribute("count");
        // Counted from the elements, as there is no vector of formats whose size could be used.
        g.prepend_attribute("count") = std::distance(g.children("numFmt").begin(), g.children("numFmt").end());
        return id;
    }

    // The order of the children of styleSheet in the schema. childOrInsert uses it to place a
    // group that the file does not have yet.
    static const std::vector<const char*>& order()
    {
        static const std::vector<const char*> o = {"numFmts", "fonts", "fills", "borders", "cellStyleXfs", "cellXfs",
                                                   "cellStyles", "dxfs", "tableStyles", "colors", "extLst"};
        return o;
    }

    // Adds exactly one xf for each call and does not look for an equal one, as cells refer to
    // styles by position. The calls must therefore come in the order of wb.styles, starting behind
    // those the file already has.
    void append(const Style& s)
    {
        const int fmt = formatId(s.numberFormat);
        const int font = idOf(fonts, s.font, "fonts", "font", writeFont);
        const int fill = idOf(fills, s.fill, "fills", "fill", writeFill);
        const int border = idOf(borders, s.border, "borders", "border", writeBorder);
        auto xfs = childOrInsert(root, "cellXfs", order());
        auto xf = xfs.append_child("xf");
        xf.append_attribute("numFmtId") = fmt;
        xf.append_attribute("fontId") = font;
        xf.append_attribute("fillId") = fill;
        xf.append_attribute("borderId") = border;
        xf.append_attribute("xfId") = 0;
        // Id 0 is the default of each table, so the apply attributes are written only for another
        // id.
        if (fmt) xf.append_attribute("applyNumberFormat") = 1;
        if (font) xf.append_attribute("applyFont") = 1;
        if (fill) xf.append_attribute("applyFill") = 1;
        if (border) xf.append_attribute("applyBorder") = 1;
        const Alignment& a = s.alignment;
        // A default alignment writes no element. When there is one, it is appended before the
        // protection element below, in the order the schema asks for.
        if (!(a == Alignment{})) {
            xf.append_attribute("applyAlignment") = 1;
            auto al = xf.append_child("alignment");
            if (a.horizontal != HAlign::General) al.append_attribute("horizontal") = HNames[int(a.horizontal)];
            if (a.vertical != VAlign::Bottom) al.append_attribute("vertical") = VNames[int(a.vertical)];
            if (a.wrap) al.append_attribute("wrapText") = 1;
            if (a.shrink) al.append_attribute("shrinkToFit") = 1;
            if (a.indent) al.append_attribute("indent") = a.indent;
            if (a.rotation) al.append_attribute("textRotation") = a.rotation;
        }
        if (s.quotePrefix) xf.append_attribute("quotePrefix") = 1;
        // Cells are locked unless told otherwise, so only the departures are written. A cell that
        // is hidden but still locked gets hidden="1" alone, and read takes the missing locked
        // attribute as true.
        if (!s.locked || s.hidden) {
            xf.append_attribute("applyProtection") = 1;
            auto p = xf.append_child("protection");
            if (!s.locked) p.append_attribute("locked") = 0;
            if (s.hidden) p.append_attribute("hidden") = 1;
        }
        xfs.remove_attribute("count");
        xfs.prepend_attribute("count") = std::distance(xfs.children("xf").begin(), xfs.children("xf").end());
    }
};

// The children of a worksheet in the order the schema requires.
const std::vector<const char*>& sheetOrder()
{
    static const std::vector<const char*> o = {
        "sheetPr", "dimension", "sheetViews", "sheetFormatPr", "cols", "sheetData", "sheetCalcPr", "sheetProtection",
        "protectedRanges", "scenarios", "autoFilter", "sortState", "dataConsolidate", "customSheetViews", "mergeCells",
        "phoneticPr", "conditionalFormatting", "dataValidations", "hyperlinks", "printOptions", "pageMargins",
        "pageSetup", "headerFooter", "rowBreaks", "colBreaks", "customProperties", "cellWatches", "ignoredErrors",
        "smartTags", "drawing", "legacyDrawing", "legacyDrawingHF", "drawingHF", "picture", "oleObjects", "controls",
        "webPublishItems", "tableParts", "extLst"};
    return o;
}

// Returns the existing child of that name, or makes an empty one at the place the order gives it.
// An existing child comes back with its attributes and children, so a caller that appends
// attributes must know that the element is new or remove the old ones first.
pugi::xml_node childOrInsert(pugi::xml_node parent, const char* name, const std::vector<const char*>& order)
{
    if (auto n = parent.child(name)) return n;
    auto pos = std::find_if(order.begin(), order.end(), [name](const char* o) { return std::strcmp(o, name) == 0; });
    // Insert before the first existing child that comes later in the order.
    for (auto child : parent.children()) {
        // Children whose names are not in the order are passed over as anchors. For "cols" in a
        // sheet with sheetViews and sheetData, sheetData is the first child that comes later, so
        // cols is put before it.
        auto cpos = std::find_if(order.begin(), order.end(), [&](const char* o) { return std::strcmp(o, child.name()) == 0; });
        if (cpos != order.end() && cpos > pos) return parent.insert_child_before(name, child);
    }
    // Reached when nothing present comes later, and also for a name that the order does not list,
    // since its position is then the end.
    return parent.append_child(name);
}

// ---------------------------------------------------------------- cells of a sheet

// Scans <sheetData>...</sheetData>: rows, cells, values and formulas.
class CellScanner {
public:
    // The scanner keeps views and references, so the XML must stay alive and unchanged until run
    // returns. read() cuts the cells out of the text only after that. m_dateStyles has to be
    // filled before run, because readCell indexes it by style.
    CellScanner(std::string_view xml, WorkbookData& wb, SheetData& sd, const std::vector<std::uint32_t>& sst,
                ReadBudget& budget)
        : m_s(xml), m_wb(wb), m_sd(sd), m_sst(sst), m_budget(budget) {}

    // Goes from tag to tag without tracking nesting: a cell belongs to the row opened last, and
    // closing tags are simply passed over. That is why a self-closed row needs no treatment of its
    // own.
    void run()
    {
        int currentRow = 0;
        while (true) {
            const std::size_t lt = m_s.find('<', m_pos);
            // No further tag means the end of the cells. The sorting happens here, once all of
            // them are in.
            if (lt == std::string_view::npos) { sortRows(); return; }
            m_pos = lt + 1;
            if (m_pos < m_s.size() && (m_s[m_pos] == '/' || m_s[m_pos] == '?' || m_s[m_pos] == '!')) { skipTag(); continue; }
            const std::string_view name = localName(readName());
            if (name == "row") {
                readAttrs();
                // A row without a number follows the one before it: after row 4 it is row 5, and
                // the first one is row 1.
                const int r = rowNumber(attr("r"), currentRow + 1);
                currentRow = r;
                // Cells without an address are numbered from the first column again in each row.
                m_col = 0;
                // The rows must exist before the reference below is taken, as a later resize could
                // move them.
                growRows(r);
                RowRec& row = m_sd.rows[r - 1];
                // A height counts as set by hand unless customHeight is "0", so a height without
                // that attribute is taken too.
                if (auto ht = attr("ht"); !ht.empty() && attr("customHeight") != "0") row.height = float(toDouble(ht));
                if (attr("customFormat") == "1" || attr("customFormat") == "true") { row.hasStyle = true; row.style = styleOf(attrInt("s", 0)); }
                if (attr("hidden") == "1" || attr("hidden") == "true") row.hidden = true;
            } else if (name == "c") {
                // A cell that comes before any row tag is put in row 1, since row numbers start
                // there.
                if (currentRow == 0) currentRow = 1;
                readCell(currentRow);
            } else if (name == "sheetData") {
                // sheetData has no attributes of interest. Reading them moves the position past
                // the end of its tag.
                readAttrs();
            } else {
                skipTag();
            }
        }
    }

private:
    // The message names neither file nor sheet, and Workbook::open puts the path in front of it.
    [[noreturn]] void bad() { throw Error(QStringLiteral("Ćelije lista nisu ispravno zapisane")); }

    // A row number: digits only, within the sheet; `def` when there is none.
    int rowNumber(std::string_view v, int def)
    {
        // Besides row numbers this checks the row part of a cell address, for which readCell
        // passes the current row as the default.
        if (v.empty()) return def;
        int r = 0;
        for (const char ch : v) {
            if (ch < '0' || ch > '9') bad();
            r = r * 10 + (ch - '0');
            // Testing after each digit keeps r small, so a long run of digits is refused before
            // the multiplication could overflow.
            if (r > MaxRows) bad();
        }
        if (r < 1) bad();
        return r;
    }

    void growRows(int r)
    {
        // Rows are held densely, so one cell far down also costs all the empty rows above it. They
        // are charged before the resize, which lets the budget refuse the file before the memory
        // is taken. The vector never shrinks here.
        if (r > int(m_sd.rows.size())) {
            m_budget.charge(std::uint64_t(r - int(m_sd.rows.size())) * sizeof(RowRec));
            m_sd.rows.resize(std::size_t(r));
        }
    }

    // The cell read next: appended to its row. Cells out of column order (or a
    // second cell of one address) are put in order once the sheet is read, so
    // that no order of a file makes the reading quadratic.
    CellRec& newCell(int row, int col, std::uint32_t style)
    {
        growRows(row);
        m_budget.charge(sizeof(CellRec));
        auto& cells = m_sd.rows[std::size_t(row - 1)].cells;
        // The column is compared with the last cell alone, which keeps adding a cell cheap. An
        // equal column is noted as well, so that sortRows removes the duplicate. A row may be
        // noted many times.
        if (!cells.empty() && cells.back().col >= col) m_unsorted.push_back(row);
        cells.emplace_back();
        cells.back().col = std::uint16_t(col);
        cells.back().style = style;
        return cells.back();
    }

    // Puts the noted rows in order and leaves one cell for each column. The writer relies on this,
    // as it takes the first and last cell of a row for the used range.
    void sortRows()
    {
        std::sort(m_unsorted.begin(), m_unsorted.end());
        m_unsorted.erase(std::unique(m_unsorted.begin(), m_unsorted.end()), m_unsorted.end());
        for (const int row : m_unsorted) {
            auto& cells = m_sd.rows[std::size_t(row - 1)].cells;
            // The stable sort keeps cells of one column in file order, which lets the later one
            // win below. Columns 3, 1, 3 become 1, 3, 3, and then 1, 3 with the value read last.
            std::stable_sort(cells.begin(), cells.end(), [](const CellRec& a, const CellRec& b) { return a.col < b.col; });
            std::size_t out = 0;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                if (out > 0 && cells[out - 1].col == cells[i].col) cells[out - 1] = cells[i];   // the later one holds
                else cells[out++] = cells[i];
            }
            cells.resize(out);
        }
        m_unsorted.clear();
    }

    // "x:row" gives "row", so a sheet whose elements carry a namespace prefix is scanned in the
    // same way.
    static std::string_view localName(std::string_view n)
    {
        const auto colon = n.find(':');
        return colon == std::string_view::npos ? n : n.substr(colon + 1);
    }

    // Stops on the character after the name and does not consume it, so readAttrs or skipTag can
    // go on from there.
    std::string_view readName()
    {
        const std::size_t start = m_pos;
        while (m_pos < m_s.size() && !std::isspace(static_cast<unsigned char>(m_s[m_pos])) && m_s[m_pos] != '>' && m_s[m_pos] != '/') ++m_pos;
        return m_s.substr(start, m_pos - start);
    }

    // Without a closing bracket the position goes to the end of the text, which ends the loops
    // that follow.
    void skipTag()
    {
        const std::size_t gt = m_s.find('>', m_pos);
        m_pos = gt == std::string_view::npos ? m_s.size() : gt + 1;
    }

    // Reads the attributes of the tag at m_pos up to its '>' (m_selfClosed when "/>").
    void readAttrs()
    {
        // The attributes of the previous tag are dropped, so attr answers only for the tag read
        // last. Keys and values are views into the sheet's text, and entities in the values are
        // not decoded.
        m_attrs.clear();
        m_selfClosed = false;
        while (m_pos < m_s.size()) {
            const char c = m_s[m_pos];
            if (std::isspace(static_cast<unsigned char>(c))) { ++m_pos; continue; }
            if (c == '>') { ++m_pos; return; }
            // The flag is cleared at the start of each tag and tells the caller whether an element
            // has content to read.
            if (c == '/') { m_selfClosed = true; ++m_pos; continue; }
            const std::size_t eq = m_s.find('=', m_pos);
            if (eq == std::string_view::npos) bad();
            std::string_view key = m_s.substr(m_pos, eq - m_pos);
            while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) key.remove_suffix(1);
            std::size_t q = eq + 1;
            while (q < m_s.size() && std::isspace(static_cast<unsigned char>(m_s[q]))) ++q;
            if (q >= m_s.size() || (m_s[q] != '"' && m_s[q] != '\'')) bad();
            // The value ends at the same kind of quote that opened it, so the other kind may stand
            // inside it.
            const std::size_t end = m_s.find(m_s[q], q + 1);
            if (end == std::string_view::npos) bad();
            m_attrs.emplace_back(localName(key), m_s.substr(q + 1, end - q - 1));
            m_pos = end + 1;
        }
    }

    // A missing attribute and an empty one look the same to the caller: both give an empty view.
    std::string_view attr(std::string_view key) const
    {
        for (const auto& [k, v] : m_attrs) if (k == key) return v;
        return {};
    }

    // When the value is not a number, from_chars leaves out at its default. Characters after the
    // digits are ignored.
    int attrInt(std::string_view key, int def) const
    {
        const auto v = attr(key);
        if (v.empty()) return def;
        int out = def;
        std::from_chars(v.data(), v.data() + v.size(), out);
        return out;
    }

    // std::from_chars accepts neither leading spaces nor a plus sign, so both are removed first.
    // It ignores the locale, and a text that is not a number gives 0.
    static double toDouble(std::string_view v)
    {
        double d = 0;
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        if (!v.empty() && v.front() == '+') v.remove_prefix(1);
        std::from_chars(v.data(), v.data() + v.size(), d);
        return d;
    }

    // An index outside the file's own styles falls back to 0. This keeps the later lookups in
    // m_dateStyles and in the list of styles within range.
    std::uint32_t styleOf(int xf) const
    {
        return xf >= 0 && std::size_t(xf) < m_wb.fileXfCount ? std::uint32_t(xf) : 0;
    }

    // Text up to the closing tag of the element just opened (no nested elements expected).
    std::string_view elementText()
    {
        // The returned view still has its entities, and the caller decodes it if needed. For
        // "<v>12</v>" it is "12", with the position after the closing tag. If some other tag
        // follows the text, the position stays on it for the caller's loop.
        const std::size_t lt = m_s.find('<', m_pos);
        if (lt == std::string_view::npos) bad();
        std::string_view text = m_s.substr(m_pos, lt - m_pos);
        m_pos = lt;
        // The closing tag.
        if (m_s.compare(lt, 2, "</") == 0) { m_pos = lt + 2; readName(); skipTag(); }
        return text;
    }

    // Reads one cell to its closing tag, collecting value, formula and inline text first, and
    // decides on the kind afterwards. The decision has to wait because the type attribute alone
    // does not tell whether a formula or a value is present.
    void readCell(int row)
    {
        readAttrs();
        // A cell without an address stands right after the one before it.
        int col = m_col + 1;
        if (auto r = attr("r"); !r.empty()) {
            col = 0;
            std::size_t i = 0;
            while (i < r.size() && std::isalpha(static_cast<unsigned char>(r[i]))) {
                // Letters are digits of base 26 that start at 1: for "AB", A gives 1 and B gives 1
                // * 26 + 2 = 28. The test after each letter refuses a long name before the number
                // can overflow.
                col = col * 26 + (std::toupper(static_cast<unsigned char>(r[i])) - 'A' + 1);
                if (col > MaxCols) bad();
                ++i;
            }
            if (col < 1) bad();
            // The result is not used. The cell goes into the row of the enclosing element even if
            // its address names another one.
            rowNumber(r.substr(i), row);   // the row of the address, when given, lies within the sheet
        }
        m_col = col;
        // Type and style are taken now, because reading the child elements replaces the attribute
        // list. The view stays valid, as it points into the text of the sheet and not into that
        // list.
        const std::string_view t = attr("t");
        const std::uint32_t style = styleOf(attrInt("s", 0));
        std::string_view value, formulaText;
        bool hasValue = false, hasFormula = false, sharedFollower = false;
        int sharedIndex = -1;
        std::string inlineText;
        bool hasInline = false;
        if (!m_selfClosed) {
            while (true) {
                const std::size_t lt = m_s.find('<', m_pos);
                if (lt == std::string_view::npos) bad();
                m_pos = lt + 1;
                if (m_pos >= m_s.size()) bad();
                if (m_s[m_pos] == '/') { m_pos++; readName(); skipTag(); break; }   // </c>
                const std::string_view name = localName(readName());
                if (name == "v") {
                    readAttrs();
                    // An empty value counts as a value only for a string, where it can be the
                    // empty result of a formula.
                    if (!m_selfClosed) { value = elementText(); hasValue = !value.empty() || t == "str"; }
                } else if (name == "f") {
                    readAttrs();
                    const bool shared = attr("t") == "shared";
                    // A formula shared by several cells stands with its text in one of them, and
                    // the others carry just the index si. A cell with the index and no text is
                    // such a follower.
                    if (shared) sharedIndex = attrInt("si", -1);
                    if (!m_selfClosed) formulaText = elementText();
                    hasFormula = true;
                    sharedFollower = shared && formulaText.empty();
                } else if (name == "is") {
                    readAttrs();
                    if (!m_selfClosed) {
                        // <is><t>..</t></is> or rich runs: take every <t>.
                        std::size_t close = m_pos;
                        // Looks for the closing tag named "is", with or without a prefix, as runs
                        // and texts close inside the element before it.
                        while ((close = m_s.find("</", close)) != std::string_view::npos) {
                            std::size_t e2 = close + 2;
                            while (e2 < m_s.size() && m_s[e2] != '>') ++e2;
                            if (localName(m_s.substr(close + 2, e2 - close - 2)) == "is") break;
                            close = e2;
                        }
                        std::string_view body = m_s.substr(m_pos, close == std::string_view::npos ? 0 : close - m_pos);
                        std::size_t p = 0;
                        std::string part;
                        while ((p = body.find("<", p)) != std::string_view::npos) {
                            std::size_t nameEnd = p + 1;
                            while (nameEnd < body.size() && body[nameEnd] != '>' && body[nameEnd] != ' ' && body[nameEnd] != '/') ++nameEnd;
                            const std::string_view tag = localName(body.substr(p + 1, nameEnd - p - 1));
                            if (tag == "t") {
                                const std::size_t gt = body.find('>', nameEnd);
                                // A self-closed t element has no text, so the search goes on
                                // behind it.
                                if (body[gt - 1] == '/') { p = gt; continue; }
                                const std::size_t lt2 = body.find('<', gt);
                                decodeXml(body.substr(gt + 1, lt2 - gt - 1), part);
                                inlineText += part;
                                p = lt2;
                            } else if (tag == "rPh") {
                                // Phonetic hints hold t elements of their own. Jumping to the
                                // closing tag of the hint keeps their text out of the cell.
                                const std::size_t endPh = body.find("rPh>", nameEnd);
                                p = endPh == std::string_view::npos ? body.size() : endPh;
                            } else {
                                p = nameEnd;
                            }
                        }
                        hasInline = true;
                        // Continues behind the closing tag of the inline text. Without one, the
                        // position goes to the end and the cell loop then refuses the sheet.
                        m_pos = close == std::string_view::npos ? m_s.size() : close;
                        if (m_pos < m_s.size()) { m_pos += 2; readName(); skipTag(); }
                    }
                } else {
                    skipTag();
                }
            }
        }
        // The cell is added before its content is known. Each plain return below thus leaves a
        // cell that has a style and no value.
        CellRec& c = newCell(row, col, style);
        c.style = style;
        if (hasFormula) {
            std::string f;
            if (sharedFollower) {
                // A follower whose index has not been seen yields no formula. Its stored value is
                // then read below like that of an ordinary cell.
                auto it = m_shared.find(sharedIndex);
                if (it == m_shared.end()) { f.clear(); }
                else {
                    // The formula moves by the distance between the two cells: from a formula in
                    // C2 to a follower in C5 that is 3 rows and 0 columns.
                    f = shiftFormula(QString::fromStdString(it->second.text), row - it->second.row, col - it->second.col).toStdString();
                }
            } else {
                decodeXml(formulaText, f);
                // The decoded text is kept with the place it was written for, as the distance to a
                // follower is measured from there. A later text under the same index replaces it.
                if (sharedIndex >= 0) m_shared[sharedIndex] = {f, row, col};
            }
            if (!f.empty()) {
                c.kind = CellKind::Formula;
                c.f.formula = m_wb.strings.intern(f);
                // StringPool::None marks a formula without a stored result, which sheetXml then
                // writes without a v element.
                c.f.cached = StringPool::None;
                if (hasValue) {
                    decodeXml(value, m_tmp);
                    c.f.cached = m_wb.strings.intern(m_tmp);
                    // The result stays in the pool as text, whatever its type. The flag keeps the
                    // type so that sheetXml can write the same t attribute again.
                    c.flags = t == "str" || t == "inlineStr" ? CachedText : t == "b" ? CachedBool : t == "e" ? CachedError : CachedNumber;
                }
                return;
            }
        }
        // The value is a position in the shared strings. m_sst turns it into a pool id, so no text
        // is copied for the cell. A position beyond the table refuses the sheet, and an empty
        // string leaves the cell empty.
        if (t == "s") {
            if (!hasValue) return;
            std::size_t idx = 0;
            std::from_chars(value.data(), value.data() + value.size(), idx);
            if (idx >= m_sst.size()) bad();
            if (m_wb.strings.view(m_sst[idx]).empty()) return;
            c.kind = CellKind::Text;
            c.text = m_sst[idx];
        } else if (t == "inlineStr" || t == "str") {
            // Inline text goes before a v element. The type "str" without a formula is read as
            // ordinary text, and sheetXml later writes it as a shared string.
            if (hasInline) m_tmp = decodeXEscapes(inlineText);
            else if (hasValue) decodeXml(value, m_tmp);
            else return;
            if (m_tmp.empty()) return;
            c.kind = CellKind::Text;
            c.text = m_wb.strings.intern(m_tmp);
        } else if (t == "b") {
            if (!hasValue) return;
            c.kind = CellKind::Bool;
            c.number = value == "1" || value == "true" ? 1 : 0;
        } else if (t == "e") {
            if (!hasValue) return;
            decodeXml(value, m_tmp);
            c.kind = CellKind::Error;
            c.text = m_wb.strings.intern(m_tmp);
        } else if (t == "d") {
            // A date stored as ISO text is turned into a serial number, so the model holds one
            // form of date. A text that is not a date leaves the cell empty.
            if (!hasValue) return;
            const QDateTime dt = QDateTime::fromString(QString::fromUtf8(value.data(), qsizetype(value.size())), Qt::ISODate);
            if (!dt.isValid()) return;
            c.kind = CellKind::Date;
            c.number = toSerial(dt);
        } else {
            if (!hasValue) return;
            // The file stores dates as plain numbers, and only the number format tells them apart.
            // A number is a date when its style has a date format. This branch also takes cells
            // without a type.
            c.kind = m_dateStyles[style] ? CellKind::Date : CellKind::Number;
            c.number = toDouble(value);
        }
    }

public:
    // One flag for each style of the file, set by read() from isDateFormat, so that the format
    // code is examined once per style and not once per cell.
    std::vector<bool> m_dateStyles;

private:
    std::string_view m_s;
    std::size_t m_pos = 0;
    WorkbookData& m_wb;
    SheetData& m_sd;
    // Position in the file's shared strings to id in the string pool of the workbook.
    const std::vector<std::uint32_t>& m_sst;
    std::vector<std::pair<std::string_view, std::string_view>> m_attrs;
    bool m_selfClosed = false;
    int m_col = 0;
    // A buffer for decoded text that is reused from cell to cell and keeps its capacity, which
    // spares an allocation for each.
    std::string m_tmp;
    struct Shared { std::string text; int row, col; };
    // Shared formulas by their si index. Indexes are local to a sheet, and read() makes one
    // scanner per sheet, so they cannot mix.
    std::map<int, Shared> m_shared;
    ReadBudget& m_budget;
    std::vector<int> m_unsorted;   // rows whose cells came out of column order
};

// Finds <sheetData ...>...</sheetData> (or a self-closed one), namespace prefix allowed.
bool findSheetData(const std::string& xml, std::size_t& begin, std::size_t& end)
{
    // On success begin is the place of the opening bracket and end the place after the last one.
    // Used on the file's text in read() and on the serialised document in sheetXml.
    std::size_t p = 0;
    while ((p = xml.find("sheetData", p)) != std::string::npos) {
        std::size_t lt = p;
        while (lt > 0 && xml[lt - 1] != '<' && xml[lt - 1] != '/' && (std::isalnum(static_cast<unsigned char>(xml[lt - 1])) || xml[lt - 1] == ':')) --lt;
        if (lt > 0 && xml[lt - 1] == '<') {
            begin = lt - 1;
            const std::size_t gt = xml.find('>', p);
            if (gt == std::string::npos) return false;
            if (xml[gt - 1] == '/') { end = gt + 1; return true; }
            // The closing tag must have the same prefix: "<x:sheetData>" is matched by
            // "</x:sheetData>".
            const std::string prefix = xml.substr(lt, p - lt);
            const std::string close = "</" + prefix + "sheetData>";
            const std::size_t c = xml.find(close, gt);
            if (c == std::string::npos) return false;
            end = c + close.size();
            return true;
        }
        // Passes the nine characters of "sheetData" when they were not an opening tag, as in other
        // text or a closing tag.
        p += 9;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------- reading

struct XlsxIo {
    static void read(Workbook& book, const QString& path);
    static void write(Workbook& book, const QString& path);
    static std::string sheetXml(WorkbookData& wb, Sheet& sheet, const std::vector<std::uint32_t>& sstIndex);
};

// The order matters: relationships tell where the parts are, and styles and shared strings must be
// loaded before the sheets, because the cells refer to both by index. The kept parts are thinned
// out last, when nothing needs them any more.
void XlsxIo::read(Workbook& book, const QString& path)
{
    WorkbookData& wb = *book.d;
    ReadBudget budget(path, QFileInfo(path).size());
    wb.parts = readZip(path, budget);
    // Fails with the name of the part when the package lacks it, so it serves for required parts.
    // Optional ones are looked up with count first.
    auto part = [&](const std::string& name) -> const std::string& {
        auto it = wb.parts.find(name);
        if (it == wb.parts.end()) throw Error(QStringLiteral("Radnoj svesci \"%1\" nedostaje deo %2").arg(path, QString::fromStdString(name)));
        return it->second;
    };
    // A part parsed into a document costs its text and a node for every tag.
    auto parseXml = [&budget](const std::string& text, const std::string& name) {
        // This lambda hides the function of the same name, so each document parsed in this method
        // is charged before it is built.
        budget.chargeXml(text);
        return workbook::parseXml(text, name);
    };
    wb.contentTypes = parseXml(part("[Content_Types].xml"), "[Content_Types].xml");
    auto rootRels = parseXml(part("_rels/.rels"), "_rels/.rels");
    std::string bookPart;
    // The type is compared by its ending, and if several relationships match, the last one counts.
    for (auto r : rootRels->child("Relationships").children("Relationship"))
        if (std::string_view(r.attribute("Type").as_string()).ends_with("/officeDocument")) bookPart = resolveTarget("", r.attribute("Target").as_string());
    if (bookPart.empty()) throw Error(QStringLiteral("Datoteka \"%1\" nije radna sveska (xlsx)").arg(path));
    if (bookPart != "xl/workbook.xml") {
        // Parts are written back under their usual names; a workbook elsewhere is read from there.
        wb.parts["xl/workbook.xml"] = part(bookPart);
        if (wb.parts.count(relsPartOf(bookPart))) wb.parts["xl/_rels/workbook.xml.rels"] = wb.parts[relsPartOf(bookPart)];
    }
    wb.workbookXml = parseXml(part(bookPart), bookPart);
    if (!wb.workbookXml->child("workbook"))
        throw Error(QStringLiteral("Radna sveska \"%1\" je zapisana u obliku koji ovaj program ne čita").arg(path));
    if (wb.workbookXml->child("workbook").child("workbookPr").attribute("date1904").as_bool())
        throw Error(QStringLiteral("Radna sveska \"%1\" računa datume od 1904. godine, što ovaj program ne čita").arg(path));
    wb.workbookRels = parseXml(part(relsPartOf(bookPart)), relsPartOf(bookPart));
    // Targets are resolved against the workbook's part here, so the rest of the method works with
    // full part names.
    std::map<std::string, std::pair<std::string, std::string>> rels;   // id -> (type, part)
    for (auto r : wb.workbookRels->child("Relationships").children("Relationship"))
        rels[r.attribute("Id").as_string()] = {r.attribute("Type").as_string(), resolveTarget(bookPart, r.attribute("Target").as_string())};

    // Styles.
    std::string stylesPart, stringsPart;
    for (const auto& [id, tp] : rels) {
        // Both names may stay empty. Styles then come from the built-in part, and the list of
        // shared strings stays empty.
        if (tp.first == RelStyles) stylesPart = tp.second;
        if (tp.first == RelStrings) stringsPart = tp.second;
    }
    wb.stylesXml = stylesPart.empty() ? parseXml(BaseParts[6][1], "xl/styles.xml") : parseXml(part(stylesPart), stylesPart);
    {
        StyleTable table(*wb.stylesXml);
        wb.styles = table.read();
        // The index leads from the hash of a style to the positions of the styles with that hash.
        // It is a list because equal or colliding styles share an entry.
        wb.styleIndex.clear();
        for (std::uint32_t i = 0; i < wb.styles.size(); ++i) wb.styleIndex[hashStyle(wb.styles[i])].push_back(i);
        // The border between the styles of the file and those added later. write() appends only
        // the styles from this position on, and the scanner accepts no number beyond it.
        wb.fileXfCount = wb.styles.size();
    }
    std::vector<bool> dateStyles(wb.styles.size());
    for (std::size_t i = 0; i < wb.styles.size(); ++i) dateStyles[i] = isDateFormat(wb.styles[i].numberFormat);

    // Shared strings.
    std::vector<std::uint32_t> sst;
    if (!stringsPart.empty() && wb.parts.count(stringsPart)) {
        auto doc = parseXml(part(stringsPart), stringsPart);
        for (auto si : doc->child("sst").children("si")) {
            budget.charge(sizeof(std::uint32_t));
            // Equal texts may get the same pool id, yet each si element adds its own entry, so the
            // positions still match the numbers in the cells.
            sst.push_back(wb.strings.intern(textOf(si)));
        }
    }

    // Sheets.
    wb.sheets.clear();
    for (auto s : wb.workbookXml->child("workbook").child("sheets").children("sheet")) {
        // The prefix of the relationships namespace may differ from "r". If it does, the first
        // attribute whose name ends in ":id" is used; sheetId does not match, as it has no colon.
        std::string rid = s.attribute("r:id").as_string();
        for (auto a : s.attributes())
            if (rid.empty() && std::string_view(a.name()).ends_with(":id")) rid = a.value();
        auto it = rels.find(rid);
        if (it == rels.end()) throw Error(QStringLiteral("Radna sveska \"%1\" je oštećena: list bez dela").arg(path));
        if (it->second.first != RelWorksheet)
            throw Error(QStringLiteral("Radna sveska \"%1\" ima list grafikona \"%2\", koji ovaj program ne čuva").arg(path, QString::fromUtf8(s.attribute("name").as_string())));
        auto sheet = std::unique_ptr<Sheet>(new Sheet(&wb));
        SheetData& sd = *sheet->d;
        sd.name = QString::fromUtf8(s.attribute("name").as_string());
        sd.partName = it->second.second;
        // A copy, because the cells are cut out of it below.
        std::string xml = part(sd.partName);
        std::size_t b = 0, e = 0;
        if (findSheetData(xml, b, e)) {
            CellScanner scan(std::string_view(xml).substr(b, e - b), wb, sd, sst, budget);
            // Must be set before run, which reads it for cells with plain numbers.
            scan.m_dateStyles = dateStyles;
            scan.run();
            // The cells now live in the model, and an empty element marks their place. The
            // document built next stays small, and sheetXml later finds the element and writes the
            // cells there.
            xml.replace(b, e - b, "<sheetData/>");
        }
        sd.xml = parseXml(xml, sd.partName);
        auto ws = sd.xml->child("worksheet");
        if (!ws) throw Error(QStringLiteral("List \"%1\" radne sveske \"%2\" je zapisan u obliku koji ovaj program ne čita").arg(sd.name, path));
        for (auto col : ws.child("cols").children("col")) {
            // Bounds outside the sheet are clamped. When the span ends before it starts, the loop
            // below adds nothing.
            const int lo = std::max(1, col.attribute("min").as_int()), hi = std::min(MaxCols, col.attribute("max").as_int());
            ColRec cr;
            // The file's width includes the padding: 10.7109375 less 0.7109375 gives 10
            // characters, rounded to hundredths. A width smaller than the padding becomes 0, which
            // counts as no width set.
            if (auto w = col.attribute("width")) cr.width = std::max(0.0, std::round((w.as_double() - WidthPadding) * 100) / 100);
            // Style 0 is the default and is not recorded, and neither is a number beyond the
            // file's styles.
            if (auto st = col.attribute("style"); st && st.as_uint() < wb.fileXfCount && st.as_uint() != 0) { cr.hasStyle = true; cr.style = st.as_uint(); }
            cr.hidden = col.attribute("hidden").as_bool();
            // A width that is not custom is the default one, written only beside a style or hidden.
            if (!col.attribute("customWidth").as_bool() && (cr.hasStyle || cr.hidden)) cr.width = 0;
            // A very wide span that says nothing special is left out, so that it does not fill the
            // map with default records. A span with a width, a style or the hidden mark gets one
            // record per column.
            if (hi - lo > 1000 && cr == ColRec{}) continue;
            for (int c = lo; c <= hi; ++c) sd.cols[c] = cr;
        }
        for (auto m : ws.child("mergeCells").children("mergeCell")) {
            // A merge whose reference cannot be parsed is dropped, and the sheet is still read.
            try { sd.merges.push_back(Range::parse(QString::fromUtf8(m.attribute("ref").as_string()))); } catch (const Error&) {}
        }
        // sheetXml builds these three from the model with append_attribute. If they stayed, it
        // would get the old elements back and add a second ref or count to them.
        for (const char* n : {"dimension", "cols", "mergeCells"}) ws.remove_child(n);
        if (auto rp = relsPartOf(sd.partName); wb.parts.count(rp)) sd.rels = parseXml(wb.parts[rp], rp);
        wb.sheets.push_back(std::move(sheet));
    }
    if (wb.sheets.empty()) throw Error(QStringLiteral("Radna sveska \"%1\" nema nijedan list").arg(path));
    // Clamped to the sheets read, so an activeTab beyond the last one selects the last.
    if (auto view = wb.workbookXml->child("workbook").child("bookViews").child("workbookView"))
        wb.active = std::clamp(view.attribute("activeTab").as_int(0), 0, int(wb.sheets.size()) - 1);
    // Parts rewritten on save are dropped from the kept ones.
    for (const auto& sheet : wb.sheets) { wb.parts.erase(sheet->d->partName); wb.parts.erase(relsPartOf(sheet->d->partName)); }
    // write() starts from a copy of the kept parts, so a part it builds anew under a usual name
    // must not stay behind under its old one. Erasing a name that is empty or absent does nothing.
    for (const auto& name : {bookPart, relsPartOf(bookPart), stylesPart, stringsPart, std::string("[Content_Types].xml"),
                             std::string("xl/workbook.xml"), std::string("xl/_rels/workbook.xml.rels")})
        wb.parts.erase(name);
    // The calculation chain lists the cells with formulas and would no longer fit after a change.
    // write() drops its relationship and content type too.
    for (const auto& [id, tp] : rels)
        if (tp.first == RelCalcChain) wb.parts.erase(tp.second);
    wb.sourcePath = QFileInfo(path).absoluteFilePath();
}

// The workbook is local until the reading is complete. When an Error leaves this method, the
// caller gets no half-read workbook.
Workbook Workbook::open(const QString& path)
{
    if (!QFileInfo(path).isFile()) throw Error(QStringLiteral("Datoteka \"%1\" ne postoji").arg(path));
    Workbook wb;
    try {
        XlsxIo::read(wb, path);
    } catch (const Error& e) {
        // every refusal names the file
        if (e.message().contains(path)) throw;
        // Errors from deeper down, such as those of the cell scanner, do not know the path and get
        // it here.
        throw Error(QStringLiteral("Radna sveska \"%1\": %2").arg(path, e.message()));
    }
    return wb;
}

// ---------------------------------------------------------------- writing

namespace {

// A part deflated beforehand (libdeflate: whole buffers, several times as fast
// as zlib's stream), handed to libzip as data already compressed with its CRC
// and sizes, which libzip copies into the package as it stands.
struct DeflatedPart {
    // The compressed data. size and crc describe the text before compression, as the zip format
    // records both for the original data.
    std::string bytes;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    std::time_t mtime = 0;
    // The place of the next read within bytes, moved on by deflatedSource.
    zip_uint64_t at = 0;
    zip_error_t error;
};

// Returns a part that the caller owns, or nullptr when no compressor can be made or the
// compression fails.
DeflatedPart* deflatePart(const std::string& data)
{
    const int level = data.size() >= kFastDeflateFrom ? kFastLevel : kUsualLevel;
    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> c(libdeflate_alloc_compressor(level),
                                                                                      &libdeflate_free_compressor);
    if (!c) return nullptr;
    auto part = std::make_unique<DeflatedPart>();
    // XML deflates to a fraction: half its size is room enough, and only what
    // does not fit there is deflated again into the bound.
    std::size_t room = std::min(libdeflate_deflate_compress_bound(c.get(), data.size()), data.size() / 2 + 4096);
    part->bytes.resize(room);
    // libdeflate returns 0 when the output does not fit. For 1,000,000 bytes the first try has at
    // most 504,096 bytes of room, and the second uses the bound, which holds any result.
    std::size_t n = libdeflate_deflate_compress(c.get(), data.data(), data.size(), part->bytes.data(), room);
    if (n == 0) {
        room = libdeflate_deflate_compress_bound(c.get(), data.size());
        part->bytes.resize(room);
        n = libdeflate_deflate_compress(c.get(), data.data(), data.size(), part->bytes.data(), room);
        if (n == 0) return nullptr;
    }
    part->bytes.resize(n);
    part->size = data.size();
    part->crc = libdeflate_crc32(0, data.data(), data.size());
    part->mtime = std::time(nullptr);
    // The matching zip_error_fini is called when libzip frees the source, or by the caller if no
    // source could be made.
    zipCalls().zip_error_init(&part->error);
    // The unique_ptr has guarded the part so far; from here on it is freed by hand or by the
    // ZIP_SOURCE_FREE command.
    return part.release();
}

// The callback through which libzip reads a part. userdata is the DeflatedPart, which belongs to
// the source once that exists. libzip asks for the description first and takes the bytes while the
// package is closed, so the part must live until then.
zip_int64_t deflatedSource(void* userdata, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    auto* part = static_cast<DeflatedPart*>(userdata);
    const ZipCalls& zc = zipCalls();   // loaded: the package being written called back
    switch (cmd) {
    // Going back to the start allows the source to be opened and read again.
    case ZIP_SOURCE_OPEN: part->at = 0; return 0;
    case ZIP_SOURCE_READ: {
        // At the end n is 0, which libzip takes as the end of the data.
        const zip_uint64_t n = std::min<zip_uint64_t>(len, part->bytes.size() - part->at);
        std::memcpy(data, part->bytes.data() + part->at, std::size_t(n));
        part->at += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE: return 0;
    case ZIP_SOURCE_STAT: {
        // ZIP_SOURCE_GET_ARGS, through the loaded calls
        if (len < sizeof(zip_stat_t)) { zc.zip_error_set(&part->error, ZIP_ER_INVAL, 0); return -1; }
        auto* st = static_cast<zip_stat_t*>(data);
        zc.zip_stat_init(st);
        // The bits say which fields are filled in. The method and the compressed size tell libzip
        // that the bytes are deflated already; without them it would treat them as plain data and
        // compress them once more.
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME |
                    ZIP_STAT_ENCRYPTION_METHOD;
        st->size = part->size;
        st->comp_size = part->bytes.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = part->crc;
        st->mtime = part->mtime;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR: return zc.zip_error_to_data(&part->error, data, len);
    // The one place where a part is deleted after a source has been made for it, so nobody else
    // may delete it then.
    case ZIP_SOURCE_FREE: zc.zip_error_fini(&part->error); delete part; return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list of commands ends with -1, and each command named here has its case above.
        return zc.zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
    default: zc.zip_error_set(&part->error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
}

} // namespace


// Builds the text of one sheet part: a copy of the kept XML is completed with what the model
// holds, serialised, and the cells are written in place of its sheetData element. sstIndex leads
// from a pool id to the position in the shared strings and must cover every text cell of the
// sheet.
std::string XlsxIo::sheetXml(WorkbookData& wb, Sheet& sheet, const std::vector<std::uint32_t>& sstIndex)
{
    SheetData& sd = *sheet.d;
    if (!sd.xml) {
        sd.xml = parseXml(R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="12.75"/><sheetData/><pageMargins left="0.75" right="0.75" top="1" bottom="1" header="0.5" footer="0.5"/></worksheet>)", "sheet");
    }
    // The changes go into a copy. The document of the model stays without dimension, cols and
    // mergeCells, so the next save can add them afresh.
    pugi::xml_document doc;
    doc.reset(*sd.xml);
    auto ws = doc.child("worksheet");
    // When the breaks are not set, those in the kept XML stay as read. A set but empty list
    // removes them all.
    if (sd.rowBreaks) {
        while (auto e = ws.child("rowBreaks")) ws.remove_child(e);
        if (!sd.rowBreaks->empty()) {
            auto rb = childOrInsert(ws, "rowBreaks", sheetOrder());
            rb.append_attribute("count") = int(sd.rowBreaks->size());
            rb.append_attribute("manualBreakCount") = int(sd.rowBreaks->size());
            for (int r : *sd.rowBreaks) {
                auto b = rb.append_child("brk");
                b.append_attribute("id") = r;
                // Columns count from 0 here, so this is the last one and the break spans the whole
                // sheet.
                b.append_attribute("max") = MaxCols - 1;
                b.append_attribute("man") = 1;
            }
        }
    }
    // Only the active sheet is selected.
    const bool active = wb.indexOf(&sheet) - 1 == wb.active;
    // The mark is removed from each view first, so the active sheet does not get the attribute
    // twice.
    for (auto v : ws.child("sheetViews").children("sheetView")) {
        v.remove_attribute("tabSelected");
        if (active) v.append_attribute("tabSelected") = 1;
    }
    // The used range is taken from rows that have cells; a row with just a height does not count.
    // firstRow stays 0 until the first such row. The first and last cell give the columns, which
    // holds because the cells of a row are in column order.
    int lastRow = 0, lastCol = 0, firstRow = 0, firstCol = MaxCols + 1;
    for (std::size_t r = 0; r < sd.rows.size(); ++r)
        if (!sd.rows[r].cells.empty()) {
            if (!firstRow) firstRow = int(r) + 1;
            lastRow = int(r) + 1;
            firstCol = std::min<int>(firstCol, sd.rows[r].cells.front().col);
            lastCol = std::max<int>(lastCol, sd.rows[r].cells.back().col);
        }
    childOrInsert(ws, "dimension", sheetOrder()).append_attribute("ref") =
        (lastRow ? Range{firstRow, firstCol, lastRow, lastCol}.toA1() : QStringLiteral("A1")).toUtf8().constData();
    if (!sd.cols.empty()) {
        auto cols = childOrInsert(ws, "cols", sheetOrder());
        // Neighbouring columns with equal records are joined. Columns 2, 3 and 4 with one record
        // give a single element with min 2 and max 4, while an equal column 6 starts a new one
        // because of the gap.
        for (auto it = sd.cols.begin(); it != sd.cols.end();) {
            auto next = it;
            int last = it->first;
            while (std::next(next) != sd.cols.end() && std::next(next)->first == last + 1 && std::next(next)->second == it->second) { ++next; ++last; }
            const ColRec& cr = it->second;
            if (!(cr == ColRec{})) {
                auto c = cols.append_child("col");
                c.append_attribute("min") = it->first;
                c.append_attribute("max") = last;
                // An element for a column that is merely styled or hidden still gets a width, the
                // default one, but no customWidth. read() recognises that pair and sets the width
                // back to 0.
                const double chars = cr.width > 0 ? cr.width : sheet.defaultColumnWidth();
                // Adds the padding again and cuts to steps of 1/256: for 10 characters, 10.7109375
                // * 256 = 2742, so the width stays 10.7109375.
                c.append_attribute("width") = std::floor((chars + WidthPadding) * 256) / 256;
                if (cr.hasStyle) c.append_attribute("style") = cr.style;
                if (cr.hidden) c.append_attribute("hidden") = 1;
                if (cr.width > 0) c.append_attribute("customWidth") = 1;
            }
            it = std::next(next);
        }
        // Happens when all records were default ones. The schema does not allow cols without
        // children.
        if (!cols.first_child()) ws.remove_child(cols);
    }
    if (!sd.merges.empty()) {
        auto m = childOrInsert(ws, "mergeCells", sheetOrder());
        m.append_attribute("count") = sd.merges.size();
        for (const auto& r : sd.merges) m.append_child("mergeCell").append_attribute("ref") = r.toA1().toUtf8().constData();
    }
    // A sheet read without this element gets one now, as the cells need a place to be written to.
    childOrInsert(ws, "sheetData", sheetOrder());
    const std::string xml = toString(doc);
    std::size_t b = 0, e = 0;
    if (!findSheetData(xml, b, e)) throw Error(QStringLiteral("Interna greška: list bez ćelija"));

    // The cells are written straight into the part between the XML before and
    // after them, room for all made at once (some 40 bytes a cell); a usual
    // cell is put together in a buffer of its own and appended at once.
    std::size_t cellCount = 0;
    for (const RowRec& row : sd.rows) cellCount += row.cells.size();
    std::string out;
    // An estimate that avoids repeated growing; a sheet with longer formulas still grows the
    // string as needed.
    out.reserve(xml.size() + sd.rows.size() * 24 + cellCount * 40 + 64);
    out.append(xml, 0, b);
    out += "<sheetData>";
    const std::size_t styleCount = wb.styles.size();
    // Neither helper checks the room left. The caller must use them on a buffer that is large
    // enough.
    const auto put = [](char* p, std::string_view s) { std::memcpy(p, s.data(), s.size()); return p + s.size(); };
    const auto putInt = [](char* p, unsigned long long v) { return std::to_chars(p, p + 20, v).ptr; };
    for (std::size_t r = 0; r < sd.rows.size(); ++r) {
        const RowRec& row = sd.rows[r];
        // A row is written if it has a format of its own or at least one cell with a value or a
        // style. Skipping the others is harmless, as every row written carries its number.
        bool any = row.height > 0 || row.hasStyle || row.hidden;
        for (const auto& c : row.cells) if (c.kind != CellKind::Empty || c.style) { any = true; break; }
        if (!any) continue;
        char rowDigits[20];
        // The digits are made once for the row and reused in the address of each cell.
        const std::size_t rowLen = std::size_t(putInt(rowDigits, r + 1) - rowDigits);
        const std::string_view rowNumber(rowDigits, rowLen);
        out += "<row r=\"";
        out += rowNumber;
        out += '"';
        if (row.height > 0) { out += " ht=\""; appendDouble(out, row.height); out += "\" customHeight=\"1\""; }
        if (row.hasStyle && row.style < styleCount) { out += " s=\""; appendInt(out, row.style); out += "\" customFormat=\"1\""; }
        if (row.hidden) out += " hidden=\"1\"";
        out += '>';
        for (const auto& c : row.cells) {
            // An empty cell with style 0 says nothing, so it is left out.
            if (c.kind == CellKind::Empty && !c.style) continue;
            char buf[96];   // the longest usual cell: 6 + 3 + 7 + 1 + 15 + 10 + 24 + 8 bytes
            char* p = put(buf, "<c r=\"");
            char letters[4];
            int n = 0;
            // The letters come out last one first, and the loop below turns them round. For column
            // 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A, so the address starts with AB.
            // Taking 1 off is needed because there is no letter for zero.
            for (int col = c.col; col > 0; col = (col - 1) / 26) letters[n++] = char('A' + (col - 1) % 26);
            while (n) *p++ = letters[--n];
            p = put(p, rowNumber);
            *p++ = '"';
            if (c.style) { p = put(p, " s=\""); p = putInt(p, c.style); *p++ = '"'; }
            switch (c.kind) {
            case CellKind::Empty: p = put(p, "/>"); out.append(buf, std::size_t(p - buf)); continue;
            case CellKind::Text:
                p = put(p, " t=\"s\"><v>");
                // The cell holds a pool id, while the file needs the position in
                // sharedStrings.xml, which write() has assigned before.
                p = putInt(p, sstIndex[c.text]);
                p = put(p, "</v></c>");
                out.append(buf, std::size_t(p - buf));
                continue;
            case CellKind::Number:
            case CellKind::Date:
                p = put(p, "><v>");
                p = std::to_chars(p, p + 32, c.number).ptr;
                p = put(p, "</v></c>");
                out.append(buf, std::size_t(p - buf));
                continue;
            case CellKind::Bool:
                p = put(p, c.number != 0 ? std::string_view(" t=\"b\"><v>1</v></c>") : std::string_view(" t=\"b\"><v>0</v></c>"));
                out.append(buf, std::size_t(p - buf));
                continue;
            default: break;
            }
            // The remaining kinds have text of any length, so the start of the cell goes out now
            // and the rest is appended to the string directly. The same switch continues below
            // with those kinds.
            out.append(buf, std::size_t(p - buf));
            switch (c.kind) {
            case CellKind::Currency: {
                out += "><v>";
                // Written from the exact decimal text, not by way of a double. Trailing zeros and
                // then a bare point are cut: "12.5000" becomes "12.5", and "10.0000" becomes "10."
                // and then "10". The point is what stops the trimming from eating zeros of the
                // whole part.
                const QByteArray plain = core::Currency::fromRaw(c.currency).toPlainString().toLatin1();
                std::string_view v(plain.constData(), std::size_t(plain.size()));
                while (v.ends_with('0')) v.remove_suffix(1);
                if (v.ends_with('.')) v.remove_suffix(1);
                out.append(v);
                out += "</v></c>";
                continue;
            }
            case CellKind::Error: out += " t=\"e\"><v>"; appendEscaped(out, wb.strings.view(c.text)); out += "</v></c>"; continue;
            case CellKind::Formula: {
                // The type attribute describes the stored result. A numeric result gets none, and
                // neither does a formula without a result.
                const bool cachedText = c.f.cached != StringPool::None && (c.flags & CachedText);
                if (cachedText) out += " t=\"str\"";
                else if (c.f.cached != StringPool::None && (c.flags & CachedBool)) out += " t=\"b\"";
                else if (c.f.cached != StringPool::None && (c.flags & CachedError)) out += " t=\"e\"";
                out += "><f>";
                appendEscaped(out, wb.strings.view(c.f.formula));
                out += "</f>";
                if (c.f.cached != StringPool::None) { out += "<v>"; appendEscaped(out, wb.strings.view(c.f.cached)); out += "</v>"; }
                out += "</c>";
                continue;
            }
            default: continue;
            }
        }
        out += "</row>";
    }
    out += "</sheetData>";
    // Everything after the old sheetData element follows unchanged, as e points just behind it.
    out.append(xml, e, std::string::npos);
    return out;
}

// Builds the complete set of parts in memory and touches the disk only at the end. Styles and
// shared strings come first because the sheets refer to their positions, and the names of the
// sheet parts are settled before relationships, content types and sheets use them.
void XlsxIo::write(Workbook& book, const QString& path)
{
    WorkbookData& wb = *book.d;
    // Filling in the documents here lets a later save of the same workbook take the same way as
    // one read from a file.
    if (!wb.workbookXml) {
        // A new workbook: the parts of an empty package.
        for (const auto& p : BaseParts) wb.parts[p[0]] = p[1];
        wb.contentTypes = parseXml(wb.parts["[Content_Types].xml"], "[Content_Types].xml");
        wb.workbookXml = parseXml(wb.parts["xl/workbook.xml"], "xl/workbook.xml");
        wb.workbookRels = parseXml(wb.parts["xl/_rels/workbook.xml.rels"], "xl/_rels/workbook.xml.rels");
        wb.stylesXml = parseXml(wb.parts["xl/styles.xml"], "xl/styles.xml");
        // These parts live on as documents and are written from them, so their text need not be
        // kept as well.
        for (const char* n : {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml"}) wb.parts.erase(n);
        // The built-in styles have one xf, which stands for style 0. Styles from position 1 on are
        // appended below.
        wb.fileXfCount = 1;
    }
    // The kept parts are copied, as the map is filled and then emptied part by part while saving.
    // The model needs its own for the next save.
    std::map<std::string, std::string> out = wb.parts;

    // Styles: the file's own as they were, then the ones the model added.
    pugi::xml_document styles;
    // The model's own document stays as it was read, or a second save would append the added
    // styles again.
    styles.reset(*wb.stylesXml);
    {
        StyleTable table(styles);
        for (std::size_t i = wb.fileXfCount; i < wb.styles.size(); ++i) table.append(wb.styles[i]);
    }
    out["xl/styles.xml"] = toString(styles);

    // Shared strings: every text of every sheet, each once.
    std::vector<std::uint32_t> sstIndex(wb.strings.size(), StringPool::None);
    // sstIndex has one place for every pool entry, with None for texts not met yet. This loop
    // fills it, and the sheets use it afterwards. Pool entries that no text cell uses, such as
    // formulas, do not reach the file.
    std::string sst;
    std::size_t sstCount = 0, sstUnique = 0;
    std::string body;
    for (const auto& s : wb.sheets)
        for (const auto& row : s->d->rows)
            for (const auto& c : row.cells)
                if (c.kind == CellKind::Text) {
                    ++sstCount;
                    // The first cell with a text gives it the next position, and later ones only
                    // raise the total. Three cells with two different texts give count 3 and
                    // uniqueCount 2.
                    if (sstIndex[c.text] == StringPool::None) {
                        sstIndex[c.text] = std::uint32_t(sstUnique++);
                        auto v = wb.strings.view(c.text);
                        // A cell holds at most 32,767 characters; a longer text would make the file invalid.
                        QByteArray cut;
                        // UTF-8 never takes fewer bytes than UTF-16 takes units, so a text of up
                        // to 32,767 bytes cannot be too long. Just the longer ones are converted
                        // and counted exactly.
                        if (v.size() > 32767) {
                            const QString full = QString::fromUtf8(v.data(), qsizetype(v.size()));
                            if (full.size() > 32767) {
                                cut = core::leftUnits(full, 32767).toUtf8();   // a pair never split
                                // The view now points into cut, which is declared outside this
                                // block so that it lives until the text has been appended.
                                v = std::string_view(cut.constData(), std::size_t(cut.size()));
                            }
                        }
                        // Without the attribute a reader may drop white space at the ends of the
                        // text.
                        const bool keepSpace = !v.empty() && (v.front() == ' ' || v.back() == ' ' || v.find('\n') != std::string_view::npos);
                        body += keepSpace ? "<si><t xml:space=\"preserve\">" : "<si><t>";
                        appendEscaped(body, v);
                        body += "</t></si>";
                    }
                }
    sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"";
    sst += NsMain;
    sst += "\" count=\"";
    appendInt(sst, long(sstCount));
    sst += "\" uniqueCount=\"";
    appendInt(sst, long(sstUnique));
    sst += "\">";
    sst += body;
    sst += "</sst>";
    // The texts are now in sst as well, so this copy is released before the sheets are built.
    body.clear();
    body.shrink_to_fit();
    out["xl/sharedStrings.xml"] = std::move(sst);

    // Workbook relationships: styles, strings, the sheets; other relationships as they were.
    pugi::xml_document rels;
    rels.reset(*wb.workbookRels);
    auto relRoot = rels.child("Relationships");
    // Holds the ids of the relationships that stay, and later those given out. The ids of removed
    // sheet relationships are kept apart in sheetRelByPart, so that each sheet can get its own
    // back.
    std::set<std::string> usedIds;
    std::map<std::string, std::string> sheetRelByPart;
    for (auto r = relRoot.first_child(); r;) {
        // The neighbour is fetched first, because removing the node makes it unusable for going
        // on.
        auto next = r.next_sibling();
        const std::string type = r.attribute("Type").as_string();
        if (type == RelWorksheet) sheetRelByPart[resolveTarget("xl/workbook.xml", r.attribute("Target").as_string())] = r.attribute("Id").as_string();
        if (type == RelWorksheet || type == RelCalcChain || type == RelStrings || type == RelStyles) relRoot.remove_child(r);
        else usedIds.insert(r.attribute("Id").as_string());
        r = next;
    }
    int nextId = 1;
    auto newId = [&]() {
        std::string id;
        // Counts up until an id is free: with rId1 and rId2 in use the result is rId3.
        do id = "rId" + std::to_string(nextId++); while (usedIds.count(id));
        usedIds.insert(id);
        return id;
    };
    auto addRel = [&](const std::string& id, const char* type, const std::string& target) {
        auto r = relRoot.append_child("Relationship");
        r.append_attribute("Id") = id.c_str();
        r.append_attribute("Type") = type;
        r.append_attribute("Target") = target.c_str();
    };

    // Sheet parts: the ones read keep their names (and relationship ids), new ones get free names.
    std::set<std::string> partNames;
    // The names of all sheets are collected before a new one is given out. Otherwise a new sheet
    // could take the name of a sheet that comes after it.
    for (const auto& s : wb.sheets) if (!s->d->partName.empty()) partNames.insert(s->d->partName);
    std::set<std::string> seen;
    int n = 1;
    for (auto& s : wb.sheets) {
        SheetData& sd = *s->d;
        // A sheet whose name was already met, for instance one that shares it with an earlier
        // sheet, also gets a new name, or one would overwrite the other in the map.
        if (sd.partName.empty() || seen.count(sd.partName)) {
            std::string name;
            do name = "xl/worksheets/sheet" + std::to_string(n++) + ".xml"; while (partNames.count(name) || out.count(name));
            // Stored in the model, so the sheet keeps this name on the next save.
            sd.partName = name;
            partNames.insert(name);
        }
        seen.insert(sd.partName);
    }
    std::vector<std::string> sheetIds;
    for (auto& s : wb.sheets) {
        auto it = sheetRelByPart.find(s->d->partName);
        // The old id is reused unless it has been given out meanwhile, for example by newId for a
        // sheet further ahead. Keeping it lets the sheetId be found again below.
        std::string id = it != sheetRelByPart.end() && !usedIds.count(it->second) ? it->second : std::string();
        if (id.empty()) id = newId(); else usedIds.insert(id);
        sheetRelByPart.erase(s->d->partName);
        sheetIds.push_back(id);
        // Targets are relative to xl/workbook.xml, so the leading "xl/" is cut off.
        addRel(id, RelWorksheet, s->d->partName.substr(3));
    }
    addRel(newId(), RelStyles, "styles.xml");
    addRel(newId(), RelStrings, "sharedStrings.xml");
    out["xl/_rels/workbook.xml.rels"] = toString(rels);

    // workbook.xml: the sheets, the active one, calculation on load.
    pugi::xml_document book2;
    book2.reset(*wb.workbookXml);
    auto wbRoot = book2.child("workbook");
    auto sheets = wbRoot.child("sheets");
    std::map<std::string, int> oldSheetIds;
    // Remembers the sheetId of each entry by its relationship id before the entries are removed
    // and built again in the order of the model.
    for (auto s : sheets.children("sheet")) oldSheetIds[s.attribute("r:id").as_string()] = s.attribute("sheetId").as_int();
    int maxSheetId = 0;
    for (const auto& [k, v] : oldSheetIds) maxSheetId = std::max(maxSheetId, v);
    while (sheets.first_child()) sheets.remove_child(sheets.first_child());
    std::set<int> usedSheetIds;
    for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
        auto s = sheets.append_child("sheet");
        s.append_attribute("name") = wb.sheets[i]->d->name.toUtf8().constData();
        auto old = oldSheetIds.find(sheetIds[i]);
        // A sheet that kept its relationship keeps its sheetId, and others are numbered above the
        // highest old one: with 1 and 4 in the file, a new sheet gets 5. No number is used twice.
        int sid = old != oldSheetIds.end() && !usedSheetIds.count(old->second) ? old->second : ++maxSheetId;
        usedSheetIds.insert(sid);
        s.append_attribute("sheetId") = sid;
        s.append_attribute("r:id") = sheetIds[i].c_str();
    }
    // The r:id attributes written above need this prefix to be declared on the root element.
    if (!wbRoot.attribute("xmlns:r")) wbRoot.append_attribute("xmlns:r") = NsRel;
    auto view = wbRoot.child("bookViews").child("workbookView");
    // The schema puts bookViews before sheets, so a missing one is inserted there.
    if (!view) view = wbRoot.insert_child_before("bookViews", sheets).append_child("workbookView");
    // Both attributes are positions in the old list of sheets and may no longer fit. The first
    // sheet is active by default, so activeTab is written only for another one.
    view.remove_attribute("activeTab");
    view.remove_attribute("firstSheet");
    if (wb.active) view.append_attribute("activeTab") = wb.active;
    // The schema does not allow definedNames without children.
    if (auto names = wbRoot.child("definedNames"); names && !names.first_child()) wbRoot.remove_child(names);
    auto calc = wbRoot.child("calcPr");
    if (!calc) {
        static const std::vector<const char*> order = {"fileVersion", "fileSharing", "workbookPr", "workbookProtection", "bookViews", "sheets",
                                                       "functionGroups", "externalReferences", "definedNames", "calcPr", "oleSize", "customWorkbookViews",
                                                       "pivotCaches", "smartTagPr", "smartTagTypes", "webPublishing", "fileRecoveryPr", "webPublishObjects", "extLst"};
        calc = childOrInsert(wbRoot, "calcPr", order);
    }
    calc.remove_attribute("fullCalcOnLoad");
    // Asks the program that opens the file to compute all formulas, so stored results, or missing
    // ones, are replaced on loading.
    calc.append_attribute("fullCalcOnLoad") = 1;
    out["xl/workbook.xml"] = toString(book2);

    // Content types: an override per sheet part and for the strings.
    pugi::xml_document types;
    types.reset(*wb.contentTypes);
    auto tRoot = types.child("Types");
    for (auto o = tRoot.first_child(); o;) {
        // The next node is fetched before the removal, and the view of the content type is not
        // used once its node is gone.
        auto next = o.next_sibling();
        const std::string_view ct = o.attribute("ContentType").as_string();
        if (ct == CtSheet || ct == CtStrings || ct == CtStyles || ct.ends_with("calcChain+xml")) tRoot.remove_child(o);
        o = next;
    }
    auto override = [&](const std::string& part, const char* ct) {
        auto o = tRoot.append_child("Override");
        // Part names in the content types start with a slash, unlike the keys of the map.
        o.append_attribute("PartName") = ("/" + part).c_str();
        o.append_attribute("ContentType") = ct;
    };
    override("xl/styles.xml", CtStyles);
    override("xl/sharedStrings.xml", CtStrings);
    for (auto& s : wb.sheets) override(s->d->partName, CtSheet);
    // A workbook read under another part name is written under the usual one.
    for (auto o : tRoot.children("Override"))
        if (std::string_view(o.attribute("ContentType").as_string()).ends_with("sheet.main+xml")) o.attribute("PartName").set_value("/xl/workbook.xml");
    out["[Content_Types].xml"] = toString(types);

    // Sheets and their relationships.
    for (auto& s : wb.sheets) {
        out[s->d->partName] = sheetXml(wb, *s, sstIndex);
        // read() took the old relationships part out of the kept ones, so a sheet without
        // relationships ends up with no such part.
        if (s->d->rels && s->d->rels->child("Relationships").first_child())
            out[relsPartOf(s->d->partName)] = toString(*s->d->rels);
    }

    // The package: written to a temporary file beside the target, then renamed over it.
    const QString target = QFileInfo(path).absoluteFilePath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    // In the same directory the temporary file is on the same file system as the target, which
    // rename requires. The process id keeps two running programs from using one name, and a file
    // left over from earlier is removed next.
    const QString tmp = target + QStringLiteral(".tmp-") + QString::number(QCoreApplication::applicationPid());
    QFile::remove(tmp);
    const ZipCalls& zc = zipCalls();
    int err = 0;
    zip_t* z = zc.zip_open(QFile::encodeName(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) throw Error(QStringLiteral("Radna sveska \"%1\" ne može da se zapiše").arg(path));
    // Each part is deflated as it is added and its text let go: a large part
    // (the cells of a long sheet, its strings) at the fastest level, a sixth
    // of the time of the usual one for a file about a half larger.
    auto add = [&](const std::string& name, std::string& data) {
        // Ownership moves step by step. Until the source exists the part is freed here by hand.
        // After that zip_source_free does it through ZIP_SOURCE_FREE, and once zip_file_add has
        // succeeded the archive owns the source.
        DeflatedPart* part = deflatePart(data);
        if (!part) return false;
        // Swapping with an empty string releases the memory at once, which clear would not do. The
        // part holds its own compressed copy, so the text is not needed again.
        std::string().swap(data);
        zip_source_t* src = zc.zip_source_function(z, deflatedSource, part);
        if (!src) { zc.zip_error_fini(&part->error); delete part; return false; }
        if (zc.zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) { zc.zip_source_free(src); return false; }
        return true;
    };
    // The content types go in first, so they are the first entry of the package. The loop then
    // passes over them and stops adding after the first failure.
    bool ok = add("[Content_Types].xml", out["[Content_Types].xml"]);
    for (auto& [name, data] : out)
        if (name != "[Content_Types].xml") ok = ok && add(name, data);
    // zip_close is where libzip reads the parts and writes the file, so a full disk shows up here
    // and not in add.
    if (!ok || zc.zip_close(z) != 0) {
        zc.zip_discard(z);   // a failed close leaves the archive open, as a failed add does
        QFile::remove(tmp);
        throw Error(QStringLiteral("Radna sveska \"%1\" ne može da se zapiše").arg(path));
    }
    // Up to this point the existing file at the target has not been touched, so any failure before
    // leaves it as it was.
    if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(tmp);
        throw Error(QStringLiteral("Radna sveska \"%1\" ne može da se zapiše").arg(path));
    }
}

void Workbook::save(const QString& path)
{
    // Comes before the writing, so a path it refuses leaves both the model and the disk unchanged.
    checkNotTemplate(*d, path);
    XlsxIo::write(*this, path);
}

} // namespace workbook
