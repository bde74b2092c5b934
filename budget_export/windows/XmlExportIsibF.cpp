/*
 * Lets the user pick register rows of one request kind and source, and hands them to the writers
 * that produce the XML files. Configure sets the document type and source, on which the visible
 * buttons, the list content and the choice of writer all depend. A command collects the texts of
 * the selected lines and an export context, calls the writer, and then reads the list again. The
 * context carries a callback that shows the batch-parameters dialog, a single instance whose
 * fields keep their text from one run to the next. Until Configure has run, the document type is 0
 * and the list stays empty.
 */
#include "budget_export/windows/XmlExportIsibF.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QVBoxLayout>
#include "budget_export/ContractRequests.h"
#include "budget_export/InvoiceRequests.h"
#include "budget_export/IsibText.h"
#include "budget_export/PayrollRequests.h"
#include "budget_export/Previews.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace budget_export {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Returns the pointer it was given, with its own type, so a widget can be created, named and
// stored in one expression.
template <class T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

// ---- the batch-parameters dialog

TfrmXmlEksportIsibGen::TfrmXmlEksportIsibGen(QWidget* parent) : QDialog(parent)
{
    // instance() finds the dialog again by this name, so the two strings must stay equal.
    setObjectName(u("frmXmlEksportIsibGen"));
    setWindowTitle(u("Forma: Isib - Generisanje  Xml fajla"));
    setModal(true);
    auto* header = new QLabel(u("Forma: Isib - Generisanje  Xml fajla"), this);
    header->setStyleSheet(u("font-weight: bold"));
    Label1 = named(new QLabel(u("Sledeci BATCHID:"), this), "Label1");
    Edit1 = named(new QLineEdit(this), "Edit1");
    Label2 = named(new QLabel(u("Datum:"), this), "Label2");
    DateTimePicker1 = named(new ui::DatePicker(this), "DateTimePicker1");
    DateTimePicker1->setDisplayFormat(u("d. MMMM yyyy."));
    DateTimePicker1->setCalendarPopup(true);
    Label3 = named(new QLabel(u("BOP poreske uprave:"), this), "Label3");
    Edit2 = named(new QLineEdit(this), "Edit2");
    Label4 = named(new QLabel(u("Program :"), this), "Label4");
    Edit3 = named(new QLineEdit(this), "Edit3");
    Label5 = named(new QLabel(u("Projekat:"), this), "Label5");
    Edit4 = named(new QLineEdit(this), "Edit4");
    Label6 = named(new QLabel(u("Evidencioni racun:"), this), "Label6");
    Edit5 = named(new QLineEdit(this), "Edit5");
    Label7 = named(new QLabel(u("Izvor finansiranja:"), this), "Label7");
    Edit6 = named(new QLineEdit(this), "Edit6");
    Label8 = named(new QLabel(u("Podizvor finansiranja:"), this), "Label8");
    Edit7 = named(new QLineEdit(this), "Edit7");
    BitBtn1 = named(new ui::PushButton(u("Prihvati"), this), "BitBtn1");
    BitBtn2 = named(new ui::PushButton(u("Odustani"), this), "BitBtn2");
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    auto* l = new QVBoxLayout(this);
    l->addWidget(header);
    auto* grid = new QGridLayout;
    const std::pair<QLabel*, QWidget*> rows[] = {{Label1, Edit1}, {Label2, DateTimePicker1}, {Label3, Edit2},
                                                 {Label4, Edit3}, {Label5, Edit4},          {Label6, Edit5},
                                                 {Label7, Edit6}, {Label8, Edit7}};
    int r = 0;
    // The row number moves on only in the second call, so a label and its field share a row.
    for (const auto& [label, edit] : rows) {
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r++, 1);
    }
    l->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    l->addLayout(buttons);
    setFixedWidth(420);
}

// With a main window the dialog is its direct child, found by name on later calls and deleted by
// Qt with its parent. Without one, a static pointer keeps a parentless dialog. Callers must not
// delete the result.
TfrmXmlEksportIsibGen& TfrmXmlEksportIsibGen::instance()
{
    QWidget* owner = TGlavnaF::instance();
    if (owner)
        if (auto* d = owner->findChild<TfrmXmlEksportIsibGen*>(u("frmXmlEksportIsibGen"), Qt::FindDirectChildrenOnly))
            return *d;
    static TfrmXmlEksportIsibGen* ownless = nullptr;   // a run without a main window
    if (!owner) {
        if (!ownless)
            ownless = new TfrmXmlEksportIsibGen;
        return *ownless;
    }
    return *new TfrmXmlEksportIsibGen(owner);
}

