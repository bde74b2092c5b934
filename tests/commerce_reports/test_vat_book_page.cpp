// Page "56" in its VAT-book modes, reached from the invoicing and VAT menus:
// the labels and buttons each command sets, the period chooser, "Ispis" of
// the books and the turnover report, "Excel" into a copy of the template
// (a missing template is a message and nothing is filled).
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include "commerce_reports/windows/VatBookPage.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/core/Paths.h"
#include "platform/ui/testing/TestSupport.h"
#include "platform/workbook/Workbook.h"
#include "tests/commerce_reports/VatBooksTest.h"

namespace {

// Each test starts with the module "Fakturisanje" selected and no recorded messages. The helpers
// reach the page's widgets by object name, so a renamed widget must be renamed here too.
class VatBookPage : public VatBooksTest {
protected:
    void SetUp() override
    {
        VatBooksTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // code would go on to use main after a failed start.
        if (HasFatalFailure())
            return;
        // Tests that open a command of the module "Porez" switch to it themselves.
        main->SwitchModule(nullptr, QStringLiteral("Fakturisanje"));
        ask().clear();
    }
    template <class T>
    T* at(ledger::TIzvestaji1F* w, const char* name)
    {
        // findChild searches all levels below the window and gives nullptr when no child has both
        // this name and this type. The helpers below dereference the result, so the name must
        // exist.
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    QString label(ledger::TIzvestaji1F* w, const char* name) { return at<QLabel>(w, name)->text(); }
    // isHidden tells whether the widget itself was hidden. isVisible would also be false whenever
    // a parent is not on screen.
    bool shown(ledger::TIzvestaji1F* w, const char* name) { return !at<QWidget>(w, name)->isHidden(); }
    bool enabled(ledger::TIzvestaji1F* w, const char* name) { return at<QWidget>(w, name)->isEnabled(); }
    // The text of the preview "Ispis" shows.
    QString print(ledger::TIzvestaji1F* w)
    {
        // The count taken before the click tells a new preview from an older message. When the
        // click shows nothing the result is an empty string, on which a check that some text is
        // absent passes, so pair such a check with one for text that must be there.
        const int before = int(ask().asked().size());
        EXPECT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn61")));
        ui::testing::processEvents();
        return int(ask().asked().size()) > before ? ask().asked().last().text : QString();
    }
    void chooseQuarter(ledger::TIzvestaji1F* w, int quarter)
    {
        // The order matters: index 0 turns the period chooser to quarters and refills ComboBox28,
        // so the quarter has to be picked from the new list. The quarter counts from 0, so 3 means
        // October to December.
        at<QComboBox>(w, "ComboBox27")->setCurrentIndex(0);
        at<QComboBox>(w, "ComboBox28")->setCurrentIndex(quarter);
    }
    // A failed assertion in here marks the test as failed but returns only from this helper.
    void copyTemplate(const char* name)
    {
        const QString obrasci = core::joinPath(core::programFolder(), QStringLiteral("Obrasci"));
        QDir().mkpath(obrasci);
        // QFile::copy does not overwrite, so copying the same template twice into one program
        // folder fails.
        ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/") + QString::fromUtf8(name),
                                core::joinPath(obrasci, QString::fromUtf8(name))));
    }
};

} // namespace

