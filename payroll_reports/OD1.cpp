/*
 * Fills and prints the OD-1 return of contributions on salary compensations paid for other payers.
 * Od1VariantOf turns a menu caption into the choice of columns, ComputeOd1 reads the month's sums
 * and head counts and turns them into finished cell texts, and Od1Layout only places those texts
 * on the form. Amounts are summed over payroll rows while heads are counted over employees, so the
 * two follow separate conditions. Totals are built from rounded lines, so that the printed column
 * adds up.
 */
#include "payroll_reports/OD1.h"

#include "payroll_reports/PPOD.h"
#include "platform/core/Rounding.h"
#include "platform/db/Database.h"

namespace payroll_reports {

using core::Num;
using namespace report;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
// Null becomes a zero Num, which covers sums over no rows.
Num num(const QVariant& v) { return v.isNull() ? Num() : Num::fromDouble(v.toDouble()); }
// An amount as its cell prints it: the nearest whole number, a half away from zero.
Num printed(const Num& v) { return Num(qint64(core::RoundHalfUp(v.toDouble(), 0))); }

// Permanent employees with a payroll row of the run's parts whose `condition` holds.
qint64 count(db::Database& firma, const Od1Run& run, const QString& condition, bool invalidOnly, bool byUnit)
{
    db::Params p{{QStringLiteral("g"), run.year}, {QStringLiteral("m"), run.month}};
    // With "exists" an employee counts once however many rows match: a benefit in both parts of
    // the month is still one head. Part 2 looks at parts 1 and 2, any other value at part 1 alone.
    QString sql = QStringLiteral(
        "select count(*) from Zaposleni z where z.\"Status\" = 'stalno zaposlen' and exists (select 1 from ObraunStal s "
        "where s.\"Sif zaposlenog\" = z.\"Sifra\" and s.\"Godina\" = :g and s.\"Mesec\" = :m and %1 and %2)")
                      .arg(run.part == 2 ? QStringLiteral("s.\"Deo\" in (1, 2)") : QStringLiteral("s.\"Deo\" = 1"),
                           condition);
    // Invalidity is read from the employee's own record, while `condition` tests the payroll row.
    if (invalidOnly)
        sql += QStringLiteral(" and z.\"Invalid\" = 1");
    // The unit limits the count only when the caller wants it and the run has one; :u is bound
    // only together with the text that uses it.
    if (byUnit && run.unit) {
        sql += QStringLiteral(" and z.\"Sifra radne jedinice\" = :u");
        p.insert(QStringLiteral("u"), *run.unit);
    }
    return firma.scalar(sql, p).toLongLong();
}

} // namespace

// The caption is compared as a whole, so a changed wording no longer matches. Any other text gives
// nullopt, which the caller must test for before using the variant.
std::optional<Od1Variant> Od1VariantOf(const QString& caption)
{
    if (caption == u("Obrazac OD-1"))
        return Od1Variant{};
    if (caption == u("Obrazac OD-1 por"))
        return Od1Variant{true, false, false};
    if (caption == u("Obrazac OD-1 bol"))
        return Od1Variant{false, true, false};
    if (caption == u("Obrazac OD-1 30bol100"))
        return Od1Variant{false, true, true};
    return std::nullopt;
}

// Each contribution is rounded before adding, so the total agrees with the whole numbers shown for
// its parts: three times 10.4 gives 30, though 31.2 rounded afterwards would give 31.
Num DoprinosiZaokr(const Num& pio, const Num& zdrav, const Num& zapo)
{
    return pio.roundWhole() + zdrav.roundWhole() + zapo.roundWhole();
}

// Rounds before adding as well, with pioPosl as the first amount: 100.6, 20.6 and 5.6 give 101 +
// 21 + 6 = 128, where rounding the sum of 126.8 would give 127.
Num DoprinosiPosl(const Num& pioPosl, const Num& zdrav, const Num& zapo)
{
    return pioPosl.roundWhole() + zdrav.roundWhole() + zapo.roundWhole();
}

