// The invoice register export: which headers are offered in each mode, the
// JSON file against its expected bytes and parsed back, the marks set only
// with a complete file, and an export that another workstation overtook.
#include <gtest/gtest.h>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include "commerce/InvoiceRegister.h"
#include "platform/core/Encoding.h"
#include "platform/db/Errors.h"
#include "platform/db/testing/Workstations.h"
#include "tests/invoicing/InvoiceTest.h"

using commerce::RegisterMode;

namespace {

// The file is opened without text translation, so the CRLF line ends stay in the bytes and the
// comparisons below cover them. A file that can't be opened reads as empty, so a missing export
// shows up as a mismatch against the expected JSON.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test starts with four headers: invoices a and e for buyer P1, advance b for P4 and invoice
// c for P2. Only c has a buyer outside the register, so it must stay out of every list.
class RegisterTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked here before its data is used.
        if (HasFatalFailure())
            return;
        // The quotes and the backslash need escaping in JSON, and the letter Š checks the encoding
        // of the file.
        a = invoice(QStringLiteral("P1"), day(3, 5), QString::fromUtf8("Isporuka \"A\" \\ Šabac"));
        d->RacD->edit();
        (*d->RacD)[QStringLiteral("Datum_dospeca")].setValue(day(3, 20));
        ASSERT_TRUE(d->Store(*d->RacD));
        // 2 at 100 makes 200; the export is expected to show 240, with VAT.
        line(*d->RacS, QStringLiteral("U20"), 2, 100);
        b = advance(QStringLiteral("P4"), day(3, 6));
        // Due on the 16th and dated the 6th, which gives the Lifetime of 10 days expected in the
        // file.
        d->ProfD->edit();
        (*d->ProfD)[QStringLiteral("Datum_dospeca")].setValue(day(3, 16));
        ASSERT_TRUE(d->Store(*d->ProfD));
        line(*d->ProfS, QStringLiteral("U20"), 1, 100.5);
        c = invoice(QStringLiteral("P2"), day(3, 6));
        // This one gets neither a description nor a due date here, so it covers an object without
        // Comments.
        e = invoice(QStringLiteral("P1"), day(3, 7));
        ASSERT_TRUE(dir.isValid());
    }
    // Keeps the order in which the register returns its items, so the comparisons check the order
    // as well as the contents.
    QList<qint64> listed(RegisterMode mode)
    {
        QList<qint64> out;
        for (const commerce::RegisterItem& it : commerce::RegisterInvoices(p(), mode))
            out << it.record;
        return out;
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    qint64 a = 0, b = 0, c = 0, e = 0;
    QTemporaryDir dir;
};

TEST_F(RegisterTest, OnlyPublicSectorBuyersAreListedAndTheModesSplitThemByTheirMark)
{
    EXPECT_EQ(listed(RegisterMode::ToProcess), (QList<qint64>{a, b, e}));   // never P2's invoice
    EXPECT_TRUE(listed(RegisterMode::Processed).isEmpty());
    const QList<commerce::RegisterItem> all = commerce::RegisterInvoices(p(), RegisterMode::All);
    ASSERT_EQ(all.size(), 3);
    // The item text carries the record number after "ID=", and RecordOfItemText gets it back from
    // there. Text without one gives 0.
    const QString text = commerce::RegisterItemText(all.first());
    EXPECT_EQ(text, QStringLiteral("ID=%1, Vrsta: racun, Broj: 1, Sifra partnera: JS-001, Datum dospeca: 2024-03-20").arg(a));
    EXPECT_EQ(commerce::RecordOfItemText(text), a);
    EXPECT_EQ(commerce::RecordOfItemText(QStringLiteral("nothing")), 0);

    // Writing the file is what moves a from ToProcess to Processed; no separate call marks it.
    commerce::WriteRegisterFile(p(), {a}, path("one.json"));
    EXPECT_EQ(listed(RegisterMode::ToProcess), (QList<qint64>{b, e}));
    EXPECT_EQ(listed(RegisterMode::Processed), (QList<qint64>{a}));
    EXPECT_TRUE(commerce::RegisterInvoices(p(), RegisterMode::All).first().exported);
    // A buyer no longer marked drops out of every list.
    p().Stalni->exec(QStringLiteral("UPDATE ImenikFirme SET \"IsPublicSector\" = 0 WHERE \"Sifra\" = 'P4'"));
    EXPECT_EQ(listed(RegisterMode::All), (QList<qint64>{a, e}));
    // Unmarked, it is offered again.
    commerce::UnmarkRegistered(p(), a);
    // b is still missing although it was never exported, because its buyer P4 lost the mark above.
    EXPECT_EQ(listed(RegisterMode::ToProcess), (QList<qint64>{a, e}));
}

