#include "contracts/windows/IzvestajDrelkF.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include "contracts/DayOrder.h"
#include "contracts/TreasuryExport.h"
#include "contracts/VoucherExport.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace contracts {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

TPodaciF& podaci()
{
    TPodaciF* p = PodaciF();
    if (!p)
        throw std::runtime_error("Podaci nisu aktivirani.");
    return *p;
}

QString firmText(const char* column)
{
    db::Table* a = podaci().AktFirma;
    if (!a || !a->active() || a->isEmpty())
        return {};
    db::Field* f = a->findField(u(column));
    return f ? f->value().toString() : QString();
}

template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The records of the checked lines, in list order.
QList<qint64> checkedRecords(const ui::CheckList& list)
{
    QList<qint64> records;
    for (int line : list.selectedLines())
        records.append(list.item(line)->data(Qt::UserRole).toLongLong());
    return records;
}

} // namespace

TIzvestajDrelkF::TIzvestajDrelkF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("IzvestajDrelkF"));
    QFont f(QStringLiteral("Verdana"));
    f.setPointSize(8);
    setFont(f);
    resize(416, 407);
    setMinimumSize(416, 240);

    Notebook1 = named(new ui::Notebook(this), "Notebook1");

    QWidget* p1 = Notebook1->addPage(QStringLiteral("1"));
    Label4 = named(new QLabel(u("Izvestaj: formiranje dokumenta dnevnog prednaloga"), p1), "Label4");
    Label5 = named(new QLabel(u("Datum placanja ulaznog racuna:"), p1), "Label5");
    DateTimePicker1 = named(new ui::DatePicker(p1), "DateTimePicker1");
    Label6 = named(new QLabel(u("Cekirajte ulazne racune koje zelite u prednalog:"), p1), "Label6");
    CheckListBox1 = named(new ui::CheckList(p1), "CheckListBox1");
    CheckBox2 = named(new QCheckBox(u("Svi nalozi"), p1), "CheckBox2");
    CheckBox2->hide();
    BitBtn3 = named(new ui::PushButton(u("Formiranje dokumenta dnevnog naloga"), p1), "BitBtn3");
    auto* l1 = new QVBoxLayout(p1);
    l1->addWidget(Label4);
    auto* date = new QHBoxLayout;
    date->addWidget(Label5);
    date->addWidget(DateTimePicker1);
    date->addStretch();
    l1->addLayout(date);
    l1->addWidget(Label6);
    l1->addWidget(CheckListBox1, 1);
    auto* b1 = new QHBoxLayout;
    b1->addWidget(CheckBox2);
    b1->addStretch();
    b1->addWidget(BitBtn3);
    l1->addLayout(b1);

    QWidget* p2 = Notebook1->addPage(QStringLiteral("2"));
    Label7 = named(new QLabel(u("Eksportovanje virmana za potrebe trezora"), p2), "Label7");
    CheckListBox2 = named(new ui::CheckList(p2), "CheckListBox2");
    VratiustanjeNeeksportovan1 = named(new QAction(u("Vrati u stanje Neeksportovan"), CheckListBox2),
                                       "VratiustanjeNeeksportovan1");
    CheckListBox2->addAction(VratiustanjeNeeksportovan1);
    CheckListBox2->setContextMenuPolicy(Qt::ActionsContextMenu);
    CheckBox3 = named(new QCheckBox(u("svi virmani"), p2), "CheckBox3");
    BitBtn4 = named(new ui::PushButton(u("Eksportuj selektovane virmane"), p2), "BitBtn4");
    auto* l2 = new QVBoxLayout(p2);
    l2->addWidget(Label7);
    l2->addWidget(CheckListBox2, 1);
    auto* b2 = new QHBoxLayout;
    b2->addWidget(CheckBox3);
    b2->addStretch();
    b2->addWidget(BitBtn4);
    l2->addLayout(b2);

    BitBtn6 = named(new ui::PushButton(u("Povratak"), this), "BitBtn6");
    BitBtn6->setToolTip(u("Izlaz iz ove forme"));
    auto* main = new QVBoxLayout(this);
    main->addWidget(Notebook1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(BitBtn6);
    main->addLayout(bottom);
    ui::setCancelButton(this, BitBtn6);

    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    ui::onClickGuarded(BitBtn3, this, &TIzvestajDrelkF::BitBtn3Click);
    ui::onClickGuarded(BitBtn4, this, &TIzvestajDrelkF::ExportTreasuryPayments);
    ui::onClickGuarded(CheckBox2, this, &TIzvestajDrelkF::CheckBox2Click);
    ui::onClickGuarded(CheckBox3, this, &TIzvestajDrelkF::CheckBox3Click);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { ui::guarded([this] { DateTimePicker1Change(); }); });
    connect(VratiustanjeNeeksportovan1, &QAction::triggered, this,
            [this] { ui::guarded([this] { VratiustanjeNeeksportovan1Click(); }); });
    // With every order listed the marks change only through the popup command.
    CheckListBox2->canCheck = [this](int, bool) {
        if (!CheckBox3->isChecked())
            return true;
        ui::interaction().information(u("Status se menja preko popup menija (desni klik mišem)"));
        return false;
    };
}

void TIzvestajDrelkF::RefreshVoucherList(bool all)
{
    ui::BusyCursor busy;
    CheckListBox1->clear();
    for (const VoucherEntry& e : VoucherList(podaci(), all))
        CheckListBox1->item(CheckListBox1->addLine(e.text))->setData(Qt::UserRole, e.record);
}

