#pragma once
// Page "28" of the report window, "Genericki izvestaj glavne knjige": the
// accounts the user marks in the chart, each with every account below it,
// their opening balances, the turnover of a period and the balance; its
// opener from the finance menu.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGlavnaF;
namespace ui {
class DatePicker;
class DBGrid;
}

namespace ledger {

class TIzvestaji1F;

class AccountReportPage : public QWidget {
    Q_OBJECT
public:
    AccountReportPage(TIzvestaji1F& window, QWidget* page);

    QLabel* Label112;                     // "Izveštaj: ..."
    QLineEdit* Edit31;                    // title
    ui::DatePicker* DateTimePicker33;     // from, included
    ui::DatePicker* DateTimePicker34;     // to, excluded
    QComboBox* ComboBox10;                // the search field: "Konto"
    QLineEdit* Edit33;                    // search text
    ui::DBGrid* DBGrid18;                 // the chart (UpKon1), multiple selection
    QPushButton* BitBtn29;                // "Ispis"

    // The codes of the marked accounts, in the grid's order.
    QStringList MarkedAccounts() const;
    void Edit33Change();
    void BitBtn29Click();

private:
    TIzvestaji1F& m_w;
    bool m_searching = false;
};

// The page of the window, made on first use.
AccountReportPage* Page28(TIzvestaji1F& w);
// Opens the report window "Genericki izvestaj glavne knjige" on page 28: the
// period from 1 January of the active year to tomorrow, search by "Konto".
TIzvestaji1F* OpenAccountReport(TGlavnaF& main);
// The finance menu's "Genericki izvestaj glavne knjige".
void InstallAccountReportCommands(TGlavnaF& main);

} // namespace ledger
