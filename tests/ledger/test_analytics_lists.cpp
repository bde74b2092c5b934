// The lists behind the analytics of journal lines: kinds of analytics, the
// other analytics (projects), the posting schemes and their lines, and the
// posting accounts of the options.
#include <gtest/gtest.h>
#include "tests/ledger/LedgerTest.h"

namespace {

// The tests drive the lists as a form would: append a row, assign its fields, post it. They read
// back what the program filled in at each of these steps, so the moment of an expectation (before
// or after post) matters as much as its value.
class AnalyticsLists : public LedgerTest {
protected:
    db::Dataset& ds(const char* name) { return *podaci().DataSet(QString::fromLatin1(name)); }
    // A new row of a list with its suffix and name, stored.
    void newCoded(db::Dataset& list, const char* suffix, const char* naziv, const char* nameField = "Naziv")
    {
        // The row stays open here: nothing is posted, so a caller can look at the values filled in
        // so far and then has to call post itself.
        list.append();
        list[QStringLiteral("Sifra Suf")] = QString::fromLatin1(suffix);
        list[QString::fromLatin1(nameField)] = QString::fromUtf8(naziv);
    }
};

TEST_F(AnalyticsLists, KindsOfAnalyticsAreNumberedWithinTheirList)
{
    // Another firm list's numbers do not count.
    podaci().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\") "
                                        "VALUES ('Dokument glavna knjige', 40, '040', 'Izvodi')"));
    db::Dataset& k = ds("VrAnal");
    k.refresh();
    ASSERT_TRUE(k.isEmpty());
    // The list's own name comes with the new row. The code is the number padded to three digits
    // plus the suffix, 1 and "X3" giving "001X3", and it is there before the post. Counting the
    // other list's 40 would give 41 here.
    newCoded(k, "X3", "Autori");
    EXPECT_EQ(k[QStringLiteral("Sifrarnik")].asString(), QStringLiteral("Vrste analitika"));
    EXPECT_EQ(k[QStringLiteral("Sifra Gla")].asInteger(), 1);
    EXPECT_EQ(k[QStringLiteral("Sifra")].asString(), QStringLiteral("001X3"));
    k.post();
    EXPECT_EQ(k[QStringLiteral("KomNaz")].asString(), QStringLiteral("001X3 Autori"));
    EXPECT_EQ(k[QStringLiteral("KomNaz")].displayLabel(), QStringLiteral("Vrsta analitike"));
    // An empty suffix leaves the bare number. The count runs on from the row with a suffix, so the
    // second kind is "002" and not another "001".
    newCoded(k, "", "Projekti");
    k.post();
    EXPECT_EQ(k[QStringLiteral("Sifra")].asString(), QStringLiteral("002"));
}

