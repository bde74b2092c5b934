/*
 * Serves sign-in, the main window and the rights by two routes: SQL on the Root and Stalni
 * connections, and the datasets of the central module. After SQL changes Korisnici, its dataset is
 * refreshed if open, so it does not go on showing the old row. Single options go through Option
 * and SetOption, but recordSignIn edits the Opcije record itself to store two fields with one
 * post. refreshAll rereads the open datasets, and syncFirmYear moves the firm and year datasets to
 * the pair named in the options.
 */
#include "shell/DbShellData.h"

#include <exception>
#include <QDate>
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/PodaciF.h"

namespace shell {

QList<UserAccount> DbShellData::users()
{
    QList<UserAccount> out;
    const QList<db::Row> rows = m_p.Root->select(QStringLiteral(
        "SELECT \"Record\", \"Korisnicko ime\", \"Sifra\", \"Administrator\" FROM Korisnici ORDER BY \"Record\""));
    // Values are taken by position, so the order of the SELECT columns and of the UserAccount
    // fields must be changed together. rightsOf depends on the same match.
    for (const db::Row& r : rows)
        out.append({r.value(0).toLongLong(), r.value(1).toString(), r.value(2).toString(), r.value(3).toBool()});
    return out;
}

QString DbShellData::supervisorPassword() { return textOption(QStringLiteral("US")); }

QList<RightRow> DbShellData::rightsOf(qint64 userRecord)
{
    QList<RightRow> out;
    const QList<db::Row> rows = m_p.Root->select(
        QStringLiteral("SELECT \"Tip\", \"Name\", \"Nedostupno\", \"Unos\", \"Izmena\", \"Brisanje\" FROM Korisnici1 "
                       "WHERE \"RecGla\" = :rec ORDER BY \"Record\""),
        {{QStringLiteral("rec"), userRecord}});
    for (const db::Row& r : rows)
        out.append({r.value(0).toString(), r.value(1).toString(), r.value(2).toBool(), r.value(3).toBool(),
                    r.value(4).toBool(), r.value(5).toBool()});
    return out;
}

void DbShellData::recordSignIn(const SignedInUser& user)
{
    // A supervisor, or a user without a positive record number, gets no sign-in date; the options
    // below are written for them too.
    if (!user.supervisor && user.record > 0) {
        m_p.Root->exec(QStringLiteral("UPDATE Korisnici SET \"Poslednji datum logovanja\" = :d WHERE \"Record\" = :rec"),
                       {{QStringLiteral("d"), QDate::currentDate()}, {QStringLiteral("rec"), user.record}});
        if (m_p.Korisnici->active())
            m_p.Korisnici->refresh();
    }
    // The options may have no record yet; the first sign-in then creates it.
    if (m_p.Opcije->isEmpty())
        m_p.Opcije->append();
    else
        m_p.Opcije->edit();
    try {
        m_p.Opcije->fieldByName(QStringLiteral("Trenutno aktivni korisnik")).setValue(user.name);
        // A supervisor is stored as an administrator, even when the user's own administrator flag
        // is off.
        m_p.Opcije->fieldByName(QStringLiteral("Administator")).setAsBoolean(user.administrator || user.supervisor);
        m_p.Opcije->post();
    } catch (...) {
        m_p.Opcije->cancel();   // the options record stays as it was stored
        throw;
    }
}

void DbShellData::storeUserPassword(qint64 userRecord, const QString& stored)
{
    // An empty password is stored as NULL, not as an empty string.
    m_p.Root->exec(QStringLiteral("UPDATE Korisnici SET \"Sifra\" = :s WHERE \"Record\" = :rec"),
                   {{QStringLiteral("s"), stored.isEmpty() ? QVariant() : QVariant(stored)},
                    {QStringLiteral("rec"), userRecord}});
    if (m_p.Korisnici->active())
        m_p.Korisnici->refresh();
}

void DbShellData::storeSupervisorPassword(const QString& stored) { m_p.SetOption(QStringLiteral("US"), stored); }

bool DbShellData::boolOption(const QString& name) { return m_p.Option(name).toBool(); }
int DbShellData::intOption(const QString& name) { return m_p.Option(name).toInt(); }
QString DbShellData::textOption(const QString& name) { return m_p.Option(name).toString(); }
void DbShellData::setTextOption(const QString& name, const QString& value) { m_p.SetOption(name, value); }

QString DbShellData::topLine()
{
    ui::BusyCursor busy;
    if (!m_p.Stalni->isConnected())
        return {};
    // Joining with NULL would make the whole text NULL, so each column is coalesced and a null
    // result means that no firm has this number. A full line reads "Demo budzetski korisnik,
    // Beograd - 2024. godina"; a year suffix "a" makes it "2024a. godina".
    const QVariant v = m_p.Stalni->scalar(
        QStringLiteral("SELECT coalesce(F.\"Naziv firme\", '') || ', ' || coalesce(F.\"Mesto sedista\", '') "
                       "FROM Firme F WHERE F.\"Broj\" = :broj"),
        {{QStringLiteral("broj"), m_p.Option(QStringLiteral("Tren akt fir br"))}});
    if (v.isNull())
        return {};
    return v.toString() + QStringLiteral(" - ") + m_p.Option(QStringLiteral("Tren akt god")).toString() +
           m_p.Option(QStringLiteral("StrTrenAktGodSuf")).toString() + QStringLiteral(". godina");
}

void DbShellData::refreshAll()
{
    // Set before the datasets are read again, so a read that uses the date gets today's.
    m_p.ReferenceDate = QDate::currentDate();
    ui::BusyCursor busy;
    // Each dataset is read once (the sign-in's refresh as F5's): the statements
    // of its reads, 1.3 MB after the sign-in, are not kept for the session.
    const db::StatementsNotKept once{m_p.Root, m_p.Stalni, m_p.Firma, m_p.Godina};
    // The central module's datasets, then those of the modules the subsystems
    // declare refreshed; a subsystem's dataset belongs to the module whose name
    // it is registered under.
    QList<db::Dataset*> all = m_p.findChildren<db::Dataset*>();
    const auto registered = m_p.RegisteredDatasets();
    // A name without a dot belongs to the central module; such a dataset is added here when it is
    // not among its child objects. The contains checks keep a dataset from being refreshed twice.
    for (const auto& [name, ds] : registered)
        if (!name.contains(QLatin1Char('.')) && !all.contains(ds))
            all.append(ds);
    for (const QString& module : m_p.RefreshedModules()) {
        // The dot closes the module name: "TOSF." matches "TOSF.OSGla", while a module named "TOS"
        // would not pick it up.
        const QString prefix = module + QLatin1Char('.');
        for (const auto& [name, ds] : registered)
            if (name.startsWith(prefix, Qt::CaseInsensitive) && !all.contains(ds))
                all.append(ds);
    }
    // A dataset that cannot be refreshed (its record cannot be posted, a lock)
    // keeps its state; the others are refreshed, then the first error is shown.
    std::exception_ptr first;
    for (db::Dataset* ds : std::as_const(all)) {
        if (!ds->active())
            continue;
        try {
            // db::Abort ends only this dataset's refresh and is not reported. Other exceptions are
            // held until the loop is done, and only the first is passed on.
            ds->refresh();
        } catch (const db::Abort&) {
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void DbShellData::syncFirmYear()
{
    if (m_p.AktFirma->active())
        m_p.AktFirma->locate(QStringLiteral("Broj"), m_p.Option(QStringLiteral("Tren akt fir br")));
    // Year and suffix are matched together, because years with the same number can differ by
    // suffix alone.
    if (m_p.AktGodina->active())
        m_p.AktGodina->locate(QStringLiteral("Godina;strSufix"),
                              QVariantList{m_p.Option(QStringLiteral("Tren akt god")),
                                           m_p.Option(QStringLiteral("StrTrenAktGodSuf"))});
}

} // namespace shell
