/*
 * Lets the user browse firms and their business years, create and delete them together with their
 * folders, and switch the active pair. The handlers work on the current rows of the two datasets
 * that FirmaS and GodinaS take from the data module. A new firm goes from NovaFirmaClick (append)
 * through PrihvatiClick (post, folder, template) to NovaGodinaClick and makeYear, and each of
 * these steps needs the posted row of the one before. Creation writes the record first and takes
 * it back when the files fail, while deletion removes the folder first and the record last. An
 * unposted firm record blocks moving and closing through refuseWhileEditing.
 */
#include "shell/windows/FirIGodF.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Services.h"
#include "shell/Program.h"

namespace shell {

// Lengths are counted in encoded bytes, not characters, so a letter such as š can count for more
// than one. The whole path must leave room for a slash and a 64-byte file name: 4030 bytes pass
// because 4030 + 1 + 64 = 4095, while 4031 are refused.
bool PathTooLong(const QString& folder)
{
    for (const QString& part : QDir::cleanPath(folder).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (QFile::encodeName(part).size() > 255)
            return true;
    // Room for the longest name of a file the program keeps in a folder.
    return QFile::encodeName(folder).size() + 1 + 64 > 4095;
}

} // namespace shell

namespace {

// The captions hold letters outside ASCII, so the literals are read as UTF-8. The constructor's
// edit lambda passes field names through it as well.
QString u(const char* t) { return QString::fromUtf8(t); }
const QString kUpozorenje = QStringLiteral("Upozorenje");
const QString kGreska = QStringLiteral("Greska");

// Deletes a folder as the program deletes firm and year folders; true when it
// is gone (or was never there).
bool removeFolder(const QString& folder)
{
    // An empty path must never reach the delete operation. Reporting true here lets a firm or year
    // that has no folder still lose its record.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return true;
    // The flags follow the parameter order of ShellFileOperation: no rename on collision, no
    // confirmation, silent, no simple progress, not files only. The outcome is judged by looking
    // at the disk afterwards, so a partly deleted folder counts as a failure.
    shell::ShellFileOperation(QStringLiteral("Delete"), false, true, true, false, false, folder, QString());
    return !QFileInfo(folder).exists();
}

// A chart choice: the text shown and the folder the chart comes from.
struct Chart {
    QString text;
    // Empty for the empty chart; otherwise the folder whose database copyTable reads.
    QString source;
};

// Index 0 is always the empty chart, and makeYear relies on that: only an index above 0 copies
// tables. The previous year, if it has a folder, comes next, and the templates follow.
QList<Chart> chartChoices(const QString& root, const QString& firmFolder, int year)
{
    QList<Chart> charts{{u("Prazan kontni plan"), QString()}};
    // For the year 2024 the folder of 2023 with the suffix NK is looked for first and the plain
    // 2023 folder only when that is missing, so at most one of the two is offered.
    const QString nk = core::joinPath(firmFolder, core::yearFolderName(year - 1, QStringLiteral("NK")));
    const QString plain = core::joinPath(firmFolder, core::yearFolderName(year - 1));
    if (QFileInfo(nk).isDir())
        charts.append({u("Kontni plan iz prethodne godine"), nk});
    else if (QFileInfo(plain).isDir())
        charts.append({u("Kontni plan iz prethodne godine"), plain});
    for (const shell::ChartTemplate& t : shell::ChartTemplates(root))
        charts.append({t.caption, t.folder});
    return charts;
}

// Copies a table from the database of one folder into that of another;
// false when the source has no such table.
bool copyTable(const QString& from, const QString& to, const QString& table)
{
    // Checking for the file first means that a folder without a database is refused before any
    // connection is opened.
    const QString file = core::resolvePath(core::joinPath(from, db::Database::fileName()));
    if (!QFileInfo(file).isFile())
        return false;
    try {
        db::Database source(QStringLiteral("Izvor"), db::DatabaseKind::Godina);
        // The source is only read, so applying the schema on connect is switched off for it; the
        // target keeps the default setting.
        source.setApplySchemaOnConnect(false);
        source.setFolder(from);
        if (!source.connect() || !source.tableExists(table))
            return false;
        // The source connection is closed before the target reads the same folder through
        // copyTableFrom.
        source.disconnect();
        db::Database target(QStringLiteral("Cilj"), db::DatabaseKind::Godina);
        target.setFolder(to);
        if (!target.connect())
            return false;
        target.copyTableFrom(from, table);
        return true;
    } catch (const db::Error&) {
        // A database error becomes a plain false; makeYear answers it by undoing the whole year.
        return false;
    }
}

// Empties the tables of a year's database that the subsystems declare a new
// year starts without (the journal).
bool emptyJournal(const QString& folder, const QStringList& tables)
{
    try {
        db::Database year(QStringLiteral("Godina"), db::DatabaseKind::Godina);
        year.setFolder(folder);
        if (!year.connect())
            return false;
        // A declared table that this year does not have is skipped and is no failure. The name is
        // quoted with inner quotes doubled, so a\"b would become \"a\"\"b\"; the copy of t is
        // needed because replace changes the string in place.
        for (const QString& t : tables)
            if (year.tableExists(t))
                year.exec(QStringLiteral("delete from \"") + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                          QLatin1Char('"'));
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

} // namespace

// Builds all controls in code and binds them to the two data sources. Without a data module the
// sources get a null dataset, which is why the handlers test for one. The buttons must exist
// before the connect calls near the end.
TFirIGodF::TFirIGodF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FirIGodF"));
    setWindowTitle(u("Velmora Rulendo 3 - Promena firme i poslovne godine"));
    // Only the title is asked for, without a close button, so the window is left through its
    // buttons or the Esc key, and both end in reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    shell::SetHelpContext(this, 14);
    TPodaciF* p = PodaciF();
    FirmaS = new ui::DataSource(p ? p->AktFirma : nullptr, this);
    FirmaS->setObjectName(QStringLiteral("FirmaS"));
    GodinaS = new ui::DataSource(p ? p->AktGodina : nullptr, this);
    GodinaS->setObjectName(QStringLiteral("GodinaS"));

    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    outer->addLayout(top, 1);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    DBGrid1 = new ui::DBGrid(PageControl1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(FirmaS);
    DBGrid1->setColumns({{u("KomNaz"), u("Naziv i sedište firme"), 380}});
    PageControl1->addTab(DBGrid1, u("Tabelarni prikaz"));
    auto* record = new QWidget(PageControl1);
    auto* form = new QFormLayout(record);
    // Makes an edit bound to one firm field. A null label leaves it out of the form, so that
    // withPicker can place it in a row of its own.
    const auto edit = [&](const char* field, const char* label, bool ro = false) {
        auto* e = new ui::DBEdit(record);
        // The object name is the field name without blanks: \"Ptt broj sedista\" gives
        // e_Pttbrojsedista. The combo box and check box below are named by hand in the same style.
        e->setObjectName(QStringLiteral("e_") + QString::fromLatin1(field).remove(QLatin1Char(' ')));
        e->bind(FirmaS, u(field));
        if (ro) {
            e->setReadOnly(true);
            ui::setReadOnlyBackground(e, true);
        }
        if (label)
            form->addRow(u(label), e);
        return e;
    };
    // Puts an editable code, its read-only name and a \"...\" button in one row. The button is
    // returned through the reference into the member, which the connect calls below use.
    const auto withPicker = [&](const char* field, const char* nameField, const char* label, ui::SpeedButton*& b,
                                const char* bname) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit(field, nullptr));
        row->addWidget(edit(nameField, nullptr, true), 1);
        b = new ui::SpeedButton(QStringLiteral("..."), record);
        b->setObjectName(QString::fromLatin1(bname));
        row->addWidget(b);
        form->addRow(u(label), row);
    };
    DBEdit1 = edit("Naziv firme", "Naziv firme:");
    edit("Adresa sedista", "Adresa sedišta:");
    withPicker("Sifra opstine", "Naziv opstine", "Opština:", SpeedButton1, "SpeedButton1");
    edit("Mesto sedista", "Mesto sedišta:");
    edit("Ptt broj sedista", "Ptt broj:");
    edit("Telefoni", "Telefoni:");
    edit("Maticni broj", "Maticni broj:");
    edit("Sifra delatnosti", "Šifra delatnosti:");
    edit("Email", "E-mail:");
    edit("Web strana", "Web strana:");
    auto* vrsta = new ui::DBComboBox(record);
    vrsta->setObjectName(QStringLiteral("e_Vrstafirme"));
    vrsta->setItems({u("Budzetska organizacija"), u("Druga pravna lica")});
    vrsta->bind(FirmaS, QStringLiteral("Vrsta firme"));
    form->addRow(u("Vrsta firme:"), vrsta);
    edit("PIB", "PIB:");
    edit("RegBroj", "Registarski broj:");
    edit("Ziro racun", "Racun za budžetska sredstva:");
    edit("Racun_za_sopst_sred", "Racun za sopstvena sredstva:");
    edit("Racun_za_poseb_namene", "Racun za posebne namene:");
    withPicker("Sifra_org_klas", "Naziv_org_klas", "Organizaciona klasifikacija:", SpeedButton2, "SpeedButton2");
    withPicker("Sifra_funkc_klas", "Naziv_funkc_klas", "Funkcionalna klasifikacija:", SpeedButton3, "SpeedButton3");
    auto* pdv = new ui::DBCheckBox(u("PDV obveznik"), record);
    pdv->setObjectName(QStringLiteral("e_PDV_obveznik"));
    pdv->bind(FirmaS, QStringLiteral("PDV_obveznik"));
    form->addRow(pdv);
    PageControl1->addTab(record, u("Pojedinacni prikaz"));
    top->addWidget(PageControl1, 3);
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(GodinaS);
    DBGrid2->setColumns({{u("strGod_Display"), u("Godine"), 90}});
    top->addWidget(DBGrid2, 1);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    DBNavigator1 = ui::DBNavigator::moves(this, FirmaS, {u("Prvi"), u("Prethodni"), u("Sledeci"), u("Poslednji")});
    // The navigator may move only when no firm record is being edited; otherwise the refusal turns
    // the two edit buttons red.
    DBNavigator1->beforeAction = [this](ui::DBNavigator::Button) { return !refuseWhileEditing(); };
    buttons->addWidget(DBNavigator1);
    const auto button = [&](ui::PushButton*& b, const char* name, const char* caption) {
        b = new ui::PushButton(u(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
    };
    button(BitBtn1, "BitBtn1", "Nova firma");
    button(BitBtn2, "BitBtn2", "Nova godina");
    button(BitBtn3, "BitBtn3", "Promena firme / poslovne godine");
    button(BitBtn4, "BitBtn4", "Obriši firmu");
    button(BitBtn5, "BitBtn5", "Obriši godinu");
    button(BitBtn7, "BitBtn7", "Prihvati");
    button(BitBtn8, "BitBtn8", "Odustani");
    ui::setGivesUpEditing(BitBtn8);
    button(BitBtn6, "BitBtn6", "Povratak");
    // Keeps the dialog from choosing this button as the one that Enter presses, so a switch of
    // firm needs a deliberate click.
    BitBtn3->setAutoDefault(false);

    connect(BitBtn1, &QPushButton::clicked, this, &TFirIGodF::NovaFirmaClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFirIGodF::NovaGodinaClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFirIGodF::PromenaClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFirIGodF::ObrisiFirmuClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TFirIGodF::ObrisiGodinuClick);
    connect(BitBtn6, &QPushButton::clicked, this, &TFirIGodF::PovratakClick);
    connect(BitBtn7, &QPushButton::clicked, this, &TFirIGodF::PrihvatiClick);
    connect(BitBtn8, &QPushButton::clicked, this, &TFirIGodF::OdustaniClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TFirIGodF::PickMunicipality);
    connect(SpeedButton2, &QToolButton::clicked, this, &TFirIGodF::PickOrgClass);
    connect(SpeedButton3, &QToolButton::clicked, this, &TFirIGodF::PickFunctionalClass);
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (FirmaS->dataset() && !FirmaS->dataset()->isEmpty())
            PromenaClick();
    });
    // Takes the red off the captions as soon as the edit ends, whichever way it was posted or
    // cancelled.
    connect(FirmaS, &db::DataSource::stateChanged, this, [this] { stateChange(); });
    resize(760, 520);
    // PromenaClick reads this flag: a failed activation is rolled back only if the flag has become
    // true by then.
    shell::CurrentProgram().startupFinished = false;
}

// Each showing starts on the table page, even if the record page was open when the window was last
// closed.
void TFirIGodF::showEvent(QShowEvent* e)
{
    PageControl1->setCurrentIndex(0);
    ui::centreOnScreen(this);
    QDialog::showEvent(e);
}

// Only clears the red; setting it is left to refuseWhileEditing, so the captions stay normal until
// the user tries something that the open edit forbids.
void TFirIGodF::stateChange()
{
    db::Dataset* f = FirmaS->dataset();
    if (!f || !f->isEditing()) {
        ui::setCaptionRed(BitBtn7, false);
        ui::setCaptionRed(BitBtn8, false);
    }
}

// True means the caller must stop. No message appears: the red captions of \"Prihvati\" and
// \"Odustani\" point to the two ways out of the edit.
bool TFirIGodF::refuseWhileEditing()
{
    db::Dataset* f = FirmaS->dataset();
    if (!f || !f->isEditing())
        return false;
    ui::setCaptionRed(BitBtn7, true);
    ui::setCaptionRed(BitBtn8, true);
    return true;
}

// The common way out for Esc, \"Povratak\" and a finished switch. It stays open while a firm is
// being edited and otherwise closes with the accepted result.
void TFirIGodF::reject()
{
    if (refuseWhileEditing())
        return;
    QDialog::accept();
}

void TFirIGodF::PovratakClick() { reject(); }

// Cancelling a new firm leaves nothing on disk, because its folder is made only after the post in
// PrihvatiClick.
void TFirIGodF::OdustaniClick()
{
    if (db::Dataset* f = FirmaS->dataset(); f && f->isEditing())
        f->cancel();
}

void TFirIGodF::NovaFirmaClick()
{
    ui::BusyCursor busy;
    db::Dataset* f = FirmaS->dataset();
    // A second append during an insert is refused. With no dataset at all, refuseWhileEditing does
    // nothing and the click has no effect.
    if (!f || f->state() == db::DataSetState::Insert) {
        refuseWhileEditing();
        return;
    }
    PageControl1->setCurrentIndex(1);
    DBEdit1->setFocus();
    f->append();
}

void TFirIGodF::PrihvatiClick()
{
    ui::BusyCursor busy;
    TPodaciF* p = PodaciF();
    db::Dataset* f = FirmaS->dataset();
    if (!p || !f || !f->isEditing())
        return;
    // Has to be read before the post, which ends the insert state. A changed existing firm is
    // finished after the post; only a new one goes on to get its folder.
    const bool inserted = f->state() == db::DataSetState::Insert;
    if (!shell::SafePost(*f) || !inserted)
        return;
    const int broj = int(f->fieldByName(QStringLiteral("Broj")).asInteger());
    const QString root = p->DataRoot();
    const QString target = p->FirmFolder(broj);
    // Takes back a firm whose record is already posted: message, folder, any open edit, then the
    // record. An empty target is harmless because removeFolder ignores it.
    const auto undo = [&](const QString& detail) {
        shell::ShowNumberedMessage(2005, kGreska, 1, detail);
        removeFolder(target);
        if (f->isEditing())
            f->cancel();
        f->deleteRecord();
    };
    if (target.isEmpty() || shell::PathTooLong(target)) {
        undo(u("Putanja je preduga ili nije u folderu podataka: ") + target);
        return;
    }
    // When the folder cannot be made there is nothing of it to remove, so only the record is
    // deleted.
    if (!QDir().mkpath(target)) {
        shell::ShowNumberedMessage(2005, kGreska, 1);
        f->deleteRecord();
        return;
    }
    const QString templ = core::joinPath(root, QStringLiteral("PraznaFirma"));
    if (!QFileInfo(templ).isDir() || !shell::CopyFilesByMask(templ, target, QStringLiteral("*.*"))) {
        undo(QString());
        return;
    }
    // A new firm has no year yet, so one is offered at once. If the user gives up there, the firm
    // stays without a year.
    NovaGodinaClick();
}

// Asks for the year, posts its record, makes the folder from the template and then fills in the
// chart. It relies on NovaGodinaClick having ruled out missing datasets, an empty firm list and a
// firm still being inserted.
bool TFirIGodF::makeYear()
{
    TPodaciF* p = PodaciF();
    db::Dataset* f = FirmaS->dataset();
    db::Dataset* g = GodinaS->dataset();
    const qint64 rec = f->fieldByName(QStringLiteral("Record")).asInteger();
    const qint64 next = TPodaciF::NextKey(*static_cast<db::Table*>(g), QStringLiteral("Godina"),
                                          QStringLiteral("where \"Rec Fir\" = :rec"), {{QStringLiteral("rec"), rec}});
    const auto& askNewYear = p->Program().askNewYear;
    if (!askNewYear)
        return false;
    // A next key of 1 is taken to mean that the firm has no years, and the current calendar year
    // is proposed instead; any other key is itself the proposal. Giving up here needs no undo, as
    // nothing has been written.
    const std::optional<shell::NewYear> answer = askNewYear(next == 1 ? QDate::currentDate().year() : int(next));
    if (!answer)
        return false;
    ui::BusyCursor busy;
    g->append();
    g->fieldByName(QStringLiteral("Godina")).setAsInteger(answer->year);
    g->fieldByName(QStringLiteral("strSufix")).setValue(answer->suffix);
    if (!shell::SafePost(*g))
        return false;
    const int broj = int(f->fieldByName(QStringLiteral("Broj")).asInteger());
    const QString root = p->DataRoot();
    const QString firm = p->FirmFolder(broj);
    const QString target = p->YearFolder(broj, answer->year, answer->suffix);
    // Returns false so that a failing step can end the method with a single return undo(...). It
    // may be used only once the target folder belongs to this attempt, because it deletes that
    // folder.
    const auto undo = [&](const QString& detail) {
        shell::ShowNumberedMessage(2006, kGreska, 1, detail);
        removeFolder(target);
        g->deleteRecord();
        return false;
    };
    if (target.isEmpty() || shell::PathTooLong(target))
        return undo(u("Putanja je preduga ili nije u folderu podataka: ") + target);
    // This path does not use undo, which would delete a folder that was there before, together
    // with its contents.
    if (QFileInfo(target).exists() || !QDir().mkpath(target)) {
        // A folder left from before is not this year's to take over.
        shell::ShowNumberedMessage(2006, kGreska, 1, target);
        g->deleteRecord();
        return false;
    }
    const QString templ = core::joinPath(root, QStringLiteral("PraznaGodina"));
    // A failed template copy is carried in made and leads to the undo after the chart has been
    // chosen.
    const bool copied = QFileInfo(templ).isDir() && shell::CopyFilesByMask(templ, target, QStringLiteral("*.*"));
    const QList<Chart> charts = chartChoices(root, firm, answer->year);
    QStringList texts;
    // Stays 0, the empty chart, when the list has no entry from the previous year.
    int preselect = 0;
    for (int i = 0; i < charts.size(); ++i) {
        texts.append(charts.at(i).text);
        if (charts.at(i).text == u("Kontni plan iz prethodne godine"))
            preselect = i;
    }
    const std::optional<int> chosen =
        ui::interaction().choose({u("Izbor kontnog plana"), u("Kontni plan:"), texts, preselect, 0, 0});
    bool made = copied;
    // Cancelling the choice and choosing index 0 have the same effect: the year is made with what
    // the template contains.
    if (chosen && *chosen > 0 && *chosen < charts.size()) {
        if (answer->suffix.compare(QLatin1String("NK"), Qt::CaseInsensitive) == 0) {
            // A new-chart year starts as a copy of the year without suffix,
            // with empty journal tables.
            const QString base = p->YearFolder(broj, answer->year, QString());
            // The order matters: the base year's files are copied first, then the journal is
            // emptied, and the chart tables go in last, because a later file copy could overwrite
            // them. For 2024 with NK the base is the 2024 folder without suffix. After a failure
            // the && skips the remaining steps.
            made = made && QFileInfo(base).isDir() && shell::CopyFilesByMask(base, target, QStringLiteral("*.*"));
            made = made && emptyJournal(target, p->NewYearEmptiedTables());
        }
        for (const QString& table : p->ChartTables())
            made = made && copyTable(charts.at(*chosen).source, target, table);
    }
    if (!made)
        return undo(QString());
    return true;
}

void TFirIGodF::NovaGodinaClick()
{
    db::Dataset* f = FirmaS->dataset();
    db::Dataset* g = GodinaS->dataset();
    if (!f || !g || f->isEmpty() || f->state() == db::DataSetState::Insert)
        return;
    // An open edit of the firm is remembered and posted afterwards, whether or not the year was
    // made.
    const bool editing = f->isEditing();
    makeYear();
    if (editing && f->isEditing())
        shell::SafePost(*f);
}

void TFirIGodF::ObrisiGodinuClick()
{
    ui::BusyCursor busy;
    TPodaciF* p = PodaciF();
    db::Dataset* f = FirmaS->dataset();
    db::Dataset* g = GodinaS->dataset();
    if (!p || !g || g->isEmpty())
        return;
    const int broj = int(f->fieldByName(QStringLiteral("Broj")).asInteger());
    const int year = int(g->fieldByName(QStringLiteral("Godina")).asInteger());
    const QString suffix = g->fieldByName(QStringLiteral("strSufix")).asString();
    // The year is refused only if number, suffix and firm all match the active ones. The same year
    // of another firm, or the same number with another suffix, can be deleted.
    if (year == p->Option(QStringLiteral("Tren akt god")).toInt() &&
        suffix.compare(p->Option(QStringLiteral("StrTrenAktGodSuf")).toString(), Qt::CaseInsensitive) == 0 &&
        broj == p->Option(QStringLiteral("Tren akt fir br")).toInt()) {
        shell::ShowNumberedMessage(2003, kGreska, 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, kUpozorenje, 2) != ui::Yes)
        return;
    const QString folder = p->YearFolder(broj, year, suffix);
    // The folder goes first: if it cannot be removed, the record stays and the user can try again.
    if (!removeFolder(folder)) {
        ui::interaction().error(u("Folder godine nije obrisan, pa ni godina nije obrisana:\n") + folder);
        return;
    }
    g->deleteRecord();
}

void TFirIGodF::ObrisiFirmuClick()
{
    ui::BusyCursor busy;
    TPodaciF* p = PodaciF();
    db::Dataset* f = FirmaS->dataset();
    if (!p || !f || f->isEmpty())
        return;
    const int broj = int(f->fieldByName(QStringLiteral("Broj")).asInteger());
    // Any year of the active firm protects the whole firm, since the year folders lie inside the
    // firm's folder and would go with it.
    if (broj == p->Option(QStringLiteral("Tren akt fir br")).toInt()) {
        shell::ShowNumberedMessage(2004, kGreska, 1);
        return;
    }
    if (shell::ShowNumberedMessage(1006, kUpozorenje, 2) != ui::Yes)
        return;
    const QString folder = p->FirmFolder(broj);
    if (!removeFolder(folder)) {
        ui::interaction().error(u("Folder firme nije obrisan, pa ni firma nije obrisana:\n") + folder);
        return;
    }
    f->deleteRecord();
}

void TFirIGodF::PromenaClick()
{
    ui::BusyCursor busy;
    TPodaciF* p = PodaciF();
    db::Dataset* f = FirmaS->dataset();
    db::Dataset* g = GodinaS->dataset();
    if (!p || !f || f->isEmpty())
        return;
    // The previous choice must be read before the options are overwritten below, as the rollback
    // needs it.
    const int prevFirm = p->Option(QStringLiteral("Tren akt fir br")).toInt();
    const int prevYear = p->Option(QStringLiteral("Tren akt god")).toInt();
    const QString prevSuffix = p->Option(QStringLiteral("StrTrenAktGodSuf")).toString();
    const int firm = int(f->fieldByName(QStringLiteral("Broj")).asInteger());
    // A firm without years is activated with year 0 and an empty suffix.
    const int year = g && !g->isEmpty() ? int(g->fieldByName(QStringLiteral("Godina")).asInteger()) : 0;
    const QString suffix = g && !g->isEmpty() ? g->fieldByName(QStringLiteral("strSufix")).asString() : QString();
    p->SetOption(QStringLiteral("Tren akt fir br"), firm);
    p->SetOption(QStringLiteral("Tren akt god"), year);
    p->SetOption(QStringLiteral("StrTrenAktGodSuf"), suffix);
    const bool ok = p->ActivateFirmYear(firm, year, suffix);
    if (!ok && p->Program().startupFinished) {
        // The firm and year that were active stay active.
        p->SetOption(QStringLiteral("Tren akt fir br"), prevFirm);
        p->SetOption(QStringLiteral("Tren akt god"), prevYear);
        p->SetOption(QStringLiteral("StrTrenAktGodSuf"), prevSuffix);
        const bool restored = p->ActivateFirmYear(prevFirm, prevYear, prevSuffix);
        // Yes keeps the window open, with the old firm and year set again, for another choice. Any
        // other answer ends the program.
        if (shell::ShowNumberedMessage(1004, kUpozorenje, 2, p->LastActivationError()) != ui::Yes) {
            shell::ShowNumberedMessage(2002, kGreska, 1);
            // Without this post, reject() below would refuse to close because of the open edit.
            if (f->isEditing())
                shell::SafePost(*f);
            if (TGlavnaF* m = TGlavnaF::instance())
                m->EndProgram();
            reject();
            return;
        }
        (void)restored;
        return;
    }
    // Refreshes the top line and tells the synchronisation hook about the new firm and year.
    if (TGlavnaF* m = TGlavnaF::instance())
        m->FormActivate();
    reject();
}

// Writes a code chosen from a list into a field of the current firm. The edit state is opened only
// after a choice, so giving up changes nothing, and the new code still has to be posted with
// \"Prihvati\".
void TFirIGodF::pick(const QString& caption, const QString& page, const QString& dataset, const QString& mode,
                     const QString& field)
{
    db::Dataset* f = FirmaS->dataset();
    const auto& pickCode = shell::CurrentProgram().pickCode;
    if (!f || !f->active() || !pickCode)
        return;
    const std::optional<QString> code = pickCode(caption, page, dataset, mode);
    if (!code)
        return;
    if (!f->isEditing())
        f->edit();
    f->fieldByName(field).setValue(*code);
}

void TFirIGodF::PickMunicipality()
{
    pick(u("Popis opstina"), QStringLiteral("17"), QStringLiteral("Opstina"), QStringLiteral("op u zap"),
         QStringLiteral("Sifra opstine"));
}

// The firm's classification codes come from the lists a subsystem declares
// for them (Subsystem::firmCodePicks).
void TFirIGodF::pickDeclared(const QString& field)
{
    // With no data module or no declaration for the field, the button does nothing. The field
    // written is the one named in the declaration.
    TPodaciF* p = PodaciF();
    if (const shell::FirmCodePick* d = p ? p->FirmCodePick(field) : nullptr)
        pick(d->caption, d->page, d->dataset, d->mode, d->field);
}

void TFirIGodF::PickOrgClass() { pickDeclared(QStringLiteral("Sifra_org_klas")); }

void TFirIGodF::PickFunctionalClass() { pickDeclared(QStringLiteral("Sifra_funkc_klas")); }
