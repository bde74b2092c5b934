#pragma once
// Chooser of the cash desk: "Blagajna" or "Blagajna cekova".
#include <optional>
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TIzborBlagajne : public QDialog {
    Q_OBJECT
public:
    explicit TIzborBlagajne(QWidget* parent = nullptr);
    // Shows the dialog modally; the chosen entry's index (0 "Blagajna", 1
    // "Blagajna cekova") when closed with "Prihvati", none otherwise.
    std::optional<int> Execute();

    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* BitBtn1;   // "Prihvati"
    QPushButton* BitBtn2;   // "Odustani"
};
