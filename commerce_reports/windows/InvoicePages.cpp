/*
 * Builds and prints the three invoice pages of the report window. Menu and F10 commands open a
 * page, its controls are created on the first opening, and signals from the grid's data source
 * then keep the title edit in step with the current invoice. The outgoing and advance pages share
 * one builder driven by a PageDef, while the incoming page goes through BuildPage. Printing an
 * outgoing or advance invoice refreshes the headers first, with the title rule held off through a
 * property on the edit, then lays out the document and shows it in the preview.
 */
#include "commerce_reports/windows/InvoicePages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "commerce/Invoices.h"
#include "commerce/IncomingInvoices.h"
#include "commerce_reports/IncomingInvoicePrint.h"
#include "commerce_reports/InvoicePrints.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/report/Show.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// One help number serves all three pages.
constexpr int kHelp = 1141;

// What differs between the outgoing and the advance page. The names become Qt object names, by
// which the print functions find the title edit again, so both sides must read them from here. The
// heading is UTF-8 text for display.
struct PageDef {
    const char* page;
    const char* heading;
    const char* grid;
    const char* title;
    const char* button;
    // Chooses the header table, the amount column, the title rule and the print function.
    bool advance;
};
const PageDef kInvoicePage{"2", "Izveštaj: Racun", "DBGrid2", "Edit2", "BitBtn2", false};
const PageDef kAdvancePage{"26", "Izveštaj: Avansni racun", "DBGrid26", "Edit26", "BitBtn26", true};

// Returns a reference, so RacuniDM() must be available by the time a page is built or its title
// followed.
db::Table& headers(bool advance)
{
    commerce::TRacuniDM* dm = commerce::RacuniDM();
    return advance ? *dm->ProfD : *dm->RacD;
}

// The title of the current header, unless the page holds the rule off while it prints.
void followTitle(QLineEdit& title, bool advance)
{
    // An edit that never had the property yields an invalid QVariant, which reads as false, so the
    // rule is on from the start.
    if (title.property("held").toBool())
        return;
    db::Table& h = headers(advance);
    // With no current header the title keeps its last text.
    if (!h.active() || h.isEmpty())
        return;
    const qint64 broj = h.fieldByName(QStringLiteral("Broj")).asInteger();
    if (advance) {
        title.setText(AdvanceInvoiceTitle(broj));
        return;
    }
    TPodaciF* p = PodaciF();
    // Counts the RacAvans rows tied to this header's Record: no rows gives false, two rows give
    // true, and InvoiceTitle words the title accordingly. Without PodaciF() the invoice counts as
    // having no advance deducted. The query runs at each title update, so at each move in the
    // grid.
    const bool deducted = p && p->Godina->scalar(QStringLiteral("select count(*) from RacAvans where RecGla = :r"),
                                                 {{QStringLiteral("r"), h.fieldByName(QStringLiteral("Record")).value()}})
                                       .toLongLong() > 0;
    title.setText(InvoiceTitle(broj, deducted));
}

void build(TIzvestaji1F& w, const PageDef& def)
{
    QWidget* p = w.Page(QString::fromLatin1(def.page));
    // The print button marks a page already built. Later openings stop here, which leaves the
    // layout and any typed title untouched.
    if (!p || p->findChild<QPushButton*>(QString::fromLatin1(def.button)))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(u(def.heading), p);
    heading->setObjectName(QStringLiteral("Label") + QString::fromLatin1(def.page));
    grid->addWidget(heading, 0, 0, 1, 2);
    db::Table& h = headers(def.advance);
    auto* g = new ui::DBGrid(p);
    g->setObjectName(QString::fromLatin1(def.grid));
    g->setReadOnly(true);
    auto* source = new db::DataSource(&h, g);
    g->setDataSource(source);
    g->setColumns({{QStringLiteral("Broj"), QStringLiteral("Broj"), 60},
                   {QStringLiteral("Datum"), QStringLiteral("Datum"), 80},
                   {QStringLiteral("Naziv partnera"), QStringLiteral("Kupac"), 260},
                   {def.advance ? QStringLiteral("Ukupna naknada") : QStringLiteral("Za uplatu"),
                    def.advance ? QStringLiteral("Ukupna naknada") : QStringLiteral("Za uplatu"), 100}});
    grid->addWidget(g, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);
    grid->addWidget(new QLabel(u("Naslov:"), p), 2, 0);
    auto* title = new QLineEdit(p);
    title->setObjectName(QString::fromLatin1(def.title));
    grid->addWidget(title, 2, 1);
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QString::fromLatin1(def.button));
    print->setDefault(true);
    grid->addWidget(print, 3, 1, Qt::AlignRight);
    const bool advance = def.advance;
    // Runs inside ui::guarded because it is called from signals and may query the database. It
    // captures the edit and the flag by value, since it outlives this function.
    const auto follow = [title, advance] { ui::guarded([title, advance] { followTitle(*title, advance); }); };
    // A null field stands for a change of the whole record, which calls for a new title. A change
    // that names a single field is ignored, so it does not overwrite a typed title.
    QObject::connect(source, &db::DataSource::dataChanged, title, [follow](db::Field* f) {
        if (!f)
            follow();
    });
    QObject::connect(source, &db::DataSource::rowsReset, title, follow);
    QObject::connect(print, &QPushButton::clicked, &w, [&w, advance] {
        ui::guarded([&w, advance] { advance ? PrintAdvanceInvoice(w) : PrintInvoice(w); });
    });
    // The signals report later changes only, so the first title has to be set directly.
    followTitle(*title, advance);
}

