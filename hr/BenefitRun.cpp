// A benefit run and its delete, each one write transaction of the firm
// database with the year database (request register, voucher drafts,
// attendance) attached to the same connection.
#include "hr/BenefitDM.h"
#include "shell/IsibRegister.h"
#include "hr/BenefitRunCache.h"
#include "hr/HrData.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace hr {

namespace {

const QString kAlias = QStringLiteral("nakgod");

TBenefitDM& module()
{
    TBenefitDM* dm = BenefitDM();
    if (!dm)
        throw db::Refused(QStringLiteral("Modul naknada nije otvoren."));
    return *dm;
}

[[noreturn]] void refuse(int number) { throw BenefitRefused(number, shell::NumberedMessageText(number)); }

QString table(const char* t) { return kAlias + QStringLiteral(".\"") + QLatin1String(t) + QLatin1Char('"'); }

// The year database attached to the firm's connection, and the module told
// so, for the life of the object; every edit left open is cancelled at its end.
class YearAttached {
public:
    explicit YearAttached(TBenefitDM& dm) : m_dm(dm), m_firma(*dm.podaci().Firma)
    {
        TPodaciF& p = dm.podaci();
        if (!p.Godina || !p.Godina->isConnected())
            throw db::Refused(QStringLiteral("Poslovna godina nije otvorena."));
        m_firma.attach(kAlias, p.Godina->folder());
        dm.yearAlias = kAlias;
    }
    ~YearAttached()
    {
        m_dm.yearAlias.clear();
        m_dm.runCache = nullptr;
        m_dm.BenefitLineInserted = false;
        m_dm.BenefitKonstRecord = 0;
        for (db::Dataset* ds : {static_cast<db::Dataset*>(m_dm.tabObracunNaknadaOdb),
                                static_cast<db::Dataset*>(m_dm.tabObracunNaknadaStavke),
                                static_cast<db::Dataset*>(m_dm.tabObracunNaknadaGlavna)})
            if (ds->isEditing())
                try {
                    ds->cancel();
                } catch (...) {
                }
        try {
            m_firma.detach(kAlias);
        } catch (...) {
        }
    }
    YearAttached(const YearAttached&) = delete;
    YearAttached& operator=(const YearAttached&) = delete;

private:
    TBenefitDM& m_dm;
    db::Database& m_firma;
};

int activeYear(TPodaciF& p) { return p.Option(QStringLiteral("Tren akt god")).toInt(); }

// A run of the kind and month whose period meets [od, do).
bool overlapping(db::Database& firma, const BenefitRunParams& prm, int year)
{
    return firma
               .scalar(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeGlavna where \"IntGodina\" = :g and "
                                      "\"IntMesec\" = :m and \"StrVrsta\" = :v and \"DatOd\" < :do and \"DatDo\" > :od"),
                       {{QStringLiteral("g"), year},
                        {QStringLiteral("m"), prm.month},
                        {QStringLiteral("v"), prm.kindText},
                        {QStringLiteral("od"), prm.start},
                        {QStringLiteral("do"), prm.end}})
               .toLongLong() > 0;
}

void ensureOpen(db::Dataset& ds)
{
    if (!ds.active())
        ds.open();
}

} // namespace

