// Data-aware controls on shared datasets: grid and edits move together, in
// every window bound to the dataset; locale input; the year lock on data sources.
#include <QHeaderView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/YearLock.h"
#include "platform/ui/testing/WindowTest.h"
#include "SampleWindow.h"

using namespace ui;
using ui::testing::WindowTest;

namespace {

// Partners: Sifra, Naziv, Iznos (money), Datum, Aktivan (logical, may be NULL).
class DataWidgetsTest : public WindowTest {
protected:
    // Leaves four posted records with the dataset on the first, so a test starts at recNo 1 with
    // Naziv "Alfa". Many expected values below depend on this order and on these amounts.
    void SetUp() override
    {
        WindowTest::SetUp();
        data = std::make_unique<db::MemTable>();
        data->setObjectName("Partneri");
        data->addField("Sifra", db::FieldType::Alpha, 10);
        data->addField("Naziv", db::FieldType::Alpha, 40);
        data->addField("Iznos", db::FieldType::Money);
        data->addField("Datum", db::FieldType::Date);
        data->addField("Aktivan", db::FieldType::Logical);
        data->open();
        add("A1", "Alfa", 10.5, QDate(2024, 1, 5), true);
        add("B2", "Beta", 200, QDate(2024, 2, 6), false);
        // The empty QVariant leaves Aktivan NULL in record 3, which the check box test needs to
        // tell NULL from false.
        add("C3", "Gama", 3000, QDate(2024, 3, 7), QVariant());
        add("D4", "Delta", 0, QDate(2024, 4, 8), true);
        data->first();
    }
    // Appends and posts one record, leaving the dataset on it; SetUp therefore calls first() after
    // the last add.
    void add(const char* s, const char* n, double i, QDate d, QVariant a)
    {
        data->append();
        (*data)["Sifra"] = QString(s);
        (*data)["Naziv"] = QString(n);
        (*data)["Iznos"] = i;
        (*data)["Datum"] = d;
        (*data)["Aktivan"] = a;
        data->post();
    }
    // Takes column 1 of each grid row, which is Naziv as long as the grid shows the fields in the
    // order they were added. value() gives an empty string for a row that is too short, where an
    // index would assert.
    static QStringList names(const QList<QStringList>& rows)
    {
        QStringList out;
        for (const auto& r : rows)
            out << r.value(1);
        return out;
    }
    // Windows and data sources declared in a test body are destroyed before this fixture member,
    // so the dataset outlives the controls bound to it.
    std::unique_ptr<db::MemTable> data;
};

} // namespace

TEST_F(DataWidgetsTest, GridAndEditFollowEachOther)
{
    TPrimerF w(data.get());
    w.resize(600, 400);
    w.show();
    EXPECT_EQ(w.DBEdit2->text(), "Alfa");

    // Moving in the grid moves the dataset and the edits.
    w.DBGrid1->setCurrentIndex(w.DBGrid1->model()->index(2, 1));
    // Model rows count from 0 and recNo from 1, so row 2 is record 3.
    EXPECT_EQ(data->recNo(), 3);
    EXPECT_EQ(w.DBEdit2->text(), "Gama");

    // Moving the dataset moves the grid.
    data->last();
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 3);
    EXPECT_EQ(w.DBEdit1->text(), "D4");

    // Typing puts the dataset into edit; leaving the field writes it; the grid shows it.
    ASSERT_TRUE(ui::testing::type(&w, "DBEdit2", "Delta doo"));
    EXPECT_EQ(data->state(), db::DataSetState::Edit);
    EXPECT_EQ((*data)["Naziv"].asString(), "Delta doo");
    EXPECT_EQ(ui::testing::gridRows(&w, "DBGrid1").at(3).at(1), "Delta doo");
    // The button's handler commits the edits and posts, which brings the state back to Browse; the
    // new name stays in its old place as the fourth row.
    ASSERT_TRUE(ui::testing::click(&w, "BitBtn3"));   // Prihvati
    EXPECT_EQ(data->state(), db::DataSetState::Browse);
    EXPECT_EQ(names(ui::testing::gridRows(&w, "DBGrid1")),
              QStringList({"Alfa", "Beta", "Gama", "Delta doo"}));
}

