// The change-document windows opened from the fixed-asset menu: a document
// keyed from "Novi" to its lines, the frames of every kind, the depreciation
// of all assets from a new "018" header, an unsupported kind, and the small
// inventory's window with its opening balance from the previous year.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include "assets/windows/OsnovnaSredstvaDokumenti.h"
#include "platform/core/Paths.h"
#include "tests/assets/AssetsProgramTest.h"

using assets::Book;

// Seeds a company with two places, a 10 % depreciation group, every change kind the tests name and
// three assets, then drives the document windows the way a user would. Answers to dialogs are
// queued on ask() before the click that raises them, and are used up in that order. The results
// are read back from three sides: the widgets, the state of the shared osf datasets, and the rows
// in the year's database. A header has to be accepted or cancelled before the next "Novi", so each
// step leaves the window ready for the one after it.
class AssetDocumentWindow : public AssetsProgramTest {
protected:
    void SetUp() override
    {
        AssetsProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        QStringList rows{QStringLiteral("('Popisna mesta', 'P1', 'Kancelarija 1', NULL)"),
                         QStringLiteral("('Popisna mesta', 'P2', 'Magacin', NULL)"),
                         QStringLiteral("('Amortizacione grupe', 'G10', 'Oprema', 10)")};
        // Each of the 19 kinds goes into both lists, 38 rows in all, so the same code can be
        // chosen in the fixed-asset window and in the small inventory's.
        for (const char* k : {"000", "001", "002", "007", "007A", "008", "010", "011", "012", "012A", "013", "015", "016",
                              "017", "018", "019", "020", "021", "022"})
            for (const char* list : {"Vrste promena OS", "Vrste promena SI"})
                rows << QStringLiteral("('%1', '%2', 'Promena %2', NULL)").arg(QString::fromLatin1(list), QString::fromLatin1(k));
        permanentRows(rows.join(QStringLiteral(", ")));
        // The assets get the codes 001, 002 and 003 in this order, and the tests below rely on
        // those codes.
        for (const char* name : {"Radni sto", "Racunar", "Ormar"}) {
            osf->OsnovnaSredstva->append();
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("Naziv")) = QString::fromLatin1(name);
            osf->OsnovnaSredstva->fieldByName(QStringLiteral("SifraAmGrupe")) = QStringLiteral("G10");
            osf->OsnovnaSredstva->post();
        }
        // Anything asked during the setup is dropped, so asked().first() in a test is that test's
        // own first dialog.
        ask().clear();
    }
    // "Novi" with the kind chosen in the dialog (and the answer to a message
    // that choosing it shows).
    void newHeader(TfrmOsnovnaSredstvaDokumenti* w, const QString& kind, int thenAnswer = 0)
    {
        // The dialog's text is its label and the choices joined by '|', so piece i is choice i -
        // 1. With "label|000 Promena 000|001 Promena 001", kind "001" is piece 2 and the answer is
        // "1". The space after the kind keeps "007" from matching "007A".
        ask().then([kind](const ui::ScriptedInteraction::Asked& q) {
            const QStringList items = q.text.split(QLatin1Char('|'));
            for (int i = 0; i < items.size(); ++i)
                if (items[i].startsWith(kind + QLatin1Char(' ')))
                    return QString::number(i - 1);   // the label comes first
            // Reached when the kind is not among the choices; no header is then begun, and the
            // caller's next checks fail.
            return QStringLiteral("cancel");
        });
        // 0 means that no second message is expected. A non-zero answer must be queued before the
        // click, behind the choice of the kind.
        if (thenAnswer)
            ask().button(thenAnswer);
        // A failed ASSERT here leaves only this helper, not the test that called it.
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnNovi")));
    }
};

