// The inventory count list: a new count from the year's asset state (disposed
// assets left out, one transaction, the year lock), and its window opened from
// the menu (asks before the typed counts go; the place filter bound).
#include <gtest/gtest.h>
#include <QComboBox>
#include "assets/windows/OsnovnaSredstvaPopis.h"
#include "platform/ui/Grid.h"
#include "tests/assets/AssetsProgramTest.h"

class AssetCountList : public AssetsProgramTest {
protected:
    void SetUp() override
    {
        AssetsProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        permanentRows(QStringLiteral("('Popisna mesta', 'P1', 'Kancelarija 1', NULL), "
                                     "('Popisna mesta', 'P''2', 'Magacin', NULL)"));
        for (const char* name : {"Radni sto", "Server", "Stolica", "Monitor"}) {
            osf->OsnovnaSredstva->append();
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("Naziv")) = QString::fromUtf8(name);
            osf->OsnovnaSredstva->post();
        }
        // 001 and 002 at P1, 003 at P'2, 004 disposed of; 005 names no place
        godina().exec(QStringLiteral(
            "INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", "
            "\"Otpisana_vrednost\", \"Datum_aktivacije\", \"Datum_otudjenja\") VALUES "
            "('001', 1, 'P1', 84000, 8400, '2024-02-01', NULL), ('002', 1, 'P1', 120000, 0, '2024-03-01', NULL), "
            "('003', 2, 'P''2', 9000, 900, '2024-01-15', NULL), ('004', 1, 'P1', 5000, 5000, '2020-01-01', '2024-05-01'), "
            "('005', 1, NULL, 700, 0, NULL, NULL)"));
        ask().clear();
    }
    int listed(const QString& where = QStringLiteral("1"))
    {
        return godina().scalar(QStringLiteral("SELECT COUNT(*) FROM POPISNALISTA WHERE ") + where).toInt();
    }
};

TEST_F(AssetCountList, ANewCountListsTheStateNotDisposedOfWholeOrNotAtAll)
{
    const TOSF::BatchResult r = osf->NewCount();
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.posted, 4);
    EXPECT_EQ(listed(), 4);
    EXPECT_EQ(listed(QStringLiteral("\"Sifra\" = '004'")), 0);   // disposed of
    EXPECT_EQ(listed(QStringLiteral("\"Sifra\" = '001' AND \"SifraPopMesto\" = 'P1' AND \"FltKolicina\" = 0 AND "
                                    "\"NabVr\" = 84000 AND \"OtpVr\" = 8400 AND \"DatAkt\" = '2024-02-01'")), 1);
    EXPECT_EQ(listed(QStringLiteral("\"Sifra\" = '005' AND \"SifraPopMesto\" IS NULL")), 1);

    // a count typed, then a new count that fails half-way keeps the old list as it was
    godina().exec(QStringLiteral("UPDATE POPISNALISTA SET \"FltKolicina\" = 3"));
    godina().exec(QStringLiteral("CREATE TRIGGER fail AFTER INSERT ON POPISNALISTA WHEN NEW.\"Sifra\" = '003' "
                                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    EXPECT_FALSE(osf->NewCount().ok());
    EXPECT_EQ(listed(QStringLiteral("\"FltKolicina\" = 3")), 4);
    godina().exec(QStringLiteral("DROP TRIGGER fail"));

    // the year lock stops a new count and an edited row
    p().SetYearClosed(true);
    EXPECT_FALSE(osf->NewCount().ok());
    db::Table& l = *osf->Plista;
    if (!l.active())
        p().OpenDataSet(l);
    l.refresh();
    l.first();
    l.edit();
    l[QStringLiteral("FltKolicina")].setValue(7);
    EXPECT_THROW(l.post(), db::Refused);
    l.cancel();
    p().SetYearClosed(false);
    EXPECT_EQ(listed(QStringLiteral("\"FltKolicina\" = 3")), 4);

    // a year without state gives an empty list
    godina().exec(QStringLiteral("DELETE FROM OSStanje"));
    ASSERT_TRUE(osf->NewCount().ok());
    EXPECT_EQ(listed(), 0);
}

TEST_F(AssetCountList, TheWindowAsksBeforeANewCountAndFiltersByPlace)
{
    // hidden in the standard menu; shown as the older menu shows it
    auto* item = qobject_cast<QAction*>(main->OwnComponent(QStringLiteral("Unospopisa1")));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    item->setVisible(true);
    auto* w = open<TfrmOsnovnaSredstvaPopis>("Unospopisa1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Popis osnovnih sredstava"));
    ASSERT_EQ(w->cmbPopisnoMesto->count(), 3);
    EXPECT_EQ(w->cmbPopisnoMesto->itemText(0), QStringLiteral("za sva popisna mesta"));
    EXPECT_EQ(w->cmbPopisnoMesto->itemText(2), QStringLiteral("P'2 Magacin"));
    // the first count on an empty list asks nothing
    w->btnNoviPopis->click();
    ui::testing::processEvents();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 4);

    // the counts typed, a second count answered No keeps them, Yes replaces them
    godina().exec(QStringLiteral("UPDATE POPISNALISTA SET \"FltKolicina\" = 1"));
    osf->Plista->refresh();
    ask().button(7);
    w->btnNoviPopis->click();
    ui::testing::processEvents();
    EXPECT_EQ(listed(QStringLiteral("\"FltKolicina\" = 1")), 4);
    ask().button(6);
    w->btnNoviPopis->click();
    ui::testing::processEvents();
    EXPECT_EQ(listed(QStringLiteral("\"FltKolicina\" = 0")), 4);

    // a counted quantity below 0 is refused where it is typed, naming its column's caption
    auto* grid = w->findChild<ui::DBGrid*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    const QModelIndex counted = grid->model()->index(0, 1);   // "Kolicina"
    ask().button(1);
    EXPECT_FALSE(grid->model()->setData(counted, QStringLiteral("-2"), Qt::EditRole));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("(polje \"Kolicina\")"))) << ask().asked().last().text.toStdString();
    EXPECT_TRUE(grid->model()->setData(counted, QStringLiteral("2"), Qt::EditRole));
    osf->Plista->post();
    EXPECT_EQ(listed(QStringLiteral("\"FltKolicina\" < 0")), 0);
    EXPECT_EQ(listed(QStringLiteral("\"FltKolicina\" = 2")), 1);

    // the place with a quote in its code is a bound value; all places again after it
    w->cmbPopisnoMesto->setCurrentIndex(2);
    ui::testing::processEvents();
    const QList<QStringList> at2 = ui::testing::gridRows(w, QStringLiteral("DBGrid1"));
    ASSERT_EQ(at2.size(), 1);
    EXPECT_TRUE(at2.first().first().startsWith(QStringLiteral("003 Stolica"))) << at2.first().join('|').toStdString();
    w->cmbPopisnoMesto->setCurrentIndex(1);
    ui::testing::processEvents();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 2);
    w->cmbPopisnoMesto->setCurrentIndex(0);
    ui::testing::processEvents();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 4);
    w->grab().save(QStringLiteral("/tmp/assets-popis.png"));
    w->btnPovratak->click();
    ui::testing::processEvents();
    EXPECT_EQ(main->ActiveChild(), nullptr);
}
