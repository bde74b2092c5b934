// The employee pay card: its lines of the year (payroll rows, benefit lines,
// December paid in the next year), the pension contribution split, the
// totals as printed, the workbook read back by LibreOffice, and page 49.
#include <QFile>
#include <QTemporaryDir>
#include "payroll_reports/PayCard.h"
#include "platform/core/Locale.h"
#include "platform/workbook/Workbook.h"
#include "tests/payroll_reports/PayrollReportsTest.h"
#include "tests/workbook/Support.h"

namespace {

using namespace payroll_reports;
using core::Currency;

QString u(const char* s) { return QString::fromUtf8(s); }
QString money(double v) { return core::formatMoney(Currency::fromDouble(v)); }
const QString kShipped = QStringLiteral(RULENDO_TEST_FIXTURES "/../../data/Obrasci");

// amount column (n) of the card, 19..44
Currency amount(const PayCardLine& l, int n) { return l.amounts[std::size_t(n - 19)]; }

class PayCard : public PayrollReportsTest {
protected:
    // A bare payroll row of employee 001 (amounts 0 unless given).
    void addRow(int year, int month, const char* more = "", const char* values = "")
    {
        firma().exec(QStringLiteral("insert into ObraunStal (\"Sif zaposlenog\", \"Godina\", \"Mesec\", \"Deo\", "
                                    "\"StrVrsta\"%1) values ('001', :g, :m, 1, 'Obracun zarada'%2)")
                         .arg(QString::fromLatin1(more), QString::fromLatin1(values)),
                     {{QStringLiteral("g"), year}, {QStringLiteral("m"), month}});
    }
    // A maternity and sick-leave benefit line of employee 001 in June.
    void addBenefit()
    {
        firma().exec(QStringLiteral("insert into ObracunPrimanjaNaknadeGlavna (\"IntGodina\", \"IntMesec\", \"IntDeo\", "
                                    "\"StrVrsta\") values (:g, 6, 1, 'Obracun naknada')"),
                     {{QStringLiteral("g"), kYear}});
        firma().exec(QStringLiteral(
            "insert into ObracunPrimanjaNaknadeStavke (\"IntRecord_Glava\", \"StrSifra_Zaposlenog\", "
            "\"FltMoguci_Broj_Sati\", \"FltSati_Bolovanje_65\", \"FltSati_Bolovanje_100\", \"FltSati_Porodiljsko\", "
            "\"Cur_Bolovanje_65\", \"Cur_Bolovanje_100\", \"Cur_Porodiljsko\", \"Porez\", \"PIO\", \"Zdrav\", \"Zapo\") "
            "values ((select max(\"Record\") from ObracunPrimanjaNaknadeGlavna), '001', 176, 16.5, 8, 24, 1000, 500, "
            "3000, 450, 630, 231.75, 33.75)"));
    }
};

} // namespace

