#pragma once
// Page "42" of the report window: the analytic report ("Analiticki izvestaj")
// and the open items by analytics ("Popis otvorenih stavki"). The kind grid
// and the value grid show the shared lists; the value grid follows the kind.
#include <QObject>
#include <QString>
#include "ledger/AnalyticReport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGlavnaF;
namespace db { class DataSource; class Dataset; }
namespace ui { class DBGrid; class DatePicker; class Panel; }

namespace ledger {

class TIzvestaji1F;

// Where the values of a kind are listed.
// CodeList: the shared (or the firm's) code list that a kind names other than the municipalities.
enum class AnalyticSource { None, Projects, WorkUnits, Partners, Authors, Staff, Municipalities, CodeList };
// By the kind's table and constant (the value grid).
AnalyticSource SourceByTable(const QString& tabela, const QString& konstante);
// By the kind's code (the analytic search and the open items).
AnalyticSource SourceByCode(const QString& kind);

class AnalyticReportPage : public QObject {
    Q_OBJECT
public:
    explicit AnalyticReportPage(TIzvestaji1F& w);
    // The page of the window, made on first use.
    static AnalyticReportPage* Of(TIzvestaji1F& w);

    TIzvestaji1F& window;
    QLabel* Label164;                 // the report label
    QLineEdit* Edit50;                // the title
    QComboBox* ComboBox21;            // kinds search field
    QLineEdit* Edit61;                // kinds search text
    ui::DBGrid* DBGrid33;             // kinds
    QComboBox* ComboBox13;            // the variant
    QCheckBox* CheckBox7;             // "Zbirno"
    QComboBox* ComboBox22;            // analytic search field
    QLineEdit* Edit62;                // analytic search text
    ui::DBGrid* DBGrid46;             // the kind's analytics
    ui::Panel* Panel12;               // the period
    ui::DatePicker* DateTimePicker44; // from, included
    ui::DatePicker* DateTimePicker43; // to, excluded
    QPushButton* BitBtn45;            // "Ispis"
    QPushButton* Button1;             // "Excel"
    db::DataSource* DataSource2;      // VrAnal
    db::DataSource* ValueSource;      // the dataset of the value grid

    void ComboBox13Change();
    void CheckBox7Click();
    void ComboBox21Change();
    void Edit61Change();
    void ComboBox22Change();
    void Edit62Change();
    void DataSource2DataChange();
    void BitBtn45Click();
    void Button1Click();
    void ExportAnalyticReportExcel();

    // The current kind, the chosen analytic (current row of the value grid), the settings.
    AnalyticKind CurrentKind() const;
    QString AnalyticCode() const;
    QString AnalyticName() const;
    AnalyticReportParams Params() const;
    AnalyticSource Source() const { return m_source; }

    // The folder of the exported workbooks (the user's documents when empty) and the last one.
    static QString OutputFolder;
    QString LastWorkbook;

private:
    void bindValues(AnalyticSource s);
    db::Dataset* dataset(AnalyticSource s) const;
    db::Dataset* codeList(const AnalyticKind& k);
    void search(AnalyticSource s, const QString& kind, const QString& text);
    void printAnalyticReport();
    void printOpenItems();
    AnalyticSource m_source = AnalyticSource::None;     // the list the value grid shows
    AnalyticSource m_searched = AnalyticSource::None;   // the list a search text filters
    QString m_kind;                                      // the kind the value grid follows
    db::Dataset* m_list = nullptr;                       // the page's own code list (CodeList)
    QString m_listKey;
};

// The openers of the finance menu.
TIzvestaji1F* OpenAnalyticReport(TGlavnaF& main);
TIzvestaji1F* OpenOpenItemsByAnalytics(TGlavnaF& main);
// The analytic report with the kind (and the analytic) preselected, as the
// print of the projects list opens it.
TIzvestaji1F* OpenAnalyticReportFor(TGlavnaF& main, const QString& kind, const QString& analytic);
void InstallAnalyticReportCommands(TGlavnaF& main);

} // namespace ledger
