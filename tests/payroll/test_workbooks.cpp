// The payroll workbooks read back cell by cell: the run's workbook from the
// shipped template (one part, both parts of a month into the workbook the
// user chooses, and what a chosen file that is no such workbook gets), the
// work-book data and coefficients, the twelve-month averages and their
// migration layout, the old/new rules comparison; the template untouched, and
// the files opened by LibreOffice.
#include <gtest/gtest.h>
#include <zip.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QAction>
#include <QTest>
#include "payroll/windows/ObracunF.h"
#include "payroll/windows/PayrollWorkbookCommands.h"
#include "payroll/PayrollWorkbooks.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/workbook/Workbook.h"
#include "tests/payroll/PayrollTest.h"
#include "tests/workbook/Support.h"

using payroll::WorkbookRun;
using workbook::Sheet;
using workbook::Workbook;

namespace {

QByteArray digest(const QString& path)
{
    // A file that cannot be opened gives an empty array, not an error, so equal digests mean equal
    // contents only for files that could be read.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// A cell as a number (0 when empty), or its text.
double numAt(const Sheet& s, const char* a1)
{
    // Money cells keep their value in a member of their own, so the kind decides which one is
    // read. Because an empty cell also gives 0, a zero proves nothing about emptiness; emptyAt is
    // used where a cell must stay blank.
    const workbook::CellValue v = s.cell(QString::fromLatin1(a1));
    return v.kind == workbook::CellKind::Currency ? v.currency.toDouble() : v.number;
}
QString textAt(const Sheet& s, const char* a1) { return s.cell(QString::fromLatin1(a1)).text; }
bool emptyAt(const Sheet& s, const char* a1) { return s.cell(QString::fromLatin1(a1)).isEmpty(); }

// Shared ground of the workbook tests: it points the exports at the shipped templates and at a
// folder of its own, and stores employees and payroll rows directly, without running a
// calculation. Expected cells can therefore be worked out from the few numbers a test puts in.
class WorkbooksTest : public PayrollTest {
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        ASSERT_TRUE(m_out.isValid());
        places.templates = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci");
        // The folder is named but not created, so a test can tell from its absence that nothing
        // was saved.
        places.output = m_out.filePath(QStringLiteral("out"));
        // Work place 002 has 4 hours from Monday to Friday, a 20-hour week; exports that scale to
        // full time need such a second place.
        firma().exec(QStringLiteral("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Pon\", \"Uto\", \"Sre\", "
                                    "\"Cet\", \"Pet\", \"Sub\", \"Ned\") values ('Radna mesta', '002', 'Pola', 4, 4, 4, 4, 4, 0, 0)"));
        podaci().DataSet(QStringLiteral("RadMesta"))->refresh();
    }
    // A payroll row stored bare: the key columns and the given values.
    void row(const char* table, const QString& code, int year, int month, int deo, const QString& st, int int1,
             const QVariantMap& values)
    {
        // Columns and markers grow side by side: six fixed pairs k0 to k5, then one pair v0, v1
        // and so on per given value. With 11s = 168 alone the statement gets a seventh column 11s
        // and the marker :v0.
        QStringList cols{QStringLiteral("\"Sif zaposlenog\""), QStringLiteral("\"Godina\""), QStringLiteral("\"Mesec\""),
                         QStringLiteral("\"Deo\""), QStringLiteral("\"St\""), QStringLiteral("\"Int1DeoAkontacija\"")};
        QStringList marks{QStringLiteral(":k0"), QStringLiteral(":k1"), QStringLiteral(":k2"), QStringLiteral(":k3"),
                          QStringLiteral(":k4"), QStringLiteral(":k5")};
        db::Params p{{QStringLiteral("k0"), code}, {QStringLiteral("k1"), year}, {QStringLiteral("k2"), month},
                     {QStringLiteral("k3"), deo},  {QStringLiteral("k4"), st},   {QStringLiteral("k5"), int1}};
        int i = 0;
        for (auto it = values.cbegin(); it != values.cend(); ++it, ++i) {
            cols << QStringLiteral("\"%1\"").arg(it.key());
            marks << QStringLiteral(":v%1").arg(i);
            p.insert(QStringLiteral("v%1").arg(i), it.value());
        }
        firma().exec(QStringLiteral("insert into %1 (%2) values (%3)")
                         .arg(QString::fromLatin1(table), cols.join(u','), marks.join(u',')),
                     p);
    }
    // Adds the employee only when the code is new, then sets place, JMBG and surname in both
    // cases, so 001 of the base fixture is just changed. The surname is P and the code, 004
    // becoming P004, which shows in the sheets who stands in a row.
    void employee(const QString& code, const QString& place, const QString& jmbg, const QVariantMap& more = {})
    {
        if (firma().scalar(QStringLiteral("select count(*) from Zaposleni where \"Sifra\" = :c"), {{QStringLiteral("c"), code}}).toInt() == 0)
            addEmployee(code, 10);
        firma().exec(QStringLiteral("update Zaposleni set \"Sifra radno mesto\" = :p, \"JMBG\" = :j, \"Prezime\" = :pr "
                                    "where \"Sifra\" = :c"),
                     {{QStringLiteral("p"), place}, {QStringLiteral("j"), jmbg}, {QStringLiteral("pr"), QStringLiteral("P") + code},
                      {QStringLiteral("c"), code}});
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            firma().exec(QStringLiteral("update Zaposleni set \"%1\" = :v where \"Sifra\" = :c").arg(it.key()),
                         {{QStringLiteral("v"), it.value()}, {QStringLiteral("c"), code}});
        stal().refresh();
    }
    // A folder that does not exist lists no files, so the count is 0 before the first save.
    int outputFiles() const { return int(QDir(places.output).entryList(QDir::Files).size()); }
    QString lastMessage() const
    {
        const auto& a = const_cast<WorkbooksTest*>(this)->ask().asked();
        return a.isEmpty() ? QString() : a.last().text;
    }
    QString tpl(const char* name) const { return places.templates + u'/' + QString::fromLatin1(name); }

    payroll::WorkbookPlaces places;
    QTemporaryDir m_out;
};

// 001 (40-hour week) and 002 (20-hour week) in April; 003 without a row between them.
class RunWorkbook : public WorkbooksTest {
protected:
    void SetUp() override
    {
        WorkbooksTest::SetUp();
        // BrojRadKnj_str and SifraStatus_str are texts with leading zeros: the export keeps the
        // first as text, 00123, and turns the second into the number 1.
        employee(QStringLiteral("001"), QStringLiteral("001"), QStringLiteral("0101990710011"),
                 {{QStringLiteral("BrojRadKnj_str"), QStringLiteral("00123")},
                  {QStringLiteral("SifraStatus_str"), QStringLiteral("01")},
                  {QStringLiteral("Staresinstvo_flt"), 0.5}});
        employee(QStringLiteral("003"), QStringLiteral("001"), QStringLiteral("0303990710033"));
        employee(QStringLiteral("004"), QStringLiteral("002"), QStringLiteral("0404990710044"),
                 {{QStringLiteral("SifraStatus_str"), QStringLiteral("A7")}});
        // The amounts can be told apart by their digits: 100, 10, 1 and 0.5 sum to 111.5, so a
        // missing or doubled part shows in the total.
        row("ObraunStal", QStringLiteral("001"), kYear, 4, 1, QStringLiteral("1"), 1,
            {{"11s", 168}, {"111s", 8}, {"141s", 10}, {"141as", 3}, {"8B", 50000}, {"8SO", 5000}, {"11B", 1000},
             {"9B", 100}, {"9aB", 10}, {"9bB", 1}, {"9cB", 0.5}, {"15B", 700}, {"KorOsnB", 200}, {"KorOsnSO", 1000},
             {"12SO", 300}, {"Najniza osnovica", 35000}, {"Osn", 1}, {"OsnovicaPorez", 45000},
             {"Budzet_Porez_cur", 4000}, {"Sopst_Porez_cur", 400}, {"Budzet_Dopr_cur", 9000}, {"Sopst_Dopr_cur", 900}});
        // Osn is 0 here although OsnovicaPorez holds 18,000; column X must stay blank for this
        // row, while 001 with Osn 1 gets its 45,000.
        row("ObraunStal", QStringLiteral("004"), kYear, 4, 1, QStringLiteral("1"), 1,
            {{"11s", 84}, {"141s", 10}, {"141as", 3}, {"8B", 20000}, {"Osn", 0}, {"OsnovicaPorez", 18000}});
        row("ObraunStal", QStringLiteral("003"), kYear, 3, 1, QStringLiteral("1"), 1, {{"11s", 160}});   // March only
        podaci().ReferenceDate = QDate(2020, 3, 1);   // ten years of service
        stal().refresh();
    }
    WorkbookRun april{kYear, 4, 1, QStringLiteral("1")};
};

} // namespace

