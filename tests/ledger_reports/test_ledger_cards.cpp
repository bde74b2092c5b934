// The card of one account with the financing filters and "bez analitika", all cards of a
// period (KartKum), and the year's ledger export and journal workbooks, over the fixture
// year and read back against the hand figures.
#include "Fixture.h"

#include <QDir>
#include <QRegularExpression>
#include "platform/core/Locale.h"
#include "ledger/IzvFinF.h"
#include "ledger/KartKum.h"
#include "ledger/LedgerExport.h"
#include "platform/workbook/Workbook.h"

using namespace ledger;
using ledgertest::allLines;
using ledgertest::lineStarting;
using ledgertest::Year;

namespace {

// The year plus a voucher whose line on 241111 carries an analytic, and a firm database
// with the list of ledger document kinds.
class Cards : public Year {
protected:
    // The base SetUp has to run first, because header, line and godina work on the fixture year it
    // prepares. Voucher 6 is then added on top of its vouchers, and every figure expected in this
    // file counts it. A failed ASSERT in here also keeps the test body from running, so no test
    // starts with a half-built firm database.
    void SetUp() override
    {
        Year::SetUp();
        header(6, "2024-05-10", 0);
        // Written as SQL because this line needs the analytic columns, the kind of line and the
        // classification, which the line() calls here do not pass. On 241111 it is the only line
        // that "bez analitika" drops and the only one with classification 4111, so both filters
        // can be told apart by this amount of 40.
        godina->exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Sifra_izvora_finan, "
                                    "Sifra_podekonomske_klas, SifVrstaAnalitike, SifProj, \"Vrsta stavke\", Opis) "
                                    "values (6, '241111', 40, 0, '01', '4111', '006X3', 'P1', 'Ostale analitike', 'Nalog 6')"));
        // The same 40 in credit balances the voucher, so it raises the debit and credit totals of
        // a period equally.
        line(6, "791111", 0, 40.00, "01");
        ASSERT_TRUE(firmDir.isValid());
        firma = std::make_unique<db::Database>(QStringLiteral("Firma"), db::DatabaseKind::Firma, &session);
        firma->setFolder(firmDir.path());
        // Has to precede connect. The one table these tests need from the firm database is created
        // by hand just below.
        firma->setApplySchemaOnConnect(false);
        ASSERT_TRUE(firma->connect(db::OpenMode::Create));
        firma->exec(QStringLiteral("create table Sifrarnici (Sifrarnik varchar(50), Sifra varchar(20), Naziv varchar(200))"));
        // The code NAL is stored under two lists on purpose. A lookup by Sifra alone could find
        // the name from 'Valute', or find two rows and repeat the voucher; the expected "NAL Nalog
        // za knjizenje" holds only if Sifrarnik is part of the condition.
        firma->exec(QStringLiteral("insert into Sifrarnici values ('Dokument glavna knjige', 'NAL', 'Nalog za knjizenje'), "
                                   "('Valute', 'NAL', 'not a ledger kind')"));
    }
    // Declared before firma because members are destroyed in reverse order: the database object
    // goes first, and only then is the directory that holds its file removed.
    QTemporaryDir firmDir;
    std::unique_ptr<db::Database> firma;
};

} // namespace

