// The code-list window over the real start-up: every catalogue caption, the
// list rules, the picker protocol, the lookup buttons and the users page.
#include <QCheckBox>
#include <QTabWidget>
#include "codelists/windows/KlaseF.h"
#include "codelists/windows/KursListaF.h"
#include "codelists/CodeListsSubsystem.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/Help.h"
#include "shell/Passwords.h"
#include "shell/windows/PromSifreF.h"
#include "tests/univer/UniverTest.h"

// Works the code-list window and its relatives for classes, exchange rates and passwords the way a
// user does, over the started program. Rows are seeded first, a list is opened by its caption, its
// buttons are clicked by name, and then the grid, the dataset state and the recorded messages are
// checked. Replies to messages are queued through ask() before the click that raises them. Modal
// pickers run inside runModal, whose second function acts while the first waits. Windows share the
// program's datasets, so pending edits are cancelled and borrowed filters must be given back.
TEST_F(UniverTest, EveryCatalogueCaptionOpensShowsItsPageSearchesAndCloses)
{
    // Going through the catalogue itself means that a newly added list is tested without a change
    // to the loop.
    for (const codelists::CatalogueEntry& e : codelists::Catalogue()) {
        SCOPED_TRACE(e.caption.toStdString());
        TUniver1F* w = open(e.caption);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), e.caption);
        EXPECT_EQ(w->page(), e.page);
        ASSERT_NE(w->Dataset(), nullptr);
        EXPECT_TRUE(w->Dataset()->active());
        EXPECT_EQ(w->ComboBox1->count(), e.choices.size());
        EXPECT_EQ(w->ComboBox1->currentIndex(), e.selected);
        EXPECT_EQ(shell::HelpContext(w), e.help);
        // Opening again: one window, the choices listed once.
        EXPECT_EQ(open(e.caption), w);
        EXPECT_EQ(w->ComboBox1->count(), e.choices.size());
        // Searching, an apostrophe included, then back to the list.
        w->Edit1->setText(QStringLiteral("x'y"));
        w->Edit1->setText(QString());
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn6")));
        ui::testing::processEvents();
        // No child may be left, or the next caption would be tested beside the window of this one.
        EXPECT_EQ(main().ActiveChild(), nullptr);
    }
    // Fixes the size of the catalogue, so a list lost from it is noticed even though the loop
    // above would pass without it.
    EXPECT_EQ(codelists::Catalogue().size(), 41);
}

TEST_F(UniverTest, TheMenuItemsOpenTheirListsAndShareOneWindowPerCaption)
{
    main().BitBtn1->click();   // "Servis programa"
    ASSERT_TRUE(ui::testing::click(&main(), QStringLiteral("Administracijakorisnikaprograma1")));
    auto* users = qobject_cast<TUniver1F*>(main().ActiveChild());
    ASSERT_NE(users, nullptr);
    EXPECT_EQ(users->windowTitle(), QStringLiteral("Administracija korisnika programa"));
    // One row: the start-up brings a single user.
    EXPECT_EQ(ui::testing::gridRows(users, QStringLiteral("DBGrid1")).size(), 1);
    // "Stalno zaposleni" from the personnel and the transport menus is one window.
    TUniver1F* a = open(QStringLiteral("Stalno zaposleni"));
    TUniver1F* b = open(QStringLiteral("Stalno zaposleni"));
    // The same pointer, not merely an equal caption: the window already open is brought back.
    EXPECT_EQ(a, b);
}

TEST_F(UniverTest, TheChartShowsAnalyticAccountsUntilTheBoxIsCleared)
{
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("1")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Klasa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("10")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Grupa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("100")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Podgrupa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    // No account kind is given, so the row takes its default. The counts below show that the
    // default is analytic, since this is the row left visible while the box is ticked.
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("1000")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Blagajna")}});
    TUniver1F* w = open(QStringLiteral("Kontni plan"));
    EXPECT_TRUE(w->CheckBox1->isVisibleTo(w));
    // Of the four accounts 1, 10, 100 and 1000 just the last is analytic. Clearing the box shows 4
    // rows, and ticking it again returns to 1.
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    w->CheckBox1->click();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 4);
    w->CheckBox1->click();
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
}

