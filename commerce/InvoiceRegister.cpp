/*
 * Lists the invoices of public-sector partners and exports chosen ones to a JSON file, marking
 * them in the CRF column of RacGlava. Partners are read through p.Stalni and invoices through
 * p.Godina, so the two are matched in memory by partner Sifra. A list entry can travel as text:
 * RegisterItemText puts the Record into it and RecordOfItemText reads it back. WriteRegisterFile
 * rechecks the headers, builds the bytes with RegisterJson, writes the file and sets the marks
 * within one transaction. It makes no folders, so EnsureRegisterFolder must run first when the
 * path lies in a dated folder that may not exist yet.
 */
#include "commerce/InvoiceRegister.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include "commerce/Invoices.h"
#include "platform/core/Encoding.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace commerce {

// Called, when set, after the file is in place but before the CRF marks are written, with the
// transaction still open.
std::function<void()> RegisterAfterFileForTests;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The public-sector codes of the partners marked as public-sector bodies.
QHash<QString, QString> publicSectorCodes(TPodaciF& p)
{
    // Being a key here is what makes a partner public-sector; a partner whose code is empty still
    // counts. If a Sifra came twice, the later row would win.
    QHash<QString, QString> codes;
    p.Stalni->forEachRow(s("select \"Sifra\", \"PublicSectorCode\" from ImenikFirme where \"IsPublicSector\" = 1"), {},
                         [&](const db::Row& r) { codes.insert(r.value(0).toString(), r.value(1).toString()); });
    return codes;
}

// A JSON string: quotes, backslashes and control characters escaped.
QString jsonString(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"': out += s("\\\""); break;
        case '\\': out += s("\\\\"); break;
        case '\n': out += s("\\n"); break;
        case '\r': out += s("\\r"); break;
        case '\t': out += s("\\t"); break;
        default:
            if (c.unicode() < 0x20)
                out += s("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace

// A null CRF counts as not yet exported, hence the coalesce. A mode other than ToProcess and
// Processed adds no condition and lists both kinds.
QList<RegisterItem> RegisterInvoices(TPodaciF& p, RegisterMode mode)
{
    const QHash<QString, QString> codes = publicSectorCodes(p);
    QString where;
    if (mode == RegisterMode::ToProcess)
        where = s(" where coalesce(\"CRF\", 0) = 0");
    else if (mode == RegisterMode::Processed)
        where = s(" where \"CRF\" = 1");
    QList<RegisterItem> items;
    p.Godina->forEachRow(
        s("select \"Record\", \"Vrsta_racuna\", \"Broj\", \"Sifra partnera\", \"Datum_dospeca\", \"CRF\" from RacGlava") +
            where + s(" order by \"Record\""),
        {}, [&](const db::Row& r) {
            // The partner test is made here and not in the SQL because ImenikFirme is read through
            // the other database object.
            const auto code = codes.constFind(r.value(3).toString());
            if (code == codes.constEnd())
                return;
            RegisterItem it;
            it.record = r.value(0).toLongLong();
            it.vrsta = r.value(1).toString();
            it.broj = r.value(2).toLongLong();
            it.publicSectorCode = *code;
            it.due = r.value(4).toDate();
            it.exported = r.value(5).toLongLong() == 1;
            items.append(it);
        });
    return items;
}

// The text must keep starting with the Record between the first equals sign and the first comma,
// since RecordOfItemText relies on that. The value shown as Sifra partnera is the public-sector
// code, not the partner's own Sifra.
QString RegisterItemText(const RegisterItem& item)
{
    return s("ID=") + QString::number(item.record) + s(", Vrsta: ") + item.vrsta + s(", Broj: ") +
           QString::number(item.broj) + s(", Sifra partnera: ") + item.publicSectorCode + s(", Datum dospeca: ") +
           item.due.toString(s("yyyy-MM-dd"));
}

// For "ID=42, Vrsta: ..." the equals sign is at 2 and the comma at 5, so two characters from
// position 3 give 42. Without a comma the rest of the text is taken. The result is 0 when there is
// no equals sign or no valid number.
qint64 RecordOfItemText(const QString& text)
{
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0)
        return 0;
    const qsizetype comma = text.indexOf(QLatin1Char(','), eq + 1);
    return text.mid(eq + 1, comma < 0 ? -1 : comma - eq - 1).trimmed().toLongLong();
}

QString RegisterFolder(const QDate& day)
{
    return core::joinPath(core::programFolder(), s("CRF"), day.toString(s("yyyyMMdd")));
}

