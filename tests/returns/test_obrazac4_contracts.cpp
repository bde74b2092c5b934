// The form 4 fill from the contracts and the repair of the contracts' calculation
// dates, against contract calculations of every kind with figures worked out by hand.
#include <gtest/gtest.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include "ledger/VoucherDrafts.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/testing/TestSupport.h"
#include "returns/Obrazac4Contracts.h"
#include "returns/Obrazac4Workbook.h"
#include "shell/windows/HelperUnosF.h"
#include "tests/returns/ReturnsTest.h"

// Paid in March: an author fee of two lines (one person not in the register, one
// line of tax and contribution alone, one whose net and deduction add up to 0)
// from the financing source "01"; a line of another payment ("ppp") read between
// them; a service contract paid on 2 March of the year before (payment month 3
// whatever the year); an engagement contract paid in April. The contract
// constants hold two rows: the first one's codes are used.
class Obrazac4Contracts : public ReturnsTest {
protected:
    void SetUp() override
    {
        ReturnsTest::SetUp();
        if (HasFatalFailure())
            return;
        person("A01", "1111111111111", "Petar", "Perić", {}, "autor");
        person("A01", "9999999999999", "Stalni", "Isti");   // the same code on the staff
        firma().exec(QStringLiteral("delete from Sifrarnici where \"Sifrarnik\" = 'Konstante' and \"Konstante\" = 'autor'"));
        for (const char* codes : {"721|722|723", "991|992|993"}) {
            const QStringList c = QString::fromLatin1(codes).split(u'|');
            insert(firma(), "Sifrarnici", {{"Sifrarnik", "Konstante"}, {"Konstante", "autor"}, {"StrOPAutor", c[0]},
                                           {"StrOPDelo", c[1]}, {"StrOPAngazovanje", c[2]}});
        }
        autor = header("autor", 1, QDate(kYear, 3, 15), 3, "01");
        header("ppp", 1, QDate(kYear, 3, 15), 3);
        delo = header("delo", 1, QDate(kYear - 1, 3, 2), 3);
        header("angazovanje", 1, QDate(kYear, 4, 1), 4);
        line("autor", 1, "A01", 8000, 50, 1600, 2000, 0);
        line("ppp", 1, "A01", 1000, 0, 200, 250, 103);
        line("autor", 1, "A02", 0, 0, 800, 0, 0);
        line("autor", 1, "A01", 100, -100, 0, 0, -5);
        line("delo", 1, "A01", 3000, 0, 0, 0, 0);
        line("angazovanje", 1, "A01", 4000, 0, 800, 1000, 412);
    }
    qint64 header(const char* kind, int number, const QDate& paid, int month, const char* source = "")
    {
        insert(godina(), "ugovoriGl", {{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number},
                                       {"Datum isplate", paid}, {"IntMesePlacanja", month},
                                       {"SifraIzvoraFinan", QString::fromUtf8(source)}});
        return godina().lastInsertRowId();
    }
    void line(const char* kind, int number, const char* person, double neto, double deduction, double tax, double pio,
              double service)
    {
        insert(godina(), "ugovoriStavke",
               {{"VrstaUgovora", QString::fromUtf8(kind)}, {"Broj obracuna", number}, {"Broj Dokumenta", 1},
                {"Broj ugovora", "U-1"}, {"Iznos", neto}, {"Sifra zaposlenog", QString::fromUtf8(person)},
                {"Neto", neto}, {"DblOdbitak", deduction}, {"Porez dohodak", tax}, {"Doprinos PIO", pio},
                {"PorezUsluge", service}});
    }
    // "source header JMBG surname IF code amount MMobr GGobr MMtr GGtr" per row, in the order written.
    QStringList rows()
    {
        QStringList out;
        for (const db::Row& r : godina().select(QStringLiteral(
                 "select \"StrVrstaPrimanja\", \"RecGla\", \"StrIdentifikacija\", \"StrPrezime\", \"StrIF\", \"StrOP\", "
                 "\"DblIznos\", \"StrMesecObr\", \"StrGodObr\", \"StrMesecTrezor\", \"StrGodTrezor\" from primanjaTrezor "
                 "order by rowid")))
            out << QStringLiteral("%1 %2 %3 %4 [%5] %6 %7 %8 %9 %10 %11")
                       .arg(r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(),
                            r[5].toString())
                       .arg(r[6].toDouble(), 0, 'f', 2)
                       .arg(r[7].toString(), r[8].toString(), r[9].toString(), r[10].toString());
        return out;
    }
    QStringList calculationDates()
    {
        QStringList out;
        for (const db::Row& r : godina().select(QStringLiteral("select \"DatumObracuna\" from ugovoriGl order by \"Record\"")))
            out << r[0].toDate().toString(Qt::ISODate);
        return out;
    }
    qint64 autor = 0, delo = 0;
    const QString y = QString::number(kYear), py = QString::number(kYear - 1);
};

