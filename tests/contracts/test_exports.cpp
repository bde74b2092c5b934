// The exports of the contracts' report window: the Treasury payment file
// (180-character records), its JSON twin and sheet, and the ledger voucher
// text file, each against a hand-made expected file; the refusals of values
// a record cannot hold; a failed write leaving nothing marked; an order
// exported by another workstation meanwhile; the window in a locked year.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "contracts/DayOrder.h"
#include "contracts/TreasuryExport.h"
#include "contracts/VoucherExport.h"
#include "contracts/windows/IzvestajDrelkF.h"
#include "platform/core/Encoding.h"
#include "platform/core/Locale.h"
#include "platform/db/testing/Workstations.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "platform/workbook/Workbook.h"
#include "shell/Program.h"
#include "tests/contracts/ContractTest.h"

using contracts::TreasuryPayer;

namespace {

// A file that cannot be opened gives the same empty bytes as an empty file, so a test that expects
// an empty file must also check that it exists.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fixture(const char* name)
{
    return readAll(QStringLiteral(RULENDO_TEST_FIXTURES "/contracts/") + QString::fromLatin1(name));
}

// The exporter takes the date as an argument, so with this one the header records match the stored
// files byte for byte. The window test runs on the real date and compares around it.
const QDate kToday(2026, 3, 5);

// Orders go into virmaniStavke by plain SQL, past the datasets, so a test can store values that
// the export has to refuse. The files are written under root() through path().
class Exports : public ContractRules {
protected:
    void SetUp() override
    {
        ContractRules::SetUp();
        payer = {s("840-0000001234567-89"), s("Škola Đorđe Čučić"), s("Niš")};
    }
    // Stands for one row of virmaniStavke. The initialisers rely on the order of the fields, so a
    // new one belongs at the end. A null date is stored as NULL, and exported left false is stored
    // as NULL too, not as 0.
    struct Order {
        const char* date;
        const char* name;
        const char* place;
        const char* account;
        const char* debitModel;
        const char* debitRef;
        const char* creditModel;
        const char* creditRef;
        const char* purpose;
        const char* code;
        double amount;
        bool exported = false;
    };
    // The name is bound once and goes into both Primalac and strPrimalacNaziv. Returns the row's
    // Record, by which the export functions pick their orders.
    qint64 order(const Order& o)
    {
        godina().exec(
            s("INSERT INTO virmaniStavke (\"Datum\", \"Primalac\", \"strPrimalacNaziv\", \"strPrimalacMesto\", \"Racun\", "
              "\"BrojModelaZad\", \"Poziv na broj zaduz\", \"BrojModela\", \"Poziv na broj odobr\", \"Svrha\", "
              "\"Svrha placanja\", \"Iznos\", \"BlnEksport\") VALUES (:d, :n, :n, :m, :r, :dm, :dr, :cm, :cr, :s, :c, :i, :e)"),
            {{s("d"), o.date ? QVariant(QDate::fromString(s(o.date), Qt::ISODate)) : QVariant()},
             {s("n"), s(o.name)}, {s("m"), s(o.place)}, {s("r"), s(o.account)},
             {s("dm"), s(o.debitModel)}, {s("dr"), s(o.debitRef)}, {s("cm"), s(o.creditModel)},
             {s("cr"), s(o.creditRef)}, {s("s"), s(o.purpose)}, {s("c"), s(o.code)}, {s("i"), o.amount},
             {s("e"), o.exported ? QVariant(true) : QVariant()}});
        return godina().lastInsertRowId();
    }
    // The two orders of the expected files and one exported before.
    QList<qint64> fixtureOrders()
    {
        // A braced list is evaluated from left to right, so orders[0] is the 12345.67 order and
        // orders[2] the one already marked. The second is the awkward one: models of one
        // character, empty references and code, and quotes with a backslash in the purpose.
        return {order({"2026-03-10", "Petar Petrović", "Beograd", "160-0000000012345-67", "97", "12-345-678", "97",
                       "50-1234", "Honorar – mart", "240", 12345.67}),
                order({"2026-03-11", "Ana Žarić", "Čačak", "205-1-11", "7", "", "1", "", "Ugovor \"A\\B\"", "", 100.5}),
                order({"2026-03-12", "Treći", "Novi Sad", "1", "97", "1", "97", "1", "Ranije", "240", 5, true})};
    }
    // A NULL mark is not counted, as WHERE keeps just the rows whose condition is true. After
    // fixtureOrders() the count starts at 1, not 0.
    qint64 marked() { return count(s("SELECT COUNT(*) FROM virmaniStavke WHERE \"BlnEksport\"")); }
    QString path(const char* name) { return QDir(root()).filePath(s(name)); }
    TreasuryPayer payer;
};

TEST_F(Exports, TreasuryFilesMatchTheirLayoutsAndMarkOnlyWhatTheyWrote)
{
    const QList<qint64> orders = fixtureOrders();
    const contracts::TreasuryExportResult r =
        contracts::ExportTreasuryPayments(godina(), orders, payer, kToday, path("Eksport.txt"));
    EXPECT_EQ(r.orders, 2);   // the third was exported before
    // 12345.67 + 100.50; the 5 of the order exported before must not be in it.
    EXPECT_EQ(r.total, c(12446.17));
    const QByteArray text = readAll(r.textPath);
    EXPECT_EQ(text, fixture("treasury.txt"));
    // Splitting at the line feed leaves the carriage return on each piece. The four pieces are two
    // header records and two orders; the empty piece after the last line feed is left out.
    for (const QByteArray& line : text.split('\n').mid(0, 4))
        EXPECT_EQ(line.size(), 181) << line.constData();   // 180 and CR
    EXPECT_EQ(r.jsonPath, path("Eksport.json"));
    const QByteArray json = readAll(r.jsonPath);
    EXPECT_EQ(json, fixture("treasury.json"));
    // The bytes already match the stored file; parsing them shows as well that the quotes and the
    // backslash are escaped so that a reader gets the original text back.
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    ASSERT_EQ(doc.array().size(), 2);
    EXPECT_EQ(doc.array()[0].toObject()[s("PaymentBasis")].toString(), s("Honorar – mart"));
    EXPECT_EQ(doc.array()[1].toObject()[s("PaymentBasis")].toString(), s("Ugovor \"A\\B\""));
    EXPECT_FALSE(doc.array()[1].toObject().contains(s("DebtorCodeModel")));   // one character

    workbook::Workbook wb = workbook::Workbook::open(r.workbookPath);
    workbook::Sheet& sheet = wb.sheet(1);
    EXPECT_EQ(sheet.displayText(1, 1), s("Račun primaoca"));
    EXPECT_EQ(sheet.displayText(1, 11), s("Datum valute"));
    // Row 2 stays empty and the orders begin in row 3, which is why the amount checks further down
    // add 3 to the index.
    EXPECT_TRUE(sheet.cell(2, 1).isEmpty());
    EXPECT_EQ(sheet.displayText(3, 1), s("160-0000000012345-67"));   // as stored
    EXPECT_EQ(sheet.displayText(3, 2), s("Petar Petrović"));
    // The sheet shows the amount without a thousands separator, unlike the list of orders, where
    // the same amount reads 12.345,67.
    EXPECT_EQ(sheet.displayText(3, 8), s("12345,67"));
    EXPECT_EQ(sheet.displayText(4, 11), s("11.03.2026"));
    EXPECT_TRUE(sheet.cell(5, 1).isEmpty());

    EXPECT_EQ(marked(), 3);
    // The same list once more: nothing left to export.
    const contracts::TreasuryExportResult again =
        contracts::ExportTreasuryPayments(godina(), orders, payer, kToday, path("Ponovo.txt"));
    EXPECT_EQ(again.orders, 0);
    EXPECT_EQ(readAll(again.jsonPath), QByteArray("[\r\n]\r\n"));
    const QByteArray empty = readAll(again.textPath);
    // With no orders the two header records are still written, each 180 characters with CR and LF.
    EXPECT_EQ(empty.size(), 2 * 182);
    EXPECT_EQ(empty.mid(117, 26), QByteArray("01") + QByteArray(24, '0'));   // count and total
}

TEST_F(Exports, TreasuryTextsAreTheCodePagesBytesOfTheirPlainLetters)
{
    // Each text field is the code page's bytes of the text's plain letters, cut
    // to its width: a letter the code page has, one it lacks, a character past
    // the basic plane, a text longer than its field; the JSON keeps them escaped.
    const char* const texts[] = {"Ärger ωmega", "Ćevap \U0001F600 x", "Đorđe – Šćepanović Čučić Ždrale Petrovićević",
                                 "plain"};
    QList<contracts::TreasuryOrder> orders;
    for (const char* t : texts) {
        contracts::TreasuryOrder o;
        o.record = orders.size() + 1;
        o.date = QDate(2026, 3, 10);
        // One text goes into three fields, 35, 10 and 36 bytes wide, so each text is tried against
        // three cuts.
        o.creditorName = o.creditorPlace = o.purpose = s(t);
        o.creditorAccount = s("160-1");
        o.amount = c(1);
        orders << o;
    }
    const contracts::TreasuryFiles f = contracts::BuildTreasuryFiles(orders, payer, kToday);
    const QJsonArray json = QJsonDocument::fromJson(f.json).array();
    ASSERT_EQ(json.size(), orders.size());
    for (qsizetype i = 0; i < orders.size(); ++i) {
        const QString plain = contracts::AsciiLatin(s(texts[i]));
        // Letters are replaced first, then converted, then cut, so the width counts bytes. The
        // third text has 44 characters after replacement: the name field ends at "Pet" of the last
        // word and the place field holds "Dorde – Sc". Shorter text is padded with spaces on the
        // right.
        const auto field = [&plain](int width) {
            const QByteArray b = core::toCp1250(plain).left(width);
            return b + QByteArray(width - b.size(), ' ');
        };
        // Skips the two header records; the order with index 1 starts at byte 2 * 182 + 182 = 546.
        const QByteArray record = f.text.mid(2 * 182 + i * 182, 182);
        EXPECT_EQ(record.mid(18, 35), field(35)) << texts[i];
        EXPECT_EQ(record.mid(53, 10), field(10)) << texts[i];
        EXPECT_EQ(record.mid(88, 36), field(36)) << texts[i];
        EXPECT_EQ(json[i].toObject()[s("CreditorName")].toString(), plain) << texts[i];
        // The dash is dropped from the account in the JSON, while the sheet keeps the account as
        // stored.
        EXPECT_EQ(json[i].toObject()[s("CreditorBankAccount")].toString(), s("1601"));
    }
}

TEST_F(Exports, TreasuryRefusesWhatItsRecordCannotHoldAndMarksNothing)
{
    struct Case {
        Order o;
        const char* caption;
    };
    // Each row spoils one field of an order that otherwise passes: a letter O in the code, a code
    // or model too long, a letter in a model, references of 23 digits, an amount below zero or too
    // large, and no date. The second reference has 24 characters, but its dash is not counted.
    const Case cases[] = {
        {{"2026-03-10", "A", "B", "1", "97", "1", "97", "1", "S", "24O", 1}, "Šifra plaćanja"},
        {{"2026-03-10", "A", "B", "1", "97", "1", "97", "1", "S", "2401", 1}, "Šifra plaćanja"},
        {{"2026-03-10", "A", "B", "1", "9x", "1", "97", "1", "S", "240", 1}, "Model zaduženja"},
        {{"2026-03-10", "A", "B", "1", "97", "1", "971", "1", "S", "240", 1}, "Model odobrenja"},
        {{"2026-03-10", "A", "B", "1", "97", "12345678901234567890123", "97", "1", "S", "240", 1},
         "Poziv na broj zaduženja"},
        {{"2026-03-10", "A", "B", "1", "97", "1", "97", "1-2345678901234567890123", "S", "240", 1},
         "Poziv na broj odobrenja"},
        {{"2026-03-10", "A", "B", "1", "97", "1", "97", "1", "S", "240", -1}, "Iznos"},
        {{"2026-03-10", "A", "B", "1", "97", "1", "97", "1", "S", "240", 1e14}, "Iznos"},
        {{nullptr, "A", "B", "1", "97", "1", "97", "1", "S", "240", 1}, "Datum"},
    };
    const qint64 good = order({"2026-03-10", "A", "B", "1", "97", "1", "97", "1", "S", "240", 1});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caption);
        const qint64 bad = order(k.o);
        try {
            // The valid order stands first, so a refusal of the one after it must still leave the
            // first unmarked and no text file behind.
            contracts::ExportTreasuryPayments(godina(), {good, bad}, payer, kToday, path("Eksport.txt"));
            ADD_FAILURE() << "not refused";
        } catch (const db::Refused& e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("ID=%1").arg(bad))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(s(k.caption))) << e.message().toStdString();
        }
        EXPECT_EQ(marked(), 0);
        EXPECT_FALSE(QFile::exists(path("Eksport.txt")));
        godina().exec(s("DELETE FROM virmaniStavke WHERE \"Record\" = :r"), {{s("r"), bad}});
    }
    // A one-character reference limit is 22 without dashes: 22 with dashes passes.
    const qint64 dashed = order({"2026-03-10", "A", "B", "1", "97", "1234567890-1234567890-12", "97", "1", "S", "240", 1});
    EXPECT_EQ(contracts::ExportTreasuryPayments(godina(), {dashed}, payer, kToday, path("Eksport.txt")).orders, 1);
}

