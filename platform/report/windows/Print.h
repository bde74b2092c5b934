#pragma once
// Printing a laid out document on a printer (Qt's print support, which brings
// in QtWidgets: the report's windows library).
class QPrinter;

namespace report {

class Document;

// Prints pages first..last (1-based; 0 and 0: all) on a printer set up by the caller.
void print(const Document& doc, QPrinter& printer, int first = 0, int last = 0);

} // namespace report
