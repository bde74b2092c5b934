#pragma once
// The contract datasets and their rules: headers (ugovoriGlTable) and their
// lines (UgovoriStavkeTable), the line calculation before a line is stored,
// the header totals after every line change, the request rows of a new header,
// the delete refusals and cascade; the rules of the persons under contract and
// of their two code lists.
#include <functional>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include "contracts/LineCalc.h"

class TPodaciF;
namespace db {
class DataSource;
class Dataset;
class Query;
class Table;
}

namespace contracts {

class TUgovoriDM : public QObject {
    Q_OBJECT
public:
    explicit TUgovoriDM(TPodaciF& podaci);
    ~TUgovoriDM() override;

    // The kind a new header gets: the main window's contract kind, or the one
    // set here when there is no main window.
    QString CurrentKind() const;
    // The main window's contract kind (empty without a main window or a kind);
    // the contracts' windows install it with their menus.
    static std::function<QString()> ChosenKind;
    void SetKind(const QString& kind);    // also filters the headers by it
    QString Kind() const { return m_kind; }
    // A new header of `kind` (the entry window's own kind, whatever kind the
    // main window chose since): its defaults and number are that kind's.
    void InsertHeader(const QString& kind);

    // The person's contract number on his most recently added line of the
    // year (empty when he has none).
    QString LastContractNumber(const QString& person) const;

    // The inputs of the calculation of the line being posted.
    LineInput InputOf(const db::Dataset& line) const;
    // Header totals from its stored lines (after a post or a delete of a line).
    void UpdateTotals();

    // Writes a date column of the current header even when the contract is
    // locked for the entry window (AllowLockedEdit is set meanwhile); false
    // with a message on an empty list.
    bool ChangeHeaderDate(const QString& column, const QDate& date);
    // Copies the current contract, its lines and new request rows under the
    // next number of its kind in one write; the list moves to the copy. 0
    // with a message on an empty list.
    qint64 Duplicate();
    bool AllowLockedEdit = false;

    // The search of the contract list by one of SearchColumns() (exact, as a
    // number); false when the text cannot be a number (the list then shows the
    // kind's contracts).
    static QStringList SearchColumns();
    bool SearchHeaders(const QString& column, const QString& text);

    // The firm's and the shared folders attached to the year's database for
    // the report queries ("ugfirma", "ugstalni").
    void AttachSources();

    db::Table* ugovoriGlTable;
    db::Table* UgovoriStavkeTable;
    db::Query* UgStavkeSum;
    db::DataSource* UgovoriGlDS;
    db::DataSource* UgovoriStavkeDS;

private:
    void installHeaderRules();
    void installLineRules();
    void installPersonRules();
    void registerRequests(qint64 record, const QString& kind, qint64 number);
    void writeTotals(const db::Dataset& line, bool deleting);
    void makeReports();
    void makeTravelCosts();
    db::Query* makeReport(const char* name, const QString& sql);

    TPodaciF& podaci;
    QString m_kind;
    QString m_insertKind;
    bool m_newHeader = false;
    QList<db::Query*> m_reports;
    QStringList m_travel;
};

TUgovoriDM* UgovoriDM();

// The travel-cost tables NakandeGl and NaknadeStavke of the year.
void DeclareTravelCostTables();

} // namespace contracts
