/*
 * Builds and runs the dialogs that collect accounts, analytics, financing codes and payment dates
 * for voucher drafts. TAccountFieldsDialog lays out the shared fields and their lookups; the two
 * derived dialogs add their own rows, place the buttons beneath and connect their own check to
 * "Prihvati". Leaving a code field, or picking a code, fills the read-only name beside it from the
 * database. AskRequisitionAccounts runs the whole requisition path: read the stored accounts of a
 * section, fill the dialog, show it, and write the accounts back once accepted.
 */
#include "vouchers/windows/AccountDialogs.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "platform/db/Database.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace vouchers {

// The blank check saves a query for an empty field. The code goes into the query as given, so
// callers trim it first. The chart is read from Godina, while the kinds in AnalyticsKindName come
// from Firma.
QString AccountName(const QString& konto)
{
    if (konto.trimmed().isEmpty())
        return {};
    return PodaciF()->Godina->scalar(QStringLiteral("select \"Naziv\" from Konta where \"Konto\" = :k"), {{QStringLiteral("k"), konto}})
        .toString();
}

// Sifrarnici holds several code lists told apart by "Sifrarnik", so the query fixes the list as
// well as the code; the same code in another list is not matched.
QString AnalyticsKindName(const QString& kind)
{
    if (kind.trimmed().isEmpty())
        return {};
    return PodaciF()
        ->Firma->scalar(QStringLiteral("select \"Naziv\" from Sifrarnici where \"Sifrarnik\" = 'Vrste analitika' and "
                                       "\"Sifra\" = :k"),
                        {{QStringLiteral("k"), kind}})
        .toString();
}

} // namespace vouchers