// Shows only the fields the request asks for and waits for the user. Returns the values when
// accepted and nullopt when cancelled. As the dialog is reused, a field the request does not
// preset opens with the text left from the previous run.
std::optional<BatchValues> TfrmXmlEksportIsibGen::Run(const BatchRequest& req)
{
    const BatchFields& f = req.shown;
    Label1->setText(f.batchLabel);
    // Labels are switched together with their fields, and the one financing flag governs both the
    // source and the subsource, four widgets in all.
    const std::pair<bool, std::vector<QWidget*>> show[] = {
        {f.batch, {Label1, Edit1}},   {f.date, {Label2, DateTimePicker1}}, {f.bop, {Label3, Edit2}},
        {f.program, {Label4, Edit3}}, {f.project, {Label5, Edit4}},        {f.evid, {Label6, Edit5}},
        {f.financing, {Label7, Edit6, Label8, Edit7}}};
    for (const auto& [visible, widgets] : show)
        for (QWidget* w : widgets)
            w->setVisible(visible);
    // An absent value leaves the earlier text standing, while a present but empty one clears the
    // field.
    if (req.batch)
        Edit1->setText(*req.batch);
    if (req.evid)
        Edit5->setText(*req.evid);
    // The preset overwrites both financing fields, so text left from an earlier run cannot remain
    // in the subsource.
    if (req.presetFinancing) {
        Edit6->setText(u("01"));
        Edit7->clear();
    }
    DateTimePicker1->setValue(QDate::currentDate());   // today at every showing
    // Must follow the visibility changes, so that the height fits the rows shown in this run.
    adjustSize();
    const bool accepted = exec() == QDialog::Accepted;
    Label7->hide();   // the financing fields hide again after every run
    Edit6->hide();
    Label8->hide();
    Edit7->hide();
    // Cancelling withholds the values from the caller but does not undo what was typed; the edits
    // still hold it at the next showing.
    if (!accepted)
        return std::nullopt;
    // Every field is read, hidden ones included. Hiding does not clear a field, so a caller should
    // use just the values it asked to be shown.
    BatchValues v;
    v.batch = Edit1->text();
    v.date = DateTimePicker1->date();
    v.bop = Edit2->text();
    v.program = Edit3->text();
    v.project = Edit4->text();
    v.evid = Edit5->text();
    v.source = Edit6->text();
    v.subSource = Edit7->text();
    return v;
}

// ---- the export window

