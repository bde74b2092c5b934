/*
 * Fills page 7 of the report window for one of five captions and prints the report that belongs to
 * the chosen row. The caption is the key throughout: opening looks it up in a table, picks the
 * dataset to list and builds the controls, and printing reads it back from the window title. The
 * datasets come from the shared object returned by OSF(), so the selection is that dataset's
 * current row and is not kept here. Menu commands enter through the same opening function.
 */
#include "assets/windows/RevaluationPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "assets/AssetForms.h"
#include "assets/Osf.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Grid.h"
#include "shell/windows/GlavnaF.h"

namespace assets {

namespace {

// Captions hold letters such as "š" and "ž", stored as UTF-8 in the source; a Latin-1 conversion
// would garble them and the comparison in captionOf would fail.
QString u(const char* s) { return QString::fromUtf8(s); }

struct Caption {
    const char* caption;
    const char* heading;
    const char* title;
    bool twoButtons;   // "Sredstva u funkciji" and "Sredstva u pripremi"
};

// The first text must equal the window title exactly, since it is also the lookup key; the second
// is the label on the page and the third only the initial text of the editable title.
const Caption kCaptions[] = {
    {"Dokument osnovnog sredstva", "Izveštaj: Dokument osnovnog sredstva", "Dokument osnovnog sredstva", false},
    {"Obrazac REV-3", "Izveštaj: Obrazac REV-3", "Obrazac REV-3", false},
    {"Obrazac REV-4", "Izveštaj: Obrazac REV-4", "Obrazac REV-4", false},
    {"Obrazac REV-5", "Izveštaj: Obrazac REV-5", "Obrazac REV-5", true},
    {"Revalorizacija po kontima", "Izveštaj: Pregled revalorizacije po kontima", "Revalorizacija za konta osnovnih sredstava",
     true},
};

// The result points into the static table, so it stays valid for the whole run; null means the
// caption does not belong to this page.
const Caption* captionOf(const QString& caption)
{
    for (const Caption& c : kCaptions)
        if (caption == u(c.caption))
            return &c;
    return nullptr;
}

// The rows the page chooses from: the change documents, the assets with
// "rev3" or "rev4" lines, the revaluation documents.
db::Dataset* listOf(const QString& caption)
{
    TOSF* osf = OSF();
    if (!osf)
        return nullptr;
    if (caption == QLatin1String("Dokument osnovnog sredstva"))
        return osf->OSGla;
    if (caption == QLatin1String("Obrazac REV-3"))
        return osf->Review(QStringLiteral("SifreREV3"));
    if (caption == QLatin1String("Obrazac REV-4"))
        return osf->Review(QStringLiteral("SifreREV4"));
    // REV-5 and the revaluation by account share this list. An unknown caption would land here
    // too, which is why callers check captionOf first.
    return osf->RevGl;
}

// Text of a field in the current row. A missing, closed or empty dataset gives an empty string, so
// callers cannot tell "no row" from "blank field".
QString current(db::Dataset* ds, const char* f)
{
    return ds && ds->active() && !ds->isEmpty() ? ds->fieldByName(QString::fromLatin1(f)).asString() : QString();
}

void buildPage(ledger::TIzvestaji1F& w, const Caption& c)
{
    QWidget* p = w.Page(QStringLiteral("7"));
    // The print button doubles as the mark of a finished page: if it is already there, the
    // controls are not made a second time and no second layout is put on the widget.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn8")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u(c.heading), p);
    heading->setObjectName(QStringLiteral("Label7Izvestaj"));
    auto* title = new QLineEdit(u(c.title), p);
    title->setObjectName(QStringLiteral("Edit7Naslov"));
    auto* rows = new ui::DBGrid(p);
    rows->setObjectName(QStringLiteral("DBGrid7"));
    rows->setReadOnly(true);
    const QString caption = u(c.caption);
    if (db::Dataset* ds = listOf(caption)) {
        if (!ds->active())
            ds->open();
        rows->setDataSource(new db::DataSource(ds, rows));
        // The REV-3 and REV-4 lists hold assets, the others hold documents, so the field names
        // differ and each set of columns fits only its own kind of list.
        if (caption.startsWith(QLatin1String("Obrazac REV-3")) || caption.startsWith(QLatin1String("Obrazac REV-4")))
            rows->setColumns({{QStringLiteral("Sifra"), QStringLiteral("Sifra"), 80},
                              {QStringLiteral("Naziv"), QStringLiteral("Naziv"), 240},
                              {QStringLiteral("DatumAktiviranja"), QStringLiteral("Datum aktiviranja"), 100}});
        else
            rows->setColumns({{QStringLiteral("BrojKnjizenja"), u("Broj knjiženja"), 80},
                              {QStringLiteral("DatumKnjizenja"), QStringLiteral("Datum"), 80},
                              {QStringLiteral("SifraVrstaPromene"), QStringLiteral("Vrsta"), 50},
                              {QStringLiteral("Opis"), QStringLiteral("Opis"), 180}});
    }
    auto* print = new QPushButton(c.twoButtons ? QStringLiteral("Sredstva u funkciji") : QStringLiteral("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn8"));
    auto* preparation = new QPushButton(QStringLiteral("Sredstva u pripremi"), p);
    preparation->setObjectName(QStringLiteral("BitBtn56"));
    // The second button is made for every caption and merely hidden where the report has no split
    // between assets in use and in preparation; there the first button passes false, which
    // printing ignores.
    preparation->setVisible(c.twoButtons);
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Naslov:"), p), 1, 0);
    grid->addWidget(title, 1, 1, 1, 2);
    grid->addWidget(rows, 2, 0, 1, 3);
    grid->addWidget(preparation, 3, 1, Qt::AlignRight);
    grid->addWidget(print, 3, 2, Qt::AlignRight);
    grid->setRowStretch(2, 1);
    // Naming the window as context ends the connection when it is destroyed, so the captured
    // reference is not used after that.
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { PrintRevaluationPage(w, false); });
    QObject::connect(preparation, &QPushButton::clicked, &w, [&w] { PrintRevaluationPage(w, true); });
}

} // namespace

