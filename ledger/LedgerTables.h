#pragma once
// The general ledger's tables: the year's chart of accounts, the journal
// headers and lines.
namespace ledger {

// Registers the tables once (later calls do nothing).
void RegisterLedgerTables();

// The columns of a journal line (finstavke) besides its keys Record and RecGla
// and the unused "Sif proj", in the order of the journal file: the import, the
// posting of a draft and the storno copy take their columns from this list,
// and a test holds it to the table's declaration.
inline constexpr const char* kJournalLineColumns[] = {
    "Sifra konta", "Sifra partnera", "Vrsta stavke", "Potrazivanje", "Dug", "Opis", "Vrsta dokumenta za zatv.",
    "Rec zatv trans", "Kurs", "SifProj", "SifVrstaAnalitike", "Tabela", "Filteri", "VezniDokument",
    "Sifra_izvora_finan", "Sifra_podizvora_finan", "Sifra_podekonomske_klas", "Datum_Stari", "Konto_Stari"};

} // namespace ledger
