// The goods card page (GoodsCardPage.h).
#include "commerce_reports/windows/GoodsCardPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include "commerce/GoodsData.h"
#include "commerce_reports/GoodsCard.h"
#include "commerce_reports/windows/Pages.h"
#include "ledger/windows/Izvestaji1F.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "shell/PodaciF.h"
#include "shell/windows/GlavnaF.h"

namespace commerce_reports {

using ledger::TIzvestaji1F;

namespace {

QString u(const char* t) { return QString::fromUtf8(t); }

const char* const kCaption = "Robna kartica";
// Limits the article list to materials and finished products, by their Status.
const char* const kGoods = "([Status]='repro-materijal') or ([Status]='gotov proizvod')";

db::Dataset* articles() { return TIzvestaji1F::Shared(u("MatRob")); }

void build(TIzvestaji1F& w)
{
    // BuildPage supplies the frame with the title field and the button that calls
    // PrintGoodsCardPage; the rest of build adds the choosers between them.
    PageParts parts = BuildPage(w, u("12"), u("Izveštaj: Robna kartica"), u("Edit14"), u("BitBtn13"), PrintGoodsCardPage);
    // Stops when the page does not exist, or when the warehouse grid shows that an earlier opening
    // has already filled it.
    if (!parts.page || w.findChild<QWidget*>(u("DBGrid12")))
        return;
    parts.title->setText(u(kCaption));
    QWidget* p = parts.page;
    parts.grid->addWidget(new QLabel(u("Magacin:"), p), 2, 0);
    parts.grid->addWidget(DatasetGrid(p, u("DBGrid12"), GoodsWarehouses(),
                                      {{u("Sifra"), u("Šifra"), 60}, {u("Naziv"), u("Magacin"), 260}}),
                          3, 0, 1, 4);
    parts.grid->addWidget(new QLabel(u("Artikl:"), p), 4, 0);
    // The grid, the search panel and the print function use this one shared dataset, so the record
    // that the search or the user leaves current is the article that gets printed.
    db::Dataset* a = articles();
    parts.grid->addWidget(DatasetGrid(p, u("DBGrid13"), a,
                                      {{u("Sifra"), u("Šifra"), 70},
                                       {u("Naziv"), u("Naziv"), 260},
                                       {u("EAN13 kod"), u("EAN13 kod"), 110},
                                       {u("Kataloski broj"), u("Kataloški broj"), 110}}),
                          5, 0, 1, 4);
    auto* search = new ledger::SearchPanel(p, a, u("Edit13"), u("Label49"),
                                           {u("Sifra"), u("Naziv"), u("EAN13 kod"), u("Kataloski broj")});
    search->setObjectName(u("Edit13Panel"));
    parts.grid->addWidget(search, 6, 0, 1, 4);
    // The goods condition is set apart from the typed search, so that clearing the search text
    // does not remove it.
    search->setFixedCondition(u(kGoods));
    QLineEdit* edit = search->Edit;
    // Text typed for one field, such as a code, makes no sense in another, so a change of field
    // empties it. Qt sends the signal only when the index really changes; choosing the same field
    // again keeps the text.
    QObject::connect(search->Fields, &QComboBox::currentIndexChanged, edit, [edit] { edit->clear(); });
    auto* from = new ui::DatePicker(p);
    from->setObjectName(u("DateTimePicker12"));
    auto* to = new ui::DatePicker(p);
    to->setObjectName(u("DateTimePicker13"));
    ui::linkDateRange(from, to);
    parts.grid->addWidget(new QLabel(u("Period od:"), p), 7, 0);
    parts.grid->addWidget(from, 7, 1);
    parts.grid->addWidget(new QLabel(u("do (ne uključujući i ovaj dan):"), p), 8, 0);
    parts.grid->addWidget(to, 8, 1);
    // Of the spare height the article grid gets two parts and the warehouse grid one.
    parts.grid->setRowStretch(3, 1);
    parts.grid->setRowStretch(5, 2);
}

} // namespace

void PrintGoodsCardPage(TIzvestaji1F& w)
{
    TPodaciF* p = PodaciF();
    db::Dataset* a = articles();
    db::Dataset* m = GoodsWarehouses();
    auto* from = w.findChild<ui::DatePicker*>(u("DateTimePicker12"));
    auto* to = w.findChild<ui::DatePicker*>(u("DateTimePicker13"));
    auto* title = w.findChild<QLineEdit*>(u("Edit14"));
    // If a dataset or a control is missing, nothing is printed and no message appears.
    if (!p || !a || !m || !from || !to || !title)
        return;
    // The choice is copied out of the datasets and controls before the preview opens, so the card
    // does not depend on what happens to the current records afterwards.
    GoodsCardChoice c;
    c.articleCode = CurrentText(a, "Sifra");
    c.articleName = CurrentText(a, "Naziv");
    c.warehouseCode = CurrentText(m, "Sifra");
    c.warehouseName = CurrentText(m, "KomNaz");
    c.from = from->date();
    c.to = to->date();
    c.title = title->text();
    // The preview's deactivation and activation keep the typed search and its filter.
    TIzvestaji1F::PreviewPending = true;
    // The lambda refers to the local choice, so ShowPreview has to run it before returning.
    // PreviewPending must be set before this call, since the window loses its activation during
    // it.
    w.ShowPreview([&] { PrintGoodsCard(*p, c); });
}

void InstallGoodsCardCommand(TGlavnaF& main)
{
    main.SetCommand(u("Robnakartica1"), [&main] {
        TIzvestaji1F* w = TIzvestaji1F::Open(main, u(kCaption), u("12"), 1128);
        if (!w)
            return;
        build(*w);
        w->setMinimumHeight(450);
        // Grows the frame to its size hint without shrinking it: a size of 800 x 300 with a hint
        // of 600 x 450 becomes 800 x 450. The minimum height is set first so that the hint can
        // take it into account.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->resize(sub->size().expandedTo(sub->sizeHint()));
        if (auto* f = w->findChild<QComboBox*>(u("Edit13Polje")))
            f->setCurrentIndex(0);
        // The end day is not counted, as the page's caption says, so tomorrow is passed to include
        // today's movements.
        SetPeriod(w->findChild<ui::DatePicker*>(u("DateTimePicker12")), w->findChild<ui::DatePicker*>(u("DateTimePicker13")),
                  QDate::currentDate().addDays(1));
    });
}

} // namespace commerce_reports
