// The posting orders of the general ledger over the fixture year: one entry
// and every entry of the year, read back as text.
#include "Fixture.h"

#include "ledger/windows/PostingOrderPage.h"
#include "platform/report/windows/Preview.h"

using namespace ledger;
using ledgertest::allLines;

namespace {

FirmBlock firm()
{
    FirmBlock f;
    f.naziv = QStringLiteral("Dom zdravlja Sever");
    f.footer = QStringLiteral("Podnožje izveštaja");
    return f;
}

// The printed lines from the first that begins with `from` up to the one before `to`.
QStringList between(const QStringList& lines, const QString& from, const QString& to)
{
    QStringList out;
    bool in = false;
    for (const QString& l : lines) {
        if (in && !to.isEmpty() && l.startsWith(to))
            break;
        in = in || l.startsWith(from);
        if (in)
            out << l;
    }
    return out;
}

PostingNames names()
{
    PostingNames n;
    n.documentKind = [](const QString& c) { return c == QStringLiteral("NAL") ? QStringLiteral("Izvodi") : QString(); };
    n.analytic = [](const QString& kind, const QString& code) {
        return kind == QStringLiteral("003X3") && code == QStringLiteral("P7") ? QStringLiteral("Projekat sedam")
                                                                               : QString();
    };
    return n;
}

} // namespace

using ledgertest::Year;

TEST_F(Year, PostingOrderOfOneEntryPrintsItsLinesAndTheirTotals)
{
    // A line with an analytic and a sub-source, and one with an analytic that has no name.
    godina->exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, SifProj, "
                                "SifVrstaAnalitike, Sifra_izvora_finan, Sifra_podizvora_finan, Opis) values "
                                "(2, '411111', 0.05, 0, 'P7', '003X3', '01', '02', 'Projekat'), "
                                "(2, '241111', 0, 0.05, 'X1', '003X3', '01', '02', 'Bez naziva')"));
    const QList<PostingEntry> one = PostingEntries(*godina, 2, names());
    ASSERT_EQ(one.size(), 1);
    LedgerReport r = NalKnjiReport(one.first(), firm(), {});
    const report::Document doc = r.layOut();
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOTS")) {
        report::PreviewDialog dlg(doc);
        dlg.resize(900, 760);
        dlg.show();
        ui::testing::processEvents();
        dlg.grab().save(qEnvironmentVariable("RULENDO_SCREENSHOTS") + "/posting-order.png");
    }
    const QStringList lines = allLines(doc);
    EXPECT_TRUE(lines.contains(QStringLiteral("Nalog za knjiženje glavne knjige")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Broj knjiženja: | 2 | Datum: | 15.03.2024")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Vrsta dokumenta: | Izvodi | Broj dokumenta: | 2")));
    // Each line: number, account, analytic, source and sub-source; the account's name
    // with the amounts centred beside it (a zero prints empty); the description.
    const QStringList expected{
        QStringLiteral("Konto: | Šifra analitike: | Izv. i podizv. finanan.: | Duguje: | Potražuje:"),
        QStringLiteral("1. | 411111 |  | 01 | "),
        QStringLiteral("Plate po osnovu cene rada | 200,10 | "),
        QStringLiteral("Opis: | Nalog 2"),
        QStringLiteral("2. | 241111 |  | 01 | "),
        QStringLiteral("Dobavljaci u zemlji |  | 200,10"),
        QStringLiteral("Opis: | Nalog 2"),
        QStringLiteral("3. | 411111 |  | 01 | "),
        QStringLiteral("Plate po osnovu cene rada |  | "),
        QStringLiteral("Opis: | Nalog 2"),
        QStringLiteral("4. | 411111 | P7 | 01 | 02"),
        QStringLiteral("Plate po osnovu cene rada | 0,05 | "),
        QStringLiteral("Opis: | [P7 Projekat sedam] Projekat"),
        QStringLiteral("5. | 241111 | X1 | 01 | 02"),
        QStringLiteral("Dobavljaci u zemlji |  | 0,05"),
        QStringLiteral("Opis: | Bez naziva"),
        QStringLiteral("Ukupno: | 200,15 | 200,15"),
        QStringLiteral("Odgovorno lice"),
        QStringLiteral("Podnožje izveštaja | Strana 1"),
    };
    EXPECT_EQ(between(lines, QStringLiteral("Konto:"), {}), expected);

    // Without ordinal numbers neither the numbers nor the "Opis:" caption print.
    PostingOrderOptions plain;
    plain.numbered = false;
    plain.title = QStringLiteral("Nalog br. 2");
    LedgerReport p = NalKnjiReport(one.first(), firm(), plain);
    const QStringList pl = allLines(p.layOut());
    EXPECT_TRUE(pl.contains(QStringLiteral("Nalog br. 2")));
    EXPECT_TRUE(pl.contains(QStringLiteral("411111 |  | 01 | ")));
    EXPECT_TRUE(pl.contains(QStringLiteral("Nalog 2")));
    EXPECT_FALSE(pl.join(u'\n').contains(QStringLiteral("Opis:")));
    EXPECT_FALSE(pl.join(u'\n').contains(QStringLiteral("1. |")));
}

