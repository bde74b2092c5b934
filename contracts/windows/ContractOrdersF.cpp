/*
 * Generates, deletes and prints the payment orders of contract calculations. OpenContractOrders
 * picks the kKinds row for the main window's kind, opens the data module's calculation list and
 * gives the window a caption; from then on the handlers work out kind and mode from that caption
 * through kindOf, not from a stored flag. They act on the current row of the list, copy it into a
 * ContractCalculation and hand it to the payments functions. The row's "knji2" mark decides
 * whether orders may be generated or deleted, so the list is refreshed after either job.
 */
#include "contracts/windows/ContractOrdersF.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "contracts/ContractsDM.h"
#include "payments/ContractOrders.h"
#include "payments/OrderWriter.h"
#include "payments/PaymentOrderPrints.h"
#include "payments/windows/BiranjeF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace contracts {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The generation and orderList texts serve both as window captions and as the keys kindOf searches
// by. They must differ from one another and stay plain ASCII, since they are compared as Latin-1.
// A null title means that it is put together from ComboBox2, and a help topic of 0 means none is
// set.
struct KindTexts {
    const char *kind, *generation, *orderList, *page, *title;
    int generationHelp, orderListHelp;
};

// The service row has no fixed title because the user picks its variant in ComboBox2. The
// engagement title contains "ž", which is why titles are converted with u() and not as Latin-1.
const KindTexts kKinds[] = {
    {kKindAuthor, "Generisanje virmana - autorski honorari", "Specifikacija virmana - autorski honorari",
     "Isplaceni autorski honorari", "Specifikacija virmana (autorski honorar)", 135, 137},
    {kKindService, "Generisanje virmana - ugovori o delu", "Specifikacija virmana - ugovori o delu",
     "Isplaceni ugovori o delu", nullptr, 0, 0},
    {kKindEngagement, "Generisanje virmana - ugovori o angazovanju", "Specifikacija virmana - ugovori o angazovanju",
     "Isplaceni ugovori o angazovanju", "Specifikacija virmana (ugovor o angažovanju)", 0, 0},
};

// The kind whose generation or orderList caption the window carries.
const KindTexts* kindOf(const QString& caption, bool& orderList)
{
    for (const KindTexts& k : kKinds) {
        if (caption == QLatin1String(k.generation) || caption == QLatin1String(k.orderList)) {
            // Written only on a match, so callers set the flag to false beforehand.
            orderList = caption == QLatin1String(k.orderList);
            return &k;
        }
    }
    // A caption that belongs to no kind gives null, and the handlers then do nothing.
    return nullptr;
}

// Returns the calculation list only when the data module exists and the table is open and has
// rows. A non-null result therefore means there is a row to read, which calculationOf and marked
// rely on.
db::Dataset* calculations()
{
    TUgovoriDM* d = UgovoriDM();
    if (!d || !d->ugovoriGlTable)
        return nullptr;
    db::Dataset* t = d->ugovoriGlTable;
    return t->active() && !t->isEmpty() ? t : nullptr;
}

// Copies the current row's key fields into a value, so the payment job has its own copy and does
// not read the grid's row while it runs.
payments::ContractCalculation calculationOf(const db::Dataset& t)
{
    return {t[QStringLiteral("Broj obracuna")].asInteger(), QString(t[QStringLiteral("VrstaUgovora")].asString()),
            t[QStringLiteral("Datum isplate")].asDate(), QString(t[QStringLiteral("SifraIzvoraFinan")].asString())};
}

