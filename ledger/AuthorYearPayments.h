#pragma once
// The yearly list of the persons paid under contracts: per person of
// status "autor" the sums of that person's contract lines dated up to a day,
// and the layout that lists them (`RekapAutoriSum`).
#include <QDate>
#include <QList>
#include <QString>
#include "ledger/IzvFinF.h"
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace ledger {

// One row of `UgovoriAutoriSum`.
struct AuthorYearRow {
    QString sifra;                 // Sifra zaposlenog
    QString prezime, imeOca, ime;
    QString jmbg;
    QString zaposleni;             // Ime (Ime oca) Prezime
    QString komAdresa;             // Kucna adresa - municipality
    Currency brutosum, sumINT, sumOP, sumPD, sumPFZ, sumPIO, sumNeto;
};

// The persons of status "autor" of the firm that have contract lines of the
// year dated on or before the day, once each, by surname (Serbian alphabet)
// and code. stalni gives the municipality names; may be null.
QList<AuthorYearRow> UgovoriAutoriSum(db::Database& godina, db::Database& firma, db::Database* stalni,
                                      const QDate& datumDo);

// The list: row number, personal number, name, address and place, taxable
// income, income tax and pension contribution, with "Ukupno:" of the three.
LedgerReport RekapAutoriSumReport(const QList<AuthorYearRow>& rows, const FirmBlock& firm, const QString& title);

// The layout's title for a business year.
QString RekapAutoriSumTitle(int year);

} // namespace ledger