TEST_F(DataWidgetsTest, SecondWindowSeesTheSameRowAndFilter)
{
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1000, 700);
    main.show();
    // Both calls pass the same class and differ only in the title, and that must be enough to get
    // two separate windows. The cast is valid because the factory creates a TPrimerF.
    auto* w1 = static_cast<TPrimerF*>(openChildWindow(area, "Partneri", TPrimerF::staticMetaObject,
                                                      [&] { return new TPrimerF(data.get()); }));
    auto* w2 = static_cast<TPrimerF*>(openChildWindow(area, "Partneri - pregled", TPrimerF::staticMetaObject,
                                                      [&] { return new TPrimerF(data.get()); }));
    ASSERT_NE(w1, w2);
    // The navigator belongs to the first window, yet it moves the shared dataset, so the second
    // window's edit and grid must land on record 2 as well.
    w1->DBNavigator1->press(DBNavigator::Next);
    EXPECT_EQ(w2->DBEdit2->text(), "Beta");
    EXPECT_EQ(w2->DBGrid1->currentIndex().row(), 1);

    data->setFilter("[Naziv]='*a'");
    // All four names end in "a", so the amounts decide the result: 10.5 and 0 drop out, while 200
    // stays because the bound is inclusive, and 3000 stays too.
    data->setFilter("[Iznos] >= 200");
    data->setFiltered(true);
    EXPECT_EQ(names(ui::testing::gridRows(w1, "DBGrid1")), QStringList({"Beta", "Gama"}));
    EXPECT_EQ(ui::testing::gridRows(w2, "DBGrid1"), ui::testing::gridRows(w1, "DBGrid1"));

    // An edit begun in one window is the edit state of the other.
    ASSERT_TRUE(ui::testing::type(w1, "DBEdit2", "Beta 2"));
    EXPECT_EQ(w2->DBEdit2->text(), "Beta 2");
    EXPECT_TRUE(w2->DBNavigator1->button(DBNavigator::Post)->isEnabled());
    // Cancelling from the second window gives up the edit typed in the first, since the edit state
    // belongs to the dataset and not to a window.
    w2->DBNavigator1->press(DBNavigator::Cancel);
    EXPECT_EQ(w1->DBEdit2->text(), "Beta");
    data->setFiltered(false);
}