TEST_F(AssetDocumentWindow, KeysADocumentAndDepreciatesEveryAsset)
{
    auto* w = open<TfrmOsnovnaSredstvaDokumenti>("Knjizenjepromenanaosnovnimsredstvima2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Knjizenje promena na osnovnim sredstvima"));
    newHeader(w, QStringLiteral("007"));
    ASSERT_FALSE(ask().asked().isEmpty());
    // "002" and "022" are in the seeded list, so their absence shows that the window leaves them
    // out rather than that they do not exist.
    EXPECT_FALSE(ask().asked().first().text.contains(QStringLiteral("002 ")));   // not offered
    EXPECT_FALSE(ask().asked().first().text.contains(QStringLiteral("022 ")));
    EXPECT_EQ(osf->OSGla->state(), db::DataSetState::Insert);
    // No date has been typed yet: choosing "007" alone sets 1 January.
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("DatumKnjizenja")).asDate(), QDate(kYear, 1, 1));
    EXPECT_FALSE(w->btnPovratak->isEnabled());
    EXPECT_TRUE(w->freOsnovnaSredstvaDokumentGla1->pnlVezni->isHidden());   // "007": the basic panel only
    ASSERT_NE(w->freRadni, nullptr);
    EXPECT_EQ(w->freRadni->number(), 2);
    // The close is attempted while the header is still in Insert; the window has to stay the
    // active child, or the unsaved header would be lost with it.
    w->close();
    EXPECT_EQ(main->ActiveChild(), w);   // not while a header is typed
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edOpis"), QStringLiteral("Nabavka opreme")));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnGlaPrihvati")));
    EXPECT_EQ(osf->OSGla->state(), db::DataSetState::Browse);
    EXPECT_TRUE(w->btnStavkaNovi->isEnabled());

    // One line per asset: "Novi" opens the line and locks itself until "Prihvati" has stored it,
    // which returns the dataset to Browse for the next pass.
    for (const char* code : {"001", "002", "003"}) {
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnStavkaNovi")));
        EXPECT_TRUE(w->btnStavkaPrihvati->isEnabled());
        EXPECT_FALSE(w->btnStavkaNovi->isEnabled());
        ASSERT_TRUE(ui::testing::type(w->freRadni, QStringLiteral("edSifraOS"), QString::fromLatin1(code)));
        ASSERT_TRUE(ui::testing::type(w->freRadni, QStringLiteral("edSifra_popisnog_mesta"), QStringLiteral("P1")));
        ASSERT_TRUE(ui::testing::type(w->freRadni, QStringLiteral("edNabVr"), QStringLiteral("12.000,00")));
        // In use since the year before, so the depreciation further down covers all twelve months.
        ASSERT_TRUE(ui::testing::type(w->freRadni, QStringLiteral("edDatDatumAktivacije"), QStringLiteral("15.01.2023")));
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnStavkaPrihvati")));
        EXPECT_EQ(osf->OSStavke->state(), db::DataSetState::Browse) << code;
    }
    // The typed "12.000,00" is read with a point for thousands and a comma for decimals, giving
    // 12000 and not 12.
    EXPECT_EQ(osf->Changes(Book::FixedAssets).State(QStringLiteral("002")).nabVr, core::Currency::fromUnits(12000));
    w->grab().save(QStringLiteral("/tmp/assets-document-frame2.png"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnStavkaPovratak")));
    EXPECT_TRUE(w->btnNovi->isEnabled());
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid2")).size(), 3);

    // a new "018" header: asked, then every asset depreciated into it
    newHeader(w, QStringLiteral("018"));
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edDatum"), QStringLiteral("31.12.2024")));
    // Queued before the accept, because accepting an "018" header is what raises the question.
    ask().button(6);   // 1023
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnGlaPrihvati")));
    // The new header is still the current row after the accept, so its Record picks out the lines
    // that belong to it.
    const qint64 dep = osf->OSGla->fieldByName(QStringLiteral("Record")).asInteger();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), dep}}).toInt(), 3);
    // 12000 x 10 % for a full year = 1200.
    EXPECT_EQ(osf->Changes(Book::FixedAssets).State(QStringLiteral("001")).otpVr, core::Currency::fromUnits(1200));
    EXPECT_EQ(w->freRadni->number(), 7);
    w->grab().save(QStringLiteral("/tmp/assets-document-frame7.png"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnStavkaPovratak")));

    // an unsupported kind cancels the new header
    const int headers = godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla")).toInt();
    ask().clear();
    newHeader(w, QStringLiteral("019"), 1);
    // Pending events are run first, so the states below are read after the window has settled.
    ui::testing::processEvents();
    EXPECT_EQ(osf->OSGla->state(), db::DataSetState::Browse);
    EXPECT_TRUE(w->btnNovi->isEnabled());
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla")).toInt(), headers);

    // search by posting number
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSearch"), QStringLiteral("2")));
    // Two headers are stored, the "007" as number 1 and the "018" as number 2; the cancelled "019"
    // left none.
    EXPECT_EQ(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).size(), 1);
    // Text that is no number, with a quote in it, must give an empty list and not a broken query.
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSearch"), QStringLiteral("x'")));
    EXPECT_TRUE(ui::testing::gridRows(w, QStringLiteral("DBGrid1")).isEmpty());
    ASSERT_TRUE(ui::testing::type(w, QStringLiteral("edSearch"), QString()));

    // deleting the acquisition is refused while the depreciation holds its assets
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("BrojKnjizenja"), 1));
    // The first answer confirms the deletion, the second closes the message that refuses it.
    ask().button(6).button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnObrisi")));
    EXPECT_TRUE(osf->OSGla->locate(QStringLiteral("BrojKnjizenja"), 1));
}

