/*
 * Ties the correction calculation to the payroll datasets. When the calculation hook fires, the
 * row's hours are read again if it is new or a refresh is asked for, the inputs are gathered from
 * the constants, the options and the employee's other rows, CalculateCorrection works on a copy of
 * the row's values, and the copy is written back. The base class meant for the month's first part
 * is not stored at once: it waits in m_mark until the row itself is written, and whileWriting then
 * turns it into an update. Both hooks work on one shared object, so the calculation has to come
 * before the write that uses its mark.
 */
#include "payroll/CorrectionRules.h"

#include <memory>
#include "payroll/Correction.h"
#include "payroll/PayrollDM.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"

namespace payroll {

namespace {

const QString kAdvance = QStringLiteral("Akontacija");

db::Params P(std::initializer_list<std::pair<const char*, QVariant>> list)
{
    db::Params p;
    for (const auto& [k, v] : list)
        p.insert(QString::fromLatin1(k), v);
    return p;
}

Num numAt(const db::Row& r, int i) { return i < r.size() ? Num::fromDouble(r.at(i).toDouble()) : Num(); }

} // namespace

void CorrectionRules::Install(TPayrollDM& dm)
{
    // Both hooks capture this pointer, so the object lives as long as either of them and the mark
    // set by one is seen by the other. The temporary is built here because the constructor is
    // private and make_shared could not call it; it then copies through the public copy
    // constructor.
    auto rules = std::make_shared<CorrectionRules>(CorrectionRules(dm));
    dm.CalculatePayrollCorrection = [rules](db::Dataset& ds) { rules->calculate(ds); };
    dm.ObracStal->whileWriting = [rules](db::Dataset& ds) { rules->whileWriting(ds); };
}

void CorrectionRules::whileWriting(db::Dataset& ds)
{
    // the first part's mark goes in with the row, inside the write's transaction
    const std::optional<Mark> mark = std::exchange(m_mark, std::nullopt);
    // The exchange has already emptied m_mark, so a mark serves one write at most. Leaving here or
    // at the key check below drops it instead of keeping it for a later row.
    if (!mark || !m_dm.PayrollCorrection)
        return;
    // The mark belongs to the row that was calculated; a write of another employee, month or year
    // must not carry it to the wrong first part.
    if (ds.fieldByName(QStringLiteral("Sif zaposlenog")).value().toString() != mark->code ||
        ds.fieldByName(QStringLiteral("Mesec")).asInteger() != mark->month ||
        ds.fieldByName(QStringLiteral("Godina")).asInteger() != mark->year)
        return;
    // The condition picks the row with Deo 1 and St '2'. In a month that has no such row the
    // update touches nothing, so a mark can be set without first asking whether a first part
    // exists.
    m_dm.m_firma->exec(QStringLiteral("update ObraunStal set \"Osn2\" = :o where \"Sif zaposlenog\" = :c and "
                                      "\"Mesec\" = :m and \"Godina\" = :y and \"Deo\" = 1 and \"St\" = '2'"),
                       P({{"o", mark->osn2}, {"c", mark->code}, {"m", mark->month}, {"y", mark->year}}));
}

void CorrectionRules::calculate(db::Dataset& ds)
{
    // Cleared before any early exit: a mark left by a calculation whose row was not written would
    // otherwise go out with this row.
    m_mark.reset();
    TPayrollDM& dm = m_dm;
    // Either flag skips this one calculation, and both are cleared together, so the next row is
    // calculated again.
    if (dm.SkipPayrollCalculation || dm.podaci().SkipPayrollCalculation) {
        dm.SkipPayrollCalculation = false;
        dm.podaci().SkipPayrollCalculation = false;
        return;
    }
    const bool inserting = ds.state() == db::DataSetState::Insert;
    Values row = dm.RowValues(ds);
    const QString code = row.text(QStringLiteral("Sif zaposlenog"));
    const int month = row.integer(QStringLiteral("Mesec"));
    const int year = row.integer(QStringLiteral("Godina"));
    const int part = row.integer(QStringLiteral("Deo"));
    const bool refresh = dm.RefreshPayrollInputs;
    // An ordinary edit of a stored row keeps the hours it holds. The period handed to the reading
    // is widened in local variables: an advance runs to PayrollNextMonthStart, and a second part
    // starts at PayrollMonthStart instead of its own "Od", because it settles the whole month.
    if (inserting || refresh) {
        const QDate od = row.date(QStringLiteral("Od")), doo = row.date(QStringLiteral("Do"));
        QDate from = od, to = doo;
        if (row.text(QStringLiteral("StrVrsta")) == kAdvance)
            to = PayrollNextMonthStart(month, year);
        else if (part == 2 && row.text(QStringLiteral("St")).trimmed() == QLatin1String("2"))
            from = PayrollMonthStart(month, year);
        if (!dm.ReadAttendanceHours(ds, code, month, from, to, part)) {
            // No hours in the period: the operation is aborted before anything is calculated.
            // Inside a post the note stays pending, outside one it is shown at once.
            dm.m_pendingNote =
                QStringLiteral("Obracun zaposlenog %1 je obrisan: u periodu obracuna nema sati rada.").arg(code);
            if (!dm.m_inPost)
                dm.tellPending();
            db::abort();
        }
        // The reading works on the dataset, not on the copy taken above, so the values are fetched
        // again before they are used.
        row = dm.RowValues(ds);
    }
    const qint64 konstRecord = dm.requiredMonthKonst(month, year);
    // A refresh takes precedence over the run's own constants record. Whichever number the row
    // receives here, the inputs below are read from konstRecord, the month's record.
    if (refresh)
        ds[QStringLiteral("IntRecKoeficijent")].setAsInteger(dm.DuplicateKonst(konstRecord));
    else if (inserting && dm.RunKonstRecord > 0)
        ds[QStringLiteral("IntRecKoeficijent")].setAsInteger(dm.RunKonstRecord);
    // A new row has no number yet; 0 tells inputsFor to read no deduction rows and to leave out
    // the test that keeps the row's own gross out of the earlier parts.
    const qint64 record = inserting ? 0 : ds[QStringLiteral("Record")].asInteger();
    const CorrectionInput in = inputsFor(row, record, konstRecord);
    dm.m_lastKonst = in.konst;
    CorrectionResult result;
    try {
        result = CalculateCorrection(row, in);
    } catch (const ArithmeticError& e) {
        // The failure is passed on as a refusal that names the employee. The half-calculated copy
        // is dropped here, so none of its columns reach the dataset.
        throw db::Refused(QStringLiteral("Korektivni obracun zaposlenog %1 nije moguc: %2")
                              .arg(code, QString::fromUtf8(e.what())));
    }
    if (!result.calculated)
        return;
    dm.WriteRowValues(ds, row);
    if (result.firstPartOsn2)
        m_mark = Mark{*result.firstPartOsn2, code, month, year};
}

CorrectionInput CorrectionRules::inputsFor(const Values& row, qint64 record, qint64 konstRecord) const
{
    TPayrollDM& dm = m_dm;
    db::Database& firma = *dm.m_firma;
    TPodaciF& podaci = dm.podaci();
    CorrectionInput in;
    in.activeYear = podaci.Option(QStringLiteral("Tren akt god")).toInt();
    in.today = QDate::currentDate();
    in.runActive = dm.PayrollRunActive;
    in.dialogOwnAmount = Num::fromDouble(dm.DialogOwnAmount);
    const QString code = row.text(QStringLiteral("Sif zaposlenog"));
    const int month = row.integer(QStringLiteral("Mesec"));
    const int year = row.integer(QStringLiteral("Godina"));
    const int part = row.integer(QStringLiteral("Deo"));
    in.employee = dm.employeeValues(code);
    in.konst = dm.konstValues(konstRecord);
    for (const char* n : {"NajnizaOsnovica", "NajvisaOsnovica"})
        in.options.set(QString::fromLatin1(n), Num::fromDouble(podaci.Option(QString::fromLatin1(n)).toDouble()));
    in.options.setFlag(QStringLiteral("Naknade_prosek"), podaci.Option(QStringLiteral("Naknade_prosek")).toBool());
    // the past-work percentages of the preceding months' own constants rows, in one read
    if (const auto months = CorrectionPastWorkMonths(month, year); !months.empty()) {
        QStringList which;
        db::Params params;
        // One numbered pair of placeholders per month keeps the query to a single read: two months
        // give (m0, g0) or (m1, g1).
        for (std::size_t i = 0; i < months.size(); ++i) {
            which << QStringLiteral("(\"Mesec\" = :m%1 and \"Godina\" = :g%1)").arg(i);
            params.insert(QStringLiteral("m%1").arg(i), months[i].first);
            params.insert(QStringLiteral("g%1").arg(i), months[i].second);
        }
        const QList<db::Row> rates = firma.select(
            QStringLiteral("select \"Mesec\", \"Godina\", \"Dod minuli\" from Sifrarnici where \"Sifrarnik\" = "
                           "'Konstante' and coalesce(\"Konstante\", '') = '' and \"BlnKopija\" is not true and (%1) "
                           "order by \"Record\"")
                .arg(which.join(QStringLiteral(" or "))),
            params);
        for (const db::Row& r : rates)
            in.pastWorkRates.try_emplace({r.at(0).toInt(), r.at(1).toInt()}, numAt(r, 2));   // the month's first row
    }
    if (in.runActive) {
        // Rows are summed per month, so a month paid in two parts counts once. The month being
        // calculated is left out, as are rows without positive earnings or with a zero share.
        const QList<db::Row> rows = firma.select(
            QStringLiteral("select money_sum((s.\"8\"+s.\"16\")-s.\"6a\"), money_sum(s.\"11s\") from ObraunStal s "
                           "where s.\"Godina\" <= :y and s.\"Sif zaposlenog\" = :c and ((s.\"8\"+s.\"16\")-s.\"6a\") > 0 "
                           "and not (s.\"Godina\" = :y and s.\"Mesec\" = :m) and s.\"Int1DeoAkontacija\" <> 0 "
                           "group by s.\"Godina\", s.\"Mesec\" order by s.\"Godina\" desc, s.\"Mesec\" desc limit 3"),
            P({{"y", year}, {"c", code}, {"m", month}}));
        for (const db::Row& r : rows)
            in.history.push_back({numAt(r, 0), numAt(r, 1)});
    }
    const bool firstPart = part == 1 && row.text(QStringLiteral("St")).trimmed() == QLatin1String("2");
    // A first part has nothing before it in the month, so its firstPart and earlierGross stay 0.
    if (!firstPart) {
        const QList<db::Row> fp = firma.select(
            QStringLiteral(
                "select money_sum(s.\"24\"), money_sum(s.\"1s\"), money_sum(s.\"141s\"*s.\"Int1DeoAkontacija\"), "
                "money_sum(s.\"142s\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"131s\"*s.\"Int1DeoAkontacija\"), "
                "money_sum(s.\"141as\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"143s\"*s.\"Int1DeoAkontacija\"), "
                "money_sum(s.\"144s\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"131as\"*s.\"Int1DeoAkontacija\"), "
                "money_sum(s.\"132s\"*s.\"Int1DeoAkontacija\"), money_sum(s.\"151\"*s.\"Int1DeoAkontacija\"), "
                "money_sum(s.\"Osn\"), money_sum(s.\"23\"), money_sum(s.\"PIO\"), money_sum(s.\"Zdrav\"), "
                "money_sum(s.\"Zapo\"), "
                "money_sum(s.\"8B\"+s.\"9B\"+s.\"10B\"+s.\"11B\"+s.\"12B\"+s.\"14B\"+s.\"15B\"+s.\"17B\"+s.\"18B\"+"
                "s.\"19B\"+s.\"20B\"+s.\"10aB\"+s.\"StaresinstvoB\"+s.\"PrekoNormeB\"), "
                "money_sum(s.\"OsnovicaDoprinosi\"), money_sum(s.\"OsnovicaPorez\"), money_sum(s.\"261\"), "
                "money_sum(s.\"Sin\"), money_sum(s.\"Samodoprinos\"), money_sum(s.\"Budzet_Porez_cur\"), "
                "money_sum(s.\"Budzet_Dopr_cur\"), money_sum(s.\"Sopst_Porez_cur\"), money_sum(s.\"Sopst_Dopr_cur\") "
                "from ObraunStal s where s.\"Sif zaposlenog\" = :c and s.\"Mesec\" = :m and s.\"Godina\" = :y and "
                "s.\"Deo\" = 1 and s.\"St\" = '2'"),
            P({{"c", code}, {"m", month}, {"y", year}}));
        if (!fp.isEmpty()) {
            const db::Row& r = fp.first();
            // The pointers below must stand in the same order as the 26 columns of the select, as
            // i walks the columns while n walks the fields. A column added to one list alone would
            // shift the values after it without any error.
            int i = 0;
            CorrectionFirstPart& f = in.firstPart;
            for (Num* n : {&f.contributions, &f.hours, &f.abs141, &f.abs142, &f.abs131, &f.abs141a, &f.abs143,
                           &f.abs144, &f.abs131a, &f.abs132, &f.corrective, &f.base, &f.tax, &f.pio, &f.zdrav,
                           &f.zapo, &f.budgetParts, &f.contributionBase, &f.taxBase, &f.deductions, &f.unionDues,
                           &f.selfContribution, &f.budgetTax, &f.budgetContributions, &f.ownTax,
                           &f.ownContributions})
                *n = numAt(r, i++);
        }
        // Gross of the parts with a lower "Deo". A stored row is kept out by its number; for a new
        // row the parameter is null, which switches that test off.
        in.earlierGross = Num::fromDouble(
            firma
                .scalar(QStringLiteral("select money_sum(o.\"MinRad22\") from ObraunStal o where "
                                       "o.\"Sif zaposlenog\" = :c and o.\"Mesec\" = :m and o.\"Godina\" = :y and "
                                       "o.\"Deo\" < :d and (:r is null or o.\"Record\" <> :r)"),
                        P({{"c", code}, {"m", month}, {"y", year}, {"d", part},
                           {"r", record > 0 ? QVariant(record) : QVariant()}}))
                .toDouble());
    }
    // Deductions hang on the row's number, so a row not yet stored has none. A null "Sindikat" is
    // not true and falls among the ordinary deductions.
    if (record > 0) {
        const QList<db::Row> d = firma.select(
            QStringLiteral("select money_sum(case when o.\"Sindikat\" is true then null else o.\"Iznos\" end), "
                           "money_sum(case when o.\"Sindikat\" is true then o.\"Iznos\" end) from ObraunStalOdb o "
                           "where o.\"RecGla\" = :r"),
            P({{"r", record}}));
        if (!d.isEmpty()) {
            in.deductions = numAt(d.first(), 0);
            in.unionDues = numAt(d.first(), 1);
        }
    }
    return in;
}

} // namespace payroll
