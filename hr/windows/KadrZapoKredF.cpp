/*
 * Builds and drives a window in which employee loans are searched, listed and edited one at a
 * time. The data-bound widgets share one dataset of the personnel data module, reached through
 * dsGoreSource, while the handlers fetch it through loans(). Search text, column choice and check
 * box all meet in edFilterChange, which rebuilds the whole filter. Starting or ending an edit is
 * reported back by the dataset to dsGoreSourceStateChange, which switches the controls. The search
 * text is parked whenever another MDI window takes over, because the filter sits on the dataset
 * and not on the grid.
 */
#include "hr/windows/KadrZapoKredF.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QVBoxLayout>
#include "codelists/Univer.h"
#include "codelists/windows/Univer1F.h"
#include "codelists/windows/UniverLookups.h"
#include "hr/HrData.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"

namespace {

QString u(const char* t)
{
    return QString::fromUtf8(t);
}

// Looks the dataset up on each call instead of keeping a pointer, and gives null when the data
// module does not exist, so the handlers test the result before they use it.
db::Dataset* loans()
{
    hr::TZaposleniDM* dm = hr::ZaposleniDM();
    return dm ? dm->Kadr_Zapo_Kred : nullptr;
}

} // namespace

TfrmKadrZapoKred::TfrmKadrZapoKred(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmKadrZapoKred"));
    dsGoreSource = new ui::DataSource(loans(), this);
    dsGoreSource->setObjectName(QStringLiteral("dsGoreSource"));
    auto* outer = new QVBoxLayout(this);

    pnlFilter = new ui::Panel(this);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    auto* search = new QHBoxLayout(pnlFilter);
    search->setContentsMargins(0, 0, 0, 0);
    search->addWidget(new QLabel(u("Traži:"), pnlFilter));
    cmbFilter = new QComboBox(pnlFilter);
    cmbFilter->setObjectName(QStringLiteral("cmbFilter"));
    // The order of these entries is the index into the fields array of edFilterChange: 0 is the
    // code, 1 the creditor account, 2 the loan number. A change here needs the same change there.
    cmbFilter->addItems({u("Sifra"), u("Racun kreditora"), u("Broj kredita")});
    search->addWidget(cmbFilter);
    edFilter = new QLineEdit(pnlFilter);
    edFilter->setObjectName(QStringLiteral("edFilter"));
    search->addWidget(edFilter, 1);
    chbFilter = new QCheckBox(u("Prikaz isplacenih kredita"), pnlFilter);
    chbFilter->setObjectName(QStringLiteral("chbFilter"));
    search->addWidget(chbFilter);
    outer->addWidget(pnlFilter);

    auto* panel = new ui::Panel(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), panel);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(btnNovi, "btnNovi", "Novi");
    button(btnIzmeni, "btnIzmeni", "Izmeni");
    button(btnObrisi, "btnObrisi", "Obriši");
    button(btnPovratak, "btnPovratak", "Povratak");
    DBNavigator1 = ui::DBNavigator::moves(panel, dsGoreSource, {u("Prvi"), u("Predhodni"), u("Sledeci"), u("Poslednji")});
    buttons->addWidget(DBNavigator1);
    button(btnPrihvati, "btnPrihvati", "Prihvati");
    button(btnOdustani, "btnOdustani", "Odustani");
    ui::setGivesUpEditing(btnOdustani);
    buttons->addStretch(1);
    outer->addWidget(panel);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new ui::DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsGoreSource);
    DBGrid1->setColumns({{u("Sifra"), u("Šifra"), 55},
                         {u("Zaposleni_Naziv"), u("Dužnik"), 150},
                         {u("Banka_Naziv_str"), u("Kreditor"), 130},
                         {u("Broj_kredita_str"), u("Broj kredita"), 95},
                         {u("Ukupan_iznos_kred_cur"), u("Iznos"), 95},
                         {u("Valuta_Sifra_str"), u("Val."), 40},
                         {u("Ostalo_za_naplatu_cur"), u("Preostalo"), 95},
                         {u("Preostali_broj_rata"), u("Rata"), 40},
                         {u("Obracun_iz"), u("Uplate se vrše iz"), 230}});
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));

    auto* record = new QWidget(PageControl1);
    auto* form = new QFormLayout(record);
    const auto edit = [&](const char* name, const char* field, int width = 0) {
        auto* e = new ui::DBEdit(record);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(dsGoreSource, QString::fromUtf8(field));
        if (width)
            e->setMaximumWidth(width);
        return e;
    };
    // Bound like the editable fields, so it follows the current record, but it takes neither
    // typing nor focus and Tab passes it by.
    const auto readOnly = [&](const char* field) {
        auto* e = new ui::DBEdit(record);
        e->bind(dsGoreSource, QString::fromUtf8(field));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        ui::setReadOnlyBackground(e, true);
        return e;
    };
    // Puts a code field, a button that runs the given picker handler and a read-only name in one
    // row. Only the code is entered; the name is shown from another column of the same dataset.
    const auto withPicker = [&](ui::DBEdit* code, const char* name, const char* field, const char* button,
                                void (TfrmKadrZapoKred::*click)()) {
        auto* row = new QHBoxLayout;
        row->addWidget(code);
        auto* b = new ui::SpeedButton(QStringLiteral("..."), record);
        b->setObjectName(QString::fromLatin1(button));
        connect(b, &QAbstractButton::clicked, this, click);
        row->addWidget(b);
        row->addWidget(readOnly(field), 1);
        (void)name;
        return row;
    };
    {
        auto* row = new QHBoxLayout;
        ui::DBEdit* gla = edit("edSifraGla", "Sifra Gla", 60);
        ui::DBEdit* suf = edit("edSifraSuf", "Sifra Suf", 50);
        gla->setReadOnly(true);
        suf->setReadOnly(true);
        row->addWidget(gla);
        row->addWidget(suf);
        row->addWidget(readOnly("Sifra"));
        row->addStretch(1);
        form->addRow(u("Šifra:"), row);
    }
    edZaposleni = edit("edZaposleni", "Zaposleni_Sifra", 90);
    edZaposleni->setCharCase(ui::CharCase::Upper);
    form->addRow(u("Dužnik:"), withPicker(edZaposleni, "", "Zaposleni_Naziv", "SpeedButton3",
                                          &TfrmKadrZapoKred::SpeedButton3Click));
    edKreditor = edit("edKreditor", "Banka_Sifra_str", 90);
    edKreditor->setCharCase(ui::CharCase::Upper);
    form->addRow(u("Kreditor:"), withPicker(edKreditor, "", "Banka_Naziv_str", "btnKred", &TfrmKadrZapoKred::btnKredClick));
    form->addRow(u("Racun kreditora:"), edit("edRacun", "Uplatni_racun_kred_str", 260));
    form->addRow(u("Broj kredita (poziv na br):"), edit("edBroj", "Broj_kredita_str", 260));
    edValuta = edit("edValuta", "Valuta_Sifra_str", 90);
    edValuta->setCharCase(ui::CharCase::Upper);
    form->addRow(u("Valuta:"), withPicker(edValuta, "", "Valuta_Sifra_Naziv_str", "btnVal", &TfrmKadrZapoKred::btnValClick));
    {
        auto* row = new QHBoxLayout;
        edUkupno = edit("edUkupno", "Ukupan_iznos_kred_cur", 140);
        edKurs = edit("edKurs", "Trenutni_kurs_cur", 100);
        row->addWidget(edUkupno);
        row->addWidget(new QLabel(u("po kursu:"), record));
        row->addWidget(edKurs);
        row->addStretch(1);
        lblUkupno = new QLabel(u("Ukupan iznos kredita:"), record);
        lblUkupno->setObjectName(QStringLiteral("lblUkupno"));
        form->addRow(lblUkupno, row);
    }
    // Label and field both go into instalmentRows, because DBComboBox1Change hides the row widget
    // by widget. A label left out of the list would remain on the form without its field.
    const auto instalmentRow = [&](const char* label, ui::DBEdit* e) {
        auto* l = new QLabel(u(label), record);
        form->addRow(l, e);
        instalmentRows << l << e;
    };
    edRata = edit("edRata", "Ukupan_broj_rata_int", 80);
    instalmentRow("Ukupno rata:", edRata);
    edOstalo = edit("edOstalo", "Ostalo_za_naplatu_cur", 140);
    instalmentRow("Preostalo za naplatu:", edOstalo);
    edPreostaloRata = edit("edPreostaloRata", "Preostali_broj_rata", 80);
    instalmentRow("Preostalo rata za naplatu:", edPreostaloRata);
    {
        auto* row = new QHBoxLayout;
        ui::DBEdit* din = readOnly("Dinamika_uplata_str");
        din->setMaximumWidth(90);
        row->addWidget(din);
        row->addWidget(new QLabel(u("uz"), record));
        cbDeo = new ui::DBComboBox(record);
        cbDeo->setObjectName(QStringLiteral("cbDeo"));
        cbDeo->setItems({u("prvi"), u("drugi (konacni)"), u("oba dela")});
        cbDeo->bind(dsGoreSource, QStringLiteral("Deo_zarade"));
        row->addWidget(cbDeo);
        row->addWidget(new QLabel(u("deo zarade"), record));
        row->addStretch(1);
        form->addRow(u("Dinamika uplate:"), row);
    }
    form->addRow(u("Pocev od isplate posle datuma:"), edit("edOdDatuma", "Od_datuma_dat", 110));
    DBComboBox1 = new ui::DBComboBox(record);
    DBComboBox1->setObjectName(QStringLiteral("DBComboBox1"));
    DBComboBox1->setItems(hr::LoanSources());
    DBComboBox1->bind(dsGoreSource, QStringLiteral("Obracun_iz"));
    form->addRow(u("Uplate se vrše iz:"), DBComboBox1);
    PageControl1->addTab(record, u("Pojedinacni prikaz"));
    outer->addWidget(PageControl1, 1);

    ui::setCancelButton(this, btnPovratak);
    connect(cmbFilter, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &TfrmKadrZapoKred::cmbFilterChange);
    connect(edFilter, &QLineEdit::textChanged, this, &TfrmKadrZapoKred::edFilterChange);
    connect(chbFilter, &QCheckBox::toggled, this, &TfrmKadrZapoKred::chbFilterClick);
    connect(btnNovi, &QPushButton::clicked, this, &TfrmKadrZapoKred::btnNoviClick);
    connect(btnIzmeni, &QPushButton::clicked, this, &TfrmKadrZapoKred::btnIzmeniClick);
    connect(btnObrisi, &QPushButton::clicked, this, &TfrmKadrZapoKred::btnObrisiClick);
    connect(btnPrihvati, &QPushButton::clicked, this, &TfrmKadrZapoKred::btnPrihvatiClick);
    connect(btnOdustani, &QPushButton::clicked, this, &TfrmKadrZapoKred::btnOdustaniClick);
    connect(btnPovratak, &QPushButton::clicked, this, &TfrmKadrZapoKred::btnPovratakClick);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &TfrmKadrZapoKred::btnIzmeniClick);
    connect(DBComboBox1, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TfrmKadrZapoKred::DBComboBox1Change);
    connect(dsGoreSource, &db::DataSource::stateChanged, this, &TfrmKadrZapoKred::dsGoreSourceStateChange);
    // A null field names no particular column, so it refreshes the form as well. Otherwise only
    // Obracun_iz matters, in whatever letter case, since no other column decides which rows are
    // visible.
    connect(dsGoreSource, &db::DataSource::dataChanged, this, [this](db::Field* f) {
        if (!f || f->fieldName().compare(QStringLiteral("Obracun_iz"), Qt::CaseInsensitive) == 0)
            DBComboBox1Change();
    });

    // Creation: the creditor account is searched, the table page shown.
    cmbFilter->setCurrentIndex(1);
    m_savedFilter.clear();
    PageControl1->setCurrentIndex(0);
    ui::onActivation(this, [this] {
        // The parent is an MDI subwindow only once the window has been placed in an area, so the
        // hookup waits for an activation. m_watching keeps it to one connection; a second would
        // run FormDeactivate twice for one switch.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !m_watching && sub->mdiArea()) {
            m_watching = true;
            connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, [this, sub](QMdiSubWindow* s) {
                // A null s reports that no subwindow is active. No other window has taken over
                // then, so the search text stays where it is.
                if (s && s != sub)
                    FormDeactivate();
            });
        }
        FormActivate();
    });
    FormActivate();
    // Called by hand so that the buttons match the dataset from the start, even if it was already
    // open and reported no change of state.
    dsGoreSourceStateChange();
    setMinimumSize(980, 520);
    DBGrid1->setFocus();
}

