#pragma once
// The goods card (RobKar): every line of one article in one warehouse over a
// period (the end day not included, levelling orders left out), with input and
// output quantities, the running balance from the quantity held before the
// period, and the lines' prices and values.
#include <memory>
#include <QDate>
#include <QString>
#include "commerce_reports/LayoutFrame.h"

class TPodaciF;
namespace db { class Database; class Dataset; class Query; }

namespace commerce_reports {

struct GoodsCardChoice {
    QString articleCode, articleName;
    QString warehouseCode, warehouseName;
    QDate from, to;                        // the end not included
    QString title;
};

// The quantity held before the day: the inputs (levelling orders left out)
// less the outputs of the article in the warehouse dated before it.
double OpeningQuantity(db::Database& godina, const QString& article, const QString& warehouse, const QDate& before);

// Sets the card's lines of RobKar (article, kind, warehouse, period), bound.
void PrepareGoodsCard(db::Query& robKar, PrintSession& s, const GoodsCardChoice& c);
// The rows of the statement PrepareGoodsCard left, as the layout prints them
// ("Datum", "KomNaz2", "Nabavnavrednost", "Prodajnavrednost", "Ulaz", "Izlaz",
// "Nabavna cena", "Prodajna cena"): the query itself stays closed.
std::unique_ptr<report::DataSource> GoodsCardRows(TPodaciF& p, const db::Query& robKar);
// The layout over the card's rows; `opening` is where the balance starts.
std::unique_ptr<GoodsLayout> GoodsCardLayout(std::unique_ptr<report::DataSource> rows, const GoodsCardChoice& c,
                                             double opening, PrintHeading h = PrintHeading::fromProgram());
void PrintGoodsCard(TPodaciF& p, const GoodsCardChoice& c);

} // namespace commerce_reports
