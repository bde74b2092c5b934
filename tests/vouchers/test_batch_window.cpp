// The voucher batch window in its contract modes, from the contract menus.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>
#include <QAction>
#include "platform/db/DataSource.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "tests/hr/Shots.h"
#include "tests/ledger/LedgerTest.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/windows/UgovoriTemF.h"

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
}

// Fixture that drives the whole program: a test switches the module, runs a menu item and takes
// the active child window as TUgovoriTemF. The same window class serves each mode, so the tests
// check its captions, visible panels and rows before pressing BitBtn8. Afterwards they compare the
// mark shown in the window with the rows in the database, since either could be wrong alone.
class BatchWindow : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the database pointer is dereferenced.
        if (HasFatalFailure())
            return;
        db::Database& f = *p().Firma;
        // One row of constants holds the accounts of both contract kinds used here: Racun15,
        // Naziv, Sifra_zaposlenog, Sifra_sindikata and Racun16 for author fees, Racun17, 8, 9, 11
        // and 18 for service contracts.
        f.exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Racun15\", \"Naziv\", \"Sifra_zaposlenog\", "
                 "\"Sifra_sindikata\", \"Racun16\", \"Racun17\", \"Racun8\", \"Racun9\", \"Racun11\", \"Racun18\") values "
                 "('Konstante', 'autor', '291111', '231211', '231311', '231411', '231511', '292111', '232211', '232311', "
                 "'232411', '232511')"));
        // Both calculations name A01, and a draft is refused when a person on its lines lacks the
        // status "autor".
        addEmployee(f, s("A01"), s("autor"));
        // Both kinds get a calculation with the same number 3, so only the kind tells them apart.
        // A window that filtered by number alone would show two rows or mix their lines.
        for (const char* kind : {"autor", "delo"}) {
            godina().exec(s("insert into ugovoriGl (\"Broj obracuna\", \"VrstaUgovora\", \"DatumObracuna\", \"Datum isplate\") "
                            "values (3, :k, '2024-03-01', '2024-03-05')"),
                          {{s("k"), s(kind)}});
            // Gross 1000 is net 900 plus tax 100, so the draft made from this line balances.
            godina().exec(s("insert into ugovoriStavke (\"Broj Dokumenta\", \"Sifra zaposlenog\", \"Broj ugovora\", \"Iznos\", "
                            "\"Broj obracuna\", \"VrstaUgovora\", \"Konto\", \"Bruto\", \"Neto\", \"Porez dohodak\") values "
                            "(1, 'A01', '1', 0, 3, :k, '423511', 1000, 900, 100)"),
                          {{s("k"), s(kind)}});
        }
    }
    TUgovoriTemF* open(const char* module, const char* item)
    {
        // The module is switched before the item is run. The result is null when the item cannot
        // be run or the active child is another window, so callers assert on it before use.
        main->SwitchModule(nullptr, QString::fromLatin1(module));
        return run(item) ? qobject_cast<TUgovoriTemF*>(main->ActiveChild()) : nullptr;
    }
    // Reads the current record of the calculations, so the result follows the cursor and shows a
    // new mark only once the window has refreshed its data.
    QString cell(TUgovoriTemF* w, const char* field) { return w->Obracuni->fieldByName(s(field)).asString(); }
};

TEST_F(BatchWindow, TheContractModesMakeEachDraftOnce)
{
    TUgovoriTemF* w = open("Ugovori", "Pravljenjeprednalogaautorskihonorari1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Pravljenje prednaloga - autorski honorari (za obracun)"));
    EXPECT_EQ(w->PageControl1->tabText(0), s("Isplaceni autorski honorari"));
    EXPECT_EQ(w->BitBtn8->text(), s("Prednalog za obracun"));
    EXPECT_FALSE(w->Panel3->isVisibleTo(w));
    EXPECT_EQ(w->Obracuni->recordCount(), 1);   // the author fees alone
    EXPECT_EQ(cell(w, "knji"), s("Ne"));
    shot(w, s("ugovoritem-obracun"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    EXPECT_EQ(cell(w, "knji"), s("Da"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));   // a second press: nothing
    // The count comes from the database and not from the window: one header after two presses
    // shows that the second wrote nothing.
    EXPECT_EQ(godina().scalar(s("select count(*) from temglava")).toInt(), 1);

    TUgovoriTemF* pay = open("Ugovori", "Pravljenjeprednalogazaisplatuautorskihonorari1");
    ASSERT_NE(pay, nullptr);
    // The payment item opens a window of its own while the first stays open, so the two modes do
    // not share a cursor.
    EXPECT_NE(pay, w);
    EXPECT_EQ(pay->BitBtn8->text(), s("Prednalog za isplatu"));
    // The payment mark is a separate field: knji of this calculation is already "Da", yet knji1 is
    // still "Ne", and a payment draft can be made.
    EXPECT_EQ(cell(pay, "knji1"), s("Ne"));
    ASSERT_TRUE(ui::testing::click(pay, "BitBtn8"));
    EXPECT_EQ(cell(pay, "knji1"), s("Da"));
    shot(pay, s("ugovoritem-isplata"));

    TUgovoriTemF* service = open("UgovorDelo", "MenuItem12");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->windowTitle(), s("Pravljenje prednaloga - ugovori o delu (za obracun)"));
    ASSERT_TRUE(ui::testing::click(service, "BitBtn8"));
    // Two author drafts exist by now, so the newest header is taken by the highest "Record".
    EXPECT_EQ(godina().scalar(s("select \"Vrsta\" from temglava order by \"Record\" desc limit 1")).toString(), s("Ugovor o delu"));
}

