// Change documents keyed through TOSF's datasets: the state they build, the
// line defaults and valuation on real rows, deletion newest first, the
// header's numbers and dates, small inventory's differences, batches in one
// transaction and two workstations on one year.
#include <gtest/gtest.h>
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/assets/AssetsTest.h"

using assets::Book;

class AssetDocuments : public AssetsTest {};

TEST_F(AssetDocuments, AcquisitionCreatesTheStateAndASecondIsRefused)
{
    const QString a = asset(QStringLiteral("Sto"));
    EXPECT_EQ(a, QStringLiteral("001"));
    header(QStringLiteral("007"), day(3, 15));
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("DatumKnjizenja")).asDate(), day(1, 1));   // "007": 1 January
    ASSERT_TRUE(line(a, V().nab(12000)));
    EXPECT_TRUE(osf->OSStavke->fieldByName(QStringLiteral("BlnSredstvo_se_aktivira")).asBoolean());
    assets::AssetState s = state(a);
    ASSERT_TRUE(s.exists);
    EXPECT_EQ(s.kolicina, 1);
    EXPECT_EQ(s.nabVr, money(12000));
    EXPECT_EQ(s.place, QStringLiteral("P1"));
    EXPECT_EQ(s.aktivacija, day(1, 1));

    header(QStringLiteral("007"), day(4, 1));
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("Broj")).asInteger(), 2);   // the next of its kind
    ask().button(1);
    EXPECT_FALSE(line(a, V().nab(5)));
    EXPECT_EQ(shown(), QList<int>{2092});
    EXPECT_EQ(state(a).nabVr, money(12000));
    // an opening balance of an asset that has a state goes without a word
    ask().clear();
    header(QStringLiteral("007A"), day(1, 1));
    EXPECT_FALSE(line(a, V().nab(7)));
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke")).toInt(), 1);
}

TEST_F(AssetDocuments, KindsChangeOnlyWhatTheyMust)
{
    const QString a = asset(QStringLiteral("Racunar"), QStringLiteral("G20"));
    header(QStringLiteral("021"), day(2, 1));
    ask().button(1);
    EXPECT_FALSE(line(a, V().to(QStringLiteral("P2"))));   // relocation without a state
    EXPECT_EQ(shown(), QList<int>{2093});

    header(QStringLiteral("007"), day(1, 1));
    ASSERT_TRUE(line(a, V().kol(2).nab(5000)));
    header(QStringLiteral("021"), day(2, 1));
    ASSERT_TRUE(line(a, V().to(QStringLiteral("P2"))));
    assets::AssetState s = state(a);
    EXPECT_EQ(s.place, QStringLiteral("P2"));
    EXPECT_EQ(s.kolicina, 2);
    EXPECT_EQ(s.nabVr, money(5000));

    // depreciation: written-off value and date, never the place; priced by the line's rules
    header(QStringLiteral("018"), day(6, 30));
    ASSERT_TRUE(line(a));
    // in use from 1 January of this year: February to June, 5000 x 20 % x 5/12
    EXPECT_EQ(osf->OSStavke->fieldByName(QStringLiteral("OtpVr")).asCurrency(), money(416.67));
    EXPECT_EQ(osf->OSStavke->fieldByName(QStringLiteral("Sifra_popisnog_mesta")).asString(), QStringLiteral("P2"));
    s = state(a);
    EXPECT_EQ(s.otpVr, money(416.67));
    EXPECT_EQ(s.amortizacija, day(6, 30));
    EXPECT_EQ(s.place, QStringLiteral("P2"));

    // write-off of the written-off value, then disposal of the whole asset
    header(QStringLiteral("017"), day(7, 1));
    ASSERT_TRUE(line(a));
    EXPECT_EQ(osf->OSStavke->fieldByName(QStringLiteral("OtpVr")).asCurrency(), money(-416.67));
    EXPECT_EQ(osf->OSStavke->fieldByName(QStringLiteral("Kolicina")).asFloat(), 0);
    header(QStringLiteral("012"), day(8, 1));
    ASSERT_TRUE(line(a));
    EXPECT_EQ(osf->OSStavke->fieldByName(QStringLiteral("Kolicina")).asFloat(), -2);
    EXPECT_EQ(osf->OSStavke->fieldByName(QStringLiteral("NabVr")).asCurrency(), money(-5000));
    s = state(a);
    ASSERT_TRUE(s.exists);   // kept: it has a disposal date
    EXPECT_EQ(s.otudjenje, day(8, 1));
    EXPECT_EQ(s.kolicina, 0);
    header(QStringLiteral("012"), day(9, 1));
    ask().clear();
    ask().button(1);
    EXPECT_FALSE(line(a));
    EXPECT_EQ(shown(), QList<int>{2095});
}

