/*
 * Lists the payment orders of a date and payer account and writes payment files from the rows
 * selected. RefreshOrderList is the centre: it reruns the query and resets both panels from the
 * date, the account and the day-number filter. An empty filter gives the mode for creating files,
 * a filled one the mode for clearing a day number already given. Both button handlers turn the
 * selected rows into record numbers, hand them to the payments functions and refresh again.
 * OpenElectronicPayment sets the starting values with signals blocked, so no list is loaded until
 * an account is entered.
 */
#include "payments/windows/ElPlacF.h"

#include <QComboBox>
#include <QDateTime>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "payments/ElectronicPayment.h"
#include "payments/OrderWriter.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

QLineEdit* edit(QWidget* parent, const char* name, bool readOnly = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Asks PodaciF() for the year database at each call, so no reference to it is kept between calls.
db::Database& year() { return *PodaciF()->Godina; }

QString paraText(core::Currency c) { return payments::Para(c); }

} // namespace

TfrmFin_ElPlac::TfrmFin_ElPlac(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFin_ElPlac"));
    // Created without a statement; RefreshOrderList supplies the SQL and parameters each time,
    // because the two modes use different statements.
    qElPlac = new db::Query(PodaciF()->Godina, this);
    qElPlac->setObjectName(QStringLiteral("qElPlac"));
    qElPlacS = new ui::DataSource(qElPlac, this);
    qElPlacS->setObjectName(QStringLiteral("qElPlacS"));

    auto* top = new ui::Panel(this);
    top->setObjectName(QStringLiteral("Panel1"));
    DateTimePicker3 = new ui::DatePicker(top);
    DateTimePicker3->setObjectName(QStringLiteral("DateTimePicker3"));
    DateTimePicker3->setDisplayFormat(QStringLiteral("d. MMMM yyyy."));
    DateTimePicker3->setCalendarPopup(true);
    ComboBox1 = new QComboBox(top);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // An account that is not in the list can be typed in. Typing changes the text at each key, so
    // the query runs again for each character.
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(200);
    Edit3 = edit(top, "Edit3");
    Edit3->setMaximumWidth(60);
    auto* tl = new QHBoxLayout(top);
    tl->addWidget(new QLabel(QStringLiteral("Datum:"), top));
    tl->addWidget(DateTimePicker3);
    tl->addWidget(ComboBox1);
    tl->addWidget(new QLabel(QStringLiteral("Redni broj u toku dana:"), top));
    tl->addWidget(Edit3);
    tl->addStretch();

    Panel2 = new ui::Panel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Edit1 = edit(Panel2, "Edit1");
    Edit2 = edit(Panel2, "Edit2");
    Edit4 = edit(Panel2, "Edit4");
    Edit5 = edit(Panel2, "Edit5");
    // The read-only fields in both panels hold results worked out by RefreshOrderList. The others
    // can be overtyped, and BitBtn3Click takes what they contain at that moment, but the next
    // refresh in create mode writes over them.
    Edit6 = edit(Panel2, "Edit6", true);
    Edit7 = edit(Panel2, "Edit7", true);
    auto* f2 = new QFormLayout(Panel2);
    f2->addRow(new QLabel(QStringLiteral("Specifikacija polja za Labelni slog:"), Panel2));
    f2->addRow(u("Račun podnosioca:"), Edit1);
    f2->addRow(QStringLiteral("Naziv  podnosioca:"), Edit2);
    f2->addRow(QStringLiteral("Mesto  podnosioca:"), Edit4);
    f2->addRow(u("Sledeći redni broj u toku dana:"), Edit5);
    f2->addRow(u("Ukupno pojedinačnih naloga:"), Edit6);
    f2->addRow(QStringLiteral("Ukupan iznos (u parama bez dec.mesta):"), Edit7);

    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Edit10 = edit(Panel3, "Edit10");
    Edit9 = edit(Panel3, "Edit9");
    Edit8 = edit(Panel3, "Edit8");
    Edit13 = edit(Panel3, "Edit13", true);
    Edit12 = edit(Panel3, "Edit12", true);
    Edit11 = edit(Panel3, "Edit11", true);
    Edit14 = edit(Panel3, "Edit14", true);
    auto* f3 = new QFormLayout(Panel3);
    f3->addRow(new QLabel(QStringLiteral("Specifikacija polja za zbirni slog:"), Panel3));
    f3->addRow(u("Broj računa koji se tereti:"), Edit10);
    f3->addRow(u("Naziv računa:"), Edit9);
    f3->addRow(u("Mesto računa:"), Edit8);
    f3->addRow(QStringLiteral("Ukupan iznos:"), Edit13);
    f3->addRow(QStringLiteral("Ukupan broj naloga:"), Edit12);
    f3->addRow(QStringLiteral("Godina:"), Edit11);
    f3->addRow(QStringLiteral("Redni broj dana u godini:"), Edit14);

    LabelUndated = new QLabel(this);
    LabelUndated->setObjectName(QStringLiteral("LabelUndated"));
    LabelUndated->setWordWrap(true);
    LabelUndated->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));
    LabelUndated->hide();

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(qElPlacS);
    // Several rows can be marked at once; both button handlers act on the marked rows, not on the
    // current one.
    DBGrid1->setMultiSelect(true);

    auto* buttons = new ui::Panel(this);
    buttons->setObjectName(QStringLiteral("Panel4"));
    DBNavigator1 = ui::DBNavigator::moves(buttons, qElPlacS, {QStringLiteral("Prvi"), QStringLiteral("Predhodni"),
                                                              QStringLiteral("Sledeci"), QStringLiteral("Poslednji")});
    BitBtn1 = new ui::PushButton(QStringLiteral("Povratak"), buttons);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn4 = new ui::PushButton(QStringLiteral("Selektuj sve"), buttons);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn2 = new ui::PushButton(u("Obriši"), buttons);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Starts disabled because the filter starts empty. From then on RefreshOrderList keeps exactly
    // one of BitBtn2 and BitBtn3 enabled.
    BitBtn2->setEnabled(false);
    BitBtn3 = new ui::PushButton(QStringLiteral("Kreiraj"), buttons);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    auto* bl = new QHBoxLayout(buttons);
    bl->addWidget(DBNavigator1);
    bl->addStretch();
    for (QPushButton* b : {BitBtn4, BitBtn2, BitBtn3, BitBtn1})
        bl->addWidget(b);

    auto* panels = new QHBoxLayout;
    panels->addWidget(Panel2);
    panels->addWidget(Panel3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addLayout(panels);
    layout->addWidget(LabelUndated);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(buttons);
    resize(900, 640);

    connect(DateTimePicker3, &QDateEdit::dateChanged, this, [this] {
        ui::guarded([this] {
            FillPayerAccounts();
            if (!ComboBox1->currentText().isEmpty())
                RefreshOrderList();
        });
    });
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { ui::guarded([this] { RefreshOrderList(); }); });
    connect(Edit3, &QLineEdit::textChanged, this, [this] {
        // A day number typed before an account is chosen runs no query. It is picked up later,
        // when entering the account triggers the refresh.
        if (!ComboBox1->currentText().isEmpty())
            ui::guarded([this] { RefreshOrderList(); });
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn2Click(); }); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { SelectAllRows(); });
}

