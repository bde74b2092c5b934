/*
 * Finds the display name of an analytic from the table and filter of its kind, lists a kind's
 * analytics, and copies that table and filter into journal lines that lack them. Names and lists
 * are read through the databases held by PodaciF(), while the two filling functions work on the
 * databases they are given. AnalyticName reads a kind's table and filter and hands them to
 * LookupAnalyticName, and AnalyticsOfKind picks its source by the same tests. A kind of source
 * added to one of the two therefore has to be added to the other.
 */
#include "ledger/Analytics.h"

#include "ledger/VoucherDrafts.h"
#include "platform/db/Database.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// A missing database, a closed connection and an absent table give the same empty text as a code
// that is not found, so callers need a single test.
QString nameFrom(db::Database* d, const char* table, const QString& sql, const db::Params& params)
{
    if (!d || !d->isConnected() || !d->tableExists(QString::fromLatin1(table)))
        return {};
    return d->scalar(sql, params).toString();
}

} // namespace

// `lines` becomes part of the SQL text, so it must be a condition built by the program, with its
// values in params. Those values must not be named kindCode, kindTable or kindFilter, which are
// added here for each kind.
int FillAnalyticCopies(db::Database& godina, db::Database& firma, const QString& lines, const db::Params& params)
{
    if (!godina.isConnected() || !firma.isConnected() || !firma.tableExists(QStringLiteral("Sifrarnici")))
        return 0;
    int filled = 0;
    // Kinds with neither table nor filter are left out, since copying two empty texts would fill
    // nothing.
    for (const db::Row& k : firma.select(QStringLiteral(
             "SELECT \"Sifra\", coalesce(\"Tabela\", ''), coalesce(\"Konstante\", '') FROM Sifrarnici "
             "WHERE \"Sifrarnik\" = 'Vrste analitika' AND (coalesce(\"Tabela\", '') <> '' OR "
             "coalesce(\"Konstante\", '') <> '')"))) {
        db::Params p = params;
        p.insert(QStringLiteral("kindCode"), k.value(0));
        p.insert(QStringLiteral("kindTable"), k.value(1));
        p.insert(QStringLiteral("kindFilter"), k.value(2));
        // The brackets around %1 keep an OR inside the caller's condition from escaping the tests
        // that follow. A line that already carries a table or a filter is not changed, so its own
        // source stays and a second run finds nothing more to fill for it.
        filled += godina.exec(QStringLiteral("UPDATE finstavke SET \"Tabela\" = :kindTable, \"Filteri\" = :kindFilter "
                                             "WHERE (%1) AND \"SifVrstaAnalitike\" = :kindCode AND "
                                             "coalesce(\"Tabela\", '') = '' AND coalesce(\"Filteri\", '') = ''")
                                  .arg(lines),
                              p);
    }
    return filled;
}

int RepairLedgerDraftCopies(db::Database& godina, db::Database& firma)
{
    if (!godina.isConnected() || !godina.tableExists(QStringLiteral("temglava")))
        return 0;
    // The draft headers in temglava lead to the posted entries through RecFin, and only the seven
    // kinds bound below count. Drafts without a RecFin have no entry to fill.
    const QString entries = QStringLiteral(
        "\"RecGla\" IN (SELECT \"RecFin\" FROM temglava WHERE \"RecFin\" IS NOT NULL AND \"Vrsta\" IN "
        "(:c47, :c5689, :c0123, :open, :topen, :tturn, :storno))");
    const db::Params kinds{{QStringLiteral("c47"), kClosing47},         {QStringLiteral("c5689"), kClosing5689},
                           {QStringLiteral("c0123"), kClosing0123},     {QStringLiteral("open"), kOpeningBalance},
                           {QStringLiteral("topen"), kTransferOpening}, {QStringLiteral("tturn"), kTransferTurnover},
                           {QStringLiteral("storno"), kStornoYear}};
    // Read first: a year whose lines are whole is not written to at all.
    if (!godina.scalar(QStringLiteral("SELECT 1 FROM finstavke WHERE (%1) AND \"SifVrstaAnalitike\" IS NOT NULL AND "
                                      "coalesce(\"Tabela\", '') = '' AND coalesce(\"Filteri\", '') = '' LIMIT 1")
                           .arg(entries),
                       kinds)
             .isValid())
        return 0;
    // The condition and its values go on together, because the placeholders inside `entries` are
    // bound again in each update.
    return FillAnalyticCopies(godina, firma, entries, kinds);
}

