// The posting-account dialogs and the requisition accounts of trebovanja.ini.
#include <gtest/gtest.h>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include "platform/db/Errors.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/windows/AccountDialogs.h"

using namespace vouchers;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
}

// Fixture whose tests open a real modal dialog through runModal: its first lambda opens the dialog
// and blocks until it closes, and the second acts on it meanwhile. Results are captured by
// reference, so they can be checked only after runModal returns. Requisition accounts go through
// the ini file, which the tests also read raw or through ReadRequisitionAccounts.
class AccountDialogs : public VoucherTest {
protected:
    QString ini() { return RequisitionFile(podaci()); }
    QByteArray iniText()
    {
        // The file is read without text mode, so line ends reach the checks unchanged. A file that
        // cannot be opened gives empty bytes, which makes a later contains() check fail.
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::optional<RequisitionChoice> askRequisition(const QString& warehouse, bool withoutVat, const std::function<void(TfrmKontoTrebovanja*)>& work)
    {
        // Filled only when AskRequisitionAccounts returns, so the work has to press a button that
        // closes the dialog. The work receives null if the modal window is of another class.
        std::optional<RequisitionChoice> got;
        EXPECT_TRUE(ui::testing::runModal([&] { got = AskRequisitionAccounts(warehouse, withoutVat); },
                                          [&](QWidget* w) { work(qobject_cast<TfrmKontoTrebovanja*>(w)); }));
        return got;
    }
};

// First use of warehouse 01 with VAT: empty accounts, "04" and "00"; what was
// accepted is in section 01PDV and shown again next time.
TEST_F(AccountDialogs, ARequisitionsAccountsAreRememberedPerWarehouseAndVat)
{
    std::optional<RequisitionChoice> c = askRequisition(s("01"), false, [&](TfrmKontoTrebovanja* d) {
        // An ASSERT inside the lambda leaves the lambda alone, not the test; it keeps the lines
        // below from using a null dialog.
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->Edit1->isEnabled());
        EXPECT_EQ(d->Edit1->text(), QString());
        EXPECT_EQ(d->Edit9->text(), s("04"));
        EXPECT_EQ(d->Edit10->text(), s("00"));
        ui::testing::type(d, s("Edit1"), testKonto(1));
        ui::testing::type(d, s("Edit7"), testKonto(2));
        // Typing the account also looks up its name, shown in the neighbouring field.
        EXPECT_EQ(d->Edit2->text(), s("Konto 1"));
        ui::testing::click(d, s("BitBtn1"));
    });
    ASSERT_TRUE(c);
    EXPECT_EQ(c->accounts.expense, testKonto(1));
    EXPECT_EQ(c->izvor, s("04"));
    // Reading the file back shows that OK wrote it: Edit1 became the expense account and Edit7 the
    // income account.
    const RequisitionAccounts stored = ReadRequisitionAccounts(podaci(), s("01PDV"));
    EXPECT_EQ(stored.expense, testKonto(1));
    EXPECT_EQ(stored.income, testKonto(2));
    EXPECT_EQ(stored.analyticsKind, QString());
    askRequisition(s("01"), false, [&](TfrmKontoTrebovanja* d) {
        EXPECT_EQ(d->Edit1->text(), testKonto(1));
        EXPECT_EQ(d->Edit7->text(), testKonto(2));
        ui::testing::click(d, s("BitBtn2"));   // Odustani: nothing written
    });
    // "bez PDV" without its section: empty, disabled accounts; after OK the
    // section holds four empty keys
    c = askRequisition(s("01"), true, [&](TfrmKontoTrebovanja* d) {
        EXPECT_FALSE(d->Edit1->isEnabled());
        EXPECT_TRUE(d->Edit9->isEnabled());
        ui::testing::click(d, s("BitBtn1"));
    });
    ASSERT_TRUE(c);
    EXPECT_TRUE(iniText().contains("[01NoPDV]")) << iniText().toStdString();
    // The line end straight after "=" proves that the key was written with an empty value. Both
    // line ends are accepted because the bytes are raw.
    EXPECT_TRUE(iniText().contains("KonRashoda=\n") || iniText().contains("KonRashoda=\r\n"));
}

