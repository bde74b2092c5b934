/*
 * Builds the controls of page 10 of the report window and runs the reports chosen there: trial
 * balances, ledger cards over account ranges, a yearly authors' list and the Obrazac 5 workbook. A
 * menu command calls OpenBalancePage with a caption, which opens the window, gets the page through
 * Page10 and shows the controls that caption needs. The print button later reads the window title
 * and picks the report by comparing it with the same captions, so caption and title have to stay
 * equal. The print methods read the controls, query the year's database through PodaciF and hand a
 * report to the window's preview, while Obrazac 5 is exported to a folder instead.
 */
#include "ledger/windows/BalancePage.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>
#include "ledger/AuthorYearPayments.h"
#include "ledger/BalanceQueries.h"
#include "ledger/IzvFinF.h"
#include "ledger/windows/Izvestaji1F.h"
#include "ledger/windows/LedgerCardsPage.h"
#include "ledger/Obrazac5.h"
#include "ledger/ReportContext.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/report/windows/Preview.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Widgets.h"
#include "platform/workbook/Output.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// Literals in this file hold letters such as š and č, so visible text goes through UTF-8 decoding;
// object names are plain ASCII and use fromLatin1.
QString u(const char* s) { return QString::fromUtf8(s); }

// These captions are keys as well as text: the menu commands pass them, OpenBalancePage sets up
// the page by them, and the two buttons compare them with the window title. A title that differs
// by one character makes BitBtn11Click do nothing.
const char* const kBrutoBilans = "Bruto bilans";
const char* const kSviNivoi = "Bruto bilans na svim nivoima";
const char* const kOpseg = "Kartice glavne knjige - opseg";
const char* const kSedmi = "Bruto bilans na 7 nivou";
const char* const kObrazac5 = "Obrazac 5";
const char* const kAutori = "Specifikacija (lica angazovana po ugovoru - cela godina)";

// The arrows of an up-down beside its edit: the edit shows the number.
class UpDown : public QSpinBox {
public:
    // The value is set before the signals are connected, so the constructor doesn't write to the
    // edit. The caller has to give the edit the same starting text, as with "6" and 6 for Edit32.
    UpDown(QWidget* parent, QLineEdit* edit, int min, int max, int value) : QSpinBox(parent)
    {
        setRange(min, max);
        setValue(value);
        setFixedWidth(22);
        lineEdit()->setReadOnly(true);
        // The edit is the context object, so the connection ends with it and the lambda can't
        // reach a deleted edit.
        connect(this, &QSpinBox::valueChanged, edit, [edit](int v) { edit->setText(QString::number(v)); });
        // textEdited fires for typing only, not for setText, so the arrows writing to the edit
        // don't come back here. Code that sets the edit's text must therefore set the spin value
        // too, as level6 in OpenBalancePage does.
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& t) {
            bool ok = false;
            const int v = t.toInt(&ok);
            // With the range 1 to 11, typing 9 moves the arrows to 9, while 12 or an empty text
            // leaves them at their last value.
            if (ok && v >= minimum() && v <= maximum()) {
                // Without the blocker, valueChanged would rewrite the text being typed: "05" would
                // turn into "5" under the user's cursor.
                const QSignalBlocker block(this);
                setValue(v);
            }
        });
    }
protected:
    // An empty text keeps the spin box's own field blank, so the number appears once, in the edit
    // beside it.
    QString textFromValue(int) const override { return {}; }
};