ledger::TIzvestaji1F* OpenRevaluationPage(TGlavnaF& main, const QString& caption)
{
    const Caption* c = captionOf(caption);
    if (!c)
        return nullptr;
    // the lists of the forms as the revaluation runs left them
    if (db::Dataset* ds = listOf(caption); ds && caption.startsWith(QLatin1String("Obrazac REV-")) &&
                                           caption != QLatin1String("Obrazac REV-5")) {
        ds->close();
        ds->open();
    }
    ledger::TIzvestaji1F* w = ledger::TIzvestaji1F::Open(main, caption, QStringLiteral("7"), 1006);
    if (w)
        buildPage(*w, *c);
    return w;
}

void PrintRevaluationPage(ledger::TIzvestaji1F& w, bool inPreparation)
{
    TOSF* osf = OSF();
    // The title bar decides which report is made, so changing the window's title to anything
    // outside the table turns printing into a silent no-op.
    const QString caption = w.windowTitle();
    if (!osf || !captionOf(caption))
        return;
    auto* titleEdit = w.findChild<QLineEdit*>(QStringLiteral("Edit7Naslov"));
    const QString title = titleEdit ? titleEdit->text() : QString();
    db::Dataset* list = listOf(caption);
    AssetReport a;
    {
        // The inner block ends the busy cursor before the preview is shown; the report is declared
        // outside it to survive that.
        ui::BusyCursor busy;
        const ReportSources s = ReportSources::fromProgram();
        Heading h{ledger::ProgramFirmBlock(), title, QString()};
        if (caption == QLatin1String("Dokument osnovnog sredstva")) {
            // Without a current row the record number is 0, and the report is still built with it.
            const qint64 record = list && list->active() && !list->isEmpty()
                                      ? list->fieldByName(QStringLiteral("Record")).asInteger()
                                      : 0;
            // The kind of change picks the layout: "018" is depreciation and replaces the typed
            // title, "019" is revaluation, and any other kind, an empty one included, prints as a
            // posting.
            const QString kind = current(list, "SifraVrstaPromene");
            if (kind == QLatin1String("018")) {
                h.title = QStringLiteral("Dokument amortizacije");
                a = DepreciationDocumentReport(s, h, record);
            } else if (kind == QLatin1String("019")) {
                a = RevaluationDocumentReport(s, h, record);
            } else {
                PostingHeading d;
                d.record = record;
                d.kind = current(list, "KomNazPromena");
                d.opis = current(list, "Opis");
                const QString place = current(list, "SifraPopisnoMesto"), newPlace = current(list, "SifraNPM");
                // Code and name are joined by a space, so "12" and "Magacin" give "12 Magacin";
                // with no code the whole text stays empty, even if a name exists.
                d.place = place.isEmpty() ? QString() : place + QLatin1Char(' ') + current(list, "PopisnoMesto");
                d.newPlace = newPlace.isEmpty() ? QString() : newPlace + QLatin1Char(' ') + current(list, "NazivNPM");
                d.datum = current(list, "DatumKnjizenja");
                d.brojKnjizenja = current(list, "BrojKnjizenja");
                d.broj = current(list, "Broj");
                a = PostingDocumentReport(s, h, d);
            }
        } else if (caption == QLatin1String("Obrazac REV-3")) {
            a = Rev3Report(s, h, current(list, "Sifra"));
        } else if (caption == QLatin1String("Obrazac REV-4")) {
            a = Rev4Report(s, h, current(list, "Sifra"));
        } else {
            const qint64 record = list && list->active() && !list->isEmpty()
                                      ? list->fieldByName(QStringLiteral("Record")).asInteger()
                                      : 0;
            const bool rev5 = caption == QLatin1String("Obrazac REV-5");
            // The typed title gets the asset group appended: "Obrazac REV-5" with inPreparation
            // true becomes "Obrazac REV-5 za osnovna sredstva u pripremi".
            h.title = title + QLatin1Char(' ') +
                      (rev5 ? (inPreparation ? QStringLiteral("za osnovna sredstva u pripremi")
                                             : QStringLiteral("za osnovna sredstva u funkciji"))
                            : (inPreparation ? QStringLiteral("u pripremi") : QStringLiteral("u funkciji")));
            // The last argument means "in use", the opposite of inPreparation, hence the negation.
            a = rev5 ? Rev5Report(s, h, record, osf->ActiveYear(), !inPreparation)
                     : RevaluationByAccountReport(s, h, record, osf->ActiveYear(), !inPreparation);
        }
    }
    // The lambda borrows the local report, so it must run before this function returns.
    w.ShowPreview([&] { report::preview(*a.report, a.report->title); });
}

void InstallRevaluationCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    struct Item { const char* name; const char* caption; };
    // The array must stay static: each command keeps a reference to its item and runs long after
    // this function has returned.
    static const Item kItems[] = {{"ObrazacREV31", "Obrazac REV-3"},
                                  {"ObrazacREV41", "Obrazac REV-4"},
                                  {"ObrazacREV51", "Obrazac REV-5"},
                                  {"Pregledrevalorizacijepokontima1", "Revalorizacija po kontima"}};
    for (const Item& i : kItems)
        main.SetCommand(QString::fromLatin1(i.name), [m, &i] { OpenRevaluationPage(*m, QString::fromUtf8(i.caption)); });
}

} // namespace assets