// The name is precise to the minute: 5 March 2024 at 14:07 gives OI_CRF_20240305_14_07.json, and a
// second call in that minute gives the same name.
QString RegisterFileName(const QDateTime& now)
{
    return s("OI_CRF_") + now.toString(s("yyyyMMdd_HH_mm")) + s(".json");
}

QString EnsureRegisterFolder(const QDate& day)
{
    const QString base = core::joinPath(core::programFolder(), s("CRF"));
    const QString folder = RegisterFolder(day);
    // The base comes first because mkdir creates a single level and fails when the parent is
    // absent.
    for (const QString& f : {base, folder}) {
        const QFileInfo info(f);
        // Tested before exists(), which follows links and reports false for one whose target is
        // gone.
        if (info.isSymLink())
            throw db::Refused(s("Fascikla \"%1\" je veza ka drugoj fascikli. Fajl nije napravljen.").arg(f));
        if (!info.exists() && !QDir().mkdir(f))
            throw db::Refused(s("Fascikla \"%1\" ne moze da se napravi. Fajl nije napravljen.").arg(f));
        // A new QFileInfo is needed because info may hold the state from before mkdir. This also
        // catches a plain file that bears the folder's name.
        if (!QFileInfo(f).isDir())
            throw db::Refused(s("\"%1\" nije fascikla. Fajl nije napravljen.").arg(f));
    }
    return folder;
}

// The register's figures of the headers, read in blocks of a few hundred, each
// block one statement seeking its headers' lines, advances and buyer.
namespace {

struct RegisterRow {
    QString broj, sifra, opis, vrsta;
    QDate datum, due;
    InvoiceFigures figures;
};

// Keyed by Record, so the caller restores its own order; a Record not found in RacGlava simply has
// no entry.
QHash<qint64, RegisterRow> registerRows(TPodaciF& p, const QList<qint64>& records)
{
    QHash<QString, QString> types;
    p.Stalni->forEachRow(s("select \"Sifra\", \"Tip\" from ImenikFirme"), {},
                         [&](const db::Row& r) { types.insert(r.value(0).toString(), r.value(1).toString()); });
    QHash<qint64, RegisterRow> rows;
    constexpr int kBlock = 500;
    for (int from = 0; from < records.size(); from += kBlock) {
        QStringList names;
        db::Params params;
        // Placeholder numbers restart in each block: with 501 records the first statement binds r0
        // to r499 and the second only r0. An empty list runs no statement, so the "in" list is not
        // left empty.
        for (int i = from; i < qMin<int>(from + kBlock, records.size()); ++i) {
            names << s(":r%1").arg(i - from);
            params.insert(s("r%1").arg(i - from), records.at(i));
        }
        // Separate subqueries keep the sums independent. Joining lines and advances directly would
        // multiply them: 3 lines and 2 advances would make 6 rows and inflate each sum.
        p.Godina->forEachRow(
            s("select g.\"Record\", g.\"Broj\", g.\"Datum\", g.\"Datum_dospeca\", g.\"Sifra partnera\", g.\"Opis\", "
              "g.\"Vrsta_racuna\", "
              "(select money_sum(\"Kolicina\" * \"Prodajna cena\") from RacStavke where \"RecGla\" = g.\"Record\"), "
              "(select money_sum(\"Kolicina\" * \"Prodajna_cena_sa_PDV\") from RacStavke where \"RecGla\" = g.\"Record\"), "
              "(select money_sum(\"Kolicina\" * \"Prodajna cena\" * \"PDV_stopa\" / 100) from RacStavke "
              "where \"RecGla\" = g.\"Record\"), "
              "(select money_sum(\"Ukupna_naknada\") from RacAvans where \"RecGla\" = g.\"Record\") "
              "from RacGlava g where g.\"Record\" in (") +
                names.join(s(", ")) + s(")"),
            params, [&](const db::Row& r) {
                RegisterRow row;
                row.broj = r.value(1).toString();
                row.datum = r.value(2).toDate();
                row.due = r.value(3).toDate();
                row.sifra = r.value(4).toString();
                row.opis = r.value(5).toString();
                row.vrsta = r.value(6).toString();
                row.figures.base = core::Currency::fromDouble(r.value(7).toDouble());
                row.figures.withVat = core::Currency::fromDouble(r.value(8).toDouble());
                row.figures.vatByRate = core::Currency::fromDouble(r.value(9).toDouble());
                row.figures.advances = core::Currency::fromDouble(r.value(10).toDouble());
                row.figures.foreign = IsForeignType(types.value(row.sifra));
                rows.insert(r.value(0).toLongLong(), row);
            });
    }
    return rows;
}

} // namespace