// The rule acts at the moment the field is set, not when the row is stored: the value springs back
// to analytic while the edit goes on.
TEST_F(UniverTest, AnAccountWithPostingsOfTheYearStaysAnalytic)
{
    // The accounts form a chain by their digits: 1, 10 and 100 are the synthetic levels above 1000
    // and 1001.
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("1")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Klasa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("10")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Grupa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("100")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Podgrupa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("1000")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Blagajna")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("1001")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Racun")}});
    // A line of another entry of the year posts to 1000.
    data().Godina->exec(QStringLiteral("insert into finstavke (\"RecGla\", \"Sifra konta\", \"Dug\") values (7, '1000', 5)"));
    TUniver1F* w = open(QStringLiteral("Kontni plan"));
    db::Dataset& konta = *w->Dataset();
    ASSERT_TRUE(konta.locate(QStringLiteral("Konto"), QStringLiteral("1000")));
    // One reply is enough, because just the change on 1000 raises a message.
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn2")));
    konta.fieldByName(QStringLiteral("Tip konta")).setValue(QStringLiteral("sinteticki"));
    EXPECT_EQ(konta.fieldByName(QStringLiteral("Tip konta")).asString(), QStringLiteral("analiticki"));
    // Ends the edit without storing, so that the dataset can move on to 1001.
    konta.cancel();
    // 1001 has no postings: it may become synthetic.
    ASSERT_TRUE(konta.locate(QStringLiteral("Konto"), QStringLiteral("1001")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn2")));
    konta.fieldByName(QStringLiteral("Tip konta")).setValue(QStringLiteral("sinteticki"));
    EXPECT_EQ(konta.fieldByName(QStringLiteral("Tip konta")).asString(), QStringLiteral("sinteticki"));
    konta.cancel();
    // A single message in the whole test shows that the change on 1001 went through without one.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().at(0).text.startsWith(QStringLiteral("Na ovaj konto je vec knjizeno")));
}

TEST_F(UniverTest, ACashDeskChangeKindNeedsOneThreeOrFiveAccounts)
{
    TUniver1F* w = open(QStringLiteral("Vrste promena u blagajni"));
    db::Dataset& d = *w->Dataset();
    // The refused counts come first, so a refusal that left something behind would disturb the
    // accepted rows after it.
    for (int filled : {0, 2, 4, 6, 1, 3, 5}) {
        SCOPED_TRACE(filled);
        const int before = d.recordCount();
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
        d.fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Uplata"));
        // Fills the accounts from the first on: for 2 these are Racun1 and Racun2, for 0 the loop
        // does not run.
        for (int i = 1; i <= filled; ++i)
            d.fieldByName(QStringLiteral("Racun%1").arg(i)).setValue(QStringLiteral("100"));
        // Within 0 to 6 the odd numbers are exactly the allowed 1, 3 and 5.
        const bool ok = filled % 2 == 1;
        // A reply is queued just where a message is due; an unused one would be left for a later
        // question.
        if (!ok)
            ask().button(1);
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
        EXPECT_EQ(d.isEditing(), !ok);   // a refused row stays in edit to be mended
        // The refused row must be dropped here, or the next round's "Novi" would meet an edit
        // still open.
        if (!ok)
            d.cancel();
        // An accepted row stays in the list, so the count taken at the start of each round moves
        // along with it.
        EXPECT_EQ(d.recordCount(), before + (ok ? 1 : 0));
    }
}

TEST_F(UniverTest, ShippedRowsCannotBeDeletedNorEdited)
{
    // The Auto mark is what makes a row a shipped one.
    addRow(QStringLiteral("Valute"), {{QStringLiteral("Naziv"), QStringLiteral("Dinar")}, {QStringLiteral("Auto"), true}});
    TUniver1F* w = open(QStringLiteral("Popis valuta"));
    db::Dataset& d = *w->Dataset();
    ASSERT_TRUE(d.locate(QStringLiteral("Naziv"), QStringLiteral("Dinar")));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn4")));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1010)"));
    // The row can still be found: the warning came instead of the deletion, not after it.
    EXPECT_TRUE(d.locate(QStringLiteral("Naziv"), QStringLiteral("Dinar")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn2")));
    // The click itself succeeds, so the refusal shows in the dataset, which did not go into edit.
    EXPECT_FALSE(d.isEditing());
    // In the PIO status list shipped rows may be edited.
    addRow(QStringLiteral("Status"), {{QStringLiteral("Naziv"), QStringLiteral("Osiguranik")}, {QStringLiteral("Auto"), true}});
    TUniver1F* s = open(QStringLiteral("Status osiguranika na PIO"));
    ASSERT_TRUE(ui::testing::click(s, QStringLiteral("BitBtn2")));
    EXPECT_TRUE(s->Dataset()->isEditing());
    s->Dataset()->cancel();
    // An empty list: 2011.
    TUniver1F* e = open(QStringLiteral("Popis banaka"));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(e, QStringLiteral("BitBtn4")));
    // The empty list has a message of its own, apart from the one for shipped rows.
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("greska (kod: 2011)"));
}

// A refused close must leave the window usable: it stays the active child, and cancelling the
// record opens the way out again.
TEST_F(UniverTest, ClosingDuringAnEditIsRefusedUntilCancelled)
{
    TUniver1F* w = open(QStringLiteral("Popis banaka"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    // "Novi" turns to the record tab and locks the controls that would move away from the
    // unfinished row.
    EXPECT_EQ(w->PageControl1->currentIndex(), 1);
    EXPECT_FALSE(w->BitBtn1->isEnabled());
    EXPECT_FALSE(w->Panel3->isEnabled());
    EXPECT_FALSE(w->close());
    EXPECT_EQ(main().ActiveChild(), w);
    // The refused close turns the caption red to show what still has to be done; cancelling takes
    // the colour off again.
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn3));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn5")));
    EXPECT_FALSE(ui::isCaptionRed(w->BitBtn3));
    // The same call that was refused above goes through now that no edit is open.
    w->close();
    ui::testing::processEvents();
    EXPECT_EQ(main().ActiveChild(), nullptr);
}

