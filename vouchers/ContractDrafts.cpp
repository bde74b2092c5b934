/*
 * Turns a contract calculation into a ledger draft, either for the calculation itself or for its
 * payment, and links the stored draft to the calculation. MakeContractDraft checks the accounts
 * and the existing link, has ContractDraftLines work out the lines from ugovoriStavke, refuses
 * them if they do not balance, and then stores and links them under one transaction. What differs
 * between the three kinds of contract sits in one table of texts and account columns. RecFin and
 * RecFin2 in ugovoriGl hold the records of the two drafts, with 0 or null meaning there is none
 * yet, and the link is tested again inside the transaction.
 */
#include "vouchers/ContractDrafts.h"

#include <QMap>
#include <QSet>
#include "platform/core/Currency.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace vouchers {

using core::Currency;
using ledger::DraftLine;

namespace {

// What sets one kind of contract apart from another. The strings are read as Latin-1 by l1, so
// letters outside that set do not belong here.
struct KindTexts {
    const char* code;           // VrstaUgovora
    const char* personKind;     // analytics kind of the person lines
    // Both suffixes are joined straight to the calculation's number, hence the leading comma and
    // space.
    const char* costSuffix;
    const char* otherSuffix;
    const char* vrsta;          // the calculation draft
    const char* sifra;
    // Ends with a space in each kind, because the calculation's number is appended to it; the same
    // holds for payOpis.
    const char* opis;
    const char* payVrsta;       // the payment draft
    const char* paySifra;
    const char* payOpis;
    // The order is a rule the line builder relies on: 0 is the cost account, 1 takes Porez
    // dohodak, 2 Doprinos PIO, 3 Porez fond zarada or PorezUsluge, and 4 the persons' net amounts.
    std::array<const char*, 5> accounts;   // columns of the contract constants
};

const KindTexts& texts(ContractKind k)
{
    // The constants row keeps these accounts in columns whose names say something else: Naziv or
    // Sifra_zaposlenog hold account numbers here. Changing a column means changing where the
    // firm's accounts are read from.
    static const KindTexts author{"autor", "001X3", ", aut.honorar - mesto troska", ", aut.honorar", "Autorski honorar",
                                  "001AH", "Knjizenje autorskih honorara po obracunu ", "Isplata autorskog honorara",
                                  "001AHI", "Knjizenje isplate autorskih honorara po obracunu ",
                                  {"Racun15", "Naziv", "Sifra_zaposlenog", "Sifra_sindikata", "Racun16"}};
    static const KindTexts service{"delo", "010X3", ", ug. o delu - mesto troska", ", ug. o delu", "Ugovor o delu",
                                   "002UD", "Knjizenje ugovora o delu po obracunu ", "Isplata ugovora o delu", "002AHI",
                                   "Knjizenje isplate ugovora o delu po obracunu ",
                                   {"Racun17", "Racun8", "Racun9", "Racun11", "Racun18"}};
    static const KindTexts engagement{"angazovanje", "011X3", ", ug. o angazovanju - mesto troska", ", ug. o angazovanju",
                                      "Ugovor o angazovanju", "003UA", "Knjizenje ugovora o angazovanju po obracunu ",
                                      "Isplata ugovora o angazovanju", "003AHI",
                                      "Knjizenje isplate ugovora o angazovanju po obracunu ",
                                      {"Racun19", "Racun12", "Racun13", "Racun14", "Racun20"}};
    switch (k) {
    case ContractKind::Author: return author;
    case ContractKind::Service: return service;
    // Engagement leaves the switch, so the return below serves it and also gives the function a
    // value on every path.
    case ContractKind::Engagement: break;
    }
    return engagement;
}

QString l1(const char* s) { return QString::fromLatin1(s); }
// A null amount counts as zero, so sums without a value need no special case further on.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// The deductions withheld from the persons' net amounts are credited here.
const QString kDeductionAccount = QStringLiteral("254111");

// The header of one calculation as far as the drafts need it. The two records at the end tell
// whether the calculation draft and the payment draft have been made.
struct Calculation {
    int number = 0;
    QDate calculated, paid;
    QString izvor, podizvor;
    qint64 recFin = 0, recFin2 = 0;
};

// Gives nothing when the record does not exist. The values are taken by position, so the columns
// of the select and the fields of Calculation have to keep the same order.
std::optional<Calculation> readCalculation(db::Database& g, qint64 record)
{
    const QList<db::Row> rows = g.select(QStringLiteral("select \"Broj obracuna\", \"DatumObracuna\", \"Datum isplate\", "
                                                        "\"SifraIzvoraFinan\", \"SifraPodizvoraFinan\", coalesce(\"RecFin\", 0), "
                                                        "coalesce(\"RecFin2\", 0) from ugovoriGl where \"Record\" = :r"),
                                         {{QStringLiteral("r"), record}});
    if (rows.isEmpty())
        return std::nullopt;
    const db::Row& r = rows.first();
    return Calculation{r.value(0).toInt(), r.value(1).toDate(), r.value(2).toDate(), r.value(3).toString(),
                       r.value(4).toString(), r.value(5).toLongLong(), r.value(6).toLongLong()};
}

// A person of a calculation's line who is not under contract, for a message:
// the code, the name and status of the register's row, or that there is none.
QString personNotUnderContract(db::Database& firma, const QString& code)
{
    // The first row by record is taken, so a code entered more than once gives the same answer
    // each time.
    const QList<db::Row> rows = firma.select(QStringLiteral("select \"Ime\", \"Prezime\", \"Status\" from Zaposleni "
                                                            "where \"Sifra\" = :s order by \"Record\" limit 1"),
                                             {{QStringLiteral("s"), code}});
    if (rows.isEmpty())
        return QStringLiteral("\"%1\" (nema ga u evidenciji zaposlenih)").arg(code);
    const db::Row& r = rows.first();
    // The outer trim removes the joining space when the first or last name is empty.
    const QString name = (r.value(0).toString().trimmed() + u' ' + r.value(1).toString().trimmed()).trimmed();
    return QStringLiteral("\"%1\" %2 (status \"%3\")").arg(code, name, r.value(2).toString().trimmed());
}

} // namespace