// The incoming invoices with the range command in the popup menu of the main
// button, and the daily orders with "Brisanje".
TEST_F(BatchWindow, TheIncomingInvoiceAndDailyOrderModes)
{
    // The invoices below point to this row by their purpose "01", which gives them the account
    // 541111.
    p().Firma->exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun2\") values "
                      "('NamUlFakt', '01', 'Materijal', '541111')"));
    // Two invoices are needed: one is drafted on its own, and the other is left over for the daily
    // order.
    for (int i = 1; i <= 2; ++i)
        godina().exec(s("insert into UlazRacGla (\"Broj\", \"Vrsta\", \"Broj_ulaznog_racuna\", \"Datum_racuna\", \"Datum_dospeca\", "
                        "\"Datum_placanja\", \"Sifra_dobavljaca\", \"Sifra_namene_fakture\", \"Iznos_za_uplatu\", "
                        "\"Sifra_izvora_finansiranja\", \"Sifra_podizvora_finan\") values (:b, 'konacan', :n, '2024-04-01', "
                        "'2024-04-30', '2024-04-20', 'P1', '01', 100, '01', '00')"),
                      {{s("b"), i}, {s("n"), s("U-%1").arg(i)}});
    main->SwitchModule(nullptr, s("Fakturisanje"));
    ASSERT_TRUE(run("Pravljenjeprednalogaulaznefakture1"));
    auto* w = qobject_cast<TUgovoriTemF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PageControl1->tabText(0), s("Ulazne fakture"));
    // The range command is looked for among the button's own actions, which is where its popup
    // menu takes it from.
    EXPECT_TRUE(w->BitBtn8->actions().contains(w->Pravljenjetemeljnicezaracuneoddo1));
    shot(w, s("ugovoritem-ulazne"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));   // the invoice under the cursor
    // Only one of the two invoices may carry a draft; the range command would be the way to take
    // more.
    EXPECT_EQ(godina().scalar(s("select count(*) from UlazRacGla where \"RecFin_rac\" is not null")).toInt(), 1);

    godina().exec(s("insert into DnNal (\"Broj\", \"Datum\", \"Dug\", \"Potr\") values (1, '2024-04-20', 100, 100)"));
    // This has to follow the first press: only the invoice still without a draft joins the order,
    // so the order's 100 matches one invoice of 100. max("Record") finds the order inserted just
    // above.
    godina().exec(s("update UlazRacGla set \"DnNal\" = (select max(\"Record\") from DnNal) where \"RecFin_rac\" is null"));
    ASSERT_TRUE(run("Pravljenjednevnogprednalogazaulazneracune1"));
    auto* d = qobject_cast<TUgovoriTemF*>(main->ActiveChild());
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d, w);
    // The panel hidden in the contract and payment modes is shown for daily orders.
    EXPECT_TRUE(d->Panel3->isVisibleTo(d));
    EXPECT_EQ(d->BitBtn1->text(), s("Brisanje"));
    EXPECT_EQ(d->DNalog->fieldByName(s("Knji")).asString(), s("Ne"));
    ASSERT_TRUE(ui::testing::click(d, "BitBtn8"));
    EXPECT_EQ(d->DNalog->fieldByName(s("Knji")).asString(), s("Da"));
    shot(d, s("ugovoritem-dnevni"));
    ASSERT_TRUE(ui::testing::click(d, "BitBtn1"));   // an order with a draft stays
    EXPECT_EQ(godina().scalar(s("select count(*) from DnNal")).toInt(), 1);
    // Drafting the order marks its invoice too: the count without a draft falls from 1 to 0.
    EXPECT_EQ(godina().scalar(s("select count(*) from UlazRacGla where \"RecFin_rac\" is null")).toInt(), 0);
}

