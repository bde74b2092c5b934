#pragma once
// Numbers in words, in English or Serbian, for the "Slovima:" line under an
// amount. Serbian words follow gender and count (one, two to four, five and
// more). The word tables can be replaced (language Custom).
#include <stdexcept>
#include <QList>
#include <QString>

namespace codelists {

enum class NumberLanguage { EnglishUS, EnglishBritish, Serbian, SerbianFont, Custom };

struct NumberName {
    qint64 Value = 0;
    QString Name;           // masculine form
    QString FeminineName;   // may be empty: the masculine form serves both
};

struct NumberOrder {
    int Exponent = 0;       // the order is 10 to this power
    bool Feminine = false;  // the count before the order word is feminine
    QString BareName;       // alone, when the count one is left out
    QString SingularName;   // count ending in 1
    QString PaucalName;     // count ending in 2, 3 or 4
    QString PluralName;     // other counts
};

using NumberNames = QList<NumberName>;
using NumberOrders = QList<NumberOrder>;

// Raised for a table without a needed word and for writing Text.
class NumberToTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The conversion: minus word when negative, the words of the whole part (the
// name of 0 when it is zero), then, when fractionDigits > 0, the decimal word,
// leadingZeros times the name of 0 and the fraction's digits one by one.
QString NumberToText(const NumberNames& names, const NumberOrders& orders, const QString& minusName,
                     bool negative, bool ignoreOne, const QString& separator, int leadingZeros,
                     quint64 fractionDigits, const QString& decimalSeparator, quint64 whole);

class TNumberToText {
public:
    TNumberToText();   // English (US), separator " ", one not left out, number 0

    NumberLanguage Language() const { return m_language; }
    // Fills the tables and the decimal and minus words of the language; Custom
    // keeps what is in use.
    void SetLanguage(NumberLanguage language);

    QString Separator = QStringLiteral(" ");
    QString DecimalSeparator;
    QString MinusName;
    bool IgnoreOne = false;    // "hiljadu" instead of "jedna hiljada"
    long double Number = 0;

    NumberNames& Names() { return m_names; }
    NumberOrders& Orders() { return m_orders; }

    // The number in words. Whole parts outside -2^63 .. 2^63 - 1 are refused.
    QString GetText() const;
    QString Text() const { return GetText(); }
    [[noreturn]] void SetText(const QString&);


private:
    NumberLanguage m_language = NumberLanguage::EnglishUS;
    NumberNames m_names;
    NumberOrders m_orders;
};

} // namespace codelists
