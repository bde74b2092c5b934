// The report queries over the contract lines: per person, per line, per PIO
// status, per kind of service and per municipality, of one calculation of one
// kind, of a period, or of the payments up to a date. The printing windows set
// the parameters (":broj", ":vrsta", ":DatumDo", ":od", ":do", ":status" with
// ":status2" and ":status3" of a status group, ":pio" for the PIO fund) and
// open them; the persons and code lists are read from the firm's and the shared
// folders, attached to the year's database under "ugfirma" and "ugstalni".
#include "contracts/ContractsDM.h"

#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

namespace contracts {

namespace {

// Goes through findField, so a field the query doesn't have gives an empty string instead of an
// error. The calculated fields rely on this when a lookup could not be added.
QString str(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromUtf8(f));
    return x ? QString(x->asString()) : QString();
}

// A line amount that counts as 0 when empty.
QString m(const char* col) { return QStringLiteral("coalesce(s.\"%1\", 0)").arg(QString::fromUtf8(col)); }

// Wraps the column in m() before adding it up, so an empty amount counts as 0. For example
// sum("Neto", "sumNeto") gives money_sum(coalesce(s."Neto", 0)) as "sumNeto". The alias is the
// field name that the handlers and layouts read.
QString sum(const char* col, const char* as)
{
    return QStringLiteral("money_sum(%1) as \"%2\"").arg(m(col), QString::fromUtf8(as));
}

// An inner join: a line whose person is not found with the status 'autor' (in any letter case)
// drops out of the result and its sums. The contract kind is not tested here; it comes from the
// where clause.
const QString kPerson = QStringLiteral(
    " join ugfirma.zaposleni z on z.\"Sifra\" = s.\"Sifra zaposlenog\" and z.\"Status\" = 'autor' collate nocase");
// Matches on number and kind together, so a line never takes the payment date of a calculation of
// another kind that has the same number.
const QString kHeader = QStringLiteral(
    " join ugovoriGl g on g.\"Broj obracuna\" = s.\"Broj obracuna\" and g.\"VrstaUgovora\" = s.\"VrstaUgovora\"");
// Opens the where clause, so it has to follow all the joins, and callers add further conditions
// with " and". It touches columns of s alone and therefore also works without the person join.
const QString kOneCalculation = QStringLiteral(" where s.\"Broj obracuna\" = :broj and s.\"VrstaUgovora\" = :vrsta");
// The aliases ime, "ime oca" and prezime are what personName() reads; a query that shows the full
// name has to select them.
const QString kNames = QStringLiteral("z.\"Sifra\" as sifra, z.\"Ime\" as ime, z.\"Ime oca\" as \"ime oca\", "
                                      "z.\"Prezime\" as prezime");
// Holds the same columns as kNames and must change with it. Callers append their own grouping
// columns after it with a leading comma.
const QString kNamesGroup = QStringLiteral(" group by z.\"Sifra\", z.\"Ime\", z.\"Ime oca\", z.\"Prezime\"");

// The list has no comma at either end, so the caller puts the separators around it.
QString commonSums()
{
    return QStringList{sum("Iznos norm troskova", "sumINT"), sum("Oporezivi prihod", "sumOP"),
                       sum("Porez dohodak", "sumPD"), sum("Porez fond zarada", "sumPFZ"),
                       sum("Doprinos PIO", "sumPIO"), sum("Neto", "sumNeto")}
        .join(QStringLiteral(", "));
}

// Gives "Ana (Petar) Ilic" from the three name fields. The brackets stay when the father's name is
// empty: "Ana () Ilic".
QString personName(const db::Dataset& ds)
{
    return str(ds, "ime") + QStringLiteral(" (") + str(ds, "ime oca") + QStringLiteral(") ") + str(ds, "prezime");
}

} // namespace

