// The shared code lists and the partner register list names by the Serbian alphabet, codes by character codes.
#include <gtest/gtest.h>
#include "platform/db/Database.h"
#include "shell/CodeListRules.h"
#include "tests/shell/ShellDataTest.h"

// Checks the order in which code lists and partners come out of their tables. The test inserts the
// same seven names into both by SQL, selects an index on each table, and reads the rows through
// one cursor walk to compare them with an expected list. The permanent data must be activated
// first, since the tables and their connection are used straight away.
class OrderingTest : public ShellDataTest {};

namespace {
// Reads rows in the order of the index in force and leaves the cursor at the end; an empty dataset
// gives an empty list.
QStringList walk(db::Dataset& ds, const QString& field)
{
    QStringList out;
    for (ds.first(); !ds.eof(); ds.next())
        out << ds[field].asString();
    return out;
}
} // namespace

TEST_F(OrderingTest, NameIndexesOfCodeListsAndPartnersFollowTheAlphabet)
{
    TPodaciF& p = podaci();
    ASSERT_TRUE(p.ActivatePermanentData());
    const QStringList names = {QString::fromUtf8("Čačanska banka"), QStringLiteral("Zepter banka"), QStringLiteral("Addiko"),
                               QString::fromUtf8("Šumadija"), QStringLiteral("Credit Agricole"), QString::fromUtf8("Đerdap"),
                               QStringLiteral("Dunav")};
    const QStringList alphabet = {QStringLiteral("Addiko"), QStringLiteral("Credit Agricole"), QString::fromUtf8("Čačanska banka"),
                                  QStringLiteral("Dunav"), QString::fromUtf8("Đerdap"), QString::fromUtf8("Šumadija"),
                                  QStringLiteral("Zepter banka")};
    for (int i = 0; i < names.size(); ++i) {
        // Even i gives B0, B2, B4, B6 and odd i gives Š1, Š3, Š5, so code order differs from name
        // order.
        p.Stalni->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Banke', :s, :n)"),
                       {{QStringLiteral("s"), i % 2 ? QString::fromUtf8("Š%1").arg(i) : QStringLiteral("B%1").arg(i)},
                        {QStringLiteral("n"), names.at(i)}});
        // Codes run down from P9 to P3, so neither insertion nor code order can pass for the
        // alphabet.
        p.Stalni->exec(QStringLiteral("INSERT INTO ImenikFirme (\"Sifra\", \"Naziv\", \"Kon Drzava\") VALUES (:s, :n, 'Srbija')"),
                       {{QStringLiteral("s"), QStringLiteral("P%1").arg(9 - i)}, {QStringLiteral("n"), names.at(i)}});
    }
    p.Banke->setIndexName(QStringLiteral("Naziv"));
    p.Banke->refresh();
    EXPECT_EQ(walk(*p.Banke, QStringLiteral("Naziv")), alphabet);
    p.ImeFirme->setIndexName(QStringLiteral("Naziv"));
    p.ImeFirme->refresh();
    QStringList partners = walk(*p.ImeFirme, QStringLiteral("Naziv"));
    partners.removeIf([&](const QString& n) { return !names.contains(n); });   // the demo's own partners
    EXPECT_EQ(partners, alphabet);
    // codes keep the order of their characters: Š after every Latin letter
    p.Banke->setIndexName(QStringLiteral("Sifrarnik"));
    const QStringList codes = walk(*p.Banke, QStringLiteral("Sifra"));
    // Stops here on a wrong count, as first() and last() need a non-empty list.
    ASSERT_EQ(codes.size(), names.size());
    EXPECT_EQ(codes.first(), QStringLiteral("B0"));
    EXPECT_TRUE(codes.last().startsWith(QString::fromUtf8("Š")));
    QStringList sorted = codes;
    // UTF-8 bytes sort as code points do, without any locale: B is 0x42, Š starts with 0xC5.
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    EXPECT_EQ(codes, sorted);
}