// Reads the mark shown in the "Virmani" column: the handlers take "Ne" as no orders yet and "Da"
// as orders present.
QString marked(const db::Dataset& t) { return QString(t[QStringLiteral("knji2")].asString()); }

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new ui::PushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// Builds the controls without any mode. OpenContractOrders must set the texts, the enabled state
// and the visibility before the window is of use.
TVirmaniUgovoriF::TVirmaniUgovoriF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VirmaniUgovoriF"));
    TabSheet1 = new QLabel(this);
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    DBGrid37 = new ui::DBGrid(this);
    DBGrid37->setObjectName(QStringLiteral("DBGrid37"));
    if (TUgovoriDM* d = UgovoriDM())
        DBGrid37->setDataSource(d->UgovoriGlDS);
    DBGrid37->setColumns({{QStringLiteral("knji2"), QStringLiteral("Virmani"), 50},
                          {QStringLiteral("Broj obracuna"), QStringLiteral("Broj obracuna"), 100},
                          {QStringLiteral("Datum isplate"), QStringLiteral("Datum isplate"), 100},
                          {QStringLiteral("VrstaUgovora"), QStringLiteral("VrstaUgovora"), 100}});
    ComboBox2 = new QComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Ugovor o delu"), QStringLiteral("Upravni i nadzorni odbor")});
    ComboBox2->hide();
    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    BitBtn1 = button(Panel3, "BitBtn1", QStringLiteral("Brisanje virmana"));
    auto* l3 = new QHBoxLayout(Panel3);
    l3->addWidget(BitBtn1);
    l3->addWidget(ComboBox2);
    l3->addStretch();
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn8 = button(Panel1, "BitBtn8", QStringLiteral("Generisanje virmana"));
    BitBtn6 = button(Panel1, "BitBtn6", QStringLiteral("Povratak"));
    auto* l1 = new QHBoxLayout(Panel1);
    l1->addWidget(BitBtn8);
    l1->addStretch();
    l1->addWidget(BitBtn6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabSheet1);
    layout->addWidget(DBGrid37, 1);
    layout->addWidget(Panel3);
    layout->addWidget(Panel1);
    resize(720, 480);
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn8Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
}

bool TVirmaniUgovoriF::Specification() const
{
    bool orderList = false;
    // The operands must stay in this order: kindOf fills orderList, and only then is the flag
    // read.
    return kindOf(windowTitle(), orderList) && orderList;
}

// The list read again so that the calculation shows its new mark; it stays current.
void TVirmaniUgovoriF::refreshList()
{
    if (db::Dataset* t = calculations())
        t->refresh();
}

void TVirmaniUgovoriF::BitBtn8Click()
{
    bool orderList = false;
    const KindTexts* k = kindOf(windowTitle(), orderList);
    db::Dataset* t = calculations();
    // Orders are made only for a calculation marked "Ne". One already marked "Da" is passed over
    // silently and has to have its orders deleted first.
    if (!k || orderList || !t || marked(*t) != QLatin1String("Ne"))
        return;
    const payments::ContractCalculation calc = calculationOf(*t);
    // Checked before the dialog, so the user is not asked for details that could not be used.
    if (const QString problem = payments::ContractFirmProblem(*PodaciF()); !problem.isEmpty()) {
        ui::interaction().information(problem);
        return;
    }
    // Cancelling returns here, before anything has been generated.
    const std::optional<payments::ContractOrderChoice> choice = MainWindowDialog<TBiranjeF>().AskContractOrders(calc);
    if (!choice)
        return;
    // Set only after the message and the dialog, so that neither appears under the busy cursor.
    ui::BusyCursor busy;
    payments::GenerateContractPaymentOrders(*PodaciF(), calc, *choice);
    refreshList();
}

// One button with two jobs: it prints in the specification mode and deletes in the generation
// mode. Deletion needs the mark "Da", the opposite of what generation asks for.
void TVirmaniUgovoriF::BitBtn1Click()
{
    bool orderList = false;
    const KindTexts* k = kindOf(windowTitle(), orderList);
    db::Dataset* t = calculations();
    if (!k || !t)
        return;
    if (orderList)
        return printSpecification();
    if (marked(*t) != QLatin1String("Da"))
        return;
    ui::BusyCursor busy;
    const payments::ContractCalculation calc = calculationOf(*t);
    payments::DeleteContractPaymentOrders(*PodaciF(), calc);
    refreshList();
}

