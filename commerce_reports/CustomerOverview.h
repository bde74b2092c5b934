#pragma once
// The customer overview: per customer the outgoing invoices' and advance
// invoices' amount without discount, the discount and the amount with it over
// a period (the end excluded), optionally of one sales agent, largest first;
// its layouts `PregKup` (all sales) and `PregKup1` (one agent).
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

} // namespace commerce_reports
