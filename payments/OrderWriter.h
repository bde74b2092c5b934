#pragma once
// What the payment-order generators share: the batch and order rows they
// write, the firm's record and the settings they read, and the year's
// connection with the firm and permanent data attached, so that a
// generation reads its sources and writes its batches in one transaction.
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include "platform/core/Currency.h"

class TPodaciF;
namespace db {
class Database;
}

namespace payments {

// One row of virmaniGl.
struct Batch {
    QString vrsta, podvrsta, svrhaPlacanja, period;
    QVariant brojObracuna;           // null for kinds without a calculation
    QString pozivZaduz, pozivOdobr;
    QString duznik, racunDuznik, mesto;
    QDate datum;                     // invalid: left empty
};

// One row of virmaniStavke.
struct Order {
    QString svrha;
    core::Currency iznos;
    QString sifPartnera, tabela, filter;
    QString primalac, primalacNaziv, primalacMesto;
    QString racun, svrhaPlacanja;
    QString modelZaduz, pozivZaduz, modelOdobr, pozivOdobr;
    QDate datum;
};

// The active firm's record (Firme of the permanent data).
struct FirmRecord {
    QString naziv, mesto, vrsta, pib, adresa, telefoni;
    QString ziroRacun, sopstvenaSredstva, posebneNamene;
    QString orgKlas, funkcKlas;
    bool enterprise() const { return vrsta == QLatin1String("Preduzece ili zadruga"); }
};
FirmRecord ActiveFirm(TPodaciF& podaci);

// The place and date printed on the orders: the seat, ", " and the date in
// the short date form; empty when the date is left empty.
QString PlaceAndDate(const QString& seat, const QDate& date);

// Installation settings (rulendo.ini): the recipient place written into the
// payroll and contract orders, the payer account proposed for benefit orders.
QString RecipientPlace();
void SetRecipientPlace(const QString& place);
QString BenefitPayerAccount();
void SetBenefitPayerAccount(const QString& account);

// An amount rounded to 2 decimals, halves to the even neighbour.
core::Currency RoundHalfEven2(core::Currency amount);

// The year's connection with the firm's database attached as "vfirma" and
// the permanent data as "vstalni" for the life of the object (attach only
// outside a transaction).
class SourcesAttached {
public:
    explicit SourcesAttached(TPodaciF& podaci);
    ~SourcesAttached();
    SourcesAttached(const SourcesAttached&) = delete;
    SourcesAttached& operator=(const SourcesAttached&) = delete;
    db::Database& year() { return m_year; }
    // "vfirma"."table" and "vstalni"."table".
    static QString firm(const char* table);
    static QString permanent(const char* table);

private:
    db::Database& m_year;
    bool m_firm = false;
    bool m_permanent = false;
};

// A code list's column of the permanent data ("vstalni") for the code given
// by an expression of a grouped row: the list's first row of that code.
QString CodeListColumn(const char* list, const char* column, const QString& codeExpression);
// Racun1 of the month's payroll constants ("vfirma"; not a calculation's
// copy), none when the month has no such row.
std::optional<QString> TaxAccountOfMonth(db::Database& year, int month, int yearNumber);
// The refusal of a month without payroll constants.
QString NoConstantsText(int month, int year);
// An amount of a statement as an order stores it: rounded to 2 decimals.
core::Currency StoredAmount(const QVariant& amount);
// The recipient of the orders of deductions under government measures, cut
// to the column's 100 characters.
QString MeasuresRecipient();

// Inserts a batch (Gen true) and returns its Record.
qint64 InsertBatch(db::Database& year, const Batch& b);
// Inserts an order of the batch (0: without a batch).
void InsertOrder(db::Database& year, qint64 batch, const Order& o);

} // namespace payments
