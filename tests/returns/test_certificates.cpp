// The statutory forms window's PPP-PO page: the person list and its search,
// the certificate of one person (previewed, and as PDF), the certificates of
// every person of the list, and the net-reduction certificates.
#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "platform/db/Dataset.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "returns/PppPoCertificates.h"
#include "returns/windows/Izvestaji2006F.h"
#include "shell/windows/HelperUnosF.h"
#include "tests/returns/PppPoTest.h"

using returns::TfrmIzvestaji2006;

// Adds to the base rows what the window's tests need: two surnames with characters that are
// wildcards in an SQL LIKE, and a reduction on one contract line. The tests then drive the window
// through its menu commands and buttons.
class Certificates : public PppPoTest {
protected:
    void SetUp() override
    {
        PppPoTest::SetUp();
        if (HasFatalFailure())
            return;
        person("P01", "3333333333333", "Žika", "%Procenat", {}, "autor");
        person("P02", "4444444444444", "Aca", "A_Crta", {}, "autor");
        // Gives Petar's author fee of 31 December a reduction of 1234.5, the only positive one the
        // fixture sets.
        godina().exec(QStringLiteral("update ugovoriStavke set \"DblOdbitak\" = 1234.5 where \"VrstaUgovora\" = 'autor' "
                                     "and \"Broj obracuna\" = 1"));
        // Comes last, because the fill reads the persons and payments stored before it; the
        // certificates are made from what it leaves in PPP_PD.
        fill();
    }
    // Returns null when the command is missing or another kind of window is active, so callers
    // check the result before they use it.
    TfrmIzvestaji2006* open(const char* item = "PPPPO14")
    {
        auto* a = qobject_cast<QAction*>(main().OwnComponent(QString::fromLatin1(item)));
        EXPECT_TRUE(a && a->isEnabled()) << item;
        if (!a)
            return nullptr;
        a->trigger();
        // Pending events are handled before the active window is asked for.
        ui::testing::processEvents();
        return qobject_cast<TfrmIzvestaji2006*>(main().ActiveChild());
    }
    QStringList surnames(TfrmIzvestaji2006* w)
    {
        QStringList out;
        // The surname is the first column of the grid.
        for (const QStringList& r : ui::testing::gridRows(w, QStringLiteral("DBGrid14")))
            out << r.value(0);
        return out;
    }
    // Runs a button whose certificate data dialog is answered.
    void answerDialog(QPushButton* b, const char* number = "17/2024", const char* signatory = "Marko Marković")
    {
        // The click does not return while the modal dialog is open, so the dialog is filled in by
        // the second function, which runModal calls with it. The ASSERT inside leaves only that
        // function.
        ASSERT_TRUE(ui::testing::runModal([b] { b->click(); }, [&](QWidget* m) {
            auto* d = qobject_cast<TfrmHelperUnos*>(m);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Mode, "ppp");
            EXPECT_TRUE(d->Edit2->isVisibleTo(d));
            d->Edit1->setText(QString::fromUtf8(number));
            d->Edit2->setText(QString::fromUtf8(signatory));
            // A day in the following February; the certificate test looks for it as "10.02.".
            d->DateTimePicker1->setValue(QDate(kYear + 1, 2, 10));
            ui::testing::click(m, QStringLiteral("BitBtn1"));
        }));
        ui::testing::processEvents();
    }
    void search(TfrmIzvestaji2006* w, int column, const char* text)
    {
        // The column is chosen before the text is typed, because changing the column empties the
        // search box.
        w->ComboBox2->setCurrentIndex(column);
        w->Edit1->setText(QString::fromUtf8(text));
    }
};

TEST_F(Certificates, TheSearchIsAPrefixWithoutLetterCaseAndItsWildcardsAreLetters)
{
    TfrmIzvestaji2006* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Obrazac PPP");
    EXPECT_EQ(w->Notebook1->activePage(), "11");
    const int all = int(surnames(w).size());
    // The fixture stores five persons: 001, A01, 002, P01 and P02. Only a lower bound is checked
    // here, and the exact number is kept for the comparison at the end.
    EXPECT_GE(all, 5);
    search(w, 0, "anI");
    EXPECT_EQ(surnames(w), QStringList{QStringLiteral("Anić")});
    // Taken as a wildcard, "%" would match everyone; taken as a letter, it matches only the
    // surname that begins with it.
    search(w, 0, "%");
    EXPECT_EQ(surnames(w), QStringList{QStringLiteral("%Procenat")});
    // As a wildcard "_" stands for one character, so "A_" would also find Anić.
    search(w, 0, "A_");
    EXPECT_EQ(surnames(w), QStringList{QStringLiteral("A_Crta")});
    // The quote has to stay part of the searched text; if it ended the SQL string, the condition
    // after it would bring back everyone.
    search(w, 0, "' or 1=1 --");
    EXPECT_TRUE(surnames(w).isEmpty());
    // Column 2 searches the JMBG, and 1111 is the beginning of Petar's.
    search(w, 2, "1111");
    EXPECT_EQ(surnames(w), QStringList{QStringLiteral("Perić")});
    // another column empties the search and shows everyone again
    w->ComboBox2->setCurrentIndex(0);
    EXPECT_TRUE(w->Edit1->text().isEmpty());
    EXPECT_EQ(surnames(w).size(), all);
}

