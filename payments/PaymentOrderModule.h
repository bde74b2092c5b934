#pragma once
// The payment-order datasets of the year and their rules: the batches
// (VirmaniGl) with their display kind and total, the orders of the current
// batch (Virmani) with the name each shows, and the orders entered by hand
// (VirmaniRazno) with their defaults and completion before post.
#include <QObject>
#include <QString>
#include "platform/core/Currency.h"

class TPodaciF;
namespace db {
class DataSource;
class Database;
class Dataset;
class Table;
}

namespace payments {

// "Obracun plata - " and the period in words for a payroll batch, the same
// after "Naknada zarada na racun drugi isplatioca - " for the benefit kinds,
// "Ulazne fakture" for the invoices' batches, else empty.
QString BatchKindDisplay(const QString& vrsta, const QString& period);
// The total of a batch's orders (0 without orders).
core::Currency BatchTotal(db::Database& year, qint64 batch);
// Deletes a batch and its orders in one transaction.
void DeleteBatch(db::Database& year, qint64 batch);

// Rounds the amounts of a batch's orders to whole dinars, halves to the even
// whole number, in one transaction.
void RoundBatchAmounts(db::Database& year, qint64 batch);

// Refuses an order whose payment code or models are not digits (the bank's
// files take them as numbers), naming the field by its caption.
void RefuseCodesNotDigits(const db::Dataset& ds);

class TVirmaniDM : public QObject {
    Q_OBJECT
public:
    explicit TVirmaniDM(TPodaciF& podaci);
    ~TVirmaniDM() override;
    TPodaciF& podaci;
    db::Table* VirmaniGl;
    db::DataSource* VirmaniGlS;
    db::Table* Virmani;
    db::DataSource* VirmaniS;
    db::Table* VirmaniRazno;
    db::DataSource* VirmaniRaznoS;
};

TVirmaniDM* VirmaniDM();

} // namespace payments
