// The fixed-asset report window opened from the menu and from F10 of the
// entry windows over real rows: the page each caption selects, its date kept
// within the business year, the print previews, the shared window of the two
// commands of one caption, and the card's search kept while inactive.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include "assets/windows/IzvestajiOsnovnaSredstva.h"
#include "assets/windows/OsnovnaSredstvaDokumenti.h"
#include "assets/windows/OsnovnaSredstvaSifrarnik.h"
#include "assets/windows/RevaluationPages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "codelists/windows/Univer1F.h"
#include "platform/ui/DataAware.h"
#include "tests/assets/AssetsProgramTest.h"

using assets::TfrmIzvestajiOsnovnaSredstva;

// Opens the report window by menu command or by F10 and reads what it prints as text. Three assets
// are stored, two of them bought for 1.200 each, so the value totals come to 2.400,00. Previews
// are recorded by ask() rather than shown, and printed() returns the newest one. The report
// windows and the entry windows share the osf datasets, so the current row chosen in one decides
// what the other prints, and a search in one must not narrow the other.
class AssetReportWindow : public AssetsProgramTest {
protected:
    void SetUp() override
    {
        AssetsProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        permanentRows(QStringLiteral("('Popisna mesta', 'P1', 'Kancelarija 1', NULL), ('Amortizacione grupe', 'G10', 'Oprema', 10), "
                                     "('Tipovi OS', 'T1', 'Oprema za rad', NULL), ('Vrste promena OS', '007', 'Nabavka', NULL)"));
        // Gives the asset type its account. The previews by account and the REV-5 form print
        // 012111 for these assets through their type T1.
        p().Stalni->exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun2\" = '012111' WHERE \"Sifrarnik\" = 'Tipovi OS'"));
        // The order fixes the codes: 001 Radni sto, 002 abacus, 003 ABC tabla. Later checks depend
        // on them.
        for (const char* name : {"Radni sto", "abacus", "ABC tabla"}) {
            osf->OsnovnaSredstva->append();
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("Naziv")) = QString::fromUtf8(name);
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("SifraAmGrupe")) = QStringLiteral("G10");
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("SifraTipa")) = QStringLiteral("T1");
            osf->OsnovnaSredstva->post();
        }
        // inventory numbers that begin with "ab" in either case
        p().Firma->exec(QStringLiteral("UPDATE OS SET \"InvBroj\" = CASE \"Sifra\" WHEN '001' THEN 'X-1' WHEN '002' THEN 'ab-2' "
                                       "ELSE 'AB-3' END"));
        // The numbers were written by SQL, past the dataset, which would otherwise go on showing
        // the old rows.
        osf->OsnovnaSredstva->refresh();
        osf->OSGla->append();
        osf->OSGla->fieldByName(QStringLiteral("SifraVrstaPromene")) = QStringLiteral("007");
        osf->OSGla->fieldByName(QStringLiteral("DatumKnjizenja")).setValue(QDate(kYear, 1, 10));
        osf->OSGla->post();
        // 003 gets no purchase, so it counts in the register but adds nothing to the totals.
        for (const char* code : {"001", "002"}) {
            osf->OSStavke->append();
            osf->OSStavke->fieldByName(QStringLiteral("SifraOS")) = QString::fromLatin1(code);
            osf->OSStavke->fieldByName(QStringLiteral("Sifra_popisnog_mesta")) = QStringLiteral("P1");
            osf->OSStavke->fieldByName(QStringLiteral("NabVr")).setValue(1200);
            // Marks the item as putting the asset into use, on the same day as the purchase is
            // posted.
            osf->OSStavke->fieldByName(QStringLiteral("BlnSredstvo_se_aktivira")).setValue(true);
            osf->OSStavke->fieldByName(QStringLiteral("DatDatumAktivacije")).setValue(QDate(kYear, 1, 10));
            osf->OSStavke->post();
        }
        osf->OsnovnaSredstva->first();
        ask().clear();
    }
    // Needed when a window is opened by a key and no pointer comes back. Gives null if the front
    // window is of another class, so callers assert on it.
    TfrmIzvestajiOsnovnaSredstva* active() const { return qobject_cast<TfrmIzvestajiOsnovnaSredstva*>(main->ActiveChild()); }
    // The text of the last preview.
    QString printed(TfrmIzvestajiOsnovnaSredstva* w, const QString& page)
    {
        // Clearing first ensures that the entry read below comes from this click. If the button
        // shows nothing, the result is an empty string and not the text of an earlier preview.
        ask().clear();
        w->PrintButton(page)->click();
        ui::testing::processEvents();
        return ask().asked().isEmpty() ? QString() : ask().asked().last().text;
    }
    static void pressF10(QWidget* w)
    {
        // A real key press goes to the widget with the focus, and Qt passes it up to the parents
        // if that widget ignores it. Sending it there tests the same path; the window itself is
        // used when nothing has the focus.
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
        ui::testing::processEvents();
    }
};

