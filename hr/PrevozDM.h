#pragma once
// The monthly transport allowance ("Prevoz"): the constants of the year, the
// net amount of every person of the register, the calculations of the year
// with one line per person grossed up for income tax above the non-taxable
// amount, and the commitment and payment requests of each calculation in the
// request register. QtCore only.
#include <optional>
#include <QDate>
#include <QObject>
#include "platform/core/Exact.h"

class TPodaciF;
namespace db {
class DataSource;
class Dataset;
class Table;
}

namespace hr {

// Registered datasets (opened by the windows' commands): "tabPrevozKonst",
// "tabPrevozKonf", "tabPrevozGla", "tabPrevozStavke".
class TPrevozDM : public QObject {
    Q_OBJECT
public:
    explicit TPrevozDM(TPodaciF& podaci);
    ~TPrevozDM() override;

    db::Table* tabPrevozKonst;    // prevozKonst (year): one row
    db::Table* tabPrevozKonf;     // every person of the register with its PrevozNeto
    db::Table* tabPrevozGla;      // prevozGla (year)
    db::DataSource* dsPrevozGla;
    db::Table* tabPrevozStavke;   // prevozStavke, lines of the current calculation

    // Set when a calculation header is inserted, cleared once its requests are written.
    bool NewHeaderInserted = false;

    TPodaciF& podaci() const { return m_podaci; }

private:
    void registerRequests(db::Dataset& ds, qint64 record);
    TPodaciF& m_podaci;
};

TPrevozDM* PrevozDM();

// The tax rate of the constants as the gross-up uses it: PorezProc / 100
// rounded to two decimals, ties to even. Nothing when the rate is empty.
core::Num TransportRate(double porezProc);
// A rate the gross-up can use: 0 <= p < 1 (a rate of 99.5 % or more rounds to
// 1 or more and would divide by 1 - p <= 0).
bool TransportRateUsable(const core::Num& p);
// The tax of a net amount: R2(p (net - N) / (1 - p)) above the non-taxable amount N, else 0.
core::Num TransportTax(const core::Num& net, const core::Num& nonTaxable, const core::Num& p);

struct TransportResult {
    qint64 header = 0;
    int number = 0;   // BrojObracuna
    int lines = 0;
};
// The calculation of month index `month` paid on `date`: the header (next free
// number of the year, taken inside the write), one line per person whose net
// amount is above 0, and the two requests; one write transaction of the year
// database. Refused (db::Refused, nothing written) without a constants row or
// with a rate the gross-up cannot use.
TransportResult CalculateTransport(int month, const QDate& date);
// Deletes a calculation with its lines and its requests (with their external
// ids), in one transaction.
void DeleteTransport(qint64 header);

} // namespace hr
