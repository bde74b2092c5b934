// The goods-document window: its twelve modes, the search, the date order of
// lines, lines that are never edited, and the document's workbook.
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include "commerce/GoodsData.h"
#include "commerce/GoodsDocumentExport.h"
#include "commerce/windows/MatRobBrisanjeF.h"
#include "commerce/windows/MatRobFaktF.h"
#include "platform/db/Field.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/workbook/Output.h"
#include "tests/goods/PriceListTest.h"
#include "tests/workbook/Support.h"

namespace {
// Drives the goods-document window as a user would, through menu items, buttons and typed fields,
// and compares what it shows with the data beneath it. Documents are put straight into the tables
// where a test needs given numbers and dates, and keyed through the window where the entry itself
// is tested. The window works on the datasets of its kind in TGoodsDM, so tests move the warehouse
// list there and the window follows. The date rule for lines is called directly, and the exported
// workbook is read back through LibreOffice.
QString u(const char* t) { return QString::fromUtf8(t); }
using commerce::GoodsKind;
}

class GoodsWindowTest : public PriceListTest {
protected:
    // A stored document of the kind with its lines (article, quantity, purchase, selling).
    qint64 document(const QString& kind, const QString& direction, const QString& warehouse, int broj, QDate date,
                    const QList<std::tuple<const char*, double, double, double>>& lines, int booking = 0)
    {
        // One number fills both booking columns; with booking left at 0 it is the document's own
        // number. Nothing passes through the entry rules, so the caller must give a kind,
        // direction and date that fit together.
        godina().exec(u("insert into MatRobGlava (\"Vrsta dokumenta\", \"Vrsta promene\", \"Sifra magacina\", \"Broj\", "
                        "\"Broj kjnizenja\", \"BrKnjiS\", \"Datum\", \"Stornirano\", \"Auto\", \"Opis\") "
                        "values (:k, :p, :m, :b, :n, :n, :d, 'Ne', 0, 'Opis')"),
                      {{u("k"), kind}, {u("p"), direction}, {u("m"), warehouse}, {u("b"), broj},
                       {u("n"), booking ? booking : broj}, {u("d"), date}});
        // Read before the lines go in, since each further insert changes last_insert_rowid().
        const qint64 h = godina().scalar(u("select last_insert_rowid()")).toLongLong();
        for (const auto& [a, q, pn, pp] : lines)
            godina().exec(u("insert into MatRobStavke (\"RecGla\", \"Sifra artikla\", \"Kolicina\", \"Nabavna cena\", "
                            "\"Prodajna cena\") values (:h, :a, :q, :pn, :pp)"),
                          {{u("h"), h}, {u("a"), u(a)}, {u("q"), q}, {u("pn"), pn}, {u("pp"), pp}});
        refreshAll();
        return h;
    }
    // Null when the command fails or when the active child is some other window, so callers check
    // before use.
    TMatRobFaktF* open(const char* item)
    {
        if (!run(item))
            return nullptr;
        return qobject_cast<TMatRobFaktF*>(main->ActiveChild());
    }
    static QStringList numbers(TMatRobFaktF* w)
    {
        QStringList n;
        for (const QStringList& row : ui::testing::gridRows(w, u("DBGrid1")))
            n << row.value(0);
        return n;
    }
};

TEST_F(GoodsWindowTest, EveryKindOpensFromItsMenuItemWithItsFields)
{
    struct Case {
        const char* item;
        const char* caption;
        bool partner, list;
        const char* partnerLabel;
        bool purchaseReadOnly;
    } cases[] = {
        {"N01", "Trebovanje", false, true, "Partner:", true},
        {"N1Po1", "Pocetno stanje", false, false, "Partner:", false},
        {"N2Kalkulacijaulaza1", "Kalkulacija ulaza", true, false, "Partner:", false},
        {"N3Inventurnivisak1", "Inventurni višak", false, false, "Partner:", false},
        {"N4Povratnicakupaca1", "Povratnica kupca", true, false, "Partner:", false},
        {"N5Internaprijemnica1", "Interna prijemnica", true, true, "Maloprodajni obj.:", false},
        {"N41", "Otpremnica kupcu", true, false, "Partner:", true},
        {"N5Inventurnimanjak1", "Inventurni manjak", false, false, "Partner:", true},
        {"N8Povratnicadobavljacu1", "Povratnica dobavljacu", true, false, "Partner:", true},
        {"N9Internaotpremnica1", "Interna otpremnica", true, true, "Maloprodajni obj.:", true},
        {"AMedjumagacinskinalog1", "Medjumagacinski nalog", true, false, "Magacin:", true},
        {"B1", "Storno dokumenti", false, false, "Partner:", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        TMatRobFaktF* w = open(c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), u(c.caption));
        // isHidden() tells whether the field itself was hidden; isVisible() would also be false
        // whenever a parent window is not on show.
        EXPECT_EQ(!w->DBEdit6->isHidden(), c.partner);
        EXPECT_EQ(!w->DBComboBox1->isHidden(), c.list);
        EXPECT_EQ(w->Label5->text(), u(c.partnerLabel));
        EXPECT_EQ(w->DBEdit12->keptReadOnly(), c.purchaseReadOnly);
        EXPECT_EQ(w->BitBtn1->isEnabled(), u(c.item) != u("B1"));   // reversals are not entered here
        EXPECT_TRUE(w->DBGrid2->isEnabled());
        EXPECT_FALSE(w->BitBtn7->isEnabled());
        EXPECT_FALSE(w->BitBtn11->isEnabled());
    }
    // The same command brings the same window to the front.
    TMatRobFaktF* again = open("N2Kalkulacijaulaza1");
    // Another kind is opened in between, so the next call really has to fetch the first window;
    // the equal pointer shows that no second one was made.
    ASSERT_TRUE(run("N41"));
    EXPECT_EQ(open("N2Kalkulacijaulaza1"), again);
}

