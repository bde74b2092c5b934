// The ledger's rules run in a program that has no widgets: a voucher draft
// generated the way other subsystems generate theirs is stored and posted into
// the journal over a fresh data root, under a QCoreApplication.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include "ledger/FinDM.h"
#include "ledger/LedgerTables.h"
#include "ledger/VoucherDrafts.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Workbook.h"
#include "shell/DataRoot.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Subsystem.h"

namespace {

// The shared libraries the process has mapped.
QString mappedLibraries()
{
    // Linux lists the files mapped into the process here. Where the list cannot be read the result
    // is empty, so a caller must first find a library that is surely there before it trusts that
    // another is absent.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

// A ledger over a fresh data root without any window. The tables are declared before the root is
// made, then come the demo firm, the program folder, the central module, the ledger modules over
// it, and last the opening of the data.
class RulesAlone : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        shell::DeclareTables({});
        ledger::RegisterLedgerTables();
        ledger::RegisterVoucherDraftTables();
        const QString program = m_dir.filePath(QStringLiteral("prog")), root = m_dir.filePath(QStringLiteral("data"));
        core::setProgramFolder(program);
        QString error;
        ASSERT_TRUE(shell::MakeDataRoot(root, &error)) << error.toStdString();
        ASSERT_EQ(shell::MakeDemoFirm(root, 2024, &error), 1) << error.toStdString();
        ASSERT_TRUE(shell::MakeProgramFolder(program, root, 1, 2024, {}, &error)) << error.toStdString();
        m_podaci = std::make_unique<TPodaciF>();
        // The shell's module does not know the ledger's datasets by itself; they are declared here
        // before the modules are made and the year is activated.
        m_podaci->DeclareDatasets({{QStringLiteral("Konta"), 20},
                                   {QStringLiteral("TemG"), 30},
                                   {QStringLiteral("TemS"), 40},
                                   {QStringLiteral("FinDokum"), 1210},
                                   {QStringLiteral("FinStavke"), 1220}});
        // Both ledger modules work over the central one, so it must exist before them and outlive
        // them.
        m_fin = std::make_unique<ledger::TFinDM>(*m_podaci);
        m_tem = std::make_unique<ledger::TTemDM>(*m_podaci);
        ASSERT_TRUE(m_podaci->OpenRootTables());
        ASSERT_TRUE(m_podaci->ActivatePermanentData());
        ASSERT_TRUE(m_podaci->ActivateFirmYear(1, 2024, QString()));
        // The chart needs the synthetic accounts above the two analytic ones; the draft's lines
        // use only the analytic accounts 411111 and 611111.
        for (const char* k : {"4", "41", "411", "6", "61", "611"})
            account(k, "sinteticki");
        account("411111", "analiticki");
        account("611111", "analiticki");
    }
    // Runs in the reverse order of the making: the ledger modules were made over the central one
    // and go first. The program folder is a setting of the whole process, so it is cleared for the
    // next case.
    void TearDown() override
    {
        m_tem.reset();
        m_fin.reset();
        m_podaci.reset();
        core::setProgramFolder(QString());
    }
    // The number serves as the name too: :k is bound once and used for both columns.
    void account(const char* konto, const char* tip)
    {
        godina().exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\") VALUES (:k, :k, :t)"),
                      {{QStringLiteral("k"), QString::fromLatin1(konto)}, {QStringLiteral("t"), QString::fromLatin1(tip)}});
    }
    db::Database& godina() { return *m_podaci->Godina; }

    shell::Program m_program;   // before everything the case makes
    // Declared ahead of the modules, so it is destroyed after them and the folder is removed when
    // their databases are closed.
    QTemporaryDir m_dir;
    std::unique_ptr<TPodaciF> m_podaci;
    std::unique_ptr<ledger::TFinDM> m_fin;
    std::unique_ptr<ledger::TTemDM> m_tem;
};

} // namespace

