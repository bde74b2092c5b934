#pragma once
// The sign-in window: pick a user, type the password. Three failures in one
// run end the program.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TGlavnaF;

class TIdentifikacijaF : public QDialog {
    Q_OBJECT
public:
    explicit TIdentifikacijaF(TGlavnaF* main);
    // Shows the window modally. True when a user signed in; false when the
    // program has to end ("Odustani" or the third wrong password).
    bool Run();
    int failures() const { return m_failures; }
    // Selects a user of the list by name (start-up preselects the last one).
    void selectUser(const QString& name);

    QLabel* Label1;        // the note
    QLabel* Label2;        // "Korisnicko ime:"
    QLabel* Label3;        // "Šifra:"
    QListWidget* DBGrid1;  // user names
    QLineEdit* Edit1;      // password, echoes "?"
    QPushButton* BitBtn1;  // "Prihvati"
    QPushButton* BitBtn2;  // "Odustani"

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void reject() override;

private:
    void loadUsers();
    TGlavnaF* m_main;
    int m_failures = 0;
    bool m_signedIn = false;
    QList<qint64> m_records;
};
