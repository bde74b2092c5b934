/*
 * Shows the statutory forms as pages of one notebook window and prints or exports them. The menu
 * commands open the window on a page by its name, and for the variants by work unit also call
 * SetUpForWorkUnits, which changes the page's title. That title is the state the print handlers
 * read back: workUnit compares it with the original text to decide whether the report is limited
 * to one unit. Pages 1 to 6 share one builder and one print path, while the PPP, M4 and
 * certificate pages have their own. The grids stand on shared datasets, so the current row of a
 * dataset is the user's selection.
 */
#include "returns/windows/Izvestaji2006F.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QVBoxLayout>
#include "payroll_reports/ReturnQueries.h"
#include "platform/core/Paths.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Report.h"
#include "platform/report/Show.h"
#include "platform/report/windows/Print.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "platform/workbook/Output.h"
#include "hr/BenefitDM.h"
#include "returns/BenefitLists.h"
#include "returns/PppAnnual.h"
#include "returns/PppPoCertificates.h"
#include "returns/windows/M4Commands.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/windows/HelperUnosF.h"
#include "shell/windows/MenuTree.h"

namespace returns {

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

constexpr int kHelpContext = 175;
constexpr const char* kPppTitle = "Izveštaj: Obrazac PPP";
constexpr const char* kNobodyHasLines =
    "Nijedno lice sa spiska nema stavku u podacima za PPP-PO, pa potvrde nisu odštampane. Podaci se pripremaju komandom "
    "\"Inicijalno punjenje podataka pre kreiranja izvestaja\" menija \"PPP_PO\".";
constexpr const char* kByUnits = " - po radnim jedinicama";

// Null while the query module is absent; the handlers test for it before they use the result.
db::Query* persons()
{
    payroll_reports::TReturnQueriesDM* dm = payroll_reports::ReturnQueriesDM();
    return dm ? dm->qSvaLica : nullptr;
}

// The certificate data: number, date and signatory asked in the shared entry
// dialog (the number required), which is put back as it was after.
std::optional<CertificateFacts> askCertificateData()
{
    // The dialog belongs to the whole program, so whatever is changed here has to be undone before
    // returning, also when the user cancels.
    TfrmHelperUnos& d = *frmHelperUnos();
    const QString title = d.windowTitle();
    const int width = d.width();
    d.setWindowTitle(u("Podaci za potvrdu"));
    d.resize(720, d.height());
    // Shows the number and signatory fields that the dialog otherwise keeps hidden, and puts
    // Panel3 away.
    for (QWidget* w : {static_cast<QWidget*>(d.Label4), static_cast<QWidget*>(d.Edit1), static_cast<QWidget*>(d.Label5),
                       static_cast<QWidget*>(d.Edit2), static_cast<QWidget*>(d.Panel1)})
        w->setVisible(true);
    d.Panel3->setVisible(false);
    d.DateTimePicker1->setValue(QDate::currentDate());
    d.Mode = QStringLiteral("ppp");
    const bool accepted = d.Execute();
    CertificateFacts f;
    // The business year that is open, or the calendar year when no data module exists.
    f.year = PodaciF() ? PodaciF()->ActivatedYear() : QDate::currentDate().year();
    f.number = d.Edit1->text();
    f.date = d.DateTimePicker1->date();
    f.signatory = d.Edit2->text();
    // The answers have been copied above, so the mode, size, visible fields and title can now go
    // back.
    d.Mode.clear();
    d.resize(367, d.height());
    d.resize(width, d.height());
    for (QWidget* w : {static_cast<QWidget*>(d.Label4), static_cast<QWidget*>(d.Edit1), static_cast<QWidget*>(d.Label5),
                       static_cast<QWidget*>(d.Edit2), static_cast<QWidget*>(d.Panel1)})
        w->setVisible(false);
    d.Panel3->setVisible(true);
    d.setWindowTitle(title);
    // Tested only after the dialog has been restored, so a cancelled entry leaves it in the same
    // condition as an accepted one.
    if (!accepted)
        return std::nullopt;
    return f;
}

QString personText(const db::Dataset& ds, int row, const char* field)
{
    // Reads the given row directly, without moving the dataset's cursor, so a loop over all
    // persons does not scroll the grid. A field that does not exist gives empty text.
    const db::Field* f = ds.findField(QString::fromLatin1(field));
    return f ? ds.rowValue(row, f->index()).toString() : QString();
}

CertificatePerson personAt(const db::Dataset& ds, int row)
{
    // The first name precedes the surname. The address is joined as "street, postal code town";
    // the separators stay even when a part is empty.
    const QString name = personText(ds, row, "ime") + u' ' + personText(ds, row, "prezime");
    const QString address = personText(ds, row, "Kucna adresa") + QStringLiteral(", ") + personText(ds, row, "PB") + u' ' +
                            personText(ds, row, "MestoSt");
    return {personText(ds, row, "jmbg"), name, address};
}

void printOnDefaultPrinter(const report::Document& doc)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A null info means that the system has no default printer; the user is told and nothing is
    // sent.
    if (info.isNull()) {
        ui::interaction().error(u("Nije podešen podrazumevani štampač, pa potvrde nisu odštampane."));
        return;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    report::print(doc, printer);
}

} // namespace

