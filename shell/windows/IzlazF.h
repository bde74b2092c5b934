#pragma once
// The exit dialog: back to the program, back to the sign-in, or leave.
#include <QDialog>

class QPushButton;
class TGlavnaF;

class TIzlazF : public QDialog {
    Q_OBJECT
public:
    explicit TIzlazF(TGlavnaF* main);
    // Modal result: 6 (Yes) leave, 7 (No) back to the sign-in (already done
    // when it returns), 2 (Cancel) back to the program.
    int Execute();

    QPushButton* BitBtn1;  // "Povratak u program"
    QPushButton* BitBtn2;  // "Povratak na identifikaciju"
    QPushButton* BitBtn3;  // "Izlaz iz programa"

    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    TGlavnaF* m_main;
};
