// The monthly run and the delete of a run: who gets rows and with which
// period, the advance and its second part, the request-register rows, the run
// refused or failing half-way leaving nothing, two workstations starting the
// same period, and a delete that takes only its own rows and gives loan
// instalments back.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QFile>
#include "shell/IsibRegister.h"
#include "payroll/PayrollRun.h"
#include "hr/HrData.h"
#include "platform/db/DataSource.h"
#include "platform/db/testing/Workstations.h"
#include "platform/db/Schema.h"
#include "tests/payroll/PayrollTest.h"

using payroll::RunParams;
using payroll::RunRefused;

namespace {

// Adds to PayrollTest the readers the run tests share. Rows are boiled down to short strings, so
// that one comparison covers period, part and kind at once. firma() holds the payroll rows, their
// twins, deductions, loans and employees; podaci().Godina holds the request register and the
// attendance, so a test that claims nothing was written has to look in both.
class RunTest : public PayrollTest {
protected:
    void SetUp() override
    {
        shell::RegisterIsibTables();
        PayrollTest::SetUp();
    }
    // The dialog's values for April as proposed, with the chosen end.
    RunParams april(int endIndex)
    {
        // The proposal is made afresh from the stored rows on each call, so the meaning of
        // endIndex changes during a test. For an untouched April, 0 is the advance, 1 the first
        // half and 2 the whole month; once a first part is stored, 0 is the end of the month and
        // the only choice.
        const payroll::PeriodProposal pr = payroll::ProposePeriod(4, kYear);
        RunParams r;
        // The month stays 4 even when the proposal has moved on to the next one, which is how the
        // tests ask again for a month already calculated.
        r.month = 4;
        r.paymentDate = QDate(kYear, 5, 5);
        r.start = pr.start;
        r.ends = pr.ends;
        // QList::value gives an empty string for an index past the list instead of asserting, so a
        // wrong index shows up as a refusal or a wrong period in the run, not as a crash here.
        r.chosenEnd = pr.ends.value(endIndex);
        return r;
    }
    qint64 godinaCount(const QString& sql) { return podaci().Godina->scalar(sql).toLongLong(); }
    // Gives the row of one employee and part as "Od-Do Deo/St StrVrsta Int1DeoAkontacija", for
    // example "01.04-16.04 1/2 Akontacija 0", or "-" when there is none. The query does not filter
    // by year or month and takes the first hit, so it suits tests that keep a single month in
    // ObraunStal.
    QString rowOf(const QString& code, int deo = 1)
    {
        const QList<db::Row> r = firma().select(
            QStringLiteral("select \"Od\", \"Do\", \"Deo\", \"St\", \"StrVrsta\", \"Int1DeoAkontacija\" from ObraunStal "
                           "where \"Sif zaposlenog\" = :c and \"Deo\" = :d"),
            {{QStringLiteral("c"), code}, {QStringLiteral("d"), deo}});
        if (r.isEmpty())
            return QStringLiteral("-");
        const db::Row& x = r.first();
        return x.at(0).toDate().toString(QStringLiteral("dd.MM")) + QLatin1Char('-') +
               x.at(1).toDate().toString(QStringLiteral("dd.MM")) + QLatin1Char(' ') + x.at(2).toString() +
               QLatin1Char('/') + x.at(3).toString().trimmed() + QLatin1Char(' ') + x.at(4).toString() +
               QLatin1Char(' ') + x.at(5).toString();
    }
    // The table name is pasted into the statement because a name cannot be bound as a parameter;
    // pass literals.
    qint64 all(const char* table) { return count(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(table))); }
    // A month of varied employees: loans of both kinds, a union, the
    // government measure, a start and an end inside the month, absences.
    void variedMonth()
    {
        // Defines the codes S1 and B1 that the membership and loan rows below refer to. Employee
        // 001 comes from the base fixture, so the month has five employees in all.
        podaci().Stalni->exec(QStringLiteral(
            "insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Procenat\", \"Racun1\", \"Racun2\") values "
            "('Sindikati', 'S1', 'Sindikat A', 1, '840-1', '97-11'), ('Banke', 'B1', 'Banka A', null, null, null)"));
        addEmployee(QStringLiteral("002"), 14.5);
        // 003 starts on the 9th and 004 leaves on the 24th, so the first has a shortened first
        // part and the second a shortened second part, while both still belong to each half of
        // April.
        addEmployee(QStringLiteral("003"), 9.25, QDate(kYear, 4, 9));
        addEmployee(QStringLiteral("004"), 22, QDate(2001, 5, 1), QDate(kYear, 4, 24));
        addEmployee(QStringLiteral("005"), 31);
        // The employeeOverride of the recorded-rows test looks years of service up here and falls
        // back to 10 for a code that has no entry, so 004 is the one employee with a different
        // value.
        years.insert(QStringLiteral("004"), 23);
        firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra_zaposlenog\", \"Sifra_sindikata\") "
                                    "values ('sindikat', '002', 'S1'), ('sindikat', '005', 'S1')"));
        // The amounts are chosen not to divide evenly: 1000 over 3 instalments and 350.35 over 3
        // both leave fractions of a cent, so rounding becomes part of the stored values. The loans
        // also differ in the part of the pay they are taken from: both parts, the second, and the
        // first.
        firma().exec(QStringLiteral(
            "insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", \"Uplatni_racun_kred_str\", "
            "\"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", "
            "\"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values "
            "('002', 'B1', '160-5', 'K-7', 1000, 1000, 1, 3, 3, 'oba dela', '2024-01-01', 'Neto zarada'), "
            "('005', 'B1', '160-6', 'K-8', 2.5, 0, 1, 0, 0, 'drugi (konacni)', '2024-01-01', "
            "'Bruto zarade u procentualnom iznosu'), "
            "('005', 'B1', '160-7', 'K-9', 700, 350.35, 1, 6, 3, 'prvi', '2024-02-01', 'Neto zarada')"));
        podaci().Godina->exec(QStringLiteral(
            "insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
            "\"Broj radnih sati U\", \"Br radnih iz rv\") values ('002', 4, 'Godišnji odmor', '2024-04-08', "
            "'2024-04-10', 16, 1), ('005', 4, 'Godišnji odmor', '2024-04-22', '2024-04-26', 40, 1)"));
        konstSet(QStringLiteral("MVJ_bln"), true);
        konstSet(QStringLiteral("StrMereVladeRacun"), QStringLiteral("840-2"));
        // The employees, loans and memberships were written by SQL, past the register's dataset,
        // so it has to read them again before a run walks it.
        stal().refresh();
    }
    // Every stored value of the payroll rows, their twins and deductions and
    // of the loans, with its storage type, in a fixed order, a line for each
    // row after its key; a row's Record and the constants copy are named by
    // the row's employee and part.
    QStringList storedRows()
    {
        // The text must come out the same for two runs that stored the same values. Numbers handed
        // out by the database therefore stay out of the payroll rows, and each query has a fixed
        // order.
        QStringList out;
        // Writes one line for each row of a table, with the columns taken from the declared
        // schema, so a column added there enters the comparison without a change here. Columns in
        // skip are left out of both the query and the line.
        const auto dump = [&](const QString& table, const QString& order, const QStringList& skip, const QStringList& key) {
            QStringList cols, sel;
            for (const db::FieldDef& f : db::declaredTable(db::DatabaseKind::Firma, table)->fields)
                if (!skip.contains(f.name)) {
                    cols << f.name;
                    // Each column is selected twice, as its storage type and as its value, so
                    // column i sits at 2*i and 2*i+1 of the row. With the type in the text, an
                    // integer 1 and a real 1.0 count as different.
                    sel << QStringLiteral("typeof(t.\"%1\"), t.\"%1\"").arg(f.name);
                }
            for (const db::Row& r : firma().select(QStringLiteral("select %1 from %2 t order by %3").arg(sel.join(QStringLiteral(", ")), table, order))) {
                QStringList keys;
                // A key column must not be in skip: indexOf would give -1 and the position would
                // become 2*(-1)+1 = -1, outside the row.
                for (const QString& k : key)
                    keys << r.at(2 * int(cols.indexOf(k)) + 1).toString();
                QStringList line{table + QLatin1Char(' ') + keys.join(QLatin1Char('/'))};
                for (int i = 0; i < cols.size(); ++i) {
                    const QVariant& v = r.at(2 * i + 1);
                    // Seventeen significant digits are enough to tell any two doubles apart, so a
                    // difference in the last bit shows up instead of being rounded away.
                    line << cols.at(i) + QLatin1Char('=') + r.at(2 * i).toString() + QLatin1Char(':') +
                                (r.at(2 * i).toString() == QLatin1String("real") ? QString::number(v.toDouble(), 'g', 17) : v.toString());
                }
                out << line.join(QLatin1Char('|'));
            }
        };
        const QString rowKey = QStringLiteral("\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"Record\"");
        // Both columns hold record numbers that grow from run to run, so they would differ even
        // between identical runs. The link to the constants copy is compared separately below.
        const QStringList skip{QStringLiteral("Record"), QStringLiteral("IntRecKoeficijent")};
        const QStringList key{QStringLiteral("Sif zaposlenog"), QStringLiteral("Deo")};
        dump(QStringLiteral("ObraunStal"), rowKey, skip, key);
        dump(QStringLiteral("ObraunStalPoStarom"), rowKey, skip, key);
        // Stands in for the skipped IntRecKoeficijent: for each employee and part it counts the
        // different copies used by the rows, those used by the twins, and the pairs in which both
        // name the same copy. One row and one twin on the same copy give "1 1 1". The join drops a
        // row that has no twin, such as the earlier months some tests insert.
        for (const db::Row& r : firma().select(QStringLiteral(
                 "select s.\"Sif zaposlenog\", s.\"Deo\", count(distinct s.\"IntRecKoeficijent\"), count(distinct t.\"IntRecKoeficijent\"), "
                 "sum(s.\"IntRecKoeficijent\" = t.\"IntRecKoeficijent\") from ObraunStal s join ObraunStalPoStarom t on "
                 "t.\"Sif zaposlenog\" = s.\"Sif zaposlenog\" and t.\"Godina\" = s.\"Godina\" and t.\"Mesec\" = s.\"Mesec\" and "
                 "t.\"Deo\" = s.\"Deo\" group by 1, 2 order by 1, 2")))
            out << QStringLiteral("copy %1/%2 %3 %4 %5").arg(r.at(0).toString(), r.at(1).toString(), r.at(2).toString(),
                                                             r.at(3).toString(), r.at(4).toString());
        // A deduction belongs to its row through RecGla, which changes from run to run, so the
        // line carries the employee and part of that row instead. The deduction's own Record is
        // used for the order but not written out.
        for (const db::Row& r : firma().select(QStringLiteral(
                 "select s.\"Sif zaposlenog\", s.\"Deo\", o.\"Opis\", typeof(o.\"Iznos\"), o.\"Iznos\", o.\"Kadr_Zapo_Kred_Id_int\", "
                 "o.\"Banka_Sifra_str\", o.\"Banka_Uplatni_Racun_str\", o.\"Banka_Broj_kredita\", o.\"Sindikat\", "
                 "o.\"Sindikat_Sifra_str\", o.\"blnRucno\", o.\"BlnMereVlade\" from ObraunStalOdb o join ObraunStal s on "
                 "s.\"Record\" = o.\"RecGla\" order by 1, 2, o.\"Record\"")))
            out << QStringLiteral("ObraunStalOdb %1/%2|").arg(r.at(0).toString(), r.at(1).toString()) + [&] {
                QStringList l;
                // Position 4 is Iznos, the one amount here, and gets the same 17 digits as above;
                // its storage type stands before it at position 3.
                for (int i = 0; i < r.size(); ++i)
                    l << (i == 4 ? QString::number(r.at(i).toDouble(), 'g', 17) : r.at(i).toString());
                return l.join(QLatin1Char('|'));
            }();
        // Record serves as the key and is compared too, because a run changes existing loan rows
        // and must not replace them.
        dump(QStringLiteral("Kadr_Zapo_Kred"), QStringLiteral("\"Record\""), {}, {QStringLiteral("Record")});
        return out;
    }
    // A run that has ended, whether completed, refused or stopped, must leave none of its state in
    // the shared data module: no active flags, no constants copy remembered, and neither dataset
    // in the middle of an edit. Anything left over would carry into the next run or into editing
    // by hand.
    bool flagsClear() const
    {
        return !dm->PayrollRunActive && !dm->NewRowsRun && dm->RunKonstRecord == 0 && !dm->ObracStal->isEditing() &&
               !dm->tblObracStalPoStarom->isEditing();
    }
};

} // namespace

