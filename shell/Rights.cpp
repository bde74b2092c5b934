/*
 * Answers what the signed-in user may do, working from the user and rights rows held by the
 * current program. Sign-in state enters through SetCurrentUser and SetCurrentRights; FormRights
 * reads those rows back, while ApplyRights works on the rows passed to it. The module list has one
 * source, modules(), so keys, captions and the index given to ComponentFilter stay in step.
 * InstallRightsRules ties the two tables of rights editing together through dataset events.
 */
#include "shell/Rights.h"
#include <algorithm>
#include <QAction>
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "shell/Program.h"

namespace shell {

namespace {
// Looked up on each call, so a Program::Use in effect redirects reads and writes here; a reference
// kept from CurrentUser stays with the program it came from.
SignedInUser& current() { return CurrentProgram().user; }
QList<RightRow>& currentRights() { return CurrentProgram().rights; }
} // namespace

const SignedInUser& CurrentUser() { return current(); }
void SetCurrentUser(const SignedInUser& user) { current() = user; }

void SetCurrentRights(const QList<RightRow>& rows) { currentRights() = rows; }

RightRow FormRights(const QString& formName)
{
    // The first matching row wins; the kind is compared exactly, the name without regard to case.
    for (const RightRow& r : currentRights())
        if (r.tip == QLatin1String("TForm") && r.name.compare(formName, Qt::CaseInsensitive) == 0)
            return r;
    // The flags keep their false defaults, so having no row means having no restriction.
    return {QStringLiteral("TForm"), formName};
}

bool MayChangePassword(const SignedInUser& who, const QString& rowUser, bool rowIsAdministrator)
{
    if (!who.signedIn)
        return false;
    if (who.supervisor)
        return true;
    if (rowUser == who.name)
        return true;
    // The user's own row has passed by now, so an administrator is refused here only for another
    // administrator's row.
    return who.administrator && !rowIsAdministrator;
}

QSet<QString> ApplyRights(const std::function<QObject*(const QString& name)>& find, const QList<RightRow>& rows)
{
    // A component that no row names is left in the state it had.
    QSet<QString> disabled;
    for (const RightRow& r : rows) {
        QObject* o = find(r.name);
        if (!o)
            continue;
        if (r.tip == QLatin1String("TBitBtn")) {
            // a button of the windows, reached through its meta-object (QtWidgets stays out)
            if (o->inherits("QAbstractButton"))
                o->setProperty("enabled", !r.nedostupno);
            else
                continue;
        } else if (r.tip == QLatin1String("TMenuItem")) {
            // The cast gives null for an object that is not an action; such a row is skipped and
            // its name not reported as disabled.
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

namespace {
// The shell's own module; the subsystems' are declared.
const RightsModule kServiceModule{QStringLiteral("ServisPrograma"), QStringLiteral("Servis programa"), 100};

QList<RightsModule> modules()
{
    // A copy, so the append and the sort below leave the program's declared list alone.
    QList<RightsModule> all = CurrentProgram().rightsModules;
    if (std::none_of(all.cbegin(), all.cend(), [](const RightsModule& m) { return m.key == kServiceModule.key; }))
        all.append(kServiceModule);
    // Stable, so modules with the same place keep their order of declaration.
    std::stable_sort(all.begin(), all.end(), [](const RightsModule& a, const RightsModule& b) { return a.place < b.place; });
    return all;
}
} // namespace

void DeclareRightsModules(const QList<RightsModule>& declared)
{
    QList<RightsModule>& list = CurrentProgram().rightsModules;
    // The list grows inside the loop, so a key repeated within the declared ones is dropped too.
    for (const RightsModule& m : declared)
        if (std::none_of(list.cbegin(), list.cend(), [&m](const RightsModule& k) { return k.key == m.key; }))
            list.append(m);
}

QStringList ModuleKeys()
{
    QStringList k;
    for (const RightsModule& m : modules())
        k.append(m.key);
    return k;
}

QStringList ModuleCaptions()
{
    QStringList c;
    for (const RightsModule& m : modules())
        c.append(m.caption);
    return c;
}

QString ComponentFilter(int category, int module)
{
    if (category == 0)
        return QStringLiteral("[Tip]='TBitBtn'");
    // Category 2 with the position of "ServisPrograma" gives ([Tip]='TForm') and
    // ([Modul]='ServisPrograma'); an index outside the list, such as -1, filters by kind alone.
    const QStringList keys = ModuleKeys();
    if (module < 0 || module >= keys.size())
        return category == 1 ? QStringLiteral("[Tip]='TMenuItem'") : QStringLiteral("[Tip]='TForm'");
    return (category == 1 ? QStringLiteral("([Tip]='TMenuItem') ") : QStringLiteral("([Tip]='TForm') "))
           + QStringLiteral("and ([Modul]='") + keys.at(module) + QStringLiteral("')");
}

void InstallRightsRules(db::Table& ppris, db::Table& kompon, db::DataSource& korisniciS)
{
    // The handlers keep these pointers, so both tables must outlive any event that can reach them.
    db::Table* p = &ppris;
    db::Table* k = &kompon;
    // PPrisAfterInsert.
    ppris.afterInsert = [k](db::Dataset& ds) {
        ds[QStringLiteral("Name")].setValue(k->active() && !k->isEmpty() ? (*k)[QStringLiteral("Name")].value() : QVariant());
        ds[QStringLiteral("Tip")].setValue(k->active() && !k->isEmpty() ? (*k)[QStringLiteral("Tip")].value() : QVariant());
        for (const char* f : {"Nedostupno", "Unos", "Izmena", "Brisanje"})
            ds[QLatin1String(f)].setAsBoolean(false);
    };
    // PPrisAfterPost: a row exists only while one of its flags is set.
    ppris.afterPost = [](db::Dataset& ds) {
        for (const char* f : {"Nedostupno", "Unos", "Izmena", "Brisanje"})
            if (ds[QLatin1String(f)].asBoolean())
                return;
        ds.deleteRecord();
    };
    // KomponBeforeScroll and KorisniciSDataChange.
    kompon.beforeScroll = [p](db::Dataset&) {
        // Posting has to come before the move, because afterScroll then filters ppris by another
        // component's name.
        if (p->isEditing())
            p->post();
    };
    korisniciS.onDataChange = [p](db::DataSource&, db::Field* f) {
        // A call that names a field is ignored, so changing one field of the user does not post
        // the rights row.
        if (!f && p->isEditing())
            p->post();
    };
    // KomponAfterScroll.
    kompon.afterScroll = [p](db::Dataset& ds) {
        if (!p->active())
            return;
        const QString name = ds.isEmpty() ? QString() : ds[QStringLiteral("Name")].asString();
        p->setFilter(QStringLiteral("[Name]=:name"), {{QStringLiteral("name"), name}});
        p->setFiltered(true);
    };
}

} // namespace shell
