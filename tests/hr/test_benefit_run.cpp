// Benefit runs over a data root: a run of sick leave over 30 days for March
// 2024 (168 full-time hours, the whole month scheduled) with its union dues,
// loan instalments and requests; its delete giving everything back; a run that
// fails half-way, or meets another workstation's run, leaves nothing.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include "platform/ui/Widgets.h"
#include "hr/BenefitDM.h"
#include "hr/windows/ObracunNaknadaF.h"
#include "platform/ui/Components.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/Workstations.h"
#include "shell/Program.h"
#include "tests/hr/HrTest.h"
#include "tests/hr/Shots.h"

namespace {

using hr::BenefitKind;

// Runs benefit calculations over a small payroll whose amounts can be worked out by hand, then
// reads the stored rows back with SQL. Tests act through hr::RunBenefit, hr::DeleteBenefitRun, the
// datasets of hr::BenefitDM or the window. Lines, deductions and loans live in firma(), attendance
// and requests in godina(), so a run that fails or is deleted is checked in both. SQLite triggers
// imitate a failing disk, and OtherWorkstation slips a write in just before the code takes its
// lock. Expected figures follow from the numbers in SetUp, so changing one there moves results in
// many tests.
class BenefitRun : public HrTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the statements below already write through the
        // databases it sets up.
        HrTest::SetUp();
        employee("Ana", "Antic");     // 001
        employee("Bora", "Boric");    // 002
        firma().exec(QStringLiteral("update Zaposleni set \"OsnKoef_flt\" = 10, \"UkDod_flt\" = 0"));
        // March: 3000 for the simplest job, 65 % for sick leave, no past-work supplement, no relief
        firma().exec(QStringLiteral(
            "insert into Sifrarnici (\"Sifrarnik\", \"Mesec\", \"Godina\", \"Cena rada za nejjedn rad\", "
            "\"Bolovanje preko 30 dana\", \"Porodiljsko\", \"Dod minuli\", \"Porez na dohodak\", \"PIO\", \"Zdravstvo\", "
            "\"Zaposljavanje\", \"HR_NeoporeziviIznos\", \"Bol30 PIO\", \"PIO_Bol30Posl\", \"Bol30 Zdr\", \"Bol30 Zapos\", "
            "\"Poro PIO\", \"PIO_PorPosl\", \"Poro zdrav\", \"Poro zapos\") values "
            "('Konstante', 3, 2024, 3000, 65, 100, 0, 10, 14, 5.15, 0.75, 0, 14, 10, 5.15, 0.75, 14, 10, 5.15, 0.75)"));
        // two unions for Ana: 1 % and 0.5 % of the net before deductions
        data().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", "
                                           "\"Racun1\", \"Procenat\") values ('Sindikati', 2, '002', 'Drugi sindikat', '840-8', 0.5)"));
        // Membership is a row pairing an employee code with a union code. Ana gets two such rows,
        // so her net of 6509.24 yields two dues: 1 % is 65.09 and 0.5 % is 32.55. Bora gets none,
        // which keeps his line free of deductions.
        firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifra_zaposlenog\", \"Sifra_sindikata\") values "
                                    "('001', '001'), ('001', '002')"));
        // Ana's 80 hours end before the 16th and Bora's 32 begin after it, so in the test of the
        // two halves each half has a line for just one of them.
        attendance("001", "2024-03-04", "2024-03-14", 80);
        // Its month is 3 like the others, so only the start before 1 March keeps it out. If it
        // were counted, Ana would show 104 hours instead of 80.
        attendance("001", "2024-02-26", "2024-03-05", 24);   // straddles the period: counts in no run
        attendance("002", "2024-03-18", "2024-03-22", 32);
        // The three loans get the records 1, 2 and 3 in this order, and tests address them by
        // these numbers. Only the first suits a sick leave run for March: the second names the
        // maternity source, and the third starts on 2 March, a day after the period begins.
        loanOf("001", 24000, 24, 20, 20000, "Naknada na racun drugih isplatioca (Bolovanje preko 30 dana)", "2024-02-01");
        loanOf("001", 1200, 12, 12, 1200, "Naknada na racun drugih isplatioca (Porodiljsko bolovanje)", "2024-02-01");
        loanOf("001", 1200, 12, 12, 1200, "Naknada na racun drugih isplatioca (Bolovanje preko 30 dana)", "2024-03-02");
    }
    db::Database& firma() { return *data().Firma; }
    db::Database& godina() { return *data().Godina; }
    hr::TBenefitDM& dm() { return *hr::BenefitDM(); }
    // The month is always 3 and the days are the hours divided by 8, so 80 hours are stored as 10
    // days. The kind must be the exact attendance text, since runs pick their hours by comparing
    // it.
    void attendance(const char* code, const char* from, const char* to, double hours,
                    const char* kind = "Bolovanje preko 30 dana")
    {
        godina().exec(QStringLiteral("insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
                                     "\"Broj radnih sati U\", \"Broj radnih dana U\") values (:c, 3, :v, :od, :do, :h, :d)"),
                      {{"c", QString::fromLatin1(code)}, {"v", QString::fromLatin1(kind)}, {"od", QString::fromLatin1(from)},
                       {"do", QString::fromLatin1(to)}, {"h", hours}, {"d", hours / 8}});
    }
    // Loan numbers come from a counter, K-1, K-2 and so on, and turn up again in the deduction's
    // description. The rate is stored as 0 and the part of pay as 'prvi'; a test that needs other
    // values updates the row afterwards by the record returned here.
    qint64 loanOf(const char* code, double total, int instalments, int remaining, double left, const char* source,
                  const char* from)
    {
        firma().exec(QStringLiteral(
                         "insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", \"Uplatni_racun_kred_str\", "
                         "\"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", "
                         "\"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") "
                         "values (:c, '001', '160-5', :b, :t, :l, 0, :n, :r, 'prvi', :od, :s)"),
                     {{"c", QString::fromLatin1(code)}, {"b", QStringLiteral("K-%1").arg(++m_loans)}, {"t", total}, {"l", left},
                      {"n", instalments}, {"r", remaining}, {"od", QString::fromLatin1(from)}, {"s", QString::fromLatin1(source)}});
        return firma().lastInsertRowId();
    }
    // The month stays 3 whatever dates are passed, so from and to have to lie within March. The
    // end is written as the day after the last one: 1 April for the whole month, the 16th for the
    // first half.
    hr::BenefitRunParams march(BenefitKind k = BenefitKind::SickOver30, QDate from = QDate(2024, 3, 1),
                               QDate to = QDate(2024, 4, 1))
    {
        return {hr::BenefitKindText(k), 3, from, to, QDate(2024, 4, 10)};
    }
    qint64 count(const QString& sql) { return firma().scalar(sql).toLongLong(); }
    qint64 countYear(const QString& sql) { return godina().scalar(sql).toLongLong(); }
    // Returns the first line found for the employee in any run, or an empty row if there is none.
    // With two runs holding lines of the same employee the result is not determined, so tests read
    // it before the second run or select by another column. The column list goes into the SQL as
    // it is.
    db::Row line(const char* code, const char* cols)
    {
        const QList<db::Row> r = firma().select(
            QStringLiteral("select %1 from ObracunPrimanjaNaknadeStavke where \"StrSifra_Zaposlenog\" = :c").arg(QLatin1String(cols)),
            {{"c", QString::fromLatin1(code)}});
        return r.isEmpty() ? db::Row() : r.first();
    }
    // Gives the balance and the number of instalments left. A missing loan gives -1 and -1, which
    // no expected pair equals, so a vanished loan fails the comparison instead of passing as paid
    // off.
    std::pair<double, int> loan(qint64 rec)
    {
        const QList<db::Row> r = firma().select(
            QStringLiteral("select \"Ostalo_za_naplatu_cur\", \"Preostali_broj_rata\" from Kadr_Zapo_Kred where \"Record\" = :r"),
            {{"r", rec}});
        return r.isEmpty() ? std::pair{-1.0, -1} : std::pair{r.first().value(0).toDouble(), r.first().value(1).toInt()};
    }
    // nothing of any run is stored, and the loans are as the fixture made them
    void expectNothingStored()
    {
        // These are EXPECT checks, so one leftover does not hide the others. They also cover what
        // is easily forgotten: the requests in the other database, the run's copy of the
        // constants, which would make the count 2, and the balance of the first loan.
        EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeGlavna")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeStavke")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci")), 0);
        EXPECT_EQ(countYear(QStringLiteral("select count(*) from XmlExportIsib")), 0);
        EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici where \"Sifrarnik\" = 'Konstante'")), 1);
        EXPECT_EQ(loan(1), (std::pair{20000.0, 20}));
    }
    // The run as the lines' own posts through their dataset make it: the
    // header, the constants copy, then each line appended and posted (its
    // base; its after-post its amounts, union dues and loan instalments, and
    // its amounts again), in one transaction.
    void runThroughPosts(const hr::BenefitRunParams& prm)
    {
        // Opens no transaction itself; the caller does, and decides whether the rows stay. It
        // writes no requests and only reads godina(), so rolling back firma() alone undoes all of
        // it.
        hr::TBenefitDM& d = dm();
        db::Table& glava = *d.tabObracunNaknadaGlavna;
        db::Table& stavke = *d.tabObracunNaknadaStavke;
        hr::AppendBenefitRunHeader(glava, prm, kYear);
        // Set before the first line is appended and cleared after the last, so that the lines are
        // posted against the copy of the constants. The month must have its constants row, because
        // the optional is dereferenced without a check.
        d.BenefitKonstRecord = hr::BenefitServices()->duplicateKonst(*hr::BenefitMonthKonstRecord(firma(), prm.month, kYear));
        const std::optional<BenefitKind> kind = hr::BenefitKindOf(prm.kindText);
        // Hours go into the column of the kind: 100 % sick leave into its own, maternity and an
        // unknown kind into the maternity column, and both the 65 % and the city run into
        // FltSati_Bolovanje_65.
        const char* column = kind == BenefitKind::SickOver30Full ? "FltSati_Bolovanje_100"
                             : kind == BenefitKind::Maternity || !kind ? "FltSati_Porodiljsko"
                                                                       : "FltSati_Bolovanje_65";
        // One row per employee with the hours summed, counting only attendance that lies wholly
        // within the period. Ordering by code matters: records are numbered as lines are posted,
        // and the comparison with a real run includes those numbers.
        for (const db::Row& h : godina().select(
                 QStringLiteral("select \"Sifra Zaposlenog\", sum(\"Broj radnih sati U\") from Prisustvo where \"Mesec\" = :m and "
                                "\"Pocetak\" >= :od and \"Kraj\" <= :do and \"Vrsta\" = :v group by \"Sifra Zaposlenog\" "
                                "order by \"Sifra Zaposlenog\""),
                 {{"m", prm.month}, {"od", prm.start}, {"do", prm.end},
                  {"v", hr::BenefitAttendanceKind(kind.value_or(BenefitKind::Maternity))}})) {
            stavke.append();
            // The line is tied to its header and employee before it is posted, since the post
            // works out the amounts, dues and instalments from them.
            stavke[QStringLiteral("IntRecord_Glava")].setValue(glava[QStringLiteral("Record")].value());
            stavke[QStringLiteral("StrSifra_Zaposlenog")].setValue(h.value(0));
            stavke[QString::fromLatin1(column)].setAsFloat(h.value(1).toDouble());
            stavke.post();
        }
        // Back to 0 so that a later post of a line, outside this run, does not go on using this
        // copy.
        d.BenefitKonstRecord = 0;
    }
    // Every row a run writes or changes: headers, lines, deductions, loans, constants copies.
    QList<QList<db::Row>> runRows()
    {
        // Each table is read in record order, so two snapshots can be compared row by row and
        // column by column. With select * the record numbers and links between tables are compared
        // too, not just the amounts.
        QList<QList<db::Row>> out;
        for (const char* sql : {"select * from ObracunPrimanjaNaknadeGlavna order by \"Record\"",
                                "select * from ObracunPrimanjaNaknadeStavke order by \"Record\"",
                                "select * from ObracunPrimanjaNaknadeOdbitci order by \"Record\"",
                                "select * from Kadr_Zapo_Kred order by \"Record\"",
                                "select * from Sifrarnici where \"Sifrarnik\" = 'Konstante' order by \"Record\""})
            out << firma().select(QString::fromLatin1(sql));
        return out;
    }
    int m_loans = 0;
};

} // namespace