TEST_F(AssetDocuments, DisposalValuesAndReductionOnRealRows)
{
    const QString a = asset(QStringLiteral("Stolice"));
    header(QStringLiteral("007"), day(1, 1));
    ASSERT_TRUE(line(a, V().kol(4).nab(400).otp(100)));
    header(QStringLiteral("016"), day(5, 1));
    db::Table& s = *osf->OSStavke;
    s.append();
    s[QStringLiteral("SifraOS")] = a;
    s[QStringLiteral("Kolicina")].setValue(1);   // typed as a positive count
    EXPECT_EQ(s[QStringLiteral("Kolicina")].asFloat(), -1);
    EXPECT_EQ(s[QStringLiteral("NabVr")].asCurrency(), money(-100));
    EXPECT_EQ(s[QStringLiteral("OtpVr")].asCurrency(), money(-25));
    s.post();
    EXPECT_EQ(state(a).kolicina, 3);

    // more than held: 2098 and the line is gone
    s.append();
    s[QStringLiteral("SifraOS")] = a;
    s[QStringLiteral("Kolicina")].setValue(5);
    ask().button(1);
    EXPECT_THROW(s.post(), db::Abort);
    EXPECT_EQ(s.state(), db::DataSetState::Browse);
    EXPECT_EQ(shown(), QList<int>{2098});

    // reducing to nothing keeps the emptied state row
    s.append();
    s[QStringLiteral("SifraOS")] = a;
    s[QStringLiteral("Kolicina")].setValue(3);
    s.post();
    const assets::AssetState st = state(a);
    ASSERT_TRUE(st.exists);
    EXPECT_EQ(st.kolicina, 0);
    EXPECT_EQ(st.nabVr, money(0));
    EXPECT_EQ(st.otpVr, money(0));

    // an unknown asset code is cleared at once
    s.append();
    s[QStringLiteral("SifraOS")] = QStringLiteral("999");
    EXPECT_TRUE(s[QStringLiteral("SifraOS")].isNull());
    s.cancel();
}

TEST_F(AssetDocuments, DeletingRunsNewestFirstAndRestoresTheState)
{
    const QString a = asset(QStringLiteral("Kombi"), QStringLiteral("G20"));
    const qint64 buy = header(QStringLiteral("007"), day(1, 1));
    ASSERT_TRUE(line(a, V().nab(1000)));
    const qint64 dep1 = header(QStringLiteral("018"), day(3, 31));
    ASSERT_TRUE(line(a));
    const qint64 dep2 = header(QStringLiteral("018"), day(6, 30));
    ASSERT_TRUE(line(a));
    EXPECT_EQ(state(a).otpVr, money(83.33));   // February-March 33.33, April-June 50
    EXPECT_EQ(state(a).amortizacija, day(6, 30));

    // the older document and its line are refused while a later one holds the asset
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("Record"), dep1));
    ask().button(1);
    EXPECT_THROW(osf->OSGla->deleteRecord(), db::Abort);
    ASSERT_FALSE(osf->OSStavke->isEmpty());
    ask().button(1);
    EXPECT_THROW(osf->OSStavke->deleteRecord(), db::Abort);
    EXPECT_EQ(shown(), (QList<int>{2094, 2094}));
    EXPECT_EQ(state(a).otpVr, money(83.33));

    // newest first: each deletion takes its line out again
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("Record"), dep2));
    osf->OSStavke->deleteRecord();   // the line alone
    EXPECT_EQ(state(a).otpVr, money(33.33));
    EXPECT_EQ(state(a).amortizacija, day(3, 31));   // the latest other depreciation
    osf->OSGla->deleteRecord();
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("Record"), dep1));
    osf->OSGla->deleteRecord();
    EXPECT_EQ(state(a).otpVr, money(0));
    EXPECT_FALSE(state(a).amortizacija.isValid());
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("Record"), buy));
    osf->OSGla->deleteRecord();
    EXPECT_FALSE(state(a).exists);   // the only acquisition gone: no state row
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke")).toInt(), 0);
}

