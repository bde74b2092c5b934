/*
 * Reads the numbered posting accounts from the options and names those a draft still lacks, and
 * keeps the requisition accounts of each warehouse in an ini file. The draft makers construct
 * PostingAccounts, pass it with their list of required numbers to RequiredAccountsPresent and stop
 * if that returns false. Reading and writing the ini file both go through one check of the file
 * and one mapping of keys to fields, so the two cannot drift apart.
 */
#include "vouchers/PostingSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include "platform/db/Errors.h"
#include "platform/ui/core/Interaction.h"
#include "shell/Messages.h"
#include "shell/PodaciF.h"

namespace vouchers {

PostingAccounts::PostingAccounts(const TPodaciF& podaci)
{
    // The array has 46 places so that KontoN sits at index N; index 0 stays empty. Trimming makes
    // an account of blanks count as missing.
    for (int n = 1; n <= 45; ++n)
        m_konto[size_t(n)] = podaci.Option(QStringLiteral("Konto%1").arg(n)).toString().trimmed();
}

QString PostingAccounts::operator()(int n) const
{
    // A number outside 1 to 45 reads like an account not entered, so missing() reports it too.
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
// Takes the list by value and returns it longer, which lets calls be nested to join several
// ranges.
QList<int> range(QList<int> into, int from, int to)
{
    for (int n = from; n <= to; ++n)
        into << n;
    return into;
}
} // namespace

QList<int> PayrollRequiredAccounts()
{
    // Konto44 and Konto45 are left out although the accrual books Samodoprinos on them: with both
    // empty that pair is simply not written.
    return range(range(range({}, 1, 5), 7, 16), 19, 30);
}

QList<int> BenefitRequiredAccounts()
{
    return range({19, 21, 23}, 31, 41);
}

QString MissingAccountsPlace(const QList<int>& missing)
{
    QStringList pages;
    for (int n : missing) {
        // Konto31 .. Konto41 are on the benefits' page, the others on the salaries'
        const QString page = n >= 31 && n <= 41 ? QStringLiteral("\"Kontiranje naknada\"")
                                                : QStringLiteral("\"Kontiranje licnih dohodaka\"");
        // Each page is named once, in the order first met: 19, 31 and 40 missing gives the
        // salaries' page, then the benefits' page.
        if (!pages.contains(page))
            pages << page;
    }
    return QString::fromUtf8("Nisu uneta sva konta knjiženja koja ova temeljnica traži. Unose se u prozoru \"Konstante za "
                             "obracun zarada\" (istoimena stavka menija), na strani %1.")
        .arg(pages.join(QStringLiteral(" i ")));
}

bool RequiredAccountsPresent(const PostingAccounts& accounts, const QList<int>& required)
{
    const QList<int> missing = accounts.missing(required);
    if (missing.isEmpty())
        return true;
    shell::ShowNumberedMessage(2063, QStringLiteral("Greska"), 0);
    ui::interaction().information(MissingAccountsPlace(missing));   // where they are entered
    return false;
}

namespace {

// The order must match the cases of field(), which pairs key i with its member.
const char* const kRequisitionKeys[] = {"KonRashoda", "SifVrAnal", "SifAnal", "KonPrihoda"};
constexpr qint64 kRequisitionFileLimit = 1 << 20;

// The file as it may be read or written: no link, not larger than the limit.
QString checkedRequisitionFile(const TPodaciF& p)
{
    const QString path = RequisitionFile(p);
    const QFileInfo info(path);
    // Tested before the size, since the size of a link is that of the file it points to.
    if (info.isSymLink())
        throw db::Refused(QStringLiteral("Datoteka %1 je veza na drugu datoteku; konta trebovanja se ne citaju iz nje.")
                              .arg(QDir::toNativeSeparators(path)));
    // A file that does not exist yet passes, so the first write can create it.
    if (info.exists() && info.size() > kRequisitionFileLimit)
        throw db::Refused(QStringLiteral("Datoteka %1 je veca od 1 MB; to nije datoteka konta trebovanja.")
                              .arg(QDir::toNativeSeparators(path)));
    return path;
}

// Returns a reference so that one mapping serves both reading and writing. Every index except 0 to
// 2 ends at `income`.
QString& field(RequisitionAccounts& a, int i)
{
    switch (i) {
    case 0: return a.expense;
    case 1: return a.analyticsKind;
    case 2: return a.analytic;
    default: break;
    }
    return a.income;
}

} // namespace

QString RequisitionSection(const QString& warehouse, bool withoutVat)
{
    return warehouse + (withoutVat ? QStringLiteral("NoPDV") : QStringLiteral("PDV"));
}

QString RequisitionFile(const TPodaciF& p)
{
    return QDir(p.Option(QStringLiteral("Put do podataka")).toString()).filePath(QStringLiteral("trebovanja.ini"));
}

RequisitionAccounts ReadRequisitionAccounts(const TPodaciF& p, const QString& section)
{
    const QString path = checkedRequisitionFile(p);
    RequisitionAccounts out;
    if (!QFileInfo::exists(path))
        return out;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(section);
    for (int i = 0; i < 4; ++i)
        field(out, i) = ini.value(QLatin1String(kRequisitionKeys[i])).toString();
    return out;
}

void WriteRequisitionAccounts(const TPodaciF& p, const QString& section, const RequisitionAccounts& accounts)
{
    const QString path = checkedRequisitionFile(p);
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(section);
    // A copy, because field() needs an object it may change.
    RequisitionAccounts a = accounts;
    for (int i = 0; i < 4; ++i)
        ini.setValue(QLatin1String(kRequisitionKeys[i]), field(a, i));
    ini.endGroup();
    // Values set so far may exist only in memory; sync() writes them out, and only after it does
    // the status tell whether the file took them.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw db::Refused(QStringLiteral("Datoteka %1 ne moze da se upise. Konta trebovanja nisu zapamcena.")
                              .arg(QDir::toNativeSeparators(path)));
}

} // namespace vouchers