TEST_F(AssetReportWindow, EveryMenuCommandOpensItsPageWithTheDayInTheYear)
{
    // One row per command: the menu item's component name, the expected window caption and the
    // page it must select. Two captions may lead to the same page, as with PregledPoKontima, so
    // both are checked.
    struct Case { const char* item; const char* caption; const char* page; };
    const Case cases[] = {
        {"MenuItem85", "Dokumenta osnovnih sredstava", "DokumentiOS"},
        {"MenuItem86", "Kartica osnovnih sredstava", "KarticaOS"},
        {"MenuItem87", "Pregled stanja osnovnih sredstava", "PregledPoKontima"},
        {"Pregledstanjaosnovnihsredstavapoizvorimasredstava1", "Pregled stanja osnovnih sredstava po izvorima sredstava",
         "PregledPoKontima"},
        {"MenuItem89", "Popis amortizacije", "PregledAmortizacije"},
        {"MenuItem90", "Pregled amortizacije po popisnim mestima", "AmortizacijePoPopisnimMestima"},
        {"MenuItem91", "Pregled amortizacije po kontima", "AmortizacijaPoKontima"},
        {"Knjigaosnovnihsredstava1", "Knjiga osnovnih sredstava", "KnjigaOsnovnihSredstava"},
        {"Knjigaosnovnihsredstavapokontima1", "Knjiga osnovnih sredstava po kontima", "KnjigaOsnovnihSredstavaPoKontima"},
        {"Dokumentinventara1", "Dokumenta inventara", "DokumentiSI"},
        {"Popisnalistainventara1", "Popisna lista inventara", "PopisnaListaSI"},
        {"MenuItem88", "Popisna lista osnovnih sredstava", "PopisnaLista"},
        {"Popisinventara1", "Spisak inventara", "PopisInventara"},
        {"Popisnalista1", "Popis osnovnih sredstava", "Popis"},
    };
    for (const Case& c : cases) {
        // the hidden items shown as the older menu shows them
        if (auto* item = qobject_cast<QAction*>(main->OwnComponent(QString::fromLatin1(c.item))))
            item->setVisible(true);
        auto* w = open<TfrmIzvestajiOsnovnaSredstva>(c.item);
        // The loop runs over many commands, so the message names the one that failed.
        ASSERT_NE(w, nullptr) << c.item;
        EXPECT_EQ(w->parentWidget()->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->ActivePage(), QString::fromLatin1(c.page)) << c.item;
        // A page without a date gives null and skips the range check.
        if (ui::DatePicker* d = w->Date(QString::fromLatin1(c.page))) {
            // The test may run in any calendar year, so it asks only for a date from 1 January to
            // 31 December of the business year, not for today's.
            EXPECT_GE(d->date(), QDate(kYear, 1, 1)) << c.item;
            EXPECT_LE(d->date(), QDate(kYear, 12, 31)) << c.item;
        }
        // every page prints, with rows or without
        const QString text = printed(w, QString::fromLatin1(c.page));
        EXPECT_FALSE(text.isEmpty()) << c.item;
        w->grab().save(QStringLiteral("/tmp/assetrep-page-%1.png").arg(QString::fromLatin1(c.page)));
        // Leaves the window before the next command, so the page of one case isn't taken for the
        // result of another.
        w->btnPovratak->click();
        ui::testing::processEvents();
    }
}