// The goods modes: the warehouses above, their documents of the kind below.
TEST_F(BatchWindow, TheGoodsModesDraftTheDocumentOfTheWarehouse)
{
    db::Database& f = *p().Firma;
    // The warehouse points by 003X3 to its kind, inserted next, so the accounts are spread over
    // two rows: 131111 here and 931111 there.
    f.exec(s("insert into RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\", \"SifraVrsteMagacina\", \"konto0\") values "
             "('01', 'Roba', 'magacin gotovih proizvoda (magacin robe)', '003X3', '131111')"));
    f.exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Racun1\") values ('Vrste magacina', '003X3', 'Roba', '931111')"));
    // Two documents share number 4 and warehouse 01, so the mode has to pick by kind.
    for (const char* kind : {"Otpremnica kupcu", "Kalkulacija ulaza"})
        godina().exec(s("insert into MatRobGlava (\"Vrsta dokumenta\", \"Broj\", \"Datum\", \"Sifra magacina\", \"Sifra partnera\") "
                        "values (:v, 4, '2024-04-02', '01', 'P1')"),
                      {{s("v"), s(kind)}});
    // The select gives each header one line, so the receipt has amounts of its own that would show
    // if it were drafted by mistake.
    godina().exec(s("insert into MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", \"Prodajna cena\") "
                    "select \"Record\", 'A1', 2, 10.5, 12 from MatRobGlava"));
    TUgovoriTemF* w = open("Robno", "Pravljenjeprednalogaotpremnice1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Pravljenje prednaloga - otpremnice"));
    EXPECT_EQ(w->PageControl1->tabText(0), s("Otpremnice"));
    EXPECT_TRUE(w->DBGrid1->isVisibleTo(w));
    EXPECT_EQ(w->Dokumenti->recordCount(), 1);   // the delivery note alone
    EXPECT_EQ(w->Dokumenti->fieldByName(s("knj")).asString(), s("Ne"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    EXPECT_EQ(w->Dokumenti->fieldByName(s("knj")).asString(), s("Da"));
    shot(w, s("ugovoritem-otpremnice"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));   // passed over
    EXPECT_EQ(godina().scalar(s("select count(*) from temglava")).toInt(), 1);
    EXPECT_EQ(godina().scalar(s("select \"Vrsta\" from temglava")).toString(), s("Otpremnica kupcu"));
    // 2 pieces at the purchase price 10.5 make 21; the sales price 12 would give 24, and a second
    // draft would raise the sum to 42.
    EXPECT_EQ(godina().scalar(s("select money_sum(\"Dug\") from temstavke")).toDouble(), 21.0);
}

// The payments of outgoing invoices, from the invoicing menu: an invoice with
// a delivery note books its payment without a question.
TEST_F(BatchWindow, ThePaymentModeDraftsTheCurrentPayment)
{
    // The delivery note number and warehouse are filled because they let the payment be booked
    // without a question; the test queues no answer.
    godina().exec(s("insert into RacGlava (\"Vrsta_racuna\", \"Broj\", \"Datum\", \"Sifra partnera\", \"Otpremnica_broj\", "
                    "\"Optremnica_magacin\") values ('racun', 9, '2024-04-02', 'P1', 3, '01')"));
    // The payment takes its invoice from the select, which works because RacGlava holds a single
    // row here.
    godina().exec(s("insert into RacPlacanja (\"RecRac\", \"Datum\", \"Iznos\") select \"Record\", '2024-04-20', 80 from RacGlava"));
    main->SwitchModule(nullptr, s("Fakturisanje"));
    ASSERT_TRUE(run("Pravljenjeprednalogaizlaznefakture1"));
    auto* w = qobject_cast<TUgovoriTemF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Pravljenje prednaloga - uplate po racunima veleprodaje"));
    EXPECT_EQ(w->PageControl1->tabText(0), s("Uplate po racunima veleprodaje"));
    EXPECT_FALSE(w->Panel3->isVisibleTo(w));
    // The dataset is fetched once and read again after the click, so the mark has to appear in
    // this same dataset.
    db::Dataset* ds = w->DBGrid37->dataSource()->dataset();
    EXPECT_EQ(ds->fieldByName(s("Broj racuna")).asString(), s("9"));
    EXPECT_EQ(ds->fieldByName(s("KP")).asString(), s("Ne"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    EXPECT_EQ(ds->fieldByName(s("KP")).asString(), s("Da"));
    shot(w, s("ugovoritem-uplate"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));   // passed over
    EXPECT_EQ(godina().scalar(s("select count(*) from temglava")).toInt(), 1);
    EXPECT_EQ(godina().scalar(s("select \"Vrsta\" from temglava")).toString(), s("Izlazni racun - knjizenje placanja"));
    // The sum is the payment of 80, and it stays 80 after the second press.
    EXPECT_EQ(godina().scalar(s("select money_sum(\"Dug\") from temstavke")).toDouble(), 80.0);
}
