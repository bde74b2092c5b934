/*
 * Shows the employees in the upper grid and the payroll rows of the current one in the lower grid,
 * with two edits between them for UkKoef and CenaRada. The edits and the lower grid share
 * ObracStalS, and its state change switches the grids and buttons between browsing and editing.
 * The rows are the shared dataset ObracStal if there is one, otherwise a table the window makes
 * for itself. Accepting posts the row with the payroll calculation switched off, and the window
 * refuses to close during an edit. The opening command sets the year filter.
 */
#include "hr/windows/GridF.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include "hr/HrData.h"
#include "hr/ServiceYears.h"
#include "platform/core/Locale.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Keys.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Narrows a payroll dataset to the active year: with the option at 2024 only rows with Godina 2024
// remain. A closed dataset is left without a filter, so the call belongs after the opening.
void filterYear(db::Dataset& ds)
{
    TPodaciF* p = PodaciF();
    if (!p || !ds.active())
        return;
    ds.setFilter(QStringLiteral("([Godina]=:g)"), {{QStringLiteral("g"), p->Option(QStringLiteral("Tren akt god"))}});
    ds.setFiltered(true);
}

} // namespace

TGridF::TGridF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("GridF"));
    TPodaciF* p = PodaciF();
    hr::TZaposleniDM* dm = hr::ZaposleniDM();
    ZaposleniStalS = new ui::DataSource(dm ? dm->ZaposleniStal : nullptr, this);
    ZaposleniStalS->setObjectName(QStringLiteral("ZaposleniStalS"));
    db::Dataset* rows = p ? p->DataSet(QStringLiteral("ObracStal")) : nullptr;
    // Without both the shared data and the personnel module rows stays null. The window still
    // opens then, and Rows() returns null, which its callers check.
    if (!rows && p && dm) {
        // The payroll rows of the firm, by employee, for this window alone.
        m_own = new db::Table(p->Firma, QStringLiteral("ObraunStal"), this);
        m_own->setObjectName(QStringLiteral("GridFObracStal"));
        m_own->setIndexFieldNames(QStringLiteral("Sif zaposlenog"));
        // Master link: Sifra of the current employee is matched with the index field Sif
        // zaposlenog, so the index and the link have to name the same key.
        m_own->setMasterSource(dm->ZaposleniStalS);
        m_own->setMasterFields(QStringLiteral("Sifra"));
        // The lower grid reads komnaz in either case, so a shared ObracStal has to bring a field
        // of that name itself.
        m_own->addCalculated(QStringLiteral("komnaz"), db::FieldType::Alpha, 250);
        // For Mesec 3, Godina 2024, Od 1 and Do 15 the text is the name of month 3 followed by "
        // 2024 (1 - 15)".
        m_own->onCalcFields = [](db::Dataset& ds) {
            ds[QStringLiteral("komnaz")].setValue(
                hr::PayrollMonthName(int(ds[QStringLiteral("Mesec")].asInteger())) + QStringLiteral(" ") +
                QString(ds[QStringLiteral("Godina")].asString()) + QStringLiteral(" (") +
                QString(ds[QStringLiteral("Od")].asString()) + QStringLiteral(" - ") +
                QString(ds[QStringLiteral("Do")].asString()) + QStringLiteral(")"));
        };
        // With no connection the table stays closed, and filterYear then passes it by.
        if (p->Firma->isConnected())
            m_own->open();
        rows = m_own;
    }
    ObracStalS = new ui::DataSource(rows, this);
    ObracStalS->setObjectName(QStringLiteral("ObracStalS"));

    auto* outer = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Vertical, this);
    DBGrid1 = new ui::DBGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(ZaposleniStalS);
    DBGrid1->setColumns({{u("Sifra"), u("Šifra"), 60}, {u("KomNaz1"), u("Zaposleni"), 260},
                         {u("Naziv rad mesta"), u("Radno mesto"), 200}, {u("UkKoef"), u("Koeficijent"), 80}});
    split->addWidget(DBGrid1);

    auto* middle = new QWidget(split);
    auto* edits = new QHBoxLayout(middle);
    edits->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    DBEdit1 = new ui::DBEdit(middle);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(ObracStalS, QStringLiteral("UkKoef"));
    DBEdit1->setMaximumWidth(120);
    form->addRow(u("Koeficijent:"), DBEdit1);
    DBEdit2 = new ui::DBEdit(middle);
    DBEdit2->setObjectName(QStringLiteral("DBEdit2"));
    DBEdit2->bind(ObracStalS, QStringLiteral("CenaRada"));
    DBEdit2->setMaximumWidth(120);
    form->addRow(u("Cena rada:"), DBEdit2);
    edits->addLayout(form);
    auto* panel = new ui::Panel(middle);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    BitBtn3 = new ui::PushButton(u("Prihvati"), panel);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn5 = new ui::PushButton(u("Odustani"), panel);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    ui::setGivesUpEditing(BitBtn5);
    BitBtn6 = new ui::PushButton(u("Povratak"), panel);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn5);
    buttons->addWidget(BitBtn6);
    edits->addWidget(panel);
    edits->addStretch(1);
    split->addWidget(middle);

    // FormCreate: the columns of the payroll rows.
    DBGrid2 = new ui::DBGrid(split);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(ObracStalS);
    DBGrid2->setColumns({{u("komnaz"), u("Obracun"), 400}, {u("UkKoef"), u("Koeficijent"), 90},
                         {u("CenaRada"), u("Cena rada"), 100}});
    split->addWidget(DBGrid2);
    outer->addWidget(split, 1);

    ui::setDefaultButton(this, BitBtn3);
    // Povratak goes through close(), so closeEvent can still refuse while a row is being edited.
    ui::setCancelButton(this, BitBtn6);
    connect(BitBtn3, &QPushButton::clicked, this, &TGridF::BitBtn3Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TGridF::BitBtn5Click);
    connect(BitBtn6, &QPushButton::clicked, this, [this] { close(); });
    // The grids are locked during an edit so that the row cannot be left before it is accepted or
    // given up. The red captions set by closeEvent are taken back once the edit ends.
    connect(ObracStalS, &db::DataSource::stateChanged, this, [this] {
        const bool editing = Rows() && Rows()->isEditing();
        DBGrid1->setEnabled(!editing);
        DBGrid2->setEnabled(!editing);
        BitBtn3->setEnabled(editing);
        BitBtn5->setEnabled(editing);
        if (!editing) {
            ui::setCaptionRed(BitBtn3, false);
            ui::setCaptionRed(BitBtn5, false);
        }
    });
    // The handler above runs only on a change of state, so the browsing state is set by hand at
    // the start.
    BitBtn3->setEnabled(false);
    BitBtn5->setEnabled(false);
    setMinimumSize(760, 560);
    DBGrid1->setFocus();
}

