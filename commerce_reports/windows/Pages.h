#pragma once
// What the commercial report pages of the report window share: the page's
// heading, title field and print button, grids over the goods datasets, the
// period pickers and their opening dates.
#include <functional>
#include <QDate>
#include <QList>
#include <QString>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;
class TGlavnaF;
namespace db { class Dataset; }
namespace ledger { class TIzvestaji1F; }
namespace ui { class DatePicker; class DBGrid; struct GridColumn; }

namespace commerce_reports {

struct PageParts {
    QWidget* page = nullptr;
    QGridLayout* grid = nullptr;     // row 0 the heading, row 1 "Naslov:"; the page adds from row 2
    QLineEdit* title = nullptr;
    QPushButton* print = nullptr;
};

// Builds the page once (the print button's name tells whether it is): the
// heading label, "Naslov:" with its edit, and the print button, whose click
// runs `print` guarded. Returns the parts (found again on a later call).
PageParts BuildPage(ledger::TIzvestaji1F& w, const QString& page, const QString& heading, const QString& titleEdit,
                    const QString& button, std::function<void(ledger::TIzvestaji1F&)> print);

// The goods module's warehouses (DM), none without the module.
db::Dataset* GoodsWarehouses();
// A field of the dataset's current row; empty when it is closed or empty.
QString CurrentText(db::Dataset* ds, const char* field);

// A read-only grid over a shared dataset (opened when it is not).
ui::DBGrid* DatasetGrid(QWidget* parent, const QString& name, db::Dataset* ds, const QList<ui::GridColumn>& columns);

// The opening dates of a period whose pickers are linked (ui::linkDateRange):
// 1 January of the active year and `endDate`; the links then limit each other.
void SetPeriod(ui::DatePicker* start, ui::DatePicker* end, const QDate& endDate);

} // namespace commerce_reports
