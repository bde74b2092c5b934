/*
 * Lists payroll runs and benefit calculations in two grid windows and, from the current row,
 * generates, deletes or prints the payment orders belonging to it. Each class serves both a
 * generation and a specification mode, and the click handlers tell the modes apart by the window
 * title that the openers at the end pass in. A click turns the row into a key or calculation
 * record, hands it to the payments functions and, after a change, reloads the list so that its
 * Da/Ne column follows. The payroll query is not opened by its constructor, so Reopen has to run
 * before the window is of use.
 */
#include "payments/windows/GenerisanjeVirmanaF.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "hr/BenefitDM.h"
#include "payments/BenefitOrders.h"
#include "payments/OrderWriter.h"
#include "payments/PaymentOrderPrints.h"
#include "payments/PayrollOrders.h"
#include "payments/windows/BiranjeF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// These captions double as mode switches, because the windows compare windowTitle() with them. A
// payroll window with any other title neither generates, deletes nor prints, while a benefit
// window with another title falls into its specification branch.
const QString kPayrollGeneration = QStringLiteral("Generisanje virmana - stalno zaposleni");
const QString kPayrollSpecification = QStringLiteral("Specifikacija virmana - obracun plate");
const QString kBenefitGeneration = QStringLiteral("Pravljenje temeljnica (porodiljko i bolovanje preko 30 dana)");
const QString kBenefitSpecification = QStringLiteral("Specifikacija virmana - porodiljko i bolovanje preko 30 dana");

// A field the dataset lacks gives an empty string instead of an error, so a later comparison with
// "Da" or "Ne" simply fails and the click does nothing.
QString str(const db::Dataset& ds, const char* f)
{
    db::Field* x = ds.findField(QString::fromLatin1(f));
    return x ? QString(x->asString()) : QString();
}

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new ui::PushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The braces fill SpecificationHeader by position, so the order here must follow the order of its
// fields. The firm's data are those of the active firm, and the last value is the "Footer" option.
payments::SpecificationHeader header(const QString& title, const QString& date)
{
    TPodaciF& p = *PodaciF();
    const payments::FirmRecord f = payments::ActiveFirm(p);
    return {title, f.naziv, f.adresa, f.mesto, f.telefoni, f.pib, date, p.Option(QStringLiteral("Footer")).toString()};
}

void preview(const payments::SpecificationHeader& h, const QList<payments::SpecificationLine>& lines)
{
    payments::OrderPrint listing = payments::PaymentSpecification(h, lines);
    report::preview(*listing.report);
}

// Grid, its panel with the second button and the panel of the first.
void build(QWidget* w, ui::DBGrid*& grid, ui::Panel*& panel1, ui::Panel*& panel3, QPushButton*& b8, QPushButton*& b1,
           QPushButton*& b6, const QString& page)
{
    // The pointers come in as references, so the widgets made here land in the caller's own
    // members. Only "Povratak" is connected here; the other two buttons do different work in each
    // window and are wired by the constructors.
    auto* title = new QLabel(page, w);
    title->setObjectName(QStringLiteral("TabSheet1"));
    grid = new ui::DBGrid(w);
    grid->setObjectName(QStringLiteral("DBGrid37"));
    panel3 = new ui::Panel(w);
    panel3->setObjectName(QStringLiteral("Panel3"));
    b1 = button(panel3, "BitBtn1", QStringLiteral("Brisanje virmana"));
    auto* l3 = new QHBoxLayout(panel3);
    l3->addWidget(b1);
    l3->addStretch();
    panel1 = new ui::Panel(w);
    panel1->setObjectName(QStringLiteral("Panel1"));
    b8 = button(panel1, "BitBtn8", QStringLiteral("Generisanje virmana"));
    b6 = button(panel1, "BitBtn6", QStringLiteral("Povratak"));
    auto* l1 = new QHBoxLayout(panel1);
    l1->addWidget(b8);
    l1->addStretch();
    l1->addWidget(b6);
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(title);
    layout->addWidget(grid, 1);
    layout->addWidget(panel3);
    layout->addWidget(panel1);
    w->resize(720, 480);
    QObject::connect(b6, &QPushButton::clicked, w, &QWidget::close);
}

} // namespace

