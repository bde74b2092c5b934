#pragma once
// Price levelling: an order (nivglava) collects, for one warehouse up to its
// closing date, the movement rows whose selling price changed the value of the
// stock on hand, and turns them into a goods document of kind "Nalog za
// nivelaciju" whose lines carry them. Rules only (QtCore).
#include <QDate>
#include <QObject>
#include <QString>

class TPodaciF;
namespace db {
class Database;
class DataSource;
class Table;
}

namespace commerce {

inline const QString kLevellingKind = QStringLiteral("Nalog za nivelaciju");

// The levelling-order table nivglava (Godina).
void RegisterLevellingTables();

// What a post of an order writes, inside the write of the order's row: the
// free movement rows of the warehouse dated on or before the closing date
// whose old and new prices differ on a quantity other than 0 are collected
// (RecGla := the order), the order's earlier goods document is replaced by a
// new one (numbers taken inside the write) with one line per collected row,
// and the order's RecRob names it. Returns the document's Record.
struct LevellingOrder {
    qint64 record = 0;
    QString warehouse;
    QDate closing;
    QString description;
};
qint64 WriteLevellingDocument(db::Database& godina, const LevellingOrder& order, const QString& user);
// Frees the order's rows and deletes its goods document with its lines (the
// caller deletes the order row in the same transaction).
void ReleaseLevellingOrder(db::Database& godina, qint64 orderRecord);

// The levelling datasets: the warehouses (NIM), the orders of the current
// warehouse (NID), the goods documents of kind "Nalog za nivelaciju" of the
// current warehouse (NID1) and the rows the current order collected (NIS).
class TNivelDM : public QObject {
    Q_OBJECT
public:
    explicit TNivelDM(TPodaciF& podaci);
    ~TNivelDM() override;
    db::Table* NIM;
    db::Table* NID;
    db::Table* NID1;
    db::Table* NIS;
    db::DataSource* NIMS;
    db::DataSource* NIDS;
    db::DataSource* NISS;

    QString Warehouse() const;
    // Deletes the current order with its rows freed and its document, in one
    // transaction.
    void DeleteOrder();
    // Every order of every warehouse posted again (after the movement log was
    // rebuilt), inside the caller's transaction.
    void RepostAll();

private:
    TPodaciF& m_podaci;
};

TNivelDM* NivelDM();

} // namespace commerce
