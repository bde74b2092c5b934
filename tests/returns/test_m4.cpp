// The M4 PIO-rate fill, the M4 figures, the insurance period and the M4 and M4K
// workbooks, against payroll rows and benefit lines with figures worked out by hand.
#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include "ledger/VoucherDrafts.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "returns/M4PioRates.h"
#include "returns/M4Workbook.h"
#include "returns/PppPdWorkbook.h"
#include "returns/windows/M4Commands.h"
#include "tests/returns/ReturnsTest.h"
#include "tests/workbook/Support.h"

using core::Currency;
using returns::InsurancePeriod;

namespace {
constexpr int Y = 2024;   // the fixtures' active year (ShellDataTest::kYear)
}

TEST(M4InsurancePeriod, FromTheLaterStartToTheEarlierEndInMonthsOf30Days)
{
    struct Case { QDate start, end; int months, days; };
    const QDate none;
    for (const Case& c : {
             // the three worked examples
             Case{QDate(Y, 3, 15), none, 9, 15}, Case{QDate(2010, 1, 1), QDate(Y, 6, 20), 5, 20},
             Case{QDate(2010, 1, 1), none, 12, 0},
             // a whole year however it ends
             Case{QDate(2010, 1, 1), QDate(Y, 12, 31), 12, 0}, Case{QDate(2010, 1, 1), QDate(Y + 1, 5, 1), 12, 0},
             Case{QDate(Y, 1, 1), none, 12, 0}, Case{none, none, 12, 0},
             // a start on the 31st counts as the 30th: no -1 days
             Case{QDate(Y, 1, 31), none, 11, 0}, Case{QDate(Y, 1, 30), none, 11, 0},
             // a start inside the year no longer ignores the end
             Case{QDate(Y, 3, 15), QDate(Y, 6, 20), 3, 5},
             // an end on the 31st, at the end of February of a leap year
             Case{QDate(2010, 1, 1), QDate(Y, 3, 31), 3, 0}, Case{QDate(2010, 1, 1), QDate(Y, 2, 29), 1, 29},
             // never negative: started after the year, left before it, left before starting
             Case{QDate(Y + 1, 2, 1), none, 0, 0}, Case{QDate(2010, 1, 1), QDate(Y - 1, 11, 30), 0, 0},
             Case{QDate(Y, 6, 1), QDate(Y, 5, 1), 0, 0}})
        EXPECT_EQ(returns::M4InsurancePeriod(c.start, c.end, Y), (InsurancePeriod{c.months, c.days}))
            << c.start.toString(Qt::ISODate).toStdString() << " - " << c.end.toString(Qt::ISODate).toStdString();
}

TEST(M4AmountDigits, ParaWithoutSeparatorsAndNothingForZero)
{
    struct Case { double amount; const char* digits; };
    for (const Case& c : {Case{1234.56, "123456"}, Case{0, ""}, Case{0.004, ""}, Case{0.005, ""}, Case{0.015, "2"},
                          Case{-12.5, "-1250"}, Case{12345678.9, "1234567890"}})
        EXPECT_EQ(returns::M4AmountDigits(Currency::fromDouble(c.amount)), QString::fromLatin1(c.digits)) << c.amount;
}

