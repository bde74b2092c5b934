// The count file of the outside counting program: the cutting of its lines,
// the file checked whole (a bad line in the middle leaves the previous
// import; hostile files refused in bounded memory), the five views of a
// fixture of matches, surpluses, shortages and a change of place, the
// unresolved readings matched again, and the shortages booked as a document.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include "assets/CountImport.h"
#include "platform/core/Encoding.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/assets/AssetsTest.h"

namespace {

using assets::CountTab;

// A line of the counting program: the 17 values in apostrophes.
QString reading(const QString& kod, int found, const QString& oLoc = QStringLiteral("0012"),
                const QString& nLoc = QStringLiteral("0012"), const QString& naziv = QStringLiteral("Predmet"))
{
    QStringList v{kod, naziv, oLoc, nLoc, QStringLiteral("MT1"), QStringLiteral("MT1"), QStringLiteral("01.12.2024"),
                  QStringLiteral("10:00"), QStringLiteral("1"), QStringLiteral("0"), QString::number(found),
                  QStringLiteral("Petar Petrović"), QString(), QStringLiteral("opis"), QString(), QStringLiteral("G"),
                  QString()};
    for (QString& s : v)
        s = QLatin1Char('\'') + s + QLatin1Char('\'');
    return v.join(QLatin1Char(','));
}

class CountImport : public AssetsTest {
protected:
    void SetUp() override
    {
        AssetsTest::SetUp();
        if (HasFatalFailure())
            return;
        stalni().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES "
                                     "('Popisna mesta', '012N', 'Sala'), ('Popisna mesta', '015N', 'Hodnik'), "
                                     "('Popisna mesta', '100N', 'Podrum')"));
        osf->PopisnaMesta->refresh();
        // code, inventory number, state quantity (none: no state row)
        const struct {
            const char *code, *inv;
            double kolicina;
            bool state;
        } assets[] = {{"001", "12", 1, true}, {"002", "13", 1, true}, {"003", "14", 1, true}, {"004", "15", 1, true},
                      {"005", "", 2, true},   {"006", "", 0, true},   {"007", "16", 0, false}};
        for (const auto& a : assets) {
            firma().exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Naziv\", \"InvBroj\", \"Stanje\") VALUES (:s, :n, :i, 'Aktivan')"),
                         {{QStringLiteral("s"), QString::fromLatin1(a.code)},
                          {QStringLiteral("n"), QStringLiteral("Sredstvo ") + QString::fromLatin1(a.code)},
                          {QStringLiteral("i"), *a.inv ? QVariant(QString::fromLatin1(a.inv)) : QVariant()}});
            if (a.state)
                godina().exec(QStringLiteral("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", "
                                             "\"Sifra_popisnog_mesta\", \"Nabavna_vrednost\", \"Otpisana_vrednost\", "
                                             "\"Datum_aktivacije\") VALUES (:s, :k, '012N', 1000, 100, '2020-01-01')"),
                              {{QStringLiteral("s"), QString::fromLatin1(a.code)}, {QStringLiteral("k"), a.kolicina}});
        }
        osf->OsnovnaSredstva->refresh();
        osf->OSStanje->refresh();
    }
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("popis.dat"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    // The fixture's count: a match, a surplus, a shortage, a new place, an
    // unknown number, an asset without a state, and lines that are no reading.
    QByteArray fixture(const char* ending = "\r\n")
    {
        const QStringList lines{reading(QStringLiteral("12"), 1),
                                reading(QStringLiteral("13"), 2),
                                reading(QStringLiteral("14"), 0),
                                reading(QStringLiteral("15"), 1, QStringLiteral("0012"), QStringLiteral("0015")),
                                QString(),                                              // empty: passed over
                                reading(QStringLiteral("99"), 3).section(QLatin1Char(','), 0, 15),   // 16 fields
                                reading(QStringLiteral("99"), 3, QStringLiteral("0012"), QStringLiteral("0012"),
                                        QStringLiteral("Stolica O'Brajan")),
                                reading(QStringLiteral("16"), 1, QStringLiteral("00100"), QString())};
        return core::toCp1250(lines.join(QString::fromLatin1(ending)));
    }
    // The asset codes (or, unresolved, the inventory numbers) a view shows.
    QStringList codes(db::Table* view, const QString& column = QStringLiteral("Sifra_osnovnog_sredstva"))
    {
        if (!view->active())
            view->open();
        else
            view->refresh();
        QStringList out;
        for (view->first(); !view->eof(); view->next())
            out << view->fieldByName(column).asString();
        out.sort();
        return out;
    }
    db::Row row(const QString& code)
    {
        return godina()
            .select(QStringLiteral("SELECT \"Kolicina\", \"Ignore\", \"Aktivirano\", \"Datum_aktivacije\", \"Staro_popisno_mesto\", "
                                   "\"Novo_popisno_mesto\", \"Kolicina_baza\", \"Naziv\" FROM Ostrel WHERE "
                                   "coalesce(\"Sifra_osnovnog_sredstva\", \"Kod\") = :s"),
                    {{QStringLiteral("s"), code}})
            .value(0);
    }
    assets::CountImportResult import(const QString& path) { return assets::ImportCount(podaci(), assets::ReadCountFile(path)); }
    int rows() { return godina().scalar(QStringLiteral("SELECT COUNT(*) FROM Ostrel")).toInt(); }
    QTemporaryDir dir;
};

