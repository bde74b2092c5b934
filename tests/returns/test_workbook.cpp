// The PPP-PD workbook: a set of PPP_PD laid out in a copy of the template, read
// back cell by cell, by our reader and by LibreOffice.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "payroll/PayrollDM.h"
#include "platform/db/Errors.h"
#include "platform/db/Transaction.h"
#include "platform/db/testing/Workstations.h"
#include "platform/workbook/Address.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppPdTable.h"
#include "returns/PppPdWorkbook.h"
#include "tests/returns/ReturnsTest.h"
#include "tests/workbook/Support.h"

using returns::PppPdLayout;
using returns::PppPdRow;
using workbook::CellKind;
using workbook::Workbook;

namespace {

// Stores rows in PPP_PD, lays a set out with ExportPppPdWorkbook and checks the file it returns:
// by cell through Workbook, by digest of the whole file, and through LibreOffice's CSV. The
// fixture gives the cases a template folder and an output folder of their own and puts known
// values into the firm's record, which come back in the header cells. The export either reads the
// set from the table itself or takes the rows that FillPppPdAndRead returned with the fill.
// Digests show that the template is unchanged and that both ways give the same bytes.
QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

} // namespace

class PppPdWorkbook : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
        // looked at here before its data modules are used.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(out.isValid());
        places.templates = core::joinPath(program(), QStringLiteral("Obrasci"));
        places.output = out.filePath(QStringLiteral("PPP_PD"));
        // QFile::copy makes no folders, so the target folder must exist first.
        QDir().mkpath(places.templates);
        // The fixture works on a copy of the template, which a case may delete.
        ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/PPP_PD.xlsx"), templatePath()));
        // The numbers and the municipality code begin with 0, so a cell that held them as numbers
        // would lose a digit and show it.
        data().Stalni->exec(QStringLiteral("update Firme set \"PIB\" = '012345678', \"Maticni broj\" = '07012345', "
                                           "\"Naziv firme\" = 'Dom zdravlja', \"Sifra opstine\" = '070106', "
                                           "\"Telefoni\" = '011/123-456', \"Adresa sedista\" = 'Glavna 1', "
                                           "\"Email\" = 'dz@primer.rs'"));
        // The update went past the open dataset by SQL; without a refresh it would go on showing
        // the old values.
        data().AktFirma->refresh();
    }
    QString templatePath() const { return core::joinPath(places.templates, QStringLiteral("PPP_PD.xlsx")); }
    // Adds to what the table holds and deletes nothing. The rows go in within one transaction, so
    // either all of them are stored or none.
    void rows(const std::vector<PppPdRow>& rs)
    {
        db::inTransaction(godina(), [&] {
            returns::PppPdWriter w(godina(), QStringLiteral("PPP_PD"));
            for (const PppPdRow& r : rs)
                w.insert(r);
        });
    }
    // A row with fixed name and municipality; what it leaves alone keeps the defaults of PppPdRow,
    // and a case sets the rest itself.
    static PppPdRow row(const char* jmbg, const char* surname, const char* code, double bruto, int set = 1)
    {
        PppPdRow r;
        r.identification = QString::fromUtf8(jmbg);
        r.surname = QString::fromUtf8(surname);
        r.name = QStringLiteral("Ime");
        r.municipality = QStringLiteral("070106");
        r.receiptKind = QString::fromUtf8(code);
        r.bruto = core::Currency::fromDouble(bruto);
        r.set = set;
        return r;
    }
    // April's income paid on 10 May, final. The payment date, the set and the day of the export
    // are all seen in the file's name.
    PppPdLayout layout(int set = 1)
    {
        PppPdLayout l;
        l.month = 4;
        l.year = kYear;
        l.paymentDate = QDate(kYear, 5, 10);
        l.set = set;
        l.finalPayment = true;
        return l;
    }
    // A fixed day in place of the clock: it goes into the folder and the file name, which the
    // cases compare as literal text.
    const QDate today{kYear, 5, 11};
    QTemporaryDir out;
    returns::PppPdPlaces places;
};