TEST_F(BenefitRun, ARunCalculatesItsLinesDeductionsAndRequests)
{
    // Two lines, one per employee with hours in the period; Ana's attendance from February adds
    // none.
    const hr::BenefitRunResult r = hr::RunBenefit(march());
    EXPECT_EQ(r.lines, 2);
    // Ana: 30000 for 168 hours, 178.57 an hour; 80 hours at 65 % = 9285.64; tax 10 % 928.56;
    // pension 14 % 1299.99, health 5.15 % 478.21, unemployment 0.75 % 69.64; net 6509.24
    const db::Row a = line("001", "\"CurNajniza_osnovica\", \"CurCena_Rada\", \"FltMoguci_Broj_Sati\", \"BrojSatiMaxMax\", "
                                  "\"CurCena_Rada_Po_Casu\", \"Cur_Bolovanje_65\", \"Bruto\", \"Porez\", \"PIO\", \"PIOPoslo\", "
                                  "\"Zdrav\", \"Zapo\", \"Doprinosi\", \"Neto_bez_odbitaka\", \"Sindikat\", \"Sum_odbitci\", "
                                  "\"Neto\", \"FltSati_Bolovanje_65\", \"StrSifra_RJ\", \"IntRecKoeficijent\", \"OsnovicaPorez\"");
    ASSERT_FALSE(a.isEmpty());
    // In the order of the columns selected above. The contributions 1847.84 are 1299.99 + 478.21 +
    // 69.64; the 928.56 in PIOPoslo is not among them. Net before deductions is 9285.64 - 928.56 -
    // 1847.84 = 6509.24, and the final net takes off the dues and the instalment: 6509.24 - 97.64
    // - 1000 = 5411.60.
    const double expected[] = {3000, 30000, 168, 168, 178.57, 9285.64, 9285.64, 928.56, 1299.99, 928.56,
                               478.21, 69.64, 1847.84, 6509.24, 97.64, 1000, 5411.60, 80};
    // Only the first 18 columns are amounts or hours that fit the table of expected values; the
    // unit code, the constants record and the tax base follow and are checked one by one.
    for (int i = 0; i < 18; ++i)
        EXPECT_DOUBLE_EQ(a.value(i).toDouble(), expected[i]) << "column " << i;
    EXPECT_EQ(a.value(18).toString(), QStringLiteral("001"));
    EXPECT_DOUBLE_EQ(a.value(20).toDouble(), 9285.64);
    // the line keeps the run's copy of the constants, not the month's own row
    EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici where \"Record\" = %1 and \"BlnKopija\" is true").arg(a.value(19).toLongLong())),
              1);

    // two unions of the net before deductions; one instalment of the one loan due in March from sick leave
    const QList<db::Row> d = firma().select(QStringLiteral(
        "select \"StrOpis\", \"CurIznos\", \"BlnSindikat\", \"IntKadr_Zapo_Kred_Id\", \"StrBanka_Uplatni_Racun\", "
        "\"StrBanka_Broj_Kredita\" from ObracunPrimanjaNaknadeOdbitci order by \"Record\""));
    // ASSERT, because the lines below index three rows: two dues and one instalment.
    ASSERT_EQ(d.size(), 3);
    EXPECT_EQ(d[0].value(0).toString(), QStringLiteral("Sindikat obrazovanja"));
    EXPECT_DOUBLE_EQ(d[0].value(1).toDouble(), 65.09);
    EXPECT_EQ(d[0].value(4).toString(), QStringLiteral("840-9"));
    EXPECT_EQ(d[1].value(0).toString(), QStringLiteral("Drugi sindikat"));
    EXPECT_DOUBLE_EQ(d[1].value(1).toDouble(), 32.55);
    EXPECT_TRUE(d[1].value(2).toBool());
    // The instalment's number is the total less those left, plus one: 24 - 20 + 1 = 5. It is taken
    // from the loan as it was before this run lowered the count to 19.
    EXPECT_EQ(d[2].value(0).toString(), QStringLiteral("Prva banka (kredit br. K-1) - Rata: 5 od 24"));
    EXPECT_DOUBLE_EQ(d[2].value(1).toDouble(), 1000);
    EXPECT_EQ(d[2].value(3).toLongLong(), 1);
    EXPECT_EQ(d[2].value(4).toString(), QStringLiteral("160-5"));
    // One instalment is 1000, from 24000 over 24, so 20000 becomes 19000 and 20 becomes 19.
    EXPECT_EQ(loan(1), (std::pair{19000.0, 19}));
    EXPECT_EQ(loan(2), (std::pair{1200.0, 12}));   // maternity loans are not taken from sick leave
    EXPECT_EQ(loan(3), (std::pair{1200.0, 12}));   // starts after the period does
    // the dataset shows the line's deductions but the union dues
    db::Table& stavke = *dm().tabObracunNaknadaStavke;
    // Moving to Ana's line is what brings up her deductions in the detail dataset. Three are
    // stored for her, but the two dues are left out, so one remains.
    ASSERT_TRUE(stavke.locate(QStringLiteral("StrSifra_Zaposlenog"), QStringLiteral("001")));
    EXPECT_EQ(dm().tabObracunNaknadaOdb->recordCount(), 1);

    // Bora: 32 hours, no unions, no loans
    EXPECT_DOUBLE_EQ(line("002", "\"Cur_Bolovanje_65\"").value(0).toDouble(), 3714.26);   // 178.57 x 32 x 65 %

    const QList<db::Row> req = godina().select(QStringLiteral(
        "select \"DocType\", \"ModuleType\", \"ModuleSubType\", \"RefId\", \"RefSalY\", \"RefSalM\", \"RefSalP\", \"RefSalSt\", "
        "\"ComId\", \"Id\" from XmlExportIsib order by \"Id\""));
    ASSERT_EQ(req.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // The run writes a pair of requests, with document types 1 and 2, both referring to the
        // header by its record and carrying the year and month of the pay.
        EXPECT_EQ(req[i].value(0).toInt(), i + 1);
        EXPECT_EQ(req[i].value(1).toInt(), 5);
        EXPECT_EQ(req[i].value(2).toInt(), 1);
        EXPECT_EQ(req[i].value(3).toLongLong(), r.header);
        EXPECT_EQ(req[i].value(4).toInt(), 2024);
        EXPECT_EQ(req[i].value(5).toInt(), 3);
        EXPECT_EQ(req[i].value(6).toInt(), 1);
        EXPECT_EQ(req[i].value(7).toInt(), 1);
    }
    // The second request points at the first through ComId, so the first must be stored, and its
    // Id known, before the second is written.
    EXPECT_EQ(req[1].value(8).toLongLong(), req[0].value(9).toLongLong());

    // the header's texts
    db::Table& glava = *dm().tabObracunNaknadaGlavna;
    // The texts are computed by the dataset from the header's fields. A run over the whole month
    // counts as part 1, and the month's name and the dates of the period are written out.
    ASSERT_TRUE(glava.locate(QStringLiteral("Record"), r.header));
    EXPECT_EQ(glava[QStringLiteral("KomNaz1")].value().toString(), QStringLiteral("za mesec mart ( deo 1. (konacni obracun) ) 2024. godine"));
    EXPECT_EQ(glava[QStringLiteral("KomNaz")].value().toString(), QStringLiteral("mart (01.03.2024-01.04.2024) 2024. godine"));
    EXPECT_EQ(glava[QStringLiteral("Virmani")].value().toString(), QStringLiteral("Ne"));
    EXPECT_EQ(glava[QStringLiteral("Knji. Obr.")].value().toString(), QStringLiteral("Ne"));
}

