#pragma once
// A fresh data root with the ledger's tables, its data module over the
// central one, and the demo firm's year activated.
#include <memory>
#include "ledger/FinDM.h"
#include "ledger/LedgerSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"

class LedgerTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        m_ledger.declareTables();
        ShellDataTest::SetUp();
        TPodaciF& p = podaci();
        m_modules = m_ledger.createDataModules(p);
        activated();
        dm = ledger::FinDM();
        ASSERT_NE(dm, nullptr);
    }
    void TearDown() override
    {
        m_modules.clear();
        ShellDataTest::TearDown();
    }
    db::Database& godina() { return *podaci().Godina; }
    void addAccount(const QString& konto, const QString& naziv, const QString& tip, bool prihod = false,
                    bool rashod = false, QVariant kurs = {})
    {
        godina().exec(QStringLiteral("INSERT INTO Konta (\"Konto\", \"Naziv\", \"Tip konta\", \"Prihod\", \"Rashod\", "
                                     "\"Kurs valute\") VALUES (:k, :n, :t, :p, :r, :ku)"),
                      {{QStringLiteral("k"), konto}, {QStringLiteral("n"), naziv}, {QStringLiteral("t"), tip},
                       {QStringLiteral("p"), prihod}, {QStringLiteral("r"), rashod}, {QStringLiteral("ku"), kurs}});
        dm->Konta->refresh();
    }
    // A document kind of the general ledger.
    void addKind(const QString& sifra, const QString& naziv, bool autoKind = false)
    {
        podaci().Firma->exec(QStringLiteral("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra\", \"Naziv\", \"Auto\") "
                                            "VALUES ('Dokument glavna knjige', :s, :n, :a)"),
                             {{QStringLiteral("s"), sifra}, {QStringLiteral("n"), naziv}, {QStringLiteral("a"), autoKind}});
        podaci().DataSet(QStringLiteral("GlKnjDok"))->refresh();
    }
    // The usual chart: classes 0 and 4 with analytic accounts below them.
    void chart()
    {
        for (const char* k : {"0", "01", "012", "4", "41", "411", "6", "61", "611"})
            addAccount(QString::fromLatin1(k), QStringLiteral("Grupa ") + QString::fromLatin1(k),
                       QStringLiteral("sinteticki"));
        addAccount(QStringLiteral("012111"), QStringLiteral("Oprema"), QStringLiteral("analiticki"));
        addAccount(QStringLiteral("411111"), QStringLiteral("Plate"), QStringLiteral("analiticki"), false, true);
        addAccount(QStringLiteral("611111"), QStringLiteral("Prihodi"), QStringLiteral("analiticki"), true, false);
        addAccount(QStringLiteral("012112"), QStringLiteral("Devizno"), QStringLiteral("analiticki"), false, false, 117.25);
    }
    ledger::TFinDM* dm = nullptr;

private:
    ledger::LedgerSubsystem m_ledger;
    std::vector<std::unique_ptr<QObject>> m_modules;
};
