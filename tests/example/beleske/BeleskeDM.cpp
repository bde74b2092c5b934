// The rules of the example: its table and its data module (no widgets).
#include "beleske/BeleskeSubsystem.h"

#include <QDate>
#include <QPointer>
#include "platform/db/Dataset.h"
#include "platform/db/Schema.h"
#include "shell/PodaciF.h"

namespace beleske {

namespace {
QPointer<TBeleskeDM> g_module;
}

TBeleskeDM* BeleskeDM() { return g_module; }

// ---- table: declared once, before any database connects
void DeclareBeleskeTables()
{
    db::registerTable(db::DatabaseKind::Godina, db::TableDef::named(QStringLiteral("Beleske"))
                                                    .autoInc()
                                                    .integer(QStringLiteral("Broj"))
                                                    .date(QStringLiteral("Datum"))
                                                    .alpha(QStringLiteral("Tekst"), 200, true));
}

// ---- data module: the dataset, its rule, its registration
TBeleskeDM::TBeleskeDM(TPodaciF& podaci)
{
    setObjectName(QStringLiteral("BeleskeDM"));
    Beleske = new db::Table(podaci.Godina, QStringLiteral("Beleske"), this);
    Beleske->setObjectName(QStringLiteral("Beleske"));
    // A new note takes the next number of the year and today's date.
    Beleske->afterInsert = [](db::Dataset& ds) {
        ds[QStringLiteral("Broj")].setValue(TPodaciF::NextKey(static_cast<db::Table&>(ds), QStringLiteral("Broj")));
        ds[QStringLiteral("Datum")].setValue(QDate::currentDate());
    };
    // Not a name of the activation order: opened after the listed ones.
    podaci.RegisterDataset(QStringLiteral("TBeleskeDM.Beleske"), Beleske, TPodaciF::Opening::FirmYear);
    g_module = this;
}

} // namespace beleske