TEST_F(AssetReportWindow, TheOverviewPrintsTheReportItsCaptionNames)
{
    auto* w = open<TfrmIzvestajiOsnovnaSredstva>("MenuItem87");
    ASSERT_NE(w, nullptr);
    const QString byAccount = printed(w, QStringLiteral("PregledPoKontima"));
    // Both purchases fall on one account: 1.200 + 1.200 = 2.400,00. Nothing is written off, so
    // 2.400,00 − 0,00 leaves the same amount in the last column.
    EXPECT_TRUE(byAccount.contains(QStringLiteral("Konto: | 012111 | 2.400,00 | 0,00 | 2.400,00"))) << byAccount.toStdString();
    // the two commands of the type caption share one window; the last chooses its page
    auto* summed = open<TfrmIzvestajiOsnovnaSredstva>("Pregledstanjaosnovnihsredstavapotipovima1");
    ASSERT_NE(summed, nullptr);
    EXPECT_EQ(summed->ActivePage(), QStringLiteral("PregledpoTipovima"));
    EXPECT_TRUE(printed(summed, QStringLiteral("PregledpoTipovima")).contains(QStringLiteral("Ukupno: | 2.400,00")));
    auto* byType = open<TfrmIzvestajiOsnovnaSredstva>("Pregledstanjaosnovnihsredstavapotipovima2");
    // The same pointer proves that the open window was reused. summed and byType are therefore one
    // object, now turned to another page.
    EXPECT_EQ(byType, summed);
    EXPECT_EQ(byType->ActivePage(), QStringLiteral("PregledPoKontima"));
    const QString types = printed(byType, QStringLiteral("PregledPoKontima"));
    // The page is the one that MenuItem87 used for accounts. The report it prints depends on the
    // caption as well, so here the heading and the rows are by type.
    EXPECT_TRUE(types.contains(QStringLiteral("Pregled osnovnih sredstava po tipovima"))) << types.toStdString();
    EXPECT_TRUE(types.contains(QStringLiteral("T1 : Oprema za rad")));
}

