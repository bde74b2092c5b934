/*
 * Runs one modal dialog in several set-ups. An Ask* method shows and hides the parts its caller
 * needs, presets fields, calls Execute(), resets parts for the next use and returns the field
 * values, or none on cancel. The widgets themselves hold the state, together with
 * RequireControlNumber, so a set-up must also undo what an earlier one left behind. Inside the
 * dialog the codes in Edit2 to Edit6 become a reference in Edit8, and BitBtn1Click keeps the
 * dialog open while a required reference is missing. The codes can be loaded from and saved to the
 * firm's database.
 */
#include "payments/windows/BiranjeF.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "payments/OrderWriter.h"
#include "payments/PaymentReference.h"
#include "payments/ReferenceParameters.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "shell/PodaciF.h"

namespace {

// Reads the bytes as UTF-8, so that letters such as the ž in "budžetska" arrive whole; a Latin-1
// conversion would split them into two characters.
QString u(const char* s) { return QString::fromUtf8(s); }

// A width of 0 means no limit. It must not reach setMaximumWidth, which would shrink the field to
// nothing.
QLineEdit* edit(QWidget* parent, const char* name, int width = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    if (width)
        e->setMaximumWidth(width);
    return e;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(u(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = new QPushButton(u(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

QToolButton* picker(QWidget* parent, const char* name)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("..."));
    return b;
}

void yellow(QLineEdit* e) { e->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(255, 255, 206); }")); }

// Can be null, so callers test the result before using it.
TPodaciF* podaci() { return PodaciF(); }

} // namespace

TBiranjeF::TBiranjeF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("BiranjeF"));
    setWindowTitle(QStringLiteral("Izaberite ziro racun isplatioca"));
    // CustomizeWindowHint with only the title hint leaves out the close button, so the dialog is
    // left through its own buttons or the Escape key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    GroupBox2 = new QGroupBox(u(" Žiro racun "), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    Label1 = label(GroupBox2, "Label1", "Racun za budžetska sredstva:");
    Edit1 = edit(GroupBox2, "Edit1");
    Label9 = label(GroupBox2, "Label9", "Racun za sopstvena sredstva:");
    Edit10 = edit(GroupBox2, "Edit10");
    Label14 = label(GroupBox2, "Label14", "Poziv na broj:");
    Edit15 = edit(GroupBox2, "Edit15");
    auto* g2 = new QGridLayout(GroupBox2);
    g2->addWidget(Label1, 0, 0);
    g2->addWidget(Edit1, 0, 1);
    g2->addWidget(Label9, 1, 0);
    g2->addWidget(Edit10, 1, 1);
    g2->addWidget(Label14, 2, 0);
    g2->addWidget(Edit15, 2, 1);
    // The own-sources account and the credit reference start hidden; the set-ups that use them
    // show them and hide them again.
    for (QWidget* w : {static_cast<QWidget*>(Label9), static_cast<QWidget*>(Edit10), static_cast<QWidget*>(Label14),
                       static_cast<QWidget*>(Edit15)})
        w->hide();

    GroupBox3 = new QGroupBox(QStringLiteral(" Datum isplate: "), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    DateTimePicker1 = new ui::DatePicker(GroupBox3);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d. MMMM yyyy."));
    DateTimePicker1->setCalendarPopup(true);
    CheckBox2 = new QCheckBox(QStringLiteral("Ostavi prazno"), GroupBox3);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    auto* g3 = new QHBoxLayout(GroupBox3);
    g3->addWidget(DateTimePicker1);
    g3->addWidget(CheckBox2);
    GroupBox3->hide();
    // Hidden by itself as well as with its group: hideEvent shows GroupBox3 again after each use,
    // and the check box must not come back with it.
    CheckBox2->hide();

    GroupBox1 = new QGroupBox(QStringLiteral("Generator poziva na broj (modul 97) - zaduzenje"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    Label6 = label(GroupBox1, "Label6", "Organizaciona klasifikacija:");
    Edit2 = edit(GroupBox1, "Edit2", 80);
    Label5 = label(GroupBox1, "Label5", "Ekonomska klasifikacija:");
    Edit3 = edit(GroupBox1, "Edit3", 80);
    SpeedButton1 = picker(GroupBox1, "SpeedButton1");
    Label2 = label(GroupBox1, "Label2", "Podekonomska klasifikacija:");
    Edit4 = edit(GroupBox1, "Edit4", 40);
    GroupBox4 = new QGroupBox(QStringLiteral(" Ekonomske klas. za doprinose na teret posl.: "), GroupBox1);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    Label11 = label(GroupBox4, "Label11", "Za PIO:");
    Edit12 = edit(GroupBox4, "Edit12", 80);
    SpeedButton2 = picker(GroupBox4, "SpeedButton2");
    Label12 = label(GroupBox4, "Label12", "Za zdravstveno osiguranje:");
    Edit13 = edit(GroupBox4, "Edit13", 80);
    SpeedButton3 = picker(GroupBox4, "SpeedButton3");
    Label13 = label(GroupBox4, "Label13", "Za osiguranje od nezaposlenosti:");
    Edit14 = edit(GroupBox4, "Edit14", 80);
    SpeedButton4 = picker(GroupBox4, "SpeedButton4");
    auto* g4 = new QGridLayout(GroupBox4);
    g4->addWidget(Label11, 0, 0);
    g4->addWidget(Edit12, 0, 1);
    g4->addWidget(SpeedButton2, 0, 2);
    g4->addWidget(Label12, 1, 0);
    g4->addWidget(Edit13, 1, 1);
    g4->addWidget(SpeedButton3, 1, 2);
    g4->addWidget(Label13, 2, 0);
    g4->addWidget(Edit14, 2, 1);
    g4->addWidget(SpeedButton4, 2, 2);
    GroupBox4->hide();
    Label4 = label(GroupBox1, "Label4", "Izvor finansiranja iz\nbudzetskih prihoda:");
    Edit5 = edit(GroupBox1, "Edit5", 40);
    Label3 = label(GroupBox1, "Label3", "Funkcionalna klasifikacija:");
    Edit6 = edit(GroupBox1, "Edit6", 60);
    Label8 = label(GroupBox1, "Label8", "Generisani kontrolni broj:");
    Edit9 = edit(GroupBox1, "Edit9", 40);
    CheckBox1 = new QCheckBox(QStringLiteral("UOINO"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Label7 = label(GroupBox1, "Label7", "Poziv na broj:");
    Edit7 = edit(GroupBox1, "Edit7", 40);
    // The model number stays in its own field. BitBtn3Click writes only Edit8 and BitBtn4Click
    // leaves this one alone, so callers that read Edit8 get the reference without the "97".
    Edit7->setText(QStringLiteral("97"));
    Edit8 = edit(GroupBox1, "Edit8");
    Edit8->setMinimumWidth(220);
    for (QLineEdit* e : {Edit7, Edit8, Edit9})
        yellow(e);
    BitBtn5 = button(GroupBox1, "BitBtn5", "Ucitaj");
    BitBtn6 = button(GroupBox1, "BitBtn6", "Zapamti");
    BitBtn3 = button(GroupBox1, "BitBtn3", "Generiši broj");
    BitBtn4 = button(GroupBox1, "BitBtn4", "Brisanje polja");
    auto* g1 = new QGridLayout(GroupBox1);
    // The row number goes up only with the last item of a grid row, so the items before it share
    // that row. Label5, Edit3 and SpeedButton1, for example, all land in row 1, and GroupBox4 then
    // takes row 3 across four columns.
    int row = 0;
    g1->addWidget(Label6, row, 0);
    g1->addWidget(Edit2, row++, 1);
    g1->addWidget(Label5, row, 0);
    g1->addWidget(Edit3, row, 1);
    g1->addWidget(SpeedButton1, row++, 2);
    g1->addWidget(Label2, row, 0);
    g1->addWidget(Edit4, row++, 1);
    g1->addWidget(GroupBox4, row++, 0, 1, 4);
    g1->addWidget(Label4, row, 0);
    g1->addWidget(Edit5, row++, 1);
    g1->addWidget(Label3, row, 0);
    g1->addWidget(Edit6, row++, 1);
    g1->addWidget(Label8, row, 0);
    g1->addWidget(Edit9, row, 1);
    g1->addWidget(CheckBox1, row++, 2, 1, 2);
    g1->addWidget(Label7, row, 0);
    auto* ref = new QHBoxLayout;
    ref->addWidget(Edit7);
    ref->addWidget(Edit8);
    g1->addLayout(ref, row++, 1, 1, 3);
    auto* buttons1 = new QHBoxLayout;
    for (QPushButton* b : {BitBtn5, BitBtn6, BitBtn3, BitBtn4})
        buttons1->addWidget(b);
    g1->addLayout(buttons1, row++, 0, 1, 4);

    auto* panel = new ui::Panel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    BitBtn1 = button(panel, "BitBtn1", "Prihvati");
    BitBtn1->setDefault(true);
    BitBtn2 = button(panel, "BitBtn2", "Odustani");
    auto* pl = new QHBoxLayout(panel);
    pl->addStretch();
    pl->addWidget(BitBtn1);
    pl->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupBox2);
    layout->addWidget(GroupBox3);
    layout->addWidget(GroupBox1);
    layout->addWidget(panel);
    // Makes the dialog follow its size hint, so it shrinks and grows as the set-ups hide and show
    // groups.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn3Click(); }); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn5, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn5Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn6Click(); }); });
    const std::pair<QToolButton*, QLineEdit*> pickers[] = {
        {SpeedButton1, Edit3}, {SpeedButton2, Edit12}, {SpeedButton3, Edit13}, {SpeedButton4, Edit14}};
    // The field is captured as t = target because a structured binding cannot be captured by its
    // own name before C++20. The copy of the pointer also outlives the loop.
    for (auto [b, target] : pickers)
        connect(b, &QToolButton::clicked, this, [this, t = target] { ui::guarded([this, t] { PickAccount(t); }); });
}

bool TBiranjeF::Execute() { return exec() == QDialog::Accepted; }

// Runs while the dialog closes, before exec() returns. AskBenefitOrders and AskRecapAccounts hide
// GroupBox1 and leave it to this method to bring it back, while anything an Ask* method hides
// after Execute() stays hidden.
void TBiranjeF::hideEvent(QHideEvent* e)
{
    // FormHide: the three groups shown again, the contribution group hidden
    GroupBox1->show();
    GroupBox2->show();
    GroupBox3->show();
    GroupBox4->hide();
    QDialog::hideEvent(e);
}

// Accepts at once under the title "Popunjavanje koeficijenata", so the title steers the check and
// not just the look. That is why the Ask* methods set the title first: one left over from another
// use would switch the check off.
void TBiranjeF::BitBtn1Click()
{
    if (windowTitle() == QLatin1String("Popunjavanje koeficijenata"))
        return accept();
    TPodaciF* p = podaci();
    const bool enterprise = p && payments::ActiveFirm(*p).enterprise();
    // isHidden() reports the field's own flag, not that of its group. Hiding GroupBox1 alone
    // therefore does not lift the requirement; showGenerator(false) does, because it hides Edit2
    // itself. Without a main data form the firm counts as no enterprise and the check applies.
    if (!enterprise && RequireControlNumber && Edit8->text().isEmpty() && !Edit2->isHidden()) {
        ui::interaction().information(QStringLiteral("Morate da generisete kontrolni broj"));
        BitBtn3->setFocus();
        return;
    }
    accept();
}

void TBiranjeF::BitBtn3Click()
{
    // Both results are cleared before the codes are checked, so a failed attempt leaves no
    // reference from earlier codes that BitBtn1Click would accept.
    Edit8->clear();
    Edit9->clear();
    const payments::ReferenceCodes codes{Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
    payments::ReferenceCheck failure;
    const QString reference = payments::GenerateReference(codes, &failure);
    if (!failure.ok()) {
        ui::interaction().information(failure.message);
        // failure.field is an index into this array, so the order must match that of
        // ReferenceCodes above: field 2 puts the cursor into Edit4, the third code.
        QLineEdit* fields[] = {Edit2, Edit3, Edit4, Edit5, Edit6};
        fields[failure.field]->setFocus();
        return;
    }
    Edit9->setText(payments::ReferenceControlDigits(codes));
    Edit8->setText(reference);
}

// Empties the five codes and the two results. The accounts, the credit reference and the
// contribution codes in Edit12 to Edit14 keep their text.
void TBiranjeF::BitBtn4Click()
{
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6, Edit8, Edit9})
        e->clear();
}

void TBiranjeF::BitBtn5Click()
{
    TPodaciF* p = podaci();
    // A missing main form or firm database gives the same empty result as a missing row, so one
    // message covers all three cases and the fields stay as they were.
    const std::optional<payments::ReferenceParameters> saved =
        p && p->Firma ? payments::LoadReferenceParameters(*p->Firma) : std::nullopt;
    if (!saved) {
        ui::interaction().information(QStringLiteral("U bazi ne postoje parametri za poziv na broj"));
        return;
    }
    // The same order as in BitBtn6Click, which the saved row depends on: Racun5 goes to Edit6, but
    // Racun6 to Edit12. Empty saved values overwrite what was typed.
    QLineEdit* fields[] = {Edit2, Edit3, Edit4, Edit5, Edit6, Edit12, Edit13, Edit14};
    for (int i = 0; i < 8; ++i)
        fields[i]->setText((*saved)[size_t(i)]);
}

void TBiranjeF::BitBtn6Click()
{
    TPodaciF* p = podaci();
    if (!p || !p->Firma)
        return;
    payments::SaveReferenceParameters(*p->Firma, {Edit2->text(), Edit3->text(), Edit4->text(), Edit5->text(),
                                                  Edit6->text(), Edit12->text(), Edit13->text(), Edit14->text()});
}

// Puts the code chosen from the chart of accounts into target; without a choice the field keeps
// its text. The picker is destroyed before picked is read, so the result must not point into it.
void TBiranjeF::PickAccount(QLineEdit* target)
{
    auto picker = codelists::NewPicker(QStringLiteral("Kontni plan"));
    const auto picked = codelists::RunPicker(*picker, QStringLiteral("kon u gen"));
    picker.reset();
    if (picked)
        target->setText(picked->code);
}

// Leaves out Label2, Edit4 and CheckBox1. After showGenerator(false) the group still offers the
// sub-economic code and "UOINO", which is what the payroll set-up shows. Hiding Edit2 here also
// lifts the demand for a reference in BitBtn1Click.
void TBiranjeF::showGenerator(bool all)
{
    for (QWidget* w : std::initializer_list<QWidget*>{Label6, Edit2, Label5, Edit3, SpeedButton1, Label4, Edit5, Label3, Edit6,
                                                      Label8, Edit9, Label7, Edit7, Edit8, BitBtn3, BitBtn4, BitBtn5, BitBtn6})
        w->setVisible(all);
}

std::optional<payments::PayrollOrderChoice> TBiranjeF::AskPayrollOrders(const payments::PayrollOrderChoice& preset)
{
    setWindowTitle(QStringLiteral("Izaberite ziro racun isplatioca"));
    Edit4->setText(QStringLiteral("00"));
    GroupBox4->hide();
    showGenerator(false);
    Label1->hide();
    Edit1->hide();
    GroupBox3->setTitle(QStringLiteral(" Datum isplate: "));
    GroupBox3->show();
    CheckBox2->show();
    GroupBox2->show();
    Label14->show();
    Edit15->show();
    // Edit1 is hidden here but still carries the account: the value is read back from the field
    // below, so leaving out this preset would return the text of an earlier use.
    Edit1->setText(preset.budgetAccount);
    Edit10->setText(preset.ownAccount);
    Edit5->setText(QStringLiteral("01"));
    DateTimePicker1->setValue(QDate::currentDate());
    const bool accepted = Execute();
    // Done before the test for cancel, because the same dialog serves the next caller whichever
    // way this one ended.
    showGenerator(true);
    Label14->hide();
    Edit15->hide();
    CheckBox2->hide();
    if (!accepted)
        return std::nullopt;
    payments::PayrollOrderChoice c = preset;
    c.budgetAccount = Edit1->text();
    c.ownAccount = Edit10->text();
    c.creditReference = Edit15->text();
    c.subEconomic = Edit4->text();
    c.date = DateTimePicker1->date();
    c.leaveBlank = CheckBox2->isChecked();
    return c;
}

std::optional<payments::ContractOrderChoice> TBiranjeF::AskContractOrders(const payments::ContractCalculation& calc)
{
    TPodaciF* p = podaci();
    // Without a main data form an empty record stands in, which leaves the firm's codes and the
    // payer's account blank.
    const payments::FirmRecord firm = p ? payments::ActiveFirm(*p) : payments::FirmRecord{};
    setWindowTitle(QStringLiteral("Izaberite ziro racun isplatioca"));
    // Makes Edit2 visible again by its own flag, so BitBtn1Click asks a firm that is no enterprise
    // for a reference. An enterprise gets the whole group hidden and is let through by its kind.
    showGenerator(true);
    GroupBox4->hide();
    GroupBox3->hide();
    if (firm.enterprise())
        GroupBox1->hide();
    else if (firm.vrsta == QLatin1String("Budzetska organizacija") || firm.vrsta == QLatin1String("Druga pravna lica"))
        GroupBox1->show();
    Edit1->setText(p ? payments::ContractPayerAccount(*p, calc.source) : QString());
    Edit5->setText(calc.source);
    Edit2->setText(firm.orgKlas);
    Edit6->setText(firm.funkcKlas);
    DateTimePicker1->setValue(calc.paymentDate);
    CheckBox1->setChecked(false);
    CheckBox1->setVisible(calc.kind == QLatin1String("delo"));
    Label14->show();
    Edit15->show();
    Label1->hide();
    Edit1->hide();
    GroupBox2->show();
    const bool accepted = Execute();
    Label14->hide();
    Edit15->hide();
    Label1->show();
    Edit1->show();
    // hideEvent has just shown both groups, so these calls leave them hidden after a contract. The
    // other set-ups therefore show GroupBox2 themselves when they need it.
    GroupBox2->hide();
    GroupBox3->hide();
    GroupBox1->show();
    // The other set-ups do not touch this box. Left hidden after a contract of a kind other than
    // "delo", it would be missing from the payroll set-up.
    CheckBox1->show();
    if (!accepted)
        return std::nullopt;
    return payments::ContractOrderChoice{Edit1->text(), Edit8->text(), Edit15->text(),
                                         calc.kind == QLatin1String("delo") && CheckBox1->isChecked()};
}

std::optional<QString> TBiranjeF::AskReference(bool hideAccounts)
{
    setWindowTitle(QStringLiteral("Izaberite ziro racun isplatioca"));
    showGenerator(true);
    GroupBox1->show();
    GroupBox3->hide();
    // Sets the visibility both ways, since AskContractOrders leaves the group hidden.
    GroupBox2->setVisible(!hideAccounts);
    const bool accepted = Execute();
    GroupBox2->show();
    if (!accepted)
        return std::nullopt;
    return Edit8->text();
}

std::optional<payments::BenefitOrderChoice> TBiranjeF::AskBenefitOrders(const QString& payerAccount)
{
    setWindowTitle(QStringLiteral("Izaberite ziro racun isplatioca"));
    DateTimePicker1->setValue(QDate::currentDate());
    Edit4->setText(QStringLiteral("00"));
    GroupBox4->hide();
    // Needed although the whole group is hidden next: it sets the hidden flag of Edit2. With the
    // group alone hidden, BitBtn1Click would insist on a reference that the user has no way to
    // generate.
    showGenerator(false);
    GroupBox1->hide();
    GroupBox3->setTitle(QStringLiteral(" Datum isplate: "));
    GroupBox3->show();
    GroupBox2->show();
    Label1->show();
    Edit1->show();
    Edit1->setText(payerAccount);
    if (TPodaciF* p = podaci())
        Edit10->setText(payments::ActiveFirm(*p).sopstvenaSredstva);
    Edit5->setText(QStringLiteral("01"));
    CheckBox2->show();
    Label14->show();
    Edit15->show();
    const bool accepted = Execute();
    showGenerator(true);
    CheckBox2->hide();
    Label14->hide();
    Edit15->hide();
    if (!accepted)
        return std::nullopt;
    return payments::BenefitOrderChoice{Edit1->text(), Edit15->text(), DateTimePicker1->date(), CheckBox2->isChecked()};
}

std::optional<TBiranjeF::RecapAccounts> TBiranjeF::AskRecapAccounts()
{
    setWindowTitle(QStringLiteral("Izaberite ziro racun isplatioca"));
    GroupBox1->hide();
    GroupBox3->hide();
    GroupBox4->hide();
    GroupBox2->show();
    Label1->setText(QStringLiteral("Budzet:"));
    Label1->show();
    Edit1->show();
    Label9->show();
    Edit10->show();
    Label14->hide();
    Edit15->hide();
    // Only the group is hidden here, not Edit2 itself, so the check in BitBtn1Click has to be
    // switched off by this flag. PutBackSingleAccount turns it on again, after a cancel too.
    RequireControlNumber = false;
    const bool accepted = Execute();
    PutBackSingleAccount();
    if (!accepted)
        return std::nullopt;
    return LastRecapAccounts();
}

void TBiranjeF::PutBackSingleAccount()
{
    Label9->hide();
    Edit10->hide();
    Label1->setText(u("Žiro racun isplatioca:"));
    RequireControlNumber = true;
}

// Reads the fields as they stand; hiding them does not clear them. They are shared with the other
// set-ups, so an account preset by AskPayrollOrders or AskBenefitOrders is returned here as well.
TBiranjeF::RecapAccounts TBiranjeF::LastRecapAccounts() const { return {Edit1->text(), Edit10->text()}; }
