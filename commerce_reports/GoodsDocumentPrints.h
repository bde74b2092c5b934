#pragma once
// The goods documents of one warehouse: the goods journal of a period (every
// document with its lines, Dnevnik), the print of one document (a delivery
// note, Otpre, or any other document, Dokum) and the turnover book (KEP: a row
// per document up to a day with the warehouse's debit and credit at selling
// prices, its totals and balance), and the retail price calculation of one
// document (Market). They print the report views DM (the
// warehouse), DD (its documents) and the documents' lines.
#include <memory>
#include <QDate>
#include <QString>
#include "commerce_reports/LayoutFrame.h"

class TPodaciF;
namespace db { class Database; class Dataset; }

namespace commerce_reports {

// The captions of a document's price and value columns: a levelling order's
// old and new prices, every other kind's purchase and selling prices.
QStringList PriceCaptions(const QString& kind);

// The lines of one document as they print: article, unit, quantity, prices, values.
// The retail price is the line's price with VAT, or without one its selling
// price raised by its VAT rate.
struct DocumentLine {
    QString article, unit;
    double quantity = 0, purchase = 0, selling = 0;
    double vatRate = 0, retail = 0;
    double purchaseValue() const { return quantity * purchase; }
    double sellingValue() const { return quantity * selling; }
    double retailValue() const { return quantity * retail; }
};
std::vector<DocumentLine> DocumentLines(TPodaciF& p, qint64 header);

// The turnover book's totals of a warehouse up to the day (inclusive), over
// every document, whatever the header table shows: each document's debit
// (a receipt at its selling value, a levelling order at its difference, an
// inter-warehouse order or a supplier return less its selling value) or
// credit (any other issue) to the cent, as its row prints it.
struct TurnoverTotals {
    core::Currency debit, credit;
    core::Currency balance() const { return debit - credit; }
};
TurnoverTotals TurnoverBookTotals(db::Database& godina, const QString& warehouse, const QDate& day);

// Each prints the current warehouse of DM (and for the document print, the
// current document of DD) as its page does.
void PrintGoodsJournal(TPodaciF& p, const QDate& from, const QDate& to, const QString& title);
void PrintGoodsDocument(TPodaciF& p, const QString& title);
void PrintTurnoverBook(TPodaciF& p, const QDate& day, const QString& title);

inline const QString kMarketTitle = QStringLiteral("Kalkulacija maloprodajne cene robe - gotovih proizvoda");
// Market (landscape): the current document's lines with their purchase value,
// the price difference, the selling value, the VAT and the retail price and
// value; "Ukupno:" the purchase value, difference, VAT and retail value of the
// lines as they print.
void PrintMarketCalculation(TPodaciF& p);

} // namespace commerce_reports
