// The firm and business-year window over the real start-up.
#include <QDir>
#include <QFile>
#include "ledger/windows/OtvaranjeGodineF.h"
#include "platform/db/Database.h"
#include "shell/windows/FirIGodF.h"
#include "tests/univer/UniverTest.h"
#include "shell/Program.h"

// Drives the firm and business-year window over the prepared start-up, with the new-year question
// replaced by a scripted hook. A test queues replies in answers; when the window calls askNewYear,
// the hook records the proposed year and hands back the next reply, or a cancel once the queue is
// empty. What the window did is then read from its datasets and from the firm and year folders
// under root(). The hook sits in program-wide state and points into the fixture, so it must be put
// back at tear-down.
class FirmYearTest : public UniverTest {
protected:
    // The base set-up runs first, so the hook saved here is whatever stands in place once the
    // start-up is done.
    void SetUp() override
    {
        UniverTest::SetUp();
        savedAsk = shell::CurrentProgram().askNewYear;
        shell::CurrentProgram().askNewYear = [this](int proposed) -> std::optional<shell::NewYear> {
            proposals.append(proposed);
            // An empty queue plays the user who cancels. The check must come before takeFirst,
            // which may not be called on an empty list.
            if (answers.isEmpty())
                return std::nullopt;
            return answers.takeFirst();
        };
    }
    void TearDown() override
    {
        // The installed lambda holds this, so it has to be gone before the fixture is destroyed.
        shell::CurrentProgram().askNewYear = savedAsk;
        UniverTest::TearDown();
    }
    QString firmFolder(int firm) const { return core::joinPath(root(), core::firmFolderName(firm)); }
    // With the default empty suffix this names the plain year; with "NK" it names a separate
    // folder for the same year number.
    QString yearFolder(int firm, int year, const QString& suffix = {}) const
    {
        return core::joinPath(firmFolder(firm), core::yearFolderName(year, suffix));
    }
    // A chart template "<name>.kon" whose folder's chart holds one account.
    void makeChartTemplate(const QString& name, const QString& title, const QString& account)
    {
        const QString dir = core::joinPath(root(), QStringLiteral("PraznaFirma"), QStringLiteral("Konta"));
        QFile kon(core::joinPath(dir, name + QStringLiteral(".kon")));
        // A failed ASSERT leaves this helper alone: the calling test goes on, without its
        // template.
        ASSERT_TRUE(kon.open(QIODevice::WriteOnly));
        // The first line is the title the chart question shows, the second a description; a test
        // must look for the title, not for the file name.
        kon.write(title.toUtf8() + "\r\nopis\r\n");
        kon.close();
        const QString folder = core::joinPath(dir, name);
        QDir().mkpath(folder);
        db::Database d(QStringLiteral("T"), db::DatabaseKind::Godina);
        // The folder has to be set before connect, because it decides where Create makes the
        // database.
        d.setFolder(folder);
        ASSERT_TRUE(d.connect(db::OpenMode::Create));
        d.exec(QStringLiteral("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values (:k, 'Iz sablona', 'analiticki')"),
               {{QStringLiteral("k"), account}});
    }
    // Opens the year's database on a connection of its own and reads one number, so a test sees
    // what is stored on disk and not what a window holds.
    static int count(const QString& folder, const QString& sql)
    {
        db::Database d(QStringLiteral("C"), db::DatabaseKind::Godina);
        d.setFolder(folder);
        // A failed open gives -1, which cannot be mistaken for the 0 of an empty table.
        if (!d.connect())
            return -1;
        return int(d.scalar(sql).toLongLong());
    }
    std::function<std::optional<shell::NewYear>(int)> savedAsk;
    // Used up from the front, one per question; assigning a new list drops what was left.
    QList<shell::NewYear> answers;
    QList<int> proposals;
};

