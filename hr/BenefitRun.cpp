// A benefit run and its delete, each one write transaction of the firm
// database with the year database (request register, voucher drafts,
// attendance) attached to the same connection.
#include "hr/BenefitDM.h"
#include "shell/IsibRegister.h"
#include "hr/BenefitRunCache.h"
#include "hr/HrData.h"
#include "platform/core/Encoding.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/RowWriter.h"
#include "platform/db/Transaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace hr {

namespace {

// Schema name the year database goes by on the firm's connection. The attach, the release, table()
// and AddRequests all use it, so a statement that spells another name would not find the year's
// tables.
const QString kAlias = QStringLiteral("nakgod");

// Hands its callers a reference, so none of them has to test for a missing module; with no module
// open the call ends in a refusal.
TBenefitDM& module()
{
    TBenefitDM* dm = BenefitDM();
    if (!dm)
        throw db::Refused(QStringLiteral("Modul naknada nije otvoren."));
    return *dm;
}

[[noreturn]] void refuse(int number) { throw BenefitRefused(number, shell::NumberedMessageText(number)); }

// Gives a quoted name inside the attached year database: table("Prisustvo") becomes
// nakgod."Prisustvo". The name goes between the quotes as it is, so it has to be a fixed table
// name.
QString table(const char* t) { return kAlias + QStringLiteral(".\"") + QLatin1String(t) + QLatin1Char('"'); }

// The year database attached to the firm's connection, and the module told
// so, for the life of the object; every edit left open is cancelled at its end.
class YearAttached {
public:
    explicit YearAttached(TBenefitDM& dm) : m_dm(dm), m_firma(*dm.podaci().Firma)
    {
        TPodaciF& p = dm.podaci();
        // Tested before the attach: when an exception leaves the constructor the destructor does
        // not run, so nothing may have been changed by then.
        if (!p.Godina || !p.Godina->isConnected())
            throw db::Refused(QStringLiteral("Poslovna godina nije otvorena."));
        m_firma.attach(kAlias, p.Godina->folder());
        dm.yearAlias = kAlias;
    }
    // Runs on success and on failure alike, after the caller's transaction block has ended. It
    // resets what the run left in the module, so that nothing later goes on with the run's cache
    // or constants record.
    ~YearAttached()
    {
        m_dm.yearAlias.clear();
        // In RunBenefit the cache is a local declared after this object, so it is already
        // destroyed here; the pointer is cleared without being followed.
        m_dm.runCache = nullptr;
        m_dm.BenefitLineInserted = false;
        m_dm.BenefitKonstRecord = 0;
        // Deductions and lines come before the header, so no detail is left in edit under a header
        // that is already cancelled.
        for (db::Dataset* ds : {static_cast<db::Dataset*>(m_dm.tabObracunNaknadaOdb),
                                static_cast<db::Dataset*>(m_dm.tabObracunNaknadaStavke),
                                static_cast<db::Dataset*>(m_dm.tabObracunNaknadaGlavna)})
            if (ds->isEditing())
                try {
                    // A failure here is swallowed because the destructor may run while another
                    // exception is under way, and one leaving it would end the program.
                    ds->cancel();
                } catch (...) {
                }
        // let go, not detached: the next run takes the same file as it is and
        // the firm's statements stay prepared (any other write detaches it first)
        try {
            m_firma.release(kAlias);
        } catch (...) {
        }
    }
    // A copy would release the alias a second time and reset the module while the first object is
    // still in use.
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
    // Both bounds are strict, so runs that merely touch do not collide. With a stored run from the
    // 1st to the 16th, a new one from the 16th to the 31st passes, because 16 > 16 is false, while
    // one from the 15th counts as overlapping. A run of another kind, month or year is left out by
    // the filter.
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

QString u(const char* t) { return QString::fromUtf8(t); }

// A text as a text field of `width` characters holds it: blank is no value,
// a longer one is cut.
QString stored(const QString& v, int width)
{
    // Blank means a length of zero here; a text made of spaces is kept.
    if (v.isEmpty())
        return QString();
    return v.size() > width ? core::leftChars(v, width) : v;
}

// The lines of a new run, each stored as its posts through
// tabObracunNaknadaStavke store a new line (TBenefitDM::calculateLine and
// afterLinePost): its base; its amounts; its union dues and loan
// instalments, each loan moved; its amounts again with them. Worked out in
// memory from the values those posts read back and written once, by
// statement, inside the run's transaction.
class NewLines {
public:
    // hoursColumn: the column of the line's hours, 0 FltSati_Porodiljsko, 1
    // FltSati_Bolovanje_65, 2 FltSati_Bolovanje_100.
    NewLines(TBenefitDM& dm, TBenefitDM::RunCache& cache, qint64 header, const QString& kindText, int year, int month,
             const QDate& from, const QDate& to, int deo, int delova, int hoursColumn)
        : m_dm(dm), m_p(dm.podaci()), m_firma(*m_p.Firma), m_cache(cache), m_header(header),
          m_kind(BenefitKindOf(kindText)), m_year(year), m_month(month), m_from(from), m_to(to),
          m_average(m_p.Option(QStringLiteral("Naknade_prosek")).toBool()),
          m_correction(m_p.Option(QStringLiteral("blnKorBrutoNeto")).toBool()),
          m_hoursColumn(hoursColumn),
          m_line(m_firma, QStringLiteral(
                     "insert into ObracunPrimanjaNaknadeStavke (\"StrSifra_RJ\", \"IntRecord_Glava\", \"StrSifra_Zaposlenog\", "
                     "\"FltMoguci_Broj_Sati\", \"FltSati_Porodiljsko\", \"FltSati_Bolovanje_65\", \"FltSati_Bolovanje_100\", "
                     "\"CurCena_Rada\", \"CurCena_Rada_Po_Casu\", \"Cur_Porodiljsko\", \"Cur_Bolovanje_65\", \"Cur_Bolovanje_100\", "
                     "\"Porez\", \"PIO\", \"Zdrav\", \"Zapo\", \"Doprinosi\", \"Sindikat\", \"Samodoprinos\", "
                     "\"Neto_bez_odbitaka\", \"Sum_odbitci\", \"Neto\", \"Bruto\", \"CurNajniza_osnovica\", "
                     "\"CurDodatak_za_minuli_rad\", \"IntRecKoeficijent\", \"SopsVal_cur\", \"SopsProc_flt\", "
                     "\"OsnovicaDoprinosi\", \"OsnovicaPorez\", \"KorOsn\", \"BrojSatiMaxMax\", \"dblPIOKOnst\", \"PIOPoslo\", "
                     "\"DblMereVladeOdbitak\", \"ZapoPoslo\") values "
                     "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")),
          m_due(m_firma, QStringLiteral("insert into ObracunPrimanjaNaknadeOdbitci (\"IntRecord_Stavke\", \"StrOpis\", "
                                        "\"CurIznos\", \"IntKadr_Zapo_Kred_Id\", \"StrBanka_Uplatni_Racun\", \"BlnSindikat\") "
                                        "values (?, ?, ?, 0, ?, 1)")),
          m_instalment(m_firma, QStringLiteral("insert into ObracunPrimanjaNaknadeOdbitci (\"IntRecord_Stavke\", \"StrOpis\", "
                                               "\"CurIznos\", \"IntKadr_Zapo_Kred_Id\", \"StrBanka_Sifra\", "
                                               "\"StrBanka_Uplatni_Racun\", \"StrBanka_Broj_Kredita\", \"BlnSindikat\") "
                                               "values (?, ?, ?, ?, ?, ?, ?, 0)")),
          m_loanMoved(m_firma, QStringLiteral("update Kadr_Zapo_Kred set \"Ostalo_za_naplatu_cur\" = ?, "
                                              "\"Preostali_broj_rata\" = ? where \"Record\" = ?"))
    {
        // Without constants for the month no line can be calculated, so construction fails with
        // the same message that RunBenefit gives for a missing record.
        const BenefitRunCache::Konst* k = BenefitRunCache::konstOf(&cache, m_firma, month, year);
        if (!k)
            throw BenefitRefused(kNoMonthKonstMessage, shell::NumberedMessageText(kNoMonthKonstMessage));
        // Copied out of the cache, so the lines do not depend on where the cache keeps its entry.
        m_konst = *k;
        // Comes last because it needs m_kind and m_from already set.
        readLoans(deo, delova);
    }

