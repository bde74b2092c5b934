/*
 * Puts voucher drafts into the ledger's draft module for tests. newDraft() posts a header in TemG
 * and returns its Record; draftLine() then posts lines in TemS without naming a header, so a
 * header is to be stored first. count() checks the outcome by SQL on the year's database. tem is
 * null until SetUp has run.
 */
#pragma once
// The ledger fixture with the voucher drafts and the source documents whose
// links a deleted draft releases.
#include "commerce/CommerceSubsystem.h"
#include "contracts/ContractsSubsystem.h"
#include "ledger/VoucherDrafts.h"
#include "payments/PaymentsSubsystem.h"
#include "tests/ledger/LedgerTest.h"

class DraftTest : public LedgerTest {
protected:
    void SetUp() override
    {
        // These declarations come before the base SetUp, the same order LedgerTest keeps for its
        // own tables.
        commerce::RegisterDocumentLinkTables();
        payments::RegisterCashDeskLinkTables();
        contracts::ContractsSubsystem().declareTables();
        LedgerTest::SetUp();
        tem = ledger::TemDM();
        ASSERT_NE(tem, nullptr);
    }
    // A stored draft header; returns its Record.
    qint64 newDraft(const QString& vrsta, const QString& sifraDok = QStringLiteral("001"))
    {
        db::Table& g = *tem->TemG;
        g.append();
        g[QStringLiteral("Vrsta")] = vrsta;
        g[QStringLiteral("Opis")] = vrsta;
        g[QStringLiteral("Sifra dokumenta")] = sifraDok;
        g.post();
        return g[QStringLiteral("Record")].asInteger();
    }
    void draftLine(const QString& konto, double dug, double pot, const QString& proj = {})
    {
        db::Table& s = *tem->TemS;
        s.append();
        s[QStringLiteral("Sifra konta")] = konto;
        s[QStringLiteral("Dug")].setValue(dug);
        s[QStringLiteral("Potrazivanje")].setValue(pot);
        // Without an analytic code the field is left unset rather than given an empty text.
        if (!proj.isEmpty())
            s[QStringLiteral("SifProj")] = proj;
        s.post();
    }
    qint64 count(const QString& sql, const db::Params& p = {}) { return godina().scalar(sql, p).toLongLong(); }
    ledger::TTemDM* tem = nullptr;
};
