#pragma once
// What a cell looks like: number format, font, fill, borders, alignment.
// Values are plain structs compared by value; the workbook keeps each distinct style once.
#include <cstdint>
#include <QString>

namespace workbook {

struct Color {
    enum Kind : std::uint8_t { Auto, Rgb, Theme, Indexed };
    Kind kind = Auto;
    std::uint32_t value = 0;      // ARGB for Rgb, the index for Theme and Indexed
    double tint = 0;

    static Color rgb(std::uint32_t rgb) { return {Rgb, 0xFF000000u | rgb, 0}; }
    friend bool operator==(const Color&, const Color&) = default;
};

struct Font {
    QString name = QStringLiteral("Arial");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    Color color;
    int family = 0;               // 0: not given
    int charset = -1;             // -1: not given
    QString scheme;               // "minor"/"major": the theme's font; cleared when the name is set
    friend bool operator==(const Font&, const Font&) = default;
};

struct Fill {
    QString pattern = QStringLiteral("none");   // "none", "solid", "gray125", ...
    Color foreground;
    Color background;
    static Fill solid(std::uint32_t rgb) { return {QStringLiteral("solid"), Color::rgb(rgb), Color{Color::Indexed, 64, 0}}; }
    friend bool operator==(const Fill&, const Fill&) = default;
};

enum class LineStyle : std::uint8_t {
    None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair,
    MediumDashed, DashDot, MediumDashDot, DashDotDot, MediumDashDotDot, SlantDashDot
};

struct BorderLine {
    LineStyle style = LineStyle::None;
    Color color;
    friend bool operator==(const BorderLine&, const BorderLine&) = default;
};

struct Border {
    BorderLine left, right, top, bottom;
    friend bool operator==(const Border&, const Border&) = default;
};

enum class HAlign : std::uint8_t { General, Left, Center, Right, Fill, Justify, CenterContinuous, Distributed };
enum class VAlign : std::uint8_t { Bottom, Top, Center, Justify, Distributed };

struct Alignment {
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrap = false;
    bool shrink = false;
    int indent = 0;
    int rotation = 0;
    friend bool operator==(const Alignment&, const Alignment&) = default;
};

struct Style {
    // The format code as the file stores it: "General", "@", "0.00", "#,##0.00", "dd.mm.yyyy".
    // Point for decimals and comma for thousands; shown with the locale's separators.
    QString numberFormat = QStringLiteral("General");
    Font font;
    Fill fill;
    Border border;
    Alignment alignment;
    bool quotePrefix = false;     // the cell was typed with a leading apostrophe
    bool locked = true;
    bool hidden = false;
    friend bool operator==(const Style&, const Style&) = default;
};

std::size_t hashStyle(const Style& s);

// A format code written with the locale's separators ("#.##0,00") in the file's form ("#,##0.00").
QString fromLocalFormat(const QString& localCode);
// The locale's short date as a format code ("dd.mm.yyyy").
QString localeDateFormat();

} // namespace workbook
