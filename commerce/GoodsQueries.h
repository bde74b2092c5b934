#pragma once
// The queries the goods reports read, with the values their rows compute:
// the value of each warehouse (VredMag), of each article in a warehouse
// (VredMag1), the lines of a goods card (RobKar) and the value of the stock
// cards (qVredMag1). The report pages put their conditions into the numbered
// lines of the statements (VredMag line 6 the date; VredMag1 line 7 the
// warehouse and line 9 the date; RobKar line 2 the article and line 4 the
// kind, warehouse and period; qVredMag1 line 6 the warehouse), written over
// the header alias g, with their values as the query's parameters.
#include <QObject>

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
};

} // namespace commerce