// ---------------------------------------------------------------- payroll runs

TVirmaniPlataF::TVirmaniPlataF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VirmaniPlataF"));
    OD = new db::Query(PodaciF()->Firma, this);
    OD->setObjectName(QStringLiteral("OD"));
    // Grouping folds the rows of ObraunStal into one line per run. "virmani" is one of the
    // grouping columns, so a run whose rows carry both values of it would show up as two lines.
    // The condition on "Mesec" leaves out negative and null months.
    OD->setSqlText(QStringLiteral("select \"StrVrsta\" as \"strVrsta\", \"Mesec\" as \"mesec\", \"Deo\" as \"deo\", \"Godina\" as "
                                  "\"godina\", \"Datum isplate\" as \"datum isplate\", \"virmani\" as \"Virmani\", \"St\" as \"ST\" "
                                  "from ObraunStal where \"Mesec\" >= 0 group by \"StrVrsta\", \"Mesec\", \"Deo\", \"Godina\", "
                                  "\"Datum isplate\", \"virmani\", \"St\" order by \"Godina\", \"Mesec\", \"Deo\""));
    // The calculated "knj" turns the boolean into the text the grid shows. The click handlers test
    // this same text, so changing "Da" or "Ne" here means changing it there too.
    OD->addCalculated(QStringLiteral("knj"), db::FieldType::Alpha, 2).setDisplayLabel(QStringLiteral("Virmani"));
    OD->onCalcFields = [](db::Dataset& ds) {
        ds[QStringLiteral("knj")].setValue(ds[QStringLiteral("Virmani")].asBoolean() ? QStringLiteral("Da") : QStringLiteral("Ne"));
    };
    ODS = new db::DataSource(OD, this);
    ODS->setObjectName(QStringLiteral("ODS"));
    build(this, DBGrid37, Panel1, Panel3, BitBtn8, BitBtn1, BitBtn6, QStringLiteral("Obracunate plate"));
    DBGrid37->setDataSource(ODS);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn8Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
}

// Closing and opening runs the query again, which is how changed "virmani" values reach the grid.
// Callers that want to stay on their row take a bookmark beforehand.
void TVirmaniPlataF::Reopen()
{
    OD->close();
    OD->open();
    DBGrid37->setColumns({{QStringLiteral("knj"), QStringLiteral("Virmani"), 50},
                          {QStringLiteral("strVrsta"), QStringLiteral("Vrsta"), 200},
                          {QStringLiteral("mesec"), QStringLiteral("Mesec")},
                          {QStringLiteral("deo"), QStringLiteral("Deo")},
                          {QStringLiteral("godina"), QStringLiteral("Godina")},
                          {QStringLiteral("datum isplate"), QStringLiteral("Datum isplate")}});
}

bool TVirmaniPlataF::Specification() const { return windowTitle() == kPayrollSpecification; }

// The key is filled by position as month, year, part and ST, which is not the year, month, part
// order the list is sorted by.
static payments::PayrollRunKey runOf(const db::Dataset& od)
{
    return {int(od[QStringLiteral("mesec")].asInteger()), int(od[QStringLiteral("godina")].asInteger()),
            int(od[QStringLiteral("deo")].asInteger()), str(od, "ST")};
}

void TVirmaniPlataF::BitBtn8Click()
{
    // Only a run still marked "Ne" goes on, so a run whose orders exist is not generated a second
    // time. An empty list stops here as well, before any field is read.
    if (windowTitle() != kPayrollGeneration || OD->isEmpty() || str(*OD, "knj") != QLatin1String("Ne"))
        return;
    // The key is copied out of the row before the dialog opens and before the query is reloaded,
    // so the orders belong to the run that was clicked.
    const payments::PayrollRunKey run = runOf(*OD);
    const std::optional<payments::PayrollOrderChoice> choice =
        MainWindowDialog<TBiranjeF>().AskPayrollOrders(payments::PayrollOrderDefaults(*PodaciF()));
    if (!choice)
        return;
    ui::BusyCursor busy;
    payments::GeneratePayrollPaymentOrders(*PodaciF(), run, *choice);
    // The bookmark has to be taken while the query is still open, as Reopen closes it. It is
    // checked afterwards because the reloaded list need not contain the same line: the flag that
    // has just changed is part of the grouping.
    const db::Bookmark at = OD->bookmark();
    Reopen();
    if (OD->bookmarkValid(at))
        OD->gotoBookmark(at);
}

