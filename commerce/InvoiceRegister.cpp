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

std::function<void()> RegisterAfterFileForTests;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// The public-sector codes of the partners marked as public-sector bodies.
QHash<QString, QString> publicSectorCodes(TPodaciF& p)
{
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

QString isoDate(const QVariant& v) { return v.toDate().toString(s("yyyy-MM-dd")); }

} // namespace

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

QString RegisterItemText(const RegisterItem& item)
{
    return s("ID=") + QString::number(item.record) + s(", Vrsta: ") + item.vrsta + s(", Broj: ") +
           QString::number(item.broj) + s(", Sifra partnera: ") + item.publicSectorCode + s(", Datum dospeca: ") +
           item.due.toString(s("yyyy-MM-dd"));
}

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

QString RegisterFileName(const QDateTime& now)
{
    return s("OI_CRF_") + now.toString(s("yyyyMMdd_HH_mm")) + s(".json");
}

QString EnsureRegisterFolder(const QDate& day)
{
    const QString base = core::joinPath(core::programFolder(), s("CRF"));
    const QString folder = RegisterFolder(day);
    for (const QString& f : {base, folder}) {
        const QFileInfo info(f);
        if (info.isSymLink())
            throw db::Refused(s("Fascikla \"%1\" je veza ka drugoj fascikli. Fajl nije napravljen.").arg(f));
        if (!info.exists() && !QDir().mkdir(f))
            throw db::Refused(s("Fascikla \"%1\" ne moze da se napravi. Fajl nije napravljen.").arg(f));
        if (!QFileInfo(f).isDir())
            throw db::Refused(s("\"%1\" nije fascikla. Fajl nije napravljen.").arg(f));
    }
    return folder;
}

QByteArray RegisterJson(TPodaciF& p, const QList<qint64>& records)
{
    TRacuniDM* dm = RacuniDM();
    const QHash<QString, QString> codes = publicSectorCodes(p);
    const QString year = QString::number(p.ActivatedYear());
    QStringList objects;
    for (const qint64 record : records) {
        const QList<db::Row> rows = p.Godina->select(
            s("select \"Broj\", \"Datum\", \"Datum_dospeca\", \"Sifra partnera\", \"Opis\", \"Vrsta_racuna\" "
              "from RacGlava where \"Record\" = :r"),
            {{s("r"), record}});
        if (rows.isEmpty())
            continue;
        const db::Row& r = rows.first();
        QStringList members;
        members << s("\"DebtorCompanyNumber\": ") + jsonString(codes.value(r.value(3).toString()));
        members << s("\"InvoiceNumber\": ") + jsonString(s("Racun ") + r.value(0).toString() + s("/") + year);
        members << s("\"IssueDate\": ") + jsonString(isoDate(r.value(1)));
        members << s("\"Amount\": ") + QString::number(dm->RegisterAmount(record).toDouble(), 'g', 15);
        if (!r.value(4).toString().isEmpty())
            members << s("\"Comments\": ") + jsonString(r.value(4).toString());
        if (r.value(5).toString() != kInvoice) {
            const QDate from = r.value(1).toDate();
            const QDate to = r.value(2).toDate();
            members << s("\"Lifetime\": ") + QString::number(from.isValid() && to.isValid() ? from.daysTo(to) : 0);
        }
        objects << s("  {\r\n    ") + members.join(s(",\r\n    ")) + s("\r\n  }");
    }
    const QString text = s("[\r\n") + objects.join(s(",\r\n")) + (objects.isEmpty() ? QString() : s("\r\n")) +
                         s("]\r\n");
    return core::toCp1250(text);
}

void WriteRegisterFile(TPodaciF& p, const QList<qint64>& records, const QString& path)
{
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
        if (rows.isEmpty())
            throw db::Refused(s("Racun ID=%1 je u medjuvremenu obrisan. Fajl nije napravljen.").arg(record));
        if (rows.first().value(1).toLongLong() == 1)
            throw db::Refused(s("Racun broj %1 je u medjuvremenu izvezen u drugi fajl. Fajl nije napravljen.")
                                  .arg(rows.first().value(0).toString()));
    }
    const QByteArray bytes = RegisterJson(p, records);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw db::Refused(s("Fajl \"%1\" ne moze da se upise: %2. Fajl nije napravljen.").arg(path, file.errorString()));
    if (RegisterAfterFileForTests)
        RegisterAfterFileForTests();
    for (const qint64 record : records)
        g.exec(s("update RacGlava set \"CRF\" = 1 where \"Record\" = :r"), {{s("r"), record}});
    tx.commit();
    ui::announceSaved(path);
}

void UnmarkRegistered(TPodaciF& p, qint64 record)
{
    p.Godina->exec(s("update RacGlava set \"CRF\" = 0 where \"Record\" = :r"), {{s("r"), record}});
}

} // namespace commerce
