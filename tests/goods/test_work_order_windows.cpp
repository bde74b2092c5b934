// The work-order window, its lines window, the recipes and the new work order
// of a recipe, worked offscreen with real rows; the internal issue picking its
// work order and loading its lines.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QLabel>
#include <QTabWidget>
#include "commerce/GoodsData.h"
#include "commerce/WorkOrders.h"
#include "commerce/windows/MatRobFaktF.h"
#include "commerce/windows/RadNalF.h"
#include "commerce/windows/ReceptiF.h"
#include "platform/db/Field.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "tests/goods/PriceListTest.h"

namespace {
QString u(const char* t) { return QString::fromUtf8(t); }
}

// Adds to the price list's data a production unit and a card with 100 of the material, then works
// the windows by control name. Grid cells are checked by column position, so changing a grid's
// columns changes the expected indexes.
class WorkOrderWindowTest : public PriceListTest {
protected:
    void SetUp() override
    {
        PriceListTest::SetUp();
        if (HasFatalFailure())
            return;
        p().Firma->exec(u("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Mesto\", \"Vrsta red jed\") VALUES "
                          "('P01', 'Pekara', 'Beograd', 'proizvodna jedinica')"));
        card(u("M02"), u("130"), 100, 42.5, 0);
        // The rows above were written by SQL behind the datasets, which show them only after a
        // refresh.
        refreshAll();
        main->SwitchModule(nullptr, u("Proizvodnja"));
    }
    commerce::TRadNalDM* dm() { return commerce::RadNalDM(); }
    // The ASSERT returns from this helper only. A field that cannot be typed into marks the test
    // as failed, but the steps after it still run.
    static void typeInto(QWidget* w, const char* name, const QString& text)
    {
        ASSERT_TRUE(ui::testing::type(w, u(name), text)) << name;
    }
    // Saves a picture only when RULENDO_SHOTS names a folder. The folder has to exist, as save()
    // does not create it, and its result is not checked.
    void grab(QWidget* w, const QString& file)
    {
        if (const QByteArray dir = qgetenv("RULENDO_SHOTS"); !dir.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(file));
    }
};

TEST_F(WorkOrderWindowTest, AWorkOrderIsKeptWithItsMaterialsAndCosted)
{
    ASSERT_TRUE(run("MenuItem6"));
    auto* w = qobject_cast<TRadNalF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Popis radnih naloga"));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn1")));   // Novi
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_EQ(w->DBEdit2->text(), u("1"));
    typeInto(w, "DBEdit3", u("M02"));
    typeInto(w, "DBEdit5", u("M01"));
    typeInto(w, "DBEdit7", u("120"));
    EXPECT_EQ(w->DBEdit11->text(), u("123,45"));   // the planned price of the product's card
    typeInto(w, "DBEdit9", u("4"));
    // Refused close while entering.
    w->close();
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn7));
    // The materials window posts the work order first.
    ASSERT_TRUE(ui::testing::runModal([w] { ui::testing::click(w, u("BitBtn8")); }, [](QWidget* m) {
        auto* lines = qobject_cast<TRadNalDF*>(m);
        if (!lines) {
            m->close();
            ADD_FAILURE() << "not the lines window";
            return;
        }
        EXPECT_EQ(lines->windowTitle(), u("Potreban materijal"));
        ui::testing::click(lines, u("BitBtn1"));
        typeInto(lines, "DBEdit1", u("130"));
        // Comes from the card of 130 in M02, the material warehouse typed above. The user cannot
        // change it here.
        EXPECT_EQ(lines->DBEdit5->text(), u("42,50"));
        EXPECT_TRUE(lines->DBEdit5->keptReadOnly());
        typeInto(lines, "DBEdit3", u("2"));
        ui::testing::click(lines, u("BitBtn3"));   // Prihvati
        ui::testing::click(lines, u("BitBtn6"));   // Povratak
        // Closes the dialog if Povratak did not, so that a failure is reported and not waited on
        // for ever.
        if (lines->isVisible())
            lines->done(0);
    }));
    // Back in edit with the new cost: 2 x 42.50 / 4.
    EXPECT_EQ(w->DBEdit10->text(), u("21,25"));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn6")));   // Prihvati
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    EXPECT_EQ(one(u("select \"Broj\" from RadNalGlava")).toInt(), 1);
    const QList<QStringList> rows = ui::testing::gridRows(w, u("DBGrid2"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(0), u("Ne"));
    EXPECT_EQ(rows.first().value(4), u("120 Hleb"));
    EXPECT_EQ(rows.first().value(6), u("21,25"));
    w->PageControl1->setCurrentIndex(0);
    grab(w, u("work-orders.png"));
    // A text that is no number lists nothing.
    w->Edit1->setText(u("x'"));
    EXPECT_TRUE(ui::testing::gridRows(w, u("DBGrid2")).isEmpty());
    w->Edit1->clear();
    EXPECT_EQ(ui::testing::gridRows(w, u("DBGrid2")).size(), 1);
}