db::Dataset* TGridF::Rows() const
{
    return ObracStalS->dataset();
}

void TGridF::BitBtn3Click()
{
    db::Dataset* ds = Rows();
    if (!ds || !ds->isEditing())
        return;
    ui::BusyCursor busy;
    TPodaciF* p = PodaciF();
    // Stored as typed: the payroll calculation is skipped for this one post.
    if (p)
        p->SkipPayrollCalculation = true;
    // The flag lies in the shared TPodaciF, so it must not outlast this post. The destructor
    // lowers it even if post() throws; otherwise later posts would skip the calculation too.
    struct Clear {
        TPodaciF* p;
        ~Clear()
        {
            if (p)
                p->SkipPayrollCalculation = false;
        }
    } clear{p};
    ds->post();
}

void TGridF::BitBtn5Click()
{
    if (db::Dataset* ds = Rows(); ds && ds->isEditing())
        ds->cancel();
}

// An open edit keeps the window open and turns both ways out of it, Prihvati and Odustani, red.
void TGridF::closeEvent(QCloseEvent* e)
{
    if (db::Dataset* ds = Rows(); ds && ds->isEditing()) {
        ui::setCaptionRed(BitBtn3, true);
        ui::setCaptionRed(BitBtn5, true);
        e->ignore();
        return;
    }
    e->accept();
}

void OpenManualCoefficients(TGlavnaF& main)
{
    if (TPodaciF* p = PodaciF())
        if (db::Dataset* rows = p->DataSet(QStringLiteral("ObracStal")))
            filterYear(*rows);   // stays on the shared dataset after the window closes
    auto* w = main.OpenChildForm<TGridF>(QStringLiteral("Obracun"));
    // Rows() may be the window's own table, which did not exist when the shared dataset was
    // filtered above. If it is the shared one, the same filter is just set again.
    if (w && w->Rows())
        filterYear(*w->Rows());
}
