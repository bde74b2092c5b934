#pragma once
// The program's locale: Serbian Latin, fixed, replaceable in tests.
#include <optional>
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include "platform/core/Currency.h"

namespace core {

struct LocaleSettings {
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QString currencySymbol;  // blank: amounts are shown without a symbol
};

const LocaleSettings& locale();
void setLocale(const LocaleSettings& s);     // tests inject their own
void resetLocale();                          // back to the fixed default

// RAII helper for tests.
class ScopedLocale {
public:
    explicit ScopedLocale(const LocaleSettings& s) : m_old(locale()) { setLocale(s); }
    ~ScopedLocale() { setLocale(m_old); }
private:
    LocaleSettings m_old;
};

QString formatDate(const QDate& d);                 // short date: "05.03.2024"
QString formatTime(const QTime& t);                 // long time: "08:04:09"
QString formatDateTime(const QDateTime& dt);        // "05.03.2024 08:04:09"
// Parses the short date; also accepts d.M.yyyy, a trailing dot and two-digit years
// (00-49 -> 20xx). Empty optional when the text is not a valid date.
std::optional<QDate> parseDate(const QString& text);

// FormatFloat-style masks: "#,##0.00", "0.00", "#,##0", "0.0000", "#,##0.00;-#,##0.00;''".
// Halves round away from zero on the decimal value; separators from the locale.
QString formatNumber(const QString& mask, double value);
QString formatNumber(const QString& mask, Currency value);
// Money as shown in windows and reports: "#,##0.00".
inline QString formatMoney(Currency v) { return formatNumber(QStringLiteral("#,##0.00"), v); }

// Number typed by a user in the locale form, strictly ("1.234,56", "1234,56",
// "-5", ",5"): the thousands separator only between groups of three, one decimal
// separator, an optional sign and currency symbol. "0.125", "1.2,5", "1.2.3",
// "12.5" and "1e5" are not numbers. Empty optional when not a number (or not finite).
std::optional<double> parseNumber(const QString& text);
// The same as money, rounded to four decimals (ties to even); empty when beyond
// what Currency holds (never clamped).
std::optional<Currency> parseMoney(const QString& text);
// A whole number in the locale form ("1.234", "-7"); no decimal separator.
std::optional<qint64> parseInteger(const QString& text);

} // namespace core
