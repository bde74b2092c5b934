// A benefit calculation's payment orders: each batch one statement over the
// calculation's lines or deductions (names and accounts read in the same
// statement), all with the calculation's mark in one write of the year with
// the firm's data attached.
#include "payments/BenefitOrders.h"

#include "payments/OrderWriter.h"
#include "payments/PaymentReference.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"

namespace payments {

namespace {

using S = SourcesAttached;

// What sets the four kinds apart.
struct Kind {
    // Compared with calc.kind character by character, case included, so the text must be exactly
    // what the calculation stores in StrVrsta.
    const char* strVrsta;
    // Written to each batch, and also the key by which DeleteBenefitPaymentOrders finds the
    // batches again, after BenefitBatchKind has cut it to 30 characters.
    const char* vrsta;
    const char* konto;          // option of the economic classification
    // Taxes and the deductions under measures don't use it: their orders carry a fixed "00".
    const char* subEconomic;    // of net, loan and union orders
    // Concerns the batch header only. The single orders take orderDate() and stay undated when the
    // choice is left blank.
    bool alwaysDated;           // the batches carry the date even when left blank
    int texts;                  // row of kTexts
};

// The first two kinds share vrsta, option and texts and differ only in the sub-economic code, "01"
// against "00". Their batches can therefore be told apart only by the calculation's record, not by
// Vrsta.
const Kind kKinds[] = {
    {"Bolovanja preko 30 dana", "Naknade (bol. preko 30 dana)", "Konto31", "01", false, 0},
    {"Bolovanja preko 30 dana (grad)", "Naknade (bol. preko 30 dana)", "Konto31", "00", false, 0},
    {"Bolovanja preko 30 dana sa 100% naknade", "Naknade (bol. preko 30 dana (sa 100% naknade))", "Konto31", "00", false, 1},
    {"Porodiljsko bolovanja", "Naknade (porodiljsko bol.)", "Konto32", "00", true, 2},
};

// netOrder and taxEnding are openings of an order's purpose: calc.komNaz is appended directly, so
// they must keep their trailing space. The Podvrsta and Svrha members are complete texts of batch
// headers.
struct Texts {
    const char *netPodvrsta, *netSvrha, *netOrder, *taxPodvrsta, *taxSvrha, *taxEnding, *loanPodvrsta, *loanSvrha,
        *unionPodvrsta, *unionSvrha;
};

// Kind::texts indexes these rows, so their order is fixed: 0 for both ordinary sick leave kinds, 1
// for the 100% variant, 2 for maternity. A row inserted in between would shift the texts of the
// kinds after it.
const Texts kTexts[] = {
    {"(bol. preko 30 dana) po bankama", "Uplata bolovanje preko 30 dana po bankama",
     "Uplata bolovanje preko 30 dana po bankama za period: ", "(bol. preko 30 dana) - porezi i dopr",
     "Uplata poreza i dopr - bolovanje preko 30", "bolovanje preko 30 dana za period: ", "(bol. preko 30 dana) - krediti",
     "Uplata kredita - bolovanje preko 30", "(bol. preko 30 dana) - sindikati", "Uplata kredita - bolovanje preko 30"},
    {"(bol. preko 30 dana (sa 100% naknade)) po bankama", "Uplata bolovanje preko 30 dana (sa 100% naknade) po bankama",
     "Uplata bolovanje preko 30 dana (sa 100% naknade) po bankama za period: ",
     "(bol. preko 30 dana (sa 100% naknade)) - porezi i dopr",
     "Uplata poreza i dopr - bolovanje preko 30 dana (sa 100% naknade)", "bolovanje preko 30 dana za period: ",
     "(bol. preko 30 dana (sa 100% naknade)) - krediti", "Uplata kredita - bolovanje preko 30 dana (sa 100% naknade)",
     "(bol. preko 30 dana (sa 100% naknade)) - sindikati", "Uplata kredita - bolovanje preko 30 dana (sa 100% naknade)"},
    {"(porodiljsko bol.) po bankama", "Uplata porodiljsko bol. po bankama", "Uplata porodiljsko bol. po bankama za period: ",
     "(porodiljsko bol.) - porezi i doprinosi", "Uplata poreza i doprinosa - porodiljsko bol.",
     "porodiljsko odsustvo, za period: ", "(porodiljsko bol.) - krediti", "Uplata kredita - porodiljsko bol.",
     "(bol. preko 30 dana) - sindikati", "Uplata kredita - bolovanje preko 30"},
};

// Gives a pointer into the static table, which the caller needn't free, or null for a kind that
// has no payment orders. Both public functions depend on that null to stop before they write.
const Kind* kindOf(const QString& strVrsta)
{
    for (const Kind& k : kKinds)
        if (strVrsta == QLatin1String(k.strVrsta))
            return &k;
    return nullptr;
}

QString u(const char* s) { return QString::fromUtf8(s); }

// What the batch functions share during one generation. It holds references to the year's
// connection, the calculation and the choice, so it must not outlive the call that built it.
// taxAccount stays empty until it has been read inside the transaction, and must be set before
// taxes() runs.
struct Context {
    db::Database& y;
    const BenefitCalculation& calc;
    const BenefitOrderChoice& choice;
    const Kind& kind;
    const Texts& texts;
    FirmRecord firm;
    QString economic, konto1, taxAccount;

