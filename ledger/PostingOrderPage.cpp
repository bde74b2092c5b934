/*
 * Builds page 7 of the report window and prints the posting order from it, either for the entry
 * selected in the grid or for the whole year. Opening the page creates its controls; the print
 * button later finds them by object name, reads the choices and turns the entries into a report
 * for the preview. Headings are read first and lines second, and the two are joined in memory by
 * the heading's Record. Grid and print use the same shared FinDokum dataset, so its current row
 * decides which entry is printed.
 */
#include "ledger/PostingOrderPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "ledger/Analytics.h"
#include "ledger/Izvestaji1F.h"
#include "ledger/RowValues.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/report/Preview.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Interaction.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace ledger {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kCaption = "Nalog za kjnizenje glavne knjige";
// Serves as the page heading, as the initial text of the title field and as the printed title when
// that field cannot be found.
const char* const kTitle = "Nalog za knjiženje glavne knjige";

// The page's controls, made once per window.
void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("7"));
    // The print button marks a finished page: a second opening of the same window finds it and
    // adds no second set of controls.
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
    // Without the shared dataset the grid stays empty and without columns, but the rest of the
    // page is still built.
    if (db::Dataset* finDokum = TIzvestaji1F::Shared(QStringLiteral("FinDokum"))) {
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
    // Hidden, not left out: printing reads the checked state and not the visibility. A page opened
    // without the choices therefore prints with numbering on and, as the other box starts
    // unchecked, only the selected entry.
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
    // The window is also the context object of the connection, so the lambda's reference to it is
    // not used after the window is destroyed.
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { PrintPostingOrder(w); });
}

} // namespace

// Each lookup keeps its results in a map held by a shared_ptr, because a std::function can be
// copied and the copies must go on filling the same map. Every call starts with empty maps, so a
// new print reads the names afresh.
PostingNames ProgramPostingNames()
{
    PostingNames n;
    auto kinds = std::make_shared<QHash<QString, QString>>();
    n.documentKind = [kinds](const QString& code) {
        auto it = kinds->constFind(code);
        if (it != kinds->constEnd())
            return *it;
        QString name;
        TPodaciF* p = PodaciF();
        if (p && p->Firma->isConnected())
            name = p->Firma
                       ->scalar(QStringLiteral("SELECT \"Naziv\" FROM Sifrarnici WHERE \"Sifrarnik\" = "
                                               "'Dokument glavna knjige' AND \"Sifra\" = :s"),
                                {{QStringLiteral("s"), code}})
                       .toString();
        // An empty name is kept too, so an unknown code costs one query and not one per entry. A
        // code asked for while the firm database is disconnected stays nameless for the life of
        // these lookups.
        kinds->insert(code, name);
        return name;
    };
    auto analytics = std::make_shared<QHash<QString, QString>>();
    n.analytic = [analytics](const QString& kind, const QString& code) {
        // The zero character separates the parts: without it kind "1" with code "23" and kind "12"
        // with code "3" would both give the key "123".
        const QString key = kind + QChar(0) + code;
        auto it = analytics->constFind(key);
        if (it != analytics->constEnd())
            return *it;
        const QString name = AnalyticName(kind, code, false);
        analytics->insert(key, name);
        return name;
    };
    return n;
}

