// A contract calculation's payment orders: the per-person statement over the
// calculation's lines with the persons of the firm (and their banks), the
// three batches and the calculation's mark in one write of the year.
#include "payments/ContractOrders.h"

#include "payments/OrderWriter.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace payments {

namespace {

using S = SourcesAttached;
using core::Currency;

// The texts below are UTF-8 and one of them holds a letter outside ASCII ("građana"), so a Latin-1
// conversion would garble it.
QString u(const char* s) { return QString::fromUtf8(s); }

// The wording of one contract kind. `kind` is the key textsOf looks up; `vrsta` is stored in each
// batch and is what the deletion finds them by, so changing it orphans the batches already saved.
// `netOrder` and `taxOrder` end in a blank because the calculation number is appended to them.
struct Texts {
    const char *kind, *vrsta, *netPodvrsta, *netSvrha, *netOrder, *taxPodvrsta, *taxSvrha, *taxOrder, *taxPartner;
};

const Texts kTexts[] = {
    {"autor", "autorski honorar", "po autoru", "Uplata autorskih honorara po autorima", "Uplata autorskog honorara broj ",
     "porez i doprinosi zbirno", "Uplata autorskih honorara - porezi i doprinosi",
     "Uplata poreza i doprinosa za obracun autorskog honorara broj ", "Porezi doprinosi"},
    {"delo", "ugovor o delu", "po angazovanom licu", "Uplata naknade po ugovoru o delu po angazovanim licima",
     "Uplata naknade po ugovoru o delu broj ", "porez i doprinosi", "Uplata naknade po ugovoru o delu - doprinos PIO",
     "Uplata poreza i doprinosa na druge prihode po ugovoru o delu broj ", "Porezi i  doprinosi"},
    {"angazovanje", "ugovor o angazovanju", "po angazovanom licu",
     "Uplata naknade po ugovoru o angazovanju po angazovanim licima", "Uplata naknade po ugovoru o angazovanju broj ",
     "porez i doprinosi", "Uplata naknade po ugovoru o angazovanju - porezi i doprinosi",
     "Uplata poreza i doprinosa na dohodak građana po ugovoru o angazovanju broj ", "Porezi i  doprinosi"},
};
// service contracts for the boards' fees ("UOINO")
const Texts kBoards = {"delo", "ugovor o delu", "po angazovanom licu",
                       "Uplata naknade po obracunu (Upravni odbor i Nadzorni odbor) po angazovanim licima",
                       "Uplata naknade po obracunu (Upravni odbor i Nadzorni odbor) broj ", "porez i doprinosi",
                       "Uplata naknade po obracunu (Upravni odbor i Nadzorni odbor) - doprinos PIO",
                       "Uplata poreza i doprinosa na druge prihode po obracunu (Upravni odbor i Nadzorni odbor) broj ",
                       "Porezi i  doprinosi"};

// The boards' wording replaces the usual one for "delo" only; with another kind the flag has no
// effect. An unknown kind gives null, which both callers test before using the result.
const Texts* textsOf(const QString& kind, bool boards)
{
    for (const Texts& t : kTexts)
        if (kind == QLatin1String(t.kind))
            return boards && kind == QLatin1String("delo") ? &kBoards : &t;
    return nullptr;
}

// What one net order and one measures order need. The same sifra can occur in several entries, see
// persons().
struct Person {
    QString sifra, name, jmbg;
    Currency neto, odbitak;
    QString bankName, account;
};

// Adds up the calculation's lines per person, but also per "Konto" and "SifraPodekonomKlas": two
// lines of 100 and 50 on one konto give one entry of 150, on two kontos they give two entries and
// so two net orders. Only persons with Status 'autor' are joined.
QList<Person> persons(db::Database& y, const ContractCalculation& calc)
{
    QList<Person> out;
    // The bank's name and account are looked up outside the grouped subquery, from its t.banka, so
    // they need no place in the GROUP BY. The columns are read by position below; a column added
    // in the middle shifts the indexes.
    for (const db::Row& r : y.select(
             QStringLiteral("SELECT t.sifra, t.prezime, t.otac, t.ime, t.jmbg, t.partija, t.tekuci, t.neto, t.odbitak, %1, %2 FROM "
                            "(SELECT z.\"Sifra\" AS sifra, z.\"Prezime\" AS prezime, z.\"Ime oca\" AS otac, z.\"Ime\" AS ime, "
                            "z.\"JMBG\" AS jmbg, z.\"Partija\" AS partija, z.\"Sifra banke\" AS banka, z.\"Tekuci racun\" AS tekuci, "
                            "money_sum(s.\"Neto\") AS neto, money_sum(s.\"DblOdbitak\") AS odbitak FROM ugovoriStavke s, %3 z "
                            "WHERE s.\"VrstaUgovora\" = :k AND s.\"Broj obracuna\" = :n AND s.\"Sifra zaposlenog\" = z.\"Sifra\" "
                            "AND z.\"Status\" = 'autor' GROUP BY z.\"Sifra\", z.\"Prezime\", z.\"Ime oca\", z.\"Ime\", z.\"JMBG\", "
                            "z.\"Partija\", z.\"Sifra banke\", z.\"Tekuci racun\", s.\"Konto\", s.\"SifraPodekonomKlas\") t "
                            "ORDER BY t.sifra")
                 .arg(CodeListColumn("Banke", "Naziv", QStringLiteral("t.banka")), CodeListColumn("Banke", "Racun1", QStringLiteral("t.banka")),
                      S::firm("Zaposleni")),
             {{QStringLiteral("k"), calc.kind}, {QStringLiteral("n"), calc.number}})) {
        Person p;
        p.sifra = r.value(0).toString();
        // Surname, father's name in brackets, first name: "Petrovic (Jovan) Ana".
        p.name = r.value(1).toString() + QStringLiteral(" (") + r.value(2).toString() + QStringLiteral(") ") + r.value(3).toString();
        p.jmbg = r.value(4).toString();
        const QString partija = r.value(5).toString(), tekuci = r.value(6).toString();
        p.neto = Currency::fromDouble(r.value(7).toDouble());
        p.odbitak = Currency::fromDouble(r.value(8).toDouble());
        p.bankName = r.value(9).toString();
        // the bank's account, else the person's current account, else the partija
        p.account = !r.value(10).toString().isEmpty() ? r.value(10).toString() : !tekuci.isEmpty() ? tekuci : partija;
        out << p;
    }
    return out;
}

// The first person's partija: the net batch's credit reference.
QString firstPartija(db::Database& y, const ContractCalculation& calc)
{
    // Uses the same join, status and order by "Sifra" as persons(). It is a query of its own
    // because Person keeps the partija only as the last choice for its account.
    return y.scalar(QStringLiteral("SELECT z.\"Partija\" FROM ugovoriStavke s, %1 z WHERE s.\"VrstaUgovora\" = :k AND "
                                   "s.\"Broj obracuna\" = :n AND s.\"Sifra zaposlenog\" = z.\"Sifra\" AND z.\"Status\" = 'autor' "
                                   "ORDER BY z.\"Sifra\" LIMIT 1")
                        .arg(S::firm("Zaposleni")),
                    {{QStringLiteral("k"), calc.kind}, {QStringLiteral("n"), calc.number}})
        .toString();
}

// Number and kind are tested together, so a marked calculation of another kind with the same
// number doesn't count.
bool marked(db::Database& y, const ContractCalculation& calc)
{
    return y.scalar(QStringLiteral("SELECT count(*) FROM ugovoriGl WHERE \"Broj obracuna\" = :n AND \"VrstaUgovora\" = :k AND "
                                   "\"Virmani\" = 1"),
                    {{QStringLiteral("n"), calc.number}, {QStringLiteral("k"), calc.kind}})
               .toLongLong() > 0;
}

} // namespace