TEST_F(BenefitRun, EditingALineRecalculatesFromItsBaseAndTheOwnSourceSupplement)
{
    hr::RunBenefit(march());
    db::Table& stavke = *dm().tabObracunNaknadaStavke;
    ASSERT_TRUE(stavke.locate(QStringLiteral("StrSifra_Zaposlenog"), QStringLiteral("002")));
    stavke.edit();
    // 10 % of 178.57 x 32 hours = 571.42
    stavke[QStringLiteral("SopsProc_flt")].setAsFloat(10);
    // The supplement is worked out as soon as the percentage is set, before the post. The post
    // then adds it to the benefit.
    EXPECT_DOUBLE_EQ(stavke[QStringLiteral("SopsVal_cur")].asFloat(), 571.42);
    stavke.post();
    // 3714.256 + 571.42 = 4285.68
    EXPECT_DOUBLE_EQ(line("002", "\"Cur_Bolovanje_65\"").value(0).toDouble(), 4285.68);
    // The monthly price of work is still 30000: an edit starts again from the stored base and does
    // not build on the previous result.
    EXPECT_DOUBLE_EQ(line("002", "\"CurCena_Rada\"").value(0).toDouble(), 30000);
}

// With the option set, the base comes from pay already calculated instead of from the constants.
// The rows below try each rule for choosing the months, and a wrong choice would change the
// average and so the result.
TEST_F(BenefitRun, TheAverageOfEarlierPayTakesTheMonthsItShould)
{
    data().SetOption(QStringLiteral("Naknade_prosek"), true);
    // The columns "8" and "16" hold the two amounts added together, "7a" the own-source percentage
    // taken out again, and "11s" the hours. The last value separates a final calculation, 1, from
    // an advance, 0.
    const auto pay = [this](int y, int m, int deo, double p8, double p16, double own, double hours, int final) {
        firma().exec(QStringLiteral("insert into ObraunStal (\"Godina\", \"Mesec\", \"Deo\", \"Sif zaposlenog\", \"8\", \"16\", "
                                    "\"7a\", \"11s\", \"Int1DeoAkontacija\") values (:y, :m, :d, '001', :a, :b, :o, :h, :f)"),
                     {{"y", y}, {"m", m}, {"d", deo}, {"a", p8}, {"b", p16}, {"o", own}, {"h", hours}, {"f", final}});
    };
    pay(2024, 2, 1, 50000, 2500, 5, 160, 1);    // 52500 x 100 / 105 = 50000 for 160 hours
    pay(2024, 3, 1, 90000, 0, 0, 168, 1);       // the run's own month: never
    pay(2024, 1, 1, 30000, 0, 0, 80, 0);        // an advance: never
    pay(2023, 12, 1, 20000, 0, 0, 80, 1);       // December in two parts: one month of 40000 for 160 hours
    pay(2023, 12, 2, 20000, 0, 0, 80, 1);
    pay(2025, 1, 1, 99000, 0, 0, 100, 1);       // a later year: never
    // Ana, sick leave: (90000 / 320) x 168 / 10 = 4725 for the lowest base, 47250 for the month
    hr::RunBenefit(march());
    // February gives 50000 and December 40000, together 90000 for 320 hours, or 281.25 an hour.
    // Over 168 hours this is 47250 for the month, and divided by Ana's coefficient of 10 it is
    // 4725.
    const db::Row a = line("001", "\"CurNajniza_osnovica\", \"CurCena_Rada\"");
    EXPECT_DOUBLE_EQ(a.value(0).toDouble(), 4725);
    EXPECT_DOUBLE_EQ(a.value(1).toDouble(), 47250);
    // maternity leave takes only the newest month: 50000 / 160 x 168 / 10 = 5250
    attendance("001", "2024-03-18", "2024-03-22", 32, "Porodiljsko odsustvo");
    // The sick leave run of the same dates stays in place: periods are compared within one kind,
    // so a maternity run may cover the same month.
    hr::RunBenefit(march(BenefitKind::Maternity));
    // Ana now has a line in each run, so the maternity line is found by its hours and not with
    // line().
    EXPECT_DOUBLE_EQ(firma().scalar(QStringLiteral("select \"CurNajniza_osnovica\" from ObracunPrimanjaNaknadeStavke where "
                                                   "\"FltSati_Porodiljsko\" > 0")).toDouble(), 5250);
    // Bora has no earlier pay: no base, the benefit is the own-source supplement alone (none)
    EXPECT_DOUBLE_EQ(line("002", "\"CurNajniza_osnovica\"").value(0).toDouble(), 0);
    // Without earlier pay the base is 0 and does not fall back on the 3000 of the constants.
    EXPECT_DOUBLE_EQ(line("002", "\"Cur_Bolovanje_65\"").value(0).toDouble(), 0);
}

