#pragma once
// The workbook's storage, shared by the model and its file readers and writers.
// A cell is 16 bytes; texts live once per workbook in a UTF-8 pool.
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <pugixml.hpp>
#include "platform/workbook/Workbook.h"

namespace workbook {

// Distinct texts of a workbook, UTF-8, each kept once.
class StringPool {
public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;
    std::uint32_t intern(std::string_view s);
    std::string_view view(std::uint32_t id) const {
        return std::string_view(m_arena.data() + m_offsets[id], m_offsets[id + 1] - m_offsets[id]);
    }
    QString qstring(std::uint32_t id) const {
        const auto v = view(id);
        return QString::fromUtf8(v.data(), qsizetype(v.size()));
    }
    std::uint32_t intern(const QString& s);
    std::size_t size() const { return m_offsets.size() - 1; }
    std::size_t memoryUsage() const { return m_arena.capacity() + m_offsets.capacity() * 4 + m_slots.capacity() * 4; }

private:
    void grow();
    std::string m_arena;
    std::vector<std::uint32_t> m_offsets{0};
    std::vector<std::uint32_t> m_slots;        // open addressing: id + 1, 0 = empty
};

// Each kind of value in 8 bytes.
struct CellRec {
    std::uint16_t col = 0;
    CellKind kind = CellKind::Empty;
    std::uint8_t flags = 0;                    // FormulaCachedText / FormulaCachedNumber
    std::uint32_t style = 0;
    union {
        double number;                         // Number, Date, Bool, a formula's cached number
        std::int64_t currency;                 // Currency, raw ten-thousandths
        std::uint32_t text;                    // Text, Error: pool id
        struct { std::uint32_t formula, cached; } f; // Formula: pool ids (cached: text result)
    };
    CellRec() : number(0) {}
};
static_assert(sizeof(CellRec) == 16);

enum : std::uint8_t { CachedNumber = 1, CachedText = 2, CachedBool = 4, CachedError = 8 };

struct RowRec {
    std::vector<CellRec> cells;                // sorted by column
    float height = 0;                          // points; 0: default
    std::uint32_t style = 0;
    bool hasStyle = false;
    bool hidden = false;
};

struct ColRec {
    double width = 0;                          // characters; 0: default
    std::uint32_t style = 0;
    bool hasStyle = false;
    bool hidden = false;
    friend bool operator==(const ColRec&, const ColRec&) = default;
};

struct SheetData {
    QString name;
    std::vector<RowRec> rows;                  // index row-1
    std::map<int, ColRec> cols;
    std::vector<Range> merges;
    // Manual page breaks (a new page after each row) once set: written in place of the file's.
    std::optional<std::vector<int>> rowBreaks;
    // Kept from the file: the sheet's XML without its cells, and its relationships.
    std::unique_ptr<pugi::xml_document> xml;
    std::unique_ptr<pugi::xml_document> rels;
    std::string partName;                      // "xl/worksheets/sheet1.xml" once saved or read

    const CellRec* find(int row, int col) const;
    CellRec* find(int row, int col);
    CellRec& at(int row, int col, std::uint32_t initialStyle);
};

struct WorkbookData {
    StringPool strings;
    std::vector<Style> styles;                 // index 0: the default
    std::unordered_map<std::size_t, std::vector<std::uint32_t>> styleIndex;
    std::vector<std::unique_ptr<Sheet>> sheets;
    int active = 0;                            // 0-based
    QString sourcePath;
    bool isTemplate = false;

    // Kept from the file: every part as read, and the parsed parts rewritten on save.
    std::map<std::string, std::string> parts;
    std::unique_ptr<pugi::xml_document> workbookXml, workbookRels, contentTypes, stylesXml;
    std::size_t fileXfCount = 0;               // styles [0, fileXfCount) are the file's own cellXfs

    WorkbookData();
    std::uint32_t styleId(const Style& s);
    std::uint32_t defaultStyle(int row, int col, const SheetData& sd) const;
    int indexOf(const Sheet* s) const;
    void checkName(const QString& name, const Sheet* self) const;
};

// Throws Error when `path` is the template the workbook was read from or lies in the
// program's templates folder.
void checkNotTemplate(const WorkbookData& wb, const QString& path);

// Whether a format code shows numbers as dates or times.
bool isDateFormat(const QString& code);
// A number as the format code shows it, with the locale's separators.
QString formatNumberAs(const QString& code, double value);
// True when a text under the format code is shown as it is (no text section).
bool showsTextAsIs(const QString& code);

} // namespace workbook
