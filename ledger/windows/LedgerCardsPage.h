#pragma once
// Page "9" of the report window: the ledger card of the account chosen in the list of
// accounts with lines ("Kartice glavne knjige"), all cards of the accounts with lines in
// the period ("Sve kartice glavne knjige (koje su imale promene)"), and under the second
// caption the year's ledger export and journal as workbooks.
class TGlavnaF;

namespace ledger {

class TIzvestaji1F;

// The two openers: the window on page "9" with the caption's settings (the account list
// read again, the search field "Konto", 1 January of the active year to tomorrow).
TIzvestaji1F* OpenLedgerCard(TGlavnaF& main);
TIzvestaji1F* OpenAllLedgerCards(TGlavnaF& main);

// "Ispis" (BitBtn10): the card of the list's current account, or all cards, by caption.
void PrintLedgerCardPage(TIzvestaji1F& w);
// "Excel" (Button2): the ledger export workbook "Izvoz glavne knjige".
void ExportLedgerPage(TIzvestaji1F& w);
// "Dnevnik" (Button3): the journal workbook "Dnevnik glavne knjige".
void ExportJournalPage(TIzvestaji1F& w);

// The state of page 9's "bez analitika" in window w (the page made when it is
// not yet): the range cards of page 10 read it too.
bool BezAnalitika(TIzvestaji1F& w);

// The Finance menu's commands of the two captions.
void InstallLedgerCardCommands(TGlavnaF& main);

} // namespace ledger