TEST_F(Exports, AFailedWriteLeavesNoOrderMarkedAndNoFileInPlace)
{
    const QList<qint64> orders = fixtureOrders();
    // The JSON file's name is taken by a folder: the text file must not appear either.
    ASSERT_TRUE(QDir(root()).mkpath(s("Zauzeto.json")));
    // The name of the text file is free here, so its absence shows that the files of one export
    // stand or fall together.
    EXPECT_THROW(contracts::ExportTreasuryPayments(godina(), orders, payer, kToday, path("Zauzeto.txt")),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(path("Zauzeto.txt")));
    EXPECT_EQ(marked(), 1);   // only the one exported before
    EXPECT_THROW(contracts::ExportTreasuryPayments(godina(), orders, payer, kToday, path("nema/Eksport.txt")),
                 std::runtime_error);
    EXPECT_EQ(marked(), 1);
}

TEST_F(Exports, AnOrderExportedByAnotherWorkstationMeanwhileIsLeftOut)
{
    const QList<qint64> orders = fixtureOrders();
    db::testing::OtherWorkstation other(godina());
    // The callback acts for the other workstation at the export's next write, after the caller has
    // fixed the list of ids. The export must therefore look at the marks again within its write;
    // otherwise the first order would go out twice.
    other.atNextWriteOf(godina(), [&](db::Database& g) {
        g.exec(s("UPDATE virmaniStavke SET \"BlnEksport\" = 1 WHERE \"Record\" = :r"), {{s("r"), orders[0]}});
    });
    const contracts::TreasuryExportResult r =
        contracts::ExportTreasuryPayments(godina(), orders, payer, kToday, path("Eksport.txt"));
    EXPECT_EQ(r.orders, 1);
    EXPECT_EQ(r.total, c(100.5));
    EXPECT_EQ(readAll(r.textPath).split('\n').size(), 4);   // two header records, one order, the end
}