TEST_F(BenefitRun, TheTwoPartsOfAMonth)
{
    // 1st to 16th: 11 working days of 8 hours, part 1 of 2
    hr::RunBenefit(march(BenefitKind::SickOver30, QDate(2024, 3, 1), QDate(2024, 3, 16)));
    // The newest end is where the next run of this kind would begin, here the 16th.
    EXPECT_EQ(dm().NewestEnd(hr::BenefitKindText(BenefitKind::SickOver30), 3), QDate(2024, 3, 16));
    const db::Row a = line("001", "\"FltMoguci_Broj_Sati\", \"BrojSatiMaxMax\", \"CurCena_Rada\"");
    // The line keeps both figures: 88 hours possible in the half and 168 in the whole month. The
    // price of work is the monthly 30000 in their proportion.
    EXPECT_DOUBLE_EQ(a.value(0).toDouble(), 88);
    EXPECT_DOUBLE_EQ(a.value(1).toDouble(), 168);
    EXPECT_DOUBLE_EQ(a.value(2).toDouble(), 15714.29);   // 3000 x 10 x 88 / 168
    EXPECT_EQ(line("002", "\"Record\"").size(), 0);      // Bora's leave lies in the second half
    // 16th to the 1st: part 2 of 2
    hr::RunBenefit(march(BenefitKind::SickOver30, QDate(2024, 3, 16), QDate(2024, 4, 1)));
    // The 16th ends the first run and starts the second without counting as an overlap. Both
    // headers say two parts, and the part number follows from the half the period covers.
    const QList<db::Row> h = firma().select(QStringLiteral(
        "select \"IntDeo\", \"IntBrojDelova\" from ObracunPrimanjaNaknadeGlavna order by \"Record\""));
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].value(0).toInt(), 1);
    EXPECT_EQ(h[0].value(1).toInt(), 2);
    EXPECT_EQ(h[1].value(0).toInt(), 2);
    EXPECT_EQ(h[1].value(1).toInt(), 2);
    // the second part again is refused: its period is calculated
    try {
        hr::RunBenefit(march(BenefitKind::SickOver30, QDate(2024, 3, 16), QDate(2024, 4, 1)));
        ADD_FAILURE() << "ran twice";
    } catch (const hr::BenefitRefused& e) {
        EXPECT_EQ(e.number(), 2082);
    }
}

TEST_F(BenefitRun, NoConstantsOfTheMonthIsRefusedWith2062)
{
    // The row is moved to April instead of deleted, so constants do exist, only not for the month
    // being run. A search that took any row would let the run through.
    firma().exec(QStringLiteral("update Sifrarnici set \"Mesec\" = 4 where \"Sifrarnik\" = 'Konstante'"));
    try {
        hr::RunBenefit(march());
        ADD_FAILURE() << "ran without constants";
    } catch (const hr::BenefitRefused& e) {
        EXPECT_EQ(e.number(), 2062);
    }
    // The refusal must come before a header is stored, or be undone with it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeGlavna")), 0);
}

// The source named on a loan decides which kind of run pays it. Two kinds run over the same March
// here, each finding a different loan or none.
TEST_F(BenefitRun, KindsTakeTheLoansOfTheirSource)
{
    // the city's 35 % of the same sick leave takes no instalment: the 65 % run takes it
    hr::RunBenefit(march(BenefitKind::SickOver30City));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci where \"IntKadr_Zapo_Kred_Id\" > 0")), 0);
    // Read before the next run gives Ana a second line. The city run uses the same 80 hours and
    // the same hours column, only with 35 % instead of 65 %.
    EXPECT_DOUBLE_EQ(line("001", "\"Cur_Bolovanje_65\"").value(0).toDouble(), 4999.96);   // 178.57 x 80 x 35 %
    // sick leave at 100 % takes the maternity loans
    attendance("001", "2024-03-18", "2024-03-20", 16, "Bolovanje preko 30 dana (100% naknada)");
    hr::RunBenefit(march(BenefitKind::SickOver30Full));
    EXPECT_EQ(loan(1), (std::pair{20000.0, 20}));
    // One instalment of 1200 over 12 is 100, so 1200 becomes 1100. The other loan with the
    // maternity source is not there to be mistaken for it: loan 1 is untouched by both runs.
    EXPECT_EQ(loan(2), (std::pair{1100.0, 11}));
}

