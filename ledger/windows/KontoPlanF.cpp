/*
 * Keeps a budget plan in the finplan table and compares it with the posted journal lines. The free
 * functions do the database and workbook work; the window reads its fields, calls them and shows
 * the result. Filling the grid reads the accounts of one code length with their planned amounts,
 * the user edits these, and saving replaces the stored plan of the source and sub-source typed.
 * The export takes its rows from the database and not from the grid, so amounts not yet saved are
 * missing from it.
 */
#include "ledger/windows/KontoPlanF.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Lists.h"
#include "platform/ui/Widgets.h"
#include "platform/workbook/Output.h"
#include "platform/workbook/Workbook.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

// Dereferences without a test, so PodaciF() and its Godina must exist before the plan is read or
// written.
db::Database& godina()
{
    return *PodaciF()->Godina;
}

// A plan without a source (sub-source) is the rows whose IzF (PIF) is null or empty.
const char kPlanOf[] = "coalesce(\"IzF\", '') = :izf AND coalesce(\"PIF\", '') = :pif";

// Binds the two parameters of kPlanOf. A null QString is swapped for an empty one, because an
// equality with a parameter bound as NULL matches no row, not the rows without a source.
db::Params planParams(const QString& izvor, const QString& podizvor)
{
    return {{QStringLiteral("izf"), izvor.isEmpty() ? QStringLiteral("") : izvor},
            {QStringLiteral("pif"), podizvor.isEmpty() ? QStringLiteral("") : podizvor}};
}

} // namespace

// The level is the exact length of the code: level 3 returns 421 but not 42 or 4211. Only codes
// starting with 4 or 7 pass, and PlanComparison relies on this when it picks the sign of the
// balance.
QStringList PlanAccounts(int level)
{
    QStringList out;
    for (const db::Row& r : godina().select(
             QStringLiteral("SELECT \"Konto\" FROM Konta WHERE length(\"Konto\") = :n AND substr(\"Konto\", 1, 1) IN ('4', '7') "
                            "ORDER BY \"Konto\""),
             {{QStringLiteral("n"), level}}))
        out << r.value(0).toString();
    return out;
}

QVariant PlannedAmount(const QString& konto, const QString& izvor, const QString& podizvor)
{
    db::Params p = planParams(izvor, podizvor);
    p.insert(QStringLiteral("k"), konto);
    // Should several rows fit the same account and plan, the one with the lowest Record counts.
    return godina().scalar(
        QStringLiteral("SELECT \"Iznos\" FROM finplan WHERE \"Konto\" = :k AND %1 ORDER BY \"Record\" LIMIT 1")
            .arg(QString::fromLatin1(kPlanOf)),
        p);
}

// Source and sub-source decide which rows go; the length of the account code does not. The amounts
// passed in are therefore the whole plan of this pair afterwards, and an empty list leaves it
// without rows.
void SavePlan(const QString& izvor, const QString& podizvor, const QList<QPair<QString, core::Currency>>& amounts)
{
    // The rows removed and the rows written belong to the same plan.
    db::inTransaction(godina(), [&] {
        godina().exec(QStringLiteral("DELETE FROM finplan WHERE %1").arg(QString::fromLatin1(kPlanOf)),
                      planParams(izvor, podizvor));
        // An empty source or sub-source is written as NULL; kPlanOf finds such rows again through
        // its coalesce.
        for (const auto& [konto, iznos] : amounts)
            godina().exec(QStringLiteral("INSERT INTO finplan (\"Konto\", \"IzF\", \"PIF\", \"Iznos\") VALUES (:k, :i, :p, :a)"),
                          {{QStringLiteral("k"), konto},
                           {QStringLiteral("i"), izvor.isEmpty() ? QVariant() : QVariant(izvor)},
                           {QStringLiteral("p"), podizvor.isEmpty() ? QVariant() : QVariant(podizvor)},
                           {QStringLiteral("a"), iznos.toDouble()}});
    });
}