namespace {

// Stricter than AccountName: the account must exist in Konta and also have the type 'analiticki'.
// A blank code is refused without a query.
bool isAnalyticAccount(const QString& konto)
{
    return !konto.trimmed().isEmpty() &&
           PodaciF()->Godina->scalar(QStringLiteral("select count(*) from Konta where \"Konto\" = :k and \"Tip konta\" = "
                                                    "'analiticki'"),
                                     {{QStringLiteral("k"), konto}})
                   .toLongLong() > 0;
}

// Like the other small builders here, it sets the object name from the member's name and leaves
// ownership to the Qt parent, so nothing made here is deleted by hand.
QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

QToolButton* lookup(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* pushButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The account picker of the chart; the chosen code, none after "Povratak".
std::optional<QString> pickAccount()
{
    auto picker = codelists::NewPicker(QStringLiteral("Kontni plan"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("kon u gk"));
    return picked ? std::optional<QString>(picked->code) : std::nullopt;
}

// Works like pickAccount, but over the list of analytics kinds; nullopt means nothing was picked
// and the caller leaves its field as it was.
std::optional<QString> pickKind()
{
    auto picker = codelists::NewPicker(QStringLiteral("Vrste analitika"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("vrAnal u finan"));
    return picked ? std::optional<QString>(picked->code) : std::nullopt;
}

// The analytic-code picker of the kind typed (the list the kind selects).
std::optional<QString> pickAnalytic(const QString& kind)
{
    const auto picked = codelists::PickAnalytic(kind);
    return picked ? std::optional<QString>(picked->code) : std::nullopt;
}

// Puts the two buttons in one cell spanning four columns. The stretch before them pushes both to
// the right edge.
void buttonsRow(QGridLayout* g, int row, QPushButton* ok, QPushButton* cancel)
{
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(ok);
    b->addWidget(cancel);
    g->addLayout(b, row, 0, 1, 4);
}

} // namespace

// ---------------------------------------------------------------- the fields of both

TAccountFieldsDialog::TAccountFieldsDialog(QWidget* parent, const QString& caption) : QDialog(parent)
{
    // BitBtn1 is made here but not connected: each derived dialog connects its own check, and a
    // new one that connects nothing would have a "Prihvati" that does not close it. Cancelling is
    // the same for both, so it is connected here.
    setWindowTitle(caption);
    Label1 = label(this, "Label1", QStringLiteral("Konto rashoda:"));
    Edit1 = edit(this, "Edit1");
    SpeedButton1 = lookup(this, "SpeedButton1");
    Edit2 = edit(this, "Edit2", true);
    Label2 = label(this, "Label2", QStringLiteral("Vrsta analitike:"));
    Edit3 = edit(this, "Edit3");
    SpeedButton2 = lookup(this, "SpeedButton2");
    Edit4 = edit(this, "Edit4", true);
    Label3 = label(this, "Label3", QStringLiteral("Analitika:"));
    Edit5 = edit(this, "Edit5");
    SpeedButton3 = lookup(this, "SpeedButton3");
    BitBtn1 = pushButton(this, "BitBtn1", QStringLiteral("Prihvati"));
    BitBtn1->setDefault(true);
    BitBtn2 = pushButton(this, "BitBtn2", QStringLiteral("Odustani"));
    // The analytics rows start disabled and stay so until EnableAll is called; only the account
    // row can be used at first.
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Edit3, SpeedButton2, Edit4, Label3, Edit5, SpeedButton3})
        w->setEnabled(false);
    m_grid = new QGridLayout(this);
    // Each row is label, field, lookup button and name field. The analytic code has no name field,
    // hence the nullptr and the test before column 3 is filled.
    const std::tuple<QLabel*, QLineEdit*, QToolButton*, QLineEdit*> rows[] = {
        {Label1, Edit1, SpeedButton1, Edit2}, {Label2, Edit3, SpeedButton2, Edit4}, {Label3, Edit5, SpeedButton3, nullptr}};
    int r = 0;
    for (const auto& [l, e, b, name] : rows) {
        m_grid->addWidget(l, r, 0);
        m_grid->addWidget(e, r, 1);
        m_grid->addWidget(b, r, 2);
        if (name)
            m_grid->addWidget(name, r, 3);
        ++r;
    }
    Edit2->setMinimumWidth(220);
    connect(Edit1, &QLineEdit::editingFinished, this, &TAccountFieldsDialog::Edit1Exit);
    connect(Edit3, &QLineEdit::editingFinished, this, &TAccountFieldsDialog::Edit3Exit);
    connect(SpeedButton1, &QToolButton::clicked, this, &TAccountFieldsDialog::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TAccountFieldsDialog::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TAccountFieldsDialog::SpeedButton3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// `row` must lie below the last row in use, or the buttons would overlap the fields: the base
// fills rows 0 to 2, so TfrmKonRashoda passes 3, and TfrmKontoTrebovanja, which fills rows up to
// 5, passes 6.
void TAccountFieldsDialog::placeButtons(int row)
{
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(BitBtn1);
    b->addWidget(BitBtn2);
    m_grid->addLayout(b, row, 0, 1, 4);
}

// Goes over all descendants, so controls added by a derived constructor are enabled too. The name
// fields stay read-only, since that is a separate property from being enabled.
void TAccountFieldsDialog::EnableAll()
{
    for (QWidget* w : findChildren<QWidget*>())
        w->setEnabled(true);
}

// An unknown or blank account empties Edit2, and TfrmKonRashoda relies on this to tell whether the
// account is valid.
void TAccountFieldsDialog::Edit1Exit() { Edit2->setText(vouchers::AccountName(Edit1->text().trimmed())); }

void TAccountFieldsDialog::Edit3Exit()
{
    Edit4->setText(vouchers::AnalyticsKindName(Edit3->text().trimmed()));
    // An analytic code belongs to the list its kind selects, so a code left from the previous kind
    // must not remain.
    Edit5->clear();
}

void TAccountFieldsDialog::SpeedButton1Click()
{
    if (const auto code = pickAccount()) {
        Edit1->setText(*code);
        // setText does not emit editingFinished, so the exit rule is called by hand; otherwise
        // Edit2 would keep the name of the previous account.
        Edit1Exit();
    }
}

void TAccountFieldsDialog::SpeedButton2Click()
{
    if (const auto code = pickKind()) {
        Edit3->setText(*code);
        Edit3Exit();
    }
}

void TAccountFieldsDialog::SpeedButton3Click()
{
    // The kind in Edit3 decides which list is offered. Edit5 has no name field, so no exit rule
    // follows.
    if (const auto code = pickAnalytic(Edit3->text()))
        Edit5->setText(*code);
}

// ---------------------------------------------------------------- Konto rashoda

TfrmKonRashoda::TfrmKonRashoda(QWidget* parent) : TAccountFieldsDialog(parent, QStringLiteral("Konto rashoda"))
{
    setObjectName(QStringLiteral("frmKonRashoda"));
    // CustomizeWindowHint with only the title hint leaves out the close button, so the user leaves
    // through the two buttons or the Escape key, which rejects.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    placeButtons(3);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmKonRashoda::BitBtn1Click);
}

std::optional<vouchers::AccountChoice> TfrmKonRashoda::Execute()
{
    Edit1->setFocus();
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return vouchers::AccountChoice{Edit1->text().trimmed(), Edit3->text().trimmed(), Edit5->text().trimmed()};
}

void TfrmKonRashoda::BitBtn1Click()
{
    // leaving a field runs its rule; the account must be in the chart
    Edit1Exit();
    // A name in Edit2 is the proof that the account was found. Without one the dialog stays open
    // for another entry.
    if (!Edit2->text().isEmpty())
        accept();
}

// ---------------------------------------------------------------- Trebovanje

TfrmKontoTrebovanja::TfrmKontoTrebovanja(QWidget* parent) : TAccountFieldsDialog(parent, QStringLiteral("Trebovanje"))
{
    setObjectName(QStringLiteral("frmKontoTrebovanja"));
    Label4 = label(this, "Label4", QStringLiteral("Konto prihoda:"));
    Edit7 = edit(this, "Edit7");
    SpeedButton4 = lookup(this, "SpeedButton4");
    Edit8 = edit(this, "Edit8", true);
    Label5 = label(this, "Label5", QStringLiteral("Sifra izvora finansiranja:"));
    Edit9 = edit(this, "Edit9");
    Label6 = label(this, "Label6", QStringLiteral("Sifra podizvora finansiranja:"));
    Edit10 = edit(this, "Edit10");
    // Together with the analytics disabled by the base, this leaves only the two financing fields
    // and the buttons usable. That is the state for a requisition without VAT; EnableAll opens the
    // rest.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Edit1, SpeedButton1, Edit2, Label4, Edit7, SpeedButton4, Edit8})
        w->setEnabled(false);
    m_grid->addWidget(Label4, 3, 0);
    m_grid->addWidget(Edit7, 3, 1);
    m_grid->addWidget(SpeedButton4, 3, 2);
    m_grid->addWidget(Edit8, 3, 3);
    m_grid->addWidget(Label5, 4, 0);
    m_grid->addWidget(Edit9, 4, 1);
    m_grid->addWidget(Label6, 5, 0);
    m_grid->addWidget(Edit10, 5, 1);
    placeButtons(6);
    connect(Edit7, &QLineEdit::editingFinished, this, &TfrmKontoTrebovanja::Edit7Exit);
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        if (const auto code = pickAccount()) {
            Edit7->setText(*code);
            Edit7Exit();
        }
    });
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmKontoTrebovanja::BitBtn1Click);
}