TEST_F(Certificates, OnePersonsCertificateHasBothGroupsAndAPersonWithoutRowsIsTold)
{
    TfrmIzvestaji2006* w = open();
    ASSERT_NE(w, nullptr);
    search(w, 0, "Radnik");   // under contract only, with no contract lines
    // Sets the answer to the message in advance, as nobody is there to press its button.
    ask().button(1);
    w->Button4->click();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().at(0).text, QStringLiteral("Odabrano lice nema nijednu stavku."));
    ask().clear();

    search(w, 0, "Perić");
    answerDialog(w->Button4);
    // The message was cleared above, so the only entry now is the preview. Its first row reads
    // 10000 gross, 10000 - 8000 = 2000 costs, 1600 tax and 2000 + 824 = 2.824,00 contributions.
    // The service contract has no Bruto, so its 500 comes from BrutoDelo, with costs of 500 - 400
    // = 100 and contributions of 100 + 41.2 = 141,20.
    ASSERT_EQ(ask().asked().size(), 1);
    const QString text = ask().asked().at(0).text;
    for (const char* s : {"POTVRDA O PLACENIM POREZIMA I DOPRINOSIMA PO ODBITKU ZA", "Obrazac PPP-PO", "1.4 Broj: | 17/2024",
                          "10.02.", "Petar Perić", "1111111111111", "Prihodi iz radnog odnosa", "Prihodi van radnog odnosa",
                          "102101000 | 10.000,00 | 2.000,00 | 8.000,00 | 1.600,00 | 2.824,00 | 0,00",
                          "102203000 | 500,00 | 100,00 | 400,00 | 80,00 | 141,20 | 0,00", "Marko Marković"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
    // the employment group is empty but keeps its heading before the other group
    EXPECT_LT(text.indexOf(QStringLiteral("Prihodi iz radnog odnosa")), text.indexOf(QStringLiteral("Prihodi van radnog odnosa")));
    // the dialog is put back for its other users
    EXPECT_TRUE(frmHelperUnos()->Mode.isEmpty());
    // The dialog is one shared object, so a signatory field left visible would show up the next
    // time it is used for something else.
    EXPECT_FALSE(frmHelperUnos()->Edit2->isVisibleTo(frmHelperUnos()));
}

TEST_F(Certificates, ACertificateAsPdfKeepsTheSerbianLettersAndGroupedAmounts)
{
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Builds the certificate without the window. The names given here are full of Serbian letters
    // and quotation marks, which have to survive the way into the PDF and back.
    returns::Certificates c({QStringLiteral("Škola „Đura Jakšić“"), QStringLiteral("Čačak, Žička 5"), QStringLiteral("101"),
                             QStringLiteral("Čačak")},
                            {kYear, QStringLiteral("5"), QDate(kYear + 1, 2, 1), QStringLiteral("Ćirić")});
    // The lines are Ana's filled rows, found by her JMBG. The salaries paid in the year give 1000
    // + 2000 = 3.000,00, without the 5000 paid in the next January, and 1.200,00 is the gross of
    // her July payment.
    c.add({QStringLiteral("0101990715011"), QStringLiteral("Ana Anić"), QStringLiteral("Njegoševa 1, 32000 Čačak")},
          returns::ReadCertificateLines(data(), QStringLiteral("0101990715011")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ppp-po.pdf"));
    report::writePdf(report::layOut(c.report()), pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char* s : {"Škola „Đura Jakšić“", "Čačak, Žička 5", "Ana Anić", "Njegoševa 1, 32000 Čačak", "Ćirić",
                          "101101000", "3.000,00", "1.200,00", "Šifra vrste prihoda"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
}

TEST_F(Certificates, PrintingEveryoneTakesTheFilteredListAndSkipsPersonsWithoutRows)
{
    TfrmIzvestaji2006* w = open();
    ASSERT_NE(w, nullptr);
    QList<report::Document> printed;
    // Printing is diverted into the list, so the test can count the print jobs and read their
    // pages.
    w->PrintAll = [&printed](const report::Document& d) { printed << d; };
    search(w, 0, "P");   // Perić, %Procenat would not match: only Perić
    answerDialog(w->Button5, "9");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.at(0).pageCount(), 1);
    EXPECT_TRUE(printed.at(0).text().contains(QStringLiteral("Petar Perić")));

    // An empty search brings back the whole list, so the second job covers everyone who has rows.
    search(w, 0, "");
    answerDialog(w->Button5, "9");
    ASSERT_EQ(printed.size(), 2);
    const QString all = printed.at(1).text();
    // Ana and Perić have rows (the former employee's rows have no JMBG); each on a page of its own, the same number
    EXPECT_EQ(printed.at(1).pageCount(), 2);
    EXPECT_EQ(all.count(QStringLiteral("1.4 Broj: | 9")), 2);
    EXPECT_FALSE(all.contains(QStringLiteral("%Procenat")));
    // the list stands on its last row
    db::Dataset* q = data().DataSet(QStringLiteral("TdmDorvDataModule.qSvaLica"));
    // Printing walks through the data set behind the grid and leaves it at the end.
    EXPECT_EQ(q->recNo(), q->recordCount());

    // nobody of the list has rows: nothing is printed, and that is said with the command that fills them
    search(w, 0, "Radnik");
    // Earlier entries are cleared so that the message is the only one counted; the count of print
    // jobs must stay at 2.
    ask().clear();
    ask().button(1);
    answerDialog(w->Button5, "9");
    EXPECT_EQ(printed.size(), 2);
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().at(0).text.contains(QStringLiteral("\"Inicijalno punjenje podataka pre kreiranja izvestaja\"")))
        << ask().asked().at(0).text.toStdString();
}

TEST_F(Certificates, TheNetReductionCertificatesListOnlyPositiveReductions)
{
    // The changes come after the fill in SetUp and the test does not fill again, so the
    // certificates have to show the contract lines as they are now.
    godina().exec(QStringLiteral("update ugovoriStavke set \"DblOdbitak\" = -5 where \"VrstaUgovora\" = 'delo'"));
    // Gives P01 a line with a reduction of 0, so that a person with a contract line but nothing to
    // certify has to be left out.
    insert(godina(), "ugovoriStavke",
           {{"VrstaUgovora", "autor"}, {"Broj obracuna", 1}, {"Broj Dokumenta", 2}, {"Broj ugovora", "U-2"}, {"Iznos", 1},
            {"Sifra zaposlenog", "P01"}, {"DblOdbitak", 0}});
    TfrmIzvestaji2006* w = open();
    ASSERT_NE(w, nullptr);
    answerDialog(w->Button6, "1", "Potpisnik");
    ASSERT_EQ(ask().asked().size(), 1);
    const QString text = ask().asked().at(0).text;
    EXPECT_TRUE(text.contains(QStringLiteral("Iznos umanjenja neto primanja u %1.godini: | 1.229,50 | RSD").arg(kYear)))
        << text.toStdString();   // 1234,50 less the service contract's 5
    EXPECT_TRUE(text.contains(QStringLiteral("Petar Perić")));
    EXPECT_FALSE(text.contains(QStringLiteral("%Procenat")));
}

TEST_F(Certificates, ThePppPoCommandBringsTheOpenPppWindowToItsPage)
{
    TfrmIzvestaji2006* w = open("PPPPO4");
    ASSERT_NE(w, nullptr);
    // The search box and person list used below belong to page 11, so that page is set before the
    // search.
    w->Notebook1->setActivePage(QStringLiteral("11"));
    search(w, 0, "Per");
    // Another menu command for the same forms has to return the window that is already open, not a
    // second one.
    TfrmIzvestaji2006* again = open("PPPPO12");
    EXPECT_EQ(again, w);
    EXPECT_EQ(again->Notebook1->activePage(), "11");
    // the list keeps the last search over the persons as they now are
    person("P03", "5555555555555", "Novi", "Perović", {}, "autor");
    // The new person was stored by statement while the window was open. Running the command again
    // must read the list anew and still apply "Per", which fits both surnames.
    open("PPPPO6");
    EXPECT_EQ(surnames(w), (QStringList{QStringLiteral("Perić"), QStringLiteral("Perović")}));
}

TEST_F(Certificates, NoNetReductionAtAllIsSaidInsteadOfAnEmptyPreview)
{
    godina().exec(QStringLiteral("update ugovoriStavke set \"DblOdbitak\" = 0"));
    TfrmIzvestaji2006* w = open();
    ASSERT_NE(w, nullptr);
    // The answer is set before the dialog is run, because the message appears only after the
    // certificate data have been entered.
    ask().button(1);
    answerDialog(w->Button6, "1", "Potpisnik");
    ASSERT_EQ(ask().asked().size(), 1);
    // A preview would be recorded in ask() as well, so the count of one is not enough and the kind
    // has to be checked too.
    EXPECT_NE(ask().asked().at(0).kind, ui::AskKind::Preview);
    EXPECT_TRUE(ask().asked().at(0).text.contains(QStringLiteral("nema umanjenje neto primanja"))) << ask().asked().at(0).text.toStdString();
}
