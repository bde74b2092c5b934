/*
 * Builds two pages of the report window, one listing the analytics of a kind and one printing an
 * account's card by analytic, and prints from them. The controls are not kept in members: each
 * gets an object name when its page is built, and the handlers find it again by that name. The
 * account and analytic lists belong to the shared TKarticeDM, so the searches here act on shared
 * filters and on the tag of KarAnaMem. An opener opens the window, builds the page if it is not
 * there yet and then, for the cards, reads the accounts and resets searches and dates. The prints
 * take the current rows of the grids as the user's choice.
 */
#include "ledger/windows/AnalyticCardPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include "codelists/IzvSifF.h"
#include "ledger/Analytics.h"
#include "ledger/CardDatasets.h"
#include "ledger/IzvFinF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "ledger/ReportContext.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/windows/Preview.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// Captions hold letters such as š as UTF-8 bytes, so they are decoded as UTF-8. The plain ASCII
// object and field names go through fromLatin1 or QStringLiteral instead.
QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kCards = "Kartice glavne knjige (sa analitikama)";
const char* const kList = "Ispis popisa analitika";

// Gives null while no such control exists, which the two build functions use as their test for a
// page not built yet.
template <class T> T* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

// A column the dataset lacks gives an empty text, so a caller cannot tell it from an empty value.
QString str(const db::Dataset& ds, const char* name)
{
    db::Field* f = ds.findField(QString::fromLatin1(name));
    return f ? QString(f->asString()) : QString();
}

// ------------------------------------------------------------------ page 43

void buildListPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("43"));
    // Label169 marks the page as built. Without this return a second opening would add the
    // controls again, and a second click handler with them.
    if (!p || child<QLabel>(w, "Label169"))
        return;
    auto* grid = new QGridLayout(p);
    auto* l = new QLabel(u("Izveštaj: Popis analitika"), p);
    l->setObjectName(QStringLiteral("Label169"));
    grid->addWidget(l, 0, 0, 1, 2);
    grid->addWidget(new QLabel(u("za vrstu analitike:"), p), 1, 0, 1, 2);
    // The grid is bound to the shared dataset itself, so the row the user selects here is the one
    // PrintAnalyticsList later reads through the same Shared call.
    auto* kinds = new db::DataSource(TIzvestaji1F::Shared(QStringLiteral("VrAnal")), p);
    kinds->setObjectName(QStringLiteral("DataSource2"));
    auto* g = new ui::DBGrid(p);
    g->setObjectName(QStringLiteral("DBGrid34"));
    g->setDataSource(kinds);
    g->setColumns({{QStringLiteral("KomNaz"), u("Vrsta analitike"), 330}});
    grid->addWidget(g, 2, 0, 1, 2);
    grid->addWidget(new QLabel(u("Naslov:"), p), 3, 0);
    auto* e = new QLineEdit(u("Popis analitika"), p);
    e->setObjectName(QStringLiteral("Edit51"));
    grid->addWidget(e, 3, 1);
    auto* b = new QPushButton(u("Ispis"), p);
    b->setObjectName(QStringLiteral("BitBtn46"));
    b->setToolTip(u("Ispis izvestaja"));
    grid->addWidget(b, 4, 1, Qt::AlignRight);
    grid->setRowStretch(2, 1);
    QObject::connect(b, &QPushButton::clicked, &w, [&w] { PrintAnalyticsList(w); });
}

// ------------------------------------------------------------------ page 44

// The page's controls, found by their names.
struct CardPage {
    QComboBox* ComboBox12 = nullptr;
    QLineEdit* Edit53 = nullptr;
    QComboBox* ComboBox14 = nullptr;
    QLineEdit* Edit54 = nullptr;
    db::DataSource* KarGlKnjiSaAnaS = nullptr;
    ui::DatePicker* DateTimePicker38 = nullptr;
    ui::DatePicker* DateTimePicker37 = nullptr;
    QCheckBox* CheckBox9 = nullptr;
    QLineEdit* Edit52 = nullptr;
    // Covers the five controls the searches work with. The dates, the check box and the title are
    // not tested; buildCardPage makes them in the same run as the others.
    explicit operator bool() const { return ComboBox12 && Edit53 && ComboBox14 && Edit54 && KarGlKnjiSaAnaS; }
};