// Runs at creation and on activation. A closed dataset must be opened first, because
// edFilterChange does nothing on an inactive one.
void TfrmKadrZapoKred::FormActivate()
{
    db::Dataset* ds = loans();
    if (!ds)
        return;
    if (!ds->active() && PodaciF())
        PodaciF()->OpenDataSet(*ds);
    // Putting text into the empty box emits textChanged, which already runs edFilterChange. The
    // other branch calls it directly because nothing is typed back there.
    if (!m_savedFilter.isEmpty() && edFilter->text().isEmpty())
        edFilter->setText(m_savedFilter);
    else
        edFilterChange();
    m_savedFilter.clear();
    DBComboBox1Change();
}

// Parks the typed text in m_savedFilter for the next FormActivate. Clearing the box emits
// textChanged, so edFilterChange takes the search condition off the dataset, while the condition
// on repaid loans stays if the check box is off.
void TfrmKadrZapoKred::FormDeactivate()
{
    if (edFilter->text().isEmpty())
        return;
    m_savedFilter = edFilter->text();
    edFilter->clear();
}

// Choosing another column starts an empty search. clear() reaches edFilterChange through
// textChanged, but a box that is already empty emits nothing, hence the direct call.
void TfrmKadrZapoKred::cmbFilterChange()
{
    if (edFilter->text().isEmpty())
        edFilterChange();
    else
        edFilter->clear();
}

