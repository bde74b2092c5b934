#pragma once
// The per-person PPP-PO certificates of taxes and contributions withheld
// ("POTVRDA O PLACENIM POREZIMA I DOPRINOSIMA PO ODBITKU"), laid out from the
// PPP-PO rows of PPP_PD: per person the income from employment (sets 6 to 8)
// and outside it (2 to 4), summed per receipt kind; and the certificates of
// the net-pay reduction of the persons under contract.
#include <memory>
#include <vector>
#include <QDate>
#include <QHash>
#include <QString>
#include "platform/core/Currency.h"
#include "platform/report/Document.h"

class TPodaciF;
namespace db { class Database; }
namespace report { class Report; }

namespace returns {

// What the certificate data dialog gives, and the year.
struct CertificateFacts {
    int year = 0;
    QString number;
    QDate date;
    QString signatory;
};

// The payer: the active firm.
struct CertificateIssuer {
    QString name, seat, pib, place;   // "Naziv firme", KomNazMestoAdresa, PIB, "Mesto sedista"
};
CertificateIssuer ProgramIssuer(TPodaciF& podaci);

struct CertificatePerson {
    QString jmbg, nameDisplay, addressDisplay;   // ImeIPrezDispl, AdresaDispl
};

// One line of a certificate: a receipt kind's sums.
struct CertificateLine {
    QString code;
    core::Currency bruto, relief, taxBase, tax, employee, employer;
};
struct CertificateLines {
    std::vector<CertificateLine> employment, outside;
    bool empty() const { return employment.empty() && outside.empty(); }
};

// The lines of every person of PPP_PD, by identification, in one pass of the
// PPP-PO queries qPPP_PO_URO and qPPP_PO_VRO; or of one person (bound).
QHash<QString, CertificateLines> ReadCertificateLines(TPodaciF& podaci);
CertificateLines ReadCertificateLines(TPodaciF& podaci, const QString& jmbg);

// The certificates of the persons (one page each, in their order; a person
// without lines is left out), laid out. Certificates is the layout with its
// data; report() for the preview.
class Certificates {
public:
    Certificates(const CertificateIssuer& issuer, const CertificateFacts& facts);
    ~Certificates();
    void add(const CertificatePerson& person, CertificateLines lines);
    int count() const;
    report::Report& report();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// One person under contract with a net-pay reduction in the year.
struct NetReduction {
    QString jmbg, nameDisplay, residence;
    core::Currency amount;
};
// Per person of the contract lines, the sum of DblOdbitak where above zero,
// with the person's register row ("autor").
std::vector<NetReduction> ReadNetReductions(TPodaciF& podaci);

// The net-reduction certificates, one page per person.
class NetReductionCertificates {
public:
    NetReductionCertificates(const CertificateIssuer& issuer, const CertificateFacts& facts,
                             std::vector<NetReduction> rows);
    ~NetReductionCertificates();
    report::Report& report();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

} // namespace returns