CardPage cardPage(TIzvestaji1F& w)
{
    CardPage c;
    c.ComboBox12 = child<QComboBox>(w, "ComboBox12");
    c.Edit53 = child<QLineEdit>(w, "Edit53");
    c.ComboBox14 = child<QComboBox>(w, "ComboBox14");
    c.Edit54 = child<QLineEdit>(w, "Edit54");
    c.KarGlKnjiSaAnaS = child<db::DataSource>(w, "KarGlKnjiSaAnaS");
    c.DateTimePicker38 = child<ui::DatePicker>(w, "DateTimePicker38");
    c.DateTimePicker37 = child<ui::DatePicker>(w, "DateTimePicker37");
    c.CheckBox9 = child<QCheckBox>(w, "CheckBox9");
    c.Edit52 = child<QLineEdit>(w, "Edit52");
    return c;
}

void removeFilter(db::Dataset* ds)
{
    if (ds)
        ds->setFilter(QString());
}

// The analytics search: by the beginning of the code in KarAna (letter case as
// typed), by the beginning of the name in KarAnaMem (any case); the text is a
// bound value.
void Edit54Change(TIzvestaji1F& w)
{
    TKarticeDM* dm = KarticeDM();
    const CardPage c = cardPage(w);
    if (!dm || !c)
        return;
    const QString text = c.Edit54->text();
    // Both lists are freed, not just the one shown, so no filter stays behind in the list of the
    // other search mode.
    if (text.isEmpty()) {
        removeFilter(dm->KarAnaMem);
        removeFilter(dm->KarAna);
        return;
    }
    db::Dataset* ds = c.ComboBox14->currentIndex() == 1 ? static_cast<db::Dataset*>(dm->KarAnaMem)
                                                         : static_cast<db::Dataset*>(dm->KarAna);
    const QString field = c.ComboBox14->currentIndex() == 1 ? QStringLiteral("Naziv") : QStringLiteral("SifProj");
    // The column is one of two constants and may go into the filter text; what the user types
    // travels as the value of :tekst. Typing 12 in code mode gives [SifProj] = :tekst* with tekst
    // = 12, which keeps the codes 12, 120 and 12A.
    ds->setFilter(QStringLiteral("[%1] = :tekst*").arg(field), {{QStringLiteral("tekst"), text}});
    ds->setFiltered(true);
}

// The search mode of the analytics list: the search text goes, the mode is
// the tag of KarAnaMem, and the grid shows KarAnaMem (filled from the current
// account) by name or KarAna by code.
void ComboBox14Change(TIzvestaji1F& w)
{
    TKarticeDM* dm = KarticeDM();
    const CardPage c = cardPage(w);
    if (!dm || !c)
        return;
    // Clearing a filled box runs Edit54Change at once, which finds the text empty and lifts the
    // filters of both lists. The new mode therefore starts from a full list.
    c.Edit54->clear();
    const int mode = c.ComboBox14->currentIndex() == 1 ? 1 : 0;
    dm->KarAnaMem->setTag(mode);
    // The grid has no dataset while the lists are prepared. Both branches below attach one again,
    // so a new branch must do so too.
    c.KarGlKnjiSaAnaS->setDataset(nullptr);
    if (mode == 1) {
        // A change of mode does not move the account cursor, so the after-scroll handler is called
        // by hand for the account already selected. A closed account list has no such account and
        // is passed over.
        if (dm->IzvKarGlKnji->active())
            dm->IzvKarGlKnjiAfterScroll();
        c.KarGlKnjiSaAnaS->setDataset(dm->KarAnaMem);
    } else {
        c.KarGlKnjiSaAnaS->setDataset(dm->KarAna);
    }
    // The column changes together with the dataset, because the text shown is called KomNaz in
    // KarAnaMem and opis1 in KarAna.
    if (auto* g = child<ui::DBGrid>(w, "DBGrid36"))
        g->setColumns({{mode == 1 ? QStringLiteral("KomNaz") : QStringLiteral("opis1"), {}, 380}});
}

void buildCardPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("44"));
    TKarticeDM* dm = KarticeDM();
    // Edit52 marks the page as built. When TKarticeDM is not there nothing is built, and a later
    // opening tries again.
    if (!p || !dm || child<QLineEdit>(w, "Edit52"))
        return;
    auto* lay = new QVBoxLayout(p);
    lay->addWidget(new QLabel(u("Izveštaj: Kartice glavne knjige (sa analitikama)"), p));
    auto* title = new QHBoxLayout;
    title->addWidget(new QLabel(u("Naslov:"), p));
    auto* e52 = new QLineEdit(u("Kartica glavna knjige"), p);
    e52->setObjectName(QStringLiteral("Edit52"));
    title->addWidget(e52, 1);
    lay->addLayout(title);

    // The account list with its search; typing first clears the analytics search.
    SearchPanel* accounts = w.AddSearchPanel(QStringLiteral("44"), dm->IzvKarGlKnji, QStringLiteral("Edit53"),
                                             QStringLiteral("Label175"), {u("Konto"), u("Naziv")});
    accounts->Fields->setObjectName(QStringLiteral("ComboBox12"));
    // Cuts the connections whose receiver is the panel itself. The handlers connected further
    // down, with the window as receiver, take their place; with both in force one keystroke would
    // be handled twice.
    QObject::disconnect(accounts->Edit, nullptr, accounts, nullptr);
    QObject::disconnect(accounts->Fields, nullptr, accounts, nullptr);
    auto* g35 = new ui::DBGrid(p);
    g35->setObjectName(QStringLiteral("DBGrid35"));
    g35->setDataSource(dm->IzvKarGlKnjiS);
    g35->setColumns({{QStringLiteral("KomNaz1"), u("Konto"), 380}});
    g35->horizontalHeader()->hide();
    lay->addWidget(g35, 1);

    lay->addWidget(new QLabel(u("Analitike:"), p));
    // This panel gets no dataset, since the list searched alternates between KarAna and KarAnaMem.
    // Edit54Change picks it by the mode.
    SearchPanel* analytics = w.AddSearchPanel(QStringLiteral("44"), nullptr, QStringLiteral("Edit54"),
                                              QStringLiteral("Label179"), {u("Sifra"), u("Naziv")});
    analytics->Fields->setObjectName(QStringLiteral("ComboBox14"));
    QObject::disconnect(analytics->Edit, nullptr, analytics, nullptr);
    QObject::disconnect(analytics->Fields, nullptr, analytics, nullptr);
    auto* source = new db::DataSource(dm->KarAna, p);
    source->setObjectName(QStringLiteral("KarGlKnjiSaAnaS"));
    auto* g36 = new ui::DBGrid(p);
    g36->setObjectName(QStringLiteral("DBGrid36"));
    g36->setDataSource(source);
    g36->setColumns({{QStringLiteral("opis1"), {}, 380}});
    lay->addWidget(g36, 1);

    auto* dates = new QGridLayout;
    dates->addWidget(new QLabel(u("...od:"), p), 0, 0);
    auto* from = new ui::DatePicker(p);
    from->setObjectName(QStringLiteral("DateTimePicker38"));
    dates->addWidget(from, 0, 1);
    dates->addWidget(new QLabel(u("...do (neukljucujuci i ovaj dan):"), p), 1, 0);
    auto* to = new ui::DatePicker(p);
    to->setObjectName(QStringLiteral("DateTimePicker37"));
    dates->addWidget(to, 1, 1);
    ui::linkDateRange(from, to);
    auto* zbirno = new QCheckBox(u("Zbirno"), p);
    zbirno->setObjectName(QStringLiteral("CheckBox9"));
    dates->addWidget(zbirno, 0, 2);
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn47"));
    print->setToolTip(u("Ispis izvestaja"));
    dates->addWidget(print, 1, 2, Qt::AlignRight);
    dates->setColumnStretch(2, 1);
    lay->addLayout(dates);

    // Clearing a filled box already applies the search through textChanged. The explicit apply()
    // serves the box that was empty, for which no signal comes although the field has changed.
    QObject::connect(accounts->Fields, &QComboBox::currentIndexChanged, &w, [&w, accounts] {
        accounts->Edit->clear();
        accounts->apply();
    });
    // The analytics search is emptied before the account filter is applied, so its filters are
    // gone by the time another account can become current.
    QObject::connect(accounts->Edit, &QLineEdit::textChanged, &w, [&w, accounts] {
        if (auto* e = child<QLineEdit>(w, "Edit54"))
            e->clear();
        accounts->apply();
    });
    QObject::connect(analytics->Fields, &QComboBox::currentIndexChanged, &w, [&w] { ComboBox14Change(w); });
    QObject::connect(analytics->Edit, &QLineEdit::textChanged, &w, [&w] { Edit54Change(w); });
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { PrintAnalyticCard(w); });
    // On every activation the page applies its search mode again.
    w.OnAnalyticCardActivate = [&w] { ComboBox14Change(w); };
}

} // namespace

