// The fixed-asset mode of the universal entry form: the change documents of
// the year (OSGla) with their items (OSStavke), their pickers and search, and
// the commands "Obracunaj" and "Isknjizi", which the fixed assets supply.
#include "contracts/windows/UnosAutoriF.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/windows/GlavnaF.h"

namespace contracts {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The mark of this mode: PrepareFixedAssets stores it in m_kind and FixedAssetMode compares
// against it, so both must use this one constant.
const char* const kKindFixedAssets = "osnovna sredstva";
const char* const kFixedAssetCaption = "Knjizenje promena na osnovnim sredstvima";

// A row not yet posted counts as being edited whether it is new or existing; the search, the
// current document's number and the items' way back all depend on this test.
bool editing(const db::Dataset& ds)
{
    return ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert;
}

// The kinds "Obracunaj" calculates.
bool calculatedKind(const QString& kind)
{
    // Codes are compared as text, leading zero included: "016" matches, "16" does not. osLineBack
    // uses this to offer the calculation and BitBtn22Click to allow it.
    return kind == QLatin1String("016") || kind == QLatin1String("012") || kind == QLatin1String("013") ||
           kind == QLatin1String("017");
}

// Gives null when there is no PodaciF(), so callers test the result before using it.
db::Dataset* moduleDataset(const char* name)
{
    return PodaciF() ? PodaciF()->DataSet(QStringLiteral("TOSF.") + QString::fromLatin1(name)) : nullptr;
}

QString fieldText(db::Dataset* ds, const char* field)
{
    // An empty table still has text to give while its first row is being keyed, so emptiness ends
    // the read only outside editing.
    if (!ds || !ds->active() || (ds->isEmpty() && !editing(*ds)))
        return {};
    const db::Field* f = ds->findField(QString::fromLatin1(field));
    return f ? QString(f->asString()) : QString();
}

} // namespace

// False until PrepareFixedAssets has set m_kind.
bool TUnosAutoriF::FixedAssetMode() const { return m_kind == QLatin1String(kKindFixedAssets); }

