// The older layouts over revaluation and depreciation lines as the runs write
// them, with hand figures read back from the report text: the revaluation
// document's columns 1 to 9, REV-5 divided by K (and its K of 0), REV-4 by
// month, REV-3, the revaluation by account, the depreciation document and the
// posting document.
#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include "assets/AssetForms.h"
#include "platform/report/Render.h"
#include "tests/assets/AssetsTest.h"

using namespace assets;

// Seeds three assets, one depreciation document and two revaluation documents with plain SQL, then
// builds each report from them, lays it out as text and searches that text for rows whose cells
// are joined by " | ". The seed data is shared by the tests, so a changed figure in the setup
// moves the expected rows and totals of several reports at once. Documents have to be written
// before their lines, because a line refers to its document by the returned record number. The
// last test sends one report through a PDF and reads it back with an outside program, and is
// skipped where that program is not installed.
class RevaluationForms : public AssetsTest {
protected:
    // a (001) and b (002) active since 2020, c (003) inactive; a depreciation
    // run D over a, a revaluation run R over a, b and c, and a second run R2
    // with the REV-3 and REV-4 lines.
    void SetUp() override
    {
        AssetsTest::SetUp();
        // A fatal failure in the base setup only returns from that function, so without this check
        // the statements below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // Gives the asset types the account that the reports print when asked for assets not in
        // use: the rows of c start with 015111, those of a and b with 012111.
        stalni().exec(QStringLiteral("UPDATE Sifrarnici SET \"Racun1\" = '015111' WHERE \"Sifrarnik\" = 'Tipovi OS'"));
        a = asset(QStringLiteral("Sto"));
        b = asset(QStringLiteral("Racunar"));
        c = asset(QStringLiteral("Ormar"));
        // The codes are written out, so a and b have to be the first two assets made. Asset c is
        // left out here and so ends up on the "not in use" side of the reports.
        firma().exec(QStringLiteral("UPDATE OS SET \"Stanje\" = 'Aktivan', \"DatumAktiviranja\" = '2020-01-01' WHERE \"Sifra\" IN "
                                    "('001', '002')"));
        D = doc(QStringLiteral("018"), QStringLiteral("amortizacija"), 1);
        R = doc(QStringLiteral("019"), QStringLiteral("revalorizacija"), 2);
        R2 = doc(QStringLiteral("019"), QStringLiteral("revalorizacija"), 3);
        // depreciation of a: its item 1000 written off 200 before, 100 now
        lineOf(D, a, {{"NabVrStvarna", 1000}, {"SadVrStvarna", 700}, {"OtpVr", 100}});
        // These values fit each other and the line of D: 1000 × 0.1 = 100, the 300 written off ×
        // 0.1 = 30, and 300 + 30 = 330. REV-5 gets the bases back by dividing 100 and 30 by K.
        lineOf(R, a, {{"NabVrStvarna", 1000}, {"NabVr", 100}, {"OtpVr", 30}, {"RevalOtpVr", 330}, {"K", 0.1}}, "rev5", "12");
        // K is 0 and there is no purchase value, so nothing can be divided; the 250 is there to
        // come out of REV-5 as -250.
        lineOf(R, b, {{"RevalOtpVr", 250}, {"K", 0}}, "rev5", "12");
        lineOf(R, c, {{"NabVrStvarna", 400}, {"NabVr", 20}, {"K", 0.05}}, "rev5", "0");
        // Mes picks the REV-4 row: "0" goes to the first row, for earlier years, and "3" to row 4,
        // March.
        lineOf(R2, a, {{"NabVrStvarna", 500}, {"NabVr", 25}, {"K", 0.05}}, "rev4", "0");
        lineOf(R2, a, {{"NabVrStvarna", 200}, {"NabVr", 8}, {"K", 0.04}}, "rev4", "3");
        // Month 13 has no row in REV-4. Its large figures would show in the sums if the line were
        // counted.
        lineOf(R2, a, {{"NabVrStvarna", 999}, {"NabVr", 99}, {"K", 0.5}}, "rev4", "13");
        // Built from K = 0.123: 3000 × 0.123 = 369 and 600 × 0.123 = 73.8, which makes 295.2 the
        // difference to book.
        lineOf(R2, b, {{"NabVrStvarna", 3000}, {"SadVrStvarna", 600}, {"NabVr", 369}, {"OtpVr", 73.8}, {"K", 0.123}}, "rev3", "9");
        s = ReportSources::fromProgram();
        h.title = QStringLiteral("Obrazac");
    }
    qint64 doc(const QString& kind, const QString& opis, int broj)
    {
        // The parameter :b is bound once and used twice, so the booking number and the document
        // number are the same, for example 102 for R. The date is fixed, and the tests rely on it
        // being printed as 31.12.2024.
        godina().exec(QStringLiteral("INSERT INTO OSGla (\"DatumKnjizenja\", \"BrojKnjizenja\", \"SifraVrstaPromene\", \"Broj\", "
                                     "\"Opis\") VALUES ('2024-12-31', :b, :k, :b, :o)"),
                      {{QStringLiteral("b"), 100 + broj}, {QStringLiteral("k"), kind}, {QStringLiteral("o"), opis}});
        // Has to be read directly after the insert, on the same connection; the lines take this
        // number as their RecGla.
        return godina().lastInsertRowId();
    }
    void lineOf(qint64 rec, const QString& code, std::initializer_list<std::pair<const char*, double>> values,
                const char* reval = "", const char* mes = "")
    {
        // This list has to stay in step with the VALUES part of the statement below; a column
        // added here needs its value at the same position there.
        QStringList cols{QStringLiteral("\"RecGla\""), QStringLiteral("\"SifraOS\""), QStringLiteral("\"Kolicina\""),
                         QStringLiteral("\"NabVr\""), QStringLiteral("\"OtpVr\""), QStringLiteral("\"Sifra_popisnog_mesta\""),
                         QStringLiteral("\"Reval\""), QStringLiteral("\"Mes\""), QStringLiteral("\"Datum\"")};
        db::Params p{{QStringLiteral("rec"), rec}, {QStringLiteral("os"), code}, {QStringLiteral("r"), QString::fromLatin1(reval)},
                     {QStringLiteral("m"), QString::fromLatin1(mes)}};
        // NabVr and OtpVr are already in the fixed column list, so they are taken out of the given
        // values and become 0 where a test leaves them out. Other names are appended as extra
        // columns, and stay unset when not given.
        QString nab = QStringLiteral("0"), otp = QStringLiteral("0");
        QStringList extraCols, extraVals;
        int i = 0;
        for (const auto& [name, v] : values) {
            // Parameters are named by position, v0, v1 and so on.
            const QString key = QStringLiteral("v%1").arg(i++);
            p.insert(key, v);
            if (QLatin1String(name) == QLatin1String("NabVr"))
                nab = u':' + key;
            else if (QLatin1String(name) == QLatin1String("OtpVr"))
                otp = u':' + key;
            else {
                extraCols << u'"' + QString::fromLatin1(name) + u'"';
                extraVals << u':' + key;
            }
        }
        // The five pieces go in with one arg call, so a percent sign or digit inside a piece is
        // not taken for a placeholder.
        godina().exec(QStringLiteral("INSERT INTO OSStavke (%1%2) VALUES (:rec, :os, 0, %3, %4, 'P1', :r, :m, '2024-01-01'%5)")
                          .arg(cols.join(u','), extraCols.isEmpty() ? QString() : u',' + extraCols.join(u','), nab, otp,
                               extraVals.isEmpty() ? QString() : u',' + extraVals.join(u',')),
                      p);
    }
    static QString text(const AssetReport& r) { return r.layOut().text(); }
    QString a, b, c;
    qint64 D = 0, R = 0, R2 = 0;
    ReportSources s;
    Heading h;
};