TEST_F(Exports, TheListOffersOrdersNotExportedAndTheMarkGoesBack)
{
    const QList<qint64> orders = fixtureOrders();
    EXPECT_EQ(contracts::PaymentOrderList(godina(), false).size(), 2);
    const QList<contracts::PaymentOrderEntry> all = contracts::PaymentOrderList(godina(), true);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].text, QStringLiteral("ID=%1, Datum: 10.03.2026, Primalac: Petar Petrović, Svrha: Honorar – mart, "
                                          "Iznos: 12.345,67").arg(orders[0]));
    EXPECT_TRUE(all[2].exported);
    EXPECT_TRUE(contracts::UnmarkPaymentOrder(godina(), orders[2]));
    EXPECT_EQ(contracts::PaymentOrderList(godina(), false).size(), 3);
    // The result tells whether a mark was taken back; no order has the id 999.
    EXPECT_FALSE(contracts::UnmarkPaymentOrder(godina(), 999));
}

TEST(AsciiLatin, ReplacesTheSerbianLettersOnly)
{
    // Đ becomes a single D, not Dj, so each letter is replaced by one letter and the text keeps
    // its length. Letters and signs outside the Serbian set pass through.
    EXPECT_EQ(contracts::AsciiLatin(QStringLiteral("ŠŽšžĆČĐćčđ Ä – x")), QStringLiteral("SZszCCDccd Ä – x"));
}