TEST_F(RunWorkbook, AMonthInOnePartFillsACopyOfTheTemplateFromRows23And4)
{
    const QByteArray before = digest(tpl(payroll::kPayrollTemplate));
    const payroll::WorkbookResult res = payroll::ExportPayrollWorkbook(april, places);
    ASSERT_TRUE(res.ok()) << lastMessage().toStdString();
    EXPECT_EQ(QFileInfo(res.path).fileName(), QStringLiteral("ObrazacPlata.xlsx"));
    Workbook wb = Workbook::open(res.path);
    const Sheet& s1 = wb.sheet(1);
    EXPECT_EQ(textAt(s1, "C2"), QString(podaci().AktFirma->fieldByName(QStringLiteral("Naziv firme")).asString()).trimmed());
    EXPECT_EQ(numAt(s1, "C6"), 4);
    EXPECT_EQ(numAt(s1, "C7"), kYear);
    EXPECT_EQ(textAt(s1, "B22"), QStringLiteral("Prezime i ime"));   // the template's own headings stay
    EXPECT_EQ(textAt(s1, "B23"), QStringLiteral("P001 Ana"));
    EXPECT_EQ(textAt(s1, "C23"), QStringLiteral("0101990710011"));
    EXPECT_EQ(textAt(s1, "D23"), QStringLiteral("00123"));
    EXPECT_EQ(numAt(s1, "F23"), 1);   // "01" as a whole number
    EXPECT_EQ(s1.cell(u"G23").date(), QDate(2010, 3, 1));
    // The working week as a share of 40 hours: 001 with 40 gives 100, 004 with 20 gives 50.
    EXPECT_EQ(numAt(s1, "K23"), 100);
    EXPECT_EQ(numAt(s1, "N23"), 0.5);
    EXPECT_EQ(numAt(s1, "O23"), 10);
    EXPECT_EQ(numAt(s1, "P23"), 21);   // 168 hours of 8-hour days
    EXPECT_EQ(numAt(s1, "Q23"), 3000);
    // 003 has no April row: 004 follows at once, a code that is no number stays text
    EXPECT_EQ(textAt(s1, "B24"), QStringLiteral("P004 Ana"));
    EXPECT_EQ(textAt(s1, "F24"), QStringLiteral("A7"));
    EXPECT_EQ(numAt(s1, "K24"), 50);
    EXPECT_EQ(numAt(s1, "P24"), 21);   // 84 hours of 4-hour days
    EXPECT_TRUE(emptyAt(s1, "B25"));

    const Sheet& s2 = wb.sheet(2);
    EXPECT_EQ(textAt(s2, "B4"), QStringLiteral("0101990710011"));
    EXPECT_EQ(numAt(s2, "G4"), 168);
    EXPECT_EQ(numAt(s2, "H4"), 8);
    // The sum of 141s and 141as, 10 + 3.
    EXPECT_EQ(numAt(s2, "R4"), 13);
    EXPECT_TRUE(emptyAt(s2, "I4"));   // no annual leave: the template's cell as it was
    // 84 hours at half time count as 84 x 40 / 20 = 168, and the 13 hours checked next double to
    // 26 in the same way.
    EXPECT_EQ(numAt(s2, "G5"), 168);  // a 20-hour week scaled to 40
    EXPECT_EQ(numAt(s2, "R5"), 26);
    EXPECT_TRUE(emptyAt(s2, "B6"));

    const Sheet& s3 = wb.sheet(3);
    EXPECT_EQ(numAt(s3, "G4"), 50000);
    EXPECT_EQ(numAt(s3, "H4"), 1000);
    EXPECT_TRUE(emptyAt(s3, "I4"));
    // 9B, 9aB, 9bB and 9cB together: 100 + 10 + 1 + 0.5.
    EXPECT_EQ(numAt(s3, "K4"), 111.5);
    // 5,300 is 8SO and 12SO, 5,000 + 300; KorOsnSO takes off 1,000.
    EXPECT_EQ(numAt(s3, "Q4"), 4300);    // own sources 5,300 less the relief's own part
    EXPECT_EQ(numAt(s3, "U4"), 500);     // 700 less the relief's budget part
    EXPECT_EQ(numAt(s3, "W4"), 35000);
    EXPECT_EQ(numAt(s3, "X4"), 45000);
    // Tax is budget and own sources together, 4,000 + 400; contributions in the next line are
    // built the same way, 9,000 + 900.
    EXPECT_EQ(numAt(s3, "Y4"), 4400);
    EXPECT_EQ(numAt(s3, "Z4"), 9900);
    EXPECT_EQ(numAt(s3, "AB4"), 9900);
    EXPECT_EQ(numAt(s3, "G5"), 20000);
    EXPECT_TRUE(emptyAt(s3, "X5"));      // no contribution base applied
    EXPECT_TRUE(emptyAt(s3, "B6"));

    // again: a second copy beside the first, the template as shipped
    const payroll::WorkbookResult again = payroll::ExportPayrollWorkbook(april, places);
    // An existing file is not overwritten: the name gets a number, starting at 2.
    EXPECT_EQ(QFileInfo(again.path).fileName(), QStringLiteral("ObrazacPlata (2).xlsx"));
    EXPECT_EQ(digest(tpl(payroll::kPayrollTemplate)), before);
}