TfrmXmlExportIsib::TfrmXmlExportIsib(QWidget* parent) : QWidget(parent)
{
    setObjectName(u("frmXmlExportIsib"));
    resize(1100, 750);
    Label7 = named(new QLabel(u("Forma: Isib - Eksport u XML"), this), "Label7");
    Label7->setStyleSheet(u("font-weight: bold"));
    auto* group = named(new QGroupBox(u("Priikaz"), this), "RadioGroup1");
    RadioButton1 = named(new QRadioButton(u("za obradu"), group), "RadioButton1");
    RadioButton2 = named(new QRadioButton(u("obradjeni"), group), "RadioButton2");
    RadioButton3 = named(new QRadioButton(u("svi"), group), "RadioButton3");
    // Checked before the toggled signals are connected, so construction does not set off
    // filterChanged and a list refresh.
    RadioButton1->setChecked(true);
    auto* g = new QHBoxLayout(group);
    g->addWidget(RadioButton1);
    g->addWidget(RadioButton2);
    g->addWidget(RadioButton3);
    g->addStretch();
    clXmlExports = named(new ui::CheckList(this), "clXmlExports");
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    ObrisiXmlFajl1 = named(PopupMenu1->addAction(u("Obrisi Xml Fajl")), "ObrisiXmlFajl1");
    connect(ObrisiXmlFajl1, &QAction::triggered, this, [this] { ui::guarded([this] { ObrisiXmlFajl1Click(); }); });
    // The position arrives in viewport coordinates and is mapped from there to the screen. The
    // policy set by filterChanged decides whether the menu may appear.
    connect(clXmlExports, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (clXmlExports->contextMenuPolicy() == Qt::CustomContextMenu)
            PopupMenu1->popup(clXmlExports->viewport()->mapToGlobal(at));
    });
    auto* panel = named(new ui::Panel(this), "Panel1");
    btnGenerateXml = named(new ui::PushButton(u("Generisi XML fajl"), panel), "btnGenerateXml");
    BitBtn2 = named(new ui::PushButton(u("XML fajl - COM i PAY zajedno"), panel), "BitBtn2");
    btnExcelCom = named(new ui::PushButton(u("Eksport u Eksel  COM"), panel), "btnExcelCom");
    btnExcelPay = named(new ui::PushButton(u("Eksport u Eksel  PAY"), panel), "btnExcelPay");
    BitBtn6 = named(new ui::PushButton(u("Povratak"), panel), "BitBtn6");
    // Which of these three buttons applies depends on the document type and source, unknown until
    // Configure runs.
    BitBtn2->hide();
    btnExcelCom->hide();
    btnExcelPay->hide();
    auto* p = new QHBoxLayout(panel);
    for (QWidget* b : {static_cast<QWidget*>(btnGenerateXml), static_cast<QWidget*>(BitBtn2),
                       static_cast<QWidget*>(btnExcelCom), static_cast<QWidget*>(btnExcelPay)})
        p->addWidget(b);
    p->addStretch();
    p->addWidget(BitBtn6);
    auto* l = new QVBoxLayout(this);
    l->addWidget(Label7);
    l->addWidget(group);
    l->addWidget(clXmlExports, 1);
    l->addWidget(panel);

    // One change of the filter toggles two buttons, the old one off and the new one on. Reacting
    // only to the latter gives a single refresh.
    for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                ui::guarded([this] { filterChanged(); });
        });
    ui::onClickGuarded(btnGenerateXml, this, &TfrmXmlExportIsib::GenerateSelected);
    ui::onClickGuarded(BitBtn2, this, &TfrmXmlExportIsib::GenerateCombined);
    connect(btnExcelCom, &QPushButton::clicked, this, [this] {
        ui::guarded([this] {
            // The preview works on the highlighted line, not on the selected ones that the XML
            // writers take. A negative index means that no line is highlighted and is passed on as
            // nullopt.
            if (m_moduleType == Salaries || m_moduleType == Transport)
                PreviewCommitment(context(), m_moduleType, clXmlExports->highlighted() < 0
                                                                ? std::nullopt
                                                                : std::optional<QString>(clXmlExports->item(clXmlExports->highlighted())->text()));
        });
    });
    connect(btnExcelPay, &QPushButton::clicked, this, [this] {
        ui::guarded([this] {
            if (m_moduleType == Salaries || m_moduleType == Transport)
                PreviewPayment(context(), m_moduleType, clXmlExports->highlighted() < 0
                                                             ? std::nullopt
                                                             : std::optional<QString>(clXmlExports->item(clXmlExports->highlighted())->text()));
        });
    });
    ui::setCancelButton(this, BitBtn6);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { close(); });
}

// Can be called again on a window already open, so it sets the members before refreshing the list,
// which is queried by them. The two Excel buttons exclude each other: salaries and transport show
// COM for a commitment and PAY for a payment, and other sources show neither.
void TfrmXmlExportIsib::Configure(int docType, int moduleType, const QString& caption)
{
    m_docType = docType;
    m_moduleType = moduleType;
    const bool payroll = moduleType == Salaries || moduleType == Transport;
    btnExcelCom->setVisible(payroll && docType == Commitment);
    btnExcelPay->setVisible(payroll && docType == Payment);
    if (docType == Commitment)
        BitBtn2->setVisible(moduleType == FinalInvoices || moduleType == AdvanceInvoices || moduleType == NaturalPersons);
    Label7->setText(caption);
    RefreshRequestList();
}

// The first radio button is not tested: whenever neither of the other two is checked, the rows
// still to be processed are shown.
ListFilter TfrmXmlExportIsib::filter() const
{
    return RadioButton2->isChecked() ? ListFilter::Processed : RadioButton3->isChecked() ? ListFilter::All : ListFilter::ToProcess;
}

