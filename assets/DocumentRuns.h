#pragma once
// The two commands of the universal entry form's fixed-asset mode on one
// change document of kind "016", "012", "013" or "017": the calculation
// ("Obracunaj": the depreciation of its assets up to the document's date and
// their revaluation for the year, as a "018" and a "019" run document, the
// register updated line by line) and the write-off ("Isknjizi": a "020"
// document taking the assets' register values out of the state). Each is one
// write of the year (the calculation with the firm's register inside it):
// all is stored or nothing, and the checks are made again inside it.
#include <QString>

class TOSF;
class TPodaciF;

namespace assets {

// The kinds that are calculated and written off.
bool CalculatedKind(const QString& kind);
inline const QString kCalculatedMark = QStringLiteral("obracun");

struct DocumentRun {
    qint64 depreciation = 0, revaluation = 0;   // the run documents, 0 where nothing was booked
    qint64 writeOff = 0;                        // the "020" document
    int lines = 0;
    QString error;   // the refusal or the failure: nothing was written
    bool ok() const { return error.isEmpty(); }
};

// Refused with "Morate popuniti koeficijente za tekucu godinu" while a
// coefficient of the year is missing, and for a document already calculated
// (here or on another workstation).
DocumentRun CalculateDocument(TPodaciF& podaci, qint64 recGla);
// Every item's asset written off at its register values ("016", "012",
// "013": the values out; "017": down to the estimated values), each line
// through the checks of its kind.
DocumentRun WriteOffDocument(TOSF& osf, qint64 recGla);

} // namespace assets