// The sheet shows each amount as the number format "0.00" does, in the
// locale's form: halves away from zero, a minus only on what is not zero.
TEST(TreasurySheet, AmountsReadAsTheNumberFormatShowsThem)
{
    // Raw values count ten-thousandths, so the digits after the quote mark are the decimals: 50 is
    // 0.0050 and shows as 0,01, 49 shows as 0,00, and 9'9950 carries over to 10,00. On the
    // negative side -50 gives -0,01, but -40 rounds to zero and must lose its minus.
    const qint64 raws[] = {0, 49, 50, 51, 1'0000, 1234'5650, 1005'0000, 9'9950, 999'999'999'999'9999LL,
                           -40, -50, -2'3450, -123'4567};
    for (const QChar separator : {QLatin1Char(','), QLatin1Char('.')}) {
        core::LocaleSettings settings;
        settings.decimalSeparator = separator;
        settings.thousandSeparator = separator == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
        // The locale holds until the end of each pass, so the sheet and formatNumber both work
        // under the same separators.
        core::ScopedLocale locale(settings);
        QList<contracts::TreasuryOrder> orders;
        for (qint64 raw : raws) {
            contracts::TreasuryOrder o;
            o.amount = core::Currency::fromRaw(raw);
            orders.append(o);
        }
        workbook::Workbook wb = contracts::TreasurySheet(orders);
        for (qsizetype i = 0; i < orders.size(); ++i)
            EXPECT_EQ(wb.sheet(1).displayText(3 + int(i), 8), core::formatNumber(QStringLiteral("0.00"), orders[i].amount))
                << raws[i] << " with " << QString(separator).toStdString();
    }
    // The loop compares two functions with each other; this written-out text also catches a
    // mistake that both would share. -2.3450 lies halfway and goes away from zero.
    core::ScopedLocale locale(core::LocaleSettings{});
    QList<contracts::TreasuryOrder> orders(1);
    orders[0].amount = core::Currency::fromRaw(-2'3450);
    EXPECT_EQ(contracts::TreasurySheet(orders).sheet(1).displayText(3, 8), QStringLiteral("-2,35"));
}

class VoucherExports : public Exports {
protected:
    void SetUp() override
    {
        Exports::SetUp();
        // Both kinds have a name, but 99 is filed under another list, so a lookup by code alone
        // would let voucher 2 into the list.
        p().Firma->exec(s("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\") "
                          "VALUES ('Dokument glavna knjige', '01', 'Izvodi'), ('Drugo', '99', 'Tudje')"));
        first = voucher(1, "01", "2026-03-02");
        // This line leaves most columns unset and the next one fills them, so the expected file
        // covers both the empty and the filled form of a column.
        godina().exec(s("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Vrsta stavke\", \"Dug\", \"Potrazivanje\", "
                        "\"Opis\") VALUES (:g, '411111', 'Nalog', 0, 1500, 'Plate – mart')"),
                      {{s("g"), first}});
        godina().exec(s("INSERT INTO finstavke (\"RecGla\", \"Sifra konta\", \"Sifra partnera\", \"Vrsta stavke\", \"Dug\", "
                        "\"Potrazivanje\", \"Opis\", \"Vrsta dokumenta za zatv.\", \"Rec zatv trans\", \"Kurs\", "
                        "\"SifProj\", \"SifVrstaAnalitike\", \"Tabela\", \"Filteri\", \"VezniDokument\", "
                        "\"Sifra_izvora_finan\", \"Sifra_podizvora_finan\", \"Sifra_podekonomske_klas\", \"Datum_Stari\", "
                        "\"Konto_Stari\") VALUES (:g, '012111', 'P-7', '', 1234.5, 0, 'Oprema', 'Racun', 42, 117.25, "
                        "'A1', 'Proj', 'proj', 'x', 'VD-1', '01', '02', '4111', '2026-01-31', '0121')"),
                      {{s("g"), first}});
        other = voucher(2, "99", "2026-03-03");
        empty = voucher(3, "01", "2026-03-04");
    }
    // The number is bound to both Broj knjizenja and Broj. The returned id is what the lines store
    // in RecGla.
    qint64 voucher(int number, const char* kind, const char* date)
    {
        godina().exec(s("INSERT INTO finglava (\"Datum\", \"Broj knjizenja\", \"Broj\", \"Sifra dokumenta\") "
                        "VALUES (:d, :n, :n, :k)"),
                      {{s("d"), QDate::fromString(s(date), Qt::ISODate)}, {s("n"), number}, {s("k"), s(kind)}});
        return godina().lastInsertRowId();
    }
    qint64 exported() { return count(s("SELECT COUNT(*) FROM finglava WHERE \"blnEksport\"")); }
    qint64 first = 0, other = 0, empty = 0;
};

TEST_F(VoucherExports, TheFileMatchesItsLayoutAndTheListLeavesExportedVouchersOut)
{
    const QList<contracts::VoucherEntry> list = contracts::VoucherList(p(), false);
    ASSERT_EQ(list.size(), 2);   // the kind "99" is not a ledger document
    EXPECT_EQ(list[0].text, QStringLiteral("ID=%1, Datum: 02.03.2026, Nalog za knjiženje br. 1, Promena: Izvodi").arg(first));
    EXPECT_EQ(list[1].record, empty);
    // The result counts vouchers, not lines: the second has no lines and still counts.
    EXPECT_EQ(contracts::ExportLedgerVouchers(godina(), {first, empty}, path("Eksport.csv")), 2);
    EXPECT_EQ(readAll(path("Eksport.csv")), fixture("vouchers.csv"));
    EXPECT_EQ(exported(), 2);   // the one without lines too
    EXPECT_TRUE(contracts::VoucherList(p(), false).isEmpty());
    EXPECT_EQ(contracts::VoucherList(p(), true).size(), 2);
    // Exported again with nothing checked: an empty file replaces the old one.
    EXPECT_EQ(contracts::ExportLedgerVouchers(godina(), {}, path("Eksport.csv")), 0);
    EXPECT_TRUE(QFile::exists(path("Eksport.csv")));
    EXPECT_TRUE(readAll(path("Eksport.csv")).isEmpty());
}

TEST_F(VoucherExports, ATildeInAValueOrAFailedWriteLeavesNothingMarked)
{
    godina().exec(s("UPDATE finstavke SET \"Opis\" = 'a~b' WHERE \"Potrazivanje\" = 0"));
    try {
        // The valid voucher comes first in the list, so the refusal of the next one must leave it
        // unmarked too.
        contracts::ExportLedgerVouchers(godina(), {empty, first}, path("Eksport.csv"));
        ADD_FAILURE() << "not refused";
    } catch (const db::Refused& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Nalog ID=%1, stavka 2: polje \"Opis\"").arg(first)))
            << e.message().toStdString();
    }
    EXPECT_EQ(exported(), 0);
    EXPECT_FALSE(QFile::exists(path("Eksport.csv")));
    EXPECT_THROW(contracts::ExportLedgerVouchers(godina(), {empty}, path("nema/Eksport.csv")), std::runtime_error);
    EXPECT_EQ(exported(), 0);
}