    QDate orderDate() const { return choice.leaveBlank ? QDate() : choice.date; }
    // Inserts one batch header and returns its record, which order() then needs to attach the
    // orders to it.
    qint64 batch(const char* podvrsta, const char* svrha, bool dated)
    {
        Batch b;
        b.vrsta = u(kind.vrsta);
        b.podvrsta = u(podvrsta);
        b.svrhaPlacanja = u(svrha);
        b.period = calc.period();
        b.brojObracuna = calc.record;
        b.duznik = firm.naziv;
        b.racunDuznik = choice.payerAccount;
        // Place and date form one text, so a blank choice drops the whole of it, even for a batch
        // that keeps its datum.
        b.mesto = choice.leaveBlank ? QString() : PlaceAndDate(firm.mesto, choice.date);
        // With leaveBlank set, a maternity batch (dated true) still gets choice.date, while an
        // ordinary sick leave batch gets a null date.
        b.datum = choice.leaveBlank && !dated ? QDate() : choice.date;
        return InsertBatch(y, b);
    }
    // Completes an order whose credit side the caller has filled in: adds the date and the debit
    // reference under model 97, built from the firm's classifications and the economic code. The
    // order is taken by value, so the caller's copy stays as it was.
    void order(qint64 batch, Order o, const QString& economicCode, const QString& subEconomic)
    {
        o.datum = orderDate();
        o.modelZaduz = QStringLiteral("97");
        o.pozivZaduz = MakeReferenceNumber(firm.orgKlas, economicCode, subEconomic, QStringLiteral("01"), firm.funkcKlas);
        InsertOrder(y, batch, o);
    }
    db::Params params() const { return {{QStringLiteral("c"), calc.record}}; }
};

// N: net per bank, of the permanent employees.
void net(Context& c)
{
    // The inner select sums the net pay per bank, the outer one adds the bank's name and account,
    // so the row reads amount, bank code, name, account. Lines of employees with another status
    // than 'stalno zaposlen' are left out of the sums.
    const QList<db::Row> rows = c.y.select(
        QStringLiteral("SELECT t.iznos, t.banka, %1, %2 FROM (SELECT money_sum(s.\"Neto\") AS iznos, z.\"Sifra banke\" AS banka "
                       "FROM %3 s, %4 z WHERE s.\"StrSifra_Zaposlenog\" = z.\"Sifra\" AND z.\"Status\" = 'stalno zaposlen' AND "
                       "s.\"IntRecord_Glava\" = :c GROUP BY z.\"Sifra banke\") t ORDER BY t.banka")
            .arg(CodeListColumn("Banke", "Naziv", QStringLiteral("t.banka")), CodeListColumn("Banke", "Racun1", QStringLiteral("t.banka")),
                 S::firm("ObracunPrimanjaNaknadeStavke"), S::firm("Zaposleni")),
        c.params());
    // Tested before the header is inserted, so that a calculation without such employees leaves no
    // batch without orders.
    if (rows.isEmpty())
        return;
    const qint64 b = c.batch(c.texts.netPodvrsta, c.texts.netSvrha, c.kind.alwaysDated);
    for (const db::Row& r : rows) {
        Order o;
        o.svrha = u(c.texts.netOrder) + c.calc.komNaz;
        o.iznos = StoredAmount(r.value(0));
        o.sifPartnera = r.value(1).toString();
        o.tabela = QStringLiteral("sifrarnici");
        o.filter = QStringLiteral("Banke");
        o.racun = r.value(3).toString();
        o.svrhaPlacanja = QStringLiteral("247");
        o.primalac = QLatin1Char('"') + r.value(2).toString() + QLatin1Char('"');
        o.modelOdobr = QStringLiteral("97");
        o.pozivOdobr = c.choice.creditReference;
        c.order(b, o, c.economic, u(c.kind.subEconomic));
    }
}

// T: the six tax and contribution orders, always.
void taxes(Context& c)
{
    // An aggregate without GROUP BY gives one row even when the calculation has no lines, so the
    // batch and its six orders are made in that case too. The columns are paired by position with
    // the openings below: column 0 (Porez) with "Uplata poreza", column 4 (PIOPoslo) with the
    // employer's PIO.
    const db::Row sum = c.y.select(QStringLiteral("SELECT money_sum(s.\"Porez\"), money_sum(s.\"PIO\"), money_sum(s.\"Zapo\"), "
                                                  "money_sum(s.\"Zdrav\"), money_sum(s.\"PIOPoslo\"), money_sum(s.\"Zdrav\") FROM %1 s "
                                                  "WHERE s.\"IntRecord_Glava\" = :c")
                                       .arg(S::firm("ObracunPrimanjaNaknadeStavke")),
                                   c.params())
                            .value(0);
    const qint64 b = c.batch(c.texts.taxPodvrsta, c.texts.taxSvrha, c.kind.alwaysDated);
    const char* openings[6] = {"Uplata poreza", "Uplata doprinosa PIO (zaposleni)", "Uplata doprinosa za nezaposlene (zaposleni)",
                               "Uplata doprinosa zdravstvo (zaposleni)", "Uplata doprinosa PIO (poslodavac)",
                               "Uplata doprinosa zrdavstvo (poslodavac)"};
    for (int i = 0; i < 6; ++i) {
        Order o;
        // For ordinary sick leave and i = 0 this gives "Uplata poreza na naknadu zarade za
        // bolovanje preko 30 dana za period: " followed by the period in words.
        o.svrha = u(openings[i]) + QStringLiteral(" na naknadu zarade za ") + u(c.texts.taxEnding) + c.calc.komNaz;
        o.iznos = StoredAmount(sum.value(i));
        o.sifPartnera = QStringLiteral("partner");
        o.racun = c.taxAccount;
        o.pozivOdobr = c.choice.creditReference;
        o.svrhaPlacanja = QStringLiteral("254");
        o.modelOdobr = QStringLiteral("97");
        o.primalac = QStringLiteral("Porezi i doprinosi");
        c.order(b, o, c.economic, QStringLiteral("00"));
    }
}

// L, U and G: one order per deduction of the calculation's lines.
enum class Deductions { Loans, Unions, Measures };

// Reads the deductions of one sort that hang on the calculation's lines and makes an order for
// each row, without summing. The sort decides the filter, the code list for the recipient's name
// and the batch header.
void deductions(Context& c, Deductions which)
{
    // IS NOT TRUE also accepts NULL, so a deduction whose flags were never set counts as a loan. A
    // plain comparison with 0 would lose such rows.
    const QString where = which == Deductions::Loans    ? QStringLiteral("d.\"BlnSindikat\" IS NOT TRUE AND d.\"BlnMereVlade\" IS NOT TRUE")
                          : which == Deductions::Unions ? QStringLiteral("d.\"BlnSindikat\" = 1")
                                                        : QStringLiteral("d.\"BlnMereVlade\" = 1");
    const char* list = which == Deductions::Unions ? "Sindikati" : "Banke";
    const QList<db::Row> rows = c.y.select(
        QStringLiteral("SELECT d.\"CurIznos\", d.\"StrOpis\", d.\"StrBanka_Uplatni_Racun\", d.\"StrBanka_Broj_Kredita\", %1 FROM %2 d "
                       "WHERE %3 AND d.\"IntRecord_Stavke\" IN (SELECT s.\"Record\" FROM %4 s WHERE s.\"IntRecord_Glava\" = :c) "
                       "ORDER BY d.\"Record\"")
            .arg(CodeListColumn(list, "Naziv", QStringLiteral("d.\"StrBanka_Sifra\"")), S::firm("ObracunPrimanjaNaknadeOdbitci"),
                 where, S::firm("ObracunPrimanjaNaknadeStavke")),
        c.params());
    if (rows.isEmpty())
        return;
    // The batch of measures has its own texts for all four kinds and is always dated, whatever the
    // kind's alwaysDated says.
    const qint64 b = which == Deductions::Loans    ? c.batch(c.texts.loanPodvrsta, c.texts.loanSvrha, c.kind.alwaysDated)
                     : which == Deductions::Unions ? c.batch(c.texts.unionPodvrsta, c.texts.unionSvrha, c.kind.alwaysDated)
                                                   : c.batch("Mere Vlade (smanjenje neto plate)",
                                                             "Mere Vlade (smanjenje neto plate)", true);
    for (const db::Row& r : rows) {
        Order o;
        o.iznos = StoredAmount(r.value(0));
        o.racun = r.value(2).toString();
        o.pozivOdobr = r.value(3).toString();
        // Measures take a fixed purpose and recipient and the economic code from the option
        // Konto1. Loans and union dues take the description and the name from the row, and the
        // code of the benefit kind.
        if (which == Deductions::Measures) {
            o.svrha = QStringLiteral("Mere vlade - umanjenje neto prihoda");
            o.primalac = MeasuresRecipient();
            o.svrhaPlacanja = QStringLiteral("253");
            c.order(b, o, c.konto1, QStringLiteral("00"));
        } else {
            o.svrha = r.value(1).toString();
            o.primalac = r.value(4).toString();
            c.order(b, o, c.economic, u(c.kind.subEconomic));
        }
    }
}

// Serves both connections: the caller passes the bare table name for the firm's own database and
// the S::firm name for the year with the firm's data attached. A mark that is NULL counts as not
// set.
bool marked(db::Database& firma, const QString& table, qint64 record)
{
    return firma.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE \"Record\" = :r AND \"BlnVirmani\" = 1").arg(table),
                        {{QStringLiteral("r"), record}})
               .toLongLong() > 0;
}

} // namespace