// The filter acts in KarGlKnji only. The report receives the lines already chosen and adds them
// up, so a wrong total with right amounts points to the report, and wrong amounts point to the
// query.
TEST_F(Cards, TheCardsFiltersAreBoundAndItsTotalsAreThoseOfItsLines)
{
    // The inner braces hold source, sub-source and classification, where an empty text sets no
    // condition, and the flag after them is "bez analitika". The amounts are debit minus credit,
    // so credits are negative.
    struct Case { const char* name; CardFilter filter; QStringList amounts; const char* total; };
    // Unfiltered, the debits 500,25 + 40,00 + 300,00 give 840,25, the credits 200,10 + 50,05 give
    // 250,15, and the balance is 590,10. Source 01 keeps 40,00 + 300,00 against 200,10, which
    // leaves 139,90; without the analytic line it is 99,90. The lines come by date, so the 40,00
    // of voucher 6 stands before the two of 30 June. Conditions are joined by "and": source 01
    // with sub-source 02 finds nothing on this account.
    const Case cases[] = {
        {"no filter", {}, {"500,25", "-200,10", "40,00", "-50,05", "300,00"}, "Ukupno: | 840,25 | 250,15 | 590,10"},
        {"source 01", {{"01", "", ""}, false}, {"-200,10", "40,00", "300,00"}, "Ukupno: | 340,00 | 200,10 | 139,90"},
        {"source 01 bez analitika", {{"01", "", ""}, true}, {"-200,10", "300,00"}, "Ukupno: | 300,00 | 200,10 | 99,90"},
        {"classification", {{"", "", "4111"}, false}, {"40,00"}, "Ukupno: | 40,00 | 0,00 | 40,00"},
        {"a quote in the code", {{"0'1", "", ""}, false}, {}, "Ukupno: | 0,00 | 0,00 | 0,00"},
        {"sub-source nobody has", {{"01", "02", ""}, false}, {}, "Ukupno: | 0,00 | 0,00 | 0,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last day counts here, so 30 June brings in vouchers 3 and 4. The options below carry
        // 1 July, the day after.
        const QList<CardLine> lines = KarGlKnji(*godina, "241111", QDate(2024, 1, 1), QDate(2024, 6, 30), {}, c.filter);
        QStringList amounts;
        for (const CardLine& l : lines)
            amounts << core::formatMoney(l.dug - l.potrazivanje);
        EXPECT_EQ(amounts, c.amounts);
        CardOptions o;
        o.from = QDate(2024, 1, 1);
        o.to = QDate(2024, 7, 1);
        LedgerReport lr = KarGlKnjigeReport({Card{"241111", "241111 Dobavljaci u zemlji", lines}}, {}, o);
        EXPECT_EQ(lineStarting(allLines(lr.layOut()), "Ukupno:"), QString::fromUtf8(c.total));
    }
}

// The card has no lines, which shows that the period row is printed regardless of them. The report
// takes filterText as it is given and places it after the two dates; it is up to the caller to
// make it agree with the filter used in the query.
TEST_F(Cards, TheCardPrintsTheFiltersItWasChosenBy)
{
    CardOptions o;
    o.from = QDate(2024, 1, 1);
    o.to = QDate(2024, 7, 1);
    o.filterText = QStringLiteral("za izvor finansiranja 01, podekonomsu klasifikaciju 4111");
    LedgerReport lr = KarGlKnjigeReport({Card{"241111", "241111 Dobavljaci u zemlji", {}}}, {}, o);
    const QString od = lineStarting(allLines(lr.layOut()), "od datuma:");
    EXPECT_EQ(od, QStringLiteral("od datuma: | 01.01.2024 | do: | 01.07.2024 | za izvor finansiranja 01, "
                                 "podekonomsu klasifikaciju 4111"));
}

TEST_F(Cards, AllCardsOfAPeriodRunTheBalancePerAccountAndTotalEveryLine)
{
    // Up to 1 July excluded: vouchers 1 to 4 and 6; voucher 5 (31.12.) is out.
    KartKumOptions o;
    o.title = QStringLiteral("Sve kartice glavne knjige koje su imale promene");
    o.from = QDate(2024, 1, 1);
    o.to = QDate(2024, 7, 1);
    KartKumLayout kl = KartKumReport(KartKumAccounts(*godina, o.from, o.to, false), {}, o);
    const QStringList lines = allLines(kl.layOut());
    // Picks the account headers: digits alone, or digits, a blank and a name. Voucher rows such as
    // "1-1-NAL" have a dash after the digits and do not match, while a bare "599999" would, and
    // would then break the list below.
    const QStringList groups = lines.filter(QRegularExpression(QStringLiteral("^\\d+( .*)?$")));
    // Accounts are ordered as text, so 4111111 follows 411111 and precedes 791111; as numbers it
    // would be last.
    EXPECT_EQ(groups, (QStringList{"121111 Materijal", "241111 Dobavljaci u zemlji", "241112 Dobavljaci u inostranstvu",
                                   "411111 Plate po osnovu cene rada", "4111111 Plate - izvor 04",
                                   "791111 Prihodi iz budzeta - tekuci"}));
    // 599999 is missing from the chart: its header has no code-and-name text, its sum names the code.
    EXPECT_EQ(lineStarting(lines, "Suma: Ekonomska klasifikacija <599999>"),
              QStringLiteral("Suma: Ekonomska klasifikacija <599999> : | 10,00 | 0,00"));
    EXPECT_FALSE(lines.contains(QStringLiteral("599999")));
    EXPECT_EQ(lineStarting(lines, "Šifra naloga:"),
              QStringLiteral("Šifra naloga: | Datum: | Opis | Duguje: | Potražuje: | Saldo:"));
    // 241111: its own running balance, from zero.
    const int at = int(lines.indexOf(QStringLiteral("241111 Dobavljaci u zemlji")));
    // indexOf gives -1 when the header is not found, and mid would then quietly compare the first
    // lines of the report. The test stops here instead.
    ASSERT_GT(at, 0);
    // The balance runs by date, not by voucher number: 500,25 - 200,10 = 300,15, then + 40,00 of
    // voucher 6 = 340,15, - 50,05 = 290,10 and + 300,00 = 590,10. Within 30 June voucher 3 comes
    // before voucher 4. The sum row has no balance.
    EXPECT_EQ(lines.mid(at + 1, 6), (QStringList{
        "1-1-NAL | 01.01.2024 | Nalog 1 | 500,25 | 0,00 | 500,25",
        "2-2-NAL | 15.03.2024 | Nalog 2 | 0,00 | 200,10 | 300,15",
        "6-6-NAL | 10.05.2024 | Nalog 6 | 40,00 | 0,00 | 340,15",
        "3-3-NAL | 30.06.2024 | Nalog 3 | 0,00 | 50,05 | 290,10",
        "4-4-NAL | 30.06.2024 | Nalog 4 | 300,00 | 0,00 | 590,10",
        "Suma: Ekonomska klasifikacija <241111> : | 840,25 | 250,15"}));
    // A line of 0 debit and 0 credit is printed on no card, as in the trial balances.
    EXPECT_EQ(lineStarting(lines, "Suma: Ekonomska klasifikacija <411111>"),
              QStringLiteral("Suma: Ekonomska klasifikacija <411111> : | 200,10 | 0,00"));
    // Voucher 2 has a zero line on 411111. The searched text includes both zero amounts, so the
    // voucher's two real lines, with 200,10 on one side, cannot match it.
    EXPECT_TRUE(lineStarting(lines, "2-2-NAL | 15.03.2024 | Nalog 2 | 0,00 | 0,00").isEmpty());
    // Debit 2.060,40 + 40,00; credit 2.050,40 + 40,00.
    EXPECT_EQ(lineStarting(lines, "Ukupno:"), QStringLiteral("Ukupno: | 2.100,40 | 2.090,40"));
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("31.12.2024")));

    // The end day is excluded: ending on 30 June leaves vouchers 3 and 4 out.
    KartKumLayout june = KartKumReport(KartKumAccounts(*godina, o.from, QDate(2024, 6, 30), false), {}, o);
    // The options still say 1 July, yet vouchers 3 and 4 are gone: the lines are settled by the
    // dates given to KartKumAccounts. What stays is 1.000,00 + 500,25 + 200,10 + 40,00 = 1.740,35
    // in debit and 1.500,25 + 200,10 + 40,00 = 1.740,35 in credit.
    const QStringList j = allLines(june.layOut());
    EXPECT_EQ(lineStarting(j, "Ukupno:"), QStringLiteral("Ukupno: | 1.740,35 | 1.740,35"));
    // The only line on 599999 is in voucher 4, so its whole group disappears with it. That line of
    // 10,00 also made the difference between the two totals above.
    EXPECT_TRUE(lineStarting(j, "Suma: Ekonomska klasifikacija <599999>").isEmpty());
}

