// The payer-account dialog, the electronic payment window, the order list and
// the printed orders: the dialog's reference check, saved parameters and the
// payroll set-up; a pair written from the window; rounding to whole dinars;
// the forms and the specification laid out and read back from PDF.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "payments/ElectronicPayment.h"
#include "payments/PaymentOrderModule.h"
#include "payments/PaymentOrderPrints.h"
#include "payments/PaymentReference.h"
#include "payments/ReferenceParameters.h"
#include "payments/windows/BiranjeF.h"
#include "payments/windows/DorvVirmaniF.h"
#include "payments/windows/ElPlacF.h"
#include "payments/windows/GenerisanjeVirmanaF.h"
#include "platform/db/Dataset.h"
#include "platform/report/Render.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/payments/PaymentOrdersTest.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Drives the payment windows through their click handlers and checks the result in the fields, the
// database, the payment file and the text of the printed pages. The fixture writes one dated
// payroll batch with three orders whose amounts exercise rounding, then opens the datasets that
// the windows work on. Each test starts from that state again, so rounding or clearing in one does
// not reach the next. Dialogs that wait for the user are run through runModal, whose second
// function inspects the open dialog and presses its button. Printed output is written to PDF and
// read back as text.
class OrderWindowsTest : public PaymentOrdersFixture {
protected:
    void SetUp() override
    {
        PaymentOrdersFixture::SetUp();
        if (HasFatalFailure())
            return;
        dm = std::make_unique<payments::TVirmaniDM>(*p);
        db::Database& g = *p->Godina;
        g.exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Podvrsta\", \"Period\", \"Datum\", \"Racun_Duznik\", \"Duznik\", "
                              "\"Mesto\") VALUES ('stalno zaposleni', '(zarada) po bankama - budzet', '3/2024/1', '2024-04-05', "
                              "'840-111-11', 'OS Vuk', 'Beograd, 05.04.2024')"));
        batch = g.lastInsertRowId();
        // The amounts sum to 3704.51. Two end in exactly one half, after an even and an odd whole
        // number, and the third lies just above a half, so the rounding rule shows in the results.
        for (double amount : {1234.50, 1235.50, 1234.51})
            g.exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Datum\", \"Iznos\", \"Primalac\", \"strPrimalacNaziv\", "
                                  "\"Racun\", \"Svrha\", \"Svrha placanja\", \"BrojModelaZad\", \"Poziv na broj zaduz\") VALUES "
                                  "(:b, '2024-04-05', :i, '\"Banka A\"', 'Banka A', '160-100-10', 'Uplata plata po bankama', '240', "
                                  "'97', '12-12345-411111-00-01-912')"),
                   {{QStringLiteral("b"), batch}, {QStringLiteral("i"), amount}});
        for (db::Table* t : {dm->VirmaniGl, dm->Virmani, dm->VirmaniRazno})
            t->open();
    }
    void TearDown() override
    {
        dm.reset();
        PaymentOrdersFixture::TearDown();
    }
    // Returns the document's text as pdftotext reads it from a temporary PDF; "-" sends the text
    // to standard output and -layout keeps the page's columns. The tool must be on the path: if it
    // cannot start, the result is empty and the checks for text fail.
    QString pdfText(report::Document& doc)
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("v.pdf"));
        report::writePdf(doc, pdf);
        QProcess pt;
        pt.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Output is read after the process ends, with at most 20 seconds to wait; the temporary
        // folder and its PDF go away on return.
        pt.waitForFinished(20000);
        return QString::fromUtf8(pt.readAllStandardOutput());
    }
    std::unique_ptr<payments::TVirmaniDM> dm;
    qint64 batch = 0;
};

} // namespace