TEST_F(BenefitRun, DeletingARunGivesEverythingBack)
{
    // The result carries the header's record and the record of the commitment request; both are
    // needed to plant rows that a delete must keep or remove.
    const hr::BenefitRunResult r = hr::RunBenefit(march());
    // a foreign request with the same reference stays
    godina().exec(QStringLiteral("insert into XmlExportIsib (\"DocType\", \"ModuleType\", \"ModuleSubType\", \"RefId\") "
                                 "values (1, 5, 2, :r)"),
                  {{"r", r.header}});
    // A row hanging on the run's own request. It has to go with that request, or it would be left
    // pointing at nothing.
    godina().exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"XmlExportIsibId\", \"ExternalId\") values (:i, 'X')"),
                  {{"i", r.commitmentId}});
    hr::DeleteBenefitRun(r.header);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeGlavna")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeStavke")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci")), 0);
    EXPECT_EQ(loan(1), (std::pair{20000.0, 20}));
    // The one request left is the foreign one: it shares RefId and ModuleType but has
    // ModuleSubType 2, so a delete that matched on the reference alone would take it too.
    EXPECT_EQ(countYear(QStringLiteral("select count(*) from XmlExportIsib")), 1);
    EXPECT_EQ(countYear(QStringLiteral("select count(*) from XmlExportIsibExternalIds")), 0);
}

TEST_F(BenefitRun, ADeleteIsRefusedWithOrdersOrADraftAndFailingHalfWayChangesNothing)
{
    const hr::BenefitRunResult r = hr::RunBenefit(march());
    // Marks the run as having payment orders, which must be refused with 2066. The flag is cleared
    // again below, so the next attempt gets as far as the failing write.
    firma().exec(QStringLiteral("update ObracunPrimanjaNaknadeGlavna set \"BlnVirmani\" = 1"));
    try {
        hr::DeleteBenefitRun(r.header);
        ADD_FAILURE();
    } catch (const hr::BenefitRefused& e) {
        EXPECT_EQ(e.number(), 2066);
    }
    firma().exec(QStringLiteral("update ObracunPrimanjaNaknadeGlavna set \"BlnVirmani\" = 0"));
    // the request register refuses its delete: the lines, deductions and loans stay as they were
    godina().exec(QStringLiteral("create trigger fail_isib before delete on XmlExportIsib begin select raise(abort, 'disk'); end"));
    // In SQLite raise(abort) undoes only the statement that failed and leaves the transaction
    // open. That the lines, deductions and loan in the other database are intact therefore shows
    // that the delete rolls back its own work.
    EXPECT_THROW(hr::DeleteBenefitRun(r.header), db::Error);
    godina().exec(QStringLiteral("drop trigger fail_isib"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeStavke")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci")), 3);
    EXPECT_EQ(loan(1), (std::pair{19000.0, 19}));
    // Both requests are still there, so the run remains whole in both databases.
    EXPECT_EQ(countYear(QStringLiteral("select count(*) from XmlExportIsib")), 2);
}

TEST_F(BenefitRun, ALoanDeletedMeanwhileIsNotBroughtBack)
{
    const hr::BenefitRunResult r = hr::RunBenefit(march());
    // Removes the loan behind the run's back, while a deduction still refers to it by record.
    firma().exec(QStringLiteral("delete from Kadr_Zapo_Kred where \"Record\" = 1"));
    hr::DeleteBenefitRun(r.header);
    // Giving back an instalment may only change an existing loan. The count of 2 also shows that
    // no new row was made under another record, and the deduction is still deleted.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kadr_Zapo_Kred where \"Record\" = 1")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Kadr_Zapo_Kred")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci")), 0);
}

TEST_F(BenefitRun, ARunFailingHalfWayLeavesNothing)
{
    // the second employee's line cannot be stored
    firma().exec(QStringLiteral("create trigger fail_line before insert on ObracunPrimanjaNaknadeStavke "
                                "when new.\"StrSifra_Zaposlenog\" = '002' begin select raise(abort, 'disk'); end"));
    // Each failure has to leave no header either, because a header of the same kind and period
    // makes the next attempt stop with a refusal instead of the database error expected here.
    EXPECT_THROW(hr::RunBenefit(march()), db::Error);
    expectNothingStored();
    firma().exec(QStringLiteral("drop trigger fail_line"));
    // the first line stored, then its loan instalment, or the loan's move, cannot be
    for (const char* fail : {"create trigger fail_write before insert on ObracunPrimanjaNaknadeOdbitci when "
                             "new.\"IntKadr_Zapo_Kred_Id\" > 0 begin select raise(abort, 'disk'); end",
                             "create trigger fail_write before update on Kadr_Zapo_Kred begin select raise(abort, 'disk'); end"}) {
        // Both triggers carry the same name, so each must be dropped at the end of its turn before
        // the next can be created.
        firma().exec(QString::fromLatin1(fail));
        EXPECT_THROW(hr::RunBenefit(march()), db::Error) << fail;
        expectNothingStored();
        firma().exec(QStringLiteral("drop trigger fail_write"));
    }
    // the requests cannot be stored: the lines and deductions go as well
    godina().exec(QStringLiteral("create trigger fail_isib before insert on XmlExportIsib begin select raise(abort, 'disk'); end"));
    // The failing write is in godina(), while lines, deductions and loans are in firma(). Work in
    // both databases has to be undone together.
    EXPECT_THROW(hr::RunBenefit(march()), db::Error);
    expectNothingStored();
}

TEST_F(BenefitRun, TwoWorkstationsRunningTheSamePeriod)
{
    db::testing::OtherWorkstation other(firma());
    // the other workstation's run of the same period commits right before this one takes the lock
    other.atNextWriteOf(firma(), [](db::Database& f) {
        f.exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"IntGodina\", \"IntMesec\", \"StrVrsta\", \"DatOd\", "
                              "\"DatDo\") values (2024, 3, 'Bolovanja preko 30 dana', '2024-03-01', '2024-04-01')"));
    });
    try {
        hr::RunBenefit(march());
        ADD_FAILURE() << "both ran";
    } catch (const hr::BenefitRefused& e) {
        // When RunBenefit was called the period was still free, so a check made only before taking
        // the lock would miss the other run. The refusal shows that it is checked once the lock is
        // held.
        EXPECT_EQ(e.number(), 2082);
    }
    // The one header is the other workstation's; this run added neither lines nor instalments.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeGlavna")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeStavke")), 0);
    EXPECT_EQ(loan(1), (std::pair{20000.0, 20}));
}

