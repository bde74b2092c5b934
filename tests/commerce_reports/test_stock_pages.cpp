// The state of the goods: the stock list of a past day (in less out up to the
// day, inclusive) and of today (the cards), by kind, class and warehouse with
// the header compacted; the stock value of a warehouse with totals equal to
// its lines; the value of every warehouse on a day and their price correction;
// the price list of a unit; the article list by kind; and the stored statement
// put back after every print.
#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include "commerce/GoodsQueries.h"
#include "commerce/PriceList.h"
#include "commerce_reports/GoodsCard.h"
#include "commerce_reports/StockReports.h"
#include "commerce_reports/windows/WarehouseValuePage.h"
#include "platform/ui/DataAware.h"
#include "tests/commerce_reports/CommerceReportsTest.h"

using commerce::GoodsKind;

namespace {

class StockPages : public CommerceReportsTest {
protected:
    void SetUp() override
    {
        CommerceReportsTest::SetUp();
        if (HasFatalFailure())
            return;
        units();
        unit(u("M1"), commerce::unit_kind::Goods, u("Magacin robe"), u("Novi Sad"));
        unit(u("M2"), commerce::unit_kind::Goods, u("Drugi magacin"));
        unit(u("R1"), commerce::unit_kind::Materials, u("Magacin materijala"));
        klasa(u("K1"), u("Hrana"));
        klasa(u("K2"), u("Piće"));
        article(u("001"), u("Brašno"), u("gotov proizvod"), u("K1"));
        article(u("002"), u("Sok"), u("gotov proizvod"), u("K2"));
        article(u("003"), u("Šećer"), u("gotov proizvod"), u("K1"));
        article(u("101"), u("Kvasac"), u("repro-materijal"), u("K1"));
        article(u("201"), u("Prevoz"), u("usluga"));
        refreshAll();
        // M1: 10 of 001 and 5 of 002 in on 1 March, 4 of 001 out on 5 March;
        // 003 in and out again in full on 3 and 4 March. M2: 3 of 001. R1: 7 of 101.
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 1));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 10, 10, 12);
        line(GoodsKind::KalkulacijaUlaza, u("002"), 5, 20.125, 25);
        document(GoodsKind::KalkulacijaUlaza, u("M2"), day(3, 2));
        line(GoodsKind::KalkulacijaUlaza, u("001"), 3, 11);
        document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 3));
        line(GoodsKind::KalkulacijaUlaza, u("003"), 2, 7);
        document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 4));
        line(GoodsKind::OtpremnicaKupcu, u("003"), 2, 7);
        document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 5));
        line(GoodsKind::OtpremnicaKupcu, u("001"), 4, 10, 12);
        document(GoodsKind::KalkulacijaUlaza, u("R1"), day(3, 1));
        line(GoodsKind::KalkulacijaUlaza, u("101"), 7, 3);
    }
    ledger::TIzvestaji1F* stockList()
    {
        auto* w = openItem("Lagerlista1");
        EXPECT_NE(w, nullptr);
        return w;
    }
    void choose(QWidget* w, const char* combo, const QString& text)
    {
        auto* c = w->findChild<QComboBox*>(QString::fromLatin1(combo));
        ASSERT_NE(c, nullptr);
        const int i = c->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        c->setCurrentIndex(i);
        emit c->activated(i);
    }
    void setDay(QWidget* w, const char* picker, const QDate& d)
    {
        w->findChild<ui::DatePicker*>(QString::fromLatin1(picker))->setValue(d);
    }
    static QStringList items(QWidget* w, const char* combo)
    {
        auto* c = w->findChild<QComboBox*>(QString::fromLatin1(combo));
        QStringList out;
        for (int i = 0; c && i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
};

} // namespace

