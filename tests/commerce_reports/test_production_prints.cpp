// The work-order and recipe prints, read back from the preview: each section
// only when the order has its lines, a further page repeating the captions of
// the section it continues, the totals of the lines as printed, every recipe
// on its own pages.
#include "commerce/WorkOrders.h"
#include "commerce_reports/windows/ProductionPages.h"
#include "tests/commerce_reports/ReportTest.h"

namespace {

using ledger::TIzvestaji1F;

// Writes work orders and their lines straight into the tables, then moves the shared data module
// to the order that is to be printed.
class ProductionPrints : public ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // inserts would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        p().Firma->exec(QStringLiteral("insert into RadJed (Sifra, Naziv, \"Vrsta red jed\") values "
                                       "('PJ1', 'Pekara', 'proizvodna jedinica'), "
                                       "('MM1', 'Magacin brasna', 'magacin repro-materijala')"));
        // A dataset that was open before the inserts does not show the new units until it is
        // refreshed; one that is closed is left alone.
        for (const char* n : {"RadJed", "RadNalM"})
            if (db::Dataset* ds = p().DataSet(QString::fromLatin1(n)); ds && ds->active())
                ds->refresh();
        dm = commerce::RadNalDM();
        ASSERT_NE(dm, nullptr);
    }
    // Returns the Record the lines of the order are tied to. An empty description is stored as
    // null, which is how the second order comes to print no "Opis:" line.
    qint64 order(qint64 broj, const char* opis)
    {
        godina().exec(QStringLiteral("insert into RadNalGlava (\"Sifra proizvodne jedinice\", Datum, Broj, "
                                     "\"Magacin materijala\", \"Sifra artikla\", Kolicina, \"Prodajna cena\", Opis) "
                                     "values ('PJ1', '2024-03-01', :b, 'MM1', 'G10', 10, 12.5, :o)"),
                      {{QStringLiteral("b"), broj}, {QStringLiteral("o"), *opis ? QVariant(u(opis)) : QVariant()}});
        return godina().scalar(QStringLiteral("select max(Record) from RadNalGlava")).toLongLong();
    }
    // The kind decides the section the line is printed in, "usluge" for services and "trosak" for
    // costs; an empty article code, as costs have, is stored as null.
    void line(qint64 rec, const char* kind, const char* article, double kol, double cena, const char* opis = "")
    {
        godina().exec(QStringLiteral("insert into RadNalArtikli (RecGla, Vrsta, \"Sifra artikla\", Kolicina, "
                                     "\"Nabavna cena\", Opis) values (:g, :v, :a, :k, :c, :o)"),
                      {{QStringLiteral("g"), rec}, {QStringLiteral("v"), u(kind)},
                       {QStringLiteral("a"), *article ? QVariant(u(article)) : QVariant()},
                       {QStringLiteral("k"), kol}, {QStringLiteral("c"), cena}, {QStringLiteral("o"), u(opis)}});
    }
    // The order of steps matters: first the unit PJ1 is made current in RadNalM, and only then is
    // RadNalD refreshed and searched for the order number.
    void current(qint64 broj)
    {
        dm->RadNalM->refresh();
        ASSERT_TRUE(dm->RadNalM->locate(QStringLiteral("Sifra"), QStringLiteral("PJ1")));
        dm->RadNalD->refresh();
        ASSERT_TRUE(dm->RadNalD->locate(QStringLiteral("Broj"), broj));
    }
    commerce::TRadNalDM* dm = nullptr;
};

} // namespace

