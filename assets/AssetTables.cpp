// The tables of fixed assets and small inventory: the registers of the firm
// (OS, SI), and in every year the change documents (headers, lines), the state
// they build per asset, the inventory list and the last count file's readings.
#include "assets/AssetTables.h"

#include "assets/Runs.h"
#include "platform/db/Schema.h"

namespace assets {

namespace {

using db::DatabaseKind;
using db::TableDef;

// The register lives in the firm database, so an asset has its row here once, while the bookings
// that refer to it by code lie in the year tables. Code columns must keep pace with each other
// when widened: Sifra takes 20 characters here and SifraOS in lines() also 20, while state()
// allows 25 and countReadings() 30. Raising Sifra to 25 would therefore call for a wider SifraOS
// as well.
TableDef registerOS()
{
    TableDef t = TableDef::named(QStringLiteral("OS"));
    t.autoInc()
        .alpha(QStringLiteral("Sifra"), 20)
        .integer(QStringLiteral("Sifra Gla"))
        .alpha(QStringLiteral("Sifra Suf"), 5)
        .alpha(QStringLiteral("Naziv"), 200)
        .alpha(QStringLiteral("SkrNaziv"), 10)
        .alpha(QStringLiteral("InvBroj"), 20)
        .alpha(QStringLiteral("SifraTipa"), 20)
        .alpha(QStringLiteral("SifraAmGrupe"), 20)
        .alpha(QStringLiteral("SifraPopisnoMesto"), 20)
        .alpha(QStringLiteral("SifraIzF"), 20)
        .alpha(QStringLiteral("SifraJM"), 20)
        .alpha(QStringLiteral("Stanje"), 20)
        .date(QStringLiteral("DatumAktiviranja"))
        .date(QStringLiteral("DatumOtudjenja"))
        .date(QStringLiteral("DatumAmort"))
        .date(QStringLiteral("DatReval"))
        .money(QStringLiteral("NabVr"))
        .money(QStringLiteral("OtpVr"))
        .money(QStringLiteral("SadVr"))
        .money(QStringLiteral("ProcNabVr"))
        .money(QStringLiteral("ProcOtpVr"))
        .logical(QStringLiteral("ObrAmor"))
        .logical(QStringLiteral("ObrReval"))
        .logical(QStringLiteral("Kon"))
        .alpha(QStringLiteral("SPM"), 20)
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")})
        .index(QStringLiteral("Naziv"), {QStringLiteral("Naziv")})
        .index(QStringLiteral("InvBroj"), {QStringLiteral("InvBroj")});
    return t;
}

// Small inventory has no value, date or place columns in its register, unlike OS. Those figures
// are held per year, in SIStavke for the single bookings and in SIStanje for the resulting state.
TableDef registerSI()
{
    return TableDef::named(QStringLiteral("SI"))
        .autoInc()
        .alpha(QStringLiteral("Sifra"), 20)
        .integer(QStringLiteral("Sifra Gla"))
        .alpha(QStringLiteral("Sifra Suf"), 5)
        .alpha(QStringLiteral("Naziv"), 200)
        .alpha(QStringLiteral("InvBroj"), 20)
        .alpha(QStringLiteral("SifraIzf"), 20)
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")})
        .index(QStringLiteral("Naziv"), {QStringLiteral("Naziv")});
}

// A header of change documents. Its posting number is the order of the year's
// bookings: two workstations never store one number twice.
TableDef header(const QString& name)
{
    // The unique index on BrojKnjizenja makes the database refuse a number already taken, so code
    // that stores a header must be ready for a failed insert. It holds per table: number 17 can
    // stand once in OSGla and once in SIGla of the same year. The Datum index adds the posting
    // number to the date so that bookings of one day come out in booking order. The Vrsta index is
    // not unique, so it lets a Broj repeat within a kind.
    return TableDef::named(name)
        .autoInc()
        .date(QStringLiteral("DatumKnjizenja"), true)
        .integer(QStringLiteral("BrojKnjizenja"), true)
        .alpha(QStringLiteral("SifraVrstaPromene"), 20)
        .integer(QStringLiteral("Broj"), true)
        .alpha(QStringLiteral("Opis"), 255)
        .alpha(QStringLiteral("BrojDokumenta"), 50)
        .alpha(QStringLiteral("SifraKomitent"), 20)
        .alpha(QStringLiteral("SifraIzvorFin"), 20)
        .alpha(QStringLiteral("SifraPopisnoMesto"), 20)
        .alpha(QStringLiteral("SifraNPM"), 20)
        .logical(QStringLiteral("Aktiv"))
        .index(QStringLiteral("Datum"), {QStringLiteral("DatumKnjizenja"), QStringLiteral("BrojKnjizenja")})
        .index(QStringLiteral("BrojKnjizenja"), {QStringLiteral("BrojKnjizenja")}, true)
        .index(QStringLiteral("Vrsta"), {QStringLiteral("SifraVrstaPromene"), QStringLiteral("Broj")});
}

// Both books take their lines from this one shape, and the asset column is called SifraOS for
// small inventory too. No foreign key is declared to the header or to the register, so the code
// that books or deletes must keep RecGla and SifraOS matched itself.
TableDef lines(const QString& name)
{
    TableDef t = TableDef::named(name);
    // The calls change t in place and their result is dropped, which is what lets the loop below
    // go on adding columns to the same definition.
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("SifraOS"), 20)
        .number(QStringLiteral("Kolicina"), true)
        .money(QStringLiteral("NabVr"), true)
        .money(QStringLiteral("OtpVr"), true)
        .alpha(QStringLiteral("Sifra_popisnog_mesta"), 25, true)
        .alpha(QStringLiteral("Sifra_novog_popisnog_mes"), 25)
        .logical(QStringLiteral("BlnSredstvo_se_aktivira"))
        .date(QStringLiteral("DatDatumAktivacije"));
    // These amounts are declared without the flag that NabVr and OtpVr carry above. The names come
    // from a plain character array at run time, hence fromLatin1, since QStringLiteral accepts
    // only literals.
    for (const char* m : {"ProcNabVr", "ProcOtpVr", "RevalNabvr", "RevalOtpVr", "SadVr", "ProdVr", "NabVrStvarna",
                          "SadVrStvarna", "CurProdajna_vrednost"})
        t.money(QString::fromLatin1(m));
    // An example for RegOtpVr: with a purchase value of 1000.00 and 950.00 already written off, a
    // line with OtpVr 80.00 raises the register by 50.00 only. Deleting the line takes back 50.00
    // and restores 950.00, where taking back 80.00 would leave 870.00 + 50.00 = 920.00. Zero and
    // empty differ here: zero takes back nothing, empty takes back OtpVr.
    t.date(QStringLiteral("DatumAkt"))
        .date(QStringLiteral("Datum"))
        .logical(QStringLiteral("Storno"))
        .alpha(QStringLiteral("Mes"), 5)
        .alpha(QStringLiteral("Reval"), 5)
        .number(QStringLiteral("K"))
        // what a run's depreciation line added to the register's written-off
        // value: less than OtpVr where the register stopped at the purchase
        // value; deleting the line takes back this (empty: OtpVr)
        .money(QStringLiteral("RegOtpVr"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")})
        .index(QStringLiteral("SifraOS"), {QStringLiteral("SifraOS"), QStringLiteral("RecGla")});
    return t;
}

// At most one state row per asset.
TableDef state(const QString& name, bool fixedAssets)
{
    TableDef t = TableDef::named(name);
    t.autoInc()
        .alpha(QStringLiteral("Sifra_osnovnog_sredstva"), 25)
        .number(QStringLiteral("Kolicina"))
        .alpha(QStringLiteral("Sifra_popisnog_mesta"), 25)
        .money(QStringLiteral("Nabavna_vrednost"))
        .money(QStringLiteral("Otpisana_vrednost"))
        .date(QStringLiteral("Datum_aktivacije"))
        .date(QStringLiteral("Datum_otudjenja"));
    // SIStanje is built without these two dates, so a statement shared by both state tables must
    // not name them.
    if (fixedAssets)
        t.date(QStringLiteral("Datum_amortizacije")).date(QStringLiteral("Datum_revalorizacije"));
    // The last argument makes the index unique. Code that builds the state has to update an
    // asset's existing row, or delete it before inserting, and a row has space for one place code
    // only.
    t.index(QStringLiteral("SifraOS"), {QStringLiteral("Sifra_osnovnog_sredstva")}, true);
    return t;
}

TableDef inventoryList()
{
    // The index on Sifra is not unique, so an asset may appear on several rows. A quantity such as
    // 2.5 needs FltKolicina, because Kolicina is an integer.
    return TableDef::named(QStringLiteral("POPISNALISTA"))
        .autoInc()
        .alpha(QStringLiteral("Sifra"), 20)
        .alpha(QStringLiteral("Naziv"), 200)
        .integer(QStringLiteral("Kolicina"))
        .number(QStringLiteral("FltKolicina"))
        .money(QStringLiteral("NabVr"))
        .money(QStringLiteral("OtpVr"))
        .date(QStringLiteral("DatAkt"))
        .alpha(QStringLiteral("SifraPopMesto"), 20)
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")});
}

// The readings of the last count file with their differences.
TableDef countReadings()
{
    // Neither index below is unique, so the table accepts the same Kod, or the same asset code, on
    // more than one reading.
    TableDef t = TableDef::named(QStringLiteral("Ostrel"));
    t.autoInc().alpha(QStringLiteral("Kod"), 50).alpha(QStringLiteral("Naziv"), 100);
    // Datum and Vrijeme are text here, unlike the real date column Datum in lines(). Sorting or
    // comparing them goes character by character, which puts "10" before "9".
    for (const char* c : {"oLoc", "nLoc", "oMT", "nMT", "Datum", "Vrijeme"})
        t.alpha(QString::fromLatin1(c), 50);
    t.integer(QStringLiteral("Komisija"))
        .integer(QStringLiteral("Dodano"))
        .alpha(QStringLiteral("Aktivirano"), 2)
        .date(QStringLiteral("Datum_aktivacije"))
        .integer(QStringLiteral("Ocitano"))
        .alpha(QStringLiteral("Osoba"), 100)
        .integer(QStringLiteral("Rashod"))
        .alpha(QStringLiteral("Opis"), 255)
        .alpha(QStringLiteral("Ostalo"), 255)
        .alpha(QStringLiteral("Grupa"), 100)
        .alpha(QStringLiteral("Opis_Rashod"), 100)
        .integer(QStringLiteral("Ruc_ocitano"))
        .integer(QStringLiteral("Rucno"))
        .integer(QStringLiteral("Aktivno"))
        .alpha(QStringLiteral("Spusteno"), 50)
        .dateTime(QStringLiteral("Sin"))
        .money(QStringLiteral("Nabavna_vrednost"))
        .money(QStringLiteral("Otpisana_vrednost"))
        .alpha(QStringLiteral("Staro_popisno_mesto"), 30)
        .alpha(QStringLiteral("Novo_popisno_mesto"), 30)
        .logical(QStringLiteral("IzUvoza"))
        .logical(QStringLiteral("IzBaze"))
        .number(QStringLiteral("Kolicina"))
        .number(QStringLiteral("Kolicina_baza"))
        .alpha(QStringLiteral("Sifra_osnovnog_sredstva"), 30)
        .alpha(QStringLiteral("Ignore"), 20)
        .index(QStringLiteral("Kod"), {QStringLiteral("Kod")})
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra_osnovnog_sredstva")});
    return t;
}

} // namespace

// Firm tables are declared once per firm and year tables for every year, so a statement joining
// bookings to the register spans two databases and needs the firm's one attached.
void RegisterAssetTables()
{
    // The columns of the code-list table that the lists "Inventar" and the
    // coefficient rows use; the staff's and the payroll's columns of the same
    // names where those subsystems declare them first.
    db::addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Sifrarnici"))
                                            .alpha(QStringLiteral("Sifra_Zanimanja_str"), 20)
                                            .integer(QStringLiteral("Godina")));
    db::registerTable(DatabaseKind::Firma, registerOS());
    db::registerTable(DatabaseKind::Firma, registerSI());
    // The two books share their builders: a column added to header() or lines() appears in the
    // fixed-asset and the small-inventory tables alike.
    db::registerTable(DatabaseKind::Godina, header(QStringLiteral("OSGla")));
    db::registerTable(DatabaseKind::Godina, lines(QStringLiteral("OSStavke")));
    db::registerTable(DatabaseKind::Godina, state(QStringLiteral("OSStanje"), true));
    db::registerTable(DatabaseKind::Godina, header(QStringLiteral("SIGla")));
    db::registerTable(DatabaseKind::Godina, lines(QStringLiteral("SIStavke")));
    db::registerTable(DatabaseKind::Godina, state(QStringLiteral("SIStanje"), false));
    db::registerTable(DatabaseKind::Godina, inventoryList());
    db::registerTable(DatabaseKind::Godina, countReadings());
    DeclareRunColumns();
}

} // namespace assets
