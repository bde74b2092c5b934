#pragma once
// Print layouts of the code lists: business partners (PosPar), articles and services, also as
// an inventory list (PopArt), the chart of accounts (KonPl), a one-column list of any code
// list (Sifrar) and work units (RadJed). Each has the firm's data, the report title and the
// print date in its title band, column captions repeated on every page, one row per record
// with its running number, odd rows black and even rows grey, and the options' footer text
// with the page number at the foot of every page.
//
// The simple calls at the end lay a layout out over a dataset and show it in the preview.
#include <memory>
#include <vector>
#include <QString>
#include "platform/report/Report.h"

namespace db { class Dataset; }

namespace codelists {

// The firm printed in the title bands, and the footer text.
struct PrintHeading {
    QString firm;       // "Naziv firme"
    QString address;    // "Adresa sedista"
    QString place;      // "KomNaz Mesto"
    QString phones;     // "Telefoni"
    QString web;        // "Web strana"
    QString email;      // "Email"
    QString footer;     // the options' "Footer"
    // From the active firm and the options record of the running program (empty without one).
    static PrintHeading fromProgram();
};

class TIzvSifF {
public:
    explicit TIzvSifF(const PrintHeading& heading = PrintHeading::fromProgram());
    TIzvSifF(const TIzvSifF&) = delete;
    TIzvSifF& operator=(const TIzvSifF&) = delete;

    report::Report PosPar{QStringLiteral("PosPar")};
    report::Report PopArt{QStringLiteral("PopArt")};
    report::Report KonPl{QStringLiteral("KonPl")};
    report::Report Sifrar{QStringLiteral("Sifrar")};
    report::Report RadJed{QStringLiteral("RadJed")};
    report::Report RadMesta{QStringLiteral("RadMesta")};

    // Binds a layout to the rows of a dataset.
    void setData(report::Report& layout, db::Dataset& ds);
    void setTitle(report::Report& layout, const QString& title);
    // PopArt: an inventory list shows the counted-quantity column, "za magacin:" and the
    // responsible person's summary.
    void setInventory(bool inventory, const QString& warehouse = QString());
    // Sifrar: the first column's caption; for the analytics of one kind its name in
    // "vrsta analitike:" and the short-name column hidden.
    void setListCaption(const QString& caption);
    void setAnalyticKind(const QString& kindName);

private:
    void frame(report::Report& r, QPageLayout::Orientation o, const QStringList& heads,
               const std::vector<double>& at, bool web);
    PrintHeading m_heading;
    int m_row = 0;                      // the running number, reset by the title band
    std::vector<std::unique_ptr<report::DatasetSource>> m_sources;
};

// Each shows the code list in the preview; the title is the page's title edit.
void PrintPartners(db::Dataset& imeFirme, const QString& title);                       // PosPar
void PrintArticles(db::Dataset& matRobUsl, const QString& title, bool inventory,
                   const QString& warehouse = QString());                              // PopArt
void PrintAccounts(db::Dataset& konta, const QString& title);                          // KonPl
void PrintList(db::Dataset& list, const QString& title, const QString& caption,
               const QString& analyticKind = QString());                               // Sifrar
void PrintWorkUnits(db::Dataset& radJed, const QString& title);                        // RadJed
void PrintWorkPlaces(db::Dataset& radMesta, const QString& title);                     // RadMesta

} // namespace codelists
