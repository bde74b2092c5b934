/*
 * Builds the backup window in code and lets BackupFile1 do the packing and unpacking, with the
 * choice of files, the questions and the progress display handled around it. The window title is
 * the mode switch: applyCaption turns the pack or the restore controls on from it. The archive
 * button and a restore over the live data both go through pack(), which leaves the new name in
 * m_archive, while m_restored counts the files of the current restore. A live restore keeps a
 * fixed order: question, safety archive, second question, disconnect, restore, end of program.
 */
#include "codelists/windows/BackUpF.h"
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>
#include "platform/core/Locale.h"
#include "platform/core/Paths.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/PrenosAnim.h"
#include "platform/ui/core/Progress.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace {

const QString kPack = QStringLiteral("Pakovanje podataka");
// Compared with the window title in applyCaption, so whoever opens the window for a restore must
// set exactly this text.
const QString kUnpack = QStringLiteral("Raspakivanje podataka");

} // namespace

// FormCreate has to come last: it fills the list and selects a row, and the date and time labels
// follow only because the row signal is connected by then.
TBackUpF::TBackUpF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BackUpF"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Folder u kome se nalaze arhive:"), this);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    auto* buttons = new ui::Panel(this);
    auto* bl = new QHBoxLayout(buttons);
    BitBtn1 = new ui::PushButton(QStringLiteral("Arhiviranje podataka"), buttons);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn3 = new ui::PushButton(QStringLiteral("Raspakivanje podataka"), buttons);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setEnabled(false);
    BitBtn4 = new ui::PushButton(QString::fromUtf8("Brisanje označene arhive"), buttons);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    bl->addWidget(BitBtn1);
    bl->addWidget(BitBtn3);
    bl->addWidget(BitBtn4);
    layout->addWidget(buttons);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    layout->addWidget(FileListBox1, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("Podaci o selektovanom fajlu"), this);
    auto* g1 = new QGridLayout(GroupBox1);
    g1->addWidget(new QLabel(QStringLiteral("Datum pravljenja:"), GroupBox1), 0, 0);
    Label5 = new QLabel(GroupBox1);
    Label5->setObjectName(QStringLiteral("Label5"));
    g1->addWidget(Label5, 0, 1);
    g1->addWidget(new QLabel(QStringLiteral("Vreme pravljenja:"), GroupBox1), 1, 0);
    Label6 = new QLabel(GroupBox1);
    Label6->setObjectName(QStringLiteral("Label6"));
    g1->addWidget(Label6, 1, 1);
    g1->setColumnStretch(1, 1);
    layout->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("Raspakivanje u direktorijum"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto* g2 = new QGridLayout(GroupBox2);
    RadioButton1 = new QRadioButton(QStringLiteral("Umesto postojecih baza"), GroupBox2);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("U poseban folder:"), GroupBox2);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    // The separate folder is preselected, so writing over the live data takes a deliberate change.
    RadioButton2->setChecked(true);
    Edit1 = new QLineEdit(GroupBox2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    g2->addWidget(RadioButton1, 0, 0, 1, 2);
    g2->addWidget(RadioButton2, 1, 0);
    g2->addWidget(Edit1, 1, 1);
    GroupBox2->hide();
    layout->addWidget(GroupBox2);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    Label7 = new QLabel(this);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    Label7->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(Label7);

    auto* bottom = new ui::Panel(this);
    auto* bb = new QHBoxLayout(bottom);
    BitBtn2 = new ui::PushButton(QStringLiteral("Povratak"), bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    bb->addStretch();
    bb->addWidget(BitBtn2);
    layout->addWidget(bottom);
    ui::setCancelButton(this, BitBtn2);
    resize(520, 460);

    BackupFile1.BackupTitle = QStringLiteral("Rulendo 3 - BackUpFile");
    BackupFile1.SetBackupMode(codelists::BackupMode::bmAll);
    BackupFile1.Compression = codelists::CompressionLevel::clFastest;
    BackupFile1.Restoring = codelists::RestoreMode::rmAll;
    BackupFile1.MaxSize = 0;
    BackupFile1.SetArchiveFlag = true;
    BackupFile1.RestoreFullPath = true;
    BackupFile1.SaveFileID = false;
    // Both restore paths set m_restored to 0 before they start, so the count covers a single run.
    BackupFile1.OnFileRestored = [this](QString&, QFile&) { ++m_restored; };
    // Progress is shown twice: in this window's bar, with the range 0 to 100, and in the progress
    // window at double scale, so 50 percent sets 50 here and 100 there. m_progress is a QPointer
    // and turns null when that window is deleted, hence the test.
    BackupFile1.OnProgress = [this](const QString&, int percent, bool&) {
        ProgressBar1->setValue(percent);
        if (m_progress)
            m_progress->ProgressBar1->setValue(percent * 2);
    };

    disconnectDatabases = [] {
        if (TPodaciF* p = PodaciF())
            for (db::Database* d : {p->Root, p->Stalni, p->Godina, p->Firma})
                d->disconnect();
    };
    endProgram = [] {
        if (TGlavnaF* m = TGlavnaF::instance())
            m->EndProgram();
    };

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn3, &QPushButton::clicked, this, &TBackUpF::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TBackUpF::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    connect(FileListBox1, &QListWidget::currentRowChanged, this, &TBackUpF::FileListBox1Change);
    // The mode follows each later change of the title; until the first one the controls stay as
    // built above, ready for packing.
    connect(this, &QWidget::windowTitleChanged, this, &TBackUpF::applyCaption);
    if (TPodaciF* p = PodaciF())
        connect(p->Opcije, &db::Dataset::dataChanged, this, &TBackUpF::showFolder);
    FormCreate();
}

TBackUpF::~TBackUpF()
{
    if (m_progress)
        m_progress->hide();
}

// The folder is created before it is listed. The restore folder is only a proposal that the user
// can edit.
void TBackUpF::FormCreate()
{
    QDir().mkpath(BackupFolder());
    RefreshList();
    Edit1->setText(core::joinPath(core::programFolder(), QStringLiteral("Restore")));
}

void TBackUpF::applyCaption()
{
    const bool unpack = windowTitle() == kUnpack;
    BitBtn3->setEnabled(unpack);
    BitBtn1->setEnabled(!unpack);
    GroupBox2->setVisible(unpack);
}

// Read anew on each call, so a changed option counts at once. An option of blanks is trimmed to
// empty and falls back to BackUp under the program folder, as does a missing data module.
QString TBackUpF::BackupFolder() const
{
    QString folder;
    if (TPodaciF* p = PodaciF())
        folder = p->Option(QStringLiteral("Put do BackUp-a")).toString().trimmed();
    if (folder.isEmpty())
        folder = core::joinPath(core::programFolder(), QStringLiteral("BackUp"));
    return core::resolvePath(folder);
}

// Without a data module, or with an empty data root, only the database file of the program folder
// is packed.
QStringList TBackUpF::PackMasks() const
{
    const QString root = PodaciF() ? PodaciF()->DataRoot() : QString();
    QStringList masks;
    if (!root.isEmpty())
        masks << core::joinPath(root, QStringLiteral("*.* /s"));
    masks << core::joinPath(core::programFolder(), db::Database::fileName());
    return masks;
}

// For 5 March 2024 the first try is rl3bu050324_1.rlk. With _1 and _3 present the answer is _2, so
// the gap left by a deleted archive is filled and the number does not tell the order of creation.
QString TBackUpF::ArchiveName(const QString& folder, const QDate& day)
{
    for (int n = 1;; ++n) {
        const QString name = core::joinPath(folder, QStringLiteral("rl3bu%1_%2.rlk").arg(day.toString(QStringLiteral("ddMMyy"))).arg(n));
        if (!QFileInfo::exists(core::resolvePath(name)))
            return name;
    }
}

void TBackUpF::showFolder() { Label2->setText(BackupFolder()); }

// The date is written ddMMyy, so names sort by day first: rl3bu010224_1 comes before
// rl3bu310124_1. The row selected at the end is therefore not necessarily the newest archive. An
// empty folder leaves no selection.
void TBackUpF::RefreshList()
{
    showFolder();
    const QStringList files = QDir(BackupFolder()).entryList({QStringLiteral("*.rlk")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    FileListBox1->clear();
    FileListBox1->addItems(files);
    if (!files.isEmpty())
        FileListBox1->setCurrentRow(0);
}

QString TBackUpF::SelectedArchive() const
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    return item ? QDir(BackupFolder()).filePath(item->text()) : QString();
}

void TBackUpF::FileListBox1Change()
{
    const QString file = SelectedArchive();
    if (file.isEmpty())
        return;   // the fields keep their previous text
    const QDateTime t = QFileInfo(file).lastModified();
    Label5->setText(core::formatDate(t.date()));
    Label6->setText(core::formatTime(t.time()));
}

TPrenosAnim* TBackUpF::progressWindow(const QString& text)
{
    m_progress = ui::PrenosAnim();
    m_progress->ProgressBar1->setRange(0, TPrenosAnim::kDefaultMaximum);
    m_progress->setWindowTitle(text);
    m_progress->show();
    m_progress->raise();
    m_progress->activateWindow();
    m_progress->ProgressBar1->setValue(0);
    return m_progress;
}

// Also empties this window's own bar and resets the cursor. A caller that wants to leave a full
// bar must set it after this call, as BitBtn1Click does.
void TBackUpF::hideProgress()
{
    if (m_progress)
        m_progress->hide();
    ProgressBar1->setValue(0);
    ui::resetCursor();
}

// The folder is created again because the option may have changed since construction. m_archive is
// set before the run, so it holds a name even after a failure and counts only when the result is
// true. An exception ends in message 2081 and false; a plain false from Backup shows no message
// here.
bool TBackUpF::pack()
{
    const QString folder = BackupFolder();
    QDir().mkpath(folder);
    RefreshList();
    bool ok = false;
    m_archive = ArchiveName(folder, QDate::currentDate());
    try {
        ok = BackupFile1.Backup(PackMasks(), m_archive);
    } catch (const std::exception&) {
        shell::ShowNumberedMessage(2081, QStringLiteral("Greska"), 1);
    }
    return ok;
}

bool TBackUpF::BitBtn1Click()
{
    // BitBtn3Click uses the same guard name, so that packing and restoring do not start inside one
    // another.
    ui::ReentryGuard guard(QStringLiteral("TBackUpF.Backup"));
    if (!guard)
        return false;
    progressWindow(QStringLiteral("Pakovanje podataka u toku ..."));
    ui::setBusyCursor();
    Label7->clear();
    const bool ok = pack();
    RefreshList();
    hideProgress();
    BackupFile1.Stop();
    if (ok) {
        // The end is plain to see: a full bar, and where the archive is and how big.
        const QFileInfo made(core::resolvePath(m_archive));
        ProgressBar1->setValue(ProgressBar1->maximum());
        Label7->setText(QStringLiteral("Arhiva je napravljena: ") + QDir::toNativeSeparators(made.absoluteFilePath()) +
                        QStringLiteral(" (") + ui::sizeText(made.size()) + QLatin1Char(')'));
        ui::announceSaved(made.absoluteFilePath());
    }
    return ok;
}

void TBackUpF::BitBtn4Click()
{
    const QString file = SelectedArchive();
    if (!file.isEmpty())
        QFile::remove(file);
    RefreshList();
}

void TBackUpF::BitBtn3Click()
{
    ui::ReentryGuard guard(QStringLiteral("TBackUpF.Backup"));
    if (!guard)
        return;
    // Taken before anything else, because pack() rereads the list during a live restore and the
    // selection then goes to the first row.
    const QString archive = SelectedArchive();
    progressWindow(QStringLiteral("Raspakivanje podataka u toku ..."));
    ui::setBusyCursor();
    // Hides the progress window and resets the cursor on every way out: early return, normal end
    // or exception. A live restore may have called hideProgress already; a second call changes
    // nothing more.
    struct Done {
        TBackUpF* w;
        ~Done() { w->hideProgress(); }
    } done{this};
    if (archive.isEmpty())
        return;
    try {
        if (RadioButton2->isChecked()) {
            const QString folder = core::resolvePath(Edit1->text().trimmed());
            if (Edit1->text().trimmed().isEmpty() || !QDir().mkpath(folder)) {
                shell::ShowNumberedMessage(2007, QStringLiteral("Greska"), 1);
                return;
            }
            // The roots are meant for the live restore alone, so none may carry over into a
            // restore to a separate folder.
            BackupFile1.AllowedRoots.clear();
            m_restored = 0;
            if (BackupFile1.Restore(archive, folder)) {
                ProgressBar1->setValue(ProgressBar1->maximum());
                Label7->setText(QStringLiteral("Raspakovano: ") + restoredText(archive, folder));
            }
        } else {
            restoreOverLiveData(archive);
        }
    } catch (const codelists::BackupException& e) {
        // Errors of a live restore arrive here too, since restoreOverLiveData passes them on after
        // its own clean-up.
        ui::interaction().message(ui::MessageKind::Error, QString(), QString::fromStdString(e.what()));
    }
}

// Both questions need a Yes, and the safety archive is made between them, so a refusal at the
// second one still leaves that archive behind. Up to then a return changes nothing in the live
// data. Once the databases are disconnected, each path ends in endProgram if it is set, whether
// the restore succeeded or not.
void TBackUpF::restoreOverLiveData(const QString& archive)
{
    if (shell::ShowNumberedMessage(1007, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    // Nothing is overwritten unless the safety archive was completed.
    if (!pack()) {
        RefreshList();
        if (BackupFile1.LastError() != codelists::beNone)
            shell::ShowNumberedMessage(2081, QStringLiteral("Greska"), 1);
        return;
    }
    RefreshList();
    if (shell::ShowNumberedMessage(1008, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    // Read before the databases are disconnected. Together with the program folder it names the
    // places that PackMasks packs from.
    const QString root = PodaciF() ? PodaciF()->DataRoot() : QString();
    BackupFile1.AllowedRoots = {root, core::programFolder()};
    if (disconnectDatabases)
        disconnectDatabases();
    m_restored = 0;
    bool restored = false;
    try {
        restored = BackupFile1.Restore(archive, QString());
    } catch (...) {
        // The databases are already disconnected, so the program must end after a failure too. The
        // exception goes on to BitBtn3Click, which shows its text.
        BackupFile1.AllowedRoots.clear();
        if (endProgram)
            endProgram();
        throw;
    }
    BackupFile1.AllowedRoots.clear();
    // The user learns what came back before the program ends, as it must now.
    hideProgress();
    if (restored)
        ui::interaction().information(QStringLiteral("Podaci su vraceni: ") + restoredText(archive, root) +
                                          QStringLiteral(".\nProgram ce sada biti zatvoren; pokrenite ga ponovo."),
                                      QStringLiteral("Raspakivanje podataka"));
    if (endProgram)
        endProgram();
}

// Date and time are those of the archive file on disk, not of its name. The count is put in first;
// the other four go in with one call, so a percent sign in a file or folder name is not taken for
// a placeholder. An empty target is shown as a dot.
QString TBackUpF::restoredText(const QString& archive, const QString& where) const
{
    const QFileInfo a(archive);
    const QDateTime made = a.lastModified();
    return QStringLiteral("%1 fajlova iz arhive %2 (napravljene %3 u %4) u %5")
        .arg(m_restored)
        .arg(a.fileName(), core::formatDate(made.date()), core::formatTime(made.time()),
             QDir::toNativeSeparators(where.isEmpty() ? QStringLiteral(".") : where));
}