QString ContractKindCode(ContractKind kind) { return l1(texts(kind).code); }

// Reads the five accounts of a kind from the firm's constants row, in the order of
// KindTexts::accounts. Nothing is checked here: an account that was not entered comes back empty,
// and MakeContractDraft refuses to go on with it.
std::array<QString, 5> ContractAccounts(TPodaciF& p, ContractKind kind)
{
    const KindTexts& t = texts(kind);
    // Column names cannot be bound as parameters, so they are put into the statement itself; they
    // come from the constant table above.
    QStringList cols;
    for (const char* c : t.accounts)
        cols << QStringLiteral("\"%1\"").arg(l1(c));
    // value(0) on the list gives an empty row when there is no constants row, where an index would
    // be out of range.
    const db::Row r = p.Firma
                          ->select(QStringLiteral("select %1 from Sifrarnici where \"Sifrarnik\" = 'Konstante' and "
                                                  "\"Konstante\" = 'autor' order by \"Record\" limit 1")
                                       .arg(cols.join(QStringLiteral(", "))))
                          .value(0);
    std::array<QString, 5> out;
    for (int i = 0; i < 5; ++i)
        out[size_t(i)] = r.value(i).toString().trimmed();
    return out;
}

// Works out the lines of a draft without storing anything. A missing calculation gives an empty
// list, and amounts of persons who are not under contract stop the calculation draft with
// db::Refused. The payment draft returns early and does not look at the persons.
QList<DraftLine> ContractDraftLines(TPodaciF& p, ContractKind kind, qint64 calculation, bool payment)
{
    const KindTexts& t = texts(kind);
    db::Database& g = *p.Godina;
    const std::optional<Calculation> calc = readCalculation(g, calculation);
    if (!calc)
        return {};
    const std::array<QString, 5> acc = ContractAccounts(p, kind);
    const QString number = QString::number(calc->number);
    const QString costText = QStringLiteral("Obr.br: ") + number + l1(t.costSuffix);
    const QString otherText = QStringLiteral("Obr.br: ") + number + l1(t.otherSuffix);
    // The lines belong to a calculation through its number and kind, not through its record.
    const db::Params of{{QStringLiteral("n"), calc->number}, {QStringLiteral("k"), l1(t.code)}};
    const QString lines = QStringLiteral(" from ugovoriStavke s where s.\"Broj obracuna\" = :n and s.\"VrstaUgovora\" = :k");
    // For the two other kinds Porez fond zarada is a cost on top of the gross amount; for author
    // contracts the gross amount is the whole cost.
    const bool withHealth = kind != ContractKind::Author;
    // Gives a line the calculation's source and sub-source; the lines below start from it, so the
    // two codes are the same throughout the draft.
    const auto base = [&](DraftLine l) {
        l.izvor = calc->izvor;
        l.podizvor = calc->podizvor;
        return l;
    };
    QList<DraftLine> out;
    // One row for each combination of account, analytics kind, analytics code and podek. The
    // ordering makes the lines come out in the same order each time.
    const QList<db::Row> groups = g.select(
        QStringLiteral("select s.\"Konto\", s.\"SifraVrstaAnalitike\", s.\"SifraAnalitika\", s.\"SifraPodekonomKlas\", "
                       "money_sum(s.\"Bruto\"), money_sum(s.\"Porez fond zarada\")") +
            lines + QStringLiteral(" group by 1, 2, 3, 4 order by 1, 2, 3, 4"),
        of);
    if (payment) {
        for (const db::Row& r : groups) {
            const Currency gross = money(r.value(4));
            // For example, a service contract with gross 1000 and Porez fond zarada 150 credits
            // the cost account with 1150 and debits the group's own account with 1150; for an
            // author contract both are 1000.
            const Currency cost = gross + (withHealth ? money(r.value(5)) : Currency());
            if (!gross.isZero()) {
                DraftLine l = base({});
                l.konto = acc[0];
                l.pot = cost;
                l.vrsta = QStringLiteral("Isplata");
                l.podek = r.value(3).toString();
                l.opis = costText;
                out.append(l);
            }
            DraftLine l = base({});
            l.konto = r.value(0).toString();
            l.dug = cost;
            l.vrsta = QStringLiteral("Izvod");
            l.vrstaAnalitike = r.value(1).toString();
            l.proj = r.value(2).toString();
            // The kind of analytics decides which table and filter the line's code refers to, so
            // both are looked up in the firm's list; a line without a kind leaves them empty.
            if (!l.vrstaAnalitike.isEmpty()) {
                const db::Row k = p.Firma
                                      ->select(QStringLiteral("select \"Tabela\", \"Konstante\" from Sifrarnici where "
                                                              "\"Sifrarnik\" = 'Vrste analitika' and \"Sifra\" = :k limit 1"),
                                               {{QStringLiteral("k"), l.vrstaAnalitike}})
                                      .value(0);
                l.tabela = k.value(0).toString();
                l.filteri = k.value(1).toString();
            }
            l.vezni = number;
            l.opis = otherText;
            out.append(l);
        }
        return out;
    }
    for (const db::Row& r : groups) {
        const Currency gross = money(r.value(4));
        if (gross.isZero())
            continue;
        DraftLine l = base({});
        l.konto = acc[0];
        l.dug = gross + (withHealth ? money(r.value(5)) : Currency());
        l.vrsta = QStringLiteral("Izvod");
        l.podek = r.value(3).toString();
        l.opis = costText;
        out.append(l);
    }
    // the persons under contract of the firm, each with net (every line's net
    // and deduction to the para, halves to even) and deduction
    QSet<QString> authors;
    // Loaded once into a set, so the lines below are sorted out without a query for each of them.
    for (const db::Row& r : p.Firma->select(QStringLiteral("select \"Sifra\" from Zaposleni where \"Status\" = 'autor'")))
        authors.insert(r.value(0).toString());
    QMap<QString, std::pair<Currency, Currency>> persons, others;
    for (const db::Row& r : g.select(QStringLiteral("select s.\"Sifra zaposlenog\", s.\"Neto\", s.\"DblOdbitak\"") + lines, of)) {
        const QString who = r.value(0).toString();
        // The names are references into the map, whose entry starts at zero for a new person, so
        // the additions below change the stored sums.
        auto& [net, deduction] = (authors.contains(who) ? persons : others)[who];
        // Rounding comes before adding. Two lines of 10.005 without a deduction give 10.00 + 10.00
        // = 20.00, where rounding their sum would give 20.01.
        net += core::RoundTo(money(r.value(1)) + money(r.value(2)), -2);
        deduction += money(r.value(2));
    }
    // a person paid by the calculation who is no longer (or never was) under
    // contract would have no line of the net: said as such, not as a draft
    // out of balance
    QStringList strangers;
    // A person whose amounts are both zero would have no line anyway and does not stop the draft.
    // The map is sorted by code, so the message lists the persons in that order.
    for (auto it = others.cbegin(); it != others.cend(); ++it)
        if (!it.value().first.isZero() || !it.value().second.isZero())
            strangers << personNotUnderContract(*p.Firma, it.key());
    if (!strangers.isEmpty())
        throw db::Refused(QStringLiteral("Obracun br. %1 ima stavke lica koja nisu medju licima pod ugovorom (u evidenciji "
                                         "zaposlenih bez statusa \"autor\"): %2. Temeljnica nije napravljena.")
                              .arg(number, strangers.join(QStringLiteral(", "))));
    for (auto it = persons.cbegin(); it != persons.cend(); ++it) {
        const auto person = [&](const QString& konto, Currency dug, Currency pot) {
            DraftLine l = base({});
            l.konto = konto;
            l.dug = dug;
            l.pot = pot;
            l.vrsta = QStringLiteral("Izvod");
            l.vrstaAnalitike = l1(t.personKind);
            l.proj = it.key();
            l.tabela = QStringLiteral("zaposleni");
            l.filteri = QStringLiteral("autor");
            l.vezni = number;
            l.opis = otherText;
            out.append(l);
        };
        // The net gathered above includes the deduction. With 900 net and 100 deduction the person
        // is credited 1000, then debited 100 against a credit of 100 on the deduction account,
        // which leaves the 900 to be paid.
        const auto [net, deduction] = it.value();
        if (!net.isZero())
            person(acc[4], {}, net);
        if (!deduction.isZero()) {
            person(acc[4], deduction, {});
            person(kDeductionAccount, {}, deduction);
        }
    }
    // Sums over the whole calculation with no grouping, so there is one row even when no line
    // matches.
    const db::Row sums = g.select(QStringLiteral("select money_sum(s.\"Porez dohodak\"), money_sum(s.\"Doprinos PIO\"), "
                                                 "money_sum(s.\"Porez fond zarada\"), money_sum(s.\"PorezUsluge\")") +
                                      lines,
                                  of)
                             .value(0);
    // Adds one credit line for a total and leaves out a total of zero.
    const auto total = [&](const QString& konto, Currency amount) {
        if (amount.isZero())
            return;
        DraftLine l = base({});
        l.konto = konto;
        l.pot = amount;
        l.vrsta = QStringLiteral("Finansijska");
        out.append(l);
    };
    total(acc[1], money(sums.value(0)));
    total(acc[2], money(sums.value(1)));
    const Currency health = money(sums.value(2));
    // The fourth account takes one of two amounts: Porez fond zarada if the kind has it and it is
    // not zero, otherwise PorezUsluge. A service contract with 0 and 50 is credited 50; an author
    // contract takes PorezUsluge in each case.
    total(acc[3], withHealth && !health.isZero() ? health : money(sums.value(3)));
    return out;
}