TEST_F(AssetReportWindow, F10OfTheEntryWindowsOpensTheirReport)
{
    auto* reg = open<TfrmOsnovnaSredstvaSifrarnik>("MenuItem65");
    ASSERT_NE(reg, nullptr);
    // Chooses an asset other than the first, so that a card which fell back to the first row would
    // be noticed.
    ASSERT_TRUE(osf->OsnovnaSredstva->locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    // pressF10 sends the key to the focused widget, so the grid must have the focus for the key to
    // start where a user's would.
    reg->DBGrid1->setFocus();
    pressF10(reg);
    TfrmIzvestajiOsnovnaSredstva* card = active();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->parentWidget()->windowTitle(), QStringLiteral("Kartica osnovnih sredstava"));
    EXPECT_EQ(card->ActivePage(), QStringLiteral("KarticaOS"));
    EXPECT_EQ(card->Heading(QStringLiteral("KarticaOS"))->text(), QString::fromUtf8("Izveštaj: Kartica osnovnih sredstava"));
    // Opening the card must not move the shared cursor, since the preview below is of the asset
    // current in the register.
    EXPECT_EQ(osf->OsnovnaSredstva->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("002"));
    EXPECT_TRUE(printed(card, QStringLiteral("KarticaOS")).contains(QStringLiteral("002 abacus")));

    auto* docs = open<TfrmOsnovnaSredstvaDokumenti>("Knjizenjepromenanaosnovnimsredstvima2");
    ASSERT_NE(docs, nullptr);
    docs->DBGrid1->setFocus();
    pressF10(docs);
    TfrmIzvestajiOsnovnaSredstva* doc = active();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->ActivePage(), QStringLiteral("DokumentiOS"));
    // The title joins the name of the document kind, 007 "Nabavka", with the document's number.
    EXPECT_EQ(doc->Title(QStringLiteral("DokumentiOS"))->text(), QStringLiteral("Nabavka 1"));
    const QString text = printed(doc, QStringLiteral("DokumentiOS"));
    // The row number comes first, then the code and name of the asset.
    EXPECT_TRUE(text.contains(QStringLiteral("1 | 001 Radni sto"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ukupno: | 2.400,00")));
}

TEST_F(AssetReportWindow, TheCardSearchIsCaseBlindAndKeptWhileInactive)
{
    auto* w = open<TfrmIzvestajiOsnovnaSredstva>("MenuItem86");
    ASSERT_NE(w, nullptr);
    w->ComboBox4->setCurrentIndex(1);   // "Inventurni broj"
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit4"), QStringLiteral("ab")));
    // "ab-2" and "AB-3" match whatever their case, and "X-1" does not.
    EXPECT_EQ(osf->OsnovnaSredstva->recordCount(), 2);
    // another window in front: the register shows everything; back: the search again
    auto* reg = open<TfrmOsnovnaSredstvaSifrarnik>("MenuItem65");
    ASSERT_NE(reg, nullptr);
    // The card's filter sits on the dataset that the register shows too, so it has to be lifted
    // when the card loses the front. All three assets are counted again.
    EXPECT_EQ(osf->OsnovnaSredstva->recordCount(), 3);
    // Activating the subwindow is what brings the filter back; the text alone had stayed in the
    // edit all along.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    ui::testing::processEvents();
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("ab"));
    EXPECT_EQ(osf->OsnovnaSredstva->recordCount(), 2);
    // another kind empties the search
    w->ComboBox4->setCurrentIndex(0);
    // Text typed for one kind of search makes no sense for another, so changing the kind empties
    // the edit and lifts the filter with it.
    EXPECT_TRUE(w->Edit4->text().isEmpty());
    EXPECT_EQ(osf->OsnovnaSredstva->recordCount(), 3);
    // a quote in the text is a text like any other
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("Edit4"), QStringLiteral("0' or '1'='1")));
    // No inventory code or number contains this text, so nothing is found. If the quotes ended the
    // value inside the filter, the part after "or" would be read as a condition and not searched
    // for.
    EXPECT_EQ(osf->OsnovnaSredstva->recordCount(), 0);
    w->btnPovratak->click();
    ui::testing::processEvents();
    // Either an inactive filter or an empty one will do, since both let every row through. The
    // check fails only if a condition is still in force.
    EXPECT_FALSE(osf->OsnovnaSredstva->filtered() && !osf->OsnovnaSredstva->filter().isEmpty());
}