TEST(PayrollRunInclusion, WhoIsInThePeriod)
{
    // The period starts on the 16th, as a second part does, so the cases can tell the month of S
    // from the day S. Someone who left on 10 April is gone before S but still in its month and is
    // included; 31 March is the month before and is not. A start on E itself still counts. An
    // empty QDate in k means no end of employment.
    const QDate s(2024, 4, 16), e(2024, 5, 1);
    struct Case { QDate b, k; bool in; const char* what; };
    const Case cases[] = {
        {QDate(2010, 1, 1), {}, true, "employed"},
        {QDate(2010, 1, 1), QDate(2024, 4, 10), true, "left in the month of S, before S"},
        {QDate(2010, 1, 1), QDate(2024, 3, 31), false, "left the month before"},
        {QDate(2024, 5, 1), {}, true, "starts on E"},
        {QDate(2024, 5, 2), {}, false, "starts after E"},
        {QDate(2010, 1, 1), QDate(2024, 6, 1), true, "leaves later"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(payroll::IncludedInRun(c.b, c.k, s, e), c.in) << c.what;
}

TEST_F(RunTest, AWholeMonthGivesRowsTwinsAndTheTwoRequestsAndCannotRunTwice)
{
    addEmployee(QStringLiteral("002"), 12, QDate(2015, 1, 1), QDate(kYear, 4, 10));   // left in April
    addEmployee(QStringLiteral("003"), 12, QDate(kYear, 5, 2));                       // starts after the period
    addEmployee(QStringLiteral("004"), 12);
    // 004 is employed for the whole period and is left out by the flag alone, unlike 003, which is
    // left out by its starting date.
    firma().exec(QStringLiteral("update Zaposleni set \"BlnNijeAktivan\" = 1 where \"Sifra\" = '004'"));
    stal().refresh();
    const qint64 copies = count(QStringLiteral("select count(*) from Sifrarnici where \"Sifrarnik\" = 'Konstante'"));
    int calls = 0, last = 0;
    // Progress counts the employees walked, not the rows written: the total is 4 for 001 to 004,
    // although only 001 and 002 get rows. The callback must also come for the ones passed over, or
    // the count would stop short of the total.
    const payroll::RunResult r = payroll::RunMonthlyPayroll(april(2), [&](int done, int total) {
        ++calls;
        last = done;
        EXPECT_EQ(total, 4);
    });
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(rowOf(QStringLiteral("001")), QStringLiteral("01.04-01.05 1/1 Obracun zarada 1"));
    EXPECT_EQ(rowOf(QStringLiteral("002")), QStringLiteral("01.04-10.04 1/1 Obracun zarada 1"));
    EXPECT_EQ(rowOf(QStringLiteral("003")), QStringLiteral("-"));
    EXPECT_EQ(rowOf(QStringLiteral("004")), QStringLiteral("-"));
    EXPECT_EQ(all("ObraunStalPoStarom"), 2);
    // One run adds one copy of the constants, however many employees it has; the next check makes
    // sure that all its rows point at the same copy.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici where \"Sifrarnik\" = 'Konstante'")), copies + 1);
    EXPECT_EQ(count(QStringLiteral("select count(distinct \"IntRecKoeficijent\") from ObraunStal")), 1);
    EXPECT_EQ(podaci().Godina->select(QStringLiteral("select \"DocType\", \"ModuleType\", \"RefSalY\", \"RefSalM\", "
                                                     "\"RefSalP\", \"RefSalSt\", \"ComId\" from XmlExportIsib order by \"Id\""))
                  .size(),
              2);
    // The two requests form a pair: the one with DocType 2 carries in ComId the Id of the one with
    // DocType 1, whose own ComId is null. The join finds exactly one such pair for year 2024,
    // month 4, part 1 of 1.
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib a join XmlExportIsib b on b.\"ComId\" = "
                                         "a.\"Id\" where a.\"DocType\" = 1 and b.\"DocType\" = 2 and a.\"RefSalY\" = 2024 "
                                         "and a.\"RefSalM\" = 4 and a.\"RefSalP\" = 1 and a.\"RefSalSt\" = 1 and "
                                         "b.\"RefSalSt\" = 1 and a.\"ModuleType\" = 1 and a.\"ComId\" is null")),
              1);
    EXPECT_TRUE(flagsClear());
    // the same period again: refused before anything is written
    try {
        payroll::RunMonthlyPayroll(april(2));
        ADD_FAILURE() << "ran twice";
    } catch (const RunRefused& e) {
        EXPECT_EQ(e.number(), 2082);
    }
    // Still the two rows and two requests of the first run, so the refusal neither added to them
    // nor replaced them.
    EXPECT_EQ(all("ObraunStal"), 2);
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib")), 2);
    EXPECT_TRUE(flagsClear());
}

