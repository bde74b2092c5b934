#pragma once
// The payroll module's chooser of month and kind, asked by its side-panel button.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The payroll chooser: the month (index 0 = December of the previous year) and
// the kind of calculation.
class TfrmIzborObracun : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIzborObracun(QWidget* parent = nullptr);
    bool Execute();
    void setKinds(const QString& label, const QStringList& kinds, int selected);
    void setMonth(int index);
    int month() const;
    int kind() const;

    QLabel* lblMesec;
    QComboBox* cbMesec;
    QLabel* lblVrsta;
    QComboBox* cbVrsta;
    QPushButton* btnPrihvati;
    QPushButton* btnOdustani;
};

// Month names of the payroll lists; the position is the month index.
const QStringList& PayrollMonthNames();