TEST_F(AssetReportWindow, ThePlaceListPrintsItsInventoryList)
{
    auto* list = open<TUniver1F>("MenuItem66");
    ASSERT_NE(list, nullptr);
    list->Action1->trigger();   // F10
    ui::testing::processEvents();
    // The action returns no window, so the report is taken from the front of the MDI area.
    TfrmIzvestajiOsnovnaSredstva* w = active();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Popisna lista osnovnih sredstava"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("PopisnaLista"));
    const QString text = printed(w, QStringLiteral("PopisnaLista"));
    // The page prints for the place that is current in the list, and P1 is where both purchases
    // were entered.
    EXPECT_TRUE(text.contains(QStringLiteral("P1 Kancelarija 1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("abacus")));
}

TEST_F(AssetReportWindow, Page7PrintsTheRevaluationFormsAndTheDocumentByItsKind)
{
    // Puts 001 into use directly in the table with an activation date in 2024, which the form
    // prints below as 10.01.2024. 002 is left as it was.
    p().Firma->exec(QStringLiteral("UPDATE OS SET \"Stanje\" = 'Aktivan', \"DatumAktiviranja\" = '2024-01-10' WHERE \"Sifra\" = '001'"));
    godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", \"Opis\") "
                                 "VALUES ('2024-12-31', 50, '019', 1, 'revalorizacija')"));
    // Has to be read before the next insert, because it returns the id of the latest row only. The
    // item below needs the header's id in "RecGla".
    const qint64 rev = godina().lastInsertRowId();
    // The figures agree with each other: the real value 1200 times the coefficient 0.1 gives the
    // 120 stored as the revaluation amount.
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                 "\"Sifra_popisnog_mesta\", \"NabVrStvarna\", \"Reval\", \"Mes\", \"K\", \"Datum\") VALUES "
                                 "(:r, '001', 0, 120, 0, 'P1', 1200, 'rev5', '11', 0.1, '2024-01-10')"),
                  {{QStringLiteral("r"), rev}});
    // The header and its item were inserted by SQL, so the dataset must be read again before the
    // form can use them.
    osf->RevGl->refresh();
    auto* item = qobject_cast<QAction*>(main->OwnComponent(QStringLiteral("ObrazacREV51")));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isVisible());
    // The item is hidden by default, as just checked. It is shown here before the command is
    // opened, as in the loop over the menu commands.
    item->setVisible(true);
    auto* w = open<ledger::TIzvestaji1F>("ObrazacREV51");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("7"));
    // The buttons are looked up by object name because page 7 serves several documents and gives
    // the same button a different caption and action for each.
    auto* inUse = w->findChild<QPushButton*>(QStringLiteral("BitBtn8"));
    auto* prep = w->findChild<QPushButton*>(QStringLiteral("BitBtn56"));
    ASSERT_TRUE(inUse && prep);
    EXPECT_EQ(inUse->text(), QStringLiteral("Sredstva u funkciji"));
    EXPECT_FALSE(prep->isHidden());
    ask().clear();
    inUse->click();
    // Must be fatal, since last() on an empty list is not allowed.
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Obrazac REV-5 za osnovna sredstva u funkciji"));
    // Account of the type, asset, activation date and the real value 1200, not the revaluation
    // amount 120.
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("012111 | 001 Radni sto | 10.01.2024 | 1.200,00")))
        << ask().asked().last().text.toStdString();
    prep->click();
    // The log isn't cleared between the two clicks; last() picks the newer preview.
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Obrazac REV-5 za osnovna sredstva u pripremi"));
    // 001 was put into use above, so it belongs to the first form and must be missing from this
    // one.
    EXPECT_FALSE(ask().asked().last().text.contains(QStringLiteral("Radni sto")));
    w->grab().save(QStringLiteral("/tmp/assetrep-page7-rev5.png"));

    // the document of a fixed asset: the posting document for a purchase, the revaluation document for "019"
    ledger::TIzvestaji1F* d = assets::OpenRevaluationPage(*main, QStringLiteral("Dokument osnovnog sredstva"));
    ASSERT_NE(d, nullptr);
    // The button prints the document that is current in OSGla, so moving the cursor is how the
    // test chooses which one.
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("SifraVrstaPromene"), QStringLiteral("007")));
    d->findChild<QPushButton*>(QStringLiteral("BitBtn8"))->click();
    // The total of the two purchase items from SetUp, 1.200 each.
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("Ukupno: | 2.400,00"))) << ask().asked().last().text.toStdString();
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("Odgovorno lice")));
    // The "019" header came in through SQL and only RevGl was read again since, so without this
    // refresh locate might not find it.
    osf->OSGla->refresh();
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("SifraVrstaPromene"), QStringLiteral("019")));
    // The same button as for the purchase; only the kind of the current document has changed, and
    // that alone selects the other layout.
    d->findChild<QPushButton*>(QStringLiteral("BitBtn8"))->click();
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("R E V A L O R I Z A C I J A")));
}
