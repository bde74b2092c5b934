// The commercial report pages' shared parts (Pages.h).
#include "commerce_reports/windows/Pages.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "commerce/GoodsData.h"
#include "commerce_reports/LayoutFrame.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/core/Errors.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/PodaciF.h"

namespace commerce_reports {

PageParts BuildPage(ledger::TIzvestaji1F& w, const QString& page, const QString& heading, const QString& titleEdit,
                    const QString& button, std::function<void(ledger::TIzvestaji1F&)> print)
{
    PageParts parts;
    parts.page = w.Page(page);
    // An unknown page name leaves the other parts null as well, so callers test parts.page before
    // they use the grid or the title.
    if (!parts.page)
        return parts;
    // A button found means an earlier call built the page. Returning here keeps a second click
    // handler from being connected; the heading and print passed this time are ignored.
    if ((parts.print = parts.page->findChild<QPushButton*>(button))) {
        parts.grid = qobject_cast<QGridLayout*>(parts.page->layout());
        parts.title = parts.page->findChild<QLineEdit*>(titleEdit);
        return parts;
    }
    parts.grid = new QGridLayout(parts.page);
    auto* h = new QLabel(heading, parts.page);
    // The derived name lets a page find its heading again: "BitBtn11" gives "BitBtn11Naslov",
    // which the partner card looks up to change the text.
    h->setObjectName(button + QStringLiteral("Naslov"));
    QFont bold = h->font();
    bold.setBold(true);
    h->setFont(bold);
    parts.grid->addWidget(h, 0, 0, 1, 4);
    parts.grid->addWidget(new QLabel(QStringLiteral("Naslov:"), parts.page), 1, 0);
    parts.title = new QLineEdit(parts.page);
    parts.title->setObjectName(titleEdit);
    parts.grid->addWidget(parts.title, 1, 1, 1, 3);
    parts.print = new QPushButton(QStringLiteral("Ispis"), parts.page);
    parts.print->setObjectName(button);
    parts.print->setToolTip(QStringLiteral("Pregled izvestaja pre stampe"));
    // Row 20 lies below the page's own controls, which start at row 2, so they can be added after
    // the button.
    parts.grid->addWidget(parts.print, 20, 3);
    parts.grid->setColumnStretch(1, 1);
    ledger::TIzvestaji1F* win = &w;
    // The window is the connection's context object, so the handler ends with it and win cannot
    // dangle. print is copied into the lambda.
    QObject::connect(parts.print, &QPushButton::clicked, &w, [win, print] { ui::guarded([&] { print(*win); }); });
    return parts;
}

db::Dataset* GoodsWarehouses()
{
    TPodaciF* p = PodaciF();
    // Either step can yield null, and the result is then null too, so callers need a single test.
    commerce::TGoodsDM* g = p ? commerce::TGoodsDM::Of(*p) : nullptr;
    return g ? g->DM : nullptr;
}

QString CurrentText(db::Dataset* ds, const char* field)
{
    return ds && ds->active() && !ds->isEmpty() ? QString(ds->fieldByName(QString::fromUtf8(field)).asString())
                                                : QString();
}

ui::DBGrid* DatasetGrid(QWidget* parent, const QString& name, db::Dataset* ds, const QList<ui::GridColumn>& columns)
{
    auto* g = new ui::DBGrid(parent);
    g->setObjectName(name);
    g->setReadOnly(true);
    // Without a dataset the grid gets neither source nor columns, but the caller still has a
    // widget to lay out.
    if (ds) {
        if (!ds->active())
            ds->open();
        g->setDataSource(new db::DataSource(ds, g));
        g->setColumns(columns);
    }
    return g;
}

void SetPeriod(ui::DatePicker* start, ui::DatePicker* end, const QDate& endDate)
{
    start->setValue(StartOfActiveYear());
    end->setValue(endDate);
}

} // namespace commerce_reports
