/*
 * Builds the window that works through an imported stock count: one grid page each for the
 * imported rows, surplus, shortage, changed places and unmatched rows, over views held by the
 * object that OSF() returns. Data enters through Button1Click, the user marks difference rows "Ok"
 * or "Ignore" in the grids or by popup menu, and MakeDocument turns one page into a change
 * document. The views are not owned by the window, so filters and pending edits on them are shared
 * state. For that reason searching, marking, importing, booking and closing call settle before
 * they go on.
 */
#include "assets/windows/OstrelToRL3.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include "assets/Osf.h"
#include "assets/windows/OsnovnaSredstvaDokumenti.h"
#include "assets/windows/OsnovnaSredstvaSifrarnik.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/core/Progress.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

using assets::CountTab;

namespace {

// Captions and field names go through UTF-8 decoding, because texts such as "Traži:" hold letters
// outside ASCII.
QString u(const char* t) { return QString::fromUtf8(t); }

// A page: its search box above its grid, its buttons below.
QWidget* page(QTabWidget* tabs, const QString& caption, QLineEdit*& box, const char* boxName, ui::DBGrid*& grid,
              const char* gridName, db::DataSource* source)
{
    // The box and grid parameters are references to the form's own pointers, which are filled
    // here. The caller gets the page back so that it can add a button row under the grid.
    auto* w = new QWidget(tabs);
    auto* l = new QVBoxLayout(w);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u("Traži:"), w));
    box = new QLineEdit(w);
    box->setObjectName(QString::fromLatin1(boxName));
    row->addWidget(box, 1);
    l->addLayout(row);
    grid = new ui::DBGrid(w);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setDataSource(source);
    l->addWidget(grid, 1);
    // The order of the page() calls fixes the tab indexes, counted from 0: imported 0, surplus 1,
    // shortage 2, place 3, unmatched 4. The constructor picks its opening page by such an index.
    tabs->addTab(w, caption);
    return w;
}

// Only creates and names the button; placing it in a layout and connecting it are left to the
// caller.
ui::PushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new ui::PushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A field the view does not have is skipped, so one list of names can serve views with different
// columns.
void readOnly(db::Table* t, const QStringList& fields)
{
    for (const QString& f : fields)
        if (db::Field* x = t->findField(f))
            x->setReadOnly(true);
}

// Posts an edit of the view the user left pending; a refusal cancels it.
void settle(db::Table* t)
{
    // A null view or one with nothing pending is left alone, so callers need not check first.
    if (!t || t->state() == db::DataSetState::Browse)
        return;
    // An Abort cancels the edit without a message, while a database error also shows its text.
    // Either way the failed edit is dropped and the caller carries on.
    try {
        t->post();
    } catch (const db::Abort&) {
        t->cancel();
    } catch (const db::Error& e) {
        t->cancel();
        ui::interaction().error(db::userMessage(e));
    }
}

} // namespace