TEST_F(RegisterTest, TheFileIsTheExpectedJsonAndMarksItsHeaders)
{
    commerce::WriteRegisterFile(p(), {a, b, e}, path("OI_CRF.json"));
    const QByteArray bytes = readAll(path("OI_CRF.json"));
    EXPECT_EQ(bytes, readAll(QStringLiteral(RULENDO_TEST_FIXTURES "/invoicing/register.json")));
    EXPECT_EQ(ui::lastAnnouncement().isEmpty(), false);

    QJsonParseError error;
    // The file is in code page 1250 while QJsonDocument parses UTF-8, so the bytes are converted
    // first.
    const QJsonDocument doc = QJsonDocument::fromJson(core::fromCp1250(bytes).toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    const QJsonArray arr = doc.array();
    ASSERT_EQ(arr.size(), 3);
    const QJsonObject first = arr.at(0).toObject();
    EXPECT_EQ(first.value(QStringLiteral("Comments")).toString(), QString::fromUtf8("Isporuka \"A\" \\ Šabac"));
    EXPECT_EQ(first.value(QStringLiteral("Amount")).toDouble(), 240.0);   // the amount payable, with VAT
    // a has a due date too, but Lifetime is written for the advance only.
    EXPECT_FALSE(first.contains(QStringLiteral("Lifetime")));
    EXPECT_EQ(arr.at(1).toObject().value(QStringLiteral("Lifetime")).toInt(), 10);
    EXPECT_FALSE(arr.at(2).toObject().contains(QStringLiteral("Comments")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"CRF\" = 1")), 3);

    // One object: no comma after it; an advance due on its date lives 0 days.
    commerce::UnmarkRegistered(p(), b);
    // Both dates become 6 March, so the difference is 0, and the key must still be written rather
    // than left out as if empty.
    godina().exec(QStringLiteral("UPDATE RacGlava SET \"Datum_dospeca\" = \"Datum\" WHERE \"Record\" = :r"),
                  {{QStringLiteral("r"), b}});
    commerce::WriteRegisterFile(p(), {b}, path("single.json"));
    EXPECT_EQ(readAll(path("single.json")),
              QByteArray("[\r\n  {\r\n    \"DebtorCompanyNumber\": \"JS-004\",\r\n    \"InvoiceNumber\": \"Racun 2/2024\",\r\n"
                         "    \"IssueDate\": \"2024-03-06\",\r\n    \"Amount\": 100.5,\r\n    \"Lifetime\": 0\r\n  }\r\n]\r\n"));
}

TEST_F(RegisterTest, NothingIsMarkedWithoutACompleteFileOrWhenAnotherWorkstationExportedFirst)
{
    // The file cannot be written: refused, nothing marked.
    EXPECT_THROW(commerce::WriteRegisterFile(p(), {a, e}, dir.filePath(QStringLiteral("missing/x.json"))), db::Refused);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"CRF\" = 1")), 0);
    // Marking fails after the file: the write rolls back, no header is marked.
    commerce::RegisterAfterFileForTests = [] { throw db::EngineError(QStringLiteral("disk I/O error")); };
    EXPECT_THROW(commerce::WriteRegisterFile(p(), {a, e}, path("x.json")), db::EngineError);
    commerce::RegisterAfterFileForTests = nullptr;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"CRF\" = 1")), 0);
    // Exported meanwhile on another workstation: refused, no file.
    db::testing::OtherWorkstation other(godina());
    // The change is made just as the export starts to write, after e was set up as unmarked, so
    // the export has to notice the mark at that point.
    other.atNextWriteOf(godina(), [this](db::Database& g) {
        g.exec(QStringLiteral("UPDATE RacGlava SET \"CRF\" = 1 WHERE \"Record\" = :r"), {{QStringLiteral("r"), e}});
    });
    EXPECT_THROW(commerce::WriteRegisterFile(p(), {a, e}, path("y.json")), db::Refused);
    EXPECT_FALSE(QFile::exists(path("y.json")));
    // The one mark is the other workstation's on e; a must not be marked by the refused export.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM RacGlava WHERE \"CRF\" = 1")), 1);
    // A folder that is a link is refused.
    QFile::link(dir.path(), path("link"));
    EXPECT_THROW(commerce::WriteRegisterFile(p(), {a}, path("link/z.json")), db::Refused);
}