// Builds all pages at once. PrintAll starts out as the routine for the default printer, and
// Button5Click prints through it.
TfrmIzvestaji2006::TfrmIzvestaji2006(QWidget* parent) : QWidget(parent), PrintAll(printOnDefaultPrinter)
{
    setObjectName(QStringLiteral("frmIzvestaji2006"));
    QFont f(QStringLiteral("Verdana"), 8);
    setFont(f);
    auto* outer = new QVBoxLayout(this);
    Notebook1 = new ui::Notebook(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    outer->addWidget(Notebook1, 1);
    btnPovratak = new ui::PushButton(u("Povratak"), this);
    btnPovratak->setObjectName(QStringLiteral("btnPovratak"));
    btnPovratak->setToolTip(u("Izlaz iz ove forme"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnPovratak);
    outer->addLayout(bottom);
    ui::setCancelButton(this, btnPovratak);
    connect(btnPovratak, &QPushButton::clicked, this, &QWidget::close);
    TPodaciF* p = PodaciF();
    // Must exist before the pages are made, since their work-unit grids are attached to it. All
    // these grids share the one source, so a unit chosen on one page is the current unit on the
    // others too.
    RadJedS = new ui::DataSource(p ? p->DataSet(QStringLiteral("RadJed")) : nullptr, this);
    RadJedS->setObjectName(QStringLiteral("RadJedS"));
    // The number is both the page's name in the notebook and its index in m_benefit. Page 1 passes
    // no unit label and grid, so it has no variant by work unit.
    makeBenefitPage(1, "Izveštaj: OZ obrazac za naknade", "DBGrid12", nullptr, nullptr, "BitBtn1", Label1, BitBtn1);
    makeBenefitPage(2, "Izveštaj: Platni spisak", "DBGrid1", "Label11", "DBGrid6", "BitBtn2", Label3, BitBtn2);
    makeBenefitPage(3, "Izveštaj: Obrazac PP OD-1", "DBGrid2", "Label14", "DBGrid7", "BitBtn3", Label5, BitBtn3);
    makeBenefitPage(4, "Izveštaj: Obrazac PP OPJ (sa specifikacijom)", "DBGrid3", "Label15", "DBGrid8", "BitBtn4", Label7,
                    BitBtn4);
    makeBenefitPage(5, "Izveštaj: Specifikacija isplate NETO naknada", "DBGrid13", "Label17", "DBGrid10", "BitBtn5",
                    Label184, BitBtn5);
    makeBenefitPage(6, "Izveštaj: Rekapitulacija isplate naknada", "DBGrid4", "Label16", "DBGrid9", "BitBtn6", Label9, BitBtn6);
    // Can be set only after page 2 has been made, as it refers to that page's grid of runs.
    DBGrid1 = m_benefit[2].headers;
    ui::onClickGuarded(BitBtn1, this, &TfrmIzvestaji2006::BitBtn1Click);
    ui::onClickGuarded(BitBtn2, this, &TfrmIzvestaji2006::BitBtn2Click);
    ui::onClickGuarded(BitBtn3, this, &TfrmIzvestaji2006::BitBtn3Click);
    ui::onClickGuarded(BitBtn4, this, &TfrmIzvestaji2006::BitBtn4Click);
    ui::onClickGuarded(BitBtn5, this, &TfrmIzvestaji2006::BitBtn5Click);
    ui::onClickGuarded(BitBtn6, this, &TfrmIzvestaji2006::BitBtn6Click);
    makePppPage();
    makeM4Pages();
    makePersonsPage();
    shell::SetHelpContext(this, kHelpContext);
}

TfrmIzvestaji2006::~TfrmIzvestaji2006() = default;

// A read-only grid of the forms: light yellow, no tab stop.
static ui::DBGrid* formGrid(QWidget* parent, const char* name, db::DataSource* source, const QList<ui::GridColumn>& columns)
{
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(source);
    g->setColumns(columns);
    g->setFocusPolicy(Qt::NoFocus);
    QPalette pal = g->palette();
    pal.setColor(QPalette::Base, QColor::fromRgb(0xFF, 0xFF, 0xCE));   // 13563135
    g->setPalette(pal);
    return g;
}

// Builds one benefit page and hands its title and print button back through the two reference
// parameters, which are members of the form. The remaining widgets of the page are kept in
// m_benefit[number] for the print and unit steps.
void TfrmIzvestaji2006::makeBenefitPage(int number, const char* title, const char* gridName, const char* unitLabel,
                                        const char* unitGrid, const char* button, QLabel*& titleLabel, QPushButton*& print)
{
    BenefitPage& b = m_benefit[number];
    QWidget* page = Notebook1->addPage(QString::number(number));
    auto* l = new QVBoxLayout(page);
    titleLabel = b.title = new QLabel(u(title), page);
    // The untouched title is kept beside the label, as workUnit later compares the two.
    b.design = title;
    // Pages 2, 3 and 4 follow 2 * number - 1, giving Label3, Label5 and Label7. Pages 1, 5 and 6
    // do not fit the formula used this way and get Label1, Label184 and Label9.
    titleLabel->setObjectName(number == 1 ? QStringLiteral("Label1")
                              : number == 5 ? QStringLiteral("Label184")
                                            : QStringLiteral("Label%1").arg(number == 6 ? 9 : 2 * number - 1));
    QFont bold = titleLabel->font();
    bold.setBold(true);
    titleLabel->setFont(bold);
    l->addWidget(titleLabel);
    l->addWidget(new QLabel(u("Plata za..."), page));
    hr::TBenefitDM* dm = hr::BenefitDM();
    // Without the benefit module the grid gets no source.
    b.headers = formGrid(page, gridName, dm ? dm->dsObracunNaknadaGlavna : nullptr,
                         {{u("KomNaz"), u("Obračun"), 330}, {u("StrVrsta"), u("Vrsta"), 200}, {u("DatDatum_Isplate"), u("Datum isplate"), 90}});
    l->addWidget(b.headers, 1);
    // Only the specification of net payments is made per bank, so only this page gets a grid of
    // banks.
    if (number == 5) {
        l->addWidget(new QLabel(u("Isplata preko:"), page));
        auto* banks = new ui::DataSource(PodaciF() ? PodaciF()->DataSet(QStringLiteral("Banke")) : nullptr, this);
        banks->setObjectName(QStringLiteral("dsBanke"));
        DBGrid39 = formGrid(page, "DBGrid39", banks, {{u("Sifra"), u("Šifra"), 60}, {u("KomNaz"), u("Banka"), 260}, {u("Racun1"), u("Račun"), 160}});
        l->addWidget(DBGrid39, 1);
    }
    if (unitLabel) {
        b.unitLabel = new QLabel(u("Radna jedinica:"), page);
        b.unitLabel->setObjectName(QString::fromLatin1(unitLabel));
        l->addWidget(b.unitLabel);
        b.units = formGrid(page, unitGrid, RadJedS, {{u("Sifra"), u("Šifra"), 60}, {u("KomNaz"), u("Radna jedinica"), 260}});
        l->addWidget(b.units, 1);
        // Hidden until SetUpForWorkUnits shows them; the plain commands print for all units.
        b.unitLabel->hide();
        b.units->hide();
    }
    print = new ui::PushButton(u("Ispis"), page);
    print->setObjectName(QString::fromLatin1(button));
    print->setToolTip(u("Ispis izvestaja"));
    auto* h = new QHBoxLayout;
    h->addWidget(print);
    h->addStretch(1);
    l->addLayout(h);
}

// Common print path of the six benefit pages: collects the current run, the unit and, on page 5,
// the bank into a BenefitListRun, then has the list made and shows it. `page` selects the widgets
// and `list` the report, since page 2 serves two reports.
void TfrmIzvestaji2006::printBenefitList(int page, int list)
{
    TPodaciF* p = PodaciF();
    hr::TBenefitDM* dm = p ? hr::BenefitDM() : nullptr;
    if (!dm)
        return;
    db::Table& g = *dm->tabObracunNaknadaGlavna;
    // Gives empty text when the table of runs is closed or has no rows, so the OZ form can be
    // asked for without a run.
    const auto text = [&g](const char* f) { return g.active() && !g.isEmpty() ? QString(g[u(f)].asString()) : QString(); };
    BenefitListRun run;
    // 0 stands for no run.
    run.record = g.active() && !g.isEmpty() ? g[QStringLiteral("Record")].asInteger() : 0;
    // every list but the OZ form needs a run
    if (page != 1 && run.record <= 0)
        return;
    run.kind = text("StrVrsta");
    run.period = text("KomNaz");
    run.period1 = text("KomNaz1");
    run.paymentDate = text("DatDatum_Isplate");
    const BenefitPage& b = m_benefit[page];
    // No value means all units; a value that is empty text is still a choice, that of employees
    // without a unit.
    run.workUnit = workUnit(b.title, b.design);
    if (run.workUnit) {
        const db::Dataset* rj = RadJedS->dataset();
        const db::Field* name = rj && rj->active() && !rj->isEmpty() ? rj->findField(QStringLiteral("KomNaz")) : nullptr;
        run.workUnitName = name ? QString(name->asString()) : QString();
    }
    if (page == 5) {
        const db::Dataset* banks = DBGrid39 ? DBGrid39->dataSource()->dataset() : nullptr;
        if (banks && banks->active() && !banks->isEmpty()) {
            // A field missing from the bank table leaves its part of the run empty.
            const auto bank = [banks](const char* f) {
                const db::Field* field = banks->findField(QString::fromLatin1(f));
                return field ? QString(field->asString()) : QString();
            };
            run.bankCode = bank("Sifra");
            run.bankName = bank("KomNaz");
            run.bankAccount = bank("Racun1");
        }
    }
    // The preview reads the reports out of this object, so it is declared outside the block and
    // lives until the preview returns. The block itself ends the busy cursor before the preview
    // opens.
    std::unique_ptr<BenefitListReport> lists;
    {
        ui::BusyCursor busy;
        lists = MakeBenefitList(*p, BenefitList(list), run);
    }
    report::preview(lists->reports);
}

void TfrmIzvestaji2006::BitBtn1Click() { printBenefitList(1, int(BenefitList::Oz)); }
void TfrmIzvestaji2006::BitBtn2Click()
{
    // the caption chooses the pay list with totals, any other the variant 2
    const bool totals = windowTitle() == u("Platni spisak") || windowTitle() == u("Platni spisak - po radnim jedinicama");
    printBenefitList(2, int(totals ? BenefitList::PayList : BenefitList::PayList2));
}
void TfrmIzvestaji2006::BitBtn3Click() { printBenefitList(3, int(BenefitList::Od1)); }
void TfrmIzvestaji2006::BitBtn4Click() { printBenefitList(4, int(BenefitList::Opj)); }
void TfrmIzvestaji2006::BitBtn5Click() { printBenefitList(5, int(BenefitList::Banks)); }
void TfrmIzvestaji2006::BitBtn6Click() { printBenefitList(6, int(BenefitList::Recap)); }

void TfrmIzvestaji2006::makePppPage()
{
    QWidget* page = Notebook1->addPage(QStringLiteral("7"));
    auto* l = new QVBoxLayout(page);
    // Starts with exactly kPppTitle, the text that workUnit compares with; any other wording here
    // would switch on the choice by unit.
    Label2 = new QLabel(u(kPppTitle), page);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    l->addWidget(Label2);
    auto* note = new QLabel(u("Napomena: Ispis ovog izveštaja može da potraje 2-3 min u zavisnosti od jacine konfiguracije i "
                              "kolicine unetih podataka."),
                            page);
    note->setObjectName(QStringLiteral("Label116"));
    note->setWordWrap(true);
    l->addWidget(note);
    Label18 = new QLabel(u("Radna jedinica:"), page);
    Label18->setObjectName(QStringLiteral("Label18"));
    l->addWidget(Label18);
    DBGrid11 = formGrid(page, "DBGrid11", RadJedS, {{u("Sifra"), u("Šifra"), 60}, {u("KomNaz"), u("Radna jedinica"), 260}});
    l->addWidget(DBGrid11, 1);
    // Shown by SetUpForWorkUnits("7") only.
    Label18->hide();
    DBGrid11->hide();
    auto* row = new ui::Panel(page);
    row->setObjectName(QStringLiteral("Panel7"));
    auto* h = new QHBoxLayout(row);
    ComboBox1 = new QComboBox(row);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // PppResidents is given the chosen text and not its index, so these words are more than
    // captions: changing them changes what it receives.
    ComboBox1->addItems({u("sva lica"), u("rezidenti"), u("nerezidenti")});
    h->addWidget(ComboBox1);
    BitBtn7 = new ui::PushButton(u("Excel"), row);
    BitBtn7->setObjectName(QStringLiteral("BitBtn7"));
    BitBtn9 = new ui::PushButton(u("CSV fajl"), row);
    BitBtn9->setObjectName(QStringLiteral("BitBtn9"));
    for (QPushButton* b : {BitBtn7, BitBtn9}) {
        b->setToolTip(u("Ispis izvestaja"));
        h->addWidget(b);
    }
    h->addStretch(1);
    l->addWidget(row);
    l->addStretch(0);
    ui::onClickGuarded(BitBtn7, this, &TfrmIzvestaji2006::BitBtn7Click);
    ui::onClickGuarded(BitBtn9, this, &TfrmIzvestaji2006::BitBtn9Click);
}

// Makes the page of the M4 form, printed for the employee whose row is current, and that of M4K,
// printed for all units together or for the current one.
void TfrmIzvestaji2006::makeM4Pages()
{
    TPodaciF* p = PodaciF();
    QWidget* m4 = Notebook1->addPage(QStringLiteral("9"));
    auto* l = new QVBoxLayout(m4);
    auto* title = new QLabel(u("Izveštaj: Obrazac M4"), m4);
    title->setObjectName(QStringLiteral("Label20"));
    l->addWidget(title);
    l->addWidget(new QLabel(u("Plata za..."), m4));
    auto* staff = new ui::DataSource(p ? p->DataSet(QStringLiteral("ZaposleniStal")) : nullptr, this);
    staff->setObjectName(QStringLiteral("dsZaposleniStal"));
    DBGrid5 = formGrid(m4, "DBGrid5", staff, {{u("Sifra"), u("Šifra"), 60}, {u("KomNaz1"), u("Zaposleni"), 260}, {u("JMBG"), u("JMBG"), 110}});
    l->addWidget(DBGrid5, 1);
    BitBtn10 = new ui::PushButton(u("Ispis"), m4);
    BitBtn10->setObjectName(QStringLiteral("BitBtn10"));
    BitBtn10->setToolTip(u("Ispis izvestaja"));
    l->addWidget(BitBtn10, 0, Qt::AlignLeft);

    QWidget* m4k = Notebook1->addPage(QStringLiteral("10"));
    auto* k = new QVBoxLayout(m4k);
    auto* title2 = new QLabel(u("Izveštaj: Obrazac M4K"), m4k);
    title2->setObjectName(QStringLiteral("Label22"));
    k->addWidget(title2);
    CheckBox1 = new QCheckBox(u("Ispis obrasca za sve readne jedinice zbirno"), m4k);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // Starts ticked, so the summary over all units is what prints unless the user clears the box.
    CheckBox1->setChecked(true);
    k->addWidget(CheckBox1);
    k->addWidget(new QLabel(u("Radna jedinica:"), m4k));
    DBGrid15 = formGrid(m4k, "DBGrid15", RadJedS, {{u("Sifra"), u("Šifra"), 60}, {u("KomNaz"), u("Radna jedinica"), 260}});
    k->addWidget(DBGrid15, 1);
    BitBtn11 = new ui::PushButton(u("Ispis"), m4k);
    BitBtn11->setObjectName(QStringLiteral("BitBtn11"));
    BitBtn11->setToolTip(u("Ispis izvestaja"));
    k->addWidget(BitBtn11, 0, Qt::AlignLeft);
    for (QLabel* t : {title, title2}) {
        QFont bold = t->font();
        bold.setBold(true);
        t->setFont(bold);
    }
    ui::onClickGuarded(BitBtn10, this, &TfrmIzvestaji2006::BitBtn10Click);
    ui::onClickGuarded(BitBtn11, this, &TfrmIzvestaji2006::BitBtn11Click);
}

// The code of the row a grid's dataset stands on (empty on none).
static QString currentCode(const ui::DBGrid* grid)
{
    const db::Dataset* ds = grid->dataSource() ? grid->dataSource()->dataset() : nullptr;
    // A closed or empty dataset, or one without the field, gives empty text instead of an error.
    const db::Field* f = ds && ds->active() && !ds->isEmpty() ? ds->findField(QStringLiteral("Sifra")) : nullptr;
    return f ? f->value().toString() : QString();
}

void TfrmIzvestaji2006::BitBtn10Click() { PrintM4(currentCode(DBGrid5)); }

// The current unit's code is passed even when the box is ticked; PrintM4K receives both.
void TfrmIzvestaji2006::BitBtn11Click() { PrintM4K(CheckBox1->isChecked(), currentCode(DBGrid15)); }

std::optional<QString> TfrmIzvestaji2006::workUnit(const QLabel* title, const char* designText) const
{
    // The title serves as the switch: as long as it is the original text, no unit is chosen.
    // SetUpForWorkUnits appends to it, which is why other code should not alter these titles.
    if (title->text() == u(designText))
        return std::nullopt;
    const db::Dataset* rj = RadJedS->dataset();
    const db::Field* f = rj && rj->active() && !rj->isEmpty() ? rj->findField(QStringLiteral("Sifra")) : nullptr;
    // The result holds a value in both cases, so the caller can tell "no unit current" from "all
    // units".
    return f ? f->value().toString() : QString();   // no unit: the employees without one
}

void TfrmIzvestaji2006::SetUpForWorkUnits(const QString& page)
{
    // A page name that is not a number converts to 0 and falls through both tests, so nothing
    // changes.
    const int n = page.toInt();
    if (n >= 2 && n <= 6) {
        BenefitPage& b = m_benefit[n];
        // The added words are what later makes workUnit return a unit; showing the grid alone
        // would not limit the report.
        b.title->setText(b.title->text() + u(kByUnits));
        b.unitLabel->show();
        b.units->show();
        // the upper grid made low enough for both
        if (n == 5)
            DBGrid39->setMaximumHeight(67);
        else
            b.headers->setMaximumHeight(215);
        return;
    }
    if (page == QLatin1String("7")) {
        // The PPP page is not in m_benefit, so its title, label and grid are handled by their own
        // members.
        Label2->setText(Label2->text() + u(kByUnits));
        Label18->show();
        DBGrid11->show();
    }
}

// Gathers what both PPP exports depend on: the open business year, the residents chosen and the
// unit, which has no value when all units are meant.
static PppSelection selection(const QComboBox* residents, std::optional<QString> unit)
{
    PppSelection s;
    s.year = PodaciF() ? PodaciF()->ActivatedYear() : QDate::currentDate().year();
    s.residents = PppResidents(residents->currentText());
    s.workUnit = std::move(unit);
    return s;
}

void TfrmIzvestaji2006::BitBtn7Click()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    const QString templates = workbook::templatesFolder();
    // The templates are checked first, so a missing one is reported before any data is read.
    if (const QString missing = PppTemplateMissing(templates); !missing.isEmpty()) {
        ui::interaction().error(missing);
        return;
    }
    ui::BusyCursor busy;
    ExportPppWorkbook(*p, selection(ComboBox1, workUnit(Label2, kPppTitle)), templates,
                      core::joinPath(core::programFolder(), QStringLiteral("PPP")));
}

void TfrmIzvestaji2006::BitBtn9Click()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // The choice is taken before the file dialog opens, so the file holds what was set when the
    // button was pressed.
    const PppSelection s = selection(ComboBox1, workUnit(Label2, kPppTitle));
    const QString path = ui::interaction().saveFile(
        {u("Snimanje"), QDir::homePath(), QStringLiteral("Deo2.csv"), QStringLiteral("*.csv"), QStringLiteral("csv"), true});
    // No path means that the user chose no file; nothing is written.
    if (path.isEmpty())
        return;
    ui::BusyCursor busy;
    WritePppCsv(path, PppCsv(*p, s));
    ui::announceSaved(path);
}