    // The line of the employee with these hours of the run's kind.
    void write(const QString& attendanceCode, double hours)
    {
        // The cut code is the one used from here on, for the employee, the earlier pay, the
        // unions, the loans and the stored line, so all of them speak of the same code.
        const QString code = stored(attendanceCode, 25);
        const BenefitRunCache::Employee e = BenefitRunCache::employeeOf(&m_cache, m_p, code);
        const BenefitKonst& k = m_konst.values;
        // Adds the employee's code to an arithmetic failure. The refusal leaves RunBenefit before
        // tx.commit() is reached, so one line that cannot be calculated stops the whole run.
        const auto refuse = [&](const core::ArithmeticError& err) {
            return db::Refused(QStringLiteral("Naknada zaposlenog %1 se ne moze izracunati (%2). Stavka nije upisana.")
                                   .arg(code, QString::fromUtf8(err.what())));
        };
        // the first post: the base
        BenefitBase b;
        try {
            EarlierPay avg;
            // The earlier pay costs a query per employee, so it is read only when the option asks
            // for the average; otherwise avg stays at its defaults and m_average tells
            // BenefitLineBase so.
            if (m_average)
                avg = BenefitRunCache::earlierPay(m_firma, code, m_year, m_month, m_kind);
            b = BenefitLineBase(m_kind, m_from, m_to, e.inputs, k, m_average, avg);
        } catch (const core::ArithmeticError& err) {
            throw refuse(err);
        }
        // the second: the amounts from the base as stored
        BenefitLineInput in;
        // The base passes through the types of its columns and back before it is used, so the
        // amounts follow from the figures that the line will show and not from more exact ones
        // that are lost on storing.
        in.cenaRada = Num::fromCurrency(b.cenaRada.toCurrency());
        in.moguciBrojSati = Num::fromDouble(b.moguciBrojSati.toDouble());
        in.brojSatiMaxMax = Num::fromDouble(b.brojSatiMaxMax.toDouble());
        // The order has to match m_hoursColumn and the columns at places 5 to 7 of the insert.
        // With m_hoursColumn 1 the hours go to satiBolovanje65 and the other two keep their
        // defaults.
        Num* const kindHours[] = {&in.satiPorodiljsko, &in.satiBolovanje65, &in.satiBolovanje100};
        *kindHours[m_hoursColumn] = Num::fromDouble(hours);
        BenefitAmounts a;
        try {
            // A first pass without deductions. It is needed for the net before deductions, which
            // the union dues are a percentage of.
            a = BenefitLineAmounts(m_kind, in, e.inputs, k, m_correction);
        } catch (const core::ArithmeticError& err) {
            throw refuse(err);
        }
        // its union dues of the net before deductions, its loan instalments
        const Num net = Num::fromCurrency(a.netoBezOdbitaka.toCurrency());
        // Emptied before m_unions is replaced, because its entries point at the elements of that
        // list.
        m_dues.clear();
        core::Currency dues, instalments;
        m_unions = BenefitRunCache::unionsOf(&m_cache, m_p, code);
        for (const BenefitRunCache::Union& un : std::as_const(m_unions)) {
            // With a net of 50000 and 1.5 percent the due is 50000 * 1.5 / 100 = 750.
            const Num amount = (net * un.percent / 100).round2();
            // A net or a percent that is zero or negative leaves no due, so no row is written for
            // that union.
            if (!(amount > 0))
                continue;
            m_dues.push_back({&un, amount.toCurrency()});
            // Sums the amounts as they are stored, so the total on the line agrees with its
            // deduction rows.
            dues = dues + amount.toCurrency();
        }
        m_taken.clear();
        // value() copies the list of pointers but not the loans, so changes made through l reach
        // m_loans. An employee without loans gets an empty list.
        for (Loan* l : m_loansOf.value(code)) {
            if (!(l->left > 0))
                continue;   // paid off by an earlier line of this run
            // A text that is not empty means that the loan's stored values are refused. The run
            // then stops with the loan's number before anything is worked out from them.
            if (const QString refused = LoanValuesRefusal(0, l->left, l->total, l->remaining); !refused.isEmpty())
                throw db::Refused(QStringLiteral("Kredit br. %1: %2").arg(l->number, refused));
            const Num left = Num::fromDouble(l->left);
            const Num rate = Num::fromDouble(l->rate);
            // What is left is spread evenly over the remaining instalments; with none remaining
            // the whole rest is taken, which also avoids a division by zero. The share is turned
            // into money before the rate is applied: 100 left over 4 instalments at a rate of 117
            // gives 25 and then 25 * 117 = 2925. A rate of zero leaves the share as it is.
            Num amount = Num::fromCurrency((l->remaining == 0 ? left : left / Num(l->remaining)).toCurrency());
            if (!rate.isZero())
                amount = Num::fromCurrency((amount * rate).toCurrency());
            m_taken.push_back({l, amount.toCurrency()});
            instalments = instalments + amount.toCurrency();
        }
        // the third: the amounts with the deductions (their sums as the deduction table gives them)
        if (!m_dues.empty())
            in.unionDues = Num::fromDouble(dues.toDouble());
        if (!m_taken.empty())
            in.deductions = Num::fromDouble(instalments.toDouble());
        // The amounts are worked out again only when there is something to deduct; otherwise the
        // first pass already holds the final ones. The dues stay those of the first net, so the
        // calculation does not chase its own result.
        if (!m_dues.empty() || !m_taken.empty()) {
            try {
                a = BenefitLineAmounts(m_kind, in, e.inputs, k, m_correction);
            } catch (const core::ArithmeticError& err) {
                throw refuse(err);
            }
        }
        // The line goes in before its deductions because they refer to its record number, which is
        // read right away, before another insert can follow.
        writeLine(code, hours, e, b, a);
        const qint64 rec = m_line.lastInsertRowId();
        for (const auto& [un, amount] : m_dues) {
            m_due.integer(1, rec);
            m_due.text(2, un->name);
            m_due.money(3, amount, QStringLiteral("Iznos"));
            // The statement is run again for the next due, so its fourth parameter is set in both
            // cases; a union without an account stores an empty value.
            if (un->account.isEmpty())
                m_due.null(4);
            else
                m_due.text(4, un->account);
            m_due.run();
        }
        for (const auto& [l, amount] : m_taken) {
            m_instalment.integer(1, rec);
            // The instalment's number comes from the count before this one is taken, so the text
            // has to be built before l->remaining changes below. A loan of 12 instalments with 9
            // remaining gives 12 - 9 + 1, "Rata: 4 od 12".
            m_instalment.fieldText(2, BenefitRunCache::bankName(&m_cache, m_p, l->bank) + QStringLiteral(" (kredit br. ") +
                                          l->number + QStringLiteral(") - Rata: ") +
                                          QString::number(l->total - l->remaining + 1) + QStringLiteral(" od ") +
                                          QString::number(l->total),
                                      255);
            m_instalment.money(3, amount, QStringLiteral("Iznos"));
            m_instalment.integer(4, l->record);
            m_instalment.fieldText(5, l->bank, 20);
            m_instalment.fieldText(6, l->account, 50);
            m_instalment.fieldText(7, l->number, 50);
            m_instalment.run();
            // the instalment taken from the loan, as the deduction's write takes it (ChangeLoan)
            const LoanBalance moved = ChangedLoan({core::Currency::fromDouble(l->left), l->remaining},
                                                  core::Currency::fromDouble(l->rate), amount, core::Currency(), true, -1);
            // The loan in memory moves together with its row, because the loans are read once: a
            // later line that takes from the same loan has to start from the new balance.
            l->left = db::moneyToStore(moved.left, QStringLiteral("Preostalo za naplatu"));
            l->remaining = moved.instalments;
            m_loanMoved.money(1, moved.left, QStringLiteral("Preostalo za naplatu"));
            m_loanMoved.integer(2, moved.instalments);
            m_loanMoved.integer(3, l->record);
            m_loanMoved.run();
            if (TZaposleniDM* hr = ZaposleniDM())
                hr->LoansChanged();   // the loan list is read again once, when the run's transaction ends
        }
    }

private:
    // One row of Kadr_Zapo_Kred, kept as long as the NewLines object. write() changes left and
    // remaining as instalments are taken; the other values stay as read.
    struct Loan {
        qint64 record = 0, total = 0, remaining = 0;
        QString number, account, bank;
        double left = 0, rate = 0;   // as stored
    };

