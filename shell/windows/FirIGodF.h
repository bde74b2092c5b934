#pragma once
// The firm and business-year window: the list of firms and their years, new
// firms and years made from the templates of the data root, deleting them with
// their folders, and the switch of the active firm and year.
#include <functional>
#include <optional>
#include <QDialog>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

class QTabWidget;

namespace shell {

// True when a folder path is longer than the file system takes (a name of
// more than 255 bytes, or a path that leaves no room for the files in it).
bool PathTooLong(const QString& folder);

} // namespace shell

class TFirIGodF : public QDialog {
    Q_OBJECT
public:
    explicit TFirIGodF(QWidget* parent = nullptr);

    void NovaFirmaClick();     // BitBtn1
    void NovaGodinaClick();    // BitBtn2
    void PromenaClick();       // BitBtn3
    void ObrisiFirmuClick();   // BitBtn4
    void ObrisiGodinuClick();  // BitBtn5
    void PovratakClick();      // BitBtn6
    void PrihvatiClick();      // BitBtn7
    void OdustaniClick();      // BitBtn8
    void PickMunicipality();   // SpeedButton1
    void PickOrgClass();       // SpeedButton2
    void PickFunctionalClass();// SpeedButton3

    ui::DataSource* FirmaS;
    ui::DataSource* GodinaS;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;    // firms
    ui::DBGrid* DBGrid2;    // years
    ui::DBEdit* DBEdit1;    // Naziv firme
    ui::DBNavigator* DBNavigator1;
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;
    ui::PushButton* BitBtn3;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn5;
    ui::PushButton* BitBtn6;
    ui::PushButton* BitBtn7;
    ui::PushButton* BitBtn8;
    ui::SpeedButton* SpeedButton1;
    ui::SpeedButton* SpeedButton2;
    ui::SpeedButton* SpeedButton3;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    bool refuseWhileEditing();
    void pick(const QString& caption, const QString& page, const QString& dataset, const QString& mode,
              const QString& field);
    void pickDeclared(const QString& field);
    // Makes a year of the current firm; false when it was not made (undone).
    bool makeYear();
    void stateChange();
};
