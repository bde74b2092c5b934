/*
 * Runs the main window: an area for child windows, a side panel of module buttons and a menu bar
 * whose content changes with the chosen module. Buttons, menus, shortcuts and commands are
 * registered by name, and a menu item finds its command through its object name, so the two can be
 * added in either order. User rights disable buttons and items by the same names, and
 * commandEnabled combines them with the other conditions. Clicks and shortcuts run guarded. Ending
 * the program goes through Exit and EndProgram, which sets m_ending so that closeEvent lets the
 * window close.
 */
#include "shell/windows/GlavnaF.h"
#include <algorithm>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include "platform/core/Paths.h"
#include "platform/ui/Application.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/Components.h"
#include "platform/ui/core/Interaction.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/YearLock.h"
#include "shell/Errors.h"
#include "shell/windows/Help.h"
#include "shell/windows/IdentifikacijaF.h"
#include "shell/windows/IzborComboF.h"
#include "shell/windows/IzlazF.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"
#include "shell/Program.h"
#include "shell/Services.h"

namespace {


const QColor kActiveButton(0xCA, 0x9C, 0x00);   // $00009CCA

// The shell's own main menu, side-panel buttons and module of the rights.
const QString kServiceMenu = QStringLiteral("ServisPrograma");

// Removes the mnemonic mark, so \"&Opcije\" becomes \"Opcije\" and captions can be compared and
// listed as the user reads them.
QString plainCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    return text;
}

// The side panel's picture: Slike/GlavnaF.jpg of the program folder when
// present, else a plain picture of our own.
QPixmap panelPicture()
{
    const QString file = core::resolvePath(core::joinPath(core::programFolder(), QStringLiteral("Slike"),
                                                          QStringLiteral("GlavnaF.jpg")));
    QPixmap p;
    // A missing file and one that cannot be loaded both lead to the drawn picture. The width of
    // 150 fits the side panel, which has 162 - 2 * 5 = 152 pixels between its margins.
    if (QFileInfo(file).isFile() && p.load(file))
        return p.scaledToWidth(150, Qt::SmoothTransformation);
    p = QPixmap(150, 96);
    QPainter g(&p);
    QLinearGradient grad(0, 0, 150, 96);
    grad.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    grad.setColorAt(1, QColor(0x5B, 0x9B, 0xD5));
    g.fillRect(p.rect(), grad);
    g.setPen(Qt::white);
    QFont f = g.font();
    f.setBold(true);
    f.setPointSize(15);
    g.setFont(f);
    g.drawText(p.rect().adjusted(0, 8, 0, -30), Qt::AlignCenter, QStringLiteral("Rulendo 3"));
    f.setPointSize(8);
    f.setBold(false);
    g.setFont(f);
    g.drawText(p.rect().adjusted(0, 50, 0, 0), Qt::AlignCenter, QStringLiteral("Velmora"));
    return p;
}

// OpenChildForm leaves the window with exactly this caption out of the year lock, so the text,
// double blank included, must match the caption it is opened with.
const QString kUnlockedM4 = QStringLiteral("Unos  ostalih podataka za M4 obrazac");

} // namespace

// ---------------------------------------------------------------- TMainMenu

TMainMenu::TMainMenu(const QString& name, TGlavnaF* main) : QObject(main)
{
    // mainMenu() finds the menu by this object name.
    setObjectName(name);
}

// The component name goes to the menu's action, since rights and lookups work on actions; the menu
// itself gets the name with \"Menu\" added, as in Servisprograma1 and Servisprograma1Menu.
// Watching starts here, so items added later are bound to their commands by themselves.
QMenu* TMainMenu::addMenu(const QString& componentName, const QString& caption)
{
    auto* main = static_cast<TGlavnaF*>(parent());
    auto* m = new QMenu(caption, main);
    m->setObjectName(componentName + QStringLiteral("Menu"));
    m->menuAction()->setObjectName(componentName);
    m->menuAction()->setParent(m);
    m_menus.append(m);
    main->watchMenu(m);
    return m;
}

// ---------------------------------------------------------------- construction