QLabel* makeLabel(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(u(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A width of 0 means no fixed width, which lets the title edit stretch across its row.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& text = {}, int width = 0)
{
    auto* e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width)
        e->setFixedWidth(width);
    return e;
}

QHBoxLayout* row(QVBoxLayout* lay)
{
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    lay->addLayout(h);
    return h;
}

// A row of the controls, left-aligned.
void addRow(QVBoxLayout* lay, std::initializer_list<QWidget*> controls)
{
    QHBoxLayout* h = row(lay);
    for (QWidget* w : controls)
        h->addWidget(w);
    h->addStretch();
}

ui::DatePicker* makeDate(QWidget* parent, const char* name)
{
    auto* d = new ui::DatePicker(parent);
    d->setObjectName(QString::fromLatin1(name));
    return d;
}

UpDown* makeUpDown(QWidget* parent, const char* name, QLineEdit* edit, int value)
{
    auto* b = new UpDown(parent, edit, 1, 11, value);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Dereferences without a check, so the reports may run only once PodaciF exists. activeYear tests
// the pointer itself and can be called earlier.
TPodaciF& podaci() { return *PodaciF(); }

// A missing PodaciF, or an option that is empty or not a number, gives 0, and the calendar year is
// used instead. An option of 2023 gives 2023 whatever today's date is.
int activeYear()
{
    const int y = PodaciF() ? PodaciF()->Option(QStringLiteral("Tren akt god")).toInt() : 0;
    return y > 0 ? y : QDate::currentDate().year();
}

} // namespace

BalancePage::BalancePage(TIzvestaji1F& window, QWidget* page) : QWidget(page), m_w(window)
{
    setObjectName(QStringLiteral("Page10"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 4, 4, 4);
    lay->setSpacing(3);

    Label36 = makeLabel(this, "Label36", "Izveštaj: Bruto bilans");
    QFont bold = Label36->font();
    bold.setBold(true);
    Label36->setFont(bold);
    lay->addWidget(Label36);
    {
        QHBoxLayout* h = row(lay);
        h->addWidget(new QLabel(u("Naslov:"), this));
        Edit10 = makeEdit(this, "Edit10", u("Bruto bilans"));
        h->addWidget(Edit10, 1);
    }
    Label34 = makeLabel(this, "Label34", "...na dan (ukljucujuci i ovaj dan):");
    DateTimePicker10 = makeDate(this, "DateTimePicker10");
    addRow(lay, {Label34, DateTimePicker10});
    Label97 = makeLabel(this, "Label97", "Do (ukljucujuci i ovaj dan):");
    DateTimePicker29 = makeDate(this, "DateTimePicker29");
    addRow(lay, {Label97, DateTimePicker29});
    Label114 = makeLabel(this, "Label114", "Zakljucno sa ");
    Edit32 = makeEdit(this, "Edit32", QStringLiteral("6"), 32);
    UpDown1 = makeUpDown(this, "UpDown1", Edit32, 6);
    Label115 = makeLabel(this, "Label115", "-cifrenim kontima");
    addRow(lay, {Label114, Edit32, UpDown1, Label115});
    Label215 = makeLabel(this, "Label215", "Suma na");
    Edit63 = makeEdit(this, "Edit63", QStringLiteral("1"), 32);
    UpDown3 = makeUpDown(this, "UpDown3", Edit63, 1);
    Label216 = makeLabel(this, "Label216", "-cifrenim kontima");
    addRow(lay, {Label215, Edit63, UpDown3, Label216});
    CheckBox12 = new QCheckBox(u("saldo (dug - potr)"), this);
    CheckBox12->setObjectName(QStringLiteral("CheckBox12"));
    CheckBox11 = new QCheckBox(u("sa analitikama"), this);
    CheckBox11->setObjectName(QStringLiteral("CheckBox11"));
    addRow(lay, {CheckBox12, CheckBox11});
    Label246 = makeLabel(this, "Label246", "Sifra izvora i podizvora finansiranja:");
    Edit73 = makeEdit(this, "Edit73", {}, 50);
    Edit74 = makeEdit(this, "Edit74", {}, 50);
    addRow(lay, {Label246, Edit73, Edit74});
    Label248 = makeLabel(this, "Label248", "Sifra podekonomske klasifikacije:");
    Edit75 = makeEdit(this, "Edit75", {}, 80);
    addRow(lay, {Label248, Edit75});
    Label96 = makeLabel(this, "Label96",
                        "ukoliko zelite brutobilans po sifri izvora ili podizvora finansiranje ili po podekonomskoj "
                        "klasifikaciji popunite odgovarajuca polja");
    Label96->setWordWrap(true);
    lay->addWidget(Label96);
    // Pointers to the member fields let one loop create the three rows and still fill the named
    // edits. Index i ties them together: row 0 is Edit65 to Edit68, row 1 is Edit66 to Edit69, row
    // 2 is Edit67 to Edit70. The same pairing is repeated wherever AccountRange values are built.
    QLineEdit** froms[] = {&Edit65, &Edit66, &Edit67};
    QLineEdit** tos[] = {&Edit68, &Edit69, &Edit70};
    const char* fromNames[] = {"Edit65", "Edit66", "Edit67"};
    const char* toNames[] = {"Edit68", "Edit69", "Edit70"};
    for (int i = 0; i < 3; ++i) {
        RangeFrom[i] = new QLabel(u("Konto od:"), this);
        RangeFrom[i]->setObjectName(QStringLiteral("LabelKontoOd%1").arg(i + 1));
        RangeTo[i] = new QLabel(u("do"), this);
        RangeTo[i]->setObjectName(QStringLiteral("LabelKontoDo%1").arg(i + 1));
        *froms[i] = makeEdit(this, fromNames[i], {}, 90);
        *tos[i] = makeEdit(this, toNames[i], {}, 90);
        addRow(lay, {RangeFrom[i], *froms[i], RangeTo[i], *tos[i]});
    }
    Label116 = makeLabel(this, "Label116",
                         "Napomena: Ispis ovog izveštaja može da potraje 2-3 min u zavisnosti od jačine "
                         "konfiguracije i količine unetih podataka.");
    Label116->setWordWrap(true);
    lay->addWidget(Label116);
    Panel11 = new ui::Panel(this);
    Panel11->setObjectName(QStringLiteral("Panel11"));
    {
        auto* pl = new QVBoxLayout(Panel11);
        pl->setContentsMargins(4, 2, 4, 2);
        pl->addWidget(new QLabel(u("Generisanje izveštaja:"), Panel11));
        ProgressBar1 = new QProgressBar(Panel11);
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar2 = new QProgressBar(Panel11);
        ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
        // Both bars run from 0 to 100 at first. ExportStatement5 later changes the maximum of
        // ProgressBar1 to its own total.
        for (QProgressBar* b : {ProgressBar1, ProgressBar2}) {
            b->setRange(0, 100);
            b->setValue(0);
            pl->addWidget(b);
        }
    }
    lay->addWidget(Panel11);
    lay->addStretch();
    {
        QHBoxLayout* h = row(lay);
        BitBtn60 = new QPushButton(u("Stampa kartica"), this);
        BitBtn60->setObjectName(QStringLiteral("BitBtn60"));
        BitBtn11 = new QPushButton(u("Ispis"), this);
        BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
        BitBtn11->setToolTip(u("Ispis izvestaja"));
        h->addStretch();
        h->addWidget(BitBtn60);
        h->addWidget(BitBtn11);
    }

    // The design state: what the openers show is hidden.
    for (QWidget* w : std::initializer_list<QWidget*>{Label97, DateTimePicker29, Label215, Edit63, UpDown3, Label216,
                                                      CheckBox12, CheckBox11, Label246, Edit73, Edit74, Label248, Edit75,
                                                      Label96, Panel11, BitBtn60})
        w->hide();
    showRanges(false);

    connect(BitBtn11, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn11Click(); }); });
    connect(BitBtn60, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn60Click(); }); });
    connect(CheckBox11, &QCheckBox::clicked, this, [this] { CheckBox11Click(); });
}

