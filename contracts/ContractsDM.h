#pragma once
// The contract datasets and their rules: headers (ugovoriGlTable) and their
// lines (UgovoriStavkeTable), the line calculation before a line is stored,
// the header totals after every line change, the request rows of a new header,
// the delete refusals and cascade; the rules of the persons under contract and
// of their two code lists.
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
    void SetKind(const QString& kind);    // also filters the headers by it

    // The inputs of the calculation of the line being posted.
    LineInput InputOf(const db::Dataset& line) const;
    // Header totals from its stored lines (after a post or a delete of a line).
    void UpdateTotals();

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

    TPodaciF& podaci;
    QString m_kind;
    bool m_newHeader = false;
};

TUgovoriDM* UgovoriDM();

} // namespace contracts
