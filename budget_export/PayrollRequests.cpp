/*
 * Turns one payroll register row into a commitment request in XML and saves it under a path the
 * user confirms. WritePayrollCommitment checks the selection, reads the row, asks for the batch
 * values and the path, and builds the lines and the document only in the callback it gives to
 * SaveAndMark. PayrollCommitmentLines picks the salary, benefit or transport calculation; each
 * returns the same CommitmentLines, which the workbook preview also uses. The register and the
 * transport tables are read through c.godina, the salary and benefit tables through c.firma. The
 * order of quantities() ties the recap's select columns to the names Recap stores them under.
 */
#include "budget_export/PayrollRequests.h"

#include <QHash>
#include "budget_export/IsibText.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/core/Interaction.h"

namespace budget_export {

using core::Currency;
using db::Params;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// A database null becomes a default Currency, so the calculations need no null checks of their
// own; other values pass through a double.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// ---- the salary recaps

// A payroll quantity: its own-source and budget columns.
struct Quantity {
    // A lookup key, not a column: "151" reads 15SO and 15B, and "23" reads Sopst_Porez_cur and
    // Budzet_Porez_cur. Recap puts S or B in front of it. One quantity may add up several columns,
    // as "9" does with four on each side.
    const char* name;
    QStringList own, budget;
};

QStringList cols(std::initializer_list<const char*> c)
{
    QStringList out;
    for (const char* x : c)
        out << QString::fromLatin1(x);
    return out;
}

// SalaryRecapStatement and Recap both loop over this list, so a new entry extends the select and
// the names together. The list is built on the first call and kept, so the returned reference
// stays valid.
const QList<Quantity>& quantities()
{
    static const QList<Quantity> all = {
        {"ZarKor", cols({"ZarKorSO"}), cols({"ZarKorB"})},
        {"9", cols({"9SO", "9aSO", "9bSO", "9cSO"}), cols({"9B", "9aB", "9bB", "9cB"})},
        {"10", cols({"10SO"}), cols({"10B"})},
        {"11", cols({"11SO"}), cols({"11B"})},
        {"12", cols({"12SO"}), cols({"12B"})},
        {"14", cols({"14SO"}), cols({"14B"})},
        {"151", cols({"15SO"}), cols({"15B"})},
        {"152", cols({"152SO"}), cols({"152B"})},
        {"GOKor", cols({"GOKorSO"}), cols({"GOKorB"})},
        {"DrzVerKor", cols({"DrzVerKorSO"}), cols({"DrzVerKorB"})},
        {"Bol30Kor", cols({"Bol30KorSO"}), cols({"Bol30KorB"})},
        {"POKor", cols({"POKorSO"}), cols({"POKorB"})},
        {"Staresinstvo", cols({"StaresinstvoSO"}), cols({"StaresinstvoB"})},
        {"PrekoNorme", cols({"PrekoNormeSO"}), cols({"PrekoNormeB"})},
        {"23", cols({"Sopst_Porez_cur"}), cols({"Budzet_Porez_cur"})},
        {"PIO", cols({"PIO_SO"}), cols({"PIO_B"})},
        {"Zdrav", cols({"Zdrav_SO"}), cols({"Zdrav_B"})},
        {"Zapo", cols({"Zapo_SO"}), cols({"Zapo_B"})},
        {"PIOPosl", cols({"DblPIO_SPosl"}), cols({"DblPIO_BPosl"})},
        {"ZapoPosl", cols({"DblZapo_SPosl"}), cols({"DblZapo_BPosl"})},
    };
    return all;
}

QString sumOf(const QStringList& columns)
{
    QStringList q;
    // Each column gets its own coalesce because in SQL a null operand makes the whole sum null: an
    // empty 9aSO would otherwise wipe out 9SO. The result has no outer brackets, so the caller
    // must add them before multiplying by the weight.
    for (const QString& c : columns)
        q << QStringLiteral("coalesce(s.\"%1\", 0)").arg(c);
    return q.join(QLatin1Char('+'));
}

} // namespace

