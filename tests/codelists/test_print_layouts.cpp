// Print layouts of the code lists over small in-memory lists, read back as text.
#include <gtest/gtest.h>
#include "codelists/IzvSifF.h"
#include "platform/db/Dataset.h"
#include <QPainter>
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/testing/TestSupport.h"

using namespace codelists;

namespace {

// Gives each field set here a different value, so a line printed from the wrong field shows up in
// the comparison. The letters outside ASCII check that texts pass through the layout unchanged.
PrintHeading heading()
{
    PrintHeading h;
    h.firm = "Dom zdravlja Čačak";
    h.address = "Žička 5";
    h.place = "32000 Čačak";
    h.phones = "032/111-222";
    h.web = "www.dz.rs";
    h.email = "dz@dz.rs";
    h.footer = "Velmora Rulendo 3 - podnožje iz opcija";
    return h;
}

// Partner rows under the field names the layout reads. The second partner's seven phone numbers
// are too long for their column, which makes its row grow; the other two keep to one line.
struct Partners {
    db::MemTable t;
    Partners()
    {
        for (const char* f : {"KomNaz", "Kon Adresa", "Kon Telefon", "Ziro racun"})
            t.addField(QString::fromLatin1(f), db::FieldType::Alpha, 200);
        t.open();
        add("001 Apoteka Šabac, Šabac", "Glavna 1", "015/123", "840-1-11");
        add("002 Đački dom, Niš", "Vožda Karađorđa 2",
            "018/111-111, 018/222-222, 018/333-333, 018/444-444, 018/555-555, 018/666-666, 018/777-777", "840-2-22");
        add("003 Škola „Žarko Zrenjanin”, Zrenjanin", "Trg 3", "023/3", "840-3-33");
    }
    void add(const char* a, const char* b, const char* c, const char* d)
    {
        t.append();
        t["KomNaz"] = QString::fromUtf8(a);
        t["Kon Adresa"] = QString::fromUtf8(b);
        t["Kon Telefon"] = QString::fromUtf8(c);
        t["Ziro racun"] = QString::fromUtf8(d);
        t.post();
    }
};

// Finds the first text item on page one that equals the whole of the given text, or returns
// nullptr. The pointer leads into d, so it is valid only while that document lives.
const report::Item* itemWith(const report::Document& d, const QString& text)
{
    for (const report::Item& it : d.pages[0].items)
        if (it.kind == report::ItemKind::Text && it.text == text)
            return &it;
    return nullptr;
}

class PrintLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::ensureApplication();
        // Earlier tests may have left questions in the shared script; the preview test counts them
        // and reads them by index, so it has to start from none.
        ui::testing::scripted().clear();
    }
};

} // namespace

TEST_F(PrintLayouts, PartnersAreNumberedColouredAndTheirRowsGrowWithWrappedPhones)
{
    Partners p;
    TIzvSifF f(heading());
    f.setData(f.PosPar, p.t);
    f.setTitle(f.PosPar, "Spisak poslovnih partnera");
    for (int pass = 0; pass < 2; ++pass) {                // a second print numbers from 1 again
        const report::Document d = report::layOut(f.PosPar);
        ASSERT_EQ(d.pageCount(), 1);
        EXPECT_EQ(d.pages[0].orientation, QPageLayout::Landscape);
        const QStringList l = d.pageLines(0);
        EXPECT_EQ(l.mid(0, 4), (QStringList{"Dom zdravlja Čačak", "Adresa: Žička 5, 32000 Čačak", "Telefoni: 032/111-222",
                                            "Spisak poslovnih partnera"}));
        // The time of printing follows the bracket, so only the part up to it can be compared.
        EXPECT_TRUE(l[4].startsWith("Datum (vreme) štampanja: " + QDate::currentDate().toString("dd.MM.yyyy") + " ("));
        EXPECT_EQ(l[5], "Redni broj: | Poslovni parnter (šifra, naziv, sedište): | Adresa: | Telefoni: | Žiro račun:");
        EXPECT_EQ(l[6], "1 | 001 Apoteka Šabac, Šabac | Glavna 1 | 015/123 | 840-1-11");
        EXPECT_TRUE(l[7].startsWith("2 | 002 Đački dom, Niš | Vožda Karađorđa 2 | 018/111-111"));
        EXPECT_EQ(l[8], "3 | 003 Škola „Žarko Zrenjanin”, Zrenjanin | Trg 3 | 023/3 | 840-3-33");
        EXPECT_EQ(l.last(), "Velmora Rulendo 3 - podnožje iz opcija | Strana 1");
        const report::Item* one = itemWith(d, "001 Apoteka Šabac, Šabac");
        const report::Item* n1 = itemWith(d, "1");
        const report::Item* two = itemWith(d, "2");
        const report::Item* three = itemWith(d, "3");
        ASSERT_TRUE(one && n1 && two && three);
        // Odd rows are black and even rows grey, written as AARRGGBB: the number "2" has the
        // colour 5A5A5A.
        EXPECT_EQ(d.style(*n1).color, 0xFF000000u);
        EXPECT_EQ(d.style(*two).color, 0xFF5A5A5Au);
        EXPECT_EQ(d.style(*three).color, 0xFF000000u);
        // Row 2's phones wrap to several lines: the row is 1 + their height + 1 high.
        const report::Item* phones = nullptr;
        for (const report::Item& it : d.pages[0].items)
            if (it.text.startsWith("018/111"))
                phones = &it;
        ASSERT_TRUE(phones);
        EXPECT_GT(phones->h, 3 * 12);
        // Row 3 starts where row 2 ends, so the distance between their numbers is the height of
        // row 2; the tolerance takes up floating-point rounding.
        EXPECT_NEAR(three->y - two->y, 1 + phones->h + 1, 0.01);
        if (pass == 0 && qEnvironmentVariableIsSet("RULENDO_SCREENSHOTS")) {
            const QSizeF size = d.pages[0].sizeUnits();
            QImage img(size.toSize(), QImage::Format_ARGB32);
            // 3780 dots per metre is 96 dots per inch (3780 * 0.0254 = 96.01), the resolution from
            // which the painter scales fonts given in points.
            img.setDotsPerMeterX(3780);
            img.setDotsPerMeterY(3780);
            img.fill(Qt::white);
            QPainter painter(&img);
            report::renderPage(painter, d, 0);
            // The painter has to be finished before the image it draws on is saved.
            painter.end();
            img.save(qEnvironmentVariable("RULENDO_SCREENSHOTS") + "/pospar.png");
        }
        EXPECT_LT(two->y - one->y, 16);                   // one line: 1 + its height + 1
    }
}