TEST_F(RunWorkbook, TheSecondPartWritesFromRow504IntoACopyOfTheChosenWorkbook)
{
    firma().exec(QStringLiteral("delete from ObraunStal"));
    // the first half (an advance, ends on the 16th) and the second part of May
    row("ObraunStal", QStringLiteral("001"), kYear, 5, 1, QStringLiteral("2"), 0,
        {{"11s", 80}, {"8B", 20000}, {"8SO", 2000}, {"Budzet_Porez_cur", 2000}, {"Budzet_Dopr_cur", 3000}});
    // Same month and St as the row above; Deo 2 with Int1DeoAkontacija 1 is the closing part. Its
    // 8B and 8SO include those of the first part, which is why the export subtracts them below.
    row("ObraunStal", QStringLiteral("001"), kYear, 5, 2, QStringLiteral("2"), 1,
        {{"11s", 88}, {"8B", 50000}, {"8SO", 5000}, {"Budzet_Porez_cur", 4000}, {"Sopst_Porez_cur", 400},
         {"Budzet_Dopr_cur", 9000}, {"Sopst_Dopr_cur", 900}});
    const payroll::WorkbookResult first = payroll::ExportPayrollWorkbook({kYear, 5, 1, QStringLiteral("2")}, places);
    ASSERT_TRUE(first.ok());
    const QByteArray chosen = digest(first.path);
    // The second part asks for the workbook to continue; the scripted text is the answer to that
    // file choice.
    ask().text(first.path);
    const payroll::WorkbookResult second = payroll::ExportPayrollWorkbook({kYear, 5, 2, QStringLiteral("2")}, places);
    ASSERT_TRUE(second.ok()) << lastMessage().toStdString();
    EXPECT_EQ(digest(first.path), chosen);   // the chosen workbook is not written
    EXPECT_EQ(QFileInfo(second.path).fileName(), QStringLiteral("ObrazacPlata (2).xlsx"));
    Workbook wb = Workbook::open(second.path);
    EXPECT_EQ(textAt(wb.sheet(1), "B23"), QStringLiteral("P001 Ana"));   // the first part's sheet 1
    // Sheets 2 and 3 keep 500 rows for the first part: it begins at row 4, the second part at 4 +
    // 500 = 504. Hours are taken as stored, 80 and 88.
    EXPECT_EQ(numAt(wb.sheet(2), "G4"), 80);
    EXPECT_EQ(numAt(wb.sheet(2), "G504"), 88);
    EXPECT_TRUE(emptyAt(wb.sheet(2), "B505"));
    const Sheet& s3 = wb.sheet(3);
    EXPECT_EQ(numAt(s3, "G4"), 20000);
    // 50,000 - 20,000; own sources in Q follow the same rule, 5,000 - 2,000 = 3,000.
    EXPECT_EQ(numAt(s3, "G504"), 30000);   // the second part less the first
    EXPECT_EQ(numAt(s3, "Q504"), 3000);
    // The first part's 2,000 of tax and 3,000 of contributions are not taken off here, unlike the
    // earnings above.
    EXPECT_EQ(numAt(s3, "Y504"), 4400);    // tax and contributions of the second part alone
    EXPECT_EQ(numAt(s3, "Z504"), 9900);
    EXPECT_EQ(numAt(s3, "AB504"), 9900);

    // a first part that runs into row 503 would lose employees under the second: refused
    Workbook big = Workbook::open(first.path);
    // Row 503 is the last one before the second block. A single JMBG there, in one sheet, is
    // enough to refuse the workbook.
    big.sheet(3).setText(503, 2, QStringLiteral("0101990710011"));
    const QString bigPath = m_out.filePath(QStringLiteral("veliki.xlsx"));
    big.save(bigPath);
    const int files = outputFiles();
    ask().text(bigPath).button(ui::Ok);
    EXPECT_FALSE(payroll::ExportPayrollWorkbook({kYear, 5, 2, QStringLiteral("2")}, places).ok());
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("drugi deo nije upisan"))) << lastMessage().toStdString();
    EXPECT_EQ(outputFiles(), files);
}

