// The inventory-list workbooks over a small year: a sheet per work unit, a
// line per place, the asset moved twice under its later place, the formulas
// computed by LibreOffice (no division by a book quantity of 0), the simple
// list's box, a missing template, an error half-way, and the scratch copy
// that two workstations keep apart.
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "assets/InventoryWorkbook.h"
#include "assets/ReportParts.h"
#include "codelists/CodeListTables.h"
#include "platform/db/testing/Workstations.h"
#include "platform/workbook/Workbook.h"
#include "tests/assets/AssetsTest.h"
#include "tests/workbook/Support.h"

namespace {

using namespace assets;
QString u(const char* s) { return QString::fromUtf8(s); }
const QString kShipped = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci");
// 40 characters with a "/": its sheet is the first 30, "_" for "/"
const char* const kLongUnit = "Sluzba opstih poslova / magacin i sklad.";

QByteArray digest(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

class InventoryWorkbook : public AssetsTest {
protected:
    // Places P1 (unit U1), P2 (unit U2, of a long name), P3 (no unit). Bought
    // on 1 January: a, b (moved P1 -> P2 on 1 March and P2 -> P3 on 1
    // November), c (at P1 and, by a second line on 1 April, at P2), d with a
    // book quantity of 0 and e written off beyond its purchase value.
    void SetUp() override
    {
        codelists::DeclareCodeListTables();   // the work units
        AssetsTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(out.isValid());
        stalni().exec(u("UPDATE Sifrarnici SET \"Sifra kursa\" = CASE \"Sifra\" WHEN 'P1' THEN 'U1' ELSE 'U2' END "
                        "WHERE \"Sifrarnik\" = 'Popisna mesta'"));
        stalni().exec(u("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") VALUES ('Popisna mesta', 'P3', 'Hodnik')"));
        firma().exec(u("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES ('U1', 'Uprava'), ('U2', :n)"),
                     {{u("n"), u(kLongUnit)}});
        for (const char* n : {"Sto", "Racunar", "Polica", "Lampa", "Tabla"})
            codes << asset(u(n), n == std::string("Racunar") ? u("G20") : u("G10"));
        firma().exec(u("UPDATE OS SET \"InvBroj\" = 'INV-' || \"Sifra\""));
        const qint64 buy = doc(1, "007", day(1, 1));
        lineOf(buy, 0, "P1", 1, 1200, 200);
        lineOf(buy, 1, "P1", 2, 3000, 0);
        lineOf(buy, 2, "P1", 1, 500, 0);
        lineOf(buy, 3, "P2", 0, 100, 0);
        lineOf(buy, 4, "P2", 1, 100, 150);
        lineOf(doc(2, "021", day(3, 1)), 1, "P1", 0, 0, 0, "P2");
        lineOf(doc(3, "008", day(4, 1)), 2, "P2", 1, 250, 0);
        lineOf(doc(4, "021", day(11, 1)), 1, "P2", 0, 0, 0, "P3");
        godina().exec(u("INSERT INTO OSStanje (\"Sifra_osnovnog_sredstva\", \"Kolicina\", \"Nabavna_vrednost\") "
                        "SELECT \"SifraOS\", sum(\"Kolicina\"), sum(\"NabVr\") FROM OSStavke GROUP BY \"SifraOS\""));
        templates = out.filePath(u("Obrasci"));
        QDir().mkpath(templates);
        for (const char* t : {kFullListTemplate, kSimpleListTemplate})
            ASSERT_TRUE(QFile::copy(kShipped + u'/' + QString::fromLatin1(t), templates + u'/' + QString::fromLatin1(t)));
        folder = out.filePath(u("izlaz"));
    }
    qint64 doc(int number, const char* kind, const QDate& d)
    {
        godina().exec(u("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\") "
                        "VALUES (:d, :n, :k, :n)"),
                      {{u("d"), d}, {u("n"), number}, {u("k"), QString::fromLatin1(kind)}});
        return godina().lastInsertRowId();
    }
    void lineOf(qint64 rec, int asset, const char* place, double kol, double nab, double otp, const char* to = nullptr)
    {
        godina().exec(u("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                        "\"Sifra_popisnog_mesta\", \"Sifra_novog_popisnog_mes\") VALUES (:r, :s, :k, :n, :o, :p, :t)"),
                      {{u("r"), rec}, {u("s"), codes[asset]}, {u("k"), kol}, {u("n"), nab}, {u("o"), otp},
                       {u("p"), QString::fromLatin1(place)}, {u("t"), to ? QVariant(QString::fromLatin1(to)) : QVariant()}});
    }
    InventoryListResult exportList(InventoryListKind kind, const QDate& d = QDate(kYear, 6, 30))
    {
        return ExportInventoryList(podaci(), kind, d, templates, folder);
    }
    // Each sheet of the workbook as LibreOffice computes and shows it.
    QHash<QString, QList<QStringList>> readBack(const QString& path)
    {
        QHash<QString, QList<QStringList>> sheets;
        QString error;
        const QString csv = out.filePath(u("csv"));
        QDir(csv).removeRecursively();
        if (!wbtest::convert({path}, u("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"), csv,
                             out.filePath(u("profile")), &error)) {
            ADD_FAILURE() << error.toStdString();
            return sheets;
        }
        const QString base = QFileInfo(path).completeBaseName() + u'-';
        for (const QString& f : QDir(csv).entryList({u("*.csv")}))
            sheets.insert(QFileInfo(f).completeBaseName().mid(base.size()), wbtest::parseCsv(wbtest::readAll(QDir(csv).filePath(f))));
        return sheets;
    }
    int scratchRows(db::Database& g) { return g.scalar(u("SELECT COUNT(*) FROM temp.osstavketemp")).toInt(); }

    QTemporaryDir out;
    QString templates, folder;
    QStringList codes;
};

const QString kUnitSheet = u("Sluzba opstih poslova _ magaci");

TEST_F(InventoryWorkbook, TheFullListHasASheetPerUnitALinePerPlaceAndARowPerAsset)
{
    const QString full = templates + u'/' + QString::fromLatin1(kFullListTemplate);
    const QByteArray before = digest(full);
    const InventoryListResult r = exportList(InventoryListKind::Full);
    ASSERT_FALSE(r.failed) << r.message.toStdString();
    EXPECT_EQ(r.rows, 6);
    EXPECT_EQ(digest(full), before);   // the template stays as shipped
    EXPECT_EQ(QFileInfo(r.path).fileName(), u("Popisna lista osnovnih sredstava.xlsx"));
    workbook::Workbook wb = workbook::Workbook::open(r.path);
    // the form the sheets were copied from is gone; the place without a unit under "N/A"
    ASSERT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.sheet(1).name(), u("N_A"));   // "N/A" as a sheet name
    EXPECT_EQ(wb.sheet(2).name(), u("Uprava"));
    EXPECT_EQ(wb.sheet(3).name(), kUnitSheet);
    const QString firm = podaci().AktFirma->fieldByName(u("Naziv firme")).asString();
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(wb.sheet(i).cell(1, 1).text, firm);
        EXPECT_EQ(wb.sheet(i).cell(3, 1).text, u("stanje na dan 30.06.%1").arg(kYear));
    }
    // b moved twice, the second time after the day: all of it under the later place
    workbook::Sheet& na = wb.sheet(1);
    EXPECT_EQ(na.cell(8, 2).text, u("Hodnik"));
    EXPECT_EQ(na.mergeAt(8, 3), (workbook::Range{8, 2, 8, 3}));
    EXPECT_EQ(na.cell(9, 2).text, u("INV-002"));
    EXPECT_EQ(na.cell(9, 4).text, u("P3"));
    EXPECT_DOUBLE_EQ(na.cell(9, 5).number, 2);
    EXPECT_DOUBLE_EQ(na.cell(9, 9).number, 3000);
    EXPECT_DOUBLE_EQ(na.cell(9, 15).number, 0.2);
    EXPECT_TRUE(na.cell(10, 1).isEmpty());
    // c never moved: under each place its lines name; numbers restart on every sheet
    workbook::Sheet& u1 = wb.sheet(2);
    EXPECT_EQ(u1.cell(8, 2).text, u("Kancelarija 1"));
    EXPECT_DOUBLE_EQ(u1.cell(9, 1).number, 1);
    EXPECT_EQ(u1.cell(9, 3).text, u("Sto"));
    EXPECT_DOUBLE_EQ(u1.cell(10, 1).number, 2);
    EXPECT_DOUBLE_EQ(u1.cell(10, 9).number, 500);
    workbook::Sheet& u2 = wb.sheet(3);
    EXPECT_EQ(u2.cell(8, 2).text, u("Magacin"));
    EXPECT_EQ(u2.cell(9, 3).text, u("Polica"));
    EXPECT_DOUBLE_EQ(u2.cell(9, 9).number, 250);
    EXPECT_DOUBLE_EQ(u2.cell(11, 1).number, 3);
    EXPECT_EQ(u2.cell(9, 12).formula, u("=IF(E9=0,0,(K9/E9)*G9)"));
    EXPECT_EQ(u2.cell(9, 7).formula, u("=IF(F9-E9>0,F9-E9,0)"));
}

TEST_F(InventoryWorkbook, LibreOfficeComputesTheCountAndNeverDividesByZero)
{
    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    const InventoryListResult r = exportList(InventoryListKind::Full);
    ASSERT_FALSE(r.failed) << r.message.toStdString();
    // as the commission types them: a counted quantity of 0 for a, of 3 for c
    workbook::Workbook wb = workbook::Workbook::open(r.path);
    wb.sheet(2).setNumber(9, 6, 0);
    wb.sheet(2).setNumber(10, 6, 3);
    const QString counted = out.filePath(u("counted.xlsx"));
    wb.save(counted);
    const auto sheets = readBack(counted);
    ASSERT_EQ(sheets.size(), 3);
    const auto& u1 = sheets[u("Uprava")];
    // a: shortage 1 of the present value 1.000,00 per unit
    EXPECT_EQ(wbtest::csvCell(u1, 9, 8), u("1,00"));
    EXPECT_EQ(wbtest::csvCell(u1, 9, 11), u("1.000,00"));
    EXPECT_EQ(wbtest::csvCell(u1, 9, 13), u("1.000,00"));
    EXPECT_EQ(wbtest::csvCell(u1, 9, 14), u("0,00"));
    // c: surplus 2 of 500,00 per unit
    EXPECT_EQ(wbtest::csvCell(u1, 10, 7), u("2,00"));
    EXPECT_EQ(wbtest::csvCell(u1, 10, 12), u("1.000,00"));
    EXPECT_EQ(wbtest::csvCell(u1, 10, 14), u("1.500,00"));
    EXPECT_EQ(wbtest::csvCell(u1, 9, 15), u("10,00%"));
    const auto& u2 = sheets[kUnitSheet];
    // counted as booked: nothing over or short, the value after the count is the present one
    for (int c : {7, 8, 12, 13})
        EXPECT_EQ(wbtest::csvCell(u2, 9, c), u("0,00")) << c;
    EXPECT_EQ(wbtest::csvCell(u2, 9, 14), wbtest::csvCell(u2, 9, 11));
    // d: a book quantity of 0 gives no value of surplus or shortage, not an error
    EXPECT_EQ(wbtest::csvCell(u2, 10, 3), u("Lampa"));
    EXPECT_EQ(wbtest::csvCell(u2, 10, 12), u("0,00"));
    EXPECT_EQ(wbtest::csvCell(u2, 10, 13), u("0,00"));
    EXPECT_EQ(wbtest::csvCell(u2, 10, 14), u("100,00"));
    // e: written off beyond its purchase value, no present value
    EXPECT_EQ(wbtest::csvCell(u2, 11, 11), u("0,00"));
    EXPECT_EQ(wbtest::csvCell(u2, 11, 14), u("0,00"));
}

TEST_F(InventoryWorkbook, TheSimpleListLeavesABoxForTheCount)
{
    const InventoryListResult r = exportList(InventoryListKind::Simple);
    ASSERT_FALSE(r.failed) << r.message.toStdString();
    workbook::Workbook wb = workbook::Workbook::open(r.path);
    ASSERT_EQ(wb.sheetCount(), 3);
    workbook::Sheet& s = wb.sheet(2);
    EXPECT_EQ(s.cell(9, 2).text, u("INV-001"));
    EXPECT_DOUBLE_EQ(s.cell(9, 5).number, 1);
    EXPECT_TRUE(s.cell(9, 6).isEmpty());
    const workbook::Border box = s.style(9, 6).border;
    for (const workbook::BorderLine& e : {box.left, box.top, box.bottom, box.right})
        EXPECT_EQ(e.style, workbook::LineStyle::Thin);
    EXPECT_TRUE(s.cell(9, 7).isEmpty());
    EXPECT_TRUE(s.cell(9, 9).isEmpty());
    // a second export replaces nothing
    EXPECT_NE(exportList(InventoryListKind::Simple).path, r.path);
}

TEST_F(InventoryWorkbook, AMissingTemplateIsNamedAndAnErrorHalfWaySavesWhatWasWritten)
{
    QFile::remove(templates + u'/' + QString::fromLatin1(kSimpleListTemplate));
    InventoryListResult r = exportList(InventoryListKind::Simple);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.message.contains(QString::fromLatin1(kSimpleListTemplate))) << r.message.toStdString();
    EXPECT_TRUE(r.path.isEmpty());
    EXPECT_FALSE(QDir(folder).exists() && !QDir(folder).isEmpty());