// Builds the whole window in dependency order: data sources, pages, columns, menus, then signals,
// and opens the views last. Without an OSF object the window still comes up, with sources that
// have no table and search boxes that are not connected.
TfrmOstrelToRL3::TfrmOstrelToRL3(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOstrelToRL3"));
    TOSF* osf = OSF();
    const auto source = [this](db::Table* t, const char* name) {
        auto* s = new ui::DataSource(t, this);
        s->setObjectName(QString::fromLatin1(name));
        return s;
    };
    UvezenoS = source(osf ? osf->tabUvezeno : nullptr, "UvezenoS");
    VisakS = source(osf ? osf->tabUvezenoVisak : nullptr, "VisakS");
    ManjakS = source(osf ? osf->tabUvezenoManjak : nullptr, "ManjakS");
    MestoS = source(osf ? osf->tabUvezenoMesto : nullptr, "MestoS");
    NeRazS = source(osf ? osf->tabUvezenoNeRaz : nullptr, "NeRazS");

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    page(PageControl1, u("Uvezeni podaci"), Edit1, "Edit1", DBGrid1, "DBGrid1", UvezenoS);
    QWidget* visak = page(PageControl1, u("Evidentiran visak"), Edit4, "Edit4", DBGrid4, "DBGrid4", VisakS);
    QWidget* manjak = page(PageControl1, u("Evidentiran manjak"), Edit2, "Edit2", DBGrid2, "DBGrid2", ManjakS);
    QWidget* mesto = page(PageControl1, u("Promena pop. mesta"), Edit3, "Edit3", DBGrid3, "DBGrid3", MestoS);
    QWidget* neraz = page(PageControl1, u("Nerazresene stavke"), Edit5, "Edit5", DBGrid5, "DBGrid5", NeRazS);
    Button4 = button(visak, "Button4", u("Unos dokumenta"));
    Button5 = button(manjak, "Button5", u("Unos dokumenta"));
    Button6 = button(mesto, "Button6", u("Unos dokumenta"));
    Button3 = button(neraz, "Button3", u("Refresh"));
    // page() always gives its widget a QVBoxLayout, which is what makes the static_cast valid. The
    // imported page is not in the list because it has no button of its own.
    for (auto [w, b] : {std::pair{visak, Button4}, std::pair{manjak, Button5}, std::pair{mesto, Button6}, std::pair{neraz, Button3}}) {
        auto* row = new QHBoxLayout;
        row->addWidget(b);
        row->addStretch(1);
        static_cast<QVBoxLayout*>(w->layout())->addLayout(row);
    }

    // The codes offered as the pick list in the two place columns. The list stays empty when the
    // place table is not open.
    QStringList places;
    if (osf && osf->PopisnaMesta->active())
        for (const db::Row& r : osf->podaci.Stalni->select(
                 QStringLiteral("SELECT \"Sifra\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Popisna mesta' ORDER BY \"Sifra\"")))
            places << r.value(0).toString();
    // These are the stored values of the Ignore field, not just labels; MarkAll writes the same
    // two strings.
    const QStringList status{QStringLiteral("Ok"), QStringLiteral("Ignore")};
    DBGrid1->setReadOnly(true);
    DBGrid1->setColumns({{u("Kod"), u("Kod"), 90},        {u("Naziv"), u("Naziv"), 200},  {u("oLoc"), u("oLoc"), 60},
                         {u("nLoc"), u("nLoc"), 60},      {u("Datum"), u("Datum"), 70},   {u("Vrijeme"), u("Vrijeme"), 60},
                         {u("Dodano"), u("Dodano"), 60},  {u("Ocitano"), u("Ocitano"), 60}, {u("Rashod"), u("Rashod"), 60},
                         {u("Opis"), u("Opis"), 120},     {u("Ostalo"), u("Ostalo"), 90}, {u("Grupa"), u("Grupa"), 90},
                         {u("Opis_Rashod"), u("Opis rashoda"), 110}});
    DBGrid4->setColumns({{u("Ignore"), u("Status"), 60, {}, status},
                         {u("NazivOS"), u("Osnovno sredstvo"), 200},
                         {u("Kod"), u("Inv.broj"), 80},
                         {u("Kolicina"), u("Kolicina"), 70},
                         {u("Nabavna_vrednost"), u("Nab. vred."), 100},
                         {u("Otpisana_vrednost"), u("Otp. vred."), 100},
                         {u("Aktivirano"), u("Akt."), 45, {}, {u("Da"), u("Ne")}},
                         {u("Datum_aktivacije"), u("Datum aktiviranja"), 100},
                         {u("Staro_popisno_mesto"), u("Popisno mesto"), 90, {}, places},
                         {u("NazivStarogMesta"), u("Naziv mesta"), 150}});
    DBGrid2->setColumns({{u("Ignore"), u("Status"), 60, {}, status},
                         {u("NazivOS"), u("Osnovno sredstvo"), 240},
                         {u("Kod"), u("Inv.broj"), 80},
                         {u("Kolicina"), u("Kolicina"), 80}});
    DBGrid3->setColumns({{u("Ignore"), u("Status"), 60, {}, status},
                         {u("NazivOS"), u("Osnovno sredstvo"), 240},
                         {u("Kod"), u("Inv.broj"), 80},
                         {u("Novo_popisno_mesto"), u("Novo popisno mesto"), 100, {}, places},
                         {u("NazivNovogMesta"), u("Naziv mesta"), 150}});
    // the three pages of differences are edited in their grids (the read-only columns are the views' own)
    for (ui::DBGrid* g : {DBGrid4, DBGrid2, DBGrid3})
        g->setReadOnly(false);
    DBGrid5->setReadOnly(true);
    DBGrid5->setColumns({{u("Kod"), u("Kod"), 100}, {u("Naziv"), u("Naziv"), 300}});
    if (osf) {
        // The union of the descriptive columns of the three views; names missing from a view are
        // passed over by readOnly.
        const QStringList shown{u("Kod"), u("NazivOS"), u("Kolicina"), u("NazivStarogMesta"), u("NazivNovogMesta"), u("Naziv")};
        for (db::Table* t : {osf->tabUvezenoVisak, osf->tabUvezenoManjak, osf->tabUvezenoMesto})
            readOnly(t, shown);
        // The two amounts are locked for shortages only, so in the surplus view this code leaves
        // them open for entry.
        readOnly(osf->tabUvezenoManjak, {u("Nabavna_vrednost"), u("Otpisana_vrednost")});
    }

    // the popup menus of the three difference pages
    const std::pair<ui::DBGrid*, CountTab> menus[] = {{DBGrid4, CountTab::Surplus}, {DBGrid2, CountTab::Shortage}, {DBGrid3, CountTab::Place}};
    // Runs parallel to menus: entry i receives the menu built for the grid and tab in entry i.
    QMenu** popups[] = {&PopupMenu1, &PopupMenu2, &PopupMenu3};
    for (int i = 0; i < 3; ++i) {
        const auto [grid, tab] = menus[i];
        QMenu* m = *popups[i] = new QMenu(this);
        m->setObjectName(QStringLiteral("PopupMenu%1").arg(i + 1));
        const std::pair<QString, Mark> items[] = {{u("Postavi sve na \"OK\""), Mark::Ok},
                                                  {u("Postavi sve na \"Ignore\""), Mark::Ignore},
                                                  {u("Postavi suprotnu oznaku (\"OK\" <-> \"Ignore\")"), Mark::Toggle}};
        for (const auto& [text, mark] : items) {
            QAction* a = m->addAction(text);
            a->setObjectName(QStringLiteral("PopupMenu%1Item%2").arg(i + 1).arg(int(mark) + 1));
            // The tab and mark are captured by value because the loop variables are gone by the
            // time the action fires. The inner lambda may capture by reference, since it runs
            // within the call.
            connect(a, &QAction::triggered, this, [this, tab = tab, mark = mark] { ui::guarded([&] { MarkAll(tab, mark); }); });
        }
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, [grid = grid, m](const QPoint& at) {
            // For a scroll area such as a grid the requested position is in viewport coordinates,
            // so it is mapped from the viewport and not from the grid itself.
            m->popup(grid->viewport()->mapToGlobal(at));
        });
    }

    Button1 = button(this, "Button1", u("Uvoz novog fajla iz Ostrel Osnovna sredstva"));
    Button2 = button(this, "Button2", u("Povratak"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Button1);
    bottom->addStretch(1);
    bottom->addWidget(Button2);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1, 1);
    outer->addLayout(bottom);

    ui::setCancelButton(this, Button2);
    ui::onClickGuarded(Button1, this, &TfrmOstrelToRL3::Button1Click);
    ui::onClickGuarded(Button2, this, &TfrmOstrelToRL3::Button2Click);
    ui::onClickGuarded(Button3, this, &TfrmOstrelToRL3::Button3Click);
    connect(Button4, &QPushButton::clicked, this, [this] { ui::guarded([this] { MakeDocument(CountTab::Surplus); }); });
    connect(Button5, &QPushButton::clicked, this, [this] { ui::guarded([this] { MakeDocument(CountTab::Shortage); }); });
    connect(Button6, &QPushButton::clicked, this, [this] { ui::guarded([this] { MakeDocument(CountTab::Place); }); });
    connect(DBGrid5, &QAbstractItemView::doubleClicked, this, [this] { ui::guarded([this] { DBGrid5DblClick(); }); });
    if (osf) {
        // Pairs each view with its box and the column searched. The imported and unmatched rows
        // are searched by Kod, the three difference views by the asset code.
        const std::tuple<db::Table*, QLineEdit*, QString> boxes[] = {
            {osf->tabUvezeno, Edit1, u("Kod")},
            {osf->tabUvezenoVisak, Edit4, u("Sifra_osnovnog_sredstva")},
            {osf->tabUvezenoManjak, Edit2, u("Sifra_osnovnog_sredstva")},
            {osf->tabUvezenoMesto, Edit3, u("Sifra_osnovnog_sredstva")},
            {osf->tabUvezenoNeRaz, Edit5, u("Kod")}};
        for (const auto& [view, box, column] : boxes)
            connect(box, &QLineEdit::textChanged, this,
                    [this, view = view, box = box, column = column] { ui::guarded([&] { search(view, box, column); }); });
        // Views already open are left as they are; only closed ones are opened.
        for (const auto& [view, box, column] : boxes)
            if (!view->active())
                osf->podaci.OpenDataSet(*view);
    }
    PageControl1->setCurrentIndex(2);   // the shortage page
    setMinimumSize(860, 480);
}

