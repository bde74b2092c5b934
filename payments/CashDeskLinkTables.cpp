// The cash-desk tables: the daily sheets (blagglava) and their items
// (blagstavke) of the year, and the cheques of the firm (blagcek). The sheets'
// FinRec links a sheet to the voucher draft made from it.
#include "payments/PaymentsSubsystem.h"
#include "platform/db/Schema.h"

namespace payments {

namespace {

using db::DatabaseKind;
using db::TableDef;

TableDef blagglava()
{
    // A sheet number is unique within its cash desk (two workstations never
    // store one number twice).
    return TableDef::named(QStringLiteral("blagglava"))
        .autoInc()
        .alpha(QStringLiteral("Sif dokumenta"), 25, true)
        .integer(QStringLiteral("Broj dnevnika"), true)
        .date(QStringLiteral("Od"), true)
        .date(QStringLiteral("Do"), true)
        .integer(QStringLiteral("FinRec"))
        .alpha(QStringLiteral("Vrsta"), 10)
        .index(QStringLiteral("FinRec"), {QStringLiteral("FinRec")})
        .index(QStringLiteral("BrojDnevnika"), {QStringLiteral("Sif dokumenta"), QStringLiteral("Broj dnevnika")}, true);
}

TableDef blagstavke()
{
    TableDef s = TableDef::named(QStringLiteral("blagstavke"));
    s.autoInc()
        .integer(QStringLiteral("RecG"))
        .alpha(QStringLiteral("Vrsta dokumenta"), 50)
        .integer(QStringLiteral("Broj"), true)
        .date(QStringLiteral("Datum"), true)
        .money(QStringLiteral("Iznos"), true)
        .money(QStringLiteral("Kurs"))
        .alpha(QStringLiteral("Sifra konta"), 25)
        .alpha(QStringLiteral("SifraPromene"), 25)
        .alpha(QStringLiteral("Opis stavke"), 250)
        .alpha(QStringLiteral("Upl.primio"), 250)
        .alpha(QStringLiteral("Blagajnik"), 250);
    for (int i = 0; i < 6; ++i)
        s.alpha(QStringLiteral("SifVrstaAnalitike%1").arg(i), 20);
    for (int i = 0; i < 6; ++i)
        s.alpha(QStringLiteral("SifAnalitika%1").arg(i), 20);
    s.alpha(QStringLiteral("Godina"), 4)
        .index(QStringLiteral("RG"), {QStringLiteral("RecG")})
        .index(QStringLiteral("Broj"), {QStringLiteral("RecG"), QStringLiteral("Vrsta dokumenta"), QStringLiteral("Broj")},
               true);
    return s;
}

// A cheque taken in, or the copy a payout made of one. Copies carry Kopija,
// and a cheque handed over carries the year of the payout that took it
// (GodinaBla), so the rules that return cheques by a payout's Record never
// touch a copy or a cheque handed over in another year.
TableDef blagcek()
{
    return TableDef::named(QStringLiteral("blagcek"))
        .autoInc()
        .integer(QStringLiteral("RecS"))
        .integer(QStringLiteral("RecBla"))
        .alpha(QStringLiteral("Godina"), 4)
        .date(QStringLiteral("Datum"))
        .money(QStringLiteral("Iznos"))
        .alpha(QStringLiteral("Banka"), 10)
        .alpha(QStringLiteral("SBC"), 25)
        .alpha(QStringLiteral("BTR"), 25)
        .alpha(QStringLiteral("Lice"), 40)
        .alpha(QStringLiteral("BLK"), 9)
        .alpha(QStringLiteral("MUP"), 30)
        .alpha(QStringLiteral("T"), 20)
        .money(QStringLiteral("CeoIznos"))
        .logical(QStringLiteral("Kopija"))
        .alpha(QStringLiteral("GodinaBla"), 4)
        .index(QStringLiteral("RS"), {QStringLiteral("RecS")})
        .index(QStringLiteral("RB"), {QStringLiteral("RecBla")});
}

} // namespace

void RegisterCashDeskLinkTables()
{
    // Once per schema: the same declarations again are passed over.
    db::registerTable(DatabaseKind::Godina, blagglava());
    db::registerTable(DatabaseKind::Godina, blagstavke());
    db::registerTable(DatabaseKind::Firma, blagcek());
}

} // namespace payments
