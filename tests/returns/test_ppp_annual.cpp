// The yearly PPP of the permanent staff: the workbook blocks and the ";" file
// byte for byte, the persons each chooses, rounding, residents and work units.
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include "platform/core/Encoding.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "returns/PppAnnual.h"
#include "returns/windows/Izvestaji2006F.h"
#include "tests/returns/ReturnsTest.h"

using payroll_reports::Residents;
using returns::PppSelection;

// Ana (resident, unit R91): salaries and another payment of the year, halves
// to round; Boris (non-resident, R92) 0.40 of gross; Ceca (non-resident,
// R92) 2.50 of gross, a JMBG too long; Dule paid only the year before; Eva
// under contract.
class PppAnnual : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        insert(*data().Stalni, "Sifrarnici", {{"Sifrarnik", "Opstine"}, {"Sifra", "99901"}, {"Naziv", "Čačak"}});
        insert(firma(), "RadJed", {{"Sifra", "R91"}, {"Naziv", "Prva"}});
        insert(firma(), "RadJed", {{"Sifra", "R92"}, {"Naziv", "Druga"}});
        staff("001", "0101990715011", "Ana", "Anić", true, "R91");
        staff("002", "123", "Boris", "Borić", false, "R92");
        staff("003", "12345678901234567", "Ceca", "Cecić", false, "R92");
        staff("004", "4444444444444", "Dule", "Dulić", true, "R91");
        person("005", "5555555555555", "Eva", "Ević", {}, "autor");
        salary("001", QDate(kYear, 1, 10), 60000.25, 6000.25, 8400.5, 3090.25, 450.5);
        salary("001", QDate(kYear, 7, 10), 40000, 4000.25, 5600, 2060.25, 301);
        insert(firma(), "OstalaPrimanjaStalnoZaposlenih",
               {{"StrSifra_Zaposlenog", "001"}, {"DatDatum_isplate", QDate(kYear, 3, 1)}, {"CurBruto_prihod", 6000},
                {"CurBruto", 5000}, {"CurPorez", 500}, {"CurPIO", 700}, {"CurZdr", 257.5}, {"CurZapo", 37.5}});
        salary("002", QDate(kYear, 5, 10), 0.4, 0, 0, 0, 0);
        salary("003", QDate(kYear, 5, 10), 2.5, 3.5, 1.5, 0.5, 0);
        salary("004", QDate(kYear - 1, 12, 10), 1000, 100, 140, 51.5, 7.5);
        salary("005", QDate(kYear, 5, 10), 1000, 100, 140, 51.5, 7.5);
        data().Stalni->exec(QStringLiteral("update Firme set \"PIB\" = '101234567', \"Maticni broj\" = '07654321'"));
        data().AktFirma->refresh();
    }
    void staff(const char* code, const char* jmbg, const char* ime, const char* prezime, bool resident, const char* unit)
    {
        person(code, jmbg, ime, prezime,
               {{"Rezident", resident}, {"Sifra radne jedinice", QString::fromLatin1(unit)},
                {"Kucna adresa", QStringLiteral("Njegoševa %1").arg(QString::fromLatin1(code))}, {"Sifra opstine", "99901"}});
    }
    void salary(const char* code, const QDate& paid, double taxBase, double tax, double pio, double zdrav, double zapo)
    {
        insert(firma(), "ObraunStal",
               {{"Sif zaposlenog", QString::fromUtf8(code)}, {"Godina", paid.year()}, {"Mesec", paid.month()}, {"Deo", 1},
                {"St", "1"}, {"Datum isplate", paid}, {"OsnovicaPorez", taxBase}, {"23", tax}, {"PIO", pio},
                {"Zdrav", zdrav}, {"Zapo", zapo}});
    }
    PppSelection selection(Residents r = Residents::All, std::optional<QString> unit = std::nullopt)
    {
        PppSelection s;
        s.year = kYear;
        s.residents = r;
        s.workUnit = std::move(unit);
        return s;
    }
    // The file as its layout gives it, written here line by line.
    static QByteArray expectedFile(const QStringList& lines)
    {
        QByteArray out;
        for (const QString& l : lines)
            out += core::toCp1250(l) + "\r\n";
        return out;
    }
    QString templates()
    {
        const QString t = core::joinPath(program(), QStringLiteral("Obrasci"));
        QDir().mkpath(t);
        QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/PPPStalnoZaposleni.xlsx"),
                    core::joinPath(t, QStringLiteral("PPPStalnoZaposleni.xlsx")));
        return t;
    }
};