void TfrmIzvestaji2006::makePersonsPage()
{
    QWidget* page = Notebook1->addPage(QStringLiteral("11"));
    auto* l = new QVBoxLayout(page);
    auto* top = new ui::Panel(page);
    top->setObjectName(QStringLiteral("Panel11"));
    auto* search = new QHBoxLayout(top);
    search->addWidget(new QLabel(u("Trazi:"), top));
    ComboBox2 = new QComboBox(top);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({u("Prezime"), u("Ime"), u("JMBG")});
    search->addWidget(ComboBox2);
    Edit1 = new QLineEdit(top);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    search->addWidget(Edit1, 1);
    l->addWidget(top);

    // Shares the query of the persons with Edit1Change, so a search there changes what this grid
    // shows.
    dsSvaLica = new ui::DataSource(persons(), this);
    dsSvaLica->setObjectName(QStringLiteral("dsSvaLica"));
    DBGrid14 = new ui::DBGrid(page);
    DBGrid14->setObjectName(QStringLiteral("DBGrid14"));
    DBGrid14->setDataSource(dsSvaLica);
    DBGrid14->setColumns({{u("prezime"), u("Prezime"), 150}, {u("ime"), u("Ime"), 120}, {u("jmbg"), u("JMBG"), 110},
                          {u("AdresaDispl"), u("Adresa"), 260}});
    l->addWidget(DBGrid14, 1);

    auto* bottom = new ui::Panel(page);
    bottom->setObjectName(QStringLiteral("Panel12"));
    auto* buttons = new QHBoxLayout(bottom);
    // Makes a button, names it and adds it to the row, storing it in the member passed by
    // reference.
    const auto button = [&](QPushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), bottom);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(Button4, "Button4", "Ispis");
    button(Button5, "Button5", "Stampaj sva lica");
    button(Button6, "Button6", "Neto odbitak sva lica");
    buttons->addStretch(1);
    l->addWidget(bottom);

    connect(Edit1, &QLineEdit::textChanged, this, [this] { ui::guarded([this] { Edit1Change(); }); });
    // Connected after the items were added; filling the box already changes its index from -1 to
    // 0, which would otherwise start a search while the page is being built.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ui::guarded([this] { ComboBox2Change(); }); });
    ui::onClickGuarded(Button4, this, &TfrmIzvestaji2006::Button4Click);
    ui::onClickGuarded(Button5, this, &TfrmIzvestaji2006::Button5Click);
    ui::onClickGuarded(Button6, this, &TfrmIzvestaji2006::Button6Click);
}