TEST_F(UniverTest, ReadOnlyListsAndTheSupervisorOnlyDelete)
{
    TUniver1F* s = open(QStringLiteral("Popis strucnih sprema"));
    EXPECT_FALSE(s->BitBtn1->isEnabled());
    EXPECT_FALSE(s->BitBtn2->isEnabled());
    EXPECT_FALSE(s->BitBtn4->isEnabled());
    TUniver1F* n = open(QStringLiteral("Popis namena ulaznih racuna"));
    EXPECT_FALSE(n->BitBtn4->isEnabled());
    // As long as the window is open, its caption leads back to it. Closing it first makes the next
    // open build a window under the new user.
    n->close();
    ui::testing::processEvents();
    shell::SetCurrentUser({true, true, false, 0, QStringLiteral("supervisor")});
    n = open(QStringLiteral("Popis namena ulaznih racuna"));
    // The list and its rows are as before; the changed user alone frees the delete button.
    EXPECT_TRUE(n->BitBtn4->isEnabled());
}

TEST_F(UniverTest, SearchingInAListFindsItsOwnRowsOnly)
{
    // The two names both begin with "Budzet" but belong to different lists, so a search that lost
    // the list's own condition would show two rows.
    addRow(QStringLiteral("TdmDorvDataModule.PodizvFinan"), {{QStringLiteral("Naziv"), QStringLiteral("Budzet")}});
    addRow(QStringLiteral("TdmDorvDataModule.IzvFinan"), {{QStringLiteral("Naziv"), QStringLiteral("Budzet opstine")}});
    TUniver1F* w = open(QStringLiteral("Podizvori finansiranja"));
    w->ComboBox1->setCurrentIndex(1);
    // Lower case on purpose: "bud" has to find "Budzet", so the search does not mind the case.
    w->Edit1->setText(QStringLiteral("bud"));
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    // Changing the search field empties the text and restores the list.
    w->ComboBox1->setCurrentIndex(0);
    // The handler is called directly, because the index is set from code here and not picked by a
    // user.
    w->ComboBox1Change();
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_EQ(w->Dataset()->filter(), QStringLiteral("[Sifrarnik]='Podizvor finansiranja'"));
    w->Edit1->setText(QStringLiteral("bud"));
    // The dataset belongs to the program and not to the window, so the pointer can be used after
    // the close.
    db::Dataset* list = w->Dataset();
    w->close();
    // Closed with a search still typed in, the window must give the list back its own filter, or
    // other users of the dataset would see a part of it.
    EXPECT_EQ(list->filter(), QStringLiteral("[Sifrarnik]='Podizvor finansiranja'"));
}

TEST_F(UniverTest, PickerModesAnswerAsTheirCallersExpect)
{
    addRow(QStringLiteral("Porezi"), {{QStringLiteral("Naziv"), QStringLiteral("PDV 20")}, {QStringLiteral("Procenat"), 20.0}});
    addRow(QStringLiteral("VrPromenaBlag"), {{QStringLiteral("Naziv"), QStringLiteral("Uplata")}});
    // The answer is read from the row the dataset stands on, so the position is set first.
    ds(QStringLiteral("Porezi")).first();
    // No dataset is passed: this mode knows which list it reads. The "sifra" mode below works on
    // the dataset it is given.
    auto a = codelists::AnswerPicker(QStringLiteral("porez u racun"), nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, QStringLiteral("PDV 20"));
    EXPECT_DOUBLE_EQ(a->rate, 20.0);
    a = codelists::AnswerPicker(QStringLiteral("vrpromena u blg"), nullptr);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, QString());   // this mode answers the code of the change alone
    // The code comes back in value6 here, so a caller reading code would get an empty string.
    EXPECT_EQ(a->value6, QStringLiteral("001"));
    a = codelists::AnswerPicker(QStringLiteral("sifra"), &ds(QStringLiteral("Porezi")));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->code, QStringLiteral("001"));
    EXPECT_TRUE(ds(QStringLiteral("Cekuplata")).isEmpty());
    a = codelists::AnswerPicker(QStringLiteral("cek upl"), &ds(QStringLiteral("Cekuplata")));
    ASSERT_TRUE(a);
    // An empty cheque list still answers, with "0" as its code, instead of counting as cancelled.
    EXPECT_EQ(a->code, QStringLiteral("0"));
    EXPECT_FALSE(codelists::AnswerPicker(QStringLiteral("Sifra"), &ds(QStringLiteral("Porezi"))));   // case counts

    // Through the window: a double click transfers; an unknown mode keeps it open.
    auto picker = codelists::NewPicker(QStringLiteral("Popis poreza"));
    std::optional<codelists::PickerAnswer> ok;
    // The unknown mode gives no answer, so the transfer button leaves the picker open. The mode is
    // then changed while the picker runs, and the double click goes through with the new one.
    ASSERT_TRUE(ui::testing::runModal([&] { ok = codelists::RunPicker(*picker, QStringLiteral("nema")); },
                                      [&](QWidget* m) {
                                          auto* p = qobject_cast<TUniver1F*>(m);
                                          ASSERT_NE(p, nullptr);
                                          EXPECT_TRUE(p->BitBtn8->isVisible());
                                          p->BitBtn8->click();
                                          EXPECT_TRUE(p->isVisible());
                                          codelists::UniverMode() = QStringLiteral("por u klase");
                                          p->DBGrid1DblClick();
                                      }));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->code, QStringLiteral("001"));
    // Escape cancels.
    ASSERT_TRUE(ui::testing::runModal([&] { ok = codelists::RunPicker(*picker, QStringLiteral("por u klase")); },
                                      [&](QWidget* m) { m->close(); }));
    EXPECT_FALSE(ok);
}