TEST_F(PayCard, TheYearHoldsItsRowsItsDecemberPaidLaterAndTheBenefitLines)
{
    addRow(kYear, 0, ", \"23\"", ", 111");        // December of the year before: on that year's card
    addRow(kYear + 1, 0, ", \"23\"", ", 222");    // this year's December, paid in January
    addRow(kYear, -1, ", \"23\"", ", 333");       // a hand-entered M4 row: on no card
    addRow(kYear + 1, 3, ", \"23\"", ", 444");
    addBenefit();
    const std::vector<PayCardLine> lines = ReadPayCard(firma(), kYear, QStringLiteral("001"));
    QStringList order;
    for (const PayCardLine& l : lines)
        order << l.mesGod() + QLatin1Char(' ') + l.kind;
    EXPECT_EQ(order, (QStringList{u("4 - 2024 Obracun zarada"), u("5 - 2024 Akontacija"), u("5 - 2024 Obracun zarada"),
                                  u("6 - 2024 Obracun naknada"), u("12 - 2024 Obracun zarada")}));
    EXPECT_EQ(lines.back().komNaz(), u("12/2024"));
    EXPECT_EQ(amount(lines.back(), 35), Currency::fromDouble(222));
    // the previous year's card holds the December paid in this year
    const std::vector<PayCardLine> before = ReadPayCard(firma(), kYear - 1, QStringLiteral("001"));
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].mesGod(), u("12 - 2023"));
    // the benefit line: hours in (1), (14)-(16), amounts in (31)-(33), (35), (38)-(41)
    const PayCardLine& b = lines[3];
    EXPECT_EQ(b.hours[0], 176);
    EXPECT_EQ((std::array{b.hours[13], b.hours[14], b.hours[15]}), (std::array{16.5, 8.0, 24.0}));
    EXPECT_EQ(amount(b, 31), Currency::fromDouble(1000));
    EXPECT_EQ(amount(b, 33), Currency::fromDouble(3000));
    EXPECT_EQ(amount(b, 35), Currency::fromDouble(450));
    EXPECT_EQ(amount(b, 38), Currency::fromDouble(630));
    EXPECT_EQ(amount(b, 39), Currency::fromDouble(630));
    EXPECT_EQ(amount(b, 40), Currency::fromDouble(231.75));
    EXPECT_EQ(amount(b, 36), Currency());
    // the payroll row of April as stored
    const PayCardLine& april = lines[0];
    EXPECT_EQ(amount(april, 19), Currency::fromDouble(column("001", 4, 1, "8")));
    EXPECT_EQ(amount(april, 30), Currency::fromDouble(column("001", 4, 1, "OsnovicaDoprinosi")));
    EXPECT_EQ(amount(april, 44), Currency::fromDouble(column("001", 4, 1, "27")));
    EXPECT_EQ(april.hours[0], column("001", 4, 1, "1s"));
}