    // The loans the run's lines take instalments of (as each line's post
    // selects them: of the kind's source, due by the run's start, in the
    // run's part of the month), in their order, read once.
    void readLoans(int deo, int delova)
    {
        // A text that names no known kind is treated as maternity here, the same fallback that
        // RunBenefit uses to choose the attendance.
        db::Params p{{QStringLiteral("od"), m_from},
                     {QStringLiteral("src"), BenefitLoanSource(m_kind.value_or(BenefitKind::Maternity))}};
        QString part;
        // A month run in one piece takes loans whatever their part. Otherwise the run takes those
        // of its own part and those marked for both: part 1 of 2 reads "prvi" and "oba dela". The
        // parameter is added together with the condition that names it.
        if (delova != 1) {
            part = QStringLiteral(" and (k.\"Deo_zarade\" = :deo or k.\"Deo_zarade\" = 'oba dela')");
            p.insert(QStringLiteral("deo"), deo == 1 ? u("prvi") : u("drugi (konacni)"));
        }
        // Loans already paid off stay out, and the order by record decides in which order an
        // employee's instalments are taken and written.
        m_firma.forEachRow(
            QStringLiteral("select k.\"Record\", k.\"Broj_kredita_str\", k.\"Ukupan_broj_rata_int\", k.\"Preostali_broj_rata\", "
                           "k.\"Ostalo_za_naplatu_cur\", k.\"Uplatni_racun_kred_str\", k.\"Banka_Sifra_str\", "
                           "k.\"Trenutni_kurs_cur\", k.\"Zaposleni_Sifra\" from Kadr_Zapo_Kred k where "
                           "k.\"Ostalo_za_naplatu_cur\" > 0 and k.\"Od_datuma_dat\" <= :od and k.\"Obracun_iz\" = :src%1 "
                           "order by k.\"Record\"")
                .arg(part),
            p, [this](const db::Row& r) {
                Loan& l = m_loans.emplace_back();
                // The values are taken by position, so the select list above and these indexes
                // have to be changed together.
                l.record = r.value(0).toLongLong();
                l.number = r.value(1).toString();
                l.total = r.value(2).toLongLong();
                l.remaining = r.value(3).toLongLong();
                l.left = r.value(4).toDouble();
                l.account = r.value(5).toString();
                l.bank = r.value(6).toString();
                l.rate = r.value(7).toDouble();
                m_owners.push_back(r.value(8).toString());
            });
        // The pointers are taken after the last row has been read, since a growing vector may move
        // its elements. For the same reason nothing may be added to m_loans later on.
        for (size_t i = 0; i < m_loans.size(); ++i)
            m_loansOf[m_owners[i]].push_back(&m_loans[i]);
    }