// Creates a read-only query on the year's database, registers it with podaci under its object name
// and adds it to m_reports. It is not opened here; the returned pointer lets makeReports() add
// parameters and fields first.
db::Query* TUgovoriDM::makeReport(const char* name, const QString& sql)
{
    auto* q = new db::Query(podaci.Godina, this);
    q->setObjectName(QString::fromLatin1(name));
    q->setSqlText(sql);
    q->setReadOnly(true);
    // The SQL names tables under ugfirma and ugstalni, so the aliases are checked before each
    // opening and not just once at creation.
    q->beforeOpen = [this](db::Dataset&) { AttachSources(); };
    podaci.RegisterDataset(q->objectName(), q, TPodaciF::Opening::ByOwner);
    m_reports.append(q);
    return q;
}

// Can be called repeatedly: an alias that is already attached is left alone, and each of the two
// is handled separately, so one missing source does not hold up the other.
void TUgovoriDM::AttachSources()
{
    db::Database& y = *podaci.Godina;
    // Returns without an error when the year's database is closed or in a transaction. A query
    // opened inside a transaction therefore depends on the aliases having been attached earlier.
    if (!y.isConnected() || y.inTransaction())
        return;
    const QStringList have = y.attachedAliases();
    if (!have.contains(QStringLiteral("ugfirma"), Qt::CaseInsensitive) && podaci.Firma->isConnected())
        y.attach(QStringLiteral("ugfirma"), podaci.Firma->folder());
    if (!have.contains(QStringLiteral("ugstalni"), Qt::CaseInsensitive) && podaci.Stalni->isConnected())
        y.attach(QStringLiteral("ugstalni"), podaci.Stalni->folder());
}

