// The export by area on a small firm of hand values: the staff workbook with its
// twelve-month averages, the deductions, the journal sheets; a failure part-way
// that leaves the earlier file whole; the window opened from the menu.
#include <QLabel>
#include <QLineEdit>
#include "exchange/windows/EksportPodatakaF.h"
#include "platform/db/Errors.h"
#include "tests/exchange/ExchangeTest.h"
#include "tests/workbook/Support.h"

using exchange::Area;

namespace {

// Expected cells are written as strings whose form tells the cell's type: "t:" in front for text,
// "d:" and an ISO date for a date, a bare number for a number, an empty string for an empty cell.
// So t("0012") does not match a number 12, and a code that lost its text form fails the
// comparison.
QString t(const char* s) { return QStringLiteral("t:") + QString::fromUtf8(s); }

// A file that cannot be opened gives the same empty array as an empty file, so a caller has to
// check for content before comparing two results.
QByteArray bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Rows and columns count from zero here, and row 0 is the title row, so the first record is
// rows[1].
TEST_F(ExchangeTest, StaffWorkbookHoldsItsSheetsInOrderWithTextFormsAndWholeNumbers)
{
    exportArea(Area::Payroll);
    // QStringList compares by position, so a sheet moved elsewhere in the workbook fails here just
    // as a missing one does.
    EXPECT_EQ(sheetNames(QStringLiteral("kadrovsko.xls")),
              QStringList({"Stalno zaposleni", "Zaposleni ugovor", "Dvanaestomesecni prosek", "Opštine",
                           "Mesne zajednice", "Radne (organizacione) jedinice", "Vrste magacina", "Banke",
                           "Stručne spreme", "Radna mesta", "Status zaposlenja", "Zanimanja",
                           "Status osiguranika na PIO", "PPP-PD Vrste primaoca"}));
    EXPECT_TRUE(QFileInfo::exists(exported(QStringLiteral("kadrovsko.xls"))));

    const auto& staff = sheet(QStringLiteral("kadrovsko.xls"), QStringLiteral("Stalno zaposleni"));
    // The title row and five persons. The averages sheet below has one row fewer, because it
    // leaves the inactive person out. The ASSERT also guards the indexing that follows.
    ASSERT_EQ(staff.rows.size(), 6);   // the inactive one too
    EXPECT_EQ(staff.rows[0].size(), 44);
    EXPECT_EQ(staff.rows[0][39], t("Ukupni dodatak"));
    const QStringList& ana = staff.rows[1];
    EXPECT_EQ(ana[0], t("0012"));            // a code keeps its zeros
    EXPECT_EQ(ana[1], t("False"));
    EXPECT_EQ(ana[5], t("0101980710012"));
    EXPECT_EQ(ana[7], QStringLiteral("d:1980-01-05"));   // a short date into a General column
    EXPECT_EQ(ana[9], t("True"));
    EXPECT_EQ(ana[12], QString());           // an empty boolean, an empty cell
    EXPECT_EQ(ana[17], t("False"));
    EXPECT_EQ(ana[29], QStringLiteral("50000.5"));
    EXPECT_EQ(ana[38], QStringLiteral("10.5"));
    EXPECT_EQ(ana[39], QStringLiteral("11.75"));   // the total coefficient
    EXPECT_EQ(ana[43], t("beleška"));
    EXPECT_EQ(staff.rows[2][1], t("True"));
    // The flags use the same zero-based columns as the cells: 0 and 5 hold the code and the
    // 13-digit number, whose leading zeros only a text column keeps.
    EXPECT_TRUE(staff.textColumns[0] && staff.textColumns[5] && !staff.textColumns[2]);
    EXPECT_EQ(staff.widths[0], 30);
    EXPECT_EQ(staff.widths[3], 0);

    const auto contract = rowsOf(QStringLiteral("kadrovsko.xls"), QStringLiteral("Zaposleni ugovor"));
    ASSERT_EQ(contract.size(), 2);
    EXPECT_EQ(contract[1][0], t("0100"));

    // 7.5 hours show 8 and 6.5 show 6; the share is of the unrounded hours
    const auto places = rowsOf(QStringLiteral("kadrovsko.xls"), QStringLiteral("Radna mesta"));
    ASSERT_EQ(places.size(), 2);
    // 6.5 is the telling value: rounding halves up would give 7, while 7.5 becomes 8 by either
    // rule. The 2.5 below, which has to become 2 and not 3, tells them apart in the same way.
    EXPECT_EQ(places[1].mid(3, 3), QStringList({"8", "6", "8"}));
    EXPECT_EQ(places[1][11], QStringLiteral("2"));   // 2.5 beneficial years to the even 2
    EXPECT_EQ(places[1][12], QStringLiteral("95"));

    const auto units = rowsOf(QStringLiteral("kadrovsko.xls"), QStringLiteral("Radne (organizacione) jedinice"));
    EXPECT_EQ(units[1][4], QStringLiteral("12"));     // "PTT broj" is no text column
    EXPECT_EQ(units[1][6], t("0012"));
    // A fraction that goes into a text column is written with a decimal comma, unlike the number
    // cells, which compare with a point, as 10.5 does above.
    EXPECT_EQ(rowsOf(QStringLiteral("kadrovsko.xls"), QStringLiteral("Mesne zajednice"))[1][2], t("2,5"));
    const auto& towns = sheet(QStringLiteral("kadrovsko.xls"), QStringLiteral("Opštine"));
    // The whole sheet is compared at once, so an extra row or a third column would fail too.
    EXPECT_EQ(towns.rows, QList<QStringList>({{t("Šifra"), t("Naziv")}, {t("0012"), t("Čačak")}}));
    EXPECT_EQ(towns.widths[1], 50);
    EXPECT_EQ(rowsOf(QStringLiteral("kadrovsko.xls"), QStringLiteral("Zanimanja"))[1][0], t("007"));
}

// The period is the year and month up to which the averages reach, given as text the way the
// window's fields hold it. Each person is checked by the two results in columns 3 and 4.
TEST_F(ExchangeTest, TwelveMonthAveragesOfTheLastQualifyingMonths)
{
    exportArea(Area::Payroll, QStringLiteral("2010"), QStringLiteral("6"));
    const auto rows = rowsOf(QStringLiteral("kadrovsko.xls"), QStringLiteral("Dvanaestomesecni prosek"));
    // the inactive '0013' is left out
    ASSERT_EQ(rows.size(), 5);
    struct Case {
        const char* code;
        const char* name;
        QString first, second;
    };
    // The results are rounded to two decimals and carry no trailing zeros: 172 / 120 = 1.4333
    // gives 1.43, and 12 / 120 gives 0.1. A person whose hours add up to nothing gets 0 in both
    // columns, so the division by the hours must not be reached for them.
    const Case cases[] = {
        // Dec..Jul and May..Jan 2010 and Dec 2009 (June 2010 skipped): (61 + 111) / 120, 12 / 120
        {"0012", "0012 Ana (Petar) Čolić", QStringLiteral("1.43"), QStringLiteral("0.1")},
        // five months; the empty "6a" drops its row from the first sum, not its hours;
        // the advance row never counts: 4 * 90 / 40, 40 / 40
        {"0014", "0014 Vesna Kostić", QStringLiteral("9"), QStringLiteral("1")},
        {"0015", "0015 Goran Jović", QStringLiteral("0"), QStringLiteral("0")},   // no hours
        {"0016", "0016 Dara Lukić", QStringLiteral("0"), QStringLiteral("0")},    // no rows
    };
    for (const Case& c : cases) {
        // Rows are found by their code, so their order is not part of this check. The ASSERT after
        // it must come before the iterator is dereferenced, as a missing person leaves it at the
        // end.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const QStringList& r) { return r[0] == t(c.code); });
        ASSERT_NE(row, rows.end()) << c.code;
        EXPECT_EQ((*row)[2], t(c.name)) << c.code;
        EXPECT_EQ((*row)[3], c.first) << c.code;
        EXPECT_EQ((*row)[4], c.second) << c.code;
    }
    // a month no period holds, or no number, is refused before anything is written
    for (const char* month : {"13", "0", "6a", "2147483648"}) {
        // A fresh run for each month, so files() can only list what this call wrote. The values
        // sit at the edges: 0 and 13 around the valid 1 to 12, "6a" which a lenient parse would
        // take for June, and 2147483648, one more than a 32-bit integer holds.
        exchange::AreaRun run(data());
        EXPECT_THROW(exchange::RunArea(run, Area::Payroll, QStringLiteral("2010"), QString::fromLatin1(month)),
                     db::Refused) << month;
        // The run's own list is checked and not the disk, where the successful export above has
        // already left a kadrovsko.xls.
        EXPECT_TRUE(run.files().isEmpty());
    }
}

TEST_F(ExchangeTest, DeductionsListTheLoansStillToCollect)
{
    // the deductions window's narrowing of the shared dataset narrows the export too
    db::Dataset& loans = *data().DataSet(QStringLiteral("Kadr_Zapo_Kred"));
    // The text of the filter and its switch are separate: the narrowing works only once
    // setFiltered is on, and turning it off further down lifts it without clearing the text.
    loans.setFilter(QStringLiteral("[Zaposleni_Sifra] = '0012'"));
    loans.setFiltered(true);
    exportArea(Area::Deductions);
    EXPECT_EQ(sheetNames(QStringLiteral("obustave.xls")), QStringList({"Obustave", "Popis obustava"}));
    // This sheet exists but holds no row at all, not even titles, while an empty list such as
    // "Organizacione klasifikacije" in the finance workbook still has its title row.
    EXPECT_TRUE(rowsOf(QStringLiteral("obustave.xls"), QStringLiteral("Obustave")).isEmpty());
    const auto& list = sheet(QStringLiteral("obustave.xls"), QStringLiteral("Popis obustava"));
    ASSERT_EQ(list.rows.size(), 2);   // the repaid loan, the one without a debtor and the other debtor's are not
    EXPECT_EQ(list.rows[0].size(), 27);
    // The full row is compared, so the empty strings are checks as well: those cells must stay
    // empty and not hold 0. The date is text here because its column is a text column; in the
    // staff sheet a date is a real date cell.
    const QStringList want{QString(), t("12345"), QStringLiteral("2024"), t("0012"), t("01.02.2024"), QString(),
                           QString(),   // no instalments: no instalment, and no division by zero
                           t("0012"), QString(), t("160-5"), QStringLiteral("5"), QStringLiteral("600"), QString(),
                           QString(), QString(), QString(), QString(), QString(), t("001"), t("K-1"), t("001"),
                           t("Prva banka"), t("Ana (Petar) Čolić"), t("RSD"), QStringLiteral("1"), t("neto"),
                           t("Neto zarada")};
    EXPECT_EQ(list.rows[1], want);
    EXPECT_TRUE(list.textColumns[4] && list.textColumns[1] && !list.textColumns[6]);

    // The same dataset without its filter now lets the other debtor's loan through: the title row
    // and two loans. The rows are read again, as the second export writes the same file name.
    loans.setFiltered(false);
    exportArea(Area::Deductions);
    const auto all = rowsOf(QStringLiteral("obustave.xls"), QStringLiteral("Popis obustava"));
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2][6], QStringLiteral("250"));   // 1000 in 4 instalments
}