void TfrmIzvestaji2006::Edit1Change()
{
    db::Query* q = persons();
    if (!q)
        return;
    // The index follows the order in which the items were added: 1 is the first name, 2 the JMBG,
    // and 0 or no choice the surname.
    const int c = ComboBox2->currentIndex();
    payroll_reports::SearchPersons(*q,
                                   c == 1   ? payroll_reports::PersonColumn::Name
                                   : c == 2 ? payroll_reports::PersonColumn::Jmbg
                                            : payroll_reports::PersonColumn::Surname,
                                   Edit1->text());
}

void TfrmIzvestaji2006::ComboBox2Change()
{
    // Clearing a field that is already empty emits no textChanged, so in that case the search is
    // called directly. Either way the new column starts with one search for the empty text.
    if (Edit1->text().isEmpty())
        Edit1Change();
    else
        Edit1->clear();   // searches with the empty text
}

// Previews the certificate of the person whose row is current. The lines are read first, so the
// user is not asked for a number and signatory when there is nothing to certify.
void TfrmIzvestaji2006::Button4Click()
{
    db::Query* q = persons();
    TPodaciF* p = PodaciF();
    if (!q || !p || !q->active() || q->isEmpty())
        return;
    std::optional<CertificateFacts> facts;
    CertificateLines lines;
    CertificatePerson person;
    {
        ui::BusyCursor busy;
        // recNo counts from 1 and personAt from 0: the first record is row 0.
        person = personAt(*q, q->recNo() - 1);
        lines = ReadCertificateLines(*p, person.jmbg);
    }
    if (lines.empty()) {
        ui::interaction().information(u("Odabrano lice nema nijednu stavku."));
        return;
    }
    facts = askCertificateData();
    if (!facts)
        return;
    Certificates c(ProgramIssuer(*p), *facts);
    c.add(person, std::move(lines));
    report::preview(c.report());
}

