// The rights window and the rules of the rights tables, and safe posting, on a
// small database of their own.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include "ShellTest.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/Grid.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/Rights.h"
#include "shell/Services.h"
#include "shell/Tables.h"
#include "shell/windows/ZabraF.h"

namespace {

// Fixture with a small Root database: two users, five catalogue components and no rights rows. The
// tables and data sources are raw pointers that the window under test borrows; the fixture owns
// them and deletes them in TearDown.
class RightsWindow : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        shell::RegisterShellTables();  // the Root tables are created from the shell's own declarations
        root = std::make_unique<db::Database>(QStringLiteral("Root"), db::DatabaseKind::Root);
        root->setFolder(folder());
        // A failed assertion leaves SetUp at once. googletest then skips the test body but still
        // runs TearDown, where the table pointers are still null and deleting them does nothing.
        ASSERT_TRUE(root->connect(db::OpenMode::Create)) << root->lastError().toStdString();
        // No user number is given here. The tests count on Ana, inserted first, being number 1,
        // and store her rights under RecGla 1.
        root->exec(QStringLiteral("insert into Korisnici (\"Korisnicko ime\") values ('Ana'), ('Boris')"));
        // Two buttons without a module, one menu item and two windows of different modules, so
        // that the record counts 2, 1 and 0 tell the filters apart.
        root->exec(QStringLiteral(
            "insert into Kompon (Caption, Tip, Name, Modul) values "
            "('Finansijsko', 'TBitBtn', 'BitBtn10', null), ('Blagajna', 'TBitBtn', 'BitBtn11', null), "
            "('Servis programa - Opcije...', 'TMenuItem', 'Opcije1', 'ServisPrograma'), "
            "('Nalozi', 'TForm', 'TNaloziF', 'Finans'), ('Blagajnicki dnevnik', 'TForm', 'TBlagF', 'Blaga')"));
        korisnici = new db::Table(root.get(), QStringLiteral("Korisnici"));
        korisniciS = new db::DataSource(korisnici);
        kompon = new db::Table(root.get(), QStringLiteral("Kompon"));
        komponS = new db::DataSource(kompon);
        // The loop takes the addresses of the members because it creates the tables, not just sets
        // them up. Both are details of the current user over the same rights table, linked before
        // they are opened.
        for (db::Table** t : {&ppris, &ppris1}) {
            *t = new db::Table(root.get(), QStringLiteral("Korisnici1"));
            (*t)->setIndexName(QStringLiteral("RG"));
            (*t)->setMasterSource(korisniciS);
            (*t)->setMasterFields(QStringLiteral("Record"));
        }
        // The users are opened before the two tables that follow them.
        for (db::Table* t : {korisnici, kompon, ppris, ppris1})
            t->open();
    }
    void TearDown() override
    {
        // Details go first, and each data source before the table it points to. The list is
        // spelled as QObject pointers because its members are of two different classes.
        for (QObject* o : std::initializer_list<QObject*>{ppris, ppris1, komponS, kompon, korisniciS, korisnici})
            delete o;
        // The database outlives every table made on it.
        root.reset();
        ShellTest::TearDown();
    }
    // Counts in SQL over all users, so neither the current user nor a filter on the open tables
    // can hide a row.
    int rightsRows() { return root->scalar(QStringLiteral("select count(*) from Korisnici1")).toInt(); }

    std::unique_ptr<db::Database> root;
    db::Table* korisnici = nullptr;
    db::DataSource* korisniciS = nullptr;
    db::Table* kompon = nullptr;
    db::DataSource* komponS = nullptr;
    db::Table* ppris = nullptr;
    db::Table* ppris1 = nullptr;
};

} // namespace