// The two journal sheets differ on purpose in what they take: the first lists only lines whose
// entry kind and account are both known, the second adds up the lines by account regardless of the
// entry's kind.
TEST_F(ExchangeTest, JournalSheetsLineByLineAndSummed)
{
    exportArea(Area::Finance);
    EXPECT_EQ(sheetNames(QStringLiteral("finansijsko.xls")),
              QStringList({"Dnevnik pojedinačno", "Dnevnik sumirano", "Vrste promena", "Vrste analitike", "Analitike",
                           "Konta", "Izvori finansiranja", "Podizvori finansiranja", "Podekonomske klasifikacije",
                           "Funkcionalne klasifikacije", "Organizacione klasifikacije"}));
    // entry 2's kind is not in the firm's list, the line on 999999 not in the chart
    const auto& journal = sheet(QStringLiteral("finansijsko.xls"), QStringLiteral("Dnevnik pojedinačno"));
    ASSERT_EQ(journal.rows.size(), 3);
    EXPECT_EQ(journal.rows[0][7], t("Potražuje"));
    EXPECT_EQ(journal.rows[1], QStringList({"1", "d:2024-03-05", "7", t("NAL"), t("Nalog"), t("0210"), t("Zemljište"),
                                            "0", "100.25", t("01"), "", "", "", t("001"), t("prva")}));
    // Only the first nine cells are compared, up to the two amounts; the classification columns
    // after them are left open.
    EXPECT_EQ(journal.rows[2].mid(0, 9), QStringList({"1", "d:2024-03-05", "7", t("NAL"), t("Nalog"), t("241111"),
                                                      t("Žiro račun"), "100.25", "0"}));
    EXPECT_EQ(journal.widths[13], 30);
    EXPECT_EQ(journal.widths[14], 0);
    // every line of the year counts in the sums, whatever its entry's kind
    const auto summary = rowsOf(QStringLiteral("finansijsko.xls"), QStringLiteral("Dnevnik sumirano"));
    // The summed rows are looked up with contains, so their order is not fixed by this test, but
    // each must match in full, including its length.
    ASSERT_EQ(summary.size(), 3);
    // 110.25 is the 100.25 of the line sheet plus 10 from a line which that sheet leaves out.
    EXPECT_TRUE(summary.contains(QStringList({t("0210"), t("Zemljište"), "0", "110.25", t("01"), "", "", "", t("001")})));
    // A row read back ends at its last filled cell, so this one has five cells where the row above
    // has nine. Empty cells between filled ones still count, as the "" values above show.
    EXPECT_TRUE(summary.contains(QStringList({t("241111"), t("Žiro račun"), "100.25", "0", t("01")})));
    EXPECT_EQ(rowsOf(QStringLiteral("finansijsko.xls"), QStringLiteral("Vrste promena"))[1],
              QStringList({t("NAL"), t("Nalog"), "241111", t("True")}));
    const auto accounts = rowsOf(QStringLiteral("finansijsko.xls"), QStringLiteral("Konta"));
    ASSERT_EQ(accounts.size(), 3);
    EXPECT_EQ(accounts[1], QStringList({t("0210"), t("Zemljište"), t("analiticki"), t("True")}));
    EXPECT_EQ(accounts[2], QStringList({t("241111"), t("Žiro račun"), t("analiticki")}));   // empty flags
    EXPECT_EQ(rowsOf(QStringLiteral("finansijsko.xls"), QStringLiteral("Izvori finansiranja"))[1],
              QStringList({t("01"), t("Budžet")}));
    EXPECT_EQ(rowsOf(QStringLiteral("finansijsko.xls"), QStringLiteral("Organizacione klasifikacije")).size(), 1);
}

