#pragma once
// The queries the goods reports read, with the values their rows compute:
// the value of each warehouse (VredMag), of each article in a warehouse
// (VredMag1), the lines of a goods card (RobKar) and the value of the stock
// cards (qVredMag1). The report pages put their conditions into the numbered
// lines of the statements (VredMag line 6 the date; VredMag1 line 7 the
// warehouse and line 9 the date; RobKar line 2 the article and line 4 the
// kind, warehouse and period; qVredMag1 line 6 the warehouse), written over
// the header alias g, with their values as the query's parameters.
//
// LagerListaSQL, the stock list of a day, eighteen lines: 0 the article code,
// 1 the select list (ulkol, izkol, datum, sifmag, sifklas), 2 the lines joined
// to their headers (g), 3-4 the start of the article sub-select, 5 the firm's
// article table (alias m; the page names it in the firm's folder attached to
// the year), 6 the status, 7-8 "and" and the class, 9 its end, 10-12 the
// documents (levelling orders left out), 13 the date, 14-15 "and" and the
// warehouse, 16 the grouping. Its rows carry "Sifra artikla", ulkol (in),
// izkol (out), datum, sifmag, sifklas, the looked-up "Naziv arktikla" and
// "Skr naz jed mere", and kolicina = ulkol - izkol. The current-stock list
// replaces the statement by one over the cards with the same columns.
//
// ProdRob and TrebRob, the goods of one document kind over a period (sold or
// purchased, requisitioned), eleven lines: 0 the article code and rcd (0, or
// the line's header when not summed), 1-3 the sums Kol, NabVred, ProdVred, 4
// the line table (s), 5-6 the optional article-class sub-select over the
// firm's articles (m), 7 the start of the header sub-select (g), 8 the period
// (and partner), 9 the kind (and warehouse) and its end, 10 the grouping. Rows
// carry the article's "KomNaz" and unit and the header's "Datum" by rcd.
//
// Cenovnik, the price list of one unit: the unit's cards (line 1 the unit
// condition over g) by article, with the article's "KomNaz" and unit.
//
// UtrMat, the materials the work orders used, nine lines: per article the
// quantity ("Kolicina") and value ("Vrednost", quantity x "Nabavna cena") of
// the lines of kind "materijal"; line 6 the work orders' period over r and
// line 7 the materials warehouse ("Magacin materijala") closing the
// sub-select. Rows carry the article's "KomNaz" and "Skr naz jed mere".
//
// Korekcija, the price correction: per warehouse the purchase value of the
// cards at their average purchase prices less that of the snapshot before the
// last rebuild (mrstold), joined by warehouse and article ("razlika"), with
// the warehouse's name ("naziv").
//
// A print of many rows reads the rows of LagerListaSQL, qVredMag1 and RobKar
// straight from the statement as the page left it (its lines set, its values
// bound) without opening the dataset (ReadStockList, ReadStockValue,
// ReadGoodsCard): each row holds only the values the print shows, computed by
// the same rules as the dataset's fields and as those fields give them (a
// blank text null, a text cut to the field's width, an amount to its four
// decimals), so that a report of thousands of rows keeps no record per row.
// The statements' columns are read by their places: LagerListaSQL 0 the
// article, 1 ulkol, 2 izkol; qVredMag1 0 the article, 1 nabCena, 2 prodCena,
// 3 kol; RobKar as its line 0 lists them.
#include <vector>
#include <QObject>
#include <QString>
#include <QVariant>

class TPodaciF;
namespace db {
class Query;
}

namespace commerce {

class TGoodsQueries : public QObject {
    Q_OBJECT
public:
    explicit TGoodsQueries(TPodaciF& podaci, QObject* parent = nullptr);
    db::Query* VredMag;
    db::Query* VredMag1;
    db::Query* RobKar;
    db::Query* qVredMag1;
    db::Query* LagerListaSQL;
    db::Query* Cenovnik;
    db::Query* ProdRob;
    db::Query* TrebRob;
    db::Query* UtrMat;
    db::Query* Korekcija;
};

// A stock-list row: "Naziv arktikla", "kolicina", "Skr naz jed mere" (the
// name and unit of a row whose quantity is 0, which prints nothing, left null;
// a null text is a null value).
struct StockListRow {
    QString name, unit;
    double quantity = 0;
};
std::vector<StockListRow> ReadStockList(TPodaciF& p, const db::Query& lagerListaSQL);

// A stock-value row: "KomNaz", "jm", "nabCena", "prodCena", "kol", "ukNab", "ukProd".
// (The prices and the quantity each null when the card has none, a null text a null value.)
struct StockValueRow {
    QString komNaz, unit;
    double purchasePrice = 0, sellingPrice = 0, quantity = 0, purchaseValue = 0, sellingValue = 0;
    bool hasPurchasePrice = false, hasSellingPrice = false, hasQuantity = false;
};
std::vector<StockValueRow> ReadStockValue(TPodaciF& p, const db::Query& qVredMag1);

// A goods-card row: "Datum", "KomNaz2", "Nabavnavrednost", "Prodajnavrednost",
// "Ulaz" or "Izlaz" (the quantity on the side of `in`, the other null),
// "Nabavna cena", "Prodajna cena" (each null when the line has none).
struct GoodsCardRow {
    QVariant date;
    QString document;
    double purchaseValue = 0, sellingValue = 0, quantity = 0, purchasePrice = 0, sellingPrice = 0;
    bool in = false, hasPurchasePrice = false, hasSellingPrice = false;
};
std::vector<GoodsCardRow> ReadGoodsCard(TPodaciF& p, const db::Query& robKar);

} // namespace commerce
