#pragma once
// The general ledger's report layouts: the trial balance (per account or per
// analytic), the trial balance over every level of the chart, the seventh
// level and the account card. Each builder fills a layout from rows the
// balance queries computed; the caller lays it out, previews or prints it.
#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include "ledger/BalanceQueries.h"
#include "platform/report/Report.h"

namespace ledger {

// The active firm as the title band shows it, and the report footer.
struct FirmBlock {
    QString naziv, adresa, mesto, telefoni;
    QString footer;               // the options record's report footer
};

// The active firm and the options record's footer of the running program
// (empty without one).
FirmBlock ProgramFirmBlock();
// What every ledger layout shares: the title band with the firm block, the
// report title and the print time; the page footer with the report footer and
// the page number; landscape paper; the width between the margins.
report::Band titleBand(const FirmBlock& f, const QString& title, double height, double width);
report::Band pageFooter(const FirmBlock& f, double width);
void landscape(report::Report& r);
double pageWidth(const report::Report& r);

// A layout with the rows it prints.
struct LedgerReport {
    std::unique_ptr<report::TableSource> data;
    std::unique_ptr<report::Report> report;
    report::Document layOut() { return report::layOut(*report); }
};

struct TrialBalanceOptions {
    QString title = QStringLiteral("Bruto bilans");
    QString period;               // "na dan:" value, or "od: ... do: ..." for a period
    bool periodIsRange = false;   // hides the caption "na dan:"
    int subtotalLength = 1;       // S
    bool splitBalance = false;    // "saldo (dug - potr)": debit and credit balance
    bool sixDigits = false;       // the options record's Sestocifreno
    bool perAnalytic = false;
    QString filterText;           // the filter description, printed when not empty
    FinancingFilter filter;       // range report: one label per given filter
    bool showRanges = false;
    std::array<AccountRange, 3> ranges;
    bool balanceCaption = true;   // the heading "Duguje - Potražuje:" over one balance column
    bool summary = true;          // the "Ukupno:" line of the summed trial balance
};

// The trial balance (`BrutBilDrelk`): one line per row, the subtotal of each
// prefix group of S characters above the first row of the next group, the
// last group's subtotal and "Ukupno:" at the end. analyticName gives the
// analytic caption of a row per analytic (with its code), may be empty.
LedgerReport BrutBilDrelkReport(db::Database& godina, const QList<BalanceRow>& rows, const FirmBlock& firm,
                                const TrialBalanceOptions& o,
                                const std::function<QString(const BalanceRow&)>& analyticName = {});

// The trial balance over every level (`BrutBilDrelkSum`); "Ukupno:" sums the
// rows of level 1 only.
LedgerReport BrutBilDrelkSumReport(const QList<LevelRow>& rows, const FirmBlock& firm, const TrialBalanceOptions& o);

// The seventh-level report (`SedmiNivo`).
LedgerReport SedmiNivoReport(const QList<SeventhGroup>& groups, const FirmBlock& firm,
                             const QString& title = QStringLiteral("Bruto bilans na 7 nivou"));

struct CardOptions {
    QString title = QStringLiteral("Kartica glavne knjige");
    QDate from, to;               // the period as printed
    QString analytic;             // "(za analitiku: ...)" under the account; empty: not shown
    QString filterText;           // the filters the lines were chosen by, printed when not empty
};
struct Card {
    QString konto;
    QString komNaz;               // code and name of the account
    QList<CardLine> lines;
};
// The cards (`KarGlKnjige`), each from a new page with its header, its column
// headings repeated on each of its pages, its lines with the running balance
// and "Ukupno:" with the sums of the lines printed above it.
LedgerReport KarGlKnjigeReport(const QList<Card>& cards, const FirmBlock& firm, const CardOptions& o);

// The card of one account summed per analytic: one line per kind and code
// ("Vrsta analitika", "Analitika", debit, credit, the line's balance) and
// "Ukupno:" with the sums of those lines.
LedgerReport KarGlKnjigeSumReport(const QString& komNaz, const QList<AnalyticSum>& rows, const FirmBlock& firm,
                                  const CardOptions& o);

// Builds a trial balance from the year's journal and lays it out: what the
// report window's print runs for "Bruto bilans" and the range report.
report::Document PrintTrialBalance(db::Database& godina, const BalanceParams& p, const FirmBlock& firm,
                                   TrialBalanceOptions o);
// The cards of the accounts in the ranges (CardAccounts), each with its lines
// from..to (both included); "bez analitika" keeps only the lines without a
// kind of analytics; the caption pads the code to six digits under
// "Sestocifreno" as the trial balances do.
struct RangeCardOptions {
    bool bezAnalitika = false;
    bool sixDigits = false;
};
QList<Card> RangeCards(db::Database& godina, const QDate& from, const QDate& to,
                       const std::array<AccountRange, 3>& ranges, const CardNames& names = {},
                       const RangeCardOptions& ro = {});
// The same laid out as the report window prints them.
report::Document PrintLedgerCards(db::Database& godina, const QDate& from, const QDate& to,
                                  const std::array<AccountRange, 3>& ranges, const FirmBlock& firm,
                                  const CardNames& names = {}, const RangeCardOptions& ro = {});

// The voucher draft (`Temeljnica`, "Prednalog za knjiženje glavne knjige"):
// the lines of the current draft as the draft-line dataset shows them, their
// debit and credit totals, and the report footer in QRLabel245.
struct DraftReport {
    std::unique_ptr<report::DatasetSource> data;
    std::unique_ptr<report::Report> report;
};
DraftReport TemeljnicaReport(db::Dataset& lines, const QString& draft, const QString& footer);

// The same, shown in the modal preview under the report's title (what the
// report page's "Ispis" runs); returns the document shown.
report::Document PreviewTrialBalance(db::Database& godina, const BalanceParams& p, const FirmBlock& firm,
                                     TrialBalanceOptions o);
report::Document PreviewLedgerCards(db::Database& godina, const QDate& from, const QDate& to,
                                    const std::array<AccountRange, 3>& ranges, const FirmBlock& firm,
                                    const CardNames& names = {});

// --- posting orders of the general ledger
struct PostingLine {
    QString konto, nazivKonta, sifProj, izvor, podizvor;
    QString opis1;                // the description as the journal shows it
    Currency dug, potrazivanje;
};
struct PostingEntry {
    qint64 record = 0;
    qint64 brojKnjizenja = 0;
    qint64 broj = 0;
    QDate datum;
    QString sifraDokumenta, nazivDokumenta;
    QList<PostingLine> lines;
};
struct PostingOrderOptions {
    QString title = QStringLiteral("Nalog za knjiženje glavne knjige");
    bool numbered = true;         // "ispis sa rednim brojem": ordinal numbers and the "Opis:" caption
};
// The posting order of one entry (`NalKnji`): the entry in the title band,
// one band per line (zero amounts print empty), "Ukupno:" with the sums of
// the lines printed and the signature line.
LedgerReport NalKnjiReport(const PostingEntry& entry, const FirmBlock& firm, const PostingOrderOptions& o);
// The posting orders of the year (`NalKnj_CelaGodina`): each entry's number,
// date and document above its lines; the ordinal numbers run through the year.
LedgerReport NalKnjCelaGodinaReport(const QList<PostingEntry>& entries, const FirmBlock& firm,
                                    const PostingOrderOptions& o);

} // namespace ledger
