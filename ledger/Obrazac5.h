#pragma once
// The budget execution statement (form 5): receipts and expenditures of each
// four-digit account of classes 4 to 9 by financing source, in thousands of
// dinars, filled into a copy of the shipped workbook template.
#include <functional>
#include <QDate>
#include <QList>
#include <QString>
#include "platform/core/Currency.h"

namespace db { class Database; }

namespace ledger {

using core::Currency;

// One row of the statement query `Obr5`: per four-digit chart account,
// financing source and sub-source, the sums of the lines of the period.
struct Obr5Row {
    QString konto;
    QString izvor;       // Sifra_izvora_finan ("" when none)
    QString podizvor;    // Sifra_podizvora_finan
    Currency potra, dug;
    Currency iznos;      // Obr5Iznos
};

// The rows of vouchers dated from..to (both included), by account, source, sub-source.
QList<Obr5Row> Obr5(db::Database& godina, const QDate& from, const QDate& to);

// The amount of a row in whole thousands: debit minus credit for classes 4, 5
// and 6, credit minus debit for the others, rounded to the nearest thousand
// with halves to the even thousand.
Currency Obr5Iznos(const QString& konto, Currency dug, Currency potra);

// The table column (6 = F .. 11 = K) a source and sub-source add to.
int Obr5Column(const QString& izvor, const QString& podizvor);

// The active firm as the cover sheet shows it.
struct Obrazac5Firm {
    QString naziv, mesto, maticniBroj, pib, ziroRacun;
};

struct Obrazac5Result {
    bool ok = false;
    QString message;     // what went wrong, for a message box
    QString path;        // the filled workbook
};

// The template name in the templates folder.
QString Obrazac5TemplateName();

// Fills a copy of the template in templatesFolder into outputFolder and
// opens it for the user. progress(done, total) steps once per query row used.
Obrazac5Result ExportObrazac5Excel(db::Database& godina, const QDate& from, const QDate& to,
                                   const Obrazac5Firm& firm, const QString& templatesFolder,
                                   const QString& outputFolder,
                                   const std::function<void(int, int)>& progress = {});

} // namespace ledger
