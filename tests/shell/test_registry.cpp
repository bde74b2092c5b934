// The dataset registry of the central data module: entries follow their
// datasets, and every registered dataset has a place in the activation.
#include <gtest/gtest.h>
#include <optional>
#include <QAction>
#include <QMenu>
#include "app/Subsystems.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/CodeListRules.h"
#include "shell/DbShellData.h"
#include "shell/Rights.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/SubsystemMenus.h"
#include "shell/windows/Startup.h"
#include "tests/shell/ShellDataTest.h"

namespace {

class Registry : public ShellDataTest {};

// A subsystem with one dataset of each opening, over the year's voucher drafts.
class Probe : public shell::Subsystem {
public:
    QString name() const override { return QStringLiteral("Probe"); }
    QList<shell::ActivatedDataset> datasets() const override { return {{QStringLiteral("Analitike"), 1520}}; }
    std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& p) override
    {
        auto module = std::make_unique<QObject>();
        const struct {
            const char* name;
            TPodaciF::Opening opening;
        } sets[] = {{"TProbe.Nepoznat", TPodaciF::Opening::Listed},
                    {"TProbe.Godisnji", TPodaciF::Opening::FirmYear},
                    {"TProbe.Stalni", TPodaciF::Opening::Permanent},
                    {"TProbe.Vlasnik", TPodaciF::Opening::ByOwner},
                    // a name of the activation's order, registered to be opened by its owner
                    {"Analitike", TPodaciF::Opening::ByOwner}};
        for (const auto& s : sets) {
            db::Database* d = s.opening == TPodaciF::Opening::Permanent ? p.Stalni : p.Godina;
            auto* t = new db::Table(d, d == p.Stalni ? QStringLiteral("Firme") : QStringLiteral("opcije"),
                                    module.get());
            p.RegisterDataset(QString::fromLatin1(s.name), t, s.opening);
        }
        std::vector<std::unique_ptr<QObject>> out;
        out.push_back(std::move(module));
        return out;
    }
};

} // namespace

TEST_F(Registry, EntriesFollowTheLifetimeOfTheirDatasets)
{
    TPodaciF& p = podaci();
    p.DeclareDatasets({{QStringLiteral("Konta"), 20}});   // as its owner declares it
    auto* konta = new db::Table(p.Godina, QStringLiteral("opcije"));
    p.RegisterDataset(QStringLiteral("Konta"), konta);
    EXPECT_EQ(p.DataSet(QStringLiteral("konta")), konta);
    delete konta;   // its module went away without unregistering it
    ASSERT_EQ(p.DataSet(QStringLiteral("Konta")), nullptr);
    EXPECT_TRUE(p.ActivatePermanentData());
    EXPECT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    // A data module destroyed before the central one takes its names along.
    auto module = std::make_unique<QObject>();
    p.RegisterDataset(QStringLiteral("Konta"), new db::Table(p.Godina, QStringLiteral("opcije"), module.get()));
    EXPECT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    EXPECT_TRUE(p.DataSet(QStringLiteral("Konta"))->active());
    module.reset();
    EXPECT_EQ(p.DataSet(QStringLiteral("Konta")), nullptr);
    EXPECT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
}

TEST_F(Registry, EveryRegisteredDatasetHasAPlaceInTheActivation)
{
    TPodaciF& p = podaci();
    Probe probe;
    auto modules = shell::CreateDataModules(p, {&probe});
    EXPECT_EQ(p.UnlistedDatasets(), QStringList{QStringLiteral("TProbe.Nepoznat")});
    ASSERT_TRUE(p.ActivatePermanentData());
    EXPECT_TRUE(p.DataSet(QStringLiteral("TProbe.Stalni"))->active());
    EXPECT_FALSE(p.DataSet(QStringLiteral("TProbe.Godisnji"))->active());
    ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    EXPECT_TRUE(p.DataSet(QStringLiteral("TProbe.Godisnji"))->active());
    EXPECT_FALSE(p.DataSet(QStringLiteral("TProbe.Vlasnik"))->active());
    EXPECT_FALSE(p.DataSet(QStringLiteral("Analitike"))->active()) << "its place in the order does not open it";
    EXPECT_FALSE(p.DataSet(QStringLiteral("TProbe.Nepoznat"))->active());
    modules.clear();
    EXPECT_TRUE(p.UnlistedDatasets().isEmpty());
    EXPECT_EQ(p.DataSet(QStringLiteral("TProbe.Godisnji")), nullptr);
}