TEST_F(DataWidgetsTest, EditsTakeLocaleNumbersDatesAndUpperCase)
{
    TPrimerF w(data.get());
    w.show();
    ASSERT_TRUE(ui::testing::type(&w, "DBEdit3", "1.234,56"));
    // The raw value counts ten-thousandths: 1234.56 times 10000 is 12345600. The dot in the typed
    // text is read as a thousands separator and the comma as the decimal mark.
    EXPECT_EQ((*data)["Iznos"].asCurrency(), core::Currency::fromRaw(12345600));
    // During an edit the amount is shown without grouping, so the typed dot is gone.
    EXPECT_EQ(w.DBEdit3->text(), "1234,56");

    ASSERT_TRUE(ui::testing::type(&w, "DBEdit1", "ab7"));
    EXPECT_EQ((*data)["Sifra"].asString(), "AB7");

    // A text that is not a number is refused with a message; nothing is lost.
    ask().button(Ok);
    ASSERT_TRUE(ui::testing::type(&w, "DBEdit3", "12x"));
    EXPECT_EQ(ask().asked().last().text, "'12x' nije ispravan broj.");
    EXPECT_EQ((*data)["Iznos"].asCurrency(), core::Currency::fromRaw(12345600));
    // The refused text stays in the edit for the user to correct, while the field keeps its last
    // valid amount.
    EXPECT_EQ(w.DBEdit3->text(), "12x");
    // An amount past the field's range is refused naming the field by its caption.
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text() == "Iznos:")
            l->setText("Ukupno za isplatu:");
    ask().button(Ok);
    // This text is a valid number, so it gets past the conversion that stopped "12x" and is
    // refused for its size instead.
    ASSERT_TRUE(ui::testing::type(&w, "DBEdit3", "600000000000"));
    EXPECT_TRUE(ask().asked().last().text.contains("polja \"Ukupno za isplatu\"")) << ask().asked().last().text.toStdString();
    EXPECT_EQ((*data)["Iznos"].asCurrency(), core::Currency::fromRaw(12345600));
    // This answer is for the refusal while typing; the post below raises a message of its own and
    // needs a second one.
    ask().button(Ok);
    ASSERT_TRUE(ui::testing::type(&w, "DBEdit3", "12x"));
    // Posting with that text still in the edit is refused too.
    ask().button(Ok);
    // The refusal ends the post with Abort after its message, and the dataset must still be in
    // Edit so that the user can correct the amount or give up.
    EXPECT_THROW(data->post(), db::Abort);
    EXPECT_EQ(data->state(), db::DataSetState::Edit);
    // Cancelling must also discard text that never reached the field: the edit returns to the
    // stored 10.5, shown as "10,50".
    data->cancel();
    EXPECT_EQ(w.DBEdit3->text(), "10,50");
}

TEST_F(DataWidgetsTest, AnEditKeptReadOnlyStaysSoAsTheRecordMovesAndEdits)
{
    TPrimerF w(data.get());
    w.show();
    w.DBEdit3->setKeptReadOnly(true);
    EXPECT_TRUE(w.DBEdit3->isReadOnly());
    data->next();
    // Moving to another record and starting an edit are the points where an edit refreshes its
    // read-only state, so both are done before the flag is checked again.
    data->edit();
    (*data)["Iznos"].setAsCurrency(core::Currency::fromUnits(7));   // a rule may still set it
    EXPECT_TRUE(w.DBEdit3->isReadOnly());
    EXPECT_EQ(w.DBEdit3->text(), "7,00");
    // The helper still returns true here, so the proof that nothing was typed is the amount of 7
    // read after the post.
    ASSERT_TRUE(ui::testing::type(&w, "DBEdit3", "99"));   // typing changes nothing
    data->post();
    EXPECT_EQ((*data)["Iznos"].asCurrency(), core::Currency::fromUnits(7));
    w.DBEdit3->setKeptReadOnly(false);
    EXPECT_FALSE(w.DBEdit3->isReadOnly());
}

TEST_F(DataWidgetsTest, CheckBoxShowsNullAsThirdState)
{
    TPrimerF w(data.get());
    w.show();
    EXPECT_EQ(w.DBCheckBox1->checkState(), Qt::Checked);
    data->setRecNo(3);
    EXPECT_EQ(w.DBCheckBox1->checkState(), Qt::PartiallyChecked) << "NULL is not false";
    // The first click leaves the NULL state for false and the second goes on to true. Each writes
    // to the field at once, and the first also puts the dataset into edit.
    w.DBCheckBox1->click();
    EXPECT_TRUE(data->isEditing());
    EXPECT_FALSE((*data)["Aktivan"].isNull());
    EXPECT_FALSE((*data)["Aktivan"].asBoolean());
    w.DBCheckBox1->click();
    EXPECT_TRUE((*data)["Aktivan"].asBoolean());
    // Cancelling brings back NULL itself, not the false that the first click wrote.
    data->cancel();
    EXPECT_EQ(w.DBCheckBox1->checkState(), Qt::PartiallyChecked);
}

