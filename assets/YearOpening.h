#pragma once
// The opening balance of the fixed assets from the previous year, as the main
// window's hidden commands keep it: the copy of the previous year's documents
// into "007A" documents, their deletion, and the repair of the lines and the
// state from the register.
#include <QStringList>

class TPodaciF;

namespace assets {

struct YearOpeningResult {
    int documents = 0, lines = 0, assets = 0;
    QString error;   // the refusal; with errors, every line that could not be copied
    bool ok() const { return error.isEmpty(); }
};

// "Prepis pocetnog stanja": per inventory place of the previous year's
// documents (their new place), one "007A" document dated 1 January with a
// line per asset whose purchase values sum above 0 (relocations left out),
// the line at that place (the register's when the documents name none); the
// register takes the line's values. One write: any line that cannot be
// booked is reported with every other, and nothing is written.
YearOpeningResult CopyOpeningBalance(TPodaciF& podaci);

// "Brisanje pocetnog stanja": every "007A" document of the year, lines and
// header, through the document rules (the state reversed); a deletion
// refused by the order of the bookings (2094) stops it, the rest stays.
YearOpeningResult DeleteOpeningBalance(TPodaciF& podaci);

// "update": the lines' activation flags from their activation dates, their
// places from the register, and each register asset's state row rebuilt from
// its lines (made where missing, updated where it exists, gone when it would
// hold nothing), in one write.
YearOpeningResult RepairFromRegister(TPodaciF& podaci);

} // namespace assets