TEST_F(BenefitRun, TheWindowMakesShowsEditsAndDeletesARun)
{
    main().resize(1200, 800);
    main().show();
    // The window takes its month from the program's shared state, so this is set before the menu
    // item opens it.
    main().State<hr::ChosenPayrollMonth>().month = 3;
    auto* item = ui::findComponent<QAction>(&main(), QStringLiteral("Obracunzaradazastalnozaposlene1"));
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ui::testing::processEvents();
    auto* w = qobject_cast<TfrmObracunNaknada*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Obracun bolovanja preko 30 dana za stalno zaposlene"));
    // "Novi": March from the 1st, ending on the 16th or on 1 April
    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn1->click(); }, [&](QWidget* d) {
        auto* dlg = qobject_cast<TfrmNovObracun*>(d);
        ASSERT_NE(dlg, nullptr);
        // Months stand at their own number in the list, March at 3 and April at 4.
        EXPECT_EQ(dlg->ComboBox1->currentIndex(), 3);
        EXPECT_EQ(dlg->Edit1->text(), QStringLiteral("01.03.2024"));
        ASSERT_EQ(dlg->ComboBox2->count(), 2);
        EXPECT_EQ(dlg->ComboBox2->itemText(0), QStringLiteral("16.03.2024"));
        dlg->ComboBox2->setCurrentIndex(1);
        dlg->BitBtn1->click();
    }));
    ASSERT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid2")).size(), 2);
    shot(w, QStringLiteral("naknade-runs"));
    // the search narrows the employees of the run; a quote is a value
    w->ComboBox1->setCurrentIndex(2);
    // Only Bora matches, typed in lower case.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit1"), QStringLiteral("bor")));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid2")).size(), 1);
    // A quote put straight into a filter would break its syntax. Here it must simply match nobody
    // and leave the grid empty.
    w->Edit1->setText(QStringLiteral("O'B"));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid2")).size(), 0);
    // Brings Bora back as the single row, so the edit that follows works on his line.
    w->Edit1->setText(QStringLiteral("Bor"));
    // "Izmeni" the line of Bora: 10 % own sources, accepted
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn2")));
    // BitBtn6 is off for as long as the line is being edited and comes back once the edit is
    // accepted.
    EXPECT_FALSE(w->BitBtn6->isEnabled());
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("DBEdit3"), QStringLiteral("10")));
    shot(w, QStringLiteral("naknade-line"));
    // The refusal is silent: the first question recorded further down is 2060, so closing asked
    // nothing.
    w->close();   // refused while the line is edited
    ui::testing::processEvents();
    EXPECT_TRUE(w->isVisible());
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    EXPECT_TRUE(w->BitBtn6->isEnabled());
    EXPECT_DOUBLE_EQ(line("002", "\"Cur_Bolovanje_65\"").value(0).toDouble(), 4285.68);
    // the month is calculated to its end: 2060 and April is proposed
    ask().button(1);
    ASSERT_TRUE(ui::testing::runModal([&] { w->BitBtn1->click(); }, [&](QWidget* d) {
        auto* dlg = qobject_cast<TfrmNovObracun*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->ComboBox1->currentIndex(), 4);
        EXPECT_EQ(dlg->Edit1->text(), QStringLiteral("01.04.2024"));
        // Leaves the dialog without a run, so March's is the only one to delete and the grid ends
        // up empty.
        dlg->BitBtn2->click();
    }));
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Greska (kod: 2060)"));
    // "Obriši" after the question
    ask().button(ui::Yes);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn4")));
    // Questions are kept in the order they were asked, so this one is second, after 2060.
    EXPECT_EQ(ask().asked().at(1).title, QStringLiteral("Upozorenje (kod: 1006)"));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 0);
    EXPECT_EQ(loan(1), (std::pair{20000.0, 20}));
}

// The loan follows its deduction through the dataset's own post and delete: an edit moves the
// balance by the difference, and only a delete also gives back the instalment itself.
TEST_F(BenefitRun, DeductionsEditedByHandMoveTheirLoanByTheDifference)
{
    hr::RunBenefit(march());
    db::Table& stavke = *dm().tabObracunNaknadaStavke;
    db::Table& odb = *dm().tabObracunNaknadaOdb;
    ASSERT_TRUE(stavke.locate(QStringLiteral("StrSifra_Zaposlenog"), QStringLiteral("001")));
    ASSERT_EQ(odb.recordCount(), 1);   // the instalment; the union dues are not shown
    // the instalment lowered to 800: the loan owes 200 more, its instalments stay
    odb.edit();
    odb[QStringLiteral("CurIznos")].setAsFloat(800);
    odb.post();
    // 1000 was taken and 800 remains, so 19000 + 200 = 19200. The count stays at 19 because the
    // instalment was still paid, if only in part.
    EXPECT_EQ(loan(1), (std::pair{19200.0, 19}));
    // a deduction typed by hand has no loan
    odb.append();
    EXPECT_EQ(odb[QStringLiteral("IntKadr_Zapo_Kred_Id")].asInteger(), 0);
    odb[QStringLiteral("StrOpis")].setValue(QStringLiteral("Kazna"));
    odb[QStringLiteral("CurIznos")].setAsFloat(150);
    odb.post();
    EXPECT_EQ(loan(1), (std::pair{19200.0, 19}));
    // the line's next post counts both: 6509.24 - 97.64 - 950
    stavke.edit();
    stavke.post();
    EXPECT_DOUBLE_EQ(line("001", "\"Sum_odbitci\"").value(0).toDouble(), 950);
    EXPECT_DOUBLE_EQ(line("001", "\"Neto\"").value(0).toDouble(), 5461.60);
    // deleting the instalment gives back what it took
    ASSERT_TRUE(odb.locate(QStringLiteral("StrOpis"), QStringLiteral("Kazna")));
    // With the typed deduction gone, the first row is the instalment. Its delete gives back the
    // 800 it now holds, 19200 + 800 = 20000, and raises the count from 19 to 20.
    odb.deleteRecord();
    odb.first();
    odb.deleteRecord();
    EXPECT_EQ(loan(1), (std::pair{20000.0, 20}));
}

TEST_F(BenefitRun, F12ShowsTheConstantsOfTheLineOr2083)
{
    main().show();
    hr::RunBenefit(march());
    // The window is built directly, without the menu, so its kind is set by hand before the
    // datasets are moved to a line.
    TfrmObracunNaknada w;
    w.SetKind(BenefitKind::SickOver30);
    db::Table& stavke = *dm().tabObracunNaknadaStavke;
    ASSERT_TRUE(stavke.locate(QStringLiteral("StrSifra_Zaposlenog"), QStringLiteral("001")));
    ASSERT_TRUE(ui::testing::runModal([&] { w.Action2->trigger(); }, [&](QWidget* k) {
        EXPECT_EQ(k->windowTitle(), QStringLiteral("Konstante za obracun zarada"));
        k->close();
    }));
    // a line whose copy is gone
    firma().exec(QStringLiteral("update ObracunPrimanjaNaknadeStavke set \"IntRecKoeficijent\" = null"));
    // The update went past the dataset, which would otherwise still hold the old constants record.
    stavke.refresh();
    ask().button(1);
    w.Action2->trigger();
    // A single question in all: opening the constants of a line that has them asked nothing.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().at(0).title, QStringLiteral("Greska (kod: 2083)"));
}

