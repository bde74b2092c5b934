#pragma once
// The export window of the budget information system's requests: the
// register rows of one request kind and one source, the filter, and the
// commands that write them as XML files; and the batch-parameters dialog
// every writer shows (one for the whole run of the program).
#include <QDialog>
#include <QWidget>
#include "budget_export/IsibExport.h"

class QAction;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
namespace ui {
class CheckList;
class DatePicker;
class PushButton;
}

namespace budget_export {

class TfrmXmlEksportIsibGen : public QDialog {
    Q_OBJECT
public:
    explicit TfrmXmlEksportIsibGen(QWidget* parent = nullptr);
    // The dialog of the running program, made on first use.
    static TfrmXmlEksportIsibGen& instance();
    std::optional<BatchValues> Run(const BatchRequest& request);

    QLabel* Label1;        // "Sledeci BATCHID:"
    QLineEdit* Edit1;
    QLabel* Label2;        // "Datum:"
    ui::DatePicker* DateTimePicker1;
    QLabel* Label3;        // "BOP poreske uprave:"
    QLineEdit* Edit2;
    QLabel* Label4;        // "Program :"
    QLineEdit* Edit3;
    QLabel* Label5;        // "Projekat:"
    QLineEdit* Edit4;
    QLabel* Label6;        // "Evidencioni racun:"
    QLineEdit* Edit5;
    QLabel* Label7;        // "Izvor finansiranja:"
    QLineEdit* Edit6;
    QLabel* Label8;        // "Podizvor finansiranja:"
    QLineEdit* Edit7;
    ui::PushButton* BitBtn1;   // "Prihvati"
    ui::PushButton* BitBtn2;   // "Odustani"
};

class TfrmXmlExportIsib : public QWidget {
    Q_OBJECT
public:
    explicit TfrmXmlExportIsib(QWidget* parent = nullptr);

    // Set by the menu command that opened or re-activated the window.
    void Configure(int docType, int moduleType, const QString& caption);
    int IsibDocType() const { return m_docType; }
    int IsibModuleType() const { return m_moduleType; }

    void RefreshRequestList();
    void GenerateSelected();
    void GenerateCombined();
    void ObrisiXmlFajl1Click();

    QLabel* Label7;                  // the header: the window's caption
    QRadioButton* RadioButton1;      // "za obradu"
    QRadioButton* RadioButton2;      // "obradjeni"
    QRadioButton* RadioButton3;      // "svi"
    ui::CheckList* clXmlExports;
    ui::PushButton* btnGenerateXml;  // "Generisi XML fajl"
    ui::PushButton* BitBtn2;         // "XML fajl - COM i PAY zajedno"
    ui::PushButton* btnExcelCom;     // "Eksport u Eksel  COM"
    ui::PushButton* btnExcelPay;     // "Eksport u Eksel  PAY"
    ui::PushButton* BitBtn6;         // "Povratak"
    QMenu* PopupMenu1;
    QAction* ObrisiXmlFajl1;         // "Obrisi Xml Fajl"

private:
    ListFilter filter() const;
    void filterChanged();
    ExportContext context() const;
    QStringList selectedLines() const;
    int m_docType = 0;
    int m_moduleType = 0;
};

} // namespace budget_export