TEST_F(PppAnnual, TheFileIsTheLayoutByteForByteWithRoundedGrossNotZero)
{
    // Ana 100000.25 + 5000 = 105000 (tax 10000.50 + 500 to even 10500, PIO 14000.50 + 700 = 14700.50 to 14700,
    // health 5150.50 + 257.50 = 5408, unemployment 751.50 + 37.50 = 789); Boris 0.40 rounds to 0: left out;
    // Ceca 2.50 to 2, tax 3.50 to 4
    const QByteArray expected = expectedFile({QStringLiteral("101234567;;07654321;%1;3;105002").arg(kYear),
                                              QStringLiteral("0101990715011;Ana;Anić;105000;10500;14700;5408;789"),
                                              QStringLiteral("12345678901234567;Ceca;Cecić;2;4;2;0;0")});
    EXPECT_EQ(returns::PppCsv(data(), selection()), expected);
    EXPECT_TRUE(expected.contains("Ani\xE6;"));   // Windows-1250

    // none selected: the header alone, one line and a total of 0
    EXPECT_EQ(returns::PppCsv(data(), selection(Residents::All, QStringLiteral("R00"))),
              expectedFile({QStringLiteral("101234567;;07654321;%1;1;0").arg(kYear)}));

    // written through a temporary file beside it: an earlier file stays until the new one is whole
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Deo2.csv"));
    returns::WritePppCsv(path, expected);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Deo2.csv")});
    EXPECT_THROW(returns::WritePppCsv(dir.filePath(QStringLiteral("no/such/folder/Deo2.csv")), expected), db::Error);
}

TEST_F(PppAnnual, TheWorkbookHasABlockPerPersonWithUnroundedGrossAboveZero)
{
    const QString path = returns::ExportPppWorkbook(data(), selection(), templates(), core::joinPath(program(), QStringLiteral("PPP")));
    workbook::Workbook wb = workbook::Workbook::open(path);
    const workbook::Sheet& s = wb.sheet(1);
    const auto text = [&s](int r, int c) { return s.displayText(r, c); };
    const auto digitsOf = [&](int r, int first) {
        QString d;
        for (int c = first; c < first + 9; ++c)
            d += s.cell(r, c).isEmpty() ? QStringLiteral(".") : text(r, c);
        return d;
    };
    EXPECT_EQ(text(1, 1), "OBRAZAC PPP");   // the template's heading stays
    // Ana: rows 9-12
    EXPECT_EQ(text(9, 1), "1");
    EXPECT_EQ(text(9, 2), QStringLiteral("Ana Anić"));
    EXPECT_EQ(text(10, 2), QStringLiteral("Njegoševa 001"));
    EXPECT_EQ(text(11, 2), QStringLiteral("Opstina: Čačak"));
    QString jmbg;
    for (int c = 2; c <= 14; ++c)
        jmbg += text(12, c);
    EXPECT_EQ(jmbg, "0101990715011");
    EXPECT_EQ(digitsOf(12, 15), "...105000");   // gross O..W
    EXPECT_EQ(digitsOf(12, 24), "....10500");   // tax X..AF
    EXPECT_EQ(digitsOf(12, 60 - 9), "......789");   // unemployment AY..BG
    // Boris with 0.40: listed, a single 0; his short JMBG from B on
    EXPECT_EQ(text(13, 1), "2");
    EXPECT_EQ(digitsOf(16, 15), "........0");
    EXPECT_EQ(text(16, 2) + text(16, 3) + text(16, 4), "123");
    EXPECT_TRUE(s.cell(16, 5).isEmpty());
    // Ceca: the JMBG cut after 13 characters, 2.50 to 2, 3.50 to 4
    EXPECT_EQ(text(17, 1), "3");
    EXPECT_EQ(text(20, 14), "3");
    EXPECT_TRUE(s.cell(20, 15).isEmpty() || text(20, 15) == QLatin1String("."));
    EXPECT_EQ(digitsOf(20, 15), "........2");
    EXPECT_EQ(digitsOf(20, 24), "........4");
    // nobody else: Dule was paid the year before, Eva is under contract
    EXPECT_TRUE(s.cell(21, 1).isEmpty());
    // the edges: the amount blocks' groups of three, the block's bottom, the top edge after the last
    EXPECT_EQ(s.style(12, 17).border.right.style, workbook::LineStyle::Thin);   // Q
    EXPECT_EQ(s.style(12, 16).border.right.style, workbook::LineStyle::None);   // P
    EXPECT_EQ(s.style(12, 40).border.bottom.style, workbook::LineStyle::Thin);
    EXPECT_EQ(s.style(21, 59).border.top.style, workbook::LineStyle::Thin);
    // the template itself is never written
    EXPECT_TRUE(workbook::Workbook::open(core::joinPath(templates(), QStringLiteral("PPPStalnoZaposleni.xlsx")))
                    .sheet(1)
                    .cell(9, 1)
                    .isEmpty());
}

