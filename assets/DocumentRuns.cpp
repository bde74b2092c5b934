/*
 * Runs the calculation and the write-off of one stored change document. The calculation marks the
 * document, then goes through its assets twice: depreciation lines go to an "018" document, after
 * that revaluation lines to an "019" one, and the register's totals move with the lines. The
 * second pass needs the first, since it reads both the register and the "018" lines back. The
 * write-off posts reversing lines to a new "020" document through TOSF and its rules. Both work
 * inside a write on the year's database and hand a refusal back as text in DocumentRun::error.
 */
#include "assets/DocumentRuns.h"

#include "assets/ChangeBook.h"
#include "assets/Osf.h"
#include "assets/RunWrites.h"
#include "assets/Runs.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

namespace assets {

namespace {

using core::Currency;

QString u(const char* s) { return QString::fromUtf8(s); }

// Rows of these kinds count from the start of the year: depreciate() gives them start month 0, so
// a June document charges them 6 months.
bool opening(const QString& kind) { return kind == QLatin1String("007") || kind == QLatin1String("007A"); }
// 0 stands for "no date". It also reaches K1 and K2 as a month, for instance for a disposed asset
// without an activation date.
int monthOf(const QDate& d) { return d.isValid() ? d.month() : 0; }
double round3(double x) { return core::RoundTo(x, -3); }

// The kinds of the acquisitions that are depreciated, and of the rows revalued.
const QString kAcquisitionKinds =
    QStringLiteral("('001','002','003','004','005','006','007','008','009','010','011','014','015','007A')");
// Adds 012, 013, 016 and 017 to the acquisitions, so the items of the document being calculated
// are revalued but not depreciated. The kinds 018, 019 and 020 are in neither list, so lines
// booked by the runs never serve as a base.
const QString kRevaluedKinds = QStringLiteral(
    "('001','002','003','004','005','006','007','007A','008','009','010','011','012','013','014','015','016','017')");

// opis doubles as the "already calculated" flag: CalculateDocument() compares it with
// kCalculatedMark and later overwrites it.
struct Header {
    QDate date;
    QString kind, opis;
};

// The document as stored, read inside the write.
Header readHeader(db::Database& y, qint64 recGla)
{
    const QList<db::Row> rows = y.select(
        QStringLiteral("SELECT \"DatumKnjizenja\", \"SifraVrstaPromene\", \"Opis\" FROM OSGla WHERE \"Record\" = :r"),
        {{QStringLiteral("r"), recGla}});
    // The record number was chosen before the write began, so the row may be gone by now.
    if (rows.isEmpty())
        throw db::Refused(u("Dokument je u međuvremenu obrisan (na drugoj radnoj stanici). Ništa nije upisano."));
    return {rows.first().value(0).toDate(), rows.first().value(1).toString(), rows.first().value(2).toString()};
}

// The assets of the document's items, in table order.
QStringList itemCodes(db::Database& y, qint64 recGla)
{
    QStringList out;
    for (const db::Row& r : y.select(QStringLiteral("SELECT \"SifraOS\" FROM OSStavke WHERE \"RecGla\" = :r ORDER BY \"Record\""),
                                     {{QStringLiteral("r"), recGla}}))
        out << r.value(0).toString();
    // Refusing here also keeps an empty document from getting the calculated mark.
    if (out.isEmpty())
        throw db::Refused(u("Dokument nema stavki. Ništa nije upisano."));
    return out;
}

// A working copy of the register row. Both passes add their posted amounts to nabVr and otpVr and
// store the new totals after the line, so the next line starts from current values.
struct Asset {
    bool exists = false;
    qint64 record = 0;
    Currency nabVr, otpVr, procNabVr, procOtpVr;
    bool active = false, obrAmor = false, obrReval = false;
    QDate activated, disposed;
    QString group;
};

// If several rows share the code, the one with the lowest Record is taken. An unknown code returns
// exists = false, which callers must test before using the rest.
Asset readAsset(db::Database& firma, const QString& code)
{
    const QList<db::Row> rows = firma.select(
        QStringLiteral("SELECT \"Record\", \"NabVr\", \"OtpVr\", \"Stanje\", \"ObrAmor\", \"ObrReval\", \"DatumAktiviranja\", "
                       "\"DatumOtudjenja\", \"SifraAmGrupe\", \"ProcNabVr\", \"ProcOtpVr\" FROM OS WHERE \"Sifra\" = :s "
                       "ORDER BY \"Record\" LIMIT 1"),
        {{QStringLiteral("s"), code}});
    Asset a;
    if (rows.isEmpty())
        return a;
    const db::Row& r = rows.first();
    a.exists = true;
    a.record = r.value(0).toLongLong();
    a.nabVr = Currency::fromDouble(r.value(1).toDouble());
    a.otpVr = Currency::fromDouble(r.value(2).toDouble());
    // Any other text in Stanje counts as not active. Only depreciate() asks for this; an inactive
    // asset is still revalued.
    a.active = r.value(3).toString() == QLatin1String("Aktivan");
    a.obrAmor = r.value(4).toBool();
    a.obrReval = r.value(5).toBool();
    a.activated = r.value(6).toDate();
    a.disposed = r.value(7).toDate();
    a.group = r.value(8).toString();
    a.procNabVr = Currency::fromDouble(r.value(9).toDouble());
    a.procOtpVr = Currency::fromDouble(r.value(10).toDouble());
    return a;
}

// A booked row of the asset: its document's date and kind, its values.
struct Row {
    // lineActivation is the item's own DatumAkt, booked the DatumKnjizenja of its document.
    QDate lineActivation, booked;
    Currency nabVr, otpVr;
    QString kind;
};

// Reads the rows into a list first, because the callers insert into OSStavke while walking them.
// The order by Record matters to revalue(), where the last fitting row decides the remainder.
// kinds goes into the SQL as it is, so pass only the constants above.
QList<Row> rowsOf(db::Database& y, const QString& code, const QString& kinds)
{
    QList<Row> out;
    y.forEachRow(QStringLiteral("SELECT s.\"DatumAkt\", g.\"DatumKnjizenja\", s.\"NabVr\", s.\"OtpVr\", g.\"SifraVrstaPromene\" "
                                "FROM OSStavke s JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" WHERE s.\"SifraOS\" = :s AND "
                                "g.\"SifraVrstaPromene\" IN ") +
                     kinds + QStringLiteral(" ORDER BY s.\"Record\""),
                 {{QStringLiteral("s"), code}}, [&](const db::Row& r) {
                     out.append({r.value(0).toDate(), r.value(1).toDate(), Currency::fromDouble(r.value(2).toDouble()),
                                 Currency::fromDouble(r.value(3).toDouble()), r.value(4).toString()});
                 });
    return out;
}

// The depreciation of the asset's "018" line dated with a booking date.
std::optional<Currency> depreciationOn(db::Database& y, const QString& code, const QDate& booked)
{
    if (!booked.isValid())
        return std::nullopt;
    // Finds the line by its Datum, which depreciate() fills from the booking date of the
    // acquisition row. With several on that date the earliest document wins; with none the caller
    // counts zero.
    const QList<db::Row> rows = y.select(
        QStringLiteral("SELECT s.\"OtpVr\" FROM OSStavke s JOIN OSGla g ON g.\"Record\" = s.\"RecGla\" WHERE "
                       "g.\"SifraVrstaPromene\" = '018' AND s.\"SifraOS\" = :s AND s.\"Datum\" = :d "
                       "ORDER BY g.\"DatumKnjizenja\", g.\"BrojKnjizenja\", s.\"Record\" LIMIT 1"),
        {{QStringLiteral("s"), code}, {QStringLiteral("d"), booked}});
    if (rows.isEmpty())
        return std::nullopt;
    return Currency::fromDouble(rows.first().value(0).toDouble());
}

// One calculation of one document. It keeps references to the two databases, so it must be used
// inside the transactions opened by CalculateDocument().
class Calculation {
public:
    Calculation(TPodaciF& p, const Header& h, const RevaluationCoefficients& k)
        : m_y(*p.Godina), m_firma(*p.Firma), m_h(h), m_k(k), m_year(p.ActivatedYear())
    {
        for (const db::Row& r : p.Stalni->select(QStringLiteral(
                 "SELECT \"Sifra\", \"Procenat\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Amortizacione grupe'")))
            m_rates.insert(r.value(0).toString(), r.value(1).toDouble());
    }