TEST(CountLine, IsCutAtEachApostropheCommaAndTheLastValueAt255Characters)
{
    EXPECT_EQ(assets::SplitCountLine(QStringLiteral("'a','b c',''")), (QStringList{"a", "b c", ""}));
    EXPECT_EQ(assets::SplitCountLine(QStringLiteral("'O'Brajan','x'")), (QStringList{"OBrajan", "x"}));
    EXPECT_EQ(assets::SplitCountLine(QStringLiteral("'a','b','c")).size(), 3);
    EXPECT_EQ(assets::SplitCountLine(QString()).size(), 1);
    EXPECT_EQ(assets::SplitCountLine(QStringLiteral("'") + QString(300, QLatin1Char('x'))).value(0).size(), 254);
    EXPECT_EQ(assets::PlaceOfLocation(QStringLiteral("0012")), QStringLiteral("012N"));
    EXPECT_EQ(assets::PlaceOfLocation(QStringLiteral("00100")), QStringLiteral("100N"));
    EXPECT_EQ(assets::PlaceOfLocation(QStringLiteral("7")), QStringLiteral("7N"));
}

TEST_F(CountImport, TheFiveViewsSortTheReadingsIntoMatchesSurplusesShortagesPlacesAndUnresolved)
{
    for (const char* ending : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(ending);
        const assets::CountImportResult r = import(write(fixture(ending)));
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.lines, 8);
        EXPECT_EQ(r.processed, 6);
        EXPECT_EQ(codes(osf->tabUvezeno, QStringLiteral("Kod")), (QStringList{"12", "13", "14", "15", "16", "99"}));
        EXPECT_EQ(codes(osf->tabUvezenoVisak), (QStringList{"002", "007"}));
        EXPECT_EQ(codes(osf->tabUvezenoManjak), (QStringList{"003", "005"}));
        EXPECT_EQ(codes(osf->tabUvezenoMesto), (QStringList{"004"}));
        EXPECT_EQ(codes(osf->tabUvezenoNeRaz, QStringLiteral("Kod")), (QStringList{"99"}));
    }
    // a surplus: status "Ignore", put into use at the end of the previous year
    db::Row surplus = row(QStringLiteral("002"));
    EXPECT_EQ(surplus.value(0).toDouble(), 1);
    EXPECT_EQ(surplus.value(1).toString(), QStringLiteral("Ignore"));
    EXPECT_EQ(surplus.value(2).toString(), QStringLiteral("Da"));
    EXPECT_EQ(surplus.value(3).toDate(), QDate(kYear - 1, 12, 31));
    // a shortage found with 0, and one absent from the file: its whole quantity
    EXPECT_EQ(row(QStringLiteral("003")).value(1).toString(), QStringLiteral("Ok"));
    EXPECT_EQ(row(QStringLiteral("005")).value(0).toDouble(), -2);
    // an asset with a state quantity 0 absent from the file is on no view
    EXPECT_EQ(row(QStringLiteral("006")).value(0).toDouble(), 0);
    // the place found wins; the unknown number keeps what was found and loses its apostrophe
    EXPECT_EQ(row(QStringLiteral("004")).value(5).toString(), QStringLiteral("015N"));
    EXPECT_EQ(row(QStringLiteral("99")).value(0).toDouble(), 3);
    EXPECT_EQ(row(QStringLiteral("99")).value(7).toString(), QStringLiteral("Stolica OBrajan"));
    // no state row: the place made from the old location
    EXPECT_EQ(row(QStringLiteral("007")).value(4).toString(), QStringLiteral("100N"));

    // the unresolved number registered: Refresh matches it, it leaves the view as a surplus
    firma().exec(QStringLiteral("INSERT INTO OS (\"Sifra\", \"Naziv\", \"InvBroj\") VALUES ('099N', 'Stolica', '99')"));
    EXPECT_EQ(assets::ResolveUnmatched(podaci()), 1);
    EXPECT_TRUE(codes(osf->tabUvezenoNeRaz, QStringLiteral("Kod")).isEmpty());
    EXPECT_EQ(codes(osf->tabUvezenoVisak), (QStringList{"002", "007", "099N"}));
}

