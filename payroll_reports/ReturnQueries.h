#pragma once
// What the statutory returns read of the staff and the payroll: the list of
// every person of the firm (staff and persons under contract) that the PPP-PO
// page shows and searches, and the yearly PPP list of the permanent staff
// with their payroll and other payments of a year.
#include <QList>
#include <QObject>
#include <QString>
#include "platform/core/Currency.h"

class TPodaciF;
namespace db { class Query; }

namespace payroll_reports {

// The module of the returns' datasets: qSvaLica, the distinct persons of the
// register with status "autor" or "stalno zaposlen" (jmbg, prezime, ime,
// "Kucna adresa", PB, MestoSt; calculated ImeIPrezDispl, AdresaDispl).
class TReturnQueriesDM : public QObject {
    Q_OBJECT
public:
    explicit TReturnQueriesDM(TPodaciF& podaci);
    ~TReturnQueriesDM() override;
    db::Query* qSvaLica;
};

TReturnQueriesDM* ReturnQueriesDM();

// The columns a person can be searched by.
enum class PersonColumn { Surname, Name, Jmbg };

// Limits qSvaLica to the persons whose column begins with `text`, without
// regard to letter case (the whole list for an empty text), and opens it.
// The text is a bound value; its % and _ are letters, not wildcards.
void SearchPersons(db::Query& q, PersonColumn column, const QString& text);

// The residents' choice of the yearly PPP.
enum class Residents { All, Residents, NonResidents };

// One permanent employee of the yearly PPP list: the payroll rows paid in the
// year (tax base, tax, the three contributions) and the other payments of
// the year (base, tax, contributions).
struct PppStaffRow {
    QString code, name, surname, jmbg, address, municipality;
    core::Currency grossPay, taxPay, pioPay, healthPay, unemploymentPay;
    core::Currency grossOther, taxOther, pioOther, healthOther, unemploymentOther;
};

// Every permanent employee (of one work unit when `workUnit` is given),
// ordered by first name and surname; one without payroll rows in the year
// still comes, with empty sums.
QList<PppStaffRow> PppStaffList(TPodaciF& podaci, int year, Residents residents, const QString* workUnit = nullptr);

} // namespace payroll_reports
