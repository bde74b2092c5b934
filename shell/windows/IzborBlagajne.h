#pragma once
// Chooser of the cash desk: "Blagajna" or "Blagajna cekova".
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TIzborBlagajne : public QDialog {
    Q_OBJECT
public:
    explicit TIzborBlagajne(QWidget* parent = nullptr);
    // Shows the dialog modally; true when closed with "Prihvati".
    bool Execute();
    int index() const;

    QLabel* Label1;
    QComboBox* ComboBox1;
    QPushButton* BitBtn1;   // "Prihvati"
    QPushButton* BitBtn2;   // "Odustani"
};

extern TIzborBlagajne* IzborBlagajne;
