// The payment requests of the payroll dialect (salaries, benefits, transport).
#include <QHash>
#include "budget_export/IsibText.h"
#include "budget_export/PayrollRequests.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/RowReader.h"
#include "platform/ui/core/Interaction.h"

namespace budget_export {

using core::Currency;
using db::Params;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// A NULL becomes a default Currency, so callers can add, compare and round the result without
// testing for it first.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// Entries of a list of the permanent code-list table, by code, read once each.
class ListLookup {
public:
    // The order of columns is the order of the texts find() returns: with {"Naziv", "Racun1"},
    // at(0) is the name and at(1) the account. The database is held by reference and has to
    // outlive the lookup.
    ListLookup(db::Database& stalni, const char* list, QStringList columns)
        : m_db(stalni), m_list(u(list)), m_columns(std::move(columns))
    {
    }
    // The entry's columns, or nothing when the code is not in the list.
    const std::optional<QStringList>& find(const QString& code)
    {
        // Misses are cached as well. A code that is not in the list is stored as an empty
        // optional, so it costs one query however many payments carry it.
        auto it = m_cache.find(code);
        if (it != m_cache.end())
            return *it;
        // Column names cannot be bound as parameters, so they are quoted and pasted into the
        // statement. They must therefore be constants of the code; the list name and the searched
        // code are bound.
        QStringList select;
        for (const QString& c : m_columns)
            select << QLatin1Char('"') + c + QLatin1Char('"');
        const QList<db::Row> rows = m_db.select(QStringLiteral("select %1 from Sifrarnici where \"Sifrarnik\" = :l and "
                                                               "\"Sifra\" = :s order by \"Record\" limit 1")
                                                    .arg(select.join(QStringLiteral(", "))),
                                                {{u("l"), m_list}, {u("s"), code}});
        std::optional<QStringList> v;
        // When a code occurs more than once in the list, the entry with the lowest Record counts.
        if (!rows.isEmpty()) {
            QStringList values;
            for (int i = 0; i < m_columns.size(); ++i)
                values << rows.first().value(i).toString();
            v = values;
        }
        // The caller gets a reference into the cache. A later find() of a new code may make the
        // hash grow and move its entries, so the reference should not be used after another call
        // on the same lookup.
        return *m_cache.insert(code, v);
    }
private:
    db::Database& m_db;
    QString m_list;
    QStringList m_columns;
    QHash<QString, std::optional<QStringList>> m_cache;
};

// Racun1 of the payroll constants of the month, or of the last record when
// the month has none.
QString constantsAccount(db::Database& firma, const QVariant& year, const QVariant& month)
{
    const QList<db::Row> rows = firma.select(QStringLiteral("select \"Racun1\" from Sifrarnici where \"Sifrarnik\" = "
                                                            "'Konstante' and \"Mesec\" = :m and \"Godina\" = :g order by "
                                                            "\"Record\" limit 1"),
                                             {{u("m"), month}, {u("g"), year}});
    // The existence of the row decides, not its content: a record of the month with an empty
    // Racun1 gives an empty account and does not fall back to the last record.
    if (!rows.isEmpty())
        return rows.first().value(0).toString();
    return firma.scalar(QStringLiteral("select \"Racun1\" from Sifrarnici where \"Sifrarnik\" = 'Konstante' order by "
                                       "\"Record\" desc limit 1"))
        .toString();
}

// Collects the payment lines in the order they are added. That order is kept in the document,
// where it fixes the running number of each payment.
struct Payments {
    QList<PaymentLine> out;
    // written when the rounded amount is not zero, unless `always`
    void add(PaymentLine p, Currency amount, bool always = false)
    {
        // Rounding comes before the test, so what counts is the amount that would be written:
        // 0.005 goes to the even hundredth 0.00 and is dropped, 0.015 becomes 0.02 and stays.
        // Negative amounts are not filtered out.
        p.amount = R2(amount);
        if (always || !p.amount.isZero())
            out.append(std::move(p));
    }
};

// The seven payments of tax and contributions.
void taxPayments(Payments& pay, const Currency sums[7], const QString& account, const QString& bop,
                 const std::function<QString(int)>& k, const int liabilities[7], const int expenses[7])
{
    // Both text tables run parallel to sums, liabilities and expenses: index i must mean the same
    // payment in all five. Tax comes first, then pension, health and unemployment insurance, then
    // the same three again for the employer's share.
    static const char* const names[] = {"Porez", "Doprinos za PIO", "Doprinso za zdravstveno osiguranje",
                                        "Doprinos za nezaposlenost", "Doprinos za PIO",
                                        "Doprinso za zdravstveno osiguranje", "Doprinos za nezaposlenost"};
    static const char* const purposes[] = {"Uplata poreza",
                                           "Uplata doprinosa za PIO",
                                           "Uplata doprinosa za zdravstveno osiguranje - zaposleni",
                                           "Uplata doprinosa za nezaposlenost - zaposleni",
                                           "Uplata doprinosa za PIO - poslodavac",
                                           "Uplata doprinosa za zdravstveno osiguranje - poslodavac",
                                           "Uplata doprinosa za nezaposlenost - poslodavac"};
    for (int i = 0; i < 7; ++i) {
        PaymentLine p;
        p.payee = p.previewPayee = u(names[i]);
        p.account = account;
        p.code = u("254");
        p.model = p.previewModel = u("97");
        p.reference = bop;
        p.purpose = u(purposes[i]);
        // The arrays hold numbers, not accounts; k turns each number into the account set in the
        // options.
        p.liability = k(liabilities[i]);
        p.expense = k(expenses[i]);
        // A sum that rounds to zero gives no line, so fewer than seven payments may come out.
        pay.add(p, sums[i]);
    }
}

QList<PaymentLine> salaryPayments(const ExportContext& c, const RegisterRow& row, const QString& bop)
{
    // Reads an account from the options by its number: k(25) asks for "Konto25".
    const auto k = [&c](int n) { return c.option(QStringLiteral("Konto%1").arg(n)); };
    const QString liability = k(25), expense = k(30);   // of every payment below but the taxes
    // One lookup serves both the net pay and the deductions further down, so a bank met in both is
    // read once.
    ListLookup banks(*c.stalni, "Banke", {u("Naziv"), u("Racun1")});
    Payments pay;
    // Three cases. For part 2 of 2 and for a single part the query reads all rows of the month; in
    // the remaining case it reads just the rows of this part. The factor then weighs each row by
    // its Int1DeoAkontacija, with NULL taken as 0.
    const bool secondOfTwo = row.part.toString() == QLatin1String("2") && row.parts.toString() == QLatin1String("2");
    const bool onePart = !secondOfTwo && row.parts.toString() == QLatin1String("1");
    // For part 2 of 2 the factor is 2 * 1 - 1 = 1 for a row with value 1 and -1 for a row with
    // value 0, so 50000 with 1 and 30000 with 0 leave 20000. For a single part the value itself is
    // the factor, and rows with 0 add nothing. Otherwise a row with 0 counts once.
    const QString factor = secondOfTwo ? QStringLiteral("(2 * coalesce(s.\"Int1DeoAkontacija\", 0) - 1)")
                           : onePart   ? QStringLiteral("coalesce(s.\"Int1DeoAkontacija\", 0)")
                                       : QStringLiteral("(coalesce(s.\"Int1DeoAkontacija\", 0) + 1)");
    Params month{{u("g"), row.year}, {u("m"), row.month}};
    // Two parameter sets, because :p appears in the net query only when the part filter is added.
    // The same condition picks the filter text and the set, and the two must stay in step.
    Params part = month;
    part.insert(u("p"), row.part);
    db::RowReader r(*c.firma,
                    QStringLiteral("select z.\"Sifra banke\", z.\"Ime\", z.\"Prezime\", money_sum((coalesce(s.\"Budzet_Neto_cur\", 0) + "
                                   "coalesce(s.\"Sopst_Neto_cur\", 0)) * %1) from ObraunStal s join Zaposleni z on z.\"Sifra\" = "
                                   "s.\"Sif zaposlenog\" where s.\"Godina\" = :g and s.\"Mesec\" = :m%2 and sr_lower(z.\"Status\") = "
                                   "'stalno zaposlen' group by 1, 2, 3 order by 1, 2, 3")
                        .arg(factor, secondOfTwo || onePart ? QString() : QStringLiteral(" and s.\"Deo\" = :p")),
                    secondOfTwo || onePart ? month : part);
    // the rows come by bank: its entry is looked up when the bank changes
    QByteArray bankCode;
    // Kept beside the code so that a NULL code and an empty one count as different banks even if
    // their bytes compare equal.
    bool bankNull = false;
    const std::optional<QStringList>* bank = nullptr;
    QString bankPayee;
    const QString code = QStringLiteral("240"), model = QStringLiteral("97");
    while (r.next()) {
        // The null pointer forces a lookup on the first row. After that the ordering by bank code
        // lets a run of employees of one bank share a single lookup and a single folded name.
        if (!bank || r.isNull(0) != bankNull || r.utf8(0) != bankCode) {
            bankNull = r.isNull(0);
            // An own copy, since it is compared with the rows that follow.
            bankCode = r.utf8(0).toByteArray();
            // The pointer into the cache stays usable because the only find() on banks inside this
            // loop is this one, which replaces the pointer at once.
            bank = &banks.find(r.text(0));
            bankPayee = *bank ? FoldToAscii((*bank)->at(0)) : QString();
        }
        PaymentLine p;
        p.payee = p.previewPayee = bankPayee;
        // A bank code missing from the list does not drop the payment: the line goes out with
        // empty payee and account.
        p.account = *bank ? (*bank)->at(1) : QString();
        p.code = code;
        p.model = p.previewModel = model;
        p.reference = bop;
        // The payee is the bank, so the employee is named in the purpose.
        p.purpose = FoldToAscii(r.text(1)) + QLatin1Char(' ') + FoldToAscii(r.text(2));
        p.liability = liability;
        p.expense = expense;
        pay.add(p, r.money(3));
    }

    // Unlike the net query, these sums are always limited to the part of the row and take
    // employees of any status.
    const QList<db::Row> sums = c.firma->select(
        QStringLiteral("select money_sum(coalesce(\"Budzet_Porez_cur\", 0) + coalesce(\"Sopst_Porez_cur\", 0)), "
                       "money_sum(coalesce(\"PIO_B\", 0) + coalesce(\"PIO_SO\", 0)), "
                       "money_sum(coalesce(\"Zdrav_B\", 0) + coalesce(\"Zdrav_SO\", 0)), "
                       "money_sum(coalesce(\"Zapo_B\", 0) + coalesce(\"Zapo_SO\", 0)), "
                       "money_sum(coalesce(\"DblPIO_BPosl\", 0) + coalesce(\"DblPIO_SPosl\", 0)), "
                       "money_sum(coalesce(\"DblZapo_BPosl\", 0) + coalesce(\"DblZapo_SPosl\", 0)) "
                       "from ObraunStal where \"Godina\" = :g and \"Mesec\" = :m and \"Deo\" = :p"),
        part);
    const auto sum = [&sums](int i) { return sums.isEmpty() ? Currency() : money(sums.first().value(i)); };
    // Six sums feed seven payments. The health sum, index 2, is used for both the employees' and
    // the employer's payment; the unemployment sum of the employer, index 5, therefore lands in
    // the seventh place.
    const Currency seven[7] = {sum(0), sum(1), sum(2), sum(3), sum(4), sum(2), sum(5)};
    // Read in pairs with the expenses below: the tax at index 0 takes Konto13 and Konto30, the
    // employer's pension contribution at index 4 takes Konto20 and Konto19.
    static const int liabilities[7] = {13, 14, 15, 16, 20, 22, 24};
    static const int expenses[7] = {30, 30, 30, 30, 19, 21, 23};
    taxPayments(pay, seven, constantsAccount(*c.firma, row.year, row.month), bop, k, liabilities, expenses);

    // Limits deductions to the calculation rows of this part. It uses :g, :m and :p, so each query
    // that contains it has to be given the set named part.
    const QString ofPart = QStringLiteral("o.\"RecGla\" in (select \"Record\" from ObraunStal where \"Godina\" = :g and "
                                          "\"Mesec\" = :m and \"Deo\" = :p)");
    ListLookup unions(*c.stalni, "Sindikati", {u("Racun2")});
    c.firma->forEachRow(QStringLiteral("select o.\"Opis\", o.\"Banka_Uplatni_Racun_str\", o.\"Sindikat_Sifra_str\", "
                                       "money_sum(o.\"Iznos\") from ObraunStalOdb o where o.\"sindikat\" is true and %1 "
                                       "group by 1, 2, 3 order by 1, 2, 3")
                            .arg(ofPart),
                        part, [&](const db::Row& r) {
                            // The entry holds the one column Racun2, which becomes the payment
                            // reference; a union missing from the list leaves the reference empty.
                            const std::optional<QStringList>& un = unions.find(r.value(2).toString());
                            PaymentLine p;
                            p.payee = FoldToAscii(r.value(0).toString());
                            // The preview keeps the diacritics, while the document gets the folded
                            // text. In the other payments both names are the same.
                            p.previewPayee = r.value(0).toString();
                            p.account = r.value(1).toString();
                            p.code = u("246");
                            p.reference = un ? un->at(0) : QString();
                            p.purpose = u("Uplata sindikalnih clanarina");
                            p.liability = liability;
                            p.expense = expense;
                            pay.add(p, money(r.value(3)));
                        });
    // "is not true" also matches NULL, so a deduction with unset flags is paid here. Together with
    // the union query above this covers all deductions of the part except non-union ones with
    // blnMereVlade set, which get no payment from either.
    c.firma->forEachRow(QStringLiteral("select o.\"Banka_Sifra_str\", o.\"Banka_Uplatni_Racun_str\", "
                                       "o.\"Banka_Broj_kredita\", money_sum(o.\"Iznos\") from ObraunStalOdb o where "
                                       "o.\"sindikat\" is not true and o.\"blnMereVlade\" is not true and %1 "
                                       "group by 1, 2, 3 order by 1, 2, 3")
                            .arg(ofPart),
                        part, [&](const db::Row& r) {
                            const std::optional<QStringList>& bank = banks.find(r.value(0).toString());
                            PaymentLine p;
                            p.payee = p.previewPayee = bank ? FoldToAscii(bank->at(0)) : QString();
                            // The model depends on whether the bank was found: with an entry it
                            // stays empty, without one it is 97 and the payee is empty. The
                            // account comes from the deduction itself in both cases.
                            p.model = p.previewModel = bank ? QString() : u("97");
                            p.account = r.value(1).toString();
                            p.code = u("246");
                            p.reference = r.value(2).toString();
                            p.purpose = u("Obustava");
                            p.liability = liability;
                            p.expense = expense;
                            pay.add(p, money(r.value(3)));
                        });
    return pay.out;
}

QString benefitPurpose(const QString& subType)
{
    // These codes have to agree with the test for sick leave in benefitPayments, which takes 1 to
    // 3 together. Any other sub-type gets an empty purpose, but its payment is still written.
    if (subType == QLatin1String("1"))
        return u("Bolovanje preko 30 dana");
    if (subType == QLatin1String("2"))
        return u("Bolovanje preko 30 dana (grad)");
    if (subType == QLatin1String("3"))
        return u("Bolovanje preko 30 dana (100%)");
    if (subType == QLatin1String("4"))
        return u("Porodiljsko odsustvo");
    return {};
}

QList<PaymentLine> benefitPayments(const ExportContext& c, const RegisterRow& row, const QString& bop)
{
    const auto k = [&c](int n) { return c.option(QStringLiteral("Konto%1").arg(n)); };
    ListLookup banks(*c.stalni, "Banke", {u("Naziv"), u("Racun1")});
    const QString sub = row.subType.toString();
    // Decides the liability account of the net payments: Konto34 for sub-types 1 to 3, Konto39 for
    // the rest, unknown ones included.
    const bool sick = sub == QLatin1String("1") || sub == QLatin1String("2") || sub == QLatin1String("3");
    Payments pay;
    const Params h{{u("h"), row.refId}};
    // One payment per bank with the total of its employees, where the salary payments have a line
    // for each name.
    c.firma->forEachRow(QStringLiteral("select z.\"Sifra banke\", money_sum(l.\"Neto\") from ObracunPrimanjaNaknadeStavke l "
                                       "join Zaposleni z on z.\"Sifra\" = l.\"StrSifra_Zaposlenog\" where "
                                       "l.\"IntRecord_Glava\" = :h and sr_lower(z.\"Status\") = 'stalno zaposlen' "
                                       "group by 1 order by 1"),
                        h, [&](const db::Row& r) {
                            const std::optional<QStringList>& bank = banks.find(r.value(0).toString());
                            PaymentLine p;
                            p.payee = p.previewPayee = bank ? FoldToAscii(bank->at(0)) : QString();
                            p.account = bank ? bank->at(1) : QString();
                            p.code = u("247");
                            p.model = p.previewModel = u("97");
                            p.reference = bop;
                            p.purpose = benefitPurpose(sub);
                            p.liability = k(sick ? 34 : 39);
                            p.expense = k(38);
                            pay.add(p, money(r.value(1)));
                        });
    // The status of the employee plays no part here; each line of the calculation counts towards
    // tax and contributions.
    const QList<db::Row> sums = c.firma->select(
        QStringLiteral("select money_sum(\"Porez\"), money_sum(\"PIO\"), money_sum(\"Zdrav\"), money_sum(\"Zapo\"), "
                       "money_sum(\"PIOPoslo\"), money_sum(\"ZapoPoslo\") from ObracunPrimanjaNaknadeStavke "
                       "where \"IntRecord_Glava\" = :h"),
        h);
    const auto sum = [&sums](int i) { return sums.isEmpty() ? Currency() : money(sums.first().value(i)); };
    const Currency seven[7] = {sum(0), sum(1), sum(2), sum(3), sum(4), sum(2), sum(5)};
    // Employees' and employer's shares go to the same accounts here: indexes 1 to 3 and 4 to 6
    // both take Konto35, 36 and 37.
    static const int liabilities[7] = {33, 35, 36, 37, 35, 36, 37};
    static const int expenses[7] = {38, 38, 38, 38, 38, 38, 38};
    // the calculation's own month's constants, as the salary writer takes them
    taxPayments(pay, seven, constantsAccount(*c.firma, row.year, row.month), bop, k, liabilities, expenses);
    return pay.out;
}

QList<PaymentLine> transportPayments(const ExportContext& c, const RegisterRow& row, const QString& bop)
{
    QString gross, net, taxAccount, account;
    Currency threshold;
    const QList<db::Row> konst = c.godina->select(QStringLiteral("select \"Konto4Bruto\", \"Konto2Neto\", \"Konto2Porez\", "
                                                                 "\"Racun\", \"NeoporIznos\" from prevozKonst order by "
                                                                 "\"Record\" limit 1"));
    // Without a constants row the accounts stay empty and the threshold keeps its default value.
    if (!konst.isEmpty()) {
        gross = konst.first().value(0).toString();
        net = konst.first().value(1).toString();
        taxAccount = konst.first().value(2).toString();
        account = konst.first().value(3).toString();
        threshold = money(konst.first().value(4));
    }
    const Params h{{u("h"), row.refId}};
    // Read ahead of the net amounts, because the model of every payment of this document depends
    // on it, although the tax payment itself comes last.
    const Currency tax = money(c.godina->scalar(QStringLiteral("select money_sum(\"Porez\") from prevozStavke where "
                                                               "\"RecGla\" = :h"),
                                                h));
    // The tax is rounded to whole units for this test alone. A tax of 0.40 leaves the model empty,
    // yet it still gives a tax payment of 0.40 at the end. The preview shows 97 in either case.
    const QString model = core::RoundTo(tax, 0).isZero() ? QString() : u("97");
    ListLookup banks(*c.stalni, "Banke", {u("Naziv"), u("Racun1")});
    Payments pay;
    QList<db::Row> nets = c.godina->select(QStringLiteral("select \"ZaposleniSifra\", money_sum(\"Neto\") from prevozStavke "
                                                          "where \"RecGla\" = :h group by 1 order by 1"),
                                           h);
    for (const db::Row& r : nets) {
        // Employees are in the firm's database and the transport lines in the year's, so each
        // person is fetched by code instead of joined.
        const QList<db::Row> person = c.firma->select(
            QStringLiteral("select \"Racun_naziv_prevoz\", \"Racun_prevoz\", \"Sifra banke\" from Zaposleni where "
                           "\"Sifra\" = :s and sr_lower(\"Status\") = 'stalno zaposlen' order by \"Record\" limit 1"),
            {{u("s"), r.value(0)}});
        QString payee, payeeAccount;
        if (!person.isEmpty()) {
            payee = FoldToAscii(person.first().value(0).toString());
            payeeAccount = person.first().value(1).toString();
            // The person's own transport account comes first. When it is empty, name and account
            // are both taken from the bank, so that they belong together.
            if (payeeAccount.isEmpty()) {
                const std::optional<QStringList>& bank = banks.find(person.first().value(2).toString());
                payee = bank ? FoldToAscii(bank->at(0)) : QString();
                payeeAccount = bank ? bank->at(1) : QString();
            }
        }
        PaymentLine p;
        p.payee = p.previewPayee = payee;
        p.account = payeeAccount;
        p.model = model;
        p.previewModel = u("97");
        p.reference = bop;
        p.purpose = u("Prevoz");
        p.liability = net;
        p.expense = gross;
        const Currency n = money(r.value(1));
        p.code = u("241");
        // The net is split at the threshold. With a threshold of 3000, a net of 4500 gives 3000
        // under code 241 and 1500 under 240; a net of 2500 gives one line under 241. The test
        // looks at the whole net, not at the capped amount.
        if (!R2(n).isZero()) {
            p.amount = R2(n <= threshold ? n : threshold);
            // Appends a copy, because p is used again for the part above the threshold with only
            // code and amount changed.
            pay.out.append(p);
        }
        if (threshold < n) {
            p.code = u("240");
            // Passing true keeps the line even when the excess rounds to zero.
            pay.add(p, n - threshold, true);
        }
    }
    PaymentLine t;
    t.payee = t.previewPayee = u("Porez");
    t.account = account;
    t.code = u("254");
    t.model = model;
    t.previewModel = u("97");
    t.reference = bop;
    t.purpose = u("Uplata poreza");
    t.liability = taxAccount;
    t.expense = gross;
    // Goes through the ordinary zero test, so a calculation without tax has no tax line.
    pay.add(t, tax);
    return pay.out;
}

QByteArray paymentDocument(const ExportContext& c, const QList<PaymentLine>& payments, const QString& batch,
                           const QDate& date)
{
    XmlLines x;
    x.declaration();
    x.open(0, QStringLiteral("BATCH"));
    x.element(1, QStringLiteral("VERSION"), QStringLiteral("1.0prpay"));
    x.element(1, QStringLiteral("NAME"), QStringLiteral("Batch name"));
    x.element(1, QStringLiteral("BATCH_ID"), batch);
    x.element(1, QStringLiteral("ORG_CODE"), c.orgCode);
    x.element(1, QStringLiteral("DUE_DATE"), IsoDate(date));
    x.element(1, QStringLiteral("CURRENCY"), QStringLiteral("RSD"));
    // Total and count stand ahead of the payments but are known only after the loop. They are
    // written as placeholders and filled in by the replace() calls at the end, which must come
    // before bytes().
    x.element(1, QStringLiteral("BATCH_AMOUNT"), QStringLiteral("BATCHAMOUNT"));
    x.element(1, QStringLiteral("COUNT_TRN"), QStringLiteral("COUNTTRN"));
    x.open(1, QStringLiteral("PAYMENTS"));
    Currency total;
    int n = 0;
    for (const PaymentLine& p : payments) {
        const QString amount = AmountText(p.amount);
        // Adds the amounts already rounded in the lines, so the batch total equals the sum of the
        // AMOUNT elements to the hundredth.
        total += p.amount;
        x.open(3, QStringLiteral("PAYMENT"));
        // The number continues the batch: batch 000012 gives 000012000001 for its first payment.
        // Because n is raised here, it holds the number of payments after the loop.
        x.element(7, QStringLiteral("PAY_EXTERNAL_ID"), batch + ZeroPad(++n, 6));
        x.element(7, QStringLiteral("AMOUNT"), amount);
        x.open(7, QStringLiteral("PAYEE"));
        x.element(11, QStringLiteral("PAYEE_NAME"), p.payee);
        x.element(11, QStringLiteral("ACCOUNT_NUMBER"), p.account);
        x.close(7, QStringLiteral("PAYEE"));
        x.element(7, QStringLiteral("PAYMENT_CODE"), p.code);
        x.element(7, QStringLiteral("MOD_REF_CREDIT_NUMBER"), p.model);
        x.element(7, QStringLiteral("REF_CREDIT_NUMBER"), p.reference);
        x.element(7, QStringLiteral("MOD_REF_DEBIT_NUMBER"), QString());
        x.element(7, QStringLiteral("REF_DEBIT_NUMBER"), QString());
        x.element(7, QStringLiteral("PURPOSE"), p.purpose);
        x.open(7, QStringLiteral("LIABILITIES"));
        x.open(11, QStringLiteral("LIABILITY"));
        x.element(15, QStringLiteral("LIABILITY_CODE"), p.liability);
        // Each payment has exactly one liability, so its amount is that of the payment.
        x.element(15, QStringLiteral("LIABILITY_AMOUNT"), amount);
        x.close(11, QStringLiteral("LIABILITY"));
        x.close(7, QStringLiteral("LIABILITIES"));
        x.close(3, QStringLiteral("PAYMENT"));
    }
    x.close(1, QStringLiteral("PAYMENTS"));
    x.close(0, QStringLiteral("BATCH"));
    x.replace(QStringLiteral("BATCHAMOUNT"), AmountText(total));
    x.replace(QStringLiteral("COUNTTRN"), QString::number(n));
    return x.bytes();
}

// The batch number of a payment request: the BatchId of the commitment row
// its ComId names, 1 when that row has none.
qint64 batchNumber(db::Database& godina, const RegisterRow& row)
{
    // BatchId is stored as text. "000012" is read as 12 and padded again by the callers, which
    // gives the same six digits.
    const QString b = godina.scalar(QStringLiteral("select \"BatchId\" from XmlExportIsib where \"Id\" = :i"),
                                    {{u("i"), row.comId}})
                          .toString()
                          .trimmed();
    // An absent row, an empty text and a text that is no number all fail the conversion and end up
    // as 1.
    bool ok = false;
    const qint64 n = b.toLongLong(&ok);
    return ok ? n : 1;
}

} // namespace