TEST_F(RunWorkbook, AChosenFileThatIsNoPayrollWorkbookIsRefusedAndNothingIsSaved)
{
    const QString dir = m_out.filePath(QStringLiteral("chosen"));
    QDir().mkpath(dir);
    const QString text = dir + QStringLiteral("/tekst.xlsx");
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("JMBG;Ime\n0101990710011;Ana\n");
    }
    const QString huge = dir + QStringLiteral("/veliki.xlsx");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte above the limit, the smallest file that must be refused for its size.
        ASSERT_TRUE(f.resize(payroll::kChosenWorkbookLimit + 1));   // sparse: nothing is read of it
    }
    // a few kilobytes that inflate to 64 MB: the layer refuses before inflating
    const QString bomb = dir + QStringLiteral("/bomba.xlsx");
    {
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(bomb).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        // 64u << 20 is 67,108,864 bytes. The source only refers to this buffer and libzip reads it
        // in zip_close, so the string must live until then; the 0 passed to zip_source_buffer
        // leaves freeing it to the string.
        const std::string spaces(64u << 20, ' ');
        zip_file_add(z, "xl/workbook.xml", zip_source_buffer(z, spaces.data(), spaces.size(), 0), 0);
        ASSERT_EQ(zip_close(z), 0);
        // The file on disk stays below 1 MB; its case expects the text about the contents, not the
        // one about size.
        ASSERT_LT(QFileInfo(bomb).size(), 1 << 20);
    }
    const QString oneSheet = dir + QStringLiteral("/jedan.xlsx");
    // A fresh Workbook saves as a valid file with one sheet, two short of the three a payroll
    // workbook has.
    Workbook().save(oneSheet);
    const QString good = payroll::ExportPayrollWorkbook(april, places).path;
    ASSERT_FALSE(good.isEmpty());
    const QString link = dir + QStringLiteral("/veza.xlsx");
    // The link points to a valid payroll workbook, so only its being a link can be the reason for
    // the refusal.
    ASSERT_TRUE(QFile::link(good, link));
    const int files = outputFiles();
    const QByteArray goodDigest = digest(good), textDigest = digest(text);
    struct Case {
        QString path;
        const char* says;
    };
    const Case cases[] = {
        {text, "nije radna sveska"},
        {bomb, "nije radna sveska"},
        {huge, "veći od"},
        {oneSheet, "nema tri lista"},
        {link, "simbolička veza"},
        {dir, "nije fajl"},
        {dir + QStringLiteral("/nema.xlsx"), "nije pronadjen"},
        {QString(), "nije pronadjen"},   // the dialog cancelled
    };
    for (const Case& c : cases) {
        ask().clear();
        if (c.path.isEmpty())
            ask().cancel();
        else
            ask().text(c.path);
        ask().button(ui::Ok);
        // Deo 2 with St 2 makes it a second part, the kind of run that asks for a workbook.
        EXPECT_FALSE(payroll::ExportPayrollWorkbook({kYear, 4, 2, QStringLiteral("2")}, places).ok()) << c.says;
        EXPECT_TRUE(lastMessage().contains(QString::fromUtf8(c.says))) << lastMessage().toStdString();
    }
    EXPECT_EQ(outputFiles(), files);
    EXPECT_EQ(digest(good), goodDigest);
    EXPECT_EQ(digest(text), textDigest);
}

TEST_F(RunWorkbook, AMissingTemplateIsToldAndNothingIsSaved)
{
    places.templates = m_out.filePath(QStringLiteral("prazno"));
    QDir().mkpath(places.templates);
    // One Ok for each of the three exports, queued ahead in one go.
    ask().button(ui::Ok).button(ui::Ok).button(ui::Ok);
    EXPECT_FALSE(payroll::ExportPayrollWorkbook(april, places).ok());
    // The payroll export tells of a temporary file that could not be made, the other two of a
    // missing Excel file, so the texts differ for the same empty folder.
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Neuspešno kreiranje privremenog fajla.")));
    EXPECT_FALSE(payroll::ExportWorkBookData(places).ok());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Potreban excel fajl nije pronadjen.")));
    EXPECT_FALSE(payroll::ExportCoefficients(april, places).ok());
    EXPECT_TRUE(lastMessage().startsWith(QStringLiteral("Potreban excel fajl nije pronadjen.")));
    EXPECT_FALSE(QDir(places.output).exists());
}

TEST_F(RunWorkbook, WorkBookDataListsEveryEmployeeAndCoefficientsTheRunsRows)
{
    // An employee without name and JMBG tests that the list follows the employees table and does
    // not depend on these columns being filled.
    firma().exec(QStringLiteral("update Zaposleni set \"Ime\" = null, \"Prezime\" = null, \"JMBG\" = null where \"Sifra\" = '003'"));
    firma().exec(QStringLiteral("update Zaposleni set \"Pocetak radnog odnosa\" = '2012-01-01', \"UkDod_flt\" = 1.5 "
                                "where \"Sifra\" = '001'"));
    firma().exec(QStringLiteral("update ObraunStal set \"MRKoef\" = 0.4 where \"Sif zaposlenog\" = '001'"));
    // From 1 January 2012 to 16 April 2024: 12 years to 1 January 2024, 3 months to 1 April, then
    // 15 days.
    podaci().ReferenceDate = QDate(2024, 4, 16);
    stal().refresh();
    const QByteArray templates = digest(tpl(payroll::kEmployeesTemplate)) + digest(tpl(payroll::kCoefficientsTemplate));
    const payroll::WorkbookResult data = payroll::ExportWorkBookData(places);
    ASSERT_TRUE(data.ok());
    Workbook wb = Workbook::open(data.path);
    const Sheet& s = wb.sheet(1);
    const QString mb = QString(podaci().AktFirma->fieldByName(QStringLiteral("Maticni broj")).asString()).trimmed();
    ASSERT_EQ(s.lastRow(), 6);   // 001, 003, 004 from row 4
    EXPECT_EQ(textAt(s, "B4"), mb);
    EXPECT_EQ(textAt(s, "C4"), QStringLiteral("0101990710011"));
    EXPECT_EQ(textAt(s, "D4"), QStringLiteral("P001"));
    EXPECT_EQ(textAt(s, "F4"), QStringLiteral("00123"));
    EXPECT_EQ(s.cell(u"J4").date(), QDate(2012, 1, 1));
    EXPECT_EQ(textAt(s, "B5"), mb);   // an employee without a name still has a row
    EXPECT_TRUE(emptyAt(s, "C5"));
    EXPECT_TRUE(emptyAt(s, "D5"));

    const payroll::WorkbookResult koef = payroll::ExportCoefficients(april, places);
    ASSERT_TRUE(koef.ok());
    Workbook kb = Workbook::open(koef.path);
    const Sheet& k = kb.sheet(1);
    ASSERT_EQ(k.lastRow(), 5);   // the two April rows
    EXPECT_EQ(numAt(k, "A4"), 1);
    // The number counts written rows, not employees: 004 is second although 003 stands before it
    // in the table.
    EXPECT_EQ(numAt(k, "A5"), 2);
    EXPECT_EQ(textAt(k, "B4"), QStringLiteral("0101990710011"));
    EXPECT_EQ(numAt(k, "E4"), 10);
    EXPECT_EQ(numAt(k, "F4"), 0.4);
    EXPECT_EQ(numAt(k, "G4"), 1.5);
    // The three parts to the left added up: 10 + 0.4 + 1.5.
    EXPECT_EQ(numAt(k, "H4"), 11.9);
    EXPECT_EQ(textAt(k, "I4"), QStringLiteral("12 god., 3 mes., 15 dana"));
    EXPECT_EQ(textAt(k, "J4"), QStringLiteral("12 god., 3 mes., 15 dana"));
    EXPECT_EQ(textAt(k, "C5"), QStringLiteral("P004"));
    EXPECT_EQ(digest(tpl(payroll::kEmployeesTemplate)) + digest(tpl(payroll::kCoefficientsTemplate)), templates);
}

