#pragma once
// A small fixture year: a chart with accounts in classes 1, 2, 4 and 7, an
// opening-balance voucher, vouchers on two financing sources, a line on an
// account outside the chart and seven-character accounts (FixtureYear.h has
// the hand figures).
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "ledger/LedgerTables.h"
#include "tests/ledger_reports/FixtureYear.h"
#include "platform/core/Currency.h"
#include "platform/db/Database.h"
#include "platform/report/Document.h"
#include "platform/ui/testing/TestSupport.h"
#include "tests/workbook/Support.h"   // PrintTo for QString, the spreadsheet program


namespace ledgertest {

class Year : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::ensureApplication();
        ledger::RegisterLedgerTables();
        ASSERT_TRUE(dir.isValid());
        godina = std::make_unique<db::Database>(QStringLiteral("Godina"), db::DatabaseKind::Godina, &session);
        godina->setFolder(dir.path());
        ASSERT_TRUE(godina->connect(db::OpenMode::Create)) << godina->lastError().toStdString();
        FillYear(*godina);
    }

    void header(int broj, const char* datum, int pocetno) { Header(*godina, broj, datum, pocetno); }
    void line(int recGla, const char* konto, double dug, double pot, const char* izvor = "",
              const char* vrsta = "Finansijska")
    {
        Line(*godina, recGla, konto, dug, pot, izvor, vrsta);
    }

    QTemporaryDir dir;
    db::Session session{QStringLiteral("Radna")};
    std::unique_ptr<db::Database> godina;
};

// An amount as it is written ("1.000,25").
inline core::Currency m(const char* s)
{
    core::Currency c;
    EXPECT_TRUE(core::Currency::parse(QString::fromLatin1(s), c)) << s;
    return c;
}

// The text of every page of a laid-out report.
inline QStringList allLines(const report::Document& doc)
{
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p)
        out << doc.pageLines(p);
    return out;
}

// The nth line that begins with `start`, or an empty string.
inline QString lineStarting(const QStringList& lines, const QString& start, int nth = 0)
{
    for (const QString& l : lines)
        if (l.startsWith(start) && nth-- == 0)
            return l;
    return {};
}

} // namespace ledgertest