// Works in three steps: the SQL of each report, then null for the optional parameters, then the
// calculated and lookup fields. The datasets "Status" and "Opstina" must already be known to
// podaci, because the lookups on them are added here and skipped if they are not found.
void TUgovoriDM::makeReports()
{
    const QString gross = QStringLiteral("money_sum(%1) as brutosum").arg(m("Bruto"));
    // Gross less income tax, PIO and net: the health contribution the person bears.
    const QString healthLeft =
        QStringLiteral("money_sum(%1 - %2 - %3 - %4)").arg(m("Bruto"), m("Porez dohodak"), m("Doprinos PIO"), m("Neto"));

    // Groups by person and contract number, so a person with two contracts in the calculation gets
    // two rows. sumPorezUsluge is the remainder: gross 1000, tax 150, PIO 240 and net 500 leave
    // 110.
    auto* a = makeReport("UgovoriAutori",
                         QStringLiteral("select ") + kNames + QStringLiteral(", s.\"Broj ugovora\", ") + gross + ", " +
                             sum("BrutoDelo", "sumBrutoDelo") + ", " + healthLeft + " as sumPorezUsluge, " +
                             commonSums() + ", " + sum("DblOdbitak", "sumOdbitak") +
                             QStringLiteral(" from ugovoriStavke s") + kPerson + kOneCalculation + kNamesGroup +
                             QStringLiteral(", s.\"Broj ugovora\" order by z.\"Sifra\", s.\"Broj ugovora\""));
    // One row per line, with no grouping. The amounts still carry the sum names so that layouts
    // and the shared handler can read them alike, but they skip m(), so an empty amount stays
    // empty.
    auto* poj = makeReport(
        "UgovoriAutoriPoj",
        QStringLiteral("select ") + kNames +
            QStringLiteral(", s.\"Broj obracuna\" as BrObracuna, s.\"Broj Dokumenta\" as BrDokumenta, "
                           "s.\"Broj ugovora\", s.\"Bruto\" as brutosum, s.\"BrutoDelo\" as sumBrutoDelo, "
                           "s.\"PorezUsluge\" as sumPU, s.\"Iznos norm troskova\" as sumINT, s.\"Oporezivi prihod\" as "
                           "sumOP, s.\"Porez dohodak\" as sumPD, s.\"Porez fond zarada\" as sumPFZ, s.\"Doprinos PIO\" "
                           "as sumPIO, s.\"Neto\" as sumNeto, s.\"DblOdbitak\" as odbitak from ugovoriStavke s") +
            kPerson + kOneCalculation + QStringLiteral(" order by s.\"Broj Dokumenta\", s.\"Record\""));
    // Both extra conditions switch themselves off when their parameter is null. The status belongs
    // to the person, while the PIO fund belongs to the line, so a fund filter can leave out part
    // of a person's lines.
    auto* dun = makeReport("UgovoriAutoriDUN",
                           QStringLiteral("select ") + kNames + QStringLiteral(", z.\"SifraStatusPIO\", z.\"JMBG\", ") +
                               gross + ", " + commonSums() + QStringLiteral(" from ugovoriStavke s") + kPerson +
                               kOneCalculation +
                               QStringLiteral(" and (:status is null or z.\"SifraStatusPIO\" = :status) "
                                              "and (:pio is null or s.\"PIO fond\" = :pio)") +
                               kNamesGroup +
                               QStringLiteral(", z.\"SifraStatusPIO\", z.\"JMBG\" order by z.\"Sifra\""));
    // Covers every calculation and kind up to and including :DatumDo, judged by the line's own
    // date and not by the payment date in the header.
    auto* sumq = makeReport("UgovoriAutoriSum",
                            QStringLiteral("select ") + kNames +
                                QStringLiteral(", s.\"Sifra zaposlenog\", z.\"Kucna adresa\" as adresa, z.\"JMBG\", "
                                               "z.\"Sifra opstine\", ") +
                                gross + ", " + commonSums() + QStringLiteral(" from ugovoriStavke s") + kPerson +
                                QStringLiteral(" where s.\"Datum\" <= :DatumDo") + kNamesGroup +
                                QStringLiteral(", s.\"Sifra zaposlenog\", z.\"Kucna adresa\", z.\"JMBG\", "
                                               "z.\"Sifra opstine\" order by z.\"Sifra\""));
    // The payment date is in the header, hence the extra join. Because the end is excluded, two
    // periods that meet on one day do not count a payment of that day twice.
    auto* period = makeReport(
        "ugovoriAutoriPeriod",
        QStringLiteral("select ") + kNames + ", " + gross + ", " + sum("BrutoDelo", "sumBrutoDelo") + ", " + healthLeft +
            " as sumPorezUsluge, " + commonSums() + ", " + sum("DblOdbitak", "sumOdbitak") +
            QStringLiteral(" from ugovoriStavke s") + kHeader + kPerson +
            // The period includes its start and excludes its end.
            QStringLiteral(" where g.\"VrstaUgovora\" = :vrsta and s.\"VrstaUgovora\" = :vrsta and "
                           "g.\"Datum isplate\" >= :od and g.\"Datum isplate\" < :do") +
            kNamesGroup + QStringLiteral(" order by z.\"Sifra\""));
    // Takes all kinds together, by payment date up to and including :DatumDo, with no lower limit.
    // sumPFZ is a remainder, not the stored column: gross 1000 less tax 150, PIO 240, net 480 and
    // deduction 20 gives 110. The person's code is not in the grouping, so two codes with
    // identical personal data merge into one row.
    auto* ppp = makeReport(
        "PPPUgovori",
        QStringLiteral("select z.\"Prezime\" as prezime, z.\"Ime\" as ime, z.\"JMBG\", z.\"Kucna adresa\", "
                       "z.\"Sifra opstine\", z.\"MestoST\" as MestoSt, z.\"PB\" as pb, ") +
            gross + ", " + sum("PorezUsluge", "sumPU") + ", " + sum("Iznos norm troskova", "sumINT") + ", " +
            sum("Oporezivi prihod", "sumOP") + ", " + sum("Porez dohodak", "sumPD") + ", " +
            QStringLiteral("money_sum(%1 - %2 - %3 - %4 - %5) as sumPFZ, ")
                .arg(m("Bruto"), m("Porez dohodak"), m("Doprinos PIO"), m("Neto"), m("DblOdbitak")) +
            sum("Doprinos PIO", "sumPIO") + QStringLiteral(" from ugovoriStavke s") + kHeader + kPerson +
            // residents (1), non-residents (0) or everyone (null)
            QStringLiteral(" where g.\"Datum isplate\" <= :DatumDo and (:rez is null or z.\"Rezident\" = :rez) "
                           "group by z.\"Prezime\", z.\"Ime\", z.\"JMBG\", "
                           "z.\"Kucna adresa\", z.\"Sifra opstine\", z.\"MestoST\", z.\"PB\" "
                           "order by z.\"Ime\", z.\"Prezime\""));
    // Shared by the two OPJ queries, so the split by PIO status and the split by service carry the
    // same amounts under the same names.
    const QString opjSums = QStringList{sum("BrutoDelo", "sumBrutoDelo"), sum("PorezUsluge", "sumPorezUsluge"),
                                        sum("Bruto", "sumBruto"),        sum("Iznos norm troskova", "sumINT"),
                                        sum("Troskovi", "sumTroskovi"),  sum("Oporezivi prihod", "sumOP"),
                                        sum("Porez dohodak", "sumPD"),   sum("Doprinos PIO", "sumPIO"),
                                        sum("Neto", "sumNeto"),          sum("Porez fond zarada", "sumPFZ")}
                                .join(QStringLiteral(", "));
    // One row per PIO status found among the persons of the calculation, which is why it needs the
    // person join that OPJ6 does without.
    auto* opjPio = makeReport("OPJ6PIO", QStringLiteral("select s.\"Broj obracuna\", z.\"SifraStatusPIO\" as sifrastatuspio, ") +
                                             opjSums + QStringLiteral(" from ugovoriStavke s") + kPerson +
                                             kOneCalculation +
                                             QStringLiteral(" group by s.\"Broj obracuna\", z.\"SifraStatusPIO\" "
                                                            "order by z.\"SifraStatusPIO\""));
    // Without the person join, a line counts here even if its person is not found, so the totals
    // can exceed those of OPJ6PIO. It needs no parameters or fields added later, so the pointer is
    // not kept.
    makeReport("OPJ6", QStringLiteral("select s.\"Broj obracuna\", s.\"Usluge\", ") + opjSums +
                           QStringLiteral(" from ugovoriStavke s") + kOneCalculation +
                           QStringLiteral(" group by s.\"Broj obracuna\", s.\"Usluge\" order by s.\"Usluge\""));
    // A status group has up to three codes, and unused ones may stay null: "x in (1, null, null)"
    // is true for 1 and never true for another code. A null :status turns the whole filter off,
    // whatever the other two hold.
    auto* byMunicipality = makeReport("Specifikacija",
               QStringLiteral("select o.\"Sifra\" as sifra, o.\"Naziv\" as naziv, money_sum(%1) as PD "
                              "from ugovoriStavke s")
                       .arg(m("Porez dohodak")) +
                   kPerson +
                   QStringLiteral(" join ugstalni.Sifrarnici o on o.\"Sifrarnik\" = 'Opstine' and o.\"Sifra\" = "
                                  "z.\"Sifra opstine\"") +
                   kOneCalculation +
                   QStringLiteral(" and (:status is null or z.\"SifraStatusPIO\" in (:status, :status2, :status3)) "
                                  "group by o.\"Sifra\", "
                                  "o.\"Naziv\" order by o.\"Sifra\""));

    // The status and the PIO fund narrow only when a print gives them.
    for (const char* name : {"status", "pio"})
        dun->setParam(QString::fromLatin1(name), QVariant());
    for (const char* name : {"status", "status2", "status3"})
        byMunicipality->setParam(QString::fromLatin1(name), QVariant());
    ppp->setParam(QStringLiteral("rez"), QVariant());

    using FT = db::FieldType;
    // These four queries select kNames, so one handler can fill "zaposleni" in all of them.
    for (db::Query* q : {a, poj, dun, period}) {
        q->addCalculated(QStringLiteral("zaposleni"), FT::Alpha, 200);
        const bool perLine = q == poj;
        // Added just for the two queries that select sumOdbitak; the handler uses the field's
        // presence to decide whether to compute it.
        if (q == a || q == period)
            q->addCalculated(QStringLiteral("SumNetoBezOdbitka"), FT::Money);
        if (perLine)
            q->addCalculated(QStringLiteral("NetoBezOdbitka"), FT::Money);
        // Captures perLine by value, since the handler runs long after this loop has ended. Net
        // before the deduction is the net plus the deduction: 480 and 20 give 500. The per-line
        // query adds "odbitak" of its own line, the grouped ones add sumOdbitak.
        q->onCalcFields = [perLine](db::Dataset& ds) {
            ds[QStringLiteral("zaposleni")].setValue(personName(ds));
            if (db::Field* f = ds.findField(QStringLiteral("SumNetoBezOdbitka")))
                f->setAsCurrency(ds[QStringLiteral("sumNeto")].asCurrency() + ds[QStringLiteral("sumOdbitak")].asCurrency());
            if (perLine)
                ds[QStringLiteral("NetoBezOdbitka")].setAsCurrency(ds[QStringLiteral("sumNeto")].asCurrency() +
                                                                   ds[QStringLiteral("odbitak")].asCurrency());
        };
    }
    db::Dataset* status = podaci.DataSet(QStringLiteral("Status"));
    db::Dataset* opstina = podaci.DataSet(QStringLiteral("Opstina"));
    // Each lookup matches the row's status code to "Sifra" in the status list. Without that list
    // the queries still work but lack these three fields.
    if (status) {
        dun->addLookup(QStringLiteral("status"), FT::Alpha, 100, status, QStringLiteral("SifraStatusPIO"),
                       QStringLiteral("Sifra"), QStringLiteral("Srk naziv"));
        dun->addLookup(QStringLiteral("statusRacun"), FT::Alpha, 50, status, QStringLiteral("SifraStatusPIO"),
                       QStringLiteral("Sifra"), QStringLiteral("Racun1"));
        opjPio->addLookup(QStringLiteral("racunPIO"), FT::Alpha, 50, status, QStringLiteral("sifrastatuspio"),
                          QStringLiteral("Sifra"), QStringLiteral("Racun1"));
    }
    sumq->addCalculated(QStringLiteral("zaposleni"), FT::Alpha, 200);
    sumq->addCalculated(QStringLiteral("komAdresa"), FT::Alpha, 300);
    ppp->addCalculated(QStringLiteral("KomNaz"), FT::Alpha, 200);
    // Both lookups match the person's municipality code to "Sifra" and return the name.
    if (opstina) {
        sumq->addLookup(QStringLiteral("opstina"), FT::Alpha, 100, opstina, QStringLiteral("Sifra opstine"),
                        QStringLiteral("Sifra"), QStringLiteral("Naziv"));
        ppp->addLookup(QStringLiteral("Opstina"), FT::Alpha, 100, opstina, QStringLiteral("Sifra opstine"),
                       QStringLiteral("Sifra"), QStringLiteral("Naziv"));
    }
    // Reads the "opstina" lookup through str(), so without it the address just ends in " - ". With
    // it the result is like "Glavna 5 - Centar".
    sumq->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("zaposleni")].setValue(personName(ds));
        ds[QStringLiteral("komAdresa")].setValue(str(ds, "adresa") + QStringLiteral(" - ") + str(ds, "opstina"));
    };
    // Surname first here, without the father's name, unlike personName(); this query does not
    // select "ime oca".
    ppp->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("KomNaz")].setValue(str(ds, "prezime") + QLatin1Char(' ') + str(ds, "ime"));
    };
}

} // namespace contracts