    void writeLine(const QString& code, double hours, const BenefitRunCache::Employee& e, const BenefitBase& b,
                   const BenefitAmounts& a)
    {
        // Parameters are set by their place in the column list of m_line. A column added to or
        // moved in that insert means shifting the places here as well.
        db::RowWriter& w = m_line;
        w.fieldText(1, e.rj, 25);
        w.integer(2, m_header);
        w.fieldText(3, code, 25);
        w.number(4, b.moguciBrojSati.toDouble(), QStringLiteral("Moguci broj sati"));
        // the hours in the kind's column (FltSati_Porodiljsko, _Bolovanje_65, _Bolovanje_100), the others empty
        const QString hourCaptions[] = {QStringLiteral("Sati porodiljskog odsustva"), QStringLiteral("Sati bolovanja"),
                                        QStringLiteral("Sati bolovanja 100%")};
        // With m_hoursColumn 2 the hours go to place 7, while 5 and 6 are set to no value rather
        // than to zero.
        for (int c = 0; c < 3; ++c) {
            if (c == m_hoursColumn)
                w.number(5 + c, hours, hourCaptions[c]);
            else
                w.null(5 + c);
        }
        // The last place filled so far; it is raised before each use. The 18 money values
        // therefore take places 8 to 25, in the order of the array.
        int place = 7;
        const std::pair<const Num*, QString> money[] = {
            {&b.cenaRada, QStringLiteral("Cena rada")},
            {&a.cenaRadaPoCasu, QStringLiteral("Cena rada po casu")},
            {&a.porodiljsko, QStringLiteral("Porodiljsko")},
            {&a.bolovanje65, QStringLiteral("Bolovanje")},
            {&a.bolovanje100, QStringLiteral("Bolovanje 100%")},
            {&a.porez, QStringLiteral("Porez")},
            {&a.pio, QStringLiteral("PIO")},
            {&a.zdrav, QStringLiteral("Zdravstvo")},
            {&a.zapo, QStringLiteral("Zaposljavanje")},
            {&a.doprinosi, QStringLiteral("Doprinosi")},
            {&a.sindikat, QStringLiteral("Sindikat")},
            {&a.samodoprinos, QStringLiteral("Samodoprinos")},
            {&a.netoBezOdbitaka, QStringLiteral("Neto bez odbitaka")},
            {&a.sumOdbitci, QStringLiteral("Odbici")},
            {&a.neto, QStringLiteral("Neto")},
            {&a.bruto, QStringLiteral("Bruto")},
            {&b.najnizaOsnovica, QStringLiteral("Najniza osnovica")},
            {&a.minuliRad, QStringLiteral("Minuli rad")},
        };
        for (const auto& [v, caption] : money)
            w.money(++place, v->toCurrency(), caption);
        // The constants record made for this run by duplicateKonst, not the month's own.
        // RunBenefit sets it before the first line is written.
        w.integer(++place, m_dm.BenefitKonstRecord);
        w.null(++place);   // SopsVal_cur: no own-source supplement in a new line
        // These go into number columns and not money ones, at places 28 to 33. The last is the PIO
        // rate of the month's constants, so it is the same on each line of the run.
        const std::pair<const Num*, QString> numbers[] = {
            {&a.sopsProc, QStringLiteral("Sopstveni izvori %")},
            {&a.osnovicaDoprinosi, QStringLiteral("Osnovica doprinosa")},
            {&a.osnovicaPorez, QStringLiteral("Osnovica poreza")},
            {&a.korOsn, QStringLiteral("Korekcija osnovice")},
            {&b.brojSatiMaxMax, QStringLiteral("Broj sati punog radnog vremena")},
            {&m_konst.values.pio, QStringLiteral("Stopa PIO")},
        };
        for (const auto& [v, caption] : numbers)
            w.number(++place, v->toDouble(), caption);
        // Places 34 to 36, the end of the column list.
        const std::pair<const Num*, QString> employer[] = {
            {&a.pioPoslo, QStringLiteral("PIO poslodavca")}, {&a.mereVlade, QStringLiteral("Mere Vlade")}, {&a.zapoPoslo, QStringLiteral("Zaposljavanje poslodavca")}};
        for (const auto& [v, caption] : employer)
            w.money(++place, v->toCurrency(), caption);
        w.run();
    }