TEST_F(RunTest, AnAdvanceAndItsSecondPart)
{
    // Leaves before the 16th, so the second part starts after this employee has gone, yet it must
    // still give a row.
    addEmployee(QStringLiteral("002"), 12, QDate(2015, 1, 1), QDate(kYear, 4, 10));
    RunParams adv = april(0);
    ASSERT_EQ(adv.ends.size(), 3);
    EXPECT_EQ(payroll::RunMonthlyPayroll(adv).rows, 2);
    // The "1/2" says that this is part 1 of a month paid in two, and the closing 0 tells an
    // advance from a final calculation, which has 1.
    EXPECT_EQ(rowOf(QStringLiteral("001")), QStringLiteral("01.04-16.04 1/2 Akontacija 0"));
    EXPECT_EQ(rowOf(QStringLiteral("002")), QStringLiteral("01.04-10.04 1/2 Akontacija 0"));
    // the second part starts on the 16th and offers only the end of the month
    RunParams second = april(0);
    EXPECT_EQ(second.start, QDate(kYear, 4, 16));
    ASSERT_EQ(second.ends, QStringList{QStringLiteral("01.05.2024")});
    EXPECT_EQ(payroll::RunMonthlyPayroll(second).rows, 2);
    EXPECT_EQ(rowOf(QStringLiteral("001"), 2), QStringLiteral("16.04-01.05 2/2 Obracun zarada 1"));
    // The second part starts on 16.04, after this employee's last day. The row keeps 01.04-10.04
    // instead of getting a period that ends before it begins.
    EXPECT_EQ(rowOf(QStringLiteral("002"), 2), QStringLiteral("01.04-10.04 2/2 Obracun zarada 1"));
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib where \"RefSalP\" = 2 and \"RefSalSt\" = 2")), 2);
    // the month is calculated to its end: the dialog moves on to May
    const payroll::PeriodProposal next = payroll::ProposePeriod(4, kYear);
    // Asking for April is answered with month 5 and refusedMonth set, so a caller has to read the
    // month back from the proposal and not assume the one it asked for.
    EXPECT_TRUE(next.refusedMonth);
    EXPECT_EQ(next.month, 5);
}

TEST_F(RunTest, RefusalsWriteNothing)
{
    // Month 5 combined with April's period is refused with 2062. An end that is not among those
    // proposed is refused too, but with number 0, so a caller cannot tell refusals apart by a
    // non-zero number.
    struct Case { int month; const char* end; int number; };
    for (const Case& c : {Case{5, nullptr, 2062}, Case{4, "20.04.2024", 0}}) {
        RunParams r = april(2);
        r.month = c.month;
        if (c.end)
            r.chosenEnd = QString::fromLatin1(c.end);
        try {
            payroll::RunMonthlyPayroll(r);
            ADD_FAILURE() << c.number;
        } catch (const RunRefused& e) {
            EXPECT_EQ(e.number(), c.number);
        }
        EXPECT_EQ(all("ObraunStal"), 0);
        EXPECT_TRUE(flagsClear());
    }
    // nobody included: no rows and no requests
    firma().exec(QStringLiteral("update Zaposleni set \"BlnNijeAktivan\" = 1"));
    stal().refresh();
    // A run that finds nobody is not a refusal: it returns normally with 0 rows, and it must not
    // leave requests in the register for a payroll that has no rows.
    EXPECT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 0);
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib")), 0);
}

TEST_F(RunTest, AnErrorHalfWayLeavesNothing)
{
    for (const char* c : {"002", "003"})
        addEmployee(QString::fromLatin1(c), 12);
    // Counts the whole code table, not just the constants, so the copy a failed run had made would
    // show up here.
    const qint64 copies = count(QStringLiteral("select count(*) from Sifrarnici"));
    // The override is called for each employee the run calculates, which makes it the place to
    // inject a fault in the middle of the writing. It must also set radgod for the employees
    // before the fault, since it takes the place of the usual values.
    dm->employeeOverride = [](const QString& code, payroll::Values& e) {
        e.set(QStringLiteral("radgod"), 10);
        if (code == QLatin1String("003"))
            throw db::Refused(QStringLiteral("disk"));
    };
    EXPECT_THROW(payroll::RunMonthlyPayroll(april(2)), db::Refused);
    for (const char* t : {"ObraunStal", "ObraunStalPoStarom", "ObraunStalOdb"})
        EXPECT_EQ(all(t), 0) << t;
    EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici")), copies);
    // The requests are in another database than the payroll rows, so undoing the rows does not by
    // itself prove that no request was left behind.
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib")), 0);
    EXPECT_TRUE(flagsClear());
    // A transaction left open would keep the write lock, and the repeated run below would start
    // inside it.
    EXPECT_FALSE(firma().inTransaction());
    // the same run goes through once the fault is gone
    dm->employeeOverride = nullptr;
    EXPECT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 3);
}