TEST_F(Year, PostingOrdersOfTheYearInPostingNumberOrder)
{
    // An entry without lines, and one whose posting number puts it first.
    header(6, "2024-12-31", 0);
    godina->exec(QStringLiteral("update finglava set \"Broj knjizenja\" = 0 where Record = 4"));
    PostingOrderOptions o;
    o.title = QStringLiteral("Svi nalozi glavne knjige");
    const QList<PostingEntry> entries = PostingEntries(*godina, std::nullopt, names());
    ASSERT_EQ(entries.size(), 6);
    LedgerReport r = NalKnjCelaGodinaReport(entries, firm(), o);
    const QStringList lines = allLines(r.layOut());
    QStringList heads;
    for (const QString& l : lines)
        if (l.startsWith(QStringLiteral("Broj knjiženja:")))
            heads << l;
    EXPECT_EQ(heads, (QStringList{
                         QStringLiteral("Broj knjiženja: | 0 | Datum: | 30.06.2024 | Dokument: | 4 Izvodi"),
                         QStringLiteral("Broj knjiženja: | 1 | Datum: | 01.01.2024 | Dokument: | 1 Izvodi"),
                         QStringLiteral("Broj knjiženja: | 2 | Datum: | 15.03.2024 | Dokument: | 2 Izvodi"),
                         QStringLiteral("Broj knjiženja: | 3 | Datum: | 30.06.2024 | Dokument: | 3 Izvodi"),
                         QStringLiteral("Broj knjiženja: | 5 | Datum: | 31.12.2024 | Dokument: | 5 Izvodi"),
                         QStringLiteral("Broj knjiženja: | 6 | Datum: | 31.12.2024 | Dokument: | 6 Izvodi"),
                     }));
    // The numbers run through the year; an account outside the chart prints without a name.
    EXPECT_EQ(between(lines, QStringLiteral("Broj knjiženja: | 0"), QStringLiteral("Broj knjiženja: | 1")),
              (QStringList{QStringLiteral("Broj knjiženja: | 0 | Datum: | 30.06.2024 | Dokument: | 4 Izvodi"),
                           QStringLiteral("Konto: | Šifra analitike: | Izv. i podizv. finanan.: | Duguje: | Potražuje:"),
                           QStringLiteral("1. | 241111 |  | 01 | "),
                           QStringLiteral("Dobavljaci u zemlji | 300,00 | "),
                           QStringLiteral("Opis: | Nalog 4"),
                           QStringLiteral("2. | 791111 |  | 01 | "),
                           QStringLiteral("Prihodi iz budzeta - tekuci |  | 300,00"),
                           QStringLiteral("Opis: | Nalog 4"),
                           QStringLiteral("3. | 599999 |  |  | "),
                           QStringLiteral(" | 10,00 | "),
                           QStringLiteral("Opis: | Nalog 4")}));
    EXPECT_TRUE(lines.contains(QStringLiteral("14. | 4111112 |  |  | ")));
    EXPECT_EQ(lines.last(), QStringLiteral("Strana 1"));   // no footer label, no totals
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Ukupno:")));
    // Printing again from the preview numbers from 1 again.
    const QStringList again = allLines(r.layOut());
    EXPECT_TRUE(again.contains(QStringLiteral("1. | 241111 |  | 01 | ")));
}

TEST_F(Year, ALongDescriptionGrowsItsLineAndTheEntryRunsOnTheNextPage)
{
    const QString longText = QStringLiteral("Opis koji se prelama u vise redova ").repeated(12);
    for (int i = 0; i < 40; ++i)
        godina->exec(QStringLiteral("insert into finstavke (RecGla, \"Sifra konta\", Dug, Potrazivanje, Opis) "
                                    "values (1, '121111', 1, 0, :o)"),
                     {{"o", i == 0 ? longText : QStringLiteral("kratko")}});
    const QList<PostingEntry> one = PostingEntries(*godina, 1, names());
    ASSERT_EQ(one.first().lines.size(), 43);
    LedgerReport r = NalKnjiReport(one.first(), firm(), {});
    const report::Document doc = r.layOut();
    ASSERT_GE(doc.pageCount(), 2);
    const QStringList lines = allLines(doc);
    // The long text is printed whole; the band grows, so its amount, centred, stands
    // below the account's name instead of beside it.
    const QStringList band = between(lines, QStringLiteral("4. | 121111"), QStringLiteral("5. |"));
    ASSERT_EQ(band.size(), 4);
    EXPECT_EQ(band[1], QStringLiteral("Materijal"));
    EXPECT_EQ(band[2].trimmed(), QStringLiteral("Opis: | ") + longText.trimmed());
    EXPECT_EQ(band[3], QStringLiteral("1,00 | "));
    // The column headings repeat on the next page; the total is that of every line.
    EXPECT_TRUE(doc.pageLines(1).first().startsWith(QStringLiteral("Konto:")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Ukupno: | 1.540,25 | 1.500,25")));
}
