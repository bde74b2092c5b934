// The payment-order tables of the year: batches (virmaniGl), one per
// generation step for one kind of payment, and their orders (virmaniStavke),
// RecGla pointing to the batch or empty for an order entered by hand.
#include "payments/PaymentOrders.h"
#include "payments/PaymentsSubsystem.h"
#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace payments {

namespace {

using db::DatabaseKind;
using db::TableDef;

// Every reference column takes a whole model 97 reference and more: a text
// past a column's width would be cut without a word.
constexpr int kReferenceWidth = 50;

TableDef virmaniGl()
{
    return TableDef::named(QStringLiteral("virmaniGl"))
        .autoInc()
        .logical(QStringLiteral("Gen"))
        .integer(QStringLiteral("Broj obracuna"))
        .alpha(QStringLiteral("Period"), 10)
        .date(QStringLiteral("Datum"))
        .alpha(QStringLiteral("Poziv na broj zaduz"), kReferenceWidth)
        .alpha(QStringLiteral("Poziv na broj odobr"), kReferenceWidth)
        .alpha(QStringLiteral("Svrha placanja"), 100)
        .alpha(QStringLiteral("Podvrsta"), 50)
        .alpha(QStringLiteral("Vrsta"), 30)
        .alpha(QStringLiteral("Duznik"), 100)
        .alpha(QStringLiteral("Racun_Duznik"), 50)
        .alpha(QStringLiteral("Mesto"), 100);
}

TableDef virmaniStavke()
{
    return TableDef::named(QStringLiteral("virmaniStavke"))
        .autoInc()
        .integer(QStringLiteral("RecGla"))
        .date(QStringLiteral("Datum"))
        .alpha(QStringLiteral("Svrha"), 255)
        .money(QStringLiteral("Iznos"))
        .alpha(QStringLiteral("Sif partnera"), 25)
        .alpha(QStringLiteral("Tabela"), 25)
        .alpha(QStringLiteral("Filter"), 25)
        .alpha(QStringLiteral("Primalac"), 100)
        .alpha(QStringLiteral("strPrimalacNaziv"), 100)
        .alpha(QStringLiteral("strPrimalacMesto"), 100)
        .alpha(QStringLiteral("Racun"), 50)
        .alpha(QStringLiteral("Svrha placanja"), 15)
        .alpha(QStringLiteral("Valuta"), 10)
        .alpha(QStringLiteral("BrojModelaZad"), 10)
        .alpha(QStringLiteral("Poziv na broj zaduz"), kReferenceWidth)
        .alpha(QStringLiteral("BrojModela"), 10)
        .alpha(QStringLiteral("Poziv na broj odobr"), kReferenceWidth)
        .alpha(QStringLiteral("Vrsta"), 20)
        .integer(QStringLiteral("intRB_Dan"))
        .logical(QStringLiteral("BlnEksport"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
}

// The tables a display name may be read from, by the database that holds them.
struct LookupTable {
    const char* name;
    bool employees;   // else a code list: Sifrarnik narrows it
};

const LookupTable* lookupTable(const QString& tabela, bool employees)
{
    static const LookupTable tables[] = {{"Zaposleni", true}, {"Sifrarnici", false}};
    for (const LookupTable& t : tables)
        if (t.employees == employees && tabela.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

} // namespace

void RegisterPaymentOrderTables()
{
    db::registerTable(DatabaseKind::Godina, virmaniGl());
    db::registerTable(DatabaseKind::Godina, virmaniStavke());
}

QString OrderDisplayName(db::Database* firma, db::Database* stalni, const QString& podvrsta,
                         const QString& tabela, const QString& filter, const QString& sifPartnera)
{
    const bool employees = podvrsta == QLatin1String("po autoru") || podvrsta == QLatin1String("po angazovanom licu");
    const bool codeList = podvrsta == QLatin1String("po opstini") || podvrsta == QLatin1String("doprinos PIO")
                          || podvrsta == QLatin1String("po bankama");
    if (!employees && !codeList)
        return sifPartnera;
    if (tabela.isEmpty())
        return {};
    // Only the tables these orders name are read; any other name finds nothing.
    const LookupTable* table = lookupTable(tabela, employees);
    db::Database* base = employees ? firma : stalni;
    if (!table || !base)
        return {};
    const db::Params params{{QStringLiteral("f"), filter}, {QStringLiteral("s"), sifPartnera}};
    const QVariant name = employees
        ? base->scalar(QStringLiteral("SELECT ifnull(s.\"Ime\", '') || '  (' || ifnull(s.\"Ime oca\", '') || ') ' || ifnull(s.\"Prezime\", '') "
                                      "FROM \"%1\" s WHERE s.\"Status\" = :f AND s.\"Sifra\" = :s LIMIT 1")
                           .arg(QLatin1String(table->name)),
                       params)
        : base->scalar(QStringLiteral("SELECT s.\"Naziv\" FROM \"%1\" s WHERE s.\"Sifrarnik\" = :f AND s.\"Sifra\" = :s "
                                      "LIMIT 1")
                           .arg(QLatin1String(table->name)),
                       params);
    return name.toString();
}

} // namespace payments