    TBenefitDM& m_dm;
    // Members are initialised in the order of their declaration: m_firma and the two options are
    // taken from m_p, and the writers need m_firma, so this order has to stay.
    TPodaciF& m_p;
    db::Database& m_firma;
    TBenefitDM::RunCache& m_cache;
    const qint64 m_header;
    // Empty when the run's text is no known kind. The calculations get it as it is; the choice of
    // loans falls back to maternity.
    const std::optional<BenefitKind> m_kind;
    const int m_year, m_month;
    const QDate m_from, m_to;
    const bool m_average, m_correction;
    const int m_hoursColumn;
    BenefitRunCache::Konst m_konst;
    // Set up once with their statements and run for row after row, instead of being built again
    // for each line.
    db::RowWriter m_line, m_due, m_instalment, m_loanMoved;
    std::vector<Loan> m_loans;
    // Runs parallel to m_loans, with the owner of loan i at index i; it serves to build m_loansOf.
    std::vector<QString> m_owners;
    QHash<QString, std::vector<Loan*>> m_loansOf;
    QList<BenefitRunCache::Union> m_unions;   // the current line's
    std::vector<std::pair<const BenefitRunCache::Union*, core::Currency>> m_dues;
    // Like m_dues, it holds the current line's deductions between the calculation and the writing,
    // as pointers to loans owned by m_loans.
    std::vector<std::pair<Loan*, core::Currency>> m_taken;
};

} // namespace

// Adds and posts the header row and leaves the table on it, which RunBenefit relies on when it
// reads the new record number. The part and the number of parts come from the period through
// BenefitRunParts, so they agree with those that choose the loans.
void AppendBenefitRunHeader(db::Table& glava, const BenefitRunParams& prm, int year)
{
    const auto [deo, delova] = BenefitRunParts(prm.start, prm.end);
    glava.append();
    glava[QStringLiteral("IntGodina")].setAsInteger(year);
    glava[QStringLiteral("IntMesec")].setAsInteger(prm.month);
    // A run without a payment date leaves the field unset.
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
}

// Refuses what it can before anything is attached or locked, then writes header, constants copy,
// lines and requests in one transaction. It returns the header's record, the count of lines and
// the two request numbers. An exception at any step skips the commit.
BenefitRunResult RunBenefit(const BenefitRunParams& prm, const std::function<void(int, int)>& progress)
{
    TBenefitDM& dm = module();
    TPodaciF& p = dm.podaci();
    db::Database& firma = *p.Firma;
    const int year = activeYear(p);
    // The end is exclusive, so a start equal to the end is an empty period and is refused as well.
    if (!prm.start.isValid() || !prm.end.isValid() || prm.end <= prm.start)
        throw BenefitRefused(0, QStringLiteral("Pocetak perioda mora biti datum pre kraja perioda.\nOperacija nije izvrsena!"));
    // May stay empty for an unknown text; the run then goes on with the attendance and the hours
    // column of maternity.
    const std::optional<BenefitKind> kind = BenefitKindOf(prm.kindText);
    if (!BenefitMonthKonstRecord(firma, prm.month, year))
        refuse(kNoMonthKonstMessage);
    if (overlapping(firma, prm, year))
        refuse(2082);
    // Tested here because duplicateKonst is called in the middle of the transaction, where its
    // absence would be noticed too late.
    BenefitPayrollServices* services = BenefitServices();
    if (!services || !services->duplicateKonst)
        throw db::Refused(QStringLiteral("Modul obracuna zarada nije otvoren."));

    db::Table& glava = *dm.tabObracunNaknadaGlavna;
    db::Table& stavke = *dm.tabObracunNaknadaStavke;
    for (db::Dataset* ds : {static_cast<db::Dataset*>(&glava), static_cast<db::Dataset*>(&stavke),
                            static_cast<db::Dataset*>(dm.tabObracunNaknadaOdb)})
        ensureOpen(*ds);
    // Declared outside the transaction's block, so the year database is attached before the
    // transaction begins and let go after it has ended.
    YearAttached attached(dm);
    // Belongs to this run alone, so changes made between runs are seen. The module gets its
    // address, and attached takes it back at the end.
    TBenefitDM::RunCache cache;
    dm.runCache = &cache;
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
        AppendBenefitRunHeader(glava, prm, year);
        // Read while the table still stands on the new row; the lines, the requests and the final
        // locate need it.
        result.header = glava[QStringLiteral("Record")].asInteger();
        dm.BenefitKonstRecord = services->duplicateKonst(*konst);

        // the attendance of the run's kind wholly inside the period, summed per employee
        const QString attendance = BenefitAttendanceKind(kind.value_or(BenefitKind::Maternity));
        // Shared by the two attendance queries, whose conditions have to stay alike so that the
        // rows tested are the rows summed. The test allows 24 hours per day between start and end:
        // a row from the 1st to the 4th holds at most 24 * 3 = 72, and one with 80 stops the run.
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
        // A row that crosses a bound of the period is left out whole, not shared out: one from the
        // 10th to the 20th is not in a run that ends on the 16th. One kind is selected, so the
        // grouping gives one row per employee code.
        const QList<db::Row> hours = firma.select(
            QStringLiteral("select \"Sifra Zaposlenog\", sum(\"Broj radnih sati U\") from %1 where \"Mesec\" = :m and "
                           "\"Pocetak\" >= :od and \"Kraj\" <= :do and \"Vrsta\" = :v group by \"Sifra Zaposlenog\", "
                           "\"Vrsta\" order by \"Sifra Zaposlenog\"")
                .arg(table("Prisustvo")),
            period);
        // SickOver30Full takes column 2, another known kind except maternity column 1, and
        // maternity or an unknown kind column 0.
        const int column = kind == BenefitKind::SickOver30Full ? 2 : kind && kind != BenefitKind::Maternity ? 1 : 0;
        {
            // each line as its posts would store it, its deductions and loans with it
            NewLines lines(dm, cache, result.header, glava[QStringLiteral("StrVrsta")].value().toString(), year, prm.month,
                           prm.start, prm.end, deo, delova, column);
            int done = 0;
            const int total = int(hours.size());
            for (const db::Row& h : hours) {
                ++done;
                const QString code = h.value(0).toString();
                // A group without an employee code gets no line. It still counts in done, so the
                // progress reaches total, but not in result.lines.
                if (!code.isEmpty()) {
                    lines.write(code, h.value(1).toDouble());
                    ++result.lines;
                }
                if (progress)
                    progress(done, total);
            }
        }
        // the commitment and the payment request of the run
        shell::RequestSource source;
        // Ties the requests to the run: refId is the header's record, and the subtype is the
        // kind's number, which DeleteBenefitRun works out again from StrVrsta.
        source.moduleType = 5;
        source.moduleSubType = BenefitKindNumber(prm.kindText);
        source.refId = result.header;
        source.year = year;
        source.month = prm.month;
        source.part = deo;
        source.parts = delova;
        // Called inside the transaction, so one commit covers the firm's rows and the requests in
        // the year database.
        const shell::RequestIds ids = shell::AddRequests(firma, source, kAlias);
        result.commitmentId = ids.commitment;
        result.paymentId = ids.payment;
        tx.commit();
    }
    // the new run shown: the headers read again, the cursor on the new one, its lines and employees read once
    glava.refresh();
    if (glava[QStringLiteral("Record")].asInteger() != result.header)
        glava.locate(QStringLiteral("Record"), result.header);
    return result;
}