// A right is the presence of a row: the first click on the box must insert one and the second must
// delete it.
TEST_F(RightsWindow, TickingCreatesAndUntickingDeletesTheRow)
{
    TZabraF w(korisnici, korisniciS, kompon, komponS, ppris, ppris1);
    ui::testing::runModal([&] { w.exec(); }, [&](QWidget*) {
        EXPECT_EQ(w.DBEdit1->text(), QStringLiteral("Ana"));
        // The window filters the very table it was given: five components were inserted and two
        // are left in view.
        EXPECT_EQ(kompon->recordCount(), 2);   // the side-panel buttons
        EXPECT_FALSE(w.DBCheckBox2->isEnabled());
        ASSERT_EQ(kompon->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("BitBtn10"));
        EXPECT_FALSE(w.hasRights(QStringLiteral("BitBtn10")));
        w.DBCheckBox1->click();
        EXPECT_EQ(rightsRows(), 1);
        EXPECT_TRUE(w.hasRights(QStringLiteral("BitBtn10")));
        // The new row takes Tip and Name from the current component and RecGla from the current
        // user.
        EXPECT_EQ(root->scalar(QStringLiteral("select Tip || '/' || Name || '/' || RecGla from Korisnici1")).toString(),
                  QStringLiteral("TBitBtn/BitBtn10/1"));
        // Another component: no row, the box is clear.
        kompon->next();
        EXPECT_FALSE(w.DBCheckBox1->isChecked());
        kompon->prior();
        EXPECT_TRUE(w.DBCheckBox1->isChecked());
        w.DBCheckBox1->click();
        EXPECT_EQ(rightsRows(), 0);
        EXPECT_FALSE(w.hasRights(QStringLiteral("BitBtn10")));
        w.BitBtn1->click();
    });
}

// The name carries two traps. Read as a pattern, Bit'Btn* would also match the stored right of
// Bit'Btn10, and its quote would end a text literal early unless doubled.
TEST_F(RightsWindow, AComponentNameEndingInAStarShowsOnlyItsOwnRights)
{
    root->exec(QStringLiteral("insert into Kompon (Caption, Tip, Name, Modul) values ('Zvezda', 'TBitBtn', 'Bit''Btn*', null)"));
    root->exec(QStringLiteral("insert into Korisnici1 (RecGla, Tip, Name, Unos) values (1, 'TBitBtn', 'Bit''Btn10', 1)"));
    // The component was inserted by SQL, past the open table, which has to read it again before
    // locate can find it.
    kompon->refresh();
    TZabraF w(korisnici, korisniciS, kompon, komponS, ppris, ppris1);
    ui::testing::runModal([&] { w.exec(); }, [&](QWidget*) {
        ASSERT_TRUE(kompon->locate(QStringLiteral("Name"), QStringLiteral("Bit'Btn*")));
        EXPECT_EQ(ppris->recordCount(), 0);
        EXPECT_FALSE(w.DBCheckBox1->isChecked());
        EXPECT_FALSE(w.hasRights(QStringLiteral("Bit'Btn*")));
        w.DBCheckBox1->click();
        // Ana now has two rows that begin with Bit'Btn, yet only the one with the exact name is in
        // view.
        EXPECT_EQ(ppris->recordCount(), 1);
        EXPECT_EQ(root->scalar(QStringLiteral("select count(*) from Korisnici1 where Name = 'Bit''Btn*'")).toInt(), 1);
        w.BitBtn1->click();
    });
}

TEST_F(RightsWindow, CategoriesAndModulesFilterTheCatalogue)
{
    // the modules of the subsystems, then the shell's own at its place
    shell::DeclareRightsModules({{QStringLiteral("Blaga"), QStringLiteral("Blagajna"), 30},
                                 {QStringLiteral("Finans"), QStringLiteral("Finansijsko"), 10},
                                 {QStringLiteral("Stavke"), QStringLiteral("Kupci i dobavljaci"), 20}});
    TZabraF w(korisnici, korisniciS, kompon, komponS, ppris, ppris1);
    ui::testing::runModal([&] { w.exec(); }, [&](QWidget*) {
        // The index is set from code, so the handler is called by hand to apply the filter.
        w.ComboBox1->setCurrentIndex(2);
        w.ComboBox1Change();
        // Both windows show although their modules differ: choosing this category does not yet
        // narrow by module.
        EXPECT_EQ(kompon->recordCount(), 2);   // every window
        // The category decides which boxes can be used: the first one serves the buttons and is
        // off for windows, where the fourth is on.
        EXPECT_FALSE(w.DBCheckBox1->isEnabled());
        EXPECT_TRUE(w.DBCheckBox4->isEnabled());
        // The modules are listed by their number, not as declared: Finans (10) is 0, Stavke (20)
        // is 1, Blaga (30) is 2, and the shell's own follows as 3.
        w.ComboBox2->setCurrentIndex(2);   // Blagajna
        w.ComboBox2Change();
        EXPECT_EQ(kompon->recordCount(), 1);
        EXPECT_EQ(kompon->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("TBlagF"));
        w.DBCheckBox3->click();   // no change of data
        EXPECT_EQ(rightsRows(), 1);
        w.ComboBox1->setCurrentIndex(1);
        w.ComboBox1Change();
        // The one menu item belongs to ServisPrograma, so nothing shows until index 3 is chosen.
        EXPECT_EQ(kompon->recordCount(), 0);   // menus of the first module
        w.ComboBox2->setCurrentIndex(3);
        w.ComboBox2Change();
        EXPECT_EQ(kompon->recordCount(), 1);
        w.BitBtn1->click();
    });
    EXPECT_EQ(shell::ComponentFilter(1, 3), QStringLiteral("([Tip]='TMenuItem') and ([Modul]='ServisPrograma')"));
}

