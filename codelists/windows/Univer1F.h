#pragma once
// The code-list window: one window class that shows, searches, edits and picks
// from about forty code lists. The caption selects the list; the catalogue
// configures the window for it (page, dataset, search choices, layout). As a
// modal picker it answers its caller through the picker protocol (Univer.h).
#include <functional>
#include <optional>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"
#include "codelists/Univer.h"

class QAction;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace codelists {

// One labelled row of a notebook page: label, data control, lookup button.
struct UniverRow {
    QString field;
    QLabel* label = nullptr;
    QWidget* editor = nullptr;
    ui::SpeedButton* button = nullptr;
    bool codePart = false;   // writable only while a row is inserted
    void setVisible(bool on);
    void setLabel(const QString& text);
};

} // namespace codelists

class TUniver1F : public QWidget {
    Q_OBJECT
public:
    explicit TUniver1F(QWidget* parent = nullptr);
    ~TUniver1F() override;

    // ---- set-up by the openers
    // Selects the notebook page and binds it, the grid and the navigator to ds.
    void ShowPage(const QString& page, db::Dataset* ds);
    QString page() const;
    // The search choices, exactly these; the selected one by index.
    void SetSearchChoices(const QStringList& choices, int selected = 0);
    // A row of the active page by its field (nullptr when the page has none).
    codelists::UniverRow* Row(const QString& field);
    codelists::UniverRow* Row(const QString& page, const QString& field);
    // A lookup button of any page by its component name.
    ui::SpeedButton* LookupButton(const QString& name) const;
    void SetSizeable(bool on, int maxHeight = 0);
    // Makes the window a modal picker: "Povratak" takes the top and height of
    // "Obriši", "Prenos" shows.
    void MakePicker();
    bool IsPicker() const;
    // Shows the picker modally; true when it closed with "Prenos" (OK).
    bool ShowModal();
    // What "Prenos" answered by the program's picker mode; none before it
    // (and after another close).
    const std::optional<codelists::PickerAnswer>& Answer() const { return m_answer; }
    db::Dataset* Dataset() const;
    // The grid columns (field, title, width) shown for the list.
    void SetGridColumns(const QList<ui::GridColumn>& columns);

    // ---- handlers (component names of the program)
    void Edit1Change();
    void ComboBox1Change();
    void UniverSourceStateChange();
    void FormActivate();
    void BitBtn1Click();   // Novi
    void BitBtn2Click();   // Izmeni
    void BitBtn3Click();   // Prihvati
    void BitBtn4Click();   // Obriši
    void BitBtn5Click();   // Odustani
    void BitBtn6Click();   // Povratak
    void BitBtn8Click();   // Prenos
    void DBGrid1DblClick();
    void DBRadioGroup1Change();
    void Action1Execute();   // F10
    void Action2Execute();   // Ctrl+I
    // True while the year lock holds the window; LiftYearLock frees it (the
    // lists that stay editable in a locked year).
    bool YearLocked() const;
    void LiftYearLock();
    void Button1Click();     // Promena šifre
    void Button2Click();     // Prava pristupa
    void Frame31BitBtn3Click();   // Standardno radno vreme
    void DBGrid1MouseDown();      // page "20"

    // ---- components
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;
    ui::PushButton* BitBtn3;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn5;
    ui::PushButton* BitBtn6;
    ui::PushButton* BitBtn8;
    ui::DBNavigator* DBNavigator1;
    ui::Panel* Panel3;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::Notebook* Notebook1;
    ui::DataSource* UniverSource;
    QAction* Action1;
    QAction* Action2;
    QPushButton* Button1;
    QPushButton* Button2;
    QLabel* Label1;          // "Filter", hidden
    ui::Panel* ButtonPanel;

    // Print of the list (F10): installed by the report layer when it is there.
    static std::function<void(TUniver1F&)> printHandler;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool event(QEvent* e) override;

private:
    void buildPages();
    QWidget* buildPage(const QString& name);
    void bindPage(const QString& name);
    void focusFor(bool insert);
    bool userRowAllowed(bool inserting);
    void usersPageState();
    void cashAnalyticsRows();
    void setRowEnabled(int row, bool on);
    void lookupClicked(const QString& button);

    QHash<QString, QList<codelists::UniverRow>> m_rows;   // by page
    QHash<QString, ui::SpeedButton*> m_buttons;
    ui::PasswordEdit* m_password = nullptr;
    bool m_modal = false;
    bool m_ok = false;
    std::optional<codelists::PickerAnswer> m_answer;
    QEventLoop* m_loop = nullptr;
    bool m_searching = false;
};
