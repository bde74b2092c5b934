// F1 in every window of the menus opens the program's own topic for it, in the
// help window of the program.
#include <QDir>
#include <QDirIterator>
#include <QTest>
#include "platform/ui/HelpWindow.h"
#include "shell/windows/Help.h"
#include "tests/catalogue/Catalogue.h"

namespace {
QString simplified(const QString& s) { return QString(s).replace(QChar(0xA0), QLatin1Char(' ')).simplified(); }
} // namespace

TEST_F(CatalogueTest, F1InEveryWindowShowsATopicWithItsTitle)
{
    // The topics as they ship beside the program.
    const QString shipped = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Pomoc");
    const QString pomoc = core::joinPath(core::programFolder(), QStringLiteral("Pomoc"));
    QDir().mkpath(pomoc);
    for (const QFileInfo& f : QDir(shipped).entryInfoList({QStringLiteral("*.html")}, QDir::Files))
        QFile::copy(f.filePath(), core::joinPath(pomoc, f.fileName()));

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

TEST(HelpTopics, EveryShippedPageIsAShortPageWithATitle)
{
    const QString shipped = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Pomoc");
    int pages = 0;
    for (const QFileInfo& f : QDir(shipped).entryInfoList({QStringLiteral("*.html")}, QDir::Files)) {
        ++pages;
        EXPECT_LT(f.size(), 16 * 1024) << f.fileName().toStdString();
        QFile file(f.filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        EXPECT_TRUE(text.contains(QStringLiteral("<title>"))) << f.fileName().toStdString();
        for (const char* part : {"Čemu služi", "Tasteri i komande", "F1"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << f.fileName().toStdString() << ": " << part;
    }
    EXPECT_GT(pages, 80);
    EXPECT_EQ(shell::HelpTopicName(QStringLiteral("Unos  ostalih podataka za M4 obrazac")),
              QStringLiteral("unos-ostalih-podataka-za-m4-obrazac"));
    EXPECT_EQ(shell::HelpTopicName(QStringLiteral("Opcije...")), QStringLiteral("opcije"));
}
