/*
 * Makes the yearly depreciation and revaluation documents. One Run object selects the assets from
 * the firm's register, loads the year's source items into memory, writes a header, and then goes
 * asset by asset, booking lines and raising the register values. A refusal or a database error
 * inside the transactions ends the run with a message in the result and no header or counts. The
 * date of the last run in the register keeps an asset from being run twice in a year. The rest
 * reads the revaluation coefficients, which must be complete before a revaluation starts, and
 * declares their columns.
 */
#include "assets/Runs.h"

#include <cmath>
#include <optional>
#include <QHash>
#include "assets/Osf.h"
#include "assets/RunWrites.h"
#include "payroll/RevaluationRates.h"
#include "platform/core/Currency.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/db/Schema.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

namespace assets {

namespace {

using core::Currency;

// The messages contain letters outside ASCII, hence UTF-8 and not Latin-1.
QString u(const char* s) { return QString::fromUtf8(s); }

// The kinds whose lines are the source items of both runs; "007" and "007A"
// are the opening items of the year.
const QString kSourceKinds = QStringLiteral(
    "('001','002','003','004','005','006','007','007A','008','009','010','011','012','013','014','015','016','017')");

// Opening items have no start month within the year: depreciation counts them from month 0, and
// revaluation gives them coefficients of their own.
bool opening(const QString& kind) { return kind == QLatin1String("007") || kind == QLatin1String("007A"); }

// A register row as it stood when the run selected it. The calculations keep running totals in
// local variables and leave these values alone.
struct Asset {
    qint64 record = 0;
    QString code;
    Currency nabVr, otpVr;
    QDate activated, disposed;
    // Percent per year from the asset's depreciation group. It stays 0 when the group is not in
    // the list, and in a revaluation, which loads no rates.
    double rate = 0;
};

// A source line of the year with its header's date and kind. readItems fills it by position, so
// the order of the fields matters: swapping the two dates or the two amounts would compile and
// give wrong results.
struct Item {
    QDate lineActivation, booked;
    Currency nabVr, otpVr;
    QString kind;
};

// The run's selection, its items and its writes, over the year's connection
// with the firm's file attached: one transaction holds both.
class Run {
public:
    // The year is taken once, so selection, checks and messages agree on it throughout the run.
    Run(TPodaciF& p, const RunPeriod& period, bool revaluation)
        : m_p(p), m_y(*p.Godina), m_period(period), m_revaluation(revaluation), m_year(p.ActivatedYear())
    {
    }