    // a unit whose name agrees with another's in its first 30 characters
    firma().exec(u("INSERT INTO RadJed (\"Sifra\", \"Naziv\") VALUES ('U3', :n)"), {{u("n"), u(kLongUnit) + u("X")}});
    stalni().exec(u("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Sifra kursa\") VALUES "
                    "('Popisna mesta', 'P4', 'Arhiva', 'U3')"));
    lineOf(doc(5, "007", day(1, 1)), 0, "P4", 0, 0, 0);
    r = exportList(InventoryListKind::Full);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.message.contains(kUnitSheet)) << r.message.toStdString();
    ASSERT_FALSE(r.path.isEmpty());
    EXPECT_TRUE(r.message.contains(r.path));
    workbook::Workbook wb = workbook::Workbook::open(r.path);
    EXPECT_EQ(wb.sheetCount(), 3);
    EXPECT_EQ(wb.sheet(3).cell(11, 3).text, u("Tabla"));
}

TEST_F(InventoryWorkbook, EachWorkstationKeepsItsOwnScratchCopy)
{
    db::Database& here = godina();
    RefreshInventoryScratch(here, firma().folder());
    EXPECT_EQ(scratchRows(here), 8);
    // b's lines carry its latest new place, the others theirs
    EXPECT_EQ(here.scalar(u("SELECT group_concat(DISTINCT \"Sifra_popisnog_mesta\") FROM temp.osstavketemp WHERE \"SifraOS\" = :s"),
                          {{u("s"), codes[1]}})
                  .toString(),
              u("P3"));
    EXPECT_EQ(here.scalar(u("SELECT COUNT(DISTINCT \"Sifra_popisnog_mesta\") FROM temp.osstavketemp WHERE \"SifraOS\" = :s"),
                          {{u("s"), codes[2]}})
                  .toInt(),
              2);
    // the shared file holds no scratch table
    EXPECT_FALSE(here.scalar(u("SELECT COUNT(*) FROM main.sqlite_master WHERE lower(name) = 'osstavketemp'")).toBool());

    // another workstation books a line and makes its own copy meanwhile
    db::testing::OtherWorkstation other(here);
    EXPECT_FALSE(other.scalar(u("SELECT COUNT(*) FROM sqlite_temp_master WHERE name = 'osstavketemp'")).toBool());
    other.exec(u("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", \"Sifra_popisnog_mesta\") "
                 "VALUES (1, :s, 1, 999, 0, 'P1')"),
               {{u("s"), codes[3]}});
    RefreshInventoryScratch(other.db(), firma().folder());
    EXPECT_EQ(scratchRows(other.db()), 9);
    EXPECT_EQ(scratchRows(here), 8);
    // this workstation's rows are still its own copy's
    db::Query q(&here);
    q.setSqlText(InventoryListSql());
    q.setParam(u("datum"), day(12, 31));
    {
        const parts::Attached a(ReportSources{&here, firma().folder(), stalni().folder()});
        q.open();
    }
    double total = 0;
    for (q.first(); !q.eof(); q.next())
        total += q.fieldByName(u("nabavna_vrednost")).asFloat();
    EXPECT_DOUBLE_EQ(total, 5150);
    // the copy is replaced whole when made again
    RefreshInventoryScratch(here, firma().folder());
    EXPECT_EQ(scratchRows(here), 9);
}

} // namespace