// No zero padding: month 3, year 2024, part 1 give "3/2024/1".
QString BenefitCalculation::period() const { return QStringLiteral("%1/%2/%3").arg(month).arg(year).arg(part); }

QString BenefitBatchKind(const QString& strVrsta)
{
    const Kind* k = kindOf(strVrsta);
    // The 100% variant is longer than 30 characters and becomes "Naknade (bol. preko 30 dana (s";
    // the ordinary text has 28 and stays whole, so the cut leaves the two distinct.
    return k ? QString::fromLatin1(k->vrsta).left(30) : QString();
}

OrdersOutcome GenerateBenefitPaymentOrders(TPodaciF& p, const BenefitCalculation& calc, const BenefitOrderChoice& choice)
{
    const Kind* kind = kindOf(calc.kind);
    if (!kind)
        throw db::Refused(QStringLiteral("Za vrstu obracuna \"%1\" se ne prave virmani.").arg(calc.kind));
    // An early answer without attaching anything. It decides nothing for good, as another
    // workstation may still set the mark before the transaction below begins.
    if (p.Firma && marked(*p.Firma, QStringLiteral("ObracunPrimanjaNaknadeGlavna"), calc.record))
        return OrdersOutcome::AlreadyMade;
    SourcesAttached attached(p);
    Context c{attached.year(), calc, choice, *kind, kTexts[kind->texts], ActiveFirm(p), {}, {}, {}};
    c.economic = p.Option(QString::fromLatin1(kind->konto)).toString();
    c.konto1 = p.Option(QStringLiteral("Konto1")).toString();
    // Tested before the transaction so that a month without constants is refused early; the
    // account itself is read again inside it.
    if (!TaxAccountOfMonth(c.y, calc.month, calc.year))
        throw db::Refused(NoConstantsText(calc.month, calc.year));

    db::Transaction t(c.y);
    // made again where no other workstation can mark the calculation meanwhile
    if (marked(c.y, S::firm("ObracunPrimanjaNaknadeGlavna"), calc.record))
        return OrdersOutcome::AlreadyMade;
    const std::optional<QString> taxAccount = TaxAccountOfMonth(c.y, calc.month, calc.year);
    if (!taxAccount)
        throw db::Refused(NoConstantsText(calc.month, calc.year));
    c.taxAccount = *taxAccount;
    // The mark shares the transaction with the batches: if one of the inserts below throws, the
    // commit isn't reached and the calculation doesn't stay marked without its orders.
    c.y.exec(QStringLiteral("UPDATE %1 SET \"BlnVirmani\" = 1 WHERE \"Record\" = :r").arg(S::firm("ObracunPrimanjaNaknadeGlavna")),
             {{QStringLiteral("r"), calc.record}});
    net(c);
    taxes(c);
    deductions(c, Deductions::Loans);
    deductions(c, Deductions::Unions);
    deductions(c, Deductions::Measures);
    t.commit();
    return OrdersOutcome::Made;
}