namespace {

// Earlier months of employees for the average exports.
class Averages : public WorkbooksTest {
protected:
    // Stores one month with fixed side amounts, so a test varies only earnings, hours, own part
    // and base. int1 decides the part: 1 gives Deo 2, the closing part, and 0 gives Deo 1, a first
    // part. 1s is kept 8 above 11s so the two hour columns can be told apart.
    void month(const QString& code, int year, int m, double earn, double hours, double own = 0, int int1 = 1,
               double base = 0)
    {
        row("ObraunStal", code, year, m, int1 ? 2 : 1, QStringLiteral("1"), int1,
            {{"8", earn}, {"16", 100}, {"12", 50}, {"6a", own}, {"9", 10}, {"10", 0}, {"11", 0}, {"11s", hours},
             {"2s", 0}, {"2as", 0}, {"2bs", 0}, {"2cs", 0}, {"131s", 0}, {"1s", hours + 8},
             {"OsnovicaDoprinosi", base}});
    }
};

} // namespace

TEST_F(Averages, TwelveMonthsBeforeTheRunPerEmployeeWithTheirHourlyAverages)
{
    const QString quoted = QStringLiteral("0'1");   // a code that would end a quoted text in a statement
    employee(quoted, QStringLiteral("001"), QStringLiteral("0202990710022"));
    // Earnings rise with the month, 1,000 to 8,000 and 36,000 in all; March has no hours, which
    // tests the division.
    for (int m = 1; m <= 8; ++m)
        month(QStringLiteral("001"), kYear, m, 1000 * m, m == 3 ? 0 : 100, 10);
    month(QStringLiteral("001"), kYear, 9, 99999, 100, 0, 0);   // a first part is not counted
    month(QStringLiteral("001"), kYear, 10, 77777, 100);        // the run's own month is not
    month(quoted, kYear, 7, 5000, 50);
    const payroll::WorkbookResult res = payroll::ExportTwelveMonthAverages({kYear, 10, 1, QStringLiteral("1")}, places);
    ASSERT_TRUE(res.ok());
    Workbook wb = Workbook::open(res.path);
    const Sheet& s = wb.sheet(1);
    EXPECT_EQ(textAt(s, "A1"), QStringLiteral("001 Ana Anic"));
    EXPECT_EQ(textAt(s, "H3"), QStringLiteral("Prosek po satu"));
    // newest first: August .. January
    EXPECT_EQ(numAt(s, "A5"), kYear);
    // Rows run backwards from the newest month: month m stands in row 13 - m, August in 5, March
    // in 10, January in 12.
    EXPECT_EQ(numAt(s, "B5"), 8);
    EXPECT_EQ(numAt(s, "C5"), 8000);
    // The 10 taken off is 6a, not column 9, which holds the same number: in the second block 6a is
    // 0 and the figure is 5,150.
    EXPECT_EQ(numAt(s, "F5"), 8140);   // 8,000 + 100 + 50 - 10
    EXPECT_EQ(numAt(s, "G5"), 100);
    EXPECT_EQ(numAt(s, "H5"), 81.4);
    EXPECT_EQ(numAt(s, "I5"), 10);
    EXPECT_EQ(numAt(s, "J5"), 0.1);
    EXPECT_EQ(numAt(s, "B10"), 3);     // no hours: no hourly figures
    EXPECT_EQ(numAt(s, "H10"), 0);
    EXPECT_EQ(numAt(s, "J10"), 0);
    EXPECT_EQ(numAt(s, "B12"), 1);
    EXPECT_TRUE(emptyAt(s, "A13"));    // eight months
    // the summary: (36,000 + 8 x 140) / 700 and 80 / 700
    EXPECT_EQ(textAt(s, "F15"), QStringLiteral("Prosek (ukl. MR):"));
    // March counts with its earnings but brings no hours, hence 7 x 100 = 700 as the divisor:
    // 37,120 / 700 = 53.0286, rounded to two places.
    EXPECT_EQ(numAt(s, "G15"), 53.03);
    EXPECT_EQ(numAt(s, "I15"), 0.11);
    // the next block: the employee with the quote in the code has its own month alone
    EXPECT_EQ(textAt(s, "A17"), QStringLiteral("0'1 Ana P0'1"));
    EXPECT_EQ(numAt(s, "B21"), 7);
    EXPECT_EQ(numAt(s, "C21"), 5000);
    EXPECT_TRUE(emptyAt(s, "A22"));
    EXPECT_EQ(numAt(s, "G24"), 103);   // 5,150 / 50
}

