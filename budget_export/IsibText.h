#pragma once
// The texts of the request files of the budget information system: padded
// identifiers, letters folded to ASCII, amounts, the register row named by a
// line of the export window's list, and the document as a list of lines.
#include <optional>
#include <initializer_list>
#include <QByteArray>
#include <QHash>
#include <QDate>
#include <QString>
#include <QStringList>
#include "platform/core/Currency.h"

namespace budget_export {

// The decimal digits of n with "0" put in front up to width; a longer text whole.
QString ZeroPad(qint64 n, int width);

// The ten Serbian letters with diacritics (Š Ž š ž Ć Č Đ ć č đ) as their plain
// Latin letters; every other character stays as it was.
QString FoldToAscii(const QString& text);

// Shortest decimal text with at most 15 significant digits, "." as decimal
// point, no grouping, no trailing zeros ("1234.5", "1000", "-12.07").
QString AmountText(core::Currency amount);
// Rounded to hundredths, an exact half to the even hundredth.
core::Currency R2(core::Currency amount);

// "yyyy-mm-dd", "yyyymmdd".
QString IsoDate(const QDate& d);
QString CompactDate(const QDate& d);

// The register Id of a list line: the characters between its first "=" and
// the first "," after it; empty when the line has neither or they are no number.
std::optional<qint64> IdOfLine(const QString& line);

// A whole number typed into the batch-parameters dialog; throws with the
// conversion message when the text is none.
qint64 WholeNumber(const QString& text);

// A request document: one element per line, indented by blanks. Element text
// is escaped as XML 1.0 requires (&, < and > as entities) and characters that
// XML 1.0 cannot hold are dropped. Saved as UTF-8 without byte-order mark,
// every line ended by CR LF.
class XmlLines {
public:
    void declaration(const QString& encoding = QStringLiteral("UTF-8"));
    void open(int indent, const QString& tag, const QString& attributes = {});
    void close(int indent, const QString& tag);
    void element(int indent, const QString& tag, const QString& text);
    void emptyElement(int indent, const QString& tag);      // <TAG/>
    void blank();                                            // an empty line
    // A placeholder ("BATCHAMOUNT", "DOCAMOUNT", "COUNTCOM", "COUNTTRN") written as
    // element text, replaced wherever an element holds it.
    void replace(const QString& placeholder, const QString& value);
    QByteArray bytes() const;
private:
    void line(int indent, std::initializer_list<QStringView> parts);
    QByteArray m_text;                                // the lines so far in UTF-8, each ended by CR LF
    QList<std::pair<qsizetype, QString>> m_placeholders;   // element texts that may be placeholders, by offset
    QHash<QString, QString> m_values;                 // what replaces each placeholder
};

// Text as XML 1.0 element or attribute content (attributes also escape quotes).
QString XmlEscaped(const QString& text, bool attribute = false);

// Throws when the bytes are not one well-formed XML document.
void CheckWellFormed(const QByteArray& bytes);

} // namespace budget_export
