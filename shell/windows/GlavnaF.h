#pragma once
// The main window: the top line with the active firm and year, one MDI area
// for every child window, the side panel of module buttons, the module menus,
// tips, keyboard shortcuts and the shared services.
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <QHash>
#include <QList>
#include <QApplication>
#include <QMainWindow>
#include <QCoreApplication>
#include <QSet>
#include <QStringList>
#include "platform/ui/ChildWindows.h"
#include "shell/Declarations.h"
#include "shell/Rights.h"

class QAbstractButton;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QTimer;
class TIdentifikacijaF;
class TIzborComboF;
class TIzlazF;
class TGlavnaF;

namespace db {
class DataSource;
class Dataset;
}
namespace ui {
class KeyPreview;
}
namespace shell {
class Program;
}

// A main menu: the top-level menus one side-panel button installs. The main
// window watches its menus and their submenus: every item added to them, however
// it was made, runs the command installed under its component name.
class TMainMenu : public QObject {
    Q_OBJECT
public:
    TMainMenu(const QString& name, TGlavnaF* main);
    // Adds a top-level menu (componentName, caption "Servis programa").
    QMenu* addMenu(const QString& componentName, const QString& caption);
    const QList<QMenu*>& menus() const { return m_menus; }
private:
    QList<QMenu*> m_menus;
};

// A protectable component of the main window, as listed in Kompon.db.
struct ComponentInfo {
    QString caption;   // for a menu item below the top level: top caption + " - " + own
    QString tip;       // "TBitBtn" or "TMenuItem"
    QString name;
    QString modul;     // module key of a menu item; empty for buttons
};

class TGlavnaF : public QMainWindow {
    Q_OBJECT
public:
    explicit TGlavnaF(QWidget* parent = nullptr);
    ~TGlavnaF() override;

    static TGlavnaF* instance();   // the main window of the run (nullptr before it exists)
    QMdiArea* mdiArea() const { return m_mdi; }

    // ---- shared services (also free functions in shell/Messages.h, shell/Services.h)
    static int ShowNumberedMessage(int number, const QString& caption, int kind);
    static void WriteLog(const QString& text);
    static bool SafePost(db::Dataset& ds);
    static bool CopyFilesByMask(const QString& sourceDir, const QString& targetDir, const QString& mask);
    static bool ShellFileOperation(const QString& operation, bool renameOnCollision, bool noConfirmation,
                                   bool silent, bool simpleProgress, bool filesOnly, const QString& source,
                                   const QString& target);
    static void Mod97CheckDigits(const QString& text, QString& result);
    // Days since the newest backup archive (the option "Put do BackUp-a" is
    // stored again when it had to be reset), or -621981 when there is none.
    int DaysSinceLastBackup();
    // The backup reminder shown after every successful sign-in.
    void RemindBackup();

    // ---- child windows
    // Brings the child window of that class with exactly that caption to the
    // front, or creates one, gives it the caption, locks it when the year is
    // closed and shows it. The window is the active child afterwards.
    QWidget* OpenChildForm(const QString& caption, const QMetaObject& cls, const std::function<QWidget*()>& create);
    template <class T>
    T* OpenChildForm(const QString& caption)
    {
        return static_cast<T*>(OpenChildForm(caption, T::staticMetaObject, [] { return new T; }));
    }
    QWidget* ActiveChild() const;
    // A value of the process that a command sets for the window it opens (the
    // report or job last chosen, the kind of a request): the window keeps its
    // own, and whenever it becomes the active child again the value is set back
    // to the window's through the setter registered under the name.
    // "ReportCommand" (the field below) is registered by the main window.
    void RegisterSelector(const QString& name, std::function<void(const QVariant&)> set);
    void HandSelector(QWidget* window, const QString& name, const QVariant& value);
    // The value last handed to the window under the name (invalid if none).
    static QVariant HandedSelector(const QWidget* window, const QString& name);
    void ApplyYearLock();                                // on the active child
    static void YearLockStateChange(db::DataSource& source);
    // The year lock of the window's program (shell::Program): new child
    // windows are locked while it is set.
    bool YearClosed() const;
    void setYearClosed(bool closed);

