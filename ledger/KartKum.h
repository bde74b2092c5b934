#pragma once
// All ledger cards of a period in one report (`KartKum`): every account that has journal
// lines in the period, one group each with its lines, the running balance and the sums of
// the group, and the grand totals of all lines at the end.
#include <memory>
#include <QDate>
#include <QList>
#include <QString>
#include "ledger/IzvFinF.h"

namespace db { class Database; }

namespace ledger {

struct KartKumLine {
    qint64 brojKnjizenja = 0, broj = 0;
    QString sifraDokumenta;
    QString sifraNaloga() const;  // "Broj knjizenja-Broj-Sifra dokumenta"
    QDate datum;
    QString opis;
    Currency dug, potrazivanje;
};
struct KartKumAccount {
    QString konto;
    QString komNaz;              // code and name of the chart account, the code alone when none
    QList<KartKumLine> lines;
};

// The accounts of every line of the vouchers dated from `from` (included) to `end`
// (excluded), in code order, each with its lines in date order (then posting number and
// line). One pass over the journal.
QList<KartKumAccount> KartKumAccounts(db::Database& godina, const QDate& from, const QDate& end, bool sixDigits);

struct KartKumOptions {
    QString title = QStringLiteral("Kartica glane knjige");
    QDate from, to;              // as the header prints them
};
// The layout with its rows (a row per line, read from the accounts without copying them).
struct KartKumLayout {
    std::unique_ptr<report::DataSource> data;
    std::unique_ptr<report::Report> report;
    report::Document layOut() { return report::layOut(*report); }
};
KartKumLayout KartKumReport(QList<KartKumAccount> accounts, const FirmBlock& firm, const KartKumOptions& o);

} // namespace ledger
