// The page "Excel" of the fixed-asset report window, opened from its menu
// item: its day within the business year, both workbooks handed over and
// announced, the buttons back afterwards, and a missing template named.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include "assets/InventoryWorkbook.h"
#include "assets/windows/IzvestajiOsnovnaSredstva.h"
#include "platform/core/Paths.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "tests/assets/AssetsProgramTest.h"

using assets::TfrmIzvestajiOsnovnaSredstva;

namespace {
// Exports both inventory lists through the report window's buttons and reads the full one back
// from disk. SetUp books two assets at one place of one work unit and copies the shipped templates
// to the folder the program reads them from. The test sets the day and the output folder before it
// clicks, then repeats the full export with its template removed. Success shows in the last
// announcement, failure in the messages ask() records.
QString u(const char* s) { return QString::fromUtf8(s); }
// Used only as the source of copies, because the test deletes a template.
const QString kShipped = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci");
} // namespace

class InventoryListWindow : public AssetsProgramTest {
protected:
    void SetUp() override
    {
        AssetsProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(out.isValid());
        permanentRows(u("('Popisna mesta', 'P1', 'Kancelarija 1', NULL), ('Amortizacione grupe', 'G10', 'Oprema', 10)"));
        // The place's "Sifra kursa" holds the code of its work unit; through 'U1' the sheet gets
        // the name "Uprava".
        p().Stalni->exec(u("UPDATE Sifrarnici SET \"Sifra kursa\" = 'U1' WHERE \"Sifrarnik\" = 'Popisna mesta'"));
        p().Firma->exec(u("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES ('U1', 'Uprava')"));
        p().Firma->exec(u("INSERT INTO OS (\"Sifra\", \"Naziv\", \"InvBroj\", \"SifraAmGrupe\") VALUES "
                          "('001', 'Radni sto', 'A-1', 'G10'), ('002', 'Ormar', 'A-2', 'G10')"));
        godina().exec(u("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                        "VALUES (:d, 1, '007', 1)"),
                      {{u("d"), QDate(kYear, 1, 10)}});
        // RecGla is written as 1, so the document above must be the first row of OSGla in a fresh
        // year.
        godina().exec(u("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", \"Sifra_popisnog_mesta\") "
                        "VALUES (1, '001', 1, 1200, 100, 'P1'), (1, '002', 2, 800, 0, 'P1')"));
        templates = workbook::templatesFolder();
        QDir().mkpath(templates);
        // QFile::copy does not overwrite, so a template already lying in the folder fails the
        // set-up.
        for (const char* t : {assets::kFullListTemplate, assets::kSimpleListTemplate})
            ASSERT_TRUE(QFile::copy(kShipped + u'/' + QString::fromLatin1(t), templates + u'/' + QString::fromLatin1(t)));
    }
    // Removed with its contents when the fixture is destroyed, so no workbook reaches the next
    // test.
    QTemporaryDir out;
    QString templates;
};

TEST_F(InventoryListWindow, BothButtonsHandOverTheirWorkbook)
{
    main->resize(1000, 700);
    main->show();
    auto* w = open<TfrmIzvestajiOsnovnaSredstva>("PopisnalistaosnovnihsredstavaExcel1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), u("Popisna lista (Excel)"));
    EXPECT_EQ(w->ActivePage(), u("Excel"));
    EXPECT_LE(w->Date(u("Excel"))->date(), QDate(kYear, 12, 31));
    // A fixed last day of the year takes in the booking of 10 January, whatever day the page
    // opened with.
    w->Date(u("Excel"))->setValue(QDate(kYear, 12, 31));
    w->OutputFolder = out.path();
    auto* full = w->Control<QPushButton>(u("Excel"), u("btnIzvoz1"));
    auto* simple = w->Control<QPushButton>(u("Excel"), u("Button2"));
    ASSERT_TRUE(full && simple);
    EXPECT_EQ(simple->text(), u("Izvoz jednostavan"));
    // A picture to look at; the result of save() is not checked, so a failed write does not fail
    // the test.
    w->grab().save(QStringLiteral("/tmp/assetrep-page-Excel.png"));

    ask().clear();
    full->click();
    ui::testing::processEvents();
    const QString made = QDir(out.path()).filePath(u("Popisna lista osnovnih sredstava.xlsx"));
    // The text of the last message explains a missing file; the empty case is caught first, as
    // last() needs an element.
    ASSERT_TRUE(QFile::exists(made)) << (ask().asked().isEmpty() ? std::string() : ask().asked().last().text.toStdString());
    EXPECT_TRUE(ui::lastAnnouncement().contains(made)) << ui::lastAnnouncement().toStdString();
    EXPECT_TRUE(ask().asked().isEmpty());
    EXPECT_TRUE(full->isEnabled() && simple->isEnabled() && w->btnPovratak->isEnabled());
    workbook::Workbook wb = workbook::Workbook::open(made);
    ASSERT_EQ(wb.sheetCount(), 1);
    EXPECT_EQ(wb.sheet(1).name(), u("Uprava"));
    // The place's heading is in row 8 and the assets start in row 9, so '002' is in row 10, with
    // its booked quantity of 2.
    EXPECT_EQ(wb.sheet(1).cell(10, 3).text, u("Ormar"));
    EXPECT_DOUBLE_EQ(wb.sheet(1).cell(10, 6).number, 2);   // the counted quantity starts as booked

    simple->click();
    ui::testing::processEvents();
    EXPECT_TRUE(QFile::exists(QDir(out.path()).filePath(u("Popisna lista osnovnih sredstava (jednostavna).xlsx"))));

    // without its template the list is not made, and the message names the file
    QFile::remove(templates + u'/' + QString::fromLatin1(assets::kFullListTemplate));
    // The workbook of the first click still exists, so only an unchanged number of files shows
    // that nothing new was made.
    const int files = QDir(out.path()).entryList(QDir::Files).size();
    ask().clear();
    ask().button(1);
    full->click();
    ui::testing::processEvents();
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_TRUE(ask().asked().last().text.contains(QString::fromLatin1(assets::kFullListTemplate)));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), files);
    // The button must come back after a failed export as well.
    EXPECT_TRUE(full->isEnabled());
    w->btnPovratak->click();
    ui::testing::processEvents();
}