// Generating is possible only while the rows to process are listed, and the delete menu only while
// the processed ones are. With all rows shown, neither is available.
void TfrmXmlExportIsib::filterChanged()
{
    const ListFilter f = filter();
    btnGenerateXml->setEnabled(f == ListFilter::ToProcess);
    clXmlExports->setContextMenuPolicy(f == ListFilter::Processed ? Qt::CustomContextMenu : Qt::NoContextMenu);
    RefreshRequestList();
}

void TfrmXmlExportIsib::RefreshRequestList()
{
    ui::BusyCursor busy;
    // Cleared before the checks, so an early return leaves an empty list and not rows of an
    // earlier state.
    clXmlExports->clear();
    TPodaciF* p = PodaciF();
    if (!p || !p->Godina || m_docType == 0)
        return;
    for (const ListLine& l : RequestList(*p->Godina, m_docType, m_moduleType, filter()))
        clXmlExports->addLine(l.text, l.generated, !l.generated);
}

// Throws when the data module is absent, so the commands that use it run inside the guarded
// handlers. The callback does not show the dialog here; it appears when the code holding the
// context calls it.
ExportContext TfrmXmlExportIsib::context() const
{
    TPodaciF* p = PodaciF();
    if (!p)
        throw std::runtime_error("Podaci nisu aktivirani.");
    return ContextOf(*p, [](const BatchRequest& r) { return TfrmXmlEksportIsibGen::instance().Run(r); });
}

// Copies the texts, so the result stays usable after the list is cleared and filled again.
QStringList TfrmXmlExportIsib::selectedLines() const
{
    QStringList lines;
    for (int line : clXmlExports->selectedLines())
        lines << clXmlExports->item(line)->text();
    return lines;
}

void TfrmXmlExportIsib::GenerateSelected()
{
    // Taken first, so that a missing data module stops the command before a writer is called.
    const ExportContext c = context();
    const QStringList lines = selectedLines();
    switch (m_moduleType) {
    case Salaries:
    case Benefits:
    case Transport:
        // Any document type other than Commitment goes to the payment writer.
        if (m_docType == Commitment)
            WritePayrollCommitment(c, m_moduleType, lines);
        else
            WritePayrollPayment(c, m_moduleType, lines);
        break;
    // The last argument is false for a plain run and true when called from GenerateCombined.
    case NaturalPersons: WriteContractRequests(c, m_docType, lines, false); break;
    case FinalInvoices:
    case AdvanceInvoices: WriteInvoiceRequests(c, m_docType, m_moduleType, lines, false); break;
    default: break;
    }
    // Reads the register again after the writer returns. If the writer throws, this is skipped and
    // the list keeps its lines.
    RefreshRequestList();
}

// Handles commitments of natural persons and of final and advance invoices, the same sources for
// which Configure shows the button. A payment window returns at once, without a refresh.
void TfrmXmlExportIsib::GenerateCombined()
{
    if (m_docType != Commitment)
        return;
    if (m_moduleType == NaturalPersons)
        WriteContractRequests(context(), m_docType, selectedLines(), true);
    else if (m_moduleType == FinalInvoices || m_moduleType == AdvanceInvoices)
        WriteInvoiceRequests(context(), m_docType, m_moduleType, selectedLines(), true);
    RefreshRequestList();
}

// Acts on the one highlighted line, whatever lines are selected. The request id is recovered from
// the line's text, so the format RequestList produces and the one IdOfLine reads must agree.
// Without an id nothing happens.
void TfrmXmlExportIsib::ObrisiXmlFajl1Click()
{
    const int line = clXmlExports->highlighted();
    if (line < 0) {
        ui::interaction().information(u("Morate prvo selektovati neku stavku (levi klik misa na stavku)"));
        return;
    }
    const std::optional<qint64> id = IdOfLine(clXmlExports->item(line)->text());
    TPodaciF* p = PodaciF();
    if (!id || !p)
        return;
    // A refused reset is reported and leaves the list as it was; only a successful one reads it
    // again.
    if (!ResetRequest(*p->Godina, *id)) {
        ui::interaction().information(u(kResetRefused));
        return;
    }
    RefreshRequestList();
}

} // namespace budget_export