TEST(RulesAloneProgram, RunsWithoutQtWidgetsOrAGuiApplication)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    // The cast gives null for a plain QCoreApplication and a pointer for a QGuiApplication or a
    // class derived from it.
    EXPECT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    const QString libs = mappedLibraries();
    // Without this the two checks below would also pass on an empty list.
    ASSERT_TRUE(libs.contains(QLatin1String("libQt6Core"))) << "no /proc/self/maps to read";
    EXPECT_FALSE(libs.contains(QLatin1String("libQt6Widgets")));
    EXPECT_FALSE(libs.contains(QLatin1String("libQt6PrintSupport")));
    // with no service installed a question has nobody to answer it
    EXPECT_THROW(ui::interaction().question(QStringLiteral("Nastaviti?")), ui::NoUserToAsk);
}

// libzip (and libcrypto, which it links) is loaded with the first workbook
// read or written, not at start: no other case here touches a workbook.
TEST(RulesAloneProgram, LoadsTheZipLibraryWithItsFirstWorkbook)
{
    EXPECT_FALSE(mappedLibraries().contains(QLatin1String("libzip.so")));
    EXPECT_FALSE(mappedLibraries().contains(QLatin1String("libcrypto.so")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.xlsx"));
    {
        // The block ends before the checks, so the library is seen to stay mapped after the
        // workbook is gone.
        workbook::Workbook book;
        book.sheet(1).setText(1, 1, QStringLiteral("Šifra"));
        book.save(path);
    }
    EXPECT_TRUE(mappedLibraries().contains(QLatin1String("libzip.so")));
    EXPECT_EQ(workbook::Workbook::open(path).sheet(1).displayText(1, 1), QStringLiteral("Šifra"));
}

// Follows one draft through its life: stored with two balanced lines, found free to post, posted
// as a journal entry, and then refused.
TEST_F(RulesAlone, AGeneratedVoucherDraftIsStoredAndPostedIntoTheJournal)
{
    ledger::DraftLine debit, credit;
    debit.konto = QStringLiteral("411111");
    // Four decimals, the full precision of Currency, so a rounding to two on the way would show in
    // the totals.
    debit.dug = core::Currency::fromDouble(1234.5678);
    credit.konto = QStringLiteral("611111");
    credit.pot = core::Currency::fromDouble(1234.5678);
    const qint64 draft = ledger::StoreDraft(*m_podaci, QStringLiteral("Obracun zarada"), QStringLiteral("Plate 01/2024"),
                                            QStringLiteral("001"), QDate(2024, 1, 31), {debit, credit});
    ASSERT_GT(draft, 0);
    // PostCurrentDraft is given no draft number: it posts the one TemG stands on, so the dataset
    // has to be placed first.
    ASSERT_TRUE(m_tem->TemG->locate(QStringLiteral("Record"), draft));
    // An empty text means that nothing stands against posting; otherwise the text is the reason.
    EXPECT_EQ(m_tem->DraftPostingRefusal(draft), QString());

    const qint64 entry = m_tem->PostCurrentDraft(QDate(2024, 1, 31));
    ASSERT_GT(entry, 0);
    const db::Params e{{QStringLiteral("e"), entry}};
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke WHERE \"RecGla\" = :e"), e).toInt(), 2);
    // The totals are kept in ten-thousandths: 1234.5678 x 10000 = 12345678. SQLite writes a real
    // number as text with its .0, hence the form of the expected value.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT coalesce(\"SumDug4\", 0) || '/' || coalesce(\"SumPot4\", 0) "
                                             "FROM finglava WHERE \"Record\" = :e"), e).toString(),
              QStringLiteral("12345678.0/12345678.0"));
    EXPECT_TRUE(ledger::EntryTotalsMatchLines(godina(), entry));
    // posted once: the draft names its entry and refuses a second posting
    EXPECT_NE(m_tem->DraftPostingRefusal(draft), QString());
}

int main(int argc, char** argv)
{
    // A main of its own, because the application object has to be a plain QCoreApplication and has
    // to live until the last case has run.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