// The year's payroll of 001 (all year on the staff, unit 1) and 002 (from 15 March,
// unit 2), with the benefit lines of 001; 003 is paid under contracts.
class M4Forms : public ReturnsTest {
protected:
    static_assert(kYear == Y);
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("001", "0101990715011", "Ana", "Anić", {{"Pocetak radnog odnosa", QDate(2010, 1, 1)}, {"Sifra radne jedinice", "1"}});
        person("002", "0202985710022", "Petar", "O'Nil", {{"Pocetak radnog odnosa", QDate(Y, 3, 15)}, {"Sifra radne jedinice", "2"}});
        person("003", "3333333333333", "Autor", "Treći", {}, "autor");
        // 001: PIO on the benefits of January at its rates (14 + 10 of 10,000); May without rates;
        // other M4 data (-1); December paid in January of next year (month 0 of Y+1) counts,
        // December of last year (month 0 of Y) and the year before do not
        pay("001", 1, 1, "1", {{"Osn", 100000}, {"19", 10000}, {"PIO", 14000}, {"DblPIOPosl", 10000},
                               {"DblPIOProcZ", 14}, {"DblPIOProcP", 10}});
        pay("001", 5, 1, "1", {{"Osn", 50000}, {"19", 0}, {"PIO", 7000}, {"DblPIOPosl", 5000}});
        pay("001", -1, 1, "1", {{"Osn", 1000}, {"19", 500}});
        insert(firma(), "ObraunStal", {{"Sif zaposlenog", "001"}, {"Godina", Y + 1}, {"Mesec", 0}, {"Deo", 1}, {"St", "1"},
                                       {"Osn", 20000}, {"PIO", 2800}, {"DblPIOPosl", 2000}});
        pay("001", 0, 1, "1", {{"Osn", 99999}, {"PIO", 99}});
        insert(firma(), "ObraunStal", {{"Sif zaposlenog", "001"}, {"Godina", Y - 1}, {"Mesec", 3}, {"Osn", 7777}});
        pay("002", 4, 1, "1", {{"Osn", 1234.56}, {"PIO", 100}, {"DblPIOPosl", 0.004}});
        pay("003", 4, 1, "1", {{"Osn", 5}});
        // benefit lines of 001: of the year, month 0 of Y+1 (December of Y), not month 0 of Y
        // (December of last year, on last year's M4)
        benefitLine(benefitRun("Porodiljsko bolovanja", 4), "001", {{"OsnovicaDoprinosi", 30000}, {"dblPIOKOnst", 12}});
        benefitLine(benefitRun("Porodiljsko bolovanja", 0), "001", {{"OsnovicaDoprinosi", 2000}, {"dblPIOKOnst", 10}});
        benefitLine(benefitRun("Porodiljsko bolovanja", 0, Y + 1), "001", {{"OsnovicaDoprinosi", 1000}});
        benefitLine(benefitRun("Porodiljsko bolovanja", 1, Y + 1), "001", {{"OsnovicaDoprinosi", 5555}, {"dblPIOKOnst", 12}});
    }
    void useTemplates()
    {
        ASSERT_TRUE(out.isValid());
        places.templates = core::joinPath(program(), QStringLiteral("Obrasci"));
        places.output = out.filePath(QStringLiteral("M4"));
        QDir().mkpath(places.templates);
        for (const char* t : {returns::kM4Template, returns::kM4KTemplate})
            ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/") + QLatin1String(t),
                                    core::joinPath(places.templates, QLatin1String(t))));
    }
    // The characters of a run of boxes, "_" for an empty one.
    static QString boxes(const workbook::Sheet& s, int row, const char* first, int count)
    {
        QString out;
        const int c0 = workbook::columnIndex(QString::fromLatin1(first));
        for (int c = c0; c < c0 + count; ++c)
            out += s.cell(row, c).isEmpty() ? QStringLiteral("_") : s.cell(row, c).text;
        return out;
    }
    static QString text(const workbook::Sheet& s, int row, const char* column)
    {
        return s.displayText(row, workbook::columnIndex(QString::fromLatin1(column)));
    }
    QTemporaryDir out;
    returns::PppPdPlaces places;
};

TEST_F(M4Forms, TheFiguresSumTheYearsPayrollAndBenefitsPerEmployee)
{
    const QList<returns::M4Figures> rows = returns::M4Rows(data(), Y);
    ASSERT_EQ(rows.size(), 3);
    const returns::M4Figures& a = rows[0];
    EXPECT_EQ(a.employee, QStringLiteral("001"));
    EXPECT_EQ(a.base, Currency::fromUnits(90000 + 50000 + 500 + 20000));
    // PIO 24,000 + 12,000 + 4,800 less 2,400 on the benefits of January
    EXPECT_EQ(a.pio, Currency::fromUnits(38400));
    // 10,500 within the salary, 30,000 + 1,000 of the benefit lines
    EXPECT_EQ(a.benefitBase, Currency::fromUnits(41500));
    // 2,400 + 30,000 x 12% x 2; a line without its rate adds no PIO
    EXPECT_EQ(a.benefitPio, Currency::fromUnits(9600));
    // last year's M4 has the December benefits paid in this January
    const QList<returns::M4Figures> before = returns::M4Rows(data(), Y - 1, QStringLiteral("001"));
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before[0].benefitBase, Currency::fromUnits(2000));
    EXPECT_EQ(rows[1].pio, Currency::fromDouble(100.004));
    EXPECT_EQ(rows[2].employee, QStringLiteral("003"));
}