TEST_F(OrderWindowsTest, TheDialogChecksTheCodesInsistsOnAReferenceAndKeepsOneParameterRow)
{
    TBiranjeF d;
    d.Edit2->setText(QStringLiteral("12345"));
    d.Edit3->setText(QStringLiteral("41111"));   // five digits: the length message
    d.Edit4->setText(QStringLiteral("00"));
    d.Edit5->setText(QStringLiteral("01"));
    d.Edit6->setText(QStringLiteral("912"));
    ask().button(1);
    d.BitBtn3Click();
    ASSERT_FALSE(ask().asked().isEmpty());
    EXPECT_EQ(ask().asked().last().text,
              QStringLiteral("Nije ispravan unos polja za ekonomsku klasifikaciju, mora da bude broj sa 6 cifara"));
    // A refused code must leave no reference behind.
    EXPECT_TRUE(d.Edit8->text().isEmpty());
    d.Edit3->setText(QStringLiteral("411111"));
    d.BitBtn3Click();
    EXPECT_EQ(d.Edit8->text(), payments::MakeReferenceNumber(QStringLiteral("12345"), QStringLiteral("411111"), QStringLiteral("00"),
                                                             QStringLiteral("01"), QStringLiteral("912")));
    // Edit9 takes the first two characters of the generated reference.
    EXPECT_EQ(d.Edit9->text(), d.Edit8->text().left(2));
    // a budget firm must generate a reference before "Prihvati"
    ask().clear();
    // Empties the dialog's fields, so the accept below meets a missing reference.
    d.BitBtn4Click();
    ask().button(1);
    d.BitBtn1Click();
    // One message and no more: clear() above dropped the earlier ones from the record.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().last().text, QStringLiteral("Morate da generisete kontrolni broj"));
    // "Ucitaj" without saved parameters; "Zapamti" twice keeps one row
    ask().clear();
    ask().button(1);
    d.BitBtn5Click();
    // value(0) gives an empty entry when nothing was asked, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(ask().asked().value(0).text, QStringLiteral("U bazi ne postoje parametri za poziv na broj"));
    d.Edit2->setText(QStringLiteral("12345"));
    d.Edit12->setText(QStringLiteral("412111"));
    d.BitBtn6Click();
    d.Edit2->setText(QStringLiteral("54321"));
    // The second save has a new Edit2 and the same Edit12; it must overwrite the row with code
    // '-2', not add another.
    d.BitBtn6Click();
    EXPECT_EQ(count(*p->Firma, QStringLiteral("SELECT count(*) FROM Sifrarnici WHERE \"Sifra\" = '-2'")), 1);
    // The fields are emptied before loading, so 54321 and 412111 can come from nowhere but the
    // saved row.
    d.BitBtn4Click();
    d.BitBtn5Click();
    EXPECT_EQ(d.Edit2->text(), QStringLiteral("54321"));
    EXPECT_EQ(d.Edit12->text(), QStringLiteral("412111"));
}

TEST_F(OrderWindowsTest, ThePayrollSetUpShowsTheDateAndCreditReferenceAndReadsThem)
{
    TBiranjeF d;
    payments::PayrollOrderChoice preset = payments::PayrollOrderDefaults(*p);
    std::optional<payments::PayrollOrderChoice> chosen;
    // The first function opens the dialog and waits until it closes, and the second runs while it
    // is open. Visibility is checked inside because a Qt widget counts as visible only while its
    // window is shown. The click on BitBtn1 ends the dialog, and "chosen" is set once the call
    // returns.
    ASSERT_TRUE(ui::testing::runModal([&] { chosen = d.AskPayrollOrders(preset); }, [&](QWidget* m) {
        EXPECT_TRUE(d.Edit15->isVisible());
        EXPECT_TRUE(d.CheckBox2->isVisible());
        EXPECT_FALSE(d.Edit2->isVisible());
        EXPECT_FALSE(d.Edit1->isVisible());
        EXPECT_EQ(d.Edit4->text(), QStringLiteral("00"));
        d.Edit15->setText(QStringLiteral("CR-9"));
        d.CheckBox2->setChecked(true);
        m->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    }));
    // The lines below dereference the optional, which is undefined when it is empty, so the test
    // stops here if nothing was chosen.
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->creditReference, QStringLiteral("CR-9"));
    EXPECT_TRUE(chosen->leaveBlank);
    // The test types neither account; both come from the defaults of the fixture's firm.
    EXPECT_EQ(chosen->budgetAccount, QStringLiteral("840-111-11"));
    EXPECT_EQ(chosen->ownAccount, QStringLiteral("840-222-22"));
    EXPECT_FALSE(d.Edit15->isVisible());
}