    RunResult execute(const RunProgress& progress, const RevaluationCoefficients& k = {})
    {
        RunResult result;
        // A first check before any reading, so that a closed year is refused at once. It is
        // repeated inside the transaction.
        if (m_p.YearClosed()) {
            result.error = TOSF::YearLockedText();
            return result;
        }
        // The end date is the run's date and each asset's date of its last
        // run: one outside the year would let the year's run be made again
        // (an earlier year) or pass the assets over in the years to come.
        if (!m_period.end.isValid() || m_period.end.year() != m_year) {
            result.error = u("Datum \"... do (ukljucujuci i ovaj dan):\" mora biti u poslovnoj %1. godini. Ništa nije upisano.")
                               .arg(m_year);
            return result;
        }
        // Has to be set before any asset is revalued. A depreciation run leaves the default
        // coefficients there and does not use them.
        m_k = k;
        // Read before the transactions begin, and just for depreciation.
        QHash<QString, double> rates;
        if (!m_revaluation)
            for (const db::Row& r : m_p.Stalni->select(QStringLiteral(
                     "SELECT \"Sifra\", \"Procenat\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Amortizacione grupe'")))
                rates.insert(r.value(0).toString(), r.value(1).toDouble());
        try {
            // the register's write inside the year's, on the firm's own connection
            // (whose open readers would otherwise hold its file from another)
            db::inTransaction(m_y, [&] {
                // Opened inside the year's transaction and committed as the last step of the
                // block, so a throw anywhere before that leaves the register changes uncommitted
                // together with the year's lines.
                db::Transaction firm(*m_p.Firma);
                // The year may have been closed between the first check and the start of the
                // write.
                if (m_p.YearClosed())
                    throw db::Refused(TOSF::YearLockedText());
                const QList<Asset> chosen = select(rates, result);
                // An empty selection has two causes, told apart by the counter that select keeps:
                // assets passed over because they were already run, or none that fit.
                if (chosen.isEmpty())
                    throw db::Refused(m_skippedAsRun > 0 ? alreadyRunText() : nothingText());
                readItems();
                // The header comes before the lines because they carry its Record. If no line
                // follows, the refusal after the loop undoes it.
                result.header = insertHeader();
                int done = 0;
                for (const Asset& a : chosen) {
                    // Reports the number finished before the current asset. For three assets the
                    // calls are 0, 1 and 2 of 3, and the call after the loop gives 3 of 3.
                    if (progress)
                        progress(done++, int(chosen.size()));
                    // An asset can be chosen and still get no line, for example when its items
                    // start in the month of the end date. It is then not counted.
                    const int before = m_lines;
                    if (m_revaluation)
                        revalue(a, result.header);
                    else
                        depreciate(a, result.header);
                    if (m_lines > before)
                        ++result.assets;
                }
                if (progress)
                    progress(done, int(chosen.size()));
                // Without this a run whose assets all yield nothing would leave a header with no
                // lines.
                if (m_lines == 0)
                    throw db::Refused(m_skippedAsRun > 0 ? alreadyRunText() : nothingText());
                result.lines = m_lines;
                firm.commit();
            });
        } catch (const db::Error& e) {
            // Clears the header number and counts gathered before the failure, since those rows
            // were not kept. Errors of other types pass on to the caller.
            result = RunResult{};
            result.error = db::userMessage(e);
        }
        return result;
    }

private:
    QString nothingText() const
    {
        return m_revaluation ? u("Nema osnovnih sredstava za revalorizaciju do ") + m_period.end.toString(QStringLiteral("dd.MM.yyyy.")) +
                                   u(". Ništa nije upisano.")
                             : u("Nema osnovnih sredstava za amortizaciju do ") + m_period.end.toString(QStringLiteral("dd.MM.yyyy.")) +
                                   u(". Ništa nije upisano.");
    }
    QString alreadyRunText() const
    {
        return (m_revaluation ? u("Revalorizacija") : u("Amortizacija")) + u(" za ") + QString::number(m_year) +
               u(". godinu je već obračunata za izabrana osnovna sredstva (obrišite njen dokument da biste je ponovili). "
                 "Ništa nije upisano.");
    }

