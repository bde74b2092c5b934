#pragma once
// The ledger's balance queries: the gross balance (trial balance) per account
// or per account and analytic, the sums by the seventh character of the code,
// every level of the chart with opening balances, and the account card.
// Every total is summed exactly (money_sum); codes and typed filters are bound.
#include <QDate>
#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace ledger {

using core::Currency;

// One range of accounts "Konto od" .. "do"; both ends empty: not given.
struct AccountRange {
    QString from;
    QString to;
};

// Why a set of ranges was refused and which edit gets the focus (0..5: the
// three "from" edits, then the three "to" edits).
struct RangeError {
    QString message;
    int edit = 0;
};

// Each range has both ends or neither; every character is a digit.
std::optional<RangeError> CheckAccountRanges(const std::array<AccountRange, 3>& ranges);

// Financing filters of the trial balances; empty means not given.
struct FinancingFilter {
    QString izvor;
    QString podizvor;
    QString podekonomska;
    bool any() const { return !izvor.isEmpty() || !podizvor.isEmpty() || !podekonomska.isEmpty(); }
};

// What a gross balance counts.
struct BalanceParams {
    int length = 6;              // N: accounts up to N characters; 7 or more: every line account
    QDate from;                  // invalid: from the start of the year (the balance on a day)
    QDate to;                    // included
    FinancingFilter filter;
    std::array<AccountRange, 3> ranges;
    bool perAnalytic = false;    // per account and analytic (N plays no part)
};

struct BalanceRow {
    QString konto;
    QString naziv;               // of the chart account, empty when none
    QString sifProj, vrstaAnalitike, tabela, filteri;   // per analytic only
    Currency dugPocetno, potrazivanjePocetno;            // opening-balance vouchers
    Currency dug, potra;                                 // the other vouchers
    Currency saldo() const { return dug - potra; }       // turnover only
    Currency dugUkupno() const { return dugPocetno + dug; }
    Currency potraUkupno() const { return potrazivanjePocetno + potra; }
};

// The trial balance (`BrutBilDrelk`) or, per analytic, `BrutBilAnDrelk`, in
// account order.
QList<BalanceRow> BrutBilDrelk(db::Database& godina, const BalanceParams& p);

// K: the code, padded on the right with "0" to six characters with sixDigits.
QString PaddedCode(const QString& konto, bool sixDigits);
// Account caption of a trial-balance row (at most 30 characters).
QString BrutBilDrelkKomNaz1(const BalanceRow& r, bool sixDigits);
// Account caption of a row per analytic (at most 60 characters); analyticName
// is the analytic with its code in front, empty when not found.
QString BrutBilAnDrelkKomNaz1(const BalanceRow& r, bool sixDigits, const QString& analyticName);

// The name of the chart account with exactly this code; empty when none.
QString AccountName(db::Database& godina, const QString& konto);

// --- the seventh level
struct SeventhGroup {
    QString digit;               // "1".."9", "0"
    bool hasLines = false;       // false: the sums print empty
    Currency dug, potrazivanje;  // the group's lines up to the day
    struct Row {
        QString sifraKonta;      // a seven-character account or one of its prefixes
        QString komNaz;          // code and name of the chart account, empty when none
        Currency dug, potrazivanje;
    };
    QList<Row> rows;
};
// The groups in the order 1..9, 0. The rows: the seven-character accounts of
// the group and their prefixes of lengths 6 down to fromLength (1..6; other
// values add no prefixes), in code order, summed up to the day.
// Rows are captioned by the chart's KomNaz: indented by level, summary accounts
// in upper case, codes padded to six digits under "Sestocifreno" (sixDigits).
QList<SeventhGroup> SeventhLevel(db::Database& godina, const QDate& day, int fromLength, bool sixDigits = false);

// --- every level of the chart
struct LevelRow {
    QString konto;               // padded with "0" to six characters
    QString naziv;
    int level = 0;               // length of the code before padding
    bool bold = false;           // a summary account
    Currency dug, potrazivanje, dugPoc, potrPoc;
};
// Every chart account of 1..N characters (N below 1: the whole chart) with the
// opening balances of every opening voucher and the turnover up to the day of
// every line whose account begins with its code; rows whose four amounts are
// zero are left out. Built in memory, so that two users printing at once
// share nothing.
QList<LevelRow> AllLevels(db::Database& godina, const QDate& day, int length);
// The account report: every chart account that is one of the marked codes or
// begins with one, with the opening balances of every opening voucher and the
// turnover of the other vouchers dated from `from` up to the day before `to`,
// of every line whose account begins with its code; never bold; rows whose
// four amounts are zero are left out.
QList<LevelRow> AccountReport(db::Database& godina, const QStringList& marked, const QDate& from, const QDate& to);

// --- the account card
struct CardLine {
    QDate datum;
    qint64 brojKnjizenja = 0;
    qint64 broj = 0;
    QString sifraDokumenta;
    QString vrstaStavke, sifraPartnera, sifProj, opis;
    QString opis1;               // the description as the card prints it
    QString dokument;            // name of the document kind, empty when unknown
    QDate datumStari;
    Currency dug, potrazivanje;
    Currency saldo;              // running balance, debit minus credit
};
// Names the card's descriptions show: the partner's by its code, the
// project's (other analytics) by its code; unset: empty names.
struct CardNames {
    std::function<QString(const QString&)> partner;
    std::function<QString(const QString&)> project;
    std::function<QString(const QString&)> documentKind;
};
// What else limits a card's lines: the financing codes (bound) and "bez
// analitika" (only the lines that carry no kind of analytics).
struct CardFilter {
    FinancingFilter financing;
    bool bezAnalitika = false;
};
// The lines of one account with a non-zero amount, dated from..to (both
// included; an invalid date leaves that end open), in date order (then entry,
// then line).
QList<CardLine> KarGlKnji(db::Database& godina, const QString& konto, const QDate& from, const QDate& to,
                          const CardNames& names = {}, const CardFilter& filter = {});
// The same restricted to the lines that carry one analytic: code and kind.
QList<CardLine> KarGlKnjiAnalytic(db::Database& godina, const QString& konto, const QString& sifProj,
                                  const QString& vrsta, const QDate& from, const QDate& to,
                                  const CardNames& names = {});
// The account's lines dated from..to (both included; invalid: open) that
// carry an analytic code, summed per kind and code, in that order.
struct AnalyticSum {
    QString vrsta;               // the kind's code, empty when the line has none
    QString sifProj;
    QString nazivVrste;          // the kind's name
    QString nazivAnalitike;      // code and name of the analytic
    Currency dug, potrazivanje;
    Currency saldo() const { return dug - potrazivanje; }
};
// names fills the two names of each row (unset: they stay empty).
QList<AnalyticSum> KarGlKnjiSum(db::Database& godina, const QString& konto, const QDate& from, const QDate& to,
                                const std::function<void(AnalyticSum&)>& names = {});
// The card's description of a line by its kind.
QString CardDescription(const QString& vrstaStavke, const QString& sifraPartnera, const QString& nazivPartnera,
                        const QString& sifProj, const QString& nazProj, const QString& opis);
// Accounts of the chart that have at least one line with a non-zero amount
// in the year (the list has no period condition: an account whose only lines
// lie before the period still gets its card), within the ranges (none
// given: all), in code order.
QStringList CardAccounts(db::Database& godina,
                         const std::array<AccountRange, 3>& ranges);

} // namespace ledger
