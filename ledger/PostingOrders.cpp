/*
 * Reads posting entries with their lines from the year's database and supplies the names printed
 * beside their codes. One query fetches the headings and a second the lines, which are attached
 * through an index from Record to list position. Names come from the caller's lookup functions;
 * those made here ask the database once per code and remember the answer.
 */
#include "ledger/PostingOrders.h"

#include <memory>
#include <QHash>
#include "ledger/Analytics.h"
#include "ledger/RowValues.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

namespace ledger {

// The maps are owned jointly by the lambdas and their copies, so they outlive this call and are
// freed with the last copy.
PostingNames ProgramPostingNames()
{
    PostingNames n;
    auto kinds = std::make_shared<QHash<QString, QString>>();
    n.documentKind = [kinds](const QString& code) {
        auto it = kinds->constFind(code);
        if (it != kinds->constEnd())
            return *it;
        QString name;
        TPodaciF* p = PodaciF();
        if (p && p->Firma->isConnected())
            name = p->Firma
                       ->scalar(QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = "
                                               "'Dokument glavna knjige' AND \"Sifra\" = :s"),
                                {{QStringLiteral("s"), code}})
                       .toString();
        // Stored even when empty, so that a code without a name is not queried again for each
        // entry that carries it.
        kinds->insert(code, name);
        return name;
    };
    auto analytics = std::make_shared<QHash<QString, QString>>();
    n.analytic = [analytics](const QString& kind, const QString& code) {
        // Kind and code are joined by a zero character so that "A" with "BC" and "AB" with "C"
        // remain different keys.
        const QString key = kind + QChar(0) + code;
        auto it = analytics->constFind(key);
        if (it != analytics->constEnd())
            return *it;
        const QString name = AnalyticName(kind, code, false);
        analytics->insert(key, name);
        return name;
    };
    return n;
}

// Returns an empty list when the given record does not exist. Lookups left unset in the names are
// skipped and the names stay empty.
QList<PostingEntry> PostingEntries(db::Database& godina, std::optional<qint64> record, const PostingNames& names)
{
    db::Params params;
    QString where;
    if (record) {
        where = QStringLiteral(" where d.\"Record\" = :r");
        params.insert(QStringLiteral("r"), *record);
    }
    QHash<QString, QString> accounts;
    for (const db::Row& r : godina.select(QStringLiteral("select \"Konto\", \"Naziv\" from Konta")))
        accounts.insert(r.value(0).toString(), r.value(1).toString());
    QList<PostingEntry> entries;
    QHash<qint64, int> byRecord;
    // Date and then Record settle the order of headings with equal posting numbers, so repeated
    // prints agree.
    for (const db::Row& r : godina.select(QStringLiteral("select d.\"Record\", d.\"Broj knjizenja\", d.\"Broj\", "
                                                         "d.\"Datum\", d.\"Sifra dokumenta\" from finglava d") +
                                              where +
                                              QStringLiteral(" order by d.\"Broj knjizenja\", d.\"Datum\", d.\"Record\""),
                                          params)) {
        PostingEntry e;
        e.record = r.value(0).toLongLong();
        e.brojKnjizenja = r.value(1).toLongLong();
        e.broj = r.value(2).toLongLong();
        e.datum = dateOf(r.value(3));
        e.sifraDokumenta = r.value(4).toString();
        if (names.documentKind && !e.sifraDokumenta.isEmpty())
            e.nazivDokumenta = names.documentKind(e.sifraDokumenta);
        // Taken before the append, the list size equals the position the entry will have.
        byRecord.insert(e.record, int(entries.size()));
        entries << e;
    }
    if (entries.isEmpty())
        return entries;
    const QString lineWhere = record ? QStringLiteral(" where s.\"RecGla\" = :r") : QString();
    // Ordering by Record within a heading fixes the order of its lines, since each is appended as
    // it is read; the entries keep the order of the first query.
    for (const db::Row& r : godina.select(QStringLiteral("select s.\"RecGla\", s.\"Sifra konta\", s.\"SifProj\", "
                                                         "s.\"SifVrstaAnalitike\", s.\"Sifra_izvora_finan\", "
                                                         "s.\"Sifra_podizvora_finan\", s.\"Opis\", s.\"Dug\", "
                                                         "s.\"Potrazivanje\" from finstavke s") +
                                              lineWhere + QStringLiteral(" order by s.\"RecGla\", s.\"Record\""),
                                          params)) {
        auto it = byRecord.constFind(r.value(0).toLongLong());
        if (it == byRecord.constEnd())
            continue;
        PostingLine l;
        l.konto = r.value(1).toString();
        // An account missing from the chart gives an empty name, and the line is still kept.
        l.nazivKonta = accounts.value(l.konto);
        l.sifProj = r.value(2).toString();
        const QString kind = r.value(3).toString();
        l.izvor = r.value(4).toString();
        l.podizvor = r.value(5).toString();
        // The analytic is looked up only for lines that carry a code.
        const QString analytic = names.analytic && !l.sifProj.isEmpty() ? names.analytic(kind, l.sifProj) : QString();
        l.opis1 = LineDescription(l.sifProj, analytic, r.value(6).toString());
        l.dug = money(r.value(7));
        l.potrazivanje = money(r.value(8));
        entries[*it].lines << l;
    }
    return entries;
}

} // namespace ledger