BenefitRunResult RunBenefit(const BenefitRunParams& prm, const std::function<void(int, int)>& progress)
{
    TBenefitDM& dm = module();
    TPodaciF& p = dm.podaci();
    db::Database& firma = *p.Firma;
    const int year = activeYear(p);
    if (!prm.start.isValid() || !prm.end.isValid() || prm.end <= prm.start)
        throw BenefitRefused(0, QStringLiteral("Pocetak perioda mora biti datum pre kraja perioda.\nOperacija nije izvrsena!"));
    const std::optional<BenefitKind> kind = BenefitKindOf(prm.kindText);
    if (!BenefitMonthKonstRecord(firma, prm.month, year))
        refuse(kNoMonthKonstMessage);
    if (overlapping(firma, prm, year))
        refuse(2082);
    BenefitPayrollServices* services = BenefitServices();
    if (!services || !services->duplicateKonst)
        throw db::Refused(QStringLiteral("Modul obracuna zarada nije otvoren."));

    db::Table& glava = *dm.tabObracunNaknadaGlavna;
    db::Table& stavke = *dm.tabObracunNaknadaStavke;
    for (db::Dataset* ds : {static_cast<db::Dataset*>(&glava), static_cast<db::Dataset*>(&stavke),
                            static_cast<db::Dataset*>(dm.tabObracunNaknadaOdb)})
        ensureOpen(*ds);
    YearAttached attached(dm);
    TBenefitDM::RunCache cache;
    dm.runCache = &cache;
    // the rules read no calculated or looked-up field: none is computed while the lines go in
    struct Held {
        std::vector<db::Dataset*> sets;
        explicit Held(std::vector<db::Dataset*> s) : sets(std::move(s))
        {
            for (db::Dataset* d : sets) {
                d->disableCalcFields();
                d->disableControls();
            }
        }
        ~Held()
        {
            for (db::Dataset* d : sets) {
                d->enableCalcFields();
                d->enableControls();
            }
        }
    } held({&stavke, dm.tabObracunNaknadaOdb});
    BenefitRunResult result;
    {
        db::Transaction tx(firma);
        // the checks again, under the write lock: another workstation may have made the run meanwhile
        const std::optional<qint64> konst = BenefitMonthKonstRecord(firma, prm.month, year);
        if (!konst)
            refuse(kNoMonthKonstMessage);
        if (overlapping(firma, prm, year))
            refuse(2082);
        const auto [deo, delova] = BenefitRunParts(prm.start, prm.end);
        glava.append();
        glava[QStringLiteral("IntGodina")].setAsInteger(year);
        glava[QStringLiteral("IntMesec")].setAsInteger(prm.month);
        if (prm.paymentDate.isValid())
            glava[QStringLiteral("DatDatum_Isplate")].setAsDate(prm.paymentDate);
        glava[QStringLiteral("DatDatum_Obracuna")].setAsDate(QDate::currentDate());
        glava[QStringLiteral("BlnRefundirano")].setAsBoolean(false);
        glava[QStringLiteral("StrVrsta")].setValue(prm.kindText);
        glava[QStringLiteral("DatOd")].setAsDate(prm.start);
        glava[QStringLiteral("DatDo")].setAsDate(prm.end);
        glava[QStringLiteral("IntDeo")].setAsInteger(deo);
        glava[QStringLiteral("IntBrojDelova")].setAsInteger(delova);
        glava.post();
        result.header = glava[QStringLiteral("Record")].asInteger();
        dm.BenefitKonstRecord = services->duplicateKonst(*konst);

        // the attendance of the run's kind wholly inside the period, summed per employee
        const QString attendance = BenefitAttendanceKind(kind.value_or(BenefitKind::Maternity));
        const db::Params period{{QStringLiteral("m"), prm.month},
                                {QStringLiteral("od"), prm.start},
                                {QStringLiteral("do"), prm.end},
                                {QStringLiteral("v"), attendance}};
        // hours that the row's days cannot hold (stored before they were refused) are no input of a run
        for (const db::Row& r : firma.select(
                 QStringLiteral("select \"Sifra Zaposlenog\", \"Broj radnih sati U\", \"Pocetak\", \"Kraj\" from %1 "
                                "where \"Mesec\" = :m and \"Pocetak\" >= :od and \"Kraj\" <= :do and \"Vrsta\" = :v and "
                                "(\"Broj radnih sati U\" < 0 or \"Broj radnih sati U\" > 24 * (julianday(\"Kraj\") - "
                                "julianday(\"Pocetak\"))) limit 1")
                     .arg(table("Prisustvo")),
                 period))
            throw db::Refused(QStringLiteral("Prisustvo zaposlenog %1: %2")
                                  .arg(r.value(0).toString(),
                                       AttendanceHoursRefusal(r.value(1).toDouble(), r.value(2).toDate(), r.value(3).toDate())));
        const QList<db::Row> hours = firma.select(
            QStringLiteral("select \"Sifra Zaposlenog\", sum(\"Broj radnih sati U\") from %1 where \"Mesec\" = :m and "
                           "\"Pocetak\" >= :od and \"Kraj\" <= :do and \"Vrsta\" = :v group by \"Sifra Zaposlenog\", "
                           "\"Vrsta\" order by \"Sifra Zaposlenog\"")
                .arg(table("Prisustvo")),
            period);
        const char* column = kind == BenefitKind::SickOver30Full ? "FltSati_Bolovanje_100"
                             : kind == BenefitKind::Maternity    ? "FltSati_Porodiljsko"
                             : kind                              ? "FltSati_Bolovanje_65"
                                                                 : "FltSati_Porodiljsko";
        int done = 0;
        const int total = int(hours.size());
        for (const db::Row& h : hours) {
            ++done;
            const QString code = h.value(0).toString();
            if (!code.isEmpty()) {
                stavke.append();
                stavke[QStringLiteral("IntRecord_Glava")].setAsInteger(result.header);
                stavke[QStringLiteral("StrSifra_Zaposlenog")].setValue(code);
                stavke[QString::fromLatin1(column)].setAsFloat(h.value(1).toDouble());
                stavke.post();   // its base; its after-post its amounts and deductions
                ++result.lines;
            }
            if (progress)
                progress(done, total);
        }
        // the commitment and the payment request of the run
        shell::RequestSource source;
        source.moduleType = 5;
        source.moduleSubType = BenefitKindNumber(prm.kindText);
        source.refId = result.header;
        source.year = year;
        source.month = prm.month;
        source.part = deo;
        source.parts = delova;
        const shell::RequestIds ids = shell::AddRequests(firma, source, kAlias);
        result.commitmentId = ids.commitment;
        result.paymentId = ids.payment;
        tx.commit();
    }
    glava.refresh();
    glava.locate(QStringLiteral("Record"), result.header);
    return result;
}

