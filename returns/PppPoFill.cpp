/*
 * Fills the PPP-PO table in a single pass over four kinds of source. FillPppPo attaches the
 * business year, then inside one transaction deletes the old rows and runs the source functions
 * one after another, the contracts twice. Each of these runs its SQL statement, skips rows without
 * a base amount, turns a row into an Identity and an Amounts, and gives both to the shared Writer,
 * which inserts one table row. The column enums give the positions in the select lists, with the
 * person's columns at the end of each, so a statement and its enum have to change together.
 */
#include "returns/PppPoFill.h"

#include <QDate>
#include <QStringList>
#include "payroll/PayrollDM.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "returns/PppPdSalaries.h"
#include "returns/PppPdTable.h"
#include "shell/PodaciF.h"

namespace returns {

namespace {

using core::Currency;

QString u(const char* t) { return QString::fromUtf8(t); }

// The person of the register with a code and status: its first row (the index
// on code and status is not unique).
QString personJoin(const QString& code, const char* status)
{
    // Taking the lowest Record keeps the join at one person at most; with two register rows for a
    // code, a plain join would return the source row twice and double its amounts. The left join
    // keeps a row whose code is not in the register, with empty person columns. The code is
    // spliced in as an SQL expression, so pass a column name and not a value.
    return QStringLiteral("left join Zaposleni z on z.\"Record\" = (select min(p.\"Record\") from Zaposleni p "
                          "where p.\"Sifra\" = %1 and p.\"Status\" = '%2') ")
        .arg(code, QLatin1String(status));
}

// Appended to the select list of all four statements; the order is that of PersonCol.
const QString kPersonColumns =
    QStringLiteral("z.\"JMBG\", z.\"Prezime\", z.\"Ime\", z.\"Sifra opstine\", z.\"IntVrstaIdentifikatora\", "
                   "z.\"StrPPP_VrstaPrimaocaSifra\"");
// Offsets from the first person column. In a contract row the person starts at 11, so the
// recipient code is at 11 + 5 = 16.
enum PersonCol { PJmbg, PPrezime, PIme, POpstina, PIdKind, PRecipient, PersonCols };

// The columns of the two sets the fill writes; every other column stays empty.
const QStringList& shortColumns()
{
    // Sixteen columns, matched to the values of writeShort by position alone; a column added or
    // moved here needs the same change there.
    static const QStringList c{u("StrIdentifikacijaLica"), u("StrPrezime"), u("StrIme"), u("StrPrebivaliste"),
                               u("StrSifraVrstaPrimanja"), u("DblBruto"), u("DblOsnPorez"), u("DblPorez"),
                               u("DblPIO"), u("DblZdr"), u("DblZapo"), u("IntVrsta"), u("DblPIOPosl"),
                               u("DblZdrPosl"), u("DblZapoPosl"), u("DblPorOlaksice")};
    return c;
}

const QStringList& fullColumns()
{
    // Built once, on the first call: 17 columns, then 12 numbered ones, then 6, which makes the 35
    // values that writeFull supplies in the same order.
    static const QStringList c = [] {
        QStringList l{u("IntVrstaIdentifikatora"), u("StrIdentifikacijaLica"), u("StrPrezime"), u("StrIme"),
                      u("StrPrebivaliste"), u("StrSifraVrstaPrimanja"), u("IntBrojDana"), u("IntBrojSati"),
                      u("IntFondSati"), u("DblBruto"), u("DblOsnPorez"), u("DblPorez"), u("DblOsnDopr"), u("DblPIO"),
                      u("DblZdr"), u("DblZapo"), u("DblPIOBenef")};
        // The number is padded to two digits, giving Mfp01 up to Mfp12.
        for (int i = 1; i <= 12; ++i)
            l << QStringLiteral("Mfp%1").arg(i, 2, 10, QLatin1Char('0'));
        l << u("IntNajnizaOsnovica") << u("IntVrsta") << u("DblPIOPosl") << u("DblZdrPosl") << u("DblZapoPosl")
          << u("DblPorOlaksice");
        return l;
    }();
    return c;
}

// Builds an insert with one named mark per column: for the columns A and B the values are
// (:c0,:c1). Writer::exec binds by the same names, so the two numberings have to stay alike.
QString insertSql(const QString& table, const QStringList& columns)
{
    QStringList names, marks;
    for (int i = 0; i < columns.size(); ++i) {
        // The quotes keep the mixed-case column names as written.
        names << u'"' + columns.at(i) + u'"';
        marks << QStringLiteral(":c%1").arg(i);
    }
    return QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(u','), marks.join(u','));
}

// The amounts of a row, in the order of the sets' amount columns.
struct Amounts {
    // A source sets the fields it has and leaves the others at their default. The contracts leave
    // unemployment and the employer's amounts alone, since writeFull puts zeros in their columns
    // without reading these.
    Currency bruto, taxBase, tax, pio, health, unemployment, pioPosl, healthPosl, unemploymentPosl, relief;
};

// What identifies the person of a row.
struct Identity {
    // The kind of identifier, 1 unless the register holds another; it reaches the table through
    // writeFull, while writeShort leaves that column out.
    int kind = 1;
    QString jmbg, surname, name, municipality;
};

// Turns an Identity and an Amounts into one inserted row. Both insert texts are prepared once per
// fill and reused for every row. It keeps a reference to the database, which must outlive it.
class Writer {
public:
    Writer(db::Database& db, const QString& table)
        : m_db(db), m_short(insertSql(table, shortColumns())), m_full(insertSql(table, fullColumns()))
    {
    }

