#pragma once
// The window of the example, opened from its menu item.
#include <QWidget>

namespace ui {
class DBGrid;
class DBEdit;
class PushButton;
}

namespace beleske {

// The window, named as the program names it; object name "BeleskeF" is its
// component name for the rights.
class TBeleskeF : public QWidget {
    Q_OBJECT
public:
    explicit TBeleskeF(QWidget* parent = nullptr);
    ui::DBGrid* DBGrid1;
    ui::DBEdit* DBEdit1;       // Tekst
    ui::PushButton* BitBtn1;   // "Novi"
    ui::PushButton* BitBtn2;   // "Prihvati"
    ui::PushButton* BitBtn6;   // "Povratak"
};

} // namespace beleske
