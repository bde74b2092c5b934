// The commands "Uvoz firmi" and "Uvoz lica" in the running program: the submenu
// the option shows, the file chosen, the outcome told.
#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QMenu>
#include "exchange/windows/ImportCommands.h"
#include "shell/windows/Help.h"
#include "tests/exchange/ExchangeTest.h"

namespace {

// Triggers the real menu actions of the main window. ask() holds the prepared answers to the
// dialogs and records what was asked, so a test sets the answers before the trigger and reads the
// last message after it.
class ImportCommands : public ExchangeTest {
protected:
    QAction* item(const char* name) { return ui::findComponent<QAction>(&main(), QString::fromLatin1(name)); }
    // The file is closed when f goes out of scope, so its bytes are written out before a command
    // reads it.
    QString file(const char* name, const QByteArray& bytes)
    {
        const QString path = base() + QLatin1Char('/') + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    int count(const char* sql) { return data().Firma->scalar(QString::fromLatin1(sql)).toInt(); }
};

TEST_F(ImportCommands, FirmsThenPersonsFromTheFinanceSubmenu)
{
    main().SwitchModule(nullptr, QStringLiteral("Finans"));
    QAction* submenu = item("Importpodatakafondsolidarnosti1");
    ASSERT_NE(submenu, nullptr);
    main().SetVestralaImportVisible(true);
    EXPECT_TRUE(submenu->isVisible());
    QAction* firms = item("Importfirmi1");
    QAction* persons = item("Uvozlica1");
    ASSERT_TRUE(firms && persons);
    ASSERT_TRUE(firms->isEnabled() && persons->isEnabled());

    // Cancelled: nothing else is asked or stored.
    ask().cancel();
    firms->trigger();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().at(0).text, QStringLiteral("Excel files (*.csv *.CSV)"));
    EXPECT_EQ(shell::HelpContext(&main()), exchange::kImportHelpContext);

    ask().clear();
    // The names are given as single bytes: in Windows-1250, 9A is š and E6 below is ć.
    ask().text(file("firme.csv", "XPrva~7~Beograd~\r\nXDruga~8~Ni\x9A~\r\n")).button(ui::Ok);
    firms->trigger();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Unseno novih 2 firmi"));
    ask().clear();
    // The third person belongs to firm 9, which was not imported, so only two are stored.
    ask().text(file("lica.csv", "X1~Ani\xE6~101~7~Ana~\r\nX1~Ili\xE6~201~8~Ilija~\r\nX1~Bez~301~9~Firme~\r\n")).button(ui::Ok);
    persons->trigger();
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Unseno novih 2 lica"));
    EXPECT_EQ(count("select count(*) from proj where \"Sif zapos.\" in ('007F', '008F')"), 2);

    // A file the import cannot take is told and nothing more is stored.
    ask().clear();
    // The length is given because QByteArray would otherwise end the text at the NUL inside it.
    ask().text(file("nul.csv", QByteArray("X1~Nul~401~7~A\0a~\r\n", 20))).button(ui::Ok);
    persons->trigger();
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("znak NUL"))) << ask().asked().last().text.toStdString();
    ask().clear();
    // The first line is valid and the second is not. Firm 9 must not be stored either: the count
    // below stays at 3.
    ask().text(file("lose.csv", "XTreca~9~Grad~\r\nXx~nije broj~y~\r\n")).button(ui::Ok);
    firms->trigger();
    EXPECT_TRUE(ask().asked().last().text.startsWith(QStringLiteral("Red 2 datoteke \"lose.csv\": broj firme")));
    EXPECT_EQ(count("select count(*) from Sifrarnici where Sifrarnik = 'Vrste analitika'"), 3);   // 01, 007F, 008F
    EXPECT_EQ(count("select count(*) from proj"), 2);
}

} // namespace
