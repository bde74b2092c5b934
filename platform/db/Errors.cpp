/*
 * Turns a data-layer error into the text shown to the user: the error's type, then its engine
 * code, picks a Serbian message for duplicate keys and full disks, with table and field names
 * parsed out of the error's own message.
 */
#include "platform/db/Errors.h"

#include <QRegularExpression>
#include <QStringList>

namespace db {

namespace {

constexpr int SqliteFull = 13;   // SQLITE_FULL, the primary code of a full disk or file

// The table a statement writes to, from the statement the layer keeps after
// the engine's text.
QString writtenTable(const QString& message)
{
    // A quoted name lands in group 1 and may hold spaces; a bare one lands in group 2, dots
    // included. Only the first match in the message counts.
    static const QRegularExpression re(
        QStringLiteral(R"re((?:INSERT\s+(?:OR\s+\w+\s+)?INTO|REPLACE\s+INTO|UPDATE(?:\s+OR\s+\w+)?|DELETE\s+FROM)\s+(?:"([^"]+)"|([\w.]+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(message);
    if (!m.hasMatch())
        return {};
    return m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
}

} // namespace

QString userMessage(const Error& e)
{
    if (dynamic_cast<const KeyViolation*>(&e)) {
        // "Key violation.\nUNIQUE constraint failed: Tabela.Polje, Tabela.Polje2"
        const QString detail = e.message().section(u'\n', 1, 1);
        // All after the first colon; without a detail the list is empty, no table is found and the
        // general text is returned.
        const QString list = detail.section(u':', 1).trimmed();
        QString table;
        QStringList fields;
        for (const QString& item : list.split(u',', Qt::SkipEmptyParts)) {
            const QString t = item.trimmed();
            const qsizetype dot = t.indexOf(u'.');
            if (dot > 0 && table.isEmpty())
                table = t.left(dot);
            // "Tabela.Polje" gives the field "Polje"; an item without a dot is kept whole.
            fields << QStringLiteral("\"%1\"").arg(dot > 0 ? t.mid(dot + 1) : t);
        }
        if (table.isEmpty())
            return QStringLiteral("Zapis nije upisan: već postoji zapis sa istim ključem.");
        return QStringLiteral("Zapis nije upisan u tabelu \"%1\": već postoji zapis sa istom vrednošću polja %2.")
            .arg(table, fields.join(QStringLiteral(", ")));
    }
    if (const auto* engine = dynamic_cast<const EngineError*>(&e)) {
        // Extended SQLite codes carry the primary one in their low byte: 2067 & 0xff is 19.
        const int primary = engine->code() & 0xff;
        if (primary == SqliteFull) {
            const QString table = writtenTable(e.message());
            const QString what = table.isEmpty() ? QStringLiteral("Podaci nisu upisani")
                                                 : QStringLiteral("Podaci nisu upisani u tabelu \"%1\"").arg(table);
            return what + QStringLiteral(": disk je pun. Oslobodite prostor na disku sa podacima i ponovite upis.");
        }
    }
    return e.message();
}

} // namespace db