// Selects an own and a budget sum for each quantity, in list order, then the same pair for 15:
// with 20 quantities that makes 42 columns. The :p parameter is in the text only when onePart is
// true, and the caller must bind it in that case alone.
QString SalaryRecapStatement(bool onePart)
{
    // The weight is a sign: a flag of 1 gives 2 * 1 - 1 = 1, and a flag of 0 or null gives -1. A
    // row of 60000 with flag 1 and a row of 25000 with flag 0 thus sum to 35000. For a single part
    // there is no weight.
    const QString w = onePart ? QString() : QStringLiteral(" * (2 * coalesce(s.\"Int1DeoAkontacija\", 0) - 1)");
    QStringList select;
    for (const Quantity& q : quantities())
        select << QStringLiteral("money_sum((%1)%2)").arg(sumOf(q.own), w) << QStringLiteral("money_sum((%1)%2)").arg(sumOf(q.budget), w);
    // 15: columns 151 and 152 split by the own-source percentage 7a
    const QString amount = QStringLiteral("(coalesce(s.\"151\", 0) + coalesce(s.\"152\", 0))");
    // The percentage lies on top of the budget share, hence the division by 100 + 7a. With 1200 in
    // the two columns and 7a = 20, the own share is 1200 * 20 / 120 = 200 and the budget share is
    // the remaining 1000. A null 7a puts the whole amount on the budget side.
    const QString own = QStringLiteral("%1 * coalesce(s.\"7a\", 0) / (100 + coalesce(s.\"7a\", 0))").arg(amount);
    select << QStringLiteral("money_sum((%1)%2)").arg(own, w) << QStringLiteral("money_sum((%1 - %2)%3)").arg(amount, own, w);
    // The inner join leaves out rows whose employee is not in Zaposleni. The status is compared
    // after sr_lower, so the literal has to stay in lower case.
    return QStringLiteral("select %1 from ObraunStal s join Zaposleni z on z.\"Sifra\" = s.\"Sif zaposlenog\" "
                          "where s.\"Godina\" = :g and s.\"Mesec\" = :m%2 and sr_lower(z.\"Status\") = 'stalno zaposlen'")
        .arg(select.join(QStringLiteral(", ")), onePart ? QStringLiteral(" and s.\"Deo\" = :p") : QString());
}