// Has three outcomes the callers must tell apart: nothing when no commitment row matches, an empty
// text when the row has no batch yet, and otherwise the batch. Only the empty text stops a
// payment.
std::optional<QString> CommitmentBatchOf(db::Database& godina, const RegisterRow& payment)
{
    QString where = QStringLiteral("\"DocType\" = 1 and \"ModuleType\" = :m and \"RefSalY\" = :y and \"RefSalM\" = :mo");
    Params p{{u("m"), payment.moduleType}, {u("y"), payment.year}, {u("mo"), payment.month}};
    // What identifies the commitment depends on the module. Salaries are matched by part and
    // number of parts, transport by RefId, and benefits by both; year and month always apply.
    if (payment.moduleType != Transport) {
        where += QStringLiteral(" and \"RefSalP\" = :p and \"RefSalSt\" = :st");
        p.insert(u("p"), payment.part);
        p.insert(u("st"), payment.parts);
    }
    if (payment.moduleType != Salaries) {
        where += QStringLiteral(" and \"RefId\" = :r");
        p.insert(u("r"), payment.refId);
    }
    // coalesce turns a NULL batch into an empty text, so that "no batch yet" stays distinct from
    // "no row". With several matches the lowest Id counts.
    const QList<db::Row> rows = godina.select(
        QStringLiteral("select coalesce(\"BatchId\", '') from XmlExportIsib where %1 order by \"Id\" limit 1").arg(where), p);
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().value(0).toString();
}