TEST_F(CountImport, TheViewsRulesKeepTheStatusAndTheActivationPair)
{
    ASSERT_TRUE(import(write(fixture())).ok());
    db::Table& visak = *osf->tabUvezenoVisak;
    codes(&visak);
    ASSERT_TRUE(visak.locate(QStringLiteral("Sifra_osnovnog_sredstva"), QStringLiteral("002")));
    visak.edit();
    visak[QStringLiteral("Ignore")] = QStringLiteral("Nesto");
    EXPECT_EQ(visak[QStringLiteral("Ignore")].asString(), QStringLiteral("Ignore"));
    visak[QStringLiteral("Aktivirano")] = QStringLiteral("Ne");
    EXPECT_TRUE(visak[QStringLiteral("Datum_aktivacije")].isNull());
    visak[QStringLiteral("Datum_aktivacije")].setValue(QDate(kYear, 2, 1));
    EXPECT_EQ(visak[QStringLiteral("Aktivirano")].asString(), QStringLiteral("Da"));
    visak[QStringLiteral("Ignore")] = QStringLiteral("Ok");
    visak.post();
    EXPECT_EQ(row(QStringLiteral("002")).value(1).toString(), QStringLiteral("Ok"));
    // without values the surplus cannot be "Ok"
    visak.edit();
    visak[QStringLiteral("Nabavna_vrednost")].clear();
    visak[QStringLiteral("Ignore")] = QStringLiteral("Ok");
    visak.post();
    EXPECT_EQ(row(QStringLiteral("002")).value(1).toString(), QStringLiteral("Ignore"));
}

