#pragma once
// The work table PPP_PD of the business year: the rows of the PPP-PD return per
// payment and of the yearly PPP-PO data, told apart by their set (IntVrsta).
// A fill replaces one set (or the whole table) with the rows it computed; an
// output lays a set out. Nothing edits a row once written, and no other table
// refers to its rows.
#include <array>
#include <vector>
#include <QString>
#include "platform/core/Currency.h"

namespace db {
class Database;
struct TableDef;
}

namespace returns {

// The sets (IntVrsta).
inline constexpr int kSetPayroll = 1;     // salaries and benefits of permanent staff
inline constexpr int kSetContracts = 2;   // contract lines (and the PPP-PO rows of kind "ppp")

db::TableDef PppPdTable();

// The receipt-kind code: "1" + recipient kind + element + "00" + "0".
QString ReceiptKindCode(const QString& recipientKind, const QString& element);

// One row of a PPP-PD fill: the first 31 columns of the table.
struct PppPdRow {
    int identifierKind = 1;        // IntVrstaIdentifikatora
    QString identification;        // StrIdentifikacijaLica: the JMBG
    QString surname;               // StrPrezime
    QString name;                  // StrIme
    QString municipality;          // StrPrebivaliste
    QString receiptKind;           // StrSifraVrstaPrimanja
    qint64 days = 0;               // IntBrojDana
    qint64 hours = 0;              // IntBrojSati
    qint64 fund = 0;               // IntFondSati
    core::Currency bruto;          // DblBruto
    core::Currency taxBase;        // DblOsnPorez
    core::Currency tax;            // DblPorez
    core::Currency contributionBase;   // DblOsnDopr
    core::Currency pio;            // DblPIO
    core::Currency health;         // DblZdr
    core::Currency unemployment;   // DblZapo
    core::Currency pioBenef;       // DblPIOBenef
    std::array<core::Currency, 12> mfp{};   // Mfp01 .. Mfp12
    int lowestBase = 0;            // IntNajnizaOsnovica
    int set = kSetPayroll;         // IntVrsta
};

// Writes a fill's rows into the table named `table` of `db` (PPP_PD, or
// alias."PPP_PD" of a year attached to another connection). Every value is
// bound. Used inside the caller's write transaction, so that the delete and
// the rows stand together or not at all.
class PppPdWriter {
public:
    PppPdWriter(db::Database& db, QString table);
    void deleteSet(int set);
    void emptyTable();
    void insert(const PppPdRow& row);
    int inserted() const { return m_inserted; }

private:
    db::Database& m_db;
    QString m_table;
    QString m_insert;
    int m_inserted = 0;
};

} // namespace returns