TEST_F(RunTest, TwoWorkstationsStartingTheSamePeriod)
{
    // the other workstation's run commits its first row right before this one
    // takes the lock; the period is known by its part and dates, not by the row's Od
    struct Case { const char* od; const char* doo; int deo; bool refused; const char* what; };
    // A first part or a second part already stored for the month blocks a whole-month run, even
    // when its Od is the 3rd and not the 1st. A row whose Od is the period's end does not. Keep
    // the accepted case last: its run leaves rows of its own for April, which the clean-up below
    // does not remove, so any case after it would be refused because of them.
    const Case cases[] = {
        {"2024-04-01", "2024-05-01", 1, true, "the same whole month"},
        {"2024-04-03", "2024-05-01", 1, true, "its employee started on the 3rd"},
        {"2024-04-16", "2024-05-01", 2, true, "a second part of the month"},
        {"2024-05-01", "2024-05-01", 1, false, "only an employee who starts on the period's end"},
    };
    for (const Case& c : cases) {
        db::testing::OtherWorkstation other(firma());
        // The insert happens after this run has made its first checks and before it holds the
        // lock, so a check made solely before the lock would miss it. The run has to look again
        // once it can write.
        other.atNextWriteOf(firma(), [&c](db::Database& f) {
            f.exec(QStringLiteral("insert into ObraunStal (\"Godina\", \"Mesec\", \"Deo\", \"St\", \"Od\", \"Do\", "
                                  "\"Sif zaposlenog\") values (2024, 4, :p, '2', :o, :d, '009')"),
                   {{QStringLiteral("p"), c.deo}, {QStringLiteral("o"), QString::fromLatin1(c.od)},
                    {QStringLiteral("d"), QString::fromLatin1(c.doo)}});
        });
        try {
            payroll::RunMonthlyPayroll(april(2));
            EXPECT_FALSE(c.refused) << "both ran: " << c.what;
        } catch (const RunRefused& e) {
            EXPECT_TRUE(c.refused) << c.what;
            // The same number as for a plain second run: to the user it makes no difference which
            // workstation was first.
            EXPECT_EQ(e.number(), 2082);
            // The one row left is the other workstation's; it must survive the refusal of this
            // run.
            EXPECT_EQ(all("ObraunStal"), 1) << c.what;
            EXPECT_EQ(all("ObraunStalPoStarom"), 0);
            EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib")), 0);
        }
        EXPECT_TRUE(flagsClear());
        // Takes away the other workstation's row, so that the next case meets only the row it
        // inserts itself.
        firma().exec(QStringLiteral("delete from ObraunStal where \"Sif zaposlenog\" = '009'"));
    }
}

TEST_F(RunTest, AMonthInWhichEveryoneStartedLateCannotRunTwice)
{
    // With the sole employee starting on the 8th, no stored row begins on 1 April. A check that
    // looked for a row with the period's own start would find nothing and let the month run twice,
    // doubling the rows and the requests.
    firma().exec(QStringLiteral("update Zaposleni set \"Pocetak radnog odnosa\" = '2024-04-08'"));
    stal().refresh();
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 1);
    ASSERT_EQ(rowOf(QStringLiteral("001")), QStringLiteral("08.04-01.05 1/1 Obracun zarada 1"));
    try {
        payroll::RunMonthlyPayroll(april(2));
        ADD_FAILURE() << "ran twice";
    } catch (const RunRefused& e) {
        EXPECT_EQ(e.number(), 2082);
    }
    EXPECT_EQ(all("ObraunStal"), 1);
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib")), 2);
}

TEST_F(RunTest, DeletingTheLatestRunTakesOnlyItsOwnRowsAndGivesLoansBack)
{
    EXPECT_FALSE(payroll::LatestRun().has_value());
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") values "
                                         "('Banke', 'B1', 'Banka A')"));
    firma().exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
                                "\"Uplatni_racun_kred_str\", \"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", "
                                "\"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", \"Ukupan_broj_rata_int\", "
                                "\"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values "
                                "('001', 'B1', '160-5', 'K-7', 1000, 1000, 1, 4, 4, 'oba dela', '2024-01-01', "
                                "'Neto zarada')"));
    // Gives the loan's remaining debt and remaining instalments as "750.00/3". There is a single
    // loan row in this test, so no condition is needed.
    auto loan = [this] {
        const db::Row r = firma().select(QStringLiteral("select \"Ostalo_za_naplatu_cur\", \"Preostali_broj_rata\" from "
                                                        "Kadr_Zapo_Kred")).first();
        return QString::number(r.at(0).toDouble(), 'f', 2) + QLatin1Char('/') + r.at(1).toString();
    };
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 1);
    // 1000 over 4 instalments is 250. The advance takes the first, leaving 750 and 3, and the
    // second part takes another, leaving 500 and 2, because the loan is charged to both parts.
    EXPECT_EQ(loan(), QStringLiteral("750.00/3"));
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 1);
    EXPECT_EQ(loan(), QStringLiteral("500.00/2"));
    // a request of another module for the same month and part stays
    podaci().Godina->exec(QStringLiteral("insert into XmlExportIsib (\"DocType\", \"ModuleType\", \"RefSalY\", \"RefSalM\", "
                                         "\"RefSalP\", \"RefSalSt\") values (1, 5, 2024, 4, 2, 2)"));
    // Picks the DocType 1 request of the second part, to which an external id is attached next.
    // Deleting the part must take that dependent row along with the request.
    const qint64 part2 = podaci().Godina->scalar(QStringLiteral("select \"Id\" from XmlExportIsib where \"ModuleType\" = 1 and "
                                                                "\"RefSalP\" = 2 and \"DocType\" = 1")).toLongLong();
    podaci().Godina->exec(QStringLiteral("insert into XmlExportIsibExternalIds (\"XmlExportIsibId\", \"ExternalId\") "
                                         "values (:i, '000001')"), {{QStringLiteral("i"), part2}});
    const std::optional<payroll::RunKey> latest = payroll::LatestRun();
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->month, 4);
    EXPECT_EQ(latest->part, 2);
    // payment orders on a row of the part refuse the delete, wherever the cursor is
    firma().exec(QStringLiteral("update ObraunStal set \"virmani\" = 1 where \"Deo\" = 2"));
    try {
        payroll::DeletePayrollRun(*latest);
        ADD_FAILURE() << "deleted";
    } catch (const RunRefused& e) {
        EXPECT_EQ(e.number(), 2066);
    }
    EXPECT_EQ(all("ObraunStal"), 2);
    // Clears the mark again, otherwise the same delete would be refused a second time.
    firma().exec(QStringLiteral("update ObraunStal set \"virmani\" = 0"));
    // The result is the number of payroll rows taken: one employee, one part.
    EXPECT_EQ(payroll::DeletePayrollRun(*latest), 1);
    EXPECT_EQ(rowOf(QStringLiteral("001"), 1), QStringLiteral("01.04-16.04 1/2 Akontacija 0"));
    EXPECT_EQ(rowOf(QStringLiteral("001"), 2), QStringLiteral("-"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalPoStarom where \"Deo\" = 2")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalPoStarom where \"Deo\" = 1")), 1);
    // Joined to their rows, the deductions must number as many as without the join; a smaller
    // count would mean that some outlived the row they belonged to.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ObraunStalOdb o join ObraunStal s on s.\"Record\" = o.\"RecGla\"")),
              all("ObraunStalOdb"));
    // One instalment of 250 is given back: 500 and 2 become 750 and 3. The instalment of the
    // advance stays paid, since its row is still there.
    EXPECT_EQ(loan(), QStringLiteral("750.00/3"));
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib where \"ModuleType\" = 1 and \"RefSalP\" = 1")), 2);
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib where \"ModuleType\" = 1 and \"RefSalP\" = 2")), 0);
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsib where \"ModuleType\" = 5")), 1);
    EXPECT_EQ(godinaCount(QStringLiteral("select count(*) from XmlExportIsibExternalIds")), 0);
    // the rows are back under the employee list
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    // The dataset must show the remaining first part without being reopened by the caller.
    EXPECT_EQ(dm->ObracStal->recordCount(), 1);
    EXPECT_TRUE(flagsClear());
}