// Runs at every opening, also for a form that already exists: the sources and their handlers are
// made once, while the mode, grids, search and buttons are set anew each time.
void TUnosAutoriF::PrepareFixedAssets(const FixedAssetCommands& commands)
{
    // Stored ahead of the early return, so a form left as it is still gets the commands of the
    // latest call.
    m_osCommands = commands;
    if (FixedAssetMode() && (m_masterOn || m_detailOn))
        return;   // brought to the front while keying: it stays as it is
    // m_osHeads also serves as the sign that this setup was done; a second pass would bind the
    // frame and create the sources again.
    if (!m_osHeads) {
        m_osHeads = new db::DataSource(moduleDataset("OSGla"), this);
        m_osLines = new db::DataSource(moduleDataset("OSStavke"), this);
        FrameOS1->Bind(m_osHeads, m_osLines);
        m_osHeads->onStateChange = [this](db::DataSource&) {
            // the posting number and the kind's number are the rules' own
            FrameOS1->DBEditBrojKnjizenja->setEnabled(false);
        };
        m_osHeads->onDataChange = [this](db::DataSource&, db::Field*) { goreSDataChange(); };
        m_osLines->onStateChange = [this](db::DataSource&) { UniverDSStateChange(); };
        m_osLines->onDataChange = [this](db::DataSource&, db::Field*) { goreSDataChange(); };
    }
    m_kind = QString::fromLatin1(kKindFixedAssets);
    m_yearLocked = shell::CurrentProgram().yearClosed;
    // From here on goreS and UniverDS stand for the documents and their items. The grids and the
    // navigator below take their source from these two, so the switch has to come before them.
    goreS = m_osHeads;
    UniverDS = m_osLines;
    for (db::DataSource* src : {m_osHeads, m_osLines})
        if (src->dataset() && !src->dataset()->active())
            src->dataset()->open();
    // Drops whatever filter the register was left with; osShowDocument looks assets up in it by
    // Sifra.
    if (db::Dataset* registar = moduleDataset("OsnovnaSredstva")) {
        registar->setFiltered(false);
        registar->setFilter(QString());
    }
    NotebookPolja->setActivePage(QStringLiteral("3"));
    NotebookGrid->setActivePage(QStringLiteral("2 Grid"));
    {
        // Clearing and refilling the list would signal index changes halfway through; they are
        // held back until the list is complete.
        const QSignalBlocker block(comboFilter);
        comboFilter->clear();
        // The order counts: osSearch and osPickSearchKind take index 0 as the change kind, and
        // osSearch takes any other index as the date.
        comboFilter->addItems({u("Vrsta promene"), u("Datum")});
        comboFilter->setCurrentIndex(0);
    }
    SpeedButtonPretraga->setVisible(true);
    Frame241->gridChild->setVisible(true);
    Frame241->gridMaster->setDataSource(goreS);
    Frame241->gridMaster->setColumns({{QStringLiteral("DatumKnjizenja"), QStringLiteral("Datum"), 75},
                                      {QStringLiteral("BrojKnjizenja"), u("Broj knjiž."), 60},
                                      {QStringLiteral("SifraVrstaPromene"), QStringLiteral("Vrsta"), 45},
                                      {QStringLiteral("NazivVrstaPromene"), QStringLiteral("Vrsta promene"), 200},
                                      {QStringLiteral("Broj"), QStringLiteral("Broj prom."), 60},
                                      {QStringLiteral("BrojDokumenta"), QStringLiteral("Vezni dokument"), 100},
                                      {QStringLiteral("Opis"), {}, 160}});
    Frame241->gridChild->setDataSource(UniverDS);
    Frame241->gridChild->setColumns({{QStringLiteral("SifraOS"), u("Šifra"), 60},
                                     {QStringLiteral("NazivOS"), QStringLiteral("Naziv"), 240},
                                     {QStringLiteral("Kolicina"), u("Kol."), 50},
                                     {QStringLiteral("NabVr"), QStringLiteral("Nabavna vr."), 90},
                                     {QStringLiteral("OtpVr"), QStringLiteral("Otpisana vr."), 90}});
    navigator->setDataSource(goreS);
    FrameOS1->BitBtn22->setEnabled(false);
    FrameOS1->BitBtn23->setEnabled(false);
    // Forgets a document calculated earlier, so BitBtn23Click does nothing until a new calculation
    // succeeds.
    m_osCalculated = 0;
    EnableMasterControls(false);
    EnableDetailControls(false);
    EnableBrowseControls(true);
    goreSDataChange();
}

// The Record of the current document, 0 without one.
qint64 TUnosAutoriF::osCurrentDocument() const
{
    db::Dataset* g = m_osHeads ? m_osHeads->dataset() : nullptr;
    // A document still being keyed gives 0 as well, which keeps BitBtn22Click from calculating on
    // values not yet posted.
    if (!g || !g->active() || g->isEmpty() || editing(*g))
        return 0;
    return g->fieldByName(QStringLiteral("Record")).asInteger();
}

// Names of the codes, the fields of the change kind and the register's values
// of the item's asset.
void TUnosAutoriF::osShowDocument()
{
    db::Dataset* g = m_osHeads ? m_osHeads->dataset() : nullptr;
    FrameOS1->ShowNames();
    FrameOS1->ShowKind(fieldText(g, "SifraVrstaPromene"));
    db::Dataset* registar = moduleDataset("OsnovnaSredstva");
    const QString code = fieldText(UniverDS ? UniverDS->dataset() : nullptr, "SifraOS");
    // A missing asset or a null value gives empty text rather than a zero amount, so the label
    // tells "nothing known" from an asset worth 0.
    const auto value = [&](const char* field) {
        if (!registar || !registar->active() || code.isEmpty())
            return QString();
        const QVariant v = registar->lookup(QStringLiteral("Sifra"), code, QString::fromLatin1(field));
        return v.isNull() ? QString() : core::formatMoney(core::Currency::fromDouble(v.toDouble()));
    };
    FrameOS1->LabelNabVrTren->setText(value("NabVr"));
    FrameOS1->LabelOtpVrTren->setText(value("OtpVr"));
    FrameOS1->LabelSadVrTren->setText(value("SadVr"));
    FrameOS1->LabelJM->setText(registar && registar->active() && !code.isEmpty()
                                   ? registar->lookup(QStringLiteral("Sifra"), code, QStringLiteral("SifraJM")).toString()
                                   : QString());
}