TEST_F(DataWidgetsTest, GridColumnsColoursAndSelection)
{
    DataSource src(data.get());
    DBGrid g;
    g.setDataSource(&src);
    // Without setColumns the grid shows one column for each of the five fields.
    EXPECT_EQ(g.model()->columnCount(), 5);
    g.setColumns({{"Naziv", "Naziv partnera", 200}, {"Iznos"}});
    g.setColumnTitle(1, "Saldo");
    EXPECT_EQ(g.model()->headerData(0, Qt::Horizontal).toString(), "Naziv partnera");
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), "Saldo");
    EXPECT_EQ(g.columnWidth(0), 200);
    EXPECT_EQ(g.model()->index(2, 1).data().toString(), "3.000,00");
    // A date column narrower than a date in the grid's font shows the whole date.
    // So does a column of amounts or codes narrower than its values; a long text keeps
    // the width it was given, and no title is cut.
    g.setColumns({{"Datum", {}, 40}, {"Naziv", "N", 30}, {"Iznos", {}, 20}, {"Sifra", "Šifra partnera", 20}});
    // Gives the width in pixels of a cell's text in the grid's own font, so the checks hold
    // whatever font the test machine uses.
    const auto shown = [&](int row, int column) {
        return g.fontMetrics().horizontalAdvance(g.model()->index(row, column).data().toString());
    };
    EXPECT_GE(g.columnWidth(0), shown(0, 0));
    // Naziv is the long text here and keeps exactly the 30 it was given, even where its names are
    // cut.
    EXPECT_EQ(g.columnWidth(1), 30);
    for (int r = 0; r < g.model()->rowCount(); ++r) {
        // The comparison is strict, since a column exactly as wide as its text would leave no room
        // for the cell's margins.
        EXPECT_GT(g.columnWidth(2), shown(r, 2)) << r;
        EXPECT_GT(g.columnWidth(3), shown(r, 3)) << r;
    }
    EXPECT_GT(g.columnWidth(3), g.horizontalHeader()->fontMetrics().horizontalAdvance(QString::fromUtf8("Šifra partnera")));
    // The checks below take column 0 as Naziv and column 1 as Iznos, so the earlier layout is put
    // back.
    g.setColumns({{"Naziv", "Naziv partnera", 200}, {"Iznos"}});

    // The function gets the row being painted, which need not be the current record, so it reads
    // through rowValue and not through the field. Row 1 holds 200 and turns red; row 0 holds 10.5
    // and returns an invalid colour, which the model passes on as no colour at all.
    g.setRowTextColor([](const db::Dataset& ds, int row) {
        return ds.rowValue(row, ds.findField("Iznos")->index()).toDouble() > 100 ? QColor(Qt::red) : QColor();
    });
    EXPECT_EQ(g.model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_FALSE(g.model()->index(0, 0).data(Qt::ForegroundRole).isValid());

    // A grid is read-only until told otherwise, so its cells become editable only after
    // setReadOnly(false).
    EXPECT_FALSE(g.model()->flags(g.model()->index(0, 0)) & Qt::ItemIsEditable);
    g.setReadOnly(false);
    EXPECT_TRUE(g.model()->flags(g.model()->index(0, 0)) & Qt::ItemIsEditable);
    // Writing to a cell of row 1 first makes it the current record, so the value goes to record 2
    // although the dataset stood on record 1. The edit stays open until the post below.
    EXPECT_TRUE(g.model()->setData(g.model()->index(1, 0), "Beta nova"));
    EXPECT_EQ(data->recNo(), 2);
    EXPECT_EQ((*data)["Naziv"].asString(), "Beta nova");
    data->post();

    g.setReadOnly(true);
    g.setMultiSelect(true);
    g.selectionModel()->select(g.model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g.selectionModel()->select(g.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Row 3 was selected before row 1, but the list comes back in row order.
    EXPECT_EQ(g.selectedRows(), QList<int>({1, 3}));
}

TEST_F(DataWidgetsTest, GridShowsTheRecordBeingInserted)
{
    DataSource src(data.get());
    DBGrid g;
    g.setDataSource(&src);
    data->setRecNo(2);
    data->append();
    // The record being inserted has a row of its own before it is posted: four stored records and
    // the new one make five.
    EXPECT_EQ(g.model()->rowCount(), 5);
    (*data)["Naziv"] = QString("Nova");
    EXPECT_EQ(g.model()->index(4, 1).data().toString(), "Nova");
    EXPECT_EQ(g.currentIndex().row(), 4);
    data->cancel();
    EXPECT_EQ(g.model()->rowCount(), 4);
    data->setRecNo(2);
    // insert() puts the blank row at the current record's place and pushes Beta from row 1 to row
    // 2, whereas append() above put it at the end.
    data->insert();
    EXPECT_EQ(g.model()->index(1, 1).data().toString(), "");
    EXPECT_EQ(g.model()->index(2, 1).data().toString(), "Beta");
    data->cancel();
}

TEST_F(DataWidgetsTest, LookupComboRadioGroupAndNavigator)
{
    db::MemTable kinds;
    kinds.addField("Kod", db::FieldType::Alpha, 2);
    kinds.addField("Opis", db::FieldType::Alpha, 20);
    kinds.open();
    // Only A1 and B2 get a row, so the keys C3 and D4 of the main dataset have no match in the
    // list.
    for (auto [k, o] : {std::pair{"A1", "Prvi"}, std::pair{"B2", "Drugi"}}) {
        kinds.append();
        kinds["Kod"] = QString(k);
        kinds["Opis"] = QString(o);
        kinds.post();
    }
    DataSource src(data.get()), list(&kinds);
    DBLookupComboBox combo;
    combo.bind(&src, "Sifra");
    // Kod is matched against the bound Sifra and Opis is shown, so key "A1" appears as "Prvi".
    combo.setListSource(&list, "Kod", "Opis");
    EXPECT_EQ(combo.currentText(), "Prvi");
    data->next();
    EXPECT_EQ(combo.currentText(), "Drugi");
    data->next();
    EXPECT_EQ(combo.currentIndex(), -1) << "a key with no row in the list shows nothing";
    combo.setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // emits it to have the key written to the field.
    emit combo.activated(0);
    EXPECT_EQ((*data)["Sifra"].asString(), "A1");
    data->cancel();

    DBRadioGroup radio("Vrsta");
    radio.bind(&src, "Naziv");
    radio.setItems({"Alfa", "Beta", "Gama"});
    data->first();
    EXPECT_EQ(radio.itemIndex(), 0);
    radio.button(2)->click();
    EXPECT_EQ((*data)["Naziv"].asString(), "Gama");
    data->cancel();

    DBNavigator nav;
    nav.setDataSource(&src);
    data->first();
    EXPECT_FALSE(nav.button(DBNavigator::Prior)->isEnabled());
    EXPECT_TRUE(nav.button(DBNavigator::Next)->isEnabled());
    // The hook runs before the navigator acts, and returning false stops the action; here that
    // holds while a record is edited.
    nav.beforeAction = [&](DBNavigator::Button) { return !data->isEditing(); };
    data->edit();
    nav.press(DBNavigator::Next);
    EXPECT_EQ(data->recNo(), 1) << "the navigator refuses to move while editing";
    data->cancel();
    nav.press(DBNavigator::Last);
    EXPECT_EQ(data->recNo(), 4);
    EXPECT_FALSE(nav.button(DBNavigator::Next)->isEnabled());

    // a second navigator shows the same pictures, made once
    DBNavigator other;
    for (const DBNavigator::Button b : {DBNavigator::First, DBNavigator::Next, DBNavigator::Refresh}) {
        EXPECT_FALSE(other.button(b)->icon().isNull());
        // Equal cache keys mean that both icons share the same picture data, while First and Last
        // below must differ.
        EXPECT_EQ(other.button(b)->icon().cacheKey(), nav.button(b)->icon().cacheKey());
    }
    EXPECT_NE(other.button(DBNavigator::First)->icon().cacheKey(), other.button(DBNavigator::Last)->icon().cacheKey());
}

TEST_F(WindowTest, DatePickersLimitEachOther)
{
    DatePicker from, to;
    from.setValue(QDate(2024, 1, 1));
    to.setValue(QDate(2024, 12, 31));
    // Linking applies the limits at once from the dates already set, then keeps them in step: the
    // start date is the end's minimum and the end date is the start's maximum.
    linkDateRange(&from, &to);
    EXPECT_EQ(to.minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(from.maximumDate(), QDate(2024, 12, 31));
    from.setDate(QDate(2024, 3, 1));
    EXPECT_EQ(to.minimumDate(), QDate(2024, 3, 1));
    to.setDate(QDate(2024, 6, 30));
    EXPECT_EQ(from.maximumDate(), QDate(2024, 6, 30));
    from.setDate(QDate(2024, 7, 1));   // past the end: held at the end's date
    EXPECT_EQ(from.date(), QDate(2024, 6, 30));
    // An opener's setValue always takes its date, and the partner follows.
    to.setValue(QDate(2023, 1, 31));
    EXPECT_EQ(to.date(), QDate(2023, 1, 31));
    EXPECT_EQ(from.maximumDate(), QDate(2023, 1, 31));
    EXPECT_EQ(from.displayFormat(), "dd.MM.yyyy");
    // A long format names the month in Serbian.
    from.setDisplayFormat(QStringLiteral("d. MMMM yyyy."));
    // The date must stay within the maximum of 31 January 2023 left by the step above.
    from.setValue(QDate(2023, 1, 27));
    EXPECT_EQ(from.text(), QStringLiteral("27. januar 2023."));
}

TEST_F(DataWidgetsTest, YearLockCancelsEditsOfTheWindowsOwnDataSources)
{
    db::MemTable other;
    other.addField("X", db::FieldType::Long);
    other.open();
    TPrimerF w(data.get());
    auto* frame = new Frame(&w);
    // This source has the frame as its parent and not the window, which is what keeps it outside
    // the lock.
    auto* frameSource = new DataSource(&other, frame);
    int frameHandler = 0;
    // The counter shows that the frame's own handler still runs after the lock is applied and has
    // not been replaced.
    frameSource->onStateChange = [&](db::DataSource&) { ++frameHandler; };
    applyYearLock(&w);

    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn3->isEnabled());
    EXPECT_TRUE(w.BitBtn6->isEnabled()) << "Povratak";
    // The lock acts on the state change itself, so the dataset is back in Browse by the time
    // edit() returns, even though the call comes from code and not from a button.
    data->edit();
    EXPECT_EQ(data->state(), db::DataSetState::Browse) << "the edit is cancelled at once";
    data->append();
    EXPECT_EQ(data->state(), db::DataSetState::Browse);
    other.append();
    EXPECT_EQ(other.state(), db::DataSetState::Insert) << "the frame's data source is left alone";
    EXPECT_GE(frameHandler, 1);
    other.cancel();
}

TEST_F(WindowTest, RunModalAnswersAModalWindow)
{
    QDialog dlg;
    dlg.setWindowTitle("Izbor");
    QString seen;
    // The first function blocks inside exec(), so the second runs from the dialog's event loop
    // once the dialog is the modal window. Its accept() ends that loop and lets runModal return.
    const bool ran = ui::testing::runModal([&] { dlg.exec(); }, [&](QWidget* m) {
        seen = m->windowTitle();
        static_cast<QDialog*>(m)->accept();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(seen, "Izbor");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(DataWidgetsTest, CombosAndMemoWriteTheirField)
{
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    DataSource src(data.get());
    auto* list = new DBComboBox(&w);
    list->setObjectName("DBComboBox1");
    list->setItems({"Alfa", "Beta", "Gama"});
    list->bind(&src, "Naziv");
    auto* typed = new DBComboBox(&w);
    typed->setObjectName("DBComboBox2");
    typed->setEditable(true);
    typed->setItems({"A1", "B2"});
    typed->bind(&src, "Sifra");
    auto* memo = new DBMemo(&w);
    memo->setObjectName("DBMemo1");
    memo->bind(&src, "Naziv");
    lay->addWidget(list);
    lay->addWidget(typed);
    lay->addWidget(memo);
    w.show();
    // Key events and focus changes need an active window, which a test window does not surely
    // become by being shown.
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(list->currentText(), "Alfa");
    EXPECT_EQ(typed->currentText(), "A1");

    list->setFocus();
    // Key Down moves from "Alfa" to "Beta" as a user would, so the combo writes the field, which
    // setCurrentIndex alone need not do.
    QTest::keyClick(list, Qt::Key_Down);   // the user picks the next entry
    EXPECT_EQ(data->state(), db::DataSetState::Edit);
    EXPECT_EQ((*data)["Naziv"].asString(), "Beta");
    EXPECT_EQ(memo->toPlainText(), "Beta") << "the memo on the same field follows";

    ASSERT_TRUE(ui::testing::type(&w, "DBComboBox2", "Z9"));
    EXPECT_EQ((*data)["Sifra"].asString(), "Z9");
    ASSERT_TRUE(ui::testing::type(&w, "DBMemo1", "Beta\nDruga linija"));
    EXPECT_EQ((*data)["Naziv"].asString(), "Beta\nDruga linija");
    data->post();
    // Naziv now holds the memo's two lines, which match none of the three entries.
    EXPECT_EQ(list->currentIndex(), -1) << "a value outside the list shows no entry";
}

TEST_F(DataWidgetsTest, SelectionSurvivesAnEditOfTheCurrentRecord)
{
    DataSource src(data.get());
    DBGrid g;
    g.setDataSource(&src);
    g.setMultiSelect(true);
    g.selectionModel()->select(g.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g.selectionModel()->select(g.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Editing and posting refresh the grid's rows while rows 0 and 2 are selected; the selection
    // must hold through both, for the edited row and for the other one.
    data->edit();
    (*data)["Naziv"] = QString("Alfa 2");
    data->post();
    EXPECT_EQ(g.selectedRows(), QList<int>({0, 2}));
    EXPECT_EQ(g.model()->index(0, 1).data().toString(), "Alfa 2");
}

TEST_F(DataWidgetsTest, PickListColumnEditsWithItsEntries)
{
    DataSource src(data.get());
    DBGrid g;
    g.setDataSource(&src);
    // The last braces of a column hold its pick list; the empty title and the zero width leave
    // those settings at their defaults.
    g.setColumns({{"Sifra"}, {"Naziv", {}, 0, {}, {"Da", "Ne"}}});
    g.setReadOnly(false);
    g.resize(400, 300);
    g.show();
    const QModelIndex cell = g.model()->index(0, 1);
    g.setCurrentIndex(cell);
    g.edit(cell);
    auto* combo = g.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    combo->setCurrentIndex(1);
    // Calling the delegate directly stores the choice without depending on focus leaving the
    // editor. Entry 1 is "Ne", and it reaches the field of the current record.
    g.itemDelegate()->setModelData(combo, g.model(), cell);
    EXPECT_EQ((*data)["Naziv"].asString(), "Ne");
    data->cancel();
}

TEST_F(WindowTest, AnEditOfACalculatedAmountShowsItGroupedWhileItsRecordIsEdited)
{
    // Totals shown in edits (a voucher's debit and credit) are calculated: editing the
    // record does not make them editable, so they keep their grouped display form.
    db::MemTable t;
    t.addField("Iznos", db::FieldType::Money);
    t.addCalculated("Ukupno", db::FieldType::Money);
    // The total is worked out from the record's own amount: 250000 times 2 gives the 500.000,00
    // expected below.
    t.onCalcFields = [](db::Dataset& ds) { ds["Ukupno"].setAsCurrency(ds["Iznos"].asCurrency() * 2); };
    t.open();
    t.append();
    t["Iznos"] = 250000.0;
    t.post();
    DataSource src(&t);
    QWidget w;
    auto* iznos = new DBEdit(&w);
    iznos->bind(&src, "Iznos");
    auto* ukupno = new DBEdit(&w);
    ukupno->bind(&src, "Ukupno");
    w.show();
    EXPECT_EQ(ukupno->text(), "500.000,00");
    t.edit();
    EXPECT_EQ(iznos->text(), "250000,00");   // the field being keyed shows its plain form
    EXPECT_EQ(ukupno->text(), "500.000,00");
    EXPECT_TRUE(ukupno->isReadOnly());
    t.cancel();
}

TEST_F(DataWidgetsTest, GivingUpARecordIsNotStoppedByTextThatDoesNotConvert)
{
    // "12x" in an amount, then "Odustani": the record is given up without the number's
    // message; any other button still stores (and refuses) the text first.
    QWidget w;
    DataSource src(data.get());
    auto* iznos = new DBEdit(&w);
    iznos->bind(&src, "Iznos");
    auto* odustani = new QPushButton("Odustani", &w);
    // The mark must be on the button before the click, because the click takes focus from the edit
    // and would otherwise set off the conversion and its message.
    ui::setGivesUpEditing(odustani);
    QObject::connect(odustani, &QPushButton::clicked, [this] { data->cancel(); });
    auto* drugo = new QPushButton("Drugo", &w);
    // Without a layout the widgets would all lie at the top left corner, and a mouse click could
    // land on the wrong one.
    drugo->move(0, 40);
    odustani->move(0, 80);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The plain button goes first and leaves the dataset in Edit with "12x" refused, so the second
    // pass starts from an edit already under way. No answer is scripted for Odustani, since no
    // message may appear.
    for (QPushButton* b : {drugo, odustani}) {
        SCOPED_TRACE(b->text().toStdString());
        ask().clear();
        if (b != odustani)
            ask().button(Ok);
        data->edit();
        iznos->setFocus();
        iznos->selectAll();
        QTest::keyClicks(iznos, "12x");
        QTest::mouseClick(b, Qt::LeftButton);
        if (b == odustani) {
            EXPECT_TRUE(ask().asked().isEmpty());
            EXPECT_EQ(data->state(), db::DataSetState::Browse);
            EXPECT_EQ(iznos->text(), "10,50");
        } else {
            ASSERT_EQ(ask().asked().size(), 1);
            EXPECT_EQ(ask().asked().last().text, "'12x' nije ispravan broj.");
            EXPECT_EQ(data->state(), db::DataSetState::Edit);
        }
    }
}

// A field's width counts characters: ten characters outside the basic plane
// (twenty UTF-16 units) fill a ten-character code, an eleventh is refused.
TEST_F(DataWidgetsTest, EditWidthCountsCharacters)
{
    TPrimerF w(data.get());
    w.show();
    // These four UTF-8 bytes make one character that QString keeps as two units, so ten of them
    // have a length() of 20. A limit that counted units would stop after five.
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    w.DBEdit1->setFocus();
    w.DBEdit1->selectAll();
    w.DBEdit1->insert(clef.repeated(10));
    EXPECT_EQ(w.DBEdit1->text(), clef.repeated(10));
    w.DBEdit1->insert(QStringLiteral("x"));
    EXPECT_EQ(w.DBEdit1->text(), clef.repeated(10));
    w.DBEdit1->selectAll();
    // Eleven letters go in at once and the text is cut to the first ten, not refused as a whole;
    // the "k" is lost and the rest turn to upper case.
    w.DBEdit1->insert(QStringLiteral("abcdefghijk"));
    EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("ABCDEFGHIJ"));   // an upper-case edit
}
