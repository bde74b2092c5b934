// F1 in every window of the menus opens the program's own topic for it, in the
// help window of the program.
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>
#include "platform/ui/HelpWindow.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/windows/Help.h"
#include "shell/Program.h"
#include "tests/catalogue/Catalogue.h"

namespace {
QString simplified(const QString& s) { return QString(s).replace(QChar(0xA0), QLatin1Char(' ')).simplified(); }

const QString kSources = QStringLiteral(RULENDO_TEST_FIXTURES "/../..");

// The shipped topics: the shell's and those of each subsystem with a help
// folder, from its folder's Pomoc (source file and name).
QList<QFileInfo> shippedPages(const QString& folder)
{
    return QDir(core::joinPath(kSources, folder, QStringLiteral("Pomoc")))
        .entryInfoList({QStringLiteral("*.html")}, QDir::Files);
}

// The program folder's Pomoc as scripts/run lays it out: the shell's topics in
// it, each subsystem's in Pomoc/<helpFolder()>.
void layOutHelp()
{
    const QString pomoc = core::joinPath(core::programFolder(), QStringLiteral("Pomoc"));
    QDir().mkpath(pomoc);
    for (const QFileInfo& f : shippedPages(QStringLiteral("shell")))
        QFile::copy(f.filePath(), core::joinPath(pomoc, f.fileName()));
    for (const shell::Subsystem* s : app::Subsystems()) {
        if (s->helpFolder().isEmpty())
            continue;
        QDir().mkpath(core::joinPath(pomoc, s->helpFolder()));
        for (const QFileInfo& f : shippedPages(s->helpFolder()))
            QFile::copy(f.filePath(), core::joinPath(pomoc, s->helpFolder(), f.fileName()));
    }
}
} // namespace

TEST_F(CatalogueTest, F1InEveryWindowShowsATopicWithItsTitle)
{
    layOutHelp();
    forEachWindow([&](QAction*, QWidget* w) {
        const QString title = w->windowTitle();
        if (ui::HelpWindow* h = ui::HelpWindow::current()) {
            h->hide();
            activateMain();
        }
        press(w, Qt::Key_F1);
        ui::HelpWindow* h = ui::HelpWindow::current();
        ASSERT_NE(h, nullptr) << title.toStdString() << ": F1 showed nothing";
        EXPECT_TRUE(h->isVisible()) << title.toStdString();
        EXPECT_TRUE(simplified(h->topicText()).contains(simplified(title)))
            << title.toStdString() << ": the topic shown is " << h->topicPath().toStdString();
        if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT") && title == QLatin1String("Glavna knjiga")) {
            h->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT"));
            main().grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT") + QStringLiteral(".main.png"));
        }
        if (const int context = shell::HelpContext(w); context > 0) {
            EXPECT_EQ(QFileInfo(h->topicPath()).fileName(), QString::number(context) + QStringLiteral(".html"))
                << title.toStdString();
        }
    });
    EXPECT_GT(windowsSeen(), 50);
}

// The topics the side panel and the commands give the main window: every
// button's (a chooser asked first answered with its first entry), every
// command's and every submenu's that sets one has its page.
TEST_F(CatalogueTest, EveryTopicOfAButtonOrCommandHasItsPage)
{
    layOutHelp();
    const auto check = [this](const QString& what) {
        const int context = shell::HelpContext(&main());
        if (context > 0) {
            EXPECT_FALSE(shell::HelpTopicPath(context).isEmpty()) << what.toStdString() << ": topic " << context;
        }
        return context;
    };
    QSet<int> seen;
    closeModals(false);
    for (const shell::Subsystem* s : app::Subsystems())
        for (const shell::ModuleButton& b : s->moduleButtons()) {
            shell::SetHelpContext(&main(), 0);
            ui::testing::runModal([&] { main().ModuleButton(b.name)->click(); },
                                  [](QWidget* m) { ui::testing::click(m, QStringLiteral("BitBtn1")); });
            seen << check(b.name);
        }
    closeModals(true);
    main().BitBtn1->click();   // the shell's own "Servis programa"
    seen << check(QStringLiteral("BitBtn1"));
    for (const ComponentInfo& c : main().Components()) {
        auto* a = ui::findComponent<QAction>(&main(), c.name);
        if (!a || !a->isEnabled())
            continue;
        shell::SetHelpContext(&main(), 0);
        if (a->menu())
            emit a->menu()->aboutToShow();
        else
            trigger(a);
        seen << check(c.name);
        closeAll();
    }
    for (int context : {1, 8, 9, 12, 111})
        EXPECT_TRUE(seen.contains(context)) << context;
}

// Every shipped page is a short page with a title, found by its name where
// the program lays it out, and supplied by one subsystem only.
// A program folder of its own for the cases without the whole program.
class HelpTopics : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        core::setProgramFolder(m_dir.path());
    }
    void TearDown() override { core::setProgramFolder(QString()); }
    shell::Program program;
private:
    QTemporaryDir m_dir;
};