TEST_F(AssetDocuments, HeaderDatesStayInTheYearAndLinesNeverChangeInPlace)
{
    const QString a = asset(QStringLiteral("Sto"));
    header(QStringLiteral("010"), QDate(kYear + 1, 6, 15));
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("DatumKnjizenja")).asDate(), day(12, 31));
    const qint64 first = osf->OSGla->fieldByName(QStringLiteral("BrojKnjizenja")).asInteger();
    header(QStringLiteral("011"), QDate(kYear - 1, 6, 15));
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("DatumKnjizenja")).asDate(), day(1, 1));
    EXPECT_EQ(osf->OSGla->fieldByName(QStringLiteral("BrojKnjizenja")).asInteger(), first + 1);
    // a new "010" line: quantity 1, in use from the document date
    ASSERT_TRUE(osf->OSGla->locate(QStringLiteral("BrojKnjizenja"), first));
    db::Table& s = *osf->OSStavke;
    s.append();
    EXPECT_EQ(s[QStringLiteral("Kolicina")].asFloat(), 1);
    EXPECT_TRUE(s[QStringLiteral("BlnSredstvo_se_aktivira")].asBoolean());
    EXPECT_EQ(s[QStringLiteral("DatDatumAktivacije")].asDate(), day(12, 31));
    s[QStringLiteral("SifraOS")] = a;
    s[QStringLiteral("Sifra_popisnog_mesta")] = QStringLiteral("P2");
    s.post();
    EXPECT_THROW(s.edit(), db::Abort);
    EXPECT_EQ(s.state(), db::DataSetState::Browse);
}

TEST_F(AssetDocuments, SmallInventoryWorksAsItsOwnBook)
{
    const Book si = Book::SmallInventory;
    const QString a = asset(QStringLiteral("Lampa"), {}, si);
    header(QStringLiteral("007"), day(3, 15), si);
    EXPECT_EQ(osf->SIGla->fieldByName(QStringLiteral("DatumKnjizenja")).asDate(), day(3, 15));   // no kind rule
    EXPECT_EQ(osf->SIGla->fieldByName(QStringLiteral("Broj")).asInteger(), 1);
    ASSERT_TRUE(line(a, V().kol(3).nab(300), si));
    header(QStringLiteral("016"), day(4, 1), si);
    ASSERT_TRUE(line(a, V().kol(-5).nab(-100), si));   // more than held: accepted here (values typed over)
    EXPECT_EQ(state(a, si).kolicina, -2);
    header(QStringLiteral("020"), day(5, 1), si);
    ASSERT_TRUE(line(a, V(), si));
    assets::AssetState s = state(a, si);
    EXPECT_EQ(s.kolicina, 0);
    EXPECT_EQ(s.otudjenje, day(5, 1));
    osf->SIStavke->deleteRecord();
    s = state(a, si);
    EXPECT_EQ(s.kolicina, -2);
    EXPECT_FALSE(s.otudjenje.isValid());
    // a new "008" line has no defaults here; a kind without a check makes the state row
    const QString b = asset(QStringLiteral("Polica"), {}, si);
    header(QStringLiteral("008"), day(6, 1), si);
    osf->SIStavke->append();
    EXPECT_EQ(osf->SIStavke->fieldByName(QStringLiteral("Kolicina")).asFloat(), 0);
    EXPECT_FALSE(osf->SIStavke->fieldByName(QStringLiteral("BlnSredstvo_se_aktivira")).asBoolean());
    osf->SIStavke->cancel();
    ASSERT_TRUE(line(b, V().nab(10), si));
    EXPECT_TRUE(state(b, si).exists);
    EXPECT_FALSE(state(b).exists);   // not in the fixed assets' state
}