TEST_F(CountImport, OnlyAFileThatPassesReplacesThePreviousImport)
{
    ASSERT_TRUE(import(write(fixture())).ok());
    const int before = rows();
    QByteArray bad = fixture();
    bad.replace("'13','Predmet','0012','0012','MT1','MT1','01.12.2024','10:00','1','0','2'",
                "'13','Predmet','0012','0012','MT1','MT1','01.12.2024','10:00','1','0','dva'");
    bad += "\r\n" + core::toCp1250(reading(QStringLiteral("17"), 1)).replace("'1','0'", "'x','0'");
    const assets::CountImportResult r = import(write(bad, QStringLiteral("los.dat")));
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("Red 2: polje 11 (Ocitano)"))) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("Red 9: polje 9 (Komisija)"))) << r.error.toStdString();
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(row(QStringLiteral("002")).value(0).toDouble(), 1);

    // hostile files: a line of 100,000 characters, NUL bytes, a file past the limit
    QByteArray longLine = core::toCp1250(reading(QStringLiteral("12"), 1)) + "\n" + QByteArray(100000, 'x') + "\n";
    const assets::CountFile tooLong = assets::ReadCountFile(write(longLine, QStringLiteral("dug.dat")));
    EXPECT_EQ(tooLong.badLines, 1);
    EXPECT_TRUE(tooLong.report().contains(QStringLiteral("Red 2: red je duži"))) << tooLong.report().toStdString();
    QByteArray nul = core::toCp1250(reading(QStringLiteral("12"), 1));
    nul[5] = '\0';
    EXPECT_TRUE(assets::ReadCountFile(write(nul, QStringLiteral("nul.dat"))).report().contains(QStringLiteral("Red 1: red sadrži")));
    QFile huge(dir.filePath(QStringLiteral("veliki.dat")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(assets::kMaxCountFileBytes + 1));
    huge.close();
    const assets::CountFile big = assets::ReadCountFile(huge.fileName());
    EXPECT_FALSE(big.ok());
    EXPECT_TRUE(big.readings.isEmpty());
    EXPECT_TRUE(big.failure.contains(QStringLiteral("najviše 64 MB"))) << big.failure.toStdString();
    EXPECT_EQ(rows(), before);
    // a named pipe (no writer ever comes) and a folder are refused unopened
    const QString pipe = dir.filePath(QStringLiteral("cev.dat"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& notAFile : {pipe, dir.path()}) {
        const assets::CountFile none = assets::ReadCountFile(notAFile);
        EXPECT_EQ(none.failure, QStringLiteral("\"%1\" nije fajl popisa. Ništa nije uvezeno.").arg(notAFile));
    }
    EXPECT_EQ(rows(), before);

    podaci().SetYearClosed(true);
    EXPECT_EQ(import(write(fixture())).error, TOSF::YearLockedText());
    podaci().SetYearClosed(false);
}

// The counting program writes Windows-1250: its letters are stored as they are,
// and a file in UTF-8, whose letters would be stored garbled, is refused whole.
TEST_F(CountImport, AFileInUtf8IsRefusedAndOneInWindows1250KeepsItsLetters)
{
    const QString text = reading(QStringLiteral("12"), 1) + QStringLiteral("\r\n") +
                         reading(QStringLiteral("99"), 3, QStringLiteral("0012"), QStringLiteral("0012"), QStringLiteral("Šećer Đurđa"));
    ASSERT_TRUE(import(write(core::toCp1250(text))).ok());
    EXPECT_EQ(row(QStringLiteral("99")).value(7).toString(), QStringLiteral("Šećer Đurđa"));
    const int before = rows();
    const assets::CountFile utf8 = assets::ReadCountFile(write(text.toUtf8(), QStringLiteral("utf8.dat")));
    EXPECT_TRUE(utf8.readings.isEmpty());
    EXPECT_TRUE(utf8.report().contains(QStringLiteral("je zapisan u kodnom rasporedu UTF-8 (prvi takav znak u redu 1)")))
        << utf8.report().toStdString();
    EXPECT_FALSE(assets::ImportCount(podaci(), utf8).ok());
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(row(QStringLiteral("99")).value(7).toString(), QStringLiteral("Šećer Đurđa"));
}

TEST_F(CountImport, TheShortagesBookedLeaveTheirViewAndARefusedRowStays)
{
    ASSERT_TRUE(import(write(fixture())).ok());
    // 005 is not in use any more: its line is refused by the document rules
    godina().exec(QStringLiteral("UPDATE OSStanje SET \"Datum_aktivacije\" = NULL WHERE \"Sifra_osnovnog_sredstva\" = '005'"));
    osf->OSStanje->refresh();
    ask().button(1);
    const assets::CountBookingResult r = assets::BookCountDifferences(*osf, CountTab::Shortage, QStringLiteral("016"), day(12, 31));
    EXPECT_EQ(r.booked, 1);
    EXPECT_EQ(r.refused, 1);
    EXPECT_EQ(shown(), QList<int>{2098});
    EXPECT_EQ(codes(osf->tabUvezenoManjak), (QStringList{"005"}));
    EXPECT_EQ(state(QStringLiteral("003")).kolicina, 0);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT \"SifraVrstaPromene\" FROM OSGla WHERE \"Record\" = :r"),
                              {{QStringLiteral("r"), r.header}}).toString(), QStringLiteral("016"));

    // the place: a relocation line, the new place cleared
    const assets::CountBookingResult moved = assets::BookCountDifferences(*osf, CountTab::Place, QStringLiteral("021"), day(12, 31));
    EXPECT_EQ(moved.booked, 1);
    EXPECT_TRUE(codes(osf->tabUvezenoMesto).isEmpty());
    EXPECT_EQ(state(QStringLiteral("004")).place, QStringLiteral("015N"));
}