    void writeShort(const Identity& p, const QString& code, const Amounts& a, int set)
    {
        // The order is that of shortColumns: five texts, six amounts, the set, then the employer's
        // three amounts and the relief.
        const QVariantList v{text(p.jmbg), text(p.surname), text(p.name), text(p.municipality), text(code),
                             a.bruto.toDouble(), a.taxBase.toDouble(), a.tax.toDouble(), a.pio.toDouble(),
                             a.health.toDouble(), a.unemployment.toDouble(), set, a.pioPosl.toDouble(),
                             a.healthPosl.toDouble(), a.unemploymentPosl.toDouble(), a.relief.toDouble()};
        exec(m_short, v);
    }

    // A contract line: the contribution base is the taxable income, the
    // employer's contributions, hours and marks are 0.
    void writeFull(const Identity& p, const QString& code, const Amounts& a, int set)
    {
        // The order is that of fullColumns. The taxable income appears twice, first as the tax
        // base and again three places later as the contribution base.
        QVariantList v{p.kind, text(p.jmbg), text(p.surname), text(p.name), text(p.municipality), text(code), 0, 0, 0,
                       a.bruto.toDouble(), a.taxBase.toDouble(), a.tax.toDouble(), a.taxBase.toDouble(),
                       a.pio.toDouble(), a.health.toDouble(), 0.0, 0.0};
        for (int i = 0; i < 12; ++i)
            v << 0.0;
        // The lowest base is 0, then come the set, the employer's three amounts as 0 and the
        // relief.
        v << 0 << set << 0.0 << 0.0 << 0.0 << a.relief.toDouble();
        exec(m_full, v);
    }

private:
    // Empty text is bound as an invalid QVariant instead of an empty string, so a person missing
    // from the register does not leave empty strings in the row.
    static QVariant text(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
    void exec(const QString& sql, const QVariantList& values)
    {
        db::Params p;
        // The position in the list becomes the mark's name: the third value is bound as c2.
        for (int i = 0; i < values.size(); ++i)
            p.insert(QStringLiteral("c%1").arg(i), values.at(i));
        m_db.exec(sql, p);
    }

    db::Database& m_db;
    QString m_short, m_full;
};

// An empty value counts as zero here, which is what lets the callers skip a row without a base.
// Where an empty amount must not pass for zero, use required.
Currency money(const QVariant& v) { return v.isNull() ? Currency() : Currency::fromDouble(v.toDouble()); }

// An amount the row copies from its source: a source that leaves it empty
// stops the fill, naming the person and the field.
Currency required(const db::Row& r, int col, const QString& who, const char* caption)
{
    // A stored zero is accepted and only an empty value is refused. The exception leaves through
    // the transaction in FillPppPo, so one incomplete row undoes the whole fill.
    if (r[col].isNull())
        throw db::Refused(u("%1 nema vrednost polja \"%2\". Podaci za PPP-PO nisu popunjeni.").arg(who, u(caption)));
    return money(r[col]);
}

Identity identity(const db::Row& r, int at)
{
    Identity p;
    // An empty value converts to 0, and 0 becomes 1; a stored 3 stays 3. The parameter `at` is the
    // position of the first person column in the caller's statement.
    const qint64 kind = r[at + PIdKind].toLongLong();
    p.kind = kind == 0 ? 1 : int(kind);
    p.jmbg = r[at + PJmbg].toString();
    p.surname = r[at + PPrezime].toString();
    p.name = r[at + PIme].toString();
    p.municipality = r[at + POpstina].toString();
    return p;
}

db::Params yearParams(int year)
{
    // The end is the first day of the next year and is compared with "less than": for 2023 the
    // range runs from 1 January 2023 up to, but without, 1 January 2024, so a time of day on 31
    // December still counts.
    return {{u("from"), QDate(year, 1, 1)}, {u("to"), QDate(year + 1, 1, 1)}};
}

// Reads column 0, which holds the employee's code in both the salary and the benefit statement.
QString staffMember(const db::Row& r) { return u("Zaposleni \"%1\"").arg(r[0].toString()); }

// Per person of the payroll: the contribution base (the base amount), the tax
// base, the tax, the employee's contributions and the employer's PIO and
// unemployment; the payment date alone decides the year.
enum SalaryCol { SCode, SBase, STaxBase, STax, SPio, SZdrav, SZapo, SPioPosl, SZapoPosl, SPerson };

// Per person and benefit kind (0 maternity, 1 sick leave over 30 days).
enum BenefitCol { BCode, BKind, BBase, BTaxBase, BTax, BPio, BZdrav, BZapo, BPioPosl, BZapoPosl, BPerson };

// Per contract line.
enum ContractCol { CKind, COwnCode, CBruto, CBrutoDelo, CTaxable, CTax, CPio, CHealth, CSvp, CNumber, CCode, CPerson };

// Per other payment.
enum OtherCol { OCode, OBruto, OTaxBase, OTax, OPio, OZdr, OZapo, OPioPosl, OZdrPosl, OZapoPosl, OCosts, OSvp, OPerson };

// Writes one row per employee, from sums over the year that the statement has already made.
void writeSalaries(Writer& out, db::Database& firma, int year, PppPoCounts& n)
{
    for (const db::Row& r : firma.select(PppPoSalarySql(), yearParams(year))) {
        const Currency base = money(r[SBase]);
        // The test comes before the required amounts, so a person without a base is passed over
        // even when other fields are empty, and does not stop the fill.
        if (base == Currency())
            continue;
        const QString who = staffMember(r);
        Amounts a;
        a.bruto = base;
        a.taxBase = required(r, STaxBase, who, "Osnovica za porez");
        a.tax = required(r, STax, who, "Porez");
        a.pio = required(r, SPio, who, "PIO");
        a.health = required(r, SZdrav, who, "Zdravstvo");
        a.unemployment = required(r, SZapo, who, "Nezaposlenost");
        a.pioPosl = required(r, SPioPosl, who, "PIO poslodavca");
        // The statement has no column for the employer's health contribution; the employee's
        // amount is used for both sides.
        a.healthPosl = a.health;
        // An empty sum for the employer falls back to the employee's amount, where the benefits
        // refuse the row instead.
        a.unemploymentPosl = r[SZapoPosl].isNull() ? a.unemployment : money(r[SZapoPosl]);
        // The relief is the part of the base that is not taxed: a base of 100000 with a tax base
        // of 80000 gives 20000.
        a.relief = base - a.taxBase;
        out.writeShort(identity(r, SPerson), ReceiptKindCode(u("01"), u("101")), a, kSetPoEmployees);
        ++n.salaries;
    }
}

void writeBenefits(Writer& out, db::Database& firma, int year, PppPoCounts& n)
{
    std::optional<BenefitElements> elements;   // read when the first benefit row needs them
    for (const db::Row& r : firma.select(PppPoBenefitSql(), yearParams(year))) {
        const Currency base = money(r[BBase]);
        if (base == Currency())
            continue;
        // Read at most once, and only after a row with a base has turned up, so a year without
        // benefits can be filled even when it has no payroll constants.
        if (!elements) {
            elements = PppPoBenefitElements(firma, year);
            if (!elements->found)
                throw db::Refused(u("Za %1. godinu nisu unete konstante za obracun licnih dohodaka, pa se ne zna sifra "
                                    "vrste prihoda naknada. Podaci za PPP-PO nisu popunjeni.")
                                      .arg(year));
        }
        const QString who = staffMember(r);
        Amounts a;
        a.bruto = base;
        a.taxBase = required(r, BTaxBase, who, "Osnovica za porez");
        a.tax = required(r, BTax, who, "Porez");
        a.pio = required(r, BPio, who, "PIO");
        a.health = required(r, BZdrav, who, "Zdravstvo");
        a.unemployment = required(r, BZapo, who, "Nezaposlenost");
        a.pioPosl = required(r, BPioPosl, who, "PIO poslodavca");
        a.healthPosl = a.health;
        a.unemploymentPosl = required(r, BZapoPosl, who, "Nezaposlenost poslodavca");
        a.relief = base - a.taxBase;
        // The statement yields 0 for maternity and 1 for the rest it lets through, so anything but
        // 0 takes the sick-leave code.
        const bool maternity = r[BKind].toLongLong() == 0;
        out.writeShort(identity(r, BPerson),
                       ReceiptKindCode(u("01"), maternity ? elements->maternity : elements->sickLeave), a, kSetPoEmployees);
        ++n.benefits;
    }
}

// Serves both contract sets. The flag `ppp` decides the statement, the gross, the origin of the
// receipt code, the set number and the counter.
void writeContracts(Writer& out, db::Database& firma, int year, bool ppp, const ContractElements& elements,
                    PppPoCounts& n)
{
    // The "ppp" statement has no date marks, hence the empty parameters.
    for (const db::Row& r : firma.select(PppPoContractSql(ppp), ppp ? db::Params{} : yearParams(year))) {
        // the gross, or the gross of a service contract when there is none above zero
        const Currency bruto = money(r[CBruto]);
        // The condition reads as (ppp or gross above zero). With a gross of 0 and a service gross
        // of 50000 an ordinary line gets 50000, while a "ppp" line stays at 0 and is skipped.
        const Currency base = ppp || bruto > Currency() ? bruto : money(r[CBrutoDelo]);
        if (base == Currency())
            continue;
        const QString who = u("Stavka ugovora (%1, obracun %2) lica \"%3\"")
                                .arg(r[CKind].toString(), r[CNumber].toString(), r[CCode].toString());
        QString code;
        if (ppp) {
            // A "ppp" line carries its finished receipt code; for the others it is put together
            // from the recipient's code and an element.
            code = r[CSvp].toString();
        } else {
            // The header's own code comes first. One made of blanks counts as none, and then the
            // element set for the contract kind is used.
            QString element = r[COwnCode].toString().trimmed();
            if (element.isEmpty())
                element = elements.of(r[CKind].toString());
            code = ReceiptKindCode(r[int(CPerson) + int(PRecipient)].toString().trimmed(), element);
        }
        Amounts a;
        a.bruto = base;
        a.taxBase = required(r, CTaxable, who, "Oporezivi prihod");
        a.tax = required(r, CTax, who, "Porez");
        a.pio = required(r, CPio, who, "Doprinos PIO");
        a.health = required(r, CHealth, who, "Doprinos za zdravstvo");
        a.relief = base - a.taxBase;
        out.writeFull(identity(r, CPerson), code, a, ppp ? kSetPoPppContracts : kSetPoContracts);
        // The conditional yields the counter itself, not a copy, so the increment reaches the
        // caller's counts.
        ++(ppp ? n.pppContracts : n.contracts);
    }
}

void writeOtherPayments(Writer& out, db::Database& firma, int year, PppPoCounts& n)
{
    // These rows are not grouped: each payment becomes a row of its own, so a person can have
    // several in this set.
    for (const db::Row& r : firma.select(PppPoOtherPaymentSql(), yearParams(year))) {
        const Currency base = money(r[OBruto]);
        if (base == Currency())
            continue;
        const QString who = u("Ostala isplata zaposlenom \"%1\"").arg(r[OCode].toString());
        Amounts a;
        a.bruto = base;
        a.taxBase = required(r, OTaxBase, who, "Osnovica");
        a.tax = required(r, OTax, who, "Porez");
        a.pio = required(r, OPio, who, "PIO");
        a.health = required(r, OZdr, who, "Zdravstvo");
        a.unemployment = required(r, OZapo, who, "Nezaposlenost");
        a.pioPosl = required(r, OPioPosl, who, "PIO poslodavca");
        a.healthPosl = required(r, OZdrPosl, who, "Zdravstvo poslodavca");
        a.unemploymentPosl = required(r, OZapoPosl, who, "Nezaposlenost poslodavca");
        // The recognised costs are stored with the payment and are taken as the relief, where the
        // other sources subtract the tax base.
        a.relief = required(r, OCosts, who, "Priznati troskovi");
        out.writeShort(identity(r, OPerson), r[OSvp].toString(), a, kSetPoOther);
        ++n.otherPayments;
    }
}

} // namespace

QString PppPoSalarySql()
{
    // The amounts are summed per person before the register is joined, so the join cannot affect
    // the sums. The text from personJoin ends in a blank, which keeps it apart from "order by".
    return QStringLiteral("select o.s, o.base, o.taxBase, o.tax, o.pio, o.zdrav, o.zapo, o.pioPosl, o.zapoPosl, %1 from "
                          "(select \"Sif zaposlenog\" as s, money_sum(\"OsnovicaDoprinosi\") as base, "
                          "money_sum(\"OsnovicaPorez\") as taxBase, money_sum(\"23\") as tax, money_sum(\"PIO\") as pio, "
                          "money_sum(\"Zdrav\") as zdrav, money_sum(\"Zapo\") as zapo, money_sum(\"DblPIOPosl\") as pioPosl, "
                          "money_sum(\"DblZapoPosl\") as zapoPosl from ObraunStal "
                          "where \"Datum isplate\" >= :from and \"Datum isplate\" < :to group by \"Sif zaposlenog\") o %2"
                          "order by o.s")
        .arg(kPersonColumns, personJoin(QStringLiteral("o.s"), "stalno zaposlen"));
}

QString PppPoBenefitSql()
{
    const QString prefix = QString::fromUtf8(kSickBenefitPrefix);
    // Grouping by person and kind gives a person with both benefits two rows. The first arg call
    // fills %1 to %3; the next two fill the lowest mark left, so the prefix length must come
    // before the prefix.
    return QStringLiteral(
               "select b.s, b.kind, b.base, b.taxBase, b.tax, b.pio, b.zdrav, b.zapo, b.pioPosl, b.zapoPosl, %1 from "
               "(select l.\"StrSifra_Zaposlenog\" as s, case when g.\"StrVrsta\" = '%3' then 0 else 1 end as kind, "
               "money_sum(l.\"OsnovicaDoprinosi\") as base, money_sum(l.\"OsnovicaPorez\") as taxBase, "
               "money_sum(l.\"Porez\") as tax, money_sum(l.\"PIO\") as pio, money_sum(l.\"Zdrav\") as zdrav, "
               "money_sum(l.\"Zapo\") as zapo, money_sum(l.\"PIOPoslo\") as pioPosl, money_sum(l.\"ZapoPoslo\") as zapoPosl "
               "from ObracunPrimanjaNaknadeGlavna g join ObracunPrimanjaNaknadeStavke l on l.\"IntRecord_Glava\" = g.\"Record\" "
               "where g.\"DatDatum_Isplate\" >= :from and g.\"DatDatum_Isplate\" < :to and "
               "(g.\"StrVrsta\" = '%3' or substr(g.\"StrVrsta\", 1, %4) = '%5') "
               "group by l.\"StrSifra_Zaposlenog\", kind) b %2order by b.kind, b.s")
        .arg(kPersonColumns, personJoin(QStringLiteral("b.s"), "stalno zaposlen"), QString::fromUtf8(kMaternityBenefit))
        .arg(prefix.size())
        .arg(prefix);
}

QString PppPoContractSql(bool ppp)
{
    // The "ppp" contracts are not limited by payment date: all lines of that kind in the attached
    // year's tables are taken.
    const QString condition = ppp ? QStringLiteral("h.\"VrstaUgovora\" = 'ppp'")
                                  : QStringLiteral("h.\"VrstaUgovora\" <> 'ppp' and h.\"Datum isplate\" >= :from and "
                                                   "h.\"Datum isplate\" < :to");
    // Header and line are joined on number and kind together, so a line meets a header of its own
    // kind only. The person is looked up among the register rows with status "autor".
    return QStringLiteral("select h.\"VrstaUgovora\", h.\"StrPPP_OVP\", l.\"Bruto\", l.\"BrutoDelo\", l.\"Oporezivi prihod\", "
                          "l.\"Porez dohodak\", l.\"Doprinos PIO\", l.\"PorezUsluge\", l.\"StrSVP\", h.\"Broj obracuna\", "
                          "l.\"Sifra zaposlenog\", %1 "
                          "from %2 l join %3 h on h.\"Broj obracuna\" = l.\"Broj obracuna\" and "
                          "h.\"VrstaUgovora\" = l.\"VrstaUgovora\" %4where %5 "
                          "order by h.\"VrstaUgovora\", h.\"Broj obracuna\", l.\"Record\"")
        .arg(kPersonColumns, payroll::YearAttached::Table("ugovoriStavke"), payroll::YearAttached::Table("ugovoriGl"),
             personJoin(QStringLiteral("l.\"Sifra zaposlenog\""), "autor"), condition);
}

QString PppPoOtherPaymentSql()
{
    // CurBruto_prihod is read as the gross and CurBruto as the tax base, in the order of OtherCol.
    return QStringLiteral("select o.\"StrSifra_Zaposlenog\", o.\"CurBruto_prihod\", o.\"CurBruto\", o.\"CurPorez\", "
                          "o.\"CurPIO\", o.\"CurZdr\", o.\"CurZapo\", o.\"CurPIOPosl\", o.\"CurZdrPosl\", o.\"CurZapoPosl\", "
                          "o.\"CurPriznati_troskovi\", o.\"strSVP\", %1 from OstalaPrimanjaStalnoZaposlenih o %2"
                          "where o.\"DatDatum_isplate\" >= :from and o.\"DatDatum_isplate\" < :to order by o.\"Record\"")
        .arg(kPersonColumns, personJoin(QStringLiteral("o.\"StrSifra_Zaposlenog\""), "stalno zaposlen"));
}

// Takes the general constants rows, those with an empty "Konstante". The test "is not true" also
// admits rows whose copy mark is empty, which "= false" would drop.
BenefitElements PppPoBenefitElements(db::Database& firma, int year)
{
    // January of the year; without it the year's first month that has a row
    // (December of the year before, month 0, last)
    const QList<db::Row> rows = firma.select(
        QStringLiteral("select \"StrOVPPor\", \"StrOVPBolPeko30\" from Sifrarnici where \"Sifrarnik\" = 'Konstante' and "
                       "coalesce(\"Konstante\", '') = '' and \"Godina\" = :g and \"BlnKopija\" is not true "
                       "order by case when \"Mesec\" = 0 then 13 else \"Mesec\" end, \"Record\" limit 1"),
        {{u("g"), year}});
    // The default result has found = false, which writeBenefits turns into a refusal.
    if (rows.isEmpty())
        return {};
    return {true, rows.first()[0].toString().trimmed(), rows.first()[1].toString().trimmed()};
}

PppPoCounts FillPppPo(TPodaciF& podaci, int year, const ContractElements& contractElements)
{
    db::Database& firma = *podaci.Firma;
    // Has to come before the transaction, as the Table names below refer to the attached year; as
    // a local of the function it also lasts until the transaction has ended.
    payroll::YearAttached attached(podaci);   // the work table and the contracts live in the year
    return db::inTransaction(firma, [&] {
        PppPoCounts n;
        // Delete and inserts share the transaction, so an exception from a later source brings the
        // old rows back.
        firma.exec(QStringLiteral("delete from %1").arg(payroll::YearAttached::Table("PPP_PD")));
        Writer out(firma, payroll::YearAttached::Table("PPP_PD"));
        writeSalaries(out, firma, year, n);
        writeBenefits(out, firma, year, n);
        writeContracts(out, firma, year, false, contractElements, n);
        writeContracts(out, firma, year, true, contractElements, n);
        writeOtherPayments(out, firma, year, n);
        return n;
    });
}

} // namespace returns
