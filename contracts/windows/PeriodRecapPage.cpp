// Page "3" of the report window for the contracts: the recapitulation by
// person of every calculation of one kind paid in a period (start included,
// end excluded), opened by the "(za odredjeni period)" items of the three
// contract menus.
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include "contracts/ContractForms.h"
#include "contracts/LineCalc.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/report/Show.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/core/BusyCursor.h"
#include "platform/ui/core/Errors.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace contracts {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

template <class T>
T* child(TIzvestaji1F& w, const char* name)
{
    return w.findChild<T*>(QString::fromLatin1(name));
}

void printPeriod(TIzvestaji1F& w)
{
    ui::BusyCursor busy;
    TGlavnaF* main = TGlavnaF::instance();
    TPodaciF* p = PodaciF();
    if (!main || !p)
        return;
    auto* from = child<ui::DatePicker>(w, "DateTimePicker3");
    auto* to = child<ui::DatePicker>(w, "DateTimePicker2");
    PeriodRecapRequest q;
    q.command = main->ReportCommand;
    q.kind = main->State<ChosenContractKind>().kind;
    q.from = from->date();
    q.to = to->date();
    PrintPeriodRecapitulation(*p, q);
}

void buildPage(TIzvestaji1F& w)
{
    QWidget* p = w.Page(QStringLiteral("3"));
    if (!p || p->findChild<QPushButton*>(QStringLiteral("BitBtn3")))
        return;
    auto* grid = new QGridLayout(p);
    auto* heading = new QLabel(p);
    heading->setObjectName(QStringLiteral("Label10"));
    auto* fromLabel = new QLabel(u("Od:"), p);
    auto* from = new ui::DatePicker(p);
    from->setObjectName(QStringLiteral("DateTimePicker3"));
    auto* toLabel = new QLabel(u("Do (isključeno):"), p);
    auto* to = new ui::DatePicker(p);
    to->setObjectName(QStringLiteral("DateTimePicker2"));
    ui::linkDateRange(from, to);
    auto* titleLabel = new QLabel(u("Naslov:"), p);
    auto* title = new QLineEdit(p);
    title->setObjectName(QStringLiteral("Edit3"));
    auto* print = new QPushButton(u("Ispis"), p);
    print->setObjectName(QStringLiteral("BitBtn3"));
    print->setDefault(true);
    grid->addWidget(heading, 0, 0, 1, 4);
    grid->addWidget(fromLabel, 1, 0);
    grid->addWidget(from, 1, 1);
    grid->addWidget(toLabel, 1, 2);
    grid->addWidget(to, 1, 3);
    grid->addWidget(titleLabel, 2, 0);
    grid->addWidget(title, 2, 1, 1, 3);
    grid->addWidget(print, 3, 3);
    grid->setRowStretch(4, 1);
    QObject::connect(print, &QPushButton::clicked, &w, [&w] { ui::guarded([&w] { printPeriod(w); }); });
}

struct PeriodCommand {
    const char* item;
    const char* caption;
    const char* command;
};

const PeriodCommand kPeriodCommands[] = {
    {"Zbirnarekapitulacijapoautorimazaodredjeniperiod1", "Zbirna rekapitulacija po autorima (za odredjeni period)",
     "Zbirna rekapitulacija po autorima za period"},
    {"Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o delu (za odredjeni period)",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o delu za period"},
    {"Zbirnarekapitulacijalicaangazovanihpougovoruoangazovanjuzaodredjeniperiod1",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju (za odredjeni period)",
     "Zbirna rekapitulacija po licima angazovanim po ugovoru o angazovanju za period"},
};

} // namespace

void InstallPeriodRecapCommands(TGlavnaF& main)
{
    TGlavnaF* m = &main;
    for (const PeriodCommand& c : kPeriodCommands)
        m->SetCommand(QString::fromLatin1(c.item), [m, &c] {
            const QString caption = u(c.caption);
            m->ReportCommand = u(c.command);
            TIzvestaji1F* w = TIzvestaji1F::Open(*m, caption, QStringLiteral("3"));
            if (!w)
                return;
            buildPage(*w);
            child<QLabel>(*w, "Label10")->setText(u("Izveštaj: ") + caption);
            child<QLineEdit>(*w, "Edit3")->setText(caption);
            TPodaciF* p = PodaciF();
            const int year = p ? p->Option(QStringLiteral("Tren akt god")).toInt() : QDate::currentDate().year();
            child<ui::DatePicker>(*w, "DateTimePicker2")->setValue(QDate::currentDate().addDays(1));
            child<ui::DatePicker>(*w, "DateTimePicker3")->setValue(QDate(year, 1, 1));
        });
}

} // namespace contracts
