#pragma once
// The state of the goods on a day: the stock list by kind, class and warehouse
// (LagLis over LagerListaSQL), the value of every warehouse (VredMag), the
// stock value of one warehouse (VredRobUMag over qVredMag1) and the price list
// of one unit (Cenov over Cenovnik). Each Print* call is a whole print of its
// page: the statement's lines set and their values bound, the preview, and the
// stored statement as it was when it ends.
#include <memory>
#include <QDate>
#include <QString>
#include "commerce_reports/LayoutFrame.h"

class TPodaciF;
namespace db { class Dataset; class Query; }
namespace commerce { class TGoodsQueries; }

namespace commerce_reports {

// The goods module's report queries (commerce/GoodsQueries.h).
commerce::TGoodsQueries& GoodsQueriesOf(TPodaciF& p);

inline const QString kFirmAlias = QStringLiteral("frm");   // the firm's folder attached to the year

struct StockListChoice {
    QString status;                        // "gotov proizvod" or "repro-materijal"
    QString classCode, className;          // empty: every class
    QString warehouseCode, warehouseName;  // empty: the whole firm
    QDate day;                             // "na dan", inclusive
    QString title;
};

// Puts the statement of the day into LagerListaSQL: before `today` the lines
// up to the day (in less out), else the current cards, the firm's folder
// attached for the session. The session puts the stored statement back.
void PrepareStockList(TPodaciF& p, db::Query& lager, PrintSession& s, const StockListChoice& c, const QDate& today);
// The rows of the statement PrepareStockList left, as LagLis prints them
// ("Naziv arktikla", "kolicina", "Skr naz jed mere"): the query itself stays closed.
std::unique_ptr<report::DataSource> StockListRows(TPodaciF& p, const db::Query& lager);
// LagLis: one row per article whose quantity is not 0 (name, quantity, unit).
std::unique_ptr<GoodsLayout> StockListLayout(std::unique_ptr<report::DataSource> rows, const StockListChoice& c,
                                             PrintHeading h = PrintHeading::fromProgram());
void PrintStockList(TPodaciF& p, const StockListChoice& c);

// Puts the warehouse into qVredMag1 (line 6, bound); the session puts the statement back.
void PrepareStockValue(db::Query& q, PrintSession& s, const QString& warehouseCode);
// Its rows as VredRobUMag prints them ("KomNaz", "jm", "nabCena", "prodCena",
// "kol", "ukNab", "ukProd"), the query left closed.
std::unique_ptr<report::DataSource> StockValueRows(TPodaciF& p, const db::Query& q);
// VredRobUMag: the cards of one warehouse with their values, the date printed only.
std::unique_ptr<GoodsLayout> StockValueLayout(std::unique_ptr<report::DataSource> rows, const QString& warehouseName,
                                              const QDate& day, PrintHeading h = PrintHeading::fromProgram());
void PrintStockValue(TPodaciF& p, const QString& warehouseCode, const QString& warehouseName, const QDate& day,
                     const QString& title);

// VredMag: each warehouse's value at purchase and selling prices up to the day.
std::unique_ptr<GoodsLayout> WarehouseValueLayout(db::Dataset& rows, const QDate& day,
                                                  PrintHeading h = PrintHeading::fromProgram());
void PrintWarehouseValue(TPodaciF& p, const QDate& day, const QString& title);

// Cenov: the planned selling prices of one unit's cards.
std::unique_ptr<GoodsLayout> PriceListLayout(db::Dataset& rows, const QString& unitName,
                                             PrintHeading h = PrintHeading::fromProgram());
void PrintPriceList(TPodaciF& p, const QString& unitCode, const QString& unitName, const QString& title);

} // namespace commerce_reports