TEST_F(RightsWindow, SafePost)
{
    // Browse state: nothing to post.
    EXPECT_FALSE(shell::SafePost(*korisnici));
    // A missing required value: message 2015, still inserting.
    korisnici->append();
    // Answers are queued before the call, because the message opens inside SafePost.
    ask().button(1);
    EXPECT_FALSE(shell::SafePost(*korisnici));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2015)"));
    EXPECT_EQ(korisnici->state(), db::DataSetState::Insert);
    korisnici->cancel();

    // A key violation answered No keeps the user's values in insert state.
    root->exec(QStringLiteral("create unique index ImeU on Korisnici (\"Korisnicko ime\")"));
    // The second Ana breaks the unique index. Sifra is filled only to show whether typed values
    // survive the refusal.
    korisnici->append();
    (*korisnici)[QStringLiteral("Korisnicko ime")].setValue(QStringLiteral("Ana"));
    (*korisnici)[QStringLiteral("Sifra")].setValue(QStringLiteral("x"));
    ask().button(7);
    EXPECT_FALSE(shell::SafePost(*korisnici));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upoz" "oranje (kod: 1005)"));
    EXPECT_EQ(korisnici->state(), db::DataSetState::Insert);
    EXPECT_EQ((*korisnici)[QStringLiteral("Sifra")].asString(), QStringLiteral("x"));

    // Yes renumbers only an inserted record and keeps what was typed.
    int numbered = 0;
    // The callback replaces the colliding key, so the repeated post can succeed. The record is
    // still the one refused above; it was not cancelled in between.
    shell::SetNextNumbers(korisnici, [&](db::Dataset& ds) {
        ++numbered;
        ds[QStringLiteral("Korisnicko ime")].setValue(QStringLiteral("Ana 2"));
    });
    ask().button(6);
    EXPECT_TRUE(shell::SafePost(*korisnici));
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(root->scalar(QStringLiteral("select Sifra from Korisnici where \"Korisnicko ime\" = 'Ana 2'")).toString(),
              QStringLiteral("x"));

    // An edited row is never renumbered; its second refusal gives message 2000.
    ASSERT_TRUE(korisnici->locate(QStringLiteral("Korisnicko ime"), QStringLiteral("Boris")));
    korisnici->edit();
    (*korisnici)[QStringLiteral("Korisnicko ime")].setValue(QStringLiteral("Ana"));
    // Two answers: Yes to the key question, then the button of the error that follows.
    ask().button(6).button(1);
    EXPECT_FALSE(shell::SafePost(*korisnici));
    EXPECT_EQ(numbered, 1);
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2000)"));
    EXPECT_EQ(korisnici->state(), db::DataSetState::Edit);
    korisnici->cancel();
    // The callback refers to a local variable of this test, so it is taken off before the test
    // returns.
    shell::SetNextNumbers(korisnici, {});

    // A silent abort of a before-post check passes on.
    korisnici->beforePost = [](db::Dataset&) { db::abort(); };
    // The row must be in edit state: in browse state SafePost returns false without posting, and
    // the check would not run.
    korisnici->edit();
    EXPECT_THROW(shell::SafePost(*korisnici), db::Abort);
    korisnici->beforePost = nullptr;
    korisnici->cancel();
}