// Rebuilds the filter from nothing on each change. For example, column 2, the text 45 and an
// unticked box give "([Broj_kredita_str]=:t*) and (([Ostalo_za_naplatu_cur]>0) or
// ([Obracun_iz]=:pct))" with t bound to 45. The typed text travels as a value and never becomes
// part of the expression.
void TfrmKadrZapoKred::edFilterChange()
{
    db::Dataset* ds = loans();
    if (!ds || !ds->active())
        return;
    static const char* const fields[] = {"Sifra", "Uplatni_racun_kred_str", "Broj_kredita_str"};
    QStringList terms;
    db::Params values;
    if (!edFilter->text().isEmpty()) {
        // qBound turns the index -1 of a combo box without a selection into 0, so the array is not
        // read out of range.
        terms << QStringLiteral("([") + QString::fromLatin1(fields[qBound(0, cmbFilter->currentIndex(), 2)]) +
                     QStringLiteral("]=:t*)");
        values.insert(QStringLiteral("t"), edFilter->text());
    }
    // Unticked, the list keeps loans with something left to collect, and also those whose
    // Obracun_iz equals kPercentOfGross, whatever their remaining amount; DBComboBox1Change hides
    // the remaining amount for that kind.
    if (!chbFilter->isChecked()) {
        terms << QStringLiteral("(([Ostalo_za_naplatu_cur]>0) or ([Obracun_iz]=:pct))");
        values.insert(QStringLiteral("pct"), QString::fromUtf8(hr::kPercentOfGross));
    }
    ds->setFilter(terms.join(QStringLiteral(" and ")), values);
    // An empty search with the box ticked leaves no terms, and filtering is then switched off
    // instead of running on an empty expression.
    ds->setFiltered(!terms.isEmpty());
}

