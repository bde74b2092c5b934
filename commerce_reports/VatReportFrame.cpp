/*
 * Builds the heading block of a portrait print: firm and address at the left, print time and
 * phones at the right half.
 */
#include "commerce_reports/VatReportFrame.h"

#include "platform/core/Locale.h"

namespace commerce_reports {

using namespace report;

QString PrintedAt(const Context& c)
{
    // Takes the time from the print context, so the text is worked out when the report runs, not
    // when its band is built.
    return QString::fromUtf8("Datum (vreme) štampanja: ") + core::formatDate(c.printedAt().date()) + QStringLiteral(" (") +
           core::formatTime(c.printedAt().time()) + QStringLiteral(")");
}

double AddFirmBlock(Band& b, const codelists::PrintHeading& firm, double width)
{
    const double half = width / 2;
    b.add(label(firm.firm).at(0, 0, half, 16).font(10, true).underline().named(QStringLiteral("QRDBTextFirma")));
    b.add(expr(&PrintedAt).at(half, 0, half, 14).font(7).right().named(QStringLiteral("QRExprStampanje")));
    b.add(label(QStringLiteral("Adresa:")).at(0, 20, 60, 14).font(8));
    b.add(label(firm.address).at(62, 20, half - 62, 14).font(8));
    b.add(label(firm.place).at(62, 34, half - 62, 14).font(8));
    b.add(label(QStringLiteral("Telefoni:")).at(half, 20, 60, 14).font(8));
    b.add(label(firm.phones).at(half + 62, 20, half - 62, 14).font(8));
    // The lowest line, the place, ends at 34 + 14 = 48; the remaining 4 units are the gap before
    // the caller's own elements.
    return 52;
}

} // namespace commerce_reports
