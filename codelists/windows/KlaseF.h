#pragma once
// Classes of articles and of services (KlasGlava): the window that lists,
// searches and edits one kind of class and picks a class for the article and
// service pages of the code-list window.
#include <optional>
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "codelists/Univer.h"

class QCheckBox;
class QComboBox;
class QEventLoop;
class QLineEdit;
class QTabWidget;

class TKlaseF : public QWidget {
    Q_OBJECT
public:
    explicit TKlaseF(QWidget* parent = nullptr);
    // Binds the navigator, edits, grid and the window's state to the classes of
    // the caption's kind; the search choices "Sifra" and "Naziv".
    void BindDataSource(db::Dataset* ds);
    void MakePicker();
    bool ShowModal();   // true on "Prenos"
    // The class chosen with "Prenos" (its code); none before it.
    const std::optional<codelists::PickerAnswer>& Answer() const { return m_answer; }

    void Edit1Change();
    void BitBtn1Click();   // Novi
    void BitBtn2Click();   // Izmeni
    void BitBtn3Click();   // Obriši
    void BitBtn4Click();   // Povratak
    void BitBtn5Click();   // Prenos
    void BitBtn6Click();   // Prihvati
    void BitBtn7Click();   // Odustani
    void SpeedButton1Click();   // tax lookup
    void DBGrid1DblClick();
    void StateChange();

    ui::DataSource* KlaseS;
    ui::Panel* Panel1;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;
    ui::PushButton* BitBtn3;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn5;
    ui::PushButton* BitBtn6;
    ui::PushButton* BitBtn7;
    ui::DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::DBEdit* DBEdit1;   // Sifra Gla
    ui::DBEdit* DBEdit2;   // Sifra Suf
    ui::DBEdit* DBEdit3;   // Sifra
    ui::DBEdit* DBEdit4;   // Naziv
    ui::DBCheckBox* DBCheckBox1;
    ui::DBEdit* DBEdit5;   // Sifra_poreza
    ui::DBEdit* DBEdit6;   // Naziv_poreza
    ui::SpeedButton* SpeedButton1;

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    QString kindCondition() const;
    void applySearch(const QString& text);
    QString m_parked;
    bool m_ok = false;
    std::optional<codelists::PickerAnswer> m_answer;
    QEventLoop* m_loop = nullptr;
};

namespace codelists {
// The class picker of the article and service pages (mode "klase u artikle");
// the chosen class (its code), none when none was chosen.
std::optional<PickerAnswer> PickClass(const QString& caption);
}
