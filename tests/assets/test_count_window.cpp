// The count import window from its menu item: opens on the shortage page,
// imports a file chosen in the file dialog and tells the counts, marks a
// whole view by its popup menu, and searches a view by the typed code.
#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>
#include "assets/windows/OstrelToRL3.h"
#include "platform/core/Encoding.h"
#include "platform/ui/Grid.h"
#include "tests/assets/AssetsProgramTest.h"

namespace {

class CountWindow : public AssetsProgramTest {};

TEST_F(CountWindow, ImportsAFileAndShowsItsDifferencesPageByPage)
{
    permanentRows(QStringLiteral("('Popisna mesta', '012N', 'Sala', NULL), ('Popisna mesta', '015N', 'Hodnik', NULL), "
                                 "('Vrste promena OS', '016', 'Manjak', NULL), ('Vrste promena OS', '012A', 'Rashod', NULL)"));
    p().Firma->exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Naziv\", \"InvBroj\", \"Stanje\") VALUES "
                                   "('001', 'Sto', '12', 'Aktivan'), ('002', 'Ormar', '13', 'Aktivan')"));
    godina().exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", "
                                 "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Datum_aktivacije\") VALUES "
                                 "('001', 1, '012N', 500, 50, '2020-01-01'), ('002', 1, '012N', 900, 90, '2020-01-01')"));
    osf->OsnovnaSredstva->refresh();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("popis.dat"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(core::toCp1250(QStringLiteral(
            "'12','Sto','0012','0015','MT','MT','','','1','0','1','Đorđe Šćekić','','','','','' \r\n"
            "'13','Ormar','0012','0012','MT','MT','','','1','0','0','Đorđe Šćekić','','','','',''\r\n"
            "'77','Nepoznat','0012','0012','MT','MT','','','1','0','2','','','','','',''\r\n")));
    }
    auto* w = open<TfrmOstrelToRL3>("UvozpodatakaizOstrelOsnovnihsredstava1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Uvoz podataka iz Ostrel Osnovnih Sredstava"));
    EXPECT_EQ(w->PageControl1->tabText(w->PageControl1->currentIndex()), QStringLiteral("Evidentiran manjak"));

    ui::testing::scripted().text(path).button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("Button1")));
    EXPECT_EQ(ui::testing::scripted().asked().value(1).text,
              QStringLiteral("Ukupno redova u fajlu: 3\nUkupno obradjeno redova: 3"));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 3);
    const QList<QStringList> shortage = ui::testing::gridRows(w, QStringLiteral("DBGrid2"));
    ASSERT_EQ(shortage.size(), 1);
    EXPECT_EQ(shortage[0].value(1), QStringLiteral("Ormar"));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid3")).size(), 1);   // the table found elsewhere
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid5")).value(0).value(1), QStringLiteral("Nepoznat"));
    w->grab().save(QStringLiteral("/tmp/assets-ostrel-manjak.png"));
    w->PageControl1->setCurrentIndex(0);
    w->grab().save(QStringLiteral("/tmp/assets-ostrel-uvezeno.png"));

    // the shortage page's popup menu: every row to "Ignore", then toggled back
    w->PopupMenu2->actions().value(1)->trigger();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid2")).value(0).value(0), QStringLiteral("Ignore"));
    w->PopupMenu2->actions().value(2)->trigger();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid2")).value(0).value(0), QStringLiteral("Ok"));

    // a row's status is typed in its grid, the asset's name is not
    auto* shortageGrid = w->findChild<ui::DBGrid*>(QStringLiteral("DBGrid2"));
    ASSERT_NE(shortageGrid, nullptr);
    EXPECT_TRUE(shortageGrid->model()->flags(shortageGrid->model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(shortageGrid->model()->flags(shortageGrid->model()->index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(shortageGrid->model()->setData(shortageGrid->model()->index(0, 0), QStringLiteral("Ignore"), Qt::EditRole));
    osf->tabUvezenoManjak->post();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"Ignore\" FROM Ostrel WHERE \"Sifra_osnovnog_sredstva\" = '002'")).toString(),
              QStringLiteral("Ignore"));

    // the search box: the rows whose code starts with the text
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit1"), QStringLiteral("7")));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("Button2")));   // Povratak clears the boxes
    EXPECT_EQ(osf->tabUvezeno->filter(), QStringLiteral("[IzUvoza]=true"));
}

} // namespace