TEST_F(CountImport, ADifferenceBookedOnAnotherWorkstationMeanwhileIsNotBookedAgain)
{
    ASSERT_TRUE(import(write(fixture())).ok());
    godina().exec(QStringLiteral("UPDATE Ostrel SET \"Ignore\" = 'Ok' WHERE \"Sifra_osnovnog_sredstva\" = '002'"));
    EXPECT_EQ(codes(osf->tabUvezenoVisak), (QStringList{"002", "007"}));   // this workstation's view shows the surplus
    // the other books it first: the state holds what was found, its row is in line
    db::testing::OtherWorkstation other(godina());
    other.exec(QStringLiteral("UPDATE OSStanje SET \"Kolicina\" = 2 WHERE \"Sifra_osnovnog_sredstva\" = '002'"));
    other.exec(QStringLiteral("UPDATE Ostrel SET \"Kolicina\" = 0, \"Kolicina_baza\" = 2 WHERE \"Sifra_osnovnog_sredstva\" = '002'"));
    const assets::CountBookingResult r = assets::BookCountDifferences(*osf, CountTab::Surplus, QStringLiteral("015"), day(12, 31));
    EXPECT_EQ(r.booked, 0);
    ASSERT_EQ(r.refusals.size(), 1);
    EXPECT_TRUE(r.refusals.first().contains(QStringLiteral("na drugoj radnoj stanici"))) << r.refusals.first().toStdString();
    EXPECT_EQ(state(QStringLiteral("002")).kolicina, 2);
    EXPECT_EQ(godina().scalar(QStringLiteral("SELECT COUNT(*) FROM OSStavke")).toInt(), 0);

    // one still open is booked, and its row brought in line in the same write
    godina().exec(QStringLiteral("UPDATE Ostrel SET \"Kolicina\" = 1, \"Kolicina_baza\" = 1 WHERE \"Sifra_osnovnog_sredstva\" = '002'"));
    godina().exec(QStringLiteral("UPDATE OSStanje SET \"Kolicina\" = 1 WHERE \"Sifra_osnovnog_sredstva\" = '002'"));
    osf->OSStanje->refresh();
    codes(osf->tabUvezenoVisak);
    const assets::CountBookingResult again = assets::BookCountDifferences(*osf, CountTab::Surplus, QStringLiteral("015"), day(12, 31));
    EXPECT_EQ(again.booked, 1);
    EXPECT_EQ(state(QStringLiteral("002")).kolicina, 2);
    EXPECT_EQ(row(QStringLiteral("002")).value(0).toDouble(), 0);
    EXPECT_EQ(codes(osf->tabUvezenoVisak), (QStringList{"007"}));
}

} // namespace