// Enabling the accounts and requiring them go together: the flag set here makes BitBtn1Click check
// both. Enabling the controls in another way would skip that check.
void TfrmKontoTrebovanja::EnableAll()
{
    vatPath = true;
    TAccountFieldsDialog::EnableAll();
}

void TfrmKontoTrebovanja::Edit7Exit() { Edit8->setText(vouchers::AccountName(Edit7->text().trimmed())); }

// Without VAT it accepts at once, because the user cannot edit the accounts then. With VAT the
// expense account is checked before the income account, and the first one that fails is reported
// and given the focus.
void TfrmKontoTrebovanja::BitBtn1Click()
{
    // with VAT the draft books on both accounts: each must be an analytic
    // account of the year's chart
    if (vatPath)
        for (const auto& [e, caption] : {std::pair{Edit1, Label1}, std::pair{Edit7, Label4}})
            if (!isAnalyticAccount(e->text().trimmed())) {
                const QString konto = e->text().trimmed();
                // The caption already ends in a colon, so an empty field gives "Konto rashoda:
                // nije unet." The two-argument arg() replaces both places in one pass, so a "%1"
                // typed as the account is not itself replaced.
                ui::interaction().information(konto.isEmpty() ? QStringLiteral("%1 nije unet.").arg(caption->text())
                                                              : QStringLiteral("%1 %2 nije analiticki konto kontnog plana.")
                                                                    .arg(caption->text(), konto));
                e->setFocus();
                return;
            }
    accept();
}

