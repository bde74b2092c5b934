#pragma once
// The year lock on a window: its own data sources cancel every edit and insert
// at once, and the push buttons placed directly on its own panels are disabled,
// except "Povratak". Speed buttons, buttons elsewhere and whatever belongs to
// an embedded frame are left alone.
class QWidget;

namespace db { class DataSource; }

namespace ui {

void applyYearLock(QWidget* window);
// The state-change handler the lock gives a data source.
void yearLockStateChange(db::DataSource& source);

} // namespace ui
