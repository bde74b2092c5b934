/*
 * Lists register invoices in one of three views and turns the selected lines into a JSON file. The
 * radio buttons choose the view, and each change of view, each file written and each link removed
 * rebuilds the whole list from the data. The list holds only text: the record number of an invoice
 * is read back out of its line when a file is written or a link removed, so the text from
 * RegisterItemText() and the reading in RecordOfItemText() have to agree. The constructor leaves
 * the list empty, and the caller fills it with RefreshInvoiceList().
 */
#include "commerce/windows/JsonExportCrfF.h"

#include <QAction>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>
#include "commerce/InvoiceRegister.h"
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace commerce {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

} // namespace

TfrmJsonExportCrf::TfrmJsonExportCrf(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmJsonExportCrf"));
    // Closing the window destroys it, also through "Povratak", so a pointer kept elsewhere is no
    // longer valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* root = new QVBoxLayout(this);
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    QFont f = Label7->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    Label7->setFont(f);
    root->addWidget(Label7);
    auto* group = new QGroupBox(u("Priikaz"), this);
    group->setObjectName(QStringLiteral("RadioGroup1"));
    auto* gl = new QHBoxLayout(group);
    RadioButton1 = new QRadioButton(u("za obradu"), group);
    RadioButton2 = new QRadioButton(u("obradjeni"), group);
    RadioButton3 = new QRadioButton(u("svi"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    // Checked before the signals are connected, so building the window does not query the
    // invoices.
    RadioButton1->setChecked(true);
    for (QRadioButton* b : {RadioButton1, RadioButton2, RadioButton3}) {
        gl->addWidget(b);
        // Changing the view fires toggled twice, once for the button going off and once for the
        // one going on. Reacting only to the latter reloads the list once.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ui::guarded([this] { RadioGroup1Click(); });
        });
    }
    gl->addStretch();
    root->addWidget(group);
    CheckListBox1 = new ui::CheckList(this);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    root->addWidget(CheckListBox1, 1);
    auto* bottom = new ui::Panel(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    auto* bl = new QHBoxLayout(bottom);
    BitBtn1 = new ui::PushButton(u("Generisi JSON fajl"), bottom);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new ui::PushButton(u("Povratak"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bl->addWidget(BitBtn1);
    bl->addStretch();
    bl->addWidget(BitBtn2);
    root->addWidget(bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ObrisiVezu = PopupMenu1->addAction(u("Obrisi vezu sa JSON fajlom"));
    ObrisiVezu->setObjectName(QStringLiteral("Obrisivezusajsonfajlom1"));
    connect(ObrisiVezu, &QAction::triggered, this, [this] { ui::guarded([this] { ObrisiVezuClick(); }); });
    CheckListBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu opens only in the view "obradjeni", since its one action removes the link of an
    // invoice already exported.
    connect(CheckListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (RadioButton2->isChecked())
            PopupMenu1->popup(CheckListBox1->viewport()->mapToGlobal(at));
    });
    ui::onClickGuarded(BitBtn1, this, &TfrmJsonExportCrf::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    setMinimumSize(600, 400);
}

// Selections and the highlighted line are lost here, because the list is cleared and filled again.
void TfrmJsonExportCrf::RefreshInvoiceList()
{
    ui::BusyCursor busy;
    CheckListBox1->clear();
    const RegisterMode mode = RadioButton1->isChecked()   ? RegisterMode::ToProcess
                              : RadioButton2->isChecked() ? RegisterMode::Processed
                                                          : RegisterMode::All;
    for (const RegisterItem& it : RegisterInvoices(*PodaciF(), mode))
        CheckListBox1->addLine(RegisterItemText(it), it.exported, !it.exported);
}

// Writing a file is possible only in "za obradu" and removing a link only in "obradjeni". In "svi"
// both are off.
void TfrmJsonExportCrf::RadioGroup1Click()
{
    BitBtn1->setEnabled(RadioButton1->isChecked());
    ObrisiVezu->setEnabled(RadioButton2->isChecked());
    RefreshInvoiceList();
}

// An empty list ends quietly, while a list with nothing selected gets a message. Cancelling the
// file dialog gives an empty path and leaves everything as it was.
void TfrmJsonExportCrf::BitBtn1Click()
{
    if (CheckListBox1->count() == 0)
        return;
    const QList<int> lines = CheckListBox1->selectedLines();
    if (lines.isEmpty()) {
        ui::interaction().information(u("Niste selektovali nijednu stavku"));
        return;
    }
    const QString folder = EnsureRegisterFolder(QDate::currentDate());
    const QString path = ui::interaction().saveFile(
        {u("Snimanje"), folder, RegisterFileName(QDateTime::currentDateTime()), u("*.json"), u("json"), true});
    if (path.isEmpty())
        return;
    // The record numbers are gathered before the list is rebuilt, as the rebuild discards the line
    // texts they come from.
    QList<qint64> records;
    for (const int line : lines)
        records << RecordOfItemText(CheckListBox1->item(line)->text());
    ui::BusyCursor busy;
    WriteRegisterFile(*PodaciF(), records, path);
    RefreshInvoiceList();
}

// Works on the one highlighted line, not on the selected ones that BitBtn1Click() uses; a negative
// index means no line is highlighted.
void TfrmJsonExportCrf::ObrisiVezuClick()
{
    const int line = CheckListBox1->highlighted();
    if (line < 0) {
        ui::interaction().information(u("Morate prvo selektovati neku stavku (levi klik misa na stavku)"));
        return;
    }
    UnmarkRegistered(*PodaciF(), RecordOfItemText(CheckListBox1->item(line)->text()));
    RefreshInvoiceList();
}

} // namespace commerce
