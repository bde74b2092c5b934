/*
 * Keeps the list of analytics booked on the account that is current in the ledger's account list,
 * together with an in-memory copy of it. The constructor hooks the account list's scroll event, so
 * a move opens KarAna, whose :Konto follows that list through a data source; opening it fills the
 * copy when the copy's tag is 1. The texts of a row are computed from the kinds of analytics, read
 * once per opening from the firm's code list. TFinDM must exist first, and the destructor gives
 * its scroll handler back.
 */
#include "ledger/CardDatasets.h"

#include "ledger/Analytics.h"
#include "ledger/FinDM.h"
#include "ledger/RowValues.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"

namespace ledger {

namespace {


// Code and name of a kind, as the kinds' list shows them; empty for none.
QString kindText(const AnalyticKind& k)
{
    return k.sifra.isEmpty() ? QString() : k.sifra + QLatin1Char(' ') + k.naziv;
}

} // namespace

// The cast is unchecked, so the name must be held by this type; the constructor registers itself
// under the same string.
TKarticeDM* KarticeDM()
{
    return static_cast<TKarticeDM*>(shell::CurrentProgram().Module(QStringLiteral("KarticeDM")));
}

TKarticeDM::TKarticeDM(TPodaciF& p, TFinDM& fin) : podaci(p)
{
    setObjectName(QStringLiteral("KarticeDM"));

    // The account list is the ledger's (TFinDM); its moves drive the analytics.
    IzvKarGlKnji = fin.IzvKarGlKnji;
    // The handler found here is saved so that the new one can run it first and the destructor can
    // put it back.
    m_accountScroll = IzvKarGlKnji->afterScroll;
    IzvKarGlKnji->afterScroll = [this](db::Dataset& ds) {
        if (m_accountScroll)
            m_accountScroll(ds);
        openAnalytics();
    };
    IzvKarGlKnjiS = new db::DataSource(IzvKarGlKnji, this);
    IzvKarGlKnjiS->setObjectName(QStringLiteral("IzvKarGlKnjiS"));

    KarAna = new db::Query(podaci.Godina, this);
    KarAna->setObjectName(QStringLiteral("KarAna"));
    // Lines lacking a code or a kind are left out, and grouping by the pair gives one row per
    // analytic: three lines with the same code and kind give one row.
    KarAna->setSql({
        QStringLiteral("select s.\"SifProj\", s.\"SifVrstaAnalitike\" from finstavke s"),
        QStringLiteral("where s.\"Sifra konta\" = :Konto and coalesce(s.\"SifProj\", '') <> '' "
                       "and coalesce(s.\"SifVrstaAnalitike\", '') <> ''"),
        QStringLiteral("group by s.\"SifProj\", s.\"SifVrstaAnalitike\""),
        QStringLiteral("order by s.\"SifVrstaAnalitike\", s.\"SifProj\""),
    });
    KarAna->setDataSource(IzvKarGlKnjiS);
    KarAna->addField(QStringLiteral("SifProj"), db::FieldType::Alpha, 25);
    KarAna->addField(QStringLiteral("SifVrstaAnalitike"), db::FieldType::Alpha, 30);
    KarAna->addCalculated(QStringLiteral("Tabela"), db::FieldType::Alpha, 25);
    KarAna->addCalculated(QStringLiteral("Filteri"), db::FieldType::Alpha, 25);
    KarAna->addCalculated(QStringLiteral("NazivVrstaAnalitike"), db::FieldType::Alpha, 200);
    KarAna->addCalculated(QStringLiteral("komNaz"), db::FieldType::Alpha, 100);
    KarAna->addCalculated(QStringLiteral("Naz"), db::FieldType::Alpha, 200);
    KarAna->addCalculated(QStringLiteral("opis1"), db::FieldType::Alpha, 250).setDisplayLabel(QStringLiteral("Analitika"));
    // Rows calculated after an opening read the kinds afresh, so a kind changed in the firm's list
    // shows at the next opening.
    KarAna->beforeOpen = [this](db::Dataset&) { m_kindsRead = false; };
    // Code 12 named Most, of kind 3 Projekti, gives komNaz "12 Most" and opis1 "12 Most - 3
    // Projekti".
    KarAna->onCalcFields = [this](db::Dataset& ds) {
        const QString code = str(ds, "SifProj");
        const AnalyticKind k = kindOf(str(ds, "SifVrstaAnalitike"));
        const QString name = LookupAnalyticName(k.tabela, k.konstante, false, code);
        ds[QStringLiteral("Tabela")] = k.tabela;
        ds[QStringLiteral("Filteri")] = k.konstante;
        ds[QStringLiteral("NazivVrstaAnalitike")] = kindText(k);
        ds[QStringLiteral("Naz")] = name;
        // An analytic whose name is not found still shows its code.
        const QString komNaz = name.isEmpty() ? code : code + QLatin1Char(' ') + name;
        ds[QStringLiteral("komNaz")] = komNaz;
        ds[QStringLiteral("opis1")] = komNaz + QStringLiteral(" - ") + kindText(k);
    };
    KarAna->afterOpen = [this](db::Dataset&) {
        if (KarAnaMem->tag() == 1)
            FillKarAnaMem();
    };

    KarAnaMem = new db::MemTable(this);
    KarAnaMem->setObjectName(QStringLiteral("KarAnaMem"));
    KarAnaMem->setFilterOptions(db::FilterOption::CaseInsensitive);
    KarAnaMem->addField(QStringLiteral("KomNaz"), db::FieldType::Alpha, 250).setDisplayLabel(QStringLiteral("Naziv"));
    for (const auto& [name, size] : {std::pair{"Sifra", 25}, {"Naziv", 250}, {"VrAnal", 250}})
        KarAnaMem->addField(QString::fromLatin1(name), db::FieldType::Alpha, size).setVisible(false);

    podaci.RegisterDataset(QStringLiteral("KarAna"), KarAna, TPodaciF::Opening::ByOwner);
    podaci.RegisterDataset(QStringLiteral("KarAnaMem"), KarAnaMem, TPodaciF::Opening::ByOwner);
    podaci.Program().SetModule(QStringLiteral("KarticeDM"), this);
}

TKarticeDM::~TKarticeDM()
{
    shell::Program::Forget(this);
    // Registering null under a name replaces the pointer to a dataset that is about to go.
    // PodaciF() can be null here, hence the test.
    if (TPodaciF* p = PodaciF())
        for (const char* n : {"KarAna", "KarAnaMem"})
            p->RegisterDataset(QString::fromLatin1(n), nullptr);
    // Cut off before closing, so that nothing refills the copy during the teardown.
    KarAna->afterOpen = nullptr;
    // The account list may already be gone with the ledger's module.
    if (IzvKarGlKnji)
        IzvKarGlKnji->afterScroll = m_accountScroll;
    KarAnaMem->close();
    KarAna->close();
}

void TKarticeDM::openAnalytics()
{
    ui::BusyCursor busy;
    if (!KarAnaMem->active())
        KarAnaMem->open();
    if (!KarAna->active())
        KarAna->open();      // fills KarAnaMem in name mode
}

void TKarticeDM::IzvKarGlKnjiAfterScroll()
{
    // A query opened by this call has already filled the copy through afterOpen. Without the flag
    // the first call in name mode would copy the rows twice.
    const bool wasOpen = KarAna->active();
    openAnalytics();
    if (wasOpen && KarAnaMem->tag() == 1)
        FillKarAnaMem();
}

void TKarticeDM::FillKarAnaMem()
{
    // A call that arrives while a copy is running returns at once, so the table is not emptied
    // halfway through.
    if (m_filling)
        return;
    m_filling = true;
    ui::BusyCursor busy;
    try {
        if (!KarAnaMem->active())
            KarAnaMem->open();
        KarAnaMem->disableControls();
        KarAna->disableControls();
        KarAnaMem->setFilter(QString());
        KarAnaMem->emptyTable();
        if (KarAna->active()) {
            // The loop moves the query's cursor, so the row the user stood on is found again
            // afterwards if it still exists.
            const db::Bookmark at = KarAna->bookmark();
            for (KarAna->first(); !KarAna->eof(); KarAna->next()) {
                KarAnaMem->append();
                (*KarAnaMem)[QStringLiteral("Sifra")] = str(*KarAna, "SifProj");
                (*KarAnaMem)[QStringLiteral("Naziv")] = str(*KarAna, "Naz");
                (*KarAnaMem)[QStringLiteral("KomNaz")] = str(*KarAna, "komNaz");
                (*KarAnaMem)[QStringLiteral("VrAnal")] = str(*KarAna, "SifVrstaAnalitike");
                KarAnaMem->post();
            }
            if (KarAna->bookmarkValid(at))
                KarAna->gotoBookmark(at);
        }
        KarAnaMem->refresh();
        KarAnaMem->first();
    } catch (...) {
        // The guard must be cleared on this path too; left set, it would turn later fills into
        // no-ops.
        KarAna->enableControls();
        KarAnaMem->enableControls();
        m_filling = false;
        throw;
    }
    KarAna->enableControls();
    KarAnaMem->enableControls();
    m_filling = false;
}

void TKarticeDM::readKinds()
{
    m_kinds.clear();
    // Set before the connection test, so with the firm's database closed the empty result stands
    // until KarAna opens again.
    m_kindsRead = true;
    if (!podaci.Firma || !podaci.Firma->isConnected())
        return;
    for (const db::Row& r : podaci.Firma->select(QStringLiteral(
             "SELECT \"Sifra\", \"Naziv\", \"Tabela\", \"Konstante\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Vrste analitika'")))
        m_kinds.insert(r.value(0).toString(),
                       AnalyticKind{r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()});
}

AnalyticKind TKarticeDM::kindOf(const QString& sifra)
{
    if (sifra.isEmpty())
        return {};
    if (!m_kindsRead)
        readKinds();
    // An unknown code gives a kind with empty fields, which kindText turns into an empty text.
    return m_kinds.value(sifra);
}

} // namespace ledger