// One button with two jobs: in the specification mode it previews the orders of the run, in the
// generation mode it deletes them.
void TVirmaniPlataF::BitBtn1Click()
{
    if (OD->isEmpty())
        return;
    const payments::PayrollRunKey run = runOf(*OD);
    if (Specification()) {
        ui::BusyCursor busy;
        // Each arg call replaces the lowest marker left, so month, year and part must come in this
        // order. For month 3, year 2024 and part 1 the title ends in "3. mesec, 2024 godina, 1.
        // deo".
        const QString title = u("Specifikacija virmana za obračun plate za period: %1. mesec, %2 godina, %3. deo")
                                  .arg(run.month)
                                  .arg(run.year)
                                  .arg(run.part);
        preview(header(title, str(*OD, "datum isplate")),
                payments::SpecificationByPeriod(*PodaciF()->Godina, QStringLiteral("stalno zaposleni"), run.period()));
        return;
    }
    // The reverse of the test in BitBtn8Click: only a run marked "Da" has orders to delete.
    if (windowTitle() != kPayrollGeneration || str(*OD, "knj") != QLatin1String("Da"))
        return;
    ui::BusyCursor busy;
    payments::DeletePayrollPaymentOrders(*PodaciF(), run);
    const db::Bookmark at = OD->bookmark();
    Reopen();
    if (OD->bookmarkValid(at))
        OD->gotoBookmark(at);
}

void TVirmaniPlataF::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F10) {
        // F10 prints the specification in the specification mode, else nothing
        if (Specification())
            ui::guarded([this] { BitBtn1Click(); });
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---------------------------------------------------------------- benefit calculations

TfrmGenerisanjeVirmana::TfrmGenerisanjeVirmana(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGenerisanjeVirmana"));
    hr::TBenefitDM* dm = hr::BenefitDM();
    // The table belongs to the benefit data module and is shared with it, so it is opened only
    // when it is not active yet. Without the module the data source has no dataset, and both click
    // handlers then return at their first test.
    dsObracunNaknadaGlavna = new db::DataSource(dm ? dm->tabObracunNaknadaGlavna : nullptr, this);
    dsObracunNaknadaGlavna->setObjectName(QStringLiteral("dsObracunNaknadaGlavna"));
    if (dm && !dm->tabObracunNaknadaGlavna->active())
        dm->tabObracunNaknadaGlavna->open();
    build(this, DBGrid37, Panel1, Panel3, BitBtn8, BitBtn1, BitBtn6, QStringLiteral("Isplacene naknade:"));
    DBGrid37->setDataSource(dsObracunNaknadaGlavna);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn8Click(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn1Click(); }); });
}

bool TfrmGenerisanjeVirmana::Generation() const { return windowTitle() == kBenefitGeneration; }

// Packs the current row by position as record, kind, month, year, part and name. The caller must
// have checked that the table is open and not empty.
static payments::BenefitCalculation calculationOf(const db::Dataset& t)
{
    return {t[QStringLiteral("Record")].asInteger(), str(t, "StrVrsta"), int(t[QStringLiteral("IntMesec")].asInteger()),
            int(t[QStringLiteral("IntGodina")].asInteger()), int(t[QStringLiteral("IntDeo")].asInteger()), str(t, "KomNaz")};
}