// Holds the title rule off for its lifetime.
class HeldTitle {
public:
    // The flag sits on the edit itself, where followTitle finds it whichever signal called it. The
    // edit must not be null and must outlive this object; both print functions check it first.
    explicit HeldTitle(QLineEdit* t) : m_title(t) { m_title->setProperty("held", true); }
    // Clears the flag on every way out of the scope, early returns included. It does not restore
    // an earlier value, so two holders on the same edit must not overlap.
    ~HeldTitle() { m_title->setProperty("held", false); }
    HeldTitle(const HeldTitle&) = delete;
    HeldTitle& operator=(const HeldTitle&) = delete;
private:
    QLineEdit* m_title;
};

TIzvestaji1F* open(TGlavnaF& main, const QString& caption, const PageDef& def)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, caption, QString::fromLatin1(def.page), kHelp);
    if (w)
        build(*w, def);
    return w;
}

} // namespace

TIzvestaji1F* OpenInvoicePrint(TGlavnaF& main, const QString& caption) { return open(main, caption, kInvoicePage); }

TIzvestaji1F* OpenAdvanceInvoicePrint(TGlavnaF& main, const QString& caption)
{
    return open(main, caption, kAdvancePage);
}

void PrintInvoice(TIzvestaji1F& w)
{
    // The window is searched for the title edit, so nothing is printed if the page was never
    // built. An empty or closed header table also ends the print quietly.
    commerce::TRacuniDM* dm = commerce::RacuniDM();
    auto* title = w.findChild<QLineEdit*>(QString::fromLatin1(kInvoicePage.title));
    if (!dm || !title || !dm->RacD->active() || dm->RacD->isEmpty())
        return;
    // Declared outside the block so that the finished layout survives it. The busy cursor covers
    // the refresh and the layout and is gone before the preview opens.
    std::unique_ptr<GoodsLayout> l;
    {
        ui::BusyCursor busy;
        {
            // The headers as stored now, without the refresh rewriting the title being printed.
            HeldTitle held(title);
            dm->RacD->refresh();
        }
        // Tested again because the refresh can find that the invoices are no longer there.
        if (dm->RacD->isEmpty())
            return;
        // Takes the title as it stood before the refresh, including what the user typed, because
        // the hold kept the refresh from rewriting it.
        l = Rac(*dm, PrintHeading::fromProgram(), title->text());
    }
    w.ShowPreview([&l] { report::preview(l->report); });
}

void PrintAdvanceInvoice(TIzvestaji1F& w)
{
    commerce::TRacuniDM* dm = commerce::RacuniDM();
    auto* title = w.findChild<QLineEdit*>(QString::fromLatin1(kAdvancePage.title));
    if (!dm || !title || !dm->ProfD->active() || dm->ProfD->isEmpty())
        return;
    // The rule stays off until the preview closes.
    HeldTitle held(title);
    // The preview lambda refers to this layout, so it must stay alive until ShowPreview returns.
    std::unique_ptr<GoodsLayout> l;
    {
        ui::BusyCursor busy;
        dm->ProfD->refresh();
        if (dm->ProfD->isEmpty())
            return;
        l = Profakt(*dm, PrintHeading::fromProgram(), title->text());
    }
    w.ShowPreview([&l] { report::preview(l->report); });
}

