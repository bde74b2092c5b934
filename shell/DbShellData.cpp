#include "shell/DbShellData.h"

#include <QDate>
#include "platform/ui/BusyCursor.h"
#include "shell/DataModules.h"
#include "shell/PodaciF.h"

namespace shell {

QList<UserAccount> DbShellData::users()
{
    QList<UserAccount> out;
    const QList<db::Row> rows = m_p.Root->select(QStringLiteral(
        "SELECT \"Record\", \"Korisnicko ime\", \"Sifra\", \"Administrator\" FROM Korisnici ORDER BY \"Record\""));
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
    if (!user.supervisor && user.record > 0) {
        m_p.Root->exec(QStringLiteral("UPDATE Korisnici SET \"Poslednji datum logovanja\" = :d WHERE \"Record\" = :rec"),
                       {{QStringLiteral("d"), QDate::currentDate()}, {QStringLiteral("rec"), user.record}});
        if (m_p.Korisnici->active())
            m_p.Korisnici->refresh();
    }
    if (m_p.Opcije->isEmpty())
        m_p.Opcije->append();
    else
        m_p.Opcije->edit();
    m_p.Opcije->fieldByName(QStringLiteral("Trenutno aktivni korisnik")).setValue(user.name);
    m_p.Opcije->fieldByName(QStringLiteral("Administator")).setAsBoolean(user.administrator || user.supervisor);
    m_p.Opcije->post();
}

void DbShellData::storeUserPassword(qint64 userRecord, const QString& stored)
{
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
    m_p.ReferenceDate = QDate::currentDate();
    ui::BusyCursor busy;
    QList<db::Dataset*> all = m_p.findChildren<db::Dataset*>();
    if (TdmDorvDataModule* d = dmDorvDataModule())
        all += d->findChildren<db::Dataset*>();
    for (db::Dataset* ds : all)
        if (ds->active())
            ds->refresh();
}

void DbShellData::syncFirmYear()
{
    if (m_p.AktFirma->active())
        m_p.AktFirma->locate(QStringLiteral("Broj"), m_p.Option(QStringLiteral("Tren akt fir br")));
    if (m_p.AktGodina->active())
        m_p.AktGodina->locate(QStringLiteral("Godina;strSufix"),
                              QVariantList{m_p.Option(QStringLiteral("Tren akt god")),
                                           m_p.Option(QStringLiteral("StrTrenAktGodSuf"))});
}

} // namespace shell
