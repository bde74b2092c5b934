// The contract calculations (headers, with their links to the voucher drafts of
// the calculation and of its payment) and their lines, one per person paid.
#include "contracts/ContractsSubsystem.h"
#include "contracts/ContractsDM.h"
#include "platform/db/Schema.h"
#include "shell/Declarations.h"

namespace contracts {

namespace {

// A line finds its header by the pair "Broj obracuna" and "VrstaUgovora", not by the header's
// Record. Numbers run separately in each kind, so number 5 can exist in several kinds, and a query
// for the lines of one calculation must give both values.
db::TableDef ugovoriStavke()
{
    // TUgovoriDM opens the lines through the index BOVrsta and ties them to the header by "Broj
    // obracuna;VrstaUgovora". The first two columns of that index must stay in this order, and its
    // name must change in both places together.
    return db::TableDef::named(QStringLiteral("ugovoriStavke"))
        .autoInc()
        .integer(QStringLiteral("Broj Dokumenta"), true)
        .date(QStringLiteral("Datum"))
        .alpha(QStringLiteral("Sifra zaposlenog"), 20, true)
        .alpha(QStringLiteral("Broj ugovora"), 25, true)
        .money(QStringLiteral("Iznos"), true)
        .alpha(QStringLiteral("Vrsta isplate"), 50)
        .logical(QStringLiteral("PIO fond"))
        .integer(QStringLiteral("Broj obracuna"), true)
        .money(QStringLiteral("BrutoDelo"))
        .money(QStringLiteral("Bruto"))
        .money(QStringLiteral("Iznos norm troskova"))
        .money(QStringLiteral("Oporezivi prihod"))
        .money(QStringLiteral("Porez dohodak"))
        .money(QStringLiteral("Porez fond zarada"))
        .money(QStringLiteral("PorezUsluge"))
        .money(QStringLiteral("Doprinos PIO"))
        .money(QStringLiteral("Neto"))
        .alpha(QStringLiteral("Konto"), 20)
        .money(QStringLiteral("Troskovi"))
        .alpha(QStringLiteral("SifraVrstaAnalitike"), 20)
        .alpha(QStringLiteral("SifraAnalitika"), 20)
        .logical(QStringLiteral("Usluge"))
        .alpha(QStringLiteral("VrstaUgovora"), 50)
        .alpha(QStringLiteral("SifraPodekonomKlas"), 20)
        .money(QStringLiteral("Zdposlodavac"))
        .money(QStringLiteral("DblOdbitak"))
        .money(QStringLiteral("CurPIOPosl"))
        .money(QStringLiteral("CurZdravPosl"))
        .money(QStringLiteral("CurZapoPosl"))
        .alpha(QStringLiteral("StrSVP"), 20)
        .index(QStringLiteral("BO"), {QStringLiteral("Broj obracuna")})
        // The lines of one calculation (number and kind) in their order.
        .index(QStringLiteral("BOVrsta"), {QStringLiteral("Broj obracuna"), QStringLiteral("VrstaUgovora"),
                                           QStringLiteral("Broj Dokumenta")})
        .index(QStringLiteral("Sifra zaposlenog"), {QStringLiteral("Sifra zaposlenog")});
}

// The money columns of a header repeat the sums of its lines and are rewritten whenever a line is
// stored or deleted. A RecFin above 0 means a voucher draft exists: the lines are then locked and
// the header can't be deleted.
db::TableDef ugovoriGl()
{
    // The definition is kept in a variable because the loop below adds columns to it before the
    // chain goes on.
    auto t = db::TableDef::named(QStringLiteral("ugovoriGl"))
                 .autoInc()
                 .integer(QStringLiteral("Broj obracuna"))
                 .alpha(QStringLiteral("VrstaUgovora"), 50)
                 .date(QStringLiteral("DatumObracuna"))
                 .date(QStringLiteral("Datum isplate"))
                 .integer(QStringLiteral("IntMesePlacanja"))
                 .integer(QStringLiteral("Proc norm troskova"))
                 .alpha(QStringLiteral("Vrsta obracuna"), 50);
    // These names must equal the columns of ugovoriStavke, because the totals are written with one
    // name for both the sum and its target.
    for (const char* m : {"Bruto", "Iznos norm troskova", "Oporezivi prihod", "Porez dohodak", "Porez fond zarada",
                          "Doprinos PIO", "Neto", "Troskovi", "BrutoDelo", "PorezUsluge"})
        t.money(QString::fromLatin1(m));
    // The unique index allows number 1 once in each kind, so the totals' update by kind and number
    // reaches a single header.
    return t.integer(QStringLiteral("RecFin"))
        .integer(QStringLiteral("RecFin2"))
        .logical(QStringLiteral("Virmani"))
        .alpha(QStringLiteral("SifraIzvoraFinan"), 20)
        .alpha(QStringLiteral("SifraPodizvoraFinan"), 20)
        .alpha(QStringLiteral("Opis"), 20)
        .alpha(QStringLiteral("StrPPP_OVP"), 20)
        .integer(QStringLiteral("NoviBU"))
        .money(QStringLiteral("Zdposlodavac"))
        .date(QStringLiteral("dtDatumPlacanja"))
        .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")})
        .index(QStringLiteral("RecFin2"), {QStringLiteral("RecFin2")})
        // A calculation is its kind and number: two workstations never share one.
        .index(QStringLiteral("VrstaBroj"), {QStringLiteral("VrstaUgovora"), QStringLiteral("Broj obracuna")}, true);
}

} // namespace

// Both contract tables go into the Godina database, and the travel cost tables are declared along
// with them.
void DeclareContractTables()
{
    db::registerTable(db::DatabaseKind::Godina, ugovoriGl());
    db::registerTable(db::DatabaseKind::Godina, ugovoriStavke());
    DeclareTravelCostTables();
}

} // namespace contracts
