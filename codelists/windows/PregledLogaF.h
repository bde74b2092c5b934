#pragma once
// The log viewer: shows log.txt of the program folder as it is whenever the
// window becomes active (of a large log its last lines), and deletes it on request.
#include <QWidget>

class QPlainTextEdit;
namespace ui {
class PushButton;
}

class TPregledLogaF : public QWidget {
    Q_OBJECT
public:
    explicit TPregledLogaF(QWidget* parent = nullptr);
    // Loads the log (or empties the view when there is none); runs at every
    // activation while the caption is "Pregled Log fajla".
    void FormActivate();
    void BitBtn1Click();   // "Brisanje Log fajla"

    QPlainTextEdit* RichEdit1;
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;   // "Povratak"
};