Od1Form ComputeOd1(db::Database& firma, const Od1Run& run, const Od1Variant& v, const QString& monthName,
                   int activeYear, const QString& unitName)
{
    Od1Form f;
    // The year printed is activeYear, while the queries select by run.year. A unit name in
    // brackets may follow; Od1Layout looks at that closing bracket to place its underline.
    f.caption = u("ZA MESEC ") + monthName + u(" (konačna isplata/deo* ") + QString::number(run.part) + u(".) ")
                + QString::number(activeYear) + u(" GODINE");
    if (run.unit)
        f.caption += QStringLiteral("   (") + unitName + QLatin1Char(')');
    // The form's footnote asks for "konacna isplata" to be underlined when the part is also the
    // month's final settlement; this flag decides whether Od1Layout shows that line.
    f.underline = run.st == 1 || run.part == 2;

    db::Params p{{QStringLiteral("g"), run.year}, {QStringLiteral("m"), run.month}, {QStringLiteral("d"), run.part}};
    // The employees are joined in only for a unit, because unit and status are kept in their
    // table. Both versions call the payroll table s, so the sums and the conditions added later
    // fit either one.
    QString from = QStringLiteral("from ObraunStal s where ");
    if (run.unit) {
        from = QStringLiteral("from ObraunStal s, Zaposleni z where s.\"Sif zaposlenog\" = z.\"Sifra\" and "
                              "z.\"Status\" = 'stalno zaposlen' and z.\"Sifra radne jedinice\" = :u and ");
        p.insert(QStringLiteral("u"), *run.unit);
    }
    QStringList sums;
    // Three blocks of four in the same order: compensation, PIO, health, unemployment. column()
    // finds a block by its offset 0, 4 or 8, so the order must not change.
    const char* const cols[] = {"Poro Naknada", "Poro PIO", "Poro Zdrav", "Poro Zapo",
                                "Bol30 Naknada", "Bol30 PIO", "Bol30 Zdr", "Bol30 Zapo",
                                "Bol30_100 Naknada", "Bol30_100 PIO", "Bol30_100 Zdrav", "Bol30_100 Zapo"};
    for (const char* c : cols)
        sums << QStringLiteral("money_sum(s.\"%1\")").arg(QString::fromLatin1(c));
    // Sums without "group by" give one row even when nothing matches. Parts up to the run's own
    // are added together, so a run of part 2 reports parts 1 and 2.
    const db::Row r = firma.select(QStringLiteral("select ") + sums.join(QStringLiteral(", ")) + QLatin1Char(' ') + from
                                       + QStringLiteral("s.\"Godina\" = :g and s.\"Mesec\" = :m and s.\"Deo\" <= :d"),
                                   p)
                          .value(0);
    // the compensation, its three contributions, their total (the employee's share), both shares;
    // each total is the sum of its lines as they print
    struct Column { Num nak, pio, zdr, zap, all, both; };
    // Takes four neighbouring sums, starting at `at`. Contributions of 100.6, 50.4 and 7.2 print
    // as 101, 50 and 7, so `all` is 158 and, doubled for the payer's equal share, `both` is 316.
    const auto column = [&r](int at, bool doubled) {
        Column c{num(r.value(at)), num(r.value(at + 1)), num(r.value(at + 2)), num(r.value(at + 3)), {}, {}};
        c.all = printed(c.pio) + printed(c.zdr) + printed(c.zap);
        c.both = doubled ? c.all * Num(2) : c.all;
        return c;
    };
    const Column mat = column(0, true);
    // The sick leave column shows one kind of sick pay or the other, never their sum; the count
    // below makes the same choice.
    const Column sick = v.sickPay100 ? column(8, true) : column(4, true);
    const qint64 matCount = count(firma, run, QStringLiteral("s.\"Poro Naknada\" > 0"), false, true);
    const qint64 sickCount = count(firma, run,
                                   v.sickPay100 ? QStringLiteral("s.\"Bol30_100 Naknada\" > 0")
                                                : QStringLiteral("s.\"Bol30 Naknada\" > 0"),
                                   false, true);
    // invalid employees are counted in every unit
    const qint64 invalid = count(firma, run, QStringLiteral("s.\"22\" > 0"), true, false);
    // A count of zero becomes a null string, which add() treats as no text given.
    const auto countCell = [](qint64 n) { return n == 0 ? QString() : QString::number(n); };
    const auto add = [&](const char* no, const char* text, const Num& m, const Num& s, const QString& mc = {},
                         const QString& sc = {}, const QString& ic = {}) {
        // A null mc or sc is replaced by the formatted amount, so a zero count in row 1 prints as
        // WholeCell prints zero. The last column has no amount behind it and stays blank unless ic
        // is given.
        Od1Row row{u(no), u(text), mc.isNull() ? WholeCell(m) : mc, sc.isNull() ? WholeCell(s) : sc, ic};
        // Clearing comes after the row is built, so it blanks the head counts of an unwanted
        // column along with its amounts.
        if (!v.maternity)
            row.maternity.clear();
        if (!v.sickLeave)
            row.sickLeave.clear();
        f.rows.push_back(row);
    };
    add("1.", "Broj zaposlenih", {}, {}, countCell(matCount), countCell(sickCount), countCell(invalid));
    add("2.", "Iznos naknade zarade - osnovica doprinosa", mat.nak, sick.nak);
    add("3.", "Ukupno obracunati doprinosi za uplatu (red.br.3.1. plus red.br.3.2)", mat.both, sick.both);
    // The employee's and the payer's share print the same figures; only number and wording differ.
    // The character at index 2 tells them apart: "3.1." has '1' there.
    for (const char* share : {"3.1.", "3.2."}) {
        const bool employee = share[2] == '1';
        add(share,
            employee ? "Na teret zaposlenih - primalaca naknade zarade (red.br.3.1.1 do 3.1.3.)"
                     : "Na teret isplatioca naknade zarade (red.br. 3.2.1. do 3.2.3.)",
            mat.all, sick.all);
        const QString p0 = QString::fromLatin1(share);
        // Extends the number, "3.1." becoming "3.1.1.". The temporary byte array lives until the
        // call ends, and add() has made its own QString by then.
        add((p0 + QStringLiteral("1.")).toLatin1().constData(), "Za PIO", mat.pio, sick.pio);
        add((p0 + QStringLiteral("2.")).toLatin1().constData(), "Za zdravstveno osiguranje", mat.zdr, sick.zdr);
        add((p0 + QStringLiteral("3.")).toLatin1().constData(), "Za osiguranje za slucaj nezaposlenosti", mat.zap,
            sick.zap);
    }
    return f;
}