    // The depreciation of each item's active asset up to the document's date.
    void depreciate(const QStringList& codes, DocumentRun& run)
    {
        const int e = m_h.date.month();
        for (const QString& code : codes) {
            Asset a = readAsset(m_firma, code);
            if (!a.exists || !a.active || !a.obrAmor)
                continue;
            // A group without a rate gives 0; the lines are then still booked, with no
            // depreciation.
            const double rate = m_rates.value(a.group);
            for (const Row& r : rowsOf(m_y, code, kAcquisitionKinds)) {
                // The start month is that of the later date: activated 5 February and booked 10
                // March gives 3. With neither date it stays 0, as for opening rows.
                int s = 0;
                if (!opening(r.kind))
                    s = r.booked.isValid() && (!r.lineActivation.isValid() || r.booked > r.lineActivation)
                            ? r.booked.month()
                            : monthOf(r.lineActivation);
                // Months after the start month, up to and including the document's: start 3,
                // document in September, gives 6. A row starting in the document's month or later
                // gets no line.
                const int n = e - s;
                if (n <= 0)
                    continue;
                RunLine l;
                l.code = code;
                // A yearly rate of 20 over 6 months gives 0.1, so 1,000.00 is charged 100.00.
                l.k = rate / 100.0 / 12.0 * n;
                l.otpVr = Times(r.nabVr, l.k);
                l.datum = r.booked;
                l.nabVrStvarna = r.nabVr;
                l.sadVrStvarna = r.nabVr - l.otpVr - r.otpVr;
                l.datumAkt = a.activated;
                // never written off past the purchase value
                const Currency after = a.nabVr - (a.otpVr + l.otpVr) >= Currency() ? a.otpVr + l.otpVr : a.nabVr;
                // What the register really took, which can be less than the line's own otpVr:
                // purchase 1,000, written off 950 and a line of 100 give 50 here.
                l.regOtpVr = after - a.otpVr;
                a.otpVr = after;
                book(run.depreciation, QStringLiteral("018"), kDepreciationRun, l, run);
                UpdateRegister(m_firma, a.record, a.nabVr, a.otpVr, "DatumAmort", m_h.date);
            }
        }
    }