    // The assets of the run, read inside the write; an asset already run in
    // this year is passed over (and counted).
    QList<Asset> select(const QHash<QString, double>& rates, RunResult&)
    {
        // Both statements return eight columns in the same order, so the reading code below serves
        // both. Column 6 is the date of the last run of the kind in question, and the revaluation
        // fills the place of the group with NULL.
        QString sql = m_revaluation
                          ? QStringLiteral("SELECT \"Record\", \"Sifra\", \"NabVr\", \"OtpVr\", \"DatumAktiviranja\", "
                                           "\"DatumOtudjenja\", \"DatReval\", NULL FROM OS WHERE \"ObrReval\" IS TRUE "
                                           "AND coalesce(\"NabVr\", 0) <> 0")
                          : QStringLiteral("SELECT \"Record\", \"Sifra\", \"NabVr\", \"OtpVr\", \"DatumAktiviranja\", "
                                           "\"DatumOtudjenja\", \"DatumAmort\", \"SifraAmGrupe\" FROM OS WHERE "
                                           "\"ObrAmor\" IS TRUE AND \"Stanje\" = 'Aktivan' AND coalesce(\"SadVr\", 0) <> 0");
        db::Params params;
        if (!m_period.allCodes) {
            // Both ends of the range are included.
            sql += QStringLiteral(" AND \"Sifra Gla\" BETWEEN :od AND :do");
            params = {{QStringLiteral("od"), m_period.fromCode}, {QStringLiteral("do"), m_period.toCode}};
        }
        // Fixes the order in which assets are handled, and with it the order of the lines on the
        // document.
        sql += QStringLiteral(" ORDER BY \"Sifra\", \"Record\"");
        const QDate yearEnd(m_year, 12, 31);
        QList<Asset> out;
        m_p.Firma->forEachRow(sql, params, [&](const db::Row& r) {
            Asset a;
            a.record = r.value(0).toLongLong();
            a.code = r.value(1).toString();
            a.nabVr = Currency::fromDouble(r.value(2).toDouble());
            a.otpVr = Currency::fromDouble(r.value(3).toDouble());
            a.activated = r.value(4).toDate();
            a.disposed = r.value(5).toDate();
            const QDate last = r.value(6).toDate();
            // An asset activated after the year is left out of depreciation without being counted
            // as already run, so this test stands before the next one.
            if (!m_revaluation && a.activated.isValid() && a.activated > yearEnd)
                return;
            // For the year 2024 a last run dated 31 December 2023 lets the asset in, while one
            // dated in 2024 or later passes it over. An asset with no date has not been run and is
            // taken.
            if (last.isValid() && last.year() >= m_year) {
                ++m_skippedAsRun;
                return;
            }
            a.rate = rates.value(r.value(7).toString());
            out << a;
        });
        return out;
    }

    void readItems()
    {
        // The items of the whole year are read in one pass and grouped by asset code, which saves
        // a query for each asset. Sorting by Record keeps an asset's items in the order they were
        // entered.
        m_y.forEachRow(QStringLiteral("SELECT s.\"SifraOS\", s.\"DatumAkt\", s.\"NabVr\", s.\"OtpVr\", g.\"DatumKnjizenja\", "
                                      "g.\"SifraVrstaPromene\" FROM OSStavke s JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" "
                                      "WHERE g.\"SifraVrstaPromene\" IN ") +
                           kSourceKinds + QStringLiteral(" ORDER BY s.\"SifraOS\", s.\"Record\""),
                       {}, [&](const db::Row& r) {
                           // The fields go in by position, so the header's date, column 4, comes
                           // second here.
                           m_items[r.value(0).toString()].append(
                               {r.value(1).toDate(), r.value(4).toDate(), Currency::fromDouble(r.value(2).toDouble()),
                                Currency::fromDouble(r.value(3).toDouble()), r.value(5).toString()});
                       });
        // Depreciation does not use the amounts booked by an earlier depreciation.
        if (!m_revaluation)
            return;
        // D: the depreciation booked for an item, the first depreciation line
        // of the asset dated with the item's booking date
        m_y.forEachRow(QStringLiteral("SELECT s.\"SifraOS\", s.\"Datum\", s.\"OtpVr\" FROM OSStavke s JOIN OSGla g ON "
                                      "g.\"Record\" = s.\"RecGla\" WHERE g.\"SifraVrstaPromene\" = '018' AND s.\"Datum\" IS "
                                      "NOT NULL ORDER BY g.\"DatumKnjizenja\", g.\"BrojKnjizenja\", s.\"Record\""),
                       {}, [&](const db::Row& r) {
                           // Code and ISO date, such as "0015|2024-03-10". revalue builds its keys
                           // the same way, so the two formats must be changed together.
                           const QString key = r.value(0).toString() + QLatin1Char('|') + r.value(1).toDate().toString(Qt::ISODate);
                           // The rows come in booking order, so keeping the first one found gives
                           // the earliest depreciation line for that item date.
                           if (!m_booked.contains(key))
                               m_booked.insert(key, Currency::fromDouble(r.value(2).toDouble()));
                       });
    }