TEST_F(Obrazac4Contracts, EachLineGivesItsNonZeroAmountsUnderTheCodeOfItsKind)
{
    EXPECT_EQ(returns::FillObrazac4Contracts(data(), 3), 6);
    const QString a = QStringLiteral("automatskoNaknade %1 ").arg(autor), t = QStringLiteral(" 03 %1 03 %1").arg(y);
    EXPECT_EQ(rows(), (QStringList{
                          // net 8000 + deduction 50, tax, PIO; no service tax; the "ppp" line gives nothing
                          a + "1111111111111 Perić [01] 721 8050.00" + t, a + "1111111111111 Perić [01] 721 1600.00" + t,
                          a + "1111111111111 Perić [01] 721 2000.00" + t,
                          // not in the register; the tax alone
                          a + "  [01] 721 800.00" + t,
                          // net and deduction add up to 0; a negative service tax is written
                          a + "1111111111111 Perić [01] 721 -5.00" + t,
                          // the year of the payment date, the chosen month as the Treasury's
                          QStringLiteral("automatskoNaknade %1 1111111111111 Perić [] 722 3000.00 03 %2 03 %2").arg(delo).arg(py)}))
        << rows().join(u'\n').toStdString();
    // "decembar (prosla godina)" is 13: nothing
    EXPECT_EQ(returns::FillObrazac4Contracts(data(), 13), 0);
    EXPECT_EQ(rows(), QStringList{});
}

TEST_F(Obrazac4Contracts, WithoutContractConstantsTheRowsHaveNoCode)
{
    firma().exec(QStringLiteral("delete from Sifrarnici where \"Sifrarnik\" = 'Konstante' and \"Konstante\" = 'autor'"));
    EXPECT_EQ(returns::FillObrazac4Contracts(data(), 4), 4);
    EXPECT_EQ(rows().first(), QStringLiteral("automatskoNaknade %1 1111111111111 Perić []  4000.00 04 %2 04 %2")
                                  .arg(godina().scalar(QStringLiteral("select max(\"Record\") from ugovoriGl")).toString(), y));
}

TEST_F(Obrazac4Contracts, AFillThatFailsHalfWayLeavesThePreviousRows)
{
    ASSERT_EQ(returns::FillObrazac4Contracts(data(), 4), 4);
    godina().exec(QStringLiteral("create trigger refuse before insert on primanjaTrezor when new.\"StrOP\" = '722' "
                                 "begin select raise(abort, 'disk'); end"));
    EXPECT_THROW(returns::FillObrazac4Contracts(data(), 3), db::Error);
    EXPECT_EQ(rows().size(), 4);
}

