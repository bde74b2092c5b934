// The demo data root as scripts/run lays it out: the program starts on it, its
// reports show figures at once, a first voucher can be booked, and a new firm's
// chart chooser offers the demo chart.
#include <QDate>
#include <QDir>
#include <QAction>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include "app/Subsystems.h"
#include "ledger/windows/BalancePage.h"
#include "ledger/DemoData.h"
#include "ledger/windows/FinanF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/testing/WindowTest.h"
#include "shell/Program.h"
#include "shell/windows/FirIGodF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/windows/Startup.h"

namespace {

class Demo : public ui::testing::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        QProcess tool;
        tool.start(QStringLiteral(RULENDO_MAKE_DATA_ROOT),
                   {QStringLiteral("--program"), program(), QStringLiteral("--demo"), root()});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        core::setProgramFolder(program());
        startup = std::make_unique<shell::Startup>(app::Subsystems());
        startup->signIn = [] { return true; };
        ASSERT_TRUE(startup->Run());
        main = startup->MainWindow();
        main->resize(1200, 900);
        main->show();
        main->SwitchModule(nullptr, QStringLiteral("Finans"));
        ask().clear();
    }
    void TearDown() override
    {
        if (main)
            main->mdiArea()->closeAllSubWindows();
        ui::testing::processEvents();
        startup.reset();
        shell::SetCurrentUser({});
        WindowTest::TearDown();
        core::setProgramFolder(QString());
    }
    QString program() const { return m_dir.filePath(QStringLiteral("Rulendo3")); }
    QString root() const { return m_dir.filePath(QStringLiteral("demo-data")); }
    db::Database& godina() { return *startup->Podaci()->Godina; }
    QWidget* run(const char* item)
    {
        auto* a = qobject_cast<QAction*>(main->OwnComponent(QString::fromLatin1(item)));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        ui::testing::processEvents();
        return main->ActiveChild();
    }
    // The trial balance on 31 December: the lines of its preview.
    QStringList trialBalance()
    {
        auto* w = qobject_cast<ledger::TIzvestaji1F*>(run("BrutobilansDrelk1"));
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        ledger::Page10(*w)->DateTimePicker10->setValue(QDate(year(), 12, 31));
        ask().clear();
        EXPECT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn11")));
        w->parentWidget()->close();
        ui::testing::processEvents();
        if (ask().asked().isEmpty() || ask().asked().back().kind != ui::AskKind::Preview)
            return {};
        return ask().asked().back().text.split(u'\n');
    }
    static QString starting(const QStringList& lines, const QString& start)
    {
        for (const QString& l : lines)
            if (l.startsWith(start))
                return l;
        return {};
    }
    static int year() { return QDate::currentDate().year(); }
    std::unique_ptr<shell::Startup> startup;
    TGlavnaF* main = nullptr;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(Demo, TheReportsShowTheMonthAndAFirstVoucherIsBooked)
{
    // The month of vouchers balances, and the trial balance shows it at once.
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT money_sum(\"Dug\") - money_sum(\"Potrazivanje\") FROM finstavke")).toDouble(), 0.0);
    QStringList lines = trialBalance();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(starting(lines, "121111"),
              QString::fromUtf8("121111 Tekući račun (podračun) | 0,00 | 0,00 | 522.000,00 | 341.100,20 | 522.000,00 | "
                                "341.100,20 | 180.899,80"))
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 0,00 | 1.439.055,40 | 1.439.055,40 | "
                                                         "1.439.055,40 | 1.439.055,40 | 0,00"));
    const QString before = starting(lines, "Ukupno:");
    ask().clear();

    // A first voucher keyed in the journal: a header, then an expense on source 01 and its payment.
    auto* w = qobject_cast<TFinanF*>(run("Glavnaknjiga1"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn1")));
    db::Dataset& h = *w->GoreS->dataset();
    h[QStringLiteral("Datum")].setValue(QDate(year(), 2, 3));
    h[QStringLiteral("Sifra dokumenta")].setValue(QStringLiteral("002"));
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn7")));
    ASSERT_FALSE(h.isEditing());
    struct L { const char* konto; const char* dug; const char* pot; bool source; };
    for (const L& l : {L{"426111", "1.250,00", "", true}, L{"121111", "", "1.250,00", false}}) {
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn11")));
        db::Dataset& s = *w->DoleS->dataset();
        s[QStringLiteral("Sifra konta")].setValue(QString::fromLatin1(l.konto));
        if (*l.dug)
            s[QStringLiteral("Dug")].setAsString(QString::fromLatin1(l.dug));
        if (*l.pot)
            s[QStringLiteral("Potrazivanje")].setAsString(QString::fromLatin1(l.pot));
        if (l.source) {
            s[QStringLiteral("Sifra_izvora_finan")].setValue(QStringLiteral("01"));
            s[QStringLiteral("Sifra_podizvora_finan")].setValue(QStringLiteral("01"));
        }
        ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn13")));
        EXPECT_TRUE(ask().asked().isEmpty()) << ask().asked().first().title.toStdString() << ": "
                                             << ask().asked().first().text.toStdString();
        ASSERT_FALSE(s.isEditing()) << l.konto;
    }
    ASSERT_TRUE(ui::testing::click(w, QStringLiteral("BitBtn15")));
    if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT"))   // for a look at the demo journal
        main->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT"));
    w->parentWidget()->close();
    ui::testing::processEvents();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM finglava")).toInt(), 11);

    lines = trialBalance();
    EXPECT_EQ(starting(lines, "426111"), QStringLiteral("426111 Kancelarijski materijal | 0,00 | 0,00 | 11.124,80 | "
                                                        "0,00 | 11.124,80 | 0,00 | 11.124,80"));
    EXPECT_EQ(starting(lines, "Ukupno:"), QStringLiteral("Ukupno: | 0,00 | 0,00 | 1.440.305,40 | 1.440.305,40 | "
                                                         "1.440.305,40 | 1.440.305,40 | 0,00"));
    EXPECT_NE(starting(lines, "Ukupno:"), before);
}

TEST_F(Demo, ANewFirmIsOfferedTheDemoChartAndGetsIt)
{
    const auto savedAsk = shell::CurrentProgram().askNewYear;
    shell::CurrentProgram().askNewYear = [](int) -> std::optional<shell::NewYear> { return shell::NewYear{year(), QString()}; };
    TFirIGodF w;
    db::Dataset& firms = *w.FirmaS->dataset();
    ask().then([](const ui::ScriptedInteraction::Asked& q) {
        EXPECT_TRUE(q.text.contains(QStringLiteral("Prazan kontni plan"))) << q.text.toStdString();
        EXPECT_TRUE(q.text.contains(ledger::DemoChartName())) << q.text.toStdString();
        return QStringLiteral("1");   // the demo chart, after the empty one
    });
    w.NovaFirmaClick();
    firms.fieldByName(QStringLiteral("Naziv firme")).setValue(QStringLiteral("Dom zdravlja"));
    w.PrihvatiClick();
    shell::CurrentProgram().askNewYear = savedAsk;
    const int broj = int(firms.fieldByName(QStringLiteral("Broj")).asInteger());
    ASSERT_GT(broj, 1);
    db::Database d(QStringLiteral("Nova"), db::DatabaseKind::Godina);
    d.setFolder(core::joinPath(root(), core::firmFolderName(broj), core::yearFolderName(year())));
    ASSERT_TRUE(d.connect());
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT \"Tip konta\" FROM Konta WHERE \"Konto\" = '321111'")).toString(),
              QStringLiteral("analiticki"));
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM Konta WHERE \"Konto\" = '32111'")).toInt(), 1);
    EXPECT_EQ(d.scalar(QStringLiteral("SELECT COUNT(*) FROM finstavke")).toInt(), 0);
}