namespace {

// Returns quietly when the run may be deleted and throws otherwise: the header is gone, BlnVirmani
// is set, or a voucher draft exists for one of its two references. It is called with the year
// attached and without it.
void checkDeletable(TBenefitDM& dm, qint64 header)
{
    const QList<db::Row> r = dm.podaci().Firma->select(
        QStringLiteral("select \"BlnVirmani\", \"RecTem\", \"RecTemIsp\" from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r"),
        {{QStringLiteral("r"), header}});
    if (r.isEmpty())
        throw BenefitRefused(0, QStringLiteral("Obracun je u medjuvremenu obrisan."));
    if (r[0].value(0).toBool())
        refuse(2066);
    // A reference that is empty in the row is passed on as 0.
    if (dm.VoucherDraftExists(r[0].value(1).toLongLong()) || dm.VoucherDraftExists(r[0].value(2).toLongLong()))
        refuse(2064);
}

} // namespace

// Gives the same answer as the delete, without changing anything. It holds for the moment of the
// call, so DeleteBenefitRun tests again.
void CheckBenefitRunDeletable(qint64 header)
{
    checkDeletable(module(), header);
}

// The first check refuses before the year database is attached; the second decides, because a
// draft or another delete may have come in between.
void DeleteBenefitRun(qint64 header, const std::function<void(int, int)>& progress)
{
    TBenefitDM& dm = module();
    db::Database& firma = *dm.podaci().Firma;
    checkDeletable(dm, header);
    YearAttached attached(dm);
    {
        db::Transaction tx(firma);
        checkDeletable(dm, header);   // again under the write lock
        // The kind has to be read while the header still exists, since the details are deleted by
        // its number.
        const QString kindText =
            firma.scalar(QStringLiteral("select \"StrVrsta\" from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r"),
                         {{QStringLiteral("r"), header}})
                .toString();
        // Details go before the header they belong to, in the same transaction, so a failure in
        // either step leaves the commit unreached.
        dm.DeleteHeaderDetails(header, BenefitKindNumber(kindText), progress);
        firma.exec(QStringLiteral("delete from ObracunPrimanjaNaknadeGlavna where \"Record\" = :r"), {{QStringLiteral("r"), header}});
        tx.commit();
    }
    // After the commit the datasets that are open are read again, the header first; closed ones
    // stay closed.
    for (db::Dataset* ds : {static_cast<db::Dataset*>(dm.tabObracunNaknadaGlavna),
                            static_cast<db::Dataset*>(dm.tabObracunNaknadaStavke),
                            static_cast<db::Dataset*>(dm.tabObracunNaknadaOdb)})
        if (ds->active())
            ds->refresh();
}

} // namespace hr
