#pragma once
// The posting accounts the voucher drafts read from the settings: the fields
// Konto1 .. Konto45 of the options record. Every generator reads and checks
// them here, so a missing account is found the same way everywhere.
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

// Shows message 2063 (caption "Greska") when one of `required` is missing;
// true when all are there.
bool RequiredAccountsPresent(const PostingAccounts& accounts, const QList<int>& required);

} // namespace vouchers