// A dataset its owner opens for a window opens again with every activation
// while the window lives (before the activation's hooks, which may read it),
// and no longer once the window is gone; a failed activation opens nothing.
TEST_F(Registry, ADatasetOpenedForAWindowFollowsTheActivationsWhileTheWindowLives)
{
    TPodaciF& p = podaci();
    Probe probe;
    auto modules = shell::CreateDataModules(p, {&probe});
    ASSERT_TRUE(p.ActivatePermanentData());
    ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    db::Dataset& ds = *p.DataSet(QStringLiteral("TProbe.Vlasnik"));
    auto window = std::make_unique<QObject>();
    ASSERT_TRUE(p.OpenWhileShown(ds, window.get()));
    ASSERT_TRUE(p.OpenWhileShown(ds, window.get()));   // asked again: kept once
    EXPECT_TRUE(ds.active());
    std::optional<bool> seenByHook;
    p.afterFirmYearActivated.append([&] { seenByHook = ds.active(); });
    makeYear(1, 2025);
    ASSERT_TRUE(p.ActivateFirmYear(1, 2025, QString()));
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(seenByHook, std::optional<bool>(true));
    EXPECT_FALSE(p.ActivateFirmYear(1, 2031, QString()));
    EXPECT_FALSE(ds.active());
    window.reset();
    ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(seenByHook, std::optional<bool>(false));
}

// Declared places interleave with the shell's own: every dataset opens by
// ascending place, and what follows a dataset's opening runs right after it.
TEST_F(Registry, DeclaredDatasetsOpenAtTheirPlacesAmongTheShells)
{
    struct Placed : shell::Subsystem {
        QStringList* opened = nullptr;
        QString name() const override { return QStringLiteral("Placed"); }
        QList<shell::ActivatedDataset> datasets() const override
        {
            const auto mark = [this](TPodaciF&, db::Dataset& ds) {
                opened->append(ds.objectName() + (ds.active() ? QStringLiteral("+") : QStringLiteral("-")));
            };
            return {{QStringLiteral("TPlaced.Kasni"), 1815, mark},   // after OpcijeGod (1810)
                    {QStringLiteral("TPlaced.Drugi"), 55, mark},     // after VrAnal (50)
                    {QStringLiteral("TPlaced.Prvi"), 15, mark}};     // after tabPPP_VrstePrimaoca (10)
        }
        // code lists of the shared table, made by the central module at their places
        QList<shell::CodeList> codeLists() const override
        {
            return {{QStringLiteral("VrAnal"), QStringLiteral("Vrste analitika"), 50},
                    {QStringLiteral("GlKnjDok"), QStringLiteral("Dokument glavna knjige"), 70},
                    {QStringLiteral("tabPPP_VrstePrimaoca"), QStringLiteral("PPP_VrstePrimaoca"), 10, true}};
        }
        std::vector<std::unique_ptr<QObject>> createDataModules(TPodaciF& p) override
        {
            auto module = std::make_unique<QObject>();
            for (const char* n : {"Prvi", "Drugi", "Kasni"}) {
                auto* t = new db::Table(p.Godina, QStringLiteral("opcije"), module.get());
                t->setObjectName(QString::fromLatin1(n));
                p.RegisterDataset(QStringLiteral("TPlaced.") + QString::fromLatin1(n), t);
            }
            std::vector<std::unique_ptr<QObject>> out;
            out.push_back(std::move(module));
            return out;
        }
    };
    TPodaciF& p = podaci(false);   // the shell's own datasets and the placed ones
    QStringList opened;
    Placed placed;
    placed.opened = &opened;
    auto modules = shell::CreateDataModules(p, {&placed});
    EXPECT_TRUE(p.UnlistedDatasets().isEmpty()) << p.UnlistedDatasets().join(QLatin1Char(' ')).toStdString();
    const QStringList order = p.FirmYearOrder();
    const auto at = [&](const char* n) { return order.indexOf(QString::fromLatin1(n)); };
    EXPECT_LT(at("tabPPP_VrstePrimaoca"), at("TPlaced.Prvi"));
    EXPECT_LT(at("TPlaced.Prvi"), at("VrAnal"));
    EXPECT_LT(at("VrAnal"), at("TPlaced.Drugi"));
    EXPECT_LT(at("TPlaced.Drugi"), at("GlKnjDok"));
    EXPECT_LT(at("OpcijeGod"), at("TPlaced.Kasni"));
    EXPECT_LT(at("TPlaced.Kasni"), at("PozBr"));
    EXPECT_EQ(order.size(), TPodaciF::FirmYearDatasetOrder().size() + 6);
    EXPECT_EQ(qobject_cast<shell::CodeListTable*>(p.DataSet(QStringLiteral("tabPPP_VrstePrimaoca")))->list(),
              QStringLiteral("PPP_VrstePrimaoca"));
    ASSERT_TRUE(p.ActivatePermanentData());
    ASSERT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    EXPECT_EQ(opened, (QStringList{QStringLiteral("Prvi+"), QStringLiteral("Drugi+"), QStringLiteral("Kasni+")}));
    EXPECT_TRUE(p.DataSet(QStringLiteral("GlKnjDok"))->active());
    modules.clear();
}