TEST_F(AssetDocumentWindow, EveryKindHasItsFrameAndPanels)
{
    auto* w = open<TfrmOsnovnaSredstvaDokumenti>("Knjizenjepromenanaosnovnimsredstvima2");
    ASSERT_NE(w, nullptr);
    // The expected frame number, and which of the three optional header panels are shown for the
    // kind.
    struct Case {
        const char* kind;
        int frame;
        bool vezni, izvor, komitent;
    };
    // Ordered by frame, so that frames 1 to 9 each come up once.
    const Case cases[] = {{"008", 1, true, true, true},  {"007", 2, false, false, false}, {"001", 3, true, true, true},
                          {"021", 4, false, false, false}, {"012", 5, false, false, false}, {"013", 6, true, false, true},
                          {"017", 7, true, false, true}, {"016", 8, false, false, false}, {"011", 9, true, true, true}};
    for (const Case& c : cases) {
        ask().clear();
        newHeader(w, QString::fromLatin1(c.kind));
        ASSERT_NE(w->freRadni, nullptr) << c.kind;
        EXPECT_EQ(w->freRadni->number(), c.frame) << c.kind;
        TfreOsnovnaSredstvaDokumentGla* g = w->freOsnovnaSredstvaDokumentGla1;
        // isHidden() reads the panel's own flag; isVisible() would also depend on whether its
        // parents are on screen.
        EXPECT_EQ(!g->pnlVezni->isHidden(), c.vezni) << c.kind;
        EXPECT_EQ(!g->pnlIzvor->isHidden(), c.izvor) << c.kind;
        EXPECT_EQ(!g->pnlKomitent->isHidden(), c.komitent) << c.kind;
        w->grab().save(QStringLiteral("/tmp/assets-frame-%1.png").arg(c.frame));
        // Cancelling takes the header out of Insert so that the next round can press "Novi"; the
        // count of 0 after the loop shows that none of the nine was stored.
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnGlaOdustani")));
    }
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla")).toInt(), 0);
}

