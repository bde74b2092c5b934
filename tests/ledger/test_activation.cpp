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

// The journal's entries are read when a window shows them, not by the
// activation before the sign-in; a journal window open over a switch of year
// shows the new year's entries, and once it is closed a switch reads none.
class JournalOpening : public LedgerProgramTest {};

TEST_F(JournalOpening, OpensWithTheWindowsThatShowItAndFollowsASwitchWhileOneIsOpen)
{
    TPodaciF& podaci = p();
    db::Dataset& headers = *ledger::FinDM()->FinDokum;
    db::Dataset& lines = *ledger::FinDM()->FinStavke;
    // nor the lists of the report pages that read the journal or the whole chart
    for (const char* name : {"FinDokum", "FinStavke", "IzvKarGlKnji", "KarAna", "UpKon1"})
        EXPECT_FALSE(podaci.DataSet(QString::fromLatin1(name))->active()) << name;
    godina().exec(QStringLiteral("INSERT INTO finglava (\"Record\", \"Datum\", \"Broj knjizenja\", \"Broj\") "
                                 "VALUES (1, '2024-02-01', 1, 1)"));
    godina().exec(QStringLiteral("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Dug\") VALUES (1, '121111', 300)"));

    ASSERT_TRUE(run("Glavnaknjiga1"));
    ASSERT_TRUE(headers.active() && lines.active());
    EXPECT_EQ(headers.recordCount(), 1);
    EXPECT_EQ(lines.recordCount(), 1);

    makeYear(1, 2025);
    ASSERT_TRUE(podaci.ActivateFirmYear(1, 2025, QString()));
    ASSERT_TRUE(headers.active() && lines.active());
    EXPECT_EQ(headers.recordCount(), 0);

    main->mdiArea()->closeAllSubWindows();
    ui::testing::processEvents();
    ASSERT_TRUE(podaci.ActivateFirmYear(1, kYear, QString()));
    EXPECT_FALSE(headers.active());
    EXPECT_FALSE(lines.active());

    // The posting orders of the menu list the entries without a journal window.
    ASSERT_TRUE(run("Saldakupacadobavljaca1"));
    ASSERT_TRUE(headers.active());
    EXPECT_EQ(headers.recordCount(), 1);
}
