// Section III of the yearly PPP, the persons paid under contracts: the ";"
// file byte for byte, the workbook blocks, the print, residents, rounding and
// the calculations paid after the year.
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include "contracts/ContractForms.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/core/Encoding.h"
#include "platform/report/Report.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppContracts.h"
#include "tests/returns/ReturnsTest.h"

using payroll_reports::Residents;

namespace {

// Ana (resident): an author fee of the year, taxable 1,234.60, tax 123.50,
// PIO 246.90, health 10.50; Boris (non-resident): a service contract, health
// 102.50; Ceca: paid only in January of the next year; a permanent employee's
// other contract of the year counts in the header's total only.
class PppContracts : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check the inserts below would run against a half-prepared fixture.
        if (HasFatalFailure())
            return;
        insert(*data().Stalni, "Sifrarnici", {{"Sifrarnik", "Opstine"}, {"Sifra", "99901"}, {"Naziv", "Čačak"}});
        // The municipality was inserted straight into the table, so the dataset is read again
        // before the tests expect its name for code 99901.
        data().DataSet(QStringLiteral("Opstina"))->refresh();
        const auto author = [&](const char* code, const char* jmbg, const char* ime, const char* prezime, bool resident) {
            person(code, jmbg, ime, prezime,
                   {{"Rezident", resident}, {"Sifra opstine", "99901"},
                    {"Kucna adresa", QStringLiteral("Njegoševa %1").arg(QString::fromLatin1(code))}},
                   "autor");
        };
        author("A1", "0101990715011", "Ana", "Anić", true);
        author("A2", "222", "Boris", "Borić", false);
        author("A3", "3333333333333", "Ceca", "Cecić", true);
        person("S1", "4444444444444", "Stalni", "Stalnić");
        header("autor", 1, QDate(kYear, 3, 15));
        header("delo", 2, QDate(kYear, 6, 20));
        // Ceca's calculation lies in the same table as the others and only its date falls outside
        // kYear. The choice of persons therefore has to go by date, not by the database a
        // calculation is stored in.
        header("autor", 3, QDate(kYear + 1, 1, 10));
        header("ppp", 4, QDate(kYear, 12, 31));
        line("autor", 1, "A1", 2000, 1234.60, 123.50, 246.90, 1619.10);
        line("delo", 2, "A2", 1000, 1000, 100, 250, 547.50);
        line("autor", 3, "A3", 6000, 5000, 500, 1000, 4000);
        line("ppp", 4, "S1", 400, 300, 30, 75, 250);
        // The first fields of the file's header line come from this row, so AktFirma is refreshed
        // after the update to show the new numbers.
        data().Stalni->exec(QStringLiteral("update Firme set \"PIB\" = '101234567', \"Maticni broj\" = '07654321'"));
        data().AktFirma->refresh();
    }
    void header(const char* kind, int number, const QDate& paid)
    {
        // Both dates get the same day, so these tests do not tell which of the two decides the
        // year.
        insert(godina(), "ugovoriGl", {{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number},
                                       {"Datum isplate", paid}, {"DatumObracuna", paid}});
    }
    // No health amount is stored. The figure the tests expect is what the gross leaves after tax,
    // PIO and net: 2000 - 123.50 - 246.90 - 1619.10 = 10.50 for A1, and 1000 - 100 - 250 - 547.50
    // = 102.50 for A2. Changing one of these four amounts moves the expected health too.
    void line(const char* kind, int number, const char* who, double bruto, double taxable, double tax, double pio,
              double neto)
    {
        insert(godina(), "ugovoriStavke",
               {{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Broj Dokumenta", 1},
                {"Sifra zaposlenog", QString::fromUtf8(who)}, {"Iznos", bruto}, {"Bruto", bruto},
                {"Oporezivi prihod", taxable}, {"Porez dohodak", tax}, {"Doprinos PIO", pio}, {"Neto", neto},
                {"DblOdbitak", 0}});
    }
    // Every line, the last one included, ends in CR LF. Letters such as ć become a single byte in
    // code page 1250, so the comparison is of bytes and not of text.
    static QByteArray expectedFile(const QStringList& lines)
    {
        QByteArray out;
        for (const QString& l : lines)
            out += core::toCp1250(l) + "\r\n";
        return out;
    }
};

} // namespace

TEST_F(PppContracts, TheFileIsTheLayoutByteForByteWithTheYearsTotalInItsHeader)
{
    // 1234.60 + 1000 + 300 = 2534.60 to 2535; tax 123.50 and health 10.50 and 102.50 to the even dinar
    const QString head = QStringLiteral("101234567;;07654321;%1;").arg(kYear);
    // The count before the total includes the header line itself: two persons give 3. The amounts
    // show the rounding of halves, where 123.50 goes up to 124 but 10.50 and 102.50 go down to 10
    // and 102.
    EXPECT_EQ(returns::PppContractsCsv(data(), kYear, Residents::All),
              expectedFile({head + QStringLiteral("3;2535"), QStringLiteral("0101990715011;Ana;Anić;1235;124;247;10;0"),
                            QStringLiteral("222;Boris;Borić;1000;100;250;102;0")}));
    // residents only: the total still covers every line of the year
    EXPECT_EQ(returns::PppContractsCsv(data(), kYear, Residents::Residents),
              expectedFile({head + QStringLiteral("2;2535"), QStringLiteral("0101990715011;Ana;Anić;1235;124;247;10;0")}));
    // no persons: the header alone, its count 1
    EXPECT_EQ(returns::PppContractsCsv(data(), kYear - 1, Residents::All),
              expectedFile({QStringLiteral("101234567;;07654321;%1;1;0").arg(kYear - 1)}));
}

