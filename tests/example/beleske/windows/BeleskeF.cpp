// The windows of the example: its window, and the plug-in object, whose
// members install the menu and hand the rules to the shell.
#include "beleske/windows/BeleskeF.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include "beleske/BeleskeSubsystem.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/windows/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"

namespace beleske {

// ---- plug-in object: the rules handed to the shell
void BeleskeSubsystem::declareTables() { DeclareBeleskeTables(); }

// The caller takes ownership. Constructing the module also publishes it through BeleskeDM(), so
// the window can be built from then on.
std::vector<std::unique_ptr<QObject>> BeleskeSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    modules.push_back(std::make_unique<TBeleskeDM>(podaci));
    return modules;
}

// Nothing is opened here: the module registered its dataset with Opening::FirmYear, and this just
// counts the calls.
void BeleskeSubsystem::firmYearActivated(TPodaciF&) { ++activations; }

// ---- window
TBeleskeF::TBeleskeF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BeleskeF"));
    // The module pointer is used without a null test, so createDataModules() must have run and its
    // result must still be alive.
    auto* source = new ui::DataSource(BeleskeDM()->Beleske, this);
    auto* lay = new QVBoxLayout(this);
    auto* panel = new ui::Panel(this);
    auto* bl = new QHBoxLayout(panel);
    BitBtn1 = new ui::PushButton(QStringLiteral("Novi"), panel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new ui::PushButton(QStringLiteral("Prihvati"), panel);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn6 = new ui::PushButton(QStringLiteral("Povratak"), panel);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    for (QWidget* b : {static_cast<QWidget*>(BitBtn1), static_cast<QWidget*>(BitBtn2)})
        bl->addWidget(b);
    // The stretch takes the spare width: Novi and Prihvati stay on the left and Povratak goes to
    // the right edge.
    bl->addStretch();
    bl->addWidget(BitBtn6);
    lay->addWidget(panel);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source);
    DBGrid1->setColumns({{QStringLiteral("Broj"), {}, 50}, {QStringLiteral("Datum"), {}, 80},
                         {QStringLiteral("Tekst"), {}, 300}});
    // Stretch factor 1 gives the grid the spare height, while the button panel and the edit field
    // have factor 0.
    lay->addWidget(DBGrid1, 1);
    DBEdit1 = new ui::DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(source, QStringLiteral("Tekst"));
    lay->addWidget(DBEdit1);
    ui::setDefaultButton(this, BitBtn2);
    ui::setCancelButton(this, BitBtn6);

    // The window is the connection's context object, so the lambda, which holds a bare pointer to
    // the source, is disconnected when the window is destroyed.
    connect(BitBtn1, &QPushButton::clicked, this, [source] { source->dataset()->append(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this, source] {
        DBEdit1->commit();
        // With no record being edited or inserted there is nothing to post, and the click ends
        // after the commit.
        if (source->dataset()->isEditing())
            TGlavnaF::SafePost(*source->dataset());
    });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);

    // Function rights of this window, by its own component name.
    if (shell::FormRights(objectName()).unos)
        BitBtn1->setEnabled(false);
}

// ---- menu item and its command; the window is offered to the rights window
void BeleskeSubsystem::installMenus(TGlavnaF& main)
{
    // The first string is the component name that a rights row refers to, the second is the
    // caption shown.
    QMenu* top = main.mainMenu(QStringLiteral("ServisPrograma"))
                     ->addMenu(QStringLiteral("Beleske1"), QStringLiteral("Beleske"));
    // The window is created when the command is chosen, not when the menu is installed.
    main.AddMenuItem(top, QStringLiteral("Beleskegodine1"), QStringLiteral("Beleske poslovne godine"), [&main] {
        main.OpenChildForm<TBeleskeF>(QStringLiteral("Beleske poslovne godine"));
    });
}

QList<shell::FormInfo> BeleskeSubsystem::forms() const
{
    // The first string must match the window's object name, or rights given for this entry would
    // not reach the window; the last is the menu that installMenus() adds to.
    return {{QStringLiteral("BeleskeF"), QStringLiteral("Beleske poslovne godine"), QStringLiteral("ServisPrograma")}};
}

} // namespace beleske