TEST_F(BenefitRun, TheReportQueriesTotalTheRunAskedFor)
{
    const qint64 march1 = hr::RunBenefit(march()).header;
    hr::RunBenefit(march(BenefitKind::SickOver30City));   // another run: not in the totals
    // Closes the query before setting the header's record, so the same query can be opened again
    // after the data has changed, as happens with SpecPoBankama below.
    const auto openFor = [&](db::Query* q) {
        q->close();
        q->setParam(QStringLiteral("Glava"), march1);
        q->open();
        return q;
    };
    db::Query* r = openFor(dm().Rekap);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("Bruto")).asFloat(), 12999.90);   // 9285.64 + 3714.26
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("Bol65")).asFloat(), 12999.90);
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("Sindikat")).asFloat(), 97.64);
    // Here the deductions are 1000 without the union dues, which have a field of their own. The
    // pay list further down uses the same field name for both together, 1000 + 97.64 = 1097.64.
    EXPECT_DOUBLE_EQ(r->fieldByName(QStringLiteral("Odbitci")).asFloat(), 1000);
    db::Query* od1 = openFor(dm().OD1);
    EXPECT_EQ(od1->fieldByName(QStringLiteral("Broj")).asInteger(), 2);
    EXPECT_DOUBLE_EQ(od1->fieldByName(QStringLiteral("Osnovica")).asFloat(), 12999.90);
    db::Query* opj = openFor(dm().OPJ1Naknade);
    EXPECT_DOUBLE_EQ(opj->fieldByName(QStringLiteral("PorOsl")).asFloat(), 0);   // no non-taxable amount this month
    db::Query* list = openFor(dm().PlatniSpisakNakanada);
    ASSERT_EQ(list->recordCount(), 2);
    list->first();
    EXPECT_EQ(list->fieldByName(QStringLiteral("KomNaz")).value().toString(), QStringLiteral("Ana Antic"));
    EXPECT_DOUBLE_EQ(list->fieldByName(QStringLiteral("Odbitci")).asFloat(), 1097.64);
    db::Query* perMunicipality = openFor(dm().OPJ1NaknadeSpec);
    // Both employees fall under the same municipality, so their lines come together in one row.
    ASSERT_EQ(perMunicipality->recordCount(), 1);
    EXPECT_EQ(perMunicipality->fieldByName(QStringLiteral("Naziv opstina")).value().toString(), QStringLiteral("Sever"));
    // both are paid through their bank: no line without one
    EXPECT_EQ(openFor(dm().SpecPoBankama)->recordCount(), 0);
    // Bora loses his bank and way of payment but keeps an account number, and this moves him into
    // the report, listed under that account.
    firma().exec(QStringLiteral("update Zaposleni set \"Sifra banke\" = null, \"Nacin isplate\" = null, \"Tekuci racun\" = '160-77' "
                                "where \"Sifra\" = '002'"));
    stal().refresh();
    db::Query* banks = openFor(dm().SpecPoBankama);
    ASSERT_EQ(banks->recordCount(), 1);
    EXPECT_EQ(banks->fieldByName(QStringLiteral("KomNaz1")).value().toString(), QStringLiteral("160-77"));
}

TEST_F(BenefitRun, OrdersMadeElsewhereRightBeforeADeleteRefuseIt)
{
    const hr::BenefitRunResult r = hr::RunBenefit(march());
    db::testing::OtherWorkstation other(firma());
    // At the moment of the call the run has no orders; they appear just before the delete takes
    // its lock. The flag must be read again under the lock, or orders would be left for a run that
    // is gone.
    other.atNextWriteOf(firma(), [](db::Database& f) {
        f.exec(QStringLiteral("update ObracunPrimanjaNaknadeGlavna set \"BlnVirmani\" = 1"));
    });
    try {
        hr::DeleteBenefitRun(r.header);
        ADD_FAILURE() << "deleted a run with payment orders";
    } catch (const hr::BenefitRefused& e) {
        EXPECT_EQ(e.number(), 2066);
    }
    // The refusal comes before anything is undone: both lines are still there and the loan has not
    // got its instalment back.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeStavke")), 2);
    EXPECT_EQ(loan(1), (std::pair{19000.0, 19}));
}

TEST_F(BenefitRun, AnEditedLineLosesItsGovernmentMeasureDeductionsWhenTheMonthSaysSo)
{
    hr::RunBenefit(march());
    const qint64 rec = line("001", "\"Record\"").value(0).toLongLong();
    // Written with SQL, past the dataset. It is marked neither as union dues nor as belonging to a
    // loan, so its removal later moves no balance.
    firma().exec(QStringLiteral("insert into ObracunPrimanjaNaknadeOdbitci (\"IntRecord_Stavke\", \"CurIznos\", \"BlnMereVlade\", "
                                "\"BlnSindikat\") values (:r, 10, 1, 0)"),
                 {{"r", rec}});
    db::Table& stavke = *dm().tabObracunNaknadaStavke;
    ASSERT_TRUE(stavke.locate(QStringLiteral("StrSifra_Zaposlenog"), QStringLiteral("001")));
    stavke.edit();
    stavke.post();   // MVJ_bln is not set: the row stays
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci where \"BlnMereVlade\" is true")), 1);
    // The condition does not look at BlnKopija, so it is not limited to the month's own row.
    firma().exec(QStringLiteral("update Sifrarnici set \"MVJ_bln\" = 1 where \"Sifrarnik\" = 'Konstante' and \"Mesec\" = 3"));
    stavke.edit();
    stavke.post();
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci where \"BlnMereVlade\" is true")), 0);
    // The three left are the two dues and the instalment. Posting the line twice has neither
    // removed nor doubled them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci where \"IntRecord_Stavke\" = %1").arg(rec)), 3);
}

// The payroll's services belong to the program that opened its modules: a
// second program (another workstation in this process) has none until its own
// payroll opens, and neither sees the other's.
TEST_F(BenefitRun, EachProgramHasItsOwnPayrollServices)
{
    shell::Program& first = shell::CurrentProgram();
    hr::BenefitPayrollServices* own = hr::BenefitServices();
    ASSERT_NE(own, nullptr);
    // duplicateKonst is a callable filled in when the payroll opens. It is set here but empty in
    // the services constructed below, which shows that they do not borrow it.
    ASSERT_TRUE(own->duplicateKonst);
    {
        // Constructing a program makes it the current one, and BenefitServices() looks only there.
        // The block's end destroys the services before their program and makes the first program
        // current again.
        shell::Program second;
        EXPECT_EQ(hr::BenefitServices(), nullptr);
        hr::BenefitPayrollServices others(second);
        EXPECT_EQ(hr::BenefitServices(), &others);
        EXPECT_FALSE(others.duplicateKonst);
        {
            // Switches the current program for this scope only; afterwards the second is current
            // again with its own services.
            shell::Program::Use back(first);
            EXPECT_EQ(hr::BenefitServices(), own);
        }
        EXPECT_EQ(hr::BenefitServices(), &others);
    }
    EXPECT_EQ(hr::BenefitServices(), own);
}

