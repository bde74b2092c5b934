/*
 * Keeps numbered, dated notes in a table of the business-year database and shows them in a window
 * reached from a menu item. The table definition is registered first; the data module then creates
 * the dataset and publishes itself through a file-level pointer. The window reads that pointer
 * while it is being built, so the module has to exist before the window does. A data source links
 * the dataset to the grid and the edit field, and the buttons append, post or close.
 */
#include "beleske/BeleskeSubsystem.h"

#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Widgets.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Rights.h"

namespace beleske {

namespace {
// QPointer turns null by itself when the module is deleted, so BeleskeDM() gives nullptr after
// that and not a dangling pointer.
QPointer<TBeleskeDM> g_module;
}

TBeleskeDM* BeleskeDM() { return g_module; }

// ---- table: declared once, before any database connects
void BeleskeSubsystem::declareTables()
{
    // The insert rule, the grid columns and the edit binding find these fields by the same
    // strings, so a renamed field has to change in each place.
    db::registerTable(db::DatabaseKind::Godina, db::TableDef::named(QStringLiteral("Beleske"))
                                                    .autoInc()
                                                    .integer(QStringLiteral("Broj"))
                                                    .date(QStringLiteral("Datum"))
                                                    .alpha(QStringLiteral("Tekst"), 200, true));
}

// ---- data module: the dataset, its rule, its registration
TBeleskeDM::TBeleskeDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("BeleskeDM"));
    Beleske = new db::Table(podaci.Godina, QStringLiteral("Beleske"), this);
    Beleske->setObjectName(QStringLiteral("Beleske"));
    // A new note takes the next number of the year and today's date.
    Beleske->afterInsert = [](db::Dataset& ds) {
        // The cast is unchecked; it holds because this handler is installed on a db::Table.
        ds[QStringLiteral("Broj")].setValue(TPodaciF::NextKey(static_cast<db::Table&>(ds), QStringLiteral("Broj")));
        // This is the system clock's date, whichever business year is open.
        ds[QStringLiteral("Datum")].setValue(QDate::currentDate());
    };
    // Not a name of the activation order: opened after the listed ones.
    podaci.RegisterDataset(QStringLiteral("TBeleskeDM.Beleske"), Beleske, TPodaciF::Opening::FirmYear);
    // Set last, so a non-null BeleskeDM() already has its dataset built and registered.
    g_module = this;
}

std::vector<std::unique_ptr<QObject>> BeleskeSubsystem::createDataModules(TPodaciF& podaci)
{
    std::vector<std::unique_ptr<QObject>> modules;
    // The module gets no QObject parent; the returned pointer is its owner.
    modules.push_back(std::make_unique<TBeleskeDM>(podaci));
    return modules;
}

void BeleskeSubsystem::firmYearActivated(TPodaciF&) { ++activations; }

// ---- window
TBeleskeF::TBeleskeF(QWidget* parent) : QWidget(parent)
{
    // Has to be set before the rights lookup at the end, which uses it as the key, and has to
    // equal the name given in forms().
    setObjectName(QStringLiteral("BeleskeF"));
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
    bl->addStretch();
    bl->addWidget(BitBtn6);
    lay->addWidget(panel);
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(source);
    DBGrid1->setColumns({{QStringLiteral("Broj"), {}, 50}, {QStringLiteral("Datum"), {}, 80},
                         {QStringLiteral("Tekst"), {}, 300}});
    lay->addWidget(DBGrid1, 1);
    DBEdit1 = new ui::DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    DBEdit1->bind(source, QStringLiteral("Tekst"));
    lay->addWidget(DBEdit1);
    ui::setDefaultButton(this, BitBtn2);
    ui::setCancelButton(this, BitBtn6);

    // Appending runs the module's insert rule, which fills Broj and Datum.
    connect(BitBtn1, &QPushButton::clicked, this, [source] { source->dataset()->append(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this, source] {
        // Committed before the post, so that text still in the edit field goes into the record.
        DBEdit1->commit();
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
    QMenu* top = main.mainMenu(QStringLiteral("ServisPrograma"))
                     ->addMenu(QStringLiteral("Beleske1"), QStringLiteral("Beleske"));
    // The lambda keeps a reference to the main window, which therefore has to outlive the menu
    // item.
    main.AddMenuItem(top, QStringLiteral("Beleskegodine1"), QStringLiteral("Beleske poslovne godine"), [&main] {
        main.OpenChildForm<TBeleskeF>(QStringLiteral("Beleske poslovne godine"));
    });
}

QList<shell::FormInfo> BeleskeSubsystem::forms() const
{
    return {{QStringLiteral("BeleskeF"), QStringLiteral("Beleske poslovne godine"), QStringLiteral("ServisPrograma")}};
}

} // namespace beleske