// Prints certificates for the persons in the list as it now stands, so an active search narrows
// the print as well.
void TfrmIzvestaji2006::Button5Click()
{
    db::Query* q = persons();
    TPodaciF* p = PodaciF();
    if (!q || !p || !q->active())
        return;
    const std::optional<CertificateFacts> facts = askCertificateData();
    if (!facts)
        return;
    report::Document doc;
    {
        ui::BusyCursor busy;
        // Reads the lines of everyone at once, keyed by JMBG, instead of running one query per
        // person inside the loop.
        QHash<QString, CertificateLines> lines = ReadCertificateLines(*p);
        Certificates c(ProgramIssuer(*p), *facts);
        for (int row = 0; row < q->recordCount(); ++row) {
            const CertificatePerson person = personAt(*q, row);
            // Persons without lines are passed over. The lines are not moved out of the table, so
            // a JMBG that occurs in two rows still finds them the second time.
            if (auto it = lines.find(person.jmbg); it != lines.end())
                c.add(person, it.value());
        }
        // Leaves the list standing on its last person.
        if (!q->isEmpty())
            q->last();
        if (c.count() == 0) {
            // nothing to print is said, with the command that fills the data
            ui::interaction().information(u(kNobodyHasLines));
            return;
        }
        // The document is laid out while the certificates still exist; they end with this block,
        // and the printing below needs only the finished document.
        doc = report::layOut(c.report());
    }
    PrintAll(doc);
}