// A run stores every line, deduction and loan exactly as the lines' own posts
// through their dataset store them (the rules of a line's post), over the
// kinds, the halves of a month, the average of earlier pay, the base
// correction, the past-work supplement, a loan in another currency and one
// whose last instalment takes what is left.
TEST_F(BenefitRun, ARunStoresWhatTheLinesOwnPostsStore)
{
    // Values that do not come out even are chosen on purpose, here and for Bora's coefficient: a
    // difference in the order of rounding between the two ways would show up in a cent.
    firma().exec(QStringLiteral("update Sifrarnici set \"Dod minuli\" = 0.4, \"HR_NeoporeziviIznos\" = 19300 "
                                "where \"Sifrarnik\" = 'Konstante'"));
    firma().exec(QStringLiteral("update Zaposleni set \"OsnKoef_flt\" = 13.37, \"UkDod_flt\" = 0.21 where \"Sifra\" = '002'"));
    // a loan in euros at 117.2 and one with no instalment left but a balance, both Bora's
    const qint64 euro = loanOf("002", 3000, 30, 25, 2500, "Naknada na racun drugih isplatioca (Bolovanje preko 30 dana)",
                               "2024-01-01");
    firma().exec(QStringLiteral("update Kadr_Zapo_Kred set \"Trenutni_kurs_cur\" = 117.2, \"Deo_zarade\" = 'oba dela' "
                                "where \"Record\" = :r"),
                 {{"r", euro}});
    // No instalment is left while 333.33 is still owed, so neither the count nor a division by it
    // can give the amount to take.
    loanOf("002", 900, 9, 0, 333.33, "Naknada na racun drugih isplatioca (Porodiljsko bolovanje)", "2024-01-01");
    firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifra_zaposlenog\", \"Sifra_sindikata\") values ('002', '002')"));
    attendance("001", "2024-03-18", "2024-03-22", 32, "Porodiljsko odsustvo");
    attendance("002", "2024-03-25", "2024-03-27", 16, "Porodiljsko odsustvo");
    attendance("002", "2024-03-04", "2024-03-06", 16, "Bolovanje preko 30 dana (100% naknada)");
    // Only Ana gets earlier pay, so in the cases using the average the same run handles one
    // employee with a base and one without.
    for (const auto& [m, y, pay] : {std::tuple{2, 2024, 61234.57}, {1, 2024, 58000.01}, {12, 2023, 60500.5}})
        firma().exec(QStringLiteral("insert into ObraunStal (\"Godina\", \"Mesec\", \"Deo\", \"Sif zaposlenog\", \"8\", \"16\", "
                                    "\"7a\", \"11s\", \"Int1DeoAkontacija\") values (:y, :m, 1, '002', :p, 1234.5, 3, 160, 1)"),
                     {{"y", y}, {"m", m}, {"p", pay}});
    struct Case {
        BenefitKind kind;
        QDate from, to;
        bool average, correction;
    };
    // The cases differ in kind, period and the two options. Each is deleted before the next, so
    // periods that overlap within a kind are not refused.
    const Case cases[] = {
        {BenefitKind::SickOver30, QDate(2024, 3, 1), QDate(2024, 4, 1), false, false},
        {BenefitKind::SickOver30, QDate(2024, 3, 1), QDate(2024, 3, 16), true, true},
        {BenefitKind::SickOver30City, QDate(2024, 3, 1), QDate(2024, 4, 1), false, true},
        {BenefitKind::SickOver30Full, QDate(2024, 3, 1), QDate(2024, 4, 1), true, false},
        {BenefitKind::Maternity, QDate(2024, 3, 16), QDate(2024, 4, 1), true, true},
        {BenefitKind::Maternity, QDate(2024, 3, 1), QDate(2024, 4, 1), false, false},
    };
    for (const Case& c : cases) {
        // Names the case in any failure reported below, since all of them go through the same
        // checks.
        SCOPED_TRACE(hr::BenefitKindText(c.kind).toStdString() + " " + c.from.toString(Qt::ISODate).toStdString() + " " +
                     std::to_string(c.average) + std::to_string(c.correction));
        data().SetOption(QStringLiteral("Naknade_prosek"), c.average);
        data().SetOption(QStringLiteral("blnKorBrutoNeto"), c.correction);
        const hr::BenefitRunParams prm = march(c.kind, c.from, c.to);
        QList<QList<db::Row>> posted;
        {
            // Never committed, so leaving the block takes back the rows and also the record
            // numbers. The real run then gets the same numbers, which the comparison needs. The
            // snapshot has to be taken inside the block.
            db::Transaction tx(firma());   // rolled back: the run below starts where this one did
            runThroughPosts(prm);
            posted = runRows();
        }
        const hr::BenefitRunResult r = hr::RunBenefit(prm);
        // Two empty results would compare equal, so the run must have stored lines; the check
        // after the comparison asks the same of deductions.
        ASSERT_GT(r.lines, 0);
        const QList<QList<db::Row>> run = runRows();
        ASSERT_EQ(run.size(), posted.size());
        for (int t = 0; t < run.size(); ++t) {
            // ASSERT, because the loops below index both snapshots with the same row number.
            ASSERT_EQ(run[t].size(), posted[t].size()) << "table " << t;
            for (int i = 0; i < run[t].size(); ++i)
                for (int col = 0; col < run[t][i].size(); ++col)
                    EXPECT_EQ(run[t][i][col], posted[t][i][col]) << "table " << t << ", row " << i << ", column " << col;
        }
        EXPECT_GT(count(QStringLiteral("select count(*) from ObracunPrimanjaNaknadeOdbitci o join ObracunPrimanjaNaknadeStavke s "
                                       "on s.\"Record\" = o.\"IntRecord_Stavke\" where s.\"IntRecord_Glava\" = %1").arg(r.header)),
                  0);
        // Gives the loans their instalments back and removes the copy of the constants, so the
        // next case starts from the same data.
        hr::DeleteBenefitRun(r.header);
    }
}

// The loans a run takes instalments of are read inside its write: a loan
// another workstation changed right before the run took the lock is taken as
// changed, and its balance moves from there.
TEST_F(BenefitRun, ARunTakesTheLoansAsTheyAreWhenItWrites)
{
    db::testing::OtherWorkstation other(firma());
    // Moves the loan from 20 instalments left to 12 after the run was called but before it writes.
    other.atNextWriteOf(firma(), [](db::Database& f) {
        f.exec(QStringLiteral("update Kadr_Zapo_Kred set \"Ostalo_za_naplatu_cur\" = 12000, \"Preostali_broj_rata\" = 12 "
                              "where \"Record\" = 1"));
    });
    hr::RunBenefit(march());
    // 12000 - 1000 = 11000 and 12 - 1 = 11. Loans read too early would give 19000 and 19 and wipe
    // out the other workstation's change.
    EXPECT_EQ(loan(1), (std::pair{11000.0, 11}));
    // The description uses the same fresh count: 24 - 12 + 1 = 13, where the old one would have
    // given 5.
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"StrOpis\" from ObracunPrimanjaNaknadeOdbitci where "
                                            "\"IntKadr_Zapo_Kred_Id\" = 1")).toString(),
              QStringLiteral("Prva banka (kredit br. K-1) - Rata: 13 od 24"));
    EXPECT_DOUBLE_EQ(line("001", "\"Sum_odbitci\"").value(0).toDouble(), 1000);
}

// An amount no money column holds stops the run naming the column by its
// caption, and nothing of the run is stored.
TEST_F(BenefitRun, AnAmountBeyondTheMoneyRangeStopsTheRun)
{
    // 3000 times this coefficient is 3,000,000,000,000 for the month. Only Bora is changed, so
    // Ana's line is good and must still not remain.
    firma().exec(QStringLiteral("update Zaposleni set \"OsnKoef_flt\" = 1000000000 where \"Sifra\" = '002'"));
    try {
        hr::RunBenefit(march());
        ADD_FAILURE() << "stored";
    } catch (const db::Refused& e) {
        // The message is compared by the quoted caption, which is what a user sees, and not by the
        // column's name in the table.
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"Cena rada\""))) << e.what();
    }
    expectNothingStored();
}