// ------------------------------------------------------------------ openers

TIzvestaji1F* OpenAnalyticsList(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kList), QStringLiteral("43"));
    if (w)
        buildListPage(*w);
    return w;
}

TIzvestaji1F* OpenAnalyticCards(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCards), QStringLiteral("44"), 43);
    TKarticeDM* dm = KarticeDM();
    // Without TKarticeDM the window is still returned, but its card page stays as it was.
    if (!w || !dm)
        return w;
    buildCardPage(*w);
    const CardPage c = cardPage(*w);
    if (!c)
        return w;
    ui::BusyCursor busy;
    // The accounts are read again: lines posted since then count.
    dm->IzvKarGlKnji->close();
    // When the year's database is not connected the account list stays closed. ComboBox14Change
    // and PrintAnalyticCard both test active() and then leave it alone.
    if (dm->podaci.Godina && dm->podaci.Godina->isConnected())
        dm->podaci.OpenWhileShown(*dm->IzvKarGlKnji, w);
    c.ComboBox12->setCurrentIndex(0);
    c.ComboBox14->setCurrentIndex(0);
    // Called directly because setCurrentIndex sends no signal when the index is 0 already, as on a
    // newly built page. The lists must be bound in either case.
    ComboBox14Change(*w);
    // A missing or unreadable option gives 0, and the calendar year is taken. With the option at
    // 2023 and today 15 March 2024 the period is 1 January 2023 to 16 March 2024; the end is
    // excluded, so today still counts.
    int year = dm->podaci.Option(QStringLiteral("Tren akt god")).toInt();
    if (year <= 0)
        year = QDate::currentDate().year();
    c.DateTimePicker38->setValue(QDate(year, 1, 1));
    c.DateTimePicker37->setValue(QDate::currentDate().addDays(1));
    // The window grows to show both lists.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->resize(sub->size().expandedTo(QSize(470, 600)));
    ui::growChildWindow(w);
    return w;
}

// ------------------------------------------------------------------ prints

void PrintAnalyticsList(TIzvestaji1F& w)
{
    db::Dataset* kinds = TIzvestaji1F::Shared(QStringLiteral("VrAnal"));
    // The current row of the kinds is the input of this print, so a closed or empty list leaves
    // nothing to print.
    if (!kinds || !kinds->active() || kinds->isEmpty())
        return;
    ui::BusyCursor busy;
    const QString title = child<QLineEdit>(w, "Edit51") ? child<QLineEdit>(w, "Edit51")->text() : QString();
    // The analytics of the kind are listed from its own source; the shared
    // lists keep their filters.
    db::MemTable list;
    list.addField(QStringLiteral("Sifra"), db::FieldType::Alpha, 25);
    list.addField(QStringLiteral("KomNaz"), db::FieldType::Alpha, 250);
    list.open();
    for (const AnalyticItem& a :
         AnalyticsOfKind(str(*kinds, "Sifra"), str(*kinds, "Tabela"), str(*kinds, "Konstante"))) {
        list.append();
        list[QStringLiteral("Sifra")] = a.sifra;
        // The print shows code and name in one column: code 12 with name Beograd becomes "12
        // Beograd".
        list[QStringLiteral("KomNaz")] = a.sifra + QLatin1Char(' ') + a.naziv;
        list.post();
    }
    // After the loop the cursor stands on the last row added; it goes back to the start before the
    // list is printed.
    list.first();
    const QString kind = str(*kinds, "Sifra") + QLatin1Char(' ') + str(*kinds, "Naziv");
    // The lambda refers to list, title and kind in this call's frame, so it must not be kept and
    // run after the function has returned.
    w.ShowPreview([&] { codelists::PrintList(list, title, u("Analitika:"), kind); });
}

