// The payroll run's payment orders, kinds A to J: each kind one grouped
// statement over the run's rows (the code-list names and accounts read in the
// same statement), its batch and its orders, all in one write of the year
// with the firm's payroll rows attached, so that the run's mark and its
// orders are stored together or not at all.
#include "payments/PayrollOrders.h"

#include "payments/OrderWriter.h"
#include "payments/PaymentReference.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

namespace payments {

namespace {

using core::Currency;
using S = SourcesAttached;

// Stored as Vrsta in each batch and matched again by DeletePayrollPaymentOrders. With another
// text, batches already stored would no longer be found for deletion.
const QString kVrsta = QStringLiteral("stalno zaposleni");
const QString kPartner = QStringLiteral("partner");
const QString kTaxRecipient = QStringLiteral("Jedinstveni racun za uplatu poreza i doprinosa");

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// Binds the three names that runRows() writes into a statement; the two belong together.
db::Params runParams(const PayrollRunKey& run)
{
    return {{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}, {QStringLiteral("d"), run.part}};
}

// The run's rows: the month, year and part.
QString runRows(const char* alias)
{
    // The one argument fills all three places of %1. An UPDATE without an alias passes the table's
    // own name instead.
    return QStringLiteral("%1.\"Mesec\" = :m AND %1.\"Godina\" = :g AND %1.\"Deo\" = :d").arg(QLatin1String(alias));
}

// Own-source share of an amount in whole dinars, the fraction dropped.
QString ownShare(const QString& amount)
{
    // "7a" is a percentage on top of the budget part, hence the division by 100 + 7a: with 7a =
    // 25, an amount of 999 gives 999 * 25 / 125 = 199.8, cut to 199. With 7a = 0 the own share is
    // 0. The payroll row that holds 7a must be aliased g.
    return QStringLiteral("CAST(%1 * g.\"7a\" / (100 + g.\"7a\") AS INTEGER)").arg(amount);
}

// What the kinds A to J share while one run is generated. It holds references to the database, run
// and choice, so these must outlive it. GeneratePayrollPaymentOrders fills it by position, so the
// order of the members matters.
struct Context {
    db::Database& y;
    const PayrollRunKey& run;
    const PayrollOrderChoice& choice;
    FirmRecord firm;
    QString konto1, konto19, konto21, place;
    QString taxAccount;
    QList<qint64> batches;   // made by this run

