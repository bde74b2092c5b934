// The voucher batch window in its contract modes, from the contract menus.
#include <gtest/gtest.h>
#include <QPushButton>
#include <QTabWidget>
#include "platform/db/DataSource.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "tests/hr/Shots.h"
#include "tests/ledger/LedgerTest.h"
#include "tests/vouchers/VoucherTest.h"
#include "vouchers/windows/UgovoriTemF.h"

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
}

class BatchWindow : public LedgerProgramTest {
protected:
    void SetUp() override
    {
        LedgerProgramTest::SetUp();
        if (HasFatalFailure())
            return;
        db::Database& f = *p().Firma;
        f.exec(s("insert into Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Racun15\", \"Naziv\", \"Sifra_zaposlenog\", "
                 "\"Sifra_sindikata\", \"Racun16\", \"Racun17\", \"Racun8\", \"Racun9\", \"Racun11\", \"Racun18\") values "
                 "('Konstante', 'autor', '291111', '231211', '231311', '231411', '231511', '292111', '232211', '232311', "
                 "'232411', '232511')"));
        addEmployee(f, s("A01"), s("autor"));
        for (const char* kind : {"autor", "delo"}) {
            godina().exec(s("insert into ugovoriGl (\"Broj obracuna\", \"VrstaUgovora\", \"DatumObracuna\", \"Datum isplate\") "
                            "values (3, :k, '2024-03-01', '2024-03-05')"),
                          {{s("k"), s(kind)}});
            godina().exec(s("insert into ugovoriStavke (\"Broj Dokumenta\", \"Sifra zaposlenog\", \"Broj ugovora\", \"Iznos\", "
                            "\"Broj obracuna\", \"VrstaUgovora\", \"Konto\", \"Bruto\", \"Neto\", \"Porez dohodak\") values "
                            "(1, 'A01', '1', 0, 3, :k, '423511', 1000, 900, 100)"),
                          {{s("k"), s(kind)}});
        }
    }
    TUgovoriTemF* open(const char* module, const char* item)
    {
        main->SwitchModule(nullptr, QString::fromLatin1(module));
        return run(item) ? qobject_cast<TUgovoriTemF*>(main->ActiveChild()) : nullptr;
    }
    QString cell(TUgovoriTemF* w, const char* field) { return w->Obracuni->fieldByName(s(field)).asString(); }
};

TEST_F(BatchWindow, TheContractModesMakeEachDraftOnce)
{
    TUgovoriTemF* w = open("Ugovori", "Pravljenjeprednalogaautorskihonorari1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Pravljenje prednaloga - autorski honorari (za obracun)"));
    EXPECT_EQ(w->PageControl1->tabText(0), s("Isplaceni autorski honorari"));
    EXPECT_EQ(w->BitBtn8->text(), s("Prednalog za obracun"));
    EXPECT_FALSE(w->Panel3->isVisibleTo(w));
    EXPECT_EQ(w->Obracuni->recordCount(), 1);   // the author fees alone
    EXPECT_EQ(cell(w, "knji"), s("Ne"));
    shot(w, s("ugovoritem-obracun"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));
    EXPECT_EQ(cell(w, "knji"), s("Da"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn8"));   // a second press: nothing
    EXPECT_EQ(godina().scalar(s("select count(*) from temglava")).toInt(), 1);

    TUgovoriTemF* pay = open("Ugovori", "Pravljenjeprednalogazaisplatuautorskihonorari1");
    ASSERT_NE(pay, nullptr);
    EXPECT_NE(pay, w);
    EXPECT_EQ(pay->BitBtn8->text(), s("Prednalog za isplatu"));
    EXPECT_EQ(cell(pay, "knji1"), s("Ne"));
    ASSERT_TRUE(ui::testing::click(pay, "BitBtn8"));
    EXPECT_EQ(cell(pay, "knji1"), s("Da"));
    shot(pay, s("ugovoritem-isplata"));

    TUgovoriTemF* service = open("UgovorDelo", "MenuItem12");
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->windowTitle(), s("Pravljenje prednaloga - ugovori o delu (za obracun)"));
    ASSERT_TRUE(ui::testing::click(service, "BitBtn8"));
    EXPECT_EQ(godina().scalar(s("select \"Vrsta\" from temglava order by \"Record\" desc limit 1")).toString(), s("Ugovor o delu"));
}