TEST_F(RunTest, AnEmployeeStartingOnTheEndAndDecemberOfTheYearBefore)
{
    addEmployee(QStringLiteral("002"), 12, QDate(kYear, 5, 1));   // starts on E
    EXPECT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 2);
    // Both ends of the row's period are cut to the employment, so it shrinks to the single day
    // 01.05.
    EXPECT_EQ(rowOf(QStringLiteral("002")), QStringLiteral("01.05-01.05 1/1 Obracun zarada 1"));
    // month 0 is December of the year before, also when the end is 1 January
    const payroll::PeriodProposal dec = payroll::ProposePeriod(0, kYear);
    EXPECT_EQ(dec.start, QDate(kYear - 1, 12, 1));
    // December ends on 1 January of kYear, so the year must be carried back for the start and the
    // middle but not for the end.
    EXPECT_EQ(dec.ends, (QStringList{QStringLiteral("Akontacija"), QStringLiteral("16.12.2023"), QStringLiteral("01.01.2024")}));
}

// What a run keeps of the employees and constants while it writes is read
// again for the next run: a coefficient changed between two runs counts.
TEST_F(RunTest, ARunAfterAChangeOfTheRegisterReadsTheChangedValues)
{
    addEmployee(QStringLiteral("002"), 10);
    const auto gross = [&](const char* code) {
        return firma()
            .scalar(QStringLiteral("select \"8\" from ObraunStal where \"Sif zaposlenog\" = :c"), {{QStringLiteral("c"), QString::fromLatin1(code)}})
            .toDouble();
    };
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 2);
    // With equal coefficients the two gross amounts agree, which makes 001 the yardstick for the
    // second run.
    EXPECT_DOUBLE_EQ(gross("001"), gross("002"));
    // The first run has to go before the month can be calculated again; without this the next call
    // would be refused as a repeat.
    payroll::DeletePayrollRun(*payroll::LatestRun());
    firma().exec(QStringLiteral("update Zaposleni set \"OsnKoef_flt\" = 20 where \"Sifra\" = '002'"));
    stal().refresh();
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 2);
    // The coefficient doubles from 10 to 20. Asking for more than 1.5 times is enough to rule out
    // the old value without requiring the gross to be strictly proportional.
    EXPECT_GT(gross("002"), gross("001") * 1.5);
    EXPECT_TRUE(flagsClear());
}

TEST_F(RunTest, ValuesNoMonthCanHoldAreRefusedWhereTheyEnter)
{
    // April 2024 has 22 working days: 176 hours
    EXPECT_EQ(payroll::MonthWorkingHours(4, kYear), 176);
    // 184 is 176 plus 8, a single working day too many, and 752 is more than the 744 hours of a
    // 31-day month. The first tests the limit of this very month, the second a value that no month
    // could hold.
    for (int hours : {184, 752}) {
        RunParams r = april(2);
        r.holidayHours = hours;
        try {
            payroll::RunMonthlyPayroll(r);
            ADD_FAILURE() << hours;
        } catch (const RunRefused& e) {
            // The message has to name the field as the dialog shows it, so that the user knows
            // which value to correct.
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"Broj sati drz. ili ver. praznika\""))) << e.message().toStdString();
        }
        EXPECT_EQ(all("ObraunStal"), 0);
        EXPECT_TRUE(flagsClear());
    }
    // a loan with a negative number of instalments left stops the run: no negative instalment is paid
    firma().exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Broj_kredita_str\", "
                                "\"Ukupan_iznos_kred_cur\", \"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", "
                                "\"Ukupan_broj_rata_int\", \"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", "
                                "\"Obracun_iz\") values ('001', 'K-7', 1000, 1000, 1, 4, -2, 'oba dela', '2024-01-01', "
                                "'Neto zarada')"));
    try {
        payroll::RunMonthlyPayroll(april(2));
        ADD_FAILURE() << "ran with a negative number of instalments";
    } catch (const payroll::RunStopped& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Preostalo rata za naplatu\""))) << e.message().toStdString();
    }
    EXPECT_EQ(all("ObraunStal"), 0);
    // count() is used here to read a value, not to count rows: the debt must still be the full
    // 1000.
    EXPECT_EQ(count(QStringLiteral("select \"Ostalo_za_naplatu_cur\" from Kadr_Zapo_Kred")), 1000);
    // holiday hours typed into the sheet of a stored row
    firma().exec(QStringLiteral("delete from Kadr_Zapo_Kred"));
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 1);
    db::Table& row = *dm->ObracStal;
    ASSERT_TRUE(row.locate(QStringLiteral("Sif zaposlenog"), QStringLiteral("001")));
    row.edit();
    // The same limit has to hold for a value typed into a stored row, which never passes through
    // the run's parameters. It is checked at post, not at setValue.
    row[QStringLiteral("121s")].setValue(752);
    EXPECT_THROW(row.post(), db::Refused);
    // A refused post leaves the row in edit mode; cancel drops the typed value and ends the edit.
    row.cancel();
    EXPECT_EQ(count(QStringLiteral("select \"121s\" from ObraunStal")), 0);
}

// The register's own details do not follow it while a run walks it; after the
// run, completed or stopped, they follow it again.
TEST_F(RunTest, TheRegistersDetailsAndPayrollRowsFollowItAgainAfterARun)
{
    for (const char* c : {"002", "003"})
        addEmployee(QString::fromLatin1(c), 12);
    podaci().Godina->exec(QStringLiteral("insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", "
                                         "\"Kraj\", \"Broj radnih sati U\", \"Br radnih iz rv\") values ('002', 4, "
                                         "'Godišnji odmor', :a, :b, 16, 1)"),
                          {{QStringLiteral("a"), QDate(kYear, 4, 8)}, {QStringLiteral("b"), QDate(kYear, 4, 10)}});
    hr::TZaposleniDM* hrDm = hr::ZaposleniDM();
    ASSERT_NE(hrDm, nullptr);
    db::Table& attendance = *hrDm->EvidPris;
    if (!attendance.active())
        attendance.open();
    // Moves the register to the employee and then counts the attendance rows shown, so it proves
    // something only if the detail really follows the register. The move stays in effect, and the
    // rowsFollow call after it checks the payroll rows of the same employee.
    const auto attendanceOf = [&](const char* code) {
        EXPECT_TRUE(stal().locate(QStringLiteral("Sifra"), QString::fromLatin1(code)));
        return attendance.recordCount();
    };
    dm->employeeOverride = [](const QString& code, payroll::Values& e) {
        e.set(QStringLiteral("radgod"), 10);
        if (code == QLatin1String("003"))
            throw db::Refused(QStringLiteral("disk"));
    };
    // the payroll rows and twins shown are those of the register's employee
    const auto rowsFollow = [&](int rows) {
        const QString code = stal().fieldByName(QStringLiteral("Sifra")).value().toString();
        for (db::Table* t : {dm->ObracStal, dm->tblObracStalPoStarom}) {
            EXPECT_TRUE(t->masterSource()->enabled());
            EXPECT_EQ(t->recordCount(), rows) << code.toStdString();
            for (t->first(); !t->eof() && !t->isEmpty(); t->next())
                EXPECT_EQ(t->fieldByName(QStringLiteral("Sif zaposlenog")).value().toString(), code);
        }
    };
    EXPECT_THROW(payroll::RunMonthlyPayroll(april(2)), db::Refused);
    EXPECT_TRUE(hrDm->ZaposleniStalS->enabled());
    // Checked before anything moves the register, so the datasets must already be linked again
    // when the run returns, not just after the next move.
    rowsFollow(0);
    EXPECT_EQ(attendanceOf("002"), 1);
    rowsFollow(0);
    // 001 has no attendance, so a detail still stuck on 002 would show 1 here.
    EXPECT_EQ(attendanceOf("001"), 0);
    dm->employeeOverride = nullptr;
    EXPECT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 3);
    EXPECT_TRUE(hrDm->ZaposleniStalS->enabled());
    // After the completed run each employee has one row and one twin, wherever the run left the
    // register.
    rowsFollow(1);
    EXPECT_EQ(attendanceOf("002"), 1);
    rowsFollow(1);
    EXPECT_EQ(attendanceOf("003"), 0);
    rowsFollow(1);
}