// A period without any accounts must still give one page with the totals row, not an empty
// document.
TEST_F(Cards, AllCardsOfAnEmptyPeriodPrintOnlyZeroTotals)
{
    KartKumOptions o;
    o.from = QDate(2025, 1, 1);
    o.to = QDate(2025, 2, 1);
    KartKumLayout kl = KartKumReport(KartKumAccounts(*godina, o.from, o.to, true), {}, o);
    const report::Document doc = kl.layOut();
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(lineStarting(allLines(doc), "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 0,00"));
    // A second laying out (printing from the preview) starts from zero again.
    EXPECT_EQ(lineStarting(allLines(kl.layOut()), "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 0,00"));
}

namespace {

// Rows and columns count from 1. The cells are read as displayed, so amounts and dates are
// compared in their printed form and an empty cell gives an empty text.
QStringList rowText(const workbook::Sheet& s, int row, int cols)
{
    QStringList out;
    for (int c = 1; c <= cols; ++c)
        out << s.displayText(row, c);
    return out;
}

// The workbook as LibreOffice reads it: its first sheet as CSV rows.
QList<QStringList> throughLibreOffice(workbook::Workbook& wb, const QString& name, QString* error)
{
    // The workbook, the csv output and the profile all lie in this directory, which is deleted on
    // return. The rows are therefore parsed into memory before the function ends.
    QTemporaryDir lo(QDir::tempPath() + QStringLiteral("/kartice-XXXXXX"));
    const QString file = lo.filePath(name + QStringLiteral(".xlsx"));
    wb.save(file);
    const QString out = lo.filePath(QStringLiteral("csv"));
    if (!wbtest::convert({file}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                         out, lo.filePath(QStringLiteral("profile")), error))
        return {};
    QDir d(out);
    const QStringList files = d.entryList({QStringLiteral("*.csv")});
    // No csv file gives an empty list without setting the error here, so a caller that checks only
    // the error can still receive no rows.
    return files.isEmpty() ? QList<QStringList>() : wbtest::parseCsv(wbtest::readAll(d.filePath(files.first())));
}

} // namespace

