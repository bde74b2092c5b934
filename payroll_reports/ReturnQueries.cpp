#include "payroll_reports/ReturnQueries.h"

#include <QDate>
#include <QHash>
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Values.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace payroll_reports {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const QString kPersonsSelect =
    QStringLiteral("select distinct \"JMBG\" as \"jmbg\", \"Prezime\" as \"prezime\", \"Ime\" as \"ime\", "
                   "\"Kucna adresa\", \"PB\", \"MestoSt\" from Zaposleni");
const QString kPersonsStatus = QStringLiteral("where \"Status\" in ('autor', 'stalno zaposlen')");
const QString kPersonsOrder = QStringLiteral("order by \"prezime\", \"ime\", \"jmbg\"");

QString text(const db::Dataset& ds, const char* field) { return ds[u(field)].value().toString(); }

core::Currency money(const QVariant& v) { return v.isNull() ? core::Currency() : core::Currency::fromDouble(v.toDouble()); }

} // namespace

TReturnQueriesDM* ReturnQueriesDM()
{
    return static_cast<TReturnQueriesDM*>(shell::CurrentProgram().Module(QStringLiteral("ReturnQueriesDM")));
}

TReturnQueriesDM::TReturnQueriesDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("ReturnQueriesDM"));
    podaci.Program().SetModule(QStringLiteral("ReturnQueriesDM"), this);
    qSvaLica = new db::Query(podaci.Firma, this);
    qSvaLica->setObjectName(QStringLiteral("qSvaLica"));
    qSvaLica->setSql({kPersonsSelect, kPersonsStatus, kPersonsOrder});
    qSvaLica->addCalculated(QStringLiteral("ImeIPrezDispl"), db::FieldType::Alpha, 200);
    qSvaLica->addCalculated(QStringLiteral("AdresaDispl"), db::FieldType::Alpha, 200);
    qSvaLica->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("ImeIPrezDispl")].setValue(text(ds, "ime") + u' ' + text(ds, "prezime"));
        ds[QStringLiteral("AdresaDispl")].setValue(text(ds, "Kucna adresa") + QStringLiteral(", ") + text(ds, "PB") + u' ' +
                                                   text(ds, "MestoSt"));
    };
    podaci.RegisterDataset(QStringLiteral("TdmDorvDataModule.qSvaLica"), qSvaLica, TPodaciF::Opening::ByOwner);
}

TReturnQueriesDM::~TReturnQueriesDM()
{
    if (shell::CurrentProgram().Module(QStringLiteral("ReturnQueriesDM")) == this)
        shell::CurrentProgram().SetModule(QStringLiteral("ReturnQueriesDM"), nullptr);
}

void SearchPersons(db::Query& q, PersonColumn column, const QString& text)
{
    QString where = kPersonsStatus;
    if (!text.isEmpty()) {
        const char* c = column == PersonColumn::Surname ? "Prezime" : column == PersonColumn::Name ? "Ime" : "JMBG";
        where += QStringLiteral(" and sr_upper(\"%1\") like sr_upper(:trazi) escape '\\'").arg(QLatin1String(c));
    }
    q.setSql({kPersonsSelect, where, kPersonsOrder});
    q.clearParams();
    if (!text.isEmpty())
        q.setParam(QStringLiteral("trazi"), db::likePrefix(text));
    q.open();
}

QList<PppStaffRow> PppStaffList(TPodaciF& podaci, int year, Residents residents, const QString* workUnit)
{
    QString where = QStringLiteral("z.\"Status\" = 'stalno zaposlen'");
    if (workUnit)
        where += QStringLiteral(" and z.\"Sifra radne jedinice\" = :rj");
    if (residents == Residents::Residents)
        where += QStringLiteral(" and z.\"Rezident\" = 1");
    else if (residents == Residents::NonResidents)
        where += QStringLiteral(" and z.\"Rezident\" = 0");
    // the payroll rows paid in the year; the other payments of the year beside them
    const QString sql = QStringLiteral(
        "select p.*, x.bruto, x.porez, x.pio, x.zdrav, x.zapo from ("
        "select z.\"Sifra\" as sifra, z.\"Ime\", z.\"Prezime\", z.\"JMBG\", z.\"Kucna adresa\", min(z.\"Sifra opstine\") as opstina, "
        "money_sum(o.\"OsnovicaPorez\") as BrutoZar, money_sum(o.\"23\") as PorezZar, money_sum(o.\"PIO\") as PIOZar, "
        "money_sum(o.\"Zdrav\") as ZdravZar, money_sum(o.\"Zapo\") as ZapoZar from Zaposleni z "
        "left join ObraunStal o on o.\"Sif zaposlenog\" = z.\"Sifra\" and o.\"Datum isplate\" >= :od and "
        "o.\"Datum isplate\" < :do where %1 "
        "group by z.\"Prezime\", z.\"Ime\", z.\"JMBG\", z.\"Kucna adresa\", z.\"Sifra\") p "
        "left join (select \"StrSifra_Zaposlenog\" as s, money_sum(\"CurBruto\") as bruto, money_sum(\"CurPorez\") as porez, "
        "money_sum(\"CurPIO\") as pio, money_sum(\"CurZdr\") as zdrav, money_sum(\"CurZapo\") as zapo "
        "from OstalaPrimanjaStalnoZaposlenih where \"DatDatum_isplate\" >= :od and \"DatDatum_isplate\" < :do "
        "group by \"StrSifra_Zaposlenog\") x on x.s = p.sifra order by p.\"Ime\", p.\"Prezime\"")
                            .arg(where);
    db::Params params{{QStringLiteral("od"), QDate(year, 1, 1)}, {QStringLiteral("do"), QDate(year + 1, 1, 1)}};
    if (workUnit)
        params.insert(QStringLiteral("rj"), *workUnit);

    // the municipalities' names, from the shared code list
    QHash<QString, QString> municipalities;
    if (podaci.Stalni && podaci.Stalni->isConnected())
        for (const db::Row& r : podaci.Stalni->select(
                 QStringLiteral("select \"Sifra\", \"Naziv\" from Sifrarnici where \"Sifrarnik\" = 'Opstine'")))
            municipalities.insert(r[0].toString(), r[1].toString());

    QList<PppStaffRow> out;
    for (const db::Row& r : podaci.Firma->select(sql, params)) {
        PppStaffRow p;
        p.code = r[0].toString();
        p.name = r[1].toString();
        p.surname = r[2].toString();
        p.jmbg = r[3].toString();
        p.address = r[4].toString();
        p.municipality = municipalities.value(r[5].toString());
        p.grossPay = money(r[6]);
        p.taxPay = money(r[7]);
        p.pioPay = money(r[8]);
        p.healthPay = money(r[9]);
        p.unemploymentPay = money(r[10]);
        p.grossOther = money(r[11]);
        p.taxOther = money(r[12]);
        p.pioOther = money(r[13]);
        p.healthOther = money(r[14]);
        p.unemploymentOther = money(r[15]);
        out << p;
    }
    return out;
}

} // namespace payroll_reports
