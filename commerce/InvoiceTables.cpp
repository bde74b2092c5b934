// The outgoing invoices (headers, lines, deducted advances, payments received)
// and the older tables that the partner cards and balances still read: the
// tax rows of invoice lines, the incoming invoices of the old invoicing, and
// the open-item transactions with their closings.
#include "commerce/CommerceSubsystem.h"
#include "platform/db/Schema.h"

namespace commerce {

namespace {

using db::DatabaseKind;
using db::TableDef;

void declareOnce(const TableDef& def)
{
    if (!db::declaredTable(DatabaseKind::Godina, def.name))
        db::registerTable(DatabaseKind::Godina, def);
}

TableDef racGlava()
{
    TableDef t = TableDef::named(QStringLiteral("RacGlava"));
    t.autoInc()
        .alpha(QStringLiteral("Vrsta_racuna"), 20)
        .integer(QStringLiteral("Broj"))
        .date(QStringLiteral("Datum"), true)
        .date(QStringLiteral("Datum_dospeca"))
        .alpha(QStringLiteral("Sifra partnera"), 20, true)
        .alpha(QStringLiteral("Podvrsta_racuna"), 50)
        .integer(QStringLiteral("Otpremnica_broj"))
        .alpha(QStringLiteral("Optremnica_magacin"), 20)
        .alpha(QStringLiteral("Sifra magacina"), 20)
        .alpha(QStringLiteral("Sifra komercijaliste"), 20)
        .alpha(QStringLiteral("Sifra_valute"), 25)
        .money(QStringLiteral("Kurs"))
        .memo(QStringLiteral("Tekst pre stavki"))
        .memo(QStringLiteral("Tekst posle stavki"))
        .alpha(QStringLiteral("Opis"), 120)
        .alpha(QStringLiteral("Sifra_podekonomske_klas"), 20)
        .alpha(QStringLiteral("Ek4"), 20)
        .alpha(QStringLiteral("Ek2"), 20)
        .alpha(QStringLiteral("Namena"), 20)
        .integer(QStringLiteral("RecFin"))
        .integer(QStringLiteral("RecFin2"))
        .integer(QStringLiteral("CRF"))
        .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")})
        .index(QStringLiteral("Partner"), {QStringLiteral("Sifra partnera")})
        .index(QStringLiteral("Datum"), {QStringLiteral("Datum")});
    return t;
}

TableDef racStavke()
{
    TableDef t = TableDef::named(QStringLiteral("RacStavke"));
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Sifra artikla"), 20, true)
        .number(QStringLiteral("Kolicina"), true)
        .money(QStringLiteral("Prodajna cena"), true)
        .money(QStringLiteral("Prodajna_cena_sa_PDV"))
        .number(QStringLiteral("PDV_stopa"))
        .number(QStringLiteral("Rabat"))
        .alpha(QStringLiteral("Opis"), 250)
        .integer(QStringLiteral("Clan25"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
    return t;
}

TableDef racAvans()
{
    TableDef t = TableDef::named(QStringLiteral("RacAvans"));
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .integer(QStringLiteral("Broj_avansnog_racun"), true)
        .money(QStringLiteral("Avans_bez_PDV"))
        .money(QStringLiteral("PDV"))
        .money(QStringLiteral("Ukupna_naknada"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
    return t;
}

TableDef racPlacanja()
{
    TableDef t = TableDef::named(QStringLiteral("RacPlacanja"));
    t.autoInc()
        .integer(QStringLiteral("RecRac"))
        .date(QStringLiteral("Datum"))
        .money(QStringLiteral("Iznos"))
        .integer(QStringLiteral("FinRec"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecRac")})
        .index(QStringLiteral("FinRec"), {QStringLiteral("FinRec")});
    return t;
}

// The taxes of an invoice line: a rate in percent and the exempt share of it
// (0 none, 1 all).
TableDef racPorezi()
{
    TableDef t = TableDef::named(QStringLiteral("racporezi"));
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .integer(QStringLiteral("RecSta"))
        .alpha(QStringLiteral("Sifra poreza"), 20)
        .number(QStringLiteral("Procenat"))
        .number(QStringLiteral("Oslobodjenje"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")})
        .index(QStringLiteral("RS"), {QStringLiteral("RecSta")});
    return t;
}

// Incoming invoices of the old invoicing: the supplier's invoice number, the
// date and the supplier; lines at the invoiced foreign-currency price.
TableDef ufkGlava()
{
    TableDef t = TableDef::named(QStringLiteral("ufkglava"));
    t.autoInc()
        .integer(QStringLiteral("Broj"))
        .alpha(QStringLiteral("BrFaktDob"), 50)
        .date(QStringLiteral("Datum"))
        .alpha(QStringLiteral("Sifra partnera"), 20)
        .index(QStringLiteral("Partner"), {QStringLiteral("Sifra partnera")});
    return t;
}

TableDef ufkStavke()
{
    TableDef t = TableDef::named(QStringLiteral("ufkstavke"));
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Sifra artikla"), 20)
        .number(QStringLiteral("Kolicina"))
        .money(QStringLiteral("Fakturisana cena dev"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
    return t;
}

// Open-item transactions: a partner's debts and payments by kind of document;
// a debt made from an outgoing invoice keeps the invoice's Record.
TableDef trans()
{
    TableDef t = TableDef::named(QStringLiteral("trans"));
    t.autoInc()
        .date(QStringLiteral("Datum"))
        .alpha(QStringLiteral("Sif partner"), 20)
        .alpha(QStringLiteral("Vrsta dokumenta"), 50)
        .alpha(QStringLiteral("Broj dokumenta"), 50)
        .money(QStringLiteral("Iznos"))
        .integer(QStringLiteral("RecRac"))
        .index(QStringLiteral("Partner"), {QStringLiteral("Sif partner")});
    return t;
}

// A closing: the amount of a payment transaction that closes a debt
// transaction, on a day.
TableDef zatvaranja()
{
    TableDef t = TableDef::named(QStringLiteral("zatvaranja"));
    t.autoInc()
        .date(QStringLiteral("Datum"))
        .integer(QStringLiteral("Rec trans dug"))
        .integer(QStringLiteral("Rec trans upl"))
        .money(QStringLiteral("Iznos"))
        .index(QStringLiteral("Dug"), {QStringLiteral("Rec trans dug")})
        .index(QStringLiteral("Upl"), {QStringLiteral("Rec trans upl")});
    return t;
}

} // namespace

void RegisterInvoiceTables()
{
    for (const TableDef& t : {racGlava(), racStavke(), racAvans(), racPlacanja(), racPorezi(), ufkGlava(),
                              ufkStavke(), trans(), zatvaranja()})
        declareOnce(t);
}

} // namespace commerce