TEST_F(FirmYearTest, ANewFirmIsMadeFromTheTemplatesAndGoesOnToItsFirstYear)
{
    TFirIGodF w;
    db::Dataset& firms = *w.FirmaS->dataset();
    // The start-up already brings firms, so the check is on the growth by one and not on a fixed
    // count.
    const int before = firms.recordCount();
    // Queued before the accept, because accepting the firm leads straight to the question for its
    // first year.
    answers = {{2025, QString()}};
    ask().pick(0);   // "Prazan kontni plan"
    w.NovaFirmaClick();
    firms.fieldByName(QStringLiteral("Naziv firme")).setValue(QStringLiteral("Dom zdravlja"));
    w.PrihvatiClick();
    EXPECT_EQ(firms.recordCount(), before + 1);
    // The accept leaves the dataset on the new firm, whose number gives the name of its folder.
    const int broj = int(firms.fieldByName(QStringLiteral("Broj")).asInteger());
    // A firm without years has no highest year to count from, so the current calendar year is
    // proposed. The reply of 2025 does not depend on it.
    EXPECT_EQ(proposals, QList<int>{QDate::currentDate().year()});
    EXPECT_TRUE(QFileInfo(core::joinPath(firmFolder(broj), db::Database::fileName())).isFile());
    EXPECT_TRUE(QFileInfo(core::joinPath(yearFolder(broj, 2025), db::Database::fileName())).isFile());
    EXPECT_EQ(w.GodinaS->dataset()->recordCount(), 1);
    // No previous year and no chart template: the empty chart alone.
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("Prazan kontni plan")));
    EXPECT_FALSE(ask().asked().last().text.contains(QStringLiteral("prethodne")));
    // The next year is proposed as the highest + 1; cancelling makes nothing.
    w.NovaGodinaClick();
    // The single queued answer is spent by now: the hook records 2025 + 1 = 2026 and cancels, so
    // the year count below stays at 1.
    EXPECT_EQ(proposals.last(), 2026);
    EXPECT_EQ(w.GodinaS->dataset()->recordCount(), 1);
}

TEST_F(FirmYearTest, AFirmWithoutItsTemplateIsUndone)
{
    // Renaming the template folder makes the copy fail after the firm's row has been entered,
    // which is the case that needs undoing.
    ASSERT_TRUE(QDir(root()).rename(QStringLiteral("PraznaFirma"), QStringLiteral("Sklonjeno")));
    TFirIGodF w;
    db::Dataset& firms = *w.FirmaS->dataset();
    const int before = firms.recordCount();
    ask().button(1);
    w.NovaFirmaClick();
    firms.fieldByName(QStringLiteral("Naziv firme")).setValue(QStringLiteral("Skola"));
    w.PrihvatiClick();
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2005)"));
    // Both halves are undone: the row is gone from the list and no folder of firm 2 is left. The
    // year question is never reached.
    EXPECT_EQ(firms.recordCount(), before);
    EXPECT_FALSE(QFileInfo(firmFolder(2)).exists());
    EXPECT_TRUE(proposals.isEmpty());
}