// The first export makes the earlier file, the second one fails on a late sheet. Its bytes before
// and after must be equal, which a writer working directly on the final file could not keep.
TEST_F(ExchangeTest, AFailurePartWayLeavesTheEarlierFileWholeAndSaysWhere)
{
    exportArea(Area::Payroll);
    const QByteArray before = bytes(exported(QStringLiteral("kadrovsko.xls")));
    // Without this check two failed reads would compare as equal below, and the test would pass
    // with no file there.
    ASSERT_FALSE(before.isEmpty());
    // a value the sheet's whole-number column cannot hold, on the tenth sheet
    data().Firma->exec(QStringLiteral("update Sifrarnici set \"Beneficirani staz\" = 1e12 where Sifrarnik = 'Radna mesta'"));
    // The update goes straight to the table, past the shared dataset the export reads, so the
    // dataset has to be refreshed for the bad value to reach the sheet.
    data().DataSet(QStringLiteral("RadMesta"))->refresh();
    exchange::AreaRun run(data());
    try {
        exchange::RunArea(run, Area::Payroll, QStringLiteral("2010"), QStringLiteral("6"));
        // FAIL returns from the test at once, so the checks after the try block run only when the
        // export was refused.
        FAIL() << "the export went through";
    } catch (const db::Refused& e) {
        const QString m = QString::fromUtf8(e.what());
        EXPECT_TRUE(m.startsWith(QStringLiteral("Izvoz u fajl \"kadrovsko.xls\" nije završen (list \"Radna mesta\"): "
                                                "Vrednost polja \"Beneficirani staz\" je izvan opsega celog broja."))) << m.toStdString();
        EXPECT_TRUE(m.endsWith(QStringLiteral("Raniji fajl tog imena je ostao nepromenjen."))) << m.toStdString();
    }
    EXPECT_EQ(bytes(exported(QStringLiteral("kadrovsko.xls"))), before);
    // The folder may hold no other visible file, so a partly written one has to be gone too.
    EXPECT_EQ(QDir(QDir(program()).filePath(QStringLiteral("Izvoz podataka"))).entryList(QDir::Files),
              QStringList{"kadrovsko.xls"});
}

