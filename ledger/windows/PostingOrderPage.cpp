/*
 * Builds the posting order page of the report window and prints from it, either the journal's
 * current entry or the whole year. OpenPostingOrder opens the window and the journal, then adds
 * the controls. PrintPostingOrder later finds those controls by their object names, so a name
 * changed in buildPage must change there too. It collects the entries into a LedgerReport and
 * previews it, or tells the user that there is nothing to print.
 */
#include "ledger/windows/PostingOrderPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ledger/Analytics.h"
#include "ledger/FinDM.h"
#include "ledger/windows/Izvestaji1F.h"
#include "ledger/RowValues.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The window's caption, while kTitle is the heading on the page and the default title of the
// printed report.
const char* const kCaption = "Nalog za kjnizenje glavne knjige";
const char* const kTitle = "Nalog za knjiženje glavne knjige";

// The page's controls, made once per window.
void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("7"));
    // The print button doubles as the mark of a finished page. Without this test a second opening
    // of the same window would add all the controls again.
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn8")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u("Izveštaj: ") + u(kTitle), p);
    heading->setObjectName(QStringLiteral("Label7Izvestaj"));
    auto* title = new QLineEdit(u(kTitle), p);
    title->setObjectName(QStringLiteral("Edit7Naslov"));
    auto* entries = new ui::DBGrid(p);
    entries->setObjectName(QStringLiteral("DBGrid7"));
    entries->setReadOnly(true);
    if (db::Dataset* finDokum = TIzvestaji1F::Shared(QStringLiteral("FinDokum"))) {
        // The grid is the parent of its data source, so both go together when the page is
        // destroyed.
        entries->setDataSource(new db::DataSource(finDokum, entries));
        entries->setColumns({{QStringLiteral("Datum")},
                             {QStringLiteral("Broj knjizenja"), QStringLiteral("Broj knj.")},
                             {QStringLiteral("KomNaz"), QStringLiteral("Dokument"), 180},
                             {QStringLiteral("Broj")},
                             {QStringLiteral("PromDug"), QStringLiteral("Promet duguje")},
                             {QStringLiteral("PromPotr"), QStringLiteral("Promet potrazuje")}});
    }
    auto* numbered = new QCheckBox(u("ispis sa rednim brojem"), p);
    numbered->setObjectName(QStringLiteral("CheckBox14"));
    numbered->setChecked(true);
    // A hidden check box still counts when printing: opened without the choices, the page prints
    // with ordinal numbers, because this box starts checked, and prints one entry, because the
    // next one starts unchecked.
    numbered->hide();
    auto* whole = new QCheckBox(u("cela godina"), p);
    whole->setObjectName(QStringLiteral("CheckBox20"));
    whole->hide();
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn8"));
    grid->addWidget(heading, 0, 0, 1, 3);
    grid->addWidget(new QLabel(u("Naslov:"), p), 1, 0);
    grid->addWidget(title, 1, 1, 1, 2);
    grid->addWidget(entries, 2, 0, 1, 3);
    grid->addWidget(numbered, 3, 0, 1, 2);
    grid->addWidget(whole, 4, 0, 1, 2);
    grid->addWidget(print, 4, 2, Qt::AlignRight);
    grid->setRowStretch(2, 1);
    // The window is the context of the connection, so the lambda is not called once the window it
    // refers to is gone.
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { PrintPostingOrder(w); });
}

} // namespace

TIzvestaji1F* OpenPostingOrder(TGlavnaF& main, bool showChoices)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCaption), QStringLiteral("7"), 1006);
    if (!w)
        return nullptr;
    // the page lists the journal's entries, also when no journal window is open
    if (TFinDM* fin = FinDM())
        fin->OpenJournal(w);
    buildPage(*w);
    // The boxes are only ever shown here, never hidden again, so a window that already shows them
    // keeps them when it is reached without showChoices.
    if (showChoices)
        for (const char* name : {"CheckBox14", "CheckBox20"})
            if (auto* c = w->findChild<QCheckBox*>(QString::fromLatin1(name)))
                c->show();
    return w;
}

void PrintPostingOrder(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p || !p->Godina->isConnected())
        return;
    auto* numbered = w.findChild<QCheckBox*>(QStringLiteral("CheckBox14"));
    auto* whole = w.findChild<QCheckBox*>(QStringLiteral("CheckBox20"));
    auto* title = w.findChild<QLineEdit*>(QStringLiteral("Edit7Naslov"));
    PostingOrderOptions o;
    o.numbered = numbered && numbered->isChecked();
    // An empty report pointer means nothing to print. It stays empty when no entry is found on
    // either path, and the test after the block relies on that.
    LedgerReport lr;
    {
        // The inner block limits the busy cursor to reading and building, so it is gone before the
        // message or the preview appears.
        ui::BusyCursor busy;
        const FirmBlock firm = ProgramFirmBlock();
        if (whole && whole->isChecked()) {
            // Read from the year's tables in posting-number order: the journal's
            // own list keeps its filter and order meanwhile.
            o.title = u("Svi nalozi glavne knjige");
            // Without a record number every entry is read, where the other branch passes the
            // number of one record.
            const QList<PostingEntry> entries = PostingEntries(*p->Godina, std::nullopt, ProgramPostingNames());
            if (!entries.isEmpty())
                lr = NalKnjCelaGodinaReport(entries, firm, o);
        } else {
            // The title typed on the page applies to a single entry; the report of the whole year
            // has its own fixed title.
            o.title = title ? title->text() : u(kTitle);
            db::Dataset* finDokum = TIzvestaji1F::Shared(QStringLiteral("FinDokum"));
            // A journal that is absent, closed or empty gives a null record, which skips the
            // reading and ends in the message below.
            const QVariant record = finDokum && finDokum->active() && !finDokum->isEmpty()
                                        ? finDokum->fieldByName(QStringLiteral("Record")).value()
                                        : QVariant();
            if (!record.isNull()) {
                const QList<PostingEntry> entries =
                    PostingEntries(*p->Godina, record.toLongLong(), ProgramPostingNames());
                if (!entries.isEmpty())
                    lr = NalKnjiReport(entries.first(), firm, o);
            }
        }
    }
    if (!lr.report) {
        ui::interaction().information(u("Nema naloga za ispis."));
        return;
    }
    // The lambda refers to the local report and title, so it has to run before this function
    // returns.
    w.ShowPreview([&] { report::preview(*lr.report, o.title); });
}

void InstallPostingOrderCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Saldakupacadobavljaca1"), [&main] { OpenPostingOrder(main, true); });
}

} // namespace ledger
