#pragma once
// The windows of the transport allowance: its constants, the net amount of
// every person, the calculations with their lines, and the dialog of a new
// calculation (month and payment date).
#include <QDialog>
#include <QWidget>

class QComboBox;
class QPushButton;
namespace db {
class DataSource;
}
namespace ui {
class DBEdit;
class DBGrid;
class DatePicker;
class Panel;
class PushButton;
}

class TfrmPrevozKonst : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrevozKonst(QWidget* parent = nullptr);
    void BitBtn7Click();    // Prihvati
    void BitBtn9Click();    // Odustani
    void BitBtn10Click();   // Povratak
    db::DataSource* dsPrevozKonst;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn7, *BitBtn9, *BitBtn10;
protected:
    void closeEvent(QCloseEvent* e) override;
};

class TfrmPrevozKonf : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrevozKonf(QWidget* parent = nullptr);
    void BitBtn7Click();    // Prihvati
    void BitBtn9Click();    // Odustani
    void BitBtn10Click();   // Povratak
    db::DataSource* dsPrevozKonf;
    ui::DBGrid* DBGrid1;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn7, *BitBtn9, *BitBtn10;
protected:
    void closeEvent(QCloseEvent* e) override;
};

class TfrmPrevozNovObracun : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrevozNovObracun(QWidget* parent = nullptr);
    QComboBox* ComboBox1;            // Mesec (position = month index)
    ui::DatePicker* DateTimePicker1; // Datum isplate
    QPushButton* BitBtn1;            // Prihvati
    QPushButton* BitBtn2;            // Odustani
};
TfrmPrevozNovObracun& frmPrevozNovObracun();

class TfrmPrevozObracun : public QWidget {
    Q_OBJECT
public:
    explicit TfrmPrevozObracun(QWidget* parent = nullptr);
    void BitBtn7Click();    // Novi
    void BitBtn9Click();    // Obrisi
    void BitBtn10Click();   // Povratak
    // The monthly calculation with the dialog's month and date.
    void CalculateTransport();
    db::DataSource* dsPrevozGla;
    db::DataSource* dsPrevozStavke;
    ui::DBGrid* DBGrid1;
    ui::DBGrid* DBGrid2;
    ui::Panel* Panel1;
    ui::PushButton *BitBtn7, *BitBtn9, *BitBtn10;
protected:
    void closeEvent(QCloseEvent* e) override;
};
