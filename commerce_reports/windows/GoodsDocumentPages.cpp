// The goods document pages (GoodsDocumentPages.h).
#include "commerce_reports/windows/GoodsDocumentPages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include "commerce/GoodsData.h"
#include "commerce/GoodsWindow.h"
#include "commerce_reports/GoodsDocumentPrints.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const QString kMarket = QStringLiteral("Market");

// Null when PodaciF() gives nothing. The page builders then hand a null dataset to their grids,
// and the F10 command leaves the title as it is.
commerce::TGoodsDM* goods()
{
    TPodaciF* p = PodaciF();
    return p ? commerce::TGoodsDM::Of(*p) : nullptr;
}

// Pages "5", "8" and "15" each make their own grid through here over the same DM dataset, so the
// warehouse current in one grid is current in the others too. The caller supplies the object name,
// which differs per page because the builders look it up to see whether they have already run.
ui::DBGrid* warehouseGrid(QWidget* p, const char* name)
{
    commerce::TGoodsDM* g = goods();
    return DatasetGrid(p, u(name), g ? g->DM : nullptr, {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Magacin"), 260}});
}

// Reads the edit at print time, so the text the user typed over the default is what gets printed.
// A missing edit gives an empty title.
QString title(TIzvestaji1F& w, const char* edit)
{
    auto* e = w.findChild<QLineEdit*>(u(edit));
    return e ? e->text() : QString();
}

void buildJournal(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("5"), u("Izveštaj: Dnevnik robno-materijalnog knjigovodstva"), u("Edit5"),
                                u("BitBtn5"), PrintGoodsJournalPage);
    // The builder runs at every opening, so a DBGrid5 already in the window means the page is
    // complete. Stopping here avoids a second set of controls and keeps a title the user has
    // changed.
    if (!parts.page || w.findChild<QWidget*>(u("DBGrid5")))
        return;
    parts.title->setText(u("Dnevnik robno-materijalnog knjigovodstva"));
    QWidget* p = parts.page;
    parts.grid->addWidget(warehouseGrid(p, "DBGrid5"), 2, 0, 1, 4);
    auto* from = new ui::DatePicker(p);
    from->setObjectName(u("DateTimePicker5"));
    auto* to = new ui::DatePicker(p);
    to->setObjectName(u("DateTimePicker6"));
    ui::linkDateRange(from, to);
    parts.grid->addWidget(new QLabel(u("...od:"), p), 3, 0);
    parts.grid->addWidget(from, 3, 1);
    // The end day is exclusive: a period from 1 March to 10 March covers 1 to 9 March. The opening
    // command therefore passes tomorrow as the end, so that today's documents are included.
    parts.grid->addWidget(new QLabel(u("...do (neuključujući i ovaj dan):"), p), 4, 0);
    parts.grid->addWidget(to, 4, 1);
    parts.grid->setRowStretch(2, 1);
}

void buildDocument(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("8"), u("Izveštaj: Dokumenti robno-materijalnog knjigovodstva"), u("Edit8"),
                                u("BitBtn8"), PrintGoodsDocumentPage);
    if (!parts.page || w.findChild<QWidget*>(u("DBGrid8")))
        return;
    // A starting text for the first build. It stays until the follow rule below, an opening
    // command or the user replaces it.
    parts.title->setText(u("Otpremnica"));
    QWidget* p = parts.page;
    commerce::TGoodsDM* g = goods();
    parts.grid->addWidget(warehouseGrid(p, "DBGrid8"), 2, 0, 1, 4);
    parts.grid->addWidget(DatasetGrid(p, u("DBGrid9"), g ? g->DD : nullptr,
                                      {{u("KomNaz"), u("Dokument"), 240},
                                       {u("Datum"), u("Datum"), 80},
                                       {u("Broj kjnizenja"), u("Broj knjiženja"), 90},
                                       {u("Opis"), u("Opis"), 200}}),
                          3, 0, 1, 4);
    parts.grid->setRowStretch(2, 1);
    parts.grid->setRowStretch(3, 2);
    // The title follows the document the cursor is on; the retail price
    // calculation keeps its own.
    if (g) {
        QLineEdit* t = parts.title;
        db::Dataset* dd = g->DD;
        TIzvestaji1F* win = &w;
        // The window title is tested when the signal arrives, not when the page is built, because
        // this one page is built once and then serves several captions. With no current document
        // the last title stays.
        auto follow = [win, t, dd] {
            if (win->windowTitle() == kMarket)
                t->setText(kMarketTitle);
            else if (dd->active() && !dd->isEmpty())
                t->setText(dd->fieldByName(u("Vrsta dokumenta")).asString());
        };
        // Both signals are needed: one for the cursor moving, the other for the rows being loaded
        // anew. With t as the context object, Qt drops the connections when the edit is destroyed.
        QObject::connect(dd, &db::Dataset::scrolled, t, follow);
        QObject::connect(dd, &db::Dataset::rowsReset, t, follow);
    }
}

