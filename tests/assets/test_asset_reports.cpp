// The fixed-asset report layouts over a small year with hand figures, read
// back from the laid-out text: the change document by kind, the card's
// running balances, the state overviews and books with their sums, the
// inventory lists by place, the depreciation reviews, the state by type, and
// totals that equal the lines as printed.
#include <gtest/gtest.h>
#include "assets/AssetReports.h"
#include "platform/db/testing/Workstations.h"
#include "tests/assets/AssetsTest.h"

using namespace assets;

// Books three assets and a half-year depreciation into the test year, then prints the fixed-asset
// reports over them and looks for the expected lines. SetUp runs before each test and posts the
// acquisitions, then the depreciation, then takes the report sources; some tests book more on top.
// A test passes those sources and the shared heading to a report function and reads the resulting
// report, usually through text() or lineWith(), which lay it out anew on each call. Amounts are
// compared as printed, with a dot for thousands and a comma for decimals, so the number format is
// checked too.
class AssetReportLayouts : public AssetsTest {
protected:
    // a (1000, place P1) and b (3000, place P2) in use since 2020, c (500, P1)
    // bought this year and not activated; on 30 June a is depreciated by 50
    // and b by 300.
    void SetUp() override
    {
        AssetsTest::SetUp();
        // A fatal assertion in the base SetUp ends only that function. Without this check the code
        // below would go on with a half-prepared fixture.
        if (HasFatalFailure())
            return;
        // Gives every asset type the same two accounts. The assets not in use are expected under
        // 015111 and the depreciation by account under 019111, so a change here must be carried
        // into those tests.
        stalni().exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun1\" = '015111', \"Racun3\" = '019111' WHERE "
                                     "\"Sifrarnik\" = 'Tipovi OS'"));
        // P3 holds no assets. It tells apart the asset book, which leaves such a place out, from
        // the small inventory list, which still prints a page for it.
        stalni().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Popisna mesta', "
                                     "'P3', 'Prazna soba')"));
        // The order of creation matters: the tests expect the codes 001, 002 and 003 for a, b and
        // c.
        a = asset(QStringLiteral("Sto"));
        b = asset(QStringLiteral("Racunar"), QStringLiteral("G20"));
        c = asset(QStringLiteral("Ormar"));
        buy = header(QStringLiteral("007"), day(1, 1));
        // Only the first element names std::tuple. The bare braces after it are converted to the
        // type deduced from that one, so it must stay explicit.
        for (const auto& [code, nab, place, active] :
             {std::tuple{a, 1000.0, "P1", true}, {b, 3000.0, "P2", true}, {c, 500.0, "P1", false}}) {
            BookedLine l;
            l.code = code;
            // One piece at its purchase value with nothing written off, so the written-off sums in
            // the tests come from the depreciation alone.
            l.change = {1, money(nab), {}};
            l.place = QString::fromLatin1(place);
            l.activates = active;
            // c gets this date as well, yet with activates false the reports count it as not in
            // use: the flag decides, not the date.
            l.activationDate = QDate(2020, 1, 1);
            // A failed posting ends SetUp here, and gtest then skips the test body.
            ASSERT_TRUE(osf->PostLines(Book::FixedAssets, buy, {l}).ok());
        }
        dep = header(QStringLiteral("018"), day(6, 30));
        // Must follow the postings, since it depreciates what they booked. For b, 3000 at 20 % is
        // 600 a year, so 300 for the half year. c is not in use and gets nothing, which leaves 50
        // + 300 = 350 in all.
        ASSERT_TRUE(osf->DepreciateAll(dep).ok());
        s = ReportSources::fromProgram();
        h.title = QStringLiteral("Naslov izvestaja");
        h.date = QStringLiteral("31.12.2024");
    }
    static QString text(const AssetReport& r) { return r.layOut().text(); }
    // The printed line holding every one of the texts, empty when none does.
    static QString lineWith(const AssetReport& r, const QStringList& parts)
    {
        const report::Document d = r.layOut();
        for (int p = 0; p < d.pageCount(); ++p)
            for (const QString& l : d.pageLines(p)) {
                // Parts are matched as substrings in any order, so "50,00" is also found in
                // "350,00". Where the column matters, a test passes neighbouring cells joined by
                // bars as one part.
                bool all = true;
                for (const QString& part : parts)
                    all = all && l.contains(part);
                if (all)
                    return l;
            }
        return QString();
    }
    // Fills every optional field, so a label missing from the print is due to the kind and not to
    // empty data. The kind is free to differ from the one stored with the record.
    DocumentHeading document(qint64 record, const QString& kind)
    {
        DocumentHeading d;
        d.record = record;
        d.kind = kind;
        d.brojKnjizenja = QStringLiteral("77");
        d.brojDokumenta = QStringLiteral("VEZ-1");
        d.izvor = QStringLiteral("Budzet");
        d.komitent = QStringLiteral("K1 Dobavljac");
        return d;
    }
    // The depreciation reviews identify their document by this number, while header() returns the
    // Record, so the one has to be looked up from the other.
    qint64 brojKnj(qint64 record)
    {
        return godina().scalar(QStringLiteral("SELECT \"BrojKnjizenja\" FROM OSGla WHERE \"Record\" = :r"), {{QStringLiteral("r"), record}})
            .toLongLong();
    }
    QString a, b, c;
    qint64 buy = 0, dep = 0;
    ReportSources s;
    Heading h;
};