TEST_F(OrderWindowsTest, TheContractSetUpTakesTheAccountAndCodesFromTheCalculationAndFirm)
{
    TBiranjeF d;
    std::optional<payments::ContractOrderChoice> chosen;
    // The last value is the code of the source of funds: it shows up in Edit5, and 04 leads to
    // account 840-222-22, while 07 in the second run leads to 840-333-33.
    const payments::ContractCalculation service{7, QStringLiteral("delo"), QDate(2024, 4, 15), QStringLiteral("04")};
    ASSERT_TRUE(ui::testing::runModal([&] { chosen = d.AskContractOrders(service); }, [&](QWidget* m) {
        EXPECT_FALSE(d.Edit1->isVisible());
        EXPECT_TRUE(d.Edit15->isVisible());
        EXPECT_TRUE(d.GroupBox1->isVisible());
        EXPECT_TRUE(d.CheckBox1->isVisible());
        EXPECT_EQ(d.Edit5->text(), QStringLiteral("04"));
        EXPECT_EQ(d.Edit2->text(), QStringLiteral("12345"));
        EXPECT_EQ(d.Edit6->text(), QStringLiteral("912"));
        // A reference typed by hand is enough for a budget firm to accept; the generator need not
        // be used.
        d.Edit8->setText(QStringLiteral("97-R"));
        d.Edit15->setText(QStringLiteral("CR-1"));
        d.CheckBox1->setChecked(true);
        m->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    }));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->payerAccount, QStringLiteral("840-222-22"));   // own sources
    EXPECT_EQ(chosen->debitReference, QStringLiteral("97-R"));
    EXPECT_EQ(chosen->creditReference, QStringLiteral("CR-1"));
    EXPECT_TRUE(chosen->boards);
    EXPECT_FALSE(d.Edit15->isVisible());
    // an enterprise sees no reference generator; "UOINO" is only the service contracts'
    p->Stalni->exec(QStringLiteral("UPDATE Firme SET \"Vrsta firme\" = 'Preduzece ili zadruga' WHERE \"Broj\" = 1"));
    const payments::ContractCalculation author{8, QStringLiteral("autor"), QDate(2024, 4, 15), QStringLiteral("07")};
    ASSERT_TRUE(ui::testing::runModal([&] { chosen = d.AskContractOrders(author); }, [&](QWidget* m) {
        EXPECT_FALSE(d.GroupBox1->isVisible());
        // The box is ticked for an author contract as well, yet "boards" must come back false: the
        // choice counts for service contracts only.
        d.CheckBox1->setChecked(true);
        m->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    }));
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->payerAccount, QStringLiteral("840-333-33"));   // special purposes
    EXPECT_FALSE(chosen->boards);
}

TEST_F(OrderWindowsTest, TheElectronicPaymentWindowWritesThePairOfTheSelectedOrders)
{
    TfrmFin_ElPlac w;
    w.show();
    // The day of the fixture's orders; it also becomes part of the file name below.
    w.DateTimePicker3->setValue(QDate(2024, 4, 5));
    w.FillPayerAccounts();
    ASSERT_EQ(w.ComboBox1->count(), 1);
    // Choosing the payer account fills in the number of orders, their total and the next day
    // number.
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(w.Edit6->text(), QStringLiteral("3"));
    EXPECT_EQ(w.Edit7->text(), QStringLiteral("370451"));   // 1234.50 + 1235.50 + 1234.51 in para
    EXPECT_EQ(w.Edit5->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Edit14->text(), QStringLiteral("96"));
    w.SelectAllRows();
    w.BitBtn3Click();
    // The name is built from the date and the day number in two digits: 5 April 2024 and number 1
    // give EXTDAT_20240405_01.txt.
    const QString txt = payments::PaymentFileFolder(QDate(2024, 4, 5)) + QStringLiteral("/EXTDAT_20240405_01.txt");
    EXPECT_TRUE(QFile::exists(txt));
    EXPECT_TRUE(ui::lastAnnouncement().contains(QStringLiteral("EXTDAT_20240405_01.txt")));
    // Orders written to a file carry its day number and leave the list of those still to be sent,
    // and the next number moves on to 2.
    EXPECT_EQ(w.qElPlac->recordCount(), 0);
    EXPECT_EQ(w.Edit5->text(), QStringLiteral("2"));
    // the orders of day number 1, and their number cleared
    w.Edit3->setText(QStringLiteral("1"));
    // With a day number in Edit3 the list turns to the orders already written under it. They can
    // have their number cleared but cannot be written again, so the two buttons swap.
    EXPECT_EQ(w.qElPlac->recordCount(), 3);
    EXPECT_TRUE(w.BitBtn2->isEnabled());
    EXPECT_FALSE(w.BitBtn3->isEnabled());
    w.SelectAllRows();
    w.BitBtn2Click();
    // No order has number 1 any more, so this view is empty; emptying Edit3 returns to the unsent
    // orders, where the three are back.
    EXPECT_EQ(w.qElPlac->recordCount(), 0);
    w.Edit3->clear();
    EXPECT_EQ(w.qElPlac->recordCount(), 3);
    // a batch made without a date goes into no file: the line says how its orders get one
    EXPECT_TRUE(w.LabelUndated->isHidden());
    p->Godina->exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\", \"Racun_Duznik\") VALUES ('stalno zaposleni', '840-111-11')"));
    // The argument is evaluated before exec runs, so lastInsertRowId() still gives the batch
    // inserted just above.
    p->Godina->exec(QStringLiteral("INSERT INTO virmaniStavke (\"RecGla\", \"Iznos\", \"Racun\") VALUES (:b, 10, '160-100-10')"),
                    {{QStringLiteral("b"), p->Godina->lastInsertRowId()}});
    // The rows came in by SQL, behind the window's back, so the list must be read again before the
    // label can change.
    w.RefreshOrderList();
    EXPECT_FALSE(w.LabelUndated->isHidden());
    EXPECT_TRUE(w.LabelUndated->text().contains(QStringLiteral("\"Brisanje virmana\""))) << w.LabelUndated->text().toStdString();
}