std::unique_ptr<Od1Report> Od1Layout(const Od1Form& form, const FirmHeader& firm)
{
    auto od = std::make_unique<Od1Report>();
    // The rows belong to the returned object because the band below keeps only a plain pointer to
    // them; addRow must follow this column order.
    od->rows = std::make_unique<TableSource>(QStringList{QStringLiteral("no"), QStringLiteral("text"),
                                                         QStringLiteral("maternity"), QStringLiteral("sick"),
                                                         QStringLiteral("invalid")});
    for (const Od1Row& r : form.rows)
        od->rows->addRow({r.no, r.text, r.maternity, r.sickLeave, r.invalid});
    od->report = std::make_unique<Report>(QStringLiteral("OD1Drelk"));
    Report& r = *od->report;
    r.title = u("Obrazac OD-1");
    constexpr double w = 718;
    // Edges of the five columns, shared by heading and rows so that their vertical lines meet.
    // With an inset of 2 on each side, the text column from 44 to 330 is 282 wide.
    const double x[] = {0, 44, 330, 460, 590, w};
    Band t = band(BandKind::Title, QStringLiteral("Naslov"), 300);
    addTaxFormHead(t, firm, w,
                   {u("PP OD-1"), u("Sedište isplatiooca:"), u("MINISTARSTVO FINANSIJA I EKONOMIJE"), false, 380, 300, 7});
    t.add(label(u("PORESKA PRIJAVA O OBRACUNATIM I PLACENIM DOPRINOSIMA ZA OBAVEZNO SOCIJALNO OSIGURANJE NA NAKNADE "
                  "ZARADA NA TERET DRUGIH ISPLATIOCA"))
              .at(0, 116, w, 30).font(9, true).center().wrap(false));
    t.add(label(form.caption).at(0, 150, w, 14).font(8, true).center());
    // The caption is centred, so a unit name at its end pushes the words to be underlined to the
    // left: the line starts at 170 instead of 270. Both are fixed offsets and hold only for this
    // wording and font.
    Element under = hline().at(form.caption.endsWith(QLatin1Char(')')) ? 170 : 270, 164, 119, 1);
    if (!form.underline)
        under.hidden();
    t.add(under);
    t.add(frame().at(0, 172, 350, 82));
    t.add(label(u("Isplatilac je:")).at(4, 174, 340, 12).font(7, true));
    t.add(label(u("(zaokružiti samo jedan od ponudjenih rednih brojeva)")).at(4, 185, 340, 12).font(6));
    const char* const payer[] = {"1. Pravno lice koje se ne finansira iz budžeta", "2. Pravno lice koje se finansira iz budžeta",
                                 "3. Strano predstavništvo", "4. Preduzetnik", "5. Fizicko lice"};
    // Five choices 11 apart: the last starts at 240 and ends at 251, just inside the frame, which
    // closes at 254. A sixth would not fit.
    for (int k = 0; k < 5; ++k)
        t.add(label(u(payer[k])).at(8, 196 + k * 11, 340, 11).font(7));
    t.add(frame().at(360, 172, w - 360, 82));
    t.add(label(u("Obracun i placanja doprinosa vrci se na isplatu:")).at(364, 174, w - 368, 12).font(7, true));
    t.add(label(u("(zaokružiti samo jedan od ponudjenih rednih brojeva)")).at(364, 185, w - 368, 12).font(6));
    t.add(label(u("1. Naknada zarada zaposlenima")).at(368, 198, w - 372, 12).font(7));
    t.add(label(u("2. Naknade zarada osnivacima i clanovima preduzeca zaposlenim u svom preduzecu"))
              .at(368, 210, w - 372, 24).font(7).wrap(false));
    t.add(label(u("Datum isplate: ____________ 200__ .godine")).at(0, 264, 360, 14).font(8));
    r.add(std::move(t));
    Band h = band(BandKind::ColumnHeader, QStringLiteral("Zaglavlje"), 74);
    h.add(frame().at(0, 0, w, 74));
    const char* const heads[] = {"Red. br.", "Opis",
                                 "Naknada zarade za porodiljsko odsustvo, odsustvo zbog nege deteta i zbog posebne nege deteta",
                                 "Naknada zarade zbog prevremene sprecenosti za rad (bolovanje preko 30 dana)",
                                 "Naknada zarade po osnovu invalidnosti (II i III kategorije)"};
    // Heading texts end at 58, the rule lies at 59 and the column numbers start at 60. The first
    // column draws no vertical line, since the frame already gives the left edge.
    for (int i = 0; i < 5; ++i) {
        h.add(label(u(heads[i])).at(x[i] + 2, 2, x[i + 1] - x[i] - 4, 56).font(6, true).center().wrap(false));
        h.add(label(QString::number(i + 1)).at(x[i], 60, x[i + 1] - x[i], 13).font(7).center());
        if (i > 0)
            h.add(vline().at(x[i], 0, 1, 74));
    }
    h.add(hline().at(0, 59, w, 1));
    r.add(std::move(h));
    Band line = band(BandKind::SubDetail, QStringLiteral("Redovi"), 22);
    // The rows hang on this band, not on the report, which has no data source of its own here.
    line.data = od->rows.get();
    line.add(frame().at(0, 0, w, 22));
    const char* const cols[] = {"no", "text", "maternity", "sick", "invalid"};
    for (int i = 0; i < 5; ++i) {
        Element e = field(QString::fromLatin1(cols[i])).at(x[i] + 2, 1, x[i + 1] - x[i] - 4, 20).font(7).wrap(false);
        // From the third column on the cells hold figures and align right; number and text stay on
        // the left.
        if (i >= 2)
            e.right();
        line.add(std::move(e));
        if (i > 0)
            line.add(vline().at(x[i], 0, 1, 22));
    }
    r.add(std::move(line));
    Band s = band(BandKind::Summary, QStringLiteral("Zakljucak"), 150);
    // Explains the asterisk that ComputeOd1 puts after "deo" in the caption, so the two belong
    // together.
    s.add(label(u("*) Ako se naknada zarade isplacuje u delovima, unosi se broj dela isplate naknade zarade koja se "
                  "isplacuje za mesec; ako je deo naknade zarade koji se isplacuje i konacan obracun za mesec treba "
                  "podvuci rec konacna isplata"))
              .at(0, 4, w, 30).font(6).wrap(false));
    s.add(label(u("U ____________ , dana ____________ 200__ . godine")).at(0, 40, 360, 14).font(8));
    s.add(label(u("Da su iskazani podaci u ovoj poreskoj prijavi tacni, tvrdi i overava:")).at(0, 58, w, 14).font(8));
    s.add(hline().at(0, 94, 230, 1));
    s.add(label(u("PORESKU PRIJAVU POPUNIO")).at(0, 96, 230, 14).font(8).center());
    s.add(label(u("(M.P.)")).at(300, 90, 100, 14).font(8).center());
    s.add(hline().at(w - 230, 94, 230, 1));
    s.add(label(u("ODGOVORNO LICE ISPLATIOCA")).at(w - 230, 96, 230, 14).font(8).center());
    s.add(label(u("Poresku prijavu u Poreskoj upravi kontrolisali:")).at(0, 116, 400, 14).font(8));
    s.add(label(u("1. ____________________        2. ____________________")).at(0, 132, 500, 14).font(8));
    r.add(std::move(s));
    r.add(footerBand(firm, w));
    return od;
}

} // namespace payroll_reports