TEST_F(VoucherExports, BothWindowsExportInALockedYear)
{
    fixtureOrders();
    // These are the values of payer, now taken from the firm's record, so the window's file can be
    // held against the same stored file. The refresh is needed because the row was changed by SQL
    // behind the dataset.
    p().Stalni->exec(s("UPDATE Firme SET \"Ziro racun\" = '840-0000001234567-89', \"Naziv firme\" = 'Škola Đorđe Čučić', "
                       "\"Mesto sedista\" = 'Niš'"));
    p().AktFirma->refresh();
    shell::CurrentProgram().yearClosed = true;

    ASSERT_TRUE(run("Eksportnalogaizglavneknjige1"));
    auto* w = qobject_cast<contracts::TIzvestajDrelkF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CheckListBox1->count(), 2);
    w->CheckListBox1->setChecked(0, true);
    // Answers are queued before the click, because the click runs the whole export including its
    // questions.
    ask().text(path("Nalozi.csv"));
    ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));
    EXPECT_EQ(readAll(path("Nalozi.csv")), fixture("vouchers.csv"));
    EXPECT_EQ(exported(), 1);
    ASSERT_TRUE(ui::testing::click(w, "CheckBox2"));   // "Svi nalozi"
    EXPECT_EQ(w->CheckListBox1->count(), 2);

    ASSERT_TRUE(run("Ekportvirmanazapotrebetrezora1"));
    auto* t = qobject_cast<contracts::TIzvestajDrelkF*>(main->ActiveChild());
    ASSERT_NE(t, nullptr);
    // Both commands open the same window class, so this makes sure that the second one opened a
    // window of its own.
    ASSERT_NE(t, w);
    ASSERT_EQ(t->CheckListBox2->count(), 2);
    t->CheckListBox2->setChecked(0, true);
    t->CheckListBox2->setChecked(1, true);
    ask().text(path("Trezor.txt")).text(QString());   // the firm's account
    ASSERT_TRUE(ui::testing::click(t, "BitBtn4"));
    const QByteArray text = readAll(path("Trezor.txt"));
    // Today's date is in the header records; the orders are those of the fixture.
    EXPECT_EQ(text.mid(2 * 182), fixture("treasury.txt").mid(2 * 182));
    EXPECT_EQ(text.left(63), fixture("treasury.txt").left(63));
    EXPECT_TRUE(QFile::exists(path("Trezor.xlsx")));
    EXPECT_EQ(marked(), 3);

    // With every order listed a check box does not change; the popup takes a mark back.
    ASSERT_TRUE(ui::testing::click(t, "CheckBox3"));
    EXPECT_FALSE(t->BitBtn4->isVisible());
    ASSERT_EQ(t->CheckListBox2->count(), 3);
    // The answer for the confirmation has to be waiting before the menu item is triggered.
    ask().button(ui::Ok);
    t->CheckListBox2->setCurrentRow(0);
    QListWidgetItem* item = t->CheckListBox2->item(0);
    // A direct change of the check is put back at once, so the item reads checked again. The menu
    // item is the way to clear a mark here, and the current row is set beforehand to tell it which
    // order is meant.
    item->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(t->CheckListBox2->isChecked(0));
    t->VratiustanjeNeeksportovan1->trigger();
    EXPECT_FALSE(t->CheckListBox2->isChecked(0));
    EXPECT_EQ(marked(), 2);
}

} // namespace