TEST_F(M4Forms, TheM4OfAnEmployeeFillsItsBoxesInACopyOfTheTemplate)
{
    useTemplates();
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString shipped = core::joinPath(places.templates, QLatin1String(returns::kM4Template));
    const QByteArray before = bytes(shipped);
    workbook::Workbook wb = workbook::Workbook::open(returns::ExportM4Workbook(data(), QStringLiteral("001"), places));
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(text(s, 5, "Q"), QString::number(Y));
    EXPECT_EQ(boxes(s, 13, "AB", 13), QStringLiteral("0101990715011"));
    EXPECT_EQ(boxes(s, 28, "U", 20), QStringLiteral("Anić________________"));
    EXPECT_EQ(boxes(s, 30, "Z", 15), QStringLiteral("Ana____________"));
    EXPECT_EQ(boxes(s, 40, "AE", 10), QStringLiteral("__16050000"));
    EXPECT_EQ(boxes(s, 42, "AF", 9), QStringLiteral("__3840000"));
    EXPECT_EQ(boxes(s, 47, "AE", 10), QStringLiteral("___4150000"));
    EXPECT_EQ(boxes(s, 49, "AF", 9), QStringLiteral("___960000"));
    EXPECT_EQ(text(s, 36, "S") + u'/' + text(s, 36, "W"), QStringLiteral("12/0"));
    EXPECT_EQ(text(s, 15, "T"), returns::FirmText(data(), "KomNaz1"));

    workbook::Workbook p = workbook::Workbook::open(returns::ExportM4Workbook(data(), QStringLiteral("002"), places));
    EXPECT_EQ(boxes(p.sheet(1), 40, "AE", 10), QStringLiteral("____123456"));
    EXPECT_EQ(boxes(p.sheet(1), 47, "AE", 10), QStringLiteral("__________"));   // no benefits: empty
    EXPECT_EQ(text(p.sheet(1), 36, "S") + u'/' + text(p.sheet(1), 36, "W"), QStringLiteral("9/15"));
    // not on the staff, or without payroll rows in the year: no workbook
    EXPECT_TRUE(returns::ExportM4Workbook(data(), QStringLiteral("003"), places).isEmpty());
    EXPECT_TRUE(returns::ExportM4Workbook(data(), QStringLiteral("999"), places).isEmpty());
    EXPECT_EQ(QDir(places.output).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(bytes(shipped), before);
}

TEST_F(M4Forms, AMissingTemplateIsNamedAndNothingIsWritten)
{
    useTemplates();
    QFile::remove(core::joinPath(places.templates, QLatin1String(returns::kM4KTemplate)));
    EXPECT_TRUE(returns::M4TemplateMissing(places, returns::kM4KTemplate).contains(QStringLiteral("ObrM4K.xlsx")));
    EXPECT_TRUE(returns::M4TemplateMissing(places, returns::kM4Template).isEmpty());
    EXPECT_THROW(returns::ExportM4KWorkbook(data(), std::nullopt, places), workbook::Error);
    EXPECT_FALSE(QDir(places.output).exists());
}

// M4K with `staff` more permanent employees E01.. (unit "2" for the odd ones),
// each paid in April; the two above and 003 come before them.
class M4KPages : public M4Forms {
protected:
    void staff(int from, int to)
    {
        for (int i = from; i <= to; ++i) {
            const QByteArray code = QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            const QByteArray jmbg = QStringLiteral("77%1").arg(i, 11, 10, QLatin1Char('0')).toLatin1();
            person(code.constData(), jmbg.constData(), "Ime", code.constData(),
                   {{"Sifra radne jedinice", i % 2 ? "2" : "1"}, {"Pocetak radnog odnosa", QDate(2000, 1, 1)}});
            pay(code.constData(), 4, 1, "1", {{"Osn", 1000 * i}, {"PIO", 250}});
        }
    }
    workbook::Workbook m4k(const std::optional<QString>& unit = std::nullopt)
    {
        return workbook::Workbook::open(returns::ExportM4KWorkbook(data(), unit, places));
    }
    // The JMBG of block i of page p (from 1).
    static QString jmbgAt(const workbook::Sheet& s, int page, int i)
    {
        return boxes(s, 115 * (page - 1) + 4 * (i - 1) + 26, "C", 13);
    }
};

TEST_F(M4KPages, TwentyToAPageWithTheHeaderOnEveryPage)
{
    useTemplates();
    staff(1, 18);   // 001, 002, 003 (left out: not on the staff), E01 .. E18: 20 employees
    {
        workbook::Workbook wb = m4k();
        const workbook::Sheet& s = wb.sheet(1);
        EXPECT_LE(s.lastRow(), 115);
        EXPECT_EQ(jmbgAt(s, 1, 1), QStringLiteral("0101990715011"));
        EXPECT_EQ(jmbgAt(s, 1, 3), QStringLiteral("7700000000001"));   // 003 leaves no gap
        EXPECT_EQ(jmbgAt(s, 1, 20), QStringLiteral("7700000000018"));
        EXPECT_EQ(text(s, 101, "Q"), QStringLiteral("E18 Ime"));
        EXPECT_EQ(boxes(s, 26, "Z", 2) + boxes(s, 26, "AC", 2), QStringLiteral("1200"));
        EXPECT_EQ(boxes(s, 30, "Z", 2) + boxes(s, 30, "AC", 2), QStringLiteral("0915"));
        EXPECT_EQ(boxes(s, 30, "AG", 10), QStringLiteral("____123456"));
        EXPECT_EQ(text(s, 2, "CL"), QString::number(Y));
    }
}

TEST_F(M4KPages, TwentyOneAndFortyOneEmployeesCloneTheTemplatePage)
{
    useTemplates();
    staff(1, 19);   // 21 on the staff
    workbook::Workbook two = m4k();
    const workbook::Sheet& s = two.sheet(1);
    EXPECT_GT(s.lastRow(), 115);
    EXPECT_LE(s.lastRow(), 230);
    EXPECT_EQ(jmbgAt(s, 1, 20), QStringLiteral("7700000000018"));
    EXPECT_EQ(jmbgAt(s, 2, 1), QStringLiteral("7700000000019"));
    EXPECT_EQ(jmbgAt(s, 2, 2), QStringLiteral("_____________"));
    EXPECT_EQ(text(s, 117, "CL"), QString::number(Y));   // the header on the copy
    EXPECT_EQ(s.rowHeight(115 + 10), s.rowHeight(10));   // the template's row heights
    EXPECT_EQ(s.mergeAt(141, 3), (workbook::Range{141, 3, 142, 3}));   // a box is a merged pair of rows
    EXPECT_EQ(s.rowBreaks(), QList<int>{115});   // each page printed on its own sheet

    staff(20, 39);   // 41 on the staff: three pages
    workbook::Workbook three = m4k();
    EXPECT_GT(three.sheet(1).lastRow(), 230);
    EXPECT_EQ(jmbgAt(three.sheet(1), 2, 20), QStringLiteral("7700000000038"));
    EXPECT_EQ(jmbgAt(three.sheet(1), 3, 1), QStringLiteral("7700000000039"));
    EXPECT_EQ(three.sheet(1).rowBreaks(), (QList<int>{115, 230}));
}

TEST_F(M4KPages, AWorkUnitPacksItsEmployeesAndARowSkippedAfterAFullPageStillOpensOne)
{
    useTemplates();
    staff(1, 18);
    person("Z99", "9900000000000", "Drugi", "Status", {}, "autor");   // last in the order, not on the staff
    pay("Z99", 4, 1, "1", {{"Osn", 1}});
    // 20 on the staff and Z99 after them: a second, empty page
    workbook::Workbook all = m4k();
    EXPECT_GT(all.sheet(1).lastRow(), 115);
    EXPECT_EQ(text(all.sheet(1), 117, "CL"), QString::number(Y));
    EXPECT_EQ(jmbgAt(all.sheet(1), 2, 1), QStringLiteral("_____________"));
    // unit 2: 002 and the odd ones, from the first block
    workbook::Workbook unit = m4k(QStringLiteral("2"));
    const workbook::Sheet& s = unit.sheet(1);
    EXPECT_EQ(jmbgAt(s, 1, 1), QStringLiteral("0202985710022"));
    EXPECT_EQ(jmbgAt(s, 1, 2), QStringLiteral("7700000000001"));
    EXPECT_EQ(jmbgAt(s, 1, 10), QStringLiteral("7700000000017"));
    EXPECT_EQ(jmbgAt(s, 1, 11), QStringLiteral("_____________"));
}

TEST_F(M4KPages, LibreOfficeReadsTheBoxesOfBothForms)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    useTemplates();
    staff(1, 19);
    const QString m4 = returns::ExportM4Workbook(data(), QStringLiteral("002"), places);
    const QString m4k = returns::ExportM4KWorkbook(data(), std::nullopt, places);
    if (const QByteArray shots = qgetenv("RULENDO_SHOTS"); !shots.isEmpty())
        for (const QString& f : {m4, m4k})
            QFile::copy(f, QString::fromLocal8Bit(shots) + u'/' + QFileInfo(f).fileName());
    QTemporaryDir lo(QDir::tempPath() + QStringLiteral("/m4-XXXXXX"));
    ASSERT_TRUE(lo.isValid());
    QString error;
    const QString csv = lo.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(wbtest::convert({m4, m4k}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false"),
                                csv, lo.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    const QList<QStringList> a = wbtest::parseCsv(wbtest::readAll(csv + QStringLiteral("/ObrM4.csv")));
    ASSERT_GE(a.size(), 40);
    EXPECT_EQ(a[12].mid(27, 13).join(QString()), QStringLiteral("0202985710022"));   // AB13 .. AN13
    EXPECT_EQ(a[39].mid(30, 10).join(u'|'), QStringLiteral("||||1|2|3|4|5|6"));      // AE40 .. AN40
    EXPECT_EQ(a[35].value(18) + u'/' + a[35].value(22), QStringLiteral("9/15"));     // S36, W36
    const QList<QStringList> k = wbtest::parseCsv(wbtest::readAll(csv + QStringLiteral("/ObrM4K.csv")));
    ASSERT_GE(k.size(), 141);
    EXPECT_EQ(k[140].mid(2, 13).join(QString()), QStringLiteral("7700000000019"));   // C141 .. O141: page 2, block 1
    EXPECT_EQ(k[139].value(16), QStringLiteral("E19 Ime"));                          // Q140
    EXPECT_EQ(k[116].value(89), QString::number(Y));                                 // CL117
}

// The PIO rates of the payroll constants: January 14 and 11,5; December of last
// year (month 0) 13 and 10; February without the employer's rate; a calculation's
// copy of March. Payroll rows: 001 of January and 004 of month 0 without rates,
// 002 of January with the employee's rate alone, 003 of February, 005 of March,
// 006 of other M4 data (-1) and 007 of January of the year before.
class M4Rates : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        firma().exec(QStringLiteral("delete from Sifrarnici where \"Sifrarnik\" = 'Konstante' and coalesce(\"Konstante\", '') = ''"));
        konst(1, 14, 11.5);
        konst(0, 13, 10);
        konst(2, 14, QVariant());
        konst(3, 1, 1, true);
        pay("001", 1, 1, "1", {{"Osn", 1}});
        pay("002", 1, 1, "1", {{"DblPIOProcZ", 14}});
        pay("003", 2, 1, "1", {{"Osn", 1}});
        pay("004", 0, 1, "1", {{"Osn", 1}});
        pay("005", 3, 1, "1", {{"Osn", 1}});
        pay("006", -1, 1, "1", {{"Osn", 1}});
        insert(firma(), "ObraunStal", {{"Sif zaposlenog", "007"}, {"Godina", Y - 1}, {"Mesec", 1}});
    }
    void konst(int month, const QVariant& pio, const QVariant& employer, bool copy = false)
    {
        insert(firma(), "Sifrarnici", {{"Sifrarnik", "Konstante"}, {"Mesec", month}, {"Godina", Y}, {"PIO", pio},
                                       {"PIO_Posl", employer}, {"BlnKopija", copy}});
    }
    // "code:employee/employer" of every payroll row, in the order of the codes.
    QString rates()
    {
        QStringList out;
        for (const db::Row& r : firma().select(QStringLiteral(
                 "select \"Sif zaposlenog\", \"DblPIOProcZ\", \"DblPIOProcP\" from ObraunStal order by \"Sif zaposlenog\"")))
            out << r[0].toString() + u':' + r[1].toString() + u'/' + r[2].toString();
        return out.join(u' ');
    }
};

