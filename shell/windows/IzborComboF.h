#pragma once
// General chooser of one entry of a list (TIzborComboF), and the buttons of
// every chooser.
#include <optional>
#include <QDialog>
#include <QStringList>

class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;

class TIzborComboF : public QDialog {
    Q_OBJECT
public:
    explicit TIzborComboF(QWidget* parent = nullptr);
    // The entry chosen with "Prihvati".
    struct Choice {
        int index = -1;
        QString text;
    };
    // Shows the dialog modally; the chosen entry when closed with "Prihvati",
    // none otherwise. The list, selection, label and size stay as they are
    // between uses.
    std::optional<Choice> Execute();

    // Clears and fills the list, sets the label and the selection.
    void setChoices(const QString& label, const QStringList& items, int selected);
    // Dialog and list widths in pixels (0 keeps the natural width).
    void setWidths(int dialogWidth, int listWidth);
    // The entry selected now (also after "Odustani").
    int index() const;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* BitBtn1;   // "Prihvati"
    QPushButton* BitBtn2;   // "Odustani"
};

// "Prihvati" (default, accepts) and "Odustani" (rejects), BitBtn1 and BitBtn2,
// right-aligned below the rest of a chooser.
void AddChooserButtons(QDialog* d, QPushButton*& ok, QPushButton*& cancel, QBoxLayout* into);
