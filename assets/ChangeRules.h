#pragma once
// The rules of change documents that need no table: what each change kind
// refuses, the defaults of a new line, the valuation of depreciation and of a
// quantity reduction. Fixed assets and small inventory share them; where the
// two books differ the book is named.
#include <QDate>
#include <QString>
#include "platform/core/Currency.h"

namespace assets {

enum class Book { FixedAssets, SmallInventory };

// The tables of a book: headers, lines, the yearly state and the register.
struct BookTables {
    QString gla, stavke, stanje, registar;
    bool fixedAssets;
};
const BookTables& TablesOf(Book book);

// An asset's row of the yearly state (exists false: the asset has none).
struct AssetState {
    bool exists = false;
    qint64 record = 0;
    QString code;
    double kolicina = 0;
    QString place;
    core::Currency nabVr, otpVr;
    QDate aktivacija, otudjenje, amortizacija, revalorizacija;
    // Activated, not disposed of, and some quantity held.
    bool inUse() const { return exists && aktivacija.isValid() && !otudjenje.isValid() && kolicina != 0; }
};

// What a line changes.
struct LineChange {
    double kolicina = 0;
    core::Currency nabVr, otpVr;
};

// The outcome of the check of a line before it is posted: a numbered message
// refuses it (0: accepted); a discarded line is dropped instead of staying in
// edit, silently when silent; disposal: the document date becomes the asset's
// disposal date when the line is applied.
struct Verdict {
    int message = 0;
    bool discard = false;
    bool silent = false;
    bool disposal = false;
    bool accepted() const { return message == 0 && !discard; }
};
Verdict CheckLine(Book book, const QString& kind, const AssetState& state, const LineChange& line);

// Kinds whose lines keep a state row emptied by them (reductions).
bool KeepsEmptiedState(const QString& kind);
// Kinds whose reversal clears the disposal date.
bool ReversalClearsDisposal(Book book, const QString& kind);

// A new line's quantity and whether it puts the asset into use.
struct LineDefaults {
    double kolicina = 0;
    bool inUse = false;
};
LineDefaults DefaultsFor(Book book, const QString& kind);

// The depreciation of a line of kind "018" dated docDate: whole months from
// the first month to be depreciated up to and including the document's month,
// K = rate / 100 x months / 12; discard when K is not positive. The written-off
// value is the purchase value x K to the hundredth (ties to even), never past
// the purchase value.
struct Depreciation {
    int months = 0;
    double k = 0;
    core::Currency otpVr;
    bool discard = true;
};
Depreciation Depreciate(const AssetState& state, double ratePercent, const QDate& docDate, int activeYear);

// The share of an asset's values a reduction of kind "016" or "012A" takes:
// lineKolicina (zero or negative) / state quantity of each value, to four
// decimals (ties to even). False when the state holds no quantity.
bool ProportionalReduction(const AssetState& state, double lineKolicina, core::Currency& nabVr, core::Currency& otpVr);

} // namespace assets