// Makes and links one draft, and reports how it went. Unset accounts give an empty result after a
// message, a missing or already linked calculation gives NothingDue, and one linked by someone
// else during the work gives MadeMeanwhile. Lines or a link that cannot be accepted end in an
// exception before the commit.
DraftResult MakeContractDraft(TPodaciF& p, ContractKind kind, qint64 calculation, bool payment, const DraftHooks& hooks)
{
    const KindTexts& t = texts(kind);
    const std::array<QString, 5> acc = ContractAccounts(p, kind);
    // All five accounts must be entered, for a payment too, although its lines take just the first
    // of them from here.
    for (const QString& a : acc)
        if (a.isEmpty()) {
            shell::ShowNumberedMessage(2063, QStringLiteral("Greska"), 0);
            ui::interaction().information(QString::fromUtf8(
                "Konta knjiženja ugovora unose se u prozoru \"Konstante za obracun autorskih honorara\" (stavka menija "
                "\"Konstante potrebne za obracun\"), na strani \"Kontiranje ugovora\"."));
            return {};
        }
    db::Database& g = *p.Godina;
    const std::optional<Calculation> calc = readCalculation(g, calculation);
    const QString vrsta = l1(payment ? t.payVrsta : t.vrsta);
    // An early exit that spares the work; the check that counts is the one inside the transaction.
    // From here on calc is known to hold a value.
    if (!calc || (payment ? calc->recFin2 : calc->recFin) > 0)
        return {DraftOutcome::NothingDue, vrsta};
    ui::BusyCursor busy;
    // The lines are built and checked for balance before the transaction opens, so at that point
    // nothing has been written yet.
    const QList<DraftLine> lines = ContractDraftLines(p, kind, calculation, payment);
    RefuseUnbalanced(lines);
    ledger::DraftHeader h;
    h.vrsta = vrsta;
    h.sifraDokumenta = l1(payment ? t.paySifra : t.sifra);
    h.opis = l1(payment ? t.payOpis : t.opis) + QString::number(calc->number);
    // The calculation draft is dated with the calculation and the payment draft with the payment.
    h.datumKnj = payment ? calc->paid : calc->calculated;
    h.afterLine = hooks.afterLine;
    // One of two constant column names, so it can be put into the SQL text; the record numbers are
    // bound as parameters.
    const QString link = payment ? QStringLiteral("RecFin2") : QStringLiteral("RecFin");
    db::Transaction tx(g);
    // the link is set only on a calculation still without one (another
    // workstation may have made its draft meanwhile)
    if (g.scalar(QStringLiteral("select coalesce(\"%1\", 0) from ugovoriGl where \"Record\" = :r").arg(link),
                 {{QStringLiteral("r"), calculation}})
            .toLongLong() != 0) {
        ui::interaction().information(QStringLiteral(
            "Temeljnica ovog obracuna je u medjuvremenu napravljena (na drugom racunaru). Operacija nije izvrsena."));
        return {DraftOutcome::MadeMeanwhile, vrsta};
    }
    // The draft is stored first because the link needs its record number. Both come before the
    // commit, so a draft does not remain without its link.
    const qint64 record = ledger::StoreDraft(p, h, lines);
    // The condition on the column repeats the check above in the update itself, and exactly one
    // row must change. Otherwise the exception leaves before the commit. A single arg call fills
    // both places marked %1.
    if (g.exec(QStringLiteral("update ugovoriGl set \"%1\" = :h where \"Record\" = :r and coalesce(\"%1\", 0) = 0").arg(link),
               {{QStringLiteral("h"), record}, {QStringLiteral("r"), calculation}}) != 1)
        throw db::Refused(QStringLiteral("Obracun je u medjuvremenu obrisan. Temeljnica nije napravljena."));
    tx.commit();
    return {DraftOutcome::Made, vrsta, record};
}

} // namespace vouchers
