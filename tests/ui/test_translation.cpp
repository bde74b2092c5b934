// The standard texts of Qt's own dialogs in Serbian.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QAction>
#include <QToolButton>
#include "platform/ui/ApplicationInteraction.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/core/Translation.h"
#include "platform/ui/testing/TestSupport.h"

// Checks the wording and the size of dialogs as a user would see them, by reading the widgets that
// Qt builds. The text tests first make sure there is an application, then install the Serbian
// texts, and only then construct the dialog whose labels, buttons or actions they read. The
// message box tests open a modal box through runModal, whose second callback receives the box,
// notes what is needed and rejects it. The expectations run after the box has closed.
TEST(SerbianTexts, StandardButtonsOfEveryQuestion)
{
    ui::testing::ensureApplication();
    ui::installSerbianTexts();
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Upozorenje"), QStringLiteral("Pitanje?"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
    struct Case { QMessageBox::StandardButton button; const char16_t* text; };
    for (const Case& c : {Case{QMessageBox::Yes, u"Da"}, Case{QMessageBox::No, u"Ne"}, Case{QMessageBox::Ok, u"U redu"},
                          Case{QMessageBox::Cancel, u"Odustani"}}) {
        // button() returns null for a standard button the box was not built with, so a case added
        // here also needs its flag in the constructor above.
        QString t = box.button(c.button)->text();
        // The ampersand marks the keyboard mnemonic: "&Da" compares as "Da".
        t.remove(QLatin1Char('&'));
        EXPECT_EQ(t, QString::fromUtf16(c.text));
    }
    QDialogButtonBox bb(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(bb.button(QDialogButtonBox::Ok)->text().remove(QLatin1Char('&')), QStringLiteral("U redu"));
    EXPECT_EQ(bb.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Odustani"));
    EXPECT_EQ(bb.button(QDialogButtonBox::Close)->text().remove(QLatin1Char('&')), QStringLiteral("Zatvori"));
    // Installing twice installs one translator.
    ui::installSerbianTexts();
    // This looks a text up directly by context and source string, so the ampersand stays on both
    // sides. Without a translation the source "&Yes" would come back.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Da"));
}

TEST(SerbianTexts, FolderAndFileChoosersAndTheirGrids)
{
    ui::testing::ensureApplication();
    ui::installSerbianTexts();
    QFileDialog dlg(nullptr, QStringLiteral("Izaberite folder"), QDir::tempPath());
    // The native dialog has no Qt child widgets, so the lookups by object name below would find
    // nothing.
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // Directory mode decides two of the texts below: the name label reads "Folder:" and the accept
    // button "Izaberi".
    dlg.setFileMode(QFileDialog::Directory);
    auto* look = dlg.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->text(), QStringLiteral("Traži u:"));
    auto* name = dlg.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text().remove(QLatin1Char('&')), QStringLiteral("Folder:"));
    auto* back = dlg.findChild<QToolButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("Nazad"));
    auto* box = dlg.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons()) {
        const QString t = b->text().remove(QLatin1Char('&'));
        // Each button has to be one of the two, so an untranslated or additional one fails and
        // prints its text.
        EXPECT_TRUE(t == QStringLiteral("Izaberi") || t == QStringLiteral("Odustani")) << t.toStdString();
    }
    // The header of the detail view.
    QFileSystemModel model;
    const QStringList heads = {model.headerData(0, Qt::Horizontal).toString(), model.headerData(1, Qt::Horizontal).toString(),
                               model.headerData(2, Qt::Horizontal).toString(), model.headerData(3, Qt::Horizontal).toString()};
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(heads, (QStringList{QStringLiteral("Naziv"), QStringLiteral("Veličina"), QStringLiteral("Vrsta"),
                                  QStringLiteral("Izmenjen")}));
}

TEST(RealMessageBoxes, WideEnoughForTheirTitles)
{
    ui::testing::ensureApplication();
    // The calls go to this object directly, so a box opens that the callback can measure.
    ui::ApplicationInteraction real;
    const QString title = QStringLiteral("Upozorenje (kod: 1009) - veoma dugacak naslov poruke");
    QFont bold = QApplication::font();
    bold.setBold(true);
    // Measured in bold, which is usually the wider form; the box must be at least 100 pixels wider
    // than this.
    const int needed = QFontMetrics(bold).horizontalAdvance(title);
    // Kind 1 is expected to offer "U redu" alone, kind 2 "Da" and "Ne" in that order.
    for (int kind : {1, 2}) {
        int width = 0;
        QStringList buttons;
        ui::testing::runModal([&] { real.messageBox(title, QStringLiteral("Kratko."), kind); },
                              [&](QWidget* w) {
                                  width = w->width();
                                  for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                                      buttons << b->text().remove(QLatin1Char('&'));
                                  // Rejecting ends the modal call; without it the box would stay
                                  // open and the checks would not be reached.
                                  qobject_cast<QDialog*>(w)->reject();
                              });
        EXPECT_GE(width, needed + 100) << kind;
        EXPECT_EQ(buttons, kind == 2 ? (QStringList{QStringLiteral("Da"), QStringLiteral("Ne")})
                                     : QStringList{QStringLiteral("U redu")})
            << buttons.join(QLatin1Char(',')).toStdString();
    }
    int width = 0;
    ui::testing::runModal([&] { real.message(ui::MessageKind::None, title, QStringLiteral("x"), ui::Buttons::Ok); },
                          [&](QWidget* w) {
                              width = w->width();
                              qobject_cast<QDialog*>(w)->reject();
                          });
    EXPECT_GE(width, needed + 100);
    ui::testing::ensureApplication();   // the scripted answers again
}

TEST(SerbianTexts, PrintPreviewToolbar)
{
    ui::testing::ensureApplication();
    ui::installSerbianTexts();
    QPrintPreviewDialog dlg;
    QStringList texts;
    // contains() below compares whole texts, while other actions in the dialog are ignored.
    for (QAction* a : dlg.findChildren<QAction*>())
        texts << a->text();
    for (const char16_t* t : {u"Sledeća strana", u"Prethodna strana", u"Uvećaj", u"Štampa", u"Podešavanje strane"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(t))) << texts.join(QLatin1Char(',')).toStdString();
}

TEST(RealMessageBoxes, ACarriageReturnBreaksTheLine)
{
    ui::testing::ensureApplication();
    ui::ApplicationInteraction real;
    struct Case { const char* text; const char* shown; };
    // A lone \r becomes \n, and \r\n becomes one \n. Replacing each \r by itself would turn
    // "Prvi.\r\nDrugi." into "Prvi.\n\nDrugi.", with an empty line between.
    for (const Case& c : {Case{"Prvi red.\rDrugi red.", "Prvi red.\nDrugi red."},
                          Case{"Prvi.\r\nDrugi.\nTreci.", "Prvi.\nDrugi.\nTreci."}}) {
        QString shown;
        ui::testing::runModal([&] { real.messageBox(QStringLiteral("Greska (kod: 2081)"), QString::fromLatin1(c.text), 1); },
                              [&](QWidget* w) {
                                  // Read before reject(), while the box is certain to exist; the
                                  // cast relies on the box being a QMessageBox.
                                  shown = static_cast<QMessageBox*>(w)->text();
                                  qobject_cast<QDialog*>(w)->reject();
                              });
        EXPECT_EQ(shown, QString::fromLatin1(c.shown));
    }
    ui::testing::ensureApplication();
}