namespace {

// The recap of a salary run's month: the own (S…) and budget (B…) shares of
// every quantity over the permanent staff's rows, of one part, or of all
// parts each row weighted by 2 x Int1DeoAkontacija - 1.
class Recap {
public:
    Recap(db::Database& firma, int year, int month, std::optional<int> part)
    {
        // The names must follow the select's column order exactly, S before B and the 15 pair
        // last, because the values are matched to them by position alone.
        QStringList names;
        for (const Quantity& q : quantities())
            names << u("S") + u(q.name) << u("B") + u(q.name);
        names << u("S15") << u("B15");
        Params p{{u("g"), year}, {u("m"), month}};
        // Binds :p under the same condition that puts it into the statement.
        if (part)
            p.insert(u("p"), *part);
        const QList<db::Row> rows = firma.select(SalaryRecapStatement(part.has_value()), p);
        for (int i = 0; i < names.size(); ++i)
            m_v.insert(names[i], rows.isEmpty() ? Currency() : money(rows.first().value(i)));
    }
    // QHash::value returns a default Currency for an unknown key, so a misspelled quantity name
    // gives no error here or in b(). Valid names are those in quantities() plus "15".
    Currency s(const char* q) const { return m_v.value(u("S") + u(q)); }
    Currency b(const char* q) const { return m_v.value(u("B") + u(q)); }
    Currency both(const char* q) const { return s(q) + b(q); }
private:
    QHash<QString, Currency> m_v;
};

// Collects lines in the order of the calls and drops those whose written flag is false. Neither
// method touches out.total; each calculation sets it separately.
struct Lines {
    CommitmentLines out;
    void expenditure(const QString& account, Currency amount, bool written)
    {
        if (written)
            out.lines.append({account, amount, false});
    }
    void liability(const QString& account, Currency amount, bool written)
    {
        if (written)
            out.lines.append({account, amount, true});
    }
};

// Works with two recaps: earnings and gross come from g, while tax and contributions come from r,
// the run's own part.
CommitmentLines salaryLines(const ExportContext& c, const RegisterRow& row)
{
    const int year = row.year.toInt(), month = row.month.toInt(), part = row.part.toInt();
    const Recap r(*c.firma, year, month, part);
    // For part "1" the recap of that part serves both purposes and no second select runs. For
    // another part the month is read again over all its parts, weighted, so that g holds the
    // month's balance and not just this part.
    const std::optional<Recap> whole = row.part.toString() == QLatin1String("1")
                                           ? std::nullopt
                                           : std::optional<Recap>(Recap(*c.firma, year, month, std::nullopt));
    const Recap& g = whole ? *whole : r;
    // Builds the option key from a number, so k(30) reads the option Konto30.
    const auto k = [&c](int n) { return c.option(QStringLiteral("Konto%1").arg(n)); };
    Lines l;
    Currency e1;
    for (const char* q : {"ZarKor", "Staresinstvo", "PrekoNorme", "151", "152"})
        e1 += R2(g.b(q));
    for (const char* q : {"ZarKor", "Staresinstvo", "PrekoNorme", "151", "152"})
        e1 += R2(g.s(q));
    // Paired by index with accounts below: e[0] goes to Konto30, e[1] to Konto5 and e[6] to
    // Konto12. The first seven amounts come from g and the last three from r, so reordering one
    // array means reordering the other.
    const Currency e[] = {e1,
                          R2(g.both("12")),
                          R2(g.both("9")),
                          R2(g.both("DrzVerKor")),
                          R2(g.both("GOKor")),
                          R2(g.both("Bol30Kor")),
                          R2(g.both("POKor")),
                          r.both("PIOPosl"),
                          r.both("Zdrav"),
                          r.both("ZapoPosl")};
    const int accounts[] = {30, 5, 2, 10, 9, 11, 12, 19, 21, 23};
    for (int i = 0; i < 7; ++i)
        l.expenditure(k(accounts[i]), e[i], !e[i].isZero());
    // These three lines depend on the budget share alone, while their amount carries own and
    // budget together. That is why they stay outside the loop, which tests the whole amount.
    l.expenditure(k(19), e[7], !r.b("PIOPosl").isZero());
    l.expenditure(k(21), e[8], !r.b("Zdrav").isZero());
    l.expenditure(k(23), e[9], !r.b("ZapoPosl").isZero());
    // The total is taken from the array e, not from the lines collected in l.
    for (const Currency& x : e)
        l.out.total += x;

    Currency gross;
    // "15" is the pair S15 and B15 that Recap adds after the quantities, the sum of columns 151
    // and 152 split by 7a. It has no entry of its own in quantities().
    static const char* const grossQ[] = {"ZarKor", "9", "10", "11", "12", "14", "15", "GOKor", "DrzVerKor",
                                         "Bol30Kor", "POKor", "Staresinstvo", "PrekoNorme"};
    for (const char* q : grossQ)
        gross += R2(g.b(q));
    for (const char* q : grossQ)
        gross += R2(g.s(q));
    const Currency tax = R2(r.both("23")), pio = R2(r.both("PIO")), zdrav = R2(r.both("Zdrav")),
                   zapo = R2(r.both("Zapo"));
    // With a gross of 1000, tax 100, zapo 10, zdrav 50 and pio 140, the net is 700. The net and
    // the four deductions add up to the gross again, each under its own account.
    const Currency net = gross - tax - zapo - zdrav - pio;
    l.liability(k(25), net, !net.isZero());
    l.liability(k(13), tax, !r.b("23").isZero());
    l.liability(k(14), pio, !r.b("PIO").isZero());
    l.liability(k(15), zdrav, !r.b("Zdrav").isZero());
    l.liability(k(16), zapo, !r.b("Zapo").isZero());
    // These amounts are the liability side of e[7] to e[9]: accounts 20, 22 and 24 answer the
    // expenditure accounts 19, 21 and 23. The single Zdrav figure serves twice, here and as a
    // deduction from the gross above.
    l.liability(k(20), r.both("PIOPosl"), !r.b("PIOPosl").isZero());
    l.liability(k(22), r.both("Zdrav"), !r.b("Zdrav").isZero());
    l.liability(k(24), r.both("ZapoPosl"), !r.b("ZapoPosl").isZero());
    return l.out;
}

// The sums of a benefit calculation's lines.
QHash<QString, Currency> benefitSums(db::Database& firma, const QVariant& header)
{
    // The left name is the key benefitLines asks for, the right one the database column. The
    // select and the reading loop both follow this order.
    static const char* const columns[][2] = {
        {"Porodiljsko", "Cur_Porodiljsko"}, {"Bol65", "Cur_Bolovanje_65"}, {"Bol100", "Cur_Bolovanje_100"},
        {"MinRad", "CurDodatak_za_minuli_rad"}, {"KorOsn", "KorOsn"}, {"Porez", "Porez"}, {"PIO", "PIO"},
        {"Zdrav", "Zdrav"}, {"Zapo", "Zapo"}, {"PIOPosl", "PIOPoslo"}, {"ZapoPosl", "ZapoPoslo"}};
    QStringList select;
    for (const auto& c : columns)
        select << QStringLiteral("money_sum(\"%1\")").arg(QLatin1String(c[1]));
    const QList<db::Row> rows = firma.select(QStringLiteral("select %1 from ObracunPrimanjaNaknadeStavke where "
                                                            "\"IntRecord_Glava\" = :h")
                                                 .arg(select.join(QStringLiteral(", "))),
                                             {{u("h"), header}});
    QHash<QString, Currency> v;
    int i = 0;
    for (const auto& c : columns)
        v.insert(QLatin1String(c[0]), rows.isEmpty() ? Currency() : money(rows.first().value(i++)));
    return v;
}

// Subtypes 1 to 3 are compared as text, so a number and a string in the register work alike. The
// answer chooses both the account of the net amount and the wording of DOC_SUBTYPE.
bool sickLeave(const RegisterRow& row)
{
    const QString s = row.subType.toString();
    return s == QLatin1String("1") || s == QLatin1String("2") || s == QLatin1String("3");
}

CommitmentLines benefitLines(const ExportContext& c, const RegisterRow& row)
{
    const QHash<QString, Currency> v = benefitSums(*c.firma, row.refId);
    const auto k = [&c](int n) { return c.option(QStringLiteral("Konto%1").arg(n)); };
    const auto x = [&v](const char* n) { return v.value(QLatin1String(n)); };
    Lines l;
    // KorOsn is taken off the four earnings, so this is the gross after that correction.
    const Currency gross = x("Porodiljsko") + x("Bol65") + x("Bol100") + x("MinRad") - x("KorOsn");
    // All four amounts go to the same account, Konto38, but as separate lines. A zero amount gets
    // no line and adds nothing to the total.
    for (const Currency& e : {gross, x("PIOPosl"), x("Zdrav"), x("ZapoPosl")}) {
        l.expenditure(k(38), e, !e.isZero());
        l.out.total += e;
    }
    const Currency net = gross - x("Porez") - x("Zdrav") - x("Zapo") - x("PIO");
    // Sick leave posts the net amount to Konto34, other benefits to Konto39.
    l.liability(k(sickLeave(row) ? 34 : 39), net, !net.isZero());
    l.liability(k(33), R2(x("Porez")), !x("Porez").isZero());
    l.liability(k(35), R2(x("PIO")), !x("PIO").isZero());
    l.liability(k(36), R2(x("Zdrav")), !x("Zdrav").isZero());
    l.liability(k(37), R2(x("Zapo")), !x("Zapo").isZero());
    // Accounts 35, 36 and 37 come up a second time with the amounts booked as expenditure above.
    // They stay separate lines and are not merged with the deductions.
    l.liability(k(35), x("PIOPosl"), !x("PIOPosl").isZero());
    l.liability(k(36), x("Zdrav"), !x("Zdrav").isZero());
    l.liability(k(37), x("ZapoPosl"), !x("ZapoPosl").isZero());
    return l.out;
}

// The transport constants in use (the first row of the year's table).
struct TransportConstants {
    // The member order must match the select in transportConstants, which fills the struct by
    // position.
    QString gross, net, tax, account;
    Currency threshold;
};
TransportConstants transportConstants(db::Database& godina)
{
    TransportConstants t;
    const QList<db::Row> rows = godina.select(QStringLiteral("select \"Konto4Bruto\", \"Konto2Neto\", \"Konto2Porez\", "
                                                             "\"Racun\", \"NeoporIznos\" from prevozKonst order by "
                                                             "\"Record\" limit 1"));
    // Without a row in prevozKonst the account texts stay empty.
    if (!rows.isEmpty()) {
        const db::Row& r = rows.first();
        t = {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString(),
             money(r.value(4))};
    }
    return t;
}

CommitmentLines transportLines(const ExportContext& c, const RegisterRow& row)
{
    const TransportConstants t = transportConstants(*c.godina);
    Lines l;
    Currency gross, tax;
    // The nets are kept one by one because each nonzero net becomes its own liability line, while
    // gross and tax are summed into one line each. Nets of 100, 0 and 200 give two lines. Holding
    // them back until the rows are read lets the gross expenditure come first.
    QList<Currency> nets;
    c.godina->forEachRow(QStringLiteral("select \"Bruto\", \"Neto\", \"Porez\" from prevozStavke where \"RecGla\" = :h "
                                        "order by \"Record\""),
                         {{u("h"), row.refId}}, [&](const db::Row& r) {
                             gross += money(r.value(0));
                             nets << money(r.value(1));
                             tax += money(r.value(2));
                         });
    l.expenditure(t.gross, gross, !gross.isZero());
    l.out.total = gross;
    for (const Currency& n : nets)
        l.liability(t.net, n, !n.isZero());
    l.liability(t.tax, R2(tax), !tax.isZero());
    return l.out;
}

} // namespace