TEST_F(StockPages, AStockListOfAPastDayCountsInLessOutUpToTheDayAndLeavesOutWhatNetsToZero)
{
    auto* w = stockList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), u("1"));
    EXPECT_EQ(items(w, "ComboBox2"), (QStringList{u("sve klase"), u("Hrana"), u("Piće")}));
    EXPECT_EQ(items(w, "ComboBox3"), (QStringList{u("celu firmu"), u("Magacin robe"), u("Drugi magacin"),
                                                  u("Magacin materijala")}));
    setDay(w, "DateTimePicker1", day(3, 31));
    QString t = printed(w, "BitBtn1");
    EXPECT_TRUE(t.contains(u("Lager lista\nna dan: | 31.03.2024\nArtikl"))) << "both lines left out\n"
                                                                            << t.toStdString();
    EXPECT_TRUE(t.contains(u("Brašno | 9 | kom.\nSok | 5 | kom.\n"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Šećer"))) << "received and issued in full";
    EXPECT_FALSE(t.contains(u("Kvasac"))) << "a material";
    EXPECT_FALSE(t.contains(u("za magacin:")));
    EXPECT_FALSE(t.contains(u("za klasu:")));

    // The day itself counts: on 4 March the issue of 5 March is not yet there.
    setDay(w, "DateTimePicker1", day(3, 4));
    t = printed(w, "BitBtn1");
    EXPECT_TRUE(t.contains(u("Brašno | 13 | kom.")));
    EXPECT_FALSE(t.contains(u("Šećer")));

    // One warehouse and one class: both lines, in their order.
    setDay(w, "DateTimePicker1", day(3, 31));
    choose(w, "ComboBox3", u("Magacin robe"));
    choose(w, "ComboBox2", u("Hrana"));
    t = printed(w, "BitBtn1");
    EXPECT_TRUE(t.contains(u("na dan: | 31.03.2024\nza magacin: | Magacin robe\nza klasu: | Hrana\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("Brašno | 6 | kom.")));
    EXPECT_FALSE(t.contains(u("Sok")));
    // A class alone takes the warehouse's line.
    choose(w, "ComboBox3", u("celu firmu"));
    t = printed(w, "BitBtn1");
    EXPECT_TRUE(t.contains(u("na dan: | 31.03.2024\nza klasu: | Hrana\nArtikl"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Brašno | 9 | kom.")));

    // The stored statement is back as it was after every print.
    auto* q = g->findChild<commerce::TGoodsQueries*>();
    EXPECT_EQ(q->LagerListaSQL->sqlLine(5), u("  MatRob m"));
    EXPECT_FALSE(q->LagerListaSQL->active());
}

TEST_F(StockPages, TheStockListOfTodayReadsTheCardsAndMaterialsOfferOnlyTheirWarehouses)
{
    auto* w = stockList();
    ASSERT_NE(w, nullptr);
    QString t = printed(w, "BitBtn1");   // today, as the command set it
    EXPECT_TRUE(t.contains(u("Brašno | 9 | kom.\nSok | 5 | kom.\n"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Šećer"))) << "its card holds 0";
    // Today in a warehouse without an article of the class: the title block alone.
    choose(w, "ComboBox3", u("Drugi magacin"));
    choose(w, "ComboBox2", u("Piće"));
    t = printed(w, "BitBtn1");
    EXPECT_TRUE(t.contains(u("za klasu: | Piće\nArtikl (proizvod, materijal): | Količina: | Jedinica mere:\n")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(u("Sok")));

    choose(w, "ComboBox1", u("repro-materijale"));
    EXPECT_EQ(items(w, "ComboBox2"), (QStringList{u("sve klase"), u("Hrana")}));
    EXPECT_EQ(items(w, "ComboBox3"), (QStringList{u("celu firmu"), u("Magacin materijala")}));
    t = printed(w, "BitBtn1");
    EXPECT_TRUE(t.contains(u("Kvasac | 7 | kom."))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Brašno")));
}

TEST_F(StockPages, ANameThatIsNoLongerThereIsRefusedAndTypedNamesAreBoundValues)
{
    auto* w = stockList();
    ASSERT_NE(w, nullptr);
    // A class named with quotes is found as it is written.
    klasa(u("K3"), u("Hrana' or '1'='1"));
    article(u("004"), u("So"), u("gotov proizvod"), u("K3"));
    firma().exec(u("DELETE FROM KlasGlava WHERE \"Sifra\" = 'K2'"));
    refreshAll();
    document(GoodsKind::KalkulacijaUlaza, u("M1"), day(3, 6));
    line(GoodsKind::KalkulacijaUlaza, u("004"), 1, 1);
    choose(w, "ComboBox1", u("gotove proizvode"));
    choose(w, "ComboBox2", u("Hrana' or '1'='1"));
    setDay(w, "DateTimePicker1", day(3, 31));
    QString t = printed(w, "BitBtn1");
    EXPECT_TRUE(t.contains(u("So | 1 | kom."))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Brašno")));

    // The list still offers a class deleted meanwhile: a message, no print.
    auto* classes = w->findChild<QComboBox*>(u("ComboBox2"));
    classes->addItem(u("Piće"));
    classes->setCurrentIndex(classes->count() - 1);
    ui::testing::scripted().clear();
    ui::testing::scripted().button(1);
    ASSERT_TRUE(ui::testing::click(w, u("BitBtn1")));
    ASSERT_EQ(ui::testing::scripted().asked().size(), 1);
    EXPECT_TRUE(ui::testing::scripted().asked().first().text.contains(u("Klasa \"Piće\" više ne postoji")));
}

TEST_F(StockPages, TheStockValueOfAWarehouseAddsUpItsPrintedLines)
{
    auto* w = openItem("Vrednostrobenadan1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Vrednos robe"));
    ASSERT_TRUE(g->DM->locate(u("Sifra"), u("M1")));
    // Half a unit at a price whose value ends in half a para: each line to the cent, the total their sum.
    godina().exec(u("UPDATE MatRobStanje SET \"Kolicina\" = 0.5, \"Prosecna nabavna cena\" = CASE \"Sifra artikla\" "
                    "WHEN '001' THEN 10.01 ELSE 20.01 END, \"Prosecna prodajna cena\" = 12 "
                    "WHERE \"Sifra magacina\" = 'M1' AND \"Sifra artikla\" IN ('001', '002')"));
    setDay(w, "DateTimePicker15", day(2, 1));   // printed only: the values are the cards'
    const QString t = printed(w, "BitBtn15");
    EXPECT_TRUE(t.contains(u("u magacinu: | Magacin robe (Novi Sad)\nna dan: | 01.02.2024"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("001 Brašno | kom. | 10,01 | 12,00 | 0,5 | 5,01 | 6,00\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("002 Sok | kom. | 20,01 | 12,00 | 0,5 | 10,01 | 6,00\n")));
    EXPECT_TRUE(t.contains(u("003 Šećer | kom. | 0,00 | 0,00 | 0 | 0,00 | 0,00\n")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 15,02 | 12,00"))) << "the sum of the printed lines, not 15,01";
}

TEST_F(StockPages, ThePriceListOfAUnitShowsThePlannedPricesAndTheArticleListItsKind)
{
    godina().exec(u("UPDATE MatRobStanje SET \"Planirana prodajna cena\" = CASE \"Sifra artikla\" WHEN '001' "
                    "THEN 15.5 ELSE 0 END WHERE \"Sifra magacina\" = 'M1'"));
    auto* w = openItem("Cenovnik1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), u("40"));
    ASSERT_TRUE(commerce::CeneDM()->CenS->locate(u("Sifra"), u("M1")));
    const QString t = printed(w, "BitBtn46");
    EXPECT_TRUE(t.contains(u("za radnu jedinicu: | Magacin robe"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("001 Brašno | 15,50 | kom.")));
    EXPECT_TRUE(t.contains(u("002 Sok | 0,00 | kom.")));
    EXPECT_FALSE(t.contains(u("Web strana:"))) << "the firm has none";

    // The article list: the kind's title when the user changes the kind, no count sheet for services.
    auto* a = openItem("Popisartikalauslugairepromaterijala1");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->windowTitle(), u("Popis artikala, repromaterijala i usluga"));
    auto* sheet = a->findChild<QCheckBox*>(u("CheckBox5"));
    sheet->setChecked(true);
    QString l = printed(a, "BitBtn23");
    EXPECT_TRUE(l.contains(u("Popis gotovih proizvoda"))) << l.toStdString();
    EXPECT_TRUE(l.contains(u("Brašno")) && l.contains(u("Šećer")));
    EXPECT_FALSE(l.contains(u("Kvasac")) || l.contains(u("Prevoz")));
    EXPECT_TRUE(l.contains(u("Popisana količina:"))) << "the count sheet";
    choose(a, "ComboBox5", u("usluga"));
    EXPECT_FALSE(sheet->isChecked());
    EXPECT_FALSE(sheet->isEnabled());
    l = printed(a, "BitBtn23");
    EXPECT_TRUE(l.contains(u("Popis usluga")));
    EXPECT_TRUE(l.contains(u("Prevoz")));
    EXPECT_FALSE(l.contains(u("Brašno")));
    EXPECT_FALSE(l.contains(u("Popisana količina:")));
    EXPECT_TRUE(g->MatRobUsl->filter().isEmpty()) << "the view's filter put back";
}

TEST_F(StockPages, TheValueOfEveryWarehouseOnADayAndTheirPriceCorrection)
{
    ASSERT_TRUE(main().RunCommand(u(commerce_reports::kWarehouseValueCommand)));
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Vrednos magacina"));
    EXPECT_EQ(w->ActivePage(), u("13"));
    auto* dan = w->findChild<ui::DatePicker*>(u("DateTimePicker11"));
    EXPECT_EQ(dan->date(), QDate::currentDate());
    // Up to 4 March: M1 100 + 100,625 + 14 - 14 at purchase and 120 + 125 + 14 - 14 at selling prices.
    dan->setValue(day(3, 4));
    QString t = printed(w, "BitBtn14");
    EXPECT_TRUE(t.contains(u("Vrednost magacina\nna dan: | 04.03.2024\nMagacin:"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("M1 Magacin robe | 200,63 | 245,00\n"))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("M2 Drugi magacin | 33,00 | 33,00\nR1 Magacin materijala | 21,00 | 21,00\n")));
    EXPECT_TRUE(t.contains(u("Ukupno: | 254,63 | 299,00"))) << "the sum of the printed lines";
    // The day itself included: 4 of 001 out at 10 and 12, the card's selling
    // price 10 moved by (12 - 10) x 4 in the movement log.
    dan->setValue(day(3, 5));
    t = printed(w, "BitBtn14");
    EXPECT_TRUE(t.contains(u("M1 Magacin robe | 160,63 | 205,00\n"))) << t.toStdString();

    // The correction: the cards at their average purchase prices less the
    // snapshot, warehouse by warehouse, only the pairs the snapshot holds:
    // M1 6 x 10 + 5 x 20,12 (the card's price) less 6 x 9,5 + 5 x 20.
    godina().exec(u("INSERT INTO mrstold (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                    "\"Prosecna nabavna cena\") VALUES ('M1', '001', 6, 9.5), ('M1', '002', 5, 20), "
                    "('M2', '001', 3, 11), ('M2', '999', 100, 1)"));
    ledger::TIzvestaji1F* k = commerce_reports::OpenWarehouseValue(main(), true);
    ASSERT_NE(k, nullptr);
    EXPECT_NE(k, w);
    t = printed(k, "BitBtn14");
    EXPECT_TRUE(t.startsWith(u("--- Strana 1 ---\nNaziv firme: | Demo budzetski korisnik\nAdresa: | "))) << t.toStdString();
    EXPECT_TRUE(t.contains(u("Korekcija nabavne cene u magacinima\nSifra magacina | Naziv | Razlika u nabavnoj ceni\n")))
        << t.toStdString();
    EXPECT_TRUE(t.contains(u("M1 | Magacin robe | 3,60\nM2 | Drugi magacin | 0,00\nUkupno: | 3,60"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("R1"))) << "no snapshot of it";
    EXPECT_FALSE(t.contains(u("Podnožje"))) << "no page footer";
    EXPECT_FALSE(t.contains(u("štampanja")));
}

// Every row a print reads from the statement as the page left it, field by
// field, against the query's own record over the same statement: the stock
// list of a past day and of today, the stock value of a warehouse (each name
// read on its own for a few articles, all the firm's articles at once for
// many, the first of two articles of one code, one no longer there) and the
// goods card (a customer's dispatch, an inter-warehouse order).
TEST_F(StockPages, ThePrintedRowsAreTheQueriesFieldsAsTheyShowThem)
{
    data().Stalni->exec(u("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\") VALUES ('KUP', 'Kupac d.o.o.')"));
    document(GoodsKind::OtpremnicaKupcu, u("M1"), day(3, 6), u("KUP"));
    line(GoodsKind::OtpremnicaKupcu, u("001"), 1, 10, 13);
    document(GoodsKind::MedjumagacinskiNalog, u("M1"), day(3, 7), u("M2"));
    line(GoodsKind::MedjumagacinskiNalog, u("001"), 2, 10, 12);
    article(u("001"), u("Drugo ime iste šifre"));
    for (int i = 0; i < 40; ++i) {
        const QString code = u("A%1").arg(i, 2, 10, QLatin1Char('0'));
        if (i % 10 != 9)   // every tenth no longer among the articles
            article(code, u("Artikl ") + code);
        godina().exec(u("INSERT INTO MatRobStanje (\"Sifra magacina\", \"Sifra artikla\", \"Kolicina\", "
                        "\"Prosecna nabavna cena\", \"Prosecna prodajna cena\") VALUES ('M1', :a, :k, :n, :p)"),
                      {{u("a"), code}, {u("k"), i % 7 == 3 ? QVariant() : QVariant(i * 1.5)},
                       {u("n"), i % 5 == 1 ? QVariant() : QVariant(10.005 + i)}, {u("p"), 12.125 + i}});
    }
    commerce::TGoodsQueries& q = commerce_reports::GoodsQueriesOf(data());
    const auto expectAsTheQuery = [](report::DataSource& rows, db::Query& query, const QStringList& fields,
                                     const char* what, int minRows) {
        query.open();
        ASSERT_EQ(rows.count(), query.recordCount()) << what;
        EXPECT_GE(rows.count(), minRows) << what;
        int row = 0;
        for (query.first(); !query.eof(); query.next(), ++row)
            for (const QString& f : fields) {
                // a stock-list row netting to nothing prints nothing: its name is not read
                if (f != u("kolicina") && query.findField(u("kolicina")) && query.fieldByName(u("kolicina")).asFloat() == 0)
                    continue;
                const QVariant printed = rows.value(row, f), own = query.fieldByName(f).value();
                EXPECT_EQ(printed.isNull(), own.isNull()) << what << " row " << row << ' ' << f.toStdString();
                if (!own.isNull()) {
                    EXPECT_EQ(printed.typeId(), own.typeId()) << what << " row " << row << ' ' << f.toStdString();
                    EXPECT_EQ(printed, own) << what << " row " << row << ' ' << f.toStdString();
                }
            }
        query.close();
    };
    const QStringList stockFields = {u("Naziv arktikla"), u("kolicina"), u("Skr naz jed mere")};
    struct StockCase {
        const char* what;
        QDate day;
        QString warehouse;
        int minRows;
    } stockCases[] = {{"a past day", day(3, 4), QString(), 3}, {"a past day in M1", day(3, 6), u("M1"), 3},
                      {"today", QDate::currentDate(), QString(), 39}};
    for (const StockCase& c : stockCases) {
        commerce_reports::PrintSession s;
        commerce_reports::StockListChoice choice;
        choice.status = u("gotov proizvod");
        choice.day = c.day;
        choice.warehouseCode = c.warehouse;
        commerce_reports::PrepareStockList(data(), *q.LagerListaSQL, s, choice, QDate::currentDate());
        expectAsTheQuery(*commerce_reports::StockListRows(data(), *q.LagerListaSQL), *q.LagerListaSQL, stockFields,
                         c.what, c.minRows);
    }
    for (const auto& [warehouse, minRows] : {std::pair{u("M1"), 42}, std::pair{u("M2"), 1}}) {
        commerce_reports::PrintSession s;
        commerce_reports::PrepareStockValue(*q.qVredMag1, s, warehouse);
        expectAsTheQuery(*commerce_reports::StockValueRows(data(), *q.qVredMag1), *q.qVredMag1,
                         {u("KomNaz"), u("jm"), u("nabCena"), u("prodCena"), u("kol"), u("ukNab"), u("ukProd")},
                         "stock value", minRows);
    }
    {
        commerce_reports::PrintSession s;
        commerce_reports::GoodsCardChoice c;
        c.articleCode = u("001");
        c.warehouseCode = u("M1");
        c.from = day(1, 1);
        c.to = day(12, 31);
        commerce_reports::PrepareGoodsCard(*q.RobKar, s, c);
        const auto rows = commerce_reports::GoodsCardRows(data(), *q.RobKar);
        expectAsTheQuery(*rows, *q.RobKar,
                         {u("Datum"), u("KomNaz2"), u("Nabavnavrednost"), u("Prodajnavrednost"), u("Ulaz"), u("Izlaz"),
                          u("Nabavna cena"), u("Prodajna cena")},
                         "goods card", 4);
        EXPECT_EQ(rows->value(2, u("KomNaz2")).toString(), u("Otpremnica kupcu 3 (KUP Kupac d.o.o.)"));
        EXPECT_EQ(rows->value(3, u("KomNaz2")).toString(), u("Medjumagacinski nalog 1 (M2 Drugi magacin)"));
    }
}