TEST_F(FirmYearTest, ANewChartYearHoldsTheBaseYearEmptyJournalAndTheChosenChart)
{
    // The template holds account 121 and the base year account 100, so the account found later
    // tells which chart was copied.
    makeChartTemplate(QStringLiteral("budzet"), QStringLiteral("Kontni plan za budzetske korisnike"), QStringLiteral("121"));
    // The base year 2024 has a posted line.
    data().Godina->exec(QStringLiteral("insert into finstavke (\"Sifra konta\", \"Dug\") values ('100', 1)"));
    data().Godina->exec(QStringLiteral("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values ('100', 'Stari', 'analiticki')"));
    TFirIGodF w;
    ASSERT_TRUE(w.FirmaS->dataset()->locate(QStringLiteral("Broj"), 1));
    // The base year's own number is allowed here because the suffix makes it another year.
    answers = {{2024, QStringLiteral("NK")}};
    // The callback checks the question while it is being asked and returns the reply. No year
    // before 2024 exists, so a previous year's chart must not be offered.
    ask().then([](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_TRUE(a.text.contains(QStringLiteral("Kontni plan za budzetske korisnike")));
        EXPECT_FALSE(a.text.contains(QStringLiteral("prethodne godine")));
        return QStringLiteral("1");
    });
    w.NovaGodinaClick();
    const QString nk = yearFolder(1, 2024, QStringLiteral("NK"));
    ASSERT_TRUE(QFileInfo(nk).isDir());
    EXPECT_EQ(count(nk, QStringLiteral("select count(*) from finstavke")), 0);
    // Exactly one account shows that the template replaced the base year's chart instead of being
    // added to it.
    EXPECT_EQ(count(nk, QStringLiteral("select count(*) from Konta")), 1);
    EXPECT_EQ(count(nk, QStringLiteral("select count(*) from Konta where \"Konto\" = '121'")), 1);
    // The next year offers the previous year's chart, the NK one first.
    answers = {{2025, QString()}};
    ask().then([](const ui::ScriptedInteraction::Asked& a) {
        EXPECT_TRUE(a.text.contains(QStringLiteral("Kontni plan iz prethodne godine")));
        return QStringLiteral("1");
    });
    w.NovaGodinaClick();
    // Account 121 can come from 2024NK but not from plain 2024, which holds 100; that proves the
    // NK chart stood first.
    EXPECT_EQ(count(yearFolder(1, 2025), QStringLiteral("select count(*) from Konta where \"Konto\" = '121'")), 1);
}

TEST_F(FirmYearTest, TheActiveYearAndFirmAreNotDeletedOthersGoWithTheirFolders)
{
    TFirIGodF w;
    ASSERT_TRUE(w.FirmaS->dataset()->locate(QStringLiteral("Broj"), 1));
    // One reply dismisses the error message. The folder is checked as well, since a refusal that
    // came after the removal would still show the right title.
    ask().button(1);
    w.ObrisiGodinuClick();
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2003)"));
    EXPECT_TRUE(QFileInfo(yearFolder(1, kYear)).isDir());
    ask().button(1);
    w.ObrisiFirmuClick();
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2004)"));
    // Another year: asked, then its folder and row go.
    answers = {{2030, QString()}};
    ask().pick(0);
    w.NovaGodinaClick();
    ASSERT_TRUE(QFileInfo(yearFolder(1, 2030)).isDir());
    ASSERT_TRUE(w.GodinaS->dataset()->locate(QStringLiteral("Godina"), 2030));
    // Reply 6 confirms the question, unlike the 1 used above to dismiss a message.
    ask().button(6);
    w.ObrisiGodinuClick();
    EXPECT_FALSE(QFileInfo(yearFolder(1, 2030)).exists());
    EXPECT_FALSE(w.GodinaS->dataset()->locate(QStringLiteral("Godina"), 2030));
}

TEST_F(FirmYearTest, AFailedSwitchKeepsThePreviousFirmAndYearActive)
{
    TFirIGodF w;
    shell::CurrentProgram().startupFinished = true;
    ASSERT_TRUE(w.FirmaS->dataset()->locate(QStringLiteral("Broj"), 1));
    answers = {{2031, QString()}};
    ask().pick(0);
    w.NovaGodinaClick();
    ASSERT_TRUE(w.GodinaS->dataset()->locate(QStringLiteral("Godina"), 2031));
    // Its folder vanishes before the switch.
    ASSERT_TRUE(QDir(yearFolder(1, 2031)).removeRecursively());
    ask().button(6);
    w.PromenaClick();
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1004)"));
    // The active year is kept in several places: the stored option, the open database with its
    // folder, and the datasets on it. A failed switch must leave them agreeing on kYear.
    EXPECT_EQ(data().Option(QStringLiteral("Tren akt god")).toInt(), kYear);
    EXPECT_TRUE(data().Godina->isConnected());
    EXPECT_EQ(QFileInfo(data().Godina->folder()).fileName(), core::yearFolderName(kYear));
    EXPECT_TRUE(ds(QStringLiteral("Konta")).active());
}