TEST_F(M4Rates, BlankEmployeeRatesTakeTheirMonthsConstantsOnce)
{
    EXPECT_EQ(returns::FillM4PioRates(data()), 2);
    EXPECT_EQ(rates(), QStringLiteral("001:14/11.5 002:14/ 003:/ 004:13/10 005:/ 006:/ 007:/"));
    EXPECT_EQ(returns::FillM4PioRates(data()), 0);   // twice changes nothing
    EXPECT_EQ(rates(), QStringLiteral("001:14/11.5 002:14/ 003:/ 004:13/10 005:/ 006:/ 007:/"));
}

TEST_F(M4Rates, AMonthWithoutTheEmployeesRateOrALockedYearChangesNothing)
{
    konst(4, QVariant(), 11);
    try {
        returns::FillM4PioRates(data());
        ADD_FAILURE() << "a month's constants without the employee's rate were taken";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(db::userMessage(e).contains(QStringLiteral("Doprinos za PIO Zaposleni"))) << db::userMessage(e).toStdString();
    }
    EXPECT_EQ(rates(), QStringLiteral("001:/ 002:14/ 003:/ 004:/ 005:/ 006:/ 007:/"));   // January neither
    firma().exec(QStringLiteral("delete from Sifrarnici where \"Mesec\" = 4 and \"Sifrarnik\" = 'Konstante'"));
    // the year closed on another workstation right before this write takes its lock
    db::testing::OtherWorkstation other(godina());
    other.atNextWriteOf(firma(), [](db::Database& g) {
        g.exec(QStringLiteral("insert into temglava (\"Vrsta\") values (:v)"), {{QStringLiteral("v"), ledger::kClosing5689}});
    });
    EXPECT_THROW(returns::FillM4PioRates(data()), db::Refused);
    EXPECT_FALSE(data().YearClosed());
    EXPECT_EQ(rates(), QStringLiteral("001:/ 002:14/ 003:/ 004:/ 005:/ 006:/ 007:/"));
}