// Gives nothing when the id is not in the register. The values are read by position, so the select
// list and the assignments have to change together. Reference, period and subtype stay QVariants,
// which lets callers read them as numbers or as text.
std::optional<RegisterRow> ReadRow(db::Database& godina, qint64 id)
{
    const QList<db::Row> rows = godina.select(
        QStringLiteral("select \"Id\", \"DocType\", \"ModuleType\", \"RefId\", \"RefSalY\", \"RefSalM\", \"RefSalP\", "
                       "\"RefSalSt\", \"ModuleSubType\", \"ComId\", \"BatchId\", \"Generated\" from XmlExportIsib "
                       "where \"Id\" = :i"),
        {{u("i"), id}});
    if (rows.isEmpty())
        return std::nullopt;
    const db::Row& r = rows.first();
    RegisterRow row;
    row.id = r.value(0).toLongLong();
    row.docType = r.value(1).toInt();
    row.moduleType = r.value(2).toInt();
    row.refId = r.value(3);
    row.year = r.value(4);
    row.month = r.value(5);
    row.part = r.value(6);
    row.parts = r.value(7);
    row.subType = r.value(8);
    row.comId = r.value(9);
    row.batchId = r.value(10).toString();
    row.generated = r.value(11).toBool();
    return row;
}

// The choice follows the row's own module type. Whatever is neither Salaries nor Benefits counts
// as transport, so a new type needs its own case here.
CommitmentLines PayrollCommitmentLines(const ExportContext& c, const RegisterRow& row)
{
    switch (row.moduleType) {
    case Salaries: return salaryLines(c, row);
    case Benefits: return benefitLines(c, row);
    default: return transportLines(c, row);
    }
}

