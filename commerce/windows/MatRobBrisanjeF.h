#pragma once
// The choice of the goods window's "Obrisi": delete the document, reverse it,
// or neither.
#include <QDialog>

#include "commerce/GoodsRules.h"

class QPushButton;

class TMatRobBrisanjeF : public QDialog {
    Q_OBJECT
public:
    explicit TMatRobBrisanjeF(QWidget* parent = nullptr);
    // Shows the dialog; Esc and closing are "Odustajanje".
    commerce::DeleteChoice Choose();

    QPushButton* BitBtn1;   // "Brisanje dokumenta"
    QPushButton* BitBtn2;   // "Storniranje dokumenta"
    QPushButton* BitBtn3;   // "Odustajanje"
};
