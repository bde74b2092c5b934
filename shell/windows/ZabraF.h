#pragma once
// The rights window: what the current user of the user list may not do, by
// component (side-panel buttons, menu items) and by window.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class DataSource;
class Table;
}
namespace ui {
class DBGrid;
}

class TZabraF : public QDialog {
    Q_OBJECT
public:
    // korisnici stands on the user whose rights are edited; ppris and ppris1 are
    // its rights rows (details of korisniciS), kompon the component catalogue.
    TZabraF(db::Table* korisnici, db::DataSource* korisniciS, db::Table* kompon, db::DataSource* komponS,
            db::Table* ppris, db::Table* ppris1, QWidget* parent = nullptr);

    QLineEdit* DBEdit1;        // user name
    QComboBox* ComboBox1;      // "Kategorija:"
    QComboBox* ComboBox2;      // "Modul:"
    ui::DBGrid* DBGrid1;       // components
    QGroupBox* GroupBox1;      // "Zabrana: "
    QCheckBox* DBCheckBox1;    // "Pristupa" (Nedostupno)
    QCheckBox* DBCheckBox2;    // "Unosa novih podataka" (Unos)
    QCheckBox* DBCheckBox3;    // "Izmene podataka" (Izmena)
    QCheckBox* DBCheckBox4;    // "Brisanja podataka" (Brisanje)
    QPushButton* BitBtn1;      // "Povratak"

    void ComboBox1Change();    // category
    void ComboBox2Change();    // module
    void BitBtn1Click();
    // True when the user has a rights row for the component (drawn red).
    bool hasRights(const QString& componentName) const;

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void readFlags();
    void flagClicked(QCheckBox* box, const QString& field);
    db::Table* m_korisnici;
    db::Table* m_kompon;
    db::Table* m_ppris;
    db::Table* m_ppris1;
    bool m_reading = false;
};