// Five rows go in and three come out: a and b merge because person and code agree, c keeps its own
// line for its other code, d moves to the top by its surname, and the row of set 2 is left out.
TEST_F(PppPdWorkbook, ASetIsLaidOutPerPersonAndReceiptKindInTheOrderOfTheNames)
{
    PppPdRow a = row("0101990715011", "Čolić", "101101000", 1234.565);
    a.days = 25;
    a.hours = 136;
    a.fund = 176;
    a.tax = core::Currency::fromDouble(1234.575);
    a.mfp[9] = core::Currency::fromUnits(1);
    a.mfp[10] = core::Currency::fromDouble(0.5);
    a.lowestBase = 1;
    // The copy also doubles what is not changed below: hours 2 x 136 = 272, fund 2 x 176 = 352,
    // Mfp11 2 x 0.5 = 1. The days differ and give 25 + 5 = 30.
    PppPdRow b = a;   // the same person and code: summed
    b.bruto = core::Currency::fromDouble(100);
    b.days = 5;
    PppPdRow c = row("0101990715011", "Čolić", "101111000", 500);   // another code: a row of its own
    PppPdRow d = row("0202985710022", "Cvetić", "101101000", 2000);
    d.identifierKind = 2;
    rows({a, b, c, d, row("0303980715033", "Drugi", "101101000", 7, 2)});   // set 2 stays out
    const QString path = returns::ExportPppPdWorkbook(data(), layout(), places, today);
    EXPECT_EQ(path, core::joinPath(places.output, QStringLiteral("20240511/za_datum_placanja_10-05-2024_1_20240511.xlsx")));
    Workbook wb = Workbook::open(path);
    const workbook::Sheet& s = wb.sheet(1);
    // The kind is checked along with the value, because a code stored as a number could lose its
    // leading zero. EXPECT is used since an ASSERT cannot leave a function that returns a value.
    const auto text = [&s](const char* a1) {
        const workbook::CellValue v = s.cell(QString::fromLatin1(a1));
        EXPECT_EQ(v.kind, CellKind::Text) << a1;
        return v.text;
    };
    const auto num = [&s](const char* a1) {
        const workbook::CellValue v = s.cell(QString::fromLatin1(a1));
        EXPECT_EQ(v.kind, CellKind::Number) << a1;
        return v.number;
    };
    EXPECT_EQ(text("A4"), QStringLiteral("1"));
    EXPECT_EQ(text("C4"), QStringLiteral("2024-04"));
    // The letter stands for the final payment: with finalPayment false the cell is empty, as the
    // next case checks.
    EXPECT_EQ(text("D4"), QStringLiteral("K"));
    EXPECT_EQ(text("F4"), QStringLiteral("2024-05-10"));
    EXPECT_EQ(num("S7"), 2);    // rows of the set with the lowest base
    EXPECT_EQ(text("E9"), QStringLiteral("2"));
    EXPECT_EQ(text("H9"), QStringLiteral("012345678"));
    // Two persons on three lines: the one with two codes counts once.
    EXPECT_EQ(num("K9"), 2);    // persons
    EXPECT_EQ(text("E11"), QStringLiteral("07012345"));
    EXPECT_EQ(text("H11"), QStringLiteral("Dom zdravlja"));
    EXPECT_EQ(text("O11"), QStringLiteral("070106"));
    EXPECT_EQ(text("E12"), QStringLiteral("011/123-456"));
    EXPECT_EQ(text("H12"), QStringLiteral("Glavna 1"));
    EXPECT_EQ(text("O12"), QStringLiteral("dz@primer.rs"));
    // C before Č; within a person the codes in order
    EXPECT_EQ(num("B17"), 2);
    EXPECT_EQ(text("C17"), QStringLiteral("0202985710022"));
    EXPECT_EQ(text("E17"), QStringLiteral("Cvetić"));
    EXPECT_EQ(text("C18"), QStringLiteral("0101990715011"));
    EXPECT_EQ(text("E18"), QStringLiteral("Čolić"));
    EXPECT_EQ(text("F18"), QStringLiteral("Ime"));
    EXPECT_EQ(text("G18"), QStringLiteral("070106"));
    EXPECT_EQ(text("H18"), QStringLiteral("101101000"));
    EXPECT_EQ(num("I18"), 30);
    EXPECT_EQ(num("J18"), 272);
    EXPECT_EQ(num("K18"), 352);
    EXPECT_EQ(num("L18"), 1334.56);    // 1234.565 + 100.000, two decimals, ties to even
    EXPECT_EQ(num("N18"), 2469.15);    // 2 x 1234.575
    EXPECT_EQ(num("AC18"), 2);         // Mfp10 summed, a whole number
    EXPECT_EQ(num("AD18"), 1);         // Mfp11
    // An amount of zero is written as the number 0, not left as an empty cell.
    EXPECT_EQ(num("Y18"), 0);
    EXPECT_EQ(text("H19"), QStringLiteral("101111000"));
    EXPECT_EQ(num("L19"), 500);
    // The lines fill rows 17 to 19, so row 20 shows that nothing of set 2 followed. cell() takes
    // the row first, then the column counted from 1.
    EXPECT_TRUE(s.cell(20, 3).isEmpty());
    EXPECT_TRUE(s.cell(18, 4).isEmpty());   // column D is left alone
    EXPECT_EQ(s.displayText(18, 12), QStringLiteral("1334,56"));   // no thousands separator
}