// The mode is one shared value, so a picker opened from another has to set its own and put the old
// one back; otherwise the outer picker would answer in the wrong form.
TEST_F(UniverTest, ALookupInsideAPickerRestoresTheOuterMode)
{
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("1")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Klasa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("10")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Grupa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("100")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Podgrupa")},
                                     {QStringLiteral("Tip konta"), QStringLiteral("sinteticki")}});
    addRow(QStringLiteral("Konta"), {{QStringLiteral("Konto"), QStringLiteral("1000")},
                                     {QStringLiteral("Naziv"), QStringLiteral("Blagajna")}});
    addRow(QStringLiteral("GlKnjDok"), {{QStringLiteral("Naziv"), QStringLiteral("Izvod")}});
    TUniver1F* w = open(QStringLiteral("Vrste promena u glavnoj knjizi"));
    codelists::UniverMode() = QStringLiteral("dok u gk");
    ASSERT_TRUE(ui::testing::runModal([&] { w->LookupButton(QStringLiteral("SpeedButton4"))->click(); },
                                      [&](QWidget* m) {
                                          auto* p = qobject_cast<TUniver1F*>(m);
                                          ASSERT_NE(p, nullptr);
                                          EXPECT_EQ(p->windowTitle(), QStringLiteral("Kontni plan"));
                                          // Read while the inner picker is open: the shared value
                                          // now belongs to it.
                                          EXPECT_EQ(codelists::UniverMode(), QStringLiteral("kon u gk"));
                                          p->BitBtn8->click();
                                      }));
    // Back to the value set before the click, after an accepted lookup.
    EXPECT_EQ(codelists::UniverMode(), QStringLiteral("dok u gk"));
    EXPECT_TRUE(w->Dataset()->isEditing());
    // The chosen row is 1000, the one analytic account; its three parents are synthetic and are
    // hidden by the chart's starting filter.
    EXPECT_EQ(w->Dataset()->fieldByName(QStringLiteral("Konto")).asString(), QStringLiteral("1000"));
}