// The commands run one after another without a fresh fixture between them, so a label, button or
// list that one command changed must be set right by the next.
TEST_F(VatBookPage, EachCommandSetsTheTitleModeAndButtons)
{
    struct Case {
        const char* item;
        const char* caption;
        const char* title;
        const char* mode;   // nullptr: hidden
        // Expected state of BitBtn61 ("Ispis"), BitBtn25 ("Excel") and the classification list
        // ComboBox23: the first two are checked for being enabled, the last for being shown.
        bool print, excel, klas;
    };
    // The row order is part of the test. Modes that show Label244 are followed by ones that hide
    // it, and the 3.50 book, which disables "Ispis", comes just before one that enables it.
    const Case cases[] = {
        {"Knjigaizdatihracuna1", "Knjiga izdatih racuna", "Izveštaj: Knjiga izdatih racuna", nullptr, true, true, false},
        {"Knjigaizdatihracunazaprimljeneavansekupaca1", "Knjiga izdatih racuna (za avansne racune)",
         "Izveštaj: Knjiga izdatih racuna", "za primljene avanse", true, true, false},
        {"Knjigaizdatihracunazaizvozdobara1", "Knjiga izdatih racuna (za izvoz dobara)", "Izveštaj: Knjiga izdatih racuna",
         "za izvoz dobara", true, true, false},
        {"Knjigaprimljenihracuna3501", "Knjiga primljenih racuna", "Izveštaj: Knjiga primljenih racuna (3.50)", nullptr,
         false, true, false},
        // The same window again: the 3.4x book prints.
        {"Knjigaizdatihracuna2", "Knjiga primljenih racuna", "Izveštaj: Knjiga primljenih racuna", nullptr, true, true,
         false},
        {"Zadateavanse1", "Pregled nabavki sa PDV-om koji se ne može odbiti (cl. 29)",
         "Izveštaj: Pregled nabavki sa PDV-om koji se ne može odbiti (cl. 29)", "za date avanse", false, true, false},
        {"Izvetajoukupnoostvarenomprometu1", "Izvestaj o ukupno ostvarenom prometu",
         "Izveštaj: Izvestaj o ukupno ostvarenom prometu", nullptr, true, false, true},
    };
    for (const Case& c : cases) {
        // The module stays switched for the rest of the loop, so a row placed after this one would
        // be opened from "Porez".
        if (QString::fromLatin1(c.item) == QLatin1String("Izvetajoukupnoostvarenomprometu1"))
            main->SwitchModule(nullptr, QStringLiteral("Porez"));
        ledger::TIzvestaji1F* w = open(c.item);
        ASSERT_NE(w, nullptr) << c.item;
        EXPECT_EQ(w->windowTitle(), u(c.caption));
        EXPECT_EQ(w->ActivePage(), QStringLiteral("56"));
        EXPECT_EQ(label(w, "Label243"), u(c.title)) << c.item;
        EXPECT_EQ(shown(w, "Label244"), c.mode != nullptr) << c.item;
        // The text is compared only when a mode is expected, because nullptr cannot be turned into
        // a string.
        if (c.mode) {
            EXPECT_EQ(label(w, "Label244"), u(c.mode));
        }
        EXPECT_EQ(enabled(w, "BitBtn61"), c.print) << c.item;
        EXPECT_EQ(enabled(w, "BitBtn25"), c.excel) << c.item;
        EXPECT_EQ(shown(w, "ComboBox23"), c.klas) << c.item;
        // Every command starts with twelve months and January chosen. Other tests rely on this
        // when they print without choosing a period.
        EXPECT_EQ(at<QComboBox>(w, "ComboBox27")->currentText(), u("dvanaest"));
        EXPECT_EQ(at<QComboBox>(w, "ComboBox28")->count(), 12);
        EXPECT_EQ(at<QComboBox>(w, "ComboBox28")->currentText(), u("Januar"));
    }
    ledger::TIzvestaji1F* w = reportWindow();
    // Switching to quarters must replace the twelve months by exactly four entries and select the
    // first.
    at<QComboBox>(w, "ComboBox27")->setCurrentIndex(0);
    QStringList quarters;
    for (int i = 0; i < at<QComboBox>(w, "ComboBox28")->count(); ++i)
        quarters << at<QComboBox>(w, "ComboBox28")->itemText(i);
    EXPECT_EQ(quarters, (QStringList{u("Prvi kvartal"), u("Drugi kvartal"), u("Treaci kvartal"), u("Cetvrti kvartal")}));
    EXPECT_EQ(at<QComboBox>(w, "ComboBox28")->currentIndex(), 0);
    // The picture is for looking at by eye: no check depends on it, and a failed save goes
    // unnoticed.
    w->grab().save(QDir::tempPath() + QStringLiteral("/vat-book-page.png"));
}