TEST_F(ExchangeTest, TheWindowAsksForThePeriodAndTellsWhereTheFilesAre)
{
    auto* item = ui::findComponent<QAction>(&main(), QStringLiteral("Eksportzarade1"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    auto* w = qobject_cast<exchange::TfrmEksportPodataka*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Izvoz podataka kadrovsko (Excel)"));
    EXPECT_EQ(w->Label37->text(), w->windowTitle());
    EXPECT_TRUE(w->Edit8->isVisibleTo(w));
    EXPECT_EQ(w->Edit7->text(), QStringLiteral("2024"));
    EXPECT_TRUE(w->Edit8->text().isEmpty());

    // The reply is set before the click that brings the message up, and once more for the second
    // message below. The first click is refused because the month is still empty.
    ask().button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(w, "btnIzvoz1"));
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Morate popuniti polja Zarade zakljucno sa godinom i mesecom"));
    EXPECT_FALSE(QFileInfo::exists(exported(QStringLiteral("kadrovsko.xls"))));

    ASSERT_TRUE(ui::testing::type(w, "Edit8", "6"));
    // The picture is taken only when the variable is set; no check depends on it.
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT_DIR"))
        main().grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT_DIR") + QStringLiteral("/eksport-kadrovsko.png"));
    ask().button(ui::Ok);
    ASSERT_TRUE(ui::testing::click(w, "btnIzvoz1"));
    // The separators are converted with the closing slash already in place, so the folder's name
    // can be appended directly.
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Eksportovani fajlovi se nalaze na lokaciji: ") +
                                             QDir::toNativeSeparators(program() + QLatin1Char('/')) +
                                             QStringLiteral("Izvoz podataka"));
    EXPECT_TRUE(QFileInfo::exists(exported(QStringLiteral("kadrovsko.xls"))));

    // the deductions ask for no period; choosing a command again brings its window back
    auto* deductions = ui::findComponent<QAction>(&main(), QStringLiteral("Eksportobustave1"));
    ASSERT_TRUE(deductions && deductions->isEnabled());
    deductions->trigger();
    auto* d = qobject_cast<exchange::TfrmEksportPodataka*>(main().ActiveChild());
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d, w);
    EXPECT_FALSE(d->Edit8->isVisibleTo(d));
    // The kept "6" shows that the same window came back: a new one would have an empty month, as
    // seen at its first opening.
    item->trigger();
    EXPECT_EQ(main().ActiveChild(), w);
    EXPECT_EQ(w->Edit8->text(), QStringLiteral("6"));
}

