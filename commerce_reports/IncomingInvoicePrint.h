#pragma once
// The print of one incoming invoice (layout Ufk): the firm, the invoice's
// dates, kind of supply, supplier and financing, its VAT lines, the advance
// invoices it settles and what is left to pay. Page "41" of the report window
// previews it for the invoice on which KnjiUlazRac stands.
#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include "codelists/IzvSifF.h"
#include "platform/core/Currency.h"
#include "platform/report/Report.h"

namespace db {
class Database;
class Dataset;
}

namespace commerce_reports {

struct IncomingInvoiceLine {
    QString tax;              // Naziv_poreza
    QVariant rate;            // the rate stored with the line; null when none
    core::Currency amount;    // Iznos
};
struct IncomingInvoiceAdvance {
    QString number;           // Broj_avansnog_racuna
    core::Currency base, nonDeductible, deductible, total;
};
struct IncomingInvoiceData {
    qint64 record = 0;
    QString vrsta;            // "konacan" or "avans"
    QString number;           // Broj_ulaznog_racuna
    QDate date, due, paid;
    QString supply, supplySub;    // Vrsta_prometa, Podvrsta_promata
    QString supplier, source, subSource;   // KomNaz_dobavljac, KomNaz_izvor_finan, KomNaz_Podizvor_finan
    core::Currency base;      // Iznos_za_uplatu
    core::Currency invoiced;  // Fakturisano
    core::Currency toPay;     // Svega
    QList<IncomingInvoiceLine> lines;
    QList<IncomingInvoiceAdvance> advances;   // those of a final invoice only
};

// The invoice on which `invoices` (KnjiUlazRac) stands: its header as the
// dataset shows it, its own VAT lines and the advances it settles read from
// the year by its Record (never through another window's cursor).
IncomingInvoiceData IncomingInvoiceOf(db::Dataset& invoices, db::Database& year, db::Database& permanent);

struct IncomingInvoiceReport {
    std::unique_ptr<report::TableSource> lines, advances;
    std::unique_ptr<report::Report> report;
};
// Ufk, A4 portrait; `title` is the report title the caller gives.
std::unique_ptr<IncomingInvoiceReport> UfkLayout(const IncomingInvoiceData& invoice, const codelists::PrintHeading& firm,
                                                 const QString& title);

// The preview of the invoice on which the program's KnjiUlazRac stands, with
// the active firm; nothing when no invoice is current.
void PreviewIncomingInvoice(const QString& title);

} // namespace commerce_reports