TEST_F(PppAnnual, TheWindowLimitsToNonResidentsOfTheWorkUnitAndKeepsTheUnitMode)
{
    templates();
    auto* ppp = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("ObrazacPPP2")));
    ASSERT_TRUE(ppp && ppp->isEnabled());
    ppp->trigger();
    auto* w = qobject_cast<returns::TfrmIzvestaji2006*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Notebook1->activePage(), "7");
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Izveštaj: Obrazac PPP - po radnim jedinicama"));
    // the plain command on the open window keeps the work-unit limit
    qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("ObrazacPPP1")))->trigger();
    EXPECT_EQ(main().ActiveChild(), w);
    EXPECT_TRUE(w->DBGrid11->isVisibleTo(w));
    data().DataSet(QStringLiteral("RadJed"))->refresh();
    ASSERT_TRUE(data().DataSet(QStringLiteral("RadJed"))->locate(QStringLiteral("Sifra"), QStringLiteral("R92")));
    w->ComboBox1->setCurrentIndex(2);   // "nerezidenti"
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Deo2.csv"));
    ask().text(path);
    w->BitBtn9->click();
    ASSERT_EQ(ask().asked().size(), 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), expectedFile({QStringLiteral("101234567;;07654321;%1;2;2").arg(kYear),
                                         QStringLiteral("12345678901234567;Ceca;Cecić;2;4;2;0;0")}));
    // cancelled: nothing written
    ask().clear();
    ask().cancel();
    w->BitBtn9->click();
    // the workbook of the same choice: Boris and Ceca
    ask().clear();
    w->BitBtn7->click();
    const QStringList saved = QDir(core::joinPath(program(), QStringLiteral("PPP"))).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 1);
    workbook::Workbook wb = workbook::Workbook::open(core::joinPath(program(), QStringLiteral("PPP/") + saved.first()));
    EXPECT_EQ(wb.sheet(1).displayText(9, 2), QStringLiteral("Boris Borić"));
    EXPECT_EQ(wb.sheet(1).displayText(13, 2), QStringLiteral("Ceca Cecić"));
    EXPECT_TRUE(wb.sheet(1).cell(17, 1).isEmpty());
}

TEST_F(PppAnnual, AMissingTemplateIsToldAndNothingIsWritten)
{
    auto* w = returns::TfrmIzvestaji2006::Open(main(), QStringLiteral("Obrazac PPP"), QStringLiteral("7"));
    ASSERT_NE(w, nullptr);
    ask().button(1);
    w->BitBtn7->click();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().at(0).text.contains(QStringLiteral("PPPStalnoZaposleni.xlsx")));
    EXPECT_FALSE(QDir(core::joinPath(program(), QStringLiteral("PPP"))).exists());
}
