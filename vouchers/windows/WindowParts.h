#pragma once
// What the voucher windows are built of alike: named buttons, the page of
// their one grid, a dataset read again on the row it stood on, and that done
// at the end of a command whatever ended it.
#include <QString>
#include <functional>

class QPushButton;
class QTabWidget;
class QWidget;
namespace db {
class Dataset;
}
namespace ui {
class DBGrid;
}

namespace vouchers {

QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text);
// PageControl1 with its one page TabSheet1 holding the read-only grid DBGrid37.
QTabWidget* GridPage(QWidget* parent, ui::DBGrid*& grid, const QString& caption = {});
// Reads the dataset again (opens it when closed), back on the row it stood on.
void RefreshKeepingRow(db::Dataset& ds);

// Runs its task when the scope ends (a command's refresh of its list).
class AtScopeEnd {
public:
    explicit AtScopeEnd(std::function<void()> task) : m_task(std::move(task)) {}
    ~AtScopeEnd()
    {
        if (m_task)
            m_task();
    }
    AtScopeEnd(const AtScopeEnd&) = delete;
    AtScopeEnd& operator=(const AtScopeEnd&) = delete;

private:
    std::function<void()> m_task;
};

} // namespace vouchers
