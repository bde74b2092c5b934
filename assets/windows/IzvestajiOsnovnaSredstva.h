#pragma once
// The fixed-asset report window "TfrmIzvestajiOsnovnaSredstva": a notebook of
// parameter pages without tabs, one per report, chosen by the opener; the
// caption is the window's identity and, on the state overviews, its mode.
// Every "Ispis" reads its rows, lays its report out and shows the preview.
#include <functional>
#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QPushButton;
class TGlavnaF;
namespace db {
class DataSource;
}
namespace ui {
class DBGrid;
class DatePicker;
class Notebook;
}

namespace assets {

struct AssetReport;

class TfrmIzvestajiOsnovnaSredstva : public QWidget {
    Q_OBJECT
public:
    explicit TfrmIzvestajiOsnovnaSredstva(QWidget* parent = nullptr);
    ~TfrmIzvestajiOsnovnaSredstva() override;

    // The window of the caption (an open one brought to the front) on the page
    // named, with the help context; nullptr without a main window.
    static TfrmIzvestajiOsnovnaSredstva* Open(TGlavnaF& main, const QString& caption, const QString& page,
                                              int helpContext = 1006);
    // Today, kept within the active business year.
    static QDate ClampedToday();

    ui::Notebook* Notebook1;
    QPushButton* btnPovratak;
    QLineEdit* Edit4;        // page 1: the search text
    QComboBox* ComboBox4;    // page 1: "Sifra", "Inventurni broj"

    bool SelectPage(const QString& page);
    QString ActivePage() const;
    // The page's control of the name (its date, title, choices, print button).
    template <class T>
    T* Control(const QString& page, const QString& name) const
    {
        QWidget* p = pageWidget(page);
        return p ? p->findChild<T*>(name) : nullptr;
    }
    ui::DatePicker* Date(const QString& page) const;
    QLineEdit* Title(const QString& page) const;
    QLabel* Heading(const QString& page) const;
    QPushButton* PrintButton(const QString& page) const;

    // The print commands of the pages.
    void btnIspis1Click();   // DokumentiOS
    void btnIspis2Click();   // KarticaOS
    void btnIspis3Click();   // PregledPoKontima
    void btnIspis4Click();   // PopisnaLista
    void btnIspis5Click();   // AmortizacijaPoKontima
    void btnIspis6Click();   // PregledAmortizacije
    void btnIspis7Click();   // AmortizacijePoPopisnimMestima
    void btnIspis8Click();   // Popis
    void BitBtn12Click();    // PopisInventara
    void Button1Click();     // PregledpoTipovima
    void BitBtn1Click();     // DokumentiSI
    void BitBtn2Click();     // PopisnaListaSI
    void Button3Click();     // KnjigaOsnovnihSredstava
    void Button4Click();     // KnjigaOsnovnihSredstavaPoKontima
    void btnIzvoz1Click();   // Excel: the inventory-list workbook
    void Button2Click();     // Excel: the simple inventory-list workbook
    void Edit4Change();
    void ComboBox4Change();
    void FormActivate();
    void FormDeactivate();
    void btnPovratakClick();

    // Where the workbooks go; empty: the user's documents folder.
    QString OutputFolder;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    QWidget* pageWidget(const QString& page) const;
    void buildPages();
    void buildExcelPage();
    void exportList(bool simple);
    // The frame of every print: buttons off while the rows are read, the
    // preview with the buttons on again.
    void print(const QString& page, const std::function<AssetReport()>& make);
    QString m_keptSearch;
    bool m_active = false;
    bool m_closed = false;
    QMdiSubWindow* m_sub = nullptr;
};

// The report window of the current row of a fixed-asset window: the asset
// card of the register's asset, a change document of either book, the
// inventory list of a place of the code list.
void PrintAssetCard(TGlavnaF& main);
void PrintChangeDocument(TGlavnaF& main, bool smallInventory);
void PrintPlaceList(TGlavnaF& main);
// The menu commands of the report window.
void InstallAssetReportCommands(TGlavnaF& main);

} // namespace assets