TEST_F(ProductionPrints, AWorkOrderPrintsOnlyTheSectionsItHasAndTheirTotal)
{
    // #1: two services, no materials, one cost; #2 no lines at all.
    const qint64 one = order(1, "Hleb za skolu");
    // 2 x 150,25 = 300,50, the first of three amounts: with 0,01 and 40,00 the total is 340,51.
    line(one, "usluge", "U20", 2, 150.25);
    line(one, "usluge", "U0", 1, 0.005);   // prints 0,01
    line(one, "trosak", "", 1, 40, "Struja");
    order(2, "");
    TIzvestaji1F* w = open("Radninalog1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("36"));
    // Called after the window is open: the print takes the order that is current when the button
    // is pressed.
    current(1);
    const QString t = print(w, "BitBtn36");
    const QStringList want = {u("Radni nalog"), u("Radni jedinica: | Pekara"), u("Broj: | 1"),
                              u("Magacin repro-materijala: | MM1 Magacin brasna"), u("Za proizvodnju: | 10"),
                              u("Opis: | Hleb za skolu"), u("Datum: | 01.03.2024"),
                              u("Potrebne usluge:"), u("Usluge: | Jed. mere: | Cena po jed. mere: | Količina: | Iznos:"),
                              u("U20 Servis |  | 150,25 | 2 | 300,50"), u("U0 Obuka |  | 0,01 | 1 | 0,01"),
                              u("Ostali troškovi:"), u("Trošak: | Iznos: | Finansijsko:"), u("Struja | 40,00"),
                              u("Ukupan iznos: | 340,51"), u("Planirana prodajna cena po jedinici mere: | 12,50")};
    // Searching on from the end of the last hit checks that the sections follow one another in
    // this order.
    qsizetype at = 0;
    for (const QString& l : want) {
        const qsizetype found = t.indexOf(l, at);
        ASSERT_GE(found, 0) << l.toStdString() << "\n" << t.toStdString();
        at = found + l.size();
    }
    EXPECT_FALSE(t.contains(u("Potreban materijal"))) << t.toStdString();
    EXPECT_FALSE(t.contains(u("Magacin gotovih proizvoda"))) << t.toStdString();   // none: hidden

    // Without lines: the header block only.
    current(2);
    const QString e = print(w, "BitBtn36");
    EXPECT_TRUE(e.contains(u("Broj: | 2"))) << e.toStdString();
    // With no lines even the total must be gone, not printed as 0,00, and the null description
    // takes its caption with it.
    for (const char* none : {"Potreban materijal", "Potrebne usluge", "Ostali troškovi", "Ukupan iznos", "Opis:"})
        EXPECT_FALSE(e.contains(u(none))) << none << "\n" << e.toStdString();
}

TEST_F(ProductionPrints, AServicesSectionRunningOnToAFurtherPageRepeatsItsCaptions)
{
    const qint64 rec = order(3, "");
    // Enough lines of one section to run past the first page; each is 1 x 10, so the total is
    // 700,00.
    for (int i = 0; i < 70; ++i)
        line(rec, "usluge", "U20", 1, 10);
    TIzvestaji1F* w = commerce_reports::OpenWorkOrderPrint(*main);
    ASSERT_NE(w, nullptr);
    current(3);
    const QString t = print(w, "BitBtn36");
    const qsizetype second = t.indexOf(u("--- Strana 2 ---"));
    ASSERT_GE(second, 0) << t.toStdString();
    // The caption on the further page reads "Usluga:", while the first page has "Usluge:", so the
    // match cannot come from the first set of captions. It has to stand right below the page mark.
    EXPECT_TRUE(t.mid(second).startsWith(u("--- Strana 2 ---\nUsluga: | Jed. mere: | Cena po jed. mere: | Količina: | Iznos:")))
        << t.mid(second, 200).toStdString();
    EXPECT_TRUE(t.contains(u("Ukupan iznos: | 700,00"))) << t.toStdString();
}

TEST_F(ProductionPrints, EveryRecipeIsPrintedOnItsOwnPageWithItsCaptions)
{
    p().Firma->exec(QStringLiteral("insert into ReceptGlava (\"Sifra artikla\", Recept) values ('G10', 'Mesati 10 minuta'), "
                                   "('U20', 'Drugi')"));
    // RecGla 1 and 2 are the record numbers of the two recipes just written, so this relies on
    // ReceptGlava having been empty before.
    p().Firma->exec(QStringLiteral("insert into ReceptStavke (RecGla, \"Sifra artikla\", Kolicina) values "
                                   "(1, 'R1', 2.5), (2, 'R1', 1)"));
    // The rows were written past the dataset, so it has to read them before a recipe can be
    // located.
    dm->RecG->refresh();
    TIzvestaji1F* w = open("Recepture1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ActivePage(), QStringLiteral("37"));
    // BitBtn37 prints only the recipe the dataset stands on, so G10 is made current first;
    // BitBtn38 further down prints them all.
    ASSERT_TRUE(dm->RecG->locate(QStringLiteral("Sifra artikla"), QStringLiteral("G10")));
    const QString one = print(w, "BitBtn37");
    EXPECT_TRUE(one.contains(u("Za proizvodnju: | G10 Sok"))) << one.toStdString();
    EXPECT_TRUE(one.contains(u("Recept: | Mesati 10 minuta"))) << one.toStdString();
    EXPECT_TRUE(one.contains(u("Artikl: | Jedinica mere: | Količina:\nR1 Secer |  | 2,5"))) << one.toStdString();
    EXPECT_FALSE(one.contains(u("Drugi"))) << one.toStdString();
    const QString all = print(w, "BitBtn38");
    const qsizetype second = all.indexOf(u("--- Strana 2 ---"));
    ASSERT_GE(second, 0) << all.toStdString();
    // The text is split at the mark of page 2: the first recipe must lie wholly before it and the
    // second after it, with its captions printed anew.
    EXPECT_TRUE(all.left(second).contains(u("Mesati 10 minuta")));
    EXPECT_FALSE(all.left(second).contains(u("Drugi")));
    EXPECT_TRUE(all.mid(second).contains(u("Recept: | Drugi"))) << all.toStdString();
    EXPECT_TRUE(all.mid(second).contains(u("Artikl: | Jedinica mere: | Količina:\nR1 Secer |  | 1"))) << all.toStdString();
}