TEST_F(AssetDocuments, ABatchIsStoredWholeOrNotAtAll)
{
    const QString a = asset(QStringLiteral("A")), b = asset(QStringLiteral("B")), c = asset(QStringLiteral("C"));
    const qint64 rec = header(QStringLiteral("007"), day(1, 1));
    const auto l = [rec](const QString& code, double nab, double otp) {
        assets::BookedLine x;
        x.recGla = rec;
        x.code = code;
        x.change = {1, money(nab), money(otp)};
        x.place = QStringLiteral("P1");
        x.activates = true;
        x.activationDate = QDate(2020, 1, 1);
        return x;
    };
    // the third line would be written off past its value: none of the three is stored
    TOSF::BatchResult r = osf->PostLines(Book::FixedAssets, rec, {l(a, 100, 0), l(b, 200, 0), l(c, 50, 60)});
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("003"))) << r.error.toStdString();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke")).toInt(), 0);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStanje")).toInt(), 0);
    r = osf->PostLines(Book::FixedAssets, rec, {l(a, 1000, 0), l(b, 2000, 0), l(c, 50, 0)});
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.posted, 3);

    // depreciation of all: c is disposed of; a half-way failure leaves nothing
    header(QStringLiteral("012"), day(2, 1));
    ASSERT_TRUE(line(c));
    const qint64 dep = header(QStringLiteral("018"), day(12, 31));
    godina().exec(QStringLiteral("UPDATE OSStanje SET \"Sifra_popisnog_mesta\" = NULL WHERE \"Sifra_osnovnog_sredstva\" = :s"),
                  {{QStringLiteral("s"), b}});   // b: a line without its place cannot be stored
    r = osf->DepreciateAll(dep);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Popisno mesto"))) << r.error.toStdString();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke WHERE \"RecGla\" = :r"), {{QStringLiteral("r"), dep}}).toInt(), 0);
    EXPECT_EQ(state(a).otpVr, money(0));
    godina().exec(QStringLiteral("UPDATE OSStanje SET \"Sifra_popisnog_mesta\" = 'P1' WHERE \"Sifra_osnovnog_sredstva\" = :s"),
                  {{QStringLiteral("s"), b}});
    int calls = 0;
    r = osf->DepreciateAll(dep, [&](int, int) { ++calls; });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.posted, 2);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(state(a).otpVr, money(100));
    EXPECT_EQ(state(b).otpVr, money(200));
    EXPECT_EQ(state(a).amortizacija, day(12, 31));
}

TEST_F(AssetDocuments, TheYearLockStopsEveryWrite)
{
    const QString a = asset(QStringLiteral("A"));
    const qint64 rec = header(QStringLiteral("007"), day(1, 1));
    podaci().SetYearClosed(true);
    EXPECT_THROW(line(a, V().nab(10)), db::Refused);
    osf->OSStavke->cancel();
    EXPECT_FALSE(osf->PostLines(Book::FixedAssets, rec, {}).ok());
    EXPECT_THROW(osf->OSGla->deleteRecord(), db::Refused);
    podaci().SetYearClosed(false);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSGla")).toInt(), 1);
}