// Each lookup must take its kind from its own field in the cash-desk row. The row the kinds list
// happens to stand on must not count.
TEST_F(UniverTest, TheAnalyticsPickerFollowsTheKindOfItsOwnRow)
{
    addEmployee(QStringLiteral("Ana"));
    addRow(QStringLiteral("ZaposleniAutori"), {{QStringLiteral("Ime"), QStringLiteral("Boris")}});
    // The kinds of the projects exist.
    for (int kind : {7, 9})
        addRow(QStringLiteral("VrAnal"), {{QStringLiteral("Sifra Gla"), kind}, {QStringLiteral("Sifra Suf"), QStringLiteral("X3")},
                                          {QStringLiteral("Naziv"), QStringLiteral("Vrsta %1").arg(kind)}});
    // "Most" comes first and "Put" second, so their codes are 001 and 002. The picker for kind
    // 007X3 should show "Put" alone and answer 002.
    addRow(QStringLiteral("Proj"), {{QStringLiteral("Naziv projekta"), QStringLiteral("Most")}, {QStringLiteral("Sif zapos."), QStringLiteral("009X3")}});
    addRow(QStringLiteral("Proj"), {{QStringLiteral("Naziv projekta"), QStringLiteral("Put")}, {QStringLiteral("Sif zapos."), QStringLiteral("007X3")}});
    // A change kind whose six accounts all take analytics.
    addRow(QStringLiteral("VrPromenaBlag"), {{QStringLiteral("Naziv"), QStringLiteral("Uplata")},
                                             {QStringLiteral("Anald1"), true}, {QStringLiteral("Analp1"), true},
                                             {QStringLiteral("Anald2"), true}, {QStringLiteral("Analp2"), true},
                                             {QStringLiteral("Anald3"), true}, {QStringLiteral("Analp3"), true}});
    // Positions 0, 3, 4 and 5 get a kind; position 1 stays empty for the message tested at the
    // end.
    addCashItem({{QStringLiteral("SifraPromene"), QStringLiteral("001")},
                 {QStringLiteral("SifVrstaAnalitike0"), QStringLiteral("011X3")},
                 {QStringLiteral("SifVrstaAnalitike3"), QStringLiteral("001X3")},
                 {QStringLiteral("SifVrstaAnalitike4"), QStringLiteral("003X3")},
                 {QStringLiteral("SifVrstaAnalitike5"), QStringLiteral("007X3")}});
    // The kinds list stands on a kind other than any row's.
    addRow(QStringLiteral("VrAnal"), {{QStringLiteral("Naziv"), QStringLiteral("Druga")}});
    TUniver1F w;
    w.setWindowTitle(QStringLiteral("Pregled analitke za unesena konta"));
    db::Dataset& lines = ds(QStringLiteral("BlagStavke"));
    // The window is not opened from the catalogue, so its page and dataset are joined by hand, and
    // its activation handler is called directly as well.
    w.ShowPage(QStringLiteral("20"), &lines);
    w.show();
    w.FormActivate();
    struct Row {
        const char* button;
        const char* caption;
        const char* field;
        const char* expected;
    } rows[] = {{"SpeedButton18", "Stalno zaposleni", "SifAnalitika4", "001"},
                {"SpeedButton16", "Sifrarnik angazovanih lica po ugovoru", "SifAnalitika3", "001"},
                {"SpeedButton20", "Popis ostalih analitika", "SifAnalitika5", "002"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        ASSERT_TRUE(ui::testing::runModal([&] { w.LookupButton(QString::fromLatin1(r.button))->click(); },
                                          [&](QWidget* m) {
                                              auto* p = qobject_cast<TUniver1F*>(m);
                                              ASSERT_NE(p, nullptr);
                                              EXPECT_EQ(p->windowTitle(), QString::fromUtf8(r.caption));
                                              if (p->windowTitle() == QStringLiteral("Popis ostalih analitika")) {
                                                  // One of the two projects: the picker is narrowed to
                                                  // the kind in the row.
                                                  EXPECT_EQ(ui::testing::gridRows(p, QStringLiteral("DBGrid1")).size(), 1);
                                              }
                                              if (p->windowTitle() == QStringLiteral("Sifrarnik angazovanih lica po ugovoru")) {
                                                  EXPECT_EQ(p->ComboBox1->currentText(), QStringLiteral("Prezime"));
                                              }
                                              p->BitBtn8->click();
                                          }));
        EXPECT_EQ(lines.fieldByName(QString::fromLatin1(r.field)).asString(), QString::fromLatin1(r.expected));
    }
    // The narrowing is set on the shared dataset, so it must be lifted after the picker, or the
    // full list would stay cut to one kind.
    EXPECT_FALSE(ds(QStringLiteral("Proj")).filtered()) << "the other analytics are no longer filtered";
    // Drops the three codes written above, so the message test below starts without an open edit.
    lines.cancel();
    // Row 1 has no kind: 2065.
    ask().button(1);
    w.LookupButton(QStringLiteral("SpeedButton14"))->click();
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("greska (kod: 2065)"));
}

