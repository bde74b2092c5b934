#pragma once
// Inter-warehouse orders made from a warehouse issue (their RecGla points to
// another document) that still have a voucher draft of their own: the issue
// was posted already, so the order's draft and its ledger entry are posted a
// second time. `MedjNalogFin` lists those whose draft is posted, with the
// entry's number in the ledger; `MedjNalogTem` every such draft.
#include <optional>
#include <QDate>
#include <QList>
#include <QString>

namespace db { class Database; }

namespace commerce {

struct DoublePostedOrder {
    qint64 record = 0;               // the order's header
    qint64 broj = 0;                 // its number
    QDate datum;
    QString magacin;                 // its warehouse
    qint64 brojPrednaloga = 0;       // the draft's number
    QString opis;                    // the draft's text
    std::optional<qint64> brojKnjizenja;   // the ledger entry's number; MedjNalogFin only
};

// By the ledger entry's number.
QList<DoublePostedOrder> MedjNalogFin(db::Database& godina);
// By the draft's number.
QList<DoublePostedOrder> MedjNalogTem(db::Database& godina);

} // namespace commerce
