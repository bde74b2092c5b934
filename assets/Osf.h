#pragma once
// The fixed-asset data module TOSF: the code lists of fixed assets and small
// inventory, the registers of the firm (OS, SI), the change documents of the
// year with the state they build, the inventory list, and the datasets of the
// depreciation and revaluation runs; with their rules.
#include <functional>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include "assets/ChangeBook.h"

class TPodaciF;
namespace db {
class DataSource;
class Dataset;
class Query;
class Table;
}
namespace shell {
class CodeListTable;
}

class TOSF : public QObject {
    Q_OBJECT
public:
    explicit TOSF(TPodaciF& podaci, QObject* parent = nullptr);
    ~TOSF() override;

    TPodaciF& podaci;
    shell::CodeListTable *PopisnaMesta, *AmorGrupe, *TipOS, *IzvorOS, *VrstePrOS, *VrstePrSI, *Inventar, *RevStope;
    db::Table *OsnovnaSredstva, *SI;
    db::DataSource *OsnovnaSredstvaS, *SIS;
    db::Table *Plista, *PopLst;
    db::Table *OSGla, *OSStavke, *OSStanje, *OSStanjeSifrarnik;
    db::DataSource *OSGlaS, *OSStavkeS;
    db::Table *SIGla, *SIStavke, *SiStanje, *SIStanjeSifrarnik;
    db::DataSource *SIGlaS, *SIStavkeS;
    db::Table *AmorRevGl, *AmorRevStavke, *RevGl, *RevStavke;
    db::DataSource *AmorRevGlS, *RevGlS;
    // The views of the last count file's readings (assets/CountImport.h):
    // from the file, surplus, shortage, change of place, unresolved.
    db::Table *tabUvezeno, *tabUvezenoVisak, *tabUvezenoManjak, *tabUvezenoMesto, *tabUvezenoNeRaz;

    int ActiveYear() const;
    assets::ChangeBook Changes(assets::Book book) const;
    // The header dataset and the line dataset of a book.
    db::Table& Headers(assets::Book book) const;
    db::Table& Lines(assets::Book book) const;

    // The annual depreciation rate (per cent) of an asset of the register, 0
    // when its group has none.
    double RateOf(const QString& assetCode) const;
    bool InRegister(assets::Book book, const QString& code) const;

    // Lines given to a posted header in one transaction, each checked and
    // applied as a line keyed in (the opening balance, an import): all are
    // stored or none. Discarded lines are passed over and counted.
    struct BatchResult {
        int posted = 0;
        int discarded = 0;
        QString error;   // empty when stored
        bool ok() const { return error.isEmpty(); }
    };
    BatchResult PostLines(assets::Book book, qint64 recGla, const QList<assets::BookedLine>& lines,
                          const std::function<void(int, int)>& progress = {});
    // The depreciation of every asset held and in use since before the month
    // of the header (kind "018") into it: one line per asset the valuation
    // prices, all in one transaction. progress(done, total) between assets.
    BatchResult DepreciateAll(qint64 recGla, const std::function<void(int, int)>& progress = {});
    // The opening balance into a posted header of kind "007A": every asset of
    // the previous year's state not disposed of (the year folder with the
    // suffix "NK" where there is one), as lines of the header, in one
    // transaction. Refused when the year has another "007A" header.
    BatchResult OpeningBalance(assets::Book book, qint64 recGla, const std::function<void(int, int)>& progress = {});
    // A new inventory count: the year's list replaced, in one transaction, by
    // one row per asset of the state not disposed of, its counted quantity 0
    // (posted = the rows listed). Refused while the year is locked.
    BatchResult NewCount();

    // The review queries by name ("PregledOSGlava", "KarticaOsnovnihSredstava",
    // ...), read-only, opened by their users after setting their parameters.
    db::Query* Review(const QString& name) const;

    // The text refusing a write while the business year is locked.
    static QString YearLockedText();

private:
    void installCodeLists();
    void installRegisters();
    void installDocuments(assets::Book book);
    void installRuns();
    void installReviews();
    void AttachReviewSources();
    void ReleaseReviewSources();
    QHash<QString, db::Query*> m_reviews;
    void refreshAfterWrite(assets::Book book);
    bool m_refreshQueued[2] = {false, false};
    assets::Verdict m_verdict[2];
};

// The module of the current program, nullptr before it exists.
TOSF* OSF();