namespace {

// Day orders are kept in DnNal, and an invoice belongs to one when its own DnNal column holds that
// row's Record.
class DayOrders : public Exports {
protected:
    // The last two arguments default to NULL, which means in no day order and not posted; a number
    // in either takes the invoice off the day's list. The invoice and due dates are fixed, and the
    // payment date chooses the day.
    qint64 invoice(const char* number, const char* kind, const char* paymentDate, double amount,
                   QVariant dnNal = {}, QVariant posted = {})
    {
        godina().exec(s("INSERT INTO UlazRacGla (\"Vrsta\", \"Broj_ulaznog_racuna\", \"Datum_racuna\", \"Datum_dospeca\", "
                        "\"Datum_placanja\", \"Iznos_za_uplatu\", \"DnNal\", \"RecFin_rac\") "
                        "VALUES (:v, :b, '2026-03-01', '2026-03-20', :p, :i, :dn, :rf)"),
                      {{s("v"), s(kind)}, {s("b"), s(number)}, {s("p"), QDate::fromString(s(paymentDate), Qt::ISODate)},
                       {s("i"), amount}, {s("dn"), dnNal}, {s("rf"), posted}});
        return godina().lastInsertRowId();
    }
    qint64 orders() { return count(s("SELECT COUNT(*) FROM DnNal")); }
    const QDate day{2026, 3, 10};
};

TEST_F(DayOrders, TheDayListsFinalInvoicesInNoOrderAndTheOrderHoldsTheirTotal)
{
    const qint64 a = invoice("R-1", "konacan", "2026-03-10", 1000.10);
    const qint64 b = invoice("R-2", "konacan", "2026-03-10", 250.25);
    // Each of these four fails one condition and meets the others, so a condition dropped from the
    // query shows up as an extra entry.
    invoice("R-3", "predracun", "2026-03-10", 5);            // not final
    invoice("R-4", "konacan", "2026-03-10", 5, 77);           // in a day order
    invoice("R-5", "konacan", "2026-03-10", 5, {}, 9);        // posted
    invoice("R-6", "konacan", "2026-03-11", 5);               // another day
    const QList<contracts::IncomingInvoiceEntry> list = contracts::InvoicesForDayOrder(godina(), day);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].text, s("Rac. br. R-1 | Dat.rn: 01.03.2026 | Din: 1.000,10| Datum dospeca: 20.03.2026"));
    EXPECT_EQ(list[1].record, b);

    const contracts::DayOrderResult r = contracts::MakeDayOrder(godina(), day, {a, b});
    EXPECT_EQ(r.number, 1);
    EXPECT_EQ(r.invoices, 2);
    EXPECT_EQ(r.total, c(1250.35));
    // The order holds its total on both sides, 1000.10 + 250.25 = 1250.35, and RecFin stays NULL.
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM DnNal WHERE \"Record\" = :r AND \"Dug\" = 1250.35 AND \"Potr\" = 1250.35 "
                      "AND \"Datum\" = '2026-03-10' AND \"RecFin\" IS NULL"), {{s("r"), r.record}}), 1);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM UlazRacGla WHERE \"DnNal\" = :r"), {{s("r"), r.record}}), 2);
    EXPECT_TRUE(contracts::InvoicesForDayOrder(godina(), day).isEmpty());
    // The same list again: every invoice is taken, so nothing is made.
    EXPECT_THROW(contracts::MakeDayOrder(godina(), day, {a, b}), db::Refused);
    EXPECT_EQ(orders(), 1);
}

