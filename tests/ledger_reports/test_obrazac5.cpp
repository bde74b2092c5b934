// The budget execution statement: amounts in thousands, columns by financing
// source, the template's rows read as the form expects, a copy filled.
#include "Fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include "ledger/Obrazac5.h"
#include "platform/core/Paths.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "tests/workbook/Support.h"

using namespace ledger;
using core::Currency;
using ledgertest::m;

namespace {

// Hashes the whole content, so a test can tell whether a workbook was written to whatever its
// timestamps say. The helper returns a value, so the open is checked with EXPECT; an ASSERT needs
// a function returning void.
QByteArray digest(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Obr5Iznos takes debit minus credit for classes 4, 5 and 6 and credit minus debit for the rest,
// divides by 1000 and rounds to whole thousands. On 4111, 12.345.678 less 2.345.678 leaves
// 10.000.000, so 10000. An exact half goes to the even neighbour: 1,5 and 2,5 both give 2, while
// 3,5 gives 4.
TEST(Obrazac5, AmountsInThousandsBySignOfTheClassHalvesToEven)
{
    // The amounts are written as decimal texts, not as doubles. 499,9999 and 500,0001 lie just
    // either side of the half and must give 0 and 1.
    struct Case { const char* konto; const char *dug, *pot; qint64 thousands; };
    const Case cases[] = {
        {"4111", "12345678", "2345678", 10000},
        {"7911", "0", "1500", 2},
        {"7911", "0", "2500", 2},
        {"7911", "0", "3500", 4},
        {"7911", "0", "499,9999", 0},
        {"7911", "0", "500,0001", 1},
        {"7911", "2500", "0", -2},   // receipts with a debit surplus: negative
        {"6211", "0", "3500", -4},   // expenditure with a credit surplus
        {"5111", "1500", "0", 2},
        {"8111", "0", "1499", 1},    // any class but 4, 5, 6 is a receipt
        {"A111", "0", "2000", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Obr5Iznos(QString::fromLatin1(c.konto), m(c.dug), m(c.pot)), Currency::fromUnits(c.thousands))
            << c.konto << " " << c.dug << " " << c.pot;
    // Without an account there is no class to choose the sign by, so the result is zero although
    // 5000 was posted.
    EXPECT_EQ(Obr5Iznos(QString(), m("5000"), Currency()), Currency());
}

// The numbers are sheet columns counted from 1, so 6 to 11 are F to K. Source 01 is split by its
// sub-source: 02, 03 and 04 go to 7, 8 and 9, 05 goes to 11, and the other codes tried, an empty
// one included, stay in 6. Sources 05 to 08 share column 10, and 04, 09 or a missing source fall
// into 11.
TEST(Obrazac5, ColumnsBySourceAndSubSource)
{
    struct Case { const char *izvor, *podizvor; int column; };
    const Case cases[] = {
        {"01", "", 6}, {"01", "01", 6}, {"01", "92", 6}, {"01", "97", 6}, {"01", "02", 7}, {"01", "03", 8},
        {"01", "04", 9}, {"01", "05", 11}, {"05", "", 10}, {"06", "01", 10}, {"07", "99", 10}, {"08", "", 10},
        {"04", "", 11}, {"", "", 11}, {"09", "01", 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Obr5Column(QString::fromLatin1(c.izvor), QString::fromLatin1(c.podizvor)), c.column)
            << c.izvor << "/" << c.podizvor;
}

// Adds two entries to the base year and builds a small template holding the cases the row reader
// must tell apart. The base year's own lines on 4111 and 7911 round to 0 here but still form
// groups of their own.
class Statement5 : public ledgertest::Year {
protected:
    void SetUp() override
    {
        // Has to run first: the database and the temporary folder used below come from the base
        // class.
        Year::SetUp();
        // Lines are booked on six digits and the statement groups by the first four, so the
        // four-digit accounts go into the chart. 4112 gets no postings, because 411112 belongs to
        // 4111.
        for (const char* k : {"1211", "4111", "4112", "7911"})
            godina->exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\") values (:k, 'x', 'sinteticki')"),
                         {{"k", QString::fromLatin1(k)}});
        header(6, "2024-02-01", 0);
        lineIn(6, "411111", 12345678, 0, "01", "02");
        lineIn(6, "411112", 0, 2345678, "01", "02");
        // The three receipts have different sources, so they are rounded apart: 1500, 2500 and
        // 3500 become 2, 2 and 4.
        lineIn(6, "791112", 0, 1500, "06", "01");
        lineIn(6, "791113", 0, 2500, "01", "05");
        lineIn(6, "791114", 0, 3500, "07", "");
        lineIn(6, "121111", 5000000, 0, "01", "");   // class 1: never in the statement
        header(7, "2025-01-01", 0);                   // after the period
        lineIn(7, "791112", 0, 9000, "06", "01");
        templates = dir.filePath(QStringLiteral("Obrasci"));
        output = dir.filePath(QStringLiteral("Izlaz"));
        QDir().mkpath(templates);
        workbook::Workbook wb;
        // Sheets are counted from 1. This one holds the rows by account; the sheet added below
        // becomes number 2, the cover.
        workbook::Sheet& t = wb.sheet(1);
        t.setText(1, 2, QStringLiteral("Konto"));
        t.setText(3, 2, QStringLiteral("'4111"));                 // an apostrophe prefix
        t.setText(5, 2, QStringLiteral("7911 Prihodi iz budzeta"));   // more than four characters
        t.setText(7, 2, QStringLiteral("1211"));
        t.setText(7, 6, QStringLiteral("ostaje"));
        t.setText(10, 2, QStringLiteral("4112"));                 // no lines in the period
        t.setNumber(10, 6, 77);
        // The empty rows 2, 4 and 6 do not end the reading, because a gap counts as the end only
        // past row 400. Row 402 is such a gap.
        t.setText(401, 2, QStringLiteral("7911"));                // beyond row 400, before the first gap
        t.setText(403, 2, QStringLiteral("4111"));                // after the gap: not read
        t.setNumber(403, 6, 5);
        wb.addSheet(QStringLiteral("Naslovna"));
        wb.save(core::joinPath(templates, Obrazac5TemplateName()));
    }
    // An empty sub-source is stored as NULL, and Obr5 gives it back as an empty text, as in
    // 7911/07/.
    void lineIn(int recGla, const char* konto, double dug, double pot, const char* izvor, const char* podizvor)
    {
        godina->exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, "
                                    "Sifra_izvora_finan, Sifra_podizvora_finan) values (:g, :k, :d, :p, :i, :s)"),
                     {{"g", recGla}, {"k", QString::fromLatin1(konto)}, {"d", dug}, {"p", pot},
                      {"i", QString::fromLatin1(izvor)},
                      {"s", *podizvor ? QVariant(QString::fromLatin1(podizvor)) : QVariant()}});
    }
    QString templates, output;
};

