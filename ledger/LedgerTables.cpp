#include "ledger/LedgerTables.h"

#include "platform/db/Database.h"
#include "platform/db/Schema.h"

namespace ledger {

namespace {

using db::DatabaseKind;
using db::TableDef;

TableDef konta()
{
    TableDef t = TableDef::named(QStringLiteral("Konta"));
    t.alpha(QStringLiteral("Konto"), 10, true)
        .alpha(QStringLiteral("Naziv"), 200, true)
        .alpha(QStringLiteral("Tip konta"), 20, true)
        .logical(QStringLiteral("Prihod"))
        .logical(QStringLiteral("Rashod"))
        .logical(QStringLiteral("Devizni konto"))
        .alpha(QStringLiteral("Sifra valute"), 20)
        .number(QStringLiteral("Kurs valute"))
        .date(QStringLiteral("Datum kursa value"))
        .money(QStringLiteral("DugPocetno"))
        .money(QStringLiteral("PotrazivanjePocetno"))
        .logical(QStringLiteral("EvidentiranjePrometa"))
        .primaryKey({QStringLiteral("Konto")});
    return t;
}

TableDef finglava()
{
    TableDef t = TableDef::named(QStringLiteral("finglava"));
    t.autoInc()
        .date(QStringLiteral("Datum"), true)
        .integer(QStringLiteral("Broj knjizenja"))
        .integer(QStringLiteral("Broj"), true)
        .alpha(QStringLiteral("Sifra dokumenta"), 20, true)
        .integer(QStringLiteral("Godina"))
        .integer(QStringLiteral("Pocetno_stanje"))
        .logical(QStringLiteral("BlnZavrsen"))
        .logical(QStringLiteral("blnEksport"))
        // The debit and credit of the entry's lines in ten-thousandths, kept by
        // the triggers of finstavke inside every write of a line (whoever
        // writes it): the list of unbalanced entries reads them instead of
        // summing every line of the year.
        .number(QStringLiteral("SumDug4"))
        .number(QStringLiteral("SumPot4"))
        // Two entries never share a number: the engine refuses the second.
        .index(QStringLiteral("BrojKnj"), {QStringLiteral("Broj knjizenja")}, true)
        .index(QStringLiteral("Dok"), {QStringLiteral("Sifra dokumenta"), QStringLiteral("Broj")}, true)
        // The new entry's check for a later-dated one seeks here instead of
        // reading every entry. Partial, so that only a statement naming its
        // condition uses it: a plain index on the date would have the reports
        // start their joins from the dates and read the lines out of order.
        .index(QStringLiteral("Datum"), {QStringLiteral("Datum")})
        .partial(QStringLiteral("\"Datum\" <> ''"));
    return t;
}

// A line's debit or credit in ten-thousandths, exact: money columns hold
// values of at most four decimals.
#define RULENDO_RAW(col) "CAST(round(coalesce(" col ", 0) * 10000) AS INTEGER)"

const char* const kKeepOnInsert =
    "CREATE TRIGGER finstavke$sums_ins AFTER INSERT ON finstavke BEGIN "
    "UPDATE finglava SET \"SumDug4\" = coalesce(\"SumDug4\", 0) + " RULENDO_RAW("NEW.\"Dug\"") ", "
    "\"SumPot4\" = coalesce(\"SumPot4\", 0) + " RULENDO_RAW("NEW.\"Potrazivanje\"") " "
    "WHERE \"Record\" = NEW.\"RecGla\"; END";
const char* const kKeepOnDelete =
    "CREATE TRIGGER finstavke$sums_del AFTER DELETE ON finstavke BEGIN "
    "UPDATE finglava SET \"SumDug4\" = coalesce(\"SumDug4\", 0) - " RULENDO_RAW("OLD.\"Dug\"") ", "
    "\"SumPot4\" = coalesce(\"SumPot4\", 0) - " RULENDO_RAW("OLD.\"Potrazivanje\"") " "
    "WHERE \"Record\" = OLD.\"RecGla\"; END";
const char* const kKeepOnUpdate =
    "CREATE TRIGGER finstavke$sums_upd AFTER UPDATE OF \"RecGla\", \"Dug\", \"Potrazivanje\" ON finstavke BEGIN "
    "UPDATE finglava SET \"SumDug4\" = coalesce(\"SumDug4\", 0) - " RULENDO_RAW("OLD.\"Dug\"") ", "
    "\"SumPot4\" = coalesce(\"SumPot4\", 0) - " RULENDO_RAW("OLD.\"Potrazivanje\"") " "
    "WHERE \"Record\" = OLD.\"RecGla\"; "
    "UPDATE finglava SET \"SumDug4\" = coalesce(\"SumDug4\", 0) + " RULENDO_RAW("NEW.\"Dug\"") ", "
    "\"SumPot4\" = coalesce(\"SumPot4\", 0) + " RULENDO_RAW("NEW.\"Potrazivanje\"") " "
    "WHERE \"Record\" = NEW.\"RecGla\"; END";
// Entries whose kept sums differ from their lines (:e one entry, 0 all).
const char* const kKeptSumsDrift =
    "SELECT COUNT(*) FROM finglava g WHERE (:e = 0 OR g.\"Record\" = :e) AND ("
    "coalesce(g.\"SumDug4\", 0) <> (SELECT coalesce(sum(" RULENDO_RAW("s.\"Dug\"") "), 0) FROM finstavke s "
    "WHERE s.\"RecGla\" = g.\"Record\") OR "
    "coalesce(g.\"SumPot4\", 0) <> (SELECT coalesce(sum(" RULENDO_RAW("s.\"Potrazivanje\"") "), 0) FROM finstavke s "
    "WHERE s.\"RecGla\" = g.\"Record\"))";
// Brings every entry's kept sums up to its lines (a file made before them).
#define RULENDO_KEPT_SUMS_FILL                                                                                          \
    "UPDATE finglava SET "                                                                                              \
    "\"SumDug4\" = (SELECT coalesce(sum(" RULENDO_RAW("s.\"Dug\"") "), 0) FROM finstavke s WHERE s.\"RecGla\" = finglava.\"Record\"), " \
    "\"SumPot4\" = (SELECT coalesce(sum(" RULENDO_RAW("s.\"Potrazivanje\"") "), 0) FROM finstavke s "                  \
    "WHERE s.\"RecGla\" = finglava.\"Record\")"
const char* const kKeptSumsFill = RULENDO_KEPT_SUMS_FILL;
// The same for one entry (:e).
const char* const kKeptSumsOfEntry = RULENDO_KEPT_SUMS_FILL " WHERE \"Record\" = :e";
#undef RULENDO_KEPT_SUMS_FILL
#undef RULENDO_RAW

TableDef finstavke()
{
    TableDef t = TableDef::named(QStringLiteral("finstavke"));
    t.autoInc()
        .integer(QStringLiteral("RecGla"))
        .alpha(QStringLiteral("Sifra konta"), 10, true)
        .alpha(QStringLiteral("Sifra partnera"), 20)
        .alpha(QStringLiteral("Vrsta stavke"), 25)
        .money(QStringLiteral("Dug"), true)
        .money(QStringLiteral("Potrazivanje"), true)
        .alpha(QStringLiteral("Opis"), 250)
        .alpha(QStringLiteral("Vrsta dokumenta za zatv."), 150)
        .integer(QStringLiteral("Rec zatv trans"))
        .number(QStringLiteral("Kurs"))
        .alpha(QStringLiteral("Sif proj"), 25)
        .alpha(QStringLiteral("SifProj"), 25)
        .alpha(QStringLiteral("SifVrstaAnalitike"), 30)
        .alpha(QStringLiteral("Tabela"), 25)
        .alpha(QStringLiteral("Filteri"), 25)
        .alpha(QStringLiteral("VezniDokument"), 50)
        .alpha(QStringLiteral("Sifra_izvora_finan"), 25)
        .alpha(QStringLiteral("Sifra_podizvora_finan"), 25)
        .alpha(QStringLiteral("Sifra_podekonomske_klas"), 25)
        .date(QStringLiteral("Datum_Stari"))
        .alpha(QStringLiteral("Konto_Stari"), 20)
        .index(QStringLiteral("RG"), {QStringLiteral("RecGla")})
        .index(QStringLiteral("Konto"), {QStringLiteral("Sifra konta")})
        .index(QStringLiteral("KontoStari"), {QStringLiteral("Konto_Stari")})
        // The lines of one analytic: its card, the partner cards and the analytic report.
        .index(QStringLiteral("Proj"), {QStringLiteral("SifProj"), QStringLiteral("SifVrstaAnalitike")})
        .trigger(QStringLiteral("finstavke$sums_ins"), QString::fromLatin1(kKeepOnInsert), QString::fromLatin1(kKeptSumsFill))
        .trigger(QStringLiteral("finstavke$sums_del"), QString::fromLatin1(kKeepOnDelete), QString::fromLatin1(kKeptSumsFill))
        .trigger(QStringLiteral("finstavke$sums_upd"), QString::fromLatin1(kKeepOnUpdate), QString::fromLatin1(kKeptSumsFill));
    return t;
}

// Projects: the analytics without a table of their own, by kind (Sif zapos.).
TableDef proj()
{
    TableDef t = TableDef::named(QStringLiteral("proj"));
    t.autoInc()
        .integer(QStringLiteral("Sifra Gla"))
        .alpha(QStringLiteral("Sifra Suf"), 5)
        .alpha(QStringLiteral("Sifra"), 25, true)
        .alpha(QStringLiteral("Naziv projekta"), 250, true)
        .alpha(QStringLiteral("Sif zapos."), 25, true)
        .memo(QStringLiteral("Opis projekta"))
        .index(QStringLiteral("Sifra"), {QStringLiteral("Sifra")});
    return t;
}

// Lines of the posting schemes ("Vrste knjizenja" of the permanent code
// lists), which the voucher generators read in order.
TableDef knjizenja()
{
    TableDef t = TableDef::named(QStringLiteral("knjizenja"));
    t.autoInc()
        .alpha(QStringLiteral("Sif vrste knji"), 20)
        .integer(QStringLiteral("Broj"))
        .alpha(QStringLiteral("Opis"), 100)
        .alpha(QStringLiteral("Konto"), 30)
        .alpha(QStringLiteral("Stavka"), 20)
        .alpha(QStringLiteral("Vrsta"), 30)
        .integer(QStringLiteral("Nivo"))
        .alpha(QStringLiteral("ZatvaranjeKonto"), 20)
        .index(QStringLiteral("VK"), {QStringLiteral("Sif vrste knji"), QStringLiteral("Broj")});
    return t;
}

// The budget plan per account, financing source and sub-source.
TableDef finplan()
{
    TableDef t = TableDef::named(QStringLiteral("finplan"));
    t.autoInc()
        .alpha(QStringLiteral("Konto"), 10)
        .alpha(QStringLiteral("IzF"), 10)
        .money(QStringLiteral("Iznos"))
        .alpha(QStringLiteral("PIF"), 10)
        .alpha(QStringLiteral("PEK"), 10)
        .index(QStringLiteral("Konto"), {QStringLiteral("Konto")});
    return t;
}

void declareOnce(DatabaseKind kind, const TableDef& def)
{
    if (!db::declaredTable(kind, def.name))
        db::registerTable(kind, def);
}

} // namespace

void RegisterLedgerTables()
{
    // Once per schema: the same declarations again are passed over.
    declareOnce(DatabaseKind::Godina, konta());
    declareOnce(DatabaseKind::Godina, finglava());
    declareOnce(DatabaseKind::Godina, finstavke());
    declareOnce(DatabaseKind::Firma, proj());
    declareOnce(DatabaseKind::Stalni, knjizenja());
    declareOnce(DatabaseKind::Godina, finplan());
    // Its options (the six-digit chart, the posting accounts of the automatic
    // vouchers, the journal's import and reversal switches), and the columns
    // of its document kinds in the firm's code lists.
    TableDef options = TableDef::named(QStringLiteral("Opcije"));
    options.logical(QStringLiteral("Sestocifreno")).initially(false);
    for (int i = 1; i <= 43; ++i)
        options.alpha(QStringLiteral("Konto%1").arg(i), 20);
    db::addColumns(DatabaseKind::Root, options, {QStringLiteral("Por na usl urac u cenu")});
    db::addColumns(DatabaseKind::Root, TableDef::named(QStringLiteral("Opcije"))
                                           .logical(QStringLiteral("BlnOvPlate")).initially(false)
                                           .logical(QStringLiteral("BlnStorno")).initially(false));
    db::addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Sifrarnici")).alpha(QStringLiteral("Vrsta dokumenta"), 50),
                   {{}, QStringLiteral("Konto")});
    db::addColumns(DatabaseKind::Firma, TableDef::named(QStringLiteral("Sifrarnici")).logical(QStringLiteral("Pocetno_stanje")),
                   {QStringLiteral("Konto")});
}

bool EntryTotalsMatchLines(db::Database& godina, qint64 entry)
{
    return godina.scalar(QString::fromLatin1(kKeptSumsDrift), {{QStringLiteral("e"), entry}}).toLongLong() == 0;
}

void KeepSumsOfEntry(db::Database& godina, qint64 entry)
{
    godina.exec(QString::fromLatin1(kKeptSumsOfEntry), {{QStringLiteral("e"), entry}});
}

} // namespace ledger
