#include "shell/Opcije.h"

#include <QRegularExpression>
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "shell/PodaciF.h"

namespace shell {

bool IsCheckedPostingAccount(const QString& column)
{
    static const QRegularExpression re(QStringLiteral("^Konto(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(column);
    if (!m.hasMatch())
        return false;
    const int n = m.captured(1).toInt();
    return n >= 1 && n <= 43;
}

std::optional<bool> IsAnalyticAccount(db::Database& godina, const QString& account)
{
    if (!godina.isConnected() || !godina.tableExists(QStringLiteral("Konta")))
        return std::nullopt;
    const QVariant n = godina.scalar(
        QStringLiteral("SELECT COUNT(*) FROM Konta K WHERE K.\"Konto\" = :konto AND K.\"Tip konta\" = 'analiticki'"),
        {{QStringLiteral("konto"), account}});
    return n.toLongLong() > 0;
}

void InstallOptionRules(TPodaciF& podaci)
{
    db::Table& o = *podaci.Opcije;
    // OpcijeTrenaktgodChange: the payroll rows shown are those of the new year.
    o.addField(QStringLiteral("Tren akt god"), db::FieldType::Long).onChange = [&podaci](db::Field& f) {
        if (db::Dataset* obr = podaci.DataSet(QStringLiteral("ObracStal"))) {
            obr->setFilter(QStringLiteral("([godina]=") + QString::number(f.asInteger()) + QLatin1Char(')'));
            obr->setFiltered(true);
        }
    };
    for (int i = 1; i <= 43; ++i) {
        o.addField(QStringLiteral("Konto%1").arg(i), db::FieldType::Alpha, 20).onChange = [&podaci](db::Field& f) {
            if (f.isNull())
                return;
            const std::optional<bool> analytic = IsAnalyticAccount(*podaci.Godina, f.asString());
            if (analytic && !*analytic)
                f.clear();
        };
    }
}

QVariantMap DefaultOptions()
{
    return {
        {QStringLiteral("Podsetnih backup"), true},
        {QStringLiteral("Broj dana backup"), 7},
        {QStringLiteral("Kratki saveti"), true},
        {QStringLiteral("Administator"), false},
        {QStringLiteral("Sestocifreno"), false},
        {QStringLiteral("Mal"), false},
        {QStringLiteral("Naknade_prosek"), false},
        {QStringLiteral("Zarade_Akont"), false},
        {QStringLiteral("blnKorBrutoNeto"), false},
        {QStringLiteral("blnVestralaImport"), false},
        {QStringLiteral("BlnOvPlate"), false},
        {QStringLiteral("BlnStorno"), false},
    };
}

} // namespace shell
