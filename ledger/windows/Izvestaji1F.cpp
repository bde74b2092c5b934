// The report window's frame: pages by caption, search texts parked while inactive, the
// shared datasets' filters put back on closing.
#include "ledger/windows/Izvestaji1F.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/PodaciF.h"

namespace ledger {

// Runs the one window that serves many reports, with the window caption deciding which special
// steps apply. Open creates or raises the window and selects a page, and search panels added to
// pages filter datasets shared with other windows. From its first show in an MDI area the window
// follows activation: leaving copies the search texts to hidden labels and clears the edits, which
// lifts the filters, and returning puts them back. The static PreviewPending suspends part of this
// exchange for one preview. Closing restores the datasets once, guarded by m_closed.
bool TIzvestaji1F::PreviewPending = false;

namespace {

// Captions and labels hold non-ASCII letters such as "ž", so literals are decoded as UTF-8.
QString u(const char* s) { return QString::fromUtf8(s); }

// The captions that keep a search text, with their search edit and keeping label, in the
// order the frame visits them.
struct Kept { const char* caption; const char* edit; const char* label; };
// A caption may own several rows, as the analytics card does with Edit53 and Edit54, and two
// captions may share one edit, as with Edit58. The names must equal those given to AddSearchPanel,
// or the row is silently skipped.
const Kept kKept[] = {
    {"Kartice glavne knjige", "Edit28", "Label106"},
    {"Kartice glavne knjige (sa analitikama)", "Edit53", "Label175"},
    {"Uplatni/isplatni nalog", "Edit38", "Label135"},
    {"Kartice glavne knjige (sa analitikama)", "Edit54", "Label179"},
    {"Robna kartica", "Edit13", "Label49"},
    {"Pregled nabavljene robe", "Edit58", "Label194"},
    {"Pregled prodate robe", "Edit58", "Label194"},
};

// Empties the filter text but leaves the filtered switch as it was. A null dataset is accepted
// because Shared may find none.
void removeFilter(db::Dataset* ds)
{
    if (!ds)
        return;
    ds->setFilter(QString());
}

void setFilter(db::Dataset* ds, const QString& f)
{
    if (!ds)
        return;
    ds->setFilter(f);
    ds->setFiltered(true);
}

} // namespace

// ------------------------------------------------------------------ search panel

SearchPanel::SearchPanel(QWidget* parent, db::Dataset* ds, const QString& editName, const QString& labelName,
                         const QStringList& fields)
    : QWidget(parent), m_ds(ds)
{
    auto* lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(new QLabel(u("Traži:"), this));
    Fields = new QComboBox(this);
    // The name is derived from the edit's, so "Edit28" gives "Edit28Polje".
    Fields->setObjectName(editName + QStringLiteral("Polje"));
    Fields->addItems(fields);
    Fields->setToolTip(u("Polje po kojem se pretrazuje baza podataka"));
    Edit = new QLineEdit(this);
    Edit->setObjectName(editName);
    Edit->setToolTip(u("U oznacenom polju trazi se ovde ukucani tekst"));
    Kept = new QLabel(this);
    Kept->setObjectName(labelName);
    // Hidden but still a child of the panel, so the frame can find it by name and use it as
    // storage.
    Kept->hide();
    lay->addWidget(Fields);
    lay->addWidget(Edit, 1);
    lay->addWidget(Kept);
    // Connected after the field list is filled, because adding the first items changes the current
    // index and would already replace the dataset's filter during construction.
    connect(Edit, &QLineEdit::textChanged, this, [this] { apply(); });
    connect(Fields, &QComboBox::currentIndexChanged, this, [this] { apply(); });
}

void SearchPanel::apply()
{
    if (!m_ds)
        return;
    const QString text = Edit->text();
    // The typed text is a bound value, never filter text.
    QString f = text.isEmpty() ? QString() : QStringLiteral("([%1] = :tekst*)").arg(Fields->currentText());
    // With field "Konto", text "12" and the fixed condition "[tip konta]='analiticki'", the result
    // is "([tip konta]='analiticki') and (([Konto] = :tekst*))". Passing both parts to one arg
    // call keeps a percent sign in the fixed condition from being taken as a placeholder.
    if (!m_fixed.isEmpty())
        f = f.isEmpty() ? m_fixed : QStringLiteral("(%1) and (%2)").arg(m_fixed, f);
    if (f.isEmpty()) {
        m_ds->setFilter(QString());
        return;
    }
    m_ds->setFilter(f, {{QStringLiteral("tekst"), text}});
    m_ds->setFiltered(true);
}

// ------------------------------------------------------------------ window

TIzvestaji1F::TIzvestaji1F(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Izvestaji1F"));
    // Closing destroys the window, so pointers returned by Open must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    setFont(f);
    auto* lay = new QVBoxLayout(this);
    Notebook1 = new ui::Notebook(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    for (int i = 1; i <= 56; ++i)
        if (i != 24)
            Notebook1->addPage(QString::number(i));
    lay->addWidget(Notebook1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    BitBtn6 = new QPushButton(u("Povratak"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn6->setToolTip(u("Izlaz iz ove forme"));
    bottom->addWidget(BitBtn6);
    lay->addLayout(bottom);
    connect(BitBtn6, &QPushButton::clicked, this, &TIzvestaji1F::BitBtn6Click);
    ui::setCancelButton(this, BitBtn6);
    setMinimumSize(432, 268);
    // The minimum width wins over the requested 424, so the window starts at 432 by 420, the same
    // size showEvent enforces.
    resize(424, 420);
}

TIzvestaji1F::~TIzvestaji1F() = default;

// Tries the name as given, then compares it without regard to case with the part after the last
// dot, so "Konta" matches a dataset registered as "Podaci.Konta". If several end alike, the first
// one registered in the list's order is returned.
db::Dataset* TIzvestaji1F::Shared(const QString& name)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return nullptr;
    if (db::Dataset* ds = p->DataSet(name))
        return ds;
    for (const auto& [qualified, ds] : p->RegisteredDatasets())
        if (qualified.section(QLatin1Char('.'), -1).compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

TIzvestaji1F* TIzvestaji1F::Open(TGlavnaF& main, const QString& caption, const QString& page, int helpContext)
{
    ui::BusyCursor busy;
    main.OpenChildForm<TIzvestaji1F>(caption);
    // The window is taken from the active child, and the cast gives null if that is not a report
    // window, so callers must test the result.
    auto* w = qobject_cast<TIzvestaji1F*>(main.ActiveChild());
    if (!w)
        return nullptr;
    w->SelectPage(page);
    shell::SetHelpContext(w, helpContext);
    return w;
}

bool TIzvestaji1F::SelectPage(const QString& caption) { return Notebook1->setActivePage(caption); }
QString TIzvestaji1F::ActivePage() const { return Notebook1->activePage(); }
QWidget* TIzvestaji1F::Page(const QString& caption) const { return Notebook1->page(caption); }

// The panel is identified by its edit name within the page. A second call with the same name
// returns the existing panel and ignores the new dataset, label and fields. Null means the page
// does not exist.
SearchPanel* TIzvestaji1F::AddSearchPanel(const QString& page, db::Dataset* ds, const QString& editName,
                                          const QString& labelName, const QStringList& fields)
{
    QWidget* p = Page(page);
    if (!p)
        return nullptr;
    if (auto* existing = p->findChild<SearchPanel*>(editName + QStringLiteral("Panel")))
        return existing;
    auto* panel = new SearchPanel(p, ds, editName, labelName, fields);
    panel->setObjectName(editName + QStringLiteral("Panel"));
    if (!p->layout())
        new QVBoxLayout(p);
    p->layout()->addWidget(panel);
    return panel;
}

void TIzvestaji1F::ShowPreview(const std::function<void()>& preview)
{
    // Remembered before the preview runs, since an activation during it may already reset the
    // flag.
    const bool around = PreviewPending;
    if (around)
        FormDeactivate();
    preview();
    // If the window was closed during the preview, its filters have been put back and activating
    // would set them again.
    if (around && !m_closed)
        FormActivate();
}

void TIzvestaji1F::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    // Later shows in the same area stop here, so the activation signal is not connected twice.
    if (!area || area == m_area)
        return;
    m_area = area;
    // The client area the pages are laid out for; the sub-window would take the size of
    // the pages as they were before their opener filled them.
    if (width() < 432 || height() < 420)
        sub->resize(sub->size() + QSize(std::max(432 - width(), 0), std::max(420 - height(), 0)));
    // Activation and deactivation among the child windows; a moment with no active child
    // (a modal window in front) changes nothing.
    connect(area, &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* w) {
        if (!w || m_closed)
            return;
        // m_active pairs each activation with one deactivation. Without it, a switch between two
        // other windows would deactivate this one again and overwrite the kept texts with the
        // cleared edits.
        if (w == sub && !m_active) {
            m_active = true;
            FormActivate();
        } else if (w != sub && m_active) {
            m_active = false;
            FormDeactivate();
        }
    });
    // The sub-window may have become active before the connection was made, and that signal would
    // be missed.
    if (area->activeSubWindow() == sub && !m_active) {
        m_active = true;
        FormActivate();
    }
}

void TIzvestaji1F::FormActivate()
{
    const QString c = windowTitle();
    // 1. the analytics card applies its search-field choice again
    if (c == u("Kartice glavne knjige (sa analitikama)") && OnAnalyticCardActivate)
        OnAnalyticCardActivate();
    // 2. payroll forms not by work units: the payroll query is read again
    if (!ByWorkUnits && (c == u("Rekapitulacija zarada") || c == u("Platni spisak") || c == u("Obrazac OD")
                         || c == u("Obrazac OPJ") || c == u("Obrazac OD-1"))) {
        if (db::Dataset* od = Shared(QStringLiteral("OD"))) {
            od->close();
            od->open();
        }
    }
    // 3. ledger cards: posting accounts only
    if (c == u("Kartice glavne knjige")) {
        // After a preview the account filter was never removed, so it is only the flag that is
        // reset. Step 4 then finds it false and still restores Edit28 from its label.
        if (PreviewPending)
            PreviewPending = false;
        else
            setFilter(Shared(QStringLiteral("Konta")), u("[tip konta]='analiticki'"));
    }
    // 4. the kept search texts back into their edits
    for (const Kept& k : kKept) {
        if (c != u(k.caption))
            continue;
        // On the analytics card the Edit53 row uses up the flag and is skipped, while the Edit54
        // row that follows is restored from its label as usual.
        if (PreviewPending) {
            PreviewPending = false;
            continue;
        }
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(k.edit));
        auto* label = findChild<QLabel*>(QString::fromLatin1(k.label));
        if (edit && label) {
            edit->setText(label->text());
            // setText signals nothing when the text is unchanged, for example when both are empty,
            // so the filter is applied explicitly to bring back a fixed condition too.
            if (auto* panel = qobject_cast<SearchPanel*>(edit->parentWidget()))
                panel->apply();
        }
    }
}

void TIzvestaji1F::FormDeactivate()
{
    const QString c = windowTitle();
    if (db::Dataset* mem = Shared(QStringLiteral("KarAnaMem")))
        mem->setTag(0);
    // While a preview is pending the account filter stays on, which is why FormActivate does not
    // set it again in that case.
    if (c == u("Kartice glavne knjige") && !PreviewPending)
        removeFilter(Shared(QStringLiteral("Konta")));
    // Every text is kept before any edit is cleared: clearing one search may
    // clear another (the account search of the analytics card clears its
    // analytics search).
    QList<QLineEdit*> parked;
    for (const Kept& k : kKept) {
        if (c != u(k.caption))
            continue;
        auto* edit = findChild<QLineEdit*>(QString::fromLatin1(k.edit));
        auto* label = findChild<QLabel*>(QString::fromLatin1(k.label));
        if (!edit || !label)
            continue;
        label->setText(edit->text());
        parked << edit;
    }
    // With a preview pending the texts are copied to the labels but also remain in the edits, so
    // the search filters hold during the preview.
    if (!PreviewPending)
        for (QLineEdit* edit : parked)
            edit->clear();                // removes the search filter from the shared dataset
}

void TIzvestaji1F::restoreOnClose()
{
    const QString c = windowTitle();
    // Runs first, so the filters set below are not removed again by the general clean-up.
    FormDeactivate();
    if (c == u("Obrazac OZ (sumiran)")) {
        // The year is read as a number, so 2024 gives "([Godina]=2024)", and a value that cannot
        // be converted gives 0.
        const QVariant year = PodaciF() ? PodaciF()->Option(QStringLiteral("Tren akt god")) : QVariant();
        if (db::Dataset* ds = Shared(QStringLiteral("ObracStal")))
            setFilter(ds, QStringLiteral("([Godina]=%1)").arg(year.toInt()));
    }
    if (c == u("Popisna lista osnovnih sredstava"))
        removeFilter(Shared(QStringLiteral("OsnovnaSredstva")));
    if (ByWorkUnits)
        removeFilter(Shared(QStringLiteral("RadJed")));
    if (ReportVariant == u("Obrazac OZ RJ"))
        setFilter(Shared(QStringLiteral("ZaposleniStal")), u("[Status]='stalno zaposlen'"));
    if (ReportVariant == u("Specifikacija isplate NETO zarada RJ")) {
        // The cast gives null both for a missing dataset and for one that is not a query, and then
        // nothing is changed.
        if (auto* q = qobject_cast<db::Query*>(Shared(QStringLiteral("novrekap2p")))) {
            q->close();
            QStringList sql = q->sql();
            // Only the first line of the statement is replaced and later lines stay, so an empty
            // statement needs one line before sql[0] can be assigned.
            if (sql.isEmpty())
                sql << QString();
            sql[0] = u("select z.\"Sifra banke\", z.\"Nacin isplate\" from Zaposleni z where z.\"Status\"='stalno zaposlen'");
            q->setSql(sql);
            q->open();
        }
    }
    for (const char* e : {"Edit53", "Edit54", "Edit61", "Edit62"})
        if (auto* edit = findChild<QLineEdit*>(QString::fromLatin1(e)))
            edit->clear();
    // After the search texts, whose clearing puts back the projects' filter by kind: both
    // captions of the analytic page filter the projects by the chosen kind.
    if (c == u("Analiticki izvestaj") || c == u("Popis otvorenih stavki"))
        removeFilter(Shared(QStringLiteral("Proj")));
}

void TIzvestaji1F::closeEvent(QCloseEvent* e)
{
    if (!m_closed) {
        // Set before the restoring starts, so activation signals are ignored from here on and a
        // repeated close does not restore twice.
        m_closed = true;
        restoreOnClose();
    }
    QWidget::closeEvent(e);
}

void TIzvestaji1F::BitBtn6Click()
{
    // Page 56's print button comes back; the fixed-asset register loses its filter.
    if (QWidget* p = Page(QStringLiteral("56")))
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->text() == u("Ispis"))
                b->setEnabled(true);
    if (db::Dataset* os = Shared(QStringLiteral("OsnovnaSredstva"))) {
        os->setFilter(QString());
        os->setFiltered(false);
    }
    // Inside the MDI area the surrounding sub-window has to be closed, otherwise its empty frame
    // could stay behind. The window closes itself only when it stands alone.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

} // namespace ledger
