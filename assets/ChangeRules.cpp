/*
 * Decides from its arguments alone whether a change line may be posted, which defaults a new line
 * gets and what depreciation or a reduction is worth. CheckLine first asks the book's own table of
 * kinds and then applies a value test common to both books. No database is read, so an answer is
 * only as current as the AssetState passed in. Depreciate and ProportionalReduction calculate in
 * core::Num and turn the result into Currency last.
 */
#include "assets/ChangeRules.h"

#include <cmath>
#include "platform/core/Exact.h"

namespace assets {

namespace {

// The whole text is compared, so "012" does not match "012A".
bool in(const QString& kind, std::initializer_list<const char*> kinds)
{
    for (const char* k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

Verdict refused(int message) { return Verdict{message, false, false, false}; }
// Message 0 makes the discard silent; CheckLine's caller still sees it as not accepted because
// discard is set.
Verdict discarded(int message) { return Verdict{message, true, message == 0, false}; }

// A kind that no branch names is accepted without conditions.
Verdict checkFixed(const QString& kind, const AssetState& s, const LineChange& line)
{
    if (in(kind, {"000", "008", "009", "010"}))
        return s.inUse() ? refused(2091) : Verdict{};
    if (kind == QLatin1String("007"))
        return s.exists ? refused(2092) : Verdict{};
    if (kind == QLatin1String("007A"))
        return s.exists ? discarded(0) : Verdict{};
    // Only an asset disposed of with nothing left is refused; one with a disposal date but some
    // quantity passes and gets the new date.
    if (in(kind, {"012", "013", "020"})) {
        if (!s.exists || (s.otudjenje.isValid() && s.kolicina == 0))
            return refused(2095);
        Verdict v;
        v.disposal = true;
        return v;
    }
    if (kind == QLatin1String("012A")) {
        if (!s.exists || s.otudjenje.isValid() || !s.aktivacija.isValid())
            return discarded(2098);
        Verdict v;
        // The sign of the line's quantity does not matter: with 4 held, a line of -4 disposes of
        // the asset, while -3 leaves it without a disposal date.
        v.disposal = s.kolicina == std::fabs(line.kolicina);
        return v;
    }
    if (kind == QLatin1String("015"))
        return s.exists && (s.otudjenje.isValid() || s.kolicina == 0) ? refused(2093) : Verdict{};
    // More than the quantity held cannot be taken: with 4 held, a line of -5 is discarded with
    // message 2098.
    if (kind == QLatin1String("016"))
        return !s.exists || s.otudjenje.isValid() || !s.aktivacija.isValid() || s.kolicina < std::fabs(line.kolicina)
                   ? discarded(2098)
                   : Verdict{};
    if (in(kind, {"017", "021"}))
        return s.exists ? Verdict{} : refused(2093);
    if (in(kind, {"018", "019"}))
        return s.exists && s.aktivacija.isValid() ? Verdict{} : refused(2097);
    return {};
}

Verdict checkSmall(const QString& kind, const AssetState& s, const LineChange& line)
{
    if (kind == QLatin1String("007"))
        return s.exists ? refused(2092) : Verdict{};
    if (kind == QLatin1String("007A"))
        return s.exists ? discarded(0) : Verdict{};
    if (kind == QLatin1String("010"))
        return s.inUse() ? refused(2091) : Verdict{};
    // The quantity test is the reverse of the one for fixed assets: a row that still holds
    // something is refused here, an emptied one there.
    if (kind == QLatin1String("015"))
        return s.exists && (s.otudjenje.isValid() || s.kolicina != 0) ? refused(2093) : Verdict{};
    if (in(kind, {"016", "012A"})) {
        if (!s.exists || s.otudjenje.isValid() || !s.aktivacija.isValid())
            return discarded(2098);
        Verdict v;
        v.disposal = kind == QLatin1String("012A") && s.kolicina == std::fabs(line.kolicina);
        return v;
    }
    if (kind == QLatin1String("020")) {
        if (!s.exists || (s.otudjenje.isValid() && s.kolicina == 0))
            return refused(2095);
        Verdict v;
        v.disposal = true;
        return v;
    }
    if (kind == QLatin1String("021"))
        return s.exists ? Verdict{} : refused(2093);
    return {};
}

} // namespace

// The static tables live until the program ends, so callers may keep the reference.
const BookTables& TablesOf(Book book)
{
    static const BookTables fixed{QStringLiteral("OSGla"), QStringLiteral("OSStavke"), QStringLiteral("OSStanje"),
                                  QStringLiteral("OS"), true};
    static const BookTables small{QStringLiteral("SIGla"), QStringLiteral("SIStavke"), QStringLiteral("SIStanje"),
                                  QStringLiteral("SI"), false};
    return book == Book::FixedAssets ? fixed : small;
}

Verdict CheckLine(Book book, const QString& kind, const AssetState& state, const LineChange& line)
{
    Verdict v = book == Book::FixedAssets ? checkFixed(kind, state, line) : checkSmall(kind, state, line);
    if (!v.accepted())
        return v;
    // Never written off past the purchase value.
    const core::Currency zero;
    const core::Currency nab = state.exists ? state.nabVr : zero;
    const core::Currency otp = state.exists ? state.otpVr : zero;
    // With 1000.00 purchased and 900.00 written off, a further write-off of 150.00 would leave
    // -50.00 and is refused; exactly zero passes. An asset without a row starts from zero.
    if (nab - otp + line.nabVr - line.otpVr < zero)
        return refused(2096);
    return v;
}

bool KeepsEmptiedState(const QString& kind) { return in(kind, {"016", "012A"}); }

bool ReversalClearsDisposal(Book book, const QString& kind)
{
    // Small inventory leaves out "012" and "013" because checkSmall sets no disposal for them.
    return book == Book::FixedAssets ? in(kind, {"012", "013", "020", "012A"}) : in(kind, {"020", "012A"});
}

LineDefaults DefaultsFor(Book book, const QString& kind)
{
    // Quantity and activation are independent: "000" activates with quantity 0, while "008", "009"
    // and "015" propose 1 without activating.
    if (book == Book::FixedAssets)
        return {in(kind, {"007", "007A", "008", "009", "010", "015"}) ? 1.0 : 0.0,
                in(kind, {"000", "007", "007A", "010"})};
    return {in(kind, {"007", "007A", "010", "015"}) ? 1.0 : 0.0, in(kind, {"007", "007A", "010"})};
}

// Months are counted within one year, so docDate is expected to lie in activeYear. The early
// returns leave discard true.
Depreciation Depreciate(const AssetState& s, double ratePercent, const QDate& docDate, int activeYear)
{
    Depreciation d;
    int first = 1;
    // Depreciation starts in the month after activation; an asset activated in an earlier year
    // starts in January.
    if (s.aktivacija.isValid() && s.aktivacija.year() == activeYear)
        first = s.aktivacija.month() + 1;
    // Checked second, so an earlier depreciation in the year overrides the activation month.
    if (s.amortizacija.isValid() && s.amortizacija.year() >= activeYear)
        first = s.amortizacija.month() + 1;
    // Activated in March gives first = 4; a document in June then has 6 + 1 - 4 = 3 months.
    d.months = docDate.month() + 1 - first;
    if (ratePercent == 0 || d.months <= 0)
        return d;
    // A rate of 20 over 3 months gives 0.2 x 3 / 12 = 0.05, which is 500.00 on a purchase value of
    // 10000.00.
    const core::Num k = core::Num::fromDouble(ratePercent) / core::Num(100) * core::Num(d.months) / core::Num(12);
    if (k <= core::Num(0))
        return d;
    d.k = k.toDouble();
    d.discard = false;
    core::Currency otp = (core::Num::fromCurrency(s.nabVr) * k).round2().toCurrency();
    // With 9700.00 of 10000.00 already written off, those 500.00 are cut to the remaining 300.00.
    if (s.otpVr + otp > s.nabVr)
        otp = s.nabVr - s.otpVr;
    d.otpVr = otp;
    return d;
}

bool ProportionalReduction(const AssetState& s, double lineKolicina, core::Currency& nabVr, core::Currency& otpVr)
{
    if (!s.exists || s.kolicina == 0)
        return false;
    // The line's sign carries over: -1 of 4 pieces is -0.25, so 1000.00 and 200.00 give -250.00
    // and -50.00. When the result is false, nabVr and otpVr keep what the caller had in them.
    const core::Num share = core::Num::fromDouble(lineKolicina) / core::Num::fromDouble(s.kolicina);
    otpVr = (share * core::Num::fromCurrency(s.otpVr)).toCurrency();
    nabVr = (share * core::Num::fromCurrency(s.nabVr)).toCurrency();
    return true;
}

} // namespace assets
