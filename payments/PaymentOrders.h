#pragma once
// Payment orders: the batches and orders of the year and the rules read on them.
#include <QString>

namespace db {
class Database;
}

namespace payments {

// Declares virmaniGl and virmaniStavke (database Godina).
void RegisterPaymentOrderTables();

// The name an order shows ("Naziv"), by the Podvrsta of its batch: an
// employee's name from the firm's employee table (Status = filter) for "po
// autoru" and "po angazovanom licu", a code list's Naziv of the permanent data
// (Sifrarnik = filter) for "po opstini", "doprinos PIO" and "po bankama", else
// the partner code itself. Only Zaposleni and Sifrarnici are read: an empty
// Tabela, any other table or no row gives an empty name.
QString OrderDisplayName(db::Database* firma, db::Database* stalni, const QString& podvrsta,
                         const QString& tabela, const QString& filter, const QString& sifPartnera);

} // namespace payments