    qint64 insertHeader()
    {
        return InsertRunHeader(m_y, m_revaluation ? QStringLiteral("019") : QStringLiteral("018"),
                               m_revaluation ? kRevaluationRun : kDepreciationRun, m_period.end);
    }

    // Lines are written through here so that m_lines stays right. The checks for assets and runs
    // without lines depend on it.
    void insert(qint64 header, const RunLine& l)
    {
        InsertRunLine(m_y, header, l);
        ++m_lines;
    }

    // The end date of the period becomes the asset's date of last run, which is what select tests
    // next time.
    void updateAsset(const Asset& a, Currency nabVr, Currency otpVr, const char* dateColumn, std::optional<bool> kon)
    {
        UpdateRegister(*m_p.Firma, a.record, nabVr, otpVr, dateColumn, m_period.end, kon);
    }

    // One line per source item whose months to the end date are more than 0,
    // the asset's written-off value raised by it up to its purchase value.
    void depreciate(const Asset& a, qint64 header)
    {
        const int e = m_period.end.month();
        Currency otp = a.otpVr;
        const int before = m_lines;
        for (const Item& it : m_items.value(a.code)) {
            // The month the item starts in, where 0 means from the beginning of the year.
            int s = 0;
            if (!opening(it.kind)) {
                // The later of the two dates counts: a line activated in February but booked in
                // April starts in April. If one date is missing the other is used, and if both are
                // missing the month stays 0.
                const QDate from = it.booked.isValid() && (!it.lineActivation.isValid() || it.booked > it.lineActivation)
                                       ? it.booked
                                       : it.lineActivation;
                s = from.isValid() ? from.month() : 0;
            }
            // The starting month itself is not counted. Starting in March with an end date in June
            // gives 6 - 3 = 3 months, and starting in June gives 0 and no line.
            if (e - s <= 0)
                continue;
            RunLine l;
            l.code = a.code;
            // A rate of 12 percent over 3 months gives 0.12 / 12 * 3 = 0.03, so an item of 10,000
            // is written off by 300.
            l.k = a.rate / 100.0 / 12.0 * (e - s);
            l.otpVr = Times(it.nabVr, l.k);
            l.datum = it.booked;
            l.nabVrStvarna = it.nabVr;
            // With 2,000 already written off on the item, this is 10,000 - 300 - 2,000 = 7,700.
            l.sadVrStvarna = it.nabVr - l.otpVr - it.otpVr;
            l.datumAkt = a.activated;
            // The register value stops at the purchase value. With 1,000 purchased and 950 written
            // off, a line of 80 raises the register to 1,000 and regOtpVr records 50, while the
            // line's own otpVr remains 80.
            const Currency after = otp + l.otpVr > a.nabVr ? a.nabVr : otp + l.otpVr;
            l.regOtpVr = after - otp;
            insert(header, l);
            // Carried to the next item, so the limit holds for the sum of the asset's lines.
            otp = after;
        }
        // Leaves the register and its date of last run untouched, so the asset can still be taken
        // by a later run of this year.
        if (m_lines == before)
            return;
        // a temporary run cancels the asset's earlier depreciation lines of the year
        if (!m_period.final)
            m_y.exec(QStringLiteral("UPDATE OSStavke SET \"Storno\" = 1 WHERE \"SifraOS\" = :s AND \"RecGla\" <> :g AND "
                                    "\"RecGla\" IN (SELECT \"Record\" FROM OSGla WHERE \"SifraVrstaPromene\" = '018')"),
                     {{QStringLiteral("s"), a.code}, {QStringLiteral("g"), header}});
        // Written once after the asset's last item. Depreciation leaves the purchase value as it
        // was, and Kon records whether the run was final.
        updateAsset(a, a.nabVr, otp, "DatumAmort", m_period.final);
    }

    // The second argument is a power of ten, so -3 means three decimals.
    double round3(double x) const { return core::RoundTo(x, -3); }