// In the generation mode this makes the orders after asking for the choices; in any other mode it
// previews the specification of the orders already made.
void TfrmGenerisanjeVirmana::BitBtn8Click()
{
    db::Dataset* t = dsObracunNaknadaGlavna->dataset();
    if (!t || !t->active() || t->isEmpty())
        return;
    const payments::BenefitCalculation calc = calculationOf(*t);
    if (Generation()) {
        const std::optional<payments::BenefitOrderChoice> choice =
            MainWindowDialog<TBiranjeF>().AskBenefitOrders(payments::BenefitPayerAccount());
        // Three things stop the generation: a cancelled dialog, a calculation whose BlnVirmani is
        // already set, and a kind for which BenefitBatchKind gives no text. That text is also what
        // the specification below searches by.
        if (!choice || (*t)[QStringLiteral("BlnVirmani")].asBoolean() || payments::BenefitBatchKind(calc.kind).isEmpty())
            return;
        ui::BusyCursor busy;
        payments::GenerateBenefitPaymentOrders(*PodaciF(), calc, *choice);
        t->refresh();
        return;
    }
    // A calculation without orders has nothing to specify, so only rows marked "Da" go on.
    if (str(*t, "Virmani") != QLatin1String("Da"))
        return;
    ui::BusyCursor busy;
    const QList<payments::SpecificationLine> lines =
        payments::SpecificationByPeriod(*PodaciF()->Godina, payments::BenefitBatchKind(calc.kind), calc.period());
    // Leaving here avoids a preview with a heading and no lines.
    if (lines.isEmpty())
        return;
    // Several order headers may share the kind and period, and the one with the lowest Record
    // gives the date: of records 12 and 15, that of 12 is printed. When none is found the value is
    // null and the date stays blank.
    const QVariant date = PodaciF()->Godina->scalar(
        QStringLiteral("SELECT g.\"Datum\" FROM virmaniGl g WHERE g.\"Vrsta\" = :v AND g.\"Period\" = :p ORDER BY g.\"Record\" LIMIT 1"),
        {{QStringLiteral("v"), payments::BenefitBatchKind(calc.kind)}, {QStringLiteral("p"), calc.period()}});
    preview(header(QStringLiteral("Specifikacija virmana za naknade: ") + str(*t, "KomNaz1"),
                   date.isNull() ? QString() : date.toDate().toString(QStringLiteral("dd.MM.yyyy"))),
            lines);
}

// Deletes the orders of the current calculation in the generation mode only. The table is
// refreshed afterwards so that its flags are read again.
void TfrmGenerisanjeVirmana::BitBtn1Click()
{
    db::Dataset* t = dsObracunNaknadaGlavna->dataset();
    if (!Generation() || !t || !t->active() || t->isEmpty())
        return;
    ui::BusyCursor busy;
    payments::DeleteBenefitPaymentOrders(*PodaciF(), calculationOf(*t));
    t->refresh();
}

namespace payments {

void OpenPayrollOrderGeneration(TGlavnaF& main, bool specification)
{
    auto* w = main.OpenChildForm<TVirmaniPlataF>(specification ? kPayrollSpecification : kPayrollGeneration);
    if (!w)
        return;
    // The title is set by now, but the list is still empty, since the constructor only prepares
    // the query.
    w->Reopen();
    if (specification) {
        // In the specification mode the generating button is left blank and disabled, and the
        // deleting button becomes the printing one. BitBtn1Click makes the same switch by looking
        // at the title.
        w->BitBtn8->setEnabled(false);
        w->BitBtn8->setText(QString());
        w->BitBtn1->setText(QStringLiteral("Ispis"));
        // build keeps no member for the page label, so it is found by its object name; renaming it
        // there would leave the old text standing here.
        if (auto* page = w->findChild<QLabel*>(QStringLiteral("TabSheet1")))
            page->setText(QStringLiteral("Isplacene plate"));
    } else {
        shell::SetHelpContext(w, 104);
    }
}

void OpenBenefitOrderGeneration(TGlavnaF& main, bool specification)
{
    auto* w = main.OpenChildForm<TfrmGenerisanjeVirmana>(specification ? kBenefitSpecification : kBenefitGeneration);
    if (!w || !specification)
        return;
    // Here the roles are the other way round from the payroll window: the panel with the deleting
    // button disappears, and BitBtn8 does the printing.
    w->Panel3->hide();
    w->BitBtn8->setText(QStringLiteral("Specifikacija virmana"));
}

} // namespace payments