// Runs once per page, guarded by m_linked, because Page10 can return an existing page and
// OpenBalancePage asks for the link each time it sets up a period. A second call would link the
// same two pickers again.
void BalancePage::linkPeriod()
{
    if (m_linked)
        return;
    m_linked = true;
    ui::linkDateRange(DateTimePicker10, DateTimePicker29);
}

void BalancePage::showRanges(bool on)
{
    for (int i = 0; i < 3; ++i) {
        RangeFrom[i]->setVisible(on);
        RangeTo[i]->setVisible(on);
    }
    for (QLineEdit* e : {Edit65, Edit66, Edit67, Edit68, Edit69, Edit70})
        e->setVisible(on);
}

// Cards by analytics don't use the account length, so checking the box hides the length controls
// and clearing it brings them back. printTrialBalance matches this by not reading Edit32 when
// analytics are on.
void BalancePage::CheckBox11Click()
{
    // Captions that don't offer analytics keep the box hidden, and their length controls must not
    // be touched from here.
    if (CheckBox11->isHidden())
        return;
    const bool show = !CheckBox11->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{UpDown1, Edit32, Label114, Label115})
        w->setVisible(show);
}

// Reads the three from/to pairs, lets the ledger function judge them, and on an error shows its
// message and moves the focus to the edit at fault. Both the range print and the card print call
// it before any query.
bool BalancePage::CheckAccountRanges()
{
    const std::array<AccountRange, 3> ranges{AccountRange{Edit65->text(), Edit68->text()},
                                             AccountRange{Edit66->text(), Edit69->text()},
                                             AccountRange{Edit67->text(), Edit70->text()}};
    // The ledger:: prefix is needed: inside the class the plain name finds this method, which
    // takes no arguments.
    const auto err = ledger::CheckAccountRanges(ranges);
    if (!err)
        return true;
    // err->edit indexes this array, so its order is part of the contract: 0 to 2 are the "from"
    // edits and 3 to 5 the "to" edits. An error at index 4 puts the focus in Edit69.
    QLineEdit* edits[] = {Edit65, Edit66, Edit67, Edit68, Edit69, Edit70};
    ui::interaction().information(err->message);
    edits[err->edit]->setFocus();
    return false;
}