TEST_F(RevaluationForms, TheRevaluationDocumentPrintsItsNineColumns)
{
    const QString t = text(RevaluationDocumentReport(s, h, R));
    // 1 1000, 2 200, 3 100, 4 300, 5 100, k 0.1: 6 30 - 20, 7 20, 8 1100, 9 300 + 10 + 20
    EXPECT_TRUE(t.contains(QStringLiteral("1 | 001 | Sto | 1.000,00 | 200,00 | 100,00 | 300,00 | 100,00 | 10,00 | 20,00 | "
                                          "1.100,00 | 330,00")))
        << t.toStdString();
    // without depreciation lines: 0,00 in columns 2 to 4 and k = 0
    EXPECT_TRUE(t.contains(QStringLiteral("3 | 003 | Ormar | 400,00 | 0,00 | 0,00 | 0,00 | 20,00 | 0,00 | 0,00 | 420,00 | 0,00")));
    // The totals start at column 4. Asset b adds nothing to them: 100 + 20 = 120 and 1100 + 420 =
    // 1520 come from a and c alone.
    EXPECT_TRUE(t.contains(QStringLiteral("Ukupno: | 300,00 | 120,00 | 10,00 | 20,00 | 1.520,00 | 330,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("31.12.2024")));
}

TEST_F(RevaluationForms, Rev5DividesByKAndNegatesTheCorrectionWhereKIsZero)
{
    // The last argument chooses the assets in use. For a, 100 / 0.1 gives 1000, 30 / 0.1 gives
    // 300, and 100 - 30 leaves 70.
    const QString inUse = text(Rev5Report(s, h, R, kYear, true));
    EXPECT_TRUE(inUse.contains(QStringLiteral("012111 | 001 Sto | 01.01.2024 | 1.000,00 | 300,00 | 12 | 0,100 | 100,00 | 30,00 | 70,00")))
        << inUse.toStdString();
    EXPECT_TRUE(inUse.contains(QStringLiteral("012111 | 002 Racunar | 01.01.2024 | -250,00 | 0,00 | 12 | 0,000 | 0,00 | 0,00 | 0,00")));
    // The negated correction counts in the total: 1000 - 250 = 750.
    EXPECT_TRUE(inUse.contains(QStringLiteral("Ukupno: | 750,00 | 300,00 | 100,00 | 30,00 | 70,00"))) << inUse.toStdString();
    EXPECT_FALSE(inUse.contains(QStringLiteral("Ormar")));
    const QString prep = text(Rev5Report(s, h, R, kYear, false));
    // 20 / 0.05 gives the base of 400 back.
    EXPECT_TRUE(prep.contains(QStringLiteral("015111 | 003 Ormar | 01.01.2024 | 400,00 | 0,00 | 0 | 0,050 | 20,00 | 0,00 | 20,00")))
        << prep.toStdString();
    // The search covers the whole text, headings included, so a heading containing "Sto" would
    // fail here as well.
    EXPECT_FALSE(prep.contains(QStringLiteral("Sto")));
}

TEST_F(RevaluationForms, Rev4FillsItsMonthsAndLeavesOtherMonthsOut)
{
    // No document is passed: the report finds the lines by asset, and the "rev5" line of a in R
    // must not show up.
    const QString t = text(Rev4Report(s, h, a));
    EXPECT_TRUE(t.contains(QStringLiteral("1. | Prethodne godine | 500 | 0,05 | 25"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("4. | Mart | 200 | 0,04 | 8")));
    // 500 + 200 = 700 and 25 + 8 = 33; the line of month 13 would have made it 1699 and 132.
    EXPECT_TRUE(t.contains(QStringLiteral("14. | Svega(1 do 13) | 700 |  | 33")));
    EXPECT_TRUE(t.contains(QStringLiteral("001 Sto")));
    // an asset without "rev4" lines: zeros in every line and the totals
    const QString none = text(Rev4Report(s, h, c));
    EXPECT_TRUE(none.contains(QStringLiteral("13. | Decembar | 0 |  | 0")));
    EXPECT_TRUE(none.contains(QStringLiteral("14. | Svega(1 do 13) | 0 |  | 0")));
}

TEST_F(RevaluationForms, Rev3AndTheRevaluationByAccount)
{
    // Row 7 is 369 - 73.8 = 295.2, and row 8 is 3000 - 600 + 295.2 = 2695.2.
    const QString rev3 = text(Rev3Report(s, h, b));
    for (const char* line : {"1. Broj meseci koriscenja u tekucoj poslovnoj godini | 9", "2. Koeficijent revalorizacije na tri decimale | 0,123",
                             "3. Nabavna vrednost | 3.000,00", "4. Ispravka vrednosti | 600,00", "7. Rezultat revalorizacije za knjizenje | 295,20",
                             "8. Sadasnja vrednost | 2.695,20"})
        EXPECT_TRUE(rev3.contains(QString::fromUtf8(line))) << line << "\n" << rev3.toStdString();

    // The columns after the account are 5 to 9 of the revaluation document, summed by account.
    // Asset b falls on the same account but adds zeros.
    const QString inUse = text(RevaluationByAccountReport(s, h, R, kYear, true));
    EXPECT_TRUE(inUse.contains(QStringLiteral("012111 | 100,00 | 10,00 | 20,00 | 1.100,00 | 330,00"))) << inUse.toStdString();
    EXPECT_TRUE(inUse.contains(QStringLiteral("Ukupno: | 100,00 | 10,00 | 20,00 | 1.100,00 | 330,00")));
    const QString prep = text(RevaluationByAccountReport(s, h, R, kYear, false));
    EXPECT_TRUE(prep.contains(QStringLiteral("015111 | 20,00 | 0,00 | 0,00 | 420,00 | 0,00"))) << prep.toStdString();
}

TEST_F(RevaluationForms, TheDepreciationAndPostingDocuments)
{
    const AssetReport dep = DepreciationDocumentReport(s, h, D);
    const QString t = text(dep);
    // 1000 - 700 = 300 is written off in total; less the 100 of this document, 200 was written off
    // before.
    EXPECT_TRUE(t.contains(QStringLiteral("1 | 001 | Sto | 1.000,00 | 200,00 | 100,00 | 300,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Ukupno: | 1.000,00 | 200,00 | 100,00 | 300,00")));
    // two prints in a row number from 1 again
    EXPECT_TRUE(text(dep).contains(QStringLiteral("1 | 001 | Sto")));

    const qint64 buy = doc(QStringLiteral("007"), QString(), 9);
    // 400.005 lies on the half cent and is expected as 400,01, in the row and in the total.
    godina().exec(QStringLiteral("INSERT INTO OSStavke (\"RecGla\", \"SifraOS\", \"Kolicina\", \"NabVr\", \"OtpVr\", "
                                 "\"Sifra_popisnog_mesta\", \"DatumAkt\") VALUES (:r, '001', 1, 1000, 0, 'P1', '2020-01-01'), "
                                 "(:r, '003', 1, 400.005, 0, 'P1', NULL)"),
                  {{QStringLiteral("r"), buy}});
    PostingHeading ph;
    ph.record = buy;
    ph.kind = QStringLiteral("007 Promena 007");
    const QString posting = text(PostingDocumentReport(s, h, ph));
    EXPECT_TRUE(posting.contains(QStringLiteral("1 | 001 Sto | 01.01.2020 | 012111 | 1 | 1.000,00 | 0,00"))) << posting.toStdString();
    // no activation date: no account
    EXPECT_TRUE(posting.contains(QStringLiteral("2 | 003 Ormar |  |  | 1 | 400,01 | 0,00"))) << posting.toStdString();
    EXPECT_TRUE(posting.contains(QStringLiteral("Ukupno: | 1.400,01 | 0,00")));
    EXPECT_TRUE(posting.contains(QStringLiteral("Odgovorno lice")));
}

TEST_F(RevaluationForms, TheRevaluationDocumentAsPdfKeepsItsTexts)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("reval.pdf"));
    report::writePdf(RevaluationDocumentReport(s, h, R).layOut(), pdf);
    // KEEP_PDF holds the target path; QFile::copy does not overwrite, so an existing file there
    // stays as it was.
    if (qEnvironmentVariableIsSet("KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("KEEP_PDF"));
    QProcess p;
    // The final "-" makes pdftotext write to standard output, which is read below.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false when the program could not start; the limit is 30 seconds.
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    // Spaces are removed first, so the title is found even if its letters come out spaced apart.
    EXPECT_TRUE(QString(text).remove(u' ').contains(QStringLiteral("REVALORIZACIJA")));
    for (const char* t : {"Revalorizovana", "Dokument revalorizacije", "Sto", "1.100,00", "1.520,00", "Ukupno:"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
}