TEST_F(GoodsWindowTest, TheSearchListsTheNumberOfTheKindAndABadTextNothing)
{
    // Numbers 4 to 6 get bookings 14 to 16, so a hit tells which of the two columns was searched.
    // The receipt below shares number 5 and must not turn up.
    for (int n : {4, 5, 6})
        document(u("Trebovanje"), u("Izlaz"), u("M01"), n, day(3, n), {}, 10 + n);
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), 5, day(2, 1), {}, 30);
    TMatRobFaktF* w = open("N01");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(commerce::TGoodsDM::Of(p())->sets(commerce::GoodsKind::Trebovanje).warehouses->locate(u("Sifra"), u("M01")));
    EXPECT_EQ(numbers(w).size(), 3);
    struct Case {
        int field;
        const char* text;
        QStringList shown;
    } cases[] = {
        {0, "5", {u("Trebovanje 5")}},
        {1, "16", {u("Trebovanje 6")}},
        {1, "30", {}},               // a booking number of another kind
        {0, "5' or '1'='1", {}},     // not a number: nothing, never another filter
        {0, "x", {}},
        {0, "", {u("Trebovanje 4"), u("Trebovanje 5"), u("Trebovanje 6")}},
    };
    for (const Case& c : cases) {
        w->ComboBox1->setCurrentIndex(c.field);
        // Setting the text is enough to filter, with no button pressed. QLineEdit signals a change
        // only when the text differs, so two cases in a row should not share a text.
        w->Edit1->setText(u(c.text));
        EXPECT_EQ(numbers(w), c.shown) << c.text;
    }
    // Leaving the window sets the text aside; coming back filters again.
    w->Edit1->setText(u("5"));
    // sendEvent() delivers at once, so the events can live on the stack and the grid can be read
    // on the next line.
    QEvent leave(QEvent::WindowDeactivate), back(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &leave);
    EXPECT_EQ(numbers(w).size(), 3);
    EXPECT_EQ(w->Label18->text(), u("5"));
    QCoreApplication::sendEvent(w, &back);
    EXPECT_EQ(numbers(w), QStringList{u("Trebovanje 5")});
}

TEST_F(GoodsWindowTest, ALineBeforeTheOtherDirectionsLatestDocumentIsRefused)
{
    document(u("Otpremnica kupcu"), u("Izlaz"), u("M01"), 1, day(3, 15), {{"120", 2, 80, 100}});
    struct Case {
        bool receipt;
        QDate date;
        const char* refusal;
    } cases[] = {
        {true, day(3, 10), "Ne mozete pre izlaza uneti ulaz"},
        {true, day(3, 15), ""},
        {false, day(3, 1), ""},   // no receipt at all: the availability decides
    };
    // The comparison is strict: against an issue of 15 March a receipt of the 10th is refused and
    // one of the 15th is let in.
    for (const Case& c : cases)
        EXPECT_EQ(commerce::LineDateRefusal(godina(), u("M01"), u("120"), c.date, c.receipt), u(c.refusal));
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), 1, day(3, 20), {{"120", 2, 80, 100}});
    // The other way round, an issue of the 19th falls before the receipt of the 20th. The next two
    // checks show that the rule looks at one article in one warehouse at a time.
    EXPECT_EQ(commerce::LineDateRefusal(godina(), u("M01"), u("120"), day(3, 19), false),
              u("Ne mozete pre ulaza uneti izlaz"));
    EXPECT_EQ(commerce::LineDateRefusal(godina(), u("M02"), u("120"), day(3, 19), false), QString());
    EXPECT_EQ(commerce::LineDateRefusal(godina(), u("M01"), u("121"), day(3, 19), false), QString());
}