// Parses the trimmed text, so " 6 " is read as 6. On failure value has already been overwritten
// with 0, so a caller's default of 6 is lost and the caller has to stop when this returns false.
bool BalancePage::number(QLineEdit* edit, int& value)
{
    bool ok = false;
    value = edit->text().trimmed().toInt(&ok);
    if (ok)
        return true;
    ui::interaction().error(u("'%1' nije ispravan ceo broj.").arg(edit->text()));
    edit->setFocus();
    return false;
}

// Dispatches on the window title, since the page itself doesn't store which report it was opened
// for. The range caption alone passes the analytics flag on, and it validates the account ranges
// first.
void BalancePage::BitBtn11Click()
{
    const QString c = m_w.windowTitle();
    const bool analytics = CheckBox11->isChecked();
    if (c == u(kSedmi))
        printSeventhLevel();
    else if (c == u(kBrutoBilans) && !analytics)
        printTrialBalance(false, false);
    else if (c == u(kOpseg)) {
        if (CheckAccountRanges())
            printTrialBalance(true, analytics);
    } else if (c == u(kSviNivoi))
        printAllLevels();
    else if (c == u(kObrazac5))
        ExportStatement5();
    else if (c == u(kAutori))
        printAuthors();
}

// Serves both the plain trial balance up to one day and the one over a period and account ranges.
// BalanceParams steers the query and TrialBalanceOptions the printed form, so values both need,
// such as the ranges, are copied from the first to the second.
void BalancePage::printTrialBalance(bool range, bool perAnalytic)
{
    int n = 6, s = 1;
    // The checks stop at the first bad number, so one message is shown at a time. They come before
    // the busy cursor, and nothing is queried on bad input. With analytics on, the length keeps
    // its default of 6 because Edit32 is hidden then.
    if ((!perAnalytic && !number(Edit32, n)) || !number(Edit63, s))
        return;
    ui::BusyCursor busy;
    BalanceParams p;
    p.length = n;
    p.perAnalytic = perAnalytic;
    p.filter = FinancingFilter{Edit73->text().trimmed(), Edit74->text().trimmed(), Edit75->text().trimmed()};
    TrialBalanceOptions o;
    o.title = Edit10->text();
    o.subtotalLength = s;
    o.splitBalance = CheckBox12->isChecked();
    o.sixDigits = podaci().Option(QStringLiteral("Sestocifreno")).toBool();
    // Over a range the header gets the filter and the ranges as data and a period such as "od: ...
    // do: ..."; otherwise it gets one date and the filter as ready text. In the second case
    // DateTimePicker10 is the end day, not the start, and p.from keeps its default.
    if (range) {
        p.from = DateTimePicker10->date();
        p.to = DateTimePicker29->date();
        p.ranges = {AccountRange{Edit65->text(), Edit68->text()}, AccountRange{Edit66->text(), Edit69->text()},
                    AccountRange{Edit67->text(), Edit70->text()}};
        o.periodIsRange = true;
        o.period = QStringLiteral("od: ") + core::formatDate(p.from) + QStringLiteral(" do: ") + core::formatDate(p.to);
        o.filter = p.filter;
        o.showRanges = true;
        o.ranges = p.ranges;
    } else {
        p.to = DateTimePicker10->date();
        o.period = core::formatDate(p.to);
        // The filters as the header describes them, each added to the text so far.
        QString t;
        // Empty filters add nothing. With source 01, no sub-source and classification 4211 the
        // text is "za izvor finansiranja 01, podekonomsu klasifikaciju 4211".
        if (!p.filter.izvor.isEmpty())
            t = QStringLiteral("za izvor finansiranja ") + p.filter.izvor;
        if (!p.filter.podizvor.isEmpty())
            t += QStringLiteral(", podizvor finansiranja ") + p.filter.podizvor;
        if (!p.filter.podekonomska.isEmpty())
            t += QStringLiteral(", podekonomsu klasifikaciju ") + p.filter.podekonomska;
        o.filterText = t;
    }
    m_w.ShowPreview([&] { PreviewTrialBalance(*podaci().Godina, p, ProgramFirmBlock(), o); });
}

