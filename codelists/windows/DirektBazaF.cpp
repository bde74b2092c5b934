/*
 * Lets a user open any table of a database in a chosen folder and edit it in a grid. A folder
 * comes from the drive box, the tree or the program's data root; SetFolder stores it, and
 * rebuildList reads its table names over a short-lived connection and shows them as titles.
 * BitBtn1Click turns the title back into a table name, applies the checks for protected tables and
 * opens Table1 on the window's own database. m_folder and m_tables describe the same folder and
 * must change together. Closing the window stores a pending edit, disconnects and then refreshes
 * the main window.
 */
#include "codelists/windows/DirektBazaF.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Schema.h"
#include "platform/ui/ChildWindows.h"
#include "platform/ui/Grid.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/Passwords.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"
#include "shell/Settings.h"

namespace {

// Pairs a table with its readable title. The file part must be in lower case and end in ".db",
// because TitleOf builds exactly that form before comparing.
struct Title {
    const char* file;
    const char* title;
};
// Searched in both directions, so titles must be unique: with two equal ones, TableOf would return
// the first table for both.
const Title kTitles[] = {
    {"opcije.db", "Programske opcije"},
    {"korisnici.db", "Spisak korinika programa"},
    {"konta.db", "Kontni plan"},
    {"godine.db", "Spisak otvorenih godina"},
    {"firme.db", "Spisak otvorenih firmi"},
    {"sifrarnici.db", "Opsti sifrarnici"},
    {"imenikfirme.db", "Popis partnera - pravnih lica"},
    {"zaposleni.db", "Popis zaposlenih u firmi"},
    {"prisustvo.db", "Evidencija prisustva stalno zaposlenih"},
    {"staz.db", "Evidencija radnog staza stal. zaposlenih"},
    {"klasglava.db", "Klasifikacija - zaglavlja"},
    {"matrob.db", "Popis artikala i materijala"},
    {"radjed.db", "Popis radnih jedinica"},
    {"ufkstavke.db", "Ulazno fakturisanje - stavke"},
    {"matrobstanje.db", "Stanje artikala i materijala"},
    {"matrobstavke.db", "Robno-materijalno - stavke"},
    {"ufktroskovi.db", "Ulazno fakturisanje - troskovi"},
    {"matrobglava.db", "Robno-materijalno - zaglavlja"},
    {"nivglava.db", "Nivelacije - zaglavlja"},
    {"nivstavke.db", "Nivelacije - stavke"},
    {"ufkglava.db", "Ulazno fakturisanje - zaglavlja"},
    {"racglava.db", "Racuni - zaglavlja"},
    {"racporezi.db", "Racuni - popis poreza na racunu"},
    {"racstavke.db", "Racuni - stavke"},
    {"profglava.db", "Profakture - zaglavlja"},
    {"profporezi.db", "Profakture - popis poreza na profakturi"},
    {"profstavke.db", "Profakture - stavke"},
    {"radnalglava.db", "Radni nalozi - zaglavlja"},
    {"radnalartikli.db", "Radni nalozi - ulaz i izlaz materijala i proizvoda"},
    {"receptglava.db", "Recepti - zaglavlja"},
    {"receptstavke.db", "Recepti - stavke"},
    {"mpzbirglava.db", "Maloprodaja - zbirni racun - zaglavlja"},
    {"mpzbirstavke.db", "Maloprodaja - zbirni racun - stavke"},
    {"trans.db", "Transakcije"},
    {"zatvaranja.db", "Zatvaranja transakcija"},
    {"finglava.db", "Finansijsko knjigovodstvo - zaglavlja"},
    {"finstavke.db", "Finansijsko knjigovodstvo - stavke"},
    {"porglava.db", "Obracun poreza - zaglavlja"},
    {"porstavke.db", "Obracun poreza - stavke"},
};

// The protected tables: the users, rights and options of a program folder's
// database (one that holds the users table), wherever a copy of it lies.
bool isProtected(const QStringList& tables, const QString& table)
{
    // The test looks at the whole folder first. Without a Korisnici table, in any letter case, no
    // table there counts as protected, even one that shares its name with a declared Root table.
    const bool programDatabase = tables.contains(QStringLiteral("Korisnici"), Qt::CaseInsensitive);
    return programDatabase && db::declaredTable(db::DatabaseKind::Root, table) != nullptr;
}

} // namespace