    // ---- modules and menus
    // What the subsystems bring (shell::Subsystem; shell::InstallMenus adds
    // them before their menus are filled): main menus, side-panel buttons and
    // shortcuts, each at its place. A name added already keeps its first one.
    void AddMainMenu(const shell::MainMenu& menu);
    QPushButton* AddModuleButton(const shell::ModuleButton& button);
    void AddShortcut(const shell::Shortcut& shortcut);
    // A main menu by name: the shell's "ServisPrograma" or an added one; nullptr if none.
    TMainMenu* mainMenu(const QString& name) const;
    // A side-panel button by its component name; nullptr if none.
    QPushButton* ModuleButton(const QString& name) const;
    QString currentMenuName() const { return m_currentMenu; }
    void SwitchModule(QAbstractButton* button, const QString& menuName);
    // Command of a menu item or shortcut, by its component name; an item whose
    // command is not installed stays disabled. The item may be added before or
    // after its command. A command that throws ends with the error's message.
    void SetCommand(const QString& componentName, std::function<void()> command);
    // Runs the command installed under the name, with or without a menu item:
    // how a window of one subsystem runs a command a later one installs (the
    // report window's print of its document). A name whose item the user's
    // rights deny runs nothing. False when nothing ran.
    bool RunCommand(const QString& componentName);
    // Adds an item (component name, caption) to a menu of a main menu, with its
    // command when given.
    QAction* AddMenuItem(QMenu* menu, const QString& componentName, const QString& caption,
                         std::function<void()> command = {});
    // An item shown disabled whatever command or rights it has.
    void DisableItem(QAction* item);
    // A side-panel button or an item of a main menu by its component name; the
    // controls of child windows are not the main window's components.
    QObject* OwnComponent(const QString& name) const;
    // Protectable components (side-panel buttons and menu items), for Kompon.db.
    QList<ComponentInfo> Components() const;
    static QStringList ComponentNames();

    // ---- sign-in, top line, tips, refresh
    void setShellData(shell::ShellData* data) { m_data = data; }
    shell::ShellData* shellData() const { return m_data; }
    void setSupervisorVisible(bool on);
    bool supervisorVisible() const;
    // Applies the signed-in user's rights; components disabled by an earlier
    // sign-in of the run are enabled first.
    void ApplyUserRights(const QList<shell::RightRow>& rows);
    void SetVestralaImportVisible(bool on);
    void FormActivate();                 // top line and tips
    void SavetiTimer();                  // shows one tip
    QString currentTip() const;
    bool tipsRunning() const;
    static const QStringList& Tips();
    void ObnavljanjeRefreshbaza1Click(); // refresh of all datasets
    void SlaganjeProzora();              // tiles the child windows
    void ShowHelpTopic();                // F1
    // The exit procedure: the exit dialog and what its answer asks for.
    void Exit();
    // Ends the program (closes the main window without asking, leaves every
    // event loop). A test may replace it.
    void EndProgram();
    std::function<void()> endProgramHook;

    // Sign-in and the dialogs the window owns.
    TIdentifikacijaF* signIn() const { return m_signIn; }
    TIzlazF* exitDialog() const { return m_exit; }
    // The general chooser of one entry of a list, kept with its last values.
    TIzborComboF* comboChooser() const { return m_comboChooser; }

    // Hooks of neighbouring windows and data modules, set by start-up.
    std::function<void()> onFirmYearWindow;        // the firm and business-year window
    std::function<void()> onSyncFirmYear;          // AktFirma/AktGodina to the active firm and year
    std::function<void()> onRunBackup;             // archive now (backup window: open, archive, close)