void BalancePage::printAllLevels()
{
    int n = 6;
    if (!number(Edit32, n))
        return;
    ui::BusyCursor busy;
    Panel11->show();
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    // AllLevels runs on this thread, so the panel has to be painted before it starts. User input
    // is left out of the event loop, so a second click on the print button can't start the report
    // again from inside this call.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const QDate day = DateTimePicker10->date();
    const QList<LevelRow> rows = AllLevels(*podaci().Godina, day, n);
    TrialBalanceOptions o;
    o.title = Edit10->text();
    o.period = core::formatDate(day);
    o.splitBalance = CheckBox12->isChecked();
    LedgerReport lr = BrutBilDrelkSumReport(rows, ProgramFirmBlock(), o);
    ProgressBar1->setValue(100);
    ProgressBar2->setValue(0);
    // The destructor hides the panel when the method is left, also when the preview throws.
    struct Hide {
        QWidget* w;
        ~Hide() { w->hide(); }
    } hide{Panel11};
    m_w.ShowPreview([&] { report::preview(*lr.report, o.title); });
}

// The number in Edit32 is the length to start from here, which is why OpenBalancePage relabels it
// "Pocev od:" for this caption.
void BalancePage::printSeventhLevel()
{
    int n = 6;
    if (!number(Edit32, n))
        return;
    ui::BusyCursor busy;
    const QList<SeventhGroup> groups = SeventhLevel(*podaci().Godina, DateTimePicker10->date(), n,
                                                    podaci().Option(QStringLiteral("Sestocifreno")).toBool());
    LedgerReport lr = SedmiNivoReport(groups, ProgramFirmBlock(), Edit10->text());
    m_w.ShowPreview([&] { report::preview(*lr.report, Edit10->text()); });
}

// The rows come from the year database, the firm database and p.Stalni, taken up to the picker's
// day; the year in the title comes from activeYear.
void BalancePage::printAuthors()
{
    ui::BusyCursor busy;
    TPodaciF& p = podaci();
    const QList<AuthorYearRow> rows = UgovoriAutoriSum(*p.Godina, *p.Firma, p.Stalni, DateTimePicker10->date());
    const QString title = RekapAutoriSumTitle(activeYear());
    LedgerReport lr = RekapAutoriSumReport(rows, ProgramFirmBlock(), title);
    m_w.ShowPreview([&] { report::preview(*lr.report, title); });
}

// Prints the ledger cards of the accounts in the three ranges, for the range caption only. The
// ranges are checked here again because this button doesn't pass through BitBtn11Click.
void BalancePage::BitBtn60Click()
{
    if (m_w.windowTitle() != u(kOpseg) || !CheckAccountRanges())
        return;
    ui::BusyCursor busy;
    db::Database& godina = *podaci().Godina;
    const QDate from = DateTimePicker10->date();
    const QDate to = DateTimePicker29->date();
    const std::array<AccountRange, 3> ranges{AccountRange{Edit65->text(), Edit68->text()},
                                             AccountRange{Edit66->text(), Edit69->text()},
                                             AccountRange{Edit67->text(), Edit70->text()}};
    // The lines of each card run over the whole period, its end day included;
    // the card's "Ukupno:" sums the lines printed above it.
    // "bez analitika" lies on page 9; the card print reads its state.
    RangeCardOptions ro;
    ro.bezAnalitika = BezAnalitika(m_w);
    ro.sixDigits = podaci().Option(QStringLiteral("Sestocifreno")).toBool();
    const QList<Card> cards = RangeCards(godina, from, to, ranges, ActiveCardNames(), ro);
    // The query has to run before this is known, as valid ranges can still hold no account with
    // lines.
    if (cards.isEmpty()) {
        // A range that holds no account with lines would print an empty page.
        ui::interaction().information(u("U zadatim opsezima nema konta sa prometom: nema kartica za štampu."));
        return;
    }
    CardOptions o;
    o.title = Edit10->text();
    o.from = from;
    o.to = to;
    LedgerReport lr = KarGlKnjigeReport(cards, ProgramFirmBlock(), o);
    m_w.ShowPreview([&] { report::preview(*lr.report, o.title); });
}