void PrintAnalyticCard(TIzvestaji1F& w)
{
    TKarticeDM* dm = KarticeDM();
    const CardPage c = cardPage(w);
    if (!dm || !c || !dm->IzvKarGlKnji->active() || dm->IzvKarGlKnji->isEmpty())
        return;
    // The chosen analytic is the current row of the list the page shows.
    const bool byName = c.ComboBox14->currentIndex() == 1;
    db::Dataset& list = byName ? static_cast<db::Dataset&>(*dm->KarAnaMem) : static_cast<db::Dataset&>(*dm->KarAna);
    if (!list.active() || list.isEmpty())
        return;
    // The two lists name the same things differently: the code is Sifra in KarAnaMem and SifProj
    // in KarAna. The texts are copied here, before the filters are lifted at the end, which can
    // change the current row.
    const QString code = str(list, byName ? "Sifra" : "SifProj");
    const QString kind = str(list, byName ? "VrAnal" : "SifVrstaAnalitike");
    const QString komNaz = str(list, byName ? "KomNaz" : "komNaz");
    const QString konto = str(*dm->IzvKarGlKnji, "Konto");
    const QString account = str(*dm->IzvKarGlKnji, "KomNaz1");

    ui::BusyCursor busy;
    CardOptions o;
    o.title = c.Edit52 ? c.Edit52->text() : QString();
    o.from = c.DateTimePicker38->date();
    // This is the first day left out. The queries take the last day included instead, so 16 March
    // here reaches them as 15 March, while the options keep 16 March.
    o.to = c.DateTimePicker37->date();
    // The end day is not included.
    const QDate last = o.to.addDays(-1);
    db::Database& godina = *dm->podaci.Godina;
    LedgerReport lr;
    // Checked, the report sums the whole account with one entry per analytic, and the analytic
    // selected in the grid plays no part. Unchecked, it is a single card for that analytic.
    if (c.CheckBox9 && c.CheckBox9->isChecked()) {
        lr = KarGlKnjigeSumReport(account, KarGlKnjiSum(godina, konto, o.from, last, [dm](AnalyticSum& a) {
                                      const AnalyticKind k = dm->kindOf(a.vrsta);
                                      a.nazivVrste = k.naziv;
                                      a.nazivAnalitike = LookupAnalyticName(k.tabela, k.konstante, true, a.sifProj);
                                      // An analytic whose name is not found is shown by its code,
                                      // so its sums do not stand without a label.
                                      if (a.nazivAnalitike.isEmpty())
                                          a.nazivAnalitike = a.sifProj;
                                  }),
                                  ProgramFirmBlock(), o);
    } else {
        o.analytic = u("(za analitiku: ") + komNaz + u(")");
        const Card card{konto, account, KarGlKnjiAnalytic(godina, konto, code, kind, o.from, last, ActiveCardNames())};
        lr = KarGlKnjigeReport({card}, ProgramFirmBlock(), o);
    }
    TIzvestaji1F::PreviewPending = true;
    w.ShowPreview([&] { report::preview(*lr.report, lr.report->title); });
    // Lifted directly as well as through the clear() below, because an empty search box sends no
    // signal and would leave the filters to chance.
    removeFilter(dm->KarAna);
    removeFilter(dm->KarAnaMem);
    if (QLineEdit* e = cardPage(w).Edit54)
        e->clear();
}

void InstallAnalyticCardCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Popisanalitika1"), [&main] { OpenAnalyticsList(main); });
    main.SetCommand(QStringLiteral("Karticeglavneknjige1"), [&main] { OpenAnalyticCards(main); });
}

} // namespace ledger