TEST_F(AccountDialogs, TheVatPathAcceptsOnlyAnalyticAccountsOfTheChart)
{
    // 9000 is in the chart but is synthetic, so the refusal below comes from its type and not from
    // its absence.
    godina().exec(s("insert into Konta (\"Konto\", \"Naziv\", \"Tip konta\") values ('9000', 'Grupa', 'sinteticki')"));
    const auto c = askRequisition(s("02"), false, [&](TfrmKontoTrebovanja* d) {
        ui::testing::type(d, s("Edit1"), s("9000"));
        ui::testing::type(d, s("Edit7"), testKonto(2));
        // The answer is queued before the click, because the message appears while the click is
        // still running.
        ui::testing::scripted().button(1);
        ui::testing::click(d, s("BitBtn1"));
        // The refusal leaves the dialog open, so the same dialog can be corrected and accepted by
        // the second OK.
        EXPECT_TRUE(d->isVisible());
        ui::testing::type(d, s("Edit1"), testKonto(3));
        ui::testing::click(d, s("BitBtn1"));
    });
    ASSERT_TRUE(c);
    EXPECT_EQ(c->accounts.expense, testKonto(3));
    ASSERT_FALSE(ui::testing::scripted().asked().isEmpty());
    EXPECT_EQ(ui::testing::scripted().asked().first().text, s("Konto rashoda: 9000 nije analiticki konto kontnog plana."));
}

TEST_F(AccountDialogs, AFileThatIsALinkOrTooLargeIsRefused)
{
    QFile other(QDir(root()).filePath(s("../drugi.ini")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The link's target has a well-formed section, so the refusal must come from the link and not
    // from the content.
    other.write("[01PDV]\nKonRashoda=111\n");
    other.close();
    ASSERT_TRUE(QFile::link(other.fileName(), ini()));
    EXPECT_THROW(ReadRequisitionAccounts(podaci(), s("01PDV")), db::Refused);
    EXPECT_THROW(WriteRequisitionAccounts(podaci(), s("01PDV"), {}), db::Refused);
    // This removes the link and not its target; otherwise opening the path for writing below would
    // fill the linked file.
    QFile::remove(ini());
    QFile big(ini());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 2 << 20 is 2 * 1048576 = 2097152 bytes.
    big.write(QByteArray(2 << 20, 'x'));
    big.close();
    EXPECT_THROW(ReadRequisitionAccounts(podaci(), s("01PDV")), db::Refused);
}

TEST_F(AccountDialogs, TheExpenseAccountIsAcceptedOnlyWhenTheChartHoldsIt)
{
    TfrmKonRashoda d;
    d.EnableAll();
    std::optional<AccountChoice> got;
    ASSERT_TRUE(ui::testing::runModal([&] { got = d.Execute(); }, [&](QWidget*) {
        ui::testing::type(&d, s("Edit1"), s("123456"));
        ui::testing::click(&d, s("BitBtn1"));
        EXPECT_TRUE(d.isVisible());   // not in the chart: stays, without a message
        ui::testing::type(&d, s("Edit1"), testKonto(5));
        ui::testing::type(&d, s("Edit3"), s("005X3"));
        // The analytic is set directly, then the same kind is typed again: even an unchanged kind
        // clears it. The analytic therefore has to be set last, as "02" is below.
        d.Edit5->setText(s("01"));
        ui::testing::type(&d, s("Edit3"), s("005X3"));   // leaving the kind empties the analytic
        EXPECT_EQ(d.Edit5->text(), QString());
        d.Edit5->setText(s("02"));
        ui::testing::click(&d, s("BitBtn1"));
    }));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->konto, testKonto(5));
    EXPECT_EQ(got->analyticsKind, s("005X3"));
    EXPECT_EQ(got->analytic, s("02"));
}

TEST_F(AccountDialogs, ThePaymentDateRangeCannotBeReversed)
{
    TfrmPravPred d;
    std::optional<std::pair<QDate, QDate>> got;
    ASSERT_TRUE(ui::testing::runModal([&] { got = d.Execute(QDate(2024, 5, 10)); }, [&](QWidget*) {
        // The last date moves first, because the first date is checked against it: the 25th is cut
        // to the 20th, leaving a range of one day.
        d.DateTimePicker2->setDate(QDate(2024, 5, 20));
        d.DateTimePicker1->setDate(QDate(2024, 5, 25));   // past the last date: held at it
        EXPECT_EQ(d.DateTimePicker1->date(), QDate(2024, 5, 20));
        ui::testing::click(&d, s("BitBtn3"));
    }));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, (std::pair{QDate(2024, 5, 20), QDate(2024, 5, 20)}));
}