// Previews the net reductions of persons under contract. It does not depend on the list or its
// search: the rows come from ReadNetReductions.
void TfrmIzvestaji2006::Button6Click()
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    std::vector<NetReduction> rows = ReadNetReductions(*p);
    const std::optional<CertificateFacts> facts = askCertificateData();
    // Cancelling the entry ends here without a message, before the test for rows.
    if (!facts)
        return;
    if (rows.empty()) {   // said, rather than an empty preview
        ui::interaction().information(
            u("Nijedno lice pod ugovorom nema umanjenje neto primanja u %1. godini, pa potvrda nema.").arg(p->ActivatedYear()));
        return;
    }
    NetReductionCertificates c(ProgramIssuer(*p), *facts, std::move(rows));
    report::preview(c.report());
}

// Opens the form under the caption and turns to the page by its name. Returns null when the main
// window gives no form, so callers test the result before they use it.
TfrmIzvestaji2006* TfrmIzvestaji2006::Open(TGlavnaF& main, const QString& caption, const QString& page)
{
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TfrmIzvestaji2006>(caption);
    if (w)
        w->Notebook1->setActivePage(page);
    return w;
}

// Opens the form on the certificate page and reads the list of persons again, since an open query
// keeps showing the rows it fetched earlier.
void ShowPppPoPage(TGlavnaF& main)
{
    ui::BusyCursor busy;
    auto* w = main.OpenChildForm<TfrmIzvestaji2006>(u("Obrazac PPP"));
    if (!w)
        return;
    // the list as the persons now are, with the search it had
    if (db::Query* q = persons()) {
        // Closing and opening runs the same query again; its text is not touched here.
        q->close();
        q->open();
    }
    w->Notebook1->setActivePage(QStringLiteral("11"));
}

