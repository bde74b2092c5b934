#pragma once
// The general ledger's tables: the year's chart of accounts, the journal
// headers and lines.
#include <QtGlobal>

namespace db {
class Database;
}

namespace ledger {

// Registers the tables once (later calls do nothing).
void RegisterLedgerTables();

// True when the totals an entry keeps of its lines (finglava's SumDug4 and
// SumPot4, kept by the triggers of finstavke) equal its lines; every entry's
// when entry is 0. The debug build asserts it after every write of an entry.
bool EntryTotalsMatchLines(db::Database& godina, qint64 entry = 0);
// Makes the totals an entry keeps equal to its lines, in one statement: a
// bulk write of lines that holds the triggers of finstavke (db::TriggersHeld)
// runs it before its commit.
void KeepSumsOfEntry(db::Database& godina, qint64 entry);

// The columns of a journal line (finstavke) besides its keys Record and RecGla
// and the unused "Sif proj", in the order of the journal file: the import, the
// posting of a draft and the storno copy take their columns from this list,
// and a test holds it to the table's declaration.
inline constexpr const char* kJournalLineColumns[] = {
    "Sifra konta", "Sifra partnera", "Vrsta stavke", "Potrazivanje", "Dug", "Opis", "Vrsta dokumenta za zatv.",
    "Rec zatv trans", "Kurs", "SifProj", "SifVrstaAnalitike", "Tabela", "Filteri", "VezniDokument",
    "Sifra_izvora_finan", "Sifra_podizvora_finan", "Sifra_podekonomske_klas", "Datum_Stari", "Konto_Stari"};

} // namespace ledger