// Gives null without an OSF object, so callers must test the result. Any tab other than surplus
// and shortage falls through to the place view.
db::Table* TfrmOstrelToRL3::viewOf(CountTab tab) const
{
    TOSF* osf = OSF();
    if (!osf)
        return nullptr;
    return tab == CountTab::Surplus ? osf->tabUvezenoVisak : tab == CountTab::Shortage ? osf->tabUvezenoManjak : osf->tabUvezenoMesto;
}

// The box numbers do not follow the page order: surplus is Edit4, shortage Edit2 and place Edit3.
QLineEdit* TfrmOstrelToRL3::searchOf(CountTab tab) const
{
    return tab == CountTab::Surplus ? Edit4 : tab == CountTab::Shortage ? Edit2 : Edit3;
}

// Narrows a view to the text typed, on top of the view's own standing condition. The pending edit
// is settled first, before the new filter can change which rows are in view.
void TfrmOstrelToRL3::search(db::Table* view, QLineEdit* box, const QString& column)
{
    if (!view)
        return;
    settle(view);
    // The standing condition is kept in the view's baseFilter property and must survive every
    // search. Typing 12 in Edit1 gives "(base) and ([Kod]=:t*)" with t bound to "12"; clearing the
    // box puts the base back alone. The text is bound as a parameter, so quotes in it do not
    // become part of the expression.
    const QString base = view->property("baseFilter").toString();
    if (box->text().isEmpty())
        view->setFilter(base);
    else
        view->setFilter(QStringLiteral("(%1) and ([%2]=:t*)").arg(base, column), {{QStringLiteral("t"), box->text()}});
    view->setFiltered(true);
}