TEST_F(UniverTest, UsersPageFirstStartSetsThePasswordAndGuardsOtherRows)
{
    main().BitBtn1->click();
    ASSERT_TRUE(ui::testing::click(&main(), QStringLiteral("Administracijakorisnikaprograma1")));
    auto* w = qobject_cast<TUniver1F*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->Button2->isEnabled());
    db::Dataset& users = *w->Dataset();
    // "Promena šifre": the current password is empty.
    ask().button(1);
    ASSERT_TRUE(ui::testing::runModal([&] { w->Button1->click(); },
                                      [&](QWidget* m) {
                                          auto* d = qobject_cast<TPromSifreF*>(m);
                                          ASSERT_NE(d, nullptr);
                                          // The new password is typed twice. The field for the
                                          // current one is left alone, because it is still empty
                                          // at the first start.
                                          d->Edit3->setText(QStringLiteral("tajna"));
                                          d->Edit4->setText(QStringLiteral("tajna"));
                                          d->BitBtn1->click();
                                      }));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1009)"));
    // The stored value is a hash, so it is compared through PasswordMatches and not as plain text.
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("tajna"), users.fieldByName(QStringLiteral("Sifra")).asString()));
    // A new user: the typed password is stored hashed; "supervisor" is reserved.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    // Written with a capital on purpose: the reserved name is refused whatever its case.
    users.fieldByName(QStringLiteral("Korisnicko ime")).setValue(QStringLiteral("Supervisor"));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    EXPECT_TRUE(users.isEditing());
    // The refused record is still in edit, so a corrected name is enough; no new "Novi" is needed.
    users.fieldByName(QStringLiteral("Korisnicko ime")).setValue(QStringLiteral("Milan"));
    // The password goes into the page's own field and not into the dataset; storing the record is
    // what turns it into the hash checked below.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("p0_*password"), QStringLiteral("m1")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn3")));
    EXPECT_FALSE(users.isEditing());
    EXPECT_TRUE(shell::PasswordMatches(QStringLiteral("m1"), users.fieldByName(QStringLiteral("Sifra")).asString()));
    // Milan, not an administrator, may change his own row only.
    shell::SetCurrentUser({true, false, false, 2, QStringLiteral("Milan")});
    // Changing the user does not touch a window already open. Its activation is what applies the
    // new rights to the buttons.
    w->FormActivate();
    EXPECT_FALSE(w->Button2->isEnabled());
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    EXPECT_FALSE(users.isEditing());
    ASSERT_TRUE(users.locate(QStringLiteral("Korisnicko ime"), QStringLiteral("Administrator")));
    // Two replies: one for the refused edit and one for the refused deletion of another user's
    // row.
    ask().button(1).button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn2")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn4")));
    EXPECT_FALSE(users.isEditing());
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2008)"));
    ASSERT_TRUE(users.locate(QStringLiteral("Korisnicko ime"), QStringLiteral("Milan")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn2")));
    // The same button as for the Administrator row works here, so it is the row that decides and
    // not the button.
    EXPECT_TRUE(users.isEditing());
    users.cancel();
}

// Materials and services have separate windows but draw their codes from one series: two material
// classes take 001 and 002, and the first service class takes 003.
TEST_F(UniverTest, ClassesShareOneNumberingAndAUsedClassStays)
{
    TKlaseF* m = codelists::OpenClasses(main(), QStringLiteral("Klasifikacija materijala i proizvoda"));
    for (const char* n : {"Hrana", "Pice"}) {
        ASSERT_TRUE(ui::testing::click(m, QStringLiteral("BitBtn1")));
        m->KlaseS->dataset()->fieldByName(QStringLiteral("Naziv")).setValue(QString::fromLatin1(n));
        ASSERT_TRUE(ui::testing::click(m, QStringLiteral("BitBtn6")));
    }
    EXPECT_EQ(m->KlaseS->dataset()->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("002"));
    TKlaseF* s = codelists::OpenClasses(main(), QStringLiteral("Klasifikacija usluga"));
    ASSERT_TRUE(ui::testing::click(s, QStringLiteral("BitBtn1")));
    s->KlaseS->dataset()->fieldByName(QStringLiteral("Naziv")).setValue(QStringLiteral("Prevoz"));
    ASSERT_TRUE(ui::testing::click(s, QStringLiteral("BitBtn6")));
    EXPECT_EQ(s->KlaseS->dataset()->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("003"));
    // The grid shows one row although three classes exist, so each window lists its own kind.
    EXPECT_EQ(ui::testing::gridRows(s, QStringLiteral("DBGrid1")).size(), 1);
    // An article of class 002 keeps it.
    addRow(QStringLiteral("MatRob"), {{QStringLiteral("Naziv"), QStringLiteral("Sok")}, {QStringLiteral("Sifra klase"), QStringLiteral("002")}});
    ASSERT_TRUE(m->KlaseS->dataset()->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // Reply 6 confirms the deletion, then 1 dismisses the refusal that follows.
    ask().button(6).button(1);
    // The refusal is thrown to end the command, so it is caught here as the program's event
    // handling would; otherwise it would end the test.
    ui::guarded([&] { ui::testing::click(m, QStringLiteral("BitBtn3")); });   // the refusal ends the command
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2024)"));
    EXPECT_TRUE(m->KlaseS->dataset()->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // Closing during an insert keeps the window on the record tab.
    ASSERT_TRUE(ui::testing::click(m, QStringLiteral("BitBtn1")));
    EXPECT_FALSE(m->close());
    // Index 1 is the record tab, so the user is left looking at the unfinished row.
    EXPECT_EQ(m->PageControl1->currentIndex(), 1);
    m->BitBtn7Click();
}

TEST_F(UniverTest, TheRateListKeepsAnUnpostedRateOpen)
{
    addRow(QStringLiteral("Valute"), {{QStringLiteral("Naziv"), QStringLiteral("Evro")}});
    addRow(QStringLiteral("VrsKurs"), {{QStringLiteral("Naziv"), QStringLiteral("Srednji")}});
    auto* w = main().OpenChildForm<TKursListaF>(QStringLiteral("Kursna lista"));
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn4")));
    // With no rate entered yet, deletion has nothing to work on and says so.
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("greska (kod: 2011)"));
    // An unposted rate keeps the window open with the two buttons red.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    // The grid is locked while a rate is open, so the user cannot move off the row and leave it
    // half done.
    EXPECT_FALSE(w->DBGrid1->isEnabled());
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn3));
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn5));
    // Cancelling undoes the three effects together: the red captions, the locked grid and the
    // refused close.
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn5")));
    EXPECT_FALSE(ui::isCaptionRed(w->BitBtn3));
    EXPECT_TRUE(w->DBGrid1->isEnabled());
    EXPECT_TRUE(w->close());
}

