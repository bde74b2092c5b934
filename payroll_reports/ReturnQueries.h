#pragma once
// What the statutory returns read of the staff and the payroll: the list of
// every person of the firm (staff and persons under contract) that the PPP-PO
// page shows and searches, and the yearly PPP list of the permanent staff
// with their payroll and other payments of a year.
#include <memory>
#include <QList>
#include <QObject>
#include <QString>
#include "platform/core/Currency.h"

class TPodaciF;
namespace db { class Query; }

namespace payroll_reports {

// The module of the returns' datasets. Each keeps its statement in the
// numbered lines its readers replace (0-based); a replaced line names its
// values as parameters, never as text.
// - qSvaLica: the distinct persons of the register with status "autor" or
//   "stalno zaposlen" (jmbg, prezime, ime, "Kucna adresa", PB, MestoSt;
//   calculated ImeIPrezDispl, AdresaDispl); line 1 the condition.
// - PoreskaPotvrda: the tax certificate of the permanent employee
//   :SifraZaposlenog for the year :Godina, lines 0-21 (14 the year line);
//   calculated the other payments (...Ost), benefits (...Nak) and the
//   whole-dinar totals (OstvareniPrihodi .. Zapo) of ReturnFields.h.
// - PPPSql: per permanent employee the payroll rows paid from :Od to before
//   :Do (line 14), line 16 the where clause; calculated the other payments of
//   the active year (BrutoOst ..), the benefits (BrutoNak .., 0) and
//   "Naziv opstine".
// - M4: per employee the pension bases of the year :Godina, line 7 the where
//   clause (line 8 free for a further condition, 10 for an order); calculated
//   PIO, OsnovicaNaknadeKonacan, PIONaknadeKonacan with the benefit lines.
// - qPPP_PO_URO, qPPP_PO_VRO: the PPP-PO rows of PPP_PD of a person, line 3
//   the kinds, line 4 the person; calculated dblDoprZap, dblDoprPosl.
// - qPPP_PO_VRO_Neto: per person under contract the deductions of the year's
//   contract lines above zero; strJMBG, strIme, strPrezime, strAdresa,
//   strOpstina of the person's register row, calculated strImeIPrezimeDispl,
//   strPrebiuvaliste.
class TReturnQueriesDM : public QObject {
    Q_OBJECT
public:
    explicit TReturnQueriesDM(TPodaciF& podaci);
    ~TReturnQueriesDM() override;
    db::Query* qSvaLica;
    db::Query* PoreskaPotvrda;
    db::Query* PPPSql;
    db::Query* M4;
    db::Query* qPPP_PO_URO;
    db::Query* qPPP_PO_VRO;
    db::Query* qPPP_PO_VRO_Neto;

private:
    struct Lookups;
    std::unique_ptr<Lookups> m_lookups;
};

// The year condition of M4 line 7 that the pension returns read: the payroll
// rows of :Godina of every month but 0 (the other M4 data, month -1, among
// them) and month 0 of the next year (December paid in January).
QString M4YearLine();

TReturnQueriesDM* ReturnQueriesDM();
// The module of the program of `podaci`; refused (db::Refused) when it is not there.
TReturnQueriesDM& ReturnQueriesOf(TPodaciF& podaci);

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