// An empty source means different things in the two queries: the plan lookup then takes only rows
// without a source, while the journal sum takes lines of every source. The same holds for the
// sub-source.
QList<PlanRow> PlanComparison(int level, const QDate& date, const QString& izvor, const QString& podizvor,
                              bool plannedOnly)
{
    QList<PlanRow> out;
    for (const QString& konto : PlanAccounts(level)) {
        // A missing plan arrives as a null value and becomes zero here, so plannedOnly drops
        // accounts without a row as well as those planned at zero, before the journal is queried
        // for them.
        const core::Currency plan = core::Currency::fromDouble(PlannedAmount(konto, izvor, podizvor).toDouble());
        if (plannedOnly && plan == core::Currency())
            continue;
        // Lines are matched by the first :n characters of their account, so at level 3 the account
        // 421 collects postings to 421100 and 421900. The date itself is included, and coalesce
        // turns the sum over no lines into 0.
        const QList<db::Row> sums = godina().select(
            QStringLiteral("SELECT coalesce(money_sum(s.\"Dug\"), 0), coalesce(money_sum(s.\"Potrazivanje\"), 0) "
                           "FROM finstavke s JOIN finglava g ON g.\"Record\" = s.\"RecGla\" "
                           "WHERE substr(s.\"Sifra konta\", 1, :n) = :k AND g.\"Datum\" <= :d "
                           "AND (:i = '' OR s.\"Sifra_izvora_finan\" = :i) AND (:p = '' OR s.\"Sifra_podizvora_finan\" = :p)"),
            {{QStringLiteral("n"), level},
             {QStringLiteral("k"), konto},
             {QStringLiteral("d"), date},
             {QStringLiteral("i"), izvor.isEmpty() ? QStringLiteral("") : izvor},
             {QStringLiteral("p"), podizvor.isEmpty() ? QStringLiteral("") : podizvor}});
        const core::Currency d = core::Currency::fromDouble(sums.value(0).value(0).toDouble());
        const core::Currency c = core::Currency::fromDouble(sums.value(0).value(1).toDouble());
        // Class 4 counts debit less credit, class 7 the reverse. With debit 500, credit 200 and
        // plan 1000, account 421 gets a balance of 300 and 700 remaining; account 711 gets -300
        // and 1300 remaining.
        const core::Currency saldo = konto.startsWith(QLatin1Char('4')) ? d - c : c - d;
        out.append({konto, saldo, plan, plan - saldo});
    }
    return out;
}

void FillPlanWorkbook(workbook::Workbook& wb, int level, const QDate& date, const QString& izvor,
                      const QString& podizvor, const QList<PlanRow>& rows)
{
    // The filter goes into rows 1 to 4, the titles into row 7 and the accounts from row 9 on. An
    // empty list still gives a sheet with its heading.
    workbook::Sheet& s = wb.sheet(1);
    s.setText(1, 1, QStringLiteral("Nivo: ") + QString::number(level));
    s.setText(2, 1, QStringLiteral("Datum: ") + core::formatDate(date));
    s.setText(3, 1, QStringLiteral("Izvor finansiranja: ") + izvor);
    s.setText(4, 1, QStringLiteral("Podizvor finansiranja: ") + podizvor);
    // The order of the titles must match the columns written for each account below.
    const char* titles[] = {"Konto", "Saldo", "Planirano", "Preostalo"};
    for (int c = 0; c < 4; ++c)
        s.setText(7, c + 1, QString::fromLatin1(titles[c]));
    int row = 9;
    for (const PlanRow& r : rows) {
        s.setText(row, 1, r.konto);
        s.setCurrency(row, 2, r.saldo);
        s.setCurrency(row, 3, r.planirano);
        s.setCurrency(row, 4, r.preostalo);
        ++row;
    }
}

} // namespace ledger

