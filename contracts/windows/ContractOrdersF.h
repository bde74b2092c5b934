#pragma once
// The contract calculations' payment orders ("Virmani" of the three contract
// menus): under "Generisanje virmana - <kind>" the run button makes the
// orders of the calculation under the cursor and "Brisanje virmana" deletes
// them; under "Specifikacija virmana - <kind>" the button "Ispis" (and F10)
// prints their order list. The window's caption is its mode.
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class TGlavnaF;
namespace ui {
class DBGrid;
class Panel;
}

namespace contracts {

class TVirmaniUgovoriF : public QWidget {
    Q_OBJECT
public:
    explicit TVirmaniUgovoriF(QWidget* parent = nullptr);
    void BitBtn8Click();   // Generisanje virmana
    void BitBtn1Click();   // Brisanje virmana / Ispis
    bool Specification() const;

    QLabel* TabSheet1;
    ui::DBGrid* DBGrid37;
    QComboBox* ComboBox2;   // service contracts' kinds: "Ugovor o delu", "Upravni i nadzorni odbor"
    ui::Panel *Panel1, *Panel3;
    QPushButton *BitBtn8, *BitBtn1, *BitBtn6;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void printSpecification();
    void refreshList();
};

// "Generisanje virmana" / "Specifikacija virmana" for the main window's contract kind.
void OpenContractOrders(TGlavnaF& main, bool orderList);

} // namespace contracts