TEST_F(PppPdWorkbook, TheSameLayoutAgainReplacesItsFileAndTheTemplateIsNeverWritten)
{
    const QByteArray before = digest(templatePath());
    rows({row("0101990715011", "Anić", "101101000", 10)});
    const QString first = returns::ExportPppPdWorkbook(data(), layout(), places, today);
    // Emptying the table makes the second workbook differ from the first, so the checks below can
    // tell that the old content was replaced.
    godina().exec(QStringLiteral("delete from PPP_PD"));
    const QString again = returns::ExportPppPdWorkbook(data(), layout(), places, today);
    // The path depends on the layout and the day, not on the rows.
    EXPECT_EQ(first, again);
    // One file in the folder: no second copy and no temporary file stays behind.
    EXPECT_EQ(QDir(QFileInfo(again).path()).entryList(QDir::Files).size(), 1);
    Workbook wb = Workbook::open(again);
    EXPECT_EQ(wb.sheet(1).cell(7, 19).number, 0);   // an empty set: the header, counts 0, no rows
    EXPECT_EQ(wb.sheet(1).cell(9, 11).number, 0);
    EXPECT_TRUE(wb.sheet(1).cell(17, 3).isEmpty());
    EXPECT_EQ(digest(templatePath()), before);
    // by payment month, not final, December of the year before
    PppPdLayout l = layout(2);
    // By month the name carries the month, 12, and the set, 2, in place of the payment date.
    l.byMonth = true;
    l.month = 12;
    l.year = kYear - 1;
    l.finalPayment = false;
    const QString byMonth = returns::ExportPppPdWorkbook(data(), l, places, today);
    EXPECT_TRUE(byMonth.endsWith(QStringLiteral("/20240511/za_mesec_12_2_20240511.xlsx"))) << byMonth.toStdString();
    Workbook m = Workbook::open(byMonth);
    // The cell takes its year from the layout, 2023, while the folder keeps the day of the export,
    // in 2024.
    EXPECT_EQ(m.sheet(1).cell(4, 3).text, QStringLiteral("2023-12"));
    EXPECT_TRUE(m.sheet(1).cell(4, 4).isEmpty());
    // without the template nothing is made, and the message names it
    QFile::remove(templatePath());
    const QString missing = returns::PppPdTemplateMissing(places);
    EXPECT_TRUE(missing.contains(QStringLiteral("PPP_PD.xlsx"))) << missing.toStdString();
    // Another day is used because the folder 20240511 exists by now. That 20240601 does not exist
    // afterwards shows that the missing template is noticed before any output folder is made.
    EXPECT_THROW(returns::ExportPppPdWorkbook(data(), layout(), places, QDate(kYear, 6, 1)), workbook::Error);
    EXPECT_FALSE(QDir(core::joinPath(places.output, QStringLiteral("20240601"))).exists());
}