    // Reads the register anew, so the totals include what depreciate() has just added. An asset
    // disposed of by the end of the year gets one line on its totals; others get a line per booked
    // row and sometimes one for the remainder.
    void revalue(const QStringList& codes, DocumentRun& run)
    {
        const QDate jan1(m_year, 1, 1), dec31(m_year, 12, 31);
        for (const QString& code : codes) {
            Asset a = readAsset(m_firma, code);
            if (!a.exists || !a.obrReval)
                continue;
            const int ma = monthOf(a.activated);
            // In these lines nabVr and otpVr hold the revaluation amounts, not the base, which is
            // why they are added to the register's totals.
            const auto post = [&](const RunLine& l) {
                book(run.revaluation, QStringLiteral("019"), kRevaluationRun, l, run);
                a.nabVr += l.nabVr;
                a.otpVr += l.otpVr;
                UpdateRegister(m_firma, a.record, a.nabVr, a.otpVr, "DatReval", m_h.date);
            };
            if (a.disposed.isValid() && a.disposed <= dec31) {
                const int mo = a.disposed.month();
                RunLine l;
                l.code = code;
                // In use since before the year: the coefficient of the disposal month applies
                // whole. Otherwise the part up to activation is divided out below.
                if (a.activated.isValid() && a.activated < jan1) {
                    l.k = m_k.K2(mo);
                    l.mes = QString::number(mo);
                } else {
                    // With K2 at 0.03 for the activation month and 0.08 for the disposal month:
                    // 1.08 / 1.03 - 1 = 0.0485, rounded to 0.049.
                    l.k = round3((m_k.K2(mo) + 1) / (m_k.K2(ma) + 1) - 1);
                    l.mes = QString::number(mo - ma);
                }
                l.nabVrStvarna = a.nabVr;
                l.nabVr = Times(a.nabVr, l.k);
                l.revalNabVr = l.nabVr;
                l.otpVr = Times(a.otpVr, l.k);
                l.sadVrStvarna = a.otpVr;
                l.revalOtpVr = l.otpVr;
                l.reval = QStringLiteral("rev3");
                l.datumAkt = a.activated;
                post(l);
                continue;
            }
            Currency p;              // the purchase value kept for the remainder
            bool booked = false;     // an item of cases d or e posted
            QDate remembered;        // the last row of case b
            // An asset without an activation date gives false here and is treated like one from an
            // earlier year, except that mes becomes "0".
            const bool inYear = a.activated.isValid() && a.activated >= jan1 && a.activated <= dec31;
            for (const Row& r : rowsOf(m_y, code, kRevaluedKinds)) {
                if (a.activated.isValid() && a.activated > dec31)
                    continue;   // not yet in use: nothing
                const int mr = monthOf(r.booked);
                const std::optional<Currency> dep = depreciationOn(m_y, code, r.booked);
                RunLine l;
                l.code = code;
                bool valueCase = false;   // cases d and e: the present value as booked
                // Activated this year, with the row booked in another month. Opening rows and rows
                // booked before activation are carried only up to the activation month here; the
                // line after the loop can add the rest of the year.
                if (inYear && mr != ma) {
                    if (opening(r.kind)) {
                        l.k = round3(m_k.K2(ma));
                        l.reval = QStringLiteral("rev4");
                    } else if (r.booked < a.activated) {
                        // Growth between booking and activation: K2 of 0.02 and 0.05 give 1.05 /
                        // 1.02 - 1, rounded to 0.029.
                        l.k = round3((m_k.K2(ma) + 1) / (m_k.K2(mr) + 1) - 1);
                        l.mes = QString::number(mr);
                        l.reval = QStringLiteral("rev4");
                        remembered = r.booked;
                    } else {
                        l.k = m_k.K1(mr);
                        l.mes = QString::number(mr + 1);
                        l.reval = QStringLiteral("rev5");
                    }
                    // Replaced by each such row, not summed.
                    p = r.nabVr;
                } else {
                    valueCase = true;
                    // The row was booked in the activation month itself, so an opening row gets
                    // here only when those months agree.
                    if (inYear)
                        l.k = opening(r.kind) ? m_k.K2(12) : r.booked == jan1 ? m_k.K1(12) : m_k.K1(mr);
                    else {
                        l.k = m_k.K1(mr);
                        l.mes = a.activated.isValid() ? QStringLiteral("12") : QStringLiteral("0");
                    }
                    l.datum = r.booked;
                    l.reval = QStringLiteral("rev5");
                    // One such row is enough to drop the remainder line for the whole asset.
                    booked = true;
                }
                l.datumAkt = a.activated;
                // With a coefficient of 0 the line is still posted, but shows no base.
                l.nabVrStvarna = l.k != 0 ? r.nabVr : Currency();
                l.nabVr = Times(r.nabVr, l.k);
                l.revalNabVr = l.nabVr;
                // The row's written-off value and its "018" depreciation grow by the same
                // coefficient: 200 and 100 at 0.05 give 15, and revalOtpVr below becomes 315.
                l.otpVr = Times(r.otpVr, l.k) + (dep ? Times(*dep, l.k) : Currency());
                l.revalOtpVr = l.otpVr + r.otpVr + dep.value_or(Currency());
                l.sadVrStvarna = valueCase ? r.nabVr - r.otpVr - dep.value_or(Currency()) : l.nabVrStvarna;
                post(l);
            }
            // The remainder from activation to the end of the year; activation in April gives mes
            // 8. remembered is set only by rows booked before activation; without one,
            // depreciationOn() gets an invalid date and the written-off part is zero.
            if (p != Currency() && !booked) {
                const std::optional<Currency> dep = depreciationOn(m_y, code, remembered);
                RunLine l;
                l.code = code;
                l.k = m_k.K1(ma);
                l.nabVr = Times(p, l.k);
                l.revalNabVr = l.nabVr;
                l.otpVr = dep ? Times(*dep, l.k) : Currency();
                l.revalOtpVr = l.otpVr;
                l.sadVrStvarna = p - dep.value_or(Currency());
                l.mes = QString::number(12 - ma);
                l.reval = QStringLiteral("rev5");
                l.datum = a.activated;
                l.datumAkt = a.activated;
                post(l);
            }
        }
    }

private:
    // A line into the run document of the kind, made with its first line.
    void book(qint64& header, const QString& kind, const QString& opis, const RunLine& l, DocumentRun& run)
    {
        // header refers to the run's own field, so later lines find the document again, and a pass
        // that books nothing leaves no empty document.
        if (header == 0)
            header = InsertRunHeader(m_y, kind, opis, m_h.date);
        InsertRunLine(m_y, header, l);
        ++run.lines;
    }