// Objects follow the order of the given records, and a Record without a row is skipped. The caller
// has to choose public-sector invoices, as a partner without a code gets an empty
// DebtorCompanyNumber.
QByteArray RegisterJson(TPodaciF& p, const QList<qint64>& records)
{
    const QHash<QString, QString> codes = publicSectorCodes(p);
    const QHash<qint64, RegisterRow> rows = registerRows(p, records);
    const QString year = QString::number(p.ActivatedYear());
    QString text = s("[\r\n");
    // Cleared only when an object is written, so skipped records at the start leave no stray
    // comma.
    bool first = true;
    for (const qint64 record : records) {
        const auto it = rows.constFind(record);
        if (it == rows.constEnd())
            continue;
        const RegisterRow& r = *it;
        // The amount payable: an invoice's total less its deducted advances, an
        // advance invoice's total with VAT.
        const core::Currency amount = r.vrsta == kAdvance ? r.figures.advanceTotal() : r.figures.payable();
        text += first ? s("  {\r\n") : s(",\r\n  {\r\n");
        first = false;
        text += s("    \"DebtorCompanyNumber\": ") + jsonString(codes.value(r.sifra)) + s(",\r\n");
        text += s("    \"InvoiceNumber\": ") + jsonString(s("Racun ") + r.broj + s("/") + year) + s(",\r\n");
        text += s("    \"IssueDate\": ") + jsonString(r.datum.toString(s("yyyy-MM-dd"))) + s(",\r\n");
        // Up to 15 significant digits, with a decimal point whatever the locale and no trailing
        // zeros: 1200.50 is written as 1200.5.
        text += s("    \"Amount\": ") + QString::number(amount.toDouble(), 'g', 15);
        if (!r.opis.isEmpty())
            text += s(",\r\n    \"Comments\": ") + jsonString(r.opis);
        // Days from issue to due date, so 1 March to 16 March gives 15; a missing date gives 0 and
        // a due date before the issue date a negative number.
        if (r.vrsta != kInvoice)
            text += s(",\r\n    \"Lifetime\": ") +
                    QString::number(r.datum.isValid() && r.due.isValid() ? r.datum.daysTo(r.due) : 0);
        text += s("\r\n  }");
    }
    text += first ? s("]\r\n") : s("\r\n]\r\n");
    return core::toCp1250(text);
}

void WriteRegisterFile(TPodaciF& p, const QList<qint64>& records, const QString& path)
{
    // Covers the file itself and the folder directly holding it, not folders higher up.
    const QFileInfo target(path);
    if (target.isSymLink() || QFileInfo(target.absolutePath()).isSymLink())
        throw db::Refused(s("\"%1\" je veza ka drugom fajlu ili fascikli. Fajl nije napravljen.").arg(path));
    db::Database& g = *p.Godina;
    db::Transaction tx(g);
    // As stored now, inside the write: another workstation may have exported
    // or deleted a header since the list was read.
    for (const qint64 record : records) {
        const QList<db::Row> rows =
            g.select(s("select \"Broj\", \"CRF\" from RacGlava where \"Record\" = :r"), {{s("r"), record}});
        // Must be refused here, because RegisterJson would silently leave the deleted invoice out
        // of the file.
        if (rows.isEmpty())
            throw db::Refused(s("Racun ID=%1 je u medjuvremenu obrisan. Fajl nije napravljen.").arg(record));
        if (rows.first().value(1).toLongLong() == 1)
            throw db::Refused(s("Racun broj %1 je u medjuvremenu izvezen u drugi fajl. Fajl nije napravljen.")
                                  .arg(rows.first().value(0).toString()));
    }
    const QByteArray bytes = RegisterJson(p, records);
    // QSaveFile writes to a temporary file and replaces the target only on commit(), which is
    // reached only after a complete write. A failure therefore leaves an earlier file of that name
    // as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw db::Refused(s("Fajl \"%1\" ne moze da se upise: %2. Fajl nije napravljen.").arg(path, file.errorString()));
    if (RegisterAfterFileForTests)
        RegisterAfterFileForTests();
    // Marks follow the file, so a failed write throws before any header is marked as exported.
    for (const qint64 record : records)
        g.exec(s("update RacGlava set \"CRF\" = 1 where \"Record\" = :r"), {{s("r"), record}});
    tx.commit();
    // Announced last, once both the file and its marks are committed.
    ui::announceSaved(path);
}

// The invoice is listed under ToProcess again and WriteRegisterFile accepts it once more. Files
// already written are not touched.
void UnmarkRegistered(TPodaciF& p, qint64 record)
{
    p.Godina->exec(s("update RacGlava set \"CRF\" = 0 where \"Record\" = :r"), {{s("r"), record}});
}

} // namespace commerce