TEST_F(DayOrders, NothingCheckedOrTakenMeanwhileMakesNoOrderAndTwoWorkstationsNeverShareANumber)
{
    const qint64 a = invoice("R-1", "konacan", "2026-03-10", 100);
    const qint64 b = invoice("R-2", "konacan", "2026-03-10", 200);
    EXPECT_THROW(contracts::MakeDayOrder(godina(), day, {}), db::Refused);
    EXPECT_EQ(orders(), 0);

    db::testing::OtherWorkstation other(godina());
    // The other workstation makes order number 1 and puts invoice a into it just as this one comes
    // to write. The number and the free invoices must therefore be worked out within the write:
    // the result is number 2 with b alone, 200.
    other.atNextWriteOf(godina(), [&](db::Database& g) {
        g.exec(s("INSERT INTO DnNal (\"Broj\", \"Datum\") VALUES (1, '2026-03-10')"));
        g.exec(s("UPDATE UlazRacGla SET \"DnNal\" = :n WHERE \"Record\" = :r"),
               {{s("n"), g.lastInsertRowId()}, {s("r"), a}});
    });
    const contracts::DayOrderResult r = contracts::MakeDayOrder(godina(), day, {a, b});
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(r.invoices, 1);
    EXPECT_EQ(r.total, c(200));

    // A total past the money range is refused inside the write: nothing stays.
    const qint64 big = invoice("R-3", "konacan", "2026-03-10", 3e11);
    const qint64 big2 = invoice("R-4", "konacan", "2026-03-10", 3e11);
    EXPECT_THROW(contracts::MakeDayOrder(godina(), day, {big, big2}), db::Refused);
    EXPECT_EQ(orders(), 2);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM UlazRacGla WHERE \"DnNal\" IS NULL")), 2);
}