    // An asset disposed of by the end of the year gets a single rev3 line worked out from its
    // register values. Any other asset gets a line for every source item, and possibly one more
    // after them. The branches choose the coefficient, the Mes text and the form code, and the
    // amounts are then worked out from these.
    void revalue(const Asset& a, qint64 header)
    {
        const QDate jan1(m_year, 1, 1), dec31(m_year, 12, 31);
        // 0 stands for a missing activation date. The branches that use it are reached just with a
        // valid date.
        const int am = a.activated.isValid() ? a.activated.month() : 0;
        Currency nab = a.nabVr, otp = a.otpVr;
        // Adds the line's increases to the running register values, so nab and otp end as the old
        // values plus everything booked. The lines themselves are calculated from the asset's or
        // item's original amounts, not from these totals.
        const auto book = [&](const RunLine& l) {
            insert(header, l);
            nab += l.nabVr;
            otp += l.otpVr;
        };
        const int before = m_lines;
        if (a.disposed.isValid() && a.disposed <= dec31) {
            const int d = a.disposed.month();
            RunLine l;
            l.code = a.code;
            // In use since the start of the year or earlier, or with no activation date: the
            // coefficient for the month of disposal applies as it is.
            if (!a.activated.isValid() || a.activated <= jan1) {
                l.k = m_k.K2(d);
                l.mes = QString::number(d);
            } else {
                // For an asset activated within the year, the part up to activation is divided
                // out. With coefficients 0.08 and 0.03 this is 1.08 / 1.03 - 1 = 0.0485, rounded
                // to 0.049.
                l.k = round3((1 + m_k.K2(d)) / (1 + m_k.K2(am)) - 1);
                l.mes = QString::number(d - am);
            }
            l.reval = QStringLiteral("rev3");
            l.nabVrStvarna = a.nabVr;
            l.nabVr = Times(a.nabVr, l.k);
            l.revalNabVr = l.nabVr;
            l.otpVr = Times(a.otpVr, l.k);
            // What this column holds depends on the branch: here the asset's written-off value,
            // further down the item's purchase value or its remaining value.
            l.sadVrStvarna = a.otpVr;
            l.revalOtpVr = l.otpVr;
            l.datumAkt = a.activated;
            book(l);
        } else {
            // Set when an item was booked before the asset's activation. It triggers the extra
            // line after the loop.
            QDate remembered;
            Currency p;
            for (const Item& it : m_items.value(a.code)) {
                const int r = it.booked.isValid() ? it.booked.month() : 0;
                // Zero when no depreciation line was found for the item's date, so the sums below
                // need no special case.
                const Currency dep = m_booked.value(a.code + QLatin1Char('|') + it.booked.toString(Qt::ISODate));
                RunLine l;
                l.code = a.code;
                bool columnB = false;
                // Covers a missing activation date as well, which must be caught first because the
                // comparisons that follow need a valid one. The two cases differ in Mes, "12" or
                // "0".
                if (!a.activated.isValid() || a.activated < jan1) {
                    l.k = m_k.K1(r);
                    l.mes = a.activated.isValid() ? QStringLiteral("12") : QStringLiteral("0");
                    l.reval = QStringLiteral("rev5");
                } else if (a.activated > dec31) {
                    l.k = m_k.K1(r);
                    l.mes = QStringLiteral("0");
                    l.reval = QStringLiteral("rev5");
                } else if (r == am) {
                    // Booked in the month of activation. Opening items and items booked on 1
                    // January count for 12 months, and others for the months left: March gives 12
                    // - 3 = 9.
                    l.reval = QStringLiteral("rev5");
                    if (opening(it.kind)) {
                        l.k = m_k.K2(12);
                        l.mes = QStringLiteral("12");
                    } else if (it.booked == jan1) {
                        l.k = m_k.K1(12);
                        l.mes = QStringLiteral("12");
                    } else {
                        l.k = m_k.K1(am);
                        l.mes = QString::number(12 - r);
                    }
                } else {
                    // The item's month differs from the month of activation, which changes what is
                    // stored as sadVrStvarna below.
                    columnB = true;
                    if (opening(it.kind)) {
                        l.k = round3(m_k.K2(am));
                        l.mes = QStringLiteral("0");
                        l.reval = QStringLiteral("rev4");
                    } else if (it.booked < a.activated) {
                        // Booked in February and activated in May: this line covers the time from
                        // booking to activation, again as a ratio rounded to three decimals. The
                        // time from activation onwards is left to the extra line.
                        l.k = round3((1 + m_k.K2(am)) / (1 + m_k.K2(r)) - 1);
                        l.mes = QString::number(r);
                        l.reval = QStringLiteral("rev4");
                        remembered = it.booked;
                    } else {
                        l.k = m_k.K1(r);
                        l.mes = QString::number(r + 1);
                        l.reval = QStringLiteral("rev5");
                    }
                }
                // A coefficient of 0 stores 0 as the base, although the line is still written.
                l.nabVrStvarna = l.k != 0 ? it.nabVr : Currency();
                l.nabVr = Times(it.nabVr, l.k);
                l.revalNabVr = l.nabVr;
                // The written-off base includes this year's depreciation of the item: 200 and 100
                // at 0.05 give 15. revalOtpVr below is then the revalued total, 15 + 200 + 100 =
                // 315.
                l.otpVr = Times(it.otpVr + dep, l.k);
                l.datum = it.booked;
                l.datumAkt = a.activated;
                l.revalOtpVr = l.otpVr + it.otpVr + dep;
                if (columnB) {
                    l.sadVrStvarna = l.nabVrStvarna;
                    p = it.nabVr;
                } else {
                    // The item's remaining value before revaluation: 1,000 - 200 - 100 = 700.
                    l.sadVrStvarna = it.nabVr - it.otpVr - dep;
                }
                book(l);
            }
            // The second half of the rev4 case: a rev5 line dated with the activation, using the
            // coefficient for the activation month. An activation in May gives Mes 12 - 5 = 7.
            if (remembered.isValid()) {
                const QString key = a.code + QLatin1Char('|') + remembered.toString(Qt::ISODate);
                RunLine l;
                l.code = a.code;
                l.k = m_k.K1(am);
                l.reval = QStringLiteral("rev5");
                l.nabVr = Times(p, l.k);
                l.revalNabVr = l.nabVr;
                // Without booked depreciation the written-off amounts stay 0 and the whole base is
                // stored as remaining value.
                if (m_booked.contains(key)) {
                    const Currency dep = m_booked.value(key);
                    l.otpVr = Times(dep, l.k);
                    l.revalOtpVr = l.otpVr;
                    l.sadVrStvarna = p - dep;
                } else {
                    l.sadVrStvarna = p;
                }
                l.mes = QString::number(12 - am);
                l.datum = a.activated;
                l.datumAkt = a.activated;
                book(l);
            }
        }
        // No line means no new date of last revaluation. The empty kon leaves that column as it
        // is, since it belongs to depreciation.
        if (m_lines > before)
            updateAsset(a, nab, otp, "DatReval", std::nullopt);
    }

