#pragma once
// The stock engine over a year's tables: keeps the stock card (MatRobStanje)
// and the movement log (NivStavke) in step with the goods lines as they are
// inserted, edited and deleted, and answers whether a warehouse has enough of
// an article. Each operation is one write (a savepoint inside the caller's
// transaction: the line's own write, GoodsRules.h); the arithmetic is
// StockArithmetic.h.
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "commerce/StockArithmetic.h"

namespace db {
class Database;
}

namespace commerce {

// The headers of a warehouse from a date on with their quantity of an article
// (:a, :m, :d), and the checked document (:b), in table order.
extern const QString kDocumentsFrom;

class StockEngine {
public:
    explicit StockEngine(db::Database& year) : m_db(year) {}

    void PostStockInput(const QString& article, const QString& warehouse, QDate date, qint64 line, qint64 booking,
                        double selling, double purchase, double quantity);
    void PostStockOutput(const QString& article, const QString& warehouse, QDate date, qint64 line, qint64 booking,
                         double selling, double purchase, double quantity);
    void RepostStockInput(const QString& article, const QString& warehouse, qint64 line, const stock::LineValues& old,
                          const stock::LineValues& now);
    void RepostStockOutput(const QString& article, const QString& warehouse, qint64 line, const stock::LineValues& old,
                           const stock::LineValues& now);
    void ReverseStockInput(const QString& article, const QString& warehouse, qint64 line, double purchase,
                           double quantity);
    void ReverseStockOutput(const QString& article, const QString& warehouse, qint64 line, double purchase,
                            double quantity);

    // Whether the warehouse can give `quantity` of the article at `date` without
    // its stock going below zero at any later document (the document being
    // checked: the first header of the warehouse with BrKnjiS `booking`, a
    // reversal when reversalOnly). On false, `detail` is the four-line text of
    // warehouse, article, requested and available quantity.
    bool CheckStockAvailable(const QString& warehouse, const QString& article, bool reversalOnly, qint64 booking,
                             QDate date, double quantity, QString* detail = nullptr);

    stock::Card ReadCard(const QString& article, const QString& warehouse, qint64* record = nullptr) const;
    stock::Log ReadLog(const QString& article, const QString& warehouse) const;

private:
    // Reads the card (and the log when asked), lets step change them (and give
    // a new movement row), writes what changed: one savepoint.
    void change(const QString& article, const QString& warehouse, bool withLog,
                const std::function<std::optional<stock::Movement>(stock::Card&, stock::Log&)>& step);
    void writeCard(const QString& article, const QString& warehouse, qint64 record, const stock::Card& card);
    qint64 appendMovement(const QString& article, const QString& warehouse, const stock::Movement& m);
    void writeLog(const stock::Log& log);
    double documentsAverage(const QString& article, const QString& warehouse, qint64 exceptLine) const;

    db::Database& m_db;
};

} // namespace commerce