TEST_F(HelpTopics, EveryShippedPageIsAShortPageWithATitleFoundWhereItShips)
{
    QHash<QString, QString> supplier;
    int pages = 0;
    QStringList folders{QStringLiteral("shell")};
    for (const shell::Subsystem* s : app::Subsystems())
        if (!s->helpFolder().isEmpty()) {
            folders << s->helpFolder();
            program.helpFolders << s->helpFolder();
        }
    layOutHelp();
    for (const QString& folder : folders)
        for (const QFileInfo& f : shippedPages(folder)) {
            ++pages;
            EXPECT_FALSE(supplier.contains(f.fileName()))
                << f.fileName().toStdString() << " in " << folder.toStdString() << " and "
                << supplier.value(f.fileName()).toStdString();
            supplier.insert(f.fileName(), folder);
            EXPECT_LT(f.size(), 16 * 1024) << f.fileName().toStdString();
            QFile file(f.filePath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << f.fileName().toStdString();
            for (const char* part : {"Čemu služi", "Tasteri i komande", "F1"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << f.fileName().toStdString() << ": " << part;
            const QString found = shell::HelpPage(f.fileName());
            EXPECT_EQ(QFileInfo(found).dir().dirName(),
                      folder == QLatin1String("shell") ? QStringLiteral("Pomoc") : folder)
                << f.fileName().toStdString();
        }
    EXPECT_GT(pages, 130);
    EXPECT_FALSE(shell::HelpTopicPath(54).isEmpty());   // the payroll's
    EXPECT_FALSE(shell::HelpTopicPath(14).isEmpty());   // the shell's
    EXPECT_TRUE(shell::HelpTopicPath(999).isEmpty());
    EXPECT_EQ(shell::HelpTopicName(QStringLiteral("Unos  ostalih podataka za M4 obrazac")),
              QStringLiteral("unos-ostalih-podataka-za-m4-obrazac"));
    EXPECT_EQ(shell::HelpTopicName(QStringLiteral("Opcije...")), QStringLiteral("opcije"));
}

// A page that is a link to a file outside Pomoc is not a topic.
TEST_F(HelpTopics, ALinkOutOfTheHelpFolderIsNoTopic)
{
    program.helpFolders << QStringLiteral("payroll");
    const QString pomoc = core::joinPath(core::programFolder(), QStringLiteral("Pomoc"));
    QDir().mkpath(core::joinPath(pomoc, QStringLiteral("payroll")));
    const QString outside = core::joinPath(core::programFolder(), QStringLiteral("secret.html"));
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<title>x</title>");
    f.close();
    ASSERT_TRUE(QFile::link(outside, core::joinPath(pomoc, QStringLiteral("payroll"), QStringLiteral("54.html"))));
    EXPECT_TRUE(shell::HelpTopicPath(54).isEmpty());
    ASSERT_TRUE(QFile::copy(outside, core::joinPath(pomoc, QStringLiteral("payroll"), QStringLiteral("55.html"))));
    EXPECT_FALSE(shell::HelpTopicPath(55).isEmpty());
}

// A link on a page is followed only to a page of the help folder: one that
// leads out of it, by its path or as a symbolic link, is not followed.
TEST_F(HelpTopics, ALinkOnAPageIsFollowedOnlyWithinTheHelpFolder)
{
    ui::testing::ensureApplication();
    const QString pomoc = core::joinPath(core::programFolder(), QStringLiteral("Pomoc"));
    QDir().mkpath(core::joinPath(pomoc, QStringLiteral("payroll")));
    const auto page = [](const QString& path, const char* title) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<html><head><title>") + title + "</title></head><body>" + title + "</body></html>");
        return path;
    };
    const QString outside = page(core::joinPath(core::programFolder(), QStringLiteral("secret.html")), "Tajna");
    const QString first = page(core::joinPath(pomoc, QStringLiteral("14.html")), "Prva");
    const QString other = page(core::joinPath(pomoc, QStringLiteral("payroll"), QStringLiteral("54.html")), "Druga");
    ASSERT_TRUE(QFile::link(outside, core::joinPath(pomoc, QStringLiteral("veza.html"))));
    ASSERT_TRUE(shell::ShowHelpPath(first));
    ui::HelpWindow* h = ui::HelpWindow::current();
    ASSERT_NE(h, nullptr);
    auto* browser = h->findChild<QTextBrowser*>(QStringLiteral("HelpText"));
    ASSERT_NE(browser, nullptr);
    for (const QString& link : {QStringLiteral("../secret.html"), QStringLiteral("veza.html"), outside,
                                QUrl::fromLocalFile(outside).toString(), QStringLiteral("payroll/../../secret.html")}) {
        SCOPED_TRACE(link.toStdString());
        emit browser->anchorClicked(QUrl(link));
        EXPECT_EQ(h->topicPath(), first);
        EXPECT_EQ(h->topicTitle(), QStringLiteral("Prva"));
    }
    // within the folder a link goes down into a subsystem's folder and back up
    emit browser->anchorClicked(QUrl(QStringLiteral("payroll/54.html")));
    EXPECT_EQ(QFileInfo(h->topicPath()).canonicalFilePath(), QFileInfo(other).canonicalFilePath());
    emit browser->anchorClicked(QUrl(QStringLiteral("../veza.html")));   // and not out from there
    EXPECT_EQ(h->topicTitle(), QStringLiteral("Druga"));
    emit browser->anchorClicked(QUrl(QStringLiteral("../14.html")));
    EXPECT_EQ(h->topicTitle(), QStringLiteral("Prva"));
    h->close();
}