TEST_F(FirmYearTest, PathsTooLongForTheFileSystemAreRefused)
{
    EXPECT_FALSE(shell::PathTooLong(QStringLiteral("/data/Firma1/godina2024")));
    // A single name of 256 characters, one more than the 255 that common file systems take.
    EXPECT_TRUE(shell::PathTooLong(QStringLiteral("/data/") + QString(256, QLatin1Char('a'))));
    // Here each name is just 8 characters long, but 500 times 9 characters gives 4500, so the
    // total length is what gets refused.
    EXPECT_TRUE(shell::PathTooLong(QStringLiteral("/d") + QStringLiteral("/abcdefgh").repeated(500)));
}

TEST_F(FirmYearTest, TheYearDialogTakesFourDigitsAndASuffixOfNKOnly)
{
    // The dialog itself is under test, so the recording hook is taken out.
    shell::CurrentProgram().askNewYear = savedAsk;
    std::optional<shell::NewYear> got;
    // Three replies for the three refusals below; the fourth click is accepted without a message.
    ask().button(1).button(1).button(1);
    ASSERT_TRUE(ui::testing::runModal([&] { got = ledger::AskNewYear(2025); },
                                      [&](QWidget* m) {
                                          auto* d = qobject_cast<TOtvaranjeGodineF*>(m);
                                          ASSERT_NE(d, nullptr);
                                          EXPECT_EQ(d->Edit2->text(), QStringLiteral("2025"));
                                          d->Edit3->setText(QStringLiteral("XY"));
                                          d->BitBtn1->click();
                                          EXPECT_TRUE(d->isVisible());
                                          d->Edit3->clear();
                                          // With the suffix emptied, year and suffix together
                                          // equal an existing year. The same number passes below
                                          // once "NK" is added.
                                          d->Edit2->setText(QString::number(kYear));   // the firm has it
                                          d->BitBtn1->click();
                                          EXPECT_TRUE(d->isVisible());
                                          d->Edit3->setText(QStringLiteral("nk"));   // case-sensitive
                                          d->BitBtn1->click();
                                          EXPECT_TRUE(d->isVisible());
                                          d->Edit3->setText(QStringLiteral("NK"));
                                          d->BitBtn1->click();
                                      }));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->year, kYear);
    EXPECT_EQ(got->suffix, QStringLiteral("NK"));
    // The messages stand in the order of the clicks: 0 for "XY", 1 for the existing year, 2 for
    // "nk", which repeats the suffix message.
    EXPECT_EQ(ask().asked().at(0).text,
              QStringLiteral("U polju broj [sufiks godine] mogu biti unete samo dve vrednosti [NK ili <prazno>]"));
    EXPECT_EQ(ask().asked().at(1).text, QStringLiteral("Poslovna godina, koju zelite da otvorite, vec postoji!"));
    EXPECT_EQ(ask().asked().at(2).text, ask().asked().at(0).text);
}

// The firm's classification buttons pick from the lists the code lists declare
// for the firm's columns (the shell names none of them).
TEST_F(FirmYearTest, TheClassificationButtonsPickFromTheDeclaredLists)
{
    TFirIGodF w;
    const auto saved = shell::CurrentProgram().pickCode;
    QStringList asked;
    // The hook refers to the local list, so the saved one must be back before this test returns.
    shell::CurrentProgram().pickCode = [&asked](const QString& caption, const QString& page, const QString& dataset,
                               const QString& mode) -> std::optional<QString> {
        asked << caption + QLatin1Char('|') + page + QLatin1Char('|') + dataset + QLatin1Char('|') + mode;
        // Answering as a cancelled picker ends the command there; the test looks at what was
        // requested, not at what would be written.
        return std::nullopt;
    };
    w.PickOrgClass();
    w.PickFunctionalClass();
    shell::CurrentProgram().pickCode = saved;
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Organizacione klasifikacije|2|TdmDorvDataModule.OrgKlas|sifra"),
                                  QStringLiteral("Funkcionalne klasifikacije|2|TdmDorvDataModule.FunkcKlas|sifra")}));
}