// While the run writes, a window over the rows is told nothing of each value
// it sets; afterwards the rows and the current row's deductions show as stored.
TEST_F(RunTest, WhatShowsTheRowsFollowsOnceTheRunEnds)
{
    addEmployee(QStringLiteral("002"), 12);
    podaci().Stalni->exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") values "
                                         "('Banke', 'B1', 'Banka A')"));
    firma().exec(QStringLiteral("insert into Kadr_Zapo_Kred (\"Zaposleni_Sifra\", \"Banka_Sifra_str\", "
                                "\"Uplatni_racun_kred_str\", \"Broj_kredita_str\", \"Ukupan_iznos_kred_cur\", "
                                "\"Ostalo_za_naplatu_cur\", \"Trenutni_kurs_cur\", \"Ukupan_broj_rata_int\", "
                                "\"Preostali_broj_rata\", \"Deo_zarade\", \"Od_datuma_dat\", \"Obracun_iz\") values "
                                "('002', 'B1', '160-5', 'K-7', 1000, 1000, 1, 4, 4, 'oba dela', '2024-01-01', "
                                "'Neto zarada')"));
    // A data source attached to the rows plays the part of an open window and counts the notices
    // it would get.
    db::DataSource grid(dm->ObracStal);
    int told = 0;
    QObject::connect(&grid, &db::DataSource::dataChanged, [&told](db::Field*) { ++told; });
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(2)).rows, 2);
    EXPECT_LE(told, 3);   // a row has some 240 values
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    ASSERT_EQ(dm->ObracStal->recordCount(), 1);
    dm->ObracStal->first();
    // The deductions follow the current payroll row, so this count depends on the two moves above:
    // first the employee, then the row.
    ASSERT_EQ(dm->ObraunStalOdb->recordCount(), 1);
    // 1000 over 4 instalments is 250, and the row's own column 261 must agree with its single
    // deduction.
    EXPECT_EQ(dm->ObraunStalOdb->fieldByName(QStringLiteral("Iznos")).asFloat(), 250);
    EXPECT_EQ(dm->ObracStal->fieldByName(QStringLiteral("261")).asFloat(), 250);
    EXPECT_TRUE(flagsClear());
}

// A month of varied employees paid in an advance and a second part (loans of
// both kinds, union dues, the government measure, twins, a start and an end
// inside the month, absences) stores every value as recorded (tests/fixtures/payroll/recorded_run.txt:
// a digest of each row's values, recorded again with RULENDO_RECORD_ROWS=1),
// its twins stored by statement and through their dataset alike; a run
// stopped half-way by one employee leaves the rows, the loans and the
// constants as they were.
TEST_F(RunTest, AVariedMonthStoresTheRecordedRows)
{
    variedMonth();
    // No payroll row exists yet, so this is in effect the state of the loans, the table that a run
    // changes in place and a delete has to restore.
    const QStringList before = storedRows();
    const qint64 constants = count(QStringLiteral("select count(*) from Sifrarnici"));
    // The fault hits 004, while 002 and 005 have loans, so instalments already charged when it
    // comes must be taken back.
    dm->employeeOverride = [this](const QString& code, payroll::Values& e) {
        e.set(QStringLiteral("radgod"), years.value(code, 10));
        if (code == QLatin1String("004"))
            throw db::Refused(QStringLiteral("disk"));
    };
    EXPECT_THROW(payroll::RunMonthlyPayroll(april(0)), payroll::RunStopped);
    EXPECT_EQ(storedRows(), before);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Sifrarnici")), constants);
    dm->employeeOverride = [this](const QString& code, payroll::Values& e) {
        e.set(QStringLiteral("radgod"), years.value(code, 10));
    };
    const QString file = QStringLiteral(RULENDO_TEST_FIXTURES "/payroll/recorded_run.txt");
    // Both ways of storing the twins are compared with the same recorded file, so they must agree
    // with each other as well as with the record.
    for (const bool throughDataset : {true, false}) {
        dm->TwinsThroughDataset = throughDataset;
        // Five rows come from each part: the employee who starts on the 9th and the one who leaves
        // on the 24th belong to both.
        ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 5);
        ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 5);
        QStringList now;
        // Each line keeps its readable key up to the first bar and reduces the rest to the first
        // 16 hex digits of a SHA-1. A mismatch thus names the table, employee and part, while the
        // file stays short.
        for (const QString& line : storedRows())
            now << line.section(QLatin1Char('|'), 0, 0) + QLatin1Char(' ') +
                       QString::fromLatin1(QCryptographicHash::hash(line.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
        QFile f(file);
        // Recording is done from the pass through the dataset, and the skip then ends the test, so
        // the pass by statement is compared only in a run without the variable.
        if (qEnvironmentVariableIsSet("RULENDO_RECORD_ROWS") && throughDataset) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text));
            f.write((now.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
            GTEST_SKIP() << "recorded " << now.size() << " rows";
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file.toStdString();
        // The file ends in a line break, which would otherwise give an empty last entry and a
        // false difference.
        const QStringList recorded = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(now.join(QLatin1Char('\n')).toStdString(), recorded.join(QLatin1Char('\n')).toStdString())
            << (throughDataset ? "twins through their dataset" : "twins by statement");
        // the month goes again (the loans given back) before the other way
        for (int part = 2; part >= 1; --part)
            ASSERT_EQ(payroll::DeletePayrollRun({4, part}), 5);
        // Equality with the state before both runs shows that the debts and instalment counts come
        // back exactly, with no cent lost to rounding, and that the second way starts from the
        // same ground as the first.
        EXPECT_EQ(storedRows(), before);
    }
    dm->TwinsThroughDataset = false;
}