TEST_F(AnalyticsLists, AProjectBelongsToAnExistingKind)
{
    podaci().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES "
                                        "('Vrste analitika', '050X3', 'Investicije'), ('Konstante', '051X3', 'Nije vrsta')"));
    podaci().Firma->exec(QStringLiteral("INSERT INTO proj (\"Sifra Gla\", \"Sifra\", \"Naziv projekta\", \"Sif zapos.\") "
                                        "VALUES (7, '007', 'Most', '050X3')"));
    db::Dataset& kinds = ds("VrAnal");
    // The kinds were inserted by SQL behind the dataset's back, so it has to be read again before
    // it can know them.
    kinds.refresh();
    db::Dataset& p = ds("Proj");
    // Filtered by a picker to one kind: the number is taken over all projects.
    p.setFilter(QStringLiteral("[Sif zapos.]='999X3'"));
    p.setFiltered(true);
    // The filter matches no project, so the existing number 7 is out of sight. The new row must
    // still get 8, since counting only the visible rows would start again at 1 and could repeat a
    // code.
    newCoded(p, "A", "Put", "Naziv projekta");
    EXPECT_EQ(p[QStringLiteral("Sifra Gla")].asInteger(), 8);
    EXPECT_EQ(p[QStringLiteral("Sifra")].asString(), QStringLiteral("008A"));

    struct Case { const char* kind; const char* kept; };
    // A kind is kept only if its code stands in the list of kinds: 099X3 is nowhere, 051X3 belongs
    // to another list, and the quote must not upset the lookup. A refused value leaves the field
    // empty. The empty case comes last, so the row has no kind when the post below is tried.
    for (const Case& c : {Case{"050X3", "050X3"}, Case{"099X3", ""}, Case{"051X3", ""}, Case{"050x3'", ""},
                          Case{"", ""}}) {
        SCOPED_TRACE(c.kind);
        p[QStringLiteral("Sif zapos.")] = QString::fromLatin1(c.kind);
        EXPECT_EQ(p[QStringLiteral("Sif zapos.")].asString(), QString::fromLatin1(c.kept));
    }
    // The kind is required.
    EXPECT_THROW(p.post(), db::RequiredFieldMissing);
    // The refused post leaves the row open with its other values, so filling in the kind is enough
    // to post it.
    p[QStringLiteral("Sif zapos.")] = QStringLiteral("050X3");
    // A search left on the kinds list does not hide the kind's name.
    kinds.setFilter(QStringLiteral("[Naziv]='X*'"));
    kinds.setFiltered(true);
    p.post();
    // The new project's kind is 050X3, which the picker's filter hides, so the filter has to go
    // before the row can be located.
    p.setFiltered(false);
    ASSERT_TRUE(p.locate(QStringLiteral("Sifra"), QStringLiteral("008A")));
    EXPECT_EQ(p[QStringLiteral("KomNaz")].asString(), QStringLiteral("008A Put"));
    EXPECT_EQ(p[QStringLiteral("Naziv analitike")].asString(), QStringLiteral("Investicije"));
    EXPECT_EQ(p[QStringLiteral("Sif zapos.")].asString(), QStringLiteral("050X3"));
}

TEST_F(AnalyticsLists, PostingSchemesAndTheirLines)
{
    chart();
    db::Dataset& schemes = ds("VrsteKnji");
    newCoded(schemes, "X3", "Plate");
    EXPECT_EQ(schemes[QStringLiteral("Sifrarnik")].asString(), QStringLiteral("Vrste knjizenja"));
    schemes.post();
    EXPECT_EQ(schemes[QStringLiteral("komNaz")].asString(), QStringLiteral("001X3 Plate"));
    EXPECT_EQ(schemes[QStringLiteral("komNaz")].displayLabel(), QString::fromUtf8("Vrste knjiženja"));
    // The second scheme becomes the current one, and the lines below follow it: a new line takes
    // its code, 002X3, without being told.
    newCoded(schemes, "X3", "Ugovori");
    schemes.post();
    ASSERT_EQ(schemes[QStringLiteral("Sifra")].asString(), QStringLiteral("002X3"));

    // The lines of the other scheme do not count for the number; the side and
    // the kind of book are the defaults of a new line.
    podaci().Stalni->exec(QStringLiteral("INSERT INTO knjizenja (\"Sif vrste knji\", \"Broj\", \"Stavka\", \"Vrsta\") "
                                         "VALUES ('001X3', 9, 'dug', 'budzet')"));
    db::Dataset& lines = ds("knj");
    lines.setFiltered(false);
    lines.refresh();
    // The line just inserted belongs to 001X3, so it must not show under 002X3. Its number 9 must
    // not count either: the first line here gets 1, not 10.
    ASSERT_TRUE(lines.isEmpty());
    lines.append();
    EXPECT_EQ(lines[QStringLiteral("Sif vrste knji")].asString(), QStringLiteral("002X3"));
    EXPECT_EQ(lines[QStringLiteral("Broj")].asInteger(), 1);
    EXPECT_EQ(lines[QStringLiteral("Stavka")].asString(), QStringLiteral("dug"));
    lines[QStringLiteral("Konto")] = QStringLiteral("411111");
    lines.post();
    lines.append();
    EXPECT_EQ(lines[QStringLiteral("Broj")].asInteger(), 2);
    lines[QStringLiteral("Konto")] = QStringLiteral("012111");
    lines[QStringLiteral("Stavka")] = QStringLiteral("potr");
    lines.post();

    // The account in the column of its side.
    struct Side { const char* stavka; const char* dug; const char* potr; };
    // The same line is edited four times, so each case also shows that the account left the column
    // it was in before. The side is compared exactly: "DUG" counts as neither side and leaves both
    // columns empty.
    for (const Side& c : {Side{"dug", "012111", ""}, Side{"potr", "", "012111"}, Side{"DUG", "", ""}, Side{"", "", ""}}) {
        SCOPED_TRACE(c.stavka);
        lines.edit();
        lines[QStringLiteral("Stavka")] = QString::fromLatin1(c.stavka);
        lines.post();
        EXPECT_EQ(lines[QStringLiteral("dug")].asString(), QString::fromLatin1(c.dug));
        EXPECT_EQ(lines[QStringLiteral("potrazivanje")].asString(), QString::fromLatin1(c.potr));
    }
    EXPECT_EQ(lines[QStringLiteral("Naziv konta")].asString(), QStringLiteral("Oprema"));
    EXPECT_EQ(lines.recordCount(), 2);
}