void TfrmKadrZapoKred::chbFilterClick()
{
    edFilterChange();
}

void TfrmKadrZapoKred::btnNoviClick()
{
    db::Dataset* ds = loans();
    if (!ds || !ds->active())
        return;
    // The record page comes forward before append(), because the edit state disables the table tab
    // and the debtor field has to be visible to take the focus.
    PageControl1->setCurrentIndex(1);
    chbFilter->setChecked(true);   // the new loan stays in sight
    // Ticking the box above refilters only if it was unticked before; this call covers the box
    // that was ticked already.
    edFilterChange();
    ds->append();
    edZaposleni->setFocus();
}

// Also answers a double click in the grid. A record already in edit is left alone, so the edit is
// not started a second time.
void TfrmKadrZapoKred::btnIzmeniClick()
{
    db::Dataset* ds = loans();
    if (!ds || !ds->active() || ds->isEmpty() || ds->isEditing())
        return;
    PageControl1->setCurrentIndex(1);
    ds->edit();
    edZaposleni->setFocus();
}

// An empty list gets message 2011 instead of a question. Otherwise the record is deleted only
// after the answer Yes to message 1006.
void TfrmKadrZapoKred::btnObrisiClick()
{
    db::Dataset* ds = loans();
    if (!ds || !ds->active())
        return;
    if (ds->isEmpty()) {
        shell::ShowNumberedMessage(2011, QStringLiteral("Greska"), 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, QStringLiteral("Upozorenje"), 2) == ui::Yes)
        ds->deleteRecord();
}

// Posts only an open edit and leaves the buttons alone. They follow the dataset through
// dsGoreSourceStateChange, so they change only when the edit really ends.
void TfrmKadrZapoKred::btnPrihvatiClick()
{
    ui::BusyCursor busy;
    if (db::Dataset* ds = loans(); ds && ds->isEditing())
        shell::SafePost(*ds);
}