TEST_F(RunTest, InputsReadOnceForAllEmployeesStoreWhatReadingThemOneByOneStores)
{
    variedMonth();
    // months paid before: 14 for 002 (the newest twelve count, one of them in
    // two parts, one row no advance counts), twelve for 005, two for 003
    const auto paid = [&](const char* code, int year, int month, int deo, double gross, double hours, int counts) {
        firma().exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", "
                                    "\"StrVrsta\", \"8\", \"16\", \"12\", \"6a\", \"11s\", \"2s\", \"2as\", \"2bs\", \"2cs\", "
                                    "\"Int1DeoAkontacija\") values (:c, :y, :m, :d, '1', 'Obracun zarada', :g, 100, 50, 10, "
                                    ":h, 4, 0, 0, 0, :i)"),
                     {{QStringLiteral("c"), QString::fromLatin1(code)}, {QStringLiteral("y"), year},
                      {QStringLiteral("m"), month}, {QStringLiteral("d"), deo}, {QStringLiteral("g"), gross},
                      {QStringLiteral("h"), hours}, {QStringLiteral("i"), counts}});
    };
    for (int k = 0; k < 14; ++k) {
        // Counts back from March 2024: k = 0 to 2 are March to January, k = 3 is December 2023 and
        // k = 13 is February 2023. The newest twelve end at k = 11, April 2023. Gross grows with
        // k, so taking one month too many, or the wrong twelve, changes the average.
        const int year = k < 3 ? kYear : kYear - 1, month = k < 3 ? 3 - k : 12 - (k - 3);
        paid("002", year, month, 1, 60000 + 1000 * k, 160 + k, 1);
        // November 2023 is paid in two parts, which must count as one month and not as two of the
        // twelve.
        if (k == 4)
            paid("002", year, month, 2, 7000, 8, 1);
        // A row for September 2023 with 0 in Int1DeoAkontacija; its 90000 is large enough to
        // distort the average visibly if it were taken in.
        if (k == 6)
            paid("002", year, month, 2, 90000, 1, 0);
    }
    // Exactly twelve months in a row, April 2023 to March 2024, so this employee sits right on the
    // limit.
    for (int m = 1; m <= 12; ++m)
        paid("005", m <= 3 ? kYear : kYear - 1, m <= 3 ? m : m, 1, 80000 + 500 * m, 168, 1);
    paid("003", kYear, 3, 1, 50000, 150, 1);
    paid("003", kYear, 2, 1, 52000, 150, 1);
    // attendance no calculation takes: an employee left out of the run whose
    // hours its days cannot hold, and another month's
    addEmployee(QStringLiteral("006"), 12);
    firma().exec(QStringLiteral("update Zaposleni set \"BlnNijeAktivan\" = 1 where \"Sifra\" = '006'"));
    podaci().Godina->exec(QStringLiteral(
        "insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
        "\"Broj radnih sati U\", \"Br radnih iz rv\") values ('006', 4, 'Godišnji odmor', '2024-04-08', "
        "'2024-04-09', 40, 1), ('003', 3, 'Godišnji odmor', '2024-03-11', '2024-03-13', 16, 1), "
        "('002', 4, 'Bolovanje do 30 dana', '2024-04-15', '2024-04-17', 16, 1)"));
    stal().refresh();
    QStringList stored[2];
    for (const bool once : {true, false}) {
        // Switches between the two ways of reading the inputs. Nothing else changes between the
        // passes, so any difference in the stored rows comes from the reading.
        dm->RunInputsPerEmployee = !once;
        ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 5);
        // an earlier part of another kind, in the rows and the twins
        for (const char* t : {"ObraunStal", "ObraunStalPoStarom"})
            firma().exec(QStringLiteral("insert into %1 (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", "
                                        "\"StrVrsta\", \"1s\", \"1d\", \"124s\", \"124d\", \"MinRad22\", \"24\", "
                                        "\"Int1DeoAkontacija\") values ('003', %2, 4, 1, '2', 'Dodatak', 16, 2, 8, 1, "
                                        "4000, 300, 1)")
                             .arg(QString::fromLatin1(t))
                             .arg(kYear));
        // The second part is calculated with two earlier first-part rows for 003, the advance and
        // the extra one, so the way earlier parts are added up is compared as well.
        ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 5);
        stored[once ? 0 : 1] = storedRows();
        // what the average and the hours read made of it
        const auto value = [&](const char* column, const char* code) {
            return firma()
                .scalar(QStringLiteral("select \"%1\" from ObraunStal where \"Sif zaposlenog\" = :c and \"Godina\" = :y "
                                       "and \"Mesec\" = 4 and \"Deo\" = 2")
                            .arg(QString::fromLatin1(column)),
                        {{QStringLiteral("c"), QString::fromLatin1(code)}, {QStringLiteral("y"), kYear}})
                .toDouble();
        };
        // The twelve-month limit includes twelve itself: 005 has exactly that many and 002 has
        // more, while 003, with two, gets the flag.
        EXPECT_EQ(value("Prosek3MesOK", "002"), 0);   // twelve months or more
        EXPECT_EQ(value("Prosek3MesOK", "005"), 0);
        EXPECT_EQ(value("Prosek3MesOK", "003"), 1);
        EXPECT_GT(value("122s", "002"), 0);
        // The month is deleted, later part first, so that the second pass starts from the same
        // loans and earlier months.
        for (int part = 2; part >= 1; --part)
            payroll::DeletePayrollRun({4, part});
    }
    dm->RunInputsPerEmployee = false;
    EXPECT_EQ(stored[0].join(QLatin1Char('\n')).toStdString(), stored[1].join(QLatin1Char('\n')).toStdString());
}

TEST_F(RunTest, ARunReadsItsInputsInsideItsWriteAsTheFileHoldsThem)
{
    // another workstation changes the register (002), the attendance (003) and
    // a first part (004) right before the run takes the write lock: the run
    // sees all of it
    for (const char* c : {"002", "003", "004"})
        addEmployee(QString::fromLatin1(c), 10);
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 4);
    // The change spans two databases, so the other workstation needs a connection to each; the
    // hook hangs on the write to firma.
    db::testing::OtherWorkstation other(firma());
    db::testing::OtherWorkstation year(*podaci().Godina);
    // Everything in here happens after the run was asked for and before it gets the lock. Inputs
    // read ahead of the lock, or taken from the register's dataset as last shown, would miss these
    // changes.
    other.atNextWriteOf(firma(), [&](db::Database& f) {
        f.exec(QStringLiteral("update Zaposleni set \"OsnKoef_flt\" = 20 where \"Sifra\" = '002'"));
        f.exec(QStringLiteral("update ObraunStal set \"24\" = \"24\" + 1000 where \"Sif zaposlenog\" = '004'"));
        year.exec(QStringLiteral("insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", "
                                 "\"Kraj\", \"Broj radnih sati U\", \"Br radnih iz rv\") values ('003', 4, "
                                 "'Godišnji odmor', '2024-04-22', '2024-04-24', 16, 1)"));
    });
    ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 4);
    const auto value = [&](const char* column, const char* code) {
        return firma()
            .scalar(QStringLiteral("select \"%1\" from ObraunStal where \"Sif zaposlenog\" = :c and \"Deo\" = 2")
                        .arg(QString::fromLatin1(column)),
                    {{QStringLiteral("c"), QString::fromLatin1(code)}})
            .toDouble();
    };
    EXPECT_GT(value("5", "002"), value("5", "001") * 1.5);   // the new coefficient
    EXPECT_EQ(value("124s", "003"), 16);                      // the new attendance
    EXPECT_EQ(value("124s", "001"), 0);
    // The second part pays what the first has not: 1000 more in the first part of 004 must come
    // out as 1000 less here than for 001, whose first part is untouched.
    EXPECT_NEAR(value("24", "004"), value("24", "001") - 1000, 0.005);   // the first part as changed
}

