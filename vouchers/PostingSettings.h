#pragma once
// The posting accounts the voucher drafts read from the settings: the fields
// Konto1 .. Konto45 of the options record and the requisition accounts per
// warehouse of trebovanja.ini. Every generator reads and checks them here, so
// a missing account is found the same way everywhere.
#include <QList>
#include <QString>
#include <array>

class TPodaciF;

namespace vouchers {

class PostingAccounts {
public:
    // Reads the accounts as the options record holds them now.
    explicit PostingAccounts(const TPodaciF& podaci);
    // The account of KontoN (1 .. 45), trimmed; empty when not entered.
    QString operator()(int n) const;
    // The numbers of `required` whose account is empty.
    QList<int> missing(const QList<int>& required) const;

private:
    std::array<QString, 46> m_konto;
};

// The accounts the payroll drafts cannot do without: Konto1 to Konto5,
// Konto7 to Konto16 and Konto19 to Konto30.
QList<int> PayrollRequiredAccounts();
// The benefit drafts: Konto19, Konto21, Konto23 and Konto31 to Konto41.
QList<int> BenefitRequiredAccounts();

// Where the missing accounts are entered: the constants window and its pages.
QString MissingAccountsPlace(const QList<int>& missing);
// Shows message 2063 (caption "Greska") when one of `required` is missing,
// then where the accounts are entered; true when all are there.
bool RequiredAccountsPresent(const PostingAccounts& accounts, const QList<int>& required);

// ---- requisition accounts per warehouse, trebovanja.ini under the data root

// The accounts a requisition draft books on, per warehouse and VAT treatment.
struct RequisitionAccounts {
    QString expense;        // KonRashoda
    QString analyticsKind;  // SifVrAnal
    QString analytic;       // SifAnal
    QString income;         // KonPrihoda
};

// A requisition's accounts and the financing of all its lines.
struct RequisitionChoice {
    RequisitionAccounts accounts;
    QString izvor, podizvor;
};

// "01PDV" for a requisition with VAT, "01NoPDV" for one "bez PDV".
QString RequisitionSection(const QString& warehouse, bool withoutVat);
// The file: trebovanja.ini in the data root (the option "Put do podataka").
QString RequisitionFile(const TPodaciF& podaci);
// The section's accounts; a missing file, section or key reads as empty.
// A file that is a link or past 1 MB is refused (db::Refused, naming it).
RequisitionAccounts ReadRequisitionAccounts(const TPodaciF& podaci, const QString& section);
// Writes the section's four keys and flushes the file to disk; a file that
// cannot be written is refused naming it, and nothing is written.
void WriteRequisitionAccounts(const TPodaciF& podaci, const QString& section, const RequisitionAccounts& accounts);

} // namespace vouchers