TGlavnaF::TGlavnaF(QWidget* parent)
    : QMainWindow(parent), m_program(&shell::CurrentProgram()), m_mdi(new QMdiArea(this))
{
    // instance() finds the window through this pointer, so it is set before anything else in the
    // constructor can ask for it.
    m_program->mainWindow = this;
    shell::InstallErrorReporting();
    setObjectName(QStringLiteral("GlavnaF"));
    setWindowTitle(QStringLiteral("Velmora Rulendo 3"));
    setMinimumSize(800, 578);
    shell::InstallHelpKey(this, [this] { ShowHelpTopic(); });   // F1 in dialogs and previews too
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    // The one selector the shell registers itself. It makes ReportCommand follow the active child
    // window through restoreSelectors.
    RegisterSelector(QStringLiteral("ReportCommand"), [this](const QVariant& v) { ReportCommand = v.toString(); });
    connect(m_mdi, &QMdiArea::subWindowActivated, this,
            [this](QMdiSubWindow* sub) { restoreSelectors(sub ? sub->widget() : nullptr); });

    // Top line across the window, MDI area and side panel below it.
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    TopLine = new QLabel(central);
    TopLine->setObjectName(QStringLiteral("Label1"));
    QFont bold = TopLine->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    TopLine->setFont(bold);
    TopLine->setMargin(4);
    TopLine->setFrameShape(QFrame::Panel);
    TopLine->setFrameShadow(QFrame::Raised);
    TopLine->setToolTip(QStringLiteral(
        "Trenutno aktvina firma i poslovna godina - dupli klik za manipulaciju sa firmama i godinama."));
    TopLine->setStatusTip(TopLine->toolTip());
    // A label has no signal for a double click, so eventFilter catches it.
    TopLine->installEventFilter(this);
    outer->addWidget(TopLine);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_mdi, 1);

    SidePanel = new ui::Panel(central);
    SidePanel->setObjectName(QStringLiteral("Panel1"));
    SidePanel->setFixedWidth(162);
    auto* side = new QVBoxLayout(SidePanel);
    side->setContentsMargins(5, 5, 5, 5);
    side->setSpacing(3);
    Slika = new QLabel(SidePanel);
    Slika->setObjectName(QStringLiteral("Image1"));
    Slika->setPixmap(panelPicture());
    Slika->setAlignment(Qt::AlignCenter);
    side->addWidget(Slika);
    SupervisorLabel = new QLabel(QStringLiteral("S  U  P  E  R  V  I  S  O  R"), SidePanel);
    SupervisorLabel->setObjectName(QStringLiteral("Label2"));
    SupervisorLabel->setAlignment(Qt::AlignCenter);
    // Bold, and small enough to fit the panel between its margins.
    QFont sup = SupervisorLabel->font();
    sup.setBold(true);
    // With no frame this leaves 162 - 10 - 0 - 14 = 138 pixels for the text. The loop shrinks the
    // font by half a point at a time until the text fits or the size is down to 6 points.
    const int room = SidePanel->width() - 2 * 5 - 2 * SupervisorLabel->frameWidth() - 14;
    while (sup.pointSizeF() > 6 && QFontMetrics(sup).horizontalAdvance(SupervisorLabel->text()) > room)
        sup.setPointSizeF(sup.pointSizeF() - 0.5);
    SupervisorLabel->setFont(sup);
    SupervisorLabel->setStyleSheet(QStringLiteral("color: #C00000;"));
    SupervisorLabel->hide();
    side->addWidget(SupervisorLabel);

    TipsLabel = new QLabel(SidePanel);
    TipsLabel->setObjectName(QStringLiteral("Label3"));
    TipsLabel->setWordWrap(true);
    TipsLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = TipsLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    TipsLabel->setFont(small);
    // The height of the text is ignored in the layout, so a long tip cannot push the panel or the
    // window taller.
    TipsLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    TipsLabel->setFrameShape(QFrame::StyledPanel);
    TipsLabel->setMargin(3);
    TipsLabel->installEventFilter(this);
    TipsLabel->hide();
    side->addWidget(TipsLabel, 1);
    side->addStretch(0);
    BitBtn1 = addButton({QStringLiteral("BitBtn1"), QStringLiteral("Servis programa"), 130}, [this] { BitBtn1Click(); });
    BitBtn5 = addButton({QStringLiteral("BitBtn5"), QStringLiteral("Izlaz iz programa"), 140}, [this] { BitBtn5Click(); });
    body->addWidget(SidePanel);
    outer->addLayout(body, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // Where saved files went, for the user: in the status line until the next one.
    ui::setStatusHandler([this](const QString& text) { statusBar()->showMessage(text); });

    // Main menus; none is installed until a module button is pressed.
    AddMainMenu({kServiceMenu, kServiceMenu, 0});
    // Must follow the AddMainMenu call above, because it looks that menu up and uses it without a
    // test.
    buildServiceMenu();
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    menuBar()->hide();

    // Only prepared here; FormActivate starts it when the option for short tips is on.
    m_tipsTimer = new QTimer(this);
    m_tipsTimer->setObjectName(QStringLiteral("Saveti"));
    m_tipsTimer->setInterval(10000);
    connect(m_tipsTimer, &QTimer::timeout, this, &TGlavnaF::SavetiTimer);

    // Keyboard preview: the shortcuts work whatever control has the focus.
    m_keys = new ui::KeyPreview(this);
    // Action and target get the same name here, and runShortcut finds these targets in its table
    // of the window's own methods.
    for (const auto& [action, key] : {std::pair{"OsvezBaza", "F5"}, {"SerProg", "Ctrl+E"}, {"Izlaz", "Ctrl+I"},
                                      {"SlaganjeProzora", "F12"}, {"Help", "F1"}})
        AddShortcut({QString::fromLatin1(action), QString::fromLatin1(key), QString::fromLatin1(action)});

    m_signIn = new TIdentifikacijaF(this);
    m_exit = new TIzlazF(this);
    m_comboChooser = new TIzborComboF(this);
}

// The subwindow connection and the status handler both hold a pointer to this window, so both are
// taken down before it is gone.
TGlavnaF::~TGlavnaF()
{
    // the MDI area goes with the widgets below and reports its last activation then
    disconnect(m_mdi, nullptr, this, nullptr);
    ui::setStatusHandler({});
}

// Gives null when no main window is registered or the registered one is of another class, so
// callers test the result.
TGlavnaF* TGlavnaF::instance() { return qobject_cast<TGlavnaF*>(shell::CurrentProgram().mainWindow.data()); }