TfrmFin_ElPlac::~TfrmFin_ElPlac() = default;

// Refills the box for the chosen date and leaves it with no account, so the user has to pick one
// deliberately.
void TfrmFin_ElPlac::FillPayerAccounts()
{
    // Clearing and filling the box would otherwise emit currentTextChanged and run the order query
    // on half-finished contents.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(payments::PayerAccounts(year(), DateTimePicker3->date()));
    // Qt makes the first item current when items are added to an empty box, so the selection and
    // the text are reset afterwards.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
}

// Rebuilds the whole window from the three inputs at the top. The steps shared by both modes come
// first: query, grid, payer and firm, and the notice on undated orders. The day-number mode
// returns after switching the controls, so the counts and totals are worked out only for the list
// from which files are made.
void TfrmFin_ElPlac::RefreshOrderList()
{
    ui::BusyCursor busy;
    const QDate date = DateTimePicker3->date();
    const QString account = ComboBox1->currentText();
    const QString filter = Edit3->text().trimmed();
    bool isNumber = false;
    // "3" gives day 3 in one-day mode, and an empty filter gives the create mode. "3a" is still
    // one-day mode, but toInt fails and would return 0, so -1 is used in its place.
    const int day = filter.toInt(&isNumber);
    const bool oneDay = !filter.isEmpty();
    const int dayNumber = isNumber ? day : -1;   // a filter that is no whole number lists nothing
    qElPlac->close();
    // The old parameters are dropped before the statement changes, since n is set only in one-day
    // mode and must not linger from an earlier refresh.
    qElPlac->clearParams();
    qElPlac->setSqlText(payments::PaymentFileOrdersStatement(oneDay));
    qElPlac->setParam(QStringLiteral("d"), date);
    qElPlac->setParam(QStringLiteral("a"), account);
    if (oneDay)
        qElPlac->setParam(QStringLiteral("n"), dayNumber);
    qElPlac->open();
    // Set after opening, on the field of the newly opened result. Only the display changes, not
    // the value.
    if (db::Field* f = qElPlac->findField(QStringLiteral("Iznos")))
        f->setDisplayFormat(QStringLiteral("0.00"));
    DBGrid1->setColumns({{QStringLiteral("intRB_Dan"), QStringLiteral("RB"), 40},
                         {QStringLiteral("Datum")},
                         {QStringLiteral("Racun")},
                         {QStringLiteral("Svrha"), {}, 260},
                         {QStringLiteral("Primalac"), {}, 200},
                         {QStringLiteral("Iznos")},
                         {QStringLiteral("BlnEksport")},
                         {QStringLiteral("racun_duznik")}});
    qElPlac->first();
    // The payer comes from the first listed order, not from the text in the box, so an empty list
    // leaves both account fields blank.
    const QString payer = qElPlac->isEmpty() ? QString() : QString((*qElPlac)[QStringLiteral("racun_duznik")].asString());
    const payments::FirmRecord firm = payments::ActiveFirm(*PodaciF());
    Edit1->setText(payer);
    Edit10->setText(payer);
    Edit2->setText(firm.naziv);
    Edit9->setText(firm.naziv);
    Edit4->setText(firm.mesto);
    Edit8->setText(firm.mesto);
    // No date is passed, so the notice counts the undated orders of the account whatever day is
    // selected, and it appears in both modes.
    const QList<payments::PaymentFileOrder> undated = payments::UndatedOrders(year(), account);
    LabelUndated->setVisible(!undated.isEmpty() && !account.isEmpty());
    // nothing gives such a batch a date afterwards: the orders are made again
    LabelUndated->setText(QStringLiteral("Naloga bez datuma isplate za ovaj racun: %1 (generisani sa \"Ostavi prazno\"). Ne "
                                         "ulaze ni u jedan fajl: obrisite ih (\"Brisanje virmana\" u prozoru u kome su "
                                         "generisani) i generisite ponovo, sa datumom isplate.")
                              .arg(undated.size()));
    // The two modes exclude each other: the header panels and the create button belong to the
    // unfiltered list, the clearing button to the list of one day number.
    Panel2->setVisible(!oneDay);
    Panel3->setVisible(!oneDay);
    BitBtn2->setEnabled(oneDay);
    BitBtn3->setEnabled(!oneDay);
    if (oneDay)
        return;
    // Only a proposal: the field can be edited, and BitBtn3Click passes on its text as it then
    // stands.
    Edit5->setText(QString::number(payments::NextDayNumber(year(), date)));
    // the count and the total by the rule of the list
    const QList<payments::PaymentFileOrder> unsent = payments::PaymentFileOrders(year(), date, account);
    core::Currency total;
    // Each amount is rounded before it is added, so the total is the sum of rounded amounts and
    // not a rounded sum: two orders of 0.014 give 0.02, where rounding at the end would give 0.03.
    // The total covers the whole list, whichever rows are marked.
    for (const payments::PaymentFileOrder& o : unsent)
        total = total + payments::RoundHalfEven2(o.iznos);
    Edit6->setText(QString::number(unsent.size()));
    Edit12->setText(Edit6->text());
    Edit7->setText(paraText(total));
    Edit13->setText(Edit7->text());
    Edit11->setText(QString::number(date.year()));
    // Counts from 1: 1 January gives 1 and 1 February gives 32.
    Edit14->setText(QString::number(date.dayOfYear()));
}

