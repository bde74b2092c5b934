#pragma once
// The options window: the options record and the active year's options. It
// edits copies of both records of its own, so that "Odustani" discards every
// change and nothing else in the program posts half-edited options; the
// program's shared records are refreshed after "Prihvati".
#include <QWidget>
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"

class QTabWidget;
class TPromSifreF;

namespace ui {
class DBCheckBox;
class DBEdit;
class PushButton;
}

class TOpcijeF : public QWidget {
    Q_OBJECT
public:
    explicit TOpcijeF(QWidget* parent = nullptr);
    ~TOpcijeF() override;

    void BitBtn1Click();   // "Prihvati"
    void BitBtn2Click();   // "Odustani"
    void Button1Click();   // "Promena supervisor-ske šifre"

    db::Table* Opcije;         // this window's copy of the options record
    db::Table* OpcijeGod;      // and of the year options
    db::DataSource* OpcijeS;
    db::DataSource* OpcijeGodS;
    QTabWidget* PageControl1;
    ui::DBEdit* DBEdit1;        // "Put do BackUp-a"
    ui::DBCheckBox* DBCheckBox1;
    ui::DBEdit* DBEdit2;        // "Broj dana backup"
    ui::DBCheckBox* DBCheckBox2;
    ui::PushButton* Button1;
    ui::DBEdit* DBEdit3;        // "Put do podataka"
    ui::DBCheckBox* DBCheckBox3;  // DatumFin
    ui::DBEdit* DBEdit4;          // KontoAH
    ui::DBCheckBox* DBCheckBox4;  // RavnotezaFin
    ui::DBCheckBox* DBCheckBox5;  // Naknade_prosek
    ui::DBCheckBox* DBCheckBox6;  // Zarade_Akont
    ui::DBCheckBox* DBCheckBox7;  // blnKorBrutoNeto
    ui::DBCheckBox* DBCheckBox8;  // blnVestralaImport
    ui::DBCheckBox* DBCheckBox9;  // BlnOvPlate
    ui::DBCheckBox* DBCheckBox10; // BlnStorno
    ui::PushButton* BitBtn1;
    ui::PushButton* BitBtn2;
    TPromSifreF* PromSifre;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void cancelAll();
};