// Tests mode and row itself, because it is reached both from the button and from F10.
void TVirmaniUgovoriF::printSpecification()
{
    bool orderList = false;
    const KindTexts* k = kindOf(windowTitle(), orderList);
    db::Dataset* t = calculations();
    if (!k || !orderList || !t)
        return;
    ui::BusyCursor busy;
    const payments::ContractCalculation calc = calculationOf(*t);
    TPodaciF& p = *PodaciF();
    const payments::FirmRecord f = payments::ActiveFirm(p);
    // For service contracts the combo text fills the brackets, for example "Specifikacija virmana
    // (Upravni i nadzorni odbor)". It changes only the title: the orders listed are chosen by the
    // calculation's kind and number.
    const QString title =
        k->title ? u(k->title) : QStringLiteral("Specifikacija virmana (") + ComboBox2->currentText() + QLatin1Char(')');
    const payments::SpecificationHeader h{title,      f.naziv, f.adresa, f.mesto, f.telefoni, f.pib,
                                          calc.paymentDate.toString(QStringLiteral("dd.MM.yyyy")),
                                          p.Option(QStringLiteral("Footer")).toString()};
    payments::OrderPrint listing = payments::PaymentSpecification(
        h, payments::SpecificationByCalculation(*p.Godina, payments::ContractBatchKind(calc.kind), calc.number));
    report::preview(*listing.report);
}

void TVirmaniUgovoriF::keyPressEvent(QKeyEvent* e)
{
    // F10 is consumed in both modes and does not reach QWidget's own handling.
    if (e->key() == Qt::Key_F10) {
        // F10 prints the orderList in the orderList mode, else nothing
        if (Specification())
            ui::guarded([this] { printSpecification(); });
        return;
    }
    QWidget::keyPressEvent(e);
}

void OpenContractOrders(TGlavnaF& main, bool orderList)
{
    const QString kind = main.State<ChosenContractKind>().kind;
    const KindTexts* k = nullptr;
    for (const KindTexts& x : kKinds)
        if (kind == QLatin1String(x.kind))
            k = &x;
    // A kind without a row in kKinds, such as the "ppp" one, opens no window and leaves the report
    // command unchanged.
    if (!k)
        return;
    ui::BusyCursor busy;
    const QString caption = u(orderList ? k->orderList : k->generation);
    main.ReportCommand = caption;
    if (TUgovoriDM* d = UgovoriDM()) {
        // The kind is set before the table is opened. A table that is already open is not opened
        // again, so the change of kind then rests on SetKind alone.
        d->SetKind(kind);
        if (!d->ugovoriGlTable->active())
            d->ugovoriGlTable->open();
    }
    auto* w = main.OpenChildForm<TVirmaniUgovoriF>(caption);
    if (!w)
        return;
    w->TabSheet1->setText(u(k->page));
    w->Panel3->show();
    // Both branches set the same controls, so the result does not depend on what an earlier call
    // left in the window.
    if (orderList) {
        w->BitBtn8->setEnabled(false);
        w->BitBtn8->setText(QString());
        w->BitBtn1->setText(QStringLiteral("Ispis"));
        // Only service contracts need the combo, as theirs is the row without a fixed title.
        w->ComboBox2->setVisible(kind == QLatin1String(kKindService));
    } else {
        w->BitBtn8->setEnabled(true);
        w->BitBtn8->setText(QStringLiteral("Generisanje virmana"));
        w->BitBtn1->setText(QStringLiteral("Brisanje virmana"));
        w->ComboBox2->hide();
    }
    // Author fees, for example, get topic 135 for generation and 137 for the specification.
    if (const int help = orderList ? k->orderListHelp : k->generationHelp; help > 0)
        shell::SetHelpContext(w, help);
}

} // namespace contracts