TEST_F(AssetDocuments, TwoWorkstationsNumberDocumentsAndBookOneAsset)
{
    const QString a = asset(QStringLiteral("Server"));
    db::testing::OtherWorkstation other(godina());
    // the other stores a header while this one keys its own: numbers never collide
    db::Table& g = *osf->OSGla;
    g.append();
    g[QStringLiteral("SifraVrstaPromene")] = QStringLiteral("007");
    EXPECT_EQ(g[QStringLiteral("BrojKnjizenja")].asInteger(), 1);
    other.atNextWriteOf(godina(), [](db::Database& d) {
        d.exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                              "VALUES ('2024-01-01', 1, '007', 1)"));
    });
    g.post();
    EXPECT_EQ(g[QStringLiteral("BrojKnjizenja")].asInteger(), 2);
    EXPECT_EQ(g[QStringLiteral("Broj")].asInteger(), 2);

    // both acquire the same asset: the other's line lands between this one's check and its write
    db::Table& s = *osf->OSStavke;
    s.append();
    s[QStringLiteral("SifraOS")] = a;
    s[QStringLiteral("Sifra_popisnog_mesta")] = QStringLiteral("P1");
    s[QStringLiteral("NabVr")].setValue(100);
    other.atNextWriteOf(godina(), [a](db::Database& d) {
        d.exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Nabavna_vrednost\", "
                              "\"Otpisana_vrednost\") VALUES (:s, 1, 900, 0)"),
               {{QStringLiteral("s"), a}});
    });
    EXPECT_THROW(s.post(), db::Refused);
    s.cancel();
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke")).toInt(), 0);
    EXPECT_EQ(state(a).nabVr, money(900));

    // a later change booked elsewhere stops this delete inside its write
    godina().exec(QStringLiteral("DELETE FROM OSStanje"));
    ASSERT_TRUE(line(a, V().nab(100)));
    other.atNextWriteOf(godina(), [a](db::Database& d) {
        d.exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                              "VALUES ('2024-05-01', 9, '021', 1)"));
        d.exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                              "\"Sifra_popisnog_mesta\") VALUES (last_insert_rowid(), :s, 0, 0, 0, 'P1')"),
               {{QStringLiteral("s"), a}});
    });
    EXPECT_THROW(s.deleteRecord(), db::Refused);
    EXPECT_EQ(state(a).nabVr, money(100));
}

TEST_F(AssetDocuments, AnAssetInUseIsNotDeletedFromTheRegister)
{
    const QString a = asset(QStringLiteral("Sto"));
    asset(QStringLiteral("Stolica"));
    header(QStringLiteral("007"), day(1, 1));
    ASSERT_TRUE(line(a, V().nab(10)));
    db::Table& os = *osf->OsnovnaSredstva;
    ASSERT_TRUE(os.locate(QStringLiteral("Sifra"), a));
    ask().button(1);
    EXPECT_THROW(os.deleteRecord(), db::Abort);
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM OS")).toInt(), 2);
    // nor does it take another code: the year's rows would lose it
    ASSERT_TRUE(os.locate(QStringLiteral("Sifra"), a));
    os.edit();
    os[QStringLiteral("Sifra Gla")].setValue(7);
    ask().button(1);
    EXPECT_THROW(os.post(), db::Abort);
    EXPECT_TRUE(ask().asked().last().text.contains(QStringLiteral("šifra ne može promeniti"))) << ask().asked().last().text.toStdString();
    os.cancel();
    // its other fields may change
    os.edit();
    os[QStringLiteral("Naziv")] = QStringLiteral("Sto za sastanke");
    os.post();
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT \"Sifra\" FROM OS WHERE \"Naziv\" = 'Sto za sastanke'")).toString(), a);
    // an unused one may, unless another workstation books it meanwhile
    ASSERT_TRUE(os.locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    os.edit();
    os[QStringLiteral("Sifra Gla")].setValue(8);
    db::testing::OtherWorkstation other(godina());
    other.atNextWriteOf(firma(), [&other](db::Database&) {
        other.exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Nabavna_vrednost\", "
                                  "\"Otpisana_vrednost\") VALUES ('002', 1, 5, 0)"));
    });
    EXPECT_THROW(os.post(), db::Refused);
    os.cancel();
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM OS WHERE \"Sifra\" = '002'")).toInt(), 1);
    godina().exec(QStringLiteral("DELETE FROM OSStanje WHERE \"Sifra_osnovnog_sredstva\" = '002'"));
    os.edit();
    os[QStringLiteral("Sifra Gla")].setValue(8);
    os.post();
    EXPECT_EQ(os[QStringLiteral("Sifra")].asString(), QStringLiteral("008"));
    // unused: goes
    os.deleteRecord();
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM OS")).toInt(), 1);
}