TEST_F(AssetReportLayouts, ADocumentNumbersItsItemsAndSumsThemByItsKind)
{
    const AssetReport r = DocumentReport(s, Book::FixedAssets, h, document(buy, QStringLiteral("007")));
    const QString t = text(r);
    EXPECT_FALSE(lineWith(r, {QStringLiteral("1 | 001 Sto")}).isEmpty()) << t.toStdString();
    EXPECT_FALSE(lineWith(r, {QStringLiteral("3 | 003 Ormar")}).isEmpty());
    // 1000 + 3000 + 500: c counts here although it is not in use.
    EXPECT_FALSE(lineWith(r, {QStringLiteral("Ukupno:"), QStringLiteral("4.500,00")}).isEmpty()) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Konto osn. sredstva u funkciji:")));
    // kind "007" prints no linked document, funding source or partner
    EXPECT_FALSE(t.contains(QStringLiteral("Broj veznog dokumenta:")));
    EXPECT_FALSE(t.contains(QStringLiteral("Komitent:")));
    // a second print numbers them from 1 again
    EXPECT_FALSE(lineWith(DocumentReport(s, Book::FixedAssets, h, document(buy, QStringLiteral("007"))),
                          {QStringLiteral("1 | 001 Sto")})
                     .isEmpty());

    // an acquisition shows the purchase change in the right-hand column, under its own heading
    const DocumentColumns acq = ColumnsOf(Book::FixedAssets, QStringLiteral("001"));
    // The flag stands for a separate purchase column. It is false here because rightIsPurchase
    // puts that change in the right-hand column instead.
    EXPECT_FALSE(acq.purchase);
    EXPECT_TRUE(acq.rightIsPurchase && acq.writeOff && !acq.quantityHeading);
    // The record was stored as kind "007" and only the heading says "001", so the same three lines
    // print in the layout chosen by the heading.
    const QString bought = text(DocumentReport(s, Book::FixedAssets, h, document(buy, QStringLiteral("001"))));
    EXPECT_TRUE(bought.contains(QStringLiteral("Promena nabavna vrednost:")));
    EXPECT_FALSE(bought.contains(QStringLiteral("Promena otpisana vrednost:")));
    EXPECT_TRUE(bought.contains(QStringLiteral("Komitent:")));
    EXPECT_TRUE(bought.contains(QStringLiteral("4.500,00")));
    // "013" hides the funding source alone
    const DocumentColumns wo = ColumnsOf(Book::FixedAssets, QStringLiteral("013"));
    EXPECT_TRUE(wo.linkedDocument && wo.partner && !wo.source && !wo.purchase && wo.writeOff);
}