QList<PaymentLine> PayrollPayments(const ExportContext& c, const RegisterRow& row, const QString& bop)
{
    switch (row.moduleType) {
    case Salaries: return salaryPayments(c, row, bop);
    case Benefits: return benefitPayments(c, row, bop);
    // Transport has no case of its own, so any other module type would be handled as transport
    // too.
    default: return transportPayments(c, row, bop);
    }
}

// Works in two stages. First it checks the selection, asks for the values and the path, and
// returns quietly if the user cancels. Then the function given to SaveAndMark repeats the checks
// and builds the document from fresh data, since the register may have changed while the dialogs
// were open.
void WritePayrollPayment(const ExportContext& c, int moduleType, const QStringList& selectedLines)
{
    if (!PayrollSelectionOk(c, selectedLines))
        return;
    const QList<qint64> ids = IdsOfLines(selectedLines);
    if (ids.isEmpty())
        return;
    // Only the first selected line is exported; further ones are not read here.
    const std::optional<RegisterRow> found = ReadRow(*c.godina, ids.first());
    if (!found)
        return;
    const RegisterRow row = *found;
    const std::optional<QString> commitment = CommitmentBatchOf(*c.godina, row);
    if (commitment && commitment->trimmed().isEmpty()) {
        ui::interaction().information(u(kCommitmentMissing));
        return;
    }
    // Serves the suggested file name. The number handed over for the register is determined again
    // inside SaveAndMark.
    const qint64 dayNumber = NextDateNumber(*c.godina, Payment, true, c.today);
    BatchRequest req;
    req.shown.date = req.shown.bop = true;
    const std::optional<BatchValues> v = c.dialog(req);
    if (!v)
        return;
    const QString batch = ZeroPad(batchNumber(*c.godina, row), 6);
    // The file name and the folder use this date; the due date in the document is the one from the
    // dialog for every module.
    const QDate fileDate = moduleType == Salaries ? v->date : c.today;
    // The third part of the file name differs by module. Salaries use the batch, such as 000012;
    // benefits use 00, month and part, so month 3 and part 1 give 000301; transport uses the
    // commitment's batch, or nothing when there is no commitment. The moduleType argument decides
    // here, while row.moduleType decides the payments, so the two have to agree.
    const QString piece = moduleType == Salaries ? batch
                          : moduleType == Benefits
                              ? QStringLiteral("00") + ZeroPad(row.month.toLongLong(), 2) + ZeroPad(row.part.toLongLong(), 2)
                              : commitment.value_or(QString());
    const QString folder = RequestFolder(c, Payment, fileDate);
    const QString path = AskSavePath(folder, QStringLiteral("%1_BE_PAY_%2_%3_%4.XML")
                                                 .arg(c.orgCode, CompactDate(fileDate), piece, ZeroPad(dayNumber, 2)));
    if (path.isEmpty())
        return;
    // The function captures locals by reference, so it has to run before this method returns.
    SaveAndMark(c, Payment, path, [&] {
        // Throwing here ends the function before any document is built.
        if (!StillToProcess(*c.godina, row.id))
            throw db::Refused(u(kProcessedMeanwhile));
        const std::optional<QString> now = CommitmentBatchOf(*c.godina, row);
        if (now && now->trimmed().isEmpty())
            throw db::Refused(u(kCommitmentMissing));
        Generated g;
        g.dateNumber = NextDateNumber(*c.godina, Payment, true, c.today);
        // The batch is read again and then used for the document and the register row alike, so
        // those two agree.
        const QString b = ZeroPad(batchNumber(*c.godina, row), 6);
        g.bytes = paymentDocument(c, PayrollPayments(c, row, v->bop), b, v->date);
        // The date recorded is the same text as the DUE_DATE of the document.
        g.rows.append({row.id, b, IsoDate(v->date), {b}});
        return g;
    });
}

} // namespace budget_export