// The search: a change kind by its name, or a date.
void TUnosAutoriF::osSearch(bool leaving)
{
    db::Dataset* g = m_osHeads ? m_osHeads->dataset() : nullptr;
    // The list's filter is not touched while a document is being keyed.
    if (!g || editing(*g))
        return;
    const QString typed = editFilter->text().trimmed();
    // Cleared before any of the exits below, so the mark of an earlier bad date does not outlast
    // the text that caused it.
    ui::setRefusedBackground(editFilter, false);
    if (typed.isEmpty()) {
        g->setFiltered(false);
        g->setFilter(QString());
        return;
    }
    if (comboFilter->currentIndex() == 0) {
        // locate moves the table of kinds to the row with the typed name, and the filter then
        // takes Sifra from that row.
        db::Dataset* kinds = moduleDataset("VrstePrOS");
        if (!kinds || !kinds->active() || !kinds->locate(QStringLiteral("Naziv"), typed))
            return;   // no such kind (yet): the list stays as it is
        g->setFilter(QStringLiteral("[SifraVrstaPromene]=:k*"),
                     {{QStringLiteral("k"), QString(kinds->fieldByName(QStringLiteral("Sifra")).asString())}});
        g->setFiltered(true);
        return;
    }
    // Ten characters is the length of dd.MM.yyyy. While typing, "01.02.202" (nine) is passed over
    // without a message and "01.02.2024" is tried; on leaving, text of any length is parsed.
    if (!leaving && typed.size() != 10)
        return;
    const std::optional<QDate> parsed = core::parseDate(typed);
    // Text that does not parse becomes a null date, which is not valid, so it shares the refusal
    // below with any other invalid date.
    const QDate d = parsed.value_or(QDate());
    if (!d.isValid()) {
        ui::setRefusedBackground(editFilter, true);
        ui::interaction().information(u("Niste dobro ukucali datum"));
        return;
    }
    {
        // Rewriting the text in its full form must not signal a change, or it would look like new
        // typing.
        const QSignalBlocker block(editFilter);
        editFilter->setText(d.toString(QStringLiteral("dd.MM.yyyy")));
    }
    g->setFilter(QStringLiteral("[DatumKnjizenja]=:d"), {{QStringLiteral("d"), d}});
    g->setFiltered(true);
}

void TUnosAutoriF::osPickSearchKind()
{
    // The dataset is tested first, so headers() is not called without one.
    if (!FixedAssetMode() || comboFilter->currentIndex() != 0 || (goreS->dataset() && editing(headers())))
        return;
    // Declared outside the block so that the busy cursor ends before the picker runs and waits for
    // the user.
    std::unique_ptr<TUniver1F> picker;
    {
        ui::BusyCursor busy;
        picker = codelists::NewPicker(u("Vrste promena na osnovnim sredstvima"));
    }
    const auto picked = codelists::RunPicker(*picker, u("vrstaPr u unosOS"));
    picker.reset();
    db::Dataset* kinds = moduleDataset("VrstePrOS");
    if (!picked || !kinds || !kinds->active())
        return;
    // osSearch seeks a kind by Naziv, so the picked code is turned into its name. The change
    // signal is not blocked here, unlike in the date search.
    editFilter->setText(kinds->lookup(QStringLiteral("Sifra"), picked->code, QStringLiteral("Naziv")).toString());
}

