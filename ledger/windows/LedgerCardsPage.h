#pragma once
// Page "9" of the report window: the ledger card of the account chosen in the list of
// accounts with lines ("Kartice glavne knjige"), all cards of the accounts with lines in
// the period ("Sve kartice glavne knjige (koje su imale promene)"), and under the second
// caption the year's ledger export and journal as workbooks.
class TGlavnaF;

namespace shell { class TIzvestaji1F; }

namespace ledger {


// The two openers: the window on page "9" with the caption's settings (the account list
// read again, the search field "Konto", 1 January of the active year to tomorrow).
shell::TIzvestaji1F* OpenLedgerCard(TGlavnaF& main);
shell::TIzvestaji1F* OpenAllLedgerCards(TGlavnaF& main);

// "Ispis" (BitBtn10): the card of the list's current account, or all cards, by caption.
void PrintLedgerCardPage(shell::TIzvestaji1F& w);
// "Excel" (Button2): the ledger export workbook "Izvoz glavne knjige".
void ExportLedgerPage(shell::TIzvestaji1F& w);
// "Dnevnik" (Button3): the journal workbook "Dnevnik glavne knjige".
void ExportJournalPage(shell::TIzvestaji1F& w);

// The state of page 9's "bez analitika" in window w (the page made when it is
// not yet): the range cards of page 10 read it too.
bool BezAnalitika(shell::TIzvestaji1F& w);

// The Finance menu's commands of the two captions.
void InstallLedgerCardCommands(TGlavnaF& main);

} // namespace ledger