// Finds the title for a table: "MatRob" becomes "matrob.db" and gives "Popis artikala i
// materijala". A table missing from the list is shown under its own name.
QString TDirektBazaF::TitleOf(const QString& table)
{
    const QString file = table.toLower() + QStringLiteral(".db");
    for (const Title& t : kTitles)
        if (file == QLatin1String(t.file))
            return QString::fromUtf8(t.title);
    return table;
}

// Reverses TitleOf for the text of a list item. A listed title gives the name in lower case,
// whatever the spelling in the database; other text is taken to be the table name itself.
QString TDirektBazaF::TableOf(const QString& title)
{
    for (const Title& t : kTitles)
        if (title == QString::fromUtf8(t.title)) {
            QString file = QString::fromLatin1(t.file);
            // Cuts off the three characters of ".db": "matrob.db" has 9 characters, and the first
            // 6 leave "matrob".
            return file.left(file.size() - 3);
        }
    return title;
}

TDirektBazaF::TDirektBazaF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DirektBazaF"));
    // The window has a session and database of its own, so it can switch folders and disconnect
    // without moving the program's own datasets.
    DirektBazaSession = new db::Session(QStringLiteral("DirektBaza"), this);
    DirektBaza = new db::Database(QStringLiteral("DirektBaza"), db::DatabaseKind::Firma, DirektBazaSession, this);
    DirektBaza->setApplySchemaOnConnect(false);   // the folder's tables as they are
    DirektBaza->setTrustedSchema(false);          // and its views and triggers run no harmful function
    // The table has no name yet; BitBtn1Click sets it once the database of the chosen folder is
    // open.
    Table1 = new db::Table(DirektBaza, QString(), this);
    Table1->setObjectName(QStringLiteral("Table1"));
    DataSource1 = new db::DataSource(Table1, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));

    auto* layout = new QVBoxLayout(this);
    auto* warning = new QLabel(QStringLiteral(
        "UPOZORENJE: direktan pristup bazama moze dovesti do pada programa, netacnih, ostecenih ili izgubljenih "
        "podataka."), this);
    auto* warning2 = new QLabel(QStringLiteral(
        "Sve promene zavise od vaseg poznavanja tabela. Ovaj deo programa ne daje nikakva upozorenja!"), this);
    for (QLabel* l : {warning, warning2}) {
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        layout->addWidget(l);
    }

    auto* top = new QGridLayout;
    DriveComboBox1 = new QComboBox(this);
    DriveComboBox1->setObjectName(QStringLiteral("DriveComboBox1"));
    // Volumes that are not ready, such as an empty removable drive, are left out.
    for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
        if (s.isValid() && s.isReady())
            DriveComboBox1->addItem(s.rootPath());
    m_dirs = new QFileSystemModel(this);
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_dirs->setRootPath(QStringLiteral("/"));
    DirectoryListBox1 = new QTreeView(this);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->setModel(m_dirs);
    // Column 0 holds the folder name; the file model's other columns, such as size and date, are
    // hidden.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->header()->hide();
    auto* folderLabel = new QLabel(QStringLiteral("Folder:"), this);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto* listLabel = new QLabel(QStringLiteral("Raspoložive baze podataka:"), this);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Items are sorted by title, so a row number does not match a position in m_tables. The table
    // is therefore found from the item's text.
    ListBox1->setSortingEnabled(true);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    top->addWidget(DriveComboBox1, 0, 0);
    auto* fl = new QHBoxLayout;
    fl->addWidget(folderLabel);
    fl->addWidget(Label3, 1);
    top->addLayout(fl, 0, 1);
    top->addWidget(DirectoryListBox1, 1, 0, 2, 1);
    top->addWidget(listLabel, 1, 1);
    top->addWidget(ListBox1, 2, 1);
    top->addWidget(Label4, 3, 0, 1, 2);
    layout->addLayout(top);

    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(DataSource1);
    DBGrid1->setReadOnly(false);
    layout->addWidget(DBGrid1, 1);

    auto* panel = new ui::Panel(this);
    auto* pl = new QHBoxLayout(panel);
    BitBtn1 = new ui::PushButton(QStringLiteral("Otvori"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new ui::PushButton(QStringLiteral("Odustani"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    pl->addStretch();
    pl->addWidget(BitBtn1);
    pl->addWidget(BitBtn2);
    layout->addWidget(panel);
    ui::setDefaultButton(this, BitBtn1);
    ui::setCancelButton(this, BitBtn2);
    resize(760, 560);

    connect(BitBtn1, &QPushButton::clicked, this, &TDirektBazaF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    // This fires for selections made in code as well, so setCurrentRow in rebuildList also updates
    // the path in Label4.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &TDirektBazaF::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &TDirektBazaF::BitBtn1Click);
    connect(DirectoryListBox1, &QTreeView::clicked, this,
            [this](const QModelIndex& i) { SetFolder(m_dirs->filePath(i)); });
    connect(DriveComboBox1, &QComboBox::textActivated, this, &TDirektBazaF::SetFolder);
    // The folder tree is read in the background: the chosen folder is shown once its parents are there.
    connect(m_dirs, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
        // The slash is added so that only real parents match: "/data/fir" must not count as a
        // parent of "/data/firma". The root already ends in a slash, and a second one would match
        // nothing.
        if (m_folder == path || m_folder.startsWith(path == QLatin1String("/") ? path : path + QLatin1Char('/')))
            showFolderInTree();
    });

    ui::onActivation(this, [this] { FormActivate(); });

    shell::WriteLog(QStringLiteral("Ulaz u opciju: \"Direktan pristup bazama\"!!!"));
    DirektBaza->disconnect();
    // Starts in the data root, or in the program folder when there is no PodaciF or its root is
    // empty.
    QString start = PodaciF() ? PodaciF()->DataRoot() : QString();
    if (start.isEmpty())
        start = core::programFolder();
    SetFolder(start);
}

// Covers destruction without a close event. The body runs before Qt deletes the child objects, so
// the table and database can still be closed in order here.
TDirektBazaF::~TDirektBazaF()
{
    Table1->close();
    DirektBaza->disconnect();
}

// The one place that changes m_folder. It moves the tree and rebuilds the list, but leaves
// DirektBaza alone, so a table already in the grid stays open until another one is opened.
void TDirektBazaF::SetFolder(const QString& folder)
{
    m_folder = QDir::cleanPath(folder);
    showFolderInTree();
    rebuildList();
}

void TDirektBazaF::showFolderInTree()
{
    // The index is invalid if the model cannot find the folder; the tree then stays as it is. The
    // directoryLoaded handler calls this again as parent folders are read.
    const QModelIndex i = m_dirs->index(m_folder);
    if (!i.isValid())
        return;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        DirectoryListBox1->expand(p);
    // Selecting in code does not emit clicked, so this does not lead back into SetFolder.
    DirectoryListBox1->setCurrentIndex(i);
    DirectoryListBox1->scrollTo(i);
}

void TDirektBazaF::rebuildList()
{
    Label3->setText(m_folder);
    ListBox1->clear();
    // Cleared before the file test, so a folder without a database leaves no names of the previous
    // one for isProtected to judge by.
    m_tables.clear();
    const QString file = QDir(m_folder).filePath(db::Database::fileName());
    if (QFileInfo(file).isFile()) {
        // A connection of its own, only to read the names; a folder without a
        // database gets none made.
        db::Session s(QStringLiteral("DirektBazaList"));
        // Declared after the session it uses, so it is destroyed first when the block ends.
        db::Database probe(QStringLiteral("DirektBazaList"), db::DatabaseKind::Firma, &s);
        probe.setApplySchemaOnConnect(false);
        probe.setTrustedSchema(false);
        probe.setFolder(m_folder);
        if (probe.connect()) {
            m_tables = probe.tableNames();
            for (const QString& t : m_tables)
                ListBox1->addItem(TitleOf(t));
        }
    }
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(0);
}

// Reads the names again on activation, which brings in tables added or removed meanwhile and puts
// the selection back on the first row.
void TDirektBazaF::FormActivate()
{
    rebuildList();
}

void TDirektBazaF::ListBox1Click()
{
    // The current item is null while the list is being cleared or when it is empty.
    const QListWidgetItem* item = ListBox1->currentItem();
    if (item)
        Label4->setText(m_folder + QLatin1Char('/') + TableOf(item->text()));
}

void TDirektBazaF::BitBtn1Click()
{
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item)
        return;
    // The name is copied before any dialog opens. A rebuild of the list on activation would delete
    // the item, so the pointer is not used after this.
    const QString table = TableOf(item->text());
    if (isProtected(m_tables, table)) {
        // A protected table needs both the supervisor sign-in and the table password. Cancelling
        // the prompt ends without a message.
        if (!shell::CurrentUser().supervisor) {
            shell::ShowNumberedMessage(2050, QStringLiteral("Greska"), 1);
            return;
        }
        std::optional<QString> typed =
            ui::interaction().password(QStringLiteral("Šifra tabele"), QStringLiteral("Šifra:"));
        if (!typed)
            return;
        // An empty entry never matches, even if the stored password were empty. The comparison is
        // kept in a flag so that the typed text is wiped before either outcome is handled.
        const bool matches = !typed->isEmpty() && *typed == shell::ProtectedTablePassword();
        shell::WipeText(*typed);
        if (!matches) {
            shell::ShowNumberedMessage(2010, QStringLiteral("Greska"), 1);
            return;
        }
    }
    try {
        // The order matters: the old table is closed before its database disconnects, the folder
        // is set while disconnected, and the new table name is given only once the new database is
        // open.
        Table1->close();
        DirektBaza->disconnect();
        DirektBaza->setFolder(m_folder);
        DirektBaza->open();
        Table1->setTableName(table);
        Table1->open();
    } catch (const db::Error&) {
        // A failure at any of these steps leaves the grid without an open table and the window
        // ready for another choice.
        Table1->close();
        shell::ShowNumberedMessage(2010, QStringLiteral("Greska"), 1);
        return;
    }
    // Limits wide columns after each opening: one of 480 pixels is cut to 300, one of 120 keeps
    // its width.
    for (int c = 0; c < DBGrid1->model()->columnCount(); ++c)
        if (DBGrid1->columnWidth(c) > 300)
            DBGrid1->setColumnWidth(c, 300);
}

void TDirektBazaF::closeEvent(QCloseEvent* e)
{
    // A pending edit is stored; one the table refuses keeps the window open with
    // the typed values, so that the user can mend or cancel it.
    if (Table1->active() && (Table1->state() == db::DataSetState::Edit || Table1->state() == db::DataSetState::Insert)) {
        try {
            // An Abort ends without a message from here, while other database errors are shown.
            // Both ignore the event, so the code that closes the table is not reached.
            Table1->post();
        } catch (const db::Abort&) {
            e->ignore();
            return;
        } catch (const db::Error& err) {
            ui::interaction().error(db::userMessage(err));
            e->ignore();
            return;
        }
    }
    // Reached only with nothing left to store. The table and database are released before the main
    // window re-reads its data.
    Table1->close();
    DirektBaza->disconnect();
    QWidget::closeEvent(e);
    // The other windows show what was changed here.
    if (TGlavnaF* m = TGlavnaF::instance())
        m->ObnavljanjeRefreshbaza1Click();
}
