#pragma once
// The statutory forms window: a notebook of parameter pages opened by page
// name, each bound to shared datasets with its print or export button. Its
// caption is the command that opened it; "Obrazac PPP" serves the yearly PPP
// (page "7") and the PPP-PO certificates (page "11").
#include <functional>
#include <optional>
#include <QWidget>

class QCheckBox;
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

    // pages "1" to "6": the lists of the benefit run chosen in the grid
    QLabel* Label1;            // "Izveštaj: OZ obrazac za naknade"
    QLabel* Label3;            // "Izveštaj: Platni spisak"
    QLabel* Label5;            // "Izveštaj: Obrazac PP OD-1"
    QLabel* Label7;            // "Izveštaj: Obrazac PP OPJ (sa specifikacijom)"
    QLabel* Label184;          // "Izveštaj: Specifikacija isplate NETO naknada"
    QLabel* Label9;            // "Izveštaj: Rekapitulacija isplate naknada"
    ui::DBGrid* DBGrid1;       // benefit headers of page "2" (DBGrid2 .. DBGrid4, DBGrid5, DBGrid0 of the others)
    ui::DBGrid* DBGrid39;      // the banks of page "5"
    QPushButton* BitBtn1;      // "Ispis" of page "1" ... BitBtn6 of page "6"
    QPushButton* BitBtn2;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* BitBtn6;
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();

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

    // pages "9" and "10": the M4 of an employee, the M4K of all or one work unit
    ui::DBGrid* DBGrid5;      // the permanent staff
    QCheckBox* CheckBox1;     // "Ispis obrasca za sve readne jedinice zbirno"
    ui::DBGrid* DBGrid15;     // the work units of page "10"
    QPushButton* BitBtn10;    // "Ispis" of page "9"
    QPushButton* BitBtn11;    // "Ispis" of page "10"
    void BitBtn10Click();
    void BitBtn11Click();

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
    struct BenefitPage {
        QLabel* title = nullptr;
        const char* design = nullptr;
        ui::DBGrid* headers = nullptr;
        QLabel* unitLabel = nullptr;
        ui::DBGrid* units = nullptr;
    };
    BenefitPage m_benefit[7];   // by page number 1..6
    void makeBenefitPage(int page, const char* title, const char* gridName, const char* unitLabel, const char* unitGrid,
                         const char* button, QLabel*& titleLabel, QPushButton*& print);
    void printBenefitList(int page, int list);
    void makePppPage();
    void makeM4Pages();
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
