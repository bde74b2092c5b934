#pragma once
// "Evidentiranje placanja": the payments received on one invoice or advance
// invoice (the header EvidPlacRac stands on), what is still to be paid, and
// the payments added, changed and deleted under the overpayment guard.
#include <QDialog>

namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
class DBNavigator;
class Notebook;
class Panel;
class PushButton;
}

namespace commerce {

class TfrmEvidPlacIzlRac : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEvidPlacIzlRac(QWidget* parent = nullptr);

    void BitBtn1Click();   // Novi
    void BitBtn2Click();   // Izmeni
    void BitBtn3Click();   // Obriši
    void BitBtn5Click();   // Prihvati
    void BitBtn6Click();   // Odustani

    db::DataSource* EvidPlacRacS;
    db::DataSource* DoleS;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;   // Novi, Izmeni, Obriši, Povratak, Prihvati, Odustani
    ui::DBNavigator* DBNavigator1;
    ui::DBEdit *DBEdit1, *DBEdit2;   // still to be paid, buyer
    ui::Notebook* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::DBEdit *DBEdit3, *DBEdit4;   // date, amount

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void updateStates();
};

} // namespace commerce