// Undoes GenerateBenefitPaymentOrders. An unknown kind and an unmarked calculation both give false
// with nothing deleted.
bool DeleteBenefitPaymentOrders(TPodaciF& p, const BenefitCalculation& calc)
{
    const QString vrsta = BenefitBatchKind(calc.kind);
    if (vrsta.isEmpty())
        return false;
    SourcesAttached attached(p);
    db::Database& y = attached.year();
    db::Transaction t(y);
    if (!marked(y, S::firm("ObracunPrimanjaNaknadeGlavna"), calc.record))
        return false;
    const db::Params batch{{QStringLiteral("v"), vrsta}, {QStringLiteral("b"), calc.record}};
    // The orders go first, because they are found through their headers; with the headers already
    // gone the subselect would be empty and the orders would remain.
    y.exec(QStringLiteral("DELETE FROM virmaniStavke WHERE \"RecGla\" IN (SELECT g.\"Record\" FROM virmaniGl g WHERE "
                          "g.\"Vrsta\" = :v AND g.\"Broj obracuna\" = :b)"),
           batch);
    y.exec(QStringLiteral("DELETE FROM virmaniGl WHERE \"Vrsta\" = :v AND \"Broj obracuna\" = :b"), batch);
    // Clearing the mark in the same transaction lets the orders be generated anew as soon as the
    // old ones are gone.
    y.exec(QStringLiteral("UPDATE %1 SET \"BlnVirmani\" = 0 WHERE \"Record\" = :r").arg(S::firm("ObracunPrimanjaNaknadeGlavna")),
           {{QStringLiteral("r"), calc.record}});
    t.commit();
    return true;
}

} // namespace payments