TEST_F(AssetReportLayouts, AMoveShowsNamesAndPlacesAndAQuantityUnderOneHalfPrintsNothing)
{
    const qint64 move = header(QStringLiteral("021"), day(7, 1));
    // line() is given no record; it books on the document opened by header() just before, so the
    // two calls must stay in this order.
    ASSERT_TRUE(line(a, V().to(QStringLiteral("P2"))));
    const AssetReport r = DocumentReport(s, Book::FixedAssets, h, document(move, QStringLiteral("021")));
    const QString t = text(r);
    EXPECT_TRUE(t.contains(QStringLiteral("Popisno mesto u koje se osnovno sredstvo premesta:")));
    EXPECT_FALSE(lineWith(r, {QStringLiteral("001 Sto"), QStringLiteral("Magacin")}).isEmpty()) << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("Promena otpisana vrednost:")));

    // Written straight into the table to get a fraction under one half on a line that is already
    // booked.
    godina().exec(QStringLiteral("UPDATE OSStavke SET \"Kolicina\" = 0.4 WHERE \"RecGla\" = :r AND \"SifraOS\" = :a"),
                  {{QStringLiteral("r"), buy}, {QStringLiteral("a"), a}});
    const AssetReport q = DocumentReport(s, Book::FixedAssets, h, document(buy, QStringLiteral("011")));
    // The third cell is the quantity: 0.4 would round to 0 and is left blank, while the zero
    // amount in the last cell is still printed as 0,00.
    EXPECT_EQ(lineWith(q, {QStringLiteral("001 Sto")}), QStringLiteral("1 | 001 Sto |  | 1.000,00 | 0,00"));
    EXPECT_TRUE(lineWith(q, {QStringLiteral("002 Racunar")}).contains(QStringLiteral("| 1 |")));
}

