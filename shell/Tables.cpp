/*
 * Describes the shell's own ten tables and registers each under the kind of database it belongs
 * to. Every builder returns a fresh TableDef by value, filled by chained calls in column order,
 * and RegisterShellTables hands the results to the schema registry. The permanent and the firm
 * code lists share one table name, their leading columns and their name index, and differ in what
 * each builder adds between. The column names are part of the stored layout, so changing the
 * spelling of one changes the table.
 */
#include "shell/Tables.h"

#include "platform/db/Schema.h"
#include "shell/Passwords.h"

namespace shell {

using db::DatabaseKind;
using db::TableDef;

namespace {

// Opcije.DB: the installation's one options row, in file order. The
// subsystems add their options among these (db::addColumns at their places:
// the ledger's, the staff's, the payroll's); those that several subsystems
// read (the goods and retail options among them) stay here.
TableDef opcije()
{
    TableDef t = TableDef::named(QStringLiteral("Opcije"));
    // Only the columns followed by initially() are given a starting value here: the backup
    // reminder, for instance, starts switched on with 7 days. The other columns get none from this
    // declaration, so code reading them must expect an empty field.
    t.alpha(QStringLiteral("Put do podataka"), 255)
        .alpha(QStringLiteral("US"), kStoredPasswordWidth)
        .alpha(QStringLiteral("Trenutno aktivni korisnik"), 50)
        .logical(QStringLiteral("Administator")).initially(false)
        .integer(QStringLiteral("Tren akt fir br"))
        .integer(QStringLiteral("Tren akt god"))
        .alpha(QStringLiteral("Put do BackUp-a"), 255)
        .logical(QStringLiteral("Podsetnih backup")).initially(true)
        .integer(QStringLiteral("Broj dana backup")).initially(7)
        .logical(QStringLiteral("Kratki saveti")).initially(true)
        .logical(QStringLiteral("Por na usl urac u cenu"))
        .alpha(QStringLiteral("Maloprodaja"), 255)
        .alpha(QStringLiteral("Footer"), 255)
        .integer(QStringLiteral("Verzija1"))
        .integer(QStringLiteral("Verzija2"))
        .integer(QStringLiteral("Verzija3"))
        .logical(QStringLiteral("Mal")).initially(false)
        .logical(QStringLiteral("ProsNabavna"))
        .alpha(QStringLiteral("Konto1UR"), 20)
        .alpha(QStringLiteral("StrTrenAktGodSuf"), 2)
        .logical(QStringLiteral("blnVestralaImport")).initially(false);
    return t;
}

TableDef korisnici()
{
    TableDef t = TableDef::named(QStringLiteral("Korisnici"));
    // Sifra takes its width from the same constant as US in Opcije, so a change of
    // kStoredPasswordWidth alters the layout of both tables.
    t.alpha(QStringLiteral("Korisnicko ime"), 50, true)
        .autoInc()
        .alpha(QStringLiteral("Sifra"), kStoredPasswordWidth)
        .alpha(QStringLiteral("Ime i prezime korisnika"), 150)
        .date(QStringLiteral("Poslednji datum logovanja"))
        .logical(QStringLiteral("Administrator"));
    return t;
}

TableDef korisnici1()
{
    TableDef t = TableDef::named(QStringLiteral("Korisnici1"));
    // Each row sets four flags for one Tip and Name under a RecGla number. Many rows can share
    // that number, and the index RG finds them without a walk through the whole table.
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Tip"), 50)
        .alpha(QStringLiteral("Name"), 255)
        .logical(QStringLiteral("Nedostupno"))
        .logical(QStringLiteral("Unos"))
        .logical(QStringLiteral("Izmena"))
        .logical(QStringLiteral("Brisanje"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
    return t;
}

TableDef kompon()
{
    TableDef t = TableDef::named(QStringLiteral("Kompon"));
    // For a window that honours function rights the row has the Tip "TForm", and Name, Caption and
    // Modul correspond to the three members of shell::FormInfo. Name must then equal the window's
    // component name.
    t.alpha(QStringLiteral("Caption"), 255)
        .autoInc()
        .alpha(QStringLiteral("Tip"), 255)
        .alpha(QStringLiteral("Name"), 255)
        .alpha(QStringLiteral("Modul"), 50);
    return t;
}

TableDef firme()
{
    TableDef t = TableDef::named(QStringLiteral("Firme"));
    // Broj is a plain integer beside the autoInc column, so the table does not number firms by
    // itself; whoever inserts a record has to supply it. Two indexes cover the same column, and
    // only BrojKljuc is declared with the extra flag, as Kod is in the code tables.
    t.integer(QStringLiteral("Broj"))
        .autoInc()
        .alpha(QStringLiteral("Naziv firme"), 200)
        .alpha(QStringLiteral("Adresa sedista"), 200)
        .alpha(QStringLiteral("Ptt broj sedista"), 15)
        .alpha(QStringLiteral("Mesto sedista"), 200)
        .alpha(QStringLiteral("Telefoni"), 200)
        .alpha(QStringLiteral("Web strana"), 200)
        .alpha(QStringLiteral("Email"), 200)
        .alpha(QStringLiteral("Ziro racun"), 50)
        .alpha(QStringLiteral("Sifra delatnosti"), 50)
        .alpha(QStringLiteral("Maticni broj"), 50)
        .alpha(QStringLiteral("Vrsta firme"), 100)
        .alpha(QStringLiteral("Sifra opstine"), 25)
        .alpha(QStringLiteral("PIB"), 50)
        .alpha(QStringLiteral("RegBroj"), 50)
        .alpha(QStringLiteral("Racun_za_sopst_sred"), 50)
        .alpha(QStringLiteral("Racun_za_poseb_namene"), 50)
        .alpha(QStringLiteral("Sifra_org_klas"), 25)
        .alpha(QStringLiteral("Sifra_funkc_klas"), 25)
        .logical(QStringLiteral("PDV_obveznik"))
        .index(QStringLiteral("Broj"), {QStringLiteral("Broj")})
        .index(QStringLiteral("BrojKljuc"), {QStringLiteral("Broj")}, true);
    return t;
}

TableDef godine()
{
    TableDef t = TableDef::named(QStringLiteral("Godine"));
    // The index RF gathers the rows that share one Rec Fir value. strSufix has the same width of 2
    // as StrTrenAktGodSuf in Opcije; keep the two equal when changing either.
    t.autoInc()
        .integer(QStringLiteral("Godina"))
        .integer(QStringLiteral("Rec Fir"))
        .alpha(QStringLiteral("strSufix"), 2)
        .index(QStringLiteral("RF"), {QStringLiteral("Rec Fir")});
    return t;
}

TableDef imenikFirme()
{
    TableDef t = TableDef::named(QStringLiteral("ImenikFirme"));
    // The code appears both as an integer, SIfra Gla, and as the text Sifra of up to 20
    // characters. The indexes Sifra and Kod sort the text, so "10" comes before "9"; numeric order
    // needs the integer column. The collation at the end of the chain belongs to the index Naziv
    // alone.
    t.autoInc()
        .integer(QStringLiteral("SIfra Gla"))
        .alpha(QStringLiteral("Sifra Suf"), 5)
        .alpha(QStringLiteral("Sifra"), 20)
        .alpha(QStringLiteral("Naziv"), 200, true)
        .alpha(QStringLiteral("Kon Adresa"), 150)
        .alpha(QStringLiteral("Kon Telefon"), 100)
        .alpha(QStringLiteral("Kon PTT broj"), 15)
        .alpha(QStringLiteral("Kon Grad"), 100)
        .alpha(QStringLiteral("Kon Opsina"), 100)
        .alpha(QStringLiteral("Kon Drzava"), 100, true)
        .alpha(QStringLiteral("Kon Email"), 150)
        .alpha(QStringLiteral("Web prezentacija"), 150)
        .alpha(QStringLiteral("Ziro racun"), 100)
        .alpha(QStringLiteral("Banka"), 200)
        .alpha(QStringLiteral("Registracioni broj"), 100)
        .alpha(QStringLiteral("Maticni broj"), 100)
        .alpha(QStringLiteral("Sifra delatnosti"), 100)
        .number(QStringLiteral("Uobicajen rabat u vp"))
        .memo(QStringLiteral("Ostalo"))
        .logical(QStringLiteral("Auto"))
        .alpha(QStringLiteral("Tip"), 10)
        .logical(QStringLiteral("PDV"))
        .alpha(QStringLiteral("Racun 2"), 100)
        .alpha(QStringLiteral("Racun 3"), 100)
        .alpha(QStringLiteral("PIB"), 30)
        .logical(QStringLiteral("IsPublicSector"))
        .alpha(QStringLiteral("PublicSectorCode"), 20)
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")})
        .index(QStringLiteral("Kod"), {QStringLiteral("Sifra")}, true)
        // partners listed by name follow the alphabet; codes keep their character order
        .index(QStringLiteral("Naziv"), {QStringLiteral("Naziv")}).collate(db::Collation::Serbian);
    return t;
}

// Columns of the code-list table common to the permanent and the firm level.
TableDef sifrarniciCommon()
{
    TableDef t = TableDef::named(QStringLiteral("Sifrarnici"));
    // One table holds many lists, and Sifrarnik says which list a row belongs to. A column added
    // here appears in both the permanent and the firm table, ahead of the columns each of them
    // adds.
    t.alpha(QStringLiteral("Sifrarnik"), 50)
        .integer(QStringLiteral("Sifra Gla"))
        .alpha(QStringLiteral("Sifra Suf"), 5)
        .alpha(QStringLiteral("Sifra"), 25)
        .alpha(QStringLiteral("Naziv"), 200)
        .alpha(QStringLiteral("Srk naziv"), 50)
        .autoInc()
        .logical(QStringLiteral("Auto"));
    return t;
}

// A code list listed by name: within its list, by the Serbian alphabet.
void nameIndex(TableDef& t)
{
    // The collation names only Naziv, so Sifrarnik, which merely groups the rows of a list, keeps
    // the default order. The index is added to the caller's table in place.
    t.index(QStringLiteral("Naziv"), {QStringLiteral("Sifrarnik"), QStringLiteral("Naziv")})
        .collate(db::Collation::Serbian, {QStringLiteral("Naziv")});
}

TableDef sifrarniciStalni()
{
    TableDef t = sifrarniciCommon();
    t.money(QStringLiteral("Najmanja osnovica"))
        .date(QStringLiteral("Datum"))
        .number(QStringLiteral("Kurs"))
        .alpha(QStringLiteral("Sifra kursa"), 20)
        .alpha(QStringLiteral("Sifra valute"), 20)
        .number(QStringLiteral("Procenat"))
        .memo(QStringLiteral("Tekst"));
    // Racun2 is 100 characters wide and the others are 25, which is why the first two are written
    // out and the loop starts at 3. Together they give Racun1 to Racun8 in unbroken order.
    t.alpha(QStringLiteral("Racun1"), 25).alpha(QStringLiteral("Racun2"), 100);
    for (int i = 3; i <= 8; ++i)
        t.alpha(QStringLiteral("Racun%1").arg(i), 25);
    // Both code indexes start with the list name, so a code is looked up within its list: code "1"
    // of one list and code "1" of another are different keys.
    t.alpha(QStringLiteral("Sifra_namene_ulaza"), 25)
        .index(QStringLiteral("Sifrarnik"), {QStringLiteral("Sifrarnik"), QStringLiteral("Sifra")})
        .index(QStringLiteral("Kod"), {QStringLiteral("Sifrarnik"), QStringLiteral("Sifra")}, true)
        .index(QStringLiteral("Dat"), {QStringLiteral("Datum")});
    nameIndex(t);
    return t;
}

TableDef sifrarniciFirma()
{
    // The subsystems add the columns of their lists among these
    // (db::addColumns): the staff's work places and union memberships, the
    // ledger's document kinds and, at the end, the payroll's constants.
    TableDef t = sifrarniciCommon();
    t.alpha(QStringLiteral("Konto"), 25)
        .alpha(QStringLiteral("Konstante"), 20)
        .alpha(QStringLiteral("Tabela"), 25);
    // Gives Racun1 to Racun20, each 20 characters wide. The permanent table has columns of the
    // same names with other widths, so a value that fits there may be too long here.
    for (int i = 1; i <= 20; ++i)
        t.alpha(QStringLiteral("Racun%1").arg(i), 20);
    // The order of this array is the order of the columns: an Anald and an Analp for each of the
    // numbers 1 to 3.
    for (const char* n : {"Anald1", "Analp1", "Anald2", "Analp2", "Anald3", "Analp3"})
        t.logical(QString::fromLatin1(n));
    t.index(QStringLiteral("Sifrarnik"), {QStringLiteral("Sifrarnik"), QStringLiteral("Sifra")})
        .index(QStringLiteral("Kod"), {QStringLiteral("Sifrarnik"), QStringLiteral("Sifra")}, true)
        // the next number of a list numbered across the table (the payroll's
        // constants, copied at every recalculation) is found without a walk
        .index(QStringLiteral("SifraGla"), {QStringLiteral("Sifra Gla")});
    nameIndex(t);
    return t;
}

TableDef opcijeGodine()
{
    // Differs from Opcije of the installation: this one is registered for the Godina database,
    // that one for Root. None of its columns has a starting value declared, so the flags begin
    // without one.
    TableDef t = TableDef::named(QStringLiteral("opcije"));
    t.logical(QStringLiteral("FinPoceStanje"))
        .alpha(QStringLiteral("KontoAH"), 20)
        .logical(QStringLiteral("DatumFin"))
        .logical(QStringLiteral("RavnotezaFin"))
        .logical(QStringLiteral("IzvFin"));
    return t;
}

} // namespace

// DeclareTables calls this under the owner "Shell" and before any subsystem declares, so the
// tables exist when subsystems add their columns to them.
void RegisterShellTables()
{
    // Once per schema: the same declarations again are passed over.
    db::registerTable(DatabaseKind::Root, opcije());
    db::registerTable(DatabaseKind::Root, korisnici());
    db::registerTable(DatabaseKind::Root, korisnici1());
    db::registerTable(DatabaseKind::Root, kompon());
    db::registerTable(DatabaseKind::Stalni, firme());
    db::registerTable(DatabaseKind::Stalni, godine());
    db::registerTable(DatabaseKind::Stalni, imenikFirme());
    db::registerTable(DatabaseKind::Stalni, sifrarniciStalni());
    // Shares the name Sifrarnici with the table above; the database kind keeps the two layouts
    // apart, so each must stay registered under its own kind.
    db::registerTable(DatabaseKind::Firma, sifrarniciFirma());
    db::registerTable(DatabaseKind::Godina, opcijeGodine());
}

} // namespace shell