TEST_F(AssetDocumentWindow, SmallInventoryCarriesItsOpeningBalanceOver)
{
    // last year's state: two items held, one disposed of
    const QString prev = makeYear(1, kYear - 1);
    {
        // The session and the connection live only in this block, so last year's database is
        // released before the window reads it.
        db::Session s(QStringLiteral("prev"));
        db::Database d(QStringLiteral("prev"), db::DatabaseKind::Godina, &s);
        d.setFolder(prev);
        ASSERT_TRUE(d.connect(db::OpenMode::Create));
        // 001 has an activation date, 002 has none, and 003 is disposed of with quantity 0, so
        // only the first two may be carried over.
        d.exec(QStringLiteral("INSERT INTO SIStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Sifra_popisnog_mesta\", "
                              "\"Nabavna_vrednost\", \"Otpisana_vrednost\", \"Datum_aktivacije\", \"Datum_otudjenja\") VALUES "
                              "('001', 4, 'P1', 400, 0, '2020-02-01', NULL), ('002', 1, 'P2', 50, 0, NULL, NULL), "
                              "('003', 0, 'P1', 0, 0, '2020-02-01', '2023-05-05')"));
    }
    // Registers the items behind the codes 001 to 003 used in last year's rows.
    for (const char* name : {"Lampa", "Stolica", "Polica"}) {
        osf->SI->append();
        osf->SI->fieldByName(QStringLiteral("Naziv")) = QString::fromLatin1(name);
        osf->SI->post();
    }
    auto* w = open<TfrmSIDokument>("Knjizenjepromenainventara1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget()->windowTitle(), QStringLiteral("Knjizenje promena inventara"));
    newHeader(w, QStringLiteral("007A"));
    EXPECT_EQ(w->freRadni->number(), 2);
    ask().button(6);   // 1024
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnGlaPrihvati")));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM SIStavke")).toInt(), 2);
    EXPECT_EQ(osf->Changes(Book::SmallInventory).State(QStringLiteral("001")).kolicina, 4);
    // The original activation date comes across, not the date of the opening document.
    EXPECT_EQ(osf->Changes(Book::SmallInventory).State(QStringLiteral("001")).aktivacija, QDate(2020, 2, 1));
    w->grab().save(QStringLiteral("/tmp/assets-inventory-document.png"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnStavkaPovratak")));
    // a second opening balance copies nothing
    ask().clear();
    newHeader(w, QStringLiteral("007A"));
    // The copy is confirmed again, then the message that it was already done is closed; the line
    // count stays at 2.
    ask().button(6).button(1);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnGlaPrihvati")));
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("Vec je preneto pocetno stanje")));
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM SIStavke")).toInt(), 2);
}

TEST_F(AssetDocumentWindow, WithoutAChangeKindNoviSaysWhereTheKindsComeFrom)
{
    // Removes the kinds that SetUp stored for both books, leaving "Novi" nothing to offer.
    p().Stalni->exec(QStringLiteral("DELETE FROM Sifrarnici WHERE \"Sifrarnik\" IN ('Vrste promena OS', 'Vrste promena SI')"));
    // Each window must name its own place for entering kinds, and each has its own header table to
    // check.
    const struct {
        const char* command;
        const char* where;
        db::Table* headers;
    } windows[] = {{"Knjizenjepromenanaosnovnimsredstvima2", "\"Vrste promena na osnovnim sredstvima\"", osf->OSGla},
                   {"Knjizenjepromenainventara1", "\"Direktan pristup bazama\"", osf->SIGla}};
    for (const auto& c : windows) {
        SCOPED_TRACE(c.command);
        auto* w = open<TfrmOsnovnaSredstvaDokumenti>(c.command);
        ASSERT_NE(w, nullptr);
        ask().clear();
        ask().button(1);
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("btnNovi")));
        ASSERT_EQ(ask().asked().size(), 1);   // said so, and no empty choice offered
        EXPECT_TRUE(ask().asked().first().text.contains(QString::fromUtf8(c.where))) << ask().asked().first().text.toStdString();
        // No header may be left half begun; it would also keep the window from closing below.
        EXPECT_EQ(c.headers->state(), db::DataSetState::Browse);
        w->close();
    }
}
