#pragma once
// The windows that make and undo payment orders of a source: the payroll
// runs ("Generisanje virmana - stalno zaposleni", "Specifikacija virmana -
// obracun plate") and the benefit calculations (TfrmGenerisanjeVirmana,
// "Pravljenje temeljnica (porodiljko i bolovanje preko 30 dana)" and
// "Specifikacija virmana - porodiljko i bolovanje preko 30 dana").
#include <QWidget>

class QPushButton;
class TGlavnaF;
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
class Panel;
}

// The payroll runs with the column "Virmani".
class TVirmaniPlataF : public QWidget {
    Q_OBJECT
public:
    explicit TVirmaniPlataF(QWidget* parent = nullptr);
    void Reopen();
    void BitBtn8Click();   // Generisanje virmana
    void BitBtn1Click();   // Brisanje virmana / Ispis
    bool Specification() const;

    db::Query* OD;
    db::DataSource* ODS;
    ui::DBGrid* DBGrid37;
    ui::Panel *Panel1, *Panel3;
    QPushButton *BitBtn8, *BitBtn1, *BitBtn6;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TfrmGenerisanjeVirmana : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGenerisanjeVirmana(QWidget* parent = nullptr);
    void BitBtn8Click();   // Generisanje virmana / Specifikacija virmana
    void BitBtn1Click();   // Brisanje virmana
    bool Generation() const;

    db::DataSource* dsObracunNaknadaGlavna;
    ui::DBGrid* DBGrid37;
    ui::Panel *Panel1, *Panel3;
    QPushButton *BitBtn8, *BitBtn1, *BitBtn6;
};

namespace payments {
void OpenPayrollOrderGeneration(TGlavnaF& main, bool specification);
void OpenBenefitOrderGeneration(TGlavnaF& main, bool specification);
}