// Builds and connects the controls without reading the database. The date stays at the widget's
// default until ResetDate is called, and the grid stays empty until FillPlanGrid runs.
TfrmFin_KontoPlan::TfrmFin_KontoPlan(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFin_KontoPlan"));
    // Closing the window also deletes it, so a pointer kept elsewhere is no longer valid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* g = new QGridLayout(this);
    auto* top = new ui::Panel(this);
    auto* tl = new QGridLayout(top);
    UpDown1 = new QSpinBox(top);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1->setRange(1, 11);
    UpDown1->setValue(4);
    DateTimePicker1 = new QDateEdit(top);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("d. MMMM yyyy."));
    Edit2 = new QLineEdit(top);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit3 = new QLineEdit(top);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    CheckBox1 = new QCheckBox(QStringLiteral("samo konta koja su unesena u plan"), top);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(true);
    BitBtn1 = new ui::PushButton(QStringLiteral("Eksport u excel"), top);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    Button1 = new ui::PushButton(QStringLiteral("Snimi plan"), top);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new ui::PushButton(QStringLiteral("Popuni tabelu sa snimljenim planom"), top);
    Button2->setObjectName(QStringLiteral("Button2"));
    tl->addWidget(new QLabel(QStringLiteral("Nivo:"), top), 0, 0);
    tl->addWidget(UpDown1, 0, 1);
    tl->addWidget(new QLabel(QStringLiteral("Datum:"), top), 0, 2);
    tl->addWidget(DateTimePicker1, 0, 3);
    tl->addWidget(new QLabel(QStringLiteral("Izvor finansiranja:"), top), 1, 0);
    tl->addWidget(Edit2, 1, 1);
    tl->addWidget(new QLabel(QStringLiteral("Podizvor finansiranja:"), top), 1, 2);
    tl->addWidget(Edit3, 1, 3);
    tl->addWidget(CheckBox1, 2, 0, 1, 2);
    tl->addWidget(BitBtn1, 3, 0);
    tl->addWidget(Button1, 3, 1);
    tl->addWidget(Button2, 3, 2, 1, 2);
    g->addWidget(top, 0, 0);
    StringGrid1 = new ui::StringGrid(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setTitles({QStringLiteral("Konto"), QStringLiteral("Izvor finan"), QStringLiteral("Podizvor finan"),
                            QStringLiteral("iznos")});
    // Only the amount is open to the user; account, source and sub-source are written by
    // FillPlanGrid.
    StringGrid1->canSelectCell = [](int, int column) { return column == 3; };
    // Returns the text the cell is to hold. Empty text passes, so an amount can be cleared;
    // rejected text loses its last character after the message, as when 12x becomes 12.
    StringGrid1->onEditText = [](int, int, const QString& text) {
        if (text.isEmpty() || core::parseNumber(text))
            return text;
        ui::interaction().information(
            QStringLiteral("Karakter koji ste uneli nije dozvoljen, mora biti decimalni broj sa separatorom zarez"));
        return text.left(text.size() - 1);
    };
    g->addWidget(StringGrid1, 1, 0);
    auto* bottom = new ui::Panel(this);
    auto* bl = new QHBoxLayout(bottom);
    BitBtn2 = new ui::PushButton(QStringLiteral("Izlaz"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bl->addStretch(1);
    bl->addWidget(BitBtn2);
    g->addWidget(bottom, 2, 0);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmFin_KontoPlan::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TfrmFin_KontoPlan::SavePlan);
    connect(Button2, &QPushButton::clicked, this, &TfrmFin_KontoPlan::FillPlanGrid);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    resize(560, 480);
}

void TfrmFin_KontoPlan::ResetDate()
{
    DateTimePicker1->setDate(QDate::currentDate());
    FillPlanGrid();
}

void TfrmFin_KontoPlan::FillPlanGrid()
{
    ui::BusyCursor busy;
    const QStringList accounts = ledger::PlanAccounts(UpDown1->value());
    // Amounts typed but not saved are discarded here.
    StringGrid1->clearCells();
    StringGrid1->setRowTotal(int(accounts.size()));
    for (int i = 0; i < accounts.size(); ++i) {
        const QVariant a = ledger::PlannedAmount(accounts.at(i), Edit2->text(), Edit3->text());
        StringGrid1->setCell(i, 0, accounts.at(i));
        StringGrid1->setCell(i, 1, Edit2->text());
        StringGrid1->setCell(i, 2, Edit3->text());
        // No stored amount leaves the cell blank, whereas a stored zero shows as 0. The pattern
        // gives up to four decimals and no trailing zeros.
        StringGrid1->setCell(i, 3, a.isNull() ? QString() : core::formatNumber(QStringLiteral("0.####"), a.toDouble()));
    }
    // Without accounts there is no first row to go to.
    if (!accounts.isEmpty())
        StringGrid1->goToCell(0, 3);
    StringGrid1->resizeColumnsToContents();
}

// Takes the amounts from the grid, but source and sub-source from the edit fields as they stand
// now, not from columns 1 and 2.
void TfrmFin_KontoPlan::SavePlan()
{
    ui::BusyCursor busy;
    QList<QPair<QString, core::Currency>> amounts;
    for (int i = 0; i < StringGrid1->rowCount() - 1; ++i) {
        const QString text = StringGrid1->cell(i, 3);
        // A blank amount yields no plan row, so clearing a cell and saving removes the planned
        // amount of that account.
        if (text.isEmpty() || StringGrid1->cell(i, 0).isEmpty())
            continue;
        core::Currency c;
        if (core::Currency::parse(text, c))
            amounts.append({StringGrid1->cell(i, 0), c});
    }
    ledger::SavePlan(Edit2->text(), Edit3->text(), amounts);
    ui::interaction().information(QStringLiteral("Uspesno ste snimili izabrane podatke na osnovu filtera"));
}

void TfrmFin_KontoPlan::BitBtn1Click()
{
    ui::BusyCursor busy;
    workbook::Workbook wb;
    const QList<ledger::PlanRow> rows = ledger::PlanComparison(UpDown1->value(), DateTimePicker1->date(), Edit2->text(),
                                                               Edit3->text(), CheckBox1->isChecked());
    ledger::FillPlanWorkbook(wb, UpDown1->value(), DateTimePicker1->date(), Edit2->text(), Edit3->text(), rows);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const workbook::Handed h = workbook::saveForUser(wb, folder, QStringLiteral("Plan.xlsx"));
    // The path is part of the message so that the user can find the workbook when nothing opened
    // it.
    if (h.opened == workbook::Opened::Failed)
        ui::interaction().information(
            QStringLiteral("Unable to link with MS Excel, it seems as it is not installed on this system.\n") + h.path);
}