// Closed views are skipped, so a refresh never opens one.
void TfrmOstrelToRL3::refreshViews()
{
    if (TOSF* osf = OSF())
        for (db::Table* t : {osf->tabUvezeno, osf->tabUvezenoVisak, osf->tabUvezenoManjak, osf->tabUvezenoMesto, osf->tabUvezenoNeRaz})
            if (t->active())
                t->refresh();
}

// Reads the chosen file, imports it and reloads the views; leaving the file dialog without a path
// changes nothing. The nested blocks end the progress display before the import starts and the
// busy cursor before a message is shown.
void TfrmOstrelToRL3::Button1Click()
{
    TOSF* osf = OSF();
    if (!osf)
        return;
    ui::FileDialogRequest request;
    request.title = u("Fajl popisa");
    request.defaultSuffix = QStringLiteral("dat");
    const QString path = ui::interaction().openFile(request);
    if (path.isEmpty())
        return;
    assets::CountImportResult r;
    {
        ui::BusyCursor busy;
        assets::CountFile file;
        {
            ui::Progress progress(100, nullptr, u("Uvoz popisa..."));
            file = assets::ReadCountFile(path, [&progress](qint64 done, qint64 total) {
                // The test keeps a total of zero from dividing. With 50 of 200 done the position
                // is 50 * 100 / 200 = 25.
                if (total > 0)
                    progress.setPosition(int(done * 100 / total));
            });
        }
        // Row edits still open are posted or cancelled before the import runs and the views are
        // reloaded.
        for (db::Table* t : {osf->tabUvezeno, osf->tabUvezenoVisak, osf->tabUvezenoManjak, osf->tabUvezenoMesto, osf->tabUvezenoNeRaz})
            settle(t);
        r = assets::ImportCount(osf->podaci, file);
        refreshViews();
    }
    // The views have been reloaded by now, whether or not the import succeeded.
    if (!r.ok()) {
        ui::interaction().error(r.error);
        return;
    }
    ui::interaction().information(u("Ukupno redova u fajlu: %1\nUkupno obradjeno redova: %2").arg(r.lines).arg(r.processed));
}