// The other workstation tries its fill inside the callback, at the point where a lock given up too
// early would let it in. Its attempt has to fail, and the workbook has to hold the rows of this
// fill.
TEST_F(PppPdWorkbook, AFillsWorkbookHoldsItsOwnRowsThoughAnotherWorkstationFillsTheSetRightAfter)
{
    // the other workstation's writes give up soon while this one holds the lock
    db::Database::setBusyTimeoutMsForTests(200);
    db::testing::OtherWorkstation other(godina());
    db::Database::setBusyTimeoutMsForTests(0);
    rows({row("0505975710055", "Stari", "101101000", 1)});   // the set before the fill
    QString othersFill;
    // The returned rows belong to the fill made in the callback and are handed to the export
    // below, which then need not rely on what the table holds by that time.
    const returns::PppPdSetRows set = returns::FillPppPdAndRead(data(), 1, [&] {
        db::inTransaction(firma(), [&] {   // this workstation's fill of set 1
            // This fill writes the year's table through the firm's connection, so the table goes
            // by its name as attached there. The other workstation, connected to the year itself,
            // uses the plain name.
            returns::PppPdWriter w(firma(), payroll::YearAttached::Table("PPP_PD"));
            w.deleteSet(1);
            PppPdRow a = row("0101990715011", "Anić", "101101000", 100);
            a.lowestBase = 1;
            w.insert(a);
            w.insert(row("0202985710022", "Babić", "101101000", 200));
        });
        // The error is caught inside the callback: let out of it, it would end this workstation's
        // fill as well.
        try {   // the other's fill of the same set, between this fill and the reads of its workbook
            db::inTransaction(other.db(), [&] {
                returns::PppPdWriter w(other.db(), QStringLiteral("PPP_PD"));
                w.deleteSet(1);
                PppPdRow x = row("0909999710099", "Drugi", "101101000", 999);
                x.lowestBase = 1;
                // Had these three rows got in, S7 would read 3 and K9 1, where 1 and 2 are
                // expected, so a mix-up cannot pass unnoticed.
                for (int i = 0; i < 3; ++i)
                    w.insert(x);
            });
        } catch (const db::Error& e) {
            othersFill = db::userMessage(e);
        }
    });
    EXPECT_FALSE(othersFill.isEmpty()) << "the other workstation wrote between the fill and its reads";
    const QString path = returns::ExportPppPdWorkbook(data(), layout(), places, set, today);
    {
        // The block ends the workbook's life before the same path is written again below.
        Workbook wb = Workbook::open(path);
        const workbook::Sheet& s = wb.sheet(1);
        EXPECT_EQ(s.cell(7, 19).number, 1);   // S7: this fill's row with the lowest base alone
        EXPECT_EQ(s.cell(9, 11).number, 2);   // K9: its two persons
        EXPECT_EQ(s.cell(17, 5).text, QStringLiteral("Anić"));
        EXPECT_EQ(s.cell(18, 5).text, QStringLiteral("Babić"));
        EXPECT_TRUE(s.cell(19, 3).isEmpty());
    }
    // the same file, byte for byte, as the workbook of the set laid out from the table
    const QString kept = out.filePath(QStringLiteral("kept.xlsx"));
    // The next export writes to the same path, so the first file is set aside for the comparison.
    ASSERT_TRUE(QFile::copy(path, kept));
    // Without the set argument the rows come from the table, where the fill is committed by now.
    EXPECT_EQ(returns::ExportPppPdWorkbook(data(), layout(), places, today), path);
    // Equal digests also mean that the file holds nothing that changes from one run to the next,
    // such as the time of saving.
    EXPECT_EQ(digest(path), digest(kept));
    // a fill that fails after its rows leaves the set as it was, read nothing
    EXPECT_THROW(returns::FillPppPdAndRead(data(), 1, [&] {
        firma().exec(QStringLiteral("delete from %1").arg(payroll::YearAttached::Table("PPP_PD")));
        throw db::Refused(QStringLiteral("prekinuto"));
    }), db::Refused);
    // Anić and Babić from the first fill: the delete was undone when the exception left the
    // callback.
    EXPECT_EQ(godina().scalar(QStringLiteral("select count(*) from PPP_PD where \"IntVrsta\" = 1")).toInt(), 2);
}

TEST_F(PppPdWorkbook, LibreOfficeReadsTheTextsAsTextsAndTheAmountsAsNumbers)
{
    // The case needs the installed program; without it the case counts as skipped, not as failed.
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    PppPdRow a = row("0101990715011", "Anić", "101101000", 98765.43);
    a.days = 30;
    rows({a});
    const QString path = returns::ExportPppPdWorkbook(data(), layout(), places, today);
    // The converted file and the LibreOffice profile both go into this folder, so the run does not
    // use the profile of the user.
    QTemporaryDir lo(QDir::tempPath() + QStringLiteral("/ppppd-XXXXXX"));
    ASSERT_TRUE(lo.isValid());
    QString error;
    const QString csv = lo.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(wbtest::convert({path}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                csv, lo.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    const QList<QStringList> rows =
        wbtest::parseCsv(wbtest::readAll(csv + QStringLiteral("/za_datum_placanja_10-05-2024_1_20240511-PPP-PD.csv")));
    // The indexes below reach rows[16], which must exist before it is read.
    ASSERT_GE(rows.size(), 17);
    // The list counts from 0: rows[3] is row 4 of the sheet, and its first six fields are columns
    // A to F.
    EXPECT_EQ(rows[3].mid(0, 6), (QStringList{"1", "", "2024-04", "K", "", "2024-05-10"}));
    EXPECT_EQ(rows[8].value(7), QStringLiteral("012345678"));
    EXPECT_EQ(rows[10].value(14), QStringLiteral("070106"));
    // Row 17 from column B to M. The person's number and the municipality keep their leading zeros
    // as texts, while the amounts come with a decimal comma and two decimals, an unset one as
    // 0,00.
    EXPECT_EQ(rows[16].mid(1, 12), (QStringList{"1", "0101990715011", "", "Anić", "Ime", "070106", "101101000", "30",
                                                "0", "0", "98765,43", "0,00"}));
}
