/*
 * Starts the whole program for each test, signed in as a fixed user, and gives derived fixtures
 * the means to fill it and read its reports. Units, classes, articles and the unit of measure go
 * in by SQL, so refreshAll() has to follow before open datasets see them. Goods documents go
 * through the datasets instead: document() picks the warehouse and posts a header, then line()
 * adds to it. openItem() and printed() work the menu and the print button, and the text comes from
 * the scripted log. The datasets' current records are shared state, so the order of calls matters.
 */
#pragma once
// Fixture of the commercial report tests: the real start-up over a demo data
// root, warehouses, articles and goods documents keyed through the goods
// module's datasets (so the stock cards are the engine's), and the report
// window's pages clicked as a user would, their previews read as text.
#include <QAction>
#include <QDate>
#include "app/Subsystems.h"
#include "commerce/GoodsData.h"
#include "commerce/GoodsTables.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Components.h"
#include "platform/ui/testing/TestSupport.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

class CommerceReportsTest : public ShellDataTest {
protected:
    // A derived SetUp has to check HasFatalFailure() after calling this one: a failed ASSERT
    // leaves this function only, and g may still be null.
    void SetUp() override
    {
        ShellDataTest::SetUp();
        start = std::make_unique<shell::Startup>(app::Subsystems());
        // Signs the user in without asking anyone, so it has to be set before Run().
        start->signIn = [] {
            shell::SetCurrentUser({true, false, true, 1, QStringLiteral("Administrator")});
            return true;
        };
        ASSERT_TRUE(start->Run());
        data().SetOption(QStringLiteral("Footer"), QStringLiteral("Podnožje"));
        g = commerce::TGoodsDM::Of(data());
        ASSERT_NE(g, nullptr);
        // Drops whatever start-up left in the log, so a test begins with an empty one.
        ui::testing::scripted().clear();
    }
    void TearDown() override
    {
        // The program goes first, with its windows and databases, before the base class clears up
        // what lies under them. The current user is global state and is reset so that the next
        // test does not inherit it.
        start.reset();
        shell::SetCurrentUser({});
        ShellDataTest::TearDown();
    }
    static QString u(const char* t) { return QString::fromUtf8(t); }
    TGlavnaF& main() { return *start->MainWindow(); }
    TPodaciF& data() { return *start->Podaci(); }
    db::Database& godina() { return *data().Godina; }
    db::Database& firma() { return *data().Firma; }
    QDate day(int m, int d) const { return QDate(kYear, m, d); }

    // Triggers an enabled main-menu item; the report window it made active.
    ledger::TIzvestaji1F* openItem(const char* item)
    {
        auto* a = ui::findComponent<QAction>(&main(), QString::fromLatin1(item));
        EXPECT_NE(a, nullptr) << item;
        if (!a)
            return nullptr;
        // A disabled QAction ignores trigger(), so the window returned would be the one that was
        // already active.
        EXPECT_TRUE(a->isEnabled()) << item;
        a->trigger();
        ui::testing::processEvents();
        return qobject_cast<ledger::TIzvestaji1F*>(main().ActiveChild());
    }
    // Clicks the print button; the preview's text (empty when none was shown).
    QString printed(QWidget* w, const char* button)
    {
        const int before = int(ui::testing::scripted().asked().size());
        EXPECT_TRUE(ui::testing::click(w, QString::fromLatin1(button)));
        const auto& asked = ui::testing::scripted().asked();
        // Exactly one new entry counts; with none, or with a message beside the preview, the
        // result is empty. Empty text also passes a check that something is missing, so pair such
        // a check with one for text that must be there.
        return int(asked.size()) == before + 1 ? asked.last().text : QString();
    }

    void refreshAll()
    {
        // Closed datasets are skipped; the refresh is for those that had read their rows before a
        // direct SQL insert.
        for (const auto& [name, ds] : data().RegisteredDatasets())
            if (ds->active())
                ds->refresh();
    }
    void unit(const QString& sifra, const QString& kind, const QString& naziv = {}, const QString& mesto = {})
    {
        firma().exec(u("INSERT INTO RadJed (\"Sifra\", \"Naziv\", \"Vrsta red jed\", \"Mesto\") "
                       "VALUES (:s, :n, :k, :m)"),
                     {{u("s"), sifra}, {u("n"), naziv.isEmpty() ? u("Magacin ") + sifra : naziv}, {u("k"), kind},
                      {u("m"), mesto.isEmpty() ? QVariant() : QVariant(mesto)}});
    }
    void klasa(const QString& sifra, const QString& naziv)
    {
        firma().exec(u("INSERT INTO KlasGlava (\"Sifra\", \"Naziv\", \"Vrsta\") VALUES (:s, :n, 'Artikli')"),
                     {{u("s"), sifra}, {u("n"), naziv}});
    }
    void article(const QString& sifra, const QString& naziv, const QString& status = u("gotov proizvod"),
                 const QString& klasa = {})
    {
        // Each article gets the unit 'kom', so a report that prints its short name needs units()
        // as well.
        firma().exec(u("INSERT INTO MatRob (\"Sifra\", \"Naziv\", \"Status\", \"Sifra jed mere\", \"Sifra klase\") "
                       "VALUES (:s, :n, :st, 'kom', :k)"),
                     {{u("s"), sifra}, {u("n"), naziv}, {u("st"), status},
                      {u("k"), klasa.isEmpty() ? QVariant() : QVariant(klasa)}});
    }
    // The unit of measure "kom" (short name "kom.").
    void units()
    {
        data().Stalni->exec(u("INSERT INTO Sifrarnici (\"Sifrarnik\", \"Sifra Gla\", \"Sifra\", \"Naziv\", "
                              "\"Srk naziv\") VALUES ('Jedinice mera', 1, 'kom', 'komad', 'kom.')"));
    }
    commerce::GoodsKindSets& sets(commerce::GoodsKind k) { return g->sets(k); }
    qint64 document(commerce::GoodsKind k, const QString& mag, QDate date, const QString& partner = {},
                    const QString& opis = {})
    {
        commerce::GoodsKindSets& s = sets(k);
        // The located warehouse is what puts the new header under mag. The headers then stay on
        // the posted row, which line() relies on.
        EXPECT_TRUE(s.warehouses->locate(u("Sifra"), mag)) << mag.toStdString();
        s.headers->append();
        s.headers->fieldByName(u("Datum")).setValue(date);
        if (!partner.isEmpty())
            s.headers->fieldByName(u("Sifra partnera")).setValue(partner);
        if (!opis.isEmpty())
            s.headers->fieldByName(u("Opis")).setValue(opis);
        s.headers->post();
        return s.headers->fieldByName(u("Record")).asInteger();
    }
    void line(commerce::GoodsKind k, const QString& article, double qty, double purchase, double selling = -1)
    {
        // Goes to the current header of kind k, so call it after document() of that kind. A
        // negative selling price stands for the purchase price; 0 is kept as a price of zero.
        db::Table& l = *sets(k).lines;
        l.append();
        l.fieldByName(u("Sifra artikla")).setValue(article);
        l.fieldByName(u("Kolicina")).setValue(qty);
        l.fieldByName(u("Nabavna cena")).setValue(purchase);
        l.fieldByName(u("Prodajna cena")).setValue(selling < 0 ? purchase : selling);
        l.post();
    }

    std::unique_ptr<shell::Startup> start;
    commerce::TGoodsDM* g = nullptr;
};