    db::Database& m_y;
    db::Database& m_firma;
    Header m_h;
    RevaluationCoefficients m_k;
    int m_year;
    QHash<QString, double> m_rates;
};

} // namespace

bool CalculatedKind(const QString& kind)
{
    return kind == QLatin1String("016") || kind == QLatin1String("012") || kind == QLatin1String("013") ||
           kind == QLatin1String("017");
}

// Everything is checked before the first write: year open, kind, mark, coefficients, items.
DocumentRun CalculateDocument(TPodaciF& podaci, qint64 recGla)
{
    DocumentRun run;
    if (podaci.YearClosed()) {
        run.error = TOSF::YearLockedText();
        return run;
    }
    try {
        db::inTransaction(*podaci.Godina, [&] {
            // The register is in the firm's database, apart from the year's, so it needs its own
            // transaction, committed only after both passes.
            db::Transaction firm(*podaci.Firma);
            // Asked again because another workstation may have closed the year since the first
            // test.
            if (podaci.YearClosed())
                throw db::Refused(TOSF::YearLockedText());
            const Header h = readHeader(*podaci.Godina, recGla);
            if (!CalculatedKind(h.kind))
                throw db::Refused(u("Obračunavaju se samo dokumenti vrste 016, 012, 013 i 017."));
            // A second calculation would add the same amounts to the register again.
            if (h.opis == kCalculatedMark)
                throw db::Refused(u("Dokument je već obračunat. Ništa nije upisano."));
            const RevaluationCoefficients k = ReadRevaluationCoefficients(podaci, podaci.ActivatedYear());
            if (k.missing)
                throw db::Refused(QStringLiteral("Morate popuniti koeficijente za tekucu godinu"));
            const QStringList codes = itemCodes(*podaci.Godina, recGla);
            podaci.Godina->exec(QStringLiteral("UPDATE OSGla SET \"Opis\" = :o WHERE \"Record\" = :r"),
                                {{QStringLiteral("o"), kCalculatedMark}, {QStringLiteral("r"), recGla}});
            Calculation c(podaci, h, k);
            // Must come before revalue(), which looks up these "018" lines by date.
            c.depreciate(codes, run);
            c.revalue(codes, run);
            firm.commit();
        });
    } catch (const db::Error& e) {
        // Drops the document numbers and line count gathered so far, as their rows were not kept.
        run = DocumentRun{};
        run.error = db::userMessage(e);
    }
    return run;
}

// Unlike the calculation, this does not touch the register directly: it prepares lines and leaves
// the booking to PostLines().
DocumentRun WriteOffDocument(TOSF& osf, qint64 recGla)
{
    DocumentRun run;
    TPodaciF& podaci = osf.podaci;
    if (podaci.YearClosed()) {
        run.error = TOSF::YearLockedText();
        return run;
    }
    db::Database& y = *podaci.Godina;
    try {
        db::inTransaction(y, [&] {
            const Header h = readHeader(y, recGla);
            if (!CalculatedKind(h.kind))
                throw db::Refused(u("Isknjižavaju se samo dokumenti vrste 016, 012, 013 i 017."));
            const ChangeBook changes = osf.Changes(Book::FixedAssets);
            QList<BookedLine> lines;
            for (const QString& code : itemCodes(y, recGla)) {
                const Asset a = readAsset(*podaci.Firma, code);
                if (!a.exists)
                    continue;
                // as keyed: the quantity and place the state holds, the register's values
                const AssetState s = changes.State(code);
                BookedLine l;
                l.code = code;
                l.place = s.place;
                l.change.kolicina = s.exists ? -s.kolicina : 0;
                // A 017 document brings the values to ProcNabVr and ProcOtpVr: a purchase value of
                // 1,000 with ProcNabVr 600 gives -400. The other kinds take the full values off,
                // here -1,000.
                if (h.kind == QLatin1String("017")) {
                    l.change.nabVr = a.procNabVr - a.nabVr;
                    l.change.otpVr = a.procOtpVr - a.otpVr;
                } else {
                    l.change.nabVr = -a.nabVr;
                    l.change.otpVr = -a.otpVr;
                }
                lines << l;
            }
            if (lines.isEmpty())
                throw db::Refused(u("Nijedno osnovno sredstvo dokumenta nije u registru. Ništa nije upisano."));
            // Made only once there are lines to post, and before them, because they need its
            // number.
            run.writeOff = InsertRunHeader(y, QStringLiteral("020"), QStringLiteral("isknjizavanje"), h.date);
            const TOSF::BatchResult posted = osf.PostLines(Book::FixedAssets, run.writeOff, lines);
            // PostLines() reports a refusal in its result; throwing it on makes the write take
            // back the new header too.
            if (!posted.ok())
                throw db::Refused(posted.error);
            run.lines = posted.posted;
        });
    } catch (const db::Error& e) {
        run = DocumentRun{};
        run.error = db::userMessage(e);
    }
    // Done after a failure as well; datasets that are not open are left closed.
    for (db::Table* t : {osf.OSGla, osf.OSStavke})
        if (t->active())
            t->refresh();
    return run;
}

} // namespace assets
