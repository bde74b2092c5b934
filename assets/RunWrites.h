#pragma once
// The writes that the batch runs and the calculation of a change document
// share: a run document's header and lines by statement, an asset's register
// values after a line, and a currency amount times a factor.
#include <optional>
#include <QDate>
#include <QString>
#include "platform/core/Currency.h"

namespace db {
class Database;
}

namespace assets {

// A run line as written into OSStavke.
struct RunLine {
    QString code;
    double k = 0;
    core::Currency nabVr, otpVr, nabVrStvarna, sadVrStvarna, revalNabVr, revalOtpVr;
    std::optional<core::Currency> regOtpVr;   // what a depreciation line added to the register
    QDate datum, datumAkt;
    QString mes, reval;
};

core::Currency Times(core::Currency c, double f);

// A header of the kind with the next posting number of the year and the next
// number of the kind; its Record.
qint64 InsertRunHeader(db::Database& year, const QString& kind, const QString& opis, const QDate& date);
void InsertRunLine(db::Database& year, qint64 header, const RunLine& l);
// The asset's register values; the date column ("DatumAmort", "DatReval") set
// to date, and "Kon" when kon holds a value.
void UpdateRegister(db::Database& firma, qint64 record, core::Currency nabVr, core::Currency otpVr,
                    const char* dateColumn, const QDate& date, const std::optional<bool>& kon = {});

} // namespace assets