TEST_F(AssetReportLayouts, TheCardRunsItsBalancesUpToTheDay)
{
    const AssetReport r = CardReport(s, h, b, day(12, 31));
    const QString t = text(r);
    EXPECT_TRUE(t.contains(QStringLiteral("002 Racunar"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Racunari (Stopa: 20 %)")));
    EXPECT_TRUE(t.contains(QStringLiteral("Magacin")));
    // The depreciation line carries its own 300 next to the purchase value of 3.000, which it
    // leaves unchanged.
    EXPECT_FALSE(lineWith(r, {QStringLiteral("30.06.2024"), QStringLiteral("300,00"), QStringLiteral("3.000,00")}).isEmpty());
    // One day before the depreciation the card still has the purchase of 1 January but not the
    // line of 30 June.
    EXPECT_TRUE(CardReport(s, h, b, day(6, 29)).layOut().text().contains(QStringLiteral("01.01.2024")));
    EXPECT_FALSE(CardReport(s, h, b, day(6, 29)).layOut().text().contains(QStringLiteral("30.06.2024")));
}

TEST_F(AssetReportLayouts, TheOverviewsPrintGroupAndAssetPresentValuesAndTheirTotals)
{
    const AssetReport byAccount = OverviewReport(s, h, Grouping::Account, true, day(12, 31));
    const QString t = text(byAccount);
    // The group line sums a and b: 1000 + 3000 = 4000 purchase, 50 + 300 = 350 written off, and
    // 4000 - 350 = 3650 present value.
    EXPECT_FALSE(lineWith(byAccount, {QStringLiteral("Konto:"), QStringLiteral("012111"), QStringLiteral("4.000,00"),
                                      QStringLiteral("350,00"), QStringLiteral("3.650,00")})
                     .isEmpty())
        << t.toStdString();
    EXPECT_FALSE(lineWith(byAccount, {QStringLiteral("001"), QStringLiteral("Sto"), QStringLiteral("1.000,00"),
                                      QStringLiteral("50,00"), QStringLiteral("950,00")})
                     .isEmpty());
    EXPECT_FALSE(lineWith(byAccount, {QStringLiteral("Ukupno:"), QStringLiteral("4.000,00"), QStringLiteral("3.650,00")}).isEmpty());
    EXPECT_FALSE(t.contains(QStringLiteral("Ormar")));
    // not in use: the account of assets in preparation, only the asset without an activation date
    const AssetReport prep = OverviewReport(s, h, Grouping::Account, false, day(12, 31));
    EXPECT_FALSE(lineWith(prep, {QStringLiteral("015111"), QStringLiteral("500,00")}).isEmpty()) << text(prep).toStdString();
    EXPECT_FALSE(text(prep).contains(QStringLiteral("Racunar")));
    // by type: the heading "Tip" and the type's display name
    const AssetReport byType = OverviewReport(s, h, Grouping::Type, true, day(12, 31));
    // The same 3650 as by account, since a and b share the type T1 and c, not in use, stays out.
    EXPECT_FALSE(lineWith(byType, {QStringLiteral("Tip"), QStringLiteral("T1 : Oprema za rad"), QStringLiteral("3.650,00")}).isEmpty())
        << text(byType).toStdString();
    // the book by account adds the activation date
    const AssetReport book = OverviewReport(s, h, Grouping::Account, true, day(12, 31), true);
    EXPECT_FALSE(lineWith(book, {QStringLiteral("Sto"), QStringLiteral("01.01.2020"), QStringLiteral("950,00")}).isEmpty())
        << text(book).toStdString();
    EXPECT_TRUE(text(book).contains(QStringLiteral("Ispravka vrednosti:")));
}

TEST_F(AssetReportLayouts, TheListsByPlaceStartEveryPlaceOnAPageAndSumTheirSection)
{
    ListOptions o;
    o.scope = PlaceScope::ByPlaces;
    o.use = Use::All;
    o.day = day(12, 31);
    const report::Document book = AssetBookReport(s, h, o).layOut();
    ASSERT_EQ(book.pageCount(), 2) << book.text().toStdString();   // P1 and P2; P3 has no assets
    const QString p1 = book.pageLines(0).join(u'\n'), p2 = book.pageLines(1).join(u'\n');
    EXPECT_TRUE(p1.contains(QStringLiteral("P1 Kancelarija 1")));
    // Use::All takes c in: 1000 + 500 = 1500, less the 50 written off on a, gives 1450.
    EXPECT_TRUE(p1.contains(QStringLiteral("Ukupno: | 1.500,00 | 50,00 | 1.450,00"))) << p1.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("Ukupno: | 3.000,00 | 300,00 | 2.700,00"))) << p2.toStdString();
    // the list in use for one place, with the counted box instead of the values
    o.scope = PlaceScope::OnePlace;
    // The same options object is reused from here on, so every field not set again keeps its
    // earlier value, the day among them.
    o.place = QStringLiteral("P1");
    o.use = Use::InUse;
    o.values = false;
    const QString list = InventoryListReport(s, h, o).layOut().text();
    EXPECT_TRUE(list.contains(QStringLiteral("Evidentirana kolicina / inventurni broj:")));
    EXPECT_TRUE(list.contains(QStringLiteral("001 (")));
    EXPECT_FALSE(list.contains(QStringLiteral("Ormar")));
    EXPECT_TRUE(list.contains(QStringLiteral("Popisna komisija")));
    // the whole firm: one list without the place line
    o.scope = PlaceScope::WholeFirm;
    // The place is still "P1" in the options, but with the whole-firm scope no place line is
    // printed for it.
    o.values = true;
    const report::Document firm = InventoryListReport(s, h, o).layOut();
    EXPECT_EQ(firm.pageCount(), 1);
    EXPECT_FALSE(firm.text().contains(QStringLiteral("Za popisno mesto:")));
    EXPECT_TRUE(firm.text().contains(QStringLiteral("Nab. vrednost:")));
}

TEST_F(AssetReportLayouts, TheSmallInventoryListPrintsEveryPlaceAndItsSum)
{
    const QString item = asset(QStringLiteral("Lampa"), QString(), Book::SmallInventory);
    header(QStringLiteral("007"), day(2, 1), Book::SmallInventory);
    // 120.5 is the value of the whole line and not a price per piece: for two pieces the sum is
    // 120,50, not 241,00.
    ASSERT_TRUE(line(item, V().kol(2).nab(120.5), Book::SmallInventory));
    ListOptions o;
    o.scope = PlaceScope::ByPlaces;
    o.day = day(12, 31);
    const report::Document d = SmallInventoryListReport(s, h, o).layOut();
    EXPECT_EQ(d.pageCount(), 3) << d.text().toStdString();   // P1 with its item, P2 and P3 without
    EXPECT_TRUE(d.pageLines(0).join(u'\n').contains(QStringLiteral("Lampa")));
    EXPECT_TRUE(d.pageLines(2).join(u'\n').contains(QStringLiteral("P3 Prazna soba")));
    EXPECT_TRUE(d.text().contains(QStringLiteral("Ukupno: | 120,50"))) << d.text().toStdString();
}

TEST_F(AssetReportLayouts, TheDepreciationReviewsSumTheDocument)
{
    DepreciationDocument d{brojKnj(dep), day(6, 30), QStringLiteral("Amortizacija")};
    const AssetReport byAsset = DepreciationByAssetReport(s, h, d);
    // The cells are the purchase value, the amount written off before this document, and the
    // document's own depreciation. The zero shows that the document does not count itself in the
    // amount before it.
    EXPECT_FALSE(lineWith(byAsset, {QStringLiteral("002"), QStringLiteral("3.000,00"), QStringLiteral("0,00"),
                                    QStringLiteral("300,00")})
                     .isEmpty())
        << text(byAsset).toStdString();
    // the written-off total after the document is the one before plus the depreciation
    EXPECT_FALSE(lineWith(byAsset, {QStringLiteral("Ukupno:"), QStringLiteral("4.000,00 | 0,00 | 350,00 | 350,00")}).isEmpty())
        << text(byAsset).toStdString();
    EXPECT_TRUE(text(byAsset).contains(QStringLiteral("30.06.2024")));
    const AssetReport byAccount = DepreciationByAccountReport(s, h, d);
    // The account is the one SetUp wrote into Racun3, and both assets fall under it: 50 + 300.
    EXPECT_FALSE(lineWith(byAccount, {QStringLiteral("019111"), QStringLiteral("350,00")}).isEmpty()) << text(byAccount).toStdString();
    EXPECT_FALSE(lineWith(byAccount, {QStringLiteral("Ukupno:"), QStringLiteral("350,00")}).isEmpty());
    const AssetReport byPlace = DepreciationByPlaceReport(s, h, d);
    EXPECT_FALSE(lineWith(byPlace, {QStringLiteral("P2 Magacin"), QStringLiteral("300,00")}).isEmpty()) << text(byPlace).toStdString();
    // no depreciation document: an empty report with its headings
    const QString none = text(DepreciationByAssetReport(s, h, {}));
    EXPECT_TRUE(none.contains(QStringLiteral("Amortizacija:")));
    EXPECT_TRUE(none.contains(QStringLiteral("Ukupno: | 0,00")));
}

TEST_F(AssetReportLayouts, TotalsEqualTheirLinesAsPrinted)
{
    // three increases of half a para each print as 0,01: their total is 0,03, not the 0,02 of the exact sum
    const qint64 inc = header(QStringLiteral("011"), day(8, 1));
    // The amounts are 0.005 each, so the exact sum is 0.015. Rounding the lines before adding
    // gives 3 x 0,01 = 0,03.
    for (const QString& code : {a, b, c})
        ASSERT_TRUE(line(code, V().nab(0.005)));
    const AssetReport r = DocumentReport(s, Book::FixedAssets, h, document(inc, QStringLiteral("011")));
    EXPECT_FALSE(lineWith(r, {QStringLiteral("Ukupno:"), QStringLiteral("0,03")}).isEmpty()) << text(r).toStdString();
    // A raw Currency unit is a ten-thousandth, so 50 is half a para. Printed() rounds halves away
    // from zero, to 100 or -100, and 49 falls to zero.
    EXPECT_EQ(Printed(core::Currency::fromRaw(50)), core::Currency::fromRaw(100));
    EXPECT_EQ(Printed(core::Currency::fromRaw(-50)), core::Currency::fromRaw(-100));
    EXPECT_EQ(Printed(core::Currency::fromRaw(49)), core::Currency());

    const AssetReport types = StateByTypeReport(s, h);
    EXPECT_FALSE(lineWith(types, {QStringLiteral("T1"), QStringLiteral("4.500,0")}).isEmpty()) << text(types).toStdString();
    // All three assets are in one type line, so only one rounding takes place: 4500 + 0.015 =
    // 4500.015 prints as 4.500,02, and the total repeats it. Adding assets rounded one by one
    // would give 4.500,03.
    EXPECT_FALSE(lineWith(types, {QStringLiteral("Ukupno:"), QStringLiteral("4.500,02"), QStringLiteral("350,00")}).isEmpty())
        << text(types).toStdString();
}

TEST_F(AssetReportLayouts, TheCountListAndThePlaceInventory)
{
    // The count is made before its lists are printed, and a failure here ends the test at once.
    ASSERT_TRUE(osf->NewCount().ok());
    const AssetReport one = CountListReport(s, h, false, QStringLiteral("P2"), QStringLiteral("P2 Magacin"));
    EXPECT_FALSE(lineWith(one, {QStringLiteral("Za popisno mesto:"), QStringLiteral("P2 Magacin")}).isEmpty());
    // P2 holds only b; a and c are in P1.
    EXPECT_FALSE(text(one).contains(QStringLiteral("Sto")));
    EXPECT_TRUE(text(one).contains(QStringLiteral("Racunar")));
    // With the flag true the place code is left empty, and the last argument is just the caption
    // printed in the list.
    const QString all = text(CountListReport(s, h, true, QString(), QStringLiteral("za celu firmu")));
    EXPECT_TRUE(all.contains(QStringLiteral("Sto")) && all.contains(QStringLiteral("Ormar")) && all.contains(QStringLiteral("za celu firmu")));

    // These items are rows of the firm's code table, and Sifra_Zanimanja_str holds the place of
    // each. Two places are used so that the filter on P1 has a row to leave out.
    firma().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Sifra_Zanimanja_str\") VALUES "
                                "('Inventar', 'I1', 'Stolica', 'P1'), ('Inventar', 'I2', 'Kanta', 'P2')"));
    const QString inv = text(PlaceInventoryReport(s, h, QStringLiteral("P1"), QStringLiteral("P1 Kancelarija 1")));
    EXPECT_TRUE(inv.contains(QStringLiteral("I1 | Stolica")));
    EXPECT_FALSE(inv.contains(QStringLiteral("Kanta")));
    EXPECT_TRUE(inv.contains(QStringLiteral("Inventar")));
}