    // What a subsystem keeps on the main window for the run (the month its
    // chooser gave, the kind of contract its button chose): one object of
    // each type, made on first use. The type is the subsystem's own, declared
    // in its folder; the windows of the subsystems above it that know the type
    // read it too. The shell names none.
    template <class T>
    T& State()
    {
        std::shared_ptr<void>& s = m_states[std::type_index(typeid(T))];
        if (!s)
            s = std::make_shared<T>();
        return *static_cast<T*>(s.get());
    }

    // The report or job last chosen (a selector, above).
    QString ReportCommand;

    // Components by their names.
    QLabel* TopLine;           // Label1: firm and year
    QWidget* SidePanel;        // Panel1
    QLabel* Slika;             // Image1
    QLabel* SupervisorLabel;   // Label2
    QLabel* TipsLabel;         // Label3
    QPushButton* BitBtn1;      // "Servis programa"
    QPushButton* BitBtn5;      // "Izlaz iz programa"

    void BitBtn1Click();    // Servis programa
    void BitBtn5Click();    // Izlaz iz programa

    // The shortcut actions (list "Skracenice"): the shell's own and the added ones.
    QList<shell::Shortcut> Shortcuts() const { return m_shortcuts; }
    void RunShortcut(const QString& action);

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* addButton(const shell::ModuleButton& b, std::function<void()> click);
    QList<QPushButton*> sideButtons() const;   // in the panel's order
    void buildServiceMenu();
    QAction* addItem(QMenu* menu, const QString& name, const QString& caption);
    void runCommand(const QString& name);
    void runShortcut(const QString& action);
    // An action added to a watched menu: its trigger runs its command; a submenu
    // is watched in turn.
    void watchMenu(QMenu* menu);
    void bindAction(QAction* a);
    bool commandEnabled(QAction* a) const;
    QList<QAction*> menuActions() const;
    bool deniedByRights(const QString& componentName) const;
    friend class TMainMenu;
    void dataChangingShortcut(const QString& action);

    shell::Program* m_program;   // the current one when the window was made
    QMdiArea* m_mdi;
    shell::ShellData* m_data = nullptr;
    bool m_ending = false;
    struct Menu {
        TMainMenu* menu;
        QString moduleKey;
        int place;
    };
    QList<Menu> m_menus;                  // by place
    QHash<QString, int> m_buttonPlaces;   // side-panel buttons by name
    QList<shell::Shortcut> m_shortcuts;
    QString m_currentMenu;
    QHash<QString, std::function<void()>> m_commands;
    QHash<QString, std::function<void(const QVariant&)>> m_selectors;
    void restoreSelectors(QWidget* window);
    QSet<QString> m_disabledByRights;
    QSet<QString> m_disabledByDesign;
    QTimer* m_tipsTimer;
    QString m_tip;
    ui::KeyPreview* m_keys;
    TIdentifikacijaF* m_signIn;
    TIzlazF* m_exit;
    TIzborComboF* m_comboChooser;
    std::map<std::type_index, std::shared_ptr<void>> m_states;
};

// The one dialog of its kind that a command keeps with its last values: a child
// of the main window, found there by its type, so each main window keeps its
// own and makes it again once that window (and with it the dialog) is gone.
template <class D>
D& MainWindowDialog(TGlavnaF& main)
{
    if (D* d = main.findChild<D*>(QString(), Qt::FindDirectChildrenOnly))
        return *d;
    return *new D(&main);
}

// The same for the current program's main window; with no main window yet it
// is a window of its own that goes with the application.
template <class D>
D& MainWindowDialog()
{
    if (TGlavnaF* main = TGlavnaF::instance())
        return MainWindowDialog<D>(*main);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (D* d = qobject_cast<D*>(w); d && !d->parentWidget())
            return *d;
    auto* d = new D(nullptr);
    QObject::connect(qApp, &QObject::destroyed, d, [d] { delete d; });
    return *d;
}