TEST_F(AnalyticsLists, ANewSchemeLineFollowsTheKindOfTheActiveFirm)
{
    db::Dataset& schemes = ds("VrsteKnji");
    newCoded(schemes, "X3", "Plate");
    schemes.post();
    db::Dataset& lines = ds("knj");
    lines.setFiltered(false);
    struct Case { const char* vrstaFirme; const char* vrsta; };
    // Only the exact text "Budzetska organizacija" gives "budzet". Another kind of firm, a
    // different case of the first letter and an empty field all fall to "privreda".
    for (const Case& c : {Case{"Budzetska organizacija", "budzet"}, Case{"Privredno drustvo", "privreda"},
                          Case{"budzetska organizacija", "privreda"}, Case{"", "privreda"}}) {
        SCOPED_TRACE(c.vrstaFirme);
        podaci().Stalni->exec(QStringLiteral("UPDATE Firme SET \"Vrsta firme\" = :v WHERE \"Broj\" = 1"),
                              {{QStringLiteral("v"), QString::fromLatin1(c.vrstaFirme)}});
        // The firm's kind is looked up at the append, so the update just made by SQL already
        // counts. The cancel at the end drops the row, and each case starts from a fresh one.
        lines.append();
        EXPECT_EQ(lines[QStringLiteral("Vrsta")].asString(), QString::fromLatin1(c.vrsta));
        EXPECT_EQ(lines[QStringLiteral("Stavka")].asString(), QStringLiteral("dug"));
        lines.cancel();
    }
}

TEST_F(AnalyticsLists, PostingAccountsOfTheOptionsAreAnalyticAccountsOfTheYear)
{
    chart();
    struct Case { const char* field; const char* value; const char* kept; };
    // The order of the cases counts: Konto12 holds a good account when "411" is tried, so the
    // empty result shows that a refused value clears the option and does not leave the old account
    // standing.
    for (const Case& c : {Case{"Konto12", "411111", "411111"}, Case{"Konto12", "411", ""},      // synthetic
                          Case{"Konto12", "499999", ""},                                       // not in the chart
                          Case{"Konto43", "012111", "012111"}}) {   // the payroll's Konto44 is not checked: tests/shell
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        podaci().SetOption(QString::fromLatin1(c.field), QString::fromLatin1(c.value));
        EXPECT_EQ(podaci().Option(QString::fromLatin1(c.field)).toString(), QString::fromLatin1(c.kept));
    }
}

} // namespace