namespace {

void checkDeletable(TBenefitDM& dm, qint64 header)
{
    const QList<db::Row> r = dm.podaci().Firma->select(
        QStringLiteral("select \"BlnVirmani\", \"RecTem\", \"RecTemIsp\" from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r"),
        {{QStringLiteral("r"), header}});
    if (r.isEmpty())
        throw BenefitRefused(0, QStringLiteral("Obracun je u medjuvremenu obrisan."));
    if (r[0].value(0).toBool())
        refuse(2066);
    if (dm.VoucherDraftExists(r[0].value(1).toLongLong()) || dm.VoucherDraftExists(r[0].value(2).toLongLong()))
        refuse(2064);
}

} // namespace

void CheckBenefitRunDeletable(qint64 header)
{
    checkDeletable(module(), header);
}

void DeleteBenefitRun(qint64 header, const std::function<void(int, int)>& progress)
{
    TBenefitDM& dm = module();
    db::Database& firma = *dm.podaci().Firma;
    checkDeletable(dm, header);
    YearAttached attached(dm);
    {
        db::Transaction tx(firma);
        checkDeletable(dm, header);   // again under the write lock
        const QString kindText =
            firma.scalar(QStringLiteral("select \"StrVrsta\" from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r"),
                         {{QStringLiteral("r"), header}})
                .toString();
        dm.DeleteHeaderDetails(header, BenefitKindNumber(kindText), progress);
        firma.exec(QStringLiteral("delete from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r"), {{QStringLiteral("r"), header}});
        tx.commit();
    }
    for (db::Dataset* ds : {static_cast<db::Dataset*>(dm.tabObracunNaknadaGlavna),
                            static_cast<db::Dataset*>(dm.tabObracunNaknadaStavke),
                            static_cast<db::Dataset*>(dm.tabObracunNaknadaOdb)})
        if (ds->active())
            ds->refresh();
}

} // namespace hr