TEST_F(OrderWindowsTest, TheOrderListRoundsABatchToWholeDinarsAndRefusesDeletingFromNone)
{
    TfrmDorvVirmani w;
    w.show();
    ASSERT_TRUE(dm->VirmaniGl->locate(QStringLiteral("Record"), batch));
    w.ZaokruziClick();
    QList<double> amounts;
    for (const db::Row& r : p->Godina->select(QStringLiteral("SELECT \"Iznos\" FROM virmaniStavke ORDER BY \"Record\"")))
        amounts << r.value(0).toDouble();
    // Halves go to the even whole number: 1234.50 becomes 1234 and 1235.50 becomes 1236, while
    // 1234.51 is above the half and becomes 1235. Plain rounding up of halves would give 1235 for
    // the first.
    EXPECT_EQ(amounts, (QList<double>{1234, 1236, 1235}));
    // 1234 + 1236 + 1235 = 3705; the open batch list must show the new total without a refresh by
    // the test.
    EXPECT_DOUBLE_EQ((*dm->VirmaniGl)[QStringLiteral("Ukupan iznos")].asFloat(), 3705);
    // an order in edit locks the list and the window
    w.IzmeniClick();
    EXPECT_FALSE(w.DBGrid1->isEnabled());
    // Closing is refused while the order is in edit; cancelling the edit then frees the list.
    EXPECT_FALSE(w.close());
    w.OdustaniClick();
    EXPECT_TRUE(w.DBGrid1->isEnabled());
    // an empty batch: 2011
    p->Godina->exec(QStringLiteral("INSERT INTO virmaniGl (\"Vrsta\") VALUES ('stalno zaposleni')"));
    const qint64 empty = p->Godina->lastInsertRowId();
    // The new batch was inserted by SQL, so locate would not find it without this.
    dm->VirmaniGl->refresh();
    ASSERT_TRUE(dm->VirmaniGl->locate(QStringLiteral("Record"), empty));
    ask().clear();
    ask().button(1);
    w.ObrisiClick();
    // The earlier questions were cleared, so the count covers this click alone.
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_TRUE(ask().asked().last().title.contains(QStringLiteral("2011")));
}

