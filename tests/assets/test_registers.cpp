// The code lists and registers of fixed assets: numbering, composed codes,
// display texts and defaults.
#include <gtest/gtest.h>
#include "tests/assets/AssetsTest.h"

// Checks the rules that the osf tables apply by themselves when a row is appended or a field is
// set, without opening a window. Assigning one field can fill, reformat or clear another at once,
// so many checks read the value before any post. Rows added by plain SQL reach a dataset only
// after its refresh.
class AssetRegisters : public AssetsTest {};

TEST_F(AssetRegisters, ListsNumberTheirOwnRowsOnly)
{
    shell::CodeListTable& places = *osf->PopisnaMesta;   // holds P1 and P2 without numbers
    places.append();
    EXPECT_EQ(places[QStringLiteral("Sifra Gla")].asInteger(), 1);
    // The displayed code is the number padded to three digits, so 1 becomes 001.
    EXPECT_EQ(places[QStringLiteral("Sifra")].asString(), QStringLiteral("001"));
    places[QStringLiteral("Naziv")] = QStringLiteral("Hodnik");
    places.post();
    EXPECT_EQ(places[QStringLiteral("KomNaz")].asString(), QStringLiteral("001 Hodnik"));
    // Two lists share one table. Group 41 must lead to 42, while the 900 of the other list must
    // not push it to 901.
    stalni().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\") VALUES "
                                 "('Amortizacione grupe', 41, '041'), ('Tipovi OS', 900, '900')"));
    osf->AmorGrupe->refresh();
    osf->AmorGrupe->append();
    EXPECT_EQ(osf->AmorGrupe->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("042"));
    // Three digits are a minimum width, so 1000 is kept whole. Setting the number rebuilds the
    // code at once, and a suffix is then added at its end.
    osf->AmorGrupe->fieldByName(QStringLiteral("Sifra Gla")).setValue(1000);
    EXPECT_EQ(osf->AmorGrupe->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("1000"));
    osf->AmorGrupe->fieldByName(QStringLiteral("Sifra Suf")).setValue(QStringLiteral("A"));
    EXPECT_EQ(osf->AmorGrupe->fieldByName(QStringLiteral("Sifra")).asString(), QStringLiteral("1000A"));
    // Nothing of this row is stored, so its odd number can't affect later numbering.
    osf->AmorGrupe->cancel();

    // coefficient rows: the active year, numbered over every constant of the firm
    firma().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Konstante\", \"Sifra Gla\") VALUES "
                                "('Konstante', 'plate', 17), ('Inventar', NULL, 60)"));
    osf->RevStope->refresh();
    osf->RevStope->append();
    EXPECT_EQ(osf->RevStope->fieldByName(QStringLiteral("Sifra Gla")).asInteger(), 18);
    EXPECT_EQ(osf->RevStope->fieldByName(QStringLiteral("Godina")).asInteger(), kYear);
    // The kind is filled in on append, which marks the row as one of this table's own among the
    // other constants.
    EXPECT_EQ(osf->RevStope->fieldByName(QStringLiteral("Konstante")).asString(), QStringLiteral("rev"));
    osf->RevStope->cancel();
}

TEST_F(AssetRegisters, AnItemKeepsOnlyAPlaceOfTheList)
{
    shell::CodeListTable& items = *osf->Inventar;
    items.append();
    items[QStringLiteral("Naziv")] = QStringLiteral("Ormar");
    items[QStringLiteral("Sifra_Zanimanja_str")] = QStringLiteral("P2");
    EXPECT_EQ(items[QStringLiteral("Sifra_Zanimanja_str")].asString(), QStringLiteral("P2"));
    EXPECT_EQ(items[QStringLiteral("NazivPopisnogMesta")].asString(), QStringLiteral("Magacin"));
    // A code missing from the list is not kept and raises no error; the field simply turns null,
    // replacing the valid P2.
    items[QStringLiteral("Sifra_Zanimanja_str")] = QStringLiteral("X9");
    EXPECT_TRUE(items[QStringLiteral("Sifra_Zanimanja_str")].isNull());
    items.cancel();
}

TEST_F(AssetRegisters, ANewAssetStartsInactiveAndTakesPartInTheRuns)
{
    asset(QStringLiteral("Sto"));
    // The helper returns the code given to the new asset. The dataset stays on that row, so the
    // checks below read "Racunar" and not "Sto".
    const QString b = asset(QStringLiteral("Racunar"), QStringLiteral("G20"));
    db::Table& os = *osf->OsnovnaSredstva;
    EXPECT_EQ(b, QStringLiteral("002"));
    EXPECT_EQ(os[QStringLiteral("Stanje")].asString(), QStringLiteral("Neaktivan"));
    EXPECT_TRUE(os[QStringLiteral("ObrAmor")].asBoolean());
    EXPECT_TRUE(os[QStringLiteral("ObrReval")].asBoolean());
    EXPECT_EQ(os[QStringLiteral("KomNaz")].asString(), QStringLiteral("002 Racunar"));
    EXPECT_EQ(os[QStringLiteral("KomNazGrupa")].asString(), QStringLiteral("Racunari (Stopa: 20 %)"));
    // The test never sets this account, so it is a value worked out from other rows.
    EXPECT_EQ(os[QStringLiteral("KontoUFunkc")].asString(), QStringLiteral("012111"));
    // The rate is found from the asset's code through its group, here G20.
    EXPECT_EQ(osf->RateOf(b), 20);
}