// Stops at the first failed check, so the user sees one message at a time. The accounts are
// checked whatever the module type.
bool PayrollSelectionOk(const ExportContext& c, const QStringList& selectedLines)
{
    if (selectedLines.isEmpty()) {
        ui::interaction().information(u(kNoneSelected));
        return false;
    }
    if (selectedLines.size() > 1) {
        ui::interaction().information(u(kOneRunOnly));
        return false;
    }
    if (!PayrollAccountsComplete(c.option)) {
        ui::interaction().information(u(kAccountsMissing));
        return false;
    }
    return true;
}

namespace {

// Gives for example "Obr.zarade: 2024/3/1" for a salary run and "Prevoz br.: 2024/3" for
// transport, which leaves out the part. A benefit subtype outside 1 to 4 gives an empty text.
QString subtypeText(const RegisterRow& row)
{
    const QString ymp = QStringLiteral("%1/%2/%3").arg(row.year.toString(), row.month.toString(), row.part.toString());
    switch (row.moduleType) {
    case Salaries: return QStringLiteral("Obr.zarade: ") + ymp;
    case Benefits:
        if (sickLeave(row))
            return QStringLiteral("Bol. preko 30 dana: ") + ymp;
        if (row.subType.toString() == QLatin1String("4"))
            return QStringLiteral("Porodiljsko odsustvo: ") + ymp;
        return {};
    default: return QStringLiteral("Prevoz br.: %1/%2").arg(row.year.toString(), row.month.toString());
    }
}

QByteArray commitmentDocument(const ExportContext& c, const RegisterRow& row, const CommitmentLines& lines,
                              const QString& b, const BatchValues& v)
{
    const QString d = IsoDate(v.date);
    const bool transport = row.moduleType == Transport;
    // The dialog does not show the financing fields for transport, so a fixed source and an empty
    // sub-source stand in for them.
    const QString source = transport ? QStringLiteral("01") : v.source;
    const QString subSource = transport ? QString() : v.subSource;
    XmlLines x;
    x.declaration();
    x.open(0, u("BATCH"));
    x.element(1, u("VERSION"), u("1.0prcom"));
    x.element(1, u("NAME"), u("Batch name"));
    x.element(1, u("BATCH_ID"), b);
    x.element(1, u("ORG_CODE"), c.orgCode);
    x.element(1, u("DUE_DATE"), d);
    x.element(1, u("CURRENCY"), u("RSD"));
    // BATCHAMOUNT and DOCAMOUNT are placeholders that are replaced once the document is complete.
    // The tags spell the words with an underscore, so the replacement does not hit them.
    x.element(1, u("BATCH_AMOUNT"), u("BATCHAMOUNT"));
    x.open(1, u("COM"));
    x.element(5, u("COM_EXTERNAL_ID"), b);
    x.open(5, u("DOCUMENT"));
    x.element(9, u("DOC_NUMBER"), b);
    x.element(9, u("DOC_TYPE"), u("99"));
    x.element(9, u("DOC_SUBTYPE"), subtypeText(row));
    x.element(9, u("DOC_FINAL"), u("1"));
    x.element(9, u("DOC_REGISTRATION_DATE"), d);
    x.element(9, u("DOC_ISSUER"), QString());
    x.element(9, u("DOC_DUE_DATE"), d);
    x.element(9, u("DOC_AMOUNT"), u("DOCAMOUNT"));
    x.element(9, u("DOC_CURRENCY"), u("RSD"));
    x.element(9, u("DOC_DESCRIPTION"), QString());
    x.close(5, u("DOCUMENT"));
    x.element(5, u("DESCRIPTION"), QString());
    // The counter runs on across both sections: after three expenditure lines the first liability
    // gets number 4, so a CL_EXTERNAL_ID is not repeated within the document.
    int number = 0;
    const auto line = [&](const CommitmentLine& l, int outer, int inner) {
        const QString tag = l.liability ? u("LINE_LIABILITY") : u("LINE_EXPENDITURE");
        x.open(outer, tag);
        x.element(inner, u("CL_EXTERNAL_ID"), QString::number(++number));
        x.element(inner, u("ECONOMIC_CODE"), l.account);
        x.element(inner, u("SUB_ECONOMIC_CODE"), QString());
        x.element(inner, u("FUNCTION_CODE"), c.functionCode);
        x.element(inner, u("SOURCE_CODE"), source);
        x.element(inner, u("SUB_SOURCE_CODE"), subSource);
        x.element(inner, u("PROGRAM_CODE"), v.program);
        x.element(inner, u("PROJECT_CODE"), v.project);
        x.element(inner, u("AMOUNT"), AmountText(l.amount));
        if (l.liability)
            x.element(inner, u("CR_DB"), u("C"));
        x.close(outer, tag);
    };
    x.open(5, u("LINES_EXPENDITURE"));
    // Two passes over the same list split it by kind, so the document keeps its sections apart
    // whatever the order in the list.
    for (const CommitmentLine& l : lines.lines)
        if (!l.liability)
            line(l, 9, 13);
    x.close(5, u("LINES_EXPENDITURE"));
    x.open(5, u("LINES_LIABILITY"));
    for (const CommitmentLine& l : lines.lines)
        if (l.liability)
            line(l, 7, 11);
    x.close(5, u("LINES_LIABILITY"));
    x.close(1, u("COM"));
    x.close(0, u("BATCH"));
    const QString total = AmountText(lines.total);
    x.replace(u("BATCHAMOUNT"), total);
    x.replace(u("DOCAMOUNT"), total);
    return x.bytes();
}

} // namespace