// The filter takes part in choosing the source: "radjed" and "imenikfirme" match only when it is
// empty, while "zaposleni" and the two code lists use it as the status or list name. The first
// three names match in any letter case, the code lists only in lower case. No match leaves the
// name empty.
QString LookupAnalyticName(const QString& tabela, const QString& filteri, bool withCode, const QString& code)
{
    TPodaciF* p = PodaciF();
    if (!p || code.isEmpty())
        return {};
    const QString t = tabela.trimmed();
    const db::Params c{{QStringLiteral("c"), code}, {QStringLiteral("f"), filteri}};
    QString name;
    if (t.isEmpty())
        name = nameFrom(p->Firma, "proj", QStringLiteral("SELECT \"Naziv projekta\" FROM proj WHERE \"Sifra\" = :c"), c);
    else if (filteri.isEmpty() && t.compare(QLatin1String("radjed"), Qt::CaseInsensitive) == 0)
        name = nameFrom(p->Firma, "RadJed", QStringLiteral("SELECT \"Naziv\" FROM RadJed WHERE \"Sifra\" = :c"), c);
    else if (filteri.isEmpty() && t.compare(QLatin1String("imenikfirme"), Qt::CaseInsensitive) == 0)
        name = nameFrom(p->Stalni, "ImenikFirme",
                        QStringLiteral("SELECT \"Naziv\" FROM ImenikFirme WHERE \"Sifra\" = :c"), c);
    else if (t.compare(QLatin1String("zaposleni"), Qt::CaseInsensitive) == 0)
        name = nameFrom(p->Firma, "Zaposleni",
                        QStringLiteral("SELECT \"Ime\" || '  (' || coalesce(\"Ime oca\", '') || ') ' || \"Prezime\" "
                                       "FROM Zaposleni WHERE \"Sifra\" = :c AND \"Status\" = :f"),
                        c);
    else if (t == QLatin1String("sifrarnici"))
        name = nameFrom(p->Stalni, "Sifrarnici",
                        QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifra\" = :c AND \"Sifrarnik\" = :f"), c);
    else if (t == QLatin1String("sifrarnicifir"))
        name = nameFrom(p->Firma, "Sifrarnici",
                        QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifra\" = :c AND \"Sifrarnik\" = :f"), c);
    // Without a name not even the code is returned, so an empty result reliably means nothing was
    // found.
    if (name.isEmpty())
        return {};
    return withCode ? code + QLatin1Char(' ') + name : name;
}

// An empty kind, or one not in the list, leaves table and filter empty, and the code is then
// looked up among the projects.
QString AnalyticName(const QString& kind, const QString& code, bool withCode)
{
    TPodaciF* p = PodaciF();
    if (!p || code.isEmpty() || !p->Firma->isConnected())
        return {};
    QString tabela, filteri;
    if (!kind.isEmpty()) {
        const QList<db::Row> rows = p->Firma->select(
            QStringLiteral("SELECT \"Tabela\", \"Konstante\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Vrste analitika' "
                           "AND \"Sifra\" = :s"),
            {{QStringLiteral("s"), kind}});
        if (!rows.isEmpty()) {
            tabela = rows.first().value(0).toString();
            filteri = rows.first().value(1).toString();
        }
    }
    return LookupAnalyticName(tabela, filteri, withCode, code);
}

// Expects the name without its code, which is added here: code "12", name "Most" and text "avans"
// give "[12 Most] avans".
QString LineDescription(const QString& sifProj, const QString& analyticName, const QString& opis)
{
    if (analyticName.isEmpty())
        return opis;
    return QLatin1Char('[') + sifProj + QLatin1Char(' ') + analyticName + QStringLiteral("] ") + opis;
}

QList<AnalyticItem> AnalyticsOfKind(const QString& kind, const QString& tabela, const QString& filteri)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return {};
    const QString t = tabela.trimmed();
    const db::Params byKind{{QStringLiteral("k"), kind}}, byFilter{{QStringLiteral("f"), filteri}};
    db::Params params;
    // Stays null when no branch below matches the table and filter; the test before the select
    // then returns an empty list.
    db::Database* d = nullptr;
    const char* table = nullptr;
    QString sql;
    auto is = [&t](const char* name) { return t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (t.isEmpty()) {
        d = p->Firma, table = "proj";
        // Here the projects are narrowed to the kind, whereas LookupAnalyticName finds a project
        // by its code alone.
        sql = QStringLiteral("SELECT \"Sifra\", \"Naziv projekta\" FROM proj WHERE \"Sif zapos.\" = :k");
        params = byKind;
    } else if (filteri.isEmpty() && is("radjed")) {
        d = p->Firma, table = "RadJed";
        sql = QStringLiteral("SELECT \"Sifra\", \"Naziv\" FROM RadJed");
    } else if (filteri.isEmpty() && is("imenikfirme")) {
        d = p->Stalni, table = "ImenikFirme";
        sql = QStringLiteral("SELECT \"Sifra\", \"Naziv\" FROM ImenikFirme");
    } else if (is("zaposleni")) {
        d = p->Firma, table = "Zaposleni";
        sql = QStringLiteral("SELECT \"Sifra\", \"Ime\" || '  (' || coalesce(\"Ime oca\", '') || ') ' || \"Prezime\" "
                             "FROM Zaposleni WHERE \"Status\" = :f");
        params = byFilter;
    } else if (t == QLatin1String("sifrarnici") || t == QLatin1String("sifrarnicifir")) {
        // The comma binds last, so the condition chooses only the database; the table is called
        // Sifrarnici in both.
        d = t == QLatin1String("sifrarnici") ? p->Stalni : p->Firma, table = "Sifrarnici";
        sql = QStringLiteral("SELECT \"Sifra\", \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = :f");
        params = byFilter;
    }
    if (!d || !d->isConnected() || !d->tableExists(QString::fromLatin1(table)))
        return {};
    QList<AnalyticItem> out;
    for (const db::Row& r : d->select(sql + QStringLiteral(" ORDER BY \"Sifra\""), params))
        out << AnalyticItem{r.value(0).toString(), r.value(1).toString()};
    return out;
}

} // namespace ledger
