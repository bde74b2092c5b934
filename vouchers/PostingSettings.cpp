#include "vouchers/PostingSettings.h"

#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace vouchers {

PostingAccounts::PostingAccounts(const TPodaciF& podaci)
{
    for (int n = 1; n <= 45; ++n)
        m_konto[size_t(n)] = podaci.Option(QStringLiteral("Konto%1").arg(n)).toString().trimmed();
}

QString PostingAccounts::operator()(int n) const
{
    return n >= 1 && n <= 45 ? m_konto[size_t(n)] : QString();
}

QList<int> PostingAccounts::missing(const QList<int>& required) const
{
    QList<int> out;
    for (int n : required)
        if ((*this)(n).isEmpty())
            out << n;
    return out;
}

namespace {
QList<int> range(QList<int> into, int from, int to)
{
    for (int n = from; n <= to; ++n)
        into << n;
    return into;
}
} // namespace

QList<int> PayrollRequiredAccounts()
{
    return range(range(range({}, 1, 5), 7, 16), 19, 30);
}

QList<int> BenefitRequiredAccounts()
{
    return range({19, 21, 23}, 31, 41);
}

bool RequiredAccountsPresent(const PostingAccounts& accounts, const QList<int>& required)
{
    if (accounts.missing(required).isEmpty())
        return true;
    shell::ShowNumberedMessage(2063, QStringLiteral("Greska"), 0);
    return false;
}

} // namespace vouchers
