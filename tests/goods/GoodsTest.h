/*
 * Builds the data and modules that goods tests share, then lets them key documents through the
 * same datasets the modules use. Code-list rows are inserted by plain SQL, so refreshAll() must
 * follow before open datasets show them, as stores() does. Documents go the other way: document()
 * picks the warehouse and posts a header, and line() appends to whichever header of that kind is
 * current. Results are then read back from the year's database through count(), card() and
 * stockOf(). Tear-down releases the modules in the reverse order of their creation.
 */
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
#include "commerce/GoodsDocuments.h"
#include "commerce/GoodsRules.h"
#include "commerce/StockEngine.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "tests/shell/ShellDataTest.h"

inline QString u(const char* t)
{
    return QString::fromUtf8(t);
}

class GoodsTest : public ShellDataTest {
protected:
    void SetUp() override
    {
        // Tables are declared before the base set-up, while the modules below are made only after
        // it, once podaci() can be used.
        m_codeLists.declareTables();
        m_commerce.declareTables();
        ShellDataTest::SetUp();
        codeListOwners = {&m_commerce};
        TPodaciF& p = podaci();
        m_sifrarnici = std::make_unique<codelists::TSifrarniciDM>(p);
        m_modules = shell::CreateDataModules(p, {&m_commerce});
        activated();
        // Found only once the modules exist. The pointer is borrowed and is not deleted here; a
        // failed assertion is what derived fixtures look for with HasFatalFailure().
        g = commerce::TGoodsDM::Of(p);
        ASSERT_NE(g, nullptr);
    }
    void TearDown() override
    {
        // The goods modules go first, then the code lists they were built after, and the base
        // fixture last.
        m_modules.clear();
        m_sifrarnici.reset();
        dropModules();
        ShellDataTest::TearDown();
    }
    db::Database& godina() { return *podaci().Godina; }
    db::Database& firma() { return *podaci().Firma; }
    QDate day(int m, int d) const { return QDate(kYear, m, d); }
    // Without a name the unit is called after its code, so "M1" becomes "Magacin M1". The kind
    // decides which articles the unit's documents accept.
    void unit(const QString& sifra, const QString& kind, const QString& naziv = {})
    {
        firma().exec(QStringLiteral("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\") VALUES (:s, :n, :k)"),
                     {{QStringLiteral("s"), sifra},
                      {QStringLiteral("n"), naziv.isEmpty() ? QStringLiteral("Magacin ") + sifra : naziv},
                      {QStringLiteral("k"), kind}});
    }
    // The unit of measure is fixed at 'kom'; a test that needs another one updates the row
    // afterwards.
    void article(const QString& sifra, const QString& naziv, const QString& status = QStringLiteral("gotov proizvod"))
    {
        firma().exec(QStringLiteral("INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra jed mere\") "
                                    "VALUES (:s, :n, :st, 'kom')"),
                     {{QStringLiteral("s"), sifra}, {QStringLiteral("n"), naziv}, {QStringLiteral("st"), status}});
    }
    // Every open dataset of the goods and code-list modules read again.
    void refreshAll()
    {
        // Closed datasets are skipped, so the call does not open anything the test left closed.
        for (const auto& [name, ds] : podaci().RegisteredDatasets())
            if (ds->active())
                ds->refresh();
    }
    // A NULL result gives 0, so an aggregate such as max() over an empty table can be read through
    // it too.
    qint64 count(db::Database& db, const QString& sql, const db::Params& params = {})
    {
        return db.scalar(sql, params).toLongLong();
    }
    // Warehouses M1 and M2 (goods), R1 (materials), S1 (retail); articles
    // 001 and 002 (goods) and 101 (material).
    void stores()
    {
        unit(QStringLiteral("M1"), commerce::unit_kind::Goods);
        unit(QStringLiteral("M2"), commerce::unit_kind::Goods);
        unit(QStringLiteral("R1"), commerce::unit_kind::Materials);
        unit(QStringLiteral("S1"), commerce::unit_kind::Retail);
        article(QStringLiteral("001"), QStringLiteral("Brasno"));
        article(QStringLiteral("002"), QStringLiteral("Secer"));
        article(QStringLiteral("101"), QStringLiteral("Kvasac"), QStringLiteral("repro-materijal"));
        refreshAll();
    }
    commerce::GoodsKindSets& sets(commerce::GoodsKind k) { return g->sets(k); }
    // A new header of the kind in the warehouse, posted; its Record.
    qint64 document(commerce::GoodsKind k, const QString& mag, QDate date = {}, const QString& partner = {})
    {
        commerce::GoodsKindSets& s = sets(k);
        // The new header belongs to the current warehouse, so the position has to be set before
        // append().
        EXPECT_TRUE(s.warehouses->locate(QStringLiteral("Sifra"), mag)) << mag.toStdString();
        s.headers->append();
        // An omitted date is left alone, which keeps the default the dataset gave the new header.
        if (date.isValid())
            s.headers->fieldByName(QStringLiteral("Datum")).setValue(date);
        if (!partner.isEmpty())
            s.headers->fieldByName(QStringLiteral("Sifra partnera")).setValue(partner);
        s.headers->post();
        // Read after post(), when the record has been stored.
        return s.headers->fieldByName(QStringLiteral("Record")).asInteger();
    }
    // A new line of the kind's current header, posted; its Record.
    qint64 line(commerce::GoodsKind k, const QString& article, double qty, double purchase, double selling = -1)
    {
        db::Table& l = *sets(k).lines;
        l.append();
        // The article is set before the prices because setting it can fill them from the stock
        // card; the explicit prices below then replace those defaults.
        l.fieldByName(QStringLiteral("Sifra artikla")).setValue(article);
        l.fieldByName(QStringLiteral("Kolicina")).setValue(qty);
        l.fieldByName(QStringLiteral("Nabavna cena")).setValue(purchase);
        // A negative selling price means "same as purchase": 10 at 12.5 stores 12.5 twice, while a
        // passed 0 is kept as a real price.
        l.fieldByName(QStringLiteral("Prodajna cena")).setValue(selling < 0 ? purchase : selling);
        l.post();
        return l.fieldByName(QStringLiteral("Record")).asInteger();
    }
    // A new engine reads the card from the database on each call, so no dataset has to be
    // refreshed first.
    commerce::stock::Card card(const QString& mag, const QString& article)
    {
        return commerce::StockEngine(godina()).ReadCard(article, mag);
    }
    double stockOf(const QString& mag, const QString& article) { return card(mag, article).quantity; }
    commerce::GoodsBook book() { return commerce::GoodsBook(godina()); }
    commerce::TGoodsDM* g = nullptr;
    // SetUp hands out its address to codeListOwners and to the data modules. Being declared before
    // m_modules, it is also destroyed after them.
    commerce::CommerceSubsystem m_commerce;

private:
    codelists::CodeListsSubsystem m_codeLists;
    std::unique_ptr<codelists::TSifrarniciDM> m_sifrarnici;
    std::vector<std::unique_ptr<QObject>> m_modules;
};