// ---------------------------------------------------------------- Pravljenje prednaloga...

TfrmPravPred::TfrmPravPred(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPravPred"));
    setWindowTitle(QStringLiteral("Pravljenje prednaloga..."));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Label1 = label(this, "Label1", QStringLiteral("Pravljenje prednaloga za knjizenje ulaznih racun sa datumom placanja od:"));
    Label2 = label(this, "Label2", QStringLiteral("do:"));
    DateTimePicker1 = new QDateTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateTimeEdit* d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("dd. MMMM yyyy."));
        d->setCalendarPopup(true);
    }
    BitBtn3 = pushButton(this, "BitBtn3", QStringLiteral("OK"));
    BitBtn3->setDefault(true);
    BitBtn4 = pushButton(this, "BitBtn4", QStringLiteral("Odustani"));
    auto* g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(DateTimePicker1, 0, 1);
    g->addWidget(Label2, 1, 0, Qt::AlignRight);
    g->addWidget(DateTimePicker2, 1, 1);
    buttonsRow(g, 2, BitBtn3, BitBtn4);
    // the range can never be reversed through the pickers
    connect(DateTimePicker1, &QDateTimeEdit::dateChanged, this, [this](QDate d) { DateTimePicker2->setMinimumDate(d); });
    connect(DateTimePicker2, &QDateTimeEdit::dateChanged, this, [this](QDate d) { DateTimePicker1->setMaximumDate(d); });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::pair<QDate, QDate>> TfrmPravPred::Execute(const QDate& now)
{
    // The limits of an earlier showing must go before the dates are set, since setDate keeps
    // within them. After a range ending on 31 May, setting 10 June as the start would otherwise be
    // held at 31 May.
    DateTimePicker1->clearMaximumDate();
    DateTimePicker2->clearMinimumDate();
    DateTimePicker1->setDate(now);
    DateTimePicker2->setDate(now);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return std::pair{DateTimePicker1->date(), DateTimePicker2->date()};
}

// ---------------------------------------------------------------- the requisition's accounts

namespace vouchers {

// The dialog lives on the stack for this one call, so only what is written to the section is
// remembered. The financing codes are not stored and begin at "04" and "00" each time.
std::optional<RequisitionChoice> AskRequisitionAccounts(const QString& warehouse, bool withoutVat)
{
    TPodaciF& p = *PodaciF();
    const QString section = RequisitionSection(warehouse, withoutVat);
    const RequisitionAccounts stored = ReadRequisitionAccounts(p, section);
    TfrmKontoTrebovanja d;
    d.Edit9->setText(QStringLiteral("04"));
    d.Edit10->setText(QStringLiteral("00"));
    if (!withoutVat)
        d.EnableAll();
    // Filling the fields with setText does not run the exit rules. This matters for Edit3, whose
    // rule would clear the analytic code.
    d.Edit1->setText(stored.expense);
    d.Edit3->setText(stored.analyticsKind);
    d.Edit5->setText(stored.analytic);
    d.Edit7->setText(stored.income);
    // Edit9 is the first field that is enabled with and without VAT, so the focus can go there in
    // both cases.
    d.Edit9->setFocus();
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // The inner braces fill the accounts by position, so their order must match the members of
    // RequisitionAccounts: expense, kind, analytic, income.
    RequisitionChoice c{{d.Edit1->text().trimmed(), d.Edit3->text().trimmed(), d.Edit5->text().trimmed(),
                         d.Edit7->text().trimmed()},
                        d.Edit9->text().trimmed(),
                        d.Edit10->text().trimmed()};
    // Reached only after acceptance. Without VAT the account fields were disabled, so the stored
    // values go back as read, apart from trimmed spaces.
    WriteRequisitionAccounts(p, section, c.accounts);
    return c;
}

} // namespace vouchers
