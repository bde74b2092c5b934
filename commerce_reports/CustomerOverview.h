#pragma once
// The customer overview: per customer the outgoing invoices' and advance
// invoices' amount without discount, the discount and the amount with it over
// a period (the end excluded), optionally of one sales agent, largest first;
// its layouts `PregKup` (all sales) and `PregKup1` (one agent). The invoice
// list `PregRacOdDo`: the same amounts per invoice.
#include <QDate>
#include <QList>
#include <memory>
#include "commerce_reports/LayoutFrame.h"

namespace db { class Database; }

namespace commerce_reports {

struct CustomerRow {
    QString sifraPartnera;
    QString komNaz;          // the customer's name
    core::Currency bezrab;   // quantity x price
    core::Currency rab;      // quantity x price x discount / 100
    core::Currency sarab;    // bezrab - rab
};
// Headers dated from `from` (included) to `to` (excluded); `agent` empty: every invoice.
QList<CustomerRow> PregKup(db::Database& godina, db::Database& stalni, const QDate& from, const QDate& to,
                           const QString& agent = {});

// `agentName` empty: PregKup; else PregKup1 with "za komercijalistu:".
std::unique_ptr<GoodsLayout> CustomerOverview(const QList<CustomerRow>& rows, const QDate& from, const QDate& to,
                                              const QString& agentName, const PrintHeading& firm,
                                              const QString& title);

// The invoice list: a row per outgoing or advance invoice dated from `from`
// (included) to `to` (excluded), by date and number.
struct InvoiceListRow {
    QDate datum;
    qint64 broj = 0;
    QString sifraPartnera;
    qint64 record = 0;
    core::Currency bezrab, rab, sarab;
    QString komNaz;          // the customer's name
};
QList<InvoiceListRow> PregRacOdDo(db::Database& godina, db::Database& stalni, const QDate& from, const QDate& to);
// Its layout `PregRacOdDo`, the period in "od:" and "do:", "Ukupno:" the sum of the rows as printed.
std::unique_ptr<GoodsLayout> InvoiceListLayout(const QList<InvoiceListRow>& rows, const QDate& from, const QDate& to,
                                               const PrintHeading& firm, const QString& title);

} // namespace commerce_reports
