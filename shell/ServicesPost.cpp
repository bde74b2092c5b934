// Safe posting: the error branches of a post that the user can mend.
#include <QObject>
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/db/Field.h"
#include "platform/ui/core/FieldCaption.h"
#include "shell/Messages.h"
#include "shell/Services.h"

namespace shell {

// ---------------------------------------------------------------- safe posting

namespace {

// The numbering code of one dataset, kept as the dataset's child: it lives and
// goes with that dataset, so no other dataset (of this program or another one
// in the process, nor one made later at the same address) can come by it.
class NextNumbersRule : public QObject {
public:
    NextNumbersRule(db::Dataset& ds, NextNumbers assign) : QObject(&ds), assign(std::move(assign)) {}
    NextNumbers assign;
};

NextNumbersRule* ruleOf(const db::Dataset& ds)
{
    for (QObject* child : ds.children())
        if (auto* rule = dynamic_cast<NextNumbersRule*>(child))
            return rule;
    return nullptr;
}

} // namespace

void SetNextNumbers(db::Dataset* ds, NextNumbers assign)
{
    if (!ds)
        return;
    NextNumbersRule* rule = ruleOf(*ds);
    if (!assign)
        delete rule;
    else if (rule)
        rule->assign = std::move(assign);
    else
        new NextNumbersRule(*ds, std::move(assign));
}

bool SafePost(db::Dataset& ds)
{
    if (!ds.isEditing())
        return false;
    try {
        ds.post();
        return true;
    } catch (const db::KeyViolation& e) {
        return HandleKeyViolation(e, ds);
    } catch (const db::EngineError& e) {
        return HandleKeyViolation(e, ds);
    } catch (const db::RequiredFieldMissing& e) {
        return HandleMissingValue(e, &ds);
    }
}

bool HandleKeyViolation(const db::Error& e, db::Dataset& ds)
{
    if (!e.message().contains(QLatin1String("Key violation")))
        return false;
    if (ShowNumberedMessage(1005, QStringLiteral("Upozoranje"), 2) == 7)
        return false;
    // Only an inserted record gets new numbers; an edited row keeps its own, and
    // what the user typed into the other fields stays.
    if (ds.state() == db::DataSetState::Insert) {
        if (NextNumbersRule* rule = ruleOf(ds))
            rule->assign(ds);
    }
    try {
        ds.post();
        return true;
    } catch (const db::KeyViolation&) {
    } catch (const db::EngineError&) {
    }
    ShowNumberedMessage(2000, QStringLiteral("Greska"), 1);
    return false;
}

QString MissingValuesText(const db::Dataset& ds, const QStringList& alsoMissing)
{
    // Every required field still empty, named by the caption the user sees, so
    // that one refusal names them all.
    QStringList names = alsoMissing;
    for (const db::Field* f : ds.fields())
        if (f->kind() == db::FieldKind::Data && f->required() && f->dataType() != db::FieldType::AutoInc &&
            f->isNull())
            if (const QString c = ui::fieldCaption(*f); !names.contains(c))
                names << c;
    if (names.isEmpty())
        return QString();
    if (names.size() == 1)
        return QStringLiteral("Nije popunjeno polje \"%1\".").arg(names.first());
    return QStringLiteral("Nisu popunjena polja \"%1\".").arg(names.join(QStringLiteral("\", \"")));
}

QString MissingFieldText(const db::Error& e, const db::Dataset* ds)
{
    const auto* m = dynamic_cast<const db::RequiredFieldMissing*>(&e);
    if (!m)
        return QString();
    const db::Field* f = ds ? ds->findField(m->fieldName()) : nullptr;
    const QString first = f ? ui::fieldCaption(*f) : m->fieldName();
    return ds ? MissingValuesText(*ds, {first}) : QStringLiteral("Nije popunjeno polje \"%1\".").arg(first);
}

bool HandleMissingValue(const db::Error& e, const db::Dataset* ds)
{
    if (e.message().contains(QLatin1String("must have a value")))
        ShowNumberedMessage(2015, QStringLiteral("Greska"), 1, MissingFieldText(e, ds));
    return false;
}

} // namespace shell
