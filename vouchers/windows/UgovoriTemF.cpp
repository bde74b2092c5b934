#include "vouchers/windows/UgovoriTemF.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"
#include "shell/windows/Help.h"
#include "vouchers/ContractDrafts.h"

using vouchers::ContractKind;

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new ui::PushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

struct ContractMode {
    ContractKind kind;
    bool payment;
};

// The contract captions in the dispatcher's order.
const QList<ContractMode>& contractModes()
{
    static const QList<ContractMode> modes = {
        {ContractKind::Author, false},  {ContractKind::Author, true},     {ContractKind::Service, false},
        {ContractKind::Service, true},  {ContractKind::Engagement, false}, {ContractKind::Engagement, true},
    };
    return modes;
}

QString kindWords(ContractKind k)
{
    switch (k) {
    case ContractKind::Author: return QStringLiteral("autorski honorari");
    case ContractKind::Service: return QStringLiteral("ugovori o delu");
    case ContractKind::Engagement: break;
    }
    return QStringLiteral("ugovori o angazovanju");
}

} // namespace

namespace vouchers {

QString ContractDraftsCaption(ContractKind kind, bool payment)
{
    return QStringLiteral("Pravljenje prednaloga - %1 (%2)")
        .arg(kindWords(kind), payment ? QStringLiteral("za isplatu") : QStringLiteral("za obracun"));
}

void OpenContractDrafts(TGlavnaF& main, ContractKind kind, bool payment)
{
    auto* w = main.OpenChildForm<TUgovoriTemF>(ContractDraftsCaption(kind, payment));
    if (!w)
        return;
    w->ShowContractCalculations(kind, payment);
    shell::SetHelpContext(w, 133);
}

} // namespace vouchers

TUgovoriTemF::TUgovoriTemF(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("UgovoriTemF"));
    Obracuni = new db::Query(PodaciF()->Godina, this);
    Obracuni->setObjectName(QStringLiteral("Obracuni"));
    Obracuni->setSqlText(QStringLiteral("select * from ugovoriGl where \"VrstaUgovora\" = :k order by \"Broj obracuna\""));
    for (const char* mark : {"knji", "knji1"})
        Obracuni->addCalculated(QString::fromLatin1(mark), db::FieldType::Alpha, 4);
    Obracuni->onCalcFields = [](db::Dataset& ds) {
        const auto yes = [](bool b) { return b ? QStringLiteral("Da") : QStringLiteral("Ne"); };
        ds[QStringLiteral("knji")].setValue(yes(ds[QStringLiteral("RecFin")].asInteger() > 0));
        ds[QStringLiteral("knji1")].setValue(yes(ds[QStringLiteral("RecFin2")].asInteger() > 0));
    };
    ObracuniS = new db::DataSource(Obracuni, this);

    Label1 = new QLabel(QStringLiteral(".. za magacin:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    Label1->hide();
    DBGrid1->hide();
    Panel4 = new ui::Panel(this);   // the search bar of the modes that have one
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->hide();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TabSheet1"));
    DBGrid37 = new ui::DBGrid(page);
    DBGrid37->setObjectName(QStringLiteral("DBGrid37"));
    DBGrid37->setReadOnly(true);
    DBGrid37->setFocusPolicy(Qt::NoFocus);
    auto* pl = new QVBoxLayout(page);
    pl->addWidget(DBGrid37);
    PageControl1->addTab(page, QString());

    Panel3 = new ui::Panel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    BitBtn1 = button(Panel3, "BitBtn1", QStringLiteral("Brisanje virmana"));
    auto* l3 = new QHBoxLayout(Panel3);
    l3->addWidget(BitBtn1);
    l3->addStretch();
    Panel3->hide();
    Panel1 = new ui::Panel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    BitBtn8 = button(Panel1, "BitBtn8", QStringLiteral("Pravljenje prednaloga"));
    BitBtn6 = button(Panel1, "BitBtn6", QStringLiteral("Povratak"));
    auto* l1 = new QHBoxLayout(Panel1);
    l1->addWidget(BitBtn8);
    l1->addStretch();
    l1->addWidget(BitBtn6);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(DBGrid1, 1);
    layout->addLayout(top);
    layout->addWidget(Panel4);
    layout->addWidget(PageControl1, 1);
    layout->addWidget(Panel3);
    layout->addWidget(Panel1);
    setMinimumSize(560, 360);
    connect(BitBtn8, &QPushButton::clicked, this, [this] { ui::guarded([this] { BitBtn8Click(); }); });
    connect(BitBtn6, &QPushButton::clicked, this, &QWidget::close);
}

void TUgovoriTemF::ShowContractCalculations(ContractKind kind, bool payment)
{
    const QString pages[] = {QStringLiteral("Isplaceni autorski honorari"), QStringLiteral("Isplaceni ugovori o delu"),
                             QStringLiteral("Isplaceni ugovori o angazovanju")};
    PageControl1->setTabText(0, pages[int(kind)]);
    Obracuni->close();
    Obracuni->setParam(QStringLiteral("k"), vouchers::ContractKindCode(kind));
    Obracuni->open();
    DBGrid37->setDataSource(ObracuniS);
    DBGrid37->setColumns({payment ? ui::GridColumn(QStringLiteral("knji1"), QStringLiteral("Knji."), 50)
                                  : ui::GridColumn(QStringLiteral("knji"), QStringLiteral("Knji."), 50),
                          {QStringLiteral("Broj obracuna"), QStringLiteral("Broj obracuna"), 110},
                          payment ? ui::GridColumn(QStringLiteral("Datum isplate"), QStringLiteral("Datum isplate"), 110)
                                  : ui::GridColumn(QStringLiteral("DatumObracuna"), QStringLiteral("Datum obracuna"), 110)});
    BitBtn8->setText(payment ? QStringLiteral("Prednalog za isplatu") : QStringLiteral("Prednalog za obracun"));
    Panel3->hide();
}

void TUgovoriTemF::Refresh()
{
    db::Dataset* ds = DBGrid37->dataSource() ? DBGrid37->dataSource()->dataset() : nullptr;
    if (!ds || !ds->active())
        return;
    const db::Bookmark at = ds->bookmark();
    ds->refresh();
    if (ds->bookmarkValid(at))
        ds->gotoBookmark(at);
}

void TUgovoriTemF::BitBtn8Click()
{
    for (const auto& m : contractModes())
        if (windowTitle() == vouchers::ContractDraftsCaption(m.kind, m.payment)) {
            makeContractDraft(m.kind, m.payment);
            return;
        }
    // a caption of no built mode does nothing
}

void TUgovoriTemF::makeContractDraft(ContractKind kind, bool payment)
{
    if (!Obracuni->active() || Obracuni->isEmpty())
        return;
    struct Refreshed {
        TUgovoriTemF* w;
        ~Refreshed() { w->Refresh(); }
    } refreshed{this};
    vouchers::MakeContractDraft(*PodaciF(), kind, (*Obracuni)[QStringLiteral("Record")].asInteger(), payment);
}