QList<PostingEntry> PostingEntries(db::Database& godina, std::optional<qint64> record, const PostingNames& names)
{
    db::Params params;
    QString where;
    if (record) {
        where = QStringLiteral(" where d.\"Record\" = :r");
        params.insert(QStringLiteral("r"), *record);
    }
    // The chart of accounts is read once, so naming a line's account needs no query of its own.
    QHash<QString, QString> accounts;
    for (const db::Row& r : godina.select(QStringLiteral("select \"Konto\", \"Naziv\" from Konta")))
        accounts.insert(r.value(0).toString(), r.value(1).toString());
    QList<PostingEntry> entries;
    // Maps a heading's Record to its index in the list; an index stays valid when the list grows,
    // a pointer might not. Headings 12 and 10, in posting order, give 12 -> 0 and 10 -> 1, so the
    // lines of 10, though read first, go to the second entry.
    QHash<qint64, int> byRecord;
    for (const db::Row& r : godina.select(QStringLiteral("select d.\"Record\", d.\"Broj knjizenja\", d.\"Broj\", "
                                                         "d.\"Datum\", d.\"Sifra dokumenta\" from finglava d") +
                                              where +
                                              QStringLiteral(" order by d.\"Broj knjizenja\", d.\"Datum\", d.\"Record\""),
                                          params)) {
        PostingEntry e;
        e.record = r.value(0).toLongLong();
        e.brojKnjizenja = r.value(1).toLongLong();
        e.broj = r.value(2).toLongLong();
        e.datum = dateOf(r.value(3));
        e.sifraDokumenta = r.value(4).toString();
        if (names.documentKind && !e.sifraDokumenta.isEmpty())
            e.nazivDokumenta = names.documentKind(e.sifraDokumenta);
        // Must come before the append: the size is then the index the new entry is about to get, 0
        // for the first.
        byRecord.insert(e.record, int(entries.size()));
        entries << e;
    }
    if (entries.isEmpty())
        return entries;
    // The placeholder keeps the name used for the headings, so the same parameters fit both
    // statements; for the whole year both have no condition and the parameters are empty.
    const QString lineWhere = record ? QStringLiteral(" where s.\"RecGla\" = :r") : QString();
    for (const db::Row& r : godina.select(QStringLiteral("select s.\"RecGla\", s.\"Sifra konta\", s.\"SifProj\", "
                                                         "s.\"SifVrstaAnalitike\", s.\"Sifra_izvora_finan\", "
                                                         "s.\"Sifra_podizvora_finan\", s.\"Opis\", s.\"Dug\", "
                                                         "s.\"Potrazivanje\" from finstavke s") +
                                              lineWhere + QStringLiteral(" order by s.\"RecGla\", s.\"Record\""),
                                          params)) {
        auto it = byRecord.constFind(r.value(0).toLongLong());
        // A line whose heading was not among those read is left out.
        if (it == byRecord.constEnd())
            continue;
        PostingLine l;
        l.konto = r.value(1).toString();
        l.nazivKonta = accounts.value(l.konto);
        l.sifProj = r.value(2).toString();
        const QString kind = r.value(3).toString();
        l.izvor = r.value(4).toString();
        l.podizvor = r.value(5).toString();
        const QString analytic = names.analytic && !l.sifProj.isEmpty() ? names.analytic(kind, l.sifProj) : QString();
        l.opis1 = LineDescription(l.sifProj, analytic, r.value(6).toString());
        l.dug = money(r.value(7));
        l.potrazivanje = money(r.value(8));
        entries[*it].lines << l;
    }
    return entries;
}

TIzvestaji1F* OpenPostingOrder(TGlavnaF& main, bool showChoices)
{
    TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCaption), QStringLiteral("7"), 1006);
    if (!w)
        return nullptr;
    buildPage(*w);
    // The boxes are only ever shown here, never hidden: a call with false leaves them as they are.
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
    LedgerReport lr;
    {
        // The block ends the busy cursor before the message or the preview appears.
        ui::BusyCursor busy;
        const FirmBlock firm = ProgramFirmBlock();
        if (whole && whole->isChecked()) {
            // Read from the year's tables in posting-number order: the journal's
            // own list keeps its filter and order meanwhile.
            o.title = u("Svi nalozi glavne knjige");
            const QList<PostingEntry> entries = PostingEntries(*p->Godina, std::nullopt, ProgramPostingNames());
            if (!entries.isEmpty())
                lr = NalKnjCelaGodinaReport(entries, firm, o);
        } else {
            o.title = title ? title->text() : u(kTitle);
            db::Dataset* finDokum = TIzvestaji1F::Shared(QStringLiteral("FinDokum"));
            // A null record stands for a closed, empty or absent dataset; no entry is then read
            // and the report stays unset.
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
    // Covers every way to end up with nothing: no selected row, a selected entry no longer in the
    // table, or a year without entries.
    if (!lr.report) {
        ui::interaction().information(u("Nema naloga za ispis."));
        return;
    }
    w.ShowPreview([&] { report::preview(*lr.report, o.title); });
}

void InstallPostingOrderCommands(TGlavnaF& main)
{
    main.SetCommand(QStringLiteral("Saldakupacadobavljaca1"), [&main] { OpenPostingOrder(main, true); });
}

} // namespace ledger