// Creates the files from the marked rows and the header fields as they are on screen. With no row
// marked, an empty list goes to WritePaymentFiles, which decides what that means. If writing
// throws, neither the announcement nor the refresh is reached.
void TfrmFin_ElPlac::BitBtn3Click()
{
    ui::BusyCursor busy;
    QList<qint64> records;
    // Row numbers are valid only for the result now open, so they are turned into Record values
    // before the refresh closes the query. The values are read by row, without moving the current
    // record.
    for (int row : DBGrid1->selectedRows())
        records << qElPlac->rowValue(row, qElPlac->fieldByName(QStringLiteral("Record")).index()).toLongLong();
    // Matched by position: account, name and place for the label record, then the same three for
    // the summary record. All are strings, so a swapped pair would compile without complaint.
    const payments::PaymentFileHeader header{Edit1->text(), Edit2->text(), Edit4->text(),
                                             Edit10->text(), Edit9->text(), Edit8->text()};
    const payments::PaymentFilePair pair = payments::WritePaymentFiles(
        year(), DateTimePicker3->date(), ComboBox1->currentText(), Edit5->text(), header, records);
    ui::announceSaved(pair.txt);
    RefreshOrderList();
}

// Calls ClearDayNumber for the marked rows; no order is deleted here. The filter text is parsed
// again, and if it is no whole number nothing is cleared and the list is only refreshed.
void TfrmFin_ElPlac::BitBtn2Click()
{
    ui::BusyCursor busy;
    QList<qint64> records;
    for (int row : DBGrid1->selectedRows())
        records << qElPlac->rowValue(row, qElPlac->fieldByName(QStringLiteral("Record")).index()).toLongLong();
    bool isNumber = false;
    const int day = Edit3->text().trimmed().toInt(&isNumber);
    if (isNumber)
        payments::ClearDayNumber(year(), day, records);
    RefreshOrderList();
}

void TfrmFin_ElPlac::SelectAllRows() { DBGrid1->selectAll(); }

namespace payments {

void OpenElectronicPayment(TGlavnaF& main)
{
    auto* w = main.OpenChildForm<TfrmFin_ElPlac>(QStringLiteral("Elektronsko placanje"));
    if (!w)
        return;
    // Both blockers last until the function ends. Without them, setting the date would fill the
    // accounts once through dateChanged and again through the call below.
    const QSignalBlocker blockDate(w->DateTimePicker3);
    const QSignalBlocker blockFilter(w->Edit3);
    w->DateTimePicker3->setValue(QDate::currentDate());
    w->Edit3->clear();
    // Has to follow the date, because the accounts offered are those for the date in the picker.
    w->FillPayerAccounts();
}

} // namespace payments
