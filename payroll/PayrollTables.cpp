/*
 * Lays down the database columns of payroll: two wide row tables that share one list of column
 * names, a small deductions table, and extra columns for the shared tables Sifrarnici and Opcije.
 * The row tables are not typed by hand: rowTable walks the name list, and addRowColumn picks a
 * column's type from its name alone, using single names, two type lists and two patterns. A name
 * added to the list therefore gets a type without further code, and that type is money when
 * nothing else matches. Nothing reaches the schema until RegisterPayrollTables passes these
 * definitions to db.
 */
#include "payroll/PayrollTables.h"

#include <QRegularExpression>

namespace payroll {

using db::FieldType;
using db::TableDef;

namespace {

// The columns of a payroll row in file order.
const char* const kRowColumns[] = {
    "Record", "Sif zaposlenog", "Mesec", "Godina", "Od", "Do", "1s", "1d", "11s", "11d", "111s", "111d", "112s",
    "112d", "121s", "121d", "122s", "122d", "122as", "122ad", "123s", "123d", "124s", "124d", "131s", "131d",
    "132s", "132d", "141s", "141d", "142s", "142d", "143s", "143d", "144s", "144d", "2s", "2d", "3s", "3d", "4s",
    "4d", "5", "51", "6", "6a", "7", "7a", "8", "9", "10", "11", "12", "13", "14", "15", "151t", "151", "152t",
    "152", "16", "17", "18", "18a", "19", "20", "21", "22", "23", "24", "25", "261t", "261", "262t", "262",
    "263t", "263", "27", "Deo", "Najniza osnovica", "PIO", "Zdrav", "Zapo", "St", "BenPio", "Osn", "PorNaFond",
    "Bol30 PIO", "Bol30 Zapo", "Poro PIO", "Poro Zdrav", "Poro Zapo", "Inval Zdrav", "Bol30 Naknada",
    "Poro Naknada", "Datum isplate", "Prosek", "Sin", "virmani", "KoefPor", "KoefBol30", "Koef", "Osn1", "Osn2",
    "MinRad22", "MinRadNakn", "141as", "141ad", "Bol30 Zdr", "Bol30_100 Naknada", "Bol30_100 PIO",
    "Bol30_100 Zdrav", "Bol30_100 Zapo", "KoefBol30_100", "Proc_porez", "Prosek3Mes", "Prosek3MesOK",
    "Samodoprinos", "IntRecKoeficijent", "131as", "131ad", "131_Osnovica", "131_Zdrav", "131_MinMedMaxOsnovica",
    "StrVrsta", "Int1DeoAkontacija", "CurMinRad22CeoMesec", "CurRanijeIsplacenBruto", "FltProcNaknadaProsek",
    "8B", "8SO", "9B", "9SO", "10B", "10SO", "11B", "11SO", "14B", "14SO", "15B", "15SO", "17B", "17SO", "18B",
    "18SO", "19B", "19SO", "20B", "20SO", "12B", "12SO", "PIO_B", "PIO_SO", "Zdrav_B", "Zdrav_SO", "Zapo_B",
    "Zapo_SO", "Budzet_Neto_cur", "Sopst_Neto_cur", "Budzet_Porez_cur", "Sopst_Porez_cur", "Budzet_Dopr_cur",
    "Sopst_Dopr_cur", "Budzet_MinRad_cur", "Sopst_MinRad_cur", "112as", "2as", "2bs", "2cs", "112ad", "2ad",
    "2bd", "2cd", "10a", "9a", "9_b", "9c", "VanredniPrihodi", "PrekoNorme", "Staresinstvo", "10aB", "9aB", "9bB",
    "9cB", "VanredniPrihodiB", "PrekoNormeB", "StaresinstvoB", "10aSO", "9aSO", "9bSO", "9cSO",
    "VanredniPrihodiSO", "PrekoNormeSO", "StaresinstvoSO", "8a", "UkKoef", "CenaRada", "HR_NeoporeziviIznos",
    "OsnovicaDoprinosi", "OsnovicaPorez", "KorOsn", "OsnovicaDoprinosiB", "OsnovicaPorezB", "KorOsnB",
    "OsnovicaDoprinosiSO", "OsnovicaPorezSO", "KorOsnSO", "ZarKorB", "ZarKorSO", "GOKorB", "GOKorSO",
    "DrzVerKorB", "DrzVerKorSO", "Bol30KorB", "Bol30KorSO", "POKorB", "POKorSO", "MRKorB", "MRKorSO", "MRKoef",
    "152B", "152SO", "dblPIOKOnst", "DblPIOPosl", "DblPIO_BPosl", "DblPIO_SPosl", "DblPIOProcZ", "DblPIOProcP",
    "DblZdravProcZ", "DblZdravProcP", "DblZapoProcZ", "DblZapoProcP", "DblNeoporeziviIznos",
    "DblNetoCenaCasaStara", "DblNetoCenaCasaNova", "DblBrutoCenaCasaStara", "DblBrutoCenaCasaNova",
    "DblCenaRadaDodaci", "G", "M", "D", "DblZapoPosl", "DblZapo_BPosl", "DblZapo_SPosl",
};

// Floating-point columns that are not hours: rates, bases, shares, coefficients.
const char* const kNumberColumns[] = {
    "Proc_porez", "OsnovicaDoprinosi", "OsnovicaPorez", "KorOsn", "OsnovicaDoprinosiB", "OsnovicaDoprinosiSO",
    "OsnovicaPorezB", "OsnovicaPorezSO", "KorOsnB", "KorOsnSO", "DblPIOPosl", "DblZapoPosl", "DblPIO_BPosl",
    "DblPIO_SPosl", "DblZapo_BPosl", "DblZapo_SPosl", "dblPIOKOnst", "DblPIOProcZ", "DblPIOProcP",
    "DblZdravProcZ", "DblZdravProcP", "DblZapoProcZ", "DblZapoProcP", "DblNeoporeziviIznos",
    "HR_NeoporeziviIznos", "152B", "152SO", "ZarKorB", "ZarKorSO", "GOKorB", "GOKorSO", "DrzVerKorB",
    "DrzVerKorSO", "Bol30KorB", "Bol30KorSO", "POKorB", "POKorSO", "MRKorB", "MRKorSO", "MRKoef", "Koef",
    "KoefPor", "KoefBol30", "KoefBol30_100", "FltProcNaknadaProsek", "UkKoef", "CenaRada",
    "DblNetoCenaCasaStara", "DblNetoCenaCasaNova", "DblBrutoCenaCasaStara", "DblBrutoCenaCasaNova",
    "DblCenaRadaDodaci",
    // the day columns of the holiday night work and of the overtime kinds 2a-2c hold fractions
    "112ad", "2ad", "2bd", "2cd",
};

// Columns kept as whole numbers. addRowColumn consults this list before the day pattern, and 131ad
// depends on that: its name fits the pattern for days and would otherwise become a short integer.
const char* const kLongColumns[] = {"Mesec", "Godina", "Int1DeoAkontacija", "G", "M", "D", "IntRecKoeficijent",
                                    "Osn1", "Osn2", "131_MinMedMaxOsnovica", "131ad"};

// Takes the array by reference, so N is deduced and a list can grow without a length being kept
// beside it. Case is ignored here, unlike in the == comparisons of addRowColumn.
template <std::size_t N>
bool listed(const char* const (&list)[N], const QString& name)
{
    for (const char* n : list)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Appends one column, its type chosen by the first test that fits, so the order of the tests is
// part of the rule. Single names come first, then the two lists, then the patterns, and money
// takes the rest. For instance 11s fits the hour pattern and becomes a number, 11d becomes a short
// integer, while 11 and 11B fit nothing and become money. Putting the day pattern ahead of the
// lists would change the types of 112ad, 2ad, 2bd, 2cd and 131ad.
void addRowColumn(TableDef& t, const QString& n)
{
    // Digits, at most one letter from a to c, then a final s: 1s, 122as and 2cs match, while 10a
    // and 8SO do not. Static, so the expression is built once and not anew for each column.
    static const QRegularExpression hours(QStringLiteral("^[0-9]+[a-c]?s$"));
    // The same shape ending in d. A name that fits but holds fractions or longer integers must
    // stand in kNumberColumns or kLongColumns, which are tried first.
    static const QRegularExpression days(QStringLiteral("^[0-9]+[a-c]?d$"));
    // autoInc takes no name, so the list entry Record serves as the marker of where the counter
    // column goes.
    if (n == QLatin1String("Record"))
        t.autoInc();
    else if (n == QLatin1String("Sif zaposlenog"))
        t.alpha(n, 25);
    else if (n == QLatin1String("St"))
        t.alpha(n, 2);
    else if (n == QLatin1String("StrVrsta"))
        t.alpha(n, 50);
    else if (n.endsWith(QLatin1Char('t')) && n.at(0).isDigit())
        t.alpha(n, 250);   // 151t, 152t, 261t, 262t, 263t
    else if (n == QLatin1String("Od") || n == QLatin1String("Do") || n == QLatin1String("Datum isplate"))
        t.date(n);
    else if (n == QLatin1String("virmani") || n == QLatin1String("Prosek3MesOK"))
        t.logical(n);
    else if (listed(kLongColumns, n))
        t.integer(n);
    else if (listed(kNumberColumns, n) || hours.match(n).hasMatch())
        t.number(n);
    else if (n == QLatin1String("Deo") || days.match(n).hasMatch())
        t.shortInt(n);
    else
        t.money(n);
}

// Builds one row table from kRowColumns, keeping its order; twin selects the layout of the
// old-rules table. Both layouts start from the same list, so a name added there appears in both
// tables unless it is also put into notInTwin.
TableDef rowTable(const QString& name, bool twin)
{
    TableDef t = TableDef::named(name);
    // Columns the twin leaves out. Code that reads both tables with one column list has to keep
    // these names out of it, because a select that names them cannot work on the twin.
    static const QStringList notInTwin{QStringLiteral("DblNetoCenaCasaStara"), QStringLiteral("DblNetoCenaCasaNova"),
                                       QStringLiteral("DblBrutoCenaCasaStara"), QStringLiteral("DblBrutoCenaCasaNova"),
                                       QStringLiteral("DblCenaRadaDodaci"),     QStringLiteral("G"),
                                       QStringLiteral("M"),                     QStringLiteral("D")};
    // In the twin this column changes its place and not its type: it is skipped at its own spot
    // after CurRanijeIsplacenBruto and added straight after IntRecKoeficijent.
    const QString moved = QStringLiteral("FltProcNaknadaProsek");
    for (const char* c : kRowColumns) {
        const QString n = QString::fromLatin1(c);
        if (twin && (notInTwin.contains(n) || n == moved))
            continue;
        addRowColumn(t, n);
        // IntRecKoeficijent has just been added by the call above, so the moved column lands
        // behind it. Were that name dropped from kRowColumns, the twin would lose
        // FltProcNaknadaProsek altogether.
        if (twin && n == QLatin1String("IntRecKoeficijent"))
            addRowColumn(t, moved);
    }
    t.index(QStringLiteral("SZ"), {QStringLiteral("Sif zaposlenog")});
    // Applies to the index added last, so this line has to stay after SZ and before ZapMes.
    t.indexes.last().caseInsensitive = true;
    // the calculation's own look-ups: one employee's rows of a month
    t.index(QStringLiteral("ZapMes"),
            {QStringLiteral("Sif zaposlenog"), QStringLiteral("Godina"), QStringLiteral("Mesec"), QStringLiteral("Deo")});
    return t;
}

} // namespace

TableDef ObraunStalTable() { return rowTable(QStringLiteral("ObraunStal"), false); }

// Eight columns fewer than ObraunStal, and FltProcNaknadaProsek in another place.
TableDef ObraunStalPoStaromTable() { return rowTable(QStringLiteral("ObraunStalPoStarom"), true); }

TableDef ObraunStalOdbTable()
{
    TableDef t = TableDef::named(QStringLiteral("ObraunStalOdb"));
    // The builder calls change t and hand it back, so the chain gives the columns in the order
    // written. RecGla is indexed under RG, for finding the deductions that share one value of it.
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Opis"), 255)
        .money(QStringLiteral("Iznos"))
        .integer(QStringLiteral("Kadr_Zapo_Kred_Id_int"))
        .alpha(QStringLiteral("Banka_Sifra_str"), 20)
        .alpha(QStringLiteral("Banka_Uplatni_Racun_str"), 50)
        .alpha(QStringLiteral("Banka_Broj_kredita"), 50)
        .logical(QStringLiteral("Sindikat"))
        .alpha(QStringLiteral("Sindikat_Sifra_str"), 20)
        .logical(QStringLiteral("blnRucno"))
        .logical(QStringLiteral("BlnMereVlade"))
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")});
    return t;
}

// The columns of the payroll constants (the lists "Konstante" of the shared
// code-list table of the firm), after the table's own.
static db::TableDef ConstantColumns()
{
    // Bears the name of the shared table but holds just the columns payroll adds. It goes to
    // db::addColumns and not to registerTable, so it must not be taken for the whole table.
    db::TableDef t = db::TableDef::named(QStringLiteral("Sifrarnici"));
    // The spelling of "Cena rada za nejjedn rad" has to stay as it is: the payroll workbook export
    // reads the column by exactly this name.
    t.money(QStringLiteral("Prosecna zarada"))
        .money(QStringLiteral("Prosecna zarada u priv"))
        .money(QStringLiteral("Cena rada za nejjedn rad"))
        .shortInt(QStringLiteral("Mesec"))
        .integer(QStringLiteral("Godina"));
    for (const char* n :
         {"Rad za praz", "Rad nocu", "Rad duzi od rv", "Dod minuli", "Bolovanje", "Porez na dohodak",
          "Porez na fon zarada", "PIO", "Zdravstvo", "Zaposljavanje", "Bene PIO 2", "Bene PIO 3",
          "Bene PIO 4", "Bene PIO 6", "Kom Bgd", "Kom Srb", "Kom Yu", "Bol30 PIO", "Bol30 Zapos",
          "Bol30 Zdr", "Poro PIO", "Poro zdrav", "Poro zapos", "Inval zdrav", "Porodiljsko",
          "Bolovanje preko 30 dana", "Sindikat", "Korektivni faktor", "AutoriPD", "AutoriPFZ",
          "AutoriPIO", "ProcAkontacije", "DPN", "PRN", "PRDP", "PRDPN", "HR_NeoporeziviIznos",
          "NetoCenaRada", "dblSestomesecniProsekRepu", "PIO_Posl", "PIO_Bol30Posl", "PIO_PorPosl",
          "DblMinNetoCas", "DblNetoStari", "DblNetoGranica", "DblBrutoStari", "Zaposljavanje_Posl",
          "Zapo_Bol30Posl", "Zapo_PorPosl"})
        t.number(QString::fromLatin1(n));
    for (const char* n :
         {"DP_bln", "DPN_bln", "N_bln", "PR_bln", "PRN_bln", "PRDP_bln", "PRDPN_bln", "T_bln", "MR_bln",
          "BOLDO3060_bln", "BOLPREKO3060_bln", "BOLDO30100_bln", "BOLPREKO30100_bln", "POR_bln", "PO_bln",
          "DRNAK_bln", "GO_bln", "PrekoNorme_bln", "Staresinstvo_bln", "GOKor_bln", "DrzVerKor_bln",
          "Bol30Kor_bln", "POKor_bln", "MRKor_bln", "OstDod_bln", "PRSI_bln", "TPB_bln", "MVJ_bln",
          "BlnOZJednostavan", "BlnMR_IZVAN_TP", "Frb", "BlnMV"})
        t.logical(QString::fromLatin1(n));
    for (const char* n : {"StrMereVladeRacun", "StrOVPZarada", "StrOVPBolPeko30", "StrOVPPor", "StrOPAutor",
                          "StrOPDelo", "StrOPAngazovanje", "StrOVPAutor", "StrOVPDelo", "StrOVPAngazovanje"})
        t.alpha(QString::fromLatin1(n), 20);
    // set on the copies of a month's payroll constants that each calculation keeps:
    // a month's look-up and the constants window never take a copy for the month's row
    t.logical(QStringLiteral("BlnKopija"));
    return t;
}

// Root and Firma are separate databases: the options go to the first, the constants and the three
// payroll tables to the second.
void RegisterPayrollTables()
{
    // Its options: the lowest and highest bases and two further posting
    // accounts, among the staff's.
    db::addColumns(db::DatabaseKind::Root,
                   db::TableDef::named(QStringLiteral("Opcije"))
                       .money(QStringLiteral("NajnizaOsnovica"))
                       .money(QStringLiteral("NajvisaOsnovica")),
                   {{}, QStringLiteral("Naknade_prosek")});
    // A second call for the same table, because these two columns go in with a different last
    // argument from the two above.
    db::addColumns(db::DatabaseKind::Root,
                   db::TableDef::named(QStringLiteral("Opcije"))
                       .alpha(QStringLiteral("Konto44"), 20)
                       .alpha(QStringLiteral("Konto45"), 20),
                   {QStringLiteral("Zarade_Akont")});
    db::addColumns(db::DatabaseKind::Firma, ConstantColumns());
    db::registerTable(db::DatabaseKind::Firma, ObraunStalTable());
    db::registerTable(db::DatabaseKind::Firma, ObraunStalPoStaromTable());
    db::registerTable(db::DatabaseKind::Firma, ObraunStalOdbTable());
}

} // namespace payroll
