#pragma once
// The printed payment orders: the form "NALOG ZA PRENOS" (laser: each order's
// two copies, two orders a page; dot-matrix: one copy, three orders a page)
// and the specification of a run's or calculation's orders.
#include <memory>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"
#include "platform/report/Report.h"

namespace db {
class Database;
}

namespace payments {

// One order as the form prints it.
struct OrderFormRow {
    QString duznik, racunDuznik, mesto;   // of the batch (or the firm and Filter of a hand order)
    QString primalac, svrha, sifraPlacanja, valuta, racun;
    QString modelZaduz, pozivZaduz, modelOdobr, pozivOdobr;
    core::Currency iznos;
};

struct OrderPrint {
    std::unique_ptr<report::TableSource> data;
    std::unique_ptr<report::Report> report;
    report::Document layOut() { return report::layOut(*report); }
};

// The orders of a batch, in the order of the list (RG).
QList<OrderFormRow> BatchOrderRows(db::Database& year, qint64 batch);
// Every order entered by hand, the payer the firm and the order's Filter, no place.
QList<OrderFormRow> HandOrderRows(db::Database& year, const QString& firmName);

OrderPrint PaymentOrderForms(const QList<OrderFormRow>& rows, bool laser);

// The specification: the firm's data, the payment date, one numbered line per
// order (amount, recipient, account), "Ukupno:" and the signature line.
struct SpecificationLine {
    core::Currency iznos;
    QString primalac, racun;
};
struct SpecificationHeader {
    QString title, naziv, adresa, mesto, telefoni, pib, paymentDate, footer;
};
OrderPrint PaymentSpecification(const SpecificationHeader& h, const QList<SpecificationLine>& lines);
// The lines of the batches of a kind and period (payroll, benefits) or of a
// kind and calculation number (contracts; orders of no amount left out).
QList<SpecificationLine> SpecificationByPeriod(db::Database& year, const QString& vrsta, const QString& period);
QList<SpecificationLine> SpecificationByCalculation(db::Database& year, const QString& vrsta, qint64 calculation);

} // namespace payments