// Creates a side button and runs its handler guarded. A caption with a line break gets the greater
// height.
QPushButton* TGlavnaF::addButton(const shell::ModuleButton& b, std::function<void()> click)
{
    auto* button = new ui::PushButton(b.caption, SidePanel);
    button->setObjectName(b.name);
    button->setMinimumHeight(b.caption.contains(QLatin1Char('\n')) ? 40 : 26);
    button->setFocusPolicy(Qt::TabFocus);
    QObject::connect(button, &QAbstractButton::clicked, this, [click] { ui::guarded(click); });
    // After the picture and the supervisor label, among the buttons by place.
    int index = 2;
    // Counts the buttons whose place is not above the new one. With places 130 and 140 present, a
    // new 135 counts one and goes to index 3, between them; equal places keep the order in which
    // they were added.
    for (auto it = m_buttonPlaces.cbegin(); it != m_buttonPlaces.cend(); ++it)
        index += it.value() <= b.place;
    m_buttonPlaces.insert(b.name, b.place);
    static_cast<QVBoxLayout*>(SidePanel->layout())->insertWidget(index, button);
    return button;
}

// The name is the key: a second registration returns the existing button and ignores the rest of
// the new description. A button with a handler of its own runs that; any other switches to its
// menu.
QPushButton* TGlavnaF::AddModuleButton(const shell::ModuleButton& b)
{
    if (QPushButton* existing = ModuleButton(b.name))
        return existing;
    std::function<void()> click;
    if (b.click) {
        // The button is looked up by name at the click, because it does not exist yet when this
        // function is made.
        click = [this, f = b.click, name = b.name] {
            if (QPushButton* own = ModuleButton(name))
                f(*this, *own);
        };
    } else {
        click = [this, name = b.name, menu = b.menu, help = b.helpContext] {
            QPushButton* own = ModuleButton(name);
            // A module without a help topic leaves the topic of the module chosen before in force.
            if (help > 0)
                shell::SetHelpContext(this, help);
            if (own && own->isEnabled())
                SwitchModule(own, menu);
        };
    }
    return addButton(b, std::move(click));
}

// Follows the layout and not the order of creation, so the component list shows the buttons as the
// user sees them.
QList<QPushButton*> TGlavnaF::sideButtons() const
{
    QList<QPushButton*> out;
    QLayout* side = SidePanel->layout();
    for (int i = 0; i < side->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(side->itemAt(i)->widget()))
            out.append(b);
    return out;
}

QPushButton* TGlavnaF::ModuleButton(const QString& name) const
{
    // Limits the result to buttons made by addButton, whatever else in the panel may carry the
    // name.
    if (!m_buttonPlaces.contains(name))
        return nullptr;
    return SidePanel->findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly);
}

// The first registration of a name wins. Menus stay sorted by place, and a new one goes behind
// those of equal place: with 0, 10 and 20 present, another 10 is inserted at index 2. An empty
// module key falls back to the name.
void TGlavnaF::AddMainMenu(const shell::MainMenu& menu)
{
    if (mainMenu(menu.name))
        return;
    int index = 0;
    while (index < m_menus.size() && m_menus.at(index).place <= menu.place)
        ++index;
    m_menus.insert(index, {new TMainMenu(menu.name, this), menu.moduleKey.isEmpty() ? menu.name : menu.moduleKey,
                           menu.place});
}

void TGlavnaF::AddShortcut(const shell::Shortcut& shortcut)
{
    // Shortcuts are unique by action, so a second one for the same action is ignored even with
    // another key.
    for (const shell::Shortcut& s : std::as_const(m_shortcuts))
        if (s.action == shortcut.action)
            return;
    m_shortcuts.append(shortcut);
    const QString a = shortcut.action;
    // The key keeps only the action name, and everything else is looked up and checked at the
    // moment it is pressed.
    m_keys->add(QKeySequence::fromString(shortcut.key, QKeySequence::PortableText), [this, a] { RunShortcut(a); });
}

QAction* TGlavnaF::addItem(QMenu* menu, const QString& name, const QString& caption)
{
    auto* a = new QAction(caption, menu);
    // Named before it is added, because adding triggers bindAction, which decides by name whether
    // the item is enabled.
    a->setObjectName(name);
    menu->addAction(a);   // the watched menu binds it to its command
    return a;
}

QAction* TGlavnaF::AddMenuItem(QMenu* menu, const QString& componentName, const QString& caption,
                               std::function<void()> command)
{
    QAction* a = addItem(menu, componentName, caption);
    // Without a command the item is shown disabled until SetCommand supplies one under its name.
    if (command)
        SetCommand(componentName, std::move(command));
    return a;
}

void TGlavnaF::watchMenu(QMenu* menu)
{
    // The property keeps a menu from being watched twice. Items already in it are bound now, and
    // later ones arrive in eventFilter as ActionAdded events.
    if (!menu || menu->property("rulendoWatched").toBool())
        return;
    menu->setProperty("rulendoWatched", true);
    menu->installEventFilter(this);
    for (QAction* a : menu->actions())
        bindAction(a);
}

void TGlavnaF::bindAction(QAction* a)
{
    if (!a || a->isSeparator())
        return;
    // A submenu has no command of its own; it is watched instead, which binds its items in turn.
    if (a->menu()) {
        watchMenu(a->menu());
        return;
    }
    // A second connection would run the command twice for each click, for example when the same
    // item is added to two menus.
    if (a->property("rulendoBound").toBool())
        return;
    a->setProperty("rulendoBound", true);
    // The name is read when the item is triggered: it may be set after the item was added.
    connect(a, &QAction::triggered, this, [this, a] { runCommand(a->objectName()); });
    a->setEnabled(commandEnabled(a));
}

// An item is enabled only if it has a command and neither the rights nor DisableItem exclude its
// name. An item such as Opcije1, which gets no command in buildServiceMenu, therefore stays
// disabled until one is set.
bool TGlavnaF::commandEnabled(QAction* a) const
{
    const QString name = a->objectName();
    // The item for direct table access is for the supervisor sign-in only.
    if (name == QLatin1String("Direktanpristupbazama1") && !shell::CurrentUser().supervisor)
        return false;
    return m_commands.contains(name) && !m_disabledByRights.contains(name) && !m_disabledByDesign.contains(name);
}

