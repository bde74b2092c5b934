#pragma once
// A small fixture year: a chart with accounts in classes 1, 2, 4 and 7, an
// opening-balance voucher, vouchers on two financing sources, a line on an
// account outside the chart and seven-character accounts (FixtureYear.h has
// the hand figures).
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include "ledger/LedgerTables.h"
#include "tests/ledger_reports/FixtureYear.h"
#include "platform/db/Database.h"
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

} // namespace ledgertest