TEST_F(OrderWindowsTest, TheFormsAndTheSpecificationPrintOnTheirPagesAndReadBack)
{
    const QList<payments::OrderFormRow> rows = payments::BatchOrderRows(*p->Godina, batch);
    ASSERT_EQ(rows.size(), 3);
    // The flag picks the laser layout, with two copies of each order. Three orders make 3 x 2 = 6
    // forms, and at two orders a page the third one needs a second page.
    payments::OrderPrint laser = payments::PaymentOrderForms(rows, true);
    report::Document l = laser.layOut();
    EXPECT_EQ(l.pageCount(), 2);   // two orders a page, each twice
    const QString lt = pdfText(l);
    EXPECT_EQ(lt.count(QStringLiteral("NALOG ZA PRENOS")), 6);
    // Amounts print with a point between thousands and a comma before the decimals, so 1234.50
    // reads 1.234,50.
    EXPECT_TRUE(lt.contains(QStringLiteral("1.234,50")));
    EXPECT_TRUE(lt.contains(QStringLiteral("12-12345-411111-00-01-912")));
    EXPECT_TRUE(lt.contains(QStringLiteral("Beograd, 05.04.2024")));
    payments::OrderPrint matrix = payments::PaymentOrderForms(rows, false);
    report::Document m = matrix.layOut();
    EXPECT_EQ(m.pageCount(), 1);   // three a page, once each
    EXPECT_EQ(pdfText(m).count(QStringLiteral("NALOG ZA PRENOS")), 3);
    payments::SpecificationHeader h{QStringLiteral("Specifikacija virmana za obračun plate za period: 3. mesec, 2024 godina, 1. deo"),
                                    QStringLiteral("OS Vuk"), QStringLiteral("Njegoševa 1"), QStringLiteral("Beograd"),
                                    QStringLiteral("011/123"), QStringLiteral("100200300"), QStringLiteral("05.04.2024"),
                                    QStringLiteral("Podnozje")};
    // The specification is gathered by kind and period, not by batch id, so both strings must
    // match the fixture's batch exactly.
    payments::OrderPrint spec = payments::PaymentSpecification(
        h, payments::SpecificationByPeriod(*p->Godina, QStringLiteral("stalno zaposleni"), QStringLiteral("3/2024/1")));
    report::Document s = spec.layOut();
    const QString st = pdfText(s);
    EXPECT_TRUE(st.contains(QStringLiteral("Ukupno:"))) << st.toStdString();
    // The sum of the amounts as stored, with the para kept: 1234.50 + 1235.50 + 1234.51.
    EXPECT_TRUE(st.contains(QStringLiteral("3.704,51"))) << st.toStdString();
    EXPECT_TRUE(st.contains(QStringLiteral("3."))) << st.toStdString();
    EXPECT_TRUE(st.contains(QStringLiteral("Podnozje")));
    EXPECT_TRUE(st.contains(QStringLiteral("(potpis ovlašcenog lica)")));
}

TEST_F(OrderWindowsTest, ThePayrollRunListGeneratesAndDeletesTheSelectedRunsOrders)
{
    p->Firma->exec(QStringLiteral("INSERT INTO Zaposleni (\"Sifra\", \"Status\", \"Sifra banke\") VALUES ('1', 'stalno zaposlen', '160')"));
    // One payroll run for month 3 of 2024, part 1, which corresponds to the period '3/2024/1' in
    // the batches. Its employee is paid through bank 160.
    p->Firma->exec(QStringLiteral("INSERT INTO ObraunStal (\"Sif zaposlenog\", \"Mesec\", \"Godina\", \"Deo\", \"St\", \"Int1DeoAkontacija\", "
                                  "\"Budzet_Neto_cur\", \"Budzet_Porez_cur\") VALUES ('1', 3, 2024, 1, '', 0, 1000, 100)"));
    TVirmaniPlataF w;
    w.setWindowTitle(QStringLiteral("Generisanje virmana - stalno zaposleni"));
    w.show();
    w.Reopen();
    ASSERT_EQ(w.OD->recordCount(), 1);
    // The fixture's batch already has this kind and period, yet the run still counts as not
    // generated, so such a batch alone does not turn "knj" to "Da".
    EXPECT_EQ(QString((*w.OD)[QStringLiteral("knj")].asString()), QStringLiteral("Ne"));
    // BitBtn8 opens the set-up dialog, which is accepted with the values it offers; generating
    // goes on after it closes.
    ASSERT_TRUE(ui::testing::runModal([&] { w.BitBtn8Click(); }, [&](QWidget* m) {
        m->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    }));
    EXPECT_EQ(QString((*w.OD)[QStringLiteral("knj")].asString()), QStringLiteral("Da"));
    EXPECT_GT(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Period\" = '3/2024/1' AND \"Vrsta\" = "
                                               "'stalno zaposleni'")),
              0);
    // This is the run list's own BitBtn1, which deletes the orders; the button of the same name
    // pressed above belongs to the dialog.
    w.BitBtn1Click();
    EXPECT_EQ(QString((*w.OD)[QStringLiteral("knj")].asString()), QStringLiteral("Ne"));
    // The fixture's own batch has the excluded subkind, so it is kept out of the count; no other
    // batch of this run may remain.
    EXPECT_EQ(count(*p->Godina, QStringLiteral("SELECT count(*) FROM virmaniGl WHERE \"Period\" = '3/2024/1' AND \"Vrsta\" = "
                                               "'stalno zaposleni' AND \"Podvrsta\" <> '(zarada) po bankama - budzet'")),
              0);
}
