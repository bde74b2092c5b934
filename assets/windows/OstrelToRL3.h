#pragma once
// The import and reconciliation of a count file of the outside counting
// program, "Uvoz podataka iz Ostrel Osnovnih Sredstava": the readings, the
// surplus, the shortage, the change of place and the unresolved readings,
// each on its page with a search box; the marked differences booked as
// change documents.
#include <QWidget>
#include "assets/CountImport.h"

class QCloseEvent;
class QLineEdit;
class QMenu;
class QTabWidget;
namespace db {
class DataSource;
class Table;
}
namespace ui {
class DBGrid;
class PushButton;
}

class TfrmOstrelToRL3 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmOstrelToRL3(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    ui::DBGrid *DBGrid1, *DBGrid2, *DBGrid3, *DBGrid4, *DBGrid5;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5;   // the search boxes of the five pages
    ui::PushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6;
    QMenu *PopupMenu1, *PopupMenu2, *PopupMenu3;        // surplus, shortage, place
    db::DataSource *UvezenoS, *VisakS, *ManjakS, *MestoS, *NeRazS;

    void Button1Click();   // import a new file
    void Button2Click();   // "Povratak"
    void Button3Click();   // "Refresh" of the unresolved readings
    void MakeDocument(assets::CountTab tab);   // "Unos dokumenta" of a tab
    void DBGrid5DblClick();                    // a new register entry for an unresolved reading
    // Postavi sve na "OK" / "Ignore" / suprotnu oznaku, on every row of a view.
    enum class Mark { Ok, Ignore, Toggle };
    void MarkAll(assets::CountTab tab, Mark mark);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void search(db::Table* view, QLineEdit* box, const QString& column);
    void refreshViews();
    db::Table* viewOf(assets::CountTab tab) const;
    QLineEdit* searchOf(assets::CountTab tab) const;
};