TEST_F(GoodsWindowTest, TheDocumentsWorkbookOpensInTheSpreadsheetProgram)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    document(u("Kalkulacija ulaza"), u("Ulaz"), u("M01"), 7, day(3, 1), {{"120", 2.5, 80, 123.45}, {"121", 10, 55, 60}});
    TMatRobFaktF* w = open("N2Kalkulacijaulaza1");
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(commerce::TGoodsDM::Of(p())->sets(commerce::GoodsKind::KalkulacijaUlaza).warehouses->locate(u("Sifra"), u("M01")));
    // A picture for a person to look at; nothing is checked on it.
    w->grab().save(u("/tmp/goodswin-kalkulacija.png"));
    const QString saved = w->ExportWorkbook();
    ASSERT_FALSE(saved.isEmpty());
    QTemporaryDir out;
    const QString copy = out.filePath(u("kalkulacija.xlsx"));
    // The copy gets a fixed name, from which the CSV's name follows, and lies in a directory that
    // removes itself. The exported original lies elsewhere, so it is deleted separately.
    ASSERT_TRUE(QFile::copy(saved, copy));
    QFile::remove(saved);
    QString error;
    ASSERT_TRUE(wbtest::convert({copy}, u("csv"), out.path(), out.filePath(u("profile")), &error)) << error.toStdString();
    QFile csv(out.filePath(u("kalkulacija.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = wbtest::parseCsv(QString::fromUtf8(csv.readAll()));
    ASSERT_GE(rows.size(), 6);
    EXPECT_EQ(rows[0].value(0), u("Kalkulacija ulaza 7"));
    EXPECT_EQ(rows[2], (QStringList{u("Sifra"), u("Naziv"), u("Kol."), u("Nabavna cena"), u("Prodajna cena")}));
    // Lines start at index 4, which is row 5 of the sheet, as the sheet counts from 1. Just code
    // and name are compared, so the check does not depend on how the spreadsheet program writes
    // numbers.
    EXPECT_EQ(rows[4].mid(0, 2), (QStringList{u("120"), u("Hleb")}));
    EXPECT_EQ(rows[5].mid(0, 2), (QStringList{u("121"), u("Mleko")}));
    // A document without lines: the title and the headings only.
    const workbook::Workbook empty = commerce::GoodsDocumentWorkbook(u("Kalkulacija ulaza 8"), {});
    EXPECT_EQ(empty.sheet(1).displayText(1, 1), u("Kalkulacija ulaza 8"));
    EXPECT_EQ(empty.sheet(1).displayText(3, 5), u("Prodajna cena"));
    EXPECT_TRUE(empty.sheet(1).displayText(5, 1).isEmpty());
}

TEST_F(GoodsWindowTest, StatesOfBrowsingHeaderAndLineEntry)
{
    TMatRobFaktF* w = open("N2Kalkulacijaulaza1");
    ASSERT_NE(w, nullptr);
    commerce::TGoodsDM* g = commerce::TGoodsDM::Of(p());
    ASSERT_TRUE(g->sets(commerce::GoodsKind::KalkulacijaUlaza).warehouses->locate(u("Sifra"), u("M01")));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn1")));   // Novi
    db::Dataset* h = g->sets(commerce::GoodsKind::KalkulacijaUlaza).headers;
    EXPECT_EQ(h->state(), db::DataSetState::Insert);
    EXPECT_FALSE(w->DBGrid2->isEnabled());
    EXPECT_TRUE(w->BitBtn7->isEnabled());
    // Closing is refused while a document is keyed.
    static_cast<QMdiSubWindow*>(w->parentWidget())->close();
    ui::testing::processEvents();
    // The close went to the MDI frame around the window, as a click on its cross would, so staying
    // active means the window itself turned it down.
    EXPECT_EQ(main->ActiveChild(), w);
    // The refused close leaves its trace on the cancel button, whose caption turns red.
    EXPECT_TRUE(ui::isCaptionRed(w->BitBtn9));
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn9")));   // Odustani
    EXPECT_FALSE(h->isEditing());
    EXPECT_TRUE(w->DBGrid2->isEnabled());
    // A warehouse list without rows: "Novi" does nothing.
    g->sets(commerce::GoodsKind::KalkulacijaUlaza).warehouses->setFilter(u("[Sifra]='nema'"));
    // The filter matches no warehouse, so a new document would have none to belong to. The click
    // itself still succeeds; what matters is that no insert starts.
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn1")));
    EXPECT_FALSE(h->isEditing());
}

TEST_F(GoodsWindowTest, AReceiptAndADispatchAreBookedThroughTheWindowAndTheDispatchDeleted)
{
    p().Stalni->exec(u("insert into ImenikFirme (\"Sifra\", \"Naziv\") values ('P01', 'Dobavljac doo')"));
    refreshAll();
    commerce::TGoodsDM* g = commerce::TGoodsDM::Of(p());
    // An ASSERT inside a lambda leaves just the lambda and the test runs on, so a failed step can
    // bring further failures in the stock checks below.
    const auto key = [&](TMatRobFaktF* w, const char* article, const char* qty, const char* purchase, const char* selling) {
        ASSERT_TRUE(ui::testing::click(w, u("BitBtn11")));   // line Novi
        ASSERT_TRUE(ui::testing::type(w, u("DBEdit10"), u(article)));
        ASSERT_TRUE(ui::testing::type(w, u("DBEdit17"), u(qty)));
        // Issues keep the purchase price read-only, so the dispatch passes an empty text that is
        // not typed.
        if (!w->DBEdit12->keptReadOnly()) {
            ASSERT_TRUE(ui::testing::type(w, u("DBEdit12"), u(purchase)));
        }
        ASSERT_TRUE(ui::testing::type(w, u("DBEdit14"), u(selling)));
        ASSERT_TRUE(ui::testing::click(w, u("BitBtn13")));   // line Prihvati
    };
    const auto header = [&](TMatRobFaktF* w, GoodsKind kind) {
        ASSERT_TRUE(g->sets(kind).warehouses->locate(u("Sifra"), u("M01")));
        ASSERT_TRUE(ui::testing::click(w, u("BitBtn1")));    // Novi
        // The receipt is dated 1 March and the dispatch the 2nd, since an issue dated before the
        // latest receipt of its article is refused.
        w->DBEdit1->setValue(day(3, kind == GoodsKind::KalkulacijaUlaza ? 1 : 2));
        ASSERT_TRUE(ui::testing::type(w, u("DBEdit5"), u("Mart")));
        ASSERT_TRUE(ui::testing::type(w, u("DBEdit6"), u("P01")));
        ASSERT_TRUE(ui::testing::click(w, u("BitBtn7")));    // Prihvati
        ASSERT_FALSE(g->sets(kind).headers->isEditing()) << ask().asked().size();
        EXPECT_TRUE(w->BitBtn11->isEnabled());
    };
    const auto quantity = [&] {
        return one(u("select \"Kolicina\" from MatRobStanje where \"Sifra magacina\" = 'M01' and \"Sifra artikla\" = '121'"))
            .toDouble();
    };
    TMatRobFaktF* w = open("N2Kalkulacijaulaza1");
    ASSERT_NE(w, nullptr);
    header(w, GoodsKind::KalkulacijaUlaza);
    key(w, "121", "5", "10,00", "12,00");
    EXPECT_EQ(quantity(), 5);
    EXPECT_EQ(w->DBEdit18->text(), u("5"));   // the stock card beside the line
    // An existing line is not edited here: a typed quantity is given up at once.
    ASSERT_TRUE(ui::testing::type(w, u("DBEdit17"), u("9")));
    // Lets queued events run before the state is read, as giving the edit up need not happen
    // inside the keystroke.
    ui::testing::processEvents();
    EXPECT_FALSE(g->sets(GoodsKind::KalkulacijaUlaza).lines->isEditing());
    EXPECT_EQ(quantity(), 5);
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn15")));   // line Povratak
    EXPECT_TRUE(w->BitBtn1->isEnabled());
    w->grab().save(u("/tmp/goodswin-kalkulacija-unos.png"));

    TMatRobFaktF* d = open("N41");
    ASSERT_NE(d, nullptr);
    header(d, GoodsKind::OtpremnicaKupcu);
    EXPECT_EQ(g->sets(GoodsKind::OtpremnicaKupcu).headers->fieldByName(u("Vrsta veznog dokumenta")).asString(),
              u("rucno unosenje"));
    key(d, "121", "2", "", "12,00");
    EXPECT_EQ(quantity(), 3);
    ASSERT_TRUE(ui::testing::click(d, u("BitBtn15")));
    // "Obriši": the choice, then the confirmation; the stock comes back.
    ASSERT_TRUE(ui::testing::runModal([&] { d->BitBtn4->click(); }, [&](QWidget* m) {
        // Runs while the click on BitBtn4 is still waiting in the modal dialog, which is why the
        // dialog is handed in here and not looked up afterwards.
        auto* choice = qobject_cast<TMatRobBrisanjeF*>(m);
        ASSERT_NE(choice, nullptr);
        // Queued before the button is pressed, because the confirmation comes up inside that
        // click.
        ask().button(ui::Yes);
        choice->BitBtn1->click();   // Brisanje dokumenta
    }));
    // The 3 in stock plus the 2 of the deleted dispatch.
    EXPECT_EQ(quantity(), 5);
    EXPECT_EQ(count(u("MatRobGlava"), u("\"Vrsta dokumenta\" = 'Otpremnica kupcu'")), 0);
}
