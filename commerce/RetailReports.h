#pragma once
// The retail daily reports (Z-reports) of the year: one row per report of a
// cash register (MpRac) with its VAT by tax (MpPor), the module TMpRacDM with
// their datasets and rules. A booked report (RecFin holds its voucher draft)
// is neither changed nor deleted.
#include <QList>
#include <QObject>
#include "platform/core/Currency.h"
#include "platform/db/Schema.h"

class TPodaciF;
namespace shell {
struct ActivatedDataset;
}
namespace db {
class DataSource;
class Database;
class Table;
}

namespace commerce {

db::TableDef MpRacTable();
db::TableDef MpPorTable();
void RegisterRetailReportTables();

// The VAT of a report: the sum of its tax lines (0 without lines).
core::Currency ReportVat(db::Database& year, qint64 report);

class TMpRacDM : public QObject {
    Q_OBJECT
public:
    explicit TMpRacDM(TPodaciF& podaci);
    ~TMpRacDM() override;
    // Its datasets' places in the activation.
    static QList<shell::ActivatedDataset> Places();
    TPodaciF& podaci;
    db::Table* MpRac;
    db::DataSource* MpRacS;
    db::Table* MpPor;

    // Whether the current report is booked (as stored).
    bool CurrentBooked() const;
};

TMpRacDM* MpRacDM();

} // namespace commerce