// Employees' inputs are kept by the code as the register holds it: codes that
// sort apart as text and as numbers (9, 10, 100, 09, 0010), and inputs of
// codes no employee has that equal one as numbers (010, 9.0) or are null,
// give what reading them one employee at a time gives, in a month paid in an
// advance and its second part, in halves and whole; so do twelve months paid
// before found within the year before and this one, and twelve that reach
// further back.
TEST_F(RunTest, InputsReadOnceAreTheEmployeesOwnWhateverTheirCodesSortAs)
{
    variedMonth();
    // The coefficient depends on the length of the code: 12 for 9, 13 for 10 and 09, 14 for 100
    // and 15 for 0010. Codes of different length thus get different pay, and a mix-up between them
    // changes the stored rows.
    for (const char* c : {"9", "10", "100", "09", "0010"})
        addEmployee(QString::fromLatin1(c), 11 + qstrlen(c));
    // A shorter relative of the helper in the test above: always part 1 of 1 with 160 hours, since
    // only the code, the month and the gross matter here.
    const auto paid = [&](const char* code, int year, int month, double gross) {
        firma().exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", \"St\", "
                                    "\"StrVrsta\", \"8\", \"16\", \"12\", \"6a\", \"11s\", \"2s\", \"2as\", \"2bs\", \"2cs\", "
                                    "\"Int1DeoAkontacija\") values (:c, :y, :m, 1, '1', 'Obracun zarada', :g, 100, 50, 10, "
                                    "160, 4, 0, 0, 0, 1)"),
                     {{QStringLiteral("c"), QString::fromLatin1(code)}, {QStringLiteral("y"), year},
                      {QStringLiteral("m"), month}, {QStringLiteral("g"), gross}});
    };
    // months paid before: twelve of them for 09 the year before; for 10 fifteen
    // there and this year, and older ones; for 100 three this year and the rest
    // of its twelve two years before; for 9 a December paid as month 0
    for (int m = 1; m <= 3; ++m)
        for (const char* c : {"9", "10", "100", "010", "9.0"})
            paid(c, kYear, m, 50000 + 1000 * qstrlen(c) + m);
    paid("9", kYear, 0, 48000);
    // Covers three reaches: 09 finds its twelve months in the year before, 10 has more than enough
    // there and in this year, and 100 has to go back to two years before, because it has nothing
    // in the year between.
    for (int m = 1; m <= 12; ++m) {
        paid("09", kYear - 1, m, 40000 + m);
        paid("10", kYear - 1, m, 45000 + m);
        paid("100", kYear - 2, m, 42000 + m);
        if (m <= 6)
            paid("10", kYear - 3, m, 30000 + m);
    }
    // 010 belongs to no employee but equals 10 as a number; matched that way, 10 would be charged
    // dues it does not owe. 9 and 0010 are real members.
    firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra_zaposlenog\", \"Sifra_sindikata\") "
                                "values ('sindikat', '9', 'S1'), ('sindikat', '010', 'S1'), ('sindikat', '0010', 'S1')"));
    // The row of 010 has 40 hours in two days, more than they can hold, so giving it to 10 would
    // stop the run and not merely change a figure. The rows of 9.0 and of no code would add
    // vacation hours to an employee who has none.
    podaci().Godina->exec(QStringLiteral(
        "insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
        "\"Broj radnih sati U\", \"Br radnih iz rv\") values "
        "('10', 4, 'Godišnji odmor', '2024-04-22', '2024-04-24', 16, 1), "
        "('10', 4, 'Bolovanje do 30 dana', '2024-04-02', '2024-04-04', 16, 1), "
        "('09', 4, 'Godišnji odmor', '2024-04-15', '2024-04-17', 16, 1), "
        "('010', 4, 'Godišnji odmor', '2024-04-08', '2024-04-09', 40, 1), "
        "('9.0', 4, 'Godišnji odmor', '2024-04-08', '2024-04-10', 16, 1), "
        "(null, 4, 'Godišnji odmor', '2024-04-08', '2024-04-10', 16, 1)"));
    stal().refresh();
    // Does not filter by part, so it is meaningful only when the month was paid whole and each
    // employee has a single row.
    const auto vacation = [&](const char* code) {
        return firma()
            .scalar(QStringLiteral("select \"124s\" from ObraunStal where \"Sif zaposlenog\" = :c and \"Godina\" = :y "
                                   "and \"Mesec\" = 4"),
                    {{QStringLiteral("c"), QString::fromLatin1(code)}, {QStringLiteral("y"), kYear}})
            .toDouble();
    };
    struct Kind { int end; bool secondPart; const char* what; };
    for (const Kind& k : {Kind{0, true, "an advance and its second part"}, Kind{1, true, "two halves"},
                          Kind{2, false, "the whole month"}}) {
        SCOPED_TRACE(k.what);
        QStringList stored[2];
        for (const bool once : {true, false}) {
            dm->RunInputsPerEmployee = !once;
            // Ten rows: the five employees of the varied month and the five added here.
            ASSERT_EQ(payroll::RunMonthlyPayroll(april(k.end)).rows, 10);
            if (k.secondPart) {
                ASSERT_EQ(payroll::RunMonthlyPayroll(april(0)).rows, 10);
            }
            stored[once ? 0 : 1] = storedRows();
            if (!k.secondPart) {
                EXPECT_EQ(vacation("10"), 16);
                EXPECT_EQ(vacation("09"), 16);
                // None of the three has attendance of its own. 9 and 0010 would show hours here if
                // the rows of 9.0 or 10 were matched to them as numbers.
                for (const char* c : {"9", "100", "0010"}) {
                    EXPECT_EQ(vacation(c), 0) << c;
                }
            }
            // Undoes the month from its last part down, so that the other way of reading, and then
            // the next kind of month, starts from the same state.
            for (int part = k.secondPart ? 2 : 1; part >= 1; --part)
                ASSERT_EQ(payroll::DeletePayrollRun({4, part}), 10);
        }
        dm->RunInputsPerEmployee = false;
        EXPECT_EQ(stored[0].join(QLatin1Char('\n')).toStdString(), stored[1].join(QLatin1Char('\n')).toStdString());
    }
}

// An attendance row of an employee of the run whose hours its days cannot
// hold stops the run at that employee, read once for all or one by one, and
// leaves everything as it was.
TEST_F(RunTest, AnAttendanceRowItsDaysCannotHoldStopsTheRunAtItsEmployee)
{
    variedMonth();
    // Taken before the faulty attendance is added, which makes no difference to the comparison, as
    // storedRows does not include attendance.
    const QStringList before = storedRows();
    podaci().Godina->exec(QStringLiteral(
        "insert into Prisustvo (\"Sifra Zaposlenog\", \"Mesec\", \"Vrsta\", \"Pocetak\", \"Kraj\", "
        "\"Broj radnih sati U\", \"Br radnih iz rv\") values ('004', 4, 'Godišnji odmor', '2024-04-08', "
        "'2024-04-09', 40, 1)"));
    for (const bool once : {true, false}) {
        SCOPED_TRACE(once ? "once" : "one by one");
        dm->RunInputsPerEmployee = !once;
        try {
            payroll::RunMonthlyPayroll(april(2));
            ADD_FAILURE() << "ran";
        } catch (const payroll::RunStopped& e) {
            // The message must lead to the row to be corrected: the employee, the kind of absence
            // and its first day. Both ways of reading have to give it, so reading all rows at once
            // may not report the fault in a vaguer form.
            EXPECT_TRUE(e.message().contains(QStringLiteral("Prisustvo zaposlenog 004 (Godišnji odmor, od 08.04.2024)")))
                << e.message().toStdString();
        }
        // Covers the loans too: instalments of employees calculated before 004 must have been
        // given back.
        EXPECT_EQ(storedRows(), before);
        EXPECT_TRUE(flagsClear());
    }
    dm->RunInputsPerEmployee = false;
}