// Asking without the boards' flag is enough: the boards' texts have the same vrsta as "delo", so
// one batch kind covers both.
QString ContractBatchKind(const QString& kind)
{
    const Texts* t = textsOf(kind, false);
    return t ? QString::fromLatin1(t->vrsta) : QString();
}

QString ContractPayerAccount(TPodaciF& p, const QString& source)
{
    const FirmRecord f = ActiveFirm(p);
    // Source "01" gives the ziro account and "04" the own funds; every other value, an empty one
    // included, falls to the special-purpose account.
    return source == QLatin1String("01") ? f.ziroRacun : source == QLatin1String("04") ? f.sopstvenaSredstva : f.posebneNamene;
}

QString ContractFirmProblem(TPodaciF& p)
{
    const FirmRecord f = ActiveFirm(p);
    // One filled field of the five is enough to pass; the message comes only when all of them are
    // empty.
    if (f.ziroRacun.isEmpty() && f.sopstvenaSredstva.isEmpty() && f.posebneNamene.isEmpty() && f.orgKlas.isEmpty()
        && f.funkcKlas.isEmpty())
        return QStringLiteral("Proverite da li ste uneli sva polja u podacima o firmi!");
    return {};
}

// Checks come first and writes last: each early return and each refusal raised here stands before
// the first batch is inserted. From there on the three batches, their orders and the mark share
// one transaction, and nothing is kept unless the commit at the end is reached.
OrdersOutcome GenerateContractPaymentOrders(TPodaciF& p, const ContractCalculation& calc, const ContractOrderChoice& choice)
{
    const Texts* texts = textsOf(calc.kind, choice.boards);
    if (!texts)
        throw db::Refused(QStringLiteral("Za vrstu ugovora \"%1\" se ne prave virmani.").arg(calc.kind));
    // An early way out before the sources are attached and a transaction is opened. With no year
    // open it is skipped, and the test inside the transaction decides.
    if (p.Godina && marked(*p.Godina, calc))
        return OrdersOutcome::AlreadyMade;
    // Declared before the transaction, so it is destroyed after it: the attached sources outlast
    // the transaction, and `y` refers into this object throughout.
    SourcesAttached attached(p);
    db::Database& y = attached.year();
    const FirmRecord firm = ActiveFirm(p);
    const QString place = RecipientPlace();
    db::Transaction t(y);
    // made again where no other workstation can mark the calculation meanwhile
    if (marked(y, calc))
        return OrdersOutcome::AlreadyMade;
    // Shared by the statements that bind :k and :n, the update of the mark among them.
    const db::Params lines{{QStringLiteral("k"), calc.kind}, {QStringLiteral("n"), calc.number}};
    if (y.scalar(QStringLiteral("SELECT count(*) FROM ugovoriStavke WHERE \"VrstaUgovora\" = :k AND \"Broj obracuna\" = :n"), lines)
            .toLongLong() == 0)
        return OrdersOutcome::Empty;
    // Taken over all lines of the calculation in one row, not per person, since the taxes go out
    // as one order.
    const db::Row taxSums = y.select(QStringLiteral("SELECT money_sum(\"Porez dohodak\"), money_sum(\"PorezUsluge\"), "
                                                    "money_sum(\"Doprinos PIO\") FROM ugovoriStavke WHERE \"VrstaUgovora\" = :k "
                                                    "AND \"Broj obracuna\" = :n"),
                                     lines)
                              .value(0);
    // Each sum becomes Currency before the addition, so the total is added exactly: 100.00 + 50.00
    // + 25.50 gives 175.50.
    const Currency tax = Currency::fromDouble(taxSums.value(0).toDouble()) + Currency::fromDouble(taxSums.value(1).toDouble())
                         + Currency::fromDouble(taxSums.value(2).toDouble());
    // The 'autor' constants serve all contract kinds; the row with the lowest "Record" wins. Its
    // first column is the account of the tax order, its second that of the measures orders.
    const QList<db::Row> konst = y.select(QStringLiteral("SELECT \"Racun1\", \"StrMereVladeRacun\" FROM %1 WHERE \"Sifrarnik\" = "
                                                         "'Konstante' AND \"Konstante\" = 'autor' ORDER BY \"Record\" LIMIT 1")
                                              .arg(S::firm("Sifrarnici")));
    // Without tax the missing constants are tolerated and the run goes on.
    if (konst.isEmpty() && tax > Currency())
        throw db::Refused(QStringLiteral("Ne postoje konstante za obracun ugovora, pa nije poznat racun za uplatu poreza i "
                                         "doprinosa.\nVirmani nisu napravljeni."));
    const QList<Person> people = persons(y, calc);
    const bool enterprise = firm.enterprise();
    // Fills what the three batches have in common and returns the key their orders are inserted
    // under. All three get the same vrsta and calculation number, which lets the deletion remove
    // them together.
    const auto batch = [&](const char* podvrsta, const char* svrha, const QString& pozivZaduz, const QString& pozivOdobr) {
        Batch b;
        b.vrsta = u(texts->vrsta);
        b.podvrsta = u(podvrsta);
        b.svrhaPlacanja = u(svrha);
        b.brojObracuna = calc.number;
        b.pozivZaduz = pozivZaduz;
        b.pozivOdobr = pozivOdobr;
        b.duznik = firm.naziv;
        b.racunDuznik = choice.payerAccount;
        b.mesto = PlaceAndDate(firm.mesto, calc.paymentDate);
        b.datum = calc.paymentDate;
        return InsertBatch(y, b);
    };
    // Sets the debit model and reference only when the firm is not an enterprise; for an
    // enterprise both stay as the order was constructed.
    const auto debit = [&](Order& o) {
        if (!enterprise) {
            o.modelZaduz = QStringLiteral("97");
            o.pozivZaduz = choice.debitReference;
        }
    };
    // the net batch, then the mark
    const qint64 netBatch = batch(texts->netPodvrsta, texts->netSvrha, QString(), firstPartija(y, calc));
    // Marked in the same transaction as the batches, so a calculation can't end up marked without
    // them or the other way round.
    y.exec(QStringLiteral("UPDATE ugovoriGl SET \"Virmani\" = 1 WHERE \"Broj obracuna\" = :n AND \"VrstaUgovora\" = :k"), lines);
    // There is no test of the amount here, unlike in the measures loop: an entry with a net of 0
    // still gets its order.
    for (const Person& person : people) {
        Order o;
        o.svrha = u(texts->netOrder) + QString::number(calc.number) + QStringLiteral(" na ime:") + person.name;
        o.svrhaPlacanja = QStringLiteral("249");
        o.iznos = person.neto;
        o.sifPartnera = person.sifra;
        o.tabela = QStringLiteral("zaposleni");
        o.filter = QStringLiteral("autor");
        o.primalac = person.bankName;
        o.primalacNaziv = person.bankName;
        o.primalacMesto = place;
        o.racun = person.account;
        debit(o);
        o.datum = calc.paymentDate;
        o.modelOdobr = QStringLiteral("97");
        o.pozivOdobr = choice.creditReference;
        InsertOrder(y, netBatch, o);
    }
    // taxes and contributions: one order when there are any
    const qint64 taxBatch = batch(texts->taxPodvrsta, texts->taxSvrha, choice.debitReference, QString());
    if (tax > Currency()) {
        Order o;
        o.svrha = u(texts->taxOrder) + QString::number(calc.number);
        o.iznos = tax;
        o.sifPartnera = u(texts->taxPartner);
        // An enterprise is identified by its PIB, with no debit model; the others use the
        // reference generated in the dialog.
        if (enterprise)
            o.pozivZaduz = firm.pib;
        else
            debit(o);
        o.svrhaPlacanja = QStringLiteral("254");
        // A row is certain to exist here: a positive tax without constants was refused above.
        o.racun = konst.value(0).value(0).toString();
        o.modelOdobr = QStringLiteral("97");
        o.pozivOdobr = choice.creditReference;
        o.primalac = QStringLiteral("Jedinstveni racun za uplatu poreza i doprinosa");
        o.primalacNaziv = o.primalac;
        o.primalacMesto = place;
        o.datum = calc.paymentDate;
        InsertOrder(y, taxBatch, o);
    }
    // government measures, a batch always and an order per person with a deduction
    const QString firstJmbg = people.isEmpty() ? QString() : people.first().jmbg;
    // The batch carries the reference of the first person by sifra; with no persons it is just
    // "601".
    const qint64 measures = batch("Mere Vlade", "Mere Vlade - Odbitak od plate", QString(), QStringLiteral("601") + firstJmbg);
    for (const Person& person : people) {
        // Skips negative deductions as well as zero ones.
        if (!(person.odbitak > Currency()))
            continue;
        Order o;
        o.svrhaPlacanja = QStringLiteral("253");
        o.iznos = person.odbitak;
        o.sifPartnera = person.sifra;
        o.tabela = QStringLiteral("zaposleni");
        o.filter = QStringLiteral("autor");
        o.modelOdobr = QStringLiteral("97");
        // The check digits are computed over the prefix and the JMBG together and put in front:
        // for 1234567890123 the base is 6011234567890123, and the reference is the digits, a dash
        // and that base. Changing the base without recomputing them makes the two disagree.
        const QString base = QStringLiteral("601") + person.jmbg;
        o.pozivOdobr = shell::Mod97CheckDigits(base) + QLatin1Char('-') + base;
        o.racun = konst.value(0).value(1).toString();
        o.datum = calc.paymentDate;
        debit(o);
        o.svrha = QStringLiteral("Mere vlade - umanjenje neto prihoda: ") + person.name;
        o.primalac = MeasuresRecipient();
        InsertOrder(y, measures, o);
    }
    t.commit();
    return OrdersOutcome::Made;
}

