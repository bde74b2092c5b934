// The search filter each caption of the code-list window composes.
#include <gtest/gtest.h>
#include <QDate>
#include "codelists/UniverSearch.h"

using codelists::ComposeSearch;
using codelists::SearchRequest;

namespace {
// Leaves analyticOnly and univerFilter at their defaults, for tests where neither matters.
SearchRequest req(const QString& caption, int index, const QString& choice, const QString& text)
{
    SearchRequest r;
    r.caption = caption;
    r.choiceIndex = index;
    r.choice = choice;
    r.text = text;
    return r;
}
// One request and the result expected from it. The first six members are the input in the order
// SearchRequest takes them, apart from the trace.
struct Case {
    const char* caption;
    int index;
    const char* choice;
    const char* text;
    bool analyticOnly;
    const char* univerFilter;
    const char* dataset;   // "" the bound one
    const char* filter;
    bool bound;            // the text is bound as :t
};
}

// A typed text adds a condition to the list's own filter, and an empty text leaves that filter
// alone. For "Popis valuta" the text "di" gives the list condition and [Naziv]=:t*, while "" gives
// just the list condition.
TEST(UniverSearch, EveryCaptionComposesItsFilter)
{
    // The column does not always follow the shown choice: "Grupa" searches Racun1, "Naziv firme"
    // searches Naziv, and the unknown choice 9 of the legal persons falls back to Sifra. Filters
    // are compared as exact text, so brackets and spaces count.
    const Case cases[] = {
        {"Popis valuta", 1, "Naziv", "di", true, "", "", "([sifrarnik]='Valute') and ([Naziv]=:t*)", true},
        {"Popis valuta", 1, "Naziv", "", true, "", "", "([sifrarnik]='Valute')", false},
        {"Popis sindikata", 0, "Sifra", "0", true, "", "", "([sifrarnik]='Sindikati') and ([Sifra]=:t*)", true},
        {"Podizvori finansiranja", 1, "Naziv", "a", true, "", "",
         "[Sifrarnik]='Podizvor finansiranja' and ([Naziv]=:t*)", true},
        {"Stalno zaposleni", 2, "Prezime", "Pe", true, "", "", "([status]='stalno zaposlen') and ([Prezime]=:t*)", true},
        {"Popis ostalih analitika", 1, "Naziv projekta", "x", true, "", "", "([Naziv projekta]=:t*)", true},
        {"Popis ostalih analitika", 1, "Naziv projekta", "", true, "", "", "", false},
        {"Administracija korisnika programa", 0, "Korisnicko ime", "Ad", true, "", "Korisnici",
         "[Korisnicko ime]=:t*", true},
        {"Administracija korisnika programa", 0, "Korisnicko ime", "", true, "", "Korisnici", "", false},
        {"Kontni plan", 0, "Konto", "1", true, "", "Konta", "([tip konta]='analiticki') and ([Konto]=:t*)", true},
        {"Kontni plan", 0, "Konto", "1", false, "", "Konta", "[Konto]=:t*", true},
        {"Kontni plan", 0, "Konto", "", true, "", "Konta", "[tip konta]='analiticki'", false},
        {"Kontni plan", 0, "Konto", "", false, "", "Konta", "", false},
        {"Popis materijala i proizvoda", 1, "Naziv", "k", true, "", "",
         "([Naziv]=:t*) and(([Status]='repro-materijal') or ([Status]='gotov proizvod'))", true},
        {"Popis materijala i proizvoda", 1, "Naziv", "k", true, "([Status]='gotov proizvod')", "",
         "([Naziv]=:t*) and([Status]='gotov proizvod')", true},
        {"Popis materijala i proizvoda", 1, "Naziv", "", true, "([Status]='gotov proizvod')", "",
         "([Status]='gotov proizvod')", false},
        {"Popis usluga", 0, "Sifra", "", true, "", "", "([Status]='usluga')", false},
        {"Popis radnih (organizacionih) jedinica", 1, "Naziv", "m", true, "[Vrsta red jed]='maloprodaja'", "",
         "([Naziv]=:t*) and [Vrsta red jed]='maloprodaja'", true},
        {"Popis radnih (organizacionih) jedinica", 1, "Naziv", "", true, "[Vrsta red jed]='maloprodaja'", "",
         "[Vrsta red jed]='maloprodaja'", false},
        {"Popis radnih (organizacionih) jedinica", 1, "Naziv", "", true, "", "", "", false},
        {"Imenik pravnih lica", 2, "Žiro-racun", "160", true, "", "", "[Ziro racun]=:t*", true},
        {"Imenik pravnih lica", 0, "Naziv firme", "A", true, "", "", "[Naziv]=:t*", true},
        {"Imenik pravnih lica", 9, "?", "A", true, "", "", "[Sifra]=:t*", true},
        {"Amortizacione grupe", 1, "Grupa", "1", true, "", "",
         "([sifrarnik]='Amortizacione grupe') and ([Racun1]=:t*)", true},
        {"Unos cekova u blagajnu", 1, "Iznos", "100", true, "", "Cekuplata", "([Iznos]=:t)", true},
        {"Unos cekova u blagajnu", 2, "Banka", "1", true, "", "Cekuplata", "[Banka]=:t*", true},
        {"Naplata cekova iz blagajne", 4, "SBC", "7", true, "", "Cekuplata", "([SBC]=:t*)", true},
        {"Kartica analitike", 0, "x", "12", true, "", "Analitike", "([VezniDokument]=:t*)", true},
    };
    for (const Case& c : cases) {
        // Filled by position, so a change in the order of SearchRequest's members would silently
        // shift the values here.
        SearchRequest r{QString::fromUtf8(c.caption), c.index, QString::fromUtf8(c.choice), QString::fromUtf8(c.text),
                        c.analyticOnly, QString::fromUtf8(c.univerFilter)};
        const auto s = ComposeSearch(r);
        SCOPED_TRACE(std::string(c.caption) + " / " + c.text);
        // True even where the filter is empty: an empty filter is a result to be applied and shows
        // the whole list.
        EXPECT_TRUE(s.applies);
        EXPECT_EQ(s.dataset, QString::fromUtf8(c.dataset));
        EXPECT_EQ(s.filter, QString::fromUtf8(c.filter));
        // The value is present exactly when the filter mentions :t. A value without its mark, or a
        // mark without its value, would be an error.
        EXPECT_EQ(s.values.contains(QStringLiteral("t")), c.bound);
        if (c.bound) {
            // The text is bound as typed; the star that makes it a prefix search belongs to the
            // filter.
            EXPECT_EQ(s.values.value(QStringLiteral("t")).toString(), QString::fromUtf8(c.text));
        }
    }
}

