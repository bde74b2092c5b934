// The constants window: a month's row typed in, the gross price, the copy of
// the previous month, deleting, closing and the read-only viewing mode.
#include <gtest/gtest.h>
#include <QComboBox>
#include "payroll/windows/KonstanteF.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/payroll/PayrollTest.h"

using payroll::TKonstanteF;

namespace {

// The data module's dataset, which the window works on too, so its rows, current record and edit
// state show what the window did.
db::Dataset& konstDs() { return *PodaciF()->DataSet(QStringLiteral("Konst")); }

// Finds an edit by the column in its Qt property, as the tests know columns and not widget names.
// Edits with a true "options" property are passed over, the first match wins, and a column without
// an edit gives null.
ui::DBEdit* editOf(TKonstanteF& w, const char* column)
{
    for (ui::DBEdit* e : w.findChildren<ui::DBEdit*>())
        if (e->property("column").toString() == QString::fromLatin1(column) && !e->property("options").toBool())
            return e;
    return nullptr;
}

} // namespace

TEST_F(PayrollTest, ConstantsWindowKeysAMonthAndComputesTheGrossPrice)
{
    TKonstanteF w;
    w.SetPayrollMode();
    w.show();
    // The index equals the month number (2 February, 4 April, 5 May), with no shift by one.
    w.ComboBox1->setCurrentIndex(2);   // "Februar": no row yet
    EXPECT_TRUE(konstDs().isEmpty());
    ui::DBEdit* net = editOf(w, "NetoCenaRada");
    ASSERT_NE(net, nullptr);
    ASSERT_TRUE(ui::testing::type(&w, net->objectName(), QStringLiteral("200")));
    // Decimals are typed with a comma. The tax of 10 and contributions of 14 + 5.15 + 0.75 = 19.9
    // take 29.9 % of the gross, so a net of 200 needs 200 / 0.701 = 285.31.
    for (const auto& [column, value] : {std::pair{"Porez na dohodak", "10"}, {"PIO", "14"}, {"Zdravstvo", "5,15"},
                                        {"Zaposljavanje", "0,75"}})
        ASSERT_TRUE(ui::testing::type(&w, editOf(w, column)->objectName(), QString::fromLatin1(value)));
    ASSERT_TRUE(ui::testing::click(&w, "Frame161Button1"));   // "Izracunaj bruto"
    // The record number comes from the dataset but the values from SQL, so an edit left unposted
    // would fail here.
    const qint64 rec = konstDs().fieldByName(QStringLiteral("Record")).asInteger();
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"Cena rada za nejjedn rad\" from Sifrarnici where \"Record\" = %1").arg(rec)).toDouble(),
              285.31);
    // None of these three was typed: month and year follow the window's selection, and 50 is what
    // a new row starts with.
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"Mesec\" || '/' || \"Godina\" || '/' || \"ProcAkontacije\" from "
                                            "Sifrarnici where \"Record\" = %1").arg(rec)).toString(),
              QStringLiteral("2/2024/50.0"));
    w.grab().save(QStringLiteral("/tmp/payroll-konstante.png"));
    // a copy of the month made by a calculation is never shown for the month
    dm->DuplicateKonst(konst);
    w.ComboBox1->setCurrentIndex(4);
    EXPECT_EQ(konstDs().recordCount(), 1);
    // The count alone would also pass if the copy were the row shown; the number tells them apart.
    EXPECT_EQ(konstDs().fieldByName(QStringLiteral("Record")).asInteger(), konst);
}