TEST_F(AssetReportLayouts, TwoWorkstationsPrintingAtOnceEachGetTheirOwnRows)
{
    // no report keeps a table of its own: the other workstation's list, read
    // between two statements of this one's, holds its own place only
    const QStringList tables = godina().tableNames();
    db::testing::OtherWorkstation other(godina());
    // Only the year database is swapped for the other connection; the remaining sources are shared
    // by both prints.
    ReportSources there = s;
    there.year = &other.db();
    ListOptions p1;
    p1.place = QStringLiteral("P1");
    p1.day = day(12, 31);
    ListOptions p2 = p1;
    p2.place = QStringLiteral("P2");
    QString theirs;
    // The hook must be set before this side prints, because it fires after the next read of this
    // year database and runs the other print in the middle of ours. theirs is captured by
    // reference and must outlive it.
    other.afterNextReadOf(godina(), [&](db::Database&) { theirs = text(InventoryListReport(there, h, p2)); });
    const QString ours = text(InventoryListReport(s, h, p1));
    // A failure on the other side is kept there until it is asked for, so it has to be fetched
    // here.
    EXPECT_TRUE(other.takeError().isEmpty());
    // The use was left at its default, and c is listed although it is not in use.
    EXPECT_TRUE(ours.contains(QStringLiteral("Sto")) && ours.contains(QStringLiteral("Ormar")));
    EXPECT_FALSE(ours.contains(QStringLiteral("Racunar")));
    // This also proves that the hook ran, since theirs would otherwise still be empty.
    EXPECT_TRUE(theirs.contains(QStringLiteral("Racunar"))) << theirs.toStdString();
    EXPECT_FALSE(theirs.contains(QStringLiteral("Sto")));
    // The same table names as before both prints: neither left a helper table behind.
    EXPECT_EQ(godina().tableNames(), tables);
    // a line the other books meanwhile is in the next print, whole
    other.exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                              "\"Sifra_popisnog_mesta\") VALUES (:r, :a, 0, 10, 0, 'P1')"),
               {{QStringLiteral("r"), buy}, {QStringLiteral("a"), a}});
    DocumentHeading d;
    d.record = buy;
    d.kind = QStringLiteral("007");
    // The added line has a purchase value of 10, so the total grows from 4500 to 4510.
    EXPECT_FALSE(lineWith(DocumentReport(s, Book::FixedAssets, h, d), {QStringLiteral("Ukupno:"), QStringLiteral("4.510,00")}).isEmpty());
}
