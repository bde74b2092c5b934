// The import of firms (kinds of analytics) and persons (analytics) from
// "~"-separated text files: how lines are read, what goes in, and that a bad or
// hostile file, duplicates, a filtered shared list or another workstation
// never leave a row twice or half an import behind.
#include <gtest/gtest.h>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include "exchange/AnalyticsImport.h"
#include "platform/core/Encoding.h"
#include "shell/CodeListRules.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/ProgressWindow.h"
#include "tests/ledger/LedgerTest.h"

namespace {

using exchange::AnalyticsFile;

ui::ProgressWindow* progressWindow()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<ui::ProgressWindow*>(t); p && p->isVisible())
            return p;
    return nullptr;
}

class AnalyticsImport : public LedgerTest {
protected:
    db::Database& firma() { return *podaci().Firma; }
    void addKind(int gla, const char* suf, const char* naziv)
    {
        firma().exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra Suf\", \"Sifra\", \"Naziv\") "
                                    "VALUES ('Vrste analitika', :g, :s, :c, :n)"),
                     {{QStringLiteral("g"), gla}, {QStringLiteral("s"), QString::fromUtf8(suf)},
                      {QStringLiteral("c"), shell::ComposeCode(gla, QString::fromUtf8(suf))},
                      {QStringLiteral("n"), QString::fromUtf8(naziv)}});
    }
    // Kinds of analytics as "Sifra|Sifra Gla|Sifra Suf|Naziv", in the order stored.
    QStringList kinds()
    {
        QStringList out;
        for (const db::Row& r : firma().select(QStringLiteral("SELECT \"Sifra\", \"Sifra Gla\", \"Sifra Suf\", \"Naziv\" "
                                                              "FROM Sifrarnici WHERE \"Sifrarnik\" = 'Vrste analitika' ORDER BY \"Record\"")))
            out << r.at(0).toString() + QLatin1Char('|') + r.at(1).toString() + QLatin1Char('|') + r.at(2).toString() +
                       QLatin1Char('|') + r.at(3).toString();
        return out;
    }
    // Analytics as "Sifra|Sifra Gla|Sifra Suf|Naziv projekta|Sif zapos.".
    QStringList persons()
    {
        QStringList out;
        for (const db::Row& r : firma().select(QStringLiteral("SELECT \"Sifra\", \"Sifra Gla\", \"Sifra Suf\", \"Naziv projekta\", "
                                                              "\"Sif zapos.\" FROM proj ORDER BY \"Record\"")))
            out << QStringList{r.at(0).toString(), r.at(1).toString(), r.at(2).toString(), r.at(3).toString(),
                               r.at(4).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
    exchange::ImportOutcome run(AnalyticsFile kind, const QString& text)
    {
        return exchange::ImportAnalytics(kind, text, QStringLiteral("/tmp/ulaz.csv"));
    }
    QString file(const QString& name, const QByteArray& bytes)
    {
        const QString path = base() + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // The persons' kinds of the usual cases.
    void personKinds()
    {
        addKind(7, "F", "Prva firma - Beograd");
        addKind(12, "F", "Druga firma - Niš");
        addKind(1234, "", "Kod bez F");
    }
};

TEST_F(AnalyticsImport, FirmsBecomeKindsCodedByTheirNumberAndAreAddedOnce)
{
    addKind(9, "F", "Vec uvezena");
    addKind(10, "", "Druga vrsta");
    const QString text = QStringLiteral(
        "XPrva~7~Beograd~\r\n"        // enclosing characters dropped
        "Druga~123~Niš\r\n"           // none: the first and the last character go
        "QTreca~1234~Kraljevo~\n"
        "QPonovo~7~Beograd~\n"        // the same firm again in the file
        "QDeveta~9~Ne~\n"             // already a kind
        "QDeseta~10~Da~\n"            // 010 is there, 010F is not
        "QBez grada~8~\n"             // no field 3
        "QSa viskom~11~Grad~visak~\n");  // extra fields of a later line are ignored
    const exchange::ImportOutcome o = run(AnalyticsFile::Firms, text);
    EXPECT_EQ(o.message, QStringLiteral("Unseno novih 6 firmi"));
    EXPECT_TRUE(o.committed);
    EXPECT_EQ(kinds(), (QStringList{QStringLiteral("009F|9|F|Vec uvezena"), QStringLiteral("010|10||Druga vrsta"),
                                    QStringLiteral("007F|7|F|Prva - Beograd"), QStringLiteral("123F|123|F|ruga - Ni"),
                                    QStringLiteral("1234F|1234|F|Treca - Kraljevo"), QStringLiteral("010F|10|F|Deseta - Da"),
                                    QStringLiteral("008F|8|F|Bez grada - "), QStringLiteral("011F|11|F|Sa viskom - Grad")}));
    // The shared list shows them; the same file again adds nothing.
    EXPECT_EQ(podaci().DataSet(QStringLiteral("VrAnal"))->recordCount(), 8);
    EXPECT_EQ(run(AnalyticsFile::Firms, text).message, QStringLiteral("Unseno novih 0 firmi"));
    EXPECT_EQ(kinds().size(), 8);
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(AnalyticsImport, TheFirstLineDecidesWhetherTheFileIsOne)
{
    struct Case {
        AnalyticsFile kind;
        const char* text;
        bool fits;
    };
    for (const Case& c : {
             Case{AnalyticsFile::Firms, "", false},
             Case{AnalyticsFile::Firms, "\r\n", false},
             Case{AnalyticsFile::Firms, "XIme~1~Grad~cetvrto~\n", false},
             Case{AnalyticsFile::Firms, "X~1~Grad~\n", false},
             Case{AnalyticsFile::Firms, "XIme~~Grad~\n", false},
             Case{AnalyticsFile::Firms, "XIme~1~\n", true},
             Case{AnalyticsFile::Firms, "XIme~1\n", false},   // the 1 is the dropped last character
             Case{AnalyticsFile::Persons, "X~Petar~101~7~Peric~\n", false},
             Case{AnalyticsFile::Persons, "Xa~Petar~101~7~Peric~sesto~\n", false},
             Case{AnalyticsFile::Persons, "Xa~Petar~~7~Peric~\n", false},
             Case{AnalyticsFile::Persons, "Xa~Petar~101~7~Peric~\nXa~Ana~102~7~Anic~sesto~\n", true},
         }) {
        SCOPED_TRACE(c.text);
        const exchange::ImportOutcome o = run(c.kind, QString::fromUtf8(c.text));
        EXPECT_EQ(o.message == QLatin1String("Neispravan fajl"), !c.fits) << o.message.toStdString();
    }
    EXPECT_EQ(kinds().size(), 1);   // the firm 001F
    EXPECT_TRUE(persons().isEmpty());   // no kind 007F: both persons passed over
}

TEST_F(AnalyticsImport, PersonsJoinTheKindOfTheirFirm)
{
    personKinds();
    const QString text = QStringLiteral(
        "X1~Petrović~12345~7~Petar~\n"      // code 123 and suffix 45, kind 007F
        "X1~Anić~12~07~Ana~\n"              // 12 without a suffix; 07 is 007F as well
        "X1~Jovanović~4~007~Jovan~\n"
        "X1~Marković~300~12~Marko~\n"       // 012F
        "X1~Lazić~301~1234~Laza~\n"         // four characters: the kind 1234 itself
        "X1~Nikolić~302~9~Nikola~\n"        // no kind 009F: passed over
        "X1~Slovo~ab1~99~Bez vrste~\n"      // letters, but its kind is missing: passed over too
        "\n"                                // an empty line names no kind
        "X1~Ilić~303~7~Ilija~visak~\n");
    const exchange::ImportOutcome o = run(AnalyticsFile::Persons, text);
    EXPECT_EQ(o.message, QStringLiteral("Unseno novih 6 lica"));
    EXPECT_EQ(persons(), (QStringList{QStringLiteral("12345|123|45|Petar Petrović|007F"), QStringLiteral("012|12||Ana Anić|007F"),
                                      QStringLiteral("004|4||Jovan Jovanović|007F"), QStringLiteral("300|300||Marko Marković|012F"),
                                      QStringLiteral("301|301||Laza Lazić|1234"), QStringLiteral("303|303||Ilija Ilić|007F")}));
    EXPECT_EQ(exchange::FirmKindCode(QStringLiteral("123")), QStringLiteral("123F"));
    EXPECT_EQ(exchange::FirmKindCode(QString()), QString());
}

// Neither a person already there under another kind, nor a person twice in the
// file, nor a search left on the shared lists adds anyone twice; a suffix longer
// than the column is compared as stored, so the same file again adds nothing.
TEST_F(AnalyticsImport, DuplicatesAndFilteredSharedListsAddNoPersonTwice)
{
    personKinds();
    firma().exec(QStringLiteral("INSERT INTO proj (\"Sifra Gla\", \"Sifra Suf\", \"Sifra\", \"Naziv projekta\", \"Sif zapos.\") "
                                "VALUES (123, '45', '12345', 'Postojeci', '012F')"));
    db::Dataset& proj = *podaci().DataSet(QStringLiteral("Proj"));
    proj.refresh();
    proj.setFilter(QStringLiteral("[Sif zapos.]='1234'"));
    proj.setFiltered(true);
    db::Dataset& vrAnal = *podaci().DataSet(QStringLiteral("VrAnal"));
    vrAnal.setFilter(QStringLiteral("[Naziv]='Kod*'"));
    vrAnal.setFiltered(true);
    const QString text = QStringLiteral(
        "X1~Petrović~12345~7~Petar~\n"        // there already, under 012F
        "X1~Dugi~500ABCDEFGH~7~Sufiks~\n"     // suffix ABCDE as stored
        "X1~Dugi~500ABCDEXYZ~7~Isti~\n"       // the same stored code
        "X1~Novi~501~7~Prvi~\n"
        "X1~Novi~501~12~Drugi~\n");           // the same code under another kind
    EXPECT_EQ(run(AnalyticsFile::Persons, text).message, QStringLiteral("Unseno novih 2 lica"));
    EXPECT_EQ(run(AnalyticsFile::Persons, text).message, QStringLiteral("Unseno novih 0 lica"));
    EXPECT_EQ(persons(), (QStringList{QStringLiteral("12345|123|45|Postojeci|012F"),
                                      QStringLiteral("500ABCDE|500|ABCDE|Sufiks Dugi|007F"),
                                      QStringLiteral("501|501||Prvi Novi|007F")}));
    // The searches stay as the windows left them.
    EXPECT_EQ(proj.filter(), QStringLiteral("[Sif zapos.]='1234'"));
    EXPECT_EQ(vrAnal.filter(), QStringLiteral("[Naziv]='Kod*'"));
}

// A line that cannot go in stops the import at that line: its number, why, and
// how many rows were ready before it; nothing is stored and the window is gone.
TEST_F(AnalyticsImport, ABadLineStoresNothingAndIsNamedByItsNumber)
{
    personKinds();
    struct Case {
        AnalyticsFile kind;
        const char* text;
        const char* message;
    };
    for (const Case& c : {
             Case{AnalyticsFile::Firms, "XPrva~20~A~\nXDruga~21~B~\nXTreca~2x1~C~\n",
                  "Red 3 datoteke \"ulaz.csv\": broj firme \"2x1\" (polje 2) nije ceo broj.\n"
                  "Uvoz je prekinut i ništa nije upisano (pre tog reda novih firmi: 2)."},
             Case{AnalyticsFile::Firms, "XPrva~20~A~\n\nXDruga~21~B~\n",
                  "Red 2 datoteke \"ulaz.csv\": nema broja firme (polje 2).\n"
                  "Uvoz je prekinut i ništa nije upisano (pre tog reda novih firmi: 1)."},
             Case{AnalyticsFile::Firms, "XPrva~20~A~\nXVelika~2147483648~B~\n",
                  "Red 2 datoteke \"ulaz.csv\": broj firme \"2147483648\" (polje 2) je veći od 2147483647.\n"
                  "Uvoz je prekinut i ništa nije upisano (pre tog reda novih firmi: 1)."},
             Case{AnalyticsFile::Firms, "XPrva~20~A~\nX   ~22~  ~\n",
                  "Red 2 datoteke \"ulaz.csv\": naziv firme (polja 1 i 3) je prazan.\n"
                  "Uvoz je prekinut i ništa nije upisano (pre tog reda novih firmi: 1)."},
             Case{AnalyticsFile::Persons, "X1~Ana~101~7~Anic~\nX1~Slovo~ab1~7~Bez broja~\n",
                  "Red 2 datoteke \"ulaz.csv\": šifra lica \"ab1\" (polje 3) ne počinje brojem: prva tri znaka, \"ab1\", "
                  "nisu ceo broj.\nUvoz je prekinut i ništa nije upisano (pre tog reda novih lica: 1)."},
             Case{AnalyticsFile::Persons, "X1~Ana~101~7~Anic~\nX1~   ~102~7~  ~\n",
                  "Red 2 datoteke \"ulaz.csv\": ime i prezime lica (polja 5 i 2) su prazni.\n"
                  "Uvoz je prekinut i ništa nije upisano (pre tog reda novih lica: 1)."},
             Case{AnalyticsFile::Persons, "X1~Ana~101~7~Anic~\nX1~Bez~~7~Sifre~\n",
                  "Red 2 datoteke \"ulaz.csv\": nema šifre lica (polje 3).\n"
                  "Uvoz je prekinut i ništa nije upisano (pre tog reda novih lica: 1)."},
         }) {
        SCOPED_TRACE(c.text);
        const exchange::ImportOutcome o = run(c.kind, QString::fromUtf8(c.text));
        EXPECT_EQ(o.message, QString::fromUtf8(c.message));
        EXPECT_FALSE(o.committed);
        EXPECT_EQ(progressWindow(), nullptr);
    }
    EXPECT_EQ(kinds().size(), 3);
    EXPECT_TRUE(persons().isEmpty());
}

// A file the import cannot take is refused before any line is read, with what
// is wrong with it, quickly and without reading more than the limit.
TEST_F(AnalyticsImport, AHostileFileIsRefusedWhole)
{
    const QByteArray good = "XIme~1~Grad~\r\n";
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* error;
    };
    const QList<Case> cases{
        {"dug.csv", good + 'X' + QByteArray(100000, 'a') + "~2~B~\r\n",
         "Red 2 datoteke \"dug.csv\" ima 100006 znakova, a red za uvoz najviše 4096; ništa nije uvezeno."},
        {"nul.csv", good + good + QByteArray("XIme\0~3~Grad~\r\n", 15),
         "Red 3 datoteke \"nul.csv\" sadrži znak NUL: to nije tekst za uvoz; ništa nije uvezeno."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const exchange::ImportText t = exchange::ReadImportText(file(QString::fromLatin1(c.name), c.bytes));
        EXPECT_EQ(t.error, QString::fromUtf8(c.error));
        EXPECT_TRUE(t.text.isEmpty());
    }
    // A huge file (sparse: no time is spent writing it) and a folder.
    const QString huge = file(QStringLiteral("veliki.csv"), good);
    ASSERT_TRUE(QFile::resize(huge, qint64(1) << 30));
    EXPECT_EQ(exchange::ReadImportText(huge).error,
              QStringLiteral("Datoteka \"veliki.csv\" ima 1024 MB, a datoteka za uvoz najviše 32 MB; ništa nije uvezeno."));
    EXPECT_TRUE(exchange::ReadImportText(base()).error.contains(QStringLiteral("nije datoteka")));
    EXPECT_TRUE(exchange::ReadImportText(base() + QStringLiteral("/nema.csv")).error.contains(QStringLiteral("ne postoji")));
    EXPECT_TRUE(kinds().isEmpty());
}

TEST_F(AnalyticsImport, TheFileIsWindows1250WithAnyLineEnds)
{
    addKind(7, "F", "Firma");
    // "Đorđević" and "Šćepan", CR, LF and CR LF, and a line end after the last line.
    const QByteArray bytes = QByteArray("X1~\xD0or\xF0" "evi\xE6~101~7~\x8A\xE6" "epan~\r") + "X1~Anic~102~7~Ana~\n" +
                             "X1~Peric~103~7~Petar~\r\n";
    const exchange::ImportText t = exchange::ReadImportText(file(QStringLiteral("lica.csv"), bytes));
    ASSERT_TRUE(t.error.isEmpty()) << t.error.toStdString();
    EXPECT_EQ(run(AnalyticsFile::Persons, t.text).message, QStringLiteral("Unseno novih 3 lica"));
    EXPECT_EQ(persons().value(0), QStringLiteral("101|101||Šćepan Đorđević|007F"));
    EXPECT_EQ(persons().size(), 3);
}

// "Prekini" in the progress window rolls the whole import back.
TEST_F(AnalyticsImport, PrekiniStoresNothing)
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("XFirma %1~%1~Grad~\n").arg(i + 1);
    bool stopShown = false;
    QTimer::singleShot(0, [&] {
        if (ui::ProgressWindow* p = progressWindow(); p && p->stopButton()) {
            stopShown = p->windowTitle() == QLatin1String("Uvoz podataka (firme)...");
            if (qEnvironmentVariableIsSet("RULENDO_SCREENSHOT"))
                p->grab().save(qEnvironmentVariable("RULENDO_SCREENSHOT"));
            p->stopButton()->click();
        }
    });
    const exchange::ImportOutcome o = run(AnalyticsFile::Firms, text);
    EXPECT_TRUE(stopShown);
    EXPECT_TRUE(o.message.startsWith(QStringLiteral("Uvoz je prekinut u redu "))) << o.message.toStdString();
    EXPECT_TRUE(o.message.contains(QStringLiteral("ništa nije upisano (do prekida novih firmi: ")));
    EXPECT_TRUE(kinds().isEmpty());
    EXPECT_EQ(progressWindow(), nullptr);
}

// Another workstation imports the same person and firm as this one takes its
// write lock: the rows are read inside the write, so neither is added twice.
TEST_F(AnalyticsImport, AnotherWorkstationsRowsCountInsideTheWrite)
{
    addKind(7, "F", "Firma");
    db::testing::OtherWorkstation other(firma());
    other.atNextWriteOf(firma(), [](db::Database& f) {
        f.exec(QStringLiteral("INSERT INTO proj (\"Sifra Gla\", \"Sifra\", \"Naziv projekta\", \"Sif zapos.\") "
                              "VALUES (101, '101', 'Ana Anic', '007F')"));
    });
    EXPECT_EQ(run(AnalyticsFile::Persons, QStringLiteral("X1~Anic~101~7~Ana~\nX1~Peric~102~7~Petar~\n")).message,
              QStringLiteral("Unseno novih 1 lica"));
    other.atNextWriteOf(firma(), [](db::Database& f) {
        f.exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra Suf\", \"Sifra\", \"Naziv\") "
                              "VALUES ('Vrste analitika', 8, 'F', '008F', 'Tamo')"));
    });
    EXPECT_EQ(run(AnalyticsFile::Firms, QStringLiteral("XOvde~8~Grad~\n")).message, QStringLiteral("Unseno novih 0 firmi"));
    EXPECT_EQ(persons().size(), 2);
    EXPECT_EQ(kinds().size(), 2);
}

} // namespace