    // A null date stands for "leave blank". Batches and orders both take their date from here, so
    // they agree.
    QDate date() const { return choice.leaveBlank ? QDate() : choice.date; }
    // The financing source is the part that tells own funds ("04") from the budget ("01"). The
    // codes are not checked here: MakeReferenceNumber only cuts the economic code to six
    // characters.
    QString reference(const QString& economic, bool own) const
    {
        return MakeReferenceNumber(firm.orgKlas, economic, choice.subEconomic,
                                   own ? QStringLiteral("04") : QStringLiteral("01"), firm.funkcKlas);
    }
    // Month 3 of 2020, part 1, gives "3, 2020, deo: 1." with ", " between and "3. 2020, deo: 1."
    // with ". ".
    QString periodText(const char* between) const
    {
        return QStringLiteral("%1%2%3, deo: %4.").arg(run.month).arg(QLatin1String(between)).arg(run.year).arg(run.part);
    }
    // Stores the batch at once, before it is known whether orders will follow, and notes its
    // record number. The clean-up at the end of the run looks only at the noted numbers, so a
    // batch inserted by another way would stay even when empty.
    qint64 batch(const QString& podvrsta, const QString& svrha, bool own)
    {
        Batch b;
        b.vrsta = kVrsta;
        b.podvrsta = podvrsta;
        b.svrhaPlacanja = svrha;
        b.period = run.period();
        b.duznik = firm.naziv;
        b.racunDuznik = own ? choice.ownAccount : choice.budgetAccount;
        b.datum = date();
        b.mesto = PlaceAndDate(firm.mesto, b.datum);
        const qint64 rec = InsertBatch(y, b);
        batches << rec;
        return rec;
    }
    // Takes a copy and fills in the fields common to all kinds. The recipient must be set before
    // the call, since primalacNaziv is copied from it.
    void order(qint64 batch, Order o)
    {
        o.datum = date();
        o.primalacNaziv = o.primalac;
        o.primalacMesto = place;
        InsertOrder(y, batch, o);
    }
};

// Kinds A and B: net pay per bank, made only when the run has rows.
void netPerBank(Context& c, bool own)
{
    const PayrollRunKey& run = c.run;
    QString factor, rows;
    db::Params params{{QStringLiteral("m"), run.month}, {QStringLiteral("g"), run.year}};
    // Reads the rows of the whole month, whatever their part. Where Int1DeoAkontacija is 1 the
    // factor is 2 * 1 - 1 = 1, where it is 0 the factor is -1, so 500 on a row with 1 and 200 on a
    // row with 0 leave 300 for the bank.
    if (run.part == 2 && run.st == QLatin1String("2")) {
        factor = QStringLiteral("(2 * s.\"Int1DeoAkontacija\" - 1)");
        rows = QStringLiteral("s.\"Mesec\" = :m AND s.\"Godina\" = :g");
    } else if (run.st == QLatin1String("1")) {
        // Again the whole month, but rows where Int1DeoAkontacija is 0 are multiplied by 0 and add
        // nothing.
        factor = QStringLiteral("s.\"Int1DeoAkontacija\"");
        rows = QStringLiteral("s.\"Mesec\" = :m AND s.\"Godina\" = :g");
    } else {
        factor = QStringLiteral("(s.\"Int1DeoAkontacija\" + 1)");
        rows = runRows("s");
        // Only this branch filters on the part, so only here is :d bound; the other two statements
        // have no such name.
        params = runParams(run);
    }
    const QString column = own ? QStringLiteral("Sopst_Neto_cur") : QStringLiteral("Budzet_Neto_cur");
    // The inner select sums per bank first, and the bank's name and account are then read for each
    // finished group. Pay rows count only if the employee is found in Zaposleni with the status
    // 'stalno zaposlen'. Result columns: 0 amount, 1 bank code, 2 name, 3 account.
    const QList<db::Row> banks = c.y.select(
        QStringLiteral("SELECT t.iznos, t.banka, %1, %2 FROM (SELECT money_sum(s.\"%3\" * %4) AS iznos, "
                       "z.\"Sifra banke\" AS banka FROM %5 s, %6 z WHERE s.\"Sif zaposlenog\" = z.\"Sifra\" AND "
                       "z.\"Status\" = 'stalno zaposlen' AND %7 GROUP BY z.\"Sifra banke\") t ORDER BY t.banka")
            .arg(CodeListColumn("Banke", "Naziv", QStringLiteral("t.banka")), CodeListColumn("Banke", "Racun1", QStringLiteral("t.banka")),
                 column, factor, S::firm("ObraunStal"), S::firm("Zaposleni"), rows),
        params);
    // Leaves before the batch is made. The other kinds make theirs regardless and leave an empty
    // one to the clean-up.
    if (banks.isEmpty())
        return;
    const qint64 b = c.batch(own ? QStringLiteral("(zarada) po bankama - sopstveni izvori")
                                 : QStringLiteral("(zarada) po bankama - budzet"),
                             QStringLiteral("Uplata plata po bankama"), own);
    for (const db::Row& r : banks) {
        Order o;
        o.svrha = QStringLiteral("Uplata plata po bankama za period: ") + c.periodText(", ");
        o.iznos = StoredAmount(r.value(0));
        o.sifPartnera = r.value(1).toString();
        o.tabela = QStringLiteral("sifrarnici");
        o.filter = QStringLiteral("Banke");
        o.racun = r.value(3).toString();
        o.primalac = quoted(r.value(2).toString());
        o.svrhaPlacanja = QStringLiteral("240");
        o.modelZaduz = QStringLiteral("97");
        o.pozivZaduz = c.reference(c.konto1, own);
        o.modelOdobr = QStringLiteral("97");
        o.pozivOdobr = c.choice.creditReference;
        c.order(b, o);
    }
}

// Kinds C and H: the six tax and contribution orders of the run.
void taxes(Context& c, bool own)
{
    // Each pair is the budget column, then the own-source column. The six places run in step with
    // texts and economic below: tax and three employee contributions, then two employer ones. The
    // Zdrav columns stand twice because the employee's and the employer's health contribution are
    // paid in the same amount.
    const char* cols[6][2] = {{"Budzet_Porez_cur", "Sopst_Porez_cur"}, {"PIO_B", "PIO_SO"},
                              {"Zapo_B", "Zapo_SO"},                   {"Zdrav_B", "Zdrav_SO"},
                              {"DblPIO_BPosl", "DblPIO_SPosl"},        {"Zdrav_B", "Zdrav_SO"}};
    QStringList sums;
    for (const auto& col : cols)
        sums << QStringLiteral("money_sum(s.\"%1\")").arg(QLatin1String(col[own ? 1 : 0]));
    // A sum without GROUP BY gives one row even when no payroll row matches, so there is a row to
    // take.
    const db::Row sum = c.y.select(QStringLiteral("SELECT %1 FROM %2 s WHERE %3")
                                       .arg(sums.join(QStringLiteral(", ")), S::firm("ObraunStal"), runRows("s")),
                                   runParams(c.run))
                            .value(0);
    const qint64 b = c.batch(own ? QStringLiteral("(zarada) porezi i doprinosi - sopstveni izvori")
                                 : QStringLiteral("(zarada) porezi i doprinosi - budzet"),
                             own ? QStringLiteral("Uplata poreza - sopstveni izvori")
                                 : QStringLiteral("Uplata poreza i doprinosa - budzet"),
                             own);
    const QString texts[6] = {
        QStringLiteral("Uplata poreza za period: "),
        QStringLiteral("Uplata doprinosa za PIO (zaposleni) za period: "),
        own ? QStringLiteral("Uplata  doprinosa za nezaposlene (zaposleni)  za period: ")
            : QStringLiteral("Uplata doprinosa za nezaposlene (zaposleni) za period: "),
        own ? QStringLiteral("Uplata  doprinosa za zdravstvo (zaposleni)  za period: ")
            : QStringLiteral("Uplata doprinosa za zdravstvo (zaposleni) za period: "),
        own ? QStringLiteral("Uplata doprinosa za PIO (poslodavac) za period: ")
            : QStringLiteral("Uplata doprinosa an PIO (poslodavac) za period: "),
        QStringLiteral("Uplata doprinosa za zdravstvo (poslodavac) za period: ")};
    // All six orders go to the same recipient and account; the debit reference sets them apart by
    // economic code, Konto1 for the first four, Konto19 and Konto21 for the employer's two.
    const QString economic[6] = {c.konto1, c.konto1, c.konto1, c.konto1, c.konto19, c.konto21};
    for (int i = 0; i < 6; ++i) {
        Order o;
        o.svrha = texts[i] + c.periodText(". ");
        // Zero sums are written as orders too and removed by the clean-up in
        // GeneratePayrollPaymentOrders.
        o.iznos = StoredAmount(sum.value(i));
        o.sifPartnera = kPartner;
        o.racun = c.taxAccount;
        o.primalac = kTaxRecipient;
        o.svrhaPlacanja = QStringLiteral("254");
        o.modelZaduz = QStringLiteral("97");
        o.pozivZaduz = c.reference(economic[i], own);
        o.modelOdobr = QStringLiteral("97");
        o.pozivOdobr = c.choice.creditReference;
        c.order(b, o);
    }
}

// Kinds D and I: union dues per union, split between the sources.
void unionDues(Context& c, bool own)
{
    const QString share = ownShare(QStringLiteral("s.\"Iznos\""));
    // The budget part is what remains after the own share, not a second rounding, so the two add
    // up to the deduction: 999 at 7a = 25 splits into 199 and 800. The cut is made per row before
    // summing, so two such rows give 398 own, not 399.
    const QString amount = own ? share : QStringLiteral("s.\"Iznos\" - ") + share;
    // The own-source grouping also separates by Banka_Broj_kredita, so one union can get several
    // own-source orders where the budget has one.
    const QString groups = own ? QStringLiteral("s.\"Opis\", s.\"Banka_Uplatni_Racun_str\", s.\"Sindikat_Sifra_str\", "
                                                "s.\"Banka_Broj_kredita\"")
                               : QStringLiteral("s.\"Opis\", s.\"Banka_Uplatni_Racun_str\", s.\"Sindikat_Sifra_str\"");
    // The deduction row holds neither the run nor the 7a rate. Both come from its payroll row,
    // joined as g through RecGla, which is also the alias that ownShare() expects.
    const QList<db::Row> rows = c.y.select(
        QStringLiteral("SELECT t.iznos, t.opis, t.racun, %1 FROM (SELECT money_sum(%2) AS iznos, s.\"Opis\" AS opis, "
                       "s.\"Banka_Uplatni_Racun_str\" AS racun, s.\"Sindikat_Sifra_str\" AS sindikat FROM %3 s, %4 g "
                       "WHERE s.\"Sindikat\" = 1 AND s.\"RecGla\" = g.\"Record\" AND %5 GROUP BY %6) t "
                       "ORDER BY t.opis, t.racun, t.sindikat")
            .arg(CodeListColumn("Sindikati", "Racun2", QStringLiteral("t.sindikat")), amount, S::firm("ObraunStalOdb"),
                 S::firm("ObraunStal"), runRows("g"), groups),
        runParams(c.run));
    const qint64 b = c.batch(own ? QStringLiteral("(zarada) sindikat - sopstveni izvori")
                                 : QStringLiteral("(zarada) sindikat - budzet"),
                             own ? QStringLiteral("Uplata za sindikat - sopstveni prihodi")
                                 : QStringLiteral("Uplata za sindikat - budzet"),
                             own);
    for (const db::Row& r : rows) {
        Order o;
        o.svrha = QStringLiteral("Uplata sindikalnih clanarina");
        o.iznos = StoredAmount(r.value(0));
        o.svrhaPlacanja = QStringLiteral("241");
        o.primalac = r.value(1).toString();
        o.racun = r.value(2).toString();
        // Column 3 is the union's Racun2, used here as the credit reference; the account paid to
        // comes from the deduction row itself.
        o.pozivOdobr = r.value(3).toString();
        o.modelZaduz = own ? QStringLiteral("97") : QString();
        o.pozivZaduz = c.reference(c.konto1, own);
        c.order(b, o);
    }
}

// Kinds E and J: the local-community levy per community.
void levy(Context& c, bool own)
{
    // Here the payroll row is aliased s and there is no g in the statement, so the rate's alias in
    // the text of ownShare() has to be changed or the SQL would not run.
    const QString share = ownShare(QStringLiteral("s.\"Samodoprinos\"")).replace(QStringLiteral("g.\"7a\""),
                                                                                 QStringLiteral("s.\"7a\""));
    // As with the union dues, the budget takes the remainder, so both parts together make up the
    // whole levy.
    const QString amount = own ? share : QStringLiteral("s.\"Samodoprinos\" - ") + share;
    const QList<db::Row> rows = c.y.select(
        QStringLiteral("SELECT t.iznos, %1, %2, %3 FROM (SELECT money_sum(%4) AS iznos, z.\"Sifra mesne zajednice\" AS mz "
                       "FROM %5 s, %6 z WHERE s.\"Sif zaposlenog\" = z.\"Sifra\" AND z.\"Status\" = 'stalno zaposlen' "
                       "AND %7 GROUP BY z.\"Sifra mesne zajednice\") t ORDER BY t.mz")
            .arg(CodeListColumn("Mesne zajednice", "Naziv", QStringLiteral("t.mz")),
                 CodeListColumn("Mesne zajednice", "Racun1", QStringLiteral("t.mz")),
                 CodeListColumn("Mesne zajednice", "Racun2", QStringLiteral("t.mz")), amount, S::firm("ObraunStal"),
                 S::firm("Zaposleni"), runRows("s")),
        runParams(c.run));
    const qint64 b = c.batch(own ? QStringLiteral("(zarada) samodopirnos za mz - sopstveni izvori")
                                 : QStringLiteral("(zarada) samodopirnos za mz - budzet"),
                             own ? QStringLiteral("Samodoprinos za mesnu zajednicu - sopstveni izvori")
                                 : QStringLiteral("Samodoprinos za mesnu zajednicu - budzet"),
                             own);
    // Column 1 is the community's name, 2 its Racun1, the account paid to, and 3 its Racun2, which
    // goes into the credit reference.
    for (const db::Row& r : rows) {
        Order o;
        o.svrha = QStringLiteral("Uplata samodoprinosa za mesnu zajednicu za period: ") + c.periodText(". ");
        o.iznos = StoredAmount(r.value(0));
        o.sifPartnera = kPartner;
        o.racun = r.value(2).toString();
        o.pozivOdobr = r.value(3).toString();
        o.primalac = QStringLiteral("Samodoprinos za mesnu zajenicu ") + quoted(r.value(1).toString());
        o.svrhaPlacanja = QStringLiteral("241");
        o.modelZaduz = QStringLiteral("97");
        o.modelOdobr = QStringLiteral("97");
        o.pozivZaduz = c.reference(c.konto1, own);
        c.order(b, o);
    }
}

// Kinds F and G: loans (neither union dues nor government measures, a mark
// never set counting as not set) and the deductions under government measures.
void deductions(Context& c, bool measures)
{
    // "= 0" would miss a mark that is NULL; IS NOT TRUE takes both 0 and NULL.
    const QString which = measures ? QStringLiteral("s.\"BlnMereVlade\" = 1")
                                   : QStringLiteral("s.\"Sindikat\" IS NOT TRUE AND s.\"BlnMereVlade\" IS NOT TRUE");
    // One order per bank, account and loan number: deductions that agree in all three are summed.
    // The run is tested by IN on the payroll records, so a deduction counts once.
    const QList<db::Row> rows = c.y.select(
        QStringLiteral("SELECT t.iznos, t.racun, t.kredit, %1 FROM (SELECT money_sum(s.\"Iznos\") AS iznos, "
                       "s.\"Banka_Sifra_str\" AS banka, s.\"Banka_Uplatni_Racun_str\" AS racun, s.\"Banka_Broj_kredita\" "
                       "AS kredit FROM %2 s WHERE %3 AND s.\"RecGla\" IN (SELECT g.\"Record\" FROM %4 g WHERE %5) "
                       "GROUP BY s.\"Banka_Sifra_str\", s.\"Banka_Uplatni_Racun_str\", s.\"Banka_Broj_kredita\") t "
                       "ORDER BY t.banka, t.racun, t.kredit")
            .arg(CodeListColumn("Banke", "Naziv", QStringLiteral("t.banka")), S::firm("ObraunStalOdb"), which,
                 S::firm("ObraunStal"), runRows("g")),
        runParams(c.run));
    // Neither kind is split by source: both use the budget account and, below, the budget
    // reference.
    const qint64 b = measures ? c.batch(QStringLiteral("Mere Vlade"), QStringLiteral("Odbitci"), false)
                              : c.batch(QStringLiteral("krediti"), QStringLiteral("Odbitci"), false);
    for (const db::Row& r : rows) {
        Order o;
        o.iznos = StoredAmount(r.value(0));
        o.racun = r.value(1).toString();
        o.pozivOdobr = r.value(2).toString();
        o.svrhaPlacanja = measures ? QStringLiteral("253") : QStringLiteral("241");
        o.modelZaduz = QStringLiteral("97");
        o.pozivZaduz = c.reference(c.konto1, false);
        // For measures the recipient is one fixed name and the bank name in column 3 goes unused;
        // a loan is paid to the bank by its name.
        if (measures) {
            o.svrha = QStringLiteral("Mere vlade - umanjenje neto prihoda");
            o.primalac = MeasuresRecipient();
            o.modelOdobr = QStringLiteral("97");
        } else {
            o.svrha = QStringLiteral("Uplata kredita");
            o.primalac = r.value(3).toString();
        }
        c.order(b, o);
    }
}

// One marked row is enough for the whole run to count as done. The table name is a parameter
// because the firm's own connection and the year's connection with the firm attached name the
// table differently.
bool marked(db::Database& y, const QString& obraunStal, const PayrollRunKey& run)
{
    return y.scalar(QStringLiteral("SELECT count(*) FROM %1 s WHERE %2 AND s.\"virmani\" = 1").arg(obraunStal, runRows("s")),
                    runParams(run))
               .toLongLong() > 0;
}

} // namespace

// Stored as the batch's Period and compared as text on deletion, so the format must stay the same.
// The column holds 10 characters: "12/2020/2" takes 9.
QString PayrollRunKey::period() const { return QStringLiteral("%1/%2/%3").arg(month).arg(year).arg(part); }

// Offers the firm's two accounts and today's date; the other choices keep the values the struct
// starts with.
PayrollOrderChoice PayrollOrderDefaults(TPodaciF& podaci)
{
    const FirmRecord f = ActiveFirm(podaci);
    PayrollOrderChoice c;
    c.budgetAccount = f.ziroRacun;
    c.ownAccount = f.sopstvenaSredstva;
    c.date = QDate::currentDate();
    return c;
}

// Asks the firm's database directly, without attaching anything. With no connected firm the answer
// is false.
bool PayrollRunHasOrders(TPodaciF& p, const PayrollRunKey& run)
{
    return p.Firma && p.Firma->isConnected() && marked(*p.Firma, QStringLiteral("ObraunStal"), run);
}

OrdersOutcome GeneratePayrollPaymentOrders(TPodaciF& p, const PayrollRunKey& run, const PayrollOrderChoice& choice)
{
    // An early way out before anything is attached; the answer that counts is the same test inside
    // the transaction.
    if (PayrollRunHasOrders(p, run))
        return OrdersOutcome::AlreadyMade;
    // Declared before the transaction and the context, so it is destroyed after them; both work on
    // the connection it provides.
    SourcesAttached attached(p);
    Context c{attached.year(), run, choice, ActiveFirm(p), {}, {}, {}, RecipientPlace(), {}, {}};
    c.konto1 = p.Option(QStringLiteral("Konto1")).toString();
    c.konto19 = p.Option(QStringLiteral("Konto19")).toString();
    c.konto21 = p.Option(QStringLiteral("Konto21")).toString();
    // Refuses a month without constants before the write begins. The account is read again inside
    // the transaction, and only that second reading is used.
    if (!TaxAccountOfMonth(c.y, run.month, run.year))
        throw db::Refused(NoConstantsText(run.month, run.year));

    // From here to commit() the mark, batches and orders are one write. Each return or exception
    // in between ends it without a commit.
    db::Transaction t(c.y);
    // made again where no other workstation can mark the run meanwhile
    if (marked(c.y, S::firm("ObraunStal"), run))
        return OrdersOutcome::AlreadyMade;
    const std::optional<QString> taxAccount = TaxAccountOfMonth(c.y, run.month, run.year);
    if (!taxAccount)
        throw db::Refused(NoConstantsText(run.month, run.year));
    c.taxAccount = *taxAccount;
    // The run is marked before its orders exist, which is sound only because both are in the same
    // transaction. The UPDATE has no alias, so runRows() gets the bare table name.
    c.y.exec(QStringLiteral("UPDATE %1 SET \"virmani\" = 1 WHERE %2").arg(S::firm("ObraunStal"), runRows("ObraunStal")),
             runParams(run));
    netPerBank(c, false);   // A
    netPerBank(c, true);    // B
    taxes(c, false);        // C
    unionDues(c, false);    // D
    levy(c, false);         // E
    deductions(c, false);   // F
    deductions(c, true);    // G
    taxes(c, true);         // H
    unionDues(c, true);     // I
    levy(c, true);          // J
    // clean-up of the batches just made only: no other batch or order of the year
    QStringList ids;
    // Builds one JSON array for a single parameter: batches 41 and 42 become "[41,42]", which
    // json_each turns back into rows.
    for (qint64 b : c.batches)
        ids << QString::number(b);
    const db::Params made{{QStringLiteral("b"), QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')}};
    // Must come before the next statement: a batch whose orders were all zero counts as empty only
    // once they are gone.
    c.y.exec(QStringLiteral("DELETE FROM virmaniStavke WHERE \"RecGla\" IN (SELECT value FROM json_each(:b)) AND \"Iznos\" = 0"),
             made);
    c.y.exec(QStringLiteral("DELETE FROM virmaniGl WHERE \"Record\" IN (SELECT value FROM json_each(:b)) AND NOT EXISTS "
                            "(SELECT 1 FROM virmaniStavke s WHERE s.\"RecGla\" = virmaniGl.\"Record\")"),
             made);
    t.commit();
    return OrdersOutcome::Made;
}

bool DeletePayrollPaymentOrders(TPodaciF& p, const PayrollRunKey& run)
{
    SourcesAttached attached(p);
    db::Database& y = attached.year();
    db::Transaction t(y);
    // Tested inside the transaction, so the run's state cannot change between the test and the
    // deletes. An unmarked run is left untouched.
    if (!marked(y, S::firm("ObraunStal"), run))
        return false;
    const db::Params batch{{QStringLiteral("v"), kVrsta}, {QStringLiteral("p"), run.period()}};
    // The orders go first, because they are found through their batches in virmaniGl. The match is
    // by kind and period, so orders changed or added in these batches since they were made are
    // deleted as well.
    y.exec(QStringLiteral("DELETE FROM virmaniStavke WHERE \"RecGla\" IN (SELECT g.\"Record\" FROM virmaniGl g WHERE "
                          "g.\"Vrsta\" = :v AND g.\"Period\" = :p)"),
           batch);
    y.exec(QStringLiteral("DELETE FROM virmaniGl WHERE \"Vrsta\" = :v AND \"Period\" = :p"), batch);
    // Clears the mark in the same write, so GeneratePayrollPaymentOrders will accept the run
    // again.
    y.exec(QStringLiteral("UPDATE %1 SET \"virmani\" = 0 WHERE %2").arg(S::firm("ObraunStal"), runRows("ObraunStal")),
           runParams(run));
    t.commit();
    return true;
}

} // namespace payments