TEST_F(Averages, MigrationListsTheMonthsAfterTheStartWithTheirDates)
{
    employee(QStringLiteral("002"), QStringLiteral("001"), QStringLiteral("0202990710022"), {{QStringLiteral("BlnNijeAktivan"), 1}});
    employee(QStringLiteral("003"), QStringLiteral("001"), QStringLiteral("0303990710033"), {{QStringLiteral("BlnNijeAktivan"), 1}});
    employee(QStringLiteral("005"), QStringLiteral("001"), QStringLiteral("0505990710055"));
    for (int m = 1; m <= 10; ++m)
        month(QStringLiteral("001"), 2014, m, 1000, 160, 0, 1, 2000);
    month(QStringLiteral("001"), 2014, 0, 900, 150, 0, 1, 1800);   // December 2013, stored with 2014
    // Four months of 2013 are stored but only November and October fit into the thirteen asked
    // for; September and August fall out at the far end.
    for (int m = 8; m <= 11; ++m)
        month(QStringLiteral("001"), 2013, m, 800, 140, 0, 1, 1600);
    month(QStringLiteral("001"), 2014, 5, 0, 0, 0, 0, 700);        // May's first part
    month(QStringLiteral("001"), 2014, 11, 5555, 1);                // the month after the last: left out
    month(QStringLiteral("002"), 2014, 10, 1000, 160);
    month(QStringLiteral("003"), 2014, 10, 1000, 160);
    month(QStringLiteral("005"), 2014, 9, 3000, 100, 0, 1, 4000);
    // Answers in the order of the questions: the text that ends up in column J, the number of
    // months, the last month, its year, and the number of calculations in a month.
    ask().text(QStringLiteral("12345")).text(QStringLiteral("13")).text(QStringLiteral("10")).text(QStringLiteral("2014"))
        .text(QStringLiteral("2"));
    const payroll::WorkbookResult res = payroll::ExportAveragesForMigration(places, {}, QDate(2014, 11, 20));
    ASSERT_TRUE(res.ok());
    EXPECT_EQ(ask().asked().at(2).text, QStringLiteral("Unesite poslednji mesec:"));
    Workbook wb = Workbook::open(res.path);
    const Sheet& s = wb.sheet(1);
    EXPECT_EQ(textAt(s, "A1"), QStringLiteral("Jedinstveni matični broj građana"));
    // October 2014 back to October 2013: ten months of 2014, December as month 0, November and October 2013
    ASSERT_EQ(s.lastRow(), 15);
    EXPECT_EQ(textAt(s, "A2"), QStringLiteral("0101990710011"));
    EXPECT_EQ(s.cell(u"B2").date(), QDate(2014, 10, 31));
    EXPECT_EQ(s.cell(u"C2").date(), QDate(2014, 10, 1));
    EXPECT_EQ(s.displayText(u"C2"), QStringLiteral("01.10.2014"));
    EXPECT_EQ(textAt(s, "D2"), QStringLiteral("/201"));
    EXPECT_EQ(numAt(s, "E2"), 160);
    // 1,000 + 10 + 0 + 0 + 50; the 100 stored in column 16 stays out of this export, though the
    // twelve-month averages count it.
    EXPECT_EQ(numAt(s, "F2"), 1060);   // 8 + 9 + 10 + 11 + 12
    EXPECT_EQ(textAt(s, "G2"), QStringLiteral("/217"));
    // Column 1s, 8 hours above the 160 of 11s in E.
    EXPECT_EQ(numAt(s, "H2"), 168);
    EXPECT_EQ(numAt(s, "I2"), 2000);
    EXPECT_EQ(textAt(s, "J2"), QStringLiteral("12345"));
    EXPECT_EQ(s.cell(u"C7").date(), QDate(2014, 5, 1));
    // 2,000 of the closing part and 700 of the first part add up because the last answer was 2;
    // the first part gets no line of its own.
    EXPECT_EQ(numAt(s, "I7"), 2700);   // with the first part's base (K = 2)
    // Month 0 of 2014 is dated 1 December 2013 and stands between January 2014 in row 11 and
    // November 2013 in row 13.
    EXPECT_EQ(s.cell(u"C12").date(), QDate(2013, 12, 1));
    EXPECT_EQ(s.cell(u"B12").date(), QDate(2013, 12, 31));
    EXPECT_EQ(numAt(s, "I12"), 1800);
    EXPECT_EQ(s.cell(u"C14").date(), QDate(2013, 10, 1));
    // 002 and 003 are no longer active; 005 follows
    EXPECT_EQ(textAt(s, "A15"), QStringLiteral("0505990710055"));
    EXPECT_EQ(s.cell(u"C15").date(), QDate(2014, 9, 1));
}

TEST_F(Averages, MigrationRefusesAnswersThatAreNoNumbers)
{
    struct Case {
        QStringList answers;
        const char* says;
    };
    // A list stops at the refused answer, or holds all five where a proper number is out of range,
    // as month 13 and 3 calculations. A year that is no number is told with the text for the
    // month. The empty first answer passes in each case.
    const Case cases[] = {
        {{"", "trinaest"}, "Broj meseci mora biti u formatu broja"},
        {{"", "13", "okt"}, "Poslednji mesec mora biti u formatu broja"},
        {{"", "13", "10", "2014."}, "Poslednji mesec mora biti u formatu broja"},
        {{"", "13", "13", "2014", "1"}, "Poslednji mesec mora biti u formatu broja"},
        {{"", "13", "10", "2014", "jedan"}, "Broj obracuna u toku meseca mora biti u formatu broja"},
        {{"", "13", "10", "2014", "3"}, "Broj obracuna u toku meseca mora biti 1 ili 2"},
    };
    for (const Case& c : cases) {
        ask().clear();
        for (const QString& a : c.answers)
            ask().text(a);
        ask().button(ui::Ok);
        EXPECT_FALSE(payroll::ExportAveragesForMigration(places).ok()) << c.says;
        EXPECT_TRUE(lastMessage().startsWith(QString::fromUtf8(c.says))) << lastMessage().toStdString();
    }
    EXPECT_FALSE(QDir(places.output).exists());
}