void InstallStatutoryFormCommands(TGlavnaF& main)
{
    // One menu item: the command's name, the window caption, the notebook page, and whether the
    // page is set up for work units.
    struct Command {
        const char* item;
        const char* caption;
        const char* page;
        bool byUnits;
    };
    // The page is the name given to addPage. Page 2 occurs four times: the caption tells the two
    // pay lists apart and the last value adds the unit grid.
    static const Command commands[] = {
        {"ObrazacOZ4", "Obrazac OZ za naknade", "1", false},
        {"Platnispisak5", "Platni spisak", "2", false},
        {"Platnispisakvar22", "Platni spisak (var. 2)", "2", false},
        {"ObrazacPPOD12", "Obrazac PP OD-1", "3", false},
        {"ObrazacPPOPJ1saspecifikacijom1", "Obrazac PP OPJ (sa specifikacijom)", "4", false},
        {"Specifikacijaisplatepobanka1", "Specifikacija isplate NETO naknada", "5", false},
        {"Rekapitulacijanaknada1", "Rekapitulacija naknada", "6", false},
        {"Platnispisak7", "Platni spisak - po radnim jedinicama", "2", true},
        {"Platnispisakvar23", "Platni spisak (var. 2) - po radnim jedinicama", "2", true},
        {"ObrazacOZ5", "Obrazac PP OD-1 - po radnim jedinicama", "3", true},
        {"ObrazacPPOPJsaspecifikacijom5", "Obrazac PP OPJ (sa specifikacijom) - po radnim jedinicama", "4", true},
        {"Rekapitulacijanaknada2", "Rekapitulacija naknada - po radnim jedinicama", "6", true},
        {"SpecifikacijaisplateNETOnaknada1", "Specifikacija isplate NETO naknada - po radnim jedinicama", "5", true},
    };
    // The handler takes its own copy of the entry, which holds only pointers to literals, and a
    // reference to the main window, which must outlive the command.
    for (const Command& c : commands)
        main.SetCommand(QString::fromLatin1(c.item), [&main, c] {
            // The set-up follows the opening, as it works on the form just returned, and is
            // skipped when there is none.
            if (auto* w = TfrmIzvestaji2006::Open(main, u(c.caption), QString::fromLatin1(c.page)); w && c.byUnits)
                w->SetUpForWorkUnits(QString::fromLatin1(c.page));
        });
    main.SetCommand(QStringLiteral("ObrazacM41"), [&main] { TfrmIzvestaji2006::Open(main, u("Obrazac M4"), QStringLiteral("9")); });
    main.SetCommand(QStringLiteral("ObrazacM4K1"), [&main] { TfrmIzvestaji2006::Open(main, u("Obrazac M4K"), QStringLiteral("10")); });
    main.SetCommand(QStringLiteral("ObrazacPPP1"), [&main] { TfrmIzvestaji2006::Open(main, u("Obrazac PPP"), QStringLiteral("7")); });
    // Same page as the command above; the set-up adds the unit grid and changes the title that
    // BitBtn7Click and BitBtn9Click check.
    main.SetCommand(QStringLiteral("ObrazacPPP2"), [&main] {
        if (auto* w = TfrmIzvestaji2006::Open(main, u("Obrazac PPP"), QStringLiteral("7")))
            w->SetUpForWorkUnits(QStringLiteral("7"));
    });
    // Six menu items lead to the same certificate page.
    shell::SetCommands(main, {"PPPPO4", "PPPPO6", "PPPPO9", "PPPPO10", "PPPPO12", "PPPPO14"},
                       [&main] { ShowPppPoPage(main); });
}

} // namespace returns
