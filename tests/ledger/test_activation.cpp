// What the ledger declares to the activation of a firm and year: the year
// lock follows the closing draft, the posting schemes follow the kind of firm.
#include <gtest/gtest.h>
#include <optional>
#include "ledger/VoucherDrafts.h"
#include "tests/ledger/LedgerTest.h"
#include "shell/Program.h"

class LedgerActivation : public LedgerTest {};

TEST_F(LedgerActivation, YearClosedFollowsTheClosingDraft)
{
    TPodaciF& p = activated();
    EXPECT_FALSE(p.YearClosed());
    p.Godina->exec(QStringLiteral("INSERT INTO temglava (\"Broj\", \"Vrsta\") VALUES (1, :v)"),
                   {{QStringLiteral("v"), ledger::kClosing5689}});
    makeYear(1, 2025);
    std::optional<bool> told;
    p.onYearClosed = [&](bool closed) { told = closed; };
    ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    EXPECT_TRUE(p.YearClosed());
    EXPECT_EQ(told, std::optional<bool>(true));
    ASSERT_TRUE(p.ActivateFirmYear(1, 2025, QString()));
    EXPECT_FALSE(p.YearClosed());
    // A failed activation keeps the flag.
    shell::CurrentProgram().yearClosed = true;
    EXPECT_FALSE(p.ActivateFirmYear(1, 2030, QString()));
    EXPECT_TRUE(p.YearClosed());
}

TEST_F(LedgerActivation, PostingSchemesFollowTheKindOfFirm)
{
    TPodaciF& p = activated();
    p.Stalni->exec(QStringLiteral("DELETE FROM knjizenja"));
    p.Stalni->exec(QStringLiteral("INSERT INTO knjizenja (\"Vrsta\") VALUES ('budzet'), ('privreda'), ('privreda')"));
    db::Table knj(p.Stalni, QStringLiteral("knjizenja"));
    p.RegisterDataset(QStringLiteral("knj"), &knj);
    struct Case { const char* kind; int rows; const char* shown; };
    for (const Case& c : {Case{"Druga pravna lica", 2, "privreda"}, Case{"Budzetska organizacija", 1, "budzet"}}) {
        p.Stalni->exec(QStringLiteral("UPDATE Firme SET \"Vrsta firme\" = :k"), {{QStringLiteral("k"), QString::fromLatin1(c.kind)}});
        p.AktFirma->refresh();
        ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
        EXPECT_EQ(knj.recordCount(), c.rows) << c.kind;
        knj.first();
        EXPECT_EQ(knj.fieldByName(QStringLiteral("Vrsta")).asString(), QString::fromLatin1(c.shown));
    }
    p.RegisterDataset(QStringLiteral("knj"), dm->knj);
}