TEST_F(WorkbooksTest, RulesDifferenceShowsBothCalculationsAndSumsTheDifferences)
{
    employee(QStringLiteral("002"), QStringLiteral("001"), QStringLiteral("0202990710022"));
    employee(QStringLiteral("003"), QStringLiteral("001"), QStringLiteral("0303990710033"));
    employee(QStringLiteral("004"), QStringLiteral("001"), QStringLiteral("0404990710044"));
    // now holds the new rules' figures and old the same columns with higher amounts, so the
    // differences come out positive: column 23 gives 5,600 - 5,000 = 600, column 25 gives 47,266 -
    // 43,060 = 4,206.
    const QVariantMap now{{"1s", 176}, {"11s", 160}, {"OsnovicaDoprinosi", 60000}, {"23", 5000}, {"PIO", 8400},
                          {"Zdrav", 3090}, {"Zapo", 450}, {"DblPIOPosl", 6000}, {"25", 43060},
                          {"DblNetoCenaCasaNova", 300}, {"DblBrutoCenaCasaNova", 420}, {"DblNetoCenaCasaStara", 320},
                          {"DblBrutoCenaCasaStara", 450}};
    const QVariantMap old{{"OsnovicaDoprinosi", 66000}, {"23", 5600}, {"PIO", 9240}, {"Zdrav", 3399}, {"Zapo", 495},
                          {"DblPIOPosl", 6600}, {"25", 47266}};
    row("ObraunStal", QStringLiteral("001"), kYear, 4, 1, QStringLiteral("1"), 1, now);
    row("ObraunStalPoStarom", QStringLiteral("001"), kYear, 4, 1, QStringLiteral("1"), 1, old);
    row("ObraunStal", QStringLiteral("002"), kYear, 4, 1, QStringLiteral("2"), 0, now);   // a month in two parts
    row("ObraunStalPoStarom", QStringLiteral("002"), kYear, 4, 1, QStringLiteral("2"), 0,
        {{"OsnovicaDoprinosi", 60000}, {"23", 5000}, {"PIO", 8400}, {"Zdrav", 3090}, {"Zapo", 450}, {"DblPIOPosl", 6000},
         {"25", 43060}});
    // 003 has a row in the year but none in April: it is still listed, with zeros for its amounts.
    row("ObraunStal", QStringLiteral("003"), kYear, 3, 1, QStringLiteral("1"), 1, now);   // rows, none in April
    row("ObraunStal", QStringLiteral("004"), kYear - 1, 4, 1, QStringLiteral("1"), 1, now);   // another year only
    const payroll::WorkbookResult res = payroll::ExportRulesDifference({kYear, 4, 1, QStringLiteral("1")}, places);
    ASSERT_TRUE(res.ok());
    Workbook wb = Workbook::open(res.path);
    const Sheet& s = wb.sheet(1);
    EXPECT_EQ(textAt(s, "A5"), QStringLiteral("Zaposleni"));
    EXPECT_EQ(s.style(5, 17).border.left.style, workbook::LineStyle::Thin);
    EXPECT_EQ(textAt(s, "A6"), QStringLiteral("001 Ana Anic"));
    EXPECT_EQ(textAt(s, "B6"), QStringLiteral("PO NOVOM"));
    // 176 stays whole here; the same 176 of 002 comes out as 88 in C10 because its month has two
    // parts.
    EXPECT_EQ(numAt(s, "C6"), 176);   // a month in one part: whole hours
    EXPECT_EQ(numAt(s, "D6"), 160);
    EXPECT_EQ(numAt(s, "K6"), 3090);  // the employer's health column shows the row's "Zdrav"
    EXPECT_EQ(numAt(s, "N6"), 150);
    EXPECT_EQ(numAt(s, "Q6"), 225);
    EXPECT_EQ(textAt(s, "B7"), QStringLiteral("PO STAROM"));
    EXPECT_EQ(numAt(s, "E7"), 66000);
    EXPECT_EQ(numAt(s, "F8"), 600);   // the old rules' higher tax: a positive difference
    EXPECT_EQ(numAt(s, "M8"), 4206);
    EXPECT_EQ(numAt(s, "C10"), 88);   // two parts: half of the hours
    EXPECT_EQ(numAt(s, "F12"), 0);
    EXPECT_EQ(textAt(s, "A14"), QStringLiteral("003 Ana P003"));
    EXPECT_EQ(numAt(s, "E14"), 0);    // no row of the month and part: zeros
    EXPECT_TRUE(emptyAt(s, "A17"));   // 004 has no row of the year
    EXPECT_EQ(textAt(s, "C1"), QStringLiteral("Porez"));
    EXPECT_EQ(numAt(s, "C2"), 600);
    EXPECT_EQ(numAt(s, "J2"), 4206);
    // 600 + 840 + 309 + 45 + 600 + 309 + 45 + 4,206
    EXPECT_EQ(numAt(s, "B3"), 6954);
    EXPECT_EQ(s.style(6, 1).font.size, 7);
}

TEST_F(WorkbooksTest, PastWorkListByTheOldAndTheNewRules)
{
    podaci().ReferenceDate = QDate(2014, 9, 1);
    stal().refresh();
    const payroll::WorkbookResult res = payroll::ExportPastWorkList(places);
    ASSERT_TRUE(res.ok());
    Workbook wb = Workbook::open(res.path);
    const Sheet& s = wb.sheet(1);
    EXPECT_EQ(textAt(s, "A1"), QStringLiteral("001 Ana Anic"));
    EXPECT_TRUE(s.style(1, 1).font.bold);
    EXPECT_EQ(textAt(s, "E2"), QStringLiteral("Minuli rad septembar"));
    EXPECT_EQ(textAt(s, "A3"), QStringLiteral("4 god. 6 mes. 0 dana"));
    EXPECT_EQ(textAt(s, "E3"), QStringLiteral("4 god. 6 mes. 0 dana"));
    EXPECT_EQ(numAt(s, "C3"), 14);
    EXPECT_EQ(s.columnWidth(5), 30);
}

TEST_F(RunWorkbook, TheCommandsTakeTheRowOfTheSheetAndLeaveTheWorkbookInTheDocuments)
{
    // The commands take no places argument; they read the templates from Obrasci under the program
    // folder, so the shipped template is copied there.
    const QString obrasci = core::joinPath(program(), QStringLiteral("Obrasci"));
    QDir().mkpath(obrasci);
    ASSERT_TRUE(QFile::copy(tpl(payroll::kPayrollTemplate), obrasci + QStringLiteral("/ObrazacPlata.xlsx")));
    const QByteArray home = qgetenv("HOME");
    // HOME points into the temporary folder while the commands run, so the workbooks go to a
    // Documents folder there and not to the real one; the old value is put back afterwards.
    qputenv("HOME", m_out.filePath(QStringLiteral("home")).toUtf8());
    const QString documents = m_out.filePath(QStringLiteral("home/Documents"));
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("003")));   // March only: no April row
    ASSERT_TRUE(dm->ObracStal->locate(QStringLiteral("Mesec"), 3));
    // 003 has this one row. With it deleted and the data set read again, the sheet is empty and
    // there is no run to export.
    firma().exec(QStringLiteral("delete from ObraunStal where \"Sif zaposlenog\" = '003'"));
    dm->ObracStal->refresh();
    payroll::ExcelExecute();   // an empty sheet: nothing happens
    EXPECT_FALSE(QDir(documents).exists());
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("004")));
    const std::optional<WorkbookRun> run = payroll::CurrentWorkbookRun();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->month, 4);
    EXPECT_EQ(run->st, QStringLiteral("1"));
    payroll::ExcelExecute();
    qputenv("HOME", home);
    EXPECT_FALSE(ui::PrenosAnim()->isVisible());
    ASSERT_TRUE(QFile::exists(documents + QStringLiteral("/ObrazacPlata.xlsx")));
    Workbook wb = Workbook::open(documents + QStringLiteral("/ObrazacPlata.xlsx"));
    // The row picks the run, not the employee: 004 stands in row 24 behind 001, so the whole month
    // was written.
    EXPECT_EQ(textAt(wb.sheet(1), "B24"), QStringLiteral("P004 Ana"));
}

