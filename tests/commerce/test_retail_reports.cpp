// The daily retail reports: defaults, the outlet check, the VAT of a report,
// the cascade, and a booked report refused for edit and delete.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/commerce/InvoicingTest.h"

TEST_F(InvoicingTest, ANewReportTakesTheTillOfTheReportEnteredLast)
{
    db::Table& m = *r->MpRac;
    m.append();
    EXPECT_TRUE(m[QStringLiteral("Broj_kase")].isNull());
    EXPECT_EQ(m[QStringLiteral("Datum")].asDate(), QDate::currentDate());
    EXPECT_EQ(m[QStringLiteral("Iznos_nabavna_cena")].asCurrency(), money(0));
    m.cancel();
    report(1, 100, {}, QDate(kYear, 5, 1));
    m.edit();
    m[QStringLiteral("Broj_kase")] = QStringLiteral("K9");
    m.post();
    report(2, 100, {}, QDate(kYear, 1, 1));   // an earlier day, entered last
    m.edit();
    m[QStringLiteral("Broj_kase")] = QStringLiteral("K2");
    m.post();
    m.append();
    EXPECT_EQ(QString(m[QStringLiteral("Broj_kase")].asString()), "K2");
    // Only a retail outlet may be chosen.
    m[QStringLiteral("Sifra_maloprodajnog_obj")] = QStringLiteral("S1");
    EXPECT_TRUE(m[QStringLiteral("Sifra_maloprodajnog_obj")].isNull());
    m[QStringLiteral("Sifra_maloprodajnog_obj")] = QStringLiteral("M1");
    EXPECT_EQ(QString(m[QStringLiteral("Naziv_maloprodajnog_obj")].asString()), "Prodavnica");
    m.cancel();
}

TEST_F(InvoicingTest, AReportShowsItsVatAndTakesItsLinesWithIt)
{
    const qint64 rec = report(3, 244, {{QStringLiteral("P18"), 36}, {QStringLiteral("P8"), 8}});
    db::Table& m = *r->MpRac;
    EXPECT_EQ(m[QStringLiteral("Porez")].asCurrency(), money(44));
    EXPECT_EQ(QString(m[QStringLiteral("KnjiRac")].asString()), "Ne");
    EXPECT_EQ(QString((*r->MpPor)[QStringLiteral("KomNaz")].asString()), "PDV posebna stara (8 %)");
    // A tax without a rate stores rate 0.
    r->MpPor->append();
    (*r->MpPor)[QStringLiteral("Sifra_poreza")] = QStringLiteral("PX");
    EXPECT_EQ((*r->MpPor)[QStringLiteral("PDV_Stopa")].asFloat(), 0.0);
    EXPECT_FALSE((*r->MpPor)[QStringLiteral("PDV_Stopa")].isNull());
    r->MpPor->cancel();
    m.deleteRecord();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MpPor WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}}), 0);
}

TEST_F(InvoicingTest, ABookedReportIsRefusedForEditAndDelete)
{
    const qint64 rec = report(4, 120, {{QStringLiteral("P20"), 20}});
    db::Table& m = *r->MpRac;
    // Booked on another workstation while this one shows it unbooked: refused inside the write.
    db::testing::OtherWorkstation other(godina());
    other.changeRowOf(m, {{QStringLiteral("RecFin"), 5}});
    EXPECT_THROW(m.deleteRecord(), db::Refused);
    EXPECT_THROW(r->MpPor->deleteRecord(), db::Refused);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MpPor WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}}), 1);
    m.refresh();
    EXPECT_EQ(QString(m[QStringLiteral("KnjiRac")].asString()), "Da");
    EXPECT_TRUE(r->CurrentBooked());
    EXPECT_THROW(m.edit(), db::Refused);
    EXPECT_EQ(m.state(), db::DataSetState::Browse);
    // Its draft deleted, the report is free again.
    godina().exec(QStringLiteral("UPDATE MpRac SET \"RecFin\" = NULL"));
    m.refresh();
    EXPECT_EQ(QString(m[QStringLiteral("KnjiRac")].asString()), "Ne");
    m.edit();
    m[QStringLiteral("Iznos_maloprodajna_cena")].setValue(130.0);
    m.post();
}

TEST_F(InvoicingTest, AVatLineTakingTheReportsVatPastTheMoneyRangeIsRefusedInItsWrite)
{
    const qint64 rec = report(6, 100, {{QStringLiteral("P20"), 500000000000.0}});
    db::Table& l = *r->MpPor;
    const auto line = [&](double amount) {
        l.append();
        l[QStringLiteral("Sifra_poreza")] = QStringLiteral("P20");
        l[QStringLiteral("Iznos")].setValue(amount);
    };
    const QString refused = QStringLiteral("Porez dnevnog izvestaja (\"Porez\", zbir polja \"Iznos\" njegovih stavki) bi sa "
                                           "ovim iznosom bio izvan opsega iznosa (najvise 549.755.813.887,9999); stavka nije "
                                           "upisana.");
    line(49755813888.0);   // the sum would be 2^39 exactly, which no money field holds
    try {
        l.post();
        ADD_FAILURE() << "not refused";
    } catch (const db::Refused& e) {
        EXPECT_EQ(e.message(), refused);
    }
    EXPECT_EQ(l.state(), db::DataSetState::Insert);   // the line stays with what was typed
    // another workstation's line, stored the moment this one writes, counts too
    db::testing::OtherWorkstation other(godina());
    other.atNextWriteOf(godina(), [rec](db::Database& g) {
        g.exec(QStringLiteral("INSERT INTO MpPor (\"RecGla\", \"Sifra_poreza\", \"Iznos\") VALUES (:r, 'P20', 9755813888)"),
               {{QStringLiteral("r"), rec}});
    });
    l[QStringLiteral("Iznos")].setValue(40000000000.0);   // enough room as this workstation read the report
    EXPECT_THROW(l.post(), db::Refused);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM MpPor WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), rec}}), 2);
    // the largest VAT that fits is stored, and an edit is checked without its own old amount
    l[QStringLiteral("Iznos")].setValue(39999999999.9999);
    l.post();
    EXPECT_EQ((*r->MpRac)[QStringLiteral("Porez")].asCurrency(), core::Currency::fromRaw(5497558138879999));
    l.edit();
    l[QStringLiteral("Iznos")].setValue(39999999999.9998);
    l.post();
    l.edit();
    l[QStringLiteral("Iznos")].setValue(40000000000.0);
    EXPECT_THROW(l.post(), db::Refused);
    l.cancel();
}