// The files are read by another program in two ways: CSV shows each cell as displayed, while the
// xlsx copy keeps cell types, column formats and widths.
TEST_F(ExchangeTest, LibreOfficeReadsEachKindOfSheetBack)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    exportArea(Area::Payroll);
    exportArea(Area::Deductions);
    exportArea(Area::Finance);
    const QString csvDir = QDir(base()).filePath(QStringLiteral("csv")), xlsxDir = QDir(base()).filePath(QStringLiteral("xlsx"));
    const QString profile = QDir(base()).filePath(QStringLiteral("profil"));
    const QStringList files{exported(QStringLiteral("kadrovsko.xls")), exported(QStringLiteral("obustave.xls")),
                            exported(QStringLiteral("finansijsko.xls"))};
    QString err;
    // The last option, -1, puts each sheet in a CSV file of its own, named after the workbook and
    // the sheet. The csv helper below builds that name, for example "kadrovsko-Radna mesta.csv".
    ASSERT_TRUE(wbtest::convert(files, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                csvDir, profile, &err)) << err.toStdString();
    // Only the staff and finance workbooks are converted again, since only these two are opened as
    // workbooks below.
    ASSERT_TRUE(wbtest::convert({files[0], files[2]}, QStringLiteral("xlsx"), xlsxDir, profile, &err)) << err.toStdString();
    const auto csv = [&](const char* file, const char* sheet) {
        return wbtest::parseCsv(wbtest::readAll(csvDir + QLatin1Char('/') + QString::fromUtf8(file) + QLatin1Char('-') +
                                                QString::fromUtf8(sheet) + QStringLiteral(".csv")));
    };

    const auto staff = csv("kadrovsko", "Stalno zaposleni");
    ASSERT_EQ(staff.size(), 6);
    EXPECT_EQ(staff[1].mid(0, 10), QStringList({"0012", "False", "Ana", "Petar", "Čolić", "0101980710012", "",
                                                "05.01.1980", "", "True"}));
    // Only the form of the value is checked: a fraction would show a decimal comma, as 11,75 does
    // in the next check.
    EXPECT_FALSE(staff[1][21].isEmpty() || staff[1][21].contains(u','));   // years of service, a whole number
    EXPECT_EQ(staff[1][39], "11,75");
    const auto averages = csv("kadrovsko", "Dvanaestomesecni prosek");
    ASSERT_EQ(averages.size(), 5);
    EXPECT_EQ(averages[1], QStringList({"0012", "0101980710012", "0012 Ana (Petar) Čolić", "1,43", "0,1"}));
    EXPECT_EQ(averages[2].mid(3), QStringList({"9", "1"}));
    const auto places = csv("kadrovsko", "Radna mesta");
    EXPECT_EQ(places[1].mid(3, 3), QStringList({"8", "6", "8"}));   // 7.5 and 6.5 to the even neighbour
    EXPECT_EQ(csv("kadrovsko", "Radne (organizacione) jedinice")[1][4], "12");

    const auto loans = csv("obustave", "Popis obustava");
    ASSERT_EQ(loans.size(), 3);
    EXPECT_EQ(loans[1].mid(1, 6), QStringList({"12345", "2024", "0012", "01.02.2024", "", ""}));
    EXPECT_EQ(loans[2][6], "250");

    // CSV keeps the empty cells at the end of a row, so this row has six fields where the test on
    // the file itself sees four.
    EXPECT_EQ(csv("finansijsko", "Konta")[1], QStringList({"0210", "Zemljište", "analiticki", "True", "", ""}));
    // the journal's sheet names are not ASCII, which the CSV files' names must be here: read as a workbook
    const workbook::Workbook finance = workbook::Workbook::open(xlsxDir + QStringLiteral("/finansijsko.xlsx"));
    // Sheets, rows and columns count from one in this class, so cell (2, 9) is what the lists
    // above call rows[1][8]. The amount 100.25 can be compared exactly, as a double holds it
    // without error.
    const workbook::Sheet& journal = finance.sheet(1);
    EXPECT_EQ(journal.name(), QStringLiteral("Dnevnik pojedinačno"));
    EXPECT_EQ(journal.lastRow(), 3);
    EXPECT_EQ(journal.displayText(2, 2), QStringLiteral("05.03.2024"));
    EXPECT_EQ(journal.kind(2, 2), workbook::CellKind::Date);
    EXPECT_EQ(journal.cell(2, 9).number, 100.25);
    EXPECT_EQ(journal.kind(2, 6), workbook::CellKind::Text);
    EXPECT_EQ(journal.cell(2, 6).text, QStringLiteral("0210"));

    // text columns and widths as LibreOffice keeps them
    const workbook::Workbook back = workbook::Workbook::open(xlsxDir + QStringLiteral("/kadrovsko.xlsx"));
    const workbook::Sheet& s = back.sheet(1);
    EXPECT_EQ(s.kind(2, 1), workbook::CellKind::Text);
    // "@" is the text number format, so a code typed into this column later would keep its zeros
    // too.
    EXPECT_EQ(s.columnStyle(1).numberFormat, "@");
    // The width passes through another program's units on the way, so one unit of difference is
    // allowed.
    EXPECT_NEAR(s.columnWidth(1), 30, 1);
    EXPECT_EQ(s.kind(2, 8), workbook::CellKind::Date);
    // Sheet 3 is the one with the averages, and column 4 is the first of the two: it must arrive
    // as a number and not as text.
    EXPECT_EQ(back.sheet(3).kind(2, 4), workbook::CellKind::Number);
}

TEST_F(ExchangeTest, ASheetHoldsWhatTheFormatHoldsAndTheRunSaysWhatWasLeftOut)
{
    // 16,400 lines on entry 1: the sheet takes 16,383 under its title row
    data().Godina->exec(QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 16400) "
        "insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Opis) select 1, '0210', 1, 0, 'red ' || i from n"));
    exchange::AreaRun run(data());
    // Too many rows do not make the export fail: it returns true and leaves a note, whereas a
    // value out of range throws. The finance area takes an empty period.
    ASSERT_TRUE(exchange::RunArea(run, Area::Finance, QString(), QString()));
    // Exactly one note is expected. The added lines all fall on account 0210, so the summed sheet
    // stays short and has nothing to report.
    EXPECT_EQ(run.notes(), QStringList{QStringLiteral("\"finansijsko.xls\", list \"Dnevnik pojedinačno\": upisano je samo "
                                                      "prvih 16.383 zapisa, koliko format Excel 5.0/95 prima na list.")});
    EXPECT_TRUE(run.completionText().endsWith(run.notes().first()));
    EXPECT_TRUE(QFileInfo::exists(exported(QStringLiteral("finansijsko.xls"))));
}