void TUnosAutoriF::osPick(const QString& caption, const QString& mode, bool item, const QString& field)
{
    if (goreS->dataset())
        pick(caption, mode, item ? lines() : headers(), field);
}

// The items' "Povratak": a document to calculate keeps the items open with
// "Obracunaj"; any other goes back to the list.
void TUnosAutoriF::osLineBack()
{
    // An unposted item keeps the user on the items; the two red captions take the place of a
    // message.
    if (editing(lines())) {
        ui::setCaptionRed(FrameOS1->BitBtnOdustani, true);
        ui::setCaptionRed(FrameOS1->BitBtnPovratak, true);
        return;
    }
    db::Dataset& h = headers();
    // For example, kind "012" in an open year stays here with BitBtn22 enabled, but once its Opis
    // is "obracun" the same document goes on to lineBack().
    if (h.active() && !h.isEmpty() && calculatedKind(h[QStringLiteral("SifraVrstaPromene")].asString()) &&
        h[QStringLiteral("Opis")].asString() != QLatin1String("obracun") && !m_yearLocked) {
        FrameOS1->BitBtn22->setEnabled(true);
        FrameOS1->BitBtn22->setFocus();
        return;
    }
    lineBack();
}

void TUnosAutoriF::BitBtn22Click()
{
    // Kind and document are checked again because the enabled button says nothing about which row
    // is current now. The number is kept, as it is needed again after the refresh.
    const qint64 document = osCurrentDocument();
    if (!document || !m_osCommands.calculate ||
        !calculatedKind(headers()[QStringLiteral("SifraVrstaPromene")].asString()))
        return;
    QString refused;
    {
        ui::BusyCursor busy;
        refused = m_osCommands.calculate(document);
    }
    // Empty text means success. After a refusal BitBtn22 stays enabled and nothing is marked as
    // calculated, so the command can be repeated.
    if (!refused.isEmpty()) {
        ui::interaction().message(ui::MessageKind::Warning, QStringLiteral("Upozorenje"), refused, ui::Buttons::Ok);
        return;
    }
    // Rereads the documents after the calculation, then seeks the same one by its Record rather
    // than relying on the refresh to keep the row.
    headers().refresh();
    headers().locate(QStringLiteral("Record"), document);
    // Set only after a successful calculation; this number, not the current row, is what
    // BitBtn23Click writes off.
    m_osCalculated = document;
    FrameOS1->BitBtn22->setEnabled(false);
    FrameOS1->BitBtn23->setEnabled(true);
    FrameOS1->BitBtn23->setFocus();
}

// Writes off the assets of the document just calculated, whatever row the
// list shows meanwhile, and comes back to it.
void TUnosAutoriF::BitBtn23Click()
{
    if (!m_osCalculated || !m_osCommands.writeOff)
        return;
    // Declared outside the block so that the busy cursor is gone before a refusal is shown.
    QString refused;
    {
        ui::BusyCursor busy;
        refused = m_osCommands.writeOff(m_osCalculated);
    }
    // On refusal m_osCalculated keeps its number, so the write-off can be tried again for the same
    // document.
    if (!refused.isEmpty()) {
        ui::interaction().message(ui::MessageKind::Warning, QStringLiteral("Upozorenje"), refused, ui::Buttons::Ok);
        return;
    }
    // The number is still needed to find the row, so it is cleared only afterwards; with 0 a
    // further call ends at the first test.
    headers().locate(QStringLiteral("Record"), m_osCalculated);
    m_osCalculated = 0;
    FrameOS1->BitBtn23->setEnabled(false);
}

TUnosAutoriF* OpenFixedAssetEntry(TGlavnaF& main, const FixedAssetCommands& commands)
{
    // Without both tables no form is opened, and the caller gets null.
    if (!moduleDataset("OSGla") || !moduleDataset("OSStavke"))
        return nullptr;
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TUnosAutoriF>(u(kFixedAssetCaption));
    if (w)
        w->PrepareFixedAssets(commands);
    return w;
}

} // namespace contracts