void TIzvestajDrelkF::RefreshPaymentOrderList()
{
    ui::BusyCursor busy;
    CheckListBox2->clear();
    for (const PaymentOrderEntry& e : PaymentOrderList(*podaci().Godina, CheckBox3->isChecked()))
        CheckListBox2->item(CheckListBox2->addLine(e.text, e.exported))->setData(Qt::UserRole, e.record);
}

void TIzvestajDrelkF::BitBtn3Click()
{
    if (ExportMode)
        ExportLedgerVouchers();
    else
        MakeDayOrder();
}

void TIzvestajDrelkF::DateTimePicker1Change()
{
    ui::BusyCursor busy;
    CheckListBox1->clear();
    for (const IncomingInvoiceEntry& e : InvoicesForDayOrder(*podaci().Godina, DateTimePicker1->date()))
        CheckListBox1->item(CheckListBox1->addLine(e.text, true))->setData(Qt::UserRole, e.record);
}

void TIzvestajDrelkF::MakeDayOrder()
{
    if (CheckListBox1->count() == 0)
        throw db::Refused(u("Za izabrani datum nema ulaznih računa za dnevni prednalog."));
    ui::BusyCursor busy;
    const DayOrderResult r = contracts::MakeDayOrder(*podaci().Godina, DateTimePicker1->date(),
                                                     checkedRecords(*CheckListBox1));
    ui::announce(u("Formiran je dnevni prednalog broj %1: %2 računa, ukupno %3.")
                     .arg(r.number)
                     .arg(r.invoices)
                     .arg(core::formatMoney(r.total)));
}

void TIzvestajDrelkF::CheckBox2Click() { RefreshVoucherList(CheckBox2->isChecked()); }

void TIzvestajDrelkF::CheckBox3Click()
{
    BitBtn4->setVisible(!CheckBox3->isChecked());
    RefreshPaymentOrderList();
}

void TIzvestajDrelkF::VratiustanjeNeeksportovan1Click()
{
    const int line = CheckListBox2->highlighted();
    if (line < 0) {
        ui::interaction().information(u("Morate selektovati neku stavku."));
        return;
    }
    if (UnmarkPaymentOrder(*podaci().Godina, CheckListBox2->item(line)->data(Qt::UserRole).toLongLong()))
        CheckListBox2->setChecked(line, false);
}

void TIzvestajDrelkF::ExportLedgerVouchers()
{
    const QString path = ui::interaction().saveFile(
        {u("Eksport naloga"), QDir::homePath(), u("Eksport.csv"), u("*.csv"), u("csv"), true});
    if (path.isEmpty() || CheckListBox1->count() == 0)
        return;
    ui::BusyCursor busy;
    contracts::ExportLedgerVouchers(*podaci().Godina, checkedRecords(*CheckListBox1), path);
    ui::announceSaved(path);
}

void TIzvestajDrelkF::ExportTreasuryPayments()
{
    const QString path = ui::interaction().saveFile(
        {u("Eksport virmana"), QDir::homePath(), u("Eksport.txt"), u("*.txt"), u("txt"), true});
    if (path.isEmpty() || CheckListBox2->count() == 0)
        return;
    TreasuryPayer payer;
    payer.account = ui::interaction().inputBox(u("Broj racuna podnosioca:"), u("Unesite broj racuna podnosioca"),
                                               QString()).trimmed();
    if (payer.account.isEmpty())
        payer.account = firmText("Ziro racun");
    payer.name = firmText("Naziv firme");
    payer.place = firmText("Mesto sedista");
    ui::BusyCursor busy;
    const TreasuryExportResult r = contracts::ExportTreasuryPayments(
        *podaci().Godina, checkedRecords(*CheckListBox2), payer, QDate::currentDate(), path);
    ui::announceSaved(r.textPath);
    ui::announceSaved(r.jsonPath);
    if (workbook::handOver(r.workbookPath).opened == workbook::Opened::Failed)
        ui::interaction().information(u("Radna sveska je sačuvana, ali je nijedan program nije otvorio: ") +
                                      r.workbookPath);
}

void InstallExportCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    m->SetCommand(u("Formiranjedokumentadnevnogprednaloga1"), [m] {
        auto* w = m->OpenChildForm<TIzvestajDrelkF>(u("Formiranje dokumenta dnevnog prednaloga-ulazne fakture"));
        if (!w)
            return;
        w->Notebook1->setActivePage(u("1"));
        // Today, without filling the list: only the user's change of the date does.
        const QSignalBlocker quiet(w->DateTimePicker1);
        w->DateTimePicker1->setValue(QDate::currentDate());
        w->ExportMode = false;
    });
    m->SetCommand(u("Eksportnalogaizglavneknjige1"), [m] {
        auto* w = m->OpenChildForm<TIzvestajDrelkF>(u("Eksport naloga iz glavne knjige"));
        if (!w)
            return;
        w->setMinimumWidth(650);
        w->Notebook1->setActivePage(u("1"));
        w->CheckBox2->show();
        w->Label5->hide();
        w->DateTimePicker1->hide();
        w->BitBtn3->setText(u("Eksport"));
        w->Label6->setText(u("Čekirajte naloge koje želite da eksportujete."));
        w->Label4->setText(u("Eksport naloga glavne knjige"));
        w->RefreshVoucherList(false);
        w->ExportMode = true;
        ui::growChildWindow(w);
    });
    m->SetCommand(u("Ekportvirmanazapotrebetrezora1"), [m] {
        auto* w = m->OpenChildForm<TIzvestajDrelkF>(u("Eksport virmana za potrebe trezora"));
        if (!w)
            return;
        w->Notebook1->setActivePage(u("2"));
        w->CheckBox3->setChecked(false);
        w->BitBtn4->show();
        w->RefreshPaymentOrderList();
        w->ExportMode = true;
    });
}

} // namespace contracts