// Unlike the journal, this page takes a single day, which is printed as "na dan", and so has one
// picker and no linked range.
void buildTurnover(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("15"), u("Izveštaj: Knjiga evidencije prometa"), u("Edit17"), u("BitBtn16"),
                                PrintTurnoverBookPage);
    if (!parts.page || w.findChild<QWidget*>(u("DBGrid15")))
        return;
    parts.title->setText(u("Knjiga evidencije prometa"));
    QWidget* p = parts.page;
    parts.grid->addWidget(new QLabel(u("Radna jedinica:"), p), 2, 0);
    parts.grid->addWidget(warehouseGrid(p, "DBGrid15"), 3, 0, 1, 4);
    auto* day = new ui::DatePicker(p);
    day->setObjectName(u("DateTimePicker16"));
    parts.grid->addWidget(new QLabel(u("na dan:"), p), 4, 0);
    parts.grid->addWidget(day, 4, 1);
    parts.grid->setRowStretch(3, 1);
}

// Runs the builder after every opening and relies on it to return early when its controls exist.
// The result is null when the report window could not be opened, and callers test for that.
template <class Build>
TIzvestaji1F* open(TGlavnaF& main, const QString& caption, const char* page, Build build, int help)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, u(page), help);
    if (w)
        build(*w);
    return w;
}

} // namespace

void PrintGoodsJournalPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    auto* from = w.findChild<ui::DatePicker*>(u("DateTimePicker5"));
    auto* to = w.findChild<ui::DatePicker*>(u("DateTimePicker6"));
    // The lambda captures locals by reference, so ShowPreview has to call it before this function
    // returns. The same holds for the other print handlers here.
    if (p && from && to)
        w.ShowPreview([&] { PrintGoodsJournal(*p, from->date(), to->date(), title(w, "Edit5")); });
}

void PrintGoodsDocumentPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // The caption decides which calculation is printed. For "Market" the fixed title is put back
    // first, replacing anything typed in the edit, while the other captions print the edit's text.
    if (w.windowTitle() == kMarket) {
        if (auto* t = w.findChild<QLineEdit*>(u("Edit8")))
            t->setText(kMarketTitle);
        w.ShowPreview([&] { PrintMarketCalculation(*p); });
        return;
    }
    w.ShowPreview([&] { PrintGoodsDocument(*p, title(w, "Edit8")); });
}

TIzvestaji1F* OpenMarketCalculation(TGlavnaF& main)
{
    TIzvestaji1F* w = open(main, kMarket, "8", buildDocument, 1126);
    // Set after the build, because buildDocument writes "Otpremnica" on its first run and the
    // follow rule acts only on a later signal from the document dataset.
    if (auto* t = w ? w->findChild<QLineEdit*>(u("Edit8")) : nullptr)
        t->setText(kMarketTitle);
    return w;
}

void PrintTurnoverBookPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    auto* day = w.findChild<ui::DatePicker*>(u("DateTimePicker16"));
    if (p && day)
        w.ShowPreview([&] { PrintTurnoverBook(*p, day->date(), title(w, "Edit17")); });
}

void InstallGoodsDocumentCommands(TGlavnaF& main)
{
    main.SetCommand(u("Dnevnikrobnomaterijalnogknjigovodstva1"), [&main] {
        // The period is set at each opening, so dates left from the previous use are replaced.
        // Opened on 9 March, the end becomes 10 March, which as an exclusive bound still takes in
        // the 9th.
        if (TIzvestaji1F* w = open(main, u("Dnevnik robno-materijalnog knjigovodstva"), "5", buildJournal, 1125))
            SetPeriod(w->findChild<ui::DatePicker*>(u("DateTimePicker5")),
                      w->findChild<ui::DatePicker*>(u("DateTimePicker6")), QDate::currentDate().addDays(1));
    });
    main.SetCommand(u("Otpremnica1"), [&main] { open(main, u("Otpremnica"), "8", buildDocument, 1126); });
    // The goods-document and levelling windows' F10: they stand the warehouse
    // and document views on their document first.
    main.SetCommand(commerce::kPrintGoodsDocumentCommand, [&main] {
        TIzvestaji1F* w = open(main, u("Dokumenti robno-materijalnog knjigovodstva"), "8", buildDocument, 1126);
        commerce::TGoodsDM* g = goods();
        auto* t = w ? w->findChild<QLineEdit*>(u("Edit8")) : nullptr;
        // The cursor was placed before the page opened, and a page built just now missed those
        // signals. The title is therefore taken from the current document here, by the same rule
        // as in buildDocument.
        if (t && g && g->DD->active() && !g->DD->isEmpty())
            t->setText(g->DD->fieldByName(u("Vrsta dokumenta")).asString());
    });
    main.SetCommand(u("Knjigaevidencijeprometa1"), [&main] {
        if (TIzvestaji1F* w = open(main, u("KEP"), "15", buildTurnover, 1127))
            w->findChild<ui::DatePicker*>(u("DateTimePicker16"))->setValue(QDate::currentDate());
    });
}

} // namespace commerce_reports
