#pragma once
// Model 97 payment references built from the budget classification codes: the
// two MOD 97-10 control digits, then the organisational, economic,
// sub-economic, financing-source and functional codes joined by "-".
#include <QString>

namespace payments {

// The five codes a model 97 reference is built from, as the payer-account
// dialog and the generators hold them.
struct ReferenceCodes {
    QString organisational; // 5 digits
    QString economic;       // 6 digits
    QString subEconomic;    // 2 digits
    QString source;         // 2 digits (financing source)
    QString functional;     // 3 digits
};

// Which code failed the check and its message; field is -1 when all pass,
// else 0..4 in the order of ReferenceCodes.
struct ReferenceCheck {
    int field = -1;
    QString message;
    bool ok() const { return field < 0; }
};

// Lengths first (each code in turn), then digits only; the first failure wins.
ReferenceCheck CheckReferenceCodes(const ReferenceCodes& codes);

// The two control digits ("02".."98") of the codes' digit string with "00"
// appended, by ISO 7064 MOD 97-10.
QString ReferenceControlDigits(const ReferenceCodes& codes);

// The reference of codes that pass the check, else empty and *failure (when
// given) says why.
QString GenerateReference(const ReferenceCodes& codes, ReferenceCheck* failure = nullptr);

// The generators' reference: the economic code is cut to its first 6
// characters, the codes are taken as given (they come from the firm and options
// records).
QString MakeReferenceNumber(const QString& organisational, const QString& economic,
                            const QString& subEconomic, const QString& source,
                            const QString& functional);

// Length of a reference of valid codes: 2+5+6+2+2+3 digits and five "-".
constexpr int kModel97ReferenceLength = 25;

} // namespace payments