TEST_F(Cards, TheLedgerExportHoldsEveryVoucherOfTheYearInBlocks)
{
    // A voucher of a kind the firm's list does not hold is left out, as are the lines on
    // accounts outside the chart (599999, 4111112).
    godina->exec(QStringLiteral("insert into finglava (Record, Datum, \"Broj knjizenja\", Broj, \"Sifra dokumenta\") "
                                "values (7, '2024-02-01', 7, 7, 'XYZ')"));
    // Account 121111 is in the chart, so only the unknown kind XYZ can be the reason why voucher 7
    // is left out.
    line(7, "121111", 5, 0);
    workbook::Workbook wb = LedgerExportWorkbook(*godina, *firma);
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.name(), QStringLiteral("Izvoz glavne knjige"));
    const QList<QStringList> voucher1 = {
        {"Broj knjiženja", "Datum knjiženja", "Broj promene", "Promena", ""},
        {"1", "01.01.2024", "1", "NAL Nalog za knjizenje", ""},
        {"", "", "", "", ""},
        {"", "Konto", "Potražuje", "Duguje", "Opis"},
        {"", "121111 : Materijal", "0,00", "1.000,00", "Nalog 1"},
        {"", "241111 : Dobavljaci u zemlji", "0,00", "500,25", "Nalog 1"},
        {"", "241112 : Dobavljaci u inostranstvu", "1.500,25", "0,00", "Nalog 1"},
        {"", "", "", "", ""},
        {"Broj knjiženja", "Datum knjiženja", "Broj promene", "Promena", ""},
        {"2", "15.03.2024", "2", "NAL Nalog za knjizenje", ""},
    };
    // A voucher takes four rows before its lines: headings, values, a blank and the line headings.
    // A blank row separates it from the next, so voucher 1 with three lines fills rows 1 to 7 and
    // voucher 2 starts at row 9. Credit stands before debit.
    for (int r = 0; r < voucher1.size(); ++r)
        EXPECT_EQ(rowText(s, r + 1, 5), voucher1[r]) << "row " << r + 1;
    // Voucher 4 (rows 24..30) without its line on 599999; voucher 6 ends at row 43.
    EXPECT_EQ(rowText(s, 25, 4), (QStringList{"4", "30.06.2024", "4", "NAL Nalog za knjizenje"}));
    EXPECT_EQ(rowText(s, 28, 4), (QStringList{"", "241111 : Dobavljaci u zemlji", "0,00", "300,00"}));
    EXPECT_EQ(rowText(s, 29, 4), (QStringList{"", "791111 : Prihodi iz budzeta - tekuci", "300,00", "0,00"}));
    EXPECT_EQ(rowText(s, 30, 5), (QStringList{"", "", "", "", ""}));
    EXPECT_EQ(rowText(s, 39, 1), (QStringList{"6"}));
    EXPECT_EQ(rowText(s, 43, 3), (QStringList{"", "791111 : Prihodi iz budzeta - tekuci", "40,00"}));
    // Vouchers follow their numbers, so voucher 6 of May comes after voucher 5 of December: rows
    // 38 to 41 are its head and 42 and 43 its lines. No separator row follows the last voucher.
    EXPECT_EQ(s.lastRow(), 43);
    EXPECT_FALSE(s.displayText(1, 1).isEmpty());
    for (int r = 1; r <= 44; ++r)
        EXPECT_NE(s.displayText(r, 1), QStringLiteral("7")) << r;
    EXPECT_DOUBLE_EQ(s.columnWidth(5), 100);

    // Placed after the checks in memory, so those run on every machine; the skip ends the test at
    // this point.
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString error;
    const QList<QStringList> rows = throughLibreOffice(wb, QStringLiteral("Izvoz"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GE(rows.size(), 43);
    EXPECT_EQ(wbtest::csvCell(rows, 2, 2), QStringLiteral("01.01.2024"));
    EXPECT_EQ(wbtest::csvCell(rows, 5, 4), QStringLiteral("1.000,00"));
    EXPECT_EQ(wbtest::csvCell(rows, 7, 3), QStringLiteral("1.500,25"));
    EXPECT_EQ(wbtest::csvCell(rows, 43, 2), QStringLiteral("791111 : Prihodi iz budzeta - tekuci"));
}

TEST_F(Cards, TheJournalHoldsTheChosenLinesWithTheirCodesAsText)
{
    // The account needs a chart entry, since lines on accounts outside the chart are not listed.
    // Its leading zero would be lost if the code were written as a number.
    godina->exec(QStringLiteral("insert into Konta (Konto, Naziv, \"Tip konta\") values ('011111', 'Zemljiste', 'analiticki')"));
    godina->exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Sifra_izvora_finan, "
                                "Sifra_podizvora_finan, Sifra_podekonomske_klas, Opis) "
                                "values (6, '011111', 12.5, 0, '01', '02', '0111', 'Zemljiste')"));
    // With the flag true and an empty code all accounts are listed; with false only the named one.
    // The inner braces are source, sub-source and classification, as on the card.
    struct Case { const char* name; JournalFilter filter; QStringList accounts; };
    // Lines come voucher by voucher. Voucher 2 gives 411111 twice because its zero line is kept
    // here, unlike on the cards, and voucher 4 appears without 599999.
    const Case cases[] = {
        {"all accounts", {}, {"121111", "241111", "241112", "411111", "241111", "411111", "4111111", "241111",
                              "241111", "791111", "121111", "241112", "241111", "791111", "011111"}},
        {"one account", {false, "241111", {}}, {"241111", "241111", "241111", "241111", "241111"}},
        {"one account, source 01", {false, "241111", {"01", "", ""}}, {"241111", "241111", "241111"}},
        {"all accounts, sub-source and classification", {true, "", {"", "02", "0111"}}, {"011111"}},
        {"a quote in the account", {false, "24'1111", {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        workbook::Workbook wb = JournalWorkbook(*godina, *firma, c.filter);
        const workbook::Sheet& s = wb.sheet(1);
        EXPECT_EQ(s.name(), QStringLiteral("Dnevnik glavne knjige"));
        EXPECT_EQ(rowText(s, 1, 12), (QStringList{"Broj knjiženja", "Datum knjiženja", "Broj promene", "Promena", "Konto",
                                                  "Naziv konta", "Potražuje", "Duguje", "Opis", "Izvor finsnsiranja",
                                                  "Podizvor finansiranja", "Podekonomska klasifikacija"}));
        EXPECT_EQ(rowText(s, 2, 12), QStringList(12, QString()));
        QStringList accounts;
        // Lines begin at row 3, under the headings and an empty row. The first row without an
        // account ends the list, so a filter that finds nothing gives an empty list at once.
        for (int r = 3; !s.displayText(r, 5).isEmpty(); ++r)
            accounts << s.displayText(r, 5);
        EXPECT_EQ(accounts, c.accounts);
    }
    workbook::Workbook wb = JournalWorkbook(*godina, *firma, {true, "", {"", "02", ""}});
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(rowText(s, 3, 12), (QStringList{"6", "10.05.2024", "6", "NAL Nalog za knjizenje", "011111", "Zemljiste",
                                              "0,00", "12,50", "Zemljiste", "01", "02", "0111"}));
    // The amount is a number with a money format, while the codes beside it stay text.
    EXPECT_EQ(s.kind(3, 8), workbook::CellKind::Currency);
    EXPECT_DOUBLE_EQ(s.columnWidth(9), 100);

    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString error;
    const QList<QStringList> rows = throughLibreOffice(wb, QStringLiteral("Dnevnik"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(wbtest::csvCell(rows, 1, 10), QStringLiteral("Izvor finsnsiranja"));
    EXPECT_EQ(wbtest::csvCell(rows, 3, 5), QStringLiteral("011111"));    // the leading zero stays
    EXPECT_EQ(wbtest::csvCell(rows, 3, 8), QStringLiteral("12,50"));
    EXPECT_EQ(wbtest::csvCell(rows, 3, 12), QStringLiteral("0111"));
}

TEST_F(Cards, WhatOneSheetCannotHoldGoesOnOnTheNextWithoutSplittingAVoucher)
{
    // 16 rows a sheet: vouchers 1 and 2 (rows 1..15), 3 and 4, then 5 and 6.
    workbook::Workbook wb = LedgerExportWorkbook(*godina, *firma, {}, 16);
    ASSERT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.sheet(2).name(), QStringLiteral("Izvoz glavne knjige (2)"));
    EXPECT_EQ(wb.sheet(1).lastRow(), 15);
    for (int sheet : {2, 3}) {
        EXPECT_EQ(wb.sheet(sheet).displayText(1, 1), QStringLiteral("Broj knjiženja"));
        EXPECT_DOUBLE_EQ(wb.sheet(sheet).columnWidth(5), 100);
    }
    // Sheet 2 holds voucher 3 in rows 1 to 6 and voucher 4 in rows 8 to 13. Voucher 5 would need
    // rows 15 to 20, beyond the 16 allowed, so it opens sheet 3, with no blank row above it.
    EXPECT_EQ(wb.sheet(2).displayText(2, 1), QStringLiteral("3"));
    EXPECT_EQ(wb.sheet(3).displayText(2, 1), QStringLiteral("5"));
    EXPECT_EQ(wb.sheet(3).displayText(9, 1), QStringLiteral("6"));
    EXPECT_EQ(wb.sheet(3).lastRow(), 13);

    // The journal: 14 lines, four a sheet under the heading row.
    workbook::Workbook j = JournalWorkbook(*godina, *firma, {}, {}, 6);
    ASSERT_EQ(j.sheetCount(), 4);
    int lines = 0;
    for (int sheet = 1; sheet <= 4; ++sheet) {
        const workbook::Sheet& s = j.sheet(sheet);
        EXPECT_EQ(s.displayText(1, 10), QStringLiteral("Izvor finsnsiranja"));
        EXPECT_EQ(s.displayText(2, 1), QString());
        // The heading row and the empty row under it repeat on each sheet and are not lines.
        lines += s.lastRow() - 2;
    }
    EXPECT_EQ(lines, 14);
    EXPECT_EQ(j.sheet(4).name(), QStringLiteral("Dnevnik glavne knjige (4)"));
    // The journal fills its sheets line by line: 4 + 4 + 4 + 2. The last sheet thus has only the
    // two lines of voucher 6, in rows 3 and 4. Were vouchers kept whole as in the export, voucher
    // 5 would start this sheet and row 4 would show 241112.
    EXPECT_EQ(j.sheet(4).displayText(4, 5), QStringLiteral("791111"));
}