// The lock is tied to the list and not to the program as a whole: with the same closed year the
// banks are held and the M4 data can still be entered.
TEST_F(UniverTest, TheYearLockHoldsTheListsButTheOtherM4Data)
{
    main().setYearClosed(true);
    TUniver1F* banks = open(QStringLiteral("Popis banaka"));
    EXPECT_TRUE(banks->YearLocked());
    EXPECT_FALSE(banks->BitBtn1->isEnabled());
    // A refresh makes the window set its buttons anew from the dataset state; the lock has to win
    // over that.
    banks->Dataset()->refresh();
    EXPECT_FALSE(banks->BitBtn1->isEnabled()) << "a state change does not free \"Novi\" in a locked year";
    TUniver1F* m4 = open(QStringLiteral("Unos  ostalih podataka za M4 obrazac"));
    EXPECT_FALSE(m4->YearLocked());
    ASSERT_TRUE(ui::testing::click(m4, QStringLiteral("BitBtn1")));
    EXPECT_TRUE(m4->Dataset()->isEditing());
    // New M4 rows start with given values: a month of -1 and a constant of 11.
    EXPECT_EQ(m4->Dataset()->fieldByName(QStringLiteral("Mesec")).asInteger(), -1);
    EXPECT_DOUBLE_EQ(m4->Dataset()->fieldByName(QStringLiteral("dblPIOKonst")).asFloat(), 11.0);
    m4->Dataset()->cancel();
    // The year is opened again, so the lock does not stay behind in the main window.
    main().setYearClosed(false);
}

TEST_F(UniverTest, CtrlIGivesAFixedAssetTheNameOfAnInventoryItem)
{
    // Both names begin with "Sto", the name of the asset, so the prefilled search finds two rows;
    // typing "Stol" leaves "Stolica" alone.
    addRow(QStringLiteral("TOSF.Inventar"), {{QStringLiteral("Naziv"), QStringLiteral("Sto radni")}});
    addRow(QStringLiteral("TOSF.Inventar"), {{QStringLiteral("Naziv"), QStringLiteral("Stolica")}});
    addRow(QStringLiteral("TOSF.TipOS"), {{QStringLiteral("Naziv"), QStringLiteral("Sto")}});
    TUniver1F w;
    w.setWindowTitle(QStringLiteral("Popis osnovnih sredstava"));
    // The asset window is built by hand, so it gets its page and dataset here before the action
    // can use the current row.
    w.ShowPage(QStringLiteral("2"), &ds(QStringLiteral("TOSF.TipOS")));
    ASSERT_TRUE(ui::testing::runModal([&] { w.Action2->trigger(); },
                                      [&](QWidget* m) {
                                          auto* p = qobject_cast<TUniver1F*>(m);
                                          ASSERT_NE(p, nullptr);
                                          EXPECT_EQ(p->windowTitle(), QStringLiteral("Spisak inventara"));
                                          // The picker opens with the asset's present name as its
                                          // search text, so similar items are in view at once.
                                          EXPECT_EQ(p->Edit1->text(), QStringLiteral("Sto"));
                                          EXPECT_EQ(ui::testing::gridRows(p, QStringLiteral("DBGrid1")).size(), 2);
                                          p->Edit1->setText(QStringLiteral("Stol"));
                                          p->BitBtn8->click();
                                      }));
    EXPECT_EQ(w.Dataset()->fieldByName(QStringLiteral("Naziv")).asString(), QStringLiteral("Stolica"));
    // The name is written into the row but not stored; the user still has to accept it.
    EXPECT_TRUE(w.Dataset()->isEditing());
    w.Dataset()->cancel();
    // The picker searched in a shared dataset, so the check is that its list condition is back
    // without the search.
    EXPECT_EQ(ds(QStringLiteral("TOSF.Inventar")).filter(), QStringLiteral("([sifrarnik]='Inventar')"))
        << "the inventory list is its own again";
}