void TGlavnaF::DisableItem(QAction* item)
{
    // The name is remembered because SetCommand and SwitchModule work out the state again and
    // would undo a plain setEnabled(false).
    m_disabledByDesign.insert(item->objectName());
    item->setEnabled(false);
}

// Lists the actions of all registered menus depth first, whether or not they are in the menu bar
// at present. Submenu actions are included and separators left out.
QList<QAction*> TGlavnaF::menuActions() const
{
    QList<QAction*> out;
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator())
                continue;
            out.append(a);
            if (a->menu())
                walk(a->menu());
        }
    };
    for (const Menu& mm : m_menus)
        for (QMenu* m : mm.menu->menus()) {
            out.append(m->menuAction());
            walk(m);
        }
    return out;
}

// Names are compared without regard to case, and a button wins over a menu item of the same name.
// An empty or unknown name gives null.
QObject* TGlavnaF::OwnComponent(const QString& name) const
{
    if (name.isEmpty())
        return nullptr;
    for (QPushButton* b : SidePanel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return b;
    for (QAction* a : menuActions())
        if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// Object names matter more than captions here: commands, rights and the component list all refer
// to them. Only three items get their command at the end; the others wait for SetCommand.
void TGlavnaF::buildServiceMenu()
{
    TMainMenu* mm = mainMenu(kServiceMenu);
    QMenu* servis = mm->addMenu(QStringLiteral("Servisprograma1"), QStringLiteral("Servis programa"));
    addItem(servis, QStringLiteral("Promenaaktivnefirmeiposlovnegodine1"),
            QStringLiteral("Promena aktivne firme i poslovne godine"));
    servis->addSeparator();
    addItem(servis, QStringLiteral("Administracijakorisnikaprograma1"), QStringLiteral("Administracija korisnika programa"));
    addItem(servis, QStringLiteral("Opcije1"), QStringLiteral("Opcije..."));
    addItem(servis, QStringLiteral("PregledLogfajla1"), QStringLiteral("Pregled Log fajla"));
    servis->addSeparator();
    addItem(servis, QStringLiteral("Slaganjeprozora1"), QStringLiteral("Slaganje prozora"));

    QMenu* baze = mm->addMenu(QStringLiteral("Servisbazapodataka1"), QStringLiteral("Servis baza podataka"));
    // A submenu made by Qt itself does not pass through TMainMenu::addMenu, so its two names are
    // set by hand in the same pattern. Watching it still happens, through the watched menu it is
    // added to.
    QMenu* arhiv = baze->addMenu(QStringLiteral("Arhiviranje podataka"));
    arhiv->setObjectName(QStringLiteral("Arhiviranjepodataka1Menu"));
    arhiv->menuAction()->setObjectName(QStringLiteral("Arhiviranjepodataka1"));
    addItem(arhiv, QStringLiteral("Pakovanjepodataka1"), QStringLiteral("Pakovanje podataka"));
    addItem(arhiv, QStringLiteral("raspakivanjepodataka1"), QStringLiteral("Raspakivanje podataka"));
    addItem(baze, QStringLiteral("ObnavljanjeRefreshbaza1"), QStringLiteral("Obnavljanje (Refresh) baza"));
    baze->addSeparator();
    addItem(baze, QStringLiteral("Direktanpristupbazama1"), QStringLiteral("Direktan pristup bazama"));

    QMenu* eksport = mm->addMenu(QStringLiteral("Eksportpodataka1"), QStringLiteral("Eksport podataka"));
    addItem(eksport, QStringLiteral("Eksportfinansijsko1"), QStringLiteral("Eksport finansijsko"));
    addItem(eksport, QStringLiteral("Eksportzarade1"), QStringLiteral("Eksport kadrovsko"));
    addItem(eksport, QStringLiteral("Eksportrobnomaterijalno1"), QStringLiteral("Eksport robno materijalno"));
    addItem(eksport, QStringLiteral("Eksportosnovnasredstva1"), QStringLiteral("Eksport osnovna sredstva"));
    addItem(eksport, QStringLiteral("Eksportsifarnici1"), QStringLiteral("Eksport sifarnici"));
    addItem(eksport, QStringLiteral("Eksportobustave1"), QStringLiteral("Eksport obustave"));
    eksport->addSeparator();
    addItem(eksport, QStringLiteral("Eksportsve1"), QStringLiteral("Eksport svih podataka"));

    // The commands that exist in the shell itself.
    SetCommand(QStringLiteral("Promenaaktivnefirmeiposlovnegodine1"), [this] {
        // Also holds for the double click on the top line, which runs this same command: while the
        // side panel is disabled, the firm cannot be switched.
        if (!SidePanel->isEnabled() || !onFirmYearWindow)
            return;
        onFirmYearWindow();
        if (onSyncFirmYear)
            onSyncFirmYear();
    });
    SetCommand(QStringLiteral("Slaganjeprozora1"), [this] { SlaganjeProzora(); });
    SetCommand(QStringLiteral("ObnavljanjeRefreshbaza1"), [this] { ObnavljanjeRefreshbaza1Click(); });
}

// ---------------------------------------------------------------- services

int TGlavnaF::ShowNumberedMessage(int number, const QString& caption, int kind)
{
    return shell::ShowNumberedMessage(number, caption, kind);
}

void TGlavnaF::WriteLog(const QString& text) { shell::WriteLog(text); }

bool TGlavnaF::SafePost(db::Dataset& ds) { return shell::SafePost(ds); }

bool TGlavnaF::CopyFilesByMask(const QString& sourceDir, const QString& targetDir, const QString& mask)
{
    return shell::CopyFilesByMask(sourceDir, targetDir, mask);
}

bool TGlavnaF::ShellFileOperation(const QString& operation, bool renameOnCollision, bool noConfirmation,
                                  bool silent, bool simpleProgress, bool filesOnly, const QString& source,
                                  const QString& target)
{
    return shell::ShellFileOperation(operation, renameOnCollision, noConfirmation, silent, simpleProgress,
                                     filesOnly, source, target);
}

void TGlavnaF::Mod97CheckDigits(const QString& text, QString& result)
{
    result = shell::Mod97CheckDigits(text);
}

int TGlavnaF::DaysSinceLastBackup()
{
    // The folder is passed by reference and may come back changed. The option is then rewritten,
    // so the next call starts from the new folder.
    QString folder = m_data ? m_data->textOption(QStringLiteral("Put do BackUp-a")) : QString();
    bool changed = false;
    const int days = shell::DaysSinceLastBackup(folder, &changed);
    if (changed && m_data)
        m_data->setTextOption(QStringLiteral("Put do BackUp-a"), folder);
    return days;
}

void TGlavnaF::RemindBackup()
{
    if (!m_data || !m_data->boolOption(QStringLiteral("Podsetnih backup")))
        return;
    const int days = DaysSinceLastBackup();
    // With an interval of 7 days, a backup 6 days old keeps the reminder quiet and one 7 days old
    // brings it up. When no backup is found the user is always reminded.
    if (days != shell::kNoBackup && days < m_data->intOption(QStringLiteral("Broj dana backup")))
        return;
    const QString title = QStringLiteral("Upozorenje (kod: 0001)");
    const QString text = shell::BackupReminderText(days);
    const int answer = ui::interaction().messageBox(title, text, 2);
    // The reminder is logged together with the answer, whichever button was chosen.
    shell::WriteLog(title + QStringLiteral(" : ") + text + QStringLiteral(" | Odgovor:") + QString::number(answer));
    if (answer == ui::Yes && onRunBackup)
        onRunBackup();
    ui::resetCursor();
}

// ---------------------------------------------------------------- child windows

QWidget* TGlavnaF::OpenChildForm(const QString& caption, const QMetaObject& cls,
                                 const std::function<QWidget*()>& create)
{
    // The callback locks the child window's controls when the year is closed, except in the window
    // whose caption is exempt.
    return ui::openChildWindow(m_mdi, caption, cls, create, [this, caption](QWidget* w) {
        if (m_program->yearClosed && caption != kUnlockedM4)
            ui::applyYearLock(w);
    });
}

bool TGlavnaF::YearClosed() const { return m_program->yearClosed; }
void TGlavnaF::setYearClosed(bool closed) { m_program->yearClosed = closed; }

QWidget* TGlavnaF::ActiveChild() const { return ui::activeChildWindow(m_mdi); }

namespace {
const QByteArray kSelectorPrefix = QByteArrayLiteral("rulendoSelector_");
}

void TGlavnaF::RegisterSelector(const QString& name, std::function<void(const QVariant&)> set)
{
    // Registering a name again replaces the earlier setter.
    m_selectors.insert(name, std::move(set));
}

// Gives a window its value for a shared variable and sets the variable at once. The value also
// stays on the window as a property, so if one window got R1 and another R2, activating the first
// sets R1 again.
void TGlavnaF::HandSelector(QWidget* window, const QString& name, const QVariant& value)
{
    window->setProperty(kSelectorPrefix + name.toUtf8(), value);
    if (auto set = m_selectors.value(name))
        set(value);
}

// Gives an invalid variant for a null window and for a name never handed to it.
QVariant TGlavnaF::HandedSelector(const QWidget* window, const QString& name)
{
    return window ? window->property(kSelectorPrefix + name.toUtf8()) : QVariant();
}

void TGlavnaF::restoreSelectors(QWidget* window)
{
    if (!window)
        return;
    // The part after the prefix is the selector's name: rulendoSelector_ReportCommand leads to
    // ReportCommand. Values whose selector is not registered are passed over.
    for (const QByteArray& p : window->dynamicPropertyNames())
        if (p.startsWith(kSelectorPrefix))
            if (auto set = m_selectors.value(QString::fromUtf8(p.mid(kSelectorPrefix.size()))))
                set(window->property(p));
}

void TGlavnaF::ApplyYearLock()
{
    if (QWidget* w = ActiveChild())
        ui::applyYearLock(w);
}

void TGlavnaF::YearLockStateChange(db::DataSource& source)
{
    ui::yearLockStateChange(source);
}

// ---------------------------------------------------------------- modules

TMainMenu* TGlavnaF::mainMenu(const QString& name) const
{
    for (const Menu& m : m_menus)
        if (m.menu->objectName() == name)
            return m.menu;
    return nullptr;
}

// Shows the menus of a module and marks its button. All buttons get the normal text colour first,
// so just one is marked. An unknown menu name leaves the menu bar as it was but still marks the
// button.
void TGlavnaF::SwitchModule(QAbstractButton* button, const QString& menuName)
{
    for (QPushButton* b : SidePanel->findChildren<QPushButton*>()) {
        QPalette p = b->palette();
        p.setColor(QPalette::ButtonText, palette().color(QPalette::WindowText));
        b->setPalette(p);
    }
    if (TMainMenu* mm = mainMenu(menuName)) {
        // Items named after they were added get their state from their commands now.
        for (QAction* a : menuActions())
            if (!a->menu() && a->property("rulendoBound").toBool())
                a->setEnabled(commandEnabled(a));
        // Clearing only takes the menus out of the bar; they belong to the main window and can be
        // shown again later.
        menuBar()->clear();
        for (QMenu* m : mm->menus())
            menuBar()->addMenu(m);
        menuBar()->show();
        m_currentMenu = menuName;
    }
    if (button) {
        QPalette p = button->palette();
        p.setColor(QPalette::ButtonText, kActiveButton);
        button->setPalette(p);
    }
}

// Sets or replaces the command of a name; an empty function removes it. Matching items are enabled
// or disabled at once, and an item added later gets its state when it is bound.
void TGlavnaF::SetCommand(const QString& componentName, std::function<void()> command)
{
    if (command)
        m_commands.insert(componentName, std::move(command));
    else
        m_commands.remove(componentName);
    for (QAction* a : menuActions())
        if (!a->menu() && a->objectName() == componentName)
            a->setEnabled(commandEnabled(a));
}

// The checked way in for other code: it refuses unknown, denied and disabled names. True means
// that the command was started and says nothing about its outcome.
bool TGlavnaF::RunCommand(const QString& name)
{
    if (!m_commands.contains(name) || deniedByRights(name) || m_disabledByDesign.contains(name))
        return false;
    runCommand(name);
    return true;
}

// Checks only that the command exists. Rights and the year lock have to be dealt with before this
// point, by the disabled item or by the caller.
void TGlavnaF::runCommand(const QString& name)
{
    auto it = m_commands.constFind(name);
    if (it != m_commands.constEnd()) {
        const auto command = *it;   // the command may replace itself
        ui::guarded(command);
    }
}

// Lists what rights can be given for: the side buttons in panel order, then the menu items. A
// nested item is shown with the caption of its top menu, as in \"Servis programa - Opcije...\",
// and carries that menu's module key; buttons have an empty key.
QList<ComponentInfo> TGlavnaF::Components() const
{
    QList<ComponentInfo> out;
    for (QPushButton* b : sideButtons())
        out.append({b->text().replace(QLatin1Char('\n'), QLatin1Char(' ')), QStringLiteral("TBitBtn"),
                    b->objectName(), QString()});
    std::function<void(QMenu*, const QString&, const QString&)> walk =
        [&](QMenu* m, const QString& top, const QString& key) {
            for (QAction* a : m->actions()) {
                // An item without a name cannot be referred to by a right, so it is left out
                // together with anything below it.
                if (a->isSeparator() || a->objectName().isEmpty())
                    continue;
                out.append({top + QStringLiteral(" - ") + plainCaption(a->text()), QStringLiteral("TMenuItem"),
                            a->objectName(), key});
                if (a->menu())
                    walk(a->menu(), top, key);
            }
        };
    for (const Menu& mm : m_menus) {
        for (QMenu* m : mm.menu->menus()) {
            const QString top = plainCaption(m->title());
            out.append({top, QStringLiteral("TMenuItem"), m->menuAction()->objectName(), mm.moduleKey});
            walk(m, top, mm.moduleKey);
        }
    }
    return out;
}

QStringList TGlavnaF::ComponentNames()
{
    QStringList names;
    if (TGlavnaF* w = instance()) {
        for (const ComponentInfo& c : w->Components())
            names.append(c.name);
        return names;
    }
    // With no main window open, a temporary one is built just to be listed, so the result then
    // covers what the constructor itself creates.
    TGlavnaF tmp;
    for (const ComponentInfo& c : tmp.Components())
        names.append(c.name);
    return names;
}

// Serves both the button and its shortcut. The test for an enabled button matters for the
// shortcut, which could otherwise open a menu that the button refuses.
void TGlavnaF::BitBtn1Click()
{
    shell::SetHelpContext(this, 12);
    if (BitBtn1->isEnabled())
        SwitchModule(BitBtn1, kServiceMenu);
}

void TGlavnaF::BitBtn5Click() { Exit(); }

// ---------------------------------------------------------------- shortcuts

void TGlavnaF::RunShortcut(const QString& action)
{
    // Puts the whole shortcut under guard, including the paths that call a method directly and not
    // through runCommand.
    ui::guarded([this, &action] { runShortcut(action); });
}

void TGlavnaF::runShortcut(const QString& action)
{
    const auto s = std::find_if(m_shortcuts.cbegin(), m_shortcuts.cend(),
                                [&action](const shell::Shortcut& k) { return k.action == action; });
    if (s == m_shortcuts.cend())
        return;
    // A shortcut honours the right of the button or menu item that does the
    // same: a denied one does nothing, as its disabled item or button would.
    if (deniedByRights(s->sameRightAs.isEmpty() ? s->target : s->sameRightAs))
        return;
    // The target is tried in a fixed order: a method of this window, a module button, a
    // data-changing command, and last the command of a menu item. A name found earlier hides the
    // later meanings.
    static const QHash<QString, void (TGlavnaF::*)()> own{
        {QStringLiteral("OsvezBaza"), &TGlavnaF::ObnavljanjeRefreshbaza1Click},
        {QStringLiteral("SerProg"), &TGlavnaF::BitBtn1Click},
        {QStringLiteral("Izlaz"), &TGlavnaF::BitBtn5Click},
        {QStringLiteral("SlaganjeProzora"), &TGlavnaF::SlaganjeProzora},
        {QStringLiteral("Help"), &TGlavnaF::ShowHelpTopic},
    };
    if (auto h = own.value(s->target)) {
        (this->*h)();
        return;
    }
    if (QPushButton* b = ModuleButton(s->target)) {
        // the button's own handler, also where its click would not reach it
        emit b->clicked();
        return;
    }
    // Tested before the plain command, so that a shortcut marked as changing data cannot skip the
    // year lock and the question.
    if (s->changesData) {
        dataChangingShortcut(s->target);
        return;
    }
    runCommand(s->target);   // the command of its menu item
}

// Whether the rights deny a component: a button, or a menu item itself or any
// menu it lies in (the user could not reach it).
bool TGlavnaF::deniedByRights(const QString& name) const
{
    if (name.isEmpty() || m_disabledByRights.isEmpty())
        return false;
    if (m_disabledByRights.contains(name))
        return true;
    for (QAction* a : menuActions()) {
        if (a->objectName() != name)
            continue;
        QList<QObject*> holders = a->associatedObjects();
        // The list grows while it is walked, which is how the loop climbs from the item to its
        // menu and on to the menus above; a range loop would not allow that. Denying
        // Servisbazapodataka1, for example, also denies Pakovanjepodataka1, two levels below.
        for (int i = 0; i < holders.size(); ++i)
            if (auto* menu = qobject_cast<QMenu*>(holders.at(i))) {
                if (m_disabledByRights.contains(menu->menuAction()->objectName()))
                    return true;
                // Holders already listed are not added again, so the climb comes to an end.
                for (QObject* up : menu->menuAction()->associatedObjects())
                    if (!holders.contains(up))
                        holders.append(up);
            }
    }
    return false;
}

// The stock rebuild and the selling prices change data without a menu item:
// they respect the year lock and ask first.
void TGlavnaF::dataChangingShortcut(const QString& action)
{
    // Tested first, so the user is not asked to confirm something that has no command.
    if (!m_commands.contains(action))
        return;
    if (m_program->yearClosed) {
        ui::interaction().warning(QStringLiteral("Poslovna godina je zakljucena. Operacija nije izvrsena."),
                                  QStringLiteral("Upozorenje"));
        return;
    }
    if (shell::ShowNumberedMessage(1024, QStringLiteral("Upozorenje"), 2) != ui::Yes)
        return;
    runCommand(action);
}

// ---------------------------------------------------------------- sign-in, tips, refresh

void TGlavnaF::setSupervisorVisible(bool on) { SupervisorLabel->setVisible(on); }
// Asks whether the label itself was hidden. isVisible() would also be false while the main window
// is not yet shown.
bool TGlavnaF::supervisorVisible() const { return !SupervisorLabel->isHidden(); }

// Replaces the rights of the previous user with those of the new one. commandEnabled also reads
// the current user's supervisor flag, so the current user has to be set before this call.
void TGlavnaF::ApplyUserRights(const QList<shell::RightRow>& rows)
{
    // The old set is emptied before anything is enabled again, because commandEnabled would
    // otherwise still see the old denials.
    const QSet<QString> before = std::exchange(m_disabledByRights, {});
    for (const QString& name : before) {
        if (QObject* o = OwnComponent(name)) {
            if (auto* w = qobject_cast<QWidget*>(o))
                w->setEnabled(true);
            else if (auto* a = qobject_cast<QAction*>(o))
                a->setEnabled(a->menu() || commandEnabled(a));
        }
    }
    m_disabledByRights = shell::ApplyRights([this](const QString& name) { return OwnComponent(name); }, rows);
    shell::SetCurrentRights(rows);
    // Every sign-in decides anew whether direct table access is offered.
    if (auto* a = qobject_cast<QAction*>(OwnComponent(QStringLiteral("Direktanpristupbazama1"))))
        a->setEnabled(commandEnabled(a));
}

// Finds the item by caption, since it may lie in any menu. The separator directly above it is
// shown and hidden with it, so no loose line is left behind.
void TGlavnaF::SetVestralaImportVisible(bool on)
{
    for (QMenu* m : findChildren<QMenu*>()) {
        const QList<QAction*> actions = m->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (plainCaption(actions[i]->text()) != QLatin1String("Import podataka (Vestrala)"))
                continue;
            actions[i]->setVisible(on);
            if (i > 0 && actions[i - 1]->isSeparator())
                actions[i - 1]->setVisible(on);
        }
    }
}

// The list must not be empty, as SavetiTimer takes a random position in it; the order has no
// meaning.
const QStringList& TGlavnaF::Tips()
{
    static const QStringList t{
        QStringLiteral("Tasterom F5, odnosno iz menija: \"Servis programa>Servis baza podataka>Obnavljanje (Refresh) baza\", vrši se obnavljanje svih baza podataka"),
        QStringLiteral("Ukoliko želite, možete da iskljucite ove kratke savete iz menija: \"Servis programa>Servis programa>Opcije...\""),
        QStringLiteral("Ne zaboravite da redovno arhivirate Vaše podatke. To je jedini nacin da obezbedite integritet Vaših podataka. Pritup iz menija: \"Servis programa>Servis baza podataka>Arhiviranje podataka\""),
        QStringLiteral("Kombinacijom tastera CTRL+I, možete pozvati formu izlaza iz programa."),
        QStringLiteral("Kombinacijom tastera CTRL+E, pozivate servis programa."),
        QStringLiteral("Ukoliko imate potrebe da otvorite veci broj prozora, a pritom se slabo snalazite u neredu koji pritom nastaje, pritisnite taster F12, kojim lako, brzo i pregledno slazete otvorene prozore."),
        QStringLiteral("Kombinacijom tastera CTRL+S, pozivate sifrarnike."),
        QStringLiteral("Kombinacijom tastera CTRL+K, pozivate kadrovsku evidenciju i obracun plata."),
        QStringLiteral("Tasterom F2 pozivate telefonski imenik pravnih lica (poslovnih partnera), kome mozete pristupiti i iz menija: \"Sifrarnici>Glavni sifrarnici>Telefonski imenici>Pravna lica (firme)\""),
        QStringLiteral("Kombinacijom tastera CTRL+P, pozivate prizvodnju."),
        QStringLiteral("Tasterom F3, odnosno iz menija: \"Sifrarnici>Glavni šifrarnici>Cenovnik artikala i usluga\", možete pozvati cenovnik proizvoda i usluga."),
        QStringLiteral("Kombinacijom tastera CTRL+O, pozivate obracun poreza."),
        QStringLiteral("Kombinacijom tastera CTRL+B, pozivate blagajnicko poslovanje."),
    };
    return t;
}

void TGlavnaF::SavetiTimer()
{
    // The bound is exclusive, so the index runs from 0 to size - 1. The same tip can come up twice
    // in a row.
    const int i = int(QRandomGenerator::global()->bounded(quint32(Tips().size())));
    // The tip is "Savet:" LF CR and the text; a label shows the CR as a blank,
    // so the line break alone is drawn.
    m_tip = QStringLiteral("Savet:\n\r") + Tips().at(i);
    TipsLabel->setText(QString(m_tip).remove(QLatin1Char('\r')));
}

QString TGlavnaF::currentTip() const { return m_tip; }
bool TGlavnaF::tipsRunning() const { return m_tipsTimer->isActive(); }

// Runs when the window becomes active and after a switch of firm or year, and brings the top line,
// the tips and the listeners up to date.
void TGlavnaF::FormActivate()
{
    {
        // The inner block ends the busy cursor before the tips and the synchronisation hook run.
        ui::BusyCursor busy;
        TopLine->setText(m_data ? m_data->topLine() : QString());
    }
    if (m_data && m_data->boolOption(QStringLiteral("Kratki saveti"))) {
        // Shows a tip right away; the timer would bring the first one only after its 10 seconds.
        SavetiTimer();
        m_tipsTimer->start();
        TipsLabel->show();
    } else {
        TipsLabel->hide();
        m_tipsTimer->stop();
    }
    if (onSyncFirmYear)
        onSyncFirmYear();
}

void TGlavnaF::ObnavljanjeRefreshbaza1Click()
{
    ui::BusyCursor busy;
    if (m_data)
        m_data->refreshAll();
}

void TGlavnaF::SlaganjeProzora() { m_mdi->tileSubWindows(); }

void TGlavnaF::ShowHelpTopic()
{
    // The active window's own context; a window without one has the topic of its
    // caption; else the main window's topic (that of the module chosen last).
    QWidget* child = ActiveChild();
    // A context for which ShowHelp reports no success falls through to the topic of the caption,
    // and that in turn to the main window's topic.
    if (const int context = shell::HelpContext(child); context > 0 && shell::ShowHelp(context))
        return;
    if (child && shell::ShowHelpPath(shell::HelpTopicPathFor(child->windowTitle())))
        return;
    shell::ShowHelp(shell::HelpContext(this));
}

// ---------------------------------------------------------------- exit

void TGlavnaF::Exit()
{
    const int answer = m_exit->Execute();
    if (m_ending)
        return;   // the sign-in of the exit dialog ended the program
    // Yes logs and ends the program, No returns without a log entry, and any other answer is
    // logged as giving up the exit.
    if (answer == ui::Yes) {
        shell::WriteLog(QStringLiteral("Izlaz iz programa."));
        EndProgram();
    } else if (answer != ui::No) {
        shell::WriteLog(QStringLiteral("Odustajanje od napustanja programa."));
    }
}

void TGlavnaF::EndProgram()
{
    // Must be set before close(), because closeEvent would otherwise ignore the close and ask the
    // exit question again. It also stops changeEvent from refreshing a window that is going away.
    m_ending = true;
    m_tipsTimer->stop();
    // A hook takes the place of closing the window and leaving the event loop.
    if (endProgramHook) {
        endProgramHook();
        return;
    }
    close();
    QCoreApplication::exit(0);
}

void TGlavnaF::closeEvent(QCloseEvent* e)
{
    if (m_ending) {
        e->accept();
        return;
    }
    // Closing the window is the exit procedure; it ends the program itself.
    e->ignore();
    // Exit opens a dialog, so it is started from the event loop after this close event has been
    // dealt with.
    QTimer::singleShot(0, this, &TGlavnaF::Exit);
}

// Tips change only while the window is active: losing activation stops the timer, and gaining it
// goes through FormActivate, which starts it again if the option is on.
void TGlavnaF::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || m_ending)
        return;
    if (isActiveWindow())
        FormActivate();
    else
        m_tipsTimer->stop();
}

bool TGlavnaF::eventFilter(QObject* watched, QEvent* event)
{
    // This is how items added to a watched menu from anywhere get connected to their commands.
    if (event->type() == QEvent::ActionAdded && qobject_cast<QMenu*>(watched))
        bindAction(static_cast<QActionEvent*>(event)->action());
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == TopLine) {
            runCommand(QStringLiteral("Promenaaktivnefirmeiposlovnegodine1"));
            return true;
        }
        // A double click on the tip brings another one at once and leaves the running interval as
        // it is. Returning true ends the handling of the event here.
        if (watched == TipsLabel) {
            SavetiTimer();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
