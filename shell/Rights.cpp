#include "shell/Rights.h"
#include <QAction>
#include <QAbstractButton>
#include "platform/ui/Components.h"

namespace shell {

namespace {
SignedInUser& current()
{
    static SignedInUser u;
    return u;
}
} // namespace

const SignedInUser& CurrentUser() { return current(); }
void SetCurrentUser(const SignedInUser& user) { current() = user; }

bool MayChangePassword(const SignedInUser& who, const QString& rowUser, bool rowIsAdministrator)
{
    if (!who.signedIn)
        return false;
    if (who.supervisor)
        return true;
    if (rowUser == who.name)
        return true;
    return who.administrator && !rowIsAdministrator;
}

QSet<QString> ApplyRights(QObject* window, const QList<RightRow>& rows)
{
    QSet<QString> disabled;
    for (const RightRow& r : rows) {
        QObject* o = ui::findComponent(window, r.name);
        if (!o)
            continue;
        if (r.tip == QLatin1String("TBitBtn")) {
            if (auto* b = qobject_cast<QAbstractButton*>(o))
                b->setEnabled(!r.nedostupno);
            else
                continue;
        } else if (r.tip == QLatin1String("TMenuItem")) {
            if (auto* a = qobject_cast<QAction*>(o))
                a->setEnabled(!r.nedostupno);
            else
                continue;
        } else {
            continue;
        }
        if (r.nedostupno)
            disabled.insert(r.name);
    }
    return disabled;
}

const QStringList& ModuleKeys()
{
    static const QStringList k{QStringLiteral("Finans"),      QStringLiteral("Stavke"),
                               QStringLiteral("Blaga"),       QStringLiteral("Porez"),
                               QStringLiteral("Fakturisanje"), QStringLiteral("Robno"),
                               QStringLiteral("Proizvodnja"), QStringLiteral("Kadrovska"),
                               QStringLiteral("Sifrarnici"),  QStringLiteral("ServisPrograma")};
    return k;
}

const QStringList& ModuleCaptions()
{
    static const QStringList c{QStringLiteral("Finansijsko"),       QStringLiteral("Kupci i dobavljaci"),
                               QStringLiteral("Blagajna"),          QStringLiteral("Obracun poreza"),
                               QStringLiteral("Fakturisanje"),      QStringLiteral("Robno-materijalno"),
                               QStringLiteral("Proizvodnja"),       QStringLiteral("Kadrvoska evidencija"),
                               QStringLiteral("Sifrarnici"),        QStringLiteral("Servis programa")};
    return c;
}

QString ComponentFilter(int category, int module)
{
    if (category == 0)
        return QStringLiteral("[Tip]='TBitBtn'");
    if (module < 0 || module >= ModuleKeys().size())
        return category == 1 ? QStringLiteral("[Tip]='TMenuItem'") : QStringLiteral("[Tip]='TForm'");
    return (category == 1 ? QStringLiteral("([Tip]='TMenuItem') ") : QStringLiteral("([Tip]='TForm') "))
           + QStringLiteral("and ([Modul]='") + ModuleKeys().at(module) + QStringLiteral("')");
}

} // namespace shell