TEST_F(PayrollTest, ConstantsWindowCopiesThePreviousMonth)
{
    // Differs from the 50 of a new row, so the 40 found in May can only have been copied.
    konstSet(QStringLiteral("ProcAkontacije"), 40);
    konstSet(QStringLiteral("StrMereVladeRacun"), QStringLiteral("840-9"));
    TKonstanteF w;
    w.SetPayrollMode();
    w.show();
    w.ComboBox1->setCurrentIndex(5);   // May, from April
    ASSERT_TRUE(ui::testing::click(&w, "BitBtn1"));
    const qint64 may = dm->MonthKonstRecord(5, kYear);
    ASSERT_GT(may, 0);
    // The account set for April must not reach May. Without coalesce its null would turn the whole
    // joined text null.
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"ProcAkontacije\" || '/' || \"Porez na dohodak\" || '/' || "
                                            "coalesce(\"StrMereVladeRacun\", '-') from Sifrarnici where \"Record\" = %1")
                                 .arg(may)).toString(),
              QStringLiteral("40.0/10.0/-"));
    // again: the month has a row, message 1015; No keeps it
    konstSet(QStringLiteral("ProcAkontacije"), 30);
    // The answer is set before the click, since the question comes up while the click is handled.
    ask().button(ui::No);
    ASSERT_TRUE(ui::testing::click(&w, "BitBtn1"));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Upozorenje (kod: 1015)"));
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"ProcAkontacije\" from Sifrarnici where \"Record\" = %1").arg(may)).toDouble(), 40);
    ask().button(ui::Yes);
    ASSERT_TRUE(ui::testing::click(&w, "BitBtn1"));
    // Read under the same record number: Yes refills May's row and takes April's new 30.
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"ProcAkontacije\" from Sifrarnici where \"Record\" = %1").arg(may)).toDouble(), 30);
    // no previous month: 2061
    w.ComboBox1->setCurrentIndex(9);
    ask().button(1);
    ASSERT_TRUE(ui::testing::click(&w, "BitBtn1"));
    EXPECT_EQ(ask().asked().last().title, QStringLiteral("Greska (kod: 2061)"));
}

TEST_F(PayrollTest, ConstantsWindowDeletesClosesAndViewsReadOnly)
{
    {
        TKonstanteF w;
        w.SetPayrollMode();
        w.show();
        w.ComboBox1->setCurrentIndex(7);
        ask().button(1);
        ASSERT_TRUE(ui::testing::click(&w, "BitBtn8"));   // empty month: 2011
        EXPECT_EQ(ask().asked().last().title, QStringLiteral("greska (kod: 2011)"));
        w.ComboBox1->setCurrentIndex(4);
        ASSERT_TRUE(ui::testing::type(&w, editOf(w, "PIO")->objectName(), QStringLiteral("15")));
        // Typing has put the dataset into an edit state, which must be cancelled before the window
        // lets itself be closed.
        EXPECT_FALSE(w.close());   // an edit pending: refused
        ASSERT_TRUE(ui::testing::click(&w, "BitBtn9"));   // "Odustani"
        EXPECT_TRUE(konstDs().state() == db::DataSetState::Browse);
        ask().button(ui::Yes);
        ASSERT_TRUE(ui::testing::click(&w, "BitBtn8"));
        // Zero means the month has no row.
        EXPECT_EQ(dm->MonthKonstRecord(4, kYear), 0);
        EXPECT_TRUE(w.close());
    }
    // April was deleted above, so it is added again before it can be copied.
    const qint64 copy = [this] {
        addKonst(4);
        return dm->DuplicateKonst(dm->MonthKonstRecord(4, kYear));
    }();
    // as the calculation windows do: all constants rows, then the calculation's copy
    konstDs().setFilter(QStringLiteral("([Sifrarnik]='Konstante')"));
    // The window is given no month below, so the current record must already be the copy.
    ASSERT_TRUE(konstDs().locate(QStringLiteral("Record"), copy));
    TKonstanteF v;
    v.SetViewingMode();
    v.show();
    EXPECT_FALSE(v.BitBtn7->isEnabled());
    // The result is not asserted, as a read-only edit may refuse the keys; the state and the
    // stored 14 decide.
    ui::testing::type(&v, editOf(v, "PIO")->objectName(), QStringLiteral("99"));
    EXPECT_EQ(konstDs().state(), db::DataSetState::Browse);
    EXPECT_EQ(firma().scalar(QStringLiteral("select \"PIO\" from Sifrarnici where \"Record\" = %1").arg(copy)).toDouble(), 14);
}
