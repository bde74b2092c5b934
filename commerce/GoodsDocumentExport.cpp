/*
 * Lays out one goods document on a sheet: title in row 1, headings in row 3, lines from row 5. It
 * works only on the texts it is given and reads no database.
 */
#include "commerce/GoodsDocumentExport.h"

namespace commerce {

workbook::Workbook GoodsDocumentWorkbook(const QString& title, const QList<ShownLine>& lines)
{
    using namespace Qt::StringLiterals;
    workbook::Workbook wb;
    workbook::Sheet& s = wb.sheet(1);
    s.setText(1, 1, title);
    s.format(u"A1").fontName(u"Verdana"_s).bold().fontSize(14);
    const int widths[] = {10, 45, 10, 15, 15};
    for (int c = 0; c < 5; ++c)
        s.setColumnWidth(c + 1, widths[c]);
    const QStringList headings = {u"Sifra"_s, u"Naziv"_s, u"Kol."_s, u"Nabavna cena"_s, u"Prodajna cena"_s};
    for (int c = 0; c < headings.size(); ++c)
        s.setText(3, c + 1, headings.at(c));
    s.format(u"A3:E3").fontName(u"Verdana"_s).bold().fontSize(8);
    // Three lines fill rows 5 to 7 and last is 8; with no lines the range is A5:A5, still a valid
    // one.
    const int last = int(lines.size()) + 5;
    // Codes keep their leading zeros.
    s.format(u"A5:A"_s + QString::number(last)).numberFormat(u"@"_s);
    int row = 5;
    for (const ShownLine& line : lines) {
        // value(c) gives an empty text when a line has fewer than five entries.
        for (int c = 0; c < 5; ++c)
            s.enter(row, c + 1, line.value(c));
        ++row;
    }
    s.format(u"A5:A"_s + QString::number(row)).fontName(u"Verdana"_s).fontSize(8);
    return wb;
}

} // namespace commerce