TEST_F(WorkOrderWindowTest, AnInternalIssuePicksItsWorkOrderAndLoadsItsMaterials)
{
    godina().exec(u("INSERT INTO RadNalGlava (\"Sifra proizvodne jedinice\", \"Datum\", \"Broj\", \"Magacin materijala\", "
                    "\"Magacin gotovih proizvoda\", \"Sifra artikla\", \"Kolicina\", \"Prodajna cena\") "
                    "VALUES ('P01', '2024-03-01', 1, 'M02', 'M01', '120', 10, 0)"));
    // Kept in a variable, as the inserts below change last_insert_rowid().
    const qint64 order = one(u("select last_insert_rowid()")).toLongLong();
    godina().exec(u("INSERT INTO RadNalArtikli (\"RecGla\", \"Vrsta\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\") "
                    "VALUES (:r, 'materijal', '130', 3, 42.505)"),
                  {{u("r"), order}});
    // 100 of the material came in before.
    godina().exec(u("INSERT INTO MatRobGlava (\"Vrsta dokumenta\", \"Vrsta promene\", \"Sifra magacina\", \"Broj\", "
                    "\"Broj kjnizenja\", \"BrKnjiS\", \"Datum\", \"Stornirano\", \"Auto\") "
                    "VALUES ('Kalkulacija ulaza', 'Ulaz', 'M02', 1, 1, 1, '2024-01-02', 'Ne', 0)"));
    // last_insert_rowid() is still the header here, because nothing was inserted in between.
    godina().exec(u("INSERT INTO MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                    "\"Prodajna cena\") VALUES (last_insert_rowid(), '130', 100, 42.5, 42.5)"));
    refreshAll();
    main->SwitchModule(nullptr, u("Robno"));
    ASSERT_TRUE(run("N9Internaotpremnica1"));
    auto* w = qobject_cast<TMatRobFaktF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    // The issue takes its goods from the warehouse this dataset stands on, so it is moved to M02,
    // the order's material warehouse, before a new document is begun.
    ASSERT_TRUE(commerce::TGoodsDM::Of(p())->sets(commerce::GoodsKind::InternaOtpremnica).warehouses->locate(u("Sifra"),
                                                                                                           u("M02")));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn1")));   // Novi
    EXPECT_TRUE(w->SpeedButton2->isVisibleTo(w));
    ASSERT_TRUE(ui::testing::runModal([w] { ui::testing::click(w, u("SpeedButton2")); }, [](QWidget* m) {
        auto* picker = qobject_cast<TRadNalF*>(m);
        if (!picker) {
            m->close();
            ADD_FAILURE() << "not the work-order picker";
            return;
        }
        // The transfer button is looked for because the window was opened as a picker. It hands
        // the chosen order back to the issue.
        EXPECT_TRUE(picker->BitBtn5->isVisibleTo(picker));
        EXPECT_EQ(ui::testing::gridRows(picker, u("DBGrid2")).size(), 1);
        ui::testing::click(picker, u("BitBtn5"));   // Prenos
        picker->close();
    }));
    EXPECT_EQ(w->DBEdit8->text(), u("1"));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn7")));   // Prihvati loads the materials
    const QList<db::Row> lines = godina().select(
        u("SELECT s.\"Sifra artikla\", s.\"Kolicina\", s.\"Nabavna cena\" FROM MatRobStavke s JOIN MatRobGlava g "
          "ON g.\"Record\" = s.\"RecGla\" WHERE g.\"Vrsta dokumenta\" = 'Interna otpremnica'"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines.first().at(1).toDouble(), 3);
    // The order holds 42.505. The tie goes to the even digit and gives 42.50, where rounding up
    // would give 42.51.
    EXPECT_DOUBLE_EQ(lines.first().at(2).toDouble(), 42.5);   // to the para, halves to even
    // The issue keeps the order's record and not only the number shown on screen. The issued flag
    // checked next is read by that same record.
    EXPECT_EQ(one(u("select \"RecGla\" from MatRobGlava where \"Vrsta dokumenta\" = 'Interna otpremnica'")).toLongLong(),
              order);
    EXPECT_TRUE(commerce::FlagsOf(godina(), order).issued);
}

TEST_F(WorkOrderWindowTest, ARecipeMakesAWorkOrderScaledByItsQuantity)
{
    // Recipes are kept in the firm's database and not in the year's, so the record number has to
    // be read from that same connection.
    p().Firma->exec(u("INSERT INTO ReceptGlava (\"Sifra artikla\", \"Recept\") VALUES ('120', 'Umesiti i peci.')"));
    const qint64 recipe = p().Firma->scalar(u("select last_insert_rowid()")).toLongLong();
    p().Firma->exec(u("INSERT INTO ReceptStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\") VALUES (:r, '130', 0.5)"),
                    {{u("r"), recipe}});
    refreshAll();
    ASSERT_TRUE(run("Normativireccepture1"));
    auto* w = qobject_cast<TReceptiF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    const QList<QStringList> lines = ui::testing::gridRows(w, u("DBGrid2"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().value(0), u("130 Brasno"));
    EXPECT_EQ(lines.first().value(3), u("42,50"));
    grab(w, u("recipes.png"));
    // The search by name: a prefix of the product's name, case aside.
    w->ComboBox1->setCurrentIndex(1);
    w->Edit1->setText(u("hl"));
    EXPECT_EQ(ui::testing::gridRows(w, u("DBGrid1")).size(), 1);
    // A percent sign is taken as an ordinary character. As a wildcard it would list the recipe.
    w->Edit1->setText(u("%"));
    EXPECT_TRUE(ui::testing::gridRows(w, u("DBGrid1")).isEmpty());
    w->Edit1->clear();
    // Queued before the dialog opens, because message 1013 comes up while the button click below
    // is still running.
    ask().button(1);   // 1013
    ASSERT_TRUE(ui::testing::runModal([w] { ui::testing::click(w, u("BitBtn5")); }, [](QWidget* m) {
        auto* d = qobject_cast<TReNovRadNalF*>(m);
        if (!d) {
            m->close();
            ADD_FAILURE() << "not the new work-order dialog";
            return;
        }
        typeInto(d, "DBEdit1", u("P01"));
        // Controls of the same name mean something else in this dialog: DBEdit5 takes the material
        // warehouse here, but the warehouse of finished goods in the work-order window.
        typeInto(d, "DBEdit5", u("M02"));
        typeInto(d, "DBEdit7", u("M01"));
        typeInto(d, "DBEdit10", u("10"));
        ui::testing::click(d, u("BitBtn1"));
        if (d->isVisible())
            d->done(0);
    }));
    EXPECT_EQ(ask().asked().last().title, u("Upozorenje (kod: 1013)"));
    // The recipe needs 0.5 of the material for one piece, so 10 pieces need 5. The price is the
    // one on the material's card and is not scaled.
    EXPECT_DOUBLE_EQ(one(u("select \"Kolicina\" from RadNalArtikli")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(one(u("select \"Nabavna cena\" from RadNalArtikli")).toDouble(), 42.5);
    EXPECT_NE(qobject_cast<TRadNalF*>(main->ActiveChild()), nullptr);   // the work orders come to the front
}
