/*
 * Runs the window in which change documents of the fixed-asset or small-inventory book are browsed
 * and entered, header first and then lines. The book given at construction picks the header and
 * line tables from OSF(), and the two data sources over them are shared by the grids, the
 * navigators, the header frame and the item frame. Work passes through three modes: browsing, then
 * the header after btnNoviClick or btnIzmeniClick, then the lines after a successful
 * HeaderPrihvatiClick, until ItemPovratakClick returns to browsing. The kind code of the current
 * header decides which header panels show and which numbered item frame is built, so both are
 * chosen again whenever that code or the current header changes.
 */
#include "assets/windows/OsnovnaSredstvaDokumenti.h"
#include "assets/windows/IzvestajiOsnovnaSredstva.h"

#include <cmath>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include "assets/Osf.h"
#include "assets/windows/AssetWindowParts.h"
#include "assets/windows/OsnovnaSredstvaSifrarnik.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Services.h"

using assets::Book;

namespace {

// The literals are UTF-8 because captions hold letters such as "ž" and "š", which a Latin-1
// conversion would garble.
QString u(const char* t) { return QString::fromUtf8(t); }

// The match is exact and case-sensitive: "007A" is not found in a list that holds just "007", and
// an empty kind is in none of the lists used here.
bool in(const QString& kind, std::initializer_list<const char*> kinds)
{
    for (const char* k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

// Leaves the value visible but takes the box out of typing and out of the tab order. The same
// pointer comes back, so a call can wrap the creation of the edit.
ui::DBEdit* readOnly(ui::DBEdit* e)
{
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    ui::setReadOnlyBackground(e, true);
    return e;
}

// The share of a batch done, as the bar and its percentage with two decimals.
void showShare(ui::Progress& progress, int done, int total)
{
    // A batch of no rows counts as finished, which also avoids dividing by zero. With 2 of 3 done,
    // pct is 66.67 after rounding, the bar goes to 67 and the text reads "66.67%".
    const double pct = total > 0 ? 100.0 * done / total : 100.0;
    progress.setPosition(int(std::lround(pct)));   // pending events run
    progress.setText(QString::number(pct, 'f', 2) + QLatin1Char('%'));
}

// Each test guards the next one, so the order of the operands matters: osf, then Stalni, then its
// connection.
bool startupReady(const TOSF* osf) { return osf && osf->podaci.Stalni && osf->podaci.Stalni->isConnected(); }

// Kinds the "Novi" dialog does not offer.
bool offered(const QString& kind) { return !in(kind, {"002", "003", "004", "005", "006", "022"}); }

} // namespace

// ------------------------------------------------------------------ header frame

TfreOsnovnaSredstvaDokumentGla::TfreOsnovnaSredstvaDokumentGla(db::DataSource* headers, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("freOsnovnaSredstvaDokumentGla1"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Sets the member through the reference and returns the panel's form for its rows. Each group
    // of fields gets a panel of its own so that ShowPanelsOf can hide it as a whole.
    const auto panel = [&](ui::Panel*& p, const char* name) {
        p = new ui::Panel(this);
        p->setObjectName(QString::fromLatin1(name));
        column->addWidget(p);
        auto* form = new QFormLayout(p);
        form->setContentsMargins(4, 2, 4, 2);
        return form;
    };
    // A width of 0 sets no maximum, so the box grows with the form.
    const auto edit = [&](QWidget* owner, const char* name, const char* field, int width) {
        auto* e = new ui::DBEdit(owner);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(headers, QString::fromUtf8(field));
        if (width)
            e->setMaximumWidth(width);
        return e;
    };
    QFormLayout* f = panel(pnlVezni, "pnlVezni");
    edBrojDokumenta = edit(pnlVezni, "edBrojDokumenta", "BrojDokumenta", 250);
    f->addRow(u("Broj \"veznog\" dokumenta:"), edBrojDokumenta);

    f = panel(pnlOsnovni, "pnlOsnovni");
    edOpis = edit(pnlOsnovni, "edOpis", "Opis", 0);
    f->addRow(u("Opis:"), edOpis);
    // The kind is picked in the dialog of btnNoviClick before the header is filled in, so here its
    // name is for reading only.
    edPromena = readOnly(edit(pnlOsnovni, "edPromena", "NazivVrstaPromene", 0));
    f->addRow(u("Promena:"), edPromena);
    {
        auto* row = new QHBoxLayout;
        edDatum = edit(pnlOsnovni, "edDatum", "DatumKnjizenja", 100);
        row->addWidget(edDatum);
        row->addWidget(new QLabel(u("Broj knjiž.:"), pnlOsnovni));
        edBrojKnjizenja = edit(pnlOsnovni, "edBrojKnjizenja", "BrojKnjizenja", 70);
        row->addWidget(edBrojKnjizenja);
        row->addWidget(new QLabel(u("Broj prom.:"), pnlOsnovni));
        edBroj = edit(pnlOsnovni, "edBroj", "Broj", 70);
        row->addWidget(edBroj);
        row->addStretch(1);
        btnPrihvati = new ui::PushButton(u("Prihvati"), pnlOsnovni);
        btnPrihvati->setObjectName(QStringLiteral("btnGlaPrihvati"));
        btnOdustani = new ui::PushButton(u("Odustani"), pnlOsnovni);
        btnOdustani->setObjectName(QStringLiteral("btnGlaOdustani"));
        ui::setGivesUpEditing(btnOdustani);
        row->addWidget(btnPrihvati);
        row->addWidget(btnOdustani);
        f->addRow(u("Datum:"), row);
    }
    // Builds the row of a code box, its "..." button and the read-only name belonging to the code.
    // The button goes out through the reference because the window connects it later, and the
    // stretch of 1 gives the name the width that is left.
    const auto withPicker = [&](ui::Panel* owner, ui::DBEdit* code, ui::SpeedButton*& b, const char* button,
                                const char* nameField) {
        auto* row = new QHBoxLayout;
        code->setCharCase(ui::CharCase::Upper);
        row->addWidget(code);
        b = new ui::SpeedButton(QStringLiteral("..."), owner);
        b->setObjectName(QString::fromLatin1(button));
        row->addWidget(b);
        row->addWidget(readOnly(edit(owner, "", nameField, 0)), 1);
        return row;
    };
    f = panel(pnlIzvor, "pnlIzvor");
    edIzvor = edit(pnlIzvor, "edIzvor", "SifraIzvorFin", 90);
    f->addRow(u("Šifra izvora finansiranja:"), withPicker(pnlIzvor, edIzvor, btnIzvor, "btnIzvor", "NazivIzvFin"));
    f = panel(pnlKomitent, "pnlKomitent");
    edKomitent = edit(pnlKomitent, "edKomitent", "SifraKomitent", 90);
    f->addRow(u("Komitent:"), withPicker(pnlKomitent, edKomitent, btnKomitent, "btnKomitent", "Komitent"));
    // An empty kind is in none of the lists, so all four panels show until the window passes the
    // kind of a real header.
    ShowPanelsOf(Book::FixedAssets, QString());
}

// Fits the header to the kind and keeps pnlOsnovni visible in every case. In fixed assets "007"
// leaves that panel alone, "013" adds the linked document and the partner, and "010" shows all
// four. Small inventory has no partner-only kinds, so there a kind outside the basic list shows
// everything.
void TfreOsnovnaSredstvaDokumentGla::ShowPanelsOf(Book book, const QString& kind)
{
    const bool fixed = book == Book::FixedAssets;
    const bool basicOnly = fixed ? in(kind, {"000", "007", "007A", "012", "012A", "015", "016", "018", "019", "020", "021"})
                                 : in(kind, {"007", "007A", "015", "016", "020", "021", "012A"});
    const bool partnerOnly = fixed && in(kind, {"013", "017"});
    pnlVezni->setVisible(!basicOnly);
    pnlIzvor->setVisible(!basicOnly && !partnerOnly);
    pnlKomitent->setVisible(!basicOnly);
    int height = 0;
    // isHidden() tells what was set on the panel itself. isVisible() would be false for each panel
    // while the window is not yet on screen, as during construction, and the height would come out
    // as 0.
    for (ui::Panel* p : {pnlVezni, pnlOsnovni, pnlIzvor, pnlKomitent})
        if (!p->isHidden())
            height += p->sizeHint().height();
    // The frame takes just the height of its shown panels, which leaves the rest of the page to
    // the item area.
    setFixedHeight(height);
}

// ------------------------------------------------------------------ item frames

TfreOsnovnaSredstvaDokumentiStavke::TfreOsnovnaSredstvaDokumentiStavke(int number, Book book, db::DataSource* lines,
                                                                       QWidget* parent)
    : QWidget(parent), m_number(number), m_book(book), m_lines(lines)
{
    setObjectName(QStringLiteral("freRadni"));
    const bool small = book == Book::SmallInventory;
    auto* form = new QFormLayout(this);
    // The object name is "ed" plus the field name, so a box can be found by the field it edits.
    const auto edit = [&](const char* field, int width, bool ro = false) {
        auto* e = new ui::DBEdit(this);
        e->setObjectName(QStringLiteral("ed") + QString::fromLatin1(field));
        e->bind(lines, QString::fromUtf8(field));
        if (width)
            e->setMaximumWidth(width);
        return ro ? readOnly(e) : e;
    };
    {
        auto* row = new QHBoxLayout;
        ui::DBEdit* code = edit("SifraOS", 90);
        code->setCharCase(ui::CharCase::Upper);
        row->addWidget(code);
        btnSredstvo = new ui::SpeedButton(QStringLiteral("..."), this);
        btnSredstvo->setObjectName(QStringLiteral("btnSredstvo"));
        row->addWidget(btnSredstvo);
        auto* name = new ui::DBEdit(this);
        name->bind(lines, QStringLiteral("NazivOS"));
        row->addWidget(readOnly(name), 1);
        form->addRow(u("Osnovno sredstvo:"), row);
    }
    const auto value = [&](const char* label, const char* field) { form->addRow(u(label), edit(field, 150)); };
    const auto placeName = [&](const char* label, const char* field) {
        auto* e = new ui::DBEdit(this);
        e->bind(lines, QString::fromLatin1(field));
        form->addRow(u(label), readOnly(e));
    };
    // The code box and its button are remembered in m_placeCode because Refresh hides them
    // together, while the name beside them stays. Frames without this row never set btnMesto here,
    // so CreateItemFrame tests it before connecting.
    const auto placePicker = [&](const char* label, const char* code, const char* name) {
        auto* row = new QHBoxLayout;
        ui::DBEdit* c = edit(code, 90);
        c->setCharCase(ui::CharCase::Upper);
        row->addWidget(c);
        btnMesto = new ui::SpeedButton(QStringLiteral("..."), this);
        btnMesto->setObjectName(QStringLiteral("btnMesto"));
        row->addWidget(btnMesto);
        auto* n = new ui::DBEdit(this);
        n->bind(lines, QString::fromLatin1(name));
        row->addWidget(readOnly(n), 1);
        form->addRow(u(label), row);
        m_placeCode << c << btnMesto;
    };
    // A click calls Refresh directly, in addition to the data source's signals, because the
    // activation date of frame 2 is shown or hidden by this box.
    const auto check = [&](const char* caption) {
        auto* b = new ui::DBCheckBox(u(caption), this);
        b->setObjectName(QStringLiteral("cbAktivira"));
        b->bind(lines, QStringLiteral("BlnSredstvo_se_aktivira"));
        form->addRow(QString(), b);
        connect(b, &QAbstractButton::clicked, this, &TfreOsnovnaSredstvaDokumentiStavke::Refresh);
    };
    const char* const there = "Popisno mesto u kojem ce se osnovno sredstvo nalaziti:";
    const char* const was = "Popisno mesto u kojem se osnovno sredstvo nalazilo:";
    // The number comes from FrameOf and fixes the set of fields for the life of the frame; another
    // number means a new frame.
    switch (number) {
    case 1:
    case 2:
        value("Kolicina:", "Kolicina");
        // Frames 1 and 2 share one layout and differ in their labels. Small inventory gets neither
        // the written-off value nor the activation box.
        value(number == 1 ? "Nabavna vrednost (uvecanje nabavne vrednosti):" : "Nabavna vrednost:", "NabVr");
        if (!small)
            value(number == 1 ? "Otpisana vrednost (uvecanje otpisane vrednosti):" : "Otpisana vrednost:", "OtpVr");
        placePicker(there, "Sifra_popisnog_mesta", "Naziv_popisnog_mesta");
        if (!small)
            check(number == 1 ? "Sredstvo se stavlja u upotrebu danom kupovine" : "Osnovno sredstvo je u upotrebi");
        // Just frame 2 of fixed assets has an activation date. Label and box both go into m_date,
        // so that no label is left standing when Refresh hides the row.
        if (number == 2 && !small) {
            auto* label = new QLabel(u("Datum aktiviranja:"), this);
            ui::DBEdit* d = edit("DatDatumAktivacije", 110);
            form->addRow(label, d);
            m_date << label << d;
        }
        break;
    case 3:
        value("Nabavna vrednost (uvecanje nabavne vrednosti):", "NabVr");
        placePicker(there, "Sifra_popisnog_mesta", "Naziv_popisnog_mesta");
        break;
    case 4:
        // A move between places: the new place is entered in its own field, and the present one is
        // shown for reading only.
        placePicker(there, "Sifra_novog_popisnog_mes", "Naziv_novog_popisnog_mes");
        placeName(was, "Naziv_popisnog_mesta");
        break;
    case 5:
        placeName(was, "Naziv_popisnog_mesta");
        break;
    case 6:
        // The sale value is stored in NabVr, the same field that other frames label as the
        // purchase value, so its meaning depends on the kind of the document.
        value("Prodajna vrednost osnovnog sredstva:", "NabVr");
        placeName(there, "Naziv_popisnog_mesta");
        break;
    case 7:
        value("Povecanje otpisane vrednosti:", "OtpVr");
        placeName(was, "Naziv_popisnog_mesta");
        break;
    case 8:
        value("Kolicina:", "Kolicina");
        value("Nabavna vrednost:", "NabVr");
        if (!small)
            value("Otpisana vrednost:", "OtpVr");
        placeName(was, "Naziv_popisnog_mesta");
        break;
    default:
        // FrameOf gives at most 9 and ChooseItemFrame builds nothing for 0, so frame 9, kind
        // "011", is the one that arrives here.
        value("Nabavna vrednost:", "NabVr");
        value("Otpisana vrednost:", "OtpVr");
        placeName(was, "Naziv_popisnog_mesta");
        break;
    }
    // The changed field is ignored: any change of the line may alter what must be shown, so the
    // visibility is worked out afresh.
    connect(lines, &db::DataSource::dataChanged, this, [this](db::Field*) { Refresh(); });
    connect(lines, &db::DataSource::stateChanged, this, &TfreOsnovnaSredstvaDokumentiStavke::Refresh);
    // The signals report later changes only, so the first state has to be set by hand.
    Refresh();
}

void TfreOsnovnaSredstvaDokumentiStavke::Refresh()
{
    // Without an open dataset there are no fields to read, and the visibility stays as it was.
    db::Dataset* ds = m_lines->dataset();
    if (!ds || !ds->active())
        return;
    // An insert into an empty table counts as a line too, which isEmpty() alone might not tell.
    const bool hasLine = ds->isEditing() || !ds->isEmpty();
    // The place is typed only for an asset without a state row (frames 1 and 3
    // of fixed assets); small inventory types it always.
    if ((m_number == 1 || m_number == 3) && m_book == Book::FixedAssets) {
        // A missing lookup field is treated like a null one, and with no line at all the code box
        // is also shown. A value in the lookup hides the box and its button, leaving just the
        // name.
        const db::Field* state = ds->findField(QStringLiteral("Sifra_popisnog_mesta_Lookup"));
        const bool noState = !hasLine || !state || state->isNull();
        for (QWidget* w : std::as_const(m_placeCode))
            w->setVisible(noState);
    }
    if (!m_date.isEmpty()) {
        // The field is read only when there is a line; without one the date row is hidden.
        const bool on = hasLine && ds->fieldByName(QStringLiteral("BlnSredstvo_se_aktivira")).asBoolean();
        for (QWidget* w : std::as_const(m_date))
            w->setVisible(on);
    }
}

// ------------------------------------------------------------------ the window

int TfrmOsnovnaSredstvaDokumenti::FrameOf(Book book, const QString& k)
{
    // Maps a kind code to the number of its item frame, separately for each book, with 0 for a
    // kind that has none. Kind "012", for example, gives frame 5 in fixed assets but 0 in small
    // inventory, while "010" gives 1 in both. A new kind needs an entry here and, if its header is
    // reduced, one in ShowPanelsOf.
    if (book == Book::SmallInventory) {
        if (in(k, {"007", "015", "007A"}))
            return 2;
        if (k == QLatin1String("010"))
            return 1;
        if (k == QLatin1String("021"))
            return 4;
        if (k == QLatin1String("020"))
            return 5;
        return in(k, {"016", "012A"}) ? 8 : 0;
    }
    // From here on the book is fixed assets. The lists do not overlap, so the order of the tests
    // does not affect the result.
    if (in(k, {"008", "009", "010"}))
        return 1;
    if (in(k, {"007", "015", "007A"}))
        return 2;
    if (in(k, {"001", "002", "003", "004", "005", "006"}))
        return 3;
    if (k == QLatin1String("021"))
        return 4;
    if (in(k, {"000", "012", "020"}))
        return 5;
    if (k == QLatin1String("013"))
        return 6;
    if (in(k, {"017", "018"}))
        return 7;
    if (in(k, {"016", "012A"}))
        return 8;
    // Kinds outside every list, such as "019" or "022", end as 0, and ChooseItemFrame then builds
    // no frame.
    return k == QLatin1String("011") ? 9 : 0;
}

TfrmOsnovnaSredstvaDokumenti::TfrmOsnovnaSredstvaDokumenti(QWidget* parent)
    : TfrmOsnovnaSredstvaDokumenti(Book::FixedAssets, parent)
{
}

TfrmOsnovnaSredstvaDokumenti::TfrmOsnovnaSredstvaDokumenti(Book book, QWidget* parent) : QWidget(parent), m_book(book)
{
    setObjectName(book == Book::FixedAssets ? QStringLiteral("frmOsnovnaSredstvaDokumenti")
                                            : QStringLiteral("frmSIDokumenti"));
    // m_book must already be set, because build() reaches its tables through headers() and
    // lines(), which choose by it.
    build();
    // F10: the current document in the report window
    auto* keys = new ui::KeyPreview(this);
    // Without a main window the key does nothing; otherwise the book goes along so that the
    // document is printed from the right tables.
    keys->add(QKeySequence(Qt::Key_F10), [this] {
        if (TGlavnaF* main = TGlavnaF::instance())
            assets::PrintChangeDocument(*main, m_book == Book::SmallInventory);
    });
}

TfrmOsnovnaSredstvaDokumenti::~TfrmOsnovnaSredstvaDokumenti() = default;

// Both tables are fetched from OSF() at each call and its result is used without a test, so it has
// to exist before the window is built and as long as the window is in use.
db::Table& TfrmOsnovnaSredstvaDokumenti::headers() const { return OSF()->Headers(m_book); }
db::Table& TfrmOsnovnaSredstvaDokumenti::lines() const { return OSF()->Lines(m_book); }

void TfrmOsnovnaSredstvaDokumenti::build()
{
    // The two sources come first because the grids, navigators and frames below are all bound to
    // them when created.
    GlaS = new ui::DataSource(&headers(), this);
    GlaS->setObjectName(QStringLiteral("GlaS"));
    StavkeS = new ui::DataSource(&lines(), this);
    StavkeS->setObjectName(QStringLiteral("StavkeS"));
    auto* outer = new QVBoxLayout(this);

    // The order of the entries matters: SearchChange takes index 0 as the posting number and
    // anything else as the document number.
    pnlSearch = assets::SearchPanel(this, QStringList{u("Broja knjizenja"), u("Broj dokumenta")}, cmbSearch, edSearch);
    outer->addWidget(pnlSearch);

    const auto button = [](ui::Panel* owner, QHBoxLayout* row, ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), owner);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
    };
    pnlBrowse = new ui::Panel(this);
    pnlBrowse->setObjectName(QStringLiteral("pnlBrowse"));
    auto* browse = new QHBoxLayout(pnlBrowse);
    browse->setContentsMargins(0, 0, 0, 0);
    button(pnlBrowse, browse, btnNovi, "btnNovi", "Novi");
    button(pnlBrowse, browse, btnIzmeni, "btnIzmeni", "Izmeni");
    button(pnlBrowse, browse, btnObrisi, "btnObrisi", "Obriši");
    button(pnlBrowse, browse, btnPovratak, "btnPovratak", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(pnlBrowse, GlaS, {u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    browse->addWidget(DBNavigator1);
    button(pnlBrowse, browse, btnPrenos, "btnPrenos", "Prenos");
    btnPrenos->hide();
    browse->addStretch(1);
    outer->addWidget(pnlBrowse);

    // Page 0 is the table and page 1 the single view; EnableBrowseControls relies on these
    // positions.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* table = new QSplitter(Qt::Vertical, PageControl1);
    DBGrid1 = new ui::DBGrid(table);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // The grid, DBNavigator1 and the header frame all work on GlaS, so they show the same current
    // document.
    DBGrid1->setDataSource(GlaS);
    DBGrid1->setColumns({{u("DatumKnjizenja"), u("Datum"), 80},
                         {u("BrojKnjizenja"), u("Broj knjiz."), 70},
                         {u("KomNazPromena"), u("Vrsta promene"), 230},
                         {u("Broj"), u("Broj"), 50},
                         {u("KomNazKomitent"), u("Komitent"), 200}});
    DBGrid2 = new ui::DBGrid(table);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(StavkeS);
    DBGrid2->setColumns({{u("KomNaz"), u("Naziv"), 260},
                         {u("Kolicina"), u("Kol."), 60},
                         {u("NabVr"), u("Promena nab. vred."), 120},
                         {u("OtpVr"), u("Promena otp. vred."), 120}});
    PageControl1->addTab(table, u("Tabelarni prikaz"));

    auto* single = new QWidget(PageControl1);
    auto* singleLayout = new QVBoxLayout(single);
    freOsnovnaSredstvaDokumentGla1 = new TfreOsnovnaSredstvaDokumentGla(GlaS, single);
    singleLayout->addWidget(freOsnovnaSredstvaDokumentGla1);
    auto* itemArea = new QHBoxLayout;
    // An empty holder for the item frame, which CreateItemFrame puts in and replaces as the kind
    // changes.
    pnlItems = new QWidget(single);
    pnlItems->setObjectName(QStringLiteral("pnlItems"));
    auto* itemsLayout = new QVBoxLayout(pnlItems);
    itemsLayout->setContentsMargins(0, 0, 0, 0);
    itemArea->addWidget(pnlItems, 1);
    pnlItemButtons = new ui::Panel(single);
    pnlItemButtons->setObjectName(QStringLiteral("pnlItemButtons"));
    auto* itemButtons = new QVBoxLayout(pnlItemButtons);
    const auto itemButton = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), pnlItemButtons);
        b->setObjectName(QString::fromLatin1(name));
        itemButtons->addWidget(b);
    };
    itemButton(btnStavkaNovi, "btnStavkaNovi", "Novi");
    itemButton(btnStavkaObrisi, "btnStavkaObrisi", "Obriši");
    itemButton(btnStavkaPrihvati, "btnStavkaPrihvati", "Prihvati");
    itemButton(btnStavkaOdustani, "btnStavkaOdustani", "Odustani");
    ui::setGivesUpEditing(btnStavkaOdustani);
    itemButton(btnStavkaPovratak, "btnStavkaPovratak", "Povratak");
    DBNavigator2 = ui::DBNavigator::moves(pnlItemButtons, StavkeS, {u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    itemButtons->addWidget(DBNavigator2);
    itemButtons->addStretch(1);
    itemArea->addWidget(pnlItemButtons);
    singleLayout->addLayout(itemArea, 1);
    PageControl1->addTab(single, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    ui::setCancelButton(this, btnPovratak);
    connect(cmbSearch, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TfrmOsnovnaSredstvaDokumenti::SearchChange);
    connect(edSearch, &QLineEdit::textChanged, this, &TfrmOsnovnaSredstvaDokumenti::SearchChange);
    ui::onClickGuarded(btnNovi, this, &TfrmOsnovnaSredstvaDokumenti::btnNoviClick);
    ui::onClickGuarded(btnIzmeni, this, &TfrmOsnovnaSredstvaDokumenti::btnIzmeniClick);
    ui::onClickGuarded(btnObrisi, this, &TfrmOsnovnaSredstvaDokumenti::btnObrisiClick);
    connect(btnPovratak, &QPushButton::clicked, this, &QWidget::close);
    TfreOsnovnaSredstvaDokumentGla* gla = freOsnovnaSredstvaDokumentGla1;
    ui::onClickGuarded(gla->btnPrihvati, this, &TfrmOsnovnaSredstvaDokumenti::HeaderPrihvatiClick);
    ui::onClickGuarded(gla->btnOdustani, this, &TfrmOsnovnaSredstvaDokumenti::HeaderOdustaniClick);
    // The target field is the one edIzvor is bound to, so a code can reach the header either by
    // typing or from the list.
    connect(gla->btnIzvor, &QAbstractButton::clicked, this, [this] {
        ui::guarded([this] {
            pickHeader(u("Izvori finansiranja osnovnih sredstava"), QStringLiteral("izvori u unosOS"),
                       QStringLiteral("SifraIzvorFin"));
        });
    });
    connect(gla->btnKomitent, &QAbstractButton::clicked, this, [this] {
        ui::guarded([this] {
            pickHeader(u("Imenik pravnih lica"), QStringLiteral("imeFirme u unosOS"), QStringLiteral("SifraKomitent"));
        });
    });
    ui::onClickGuarded(btnStavkaNovi, this, &TfrmOsnovnaSredstvaDokumenti::ItemNoviClick);
    ui::onClickGuarded(btnStavkaObrisi, this, &TfrmOsnovnaSredstvaDokumenti::ItemObrisiClick);
    ui::onClickGuarded(btnStavkaPrihvati, this, &TfrmOsnovnaSredstvaDokumenti::ItemPrihvatiClick);
    ui::onClickGuarded(btnStavkaOdustani, this, &TfrmOsnovnaSredstvaDokumenti::ItemOdustaniClick);
    ui::onClickGuarded(btnStavkaPovratak, this, &TfrmOsnovnaSredstvaDokumenti::ItemPovratakClick);
    // The item buttons follow the state of the line table rather than the button pressed, so a
    // line begun by a picker sets them as well.
    connect(StavkeS, &db::DataSource::stateChanged, this, &TfrmOsnovnaSredstvaDokumenti::itemStateChange);
    // the kind's name changes with the current header: its panels and item frame follow
    connect(GlaS, &db::DataSource::dataChanged, this, [this](db::Field* f) {
        // A null field stands for a change not tied to a single field, such as a move to another
        // header. Typing in other fields, for example Opis, does not touch the frame.
        if (!f || f->fieldName().compare(QStringLiteral("SifraVrstaPromene"), Qt::CaseInsensitive) == 0)
            ChooseItemFrame();
    });

    // A table that is already open is left as it is.
    for (db::Table* t : {&headers(), &lines()})
        if (!t->active() && PodaciF())
            PodaciF()->OpenDataSet(*t);
    // The window starts in browsing mode. ChooseItemFrame comes last because a new frame takes its
    // enabled state from m_itemEditing, which EnableItemControls has just set to false.
    PageControl1->setCurrentIndex(0);
    EnableBrowseControls(true);
    EnableHeaderControls(false);
    EnableItemControls(false);
    ChooseItemFrame();
    setMinimumSize(900, 560);
}

void TfrmOsnovnaSredstvaDokumenti::SearchChange()
{
    db::Table& g = headers();
    if (!g.active())
        return;
    const QString text = edSearch->text().trimmed();
    // Without a search text the filter is removed, so all the documents are listed again.
    if (text.isEmpty()) {
        g.setFilter(QString());
        g.setFiltered(false);
        return;
    }
    bool ok = false;
    // The search is for the whole number, not its beginning: "12" finds 12 but not 120. For "12a"
    // the conversion fails, n becomes -1, and the list should come out empty instead of
    // unfiltered.
    const qint64 n = text.toLongLong(&ok);
    // a number that no header holds when the text is none
    g.setFilter(cmbSearch->currentIndex() == 0 ? QStringLiteral("[BrojKnjizenja]=:n") : QStringLiteral("[Broj]=:n"),
                {{QStringLiteral("n"), ok ? n : qint64(-1)}});
    g.setFiltered(true);
}

void TfrmOsnovnaSredstvaDokumenti::EnableBrowseControls(bool enable)
{
    // closeEvent reads this flag, so the window cannot be closed while a header or its lines are
    // being worked on.
    m_browsing = enable;
    for (QWidget* w : {static_cast<QWidget*>(btnNovi), static_cast<QWidget*>(btnIzmeni), static_cast<QWidget*>(btnObrisi),
                       static_cast<QWidget*>(btnPovratak), static_cast<QWidget*>(btnPrenos), static_cast<QWidget*>(pnlSearch),
                       static_cast<QWidget*>(DBNavigator1)})
        w->setEnabled(enable);
    // During entry only the single view is available, which keeps the user from moving to another
    // document in the grid. Turning browsing on again brings the table page back but does not
    // switch to it.
    PageControl1->setTabVisible(0, enable);
    if (!enable)
        PageControl1->setCurrentIndex(1);
}

void TfrmOsnovnaSredstvaDokumenti::EnableHeaderControls(bool enable)
{
    // The search goes through all levels, and disabling a panel would disable everything on it. So
    // panels and labels are skipped and each control is switched by itself.
    for (QWidget* w : freOsnovnaSredstvaDokumentGla1->findChildren<QWidget*>())
        if (!qobject_cast<ui::Panel*>(w) && !qobject_cast<QLabel*>(w))
            w->setEnabled(enable);
    // The table must already be in its insert or edit state when this is called. The date and both
    // numbers can be typed only in a new document; in an existing one they stay read-only.
    const bool inserting = headers().state() == db::DataSetState::Insert;
    for (ui::DBEdit* e : {freOsnovnaSredstvaDokumentGla1->edDatum, freOsnovnaSredstvaDokumentGla1->edBrojKnjizenja,
                          freOsnovnaSredstvaDokumentGla1->edBroj})
        e->setReadOnly(!inserting);
}

void TfrmOsnovnaSredstvaDokumenti::EnableItemControls(bool enable)
{
    // Set before the call at the end, because itemStateChange does nothing while the flag is
    // false.
    m_itemEditing = enable;
    for (QWidget* w : pnlItems->findChildren<QWidget*>())
        w->setEnabled(enable);
    for (QWidget* w : pnlItemButtons->findChildren<QWidget*>())
        w->setEnabled(enable);
    // All the buttons were just enabled alike; this turns off those that do not fit the present
    // state of the line.
    itemStateChange();
}

void TfrmOsnovnaSredstvaDokumenti::itemStateChange()
{
    // Outside line entry the buttons stay disabled, whatever happens to the line table while
    // documents are browsed.
    if (!m_itemEditing)
        return;
    db::Table& s = lines();
    if (s.state() == db::DataSetState::Edit) {
        s.cancel();   // a posted line is never changed
        return;
    }
    // While a line is being inserted it can only be accepted or given up: moving, deleting,
    // starting another and going back are off. Otherwise it is the other way round.
    const bool inserting = s.state() == db::DataSetState::Insert;
    btnStavkaPrihvati->setEnabled(inserting);
    btnStavkaOdustani->setEnabled(inserting);
    for (QWidget* w : {static_cast<QWidget*>(btnStavkaNovi), static_cast<QWidget*>(btnStavkaObrisi),
                       static_cast<QWidget*>(btnStavkaPovratak), static_cast<QWidget*>(DBNavigator2)})
        w->setEnabled(!inserting);
}

// The frame goes later: the change that chose another one may come from it.
static void dropFrame(TfreOsnovnaSredstvaDokumentiStavke*& frame)
{
    if (!frame)
        return;
    // Taking the frame out of its parent at once keeps it from being found among the children of
    // pnlItems while it waits for deletion. The null pointer tells the callers that there is no
    // frame.
    frame->hide();
    frame->setParent(nullptr);
    frame->deleteLater();
    frame = nullptr;
}

void TfrmOsnovnaSredstvaDokumenti::CreateItemFrame(int kind)
{
    // The parameter is a frame number from FrameOf, not a kind code. The old frame goes first, so
    // the holder never lays out two of them.
    dropFrame(freRadni);
    freRadni = new TfreOsnovnaSredstvaDokumentiStavke(kind, m_book, StavkeS, pnlItems);
    pnlItems->layout()->addWidget(freRadni);
    freRadni->show();
    connect(freRadni->btnSredstvo, &QAbstractButton::clicked, this,
            [this] { ui::guarded([this] { AssetPickerClick(); }); });
    // Frames that do not let the place be entered have no such button.
    if (freRadni->btnMesto)
        connect(freRadni->btnMesto, &QAbstractButton::clicked, this, [this] { ui::guarded([this] { PlacePickerClick(); }); });
    // The frame itself stays enabled and its children take the current mode, as in
    // EnableItemControls, because a frame can be replaced both during browsing and during entry.
    freRadni->setEnabled(true);
    for (QWidget* w : freRadni->findChildren<QWidget*>())
        w->setEnabled(m_itemEditing);
}

void TfrmOsnovnaSredstvaDokumenti::ChooseItemFrame()
{
    db::Table& g = headers();
    // A header being inserted has a kind even if the table is still empty; with no header at all
    // the kind stays empty and nothing is read.
    const QString kind = g.active() && (g.isEditing() || !g.isEmpty())
                             ? QString(g.fieldByName(QStringLiteral("SifraVrstaPromene")).asString())
                             : QString();
    // This comes before the early return because two kinds can share a frame and still differ in
    // their panels: "017" and "018" both use frame 7, but only "017" shows the partner.
    freOsnovnaSredstvaDokumentGla1->ShowPanelsOf(m_book, kind);
    const int n = kind.isEmpty() ? 0 : FrameOf(m_book, kind);
    if (n > 0 && freRadni && freRadni->number() == n)
        return;   // the same frame stays
    // From here the old frame no longer fits, including when the new kind has no frame or no
    // header is left.
    dropFrame(freRadni);
    if (kind.isEmpty())
        return;
    if (n > 0) {
        CreateItemFrame(n);
        return;
    }
    // Browsing to a document of such a kind just shows no frame; only one being entered is given
    // up. HeaderOdustaniClick calls this method again, but by then the edit has been cancelled and
    // the message is not repeated.
    if (g.isEditing()) {
        ui::interaction().information(u("Ova promena jos nije podrzana u ovoj verziji programa."));
        HeaderOdustaniClick();
    }
}

void TfrmOsnovnaSredstvaDokumenti::btnNoviClick()
{
    TOSF* osf = OSF();
    if (!osf)
        return;
    QStringList items;
    // If the Stalni connection is not ready, the list stays empty and the command ends below,
    // before a header is appended. Small inventory offers every kind read, fixed assets only those
    // that offered() lets through.
    if (startupReady(osf))
        for (const db::Row& r : osf->podaci.Stalni->select(
                 QStringLiteral("SELECT \"Sifra\", \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = :l ORDER BY \"Sifra\""),
                 {{QStringLiteral("l"), m_book == Book::FixedAssets ? QStringLiteral("Vrste promena OS")
                                                                   : QStringLiteral("Vrste promena SI")}}))
            if (m_book == Book::SmallInventory || offered(r.value(0).toString()))
                items << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
    // no kind to choose: a new document cannot be made until the list has one
    if (items.isEmpty()) {
        ui::interaction().information(
            m_book == Book::FixedAssets
                ? u("Lista \"Vrste promena OS\" nema nijednu vrstu promene koju ovaj prozor knjiži, pa dokument ne može da "
                    "se napravi. Vrste promena (šifre 000 do 022, 007A i 012A) unose se u meniju \"Sifrarnici\", \"Vrste "
                    "promena na osnovnim sredstvima\".")
                : u("Lista \"Vrste promena SI\" nema nijednu vrstu promene, pa dokument ne može da se napravi. Vrste "
                    "promena inventara (šifre 007, 007A, 010, 012A, 015, 016, 020 i 021) unose se kroz \"Direktan pristup "
                    "bazama\" u šifarnik stalnih podataka."));
        return;
    }
    // Giving up the dialog or an index outside the list leaves the tables untouched.
    const std::optional<int> chosen = ui::interaction().choose({u("Novi dokument"), u("Vrsta promene:"), items, 0, 0, 0});
    if (!chosen || *chosen < 0 || *chosen >= items.size())
        return;
    // The code is the text before the first space, so "010 Naziv" gives "010". This works as long
    // as the codes themselves hold no space.
    const QString code = items.at(*chosen).section(QLatin1Char(' '), 0, 0);
    db::Table& g = headers();
    // The insert has to begin before EnableHeaderControls, which opens the date and the numbers
    // only in that state.
    g.append();
    EnableBrowseControls(false);
    EnableHeaderControls(true);
    freOsnovnaSredstvaDokumentGla1->edDatum->setFocus();
    // A database error raised by the assignment does not end the command; the frame is then chosen
    // from whatever kind the row holds.
    try {
        g.fieldByName(QStringLiteral("SifraVrstaPromene")).setValue(code);
    } catch (const db::Error&) {
    }
    ChooseItemFrame();
}

void TfrmOsnovnaSredstvaDokumenti::btnIzmeniClick()
{
    db::Table& g = headers();
    if (!g.active() || g.isEmpty())
        return;
    g.edit();
    // If the table did not enter the edit state, the window must remain in browsing mode, or its
    // controls would be locked with nothing to accept.
    if (!g.isEditing())
        return;
    EnableBrowseControls(false);
    EnableHeaderControls(true);
    // The focus goes to the description because the date and the numbers are read-only in an
    // existing document.
    freOsnovnaSredstvaDokumentGla1->edOpis->setFocus();
}

void TfrmOsnovnaSredstvaDokumenti::btnObrisiClick()
{
    db::Table& g = headers();
    if (!g.active() || g.isEmpty())
        return;
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    // Set after the question, so that the busy cursor does not show while the user is still
    // answering.
    ui::BusyCursor busy;
    g.deleteRecord();
}

void TfrmOsnovnaSredstvaDokumenti::HeaderOdustaniClick()
{
    db::Table& g = headers();
    // The cancel comes first, so that the controls and the item frame are set from the row that is
    // current after it. The test allows a call when nothing is being edited.
    if (g.isEditing())
        g.cancel();
    EnableBrowseControls(true);
    EnableHeaderControls(false);
    ChooseItemFrame();
}

void TfrmOsnovnaSredstvaDokumenti::HeaderPrihvatiClick()
{
    db::Table& g = headers();
    // Remembered before the post, which ends the insert state.
    const bool wasNew = g.state() == db::DataSetState::Insert;
    {
        // The block ends the busy cursor before the questions below are asked.
        ui::BusyCursor busy;
        // A header that could not be posted stays open with its controls enabled, so that the user
        // can correct it or give it up.
        if (g.isEditing() && !shell::SafePost(g))
            return;
    }
    if (g.isEditing())
        return;
    // Entry moves on to the lines. Browsing stays off until ItemPovratakClick turns it on.
    EnableItemControls(true);
    EnableHeaderControls(false);
    const QString kind = g.fieldByName(QStringLiteral("SifraVrstaPromene")).asString();
    // Read after the post, since the batches below attach their lines to the stored header.
    const qint64 rec = g.fieldByName(QStringLiteral("Record")).asInteger();
    // The batch is offered only for a new document, so accepting an old one again does not bring
    // up the question. The question is the last operand and is asked only when the other
    // conditions hold.
    if (wasNew && kind == QLatin1String("007A") &&
        shell::ShowNumberedMessage(1024, QStringLiteral("Pitanje"), 2) == ui::Yes)
        openingBalance(rec);
    // Depreciation of all assets exists only for the fixed-asset book, so the book is tested along
    // with the kind.
    if (wasNew && m_book == Book::FixedAssets && kind == QLatin1String("018") &&
        shell::ShowNumberedMessage(1023, QStringLiteral("Pitanje"), 2) == ui::Yes)
        depreciateAll(rec);
}

void TfrmOsnovnaSredstvaDokumenti::openingBalance(qint64 header)
{
    ui::BusyCursor busy;
    // The scale of 100 matches showShare, which sets the position as a percentage whatever the
    // number of rows.
    ui::Progress progress(100, nullptr, u("Otvaranje pocetnog stanja..."));
    progress.setText(QStringLiteral("0.00%"));
    const TOSF::BatchResult r = OSF()->OpeningBalance(m_book, header, [&](int done, int total) { showShare(progress, done, total); });
    // Only a failure is reported; after a success the progress window simply goes away.
    if (!r.ok())
        ui::interaction().information(r.error);
}

void TfrmOsnovnaSredstvaDokumenti::depreciateAll(qint64 header)
{
    // showShare lets pending events run during the batch, so the command could be started again
    // before it has finished. A second start finds the guard taken and returns.
    ui::ReentryGuard guard(QStringLiteral("AmortizacijaOS"));
    if (!guard)
        return;
    ui::BusyCursor busy;
    ui::Progress progress(100, nullptr, u("Amortizacija..."));
    progress.setText(QStringLiteral("0.00%"));
    const TOSF::BatchResult r = OSF()->DepreciateAll(header, [&](int done, int total) { showShare(progress, done, total); });
    if (!r.ok())
        ui::interaction().information(r.error);
}

void TfrmOsnovnaSredstvaDokumenti::ItemNoviClick()
{
    // A line needs a document to belong to, so nothing is appended without a header.
    db::Table& g = headers();
    if (!g.active() || g.isEmpty())
        return;
    lines().append();
}

void TfrmOsnovnaSredstvaDokumenti::ItemObrisiClick()
{
    db::Table& s = lines();
    if (!s.active() || s.isEmpty())
        return;
    // Any answer other than Yes keeps the line.
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    ui::BusyCursor busy;
    s.deleteRecord();
}

void TfrmOsnovnaSredstvaDokumenti::ItemPrihvatiClick()
{
    ui::BusyCursor busy;
    // The result needs no handling here: if the post fails and the line is still being inserted,
    // the buttons follow that state and it can be corrected or given up.
    if (lines().isEditing())
        shell::SafePost(lines());
}

void TfrmOsnovnaSredstvaDokumenti::ItemOdustaniClick()
{
    if (lines().isEditing())
        lines().cancel();
}

void TfrmOsnovnaSredstvaDokumenti::ItemPovratakClick()
{
    // The button for this is disabled during an insert, so the line has been posted or given up by
    // the time browsing returns.
    EnableItemControls(false);
    EnableBrowseControls(true);
}

void TfrmOsnovnaSredstvaDokumenti::AssetPickerClick()
{
    db::Table& s = lines();
    // The picker may be used without pressing "Novi" first: a new line is begun, so that the
    // chosen code has a row to go into.
    if (s.state() != db::DataSetState::Insert)
        s.append();
    const std::optional<QString> code = TfrmOsnovnaSredstvaSifrarnik::Pick(m_book, this);
    // No choice leaves the line as it is. The state is tested again because the line may have left
    // the insert state while the picker was open.
    if (code && s.state() == db::DataSetState::Insert)
        s.fieldByName(QStringLiteral("SifraOS")).setValue(*code);
}

void TfrmOsnovnaSredstvaDokumenti::PlacePickerClick()
{
    db::Table& s = lines();
    if (s.state() != db::DataSetState::Insert)
        s.append();
    // Frame 4 records a move, so the choice goes into the field of the new place; in the other
    // frames it is the place of the asset itself.
    const bool moved = freRadni && freRadni->number() == 4;
    assets::PickInto(s, u("Popisna mesta"), QStringLiteral("PopMesta u unosOS"),
                     moved ? QStringLiteral("Sifra_novog_popisnog_mes") : QStringLiteral("Sifra_popisnog_mesta"));
}

void TfrmOsnovnaSredstvaDokumenti::pickHeader(const QString& caption, const QString& mode, const QString& field)
{
    assets::PickInto(headers(), caption, mode, field);
}

void TfrmOsnovnaSredstvaDokumenti::closeEvent(QCloseEvent* e)
{
    // Closing is refused until the header or the lines are finished, since the browse controls
    // come back only then.
    if (!m_browsing) {
        e->ignore();
        return;
    }
    // Clearing the text runs SearchChange, which takes the filter off the header table. The table
    // comes from OSF(), so a filter left on it could remain after the window is gone.
    edSearch->clear();
    e->accept();
}

// Differs only in the book it passes on; the tables, kinds, frames and object name of the
// small-inventory window all follow from that value.
TfrmSIDokument::TfrmSIDokument(QWidget* parent) : TfrmOsnovnaSredstvaDokumenti(Book::SmallInventory, parent) {}