// The groups come sorted by account, source and sub-source. The two lines on 4111 with 01/02 are
// netted before rounding, which gives 10000. Groups that round to 0 are listed as well, and the
// export's progress total of 8 counts them.
TEST_F(Statement5, QueryGroupsFourDigitAccountsOfClassesFourToNineBySource)
{
    const auto rows = Obr5(*godina, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QStringList got;
    for (const auto& r : rows)
        got << r.konto + u'/' + r.izvor + u'/' + r.podizvor + u'=' + QString::number(r.iznos.toDouble());
    // 4111: 200,10 on 01; 50,05 on 04; 20,00 without a source; 10.000.000 on 01/02.
    EXPECT_EQ(got, (QStringList{"4111//=0", "4111/01/=0", "4111/01/02=10000", "4111/04/=0", "7911/01/=0",
                                "7911/01/05=2", "7911/06/01=2", "7911/07/=4"}));
    // Both ends of the period are included.
    EXPECT_EQ(Obr5(*godina, QDate(2024, 2, 1), QDate(2024, 2, 1)).size(), 4);
    // The one-day period above finds the four groups of entry 6, whose line on 1211 forms none.
    // This range starts a day later and finds nothing.
    EXPECT_TRUE(Obr5(*godina, QDate(2024, 2, 2), QDate(2024, 3, 14)).isEmpty());
}

// Exports once with a progress callback and reads the saved file back. Groups that share a column
// are added after rounding: column J of 7911 gets 2 from source 06 and 4 from 07, so 6, although
// 1500 and 3500 together would round to 5.
TEST_F(Statement5, FillsACopyOfTheTemplateColumnsFToK)
{
    const QString tpl = core::joinPath(templates, Obrazac5TemplateName());
    const QByteArray before = digest(tpl);
    Obrazac5Firm firm{QStringLiteral("Dom zdravlja Sever"), QStringLiteral("Beograd"), QStringLiteral("07012345"),
                      QStringLiteral("100123456"), QStringLiteral("840-123456-78")};
    // Starts at -1, so the 0 expected later must come from a call.
    int last = -1, steps = 0;
    const auto res = ExportObrazac5Excel(*godina, QDate(2024, 1, 1), QDate(2024, 12, 31), firm, templates, output,
                                         [&](int done, int total) { last = done; ++steps; EXPECT_EQ(total, 8); });
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    EXPECT_EQ(last, 0);          // back to zero at the end
    // The callback runs once for each group written to a row, and both accounts have four groups:
    // 4 + 4 + 4 and the closing call make 13, while the total passed in stays 8.
    EXPECT_EQ(steps, 8 + 4 + 1); // 4111 and 7911 at rows 3 and 5, 7911 again at row 401, the reset
    EXPECT_EQ(digest(tpl), before);   // the shipped template is never written
    EXPECT_TRUE(res.path.startsWith(output));

    workbook::Workbook wb = workbook::Workbook::open(res.path);
    const workbook::Sheet& t = wb.sheet(1);
    // Joins columns F to K as they are displayed. The template left these cells empty, so the
    // zeros in the expected texts show that the export also fills the columns without an amount.
    auto row = [&](int n) {
        QStringList v;
        for (int c = 6; c <= 11; ++c)
            v << t.displayText(n, c);
        return v.join(u' ');
    };
    EXPECT_EQ(row(3), QStringLiteral("0 10000 0 0 0 0"));
    EXPECT_EQ(row(5), QStringLiteral("0 0 0 0 6 2"));
    EXPECT_EQ(row(401), row(5));
    EXPECT_EQ(t.displayText(7, 6), QStringLiteral("ostaje"));   // class 1: untouched
    EXPECT_EQ(t.displayText(10, 6), QStringLiteral("77"));      // no lines: the template's own value
    EXPECT_EQ(t.displayText(403, 6), QStringLiteral("5"));      // after the first gap beyond 400
    const workbook::Sheet& cover = wb.sheet(2);
    EXPECT_EQ(cover.displayText(QStringView(u"Q11")), firm.naziv);
    EXPECT_EQ(cover.displayText(QStringView(u"F15")), firm.mesto);
    EXPECT_EQ(cover.displayText(QStringView(u"Z15")), firm.maticniBroj);
    EXPECT_EQ(cover.displayText(QStringView(u"D17")), firm.pib);
    EXPECT_EQ(cover.displayText(QStringView(u"AA17")), firm.ziroRacun);
    EXPECT_EQ(cover.displayText(QStringView(u"R25")), QStringLiteral("01.01.2024"));
    EXPECT_EQ(cover.displayText(QStringView(u"Z25")), QStringLiteral("31.12.2024"));

    // A second statement replaces nothing.
    const auto again = ExportObrazac5Excel(*godina, QDate(2024, 1, 1), QDate(2024, 12, 31), firm, templates, output);
    ASSERT_TRUE(again.ok);
    EXPECT_NE(again.path, res.path);
}

// The template is looked for before anything is created. The failure comes back as a message in
// the result, not as an exception, and the output folder is not made.
TEST_F(Statement5, AMissingTemplateSaysSo)
{
    QFile::remove(core::joinPath(templates, Obrazac5TemplateName()));
    const auto res = ExportObrazac5Excel(*godina, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, templates, output);
    EXPECT_FALSE(res.ok);
    EXPECT_TRUE(res.message.startsWith(QStringLiteral("Ne postoji šablon obrasca br. 5")));
    EXPECT_FALSE(QDir(output).exists());
}

// Reads the result with a program other than the workbook code that wrote it, so a mistake shared
// by that code's writer and reader would show. Without LibreOffice the test is skipped, not
// failed.
TEST_F(Statement5, TheFilledWorkbookOpensInTheSpreadsheetProgram)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const auto res = ExportObrazac5Excel(*godina, QDate(2024, 1, 1), QDate(2024, 12, 31), {}, templates, output);
    ASSERT_TRUE(res.ok);
    // LibreOffice wants a profile path without blanks (the test folder's name has them).
    QTemporaryDir lo(QDir::tempPath() + QStringLiteral("/obrazac5-XXXXXX"));
    ASSERT_TRUE(lo.isValid());
    QString error;
    const QString out = lo.filePath(QStringLiteral("csv"));
    // The last filter option, -1, writes each sheet to a file of its own, named after the workbook
    // and the sheet; hence the -Sheet1 in the name read below.
    ASSERT_TRUE(wbtest::convert({res.path}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                      out, lo.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    const QString table = wbtest::readAll(out + QStringLiteral("/Obrazac_br5-Sheet1.csv"));
    const auto rows = wbtest::parseCsv(table);
    // Rows and fields count from 0 here: rows[2] is sheet row 3, and mid(5, 6) takes F to K. The
    // size is asserted because rows[4] is read.
    ASSERT_GE(rows.size(), 5) << table.toStdString();
    EXPECT_EQ(rows[2].mid(5, 6), (QStringList{"0", "10000", "0", "0", "0", "0"}));
    EXPECT_EQ(rows[4].mid(5, 6), (QStringList{"0", "0", "0", "0", "6", "2"}));
}

TEST_F(Statement5, TheShippedTemplateTakesTheStatement)
{
    const QString shipped = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci");
    Obrazac5Firm firm;
    firm.naziv = QStringLiteral("Firma");
    const auto res = ExportObrazac5Excel(*godina, QDate(2024, 1, 1), QDate(2024, 12, 31), firm, shipped, output);
    ASSERT_TRUE(res.ok) << res.message.toStdString();
    workbook::Workbook wb = workbook::Workbook::open(res.path);
    const workbook::Sheet& t = wb.sheet(1);
    // The test does not assume on which row an account stands: it looks rows up by the text in
    // column B and keeps G, J and K. 4211 has no postings, so three blank cells join to two
    // blanks. This template's cell format shows 10000 as 10.000.
    QHash<QString, QString> byAccount;
    for (int n = 1; n <= 400; ++n)
        if (!t.displayText(n, 2).isEmpty())
            byAccount.insert(t.displayText(n, 2), t.displayText(n, 7) + u' ' + t.displayText(n, 10) + u' ' + t.displayText(n, 11));
    EXPECT_EQ(byAccount.value(QStringLiteral("4111")), QStringLiteral("10.000 0 0"));
    EXPECT_EQ(byAccount.value(QStringLiteral("7911")), QStringLiteral("0 6 2"));
    EXPECT_EQ(byAccount.value(QStringLiteral("4211")), QStringLiteral("  "));
    EXPECT_EQ(wb.sheet(2).displayText(QStringView(u"Q11")), QStringLiteral("Firma"));
}