TEST_F(Registry, StartUpWarnsAboutADatasetTheActivationDoesNotKnow)
{
    Probe probe;
    shell::Startup s({&probe});
    s.signIn = [] { return true; };
    ASSERT_TRUE(s.Run());
    QFile log(shell::LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Skup podataka TProbe.Nepoznat nije u redosledu aktiviranja"));
}

TEST_F(Registry, TheProgramsSubsystemsRegisterOnlyDatasetsTheActivationKnows)
{
    shell::DeclareTables(app::Subsystems());
    TPodaciF& p = podaci(false);   // the subsystems make every module
    auto modules = shell::CreateDataModules(p, app::Subsystems());
    EXPECT_TRUE(p.UnlistedDatasets().isEmpty()) << p.UnlistedDatasets().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(p.ActivatePermanentData());
    EXPECT_TRUE(p.ActivateFirmYear(1, kYear, QString()));
    modules.clear();
}

// The refresh of all datasets re-reads the central module's and those of the
// modules a subsystem declares (the second data module, by the code lists),
// not the fixed assets' module.
TEST_F(Registry, TheRefreshReReadsTheDeclaredModulesDatasets)
{
    TPodaciF& p = activated();
    EXPECT_EQ(p.RefreshedModules(), QStringList{QStringLiteral("TdmDorvDataModule")});
    db::Dataset& declared = *p.DataSet(QStringLiteral("TdmDorvDataModule.OrgKlas"));
    db::Dataset& fixedAssets = *p.DataSet(QStringLiteral("TOSF.TipOS"));
    ASSERT_TRUE(declared.active());
    ASSERT_TRUE(fixedAssets.active());
    const int declaredRows = declared.recordCount();
    const int fixedAssetRows = fixedAssets.recordCount();
    const int centralRows = p.Valute->recordCount();
    // Rows another workstation stored meanwhile.
    for (const char* list : {"Organizacione klasifikacije", "Tipovi OS", "Valute"})
        p.Stalni->exec(QStringLiteral("insert into Sifrarnici (Sifrarnik, \"Sifra Gla\", Sifra, Naziv) "
                                      "values (:l, 901, '901', 'Nova')"),
                       {{QStringLiteral("l"), QString::fromLatin1(list)}});
    shell::DbShellData(p).refreshAll();
    EXPECT_EQ(declared.recordCount(), declaredRows + 1);
    EXPECT_EQ(p.Valute->recordCount(), centralRows + 1);
    EXPECT_EQ(fixedAssets.recordCount(), fixedAssetRows);
}

TEST_F(Registry, AnErrorInASubsystemsStartEndsTheStartUpWithItsMessage)
{
    struct Failing : shell::Subsystem {
        QString name() const override { return QStringLiteral("Failing"); }
        void started(TGlavnaF&, TPodaciF&) override { throw db::EngineError(QStringLiteral("disk I/O error"), 10); }
    } failing;
    shell::Startup s({&failing});
    s.signIn = [] { return true; };
    ask().button(1).button(1);
    EXPECT_FALSE(s.Run());
    ASSERT_EQ(ask().asked().size(), 2);
    EXPECT_EQ(ask().asked().at(0).text, QStringLiteral("disk I/O error"));
    EXPECT_EQ(ask().asked().at(1).title, QStringLiteral("Greska (kod: 2002)"));
    EXPECT_EQ(s.Splash(), nullptr);
}

// What every subsystem of the program adds to the main window can be run and
// restricted: each menu item has a component name, no two components share one,
// and every window with function rights has a module the rights window offers.
TEST_F(Registry, TheProgramsSubsystemsComponentsHaveNamesOfTheirOwn)
{
    shell::DeclareTables(app::Subsystems());
    TGlavnaF main;
    shell::InstallMenus(main, app::Subsystems());
    QStringList unnamed;
    for (QMenu* m : main.findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->objectName().isEmpty())
                unnamed << m->title() + QStringLiteral(" > ") + a->text();
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    QHash<QString, int> seen;
    for (const shell::KomponRow& r : shell::ComponentRows(main, app::Subsystems()))
        ++seen[r.tip + QLatin1Char(' ') + r.name.toLower()];
    seen.removeIf([](const auto& it) { return it.value() == 1; });
    EXPECT_TRUE(seen.isEmpty()) << QStringList(seen.keys()).join(QStringLiteral(", ")).toStdString();
    for (shell::Subsystem* s : app::Subsystems())
        for (const shell::FormInfo& f : s->forms())
            EXPECT_TRUE(shell::ModuleKeys().contains(f.modul))
                << s->name().toStdString() << ": " << f.name.toStdString() << " " << f.modul.toStdString();
    // Every menu item of every module can be granted and denied: its module is one
    // the rights window offers, so a module's filter lists it.
    QSet<QString> unchoosable;
    for (const ComponentInfo& c : main.Components())
        if (c.tip == QLatin1String("TMenuItem") && !shell::ModuleKeys().contains(c.modul))
            unchoosable.insert(c.modul + QStringLiteral(": ") + c.caption);
    EXPECT_TRUE(unchoosable.isEmpty()) << QStringList(unchoosable.values()).join(QStringLiteral(", ")).toStdString();
    EXPECT_EQ(shell::ModuleKeys().size(), shell::ModuleCaptions().size());
}

// A window's function rights come from its own "TForm" row, never from a menu
// item or button of the same name.
TEST(Rights, AWindowsRightsAreReadByItsOwnRowType)
{
    shell::SetCurrentRights({{QStringLiteral("TMenuItem"), QStringLiteral("FinanF"), true, true, true, true},
                             {QStringLiteral("TBitBtn"), QStringLiteral("FinanF"), true, true, true, true},
                             {QStringLiteral("TForm"), QStringLiteral("finanf"), false, false, true, false},
                             {QStringLiteral("TMenuItem"), QStringLiteral("StavkeF"), true, true, true, true}});
    const shell::RightRow r = shell::FormRights(QStringLiteral("FinanF"));
    EXPECT_EQ(r.tip, QStringLiteral("TForm"));
    EXPECT_FALSE(r.unos);
    EXPECT_TRUE(r.izmena);
    EXPECT_FALSE(r.brisanje);
    const shell::RightRow none = shell::FormRights(QStringLiteral("StavkeF"));
    EXPECT_FALSE(none.anySet());
    EXPECT_EQ(none.tip, QStringLiteral("TForm"));
    shell::SetCurrentRights({});
}
