#pragma once
// The statutory forms window: a notebook of parameter pages opened by page
// name, each bound to shared datasets with its print or export button. Its
// caption is the command that opened it; "Obrazac PPP" serves the yearly PPP
// (page "7") and the PPP-PO certificates (page "11").
#include <functional>
#include <optional>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TGlavnaF;
namespace db { class DataSource; }
namespace report { class Document; }
namespace ui { class DBGrid; class Notebook; }

namespace returns {

class TfrmIzvestaji2006 : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIzvestaji2006(QWidget* parent = nullptr);
    ~TfrmIzvestaji2006() override;

    // Opens the window under the caption (an open one comes to the front) on the page.
    static TfrmIzvestaji2006* Open(TGlavnaF& main, const QString& caption, const QString& page);

    ui::Notebook* Notebook1;
    QPushButton* btnPovratak;

    // page "7": the yearly PPP of the permanent staff
    QLabel* Label2;          // "Izveštaj: Obrazac PPP" (+ " - po radnim jedinicama")
    QLabel* Label18;         // "Radna jedinica:"
    ui::DBGrid* DBGrid11;    // the work units
    QComboBox* ComboBox1;    // "sva lica", "rezidenti", "nerezidenti"
    QPushButton* BitBtn7;    // "Excel"
    QPushButton* BitBtn9;    // "CSV fajl"
    void BitBtn7Click();
    void BitBtn9Click();

    // The work-unit set-up of a page: the title gets " - po radnim
    // jedinicama" (once more on every run), the work-unit grid shows.
    void SetUpForWorkUnits(const QString& page);

    // page "11": the PPP-PO certificates
    QComboBox* ComboBox2;   // "Prezime", "Ime", "JMBG"
    QLineEdit* Edit1;       // the search text
    db::DataSource* dsSvaLica;
    ui::DBGrid* DBGrid14;
    QPushButton* Button4;   // "Ispis"
    QPushButton* Button5;   // "Stampaj sva lica"
    QPushButton* Button6;   // "Neto odbitak sva lica"

    void Edit1Change();
    void ComboBox2Change();
    void Button4Click();
    void Button5Click();
    void Button6Click();

    // Where "Stampaj sva lica" sends its certificates: the default printer
    // (a message when there is none); tests write them elsewhere.
    std::function<void(const report::Document&)> PrintAll;

private:
    void makePppPage();
    void makePersonsPage();
    // The current work unit's code when the page's title is not its design text.
    std::optional<QString> workUnit(const QLabel* title, const char* designText) const;
    db::DataSource* RadJedS;
};

// Installs the commands that open the window.
void InstallStatutoryFormCommands(TGlavnaF& main);
// "PPP_PO": the window captioned "Obrazac PPP" on page "11", the person list refreshed.
void ShowPppPoPage(TGlavnaF& main);

} // namespace returns
