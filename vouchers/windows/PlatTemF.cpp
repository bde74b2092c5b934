/*
 * Shows payroll runs or benefit calculations in one grid and makes the next voucher draft for the
 * selected row. The two open functions pick the mode: each opens the window under its own caption
 * and then calls the matching Show method, which swaps the data source, the columns and the
 * visible button. A click copies the key of the current row, hands it to the draft maker and has
 * the list read again, so the booked marks follow. Activating the window also reads the shown list
 * again.
 */
#include "vouchers/windows/PlatTemF.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "hr/BenefitDM.h"
#include "payroll_reports/PayrollReportsDM.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "vouchers/PayrollDrafts.h"
#include "vouchers/windows/WindowParts.h"

namespace {

// A field missing from the dataset gives an empty string, unlike the direct ds[...] access used
// for the other keys.
QString str(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromLatin1(f));
    return x ? QString(x->asString()) : QString();
}

} // namespace

TPlatTemF::TPlatTemF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PlatTemF"));
    TPodaciF& p = *PodaciF();
    OD = new db::Query(p.Firma, this);
    OD->setObjectName(QStringLiteral("OD"));
    // Grouping by all the selected columns, with no aggregate, works as a distinct: several rows
    // of ObraunStal equal in these columns become one run. Negative months are left out. The
    // quoted aliases are the names by which the grid and the click handlers find the fields.
    OD->setSqlText(QStringLiteral("select \"StrVrsta\" as \"strVrsta\", \"Mesec\" as \"mesec\", \"Deo\" as \"deo\", \"Godina\" as "
                                  "\"godina\", \"Datum isplate\" as \"datum isplate\", \"virmani\" as \"Virmani\", \"St\" as \"ST\" "
                                  "from ObraunStal where \"Mesec\" >= 0 group by \"StrVrsta\", \"Mesec\", \"Deo\", \"Godina\", "
                                  "\"Datum isplate\", \"virmani\", \"St\" order by \"Godina\", \"Mesec\", \"Deo\""));
    OD->addCalculated(QStringLiteral("komnazmesec"), db::FieldType::Alpha, 20);
    // Pairs each calculated column with the draft kind it reports on; the same table creates the
    // columns and fills them, so a new mark needs one entry here and a column in ShowPayrollRuns.
    const std::pair<const char*, const QString*> marks[] = {{"Raz", &vouchers::kPayrollAccrual},
                                                            {"Raz1", &vouchers::kPayrollPayment},
                                                            {"Raz2", &vouchers::kBenefitAccrual},
                                                            {"Raz3", &vouchers::kBenefitPayment}};
    for (const auto& m : marks)
        OD->addCalculated(QString::fromLatin1(m.first), db::FieldType::Alpha, 2);
    // The handler runs long after the constructor has returned, so it takes its own copy of
    // `marks`; a reference would dangle. Each calculated row calls RunHasDraft four times, by
    // month, part and year only, so two rows with the same three values show the same marks even
    // if their type or "ST" differs.
    OD->onCalcFields = [marks](db::Dataset& ds) {
        const int month = int(ds[QStringLiteral("mesec")].asInteger());
        const int part = int(ds[QStringLiteral("deo")].asInteger());
        const int year = int(ds[QStringLiteral("godina")].asInteger());
        ds[QStringLiteral("komnazmesec")].setValue(payroll_reports::MonthName(month));
        for (const auto& m : marks)
            ds[QString::fromLatin1(m.first)].setValue(
                payroll_reports::RunHasDraft(*PodaciF()->Godina, *m.second, month, part, year) ? QStringLiteral("Da")
                                                                                              : QStringLiteral("Ne"));
    };
    ODS = new db::DataSource(OD, this);
    ODS->setObjectName(QStringLiteral("ODS"));
    hr::TBenefitDM* benefits = hr::BenefitDM();
    // Without a benefit module the source gets no dataset; ShowBenefitCalculations and
    // BitBtn1Click both test for that.
    dsObracunNaknadaGlavna = new db::DataSource(benefits ? benefits->tabObracunNaknadaGlavna : nullptr, this);
    dsObracunNaknadaGlavna->setObjectName(QStringLiteral("dsObracunNaknadaGlavna"));

    PageControl1 = vouchers::GridPage(this, DBGrid37, QStringLiteral("Isplaceni licni dohodci"));

    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn8 = vouchers::NamedButton(Panel1, "BitBtn8", QStringLiteral("Pravljenje temeljnice"));
    BitBtn1 = vouchers::NamedButton(Panel1, "BitBtn1", QStringLiteral("Pravljenje temeljnice "));
    BitBtn6 = vouchers::NamedButton(Panel1, "BitBtn6", QStringLiteral("Povratak"));
    // Only one draft button is shown at a time: BitBtn8 for payroll, BitBtn1 for benefits. The
    // Show methods switch them.
    BitBtn1->hide();
    auto* l1 = new QHBoxLayout(Panel1);
    l1->addWidget(BitBtn8);
    l1->addWidget(BitBtn1);
    l1->addStretch();
    l1->addWidget(BitBtn6);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel1);
    setMinimumSize(620, 360);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn8Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
    ui::onActivation(this, [this] { ui::guarded([this] { FormActivate(); }); });
}

