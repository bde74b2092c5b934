#pragma once
// "CRF - Eksport u JSON": the invoices and advance invoices of public-sector
// buyers, ticked for the invoice register file; the file written and the
// exported headers marked; a mark removed to export an invoice again.
#include <QList>
#include <QWidget>

class QLabel;
class QMenu;
class QRadioButton;

namespace ui {
class CheckList;
class PushButton;
}

namespace commerce {

class TfrmJsonExportCrf : public QWidget {
    Q_OBJECT
public:
    explicit TfrmJsonExportCrf(QWidget* parent = nullptr);

    void RefreshInvoiceList();
    void BitBtn1Click();          // Generisi JSON fajl
    void ObrisiVezuClick();       // Obrisi vezu sa JSON fajlom
    void RadioGroup1Click();

    QLabel* Label7;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3;   // za obradu, obradjeni, svi
    ui::CheckList* CheckListBox1;
    ui::PushButton *BitBtn1, *BitBtn2;   // Generisi JSON fajl, Povratak
    QMenu* PopupMenu1;
    QAction* ObrisiVezu;
};

} // namespace commerce
