#pragma once
// A fresh data root with the code lists' and the goods' tables and modules,
// the demo firm's year activated, and helpers that key warehouses, articles,
// documents and lines.
#include <memory>
#include <QDate>
#include "codelists/CodeListTables.h"
#include "codelists/CodeListsSubsystem.h"
#include "commerce/CommerceSubsystem.h"
#include "commerce/GoodsData.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"

class GoodsTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        m_codeLists.declareTables();
        m_commerce.declareTables();
        ShellDataTest::SetUp();
        codeListOwners = {&m_commerce};
        TPodaciF& p = podaci();
        m_sifrarnici = std::make_unique<codelists::TSifrarniciDM>(p);
        m_modules = shell::CreateDataModules(p, {&m_commerce});
        activated();
        g = commerce::TGoodsDM::Of(p);
        ASSERT_NE(g, nullptr);
    }
    void TearDown() override
    {
        m_modules.clear();
        m_sifrarnici.reset();
        dropModules();
        ShellDataTest::TearDown();
    }
    db::Database& godina() { return *podaci().Godina; }
    db::Database& firma() { return *podaci().Firma; }
    QDate day(int m, int d) const { return QDate(kYear, m, d); }
    void unit(const QString& sifra, const QString& kind, const QString& naziv = {})
    {
        firma().exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\") VALUES (:s, :n, :k)"),
                     {{QStringLiteral("s"), sifra},
                      {QStringLiteral("n"), naziv.isEmpty() ? QStringLiteral("Magacin ") + sifra : naziv},
                      {QStringLiteral("k"), kind}});
    }
    void article(const QString& sifra, const QString& naziv, const QString& status = QStringLiteral("gotov proizvod"))
    {
        firma().exec(QStringLiteral("INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra jed mere\") "
                                    "VALUES (:s, :n, :st, 'kom')"),
                     {{QStringLiteral("s"), sifra}, {QStringLiteral("n"), naziv}, {QStringLiteral("st"), status}});
    }
    // Every open dataset of the goods and code-list modules read again.
    void refreshAll()
    {
        for (const auto& [name, ds] : podaci().RegisteredDatasets())
            if (ds->active())
                ds->refresh();
    }
    qint64 count(db::Database& db, const QString& sql, const db::Params& params = {})
    {
        return db.scalar(sql, params).toLongLong();
    }
    commerce::TGoodsDM* g = nullptr;
    commerce::CommerceSubsystem m_commerce;

private:
    codelists::CodeListsSubsystem m_codeLists;
    std::unique_ptr<codelists::TSifrarniciDM> m_sifrarnici;
    std::vector<std::unique_ptr<QObject>> m_modules;
};