TEST_F(PrintLayouts, ListsArticlesAccountsAndWorkUnitsThroughThePreview)
{
    // One table serves all six prints: it carries the fields of the different layouts together,
    // and those a layout does not print do not disturb it.
    db::MemTable list;
    list.addField("KomNaz", db::FieldType::Alpha, 100);
    list.addField("Srk naziv", db::FieldType::Alpha, 20);
    list.addField("Skr naz jed mere", db::FieldType::Alpha, 20);
    list.addField("Mesto", db::FieldType::Alpha, 40);
    list.addField("Vrsta red jed", db::FieldType::Alpha, 40);
    list.open();
    // The first element names std::pair, which fixes the type of the list; the second may then be
    // plain braces.
    for (auto [a, b] : {std::pair{"EUR Evro", "EUR"}, {"RSD Dinar", "din."}}) {
        list.append();
        list["KomNaz"] = QString::fromUtf8(a);
        list["Srk naziv"] = QString::fromUtf8(b);
        list["Skr naz jed mere"] = "kom";
        list["Mesto"] = "Užice";
        list["Vrsta red jed"] = "ambulanta";
        list.post();
    }
    // The order of these calls is the index into asked() below: 0 is "Valute", 5 is "Radne
    // jedinice".
    PrintList(list, "Valute", "Valuta");
    PrintList(list, "Analitike", "Analitika:", "Projekti");
    PrintArticles(list, "Popisna lista", true, "Centralni");
    PrintArticles(list, "Usluge", false);
    PrintAccounts(list, "Kontni plan");
    PrintWorkUnits(list, "Radne jedinice");
    const auto& asked = ui::testing::scripted().asked();
    ASSERT_EQ(asked.size(), 6);
    // Compares whole lines, not parts of them. So "Analitika:" found alone in preview 1 proves
    // that no second column heading stands beside it.
    auto has = [&](int i, const QString& line) { return asked[i].text.split('\n').contains(line); };
    EXPECT_EQ(asked[0].title, "Valute");
    EXPECT_TRUE(has(0, "Valuta | Skraćeni naziv:"));
    EXPECT_TRUE(has(0, "EUR Evro | EUR"));
    EXPECT_TRUE(has(1, "vrsta analitike: | Projekti"));
    EXPECT_TRUE(has(1, "Analitika:"));                  // the short-name column is hidden
    EXPECT_TRUE(has(1, "EUR Evro"));
    EXPECT_TRUE(has(2, "za magacin: Centralni"));
    EXPECT_TRUE(has(2, "Redni broj: | Artikl (usluga): | Jedinica mere: | Popisana količina:"));
    EXPECT_TRUE(has(2, "2 | RSD Dinar | kom"));
    EXPECT_TRUE(has(2, "Odgovorno lice"));
    EXPECT_TRUE(has(2, "Web strana:  | e-mail: "));     // no firm in this test: empty values
    // For absence the whole text is searched, which also catches the words inside a longer line.
    // Preview 3 was printed with false and no warehouse name, unlike preview 2.
    EXPECT_FALSE(asked[3].text.contains("Odgovorno lice"));
    EXPECT_FALSE(asked[3].text.contains("za magacin"));
    EXPECT_TRUE(has(3, "Redni broj: | Artikl (usluga): | Jedinica mere:"));
    EXPECT_TRUE(has(4, "RSD Dinar"));
    EXPECT_TRUE(has(5, "Radna jedinica: | Mesto: | Vrsta radne jedinice:"));
    EXPECT_TRUE(has(5, "EUR Evro | Užice | ambulanta"));
}
