/*
 * Builds the inventory count page and ties it to one table, the Plista of the object OSF()
 * returns. The constructor fills the place list, opens the table if it is closed and drops its
 * filter, so that the first combo entry and the rows agree from the start. After that two handlers
 * work on the same table: one rebuilds the list through NewCount(), the other narrows it to a
 * place. Both first settle a row that is still being edited, because counts are typed straight
 * into the grid.
 */
#include "assets/windows/OsnovnaSredstvaPopis.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include "assets/Osf.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Application.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/CodeListRules.h"
#include "shell/PodaciF.h"

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

} // namespace

TfrmOsnovnaSredstvaPopis::TfrmOsnovnaSredstvaPopis(QWidget* parent) : QWidget(parent)
{
    // Without the OSF() object the window is still built: the grid gets a source with no table and
    // both handlers return at once.
    TOSF* osf = OSF();
    db::Table* list = osf ? osf->Plista : nullptr;
    PlistaS = new ui::DataSource(list, this);
    PlistaS->setObjectName(QStringLiteral("PlistaS"));
    auto* outer = new QVBoxLayout(this);

    auto* buttons = new QHBoxLayout;
    // Each call also adds the button to the row, so the order of the calls is the order on screen.
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(btnNoviPopis, "btnNoviPopis", "Unos novog popisa");
    button(BitBtn3, "BitBtn3", "");
    BitBtn3->setEnabled(false);
    button(btnPovratak, "btnPovratak", "Povratak");
    buttons->addStretch(1);
    outer->addLayout(buttons);

    auto* pages = new QTabWidget(this);
    auto* page = new QWidget(pages);
    auto* pageLayout = new QVBoxLayout(page);
    auto* placeRow = new QHBoxLayout;
    placeRow->addWidget(new QLabel(u("Za popisno mesto:"), page));
    cmbPopisnoMesto = new QComboBox(page);
    cmbPopisnoMesto->setObjectName(QStringLiteral("cmbPopisnoMesto"));
    cmbPopisnoMesto->setMinimumWidth(320);
    placeRow->addWidget(cmbPopisnoMesto);
    placeRow->addStretch(1);
    pageLayout->addLayout(placeRow);
    DBGrid1 = new ui::DBGrid(page);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(PlistaS);
    DBGrid1->setReadOnly(false);   // the counted quantities and the values are typed in it
    DBGrid1->setColumns({{u("KomNaz"), u("Naziv"), 320},
                         {u("FltKolicina"), u("Kolicina"), 80},
                         {u("NabVr"), u("Nabavna vrednost"), 130},
                         {u("OtpVr"), u("Otpisana vrednost"), 130},
                         {u("DatAkt"), u("Datum aktivacije"), 110}});
    pageLayout->addWidget(DBGrid1, 1);
    pages->addTab(page, u("Tabelarni prikaz"));
    outer->addWidget(pages, 1);

    // the place list: every place, then the code list "Popisna mesta" as the engine returns it
    cmbPopisnoMesto->addItem(u("za sva popisna mesta"), QVariant());
    // With the code list closed the combo keeps only its first entry, and the count cannot be
    // narrowed.
    if (osf && osf->PopisnaMesta->active()) {
        db::Dataset& m = *osf->PopisnaMesta;
        // The loop runs the code list's own cursor to the end; the bookmark puts it back for
        // whoever else uses that dataset.
        const auto keep = m.bookmark();
        for (m.first(); !m.eof(); m.next())
            cmbPopisnoMesto->addItem(m.fieldByName(QStringLiteral("Sifra")).asString() + QLatin1Char(' ') +
                                         m.fieldByName(QStringLiteral("Naziv")).asString(),
                                     m.fieldByName(QStringLiteral("Sifra")).asString());
        m.gotoBookmark(keep);
    }
    cmbPopisnoMesto->setCurrentIndex(0);

    ui::setCancelButton(this, btnPovratak);
    ui::onClickGuarded(btnNoviPopis, this, &TfrmOsnovnaSredstvaPopis::btnNoviPopisClick);
    connect(btnPovratak, &QPushButton::clicked, this, &QWidget::close);
    // Connected only after the list is filled: adding the first item to an empty combo changes its
    // index from -1 to 0 and would run the handler during the build.
    connect(cmbPopisnoMesto, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { ui::guarded([this] { cmbPopisnoMestoChange(); }); });

    if (list && !list->active() && PodaciF())
        PodaciF()->OpenDataSet(*list);
    // The table may still carry a filter from earlier use, which would not match the entry "za sva
    // popisna mesta".
    if (list) {
        list->setFilter(QString());
        list->setFiltered(false);
    }
    setMinimumSize(820, 460);
}

void TfrmOsnovnaSredstvaPopis::btnNoviPopisClick()
{
    TOSF* osf = OSF();
    if (!osf)
        return;
    db::Table& list = *osf->Plista;
    // A post that throws leaves the method here, before the question and before the list is
    // rebuilt.
    if (list.state() != db::DataSetState::Browse)
        list.post();
    // the typed counts are replaced: asked first
    if (!list.isEmpty() &&
        !ui::interaction().question(u("Novi popis briše postojeću popisnu listu sa svim unetim količinama. Nastaviti?")))
        return;
    TOSF::BatchResult r;
    {
        // The inner block ends the busy cursor before an error message can open; r is declared
        // outside it to outlive it.
        ui::BusyCursor busy;
        r = osf->NewCount();
    }
    if (!r.ok())
        ui::interaction().error(r.error);
}

void TfrmOsnovnaSredstvaPopis::cmbPopisnoMestoChange()
{
    TOSF* osf = OSF();
    if (!osf)
        return;
    db::Table& list = *osf->Plista;
    // Here a failed post does not stop the change of place: the row is cancelled, its typed value
    // is lost, and the filter is still applied.
    if (list.state() != db::DataSetState::Browse) {
        try {
            list.post();
        } catch (const db::Abort&) {   // its message was shown
            list.cancel();
        } catch (const db::Error& e) {
            list.cancel();
            ui::interaction().error(db::userMessage(e));
        }
    }
    const QVariant place = cmbPopisnoMesto->currentData();
    // Covers index 0, whose data is an invalid QVariant, and index -1, when nothing is chosen.
    if (cmbPopisnoMesto->currentIndex() <= 0 || !place.isValid()) {
        list.setFilter(QString());
        list.setFiltered(false);
        return;
    }
    // The code comes from the item's data, not its text: for an entry shown as "12 Magacin" the
    // parameter m is "12".
    list.setFilter(QStringLiteral("[SifraPopMesto]=:m"), {{QStringLiteral("m"), place.toString()}});
    list.setFiltered(true);
}