void TPlatTemF::ShowPayrollRuns()
{
    BitBtn1->hide();
    BitBtn8->show();
    DBGrid37->setDataSource(ODS);
    vouchers::RefreshKeepingRow(*OD);
    // The columns are set again on each switch because the two lists have different field names.
    // "Raz" and "Raz1" are the Da/Ne marks calculated in the constructor.
    DBGrid37->setColumns({{QStringLiteral("Raz"), QStringLiteral("Knj.obr."), 60},
                          {QStringLiteral("Raz1"), QStringLiteral("Knj.isp."), 60},
                          {QStringLiteral("strVrsta"), QStringLiteral("Vrsta"), 200},
                          {QStringLiteral("komnazmesec"), QStringLiteral("Mesec"), 90},
                          {QStringLiteral("deo"), QStringLiteral("Deo")},
                          {QStringLiteral("godina"), QStringLiteral("Godina")},
                          {QStringLiteral("datum isplate"), QStringLiteral("Datum isplate")}});
}

void TPlatTemF::ShowBenefitCalculations()
{
    BitBtn8->hide();
    BitBtn1->show();
    DBGrid37->setDataSource(dsObracunNaknadaGlavna);
    if (db::Dataset* t = dsObracunNaknadaGlavna->dataset())
        vouchers::RefreshKeepingRow(*t);
    DBGrid37->setColumns({{QStringLiteral("Knji. Obr."), QStringLiteral("Knj.obr."), 60},
                          {QStringLiteral("Knji. Isp."), QStringLiteral("Knj.isp."), 60},
                          {QStringLiteral("StrVrsta"), QStringLiteral("Vrsta"), 230},
                          {QStringLiteral("KomNaz"), QStringLiteral("Obracun"), 220},
                          {QStringLiteral("IntGodina"), QStringLiteral("Godina")}});
}

// The mode is not stored but read from the window title, so changing the title after opening would
// change what BitBtn8Click accepts.
bool TPlatTemF::BenefitMode() const { return windowTitle() == vouchers::kBenefitDraftsCaption; }

void TPlatTemF::FormActivate()
{
    // Either the data source or its dataset may be absent, and then there is nothing to read
    // again.
    if (db::Dataset* shown = DBGrid37->dataSource() ? DBGrid37->dataSource()->dataset() : nullptr)
        vouchers::RefreshKeepingRow(*shown);
}

void TPlatTemF::BitBtn8Click()
{
    // Without a current row the key fields could not be read, and in benefit mode the current row
    // of OD is not the one on screen.
    if (BenefitMode() || !OD->active() || OD->isEmpty())
        return;
    vouchers::PayrollRunKey run;
    run.month = int((*OD)[QStringLiteral("mesec")].asInteger());
    run.part = int((*OD)[QStringLiteral("deo")].asInteger());
    run.year = int((*OD)[QStringLiteral("godina")].asInteger());
    run.st = str(*OD, "ST");
    // Declared before the draft is made and given a name so that it lives to the end of the
    // method; an unnamed object would be destroyed at once, before there was a new draft to show.
    const vouchers::AtScopeEnd refresh([this] { vouchers::RefreshKeepingRow(*OD); });
    vouchers::MakeNextPayrollDraft(*PodaciF(), run);
}

void TPlatTemF::BitBtn1Click()
{
    db::Dataset* t = dsObracunNaknadaGlavna->dataset();
    // Three cases end here: no benefit dataset, one that is not open, and one without rows.
    if (!t || !t->active() || t->isEmpty())
        return;
    vouchers::BenefitCalcKey calc;
    // The key takes the record number as well as the kind, month, part and year, all from the
    // current row before the draft maker runs.
    calc.record = (*t)[QStringLiteral("Record")].asInteger();
    calc.kind = str(*t, "StrVrsta");
    calc.month = int((*t)[QStringLiteral("IntMesec")].asInteger());
    calc.part = int((*t)[QStringLiteral("IntDeo")].asInteger());
    calc.year = int((*t)[QStringLiteral("IntGodina")].asInteger());
    // The pointer is captured by value, so the refresh acts on the dataset the key was read from.
    const vouchers::AtScopeEnd refresh([t] { vouchers::RefreshKeepingRow(*t); });
    vouchers::MakeNextBenefitDraft(*PodaciF(), calc);
}

namespace vouchers {

// OpenChildForm may give no window, and then nothing is set up. The list is chosen after opening,
// since the constructor does not attach one to the grid itself.
void OpenPayrollDrafts(TGlavnaF& main)
{
    auto* w = main.OpenChildForm<TPlatTemF>(kPayrollDraftsCaption);
    if (!w)
        return;
    w->ShowPayrollRuns();
    shell::SetHelpContext(w, 1201);
}

// The caption passed here is the one BenefitMode compares with, so both must go on using the same
// constant.
void OpenBenefitDrafts(TGlavnaF& main)
{
    auto* w = main.OpenChildForm<TPlatTemF>(kBenefitDraftsCaption);
    if (!w)
        return;
    w->ShowBenefitCalculations();
    shell::SetHelpContext(w, 1202);
}

} // namespace vouchers