TEST_F(Obrazac4Contracts, TheRepairGivesTheHeadersWithoutMonthAndDateTheirPaymentDateOnce)
{
    godina().exec(QStringLiteral("update ugovoriGl set \"IntMesePlacanja\" = null where \"VrstaUgovora\" in ('autor', 'delo')"));
    godina().exec(QStringLiteral("update ugovoriGl set \"DatumObracuna\" = :d where \"VrstaUgovora\" = 'delo'"),
                  {{QStringLiteral("d"), QDate(kYear, 1, 5)}});
    header("autor", 2, QDate(kYear, 5, 5), 0);   // a payment month set, if 0: not changed
    godina().exec(QStringLiteral("update ugovoriGl set \"IntMesePlacanja\" = null where \"VrstaUgovora\" = 'ppp'"));
    // only the kind asked for: the "ppp" header waits
    EXPECT_EQ(returns::FillContractPaymentDates(data(), QStringLiteral("autor")), 1);
    const QStringList once = {QStringLiteral("%1-03-15").arg(y), QString(), QStringLiteral("%1-01-05").arg(y), QString(),
                              QString()};
    EXPECT_EQ(calculationDates(), once);
    EXPECT_EQ(returns::FillContractPaymentDates(data(), QStringLiteral("autor")), 0);   // twice changes nothing
    EXPECT_EQ(returns::FillContractPaymentDates(data(), QString()), 1);   // every kind
    EXPECT_EQ(calculationDates().at(1), QStringLiteral("%1-03-15").arg(y));
}

TEST_F(Obrazac4Contracts, TheRepairIsRefusedInALockedYearAlsoWhenTheLockCameFromAnotherWorkstation)
{
    godina().exec(QStringLiteral("update ugovoriGl set \"IntMesePlacanja\" = null"));
    // the year closed on another workstation right before this write takes its lock
    db::testing::OtherWorkstation other(godina());
    other.atNextWriteOf(godina(), [](db::Database& g) {
        g.exec(QStringLiteral("insert into temglava (\"Vrsta\") values (:v)"), {{QStringLiteral("v"), ledger::kClosing5689}});
    });
    EXPECT_THROW(returns::FillContractPaymentDates(data(), QString()), db::Refused);
    EXPECT_EQ(calculationDates(), (QStringList{QString(), QString(), QString(), QString()}));
}

// The menu commands as a user runs them: the month dialog without the part list,
// the fill and its workbook; the repair and its message.
TEST_F(Obrazac4Contracts, TheMenuCommandsFillFromTheMonthAndRepairTheDates)
{
    const returns::PppPdPlaces places = returns::DefaultObrazac4Places();
    QDir().mkpath(places.templates);
    ASSERT_TRUE(QFile::copy(QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci/3_13_Obrazac_ZapFinansije.xlsx"),
                            core::joinPath(places.templates, QString::fromLatin1(returns::kObrazac4Template))));
    auto* fillItem = qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("Automatskopopunjavanjeugovora3")));
    ASSERT_NE(fillItem, nullptr);
    ASSERT_TRUE(ui::testing::runModal([fillItem] { fillItem->trigger(); }, [&](QWidget* m) {
        auto* d = qobject_cast<TfrmHelperUnos*>(m);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->ComboBox2->isVisibleTo(d));
        EXPECT_FALSE(d->CheckBox1->isVisibleTo(d));
        d->ComboBox1->setCurrentIndex(3);   // April
        ui::testing::click(m, QStringLiteral("BitBtn1"));
    }));
    ui::testing::processEvents();
    EXPECT_TRUE(frmHelperUnos()->ComboBox2->isVisibleTo(frmHelperUnos()));
    EXPECT_EQ(rows().size(), 4);
    EXPECT_TRUE(QFile::exists(core::joinPath(places.output, QStringLiteral("Obrazac4.xlsx"))));

    godina().exec(QStringLiteral("update ugovoriGl set \"IntMesePlacanja\" = null"));
    ask().button(1);
    qobject_cast<QAction*>(main().OwnComponent(QStringLiteral("Inicijalnopopunjavanjedatumaplacanjakodugovora5")))->trigger();
    ui::testing::processEvents();
    ASSERT_EQ(ask().asked().size(), 1);
    EXPECT_EQ(ask().asked().at(0).text, QStringLiteral("Operacija uspesno zavrsena."));
    EXPECT_EQ(calculationDates().at(0), QStringLiteral("%1-03-15").arg(y));
}