TEST_F(DayOrders, TheWindowOpensOnTodayWithAnEmptyListAndMakesTheOrderInALockedYear)
{
    const qint64 a = invoice("R-1", "konacan", "2026-03-10", 100);
    invoice("R-2", "konacan", "2026-03-10", 200);
    shell::CurrentProgram().yearClosed = true;
    main->SwitchModule(nullptr, s("Fakturisanje"));
    ASSERT_TRUE(run("Formiranjedokumentadnevnogprednaloga1"));
    auto* w = qobject_cast<contracts::TIzvestajDrelkF*>(main->ActiveChild());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), s("Formiranje dokumenta dnevnog prednaloga-ulazne fakture"));
    EXPECT_EQ(w->DateTimePicker1->date(), QDate::currentDate());
    EXPECT_EQ(w->CheckListBox1->count(), 0);
    // Setting the date fills the list with that day's invoices, all checked at first; unchecking
    // the second leaves R-1 alone for the order.
    w->DateTimePicker1->setDate(day);
    ASSERT_EQ(w->CheckListBox1->count(), 2);
    EXPECT_TRUE(w->CheckListBox1->isChecked(0));
    EXPECT_TRUE(w->CheckListBox1->isChecked(1));
    w->CheckListBox1->setChecked(1, false);
    ASSERT_TRUE(ui::testing::click(w, "BitBtn3"));
    EXPECT_EQ(orders(), 1);
    EXPECT_EQ(count(s("SELECT COUNT(*) FROM UlazRacGla WHERE \"DnNal\" IS NOT NULL")), 1);
    // count() returns the first value of whatever the query selects, so here it reads a yes or no
    // for the invoice, and below it reads the amount of the order.
    EXPECT_EQ(count(s("SELECT \"DnNal\" IS NOT NULL FROM UlazRacGla WHERE \"Record\" = :r"), {{s("r"), a}}), 1);
    EXPECT_EQ(count(s("SELECT \"Dug\" FROM DnNal")), 100);
}

} // namespace
