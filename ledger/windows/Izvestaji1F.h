#pragma once
// The report window: one child window class for every report of every module. Its notebook
// holds the parameter pages "1".."56" (no "24"), chosen by caption; the caption the opener
// gives is the report and the window's mode. While the window is inactive its search texts
// are parked and the shared datasets carry none of its filters; closing puts back the normal
// filters of the datasets that some pages change.
#include <functional>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QPushButton;
class TGlavnaF;
namespace db { class Dataset; }
namespace ui { class Notebook; }

namespace ledger {

// The search panel of a page: "Traži:", the field to search in, the search edit (and its
// hidden companion label, where the frame keeps the text while the window is inactive).
// Typing filters the dataset to the rows whose field begins with the text.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    SearchPanel(QWidget* parent, db::Dataset* ds, const QString& editName, const QString& labelName,
                const QStringList& fields);
    QComboBox* Fields;
    QLineEdit* Edit;
    QLabel* Kept;
    db::Dataset* dataset() const { return m_ds; }
    // An extra condition joined to the search ("[tip konta]='analiticki'"), empty for none.
    void setFixedCondition(const QString& condition) { m_fixed = condition; apply(); }
    void apply();
private:
    db::Dataset* m_ds;
    QString m_fixed;
};

class TIzvestaji1F : public QWidget {
    Q_OBJECT
public:
    explicit TIzvestaji1F(QWidget* parent = nullptr);
    ~TIzvestaji1F() override;

    ui::Notebook* Notebook1;
    QPushButton* BitBtn6;                 // "Povratak"

    QString ReportVariant;                // a sub-variant of a report ("Obrazac OZ RJ")
    bool ByWorkUnits = false;             // payroll forms by work units
    bool FromBudget = false;              // payroll recapitulations: amounts from the budget
    // Set by a print handler that keeps a search text, just before its preview; consumed by
    // the first activation of a report window after it. Shared by all report windows.
    static bool PreviewPending;
    // Set by the page of "Kartice glavne knjige (sa analitikama)": applies its
    // search mode again, first thing at every activation of that window.
    std::function<void()> OnAnalyticCardActivate;

    // Opening: hourglass, the window for the caption (an open one is brought to the front),
    // the page chosen by its caption, the help file; returns the window to set up further.
    static TIzvestaji1F* Open(TGlavnaF& main, const QString& caption, const QString& page, int helpContext = 0);
    bool SelectPage(const QString& caption);
    QString ActivePage() const;
    QWidget* Page(const QString& caption) const;
    // The page's search panel, made on first use.
    SearchPanel* AddSearchPanel(const QString& page, db::Dataset* ds, const QString& editName,
                                const QString& labelName, const QStringList& fields);

    // A print handler's preview: with PreviewPending set, the window is deactivated and
    // activated again around it, as when the preview takes the focus and gives it back.
    void ShowPreview(const std::function<void()>& preview);

    void FormActivate();
    void FormDeactivate();
    void BitBtn6Click();                  // "Povratak"

    // The central data module's dataset of that name (nullptr when no subsystem has it).
    static db::Dataset* Shared(const QString& qualifiedName);

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void restoreOnClose();
    QMdiArea* m_area = nullptr;
    bool m_active = false;
    bool m_closed = false;
};

} // namespace ledger