TEST_F(PppContracts, TheWorkbookHasABlockPerPersonAndTheUnemploymentGroupEmpty)
{
    const QString t = core::joinPath(program(), QStringLiteral("Obrasci"));
    QDir().mkpath(t);
    // The export runs on the real template, copied into the test's own folder. QFile::copy creates
    // no folders, hence the mkpath before it.
    ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/PPPUgovori.xlsx"),
                            core::joinPath(t, QStringLiteral("PPPUgovori.xlsx"))));
    const QString path =
        returns::ExportPppContractsWorkbook(data(), kYear, Residents::All, t, core::joinPath(program(), QStringLiteral("PPP")));
    workbook::Workbook wb = workbook::Workbook::open(path);
    const workbook::Sheet& s = wb.sheet(1);
    const auto text = [&s](int r, int c) { return s.displayText(r, c); };
    // Reads an amount written one digit per cell over nine cells. Empty cells show as dots, so
    // ".....1235" proves both the right alignment and that no leading zeros were written.
    const auto digitsOf = [&](int r, int first) {
        QString d;
        for (int c = first; c < first + 9; ++c)
            d += s.cell(r, c).isEmpty() ? QStringLiteral(".") : text(r, c);
        return d;
    };
    EXPECT_TRUE(text(2, 1).startsWith(QStringLiteral("III. PODACI O PRIMAOCIMA PRIHODA VAN RADNOG ODNOSA")));
    EXPECT_EQ(text(9, 2), QStringLiteral("Ana Anić"));
    EXPECT_EQ(text(11, 2), QStringLiteral("Opstina: Čačak"));
    // A person takes four rows: Ana has 9 to 12, with the amounts in the last of them, and the
    // next block starts at 13.
    EXPECT_EQ(digitsOf(12, 15), ".....1235");
    EXPECT_EQ(digitsOf(12, 24), "......124");
    EXPECT_EQ(digitsOf(12, 42), ".......10");
    EXPECT_EQ(digitsOf(12, 51), ".........");   // AY..BG: no unemployment contribution
    // the second person from row 13, the JMBG in B16 ...
    EXPECT_EQ(text(13, 1), "2");
    // The JMBG is also spread one character per cell, here over B, C and D.
    EXPECT_EQ(text(16, 2) + text(16, 3) + text(16, 4), "222");
    EXPECT_EQ(digitsOf(16, 42), "......102");
    EXPECT_TRUE(s.cell(17, 1).isEmpty());   // Ceca was paid in the next year
    // The top edge of the first row after the last block closes the table, although that row holds
    // no person.
    EXPECT_EQ(s.style(17, 59).border.top.style, workbook::LineStyle::Thin);
    EXPECT_EQ(s.style(16, 53).border.right.style, workbook::LineStyle::Thin);   // BA
}

TEST_F(PppContracts, ThePageOfThePppMenuPrintsTheChosenPersons)
{
    main().resize(1100, 760);
    main().show();
    auto* a = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("PPPobrazac1")));
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->isEnabled());
    a->trigger();
    // Lets the events queued by the menu command run before the active child window is looked up.
    ui::testing::processEvents();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("PPP-obrazac"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("56"));
    w->findChild<QComboBox*>(QStringLiteral("ComboBox29"))->setCurrentIndex(2);   // "nerezidenti"
    // Forgets what was recorded so far, so that the single entry expected below can only be the
    // print.
    ask().clear();
    ui::testing::click(w, QStringLiteral("BitBtn64"));
    ASSERT_EQ(ask().asked().size(), 1);
    const QString t = ask().asked().last().text;
    // The print puts the surname first, "Borić Boris", whereas the workbook test expects "Ana
    // Anić".
    for (const char* x : {"PODACI O PRIMAOCIMA PRIHODA VAN RADNOG ODNOSA - FIZICKIM LICIMA", "(u din. bez para)",
                          "Borić Boris", "Njegoševa A2", "Opstina: Čačak"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(x))) << x << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Ana")));
    // the electronic form: the save dialog, then the file
    const QString file = core::joinPath(program(), QStringLiteral("Deo3.csv"));
    // The file name has to be queued before the click, because the click itself opens the save
    // dialog and uses the answer.
    ask().text(file);
    ui::testing::click(w, QStringLiteral("BitBtn65"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("101234567;;07654321;"));
}