    TPodaciF& m_p;
    db::Database& m_y;
    RunPeriod m_period;
    bool m_revaluation;
    int m_year;
    // Filled by execute.
    RevaluationCoefficients m_k;
    // Source items by asset code. An asset without items gives an empty list, and so no lines from
    // the item loops.
    QHash<QString, QList<Item>> m_items;
    // Filled for a revaluation, by asset code and item date.
    QHash<QString, Currency> m_booked;
    // Counts over the whole run and is not reset, like the item lists, so a Run object serves for
    // one execute.
    int m_lines = 0;
    int m_skippedAsRun = 0;
};

} // namespace

// The column names are shared with payroll. Their order within a set decides which array position
// a value is read into.
const std::array<const char*, 12>& MonthlyColumns() { return payroll::RevaluationMonthlyColumns(); }
const std::array<const char*, 12>& ToMonthEndColumns() { return payroll::RevaluationToMonthEndColumns(); }
const std::array<const char*, 12>& ToPeriodEndColumns() { return payroll::RevaluationToPeriodEndColumns(); }

void DeclareRunColumns()
{
    // May be null when the table is not declared, in which case every coefficient column is added.
    const db::TableDef* declared = db::Schema::current().declaredTable(db::DatabaseKind::Firma, QStringLiteral("Sifrarnici"));
    db::TableDef more = db::TableDef::named(QStringLiteral("Sifrarnici"));
    for (const auto* set : {&MonthlyColumns(), &ToMonthEndColumns(), &ToPeriodEndColumns()})
        for (const char* c : *set) {
            const QString name = QString::fromLatin1(c);
            bool present = false;
            // Compared without regard to case, as SQL column names are, so a column declared in
            // other letter case is not added a second time.
            if (declared)
                for (const db::FieldDef& f : declared->fields)
                    present = present || f.name.compare(name, Qt::CaseInsensitive) == 0;
            if (!present)
                more.number(name);
        }
    if (!more.fields.isEmpty())
        db::addColumns(db::DatabaseKind::Firma, more);
}

// Reads the year's row of coefficients into three arrays of twelve. The missing flag tells the
// caller that the set is not complete.
RevaluationCoefficients ReadRevaluationCoefficients(TPodaciF& podaci, int year)
{
    RevaluationCoefficients k;
    QStringList columns;
    // The columns are listed set by set, and the loop below relies on that order to sort the
    // values back. Names are quoted so that they are taken literally.
    for (const auto* set : {&MonthlyColumns(), &ToMonthEndColumns(), &ToPeriodEndColumns()})
        for (const char* c : *set)
            columns << QLatin1Char('"') + QString::fromLatin1(c) + QLatin1Char('"');
    // If a year has several rows, the one with the lowest Record is used.
    const QList<db::Row> rows = podaci.Firma->select(
        QStringLiteral("SELECT %1 FROM Sifrarnici WHERE \"Sifrarnik\" = 'Konstante' AND \"Konstante\" = 'rev' AND "
                       "\"Godina\" = :g ORDER BY \"Record\" LIMIT 1")
            .arg(columns.join(QStringLiteral(", "))),
        {{QStringLiteral("g"), year}});
    if (rows.isEmpty())
        return k;
    k.missing = false;
    const db::Row& r = rows.first();
    // 36 is three sets of twelve. Position 14, for example, goes to toMonthEnd[2], since 14 lies
    // between 12 and 24 and 14 % 12 is 2.
    for (int i = 0; i < 36; ++i) {
        const QVariant v = r.value(i);
        // One empty column marks the whole set as incomplete, while an entered 0 is accepted. The
        // empty value itself is read as 0.
        if (v.isNull())
            k.missing = true;
        std::array<double, 12>& set = i < 12 ? k.monthly : i < 24 ? k.toMonthEnd : k.toPeriodEnd;
        set[i % 12] = v.toDouble();
    }
    return k;
}

// Needs no coefficients, so the run starts directly and makes its own checks.
RunResult RunDepreciation(TPodaciF& podaci, const RunPeriod& period, const RunProgress& progress)
{
    return Run(podaci, period, false).execute(progress);
}

RunResult RunRevaluation(TPodaciF& podaci, const RunPeriod& period, const RunProgress& progress)
{
    // Read for the activated year, the same year that Run takes, and checked before any
    // transaction is opened, so an incomplete set is refused with nothing written.
    const RevaluationCoefficients k = ReadRevaluationCoefficients(podaci, podaci.ActivatedYear());
    if (k.missing) {
        RunResult r;
        r.error = QStringLiteral("Morate popuniti koeficijente za tekucu godinu");
        return r;
    }
    return Run(podaci, period, true).execute(progress, k);
}

} // namespace assets
