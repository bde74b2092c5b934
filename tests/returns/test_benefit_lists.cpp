// The lists of a benefit run from the statutory forms window: each list of a
// sick-leave and a maternity run laid out with the run's figures, limited to a
// work unit or a bank, and the window's pages and commands.
#include <gtest/gtest.h>
#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "hr/BenefitDM.h"
#include "platform/db/Dataset.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "returns/BenefitLists.h"
#include "returns/windows/Izvestaji2006F.h"
#include "tests/returns/ReturnsTest.h"

using returns::BenefitList;
using returns::BenefitListRun;
using returns::TfrmIzvestaji2006;

// A sick-leave run of March: Ana (unit R91, municipality 99901, bank B01,
// paid in cash) and Boris (R91, 99902, no tax, bank B02), Ceca (R92, 99901,
// bank B01); Ana's line has a loan instalment and union dues. A maternity run
// of April for Ana alone.
class BenefitLists : public ReturnsTest {
protected:
    // The base set-up must succeed first, as the rows go into the databases that the start-up
    // opened. Staff come before the runs, and Ana's sick-leave line is the first line stored,
    // because the deductions below hang on firstLine.
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [code, name] : {std::pair{"99901", "Čačak"}, {"99902", "Užice"}})
            insert(*data().Stalni, "Sifrarnici", {{"Sifrarnik", "Opstine"}, {"Sifra", code}, {"Naziv", QString::fromUtf8(name)}});
        for (const char* b : {"B01", "B02"})
            insert(*data().Stalni, "Sifrarnici", {{"Sifrarnik", "Banke"}, {"Sifra", b}, {"Naziv", QStringLiteral("Banka ") + b}});
        insert(firma(), "RadJed", {{"Sifra", "R91"}, {"Naziv", "Prva"}});
        insert(firma(), "RadJed", {{"Sifra", "R92"}, {"Naziv", "Druga"}});
        staff("001", "Ana", "Anić", "R91", "99901", "B01", "gotovina");
        staff("002", "Boris", "Borić", "R91", "99902", "B02", "");
        staff("003", "Ceca", "Cecić", "R92", "99901", "B01", "");
        // Totals the tests rely on: gross 60000 + 40000 + 20000 = 120000, net 42000 + 32040 +
        // 14020 = 88060, and tax 6000 + 0 + 2000 = 8000.
        sick = run("Bolovanja preko 30 dana", 3);
        line(sick, "001", 60000, 6000, 8400, 3090, 450, 42000);
        line(sick, "002", 40000, 0, 5600, 2060, 300, 32040);
        line(sick, "003", 20000, 2000, 2800, 1030, 150, 14020);
        // Both deductions belong to Ana's sick-leave line. They differ in BlnSindikat, which the
        // OZ test uses to tell the loan instalment from the union dues.
        insert(firma(), "ObracunPrimanjaNaknadeOdbitci",
               {{"IntRecord_Stavke", firstLine}, {"StrOpis", "Rata kredita"}, {"CurIznos", 1500}, {"BlnSindikat", false}});
        insert(firma(), "ObracunPrimanjaNaknadeOdbitci",
               {{"IntRecord_Stavke", firstLine}, {"StrOpis", "Sindikalna clanarina"}, {"CurIznos", 300}, {"BlnSindikat", true}});
        maternity = run("Porodiljsko bolovanja", 4);
        line(maternity, "001", 50000, 5000, 7000, 2575, 375, 35050);
        // The rows above were stored by statement, past these data sets, so they are read again
        // before a list or the window uses them.
        for (const char* ds : {"ZaposleniStal", "RadJed", "Banke", "Opstina", "TdmDorvDataModule.tabObracunNaknadaGlavna"})
            data().DataSet(QString::fromLatin1(ds))->refresh();
    }
    // The three employees share one JMBG, so tests must tell them apart by code or name. The
    // account is made from the code: "001" gets "P-001".
    void staff(const char* code, const char* ime, const char* prezime, const char* unit, const char* municipality,
               const char* bank, const char* method)
    {
        person(code, "0101990715011", ime, prezime,
               {{"Sifra radne jedinice", QString::fromLatin1(unit)}, {"Sifra opstine", QString::fromLatin1(municipality)},
                {"Sifra banke", QString::fromLatin1(bank)}, {"Nacin isplate", QString::fromLatin1(method)},
                {"Partija", QStringLiteral("P-") + QString::fromLatin1(code)}});
    }
    // Unlike benefitRun of the base class, this also sets a payment date, the 5th of the following
    // month: a run of March is paid on 5 April. The month must be at most 11, as month + 1 is not
    // carried into the next year.
    qint64 run(const char* kind, int month)
    {
        insert(firma(), "ObracunPrimanjaNaknadeGlavna",
               {{"StrVrsta", QString::fromUtf8(kind)}, {"IntMesec", month}, {"IntGodina", kYear},
                {"DatDatum_Isplate", QDate(kYear, month + 1, 5)}});
        return firma().lastInsertRowId();
    }
    void line(qint64 run, const char* code, double bruto, double tax, double pio, double zdrav, double zapo, double neto)
    {
        // Some columns are worked out from the arguments. For Ana's sick-leave line the
        // contributions are 8400 + 3090 + 450 = 11940, PIOPoslo is 8400 * 0.8 = 6720 and
        // OsnovicaPorez is 60000 - 10000 = 50000. The net is taken as given and not worked out, so
        // a new line needs a net that suits its other figures.
        benefitLine(run, code,
                    {{"Bruto", bruto}, {"Porez", tax}, {"PIO", pio}, {"Zdrav", zdrav}, {"Zapo", zapo},
                     {"PIOPoslo", pio * 0.8}, {"ZapoPoslo", zapo}, {"Doprinosi", pio + zdrav + zapo},
                     {"OsnovicaDoprinosi", bruto}, {"OsnovicaPorez", bruto - 10000}, {"Neto", neto},
                     {"Neto_bez_odbitaka", neto}, {"Sum_odbitci", 0}, {"Sindikat", 0}, {"Samodoprinos", 0},
                     {"Cur_Bolovanje_65", bruto}, {"CurNajniza_osnovica", 25000}, {"FltMoguci_Broj_Sati", 176}});
        // Zero means that no line is stored yet, so only the first call sets it. The id has to be
        // read right after benefitLine, before another insert changes it.
        if (!firstLine)
            firstLine = firma().lastInsertRowId();
    }
    // Without a unit the list covers the whole run. The period texts say March for the April
    // maternity run too, and the unit name is "Druga" whatever the code, so R92 is the unit whose
    // name fits.
    BenefitListRun runOf(qint64 record, const char* kind, std::optional<QString> unit = std::nullopt)
    {
        BenefitListRun r;
        r.record = record;
        r.kind = QString::fromUtf8(kind);
        r.period = QStringLiteral("mart");
        r.period1 = QStringLiteral("za mesec mart");
        r.workUnit = std::move(unit);
        r.workUnitName = QStringLiteral("Druga");
        return r;
    }
    report::Document layOut(BenefitList list, const BenefitListRun& r)
    {
        // The list is held in `l` until the loop ends, because the reports are reached through
        // plain pointers.
        std::unique_ptr<returns::BenefitListReport> l = returns::MakeBenefitList(data(), list, r);
        report::Document doc;
        // One list can be made of several reports, such as the OPJ return with its specification.
        // Their pages are joined in order, so a test can search them as one document.
        for (report::Report* rep : l->reports) {
            report::Document part = report::layOut(*rep);
            doc.pages.insert(doc.pages.end(), part.pages.begin(), part.pages.end());
            doc.styles = part.styles;
        }
        return doc;
    }
    // The left edge of the first text on `page` that is exactly `text`.
    static double xOf(const report::Document& d, const QString& text, int page = 0)
    {
        // The whole text of an item has to match, so "1" does not hit "120000"; the first match in
        // the page's item order wins.
        for (const report::Item& it : d.pages.at(size_t(page)).items)
            if (it.kind == report::ItemKind::Text && d.itemText(it) == text)
                return it.x;
        // The value -1 marks a missing text. It is smaller than a real position, so a comparison
        // of two edges needs its own check that the smaller one was found.
        return -1;
    }
    // Row ids of the two run headers and of the first line stored; the tests use the first two to
    // choose a run.
    qint64 sick = 0, maternity = 0, firstLine = 0;
};

