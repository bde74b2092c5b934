/*
 * Checks the five budget codes and joins them, behind two control digits, into one payment
 * reference. GenerateReference runs the check first and gives an empty string on failure, while
 * MakeReferenceNumber skips it, so its callers answer for the codes. Both lay the result out
 * through the same helper, so valid codes give the same text by either way.
 */
#include "payments/PaymentReference.h"

#include "shell/Services.h"

namespace payments {

namespace {

// Compares with ASCII '0' to '9', so digits of other scripts, which QChar::isDigit accepts, fail.
// An empty string passes here; the length check has to reject it first.
bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    return true;
}

} // namespace

ReferenceCheck CheckReferenceCodes(const ReferenceCodes& codes)
{
    struct Rule {
        const QString* value;
        int length;
        const char* lengthMessage;
        const char* digitMessage;
    };
    // A row's place is the field number handed back, so the rows must keep the order of
    // ReferenceCodes.
    const Rule rules[] = {
        {&codes.organisational, 5,
         "Nije ispravan unos polja za organizacionu identifikaciju, mora da bude broj sa 5 cifara",
         "Nije ispravan unos polja za organizacionu identifikaciju"},
        {&codes.economic, 6,
         "Nije ispravan unos polja za ekonomsku klasifikaciju, mora da bude broj sa 6 cifara",
         "Nije ispravan unos polja za ekonomsku klasifikaciju"},
        {&codes.subEconomic, 2,
         "Nije ispravan unos polja za podekonomsku klasifikaciju, mora da bude broj sa 2 cifre",
         "Nije ispravan unos polja za podekonomsku klasifikaciju"},
        {&codes.source, 2,
         "Nije ispravan unos polja za izvor finansiranja, mora da bude broj sa 2 cifre",
         "Nije ispravan unos polja za izvor finansiranja"},
        {&codes.functional, 3,
         "Nije ispravan unos polja za funkcionalnu klasifikaciju, mora da bude broj sa 3 cifre",
         "Nije ispravan unos polja za funkcionalnu klasifikaciju"},
    };
    for (int i = 0; i < 5; ++i)
        if (rules[i].value->size() != rules[i].length)
            return {i, QString::fromUtf8(rules[i].lengthMessage)};
    // Runs only when all five lengths fit: with "12a45" first and an economic code of 5
    // characters, field 1 is reported for its length, not field 0.
    for (int i = 0; i < 5; ++i)
        if (!allDigits(*rules[i].value))
            return {i, QString::fromUtf8(rules[i].digitMessage)};
    return {};
}

QString ReferenceControlDigits(const ReferenceCodes& codes)
{
    // The digits cover the codes without dashes, 5+6+2+2+3 = 18 characters when valid, in the same
    // order as joined() prints them.
    return shell::Mod97CheckDigits(codes.organisational + codes.economic + codes.subEconomic
                                   + codes.source + codes.functional);
}

static QString joined(const QString& control, const ReferenceCodes& c)
{
    const QChar dash(u'-');
    return control + dash + c.organisational + dash + c.economic + dash + c.subEconomic + dash
           + c.source + dash + c.functional;
}

QString GenerateReference(const ReferenceCodes& codes, ReferenceCheck* failure)
{
    const ReferenceCheck check = CheckReferenceCodes(codes);
    // Written on success too, with field -1, so a caller's earlier failure does not linger.
    if (failure)
        *failure = check;
    if (!check.ok())
        return {};
    return joined(ReferenceControlDigits(codes), codes);
}

QString MakeReferenceNumber(const QString& organisational, const QString& economic,
                            const QString& subEconomic, const QString& source,
                            const QString& functional)
{
    // The cut comes before the control digits are worked out, so they match the printed code:
    // "42111100" counts and prints as "421111". A shorter code stays as it is.
    const ReferenceCodes codes{organisational, economic.left(6), subEconomic, source, functional};
    return joined(ReferenceControlDigits(codes), codes);
}

} // namespace payments
