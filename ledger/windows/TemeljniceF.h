#pragma once
// The voucher-draft window "Popis temeljnica": the drafts of the year with the
// lines of the current one, search, print, deletion and posting into the
// journal; and the posting dialog that asks the password again.
#include <QDialog>
#include <QWidget>
#include "platform/ui/DataAware.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Widgets.h"

class QComboBox;
class QLineEdit;
class QTabWidget;

class TTemNovF : public QDialog {
    Q_OBJECT
public:
    explicit TTemNovF(QWidget* parent = nullptr);
    void BitBtn1Click();   // Prihvati
    QLineEdit* Edit1;          // user name
    ui::PasswordEdit* Edit2;   // current password
    ui::DatePicker* DateTimePicker1;
    ui::PushButton* BitBtn1;
};

class TTemeljniceF : public QWidget {
    Q_OBJECT
public:
    explicit TTemeljniceF(QWidget* parent = nullptr);
    // The opener's set-up: the search field, the year lock's hook removed from
    // the draft source, the buttons in step with the lock.
    void Prepare(const QString& searchField = QStringLiteral("Vrsta"));

    void BitBtn1Click();   // Knjiženje
    void BitBtn4Click();   // Obriši
    void BitBtn6Click();   // Povratak
    void Edit1Change();
    void GoreSourceDataChange();
    void Action1Execute();   // F10: print preview of the draft

    ui::DataSource* GoreSource;
    ui::DataSource* DoleSource;
    ui::Panel* Panel1;
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn4;
    ui::PushButton* BitBtn6;
    ui::DBNavigator* DBNavigator1;
    QTabWidget* PageControl1;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;

    // Tests: the posting dialog before it is shown modally.
    static inline std::function<void(TTemNovF&)> dialogHook;
};

namespace ledger {
// Opens the voucher-draft window from the main menu.
void OpenVoucherDrafts();
}