// Gathers the firm's details, exports the workbook to the user's documents folder and reports
// progress on the way. The outcome is shown from the result's message, as information or error
// according to r.ok; an empty message shows nothing.
void BalancePage::ExportStatement5()
{
    ui::BusyCursor busy;
    TPodaciF& p = podaci();
    Obrazac5Firm firm;
    // The pointer is tested first, then that the table is open and has a row. If one of these
    // fails, firm keeps its default values and the export still goes on.
    if (db::Table* a = p.AktFirma; a && a->active() && !a->isEmpty()) {
        auto text = [a](const char* name) {
            // A firm table without one of these columns gives an empty text for it instead of
            // stopping the export.
            db::Field* f = a->findField(QString::fromUtf8(name));
            return f ? f->asString() : QString();
        };
        firm = {text("Naziv firme"), text("Mesto sedista"), text("Maticni broj"), text("PIB"), text("Ziro racun")};
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto progress = [this](int done, int total) {
        // QProgressBar shows a moving busy bar when minimum and maximum are both 0, so a total of
        // 0 is raised to 1. The value is capped by the same number, since QProgressBar ignores a
        // value above its maximum.
        ProgressBar1->setMaximum(std::max(total, 1));
        ProgressBar1->setValue(std::min(done, std::max(total, 1)));
        // Events are processed at 0, 64, 128 and so on, which keeps the bar moving without paying
        // for an event loop at each step. User input stays excluded, so the export can't be
        // started twice.
        if (done % 64 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const Obrazac5Result r = ExportObrazac5Excel(*p.Godina, DateTimePicker10->date(), DateTimePicker29->date(), firm,
                                                 workbook::templatesFolder(), folder, progress);
    ProgressBar1->setValue(0);
    if (!r.message.isEmpty()) {
        if (r.ok)
            ui::interaction().information(r.message);
        else
            ui::interaction().error(r.message);
    }
}

// Returns the page's single BalancePage, making it on first use, or null when the window has no
// page "10". The page widget is its parent and so owns it.
BalancePage* Page10(TIzvestaji1F& w)
{
    QWidget* page = w.Page(QStringLiteral("10"));
    if (!page)
        return nullptr;
    // The lookup relies on the object name the constructor sets. If the two names drift apart,
    // each call adds another set of controls.
    if (auto* existing = page->findChild<BalancePage*>(QStringLiteral("Page10")))
        return existing;
    auto* b = new BalancePage(w, page);
    if (!page->layout()) {
        // A layout constructed with the page as parent installs itself there, so page->layout()
        // below is no longer null.
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
    }
    page->layout()->addWidget(b);
    b->show();   // at once, not when the layout's queued show runs: the window grows to it
    return b;
}

// Opens the window for a caption and brings the page into the state that caption needs: which
// controls show, the starting dates and lengths, and the labels. Returns null if the window didn't
// open, and the bare window if it has no page 10.
TIzvestaji1F* OpenBalancePage(TGlavnaF& main, const QString& caption)
{
    struct Opener { const char* caption; int help; };
    static const Opener kOpeners[] = {
        {kBrutoBilans, 66}, {kSviNivoi, 67}, {kOpseg, 68}, {kSedmi, 67}, {kObrazac5, 1008}, {kAutori, 143},
    };
    // A caption not in the table keeps help 0; the window is still opened, but none of the setups
    // below applies to it.
    int help = 0;
    for (const Opener& o : kOpeners)
        if (caption == u(o.caption))
            help = o.help;
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QStringLiteral("10"), help);
    if (!w)
        return nullptr;
    BalancePage* pg = Page10(*w);
    if (!pg)
        return w;
    ui::BusyCursor busy;
    const QDate today = QDate::currentDate();
    // January belongs to the working year, not to today's: with the option at 2023 the period
    // starts on 1 January 2023.
    const QDate january(activeYear(), 1, 1);
    auto financing = [pg] {
        for (QWidget* x : std::initializer_list<QWidget*>{pg->Label246, pg->Label96, pg->Label248, pg->Edit73,
                                                          pg->Edit74, pg->Edit75})
            x->show();
        pg->Edit73->clear();
        pg->Edit74->clear();
        pg->Edit75->clear();
    };
    auto subtotals = [pg] {
        for (QWidget* x : std::initializer_list<QWidget*>{pg->Label215, pg->Label216, pg->Edit63, pg->UpDown3})
            x->show();
    };
    auto levels = [pg](bool on) {
        for (QWidget* x : std::initializer_list<QWidget*>{pg->Label114, pg->Label115, pg->Edit32, pg->UpDown1})
            x->setVisible(on);
    };
    // Both are set because setValue emits nothing when the arrows already stand at 6, which would
    // leave another number typed in the edit.
    auto level6 = [pg] {
        pg->UpDown1->setValue(6);
        pg->Edit32->setText(QStringLiteral("6"));
    };
    // From 1 January to today, the end shown beside the start and linked to it.
    auto period = [pg, today, january] {
        // The end is set again after the start because on a reused page the pickers are already
        // linked, and setting the start may act on the end. The last call makes sure the end is
        // today. Linking comes last, so on a new page the starting dates are set without it.
        pg->DateTimePicker29->setValue(today);
        pg->DateTimePicker10->setValue(january);
        pg->DateTimePicker29->setValue(today);
        pg->Label97->show();
        pg->DateTimePicker29->show();
        pg->linkPeriod();
    };
    auto labels = [pg](const QString& report, const QString& title) {
        pg->Label36->setText(u("Izveštaj: ") + report);
        pg->Edit10->setText(title);
    };
    // No labels call here: the constructor already gave Label36 and Edit10 the texts for this
    // caption.
    if (caption == u(kBrutoBilans)) {
        pg->DateTimePicker10->setValue(today);
        level6();
        financing();
        subtotals();
        pg->CheckBox12->show();
    } else if (caption == u(kSviNivoi)) {
        pg->DateTimePicker10->setValue(today);
        level6();
        pg->CheckBox12->show();
        labels(caption, caption);
    } else if (caption == u(kOpseg)) {
        period();
        pg->Label34->setText(u("Od(ukljucujuci i ovaj dan):"));
        level6();
        subtotals();
        pg->CheckBox11->show();
        pg->CheckBox12->show();
        financing();
        pg->showRanges(true);
        pg->BitBtn60->show();
        // Follows the box instead of assuming it is clear, since a reused page may still have it
        // checked. setChecked or show wouldn't run CheckBox11Click, which reacts to user clicks.
        levels(!pg->CheckBox11->isChecked());
        labels(caption, caption);
    } else if (caption == u(kSedmi)) {
        pg->DateTimePicker10->setValue(today);
        level6();
        pg->Label114->setText(u("Pocev od:"));
        labels(caption, caption);
    } else if (caption == u(kObrazac5)) {
        pg->Label34->setText(u("..od (ukljucujuci i ovaj dan)"));
        period();
        // This form has no account length to choose, so those controls go; the progress panel is
        // shown from the start because ExportStatement5 reports into its first bar.
        levels(false);
        pg->Panel11->show();
        labels(u("Obrazac br.5 (Izvestaj o izvrsenju budzeta)"), u("Obrazac br.5 (Izvestaj o izvrsenju budzeta)"));
    } else if (caption == u(kAutori)) {
        pg->DateTimePicker10->setValue(today);
        levels(false);
        labels(caption, caption);
    }
    ui::growChildWindow(w);   // the window grows to show what the caption shows
    return w;
}

void InstallBalanceCommands(TGlavnaF& main)
{
    struct Item { const char* name; const char* caption; };
    // The table must stay static: the commands below keep references to its entries and run long
    // after this function has returned.
    static const Item kItems[] = {
        {"BrutobilansDrelk1", kBrutoBilans},
        {"Brutobilansnasvimnivoima1", kSviNivoi},
        {"Karticeglavneknjigeopseg1", kOpseg},
        {"Izvestajnasedmomnivou1", kSedmi},
        {"Obrazacbr5Izvestajoizvrsenjubudzeta1", kObrazac5},
        // the contract menus' yearly payments list, one window for all three
        {"Specifikacijazacelugodinu1", kAutori},
        {"MenuItem29", kAutori},
        {"MenuItem51", kAutori},
    };
    for (const Item& i : kItems)
        main.SetCommand(QString::fromLatin1(i.name), [&main, &i] { OpenBalancePage(main, u(i.caption)); });
}

} // namespace ledger
