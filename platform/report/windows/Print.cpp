/*
 * Sends the chosen pages of a document to a printer; without pages the printer is left untouched.
 */
#include "platform/report/windows/Print.h"
#include <QPrinter>
#include "platform/report/Render.h"

namespace report {

void print(const Document& doc, QPrinter& printer, int first, int last)
{
    if (doc.pages.empty())
        return;
    printer.setFullPage(true);
    printer.setDocName(doc.title);
    printPages(doc, printer, first, last);
}

} // namespace report
