#pragma once
// The cash-desk printouts: the cash order of an item with its amount in words,
// the journal of a sheet and the cashier's report of a period, the cheque cash
// order, and the bank forms of cheques (summary and per-bank specification,
// of one payout's cheques or of all unpaid cheques); the report-window pages
// that print them and their menu openers.
#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"
#include "platform/report/Report.h"

class TGlavnaF;

namespace payments {

// A layout with the rows it prints.
struct CashReport {
    std::unique_ptr<report::TableSource> data;
    std::unique_ptr<report::Report> report;
    report::Document layOut() { return report::layOut(*report); }
};

// The amount in words of a cash order: the words of the whole part, then
// " i " + para + "/100" when there are para, a blank and the currency's short name.
QString AmountInWords(core::Currency amount, const QString& currency);
// The digits of an amount in para, padded on the left with blanks to `boxes`
// characters (one character a box of the bank forms); empty amount: all blank;
// an amount with more digits than boxes: a star in every box.
QString AmountBoxes(const QVariant& amount, int boxes);

// The cash order of the current item of the cash desk.
CashReport CashOrderReport(const QString& title);
// The journal rows of a cash desk: the items of the sheet `sheet` (0: of every
// sheet of the cash desk dated from..before end).
struct JournalOptions {
    QString title, blagajna, sifDokumenta;
    qint64 sheet = 0;
    int brojDnevnika = 0;      // of the sheet the journal stands on (opening caption)
    QDate from, end;           // the period: from included, end excluded
    QDate openingBefore;       // the opening balance sums the items before this day
    QString closingCaption;
    bool showDates = true;
};
CashReport JournalReport(const JournalOptions& o);
// The cheque cash order of the current item.
CashReport ChequeOrderReport(const QString& title);
// Bank forms. payout > 0: the cheques handed over by that payout (TSP);
// payout == 0: the unpaid cheques dated up to `day` (TIzvestajcek).
CashReport ChequeSummaryReport(qint64 payout, const QDate& day);
CashReport ChequeSpecificationReport(qint64 payout, const QDate& day, const QString& bank);

// Openers of the report window's cash-desk pages.
void OpenCashierReport(TGlavnaF& main, bool cheques);   // "29"
void OpenCashOrder(TGlavnaF& main, bool cheques);       // "33"
void OpenSheetJournal(TGlavnaF& main);                  // "34"
void OpenPayoutCheques(TGlavnaF& main);                 // "52"
void OpenUnpaidCheques(TGlavnaF& main);                 // "53"

} // namespace payments