// A request is made with a real text, so it is the caption and not an empty search that makes
// applies false.
TEST(UniverSearch, ListsWithoutASearchLeaveTheFilterAlone)
{
    for (const char* caption : {"Popis statusa zaposlenja", "Popis zanimanja", "Podekonomske klasifikacije",
                                "Popis namena ulaznih racuna", "Unos  ostalih podataka za M4 obrazac"})
        EXPECT_FALSE(ComposeSearch(req(QString::fromUtf8(caption), 0, QStringLiteral("Sifra"), QStringLiteral("1"))).applies)
            << caption;
}

TEST(UniverSearch, AnApostropheIsABoundValueNotSql)
{
    const auto s = ComposeSearch(req(QStringLiteral("Popis banaka"), 1, QStringLiteral("Naziv"), QStringLiteral("O'Hara')--")));
    // The typed quote, bracket and dashes do not reach the filter, which reads the same as for any
    // other name.
    EXPECT_EQ(s.filter, QStringLiteral("([sifrarnik]='Banke') and ([Naziv]=:t*)"));
    EXPECT_EQ(s.values.value(QStringLiteral("t")).toString(), QStringLiteral("O'Hara')--"));
}

// The length of the text decides first: ten characters are tried as a date, nine bring the format
// message, and a short beginning is passed over in silence.
TEST(UniverSearch, ChequeDatesAreRewrittenOrRefused)
{
    const QString c = QStringLiteral("Unos cekova u blagajnu");
    // Ten characters that are no date: refused, the filter stays.
    auto s = ComposeSearch(req(c, 0, QStringLiteral("Datum"), QStringLiteral("xx.03.2024")));
    EXPECT_FALSE(s.applies);
    EXPECT_EQ(s.message, QStringLiteral("Niste dobro ukucali datum"));
    // A date of the locale is written back as dd.mm.yyyy.
    s = ComposeSearch(req(c, 0, QStringLiteral("Datum"), QStringLiteral("5.3.2024  ")));
    EXPECT_EQ(s.rewrittenText, QStringLiteral("05.03.2024"));
    s = ComposeSearch(req(c, 0, QStringLiteral("Datum"), QStringLiteral("05.03.2024")));
    // A date is compared whole, without the star, and is bound as a date instead of text.
    EXPECT_EQ(s.filter, QStringLiteral("[Datum]=:t"));
    EXPECT_EQ(s.values.value(QStringLiteral("t")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(s.rewrittenText, QStringLiteral("05.03.2024"));
    // Nine characters: nearly a date, so the user is told the format.
    s = ComposeSearch(req(c, 0, QStringLiteral("Datum"), QStringLiteral("5.03.2024")));
    EXPECT_EQ(s.message, QStringLiteral("Ukucajte datum u formatu dd.mm.yyyy!"));
    EXPECT_FALSE(s.applies);
    // Five characters count as typing still under way, so nothing is applied and no message
    // disturbs the user.
    s = ComposeSearch(req(c, 0, QStringLiteral("Datum"), QStringLiteral("05.03")));
    EXPECT_FALSE(s.applies);
    EXPECT_TRUE(s.message.isEmpty());
    // The form is right and the length is ten, but February has no 31st, so it is refused like the
    // letters above.
    s = ComposeSearch(req(c, 0, QStringLiteral("Datum"), QStringLiteral("31.02.2024")));
    EXPECT_EQ(s.message, QStringLiteral("Niste dobro ukucali datum"));
}