TEST_F(M4Rates, TheMenuCommandFillsWithoutAMessage)
{
    auto* a = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("InicijalnopopunjavanjepodatakazaM41")));
    ASSERT_NE(a, nullptr);
    a->trigger();
    ui::testing::processEvents();
    EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().value(0).text.toStdString();
    EXPECT_EQ(rates(), QStringLiteral("001:14/11.5 002:14/ 003:/ 004:13/10 005:/ 006:/ 007:/"));
}

// The buttons of the statutory forms window's pages "9" and "10": the workbooks in
// the program's folder M4, what they cannot fill told.
TEST_F(M4Forms, TheButtonsCommandsLeaveTheWorkbooksAndTellWhatTheyCouldNotFill)
{
    const returns::PppPdPlaces shipped = returns::DefaultM4Places();
    QDir().mkpath(shipped.templates);
    for (const char* t : {returns::kM4Template, returns::kM4KTemplate})
        ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/") + QLatin1String(t),
                                core::joinPath(shipped.templates, QLatin1String(t))));
    ask().button(1);
    returns::PrintM4(QStringLiteral("999"));
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().at(0).text.contains(QStringLiteral("nema obračunatih zarada"))) << ask().asked().at(0).text.toStdString();
    ask().clear();
    returns::PrintM4(QStringLiteral("002"));
    returns::PrintM4K(false, QStringLiteral("2"));
    EXPECT_TRUE(ask().asked().isEmpty());
    EXPECT_EQ(QDir(shipped.output).entryList(QDir::Files), (QStringList{"ObrM4.xlsx", "ObrM4K.xlsx"}));
    workbook::Workbook unit = workbook::Workbook::open(core::joinPath(shipped.output, QStringLiteral("ObrM4K.xlsx")));
    EXPECT_EQ(boxes(unit.sheet(1), 26, "C", 13), QStringLiteral("0202985710022"));
    EXPECT_EQ(boxes(unit.sheet(1), 30, "C", 13), QStringLiteral("_____________"));
}