void TfrmOstrelToRL3::Button2Click()
{
    // Clearing a box that holds text fires textChanged, and search then restores the view's base
    // filter. The views do not belong to this window, so the filter would otherwise stay on them.
    for (QLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5})
        box->clear();
    close();
}

// Tries again to match the unmatched rows, then reloads the views. The searches on the unmatched
// and difference pages are cleared first; the one on the imported page is kept.
void TfrmOstrelToRL3::Button3Click()
{
    TOSF* osf = OSF();
    if (!osf)
        return;
    for (QLineEdit* box : {Edit5, Edit2, Edit3, Edit4})
        box->clear();
    ui::BusyCursor busy;
    assets::ResolveUnmatched(osf->podaci);
    refreshViews();
}

// Marks the rows the view currently shows, so a search in force limits the change to the rows
// found.
void TfrmOstrelToRL3::MarkAll(CountTab tab, Mark mark)
{
    db::Table* view = viewOf(tab);
    if (!view || !view->active())
        return;
    ui::BusyCursor busy;
    settle(view);
    for (view->first(); !view->eof(); view->next()) {
        // Toggle turns "Ok" into "Ignore" and anything else into "Ok": the marks "Ok", "Ignore"
        // and blank become "Ignore", "Ok" and "Ok".
        const QString now = view->fieldByName(QStringLiteral("Ignore")).asString();
        const QString next = mark == Mark::Ok       ? QStringLiteral("Ok")
                             : mark == Mark::Ignore ? QStringLiteral("Ignore")
                             : now == QLatin1String("Ok") ? QStringLiteral("Ignore")
                                                          : QStringLiteral("Ok");
        view->edit();
        view->fieldByName(QStringLiteral("Ignore")).setValue(next);
        // Each row is posted before the move to the next. If a post is refused the row keeps its
        // old mark and the loop goes on.
        settle(view);
    }
    view->first();
}

