// Model 97 references: control digits against figures worked out by hand (the
// remainders that give 08, 98 and 02), the order of the code checks, and the
// generators' reference with a long economic code.
#include <gtest/gtest.h>
#include "payments/PaymentReference.h"

using payments::ReferenceCodes;

// Checks how a reference is built from its five codes and when the codes are refused. The two
// digits in front are 98 minus the remainder by 97 of all code digits followed by 00, with a
// leading zero if needed. GenerateReference checks the codes and reports through a ReferenceCheck,
// while MakeReferenceNumber takes them one by one without such a report; for good codes both must
// give the same text.
TEST(PaymentReference, ControlDigitsAndReferenceMatchHandFigures)
{
    struct Case {
        ReferenceCodes codes;
        const char* reference;
    };
    // remainder of <digits>00 by 97: 90 -> 08, 0 -> 98, 96 -> 02, 50 -> 48
    const Case cases[] = {
        {{"01944", "627737", "71", "39", "153"}, "08-01944-627737-71-39-153"},
        {{"59200", "487183", "06", "69", "976"}, "98-59200-487183-06-69-976"},
        {{"18603", "634124", "18", "76", "286"}, "02-18603-634124-18-76-286"},
        {{"35175", "175070", "93", "44", "478"}, "48-35175-175070-93-44-478"},
    };
    for (const Case& c : cases) {
        payments::ReferenceCheck check;
        const QString ref = payments::GenerateReference(c.codes, &check);
        EXPECT_TRUE(check.ok()) << c.reference;
        EXPECT_EQ(ref, QString::fromLatin1(c.reference));
        EXPECT_EQ(ref.size(), payments::kModel97ReferenceLength);
        // All five arguments are strings, so a swapped pair would compile; their order is that of
        // the groups in the text.
        EXPECT_EQ(payments::MakeReferenceNumber(c.codes.organisational, c.codes.economic,
                                                c.codes.subEconomic, c.codes.source,
                                                c.codes.functional),
                  ref);
    }
}

TEST(PaymentReference, CodesAreCheckedForLengthFirstThenForDigits)
{
    const ReferenceCodes good{"12345", "421111", "00", "01", "160"};
    struct Case {
        ReferenceCodes codes;
        int field;
        const char* message;
    };
    // The index matches ReferenceCheck::field, from 0 for the organisational to 4 for the
    // functional code. The pointers refer to the local copy, so good stays unchanged for the next
    // case.
    auto with = [&](int field, const char* value) {
        ReferenceCodes c = good;
        QString* f[] = {&c.organisational, &c.economic, &c.subEconomic, &c.source, &c.functional};
        *f[field] = QString::fromUtf8(value);
        return c;
    };
    // The last case is three characters long, so it passes the length check and shows that only
    // the digits 0 to 9 count.
    const Case cases[] = {
        {with(0, "1234"), 0, "Nije ispravan unos polja za organizacionu identifikaciju, mora da bude broj sa 5 cifara"},
        {with(1, "4211111"), 1, "Nije ispravan unos polja za ekonomsku klasifikaciju, mora da bude broj sa 6 cifara"},
        {with(2, ""), 2, "Nije ispravan unos polja za podekonomsku klasifikaciju, mora da bude broj sa 2 cifre"},
        {with(3, "1"), 3, "Nije ispravan unos polja za izvor finansiranja, mora da bude broj sa 2 cifre"},
        {with(4, "16"), 4, "Nije ispravan unos polja za funkcionalnu klasifikaciju, mora da bude broj sa 3 cifre"},
        // right length, not digits: the shorter message
        {with(0, "1234A"), 0, "Nije ispravan unos polja za organizacionu identifikaciju"},
        {with(1, "42 111"), 1, "Nije ispravan unos polja za ekonomsku klasifikaciju"},
        {with(2, "-1"), 2, "Nije ispravan unos polja za podekonomsku klasifikaciju"},
        {with(3, "0x"), 3, "Nije ispravan unos polja za izvor finansiranja"},
        {with(4, "١٦٠"), 4, "Nije ispravan unos polja za funkcionalnu klasifikaciju"},
    };
    for (const Case& c : cases) {
        // -2 is no field index, so a check that was never filled in cannot match.
        payments::ReferenceCheck check{-2, {}};
        EXPECT_TRUE(payments::GenerateReference(c.codes, &check).isEmpty()) << c.message;
        EXPECT_EQ(check.field, c.field) << c.message;
        EXPECT_EQ(check.message, QString::fromUtf8(c.message));
    }
    // A length fault of a later field wins over a letter in an earlier one.
    ReferenceCodes both = with(0, "1234A");
    // Field 0 has its five characters but one is a letter; field 4 has four instead of three.
    // Checking field by field would report 0.
    both.functional = QStringLiteral("1600");
    EXPECT_EQ(payments::CheckReferenceCodes(both).field, 4);
}

// The cut comes before the control digits are worked out. With all eight digits of 42111199 the
// remainder would be 50 and the control 48 instead of 15.
TEST(PaymentReference, GeneratorsCutTheEconomicCodeToSixInTheDigitsAndTheText)
{
    // 12345 421111 00 01 160 00 leaves 83 by 97: control 15.
    EXPECT_EQ(payments::MakeReferenceNumber(QStringLiteral("12345"), QStringLiteral("42111199"),
                                            QStringLiteral("00"), QStringLiteral("01"),
                                            QStringLiteral("160")),
              QStringLiteral("15-12345-421111-00-01-160"));
}