// The moduleType argument steers the dialog, dates and file name, while the lines and the subtype
// text follow the row's own module type. The caller must therefore pass the type of the selected
// row.
void WritePayrollCommitment(const ExportContext& c, int moduleType, const QStringList& selectedLines)
{
    if (!PayrollSelectionOk(c, selectedLines))
        return;
    const QList<qint64> ids = IdsOfLines(selectedLines);
    if (ids.isEmpty())
        return;
    const std::optional<RegisterRow> found = ReadRow(*c.godina, ids.first());
    if (!found)
        return;
    const RegisterRow row = *found;
    // This number only goes into the file name. For transport it is read after the dialog instead;
    // the number stored in the register is read again in the callback.
    qint64 dayNumber = moduleType == Transport ? 0 : NextDateNumber(*c.godina, Commitment, true, c.today);
    const qint64 proposal = NextBatchId(*c.godina, Commitment);
    BatchRequest req;
    req.shown.batch = req.shown.date = req.shown.program = req.shown.project = true;
    req.shown.financing = moduleType != Transport;
    // The source fields are shown and preset together, for salaries and benefits but not for
    // transport.
    req.presetFinancing = req.shown.financing;
    req.batch = QString::number(proposal);
    const std::optional<BatchValues> v = c.dialog(req);
    if (!v)
        return;
    const qint64 typed = WholeNumber(v->batch);
    if (moduleType == Transport)
        dayNumber = NextDateNumber(*c.godina, Commitment, true, c.today);
    const QDate fileDate = moduleType == Benefits ? c.today : v->date;
    // Benefits put the period in place of the batch number: month 3, part 1 gives 000301, and
    // their file date is today. Other types use the typed number, so 7 gives 000007, with the date
    // from the dialog.
    const QString middle = moduleType == Benefits ? QStringLiteral("00") + ZeroPad(row.month.toLongLong(), 2) +
                                                        ZeroPad(row.part.toLongLong(), 2)
                                                  : ZeroPad(typed, 6);
    const QString folder = RequestFolder(c, Commitment, fileDate);
    const QString path = AskSavePath(folder, QStringLiteral("%1_BE_COM_%2_%3_%4.XML")
                                                 .arg(c.orgCode, CompactDate(fileDate), middle, ZeroPad(dayNumber, 2)));
    if (path.isEmpty())
        return;
    SaveAndMark(c, Commitment, path, [&] {
        // The dialog and the path question can stay open for long, and another computer may
        // process the row meanwhile. The state is therefore checked again here, and the exception
        // leaves the callback before any document is built.
        if (!StillToProcess(*c.godina, row.id))
            throw db::Refused(u(kProcessedMeanwhile));
        Generated g;
        g.dateNumber = NextDateNumber(*c.godina, Commitment, true, c.today);
        // The next number is read afresh, and NumberToUse gets it along with the typed and the
        // proposed one. The result goes into the document and the register row, while the file
        // name keeps the number settled before.
        const QString b = ZeroPad(NumberToUse(v->batch, proposal, NextBatchId(*c.godina, Commitment)), 6);
        g.bytes = commitmentDocument(c, row, PayrollCommitmentLines(c, row), b, *v);
        g.rows.append({row.id, b, IsoDate(v->date), {b}});
        return g;
    });
}

} // namespace budget_export
