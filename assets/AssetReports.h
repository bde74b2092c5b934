#pragma once
// The printed reports of fixed assets and small inventory: the change
// documents, the asset card, the state overviews and books, the inventory
// lists, the depreciation reviews, the count list, the small inventory of a
// place and the state by type. Each is read by bound statements into rows of
// its own (the shared datasets keep their cursors and filters) and laid out on
// a report of the report layer; a total printed under lines is the sum of
// those lines as printed, to the hundredth.
#include <memory>
#include <vector>
#include <QDate>
#include <QString>
#include "assets/ChangeBook.h"
#include "ledger/IzvFinF.h"
#include "platform/report/Report.h"

namespace db {
class Database;
}

namespace assets {

// A report with the rows it prints.
struct AssetReport {
    std::vector<std::unique_ptr<report::TableSource>> data;
    std::unique_ptr<report::Report> report;
    report::Document layOut() const { return report::layOut(*report); }
};

// Where the statements read: the year's connection, with the active firm's
// register and the permanent code lists attached by name while they run.
struct ReportSources {
    db::Database* year = nullptr;
    QString firmFolder, permanentFolder;
    static ReportSources fromProgram();   // the running program's firm and year
};

// What the title area prints besides the firm block.
struct Heading {
    ledger::FirmBlock firm;
    QString title;
    QString date;   // the date label: the chosen day as text
};

enum class Use { InUse, NotInUse, All };
enum class PlaceScope { OnePlace, ByPlaces, WholeFirm };
enum class Grouping { Account, Source, Type };

// The header of a change document as its window shows it.
struct DocumentHeading {
    qint64 record = 0;
    QString kind;   // SifraVrstaPromene
    QString brojKnjizenja, datum, opis, brojDokumenta, izvor, komitent;
};

// Which columns and header lines a change document prints, by its kind.
struct DocumentColumns {
    bool quantityHeading = true, purchase = true, writeOff = true, rightIsPurchase = false, newPlace = false;
    bool linkedDocument = true, source = true, partner = true;
};
DocumentColumns ColumnsOf(Book book, const QString& kind);

// A change document with its items, numbered from 1 (DokumentOS, DokumentSI).
AssetReport DocumentReport(const ReportSources& s, Book book, const Heading& h, const DocumentHeading& d);
// The asset card: every item of the asset booked on or before the day, with running balances.
AssetReport CardReport(const ReportSources& s, const Heading& h, const QString& asset, const QDate& day);
// The state overview by account, funding source or type (PregledOS); with
// book the fixed-asset book by account with activation dates
// (KnjigaOsnovnihSredstavaPoKontima).
AssetReport OverviewReport(const ReportSources& s, const Heading& h, Grouping g, bool inUse, const QDate& day,
                           bool book = false);

struct ListOptions {
    PlaceScope scope = PlaceScope::OnePlace;
    QString place;   // OnePlace: the place's code
    Use use = Use::All;
    QDate day;
    bool values = true;   // "sa kolicinama i vrednostima"
};
// The inventory list of fixed assets (PopisnaLista), the fixed-asset book
// (KnjigaOsnovnihSredstava) and the inventory list of small inventory.
AssetReport InventoryListReport(const ReportSources& s, const Heading& h, const ListOptions& o);
AssetReport AssetBookReport(const ReportSources& s, const Heading& h, const ListOptions& o);
AssetReport SmallInventoryListReport(const ReportSources& s, const Heading& h, const ListOptions& o);

// The depreciation document the reviews read.
struct DepreciationDocument {
    qint64 brojKnjizenja = 0;
    QDate datum;
    QString opis;
};
AssetReport DepreciationByAssetReport(const ReportSources& s, const Heading& h, const DepreciationDocument& d);
AssetReport DepreciationByAccountReport(const ReportSources& s, const Heading& h, const DepreciationDocument& d);
AssetReport DepreciationByPlaceReport(const ReportSources& s, const Heading& h, const DepreciationDocument& d);

// The count list of the year, of one place (its code) or of every place;
// placeText is what the place line prints.
AssetReport CountListReport(const ReportSources& s, const Heading& h, bool allPlaces, const QString& place,
                            const QString& placeText);
// The small-inventory items of a place (the firm's list "Inventar").
AssetReport PlaceInventoryReport(const ReportSources& s, const Heading& h, const QString& place, const QString& placeText);
// The current state summed by asset type.
AssetReport StateByTypeReport(const ReportSources& s, const Heading& h);

// The statements of the reports, for the benchmark's twins: name and text
// (parameters Datum, Konto, BrojKnj, Mesto, Rec, Sifra_OS).
struct ReportStatement {
    QString name, sql;
};
QList<ReportStatement> ReportStatements();

// An amount as printed with two decimals (halves away from zero).
core::Currency Printed(core::Currency c);

} // namespace assets
