/*
 * Builds page 28 of the shared report window, where accounts are marked in a list and a ledger
 * report is previewed for a range of dates. OpenAccountReport opens the window, gets the page from
 * Page28, brings the chart list up to date and sets the starting dates. The print button then
 * gathers the marked accounts, computes the report and hands it to the window's preview. The list
 * is a shared dataset, so the page listens to its movements and uses m_searching to tell its own
 * search from other moves.
 */
#include "ledger/windows/AccountReportPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "ledger/BalanceQueries.h"
#include "ledger/IzvFinF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/core/Locale.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/windows/Preview.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// The visible texts hold letters outside Latin-1, such as "š" and "č", so they are decoded as
// UTF-8; the object names are plain ASCII.
QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kCaption = "Genericki izvestaj glavne knjige";

// May give null, so each user tests the result before touching the dataset.
db::Dataset* upKon1() { return TIzvestaji1F::Shared(QStringLiteral("UpKon1")); }

QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(u(text), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

AccountReportPage::AccountReportPage(TIzvestaji1F& window, QWidget* page) : QWidget(page), m_w(window)
{
    setObjectName(QStringLiteral("Page28"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(3);
    Label112 = makeLabel(this, "Label112", "Izveštaj: Generieki izveštaj glavna knjige");
    QFont bold = Label112->font();
    bold.setBold(true);
    Label112->setFont(bold);
    lay->addWidget(Label112);
    // Each call adds its row to the page at once, so the order of the blocks below is the order on
    // screen.
    auto row = [lay] {
        auto* h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        lay->addLayout(h);
        return h;
    };
    {
        QHBoxLayout* h = row();
        h->addWidget(makeLabel(this, nullptr, "Naslov:"));
        Edit31 = new QLineEdit(u("Generiekni izveštaj glavna knjige"), this);
        Edit31->setObjectName(QStringLiteral("Edit31"));
        h->addWidget(Edit31, 1);
    }
    {
        QHBoxLayout* h = row();
        h->addWidget(makeLabel(this, "Label118", "...od (ukljucujuci i ovaj dan):"));
        DateTimePicker33 = new ui::DatePicker(this);
        DateTimePicker33->setObjectName(QStringLiteral("DateTimePicker33"));
        h->addWidget(DateTimePicker33);
        h->addStretch();
    }
    {
        QHBoxLayout* h = row();
        h->addWidget(makeLabel(this, "Label119", "...do (neukljucujuci i ovaj dan):"));
        DateTimePicker34 = new ui::DatePicker(this);
        DateTimePicker34->setObjectName(QStringLiteral("DateTimePicker34"));
        h->addWidget(DateTimePicker34);
        h->addStretch();
    }
    ui::linkDateRange(DateTimePicker33, DateTimePicker34);

    // The search moves in the list without filtering it.
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel4"));
    {
        auto* h = new QHBoxLayout(panel);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(makeLabel(panel, nullptr, "Traži:"));
        ComboBox10 = new QComboBox(panel);
        ComboBox10->setObjectName(QStringLiteral("ComboBox10"));
        ComboBox10->addItem(QStringLiteral("Konto"));
        Edit33 = new QLineEdit(panel);
        Edit33->setObjectName(QStringLiteral("Edit33"));
        h->addWidget(ComboBox10);
        h->addWidget(Edit33, 1);
    }
    lay->addWidget(panel);

    DBGrid18 = new ui::DBGrid(this);
    DBGrid18->setObjectName(QStringLiteral("DBGrid18"));
    DBGrid18->setReadOnly(true);
    DBGrid18->setMultiSelect(true);
    if (db::Dataset* ds = upKon1()) {
        DBGrid18->setDataSource(new db::DataSource(ds, DBGrid18));
        DBGrid18->setColumns({{QStringLiteral("KomNaz"), QStringLiteral("Konto"), 380}});
        // Any other movement of the list clears the search text.
        connect(ds, &db::Dataset::scrolled, Edit33, [this] {
            // The flag is up only while Edit33Change runs locate; without this test the search's
            // own move would erase the text being typed. Edit33 is the connection's context
            // object, so the link ends with the edit even if the shared dataset lives on.
            if (!m_searching)
                Edit33->clear();
        });
    }
    lay->addWidget(DBGrid18, 1);
    connect(Edit33, &QLineEdit::textChanged, this, &AccountReportPage::Edit33Change);

    lay->addWidget(makeLabel(this, "Label117",
                             "Napomena: Ispis ovog izveštaja može da potraje 2-3 min u zavisnosti od jačine "
                             "konfiguracije i količine unetih podataka."));
    {
        QHBoxLayout* h = row();
        h->addStretch();
        BitBtn29 = new QPushButton(u("Ispis"), this);
        BitBtn29->setObjectName(QStringLiteral("BitBtn29"));
        h->addWidget(BitBtn29);
    }
    connect(BitBtn29, &QPushButton::clicked, this, &AccountReportPage::BitBtn29Click);
}

// Moves to the first account that begins with the typed text, ignoring case: "32" stops at the
// first code starting with 32. Clearing the edit from the scroll handler fires this slot again,
// and the test for empty text ends it there. ComboBox10 is not consulted, as it offers a single
// choice.
void AccountReportPage::Edit33Change()
{
    db::Dataset* ds = upKon1();
    const QString text = Edit33->text();
    if (!ds || !ds->active() || text.isEmpty())
        return;
    m_searching = true;
    ds->locate(QStringLiteral("Konto"), text, db::LocateOptions(db::LocateOption::CaseInsensitive) |
                                                    db::LocateOption::PartialKey);
    m_searching = false;
}

// Returns the codes of the selected rows and skips empty ones. A closed list or a missing "Konto"
// field also gives an empty result, which the print button treats as nothing marked.
QStringList AccountReportPage::MarkedAccounts() const
{
    QStringList codes;
    db::Dataset* ds = upKon1();
    if (!ds || !ds->active())
        return codes;
    const int konto = int(ds->fields().indexOf(ds->findField(QStringLiteral("Konto"))));
    if (konto < 0)
        return codes;
    for (int row : DBGrid18->selectedRows()) {
        const QString code = ds->rowValue(row, konto).toString();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

void AccountReportPage::BitBtn29Click()
{
    TPodaciF* p = PodaciF();
    if (!p || !p->Godina->isConnected())
        return;
    const QStringList marked = MarkedAccounts();
    if (marked.isEmpty()) {
        shell::ShowNumberedMessage(2058, QStringLiteral("Greska"), 0);
        return;
    }
    // Declared outside the block below because the preview still needs them after the busy cursor
    // has gone.
    LedgerReport lr;
    TrialBalanceOptions o;
    {
        ui::BusyCursor busy;
        // The labels call the first date inclusive and the second exclusive; both go to
        // AccountReport unchanged.
        const QDate from = DateTimePicker33->date();
        const QDate to = DateTimePicker34->date();
        o.title = Edit31->text();
        o.period = QStringLiteral("od: ") + core::formatDate(from) + QStringLiteral(" do: ") + core::formatDate(to);
        o.periodIsRange = true;
        o.balanceCaption = false;     // one signed balance column without its heading
        o.summary = false;
        lr = BrutBilDrelkSumReport(AccountReport(*p->Godina, marked, from, to), ProgramFirmBlock(), o);
    }
    // The lambda refers to the local lr and o, so it must have run before this method returns.
    m_w.ShowPreview([&] { report::preview(*lr.report, o.title); });
}

AccountReportPage* Page28(TIzvestaji1F& w)
{
    QWidget* page = w.Page(QStringLiteral("28"));
    if (!page)
        return nullptr;
    // Found by the object name that the constructor sets, so opening the report again reuses the
    // page and keeps the title typed earlier.
    if (auto* existing = page->findChild<AccountReportPage*>(QStringLiteral("Page28")))
        return existing;
    auto* a = new AccountReportPage(w, page);
    // A Qt widget takes only one layout, so one is created just when the page has none.
    if (!page->layout()) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(a);
    return a;
}

TIzvestaji1F* OpenAccountReport(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCaption), QStringLiteral("28"), 1009);
    if (!w)
        return nullptr;
    AccountReportPage* pg = Page28(*w);
    if (!pg)
        return w;
    ui::BusyCursor busy;
    // The chart as it is now, also after accounts were added since the list opened;
    // the activation leaves it closed.
    if (db::Dataset* ds = upKon1(); ds && PodaciF() && PodaciF()->Godina->isConnected()) {
        // Asked before OpenWhileShown, which may open the dataset. Only a list that was already
        // open can hold old rows and needs the refresh.
        const bool wasOpen = ds->active();
        PodaciF()->OpenWhileShown(*ds, w);
        if (wasOpen)
            ds->refresh();
    }
    const int year = PodaciF() ? PodaciF()->Option(QStringLiteral("Tren akt god")).toInt() : 0;
    // Starts at 1 January of the active year, or of the calendar year when the option is absent or
    // not a positive number.
    pg->DateTimePicker33->setValue(QDate(year > 0 ? year : QDate::currentDate().year(), 1, 1));
    // The end date is exclusive, so tomorrow is needed for today's entries to count: on 5 March
    // the range ends at 6 March.
    pg->DateTimePicker34->setValue(QDate::currentDate().addDays(1));
    pg->ComboBox10->setCurrentIndex(0);
    return w;
}

void InstallAccountReportCommands(TGlavnaF& main)
{
    // The command keeps a reference to main, so it must not run after that window is destroyed.
    main.SetCommand(QStringLiteral("Uporedjicanjekonta1"), [&main] { OpenAccountReport(main); });
}

} // namespace ledger
