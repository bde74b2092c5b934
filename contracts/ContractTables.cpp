// The contract calculations (headers, with their links to the voucher drafts of
// the calculation and of its payment) and their lines, one per person paid.
#include "contracts/ContractsSubsystem.h"
#include "platform/db/Schema.h"

namespace contracts {

namespace {

db::TableDef ugovoriStavke()
{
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
        .index(QStringLiteral("Sifra zaposlenog"), {QStringLiteral("Sifra zaposlenog")});
}

} // namespace

void ContractsSubsystem::declareTables()
{
    if (!db::declaredTable(db::DatabaseKind::Godina, QStringLiteral("ugovoriGl")))
        db::registerTable(db::DatabaseKind::Godina, db::TableDef::named(QStringLiteral("ugovoriGl"))
                                                        .autoInc()
                                                        .integer(QStringLiteral("RecFin"))
                                                        .integer(QStringLiteral("RecFin2"))
                                                        .index(QStringLiteral("RecFin"), {QStringLiteral("RecFin")})
                                                        .index(QStringLiteral("RecFin2"), {QStringLiteral("RecFin2")}));
    if (!db::declaredTable(db::DatabaseKind::Godina, QStringLiteral("ugovoriStavke")))
        db::registerTable(db::DatabaseKind::Godina, ugovoriStavke());
}

} // namespace contracts