// Books the differences of one page as a document of the kind the user picks, then opens the
// documents window and lists what was refused.
void TfrmOstrelToRL3::MakeDocument(CountTab tab)
{
    TOSF* osf = OSF();
    db::Table* view = viewOf(tab);
    if (!osf || !view)
        return;
    // Removes the search so that the view is back on its base filter before booking. An already
    // empty box sends no signal, so settle is still called on its own.
    searchOf(tab)->clear();
    settle(view);
    // Two parallel lists: the dialog shows items, and the index it returns picks the code from
    // codes. Both must therefore be filled together.
    QStringList items, codes;
    for (const QString& kind : assets::CountDocumentKinds(tab)) {
        const QVariant name = osf->podaci.Stalni->scalar(
            QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = 'Vrste promena OS' AND \"Sifra\" = :s"),
            {{QStringLiteral("s"), kind}});
        // A kind with no name in the code list is not offered.
        if (!name.isNull()) {
            items << kind + QLatin1Char(' ') + name.toString();
            codes << kind;
        }
    }
    if (items.isEmpty()) {
        ui::interaction().information(u("Lista \"Vrste promena OS\" nema nijednu od vrsta promene %1, pa dokument ne može da se napravi.")
                                          .arg(assets::CountDocumentKinds(tab).join(QStringLiteral(", "))));
        return;
    }
    // No choice, or an index outside the list, ends here with nothing booked.
    const std::optional<int> chosen = ui::interaction().choose({u("Novi dokument"), u("Vrsta promene:"), items, 0, 0, 0});
    if (!chosen || *chosen < 0 || *chosen >= codes.size())
        return;
    assets::CountBookingResult r;
    {
        ui::BusyCursor busy;
        r = assets::BookCountDifferences(*osf, tab, codes.at(*chosen), QDate::currentDate());
    }
    // the document in its window
    if (TGlavnaF* main = TGlavnaF::instance())
        main->OpenChildForm<TfrmOsnovnaSredstvaDokumenti>(u("Knjizenje promena na osnovnim sredstvima"));
    // At most the first 30 refusals are listed, so with 45 of them the last 15 are not shown.
    if (!r.refusals.isEmpty())
        ui::interaction().information(u("Stavke koje nisu upisane ostaju na listi:\n") + r.refusals.mid(0, 30).join(QLatin1Char('\n')));
}

// Starts a new register entry from the unmatched row that is current. The entry is only filled in
// here, not posted, so the user completes it in the register window.
void TfrmOstrelToRL3::DBGrid5DblClick()
{
    TOSF* osf = OSF();
    if (!osf || !osf->tabUvezenoNeRaz->active() || osf->tabUvezenoNeRaz->isEmpty())
        return;
    db::Table& row = *osf->tabUvezenoNeRaz;
    // Both values are copied out before the other window opens, so they no longer depend on the
    // current row.
    const QString kod = row.fieldByName(QStringLiteral("Kod")).asString();
    const QString naziv = row.fieldByName(QStringLiteral("Naziv")).asString();
    TGlavnaF* main = TGlavnaF::instance();
    auto* w = main ? main->OpenChildForm<TfrmOsnovnaSredstvaSifrarnik>(u("Spisak osnovnih sredstava")) : nullptr;
    if (!w)
        return;
    db::Table& reg = *osf->OsnovnaSredstva;
    if (reg.state() != db::DataSetState::Browse)
        return;   // an entry the user is keying there stays
    w->btnNoviClick();
    // The fields may be filled only if the click really started a new entry; otherwise the values
    // would land on an existing row.
    if (reg.state() != db::DataSetState::Insert)
        return;
    try {
        reg.fieldByName(QStringLiteral("Sifra Gla")).setValue(QString(kod));   // a whole number, or the engine's refusal
    } catch (const db::Error& e) {
        // Takes back the entry just started, so that no empty one is left open in the register.
        reg.cancel();
        ui::interaction().error(db::userMessage(e));
        return;
    }
    // The code from the count serves twice: a Kod of 1234 gives 1234 in Sifra Gla and in InvBroj,
    // with N as the suffix.
    reg.fieldByName(QStringLiteral("Sifra Suf")).setValue(QStringLiteral("N"));
    reg.fieldByName(QStringLiteral("Naziv")).setValue(naziv);
    reg.fieldByName(QStringLiteral("InvBroj")).setValue(kod);
}

// Runs however the window is closed, so edits pending in the five views are settled even when
// Button2 was not used. A refused edit is dropped and does not keep the window open.
void TfrmOstrelToRL3::closeEvent(QCloseEvent* e)
{
    if (TOSF* osf = OSF())
        for (db::Table* t : {osf->tabUvezeno, osf->tabUvezenoVisak, osf->tabUvezenoManjak, osf->tabUvezenoMesto, osf->tabUvezenoNeRaz})
            settle(t);
    QWidget::closeEvent(e);
}
