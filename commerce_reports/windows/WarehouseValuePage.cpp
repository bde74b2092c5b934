// Page "13", the value of the warehouses and their price correction (WarehouseValuePage.h).
#include "commerce_reports/windows/WarehouseValuePage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include "commerce_reports/StockCorrection.h"
#include "commerce_reports/StockReports.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/ui/DataAware.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

// Serves as the window caption and as the mark of the correction mode, which
// PrintWarehouseValuePage reads back from the window title.
const char* const kCorrection = "Korekcija";

void build(TIzvestaji1F& w)
{
    PageParts parts = BuildPage(w, u("13"), u("Izveštaj: Vrednost magacina"), u("Edit15"), u("BitBtn14"),
                                PrintWarehouseValuePage);
    // An existing date picker means the page was completed on an earlier opening; adding another
    // would leave two controls with the same name.
    if (!parts.page || w.findChild<ui::DatePicker*>(u("DateTimePicker11")))
        return;
    parts.title->setText(u("Vrednost magacina"));
    auto* day = new ui::DatePicker(parts.page);
    day->setObjectName(u("DateTimePicker11"));
    parts.grid->addWidget(new QLabel(u("na dan:"), parts.page), 2, 0);
    parts.grid->addWidget(day, 2, 1);
    parts.grid->setRowStretch(3, 1);
}

} // namespace

TIzvestaji1F* OpenWarehouseValue(TGlavnaF& main, bool correction)
{
    TIzvestaji1F* w =
        TIzvestaji1F::Open(main, correction ? u(kCorrection) : u("Vrednos magacina"), u("13"), 1133);
    if (!w)
        return nullptr;
    build(*w);
    // Set at each opening, so a window that is used again does not keep the day chosen before.
    w->findChild<ui::DatePicker*>(u("DateTimePicker11"))->setValue(QDate::currentDate());
    return w;
}

void PrintWarehouseValuePage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    if (!p)
        return;
    // The correction uses neither the day nor the title field, so it branches off before they are
    // read.
    if (w.windowTitle() == u(kCorrection)) {
        w.ShowPreview([&] { PrintCorrection(*p); });
        return;
    }
    const QDate day = w.findChild<ui::DatePicker*>(u("DateTimePicker11"))->date();
    const QString title = w.findChild<QLineEdit*>(u("Edit15"))->text();
    // The day and title are read before the preview starts and captured by reference, which holds
    // as long as ShowPreview runs the lambda before it returns.
    w.ShowPreview([&] { PrintWarehouseValue(*p, day, title); });
}

void InstallWarehouseValueCommand(TGlavnaF& main)
{
    main.SetCommand(u(kWarehouseValueCommand), [&main] { OpenWarehouseValue(main); });
}

} // namespace commerce_reports
