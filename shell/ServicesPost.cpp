// Safe posting: the error branches of a post that the user can mend.
#include <QHash>
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "shell/Messages.h"
#include "shell/Services.h"

namespace shell {

// ---------------------------------------------------------------- safe posting

namespace {

QHash<db::Dataset*, NextNumbers>& numberers()
{
    static QHash<db::Dataset*, NextNumbers> h;
    return h;
}

} // namespace

void SetNextNumbers(db::Dataset* ds, NextNumbers assign)
{
    if (!ds)
        return;
    auto& h = numberers();
    const bool had = h.contains(ds);
    if (assign)
        h.insert(ds, std::move(assign));
    else
        h.remove(ds);
    if (!had && h.contains(ds))
        QObject::connect(ds, &QObject::destroyed, [ds] { numberers().remove(ds); });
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
        auto it = numberers().constFind(&ds);
        if (it != numberers().constEnd())
            (*it)(ds);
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

QString MissingFieldText(const db::Error& e, const db::Dataset* ds)
{
    const auto* m = dynamic_cast<const db::RequiredFieldMissing*>(&e);
    if (!m)
        return QString();
    QString label = m->fieldName();
    if (ds)
        if (const db::Field* f = ds->findField(m->fieldName()); f && !f->displayLabel().isEmpty())
            label = f->displayLabel();
    return QStringLiteral("Nije popunjeno polje \"%1\".").arg(label);
}

bool HandleMissingValue(const db::Error& e, const db::Dataset* ds)
{
    if (e.message().contains(QLatin1String("must have a value")))
        ShowNumberedMessage(2015, QStringLiteral("Greska"), 1, MissingFieldText(e, ds));
    return false;
}

} // namespace shell