TEST_F(RunWorkbook, ThePayrollWindowsPopUpAndKeysRunTheExports)
{
    const QString obrasci = core::joinPath(program(), QStringLiteral("Obrasci"));
    QDir().mkpath(obrasci);
    // Two templates are enough for three files: the twelve-month averages are built without one.
    for (const char* t : {payroll::kPayrollTemplate, payroll::kEmployeesTemplate})
        ASSERT_TRUE(QFile::copy(tpl(t), obrasci + u'/' + QString::fromLatin1(t)));
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", m_out.filePath(QStringLiteral("home")).toUtf8());
    const QString documents = m_out.filePath(QStringLiteral("home/Documents"));
    // The commands are installed before the window is made; a command nobody has given to the
    // program would show as disabled in the check below.
    payroll::InstallWorkbookCommands();
    auto w = std::make_unique<payroll::TObracunF>();
    w->resize(667, 720);
    w->show();
    ui::testing::processEvents();
    for (const char* c : {"Excel", "ExcelRK", "ExportovanjepodatakauKoeficijentizaposlenihexcel1",
                          "Dvanaestomesecniprosekzanaknade1", "OLVAKMigracijapodatakaoprosecimazaposlenih1",
                          "Razlikaizmedjuobracunanakonumanjenjaplate1"}) {
        QAction* a = w->Command(QString::fromLatin1(c));
        ASSERT_NE(a, nullptr) << c;
        EXPECT_TRUE(a->isEnabled()) << c;
    }
    EXPECT_FALSE(w->Command(QStringLiteral("Minuliradzaseptembar2014godine1"))->isVisible());   // a hidden item
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("001")));
    w->DBGrid2->setFocus();
    // F4 makes ObrazacPlata.xlsx through the grid's key handling, so the shortcut is tested as
    // well as the command behind it.
    QTest::keyClick(w->DBGrid2, Qt::Key_F4);
    w->Command(QStringLiteral("ExcelRK"))->trigger();   // F3
    w->Command(QStringLiteral("Dvanaestomesecniprosekzanaknade1"))->trigger();
    w.reset();
    qputenv("HOME", home);
    // entryList sorts by name, which makes the order of the three names fixed: one file for each
    // command run.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files),
              (QStringList{"Dvanaestomesecni prosek.xlsx", "ObrazacPlata.xlsx", "ObrazacZaposleni.xlsx"}));
    Workbook wb = Workbook::open(documents + QStringLiteral("/ObrazacPlata.xlsx"));
    EXPECT_EQ(numAt(wb.sheet(3), "G4"), 50000);
}

TEST_F(RunWorkbook, TheWorkbooksOpenInLibreOfficeWithTheirFigures)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const QString run = payroll::ExportPayrollWorkbook(april, places).path;
    const QString koef = payroll::ExportCoefficients(april, places).path;
    // Averages cover the months before the run, so May is given to bring April's rows in.
    const QString avg = payroll::ExportTwelveMonthAverages({kYear, 5, 1, QStringLiteral("1")}, places).path;
    const QString diff = payroll::ExportRulesDifference(april, places).path;
    QTemporaryDir lo(QDir::tempPath() + QStringLiteral("/paybooks-XXXXXX"));
    ASSERT_TRUE(lo.isValid());
    QString error;
    const QString out = lo.filePath(QStringLiteral("csv"));
    // Four workbooks go through one conversion, and the files read below are named after workbook
    // and sheet, as in ObrazacPlata-Casovi.csv. The profile folder lies inside lo too and goes
    // with it.
    ASSERT_TRUE(wbtest::convert({run, koef, avg, diff},
                                QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                out, lo.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    const auto rows = [&out](const QString& name) { return wbtest::parseCsv(wbtest::readAll(out + u'/' + name)); };
    const auto zaposleni = rows(QStringLiteral("ObrazacPlata-Zaposleni.csv"));
    ASSERT_GE(zaposleni.size(), 24);
    // Rows and columns count from 0 here: index 22 is row 23, and mid(1, 3) is columns B to D.
    EXPECT_EQ(zaposleni[22].mid(1, 3), (QStringList{"P001 Ana", "0101990710011", "00123"}));
    EXPECT_EQ(zaposleni[22].mid(15, 2), (QStringList{"21", "3000"}));
    const auto casovi = rows(QStringLiteral("ObrazacPlata-Casovi.csv"));
    ASSERT_GE(casovi.size(), 5);
    // Index 4 is row 5, the half-time employee 004; values 6 and 17 are columns G and R, scaled to
    // full time: 168 and 26.
    EXPECT_EQ(casovi[4].value(6), QStringLiteral("168"));
    EXPECT_EQ(casovi[4].value(17), QStringLiteral("26"));
    const auto iznosi = rows(QStringLiteral("ObrazacPlata-Iznosi.csv"));
    ASSERT_GE(iznosi.size(), 4);
    // The text shows the number formats too: two decimals with a comma, points between thousands,
    // and an empty string where the template's cell stayed blank.
    EXPECT_EQ(iznosi[3].mid(6, 5), (QStringList{"50.000,00", "1.000,00", "", "", "111,50"}));
    EXPECT_EQ(iznosi[3].mid(24, 4), (QStringList{"4.400,00", "9.900,00", "", "9.900,00"}));
    const auto k = rows(QStringLiteral("ObrazacKoef-Koeficijenti.csv"));
    ASSERT_GE(k.size(), 5);
    EXPECT_EQ(k[3].mid(0, 2), (QStringList{"1", "0101990710011"}));
    const auto a = rows(QStringLiteral("Dvanaestomesecni prosek-Sheet1.csv"));
    ASSERT_GE(a.size(), 3);
    EXPECT_EQ(a[2].value(0), QStringLiteral("Godina"));
    const auto d = rows(QStringLiteral("Razlika obracuna-Sheet1.csv"));
    ASSERT_GE(d.size(), 6);
    EXPECT_EQ(d[4].value(0), QStringLiteral("Zaposleni"));
    EXPECT_EQ(d[5].value(1), QStringLiteral("PO NOVOM"));
}
