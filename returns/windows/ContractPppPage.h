#pragma once
// Page "56" of the report window "PPP-obrazac" (menu "ppp" > "Izvestaji"):
// section III of the yearly PPP form for the persons paid under contracts,
// all persons or residents or non-residents, printed ("Ispis"), as a workbook
// ("Excel") and as the electronic form ("Elektronski oblik PPP obrasca").
class TGlavnaF;

namespace ledger { class TIzvestaji1F; }

namespace returns {

void PrintContractPpp(ledger::TIzvestaji1F& w);       // "Ispis"
void ExportContractPppWorkbook(ledger::TIzvestaji1F& w);   // "Excel"
void WriteContractPppFile(ledger::TIzvestaji1F& w);   // "Elektronski oblik PPP obrasca"

void InstallContractPppCommand(TGlavnaF& main);

} // namespace returns