TIzvestaji1F* OpenIncomingInvoicePrint(TGlavnaF& main)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, QStringLiteral("Ulazni racuni"), QStringLiteral("41"), kHelp);
    commerce::TUlazRacDM* dm = commerce::UlazRacDM();
    // Returns the window in each case, so callers cannot tell a fresh page from one already built.
    // A second opening changes neither the grid nor the title.
    if (!w || !dm || w->findChild<QPushButton*>(QStringLiteral("BitBtn41")))
        return w;
    PageParts parts = BuildPage(*w, QStringLiteral("41"), u("Izveštaj: Ulazni racuni"), QStringLiteral("Edit41"),
                                QStringLiteral("BitBtn41"), PrintIncomingInvoice);
    if (!parts.page)
        return w;
    db::Dataset* invoices = dm->KnjiUlazRac;
    ui::DBGrid* g = DatasetGrid(parts.page, QStringLiteral("DBGrid41"), invoices,
                                {{QStringLiteral("Broj"), QStringLiteral("Broj"), 60},
                                 {QStringLiteral("Broj_ulaznog_racuna"), u("Broj računa"), 120},
                                 {QStringLiteral("Datum_racuna"), QStringLiteral("Datum"), 80},
                                 {QStringLiteral("KomNaz_dobavljac"), u("Dobavljač"), 260}});
    parts.grid->addWidget(g, 2, 0, 1, 4);
    parts.grid->setRowStretch(2, 1);
    // The title follows the current invoice: "Ulazni racun broj: " and its number as it is.
    QLineEdit* title = parts.title;
    const auto follow = [title, invoices] {
        if (invoices->active() && !invoices->isEmpty())
            title->setText(IncomingInvoiceTitle(invoices->fieldByName(QStringLiteral("Broj")).asString()));
    };
    QObject::connect(g->dataSource(), &db::DataSource::dataChanged, title, [follow](db::Field* f) {
        if (!f)
            follow();
    });
    QObject::connect(g->dataSource(), &db::DataSource::rowsReset, title, follow);
    // Gives the title its first text, since the connections above react only to later changes.
    follow();
    return w;
}

void PrintIncomingInvoice(TIzvestaji1F& w)
{
    auto* title = w.findChild<QLineEdit*>(QStringLiteral("Edit41"));
    // A missing edit prints with an empty title. The choice of the invoice is left to
    // PreviewIncomingInvoice, which receives nothing but the title.
    w.ShowPreview([title] { PreviewIncomingInvoice(title ? title->text() : QString()); });
}

void InstallInvoiceCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Ulazniracuni1"), [&main] { OpenIncomingInvoicePrint(main); });
    // Despite its name, this command opens the outgoing invoice page.
    main.SetCommand(QStringLiteral("Lagerlista2"), [&main] { OpenInvoicePrint(main, QStringLiteral("Racun")); });
    main.SetCommand(QStringLiteral("Predracun1"),
                    [&main] { OpenAdvanceInvoicePrint(main, QStringLiteral("Avansni racuni")); });
    // F10 of the invoice windows: the headers read again, the current one kept.
    const auto fromWindow = [&main](bool advance) {
        db::Table& h = headers(advance);
        // The Record value is remembered before the refresh, which may move the cursor. It stays
        // invalid when there is no current row, and the search below is then skipped.
        const QVariant record = h.active() && !h.isEmpty() ? h.fieldByName(QStringLiteral("Record")).value() : QVariant();
        if (h.active())
            h.refresh();
        // Done before the page opens, so that a page built now takes its first title from the
        // right invoice.
        if (record.isValid())
            h.locate(QStringLiteral("Record"), record);
        if (advance)
            OpenAdvanceInvoicePrint(main, QStringLiteral("Avansni racun"));
        else
            OpenInvoicePrint(main, QStringLiteral("Racun"));
    };
    // Each command keeps its own copy of fromWindow, but the main window inside is held by
    // reference and has to outlive the commands.
    main.SetCommand(QStringLiteral("RacuniF.F10"), [fromWindow] { fromWindow(false); });
    main.SetCommand(QStringLiteral("ProfaktF.F10"), [fromWindow] { fromWindow(true); });
}

} // namespace commerce_reports