void TfrmKadrZapoKred::btnOdustaniClick()
{
    if (db::Dataset* ds = loans(); ds && ds->isEditing())
        ds->cancel();
}

void TfrmKadrZapoKred::btnPovratakClick()
{
    close();
}

// Common path of the three picker buttons: mode selects what the picker offers, and the chosen
// code is written to the given field of the current loan. Returns false, with the record
// untouched, when the dataset is not open or nothing was chosen.
bool TfrmKadrZapoKred::pick(const QString& caption, const QString& mode, const QString& field)
{
    db::Dataset* ds = loans();
    if (!ds || !ds->active())
        return false;
    auto picker = codelists::NewPicker(caption);
    const auto picked = codelists::RunPicker(*picker, mode);
    // The result is still read below, after the picker is gone, so it must not refer to anything
    // the picker owns.
    picker.reset();
    if (!picked)
        return false;
    // Editing starts only after a choice, so a cancelled picker leaves a browsed record out of
    // edit mode. An edit already under way is simply continued.
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(field).setValue(picked->code);
    return true;
}

void TfrmKadrZapoKred::btnKredClick()
{
    pick(QStringLiteral("Popis banaka"), QStringLiteral("banka u zap"), QStringLiteral("Banka_Sifra_str"));
}

void TfrmKadrZapoKred::btnValClick()
{
    pick(QStringLiteral("Popis valuta"), QStringLiteral("valuta u kplan"), QStringLiteral("Valuta_Sifra_str"));
}

void TfrmKadrZapoKred::SpeedButton3Click()
{
    pick(QStringLiteral("Stalno zaposleni"), QStringLiteral("stalZap u finan"), QStringLiteral("Zaposleni_Sifra"));
}

// Fits the form to the source of instalments, read from the dataset and not from the combo box.
// For the percentage kind the instalment rows disappear and the amount field, still bound to
// Ukupan_iznos_kred_cur, is labelled as a percentage.
void TfrmKadrZapoKred::DBComboBox1Change()
{
    db::Dataset* ds = loans();
    // An empty dataset that is not in edit has no current record to read, so it counts as the
    // ordinary kind.
    const bool percent = ds && ds->active() && (ds->isEditing() || !ds->isEmpty()) &&
                         QString(ds->fieldByName(QStringLiteral("Obracun_iz")).asString()) ==
                             QString::fromUtf8(hr::kPercentOfGross);
    for (QWidget* w : std::as_const(instalmentRows))
        w->setVisible(!percent);
    lblUkupno->setText(percent ? u("Procenat bruta") : u("Ukupan iznos kredita:"));
}

// Single place where the controls follow the edit state. During an edit the table tab, the
// navigator and the filter are locked, so the user cannot move to another loan with changes
// pending.
void TfrmKadrZapoKred::dsGoreSourceStateChange()
{
    db::Dataset* ds = loans();
    const bool editing = ds && ds->isEditing();
    PageControl1->setTabEnabled(0, !editing);
    // The casts give the list one element type; without them the mixed pointer types would not
    // compile in a range-for.
    for (QWidget* w : {static_cast<QWidget*>(btnNovi), static_cast<QWidget*>(btnObrisi), static_cast<QWidget*>(btnIzmeni),
                       static_cast<QWidget*>(btnPovratak), static_cast<QWidget*>(DBNavigator1),
                       static_cast<QWidget*>(pnlFilter)})
        w->setEnabled(!editing);
    btnPrihvati->setEnabled(editing);
    btnOdustani->setEnabled(editing);
    // The red captions set by closeEvent are taken back once the edit has ended.
    if (!editing) {
        ui::setCaptionRed(btnPrihvati, false);
        ui::setCaptionRed(btnOdustani, false);
    }
}

// btnPovratak is disabled during an edit, but the window can be asked to close in other ways. Such
// a request is refused, and the two buttons that end the edit turn red to show the way out.
void TfrmKadrZapoKred::closeEvent(QCloseEvent* e)
{
    db::Dataset* ds = loans();
    if (ds && ds->isEditing()) {
        ui::setCaptionRed(btnPrihvati, true);
        ui::setCaptionRed(btnOdustani, true);
        e->ignore();
        return;
    }
    // The dataset is closed along with the window; FormActivate opens it again when needed.
    if (ds)
        ds->close();
    e->accept();
}