// The dataset written is not always the one shown: a button on the services page writes to the
// materials row. Each case therefore names the shown and the written dataset apart.
TEST_F(UniverTest, LookupButtonsWriteWhereTheirVariantSays)
{
    addRow(QStringLiteral("StrucSprem"), {{QStringLiteral("Naziv"), QStringLiteral("VSS")}});
    addRow(QStringLiteral("JedMere"), {{QStringLiteral("Naziv"), QStringLiteral("kom")}});
    addRow(QStringLiteral("VrAnal"), {{QStringLiteral("Naziv"), QStringLiteral("Projekti")}});
    addEmployee(QStringLiteral("Ana"));
    addRow(QStringLiteral("MatRob"), {{QStringLiteral("Naziv"), QStringLiteral("Sok")}});
    // Position 2 starts with an analytic code, so that its removal by the last case can be seen.
    addCashItem({{QStringLiteral("SifAnalitika2"), QStringLiteral("777")}});
    struct Case {
        const char* caption;     // the list whose page shows the button ("" a window of its own)
        const char* page;
        const char* dataset;
        const char* button;
        const char* picker;
        bool readOnlyPicker;
        const char* written;     // dataset written
        const char* field;
        const char* value;
    } cases[] = {
        // I and R: the row goes into edit through "Izmeni"; the picker lists only.
        {"Stalno zaposleni", "4", "ZaposleniStal", "Frame21SpeedButton2", "Popis strucnih sprema", true, "ZaposleniStal",
         "Sifra struc spreme", "001"},
        // D: the materials row is written whatever the window shows.
        {"", "8", "Usluge", "Frame61SpeedButton1", "Popis jedinica mera", false, "MatRob", "Sifra jed mere", "001"},
        // The kind of a cash-desk row empties that row's analytic.
        {"", "20", "BlagStavke", "SpeedButton12", "Vrste analitika", false, "BlagStavke", "SifVrstaAnalitike2", "001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TUniver1F* w = nullptr;
        // Owns the window in the cases without a caption and destroys it at the end of the round;
        // a window opened by caption is not owned here.
        std::unique_ptr<TUniver1F> own;
        if (*c.caption) {
            w = open(QString::fromUtf8(c.caption));
        } else {
            own = std::make_unique<TUniver1F>();
            w = own.get();
            w->ShowPage(QString::fromLatin1(c.page), &ds(QString::fromLatin1(c.dataset)));
        }
        // A cancelled picker changes nothing.
        ASSERT_TRUE(ui::testing::runModal([&] { w->LookupButton(QString::fromLatin1(c.button))->click(); },
                                          [&](QWidget* m) { m->close(); }));
        EXPECT_FALSE(ds(QString::fromLatin1(c.written)).isEditing());
        ASSERT_TRUE(ui::testing::runModal([&] { w->LookupButton(QString::fromLatin1(c.button))->click(); },
                                          [&](QWidget* m) {
                                              auto* p = qobject_cast<TUniver1F*>(m);
                                              ASSERT_NE(p, nullptr);
                                              EXPECT_EQ(p->windowTitle(), QString::fromUtf8(c.picker));
                                              // In the read-only case "Novi" is disabled, so the
                                              // list can be picked from but not added to.
                                              EXPECT_EQ(p->BitBtn1->isEnabled(), !c.readOnlyPicker);
                                              p->BitBtn8->click();
                                          }));
        db::Dataset& written = ds(QString::fromLatin1(c.written));
        EXPECT_TRUE(written.isEditing());
        EXPECT_EQ(written.fieldByName(QString::fromLatin1(c.field)).asString(), QString::fromLatin1(c.value));
        if (QString::fromLatin1(c.button) == QStringLiteral("SpeedButton12")) {
            // The old 777 belonged to the earlier kind. Choosing a kind empties it, so that no
            // code is left pointing into another list.
            EXPECT_TRUE(written.fieldByName(QStringLiteral("SifAnalitika2")).isNull());
        }
        // Ends the edit before the next round, whose first check expects a dataset at rest.
        written.cancel();
    }
}

// The search is a filter on classes that other windows use too. It is therefore lifted when the
// window loses the focus and set again from the kept text when it returns.
TEST_F(UniverTest, AClassSearchIsSetAsideWhileTheWindowIsLeft)
{
    TKlaseF* m = codelists::OpenClasses(main(), QStringLiteral("Klasifikacija materijala i proizvoda"));
    for (const char* n : {"Hrana", "Pice"}) {
        ASSERT_TRUE(ui::testing::click(m, QStringLiteral("BitBtn1")));
        m->KlaseS->dataset()->fieldByName(QStringLiteral("Naziv")).setValue(QString::fromLatin1(n));
        ASSERT_TRUE(ui::testing::click(m, QStringLiteral("BitBtn6")));
    }
    m->ComboBox1->setCurrentIndex(1);
    // "Pi" matches "Pice" and not "Hrana", so one of the two rows stays.
    m->Edit1->setText(QStringLiteral("Pi"));
    EXPECT_EQ(ui::testing::gridRows(m, QStringLiteral("DBGrid1")).size(), 1);
    QEvent leave(QEvent::WindowDeactivate);
    // sendEvent delivers at once and leaves the event to the caller, so a local one will do and
    // the result can be checked on the next line.
    QApplication::sendEvent(m, &leave);
    EXPECT_EQ(m->KlaseS->dataset()->recordCount(), 2) << "the shared classes are not filtered by the search elsewhere";
    QEvent back(QEvent::WindowActivate);
    QApplication::sendEvent(m, &back);
    // The text stayed in the field the whole time; it is what the filter is built from again.
    EXPECT_EQ(m->Edit1->text(), QStringLiteral("Pi"));
    EXPECT_EQ(ui::testing::gridRows(m, QStringLiteral("DBGrid1")).size(), 1);
}