// Returns false, with nothing deleted, for an unknown kind, with no year open, or when the
// calculation isn't marked.
bool DeleteContractPaymentOrders(TPodaciF& p, const ContractCalculation& calc)
{
    const QString vrsta = ContractBatchKind(calc.kind);
    if (vrsta.isEmpty() || !p.Godina)
        return false;
    db::Database& y = *p.Godina;
    db::Transaction t(y);
    if (!marked(y, calc))
        return false;
    // Batch kind and number together select all three batches of the calculation, whichever
    // wording they were made with.
    const db::Params batch{{QStringLiteral("v"), vrsta}, {QStringLiteral("b"), calc.number}};
    // The orders go first: they are found through their batches' "Record", so once the batches
    // were deleted this subquery would match nothing and the orders would stay behind.
    y.exec(QStringLiteral("DELETE FROM virmaniStavke WHERE \"RecGla\" IN (SELECT g.\"Record\" FROM virmaniGl g WHERE "
                          "g.\"Vrsta\" = :v AND g.\"Broj obracuna\" = :b)"),
           batch);
    y.exec(QStringLiteral("DELETE FROM virmaniGl WHERE \"Vrsta\" = :v AND \"Broj obracuna\" = :b"), batch);
    // With the mark cleared, GenerateContractPaymentOrders accepts the calculation again.
    y.exec(QStringLiteral("UPDATE ugovoriGl SET \"Virmani\" = 0 WHERE \"Broj obracuna\" = :n AND \"VrstaUgovora\" = :k"),
           {{QStringLiteral("n"), calc.number}, {QStringLiteral("k"), calc.kind}});
    t.commit();
    return true;
}

} // namespace payments