// Lays out the same form for both kinds of run. The text proves the figures, 3 employees and 60000
// + 40000 + 20000 = 120000 for the sick leave, and the left edges prove the column.
TEST_F(BenefitLists, TheOd1PutsMaternityInColumnThreeAndSickLeaveInColumnFour)
{
    const report::Document s = layOut(BenefitList::Od1, runOf(sick, "Bolovanja preko 30 dana"));
    const QString text = s.text();
    EXPECT_TRUE(text.contains(QStringLiteral("PP OD-1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("za mesec mart")));
    EXPECT_TRUE(text.contains(QStringLiteral("Broj zaposlenih | 3")));
    EXPECT_TRUE(text.contains(QStringLiteral("Iznos naknade zarade - osnovica doprinosa | 120000")));
    const report::Document m = layOut(BenefitList::Od1, runOf(maternity, "Porodiljsko bolovanja"));
    EXPECT_TRUE(m.text().contains(QStringLiteral("Broj zaposlenih | 1")));
    // the same value stands one column further left on the maternity form
    EXPECT_GT(xOf(s, QStringLiteral("3")), xOf(m, QStringLiteral("1")));
    // Needed beside the comparison above: if "1" were missing, xOf would return -1 and the
    // comparison would still pass.
    EXPECT_GT(xOf(m, QStringLiteral("1")), 0);
}

// Boris, the only employee of 99902, has a tax of 0, so that municipality must not appear. Ana and
// Ceca share 99901, which gives the single row 6000 + 2000 = 8.000,00, and the total has to be the
// same.
TEST_F(BenefitLists, TheOpjSpecificationLeavesOutAMunicipalityWithoutTaxAndNumbersWithoutAGap)
{
    const QString text = layOut(BenefitList::Opj, runOf(sick, "Bolovanja preko 30 dana")).text();
    EXPECT_TRUE(text.contains(QStringLiteral("Poreska prijava o obračunatom i plaćenom porezu na zarade"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Specifikacija uz poresku prijavu")));
    EXPECT_TRUE(text.contains(QStringLiteral("1. | 99901 | Čačak | 8.000,00"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("99902")));
    EXPECT_FALSE(text.contains(QStringLiteral("2. | 99")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ukupno: | 8.000,00")));
}

TEST_F(BenefitLists, TheOzFormHidesPriceOfWorkForMaternityAndListsNoUnionDues)
{
    db::Dataset& headers = *data().DataSet(QStringLiteral("TdmDorvDataModule.tabObracunNaknadaGlavna"));
    // The header data set is placed on the run that is laid out, as it would be in the window's
    // grid, and is moved to the maternity run before the second layout.
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), sick));
    const report::Document s = layOut(BenefitList::Oz, runOf(sick, "Bolovanja preko 30 dana"));
    EXPECT_EQ(s.pageCount(), 3);   // a page per line
    const QString first = s.pageLines(0).join(u'\n');
    EXPECT_TRUE(first.contains(QStringLiteral("Cena rada:"))) << first.toStdString();
    // Of Ana's two deductions the loan instalment of 1500 is printed, while the one marked
    // BlnSindikat is left out.
    EXPECT_TRUE(first.contains(QStringLiteral("Rata kredita | 1.500,00")));
    EXPECT_FALSE(first.contains(QStringLiteral("Sindikalna")));
    // This is the net stored on the line. The 1500 and the 300 are not subtracted from it.
    EXPECT_TRUE(first.contains(QStringLiteral("Za isplatu zaposlenom | 42.000,00")));
    ASSERT_TRUE(headers.locate(QStringLiteral("Record"), maternity));
    // The maternity run uses the same form, but the price of work and the coefficient must be
    // gone, labels included.
    const QString m = layOut(BenefitList::Oz, runOf(maternity, "Porodiljsko bolovanja")).text();
    EXPECT_FALSE(m.contains(QStringLiteral("Cena rada:"))) << m.toStdString();
    EXPECT_FALSE(m.contains(QStringLiteral("Koeficijent:")));
}

TEST_F(BenefitLists, ThePayListsAndTheBankSpecificationFollowTheUnitAndTheBank)
{
    // Without a unit the three lines of the run are numbered up to 3 and add up to the gross of
    // 120000.
    const QString all = layOut(BenefitList::PayList, runOf(sick, "Bolovanja preko 30 dana")).text();
    EXPECT_TRUE(all.contains(QStringLiteral("Platni spisak za bolovanja preko 30 dana"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Ukupno: | 120.000,00")));
    EXPECT_TRUE(all.contains(QStringLiteral("3. |")));
    // R92 has Ceca alone, so her name must stay and Ana's, from R91, must go.
    const QString unit = layOut(BenefitList::PayList2, runOf(sick, "Bolovanja preko 30 dana", QStringLiteral("R92"))).text();
    EXPECT_TRUE(unit.contains(QStringLiteral("Ceca Cecić"))) << unit.toStdString();
    EXPECT_FALSE(unit.contains(QStringLiteral("Ana Anić")));
    // the bank's employees whatever their payment method; the unit's alone in work-unit mode
    BenefitListRun b = runOf(sick, "Bolovanja preko 30 dana");
    // B01 is the bank of Ana and Ceca. Ana is paid in cash and is still listed, so the total is
    // 42000 + 14020 = 56.020,00; Boris is with B02.
    b.bankCode = QStringLiteral("B01");
    b.bankName = QStringLiteral("Banka B01");
    const QString bank = layOut(BenefitList::Banks, b).text();
    EXPECT_TRUE(bank.contains(QStringLiteral("za banku: Banka B01"))) << bank.toStdString();
    EXPECT_TRUE(bank.contains(QStringLiteral("Ana Anić")));
    EXPECT_TRUE(bank.contains(QStringLiteral("Ceca Cecić")));
    EXPECT_FALSE(bank.contains(QStringLiteral("Boris")));
    EXPECT_TRUE(bank.contains(QStringLiteral("Ukupno: | 56.020,00")));
    // Unit and bank now apply together: Ana has the right bank but belongs to R91, so she drops
    // out. The heading names the unit from workUnitName.
    b.workUnit = QStringLiteral("R92");
    const QString bankUnit = layOut(BenefitList::Banks, b).text();
    EXPECT_FALSE(bankUnit.contains(QStringLiteral("Ana Anić")));
    EXPECT_TRUE(bankUnit.contains(QStringLiteral("za radnu jedinicu: Druga")));
    const QString recap = layOut(BenefitList::Recap, runOf(sick, "Bolovanja preko 30 dana")).text();
    // The recapitulation covers the whole run again: 42000 + 32040 + 14020 = 88.060,00.
    EXPECT_TRUE(recap.contains(QStringLiteral("Za isplatu: | 88.060,00"))) << recap.toStdString();
}

TEST_F(BenefitLists, TheWindowsPagesPrintTheRunOfTheGridAndTheUnitCommandMarksItsTitleAgain)
{
    auto* a = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("Platnispisak7")));
    ASSERT_TRUE(a && a->isEnabled());
    // The command is run twice to show what a repeat does: the window title carries "po radnim
    // jedinicama" once, while Label3 gets it a second time.
    a->trigger();
    a->trigger();
    auto* w = qobject_cast<TfrmIzvestaji2006*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Platni spisak - po radnim jedinicama"));
    EXPECT_EQ(w->Label3->text(), QStringLiteral("Izveštaj: Platni spisak - po radnim jedinicama - po radnim jedinicama"));
    // The window prints for the current rows of these two data sets, so both are placed before the
    // click: the sick-leave run and unit R91.
    ASSERT_TRUE(data().DataSet(QStringLiteral("TdmDorvDataModule.tabObracunNaknadaGlavna"))->locate(QStringLiteral("Record"), sick));
    ASSERT_TRUE(data().DataSet(QStringLiteral("RadJed"))->locate(QStringLiteral("Sifra"), QStringLiteral("R91")));
    w->BitBtn2->click();
    // The preview is recorded by ask(), which lets the test read the printed text.
    ASSERT_EQ(ask().asked().size(), 1);
    const QString text = ask().asked().at(0).text;
    EXPECT_TRUE(text.contains(QStringLiteral("Platni spisak za"))) << text.toStdString();   // the list with totals
    EXPECT_TRUE(text.contains(QStringLiteral("za radnu jedinicu: R91 Prva")));
    // Ceca belongs to R92, so her surname shows whether the unit limit was applied.
    EXPECT_FALSE(text.contains(QStringLiteral("Cecić")));
    ask().clear();
    // no run in the grid: nothing
    data().Firma->exec(QStringLiteral("delete from ObracunPrimanjaNaknadeGlavna"));
    // The header was deleted by statement, so without a refresh the data set would still offer the
    // run to the button.
    data().DataSet(QStringLiteral("TdmDorvDataModule.tabObracunNaknadaGlavna"))->refresh();
    w->BitBtn2->click();
    EXPECT_TRUE(ask().asked().isEmpty());
    // every page's command opens its page
    for (const auto& [item, page] : {std::pair{"ObrazacOZ4", "1"}, {"ObrazacPPOD12", "3"}, {"ObrazacPPOPJ1saspecifikacijom1", "4"},
                                     {"Specifikacijaisplatepobanka1", "5"}, {"Rekapitulacijanaknada1", "6"},
                                     {"ObrazacM41", "9"}, {"ObrazacM4K1", "10"}}) {
        // The run was deleted above, so this also shows that the commands open their pages with an
        // empty grid.
        qobject_cast<QAction*>(main().OwnComponent(QString::fromLatin1(item)))->trigger();
        auto* p = qobject_cast<TfrmIzvestaji2006*>(main().ActiveChild());
        ASSERT_NE(p, nullptr) << item;
        EXPECT_EQ(p->Notebook1->activePage(), QString::fromLatin1(page)) << item;
    }
}

TEST_F(BenefitLists, APayListAsPdfKeepsTheLettersAndGroupedAmounts)
{
    // The PDF is read back with an outside program, so a machine without it skips the test and
    // does not fail it.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    std::unique_ptr<returns::BenefitListReport> l =
        returns::MakeBenefitList(data(), BenefitList::PayList, runOf(sick, "Bolovanja preko 30 dana"));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("spisak.pdf"));
    // Only the first report of the list is written. The file lies in the temporary directory,
    // which is removed when the test ends.
    report::writePdf(report::layOut(*l->reports.at(0)), pdf);
    QProcess p;
    // The option -layout keeps the cells of a row on one line, and the final "-" sends the text to
    // standard output, where it is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The names check the Serbian letters; 120.000,00 and 88.060,00 are the gross and net totals
    // and check the grouping of the amounts.
    for (const char* s : {"Ana Anić", "Ceca Cecić", "120.000,00", "88.060,00", "Sef racunovodstva"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}