TEST_F(VatBookPage, IspisPreviewsTheBookOfTheChosenPeriod)
{
    // All three documents fall in February, but only the domestic invoice and the retail report
    // belong in the domestic book. The foreign invoice of 6 February is for the export book.
    outgoingInvoice(3, "racun", "domaca", QDate(kYear, 2, 5), {{1, 100, 20, 0}});
    outgoingInvoice(4, "racun", "strana", QDate(kYear, 2, 6), {{1, 500, 20, 0}}, "D4");
    report(9, 120, {{QStringLiteral("P20"), 20}}, QDate(kYear, 2, 7));
    ledger::TIzvestaji1F* w = open("Knjigaizdatihracuna1");
    ASSERT_NE(w, nullptr);
    at<QComboBox>(w, "ComboBox28")->setCurrentIndex(1);   // Februar
    QString t = print(w);
    // The first figure is the row number and the second the invoice number, so invoice 3 is row 1.
    EXPECT_TRUE(t.contains(u("1 | 3 | 05.02.2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Maloprodaja (dnevni izvestaj)")));
    EXPECT_FALSE(t.contains(u("06.02.2024")));
    chooseQuarter(w, 1);   // April to June: nothing
    t = print(w);
    EXPECT_TRUE(t.contains(u("Obrazac KIR")));
    // A date followed by a column separator occurs only in a row, so its absence shows an empty
    // book while the heading above is still printed.
    EXPECT_FALSE(t.contains(u(".2024 |")));

    w = open("Knjigaizdatihracunazaizvozdobara1");
    ASSERT_NE(w, nullptr);
    // Opening a command puts the chooser back to January, so the period is chosen again. The first
    // quarter takes in the February invoice.
    chooseQuarter(w, 0);
    t = print(w);
    EXPECT_TRUE(t.contains(u("1 | 4 | 06.02.2024"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Maloprodaja")));
    // The domestic book afterwards lists the retail report again.
    w = open("Knjigaizdatihracuna1");
    chooseQuarter(w, 0);
    EXPECT_TRUE(print(w).contains(u("Maloprodaja (dnevni izvestaj)")));

    // Dated in January on purpose: the book is printed below with the period the command starts
    // with.
    invoice(false, QStringLiteral("D1"), 1000, QStringLiteral("F-9"), QDate(kYear, 1, 20));
    line(false, QStringLiteral("P20"), 200);
    w = open("Knjigaizdatihracuna2");
    ASSERT_NE(w, nullptr);
    t = print(w);
    EXPECT_TRUE(t.contains(u("1 | F-9 | 20.01.2024 | Dobavljac Jedan, Beograd"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Obrazac KPR")));
}

TEST_F(VatBookPage, ExcelFillsACopyOfTheTemplateAndAMissingTemplateIsAMessage)
{
    outgoingInvoice(3, "racun", "domaca", QDate(kYear, 1, 5), {{1, 100, 20, 0}});
    ledger::TIzvestaji1F* w = open("Knjigaizdatihracuna1");
    ASSERT_NE(w, nullptr);
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn25")));
    ui::testing::processEvents();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().last().text.contains(u("KIF.xlsx"))) << ask().asked().last().text.toStdString();
    // The missing template must be noticed before anything is written, so not even the output
    // folder may appear.
    EXPECT_FALSE(QDir(commerce_reports::VatOutputFolder()).exists());

    copyTemplate("KIF.xlsx");
    // Drops the message about the missing template, so that the check below speaks only of the
    // second click.
    ask().clear();
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn25")));
    ui::testing::processEvents();
    EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().value(0).text.toStdString();
    // The filled copy keeps the template's file name and differs from it only by folder.
    const QString out = core::joinPath(commerce_reports::VatOutputFolder(), QStringLiteral("KIF.xlsx"));
    ASSERT_TRUE(QFile::exists(out));
    workbook::Workbook wb = workbook::Workbook::open(out);
    // The cell holds the number of the one invoice, 3. The same cell is read from the template
    // below and must be empty there.
    EXPECT_EQ(wb.sheet(1).cell(10, 3).text, QStringLiteral("3"));
    EXPECT_EQ(wb.sheet(1).cell(3, 5).text, u("(za domaci oporezivi promet)"));
    EXPECT_EQ(wb.sheet(1).cell(4, 5).text, u("za januar 2024. godine"));
    // The template itself is left as it was.
    const workbook::Workbook tpl = workbook::Workbook::open(
        core::joinPath(core::programFolder(), QStringLiteral("Obrasci/KIF.xlsx")));
    EXPECT_TRUE(tpl.sheet(1).cell(10, 3).isEmpty());

    // The export book's workbook fails (KUF and the others are missing: here the
    // 3.50 book); the domestic book afterwards still lists the retail report.
    report(8, 60, {{QStringLiteral("P20"), 10}}, QDate(kYear, 1, 9));
    // Only KIF.xlsx was copied, so this book has no template and must give one message that names
    // its own file.
    w = open("Knjigaprimljenihracuna3501");
    ask().clear();
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn25")));
    ui::testing::processEvents();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().last().text.contains(u("KUF (3.50).xlsx")));
    w = open("Knjigaizdatihracuna1");
    EXPECT_TRUE(print(w).contains(u("Maloprodaja (dnevni izvestaj)")));
}

// The figures are bases without VAT: an advance of 400 and an invoice of 2 x 500 = 1000 under 93,
// and an invoice of 250 under 91.
TEST_F(VatBookPage, TheTurnoverReportOfAQuarterAndAClassification)
{
    const qint64 adv = outgoingInvoice(1, "avans", "", QDate(kYear, 10, 2), {{1, 400, 20, 0}}, "D1", "93");
    Q_UNUSED(adv);
    const qint64 fin = outgoingInvoice(2, "racun", "domaca", QDate(kYear, 10, 20), {{2, 500, 20, 0}}, "D1", "93");
    // Ties advance invoice 1 to the final invoice. This row is what makes the report take 400 off
    // the invoiced amount.
    godina().exec(QStringLiteral("INSERT INTO RacAvans (\"RecGla\", \"Broj_avansnog_racun\", \"Avans_bez_PDV\") "
                                 "VALUES (:r, 1, 400)"),
                  {{QStringLiteral("r"), fin}});
    outgoingInvoice(3, "racun", "domaca", QDate(kYear, 11, 3), {{1, 250, 20, 0}}, "D2", "91");
    main->SwitchModule(nullptr, QStringLiteral("Porez"));
    ledger::TIzvestaji1F* w = open("Izvetajoukupnoostvarenomprometu1");
    ASSERT_NE(w, nullptr);
    chooseQuarter(w, 3);
    QString t = print(w);
    EXPECT_TRUE(t.contains(u("Pregled ostavernog prometa od 01.10.2024 do 31.12.2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Iznos primljenih avansa u periodu (bez PDV): | 400,00")));
    // 1000 + 250 invoiced less the advance of 400 deducted.
    EXPECT_TRUE(t.contains(u("Iznos po izlaznim fakturama (umanjeno za avanse) bez PDV: | 850,00")));
    // With the first entry of ComboBox23 no classification is applied, and the report must not
    // mention one.
    EXPECT_FALSE(t.contains(u("svrstanog pod")));
    // Index 3 is classification 93. The 250 under 91 drops out, which leaves 1000 - 400 = 600.
    at<QComboBox>(w, "ComboBox23")->setCurrentIndex(3);
    t = print(w);
    EXPECT_TRUE(t.contains(u("svrstanog pod podekonomsku klasifikaciju 93")));
    EXPECT_TRUE(t.contains(u("Iznos po izlaznim fakturama (umanjeno za avanse) bez PDV: | 600,00"))) << t.toStdString();
    // Nothing is dated in the first quarter. Both amounts must still be printed as 0,00, not left
    // out.
    chooseQuarter(w, 0);
    at<QComboBox>(w, "ComboBox23")->setCurrentIndex(0);
    t = print(w);
    EXPECT_TRUE(t.contains(u("Iznos primljenih avansa u periodu (bez PDV): | 0,00")));
    EXPECT_TRUE(t.contains(u("Iznos po izlaznim fakturama (umanjeno za avanse) bez PDV: | 0,00")));
}