TEST_F(PayCard, ThePensionContributionIsSplitBySickLeavePayAndTheTaxTakesTheCompensations)
{
    firma().exec(QStringLiteral("delete from ObraunStal"));
    // 140 of pension on 1,000 with years of service, 150 of it sick leave: 21 on sick leave
    addRow(kYear, 1, ", \"PIO\", \"MinRad22\", \"19\", \"18a\"", ", 140, 1000, 100, 50");
    // no gross with years of service: all on sick leave
    addRow(kYear, 2, ", \"PIO\", \"MinRad22\"", ", 140, 0");
    // tax of the row and 10 % of its compensations for other payers
    addRow(kYear, 3, ", \"23\", \"Bol30 Naknada\", \"Poro Naknada\", \"Proc_porez\", \"261\", \"Sin\", \"Samodoprinos\"",
           ", 100, 300, 200.55, 10, 5, 6, 7");
    const std::vector<PayCardLine> lines = ReadPayCard(firma(), kYear, QStringLiteral("001"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(amount(lines[0], 37), Currency::fromDouble(21));
    EXPECT_EQ(amount(lines[0], 36), Currency::fromDouble(119));
    EXPECT_EQ(amount(lines[1], 37), Currency::fromDouble(140));
    EXPECT_EQ(amount(lines[1], 36), Currency());
    EXPECT_EQ(amount(lines[2], 35), Currency::fromDouble(150.055));
    EXPECT_EQ(amount(lines[2], 43), Currency::fromDouble(18));
    // totals are the lines' sums; the printed total is the sum of the printed lines
    const PayCardTotals t = PayCardTotal(lines);
    EXPECT_EQ(t.amounts[std::size_t(37 - 19)], Currency::fromDouble(161));
    const auto rep = PayCardLayout(lines, FirmHeader{}, u("Novčani karton radnika"), u("Ana Anic"));
    ASSERT_EQ(rep->pages.size(), 5u);
    const QString text = report::layOut(rep->all()).text();
    EXPECT_TRUE(text.contains(u("za radnika: | Ana Anic"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("(44) Neto zarada za isplatu")));
    EXPECT_TRUE(text.contains(u("\n3 - 2024\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Ukupno: | 0 |"))) << text.toStdString();
}

TEST(PayCardTotals, TotalsAddTheLinesAsTheyPrint)
{
    std::vector<PayCardLine> lines(3);
    lines[0].hours[1] = 7.5;    // 8 (halves to even)
    lines[1].hours[1] = 8.5;    // 8
    lines[2].hours[1] = 0.4;    // 0
    lines[0].amounts[0] = Currency::fromDouble(0.005);
    lines[1].amounts[0] = Currency::fromDouble(0.005);
    const PayCardTotals t = PayCardTotal(lines);
    EXPECT_EQ(t.hours[1], 16);
    EXPECT_EQ(t.amounts[0], Currency::fromDouble(0.02));   // 0,01 and 0,01 as the lines print them
}

TEST_F(PayCard, TheWorkbookFillsACopyOfTheTemplateWithTotalsOverItsRows)
{
    QTemporaryDir out;
    const QString templ = kShipped + QLatin1Char('/') + PayCardTemplateName();
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const std::vector<PayCardLine> lines = ReadPayCard(firma(), kYear, QStringLiteral("001"));
    ASSERT_EQ(lines.size(), 3u);
    const PayCardExport r = ExportPayCardWorkbook(lines, u("Ana Anic"), kShipped, out.path());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_TRUE(r.path.startsWith(out.path()));
    // an employee without rows: no totals over a range running backwards
    const PayCardExport none = ExportPayCardWorkbook({}, u("Bez Redova"), kShipped, out.path());
    ASSERT_TRUE(none.ok);
    QFile again(templ);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), before);   // the template itself is never written
    EXPECT_FALSE(ExportPayCardWorkbook(lines, u("x"), out.filePath(QStringLiteral("nema")), out.path()).ok);

    workbook::Workbook wb = workbook::Workbook::open(r.path);
    const workbook::Sheet& s = wb.sheet(1);
    EXPECT_EQ(s.displayText(2, 3), u("Ana Anic"));
    EXPECT_EQ(s.displayText(10, 2), u("4/2024"));
    EXPECT_EQ(s.cell(14, 3).formula, u("=SUM(C10:C12)"));
    EXPECT_EQ(s.cell(14, 52).formula, u("=SUM(AZ10:AZ12)"));
    workbook::Workbook empty = workbook::Workbook::open(none.path);
    EXPECT_EQ(empty.sheet(1).cell(11, 3).formula, QString());

    if (wbtest::soffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QString error;
    const QString csv = out.filePath(QStringLiteral("csv"));
    ASSERT_TRUE(wbtest::convert({r.path}, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1"),
                                csv, out.filePath(QStringLiteral("profile")), &error))
        << error.toStdString();
    const QStringList files = QDir(csv).entryList({QStringLiteral("*.csv")});
    ASSERT_FALSE(files.isEmpty());
    const QList<QStringList> rows = wbtest::parseCsv(wbtest::readAll(QDir(csv).filePath(files.first())));
    EXPECT_EQ(wbtest::csvCell(rows, 10, 1), u("1"));
    EXPECT_EQ(wbtest::csvCell(rows, 12, 44), u("3"));
    double net = 0;
    for (const PayCardLine& l : lines)
        net += amount(l, 44).toDouble();
    EXPECT_EQ(wbtest::csvCell(rows, 14, 50), money(net));   // AX: (44) over the three rows
}

TEST_F(PayCard, PageFortyNinePrintsTheCardOfTheChosenEmployee)
{
    main().resize(1200, 800);
    main().show();
    auto* w = qobject_cast<ledger::TIzvestaji1F*>(openItem("Novcanikartonradnika1"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), u("Novcani karton radnika"));
    EXPECT_EQ(w->ActivePage(), QStringLiteral("49"));
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("BitBtn66"))->isVisibleTo(w));
    ASSERT_TRUE(stal().locate(QStringLiteral("Sifra"), QStringLiteral("002")));
    const QString t = printed(w, "BitBtn53");
    for (const char* s : {"Novčani karton radnika", "za radnika: | Bora Boric", "Legenda:", "(1) Moguci broj casova",
                          "Redni broj", "\n4 - 2024\n", "Ukupno:", "Podnozje izvestaja"})
        EXPECT_TRUE(t.contains(u(s))) << s << "\n" << t.toStdString();
    EXPECT_FALSE(t.contains(u("5 - 2024")));
}
